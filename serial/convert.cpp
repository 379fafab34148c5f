// The conversions of files to encoded text and back, as the menu, the
// prompt commands, sending and reception use them.

#include "base/codepage.h"
#include "base/safefile.h"
#include "serial/link.h"

#include <QFile>
#include <QFileInfo>

namespace zepta {

namespace {

constexpr qint64 kEncodeBlock = 64 * 1024;     // bytes encoded between two yields
constexpr qint64 kDecodeBlock = 1024000;       // characters decoded between two yields
constexpr qint64 kProgressMs = 5000;
constexpr qint64 kTrimLimit = 100;             // a longer excess is left alone
const QString kEncoderOutput = QStringLiteral("BTxtTmp.TXT");

QString seconds(qint64 ms) { return QString::number(double(ms) / 1000); }

}  // namespace

namespace {
// Marks a conversion as under way for as long as it runs.
struct Converting {
  explicit Converting(bool& flag) : flag_(flag) { flag_ = true; }
  ~Converting() { flag_ = false; }
  bool& flag_;
};
}  // namespace

bool SerialLink::CmmcBDtBFTF(const QString& source, const QString& name, const QByteArray& kind) {
  const Converting guard(converting_);
  e_.view().setPointer(Pointer::Hourglass);
  const qint64 start = clock_.elapsed();
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) {
    say(Lbl2, QStringLiteral("File Error"));
    e_.view().setPointer(Pointer::Default);
    return false;
  }
  CmcSndBLn = in.size();
  if (CmcSndBLn == 0) {
    pendingMessage = QStringLiteral("Send Data  None Record");
    e_.view().setPointer(Pointer::Default);
    return false;
  }
  print(QStringLiteral("Binary --> Text  ( Stop --> EscKey )"));
  const Cipher* c = IsEncipheredKind(kind) ? cipher() : nullptr;
  QByteArray out = TransferHeader(kind, 2.0 * static_cast<double>(CmcSndBLn));
  out.reserve(out.size() + 2 * CmcSndBLn + 128);
  qint64 lastShown = start;
  while (!in.atEnd()) {
    e_.yield();
    if (e_.run.EscStpSw == 1) {
      say(Lbl1, QStringLiteral("Transaction Stop"));
      e_.view().setPointer(Pointer::Default);
      return false;
    }
    const QByteArray block = in.read(kEncodeBlock);
    const qsizetype at = out.size();
    out.resize(at + 2 * block.size());
    EncodeHex(reinterpret_cast<const uint8_t*>(block.constData()), static_cast<size_t>(block.size()), out.data() + at, c);
    if (clock_.elapsed() - lastShown >= kProgressMs) {
      lastShown = clock_.elapsed();
      say(Lbl1, seconds(lastShown - start) + QStringLiteral(" [Sec]"));
    }
  }
  out += kTrailerMark + TrailerInfo(name, CmcSndBLn);
  if (!WriteFileSafely(tempPath(kEncoderOutput), out)) {
    say(Lbl2, QStringLiteral("File Error"));
    e_.view().setPointer(Pointer::Default);
    return false;
  }
  CmcSndLE = out.size();
  print(seconds(clock_.elapsed() - start) + QStringLiteral("[Sec]  ") + QString::number(CmcSndBLn) + QStringLiteral("[B]  ") +
        QString::number(CmcSndLE) + QStringLiteral("[B]"));
  print(name);
  print(QStringLiteral("Text File Convert"));
  e_.view().setPointer(Pointer::Default);
  return true;
}

