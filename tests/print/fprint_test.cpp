// The print window under the offscreen platform: its controls, captions,
// keys and a job run through its buttons.

#include "shell/mainwindow/fmain.h"
#include "shell/print/fprint.h"
#include "shell/workbench/memoryview.h"

#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace zepta {
namespace {

// Bundles a view, a workbench on it and a print window. The members are initialised in declaration
// order, so view must precede bench and bench must precede w, because each takes the one before
// it. Each time the window asks for inputs, the lambda copies the view's current text and cursor,
// so the tests can change view.text after construction.
struct Window {
  MemoryView view;
  Workbench bench{view};
  FPrnt w{bench, [this] {
            PrintInputs in;
            in.text = view.text;
            in.caret = view.cursor;
            // A fixed file name lets the layout message be checked for ending in calc.txt.
            in.textFileName = QStringLiteral("/some/folder/calc.txt");
            return in;
          }};
  Window() { view.text = QStringLiteral("first row\r\nsecond row\r\n"); }
  QString caption(const char* name) { return w.label(name)->text(); }
};

TEST(PrintWindow, StartsWithTheCaptionsAndButtonsOfAnIdleJob) {
  Window t;
  EXPECT_EQ(t.w.windowTitle(), QStringLiteral("Print"));
  const std::pair<const char*, const char*> buttons[] = {
      {"BPrntSt", "Start (&S)"}, {"BPrntPrvw", "Preview (&V)"}, {"BPrntTxt", "Text (&T)"}, {"BPrntPctr", "Picture (&P)"},
      {"BLnPrnt", "Select 1 Line (&L)"}, {"BPrntEnd", "Send End (&Z)"}, {"BPrvwEnd", "Preview End (&X)"},
      {"BCncl", "Cancel"}, {"BEnd", "Exit (&E)"}, {"BFPrDrvrSet", "Driver Data"}, {"BFPrDrvrSend", "Send to Driver"}};
  // Converting to std::string makes a failing comparison print readable text, and the object name
  // is appended to say which button failed.
  for (const auto& [name, text] : buttons) EXPECT_EQ(t.w.button(name)->text().toStdString(), text) << name;
  for (const char* on : {"BPrntSt", "BPrntPrvw", "BCncl", "BEnd", "BFPrDrvrSet", "BFPrDrvrSend"})
    EXPECT_TRUE(t.w.button(on)->isEnabled()) << on;
  for (const char* off : {"BPrntTxt", "BPrntPctr", "BLnPrnt", "BPrntEnd", "BPrvwEnd"})
    EXPECT_FALSE(t.w.button(off)->isEnabled()) << off;
  const std::pair<const char*, const char*> captions[] = {
      {"LDrvrSzNm", "A4 (9)"}, {"LPctrDt", "AddPctrBx"}, {"LPrntQuality", "Quality 3 "}, {"LPrDv", "1 Column Print"},
      {"LPrPgDf", "Every 1 page"}, {"LPrntDplx", "Bothfaces 0  "}, {"LClrMd", "Collar"}, {"LPctrPt", "Pctr Middle"},
      {"LUL", "PageNumber"}, {"LUC", "FileName"}, {"LUR", "Date"}, {"LDL", "None"}, {"LPSz1", "Height"},
      {"LPSz2", "Width"}, {"LFntLn", "No Set"}, {"LINISet", "Record to INIFile"}};
  for (const auto& [name, text] : captions) EXPECT_EQ(t.caption(name).toStdString(), text) << name;
  // The paper boxes start from A4, 297 by 210, and the last-page box holds E for the end of the
  // text.
  EXPECT_EQ(t.w.box("TPSz1")->text(), QStringLiteral("297"));
  EXPECT_EQ(t.w.box("TPSz2")->text(), QStringLiteral("210"));
  EXPECT_EQ(t.w.box("TPagS")->text(), QStringLiteral("1"));
  EXPECT_EQ(t.w.box("TPagE")->text(), QStringLiteral("E"));
}

TEST(PrintWindow, KeysActAsTheLabelClicks) {
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* label;
    const char* caption;
  };
  const Case cases[] = {
      {Qt::Key_F1, Qt::ShiftModifier, "LUL", "Date"},
      {Qt::Key_F4, Qt::ShiftModifier, "LDL", "FileName"},
      {Qt::Key_F7, Qt::ShiftModifier, "LPrPgDf", "Every 2 pages"},
      {Qt::Key_F8, Qt::ShiftModifier, "LPrDv", "2 Column Print"},
      {Qt::Key_F5, Qt::ControlModifier, "LPrntDplx", "Bothfaces 1  "},
      {Qt::Key_F6, Qt::ControlModifier, "LPrntQuality", "Quality 4 "},
      {Qt::Key_X, Qt::ControlModifier, "LPSz1", "Width"},
      {Qt::Key_F4, Qt::NoModifier, "LDrvrSzNm", "A5 (11)"},
      {Qt::Key_F4, Qt::ControlModifier, "LDrvrSzNm", "B5 (ISO) (34)"},
      {Qt::Key_F3, Qt::ControlModifier, "LDrvrSzNm", "UserDefinitionSize (256)"},
      {Qt::Key_F3, Qt::NoModifier, "LDrvrSzNm", "UserDefinitionSize (256)"},
      {Qt::Key_F9, Qt::NoModifier, "LClrMd", "black and white"},
      {Qt::Key_F11, Qt::NoModifier, "LPctrPt", "Pctr Right"},
      {Qt::Key_F12, Qt::NoModifier, "LPctrDt", "PctrBxFile"},
  };
  // Each case builds a fresh window, so a key's effect is measured from the idle defaults and not
  // from the previous case.
  for (const Case& c : cases) {
    Window t;
    QTest::keyClick(&t.w, c.key, c.mods);
    EXPECT_EQ(t.caption(c.label).toStdString(), c.caption) << c.label;
  }
}

