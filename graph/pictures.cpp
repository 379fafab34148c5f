/*
 * Loads pictures into the main box or the added box, transforms the added picture, saves boxes to
 * files and moves pictures to and from the binary memories. BxPctrM keeps the added picture's
 * source as loaded. PctrTrV rebuilds BxPctrV from it through PlanPaint whenever the magnification
 * or the margins change, so transforms never build on one another. BxPctrVVsbl records which
 * transforms were asked for and in which order, and PctrV places the added box over the main box.
 * Status texts go to Lbl2 and Lbl4, and PctrClrDt refreshes the picture data after each load.
 */
#include "graph/pictures.h"

#include "base/numtext.h"
#include "base/safefile.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QThread>

#include <cmath>

namespace zepta {

namespace {

constexpr double kBytesPerPixel = 4;   // the added picture is 32 bits a pixel
constexpr double kMinMagnification = 0.01;
constexpr double kMaxMagnification = 10;
constexpr int kMaxMoveStep = 100;
constexpr unsigned long kSettleMs = 100;   // pause after a picture memory is recorded
const QString kMovementHint = QStringLiteral("  Movement Alt＋[ LftDwnUpRght ]");
const QString kNoAdded = QStringLiteral("AddPicture   None Display");

// Picture data modes.
constexpr int kMainImage = 10, kMainPicture = 11, kAddedImage = 20, kAddedSource = 21;

struct DepthName {
  int bits;
  const char* text;
};
constexpr DepthName kDepthNames[] = {{1, "2Color"},  {4, "16Color"},  {8, "256Color"},
                                     {16, "64KColor"}, {24, "16MColor"}, {32, "32bit"}};

// Depths without a name, such as 2, read "2bit".
QString depthText(int bits) {
  for (const DepthName& d : kDepthNames)
    if (d.bits == bits) return QString::fromLatin1(d.text);
  return QStringLiteral("%1bit").arg(bits);
}

// States 3 and 32 cut before magnifying; PlanPaint magnifies first for all others.
bool cutFirst(int state) { return state == kAddedCut || state == kAddedCutMagnified; }

// The picture's format by the name's ending: PNG and JPEG where asked, a
// bitmap otherwise.
const char* formatFor(const QString& path) {
  // "a.PNG" gives PNG after lowering; ".gif" or no ending gives BMP.
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("png")) return "PNG";
  if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) return "JPG";
  return "BMP";
}

bool writePicture(const QImage& image, const QString& path) {
  // The picture is encoded in memory first, so WriteFileSafely receives the whole file; if
  // encoding fails, nothing is written.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly)) return false;
  QImageWriter writer(&buffer, formatFor(path));
  return writer.write(image) && WriteFileSafely(path, bytes);
}

}  // namespace

std::optional<PaintPlan> PlanPaint(int state, QSize sourcePixels, double d, const CutMargins& m) {
  // Sizes and margins are in twips. Example with a 3000-twip-wide source, d 2, left 100 and right
  // 200: magnifying first gives (3000 - 300) * 2 = 5400 wide, and cutting first gives 3000 * 2 -
  // 300 = 5700.
  const double w = sourcePixels.width() * kTwipsPerPixel, h = sourcePixels.height() * kTwipsPerPixel;
  double outW, outH;
  QRectF source;
  if (cutFirst(state)) {
    outW = w * d - m.left - m.right;
    outH = h * d - m.up - m.down;
    // Here the margins, multiplied by d, are measured on the source; a left or up margin beyond
    // its edge ends the plan.
    if (m.left * d > w || m.up * d > h) return std::nullopt;
    source = QRectF(m.left * d, m.up * d, w - (m.left + m.right) * d, h - (m.down + m.up) * d);
  } else {
    outW = (w - m.left - m.right) * d;
    outH = (h - m.up - m.down) * d;
    if (m.left > w || m.up > h) return std::nullopt;
    source = QRectF(m.left, m.up, w - m.left - m.right, h - m.up - m.down);
  }
  // An empty source would paint nothing (or a mirror image): as far outside as an empty result.
  if (!(outW > 0 && outH > 0) || !(source.width() > 0 && source.height() > 0)) return std::nullopt;
  // Twips are rounded to whole pixels, with at least one pixel each way.
  const double pixelsW = std::max(1.0, std::round(outW / kTwipsPerPixel));
  const double pixelsH = std::max(1.0, std::round(outH / kTwipsPerPixel));
  // Results over kMaxRecordedPixelBytes at 4 bytes a pixel are refused: 8000 x 7000 pixels is
  // 224,000,000 bytes, above 209,715,200.
  if (pixelsW * pixelsH * kBytesPerPixel > double(kMaxRecordedPixelBytes)) return std::nullopt;
  const QSize size(static_cast<int>(pixelsW), static_cast<int>(pixelsH));
  // The source rectangle is converted from twips back to pixels of the source image.
  return PaintPlan{QRectF(source.topLeft() / kTwipsPerPixel, source.size() / kTwipsPerPixel), size};
}

