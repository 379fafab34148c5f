// The memory dump "P*", the collected data and where it goes.

#include "base/fault.h"
#include "base/numtext.h"
#include "base/safefile.h"
#include "engine/engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace zepta {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The eight fields of the dump format setting, parsed once per dump.
enum class IndexStyle {
  None,         // "0": no index
  Number,       // "N": the cell number
  Kind,         // "MN": the kind letter and the cell number
  KindEquals,   // "MN=": the kind letter, the cell number and "="
};
enum class ValueText {
  General,   // the general number form
  Degrees,   // "D": degrees, minutes and seconds
  Time,      // "T": hours, minutes and seconds
};
enum class Align {
  Zeros,          // "LZ": zeros between index and value
  BlanksBefore,   // "LS": blanks before the value
  BlanksAfter,    // "RS": blanks after the value
};
enum class LineStyle {
  Lines,            // "L": records in lines of the line width
  Joined,           // "+": records joined into one string
  NoLeadingZeros,   // "*": joined, leading zeros removed
  Split,            // "#": joined, leading zeros removed, a break after the split position
};
enum class Destination {
  None,           // "0": nothing collected
  Collect,        // "Z": collected only
  Picture,        // "P": the picture box shows the collected data
  Memory,         // "M": text memory 1
  MemoryAdd,      // "M+": appended to text memory 1
  DataText,       // "T": the data text box
  DataTextAdd,    // "T+": appended to the data text box
  File,           // "F": the data file
  MemoryFile,     // "MF": text memory 1 and the data file
  DataTextFile,   // "TF": the data text box and the data file
};

struct DumpFormat {
  IndexStyle index = IndexStyle::Kind;
  ValueText text = ValueText::General;
  bool comma = false;             // "C" forms: a comma table
  bool commaAfterIndex = false;   // "CC" forms: a comma after the index too
  int lineWidth = 80;
  int fieldWidth = 0;
  bool defaultWidth = false;      // field width "D": the kind's own
  Align align = Align::BlanksAfter;
  LineStyle style = LineStyle::Lines;
  bool wrap = false;              // a trailing "L" of a joined style
  int split = 0;
  Destination destination = Destination::Collect;

  // Zeros pad only the general and plain time forms.
  bool zeroPadded() const {
    return align == Align::Zeros && (text == ValueText::General || (text == ValueText::Time && !comma));
  }
};

template <class T>
struct Spelling {
  const char* text;
  T value;
};

// The value a field spells, or nothing.
template <class T, size_t N>
std::optional<T> spelled(const QString& field, const Spelling<T> (&table)[N]) {
  for (const Spelling<T>& s : table)
    if (field == QLatin1String(s.text)) return s.value;
  return std::nullopt;
}

constexpr Spelling<IndexStyle> kIndexStyles[] = {
    {"0", IndexStyle::None}, {"N", IndexStyle::Number}, {"MN", IndexStyle::Kind}, {"MN=", IndexStyle::KindEquals}};

struct FormSpelling {
  ValueText text;
  bool comma, commaAfterIndex;
};
constexpr Spelling<FormSpelling> kValueForms[] = {
    {"0", {ValueText::General, false, false}},  {"D", {ValueText::Degrees, false, false}},
    {"T", {ValueText::Time, false, false}},     {"C", {ValueText::General, true, false}},
    {"CC", {ValueText::General, true, true}},   {"DC", {ValueText::Degrees, true, false}},
    {"DCC", {ValueText::Degrees, true, true}},  {"TC", {ValueText::Time, true, false}},
    {"TCC", {ValueText::Time, true, true}},
};

constexpr Spelling<Align> kAligns[] = {{"LZ", Align::Zeros}, {"LS", Align::BlanksBefore}, {"RS", Align::BlanksAfter}};

struct StyleSpelling {
  LineStyle style;
  bool wrap;
};
constexpr Spelling<StyleSpelling> kLineStyles[] = {
    {"L", {LineStyle::Lines, false}},          {"+", {LineStyle::Joined, false}},
    {"*", {LineStyle::NoLeadingZeros, false}}, {"#", {LineStyle::Split, false}},
    {"+L", {LineStyle::Joined, true}},         {"*L", {LineStyle::NoLeadingZeros, true}},
    {"#L", {LineStyle::Split, true}},
};

