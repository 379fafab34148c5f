/*
 * Checks that key notation becomes xdotool argument lists: plain text is typed, braced names, ~
 * and the ^ + % modifiers become keys, and a count repeats a key. An unknown or unclosed brace
 * gives an empty list, and sending on the offscreen platform reports failure.
 */
#include "shell/workbench/sendkeys.h"

#include <gtest/gtest.h>

using namespace zepta;

TEST(SendKeys, NotationToXdotool) {
  const struct {
    const char* keys;
    QStringList args;
  } cases[] = {
      {"abc", {"type", "abc"}},
      {"ab{ENTER}", {"type", "ab", "key", "Return"}},
      {"x~", {"type", "x", "key", "Return"}},
      {"^c", {"key", "ctrl+c"}},
      {"^+s", {"key", "ctrl+shift+s"}},
      {"%{F4}", {"key", "alt+F4"}},
      {"{TAB 3}", {"key", "Tab", "key", "Tab", "key", "Tab"}},
      {"{+}", {"key", "U002b"}},
      {"a b", {"type", "a b"}},
      {"x; rm -rf /", {"type", "x; rm -rf /"}},   // text is typed, never run
      {"{NOSUCHKEY}", {}},
      {"{TAB", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(XdotoolArguments(QString::fromLatin1(c.keys)), c.args) << c.keys;
}

TEST(SendKeys, OffscreenDesktopCannotSendKeys) {
  // The tests run on the offscreen platform: the word reports itself unsupported.
  EXPECT_FALSE(SendKeys(QStringLiteral("abc")));
}
