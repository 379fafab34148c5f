// Search and replace over the whole text: forms, steps, areas, counts,
// replacements and the history lists.

#include "text/search.h"

#include <gtest/gtest.h>

using namespace zepta;

namespace {

// A whole text with the searched word at the given 1-based positions, dots elsewhere.
QString textWithHits(qsizetype length, std::initializer_list<qsizetype> hits, const QString& word = QStringLiteral("ab")) {
  // The hit positions are 1-based and each hit overwrites the dots with the word. Overlapping hits
  // overwrite the earlier one.
  QString t(length, QLatin1Char('.'));
  for (qsizetype p : hits) t.replace(p - 1, word.size(), word);
  return t;
}

// The prepare message is thrown away, so a search text that prepare refuses goes unnoticed in the
// tests that use this helper.
TextSearch searchFor(const QString& text) {
  TextSearch s;
  QString message;
  s.prepare(text, &message);
  return s;
}

}  // namespace

TEST(SearchForms, DisplayForm) {
  const struct {
    const char16_t* text;
    const char16_t* shown;
  } cases[] = {
      {u" ", u"Sp(Space)"},
      {u"  ", u"SJ(Space JapanChrctr)"},
      {u"\n", u"LF(Code)"},
      {u"\r", u"CR(CarriageReturn Code)"},
      {u"\r\n", u"CRLF"},
      {u"a b&c\td\r\n", u"a[Sp]b[＆]c[Tb]d[CR][LF]"},
      {u"abc", u"abc"},
  };
  // A lone space, double space, LF, CR or CR LF gets a name of its own. In longer text, each
  // space, tab, CR and LF becomes a bracketed mark, and & shows as its full-width form.
  for (const auto& c : cases) EXPECT_EQ(SearchDisplayForm(QString::fromUtf16(c.text)), QString::fromUtf16(c.shown));
}

TEST(SearchForms, WordAtCaret) {
  const QString long150(150, QLatin1Char('w'));
  const struct {
    QString text;
    qsizetype caret;
    QString word;
  } cases[] = {
      {QStringLiteral("abc123"), 0, QStringLiteral("abc")},
      {QStringLiteral("x+y"), 1, QStringLiteral("+")},
      {QStringLiteral("x y"), 1, QString()},
      {QStringLiteral("[ab]"), 0, QStringLiteral("[")},
      {QStringLiteral("\tab"), 0, QString()},
      {QStringLiteral("ab\r\ncd"), 0, QStringLiteral("ab")},
      {QStringLiteral("ab_cd"), 0, QStringLiteral("ab")},
      {QStringLiteral("日本語。次"), 0, QStringLiteral("日本語")},
      {QStringLiteral("全角　空白"), 0, QStringLiteral("全角")},
      {QStringLiteral("abc"), 3, QString()},
      {QString(), 0, QString()},
      {long150, 0, QString(100, QLatin1Char('w'))},
  };
  // The word is the run of letters and digits starting at the caret, capped at 100 characters. A
  // symbol such as + or [ is a word of its own. The result is empty at a space, a tab or the end.
  // Underscore, CR, Japanese punctuation and the ideographic space each end a run.
  for (const auto& c : cases) EXPECT_EQ(WordAtCaret(c.text, c.caret), c.word) << c.text.toStdString() << " " << c.caret;
}

TEST(SearchForms, CodeSearchText) {
  const struct {
    const char* digits;
    bool ok;
    const char16_t* characters;
  } cases[] = {
      {"41", true, u"A"},           {"041", true, u"A"},          {"0041", true, u"A"},
      {"004100", true, u"A"},       // five to seven digits: the first four
      {"00410042", true, u"AB"},    {"0041004200", true, u"AB"},  // more than eight: the first eight
      {"00410000", true, u"A"},     // a zero code gives nothing
      {"00000041", true, u""},      // a zero first code leaves nothing
      {"0", true, u""},             {"3042", true, u"\u3042"},   {"ff21", true, u"\uFF21"},
      {"41G", false, u""},          {"4 1", false, u""},          {"４１", false, u""},
  };
  for (const auto& c : cases) {
    // Each four hex digits make one code, and up to four digits make a single code. Five to seven
    // digits use the first four, and more than eight use the first eight. A zero code ends the
    // characters. Non-hex characters, spaces and full-width digits make the text unreadable.
    const CodeSearchText code = ReadCodeSearchText(QString::fromLatin1(c.digits));
    EXPECT_EQ(code.ok, c.ok) << c.digits;
    if (c.ok) {
      EXPECT_EQ(code.characters, QString::fromUtf16(c.characters)) << c.digits;
    }
  }
  // The display lists the characters, then their decimal codes in parentheses, then the typed
  // digits.
  EXPECT_EQ(ReadCodeSearchText(QStringLiteral("00410042")).display, QStringLiteral("AB  (65 66)  00410042 "));

  TextSearch s;
  s.SrchSw = SearchKind::Code;
  QString message;
  // In the Code kind, prepare reads the search text as code digits and refuses anything else with
  // kCodeSearchDigitsOnly. The step's hit is 1-based, so A in "xxA" is at 3.
  EXPECT_FALSE(s.prepare(QStringLiteral("4x"), &message));
  EXPECT_EQ(message, kCodeSearchDigitsOnly);
  ASSERT_TRUE(s.prepare(QStringLiteral("41"), &message));
  EXPECT_EQ(s.FndChr, QStringLiteral("A"));
  EXPECT_EQ(s.step(u"xxA").hit, 3);
}

