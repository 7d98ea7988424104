// The undo history's commands: each stores what it needs to put one model change back and
// forth (cells by row and column, items by index, groups by their index path, names by
// caption and scope), and most undo and redo by one swap of the stored and current state.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "spreadsheet/conditionalformatting/conditional_formatting.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/values/spreadsheet_types.h"

namespace qv::sheet {

class CustomSpreadSheet;
class SpreadSheetCell;
class SpreadSheetCellStyleHandle;
class SpreadSheetCustomView;
class SpreadSheetDefinedName;
class SpreadSheetFormula;
class SpreadSheetMergedCell;
class SpreadSheetTableItem;
class SpreadSheetTableItemGroup;
class SpreadSheetTableItemGroups;
class SpreadSheetTableItems;
class SpreadSheetTableViewOptionsPrint;

// ---- Cells --------------------------------------------------------------------------------

// A command on one cell position of a sheet.
class SpreadSheetHistoryCellCommand : public SpreadSheetHistoryCustomCommand {
 public:
  SpreadSheetHistoryCellCommand(SpreadSheetTableView* sheet, int32_t row, int32_t column)
      : column_(column), row_(row), sheet_(sheet) {}
  explicit SpreadSheetHistoryCellCommand(SpreadSheetCell* cell);
  SpreadSheetHistoryActionClass ActionClass() const override;
  // The same cell, or a style change of that cell on the same sheet.
  bool CompatibleWith(const SpreadSheetHistoryCustomCommand& command) const override;
  int32_t Column() const { return column_; }
  int32_t Row() const { return row_; }
  SpreadSheetTableView* Sheet() const { return sheet_; }

 protected:
  int32_t column_;
  int32_t row_;
  SpreadSheetTableView* sheet_;
};

// A cell that CreateCell made: undo frees it with the row it needed.
class SpreadSheetHistoryCreateCellCommand final : public SpreadSheetHistoryCellCommand {
 public:
  using SpreadSheetHistoryCellCommand::SpreadSheetHistoryCellCommand;
  void Initialize() override;
  void Undo() override;
  void Redo() override;

 private:
  bool hasCell_ = false;
  bool hasColumn_ = false;
  bool hasRow_ = false;
};

// A cell's value before it changes, in its own stream form, kept in the action's shared
// block.
class SpreadSheetHistoryChangeCellCommand final : public SpreadSheetHistoryCellCommand {
 public:
  explicit SpreadSheetHistoryChangeCellCommand(SpreadSheetCell* cell);
  void Initialize() override;
  void Undo() override { SwapCellData(); }
  void Redo() override { SwapCellData(); }
  void RebaseData(size_t delta) override { offset_ -= delta; }

 private:
  void SwapCellData();
  SpreadSheetCell* pending_;  // the cell until Initialize stores its state
  size_t offset_ = 0;
  uint32_t size_ = 0;
};

// A swap of one style handle with the current one.
class SpreadSheetHistoryAbstractChangeCellStyleCommand : public SpreadSheetHistoryCustomCommand {
 public:
  ~SpreadSheetHistoryAbstractChangeCellStyleCommand() override;
  void Undo() override { Swap(); }
  void Redo() override { Swap(); }

