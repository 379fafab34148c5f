// Reception: Timer1 polls the port, the first piece decides the kind, the
// end of the data is found, and the finishing step stores the data in its
// destination or has it decoded.

#include "base/codepage.h"
#include "base/folderfile.h"
#include "serial/link.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zepta {

namespace {

constexpr int kShortPiece = 9;           // a first piece this short leaves the kind undecided
constexpr int kFinishPauseMs = 50;
// With a poll interval of 100 ms, 30 empty polls pass before a report (30 × 100 = 3000 > 2999),
// and the printed line comes with every 20th such report.
constexpr int kLineReportMs = 2999;      // empty polls report the line state this often
constexpr int kNoneReceiveEvery = 20;    // every 20th such report is printed
constexpr qsizetype kShownPiece = 256;   // characters of a piece shown in the picture box
constexpr qint64 kCopyBlock = 1024 * 1024;   // a received text file is copied in blocks this large


// A lead byte of a double-byte character of the code page.
bool isLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The announced size: digit and a suffix by the exponent character.
QString announcedSize(char digit, char exponent) {
  // The exponent character, a hex digit 0 to F in upper case, indexes the suffix placed after the
  // digit: digit '3' with exponent '5' gives "300K", and with 'A' gives "30G". Lower-case hex and
  // any other character give Unidentified.
  static const char* const kSuffixes[] = {"",   "0",  "00",  "K", "0K", "00K", "M",  "0M",
                                          "00M", "G", "0G", "00G", "T", "0T", "00T", "P"};
  if (exponent == 'G') return QStringLiteral("10^16<=");
  const int v = exponent >= '0' && exponent <= '9' ? exponent - '0' : exponent >= 'A' && exponent <= 'F' ? exponent - 'A' + 10 : -1;
  if (v < 0) return QStringLiteral("Unidentified");
  return QLatin1Char(digit) + QLatin1String(kSuffixes[v]);
}

}  // namespace

// Steps over the bytes, two at a time from a lead byte; overshooting the end means the last byte
// is a lead byte whose partner has not yet arrived. For bytes 'A', 0x82 the index goes 0, 1, 3 >
// 2, so 0x82 waits in leadByte_ and is put in front of the next piece.
QString SerialLink::receivedText(const QByteArray& bytes) {
  QByteArray all = leadByte_ + bytes;
  leadByte_.clear();
  qsizetype i = 0;
  while (i < all.size()) i += isLeadByte(static_cast<unsigned char>(all[i])) ? 2 : 1;
  if (i > all.size()) {   // the piece ends inside a character: keep its first byte for the next piece
    leadByte_ = all.right(1);
    all.chop(1);
  }
  return FromAnsi(all);
}

void SerialLink::appendReceiveFile(const QByteArray& bytes) {
  // The receive file is the link's working file in the temporary folder;
  // only the files made from it carry a final name. Once a piece could not
  // be kept (a full disk), the partial file is removed and the rest of the
  // reception only read: the finishing step reports the loss.
  if (receiveFileLost_ || bytes.isEmpty()) return;
  if (AppendFolderFile(s_.TmpDr, QLatin1String(kReceiveFile), bytes)) return;
  receiveFileLost_ = true;
  QFile::remove(tempPath(QLatin1String(kReceiveFile)));
  say(Lbl2, QStringLiteral("None File"));
}

// ---------------------------------------------------------------------------
// Listening and the timer

void SerialLink::CmmcRcvSt() {
  // Resets every piece of reception state, the held lead byte and the lost-file flag included,
  // before DTR and RTS are raised and Timer1 starts polling; a reception left half done is dropped
  // here.
  CmcRcvDtSrt = RcvKind::None;
  CmcRcvTxt.clear();
  CmcRcvTInptF.clear();
  firstBytes_.clear();
  CmcDtInfrRcv.clear();
  CmcRcvFN.clear();
  CmcDtRcvStChr.clear();
  leadByte_.clear();
  receiveFileLost_ = false;
  CmcRcvBLn = 0;
  CmcRcvInptCnt1 = CmcRcvInptCnt2 = 0;
  CmcRcvSw = RcvStep::Ready;
  port_->setDtr(true);
  port_->setRts(true);
  CmcRcvMd = RcvMd::Polling;
  Timer1.start(control.CmcRcvDtRcIntrvl);
}

