#pragma once
// Working values of the settings-file keys, with their built-in defaults.

#include <QString>

#include <cstdint>

namespace zepta {

struct Settings {
  // [Main]
  QString TmpDr;   // empty: the program's folder
  QString MDtRc = QStringLiteral("MN,0,80,D,RS,L,0,Z");
  int TxtEx = 20100;
  int OtCnt = 500;
  int PgStP = 0;
  int HltCr = 1;
  int EndCr = 2;
  int NkvRc = 0;
  double ScrGX = 1;
  double ScrGY = 1;
  // [Window]
  int WndSt = 0;
  double ScrMd = 0.55;
  double SmlSz = 0.4;
  double TPSzS = 0.4;
  double TPSz0 = 0.4;
  double TPSzL = 0.4;
  double TPSzP = 0.15;
  double TPSzT = 0.85;
  QString PFnNm = QStringLiteral("MS Sans Serif");
  int PFnSz = 10;
  uint32_t PFClr = 0xFF0000;
  uint32_t PBClr = 0x8F8F8F;
  uint32_t PLClr = 0xD0D0D0;
};

// Sets one key from its settings-file text, checked and clamped as the file
// loader does. Returns false for a key this build does not know or a value
// that is not a number.
bool SetSetting(Settings& s, const QString& key, const QString& value);

}  // namespace zepta
