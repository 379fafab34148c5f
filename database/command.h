#pragma once
// zepta --db SOURCE --tables | --fields TABLE | --sql "STATEMENT" |
// --search TABLE FIELD "EXPRESSION" [--dbset "DBSet string"]: the database
// window's listings, searches and statements without a window. Results are
// CSV with a header row; errors are the window's messages.

#include <QStringList>

#include <cstdio>

namespace zepta {

// args: the command line after the program name. Returns the exit status.
int RunDatabaseCommand(const QStringList& args, std::FILE* out, std::FILE* err);

}  // namespace zepta
