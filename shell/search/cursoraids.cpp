/*
 * CursorAids ties the calculation text box to its status labels and margin markers. Each caret
 * move or text change runs refresh. refresh works out the caret's whole-text position, row and
 * byte column, writes them to Lbl1 and places the two markers. Keys arrive through calcTextKey and
 * windowKey, and clicks through an event filter on the labels and on both boxes' viewports; nearly
 * every handler ends with done so the window shows its labels. Cursor records keep the position,
 * row or column, by the unit chosen with Alt+C, in ten slots of the working settings, and returnTo
 * moves back by the same unit. Prompts hand a PromptMode with Enter and key callbacks to the text
 * control, while the row comparison, line breaking and column move step through or replace the
 * whole text.
 */
#include "shell/search/cursoraids.h"

#include "base/numtext.h"
#include "shell/widgets/windowlayout.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextCursor>

#include <algorithm>
#include <cmath>

namespace zepta {

namespace {

constexpr int kRowPromptStep = 10;     // Up and Down in the row prompt
constexpr int kRowsPerYield = 256;     // a column move lets the window breathe this often
constexpr int kDragLines = 5;          // lines a middle-button move scrolls the text box
constexpr int kDragColumns = 3;        // columns a middle-button move over the data box scrolls it
constexpr double kAdjustLimit = 15;    // the label-height allowances lie within this of 0
// Two ranges of UTF-16 code units count as printable, 32 to 126 and 128 to 254; 127 and every unit
// above 254 do not.
constexpr char16_t kPrintableLow = 32, kPrintableHigh = 126, kUpperLow = 128, kUpperHigh = 254;

// Written to Lbl5 while overwrite mode is on; FSrch writes the same text when it restores the
// label.
const QString kOverwrite = QStringLiteral("Ovrwrt");

// Typed characters that replace the one after the caret in overwrite mode.
bool isPrintable(const QString& text) {
  // A key with no text, or with two or more code units such as a surrogate pair, never overwrites.
  if (text.size() != 1) return false;
  const char16_t u = text[0].unicode();
  return (u >= kPrintableLow && u <= kPrintableHigh) || (u >= kUpperLow && u <= kUpperHigh);
}

Qt::KeyboardModifiers modifiersOf(const QKeyEvent* key) {
  // Only Ctrl, Shift and Alt are kept, so a keypad or Meta flag does not spoil the exact
  // comparisons the handlers make.
  return key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
}

// The cursor-record units, in the order of kUnits and of Alt+C.
enum class UnitKind { Character, Row, Column };

// The cursor-record units: the table, its caption, the record message.
struct Unit {
  const char* name;
  const char* caption;
  const char* chosen;
  const char* recorded;
};
// The order must match UnitKind, because unitKind casts the index straight to the enum: entry 0 is
// Character, 1 Row and 2 Column. The name is the value stored in CrsMv.
constexpr Unit kUnits[] = {
    {"J", "ChrctrNm", "ChrctrNumber(Text MostFront  Critera)", "ChrctrNumber  "},
    {"G", "RowNm", "RowNumber(Text MostFront Critera)", "RowNumber  "},
    {"R", "ClmnNm", "ColumnNumber(Row MostFront Critera)", "ColumnNumber  "},
};

size_t unitIndex(const QString& unit) {
  for (size_t i = 0; i < std::size(kUnits); ++i)
    if (unit == QLatin1String(kUnits[i].name)) return i;
  // An unknown or empty unit name falls back to index 0, so a stray CrsMv value records and
  // returns by character.
  return 0;
}

UnitKind unitKind(const QString& unit) { return static_cast<UnitKind>(unitIndex(unit)); }

// The smallest marker font: a marker in a narrow margin stays a visible mark.
constexpr double kMinMarkerPoints = 3;

// The marker's text in the largest font, up to `base`, that fits into
// `room`; the marker is no larger than the room.
void FitMarker(QLabel* marker, const QFont& base, QSize room) {
  QFont font = base;
  const QSize need = QFontMetrics(base).size(Qt::TextSingleLine, marker->text());
  // The scale is the tighter of the two room ratios, capped at 1. For example, text 30 by 20 in a
  // room 15 by 40 gives min(1, 0.5, 2) = 0.5, so a 10 point font becomes 5 points.
  const double scale = std::min({1.0, double(room.width()) / std::max(1, need.width()),
                                 double(room.height()) / std::max(1, need.height())});
  // A point-sized font shrinks to no less than kMinMarkerPoints: 4 points at scale 0.5 would be 2
  // and stays 3. A pixel-sized font (pointSizeF not above 0) scales its pixel size instead, down
  // to 1.
  if (scale < 1 && base.pointSizeF() > 0) font.setPointSizeF(std::max(kMinMarkerPoints, base.pointSizeF() * scale));
  else if (scale < 1) font.setPixelSize(std::max(1, static_cast<int>(base.pixelSize() * scale)));
  // The font is set only when it differs, so a refresh that changes nothing does not touch the
  // label's font.
  if (marker->font() != font) marker->setFont(font);
  // The label is sized from the font it now has, bounded to the room and at least 1 by 1. A zero
  // or negative room, as when the labels reach below the first row, still leaves a valid size.
  marker->resize(QFontMetrics(font).size(Qt::TextSingleLine, marker->text()).boundedTo(room).expandedTo(QSize(1, 1)));
}

}  // namespace

CursorAids::CursorAids(Workbench& bench, TextControl& text, QPlainTextEdit& tfx, FSrch& search, QLabel* lbl1,
                       QLabel* lbl2, QLabel* lbl5)
    : bench_(bench), text_(text), tfx_(tfx), search_(search), lbl1_(lbl1), lbl2_(lbl2), lbl5_(lbl5) {
  // The markers are children of the box's parent, not of the box, so they can stand in the margins
  // outside the box's viewport.
  QWidget* area = tfx.parentWidget();
  LSrY = new QLabel(QStringLiteral(" > "), area);
  LSrX = new QLabel(QStringLiteral("∨"), area);
  LSrY->setObjectName(QStringLiteral("LSrY"));
  LSrX->setObjectName(QStringLiteral("LSrX"));
  // Both markers get a light grey filled background and stay hidden until placeMarkers finds text
  // to mark.
  for (QLabel* m : {LSrX, LSrY}) {
    m->setAutoFillBackground(true);
    QPalette p = m->palette();
    p.setColor(QPalette::Window, Qt::lightGray);
    m->setPalette(p);
    m->hide();
  }
  QFont bold = LSrY->font();
  bold.setBold(true);
  LSrY->setFont(bold);
  // The filter on these labels routes their left clicks to clickLbl1, clickLbl2, toggleOverwrite
  // and the LCrMv handling in eventFilter.
  for (QLabel* l : {lbl1_, lbl2_, lbl5_, search_.LCrMv}) l->installEventFilter(this);
  // Mouse events of the viewport go to boxMouse, for the middle-button scroll and the modified
  // left clicks.
  tfx_.viewport()->installEventFilter(this);
  tfx_.installEventFilter(this);   // a new layout moves the markers' margins
  messageBox = [this](const QString& t) { QMessageBox::information(tfx_.window(), QStringLiteral(" "), t); };
  // FSrch reads overwrite mode through this callback, so its label refresh can show Ovrwrt in
  // Lbl5.
  search_.overwriteOn = [this] { return InsrtKy == 1; };
  // Search steps and text control changes call back into refresh, so the cursor display follows
  // moves made outside this object.
  search_.cursorRefresh = [this] { refresh(); };
  text_.cursorDisplay = [this] { refresh(); };
  connect(&tfx_, &QPlainTextEdit::cursorPositionChanged, this, [this] { refresh(); });
  connect(&tfx_, &QPlainTextEdit::textChanged, this, [this] { refresh(); });
}

// ---------------------------------------------------------------------------
// The cursor display

void CursorAids::refresh() {
  if (refreshing_) return;
  refreshing_ = true;
  const QString plain = tfx_.toPlainText();
  // With a selection, the position shown is that of its start.
  const int caret = tfx_.textCursor().selectionStart();
  // The box keeps a line end as LF alone; the whole text counts CR LF.
  const qsizetype breaks = QStringView(plain).left(caret).count(QLatin1Char('\n'));
  const CalcText& model = text_.model;
  CrsrTxtPt = model.wholePosition(caret + breaks + 1);
  CrsrPLnBytN = ByteColumn(plain, caret);
  CrsrPtLine = rows_.CrsrPtLine(model, breaks);
  // Lbl1 is rewritten only while it shows the cursor, or when there is no caption to show in its
  // place. TFXChng == 1 is passed along as the changed flag.
  if (lbl1ShowsCursor_ || L1Cptn.isEmpty()) {
    bench_.engine.labels.set(Lbl1, CursorDisplayText(CrsrTxtPt, CrsrPtLine, CrsrPLnBytN, model.PageNo, model.PageCount,
                                                     bench_.engine.run.TFXChng == 1));
  }
  // The markers follow the caret on every refresh, and done runs only after the guard is cleared.
  placeMarkers();
  refreshing_ = false;
  done();
}

// The markers stand in the margins of the text: the row marker between the
// window's edge and the start of the caret's row, the column marker between
// the labels along the top and the first row. A narrow margin gets a smaller
// marker, never one that covers text or labels.
void CursorAids::placeMarkers() {
  const bool shown = !tfx_.document()->isEmpty();
  LSrX->setVisible(shown);
  LSrY->setVisible(shown);
  if (!shown) return;
  QWidget* area = tfx_.parentWidget();
  // Every rectangle below is in the parent's coordinates, where the markers live.
  const QPoint origin = tfx_.viewport()->mapTo(area, QPoint(0, 0));
  const QRect caret = tfx_.cursorRect().translated(origin);
  QTextCursor rowStart = tfx_.textCursor();
  rowStart.movePosition(QTextCursor::StartOfBlock);
  // The left of the caret's row start, clamped to the viewport's left, so a box scrolled sideways
  // does not give a negative margin.
  const int textLeft = origin.x() + std::max(0, tfx_.cursorRect(rowStart).left());
  // The top of the first visible row.
  const int textTop = origin.y() + std::max(0, tfx_.cursorRect(tfx_.cursorForPosition(QPoint(0, 0))).top());
  // The bottom of lbl5 marks the lower edge of the labels along the top.
  const int labelsBottom = lbl5_->mapTo(area, QPoint(0, lbl5_->height())).y();
  QFont bold = area->font();
  bold.setBold(true);
  // The row marker may use the whole width from the parent's left edge to the text, one caret-row
  // high.
  FitMarker(LSrY, bold, QSize(textLeft, caret.height()));
  // The column marker is as wide as a caret row is high, and as tall as the gap between the labels
  // and the first row.
  FitMarker(LSrX, area->font(), QSize(caret.height(), textTop - labelsBottom));
  // Right edge on the text's left, vertically centred on the caret.
  LSrY->move(textLeft - LSrY->width(), caret.center().y() - LSrY->height() / 2);
  // Horizontally centred on the caret's left, bottom edge on the first row's top.
  LSrX->move(caret.left() - LSrX->width() / 2, textTop - LSrX->height());
  // Raising keeps both markers above the box after it repaints or moves.
  LSrX->raise();
  LSrY->raise();
}

// ---------------------------------------------------------------------------
// Keys

bool CursorAids::calcTextKey(QKeyEvent* key) {
  const Qt::KeyboardModifiers mods = modifiersOf(key);
  const int k = key->key();
  // Ctrl+Alt combinations are left untouched for the box and the window.
  if (mods == (Qt::ControlModifier | Qt::AltModifier)) return false;
  if (k == Qt::Key_Insert) {
    toggleOverwrite();
    return true;
  }
  // Alt with a digit stores the record of that number; Ctrl with a digit returns to it.
  if (k >= Qt::Key_0 && k <= Qt::Key_9 && (mods == Qt::AltModifier || mods == Qt::ControlModifier)) {
    if (mods == Qt::AltModifier) record(k - Qt::Key_0);
    else returnTo(k - Qt::Key_0);
    return true;
  }
  if (mods == Qt::ControlModifier && (k == Qt::Key_B || k == Qt::Key_E || k == Qt::Key_K)) {
    const TextSearch& s = search_.state;
    // Ctrl+B goes to BackFChN, Ctrl+E to the rear limit SrRrArLmtChN, and Ctrl+K to ChNCrPt, each
    // as a character move through FSrch.
    const qsizetype to = k == Qt::Key_B ? s.BackFChN : k == Qt::Key_E ? s.SrRrArLmtChN : s.ChNCrPt;
    search_.InptCrMvJPg(static_cast<double>(to));
    return true;
  }
  if (mods == Qt::ControlModifier && k == Qt::Key_A) {
    backToExchangeCaret();
    return true;
  }
  // A key the search takes never reaches the overwrite step below.
  if (search_.calcTextKey(key)) return true;
  // The key is still returned untaken: the box types it over the one character selected here. An
  // existing selection is replaced as usual.
  if (InsrtKy == 1 && !(mods & (Qt::ControlModifier | Qt::AltModifier)) && isPrintable(key->text())) {
    // The typed character takes the place of the next one; at the end of
    // the text there is nothing to take.
    QTextCursor c = tfx_.textCursor();
    if (!c.hasSelection() && !c.atEnd()) {
      c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
      tfx_.setTextCursor(c);
    }
  }
  return false;
}

bool CursorAids::windowKey(QKeyEvent* key) {
  if (modifiersOf(key) != Qt::AltModifier || key->key() != Qt::Key_C) return false;
  cycleUnit();
  return true;
}

// Ctrl+A: where the caret stood in the text now shown when it was last
// exchanged out.
void CursorAids::backToExchangeCaret() {
  const qsizetype len = text_.wholeText().size();
  // The stored place is one-based; it is clamped to 1 through the text length, and to 1 for empty
  // text. Example: 500 in a 120-character text goes to 120, which is zero-based cursor 119.
  const qsizetype to = std::clamp<qsizetype>(text_.exchangeCarets.previous, 1, std::max<qsizetype>(len, 1));
  text_.setWholeCursor(static_cast<int>(to - 1));
  search_.caretLineToTop();
  refresh();
}

void CursorAids::toggleOverwrite() {
  // Any value other than 1 turns overwrite mode on.
  InsrtKy = InsrtKy == 1 ? 0 : 1;
  bench_.engine.labels.set(Lbl5, InsrtKy == 1 ? kOverwrite : QString());
  done();
}

void CursorAids::cycleUnit() {
  QString& unit = bench_.working.CrsMv;
  // The next unit wraps, so R goes back to J. An unknown unit counts as J and moves on to G.
  const Unit& next = kUnits[(unitIndex(unit) + 1) % std::size(kUnits)];
  unit = QString::fromLatin1(next.name);
  search_.LCrMv->setText(QString::fromLatin1(next.caption));
  bench_.engine.labels.set(Lbl2, QString::fromLatin1(next.chosen));
  done();
}

// ---------------------------------------------------------------------------
// Cursor records

void CursorAids::record(int n) {
  Engine& e = bench_.engine;
  // Refused while StartBusy is 1. Only records 0 to 9 exist.
  if (e.run.StartBusy == 1 || n < 0 || n > 9) return;
  Settings& s = bench_.working;
  const size_t unit = unitIndex(s.CrsMv);
  const auto i = static_cast<size_t>(n);
  int value = 0;
  // The slot of the current unit takes the value from the last refresh, and the same value goes
  // into the message.
  switch (unitKind(s.CrsMv)) {
    case UnitKind::Character: value = s.CrsJ[i] = static_cast<int>(CrsrTxtPt); break;
    case UnitKind::Row: value = s.CrsG[i] = CrsrPtLine; break;
    case UnitKind::Column: value = s.CrsR[i] = CrsrPLnBytN; break;
  }
  // For example "ChrctrNumber  M3 = 120" after Alt+3 at character 120.
  e.labels.set(Lbl2, QString::fromLatin1(kUnits[unit].recorded) + QStringLiteral("M%1 = %2").arg(n).arg(value));
  done();
}

void CursorAids::returnTo(int n) {
  Engine& e = bench_.engine;
  if (e.run.StartBusy == 1 || n < 0 || n > 9) return;
  Settings& s = bench_.working;
  const size_t unit = unitIndex(s.CrsMv);
  const auto i = static_cast<size_t>(n);
  const UnitKind kind = unitKind(s.CrsMv);
  // Only the slot of the current unit is read; the other two units' records stay as they are.
  const int v = kind == UnitKind::Character ? s.CrsJ[i] : kind == UnitKind::Row ? s.CrsG[i] : s.CrsR[i];
  // The message is built before the move, for example "RowNumber  42 ( M2 )" for Ctrl+2.
  const QString shown = QString::fromLatin1(kUnits[unit].recorded) + QStringLiteral("%1 ( M%2 )").arg(v).arg(n);
  switch (kind) {
    case UnitKind::Character: {
      const qsizetype len = text_.wholeText().size();
      // Same clamp as backToExchangeCaret: one-based, limited to the text length, then made
      // zero-based.
      text_.setWholeCursor(static_cast<int>(std::clamp<qsizetype>(v, 1, std::max<qsizetype>(len, 1)) - 1));
      search_.caretLineToTop();
      break;
    }
    case UnitKind::Row:
      // Recorded rows below 1 go to row 1.
      text_.rowMove(std::max(v, 1));
      search_.caretLineToTop();
      break;
    case UnitKind::Column: {
      // The column on the row that holds the caret; the caret keeps its row.
      QTextCursor c = tfx_.textCursor();
      c.setPosition(static_cast<int>(ColumnCaret(tfx_.toPlainText(), c.position(), v)));
      tfx_.setTextCursor(c);
      break;
    }
  }
  e.labels.set(Lbl2, shown);
  // Lbl2 keeps the message, since refresh only rewrites Lbl1.
  refresh();
}

// ---------------------------------------------------------------------------
// Prompts

namespace {

// The width is in twips; the instruction and hint are decoded as UTF-8.
PromptMode promptMode(const char* name, int width, const char* instruction, const char* hint) {
  PromptMode m;
  m.name = QString::fromLatin1(name);
  m.widthTwips = width;
  m.instruction = QString::fromUtf8(instruction);
  m.hint = QString::fromUtf8(hint);
  return m;
}

}  // namespace

void CursorAids::openCharacterMove() {
  PromptMode m = promptMode("CrMvJ", 1550, "CursorMove[ ChrctrNmbr ]  -->  1~X, Enter Key",
                            "CursorMovement [ChrctrNumber]  -->  1~X, EnterKey");
  // The move goes through FSrch, so it becomes the last move a hidden search window repeats.
  m.enter = [this](const QString&, double x) { search_.InptCrMvJPg(x); };
  // Without a prompt callback no prompt opens. The box starts empty.
  if (text_.prompt) text_.prompt(std::move(m), QString());
}

void CursorAids::openRowMove() {
  PromptMode m = promptMode("CrMvG", 1150, "CursorMove[ RowNmbr ]   -->  1~X , EnterKey",
                            "CursorMovement [LineNumber]  -->  1~X, EnterKey");
  m.enter = [this](const QString&, double x) { search_.InptCrMvLPg(x); };
  // Up and Down step the number by ten; nothing moves until Enter. A text
  // that is no number counts as 0.
  m.key = [](QLineEdit& box, QKeyEvent* key) {
    if (modifiersOf(key) != Qt::NoModifier || (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down)) return false;
    // The number is the absolute, rounded leading number of the box. "37" with Up gives 27, "5"
    // with Up gives 1, and "-8" with Down gives 18.
    const double n = std::nearbyint(std::fabs(LeadingNumber(box.text())));
    box.setText(NumText(key->key() == Qt::Key_Up ? std::max(1.0, n - kRowPromptStep) : n + kRowPromptStep));
    return true;
  };
  if (text_.prompt) text_.prompt(std::move(m), QString());
}

void CursorAids::openPageMove() {
  PromptMode m = promptMode("CrMvP", 850, "CursorMove[ Page ]   -->  1~X , EnterKey",
                            "CursorMovement [Page]  -->  1~X, EnterKey");
  m.enter = [this](const QString&, double x) {
    text_.pageMove(x);
    refresh();
  };
  m.key = [this](QLineEdit& box, QKeyEvent* key) {
    const CalcText& model = text_.model;
    // Only unmodified PageUp, PageDown, Home and End are taken; all other keys reach the box.
    if (modifiersOf(key) != Qt::NoModifier) return false;
    const int n = static_cast<int>(std::nearbyint(std::fabs(LeadingNumber(box.text()))));
    int page;
    switch (key->key()) {
      // From page 3, PageUp gives 2 and never drops below 1; PageDown stops at PageCount.
      case Qt::Key_PageUp: page = std::max(n - 1, 1); break;
      case Qt::Key_PageDown: page = std::min(n + 1, model.PageCount); break;
      case Qt::Key_Home: page = 1; break;
      case Qt::Key_End: page = model.PageCount; break;
      default: return false;
    }
    // Unlike the row prompt, these keys move at once. The text is selected so a typed number
    // replaces it.
    if (model.PageNo < 1) return true;   // not paged: these keys do nothing
    box.setText(QString::number(page));
    text_.pageMove(page);
    refresh();
    box.selectAll();
    return true;
  };
  if (text_.prompt) text_.prompt(std::move(m), QString());
}

void CursorAids::openLineBreaking() {
  PromptMode m = promptMode("CRLFPt", 1150, "Every FixedChrctrNmbr NewLine  -->  1~X, Enter Key",
                            "Every FixedCharacterNumber CRLF  -->  1~X, EnterKey");
  m.enter = [this](const QString&, double x) { InptCRLFPtPg(x); };
  if (text_.prompt) text_.prompt(std::move(m), QString());
}

void CursorAids::openRecordPrompt() {
  // No record prompt opens while StartBusy is 1. It opens with "1".
  if (bench_.engine.run.StartBusy == 1) return;
  PromptMode m = promptMode(
      "CrsrPtRc", 585, "CursorPosition Record(M0~9) (= Alt+0~9)    CharacterMove Ctrl+0~9    ModeChange Alt+C", "");
  // record ignores any index outside 0 to 9.
  m.enter = [this](const QString&, double x) { record(RecordIndex(x)); };
  if (text_.prompt) text_.prompt(std::move(m), QStringLiteral("1"));
}

// The label-height allowance of the window's state: TPVSA for the states of
// a computed size, TPMSA for the maximised ones.
void CursorAids::openSizeAdjust() {
  // WndSt is clamped into the known states before the cast, so an out-of-range stored state still
  // picks one of the two allowances.
  const bool maximised = IsMaximised(static_cast<WindowState>(std::clamp(bench_.working.WndSt, 0, kWindowStates - 1)));
  const char* hint = maximised ? "-15 <= TPMSA <= 15" : "-15 <= TPVSA <= 15";
  PromptMode m = promptMode(maximised ? "SzMxTPAj" : "SzVrTPAj", 750, hint, hint);
  m.enter = [this, maximised](const QString& text, double) {
    // The entry is clamped to -15 through 15, so "22" stores 15. The window is then laid out again
    // in the state whose allowance changed.
    const double v = std::clamp(LeadingNumber(text), -kAdjustLimit, kAdjustLimit);
    (maximised ? bench_.working.TPMSA : bench_.working.TPVSA) = v;
    if (layOutWindow) layOutWindow(static_cast<int>(maximised ? WindowState::Maximum : WindowState::Standard));
  };
  if (text_.prompt) text_.prompt(std::move(m), QString());
}

void CursorAids::openColumnMove() {
  Engine& e = bench_.engine;
  // When the menu action is refused, no prompt opens. Otherwise StartBusy is cleared at once, so
  // the flag does not stay set while the prompt waits.
  if (!e.BeginMenuAction(false)) return done();
  e.run.StartBusy = 0;
  PromptMode m = promptMode("CVSFldMv", 1410, "Before Column  , Destination Column   EnterKey ( OFF --> EscKey )",
                            "CVSFile ColumnMovement [ Movement Before, Movement Destination ]");
  m.enter = [this](const QString& text, double) { CVSFldMvTr(text); };
  // The prompt opens with the last pair entered.
  if (text_.prompt) text_.prompt(std::move(m), CVSFldMvVS);
}

// ---------------------------------------------------------------------------
// Row comparison and reshaping

bool CursorAids::menuAction(const std::function<void()>& f) {
  Engine& e = bench_.engine;
  // f runs only when BeginMenuAction accepts, and StartBusy is cleared after it. done runs either
  // way, and the result tells whether f ran.
  const bool ran = e.BeginMenuAction(false);
  if (ran) {
    f();
    e.run.StartBusy = 0;
  }
  done();
  return ran;
}

void CursorAids::printLines(const QStringList& lines) {
  for (const QString& line : lines) bench_.picture.print(line);
}

void CursorAids::CmprsnTr() {
  menuAction([this] {
    Engine& e = bench_.engine;
    e.labels.set(Lbl3, QString());
    // start reports which text is empty. Either case fails under the CmprsnTr_Click name and draws
    // nothing.
    switch (comparison.start(text_.wholeText(), bench_.data.wholeText())) {
      case RowComparison::Start::FirstEmpty: e.Fail("CmprsnTr_Click", QStringLiteral("TextBox  None Data")); return;
      case RowComparison::Start::SecondEmpty: e.Fail("CmprsnTr_Click", QStringLiteral("DataTextBox None Data")); return;
      case RowComparison::Start::Started: break;
    }
    bench_.picture.clear();
    // Each step yields the lines for the picture and, when rows differ, the row the caret moves
    // to.
    const RowComparison::Step s = comparison.step();
    if (s.differs) search_.InptCrMvLPg(s.row);
    e.labels.set(Lbl3, QString());
    // The data box is hidden, so the picture with the printed lines shows.
    bench_.data.setShown(false);
    printLines(s.lines);
    refresh();
  });
}

void CursorAids::CmprsnNext() {
  // Without a running comparison, Alt+N starts a new one.
  if (!comparison.CmprsnSw) return CmprsnTr();
  menuAction([this] {
    const RowComparison::Step s = comparison.step();
    if (s.differs) search_.InptCrMvLPg(s.row);
    bench_.engine.labels.set(Lbl3, QString());
    bench_.data.setShown(false);
    printLines(s.lines);
    refresh();
  });
}

void CursorAids::InptCRLFPtPg(double width) {
  // The width is rounded; when BreakIntoRows gives no result, the text stays as it is.
  const std::optional<QString> rows = BreakIntoRows(text_.wholeText(), static_cast<qsizetype>(std::nearbyint(width)));
  if (!rows) return done();
  // TFXChng is saved and restored around replaceWhole, so line breaking leaves the change flag as
  // it stood.
  const int changed = bench_.engine.run.TFXChng;
  text_.replaceWhole(*rows);
  bench_.engine.run.TFXChng = changed;
  refresh();
}

void CursorAids::CVSFldMvTr(const QString& pair) {
  Engine& e = bench_.engine;
  // The pair is kept for the next prompt even when it is rejected.
  CVSFldMvVS = pair;
  const ColumnPair p = ReadColumnPair(pair);
  // A column number of 0 on either side is refused with a message in Lbl2.
  if (p.from == 0 || p.to == 0) {
    e.labels.set(Lbl2, QStringLiteral("0 < Column順位 "));
    return done();
  }
  // A running move, or moving a column onto itself, does nothing.
  if (CVSFMvSw || p.from == p.to) return done();
  // The flag is needed because processEvents in the callback can deliver another Enter while the
  // move runs.
  CVSFMvSw = true;
  e.view().setPointer(Pointer::Hourglass);
  int rows = 0;
  const QString whole = text_.wholeText();
  const ColumnMove m = MoveColumn(whole, p.from, p.to, [&rows] {
    // Every 256 rows the event loop runs once, so the window repaints during a long move.
    if (++rows % kRowsPerYield == 0) QApplication::processEvents();
  });
  // On failure the caret goes to the reported place, clamped into the text as one-based and then
  // made zero-based; the text is not replaced.
  if (!m.ok) {
    e.labels.set(Lbl2, QStringLiteral("Movement     ColumnNumber Over") + QString::number(m.overAt));
    text_.setWholeCursor(static_cast<int>(std::clamp<qsizetype>(m.overAt, 1, std::max<qsizetype>(whole.size(), 1)) - 1));
  } else {
    text_.replaceWhole(m.text);
    e.run.TFXChng = 1;
    e.labels.set(Lbl2, QStringLiteral("Column Move End"));
  }
  // The flag and the pointer are reset on both paths.
  CVSFMvSw = false;
  e.view().setPointer(Pointer::Default);
  refresh();
}

// ---------------------------------------------------------------------------
// Clicks on the message columns

void CursorAids::clickLbl1(Qt::KeyboardModifiers mods) {
  Engine& e = bench_.engine;
  // The exact Shift+Ctrl test comes first, because the Ctrl branch would take it too.
  if (mods == (Qt::ShiftModifier | Qt::ControlModifier)) {
    openSizeAdjust();
  } else if (mods & Qt::ControlModifier) {
    // Ctrl+click clears the change flag and brings the cursor display back to Lbl1.
    e.run.TFXChng = 0;
    lbl1ShowsCursor_ = true;
    refresh();
  } else if (mods & Qt::AltModifier) {
    const QString t = e.labels[Lbl1];
    // An empty Lbl1 shows a caption naming the column instead.
    messageBox(t.isEmpty() ? QStringLiteral("MessageColumn (Middle Left)") : t);
  } else if (mods & Qt::ShiftModifier) {
    openRecordPrompt();
  } else {
    // A plain click switches between the cursor display and L1Cptn. With an empty caption, Lbl1
    // stays on the cursor display.
    lbl1ShowsCursor_ = !lbl1ShowsCursor_ || L1Cptn.isEmpty();
    if (lbl1ShowsCursor_) refresh();
    else e.labels.set(Lbl1, L1Cptn);
  }
  done();
}

void CursorAids::clickLbl2(Qt::KeyboardModifiers mods) {
  Engine& e = bench_.engine;
  if (mods & Qt::AltModifier) {
    const QString t = e.labels[Lbl2];
    messageBox(t.isEmpty() ? QStringLiteral("MessageColumn (MiddleRight)") : t);
    return;
  }
  const Settings& s = bench_.working;
  const QString serialOff = QStringLiteral("RS-232C OFF");
  // Step 2 is skipped when it would show nothing new, so clicks then alternate between the serial
  // status and the file line.
  if (lbl2Step_ == 2 && (L2Cptn.isEmpty() || L2Cptn == serialOff)) lbl2Step_ = 0;
  switch (lbl2Step_) {
    case 0: {
      // The serial link's status, brought up to date while it is started.
      SerialLink& link = bench_.serial;
      // Only a started link refreshes its status; any other state shows "RS-232C OFF".
      if (link.CmcON == SerialLink::kStarted) link.CmmcEvntShw();
      else link.status = serialOff;
      e.labels.set(Lbl2, link.status);
      break;
    }
    case 1:
      // The colour is written in upper-case hex; for example, 255 shows as FF.
      e.labels.set(Lbl2, text_.TextFileName + QStringLiteral("  TFnSz=") + NumText(s.TFnSz) + QStringLiteral("  TFClr=") +
                             QString::number(s.TFClr, 16).toUpper());
      break;
    default: e.labels.set(Lbl2, L2Cptn); break;
  }
  // The steps run 0, 1, 2 and back to 0.
  lbl2Step_ = (lbl2Step_ + 1) % 3;
  done();
}

// ---------------------------------------------------------------------------
// The mouse over the text boxes

void CursorAids::watchDataBox(QPlainTextEdit& box) {
  dataViewport_ = box.viewport();
  dataViewport_->installEventFilter(this);
}

bool CursorAids::boxMouse(QObject* watched, QEvent* event) {
  const bool calcText = watched == tfx_.viewport();
  const QEvent::Type type = event->type();
  // Only presses, releases, double clicks and moves are looked at; every other event passes
  // through.
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
      type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove)
    return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (type == QEvent::MouseMove) {
    // Moves without the middle button pass to the box untouched.
    if (!(mouse->buttons() & Qt::MiddleButton)) return false;
    middleDrag(calcText, mouse->position().toPoint());
    return true;
  }
  // All middle-button presses, releases and double clicks are swallowed. A press forgets both last
  // points, so a new drag begins without a step.
  if (mouse->button() == Qt::MiddleButton) {
    // The middle button scrolls; it pastes nothing into the boxes.
    if (type == QEvent::MouseButtonPress) {
      dragY_.reset();
      dragX_.reset();
    }
    return true;
  }
  const Qt::KeyboardModifiers mods = mouse->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
  // Only left presses go on; other clicks reach the box.
  if (type != QEvent::MouseButtonPress || mouse->button() != Qt::LeftButton) return false;
  if (calcText) return calcTextClick(mods);
  // In the data box only Shift+Ctrl+click is taken.
  if (mods != (Qt::ShiftModifier | Qt::ControlModifier)) return false;
  // Shift+Ctrl+click empties the data text box, as its Text menu entry does.
  if (auto* clear = tfx_.window()->findChild<QAction*>(QStringLiteral("DtTxBxClr"))) clear->trigger();
  return true;
}

