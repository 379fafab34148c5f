// Test main: a widget application on the offscreen platform, so that every
// test can draw and open windows without a display. The offscreen screen is
// a common desktop's, 1920 x 1080, so that the main window's computed
// geometry is what users see. The modules (media, serial port, printer)
// are those of the build, which lies elsewhere than the test programs.

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen:configfile=" ZEPTA_TEST_SUPPORT_DIR "/offscreen_screen.json", 1);
  setenv("ZEPTA_MODULE_DIR", ZEPTA_MODULE_DIR, 0);
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
