// The selection of a document model: one or more intervals (items) of one story, the last
// of which is the active one that caret movement and typing change, and the structure of
// the table cells it covers. Items follow every structural change of their story; items
// added by one multi-selection gesture share a generation; a rectangle of selected cells
// becomes one item per row. The empty selection stays at position 0.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "wordprocessor/model/story/document_intervals.h"
#include "wordprocessor/model/story/simple_document_model.h"

namespace qv::wp {

class PieceTable;
class SelectedCellsCollection;
class SelectedTableStructureBase;
class Table;
class TableCell;
class TableRow;

// An interval of the selection. Its change raises Changed at once outside its own update,
// and once at the update's end inside it.
class SelectionItem : public DocumentInterval, public IBatchUpdateHandler {
 public:
  explicit SelectionItem(SimplePieceTable* pieceTable);
  ~SelectionItem() override;

  // Layout offsets; both go back to 0 whenever the start or the end is set.
  int32_t RightOffset() const { return rightOffset_; }
  void SetRightOffset(int32_t value) { rightOffset_ = value; }
  int32_t LeftOffset() const { return leftOffset_; }
  void SetLeftOffset(int32_t value) { leftOffset_ = value; }
  bool IsCovered() const { return isCovered_; }
  void SetIsCovered(bool value) { isCovered_ = value; }
  // The item was made from a row of selected cells.
  bool IsSelectionInTable() const { return isSelectionInTable_; }
  void SetIsSelectionInTable(bool value) { isSelectionInTable_ = value; }
  int32_t Generation() const { return generation_; }
  void SetGeneration(int32_t value) { generation_ = value; }
  bool IsChanged() const { return changed_; }
  void SetIsChanged(bool value) { changed_ = value; }
  bool UsePreviousBoxBounds() const { return usePreviousBoxBounds_; }
  void SetUsePreviousBoxBounds(bool value) { usePreviousBoxBounds_ = value; }
  bool IsUpdateLocked() const { return batchUpdateHelper_->IsUpdateLocked(); }

  virtual void SetStart(int32_t value);
  virtual void SetEnd(int32_t value);
  void BeginUpdate() { batchUpdateHelper_->BeginUpdate(); }
  void EndUpdate() { batchUpdateHelper_->EndUpdate(); }
  void CancelUpdate() { batchUpdateHelper_->CancelUpdate(); }

  // The paragraph of the normalised start.
  int32_t GetStartParagraphIndex() const;
  // The paragraph of the character before the normalised end when the end is above 0 and
  // differs from the start, else the paragraph of the normalised end.
  int32_t GetEndParagraphIndex() const;
  // The normalised start (end); an empty item with expanding allowed widens to the start
  // (end) of the word it lies inside.
  DocumentModelPosition CalculateStartPosition(bool allowExpanding) const;
  DocumentModelPosition CalculateEndPosition(bool allowExpanding) const;

  // Paragraph, run and run start recomputed from the log positions (after several runs were
  // split at once).
  void UpdateStartPosition() override;
  void UpdateEndPosition() override;

  Event Changed;

 protected:
  void OnChanged(bool startChanged, bool endChanged) override;
  void OnChangedCore() override;
  virtual void RaiseChanged();

  void OnFirstBeginUpdate() override { changed_ = false; }
  void OnBeginUpdate() override {}
  void OnEndUpdate() override {}
  void OnLastEndUpdate() override;
  void OnCancelUpdate() override {}
  void OnLastCancelUpdate() override;

 private:
  // The selection raises its change through its active item.
  friend class Selection;

  std::unique_ptr<BatchUpdateHelper> batchUpdateHelper_;
  int32_t rightOffset_ = 0;
  int32_t leftOffset_ = 0;
  bool isCovered_ = false;
  bool isSelectionInTable_ = false;
  int32_t generation_ = 0;
  bool changed_ = false;
  bool usePreviousBoxBounds_ = false;
};

// The item of the empty selection: always at 0, deaf to structure changes, never changed.
class EmptySelectionItem : public SelectionItem {
 public:
  using SelectionItem::SelectionItem;
  int32_t GetStart() const override { return 0; }
  int32_t GetEnd() const override { return 0; }
  void SetStart(int32_t) override {}
  void SetEnd(int32_t) override {}
  void UpdateStartPosition() override {}
  void UpdateEndPosition() override {}