// Alt+click shows the search and mode labels in one box; Shift+Ctrl+click
// lays the window out again in its state. Other clicks place the caret.
bool CursorAids::calcTextClick(Qt::KeyboardModifiers mods) {
  Engine& e = bench_.engine;
  if (mods & Qt::AltModifier) {
    LblMssgBx.clear();
    // The summary joins Lbl5 to Lbl9, LCrMv, Lbl12 to Lbl10 and the page message, two spaces
    // apart.
    for (Label l : {Lbl5, Lbl6, Lbl7, Lbl8, Lbl9}) LblMssgBx += e.labels[l] + QStringLiteral("  ");
    LblMssgBx += search_.LCrMv->text() + QStringLiteral("  ");
    for (Label l : {Lbl12, Lbl11, Lbl10}) LblMssgBx += e.labels[l] + QStringLiteral("  ");
    LblMssgBx += e.labels[LPgMssg];
    messageBox(LblMssgBx);
    return true;
  }
  if (mods == (Qt::ShiftModifier | Qt::ControlModifier)) {
    if (layOutWindow) layOutWindow(bench_.working.WndSt);
    done();
    return true;
  }
  // Any other click falls through to the box, which places the caret.
  return false;
}

// Each move with the middle button held scrolls by a step in the direction
// the pointer went since the last such move: over the calculation text box
// up or down, over the data box the calculation text box sideways.
void CursorAids::middleDrag(bool calcText, QPoint at) {
  std::optional<int>& last = calcText ? dragY_ : dragX_;
  const int now = calcText ? at.y() : at.x();
  // The direction is -1, 0 or +1. The first move after a middle press gives 0 and only notes the
  // point. A pointer going from y 100 to 104 scrolls 5 lines down.
  const int direction = last ? (now > *last) - (now < *last) : 0;
  last = now;
  if (direction == 0) return;
  if (calcText) {
    QScrollBar* bar = tfx_.verticalScrollBar();
    bar->setValue(bar->value() + direction * kDragLines);
  } else {
    QScrollBar* bar = tfx_.horizontalScrollBar();
    // The sideways step is in pixels: with an average character width of 7 it moves by 21.
    bar->setValue(bar->value() + direction * kDragColumns * tfx_.fontMetrics().averageCharWidth());
  }
}

