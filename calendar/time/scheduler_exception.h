// The calendar engine's exception, its raising routines and its named texts.
#pragma once

#include <initializer_list>

#include "core/exception.h"
#include "core/resource_strings.h"

namespace qv::cal {

using core::String;
using core::StringView;

// Raised by the engine's own checks; the message is one of the engine's named texts.
class SchedulerException : public core::Exception {
 public:
  using core::Exception::Exception;
};

[[noreturn]] void RaiseSchedulerError(StringView message);
[[noreturn]] void RaiseSchedulerErrorFmt(StringView format, std::initializer_list<StringView> args);

// The engine's texts by name (registered on first use), so a localizer can replace them.
core::ResourceStringRepository& CalendarStrings();
String CalendarText(StringView name);

}  // namespace qv::cal
