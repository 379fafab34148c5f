#pragma once
// The message a database call fails with, or "(no error)" when it succeeds,
// so that a test compares refusals as text.

#include "database/dberror.h"

#include <QString>

#include <functional>

namespace zepta::test {

inline QString failure(const std::function<void()>& f) {
  try {
    f();
  } catch (const DbError& e) {
    return e.message;
  }
  return QStringLiteral("(no error)");
}

}  // namespace zepta::test
