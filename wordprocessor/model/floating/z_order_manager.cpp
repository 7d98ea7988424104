// Z-order arrangement and normalisation.
#include "wordprocessor/model/floating/z_order_manager.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace qv::wp {

namespace z_order_manager_impl {
// Computes new z-orders for the arrangement commands on a list sorted lowest first. Each command
// derives a candidate from the neighbours' values in 64-bit arithmetic and writes it only if it
// fits in 32 bits. Otherwise RunNormalized renumbers the objects, sorts a copy of the list and
// runs the same command on it at the selected object's new position. The commands write z-orders
// but never reorder the list they are given, so a caller must sort again before the next command.
bool FitsZOrder(int64_t value) {
  return value >= std::numeric_limits<int32_t>::min() &&
         value <= std::numeric_limits<int32_t>::max();
}

// Widened to 64 bits so that adding or subtracting one at the 32-bit limits gives a value
// FitsZOrder can reject, not an overflow.
int64_t Z(const ZOrderManager::ObjectList& objects, int32_t index) {
  return objects[static_cast<size_t>(index)]->ZOrder();
}

// The cast narrows without a check, so a computed value has to be known to fit before it gets
// here.
void SetZ(const ZOrderManager::ObjectList& objects, int32_t index, int64_t value) {
  objects[static_cast<size_t>(index)]->SetZOrder(static_cast<int32_t>(value));
}

// Whether IncrementZOrders over (from, to) stays in range, walked on plain values.
bool IncrementFits(const ZOrderManager::ObjectList& objects, int32_t from, int32_t to) {
  if (from + 1 >= to) return true;
  // `previous` holds the value the predecessor would have after its raise, just as
  // IncrementZOrders reads it back after writing. This lets SendToBack learn that a raise would
  // overflow before any z-order is written.
  int64_t previous = Z(objects, from);
  for (int32_t k = from + 1; k < to; ++k) {
    const int64_t z = Z(objects, k);
    if (z - previous > 0) return true;
    if (!FitsZOrder(z + 1)) return false;
    previous = z + 1;
  }
  return true;
}

// Numbers a sorted group upwards, usually giving former ties separate numbers: 3, 3, 7 becomes 1,
// 2, 3. An object whose old z-order equals the number just given shares that number, so 0, 0, 5, 5
// becomes 0, 0, 1, 2. The front group starts at 0 only when its lowest z-order is 0.
void RenumberGroup(const std::vector<IZOrderedObject*>& group, bool behind) {
  int64_t number = 0;
  int64_t previousZ = 0;
  for (size_t k = 0; k < group.size(); ++k) {
    IZOrderedObject* object = group[k];
    const int64_t z = object->ZOrder();
    if (k == 0)
      number = behind || z != 0 ? 1 : 0;
    else if (z != previousZ)
      ++number;
    if (behind) object->SetIsBehindDoc(true);
    object->SetZOrder(static_cast<int32_t>(number));
    previousZ = number;  // the next object compares with this one's new value
  }
}
}  // namespace z_order_manager_impl

namespace zom = z_order_manager_impl;

int ZOrderedObjectComparer::Compare(const IZOrderedObject* left,
                                    const IZOrderedObject* right) const {
  const int32_t l = left->ZOrder();
  const int32_t r = right->ZOrder();
  return l < r ? -1 : (l > r ? 1 : 0);
}

void ZOrderManager::BringToFront(const ObjectList& objects, int32_t i) {
  const int32_t last = static_cast<int32_t>(objects.size()) - 1;
  if (i >= last || i < 0) return;
  // One above the highest is enough: with 1, 2, 5 the first object gets 6 and the others keep
  // their values.
  const int64_t value = zom::Z(objects, last) + 1;
  if (!zom::FitsZOrder(value)) return RunNormalized(objects, i, &ZOrderManager::BringToFront);
  zom::SetZ(objects, i, value);
}

void ZOrderManager::BringForward(const ObjectList& objects, int32_t i) {
  const int32_t last = static_cast<int32_t>(objects.size()) - 1;
  if (i >= last || i < 0) return;
  // With no free number between the next two objects, the selected one cannot be placed between
  // them by its own z-order alone. For 1, 5, 6 the first two become 2 and 1; for 1, 2, 5 there is
  // a gap, so the first simply becomes 3.
  const bool swap = i + 2 <= last && zom::Z(objects, i + 2) - zom::Z(objects, i + 1) == 1;
  // Taken before Swap, while the object still has its old z-order; computed afterwards, 1, 5, 6
  // would give 6 and tie with the third object.
  const int64_t value = (swap ? zom::Z(objects, i) : zom::Z(objects, i + 1)) + 1;
  if (!zom::FitsZOrder(value)) return RunNormalized(objects, i, &ZOrderManager::BringForward);
  if (swap) Swap(objects, i, i + 1);
  zom::SetZ(objects, i, value);
}

