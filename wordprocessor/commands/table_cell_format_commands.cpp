// The cell border and alignment commands: the cells gathered from the selected block; the
// border toggles put the current border on the gathered sides and their neighbours or take
// it off; the alignments set the cells' vertical alignment and align their paragraphs through
// an inner paragraph toggle; then the table's inside borders follow its cells.
#include "wordprocessor/commands/table_cell_format_commands.h"

#include <algorithm>
#include <utility>

#include "wordprocessor/commands/command_table.h"
#include "wordprocessor/model/editing/selected_table_cells.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/sections/section_infos.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/merged_table_properties.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_cell_vertical_border_calculator.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/tables/table_style.h"

namespace qv::wp {

// The gathering base.

ChangeTableCellsCommandBase::~ChangeTableCellsCommandBase() = default;

// No layout detail is asked for because the caret stays where it is: IsMoveEnabled is false and
// CalculateNewLogPosition hands back the position it was given.
DocumentLayoutDetailsLevel ChangeTableCellsCommandBase::CaretDetailsLevelBeforeMove() const {
  return DocumentLayoutDetailsLevel::None;
}

// The overrides call this first and read Enabled afterwards, so a selection outside a single table
// stops here and no cells are gathered for it.
void ChangeTableCellsCommandBase::UpdateUIStateCore(ICommandUIState& state) {
  if (!DocumentModel()->GetSelection()->IsWholeSelectionInOneTable()) {
    state.SetEnabled(false);
    return;
  }
  ApplyCapabilityRestriction(state, DocumentModel()->DocumentCapabilities()->Tables(), true);
  ApplyProtectionToParagraphs(state);
}

// Lends the caller's state to PerformModifyModel, which takes no argument, by way of
// executeState_. The pointer is borrowed, so it is meant to be read only while the base call runs.
void ChangeTableCellsCommandBase::ForceExecute(ICommandUIState& state) {
  executeState_ = &state;
  RichTextSelectionCommand::ForceExecute(state);
  executeState_ = nullptr;
}

// The order matters: the cells are gathered anew so that the change works on the present selection
// and not on what the last UI update found, and the inside borders are synchronised last because
// they are worked out from the borders the cells then have.
void ChangeTableCellsCommandBase::PerformModifyModel() {
  GatherCells();
  DefaultCommandUIState fresh;
  // A run that did not come through ForceExecute has no state to lend, so a default one stands in.
  ChangeCells(executeState_ ? *executeState_ : fresh);
  SyncTableInsideBorders();
}

void WriteTableCellsBorder(BorderBase& border, const BorderInfo& info) {
  border.BeginUpdate();
  try {
    border.SetStyle(info.Style());
    border.SetWidth(info.Width());
    border.SetColor(info.Color());
  } catch (...) {
    // Cancelling here keeps BeginUpdate paired when a setter throws, and EndUpdate is then not
    // reached. The exception still goes on to the caller.
    border.CancelUpdate();
    throw;
  }
  border.EndUpdate();
}

// Looks at the whole table of the first selected cell, not just at the gathered cells, since a
// cell outside the selection may still carry a border that keeps the inside line alive. It runs
// after the alignment commands too, as PerformModifyModel is shared.
void ChangeTableCellsCommandBase::SyncTableInsideBorders() {
  const SelectedTableStructureBase* structure = DocumentModel()->GetSelection()->SelectedCells();
  TableCell* first = structure ? structure->FirstSelectedCell() : nullptr;
  if (!first) return;
  Table& table = *first->GetTable();
  // Without a table style there is no inside border to bring in; the table's own stays.
  TableStyle* style = table.GetTableStyle();
  if (!style) return;
  bool horizontal = false;
  bool vertical = false;
  const TableRowCollection& rows = table.Rows();
  // Row 0 is skipped because its top borders lie on the table's outer edge. Both loops stop once a
  // horizontal and a vertical line have been found. In a table of one row nothing is visited and
  // both flags stay false.
  for (int32_t r = 1; r < rows.Count() && !(horizontal && vertical); ++r) {
    const TableCellCollection& cells = rows.Items(r)->Cells();
    for (int32_t c = 0; c < cells.Count() && !(horizontal && vertical); ++c) {
      const TableCellBorders& own = cells.Items(c)->Properties().Borders();
      horizontal = horizontal || own.TopBorder().Style() != BorderLineStyle::None;
      vertical = vertical || own.LeftBorder().Style() != BorderLineStyle::None;
    }
  }
  // The merged properties must stay alive in this local, because styleBorders refers into them
  // until the end of the method.
  const std::unique_ptr<MergedTableProperties> merged = style->GetMergedTableProperties();
  const CombinedTableBordersInfo& styleBorders = merged->Info().Borders;
  TableBorders& borders = table.GetTableProperties().Borders();
  // Where the style gives no inside line, the table's own stays as it is.
  const auto gives = [](const BorderInfo& info) {
    return info.Style() != BorderLineStyle::None && info.Style() != BorderLineStyle::Nil;
  };
  // The flag chooses between the style's line and an empty one. If the style has an inside
  // horizontal line but no cell below the first row has a top border, the table gets an empty
  // inside horizontal border; one such cell anywhere below brings the style's line back.
  if (gives(styleBorders.InsideHorizontalBorder))
    WriteTableCellsBorder(borders.InsideHorizontalBorder(),
                          horizontal ? styleBorders.InsideHorizontalBorder : EmptyBorderInfo());
  if (gives(styleBorders.InsideVerticalBorder))
    WriteTableCellsBorder(borders.InsideVerticalBorder(),
                          vertical ? styleBorders.InsideVerticalBorder : EmptyBorderInfo());
}

// The list and the set hold the same cells and must be emptied together, or a cell left in the set
// would be refused at the next gathering. Overrides call this and then drop their own results.
void ChangeTableCellsCommandBase::ClearGathered() {
  cells_.clear();
  gathered_.clear();
}

// The set decides whether the cell is new and the vector keeps the order of first arrival. A
// vertically merged cell can be reached from several rows of the block and is still entered once.
void ChangeTableCellsCommandBase::GatherCell(TableCell& cell, const TableCellPositionMarks&) {
  if (gathered_.insert(&cell).second) cells_.push_back(&cell);
}

// Walks the selected rows from top to bottom and passes each cell to the virtual GatherCell with
// its marks, calling the row hooks around them. With no usable selection it returns with empty
// lists, so a change that follows has no cells to work on.
void ChangeTableCellsCommandBase::GatherCells() {
  ClearGathered();
  if (!DocumentModel()->GetSelection()->IsWholeSelectionInOneTable()) return;
  const std::unique_ptr<SelectedCellsCollection> cells = GetSelectedCells();
  if (!cells || !cells->IsNotEmpty()) return;
  const bool square = cells->IsSquare();
  // A single cell counts as a block here, so its merge group is gathered as well. The local flag
  // only steers the top and bottom marks, which come out true for a lone row either way.
  isSelectedCellsSquare_ = cells->SelectedOnlyOneCell() || square;
  // Top row first, whichever way the block was selected.
  const int32_t count = cells->RowsCount();
  // Selecting upwards stores the lowest row first. With three row entries stored that way, n = 0
  // then reads entry 2. With one entry both sides of the comparison are the same row and nothing
  // is reversed.
  const bool reversed =
      cells->GetItem(0)->Row()->IndexInTable() > cells->GetItem(count - 1)->Row()->IndexInTable();
  // This hook has to come before the rows, since the border commands set sharesBorders_ in it and
  // their row hooks depend on that value.
  GatherBeforeRows(*cells);
  for (int32_t n = 0; n < count; ++n) {
    const SelectedCellsIntervalInRow& row = *cells->GetItem(reversed ? count - 1 - n : n);
    // In a block only the first row has the top mark and only the last the bottom one. In a ragged
    // selection each row is treated as a strip of its own and gets both.
    const bool top = !square || n == 0;
    const bool bottom = !square || n == count - 1;
    GatherRowStart(row);
    for (int32_t c = row.NormalizedStartCellIndex(); c <= row.NormalizedEndCellIndex(); ++c) {
      TableCell& cell = *row.Row()->Cells().Items(c);
      const bool left = c == row.NormalizedStartCellIndex();
      const bool right = c == row.NormalizedEndCellIndex();
      // In a ragged selection a cell is taken alone, without the other cells of its vertical
      // merge.
      if (!isSelectedCellsSquare_) {
        GatherCell(cell, {top, bottom, left, right});
        continue;
      }
      // In a block the whole vertical merge goes with the cell, even where it reaches below the
      // selected rows. The top mark stays with the group's first cell: for a merge of three cells
      // met in the top row, the second and third get no top mark.
      const std::vector<TableCell*> group =
          TableCellVerticalBorderCalculator::GetVerticalSpanCells(cell, false);
      // An empty group means there is no merge to follow, so the cell is gathered by itself and
      // not lost.
      if (group.empty()) {
        GatherCell(cell, {top, bottom, left, right});
        continue;
      }
      for (size_t g = 0; g < group.size(); ++g)
        GatherCell(*group[g], {top && g == 0, bottom || (group.size() > 1 && g + 1 == group.size()),
                               left, right});
    }
    GatherRowEnd(row);
  }
}

// The borders in effect.

const BorderInfo& TableCellActualBorders::TopBorder() {
  // The border is resolved once and kept, and the reference returned lives as long as this object.
  // Later changes to the cell are not seen, so an object is made for one comparison and not held
  // across edits. The other three sides work the same way.
  if (!top_) top_ = cell_.GetActualTopCellBorder();
  return *top_;
}
const BorderInfo& TableCellActualBorders::BottomBorder() {
  if (!bottom_) bottom_ = cell_.GetActualBottomCellBorder();
  return *bottom_;
}
const BorderInfo& TableCellActualBorders::LeftBorder() {
  if (!left_) left_ = cell_.GetActualLeftCellBorder();
  return *left_;
}
const BorderInfo& TableCellActualBorders::RightBorder() {
  if (!right_) right_ = cell_.GetActualRightCellBorder();
  return *right_;
}

// The border toggles.

ToggleTableCellsBordersCommandBase::~ToggleTableCellsBordersCommandBase() = default;

// Keeps a copy of its own, so the caller's border need not outlive the call. Null goes back to the
// document's current table border.
void ToggleTableCellsBordersCommandBase::SetNewBorder(const BorderInfo* value) {
  newBorder_ = value ? std::make_unique<BorderInfo>(*value) : nullptr;
}

const BorderInfo& ToggleTableCellsBordersCommandBase::CurrentBorder() const {
  return newBorder_ ? *newBorder_ : DocumentModel()->TableBorderInfoRepository().CurrentItem();
}

// Everything derived from the selection is reset, while newBorder_ stays because it is a setting
// of the command. GatherBeforeRows fills table_ and sharesBorders_ again.
void ToggleTableCellsBordersCommandBase::ClearGathered() {
  ChangeTableCellsCommandBase::ClearGathered();
  borders_.clear();
  bordersSet_.clear();
  actualSides_.clear();
  table_ = nullptr;
  sharesBorders_ = false;
}

// One border can be reached by two routes. In a ragged selection the upper cell's bottom border
// may come in as its own side and again as the neighbour above the lower row; it is then written
// once.
void ToggleTableCellsBordersCommandBase::AddBorder(BorderBase& border) {
  if (bordersSet_.insert(&border).second) borders_.push_back(&border);
}

// Compares the borders in effect on the gathered cells' own sides and leaves the neighbours out.
// With no sides gathered the answer is false: a single cell has all four marks, so Inside Border
// gives 15 & ~15 = 0 and stays unchecked.
bool ToggleTableCellsBordersCommandBase::IsChecked() const {
  if (actualSides_.empty()) return false;
  const BorderInfo& current = CurrentBorder();
  for (const auto& [cell, sides] : actualSides_) {
    // Sides are tested from the cheapest refusal on: a side outside the mask is not resolved, and
    // the first mismatch ends the whole search.
    TableCellActualBorders actual(*cell);
    if ((sides & kTableCellBorderLeft) && !actual.LeftBorder().IsEqual(&current)) return false;
    if ((sides & kTableCellBorderRight) && !actual.RightBorder().IsEqual(&current)) return false;
    if ((sides & kTableCellBorderTop) && !actual.TopBorder().IsEqual(&current)) return false;
    if ((sides & kTableCellBorderBottom) && !actual.BottomBorder().IsEqual(&current)) return false;
  }
  return true;
}

// A disabled state is left as the base set it, without gathering. Otherwise the Checked value set
// here is what ChangeCells later reads to decide whether borders come off or go on.
void ToggleTableCellsBordersCommandBase::UpdateUIStateCore(ICommandUIState& state) {
  ChangeTableCellsCommandBase::UpdateUIStateCore(state);
  if (!state.Enabled()) return;
  GatherCells();
  state.SetChecked(IsChecked());
}

// Works on the gathered border objects and not on the cells, so neighbours and the table's own
// borders are treated exactly like the cells' own. Checked replaces each with the empty border.
void ToggleTableCellsBordersCommandBase::ChangeCells(ICommandUIState& state) {
  if (state.Checked()) {
    for (BorderBase* border : borders_)
      border->ReplaceInfo(EmptyBorderInfo(), border->BatchUpdateChangeActions());
    return;
  }
  // A copy is taken because CurrentBorder returns a reference, and every border in the loop must
  // get the same values whatever the writes set off.
  const BorderInfo current = CurrentBorder();
  for (BorderBase* border : borders_) WriteTableCellsBorder(*border, current);
}

namespace {

// The cells of `row` over the grid columns from `start` to `end`, less a cell at either
// end that reaches beyond them.
std::vector<TableCell*> TableCellsWithinColumns(const TableRow& row, int32_t start, int32_t end) {
  using Calculator = TableCellVerticalBorderCalculator;
  // The lookup may return cells that stick out of the range at either end. Changing the border of
  // such a cell would draw or remove a line beyond the selected block, so they are dropped below.
  std::vector<TableCell*> cells = Calculator::GetCellsByIntervalColumnIndex(row, start, end);
  if (!cells.empty()) {
    // Columns are inclusive, hence the minus one. With end = 4, a last cell starting at column 4
    // with a span of 2 reaches 4 + 2 - 1 = 5 and is dropped.
    const TableCell& last = *cells.back();
    if (Calculator::GetStartColumnIndex(last, false) + last.ColumnSpan() - 1 > end)
      cells.pop_back();
  }
  // The list is tested for emptiness again because the step above may have removed its only cell.
  // With start = 2, a first cell starting at column 1 goes.
  if (!cells.empty() && Calculator::GetStartColumnIndex(*cells.front(), false) < start)
    cells.erase(cells.begin());
  return cells;
}

// The grid columns the row interval's cells cover.
std::pair<int32_t, int32_t> TableCellsIntervalColumns(const SelectedCellsIntervalInRow& row) {
  using Calculator = TableCellVerticalBorderCalculator;
  // Normalised ends give start before end whichever way the row was selected. A first cell at
  // column 1 and a last cell at column 3 spanning 2 give the pair 1 and 4.
  const TableCell& first = *row.NormalizedStartCell();
  const TableCell& last = *row.NormalizedEndCell();
  return {Calculator::GetStartColumnIndex(first, false),
          Calculator::GetStartColumnIndex(last, false) + last.ColumnSpan() - 1};
}

}  // namespace

// Neighbours are matched by grid column and not by cell index, since the cells of two rows can
// have different spans. The bottom borders of the row above are the other half of this row's top
// line.
void ToggleTableCellsBordersCommandBase::GatherBordersAbove(const SelectedCellsIntervalInRow& row) {
  const TableRow& own = *row.Row();
  if (own.IsFirstRowInTable()) return;
  const TableRowCollection& rows = own.Table()->Rows();
  const TableRow& above = *rows.Items(own.IndexInTable() - 1);
  const auto [start, end] = TableCellsIntervalColumns(row);
  for (TableCell* cell : TableCellsWithinColumns(above, start, end))
    AddBorder(cell->Properties().Borders().BottomBorder());
}

void ToggleTableCellsBordersCommandBase::GatherBordersBelow(const SelectedCellsIntervalInRow& row) {
  const TableRow* lower = row.Row();
  // In a block the row to step down from is the last one of the vertical merge that starts the
  // interval. If that merge ends in row 4, the neighbours are in row 5, not directly under the
  // interval's own row. The columns still come from the interval.
  if (isSelectedCellsSquare_) {
    const std::vector<TableCell*> group =
        TableCellVerticalBorderCalculator::GetVerticalSpanCells(*row.NormalizedStartCell(), false);
    if (!group.empty()) lower = group.back()->Row();
  }
  if (lower->IsLastRowInTable()) return;
  const TableRowCollection& rows = lower->Table()->Rows();
  const TableRow& below = *rows.Items(lower->IndexInTable() + 1);
  const auto [start, end] = TableCellsIntervalColumns(row);
  for (TableCell* cell : TableCellsWithinColumns(below, start, end))
    AddBorder(cell->Properties().Borders().TopBorder());
}

void ToggleTableCellsBordersCommandBase::GatherBeforeRows(const SelectedCellsCollection& cells) {
  table_ = cells.FirstSelectedCell()->GetTable();
  // With a cell spacing below 1 adjoining cells share one line, so the facing border of the
  // neighbour has to change along with the cell's. With spacing the cells stand apart and no
  // neighbour is touched.
  sharesBorders_ = table_->GetCellSpacing().Value() < 1;
  const uint8_t tableSides = TableSides();
  // The inside border commands return 0 from TableSides and so leave the table's outer borders
  // alone even when the whole table is selected.
  if (tableSides && cells.IsSelectedEntireTable()) {
    TableBorders& own = table_->GetTableProperties().Borders();
    if (tableSides & kTableCellBorderLeft) AddBorder(own.LeftBorder());
    if (tableSides & kTableCellBorderTop) AddBorder(own.TopBorder());
    if (tableSides & kTableCellBorderRight) AddBorder(own.RightBorder());
    if (tableSides & kTableCellBorderBottom) AddBorder(own.BottomBorder());
  }
  const uint8_t neighbours = NeighbourSides();
  // Only the neighbours above and below are handled here, since they belong to a run of rows.
  // Those to the left and right differ from row to row and are left to GatherRowStart and
  // GatherRowEnd.
  if (!sharesBorders_ || !(neighbours & (kTableCellBorderTop | kTableCellBorderBottom))) return;
  const SelectionItems& items = DocumentModel()->GetSelection()->Items();
  const int32_t rowCount = cells.RowsCount();
  const auto gatherRun = [&](const SelectedCellsIntervalInRow& upper,
                             const SelectedCellsIntervalInRow& lower) {
    if (neighbours & kTableCellBorderTop) GatherBordersAbove(upper);
    if (neighbours & kTableCellBorderBottom) GatherBordersBelow(lower);
  };
  // Equal generations at both ends mean one gesture, so the selection is a single run with one
  // edge above and one below.
  if (items.First()->Generation() == items.Last()->Generation()) {
    gatherRun(*cells.NormalizedFirst(), *cells.NormalizedLast());
    return;
  }
  // Each gesture of a multiple selection is a block of its own; item i stands for row
  // entry i.
  const int32_t count = std::min(items.Count(), rowCount);
  for (int32_t i = 0; i < count;) {
    // Extends j over the items of the same gesture. Generations 1, 1, 2 give the runs 0 to 1 and 2
    // to 2, each with its own neighbours above and below.
    int32_t j = i;
    while (j + 1 < count && items.Items(j + 1)->Generation() == items.Items(i)->Generation()) ++j;
    gatherRun(*cells.GetItem(i), *cells.GetItem(j));
    i = j + 1;
  }
}

// The right border of the cell to the left is the other half of this row's left line. In a block
// each cell of the merge group is visited, because each of its rows has a different left
// neighbour.
void ToggleTableCellsBordersCommandBase::GatherRowStart(const SelectedCellsIntervalInRow& row) {
  if (!sharesBorders_ || !(NeighbourSides() & kTableCellBorderLeft)) return;
  TableCell& first = *row.NormalizedStartCell();
  std::vector<TableCell*> group{&first};
  if (isSelectedCellsSquare_)
    group = TableCellVerticalBorderCalculator::GetVerticalSpanCells(first, false);
  for (TableCell* cell : group) {
    // Index 0 is the row's first cell and has nothing to its left.
    const int32_t index = cell->IndexInRow();
    if (index > 0)
      AddBorder(cell->Row()->Cells().Items(index - 1)->Properties().Borders().RightBorder());
  }
}

// Mirrors GatherRowStart at the other end, taking the left border of the cell that follows.
void ToggleTableCellsBordersCommandBase::GatherRowEnd(const SelectedCellsIntervalInRow& row) {
  if (!sharesBorders_ || !(NeighbourSides() & kTableCellBorderRight)) return;
  TableCell& last = *row.NormalizedEndCell();
  std::vector<TableCell*> group{&last};
  if (isSelectedCellsSquare_)
    group = TableCellVerticalBorderCalculator::GetVerticalSpanCells(last, false);
  for (TableCell* cell : group) {
    const TableCellCollection& cells = cell->Row()->Cells();
    const int32_t index = cell->IndexInRow();
    // The row's last cell has no right neighbour: index 2 of 3 cells gives 3 < 3 and is passed
    // over.
    if (index + 1 < cells.Count())
      AddBorder(cells.Items(index + 1)->Properties().Borders().LeftBorder());
  }
}

// The base records the cell, then the command's CellSides turns the marks into the sides to
// change. A cell met a second time may bring other sides; AddBorder drops the borders already
// listed.
void ToggleTableCellsBordersCommandBase::GatherCell(TableCell& cell,
                                                    const TableCellPositionMarks& marks) {
  ChangeTableCellsCommandBase::GatherCell(cell, marks);
  const uint8_t sides = CellSides(marks);
  // The cell stays in the gathered list, but it adds no border to change and none for IsChecked to
  // compare.
  if (!sides) return;
  TableCellBorders& own = cell.Properties().Borders();
  if (sides & kTableCellBorderLeft) AddBorder(own.LeftBorder());
  if (sides & kTableCellBorderRight) AddBorder(own.RightBorder());
  if (sides & kTableCellBorderTop) AddBorder(own.TopBorder());
  if (sides & kTableCellBorderBottom) AddBorder(own.BottomBorder());
  actualSides_.emplace_back(&cell, sides);
}

// Each command's sides: of every gathered cell (by its marks), of the neighbours, of the
// table when the whole table is selected.
namespace {

// The marks become side bits, so a top left corner cell gives 1 | 4 = 5.
uint8_t MarkedTableCellSides(const TableCellPositionMarks& marks) {
  return static_cast<uint8_t>(
      (marks.Top ? kTableCellBorderTop : 0) | (marks.Bottom ? kTableCellBorderBottom : 0) |
      (marks.Left ? kTableCellBorderLeft : 0) | (marks.Right ? kTableCellBorderRight : 0));
}

}  // namespace

// Writes the three side overrides of one command. The Cell argument may use the marks parameter by
// name. The casts are needed because bit operations on these small types give an int.
#define QV_WP_CELL_BORDER_SIDES(ClassName, Cell, Neighbours, TableOwn)                       \
  uint8_t ClassName::CellSides([[maybe_unused]] const TableCellPositionMarks& marks) const { \
    return static_cast<uint8_t>(Cell);                                                       \
  }                                                                                          \
  uint8_t ClassName::NeighbourSides() const {                                                \
    return static_cast<uint8_t>(Neighbours);                                                 \
  }                                                                                          \
  uint8_t ClassName::TableSides() const {                                                    \
    return static_cast<uint8_t>(TableOwn);                                                   \
  }
// In a block of two by two, the top left cell has marks 5: Outside takes 5 and Inside 15 & ~5 =
// 10, its bottom and right. Inside Horizontal takes ~5 & 3 = 2, the bottom alone. The inside
// commands name no neighbours, as their lines lie between gathered cells.
QV_WP_CELL_BORDER_SIDES(ToggleTableCellsAllBordersCommand, kTableCellBorderAll, kTableCellBorderAll,
                        kTableCellBorderAll)
QV_WP_CELL_BORDER_SIDES(ToggleTableCellsOutsideBorderCommand, MarkedTableCellSides(marks),
                        kTableCellBorderAll, kTableCellBorderAll)
QV_WP_CELL_BORDER_SIDES(ToggleTableCellsInsideBorderCommand,
                        kTableCellBorderAll & ~MarkedTableCellSides(marks), 0, 0)
QV_WP_CELL_BORDER_SIDES(ToggleTableCellsLeftBorderCommand,
                        MarkedTableCellSides(marks) & kTableCellBorderLeft, kTableCellBorderLeft,
                        kTableCellBorderLeft)
QV_WP_CELL_BORDER_SIDES(ToggleTableCellsRightBorderCommand,
                        MarkedTableCellSides(marks) & kTableCellBorderRight, kTableCellBorderRight,
                        kTableCellBorderRight)
QV_WP_CELL_BORDER_SIDES(ToggleTableCellsTopBorderCommand,
                        MarkedTableCellSides(marks) & kTableCellBorderTop, kTableCellBorderTop,
                        kTableCellBorderTop)
QV_WP_CELL_BORDER_SIDES(ToggleTableCellsBottomBorderCommand,
                        MarkedTableCellSides(marks) & kTableCellBorderBottom,
                        kTableCellBorderBottom, kTableCellBorderBottom)
QV_WP_CELL_BORDER_SIDES(ToggleTableCellsInsideHorizontalBorderCommand,
                        ~MarkedTableCellSides(marks) &
                            (kTableCellBorderTop | kTableCellBorderBottom),
                        0, 0)
QV_WP_CELL_BORDER_SIDES(ToggleTableCellsInsideVerticalBorderCommand,
                        ~MarkedTableCellSides(marks) &
                            (kTableCellBorderLeft | kTableCellBorderRight),
                        0, 0)
#undef QV_WP_CELL_BORDER_SIDES

// The paragraph side.

std::vector<SelectionItem*> ToggleTableCellsParagraphAlignmentCommand::GetSelectionItems() {
  // Puts the gathered cells' text in place of the user's selection. The items belong to the owner,
  // which must have gathered first, and the pointers die when it gathers again.
  return owner_.CellsContentIntervals();
}

bool ToggleTableCellsParagraphAlignmentCommand::IsCheckedValue(
    const RichTextParagraphAlignment& value) const {
  return value == owner_.ParagraphAlignment();
}

std::unique_ptr<ParagraphPropertyModifier<RichTextParagraphAlignment>>
ToggleTableCellsParagraphAlignmentCommand::CreateParagraphModifier(ICommandUIState& state) {
  // A checked state takes the alignment off by going back to Left; otherwise the owner's alignment
  // is applied.
  return std::make_unique<ParagraphAlignmentModifier>(
      state.Checked() ? RichTextParagraphAlignment::Left : owner_.ParagraphAlignment());
}

// The alignments.

ToggleTableCellsContentAlignmentCommandBase::~ToggleTableCellsContentAlignmentCommandBase() =
    default;

// The text intervals go together with the cells, so that the two lists stay in step, one interval
// for each cell.
void ToggleTableCellsContentAlignmentCommandBase::ClearGathered() {
  ChangeTableCellsCommandBase::ClearGathered();
  contentIntervals_.clear();
}

void ToggleTableCellsContentAlignmentCommandBase::GatherCell(TableCell& cell,
                                                             const TableCellPositionMarks& marks) {
  // The base refuses a cell it already has, and only the unchanged count shows this. Without the
  // test a merged cell met from two rows would get two intervals.
  const size_t before = cells_.size();
  ChangeTableCellsCommandBase::GatherCell(cell, marks);
  if (cells_.size() == before) return;
  PieceTable& story = *ActivePieceTable();
  const SimpleParagraph& first = *story.Paragraphs().GetItem(cell.StartParagraphIndex());
  const SimpleParagraph& last = *story.Paragraphs().GetItem(cell.EndParagraphIndex());
  // Covers the cell from its first paragraph to the end of its last one. Paragraphs at 10 with
  // length 5 and at 15 with length 8 give the interval 10 to 23.
  auto item = std::make_unique<SelectionItem>(&story);
  item->SetStart(first.LogPosition());
  item->SetEnd(last.LogPosition() + last.Length());
  contentIntervals_.push_back(std::move(item));
}

// Hands out plain pointers and keeps ownership, so the result must not be used after the next
// ClearGathered.
std::vector<SelectionItem*> ToggleTableCellsContentAlignmentCommandBase::CellsContentIntervals()
    const {
  std::vector<SelectionItem*> items;
  for (const auto& item : contentIntervals_) items.push_back(item.get());
  return items;
}

// Answers in steps from cheap to costly: no cells disables the command, mixed vertical alignments
// uncheck it at once, and only then is the text looked at.
void ToggleTableCellsContentAlignmentCommandBase::UpdateUIStateCore(ICommandUIState& state) {
  ChangeTableCellsCommandBase::UpdateUIStateCore(state);
  if (!state.Enabled()) return;
  GatherCells();
  if (cells_.empty()) {
    state.SetEnabled(false);
    state.SetChecked(false);
    return;
  }
  const wp::VerticalAlignment common = cells_.front()->VerticalAlignment();
  for (const TableCell* cell : cells_)
    if (cell->VerticalAlignment() != common) {
      state.SetChecked(false);
      return;
    }
  // The inner command reads its intervals from this object, which is why GatherCells has to run
  // before it. Its own state keeps its answer apart from the caller's until both halves are known.
  ToggleTableCellsParagraphAlignmentCommand paragraphs(RichTextControl(), *this);
  DefaultCommandUIState fresh;
  paragraphs.UpdateUIState(fresh);
  // Both halves must agree. With all cells at Center and their text at Right, Middle Right is
  // checked, while Top Right fails on the vertical half.
  state.SetChecked(fresh.Checked() && common == CellVerticalAlignment());
}

// The caller's state is ignored, so running a checked alignment sets the cells' vertical alignment
// again and does not undo it.
void ToggleTableCellsContentAlignmentCommandBase::ChangeCells(ICommandUIState&) {
  for (TableCell* cell : cells_) cell->SetVerticalAlignment(CellVerticalAlignment());
  ToggleTableCellsParagraphAlignmentCommand paragraphs(RichTextControl(), *this);
  // A fresh state keeps the caller's Checked away from CreateParagraphModifier, which would turn
  // it into Left.
  DefaultCommandUIState fresh;
  paragraphs.ModifyItems(fresh);
}

// The header only forward declares the alignment enum, so its values can be named only here, where
// its definition is included. The paragraph half is defined in the header, and the two lists must
// agree on the command names.
#define QV_WP_CELL_ALIGNMENT_VERTICAL(Name, Vertical)                                             \
  wp::VerticalAlignment ToggleTableCells##Name##AlignmentCommand::CellVerticalAlignment() const { \
    return wp::VerticalAlignment::Vertical;                                                       \
  }
