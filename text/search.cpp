/*
 * Implements the search window's helpers and state: display forms of searched texts, the word at
 * the caret, hexadecimal code texts, case-aware find, count and replace, the two history lists,
 * and the TextSearch stepping logic. TextSearch::prepare sets FndChr and FndChShw, which step,
 * count and replaceAll then read. step keeps its cycle in FndCnt and FndSrch, so cycleArea and
 * toggleCase zero FndCnt to make the next step start a new cycle. count and replaceAll work on the
 * 0-based part that area derives from ChNCrPt, ChNZPM and SrRALChN. replaceAll and replaced record
 * the last searched and replacing pair, so that step can show RplcRslt when no hit remains.
 */
#include "text/search.h"

namespace zepta {

namespace {

constexpr int kCodeDigits = 4;           // hexadecimal digits of one UTF-16 code
constexpr int kCodeDigitsMax = 8;        // two codes at most
constexpr QStringView kSignDelimiters = u"[]{}\\^_~|`";
constexpr char16_t kFullWidthBlank = u'\u3000';
constexpr char16_t kFullStop = u'\u3002';

// CaseMode::Same means upper and lower case count as equal, which is why it maps to the
// case-insensitive flag.
Qt::CaseSensitivity sensitivity(CaseMode mode) {
  return mode == CaseMode::Same ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

// Characters that end the word at the caret. Blank to "@" covers the
// digits and the ASCII punctuation.
bool isWordDelimiter(QChar c) {
  // Letters, including non-ASCII ones, and signs above "@" outside kSignDelimiters continue a
  // word; a digit always ends it.
  const char16_t u = c.unicode();
  return kSignDelimiters.contains(c) || u == kFullWidthBlank || u == kFullStop || u == u'\t' || u == u'\n' ||
         u == u'\r' || (u >= 32 && u <= 64);
}

// A delimiter that is searched for on its own when the caret stands on it.
bool isSearchableSign(QChar c) {
  const char16_t u = c.unicode();
  // The same set without code 32 and the control characters. So a blank or tab under the caret
  // gives nothing, while "#" or "5" gives itself alone.
  return kSignDelimiters.contains(c) || (u >= 33 && u <= 64);
}

QString number(qsizetype n) { return QString::number(n); }

}  // namespace

QString SearchDisplayForm(const QString& text) {
  static const struct {
    QStringView text, shown;
  } kWhole[] = {
      {u" ", u"Sp(Space)"},   {u"  ", u"SJ(Space JapanChrctr)"}, {u"\n", u"LF(Code)"},
      {u"\r", u"CR(CarriageReturn Code)"}, {u"\r\n", u"CRLF"},
  };
  // A text that is exactly one of these whitespace forms is shown by its name; any other text is
  // marked character by character below.
  for (const auto& w : kWhole)
    if (text == w.text) return w.shown.toString();
  QString shown;
  shown.reserve(text.size());
  // For example "a b\r\n" becomes "a[Sp]b[CR][LF]", and "&" becomes a bracketed full-width
  // ampersand.
  for (QChar c : text) {
    switch (c.unicode()) {
      case u' ': shown += QStringLiteral("[Sp]"); break;
      case u'&': shown += QStringLiteral("[＆]"); break;
      case u'\r': shown += QStringLiteral("[CR]"); break;
      case u'\n': shown += QStringLiteral("[LF]"); break;
      case u'\t': shown += QStringLiteral("[Tb]"); break;
      default: shown += c;
    }
  }
  return shown;
}

QString WordAtCaret(QStringView text, qsizetype caret) {
  // A caret outside the text, including one just past its end, gives an empty result.
  if (caret < 0 || caret >= text.size()) return QString();
  const QChar first = text[caret];
  if (isWordDelimiter(first)) return isSearchableSign(first) ? QString(first) : QString();
  // The scan looks at no more than kWordAtCaretMax characters, so a longer word is cut to that
  // length.
  const QStringView rest = text.mid(caret, std::min<qsizetype>(kWordAtCaretMax, text.size() - caret));
  qsizetype n = 0;
  while (n < rest.size() && !isWordDelimiter(rest[n])) ++n;
  return rest.left(n).toString();
}

CodeSearchText ReadCodeSearchText(const QString& entered) {
  CodeSearchText out;
  // Only surrounding whitespace is dropped. An inner blank or a non-hex character makes ok false
  // and leaves characters and display empty. An empty entry passes the check and becomes "0000",
  // whose zero code leaves characters empty.
  QString digits = entered.trimmed();
  for (QChar c : digits) {
    const char16_t u = c.unicode();
    if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F'))) return out;
  }
  out.ok = true;
  // For example "41" becomes "0041" (one code, 65), "123456" is cut to "1234", and "0041004200" is
  // cut to "00410042", which gives two codes.
  if (digits.size() < kCodeDigits) digits = digits.rightJustified(kCodeDigits, QLatin1Char('0'));
  else if (digits.size() < kCodeDigitsMax) digits.truncate(kCodeDigits);
  else digits.truncate(kCodeDigitsMax);
  QStringList codes;
  for (qsizetype at = 0; at < digits.size(); at += kCodeDigits) {
    // The conversion cannot fail here, because every digit was checked as hexadecimal and each
    // chunk has four digits.
    const ushort code = digits.mid(at, kCodeDigits).toUShort(nullptr, 16);
    // A zero second code is only skipped, so "00410000" searches for the single character 65.
    if (code == 0) {
      if (at == 0) break;   // a zero first code leaves nothing to search for
      continue;
    }
    out.characters += QChar(code);
    codes << QString::number(code);
  }
  // For the entry "41" the display is the shown character, then "  (65)  41 ".
  out.display = SearchDisplayForm(out.characters) + QStringLiteral("  (") + codes.join(QLatin1Char(' ')) +
                QStringLiteral(")  ") + entered.trimmed() + QLatin1Char(' ');
  return out;
}

qsizetype FindText(QStringView text, QStringView what, qsizetype from, CaseMode mode) {
  // An empty pattern, or a start outside the text, gives -1 rather than a match at from.
  if (what.isEmpty() || from < 0 || from >= text.size()) return -1;
  return text.indexOf(what, from, sensitivity(mode));
}

qsizetype CountText(QStringView text, QStringView what, CaseMode mode) {
  if (what.isEmpty()) return 0;
  qsizetype n = 0;
  // Each search resumes after the previous match, so "aa" in "aaaa" counts 2, not 3.
  for (qsizetype at = text.indexOf(what, 0, sensitivity(mode)); at >= 0;
       at = text.indexOf(what, at + what.size(), sensitivity(mode)))
    ++n;
  return n;
}

QString ReplaceText(QStringView text, QStringView what, QStringView with, CaseMode mode, qsizetype* count) {
  QString out;
  qsizetype n = 0, done = 0;
  if (!what.isEmpty()) {
    out.reserve(text.size());
    // done marks the end of the last match copied. Searching resumes there, so replacement text is
    // never searched again.
    for (qsizetype at = text.indexOf(what, 0, sensitivity(mode)); at >= 0;
         at = text.indexOf(what, done, sensitivity(mode))) {
      out += text.mid(done, at - done);
      out += with;
      done = at + what.size();
      ++n;
    }
  }
  // The tail after the last match is copied. When what is empty or absent, this is the whole text
  // and count holds 0.
  out += text.mid(done);
  if (count) *count = n;
  return out;
}

// ---------------------------------------------------------------------------
// History lists

void SearchHistory::add(const QString& entered) {
  // Only the searches list (shortens_ true) cuts long texts: one longer than kHistoryLongText
  // keeps its first kHistoryShortened characters.
  const QString text = shortens_ && entered.size() > kHistoryLongText ? entered.left(kHistoryShortened) : entered;
  if (text.isEmpty()) return;
  // Only the newest kHistoryLookBack entries are compared, so an older duplicate is added again.
  for (qsizetype i = 0; i < entries_.size() && i < kHistoryLookBack; ++i)
    if (entries_[i] == text) return;
  entries_.prepend(text);
  while (entries_.size() > kHistoryLength) entries_.removeLast();
}

int SearchHistory::addLines(const QString& text, LineEnd end) {
  // In Cr mode each CR LF is first made a single CR, so both CR LF and a bare CR end a line.
  const QStringList lines = end == LineEnd::CrLf ? text.split(QStringLiteral("\r\n"))
                                                 : QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\r")).split(u'\r');
  // The piece after the last CR LF has no line break and is not taken.
  for (qsizetype i = 0; i + 1 < lines.size() && entries_.size() < kHistoryLength; ++i)
    if (!lines[i].isEmpty()) entries_.prepend(lines[i]);
  return static_cast<int>(entries_.size());
}

QString SearchHistory::joined() const {
  QString out;
  for (const QString& e : entries_) out += e + QStringLiteral("\r\n");
  return out;
}

// ---------------------------------------------------------------------------
// The search state

void TextSearch::setBase(qsizetype position, qsizetype wholeLen) {
  // A position below 1 becomes 1, and one past the text becomes its length. For an empty text the
  // base is 1.
  ChNCrPt = std::clamp<qsizetype>(position, 1, std::max<qsizetype>(wholeLen, 1));
  resetCounts();
}

void TextSearch::fixRearLimit(qsizetype position, qsizetype wholeLen) {
  SrRrArLmtChN = std::clamp<qsizetype>(position, 1, std::max<qsizetype>(wholeLen, 1));
  SrRrArLmtSw = true;
}

void TextSearch::unfixRearLimit(qsizetype wholeLen) {
  SrRrArLmtSw = false;
  resetCounts();
  // The limit goes back to the current text length at once.
  followLength(wholeLen);
}

void TextSearch::cycleArea() {
  switch (ChNZPM) {
    case SearchArea::All: ChNZPM = SearchArea::Front; break;
    case SearchArea::Front: ChNZPM = SearchArea::Rear; break;
    case SearchArea::Rear: ChNZPM = SearchArea::All; break;
  }
  // The order is All, Front, Rear, then All again; the new area makes the next step start a new
  // cycle.
  FndCnt = 0;
}

void TextSearch::toggleCase() {
  StrCmpSw = caseInsensitive() ? CaseMode::Distinct : CaseMode::Same;
  FndCnt = 0;
}

bool TextSearch::prepare(const QString& entered, QString* message) {
  // In text mode the entry is taken as it is, even when empty. A code entry that fails leaves
  // FndChr unchanged and writes *message, so message must not be null there.
  if (SrchSw == SearchKind::Text) {
    FndChr = entered;
    FndChShw = SearchDisplayForm(entered);
    return true;
  }
  const CodeSearchText code = ReadCodeSearchText(entered);
  if (!code.ok) {
    *message = kCodeSearchDigitsOnly;
    return false;
  }
  FndChr = code.characters;
  FndChShw = code.display;
  return true;
}

QString TextSearch::lengthForm() const {
  return QStringLiteral("[") + number(FndChr.size()) + QStringLiteral("] ") + FndChShw;
}

QString TextSearch::searchedHint() const {
  return QStringLiteral(" Search(") + number(FndChr.size()) + QStringLiteral("[Chrctr]) ") + FndChShw;
}

QString TextSearch::noHitMessage() const {
  switch (ChNZPM) {
    case SearchArea::Rear: return QStringLiteral("None   CriteraPosition ->    MostRear <-   Search");
    case SearchArea::Front: return QStringLiteral("None   MostFront ->    CriteraPosition <-   Search");
    case SearchArea::All: break;
  }
  return QStringLiteral("None   MostFront ->    MostRear <-   Search");
}

TextSearch::Step TextSearch::step(QStringView whole) {
  Step out;
  for (;;) {
    // A cycle's first step starts at 1, or at the base in the Rear area. Later steps start one
    // character after the last hit, so overlapping hits are found, unlike in count: "aa" in "aaa"
    // hits at 1 and 2.
    const qsizetype start = FndCnt > 0 ? FndSrch + 1 : (ChNZPM == SearchArea::Rear ? ChNCrPt : 1);
    // end is the last 1-based position at which a hit may start: the base for Front, SrRALChN for
    // Rear, the text length for All.
    const qsizetype end = ChNZPM == SearchArea::Front ? ChNCrPt : ChNZPM == SearchArea::Rear ? SrRALChN() : whole.size();
    const qsizetype at = FindText(whole, FndChr, start - 1, StrCmpSw);
    // A match starting after end counts as none. For example "ab" found at index 4 gives hit 5,
    // which the Front area rejects when the base is 4.
    const qsizetype hit = at < 0 || at + 1 > end ? 0 : at + 1;
    if (hit) {
      if (!out.wrapped) out.length = number(FndChr.size()) + QStringLiteral("[Chrctr] ") + FndChShw;
      // BackFChN keeps the previous hit, at least 1 before the first one.
      BackFChN = std::max<qsizetype>(FndSrch, 1);
      FndSrch = hit;
      ++FndCnt;
      out.hit = hit;
      out.position = number(hit) + QStringLiteral("    ") + number(FndCnt) +
                     (hit == ChNCrPt ? QStringLiteral(" Pieces Search    CriteraPosition") : QStringLiteral(" Pieces Search"));
      return out;
    }
    // A cycle that had hits and finds no more keeps its summary and runs once more from the area
    // start. wrapped stops a second wrap, so a step makes at most two passes.
    if (FndCnt > 0 && !out.wrapped) {
      // The end of a cycle: its summary, then the first hit of the next one.
      SrchRslt = number(FndSrch) + QStringLiteral("    合計 ") + number(FndCnt) + QStringLiteral(" Pieces Search   ") +
                 lengthForm();
      out.summary = out.length = SrchRslt;
      out.wrapped = true;
      FndCnt = 0;
      continue;
    }
    // A wrapped step keeps the summary and length it already holds.
    if (!out.wrapped) {
      out.length = lengthForm();
      // The last replacement message is shown only while the searched text is the one that was
      // replaced.
      out.summary = FndChr == FndTxtCh ? RplcRslt : QString();
    }
    FndCnt = 0;
    out.position = noHitMessage();
    return out;
  }
}

TextSearch::Part TextSearch::area(qsizetype wholeLen) const {
  Part p;
  // The base is clamped to the text, so a base beyond a text that has since shrunk still gives a
  // valid part.
  const qsizetype base = std::min(ChNCrPt, wholeLen);
  switch (ChNZPM) {
    case SearchArea::All:
      p.to = wholeLen;
      p.name = QStringLiteral("AllArea ( 1--") + number(wholeLen) + QStringLiteral(" )");
      break;
    case SearchArea::Front:
      p.to = base;
      p.name = QStringLiteral("FrontArea ( 1--") + number(ChNCrPt) + QStringLiteral(" )");
      break;
    case SearchArea::Rear:
      // Rear includes the base character itself: base 5 gives from 4, 0-based.
      p.from = std::max<qsizetype>(base - 1, 0);
      p.to = std::min(SrRALChN(), wholeLen);
      p.name = QStringLiteral("RearArea ( ") + number(ChNCrPt) + QStringLiteral("--") + number(SrRrArLmtChN) +
               QStringLiteral(" )");
      break;
  }
  // to never falls below from, so an impossible area gives an empty part rather than a negative
  // length.
  p.to = std::max(p.to, p.from);
  return p;
}

qsizetype TextSearch::count(QStringView whole, QString* message) {
  const Part p = area(whole.size());
  RemarkedArea = p.name;
  const qsizetype n = CountText(whole.mid(p.from, p.to - p.from), FndChr, StrCmpSw);
  *message = FndChShw + QStringLiteral("    ") + number(n) + QStringLiteral(" Pieces");
  return n;
}

qsizetype TextSearch::replaceAll(QString& whole, const QString& with, QString* message) {
  // count sets RemarkedArea and the message; with no hit, the text and that message stay as count
  // left them.
  const qsizetype n = count(whole, message);
  if (n == 0) return 0;
  // The text has not changed since count, so this is the same part that was counted.
  const Part p = area(whole.size());
  // Built beside the old text and assigned once: never half replaced.
  QString result;
  result.reserve(whole.size());
  result += QStringView(whole).left(p.from);
  result += ReplaceText(QStringView(whole).mid(p.from, p.to - p.from), FndChr, with, StrCmpSw);
  result += QStringView(whole).mid(p.to);
  whole = std::move(result);
  *message = p.name + QStringLiteral(" Replace    ") + FndChShw;
  // The pair and message are kept so that step can show RplcRslt while the same text is searched;
  // both counts restart.
  FndTxtCh = FndChr;
  RplcTxtCh = with;
  RplcRslt = *message;
  resetCounts();
  return n;
}

bool TextSearch::matchesCandidate(QStringView candidate) const {
  // An empty searched text never matches; case follows StrCmpSw.
  return !FndChr.isEmpty() && candidate.compare(FndChr, sensitivity(StrCmpSw)) == 0;
}

QString TextSearch::replaced(const QString& with) {
  // The count goes on while both texts match the last pair and restarts otherwise. The message
  // uses FndSrch, the position of the last hit.
  if (FndChr != FndTxtCh || with != RplcTxtCh) RplcCnt = 0;
  FndTxtCh = FndChr;
  RplcTxtCh = with;
  ++RplcCnt;
  RplcRslt = number(FndSrch) + QStringLiteral("    ") + number(RplcCnt) + QStringLiteral(" Pieces Replace  ") + FndChShw;
  return RplcRslt;
}

}  // namespace zepta