 protected:
  virtual SpreadSheetCellStyleHandle* GetCurrentHandle() = 0;
  virtual void SetCurrentHandle(SpreadSheetCellStyleHandle* handle) = 0;
  virtual void StoreHandle(SpreadSheetCellStyleHandle* handle);
  void Swap();
  SpreadSheetCellStyleHandle* handle_ = nullptr;
};

// The style of a cell (owner the sheet, point column and row) or of a row or column item
// (owner its collection, point index and -1).
class SpreadSheetHistoryChangeCellStyleCommand
    : public SpreadSheetHistoryAbstractChangeCellStyleCommand {
 public:
  explicit SpreadSheetHistoryChangeCellStyleCommand(SpreadSheetCell* cell);
  explicit SpreadSheetHistoryChangeCellStyleCommand(SpreadSheetTableItem* item);
  SpreadSheetHistoryActionClass ActionClass() const override;
  bool CompatibleWith(const SpreadSheetHistoryCustomCommand& command) const override;
  const void* StyleOwner() const { return owner_; }
  const core::Point& Point() const { return point_; }

 protected:
  SpreadSheetCellStyleHandle* GetCurrentHandle() override;
  void SetCurrentHandle(SpreadSheetCellStyleHandle* handle) override;
  SpreadSheetTableView* sheet_ = nullptr;
  SpreadSheetTableItems* items_ = nullptr;
  const void* owner_ = nullptr;
  core::Point point_;
};

// A cell that goes: undo makes it again with its style, redo frees it again.
class SpreadSheetHistoryDeleteCellCommand final : public SpreadSheetHistoryChangeCellStyleCommand {
 public:
  using SpreadSheetHistoryChangeCellStyleCommand::SpreadSheetHistoryChangeCellStyleCommand;
  void Redo() override;
};

// The workbook's default cell style (a private clone of it).
class SpreadSheetHistoryChangeDefaultCellStyleCommand final
    : public SpreadSheetHistoryAbstractChangeCellStyleCommand {
 public:
  explicit SpreadSheetHistoryChangeDefaultCellStyleCommand(CustomSpreadSheet* spreadSheet);
  SpreadSheetHistoryActionClass ActionClass() const override;

 protected:
  SpreadSheetCellStyleHandle* GetCurrentHandle() override;
  void SetCurrentHandle(SpreadSheetCellStyleHandle* handle) override;
  void StoreHandle(SpreadSheetCellStyleHandle* handle) override;

 private:
  CustomSpreadSheet* spreadSheet_;
};

// ---- Merged cells -------------------------------------------------------------------------

// A merged area added or resized (cell given, its area before and after) or removed (no
// cell: the area it had).
class SpreadSheetHistoryMergeCellsCommand final : public SpreadSheetHistoryCustomCommand {
 public:
  SpreadSheetHistoryMergeCellsCommand(SpreadSheetTableView* sheet, SpreadSheetMergedCell* cell,
                                      const Area& area);
  SpreadSheetHistoryActionClass ActionClass() const override;
  void Undo() override { Swap(); }
  void Redo() override { Swap(); }

 private:
  void Swap();
  Area area_;
  Area prevArea_;
  uint64_t cellId_;  // the merge it made or resized, found again while it lives
  SpreadSheetTableView* sheet_;
};

// ---- Rows and columns ---------------------------------------------------------------------

// A row's or column's size, visibility and style before a change.
class SpreadSheetHistoryChangeItemCommand : public SpreadSheetHistoryCustomCommand {
 public:
  explicit SpreadSheetHistoryChangeItemCommand(SpreadSheetTableItem* item);
  ~SpreadSheetHistoryChangeItemCommand() override;
  SpreadSheetHistoryActionClass ActionClass() const override;
  void Undo() override { Restore(); }
  void Redo() override { Restore(); }

 protected:
  virtual void Restore();
  void StoreItemState(SpreadSheetTableItem& item);
  void ApplyState(SpreadSheetTableItem& item, SpreadSheetCellStyleHandle* style, uint8_t flags,
                  int32_t size);
  int32_t itemIndex_;
  SpreadSheetTableItems* items_;
  SpreadSheetCellStyleHandle* styleHandle_ = nullptr;
  uint8_t flags_ = 0;  // 1 custom size, 2 default size, 4 visible
  int32_t size_ = 0;
};

// A row or column that goes.
class SpreadSheetHistoryDeleteItemCommand final : public SpreadSheetHistoryChangeItemCommand {
 public:
  using SpreadSheetHistoryChangeItemCommand::SpreadSheetHistoryChangeItemCommand;
  void Redo() override;

 protected:
  void Restore() override;
};

// The default row height or column width.
class SpreadSheetHistoryChangeDefaultSizeCommand final : public SpreadSheetHistoryCustomCommand {
 public:
  explicit SpreadSheetHistoryChangeDefaultSizeCommand(SpreadSheetTableItems* items);
  void Undo() override { Swap(); }
  void Redo() override { Swap(); }