// The command names say Middle where the enum says Center.
QV_WP_CELL_ALIGNMENT_VERTICAL(TopLeft, Top)
QV_WP_CELL_ALIGNMENT_VERTICAL(TopCenter, Top)
QV_WP_CELL_ALIGNMENT_VERTICAL(TopRight, Top)
QV_WP_CELL_ALIGNMENT_VERTICAL(MiddleLeft, Center)
QV_WP_CELL_ALIGNMENT_VERTICAL(MiddleCenter, Center)
QV_WP_CELL_ALIGNMENT_VERTICAL(MiddleRight, Center)
QV_WP_CELL_ALIGNMENT_VERTICAL(BottomLeft, Bottom)
QV_WP_CELL_ALIGNMENT_VERTICAL(BottomCenter, Bottom)
QV_WP_CELL_ALIGNMENT_VERTICAL(BottomRight, Bottom)
#undef QV_WP_CELL_ALIGNMENT_VERTICAL

void ChangeTableCellsContentAlignmentPlaceholderCommand::UpdateUIStateCore(ICommandUIState& state) {
  // The base decides Enabled first, and visibility copies it, so the drop-down disappears when the
  // selection is not within one table.
  ChangeTableCellsCommandBase::UpdateUIStateCore(state);
  state.SetVisible(state.Enabled());
}

