// The link: settings, start, stop, close, the modem commands and the status
// texts.

#include "serial/link.h"

#include "base/codepage.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <cmath>

namespace zepta {

namespace {

constexpr char kCrLf[] = "\r\n";
constexpr int kModemPauseMs = 100;
constexpr int kFramePauseMs = 50;
// Ending the link lets queued bytes go out for as long as they take at the
// line's speed (at most 12 bits a byte: start, 8 data, parity, 2 stop) and
// a margin more; a peer that holds the line stopped cannot keep it open.
constexpr qint64 kBitsPerByte = 12;
constexpr qint64 kDrainMarginMs = 2000;
// The sleep between two checks of the output queue while it drains.
constexpr unsigned long kDrainPollMs = 5;

}  // namespace

// Starts the clock that every elapsed time is read from, connects Timer1 to tick and the
// single-shot release_ to releaseHalt, and builds the cipher from the settings table once.
SerialLink::SerialLink(Engine& engine, Settings& working, const Settings& initial)
    : e_(engine), door_(engine), s_(working), initial_(initial), port_(std::make_unique<DevicePort>()) {
  clock_.start();
  Timer1.setTimerType(Qt::PreciseTimer);
  connect(&Timer1, &QTimer::timeout, this, [this] { tick(); });
  release_.setSingleShot(true);
  connect(&release_, &QTimer::timeout, this, [this] { releaseHalt(); });
  cipher();
}

SerialLink::~SerialLink() { port_->close(); }

// The old port is closed before it is replaced; the new one is kept as given, open or not.
void SerialLink::setPort(std::unique_ptr<SerialPort> port) {
  port_->close();
  port_ = std::move(port);
}

// CmDev index 0 is never used. An empty or out-of-range entry gives a default device, so port 1
// gives /dev/ttyS0 and port 3 gives /dev/ttyS2.
QString SerialLink::deviceOf(int n) const {
  if (n >= 1 && n < static_cast<int>(s_.CmDev.size()) && !s_.CmDev[static_cast<size_t>(n)].isEmpty())
    return s_.CmDev[static_cast<size_t>(n)];
  return QStringLiteral("/dev/ttyS%1").arg(n - 1);
}

QString SerialLink::tempPath(const QString& name) const { return QDir(s_.TmpDr).filePath(name); }

// ---------------------------------------------------------------------------
// Helpers

void SerialLink::print(const QString& text) {
  e_.PrntC();
  e_.picture().print(text);
}

void SerialLink::say(Label label, const QString& text) { door_.setStatus(label, text); }

// Every failure that goes through here also marks reception as in error.
void SerialLink::fail(const char* proc, const QString& text, ErrKind kind) {
  e_.Fail(proc, text, kind);
  CmcRcvMd = RcvMd::Error;
}

// True once CmmcStrt has finished a start; otherwise the message goes to Lbl2 and the caller
// stops.
bool SerialLink::started(const char* message) {
  if (CmcON == kStarted) return true;
  say(Lbl2, QString::fromUtf8(message));
  return false;
}

void SerialLink::send(const QByteArray& bytes) {
  port_->write(bytes);
  port_->flush();
}

// A frame is the text converted by ToAnsi, placed between two CR LF pairs and followed by
// kFrameEnd.
void SerialLink::sendFrame(const QString& text) { send(kCrLf + ToAnsi(text) + kCrLf + kFrameEnd); }

// Yields on both sides of the sleep so that events arriving before and during it are handled.
void SerialLink::pause(int ms) {
  door_.yield();
  QThread::msleep(static_cast<unsigned long>(ms));
  door_.yield();
}

// An already open port is left as it is. A failed open reports the COM number through fail and
// shows the port's own reason in Lbl2.
bool SerialLink::openPort() {
  if (port_->isOpen()) return true;
  const QString device = deviceOf(portSettings.CmcPrt);
  QString reason;
  if (!port_->open(device, portSettings.lineSettings, &reason)) {
    fail("CmmcStrt", QStringLiteral("COM%1  Open Error").arg(portSettings.CmcPrt));
    say(Lbl2, reason);
    return false;
  }
  CmcPrtOpn = 1;
  // The note that the port has no modem lines is shown once for each link, not on every open.
  if (!port_->reportsLines() && !linesNoted_) {
    linesNoted_ = true;
    say(Lbl4, device + QStringLiteral(": no modem lines, DSR and CTS taken as held"));
  }
  return true;
}

// The cipher is rebuilt when none exists yet or the table text has changed, so a bad table is
// tried again on each call; its problem is ignored here, and CmmcBTTB is where it gets reported.
const Cipher* SerialLink::cipher() {
  // The settings file may have given a new table since the last use.
  if (!cipher_ || cipherTable_ != s_.CmcBT) {
    QString unused;
    cipher_ = Cipher::FromTable(s_.CmcBT, &unused);
    cipherTable_ = s_.CmcBT;
    if (cipher_) CmcTB = cipher_->CmcTB();
  }
  return cipher_ ? &*cipher_ : nullptr;
}

// ---------------------------------------------------------------------------
// Settings

void SerialLink::Lbl3Cmmc() {
  // The device name is added only while the port is open.
  say(Lbl3, portSettings.statusText() + (port_->isOpen() ? QStringLiteral("  ") + deviceOf(portSettings.CmcPrt) : QString()));
}

void SerialLink::Lbl4Cmmc() { say(Lbl4, control.statusText()); }

// Transfer takes only the output buffer size from CmSet and reparses CmCnt; Port reparses CmSet
// only; Both does both. Port and Both refuse while the end of a reception or a send is under way,
// and they close an open port first.
bool SerialLink::CmmStINI0(ApplyMode mode) {
  if (mode != ApplyMode::Transfer) {
    if (CmcRcvSw == RcvStep::FinishUnseen || CmcRcvSw == RcvStep::FinishSeen) {
      print(QStringLiteral("Error  ReceiveProcess"));
      return false;
    }
    if (CmcSndSw == 1) {
      print(QStringLiteral("Error  Send Process"));
      return false;
    }
    if (port_->isOpen()) {
      port_->close();
      CmcPrtOpn = 0;
      print(QStringLiteral("RS-232C OFF"));
    }
  }
  SettingsProblem problem;
  const auto ps = ParseCmSet(s_.CmSet, mode == ApplyMode::Transfer, &problem);
  if (!ps) {
    if (!problem.scanner.isEmpty()) e_.Fail("CmmcChTr1SLE", problem.scanner, ErrKind::ErMsgNPg);
    say(Lbl3, QString());
    say(Lbl4, QString());
    fail(mode == ApplyMode::Transfer ? "CmmStINI0" : "CmmStINI1", problem.message);
    return false;
  }
  if (mode == ApplyMode::Transfer) portSettings.CmcOtBffrSz = ps->CmcOtBffrSz;
  else portSettings = *ps;
  Lbl3Cmmc();
  if (mode == ApplyMode::Port) return true;
  // CmCnt is parsed against the buffer size set just above, so CmSet has to be applied before it.
  const auto tc = ParseCmCnt(s_.CmCnt, portSettings.CmcOtBffrSz, &problem);
  if (!tc) {
    if (!problem.scanner.isEmpty()) e_.Fail("CmmcChTr1SLE", problem.scanner, ErrKind::ErMsgNPg);
    say(Lbl3, QString());
    say(Lbl4, QString());
    fail("CmmStINI2", problem.message);
    return false;
  }
  control = *tc;
  Lbl4Cmmc();
  // A receive timer that is running takes the new interval at once.
  if (Timer1.isActive()) Timer1.setInterval(control.CmcRcvDtRcIntrvl);
  return true;
}

void SerialLink::setCmSet(const QString& value) {
  s_.CmSet = value;
  say(Lbl2, QStringLiteral("CmSet = ") + value);
  CmmStINI0(ApplyMode::Port);
}

void SerialLink::setCmCnt(const QString& value) {
  s_.CmCnt = value;
  say(Lbl2, QStringLiteral("CmCnt = ") + value);
  CmmStINI0(ApplyMode::Transfer);
}

void SerialLink::setCmcBT(const QString& value) {
  s_.CmcBT = value;
  if (CmmcBTTB()) say(Lbl2, QStringLiteral("CmcBT = ") + value);
}

void SerialLink::setCmDev(const QString& value) {
  // X is rounded, so X = 1.6 sets CmDev[2]; index 0 and anything past the list are refused.
  const double n = std::nearbyint(e_.regs.X());
  if (!(n >= 1 && n < static_cast<double>(s_.CmDev.size()))) return e_.Fail("SetTmpCh", QStringLiteral("#"), ErrKind::AEr);
  s_.CmDev[static_cast<size_t>(n)] = value;
  say(Lbl2, QStringLiteral("CmDev%1=").arg(n) + value);
}

// A valid table replaces the cipher. An invalid one reports its problem, puts back the initial
// table text and rebuilds the cipher from that text through cipher().
bool SerialLink::CmmcBTTB() {
  QString problem;
  auto c = Cipher::FromTable(s_.CmcBT, &problem);
  if (c) {
    cipher_ = c;
    cipherTable_ = s_.CmcBT;
    CmcTB = c->CmcTB();
    return true;
  }
  e_.Fail("CmmcBTTB", problem, ErrKind::ErMsgNPg);
  s_.CmcBT = initial_.CmcBT;
  cipher();
  print(QStringLiteral("CmcBT = ") + s_.CmcBT);
  return false;
}

// Closes the port without draining, clears Lbl3 and Lbl4, resets the link settings to the initial
// ones and reloads the cipher table.
void SerialLink::INICmmc() {
  CmmcOff();
  say(Lbl3, QString());
  say(Lbl4, QString());
  CopyLinkSettings(initial_, s_);
  CmmcBTTB();
}

void SerialLink::CI() {
  INICmmc();
  if (CmmStINI0(ApplyMode::Both)) say(Lbl2, QStringLiteral("RS-232C  Initialize"));
}

// ---------------------------------------------------------------------------
// Start, stop, close

void SerialLink::CmmcStrt(StartMode m) {
  // A closed port goes through full setup: settings applied, picture cleared, print position
  // reset, then the port opened. An open port keeps its settings and only restarts in the new
  // mode.
  if (!port_->isOpen()) {
    say(Lbl1, QStringLiteral("RS-232C ON"));
    if (!CmmStINI0(ApplyMode::Both)) return;
    e_.picture().clear();
    e_.picture().currentX = e_.picture().currentY = 0;
    e_.run.PrntPt = 0;
    e_.run.PrntPtX = 4;
    if (!openPort()) return;
  }
  CmcPrtOpn = 1;
  port_->setDtr(true);
  // CmcMdmMdSw 1 means a modem link and CmcMdmCmndMdSw 1 means the modem is in command mode.
  switch (m) {
    case StartMode::RS232C:
      CmcMdmMdSw = CmcMdmCmndMdSw = CmcMdmRcvJSw = 0;
      say(Lbl2, QStringLiteral("Receive Start(RS-232C)"));
      say(Lbl4, QString());
      status = QStringLiteral("Receive Start");
      sendFrame(status);
      pause(kFramePauseMs);
      break;
    case StartMode::ModemCommand:
      CmcMdmMdSw = CmcMdmCmndMdSw = CmcMdmRcvJSw = 1;
      say(Lbl2, QStringLiteral("Receive Start(コマンドMode)"));
      break;
    case StartMode::ModemData:
      CmcMdmMdSw = 1;
      CmcMdmCmndMdSw = CmcMdmRcvJSw = 0;
      say(Lbl2, QStringLiteral("Receive Start(DataMode)"));
      say(Lbl4, QString());
      break;
    case StartMode::ReOpen:
      // ReOpen keeps the mode flags as they are; a modem still in command mode is first switched
      // to data mode.
      if (CmcMdmMdSw == 1) {
        if (CmcMdmCmndMdSw == 1) CmmMdmDt();
        say(Lbl2, QStringLiteral("DataReceive ReOpen(Modem)"));
      } else {
        say(Lbl2, QStringLiteral("DataReceive ReOpen(RS-232C)"));
      }
      status = QStringLiteral("DataReceive ReOpen");
      sendFrame(status);
      pause(kFramePauseMs);
      break;
  }
  // CmcON is set only after the start frame, so started() stays false until here; CmcSndSw is
  // cleared after reception is armed.
  CmcON = kStarted;
  CmmcRcvSt();
  CmcSndSw = 0;
}

void SerialLink::CmmRcvStp() {
  if (!started("RS-232C Non ON")) return;
  // In modem command mode there is no data reception to stop.
  if (CmcMdmCmndMdSw == 1 && CmcMdmMdSw == 1) return say(Lbl2, QStringLiteral("Non DataMode"));
  CmcRcvMd = RcvMd::Stopped;
  CmcRcvSw = RcvStep::Stopped;
  CmcRcvDtSrt = RcvKind::None;
  Timer1.stop();
  sendFrame(QStringLiteral("DataReceive Stop"));
  pause(kFramePauseMs);
  // DTR drops only on a direct RS-232C link; on a modem link it stays raised.
  if (CmcMdmMdSw == 0) port_->setDtr(false);
  print(QStringLiteral("DataReceive Stop (Receive ReOpen --> Alt+R, R)"));
  e_.view().setPointer(Pointer::Default);
}

// Hangs up a modem, leaving data mode with ATMCM first when needed, or sends a Line OFF frame on a
// direct link; then the link ends with draining.
void SerialLink::LineOff() {
  if (!started()) return;
  if (port_->isOpen()) {
    if (CmcMdmMdSw == 1) {
      if (CmcMdmCmndMdSw == 0) {
        send(ToAnsi(s_.ATMCM));
        say(Lbl2, QString());
        pause(kModemPauseMs);
      }
      send("AT H0\r");
      say(Lbl2, QString());
    } else {
      sendFrame(QStringLiteral("Line OFF"));
    }
  }
  pause(kModemPauseMs);
  CmmEnd();
  say(Lbl2, QStringLiteral("[Line OFF] Send  &  RS-232C End"));
}

// Lets the bytes still queued for the line go out before the port closes;
// Esc ends the wait at once. True when nothing is left queued.
bool SerialLink::drainOutput() {
  if (!port_->isOpen()) return true;
  const qint64 queued = port_->queuedOutput();
  const qint64 speed = std::max(1, portSettings.lineSettings.speed);
  // At 9600 bit/s with 4800 bytes queued the wait is 4800 x 12 x 1000 / 9600 = 6000 ms plus the
  // 2000 ms margin, so at most 8 s. A speed of 0 or less counts as 1.
  const qint64 deadline = clock_.elapsed() + kDrainMarginMs + queued * kBitsPerByte * 1000 / speed;
  while (port_->queuedOutput() > 0) {
    if (door_.escPressed() || clock_.elapsed() >= deadline) return false;
    port_->flush();
    door_.yield();
    QThread::msleep(kDrainPollMs);
  }
  return true;
}

void SerialLink::CmmEnd() {
  // A drain cut short by Esc or by the deadline discards whatever is left in the queue.
  closePort(drainOutput() ? Queued::Keep : Queued::Discard);
  e_.picture().clear();
  say(Lbl2, QStringLiteral("RS-232C End"));
  // Only the link's own working files go, by their exact names: a user's
  // or a peer's file never does, whatever its name looks like.
  const QDir dir(s_.TmpDr);
  for (const QString& name : LinkTemporaryNames()) QFile::remove(dir.filePath(name));
  door_.yield();
}

void SerialLink::CmmcOff() { closePort(Queued::Discard); }

// Every link flag goes back to its idle value whether the port was open or not, and DTR and RTS
// are dropped before the port closes.
void SerialLink::closePort(Queued queued) {
  CmcRcvMd = RcvMd::Error;
  Timer1.stop();
  release_.stop();
  if (port_->isOpen() && queued == Queued::Discard) port_->discardOutput();
  if (CmcON > 0) say(Lbl2, QStringLiteral("RS-232C OFF"));
  CmcON = 0;
  if (port_->isOpen()) {
    port_->setDtr(false);
    port_->setRts(false);
    port_->close();
  }
  CmcPrtOpn = 0;
  CmcMdmMdSw = 0;
  CmcMdmCmndMdSw = 1;
  CmcMdmRcvJSw = 0;
  CmcRcvSw = RcvStep::Ready;
  CmcRcvHLTOffSw = WaitSw::None;
  CmcHLTOff = ReleaseSw::None;
  say(Lbl1, QString());
  say(Lbl3, QString());
  say(Lbl4, QString());
}

void SerialLink::CmmcEvntShw() {
  if (!port_->isOpen()) return;
  // Names the first line that is not held, checking CTS and then DSR; when both are held, CD is
  // named.
  if (!port_->ctsHolding()) status = QStringLiteral("Receive [CTS(3)]");
  else if (!port_->dsrHolding()) status = QStringLiteral("Receive [DSR(4)]");
  else status = QStringLiteral("Receive [CD(5)]");
}

// ---------------------------------------------------------------------------
// Modem

bool SerialLink::modemReady() {
  if (!started()) return false;
  if (CmcMdmMdSw != 1) {
    say(Lbl2, QStringLiteral("No ModemCommunication"));
    return false;
  }
  return true;
}

void SerialLink::CmmMdmCmnd() {
  if (!modemReady()) return;
  say(Lbl2, QStringLiteral("Modem  ") + s_.ATMCM + QStringLiteral("  Send"));
  pause(kModemPauseMs);
  // ATMCM is sent as it stands, with no CR added, unlike ATMDM and the AT commands below.
  send(ToAnsi(s_.ATMCM));
  CmcMdmCmndMdSw = 1;
}

void SerialLink::CmmMdmDt() {
  if (!modemReady()) return;
  say(Lbl2, QStringLiteral("Modem  ") + s_.ATMDM + QStringLiteral("  Send"));
  door_.yield();
  send(ToAnsi(s_.ATMDM) + '\r');
  CmcMdmCmndMdSw = 0;
}

void SerialLink::CmmMdmA() {
  if (!modemReady()) return;
  say(Lbl2, QStringLiteral("Modem  AT A Send  ( answer tone )"));
  send("AT A\r");
}

void SerialLink::CmmMdmH0() {
  if (!modemReady()) return;
  say(Lbl2, QStringLiteral("Modem  AT H0  Send  (Line Connect OFF)"));
  send("AT H0\r");
}

void SerialLink::CmmMdmH1() {
  if (!modemReady()) return;
  say(Lbl2, QStringLiteral("Modem  AT H1  Send  (Line Connect ON)"));
  send("AT H1\r");
}

}  // namespace zepta
