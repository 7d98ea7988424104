// The paragraph tree with relative offsets.
#include "wordprocessor/model/story/paragraph_indexed_tree.h"

#include <algorithm>

#include "core/exception.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

// Nodes.

bool IndexedTreeNodeBase::IsFirstChild() const {
  // The root has no parent, so it does not count as a first child and may keep an offset above 0.
  return parent_ && parent_->Child(0) == this;
}

// Keeps two rules: a first child sits at run offset 0 and no child is below 0. A node that breaks
// one hands its offset to the parent and ends at 0 itself. With the parent at 10 and this node at
// -3, the parent becomes 7, this node 0 and the siblings gain 3, so absolute run indexes stay the
// same.
void IndexedTreeNodeBase::NormalizeFirstRunIndex() {
  if (parent_ && (relativeFirstRunIndex_ < 0 || (relativeFirstRunIndex_ > 0 && IsFirstChild())))
    parent_->ShiftRelativeFirstRunIndex(relativeFirstRunIndex_);
}

// The same rules for log positions, which SearchByLogPosition relies on in its binary search. Last
// run offsets have no such step, since no search here compares them.
void IndexedTreeNodeBase::NormalizeLogPosition() {
  if (parent_ && (relativeLogPosition_ < 0 || (relativeLogPosition_ > 0 && IsFirstChild())))
    parent_->ShiftRelativeLogPosition(relativeLogPosition_);
}

// What is added here is taken from the direct children, so their absolute run indexes do not
// change; deeper levels are relative to those children and need no touch. The delta must be passed
// by value: callers hand in a child's own offset, which becomes 0 partway through the loop over
// the children. The final call repeats the check one level up and ends at the root.
void IndexedTreeNodeBase::ShiftRelativeFirstRunIndex(int32_t delta) {
  relativeFirstRunIndex_ += delta;
  ShiftChildrenFirstRunIndex(delta);
  NormalizeFirstRunIndex();
}

void IndexedTreeNodeBase::ShiftRelativeLogPosition(int32_t delta) {
  relativeLogPosition_ += delta;
  ShiftChildrenLogPosition(delta);
  NormalizeLogPosition();
}

// Shows the first index, first run and log position offsets; the last run offset is left out.
core::String IndexedTreeNodeBase::OffsetsToString() const {
  return u"+" + core::IntToStr(firstRelativeIndex_) + u"," +
         core::IntToStr(relativeFirstRunIndex_) + u"," + core::IntToStr(relativeLogPosition_);
}

// Middle level.

void IndexedTreeNodeMiddleLevel::AddChild(std::unique_ptr<IndexedTreeNodeBase> child) {
  // The child's offsets are not touched, so the caller must already have made them relative to
  // this node.
  child->parent_ = this;
  children_.push_back(std::move(child));
}

void IndexedTreeNodeMiddleLevel::InsertChild(int32_t position,
                                             std::unique_ptr<IndexedTreeNodeBase> child) {
  child->parent_ = this;
  children_.insert(children_.begin() + position, std::move(child));
}

// Needs at least one child, as size() - 1 would wrap around on an empty vector. An index past the
// end yields the last child.
const IndexedTreeNodeBase* IndexedTreeNodeMiddleLevel::ChildContaining(
    int32_t relativeIndex) const {
  // A binary search: the first indexes rise.
  size_t low = 0, high = children_.size() - 1;
  while (low < high) {
    // Rounding up makes the search end: with low 0 and high 1, rounding down would test 0 again
    // and again. For first indexes 0, 4, 8 and index 5, child 1 passes, child 2 fails and child 1
    // is returned.
    const size_t middle = (low + high + 1) / 2;
    if (children_[middle]->firstRelativeIndex_ <= relativeIndex)
      low = middle;
    else
      high = middle - 1;
  }
  return children_[low].get();
}

CustomParagraph* IndexedTreeNodeMiddleLevel::FindItemByIndex(int32_t relativeIndex) const {
  const IndexedTreeNodeBase* child = ChildContaining(relativeIndex);
  return child->FindItemByIndex(relativeIndex - child->firstRelativeIndex_);
}

// Looking into the front child alone is enough because RemoveAt erases a child as soon as it is
// empty.
CustomParagraph* IndexedTreeNodeMiddleLevel::First() const {
  return children_.empty() ? nullptr : children_.front()->First();
}

CustomParagraph* IndexedTreeNodeMiddleLevel::Last() const {
  return children_.empty() ? nullptr : children_.back()->Last();
}