// In Polling mode one poll runs. Then an end seen finishes, an abandoned reception ends with empty
// text, and otherwise only an expired halt-off wait forces a finish. RecordNow finishes at once;
// other modes do nothing.
void SerialLink::tick() {
  if (CmcRcvMd == RcvMd::Polling) {
    CmmcRcvInpt();
    if (CmcRcvSw == RcvStep::EndSeen) return CmmcRcvOff();
    if (CmcRcvSw == RcvStep::Abandoned) {
      CmcRcvTxt.clear();
      return endStep(CmcRcvTxt);
    }
    if (CmcRcvHLTOffSw != WaitSw::Waiting || clock_.elapsed() < deadline_) return;
    CmcRcvHLTOffSw = WaitSw::TimedOut;
  } else if (CmcRcvMd != RcvMd::RecordNow) {
    return;
  }
  // Turning the kind from None to Undecided makes the finishing read pass even an empty last piece
  // through handlePiece. Any step but EndSeen or Abandoned becomes Ready, because CmmcRcvOff
  // finishes only from Ready or EndSeen.
  if (CmcRcvDtSrt == RcvKind::None) CmcRcvDtSrt = RcvKind::Undecided;
  if (CmcRcvSw != RcvStep::EndSeen && CmcRcvSw != RcvStep::Abandoned) CmcRcvSw = RcvStep::Ready;
  CmmcRcvOff();
}

void SerialLink::CmmcRcvHLTOff() {
  if (!started()) return;
  CmcRcvHLTOffSw = WaitSw::Waiting;
  // The wait is the absolute value of register X in seconds: X = -2.5 gives a deadline 2500 ms
  // from now.
  deadline_ = clock_.elapsed() + static_cast<qint64>(std::fabs(e_.regs.X()) * 1000);
  CmcRcvMd = RcvMd::Polling;
  Timer1.start(control.CmcRcvDtRcIntrvl);
}

void SerialLink::CmmcRcvRc() {
  if (!started()) return;
  // A forced finish is refused while a finishing step is running or a send is in progress.
  if (CmcRcvSw == RcvStep::FinishUnseen || CmcRcvSw == RcvStep::FinishSeen) return print(QStringLiteral("Error  ReceiveProcess"));
  if (CmcSndSw == 1) return print(QStringLiteral("Error  Send Process"));
  CmcRcvMd = RcvMd::RecordNow;
  Timer1.start(control.CmcRcvDtRcIntrvl);
}

// ---------------------------------------------------------------------------
// A poll

void SerialLink::CmmcRcvInpt() {
  // The step is Reading while a piece is handled. It returns to Ready afterwards, unless the piece
  // ended or abandoned the reception.
  if (!port_->isOpen() || CmcRcvSw != RcvStep::Ready) return;
  if (CmcMdmRcvJSw == 1) CmcRcvDtSrt = RcvKind::ModemReply;
  // Reports once that buffered output has gone, clearing its switch; this is skipped while the
  // kind is a modem reply.
  if (CmcOtBfrCntSw == 1 && port_->bytesToWrite() == 0 && CmcRcvDtSrt != RcvKind::ModemReply) {
    CmcOtBfrCntSw = 0;
    print(QStringLiteral("Buffer Data Send End"));
  }
  port_->flush();
  // An Undecided kind is handled even without new bytes: the empty piece lets detectKind decide,
  // on the next poll, from the short first piece.
  if (port_->bytesAvailable() > 0 || CmcRcvDtSrt == RcvKind::Undecided) {
    CmcRcvSw = RcvStep::Reading;
    handlePiece(port_->readAll(), false);
  } else {
    idlePoll();
  }
  if (CmcRcvSw != RcvStep::EndSeen && CmcRcvSw != RcvStep::Abandoned) CmcRcvSw = RcvStep::Ready;
}