QString ReadPicture(const QString& path, QImage* image) {
  if (!QFileInfo(path).isFile()) return QStringLiteral("None File");
  QImageReader reader(path);
  reader.setAutoTransform(true);
  reader.setAllocationLimit(kMaxPicturePixelMiB);
  const QSize size = reader.size();
  // A readable header is checked before decoding: 16384 x 16384 x 4 bytes is exactly 1024 MiB and
  // still passes. An unreadable size skips this check and leaves the allocation limit to stop the
  // read.
  if (size.isValid() && double(size.width()) * size.height() * kBytesPerPixel > double(kMaxPicturePixelMiB) * 1024 * 1024)
    return QStringLiteral("Open Error   PixelData > %1MB").arg(kMaxPicturePixelMiB);
  if (!reader.read(image) || image->isNull()) return QStringLiteral("Open Error");
  return QString();
}

Pictures::Pictures(Engine& engine, Graphs& graphs, BinaryMemories& memories, const Settings& settings)
    : e_(engine), graphs_(graphs), memories_(memories), settings_(settings) {
  // Both folders start at the settings' data folder and afterwards follow each opened or saved
  // file.
  state.PctrDir = state.PctrBoxFDr = settings.DtFDr;
}

void Pictures::followFolder(const QString& path) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  // A name with no slash, or with only a leading one, leaves the folders as they were.
  if (slash > 0) state.PctrDir = state.PctrBoxFDr = path.left(slash);
}

void Pictures::showMain(const QImage& image) {
  Canvas& box = e_.picture();
  box.clear();
  // The picture is painted at its own pixel size from the top left; the kept copy serves PctrClrDt
  // mode 11 and rightClick.
  box.paintPicture(QRectF(QPointF(0, 0), image.size()), image, image.rect());
  mainPicture = image;
}

QString Pictures::readForBox(const QString& path, QImage* image, qint64* size) {
  if (QString failure = ReadPicture(path, image); !failure.isEmpty()) {
    status(Lbl2, failure);
    return failure;
  }
  *size = QFileInfo(path).size();
  status(Lbl2, QString::number(*size) + QStringLiteral("[B]  ") + path);
  return QString();
}

QString Pictures::PctrFOpn(const QString& path) {
  QImage image;
  qint64 size = 0;
  if (QString failure = readForBox(path, &image, &size); !failure.isEmpty()) return failure;
  showMain(image);
  followFolder(path);
  state.TPOpen = QLatin1Char('P');
  state.PctrFile = path;
  state.PctrFileLen = size;
  status(Lbl4, path);
  if (opened) opened(path);
  state.PctrMvLX = state.PctrMvLY = 0;
  // This fills PctrImgSize from the new picture, and recordable() tests that value below, so it
  // must run before the record.
  PctrClrDt(kMainPicture);
  e_.data().setShown(false);
  if (recordable()) memories_.BnryFOpnTr(0, path);
  state.PctrFOpnDlg = 1;
  return QString();
}

void Pictures::setAdded(const QImage& image) {
  BxPctrM = image;
  BxPctrV = image;
}