// Moves the children from the middle on into a new right sibling. The sibling's offsets are
// relative to this node's parent, just as this node's own are, so the caller can place it beside
// this node unchanged.
std::unique_ptr<IndexedTreeNodeMiddleLevel> IndexedTreeNodeMiddleLevel::SplitNode() {
  const int32_t half = maxChildrenCount_ / 2;
  const IndexedTreeNodeBase& pivot = *children_[static_cast<size_t>(half)];
  // The pivot's offsets are copied before the loop, because the pivot is the first child rebased
  // there and its own fields drop to 0. With children at first indexes 0, 3, 6, 9 and a half of 2,
  // the new node starts 6 after this one and its children start at 0 and 3.
  const int32_t deltaIndex = pivot.firstRelativeIndex_;
  const int32_t pivotFirst = pivot.relativeFirstRunIndex_;
  const int32_t pivotLast = pivot.relativeLastRunIndex_;
  const int32_t pivotLog = pivot.relativeLogPosition_;
  auto node = std::make_unique<IndexedTreeNodeMiddleLevel>(maxChildrenCount_);
  node->firstRelativeIndex_ = firstRelativeIndex_ + deltaIndex;
  node->relativeFirstRunIndex_ = pivotFirst + relativeFirstRunIndex_;
  node->relativeLastRunIndex_ = pivotLast + relativeLastRunIndex_;
  node->relativeLogPosition_ = pivotLog + relativeLogPosition_;
  for (size_t j = static_cast<size_t>(half); j < children_.size(); ++j) {
    std::unique_ptr<IndexedTreeNodeBase> child = std::move(children_[j]);
    child->firstRelativeIndex_ -= deltaIndex;
    child->relativeFirstRunIndex_ -= pivotFirst;
    child->relativeLastRunIndex_ -= pivotLast;
    child->relativeLogPosition_ -= pivotLog;
    node->AddChild(std::move(child));
  }
  // The slots cut off here hold only moved-from pointers, so no child is destroyed.
  children_.resize(static_cast<size_t>(half));
  return node;
}

std::unique_ptr<IndexedTreeNodeBase> IndexedTreeNodeMiddleLevel::Insert(
    int32_t relativeIndex, std::unique_ptr<CustomParagraph> item) {
  // An index equal to a child's first index goes into that child at its start.
  auto i = static_cast<int32_t>(children_.size()) - 1;
  // Children passed over start after the insertion point and each gain one item. With first
  // indexes 0, 4, 8 and an insertion at 4, the last becomes 9 and the item goes to child 1 at its
  // index 0. Child 0 is taken without a test.
  for (; i > 0; --i) {
    IndexedTreeNodeBase& child = *children_[static_cast<size_t>(i)];
    if (child.firstRelativeIndex_ <= relativeIndex) break;
    ++child.firstRelativeIndex_;
  }
  IndexedTreeNodeBase& child = *children_[static_cast<size_t>(i)];
  // The first index subtracted here is unshifted, as the loop stops before raising this child's. A
  // returned sibling has offsets relative to this node, not to the child.
  std::unique_ptr<IndexedTreeNodeBase> sibling =
      child.Insert(relativeIndex - child.firstRelativeIndex_, std::move(item));
  if (!sibling) return nullptr;
  // The child's new right sibling goes right after it.
  const int32_t position = i + 1;
  std::unique_ptr<IndexedTreeNodeMiddleLevel> split;
  // Splitting comes before the sibling is placed, so a node does not exceed its maximum. The first
  // indexes after the insertion point were already raised, so the split's own first index comes
  // out right without a correction.
  if (GetChildrenCount() >= maxChildrenCount_) split = SplitNode();
  const int32_t half = maxChildrenCount_ / 2;
  // A position equal to half stays on the left as that node's last child. On the right the
  // position is thus at least 1, and the split's first child keeps its offset of 0.
  if (split && position > half) {
    // The sibling's offsets are still relative to this node; adding the difference between the two
    // nodes makes them relative to the split and leaves the absolute values alone. If this node is
    // at log position 100 and the split at 160, a sibling at 75 becomes 15.
    const int32_t deltaIndex = split->firstRelativeIndex_ - firstRelativeIndex_;
    sibling->firstRelativeIndex_ -= deltaIndex;
    sibling->relativeFirstRunIndex_ += relativeFirstRunIndex_ - split->relativeFirstRunIndex_;
    sibling->relativeLastRunIndex_ += relativeLastRunIndex_ - split->relativeLastRunIndex_;
    sibling->relativeLogPosition_ += relativeLogPosition_ - split->relativeLogPosition_;
    split->InsertChild(position - half, std::move(sibling));
    return split;
  }
  InsertChild(position, std::move(sibling));
  return split;
}