TEST(PrintWindow, CtrlNReadsTheSettingsAgainIntoTheBoxes) {
  Window t;
  QStringList ran;
  // mainAction stands in for the main window's commands. It records each name and changes PrUSp,
  // so the test can see whether Ctrl+N copies the settings back into the boxes afterwards.
  t.w.mainAction = [&](const QString& name) {
    ran << name;
    t.bench.working.PrUSp = 33;   // as a reloaded settings file would give
  };
  QTest::keyClick(&t.w, Qt::Key_I, Qt::ControlModifier);
  QTest::keyClick(&t.w, Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(ran, (QStringList{QStringLiteral("INIF"), QStringLiteral("INIFNew")}));
  EXPECT_EQ(t.w.box("TUSp")->text(), QStringLiteral("33"));
}

TEST(PrintWindow, TypedBoxesReachTheSettingsRecordAndCtrlF9MinimisesTheMainWindow) {
  Window t;
  double recorded = 0;
  t.w.recordSettings = [&] { recorded = t.bench.working.PrUSp; };
  // A typed -33 is recorded as 33, so the recording step takes the box value through the window's
  // own parsing.
  t.w.box("TUSp")->setText(QStringLiteral("-33"));
  t.w.label("LINISet")->pressed(Qt::LeftButton, Qt::NoModifier);
  EXPECT_EQ(recorded, 33);
  // A box that is not a number is named, and nothing is recorded.
  recorded = 0;
  t.w.box("TLSp")->setText(QStringLiteral("abc"));
  t.w.label("LINISet")->pressed(Qt::LeftButton, Qt::NoModifier);
  EXPECT_EQ(recorded, 0);
  // The message names the offending box, and recordSettings is never called.
  EXPECT_EQ(t.caption("LMssgPr"), QStringLiteral("SetError  [ TLSp ]"));

  bool minimised = false;
  // Ctrl+F9 calls minimiseMain and also hides the print window itself.
  t.w.minimiseMain = [&] { minimised = true; };
  t.w.show();
  QTest::keyClick(&t.w, Qt::Key_F9, Qt::ControlModifier);
  EXPECT_TRUE(minimised);
  EXPECT_FALSE(t.w.isVisible());
}

TEST(PrintWindow, PaperKeysFillTheSizeBoxesAndOrientationKeepsThem) {
  Window t;
  QTest::keyClick(&t.w, Qt::Key_F4, Qt::NoModifier);   // back to A5
  EXPECT_EQ(t.w.box("TPSz1")->text(), QStringLiteral("210"));
  EXPECT_EQ(t.w.box("TPSz2")->text(), QStringLiteral("148"));
  // Ctrl+X changes the orientation: the size boxes keep their text, and the layout reads them as
  // 210 across and 148 down.
  QTest::keyClick(&t.w, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(t.w.box("TPSz1")->text(), QStringLiteral("210"));
  EXPECT_DOUBLE_EQ(t.w.job().layout().PprSzX, 210);
  EXPECT_DOUBLE_EQ(t.w.job().layout().PprSzY, 148);
}

TEST(PrintWindow, EnterUpAndDownMoveBetweenTheBoxes) {
  Window t;
  // The window is shown and made active so that setFocus and the key presses move real keyboard
  // focus, which is read back through focusWidget.
  t.w.show();
  QApplication::setActiveWindow(&t.w);
  const struct {
    const char* from;
    Qt::Key key;
    const char* to;
  } moves[] = {{"TUSp", Qt::Key_Return, "TLSp"}, {"TUSp", Qt::Key_Down, "TDSp"}, {"TLSp", Qt::Key_Down, "TPctrX"},
               {"TLNo", Qt::Key_Up, "TStPgNmbr"},  {"TPagE", Qt::Key_Up, "TPagS"},  {"TPSz1", Qt::Key_Down, "TPSz2"}};
  for (const auto& m : moves) {
    t.w.box(m.from)->setFocus();
    QTest::keyClick(t.w.box(m.from), m.key);
    EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), m.to) << m.from;
  }
}