TEST(SearchText, CaseFoldingCoversFullWidthLettersButNotWidth) {
  const struct {
    const char16_t* text;
    const char16_t* what;
    CaseMode mode;
    qsizetype at;
  } cases[] = {
      {u"xABC", u"abc", CaseMode::Same, 1},
      {u"xABC", u"abc", CaseMode::Distinct, -1},
      {u"x\uFF21\uFF22", u"\uFF41\uFF42", CaseMode::Same, 1},      // full-width letters fold
      {u"x\uFF21\uFF22", u"\uFF41\uFF42", CaseMode::Distinct, -1},
      {u"x\uFF21\uFF22", u"AB", CaseMode::Same, -1},                 // width is not folded
      {u"\u3042\u30A2", u"\u30A2", CaseMode::Same, 1},               // nor kana type
      {u"ÄÖ", u"äö", CaseMode::Same, 0},
  };
  // FindText gives a 0-based index, or -1 for no match, unlike the 1-based hits of TextSearch
  // steps.
  for (const auto& c : cases)
    EXPECT_EQ(FindText(QStringView(c.text), QStringView(c.what), 0, c.mode), c.at) << QString::fromUtf16(c.what).toStdString();
}

TEST(SearchSteps, CycleWrapsWithSummaryAndStartsAgainAtOne) {
  const QString whole = textWithHits(20, {2, 9, 15});
  TextSearch s = searchFor(QStringLiteral("ab"));
  // The steps move forward through the 1-based hits 2, 9 and 15, counting them in FndCnt. After
  // the third step, BackFChN holds the hit before the last.
  for (qsizetype expected : {2, 9, 15}) EXPECT_EQ(s.step(whole).hit, expected);
  EXPECT_EQ(s.FndCnt, 3);
  EXPECT_EQ(s.BackFChN, 9);

  // A step past the last hit wraps to the first and starts the count again at 1. The summary names
  // the last hit, the total and the bracketed length of the search text.
  const TextSearch::Step wrap = s.step(whole);
  EXPECT_TRUE(wrap.wrapped);
  EXPECT_EQ(wrap.hit, 2);
  EXPECT_EQ(s.FndCnt, 1);
  EXPECT_EQ(wrap.summary, QStringLiteral("15    合計 3 Pieces Search   [2] ab"));
  EXPECT_EQ(wrap.length, wrap.summary);
  EXPECT_EQ(wrap.position, QStringLiteral("2    1 Pieces Search"));
}

