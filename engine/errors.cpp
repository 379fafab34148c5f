// Error reports: the reporter ErrEXE, the fault capture, the report line on
// the picture box, and the message line that does not stop a run.

#include "base/fault.h"
#include "base/numtext.h"
#include "engine/engine.h"
#include "native/nkv_abi.h"

#include <algorithm>
#include <cmath>

namespace zepta {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// The name stored in TxtMName[0] each time TxtMText[0] is given a report or message, so that slot
// always holds the latest error text under this one name.
const QString kErrFileName = QStringLiteral("M0Er.TXT");
constexpr int kYellow = 14;

// Text appended to ErrText for the range kinds.
QString rangeText(ErrKind kind) {
  switch (kind) {
    case ErrKind::TmpMEr: return QStringLiteral("  Extent Over   -2147483648 <= X <= 2147483647");
    case ErrKind::tmpMVBEr: return QStringLiteral("  Extent Over   2.23 * 10^-308 <= x <= 1.79 * 10^+308");
    case ErrKind::LEr: return QStringLiteral("  Extent Over  :LX  0 <= X <= 10000");
    case ErrKind::MEr: return QStringLiteral("  Extent Over   MX  0 <= X <= 20050");
    case ErrKind::NEr: return QStringLiteral("  Extent Over   NX  0 <= X <= 2050");
    case ErrKind::XEr: return QStringLiteral("  Extent Over   XN  0 <= N <= 1050");
    case ErrKind::JEr: return QStringLiteral("  Extent Over   JX  0 <= X <= 22000");
    case ErrKind::AEr: return QStringLiteral("  Extent Over   XN  0 <= N <= 1000");
    default: return QString();
  }
}

}  // namespace

// ErrProc is set before ErrEXE runs because ErrEXE reads it to tell a failed text-file open;
// ErrINI clears it again.
void Engine::Fail(const char* proc, const QString& text, ErrKind kind) {
  err.ErrText = text;
  err.ErrProc = QString::fromLatin1(proc);
  ErrEXE(kind);
}

void Engine::ErrEXE(ErrKind kind) {
  if (err.reporting) return;   // a fault inside the report is not reported again
  err.reporting = true;
  err.Kind = kind;
  run.StartBusy = 0;
  // ErrCapture moves pendingFault into ErrNumber and clears it, so the fault checks below must
  // come after this call.
  ErrCapture();
  // A cancel has already set StopCode in ErrCapture; it is not reported, and the guard flag is
  // released so later reports still run.
  if (err.ErrNumber == kFaultCancel) {
    err.reporting = false;
    return;
  }
  // A past-end fault while TxtFOpn or TxtFMOpn opens a file becomes a plain message with fixed
  // text; kind changes too, so rangeText adds nothing.
  if (err.ErrNumber == kFaultPastEnd &&
      (err.ErrProc == QLatin1String("TxtFOpn") || err.ErrProc == QLatin1String("TxtFMOpn"))) {
    kind = err.Kind = ErrKind::ErMsg;
    err.ErrText = QStringLiteral("標準のTextFileでない");
  }
  err.ErrText += rangeText(kind);
  // An OnEr report is only the fault description; any other is a space, ErrText, CR LF, then the
  // description, which is empty when no fault is pending.
  QString report = kind == ErrKind::OnEr ? err.ErrDesc : QStringLiteral(" ") + err.ErrText + kCrLf + err.ErrDesc;
  int position;
  // With no engine in use the position is 0. For the native DLL engine it is the status position
  // plus 1, plus GrfStDll when GrfTr is 1. Otherwise it is PgPt.
  if (run.DLLSt == EngineInUse::None) position = 0;
  else if (run.DLLSt == EngineInUse::Native && run.VBDLLTr == EngineTag::Dll)
    position = regs.EngStat[nkv::kStatPosition] + 1 + (run.GrfTr == 1 ? run.GrfStDll : 0);
  else position = run.PgPt;
  if (kind != ErrKind::OnEr && kind != ErrKind::ErMsgNPg)
    report += QStringLiteral("ErPt=") + QString::number(position) + QStringLiteral("  [EXE]");
  // Kept for ErrINI, which moves the calculation cursor there.
  errorPosition_ = position;
  ErrINI(report);
  err.reporting = false;
}

void Engine::ErrCapture() {
  err.ErrNumber = err.pendingFault;
  picture_.setForeColor(PaletteColor(kYellow));
  if (err.ErrNumber != 0) {
    if (err.ErrNumber == kFaultCancel) {
      run.StopCode = kFaultCancel;
      picture_.setForeColor(settings_.PFClr);
    }
    // ErrEXE sets StartBusy to 0 before calling this, so on that path only stopKey decides whether
    // a division by zero reads as a process stop.
    if (err.ErrNumber == kFaultDivZero && run.StartBusy == 0 && err.stopKey)
      err.ErrDesc = QStringLiteral("ZEPTA.EXE  ProcessStop");
    else
      err.ErrDesc = FaultDescription(err.ErrNumber) + kCrLf + QStringLiteral("ErrNmbr = ") +
                    QString::number(err.ErrNumber) + kCrLf;
  } else {
    err.ErrDesc.clear();
  }
  mem.TxtMText[0] = err.ErrDesc;
  mem.TxtMName[0] = kErrFileName;
  // Both are cleared so that the next capture reports only a fault raised after this one.
  err.pendingFault = 0;
  err.stopKey = false;
}

