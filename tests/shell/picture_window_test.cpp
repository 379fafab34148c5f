// The main window's picture controls offscreen: the picture menus with their
// dialogs, the added picture box, its keys and the clipboard both ways.

#include "shell/search/cursoraids.h"
#include "shell/mainwindow/fmain.h"
#include "support/window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace zepta;

namespace {

QImage knownPicture(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 5, y * 10, 200));
  return image;
}

QRgb at(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

struct Window : test::Window {
  QTemporaryDir dir;
  QString nextOpen, nextSave;
  Window() : test::Window({.picture = QSize(800, 400)}) {
    w.bench().working.TmpDr = dir.path();
    w.chooseOpenFile = [this](const QString&, const QString&) { return nextOpen; };
    w.chooseSaveFile = [this](const QString&, const QString&) { return nextSave; };
  }
  QString picture(const char* name, const QImage& image = knownPicture(40, 20)) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(image.save(path));
    return path;
  }
  Pictures& pictures() { return w.bench().pictures; }
};

TEST(PictureWindow, MenusLoadSaveAndTheKeysMergeTheAddedPicture) {
  Window t;
  const QImage known = knownPicture(40, 20);
  t.nextOpen = t.picture("known.bmp");
  t.trigger("PctrOpnCpy");
  EXPECT_EQ(t.lbl(Lbl4), t.nextOpen + " (BnryM0)");
  EXPECT_EQ(at(t.w.bench().picture.image(), 39, 19), at(known, 39, 19));

  t.nextOpen = t.picture("added.png");
  t.key(Qt::Key_F5, Qt::ShiftModifier);
  AddedPictureBox* box = t.w.BxPctrV();
  ASSERT_TRUE(box->isVisible());
  EXPECT_EQ(box->geometry(), QRect(QPoint(380, 190), QSize(40, 20)));
  EXPECT_TRUE(t.lbl(Lbl2).endsWith(QString::fromUtf8("  Movement Alt＋[ LftDwnUpRght ]")));

  // Shift+click on the added box switches the position display on; a click
  // shows the box's own position, y upwards.
  QTest::mouseClick(box, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
  EXPECT_NE(t.w.bench().graphs.state.GrfPtSw, 0);
  QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(12, 7));
  EXPECT_TRUE(t.lbl(Lbl4).startsWith("12  7 ")) << t.lbl(Lbl4).toStdString();
  QTest::mouseClick(box, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
  EXPECT_EQ(t.w.bench().graphs.state.GrfPtSw, 0);
  t.w.TFX()->setFocus();

  // Alt+Right moves it by the plus step (20 pixels), Alt+Up by the minus step (10).
  t.key(Qt::Key_Right, Qt::AltModifier);
  t.key(Qt::Key_Up, Qt::AltModifier);
  EXPECT_EQ(box->pos(), QPoint(400, 180));

  // The magnification through the prompt box.
  t.key(Qt::Key_X, Qt::AltModifier | Qt::ShiftModifier);
  ASSERT_TRUE(t.w.TInput()->isVisible());
  t.w.TInput()->setText("2");
  QTest::keyClick(t.w.TInput(), Qt::Key_Return);
  EXPECT_EQ(box->size(), QSize(80, 40));
  EXPECT_EQ(t.lbl(Lbl2), QString::fromUtf8("倍率 = 2"));
  t.w.TInput()->dismiss();

  t.w.TFX()->setFocus();
  const QPoint where = box->pos();
  t.key(Qt::Key_F8);
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(at(t.w.bench().picture.image(), where.x() + 2 * 7 + 1, where.y() + 2 * 3 + 1), at(known, 7, 3));

  // A cancelled save clears Lbl4; a saved main box reads back.
  t.nextSave.clear();
  t.trigger("PctrFSvPctrBx");
  EXPECT_EQ(t.lbl(Lbl4), "");
  t.nextSave = t.dir.filePath("main.bmp");
  t.key(Qt::Key_F8, Qt::ShiftModifier);
  EXPECT_EQ(t.lbl(Lbl4), "Save " + t.nextSave);
  EXPECT_EQ(QImage(t.nextSave).convertToFormat(QImage::Format_RGB32), t.w.bench().picture.image());
  // The added box is gone: nothing to save.
  t.trigger("PctrFSvAddPctrBx");
  EXPECT_EQ(t.lbl(Lbl2), "None AddPicture Data");
}

TEST(PictureWindow, ClipboardPicturesBothWays) {
  Window t;
  QClipboard* clipboard = QGuiApplication::clipboard();
  const QImage known = knownPicture(30, 12);
  clipboard->setImage(known);
  t.trigger("ClpBGrfShwAddPctrBx");
  EXPECT_EQ(t.pictures().state.AddPctrFile, "ClpBrd.BMP");
  ASSERT_TRUE(t.w.BxPctrV()->isVisible());
  EXPECT_EQ(t.pictures().BxPctrV.convertToFormat(QImage::Format_RGB32), known);

  clipboard->clear();
  t.trigger("ClpBGrfRcPctr");
  EXPECT_EQ(t.lbl(Lbl2), "AddPctrBx   Clipboard Copy");
  EXPECT_EQ(clipboard->image().convertToFormat(QImage::Format_RGB32), known);

  clipboard->setImage(known);
  t.trigger("ClpBGrfShwPctrBx");
  EXPECT_EQ(t.pictures().state.PctrFile, "ClpBrd.BMP");
  EXPECT_EQ(at(t.w.bench().picture.image(), 29, 11), at(known, 29, 11));
  t.trigger("ClpBGrfRcImg");
  EXPECT_EQ(t.lbl(Lbl2), "PctrBx   Clipboard Copy");
  EXPECT_EQ(clipboard->image().convertToFormat(QImage::Format_RGB32), t.w.bench().picture.image());

  // Text on the clipboard does nothing.
  t.trigger("PctrMmryClr");
  clipboard->setText("text");
  t.trigger("ClpBGrfShwPctrBx");
  t.trigger("ClpBGrfShwAddPctrBx");
  EXPECT_TRUE(t.pictures().state.PctrFile.isEmpty());
  EXPECT_FALSE(t.w.BxPctrV()->isVisible());
}

TEST(PictureWindow, BinaryMemoryMenusRecordSaveAndShowText) {
  Window t;
  const QString text = t.dir.filePath("note.txt");
  {
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("first\r\nsecond");
  }
  t.nextOpen = text;
  t.trigger("BnryFM1Opn");
  EXPECT_EQ(t.lbl(Lbl4), text + " (BnryM1)");
  t.nextSave = t.dir.filePath("copy.txt");   // the memory takes the name it was saved under
  t.trigger("BnryFM1Sv");
  QFile copy(t.nextSave);
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), "first\r\nsecond");
  t.trigger("BnryFM2Sv");
  EXPECT_EQ(t.lbl(Lbl2), "BnryM2 None Data");

  // Shift+Ctrl+B asks for the memory; the text kind goes to the data text box.
  t.key(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(t.w.TInput()->isVisible());
  t.w.TInput()->setText("1");
  QTest::keyClick(t.w.TInput(), Qt::Key_Return);
  EXPECT_TRUE(t.w.BxTxD()->isVisible()) << t.lbl(Lbl2).toStdString() << "/" << t.lbl(Lbl4).toStdString();
  EXPECT_EQ(t.w.BxTxD()->toPlainText(), "first\nsecond");
}

}  // namespace

