// Normalisation of a table's vertical merges, rows and column spans, and the initial widths
// of a new table.
#include <algorithm>
#include <climits>

#include "wordprocessor/model/base/document_model.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/simple_document_model.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_calculator.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/tables/table_row_properties.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

// A cell that isn't Continue heads its own group and comes straight back; null gives null. For a
// Continue cell the search climbs row by row at the cell's starting grid column, because cell
// positions may differ between rows with other spans. With GridBefore 1 and spans 1 and 2, the
// cells start at 1 and 2, so column 2 finds the second one.
TableCell* Table::GetFirstCellInVerticalMergingGroup(TableCell* tableCell) const {
  if (!tableCell) return nullptr;
  if (tableCell->VerticalMerging() != MergingState::Continue) return tableCell;
  const int32_t column = tableCell->GetStartColumnIndexConsiderRowGrid();
  for (int32_t r = tableCell->RowIndex() - 1; r >= 0; --r) {
    const TableRow* row = rows_.Items(r);
    int64_t start = row->GridBefore();
    for (int32_t i = 0; i < row->Cells().Count(); ++i) {
      TableCell* cell = row->Cells().Items(i);
      if (start >= column) {
        // The break leaves just the inner loop, so the search moves on to the row above. In row 0
        // there is nothing further up, so a Continue cell there is returned as the head of its
        // group.
        if (cell->VerticalMerging() == MergingState::Continue && r != 0) break;
        return cell;
      }
      start += cell->ColumnSpan();
    }
  }
  return nullptr;
}

std::vector<TableGridInterval> Table::GetGridIntervals() const {
  RtfTableWidthsCalculator widths(DocumentModel()->ToDocumentLayoutUnitConverter());
  // The calculator is given a pointer to the widths object, so that object is declared first and
  // destroyed last.
  TableGridCalculator calculator(&widths, INT32_MAX, false, false);
  return calculator.CalculateGridIntervals(*this, INT32_MAX);
}

// Runs two passes in a fixed order. With fixLastRow false and more than one row, the first pass
// leaves the last row alone; the second still clears a Restart there but keeps a Continue.
void Table::Normalize(bool fixLastRow) {
  RemoveInvalidVerticalSpans(fixLastRow);
  RemoveVerticalSpanFromLastRowCells();
}

// Only Continue is cleared here. A Restart in the single row stays until
// RemoveVerticalSpanFromLastRowCells, which Normalize calls next.
void Table::RemoveInvalidVerticalSpansFromTableWithOneRow(TableRowCollection& rows) {
  if (rows.Count() == 0) return;
  TableRow* row = rows.Items(0);
  for (int32_t i = 0; i < row->Cells().Count(); ++i) {
    TableCell* cell = row->Cells().Items(i);
    if (cell->VerticalMerging() == MergingState::Continue)
      cell->SetVerticalMerging(MergingState::None);
  }
}

// Works from the top down, so each row is judged against the already corrected row above it. With
// fixLastRow true, a column of Continue, Continue, Continue becomes None, Restart, Continue: row 0
// can't continue anything, row 1 then has None above and Continue below, and row 2 finds the new
// Restart above it.
void Table::RemoveInvalidVerticalSpans(bool fixLastRow) {
  const int32_t count = rows_.Count();
  if (count == 1) {
    RemoveInvalidVerticalSpansFromTableWithOneRow(rows_);
    return;
  }
  // An empty table gives -1 or -2 here, so the loop doesn't run.
  const int32_t last = fixLastRow ? count - 1 : count - 2;
  for (int32_t r = 0; r <= last; ++r) {
    TableRow* row = rows_.Items(r);
    const bool lastRow = r == count - 1;
    for (int32_t i = 0; i < row->Cells().Count(); ++i) {
      TableCell* cell = row->Cells().Items(i);
      const MergingState merging = cell->VerticalMerging();
      if (merging == MergingState::None) continue;
      const int32_t column = cell->GetStartColumnIndexConsiderRowGrid();
      // Looks in the next row at the same grid column, not at the same cell position. Both uses
      // test lastRow first, so r + 1 is an existing row.
      auto continuesBelow = [&] {
        const TableCell* next = GetCell(r + 1, column);
        return next && next->VerticalMerging() == MergingState::Continue;
      };
      if (merging == MergingState::Restart) {
        // A Restart with no Continue directly below it would be a group of one cell, so it becomes
        // a plain cell.
        if (lastRow || !continuesBelow()) cell->SetVerticalMerging(MergingState::None);
      } else if (r == 0) {
        cell->SetVerticalMerging(MergingState::None);
      } else {
        // A Continue is valid as long as the cell above belongs to a group. If it doesn't, this
        // cell either starts a new group for the Continue cells below it or, with none below,
        // leaves merging altogether.
        const TableCell* previous = GetCell(r - 1, column);
        if (!previous || previous->VerticalMerging() == MergingState::None)
          cell->SetVerticalMerging(!lastRow && continuesBelow() ? MergingState::Restart
                                                                : MergingState::None);
      }
    }
  }
}

