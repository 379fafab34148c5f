// libzepta_db.so: the database face, `zepta --db SOURCE ...`, results as CSV.

#include "database/command.h"
#include "shell/app/faces.h"

#include <cstdio>

extern "C" __attribute__((visibility("default"))) int ZeptaDatabaseFace(const QStringList& args) {
  return zepta::RunDatabaseCommand(args, stdout, stderr);
}