 protected:
  void OnChangedCore() override {}
  void RaiseChanged() override {}
  void ParagraphInserted(int32_t, int32_t, int32_t, TableCell*, bool, int32_t, int32_t) override {}
  void ParagraphRemoved(int32_t, int32_t, int32_t, int32_t) override {}
  void ParagraphMerged(int32_t, int32_t, int32_t, int32_t) override {}
  void RunInserted(int32_t, int32_t, int32_t, int32_t) override {}
  void RunJoined(int32_t, int32_t, int32_t, int32_t) override {}
  void RunRemoved(int32_t, int32_t, int32_t, int32_t) override {}
  void RunSplit(int32_t, int32_t, int32_t) override {}
  void RunMerged(int32_t, int32_t, int32_t) override {}
  void RunUnmerged(int32_t, int32_t, int32_t) override {}
};

// The selection's items, owned, in order; never empty while the selection lives.
class SelectionItems {
 public:
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  SelectionItem* Items(int32_t index) const { return items_.at(static_cast<size_t>(index)).get(); }
  SelectionItem* First() const { return items_.front().get(); }
  SelectionItem* Last() const { return items_.back().get(); }
  // `count` items from the index, not owned.
  std::vector<SelectionItem*> GetRange(int32_t index, int32_t count) const;
  void Add(std::unique_ptr<SelectionItem> item) { items_.push_back(std::move(item)); }
  // Removes and frees the item at the index.
  void Delete(int32_t index) { items_.erase(items_.begin() + index); }

 private:
  std::vector<std::unique_ptr<SelectionItem>> items_;
};

// Owns its items and one reference to its cell structure; refers to its story without
// owning it. Listens to the structure changes of its own story only.
class Selection : public SimpleSelection, public IDocumentModelStructureChangedListener {
 public:
  explicit Selection(SimplePieceTable* pieceTable);
  ~Selection() override;

  SimplePieceTable* PieceTable() const {
    return static_cast<SimplePieceTable*>(SimpleSelection::PieceTable());
  }
  const SelectionItems& Items() const { return items_; }
  int32_t ItemCount() const override { return items_.Count(); }
  SelectionItem* ActiveSelection() const { return items_.Last(); }
  SelectionItem* First() const { return items_.First(); }
  int32_t SelectionGeneration() const { return selectionGeneration_; }
  bool IsMultiSelection() const { return items_.Count() > 1; }

  // The active item's.
  int32_t Start() const override { return ActiveSelection()->Start(); }
  int32_t End() const override { return ActiveSelection()->End(); }
  int32_t Length() const override { return ActiveSelection()->Length(); }
  int32_t NormalizedStart() const override { return ActiveSelection()->NormalizedStart(); }
  int32_t NormalizedEnd() const override { return ActiveSelection()->NormalizedEnd(); }
  RunInfo& Interval() const { return ActiveSelection()->Interval(); }
  // The active item's start, then every other item it now covers goes.
  void SetStart(int32_t value) override;
  // The active item's end, then every other item that strictly contains the new end goes.
  void SetEnd(int32_t value) override;
  void SetInterval(int32_t start, int32_t end);
  // The other items the active one covers, and those that strictly contain its end, go.
  void TryMergeByActiveSelection();
  // The end, one back while the active item uses the previous box's bounds.
  int32_t VirtualEnd() const;
  // The normalised end, less one for a non-empty selection.
  int32_t NormalizedVirtualEnd() const;
  bool UsePreviousBoxBounds() const { return ActiveSelection()->UsePreviousBoxBounds(); }
  void SetUsePreviousBoxBounds(bool value);

