// Result output: print positioning on the picture box, X in the labels, on
// the picture box and in the data text box, the "@" conversions and the
// positioned texts of "P"; and the yield to the event loop.

#include "base/codepage.h"
#include "base/numtext.h"
#include "engine/engine.h"
#include "native/nkv_abi.h"

#include <chrono>
#include <cmath>

namespace zepta {

namespace {

// The event loop runs at most this often; counted yields in between cost a
// clock read.
constexpr int64_t kEventsEveryMs = 4;

const QString kCrLf = QStringLiteral("\r\n");

// The bounds are inclusive and match int32_t. "@b" and "@h" check them before truncating X, so the
// cast stays in range.
bool inInt32(double v) { return v >= -2147483648.0 && v <= 2147483647.0; }

// Hexadecimal text of the integer part of v, two's complement for negatives.
QString hexText(double v) { return HexText(static_cast<int32_t>(std::trunc(v))); }

}  // namespace

// When the next line would fall below 2000 units, less 1.2 text heights, printing returns to the
// top and PrntPt steps right by PrntPtX*1000. With PrntPtX 2 the columns are 0 and 2000, and the
// third wrap reaches 4000, which clears the picture. With PrntPtX 4 the first wrap clears it.
void Engine::PrntC() {
  if (picture_.currentY > 2000 - 1.2 * picture_.textHeight(QStringLiteral("A"))) {
    picture_.currentY = 0;
    run.PrntPt += run.PrntPtX * 1000;
    if (run.PrntPt >= 4000) {
      run.PrntPt = 0;
      picture_.clear();
      picture_.currentX = picture_.currentY = 0;
      return;
    }
  }
  // The column is set only on the branch that did not clear the picture, because the clearing
  // branch has already put the cursor at 0,0.
  picture_.currentX = run.PrntPt;
}

void Engine::yield() {
  // The count and the onYield hook run on every call, but the event loop runs only after
  // kEventsEveryMs: with the last run at 10 ms, a call at 12 ms returns early and one at 14 ms
  // processes events.
  ++yields_;
  if (onYield) onYield();
  int64_t now = nowMs();
  if (now - lastEventsMs_ < kEventsEveryMs) return;
  lastEventsMs_ = now;
  view_.processEvents();
}

// ---------------------------------------------------------------------------
// Output characters

void Engine::ShowX() {
  // The label shows X's integer image first and then its double value.
  labels.set(Lbl2, NumText(regs.XInt()) + QStringLiteral("  ") + NumText(regs.X()));
  yield();
}

void Engine::PrintX() {
  // PrntPtX is 2 only for this print, so a wrap here steps the column by 2000. It is set back to 4
  // for PrntC callers that do not set it.
  run.PrntPtX = 2;
  PrntC();
  picture_.print(PictureNumText(regs.X()));
  run.PrntPtX = 4;
  labels.set(Lbl2, NumText(regs.XInt()));
  yield();
}

void Engine::DataAppendX() {
  const QString line = kCrLf + NumText(regs.X());
  const QString box = data_.boxText();
  // Once lines have gone to the overflow store, later lines follow them
  // there, so that the data text keeps its order.
  if (data_.overflow().isEmpty() && box.size() + line.size() <= data_.capacity()) data_.setBoxText(box + line);
  else data_.appendOverflow(line);
  labels.set(Lbl2, NumText(regs.XInt()));
  yield();
}

// ---------------------------------------------------------------------------
// "@" commands

QString Engine::SplitText() const {
  // The text is built from three IReg cells. The lead loses any sign, is padded right to nine
  // digits and gets a point after its first digit. The next cell loses any sign and is zero-padded
  // left to nine digits. Lead text "-123" and next text "45" give "-1.23000000000000045" and then
  // "E" with the exponent.
  QString m = NumText(regs.IReg[nkv::kIRegSplitLead]);
  QChar sign = QLatin1Char(' ');
  if (!m.isEmpty() && !m[0].isDigit()) {
    if (m[0] == QLatin1Char('-')) sign = QLatin1Char('-');
    m.remove(0, 1);
  }
  if (m.size() < 9) m += QString(9 - m.size(), QLatin1Char('0'));
  QString r = NumText(regs.IReg[nkv::kIRegSplitNext]);
  if (!r.isEmpty() && !r[0].isDigit()) r.remove(0, 1);
  r = r.rightJustified(9, QLatin1Char('0'));
  m = m.left(1) + QLatin1Char('.') + m.mid(1);
  return QString(sign) + m + r + QLatin1Char('E') + NumText(regs.IReg[nkv::kIRegSplitExponent]);
}

void Engine::VBTr1() {
  // The entry mode is set before any branch, so every return, including the error returns, leaves
  // it set. FXPGDLL then overrides it with kModeNewX after S, W and T.
  regs.EngStat[nkv::kStatEntryMode] = nkv::kModeResumeClear;
  run.PgPt += 1;
  const char16_t c = ch(run.PgPt);
  double& x = regs.X();
  switch (c) {
    case u'`':
      labels.set(Lbl2, SplitText());
      yield();
      return;
    case u'\'':
      run.PrntPtX = 2;
      PrntC();
      picture_.print(SplitText());
      run.PrntPtX = 4;
      return;
    case u'"': {
      const QString line = kCrLf + SplitText();
      if (data_.overflow().isEmpty() && data_.boxText().size() + line.size() <= data_.capacity())
        data_.setBoxText(data_.boxText() + line);
      else
        data_.appendOverflow(line);
      return;
    }
    // S, W and T first copy X into Y, so the previous value stays available there.
    case u'S':
      regs.Y() = x;
      x = run.DLLSt == EngineInUse::Native ? 1 : 0;
      return;
    case u'W':
      regs.Y() = x;
      x = settings_.WndSt;
      return;
    case u'T':
      regs.Y() = x;
      x = run.DfTmHlt;
      return;
    case u'D':
      // The version line is printed only while the native engine is in use and the command came
      // from it, not from a host run.
      if (run.DLLSt == EngineInUse::Native && run.VBDLLTr == EngineTag::Dll) {
        PrntC();
        picture_.print(QStringLiteral("NKV.DLL_Version ") + NumText(regs.EngStat[nkv::kStatVersion1] / 10000.0) +
                       QStringLiteral("[") + NumText(regs.EngStat[nkv::kStatVersion2]) + QStringLiteral("]"));
      }
      return;
    // These six build a text, which the character after them sends to the picture or to the data
    // text.
    case u'A': case u'U': case u'b': case u'd': case u't': case u'h':
      break;
    default:
      LoopError(QStringLiteral("@_"));
      return;
  }

  QString text;
  switch (c) {
    case u'A':
      // X is rounded to one byte in 32..255 and converted by the system code page; values outside
      // give a range text instead of an error.
      if (x >= 32 && x <= 255) {
        const QByteArray byte(1, static_cast<char>(static_cast<int>(std::nearbyint(x))));
        text = FromAnsi(byte);
      } else {
        text = QStringLiteral("Extent Over  20 <= X <= FF [H]");
      }
      break;
    case u'U':
      // X is rounded to a single UTF-16 unit in 32..65535.
      text = x >= 32 && x <= 65535 ? QString(QChar(static_cast<char16_t>(std::nearbyint(x))))
                                   : QStringLiteral("Extent Over  0020 <= X <= FFFF [H]");
      break;
    case u'b': {
      if (!inInt32(x)) return Fail("ABinTr", QStringLiteral("X @b"), ErrKind::TmpMEr);
      text = BinaryText(static_cast<int32_t>(std::trunc(x)));
      text += QStringLiteral("[b]");
      break;
    }
    case u'd':
    case u't': {
      bool tooLarge = false;
      text = c == u'd' ? DegreeText(x, &tooLarge) : TimeText(x, &tooLarge);
      // An oversized value only shows a label, and the text from DegreeText or TimeText is still
      // output.
      if (tooLarge) labels.set(Lbl2, QStringLiteral("Extent Over  |x| <= 10^50"));
      break;
    }
    default:   // "h"
      if (!inInt32(x)) return Fail("VBTr1", QStringLiteral("X @h"), ErrKind::TmpMEr);
      text = hexText(x) + QStringLiteral("[H]");
      break;
  }
  // After ' the text is printed. After " it is appended to the data text with no line break,
  // unlike DataAppendX. Any other character is an error, and the text is dropped.
  const char16_t o = ch(run.PgPt + 1);
  if (o == u'\'') {
    run.PgPt += 1;
    PrntC();
    picture_.print(text);
  } else if (o == u'"') {
    run.PgPt += 1;
    data_.setDataText(data_.wholeText() + text);
  } else {
    LoopError(QStringLiteral("@") + QChar(c) + QLatin1Char('_'));
  }
}

// ---------------------------------------------------------------------------
// "P": positioned text, string memories at the graph position, the dump

void Engine::PrntTr() {
  // The row comes from a number after "P", or from the absolute value of M or N memory cell k.
  // "PJ" prints a J memory at the graph point instead.
  const char16_t c = ch(run.PgPt + 1);
  double row;
  if (c >= u'0' && c <= u'9') {
    if (!NmbrTr(1, NumberSyntax::Signed)) return;
    row = NumVal;
  } else if (c == u'M' || c == u'N') {
    const char16_t d = ch(run.PgPt + 2);
    if (d < u'0' || d > u'9') return Fail("PrntTr", QStringLiteral("P_ _"));
    run.PgPt += 1;
    if (!NmbrTr(1, NumberSyntax::Signed)) return;
    // The memory index is rounded to the nearest integer before the range check.
    const double k = std::nearbyint(NumVal);
    if (c == u'M') {
      if (k < 0 || k > Memories::kMLast) return Fail("PrntTr", QStringLiteral("P"), ErrKind::MEr);
      row = std::fabs(double(mem.MMem[static_cast<size_t>(k)]));
    } else {
      if (k < 0 || k > Memories::kNLast) return Fail("PrntTr", QStringLiteral("P"), ErrKind::NEr);
      row = std::fabs(mem.NMem[static_cast<size_t>(k)]);
    }
  } else if (c == u'J') {
    run.PgPt += 1;
    PrntJ();
    return;
  } else {
    return Fail("PrntTr", QStringLiteral("P_"));
  }
  const char16_t after = ch(run.PgPt + 1);
  // After the row, ";" or "J" prints a positioned text and "*" passes the character after it to
  // PrntMDt. Anything else prints nothing and leaves PgPt on the row's last character.
  if (after == u';' || after == u'J') {
    run.PgPt += 1;
    PrntChShw(row);
  } else if (after == u'*') {
    run.PgPt += 2;
    PrntMDt(row, ch(run.PgPt));
  }
}

void Engine::PrntChShw(double row) {
  const double column = regs.X();
  // The negated comparisons also reject NaN.
  if (!(column >= 0 && column <= 99))
    return Fail("PrntChShw", QStringLiteral("Extent Over  [Column]P[Row]  0 <= Column <= 99"));
  if (!(row >= 0 && row <= 99)) return Fail("PrntChShw", QStringLiteral("Extent Over  [Column]P[Row]  0 <= Row <= 99"));
  QString text;
  if (ch(run.PgPt) == u';') {
    int p = run.PgPt + 1;
    while (p < run.PgLen && !(ch(p) == u'\r' && ch(p + 1) == u'\n')) ++p;
    if (p >= run.PgLen) return Fail("PrntChShw", QStringLiteral("None CRLF"));
    text = QString(reinterpret_cast<const QChar*>(run.PgTxt.data() + run.PgPt), p - run.PgPt - 1);
    run.PgPt = p;
    // An empty line prints nothing; it shows a label and resets the print position.
    if (text.isEmpty()) {
      labels.set(Lbl4, QStringLiteral("CRLF Before   None Character"));
      run.PrntPt = 0;
      picture_.currentX = picture_.currentY = 0;
      return;
    }
  } else {   // "J" n
    if (!NmbrTr(1, NumberSyntax::Signed)) return;
    const double n = std::nearbyint(NumVal);
    if (!(n >= 0 && n <= Memories::kJLast)) return Fail("PrntChShw", QStringLiteral("P"), ErrKind::JEr);
    text = mem.JMem[static_cast<size_t>(n)];
  }
  // With the picture scaled to 4000 by 2000, each cell is 40 by 20 units: column 10, row 5 prints
  // at 400,200.
  picture_.setScale(0, 0, 4000, 2000);
  picture_.currentX = 40 * column;
  picture_.currentY = 20 * row;
  const uint32_t fore = picture_.foreColor();
  picture_.setForeColor(static_cast<uint32_t>(regs.GReg[nkv::kGRegColour]));
  picture_.print(text);
  picture_.setForeColor(fore);
  run.PrntPt = 0;
  picture_.currentX = picture_.currentY = 0;
}

void Engine::GraphScale() {
  // The spans are four times the axis lengths, and a zero on either axis gives 4 by 4. The width
  // is stretched by the pixel aspect ratio, both spans are divided by ScrGX and ScrGY, and the
  // origin is centred. Axes 1,1 at 800x400 pixels with zoom 1 give 8 by 4, starting at -4,-2.
  double spanX = regs.GReg[nkv::kGRegAxisLength] * 4, spanY = regs.GReg[nkv::kGRegAxisLength + 1] * 4;
  if (spanX * spanY == 0) spanX = spanY = 4;
  const QSize px = picture_.pixelSize();
  const double width = spanX * (double(px.width()) / px.height()) / settings_.ScrGX;
  const double height = spanY / settings_.ScrGY;
  picture_.setScale(-width / 2, -height / 2, width, height);
}

void Engine::PrntJ() {
  const double x = regs.X();
  if (!(x >= 0 && x <= Memories::kJLast)) return Fail("PrntTr", QStringLiteral("PJ"), ErrKind::JEr);
  GraphScale();
  picture_.currentX = regs.GReg[nkv::kGRegPoint];
  // Graph y is negated because this scale has a positive height from a top of -height/2, so
  // picture y grows downward.
  picture_.currentY = -regs.GReg[nkv::kGRegPoint + 1];
  const uint32_t fore = picture_.foreColor();
  picture_.setForeColor(static_cast<uint32_t>(regs.GReg[nkv::kGRegColour]));
  // The J index is X rounded to the nearest integer, already checked against 0..kJLast.
  picture_.print(mem.JMem[static_cast<size_t>(std::nearbyint(x))]);
  picture_.setForeColor(fore);
  run.PrntPt = 0;
  picture_.currentX = picture_.currentY = 0;
}

}  // namespace zepta