constexpr Spelling<Destination> kDestinations[] = {
    {"0", Destination::None},         {"Z", Destination::Collect},          {"P", Destination::Picture},
    {"M", Destination::Memory},       {"M+", Destination::MemoryAdd},       {"T", Destination::DataText},
    {"T+", Destination::DataTextAdd}, {"F", Destination::File},             {"MF", Destination::MemoryFile},
    {"TF", Destination::DataTextFile},
};

constexpr int kMinLineWidth = 10;
constexpr int kMaxLineWidth = 1000;
constexpr int kFields = 8;

// Cuts the setting into its fields: the first seven end at a comma (a line
// break or the end before it is a missing field), the eighth is the rest.
// Blanks in front of a field are skipped. On failure *missing is the number
// of the missing field.
bool cutFields(const QString& text, QStringList* fields, int* missing) {
  static const QRegularExpression kLineBreak(QStringLiteral("[\r\n]"));
  qsizetype pos = 0;
  for (int i = 1; i <= kFields; ++i) {
    while (pos < text.size() && text[pos] == QLatin1Char(' ')) ++pos;
    qsizetype end = text.size();
    const qsizetype lineEnd = text.indexOf(kLineBreak, pos);
    if (i < kFields) {
      end = text.indexOf(QLatin1Char(','), pos);
      if (end < 0 || (lineEnd >= 0 && lineEnd < end)) {
        *missing = i;
        return false;
      }
    } else if (lineEnd >= 0) {
      end = lineEnd;
    }
    *fields << text.mid(pos, end - pos).trimmed();
    pos = end + 1;
  }
  return true;
}

// A numeric field rounded and held to lo..hi; false when it is no number.
bool widthField(const QString& field, int lo, int hi, int* value) {
  bool ok = false;
  const double v = field.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return false;
  *value = static_cast<int>(std::clamp(std::nearbyint(v), double(lo), double(hi)));
  return true;
}

// Parses the setting; on failure *field is the field number and *missing
// tells whether it was missing or invalid.
bool parseFormat(const QString& text, DumpFormat* f, int* field, bool* missing) {
  QStringList parts;
  *missing = !cutFields(text, &parts, field);
  if (*missing) return false;
  auto bad = [&](int i) {
    *field = i;
    return false;
  };
  const auto index = spelled(parts[0], kIndexStyles);
  if (!index) return bad(1);
  const auto form = spelled(parts[1], kValueForms);
  if (!form) return bad(2);
  if (!widthField(parts[2], kMinLineWidth, kMaxLineWidth, &f->lineWidth)) return bad(3);
  f->defaultWidth = parts[3] == QLatin1String("D");
  if (!f->defaultWidth && !widthField(parts[3], 0, f->lineWidth, &f->fieldWidth)) return bad(4);
  const auto align = spelled(parts[4], kAligns);
  if (!align) return bad(5);
  const auto style = spelled(parts[5], kLineStyles);
  if (!style) return bad(6);
  if (!widthField(parts[6], 0, f->lineWidth, &f->split)) return bad(7);
  const auto destination = spelled(parts[7], kDestinations);
  if (!destination) return bad(8);
  f->index = *index;
  f->text = form->text;
  f->comma = form->comma;
  f->commaAfterIndex = form->commaAfterIndex;
  f->align = *align;
  f->style = style->style;
  f->wrap = style->wrap;
  f->destination = *destination;
  return true;
}

// Parses the format, or reports the field that is missing or invalid.
bool readFormat(Engine& e, const QString& format, DumpFormat* f) {
  int field = 0;
  bool missing = false;
  if (parseFormat(format, f, &field, &missing)) return true;
  e.Fail("MDtRcTr",
         (missing ? QStringLiteral("MDtRc  None ,") : QStringLiteral("MDtRc Set   Incorrect ")) + QString::number(field),
         ErrKind::ErMsgNPg);
  return false;
}

// What a dump kind lists.
struct Kind {
  char16_t letter;
  int highest;       // the highest cell, or one of the program lengths below
  int offset;
  int width;         // default field width; kLineWidth: the line width
  int step;          // column step of the picture box
  bool numeric;
};

constexpr int kProgramLength = -1;        // the program's length
constexpr int kProgramLengthPlus = -2;    // the program's length + 100 (the native copies)
constexpr int kLineWidth = 0;