// No row follows the last one, so a Restart there can't span anything. Continue is kept, since it
// may close a group that began higher up. A table without rows is left as it is.
void Table::RemoveVerticalSpanFromLastRowCells() {
  TableRow* row = LastRow();
  if (!row) return;
  for (int32_t i = 0; i < row->Cells().Count(); ++i) {
    TableCell* cell = row->Cells().Items(i);
    if (cell->VerticalMerging() == MergingState::Restart)
      cell->SetVerticalMerging(MergingState::None);
  }
}

// Corrects just the first and last rows; the rows between are not checked. Unlike
// RemoveInvalidVerticalSpans, it keeps a group whose head was lost: Continue over Continue in two
// rows becomes Restart over Continue, where the other method ends with None in both.
void Table::NormalizeTableCellVerticalMerging() {
  const int32_t count = rows_.Count();
  if (count == 0) return;
  TableRow* first = rows_.Items(0);
  for (int32_t i = 0; i < first->Cells().Count(); ++i) {
    TableCell* cell = first->Cells().Items(i);
    if (cell->VerticalMerging() == MergingState::Continue) {
      // With a single row there is no row 1 to ask, so below stays null and the cell becomes None.
      const TableCell* below =
          count > 1 ? GetCell(1, cell->GetStartColumnIndexConsiderRowGrid()) : nullptr;
      cell->SetVerticalMerging(below && below->VerticalMerging() == MergingState::Continue
                                   ? MergingState::Restart
                                   : MergingState::None);
    } else if (cell->VerticalMerging() == MergingState::Restart && count == 1) {
      cell->SetVerticalMerging(MergingState::None);
    }
  }
  if (count > 1) RemoveVerticalSpanFromLastRowCells();
}

// A row without cells also yields true, so NormalizeRows removes it as well.
bool Table::AllCellsHasVerticalMerge(const TableRow& row) const {
  for (int32_t i = 0; i < row.Cells().Count(); ++i)
    if (row.Cells().Items(i)->VerticalMerging() != MergingState::Continue) return false;
  return true;
}

// Deletes rows made up entirely of Continue cells and gives their height to the row above, so that
// the merged cells keep their height. Does nothing when the table's piece table isn't a
// wp::PieceTable.
void Table::NormalizeRows() {
  auto* story = dynamic_cast<wp::PieceTable*>(pieceTable_);
  if (!story) return;
  SimpleDocumentModel* model = DocumentModel();
  // The former setting is kept so that both the normal and the failing path can put it back.
  const bool forceNotify = model->ForceNotifyStructureChanged();
  model->SetForceNotifyStructureChanged(true);
  // Each row that goes would reset every row after it: once from the first one is enough.
  HoldConditionalFormattingResets();
  try {
    // Going from the bottom up keeps the indexes of the rows still to be visited valid after a
    // deletion. It also lets heights add up: with fixed heights 200, 100 and 50 and the last two
    // rows fully merged, 50 makes row 1 150, and that makes row 0 350.
    for (int32_t r = rows_.Count() - 1; r >= 0; --r) {
      TableRow* row = rows_.Items(r);
      if (!AllCellsHasVerticalMerge(*row)) continue;
      const HeightUnit& height = row->Height();
      // An Auto height has no amount to pass on, and row 0 has no row above to receive one.
      if (height.Type() != HeightUnitType::Auto && r > 0) {
        TableRow* previous = rows_.Items(r - 1);
        // The type in force is read before the row's own height is written. The own type is then
        // set only if it differs, so the row above gains height but keeps its type.
        const HeightUnitType previousType = previous->Height().Type();
        const int64_t sum = int64_t{previous->Height().Value()} + height.Value();
        HeightUnit& own = previous->Properties().Height();
        own.SetValue(static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX)));
        if (own.Type() != previousType) own.SetType(previousType);
      }
      // Checked before each deletion, not once before the loop, because the deletions themselves
      // change the story.
      if (story->ShouldForceUpdateIntervals()) story->UpdateIntervals();
      story->DeleteTableRowWithContent(row);
    }
  } catch (...) {
    ReleaseConditionalFormattingResets();
    model->SetForceNotifyStructureChanged(forceNotify);
    throw;
  }
  ReleaseConditionalFormattingResets();
  model->SetForceNotifyStructureChanged(forceNotify);
}