QString Pictures::AddPctrOpnTr(const QString& path) {
  QImage image;
  qint64 size = 0;
  if (QString failure = readForBox(path, &image, &size); !failure.isEmpty()) return failure;
  setAdded(image);
  followFolder(path);
  state.TPOpen = QLatin1Char('p');
  state.AddPctrFile = state.PctrMFile = path;
  state.AddPctrFileLen = size;
  status(Lbl4, path);
  if (opened) opened(path);
  // AddPctrBxVsbl measures the new source through PctrClrDt, and the recordable() test below
  // depends on that measurement.
  AddPctrBxVsbl();
  if (addedChanged) addedChanged();
  if (recordable()) memories_.BnryFOpnTr(0, path);
  state.AddPctrFOpnDlg = 1;
  // The hint is appended to whatever Lbl2 shows now, which is the size and path written by
  // PctrClrDt.
  status(Lbl2, e_.labels[Lbl2] + kMovementHint);
  return QString();
}

void Pictures::showImage(const QImage& image, const QString& name) {
  if (image.isNull()) return;
  setAdded(image);
  state.AddPctrFile = state.PctrMFile = name;
  // No file size is known, so the length shown is 0.
  state.AddPctrFileLen = 0;
  AddPctrBxVsbl();
  if (addedChanged) addedChanged();
}

void Pictures::showPage(const QImage& image, const QString& name) {
  showImage(image, name);
  // AddPctrBxVsbl centred the page; this moves its top to the top of the box.
  if (addedShown()) placeAdded(false);
}

void Pictures::pasteMain(const QImage& image) {
  if (image.isNull()) return;
  showMain(image);
  state.PctrFile = QStringLiteral("ClpBrd.BMP");
  state.PctrFileLen = 0;
  PctrClrDt(kMainPicture);
  e_.data().setShown(false);
}

// The added box over the main box: centred, or at its top and centred
// across after a transform.
void Pictures::placeAdded(bool centreVertically) {
  const QSize f = e_.picture().pixelSize(), v = BxPctrV.size();
  // Example: a box of 800 x 600 and a picture of 200 x 100 give (300, 250) when centred or (300,
  // 0) otherwise; a picture wider than the box gets a negative left.
  state.PctrV = QPoint((f.width() - v.width()) / 2, centreVertically ? (f.height() - v.height()) / 2 : 0);
}

void Pictures::AddPctrBxVsbl() {
  placeAdded(true);
  state.BxPctrVVsbl = kAddedLoaded;
  PctrClrDt(kAddedSource);
  e_.data().setShown(false);
  // Each newly shown picture starts unmagnified and uncut, so later transforms begin from the
  // source.
  graphs_.state.PctrTrDX = 1;
  state.margins = CutMargins{};
}

void Pictures::AddPctrOpnShw() {
  // After AddPctrClr the state is Cleared, not None, and BxPctrM remains, so the shown copy can be
  // restored without reading the file again.
  if (state.BxPctrVVsbl == kAddedNone || BxPctrM.isNull()) return status(Lbl2, QStringLiteral("None FileData"));
  BxPctrV = BxPctrM;
  AddPctrBxVsbl();
}

void Pictures::magnify(double d) {
  if (state.BxPctrVVsbl < kAddedLoaded) return status(Lbl2, kNoAdded);
  // The negated test also rejects NaN; any rejected value resets the magnification to 1.
  if (!(d >= kMinMagnification && d <= kMaxMagnification)) {
    graphs_.state.PctrTrDX = 1;
    return status(Lbl2, QStringLiteral("0.01 ~ 10"));
  }
  graphs_.state.PctrTrDX = d;
  status(Lbl2, NumText(d) + QStringLiteral(" tims   ( OFF -->  EscKey )"));
  int& s = state.BxPctrVVsbl;
  // Loaded or magnified becomes magnified, and cut or cut-then-magnified becomes 32; state 23
  // keeps its state and is redrawn with the new d.
  if (s == kAddedLoaded || s == kAddedMagnified) s = kAddedMagnified;
  else if (s == kAddedCut || s == kAddedCutMagnified) s = kAddedCutMagnified;
  PctrTrV(s);
}

