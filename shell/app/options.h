#pragma once
// The command line: one table of the program's faces and their options,
// from which `zepta --help` is written and every face's arguments are read.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zepta {

// The faces of the program; an option belongs to one face or several.
enum class Face : unsigned {
  Window = 1u << 0,        // zepta [FILE]
  Run = 1u << 1,           // zepta --run FILE
  ShowSettings = 1u << 2,  // zepta --show-settings
  Print = 1u << 3,         // zepta --print FILE --to OUT.pdf
  Database = 1u << 4,      // zepta --db SOURCE ...
  General = 1u << 5,       // --help, --version
};

struct CommandOption {
  const char* name;    // "--run"
  const char* values;  // the names of its values, one word each ("TABLE FIELD EXPRESSION"); "" for none
  unsigned faces;      // the Face bits it belongs to
  const char* help;    // one line
};

// The options given on a command line, in order.
class CommandLine {
 public:
  // Reads args (the command line after the program's name) for face: an
  // option of another face or of none, or one without its values, is an
  // error with its text in *error.
  static std::optional<CommandLine> Parse(const QStringList& args, Face face, QString* error);

  bool has(const char* name) const;
  // The value k of the option's last appearance; empty when not given.
  QString value(const char* name, int k = 0) const;
  // The first value of every appearance of a repeatable option.
  QStringList values(const char* name) const;
  // Of the options named, the one given last; empty when none is.
  QString lastOf(const QStringList& names) const;

 private:
  struct Given {
    QString name;
    QStringList values;
  };
  std::vector<Given> given_;
};

// The options of the table, for --help and for the README's list.
const std::vector<CommandOption>& CommandOptions();
// What `zepta --help` prints.
QString UsageText();
// The face whose option appears first on the command line; Window when none.
Face FaceOf(const QStringList& args);

}  // namespace zepta
