// Sending: the payload is chosen, encoded when it is binary, and written in
// pieces paced by the other side's DSR and CTS, with Esc read after every
// yield.

#include "base/codepage.h"
#include "base/folderfile.h"
#include "serial/link.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace zepta {

namespace {

// Waits of waitForClear while CTS is not held: at most 50 ms, then 100 ms. After both waits the
// piece goes on whether CTS has come or not.
constexpr int kCtsFirstWaitMs = 50;
constexpr int kCtsSecondWaitMs = 100;
// Pause that closes every CmmcSndOff, after any draining.
constexpr int kSendOffPauseMs = 100;
constexpr int kShrink = 10;            // near the end of a file the piece size shrinks tenfold
constexpr int kSmallestPiece = 9;      // below this the rest goes byte by byte


}  // namespace

// Status counts: binary kinds show CmcSndBLn and CmcSndLE, both in bytes. A TF file shows its byte
// size. Other texts show sendCount_ in characters, so 250 gives "250[Chrctr]".
QString SerialLink::countsText() const {
  if (IsBinaryKind(CmcSndDtSrt))
    return QString::number(CmcSndBLn) + QStringLiteral("[B],  ") + QString::number(CmcSndLE) + QStringLiteral("[B]");
  if (CmcSndDtSrt == "TF") return QString::number(sendCount_) + QStringLiteral("[B]");
  return QString::number(sendCount_) + QStringLiteral("[Chrctr]");
}

// Entry point of the send words. It refuses while the link is not started, while a reception is in
// a finishing step, or while CmcSndSw already marks a send. It sets CmcSndSw before any payload
// work, so a second call while this one runs is turned away. CmcSndSw is reset on every path after
// openPort, whether or not anything was sent.
void SerialLink::CmmcSndSt(SendKind kind) {
  if (!started("RS-232C  Non ON")) return;
  if (CmcRcvSw == RcvStep::FinishUnseen || CmcRcvSw == RcvStep::FinishSeen) return print(QStringLiteral("Error  ReceiveProcess"));
  if (CmcSndSw == 1) return print(QStringLiteral("Error  Send Process"));
  door_.yield();
  if (!openPort()) return;
  CmcPrtOpn = 1;
  CmcSndSw = 1;
  CmcOtBfrCntSw = 0;
  door_.clearStopRequest();
  // Bytes left over from an earlier send or give-up are dropped before the new payload.
  port_->discardOutput();
  // Both holders are emptied because sendLoop chooses between file and text only by whether
  // sendFile_ is empty.
  sendFile_.clear();
  sendText_.clear();
  if (sendPayload(kind)) sendLoop();
  CmcSndSw = 0;
  sendText_.clear();
}

// Chooses and prepares the payload; false when the send ends here.
bool SerialLink::sendPayload(SendKind kind) {
  pendingMessage.clear();
  bool ok = false;
  if (kind == SendKind::Binary) {
    ok = binaryPayload();
  } else if (kind == SendKind::Text) {
    ok = textPayload();
  } else {
    // A modem command is always J memory 1, sent as text; finalOutput adds no ending for MdmSndC.
    CmcSndDtSrt = "MdmSndC";
    sendText_ = door_.memories().JMem[1];
    sendName_ = QStringLiteral("J1");
    sendCount_ = sendText_.size();
    ok = !sendText_.isEmpty();
    if (!ok) pendingMessage = QStringLiteral("Send Data  None Record");
  }
  // Only failures that set pendingMessage end with CmmcSndOff(0) and that message. A cancelled
  // file dialog or a J or # parse error reports itself and leaves pendingMessage empty.
  if (!ok && !pendingMessage.isEmpty()) {
    CmmcSndOff(0);
    say(Lbl2, pendingMessage);
  }
  return ok;
}

