// The helpers that carry out one cell operation on one worksheet: the common base (the
// sheet's update for the helper's life), the containers kept in place around a
// modification, inserting and deleting cells, rows and columns with everything addressed
// by position (formulas and names, merged areas, hyperlinks, comments and drawing objects,
// conditional formats, print areas and page breaks, outline groups, frozen panes, item
// styles), moving a block of cells, and the undo commands that replay them.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/geometry.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/model/table_view.h"

namespace qv::sheet {

class SpreadSheetCellStyle;
class SpreadSheetTableItems;
class SpreadSheetTableItemGroup;

// The base of the short-lived objects that do one operation on one sheet: the sheet's
// update stays open while the helper lives.
class SpreadSheetCustomTableViewHelper {
 public:
  explicit SpreadSheetCustomTableViewHelper(SpreadSheetTableView* view);
  virtual ~SpreadSheetCustomTableViewHelper();
  SpreadSheetCustomTableViewHelper(const SpreadSheetCustomTableViewHelper&) = delete;
  SpreadSheetCustomTableViewHelper& operator=(const SpreadSheetCustomTableViewHelper&) = delete;
  SpreadSheetTableView* View() const { return view_; }
  CustomSpreadSheet* SpreadSheet() const;
  SpreadSheetHistory& History() const;
  // An undo or redo is replaying.
  bool IsReplaying() const;

 protected:
  // Derived helpers open and close their history brackets here (constructor and destructor
  // of the most derived class call them).
  virtual void BeginProcessing() {}
  virtual void EndProcessing() {}

 private:
  SpreadSheetTableView* view_;
};

// Keeps the drawing objects that the operation does not tie to the moving cells at their
// place on screen.
class SpreadSheetTableViewCustomCellsModificationHelper : public SpreadSheetCustomTableViewHelper {
 public:
  using SpreadSheetCustomTableViewHelper::SpreadSheetCustomTableViewHelper;
  ~SpreadSheetTableViewCustomCellsModificationHelper() override;

 protected:
  virtual bool IsDeleting() const { return false; }
  virtual bool IsContainerFixed(SpreadSheetContainer* /*container*/) { return false; }
  virtual void RestoreContainer(SpreadSheetContainer* container, const core::Rect& bounds,
                                SpreadSheetContainerAnchorType anchorType);
  // Before the cells move: each container recorded for undo, the fixed ones' bounds kept.
  void ContainersBefore();
  // After (also on failure): the changing state ends, the kept ones are re-anchored.
  void ContainersAfter();
  // A container the operation placed itself is not restored.
  void ForgetFixedContainer(SpreadSheetContainer* container);
  // The places after the operation join the history behind the operation's own command.
  void FlushContainerPlacements();

  std::unordered_map<SpreadSheetContainer*, SpreadSheetContainerAnchorType>
      fixedContainerAnchorTypes_;
  std::unordered_map<SpreadSheetContainer*, core::Rect> fixedContainers_;