// Pads the rows on the right so that they all end at the same grid column. The first pass finds
// the furthest end, the second sets GridAfter on rows that stop short: if the last cells end at
// columns 2 and 4 with no GridAfter, the first row gets GridAfter 2. Rows without cells are
// skipped in both passes.
void Table::NormalizeTableGrid() {
  int64_t end = -1;
  for (int32_t r = 0; r < rows_.Count(); ++r) {
    const TableRow* row = rows_.Items(r);
    if (!row->LastCell()) continue;
    end = std::max<int64_t>(
        end, static_cast<int64_t>(row->LastCell()->GetEndColumnIndexConsiderRowGrid()) +
                 row->GridAfter());
  }
  for (int32_t r = 0; r < rows_.Count(); ++r) {
    TableRow* row = rows_.Items(r);
    if (!row->LastCell()) continue;
    const int64_t lastEnd = row->LastCell()->GetEndColumnIndexConsiderRowGrid();
    if (lastEnd + row->GridAfter() != end)
      row->SetGridAfter(static_cast<int32_t>(std::clamp<int64_t>(end - lastEnd, 0, INT32_MAX)));
  }
}

// Note the parameter order: the minimum for the right side comes before the one for the left.
void Table::NormalizeRowGridBeforeCore(TableRow& row, bool canNormalizeWidthBeforeAndWidthAfter,
                                       int32_t minGridAfter, int32_t minGridBefore) {
  auto trim = [&](int32_t minimum, bool before) {
    if (minimum != 0) {
      if (before)
        row.SetGridBefore(row.GridBefore() - minimum);
      else
        row.SetGridAfter(row.GridAfter() - minimum);
    }
    // Read after the subtraction above, so a row that has just dropped to 0 is caught too. With no
    // grid columns left on that side, a width for them has no meaning and is reset to Nil and 0.
    // The test uses the width in force, while the write goes to the row's own properties.
    const int32_t grid = before ? row.GridBefore() : row.GridAfter();
    const WidthUnit& width = before ? row.GetWidthBefore() : row.GetWidthAfter();
    if (grid == 0 && (width.Type() != WidthUnitType::Nil || width.Value() != 0) &&
        canNormalizeWidthBeforeAndWidthAfter) {
      WidthUnit& own = before ? row.Properties().WidthBefore() : row.Properties().WidthAfter();
      own.SetType(WidthUnitType::Nil);
      own.SetValue(0);
    }
  };
  trim(minGridBefore, true);
  trim(minGridAfter, false);
}

