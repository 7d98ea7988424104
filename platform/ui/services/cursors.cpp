// The cursor table.
#include "platform/ui/services/cursors.h"

#include <mutex>
#include <unordered_map>

namespace qv::platform::ui {

namespace {

struct CursorTable {
  std::mutex Mutex;
  std::unordered_map<int32_t, CursorShape> Shapes{{kHSplitCursor, CursorShape::HSplit},
                                                  {kVSplitCursor, CursorShape::VSplit}};
};

CursorTable& Cursors() {
  static CursorTable table;
  return table;
}

}  // namespace

void SetScreenCursor(int32_t index, CursorShape shape) {
  std::lock_guard lock(Cursors().Mutex);
  Cursors().Shapes[index] = shape;
}

CursorShape ScreenCursor(int32_t index) {
  std::lock_guard lock(Cursors().Mutex);
  auto it = Cursors().Shapes.find(index);
  return it == Cursors().Shapes.end() ? CursorShape::Default : it->second;
}

}  // namespace qv::platform::ui
