/*
 * Parses and checks the link's two settings strings, CmSet and CmCnt, and reads J numbers.
 * FieldScanner cuts the text into fields that each end in a comma. ParseCmSet checks up to four
 * numeric fields against their ranges and passes what is left to ParseLine. ParseCmCnt reads nine
 * fields, checks each against its codes or range, and checks the piece size against the send
 * buffer. Each refusal returns nothing and leaves a message in SettingsProblem naming the failing
 * field, counted from 1.
 */
#include "serial/linksettings.h"

#include <QRegularExpression>

#include <cmath>

namespace zepta {

namespace {

// Cuts a settings string into fields. A field must be ended by a comma; a
// CR or the end of the text before it is the scanner's ",None".
class FieldScanner {
 public:
  explicit FieldScanner(const QString& text) : text_(text) {}
  // Skips leading spaces, then returns the text up to the next comma. A CR or the end of the text
  // stops the search, so "3,1024" gives "3" and then nothing, with ",None" set in
  // problem->scanner.
  std::optional<QString> next(SettingsProblem* problem) {
    while (at_ < text_.size() && text_[at_] == QLatin1Char(' ')) ++at_;
    for (qsizetype i = at_; i < text_.size(); ++i) {
      if (text_[i] == QLatin1Char('\r')) break;
      if (text_[i] == QLatin1Char(',')) {
        const QString field = text_.mid(at_, i - at_);
        at_ = i + 1;
        return field;
      }
    }
    problem->scanner = QStringLiteral(",None");
    return std::nullopt;
  }
  // Everything after the last comma taken, CR included; ParseCmSet hands this to ParseLine as
  // field 5.
  QString rest() const { return text_.mid(at_); }

