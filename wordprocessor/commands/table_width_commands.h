// The commands that resize a laid-out table: moving a vertical border (a virtual column) to a
// layout position, setting a row's height, and the three autofits (to contents, to the
// window, fixed column widths) with their drop-down placeholders. Layout widths are turned
// back into model widths with the model's unit converter.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "wordprocessor/commands/selection_commands.h"
#include "wordprocessor/commands/table_element_accessors.h"

namespace qv::wp {

class CommandTable;
class DocumentModelUnitToLayoutUnitConverter;
class Table;
class TableRow;

// An element left of a border and the element right of it, asked once and then kept.
class TableElementPair {
 public:
  explicit TableElementPair(TableElementAccessorBase* element) : element_(element) {}
  TableElementAccessorBase* Element() const { return element_; }
  // Null at the table's right edge.
  TableElementAccessorBase* NextElement();

 private:
  TableElementAccessorBase* element_;
  bool nextAsked_ = false;
  std::unique_ptr<TableElementAccessorBase> next_;
};

// The pairs in the order their elements were added, each element once (keyed by its hash).
class TableElementPairUniqueCollection {
 public:
  // The index of the element's pair; an owned element is kept by the collection.
  int32_t Add(TableElementAccessorBase* element, bool owns);
  int32_t Count() const { return static_cast<int32_t>(pairs_.size()); }
  TableElementPair& GetItem(int32_t index) { return *pairs_[index]; }

 private:
  struct Hash {
    size_t operator()(const TableElementAccessorBase* e) const { return e->GetHashCode(); }
  };
  struct Equal {
    bool operator()(const TableElementAccessorBase* a, const TableElementAccessorBase* b) const {
      return a->Equals(*b);
    }
  };
  std::vector<std::unique_ptr<TableElementPair>> pairs_;
  std::unordered_map<const TableElementAccessorBase*, int32_t, Hash, Equal> indexes_;
  std::vector<std::unique_ptr<TableElementAccessorBase>> owned_;
};

class FromAutoToRealWidthsTableCalculator {
 public:
  // Every cell and the widths before and after the rows in model units from the laid-out
  // border positions.
  static void ApplyRealWidthToTable(Table& table, const std::vector<int32_t>& positions,
                                    const DocumentModelUnitToLayoutUnitConverter& converter);
  // The pairs' elements end (and their right-hand elements start) at positions[columnIndex];
  // true when a new width is below its element's content.
  static bool ApplyNewWidth(TableElementPairUniqueCollection& pairs,
                            const std::vector<int32_t>& positions, int32_t columnIndex,
                            const DocumentModelUnitToLayoutUnitConverter& converter);
};

// The enabled rule of the border and height drags: the tables capability, the paragraphs'
// protection, and under document protection the whole table editable.
class ChangeTableSizeCommandBase : public RichTextSelectionCommand {
 public:
  using RichTextSelectionCommand::RichTextSelectionCommand;
  bool PreserveCaretX() const override { return false; }
  bool MoveFromSelectionStart() const override { return false; }
  bool ExtendsSelection() const override { return false; }
  DocumentLayoutDetailsLevel CaretDetailsLevelBeforeMove() const override;
  bool IsMoveEnabled(const DocumentModelPosition&) override { return false; }
  int32_t CalculateNewLogPosition(const DocumentModelPosition& position) override {
    return position.LogPosition;
  }
  bool PerformChangeSelection() override { return false; }
  void UpdateUIStateCore(ICommandUIState& state) override;

 protected:
  virtual wp::Table* TargetTable() const = 0;
};

// Moves the border a virtual column's elements share to `value` (layout units, page
// coordinates). Nothing changes when the rows differ in alignment or the border would cut a
// vertical merge on its right side only.
class ChangeTableVirtualColumnRightCommand : public ChangeTableSizeCommandBase {
 public:
  ChangeTableVirtualColumnRightCommand(IRichTextControl* control, int32_t value,
                                       VirtualTableColumn* column)
      : ChangeTableSizeCommandBase(control), value_(value), column_(column) {}
  QV_WP_COMMAND_CLASS(ChangeTableVirtualColumnRightCommand, None, {}, {}, {})
  void PerformModifyModel() override;

 protected:
  wp::Table* TargetTable() const override;

 private:
  bool CanChangeWidth(TableElementPairUniqueCollection& pairs) const;
  // A new grid boundary after grid column `column` for the rows that lack one there.
  static void ChangeCellSpans(wp::Table& table, int32_t column);
  void NormalizeTable(wp::Table& table, const std::vector<int32_t>& positions) const;