void SerialLink::idlePoll() {
  ++CmcRcvInptCnt1;
  if (static_cast<qint64>(CmcRcvInptCnt1) * control.CmcRcvDtRcIntrvl <= kLineReportMs) return;
  CmcRcvInptCnt1 = 0;
  CmmcEvntShw();
  QString line = status;
  const bool direct = CmcMdmMdSw == 0;
  const bool ready = port_->dsrHolding();
  if (direct) line += ready ? QStringLiteral(" [Receive Prepare ON(Send)]") : QStringLiteral(" [Receive Prepare OFF(Send)]");
  say(Lbl2, line);
  // In direct mode, output still waiting while DSR is not held is discarded.
  if (direct && !ready && port_->bytesToWrite() > 0) {
    port_->discardOutput();
    print(QStringLiteral("Send Buffer Data Clear"));
  }
  if (++CmcRcvInptCnt2 % kNoneReceiveEvery == 0) {
    print(QStringLiteral("None Receive"));
    if (direct) print(ready ? QStringLiteral("[Receive Prepare ON (Send)]") : QStringLiteral("[Receive Prepare OFF(Send)]"));
  }
}

void SerialLink::handlePiece(const QByteArray& bytes, bool last) {
  // Taken before the piece is processed, so the picture box shows at most 256 bytes as they
  // arrived.
  QString shown = FromAnsi(bytes.left(kShownPiece));
  if (CmcRcvDtSrt == RcvKind::None) {
    TCmc_RcvPgSt = clock_.elapsed();
    firstBytes_ = bytes;
    CmcRcvTxt = receivedText(bytes);
    // The size is counted in decoded characters. A first piece "abc" leaves the kind Undecided
    // with marker N, while a last piece always goes on to detectKind.
    if (CmcRcvTxt.size() <= kShortPiece && !last) {
      CmcRcvDtSrt = RcvKind::Undecided;
      CmcDtRcvStChr = "N";
      return showPiece(shown);
    }
    detectKind();
  } else if (CmcRcvDtSrt == RcvKind::Undecided) {
    firstBytes_ += bytes;
    CmcRcvTxt += receivedText(bytes);
    detectKind();
  } else if (IsTextRcvKind(CmcRcvDtSrt)) {
    const qsizetype from = CmcRcvTxt.size();
    CmcRcvTxt += receivedText(bytes);
    textRules(from);
  } else {
    fileRule(bytes, last);
  }
  showPiece(shown);
}

void SerialLink::detectKind() {
  const QByteArray& t = firstBytes_;
  const qsizetype at = t.indexOf("|_");   // 0-based; the header needs it at the 4th character or later
  // The kind letters are the two bytes before "|_", and the header starts one byte before them. In
  // "|PF|_35_..." the "|_" is at 3 and byte 7 is '_', so the kind is PF, and showAnnouncedSize
  // reads '3' and '5' as digit and exponent, showing "300K[B]".
  const bool header = at >= 3 && at + 4 < t.size() && t[at + 4] == '_';
  const RcvKind kind = header ? ParseRcvKind(t.mid(at - 2, 2)) : RcvKind::None;
  if (IsAnnouncedFileKind(kind) || kind == RcvKind::TextMemory) {
    CmcRcvDtSrt = kind;
    CmcDtRcvStChr = t.mid(at - 3, kHeaderLength);
    showAnnouncedSize(CmcDtRcvStChr);
  } else {
    // Without a header naming TM or a file or memory kind, the data is plain text.
    CmcRcvDtSrt = RcvKind::Text;
    CmcDtRcvStChr = "T";
  }
  if (CmcRcvDtSrt == RcvKind::TextMemory) {
    CmcRcvTxt = CmcRcvTxt.mid(kHeaderLength);
    textRules(0);
  } else if (CmcRcvDtSrt == RcvKind::Text) {
    textRules(0);
  } else {
    // For file kinds, the raw bytes gathered so far become the first file piece, and only TF drops
    // its header from them. The old receive file is removed and the byte count reset, so the new
    // file starts empty.
    QByteArray whole = firstBytes_;
    if (CmcRcvDtSrt == RcvKind::TextFile) whole = whole.mid(kHeaderLength);
    firstBytes_.clear();
    QFile::remove(tempPath(QLatin1String(kReceiveFile)));
    receiveFileLost_ = false;
    CmcRcvBLn = 0;
    fileRule(whole, false);
  }
}

