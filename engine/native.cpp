// The host side of the native engine: the start, the loop that calls SbDl
// and serves its return codes, the hand-over of single commands to the host
// interpreter, and the byte images of the program and of graph segments.

#include "base/fault.h"
#include "base/numtext.h"
#include "engine/engine.h"
#include "native/nkv_abi.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <stdexcept>

namespace zepta {

namespace {

const QString kTagDll = QStringLiteral("DLL");
const QString kTagHandOver = QStringLiteral("DLL+VB");
const QString kCrLf = QStringLiteral("\r\n");

constexpr int32_t kErrHostMessage = 200;   // the message is in ErrText
constexpr int32_t kErrJRange = 78;

static_assert(std::tuple_size_v<decltype(Registers::IReg)> == nkv::kIRegCells);
static_assert(std::tuple_size_v<decltype(Registers::EngStat)> == nkv::kEngStatCells);
static_assert(std::tuple_size_v<decltype(Registers::Reg)> == nkv::kRegCells);
static_assert(std::tuple_size_v<decltype(Registers::GReg)> == nkv::kGRegCells);

// The engine writes up to the last cell of every array; a shorter array
// would let it write past the host's memory.
template <typename T>
void fit(std::vector<T>& v, int cells) {
  if (v.size() < static_cast<size_t>(cells)) v.resize(static_cast<size_t>(cells));
}

bool isGraphCode(int32_t code) {
  switch (code) {
    case nkv::kRcPlot2D: case nkv::kRcPlot3D: case nkv::kRcGraphText: case nkv::kRcGraphColour:
    case nkv::kRcLineColour: case nkv::kRcAxisColour:
    case nkv::kRcSegment: case nkv::kRcSegmentLabel: case nkv::kRcSegment3D: case nkv::kRcSegment3DLabel:
    case nkv::kRcSegmentEnd:
      return true;
    default:
      return false;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Start and resume

void Engine::StartDLL() { startKey(&Engine::NkvStDllTr); }

void Engine::NkvStDllTr() {
  run.CallNameDLL = true;
  int32_t* stat = regs.EngStat.data();
  if (run.PgStCntrl < 0 && run.HltOff != Halt::None) {
    // Resuming: HltOfTr has set the entry mode; the engine's state is in the arrays.
    labels.set(Lbl2, QString());
    run.EscStpSw = 0;
    run.HltOff = Halt::None;
  } else {
    run.VBDLLTr = EngineTag::Dll;
    run.DLLSt = EngineInUse::Native;
    run.DLLTr = 1;
    PgStTr1();
    if (run.PgTxt.empty() || run.StopCode != 0) {
      // Nothing ran: no engine is active.
      run.DLLSt = EngineInUse::None;
      run.DLLTr = 0;
      return;
    }
    PgStTr2();
    stat[nkv::kStatPosition] = 0;
    stat[nkv::kStatEntryMode] = nkv::kModeStart;
    regs.IReg[nkv::kIRegStepBlock] = settings_.OtCnt;
    if (settings_.PgStP == 1) {
      stat[nkv::kStatEntryMode] = nkv::kModeStartAfter;
      stat[nkv::kStatPosition] = view_.calcCursor() - 1;
    }
    if (run.PgStCntrl >= 0) {
      stat[nkv::kStatEntryMode] = nkv::kModeStartAfter;
      stat[nkv::kStatPosition] = native.EngLblTbl[static_cast<size_t>(run.PgStCntrl)];
      run.PgStCntrl = -2;
    }
  }
  DLLPg();
  if (run.StopCode == 0 && run.PgON != ProgramOn::Idle && run.HaltReason != Halt::None) HltTr();
}

void Engine::DllTxtRc() {
  clearImage(native.PgBytes);
  std::transform(run.PgTxt.begin(), run.PgTxt.end(), native.PgBytes.begin(),
                 [](char16_t c) { return static_cast<uint8_t>(c & 0xFF); });
  regs.EngStat[nkv::kStatProgramStart] = 0;
  regs.EngStat[nkv::kStatProgramLast] = run.PgLen - 1;
}

// A byte image of the program's length, all zeros: the text, the spare
// bytes and the engine's decode cache, which zeroing empties. Both images
// have the same size, so the cache lies at the same offset in either.
void Engine::clearImage(std::vector<uint8_t>& image) {
  image.assign(static_cast<size_t>(nkv::imageBytesWithCache(run.PgLen)), 0);
  regs.EngStat[nkv::kStatDecodeCache] = static_cast<int32_t>(nkv::decodeCacheOffset(run.PgLen));
}

// ---------------------------------------------------------------------------
// The loop

void Engine::DLLPg() {
  run.HltOff = Halt::None;
  const nkv::SbDlFunction sbdl = nkvLibrary.entry();
  if (!sbdl) {
    reportMissingLibrary();
    return;
  }
  fit(mem.MMem, nkv::kMMemCells);
  fit(mem.NMem, nkv::kNMemCells);
  fit(native.EngCallStk, nkv::kEngCallStkCells);
  fit(native.EngErr, nkv::kEngErrCells);
  fit(native.EngLblTbl, nkv::kEngLblTblCells);
  fit(native.EReg, nkv::kERegCells);
  fit(native.EXMem, nkv::kEXMemCells);
  int32_t& range = native.EngErr[nkv::kErrRangeFlag];
  try {
    while (run.PgSt != 0) {
      range = 0;
      if (regs.EngStat[nkv::kStatHaltCode] != 0) break;
      run.VBDLLTr = EngineTag::Dll;
      uint8_t* bytes = run.GrfTr == 1 ? native.GrfBytes.data() : native.PgBytes.data();
      run.SbDlTr = sbdl(0, regs.IReg.data(), regs.EngStat.data(), native.EngCallStk.data(), native.EngErr.data(),
                        native.EngLblTbl.data(), mem.MMem.data(), native.EReg.data(), native.EXMem.data(),
                        mem.NMem.data(), regs.GReg.data(), regs.Reg.data(), bytes);
      if (range == nkv::kRangeBelow) labels.set(Lbl4, QStringLiteral("tmp(DLL) < +- 10^-308  -->  tmp(VB) = 0"));
      else if (range == nkv::kRangeAbove) labels.set(Lbl4, QStringLiteral(" +- 10^+308 < tmp(DLL)"));
      range = 0;
      if (!serveReturnCode(run.SbDlTr)) break;
      if (run.StopCode != 0 || run.EscStpSw == 1) break;
    }
    return;
  } catch (const Fault& f) {
    err.pendingFault = f.number;
  } catch (const std::bad_alloc&) {
    err.pendingFault = kFaultOutOfMemory;
  } catch (const std::length_error&) {
    err.pendingFault = kFaultOutOfMemory;
  }
  err.ErrProc = QStringLiteral("DLLPg");
  ErrEXE(ErrKind::OnEr);
}

// True when the loop calls the engine again.
bool Engine::serveReturnCode(int32_t code) {
  switch (code) {
    case nkv::kRcStepBlock:
      yield();
      return true;
    case nkv::kRcShowX:
      ShowX();
      run.StepSum += 1;
      return true;
    case nkv::kRcPrintX:
      PrintX();
      run.StepSum += 1;
      return true;
    case nkv::kRcDataX:
      nativeDataAppendX();
      run.StepSum += 1;
      return true;
    case nkv::kRcHandOver:
      return FXPGDLL();
    case nkv::kRcDateTime:
      // The host's date command, seen at its "$"; its value comes back as a new X.
      regs.EngStat[nkv::kStatPosition] = handedCommandAt(u'$', static_cast<char16_t>(regs.EngStat[nkv::kStatHandedNext]));
      if (!hostOneCommand()) return false;
      regs.EngStat[nkv::kStatEntryMode] = nkv::kModeNewX;
      return true;
    case nkv::kRcHalted:
      return false;
    case nkv::kRcEndMark:
      run.EEnd = 1;
      run.EndPt = hostPosition(regs.EngStat[nkv::kStatPosition]);
      PgEndTr();
      return false;
    case nkv::kRcHalt:
      regs.EngStat[nkv::kStatHaltCode] = nkv::kHaltNativeComma;
      run.HaltReason = Halt::DllCode;
      return false;
    case nkv::kRcError:
      ErrDLL();
      return false;
    default:
      if (isGraphCode(code)) return DllGrphTr(code);
      nativeEnd();
      return false;
  }
}

// The 1-based position in the program text of an engine offset, which
// inside a graph segment counts from the segment's start.
int Engine::hostPosition(int offset) const { return offset + 1 + (run.GrfTr == 1 ? run.GrfStDll : 0); }

void Engine::nativeEnd() {
  run.EndPt = hostPosition(regs.EngStat[nkv::kStatPosition]);
  run.PrntPtX = 4;
  PrntC();
  picture_.print(PictureNumText(regs.X()));
  PgEndTr();
}

void Engine::nativeDataAppendX() {
  const QString separator = data_.boxText().isEmpty() ? QString() : kCrLf;
  data_.setDataText(data_.wholeText() + separator + NumText(regs.X()));
  labels.set(Lbl2, NumText(regs.XInt()));
  yield();
}

// ---------------------------------------------------------------------------
// Commands handed to the host interpreter

bool Engine::FXPGDLL() {
  int32_t* stat = regs.EngStat.data();
  const char16_t c = static_cast<char16_t>(stat[nkv::kStatHandedChar]);
  const char16_t next = static_cast<char16_t>(stat[nkv::kStatHandedNext]);
  // Whatever the command does, the engine must not see it handed over twice.
  struct ClearHanded {
    int32_t* s;
    ~ClearHanded() { s[nkv::kStatHandedChar] = s[nkv::kStatHandedNext] = s[nkv::kStatVersion1] = 0; }
  } clearHanded{stat};
  if (run.GrfTr == 1 && c != u'@') {
    run.PgPt = hostPosition(stat[nkv::kStatPosition]);
    Fail("DLLPg", QStringLiteral("gS[gs]~gE  Between    Non Code"));
    return false;
  }
  const int at = handedCommandAt(c, next);
  if (c == u'@' && hostPosition(at) < run.PgLen) {
    // "@" belongs to the engine's own output ("@D" prints only while it runs).
    run.VBDLLTr = EngineTag::Dll;
    run.PgPt = hostPosition(at);
    VBTr1();
    if (run.StopCode != 0) return false;
    stat[nkv::kStatPosition] = run.PgPt - 1 - (run.GrfTr == 1 ? run.GrfStDll : 0);
    // These put a value into X, which the engine must load.
    if (next == u'S' || next == u'W' || next == u'T') stat[nkv::kStatEntryMode] = nkv::kModeNewX;
    return true;
  }
  run.VBDLLTr = EngineTag::DllAndVB;
  if (c == u'P' && next == u'J') {
    run.PgPt = hostPosition(stat[nkv::kStatPosition]);
    PrntJ();
    return run.StopCode == 0;
  }
  stat[nkv::kStatPosition] = at;   // the host reads the command itself
  return hostOneCommand();
}

// The offset of a handed-over command. "@", "P" and "$" come with the
// character after them consumed, unless they were the last of the program.
int Engine::handedCommandAt(char16_t c, char16_t next) const {
  const int at = regs.EngStat[nkv::kStatPosition];
  if (c != u'@' && c != u'P' && c != u'$') return at;
  const std::vector<uint8_t>& bytes = run.GrfTr == 1 ? native.GrfBytes : native.PgBytes;
  const bool wasLast = next == 0 && at == regs.EngStat[nkv::kStatProgramLast] && at >= 0 &&
                       bytes[static_cast<size_t>(at)] == static_cast<uint8_t>(c);
  return wasLast ? at : at - 1;
}

// The host interpreter runs the one command at the engine's position.
bool Engine::hostOneCommand() {
  run.PgPt = regs.EngStat[nkv::kStatPosition] + 1;
  FXPG();
  if (run.StopCode != 0 || run.PgON == ProgramOn::Idle) return false;
  regs.EngStat[nkv::kStatPosition] = run.PgPt - 1;
  return run.HaltReason == Halt::None;
}

// ---------------------------------------------------------------------------
// Graph return codes: the segment bookkeeping is the engine's protocol and
// lives here; drawing is the graph subsystem's (seams.graph).

bool Engine::DllGrphTr(int32_t code) {
  if (code == nkv::kRcGraphText && std::abs(static_cast<int64_t>(regs.XInt())) > Memories::kJLast) {
    native.EngErr[nkv::kErrNumber] = kErrJRange;
    native.EngErr[nkv::kErrPosition] = regs.EngStat[nkv::kStatPosition] + 1;
    ErrDLL();
    return false;
  }
  if (!seams.graph) {
    reportUnservedGraph();
    return false;
  }
  if (code >= nkv::kRcSegment && code <= nkv::kRcSegment3DLabel) {
    if (!DllTxtRcGrf()) return false;
  } else if (code == nkv::kRcSegmentEnd) {
    if (!graphSegmentEnd()) return false;
  }
  seams.graph->DllGrphTr(code);
  return run.StopCode == 0;
}

void Engine::FailDLL(const QString& text) {
  native.EngErr[nkv::kErrNumber] = kErrHostMessage;
  native.EngErr[nkv::kErrPosition] = regs.EngStat[nkv::kStatPosition] + 1;
  err.ErrText = text;
  ErrDLL();
}

bool Engine::DllTxtRcGrf() {
  int32_t* stat = regs.EngStat.data();
  // A frame command inside a segment counts from the segment's start; the new
  // segment is cut from the whole program, so its position is made whole first.
  if (run.GrfTr == 1) stat[nkv::kStatPosition] += run.GrfStDll;
  run.GrfTr = 1;
  stat[nkv::kStatProgramStart] = 0;
  stat[nkv::kStatEntryMode] = nkv::kModeSegmentStart;
  stat[nkv::kStatPosition] += 1;
  run.GrfStDll = stat[nkv::kStatPosition];
  const QStringView text(run.PgTxt.data(), run.PgLen);
  const qsizetype end = text.indexOf(u"gE", std::max(run.GrfStDll - 1, 0), Qt::CaseInsensitive);
  if (end < 0) {
    run.GrfTr = 0;
    stat[nkv::kStatPosition] -= 1;
    native.EngErr[nkv::kErrPosition] = stat[nkv::kStatPosition];
    native.EngErr[nkv::kErrNumber] = kErrHostMessage;
    err.ErrText = QStringLiteral("None gE");
    ErrDLL();
    return false;
  }
  const int gAt = static_cast<int>(end) + 1;
  stat[nkv::kStatProgramLast] = gAt - run.GrfStDll;
  run.GrfEndDll = gAt + 1;
  clearImage(native.GrfBytes);
  for (int k = 0; k <= stat[nkv::kStatProgramLast]; ++k)
    native.GrfBytes[static_cast<size_t>(k)] = static_cast<uint8_t>(ch(run.GrfStDll + 1 + k) & 0xFF);
  return true;
}

bool Engine::graphSegmentEnd() {
  int32_t* stat = regs.EngStat.data();
  if (run.GrfTr != 1) {
    native.EngErr[nkv::kErrPosition] = stat[nkv::kStatPosition];
    native.EngErr[nkv::kErrNumber] = kErrHostMessage;
    err.ErrText = QStringLiteral("None gS");
    ErrDLL();
    return false;
  }
  run.GrfTr = 0;
  stat[nkv::kStatProgramLast] = run.PgLen - 1;
  stat[nkv::kStatEntryMode] = nkv::kModeSegmentEnd;
  stat[nkv::kStatProgramStart] = 0;
  stat[nkv::kStatPosition] = run.GrfEndDll - 1;
  return true;
}

// Until graphs are wired, "g" commands that need drawing stop a native run
// as they stop a host run: as a command this workbench does not have.
void Engine::reportUnservedGraph() {
  const std::vector<uint8_t>& bytes = run.GrfTr == 1 ? native.GrfBytes : native.PgBytes;
  int at = regs.EngStat[nkv::kStatPosition];
  for (int back = 0; back < 3 && at > 0 && bytes[static_cast<size_t>(at)] != 'g'; ++back) --at;
  native.EngErr[nkv::kErrNumber] = nkv::kErrNonCode;
  native.EngErr[nkv::kErrCommand] = 'g';
  native.EngErr[nkv::kErrPosition] = at + 1;
  ErrDLL();
}

void Engine::reportMissingLibrary() {
  err.pendingFault = kFaultFileNotFound;
  err.ErrProc = QStringLiteral("DLLPg");
  ErrEXE(ErrKind::OnEr);
  labels.set(Lbl2, nkvLibrary.error());
}

}  // namespace zepta
