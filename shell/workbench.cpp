#include "shell/workbench.h"

#include <QFont>

#include <algorithm>
#include <cmath>

namespace zepta {

Workbench::Workbench(HostView& view) : picture(kPictureSize), engine(view, picture, data, working, initial) {
  engine.ext.stringCmd = [this] { strings.dispatch(); };
  engine.ext.graphCmd = [this] { graphs.GrphTr(); };
  engine.ext.nativeGraph = [this](int32_t code) { graphs.DllGrphTr(code); };
  engine.ext.appearanceChanged = [this] { applyPictureSettings(); };
  applyPictureSettings();
}

void Workbench::applyPictureSettings() {
  // A font name the desktop does not have falls back to its sans-serif font.
  QFont font(working.PFnNm, std::max(1, static_cast<int>(std::lround(working.PFnSz))));
  font.setStyleHint(QFont::SansSerif);
  const auto attributes = Settings::FontAttributes(working.PFnOt);
  font.setBold(attributes[0]);
  font.setItalic(attributes[1]);
  font.setUnderline(attributes[2]);
  font.setStrikeOut(attributes[3]);
  picture.setFont(font);
  picture.setForeColor(working.PFClr);
  picture.setBackColor(working.PBClr);
}

}  // namespace zepta