 private:
  std::vector<SpreadSheetContainer*> changing_;
  std::vector<std::unique_ptr<SpreadSheetHistoryCustomCommand>> pendingPlacements_;
};

// The machinery shared by inserting and deleting.
class SpreadSheetTableViewCellsModificationHelper
    : public SpreadSheetTableViewCustomCellsModificationHelper {
 public:
  using SpreadSheetTableViewCustomCellsModificationHelper::
      SpreadSheetTableViewCustomCellsModificationHelper;

  SpreadSheetTableViewMergedCellsConflictResolution MergedCellsConflictResolution() const {
    return mergedCellsConflictResolution_;
  }
  void SetMergedCellsConflictResolution(SpreadSheetTableViewMergedCellsConflictResolution v) {
    mergedCellsConflictResolution_ = v;
  }
  SpreadSheetCellsModification Modification() const { return modification_; }
  void SetModification(SpreadSheetCellsModification v) { modification_ = v; }

  // The operation as the user starts it: the area normalised, then run; a declined
  // question ends it silently.
  void Process(const Area& area);
  // The history's replay, without normalising or asking.
  void ProcessCore(const Area& area, SpreadSheetCellsModification modification);

 protected:
  bool IsContainerFixed(SpreadSheetContainer* container) override;
  virtual void DoProcess(const Area& area) = 0;
  virtual void DoUpdateReferences() {}

  void CheckMergedCellsConflict();
  void CheckRoom(bool horizontal, int32_t delta, int32_t crossFirst, int32_t crossLast,
                 bool wholeItems);
  void ShiftCellsHorizontally(int32_t startColumn, int32_t top, int32_t delta, int32_t bottom);
  void ShiftCellsVertically(int32_t startRow, int32_t left, int32_t delta, int32_t right);
  void ShiftColumns(int32_t startColumn, int32_t delta);
  void ShiftRows(int32_t startRow, int32_t delta);
  // The area shifted against the movable area; false when it is dropped.
  bool ShiftArea(Area& area, int32_t dx, int32_t dy) const;
  void SplitConditionalFormats(const Area& movable);
  void ShiftConditionalFormats(int32_t dx, int32_t dy);
  void ShiftPrintOptions(int32_t dx, int32_t dy);
  void ShiftMergedCellsAndHyperlinks(int32_t dx, int32_t dy);
  void ShiftGroups(SpreadSheetTableItems& items, int32_t start, int32_t delta);
  void PropagateItemStyles(bool horizontal, int32_t first, int32_t crossFirst, int32_t crossLast,
                           int32_t delta);
  void FinishShift();

  Area area_ = kInvalidArea;
  bool isHorizontalShifting_ = false;
  Area processedArea_ = kInvalidArea;
  SpreadSheetTableViewMergedCellsConflictResolution mergedCellsConflictResolution_ =
      SpreadSheetTableViewMergedCellsConflictResolution::mccrShowConfirmation;
  SpreadSheetCellsModification modification_ = SpreadSheetCellsModification::cmShiftCellsVertically;
  Area movableArea_ = kInvalidArea;

 private:
  void ShiftGroupChildren(SpreadSheetTableItemGroup* group, int32_t start, int32_t delta);
};

class SpreadSheetTableViewDeleteCellsHelper final
    : public SpreadSheetTableViewCellsModificationHelper {
 public:
  explicit SpreadSheetTableViewDeleteCellsHelper(SpreadSheetTableView* view);
  ~SpreadSheetTableViewDeleteCellsHelper() override;

 protected:
  bool IsDeleting() const override { return true; }
  void BeginProcessing() override;
  void EndProcessing() override;
  void DoProcess(const Area& area) override;

 private:
  void MoveContainersOutOf(const Area& area);
};

class SpreadSheetTableViewInsertCellsHelper final
    : public SpreadSheetTableViewCellsModificationHelper {
 public:
  explicit SpreadSheetTableViewInsertCellsHelper(SpreadSheetTableView* view);
  ~SpreadSheetTableViewInsertCellsHelper() override;
  // The inserted cells and items take their neighbours' styles (an insertion's last step,
  // and its redo once the cells are in place again).
  void ApplyInsertedStyles(const Area& area, SpreadSheetCellsModification modification);

 protected:
  void BeginProcessing() override;
  void EndProcessing() override;
  void DoProcess(const Area& area) override;
  void DoUpdateReferences() override;
  // The new item's or cell's style from its neighbours: the one before, the borders facing
  // each other kept only when both neighbours have them.
  void ApplyNeighbourStyle(SpreadSheetCellStyle& style, SpreadSheetCellStyleHandle* before,
                           bool isLast, bool isFirst, SpreadSheetCellStyleHandle* after);

 private:
  void CopyNeighbourStyles(bool horizontal, const Area& range);
};

// Moves a block of cells to another place of the same sheet ("Move Cells").
class SpreadSheetTableViewMoveCellsModificationHelper final
    : public SpreadSheetTableViewCustomCellsModificationHelper {
 public:
  explicit SpreadSheetTableViewMoveCellsModificationHelper(SpreadSheetTableView* view);
  ~SpreadSheetTableViewMoveCellsModificationHelper() override;
  // The block's new top-left cell as (column, row).
  void Process(const Area& area, const core::Point& targetPoint);

 protected:
  void BeginProcessing() override;
  void EndProcessing() override;
  bool IsContainerFixed(SpreadSheetContainer* container) override;
  void RestoreContainer(SpreadSheetContainer* container, const core::Rect& bounds,
                        SpreadSheetContainerAnchorType anchorType) override;
  void DoProcess();

 private:
  Area sourceArea_ = kInvalidArea;
  Area targetArea_ = kInvalidArea;
};

// ---- Undo commands ------------------------------------------------------------------------

// A deletion of cells: undo runs the insertion of the same area, redo the deletion.
class SpreadSheetHistoryDeleteCommand : public SpreadSheetHistoryCustomCommand {
 public:
  SpreadSheetHistoryDeleteCommand(SpreadSheetTableView* view, const Area& area,
                                  SpreadSheetCellsModification modification, bool isHorizontal)
      : area_(area), isHorizontal_(isHorizontal), modification_(modification), view_(view) {}
  void Undo() override { RunInsertion(); }
  void Redo() override { RunDeletion(); }

 protected:
  void RunInsertion();
  void RunDeletion();
  Area area_;
  bool isHorizontal_;
  SpreadSheetCellsModification modification_;
  SpreadSheetTableView* view_;
};

// An insertion: undo runs the deletion, redo the insertion.
class SpreadSheetHistoryInsertCommand final : public SpreadSheetHistoryDeleteCommand {
 public:
  using SpreadSheetHistoryDeleteCommand::SpreadSheetHistoryDeleteCommand;
  void Undo() override { RunDeletion(); }
  void Redo() override { RunInsertion(); }
};

// A move: both ways move the target back onto the source's top-left, then the two swap.
class SpreadSheetHistoryMoveCellCommand final : public SpreadSheetHistoryCustomCommand {
 public:
  SpreadSheetHistoryMoveCellCommand(SpreadSheetTableView* view, const Area& sourceArea,
                                    const Area& targetArea)
      : sourceArea_(sourceArea), targetArea_(targetArea), view_(view) {}
  SpreadSheetHistoryActionClass ActionClass() const override;
  void Undo() override { MoveBack(); }
  void Redo() override { MoveBack(); }

 private:
  void MoveBack();
  Area sourceArea_;
  Area targetArea_;
  SpreadSheetTableView* view_;
};

}  // namespace qv::sheet