// Returns true when this node has no children left, which tells the caller to drop it. The
// paragraph itself goes out through `removed`.
bool IndexedTreeNodeMiddleLevel::RemoveAt(int32_t relativeIndex,
                                          std::unique_ptr<CustomParagraph>& removed) {
  auto i = static_cast<int32_t>(children_.size()) - 1;
  for (; i > 0; --i) {
    IndexedTreeNodeBase& child = *children_[static_cast<size_t>(i)];
    if (child.firstRelativeIndex_ <= relativeIndex) break;
    --child.firstRelativeIndex_;
  }
  IndexedTreeNodeBase& child = *children_[static_cast<size_t>(i)];
  // The child is destroyed by the erase, so its reference must not be used afterwards. If it was
  // the first one, the next child becomes first and its run and position offsets move up into this
  // node. Its first index needs no such step: the emptied child held one item, so the loop above
  // has already lowered it from 1 to 0.
  if (child.RemoveAt(relativeIndex - child.firstRelativeIndex_, removed)) {
    children_.erase(children_.begin() + i);
    if (i == 0 && !children_.empty()) {
      const IndexedTreeNodeBase& first = *children_.front();
      if (first.relativeFirstRunIndex_ > 0)
        ShiftRelativeFirstRunIndex(first.relativeFirstRunIndex_);
      if (first.relativeLogPosition_ > 0) ShiftRelativeLogPosition(first.relativeLogPosition_);
    }
  }
  return children_.empty();
}

void IndexedTreeNodeMiddleLevel::RecalcParagraphsPositionsCore(int32_t relativeFrom,
                                                               int32_t relativeTo,
                                                               int32_t totalDescendantCount,
                                                               int32_t deltaLength,
                                                               int32_t deltaRunIndex) {
  // The range is relative to this node. When it covers all descendants, changing this node's
  // offsets moves them all at once, since theirs are relative to it; no child is visited.
  if (relativeFrom <= 0 && relativeTo >= totalDescendantCount - 1) {
    relativeFirstRunIndex_ += deltaRunIndex;
    relativeLastRunIndex_ += deltaRunIndex;
    relativeLogPosition_ += deltaLength;
    return;
  }
  relativeFrom = std::max(relativeFrom, 0);
  relativeTo = std::min(relativeTo, totalDescendantCount - 1);
  // `end` is the index after the current child's last item, known from the next child's first
  // index. With first indexes 0, 4, 8, a total of 12 and the range 5 to 11, child 2 (8 to 11) is
  // covered whole, child 1 gets the range 1 to 7 with a total of 4, and the loop then stops as 5
  // is past the new end 4.
  int32_t end = totalDescendantCount;
  for (auto i = static_cast<int32_t>(children_.size()) - 1; i >= 0; --i) {
    if (relativeFrom >= end) break;
    IndexedTreeNodeBase& child = *children_[static_cast<size_t>(i)];
    const int32_t first = child.firstRelativeIndex_;
    if (first <= relativeTo) {
      // The kinds are known, so the calls go straight to them; an inner node inside the
      // range moves whole right here.
      if (child.isLeaf_) {
        static_cast<IndexedTreeNodeLeafLevel&>(child).RecalcParagraphsPositionsCore(
            relativeFrom - first, relativeTo - first, end - first, deltaLength, deltaRunIndex);
      } else if (relativeFrom <= first && relativeTo >= end - 1) {
        child.relativeFirstRunIndex_ += deltaRunIndex;
        child.relativeLastRunIndex_ += deltaRunIndex;
        child.relativeLogPosition_ += deltaLength;
      } else {
        static_cast<IndexedTreeNodeMiddleLevel&>(child).RecalcParagraphsPositionsCore(
            relativeFrom - first, relativeTo - first, end - first, deltaLength, deltaRunIndex);
      }
    }
    end = first;
  }
}

// Works from the bottom up: the children settle first, which can still change their own offsets,
// and only then is the front child's offset moved into this node. The front child is brought to 0
// from either sign.
void IndexedTreeNodeMiddleLevel::OnEndMultipleRunSplit() {
  for (auto& child : children_) child->OnEndMultipleRunSplit();
  if (children_.empty()) return;
  const IndexedTreeNodeBase& first = *children_.front();
  if (first.relativeFirstRunIndex_ != 0) ShiftRelativeFirstRunIndex(first.relativeFirstRunIndex_);
  if (first.relativeLogPosition_ != 0) ShiftRelativeLogPosition(first.relativeLogPosition_);
}

// A plain subtraction with no normalising of the children: the calling shift has just added the
// same amount to this node, and a check per child would lead back into this node.
void IndexedTreeNodeMiddleLevel::ShiftChildrenFirstRunIndex(int32_t delta) {
  for (auto& child : children_) child->relativeFirstRunIndex_ -= delta;
}

void IndexedTreeNodeMiddleLevel::ShiftChildrenLogPosition(int32_t delta) {
  for (auto& child : children_) child->relativeLogPosition_ -= delta;
}

core::String IndexedTreeNodeMiddleLevel::ToString() const {
  core::String result = OffsetsToString() + u":(";
  for (size_t i = 0; i < children_.size(); ++i) {
    if (i > 0) result += u",";
    result += children_[i]->ToString();
  }
  return result + u")";
}

// Leaf level.

