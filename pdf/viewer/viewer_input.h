// The pointer buttons, shift state and keys the viewers take; the view maps its own events
// to these.
#pragma once

#include <cstdint>

namespace qv::pdf {

struct PDFViewerShiftState {
  bool Shift = false;
  bool Ctrl = false;
};

enum class PDFViewerKey : uint8_t {
  Enter,
  NumpadAdd,
  NumpadSubtract,
  Escape,
  Home,
  End,
  Left,
  Right,
  Up,
  Down,
  A,
  Other
};

enum class PDFViewerMouseButton : uint8_t { Left, Right, Middle };

}  // namespace qv::pdf