void Pictures::cut(const QString& typed) {
  CutMargins m;
  // "0" clears all margins. Otherwise four comma-separated numbers are taken as absolute values:
  // "10,-20,5,0" gives left 10, down 20, up 5, right 0.
  if (typed.trimmed() != QLatin1String("0")) {
    const QStringList parts = typed.split(QLatin1Char(','));
    double v[4];
    bool ok = parts.size() == 4;
    for (int i = 0; ok && i < 4; ++i) v[i] = std::fabs(parts[i].trimmed().toDouble(&ok));
    // The sum is infinite or NaN when any part is, so one test covers all four numbers.
    if (!ok || !std::isfinite(v[0] + v[1] + v[2] + v[3]))
      return status(Lbl2, QStringLiteral("Left,Down,Up,Right  4 Numbers"));
    m = CutMargins{v[0], v[1], v[2], v[3]};
  }
  // The entry is parsed before this test, so a malformed entry reports its format even when no
  // added picture exists.
  if (state.BxPctrVVsbl < kAddedLoaded) return status(Lbl2, kNoAdded);
  state.margins = m;
  int& s = state.BxPctrVVsbl;
  // Loaded or cut becomes cut, and magnified or magnified-then-cut becomes 23; state 32 keeps its
  // state.
  if (s == kAddedLoaded || s == kAddedCut) s = kAddedCut;
  else if (s == kAddedMagnified || s == kAddedMagnifiedCut) s = kAddedMagnifiedCut;
  PctrTrV(s);
}

void Pictures::setMoveStep(double v) {
  if (!(v >= 1 && v <= kMaxMoveStep)) return status(Lbl2, QStringLiteral("1 ~ 100 [Pixel]"));
  // A value of 2.5 rounds to 3; the left-and-up step is stored negated.
  const int step = static_cast<int>(std::lround(v));
  graphs_.state.PctrMvDfPs = step;
  state.PctrMvDfMs = -step;
  status(Lbl2, QStringLiteral("Picture Movement Quantity = %1 [Pixel]").arg(step));
}

bool Pictures::moveBy(int xSteps, int ySteps) {
  // Cleared (-1) counts as none here as well.
  if (state.BxPctrVVsbl <= kAddedNone) return false;
  // Left and up take the minus step, right and down the plus step.
  const auto step = [this](int n) { return n < 0 ? -n * state.PctrMvDfMs : n * graphs_.state.PctrMvDfPs; };
  PctrTrV(1, step(xSteps), step(ySteps));
  return true;
}

void Pictures::PctrTrV(int mode, int dx, int dy) {
  if (mode == 1) {
    // Only the position moves; BxPctrV is not rebuilt.
    state.PctrV += QPoint(dx, dy);
    return;
  }
  const double d = graphs_.state.PctrTrDX;
  const std::optional<PaintPlan> plan = PlanPaint(mode, BxPctrM.size(), d, state.margins);
  if (!plan || BxPctrM.isNull()) return status(Lbl2, QStringLiteral("Extent Over"));
  // The copy is filled with white first, so transparent parts of the source show white in the
  // RGB32 copy.
  QImage next(plan->size, QImage::Format_RGB32);
  next.fill(Qt::white);
  {
    QPainter p(&next);
    p.drawImage(QRectF(QPointF(0, 0), plan->size), BxPctrM, plan->source);
  }
  BxPctrV = std::move(next);
  placeAdded(false);
  const CutMargins& m = state.margins;
  // States 2 and 32 report the magnification; the others report the margins in the order the cut
  // entry takes them.
  if (mode == kAddedMagnified || mode == kAddedCutMagnified) status(Lbl2, QStringLiteral("倍率 = ") + NumText(d));
  else
    status(Lbl2, QStringLiteral("Left,Down,Up,Right = ") + NumText(m.left) + QLatin1Char(',') + NumText(m.down) +
                     QLatin1Char(',') + NumText(m.up) + QLatin1Char(',') + NumText(m.right));
}

void Pictures::AddPctrAddTr() {
  if (state.BxPctrVVsbl <= kAddedNone) return status(Lbl2, kNoAdded);
  const double d = graphs_.state.PctrTrDX;
  // This uses the same plan as the shown copy but paints from BxPctrM, at PctrV on the main box.
  const std::optional<PaintPlan> plan = PlanPaint(state.BxPctrVVsbl, BxPctrM.size(), d, state.margins);
  if (!plan || BxPctrM.isNull()) return status(Lbl2, QStringLiteral("Extent Over"));
  e_.picture().paintPicture(QRectF(state.PctrV, plan->size), BxPctrM, plan->source);
  // The added box is then set to Cleared, with its source kept.
  AddPctrClr();
  graphs_.PctrSclPrntMd(5);
  const CutMargins& m = state.margins;
  status(Lbl4, QStringLiteral("倍率 = ") + NumText(d) + QStringLiteral("    Left,Up,Right,Down = ") + NumText(m.left) +
                   QLatin1Char(',') + NumText(m.up) + QLatin1Char(',') + NumText(m.right) + QLatin1Char(',') +
                   NumText(m.down));
}