CustomParagraph* IndexedTreeNodeLeafLevel::FindItemByIndex(int32_t relativeIndex) const {
  // at() throws for an index outside the leaf, where the child search of the inner nodes would
  // settle for the nearest child.
  return items_.at(static_cast<size_t>(relativeIndex)).get();
}

CustomParagraph* IndexedTreeNodeLeafLevel::First() const {
  return items_.empty() ? nullptr : items_.front().get();
}

CustomParagraph* IndexedTreeNodeLeafLevel::Last() const {
  return items_.empty() ? nullptr : items_.back().get();
}

void IndexedTreeNodeLeafLevel::InsertWithShiftIndex(int32_t targetIndex,
                                                    std::unique_ptr<CustomParagraph> item) {
  // Items store their place in the leaf, so those from the target on must be renumbered before the
  // insertion. The new item's run and position offsets are left as it brought them; they have
  // meaning here only once its setters have run.
  for (size_t j = static_cast<size_t>(targetIndex); j < items_.size(); ++j)
    ++items_[j]->relativeIndex_;
  item->parent_ = this;
  item->relativeIndex_ = targetIndex;
  items_.insert(items_.begin() + targetIndex, std::move(item));
}

// Besides the offsets, each moved item gets a new parent and a new place in the leaf, as Index and
// the run and position getters climb from the item. For log offsets 0, 10, 25, 40 in a leaf at 100
// and a half of 2, the new leaf is at 125 with items at 0 and 15.
std::unique_ptr<IndexedTreeNodeLeafLevel> IndexedTreeNodeLeafLevel::SplitNode() {
  const int32_t half = maxChildrenCount_ / 2;
  const CustomParagraph& pivot = *items_[static_cast<size_t>(half)];
  const int32_t pivotFirst = pivot.relativeFirstRunIndex_;
  const int32_t pivotLast = pivot.relativeLastRunIndex_;
  const int32_t pivotLog = pivot.relativeLogPosition_;
  auto node = std::make_unique<IndexedTreeNodeLeafLevel>(maxChildrenCount_);
  node->firstRelativeIndex_ = firstRelativeIndex_ + half;
  node->relativeFirstRunIndex_ = pivotFirst + relativeFirstRunIndex_;
  node->relativeLastRunIndex_ = pivotLast + relativeLastRunIndex_;
  node->relativeLogPosition_ = pivotLog + relativeLogPosition_;
  for (size_t j = static_cast<size_t>(half); j < items_.size(); ++j) {
    std::unique_ptr<CustomParagraph> item = std::move(items_[j]);
    item->relativeIndex_ = static_cast<int32_t>(j) - half;
    item->parent_ = node.get();
    item->relativeFirstRunIndex_ -= pivotFirst;
    item->relativeLastRunIndex_ -= pivotLast;
    item->relativeLogPosition_ -= pivotLog;
    node->items_.push_back(std::move(item));
  }
  items_.resize(static_cast<size_t>(half));
  return node;
}

std::unique_ptr<IndexedTreeNodeBase> IndexedTreeNodeLeafLevel::Insert(
    int32_t relativeIndex, std::unique_ptr<CustomParagraph> item) {
  // With room left there is no sibling, and null tells the parents that no node has to be added.
  if (GetChildrenCount() < maxChildrenCount_) {
    InsertWithShiftIndex(relativeIndex, std::move(item));
    return nullptr;
  }
  std::unique_ptr<IndexedTreeNodeLeafLevel> split = SplitNode();
  const int32_t half = maxChildrenCount_ / 2;
  // With a maximum of 4, inserting at 3 puts the item in the new leaf at 1, which still starts 2
  // after this one. Inserting at 2 makes it the left leaf's third item, so the new leaf must start
  // 3 after instead of 2.
  if (relativeIndex > half) {
    split->InsertWithShiftIndex(relativeIndex - half, std::move(item));
  } else {
    InsertWithShiftIndex(relativeIndex, std::move(item));
    ++split->firstRelativeIndex_;
  }
  return split;
}

bool IndexedTreeNodeLeafLevel::RemoveAt(int32_t relativeIndex,
                                        std::unique_ptr<CustomParagraph>& removed) {
  const auto index = static_cast<size_t>(relativeIndex);
  // Clearing the parent marks the paragraph as outside the tree: Index and LogPosition then give
  // -1, and the run index getters raise the internal error. Its offsets stay relative to this leaf
  // until AfterRemove overwrites them.
  items_[index]->parent_ = nullptr;
  removed = std::move(items_[index]);
  items_.erase(items_.begin() + relativeIndex);
  // An empty leaf is about to be dropped by its parent, so neither renumbering nor normalising is
  // needed.
  if (items_.empty()) return true;
  for (size_t j = index; j < items_.size(); ++j) --items_[j]->relativeIndex_;
  // The new front item must stand at 0, so the leaf takes over its offsets and lowers the other
  // items by the same amounts.
  if (index == 0) {
    const CustomParagraph& first = *items_.front();
    if (first.relativeFirstRunIndex_ > 0) ShiftRelativeFirstRunIndex(first.relativeFirstRunIndex_);
    if (first.relativeLogPosition_ > 0) ShiftRelativeLogPosition(first.relativeLogPosition_);
  }
  return false;
}

