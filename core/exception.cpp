// Base exception of the system.
#include "core/exception.h"

namespace qv::core {

// Stores each message in both string forms at construction, so that what() only returns a pointer
// and cannot fail. The first constructor needs message_ declared before utf8_, which is converted
// from it.
Exception::Exception(String message) : message_(std::move(message)), utf8_(U8(message_)) {}

Exception::Exception(std::string_view utf8Message)
    : message_(U16(utf8Message)), utf8_(utf8Message) {}

ArgumentNullException::ArgumentNullException(StringView argumentName)
    : ArgumentException(u"Argument '" + String(argumentName) + u"' must not be nil"),
      argumentName_(argumentName) {}

}  // namespace qv::core