TEST(PrintWindow, AJobThroughTheButtonsWritesThePdfAndAPreviewComesOut) {
  QTemporaryDir dir;
  Window t;
  t.bench.working.PrOut = dir.filePath(QStringLiteral("window.pdf"));
  // Only the layout check is run here, which fills the message line and the page-estimate label
  // without starting a job.
  t.w.PprSzTr();
  EXPECT_TRUE(t.caption("LMssgPr").startsWith(QStringLiteral("1Page = 63 Row     1Row = 84 Character")));
  EXPECT_TRUE(t.caption("LMssgPr").endsWith(QStringLiteral("calc.txt")));
  EXPECT_TRUE(t.caption("LblPgA").startsWith(QStringLiteral("AllPageNumber ≒ 1 [P]    3 Row")));
  // Start opens the job. That locks the setting boxes and enables the send buttons.
  t.w.button("BPrntSt")->click();
  EXPECT_EQ(t.caption("LMssgPr"), QStringLiteral("Start"));
  EXPECT_FALSE(t.w.box("TUSp")->isEnabled());
  EXPECT_TRUE(t.w.button("BPrntTxt")->isEnabled());
  t.w.button("BPrntTxt")->click();
  EXPECT_EQ(t.caption("LMssgPr"), QStringLiteral("TextData Send"));
  // Send End writes the file named by PrOut and returns the buttons to their idle state.
  t.w.button("BPrntEnd")->click();
  // The message line names the file the job went to.
  EXPECT_EQ(t.caption("LMssgPr"), QStringLiteral("Send End  ") + t.bench.working.PrOut);
  EXPECT_TRUE(QFile::exists(t.bench.working.PrOut));
  EXPECT_TRUE(t.w.button("BPrntSt")->isEnabled());

  QImage shown;
  // showPreview receives the rendered page instead of a real preview window. Preview then runs
  // through the same Text and Send End steps.
  t.w.showPreview = [&](const QImage& page) { shown = page; };
  t.w.button("BPrntPrvw")->click();
  t.w.button("BPrntTxt")->click();
  t.w.button("BPrntEnd")->click();
  ASSERT_EQ(shown.size(), QSize(794, 1123));   // A4 at 56.7 twips a mm, 15 twips a pixel
  EXPECT_TRUE(t.w.button("BPrvwEnd")->isEnabled());
  // The first row stands 29 mm down from the top, 15 mm in from the left.
  bool inked = false;
  // 3,780 dots a metre is 3.78 pixels a mm. The integer products give rows 109 to 123 and columns
  // 56 to 150, a band around the first row's expected place.
  for (int y = 29 * 3780 / 1000; y < 33 * 3780 / 1000; ++y)
    for (int x = 15 * 3780 / 1000; x < 40 * 3780 / 1000; ++x) inked |= shown.pixelColor(x, y) != QColor(Qt::white);
  EXPECT_TRUE(inked);
  // Preview End, answered Yes: the preview's print area goes to the printer.
  QFile::remove(t.bench.working.PrOut);
  t.w.askPrintPreview = [] { return true; };
  t.w.button("BPrvwEnd")->click();
  EXPECT_EQ(t.w.job().state(), JobState::Idle);
  EXPECT_EQ(t.caption("LMssgPr"), QStringLiteral("Send End  ") + t.bench.working.PrOut);
  ASSERT_TRUE(QFile::exists(t.bench.working.PrOut));
  // At 50.8 dpi, pdftoppm gives 2 pixels a mm, because an inch is 25.4 mm. The window of 29–33 mm
  // down and 15–40 mm across then becomes pixels 58–65 by 30–79.
  QProcess render;
  render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50.8"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                            t.bench.working.PrOut, dir.filePath(QStringLiteral("printed"))});
  render.waitForFinished(60000);
  const QImage printed(dir.filePath(QStringLiteral("printed.png")));   // 2 pixels a mm
  bool printedInk = false;
  for (int y = 29 * 2; y < 33 * 2; ++y)
    for (int x = 15 * 2; x < 40 * 2; ++x) printedInk |= printed.pixelColor(x, y).lightness() < 200;
  EXPECT_TRUE(printedInk);
  // Answered No: nothing is printed.
  QFile::remove(t.bench.working.PrOut);
  // Answered No, Preview End still returns the job to Idle but writes no file.
  t.w.askPrintPreview = [] { return false; };
  t.w.button("BPrntPrvw")->click();
  t.w.button("BPrntEnd")->click();
  t.w.button("BPrvwEnd")->click();
  EXPECT_EQ(t.w.job().state(), JobState::Idle);
  EXPECT_FALSE(QFile::exists(t.bench.working.PrOut));
}