// `value` is the offset the item has just been given. In a leaf at 10, a first item set to run
// index 13 has offset 3: the leaf moves to 13, the item to 0 and the other items down by 3. A
// positive offset on a later item is normal and stays.
void IndexedTreeNodeLeafLevel::EnsureValidRelativeFirstRunIndex(const CustomParagraph* item,
                                                                int32_t value) {
  if (value < 0 || (value > 0 && !items_.empty() && items_.front().get() == item))
    ShiftRelativeFirstRunIndex(value);
}

void IndexedTreeNodeLeafLevel::EnsureValidRelativeLogPosition(const CustomParagraph* item,
                                                              int32_t value) {
  if (value < 0 || (value > 0 && !items_.empty() && items_.front().get() == item))
    ShiftRelativeLogPosition(value);
}

void IndexedTreeNodeLeafLevel::RecalcParagraphsPositionsCore(int32_t relativeFrom,
                                                             int32_t relativeTo,
                                                             int32_t totalDescendantCount,
                                                             int32_t deltaLength,
                                                             int32_t deltaRunIndex) {
  if (items_.empty()) return;
  // The leaf moves as a whole only while its first item stands at run offset 0; otherwise the
  // covered items are shifted one by one below. A leaf offset that falls below 0 is passed on to
  // the parent at once.
  if (relativeFrom <= 0 && relativeTo >= totalDescendantCount - 1 &&
      items_.front()->relativeFirstRunIndex_ == 0) {
    relativeFirstRunIndex_ += deltaRunIndex;
    if (relativeFirstRunIndex_ < 0) NormalizeFirstRunIndex();
    relativeLogPosition_ += deltaLength;
    if (relativeLogPosition_ < 0) NormalizeLogPosition();
    relativeLastRunIndex_ += deltaRunIndex;
    return;
  }
  // The bounds may lie outside this leaf, as the parent passes the range on without clamping it to
  // the child.
  const auto last = std::min(relativeTo, GetChildrenCount() - 1);
  // An item pushed below 0 moves the leaf during this loop without spoiling the remaining steps.
  // With the leaf at run 5, items at 0, 2, 4 and a shift of -1 for the first two, item 0 drops to
  // -1, the leaf becomes 4 and the items 0, 3, 5; item 1 then becomes 2. The absolute indexes are
  // 4, 6, 9.
  for (int32_t j = std::max(relativeFrom, 0); j <= last; ++j)
    items_[static_cast<size_t>(j)]->ShiftRelativePosition(deltaLength, deltaRunIndex,
                                                          deltaRunIndex);
}

void IndexedTreeNodeLeafLevel::OnEndMultipleRunSplit() {
  if (items_.empty()) return;
  const CustomParagraph& first = *items_.front();
  if (first.relativeFirstRunIndex_ != 0) ShiftRelativeFirstRunIndex(first.relativeFirstRunIndex_);
  if (first.relativeLogPosition_ != 0) ShiftRelativeLogPosition(first.relativeLogPosition_);
}

void IndexedTreeNodeLeafLevel::ShiftChildrenFirstRunIndex(int32_t delta) {
  for (auto& item : items_) item->relativeFirstRunIndex_ -= delta;
}

void IndexedTreeNodeLeafLevel::ShiftChildrenLogPosition(int32_t delta) {
  for (auto& item : items_) item->relativeLogPosition_ -= delta;
}

// Items are written as run and position pairs with the same comma between pairs as inside them: a
// leaf at 4, 10, 25 with two items reads "+4,10,25:(0,0,1,7)".
core::String IndexedTreeNodeLeafLevel::ToString() const {
  core::String result = OffsetsToString() + u":(";
  for (size_t i = 0; i < items_.size(); ++i) {
    if (i > 0) result += u",";
    result += core::IntToStr(items_[i]->relativeFirstRunIndex_) + u"," +
              core::IntToStr(items_[i]->relativeLogPosition_);
  }
  return result + u")";
}

// Paragraphs.

namespace {
// The sums of the leaf's and its ancestors' offsets.
struct ChainOffsets {
  int32_t Index = 0;
  int32_t FirstRunIndex = 0;
  int32_t LastRunIndex = 0;
  int32_t LogPosition = 0;
};

// Includes the root's own offsets, which need not be 0. Gives zeros for a null node.
ChainOffsets SumChain(const IndexedTreeNodeBase* node) {
  ChainOffsets sums;
  for (; node; node = node->Parent()) {
    sums.Index += node->FirstRelativeIndex();
    sums.FirstRunIndex += node->RelativeFirstRunIndex();
    sums.LastRunIndex += node->RelativeLastRunIndex();
    sums.LogPosition += node->RelativeLogPosition();
  }
  return sums;
}
}  // namespace

