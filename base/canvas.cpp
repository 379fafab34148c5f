#include "base/canvas.h"

#include "base/safefile.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace zepta {

namespace {
// Beyond this many remembered lines the oldest half is forgotten; the image
// itself keeps everything.
constexpr size_t kMaxLines = 20000;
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

Canvas::Canvas(QSize pixels)
    : image_(pixels.expandedTo(QSize(1, 1)), QImage::Format_RGB32),
      font_(QStringLiteral("Sans Serif"), 10) {
  image_.fill(ColorFromRef(back_));
}

// Encoded in memory first, so that the file is replaced whole or not at all.
bool Canvas::save(const QString& pngPath) const {
  QByteArray png;
  QBuffer buffer(&png);
  return buffer.open(QIODevice::WriteOnly) && image_.save(&buffer, "PNG") && WriteFileSafely(pngPath, png);
}

void Canvas::resize(QSize pixels) {
  pixels = pixels.expandedTo(QSize(1, 1));
  if (pixels == image_.size()) return;
  QImage next(pixels, QImage::Format_RGB32);
  next.fill(ColorFromRef(back_));
  QPainter p(&next);
  p.drawImage(0, 0, image_);
  p.end();
  image_ = std::move(next);
  ++changes_;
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
  image_.fill(ColorFromRef(back_));
  lines_.clear();
  currentX = left_;
  currentY = top_;
  ++changes_;
}

QPointF Canvas::toPixels(double x, double y) const {
  return QPointF((x - left_) * image_.width() / width_, (y - top_) * image_.height() / height_);
}

double Canvas::pixelsToUserY(double px) const { return px * height_ / image_.height(); }

double Canvas::textHeight(const QString& text) const {
  QFontMetricsF fm(font_, &image_);
  int lines = static_cast<int>(text.count(QStringLiteral("\r\n"))) + 1;
  return pixelsToUserY(fm.height() * lines);
}

double Canvas::textWidth(const QString& text) const {
  QFontMetricsF fm(font_, &image_);
  return fm.horizontalAdvance(text) * width_ / image_.width();
}

void Canvas::printOneLine(const QString& text) {
  if (!text.isEmpty()) {
    QPainter p(&image_);
    p.setFont(font_);
    p.setPen(ColorFromRef(fore_));
    QFontMetricsF fm(font_, &image_);
    QPointF at = toPixels(currentX, currentY);
    p.drawText(QPointF(at.x(), at.y() + fm.ascent()), text);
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

void Canvas::line(double x1, double y1, double x2, double y2, uint32_t colorref) {
  QPainter p(&image_);
  p.setPen(QPen(ColorFromRef(colorref), lineWidth_, Qt::SolidLine, Qt::SquareCap));
  p.drawLine(toPixels(x1, y1), toPixels(x2, y2));
  currentX = x2;
  currentY = y2;
  ++changes_;
}

void Canvas::point(double x, double y, uint32_t colorref) {
  QPointF at = toPixels(x, y);
  const int px = static_cast<int>(std::floor(at.x())), py = static_cast<int>(std::floor(at.y()));
  if (lineWidth_ == 1) {
    if (image_.rect().contains(px, py)) image_.setPixel(px, py, ColorFromRef(colorref).rgb());
  } else {
    QPainter p(&image_);
    const int half = lineWidth_ / 2;
    p.fillRect(px - half, py - half, lineWidth_, lineWidth_, ColorFromRef(colorref));
  }
  currentX = x;
  currentY = y;
  ++changes_;
}

void Canvas::circle(double x, double y, double radius, uint32_t colorref) {
  const QPointF at = toPixels(x, y);
  const double r = std::fabs(radius * image_.width() / width_);
  QPainter p(&image_);
  p.setPen(QPen(ColorFromRef(colorref), lineWidth_));
  p.drawEllipse(at, r, r);
  currentX = x;
  currentY = y;
  ++changes_;
}

}  // namespace zepta
