#include "base/canvas.h"

#include "base/safefile.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace zepta {

namespace {
// Beyond this many remembered lines the oldest half is forgotten; the image
// itself keeps everything.
constexpr size_t kMaxLines = 20000;

// Drawing is handed to the painter, and converted to integer pixels, only
// near the image: a graph's user units can put a point anywhere up to the
// largest double, or at infinity, and neither an int nor the painter's own
// fixed-point coordinates reach that far.
constexpr double kFarPixels = 1 << 20;

bool isFinite(QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

bool isNear(QPointF p) { return isFinite(p) && std::fabs(p.x()) < kFarPixels && std::fabs(p.y()) < kFarPixels; }

// Which sides of r the point lies beyond.
enum Side : unsigned { kInside = 0, kLeft = 1, kRight = 2, kAbove = 4, kBelow = 8 };

unsigned sidesOf(QPointF p, const QRectF& r) {
  return (p.x() < r.left() ? kLeft : p.x() > r.right() ? kRight : kInside) |
         (p.y() < r.top() ? kAbove : p.y() > r.bottom() ? kBelow : kInside);
}

// Moves p along the line towards q onto the side it lies beyond. Worked in
// halves, so that no difference of two finite coordinates overflows; the
// coordinate along the side is exact for horizontal and vertical lines.
QPointF ontoSide(QPointF p, QPointF q, unsigned sides, const QRectF& r) {
  const auto towards = [](double from, double to, double bound, double otherFrom, double otherTo) {
    const double t = (bound / 2 - from / 2) / (to / 2 - from / 2);
    const double step = (otherTo / 2 - otherFrom / 2) * t;
    return otherFrom + step + step;
  };
  if (sides & (kLeft | kRight)) {
    const double x = sides & kLeft ? r.left() : r.right();
    return QPointF(x, towards(p.x(), q.x(), x, p.y(), q.y()));
  }
  const double y = sides & kAbove ? r.top() : r.bottom();
  return QPointF(towards(p.y(), q.y(), y, p.x(), q.x()), y);
}

// Cuts the segment a-b to the rectangle (Cohen-Sutherland); false when
// nothing of it is inside. A line whose ends both lie beyond 2^52 times the
// image's size can be placed a few pixels off: its ends carry no more
// precision than that.
bool clipToRect(QPointF& a, QPointF& b, const QRectF& r) {
  if (!isFinite(a) || !isFinite(b)) return false;
  // Each pass moves one end onto one side; a line that crosses the image
  // needs at most two per end, and the bound keeps rounding from looping.
  for (int pass = 0; pass < 8; ++pass) {
    const unsigned sa = sidesOf(a, r), sb = sidesOf(b, r);
    if ((sa | sb) == kInside) return true;
    if (sa & sb) return false;
    if (sa != kInside) a = ontoSide(a, b, sa, r);
    else b = ontoSide(b, a, sb, r);
    if (!isFinite(a) || !isFinite(b)) return false;
  }
  return sidesOf(a, r) == kInside && sidesOf(b, r) == kInside;
}

}  // namespace

QColor ColorFromRef(uint32_t c) {
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

uint32_t RefFromColor(const QColor& c) {
  return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
         (static_cast<uint32_t>(c.blue()) << 16);
}

uint32_t PaletteColor(int index) {
  static constexpr uint32_t kPalette[16] = {
      0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
      0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  return kPalette[index & 15];
}

Canvas::Canvas(QSize pixels) : size_(pixels.expandedTo(QSize(1, 1))), font_(QStringLiteral("Sans Serif"), 10) {}

QImage& Canvas::drawable() const {
  if (image_.isNull()) {
    image_ = QImage(size_, QImage::Format_RGB32);
    image_.fill(ColorFromRef(back_));
    // Every waiting drawing was made after the last clear, and a new back
    // colour always comes with a clear, so they belong on this fill.
    for (const Drawing& d : waiting_) d(image_);
    waiting_.clear();
    waiting_.shrink_to_fit();
  }
  return image_;
}

const QImage& Canvas::metricsDevice() const {
  if (!image_.isNull()) return image_;
  // An image takes its resolution from the screen when it is made, the
  // same for this one as for the box's own.
  static const QImage probe(1, 1, QImage::Format_RGB32);
  return probe;
}

// Encoded in memory first, so that the file is replaced whole or not at all.
bool Canvas::save(const QString& pngPath) const {
  QByteArray png;
  QBuffer buffer(&png);
  return buffer.open(QIODevice::WriteOnly) && image().save(&buffer, "PNG") && WriteFileSafely(pngPath, png);
}

void Canvas::paintPicture(const QRectF& target, const QImage& picture, const QRectF& source) {
  draw([target, picture, source](QImage& image) {
    QPainter p(&image);
    p.drawImage(target, picture, source);
  });
  ++changes_;
}

void Canvas::resize(QSize pixels) {
  pixels = pixels.expandedTo(QSize(1, 1));
  if (pixels == size_) return;
  size_ = pixels;
  ++changes_;
  if (image_.isNull() && waiting_.empty()) return;
  // A drawing is kept from the top left: one made at the old size is
  // painted at that size, cut where that image ended.
  drawable();
  QImage next(pixels, QImage::Format_RGB32);
  next.fill(ColorFromRef(back_));
  QPainter p(&next);
  p.drawImage(0, 0, image_);
  p.end();
  image_ = std::move(next);
}

void Canvas::setScale(double left, double top, double width, double height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
}

void Canvas::setFont(const QFont& font) { font_ = font; }

void Canvas::setBackColor(uint32_t colorref) {
  back_ = colorref;
  clear();
}

void Canvas::clear() {
  if (!image_.isNull()) image_.fill(ColorFromRef(back_));
  waiting_.clear();
  lines_.clear();
  currentX = left_;
  currentY = top_;
  ++changes_;
}

namespace {

// One coordinate in pixels. Near the largest doubles the plain product
// overflows where the pixel position itself is still a double; halved and
// divided first it stays finite.
double toPixel(double v, double origin, double span, int pixels) {
  const double p = (v - origin) * pixels / span;
  if (std::isfinite(p) || !std::isfinite(v)) return p;
  return (v / 2 - origin / 2) / span * pixels * 2;
}

}  // namespace

QPointF Canvas::toPixels(double x, double y) const {
  return QPointF(toPixel(x, left_, width_, size_.width()), toPixel(y, top_, height_, size_.height()));
}

double Canvas::pixelsToUserY(double px) const { return px * height_ / size_.height(); }

double Canvas::textHeight(const QString& text) const {
  QFontMetricsF fm(font_, &metricsDevice());
  int lines = static_cast<int>(text.count(QStringLiteral("\r\n"))) + 1;
  return pixelsToUserY(fm.height() * lines);
}

double Canvas::textWidth(const QString& text) const {
  QFontMetricsF fm(font_, &metricsDevice());
  return fm.horizontalAdvance(text) * width_ / size_.width();
}

void Canvas::printOneLine(const QString& text) {
  const QPointF at = toPixels(currentX, currentY);
  if (!text.isEmpty() && isNear(at)) {
    const std::optional<QColor> strip = fontTransparent ? std::nullopt : std::optional(ColorFromRef(back_));
    draw([text, at, strip, font = font_, color = ColorFromRef(fore_)](QImage& image) {
      QPainter p(&image);
      p.setFont(font);
      QFontMetricsF fm(font, &image);
      if (strip) p.fillRect(QRectF(at, QSizeF(fm.horizontalAdvance(text), fm.height())), *strip);
      p.setPen(color);
      p.drawText(QPointF(at.x(), at.y() + fm.ascent()), text);
    });
  }
  if (lines_.size() >= kMaxLines) lines_.erase(lines_.begin(), lines_.begin() + kMaxLines / 2);
  lines_.push_back({text, currentX, currentY, fore_});
  if (sink_) sink_(text);
  currentX = left_;
  currentY += textHeight(QString());
  ++changes_;
}

void Canvas::print(const QString& text) {
  qsizetype from = 0;
  for (;;) {
    qsizetype at = text.indexOf(QStringLiteral("\r\n"), from);
    if (at < 0) break;
    printOneLine(text.mid(from, at - from));
    from = at + 2;
  }
  printOneLine(text.mid(from));
}

QRectF Canvas::reach() const {
  const double margin = lineWidth_ + 1;
  return QRectF(QPointF(0, 0), QSizeF(size_)).adjusted(-margin, -margin, margin, margin);
}

void Canvas::line(double x1, double y1, double x2, double y2, uint32_t colorref) {
  // Only the part that can show is drawn; the margin keeps the cut ends and
  // their caps outside the image.
  QPointF from = toPixels(x1, y1), to = toPixels(x2, y2);
  if (clipToRect(from, to, reach())) {
    draw([from, to, pen = QPen(ColorFromRef(colorref), lineWidth_, Qt::SolidLine, Qt::SquareCap)](QImage& image) {
      QPainter p(&image);
      p.setPen(pen);
      p.drawLine(from, to);
    });
  }
  currentX = x2;
  currentY = y2;
  ++changes_;
}

void Canvas::point(double x, double y, uint32_t colorref) {
  const QPointF at = toPixels(x, y);
  if (isFinite(at) && reach().contains(at)) {
    const int px = static_cast<int>(std::floor(at.x())), py = static_cast<int>(std::floor(at.y()));
    const QColor color = ColorFromRef(colorref);
    if (lineWidth_ == 1) {
      if (QRect(QPoint(0, 0), size_).contains(px, py)) {
        draw([px, py, rgb = color.rgb()](QImage& image) { image.setPixel(px, py, rgb); });
      }
    } else {
      const int half = lineWidth_ / 2;
      draw([square = QRect(px - half, py - half, lineWidth_, lineWidth_), color](QImage& image) {
        QPainter p(&image);
        p.fillRect(square, color);
      });
    }
  }
  currentX = x;
  currentY = y;
  ++changes_;
}

void Canvas::circle(double x, double y, double radius, uint32_t colorref) {
  const QPointF at = toPixels(x, y);
  const double r = std::fabs(radius * size_.width() / width_);
  if (isNear(at) && r < kFarPixels) {
    draw([at, r, pen = QPen(ColorFromRef(colorref), lineWidth_)](QImage& image) {
      QPainter p(&image);
      p.setPen(pen);
      p.drawEllipse(at, r, r);
    });
  }
  currentX = x;
  currentY = y;
  ++changes_;
}

}  // namespace zepta