TEST(SearchSteps, AreasLimitTheHits) {
  // Base 100, rear limit 200: the hit at 150 is found, the one at 250 is not.
  const QString whole = textWithHits(300, {50, 150, 250});
  TextSearch rear = searchFor(QStringLiteral("ab"));
  rear.ChNZPM = SearchArea::Rear;
  rear.setBase(100, whole.size());
  rear.fixRearLimit(200, whole.size());
  EXPECT_EQ(rear.step(whole).hit, 150);
  // A single hit in the area is found again after wrapping.
  EXPECT_EQ(rear.step(whole).hit, 150);   // wrapped round to the same single hit
  QString message;
  EXPECT_EQ(rear.count(whole, &message), 1);
  EXPECT_EQ(rear.area(whole.size()).name, QStringLiteral("RearArea ( 100--200 )"));

  // A rear limit below the base acts as the base: only a hit at the base counts.
  rear.resetCounts();
  // A limit of 10 lies below the base of 100, so the area shrinks to the base itself. The hit at
  // 150 is then found only once the base moves to 150.
  rear.fixRearLimit(10, whole.size());
  const TextSearch::Step none = rear.step(whole);
  EXPECT_EQ(none.hit, 0);
  EXPECT_EQ(none.position, QStringLiteral("None   CriteraPosition ->    MostRear <-   Search"));
  rear.setBase(150, whole.size());
  const TextSearch::Step atBase = rear.step(whole);
  EXPECT_EQ(atBase.hit, 150);
  EXPECT_EQ(atBase.position, QStringLiteral("150    1 Pieces Search    CriteraPosition"));

  TextSearch front = searchFor(QStringLiteral("ab"));
  front.ChNZPM = SearchArea::Front;
  front.setBase(100, whole.size());
  EXPECT_EQ(front.step(whole).hit, 50);
  EXPECT_EQ(front.step(whole).hit, 50);
  EXPECT_EQ(front.count(whole, &message), 1);

  // The base position cannot stand beyond the text.
  front.setBase(5000, whole.size());
  // A base of 5000 is clamped to the text's length of 300.
  EXPECT_EQ(front.ChNCrPt, 300);
}

TEST(SearchSteps, NoHitMessagesByArea) {
  const struct {
    SearchArea area;
    const char* message;
  } cases[] = {
      {SearchArea::All, "None   MostFront ->    MostRear <-   Search"},
      {SearchArea::Front, "None   MostFront ->    CriteraPosition <-   Search"},
      {SearchArea::Rear, "None   CriteraPosition ->    MostRear <-   Search"},
  };
  for (const auto& c : cases) {
    TextSearch s = searchFor(QStringLiteral("zz"));
    s.ChNZPM = c.area;
    // The search is given the text's length of 10 before stepping.
    s.followLength(10);
    const TextSearch::Step step = s.step(u"abcdefghij");
    EXPECT_EQ(step.hit, 0);
    EXPECT_EQ(step.position, QString::fromLatin1(c.message));
    // The length line is the search text's length in brackets followed by the text.
    EXPECT_EQ(step.length, QStringLiteral("[2] zz"));
  }
}

TEST(SearchReplace, ReplaceAllIsOnePassOverTheArea) {
  // A replacement holding the searched text is not searched again.
  QString whole = QStringLiteral("a-a-a");
  TextSearch s = searchFor(QStringLiteral("a"));
  QString message;
  // All three a become aa in one pass, and the inserted a are not searched again.
  EXPECT_EQ(s.replaceAll(whole, QStringLiteral("aa"), &message), 3);
  EXPECT_EQ(whole, QStringLiteral("aa-aa-aa"));
  // The message shows the whole text as the area, 1--5, then the search text.
  EXPECT_EQ(message, QStringLiteral("AllArea ( 1--5 ) Replace    a"));

  // Rear area: the text before the base and after the limit stays.
  whole = QStringLiteral("ab ab ab ab");
  s = searchFor(QStringLiteral("AB"));
  s.StrCmpSw = CaseMode::Same;
  s.ChNZPM = SearchArea::Rear;
  s.setBase(4, whole.size());
  // The Same mode lets AB match ab. In "ab ab ab ab" the hits lie at 1, 4, 7 and 10. Base 4 and
  // limit 8 keep only the hits at 4 and 7, since the one at 7 ends at 8.
  s.fixRearLimit(8, whole.size());
  EXPECT_EQ(s.replaceAll(whole, QStringLiteral("X"), &message), 2);
  EXPECT_EQ(whole, QStringLiteral("ab X X ab"));

  // Front area: the first base-position characters.
  whole = QStringLiteral("ab ab ab");
  s = searchFor(QStringLiteral("ab"));
  s.ChNZPM = SearchArea::Front;
  s.setBase(5, whole.size());
  // With base 5, the area is "ab ab". Both of its hits are removed, and "ab ab ab" becomes "  ab".
  EXPECT_EQ(s.replaceAll(whole, QString(), &message), 2);
  EXPECT_EQ(whole, QStringLiteral("  ab"));

  // Nothing to replace: the text is left alone.
  whole = QStringLiteral("xyz");
  s = searchFor(QStringLiteral("q"));
  EXPECT_EQ(s.replaceAll(whole, QStringLiteral("r"), &message), 0);
  EXPECT_EQ(whole, QStringLiteral("xyz"));
  // With no hit, the message gives the search text and a count of 0.
  EXPECT_EQ(message, QStringLiteral("q    0 Pieces"));
}

