/*
 * Holds the program's settings and their INI text form. The table kKeys ties each five-letter key
 * to its section, value type, member of Settings, and either an adjusting function or a text rule.
 * SetSetting first handles the keys outside the table (macros, cursor records, ExctF and CmDev
 * slots) and then applies one table entry. ReadSettings resets a Settings and feeds every line
 * through SetSetting. SettingsSections writes the table back in its order, and SettingsFile
 * splices that text between the user's own lines. FileKind classifies a file name by its
 * extension.
 */
#include "base/settings.h"

#include "base/codepage.h"
#include "base/numtext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>

namespace zepta {

QString ProgramFolder() {
  return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QStringLiteral(".");
}

QString TemporaryFolderFor(const QString& programFolder) {
  // The program folder is used while it is writable; otherwise a "zepta" folder under the user's
  // cache location is made and returned.
  if (QFileInfo(programFolder).isWritable()) return programFolder;
  const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  const QString folder = QDir(cache).filePath(QStringLiteral("zepta"));
  QDir().mkpath(folder);
  return folder;
}

QString DefaultTemporaryFolder() {
  // Nothing is cached before the application object exists, so a later call still finds the real
  // folder. After that, the first answer is kept for the process.
  if (!QCoreApplication::instance()) return ProgramFolder();
  static const QString folder = TemporaryFolderFor(ProgramFolder());
  return folder;
}

Settings::Settings() {
  TxFDr = PrgDr = DtFDr = DtBDr = ProgramFolder();
  TmpDr = DefaultTemporaryFolder();
  macros.fill(QStringLiteral("C"));
}

std::array<bool, 4> Settings::FontAttributes(int value) {
  // Each decimal digit of a value is one flag: 1011 gives {true, false, true, true}. Any digit
  // other than 0 counts as set, and a value outside 0 to 1111 clears all four.
  if (value < 0 || value > 1111) value = 0;
  return {value / 1000 % 10 != 0, value / 100 % 10 != 0, value / 10 % 10 != 0, value % 10 != 0};
}

namespace {

const QString kCrLf = QStringLiteral("\r\n");

enum class Section { Main, Window, Printer };
enum class Type { Int, Real, Text, Colour };
enum class TextRule { Free, Path, NonEmpty, Digits, CursorUnit, LastPage };
using Adjust = double (*)(double);

template <double lo, double hi>
double clampTo(double v) {
  return std::clamp(v, lo, hi);
}
template <double lo, double hi>
double absClamp(double v) {
  return std::clamp(std::fabs(v), lo, hi);
}
double raw(double v) { return v; }
double absolute(double v) { return std::fabs(v); }
// Works on the magnitude: the whole part is capped at 5 and the fraction is held within 0.2 to
// 0.99. So 7.5 gives 5.5, 3 gives 3.2 and -2.995 gives 2.99.
double screenMode(double v) {
  v = std::fabs(v);
  const double k = std::min(std::floor(v), 5.0);
  return k + std::clamp(v - std::floor(v), 0.2, 0.99);
}
double fontOptions(double v) { return v < 0 || v > 1111 ? 0 : v; }
// Rounds before choosing, so 1.6 counts as 2 and anything else becomes 1. oneOrTwoElseTwo keeps 1
// and turns the rest into 2.
double oneOrTwoElseOne(double v) { return std::nearbyint(v) == 2 ? 2 : 1; }
double oneOrTwoElseTwo(double v) { return std::nearbyint(v) == 1 ? 1 : 2; }
// In-range values are kept unrounded and rounded later by the integer path, so 1.6 is stored as 2.
// Outside 0 to 2 the default is 0; picturePosition's default is 1.
double duplex(double v) { return v >= 0 && v <= 2 ? v : 0; }
double picturePosition(double v) { return v >= 0 && v <= 2 ? v : 1; }
double atLeastMinus10(double v) { return std::max(v, -10.0); }
template <double zero>
double absNonZero(double v) {
  return v == 0 ? zero : std::fabs(v);
}

// Only the member pointer matching type is set, as the four builders below ensure. adjust is used
// only by numbers, and rule only by texts.
struct Key {
  const char* name;
  Section section;
  Type type;
  int Settings::*i = nullptr;
  double Settings::*d = nullptr;
  QString Settings::*s = nullptr;
  uint32_t Settings::*c = nullptr;
  Adjust adjust = raw;
  TextRule rule = TextRule::Free;
};

constexpr Key I(const char* n, Section sec, int Settings::*m, Adjust a = raw) {
  return {n, sec, Type::Int, m, nullptr, nullptr, nullptr, a, TextRule::Free};
}
constexpr Key R(const char* n, Section sec, double Settings::*m, Adjust a = raw) {
  return {n, sec, Type::Real, nullptr, m, nullptr, nullptr, a, TextRule::Free};
}
constexpr Key T(const char* n, Section sec, QString Settings::*m, TextRule rule = TextRule::Free) {
  return {n, sec, Type::Text, nullptr, nullptr, m, nullptr, raw, rule};
}
constexpr Key C(const char* n, Section sec, uint32_t Settings::*m) {
  return {n, sec, Type::Colour, nullptr, nullptr, nullptr, m, raw, TextRule::Free};
}

constexpr Section M = Section::Main, W = Section::Window, P = Section::Printer;

// Every key, in the order the file lists them.
const Key kKeys[] = {
    T("TxFDr", M, &Settings::TxFDr, TextRule::Path), T("PrgDr", M, &Settings::PrgDr, TextRule::Path),
    T("DtFDr", M, &Settings::DtFDr, TextRule::Path), T("DtBDr", M, &Settings::DtBDr, TextRule::Path),
    T("TmpDr", M, &Settings::TmpDr, TextRule::Path), T("HlpBP", M, &Settings::HlpBP, TextRule::Path),
    T("MdPyP", M, &Settings::MdPyP, TextRule::Path), T("EdtrP", M, &Settings::EdtrP, TextRule::Path),
    T("INIEP", M, &Settings::INIEP, TextRule::Path),
    T("DBSet", M, &Settings::DBSet), T("MDtRc", M, &Settings::MDtRc), T("CmSet", M, &Settings::CmSet),
    T("CmCnt", M, &Settings::CmCnt), T("CmTxE", M, &Settings::CmTxE, TextRule::NonEmpty),
    T("CmHOf", M, &Settings::CmHOf), T("CmcBT", M, &Settings::CmcBT, TextRule::Digits),
    T("ATMCM", M, &Settings::ATMCM, TextRule::NonEmpty), T("ATMDM", M, &Settings::ATMDM, TextRule::NonEmpty),
    I("TxtEx", M, &Settings::TxtEx, clampTo<1000.0, 30000.0>), I("INIEd", M, &Settings::INIEd, clampTo<0.0, 1.0>),
    I("TbStp", M, &Settings::TbStp), I("OtCnt", M, &Settings::OtCnt, clampTo<1.0, 100000.0>),
    I("PgStP", M, &Settings::PgStP, clampTo<0.0, 1.0>), I("HltCr", M, &Settings::HltCr, clampTo<0.0, 1.0>),
    I("EndCr", M, &Settings::EndCr, clampTo<0.0, 2.0>), T("CrsMv", M, &Settings::CrsMv, TextRule::CursorUnit),
    I("NkvRc", M, &Settings::NkvRc, clampTo<0.0, 1.0>), T("SndKy", M, &Settings::SndKy),
    I("TmDfT", M, &Settings::TmDfT, absClamp<10.0, 65530.0>), I("TdDfT", M, &Settings::TdDfT, absClamp<10.0, 65530.0>),
    I("TwDfT", M, &Settings::TwDfT, absClamp<10.0, 65530.0>), I("PctrR", M, &Settings::PctrR, clampTo<0.0, 1.0>),
    R("ScrGX", M, &Settings::ScrGX, absClamp<0.1, 10.0>), R("ScrGY", M, &Settings::ScrGY, absClamp<0.1, 10.0>),
    I("XYPtM", M, &Settings::XYPtM, clampTo<1.0, 15.0>), I("XYPtC", M, &Settings::XYPtC, clampTo<1.0, 15.0>),

    I("WndSt", W, &Settings::WndSt, clampTo<0.0, 5.0>), R("WndXY", W, &Settings::WndXY, clampTo<0.25, 5.0>),
    R("ScrMd", W, &Settings::ScrMd, screenMode), R("SmlSz", W, &Settings::SmlSz, absClamp<0.2, 0.99>),
    R("TPSzS", W, &Settings::TPSzS, absClamp<0.05, 0.95>), R("TPSz0", W, &Settings::TPSz0, absClamp<0.05, 0.95>),
    R("TPSzL", W, &Settings::TPSzL, absClamp<0.05, 0.95>), R("TPSzP", W, &Settings::TPSzP, absClamp<0.05, 0.95>),
    R("TPSzT", W, &Settings::TPSzT, absClamp<0.05, 0.95>), R("TPVSA", W, &Settings::TPVSA, clampTo<-15.0, 15.0>),
    R("TPMSA", W, &Settings::TPMSA, clampTo<-15.0, 15.0>),
    T("TFnNm", W, &Settings::TFnNm), R("TFnSz", W, &Settings::TFnSz), I("TFnOt", W, &Settings::TFnOt, fontOptions),
    C("TFClr", W, &Settings::TFClr), C("TBClr", W, &Settings::TBClr),
    T("PFnNm", W, &Settings::PFnNm), R("PFnSz", W, &Settings::PFnSz), I("PFnOt", W, &Settings::PFnOt, fontOptions),
    C("PFClr", W, &Settings::PFClr), C("PBClr", W, &Settings::PBClr), C("PLClr", W, &Settings::PLClr),
    I("PXYSz", W, &Settings::PXYSz, absClamp<1.0, 1000.0>), I("PGrSz", W, &Settings::PGrSz, absClamp<1.0, 1000.0>),

    R("PrUSp", P, &Settings::PrUSp), R("PrDSp", P, &Settings::PrDSp), R("PrRSp", P, &Settings::PrRSp),
    R("PrLSp", P, &Settings::PrLSp), R("PrUDf", P, &Settings::PrUDf, clampTo<-25.0, 25.0>),
    R("PrLDf", P, &Settings::PrLDf, clampTo<-25.0, 25.0>), R("PrSDf", P, &Settings::PrSDf, absolute),
    R("PrEDf", P, &Settings::PrEDf, atLeastMinus10), I("PrnDv", P, &Settings::PrnDv, oneOrTwoElseOne),
    I("PrLNo", P, &Settings::PrLNo), T("PrEPg", P, &Settings::PrEPg, TextRule::LastPage),
    I("PrPDf", P, &Settings::PrPDf, oneOrTwoElseOne), I("PrBth", P, &Settings::PrBth, duplex),
    I("PrDrc", P, &Settings::PrDrc, oneOrTwoElseOne), I("PrClM", P, &Settings::PrClM, oneOrTwoElseTwo),
    I("PrPcP", P, &Settings::PrPcP, picturePosition), I("PrPUL", P, &Settings::PrPUL), I("PrPUC", P, &Settings::PrPUC),
    I("PrPUR", P, &Settings::PrPUR), I("PrPDL", P, &Settings::PrPDL), I("PrPDC", P, &Settings::PrPDC),
    I("PrPDR", P, &Settings::PrPDR), R("PrSUH", P, &Settings::PrSUH, absNonZero<200.0>),
    R("PrSUW", P, &Settings::PrSUW, absNonZero<100.0>), R("PrSCH", P, &Settings::PrSCH, absNonZero<200.0>),
    R("PrSCW", P, &Settings::PrSCW, absNonZero<100.0>),
    T("PrOut", P, &Settings::PrOut, TextRule::Path),
};

const Key* findKey(const QString& name) {
  for (const Key& k : kKeys)
    if (name == QLatin1String(k.name)) return &k;
  return nullptr;
}

// A path value beginning with "%" and a digit starts with that macro's text.
QString expandPath(const Settings& s, const QString& value) {
  // Only a leading "%" and digit is replaced. With macro 3 set to "/srv", "%3/data" becomes
  // "/srv/data"; any other "%" is left as it is.
  if (value.size() >= 2 && value[0] == QLatin1Char('%') && value[1].isDigit())
    return s.macros[static_cast<size_t>(value[1].digitValue())] + value.mid(2);
  return value;
}

// Every "%0" ... "%9" replaced by its macro, one macro after the other.
// False when the result would grow past kMaxExpandedLength: a macro named
// many times over must not fill the memory.
bool expandAll(const Settings& s, QString* value) {
  // Macros are replaced in order 0 to 9. A "%5" brought in by macro 2 is expanded when its turn
  // comes, but a "%1" brought in by macro 3 is not.
  for (int n = 0; n < 10; ++n) {
    const QString name = QLatin1Char('%') + QString::number(n);
    const QString& macro = s.macros[static_cast<size_t>(n)];
    const qsizetype count = value->count(name);
    if (count == 0) continue;
    // Growth is checked before replacing. A 20-character value naming "%1" twice, with a
    // 100-character macro, would become 20 + 2 × 98 = 216 characters.
    if (value->size() + count * (macro.size() - name.size()) > kMaxExpandedLength) return false;
    value->replace(name, macro);
  }
  return true;
}

// Reads a colour: "&", "H", blanks and LF are dropped; what is left must be
// hexadecimal digits up to a CR.
bool readColour(const QString& value, uint32_t* out, QString* problem) {
  QString digits;
  for (QChar c : value) {
    // Only an uppercase "H" is dropped; a lowercase "h" stays and fails the digit test below.
    if (c == QLatin1Char('\r')) break;
    if (c == QLatin1Char('&') || c == QLatin1Char('H') || c == QLatin1Char(' ') || c == QLatin1Char('\n')) continue;
    digits += c;
  }
  for (QChar c : digits) {
    const char16_t u = c.unicode();
    if (!((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f'))) {
      *problem = QStringLiteral("Collar Set Character   &, H, 0~9, A~F except  [") + value + QLatin1Char(']');
      return false;
    }
  }
  bool ok = true;
  // Keeping at most 15 digits holds the number within 60 bits, so toULongLong cannot overflow, and
  // longer texts are refused by the size test. "&H00FF00" leaves 00FF00, which is 65280, and an
  // empty text gives 0.
  const qulonglong v = digits.isEmpty() ? 0 : digits.left(15).toULongLong(&ok, 16);
  // Neither colour message starts with "NKV.INI", which is how ReadSettings tells a colour fault
  // from an unknown key.
  if (!ok || v > 16777215 || digits.size() > 15) {
    *problem = QStringLiteral("16MColor(0~FFFF)  [") + value + QLatin1Char(']');
    return false;
  }
  *out = static_cast<uint32_t>(v);
  return true;
}

bool isIndexedKey(const QString& key, const char* prefix) {
  // Exactly the four-letter prefix and one digit, so the digit can index a ten-slot record
  // directly.
  return key.size() == 5 && key.startsWith(QLatin1String(prefix)) && key[4].isDigit();
}

}  // namespace

bool SetSetting(Settings& s, const QString& key, const QString& value, QString* problem) {
  QString unused;
  if (!problem) problem = &unused;
  // Macro keys "%0" to "%9" store their text as given. A path key is expanded with the macro as it
  // stands when that path is read, so a macro must come before the paths that name it.
  if (key.size() == 2 && key[0] == QLatin1Char('%') && key[1].isDigit()) {
    s.macros[static_cast<size_t>(key[1].digitValue())] = value;
    return true;
  }
  for (auto [prefix, records] : {std::pair{"CrsJ", &s.CrsJ}, std::pair{"CrsG", &s.CrsG}, std::pair{"CrsR", &s.CrsR}}) {
    if (isIndexedKey(key, prefix)) {
      (*records)[static_cast<size_t>(key[4].digitValue())] = static_cast<int>(std::nearbyint(LeadingNumber(value)));
      return true;
    }
  }
  if (key.startsWith(QLatin1String("ExctF")) && key.size() > 5) {
    bool ok = false;
    // A suffix that is not a number falls through to the table, where the key is then reported as
    // unknown.
    const int n = key.mid(5).toInt(&ok);
    if (ok) {
      QString expanded = value;
      if (!expandAll(s, &expanded)) {
        *problem = QStringLiteral("NKV.INI  ") + key + QStringLiteral("  Length Over  ( <= %1 )").arg(kMaxExpandedLength);
        return false;
      }
      // The value is expanded when it is read. An index below 0 lands in slot 0, and one above
      // 1000 lands in slot 1000.
      s.ExctF[static_cast<size_t>(std::clamp(n, 0, 1000))] = expanded;
      return true;
    }
  }
  if (key.startsWith(QLatin1String("CmDev")) && key.size() > 5) {
    bool ok = false;
    const int n = key.mid(5).toInt(&ok);
    // Slot 0 is never set from the file. An index out of range falls through to the table and is
    // reported as unknown.
    if (ok && n >= 1 && n < static_cast<int>(s.CmDev.size())) {
      s.CmDev[static_cast<size_t>(n)] = value;
      return true;
    }
  }
  const Key* k = findKey(key);
  if (!k) {
    *problem = QStringLiteral("NKV.INI  ") + key;
    return false;
  }
  switch (k->type) {
    case Type::Int:
      // The adjusting function sees the real value before rounding and the clamp to int range.
      // TxtEx=500 is raised to 1000, and a text that starts with no number reads 0 and also
      // becomes 1000.
      s.*(k->i) = static_cast<int>(std::clamp(std::nearbyint(k->adjust(LeadingNumber(value))), -2147483648.0, 2147483647.0));
      return true;
    case Type::Real:
      s.*(k->d) = k->adjust(LeadingNumber(value));
      return true;
    case Type::Colour: {
      uint32_t c = 0;
      // On a bad colour the field keeps its earlier value, and the message goes back to the
      // caller.
      if (!readColour(value, &c, problem)) return false;
      s.*(k->c) = c;
      return true;
    }
    case Type::Text:
      break;
  }
  QString& field = s.*(k->s);
  switch (k->rule) {
    case TextRule::Free: field = value; break;
    case TextRule::Path: field = expandPath(s, value); break;
    // NonEmpty and Digits keep the previous text when the value fails; Digits wants exactly ten
    // digits.
    case TextRule::NonEmpty:
      if (!value.isEmpty()) field = value;
      break;
    case TextRule::Digits:
      if (value.size() == 10 && std::all_of(value.begin(), value.end(), [](QChar c) { return c.isDigit(); })) field = value;
      break;
    case TextRule::CursorUnit:
      // Anything but "G" or "R" becomes "J". LastPage turns an empty value or "0" into "E".
      field = value == QLatin1String("G") || value == QLatin1String("R") ? value : QStringLiteral("J");
      break;
    case TextRule::LastPage:
      field = value.isEmpty() || value == QLatin1String("0") ? QStringLiteral("E") : value;
      break;
  }
  return true;
}

SettingsProblems ReadSettings(const QString& whole, Settings& s) {
  // Resetting first means keys missing from the text take their defaults, and nothing from an
  // earlier read survives.
  s = Settings();
  SettingsProblems problems;
  // Everything from "[Comment]" on, in any letter case, is free text and never parsed.
  const qsizetype comment = whole.indexOf(QStringLiteral("[Comment]"), 0, Qt::CaseInsensitive);
  const QString text = comment >= 0 ? whole.left(comment) : whole;
  QStringList fileKeys, fileValues;
  qsizetype pos = 0;
  while (pos < text.size()) {
    qsizetype end = pos;
    while (end < text.size() && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n')) ++end;
    const QString line = text.mid(pos, end - pos);
    // Lines end at CR or at LF. A CR LF pair yields an empty line between them, which has no "="
    // and is skipped. Section heads are skipped the same way, so only key names decide where a
    // value goes.
    pos = end + 1;
    qsizetype k = 0;
    while (k < line.size() && line[k] == QLatin1Char(' ')) ++k;
    if (k < line.size() && line[k] == QLatin1Char(';')) continue;
    const qsizetype eq = line.indexOf(QLatin1Char('='), k);
    if (eq < 0) continue;
    // The key keeps any blanks before "=", so "TxtEx =5" names no key. The value loses its leading
    // blanks but keeps its trailing ones.
    const QString key = line.mid(k, eq - k);
    qsizetype v = eq + 1;
    while (v < line.size() && line[v] == QLatin1Char(' ')) ++v;
    const QString value = line.mid(v);
    // File keys are held back and checked together after the loop, since their order matters.
    if (key.startsWith(QLatin1String("File"))) {
      fileKeys << key;
      fileValues << value;
      continue;
    }
    QString problem;
    if (SetSetting(s, key, value, &problem)) continue;
    // Unknown keys and overlong ExctF values are noted, with the last one kept, and reading goes
    // on. A colour fault stops the read and leaves the settings read so far.
    if (problem.startsWith(QLatin1String("NKV.INI"))) {
      problems.unknownKey = problem;
    } else {
      problems.colourError = problem;
      return problems;
    }
  }
  // The recent files: File0, File1, ... each value starting with its digit.
  for (int n = 0; n < fileKeys.size(); ++n) {
    // Files must be numbered File0, File1, ... in order, and each value must start with the last
    // digit of its number, so File12's value starts with "2". The first fault ends the list, and
    // the files before it are kept.
    if (fileKeys[n] != QStringLiteral("File%1").arg(n)) {
      problems.fileSection = QStringLiteral("[File] Section  順序  Incorrect");
      break;
    }
    if (!fileValues[n].startsWith(QString::number(n % 10)) || fileValues[n].isEmpty()) {
      problems.fileSection = QStringLiteral("[File] Section  書式  Incorrect");
      break;
    }
    s.files << fileValues[n];
  }
  return problems;
}

QString SettingsSections(const Settings& s) {
  QString out;
  auto line = [&out](const QString& key, const QString& value) { out += key + QLatin1Char('=') + value + kCrLf; };
  const char* const heads[] = {"[Main]", "[Window]", "[Printer]"};
  for (int sec = 0; sec < 3; ++sec) {
    out += QLatin1String(heads[sec]) + kCrLf;
    for (const Key& k : kKeys) {
      if (static_cast<int>(k.section) != sec) continue;
      const QString name = QLatin1String(k.name);
      switch (k.type) {
        case Type::Int: line(name, QString::number(s.*(k.i))); break;
        case Type::Real: line(name, NumText(s.*(k.d))); break;
        case Type::Text: line(name, s.*(k.s)); break;
        // Colours are written as bare hexadecimal digits, which readColour accepts because its "&"
        // and "H" are optional.
        case Type::Colour: line(name, QString::number(s.*(k.c), 16).toUpper()); break;
      }
    }
  }
  // The section heads read CrPtJ, CrPtG and CrPtR, while the keys take the head's fifth letter:
  // "CrsJ0" to "CrsJ9", which SetSetting reads back.
  const std::pair<const char*, const std::array<int, 10>*> records[] = {
      {"CrPtJ", &s.CrsJ}, {"CrPtG", &s.CrsG}, {"CrPtR", &s.CrsR}};
  for (const auto& [section, values] : records) {
    out += QStringLiteral("[%1]").arg(QLatin1String(section)) + kCrLf;
    for (int n = 0; n < 10; ++n)
      line(QStringLiteral("Crs") + QLatin1Char(section[4]) + QString::number(n), QString::number((*values)[static_cast<size_t>(n)]));
  }
  out += QStringLiteral("[ExctF]") + kCrLf;
  // Empty ExctF and CmDev slots are not written, and CmDev starts at 1, as SetSetting does.
  for (size_t n = 0; n < s.ExctF.size(); ++n)
    if (!s.ExctF[n].isEmpty()) line(QStringLiteral("ExctF%1").arg(n), s.ExctF[n]);
  out += QStringLiteral("[CmDev]") + kCrLf;
  for (size_t n = 1; n < s.CmDev.size(); ++n)
    if (!s.CmDev[n].isEmpty()) line(QStringLiteral("CmDev%1").arg(n), s.CmDev[n]);
  out += QStringLiteral("[File]") + kCrLf;
  for (int n = 0; n < s.files.size(); ++n) line(QStringLiteral("File%1").arg(n), s.files[n]);
  return out;
}

QByteArray SettingsFile(const QByteArray& oldFile, const Settings& s) {
  const qsizetype main = oldFile.toLower().indexOf("[main]");
  const qsizetype comment = oldFile.toLower().indexOf("[comment]");
  // User text before "[Main]" is kept when "[Main]" comes before any "[Comment]". The tail from
  // "[Comment]" on is kept as it stands, or a bare heading is supplied.
  QByteArray before = main >= 0 && (comment < 0 || main < comment) ? oldFile.left(main) : QByteArray();
  QByteArray after = comment >= 0 ? oldFile.mid(comment) : QByteArray("[Comment]\r\n");
  if (main < 0 && comment > 0) before = oldFile.left(comment);   // user lines without a [Main]
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The old file is decoded only to learn whether it is valid UTF-8. When it is not, the new
  // sections are written through ToAnsi instead of as UTF-8.
  const QString decoded = utf8.decode(oldFile);   // decoding is what sets the error state
  Q_UNUSED(decoded);
  const QString sections = SettingsSections(s);
  const QByteArray body = utf8.hasError() ? ToAnsi(sections) : sections.toUtf8();
  // Makes "[Main]" begin a line of its own.
  if (!before.isEmpty() && !before.endsWith('\n')) before += "\r\n";
  return before + body + after;
}

int FileKind(const QString& name) {
  // Trailing blanks and quote marks are dropped, then any folder part up to the last "/".
  QString base = name;
  while (!base.isEmpty() && (base.back() == QLatin1Char(' ') || base.back() == QLatin1Char('"') || base.back() == QLatin1Char('\'')))
    base.chop(1);
  const qsizetype slash = base.lastIndexOf(QLatin1Char('/'));
  base = base.mid(slash + 1);
  // The extension starts at the first dot, so "a.tar.txt" has "tar.txt" and is kind 10. A name
  // with no dot, or one starting or ending in a dot, gives -10.
  const qsizetype dot = base.indexOf(QLatin1Char('.'));
  if (dot <= 0 || dot == base.size() - 1) return -10;
  const QString ext = base.mid(dot + 1);
  static const std::pair<const char*, int> kKinds[] = {
      {"BMP", -1},   {"JPG", -11},  {"GIF", -12}, {"WAV", -2},  {"AVI", -3},   {"WMA", -21},
      {"MPA", -22},  {"CDA", -23},  {"MP3", -31}, {"MP4", -32}, {"MPG", -33},  {"TXT", 1},
      {"RTF", 2},    {"INI", 11},   {"MDB", 100}, {"CSV", 101}, {"XLS", 102},  {"DB", 103},
      {"DBF", 104},
  };
  for (const auto& [upper, kind] : kKinds) {
    const QString u = QLatin1String(upper);
    const QString lower = u.toLower();
    const QString capital = u.left(1) + lower.mid(1);
    // Only all-upper, all-lower or capitalised forms match: "Jpg" gives -11, while "jPG" falls
    // through to 10.
    if (ext == u || ext == lower || ext == capital) return kind;
  }
  return 10;
}

}  // namespace zepta
