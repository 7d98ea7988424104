// Handlers of ours that the toolkit calls (a click, a timer, a menu item, painting): what
// one throws is reported as a fault of the window whose work it is (fault_report.h) where
// it is caught, and never unwinds through the toolkit's own code, which is not built to
// be unwound (it would leak, or leave a window's painting half done).
#pragma once

#include <utility>

namespace qv::platform::ui {

// Reports the exception being handled as a fault of `owner` (the current fault owner
// when null). Only inside a catch block.
void ReportHandlerFault(const void* owner = nullptr) noexcept;

template <typename Handler>
void RunHandler(Handler&& handler) noexcept {
  try {
    std::forward<Handler>(handler)();
  } catch (...) {
    ReportHandlerFault();
  }
}

}  // namespace qv::platform::ui
