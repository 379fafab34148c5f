#pragma once
// The state of the calculation engine, in plain structs. Sizes are those of
// the arrays shared with the native engine.

#include "engine/decodedprogram.h"
#include "native/nkv_abi.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zepta {

struct Registers {
  std::array<double, nkv::kRegCells> Reg{};
  std::array<int32_t, nkv::kIRegCells> IReg{};
  std::array<int32_t, nkv::kEngStatCells> EngStat{};
  std::array<double, nkv::kGRegCells> GReg{};
  double& X() { return Reg[nkv::kRegX]; }
  double& Y() { return Reg[nkv::kRegY]; }
  int32_t& XInt() { return IReg[nkv::kIRegXInt]; }
};

// Texts in numbered cells, kept in blocks that are made when a cell in them
// is first reached for writing: most runs use a few of the J memories, and
// making tens of thousands of empty strings at every start costs more than
// a short run. Cell numbers are checked by the callers.
class TextCells {
 public:
  explicit TextCells(size_t count) : blocks_((count + kBlockSize - 1) / kBlockSize) {}
  TextCells(const TextCells& other) : blocks_(other.blocks_.size()) {
    for (size_t b = 0; b < blocks_.size(); ++b) {
      if (other.blocks_[b]) blocks_[b] = std::make_unique<Block>(*other.blocks_[b]);
    }
  }
  TextCells& operator=(const TextCells& other) {
    if (this != &other) *this = TextCells(other);
    return *this;
  }
  TextCells(TextCells&&) noexcept = default;
  TextCells& operator=(TextCells&&) noexcept = default;
  QString& operator[](size_t k) {
    std::unique_ptr<Block>& block = blocks_[k / kBlockSize];
    if (!block) block = std::make_unique<Block>();
    return (*block)[k % kBlockSize];
  }
  const QString& operator[](size_t k) const {
    static const QString kEmpty;
    const std::unique_ptr<Block>& block = blocks_[k / kBlockSize];
    return block ? (*block)[k % kBlockSize] : kEmpty;
  }
  // Every cell empty again.
  void clear() {
    for (std::unique_ptr<Block>& block : blocks_) block.reset();
  }

 private:
  static constexpr size_t kBlockSize = 256;
  using Block = std::array<QString, kBlockSize>;
  std::vector<std::unique_ptr<Block>> blocks_;
};

struct Memories {
  static constexpr int kMLast = nkv::kMMemLast, kNLast = nkv::kNMemLast, kXLast = nkv::kXMemLast;
  static constexpr int kJLast = 22000;
  // The last cell of the memory "M", "N" or "X".
  static constexpr int lastCell(char16_t memory) {
    return memory == u'M' ? kMLast : memory == u'N' ? kNLast : kXLast;
  }
  std::vector<int32_t> MMem = std::vector<int32_t>(nkv::kMMemCells);
  std::vector<double> NMem = std::vector<double>(nkv::kNMemCells);
  std::vector<double> XMem = std::vector<double>(kXLast + 1);
  TextCells JMem = TextCells(kJLast + 1);
  std::array<QString, 4> TxtMText;
  std::array<QString, 4> TxtMName;
};

// The native engine's own arrays, owned by the host (zeros until it runs).
struct NativeArrays {
  std::vector<int32_t> EngCallStk = std::vector<int32_t>(nkv::kEngCallStkCells);
  std::vector<int32_t> EngErr = std::vector<int32_t>(nkv::kEngErrCells);
  std::vector<int32_t> EngLblTbl = std::vector<int32_t>(nkv::kEngLblTblCells);
  std::vector<int32_t> EReg = std::vector<int32_t>(nkv::kERegCells);    // 2004 extended cells, 10 bytes each
  std::vector<int32_t> EXMem = std::vector<int32_t>(nkv::kEXMemCells);  // the X memory in extended cells
  std::vector<uint8_t> PgBytes;
  std::vector<uint8_t> GrfBytes;
};

// The memories the two engines share hold their last cells; the X memory's
// extended cells fit the int32 array that holds them.
static_assert(Memories::kMLast < nkv::kMMemCells && Memories::kNLast < nkv::kNMemCells);
static_assert((nkv::kXMemLast + 1) * nkv::kExtendedBytes <= nkv::kEXMemCells * 4);
static_assert(nkv::kLabelLast < nkv::kEngLblTblCells && nkv::kCallStackDepth < nkv::kEngCallStkCells);

// Why a run is halted (HaltReason), or which halt is being resumed (HltOff).
enum class Halt {
  None,        // not halted
  VBCode,      // the halt command "," of a host run
  FrmKey,      // Esc during a host run
  DllCode,     // the halt command of a native run
  DllKey,      // a key halt the native engine reported
  DllFrmKey,   // Esc during a native run
};
QString HaltName(Halt h);

// Whether a program runs (PgON).
enum class ProgramOn {
  Idle,                // no run
  Running,             // a run is under way, also while it is halted
  RunningWithTimers,   // a run under way that armed timers with "T"
  TimersAfterRun,      // the run has ended; its timers stay armed
};

// The engine of the current run (DLLSt).
enum class EngineInUse {
  None,     // no run
  Host,     // the host interpreter (F11)
  Native,   // the native engine (F12)
};

// The engine named in the run's status texts (VBDLLTr).
enum class EngineTag {
  VB,         // the host interpreter
  Dll,        // the native engine
  DllAndVB,   // a native run whose current command the host interpreter executes
};
QString EngineTagText(EngineTag t);

