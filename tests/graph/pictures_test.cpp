// Pictures in the picture box and the added picture box: loads by the file
// words, saves, the cut, magnification, move and merge of the added picture
// checked on pixels.

#include "support/session.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zepta::test {
namespace {

// Every pixel a colour of its own: red from x, green from y.
QImage knownPicture(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 5, y * 10, 200));
  return image;
}

QRgb at(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

class PictureTest : public testing::Test {
 protected:
  PictureTest() { session.bench.working.TmpDr = dir.path(); }

  QString written(const char* name, const char* format, const QImage& image = knownPicture(40, 20)) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(image.save(path, format));
    return path;
  }
  // Runs a program with J1 naming a file.
  void runWithName(const QString& program, const QString& name) {
    session.view.text = program;
    session.e.mem.JMem[1] = name;
    session.f11();
  }
  Pictures& pictures() { return session.bench.pictures; }

  QTemporaryDir dir;
  Session session;
};

TEST_F(PictureTest, FileWordsLoadEitherBoxWithItsPixels) {
  const QImage known = knownPicture(40, 20);
  for (const char* format : {"BMP", "PNG"}) {
    const QString path = written(format[0] == 'B' ? "known.bmp" : "known.png", format);
    // Ended by the end mark, so that no result is printed over the picture.
    runWithName(QStringLiteral("%JFL1Pc E"), path);
    EXPECT_EQ(session.end(), "E");
    EXPECT_EQ(session.X(), 1);
    EXPECT_EQ(session.e.labels[Lbl4], path);
    EXPECT_EQ(pictures().state.PctrFile, path);
    const QImage& box = session.bench.picture.image();
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 40; ++x) ASSERT_EQ(at(box, x, y), at(known, x, y)) << format << " " << x << "," << y;
    // The picture file is also kept in binary memory 0, byte for byte.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(session.bench.binaries.data(0), file.readAll());

    runWithName(QStringLiteral("%JFL1AP "), path);
    EXPECT_EQ(pictures().state.BxPctrVVsbl, kAddedLoaded);
    EXPECT_EQ(pictures().BxPctrV.convertToFormat(QImage::Format_RGB32), known);
    // Centred over the main box.
    const QSize f = session.bench.picture.pixelSize();
    EXPECT_EQ(pictures().state.PctrV, QPoint((f.width() - 40) / 2, (f.height() - 20) / 2));
  }
}

TEST_F(PictureTest, APictureWithTooMuchPixelDataIsShownButNotRecorded) {
  // 40 x 20 pixels of 32 bits are 3200 bytes of pixel data.
  const QString path = written("known.png", "PNG");
  for (const qint64 limit : {qint64(3200), qint64(3199)}) {
    session.bench.binaries.BnryMINI();
    pictures().recordLimit = limit;
    runWithName(QStringLiteral("%JFL1Pc %JFL1AP "), path);
    EXPECT_EQ(pictures().state.PctrFile, path) << limit;
    EXPECT_TRUE(pictures().addedShown()) << limit;
    EXPECT_EQ(session.bench.binaries.holds(0), limit == 3200) << limit;
  }
}

TEST_F(PictureTest, SavedBoxesReadBackWithTheSamePixels) {
  const QString path = written("known.png", "PNG");
  runWithName(QStringLiteral("%JFL1Pc %JFL1AP "), path);
  ASSERT_EQ(session.end(), "PgEnd");
  const QImage known = knownPicture(40, 20);
  for (const char* name : {"added.bmp", "added.png"}) {
    const QString out = dir.filePath(QString::fromLatin1(name));
    ASSERT_TRUE(pictures().PctrFSv(WhichBox::Added, out));
    EXPECT_EQ(session.e.labels[Lbl4], QStringLiteral("Save ") + out);
    EXPECT_EQ(QImage(out).convertToFormat(QImage::Format_RGB32), known) << name;
  }
  // A save without a file format of its own is a bitmap.
  const QString plain = dir.filePath("main.pic");
  ASSERT_TRUE(pictures().PctrFSv(WhichBox::Main, plain));
  QFile file(plain);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.read(2), "BM");
  const QImage main(plain, "BMP");
  ASSERT_EQ(main.size(), session.bench.picture.pixelSize());
  EXPECT_EQ(at(main, 39, 19), at(known, 39, 19));
  EXPECT_EQ(pictures().state.PctrFile, plain);
}

