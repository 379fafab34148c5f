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
  picture.setFont(SettingsFont(working.PFnNm, working.PFnSz, working.PFnOt));
  picture.setForeColor(working.PFClr);
  picture.setBackColor(working.PBClr);
}

QFont SettingsFont(const QString& name, double size, int attributes) {
  QFont font(name, std::max(1, static_cast<int>(std::lround(size))));
  font.setStyleHint(QFont::SansSerif);
  const auto on = Settings::FontAttributes(attributes);
  font.setBold(on[0]);
  font.setItalic(on[1]);
  font.setUnderline(on[2]);
  font.setStrikeOut(on[3]);
  return font;
}

}  // namespace zepta
