/*
 * Holds the command-line tables: which faces accept each option, how many values it takes, and its
 * help line. `FaceOf` picks the face from the first face-picking option. `Parse` then checks the
 * arguments against that face and records every option with its values, in order. `has`, `value`,
 * `values` and `lastOf` read that record. `UsageText` builds the help text from both tables.
 */
#include "shell/app/options.h"

#include <QLatin1StringView>

namespace zepta {

namespace {

// The enum value itself serves as the mask bit, so the `faces` masks tell faces apart only while
// each Face is a distinct single bit.
constexpr unsigned bit(Face f) { return static_cast<unsigned>(f); }
constexpr unsigned kSettingsFaces = bit(Face::Run) | bit(Face::ShowSettings) | bit(Face::Print);

struct FaceRow {
  Face face;
  const char* option;  // the option that picks a face without a window; null for the others
  const char* synopsis;
  const char* about;  // lines, each indented in the usage
};

// Rows are listed in usage order. Window and General have no picking option, so `FaceOf` never
// returns General and returns Window only as its default.
constexpr FaceRow kFaces[] = {
    {Face::Window, nullptr, "zepta [FILE]",
     "The main window, opening FILE if given. FILE opens by its kind: a text (TXT, RTF,\n"
     "INI, any other extension) in the calculation text box, a picture (BMP, JPG, GIF)\n"
     "in the added picture box, media (WAV, AVI, MP3, MP4, ...) with the media player,\n"
     "a data file (MDB, CSV, XLS, DB, DBF) in the database window. A final digit 0-5\n"
     "and \"#\" sets the window state; a final \"*\" runs the text with the native engine."},
    {Face::Run, "--run", "zepta --run FILE [options]",
     "A program run without a window; FILE may be - for standard input. Exit status:\n"
     "0 ended or halted, 1 stopped with an error report, 2 usage or file error."},
    {Face::ShowSettings, "--show-settings", "zepta --show-settings [options]",
     "The sections of the settings file as they would be written; nothing is written."},
    {Face::Print, "--print", "zepta --print FILE --to OUT.pdf [options]",
     "FILE printed as the print window would, into a PDF; the layout on standard output."},
    {Face::Database, "--db", "zepta --db SOURCE --tables | --fields TABLE | --sql STATEMENT\n"
                     "         | --search TABLE FIELD EXPRESSION [--dbset SETTINGS]",
     "A data file or a server's tables, listed, searched or queried; results as CSV\n"
     "with a header row. SOURCE: a .db, .csv, .txt, .dbf or .mdb file, odbc:DSN, or\n"
     "pgsql:host=H port=P dbname=D user=U."},
    {Face::General, nullptr, "zepta --help | --version", ""},
};

// `values` holds space-separated value names, and their count is how many arguments the option
// consumes: none for "--native", three for "--search".
const std::vector<CommandOption> kOptions = {
    {"--run", "FILE", bit(Face::Run), "the calculation text, run as F11 runs it"},
    {"--native", "", bit(Face::Run), "run as F12 does, in the native engine libnkv.so"},
    {"--show-settings", "", bit(Face::ShowSettings), "the settings after the file and --set lines"},
    {"--print", "FILE", bit(Face::Print), "the text to print"},
    {"--to", "OUT.pdf", bit(Face::Print), "the PDF file written"},
    {"--ini", "FILE", kSettingsFaces, "the settings file (default: built-in settings)"},
    {"--set", "KEY=VALUE", kSettingsFaces, "a setting, as the file would give it (repeatable)"},
    {"--cursor", "N", bit(Face::Run), "the cursor position before the start"},
    {"--resume", "N", bit(Face::Run), "resume after a halt, at most N times"},
    {"--wait", "SECONDS", bit(Face::Run), "keep the event loop running after the run"},
    {"--choose", "FILE", bit(Face::Run), "the answer of every open-file dialog of the run"},
    {"--picture", "PNG", bit(Face::Run), "save the picture box to PNG after the run"},
    {"--picture-size", "WxH", bit(Face::Run), "the picture box's size in pixels"},
    {"--state", "", bit(Face::Run), "print registers, memories and labels after the run"},
    {"--db", "SOURCE", bit(Face::Database), "the data file or server"},
    {"--tables", "", bit(Face::Database), "list the tables"},
    {"--fields", "TABLE", bit(Face::Database), "list the fields of TABLE"},
    {"--sql", "STATEMENT", bit(Face::Database), "run STATEMENT"},
    {"--search", "TABLE FIELD EXPRESSION", bit(Face::Database), "search FIELD (*: every field)"},
    {"--dbset", "SETTINGS", bit(Face::Database), "settings, as the setting DBSet gives them"},
    {"--help", "", bit(Face::General), "this text"},
    {"--version", "", bit(Face::General), "the version"},
};

// `leftJustified` pads but does not truncate, so a longer left part pushes its help line to the
// right.
constexpr qsizetype kOptionColumn = 36;

const CommandOption* find(const QString& name) {
  for (const CommandOption& o : kOptions) {
    if (name == QLatin1StringView(o.name)) return &o;
  }
  return nullptr;
}

QStringList valueNames(const CommandOption& o) {
  return QString::fromLatin1(o.values).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Empty parts are skipped, so the empty `about` of General adds no line.
QString indented(const char* lines, const char* indent) {
  QString out;
  for (const QString& line : QString::fromUtf8(lines).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    out += QLatin1StringView(indent) + line + QLatin1Char('\n');
  return out;
}

}  // namespace

std::optional<CommandLine> CommandLine::Parse(const QStringList& args, Face face, QString* error) {
  CommandLine line;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    // A value such as the "-" in "--run -" never reaches this check, because it was consumed at
    // its option.
    if (!a.startsWith(QLatin1String("--"))) {
      // The window takes FILE and Qt's own options, which begin with one "-".
      if (face == Face::Window) continue;
      *error = QStringLiteral("unexpected argument ") + a;
      return std::nullopt;
    }
    const CommandOption* o = find(a);
    // An option that belongs to another face is reported as unknown, just as a misspelt one is.
    if (!o || !(o->faces & bit(face))) {
      *error = QStringLiteral("unknown option ") + a;
      return std::nullopt;
    }
    const QStringList names = valueNames(*o);
    // For example, "--search T F" has i = 0 and three names; 0 + 3 >= 2 fails. The following
    // arguments are taken as values even when they begin with "--".
    if (i + names.size() >= args.size()) {
      *error = a + QStringLiteral(" needs ") + names.join(QLatin1Char(' '));
      return std::nullopt;
    }
    // Every occurrence is kept, repeats included, in command-line order.
    line.given_.push_back({a, args.mid(i + 1, names.size())});
    i += names.size();
  }
  return line;
}

bool CommandLine::has(const char* name) const {
  for (const Given& g : given_) {
    if (g.name == QLatin1StringView(name)) return true;
  }
  return false;
}

// The last occurrence wins. An absent option, or an index past its values, gives an empty QString.
QString CommandLine::value(const char* name, int k) const {
  for (auto g = given_.rbegin(); g != given_.rend(); ++g) {
    if (g->name == QLatin1StringView(name)) return g->values.value(k);
  }
  return QString();
}

// Gives the first value of each occurrence, in order, as repeated "--set" lines need.
QStringList CommandLine::values(const char* name) const {
  QStringList out;
  for (const Given& g : given_) {
    if (g.name == QLatin1StringView(name)) out << g.values.value(0);
  }
  return out;
}

// Scans from the end, so the latest of the given names is returned; the result is an empty QString
// when none was given.
QString CommandLine::lastOf(const QStringList& names) const {
  for (auto g = given_.rbegin(); g != given_.rend(); ++g) {
    if (names.contains(g->name)) return g->name;
  }
  return QString();
}

const std::vector<CommandOption>& CommandOptions() { return kOptions; }

QString UsageText() {
  QString out = QStringLiteral("usage:\n");
  for (const FaceRow& f : kFaces) {
    out += indented(f.synopsis, "  ");
    out += indented(f.about, "    ");
    for (const CommandOption& o : kOptions) {
      // The General row prints only its synopsis, so "--help" and "--version" get no option lines.
      if (!(o.faces & bit(f.face)) || f.face == Face::General) continue;
      QString left = QStringLiteral("    ") + QLatin1StringView(o.name);
      if (*o.values) left += QLatin1Char(' ') + QLatin1StringView(o.values);
      out += left.leftJustified(kOptionColumn) + QLatin1Char(' ') + QLatin1StringView(o.help) + QLatin1Char('\n');
    }
  }
  return out;
}

Face FaceOf(const QStringList& args) {
  // The first option on the command line that picks a face.
  for (const QString& a : args) {
    for (const FaceRow& f : kFaces) {
      if (f.option && a == QLatin1StringView(f.option)) return f.face;
    }
  }
  return Face::Window;
}

}  // namespace zepta