// Removes the grid columns that all rows leave empty on the left or right. Subtracting the same
// minimum from every row keeps them aligned with each other: GridBefore of 2, 3 and 2 becomes 0, 1
// and 0.
void Table::NormalizeRowsGridBefore(TableRowCollection& rows,
                                    bool canNormalizeWidthBeforeAndWidthAfter) {
  if (rows.Count() == 0) return;
  int32_t minBefore = INT32_MAX, minAfter = INT32_MAX;
  for (int32_t r = 0; r < rows.Count(); ++r) {
    minBefore = std::min(minBefore, rows.Items(r)->GridBefore());
    minAfter = std::min(minAfter, rows.Items(r)->GridAfter());
  }
  // With nothing to trim on either side, the rows' before and after widths aren't touched either.
  if (minBefore == 0 && minAfter == 0) return;
  for (int32_t r = 0; r < rows.Count(); ++r)
    NormalizeRowGridBeforeCore(*rows.Items(r), canNormalizeWidthBeforeAndWidthAfter, minAfter,
                               minBefore);
}

// Turns a span in old grid columns into the number of intervals that cover it. With intervals of
// 2, 1 and 3 columns, an old span of 3 uses up the first two and gives 2. A span of 0 gives 0 and
// leaves the iterator in place; once the intervals run out, the count so far is returned, which
// may be 0.
int32_t Table::CalculateNewSpan(int32_t oldSpan, TableGridIntervalIterator& intervalIterator) {
  int32_t count = 0;
  int64_t sum = 0;
  while (sum < oldSpan && !intervalIterator.EndOfIntervals()) {
    sum += intervalIterator.CurrentInterval().ColSpan;
    ++count;
    intervalIterator.MoveToNextInterval();
  }
  return count;
}

// One iterator walks the whole row, so the order matters: GridBefore, then the cells from left to
// right, then GridAfter. With intervals 2, 1 and 3, a row with GridBefore 2 and cells spanning 1
// and 3 ends up with 1, 1 and 1.
void Table::NormalizeTableRow(TableRow& row, const std::vector<TableGridInterval>& gridIntervals) {
  TableGridIntervalIterator iterator(gridIntervals, INT32_MAX);
  const int32_t before = CalculateNewSpan(row.GridBefore(), iterator);
  if (before != row.GridBefore()) row.SetGridBefore(before);
  for (int32_t i = 0; i < row.Cells().Count(); ++i) {
    TableCell* cell = row.Cells().Items(i);
    const int32_t span = CalculateNewSpan(cell->ColumnSpan(), iterator);
    // A cell past the end of the intervals keeps its span (a span is at least 1).
    if (span >= 1 && span != cell->ColumnSpan()) cell->SetColumnSpan(span);
  }
  const int32_t after = CalculateNewSpan(row.GridAfter(), iterator);
  if (after != row.GridAfter()) row.SetGridAfter(after);
}

namespace table_normalization_impl {
// While a reader fills the document, the rows' own handlers stay off: a bulk normalisation
// then raises no affected-range request row by row. Hooked again also on failure.
class RowEventsOffInSetContent {
 public:
  explicit RowEventsOffInSetContent(Table& table) : table_(table) {
    const SimpleDocumentModel* model = table.DocumentModel();
    // The qualified call picks the base class's DeferredChanges. The result may be null, which the
    // next condition allows for.
    const CustomDocumentModelDeferredChanges* changes =
        model->CustomDocumentModel::DeferredChanges();
    active_ = model->IsUpdateLocked() && changes && changes->IsSetContentMode();
    if (active_) table_.ForEachRow([](TableRow& row) { row.UnsubscribeRowPropertiesEvents(); });
  }
  // Relies on the remembered flag instead of asking the model again, so handlers are hooked again
  // exactly when the constructor unhooked them.
  ~RowEventsOffInSetContent() {
    if (active_) table_.ForEachRow([](TableRow& row) { row.SubscribeRowPropertiesEvents(); });
  }
  // A copy would hook the handlers a second time when destroyed.
  RowEventsOffInSetContent(const RowEventsOffInSetContent&) = delete;
  RowEventsOffInSetContent& operator=(const RowEventsOffInSetContent&) = delete;

 private:
  Table& table_;
  bool active_ = false;
};
}  // namespace table_normalization_impl