void SerialLink::showAnnouncedSize(const QByteArray& header) {
  const QByteArray kind = header.mid(1, 2);
  const QString unit = kind == "TM" ? QStringLiteral("[Chrctr]") : QStringLiteral("[B]");
  say(Lbl2, QString::fromLatin1(kind) + QStringLiteral("  ") + announcedSize(header[5], header[6]) + unit +
                QStringLiteral("(K=1000, M=1000K)"));
}

// A piece of a file reception: look for the end and the trailer, then
// append to the receive file.
void SerialLink::fileRule(QByteArray piece, bool last) {
  // A piece that begins with the end marker abandons the reception.
  const qsizetype end = piece.indexOf(kFrameEnd);
  if (end == 0) {
    CmcRcvSw = RcvStep::Abandoned;
    return say(Lbl2, QStringLiteral("None ReceiveData"));
  }
  if (end < 0) {
    if (last) print(QStringLiteral("None EOF"));
    // Without the end, the piece is kept, and it is also remembered in CmcRcvTInptF so that a
    // trailer mark split across this piece and the next can still be found.
    CmcRcvBLn += piece.size();
    appendReceiveFile(piece);
    CmcRcvTInptF = piece;
    return;
  }
  CmcRcvSw = RcvStep::EndSeen;
  piece.truncate(end);
  // The mark is sought in an uppercased copy, so any letter case matches.
  qsizetype mark = piece.toUpper().indexOf(kTrailerMark);
  QByteArray withMark = piece;
  qsizetype cutEarlier = 0;   // bytes of the previous piece that belong to the trailer
  if (mark < 0) {
    const QByteArray both = CmcRcvTInptF + piece;
    const qsizetype m = both.toUpper().indexOf(kTrailerMark);
    if (m >= 0) {
      withMark = both;
      mark = m;
      // Found only across the two pieces, the mark starts inside the previous piece, which is
      // already in the file. With a 100-byte previous piece and the mark at 97, cutEarlier is 3:
      // those 3 bytes are cut from the file and the current piece is not appended.
      cutEarlier = std::max<qsizetype>(0, CmcRcvTInptF.size() - m);
    }
  }
  if (mark < 0) {
    say(Lbl2, QStringLiteral("Z|*|  None 検出"));
    CmcDtInfrRcv.clear();
    // A reception without a trailer mark is abandoned unless it is TF, which keeps its data with
    // no trailer information.
    if (CmcRcvDtSrt != RcvKind::TextFile) {
      CmcRcvSw = RcvStep::Abandoned;
      return say(Lbl2, QStringLiteral("None Z|*| "));
    }
  } else {
    const QByteArray after = withMark.mid(mark + 4);
    const qsizetype bar = after.indexOf('|');
    // The trailer information runs from the first '|' after the four bytes starting at the mark;
    // TF takes its file name from it.
    CmcDtInfrRcv = bar < 0 ? QByteArray() : after.mid(bar);
    // Only TF cuts the trailer off its data; other kinds keep the trailer bytes in the receive
    // file.
    if (CmcRcvDtSrt == RcvKind::TextFile) {
      if (cutEarlier > 0) {
        if (!receiveFileLost_ && !TruncateFolderFile(s_.TmpDr, QLatin1String(kReceiveFile), CmcRcvBLn - cutEarlier)) {
          receiveFileLost_ = true;
          QFile::remove(tempPath(QLatin1String(kReceiveFile)));
        }
        CmcRcvBLn -= cutEarlier;
        piece.clear();
      } else {
        piece.truncate(mark);
      }
    }
  }
  CmcRcvBLn += piece.size();
  appendReceiveFile(piece);
}