// The CRC of a PNG chunk (type and data).
quint32 pngCrc(const QByteArray& bytes) {
  quint32 crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc ^= static_cast<quint8>(c);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xFFFFFFFFu;
}

// The header of an RGB picture of w x h pixels that claims far more pixels
// than it holds.
QByteArray pngHeaderOnly(quint32 w, quint32 h) {
  auto big = [](quint32 v) {
    QByteArray b;
    for (int shift = 24; shift >= 0; shift -= 8) b.append(static_cast<char>((v >> shift) & 0xFF));
    return b;
  };
  const QByteArray header = QByteArray("IHDR") + big(w) + big(h) + QByteArray("\x08\x02\x00\x00\x00", 5);
  const QByteArray data("IDAT");   // where the pixels would begin
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + big(13) + header + big(pngCrc(header)) + big(0) + data + big(pngCrc(data));
}

TEST_F(PictureTest, APhotoOfManyMegapixelsOpens) {
  // 6000 x 6000 pixels: 144 MB of pixel data, beyond the image reader's own default limit.
  QImage photo(6000, 6000, QImage::Format_RGB32);
  photo.fill(qRgb(10, 120, 200));
  const QString path = written("photo.jpg", "JPG", photo);
  runWithName(QStringLiteral("%JFL1Pc "), path);
  EXPECT_EQ(session.end(), "PgEnd");
  EXPECT_EQ(session.X(), 1);
  EXPECT_EQ(pictures().state.PctrFile, path);
}

TEST_F(PictureTest, BadPictureFilesReportAndLeaveTheBoxAlone) {
  QByteArray noise(4096, '\0');
  for (int i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919) >> 3);
  struct Case {
    const char* name;
    QByteArray content;
    bool exists;
    const char* status;
  };
  const Case cases[] = {
      {"missing.bmp", {}, false, "None File"},
      {"empty.bmp", {}, true, "Open Error"},
      {"noise.bmp", noise, true, "Open Error"},
      {"noise.jpg", noise, true, "Open Error"},
      {"huge.png", pngHeaderOnly(20000, 20000), true, "Open Error   PixelData > 1024MB"},
  };
  for (const Case& c : cases) {
    const QString path = dir.filePath(QString::fromLatin1(c.name));
    if (c.exists) {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.content);
    }
    for (const char* word : {"%JFL1Pc ", "%JFL1AP "}) {
      runWithName(QString::fromLatin1(word), path);
      EXPECT_EQ(session.end(), "PgEnd") << c.name;
      EXPECT_EQ(session.X(), 0) << c.name << word;
      EXPECT_EQ(session.e.labels[Lbl2], c.status) << c.name << word;
      EXPECT_TRUE(pictures().state.PctrFile.isEmpty());
      EXPECT_EQ(pictures().state.BxPctrVVsbl, kAddedNone);
    }
  }
}

TEST(PlanPaint, FollowsTheTransformOfEachState) {
  // A 40 x 20 pixel source is 600 x 300 twips.
  const QSize source(40, 20);
  struct Case {
    int state;
    double d;
    CutMargins m;   // left, down, up, right in twips
    QRectF from;    // pixels
    QSize size;
  };
  const Case cases[] = {
      {kAddedLoaded, 1, {}, {0, 0, 40, 20}, {40, 20}},
      {kAddedMagnified, 2, {}, {0, 0, 40, 20}, {80, 40}},
      {kAddedMagnified, 0.5, {}, {0, 0, 40, 20}, {20, 10}},
      {kAddedCut, 1, {150, 30, 75, 60}, {10, 5, 26, 13}, {26, 13}},
      // Magnified, then cut: the cut source, magnified.
      {kAddedMagnifiedCut, 2, {150, 30, 75, 60}, {10, 5, 26, 13}, {52, 26}},
      // Cut, then magnified: W*D - L - R wide, from (L*D, T*D), W - (L+R)*D of the source.
      {kAddedCutMagnified, 2, {150, 0, 75, 0}, {20, 10, 20, 10}, {70, 35}},
  };
  for (const Case& c : cases) {
    const auto plan = PlanPaint(c.state, source, c.d, c.m);
    ASSERT_TRUE(plan) << c.state;
    EXPECT_EQ(plan->source, c.from) << c.state << " " << c.d;
    EXPECT_EQ(plan->size, c.size) << c.state << " " << c.d;
  }
  struct Over {
    int state;
    double d;
    CutMargins m;
  };
  const Over over[] = {
      {kAddedCut, 1, {600, 0, 0, 1}},          // nothing left across
      {kAddedCut, 1, {700, 0, 0, 0}},          // left margin beyond the width
      {kAddedCut, 1, {0, 200, 200, 0}},        // nothing left down
      {kAddedCutMagnified, 4, {160, 0, 0, 0}}, // the margin times D beyond the width
      {kAddedCutMagnified, 2, {200, 0, 0, 200}},   // an empty source
      {kAddedMagnified, 10, {}, },             // fits
  };
  for (const Over& o : over) {
    const bool fits = o.m.left == 0 && o.m.down == 0;
    EXPECT_EQ(PlanPaint(o.state, source, o.d, o.m).has_value(), fits) << o.state << " " << o.m.left;
  }
  // No added picture beyond 200 MiB of pixels.
  EXPECT_FALSE(PlanPaint(kAddedMagnified, QSize(4000, 3000), 10, {}));
}