// Reduces the grid to the columns that cell edges really need. The outer empty columns go first,
// because the intervals are computed from the rows as they then stand.
void Table::NormalizeCellColumnSpans(bool canNormalizeWidthBeforeAndWidthAfter) {
  if (rows_.Count() == 0) return;
  table_normalization_impl::RowEventsOffInSetContent rowEventsOff(*this);
  NormalizeRowsGridBefore(rows_, canNormalizeWidthBeforeAndWidthAfter);
  // Computed once, before any span changes, and used for every row. Recomputing between rows would
  // mix old and new column numbers.
  const std::vector<TableGridInterval> intervals = GetGridIntervals();
  for (int32_t r = rows_.Count() - 1; r >= 0; --r) NormalizeTableRow(*rows_.Items(r), intervals);
}

// Zero and the two int32_t limits count as no width given; InitializeColumnWidths then divides the
// available width instead.
bool Table::IsCellWidthDefined(int32_t fixedColumnWidths) {
  return fixedColumnWidths != 0 && fixedColumnWidths != INT32_MAX && fixedColumnWidths != INT32_MIN;
}

void Table::ApplyWidthModelUnits(TableCell& cell, int32_t fixedColumnWidths) {
  WidthUnit& width = cell.Properties().PreferredWidth();
  width.SetValue(fixedColumnWidths);
  width.SetType(WidthUnitType::ModelUnits);
}

// The correction goes to the last cell of the row, to make up for what integer division dropped.
void Table::ApplyWidthPercentBased(TableCell& cell, int32_t columnWidthInFiftiethsOfPercent,
                                   int32_t lastColumnCorrection) {
  WidthUnit& width = cell.Properties().PreferredWidth();
  width.SetType(WidthUnitType::FiftiethsOfPercent);
  width.SetValue(columnWidthInFiftiethsOfPercent +
                 (cell.IsLastCellInRow() ? lastColumnCorrection : 0));
}

void Table::SetAllColumnsWidthsToFixedColumnWidths(int32_t fixedColumnWidths) {
  ForEachCell([&](TableCell& cell) { ApplyWidthModelUnits(cell, fixedColumnWidths); });
}

// The widest row decides. Rows without cells are skipped, so a table with no cells gives 0.
int32_t Table::FindTotalColumnsCountInTable() const {
  int32_t result = 0;
  for (int32_t r = 0; r < rows_.Count(); ++r)
    if (rows_.Items(r)->LastCell())
      result = std::max(result, GetTotalCellsInRowConsiderGrid(rows_.Items(r)));
  return result;
}

// Dividing what remains by the columns still to come spreads the rounding without losing any: 100
// over 3 gives 33, 33 and 34. Each result is at least 1, so a width smaller than the count adds up
// to more than was given: 2 over 3 gives 1, 1 and 1. A count of 0 or less gives an empty list.
std::vector<int32_t> Table::DistributeWidthsToAllColumns(int32_t width, int32_t count) {
  std::vector<int32_t> result(static_cast<size_t>(std::max(count, 0)));
  int64_t remaining = width;
  for (int32_t i = 0; i < count; ++i) {
    const int64_t part = remaining / (count - i);
    result[static_cast<size_t>(i)] = static_cast<int32_t>(std::max<int64_t>(part, 1));
    remaining -= part;
  }
  return result;
}

void Table::DistributeHundredPercentToAllColumns() {
  WidthUnit& preferred = properties_->PreferredWidth();
  // 5000 fiftieths of a percent are 100 percent. The table gets this width even if it has no
  // columns.
  preferred.SetValue(5000);
  preferred.SetType(WidthUnitType::FiftiethsOfPercent);
  const int32_t count = FindTotalColumnsCountInTable();
  if (count <= 0) return;
  ForEachCell([&](TableCell& cell) {
    // For 3 columns each cell gets 1666 and the last in the row 1666 + 2 = 1668, which makes 5000
    // again. The early return above keeps count from being 0 in these divisions.
    ApplyWidthPercentBased(cell, std::max(5000 / count, 1), 5000 % count);
  });
}