void SerialLink::textRules(qsizetype from) {
  QString& t = CmcRcvTxt;
  // The search starts at from, the start of the newly added text. An end character as the very
  // first character of the text abandons the reception.
  const qsizetype sub = t.indexOf(QChar(kFrameEnd), from);
  if (sub == 0) {
    t.clear();
    CmcRcvSw = RcvStep::Abandoned;
    return say(Lbl2, QStringLiteral("None ReceiveData"));
  }
  if (sub > 0) {
    t.truncate(sub);
    CmcRcvSw = RcvStep::EndSeen;
  }
  if (control.CmcRcvTxEDtct == 1 && !s_.CmTxE.isEmpty() && t.size() >= s_.CmTxE.size()) {
    // The end text CmTxE ends the text only when found at position 1 or later.
    const qsizetype m = t.indexOf(s_.CmTxE, std::max<qsizetype>(from, 1));
    if (m > 0) {
      t.truncate(m);
      CmcRcvSw = RcvStep::EndSeen;
    }
  }
  // A length limit cuts and ends the text: with CmcRTxtLm at 100 and 130 characters received, 100
  // are kept.
  if (control.CmcRTxtLm > 0 && t.size() >= control.CmcRTxtLm) {
    t.truncate(control.CmcRTxtLm);
    CmcRcvSw = RcvStep::EndSeen;
  }
}

void SerialLink::showPiece(const QString& shown) {
  if (!shown.isEmpty()) print(shown);
  // Text kinds are counted in characters, file kinds in bytes.
  const bool text = CmcRcvDtSrt == RcvKind::Undecided || CmcRcvDtSrt == RcvKind::Text || CmcRcvDtSrt == RcvKind::TextMemory;
  const QString count = text ? QString::number(CmcRcvTxt.size()) + QStringLiteral("[Chrctr]  ")
                             : QString::number(CmcRcvBLn) + QStringLiteral("[B](2X)  ");
  say(Lbl1, count + QString::fromLatin1(CmcDtRcvStChr));
  say(Lbl3, QString::number(double(clock_.elapsed() - TCmc_RcvPgSt) / 1000) + QStringLiteral("[Sec] ") +
                QString::fromLatin1(RcvKindLetters(CmcRcvDtSrt)));
}

// ---------------------------------------------------------------------------
// Finishing

