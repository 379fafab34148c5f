#pragma once
// The main window as the user finds it: shown, active, the calculation text
// box holding the focus. Tests that drive it by menus and keys start here.

#include "shell/mainwindow/fmain.h"

#include <QAction>
#include <QApplication>
#include <QSize>
#include <QTest>

#include <gtest/gtest.h>

namespace zepta::test {

struct WindowOptions {
  // A fixed picture box, so that mouse points and graph units are known;
  // empty: the size the window's layout gives it.
  QSize picture = QSize();
  // Wait until the window is active; false: only until it is on the screen,
  // for tests that never send it a key.
  bool activate = true;
};

struct Window {
  FMain w;
  // Whether the window became active (or exposed) in time: a test whose
  // keys would go nowhere otherwise asserts it.
  bool shown = false;

  explicit Window(const WindowOptions& options = {}) {
    if (!options.picture.isEmpty()) w.BxPctrF()->setFixedSize(options.picture);
    w.show();
    if (options.activate) {
      activate();
      return;
    }
    shown = QTest::qWaitForWindowExposed(&w);
    EXPECT_TRUE(shown);
    w.TFX()->setFocus();
  }
  void activate() {
    w.activateWindow();
    shown = QTest::qWaitForWindowActive(&w);
    EXPECT_TRUE(shown);
    w.TFX()->setFocus();
  }
  QString lbl(Label l) const { return w.label(l)->text(); }
  void trigger(const char* name) {
    QAction* a = w.findChild<QAction*>(QString::fromLatin1(name));
    ASSERT_NE(a, nullptr) << name;
    a->trigger();
  }
  // A key pressed wherever the focus is.
  void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(k), m);
  }
};

}  // namespace zepta::test
