/*
 * Maps a run-time fault number to the fixed description that reports show.
 */
#include "base/fault.h"

namespace zepta {

QString FaultDescription(int number) {
  switch (number) {
    case kFaultBadCall: return QStringLiteral("Invalid procedure call or argument");
    case kFaultOverflow: return QStringLiteral("Overflow");
    case kFaultOutOfMemory: return QStringLiteral("Out of memory");
    case kFaultSubscript: return QStringLiteral("Subscript out of range");
    case kFaultDivZero: return QStringLiteral("Division by zero");
    case kFaultTypeMismatch: return QStringLiteral("Type mismatch");
    case kFaultBadFileName: return QStringLiteral("Bad file name or number");
    case kFaultFileNotFound: return QStringLiteral("File not found");
    case kFaultPastEnd: return QStringLiteral("Input past end of file");
    case kFaultPathAccess: return QStringLiteral("Path/File access error");
    case kFaultPathNotFound: return QStringLiteral("Path not found");
    case kFaultCancel: return QStringLiteral("Cancel was selected.");
    // Any other number, including ones not listed in FaultNo, gets this generic text.
    default: return QStringLiteral("Application-defined or object-defined error");
  }
}

}  // namespace zepta