TEST_F(PictureTest, MagnifyCutMoveAndMergeOnPixels) {
  const QImage known = knownPicture(40, 20);
  runWithName(QStringLiteral("%JFL1AP "), written("known.bmp", "BMP"));
  Pictures& p = pictures();

  p.magnify(0);
  EXPECT_EQ(session.e.labels[Lbl2], "0.01 ~ 10");
  EXPECT_EQ(session.bench.graphs.state.PctrTrDX, 1);
  EXPECT_EQ(p.state.BxPctrVVsbl, kAddedLoaded);

  p.magnify(2);
  EXPECT_EQ(p.state.BxPctrVVsbl, kAddedMagnified);
  EXPECT_EQ(session.e.labels[Lbl2], "倍率 = 2");
  ASSERT_EQ(p.BxPctrV.size(), QSize(80, 40));
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(at(p.BxPctrV, 2 * x + 1, 2 * y + 1), at(known, x, y)) << x << "," << y;
  // After a transform the box stands at the top, centred across.
  const int fw = session.bench.picture.pixelSize().width();
  EXPECT_EQ(p.state.PctrV, QPoint((fw - 80) / 2, 0));

  // A cut beyond the picture changes nothing.
  const QImage before = p.BxPctrV;
  p.cut(QStringLiteral("9000,0,0,0"));
  EXPECT_EQ(session.e.labels[Lbl2], "Extent Over");
  EXPECT_EQ(p.BxPctrV, before);

  // Magnified then cut: 10 px left, 5 px up cut from the source, then doubled.
  p.cut(QStringLiteral("150,0,75,0"));
  EXPECT_EQ(p.state.BxPctrVVsbl, kAddedMagnifiedCut);
  EXPECT_EQ(session.e.labels[Lbl2], "Left,Down,Up,Right = 150,0,75,0");
  ASSERT_EQ(p.BxPctrV.size(), QSize(60, 30));
  EXPECT_EQ(at(p.BxPctrV, 1, 1), at(known, 10, 5));
  EXPECT_EQ(at(p.BxPctrV, 59, 29), at(known, 39, 19));

  // Moves: right and down by the plus step, left and up by the minus step.
  p.setMoveStep(7);
  EXPECT_EQ(session.e.labels[Lbl2], "Picture Movement Quantity = 7 [Pixel]");
  p.setMoveStep(101);
  EXPECT_EQ(session.e.labels[Lbl2], "1 ~ 100 [Pixel]");
  const QPoint start = p.state.PctrV;
  ASSERT_TRUE(p.moveBy(2, 1));
  ASSERT_TRUE(p.moveBy(-1, 0));
  EXPECT_EQ(p.state.PctrV, start + QPoint(7, 7));

  // F8 paints the source by the state's formula where the box stands.
  session.bench.picture.clear();
  p.AddPctrAddTr();
  const QImage& box = session.bench.picture.image();
  const QPoint o = p.state.PctrV;
  for (int y = 5; y < 20; ++y)
    for (int x = 10; x < 40; ++x)
      ASSERT_EQ(at(box, o.x() + 2 * (x - 10) + 1, o.y() + 2 * (y - 5) + 1), at(known, x, y)) << x << "," << y;
  EXPECT_EQ(at(box, o.x() - 1, o.y() + 1), at(box, 0, 0));   // nothing left of it
  EXPECT_EQ(p.state.BxPctrVVsbl, kAddedCleared);
  EXPECT_EQ(session.e.labels[Lbl4], "倍率 = 2    Left,Up,Right,Down = 150,75,0,0");
  EXPECT_FALSE(p.moveBy(1, 0));

  p.AddPctrAddTr();
  EXPECT_EQ(session.e.labels[Lbl2], "AddPicture   None Display");
  p.magnify(2);
  EXPECT_EQ(session.e.labels[Lbl2], "AddPicture   None Display");
}