TEST(PrintWindow, TheMainWindowOpensItFromTheFileMenu) {
  FMain main;
  // The File menu's print action is found by object name. Triggering it creates the print window
  // and shows it.
  QAction* open = main.findChild<QAction*>(QStringLiteral("FlPrntTrSt"));
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->text(), QStringLiteral("Print (&P)"));
  ASSERT_NE(main.findChild<QAction*>(QStringLiteral("FlPrntWndwShw")), nullptr);
  open->trigger();
  ASSERT_NE(main.printWindow(), nullptr);
  EXPECT_TRUE(main.printWindow()->isVisible());
  QAction* verify = main.findChild<QAction*>(QStringLiteral("FntChngVrfy"));
  ASSERT_NE(verify, nullptr);
  // The verify action only posts its instruction on label 2.
  verify->trigger();
  EXPECT_EQ(main.label(Lbl2)->text(), QStringLiteral(" #PrFSE, #PrFnt  Execute"));

  // A preview from the main window's print window comes out in the added
  // picture box, at paper scale.
  QTemporaryDir dir;
  main.bench().working.PrOut = dir.filePath(QStringLiteral("preview.pdf"));
  main.TFX()->setPlainText(QStringLiteral("1 2 3"));
  // The added picture box starts hidden, so its appearance after Send End proves the preview went
  // there.
  ASSERT_FALSE(main.bench().pictures.addedShown());
  FPrnt& w = *main.printWindow();
  w.button("BPrntPrvw")->click();
  w.button("BPrntTxt")->click();
  w.button("BPrntEnd")->click();
  EXPECT_TRUE(main.bench().pictures.addedShown());
  EXPECT_EQ(main.bench().pictures.BxPctrV.size(), QSize(794, 1123));
  // The page is taller than the box: its top, where reading starts, stands
  // at the top of the box.
  const Pictures& pictures = main.bench().pictures;
  // PctrV is the page's offset inside the picture area. Its top lies within the first quarter of
  // the area's height, and it is centred across: for an area 1,000 wide, x is (1000 − 794) / 2 =
  // 103.
  const int pageTop = pictures.state.PctrV.y();
  EXPECT_GE(pageTop, 0);
  EXPECT_LT(pageTop, main.bench().picture.pixelSize().height() / 4);
  EXPECT_EQ(pictures.state.PctrV.x(), (main.bench().picture.pixelSize().width() - 794) / 2);
}

