#pragma once
// Pictures: image files in the picture box, the added picture box that
// floats over it (cut, magnified, moved and painted into the main picture),
// picture saves and the picture memories kept in the binary memories.

#include "engine/engine.h"
#include "graph/binarymemory.h"
#include "graph/graph.h"

#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

namespace zepta {

// Pictures whose pixel data is larger than this are shown but not kept in
// a binary memory; no added picture is made larger than this.
constexpr qint64 kMaxRecordedPixelBytes = 200 * 1024 * 1024;
// Pictures are read up to this much pixel data (a photo of 16384 x 16384
// pixels); a larger one is refused before any of it is allocated.
constexpr int kMaxPicturePixelMiB = 1024;

// BxPctrVVsbl: the added picture's state.
enum AddedState {
  kAddedNone = 0,          // none, or cleared with the picture memories
  kAddedCleared = -1,
  kAddedLoaded = 1,
  kAddedMagnified = 2,
  kAddedCut = 3,
  kAddedMagnifiedCut = 23,
  kAddedCutMagnified = 32,
};

// Cut margins in twips, absolute values.
struct CutMargins {
  double left = 0, down = 0, up = 0, right = 0;
};

// Where the source picture goes: its source rectangle and the painted size,
// in pixels.
struct PaintPlan {
  QRectF source;
  QSize size;
};

// The transform of an added picture in a state (the magnification first
// for 1, 2 and 23, the cut first for 3 and 32) of a source of the given
// pixel size; nothing when the result lies outside the picture.
std::optional<PaintPlan> PlanPaint(int state, QSize sourcePixels, double magnification, const CutMargins& m);

// Which box a save or a clipboard copy takes.
enum class WhichBox { Main = 1, Added = 2 };

struct PictureState {
  QString PctrFile, AddPctrFile, PctrMFile;
  qint64 PctrFileLen = 0, AddPctrFileLen = 0;
  QString PctrDir, PctrBoxFDr;
  QChar TPOpen;                 // 'P' main picture, 'p' added picture
  int BxPctrVVsbl = kAddedNone;
  CutMargins margins;
  QPoint PctrV;                 // PctrVLft, PctrVTp: the added box over the main box, pixels
  int PctrMvDfMs = -10;         // move step left and up; right and down is GraphState::PctrMvDfPs
  int PctrMvLX = 0, PctrMvLY = 0;
  int PctrFOpnDlg = 0, AddPctrFOpnDlg = 0;
  int BtMpHdrWdth = 0, BtMpHdrHght = 0;
  qint64 PctrImgSize = 0;
  int PctrImgDepth = 0;
};

class Pictures {
 public:
  Pictures(Engine& engine, Graphs& graphs, BinaryMemories& memories, const Settings& settings);

  PictureState state;
  QImage BxPctrM;     // the added picture's source, as it was loaded
  QImage BxPctrV;     // the added picture as shown
  QImage mainPicture; // the picture file shown in the main box
  // Told of every picture opened (the recent-file list) and of a new added
  // picture (the print window's preview data).
  std::function<void(const QString& path)> opened;
  std::function<void()> addedChanged;
  // The print window's copies, record sources 4 (the preview drawing) and
  // 5 (the picture box as the preview took it); null when there is none.
  std::function<QImage(int source)> printCopy;
  // Pictures with more pixel data than this are shown but not recorded.
  qint64 recordLimit = kMaxRecordedPixelBytes;

  bool addedShown() const { return state.BxPctrVVsbl > 0 && !BxPctrV.isNull(); }

  // Loads a picture file into the main box or the added box; the failure
  // text ("None File", "Open Error"), empty on success.
  QString PctrFOpn(const QString& path);
  QString AddPctrOpnTr(const QString& path);
  // The added box shows an image (a clipboard picture, a print preview page).
  void showImage(const QImage& image, const QString& name = QStringLiteral("ClpBrd.BMP"));
  // The added box shows a page (a print preview) with its top at the top of
  // the box, centred across: a page is read from its top.
  void showPage(const QImage& image, const QString& name);
  // The main box shows a clipboard picture.
  void pasteMain(const QImage& image);
  // A binary memory's picture shown from its temporary file in the added box.
  void AddPctrShwFile(const QString& path);
  void AddPctrBxVsbl();
  void AddPctrOpnShw();

  // The input commands of the added picture.
  void magnify(double d);
  void cut(const QString& typed);
  void setMoveStep(double v);
  // Alt+arrow: moves the added picture by the steps; false when none is shown.
  bool moveBy(int xSteps, int ySteps);
  void PctrTrV(int mode, int dx = 0, int dy = 0);
  void AddPctrAddTr();   // F8: paints the added picture into the main box

  // Saves a box as a picture file: BMP, or PNG/JPEG for names ending so.
  bool PctrFSv(WhichBox box, const QString& path);
  // The image of a box as a user sees it; null when the box has none.
  QImage boxImage(WhichBox box) const;

  // Picture memories. A record is false when there was nothing to record
  // or it could not be kept.
  bool PctrBnryMRc(int source, int n);
  void PctrBnryMShwPctrBx(int n);
  void PctrBnryMShwAddPctrBx(int n);
  void showMainInAdded();   // "PctrBx Data Display [ AddPctrBx ]"
  void AddPctrChngRc();     // "AddPctrBx Change  Record"

  void PctrBClr();
  // The main box emptied and its picture file forgotten ("%PC").
  void clearMain();
  void AddPctrClr();
  void PctrMmryClr();

  // Picture data: 10 main image, 11 main picture, 20 added image, 21 source.
  void PctrClrDt(int mode);
  // A right click on the main box; false when there is no picture data.
  bool rightClick(bool ctrl);

 private:
  void status(Label l, const QString& text) { e_.setStatus(l, text); }
  void followFolder(const QString& path);
  // Reads a picture file for one of the boxes: the failure shown and
  // returned, or the file's size shown and given back.
  QString readForBox(const QString& path, QImage* image, qint64* size);
  void placeAdded(bool centreVertically);
  void setAdded(const QImage& image);
  void showAdded(const QImage& image, const QString& path);
  void showMain(const QImage& image);
  bool recordable() const { return state.PctrImgSize <= recordLimit; }
  // The temporary picture file of a picture memory, and the image it holds.
  QString memoryPicture(int n, QImage* image);

  Engine& e_;
  Graphs& graphs_;
  BinaryMemories& memories_;
  const Settings& settings_;
};

// Reads a picture file; the failure text, empty on success.
QString ReadPicture(const QString& path, QImage* image);

}  // namespace zepta