TEST(SearchReplace, LineBreakInsertions) {
  // Before every line break, and at the start of every line but the first.
  const QString text = QStringLiteral("a\r\nb\r\nc");
  // Replacing CR puts text before each line break, and replacing LF puts text at the start of
  // every line after the first.
  EXPECT_EQ(ReplaceText(text, u"\r", u";\r", CaseMode::Distinct), QStringLiteral("a;\r\nb;\r\nc"));
  EXPECT_EQ(ReplaceText(text, u"\n", u"\n> ", CaseMode::Distinct), QStringLiteral("a\r\n> b\r\n> c"));
}

TEST(SearchReplace, MillionHitsInALongText) {
  QString whole;
  // A 5,000,000-character text with 1,000,000 hits. Each x turned into yy adds one character.
  for (int i = 0; i < 1000000; ++i) whole += QStringLiteral("x....");
  TextSearch s = searchFor(QStringLiteral("x"));
  QString message;
  EXPECT_EQ(s.count(whole, &message), 1000000);
  qsizetype n = 0;
  const QString replaced = ReplaceText(whole, u"x", u"yy", CaseMode::Distinct, &n);
  EXPECT_EQ(n, 1000000);
  EXPECT_EQ(replaced.size(), whole.size() + 1000000);
}

TEST(SearchReplace, ReplaceAtCaretCountsAndResets) {
  TextSearch s = searchFor(QStringLiteral("ab"));
  // The step finds ab at 3. matchesCandidate then compares the text at the caret with the search
  // text, and upper case does not match here.
  s.step(u"..ab..ab");
  EXPECT_FALSE(s.matchesCandidate(u"xy"));
  EXPECT_FALSE(s.matchesCandidate(u"AB"));
  EXPECT_TRUE(s.matchesCandidate(u"ab"));
  // The message gives the hit position, a running count and the search text. The count rises for
  // the same replace text and starts again at 1 for a new one.
  EXPECT_EQ(s.replaced(QStringLiteral("c")), QStringLiteral("3    1 Pieces Replace  ab"));
  EXPECT_EQ(s.replaced(QStringLiteral("c")), QStringLiteral("3    2 Pieces Replace  ab"));
  EXPECT_EQ(s.replaced(QStringLiteral("d")), QStringLiteral("3    1 Pieces Replace  ab"));   // new replace text

  // After a replacement of the same text, a fruitless search shows it.
  s.resetCounts();
  const TextSearch::Step none = s.step(u"....");
  // A step that finds nothing shows the last replace result, RplcRslt, as its summary.
  EXPECT_EQ(none.summary, s.RplcRslt);
}

TEST(SearchHistory, KeepsAtMost150AndSkipsRecentRepeats) {
  SearchHistory h(true);
  h.add(QString(200, QLatin1Char('s')));
  ASSERT_EQ(h.entries().size(), 1);
  // With true, an entry is cut to 125 characters; with false, as at 930, it is kept whole. An
  // empty text is not added.
  EXPECT_EQ(h.entries()[0].size(), 125);
  h.add(QString());
  EXPECT_EQ(h.entries().size(), 1);

  h.clear();
  for (int i = 0; i < 160; ++i) h.add(QString::number(i));
  // Each new entry goes to the top and only the newest 150 are kept, so 0 to 9 drop out. A text
  // already among the top ten is not added again; one further down is added at the top.
  EXPECT_EQ(h.entries().size(), 150);
  EXPECT_EQ(h.entries().front(), QStringLiteral("159"));
  EXPECT_EQ(h.entries().back(), QStringLiteral("10"));
  h.add(QStringLiteral("150"));   // among the first ten: not again
  EXPECT_EQ(h.entries().front(), QStringLiteral("159"));
  h.add(QStringLiteral("140"));   // further down: added at the top
  EXPECT_EQ(h.entries().front(), QStringLiteral("140"));

  SearchHistory replaces(false);
  replaces.add(QString(200, QLatin1Char('r')));
  EXPECT_EQ(replaces.entries()[0].size(), 200);

  SearchHistory lines(true);
  // Each line ending in CR LF is added and counted, and the last line, having no break, is left
  // out. Since each line goes on top, the entries come out in reverse order, and joined ends every
  // entry with CR LF.
  EXPECT_EQ(lines.addLines(QStringLiteral("one\r\ntwo\r\nthree")), 2);   // the last line has no break
  EXPECT_EQ(lines.entries(), QStringList({QStringLiteral("two"), QStringLiteral("one")}));
  EXPECT_EQ(lines.joined(), QStringLiteral("two\r\none\r\n"));
}