 private:
  QString text_;
  qsizetype at_ = 0;
};

// A whole number in [lo, hi]; nothing for text that is no number.
std::optional<int> numberIn(const QString& field, double lo, double hi) {
  bool ok = false;
  const double v = field.trimmed().toDouble(&ok);
  // The negated comparison also refuses NaN, and the range bounds are inclusive.
  if (!ok || !(v >= lo && v <= hi)) return std::nullopt;
  // Rounds to the nearest whole number, halves away from zero, so "2.6" in [0, 3] becomes 3.
  return static_cast<int>(std::lround(v));
}

bool oneOf(const QString& field, std::initializer_list<const char*> codes) {
  for (const char* c : codes)
    if (field == QLatin1String(c)) return true;
  return false;
}

bool memoryCode(const QString& field, QChar first) {
  // Exactly two characters, the given sign and a digit 0 to 3: "#2" and "+0" pass, "#4" fails.
  return field.size() == 2 && field[0] == first && field[1] >= QLatin1Char('0') && field[1] <= QLatin1Char('3');
}

// Only the first letter is checked; whatever follows the J is not looked at here.
bool jCode(const QString& field, bool lowerToo) {
  return field.size() >= 2 && (field[0] == QLatin1Char('J') || (lowerToo && field[0] == QLatin1Char('j')));
}

}  // namespace

QString PortSettings::statusText() const {
  // Example: port 3, buffers 32500, handshaking 2 and line "19200,N,8,1" give
  // "COM3,32500,32500,2,19200,N,8,1".
  return QStringLiteral("COM%1,%2,%3,%4,%5").arg(CmcPrt).arg(inBuffer).arg(CmcOtBffrSz).arg(handshaking).arg(line);
}

std::optional<LineSettings> ParseLine(const QString& text, int handshaking) {
  const QStringList f = text.split(QLatin1Char(','));
  // Example: "19200,N,8,1" has four parts; a fifth comma refuses the whole line.
  if (f.size() != 4) return std::nullopt;
  LineSettings s;
  s.handshaking = handshaking;
  bool ok = false;
  s.speed = f[0].trimmed().toInt(&ok);
  if (!ok || s.speed <= 0) return std::nullopt;
  struct ParityRow {
    const char* letter;
    QSerialPort::Parity parity;
  };
  static const ParityRow kParities[] = {{"N", QSerialPort::NoParity},   {"E", QSerialPort::EvenParity},
                                        {"O", QSerialPort::OddParity},  {"M", QSerialPort::MarkParity},
                                        {"S", QSerialPort::SpaceParity}};
  // Parity letters are read regardless of case, so "n" is the same as "N".
  const QString p = f[1].trimmed().toUpper();
  const ParityRow* row = nullptr;
  for (const ParityRow& r : kParities)
    if (p == QLatin1String(r.letter)) row = &r;
  if (!row) return std::nullopt;
  s.parity = row->parity;
  const int bits = f[2].trimmed().toInt(&ok);
  if (!ok || bits < 5 || bits > 8) return std::nullopt;
  // The cast holds because QSerialPort::DataBits numbers Data5 to Data8 as 5 to 8.
  s.dataBits = static_cast<QSerialPort::DataBits>(bits);
  const QString stop = f[3].trimmed();
  // Stop bits must match one of three exact strings; "1.0" is refused.
  if (stop == QLatin1String("1")) s.stopBits = QSerialPort::OneStop;
  else if (stop == QLatin1String("1.5")) s.stopBits = QSerialPort::OneAndHalfStop;
  else if (stop == QLatin1String("2")) s.stopBits = QSerialPort::TwoStop;
  else return std::nullopt;
  return s;
}

std::optional<PortSettings> ParseCmSet(const QString& text, bool onlyBuffers, SettingsProblem* problem) {
  FieldScanner scan(text);
  PortSettings s;
  struct Range {
    int PortSettings::*field;
    double lo, hi;
  };
  static const Range kFields[] = {{&PortSettings::CmcPrt, 1, 16},
                                  {&PortSettings::inBuffer, 1024, 32500},
                                  {&PortSettings::CmcOtBffrSz, 512, 32500},
                                  {&PortSettings::handshaking, 0, 3}};
  auto incorrect = [problem](int n) {
    problem->message = QStringLiteral("CmSet のSet Incorrect ") + QString::number(n);
    return std::nullopt;
  };
  // With onlyBuffers, handshaking is not read and keeps its default, and the line stays empty.
  const int fields = onlyBuffers ? 3 : 4;
  for (int n = 0; n < fields; ++n) {
    const auto field = scan.next(problem);
    // A missing comma gives the general description message, not a field number.
    if (!field) {
      problem->message = QStringLiteral("CmSet の記述  Incorrect");
      return std::nullopt;
    }
    const auto v = numberIn(*field, kFields[n].lo, kFields[n].hi);
    // Example: an inBuffer of "1000" is below 1024 and gives "CmSet のSet Incorrect 2".
    if (!v) return incorrect(n + 1);
    s.*(kFields[n].field) = *v;
  }
  if (onlyBuffers) return s;
  // For "3,32500,32500,2,19200,N,8,1", rest() is "19200,N,8,1".
  s.line = scan.rest();
  const auto line = ParseLine(s.line, s.handshaking);
  if (!line) return incorrect(5);
  s.lineSettings = *line;
  // The receive buffer size is set only after ParseLine, which does not fill it in.
  s.lineSettings.inBuffer = s.inBuffer;
  return s;
}

QString TransferControl::statusText() const {
  return QStringList{CmcRcvRcMmry,         QString::number(CmcRcvDtRcIntrvl), QString::number(CmcRcvTxEDtct),
                     QString::number(CmcRTxtLm), CmcSndTDt,                   CmcSndBDt,
                     QString::number(CmcSndChrNmb), CmcSndTxDtSt,              CmcSndTxDtEnd}
      .join(QLatin1Char(','));
}

std::optional<TransferControl> ParseCmCnt(const QString& text, int sendBuffer, SettingsProblem* problem) {
  // The added comma lets the ninth field end at the end of the text; a CR still cuts the scan
  // short.
  FieldScanner scan(text + QLatin1Char(','));
  TransferControl t;
  QString f[9];
  for (QString& field : f) {
    const auto v = scan.next(problem);
    if (!v) {
      problem->message = QStringLiteral("CmCnt の記述 Incorrect");
      return std::nullopt;
    }
    field = *v;
  }
  auto incorrect = [problem](int n) {
    problem->message = QStringLiteral("CmCnt のSet Incorrect ") + QString::number(n);
    return std::nullopt;
  };
  if (!(oneOf(f[0], {"P", "p", "T", "t", "D", "d", "F", "f"}) || memoryCode(f[0], QLatin1Char('#')) ||
        memoryCode(f[0], QLatin1Char('+')) || jCode(f[0], true)))
    return incorrect(1);
  t.CmcRcvRcMmry = f[0];
  bool ok = false;
  // The sign is dropped, so "-500" is taken as 500 ms; the check uses the unrounded magnitude.
  const double interval = std::fabs(f[1].trimmed().toDouble(&ok));
  if (!ok || interval < 10 || interval > 65530) return incorrect(2);
  t.CmcRcvDtRcIntrvl = static_cast<int>(std::lround(interval));
  const auto detect = numberIn(f[2], 0, 1);
  if (!detect) return incorrect(3);
  t.CmcRcvTxEDtct = *detect;
  const auto limit = numberIn(f[3], 0, 2147483647.0);
  if (!limit) return incorrect(4);
  t.CmcRTxtLm = *limit;
  if (!(oneOf(f[4], {"TF", "T", "D"}) || memoryCode(f[4], QLatin1Char('#')) || jCode(f[4], false))) return incorrect(5);
  t.CmcSndTDt = f[4];
  if (!oneOf(f[5], {"BF", "PF", "SF", "VF", "QF", "P", "p", "B0", "B1", "B2", "B3", "QT", "QD"})) return incorrect(6);
  t.CmcSndBDt = f[5];
  // The piece size must also fit the send buffer given by the caller, for example CmSet's 32500.
  const auto count = numberIn(f[6], 1, 2147483647.0);
  if (!count) return incorrect(7);
  if (*count > sendBuffer) {
    problem->message = QStringLiteral("Character Number > Send Buffer");
    return std::nullopt;
  }
  t.CmcSndChrNmb = *count;
  if (!oneOf(f[7], {"N", "T"})) return incorrect(8);
  t.CmcSndTxDtSt = f[7];
  if (!oneOf(f[8], {"N", "T", "E", "TE"})) return incorrect(9);
  t.CmcSndTxDtEnd = f[8];
  return t;
}

// Reads a number from the start of the text and ignores what follows it: "12.5E-3abc" gives
// 0.0125.
std::optional<double> ReadJNumber(const QString& text, QString* problem) {
  if (text.isEmpty()) {
    *problem = QStringLiteral("None Character");
    return std::nullopt;
  }
  const QChar c = text[0];
  if (!(c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('.'))) {
    *problem = QStringLiteral("None NumberChrctr [") + c + QLatin1Char(']');
    return std::nullopt;
  }
  // Digits with an optional point, or a point followed by digits; "-." has no match and gives the
  // "+ - ." message.
  static const QRegularExpression kMantissa(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)"));
  const auto m = kMantissa.match(text);
  if (!m.hasMatch()) {
    *problem = QStringLiteral("+ - .");
    return std::nullopt;
  }
  QString number = m.captured(0);
  const QString rest = text.mid(number.size());
  if (rest.startsWith(QLatin1Char('E')) || rest.startsWith(QLatin1Char('e'))) {
    const QString exp = rest.mid(1);
    // "E+" passes this first-character check but fails the exponent pattern, which gives the
    // second message.
    if (exp.isEmpty() || !(exp[0].isDigit() || exp[0] == QLatin1Char('+') || exp[0] == QLatin1Char('-'))) {
      *problem = QStringLiteral("E_,  E_");
      return std::nullopt;
    }
    static const QRegularExpression kExponent(QStringLiteral("^[+-]?\\d+"));
    const auto e = kExponent.match(exp);
    if (!e.hasMatch()) {
      *problem = QStringLiteral("E+_,  E-_");
      return std::nullopt;
    }
    // The exponent is rebuilt with an upper-case E, so "e" and "E" are read the same.
    number += QLatin1Char('E') + e.captured(0);
  }
  return number.toDouble();
}

void CopyLinkSettings(const Settings& from, Settings& to) {
  // Only these eight keys are copied; the other settings in "to" are kept.
  to.CmSet = from.CmSet;
  to.CmCnt = from.CmCnt;
  to.CmTxE = from.CmTxE;
  to.CmHOf = from.CmHOf;
  to.CmcBT = from.CmcBT;
  to.ATMCM = from.ATMCM;
  to.ATMDM = from.ATMDM;
  to.CmDev = from.CmDev;
}

}  // namespace zepta
