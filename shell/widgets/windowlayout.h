#pragma once
// The main window's geometry in its six states, in twips (15 to a logical
// pixel): the window's size and the places of the calculation text box, the
// picture box, the four message labels and the End button.

#include "base/canvas.h"
#include "base/settings.h"

#include <QRectF>
#include <QSizeF>

#include <array>

namespace zepta {

// The window states (`WndSt`), also the argument of "S0"-"S5".
enum class WindowState {
  Standard = 0,        // computed size, centred; text share TPSz0
  Icon = 1,            // minimised; the secondary windows hidden
  Maximum = 2,         // maximised; text share TPSzL
  PictureMaximum = 3,  // maximised; text share TPSzP
  TextMaximum = 4,     // maximised; text share TPSzT
  Reduced = 5,         // computed size (SmlSz), centred; text share TPSzS
};
inline constexpr int kWindowStates = 6;

bool IsMaximised(WindowState s);
// States 0 and 5: the window has a size of its own and is centred.
bool IsComputedSize(WindowState s);

// Label sizes that follow the screen.
struct LabelMetrics {
  double height = 0;       // twips
  double width = 0;        // twips: the unit of horizontal offsets
  int fontPoints = 0;      // the labels' font size
  double endHeight = 0;    // the End button
};

// The metrics of a new layout on a screen of this size (twips).
LabelMetrics LayoutLabelMetrics(QSizeF screen);

// The window's size in states 0 and 5 (twips, whole), for a screen of this
// size; centred on it.
QRectF ComputedWindowRect(WindowState s, const Settings& settings, QSizeF screen);

struct WindowLayout {
  LabelMetrics labels;
  QRectF TFX;                    // calculation text box
  QRectF picture;                // picture box; the data text box takes the same place
  std::array<QRectF, 4> Lbl{};   // Lbl1 ... Lbl4
  double topLabelsLeft = 0;      // Lbl5 and the other top labels start here
  QRectF end;                    // End button
  double textShare = 0;          // the part of the free height the text box got
};

// The places of the controls inside a window of `window` size (twips),
// whose client area begins `clientTop` twips below the window's top, on a
// screen of `screen` size.
WindowLayout LayOutWindow(WindowState s, const Settings& settings, QSizeF screen, QSizeF window,
                          double clientTop);

}  // namespace zepta
