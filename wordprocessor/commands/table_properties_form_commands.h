// The Table Properties form: the selection's table, row, column and cell values handed to
// the control's dialog, and the command that writes back what the dialog leaves, in one
// undo step.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "wordprocessor/commands/dialog_commands.h"
#include "wordprocessor/commands/selection_commands.h"
#include "wordprocessor/commands/value_based_command_ui_state.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/formatting/width_units.h"

namespace qv::wp {

enum class RichTextTableRowAlignment : uint8_t;
enum class VerticalAlignment : uint8_t;

// A width as the dialog edits it: a unit and a value in it.
struct TablePropertiesWidth {
  WidthUnitType Type = WidthUnitType::Nil;
  int32_t Value = 0;
  bool operator==(const TablePropertiesWidth&) const = default;
};

// A row height and its rule.
struct TablePropertiesHeight {
  HeightUnitType Type = HeightUnitType::Minimum;
  int32_t Value = 0;
  bool operator==(const TablePropertiesHeight&) const = default;
};

// Which lines the borders put on: none, a box round the cells, or every side.
enum class TablePropertiesBorderSetting : uint8_t { None, Box, All };

// The borders of the selected cells or of the whole table, and the line they are drawn with.
struct TablePropertiesBorders {
  // Empty: the cells' lines make no one setting (shown only; a write needs one).
  std::optional<TablePropertiesBorderSetting> Setting;
  BorderLineStyle Style = BorderLineStyle::Single;
  // Model units.
  int32_t Width = 0;
  AlphaColor Color = 0;
  // Every cell of the table and the table's own borders, else the selected block with its
  // neighbours' shared borders.
  bool WholeTable = false;
  bool operator==(const TablePropertiesBorders&) const = default;
};

// The values the dialog shows and edits. A value the selected rows (columns, cells) do not
// share starts empty; an empty value is left as it is, a set one goes on every row (column,
// cell) of the selection.
struct TablePropertiesFormParameters {
  // The table of the selection.
  std::optional<TablePropertiesWidth> TablePreferredWidth;
  std::optional<RichTextTableRowAlignment> TableAlignment;
  // Model units from the left margin.
  std::optional<int32_t> TableIndent;
  // The selected rows.
  std::optional<TablePropertiesHeight> RowHeight;
  std::optional<bool> RowCantSplit;
  std::optional<bool> RowHeader;
  // Every cell of the table in the selected cells' grid columns.
  std::optional<TablePropertiesWidth> ColumnPreferredWidth;
  // The selected cells.
  std::optional<TablePropertiesWidth> CellPreferredWidth;
  std::optional<wp::VerticalAlignment> CellVerticalAlignment;
  // The selected cells' borders; shown with the line the cells share (the document's current
  // table border when they share none).
  std::optional<TablePropertiesBorders> Borders;
  // The selected cells' fill colour (0: none).
  std::optional<AlphaColor> CellShading;
};

// Writes the set values over the selection's table as one undo step (the borders of the
// selected block through the cell border commands). Enabled when the whole selection lies in
// one table that may be changed.
class ChangeTablePropertiesCommand : public RichTextSelectionCommand {
 public:
  using RichTextSelectionCommand::RichTextSelectionCommand;
  using CommandUIState = DefaultValueBasedCommandUIState<TablePropertiesFormParameters>;
  QV_WP_COMMAND_CLASS(ChangeTablePropertiesCommand, None,
                      u"sqeRichTextCommandShowTablePropertiesFormMenuItemMenuCaption",
                      u"sqeRichTextCommandShowTablePropertiesFormDescription", {})
  TablePropertiesFormParameters Parameters;

  bool PreserveCaretX() const override { return false; }
  bool MoveFromSelectionStart() const override { return false; }
  bool ExtendsSelection() const override { return false; }
  DocumentLayoutDetailsLevel CaretDetailsLevelBeforeMove() const override;
  bool IsMoveEnabled(const DocumentModelPosition&) override { return false; }
  int32_t CalculateNewLogPosition(const DocumentModelPosition& position) override {
    return position.LogPosition;
  }
  bool PerformChangeSelection() override { return true; }
  std::shared_ptr<ICommandUIState> CreateDefaultCommandUIState() override;
  void UpdateUIStateCore(ICommandUIState& state) override;
  // Runs only with the form's parameters.
  void ForceExecute(ICommandUIState& state) override;
  void PerformModifyModel() override;

  // The values of the selection as the dialog first shows them; all empty outside a table.
  static TablePropertiesFormParameters GatherParameters(RichTextCommand& command);

 private:
  void ApplyBlockBorders(const TablePropertiesBorders& borders);
};

// The form over the selection's values; accepting writes them back in one undo step.
class ShowTablePropertiesFormCommand : public ShowValueFormCommandBase {
 public:
  using ShowValueFormCommandBase::ShowValueFormCommandBase;
  QV_WP_COMMAND_CLASS(ShowTablePropertiesFormCommand, ShowTablePropertiesForm,
                      u"sqeRichTextCommandShowTablePropertiesFormMenuItemMenuCaption",
                      u"sqeRichTextCommandShowTablePropertiesFormDescription", {})
  void UpdateUIStateCore(ICommandUIState& state) override;

 protected:
  RichTextValueForm Form() const override { return RichTextValueForm::TableProperties; }
  std::shared_ptr<ICommandUIState> CreateFormState() override;
  std::unique_ptr<RichTextCommand> CreateFormCommand() override;
};

class ShowTablePropertiesFormMenuCommand : public ShowTablePropertiesFormCommand {
 public:
  using ShowTablePropertiesFormCommand::ShowTablePropertiesFormCommand;
  QV_WP_COMMAND_CLASS(ShowTablePropertiesFormMenuCommand, ShowTablePropertiesFormMenuItem,
                      u"sqeRichTextCommandShowTablePropertiesFormMenuItemMenuCaption",
                      u"sqeRichTextCommandShowTablePropertiesFormDescriptionMenuItemMenuCaption",
                      {})
};

// The two forms, registered with the dialog commands.
void RegisterTablePropertiesFormCommands(CommandTable& table);

}  // namespace qv::wp