// Unless the table's edges are matched to the text edge, it is widened by the outer margins of the
// first row: 5000 with margins of 100 on each side gives 5200. The sum is formed in 64 bits and
// clamped. Without a first cell there are no margins to read, and columnWidth is returned
// unchanged.
int32_t Table::GetTableWidth(const Table& table, int32_t columnWidth,
                             bool matchHorizontalTableIndentsToTextEdge) {
  if (matchHorizontalTableIndentsToTextEdge || !table.FirstRow() || !table.FirstRow()->FirstCell())
    return columnWidth;
  const TableRow* row = table.FirstRow();
  const int64_t width = static_cast<int64_t>(columnWidth) +
                        GetLayoutMarginValue(row->FirstCell()->GetActualLeftMargin()) +
                        GetLayoutMarginValue(row->LastCell()->GetActualRightMargin());
  return static_cast<int32_t>(std::clamp<int64_t>(width, INT32_MIN, INT32_MAX));
}

void Table::InitializeColumnWidths(TableAutoFitBehaviorType autoFitBehavior,
                                   int32_t fixedColumnWidths, int32_t columnWidth,
                                   bool matchHorizontalTableIndentsToTextEdge) {
  switch (autoFitBehavior) {
    case TableAutoFitBehaviorType::AutoFitToContents:
      ForEachCell([](TableCell& cell) {
        WidthUnit& width = cell.Properties().PreferredWidth();
        width.SetType(WidthUnitType::Auto);
        width.SetValue(0);
      });
      return;
    case TableAutoFitBehaviorType::AutoFitToWindow:
      DistributeHundredPercentToAllColumns();
      return;
    case TableAutoFitBehaviorType::FixedColumnWidth:
      break;
  }
  // Reached for FixedColumnWidth only. The table's own width becomes Auto, as the cells carry the
  // widths from here on.
  WidthUnit& preferred = properties_->PreferredWidth();
  preferred.SetValue(0);
  preferred.SetType(WidthUnitType::Auto);
  if (IsCellWidthDefined(fixedColumnWidths)) {
    SetAllColumnsWidthsToFixedColumnWidths(fixedColumnWidths);
    return;
  }
  const DocumentModelUnitToLayoutUnitConverter* converter =
      DocumentModel()->ToDocumentLayoutUnitConverter();
  int32_t width = GetTableWidth(*this, columnWidth, matchHorizontalTableIndentsToTextEdge);
  // This conversion and the one back to model units at the write below depend on the same flag and
  // must stay paired, or the cells would get values in the wrong unit.
  if (matchHorizontalTableIndentsToTextEdge) width = converter->ToLayoutUnits(width);
  const std::vector<int32_t> widths =
      DistributeWidthsToAllColumns(width, FindTotalColumnsCountInTable());
  for (int32_t r = 0; r < rows_.Count(); ++r) {
    TableRow* row = rows_.Items(r);
    // Shares go out by cell position in the row. The second bound guards the list against a row
    // with more cells than there are shares.
    for (int32_t i = 0; i < row->Cells().Count() && i < static_cast<int32_t>(widths.size()); ++i) {
      const int32_t value = widths[static_cast<size_t>(i)];
      ApplyWidthModelUnits(*row->Cells().Items(i), matchHorizontalTableIndentsToTextEdge
                                                       ? converter->ToModelUnits(value)
                                                       : value);
    }
  }
}

// Collects the column edges, in grid columns counted from each row's first cell: 0, every inner
// cell edge, and the end of the widest row. Rows with spans 1, 3 and a single cell of 2 give 0, 1
// and 4; the end of the shorter row at 2 isn't listed.
std::vector<int32_t> Table::GetExistingValidColumnsPositions() const {
  std::vector<int32_t> positions{0};
  int64_t widest = 0;
  for (int32_t r = 0; r < rows_.Count(); ++r) {
    const TableRow* row = rows_.Items(r);
    int64_t sum = 0;
    for (int32_t i = 0; i < row->Cells().Count(); ++i) {
      sum += row->Cells().Items(i)->ColumnSpan();
      if (i + 1 < row->Cells().Count())
        positions.push_back(static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX)));
    }
    widest = std::max(widest, sum);
  }
  positions.push_back(static_cast<int32_t>(std::min<int64_t>(widest, INT32_MAX)));
  // unique drops only neighbouring duplicates, so the sort has to come first. A table without rows
  // gives 0 twice, which leaves a single 0.
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  return positions;
}

}  // namespace qv::wp