void SerialLink::CmmcRcvOff() {
  if (CmcMdmRcvJSw == 1) CmcRcvDtSrt = RcvKind::ModemReply;
  // Finishing goes on only from Ready or EndSeen. The timer is stopped before the pause, so no
  // tick runs during it.
  if (CmcRcvSw != RcvStep::Ready && CmcRcvSw != RcvStep::EndSeen) return;
  CmcRcvMd = RcvMd::Stopped;
  Timer1.stop();
  if (!port_->isOpen()) return cleanUp();
  pause(kFinishPauseMs);
  if (CmcRcvSw == RcvStep::EndSeen) {
    CmcRcvSw = RcvStep::FinishSeen;
  } else {
    CmcRcvSw = RcvStep::FinishUnseen;
    port_->flush();
    // With the end unseen, whatever has arrived in the meantime is read and handled as the last
    // piece; for file kinds without an end, this prints None EOF.
    const QByteArray last = port_->readAll();
    if (!last.isEmpty() || CmcRcvDtSrt == RcvKind::Undecided) handlePiece(last, true);
    if (CmcRcvSw == RcvStep::Abandoned) {
      CmcRcvTxt.clear();
      return endStep(CmcRcvTxt);
    }
    // Set again, because the last piece may have changed the step.
    CmcRcvSw = RcvStep::FinishUnseen;
    if (CmcRcvDtSrt == RcvKind::None || (IsTextRcvKind(CmcRcvDtSrt) && CmcRcvTxt.isEmpty() && last.isEmpty())) {
      say(Lbl4, QStringLiteral("None Receive"));
      return endStep(QString());
    }
    if (IsTextRcvKind(CmcRcvDtSrt) && CmcRcvTxt.isEmpty()) {
      say(Lbl2, QStringLiteral("None ReceiveData"));
      return endStep(QString());
    }
  }
  if (CmcRcvDtSrt != RcvKind::ModemReply) {
    say(Lbl3, QString::number(double(clock_.elapsed() - TCmc_RcvPgSt) / 1000) + QStringLiteral("[Sec] (Receive)  ") +
                  QString::fromUtf8(CmcDtInfrRcv));
    door_.yield();
  }
  QString recordName;
  QString text = CmcRcvTxt;
  // Text kinds go to the chosen destination and the modem reply goes to J2. File kinds are
  // finished by finishFileKinds, after which QM's decoded text is stored like text.
  bool store = IsTextRcvKind(CmcRcvDtSrt) && CmcRcvDtSrt != RcvKind::ModemReply;
  if (CmcRcvDtSrt == RcvKind::ModemReply) {
    door_.memories().JMem[2] = text;
    recordName = QStringLiteral("J2");
  } else if (!store) {
    if (!finishFileKinds(&recordName, &text)) return;
    store = CmcRcvDtSrt == RcvKind::CipheredMemory;
  }
  if (store && !storeByDestination(text, CmcRcvFN)) return;
  if (!store && !recordName.isEmpty()) {
    print(QStringLiteral("ReceiveData ") + recordName + QStringLiteral(" Record"));
    say(Lbl4, recordName + QStringLiteral(" Record"));
  }
  door_.yield();
  endStep(text);
}

// TF and the binary kinds: the receive file is copied or decoded. False
// when the finishing step ends here.
bool SerialLink::finishFileKinds(QString* recordName, QString* text) {
  const QString receiveFile = tempPath(QLatin1String(kReceiveFile));
  if (CmcRcvDtSrt == RcvKind::TextFile) {
    // TF is copied into the temporary folder under the bare name from the trailer, or under
    // kReceivedTextFile when the trailer gives none.
    const QString name = BareReceivedName(TrailerName(CmcDtInfrRcv));
    FolderFileWriter out(s_.TmpDr, name.isEmpty() ? QLatin1String(kReceivedTextFile) : name);
    if (receiveFileLost_ || !copyReceiveFile(out)) return receiveFileFailed();
    *recordName = out.path();
    return true;
  }
  if (receiveFileLost_) return receiveFileFailed();
  door_.clearStopRequest();
  const bool decoded = CmmcBDtTFBF(receiveFile, DecodeMode::Reception);
  // A refusal from the decoder ends the step with empty text. Esc stops the reception until it is
  // opened again.
  if (door_.stopRequest() == StopRequest::DecoderRefused) {
    door_.clearStopRequest();
    text->clear();
    endStep(*text);
    return false;
  }
  if (door_.escPressed()) {
    door_.clearStopRequest();
    CmcRcvMd = RcvMd::Stopped;
    CmcRcvSw = RcvStep::Stopped;
    CmcRcvDtSrt = RcvKind::None;
    print(QStringLiteral("ReceiveProcess Stop (Receive ReOpen --> Alt+R, R)"));
    cleanUp();
    CmcRcvSw = RcvStep::Stopped;
    return false;
  }
  if (!decoded) {
    cleanUp();
    return false;
  }
  *recordName = CmcRcvSN;
  // The decoded result, named by CmcRcvSN, is played, shown or read according to the kind. QM
  // reads it as text, removes the file and clears the record name, so its text is stored without
  // the record line.
  if (CmcRcvDtSrt == RcvKind::SoundFile || CmcRcvDtSrt == RcvKind::VideoFile) {
    if (window_) window_->playMedia(CmcRcvSN);
  } else if (CmcRcvDtSrt == RcvKind::PictureFile || CmcRcvDtSrt == RcvKind::PictureMemory) {
    if (window_) window_->showAddedPicture(CmcRcvSN);
  } else if (CmcRcvDtSrt == RcvKind::BinaryMemory) {
    if (memories_) memories_->readIntoMemory0(CmcRcvSN);
  } else if (CmcRcvDtSrt == RcvKind::CipheredMemory) {
    QFile f(CmcRcvSN);
    *text = f.open(QIODevice::ReadOnly) ? DecodeTextFile(f.readAll()) : QString();
    f.close();
    door_.yield();
    QFile::remove(CmcRcvSN);
    recordName->clear();
  }
  return true;
}

