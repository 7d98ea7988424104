// Vertical bands: giving the objects that the band tree moved into vertical bands back
// to the horizontal bands they came from.
#include "reports/engine/engine.h"
#include "reports/model/bands/band.h"
#include "reports/model/tree/objects_notify_list.h"

namespace qv::report {

void Engine::RestoreVerticalObjects() {
  // Back in the reverse order of the moves, each to its old place, so the horizontal
  // bands end with their objects as they were; this covers vertical data, header, footer
  // and group bands alike.
  std::vector<MovedVerticalObject> moved;
  moved.swap(movedVertical_);
  for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
    Component* object = it->Object;
    if (object->Parent() != it->Into) continue;
    object->SetOriginalBand(nullptr);
    object->SetParent(it->From);
    object->SetLeft(object->Left() + it->Into->Left());
    const int32_t now = it->From->Objects().IndexOf(object);
    if (it->Index >= 0 && now >= 0 && now != it->Index && it->Index < it->From->ObjectCount())
      it->From->Objects().Move(now, it->Index);
  }
}

}  // namespace qv::report