  // Any item changed; setting marks every item.
  bool GetChanged() const override;
  void SetChanged(bool value) override;

  // The active item's bracket, then the selection's own.
  void BeginUpdate() override;
  void EndUpdate() override;
  void CancelUpdate() override;

  // The item becomes the active one; its changes reach the selection's Changed.
  void AddSelection(std::unique_ptr<SelectionItem> item);
  // A new gesture: the item (a new one of the story) is added with a new generation.
  void BeginMultiSelection(SimplePieceTable* pieceTable);
  void BeginMultiSelection(std::unique_ptr<SelectionItem> item);
  // The items from the index up to the active one go; the active item returns to
  // generation 0, not covered and not from cells.
  void ClearMultiSelection(int32_t clearFrom = 0) override;
  // Empty items go, last first, while more than one item remains.
  void ClearOutdatedItems() override;
  // Every other item of the current generation made from selected cells goes.
  void ClearSelectionInTable();
  // Inside an update of the selection; every item is marked changed.
  void Delete(int32_t index);
  // Takes the range out of every item: items inside it go (one collapsed item at the range
  // start stays when none would be left), an item around it is split in two, items
  // overlapping it are cut.
  void Unselect(const CustomDocumentInterval& range);

  // One range (normalised start, length) per item, in item order or sorted by start.
  std::unique_ptr<SelectionRangeCollection> GetSelectionCollection() const;
  std::unique_ptr<SelectionRangeCollection> GetSortedSelectionCollection() const;
  // For each item, the paragraphs from its start paragraph to its end paragraph.
  std::vector<SimpleParagraph*> GetSelectedParagraphs() const;
  // The selected cells' rows when the whole selection lies in one table, else none.
  std::vector<TableRow*> GetSelectedTableRows() const;
  bool IsWholeSelectionInOneTable() const;
  // Every item lies inside the cells of one row of the selected cells (always true without
  // a cell collection).
  bool AreItemsInsideSelectedCells() const;
  // One character selected that is a floating-object anchor / an inline picture.
  bool IsFloatingObjectSelected() const;
  bool IsInlinePictureSelected() const;
  // One item over an inline picture that is a field's whole result.
  bool IsSelectFieldPictureResult() const;

  // The cell structure; setting it drops the old one's reference and adds one to the new.
  SelectedTableStructureBase* SelectedCells() const { return tableSelectionStructure_; }
  void SetSelectedCells(SelectedTableStructureBase* value);
  // The structure starts anew at the position: its cell, or no cell outside tables.
  void SetStartCell(int32_t logPosition);
  // The rectangle from the start cell to the end cell becomes the structure and the items.
  void ManuallySetTableSelectionStructureAndChangeSelection(TableCell* startCell,
                                                            TableCell* endCell,
                                                            bool columnSelected = false);
  // One item per row interval, in the direction of the selection.
  void RebuildItemsFromSelectedCells(SelectedCellsCollection& collection);
  // The last `count` items are new: every earlier gesture one of them meets goes whole.
  void RemoveIntersectedSelectionItems(int32_t count);
  // Moves the start of a selection through tables to the boundary of the rows involved.
  void UpdateTableSelectionStart(int32_t logPosition);
  // Extends a selection through tables, cell by cell.
  void UpdateTableSelectionEnd(int32_t logPosition, bool considerCellStart);
  // The first cell is met walking up the parent cells of the second cell's table.
  static bool FirstCellIsParentCellForSecondCellsTable(const TableCell* first,
                                                       const TableCell* second);
  bool FirstAndSecondCellHaveCommonTableButSecondCellNotParentForFirstCell(TableCell* first,
                                                                           TableCell* second) const;

