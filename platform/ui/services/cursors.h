// The program's cursor table: cursors installed under an index, which views show by
// that index.
#pragma once

#include <cstdint>

namespace qv::platform::ui {

enum class CursorShape : uint8_t {
  Default,
  Arrow,
  Hand,    // a pointing hand (links, hyperlinks in a preview)
  Zoom,    // a magnifier (zooming a preview)
  Format,  // a paint brush (copying a format)
  IBeam,
  Cross,
  SizeAll,
  Wait,
  HSplit,  // a bar with arrows left and right (a vertical line that moves sideways)
  VSplit   // a bar with arrows up and down
};

// The table's standard indices of the split cursors.
inline constexpr int32_t kHSplitCursor = -14;
inline constexpr int32_t kVSplitCursor = -15;

// Installs a cursor under the index (replacing what was there).
void SetScreenCursor(int32_t index, CursorShape shape);
// The cursor of the index; Default for one never installed.
CursorShape ScreenCursor(int32_t index);

}  // namespace qv::platform::ui
