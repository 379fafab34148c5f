// Control words ("%"), settings changed by a program ("#"), and the date and
// time ("$").

#include "base/codepage.h"
#include "base/fault.h"
#include "base/numtext.h"
#include "base/safefile.h"
#include "engine/engine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cmath>

namespace zepta {

namespace {

const QString kNotSupported = QStringLiteral("  Not supported on this system");

// A file reference as the user wrote it: blanks and quotes removed at both
// ends, then a window code "d#" and a trailing "*".
QString cleanName(QString name, int* windowCode = nullptr) {
  auto trim = [&name] {
    while (!name.isEmpty() && (name[0] == QLatin1Char(' ') || name[0] == QLatin1Char('"') || name[0] == QLatin1Char('\'')))
      name.remove(0, 1);
    while (!name.isEmpty() && (name.back() == QLatin1Char(' ') || name.back() == QLatin1Char('"') || name.back() == QLatin1Char('\'')))
      name.chop(1);
  };
  trim();
  int code = -10;
  if (name.size() >= 2 && name.back() == QLatin1Char('#')) {
    const QChar d = name[name.size() - 2];
    code = d >= QLatin1Char('0') && d <= QLatin1Char('5') ? d.digitValue() : 0;
    name.chop(2);
  }
  if (name.endsWith(QLatin1Char('*'))) name.chop(1);
  trim();
  if (windowCode) *windowCode = code;
  return name;
}

bool writeFile(const QString& path, const QString& text) { return WriteFileSafely(path, text.toUtf8()); }

}  // namespace

// ---------------------------------------------------------------------------
// "%"

void Engine::CntrlTr() {
  if (!ChrTr2(1, false, u' ', u',', "Sr", "ED")) return;
  // The terminator is read again by the main loop.
  run.PgPt -= 1;
  CntrlWord(TokenText);
}

void Engine::CntrlWord(const QString& word) {
  if (run.StopCode == kFaultCancel) run.StopCode = 0;
  run.EscStpSw = 0;
  auto status = [this](const QString& text) { labels.set(Lbl2, text); };
  auto textMemory = [&](int k) -> QString& { return mem.TxtMText[static_cast<size_t>(k)]; };
  const QChar last = word.isEmpty() ? QChar() : word.back();
  const int k = last.isDigit() ? last.digitValue() : -1;

  // "AC" is a word of its own (the added picture box), not an application.
  if (word.startsWith(QLatin1Char('A')) && word != QLatin1String("AC")) {
    double n;
    if (word.startsWith(QLatin1String("AN")) && word.size() > 2 && word[2].isDigit()) {
      const double cell = word.mid(2).toDouble();
      if (!(cell >= 0 && cell <= Memories::kNLast)) return Fail("CntrlTr", QStringLiteral("%"), ErrKind::NEr);
      n = std::nearbyint(mem.NMem[static_cast<size_t>(std::nearbyint(cell))]);
    } else if (word.size() > 1 && word[1].isDigit()) {
      n = word.mid(1).toDouble();
    } else {
      return Fail("CntrlTr", QStringLiteral("%A_"));
    }
    if (!(n >= 0 && n <= 1000)) return Fail("CntrlTr", QStringLiteral("%"), ErrKind::AEr);
    const QString entry = settings_.ExctF[static_cast<size_t>(std::nearbyint(n))];
    status(entry);
    APLVTr(entry);
    return;
  }
  if (word == QLatin1String("JC")) {
    for (QString& j : mem.JMem) j.clear();
    return status(QStringLiteral("J Memory  Clear"));
  }
  if (word.startsWith(QLatin1Char('J'))) return CntrlJ(word);

  if (word == QLatin1String("DCb")) {
    data_.setDataText(view_.clipboardText());
    data_.setFileName(QStringLiteral("Clpbrd.TXT"));
    return status(QStringLiteral("[Clipboard]      DtTxtBx Copy"));
  }
  if (word == QLatin1String("dCb")) {
    data_.setDataText(data_.wholeText() + view_.clipboardText());
    return status(QStringLiteral("[Clipboard]     DtTxtBx Add"));
  }
  if (word == QLatin1String("CbD")) {
    view_.setClipboardText(data_.wholeText());
    return status(QStringLiteral("[DtTxtBx]     Copy to Clipboard"));
  }
  if (word.size() == 3 && word.startsWith(QLatin1String("DM")) && k >= 0 && k <= 3) {
    data_.setDataText(textMemory(k));
    data_.setFileName(mem.TxtMName[static_cast<size_t>(k)]);
    data_.setShown(true);
    labels.set(Lbl4, mem.TxtMName[static_cast<size_t>(k)] + QStringLiteral(" (DtTxtBx)"));
    return status(QStringLiteral("[TxtM%1]  DtTxtBx  Copy").arg(k));
  }
  if (word.size() == 3 && (word[0] == QLatin1Char('M') || word[0] == QLatin1Char('m')) && word[1].isDigit() &&
      word[1] >= QLatin1Char('1') && word[1] <= QLatin1Char('3') && (word[2] == QLatin1Char('D') || word[2] == QLatin1Char('C'))) {
    const int n = word[1].digitValue();
    const bool add = word[0] == QLatin1Char('m');
    const bool fromData = word[2] == QLatin1Char('D');
    const QString text = fromData ? data_.wholeText() : view_.clipboardText();
    if (add) {
      textMemory(n) += text;
      return status(fromData ? QStringLiteral("[DtTxtBx]  TxtM%1  Add").arg(n) : QStringLiteral("[Clipboard]  TxtM%1 Add").arg(n));
    }
    textMemory(n) = text;
    mem.TxtMName[static_cast<size_t>(n)] = fromData ? QStringLiteral("DtTxtBxCpy.TXT") : QStringLiteral("ClpbrdCpy.TXT");
    return status(fromData ? QStringLiteral("[DtTxtBx]  TxtM%1  Copy").arg(n) : QStringLiteral("[Clipboard]  TxtM%1 Copy").arg(n));
  }
  if (word.size() == 3 && word.startsWith(QLatin1String("CM")) && k >= 0 && k <= 3) {
    view_.setClipboardText(textMemory(k));
    return status(QStringLiteral("[TxtM%1]    Clipboard Copy").arg(k));
  }
  if (word.size() == 4 && word.startsWith(QLatin1String("TM")) && word.endsWith(QLatin1Char('C')) && word[2] >= QLatin1Char('1') &&
      word[2] <= QLatin1Char('3')) {
    const int n = word[2].digitValue();
    textMemory(n).clear();
    mem.TxtMName[static_cast<size_t>(n)].clear();
    return status(QStringLiteral("TxtM%1 Clear").arg(n));
  }
  if (word == QLatin1String("TMC")) {
    for (int n = 0; n < 4; ++n) {
      textMemory(n).clear();
      mem.TxtMName[static_cast<size_t>(n)].clear();
    }
    return status(QStringLiteral("TextMemory (TxtM0 ~ 3)  Clear"));
  }
  if (word == QLatin1String("DD")) return data_.setDataText(run.NkvDt);
  if (word == QLatin1String("D0") || word == QLatin1String("D1")) return data_.setShown(word == QLatin1String("D1"));
  if (word == QLatin1String("DC")) return data_.setDataText(QString());
  if (word == QLatin1String("MC")) return ClearM();
  if (word == QLatin1String("NC")) return ClearN();
  if (word == QLatin1String("XC")) {
    std::fill(native.EXMem.begin(), native.EXMem.end(), 0);
    return ClearX();
  }
  if (word == QLatin1String("MNXJC")) {
    std::fill(native.EXMem.begin(), native.EXMem.end(), 0);
    return MmryINI();
  }
  if (word == QLatin1String("PC")) return picture_.clear();
  if ((word == QLatin1String("TdOF") || word == QLatin1String("TwOF")) && ext.timerWord) return ext.timerWord(word);
  if (word == QLatin1String("TC") && (run.PgON == 1 || run.PgON == 2))
    return Fail("CntrlTr", QStringLiteral("Invalid [Program in Process]"));
  if (word == QLatin1String("SK")) {
    if (settings_.SndKy.isEmpty()) return;
    if (ext.sendKeys && ext.sendKeys(settings_.SndKy)) return yield();
  }
  if (word == QLatin1String("WLO") || word == QLatin1String("WSD") || word == QLatin1String("WRB") ||
      word == QLatin1String("WPO") || word == QLatin1String("WPE") || word == QLatin1String("SK")) {
    // Ending the desktop session and sending keystrokes to other windows
    // are not done on this system; the program can test X.
    regs.X() = 0;
    regs.EngStat[150] = 2;
    return status(word + kNotSupported);
  }
  if (ext.windowWord && ext.windowWord(word)) return;
  Fail("CntrlTr", QStringLiteral("%_"));
}

void Engine::APLVTr(const QString& entry) {
  int code = -10;
  const QString command = cleanName(entry, &code);
  QStringList words = QProcess::splitCommand(command);
  if (words.isEmpty()) return;
  // Started directly, never through a shell: no text of a memory or of the
  // list can become a command of its own.
  const QString program = words.takeFirst();
  if (!QProcess::startDetached(program, words)) labels.set(Lbl2, QStringLiteral("None File  ") + program);
}

// File and folder commands: "J" + two letters + a string memory number.
void Engine::CntrlJ(const QString& word) {
  regs.X() = 1;
  regs.EngStat[150] = 2;
  const QString head = word.left(3);
  QString rest = word.mid(3);
  QString suffix;
  if (head == QLatin1String("JFS") || head == QLatin1String("JFL")) {
    suffix = rest.right(2);
    rest.chop(2);
  }
  auto fail = [this](const QString& text, ErrKind kind = ErrKind::ErMsg) {
    regs.X() = 0;
    Fail("CntrlJ", text, kind);
  };
  double n;
  if (rest.startsWith(QLatin1Char('N'))) {
    bool ok = false;
    const double cell = rest.mid(1).toDouble(&ok);
    if (!ok || !(cell >= 0 && cell <= Memories::kNLast)) return fail(QStringLiteral("%"), ErrKind::NEr);
    n = std::nearbyint(mem.NMem[static_cast<size_t>(std::nearbyint(cell))]);
  } else {
    bool ok = false;
    n = rest.toDouble(&ok);
    if (!ok || rest.isEmpty() || !rest[0].isDigit()) return fail(QStringLiteral("%J_"));
  }
  if (!(n >= 0 && n <= Memories::kJLast)) return fail(QStringLiteral("%"), ErrKind::JEr);
  int windowCode = -10;
  const QString name = cleanName(mem.JMem[static_cast<size_t>(n)], &windowCode);
  const double sourceCell = std::nearbyint(mem.NMem[0]);
  const QString source =
      sourceCell >= 0 && sourceCell <= Memories::kJLast ? cleanName(mem.JMem[static_cast<size_t>(sourceCell)]) : QString();
  labels.set(Lbl2, name);
  auto noFile = [this](bool folder) {
    regs.X() = 0;
    regs.EngStat[150] = 2;
    labels.set(Lbl2, folder ? QStringLiteral("None Directory") : QStringLiteral("None File"));
  };
  const bool known = head == QLatin1String("JFB") || head == QLatin1String("JFC") || head == QLatin1String("JFN") ||
                     head == QLatin1String("JFD") || head == QLatin1String("JDN") || head == QLatin1String("JRD") ||
                     head == QLatin1String("JMD") || head == QLatin1String("JFS") || head == QLatin1String("JFL") ||
                     head == QLatin1String("J**");
  if (!known) return fail(QStringLiteral("%J_"));
  if (name.isEmpty() && head != QLatin1String("JFS")) return noFile(head == QLatin1String("JRD") || head == QLatin1String("JDN"));

  if (head == QLatin1String("JFB") || head == QLatin1String("J**")) {
    QFileInfo info(name);
    if (!info.isFile()) return noFile(false);
    if (head == QLatin1String("JFB")) {
      regs.Y() = 1;
      regs.X() = static_cast<double>(info.size());
      labels.set(Lbl4, QString::number(info.size()) + QStringLiteral("[B]"));
    } else {
      labels.set(Lbl2, QString::number(info.size()) + QStringLiteral("[B]  ") + name);
      labels.set(Lbl4, name);
    }
    return;
  }
  if (head == QLatin1String("JFC")) {
    // Copied beside the target first, so that a failed copy leaves the target as it was.
    const QString temporary = name + QStringLiteral(".zepta-copy");
    QFile::remove(temporary);
    if (!QFileInfo(source).isFile() || !QFile::copy(source, temporary)) return noFile(false);
    QFile::remove(name);
    if (!QFile::rename(temporary, name)) {
      QFile::remove(temporary);
      return noFile(false);
    }
    return labels.set(Lbl2, source + QStringLiteral("     ") + name + QStringLiteral(" Copy  (OverWrite)"));
  }
  if (head == QLatin1String("JFN")) {
    if (!QFileInfo(source).isFile() || QFileInfo::exists(name) || !QFile::rename(source, name)) return noFile(false);
    return labels.set(Lbl2, QStringLiteral("FileName ") + name + QStringLiteral("   Convert"));
  }
  if (head == QLatin1String("JFD")) {
    if (!QFileInfo(name).isFile() || !QFile::remove(name)) return noFile(false);
    return labels.set(Lbl2, name + QStringLiteral(" Delete"));
  }
  if (head == QLatin1String("JDN")) {
    if (!QFileInfo(source).isDir() || QFileInfo::exists(name) || !QDir().rename(source, name)) return noFile(true);
    return labels.set(Lbl2, QStringLiteral("DirectoryName  ") + name + QStringLiteral("   Convert"));
  }
  if (head == QLatin1String("JRD")) {
    // Only an empty folder is removed: nothing the user did not name goes with it.
    if (!QFileInfo(name).isDir() || !QDir().rmdir(name)) return noFile(true);
    return labels.set(Lbl2, name + QStringLiteral(" Delete"));
  }
  if (head == QLatin1String("JMD")) {
    if (!QDir().mkdir(name)) return noFile(true);
    return labels.set(Lbl2, name + QStringLiteral(" Make"));
  }
  if (head == QLatin1String("JFS")) {
    QString text;
    if (suffix == QLatin1String("DT")) text = data_.wholeText();
    else if (suffix.size() == 2 && suffix[0] == QLatin1Char('T') && suffix[1] >= QLatin1Char('0') && suffix[1] <= QLatin1Char('3'))
      text = mem.TxtMText[static_cast<size_t>(suffix[1].digitValue())];
    else return fail(QStringLiteral("%JFS_"));
    if (name.isEmpty() || !writeFile(name, text)) return noFile(false);
    return labels.set(Lbl2, name + QStringLiteral(" Save"));
  }
  // "JFL"
  if (suffix == QLatin1String("Tx") || suffix == QLatin1String("TE")) {
    if (run.PgON != 0) return fail(QStringLiteral("Invalid [Program in Process]"));
    if (!ext.loadCalcText || !ext.loadCalcText(name)) return noFile(false);
    return;
  }
  QFile file(name);
  const bool toData = suffix == QLatin1String("DT");
  const bool toMemory = suffix.size() == 2 && suffix[0] == QLatin1Char('T') && suffix[1] >= QLatin1Char('1') && suffix[1] <= QLatin1Char('3');
  if (!toData && !toMemory) return fail(QStringLiteral("%JFL_"));
  if (!file.open(QIODevice::ReadOnly)) return noFile(false);
  const QString text = WithCrLf(DecodeTextFile(file.readAll()));
  if (toData) {
    data_.setDataText(text);
    data_.setFileName(name);
  } else {
    const size_t m = static_cast<size_t>(suffix[1].digitValue());
    mem.TxtMText[m] = text;
    mem.TxtMName[m] = name;
  }
}

// ---------------------------------------------------------------------------
// "#"

void Engine::SetTmp() {
  const QString name = QString(reinterpret_cast<const QChar*>(run.PgTxt.data() + run.PgPt), 5);
  run.PgPt += 5;
  if (setNumeric(name, regs.X())) return;
  if (run.StopCode != 0) return;
  setText(name);
}

bool Engine::setNumeric(const QString& name, double x) {
  Settings& s = settings_;
  const double i = std::nearbyint(x);
  auto status = [this](const QString& text) { labels.set(Lbl2, text); };
  auto colour = [&](uint32_t& field, const char* key) {
    const double v = std::fabs(i);
    if (v > 0xFFFFFF) {
      Fail("SetTmp", QStringLiteral("16MColor(0~FFFF) "));
      return true;
    }
    field = static_cast<uint32_t>(v);
    status(QLatin1String(key) + QStringLiteral(" = ") + QString::number(field, 16).toUpper());
    if (ext.appearanceChanged) ext.appearanceChanged();
    return true;
  };
  auto number = [&](auto& field, double value, const char* key) {
    field = static_cast<std::remove_reference_t<decltype(field)>>(value);
    status(QLatin1String(key) + QStringLiteral(" = ") + NumText(value));
    return true;
  };
  if (name == QLatin1String("PgStP")) {
    SetPgStP(i != 0 ? 1 : 0);
    return true;
  }
  if (name == QLatin1String("OtCnt")) {
    regs.IReg[8] = s.OtCnt = static_cast<int>(std::clamp(i, 1.0, 100000.0));
    return number(s.OtCnt, s.OtCnt, "OtCnt");
  }
  if (name == QLatin1String("TxtEx")) {
    number(s.TxtEx, std::clamp(i, 1000.0, 30000.0), "TxtEx");
    data_.setDataText(data_.wholeText());
    return true;
  }
  if (name == QLatin1String("ScrGX")) return number(s.ScrGX, std::clamp(x, 0.1, 10.0), "ScrGX");
  if (name == QLatin1String("ScrGY")) return number(s.ScrGY, std::clamp(x, 0.1, 10.0), "ScrGY");
  if (name == QLatin1String("TFClr")) return colour(s.TFClr, "TFClr");
  if (name == QLatin1String("TBClr")) return colour(s.TBClr, "TBClr");
  if (name == QLatin1String("PFClr")) {
    colour(s.PFClr, "PFClr");
    picture_.setForeColor(s.PFClr);
    return true;
  }
  if (name == QLatin1String("PBClr")) return colour(s.PBClr, "PBClr");
  if (name == QLatin1String("PLClr")) return colour(s.PLClr, "PLClr");
  if (name == QLatin1String("TFnSz") || name == QLatin1String("PFnSz")) {
    number(name[0] == QLatin1Char('T') ? s.TFnSz : s.PFnSz, x, name[0] == QLatin1Char('T') ? "TFnSz" : "PFnSz");
    if (ext.appearanceChanged) ext.appearanceChanged();
    return true;
  }
  if (name == QLatin1String("TFnOt") || name == QLatin1String("PFnOt")) {
    const double code = std::fabs(i) < 1112 ? std::fabs(i) : 0;
    number(name[0] == QLatin1Char('T') ? s.TFnOt : s.PFnOt, code, name[0] == QLatin1Char('T') ? "TFnOt" : "PFnOt");
    if (ext.appearanceChanged) ext.appearanceChanged();
    return true;
  }
  if (name == QLatin1String("PXYSz")) return number(s.PXYSz, std::clamp(i, 1.0, 1000.0), "PXYSz");
  if (name == QLatin1String("PGrSz")) return number(s.PGrSz, std::clamp(i, 1.0, 1000.0), "PGrSz");
  if (name == QLatin1String("TmDfT")) return number(s.TmDfT, std::clamp(std::fabs(i), 10.0, 65530.0), "TmDfT");
  if (name == QLatin1String("TdDfT")) return number(s.TdDfT, std::clamp(std::fabs(i), 10.0, 65530.0), "TdDfT");
  if (name == QLatin1String("TwDfT")) return number(s.TwDfT, std::clamp(std::fabs(i), 10.0, 65530.0), "TwDfT");
  if (name == QLatin1String("XYPtM") || name == QLatin1String("XYPtC")) {
    if (i > 15) {
      Fail("SetTmp", name == QLatin1String("XYPtM") ? QStringLiteral("PositionDisplay  digit => 15")
                                                     : QStringLiteral("PositionDisplay  15digit"));
      return true;
    }
    return number(name == QLatin1String("XYPtM") ? s.XYPtM : s.XYPtC, std::max(i, 1.0), name == QLatin1String("XYPtM") ? "XYPtM" : "XYPtC");
  }
  if (name == QLatin1String("HltCr")) {
    s.HltCr = i != 0 ? 1 : 0;
    status(s.HltCr ? QStringLiteral("HltCr = HLTPosition") : QStringLiteral("HltCr = No Control"));
    return true;
  }
  if (name == QLatin1String("EndCr")) {
    s.EndCr = i == 0 ? 0 : i == 1 ? 1 : 2;
    static const char* const kTexts[] = {"EndCr = No Control", "EndCr = StartPosition", "EndCr=EndPosition"};
    status(QString::fromLatin1(kTexts[s.EndCr]));
    return true;
  }
  if (name == QLatin1String("NkvRc")) {
    s.NkvRc = i != 0 ? 1 : 0;
    status(s.NkvRc ? QStringLiteral("NkvRc=1") : QStringLiteral("NkvRc=0"));
    return true;
  }
  if (name == QLatin1String("PctrR")) {
    s.PctrR = i != 0 ? 1 : 0;
    status(s.PctrR ? QStringLiteral("PctrR=1") : QStringLiteral("PctrR=0"));
    return true;
  }
  for (auto [prefix, list] : {std::pair{"CrsJ", &s.CrsJ}, std::pair{"CrsG", &s.CrsG}, std::pair{"CrsR", &s.CrsR}}) {
    if (name.startsWith(QLatin1String(prefix)) && name[4].isDigit()) {
      (*list)[static_cast<size_t>(name[4].digitValue())] = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

bool Engine::setText(const QString& name) {
  Settings& s = settings_;
  // The value: ";" and the rest of the line, "[" text "]", or "J" n.
  int p = run.PgPt + 1;
  const bool keepBlanks = name == QLatin1String("SndKy");
  while (ch(p) == u' ') ++p;
  QString value;
  const char16_t form = ch(p);
  run.PgPt = p;
  if (form == u';') {
    if (!ChrTrL(1, false, "E")) return true;
    value = TokenText;
  } else if (form == u'[') {
    if (!ChrTr1(1, false, u']', "N", "E")) return true;
    value = TokenText;
  } else if (form == u'J') {
    if (!NmbrTr(1, 2)) return true;
    const double n = NumVal;
    if (!(n >= 0 && n <= Memories::kJLast)) {
      Fail("SetTmpCh", QStringLiteral("#"), ErrKind::JEr);
      return true;
    }
    value = mem.JMem[static_cast<size_t>(std::nearbyint(n))];
    if (value.isEmpty()) {
      Fail("SetTmpCh", QStringLiteral("#   J%1 None Character").arg(std::nearbyint(n)));
      return true;
    }
  } else {
    Fail("SetTmpCh", QStringLiteral("#_"));
    return true;
  }
  if (!keepBlanks)
    while (value.startsWith(QLatin1Char(' '))) value.remove(0, 1);
  auto set = [&](QString& field, const char* key) {
    field = value;
    labels.set(Lbl2, QLatin1String(key) + QStringLiteral(" = ") + value);
    return true;
  };
  static const std::pair<const char*, QString Settings::*> kTexts[] = {
      {"TxFDr", &Settings::TxFDr}, {"PrgDr", &Settings::PrgDr}, {"DtFDr", &Settings::DtFDr},
      {"DtBDr", &Settings::DtBDr}, {"SndKy", &Settings::SndKy}, {"TFnNm", &Settings::TFnNm},
      {"PFnNm", &Settings::PFnNm}, {"CmSet", &Settings::CmSet}, {"CmCnt", &Settings::CmCnt},
      {"CmHOf", &Settings::CmHOf}, {"ATMCM", &Settings::ATMCM}, {"ATMDM", &Settings::ATMDM},
      {"MDtRc", &Settings::MDtRc}, {"DBSet", &Settings::DBSet}, {"CmcBT", &Settings::CmcBT},
  };
  for (const auto& [key, field] : kTexts) {
    if (name != QLatin1String(key)) continue;
    set(s.*field, key);
    if (name.endsWith(QLatin1String("FnNm")) && ext.appearanceChanged) ext.appearanceChanged();
    return true;
  }
  if (name == QLatin1String("CmTxE")) {
    if (!value.isEmpty()) set(s.CmTxE, "CmTxE");
    return true;
  }
  if (name == QLatin1String("TmpDr")) {
    set(s.TmpDr, "TmpDr");
    // The folder is tried at once: an unusable one is a file fault of the run.
    QFile probe(QDir(s.TmpDr).filePath(QStringLiteral("Tmp.TXT")));
    if (!probe.open(QIODevice::WriteOnly)) throw Fault{kFaultPathNotFound};
    probe.write("Tmp");
    probe.close();
    probe.remove();
    return true;
  }
  if (name == QLatin1String("CrsMv")) {
    s.CrsMv = value == QLatin1String("G") || value == QLatin1String("R") ? value : QStringLiteral("J");
    labels.set(Lbl2, s.CrsMv == QLatin1String("G")   ? QStringLiteral("CrsMv = RowNumber(Text MostFront  Critera)")
                     : s.CrsMv == QLatin1String("R") ? QStringLiteral("CrsMv = ColumnNumber(Row MostFront  Critera)")
                                                     : QStringLiteral("CrsMv = ChrctrNumber(Text MostFront  Critera)"));
    return true;
  }
  if (name == QLatin1String("ExctF")) {
    const double i = std::nearbyint(regs.X());
    if (!(i >= 0 && i <= 1000)) {
      Fail("SetTmpCh", QStringLiteral("#"), ErrKind::AEr);
      return true;
    }
    s.ExctF[static_cast<size_t>(i)] = value;
    labels.set(Lbl2, QStringLiteral("ExctF%1=").arg(i) + value);
    return true;
  }
  run.PgPt = p - 1;
  Fail("SetTmpCh", QStringLiteral("#_"));
  return true;
}

// ---------------------------------------------------------------------------
// "$"

void Engine::DateTr() {
  run.PgPt += 1;
  const char16_t c = ch(run.PgPt);
  const QDateTime now = clock ? clock() : QDateTime::currentDateTime();
  int v;
  switch (c) {
    case u's': v = now.time().second(); break;
    case u'm': v = now.time().minute(); break;
    case u'h': v = now.time().hour(); break;
    case u'W': v = now.date().dayOfWeek() % 7 + 1; break;   // 1 = Sunday ... 7 = Saturday
    case u'D': v = now.date().day(); break;
    case u'M': v = now.date().month(); break;
    case u'Y': v = now.date().year(); break;
    default: return Fail("DateTr", QStringLiteral("$_"));
  }
  regs.XInt() = v;
  regs.Y() = regs.X();
  regs.X() = v;
}

}  // namespace zepta
