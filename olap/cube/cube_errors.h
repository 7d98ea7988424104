// The engine's exception, its message table and the engine's string repository (every
// text the engine shows or raises, by name, so that a localizer can replace it).
#pragma once

#include <cstdint>
#include <initializer_list>

#include "core/exception.h"
#include "core/resource_strings.h"

namespace qv::olap {

// The engine's own exception: the formatted message and its message number.
class Error : public core::Exception {
 public:
  Error(int32_t errorCode, core::String message)
      : core::Exception(std::move(message)), errorCode_(errorCode) {}
  int32_t ErrorCode() const { return errorCode_; }

 private:
  int32_t errorCode_;
};

// The engine's texts: the sixteen error messages ("CubeError0" .. "CubeError15"), the
// quarter names, the script and format texts and the short-read message.
core::ResourceStringRepository& CubeResources();
// The text registered under `name` (the name itself when none is), a leading "!" dropped.
core::String CubeText(core::StringView name);

// Raises Error with message `code` (0 to 15) formatted with `args` ("%s" placeholders).
[[noreturn]] void RaiseCubeError(int32_t code, std::initializer_list<core::StringView> args = {});
// Error 0 with the text of the named resource: what the stream readers raise when a cube
// stream ends early or holds an impossible count.
[[noreturn]] void RaiseCubeStreamError(core::StringView resourceName);

}  // namespace qv::olap
