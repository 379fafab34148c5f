// libzepta_db.so: the database face, `zepta --db SOURCE ...`, results as CSV.

#include "database/command.h"
#include "shell/app/faces.h"
#include "shell/app/options.h"

#include <cstdio>
#include <optional>

namespace {

using zepta::DatabaseAction;

// Each action option maps to its DatabaseAction. `request` builds the name list for `lastOf` from
// this table and maps the chosen name back through it.
constexpr struct {
  const char* option;
  DatabaseAction action;
} kActions[] = {
    {"--tables", DatabaseAction::Tables},
    {"--fields", DatabaseAction::Fields},
    {"--sql", DatabaseAction::Sql},
    {"--search", DatabaseAction::Search},
};

// The request of the command line; the last action given is the one run.
std::optional<zepta::DatabaseRequest> request(const QStringList& args, QString* error) {
  // Options of the other faces fail here as unknown options.
  const std::optional<zepta::CommandLine> line = zepta::CommandLine::Parse(args, zepta::Face::Database, error);
  if (!line) return std::nullopt;
  QStringList actions;
  for (const auto& a : kActions) actions << QLatin1StringView(a.option);
  // Scanning from the end means "--tables --sql S" runs S.
  const QString chosen = line->lastOf(actions);
  zepta::DatabaseRequest r;
  r.source = line->value("--db");
  r.dbset = line->value("--dbset");
  if (r.source.isEmpty() || chosen.isEmpty()) {
    *error = QStringLiteral("--db SOURCE and one action are needed");
    return std::nullopt;
  }
  for (const auto& a : kActions) {
    if (chosen == QLatin1StringView(a.option)) r.action = a.action;
  }
  // "--search" carries TABLE, FIELD and EXPRESSION at indexes 0, 1 and 2. Other actions take the
  // table from "--fields" and the text from "--sql"; each is empty when absent.
  r.table = r.action == DatabaseAction::Search ? line->value("--search", 0) : line->value("--fields");
  r.field = line->value("--search", 1);
  r.text = r.action == DatabaseAction::Search ? line->value("--search", 2) : line->value("--sql");
  return r;
}

}  // namespace

// The entry is exported unmangled under the name `kDatabaseModuleEntry`, so that main's Module can
// find it. It returns 2 on a usage error, and otherwise the status of `RunDatabaseRequest`.
extern "C" __attribute__((visibility("default"))) int ZeptaDatabaseFace(const QStringList& args) {
  QString error;
  const std::optional<zepta::DatabaseRequest> r = request(args, &error);
  if (!r) {
    std::fprintf(stderr, "zepta: %s\n%s", qPrintable(error), qPrintable(zepta::UsageText()));
    return 2;
  }
  return zepta::RunDatabaseRequest(*r, stdout, stderr);
}