constexpr Kind kKinds[] = {
    {u'M', 24000, 1, 20, 1, true},
    {u'N', 2050, 1, 40, 2, true},
    {u'x', 1050, 1, 40, 2, true},
    {u'X', 1050, 1, 40, 2, false},
    {u'F', 2000, 1, 40, 2, false},
    {u'J', 22000, 1, kLineWidth, 4, false},
    {u'A', 1000, 1, kLineWidth, 4, false},
    {u'L', 10000, 1, 20, 1, true},
    {u'l', 10000, 1, 20, 1, true},
    {u'C', 100, 1, 20, 1, true},
    {u'c', 100, 1, 20, 1, true},
    {u'D', 200, 1, 20, 1, true},
    {u'E', 200, 1, 20, 1, true},
    {u'I', 200, 1, 20, 1, true},
    {u'T', kProgramLengthPlus, 0, 10, 1, false},
    {u'G', kProgramLengthPlus, 0, 10, 1, false},
    {u't', kProgramLength, 0, 10, 1, false},
};

// The time and degree texts are wider than any kind's own width.
constexpr int kTimeTextWidth = 40;
constexpr int kTimeTextStep = 2;
// The column step of results outside a dump.
constexpr int kResultStep = 4;
// The three signs of the degree text are double-width characters.
constexpr int kDegreeExtra = 3;

const Kind* findKind(char16_t c) {
  for (const Kind& k : kKinds)
    if (k.letter == c) return &k;
  return nullptr;
}

// An extended cell (10 bytes, little-endian) as 20 hexadecimal digits,
// most significant first.
QString extendedHex(const std::vector<int32_t>& cells, int i) {
  unsigned char bytes[10] = {};
  const size_t at = static_cast<size_t>(i) * 10;
  if (at + 10 <= cells.size() * 4) std::memcpy(bytes, reinterpret_cast<const unsigned char*>(cells.data()) + at, 10);
  QString text;
  for (int b = 9; b >= 0; --b) text += QStringLiteral("%1").arg(bytes[b], 2, 16, QLatin1Char('0')).toUpper();
  return text;
}

QString hexDigits(int v, int width) { return QStringLiteral("%1").arg(v, width, 16, QLatin1Char('0')).toUpper(); }

QString strippedLeadingZeros(const QString& s) {
  qsizetype i = 0;
  while (i + 1 < s.size() && s[i] == QLatin1Char('0')) ++i;
  return s.mid(i);
}

// "P*S": prints count characters of the program from position x.
void printProgramPart(Engine& e, double x, double count) {
  RunState& run = e.run;
  if (!(x >= 1 && count >= 1)) return e.Fail("PrntMDt", QStringLiteral("_P*S  Extent Over"));
  if (count > run.PgLen) return e.Fail("PrntMDt", QStringLiteral("P_*S  Extent Over"));
  // Compared as doubles first: a start past the text prints an empty line.
  const int from = static_cast<int>(std::min(std::nearbyint(x), double(run.PgLen) + 1)) - 1;
  const int length = std::min(static_cast<int>(std::nearbyint(count)), run.PgLen - from);
  e.PrntC();
  e.picture().print(QString(reinterpret_cast<const QChar*>(run.PgTxt.data()) + from, std::max(length, 0)));
}

// The range checks of a dump; false after the report.
bool checkRange(Engine& e, const Kind& kind, double x, double count, double s, double n) {
  const QString kindText(QChar(kind.letter));
  const int highest = kind.highest == kProgramLength       ? e.run.PgLen
                      : kind.highest == kProgramLengthPlus ? e.run.PgLen + 100
                                                           : kind.highest;
  // Written so that NaN fails each check: the loop casts s and s + n.
  QString check;
  if (!(x >= 0)) check = QStringLiteral("X P*") + kindText + QStringLiteral("  0 <= X");
  else if (!(count >= 1)) check = QStringLiteral("PX*") + kindText + QStringLiteral("  1 <= X");
  else if (!(s <= highest)) check = QStringLiteral("_P *");
  else if (!(n <= highest + kind.offset && s + n <= highest + 1)) check = QStringLiteral("P_*");
  if (check.isEmpty()) return true;
  switch (kind.letter) {
    case u'L': case u'l': e.Fail("PrntMDt", check, ErrKind::LEr); break;
    case u'N': e.Fail("PrntMDt", check, ErrKind::NEr); break;
    case u'x': e.Fail("PrntMDt", check, ErrKind::XEr); break;
    case u'J': e.Fail("PrntMDt", check, ErrKind::JEr); break;
    default: e.Fail("PrntMDt", check + kindText + QStringLiteral("  Extent Over")); break;
  }
  return false;
}