 private:
  void Swap();
  int32_t size_;
  SpreadSheetTableItems* items_;
};

// ---- Outline groups -----------------------------------------------------------------------

// A group found again by the path of its indexes from the root, outermost first.
class SpreadSheetHistoryCustomGroupCommand : public SpreadSheetHistoryCustomCommand {
 public:
  explicit SpreadSheetHistoryCustomGroupCommand(SpreadSheetTableItemGroup* group);
  void Undo() override { Apply(); }
  void Redo() override { Apply(); }

 protected:
  virtual void Apply() = 0;
  static std::vector<int32_t> PathOf(SpreadSheetTableItemGroup* group);
  SpreadSheetTableItemGroup* FindByPath(const std::vector<int32_t>& path) const;
  SpreadSheetTableItemGroups* groups_;
  std::vector<int32_t> indexes_;
};

// A group's start and finish before they change.
class SpreadSheetHistoryChangeGroupRangeCommand : public SpreadSheetHistoryCustomGroupCommand {
 public:
  explicit SpreadSheetHistoryChangeGroupRangeCommand(SpreadSheetTableItemGroup* group);

 protected:
  void Apply() override;
  int32_t finishIndex_;
  int32_t startIndex_;
};

// A group made, freed or moved to another parent: the paths before and after.
class SpreadSheetHistoryChangeGroupParentCommand final
    : public SpreadSheetHistoryChangeGroupRangeCommand {
 public:
  // The group is about to change parent (a new group: has none yet).
  SpreadSheetHistoryChangeGroupParentCommand(SpreadSheetTableItemGroup* group, bool isNew);
  // The group has its new parent (none when it is being freed).
  void Changed(SpreadSheetTableItemGroup* group, bool freed);

 protected:
  void Apply() override;

 private:
  std::vector<int32_t> prevIndexes_;
};

// ---- Conditional formatting rules --------------------------------------------------------

// A rule found again by its index in the sheet's list, with its state as stored bytes.
class SpreadSheetHistoryConditionalFormattingRuleCustomCommand
    : public SpreadSheetHistoryCustomCommand {
 public:
  explicit SpreadSheetHistoryConditionalFormattingRuleCustomCommand(
      SpreadSheetCustomConditionalFormattingRule* rule);
  SpreadSheetHistoryActionClass ActionClass() const override;

 protected:
  SpreadSheetCustomConditionalFormattingRule* RuleAtIndex() const;
  // Loads the stored state into the rule at the index.
  void RestoreRule();
  void StoreRule(SpreadSheetCustomConditionalFormattingRule* rule);
  void LoadInto(SpreadSheetCustomConditionalFormattingRule* rule, const std::vector<uint8_t>& data);
  int32_t ruleIndex_;
  std::vector<uint8_t> data_;
  SpreadSheetTableView* sheet_;
};

// A rule's state before its areas or settings change.
class SpreadSheetHistoryChangeConditionalFormattingRuleCommand final
    : public SpreadSheetHistoryConditionalFormattingRuleCustomCommand {
 public:
  using SpreadSheetHistoryConditionalFormattingRuleCustomCommand::
      SpreadSheetHistoryConditionalFormattingRuleCustomCommand;
  void Initialize() override;
  void Undo() override { Swap(); }
  void Redo() override { Swap(); }

 private:
  void Swap();
};

// A rule added: undo frees it, redo makes one of its kind at its index.
class SpreadSheetHistoryCreateConditionalFormattingRuleCommand
    : public SpreadSheetHistoryConditionalFormattingRuleCustomCommand {
 public:
  explicit SpreadSheetHistoryCreateConditionalFormattingRuleCommand(
      SpreadSheetCustomConditionalFormattingRule* rule);
  void Undo() override { FreeRule(); }
  void Redo() override { CreateRule(); }

 protected:
  void FreeRule();
  SpreadSheetCustomConditionalFormattingRule* CreateRule();
  SpreadSheetConditionalFormattingRuleClass ruleClass_;
};

// A rule deleted: undo makes it again with its state.
class SpreadSheetHistoryDeleteConditionalFormattingRuleCommand final
    : public SpreadSheetHistoryCreateConditionalFormattingRuleCommand {
 public:
  explicit SpreadSheetHistoryDeleteConditionalFormattingRuleCommand(
      SpreadSheetCustomConditionalFormattingRule* rule);
  void Undo() override;
  void Redo() override { FreeRule(); }
};

// A rule moved from one index to another.
class SpreadSheetHistoryChangeConditionalFormattingRuleIndexCommand final
    : public SpreadSheetHistoryCustomCommand {
 public:
  SpreadSheetHistoryChangeConditionalFormattingRuleIndexCommand(SpreadSheetTableView* sheet,
                                                                int32_t oldIndex, int32_t newIndex)
      : newIndex_(newIndex), oldIndex_(oldIndex), sheet_(sheet) {}
  SpreadSheetHistoryActionClass ActionClass() const override;
  void Undo() override;
  void Redo() override;

 private:
  int32_t newIndex_;
  int32_t oldIndex_;
  SpreadSheetTableView* sheet_;
};

// ---- Formulas, print options and defined names -------------------------------------------

// A formula's text before a cell operation rewrote its references.
class SpreadSheetHistoryFormulaChangedCommand final : public SpreadSheetHistoryCustomCommand {
 public:
  SpreadSheetHistoryFormulaChangedCommand(SpreadSheetFormula* formula, StringView sourceText);
  void Undo() override;

