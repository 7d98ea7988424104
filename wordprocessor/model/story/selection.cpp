// Selection items, the selection's items and ranges, and its structure notifications.
#include "wordprocessor/model/story/selection.h"

#include <algorithm>

#include "wordprocessor/model/editing/selected_table_cells.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/piece_table_iterators.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

// Items.

SelectionItem::SelectionItem(SimplePieceTable* pieceTable)
    : DocumentInterval(pieceTable),
      batchUpdateHelper_(std::make_unique<BatchUpdateHelper>(
          this, BatchUpdateHelper::LifetimeStrategy::Persistent)) {}

SelectionItem::~SelectionItem() = default;

// Both offsets belong to the old position, so moving either end clears them, even when the same
// value is set again.
void SelectionItem::SetStart(int32_t value) {
  SetStartLogPosition(value);
  rightOffset_ = 0;
  leftOffset_ = 0;
}

void SelectionItem::SetEnd(int32_t value) {
  SetEndLogPosition(value);
  rightOffset_ = 0;
  leftOffset_ = 0;
}

void SelectionItem::UpdateStartPosition() {
  DocumentInterval::UpdateStartPosition();
}

void SelectionItem::UpdateEndPosition() {
  DocumentInterval::UpdateEndPosition();
}

// A real move drops the previous-box flag, so a flag set before this call is lost.
void SelectionItem::OnChanged(bool startChanged, bool endChanged) {
  if (!startChanged && !endChanged) return;
  usePreviousBoxBounds_ = false;
  OnChangedCore();
}

// Under an update lock the change is only remembered; the last EndUpdate or CancelUpdate comes
// back here with the lock gone and raises the event once for the whole batch.
void SelectionItem::OnChangedCore() {
  if (IsUpdateLocked())
    changed_ = true;
  else
    RaiseChanged();
}

void SelectionItem::RaiseChanged() {
  if (!Changed.Empty()) Changed.Invoke(this, EventArgs::Empty());
}

void SelectionItem::OnLastEndUpdate() {
  if (changed_) OnChangedCore();
}

// Cancelling still reports the change, because nothing here takes the moved ends back.
void SelectionItem::OnLastCancelUpdate() {
  if (changed_) OnChangedCore();
}

int32_t SelectionItem::GetStartParagraphIndex() const {
  return PieceTable()->FindParagraphIndex(NormalizedStart());
}

// The end is exclusive, so the last paragraph is found from the position before it. If the second
// paragraph starts at 5, the selection 0..5 looks up 4 and stays within the first, while a caret
// at 5 looks up 5.
int32_t SelectionItem::GetEndParagraphIndex() const {
  const int32_t end = NormalizedEnd();
  if (end > 0 && end != NormalizedStart()) return PieceTable()->FindParagraphIndex(end - 1);
  return PieceTable()->FindParagraphIndex(end);
}

// Only a caret expands, and only when it is past the first position of a word: in a word at 0..5,
// a caret at 2 moves back to 0. A caret at 0 stays put here and in CalculateEndPosition, so the
// two give an empty interval rather than the word after it.
DocumentModelPosition SelectionItem::CalculateStartPosition(bool allowExpanding) const {
  DocumentModelPosition position = Interval().NormalizedStart();
  if (allowExpanding && Length() == 0) {
    WordsDocumentModelIterator iterator(PieceTable());
    if (iterator.IsInsideWord(position) && !iterator.IsNewElement(position))
      position = iterator.MoveBack(position);
  }
  return position;
}

DocumentModelPosition SelectionItem::CalculateEndPosition(bool allowExpanding) const {
  DocumentModelPosition position = Interval().NormalizedEnd();
  if (allowExpanding && Length() == 0) {
    WordsDocumentModelIterator iterator(PieceTable());
    if (iterator.IsInsideWord(position) && !iterator.IsNewElement(position))
      position = iterator.MoveForward(position);
  }
  return position;
}

