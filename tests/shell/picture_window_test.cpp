// The main window's picture controls offscreen: the picture menus with their
// dialogs, the added picture box, its keys and the clipboard both ways.

#include "shell/fmain.h"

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

struct Window {
  QTemporaryDir dir;
  FMain w;
  QString nextOpen, nextSave;
  Window() {
    w.bench().working.TmpDr = dir.path();
    w.chooseOpenFile = [this](const QString&, const QString&) { return nextOpen; };
    w.chooseSaveFile = [this](const QString&, const QString&) { return nextSave; };
    w.BxPctrF()->setFixedSize(800, 400);
    w.show();
    w.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    w.TFX()->setFocus();
  }
  QString lbl(Label l) const { return w.label(l)->text(); }
  void trigger(const char* name) {
    QAction* a = w.findChild<QAction*>(QString::fromLatin1(name));
    ASSERT_NE(a, nullptr) << name;
    a->trigger();
  }
  void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(k), m);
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
