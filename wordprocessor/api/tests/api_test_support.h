// Helpers shared by the document interface's tests.
#pragma once

#include <functional>
#include <string>

#include "core/exception.h"
#include "core/strings.h"

namespace qv::wp {

// The message of the error `call` raises, or "no error" when it returns.
inline std::string ErrorText(const std::function<void()>& call) {
  try {
    call();
  } catch (const core::Exception& e) {
    return core::U8(e.Message());
  }
  return "no error";
}

}  // namespace qv::wp