// The window code after a picture's name ("2#") sizes the window before the
// picture is loaded; a name without one leaves the window as it is.
TEST(PictureWindow, WindowCodeOfAPictureFileWord) {
  Window t;
  const QString path = t.picture("coded.bmp");
  t.w.bench().engine.mem.JMem[1] = path + QStringLiteral(" 2#");
  t.w.bench().engine.mem.JMem[2] = path;
  t.w.TFX()->setPlainText(QStringLiteral("%JFL1AP "));
  QTest::keyClick(t.w.TFX(), Qt::Key_F11);
  EXPECT_EQ(t.w.bench().working.WndSt, 2);
  EXPECT_TRUE(t.w.isMaximized());
  EXPECT_EQ(t.pictures().state.AddPctrFile, path);
  EXPECT_TRUE(t.w.BxPctrV()->isVisible());

  t.w.TFX()->setPlainText(QStringLiteral("%S0 %JFL2Pc "));
  QTest::keyClick(t.w.TFX(), Qt::Key_F11);
  EXPECT_EQ(t.w.bench().working.WndSt, 0);
  EXPECT_EQ(t.pictures().state.PctrFile, path);
  EXPECT_EQ(t.lbl(Lbl4), path);
}

// A click on Lbl4 steps through the picture file with the picture font, the
// data text's file, the media file and the caption Lbl4 had, skipping what
// is empty; Alt+click shows the caption in a message box.
TEST(PictureWindow, Lbl4ClickCycle) {
  Window t;
  t.w.bench().working.PFnSz = 12;
  t.w.bench().working.PFClr = 0xFF00;
  t.nextOpen = t.picture("shown.bmp");
  t.trigger("PctrOpnCpy");
  const QString caption = t.lbl(Lbl4);
  t.w.bench().data.setFileName(QStringLiteral("notes.txt"));
  t.w.bench().media.MediaFile = QStringLiteral("/music/tone.wav");
  QStringList shown;
  for (int i = 0; i < 5; ++i) {
    QTest::mouseClick(t.w.label(Lbl4), Qt::LeftButton);
    shown << t.lbl(Lbl4);
  }
  const QString picture = t.nextOpen + QStringLiteral("  PFnSz=12  PFClr=FF00");
  EXPECT_EQ(shown, QStringList({picture, QStringLiteral("notes.txt (DtTxtBx)"), QStringLiteral("/music/tone.wav"), caption, picture}));

  // A text a command put there starts the cycle again and becomes its caption.
  t.w.bench().engine.labels.set(Lbl4, QStringLiteral("from a program"));
  t.w.refresh();
  QTest::mouseClick(t.w.label(Lbl4), Qt::LeftButton);
  EXPECT_EQ(t.lbl(Lbl4), picture);

  QString boxed;
  t.w.aids().messageBox = [&boxed](const QString& text) { boxed = text; };
  QTest::mouseClick(t.w.label(Lbl4), Qt::LeftButton, Qt::AltModifier);
  EXPECT_EQ(boxed, picture);
  t.w.bench().engine.labels.set(Lbl4, QString());
  t.w.refresh();
  QTest::mouseClick(t.w.label(Lbl4), Qt::LeftButton, Qt::AltModifier);
  EXPECT_EQ(boxed, QStringLiteral("MessageColumn (DownRight)"));
}