// Vertical gap between report lines, in the 4000 by 2000 scale, chosen by window state. For
// example, WndSt 0 with ScrMd 1.3 has a fraction of 0.3, below 0.55, so with TPSz0 0.2 the gap is
// 0.2 × 2500 = 500.
int Engine::errorLineStep() const {
  const Settings& s = settings_;
  double h;
  switch (s.WndSt) {
    case 0: h = s.TPSz0 * (s.ScrMd - std::floor(s.ScrMd) < 0.55 ? 2500 : 1000); break;
    case 2: h = s.TPSzL * 1000; break;
    case 3: h = s.TPSzP * 1000; break;
    case 4: h = s.TPSzT * 1500; break;
    case 5: h = s.TPSzS * (s.SmlSz < 0.55 ? 2500 : 1000); break;
    default: h = 700; break;
  }
  return static_cast<int>(std::nearbyint(h));
}

// A report in yellow, on its own strip of the box's back colour so that it
// reads clearly over the output it may land on.
void Engine::printReport(const QString& report) {
  picture_.setForeColor(PaletteColor(kYellow));
  picture_.fontTransparent = false;
  picture_.print(report);
  picture_.fontTransparent = true;
  picture_.setForeColor(settings_.PFClr);
}

// Stops the run and resets its state, stores the report, then prints it on the next free line of
// the picture box.
void Engine::ErrINI(const QString& report) {
  run.PgStCntrl = run.PgStCnT2 = run.PgStCnT3 = run.PgStCnT4 = -1;
  view_.showMainWindow();
  run.PgON = ProgramOn::Idle;
  err.ErrProc.clear();
  run.PgOFF = false;
  run.PgSt = run.HltKey = 0;
  run.HaltReason = run.HltOff = Halt::None;
  view_.setPointer(Pointer::Default);
  run.DLLSt = EngineInUse::None;
  if (seams.timers) seams.timers->disarmAll();
  for (Label l : {Lbl10, Lbl11, Lbl12}) labels.set(l, QString());
  labels.set(Lbl3, QString());
  err.ErrText.clear();
  mem.TxtMText[0] = report;
  mem.TxtMName[0] = kErrFileName;
  yield();
  picture_.setScale(0, 0, 4000, 2000);
  // Only a report that follows one already shown moves down; the first keeps ErrYPt and marks
  // StopCode.
  if (run.StopCode == kStopErrorShown) err.ErrYPt += errorLineStep();
  else run.StopCode = kStopErrorShown;
  // Past 1800 the box is cleared and printing restarts near the top, at 25.
  if (err.ErrYPt > 1800) {
    picture_.clear();
    err.ErrYPt = 25;
  }
  picture_.currentX = 0;
  picture_.currentY = err.ErrYPt;
  printReport(report);
  std::copy_n(native.EngErr.begin(), 6, native.EngErr.begin() + 100);
  int position = errorPosition_;
  // A position of 0 or less becomes 1, so the 0-based cursor is never negative.
  if (position <= 0) position = 1;
  view_.setCalcCursor(position - 1);
  // Puts PgPt beyond the end of the text.
  run.PgPt = run.PgLen + 2;
  run.lastEnd = EndKind::Error;
}

// Prints a message line the way ErrINI prints a report, but leaves the run state alone. The step
// depends on WndSt, and WndSt 3 always goes back to the top line.
void Engine::ErrCmmn(const QString& text) {
  view_.setPointer(Pointer::Default);
  mem.TxtMText[0] = text;
  mem.TxtMName[0] = kErrFileName;
  yield();
  picture_.setScale(0, 0, 4000, 2000);
  if (run.StopCode == kStopErrorShown) {
    switch (settings_.WndSt) {
      case 2: err.ErrYPt += 400; break;
      case 3: err.ErrYPt = 25; break;
      case 4: err.ErrYPt += 300; break;
      case 5: err.ErrYPt += 700; break;
      default: err.ErrYPt += 500; break;
    }
  } else {
    run.StopCode = kStopErrorShown;
  }
  if (err.ErrYPt > 1800) err.ErrYPt = 25;
  // The box is cleared whenever printing starts at 25: after wrapping past 1800, with WndSt 3, or
  // on a first message while ErrYPt is still 25.
  if (err.ErrYPt == 25) picture_.clear();
  picture_.currentX = 0;
  picture_.currentY = err.ErrYPt;
  printReport(text);
}

}  // namespace zepta