CustomDocumentModel* CustomParagraph::GetDocumentModel() const {
  return PieceTable() ? PieceTable()->DocumentModel() : nullptr;
}

// The own place in the leaf plus the first index of each node up to the root: item 2 of a leaf at
// 4 under a node at 8 has index 14. Computed on each call, so it stays right when earlier
// paragraphs come or go.
int32_t CustomParagraph::Index() const {
  if (!parent_) return -1;
  int32_t result = relativeIndex_;
  for (const IndexedTreeNodeBase* node = parent_; node; node = node->Parent())
    result += node->FirstRelativeIndex();
  return result;
}

int32_t CustomParagraph::FirstRunIndex() const {
  // Outside the tree the stored value has no base to add to, so this raises instead of giving -1
  // as Index does.
  if (!parent_) RaiseInternalError();
  int32_t result = relativeFirstRunIndex_;
  for (const IndexedTreeNodeBase* node = parent_; node; node = node->Parent())
    result += node->RelativeFirstRunIndex();
  return result;
}

int32_t CustomParagraph::LastRunIndex() const {
  if (!parent_) RaiseInternalError();
  int32_t result = relativeLastRunIndex_;
  for (const IndexedTreeNodeBase* node = parent_; node; node = node->Parent())
    result += node->RelativeLastRunIndex();
  return result;
}

int32_t CustomParagraph::LogPosition() const {
  if (!parent_) return -1;
  int32_t result = relativeLogPosition_;
  for (const IndexedTreeNodeBase* node = parent_; node; node = node->Parent())
    result += node->RelativeLogPosition();
  return result;
}

// Takes an absolute run index, despite the name, and stores it relative to the leaf's chain. The
// check that follows may move the leaf and its other items' offsets, but not their absolute
// indexes.
void CustomParagraph::SetRelativeFirstRunIndex(int32_t value) {
  if (!parent_ || value < 0) RaiseInternalError();
  relativeFirstRunIndex_ = value - SumChain(parent_).FirstRunIndex;
  parent_->EnsureValidRelativeFirstRunIndex(this, relativeFirstRunIndex_);
}

void CustomParagraph::SetRelativeLastRunIndex(int32_t value) {
  if (!parent_) RaiseInternalError();
  if (value < 0) RaiseArgumentException(u"runIndex", value);
  // No normalising follows, so a last run offset may be negative or nonzero on a first item.
  relativeLastRunIndex_ = value - SumChain(parent_).LastRunIndex;
}

// Accepts a negative index, unlike SetRelativeLastRunIndex; AfterUndoRemove uses it to put back
// whatever value was stored.
void CustomParagraph::SetRelativeLastRunIndexWithoutCheck(int32_t runIndex) {
  if (!parent_) RaiseInternalError();
  relativeLastRunIndex_ = runIndex - SumChain(parent_).LastRunIndex;
}

void CustomParagraph::ShiftRelativeLastRunIndex(int32_t delta) {
  if (!parent_) RaiseInternalError();
  relativeLastRunIndex_ += delta;
}

void CustomParagraph::SetRelativeLogPosition(int32_t value) {
  if (!parent_) RaiseInternalError();
  if (value < 0) RaiseArgumentException(u"logPosition", value);
  relativeLogPosition_ = value - SumChain(parent_).LogPosition;
  parent_->EnsureValidRelativeLogPosition(this, relativeLogPosition_);
}

void CustomParagraph::ShiftRelativePosition(int32_t deltaLength, int32_t deltaFirstRunIndex,
                                            int32_t deltaLastRunIndex) {
  relativeLogPosition_ += deltaLength;
  relativeFirstRunIndex_ += deltaFirstRunIndex;
  relativeLastRunIndex_ += deltaLastRunIndex;
  // Only a first run offset below 0 is handed up here. The log position is not checked, which is
  // why ShiftLogPosition makes that check itself after this call.
  if (relativeFirstRunIndex_ < 0 && parent_)
    parent_->ShiftRelativeFirstRunIndex(relativeFirstRunIndex_);
}

void CustomParagraph::ShiftLogPosition(int32_t deltaLength) {
  ShiftRelativePosition(deltaLength, 0, 0);
  if (parent_) parent_->EnsureValidRelativeLogPosition(this, relativeLogPosition_);
}

// From here on the fields hold absolute values, not offsets, so that they survive changes to the
// tree while the paragraph is outside it. To be called once the paragraph has left its leaf.
void CustomParagraph::AfterRemove(int32_t firstRunIndex, int32_t lastRunIndex,
                                  int32_t logPosition) {
  relativeFirstRunIndex_ = firstRunIndex;
  relativeLastRunIndex_ = lastRunIndex;
  relativeLogPosition_ = logPosition;
}