QImage Pictures::boxImage(WhichBox box) const {
  if (box == WhichBox::Main) return e_.picture().image();
  return addedShown() ? BxPctrV : QImage();
}

bool Pictures::PctrFSv(WhichBox box, const QString& path) {
  const QImage image = boxImage(box);
  if (box == WhichBox::Added && (state.AddPctrFile.isEmpty() || state.BxPctrVVsbl == kAddedNone || image.isNull())) {
    status(Lbl2, QStringLiteral("None AddPicture Data"));
    return false;
  }
  if (path.isEmpty()) {
    status(Lbl2, QStringLiteral("None FileName"));
    return false;
  }
  if (!writePicture(image, path)) {
    status(Lbl2, QStringLiteral("None File"));
    return false;
  }
  followFolder(path);
  // Only a main-box save renames the main picture file; both kinds of save move the folders.
  if (box == WhichBox::Main) state.PctrFile = path;
  status(Lbl4, QStringLiteral("Save ") + path);
  return true;
}

bool Pictures::PctrBnryMRc(int source, int n) {
  QImage image;
  switch (source) {
    // Source 1 is the main box as drawn, 2 the added picture as shown and 3 its source; other
    // numbers go to printCopy when it is set.
    case 1: image = e_.picture().image(); break;
    case 2: image = BxPctrV; break;
    case 3: image = BxPctrM; break;
    default:
      if (printCopy) image = printCopy(source);
      break;
  }
  if (image.isNull()) {
    status(Lbl2, QStringLiteral("BnryM%1 None Data").arg(n));
    return false;
  }
  // Recording source 2 into memory 3 writes Pctr2Temp3.BMP in TmpDr, and the memory is then
  // recorded from that file.
  const QString path = QDir(settings_.TmpDr).filePath(QStringLiteral("Pctr%1Temp%2.BMP").arg(source).arg(n));
  if (!writePicture(image, path)) {
    status(Lbl2, QStringLiteral("None File"));
    return false;
  }
  if (!memories_.BnryFOpnTr(n, path)) return false;
  status(Lbl2, memories_.state.BnryMName[static_cast<size_t>(n)]);
  QThread::msleep(kSettleMs);
  return true;
}

QString Pictures::memoryPicture(int n, QImage* image) {
  if (!memories_.holds(n)) {
    status(Lbl2, QStringLiteral("BnryM%1 None Data").arg(n));
    return QString();
  }
  // BnryMNo is set before BnryM4Cpy is called, and the path it returns is the file read below.
  memories_.state.BnryMNo = n;
  const QString path = memories_.BnryM4Cpy();
  if (path.isEmpty()) return QString();
  const int kind = FileKind(path);
  // The result is empty for a kind other than -1, -11 or -12, or for an unreadable file; callers
  // tell these cases from an empty memory by holds(n).
  if ((kind != -1 && kind != -11 && kind != -12) || !ReadPicture(path, image).isEmpty()) return QString();
  return path;
}

void Pictures::PctrBnryMShwPctrBx(int n) {
  QImage image;
  const QString path = memoryPicture(n, &image);
  if (path.isEmpty()) {
    if (memories_.holds(n)) status(Lbl2, QStringLiteral("Picture File  ") + memories_.state.BnryMName[size_t(n)]);
    return;
  }
  showMain(image);
  state.PctrFile = path;
  status(Lbl2, path);
}

void Pictures::PctrBnryMShwAddPctrBx(int n) {
  QImage image;
  const QString path = memoryPicture(n, &image);
  if (path.isEmpty()) {
    if (memories_.holds(n)) status(Lbl2, QStringLiteral("None PictureFile  ") + memories_.state.BnryMName[size_t(n)]);
    return;
  }
  showAdded(image, path);
}

void Pictures::AddPctrShwFile(const QString& path) {
  QImage image;
  if (QString failure = ReadPicture(path, &image); !failure.isEmpty()) return status(Lbl2, failure);
  showAdded(image, path);
}

