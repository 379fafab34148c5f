#pragma once
// zepta --db SOURCE --tables | --fields TABLE | --sql "STATEMENT" |
// --search TABLE FIELD "EXPRESSION" [--dbset "DBSet string"]: the database
// window's listings, searches and statements without a window. Results are
// CSV with a header row; errors are the window's messages.

#include <QString>

#include <cstdio>

namespace zepta {

enum class DatabaseAction { Tables, Fields, Sql, Search };

struct DatabaseRequest {
  QString source;
  DatabaseAction action = DatabaseAction::Tables;
  QString table, field;
  QString text;   // the statement, or the search expression
  QString dbset;  // settings as the DBSet setting gives them; empty: the defaults
};

// Runs the request, the results on out and a failure's message on err.
// Returns the exit status.
int RunDatabaseRequest(const DatabaseRequest& request, std::FILE* out, std::FILE* err);

}  // namespace zepta