// One cell: its value for the numeric kinds, its text for the others.
struct Cell {
  double value = 0;
  QString text;
};

Cell fetchCell(Engine& e, char16_t kind, int64_t i) {
  const size_t k = static_cast<size_t>(i);
  const NativeArrays& native = e.native;
  switch (kind) {
    case u'M': return {double(e.mem.MMem[k]), {}};
    case u'N': return {e.mem.NMem[k], {}};
    case u'x': return {e.mem.XMem[k], {}};
    case u'X': return {0, extendedHex(native.EXMem, static_cast<int>(i))};
    case u'F': return {0, extendedHex(native.EReg, static_cast<int>(i))};
    case u'J': return {0, e.mem.JMem[k]};
    case u'A': return {0, e.settings().ExctF[k]};
    case u'L': return {native.EngLblTbl[k] ? double(native.EngLblTbl[k] + 1) : 0.0, {}};
    case u'l': return {double(e.run.LblTbl[k]), {}};
    case u'C': return {double(native.EngCallStk[k]), {}};
    case u'c': return {double(e.run.CallStk[k]), {}};
    case u'D': return {double(e.regs.EngStat[k]), {}};
    case u'E': return {double(native.EngErr[k]), {}};
    case u'I': return {double(e.regs.IReg[k]), {}};
    case u'T': return {0, hexDigits(k < native.PgBytes.size() ? native.PgBytes[k] : 0, 2)};
    case u'G': return {0, hexDigits(k < native.GrfBytes.size() ? native.GrfBytes[k] : 0, 2)};
    default: return {0, hexDigits(int(e.ch(static_cast<int>(i))), 4)};   // "t"
  }
}

QString valueText(const DumpFormat& f, double v) {
  switch (f.text) {
    case ValueText::Degrees: return DegreeText(v);
    case ValueText::Time: return TimeText(v);
    default: return NumText(v);
  }
}

// The line the picture box shows for a cell.
QString shownLine(const DumpFormat& f, const QString& letter, const QString& number, const QString& text) {
  switch (f.index) {
    case IndexStyle::None: return QStringLiteral(" ") + text;
    case IndexStyle::Number: return QStringLiteral(" ") + number + QStringLiteral(" ") + text;
    case IndexStyle::Kind: return QStringLiteral(" ") + letter + number + QStringLiteral(" ") + text;
    default: return QStringLiteral(" ") + letter + number + QStringLiteral("=") + text;
  }
}

// The collected record of a cell: index and value padded to the width.
QString record(const DumpFormat& f, char16_t kind, const QString& letter, const QString& number, QString text,
               double value, int width) {
  QString index;
  switch (f.index) {
    case IndexStyle::None: break;
    case IndexStyle::Number:
      index = number.rightJustified(5, QLatin1Char(' '));
      if (!f.commaAfterIndex && f.align != Align::BlanksBefore) index += QLatin1Char(' ');
      break;
    case IndexStyle::Kind: index = (letter + number + QLatin1Char(' ')).rightJustified(6, QLatin1Char(' ')); break;
    case IndexStyle::KindEquals: index = (letter + number + QStringLiteral(" = ")).rightJustified(8, QLatin1Char(' ')); break;
  }
  if (f.commaAfterIndex) index += QLatin1Char(',');
  int pad = width - static_cast<int>(index.size() + text.size());
  if (f.text == ValueText::Degrees) pad -= kDegreeExtra;
  if (f.zeroPadded()) {
    QString sign;
    if ((kind == u'M' || kind == u'N' || kind == u'X' || kind == u'x') && value < 0) {
      sign = QStringLiteral("-");
      text = text.mid(1);
    }
    if (f.style == LineStyle::Lines) pad -= 1;
    return index + sign + QString(std::max(pad, 0), QLatin1Char('0')) + text;
  }
  const QString blanks(std::max(pad - 1, 0), QLatin1Char(' '));
  return f.align == Align::BlanksAfter ? index + text + blanks : index + blanks + text;
}