TEST(PrintWindow, DriverKeysSendAllOrOnePartOfTheCodes) {
  struct Case {
    const char* what;
    int paper, duplex;
    Qt::Key key;
    const char* message;
  };
  const Case cases[] = {
      {"F6 everything", kA4, 0, Qt::Key_F6, "[ A4  Collar  Direction 1  Bothfaces 0  Quality 3 ]"},
      {"F7 all but the paper", kA4, 0, Qt::Key_F7, "[ Collar  Direction 1  Bothfaces 0  Quality 3 ]"},
      {"F8 the paper alone", kA4, 0, Qt::Key_F8, "[ A4 ]"},
      {"F6 with a paper of no size", 24, 0, Qt::Key_F6, "FormSize 24  SetError  "},
      {"F7 passes over that paper", 24, 0, Qt::Key_F7, "[ Collar  Direction 1  Bothfaces 0  Quality 3 ]"},
      {"F8 refuses it", 24, 0, Qt::Key_F8, "FormSize 24  SetError  "},
      {"F6 with an unknown duplex code", kA4, 7, Qt::Key_F6, "Bothfaces 7  SetError  "},
      {"F8 passes over that code", kA4, 7, Qt::Key_F8, "[ A4 ]"},
  };
  // A fresh window per case. Each case sets the paper code on the job and the duplex code in the
  // working settings before the key.
  for (const Case& c : cases) {
    Window t;
    // PaperSz gives code 24 a width of 0. F6 and F8 refuse it by name, and F7 skips the paper, so
    // it still succeeds.
    t.w.job().PrntrPprSz = c.paper;
    t.bench.working.PrBth = c.duplex;
    QTest::keyClick(&t.w, c.key);
    EXPECT_EQ(t.caption("LMssgPr").toStdString(), c.message) << c.what;
  }
  // While a job holds the settings, the driver keys do nothing.
  QTemporaryDir dir;
  Window t;
  t.bench.working.PrOut = dir.filePath(QStringLiteral("job.pdf"));
  t.w.PprSzTr();
  t.w.button("BPrntSt")->click();
  // F8 leaves the Start message unchanged, which shows that the key was ignored while the job was
  // open.
  QTest::keyClick(&t.w, Qt::Key_F8);
  EXPECT_EQ(t.caption("LMssgPr"), QStringLiteral("Start"));
  // Cancel closes the open job before the window and the temporary folder go away.
  t.w.button("BCncl")->click();
}

TEST(PrintWindow, CtrlAltEndStopsTheProgramAndDiscardsTheJob) {
  QTemporaryDir dir;
  Window t;
  Engine& e = t.bench.engine;
  t.bench.working.PrOut = dir.filePath(QStringLiteral("job.pdf"));
  t.w.PprSzTr();
  t.w.button("BPrntSt")->click();
  ASSERT_EQ(t.w.job().state(), JobState::Open);
  t.w.button("BPrntTxt")->click();
  // The engine is marked as running a program, so the key has a program to stop as well as a job
  // to discard.
  e.run.PgON = ProgramOn::Running;
  QTest::keyClick(&t.w, Qt::Key_End, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(e.run.PgON, ProgramOn::Idle);
  EXPECT_EQ(t.w.job().state(), JobState::Idle);
  EXPECT_TRUE(t.w.button("BPrntSt")->isEnabled());
  EXPECT_FALSE(QFile::exists(t.bench.working.PrOut));
  // No file, hidden or not, is left in the folder: discarding removes the job's output entirely.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
  EXPECT_EQ(e.run.StopCode, kStopErrorShown);
  EXPECT_EQ(e.mem.TxtMText[0], QStringLiteral("ZEPTA.EXE  ProcessStop"));
}

TEST(PrintWindow, ActivationChecksAChangedTextAndPlacesTheWindowOverTheMainWindow) {
  // The placement function is pinned with fixed numbers, and the window is then compared against
  // it with the main window's real frame and the height of label 1.
  EXPECT_EQ(PrintWindowPlace(QRect(100, 50, 800, 600), QSize(400, 300), 20), QPoint(300, 320));

  FMain main;
  main.setGeometry(40, 60, 900, 700);
  main.show();
  main.findChild<QAction*>(QStringLiteral("FlPrntTrSt"))->trigger();
  FPrnt& w = *main.printWindow();
  // Activating the main window and then the print window makes the print window receive a fresh
  // activation each time.
  const auto activate = [&] {
    QApplication::setActiveWindow(&main);
    QApplication::setActiveWindow(&w);
  };
  QString text;
  // 200 rows ended by LF make 201 estimated rows, which at 63 rows a page is about 4 pages.
  for (int i = 1; i <= 200; ++i) text += QStringLiteral("row %1\n").arg(i);
  main.TFX()->setPlainText(text);
  activate();
  EXPECT_TRUE(w.label("LblPgA")->text().startsWith(QStringLiteral("AllPageNumber ≒ 4 [P]    201 Row")))
      << w.label("LblPgA")->text().toStdString();
  EXPECT_EQ(w.frameGeometry().topLeft(),
            PrintWindowPlace(main.frameGeometry(), w.frameGeometry().size(), main.label(Lbl1)->height()));

  // Unchanged, the text is not checked again; a long one is checked only on a click.
  w.label("LblPgA")->clear();
  activate();
  EXPECT_EQ(w.label("LblPgA")->text(), QString());
  // 40,000 characters with no line break are not estimated on activation. The label gives only the
  // over-one-page notice.
  main.TFX()->setPlainText(QString(40000, QLatin1Char('x')));
  activate();
  EXPECT_EQ(w.label("LblPgA")->text(), QStringLiteral("AllPage Number = [ ]    Text > 1Page"));

  // With the main window minimised the print window goes away.
  main.showMinimized();
  activate();
  EXPECT_FALSE(w.isVisible());
}

// A long hint keeps the window's width: the hint line shows its ends and
// keeps the whole text.
TEST(PrintWindow, ALongHintDoesNotWidenTheWindow) {
  Window t;
  t.w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&t.w));
  const int width = t.w.width();
  // A synthetic Enter event on the label puts its hint into the hint line, just as the mouse
  // entering it would.
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(t.w.label("LFntLn"), &enter);
  ASSERT_TRUE(t.caption("LMvMssgInf").endsWith(QStringLiteral("PrFSE, PrFnt  Execute , ")));
  QApplication::processEvents();
  // Forcing the layout to recompute makes any widening from the long hint take effect before the
  // width is compared.
  t.w.layout()->activate();
  EXPECT_EQ(t.w.width(), width);
}