// What the interval timer is used for (Tmr2Sw).
enum class IntervalUse {
  None,               // not armed
  ControlWord,        // "T%word": it executes a control word
  HaltRelease,        // "T*,": it releases the halt that follows
  ControlWordKeyHalt, // a control-word timer whose program a key halted
};

// StopCode: 0 lets a run go on; any other value makes every procedure of the
// run return at once.
inline constexpr int kStopErrorShown = 10000;   // an error report is on the picture box

// How the last run ended, for the headless runner and the tests.
enum class EndKind { None, PgEnd, E, PgOFF, HLT, Error };
QString EndKindName(EndKind k);

struct RunState {
  std::u16string PgTxt;
  int PgLen = 0;
  int PgPt = 0;
  char16_t PgCh = 0;
  int PgPtINI = 0;
  // The decoded instructions of PgTxt; dropped wherever the text or its
  // labels change (readProgramText, LblTr, PgINI).
  DecodedProgram decoded;
  int StartPt = 0;
  int EndPt = 0;           // end position handed to PgEndTr

  ProgramOn PgON = ProgramOn::Idle;
  int PgSt = 0;            // 1 from the start until the end of the run
  bool PgOFF = false;      // the user forced the stop
  int PgEnd = 0;
  int EEnd = 0;            // 1 when the run ends at the end mark "E"
  Halt HaltReason = Halt::None;
  Halt HltOff = Halt::None;
  bool CallNameDLL = false;        // the native engine's host loop runs the loop (CallName "DLL")
  EngineTag VBDLLTr = EngineTag::VB;
  EngineInUse DLLSt = EngineInUse::None;
  int DLLTr = 0;           // 1: the main loop runs one command for the native engine
  int DllStVBTr = 0;       // 1: the native engine handed the run to the host interpreter
  // Label at which a start begins (-1 none, -2 taken): of the current start
  // and of the interval, weekday and date timers.
  int PgStCntrl = -1, PgStCnT2 = -1, PgStCnT3 = -1, PgStCnT4 = -1;
  int StopCode = 0;        // see kStopErrorShown
  int StartBusy = 0;       // 1 while a start or a settings command is under way
  int EscStpSw = 0;        // 1 after Esc; long operations poll it
  int LblTrSw = 0;         // 1 once the label table of the run is built
  int TFXChng = 0;         // 1 when the calculation text changed during a halt
  int HltKey = 0;
  IntervalUse Tmr2Sw = IntervalUse::None;
  int GrfTr = 0;           // 1 while a native run executes a graph segment
  int GrfStDll = 0;        // 1-based position of the last character of gS/gs
  int GrfEndDll = 0;       // 1-based position of the E of its gE
  int32_t SbDlTr = 0;      // last return code of the native engine
  int TmrErr = 0;

  // Counters
  int32_t StepCnt = 0;
  double StepSum = 0;
  int32_t YieldCnt = 0;
  int64_t TNkv_PgSt = 0, TNkv_PgEnd = 0, THltSt = 0;
  double DfTmNkv = 0, DfTmHlt = 0;

  // Halt bookkeeping
  double HaltX = 0;
  int HltLC = 0;
  int32_t HltLX = 0;
  double HltDX = 0;
  QString L3Cptn;

  // Labels and calls
  std::vector<int32_t> LblTbl = std::vector<int32_t>(nkv::kLabelLast + 1);
  std::array<int32_t, nkv::kCallStackDepth + 1> CallStk{};
  int CallN = 0;

  // Print position on the picture box
  int PrntPt = 0;
  int PrntPtX = 4;

  // Collected data of the dumps
  QString NkvDt;
  int DtFlSw = 0;

  EndKind lastEnd = EndKind::None;

  // A run is under way (halted or not).
  bool active() const { return PgON == ProgramOn::Running || PgON == ProgramOn::RunningWithTimers; }
};

// Pending operators and the bracket stack of the algebraic arithmetic.
struct ArithState {
  struct Level {
    double x = 0, reg2 = 0;
    char16_t xd = u' ', pm = u' ';
  };
  static constexpr int kDepth = 50;
  char16_t Ch4PM = u' ';   // '+', '-', or none: ' ' (reset) or 'T' (resolved)
  char16_t Ch4XD = u' ';   // '*', '/', or none
  int CNo = 0;
  std::array<Level, kDepth + 1> BrStk{};
};

enum class ErrKind { ErMsg, ErMsgNPg, OnEr, TmpMEr, tmpMVBEr, LEr, MEr, NEr, XEr, JEr, AEr };

struct ErrorState {
  QString ErrText;
  ErrKind Kind = ErrKind::ErMsg;
  QString ErrProc;
  int ErrNumber = 0;
  QString ErrDesc;
  int ErrYPt = 25;
  int pendingFault = 0;     // the fault waiting for ErrCapture
  bool reporting = false;   // a report is being made: a fault now is not reported again
  bool stopKey = false;     // the pending fault is a stop key's, not a division by zero
};

enum Label { Lbl1, Lbl2, Lbl3, Lbl4, Lbl5, Lbl6, Lbl7, Lbl8, Lbl9, Lbl10, Lbl11, Lbl12, LPgMssg, kLabelCount };

// Captions of the status labels; the window shows them at its next repaint.
struct StatusLabels {
  std::array<QString, kLabelCount> text;
  uint64_t version = 0;
  void set(Label l, const QString& s) {
    text[l] = s;
    ++version;
  }
  const QString& operator[](Label l) const { return text[l]; }
};

}  // namespace zepta
