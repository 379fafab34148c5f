// The conversions of files to encoded text and back, as the menu, the
// prompt commands, sending and reception use them.

#include "base/codepage.h"
#include "base/folderfile.h"
#include "serial/link.h"

#include <QFile>
#include <QFileInfo>

namespace zepta {

namespace {

constexpr qint64 kEncodeBlock = 512 * 1024;    // bytes encoded and written between two yields
constexpr qint64 kDecodeBlock = 1024000;       // characters decoded between two yields
// The least time between two elapsed-seconds updates in Lbl1 while a file is encoded.
constexpr qint64 kProgressMs = 5000;
constexpr qint64 kTrimLimit = 100;             // a longer excess is left alone
constexpr qint64 kTrailerSearchSpan = 150;     // the trailer stands in the last 150 characters

// For example, 2500 ms gives "2.5".
QString seconds(qint64 ms) { return QString::number(double(ms) / 1000); }

}  // namespace

namespace {
// Marks a conversion as under way for as long as it runs.
struct Converting {
  // converting_ is set for the guard's lifetime and cleared on every return, including the Esc and
  // error returns.
  explicit Converting(bool& flag) : flag_(flag) { flag_ = true; }
  ~Converting() { flag_ = false; }
  bool& flag_;
};
}  // namespace

// encodeFile returns early on several paths without touching the pointer, so the hourglass is
// reset here whatever the result.
bool SerialLink::CmmcBDtBFTF(const QString& source, const QString& name, const QByteArray& kind) {
  const Converting guard(converting_);
  e_.view().setPointer(Pointer::Hourglass);
  const bool encoded = encodeFile(source, name, kind);
  e_.view().setPointer(Pointer::Default);
  return encoded;
}

// The source goes through in blocks, each encoded and written at once, so
// that a file of any size takes no more memory than a block.
bool SerialLink::encodeFile(const QString& source, const QString& name, const QByteArray& kind) {
  const qint64 start = clock_.elapsed();
  QFile in;
  if (OpenRegularFile(source, in) != FileOpen::Opened) {
    say(Lbl2, QStringLiteral("File Error"));
    return false;
  }
  // CmcSndBLn first holds the file size, which the header and the loop limit use, and at the end
  // holds the number of bytes actually encoded.
  CmcSndBLn = in.size();
  // An empty file writes no output, and its message goes to pendingMessage rather than to a status
  // label.
  if (CmcSndBLn == 0) {
    pendingMessage = QStringLiteral("Send Data  None Record");
    return false;
  }
  print(QStringLiteral("Binary --> Text  ( Stop --> EscKey )"));
  const Cipher* c = IsEncipheredKind(kind) ? cipher() : nullptr;
  FolderFileWriter out(s_.TmpDr, QLatin1String(kEncoderOutput));
  // The header is given 2.0 times the byte count, which matches the two digits written for each
  // byte below.
  bool written = out.open() && out.write(TransferHeader(kind, 2.0 * static_cast<double>(CmcSndBLn)));
  QByteArray digits;
  qint64 done = 0, lastShown = start;
  // A file that grows meanwhile is sent as long as it was when the header was written.
  while (written && done < CmcSndBLn) {
    // The yield comes first so that an Esc key press can be seen; Esc returns false without
    // committing the output.
    door_.yield();
    if (door_.escPressed()) {
      say(Lbl1, QStringLiteral("Transaction Stop"));
      return false;
    }
    // Each read asks for at most 512 KiB and never reads past the size taken at the start.
    const QByteArray block = in.read(std::min(kEncodeBlock, CmcSndBLn - done));
    // An early end of file stops the loop without an error, and CmcSndBLn then becomes the amount
    // that was read.
    if (block.isEmpty()) break;
    digits.resize(2 * block.size());
    EncodeHex(reinterpret_cast<const uint8_t*>(block.constData()), static_cast<size_t>(block.size()), digits.data(), c);
    written = out.write(digits);
    done += block.size();
    if (clock_.elapsed() - lastShown >= kProgressMs) {
      lastShown = clock_.elapsed();
      say(Lbl1, seconds(lastShown - start) + QStringLiteral(" [Sec]"));
    }
  }
  CmcSndBLn = done;
  // The trailer carries the name and the final count, so a file that shrank while it was read is
  // described by what was encoded.
  if (!written || !out.write(kTrailerMark + TrailerInfo(name, CmcSndBLn)) || !out.commit()) {
    say(Lbl2, QStringLiteral("File Error"));
    return false;
  }
  // CmcSndLE is the length of the whole encoded text, header and trailer included.
  CmcSndLE = out.size();
  print(seconds(clock_.elapsed() - start) + QStringLiteral("[Sec]  ") + QString::number(CmcSndBLn) + QStringLiteral("[B]  ") +
        QString::number(CmcSndLE) + QStringLiteral("[B]"));
  print(name);
  print(QStringLiteral("Text File Convert"));
  return true;
}

// Unlike CmmcBDtBFTF, the hourglass is set inside decodeFile after its checks; it is reset here on
// every path.
bool SerialLink::CmmcBDtTFBF(const QString& input, DecodeMode mode) {
  const Converting guard(converting_);
  const bool decoded = decodeFile(input, mode);
  e_.view().setPointer(Pointer::Default);
  return decoded;
}

namespace {
// What is printed for the way the digits ended.
QString endText(HexEnd end, char bad) {
  switch (end) {
    case HexEnd::Trailer: return QStringLiteral("ZEnd");
    case HexEnd::OddDigit: return QStringLiteral("E(Data Error)");
    case HexEnd::TrailerInPair: return QStringLiteral("Z End  (Data Error)");
    case HexEnd::BadCharacter:
      // The offending byte is shown in upper-case hex, so 0x3a appears as "3A[H]".
      return QStringLiteral("ErrorData ") + QString::number(static_cast<unsigned char>(bad), 16).toUpper() + QStringLiteral("[H]");
    // Boundary means the input ran out without a trailer, which is shown as "Data MostRear  End".
    case HexEnd::Boundary: break;
  }
  return QStringLiteral("Data MostRear  End");
}
}  // namespace

// The input goes through in blocks of digits, each decoded and written at
// once; the output is named by the trailer and written inside the
// temporary folder only.
bool SerialLink::decodeFile(const QString& input, DecodeMode mode) {
  const qint64 start = clock_.elapsed();
  QFile in;
  // A reception decodes the link's own receive file, never what a link there points at.
  if (OpenRegularFile(input, in, mode == DecodeMode::Reception ? Links::Refuse : Links::Follow) != FileOpen::Opened) {
    say(Lbl2, QStringLiteral("None File"));
    return false;
  }
  // A reception already knows its kind and trailer info from the link. The other modes read them
  // from the file: the kind is the two characters after the header's first one, and the info comes
  // from the last 150 characters.
  QByteArray kind = RcvKindLetters(CmcRcvDtSrt), info = CmcDtInfrRcv;
  if (mode != DecodeMode::Reception) {
    kind = in.read(kHeaderLength).mid(1, 2);
    // For a file shorter than 150 characters the search starts at 0 and reads the whole file.
    in.seek(std::max<qint64>(0, in.size() - kTrailerSearchSpan));
    info = TrailerInfoOf(in.read(kTrailerSearchSpan));
  }
  CmcRcvFN = TrailerName(info);
  const QString bare = BareReceivedName(CmcRcvFN);
  // Enciphered data is always refused from the menu, and in a reception it is refused unless
  // CmcRcvQSw is 1; other modes, such as Decipher, accept it.
  const bool refusedCipher = IsEncipheredKind(kind) && (mode == DecodeMode::Menu || (mode == DecodeMode::Reception && CmcRcvQSw == 0));
  if (!IsBinaryKind(kind) || refusedCipher) {
    print(QStringLiteral("BinaryDataTextでない"));
    door_.setStopRequest(StopRequest::DecoderRefused);
    say(Lbl1, QStringLiteral("Process Stop"));
    return false;
  }
  // When the trailer gives no usable name, the output takes a temporary name chosen by its kind.
  FolderFileWriter out(s_.TmpDr, bare.isEmpty() ? TemporaryName(kind) : bare);
  CmcRcvSN = out.path();
  e_.view().setPointer(Pointer::Hourglass);
  print(QStringLiteral("Text --> Binary  ( Stop --> EscKey )"));
  HexDecoder decoder(IsEncipheredKind(kind) ? cipher() : nullptr);
  // Decoding starts after the header; a failed open or seek skips the loop and ends at the "None
  // File" refusal.
  bool written = out.open() && in.seek(kHeaderLength);
  QByteArray bytes;
  HexEnd end = HexEnd::Boundary;
  while (written) {
    // The read comes before the yield, so an empty remainder ends the loop without Esc being
    // checked.
    const QByteArray block = in.read(kDecodeBlock);
    if (block.isEmpty()) break;
    door_.yield();
    if (door_.escPressed()) {
      print(QStringLiteral("ProcessStop"));
      say(Lbl1, QStringLiteral("Process Stop"));
      return false;
    }
    bytes.clear();
    end = decoder.decode(block.constData(), static_cast<size_t>(block.size()), bytes);
    written = out.write(bytes);
    // OddDigit and Boundary let decoding go on with the next block. A trailer or a bad character
    // ends it once the bytes decoded before it in this block are written.
    if (end != HexEnd::Boundary && end != HexEnd::OddDigit) break;
  }
  // The end text is printed only when every write succeeded.
  if (written) print(endText(end, decoder.bad()));
  const auto announced = TrailerCount(info);
  const qint64 length = out.size();
  // With no count in the trailer, the difference is 0 and nothing is trimmed.
  const qint64 difference = announced ? CountDifference(length, *announced) : 0;
  // Only a difference from 1 to 100 that is below the output length is cut off: a length of 4000
  // with difference 2 is truncated to 3998. A difference of 0, a negative one, one above 100 or
  // one not below the length leaves the file as decoded.
  if (difference >= 1 && difference <= kTrimLimit && difference < length) written = written && out.truncate(length - difference);
  if (!written || !out.commit()) {
    say(Lbl2, QStringLiteral("None File"));
    return false;
  }
  print(QString::fromUtf8(info));
  print(QString::number(out.size()) + QStringLiteral("B  ") + QString::number(difference));
  // The time-and-path line is left out for kind QM unless the mode is Decipher.
  if (kind != "QM" || mode == DecodeMode::Decipher)
    print(seconds(clock_.elapsed() - start) + QStringLiteral("[Sec]  ") + CmcRcvSN);
  print(QStringLiteral("BinaryFile Convert"));
  return true;
}

// "CBF", "CTF": the file named in J memory X.
namespace {
// X must lie within 0 .. kJLast, and a NaN fails too, since every comparison with it is false. A
// fractional X is truncated, so 2.7 reads J memory 2.
bool namedFile(Engine& e, QString* path) {
  const double x = e.regs.X();
  if (!(x >= 0 && x <= Memories::kJLast)) {
    e.Fail("CntrlTr", QStringLiteral("%"), ErrKind::JEr);
    return false;
  }
  *path = e.mem.JMem[static_cast<size_t>(x)].trimmed();
  return true;
}
}  // namespace

void SerialLink::CBF(const QString&) {
  QString path;
  if (!namedFile(e_, &path)) return;
  if (!QFileInfo(path).isFile()) return say(Lbl2, QStringLiteral("None File"));
  if (QFileInfo(path).size() == 0) return say(Lbl2, QStringLiteral("Data  None Record"));
  // The stop request is cleared before and after the decode, so one set by a refused decode does
  // not carry over into the next operation.
  door_.clearStopRequest();
  CmcRcvDtSrt = RcvKind::None;
  CmmcBDtTFBF(path, DecodeMode::Menu);
  door_.clearStopRequest();
}

void SerialLink::CTF(const QString&) {
  QString path;
  if (!namedFile(e_, &path)) return;
  const QString canonical = QFileInfo(path).absoluteFilePath();
  // The encoder's own output and the QTTmp.TXT working file are refused as sources, compared by
  // absolute path, since encoding writes into the encoder output.
  for (const QString& own : {QString::fromLatin1(kEncoderOutput), QStringLiteral("QTTmp.TXT")})
    if (canonical == QFileInfo(tempPath(own)).absoluteFilePath()) return say(Lbl2, QStringLiteral("Error   FileName Same"));
  if (!QFileInfo(path).isFile()) return say(Lbl2, QStringLiteral("None File"));
  if (QFileInfo(path).size() == 0) return say(Lbl2, QStringLiteral("Data  None Record"));
  door_.clearStopRequest();
  // The source path is also passed as the name that goes into the trailer.
  CmmcBDtBFTF(path, path, "BF");
  door_.clearStopRequest();
}

// "[" arms cipher mode through CmcQSw. Plain kinds become the send source at once, while cipher
// kinds and the QON, QOF, FQT and QTF words work only after "[". Any other input just clears Lbl2.
void SerialLink::BnryQ(const QString& input) {
  static const char* const kPlain[] = {"BF", "PF", "SF", "VF", "P", "p", "B0", "B1", "B2", "B3"};
  static const char* const kCipher[] = {"QF", "QT", "QD"};
  auto isIn = [&input](const auto& list) {
    for (const char* c : list)
      if (input == QLatin1String(c)) return true;
    return false;
  };
  auto setSource = [this, &input] {
    control.CmcSndBDt = input;
    say(Lbl2, QStringLiteral("CmCnt [6]  ") + input + QStringLiteral(" Convert"));
    Lbl4Cmmc();
  };
  if (input == QLatin1String("[")) {
    door_.clearStopRequest();
    CmcQSw = 1;
    say(Lbl2, QStringLiteral("CryptoCommunication Pprepare"));
    return;
  }
  if (isIn(kPlain)) return setSource();
  const bool needsCipher = isIn(kCipher) || input == QLatin1String("QON") || input == QLatin1String("QOF") ||
                           input == QLatin1String("FQT") || input == QLatin1String("QTF");
  if (!needsCipher) return say(Lbl2, QString());
  if (CmcQSw == 0) return say(Lbl2, QStringLiteral("CryptoCommunication Pprepare   Non ON"));
  if (isIn(kCipher)) return setSource();
  if (input == QLatin1String("QON")) {
    CmcRcvQSw = 1;
    return say(Lbl2, QStringLiteral("Original Data Convert"));
  }
  if (input == QLatin1String("QOF")) {
    CmcRcvQSw = 0;
    return say(Lbl2, QStringLiteral("Original Data No Convert"));
  }
  // With no window, or an empty choice, the command ends without a message.
  const QString file = window_ ? window_->chooseOpenFile(QStringLiteral("All ( *.* )|*.*|"), s_.DtFDr) : QString();
  if (file.isEmpty()) return;
  door_.clearStopRequest();
  if (QFileInfo(file).size() == 0) return say(Lbl2, QStringLiteral("None DataRecord"));
  // FQT encodes the chosen file as kind QF; the remaining word, QTF, decodes a chosen file in
  // Decipher mode.
  if (input == QLatin1String("FQT")) {
    if (QFileInfo(file).absoluteFilePath() == QFileInfo(tempPath(QLatin1String(kEncoderOutput))).absoluteFilePath())
      return print(QStringLiteral("Error   FileName Same"));
    CmmcBDtBFTF(file, file, "QF");
  } else {
    CmcRcvDtSrt = RcvKind::None;
    CmmcBDtTFBF(file, DecodeMode::Decipher);
  }
}

}  // namespace zepta