// The paragraph must be back in a leaf, or the setters raise. Its fields still hold the absolute
// values from AfterRemove, and until this has run the getters would add the chain's offsets on top
// of them.
void CustomParagraph::AfterUndoRemove() {
  const int32_t firstRunIndex = relativeFirstRunIndex_;
  const int32_t lastRunIndex = relativeLastRunIndex_;
  const int32_t logPosition = relativeLogPosition_;
  SetRelativeFirstRunIndex(firstRunIndex);
  SetRelativeLastRunIndexWithoutCheck(lastRunIndex);
  SetRelativeLogPosition(logPosition);
}

// The tree.

IndexedTree::IndexedTree(int32_t maxChildrenCount) : maxChildrenCount_(maxChildrenCount) {
  // The qualified name binds the call to this class, as a constructor does not reach a derived
  // override. It gives the tree its first empty leaf, so root_ is set from the start.
  IndexedTree::Clear();
}

IndexedTree::~IndexedTree() = default;

std::unique_ptr<IndexedTreeNodeLeafLevel> IndexedTree::CreateLeafLevel() const {
  return std::make_unique<IndexedTreeNodeLeafLevel>(maxChildrenCount_);
}

std::unique_ptr<IndexedTreeNodeMiddleLevel> IndexedTree::CreateMiddleLevel() const {
  return std::make_unique<IndexedTreeNodeMiddleLevel>(maxChildrenCount_);
}

void IndexedTree::Clear() {
  // The found leaf is a bare pointer into the old tree and would dangle once root_ is replaced.
  ForgetFoundLeaf();
  root_ = CreateLeafLevel();
  count_ = 0;
}

CustomParagraph* IndexedTree::FindItemByIndex(int32_t index) const {
  if (index < 0 || index >= count_) RaiseArgumentException(u"Index", index);
  // Neighbouring lookups tend to fall in the same leaf, so the last one found is tried first by
  // climbing from it instead of searching down. For a leaf at 4 under a node at 8, index 13 gives
  // place 1. The atomic covers only this pointer: lookups may share it, but the tree must not
  // change meanwhile.
  if (const IndexedTreeNodeLeafLevel* leaf = foundLeaf_.load(std::memory_order_relaxed)) {
    int32_t relativeIndex = index;
    // The path below the root, as the descent subtracts it.
    for (const IndexedTreeNodeBase* node = leaf; node->Parent(); node = node->Parent())
      relativeIndex -= node->firstRelativeIndex_;
    if (relativeIndex >= 0 && relativeIndex < leaf->GetChildrenCount())
      return leaf->Item(relativeIndex);
  }
  const IndexedTreeNodeBase* node = root_.get();
  int32_t relativeIndex = index;
  while (!node->IsLeaf()) {
    node = static_cast<const IndexedTreeNodeMiddleLevel*>(node)->ChildContaining(relativeIndex);
    relativeIndex -= node->firstRelativeIndex_;
  }
  const auto* leaf = static_cast<const IndexedTreeNodeLeafLevel*>(node);
  foundLeaf_.store(leaf, std::memory_order_relaxed);
  return leaf->FindItemByIndex(relativeIndex);
}

int32_t IndexedTree::IndexOf(const CustomParagraph* item) const {
  if (!item || !item->Parent()) return -1;
  // Only a paragraph whose chain of nodes ends at this root is in this tree.
  const IndexedTreeNodeBase* node = item->Parent();
  while (node->Parent()) node = node->Parent();
  return node == root_.get() ? item->Index() : -1;
}

void IndexedTree::InsertCore(int32_t index, std::unique_ptr<CustomParagraph> item) {
  // An index equal to the count is allowed and appends.
  if (index < 0 || index > count_) RaiseArgumentException(u"Index", index);
  ForgetFoundLeaf();
  ++count_;
  std::unique_ptr<IndexedTreeNodeBase> sibling = root_->Insert(index, std::move(item));
  if (!sibling) return;
  // A sibling from the root means it was split, so the tree grows by one level at the top and all
  // leaves stay equally deep. Both halves carry offsets for the same parent level and are added as
  // they are.
  std::unique_ptr<IndexedTreeNodeMiddleLevel> root = CreateMiddleLevel();
  root->AddChild(std::move(root_));
  root->AddChild(std::move(sibling));
  root_ = std::move(root);
}

void IndexedTree::AddRange(std::vector<std::unique_ptr<CustomParagraph>> items) {
  for (auto& item : items) Add(std::move(item));
}

