#pragma once
// Keyword help (F1): the word at the cursor is mapped to a section of the
// manual, and the browser of the settings is started on that section.

#include <QString>
#include <QStringList>

#include <optional>

namespace zepta {

// The manual's file name; it lies in the program's folder.
inline constexpr const char* kManualFileName = "ZeptaManual.html";

// The anchor of the manual's section about `word`: a single command
// character, a letter, a settings key, a name of the system or a topic word.
// Anything unknown is the manual's start, "TitlSt".
QString HelpAnchor(const QString& word);

// Every anchor HelpAnchor can give, each once.
QStringList HelpAnchors();

// The word F1 asks about: the selection when there is one, else the run of
// letters and digits at (or just before) the cursor, else the one character
// there. In a run that begins with a digit, a letter at the cursor stands
// for the command written after the number ("s" of "30sd").
QString HelpWordAt(const QString& text, int cursor, const QString& selection = QString());

// A program path of the settings (browser, editors) with its optional
// window-style suffix (a blank, a digit and "#", as in "xdg-open 2#") taken
// off and its command line split into words. windowStyle is the digit (0 for another character
// before "#"), or -10 without a suffix.
struct ExternalProgram {
  QString program;
  QStringList arguments;
  int windowStyle = -10;
};
std::optional<ExternalProgram> SplitProgramPath(const QString& path);

// The manual in `folder` as a file URL, with `anchor` as its fragment when
// one is given.
QString ManualUrl(const QString& folder, const QString& anchor);

// The folder that holds the manual: the program's folder (the build copies
// the manual beside the program it builds, and the install puts it there).
QString ManualFolder();

}  // namespace zepta
