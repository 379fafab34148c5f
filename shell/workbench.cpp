#include "shell/workbench.h"

#include <QFont>

namespace zepta {

Workbench::Workbench(HostView& view) : picture(kPictureSize), engine(view, picture, data, working, initial) {
  applyPictureSettings();
}

void Workbench::applyPictureSettings() {
  // The font names of the settings file are those of the original desktop;
  // here the desktop's sans-serif font stands in for them.
  QFont font(QStringLiteral("Sans Serif"), working.PFnSz);
  font.setStyleHint(QFont::SansSerif);
  picture.setFont(font);
  picture.setForeColor(working.PFClr);
  picture.setBackColor(working.PBClr);
}

}  // namespace zepta
