// The arrangement commands of floating objects (bring to front, bring forward, send
// backward, send to back) and the renumbering of z-orders after a document is read.
#pragma once

#include <cstdint>
#include <vector>

#include "wordprocessor/model/units/utils_types.h"

namespace qv::wp {

// Orders two objects by z-order.
class ZOrderedObjectComparer {
 public:
  // -1, 0 or 1 as the left z-order is lower than, equal to or higher than the right one.
  int Compare(const IZOrderedObject* left, const IZOrderedObject* right) const;
};

// Works on the floating objects of one story sorted by z-order, lowest first; the
// commands take the selected object's position in that list and only write z-orders
// (each write an undoable property change). Holds no state.
class ZOrderManager {
 public:
  using ObjectList = std::vector<IZOrderedObject*>;
  virtual ~ZOrderManager() = default;

  virtual void BringToFront(const ObjectList& objects, int32_t objectIndex);
  virtual void BringForward(const ObjectList& objects, int32_t objectIndex);
  virtual void SendBackward(const ObjectList& objects, int32_t objectIndex);
  virtual void SendToBack(const ObjectList& objects, int32_t objectIndex);

  void Swap(const ObjectList& objects, int32_t objectIndex, int32_t secondIndex);
  // Raises each z-order after `from` and before `to` by one while it is not above its
  // predecessor's.
  void IncrementZOrders(const ObjectList& floatingObjectList, int32_t from, int32_t to);
  // Small, orderly z-orders: the objects in front of the text from 0 or 1 up, those
  // behind it (with the negative ones in front of the text, which move behind it) from 1.
  void Normalize(const ObjectList& objects);

 private:
  // A command whose new z-order would leave the 32-bit range runs again on the
  // normalised, re-sorted list.
  using Command = void (ZOrderManager::*)(const ObjectList&, int32_t);
  void RunNormalized(const ObjectList& objects, int32_t objectIndex, Command command);
};

}  // namespace qv::wp