// The receive file, copied whole into out; false when anything fell short.
bool SerialLink::copyReceiveFile(FolderFileWriter& out) {
  QFile in;
  // The copy goes in blocks of kCopyBlock bytes, and commit is reached only when every block was
  // read and written.
  if (OpenRegularFile(tempPath(QLatin1String(kReceiveFile)), in, Links::Refuse) != FileOpen::Opened || !out.open()) return false;
  while (!in.atEnd()) {
    const QByteArray block = in.read(kCopyBlock);
    if (block.isEmpty() || !out.write(block)) return false;
  }
  return out.commit();
}

// A file reception whose data could not be kept: reported, and reception
// stays stopped until the link is opened again.
bool SerialLink::receiveFileFailed() {
  say(Lbl2, QStringLiteral("None File"));
  QFile::remove(tempPath(QLatin1String(kReceiveFile)));
  cleanUp();
  CmcRcvMd = RcvMd::Stopped;
  return false;
}

bool SerialLink::storeByDestination(const QString& text, const QString& senderName) {
  const QString dest = control.CmcRcvRcMmry;
  // The first character chooses the destination; lower case or '+' appends to it instead of
  // replacing it.
  const QChar code = dest[0];
  const bool append = code.isLower() || code == QLatin1Char('+');
  const QString plus = append ? QStringLiteral(" [ + ]") : QString();
  QString record;
  switch (code.toUpper().unicode()) {
    case u'F': {
      const QString bare = BareReceivedName(senderName);
      const QString name = bare.isEmpty() ? QStringLiteral("RcvF.TXT") : bare;
      const QString path = tempPath(name);
      QByteArray bytes = text.toUtf8();
      if (append) {
        // Only a file of the folder is appended to; a link there is replaced.
        QFile old;
        if (OpenRegularFile(path, old, Links::Refuse) == FileOpen::Opened) bytes = old.readAll() + bytes;
      }
      if (!WriteFolderFile(s_.TmpDr, name, bytes)) {
        say(Lbl2, QStringLiteral("None File"));
        cleanUp();
        CmcRcvMd = RcvMd::Stopped;
        return false;
      }
      record = path + plus;
      break;
    }
    case u'#':
    case u'+': {
      // '#' and '+' need exactly one digit from 1 to 3 after them: "#2" replaces text memory 2,
      // and "+2" appends to it.
      const int n = dest.size() == 2 ? dest[1].digitValue() : -1;
      if (n < 1 || n > 3) {
        fail("CmmcRcvOff", QStringLiteral("CmCnt Set   ") + code + QLatin1Char('_'));
        cleanUp();
        return false;
      }
      auto& memory = door_.memories().TxtMText[static_cast<size_t>(n)];
      memory = append ? memory + text : text;
      door_.memories().TxtMName[static_cast<size_t>(n)] = QStringLiteral("TxtM%1.TXT").arg(n);
      record = QStringLiteral("TxtMmry%1( TxtM%1.TXT )").arg(n) + plus;
      break;
    }
    case u'J': {
      QString problem;
      const auto number = ReadJNumber(dest.mid(1), &problem);
      if (!number) {
        fail("CmmcRcvOff", QStringLiteral("CmCnt Set   ") + code + QLatin1Char('_'));
        cleanUp();
        return false;
      }
      // The J number must be whole and within 0 to kJLast; values of J10 and up are cut to TxtEx
      // characters.
      if (!(*number >= 0 && *number <= Memories::kJLast) || *number != std::floor(*number)) {
        fail("CmmcRcvOff", QStringLiteral("Communication"), ErrKind::JEr);
        cleanUp();
        return false;
      }
      const auto n = static_cast<size_t>(*number);
      QString value = append ? door_.memories().JMem[n] + text : text;
      if (n >= 10) value.truncate(s_.TxtEx);
      door_.memories().JMem[n] = value;
      record = dest;
      break;
    }
    case u'D':
      e_.data().setDataText(append ? e_.data().wholeText() + text : text);
      e_.data().setFileName(QStringLiteral("DtTxtBx.TXT"));
      record = QStringLiteral("DtTxtBx") + plus;
      break;
    case u'T':
      // A running program is stopped before the calculation text is replaced.
      if (door_.programRunning()) door_.stopProgram();
      if (window_) window_->setCalcText(append ? e_.view().calcText() + text : text, QStringLiteral("TxBxTmp.TXT"));
      record = QStringLiteral("TxtBx") + plus;
      break;
    default:   // P, p: shown only
      return true;
  }
  print(QStringLiteral("ReceiveData ") + record + QStringLiteral(" Record"));
  say(Lbl4, record + QStringLiteral(" Record"));
  control.CmcRcvRcMmry = dest;
  return true;
}

