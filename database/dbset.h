#pragma once
// The database window's settings string DBSet: nine comma-separated fields.

#include <QChar>
#include <QString>

#include <optional>

namespace zepta {

// Field 4: what a grid copy does to its text on the way out.
enum class CopyTreatment { None, LineBreaks, Csv };

struct DbSettings {
  bool changesAllowed = true;   // field 1
  bool preferOdbc = false;      // field 2
  bool clientCursor = true;     // field 3
  CopyTreatment copy = CopyTreatment::None;   // field 4
  bool confirmPaste = true;     // field 5
  int columnWidth = 500;        // field 6, twips
  QChar andSymbol = u';';       // fields 7, 8, 9
  QChar orSymbol = u'|';
  QChar notSymbol = u'~';
  bool useDsnFile = false;      // chosen in the window, not part of the string

  // The settings line of LMssg2.
  QString line() const;
};

// Applies the string field by field to s. The first bad field stops: its
// message is returned and the fields after it keep their values.
std::optional<QString> ApplyDBSet(const QString& text, DbSettings& s);

}  // namespace zepta
