// The shift engine: building a container's tree or list from its objects' design
// positions, shifting the objects below those that changed height, moving them up again
// after content scaling, and undoing that.
#include "reports/engine/shift_engine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "reports/model/bands/band.h"
#include "reports/model/tree/report_component.h"
#include "reports/model/tree/type_casts.h"
#include "reports/model/views/view.h"

namespace qv::report {

namespace {

// Absorbs rounding, so that edges which merely touch do not count as overlapping.
constexpr long double kShiftTolerance = 0.0001L;

// A rectangle of the tree build, in the container's coordinates.
struct ShiftRect {
  // The build compares these copies, with the root's made-up rectangle among them, instead of
  // asking the objects each time.
  long double L = 0, T = 0, W = 0, H = 0;
  long double R() const { return L + W; }
  long double B() const { return T + H; }
};

// Spans 0 to 100 and 100 to 200 do not overlap, while a zero-width object at 50 does overlap 0 to
// 100.
bool ShiftOverlapH(long double l1, long double r1, long double l2, long double r2) {
  return l1 < r2 - kShiftTolerance && l2 < r1 - kShiftTolerance;
}

bool ShiftOverlapV(const ShiftRect& a, const ShiftRect& b) {
  return a.T < b.B() - kShiftTolerance && b.T < a.B() - kShiftTolerance;
}

// An object that is not a view has no mode of its own and moves with whatever is above it.
ShiftMode ShiftModeOf(const ReportComponent* object) {
  const auto* view = CastOnceAType<const View>(object);
  return view ? view->GetShiftMode() : ShiftMode::Always;
}

// An object's shift pointer may hold an item or, for a container, a structure; the cast gives null
// for the latter.
ShiftItem* ShiftItemOf(const ReportComponent* object) {
  return object ? CastOnceAType<ShiftItem>(object->ShiftObject()) : nullptr;
}

long double ShiftBottom(const ShiftItem* item) {
  return item->Top() + item->Height();
}

}  // namespace

// ---- items ------------------------------------------------------------------------------

ShiftItem::ShiftItem(ReportComponent* object) : object_(object) {
  // Takes the pointer even if a structure held it, which is why StructureOf also searches the list
  // of containers.
  if (object_) object_->SetShiftObject(this);
}

ShiftItem::~ShiftItem() {
  // Another item or structure may have taken the pointer meanwhile, and that one must not be
  // cleared.
  if (object_ && object_->ShiftObject() == this) object_->SetShiftObject(nullptr);
}

// The item stays linked with an empty object when its component goes. Position and size then read
// as 0, setters do nothing, and the shifting loops skip it.
void ShiftItem::ForgetComponent(ReportComponent* component) {
  if (component == object_) object_ = nullptr;
}

// Links both ways without taking ownership; the structure's item list owns the items.
void ShiftItem::AddExist(ShiftItem* item) {
  children_.push_back(item);
  item->parents_.push_back(this);
}

long double ShiftItem::Top() const {
  return object_ ? object_->Top() : 0;
}

void ShiftItem::SetTop(long double value) {
  if (object_) object_->SetTop(value);
}

long double ShiftItem::Height() const {
  return object_ ? object_->Height() : 0;
}

void ShiftItem::SetHeight(long double value) {
  if (object_) object_->SetHeight(value);
}

long double ShiftItem::Left() const {
  return object_ ? object_->Left() : 0;
}

long double ShiftItem::Width() const {
  return object_ ? object_->Width() : 0;
}

void ShiftItem::SaveState() {
  // Only the first call stores anything, so after several scaling rounds RestoreState still
  // returns to the size and place from before the first one.
  if (!stored_) stored_ = SavedState{Height(), Top()};
}

void ShiftItem::RestoreState() {
  if (!stored_) return;
  SetHeight(stored_->Height);
  SetTop(stored_->Top);
  if (auto* s = CastOnceAType<Stretcheable>(object_)) s->RestoreContentScale();
  // Emptied so that a later SaveState can store a new starting point.
  stored_.reset();
}

// ---- structures -------------------------------------------------------------------------

ShiftStructure::ShiftStructure(ObjectShiftEngine& engine, ReportComponent* container, bool linear)
    : engine_(engine), container_(container), linear_(linear) {
  // A container that is already an item of an outer structure keeps that item, otherwise it could
  // no longer be shifted there.
  if (container_ && !container_->ShiftObject()) container_->SetShiftObject(this);
}

ShiftStructure::~ShiftStructure() {
  if (container_ && container_->ShiftObject() == this) container_->SetShiftObject(nullptr);
}

void ShiftStructure::ForgetComponent(ReportComponent* component) {
  if (component != container_) return;
  // Cleared first, so the destructor will not touch the departing component. The structure is then
  // queued rather than deleted, since this method is still running on it.
  container_ = nullptr;
  engine_.ContainerToDestroyQueue(this);
}

// ---- the engine -------------------------------------------------------------------------

ObjectShiftEngine::ObjectShiftEngine() = default;

ObjectShiftEngine::~ObjectShiftEngine() {
  destroyQueue_.clear();
  containers_.clear();
}

void ObjectShiftEngine::Clear() {
  destroyQueue_.clear();
  containers_.clear();
}

// Frees the structures whose container has gone. PrepareShiftTree and ShiftObjects call it on
// entry, before they look up a structure.
void ObjectShiftEngine::ClearDestroyQueue() {
  destroyQueue_.clear();
}

void ObjectShiftEngine::ClearContainer(ReportComponent* container) {
  auto it = std::find_if(containers_.begin(), containers_.end(),
                         [container](const auto& s) { return s->Container() == container; });
  if (it != containers_.end()) containers_.erase(it);
}

void ObjectShiftEngine::ContainerToDestroyQueue(ShiftStructure* structure) {
  auto it = std::find_if(containers_.begin(), containers_.end(),
                         [structure](const auto& s) { return s.get() == structure; });
  if (it == containers_.end()) return;
  // Only the owning pointer moves to the queue; the structure keeps its address, so the caller can
  // still return through it.
  destroyQueue_.push_back(std::move(*it));
  containers_.erase(it);
}

ShiftStructure* ObjectShiftEngine::StructureOf(ReportComponent* container) const {
  if (!container) return nullptr;
  if (auto* own = dynamic_cast<ShiftStructure*>(container->ShiftObject()))
    if (own->Container() == container) return own;
  // A container that is itself an object of another structure keeps its item as its
  // shift pointer.
  for (const auto& s : containers_)
    if (s->Container() == container) return s.get();
  return nullptr;
}

// Builds the structure once per container and keeps it: later calls return early, and the links
// stay as the positions gave them at the first call until Clear or ClearContainer drops them.
void ObjectShiftEngine::PrepareShiftTree(ReportComponent* container) {
  ClearDestroyQueue();
  if (!container || StructureOf(container)) return;
  auto* band = dynamic_cast<Band*>(container);
  // Without a structure, ShiftObjects, ReShiftNodeUP and RestoreState find nothing to do for this
  // band.
  if (band && band->GetShiftEngine() == ShiftEngine::seDontShift) return;
  const long double width = container->Width();
  // An object takes part if its left or right edge lies within the container's width, both ends
  // included.
  auto within = [width](long double x) { return x >= 0 && x <= width; };
  std::vector<std::unique_ptr<ShiftItem>> sorted;
  for (int32_t i = 0; i < container->ObjectCount(); ++i) {
    auto* object = CastOnceAType<ReportComponent>(container->ObjectAt(i));
    if (!object || width <= 0) continue;
    if (within(object->Left()) || within(object->Left() + object->Width()))
      sorted.push_back(std::make_unique<ShiftItem>(object));
  }
  // BuildTree and the linear passes look only at later items for objects below, so they depend on
  // this order. Equal tops keep the container's order.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return a->Top() < b->Top(); });
  const bool linear = band && band->GetShiftEngine() == ShiftEngine::seLinear;
  auto structure = std::make_unique<ShiftStructure>(*this, container, linear);
  if (linear)
    structure->Items() = std::move(sorted);
  else
    BuildTree(*structure, sorted);
  containers_.push_back(std::move(structure));
}

void ObjectShiftEngine::BuildTree(ShiftStructure& structure,
                                  std::vector<std::unique_ptr<ShiftItem>>& sorted) {
  // The root stands for a strip just above the container's objects, as wide as the
  // container, so every object with nothing above it hangs below the root.
  std::vector<std::unique_ptr<ShiftItem>> all;
  std::vector<ShiftRect> rects;
  all.reserve(sorted.size() + 1);
  rects.reserve(sorted.size() + 1);
  // The root has no object, which is how the shifting code tells it from a real parent.
  all.push_back(std::make_unique<ShiftItem>(nullptr));
  rects.push_back({0, -1, structure.Container()->Width() + 1, 1});
  for (auto& item : sorted) {
    rects.push_back({item->Left(), item->Top(), item->Width(), item->Height()});
    all.push_back(std::move(item));
  }
  const size_t n = all.size();
  // Links run from a smaller top to a larger one, so when an item's turn comes all its possible
  // parents have been handled.
  for (size_t i = 0; i < n; ++i) {
    ShiftItem* parent = all[i].get();
    if (!parent) continue;
    // An item without parents gets no children either. It is dropped below, and no other item may
    // be left pointing to it.
    if (i == 0 || !parent->Parents().empty()) {
      const ShiftRect& a = rects[i];
      for (size_t j = i + 1; j < n; ++j) {
        ShiftItem* child = all[j].get();
        if (!child) continue;
        const ShiftRect& b = rects[j];
        // The child must start lower, share some width with the parent and not stand beside it
        // vertically.
        if (!(a.T < b.T) || !ShiftOverlapH(a.L, a.R(), b.L, b.R()) || ShiftOverlapV(a, b)) continue;
        const long double overlapL = std::max(a.L, b.L), overlapR = std::min(a.R(), b.R());
        // Another object between them, covering their common width, carries the child
        // instead. The horizontal test comes first and the first blocker ends the search.
        bool blocked = false;
        // For three stacked objects A, M and B this leaves the links A to M and M to B but none
        // from A to B; B then gets A's shift through M. Overlapping a part of the common width is
        // enough to block.
        for (size_t k = i + 1; k < j && !blocked; ++k) {
          if (!all[k]) continue;
          const ShiftRect& m = rects[k];
          if (!ShiftOverlapH(m.L, m.R(), overlapL, overlapR)) continue;
          // With a zero height involved, the object between blocks only if the child starts below
          // it; at equal tops it does not.
          if (!((m.H > 0 && b.H > 0) || b.T > m.T + kShiftTolerance)) continue;
          blocked = !ShiftOverlapV(m, a) && !ShiftOverlapV(m, b);
        }
        if (!blocked) parent->AddExist(child);
      }
    }
    // An object that hangs below no one never moves.
    if (i > 0 && parent->Parents().empty()) all[i].reset();
  }
  for (auto& item : all)
    if (item) structure.Items().push_back(std::move(item));
}

// Starts a new pass for one object. The amount is its change in height, positive for growth and
// negative for shrinking; PrepareObjects first gives 0 and calls again once the height is
// measured.
void ObjectShiftEngine::InitShiftAmount(ReportComponent* object, long double amount) {
  ShiftItem* item = ShiftItemOf(object);
  if (!item) return;
  item->ShiftAmount = amount;
  item->ShiftedTo = 0;
  object->UnlockAnchorsUpdate();
  item->MinDist = 0;
  item->Shifted = false;
}

void ObjectShiftEngine::ShiftObjects(ReportComponent* container) {
  ClearDestroyQueue();
  ShiftStructure* s = StructureOf(container);
  if (!s) return;
  if (s->Linear())
    ShiftLinear(*s);
  else if (ShiftItem* root = s->Root())
    ShiftTreeNode(root, 0);
}

// Moves everything below the node. Here x is how far the node's bottom edge moved, its own shift
// plus its growth, and the same sum is passed on for each child. The heights must already be the
// new ones, since ShiftBottom reads them.
void ObjectShiftEngine::ShiftTreeNode(ShiftItem* node, long double x) {
  node->Shifted = true;
  node->ShiftedTo = x;
  if (x != 0 && node->ReportObject()) node->ReportObject()->LockAnchorsUpdate();
  const bool hasParents = !node->Parents().empty();
  const bool isObject = node->ReportObject() != nullptr;
  for (ShiftItem* child : node->ShiftChildren()) {
    if (!child->ReportObject()) continue;
    const long double old = child->ShiftedTo;
    const long double bottom = ShiftBottom(node);
    // Another parent already pushed it at least as far.
    if (hasParents && child->MinDist > 0 && child->MinDist >= bottom - kShiftTolerance) continue;
    // Takes back the shift from an earlier parent before applying a larger one. With C at 10 below
    // A, grown by 5, and B, grown by 20, A puts C at 15; then B takes it back to 10 and moves it
    // to 30.
    if ((hasParents && child->MinDist > 0 && child->MinDist < bottom && old > 0) ||
        (child->ShiftedTo != 0 && x != 0))
      child->SetTop(child->Top() - (old - child->ShiftAmount));
    long double next = old;
    const ShiftMode mode = ShiftModeOf(child->ReportObject());
    // An upward shift moves the child whatever its mode.
    if (mode == ShiftMode::Always || x < 0) {
      child->SetTop(child->Top() + x);
      next = x + child->ShiftAmount;
    } else if (mode == ShiftMode::DontShift) {
      next = child->ShiftAmount;  // it stays, but its own growth still pushes its children
    } else if (isObject && bottom > child->Top()) {
      // An object of this mode moves just far enough to clear the node: with the bottom at 30 and
      // its top at 25 it moves by 5.
      const long double previous = child->Top();
      child->SetTop(bottom);
      next = bottom - previous + child->ShiftAmount;
    }
    // Remembers the lowest bottom that has pushed this child, so that a higher parent visited
    // later does not undo the push.
    if (hasParents) child->MinDist = std::max(child->MinDist, bottom);
    // Goes deeper again only when the amount changed, so a child reached through several parents
    // does not repeat the same work.
    if (!child->Shifted || std::fabs(static_cast<double>(child->ShiftedTo - next)) >= 0.0001)
      ShiftTreeNode(child, next);
  }
}

// Adds up the shifts in ShiftedTo while the tops stay untouched until the final loop, so each
// comparison is made between positions from before the shift.
void ObjectShiftEngine::ShiftLinear(ShiftStructure& structure) {
  auto& items = structure.Items();
  for (size_t i = 0; i < items.size(); ++i) {
    ShiftItem* a = items[i].get();
    const ReportComponent* q = a->ReportObject();
    if (!q) continue;
    const long double e = a->ShiftAmount, f = a->ShiftedTo;
    for (size_t j = i + 1; j < items.size(); ++j) {
      ShiftItem* b = items[j].get();
      const ReportComponent* s = b->ReportObject();
      if (!s || ShiftModeOf(s) == ShiftMode::DontShift) continue;
      // Subtracting the growth gives the old bottom: an object at 0 grown from 10 to 30 has e =
      // 20, so one at 10 still counts as below it.
      bool below = s->Top() >= q->Top() + q->Height() - e - kShiftTolerance;
      if (below && ShiftModeOf(s) == ShiftMode::WhenOverlapped)
        below = s->Left() <= q->Left() + q->Width() - kShiftTolerance &&
                s->Left() + s->Width() - kShiftTolerance >= q->Left();
      if (!below) continue;
      long double g = b->ShiftedTo;
      const long double h = f + q->Top() + q->Height();
      // Growth takes the largest push. Shrinking takes the smallest, unless the present shift
      // would leave the object above the new bottom.
      if (e > 0 || (b->Shifted && g + s->Top() < h))
        g = std::max(g, e + f);
      else
        g = std::min(g, e + f);
      // Stops a shrinking object from pulling up one that another still holds. With b at 10 below
      // an unchanged bottom of 10, a neighbour shrunk by 5 would bring it to 5; as MinDist is 10,
      // the scan for this neighbour ends and b stays.
      if (b->Shifted && b->MinDist > g + s->Top()) break;
      b->MinDist = std::max(b->MinDist, h);
      b->ShiftedTo = g;
      b->Shifted = true;
    }
  }
  for (auto& item : items)
    if (item->ReportObject()) item->SetTop(item->Top() + item->ShiftedTo);
}

// Gives one object its smaller height and closes the space below it. The caller must first store
// the negative difference with InitShiftAmount, as this limits how far the others rise. Returns
// null if the container has no structure.
ReportComponent* ObjectShiftEngine::ReShiftNodeUP(ReportComponent* container,
                                                  ReportComponent* object, long double newHeight) {
  ShiftStructure* s = StructureOf(container);
  if (!s) return nullptr;
  if (s->Linear()) return ReShiftLinear(*s, object, newHeight);
  ShiftItem* item = ShiftItemOf(object);
  if (!item) return nullptr;
  return ReShiftTreeNode(item, item->ShiftAmount, true, newHeight);
}

ReportComponent* ObjectShiftEngine::ReShiftTreeNode(ShiftItem* item, long double x, bool shrinking,
                                                    long double newHeight) {
  // Only the object being scaled changes its height; the recursive calls clear the pass state of
  // objects that merely moved up.
  if (shrinking) {
    item->SaveState();
    item->SetHeight(newHeight);
  } else {
    item->ShiftedTo = item->MinDist = item->ShiftAmount = 0;
    item->Shifted = false;
  }
  ShiftItem* lowest = item;
  for (ShiftItem* child : item->ShiftChildren()) {
    if (!child->ReportObject()) continue;
    long double parentsBottom = -std::numeric_limits<long double>::infinity();
    for (const ShiftItem* p : child->Parents())
      if (p->ReportObject()) parentsBottom = std::max(parentsBottom, ShiftBottom(p));
    if (!std::isfinite(static_cast<double>(parentsBottom))) continue;
    long double gap = parentsBottom - child->Top();
    if (gap < 0 && std::fabs(static_cast<double>(child->ShiftedTo - x)) > 0.0001) {
      // The child rises to its lowest parent but by no more than the shrinkage, which keeps the
      // design spacing. With x = -10 and the child at 30, a lowest parent bottom of 25 moves it by
      // 5, and one of 5 by 10.
      gap = std::max(gap, x);
      child->SaveState();
      child->SetTop(child->Top() + gap);
      // Called after the child has its new top, because the objects below measure against its
      // bottom.
      ReShiftTreeNode(child, x, false, 0);
      // Set after the recursive call, which clears it. A second path to a child already moved by
      // the full x then leaves it alone.
      child->ShiftedTo = gap;
      if (ShiftBottom(child) > ShiftBottom(lowest)) lowest = child;
    }
  }
  return lowest->ReportObject();
}

ReportComponent* ObjectShiftEngine::ReShiftLinear(ShiftStructure& structure,
                                                  ReportComponent* object, long double newHeight) {
  auto& items = structure.Items();
  if (items.empty()) return nullptr;
  ShiftItem* lowest = items.front().get();
  ShiftItem* shrinking = nullptr;
  size_t from = 0;
  for (size_t k = 0; k < items.size(); ++k) {
    ShiftItem* item = items[k].get();
    if (!item->ReportObject()) continue;
    if (item->ReportObject() == object) {
      item->SaveState();
      item->SetHeight(newHeight);
      shrinking = item;
      from = k;
    } else if (shrinking &&
               std::fabs(static_cast<double>(item->Top() - shrinking->Top())) > 0.0001) {
      long double above = 0;
      bool any = false;
      // Finds the lowest bottom among the items from the scaled object onwards that end at or
      // above this one's top. Those before it in the list have already been moved, so the gap
      // follows the new layout.
      for (size_t m = from; m < k; ++m) {
        const ShiftItem* other = items[m].get();
        if (!other->ReportObject() || ShiftBottom(other) > item->Top()) continue;
        above = any ? std::max(above, ShiftBottom(other)) : ShiftBottom(other);
        any = true;
      }
      long double gap = above - item->Top();
      if (gap < 0 &&
          std::fabs(static_cast<double>(item->ShiftedTo - shrinking->ShiftAmount)) > 0.0001) {
        item->SaveState();
        // As in the tree, the rise is never larger than the scaled object's shrinkage.
        gap = std::max(gap, shrinking->ShiftAmount);
        item->SetTop(item->Top() + gap);
        item->ShiftedTo = gap;
      }
      item->ShiftAmount = 0;
      item->Shifted = false;
    }
    if (ShiftBottom(item) > ShiftBottom(lowest)) lowest = item;
  }
  return lowest->ReportObject();
}

// Undoes the scaling moves when the content still does not fit. Items without a saved state are
// left as they are.
void ObjectShiftEngine::RestoreState(ReportComponent* container) {
  if (ShiftStructure* s = StructureOf(container))
    for (auto& item : s->Items()) item->RestoreState();
}

}  // namespace qv::report