bool SerialLink::CmmcBDtTFBF(const QString& input, DecodeMode mode) {
  const Converting guard(converting_);
  const qint64 start = clock_.elapsed();
  QFile in(input);
  if (!in.open(QIODevice::ReadOnly)) {
    say(Lbl2, QStringLiteral("None File"));
    return false;
  }
  const QByteArray text = in.readAll();
  in.close();
  QByteArray kind = CmcRcvDtSrt, info = CmcDtInfrRcv;
  if (mode != DecodeMode::Reception) {
    kind = text.mid(1, 2);
    info = TrailerInfoOf(text);
  }
  CmcRcvFN = TrailerName(info);
  const QString bare = BareReceivedName(CmcRcvFN);
  const bool refusedCipher = IsEncipheredKind(kind) && (mode == DecodeMode::Menu || (mode == DecodeMode::Reception && CmcRcvQSw == 0));
  if (!IsBinaryKind(kind) || refusedCipher) {
    print(QStringLiteral("BinaryDataTextでない"));
    e_.run.EscStpSw = 2;
    say(Lbl1, QStringLiteral("Process Stop"));
    return false;
  }
  CmcRcvSN = tempPath(bare.isEmpty() ? TemporaryName(kind) : bare);
  e_.view().setPointer(Pointer::Hourglass);
  print(QStringLiteral("Text --> Binary  ( Stop --> EscKey )"));
  HexDecoder decoder(IsEncipheredKind(kind) ? cipher() : nullptr);
  QByteArray out;
  out.reserve(text.size() / 2);
  HexEnd end = HexEnd::Boundary;
  for (qint64 at = kHeaderLength; at < text.size(); at += kDecodeBlock) {
    e_.yield();
    if (e_.run.EscStpSw == 1) {
      print(QStringLiteral("ProcessStop"));
      say(Lbl1, QStringLiteral("Process Stop"));
      e_.view().setPointer(Pointer::Default);
      return false;
    }
    const qint64 n = std::min<qint64>(kDecodeBlock, text.size() - at);
    end = decoder.decode(text.constData() + at, static_cast<size_t>(n), out);
    if (end != HexEnd::Boundary && end != HexEnd::OddDigit) break;
  }
  switch (end) {
    case HexEnd::Trailer: print(QStringLiteral("ZEnd")); break;
    case HexEnd::OddDigit: print(QStringLiteral("E(Data Error)")); break;
    case HexEnd::TrailerInPair: print(QStringLiteral("Z End  (Data Error)")); break;
    case HexEnd::BadCharacter:
      print(QStringLiteral("ErrorData ") + QString::number(static_cast<unsigned char>(decoder.bad()), 16).toUpper() +
            QStringLiteral("[H]"));
      break;
    case HexEnd::Boundary: print(QStringLiteral("Data MostRear  End")); break;
  }
  const auto announced = TrailerCount(info);
  const qint64 difference = announced ? out.size() - std::llabs(*announced) : 0;
  if (difference >= 1 && difference <= kTrimLimit && difference < out.size()) out.truncate(out.size() - difference);
  if (!WriteFileSafely(CmcRcvSN, out)) {
    say(Lbl2, QStringLiteral("None File"));
    e_.view().setPointer(Pointer::Default);
    return false;
  }
  print(QString::fromUtf8(info));
  print(QString::number(out.size()) + QStringLiteral("B  ") + QString::number(difference));
  if (kind != "QM" || mode == DecodeMode::Decipher)
    print(seconds(clock_.elapsed() - start) + QStringLiteral("[Sec]  ") + CmcRcvSN);
  print(QStringLiteral("BinaryFile Convert"));
  e_.view().setPointer(Pointer::Default);
  return true;
}

// "CBF", "CTF": the file named in J memory X.
namespace {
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
  if (QFileInfo(path).size() == 0) return say(Lbl2, QStringLiteral("Data  None Record"));
  e_.run.EscStpSw = 0;
  CmcRcvDtSrt.clear();
  CmmcBDtTFBF(path, DecodeMode::Menu);
  e_.run.EscStpSw = 0;
}

void SerialLink::CTF(const QString&) {
  QString path;
  if (!namedFile(e_, &path)) return;
  const QString canonical = QFileInfo(path).absoluteFilePath();
  for (const QString& own : {kEncoderOutput, QStringLiteral("QTTmp.TXT")})
    if (canonical == QFileInfo(tempPath(own)).absoluteFilePath()) return say(Lbl2, QStringLiteral("Error   FileName Same"));
  if (QFileInfo(path).size() == 0) return say(Lbl2, QStringLiteral("Data  None Record"));
  e_.run.EscStpSw = 0;
  CmmcBDtBFTF(path, path, "BF");
  e_.run.EscStpSw = 0;
}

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
    e_.run.EscStpSw = 0;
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
  const QString file = window_ ? window_->chooseOpenFile(QStringLiteral("All ( *.* )|*.*|"), s_.DtFDr) : QString();
  if (file.isEmpty()) return;
  e_.run.EscStpSw = 0;
  if (QFileInfo(file).size() == 0) return say(Lbl2, QStringLiteral("None DataRecord"));
  if (input == QLatin1String("FQT")) {
    if (QFileInfo(file).absoluteFilePath() == QFileInfo(tempPath(kEncoderOutput)).absoluteFilePath())
      return print(QStringLiteral("Error   FileName Same"));
    CmmcBDtBFTF(file, file, "QF");
  } else {
    CmcRcvDtSrt.clear();
    CmmcBDtTFBF(file, DecodeMode::Decipher);
  }
}

}  // namespace zepta
