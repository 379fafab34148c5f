// The memory dump "P*", the collected data and where it goes.

#include "base/fault.h"
#include "base/numtext.h"
#include "base/safefile.h"
#include "engine/engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

#include <cmath>
#include <cstring>

namespace zepta {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The eight fields of the dump format setting.
struct DumpFormat {
  QString index;      // "0", "N", "MN", "MN="
  QString form;       // "0", "D", "T", "C", "CC", "DC", "DCC", "TC", "TCC"
  int lineWidth = 80;
  int fieldWidth = 0;
  bool defaultWidth = false;
  QString align;      // "LZ", "LS", "RS"
  QString style;      // "L", "+", "*", "#", "+L", "*L", "#L"
  int split = 0;
  QString destination;

  bool comma() const { return form.endsWith(QLatin1Char('C')); }
  bool commaAfterIndex() const { return form.endsWith(QLatin1String("CC")); }
  bool degrees() const { return form.startsWith(QLatin1Char('D')); }
  bool time() const { return form.startsWith(QLatin1Char('T')); }
};

// Parses the setting; on failure *field is the field number and *missing
// tells whether it was missing or invalid.
bool parseFormat(const QString& text, DumpFormat* f, int* field, bool* missing) {
  QStringList parts;
  qsizetype pos = 0;
  for (int i = 1; i <= 8; ++i) {
    while (pos < text.size() && text[pos] == QLatin1Char(' ')) ++pos;
    qsizetype end = text.size();
    qsizetype lineEnd = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")), pos);
    if (i < 8) {
      end = text.indexOf(QLatin1Char(','), pos);
      if (end < 0 || (lineEnd >= 0 && lineEnd < end)) {
        *field = i;
        *missing = true;
        return false;
      }
    } else if (lineEnd >= 0) {
      end = lineEnd;
    }
    parts << text.mid(pos, end - pos).trimmed();
    pos = end + 1;
  }
  auto bad = [&](int i) {
    *field = i;
    *missing = false;
    return false;
  };
  auto number = [](const QString& s, double* v) {
    bool ok = false;
    *v = s.toDouble(&ok);
    return ok && std::isfinite(*v);
  };
  auto oneOf = [](const QString& s, std::initializer_list<const char*> values) {
    for (const char* v : values)
      if (s == QLatin1String(v)) return true;
    return false;
  };
  if (!oneOf(parts[0], {"0", "N", "MN", "MN="})) return bad(1);
  if (!oneOf(parts[1], {"0", "D", "T", "C", "CC", "DC", "DCC", "TC", "TCC"})) return bad(2);
  double v;
  if (!number(parts[2], &v)) return bad(3);
  f->lineWidth = static_cast<int>(std::clamp(std::nearbyint(v), 10.0, 1000.0));
  if (parts[3] == QLatin1String("D")) {
    f->defaultWidth = true;
  } else {
    if (!number(parts[3], &v)) return bad(4);
    f->fieldWidth = static_cast<int>(std::clamp(std::nearbyint(v), 0.0, double(f->lineWidth)));
  }
  if (!oneOf(parts[4], {"LZ", "LS", "RS"})) return bad(5);
  if (!oneOf(parts[5], {"L", "+", "*", "#", "+L", "*L", "#L"})) return bad(6);
  if (!number(parts[6], &v)) return bad(7);
  f->split = static_cast<int>(std::clamp(std::nearbyint(v), 0.0, double(f->lineWidth)));
  if (!oneOf(parts[7], {"0", "Z", "P", "M", "M+", "T", "T+", "F", "MF", "TF"})) return bad(8);
  f->index = parts[0];
  f->form = parts[1];
  f->align = parts[4];
  f->style = parts[5];
  f->destination = parts[7];
  return true;
}

struct Kind {
  char16_t letter;
  int highest;       // -1: the program length, -2: the program length + 100
  int offset;
  int width;         // 0: the line width
  int step;
  bool numeric;
};

constexpr Kind kKinds[] = {
    {u'M', 24000, 1, 20, 1, true}, {u'N', 2050, 1, 40, 2, true},  {u'x', 1050, 1, 40, 2, true},
    {u'X', 1050, 1, 40, 2, false}, {u'F', 2000, 1, 40, 2, false}, {u'J', 22000, 1, 0, 4, false},
    {u'A', 1000, 1, 0, 4, false},  {u'L', 10000, 1, 20, 1, true}, {u'l', 10000, 1, 20, 1, true},
    {u'C', 100, 1, 20, 1, true},   {u'c', 100, 1, 20, 1, true},   {u'D', 200, 1, 20, 1, true},
    {u'E', 200, 1, 20, 1, true},   {u'I', 200, 1, 20, 1, true},   {u'T', -2, 0, 10, 1, false},
    {u'G', -2, 0, 10, 1, false},   {u't', -1, 0, 10, 1, false},
};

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

QString strippedLeadingZeros(const QString& s) {
  qsizetype i = 0;
  while (i + 1 < s.size() && s[i] == QLatin1Char('0')) ++i;
  return s.mid(i);
}

}  // namespace