// Every binary payload ends as the encoder output file in the temporary folder, which
// sendFilePieces then reads, with sendCount_ taken from CmcSndBLn. QT and QD encode the
// calculation or data text as UTF-8 under kind QM. A two-letter code ending in F picks a file and
// uses the code itself as kind. Any other code is taken as a memory.
bool SerialLink::binaryPayload() {
  const QString code = control.CmcSndBDt;
  if (code == QLatin1String("QT") || code == QLatin1String("QD")) {
    const bool calc = code == QLatin1String("QT");
    const QString text = calc ? e_.view().calcText() : e_.data().wholeText();
    say(Lbl4, calc ? QStringLiteral("Q  TxtBx ( ") + (window_ ? window_->calcFileName() : QString()) + QStringLiteral(" )")
                   : QStringLiteral("Q  DtTxtBx"));
    if (text.isEmpty()) {
      pendingMessage = QStringLiteral("Send Data  None Record");
      return false;
    }
    CmcSndDtSrt = "QM";
    sendName_ = code + QStringLiteral(".TXT");
    if (!encodeBytes(text.toUtf8(), QLatin1String(kCipherScratch))) return false;
  } else if (code.size() == 2 && code.endsWith(QLatin1Char('F'))) {
    CmcSndDtSrt = code.toLatin1();
    const QString file = window_ ? window_->chooseOpenFile(QStringLiteral("All ( *.* )|*.*|"), s_.DtFDr) : QString();
    if (file.isEmpty()) {
      say(Lbl3, QStringLiteral("Send Stop"));
      return false;
    }
    // The chosen file may not be the encoder output itself, because the encoding writes that file
    // and the send then reads it.
    if (QFileInfo(file).absoluteFilePath() == QFileInfo(tempPath(QLatin1String(kEncoderOutput))).absoluteFilePath()) {
      pendingMessage = QStringLiteral("FileName Same");
      return false;
    }
    if (!QFileInfo(file).isFile()) {
      pendingMessage = QStringLiteral("None File");
      return false;
    }
    sendName_ = file;
    if (!CmmcBDtBFTF(file, file, CmcSndDtSrt)) {
      // Only a failure with Esc down gets a message here.
      if (door_.escPressed()) say(Lbl3, QStringLiteral("Send Prepare Stop"));
      return false;
    }
  } else if (!memoryPayload(code)) {
    return false;
  }
  sendFile_ = tempPath(QLatin1String(kEncoderOutput));
  sendCount_ = CmcSndBLn;
  return true;
}

// "P", "p": the picture box or the added picture box, recorded into binary
// memory 0 first; "B0".."B3": a binary memory as it stands.
bool SerialLink::memoryPayload(const QString& code) {
  // P and p both mean a picture, held in binary memory 0. For B codes the digits after the letter
  // choose the memory, so "B2" gives 2.
  const bool picture = code.compare(QLatin1String("P"), Qt::CaseInsensitive) == 0;
  CmcSndDtSrt = picture ? "PM" : "BM";
  const int n = picture ? 0 : code.mid(1).toInt();
  // Lower-case p needs the added picture to be shown.
  if (code == QLatin1String("p") && !(memories_ && memories_->addedPictureShown())) {
    pendingMessage = QStringLiteral("AddPicture  None Display");
    return false;
  }
  if (!picture) say(Lbl4, QStringLiteral("BnryM%1").arg(n));
  QByteArray bytes;
  // A picture is first recorded into memory 0, and it is read only when that recording succeeds.
  if (memories_ && (!picture || memories_->recordPicture(code == QLatin1String("p")))) bytes = memories_->binaryMemory(n, &sendName_);
  if (bytes.isEmpty()) {
    pendingMessage = QStringLiteral("Send Data  None Record");
    return false;
  }
  return encodeBytes(bytes, QLatin1String(kMemoryScratch));
}

