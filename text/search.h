#pragma once
// Search and replace over the whole calculation text. Positions are 1-based
// character numbers of the whole text, where a line break CR LF counts two.
// The search window's state lives here; the window shows what a step says.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>

namespace zepta {

// ChNZPM: where a search looks, relative to the base position.
enum class SearchArea { All = 0, Front = -1, Rear = 1 };
// StrCmpSw: exact, or upper and lower case taken as the same.
enum class CaseMode { Distinct = 0, Same = 1 };
// SrchSw: the search text as typed, or as hexadecimal character codes.
enum class SearchKind { Text = 1, Code = 2 };
// RplcON: replace mode off, on, or on but the window was cancelled.
enum class ReplaceMode { Off = 0, On = 1, Cancelled = 2 };
// CrPtSrTr: the window searches, or takes the number of the next cursor
// move to a character or a row.
enum class MoveInput { None = 0, Character = 1, Row = 2 };

inline constexpr int kHistoryLength = 150;      // entries kept by a history list
inline constexpr int kHistoryLookBack = 10;     // a text equal to one of these is not added again
inline constexpr int kHistoryLongText = 126;    // a longer search text enters shortened ...
inline constexpr int kHistoryShortened = 125;   // ... to this many characters
inline constexpr int kWordAtCaretMax = 100;     // the word at the caret is at most this long

// The form in which a searched text is shown in messages.
QString SearchDisplayForm(const QString& text);

// The searched-for text at the caret (0-based) of a text: the word that
// starts there, or a single sign, or nothing.
QString WordAtCaret(QStringView text, qsizetype caret);

// The characters of a code search. The digits are hexadecimal; one to three
// are filled up to four, five to seven cut to four, more than eight cut to
// eight; every four give one UTF-16 unit. ok is false when a character is
// not a hexadecimal digit.
struct CodeSearchText {
  bool ok = false;
  QString characters;   // empty when the first code is 0
  QString display;      // display form, codes and digits
};
CodeSearchText ReadCodeSearchText(const QString& digits);
inline const QString kCodeSearchDigitsOnly = QStringLiteral("CodeSearch   0~9 , A~F  Only");

// 0-based start of the first occurrence at or after from, or -1.
qsizetype FindText(QStringView text, QStringView what, qsizetype from, CaseMode mode);
// Non-overlapping occurrences, counted from the left.
qsizetype CountText(QStringView text, QStringView what, CaseMode mode);
// Every non-overlapping occurrence replaced, from the left, in one pass: a
// replacement that holds the searched text is not searched again.
QString ReplaceText(QStringView text, QStringView what, QStringView with, CaseMode mode, qsizetype* count = nullptr);

// A history of search or replace texts, newest first.
class SearchHistory {
 public:
  explicit SearchHistory(bool shortensLongTexts) : shortens_(shortensLongTexts) {}
  void add(const QString& text);
  void remove(const QString& text) { entries_.removeOne(text); }
  // How lines end in a text taken in: at CR LF, or at CR with an LF right
  // after it belonging to the line end.
  enum class LineEnd { CrLf, Cr };
  // Each non-empty line of the text that ends with a line end goes to the
  // top, in order, while the list has room. Returns the number of entries
  // afterwards.
  int addLines(const QString& text, LineEnd end = LineEnd::CrLf);
  void clear() { entries_.clear(); }
  const QStringList& entries() const { return entries_; }
  // The whole list, each entry followed by CR LF.
  QString joined() const;

 private:
  bool shortens_;
  QStringList entries_;
};

class TextSearch {
 public:
  SearchKind SrchSw = SearchKind::Text;
  SearchArea ChNZPM = SearchArea::All;
  CaseMode StrCmpSw = CaseMode::Distinct;
  ReplaceMode RplcON = ReplaceMode::Off;
  int FndCnt = 0;            // hits in the current cycle; 0: the next step starts a new one
  int RplcCnt = 0;           // replacements since the texts changed
  qsizetype FndSrch = 0;     // position of the last hit
  qsizetype BackFChN = 1;    // position of the hit before it
  qsizetype ChNCrPt = 1;     // base position
  qsizetype SrRrArLmtChN = 1;   // rear limit
  bool SrRrArLmtSw = false;  // the rear limit is fixed by the user
  QString FndChr;            // the characters searched for
  QString FndChShw;          // their display form
  QString FndTxtCh, RplcTxtCh;   // the pair of the last replacement
  QString SrchRslt, RplcRslt;    // the last summary and replacement message
  QString RemarkedArea;          // the area text of the last count
  SearchHistory searches{true};
  SearchHistory replaces{false};
  MoveInput CrPtSrTr = MoveInput::None;
  double CrPtSrJN = 1, CrPtSrGN = 1;   // the last asked character and row numbers

  // The number asked for by the current kind of move, and the last one.
  void noteMove(double asked) { (CrPtSrTr == MoveInput::Row ? CrPtSrGN : CrPtSrJN) = asked; }
  double lastMove() const { return CrPtSrTr == MoveInput::Row ? CrPtSrGN : CrPtSrJN; }

  bool caseInsensitive() const { return StrCmpSw == CaseMode::Same; }
  // The end of the rear area: the larger of rear limit and base position.
  qsizetype SrRALChN() const { return std::max(SrRrArLmtChN, ChNCrPt); }
  // The rear limit follows the text's length unless the user fixed it.
  void followLength(qsizetype wholeLen) {
    if (!SrRrArLmtSw) SrRrArLmtChN = wholeLen;
  }
  // Alt+K: the base position at a whole-text position, clamped to the text.
  void setBase(qsizetype position, qsizetype wholeLen);
  // Alt+Y: the rear limit fixed at a position; unfix follows the length again.
  void fixRearLimit(qsizetype position, qsizetype wholeLen);
  void unfixRearLimit(qsizetype wholeLen);
  void resetCounts() { FndCnt = RplcCnt = 0; }
  void cycleArea();
  void toggleCase();

  // Makes the entered text the searched text. False, with the message in
  // *message, when a code text holds a character that is not a digit.
  bool prepare(const QString& entered, QString* message);

  // One search step over the whole text; the labels the window shows.
  struct Step {
    qsizetype hit = 0;         // 1-based position of the hit; 0: none
    bool wrapped = false;      // a cycle ended on the way (summary shown)
    QString position;          // Lbl2 and LMssg
    QString summary;           // Lbl3 (and Lbl4, LMssg when wrapped)
    QString length;            // Lbl4
  };
  Step step(QStringView whole);

  // The part of the whole text an area covers, 0-based [from, to), and its text.
  struct Part {
    qsizetype from = 0, to = 0;
    QString name;
  };
  Part area(qsizetype wholeLen) const;
  // F5: the hits in the area; the message for LMssg.
  qsizetype count(QStringView whole, QString* message);
  // Replace all hits of the area; whole is changed in one assignment. The
  // message for LMssg; the number of replacements.
  qsizetype replaceAll(QString& whole, const QString& with, QString* message);

  // F4: does the candidate at the caret match, and the message after a
  // replacement at position (Lbl3).
  bool matchesCandidate(QStringView candidate) const;
  QString replaced(const QString& with);
  // Lbl4 while the mouse is over the base position: the searched text.
  QString searchedHint() const;

 private:
  QString noHitMessage() const;
  QString lengthForm() const;
};

}  // namespace zepta