void ZOrderManager::SendBackward(const ObjectList& objects, int32_t i) {
  const int32_t last = static_cast<int32_t>(objects.size()) - 1;
  if (i <= 0 || i > last) return;
  // Mirrors BringForward downwards: for 1, 2, 9 the last two become 9 and 8, while for 1, 5, 9 the
  // last object just takes 4.
  const bool swap = i - 2 >= 0 && std::abs(zom::Z(objects, i - 1) - zom::Z(objects, i - 2)) == 1;
  const int64_t value = (swap ? zom::Z(objects, i) : zom::Z(objects, i - 1)) - 1;
  if (!zom::FitsZOrder(value)) return RunNormalized(objects, i, &ZOrderManager::SendBackward);
  if (swap) Swap(objects, i, i - 1);
  zom::SetZ(objects, i, value);
}

void ZOrderManager::SendToBack(const ObjectList& objects, int32_t i) {
  const int32_t last = static_cast<int32_t>(objects.size()) - 1;
  if (i < 0 || i > last) return;
  const int64_t first = zom::Z(objects, 0);
  if (i == 0) {
    if (!zom::IncrementFits(objects, 0, last))
      return RunNormalized(objects, i, &ZOrderManager::SendToBack);
    IncrementZOrders(objects, 0, last);
  } else if (first == 0) {
    // The object takes 0 and the ones before it move up where they touch.
    zom::SetZ(objects, i, 0);
    // For 0, 1, 4, 5 with the last object selected, the result is 1, 2, 4, 0: the raise stops at
    // the gap before 4.
    zom::SetZ(objects, 0, zom::Z(objects, 0) + 1);
    IncrementZOrders(objects, 0, i);
  } else {
    // Below the lowest, also when the lowest is negative (0 would leave it in front).
    if (!zom::FitsZOrder(first - 1)) return RunNormalized(objects, i, &ZOrderManager::SendToBack);
    zom::SetZ(objects, i, first - 1);
  }
}

void ZOrderManager::Swap(const ObjectList& objects, int32_t a, int32_t b) {
  const int64_t za = zom::Z(objects, a);
  const int64_t zb = zom::Z(objects, b);
  zom::SetZ(objects, a, zb);
  zom::SetZ(objects, b, za);
}

void ZOrderManager::IncrementZOrders(const ObjectList& objects, int32_t from, int32_t to) {
  for (int32_t k = from + 1; k < to; ++k) {
    const int64_t z = zom::Z(objects, k);
    // Reads the predecessor after its own raise, so one step can push the next. The first object
    // already above its predecessor ends the walk.
    if (z - zom::Z(objects, k - 1) > 0) return;
    if (!zom::FitsZOrder(z + 1)) return;
    zom::SetZ(objects, k, z + 1);
  }
}

void ZOrderManager::Normalize(const ObjectList& objects) {
  std::vector<IZOrderedObject*> behind;
  std::vector<IZOrderedObject*> front;
  std::vector<IZOrderedObject*> negative;
  for (IZOrderedObject* object : objects) {
    if (object->IsBehindDoc())
      behind.push_back(object);
    else if (object->ZOrder() >= 0)
      front.push_back(object);
    else
      negative.push_back(object);
  }
  const ZOrderedObjectComparer comparer;
  const auto less = [&comparer](const IZOrderedObject* a, const IZOrderedObject* b) {
    return comparer.Compare(a, b) < 0;
  };
  std::stable_sort(behind.begin(), behind.end(), less);
  std::stable_sort(front.begin(), front.end(), less);
  std::stable_sort(negative.begin(), negative.end(), less);
  // Appended after sorting, so the formerly negative objects end up above those already behind the
  // text: 2, 4 with -3, -1 become 1, 2 and 3, 4.
  behind.insert(behind.end(), negative.begin(), negative.end());
  zom::RenumberGroup(front, false);
  zom::RenumberGroup(behind, true);
}

void ZOrderManager::RunNormalized(const ObjectList& objects, int32_t objectIndex, Command command) {
  // Remembered by pointer because renumbering and sorting can change its position.
  IZOrderedObject* selected = objects[static_cast<size_t>(objectIndex)];
  Normalize(objects);
  ObjectList sorted = objects;
  const ZOrderedObjectComparer comparer;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&comparer](const IZOrderedObject* a, const IZOrderedObject* b) {
                     return comparer.Compare(a, b) < 0;
                   });
  const auto at = std::find(sorted.begin(), sorted.end(), selected);
  (this->*command)(sorted, static_cast<int32_t>(at - sorted.begin()));
}

}  // namespace qv::wp