  // The structure notifications of the selection's story.
  void OnParagraphInserted(CustomPieceTable* pieceTable, int32_t sectionIndex,
                           int32_t paragraphIndex, int32_t runIndex, TableCell* cell,
                           bool isParagraphMerged, int32_t actualParagraphIndex,
                           int32_t historyNotificationId) override;
  void OnParagraphRemoved(CustomPieceTable* pieceTable, int32_t sectionIndex,
                          int32_t paragraphIndex, int32_t runIndex,
                          int32_t historyNotificationId) override;
  void OnParagraphMerged(CustomPieceTable* pieceTable, int32_t sectionIndex, int32_t paragraphIndex,
                         int32_t runIndex, int32_t historyNotificationId) override;
  void OnRunInserted(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t newRunIndex,
                     int32_t length, int32_t historyNotificationId) override;
  void OnRunRemoved(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t runIndex,
                    int32_t length, int32_t historyNotificationId) override;
  void OnRunSplit(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t runIndex,
                  int32_t splitOffset) override;
  void OnRunJoined(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t joinedRunIndex,
                   int32_t splitOffset, int32_t tailRunLength) override;
  void OnRunMerged(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t runIndex,
                   int32_t deltaRunLength) override;
  void OnRunUnmerged(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t runIndex,
                     int32_t deltaRunLength) override;
  void OnFieldRemoved(CustomPieceTable* pieceTable, int32_t fieldIndex) override;
  void OnFieldInserted(CustomPieceTable* pieceTable, int32_t fieldIndex) override;
  void OnBeginMultipleRunSplit(CustomPieceTable* pieceTable) override;
  void OnEndMultipleRunSplit(CustomPieceTable* pieceTable) override;

 protected:
  // The first item is given by the most derived selection.
  Selection(SimplePieceTable* pieceTable, std::unique_ptr<SelectionItem> firstItem);
  virtual std::unique_ptr<SelectionItem> CreateSelectionItem();
  void OnLastEndUpdateCore() override;
  void OnLastCancelUpdateCore() override;

 private:
  void HookItem(SelectionItem& item);
  bool Handles(const CustomPieceTable* pieceTable) const {
    return pieceTable == SimpleSelection::PieceTable();
  }
  template <typename F>
  void ForEachItem(F f) {
    for (int32_t i = 0; i < items_.Count(); ++i) f(*items_.Items(i));
  }
  // Removes every other item that the predicate picks, inside an update of the selection.
  template <typename F>
  void DeleteOtherItemsWhere(F pick);
  // Position helpers for cell selections.
  wp::PieceTable* FullPieceTable() const;
  TableCell* GetCellOfPosition(int32_t logPosition) const;
  int32_t CellStartPosition(const TableCell& cell) const;
  // After the cell's last paragraph.
  int32_t CellEndPosition(const TableCell& cell) const;
  int32_t GetRowBoundaryPosition(const TableRow& row) const;
  int32_t GetRowExtensionPosition(int32_t logPosition, TableCell* cell, int32_t nestingLevel) const;
  int32_t CalculateTableSelectionStart(int32_t logPosition) const;
  TableCell* FindTableSelectionEndCell(int32_t anchor, int32_t logPosition,
                                       bool considerCellStart) const;
  TableCell* GetCellAtPosition(int32_t anchor, int32_t logPosition) const;
  TableCell* GetLastSelectedCell() const;
  TableCell* AdjustEndCell(TableCell* cell, TableCell* lastSelectedCell, int32_t anchor,
                           int32_t logPosition, bool considerCellStart) const;
  void DowngradeTableSelectionStructure();
  void NormalizeCellsNestingLevel(TableCell*& first, TableCell*& second) const;

  SelectionItems items_;
  SelectedTableStructureBase* tableSelectionStructure_ = nullptr;
  int32_t selectionGeneration_ = 0;
  int32_t multipleRunSplitCount_ = 0;
  // The items whose own updates the selection's open update levels began, innermost last;
  // each level ends the item it began, even when another item became active meanwhile.
  std::vector<SelectionItem*> updatedItems_;
};

// The selection of a model that shows no editing place: one item at 0 that never moves.
class EmptySelection : public Selection {
 public:
  explicit EmptySelection(SimplePieceTable* pieceTable);

 protected:
  std::unique_ptr<SelectionItem> CreateSelectionItem() override;
};

}  // namespace qv::wp