TEST_F(PictureTest, PictureMemoriesRecordAndShowAgain) {
  runWithName(QStringLiteral("%JFL1AP "), written("known.png", "PNG"));
  Pictures& p = pictures();
  p.magnify(0.5);
  // The change record keeps the transformed picture as the new source.
  p.AddPctrChngRc();
  EXPECT_EQ(session.bench.binaries.state.BnryMName[6], dir.filePath("Pctr2Temp6.BMP"));
  EXPECT_EQ(p.BxPctrM.size(), QSize(20, 10));
  EXPECT_EQ(p.state.BxPctrVVsbl, kAddedLoaded);
  EXPECT_EQ(p.state.AddPctrFile, dir.filePath("BnryTemp.BMP"));

  p.PctrBnryMRc(2, 3);
  session.bench.picture.clear();
  p.PctrBnryMShwPctrBx(3);
  EXPECT_EQ(at(session.bench.picture.image(), 3, 2), at(p.BxPctrV, 3, 2));
  EXPECT_EQ(session.e.labels[Lbl2], dir.filePath("BnryTemp.BMP"));

  p.PctrBnryMShwPctrBx(2);
  EXPECT_EQ(session.e.labels[Lbl2], "BnryM2 None Data");

  // The print window's copies: no preview has drawn one yet; the picture
  // box as a preview takes it.
  EXPECT_FALSE(p.PctrBnryMRc(4, 1));
  EXPECT_EQ(session.e.labels[Lbl2], "BnryM1 None Data");
  ASSERT_TRUE(p.PctrBnryMRc(5, 1));
  EXPECT_EQ(session.bench.binaries.state.BnryMName[1], dir.filePath("Pctr5Temp1.BMP"));
  QImage copy;
  ASSERT_TRUE(copy.loadFromData(session.bench.binaries.data(1)));
  EXPECT_EQ(at(copy, 3, 2), at(session.bench.picture.image(), 3, 2));

  session.view.text = QStringLiteral("%PMC ");
  session.f11();
  EXPECT_EQ(session.e.labels[Lbl2], "PictureMemory Clear");
  EXPECT_EQ(p.state.BxPctrVVsbl, kAddedNone);
  EXPECT_TRUE(p.state.AddPctrFile.isEmpty());
  EXPECT_TRUE(p.BxPctrM.isNull());
}

TEST_F(PictureTest, PictureDataNamesTheDepthAndSize) {
  runWithName(QStringLiteral("%JFL1Pc "), written("known.bmp", "BMP"));
  Pictures& p = pictures();
  ASSERT_TRUE(p.rightClick(false));
  EXPECT_EQ(session.e.labels[Lbl4], "32bit 3200[B]  40*20[Pixel]  PctrBxFile");
  const QImage mono = knownPicture(16, 8).convertToFormat(QImage::Format_Indexed8);
  runWithName(QStringLiteral("%JFL1AP "), written("indexed.png", "PNG", mono));
  p.PctrClrDt(21);
  EXPECT_EQ(session.e.labels[Lbl4].section(QLatin1Char(' '), 0, 0), "256Color");
  EXPECT_TRUE(session.e.labels[Lbl4].endsWith("16*8[Pixel]  AddPctrBxFile"));

  p.PctrMmryClr();
  EXPECT_FALSE(p.rightClick(false));
}

TEST_F(PictureTest, InitializeAndClearWords) {
  runWithName(QStringLiteral("255#PFClr %JFL1AP %AC "), written("known.bmp", "BMP"));
  EXPECT_EQ(pictures().state.BxPctrVVsbl, kAddedCleared);
  EXPECT_FALSE(pictures().addedShown());
  session.view.text = QStringLiteral("%PI ");
  session.f11();
  EXPECT_EQ(session.bench.working.PFClr, session.bench.initial.PFClr);
  EXPECT_EQ(session.e.labels[Lbl2], "PctrBx (XY AxisColor, BackColor, Font)  Initialize");
  EXPECT_EQ(session.e.labels[Lbl4], "  PFnSz=10  PFClr=FF0000");
}

}  // namespace
}  // namespace zepta::test
