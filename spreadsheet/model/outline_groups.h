// The outline groups of a sheet's rows or columns: a tree of index ranges under an
// invisible root. Children lie inside their parent, siblings never touch (touching or
// overlapping siblings merge), nesting stops at level 6; collapsing hides the range,
// expanding shows it again with the children the user had not collapsed. Every change is
// recorded for undo.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace qv::sheet {

class SpreadSheetTableItemGroups;
class SpreadSheetTableItems;

enum class SpreadSheetTableItemGroupExpandButtonPosition : uint8_t {
  gebpGroupStart,
  gebpGroupFinish
};

class SpreadSheetTableItemGroup {
 public:
  // A group over the range (clamped and ordered) that belongs to no parent yet.
  SpreadSheetTableItemGroup(SpreadSheetTableItems* owner, int32_t startIndex, int32_t finishIndex);
  ~SpreadSheetTableItemGroup();
  SpreadSheetTableItemGroup(const SpreadSheetTableItemGroup&) = delete;
  SpreadSheetTableItemGroup& operator=(const SpreadSheetTableItemGroup&) = delete;

  void BeginUpdate();
  void EndUpdate();
  // Frees the children, the last first.
  void DeleteAll();
  // A new child over the range.
  SpreadSheetTableItemGroup* AddChild(int32_t startIndex, int32_t finishIndex);
  // The deepest group (recursive) or child holding the index; this group when no child
  // does; none outside the range (the root answers none instead of itself).
  SpreadSheetTableItemGroup* Find(int32_t index, bool recursive = true);
  // False when the range minus the children's ranges is empty.
  bool HasOwnItems() const;

  int32_t Count() const { return static_cast<int32_t>(children_.size()); }
  SpreadSheetTableItemGroup* Items(int32_t index) const {
    return children_[static_cast<size_t>(index)].get();
  }
  int32_t StartIndex() const { return startIndex_; }
  void SetStartIndex(int32_t value);
  int32_t FinishIndex() const { return finishIndex_; }
  void SetFinishIndex(int32_t value);
  // A visible existing item in the range, or a missing one, makes it expanded.
  bool Expanded() const;
  void SetExpanded(bool value);
  void ToggleExpanded() { SetExpanded(!Expanded()); }
  bool CollapsedByUser() const { return collapsedByUser_; }
  // As a document stored it (no items change).
  void SetCollapsedByUser(bool v) { collapsedByUser_ = v; }
  // The place among the parent's children; -1 for the root.
  int32_t Index() const;
  // -1 for the root, 0 for its children.
  int32_t Level() const;
  SpreadSheetTableItems* Owner() const { return owner_; }
  SpreadSheetTableItemGroup* Parent() const { return parent_; }

  // Moves the group under another parent (undoable); raises the outline-level error when
  // the nesting would pass 8 levels, changing nothing.
  void SetParent(SpreadSheetTableItemGroup* parent);
  // Undo's own steps: the range without recording, a child inserted or taken out.
  void ExchangeRange(int32_t& startIndex, int32_t& finishIndex);
  std::unique_ptr<SpreadSheetTableItemGroup> ExtractChild(SpreadSheetTableItemGroup* child);
  void InsertChild(std::unique_ptr<SpreadSheetTableItemGroup> child);

 private:
  friend class SpreadSheetTableItemGroups;
  void Changed();
  int32_t Depth() const;
  void CheckLevel(SpreadSheetTableItemGroup* parent) const;
  void SortChildren();
  // Merges touching or overlapping children (not while a replay runs).
  void ValidateChildren(bool recursive);
  void ValidateRanges();
  bool ChildRange(int32_t& start, int32_t& finish) const;
  void ShowItems(int32_t from, int32_t to);
  void DoExpand();
  void RemoveIndex(int32_t index);
  void MoveChildrenTo(SpreadSheetTableItemGroup* target, int32_t after);
  int32_t MaxIndex() const;
  void SetRangeRecorded(int32_t start, int32_t finish);

  int32_t finishIndex_ = 0;
  int32_t startIndex_ = 0;
  bool hasChanges_ = false;
  int32_t lockCount_ = 0;
  SpreadSheetTableItems* owner_;
  SpreadSheetTableItemGroup* parent_ = nullptr;
  std::vector<std::unique_ptr<SpreadSheetTableItemGroup>> children_;
  int32_t childLockCount_ = 0;
  bool collapsedByUser_ = false;
  bool freeing_ = false;
  bool* freedFlag_ = nullptr;  // set when the group is freed while a caller still holds it
};

class SpreadSheetTableItemGroups {
 public:
  explicit SpreadSheetTableItemGroups(SpreadSheetTableItems* owner);
  ~SpreadSheetTableItemGroups();
  SpreadSheetTableItemGroups(const SpreadSheetTableItemGroups&) = delete;
  SpreadSheetTableItemGroups& operator=(const SpreadSheetTableItemGroups&) = delete;

  void BeginUpdate() { root_->BeginUpdate(); }
  void EndUpdate() { root_->EndUpdate(); }
  SpreadSheetTableItemGroup* Find(int32_t index, bool recursive = true) {
    return root_->Find(index, recursive);
  }
  // A one-index group under the deepest group holding the index.
  SpreadSheetTableItemGroup* Add(int32_t index);
  // Groups the range one level deeper than it is (pieces merge with touching siblings).
  void Add(int32_t startIndex, int32_t finishIndex);
  // Takes one level of grouping off the range.
  void Delete(int32_t startIndex, int32_t finishIndex);
  void DeleteAll() { root_->DeleteAll(); }
  // Shows the groups down to the level; a negative level collapses every top group.
  void ExpandToLevel(int32_t level);
  void Validate();

  int32_t Count() const { return root_->Count(); }
  SpreadSheetTableItemGroup* Items(int32_t index) const { return root_->Items(index); }
  SpreadSheetTableItemGroup* Root() const { return root_.get(); }
  SpreadSheetTableItems* Owner() const { return owner_; }
  SpreadSheetTableItemGroupExpandButtonPosition ExpandButtonPosition() const {
    return expandButtonPosition_;
  }
  void SetExpandButtonPosition(SpreadSheetTableItemGroupExpandButtonPosition value);

 private:
  SpreadSheetTableItems* owner_;
  SpreadSheetTableItemGroupExpandButtonPosition expandButtonPosition_ =
      SpreadSheetTableItemGroupExpandButtonPosition::gebpGroupFinish;
  std::unique_ptr<SpreadSheetTableItemGroup> root_;
};

}  // namespace qv::sheet