// The picture box's font and colours from their dialogs; the dialogs
// answer through the window's hooks.
TEST(PictureWindow, FontAndColourDialogsOfThePictureBox) {
  Window t;
  Settings& w = t.w.bench().working;
  const Canvas& box = t.w.bench().picture;
  QList<QColor> answers;
  t.w.chooseColour = [&answers](const QColor&) -> std::optional<QColor> {
    if (answers.isEmpty()) return std::nullopt;
    return answers.takeFirst();
  };
  QFont chosen(QStringLiteral("DejaVu Sans"), 20);
  chosen.setBold(true);
  chosen.setUnderline(true);
  t.w.chooseFont = [&chosen](const QFont&) { return std::optional<QFont>(chosen); };

  t.trigger("PctrFont");
  EXPECT_EQ(w.PFnSz, 20);
  EXPECT_EQ(w.PFnOt, 1010);
  EXPECT_TRUE(box.font().bold());
  EXPECT_EQ(box.font().pointSize(), 20);

  answers = {QColor(0x12, 0x34, 0x56)};
  t.trigger("PctrFntColor");
  EXPECT_EQ(w.PFClr, RefFromColor(QColor(0x12, 0x34, 0x56)));
  EXPECT_EQ(box.foreColor(), w.PFClr);
  EXPECT_EQ(t.lbl(Lbl4), "  PFnSz=20  PFClr=" + QString::number(w.PFClr, 16).toUpper());

  // Background, then the axis colour.
  answers = {QColor(Qt::black), QColor(Qt::green)};
  t.trigger("PctrBkColor");
  EXPECT_EQ(box.backColor(), RefFromColor(QColor(Qt::black)));
  EXPECT_EQ(w.PLClr, RefFromColor(QColor(Qt::green)));
  EXPECT_EQ(t.lbl(Lbl4), "  PFnSz=20  PBClr=0  PLClr=" + QString::number(w.PLClr, 16).toUpper());

  // Cancelled dialogs change nothing.
  const Settings before = w;
  t.w.chooseFont = [](const QFont&) { return std::optional<QFont>(); };
  for (const char* item : {"PctrFont", "PctrFntColor", "PctrBkColor"}) t.trigger(item);
  EXPECT_EQ(w.PFnOt, before.PFnOt);
  EXPECT_EQ(w.PFClr, before.PFClr);
  EXPECT_EQ(w.PBClr, before.PBClr);
}

// The outer display minimises the workbench and starts the player with the
// memory's temporary file.
TEST(PictureWindow, OuterDisplayMinimisesTheWindow) {
  Window t;
  QStringList started;
  t.w.bench().startProgram = [&started](const QString& program, const QStringList& arguments) {
    started = QStringList(program) + arguments;
    return true;
  };
  t.w.bench().working.MdPyP = QStringLiteral("player 2#");
  const QString wav = t.dir.filePath(QStringLiteral("tone.wav"));
  QFile f(wav);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("RIFF....WAVE");
  f.close();
  ASSERT_TRUE(t.w.bench().binaries.BnryFOpnTr(2, wav));
  const int state = t.w.bench().working.WndSt;
  t.w.bench().binaries.BnryMmryShw(2, true);
  ASSERT_EQ(started.size(), 2);
  EXPECT_EQ(started[0], QStringLiteral("player"));
  EXPECT_TRUE(t.w.isMinimized());
  EXPECT_EQ(t.w.bench().working.WndSt, state);
}