// Encodes bytes of kind CmcSndDtSrt under the name sendName_ through a
// scratch file of the temporary folder, which is removed afterwards.
bool SerialLink::encodeBytes(const QByteArray& bytes, const QString& scratch) {
  const QString source = tempPath(scratch);
  // A failed write reports directly and leaves pendingMessage empty, so sendPayload adds no
  // CmmcSndOff(0).
  if (!WriteFolderFile(s_.TmpDr, scratch, bytes)) {
    say(Lbl2, QStringLiteral("None File"));
    return false;
  }
  const bool encoded = CmmcBDtBFTF(source, sendName_, CmcSndDtSrt);
  // The scratch file is removed whether or not the encoding worked.
  QFile::remove(source);
  if (!encoded && door_.escPressed()) say(Lbl3, QStringLiteral("Send Prepare Stop"));
  return encoded;
}

// Text payloads stay in sendText_ as characters, except TF. TF is sent from the chosen file
// through the file path, without encoding. Kind TM, chosen when CmcSndTxDtSt is T, gets a TM
// header in sendLoop; kind T gets none.
bool SerialLink::textPayload() {
  const QString code = control.CmcSndTDt;
  CmcSndDtSrt = control.CmcSndTxDtSt == QLatin1String("T") ? "TM" : "T";
  if (code.startsWith(QLatin1Char('J'))) {
    QString problem;
    const auto n = ReadJNumber(code.mid(1), &problem);
    // A J number that does not parse fails as a CmCnt setting error. One outside 0..kJLast fails
    // as a J error.
    if (!n) {
      fail("CmmcSndSt", QStringLiteral("CmCnt Set   J_"));
      return false;
    }
    if (!(*n >= 0 && *n <= Memories::kJLast)) {
      fail("CmmcSndSt", QStringLiteral("Communication"), ErrKind::JEr);
      return false;
    }
    sendText_ = door_.memories().JMem[static_cast<size_t>(*n)];
    sendName_ = QStringLiteral("J") + code.mid(1);
  } else if (code.startsWith(QLatin1Char('#'))) {
    // Exactly one digit must follow #, from 1 to 3: "#2" passes, while "#0", "#4" and "#12" do
    // not.
    const int n = code.size() == 2 ? code[1].digitValue() : -1;
    if (n < 1 || n > 3) {
      fail("CmmcSndSt", QStringLiteral("CmCnt Set   #_"));
      return false;
    }
    sendText_ = door_.memories().TxtMText[static_cast<size_t>(n)];
    sendName_ = QStringLiteral("TxtMmry%1( ").arg(n) + door_.memories().TxtMName[static_cast<size_t>(n)] + QStringLiteral(" )");
  } else if (code == QLatin1String("D")) {
    sendText_ = e_.data().wholeText();
    sendName_ = QStringLiteral("DtTxtBx");
  } else if (code == QLatin1String("T")) {
    sendText_ = e_.view().calcText();
    sendName_ = QStringLiteral("TxtBx ( ") + (window_ ? window_->calcFileName() : QString()) + QStringLiteral(" )");
  } else if (code == QLatin1String("TF")) {
    CmcSndDtSrt = "TF";
    const QString file = window_ ? window_->chooseOpenFile(QStringLiteral("All( *.* )|*.*|TXT, INI, CSV|*.Txt;*.Ini;*.Csv|"), s_.PrgDr)
                                 : QString();
    if (file.isEmpty()) {
      say(Lbl3, QStringLiteral("Send Stop"));
      return false;
    }
    // A file that vanished, a pipe or a device is no file to send.
    if (!QFileInfo(file).isFile()) {
      pendingMessage = QStringLiteral("None File");
      return false;
    }
    // Setting sendFile_ routes the send through sendFilePieces. The count is the file size in
    // bytes, which the TF header and trailer carry.
    sendFile_ = file;
    sendName_ = file;
    sendCount_ = QFileInfo(file).size();
    if (sendCount_ == 0) pendingMessage = QStringLiteral("Send Data  None Record");
    return sendCount_ > 0;
  } else {
    pendingMessage = QStringLiteral("Sender Unidentified");
    return false;
  }
  // QString size, so the count is in UTF-16 units taken before ToAnsi converts the text.
  sendCount_ = sendText_.size();
  if (sendText_.isEmpty()) pendingMessage = QStringLiteral("Send Data  None Record");
  return !sendText_.isEmpty();
}