std::vector<SelectionItem*> SelectionItems::GetRange(int32_t index, int32_t count) const {
  std::vector<SelectionItem*> result;
  result.reserve(static_cast<size_t>(std::max(count, 0)));
  for (int32_t i = index; i < index + count; ++i) result.push_back(Items(i));
  return result;
}

// Selection.

Selection::Selection(SimplePieceTable* pieceTable)
    : Selection(pieceTable, std::make_unique<SelectionItem>(pieceTable)) {}

// Sets up the rule that there is at least one item, the last being the active one. The item comes
// in as an argument because a virtual call made here would not reach a derived
// CreateSelectionItem.
Selection::Selection(SimplePieceTable* pieceTable, std::unique_ptr<SelectionItem> firstItem)
    : SimpleSelection(pieceTable) {
  firstItem->SetIsSelectionInTable(false);
  firstItem->SetGeneration(0);
  HookItem(*firstItem);
  items_.Add(std::move(firstItem));
  SetSelectedCells(new SelectedCellsCollection());
}

Selection::~Selection() {
  Release(tableSelectionStructure_);
}

std::unique_ptr<SelectionItem> Selection::CreateSelectionItem() {
  return std::make_unique<SelectionItem>(PieceTable());
}

// Reports a change of an item as a change of the selection. An item must pass here once, since a
// second handler would raise the event twice.
void Selection::HookItem(SelectionItem& item) {
  // The item dies with the selection or when it leaves it, so the handler needs no removal.
  item.Changed.Add([this](void*, EventArgs&) {
    if (!Changed.Empty()) Changed.Invoke(this, EventArgs::Empty());
  });
}

