// Outline groups of rows and columns.
#include "spreadsheet/model/outline_groups.h"

#include <algorithm>

#include "spreadsheet/model/history.h"
#include "spreadsheet/model/history_commands.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/values/spreadsheet_errors.h"
#include "spreadsheet/values/spreadsheet_resources.h"

namespace qv::sheet {

namespace {

// Keeps a tree of index ranges for rows or columns consistent while groups are added, cut, moved,
// merged, collapsed or freed. Edits run inside nested history actions and counted updates, so
// their merging and notification wait until the outermost update of a group ends. Changed() then
// carries an edit up the tree: children are clipped to their group, touching siblings merge,
// parents widen, and the root finally tells the owner. During undo or redo the level check,
// clipping, merging and widening are skipped. Because a merge frees groups, a group pointer may
// not outlive the update that protects it.
SpreadSheetHistory& GroupHistory(SpreadSheetTableItems* owner) {
  return owner->View()->SpreadSheet()->History();
}

// True while the history replays its commands; code that would derive further edits asks this
// first, so that a replay applies just the recorded ones.
bool GroupsReplaying(SpreadSheetTableItems* owner) {
  return GroupHistory(owner).InProcess();
}

// Runs `body` inside an action of the kind; the action is kept when the body fails
// halfway, so what it changed stays undoable.
template <typename Body>
void InGroupAction(SpreadSheetTableItems* owner, SpreadSheetHistoryActionClass kind, Body&& body) {
  SpreadSheetHistory& history = GroupHistory(owner);
  history.BeginAction(kind);
  try {
    body();
  } catch (...) {
    history.EndAction(false);
    throw;
  }
  history.EndAction(false);
}

// Runs `body` inside the group's update.
template <typename Body>
void InGroupUpdate(SpreadSheetTableItemGroup* group, Body&& body) {
  // The body must leave the group alive, since EndUpdate() is called on it whether the body
  // returns or throws.
  group->BeginUpdate();
  try {
    body();
  } catch (...) {
    group->EndUpdate();
    throw;
  }
  group->EndUpdate();
}

// Frees a child group: its children first, then the group leaves its parent (recorded).
void FreeGroup(SpreadSheetTableItemGroup* group) {
  SpreadSheetTableItems* owner = group->Owner();
  InGroupAction(owner, &SpreadSheetHistoryDeleteGroupAction::Create, [&] {
    // Children go first, each through its own recorded FreeGroup(), so the group is already empty
    // when it leaves its parent.
    group->DeleteAll();
    SpreadSheetHistory& history = GroupHistory(owner);
    std::unique_ptr<SpreadSheetHistoryChangeGroupParentCommand> command;
    // The command is built while the group still has its parent; ExtractChild() clears that link.
    if (history.CanAddCommand())
      command = std::make_unique<SpreadSheetHistoryChangeGroupParentCommand>(group, false);
    SpreadSheetTableItemGroup* parent = group->Parent();
    std::unique_ptr<SpreadSheetTableItemGroup> owned = parent->ExtractChild(group);
    if (command) {
      // Has to run before owned.reset(), because it is handed the group that is about to be
      // destroyed.
      command->Changed(owned.get(), true);
      history.AddCommand(std::move(command));
    }
    owned.reset();
    parent->EndUpdate();  // the extraction's pending change (see ExtractChild)
  });
}

}  // namespace

// ---- Group --------------------------------------------------------------------------------

SpreadSheetTableItemGroup::SpreadSheetTableItemGroup(SpreadSheetTableItems* owner,
                                                     int32_t startIndex, int32_t finishIndex)
    : owner_(owner) {
  // Out-of-range ends are clamped and reversed ones swapped, so startIndex_ <= finishIndex_ holds
  // from the start: (7, 3) becomes 3..7.
  const int32_t maxIndex = owner->GetMaxItemIndex();
  startIndex = std::clamp(startIndex, 0, maxIndex);
  finishIndex = std::clamp(finishIndex, 0, maxIndex);
  startIndex_ = std::min(startIndex, finishIndex);
  finishIndex_ = std::max(startIndex, finishIndex);
}

SpreadSheetTableItemGroup::~SpreadSheetTableItemGroup() {
  // Tells a Changed() call still running on this object that it may no longer touch its members.
  if (freedFlag_) *freedFlag_ = true;
  // Makes Changed() return at once during the teardown.
  freeing_ = true;
  children_.clear();
}

int32_t SpreadSheetTableItemGroup::MaxIndex() const {
  return owner_->GetMaxItemIndex();
}

void SpreadSheetTableItemGroup::BeginUpdate() {
  // Calls nest, and just the outermost one locks the view and blocks merging of the children.
  if (lockCount_++ == 0) {
    owner_->View()->BeginUpdate();
    ++childLockCount_;
  }
}

void SpreadSheetTableItemGroup::EndUpdate() {
  // An EndUpdate() without a matching BeginUpdate() is ignored, and inner calls only count down.
  if (lockCount_ == 0 || --lockCount_ > 0) return;
  --childLockCount_;
  // The view is fetched now because Changed() below may destroy this object, after which owner_
  // can't be read.
  SpreadSheetTableView* view = owner_->View();
  // Merging comes before the hasChanges_ test, since a merge sets that flag itself and is then
  // reported by the same Changed() call.
  ValidateChildren(false);
  if (hasChanges_) {
    // Cleared before the call, as the group may not exist after it.
    hasChanges_ = false;
    Changed();  // may free this group (merged into a sibling)
  }
  view->EndUpdate();
}

void SpreadSheetTableItemGroup::DeleteAll() {
  while (!children_.empty()) FreeGroup(children_.back().get());
}

SpreadSheetTableItemGroup* SpreadSheetTableItemGroup::AddChild(int32_t startIndex,
                                                               int32_t finishIndex) {
  auto group = std::make_unique<SpreadSheetTableItemGroup>(owner_, startIndex, finishIndex);
  SpreadSheetTableItemGroup* raw = group.get();
  // With the parent's update open, the new child is not merged with its siblings until the update
  // ends.
  InGroupAction(owner_, &SpreadSheetHistoryAddGroupAction::Create, [&] {
    InGroupUpdate(this, [&] {
      group.release();  // SetParent gives it to this group's children
      try {
        raw->SetParent(this);
      } catch (...) {
        // Without a parent the new group was never adopted, as when the level check throws, so it
        // is freed here; otherwise the parent's list owns it.
        if (!raw->parent_) delete raw;
        throw;
      }
    });
  });
  return raw;
}

// Height of the subtree, counting the group itself: 1 without children, 2 with one layer of them.
int32_t SpreadSheetTableItemGroup::Depth() const {
  int32_t deepest = 0;
  for (const auto& child : children_) deepest = std::max(deepest, child->Depth());
  return 1 + deepest;
}

void SpreadSheetTableItemGroup::CheckLevel(SpreadSheetTableItemGroup* parent) const {
  // Counts the whole moved subtree, not just its top. A childless group under a level 5 parent
  // gives 5 + 1 + 2 = 8 and passes, becoming level 6; under a level 6 parent it gives 9 and
  // throws.
  if (parent->Level() + Depth() + 2 > 8)
    throw SpreadSheetError(SpreadSheetText(u"sqeSpreadSheetOutlineLevelsLimit"));
}

int32_t SpreadSheetTableItemGroup::Level() const {
  // Starts at -1 so that the root, which has no parent, answers -1 and its direct children 0.
  int32_t level = -1;
  for (const SpreadSheetTableItemGroup* g = parent_; g; g = g->parent_) ++level;
  return level;
}

int32_t SpreadSheetTableItemGroup::Index() const {
  if (!parent_) return -1;
  for (size_t i = 0; i < parent_->children_.size(); ++i)
    if (parent_->children_[i].get() == this) return static_cast<int32_t>(i);
  return -1;
}

void SpreadSheetTableItemGroup::SortChildren() {
  // Find() and DoExpand() depend on this order by start index. The sort is stable, so children
  // with equal starts keep their relative order.
  std::stable_sort(children_.begin(), children_.end(),
                   [](const auto& a, const auto& b) { return a->startIndex_ < b->startIndex_; });
}

std::unique_ptr<SpreadSheetTableItemGroup> SpreadSheetTableItemGroup::ExtractChild(
    SpreadSheetTableItemGroup* child) {
  // The caller ends the update this opens once the child is settled.
  BeginUpdate();
  std::unique_ptr<SpreadSheetTableItemGroup> owned;
  for (auto it = children_.begin(); it != children_.end(); ++it)
    if (it->get() == child) {
      owned = std::move(*it);
      children_.erase(it);
      break;
    }
  // The child is now owned by the caller alone. If it was not in the list the result is null, yet
  // the update is open all the same and must be ended.
  if (owned) owned->parent_ = nullptr;
  // Makes the matching EndUpdate() run Changed() even if no merge follows.
  hasChanges_ = true;
  return owned;
}

void SpreadSheetTableItemGroup::InsertChild(std::unique_ptr<SpreadSheetTableItemGroup> child) {
  child->parent_ = this;
  // Inserts behind children with the same start, which keeps the list sorted without a new sort.
  // No validation or notification happens here; that is left to the caller.
  auto pos = std::upper_bound(children_.begin(), children_.end(), child->startIndex_,
                              [](int32_t s, const auto& g) { return s < g->startIndex_; });
  children_.insert(pos, std::move(child));
}

void SpreadSheetTableItemGroup::SetParent(SpreadSheetTableItemGroup* parent) {
  // Checked before anything is touched, so a refused move leaves the tree and the history as they
  // were.
  if (!GroupsReplaying(owner_)) CheckLevel(parent);
  if (parent == parent_) return;
  InGroupAction(owner_, &SpreadSheetHistoryChangeGroupAction::Create, [&] {
    SpreadSheetHistory& history = GroupHistory(owner_);
    std::unique_ptr<SpreadSheetHistoryChangeGroupParentCommand> command;
    // Built before the move, while parent_ still names the old parent; the flag is true for a
    // group that has never had one.
    if (history.CanAddCommand())
      command = std::make_unique<SpreadSheetHistoryChangeGroupParentCommand>(this, !parent_);
    std::unique_ptr<SpreadSheetTableItemGroup> self;
    SpreadSheetTableItemGroup* oldParent = parent_;
    if (oldParent)
      self = oldParent->ExtractChild(this);
    else
      self.reset(this);  // a new group: given to its first parent here
    parent->InsertChild(std::move(self));
    if (command) {
      command->Changed(this, false);
      history.AddCommand(std::move(command));
    }
    // Closes the update opened by ExtractChild(), and only now, when the group is settled under
    // its new parent and the command is stored.
    if (oldParent) oldParent->EndUpdate();
    // Fits the group into its new surroundings: merging with siblings and widening the parent, or
    // just a mark if an update is open.
    Changed();
  });
}

void SpreadSheetTableItemGroup::SetRangeRecorded(int32_t start, int32_t finish) {
  if (start == startIndex_ && finish == finishIndex_) return;
  InGroupAction(owner_, &SpreadSheetHistoryChangeGroupAction::Create, [&] {
    InGroupUpdate(this, [&] {
      SpreadSheetHistory& history = GroupHistory(owner_);
      // The command is created before the two assignments, while the group still holds its old
      // range. The root and groups without a parent record nothing.
      if (parent_ && history.CanAddCommand())
        history.AddCommand(std::make_unique<SpreadSheetHistoryChangeGroupRangeCommand>(this));
      startIndex_ = start;
      finishIndex_ = finish;
      Changed();
    });
  });
}

void SpreadSheetTableItemGroup::SetStartIndex(int32_t value) {
  value = std::clamp(value, 0, MaxIndex());
  if (value == startIndex_) return;
  // A start moved past the finish takes the finish along: 2..5 with start 8 becomes 8..8.
  SetRangeRecorded(value, std::max(finishIndex_, value));
}

void SpreadSheetTableItemGroup::SetFinishIndex(int32_t value) {
  value = std::clamp(value, 0, MaxIndex());
  if (value == finishIndex_) return;
  // The mirror case: 2..5 with finish 1 becomes 1..1.
  SetRangeRecorded(std::min(startIndex_, value), value);
}

void SpreadSheetTableItemGroup::ExchangeRange(int32_t& startIndex, int32_t& finishIndex) {
  InGroupUpdate(this, [&] {
    // Swapping leaves the former range in the caller's variables, so a second call with the same
    // variables reverses the first.
    std::swap(startIndex_, startIndex);
    std::swap(finishIndex_, finishIndex);
    Changed();
  });
}

// Smallest start and largest finish among the children. All of them are scanned because a child
// may reach past a later one until they are merged. Without children the outputs stay untouched.
bool SpreadSheetTableItemGroup::ChildRange(int32_t& start, int32_t& finish) const {
  if (children_.empty()) return false;
  start = children_.front()->startIndex_;
  finish = children_.front()->finishIndex_;
  for (const auto& c : children_) {
    start = std::min(start, c->startIndex_);
    finish = std::max(finish, c->finishIndex_);
  }
  return true;
}

void SpreadSheetTableItemGroup::ValidateRanges() {
  // Runs backwards because FreeGroup() removes the entry from children_.
  for (size_t i = children_.size(); i-- > 0;) {
    SpreadSheetTableItemGroup* c = children_[i].get();
    const int32_t s = std::max(c->startIndex_, startIndex_);
    const int32_t f = std::min(c->finishIndex_, finishIndex_);
    if (s != c->startIndex_ || f != c->finishIndex_) {
      // For a group 3..6, a child 5..9 is cut to 5..6, while a child 7..9 gives s = 7 and f = 6
      // and is freed.
      if (s > f)
        FreeGroup(c);  // nothing of it is left inside
      else
        c->SetRangeRecorded(s, f);
    }
  }
}

void SpreadSheetTableItemGroup::Changed() {
  if (freeing_) return;
  // Inside an update the change is only noted; EndUpdate() calls back here once the last lock is
  // gone.
  if (lockCount_ > 0) {
    hasChanges_ = true;
    return;
  }
  const bool replaying = GroupsReplaying(owner_);
  if (!replaying && parent_) ValidateRanges();
  if (parent_) {
    SpreadSheetTableItemGroup* parent = parent_;
    if (!replaying) {
      bool freed = false;
      bool* outer = freedFlag_;
      // Merging the siblings can destroy this very group. The destructor reports that through this
      // local flag, and the parent pointer was copied beforehand so that the walk upward can go
      // on.
      freedFlag_ = &freed;
      parent->ValidateChildren(false);
      if (freed) {
        // An outer Changed() on the same object may be waiting with its own flag, so the news is
        // passed on to it.
        if (outer) *outer = true;
        parent->Changed();
        return;
      }
      freedFlag_ = outer;
      int32_t s = 0, f = 0;
      // A child reaching outside widens its parent: 3..12 under 5..10 makes the parent 3..12. This
      // must precede parent->Changed(), whose ValidateRanges() would cut the child back instead.
      // The root is exempt, as its range is computed below.
      if (parent->parent_ && parent->ChildRange(s, f) &&
          (s < parent->startIndex_ || f > parent->finishIndex_))
        parent->SetRangeRecorded(std::min(s, parent->startIndex_),
                                 std::max(f, parent->finishIndex_));
    }
    parent->Changed();
    return;
  }
  // Only a group without a parent gets here. It spans 0 to the furthest child finish, or 0..0 when
  // empty.
  int32_t s = 0, f = 0;
  finishIndex_ = ChildRange(s, f) ? f : 0;
  startIndex_ = 0;
  owner_->Changed();
}

void SpreadSheetTableItemGroup::MoveChildrenTo(SpreadSheetTableItemGroup* target, int32_t after) {
  // Backwards, since SetParent() takes the child out of this list. Passing -1 for `after` moves
  // every child, as indexes start at 0.
  for (size_t i = children_.size(); i-- > 0;) {
    SpreadSheetTableItemGroup* c = children_[i].get();
    if (c->startIndex_ > after) c->SetParent(target);
  }
}

void SpreadSheetTableItemGroup::ValidateChildren(bool recursive) {
  if (childLockCount_ == 0 && children_.size() > 1 && !GroupsReplaying(owner_)) {
    // Both locks: no nested validation of this list, and this group's own change waits
    // for the caller.
    ++childLockCount_;
    ++lockCount_;
    try {
      SortChildren();
      // Going from the last pair to the first lets a merged group be compared with its own
      // predecessor next, so a chain of touching siblings collapses in one pass. The upper bound
      // on i guards against the list shrinking by more than one.
      for (size_t i = children_.size() - 1; i >= 1 && i < children_.size(); --i) {
        SpreadSheetTableItemGroup* g = children_[i].get();
        SpreadSheetTableItemGroup* p = children_[i - 1].get();
        // Siblings need a free index between them: 2..4 and 6..9 stay apart (5 < 6), but 2..4 and
        // 5..9 become 2..9.
        if (p->finishIndex_ + 1 < g->startIndex_) continue;
        InGroupUpdate(p, [&] {
          p->collapsedByUser_ = p->collapsedByUser_ || g->collapsedByUser_;
          // A sibling inside its predecessor must not shrink it.
          p->SetFinishIndex(std::max(p->finishIndex_, g->finishIndex_));
          // The children must move out first, because FreeGroup() deletes those still inside.
          g->MoveChildrenTo(p, -1);
          FreeGroup(g);
        });
      }
    } catch (...) {
      --childLockCount_;
      --lockCount_;
      throw;
    }
    --childLockCount_;
    --lockCount_;
  }
  if (recursive)
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->ValidateChildren(true);
}

SpreadSheetTableItemGroup* SpreadSheetTableItemGroup::Find(int32_t index, bool recursive) {
  // The root skips the range test, so its computed range never hides a child from the search.
  if (parent_ && (index < startIndex_ || index > finishIndex_)) return nullptr;
  // Only the last child starting at or before the index is a candidate. With children 2..4 and
  // 7..9, index 5 picks 2..4, which ends too early, so the answer is this group, or null at the
  // root.
  auto pos = std::upper_bound(children_.begin(), children_.end(), index,
                              [](int32_t i, const auto& g) { return i < g->startIndex_; });
  SpreadSheetTableItemGroup* found = nullptr;
  if (pos != children_.begin()) {
    SpreadSheetTableItemGroup* c = (pos - 1)->get();
    if (index <= c->finishIndex_) found = recursive ? c->Find(index, true) : c;
  }
  if (found) return found;
  return parent_ ? this : nullptr;
}

bool SpreadSheetTableItemGroup::HasOwnItems() const {
  // Adds up the children's lengths, which is right only while they don't overlap. Group 2..9 with
  // children 2..4 and 6..9 covers 7 of 8 indexes, so index 5 is its own.
  int64_t covered = 0;
  for (const auto& c : children_) covered += c->finishIndex_ - c->startIndex_ + 1;
  return covered < static_cast<int64_t>(finishIndex_) - startIndex_ + 1;
}

bool SpreadSheetTableItemGroup::Expanded() const {
  // False requires reaching an item exactly at finishIndex_ with every item met on the way hidden.
  // A walk that stops earlier, or finds no item, answers true.
  for (DynamicListItem* raw = owner_->FindNearest(startIndex_, true);
       raw && raw->Index() <= finishIndex_; raw = raw->NextItem()) {
    auto* item = static_cast<SpreadSheetTableItem*>(raw);
    if (item->Visible()) return true;
    if (item->Index() == finishIndex_) return false;
  }
  return true;
}

void SpreadSheetTableItemGroup::ShowItems(int32_t from, int32_t to) {
  // Adjacent boundaries give an empty gap, for example when a child starts where its parent does.
  if (from > to) return;
  owner_->ForEach(
      [](DynamicListItem* raw) { static_cast<SpreadSheetTableItem*>(raw)->SetVisible(true); }, from,
      to);
}

void SpreadSheetTableItemGroup::DoExpand() {
  // Shows the gaps between children and descends into those the user left open. For 2..9 with a
  // collapsed child 4..6, this shows 2..3 and 7..9.
  int32_t pos = startIndex_;
  for (const auto& c : children_) {
    ShowItems(pos, c->startIndex_ - 1);
    if (!c->collapsedByUser_) c->DoExpand();
    pos = c->finishIndex_ + 1;
  }
  ShowItems(pos, finishIndex_);
}

void SpreadSheetTableItemGroup::SetExpanded(bool value) {
  // Stored even if no item changes below, because DoExpand() of an ancestor consults it later.
  collapsedByUser_ = !value;
  if (value == Expanded()) return;
  // Looks for a collapsed ancestor. A flag that contradicts visible items is cleared; a truly
  // collapsed ancestor ends the call, so the items stay hidden until that ancestor is expanded.
  for (SpreadSheetTableItemGroup* a = parent_; a && a->parent_; a = a->parent_) {
    if (!a->collapsedByUser_) continue;
    if (a->Expanded())
      a->collapsedByUser_ = false;
    else
      return;
  }
  SpreadSheetTableView* view = owner_->View();
  view->BeginUpdate();
  owner_->BeginResize();
  try {
    InGroupAction(owner_, &SpreadSheetHistoryExpandGroupAction::Create, [&] {
      if (value) {
        DoExpand();
      } else {
        // Hides index by index through ItemAt(), since Expanded() would still answer true without
        // an item at the finish.
        for (int32_t i = startIndex_; i <= finishIndex_; ++i) owner_->ItemAt(i)->SetVisible(false);
      }
    });
  } catch (...) {
    owner_->EndResize();
    view->EndUpdate();
    throw;
  }
  owner_->EndResize();
  view->EndUpdate();
}

void SpreadSheetTableItemGroup::RemoveIndex(int32_t index) {
  if (index == startIndex_) {
    // A one-index group disappears altogether, so the object must not be used after this.
    if (startIndex_ == finishIndex_)
      FreeGroup(this);
    else
      SetStartIndex(index + 1);
  } else if (index == finishIndex_) {
    SetFinishIndex(index - 1);
  } else {
    SpreadSheetTableItemGroup* parent = parent_;
    // Splits the group around the index: 2..9 without 5 becomes 2..4 and 6..9. The parent's update
    // must stay open, because the new sibling overlaps this group until its finish is cut and
    // would otherwise be merged straight back.
    InGroupUpdate(parent, [&] {
      SpreadSheetTableItemGroup* sibling = parent->AddChild(index + 1, finishIndex_);
      // Delete() passes the deepest group holding the index, so no child straddles it and each
      // belongs wholly to one side.
      MoveChildrenTo(sibling, index);
      SetFinishIndex(index - 1);
    });
  }
}

// ---- Groups -------------------------------------------------------------------------------

SpreadSheetTableItemGroups::SpreadSheetTableItemGroups(SpreadSheetTableItems* owner)
    : owner_(owner), root_(std::make_unique<SpreadSheetTableItemGroup>(owner, 0, 0)) {}

void SpreadSheetTableItemGroups::Validate() {
  root_->ValidateChildren(true);
  // ValidateChildren() called outside an update leaves its merges marked as pending, so they are
  // reported here. If an update is open, its EndUpdate() does that.
  if (root_->hasChanges_ && root_->lockCount_ == 0) {
    root_->hasChanges_ = false;
    root_->Changed();
  }
}

SpreadSheetTableItemGroups::~SpreadSheetTableItemGroups() = default;

void SpreadSheetTableItemGroups::SetExpandButtonPosition(
    SpreadSheetTableItemGroupExpandButtonPosition value) {
  if (value == expandButtonPosition_) return;
  expandButtonPosition_ = value;
  owner_->Changed();
}

SpreadSheetTableItemGroup* SpreadSheetTableItemGroups::Add(int32_t index) {
  // Find() gives null where no group holds the index, and the new group then goes directly under
  // the root.
  SpreadSheetTableItemGroup* parent = root_->Find(index, true);
  if (!parent) parent = root_.get();
  return parent->AddChild(index, index);
}

void SpreadSheetTableItemGroups::Add(int32_t startIndex, int32_t finishIndex) {
  const int32_t maxIndex = owner_->GetMaxItemIndex();
  startIndex = std::clamp(startIndex, 0, maxIndex);
  finishIndex = std::clamp(finishIndex, 0, maxIndex);
  if (startIndex > finishIndex) std::swap(startIndex, finishIndex);
  InGroupAction(owner_, &SpreadSheetHistoryAddGroupAction::Create, [&] {
    // Holds back merging at the top level until all pieces exist. With a group 4..6, adding 2..8
    // creates 2..3, a child 4..6 inside the old group, and 7..8; the three touching top groups
    // then merge into 2..8 with 4..6 nested in it.
    InGroupUpdate(root_.get(), [&] {
      int32_t a = startIndex;
      while (a <= finishIndex) {
        SpreadSheetTableItemGroup* g = root_->Find(a, true);
        if (!g) g = root_.get();
        int32_t f = g == root_.get() ? finishIndex : std::min(g->FinishIndex(), finishIndex);
        // Stops the piece before the next child. As g is the deepest group holding a, no child
        // contains a, so f stays at least a and the loop advances.
        for (int32_t i = 0; i < g->Count(); ++i)
          if (g->Items(i)->StartIndex() >= a) {
            f = std::min(f, g->Items(i)->StartIndex() - 1);
            break;
          }
        g->AddChild(a, f);
        a = f + 1;
      }
    });
  });
}

void SpreadSheetTableItemGroups::Delete(int32_t startIndex, int32_t finishIndex) {
  const int32_t maxIndex = owner_->GetMaxItemIndex();
  startIndex = std::clamp(startIndex, 0, maxIndex);
  finishIndex = std::clamp(finishIndex, 0, maxIndex);
  // Unlike Add(), reversed ends are not swapped: the loop then has nothing to do.
  InGroupAction(owner_, &SpreadSheetHistoryDeleteGroupAction::Create, [&] {
    InGroupUpdate(root_.get(), [&] {
      for (int32_t i = startIndex; i <= finishIndex; ++i)
        if (SpreadSheetTableItemGroup* g = root_->Find(i, true)) g->RemoveIndex(i);
    });
  });
}

namespace {

void ExpandGroupToLevel(SpreadSheetTableItemGroup* group, int32_t level) {
  if (group->Count() == 0 || level == 0) {
    // The children are collapsed first so that their flags are set when the group expands, and
    // DoExpand() leaves them closed.
    for (int32_t i = 0; i < group->Count(); ++i) group->Items(i)->SetExpanded(false);
    // A group fully covered by a child has no items of its own to show, so it is not opened.
    if (group->HasOwnItems()) {
      std::vector<SpreadSheetTableItemGroup*> chain;
      for (SpreadSheetTableItemGroup* a = group; a && a->Parent(); a = a->Parent())
        chain.push_back(a);
      // From the outermost ancestor inwards, because SetExpanded(true) shows nothing while an
      // ancestor is still collapsed.
      for (size_t i = chain.size(); i-- > 0;) chain[i]->SetExpanded(true);
    }
    return;
  }
  for (int32_t i = 0; i < group->Count(); ++i) ExpandGroupToLevel(group->Items(i), level - 1);
}

}  // namespace

void SpreadSheetTableItemGroups::ExpandToLevel(int32_t level) {
  InGroupUpdate(root_.get(), [&] {
    InGroupAction(owner_, &SpreadSheetHistoryExpandGroupAction::Create, [&] {
      for (int32_t i = 0; i < root_->Count(); ++i) {
        // Level 0 opens the top groups with their children collapsed, and each further level goes
        // one layer deeper. A negative level leaves the flags of nested groups alone.
        if (level < 0)
          root_->Items(i)->SetExpanded(false);
        else
          ExpandGroupToLevel(root_->Items(i), level);
      }
    });
  });
}

}  // namespace qv::sheet