void SerialLink::endStep(const QString& text) {
  // A halt-off wait, whether still waiting or timed out, always arms the release timer. Waiting
  // turns to Arrived while TimedOut stays, so the two outcomes remain apart.
  if (CmcRcvHLTOffSw == WaitSw::Waiting || CmcRcvHLTOffSw == WaitSw::TimedOut) {
    if (CmcRcvHLTOffSw == WaitSw::Waiting) CmcRcvHLTOffSw = WaitSw::Arrived;
    CmcHLTOff = ReleaseSw::Armed;
    return release_.start(s_.TmDfT);
  }
  CmcRcvHLTOffSw = WaitSw::None;
  const QChar letter = control.CmcRcvRcMmry.isEmpty() ? QChar() : control.CmcRcvRcMmry[0];
  const bool needsMarker = QStringLiteral("DdJj").contains(letter);
  // Otherwise the program is released only for non-empty text with a CmHOf marker set. For D, d, J
  // or j destinations, the text must also contain the marker, in any case; failing this, listening
  // starts again.
  if (text.isEmpty() || s_.CmHOf.isEmpty() || (needsMarker && !text.contains(s_.CmHOf, Qt::CaseInsensitive)))
    return restartOrCleanUp();
  CmcHLTOff = ReleaseSw::Armed;
  release_.start(s_.TmDfT);
}

void SerialLink::releaseHalt() {
  CmcHLTOff = ReleaseSw::Taken;
  // Listening starts again before the program goes on, so that a program
  // that waits again at once finds the link ready and keeps its own wait.
  CmcHLTOff = ReleaseSw::None;
  CmcRcvHLTOffSw = WaitSw::None;
  restartOrCleanUp();
  if (!door_.programIdle() && door_.haltedByCode()) door_.resumeHalt();
}

void SerialLink::restartOrCleanUp() {
  // Listening resumes only while the link is started.
  if (CmcON == kStarted) CmmcRcvSt();
  else cleanUp();
}

// Clears the reception buffers and the kind, but neither stops Timer1 nor touches the receive
// file.
void SerialLink::cleanUp() {
  CmcRcvTxt.clear();
  CmcRcvTInptF.clear();
  firstBytes_.clear();
  CmcRcvDtSrt = RcvKind::None;
  CmcRcvSw = RcvStep::Ready;
}

}  // namespace zepta