template <typename F>
void Selection::DeleteOtherItemsWhere(F pick) {
  const SelectionItem* active = ActiveSelection();
  bool any = false;
  // A trial pass over all but the last item, the active one, avoids opening an update when nothing
  // will go.
  for (int32_t i = 0; i < items_.Count() - 1 && !any; ++i) any = pick(*items_.Items(i));
  if (!any) return;
  BeginUpdate();
  try {
    // Going down keeps the indices still to visit valid after a deletion. The active item is
    // skipped, so Delete is not asked to remove the only one left.
    for (int32_t i = items_.Count() - 1; i >= 0; --i) {
      SelectionItem* item = items_.Items(i);
      if (item != active && pick(*item)) Delete(i);
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void Selection::SetStart(int32_t value) {
  SelectionItem* active = ActiveSelection();
  active->SetStart(value);
  DeleteOtherItemsWhere([active](const SelectionItem& item) { return active->Contains(&item); });
}

// An item goes only if the new end falls strictly inside it: 10..20 is dropped for 15 and kept for
// 10 or 20, where the two merely touch. Items that the active one contains are not looked for
// here.
void Selection::SetEnd(int32_t value) {
  ActiveSelection()->SetEnd(value);
  DeleteOtherItemsWhere([value](const SelectionItem& item) {
    return item.NormalizedStart() < value && value < item.NormalizedEnd();
  });
}

// Moves both ends on the item itself, so overlaps are judged once, on the final interval. Going
// from 50..60 to 0..10 through Selection::SetStart would pass through 0..60 and drop an item at
// 20..30 that the result does not touch.
void Selection::SetInterval(int32_t start, int32_t end) {
  SelectionItem* active = ActiveSelection();
  active->SetStart(start);
  active->SetEnd(end);
  TryMergeByActiveSelection();
}

void Selection::TryMergeByActiveSelection() {
  SelectionItem* active = ActiveSelection();
  const int32_t end = active->End();
  DeleteOtherItemsWhere([active, end](const SelectionItem& item) {
    return active->Contains(&item) || (item.NormalizedStart() < end && end < item.NormalizedEnd());
  });
}

// With the previous-box flag on, an end of 8 gives 7; the clamp keeps an end of 0 from becoming
// -1.
int32_t Selection::VirtualEnd() const {
  const int32_t end = End();
  return UsePreviousBoxBounds() ? std::max(0, end - 1) : end;
}

// The last position inside the selection: 3..8 gives 7. An empty one has no such position and
// gives its own place.
int32_t Selection::NormalizedVirtualEnd() const {
  return Length() > 0 ? NormalizedEnd() - 1 : NormalizedEnd();
}

void Selection::SetUsePreviousBoxBounds(bool value) {
  if (UsePreviousBoxBounds() != value) ActiveSelection()->SetUsePreviousBoxBounds(value);
}

bool Selection::GetChanged() const {
  for (int32_t i = 0; i < items_.Count(); ++i)
    if (items_.Items(i)->IsChanged()) return true;
  return false;
}

void Selection::SetChanged(bool value) {
  ForEachItem([value](SelectionItem& item) { item.SetIsChanged(value); });
}

// The locked item is recorded because another may be active by the time of EndUpdate, and the lock
// must come off the item it was put on. Nested calls add one entry each.
void Selection::BeginUpdate() {
  SelectionItem* active = ActiveSelection();
  active->BeginUpdate();
  updatedItems_.push_back(active);
  SimpleSelection::BeginUpdate();
}

// Releases in reverse order. A null entry stands for an item deleted during the update: there is
// no lock to lift, but the entry still counts for its BeginUpdate.
void Selection::EndUpdate() {
  if (!updatedItems_.empty()) {
    SelectionItem* item = updatedItems_.back();
    updatedItems_.pop_back();
    if (item) item->EndUpdate();
  }
  SimpleSelection::EndUpdate();
}

void Selection::CancelUpdate() {
  if (!updatedItems_.empty()) {
    SelectionItem* item = updatedItems_.back();
    updatedItems_.pop_back();
    if (item) item->CancelUpdate();
  }
  SimpleSelection::CancelUpdate();
}

// When items were added or removed during the update, the active item may not be the one that was
// locked, so the change is also raised through the present one.
void Selection::OnLastEndUpdateCore() {
  if (ActiveSelectionChanged()) ActiveSelection()->OnChangedCore();
}

void Selection::OnLastCancelUpdateCore() {
  if (ActiveSelectionChanged()) ActiveSelection()->OnChangedCore();
}

// Appending makes the new item the active one. The hook comes first because item is null after the
// move.
void Selection::AddSelection(std::unique_ptr<SelectionItem> item) {
  HookItem(*item);
  items_.Add(std::move(item));
  SetActiveSelectionChanged(true);
}

void Selection::BeginMultiSelection(SimplePieceTable* pieceTable) {
  BeginMultiSelection(std::make_unique<SelectionItem>(pieceTable));
}

// Each multi-selection step gets a new generation number, by which ClearSelectionInTable later
// finds the items of the latest step. The raw pointer stays good because the move changes only the
// owner.
void Selection::BeginMultiSelection(std::unique_ptr<SelectionItem> item) {
  SelectionItem* added = item.get();
  AddSelection(std::move(item));
  ++selectionGeneration_;
  added->SetGeneration(selectionGeneration_);
}

void Selection::Delete(int32_t index) {
  // The selection is never empty: its last item cannot go.
  if (items_.Count() < 2) RaiseInternalError();
  // Judged before the deletion, while the last index still means the active item.
  if (index == items_.Count() - 1) SetActiveSelectionChanged(true);
  SelectionItem* item = items_.Items(index);
  // Entries are set to null rather than erased, so EndUpdate neither touches the destroyed item
  // nor loses its pairing: after A goes, the list A, B becomes null, B.
  std::replace(updatedItems_.begin(), updatedItems_.end(), item,
               static_cast<SelectionItem*>(nullptr));
  items_.Delete(index);
  SetChanged(true);
}

// Keeps the active item and the ones before clearFrom: with five items and clearFrom 2, items 3
// and 2 go while 0, 1 and 4 stay. A negative value counts as 0.
void Selection::ClearMultiSelection(int32_t clearFrom) {
  const int32_t from = std::max(clearFrom, 0);
  for (int32_t i = items_.Count() - 2; i >= from; --i) {
    std::replace(updatedItems_.begin(), updatedItems_.end(), items_.Items(i),
                 static_cast<SelectionItem*>(nullptr));
    items_.Delete(i);
    SetActiveSelectionChanged(true);
  }
  SelectionItem* active = ActiveSelection();
  active->SetIsSelectionInTable(false);
  active->SetIsCovered(false);
  selectionGeneration_ = 0;
  active->SetGeneration(0);
}

// Removes collapsed items from the end but leaves at least one: of three empty items the first
// survives. The active item can go too, and the one before it then becomes active.
void Selection::ClearOutdatedItems() {
  for (int32_t i = items_.Count() - 1; i >= 0 && items_.Count() > 1; --i) {
    SelectionItem* item = items_.Items(i);
    if (item->Length() != 0) continue;
    std::replace(updatedItems_.begin(), updatedItems_.end(), item,
                 static_cast<SelectionItem*>(nullptr));
    items_.Delete(i);
    SetActiveSelectionChanged(true);
  }
}

void Selection::ClearSelectionInTable() {
  const int32_t generation = selectionGeneration_;
  DeleteOtherItemsWhere([generation](const SelectionItem& item) {
    return item.IsSelectionInTable() && item.Generation() == generation;
  });
}

// Takes the range out of each item. For 10..20, an item 12..18 is deleted, 5..25 becomes 5..10 and
// 20..25, 5..15 becomes 5..10, and 15..25 becomes 20..25. Items that only touch, such as 0..10 or
// 20..30, match no branch, but a collapsed item at 10 or 20 counts as inside.
void Selection::Unselect(const CustomDocumentInterval& range) {
  const int32_t rangeStart = range.NormalizedStart();
  const int32_t rangeEnd = range.NormalizedEnd();
  // Cuts keep each item's direction: the end that lies on the cut side moves.
  auto cutEndAt = [](SelectionItem& item, int32_t position) {
    // In a backward item with Start 25 and End 5 the later end is Start, so cutting at 10 gives
    // Start 10 and End 5.
    if (item.Start() <= item.End())
      item.SetEnd(position);
    else
      item.SetStart(position);
  };
  auto cutStartAt = [](SelectionItem& item, int32_t position) {
    if (item.Start() <= item.End())
      item.SetStart(position);
    else
      item.SetEnd(position);
  };
  BeginUpdate();
  try {
    // Counting down suits both changes made to the list: deletions shift only visited items, and
    // tails are appended past the index, so they are not visited.
    for (int32_t i = items_.Count() - 1; i >= 0; --i) {
      SelectionItem& item = *items_.Items(i);
      const int32_t start = item.NormalizedStart();
      const int32_t end = item.NormalizedEnd();
      if (start >= rangeStart && end <= rangeEnd) {
        if (items_.Count() > 1) {
          Delete(i);
        } else {
          // Nothing else is left: one collapsed item stays at the range start.
          item.SetStart(rangeStart);
          item.SetEnd(rangeStart);
        }
      } else if (start < rangeStart && end > rangeEnd) {
        std::unique_ptr<SelectionItem> tail = CreateSelectionItem();
        tail->SetStart(rangeEnd);
        tail->SetEnd(end);
        AddSelection(std::move(tail));
        cutEndAt(item, rangeStart);
      } else if (start < rangeStart && rangeStart < end) {
        cutEndAt(item, rangeStart);
      } else if (start >= rangeStart && start < rangeEnd && end > rangeEnd) {
        cutStartAt(item, rangeEnd);
      }
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Ranges, paragraphs and rows.

std::unique_ptr<SelectionRangeCollection> Selection::GetSelectionCollection() const {
  auto result = std::make_unique<SelectionRangeCollection>();
  for (int32_t i = 0; i < items_.Count(); ++i)
    result->Add(items_.Items(i)->NormalizedStart(), items_.Items(i)->Length());
  return result;
}

std::unique_ptr<SelectionRangeCollection> Selection::GetSortedSelectionCollection() const {
  std::unique_ptr<SelectionRangeCollection> result = GetSelectionCollection();
  result->Sort();
  return result;
}

// A paragraph touched by two items is listed twice, and a caret contributes the paragraph it is
// in.
std::vector<SimpleParagraph*> Selection::GetSelectedParagraphs() const {
  std::vector<SimpleParagraph*> result;
  SimpleParagraphCollection& paragraphs = PieceTable()->Paragraphs();
  for (int32_t i = 0; i < items_.Count(); ++i) {
    const SelectionItem& item = *items_.Items(i);
    const int32_t last = item.GetEndParagraphIndex();
    for (int32_t p = item.GetStartParagraphIndex(); p <= last; ++p)
      result.push_back(paragraphs.GetItem(p));
  }
  return result;
}

// What lies under a one-character selection.

namespace selection_impl {
// The range check lets callers ask for the neighbours of the first or last run; the null it
// returns makes their dynamic_cast fail.
const TextRunBase* RunAt(const SimplePieceTable& pieceTable, int32_t runIndex) {
  if (runIndex < 0 || runIndex >= pieceTable.Runs().Count()) return nullptr;
  return pieceTable.Runs().GetItem(runIndex);
}
}  // namespace selection_impl

bool Selection::IsFloatingObjectSelected() const {
  return Length() == 1 && dynamic_cast<const FloatingObjectAnchorRun*>(selection_impl::RunAt(
                              *PieceTable(), Interval().NormalizedStart().RunIndex)) != nullptr;
}

bool Selection::IsInlinePictureSelected() const {
  return Length() == 1 && dynamic_cast<const InlinePictureRun*>(selection_impl::RunAt(
                              *PieceTable(), Interval().NormalizedStart().RunIndex)) != nullptr;
}

// True when a picture is the whole result of a field: with the picture at run 7, run 6 must end
// the field code and run 8 the result.
bool Selection::IsSelectFieldPictureResult() const {
  if (items_.Count() != 1 || Length() != 1) return false;
  const int32_t runIndex = Interval().NormalizedStart().RunIndex;
  const SimplePieceTable& pieceTable = *PieceTable();
  return dynamic_cast<const InlinePictureRun*>(selection_impl::RunAt(pieceTable, runIndex)) &&
         dynamic_cast<const FieldCodeEndRun*>(selection_impl::RunAt(pieceTable, runIndex - 1)) &&
         dynamic_cast<const FieldResultEndRun*>(selection_impl::RunAt(pieceTable, runIndex + 1));
}

// Structure notifications: every item in order, for the selection's own story only.

void Selection::OnParagraphInserted(CustomPieceTable* pieceTable, int32_t sectionIndex,
                                    int32_t paragraphIndex, int32_t runIndex, TableCell* cell,
                                    bool isParagraphMerged, int32_t actualParagraphIndex,
                                    int32_t id) {
  // An edit in another story has its own positions, so passing it on would shift the items
  // wrongly.
  if (!Handles(pieceTable)) return;
  ForEachItem([&](SelectionItem& item) {
    item.OnParagraphInserted(pieceTable, sectionIndex, paragraphIndex, runIndex, cell,
                             isParagraphMerged, actualParagraphIndex, id);
  });
}

void Selection::OnParagraphRemoved(CustomPieceTable* pieceTable, int32_t sectionIndex,
                                   int32_t paragraphIndex, int32_t runIndex, int32_t id) {
  if (!Handles(pieceTable)) return;
  ForEachItem([&](SelectionItem& item) {
    item.OnParagraphRemoved(pieceTable, sectionIndex, paragraphIndex, runIndex, id);
  });
}

void Selection::OnParagraphMerged(CustomPieceTable* pieceTable, int32_t sectionIndex,
                                  int32_t paragraphIndex, int32_t runIndex, int32_t id) {
  if (!Handles(pieceTable)) return;
  ForEachItem([&](SelectionItem& item) {
    item.OnParagraphMerged(pieceTable, sectionIndex, paragraphIndex, runIndex, id);
  });
}

void Selection::OnRunInserted(CustomPieceTable* pieceTable, int32_t paragraphIndex,
                              int32_t newRunIndex, int32_t length, int32_t id) {
  if (!Handles(pieceTable)) return;
  ForEachItem([&](SelectionItem& item) {
    item.OnRunInserted(pieceTable, paragraphIndex, newRunIndex, length, id);
  });
}

void Selection::OnRunRemoved(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t runIndex,
                             int32_t length, int32_t id) {
  if (!Handles(pieceTable)) return;
  ForEachItem([&](SelectionItem& item) {
    item.OnRunRemoved(pieceTable, paragraphIndex, runIndex, length, id);
  });
}

void Selection::OnRunSplit(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t runIndex,
                           int32_t splitOffset) {
  // Inside a multiple split the items are brought up to date once at its end.
  if (!Handles(pieceTable) || multipleRunSplitCount_ > 0) return;
  ForEachItem([&](SelectionItem& item) {
    item.OnRunSplit(pieceTable, paragraphIndex, runIndex, splitOffset);
  });
}

void Selection::OnRunJoined(CustomPieceTable* pieceTable, int32_t paragraphIndex,
                            int32_t joinedRunIndex, int32_t splitOffset, int32_t tailRunLength) {
  if (!Handles(pieceTable)) return;
  ForEachItem([&](SelectionItem& item) {
    item.OnRunJoined(pieceTable, paragraphIndex, joinedRunIndex, splitOffset, tailRunLength);
  });
}

void Selection::OnRunMerged(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t runIndex,
                            int32_t deltaRunLength) {
  if (!Handles(pieceTable)) return;
  ForEachItem([&](SelectionItem& item) {
    item.OnRunMerged(pieceTable, paragraphIndex, runIndex, deltaRunLength);
  });
}

void Selection::OnRunUnmerged(CustomPieceTable* pieceTable, int32_t paragraphIndex,
                              int32_t runIndex, int32_t deltaRunLength) {
  if (!Handles(pieceTable)) return;
  ForEachItem([&](SelectionItem& item) {
    item.OnRunUnmerged(pieceTable, paragraphIndex, runIndex, deltaRunLength);
  });
}

void Selection::OnFieldRemoved(CustomPieceTable* pieceTable, int32_t fieldIndex) {
  if (!Handles(pieceTable)) return;
  ForEachItem([&](SelectionItem& item) { item.OnFieldRemoved(pieceTable, fieldIndex); });
}

void Selection::OnFieldInserted(CustomPieceTable* pieceTable, int32_t fieldIndex) {
  if (!Handles(pieceTable)) return;
  ForEachItem([&](SelectionItem& item) { item.OnFieldInserted(pieceTable, fieldIndex); });
}

// Multiple splits may nest, so this is a count. Only OnRunSplit looks at it; other notices still
// reach the items meanwhile.
void Selection::OnBeginMultipleRunSplit(CustomPieceTable* pieceTable) {
  if (Handles(pieceTable)) ++multipleRunSplitCount_;
}

void Selection::OnEndMultipleRunSplit(CustomPieceTable* pieceTable) {
  if (!Handles(pieceTable) || multipleRunSplitCount_ == 0) return;
  // After two begins, the first end leaves 1 and returns; the second reaches 0 and refreshes every
  // item once, making up for the split notices that were dropped.
  if (--multipleRunSplitCount_ > 0) return;
  ForEachItem([](SelectionItem& item) {
    item.UpdateStartPosition();
    item.UpdateEndPosition();
  });
}

// The empty selection.

EmptySelection::EmptySelection(SimplePieceTable* pieceTable)
    : Selection(pieceTable, std::make_unique<EmptySelectionItem>(pieceTable)) {}

// Lets Unselect, which works in the base class, create items of the same kind as the
// constructor's.
std::unique_ptr<SelectionItem> EmptySelection::CreateSelectionItem() {
  return std::make_unique<EmptySelectionItem>(PieceTable());
}

}  // namespace qv::wp