// A page of a PDF rendered at 2 pixels a mm.
QImage renderedPage(const QString& pdf, const QString& stem) {
  QProcess render;
  render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50.8"), QStringLiteral("-png"),
                                            QStringLiteral("-singlefile"), pdf, stem});
  render.waitForFinished(60000);
  // If pdftoppm is missing or fails, the file is absent and the returned image is null.
  return QImage(stem + QStringLiteral(".png"));
}

// A picture file of 100 x 50 pixels at 96 dpi: 26.5 x 13.2 mm on paper.
QString pictureFile(const QTemporaryDir& dir, const char* name, Qt::GlobalColor colour) {
  QImage image(100, 50, QImage::Format_RGB32);
  image.fill(colour);
  // 3,780 dots a metre is 96 dpi, so 100 pixels print as about 26.5 mm and 50 as about 13.2 mm.
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  const QString path = dir.filePath(QString::fromLatin1(name));
  EXPECT_TRUE(image.save(path));
  return path;
}

TEST(PrintWindow, PicturesOfTheLoadedFilesPrintFromTheirBoxes) {
  QTemporaryDir dir;
  FMain main;
  Workbench& bench = main.bench();
  bench.working.PrOut = dir.filePath(QStringLiteral("pictures.pdf"));
  main.findChild<QAction*>(QStringLiteral("FlPrntTrSt"))->trigger();
  FPrnt& w = *main.printWindow();
  // Sets the picture source and places it at 0 across and the given millimetres down. It then
  // clicks Picture and returns the message line.
  const auto picture = [&](PictureSource source, const char* y) {
    w.job().pictureSource = source;
    w.box("TPctrX")->setText(QStringLiteral("0"));
    w.box("TPctrY")->setText(QString::fromLatin1(y));
    w.button("BPrntPctr")->click();
    return w.label("LMssgPr")->text().toStdString();
  };

  // Nothing loaded: both file sources are refused and the job stays open.
  w.button("BPrntSt")->click();
  EXPECT_EQ(picture(PictureSource::PictureFile, "0"), "None  PctrBxFile Data");
  EXPECT_EQ(picture(PictureSource::AddedBox, "0"), "None  AddPctrBx Data");
  EXPECT_EQ(w.job().state(), JobState::Open);
  w.button("BCncl")->click();

  // PctrFOpn and AddPctrOpnTr return an empty string on success.
  ASSERT_TRUE(bench.pictures.PctrFOpn(pictureFile(dir, "red.png", Qt::red)).isEmpty());
  ASSERT_TRUE(bench.pictures.AddPctrOpnTr(pictureFile(dir, "blue.png", Qt::blue)).isEmpty());
  w.button("BPrntSt")->click();
  EXPECT_EQ(picture(PictureSource::PictureFile, "0"), "Picture Data Send");
  EXPECT_EQ(picture(PictureSource::AddedBox, "50"), "Picture Data Send");
  w.button("BPrntEnd")->click();
  const QImage page = renderedPage(bench.working.PrOut, dir.filePath(QStringLiteral("page")));
  // 420 pixels is the 210 mm A4 width at 2 pixels a mm.
  ASSERT_EQ(page.width(), 420);
  // Classifies a pixel at a millimetre position as red, blue or white, with '?' for anything else,
  // so a blurred edge fails visibly.
  const auto colourAt = [&](double xMm, double yMm) {
    const QColor c = page.pixelColor(int(xMm * 2), int(yMm * 2));
    return c.red() > 200 && c.blue() < 60 ? 'r' : c.blue() > 200 && c.red() < 60 ? 'b' : c.lightness() > 240 ? 'w' : '?';
  };
  // The file picture at the margins' corner, the added one 50 mm lower, each in its own size.
  const struct {
    double x, y;
    // Points just inside each picture's 26.5 by 13.2 mm extent are coloured. Points at 27.5 mm
    // across or 14.5 mm down are white, which proves the printed size follows the file's dpi.
    char colour;
  } spots[] = {{16, 16, 'r'}, {15 + 26, 15 + 12.5, 'r'}, {15 + 27.5, 20, 'w'}, {20, 15 + 14.5, 'w'},
               {16, 66, 'b'}, {15 + 26, 65 + 12.5, 'b'}, {15 + 27.5, 70, 'w'}, {20, 65 + 14.5, 'w'}};
  for (const auto& spot : spots) EXPECT_EQ(colourAt(spot.x, spot.y), spot.colour) << spot.x << "," << spot.y;
}