// Breaks text into lines of width characters (after a first line of head
// characters when head is not 0) while at least width + 3 characters remain;
// the rest is the last line. Works by index in one pass and yields every
// line, as long runs do; false when the run ended meanwhile.
bool wrapLines(Engine& e, QString& text, qsizetype head, int width) {
  QString out;
  out.reserve(text.size() + (text.size() / width + 2) * kCrLf.size());
  qsizetype at = 0;
  if (head != 0) {
    at = std::min(head, text.size());
    out += QStringView(text).left(at);
    out += kCrLf;
  }
  for (; text.size() - at >= width + 3; at += width) {
    out += QStringView(text).mid(at, width);
    out += kCrLf;
    e.yield();
    if (!e.run.active()) return false;
  }
  out += QStringView(text).mid(at);
  out += kCrLf;
  text = std::move(out);
  return true;
}

// Closes the collected data after the last cell: the last line, the joined
// styles' zeros, breaks and wrapping, and the line with the seconds. False
// when the run ended meanwhile.
bool closeCollected(Engine& e, const DumpFormat& f, QString& line) {
  QString& dt = e.run.NkvDt;
  switch (f.style) {
    case LineStyle::Lines:
      if (!line.isEmpty()) {
        if (line.endsWith(QLatin1Char(','))) line.back() = QLatin1Char(' ');
        dt += line + kCrLf;
      }
      break;
    case LineStyle::Joined:
      if (f.wrap && !wrapLines(e, dt, 0, f.lineWidth)) return false;
      if (!f.wrap) dt += kCrLf;
      break;
    case LineStyle::NoLeadingZeros:
      dt = strippedLeadingZeros(dt);
      if (f.wrap && !wrapLines(e, dt, 0, f.lineWidth)) return false;
      if (!f.wrap) dt += kCrLf;
      break;
    case LineStyle::Split:
      dt = strippedLeadingZeros(dt);
      if (f.wrap || f.split == 0) {
        if (!wrapLines(e, dt, f.wrap ? f.split : 0, f.lineWidth)) return false;
      } else {
        dt = dt.left(f.split) + kCrLf + dt.mid(f.split) + kCrLf;
      }
      break;
  }
  dt += NumText(e.run.DfTmNkv) + QStringLiteral("[Sec]") + kCrLf;
  return true;
}

// Hands the collected data to the format's destination.
void routeCollected(Engine& e, Destination d) {
  RunState& run = e.run;
  DataTextPort& data = e.data();
  QString& dt = run.NkvDt;
  switch (d) {
    case Destination::None:
    case Destination::Collect:
      run.DtFlSw = 0;
      data.setShown(false);
      break;
    case Destination::Picture:
      e.picture().clear();
      e.picture().print(dt);
      run.DtFlSw = 1;
      data.setShown(false);
      break;
    case Destination::Memory:
    case Destination::MemoryFile:
      e.mem.TxtMText[1] = dt;
      e.mem.TxtMName[1] = QStringLiteral("M1Dt.TXT");
      e.labels.set(Lbl2, QStringLiteral("TxtM1   MemoryData Record  M1Dt.TXT"));
      data.setShown(false);
      run.DtFlSw = d == Destination::Memory ? 1 : 0;
      break;
    case Destination::MemoryAdd:
      if (dt.startsWith(QStringLiteral("F1") + kCrLf)) dt.remove(0, 4);
      e.mem.TxtMText[1] += dt;
      e.labels.set(Lbl2, QStringLiteral("TxtM1   Add MemoryData"));
      run.DtFlSw = 1;
      break;
    case Destination::DataText:
    case Destination::DataTextFile:
      data.setDataText(dt);
      data.setFileName(QStringLiteral("NkvMmryDt.TXT"));
      e.labels.set(Lbl2, QStringLiteral("DtTxtBx   MemoryData Record"));
      run.DtFlSw = d == Destination::DataText ? 1 : 0;
      break;
    case Destination::DataTextAdd:
      data.setDataText(data.wholeText() + dt);
      e.labels.set(Lbl2, QStringLiteral("DtTxtBx   Add MemoryData"));
      run.DtFlSw = 1;
      break;
    case Destination::File:
      run.DtFlSw = 0;
      break;
  }
  if (d == Destination::File || d == Destination::MemoryFile || d == Destination::DataTextFile) e.DtFlRcTr();
}

}  // namespace

QString Engine::dataFilePath() const {
  const QString folder = settings_.TmpDr.isEmpty() ? QCoreApplication::applicationDirPath() : settings_.TmpDr;
  return QDir(folder).filePath(QStringLiteral("MmDtTmp.TXT"));
}

bool Engine::MDtRcTr(const QString& format) {
  DumpFormat f;
  return readFormat(*this, format, &f);
}

