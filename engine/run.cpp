// Program run: starts, the main loop FXPG, end of run, halt and resume,
// forced and emergency stop, initialisation.

#include "base/codepage.h"
#include "base/fault.h"
#include "base/numtext.h"
#include "engine/engine.h"
#include "native/nkv_abi.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <new>
#include <stdexcept>

namespace zepta {

// The engine keeps references only, so the view, canvas, data port and both settings objects must
// outlive it. The working settings are what the run reads and the menu setters change; PgINI
// copies most of them back from the initial ones.
Engine::Engine(HostView& view, Canvas& picture, DataTextPort& data, Settings& working, const Settings& initial)
    : view_(view), picture_(picture), data_(data), settings_(working), initial_(initial) {
  registerEngineWords();
}

int64_t Engine::nowMs() const {
  using namespace std::chrono;
  // A steady clock, so run and halt times are differences of milliseconds that a change of the
  // wall clock cannot disturb; callers divide by 1000 to get seconds.
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void Engine::clearPicture() { picture_.clear(); }

// ---------------------------------------------------------------------------
// Starting

void Engine::StartVB() { startKey(&Engine::NkvStVBTr); }

// F11 and F12 differ only in the engine of a new run: either key resumes a
// halted run in the engine that halted.
void Engine::startKey(void (Engine::*start)()) {
  // StartBusy makes a key pressed while a start is being set up do nothing; PgStTr2 clears it once
  // the run is marked as running.
  if (run.StartBusy == 1) return;
  if (run.PgON != ProgramOn::Idle) {
    // A program that is on either reports "Program Execute" (it is not halted, or the second timer
    // is enabled) or, when halted, is resumed by HltOfTr in whichever engine halted.
    if (run.HaltReason == Halt::None || (seams.timers && seams.timers->timer2Enabled())) {
      labels.set(Lbl2, QStringLiteral("Program Execute"));
      labels.set(Lbl4, QStringLiteral("Program Execute"));
      return;
    }
    HltOfTr();
    return;
  }
  // A picture still showing the error of the previous run is cleared before anything new is drawn.
  if (run.StopCode == kStopErrorShown) clearPicture();
  // PgStCntrl -1 marks a start by key: NkvStVBTr only considers a resume when PgStCntrl is below
  // zero, and a timer start sets a label number of 0 or more instead.
  run.PgStCntrl = -1;
  run.StartBusy = 1;
  (this->*start)();
  // Reached when the run has ended or halted; the text only takes the focus when it can be seen
  // and a cursor setting may have moved its cursor.
  if (view_.calcTextVisible() && !view_.minimized() && (settings_.EndCr != 0 || settings_.HltCr != 0))
    view_.focusCalcText();
  run.StartBusy = 0;
}

void Engine::TimerStart(int label) {
  if (run.StartBusy == 1) return;
  if (run.StopCode == kStopErrorShown) clearPicture();
  // The label number chooses where the run begins; the engine is the one last used for a run,
  // taken from CallNameDLL.
  run.PgStCntrl = label;
  run.StartBusy = 1;
  if (run.CallNameDLL) NkvStDllTr();
  else NkvStVBTr();
  run.StartBusy = 0;
}

void Engine::NkvStVBTr() {
  run.CallNameDLL = false;
  bool resume = false;
  if (run.PgStCntrl < 0) {
    // Two resumes skip the new-run setup: DllStVBTr 1 continues without any reset, and a halt in
    // host code or by key continues at PgPtINI + 1, the character after the halt position that
    // HltTr recorded.
    if (run.DllStVBTr == 1) {
      run.DllStVBTr = 0;
      resume = true;
    } else if (run.HltOff == Halt::VBCode || run.HltOff == Halt::FrmKey) {
      labels.set(Lbl2, QString());
      run.EscStpSw = 0;
      run.HltOff = Halt::None;
      run.PgPt = run.PgPtINI + 1;
      resume = true;
    }
  }
  if (!resume) {
    run.VBDLLTr = EngineTag::VB;
    run.DLLSt = EngineInUse::Host;
    run.DLLTr = 0;
    // PgStTr1 resets and reads the text; an empty text or a stop returns before PgStTr2 marks the
    // program as running, so PgON stays Idle.
    PgStTr1();
    if (run.PgTxt.empty() || run.StopCode != 0) return;
    PgStTr2();
    // PgPt counts from 1 (ch(1) is the first character), so the cursor offset plus one starts the
    // run at the cursor.
    if (settings_.PgStP == 1) run.PgPt = view_.calcCursor() + 1;
    if (run.PgStCntrl >= 0) {
      // A timer start begins at the position stored for its label; PgStCntrl then becomes -2,
      // which stays below zero and so is not read as a label again.
      run.PgPt = run.LblTbl[static_cast<size_t>(run.PgStCntrl)];
      run.PgStCntrl = -2;
    }
  }
  FXPG();
  // FXPG returns on an end, a stop or a halt; only a halt with no stop gets the halt display and
  // bookkeeping.
  if (run.StopCode == 0 && run.HaltReason != Halt::None) HltTr();
}

void Engine::readProgramText() {
  QString whole = view_.calcText();
  // Only the text in front of the first ":E" is the program: "12+:E;notes" gives PgTxt "12+" and
  // PgLen 3. PgLen counts UTF-16 units, so a character outside the basic plane counts twice.
  qsizetype cut = whole.indexOf(QStringLiteral(":E"));
  if (cut >= 0) whole.truncate(cut);
  run.PgTxt.assign(reinterpret_cast<const char16_t*>(whole.utf16()), static_cast<size_t>(whole.size()));
  run.PgLen = static_cast<int>(run.PgTxt.size());
  // A new text, or the text the user edited during a halt: its decoded
  // instructions are those of the old text.
  run.decoded.clear();
}

void Engine::PgStTr1() {
  // PgStINI runs first because it clears StopCode and the halt state that the checks below and
  // NkvStVBTr rely on.
  PgStINI();
  readProgramText();
  if (run.StopCode != 0) return;
  if (run.PgTxt.empty()) {
    run.PgLen = 0;
    return;
  }
  run.PgPt = 1;
  run.NkvDt.clear();
  run.DtFlSw = 0;
  clearImage(native.PgBytes);
  clearImage(native.GrfBytes);
  // The native step counters go back to zero so that statistics() counts this run's steps only.
  regs.IReg[nkv::kIRegStepCount] = 0;
  regs.Reg[nkv::kRegStepTotal] = 0;
  regs.EngStat[nkv::kStatProgramStart] = 0;
  std::fill(native.EReg.begin(), native.EReg.end(), 0);
  // Only with the native engine in use; NkvStVBTr sets the host engine before calling here, so
  // that path skips it.
  if (run.DLLSt == EngineInUse::Native) DllTxtRc();
  run.YieldCnt = 0;
  run.StepCnt = 0;
  run.StepSum = 0;
  run.TFXChng = 0;
  // The cursor at the start is kept for EndCr 1, which returns the cursor there when the run ends.
  run.StartPt = view_.calcCursor();
}

void Engine::PgStINI() {
  run.CallStk.fill(0);
  std::fill(native.EngCallStk.begin(), native.EngCallStk.end(), 0);
  run.EscStpSw = 0;
  run.StopCode = 0;
  err.ErrText.clear();
  err.ErrDesc.clear();
  err.ErrNumber = 0;
  // Per-run reset: errors, halt state, call stack, print position and colours all start fresh;
  // PgON goes to Idle until PgStTr2 marks the program as running.
  err.ErrYPt = 25;
  run.PgON = ProgramOn::Idle;
  run.PgOFF = false;
  run.PgSt = run.PgEnd = 0;
  regs.EngStat[nkv::kStatHaltCode] = 0;
  run.HltKey = 0;
  run.EEnd = 0;
  run.HaltReason = Halt::None;
  run.HltOff = Halt::None;
  run.CallN = 0;
  arith.CNo = 0;
  arith.Ch4XD = arith.Ch4PM = u' ';
  run.GrfTr = 0;
  run.TmrErr = 0;
  run.LblTrSw = 0;
  run.DllStVBTr = 0;
  // These cells hold the character '0', not the number zero.
  native.EngErr[nkv::kErrCommand] = native.EngErr[nkv::kErrBadChar] = '0';
  run.PrntPtX = 4;
  regs.GReg[nkv::kGRegColour] = settings_.PFClr;
  regs.GReg[nkv::kGRegLineColour] = settings_.PLClr;
  picture_.setForeColor(settings_.PFClr);
  picture_.setScale(0, 0, 4000, 2000);
  regs.XInt() = 0;
  // X begins at 0.001 under the native engine and at 0.1 under the host engine, with XInt 0, so a
  // text with no number entry still has a defined X to print at its end.
  regs.X() = run.DLLSt == EngineInUse::Native ? 0.001 : 0.1;
  for (Label l : {Lbl2, Lbl3, Lbl4, Lbl6, Lbl7, Lbl8}) labels.set(l, QString());
}

void Engine::PgStTr2() {
  run.PgSt = 1;
  // Running is set only here, after the text has been read and found non-empty.
  run.PgON = ProgramOn::Running;
  // The start is set up: from here on a second F11 is answered, not ignored.
  run.StartBusy = 0;
  view_.setPointer(Pointer::Hourglass);
  labels.set(Lbl3, run.CallNameDLL ? QStringLiteral("DLL") : QStringLiteral("VB"));
  // The start time from which PgEndTr and HltTr compute the run time in seconds.
  run.TNkv_PgSt = nowMs();
}

// ---------------------------------------------------------------------------
// The main loop

void Engine::FXPG() {
  run.VBDLLTr = EngineTag::VB;
  // LblTrSw 0 means the labels are not yet scanned for this run; PgStINI and HltOfTr both set it
  // to 0, so every start and every resume scans them again.
  if (run.LblTrSw == 0) {
    LblTr();
    if (run.StopCode != 0) return;
  }
  try {
    // One command for the native engine gains nothing from decoding.
    if (decodedRun && run.DLLTr == 0) runDecoded();
    else runOneByOne();
    return;
  } catch (const Fault& f) {
    err.pendingFault = f.number;
  } catch (const std::bad_alloc&) {
    err.pendingFault = kFaultOutOfMemory;
  } catch (const std::length_error&) {
    err.pendingFault = kFaultOutOfMemory;
  }
  // A file fault is taken as a bad temporary folder: the folder is reset and an ErMsg report is
  // shown. Every other fault goes to ErrEXE as OnEr.
  if (IsFileFault(err.pendingFault)) {
    // The temporary folder is the only file the loop itself touches: it
    // falls back to the default one.
    err.pendingFault = 0;
    settings_.TmpDr = DefaultTemporaryFolder();
    err.ErrText = QStringLiteral("TmpDr Path Incorrect   Dflt Change");
    err.ErrProc = QStringLiteral("FXPG");
    ErrEXE(ErrKind::ErMsg);
    return;
  }
  err.ErrProc = QStringLiteral("FXPG");
  ErrEXE(ErrKind::OnEr);
}

// Every command read from the text again, each time it is reached.
void Engine::runOneByOne() {
  // nextCommand advances before it reads, so the position is moved back one first: PgPt 1 becomes
  // 0, and the first read is at 1.
  run.PgPt -= 1;
  for (;;) {
    // The step is counted before the command is read; endOfText takes back the count spent on
    // reaching the end.
    ++run.StepCnt;
    if (!nextCommand()) return;
    dispatchCommand(run.PgCh);
    if (run.StopCode != 0) return;
    countStep();
    if (loopMustReturn()) return;
  }
}

// Moves PgPt over blanks to the next command and takes it into PgCh; at the
// end of the text ends the run and returns false.
bool Engine::nextCommand() {
  char16_t c;
  do {
    ++run.PgPt;
    // Spaces, CR and LF are skipped. The check against PgLen comes after the skip, so blanks at
    // the end of the text also lead to the end.
    c = ch(run.PgPt);
  } while (c == u' ' || c == u'\r' || c == u'\n');
  if (run.PgPt > run.PgLen) {
    // With PgLen 5 the skip ends at 6, and PgPt goes back to 5, the last character, which
    // endOfText records as EndPt.
    run.PgPt -= 1;
    endOfText();
    return false;
  }
  run.PgCh = c;
  return true;
}

// The end of the text is not a command: it prints X and ends the run.
void Engine::endOfText() {
  run.StepCnt -= 1;
  run.PrntPtX = 4;
  // PrntC is called after the print position is set back to 4, then X is printed; EndPt serves
  // EndCr 2.
  PrntC();
  picture_.print(PictureNumText(regs.X()));
  run.EndPt = run.PgPt;
  PgEndTr();
}

// The step and yield bookkeeping after a command; true when it yielded.
bool Engine::countStep() {
  bool yielded = false;
  // Every OtCnt counted commands the count is added to StepSum and restarted. Under CallNameDLL
  // this is also the only yield; the host engine instead yields once in every kYieldEvery + 1
  // commands, because YieldCnt counts up to kYieldEvery before the yield resets it.
  if (run.StepCnt == settings_.OtCnt) {
    run.StepCnt = 0;
    run.StepSum += settings_.OtCnt;
    if (run.CallNameDLL) {
      yield();
      yielded = true;
    }
  }
  if (!run.CallNameDLL) {
    if (run.YieldCnt == kYieldEvery) {
      run.YieldCnt = 0;
      yield();
      yielded = true;
    } else {
      ++run.YieldCnt;
    }
  }
  return yielded;
}

// A run that ended (its end, a forced stop) has PgSt 0 even while timers keep PgON at TimersAfterRun.
bool Engine::loopMustReturn() const {
  // DLLTr 1, Idle, an ended run, a stop or any pending halt (including one set by Esc) ends the
  // loop after the current command.
  return run.StopCode != 0 || run.DLLTr == 1 || run.PgON == ProgramOn::Idle || run.PgSt == 0 ||
         run.HaltReason != Halt::None;
}

void Engine::dispatchCommand(char16_t c) {
  switch (c) {
    case u'0': case u'1': case u'2': case u'3': case u'4':
    case u'5': case u'6': case u'7': case u'8': case u'9':
      numberEntry();
      return;
    case u'-':
      // A minus directly followed by a digit is a negative number entry; otherwise it is the
      // operator.
      if (ch(run.PgPt + 1) >= u'0' && ch(run.PgPt + 1) <= u'9') numberEntry();
      else F4Tr(c);
      return;
    case u'.':
      regs.Y() = regs.X();
      // Y takes the old X, and a number following the point is added to X instead of replacing it.
      if (ch(run.PgPt + 1) >= u'0' && ch(run.PgPt + 1) <= u'9') {
        double x = regs.X();
        if (NmbrTr(0, NumberSyntax::Signed)) {
          regs.X() = x + NumVal;
          setXIntFrom(NumVal);
        }
      }
      return;
    // "_" is a command that does nothing.
    case u'_':
      return;
    case u'G': case u'C':
      Cnt1();
      return;
    case u'L':
      CntL();
      return;
    case u'Z': case u'z':
      CntZ();
      return;
    case u'+': case u'*': case u'/': case u'=':
      F4Tr(c);
      return;
    case u'N': case u'n': case u'M': case u'm': case u'X': case u'x':
      Mmry();
      return;
    default:
      dispatchRare(c);
      return;
  }
}

// The less frequent characters, in the order of the dispatch table.
void Engine::dispatchRare(char16_t c) {
  switch (c) {
    case u':':
      label();
      return;
    case u'R':
      // CallStk is used from index 1 up to CallN, so CallN below 1 means no return position is
      // stored.
      if (run.CallN < 1) {
        LoopError(QStringLiteral("None Return Position"));
        return;
      }
      run.PgPt = run.CallStk[static_cast<size_t>(run.CallN)];
      run.CallN -= 1;
      return;
    case u'[': case u']': case u'(': case u')':
      Cnt4(c);
      return;
    // These characters all go to FX.
    case u'|': case u'~': case u'D': case u'd': case u'r': case u'A': case u'B':
    case u's': case u'c': case u't': case u'a': case u'l': case u'e': case u'p':
    case u'I': case u'F': case u'Q': case u'q': case u'^': case u'>': case u'!':
      FX(c);
      return;
    case u'g':
      // The graph, timer and string commands work only with their part installed; without it the
      // character is reported as non-code.
      if (seams.graph) seams.graph->GrphTr(); else nonCode(c);
      return;
    case u'`':
      ShowX();
      return;
    case u'\'':
      PrintX();
      return;
    case u'"':
      DataAppendX();
      return;
    case u'h':
      hexEntry();
      return;
    case u'b':
      regs.Y() = regs.X();
      BinA();
      return;
    case u'T':
      if (seams.timers) seams.timers->TimerTr(); else nonCode(c);
      return;
    case u'J': case u'j': case u'U':
      if (seams.strings) seams.strings->StringTr(); else nonCode(c);
      return;
    case u';':
      comment();
      return;
    case u'P':
      PrntTr();
      return;
    case u'%':
      // "%" directly followed by "G" is passed over here; the next step reads the "G".
      if (ch(run.PgPt + 1) == u'G') return;
      CntrlTr();
      return;
    case u'V':
      LoopError(QStringLiteral("V   DLLのとき有効"));
      return;
    case u'u':
      LoopError(QStringLiteral("u   DLLのとき有効"));
      return;
    case u'@':
      if (run.PgPt + 1 > run.PgLen) LoopError(QStringLiteral("@_"));
      else VBTr1();
      return;
    case u',':
      // A comma halts the program in host code; the loop returns and NkvStVBTr goes on to HltTr.
      regs.EngStat[nkv::kStatHaltCode] = nkv::kHaltHostComma;
      run.HaltReason = Halt::VBCode;
      return;
    case u'E':
      // EEnd 1 makes PgEndTr move EndPt back one, in front of the "E".
      run.EEnd = 1;
      run.EndPt = run.PgPt;
      PgEndTr();
      return;
    case u'$':
      if (run.PgPt + 1 > run.PgLen) LoopError(QStringLiteral("$_"));
      else DateTr();
      return;
    case u'#': {
      // "#" needs five more characters of text, and X within the 32-bit integer range: X = 3e9
      // gives a TmpMEr error, and NaN fails both comparisons and gives it too.
      if (run.PgPt + 5 > run.PgLen) {
        LoopError(QStringLiteral("#_"));
        return;
      }
      double x = regs.X();
      if (!(x >= -2147483648.0 && x <= 2147483647.0)) {
        LoopError(QStringLiteral("#"), ErrKind::TmpMEr);
        return;
      }
      SetTmp();
      return;
    }
    default:
      nonCode(c);
      return;
  }
}

void Engine::numberEntry() {
  // Y takes the old X before parsing, so a failed parse still leaves Y changed.
  regs.Y() = regs.X();
  if (!NmbrTr(0, NumberSyntax::Signed)) return;
  regs.X() = NumVal;
  setXIntFrom(NumVal);
  if (endMarkAt_ > 0) {
    // The number ended at the end mark: the run ends in front of the "E".
    run.EndPt = endMarkAt_;
    PgEndTr();
  }
}

void Engine::setXIntFrom(double v) {
  // Truncation goes toward zero: 3.9 gives 3 and -3.9 gives -3. A value outside the 32-bit range,
  // or NaN, leaves XInt as it was.
  double t = std::trunc(v);
  if (t >= -2147483648.0 && t <= 2147483647.0) regs.XInt() = static_cast<int32_t>(t);
}

void Engine::hexEntry() {
  char16_t n = ch(run.PgPt + 1);
  // Only digits and the capitals A to F start a hex number; PgPt is moved onto the first digit
  // before NTrH runs.
  if ((n >= u'0' && n <= u'9') || (n >= u'A' && n <= u'F')) {
    regs.Y() = regs.X();
    run.PgPt += 1;
    NTrH();
    return;
  }
  if (n == u's' || n == u'c' || n == u't' || n == u'a') {
    HyprFn();
    return;
  }
  LoopError(QStringLiteral("h_"));
}

void Engine::comment() {
  // A comment runs to the first CR LF pair. For ";a\r\nX" with PgPt 1, the pair is found at
  // positions 3 and 4, PgPt becomes 4 (the LF), and the next command read is the X at 5. A lone LF
  // does not end a comment; with no pair the rest of the text is passed over.
  for (int p = run.PgPt + 1; p < run.PgLen; ++p) {
    if (run.PgTxt[static_cast<size_t>(p) - 1] == u'\r' && run.PgTxt[static_cast<size_t>(p)] == u'\n') {
      run.PgPt = p + 1;
      return;
    }
  }
  run.PgPt = run.PgLen;
}

void Engine::label() {
  // The character after ":" is always passed over. After ":L" there must be a digit; the digits
  // are passed over, leaving PgPt on the last one.
  run.PgPt += 1;
  if (ch(run.PgPt) != u'L') return;
  char16_t d = ch(run.PgPt + 1);
  if (d < u'0' || d > u'9') {
    LoopError(QStringLiteral(":L_"));
    return;
  }
  run.PgPt += 1;
  while (ch(run.PgPt + 1) >= u'0' && ch(run.PgPt + 1) <= u'9') run.PgPt += 1;
}

void Engine::nonCode(char16_t c) {
  // A lone surrogate half cannot be shown, so U+FFFD stands in for it; the message also gives the
  // UTF-16 code as four capital hex digits, for example "[0026]" for "&", and the code page value
  // in hex.
  bool surrogate = c >= 0xD800 && c <= 0xDFFF;
  QChar shown = surrogate ? QChar(0xFFFD) : QChar(c);
  int ansi = AnsiCode(c);
  if (ansi < 0) ansi = '?';   // no code in the code page: shown as the "?" it becomes
  LoopError(QString(shown) + QStringLiteral(" [") +
            QStringLiteral("%1").arg(int(c), 4, 16, QLatin1Char('0')).toUpper() + QStringLiteral("] (") +
            QString::number(ansi, 16).toUpper() + QStringLiteral(")   Non Code"));
}

// ---------------------------------------------------------------------------
// Labels

void Engine::LblTr() {
  run.LblTrSw = 1;
  // A label scan begins every run and every resume: the instructions are
  // decoded again from the text as it stands now.
  run.decoded.clear();
  // All label positions go back to zero before the scan, so a label removed from the text no
  // longer has a position.
  std::fill(run.LblTbl.begin(), run.LblTbl.end(), 0);
  int p = 1;
  while (p <= run.PgLen) {
    char16_t c = ch(p);
    if (c == u';') {
      while (p <= run.PgLen && ch(p) != u'\r') ++p;
      if (p > run.PgLen) return;
    } else if (c == u':') {
      // "::" ends the label scan, so labels after it get no position.
      if (ch(p + 1) == u':') return;
      p += 2;   // the "L" of the label, not checked
      int64_t n = 0;
      while (ch(p) >= u'0' && ch(p) <= u'9') {
        // The number is capped at 100000 so that a long run of digits cannot overflow, and is
        // still above the 10000 limit.
        n = std::min<int64_t>(n * 10 + (ch(p) - u'0'), 100000);
        ++p;
      }
      if (n > 10000) {
        err.ErrText.clear();
        err.ErrProc = QStringLiteral("LblTr");
        ErrEXE(ErrKind::LEr);
        return;
      }
      // The stored position is the first character after the digits: ":L12X" starting at 1 stores
      // 5 for label 12, and a timer start at that label reads the X first. A label that appears
      // twice keeps its later position.
      run.LblTbl[static_cast<size_t>(n)] = p;
      continue;
    }
    ++p;
  }
}

// ---------------------------------------------------------------------------
// End, halt, resume and stops

QString Engine::statistics() const {
  // Seconds of run time, then the native step count (IReg and Reg together), then the host step
  // count (StepCnt and StepSum).
  return NumText(run.DfTmNkv) + QStringLiteral("s  DLL") + NumText(regs.IReg[nkv::kIRegStepCount] + regs.Reg[nkv::kRegStepTotal]) +
         QStringLiteral("  VB") + NumText(run.StepCnt + run.StepSum);
}

void Engine::PgEndTr() {
  // The end display happens only without a stop; the halt code and PgON are reset in every case.
  if (run.StopCode == 0) {
    yield();
    run.TNkv_PgEnd = nowMs();
    run.DfTmNkv = double(run.TNkv_PgEnd - run.TNkv_PgSt) / 1000;
    view_.setPointer(Pointer::Default);
    QString kind;
    // An "E" end takes precedence over PgOFF, which takes precedence over a plain end of text;
    // lastEnd keeps which one it was.
    if (run.EEnd == 1) {
      kind = QStringLiteral("E");
      run.EndPt -= 1;
      run.lastEnd = EndKind::E;
    } else if (run.PgOFF) {
      kind = QStringLiteral("PgOFF");
      run.lastEnd = EndKind::PgOFF;
    } else {
      kind = QStringLiteral("PgEnd");
      run.lastEnd = EndKind::PgEnd;
    }
    labels.set(Lbl3, kind + QStringLiteral(" (") + EngineTagText(run.VBDLLTr) + QStringLiteral(")  ") + statistics());
    yield();
    if (run.EndPt < 0) run.EndPt = 0;
    // EndCr 1 puts the cursor back where the run began, EndCr 2 at the end position, and 0 leaves
    // it alone.
    if (settings_.EndCr == 1) view_.setCalcCursor(run.StartPt);
    else if (settings_.EndCr == 2) view_.setCalcCursor(run.EndPt);
    run.DLLSt = EngineInUse::None;
    run.PgSt = 0;
    run.PgOFF = false;
    run.HltKey = 0;
    run.HaltReason = Halt::None;
    run.HltOff = Halt::None;
    run.DllStVBTr = 0;
    run.PgLen = 0;
    bool clipboardFailed = false;
    if (settings_.NkvRc == 1) {
      try {
        view_.setClipboardText(NumText(regs.X()));
      } catch (const Fault& f) {
        clipboardFailed = true;
        err.pendingFault = f.number;
        err.ErrProc = QStringLiteral("NkvClpBRcTr");
        ErrEXE(ErrKind::OnEr);
      }
    }
    // The data file is written only when the clipboard copy did not fail, there is data, DtFlSw is
    // 1 and the run took at least 100 seconds.
    if (!clipboardFailed && !run.NkvDt.isEmpty() && run.DtFlSw == 1 && run.DfTmNkv >= 100) DtFlRcTr();
  }
  regs.EngStat[nkv::kStatHaltCode] = 0;
  // A run whose timers keep running goes to TimersAfterRun instead of Idle.
  run.PgON = run.PgON == ProgramOn::RunningWithTimers ? ProgramOn::TimersAfterRun : ProgramOn::Idle;
}

void Engine::PgOfTr() {
  // Switching off the interval timer and setting PgOFF come before PgEndTr, so the end is reported
  // as PgOFF; the message is set afterwards so that it is the one that stays in Lbl2.
  if (seams.timers) seams.timers->intervalOff();
  run.PgOFF = true;
  run.EndPt = view_.calcCursor();
  PgEndTr();
  labels.set(Lbl2, QStringLiteral("Program Off"));
}

void Engine::HltTr() {
  run.THltSt = nowMs();
  run.TNkv_PgEnd = run.THltSt;
  // Only a key halt pauses a running interval timer; StartBusy is cleared so that the next F11 or
  // F12 is answered.
  const bool byKey = run.HaltReason == Halt::DllKey || run.HaltReason == Halt::DllFrmKey || run.HaltReason == Halt::FrmKey;
  if (byKey && seams.timers && seams.timers->timer2Enabled()) {
    // A key halt pauses the interval timer; the resume gives it its remaining time.
    seams.timers->pauseInterval();
    run.StartBusy = 0;
  }
  yield();
  // A halt in host code or by key records PgPt, and the resume continues at the character after
  // it. Otherwise the position comes from the native status, one higher, plus GrfStDll while GrfTr
  // is 1.
  if (run.HaltReason == Halt::VBCode || run.HaltReason == Halt::FrmKey) {
    run.HaltX = regs.X();
    run.PgPtINI = run.PgPt;
    run.HltLC = run.PgPt;
  } else {
    // Kept so that the resume's X = HaltX does not bring back an older value.
    run.HaltX = regs.X();
    run.HltLC = regs.EngStat[nkv::kStatPosition] + 1 + (run.GrfTr == 1 ? run.GrfStDll : 0);
  }
  run.HltLX = regs.XInt();
  run.HltDX = regs.X();
  if (run.Tmr2Sw == IntervalUse::None)
    labels.set(Lbl2, NumText(run.HltLX) + QStringLiteral("  ") + NumText(run.HltDX) +
                         QStringLiteral("  ReOpen --> F11, F12"));
  else if (run.HaltReason != Halt::VBCode && run.HaltReason != Halt::DllCode)
    labels.set(Lbl2, QStringLiteral("Tm ReOpen --> F11, F12"));
  run.DfTmNkv = double(nowMs() - run.TNkv_PgSt) / 1000;
  run.L3Cptn = statistics();
  labels.set(Lbl3, QStringLiteral("HLT ") + QString::number(run.HltLC) + QStringLiteral("  ") + run.L3Cptn);
  run.lastEnd = EndKind::HLT;
  yield();
  view_.setPointer(Pointer::ArrowHourglass);
  // HltLC - 1 turns the position into a cursor offset, never below 0.
  if (settings_.HltCr == 1) view_.setCalcCursor(std::max(run.HltLC - 1, 0));
  // With the interval timer in use, a key halt is turned into the matching code halt, so HltOfTr
  // and BeginMenuAction treat it as one.
  if (run.Tmr2Sw == IntervalUse::ControlWord || run.Tmr2Sw == IntervalUse::HaltRelease || run.Tmr2Sw == IntervalUse::ControlWordKeyHalt) {
    // With the interval timer in use a key halt counts as a halt of the program's own.
    if (run.Tmr2Sw == IntervalUse::ControlWord) run.Tmr2Sw = IntervalUse::ControlWordKeyHalt;
    if (run.HaltReason == Halt::DllKey || run.HaltReason == Halt::DllFrmKey) run.HaltReason = Halt::DllCode;
    else if (run.HaltReason == Halt::FrmKey) run.HaltReason = Halt::VBCode;
  }
}

void Engine::HltOfTr() {
  // The time spent halted, in seconds.
  run.DfTmHlt = double(nowMs() - run.THltSt) / 1000;
  regs.EngStat[nkv::kStatHaltCode] = 0;
  run.HltOff = run.HaltReason;
  // After a code halt the text is read again if TFXChng is 1 and GrfTr is 0.
  if ((run.HaltReason == Halt::VBCode || run.HaltReason == Halt::DllCode) && run.TFXChng == 1 && run.GrfTr == 0) {
    readProgramText();
    run.TFXChng = 0;
    if (run.StopCode != 0) return;
    if (run.HltOff == Halt::DllCode) DllTxtRc();
  }
  labels.set(Lbl3, QStringLiteral("HLT OFF (") + EngineTagText(run.VBDLLTr) + QStringLiteral(")  ") + run.L3Cptn);
  yield();
  // While Lbl10 shows "HLT" the key only restarts the interval timer: the halt reason is restored
  // and the program stays halted.
  if (labels[Lbl10] == QLatin1String("HLT") && seams.timers) {
    // The interval timer paused by the halt runs again; the program stays
    // halted until it fires.
    seams.timers->resumeInterval();
    run.HaltReason = run.HltOff;
    view_.setPointer(Pointer::Default);
    return;
  }
  run.HaltReason = Halt::None;
  // Labels are scanned again and X is restored from HaltX before the engine that halted is
  // restarted; HltOff still names the halt, so NkvStVBTr takes its resume path.
  run.LblTrSw = 0;
  regs.EngStat[nkv::kStatEntryMode] = nkv::kModeResumeHalt;
  regs.X() = run.HaltX;
  labels.set(Lbl2, QString());
  view_.setPointer(Pointer::Hourglass);
  if (run.HltOff == Halt::VBCode || run.HltOff == Halt::FrmKey) NkvStVBTr();
  else NkvStDllTr();
}

void Engine::EscKey() {
  if (run.PgON == ProgramOn::Idle) {
    view_.focusCalcText();
    labels.set(Lbl2, QString());
    return;
  }
  run.EscStpSw = 1;
  // Esc does not stop at once: it sets a key halt unless another halt is already pending, and the
  // main loop returns after its current command.
  if (run.HaltReason == Halt::None) run.HaltReason = run.DLLSt == EngineInUse::Native ? Halt::DllFrmKey : Halt::FrmKey;
}

void Engine::ForcedStopKey() {
  if (run.PgON != ProgramOn::Idle) PgOfTr();
}

void Engine::EmergencyStop() {
  if (seams.serial) seams.serial->closeLink();
  StopKey(QStringLiteral("Form_KeyDown"));
}

void Engine::StopKey(const QString& procedure) {
  // The run is ended first, then the stop is reported through ErrEXE with a pending fault number.
  if (run.PgON != ProgramOn::Idle) PgOfTr();
  run.StartBusy = 0;
  err.pendingFault = kFaultDivZero;
  err.stopKey = !err.reporting;   // a report under way takes no new fault
  err.ErrProc = procedure;
  ErrEXE(ErrKind::OnEr);
}

void Engine::StrtINI() {
  // StrtINI leaves StartBusy at 1.
  if (run.PgON == ProgramOn::Idle && run.StopCode == kStopErrorShown) clearPicture();
  run.PgON = ProgramOn::Idle;
  run.StopCode = 0;
  run.StartBusy = 1;
  run.EscStpSw = 0;
}

bool Engine::BeginMenuAction(bool allowCodeHalt) {
  const bool codeHalt = run.HaltReason == Halt::VBCode || run.HaltReason == Halt::DllCode;
  // A menu action needs an idle program, or a program halted in its own code when the caller
  // allows that; while a start is busy it is refused without a message.
  if (run.PgON != ProgramOn::Idle && !(allowCodeHalt && codeHalt)) {
    labels.set(Lbl2, QStringLiteral("Program End Need"));
    labels.set(Lbl4, QStringLiteral("Program End Need"));
    return false;
  }
  if (run.StartBusy == 1) return false;
  StrtINI();
  return true;
}

void Engine::PgINI() {
  // A full reset: registers, native cells, text memories, labels and timer state are cleared, and
  // the settings programs may change come back from the initial ones.
  if (run.PgON != ProgramOn::Idle) {
    labels.set(Lbl2, QStringLiteral("Program End Need"));
    labels.set(Lbl4, QStringLiteral("Program End Need"));
    return;
  }
  if (run.StartBusy == 1) return;
  StrtINI();
  if (seams.serial) seams.serial->closeLink();
  std::fill(run.LblTbl.begin(), run.LblTbl.end(), 0);
  arith = ArithState{};
  regs.IReg.fill(0);
  regs.EngStat.fill(0);
  for (auto* cells : {&native.EngErr, &native.EngLblTbl, &native.EngCallStk, &native.EReg, &native.EXMem})
    std::fill(cells->begin(), cells->end(), 0);
  for (int i = 0; i < 4; ++i) {
    mem.TxtMText[static_cast<size_t>(i)].clear();
    mem.TxtMName[static_cast<size_t>(i)].clear();
  }
  run.PgTxt.clear();
  run.decoded.clear();
  run.Tmr2Sw = IntervalUse::None;
  run.PgStCntrl = run.PgStCnT2 = run.PgStCnT3 = run.PgStCnT4 = -1;
  run.StartBusy = 0;
  run.DLLSt = EngineInUse::None;
  view_.setPointer(Pointer::Default);
  MmryINI();
  // The working values that programs may change go back to the file's values.
  Settings& w = settings_;
  const Settings& i = initial_;
  w.PrgDr = i.PrgDr;
  w.DtFDr = i.DtFDr;
  w.DtBDr = i.DtBDr;
  w.TmpDr = i.TmpDr;
  w.TxtEx = i.TxtEx;
  w.OtCnt = i.OtCnt;
  w.ScrGX = i.ScrGX;
  w.ScrGY = i.ScrGY;
  w.PctrR = i.PctrR;
  w.NkvRc = i.NkvRc;
  w.PgStP = i.PgStP;
  w.HltCr = i.HltCr;
  w.EndCr = i.EndCr;
  w.CrsMv = i.CrsMv;
  w.MDtRc = i.MDtRc;
  w.XYPtM = i.XYPtM;
  w.XYPtC = i.XYPtC;
  w.TmDfT = i.TmDfT;
  w.TdDfT = i.TdDfT;
  w.TwDfT = i.TwDfT;
  w.DBSet = i.DBSet;
  w.SndKy = i.SndKy;
  labels.set(LPgMssg, settings_.PgStP == 1 ? QStringLiteral("CrsSt") : QString());
  // PgStINI clears Lbl2 among the labels, so it must run before "Program Initialize" is shown.
  PgStINI();
  labels.set(Lbl2, QStringLiteral("Program Initialize"));
  view_.focusCalcText();
}

// ---------------------------------------------------------------------------
// The run settings of the Program menu

void Engine::SetPgStP(int v) {
  // Any value other than 1 is stored as 0.
  settings_.PgStP = v == 1 ? 1 : 0;
  labels.set(Lbl2, v == 1 ? QStringLiteral("CursorPosition Start") : QStringLiteral("Text MostFront  Start"));
  labels.set(LPgMssg, v == 1 ? QStringLiteral("CrsSt") : QString());
}

void Engine::SetHltCr(int v) {
  settings_.HltCr = v == 1 ? 1 : 0;
  labels.set(Lbl2, v == 1 ? QStringLiteral("HLT Position         ( HltCr = 1 )")
                          : QStringLiteral("No Control      ( HltCr = 0 )"));
}

void Engine::SetEndCr(int v) {
  // Only 0, 1 or 2 are stored, so the table of three texts is always indexed in range.
  settings_.EndCr = v == 1 || v == 2 ? v : 0;
  static const char* const kTexts[] = {"No Control       ( EndCr = 0 )", "StartPosition     ( EndCr = 1 )",
                                       "EndPosition     ( EndCr = 2 )"};
  labels.set(Lbl2, QString::fromLatin1(kTexts[settings_.EndCr]));
}

void Engine::SetNkvRc(int v) {
  // Any value other than 1 is stored as 0; PgEndTr copies X to the clipboard only when it is 1.
  settings_.NkvRc = v == 1 ? 1 : 0;
  labels.set(Lbl2, v == 1 ? QStringLiteral("Calculate Result   Record to Clipboard")
                          : QStringLiteral("Calculate Result   No Record to Clipboard"));
}

}  // namespace zepta
