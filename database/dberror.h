#pragma once
// A refusal or failure of a database action: the message the window's
// error reporter shows.

#include <QString>

namespace zepta {

struct DbError {
  QString message;
};

}  // namespace zepta
