#include "base/settings.h"

#include <algorithm>
#include <cmath>

namespace zepta {

namespace {

struct IntKey {
  const char* name;
  int Settings::*field;
  int lo, hi;
};

struct RealKey {
  const char* name;
  double Settings::*field;
  double lo, hi;
};

constexpr IntKey kIntKeys[] = {
    {"TxtEx", &Settings::TxtEx, 1000, 30000}, {"OtCnt", &Settings::OtCnt, 1, 100000},
    {"PgStP", &Settings::PgStP, 0, 1},        {"HltCr", &Settings::HltCr, 0, 1},
    {"EndCr", &Settings::EndCr, 0, 2},        {"NkvRc", &Settings::NkvRc, 0, 1},
    {"WndSt", &Settings::WndSt, 0, 5},        {"PFnSz", &Settings::PFnSz, 1, 500},
};

constexpr RealKey kRealKeys[] = {
    {"ScrGX", &Settings::ScrGX, 0.1, 10},   {"ScrGY", &Settings::ScrGY, 0.1, 10},
    {"SmlSz", &Settings::SmlSz, 0.2, 0.99}, {"TPSzS", &Settings::TPSzS, 0.05, 0.95},
    {"TPSz0", &Settings::TPSz0, 0.05, 0.95}, {"TPSzL", &Settings::TPSzL, 0.05, 0.95},
    {"TPSzP", &Settings::TPSzP, 0.05, 0.95}, {"TPSzT", &Settings::TPSzT, 0.05, 0.95},
};

struct ColorKey {
  const char* name;
  uint32_t Settings::*field;
};

constexpr ColorKey kColorKeys[] = {
    {"PFClr", &Settings::PFClr}, {"PBClr", &Settings::PBClr}, {"PLClr", &Settings::PLClr}};

}  // namespace

bool SetSetting(Settings& s, const QString& key, const QString& value) {
  bool ok = false;
  for (const IntKey& k : kIntKeys) {
    if (key != QLatin1String(k.name)) continue;
    double v = value.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return false;
    s.*k.field = static_cast<int>(std::clamp(std::nearbyint(v), double(k.lo), double(k.hi)));
    return true;
  }
  for (const RealKey& k : kRealKeys) {
    if (key != QLatin1String(k.name)) continue;
    double v = value.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return false;
    s.*k.field = std::clamp(std::fabs(v), k.lo, k.hi);
    return true;
  }
  for (const ColorKey& k : kColorKeys) {
    if (key != QLatin1String(k.name)) continue;
    uint v = value.trimmed().toUInt(&ok, 16);
    if (!ok || v > 0xFFFFFF) return false;
    s.*k.field = v;
    return true;
  }
  if (key == QLatin1String("ScrMd")) {
    double v = std::fabs(value.trimmed().toDouble(&ok));
    if (!ok || !std::isfinite(v)) return false;
    double k = std::min(std::floor(v), 5.0);
    s.ScrMd = k + std::clamp(v - std::floor(v), 0.2, 0.99);
    return true;
  }
  if (key == QLatin1String("PFnNm")) {
    s.PFnNm = value;
    return true;
  }
  if (key == QLatin1String("MDtRc")) {
    s.MDtRc = value;
    return true;
  }
  if (key == QLatin1String("TmpDr")) {
    s.TmpDr = value;
    return true;
  }
  return false;
}

}  // namespace zepta