TEST(PrintWindow, APreviewBorrowsTheAddedPictureBoxAndGivesItBack) {
  QTemporaryDir dir;
  FMain main;
  Pictures& pictures = main.bench().pictures;
  main.bench().working.PrOut = dir.filePath(QStringLiteral("preview.pdf"));
  main.bench().working.TmpDr = dir.path();
  main.TFX()->setPlainText(QStringLiteral("1 2 3"));
  main.findChild<QAction*>(QStringLiteral("FlPrntTrSt"))->trigger();
  FPrnt& w = *main.printWindow();
  // Captured in askPrintPreview, while the preview result is still held by the added box.
  QSize asked;   // what the added box shows while Preview End asks
  w.askPrintPreview = [&] {
    asked = pictures.BxPctrV.size();
    return false;
  };
  // Runs a whole preview and checks that the added box shows the A4 page. It then ends with the
  // given button and expects the job to be back to Idle.
  const auto preview = [&](const char* end) {
    w.button("BPrntPrvw")->click();
    w.button("BPrntTxt")->click();
    w.button("BPrntEnd")->click();
    EXPECT_EQ(pictures.BxPctrV.size(), QSize(794, 1123));
    w.button(end)->click();
    EXPECT_EQ(w.job().state(), JobState::Idle);
  };

  // An empty box is empty again after the preview.
  preview("BCncl");
  EXPECT_FALSE(pictures.addedShown());

  const QString blue = pictureFile(dir, "blue.png", Qt::blue);
  ASSERT_TRUE(pictures.AddPctrOpnTr(blue).isEmpty());
  preview("BPrvwEnd");
  // The print area inside the margins (180 x 262 mm) was shown and kept in binary memory 0.
  EXPECT_EQ(asked, QSize(680, 990));
  EXPECT_TRUE(main.bench().binaries.holds(0));
  ASSERT_TRUE(pictures.addedShown());
  // After the preview, the added box again holds the 100 by 50 blue picture from the same file.
  EXPECT_EQ(pictures.BxPctrV.size(), QSize(100, 50));
  EXPECT_EQ(pictures.BxPctrV.pixelColor(0, 0), QColor(Qt::blue));
  EXPECT_EQ(pictures.state.AddPctrFile, blue);
  EXPECT_EQ(pictures.state.AddPctrFOpnDlg, 1);
}

}  // namespace
}  // namespace zepta