void Engine::PrntMDt(double count, char16_t kindChar) {
  DumpFormat f;
  if (!readFormat(*this, settings_.MDtRc, &f)) return;
  if (kindChar == u'S') return printProgramPart(*this, regs.X(), count);
  const Kind* kind = findKind(kindChar);
  if (!kind) return Fail("PrntMDt", QStringLiteral("P_ _ _"));
  const double x = regs.X();
  if (kindChar == u't' && x < 1) return Fail("PrntMDt", QStringLiteral("_P*t  Extent Over"));
  const double s = std::nearbyint(x), n = std::nearbyint(count);
  if (!checkRange(*this, *kind, x, count, s, n)) return;

  int width = f.fieldWidth;
  int step = kind->step;
  if (f.defaultWidth) {
    width = kind->width == kLineWidth ? f.lineWidth : kind->width;
    if (f.text != ValueText::General) {
      width = kTimeTextWidth;
      step = kTimeTextStep;
    }
  }
  const QString letter = kindChar == u'l' ? QStringLiteral("L") : QString(QChar(kindChar));
  const bool collect = f.destination != Destination::None;
  run.DfTmNkv = double(nowMs() - run.TNkv_PgSt) / 1000;
  QString line;   // line buffer of style "L"

  // The range is checked: s and s + n lie within the kind's cells.
  const int64_t first = static_cast<int64_t>(s), end = static_cast<int64_t>(s + n);
  for (int64_t i = first; i < end; ++i) {
    yield();
    if (run.PgON == ProgramOn::Idle || run.PgON == ProgramOn::TimersAfterRun) return;
    run.PrntPtX = step;
    PrntC();
    Cell cell = fetchCell(*this, kindChar, i);
    if (kind->numeric) cell.text = valueText(f, cell.value);
    const QString number = QString::number(i);
    picture_.print(shownLine(f, letter, number, cell.text));
    if (!collect) continue;

    if (f.comma && i == first) run.NkvDt = QStringLiteral("F1") + kCrLf;
    const QString r = record(f, kindChar, letter, number, cell.text, cell.value, width);
    if (f.style != LineStyle::Lines) {
      run.NkvDt += r;
      continue;
    }
    line += r + (f.comma ? QLatin1Char(',') : QLatin1Char(' '));
    if (f.lineWidth < line.size() + width) {
      if (line.endsWith(QLatin1Char(','))) line.back() = QLatin1Char(' ');
      run.NkvDt += line + kCrLf;
      line.clear();
    }
  }
  run.PrntPtX = kResultStep;
  if (collect && !closeCollected(*this, f, line)) return;
  routeCollected(*this, f.destination);
}

// Writes the collected data to the data file. The file is replaced whole or
// not at all, so a failed write never leaves half a file behind.
void Engine::DtFlRcTr() {
  const QString path = dataFilePath();
  if (!WriteFileSafely(path, run.NkvDt.toUtf8())) {
    labels.set(Lbl2, QStringLiteral("None File"));
    return;
  }
  labels.set(Lbl2, QDir::toNativeSeparators(QFileInfo(path).absolutePath()) + QStringLiteral("/MmDtTmp.TXT   MemoryData Save"));
}

// ---------------------------------------------------------------------------
// The Program menu's data items

bool Engine::dataMenuPrologue() {
  if (!BeginMenuAction(true)) return false;
  if (run.NkvDt.isEmpty()) {
    labels.set(Lbl2, QStringLiteral("None Data"));
    run.StartBusy = 0;
    return false;
  }
  return true;
}

void Engine::DtFlRc_Click() {
  if (!dataMenuPrologue()) return;
  DtFlRcTr();
  run.StartBusy = 0;
}

void Engine::DtClpBRc_Click() {
  if (!dataMenuPrologue()) return;
  labels.set(Lbl2, QStringLiteral("Clipboard  Data Record"));
  try {
    view_.setClipboardText(run.NkvDt);
  } catch (const Fault& fault) {
    err.pendingFault = fault.number;
    err.ErrProc = QStringLiteral("DtClpBRc_Click");
    ErrEXE(ErrKind::OnEr);
  }
  run.StartBusy = 0;
}

void Engine::DtDTxtBoxRc_Click() {
  if (!dataMenuPrologue()) return;
  data_.setDataText(run.NkvDt);
  data_.setShown(true);
  run.StartBusy = 0;
}

}  // namespace zepta
