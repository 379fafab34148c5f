#pragma once
// The drawing surface of a picture box or a printer page: a user scale, a
// current point, text printed line by line, lines, points and colours, over
// a QImage. Widgets only show the image.

#include <QFont>
#include <QImage>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace zepta {

// Sizes given in twips are drawn at 15 twips to a logical pixel.
inline constexpr double kTwipsPerPixel = 15.0;

// Colours are COLORREF values, 0x00BBGGRR.
QColor ColorFromRef(uint32_t colorref);
uint32_t RefFromColor(const QColor& color);
// The 16-colour palette (0 black, 1 blue, ... 14 yellow, 15 white).
uint32_t PaletteColor(int index);

class Canvas {
 public:
  struct Line {
    QString text;
    double x, y;        // user units, top left of the line
    uint32_t color;
  };

  explicit Canvas(QSize pixels = QSize(800, 400));

  // New pixel size; the drawing is kept from the top left.
  void resize(QSize pixels);
  QSize pixelSize() const { return size_; }
  const QImage& image() const { return drawable(); }

  void setScale(double left, double top, double width, double height);
  double scaleLeft() const { return left_; }
  double scaleTop() const { return top_; }
  double scaleWidth() const { return width_; }
  double scaleHeight() const { return height_; }

  double currentX = 0;
  double currentY = 0;

  void setFont(const QFont& font);
  const QFont& font() const { return font_; }
  void setForeColor(uint32_t colorref) { fore_ = colorref; }
  uint32_t foreColor() const { return fore_; }
  void setBackColor(uint32_t colorref);
  uint32_t backColor() const { return back_; }

  // Fills with the back colour and moves the current point to the origin.
  void clear();

  // Extent of a text in user units.
  double textHeight(const QString& text) const;
  double textWidth(const QString& text) const;

  // Prints text at the current point and moves one line down per line of
  // text (CR LF separates lines); the next line starts at the left edge.
  void print(const QString& text);
  // False: printed text is laid on its own strip of the back colour, so it
  // reads clearly over whatever was drawn there before.
  bool fontTransparent = true;

  // Lines and points are drawn with the line width, in pixels.
  void setLineWidth(int pixels) { lineWidth_ = pixels < 1 ? 1 : pixels; }
  int lineWidth() const { return lineWidth_; }
  void line(double x1, double y1, double x2, double y2, uint32_t colorref);
  void point(double x, double y, uint32_t colorref);
  // A circle about (x, y); the radius is in horizontal user units.
  void circle(double x, double y, double radius, uint32_t colorref);

  // Text lines visible since the last clear, in print order.
  const std::deque<Line>& lines() const { return lines_; }
  // Called for every printed line (headless output).
  void setLineSink(std::function<void(const QString&)> sink) { sink_ = std::move(sink); }
  // Bumped by every change of the image, so a view knows when to repaint.
  uint64_t changes() const { return changes_; }

  bool save(const QString& pngPath) const;

  // Paints the source rectangle of a picture into the target rectangle,
  // both in pixels, stretched pixel for pixel (no smoothing).
  void paintPicture(const QRectF& target, const QImage& picture, const QRectF& source);

 private:
  // One drawing, with every setting it needs taken when it was asked for.
  using Drawing = std::function<void(QImage&)>;

  // The image, made and filled with the back colour when it is first
  // needed, with the drawings made so far painted on it: a box that nobody
  // looks at costs no pixel memory and no painting (a headless run).
  QImage& drawable() const;
  // Paints at once on an image that exists; otherwise keeps the drawing for
  // the image's first use, up to kMaxWaiting of them.
  template <class Paint>
  void draw(Paint&& paint) {
    if (image_.isNull() && waiting_.size() < kMaxWaiting) {
      waiting_.emplace_back(std::forward<Paint>(paint));
      return;
    }
    paint(drawable());
  }
  // Beyond this many drawings waiting for the image it is made: a run that
  // draws a lot pays for the image once and then paints directly.
  static constexpr size_t kMaxWaiting = 1000;
  // What text is measured against: the image, or a device of the same
  // resolution while there is none.
  const QImage& metricsDevice() const;
  QPointF toPixels(double x, double y) const;
  // The image and a margin of a line width around it, in pixels.
  QRectF reach() const;
  double pixelsToUserY(double px) const;
  void printOneLine(const QString& text);

  QSize size_;
  mutable QImage image_;   // null until drawable() makes it
  // Drawings made while image_ is null, in order; a clear forgets them.
  mutable std::vector<Drawing> waiting_;
  QFont font_;
  double left_ = 0, top_ = 0, width_ = 4000, height_ = 2000;
  uint32_t fore_ = 0;
  uint32_t back_ = 0xFFFFFF;
  int lineWidth_ = 1;
  std::deque<Line> lines_;
  std::function<void(const QString&)> sink_;
  uint64_t changes_ = 0;
};

}  // namespace zepta