  int32_t value_;
  VirtualTableColumn* column_;
};

// Gives the row a minimum height of `value` model units.
class ChangeTableRowHeightCommand : public ChangeTableSizeCommandBase {
 public:
  ChangeTableRowHeightCommand(IRichTextControl* control, int32_t value, TableRow* row)
      : ChangeTableSizeCommandBase(control), value_(value), row_(row) {}
  QV_WP_COMMAND_CLASS(ChangeTableRowHeightCommand, None, {}, {}, {})
  void PerformModifyModel() override;

 protected:
  wp::Table* TargetTable() const override;

 private:
  int32_t value_;
  TableRow* row_;
};

// Enabled when the whole selection lies in one table, the tables capability allows it and
// the selected paragraphs are editable.
class ToggleTableAutoFitPlaceholderCommand : public RichTextMenuItemSimpleCommand {
 public:
  using RichTextMenuItemSimpleCommand::RichTextMenuItemSimpleCommand;
  QV_WP_COMMAND_CLASS(ToggleTableAutoFitPlaceholderCommand, ToggleTableAutoFitPlaceholder,
                      u"sqeRichTextCommandToggleTableAutoFitPlaceholderMenuCaption",
                      u"sqeRichTextCommandToggleTableAutoFitPlaceholderDescription", {})
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ExecuteCore() override {}
};

class ToggleTableAutoFitPlaceholderMenuCommand : public ToggleTableAutoFitPlaceholderCommand {
 public:
  using ToggleTableAutoFitPlaceholderCommand::ToggleTableAutoFitPlaceholderCommand;
  QV_WP_COMMAND_CLASS(ToggleTableAutoFitPlaceholderMenuCommand, ToggleTableAutoFitMenuPlaceholder,
                      u"sqeRichTextCommandToggleTableAutoFitPlaceholderMenuCaption",
                      u"sqeRichTextCommandToggleTableAutoFitPlaceholderDescription", {})
  void UpdateUIStateCore(ICommandUIState& state) override;
};

// One model update over the table of the first selected cell (else of the caret's cell).
class ToggleTableAutoFitCommandBase : public ToggleTableAutoFitPlaceholderCommand {
 public:
  using ToggleTableAutoFitPlaceholderCommand::ToggleTableAutoFitPlaceholderCommand;
  void ExecuteCore() override;

 protected:
  wp::Table* GetTargetTable();
  virtual bool NeedsRealWidths() const { return true; }
  // The laid-out widths as model widths; the internal error without a laid-out table.
  void ApplyRealWidths(wp::Table& table);
  virtual void ChangeTable(wp::Table& table) = 0;
  virtual void ChangeCells(wp::Table&) {}
  // The first row's widths before and after and all its cells' preferred values.
  static int32_t RowTotalWidth(const TableRow& row);
};

class ToggleTableAutoFitContentsCommand : public ToggleTableAutoFitCommandBase {
 public:
  using ToggleTableAutoFitCommandBase::ToggleTableAutoFitCommandBase;
  QV_WP_COMMAND_CLASS(ToggleTableAutoFitContentsCommand, ToggleTableAutoFitContents,
                      u"sqeRichTextCommandToggleTableAutoFitContentsMenuCaption",
                      u"sqeRichTextCommandToggleTableAutoFitContentsDescription",
                      u"RichText\\TableAutoFitContents.png")

 protected:
  bool NeedsRealWidths() const override { return false; }
  void ChangeTable(wp::Table& table) override;
  void ChangeCells(wp::Table& table) override;
};

class ToggleTableAutoFitWindowCommand : public ToggleTableAutoFitCommandBase {
 public:
  using ToggleTableAutoFitCommandBase::ToggleTableAutoFitCommandBase;
  QV_WP_COMMAND_CLASS(ToggleTableAutoFitWindowCommand, ToggleTableAutoFitWindow,
                      u"sqeRichTextCommandToggleTableAutoFitWindowMenuCaption",
                      u"sqeRichTextCommandToggleTableAutoFitWindowDescription",
                      u"RichText\\TableAutoFitWindow.png")
  // 100 % in fiftieths of a percent.
  static constexpr int32_t kHundredPercent = 5000;

 protected:
  void ChangeTable(wp::Table& table) override;
  void ChangeCells(wp::Table& table) override;
};

class ToggleTableFixedColumnWidthCommand : public ToggleTableAutoFitCommandBase {
 public:
  using ToggleTableAutoFitCommandBase::ToggleTableAutoFitCommandBase;
  QV_WP_COMMAND_CLASS(ToggleTableFixedColumnWidthCommand, ToggleTableFixedColumnWidth,
                      u"sqeRichTextCommandToggleTableFixedColumnWidthMenuCaption",
                      u"sqeRichTextCommandToggleTableFixedColumnWidthDescription",
                      u"RichText\\TableFixedColumnWidth.png")

 protected:
  void ChangeTable(wp::Table& table) override;
};

// The autofit commands and their placeholders.
void RegisterTableWidthCommands(CommandTable& table);

}  // namespace qv::wp
