#pragma once
// The binary interface of libnkv.so: the one exported routine SbDl, the
// arrays the host allocates and passes to every call, the cells whose role is
// fixed outside the engine, the entry modes, return codes and error numbers.
// The host owns every array; the engine keeps nothing between calls but
// what it writes into them.

#include <cstdint>

namespace nkv {

// ---- Arrays: number of elements the host allocates -------------------------

inline constexpr int kIRegCells = 202;        // int32
inline constexpr int kEngStatCells = 202;     // int32
inline constexpr int kEngCallStkCells = 102;  // int32
inline constexpr int kEngErrCells = 202;      // int32
inline constexpr int kEngLblTblCells = 10002; // int32
inline constexpr int kMMemCells = 24002;      // int32
inline constexpr int kERegCells = 5012;       // int32 cells holding 10-byte extended values
inline constexpr int kEXMemCells = 2702;      // int32 cells holding 10-byte extended values
inline constexpr int kNMemCells = 2052;       // double
inline constexpr int kGRegCells = 12;         // double
inline constexpr int kRegCells = 12;          // double
// PgBytes/GrfBytes hold the program bytes followed by this many spare bytes.
// The engine reads and writes only offsets 0..EngStat[kStatProgramLast],
// and the decode cache when the host gives one.
inline constexpr int kPgBytesSpare = 100;

// The decode cache: a block of the byte image after the spare bytes, at the
// offset EngStat[kStatDecodeCache], where the engine keeps the commands it
// decoded from the text from one call to the next. The host zero-fills it
// whenever it builds the image (which drops everything decoded from an
// older text) and never reads it; the engine empties it itself when it
// rewrites the text. Without one (offset 0) the engine decodes per call.
inline constexpr int kDecodeCacheBytes = 65536;
inline constexpr int kDecodeCacheAlign = 64;
// Where the host puts the decode cache of a program of length bytes, and
// the size of an image with it.
inline constexpr int64_t decodeCacheOffset(int64_t length) {
  return (length + kPgBytesSpare + kDecodeCacheAlign - 1) / kDecodeCacheAlign * kDecodeCacheAlign;
}
inline constexpr int64_t imageBytesWithCache(int64_t length) {
  return decodeCacheOffset(length) + kDecodeCacheBytes;
}

// Extended values (x87 80-bit format) lie at a stride of 10 bytes inside the
// int32 arrays EReg and EXMem: extended cell n starts at byte 10*n.
inline constexpr int kExtendedBytes = 10;

// ---- Memory limits (last user cell) ----------------------------------------

inline constexpr int kLabelLast = 10000;
inline constexpr int kMMemLast = 20050;
inline constexpr int kNMemLast = 2050;
inline constexpr int kXMemLast = 1050;

// ---- Cells with a fixed meaning outside the engine -------------------------

// GReg (doubles): the graph registers, written by graph commands and read by
// the host when it draws.
inline constexpr int kGRegColour = 0;      // colour word of the next plot
inline constexpr int kGRegPoint = 1;       // 1, 2, 3: the point x, y, z
inline constexpr int kGRegAxisLength = 4;  // 4, 5, 6: axis lengths x, y, z
inline constexpr int kGRegRotation = 7;    // 7, 8, 9: rotation about x, y, z
inline constexpr int kGRegLineColour = 10; // colour word of lines and axes

// Reg (doubles)
inline constexpr int kRegX = 0;
inline constexpr int kRegY = 1;
inline constexpr int kRegStepTotal = 10;  // commands executed, summed at each code 10

// IReg
inline constexpr int kIRegXInt = 0;
inline constexpr int kIRegSplitLead = 2;
inline constexpr int kIRegSplitNext = 3;
inline constexpr int kIRegSplitExponent = 4;
inline constexpr int kIRegStepBlock = 8;  // commands per call before code 10 (OtCnt)
inline constexpr int kIRegStepCount = 9;  // commands executed in the current block

// EngStat
inline constexpr int kStatProgramStart = 101;  // host: offset of the first program byte (0)
inline constexpr int kStatProgramLast = 102;   // host: offset of the last program byte
inline constexpr int kStatEntryMode = 150;     // host: entry mode of the next call
inline constexpr int kStatPosition = 152;      // both: offset of the last byte consumed
inline constexpr int kStatDecodeCache = 160;   // host: offset of the decode cache in the byte image, 0 none
inline constexpr int kStatHandedChar = 170;    // engine: command handed to the host
inline constexpr int kStatHandedNext = 171;    // engine: the character after it
inline constexpr int kStatVersion1 = 172;      // engine: 14022 after "@D"
inline constexpr int kStatVersion2 = 173;      // engine: 4242 after "@D"
inline constexpr int kStatHaltCode = 190;      // host: non-zero makes the engine return code 90

inline constexpr int kHaltNativeComma = 81;    // EngStat[190]: halted by "," in a native run
inline constexpr int kHaltHostComma = 82;      // EngStat[190]: halted by "," in a host run

// EngCallStk: cell 0 = byte offset of the top entry (0 empty, 4 per entry,
// at most 400); cells 1..100 = return offsets.
inline constexpr int kCallStackTop = 0;
inline constexpr int kCallStackDepth = 100;

// EngErr
inline constexpr int kErrNumber = 0;      // -1 after a start; the error number after code 900
inline constexpr int kErrPosition = 1;    // 1-based position of the error
inline constexpr int kErrCallPosition = 2;  // position used for errors 7 and 8
inline constexpr int kErrCommand = 3;     // code of the command character
inline constexpr int kErrBadChar = 4;     // code of the offending character
inline constexpr int kErrOperand1 = 5;    // codes of the operand characters (0 = none)
inline constexpr int kErrOperand2 = 6;
inline constexpr int kErrOperand3 = 7;
inline constexpr int kErrRangeFlag = 9;   // X out of the double range at the last return
inline constexpr int kRangeBelow = 8;     // |X| < 2^-1022: Reg[0] = 0
inline constexpr int kRangeAbove = 9;     // |X| beyond the double range: Reg[0] unchanged

// ---- Entry modes (EngStat[150], read and reset to 0 by every call) ---------

inline constexpr int32_t kModeResume = 0;          // continue after EngStat[152]
inline constexpr int32_t kModeResumeClear = 1;     // clear pending operators and the sign flag (after "@")
inline constexpr int32_t kModeNewX = 2;            // push X into Y, X = Reg[0] (host produced a value)
inline constexpr int32_t kModeReturn = 3;          // perform a subroutine return
inline constexpr int32_t kModeRestart = 4;         // 4, 5, 6: from the program start, stacks emptied
inline constexpr int32_t kModeSegmentStart = 7;    // labels rebuilt, from the start, return stack kept
inline constexpr int32_t kModeSegmentEnd = 8;      // labels rebuilt, continue, brackets reset
inline constexpr int32_t kModeResumeHalt = 9;      // labels rebuilt, continue
inline constexpr int32_t kModeStart = 10;          // full start (also every mode >= 12)
inline constexpr int32_t kModeStartAfter = 11;     // full start, continue after EngStat[152]

// ---- Return codes ----------------------------------------------------------

inline constexpr int32_t kRcPlot2D = 1;            // gP (X and Y are not converted)
inline constexpr int32_t kRcPlot3D = 2;            // gp (X and Y are not converted)
inline constexpr int32_t kRcGraphText = 3;         // gJ
inline constexpr int32_t kRcGraphColour = 4;       // gC
inline constexpr int32_t kRcShowX = 6;             // `
inline constexpr int32_t kRcPrintX = 7;            // '
inline constexpr int32_t kRcDataX = 8;             // "
inline constexpr int32_t kRcHandOver = 9;          // command for the host: EngStat[170], [171]
inline constexpr int32_t kRcStepBlock = 10;        // step block used up: yield and call again
inline constexpr int32_t kRcLineColour = 11;       // gLc
inline constexpr int32_t kRcAxisColour = 12;       // gLC
inline constexpr int32_t kRcSegment = 15;          // gS
inline constexpr int32_t kRcSegmentLabel = 16;     // gSL
inline constexpr int32_t kRcSegment3D = 17;        // gs
inline constexpr int32_t kRcSegment3DLabel = 18;   // gsL
inline constexpr int32_t kRcSegmentEnd = 19;       // gE
inline constexpr int32_t kRcDateTime = 70;         // $ with EngStat[171]
inline constexpr int32_t kRcHalted = 90;           // EngStat[190] was set
inline constexpr int32_t kRcEndMark = 91;          // E
inline constexpr int32_t kRcEnd = 99;              // end of the program text
inline constexpr int32_t kRcHalt = 501;            // ,
inline constexpr int32_t kRcError = 900;           // EngErr[0..7] describe the error

// ---- Error numbers (EngErr[0]) ---------------------------------------------

inline constexpr int32_t kErrDivideByZero = 0;
inline constexpr int32_t kErrOperandAt1 = 1;   // classes 1..4: malformed operand, EngErr[3..7]
inline constexpr int32_t kErrOperandAt2 = 2;
inline constexpr int32_t kErrOperandAt3 = 3;
inline constexpr int32_t kErrOperandAt4 = 4;
inline constexpr int32_t kErrFactorialNegative = 6;
inline constexpr int32_t kErrNoLabel = 7;
inline constexpr int32_t kErrNoReturn = 8;
inline constexpr int32_t kErrCallDepth = 9;
inline constexpr int32_t kErrLogZero = 10;
inline constexpr int32_t kErrLogNegative = 11;
inline constexpr int32_t kErrRootNegative = 12;
inline constexpr int32_t kErrWriteLabel = 13;       // u: label missing
inline constexpr int32_t kErrWriteOverrun = 14;     // u: text reaches the last program byte
inline constexpr int32_t kErrReadLabel = 16;        // U: label missing
inline constexpr int32_t kErrReadMemory = 17;       // U: memory letter
inline constexpr int32_t kErrReadNoData = 18;       // U: no number left
inline constexpr int32_t kErrNoUnderscore = 19;
inline constexpr int32_t kErrBracketDepth = 21;
inline constexpr int32_t kErrNoOpenBracket = 22;
inline constexpr int32_t kErrHyperbolicRange = 50;  // hs, hc, ht: |x| <= 11355
inline constexpr int32_t kErrArcCoshRange = 51;      // hac: 1 <= x
inline constexpr int32_t kErrArcTanhRange = 52;      // hat: x^2 < 1
inline constexpr int32_t kErrFactorialRange = 53;    // !: x <= 1754
inline constexpr int32_t kErrScaleRange = 54;        // B: |x| <= 16380
inline constexpr int32_t kErrFractionalScaleRange = 55;  // Bf: |x| < 1
inline constexpr int32_t kErrLabelRange = 70;
inline constexpr int32_t kErrMRange = 71;
inline constexpr int32_t kErrNRange = 72;
inline constexpr int32_t kErrXRange = 73;
inline constexpr int32_t kErrGotoRange = 74;
inline constexpr int32_t kErrCallRange = 75;
inline constexpr int32_t kErrMemoryNegative = 79;
// Long numbers (V): EngErr[4] and EngErr[5] hold the second command character.
inline constexpr int32_t kErrLongLength = 80;        // M50 outside 1..1500
inline constexpr int32_t kErrLongPlacement = 81;     // a long number reaches below M101
inline constexpr int32_t kErrLongMultiplier = 82;    // M54 outside M52-M50..M52
inline constexpr int32_t kErrLongDigit = 83;         // V/: a limb outside 0..99999999
inline constexpr int32_t kErrPowerOfTen = 100;
inline constexpr int32_t kErrPowerOverflow = 101;
inline constexpr int32_t kErrNotFinite = 102;
inline constexpr int32_t kErrNonCode = 1000;

}  // namespace nkv

// The entry point. Argument 1 is ignored (pass 0); the others are the
// addresses of element 0 of the host's arrays, in this order. The last is
// PgBytes, or GrfBytes while a graph segment runs. A null array refuses the
// call with kRcError and writes nothing.
extern "C" __attribute__((visibility("default"))) int32_t SbDl(
    int32_t unused, int32_t* IReg, int32_t* EngStat, int32_t* EngCallStk, int32_t* EngErr,
    int32_t* EngLblTbl, int32_t* MMem, int32_t* EReg, int32_t* EXMem, double* NMem,
    double* GReg, double* Reg, uint8_t* PgBytes);

namespace nkv {
// The type the host binds with dlsym("SbDl").
using SbDlFunction = int32_t (*)(int32_t, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*,
                                 int32_t*, int32_t*, int32_t*, double*, double*, double*,
                                 uint8_t*);
}  // namespace nkv
