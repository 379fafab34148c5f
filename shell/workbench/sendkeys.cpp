/*
 * Turns the send-keys notation into xdotool arguments and runs xdotool with them. XdotoolArguments
 * walks the text once: plain characters gather into one "type" argument, ^ % + collect modifier
 * prefixes for the next key, and ~ or a braced name emits "key" arguments. Any malformed brace
 * empties the whole result, which SendKeys treats as failure.
 */
#include "shell/workbench/sendkeys.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

namespace zepta {

namespace {

// Names of the special keys in braces, and their X key names.
QString keyName(const QString& name) {
  // Several spellings map to one X key name; matching ignores case because the name is upper-cased
  // first.
  static const std::pair<const char*, const char*> kNames[] = {
      {"ENTER", "Return"}, {"TAB", "Tab"},     {"ESC", "Escape"},   {"ESCAPE", "Escape"}, {"BS", "BackSpace"},
      {"BACKSPACE", "BackSpace"}, {"BKSP", "BackSpace"}, {"DEL", "Delete"}, {"DELETE", "Delete"},
      {"INS", "Insert"}, {"INSERT", "Insert"}, {"UP", "Up"},       {"DOWN", "Down"},     {"LEFT", "Left"},
      {"RIGHT", "Right"}, {"HOME", "Home"},    {"END", "End"},      {"PGUP", "Prior"},    {"PGDN", "Next"},
      {"SPACE", "space"},
  };
  const QString upper = name.toUpper();
  for (const auto& [from, to] : kNames)
    if (upper == QLatin1String(from)) return QLatin1String(to);
  // F1 to F24 pass through upper-cased, e.g. {f12} gives "F12"; F0 or F25 gives an empty name.
  if (upper.size() >= 2 && upper[0] == QLatin1Char('F') && upper.mid(1).toInt() >= 1 && upper.mid(1).toInt() <= 24)
    return upper;
  return QString();
}

QString charKey(QChar c) {
  if (c == QLatin1Char(' ')) return QStringLiteral("space");
  if (c.isLetterOrNumber()) return QString(c);
  // Other characters become U plus four lower-case hex digits, e.g. '+' gives "U002b".
  return QStringLiteral("U%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));   // any character by its code
}

}  // namespace

QStringList XdotoolArguments(const QString& keys) {
  QStringList args;
  QString text;   // plain text waiting to be typed
  QString modifiers;
  auto flushText = [&] {
    if (text.isEmpty()) return;
    args << QStringLiteral("type") << text;
    text.clear();
  };
  // Each press consumes the pending modifiers, so in "^cd" only c gets ctrl+ and d is typed
  // plainly.
  auto press = [&](const QString& key, int times = 1) {
    flushText();
    for (int i = 0; i < times; ++i) args << QStringLiteral("key") << modifiers + key;
    modifiers.clear();
  };
  for (qsizetype i = 0; i < keys.size(); ++i) {
    const QChar c = keys[i];
    if (c == QLatin1Char('^') || c == QLatin1Char('%') || c == QLatin1Char('+')) {
      flushText();
      modifiers += c == QLatin1Char('^') ? QStringLiteral("ctrl+") : c == QLatin1Char('%') ? QStringLiteral("alt+") : QStringLiteral("shift+");
      continue;
    }
    if (c == QLatin1Char('~')) {
      press(QStringLiteral("Return"));
      continue;
    }
    if (c == QLatin1Char('{')) {
      // Searching from i + 2 lets "{}}" mean the } key: inside is then the single "}".
      const qsizetype close = keys.indexOf(QLatin1Char('}'), i + 2);
      if (close < 0) return {};
      const QString inside = keys.mid(i + 1, close - i - 1);
      i = close;
      const qsizetype blank = inside.lastIndexOf(QLatin1Char(' '));
      int times = 1;
      QString name = inside;
      // A number after the last blank repeats the key, e.g. "{LEFT 3}" gives three "key Left";
      // blank > 0 keeps "{ }" as the space key.
      if (blank > 0) {
        bool ok = false;
        times = inside.mid(blank + 1).toInt(&ok);
        if (!ok || times < 0 || times > 1000) return {};
        name = inside.left(blank);
      }
      const QString key = name.size() == 1 ? charKey(name[0]) : keyName(name);
      if (key.isEmpty()) return {};
      press(key, times);
      continue;
    }
    // A character after a modifier is pressed as a combination, e.g. "+a" gives "key shift+a".
    if (!modifiers.isEmpty()) press(charKey(c));
    else text += c;
  }
  flushText();
  return args;
}

bool SendKeys(const QString& keys) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
  const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
  const QStringList args = XdotoolArguments(keys);
  // An empty argument list, as from an empty or malformed text, also gives false.
  if (xdotool.isEmpty() || args.isEmpty()) return false;
  // Run directly, not through a shell, and wait until the keys are delivered.
  return QProcess::execute(xdotool, args) == 0;
}

}  // namespace zepta
