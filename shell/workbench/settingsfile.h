#pragma once
// The settings file of the workbench: where it lives, reading it at start,
// writing the working values back, and showing them.

#include "shell/workbench/workbench.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace zepta {

// NKV.INI beside the program when that folder is writable (a build tree, a
// portable install), otherwise in the user's configuration folder.
QString DefaultSettingsPath();

// The settings file's bytes: empty for a missing file, nullopt for one that
// cannot be read (unreadable, not a regular file, larger than a text file
// may be).
std::optional<QByteArray> ReadSettingsFile(const QString& path);

// Reads the settings file into the initial values (missing file: defaults,
// with the two lines that say so on the picture box), applies the extra
// KEY=VALUE lines, copies everything to the working values and applies them.
// Problems of the file are reported as the system reports them.
void INILoad(Workbench& bench, const QStringList& extra = {});

// Rewrites the settings file from the working values, keeping what stands
// before [Main] and from [Comment] on. Shows the outcome in Lbl2.
bool SetRc(Workbench& bench);

// The sections, in five columns on the picture box or in the data text box.
void SetShw(Workbench& bench, bool pictureBox);

// "Initialize on INIFile": read the file again and apply it.
void INIFNew(Workbench& bench);

// Probes the temporary folder; an unusable one falls back to the default
// temporary folder with a report.
void TmpDrtest(Workbench& bench);

// The recent-file entries of the file, or the problem with its [File] section.
QStringList PrvsFile(Workbench& bench);

}  // namespace zepta