// ---------------------------------------------------------------------------
// The loop

void SerialLink::sendLoop() {
  say(Lbl3, QStringLiteral("Send Stop  -->  EscKey"));
  say(Lbl4, sendName_ + QStringLiteral(" のData Send"));
  port_->setDtr(true);
  if (!port_->dsrHolding()) return giveUp();
  port_->setRts(true);
  sendStart_ = clock_.elapsed();
  if (CmcSndDtSrt == "TM") send(TransferHeader("TM", static_cast<double>(sendCount_)));
  if (CmcSndDtSrt == "TF") send(TransferHeader("TF", static_cast<double>(sendCount_)));
  say(Lbl3, countsText() + QStringLiteral("  ") + QString::fromLatin1(CmcSndDtSrt));
  if (!sendFile_.isEmpty()) sendFilePieces();
  else sendTextPieces();
}

// Waits while the other side does not hold CTS (and while the port still
// holds more than a send buffer); false when the send must end.
bool SerialLink::waitForClear() {
  // Losing DSR in the middle of a send gives up the whole send, not only this piece.
  if (!port_->dsrHolding()) {
    giveUp();
    return false;
  }
  for (int wait : {kCtsFirstWaitMs, kCtsSecondWaitMs}) {
    if (port_->ctsHolding()) break;
    QThread::msleep(static_cast<unsigned long>(wait));
    door_.yield();
  }
  // The port's pending bytes are flushed and yielded until no more than CmcOtBffrSz remain or Esc
  // is pressed.
  while (port_->isOpen() && port_->bytesToWrite() > portSettings.CmcOtBffrSz && !door_.escPressed()) {
    port_->flush();
    door_.yield();
  }
  if (door_.escPressed()) {
    say(Lbl3, QStringLiteral("Send Stop"));
    return false;
  }
  return true;
}

// Pieces are L bytes, the smaller of the port buffer and CmcSndChrNmb, and L shrinks near the end.
// The last piece read is kept for finalOutput. Example with 10000 bytes and L = 1000: nine pieces
// of 1000, then pieces of 100 until 100 are left, then pieces of 10. At 10 left, 1 is not above
// kSmallestPiece, so the last ten bytes go singly, the tenth with the ending.
bool SerialLink::sendFilePieces() {
  QFile f;
  if (OpenRegularFile(sendFile_, f) != FileOpen::Opened) {
    say(Lbl2, QStringLiteral("None File"));
    return false;
  }
  const qint64 length = f.size();
  qint64 L = std::min<qint64>(portSettings.CmcOtBffrSz, control.CmcSndChrNmb);
  if (L >= length) {
    // A file no longer than one piece goes out at once with its ending, with no wait for CTS.
    say(Lbl2, QStringLiteral("Send [0] ") + QString::number(length) + QStringLiteral("[B]"));
    finalOutput(f.readAll());
    return true;
  }
  bool single = false;
  QByteArray piece;
  for (;;) {
    say(Lbl2, QStringLiteral("Send [0] ") + QString::number(length - f.pos()) + QStringLiteral("[Chrctr]"));
    piece = f.read(L);
    const qint64 left = length - f.pos();
    // Once single-byte mode is on, only the end of the file is checked.
    if (single || left <= 0) {
      if (left <= 0) break;
    } else if (left < 2 * L) {
      const qint64 shorter = L / kShrink;
      if (shorter > kSmallestPiece && left >= 2 * shorter) {
        L = shorter;
      } else {
        L = 1;
        single = true;
      }
    }
    door_.yield();
    // A false return leaves the rest unsent and skips finalOutput and CmmcSndOff(1).
    if (!waitForClear()) return false;
    send(piece);
  }
  finalOutput(piece);
  return true;
}

