// The Table Properties form: the values the selected rows, columns and cells share, and the
// writing back of the values the dialog leaves set.
#include "wordprocessor/commands/table_properties_form_commands.h"

#include <unordered_set>
#include <vector>

#include "wordprocessor/commands/command_table.h"
#include "wordprocessor/commands/table_cell_format_commands.h"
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
    // offered_ tells "nothing yet" from "two differed", since value_ is empty in both cases. With
    // 5, 7, 5 the 7 empties value_, and the last 5 finds offered_ set, so the result stays empty.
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
  // Per cell: the sides on the block's outline (TableCellBorderSide bits).
  std::vector<uint8_t> outerSides;
  std::unordered_set<int32_t> startColumns;
};

TablePropertiesTargets GatherTablePropertiesTargets(const SelectedCellsCollection* selected) {
  TablePropertiesTargets targets;
  // A missing collection and an empty one both give default targets, whose null table tells the
  // callers to stop.
  if (!selected || !selected->IsNotEmpty()) return targets;
  targets.table = selected->FirstSelectedCell()->GetTable();
  // An upward selection lists its lowest row first, so the top row need not be interval 0; the
  // collection is asked for both ends.
  const int32_t topRow = selected->GetTopRowIndex();
  const int32_t bottomRow = selected->GetBottomRowIndex();
  for (int32_t r = 0; r < selected->RowsCount(); ++r) {
    const SelectedCellsIntervalInRow& interval = *selected->GetItem(r);
    targets.rows.push_back(interval.Row());
    for (int32_t c = interval.NormalizedStartCellIndex(); c <= interval.NormalizedEndCellIndex();
         ++c) {
      TableCell* cell = interval.Row()->Cells().Items(c);
      targets.cells.push_back(cell);
      uint8_t outer = 0;
      if (r == topRow) outer |= kTableCellBorderTop;
      if (r == bottomRow) outer |= kTableCellBorderBottom;
      // Left and right go by the row's own interval, so rows with different numbers of selected
      // cells still get their ends marked. In a 2 by 2 block the first cell gets top and left; a
      // lone cell gets all four sides.
      if (c == interval.NormalizedStartCellIndex()) outer |= kTableCellBorderLeft;
      if (c == interval.NormalizedEndCellIndex()) outer |= kTableCellBorderRight;
      // Pushed in step with cells, so index i names the same cell in both vectors;
      // GatherTablePropertiesBorders relies on it.
      targets.outerSides.push_back(outer);
      // Must count columns as ForEachTableCellInColumns does, GridBefore plus the spans of the
      // cells before, or the lookup there would miss cells.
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
    // Counts grid columns, not cell indexes: with GridBefore 1 and spans 2 and 1 the cells start
    // in columns 1 and 3. A cell that merely reaches over a wanted column is not visited; its
    // start has to match.
    int32_t column = row.GridBefore();
    for (int32_t c = 0; c < row.Cells().Count(); ++c) {
      TableCell& cell = *row.Cells().Items(c);
      if (targets.startColumns.count(column)) visit(cell);
      column += cell.ColumnSpan();
    }
  }
}

// None and Nil are distinct styles that both count as no line here; testing for one alone would
// take the other for a visible border.
bool IsNoTableBorder(const BorderInfo& border) {
  return border.Style() == BorderLineStyle::None || border.Style() == BorderLineStyle::Nil;
}

bool SameTableBorderLine(const BorderInfo& a, const BorderInfo& b) {
  return a.Style() == b.Style() && a.Width() == b.Width() && a.Color() == b.Color();
}

// The setting the cells' borders in effect make, and the line they share: none when no side
// has a line; every side when all show one line; a box when the outline shows one line and
// the inner sides none. Empty for any other mix.
TablePropertiesBorders GatherTablePropertiesBorders(const TablePropertiesTargets& targets,
                                                    const BorderInfo& current) {
  TablePropertiesBorders result;
  const BorderInfo* line = nullptr;
  bool allNone = true;
  bool allLine = true;
  bool box = true;
  for (size_t i = 0; i < targets.cells.size(); ++i) {
    const TableCell& cell = *targets.cells[i];
    const std::pair<uint8_t, const BorderInfo*> sides[] = {
        {kTableCellBorderTop, &cell.GetActualTopCellBorder()},
        {kTableCellBorderBottom, &cell.GetActualBottomCellBorder()},
        {kTableCellBorderLeft, &cell.GetActualLeftCellBorder()},
        {kTableCellBorderRight, &cell.GetActualRightCellBorder()}};
    for (const auto& [side, border] : sides) {
      const bool outer = (targets.outerSides[i] & side) != 0;
      if (IsNoTableBorder(*border)) {
        allLine = false;
        if (outer) box = false;
        continue;
      }
      allNone = false;
      // Two cells with a line round both and none between them: the inner sides clear allLine,
      // while box survives, because a gap clears box only on the outline. A line on an inner side
      // does the reverse and rules out box alone.
      if (!outer) box = false;
      if (!line) line = border;
      if (!SameTableBorderLine(*line, *border)) allLine = box = false;
    }
  }
  // When the cells show no line, the current table border supplies the values. If that has no line
  // either, the style becomes Single, so the dialog still starts from a style that draws
  // something.
  const BorderInfo& shown = line ? *line : current;
  result.Style = IsNoTableBorder(shown) ? BorderLineStyle::Single : shown.Style();
  result.Width = shown.Width();
  result.Color = shown.Color();
  // All is tested before Box because a lone cell with four equal lines meets both conditions: it
  // has no inner sides. When no test holds, Setting stays empty.
  if (allNone)
    result.Setting = TablePropertiesBorderSetting::None;
  else if (allLine)
    result.Setting = TablePropertiesBorderSetting::All;
  else if (box)
    result.Setting = TablePropertiesBorderSetting::Box;
  return result;
}

// Every cell of the table and the table's own borders: a box draws the table's outline only.
void WriteWholeTableBorders(Table& table, const TablePropertiesBorders& borders) {
  const BorderInfo line(borders.Style, borders.Color, borders.Width);
  const TablePropertiesBorderSetting setting = *borders.Setting;
  // Hands out references to the local line or to the empty border, so the results are for use
  // within this function. With None both outer and inner sides fall through to the empty border.
  auto pick = [&](bool outer) -> const BorderInfo& {
    if (setting == TablePropertiesBorderSetting::All ||
        (setting == TablePropertiesBorderSetting::Box && outer))
      return line;
    return EmptyBorderInfo();
  };
  TableBorders& own = table.GetTableProperties().Borders();
  WriteTableCellsBorder(own.TopBorder(), pick(true));
  WriteTableCellsBorder(own.BottomBorder(), pick(true));
  WriteTableCellsBorder(own.LeftBorder(), pick(true));
  WriteTableCellsBorder(own.RightBorder(), pick(true));
  WriteTableCellsBorder(own.InsideHorizontalBorder(), pick(false));
  WriteTableCellsBorder(own.InsideVerticalBorder(), pick(false));
  const TableRowCollection& rows = table.Rows();
  for (int32_t r = 0; r < rows.Count(); ++r) {
    const TableRow& row = *rows.Items(r);
    const int32_t count = row.Cells().Count();
    for (int32_t c = 0; c < count; ++c) {
      // The cells are written as well as the table, so none keeps an earlier line of its own. For
      // Box in a 2 by 2 table the first cell gets the line at top and left and the empty border at
      // bottom and right.
      TableCellBorders& cell = row.Cells().Items(c)->Properties().Borders();
      WriteTableCellsBorder(cell.TopBorder(), pick(r == 0));
      WriteTableCellsBorder(cell.BottomBorder(), pick(r + 1 == rows.Count()));
      WriteTableCellsBorder(cell.LeftBorder(), pick(c == 0));
      WriteTableCellsBorder(cell.RightBorder(), pick(c + 1 == count));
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
  // A state of another type carries no form values; the cast then gives null and the command ends
  // before a transaction is opened.
  auto* parameters = dynamic_cast<CommandUIState*>(&state);
  if (!parameters) return;
  Parameters = parameters->Value();
  // Spans the base call and ApplyBlockBorders, so that the border commands, which are executed
  // separately, join the model writes in one undo step. Parameters is set beforehand because
  // PerformModifyModel reads it.
  HistoryTransaction transaction(DocumentModel()->History());
  RichTextSelectionCommand::ForceExecute(state);
  // Block borders are drawn here and whole-table borders in PerformModifyModel, so WholeTable
  // sends a request down one path only. An empty Setting skips both, even when Style, Width and
  // Color are filled.
  if (Parameters.Borders && Parameters.Borders->Setting && !Parameters.Borders->WholeTable &&
      DocumentModel()->GetSelection()->IsWholeSelectionInOneTable())
    ApplyBlockBorders(*Parameters.Borders);
}

// None takes every side of the block off; a box takes them off and draws the outline; all
// draws every side. The border commands also change the neighbours' shared borders.
void ChangeTablePropertiesCommand::ApplyBlockBorders(const TablePropertiesBorders& borders) {
  const BorderInfo line(borders.Style, borders.Color, borders.Width);
  // All draws over every side and needs no clearing; a box has to clear first, or old inner lines
  // would remain inside it.
  if (*borders.Setting != TablePropertiesBorderSetting::All) {
    ToggleTableCellsAllBordersCommand clear(RichTextControl());
    DefaultCommandUIState takeOff;
    // Checked tells the toggle that the borders are on, so executing it takes them off. The later
    // putOn state is left unchecked, so that the command draws.
    takeOff.SetChecked(true);
    clear.ForceExecute(takeOff);
  }
  if (*borders.Setting == TablePropertiesBorderSetting::None) return;
  std::unique_ptr<ToggleTableCellsBordersCommandBase> draw;
  if (*borders.Setting == TablePropertiesBorderSetting::Box)
    draw = std::make_unique<ToggleTableCellsOutsideBorderCommand>(RichTextControl());
  else
    draw = std::make_unique<ToggleTableCellsAllBordersCommand>(RichTextControl());
  // The command receives the address of the local line, which is declared before draw and
  // therefore outlives it.
  draw->SetNewBorder(&line);
  DefaultCommandUIState putOn;
  draw->ForceExecute(putOn);
}

TablePropertiesFormParameters ChangeTablePropertiesCommand::GatherParameters(
    RichTextCommand& command) {
  TablePropertiesFormParameters parameters;
  // The selected cells come through RichTextMenuItemSimpleCommand, so a command of another kind
  // gets empty parameters, as does a selection outside one table.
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
  SharedTablePropertyValue<AlphaColor> shading;
  for (const TableCell* cell : targets.cells) shading.Offer(cell->GetActualBackgroundColor());
  parameters.CellShading = shading.Result();
  // Borders is set even when the cells' lines are mixed; the mix shows as an empty Setting inside
  // it.
  parameters.Borders = GatherTablePropertiesBorders(
      targets, command.DocumentModel()->TableBorderInfoRepository().CurrentItem());
  SharedTablePropertyValue<TablePropertiesWidth> columnWidth;
  // Takes in unselected cells too. With a cell of width 2000 selected above one of 3000 that
  // starts in the same column, CellPreferredWidth is 2000 and ColumnPreferredWidth stays empty.
  ForEachTableCellInColumns(
      targets, [&](TableCell& cell) { columnWidth.Offer(WidthOf(cell.GetPreferredWidth())); });
  parameters.ColumnPreferredWidth = columnWidth.Result();
  return parameters;
}

void ChangeTablePropertiesCommand::PerformModifyModel() {
  // The targets are gathered anew from the present selection, since the parameters hold plain
  // values and no link to rows or cells.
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
    // Tests whether a value is present, not what it is: a false in RowCantSplit or RowHeader is
    // written and switches the property off.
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
    // Presence counts here too: colour 0 is a set value and removes the fill, while an empty
    // CellShading leaves the cell alone.
    if (p.CellShading) {
      // A solid pattern would show the pattern colour instead of the fill.
      if (cell->Shading() == ShadingPattern::Solid) cell->SetShading(ShadingPattern::Clear);
      cell->SetBackgroundColor(*p.CellShading);
    }
  }
  if (p.Borders && p.Borders->Setting && p.Borders->WholeTable)
    WriteWholeTableBorders(table, *p.Borders);
}

// The forms.

void ShowTablePropertiesFormCommand::UpdateUIStateCore(ICommandUIState& state) {
  // A temporary change command decides, so the form is offered under the same conditions as the
  // write it leads to.
  ChangeTablePropertiesCommand change(RichTextControl());
  change.UpdateUIStateCore(state);
}

std::shared_ptr<ICommandUIState> ShowTablePropertiesFormCommand::CreateFormState() {
  // GatherParameters needs a command that can supply the selected cells, so a change command is
  // made for it. The state returned has the type that its ForceExecute casts to.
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