 private:
  int32_t columnIndex_ = 0;
  int32_t rowIndex_ = 0;
  SpreadSheetTableView* sheet_ = nullptr;
  String name_;  // the defined name's caption when the formula is a name's
  SpreadSheetCustomView* nameScope_ = nullptr;
  CustomSpreadSheet* spreadSheet_ = nullptr;
  String sourceText_;
};

// A sheet's print options before a change (a copy).
class SpreadSheetHistoryChangePrintingOptionsCommand final
    : public SpreadSheetHistoryCustomCommand {
 public:
  SpreadSheetHistoryChangePrintingOptionsCommand();
  ~SpreadSheetHistoryChangePrintingOptionsCommand() override;
  void Initialize() override;
  SpreadSheetHistoryActionClass ActionClass() const override;
  void Undo() override { Swap(); }
  void Redo() override { Swap(); }

 private:
  void Swap();
  std::unique_ptr<SpreadSheetTableViewOptionsPrint> source_;
};

// A defined name made: its caption, comment, place, reference and scope.
class SpreadSheetHistoryCreateDefinedNameCommand : public SpreadSheetHistoryCustomCommand {
 public:
  explicit SpreadSheetHistoryCreateDefinedNameCommand(SpreadSheetDefinedName* name);
  SpreadSheetHistoryActionClass ActionClass() const override;
  void Undo() override { Remove(); }
  void Redo() override { Recreate(); }

 protected:
  void Remove();
  void Recreate();
  String caption_;
  String comment_;
  int32_t index_;
  String reference_;
  SpreadSheetCustomView* scope_;
  CustomSpreadSheet* spreadSheet_;
};

// A defined name changed: the old values, and the new ones the changer fills in after.
class SpreadSheetHistoryChangeDefinedNameCommand final
    : public SpreadSheetHistoryCreateDefinedNameCommand {
 public:
  using SpreadSheetHistoryCreateDefinedNameCommand::SpreadSheetHistoryCreateDefinedNameCommand;
  SpreadSheetHistoryActionClass ActionClass() const override;
  void Undo() override { Exchange(); }
  void Redo() override { Exchange(); }

  String NewCaption;
  String NewComment;
  String NewReference;
  SpreadSheetCustomView* NewScope = nullptr;

 private:
  void Exchange();
};

// A defined name that goes.
class SpreadSheetHistoryDeleteDefinedNameCommand final
    : public SpreadSheetHistoryCreateDefinedNameCommand {
 public:
  using SpreadSheetHistoryCreateDefinedNameCommand::SpreadSheetHistoryCreateDefinedNameCommand;
  SpreadSheetHistoryActionClass ActionClass() const override;
  void Undo() override { Recreate(); }
  void Redo() override { Remove(); }
};

}  // namespace qv::sheet
