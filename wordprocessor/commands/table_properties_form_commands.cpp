// The Table Properties form: the values the selected rows, columns and cells share, and the
// writing back of the values the dialog leaves set.
#include "wordprocessor/commands/table_properties_form_commands.h"

#include <unordered_set>
#include <vector>

#include "wordprocessor/commands/command_table.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/selected_table_cells.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/sections/section_infos.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_cell_vertical_border_calculator.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/tables/table_row_properties.h"

namespace qv::wp {

namespace {

// The value every item offered has; empty when none was offered or two differ.
template <typename T>
class SharedTablePropertyValue {
 public:
  void Offer(const T& value) {
    if (!offered_) {
      offered_ = true;
      value_ = value;
    } else if (value_ && !(*value_ == value)) {
      value_.reset();
    }
  }
  std::optional<T> Result() const { return value_; }

 private:
  bool offered_ = false;
  std::optional<T> value_;
};

TablePropertiesWidth WidthOf(const WidthUnit& width) {
  return {width.Type(), width.Value()};
}

void WriteTablePropertiesWidth(WidthUnit& width, const TablePropertiesWidth& value) {
  width.SetType(value.Type);
  width.SetValue(value.Value);
}

// The selected cells, row by row, and the grid columns where they start.
struct TablePropertiesTargets {
  Table* table = nullptr;
  std::vector<TableRow*> rows;
  std::vector<TableCell*> cells;
  std::unordered_set<int32_t> startColumns;
};

TablePropertiesTargets GatherTablePropertiesTargets(const SelectedCellsCollection* selected) {
  TablePropertiesTargets targets;
  if (!selected || !selected->IsNotEmpty()) return targets;
  targets.table = selected->FirstSelectedCell()->GetTable();
  for (int32_t r = 0; r < selected->RowsCount(); ++r) {
    const SelectedCellsIntervalInRow& interval = *selected->GetItem(r);
    targets.rows.push_back(interval.Row());
    for (int32_t c = interval.NormalizedStartCellIndex(); c <= interval.NormalizedEndCellIndex();
         ++c) {
      TableCell* cell = interval.Row()->Cells().Items(c);
      targets.cells.push_back(cell);
      targets.startColumns.insert(
          TableCellVerticalBorderCalculator::GetStartColumnIndex(*cell, false));
    }
  }
  return targets;
}

// Calls `visit` for every cell of the table that starts in one of the columns.
template <typename Visit>
void ForEachTableCellInColumns(const TablePropertiesTargets& targets, Visit visit) {
  const TableRowCollection& rows = targets.table->Rows();
  for (int32_t r = 0; r < rows.Count(); ++r) {
    const TableRow& row = *rows.Items(r);
    int32_t column = row.GridBefore();
    for (int32_t c = 0; c < row.Cells().Count(); ++c) {
      TableCell& cell = *row.Cells().Items(c);
      if (targets.startColumns.count(column)) visit(cell);
      column += cell.ColumnSpan();
    }
  }
}

}  // namespace

DocumentLayoutDetailsLevel ChangeTablePropertiesCommand::CaretDetailsLevelBeforeMove() const {
  return DocumentLayoutDetailsLevel::None;
}

std::shared_ptr<ICommandUIState> ChangeTablePropertiesCommand::CreateDefaultCommandUIState() {
  return std::make_shared<CommandUIState>(Parameters);
}

void ChangeTablePropertiesCommand::UpdateUIStateCore(ICommandUIState& state) {
  if (!DocumentModel()->GetSelection()->IsWholeSelectionInOneTable()) {
    state.SetEnabled(false);
    return;
  }
  ApplyCapabilityRestriction(state, DocumentModel()->DocumentCapabilities()->Tables(), true);
  ApplyProtectionToParagraphs(state);
}

void ChangeTablePropertiesCommand::ForceExecute(ICommandUIState& state) {
  auto* parameters = dynamic_cast<CommandUIState*>(&state);
  if (!parameters) return;
  Parameters = parameters->Value();
  RichTextSelectionCommand::ForceExecute(state);
}

TablePropertiesFormParameters ChangeTablePropertiesCommand::GatherParameters(
    RichTextCommand& command) {
  TablePropertiesFormParameters parameters;
  auto* simple = dynamic_cast<RichTextMenuItemSimpleCommand*>(&command);
  if (!simple || !command.DocumentModel()->GetSelection()->IsWholeSelectionInOneTable())
    return parameters;
  const std::unique_ptr<SelectedCellsCollection> selected = simple->GetSelectedCells();
  const TablePropertiesTargets targets = GatherTablePropertiesTargets(selected.get());
  if (!targets.table) return parameters;
  const Table& table = *targets.table;
  parameters.TablePreferredWidth = WidthOf(table.GetPreferredWidth());
  parameters.TableAlignment = table.TableAlignment();
  parameters.TableIndent = table.GetTableIndent().Value();
  SharedTablePropertyValue<TablePropertiesHeight> height;
  SharedTablePropertyValue<bool> cantSplit;
  SharedTablePropertyValue<bool> header;
  for (const TableRow* row : targets.rows) {
    height.Offer({row->Height().Type(), row->Height().Value()});
    cantSplit.Offer(row->CantSplit());
    header.Offer(row->Header());
  }
  parameters.RowHeight = height.Result();
  parameters.RowCantSplit = cantSplit.Result();
  parameters.RowHeader = header.Result();
  SharedTablePropertyValue<TablePropertiesWidth> cellWidth;
  SharedTablePropertyValue<wp::VerticalAlignment> alignment;
  for (const TableCell* cell : targets.cells) {
    cellWidth.Offer(WidthOf(cell->GetPreferredWidth()));
    alignment.Offer(cell->VerticalAlignment());
  }
  parameters.CellPreferredWidth = cellWidth.Result();
  parameters.CellVerticalAlignment = alignment.Result();
  SharedTablePropertyValue<TablePropertiesWidth> columnWidth;
  ForEachTableCellInColumns(
      targets, [&](TableCell& cell) { columnWidth.Offer(WidthOf(cell.GetPreferredWidth())); });
  parameters.ColumnPreferredWidth = columnWidth.Result();
  return parameters;
}

void ChangeTablePropertiesCommand::PerformModifyModel() {
  if (!DocumentModel()->GetSelection()->IsWholeSelectionInOneTable()) return;
  const std::unique_ptr<SelectedCellsCollection> selected = GetSelectedCells();
  const TablePropertiesTargets targets = GatherTablePropertiesTargets(selected.get());
  if (!targets.table) return;
  Table& table = *targets.table;
  const TablePropertiesFormParameters& p = Parameters;
  if (p.TablePreferredWidth)
    WriteTablePropertiesWidth(table.GetTableProperties().PreferredWidth(), *p.TablePreferredWidth);
  if (p.TableAlignment) table.SetTableAlignment(*p.TableAlignment);
  if (p.TableIndent)
    WriteTablePropertiesWidth(table.GetTableProperties().TableIndent(),
                              {WidthUnitType::ModelUnits, *p.TableIndent});
  for (TableRow* row : targets.rows) {
    if (p.RowHeight) {
      row->Properties().Height().SetType(p.RowHeight->Type);
      row->Properties().Height().SetValue(p.RowHeight->Value);
    }
    if (p.RowCantSplit) row->SetCantSplit(*p.RowCantSplit);
    if (p.RowHeader) row->SetHeader(*p.RowHeader);
  }
  // The columns first: a cell width chosen on the Cell tab wins over its column's.
  if (p.ColumnPreferredWidth)
    ForEachTableCellInColumns(targets, [&](TableCell& cell) {
      WriteTablePropertiesWidth(cell.Properties().PreferredWidth(), *p.ColumnPreferredWidth);
    });
  for (TableCell* cell : targets.cells) {
    if (p.CellPreferredWidth)
      WriteTablePropertiesWidth(cell->Properties().PreferredWidth(), *p.CellPreferredWidth);
    if (p.CellVerticalAlignment) cell->SetVerticalAlignment(*p.CellVerticalAlignment);
  }
}

// The forms.

void ShowTablePropertiesFormCommand::UpdateUIStateCore(ICommandUIState& state) {
  ChangeTablePropertiesCommand change(RichTextControl());
  change.UpdateUIStateCore(state);
}

std::shared_ptr<ICommandUIState> ShowTablePropertiesFormCommand::CreateFormState() {
  ChangeTablePropertiesCommand change(RichTextControl());
  return std::make_shared<ChangeTablePropertiesCommand::CommandUIState>(
      ChangeTablePropertiesCommand::GatherParameters(change));
}

std::unique_ptr<RichTextCommand> ShowTablePropertiesFormCommand::CreateFormCommand() {
  return std::make_unique<ChangeTablePropertiesCommand>(RichTextControl());
}

void RegisterTablePropertiesFormCommands(CommandTable& table) {
  table.RegisterCommand<ShowTablePropertiesFormCommand>();
  table.RegisterCommand<ShowTablePropertiesFormMenuCommand>();
}

}  // namespace qv::wp