// Pieces of CmcSndChrNmb characters are taken from the front of sendText_. The loop ends once the
// rest is no longer than L, and the rest goes out with the ending. With 250 characters,
// CmcSndChrNmb 100 and a larger buffer, that gives 100, 100, then 50 with the ending. The CTS wait
// comes before the length test, so even a short text waits once.
bool SerialLink::sendTextPieces() {
  const qint64 L = std::min<qint64>(portSettings.CmcOtBffrSz, control.CmcSndChrNmb);
  for (;;) {
    if (!port_->isOpen()) return false;
    door_.yield();
    if (!waitForClear()) return false;
    if (L >= sendText_.size()) break;
    send(ToAnsi(sendText_.left(control.CmcSndChrNmb)));
    sendText_.remove(0, control.CmcSndChrNmb);
    say(Lbl2, QStringLiteral("Send [0] ") + QString::number(sendText_.size()) + QStringLiteral("[Chrctr]"));
    door_.yield();
  }
  finalOutput(ToAnsi(sendText_));
  return true;
}

// The ending depends on the kind. Binary kinds get only SUB. TF gets the trailer with the bare
// file name and byte count, then SUB. Modem commands get nothing. Other texts get CmTxE when
// CmcSndTxDtEnd holds T and SUB when it holds E, in that order. Everything goes out as one write
// before the normal send end.
void SerialLink::finalOutput(const QByteArray& rest) {
  QByteArray out = rest;
  if (IsBinaryKind(CmcSndDtSrt)) {
    out += kFrameEnd;
  } else if (CmcSndDtSrt == "TF") {
    out += kTrailerMark + TrailerInfo(sendName_, sendCount_) + kFrameEnd;
  } else if (CmcSndDtSrt != "MdmSndC") {
    const QString& end = control.CmcSndTxDtEnd;
    if (end.contains(QLatin1Char('T'))) out += ToAnsi(s_.CmTxE);
    if (end.contains(QLatin1Char('E'))) out += kFrameEnd;
  }
  send(out);
  CmmcSndOff(1);
}

// Runs when DSR is missing: pending output is dropped and the stop request cleared. Unless both
// modem switches are 1, a notice with SUB on each side is written.
void SerialLink::giveUp() {
  say(Lbl3, QStringLiteral("Object   None Receive    Send Stop"));
  port_->discardOutput();
  door_.clearStopRequest();
  door_.yield();
  if (!(CmcMdmMdSw == 1 && CmcMdmCmndMdSw == 1))
    send(QByteArray(1, kFrameEnd) + "\r\nSend Stop ( Send Buffer Data Clear )\r\n" + kFrameEnd);
  door_.yield();
}

// Mode 1 is the normal end after finalOutput. It sets the status text, reports seconds since
// sendStart_ (2500 ms shows 2.5[Sec]) and waits for the output to drain. Mode 0 shows the status
// as it stands. Both modes pause 100 ms and leave CmcOtBfrCntSw at 1 and CmcSndSw at 0.
void SerialLink::CmmcSndOff(int mode) {
  if (mode == 1) status = QStringLiteral("Send End(Program) [");
  say(Lbl2, status + QStringLiteral("0](3=CTS,4=DSR,5=CD)"));
  if (mode == 1)
    say(Lbl3, QString::number(double(clock_.elapsed() - sendStart_) / 1000) + QStringLiteral("[Sec] (Send)  ") + countsText() +
                  QLatin1Char(' ') + QString::fromLatin1(CmcSndDtSrt));
  door_.yield();
  // The send ends when its bytes have left the workbench, so that closing
  // the link at once loses nothing.
  while (mode == 1 && port_->isOpen() && port_->bytesToWrite() > 0 && !door_.escPressed()) {
    port_->flush();
    door_.yield();
  }
  QThread::msleep(kSendOffPauseMs);
  CmcOtBfrCntSw = 1;
  CmcSndSw = 0;
}

}  // namespace zepta