QString Engine::dataFilePath() const {
  const QString folder = settings_.TmpDr.isEmpty() ? QCoreApplication::applicationDirPath() : settings_.TmpDr;
  return QDir(folder).filePath(QStringLiteral("MmDtTmp.TXT"));
}

void Engine::PrntMDt(double count, char16_t kindChar) {
  DumpFormat f;
  int field = 0;
  bool missing = false;
  if (!parseFormat(settings_.MDtRc, &f, &field, &missing)) {
    return Fail("MDtRcTr",
                (missing ? QStringLiteral("MDtRc  None ,") : QStringLiteral("MDtRc Set   Incorrect ")) +
                    QString::number(field),
                ErrKind::ErMsgNPg);
  }
  const Kind* kind = findKind(kindChar);
  const double x = regs.X();
  const QString kindText = kindChar ? QString(QChar(kindChar)) : QString();
  if (kindChar == u'S') {
    if (!(x >= 1 && count >= 1)) return Fail("PrntMDt", QStringLiteral("_P*S  Extent Over"));
    if (count > run.PgLen) return Fail("PrntMDt", QStringLiteral("P_*S  Extent Over"));
    const qsizetype from = static_cast<qsizetype>(std::nearbyint(x)) - 1;
    PrntC();
    picture_.print(QString(reinterpret_cast<const QChar*>(run.PgTxt.data()), run.PgLen)
                       .mid(from, static_cast<qsizetype>(std::nearbyint(count))));
    return;
  }
  if (!kind) return Fail("PrntMDt", QStringLiteral("P_ _ _"));
  if (kindChar == u't' && x < 1) return Fail("PrntMDt", QStringLiteral("_P*t  Extent Over"));

  const int highest = kind->highest == -1 ? run.PgLen : kind->highest == -2 ? run.PgLen + 100 : kind->highest;
  QString check;
  const double s = std::nearbyint(x), n = std::nearbyint(count);
  if (x < 0) check = QStringLiteral("X P*") + kindText + QStringLiteral("  0 <= X");
  else if (count < 1) check = QStringLiteral("PX*") + kindText + QStringLiteral("  1 <= X");
  else if (s > highest) check = QStringLiteral("_P *");
  else if (n > highest + kind->offset || s + n > highest + 1) check = QStringLiteral("P_*");
  if (!check.isEmpty()) {
    switch (kindChar) {
      case u'L': case u'l': return Fail("PrntMDt", check, ErrKind::LEr);
      case u'N': return Fail("PrntMDt", check, ErrKind::NEr);
      case u'x': return Fail("PrntMDt", check, ErrKind::XEr);
      case u'J': return Fail("PrntMDt", check, ErrKind::JEr);
      default: return Fail("PrntMDt", check + kindText + QStringLiteral("  Extent Over"));
    }
  }

  const bool timeForm = f.degrees() || f.time();
  int width = f.fieldWidth;
  int step = kind->step;
  if (f.defaultWidth) {
    width = kind->width == 0 ? f.lineWidth : kind->width;
    if (timeForm) {
      width = 40;
      step = 2;
    }
  }
  const QString letter = kindChar == u'l' ? QStringLiteral("L") : kindText;
  const bool collect = f.destination != QLatin1String("0");
  run.DfTmNkv = double(nowMs() - run.TNkv_PgSt) / 1000;
  QString line;   // line buffer of style "L"
  bool first = true;

  for (int64_t i = static_cast<int64_t>(s); i < static_cast<int64_t>(s + n); ++i) {
    yield();
    if (run.PgON == 0 || run.PgON == 3) return;
    run.PrntPtX = step;
    PrntC();

    const size_t k = static_cast<size_t>(i);
    double value = 0;
    QString text;
    switch (kindChar) {
      case u'M': value = mem.MMem[k]; break;
      case u'N': value = mem.NMem[k]; break;
      case u'x': value = mem.XMem[k]; break;
      case u'X': text = extendedHex(native.EXMem, static_cast<int>(i)); break;
      case u'F': text = extendedHex(native.EReg, static_cast<int>(i)); break;
      case u'J': text = mem.JMem[k]; break;
      case u'A': break;   // the application list is empty until it is loaded
      case u'L': value = native.EngLblTbl[k] ? native.EngLblTbl[k] + 1 : 0; break;
      case u'l': value = run.LblTbl[k]; break;
      case u'C': value = native.EngCallStk[k]; break;
      case u'c': value = run.CallStk[k]; break;
      case u'D': value = regs.EngStat[k]; break;
      case u'E': value = native.EngErr[k]; break;
      case u'I': value = regs.IReg[k]; break;
      case u'T':
        text = QStringLiteral("%1").arg(k < native.PgBytes.size() ? native.PgBytes[k] : 0, 2, 16, QLatin1Char('0')).toUpper();
        break;
      case u'G':
        text = QStringLiteral("%1").arg(k < native.GrfBytes.size() ? native.GrfBytes[k] : 0, 2, 16, QLatin1Char('0')).toUpper();
        break;
      default:   // "t"
        text = QStringLiteral("%1").arg(int(ch(static_cast<int>(i))), 4, 16, QLatin1Char('0')).toUpper();
        break;
    }
    if (kind->numeric) text = f.degrees() ? DegreeText(value) : f.time() ? TimeText(value) : NumText(value);

    const QString number = QString::number(i);
    if (f.index == QLatin1String("0")) picture_.print(QStringLiteral(" ") + text);
    else if (f.index == QLatin1String("N")) picture_.print(QStringLiteral(" ") + number + QStringLiteral(" ") + text);
    else if (f.index == QLatin1String("MN")) picture_.print(QStringLiteral(" ") + letter + number + QStringLiteral(" ") + text);
    else picture_.print(QStringLiteral(" ") + letter + number + QStringLiteral("=") + text);

    if (!collect) continue;
    if (f.comma() && first) run.NkvDt = QStringLiteral("F1") + kCrLf;
    first = false;
    QString index;
    if (f.index == QLatin1String("N")) {
      index = number.rightJustified(5, QLatin1Char(' '));
      if (!f.commaAfterIndex() && f.align != QLatin1String("LS")) index += QLatin1Char(' ');
    } else if (f.index == QLatin1String("MN")) {
      index = (letter + number + QLatin1Char(' ')).rightJustified(6, QLatin1Char(' '));
    } else if (f.index == QLatin1String("MN=")) {
      index = (letter + number + QStringLiteral(" = ")).rightJustified(8, QLatin1Char(' '));
    }
    if (f.commaAfterIndex()) index += QLatin1Char(',');
    int pad = width - static_cast<int>(index.size() + text.size());
    if (f.degrees()) pad -= 3;
    QString record;
    const bool zeros = f.align == QLatin1String("LZ") &&
                       (f.form == QLatin1String("0") || f.form == QLatin1String("T") || f.form == QLatin1String("C") ||
                        f.form == QLatin1String("CC"));
    if (zeros) {
      QString sign;
      if ((kindChar == u'M' || kindChar == u'N' || kindChar == u'X' || kindChar == u'x') && value < 0) {
        sign = QStringLiteral("-");
        text = text.mid(1);
      }
      if (f.style == QLatin1String("L")) pad -= 1;
      record = index + sign + QString(std::max(pad, 0), QLatin1Char('0')) + text;
    } else if (f.align == QLatin1String("RS")) {
      record = index + text + QString(std::max(pad - 1, 0), QLatin1Char(' '));
    } else {
      record = index + QString(std::max(pad - 1, 0), QLatin1Char(' ')) + text;
    }
    if (f.style == QLatin1String("L")) {
      line += record + (f.comma() ? QLatin1Char(',') : QLatin1Char(' '));
      if (f.lineWidth < line.size() + width) {
        if (line.endsWith(QLatin1Char(','))) line.back() = QLatin1Char(' ');
        run.NkvDt += line + kCrLf;
        line.clear();
      }
    } else {
      run.NkvDt += record;
    }
  }
  run.PrntPtX = 4;
  if (!collect) {
    run.DtFlSw = 0;
    data_.setShown(false);
    return;
  }

  QString& dt = run.NkvDt;
  const QString& st = f.style;
  if (st == QLatin1String("L")) {
    if (!line.isEmpty()) {
      if (line.endsWith(QLatin1Char(','))) line.back() = QLatin1Char(' ');
      dt += line + kCrLf;
    }
  } else if (st == QLatin1String("+")) {
    dt += kCrLf;
  } else {
    bool wrap = st.endsWith(QLatin1Char('L'));
    if (st != QLatin1String("+L")) dt = strippedLeadingZeros(dt);
    if (st == QLatin1String("*")) {
      dt += kCrLf;
    } else if (st == QLatin1String("#")) {
      if (f.split != 0) dt = dt.left(f.split) + kCrLf + dt.mid(f.split) + kCrLf;
      else wrap = true;
    }
    if (wrap) {
      QString head, rest = dt, out;
      if (st == QLatin1String("#L") && f.split != 0) {
        head = dt.left(f.split);
        rest = dt.mid(f.split);
        out = head + kCrLf;
      }
      const int w = f.lineWidth;
      while (rest.size() >= w + 3) {
        out += rest.left(w) + kCrLf;
        rest = rest.mid(w);
      }
      dt = out + rest + kCrLf;
    }
  }
  dt += NumText(run.DfTmNkv) + QStringLiteral("[Sec]") + kCrLf;

  const QString& d = f.destination;
  if (d == QLatin1String("Z")) {
    run.DtFlSw = 0;
    data_.setShown(false);
  } else if (d == QLatin1String("P")) {
    picture_.clear();
    picture_.print(dt);
    run.DtFlSw = 1;
    data_.setShown(false);
  } else if (d == QLatin1String("M") || d == QLatin1String("MF")) {
    mem.TxtMText[1] = dt;
    mem.TxtMName[1] = QStringLiteral("M1Dt.TXT");
    labels.set(Lbl2, QStringLiteral("TxtM1   MemoryData Record  M1Dt.TXT"));
    data_.setShown(false);
    run.DtFlSw = d == QLatin1String("M") ? 1 : 0;
  } else if (d == QLatin1String("M+")) {
    if (dt.startsWith(QStringLiteral("F1") + kCrLf)) dt.remove(0, 4);
    mem.TxtMText[1] += dt;
    labels.set(Lbl2, QStringLiteral("TxtM1   Add MemoryData"));
    run.DtFlSw = 1;
  } else if (d == QLatin1String("T") || d == QLatin1String("TF")) {
    data_.setDataText(dt);
    data_.setFileName(QStringLiteral("NkvMmryDt.TXT"));
    labels.set(Lbl2, QStringLiteral("DtTxtBx   MemoryData Record"));
    run.DtFlSw = d == QLatin1String("T") ? 1 : 0;
  } else if (d == QLatin1String("T+")) {
    data_.setDataText(data_.wholeText() + dt);
    labels.set(Lbl2, QStringLiteral("DtTxtBx   Add MemoryData"));
    run.DtFlSw = 1;
  } else {   // "F"
    run.DtFlSw = 0;
  }
  if (d == QLatin1String("F") || d == QLatin1String("MF") || d == QLatin1String("TF")) DtFlRcTr();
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