bool CursorAids::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &tfx_) {
    // A resize or move of the box re-places the markers. These events are never consumed.
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move) placeMarkers();
    return false;
  }
  // Both viewports share boxMouse, which tells them apart by the watched object.
  if (watched == tfx_.viewport() || (dataViewport_ && watched == dataViewport_)) return boxMouse(watched, event);
  if (event->type() != QEvent::MouseButtonPress) return QObject::eventFilter(watched, event);
  auto* mouse = static_cast<QMouseEvent*>(event);
  // Only left presses on the labels act.
  if (mouse->button() != Qt::LeftButton) return false;
  const Qt::KeyboardModifiers mods = mouse->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
  if (watched == lbl1_) clickLbl1(mods);
  else if (watched == lbl2_) clickLbl2(mods);
  else if (watched == lbl5_) toggleOverwrite();
  else if (watched == search_.LCrMv && !search_.SrchLblShwSw) search_.labelsOn();
  else if (watched == search_.LCrMv) cycleUnit();
  else return false;
  done();
  return true;
}

// ---------------------------------------------------------------------------
// The Edit menu

void CursorAids::addMenu(QMenu* edit) {
  auto item = [this, edit](const char* caption, const char* name, QKeySequence keys, std::function<void()> f) {
    // A caption that names its keys shows them once: the tab keeps the menu
    // from adding them again. Other entries show their keys beside them.
    QString text = QString::fromUtf8(caption);
    // For example "Next Search (&3) ... F3" contains "F3", so it gets the tab.
    if (!keys.isEmpty() && text.contains(keys.toString(QKeySequence::PortableText))) text += QLatin1Char('\t');
    QAction* a = edit->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(keys);
    // Each entry runs its function and then done.
    connect(a, &QAction::triggered, this, [this, f] {
      f();
      done();
    });
  };
  item("Characters Search (&F)", "FndCh", QKeySequence(Qt::CTRL | Qt::Key_F), [this] { search_.openSearch(); });
  item("Replace (&H)", "Rplc", QKeySequence(Qt::CTRL | Qt::Key_H), [this] { search_.openReplace(); });
  item("Next Search (&3)                        F3", "NxtSrch", QKeySequence(Qt::Key_F3), [this] { search_.repeatStep(); });
  item("CursorPosition CharactersReplace (&4)   F4", "CrPtRplc", QKeySequence(Qt::Key_F4), [this] {
    // F4 replaces only while replace mode is on.
    if (search_.state.RplcON == ReplaceMode::On) search_.RplcTr();
  });
  edit->addSeparator();
  item("CursorMove[ChrctrNmbr]  (&J)    Alt+J", "CrMvJ", QKeySequence(Qt::ALT | Qt::Key_J), [this] { openCharacterMove(); });
  item("CursorMove[RowNmbr]  (&G)       Alt+L", "CrMvG", QKeySequence(Qt::ALT | Qt::Key_L), [this] { openRowMove(); });
  item("CursorMove[Page] (&A)           Alt+A", "CrMvP", QKeySequence(Qt::ALT | Qt::Key_A), [this] { openPageMove(); });
  edit->addSeparator();
  item("EachRow Compare[TxtBx, DtTxtBx] (&C)", "CmprsnTr", QKeySequence(Qt::CTRL | Qt::Key_L), [this] { CmprsnTr(); });
  item("NextRow Compare (&N)            Alt+N", "CmprsnNext", QKeySequence(Qt::ALT | Qt::Key_N), [this] { CmprsnNext(); });
  // Line breaking and the column move have no shortcut.
  item("FixedChrctrNmbr Per NewLine (&L)", "InptCRLFPt", QKeySequence(), [this] { openLineBreaking(); });
  item("CVSFile ColumnMove  [ Before , After ]  (&M)", "CVSFldMv", QKeySequence(), [this] { openColumnMove(); });
}

}  // namespace zepta