// A new command in this group needs its own line here. The inner paragraph alignment command is
// left out, since it has no identifier of its own and can only be built with an owner.
void RegisterTableCellFormatCommands(CommandTable& table) {
  table.RegisterCommand<ToggleTableCellsAllBordersCommand>();
  table.RegisterCommand<ResetTableCellsBordersCommand>();
  table.RegisterCommand<ToggleTableCellsOutsideBorderCommand>();
  table.RegisterCommand<ToggleTableCellsInsideBorderCommand>();
  table.RegisterCommand<ToggleTableCellsLeftBorderCommand>();
  table.RegisterCommand<ToggleTableCellsRightBorderCommand>();
  table.RegisterCommand<ToggleTableCellsTopBorderCommand>();
  table.RegisterCommand<ToggleTableCellsBottomBorderCommand>();
  table.RegisterCommand<ToggleTableCellsInsideHorizontalBorderCommand>();
  table.RegisterCommand<ToggleTableCellsInsideVerticalBorderCommand>();
  table.RegisterCommand<ToggleTableCellsTopLeftAlignmentCommand>();
  table.RegisterCommand<ToggleTableCellsTopCenterAlignmentCommand>();
  table.RegisterCommand<ToggleTableCellsTopRightAlignmentCommand>();
  table.RegisterCommand<ToggleTableCellsMiddleLeftAlignmentCommand>();
  table.RegisterCommand<ToggleTableCellsMiddleCenterAlignmentCommand>();
  table.RegisterCommand<ToggleTableCellsMiddleRightAlignmentCommand>();
  table.RegisterCommand<ToggleTableCellsBottomLeftAlignmentCommand>();
  table.RegisterCommand<ToggleTableCellsBottomCenterAlignmentCommand>();
  table.RegisterCommand<ToggleTableCellsBottomRightAlignmentCommand>();
  table.RegisterCommand<ChangeTableCellsContentAlignmentPlaceholderCommand>();
}

}  // namespace qv::wp