void Pictures::showAdded(const QImage& image, const QString& path) {
  setAdded(image);
  state.AddPctrFile = state.PctrMFile = path;
  state.AddPctrFileLen = QFileInfo(path).size();
  AddPctrBxVsbl();
  if (addedChanged) addedChanged();
  status(Lbl2, path);
}

void Pictures::showMainInAdded() {
  // Memory 0 is overwritten with the main box, then read back as the added picture.
  PctrBnryMRc(1, 0);
  PctrBnryMShwAddPctrBx(0);
  status(Lbl2, e_.labels[Lbl2] + kMovementHint);
}

void Pictures::AddPctrChngRc() {
  // The shown copy, with its transforms, becomes the new source through a memory; AddPctrBxVsbl
  // then resets the magnification and the margins.
  PctrBnryMRc(2, BinaryMemoryState::kAddedRecord);
  PctrBnryMShwAddPctrBx(BinaryMemoryState::kAddedRecord);
}

void Pictures::clearMain() {
  e_.picture().clear();
  mainPicture = QImage();
  state.PctrFile.clear();
}

void Pictures::PctrBClr() {
  clearMain();
  graphs_.PctrSclPrntMd(0);
  state.PctrFOpnDlg = 0;
  state.PctrMvLX = state.PctrMvLY = 0;
  status(Lbl4, QString());
}

void Pictures::AddPctrClr() {
  if (state.BxPctrVVsbl == kAddedNone) return;
  BxPctrV = QImage();
  state.AddPctrFOpnDlg = 0;
  // BxPctrM is kept, so AddPctrOpnShw can show it again.
  state.BxPctrVVsbl = kAddedCleared;
}

void Pictures::PctrMmryClr() {
  PctrBClr();
  AddPctrClr();
  // This overrides the Cleared state set by AddPctrClr, and the source is dropped.
  state.BxPctrVVsbl = kAddedNone;
  state.AddPctrFile.clear();
  state.PctrMFile.clear();
  BxPctrM = QImage();
  status(Lbl2, QStringLiteral("PictureMemory Clear"));
}

void Pictures::PctrClrDt(int mode) {
  // Modes other than 10, 11 and 20 read the source BxPctrM.
  const QImage& image = mode == kMainImage     ? e_.picture().image()
                        : mode == kMainPicture ? mainPicture
                        : mode == kAddedImage  ? BxPctrV
                                               : BxPctrM;
  if (image.isNull()) {
    status(Lbl2, QStringLiteral("None FileData"));
    status(Lbl4, QString());
    return;
  }
  state.PctrImgSize = image.sizeInBytes();
  state.PctrImgDepth = image.depth();
  state.BtMpHdrWdth = image.width();
  state.BtMpHdrHght = image.height();
  static const char* const kBoxNames[] = {"  PctrBx", "  PctrBxFile", "  AddPctrBx", "  AddPctrBxFile"};
  const int which = (mode == kMainImage ? 0 : mode == kMainPicture ? 1 : mode == kAddedImage ? 2 : 3);
  // Example for a 1000 x 1000 32-bit main box: "32bit 4000000[B]  1000*1000[Pixel]  PctrBx".
  status(Lbl4, depthText(state.PctrImgDepth) + QLatin1Char(' ') + QString::number(state.PctrImgSize) +
                   QStringLiteral("[B]  %1*%2[Pixel]").arg(state.BtMpHdrWdth).arg(state.BtMpHdrHght) +
                   QLatin1String(kBoxNames[which]));
  switch (mode) {
    case kMainImage: return status(Lbl2, QStringLiteral("PictureBox"));
    case kMainPicture: return status(Lbl2, QString::number(state.PctrFileLen) + QStringLiteral("[B]  ") + state.PctrFile);
    case kAddedImage: return status(Lbl2, QStringLiteral("AddPictureBox"));
    default: return status(Lbl2, QString::number(state.AddPctrFileLen) + QStringLiteral("[B]  ") + state.AddPctrFile);
  }
}

bool Pictures::rightClick(bool ctrl) {
  // Ctrl shows the data of the box as drawn; a plain click shows that of the opened file, and
  // returns false when none is held.
  if (ctrl) {
    PctrClrDt(kMainImage);
    return true;
  }
  if (mainPicture.isNull()) return false;
  PctrClrDt(kMainPicture);
  return true;
}

}  // namespace zepta
