#pragma once
// Run-time faults. A procedure raises a Fault; its own handler turns it into
// an "OnEr" report. Each fault has a fixed number and description, which
// the reports show.

#include <QString>

namespace zepta {

enum FaultNo : int {
  kFaultBadCall = 5,          // invalid procedure call or argument
  kFaultOverflow = 6,
  kFaultOutOfMemory = 7,
  kFaultSubscript = 9,
  kFaultDivZero = 11,         // also raised by the emergency stop
  kFaultTypeMismatch = 13,
  kFaultBadFileName = 52,
  kFaultFileNotFound = 53,
  kFaultPastEnd = 62,
  kFaultPathAccess = 75,
  kFaultPathNotFound = 76,
  kFaultCancel = 32755,       // a file dialog was cancelled
};

struct Fault {
  int number;
};

QString FaultDescription(int number);

// Faults that mean a file or folder could not be used.
inline bool IsFileFault(int number) {
  return number == kFaultBadFileName || number == kFaultFileNotFound ||
         number == kFaultPathAccess || number == kFaultPathNotFound;
}

}  // namespace zepta
