/*
 * Maps an ErrorKind to a fixed phrase held in a string literal, so the caller never frees it.
 */
#include "status.h"

namespace xbase {

const char* error_kind_name(ErrorKind kind) {
    // Without a default label, compilers can warn when a new ErrorKind has no case.
    switch (kind) {
        case ErrorKind::kInUse:
            return "in use by another workstation";
        case ErrorKind::kRecordInUse:
            return "record in use";
        case ErrorKind::kAccessDenied:
            return "access denied";
        case ErrorKind::kIndexMissing:
            return "index missing";
        case ErrorKind::kNotATable:
            return "not a table";
        case ErrorKind::kCorrupt:
            return "corrupt";
        case ErrorKind::kIo:
            return "input/output error";
        case ErrorKind::kNotFound:
            return "not found";
        case ErrorKind::kExists:
            return "exists already";
        case ErrorKind::kInvalidArgument:
            return "invalid argument";
        case ErrorKind::kExpression:
            return "bad expression";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "error";
}

}  // namespace xbase