std::unique_ptr<CustomParagraph> IndexedTree::RemoveAt(int32_t index) {
  if (index < 0 || index >= count_) RaiseArgumentException(u"Index", index);
  // The removal may destroy the leaf the pointer refers to, so it is forgotten first.
  ForgetFoundLeaf();
  std::unique_ptr<CustomParagraph> removed;
  --count_;
  // Levels are not merged as the tree shrinks. Only a root left without items is replaced by a
  // leaf, because an inner node without children could not take the next insertion.
  if (root_->RemoveAt(index, removed)) root_ = CreateLeafLevel();
  return removed;
}

namespace {
// Visits the paragraphs in index order. The action must not insert or remove any: that would move
// items under the loop or destroy the leaf being walked.
void ForEachIn(const IndexedTreeNodeBase& node,
               const std::function<void(CustomParagraph*)>& action) {
  if (node.IsLeaf()) {
    const auto& leaf = static_cast<const IndexedTreeNodeLeafLevel&>(node);
    for (int32_t i = 0; i < leaf.GetChildrenCount(); ++i) action(leaf.Item(i));
    return;
  }
  const auto& middle = static_cast<const IndexedTreeNodeMiddleLevel&>(node);
  for (int32_t i = 0; i < middle.GetChildrenCount(); ++i) ForEachIn(*middle.Child(i), action);
}
}  // namespace

void IndexedTree::ForEach(const std::function<void(CustomParagraph*)>& action) const {
  ForEachIn(*root_, action);
}

std::vector<CustomParagraph*> IndexedTree::GetRange(int32_t index, int32_t count) const {
  std::vector<CustomParagraph*> result;
  if (count < 1) return result;
  result.reserve(static_cast<size_t>(count));
  // A range reaching past the end raises from FindItemByIndex, and nothing is returned.
  for (int32_t i = 0; i < count; ++i) result.push_back(FindItemByIndex(index + i));
  return result;
}

namespace {
// The last of `count` entries whose offset is at most `remaining`, the first when none is:
// the offsets of a normalised node rise from 0, so a binary search finds what a walk from
// the last entry back would.
template <typename Offset>
int32_t LastAtMost(int32_t count, int32_t remaining, Offset offset) {
  // Among equal offsets the last one wins: for 0, 5, 5, 9 and 5 remaining the result is 2.
  int32_t low = 0, high = count - 1;
  while (low < high) {
    const int32_t middle = (low + high + 1) / 2;
    if (offset(middle) <= remaining)
      low = middle;
    else
      high = middle - 1;
  }
  return low;
}
}  // namespace

// Gives the paragraph's index, -1 for a negative position or an empty tree, or ~Count() for a
// position after the last paragraph's end. The two negative results differ, as a count of at least
// 1 gives -2 or less: 3 paragraphs give -4.
int32_t ParagraphIndexedTree::SearchByLogPosition(int32_t logPosition) const {
  if (logPosition < 0 || Count() == 0) return -1;
  const IndexedTreeNodeBase* node = Root();
  // The root's own offset is 0 in a normalised tree; subtracting it keeps the search
  // right either way.
  int32_t remaining = logPosition - node->RelativeLogPosition();
  int32_t index = 0;
  // Stays true only while the last entry is chosen at each level, that is, when the candidate is
  // the tree's last paragraph. Only then can the position lie past the end of the text, so
  // EndLogPosition is not asked for otherwise.
  bool onLastPath = true;
  while (!node->IsLeaf()) {
    const auto* middle = static_cast<const IndexedTreeNodeMiddleLevel*>(node);
    const int32_t count = middle->GetChildrenCount();
    const int32_t i = LastAtMost(
        count, remaining, [middle](int32_t k) { return middle->Child(k)->RelativeLogPosition(); });
    if (i != count - 1) onLastPath = false;
    node = middle->Child(i);
    index += node->FirstRelativeIndex();
    remaining -= node->RelativeLogPosition();
  }
  const auto& leaf = static_cast<const IndexedTreeNodeLeafLevel&>(*node);
  const int32_t count = leaf.GetChildrenCount();
  const int32_t i = LastAtMost(count, remaining,
                               [&leaf](int32_t k) { return leaf.Item(k)->RelativeLogPosition(); });
  if (i != count - 1) onLastPath = false;
  const CustomParagraph* candidate = leaf.Item(i);
  if (onLastPath && candidate->EndLogPosition() < logPosition) return ~Count();
  return index + candidate->RelativeIndex();
}

void ParagraphIndexedTree::RecalcParagraphsPositionsCore(int32_t from, int32_t to,
                                                         int32_t deltaRunIndex,
                                                         int32_t deltaLength) {
  // An empty range changes nothing; bounds beyond the tree are clamped by the nodes.
  if (to < from) return;
  // The nodes take the length before the run delta, the reverse of this method's own order. Both
  // are int32_t, so a mix-up would compile and shift the wrong values.
  Root()->RecalcParagraphsPositionsCore(from, to, Count(), deltaLength, deltaRunIndex);
}

}  // namespace qv::wp
