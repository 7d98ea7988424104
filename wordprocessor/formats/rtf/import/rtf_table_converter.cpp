// The RTF table converter: the column grid of a table's rows, the rows' grid before and
// after and cell spans, widths, the indent, and horizontal merging.
#include "wordprocessor/formats/rtf/import/rtf_table_converter.h"

#include <algorithm>
#include <unordered_map>

#include "wordprocessor/formats/rtf/import/rtf_importer.h"
#include "wordprocessor/formats/rtf/import/rtf_table_reader.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_border_calculator.h"
#include "wordprocessor/model/tables/table_borders.h"
#include "wordprocessor/model/tables/table_cells_manager.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

// ---- Grid ----

int32_t RtfTableGrid::SearchIndex(int32_t value) const {
  // Binary search over ascending values. With repeated values it returns the index of one of them,
  // not necessarily the first. A miss returns the complement of the insertion point, which is
  // negative even for position 0: in {0, 100, 100, 300}, 200 belongs at index 3 and gives ~3 = -4.
  int32_t low = 0;
  int32_t high = Count() - 1;
  while (low <= high) {
    const int32_t middle = low + ((high - low) >> 1);
    const int32_t item = Values[static_cast<size_t>(middle)];
    if (item == value) return middle;
    if (item < value)
      low = middle + 1;
    else
      high = middle - 1;
  }
  return ~low;
}

int32_t RtfTableGrid::BinarySearchLeft(int32_t value) const {
  int32_t index = SearchIndex(value);
  // Index 0 has nothing to its left, and a miss is passed on as its negative complement. Otherwise
  // the walk goes back to the first of the equal values: 100 in {0, 100, 100, 300} gives 1.
  if (index <= 0) return index;
  while (index > 0 && Values[static_cast<size_t>(index - 1)] == value) --index;
  return index;
}

int32_t RtfTableGrid::BinarySearchRight(int32_t value) const {
  // The counterpart for the last of a run of equal values: 100 in {0, 100, 100, 300} gives 2.
  // ProcessRowGrid needs both ends, since repeated values stand for columns without width.
  int32_t index = SearchIndex(value);
  if (index <= 0) return index;
  while (index + 1 < Count() && Values[static_cast<size_t>(index + 1)] == value) ++index;
  return index;
}

RtfTableGrid RtfTableColumnsCalculator::CalculateRowGrid(const RtfTableRow& row) {
  if (row.Cells.empty()) RaiseArgumentException(u"row.Cells.Count", 0);
  RtfTableGrid grid;
  grid.Values.reserve(row.Cells.size() + 1);
  int32_t boundary = row.ActualLeft();
  grid.Values.push_back(boundary);
  for (const RtfTableCell* cell : row.Cells) {
    // The maximum keeps the boundaries ascending, as the searches and the run count in Calculate
    // require. A cell that ends left of its predecessor repeats the boundary: from left edge 0,
    // right edges 100, 80 and 300 give {0, 100, 100, 300}. A row of n cells thus has n + 1 values.
    boundary = std::max(boundary, cell->ActualRight());
    grid.Values.push_back(boundary);
  }
  return grid;
}

RtfTableGrid RtfTableColumnsCalculator::MergeGrids(const RtfTableGrid& rowGrid,
                                                   const RtfTableGrid& grid) {
  const std::vector<int32_t>& a = rowGrid.Values;
  const std::vector<int32_t>& b = grid.Values;
  RtfTableGrid result;
  result.Values.reserve(a.size() + b.size());
  size_t i = 0;
  size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (b[j] < a[i]) {
      result.Values.push_back(b[j++]);
    } else {
      // An equal value is taken from both grids but written once, so a repeated value survives as
      // often as in the grid that has more of it. {0, 100, 100} and {0, 100, 300} give {0, 100,
      // 100, 300}.
      if (b[j] == a[i]) ++j;
      result.Values.push_back(a[i++]);
    }
  }
  // One of the two grids is used up by now, so at most one of these insertions adds anything.
  result.Values.insert(result.Values.end(), b.begin() + static_cast<ptrdiff_t>(j), b.end());
  result.Values.insert(result.Values.end(), a.begin() + static_cast<ptrdiff_t>(i), a.end());
  return result;
}

// Merging the rows' grids one after another keeps each value as often as the grid that holds
// it most often; the same result comes from those counts directly, without merging every row
// into a grid that may grow with the rows.
RtfTableGrid RtfTableColumnsCalculator::Calculate(const RtfTable& table, int32_t indent) {
  if (table.Rows.empty()) RaiseArgumentException(u"table.Rows.Count", 0);
  std::unordered_map<int32_t, int32_t> counts;
  // The table's left edge belongs to the grid even if no row has a boundary there.
  counts[indent] = 1;
  for (const RtfTableRow* row : table.Rows) {
    const RtfTableGrid rowGrid = CalculateRowGrid(*row);
    size_t k = 0;
    // Counts runs of equal values. This works because a row's grid is ascending, which puts equal
    // values side by side.
    while (k < rowGrid.Values.size()) {
      const int32_t value = rowGrid.Values[k];
      int32_t repeat = 0;
      while (k < rowGrid.Values.size() && rowGrid.Values[k] == value) {
        ++repeat;
        ++k;
      }
      int32_t& count = counts[value];
      // The largest count of any single row wins; counts are not added up. Rows {0, 100, 100, 300}
      // and {0, 200, 300} with indent 0 give {0, 100, 100, 200, 300}.
      count = std::max(count, repeat);
    }
  }
  std::vector<std::pair<int32_t, int32_t>> values(counts.begin(), counts.end());
  std::sort(values.begin(), values.end());
  RtfTableGrid grid;
  for (const auto& [value, count] : values)
    grid.Values.insert(grid.Values.end(), static_cast<size_t>(count), value);
  return grid;
}

// ---- Converter ----

size_t RtfTableConverter::ConvertedCellKeyHash::operator()(const ConvertedCellKey& key) const {
  // The definition enters by address and not by content, so cells share a cached result only if
  // they point to the same definition object.
  size_t h = std::hash<const void*>()(key.Definition);
  h = h * 1000003u ^ static_cast<size_t>(key.ColumnSpan);
  h = h * 1000003u ^ static_cast<size_t>(key.PreferredWidthType);
  return h * 1000003u ^ static_cast<size_t>(static_cast<uint32_t>(key.PreferredWidth));
}

RtfTableConverter::RtfTableConverter(RtfTableReader* reader)
    : reader_(reader), pieceTable_(reader->Importer()->PieceTable()) {}

RtfTableConverter::~RtfTableConverter() = default;

// Tables must come with each parent ahead of its nested tables, because ConvertTable looks the
// parent cell up among those already converted. A nested table met too early would be dropped.
void RtfTableConverter::ConvertTables(const std::vector<RtfTable*>& tables,
                                      bool copySingleCellAsText) {
  rtfCellMap_.clear();
  queue_ = tables;
  droppedTables_.clear();
  // A binary indexed tree over the original paragraph indexes, with slot 0 unused. It must be
  // sized before any merge deletes paragraphs, since the RTF cells keep their original indexes
  // throughout.
  deletedBefore_.assign(static_cast<size_t>(pieceTable_->Paragraphs().Count()) + 1, 0);
  if (copySingleCellAsText && IsSingleCellTable()) return;
  for (RtfTable* table : queue_)
    if (!droppedTables_.contains(table)) ConvertTable(*table);
  queue_.clear();
}

bool RtfTableConverter::IsSingleCellTable() const {
  if (queue_.size() != 1) return false;
  const RtfTable& table = *queue_.front();
  if (table.Rows.size() != 1 || table.Rows.front()->Cells.size() != 1) return false;
  const RtfTableCell& cell = *table.Rows.front()->Cells.front();
  // True when the cell starts the document and exactly one paragraph follows it. A cell over
  // paragraphs 0 to 2 needs a count of 4.
  return cell.StartParagraphIndex == 0 &&
         pieceTable_->Paragraphs().Count() == cell.EndParagraphIndex + 2;
}

int32_t RtfTableConverter::CurrentParagraphIndex(int32_t originalIndex) const {
  // The paragraphs deleted at original indexes below this one.
  int32_t deleted = 0;
  // Sums the tree by clearing the lowest set bit at each step, so index 6 reads slots 6 and 4. If
  // paragraphs 1 and 2 were deleted, original index 6 becomes 4 while index 1 stays 1.
  for (int32_t i =
           std::min<int32_t>(originalIndex, static_cast<int32_t>(deletedBefore_.size()) - 1);
       i > 0; i -= i & -i)
    deleted += deletedBefore_[static_cast<size_t>(i)];
  return originalIndex - deleted;
}

void RtfTableConverter::RecordDeletedParagraphs(int32_t originalLast, int32_t count) {
  // Counted for the indexes after originalLast.
  for (auto i = static_cast<size_t>(originalLast) + 1; i < deletedBefore_.size(); i += i & (~i + 1))
    deletedBefore_[i] += count;
}

void RtfTableConverter::DropTable(const RtfTable* table) {
  // A table already in the set had its nested tables dropped with it, so the recursion can stop
  // here.
  if (!droppedTables_.insert(table).second) return;
  std::unordered_map<const RtfTableCell*, std::vector<RtfTable*>>& nested =
      reader_->ParentCellMap();
  for (const RtfTableRow* row : table->Rows)
    for (const RtfTableCell* cell : row->Cells) {
      const auto it = nested.find(cell);
      if (it == nested.end()) continue;
      for (const RtfTable* child : it->second) DropTable(child);
    }
}

// The order of steps matters: the properties and indent come first, the grid is built from them,
// every row gets its spans and widths, and only then are model rows made, because they copy those
// results.
void RtfTableConverter::ConvertTable(RtfTable& table) {
  // A row that ended before any of its cells did holds no cell: its paragraphs stay plain.
  std::vector<RtfTableRow*>& rows = table.Rows;
  rows.erase(std::remove_if(rows.begin(), rows.end(),
                            [](const RtfTableRow* row) { return row->Cells.empty(); }),
             rows.end());
  // SetModelUnitsWidthsAfter finds a row's total by this index, so it must match the position left
  // after the removal.
  for (size_t i = 0; i < rows.size(); ++i) rows[i]->Index = static_cast<int32_t>(i);
  if (table.Rows.empty()) return;
  TableCell* parentCell = nullptr;
  if (table.ParentCell) {
    const auto it = rtfCellMap_.find(table.ParentCell);
    // A parent that was never converted (it was absorbed, or its table was dropped) takes
    // its nested tables with it.
    if (it == rtfCellMap_.end()) {
      // Marks the tables nested in this one as well, so the loop in ConvertTables passes over
      // them.
      DropTable(&table);
      return;
    }
    parentCell = it->second;
  }
  PrepareTableProperties(table);
  Table* modelTable =
      pieceTable_->Tables().Add(std::make_unique<Table>(pieceTable_, 0, 0, parentCell));
  modelTable->GetTableProperties().CopyFrom(table.Properties);
  modelTable->SetTableStyleIndexCore(table.Properties.TableStyleIndex);
  modelTable->GetTableProperties().FloatingPosition().CopyFrom(
      table.Properties.FloatingPosition().Info());
  const RtfTableGrid grid = RtfTableColumnsCalculator::Calculate(table, table.Indent);
  const RichTextTableLayoutType layout = modelTable->TableLayout();
  std::vector<RtfTableRow*> pendingWidthAfter;
  for (RtfTableRow* row : table.Rows)
    if (ProcessRowGrid(*row, grid, layout)) pendingWidthAfter.push_back(row);
  // Deferred until each row has been through ProcessRowGrid, since the width depends on the
  // preferred widths of all the rows.
  if (!pendingWidthAfter.empty()) SetModelUnitsWidthsAfter(table, pendingWidthAfter);
  for (RtfTableRow* row : table.Rows) {
    TableRow* modelRow = modelTable->Rows().AddInternal(std::make_unique<TableRow>(modelTable, 0));
    ConvertRow(*modelRow, *row);
  }
}

void RtfTableConverter::PrepareTableProperties(RtfTable& table) {
  RtfTableProperties& properties = table.Properties;
  // The table takes a floating position only if all its rows agree on it. A table of one row
  // agrees trivially.
  bool sameFloatingPosition = true;
  for (size_t i = 1; i < table.Rows.size() && sameFloatingPosition; ++i)
    sameFloatingPosition = table.Rows[i]->Properties.FloatingPosition.Equals(
        table.Rows[i - 1]->Properties.FloatingPosition);
  if (sameFloatingPosition)
    properties.FloatingPosition().CopyFrom(table.Rows.front()->Properties.FloatingPosition);
  if (properties.PreferredWidth().Type() == WidthUnitType::Nil) {
    properties.PreferredWidth().SetType(WidthUnitType::Auto);
    properties.PreferredWidth().SetValue(0);
  }
  // The half space between cells stands in for the side margins only when neither of them was set
  // explicitly.
  if (!properties.UseLeftMargin() && !properties.UseRightMargin() && properties.UseHalfSpace()) {
    for (MarginUnitBase* margin :
         {&properties.CellMargins().Left(), &properties.CellMargins().Right()}) {
      margin->SetType(WidthUnitType::ModelUnits);
      margin->SetValue(properties.HalfSpace());
    }
  }
  // The leftmost row sets the indent, so no row's left edge lies before it.
  int32_t indent = table.Rows.front()->Left;
  for (const RtfTableRow* row : table.Rows) indent = std::min(indent, row->Left);
  table.Indent = indent;
  // An indent already given in model units is kept. The calculation reads table.Indent and the
  // cell margins, so both must be settled above.
  if (properties.TableIndent().Type() != WidthUnitType::ModelUnits) {
    properties.TableIndent().SetValue(CalculateTableIndent(table));
    properties.TableIndent().SetType(WidthUnitType::ModelUnits);
  }
}

int32_t RtfTableConverter::CalculateTableIndent(const RtfTable& table) const {
  const RtfTableRow& firstRow = *table.Rows.front();
  if (firstRow.Cells.empty()) RaiseArgumentException(u"row.Cells.Count", 0);
  // A cell without a definition has no border and no margin of its own.
  const RtfTableCellProperties* cell = firstRow.Cells.front()->Definition;
  const int32_t halfBorder =
      cell ? TableBorderCalculator::GetActualWidth(cell->Borders().LeftBorder()) / 2 : 0;
  const MarginUnitBase* cellMargin = cell ? &cell->CellMargins().Left() : nullptr;
  const MarginUnitBase& margin = cellMargin && cellMargin->Type() == WidthUnitType::ModelUnits
                                     ? *cellMargin
                                     : table.Properties.CellMargins().Left();
  // A margin in any other unit counts as 0. With an indent of -100, a left border 20 wide and a
  // margin of 100, the result is -100 + max(10, 100) = 0.
  const int32_t marginValue = margin.Type() == WidthUnitType::ModelUnits ? margin.Value() : 0;
  return table.Indent + std::max(halfBorder, marginValue);
}

// Sets the row's grid columns before and after, its cells' spans and any missing widths. Returns
// true if the width after is still open and SetModelUnitsWidthsAfter has to work it out.
bool RtfTableConverter::ProcessRowGrid(RtfTableRow& row, const RtfTableGrid& grid,
                                       RichTextTableLayoutType layout) {
  RtfTableRowProperties& properties = row.Properties;
  // The row's left edge is in the grid because Calculate took it from this row. The first of equal
  // values is used, so columns without width at that edge go to the cells and not to the space
  // before them.
  const int32_t gridBefore = grid.BinarySearchLeft(row.ActualLeft());
  row.GridBefore = gridBefore;
  properties.SetGridBefore(gridBefore);
  if (properties.WidthBefore().Value() == 0 && gridBefore > 0) {
    properties.WidthBefore().SetType(WidthUnitType::ModelUnits);
    properties.WidthBefore().SetValue(row.Offset);
  }
  // Column spans and widths.
  std::vector<RtfTableCell*>& cells = row.Cells;
  const auto count = static_cast<int32_t>(cells.size());
  // The grid index where the next cell starts.
  int32_t b = gridBefore;
  int32_t boundary = grid.Values.at(static_cast<size_t>(std::max(b, 0)));
  int32_t spans = 0;
  int32_t maxRight = row.Left;
  // The first cell after i whose boundary exceeds the current one; boundaries only grow.
  int32_t end = 0;
  for (int32_t i = 0; i < count; ++i) {
    RtfTableCell& cell = *cells[static_cast<size_t>(i)];
    boundary = std::max(boundary, cell.ActualRight());
    // The end never moves back, so the scan stays linear over the whole row.
    end = std::max(end, i + 1);
    while (end < count && cells[static_cast<size_t>(end)]->ActualRight() <= boundary) ++end;
    // The number of following cells that do not reach beyond this boundary. Each of them needs a
    // column of its own, so that many grid entries are held back from this cell. In grid {0, 100,
    // 100, 300}, right edges 100, 80 and 300 give c = 1, 0, 0 and d = 2, 2, 3, so each span is 1.
    const int32_t c = end - i - 1;
    const int32_t d = grid.BinarySearchRight(boundary);
    const int32_t span = std::max(1, d - c - b);
    cell.ColumnSpan = span;
    spans += span;
    // A cell without a usable width gets the distance from the furthest right edge so far. From
    // row left 0, right edges 100, 80 and 300 give widths 100, 0 and 200.
    if (cell.PreferredWidthType == WidthUnitType::Nil ||
        (cell.PreferredWidthType == WidthUnitType::Auto &&
         layout != RichTextTableLayoutType::Autofit)) {
      cell.PreferredWidth = std::max(0, cell.Right - maxRight);
      cell.PreferredWidthType = WidthUnitType::ModelUnits;
    }
    maxRight = i == 0 ? cell.Right : std::max(maxRight, cell.Right);
    b = std::max(d - c, b);
  }
  // A grid of n values has n - 1 columns, and what the spans and the columns before leave over
  // lies after the row. In grid {0, 100, 300}, a row with only the first column has one column
  // after, 300 - 100 = 200 wide.
  const int32_t gridAfter = std::max(0, grid.Count() - spans - gridBefore - 1);
  properties.SetGridAfter(gridAfter);
  WidthUnit& widthAfter = properties.WidthAfter();
  if (widthAfter.Value() != 0 || gridAfter < 1) return false;
  // An explicit 0 in model units is not filled from the grid but left to the caller's second pass.
  if (widthAfter.Type() == WidthUnitType::ModelUnits) return true;
  const int32_t last = grid.Count() - 1;
  widthAfter.SetValue(grid.Values[static_cast<size_t>(last)] -
                      grid.Values[static_cast<size_t>(last - gridAfter)]);
  widthAfter.SetType(WidthUnitType::ModelUnits);
  return false;
}

// A ModelUnits width after of 0 becomes max(1, W - M): W the row's total preferred width of
// its cells when all are ModelUnits (else the width is 1), M the largest positive such total
// of the table's other rows.
void RtfTableConverter::SetModelUnitsWidthsAfter(const RtfTable& table,
                                                 const std::vector<RtfTableRow*>& rows) {
  // Marks a row with some cell not in model units; it has no total and takes no part in the
  // comparison.
  constexpr int64_t kNone = -1;
  std::vector<int64_t> totals(table.Rows.size(), kNone);
  // The two largest totals are enough to give the largest among the other rows without scanning
  // the table again for each row. The sums are 64-bit so that wide rows cannot overflow.
  int64_t best = 0;
  int64_t second = 0;
  size_t bestRow = table.Rows.size();
  for (size_t r = 0; r < table.Rows.size(); ++r) {
    int64_t total = 0;
    bool modelUnits = true;
    for (const RtfTableCell* cell : table.Rows[r]->Cells) {
      if (cell->PreferredWidthType != WidthUnitType::ModelUnits) {
        modelUnits = false;
        break;
      }
      total += cell->PreferredWidth;
    }
    if (!modelUnits) continue;
    totals[r] = total;
    if (total <= 0) continue;
    if (total > best) {
      second = best;
      best = total;
      bestRow = r;
    } else if (total > second) {
      second = total;
    }
  }
  for (RtfTableRow* row : rows) {
    const auto r = static_cast<size_t>(row->Index >= 0 ? row->Index : 0);
    int64_t width = 1;
    if (r < totals.size() && totals[r] != kNone) {
      // The row with the largest total is compared with the runner-up, so not with itself. For
      // totals 500 and 300, the first row gets 200 and the second max(1, 300 - 500) = 1. Equal
      // totals give 1 for both.
      const int64_t others = r == bestRow ? second : best;
      width = std::max<int64_t>(1, totals[r] - others);
    }
    WidthUnit& widthAfter = row->Properties.WidthAfter();
    widthAfter.SetValue(static_cast<int32_t>(std::min<int64_t>(width, INT32_MAX)));
    widthAfter.SetType(WidthUnitType::ModelUnits);
  }
}

void RtfTableConverter::ConvertRow(TableRow& modelRow, RtfTableRow& row) {
  modelRow.Properties().CopyFrom(row.Properties);
  // Merging takes cells out of the row: the count is read again after each cell.
  for (size_t i = 0; i < row.Cells.size(); ++i) ConvertCell(modelRow, *row.Cells[i]);
}

void RtfTableConverter::ConvertCell(TableRow& modelRow, RtfTableCell& cell) {
  // Merging comes first because it widens the column span and deletes paragraphs, and both affect
  // what is read below.
  if (cell.HorizontalMerging == MergingState::Restart) MergeHorizontalCells(cell);
  if (cell.IsEmpty()) reader_->Importer()->ThrowInvalidRtfFile();
  TableCell* modelCell = modelRow.Cells().AddInternal(std::make_unique<TableCell>(&modelRow));
  TableCellProperties& properties = modelCell->Properties();
  // Cells with the same definition, span and width end up with the same properties, so the first
  // one's indexes are reused for the rest.
  const ConvertedCellKey key{cell.Definition, cell.ColumnSpan, cell.PreferredWidthType,
                             cell.PreferredWidth};
  if (const auto found = convertedCells_.find(key); found != convertedCells_.end()) {
    // The cell is new: nothing observes its properties yet.
    SetCellPropertiesIndexes(properties, found->second);
  } else {
    properties.BeginInit();
    // The definition is copied before span and width are set, so the calculated values win over
    // those it holds.
    if (cell.Definition) properties.CopyFrom(*cell.Definition);
    properties.SetColumnSpan(cell.ColumnSpan);
    properties.PreferredWidth().SetType(cell.PreferredWidthType);
    properties.PreferredWidth().SetValue(cell.PreferredWidth);
    properties.EndInit();
    convertedCells_.emplace(key, IndexesOfCellProperties(properties));
  }
  // Earlier merges may have deleted paragraphs, so the cell's original indexes are translated to
  // the current ones.
  pieceTable_->GetTableCellsManager().InitializeTableCell(
      modelCell, CurrentParagraphIndex(cell.StartParagraphIndex),
      CurrentParagraphIndex(cell.EndParagraphIndex));
  // Only nested tables look their parent up: a cell without any needs no entry.
  if (reader_->ParentCellMap().contains(&cell)) rtfCellMap_[&cell] = modelCell;
}

void RtfTableConverter::MergeHorizontalCells(RtfTableCell& cell) {
  std::vector<RtfTableCell*>& cells = cell.Row->Cells;
  // Relies on Index being the cell's position in the row.
  const auto first = static_cast<size_t>(cell.Index + 1);
  size_t end = first;
  while (end < cells.size() && cells[end]->HorizontalMerging == MergingState::Continue) ++end;
  if (end == first) return;
  std::unordered_map<const RtfTableCell*, std::vector<RtfTable*>>& nested =
      reader_->ParentCellMap();
  int32_t span = cell.ColumnSpan;
  for (size_t k = first; k < end; ++k) {
    RtfTableCell* absorbed = cells[k];
    if (absorbed->IsEmpty()) reader_->Importer()->ThrowInvalidRtfFile();
    const auto it = nested.find(absorbed);
    if (it != nested.end()) {
      // Tables nested in an absorbed cell lose their place with its text. They are marked before
      // the queue reaches them, and the map entry goes so that nothing finds them through this
      // cell.
      for (const RtfTable* table : it->second) DropTable(table);
      nested.erase(it);
    }
    // The spans are those ProcessRowGrid set: a first cell of 1 that absorbs cells of 2 and 1
    // becomes 4.
    span += absorbed->ColumnSpan;
  }
  cell.ColumnSpan = span;
  // The absorbed cells' paragraphs follow one another: their text goes in one deletion.
  const int32_t originalStart = cells[first]->StartParagraphIndex;
  const int32_t originalEnd = cells[end - 1]->EndParagraphIndex;
  const int32_t start = CurrentParagraphIndex(originalStart);
  const int32_t last = CurrentParagraphIndex(originalEnd);
  cells.erase(cells.begin() + static_cast<ptrdiff_t>(first),
              cells.begin() + static_cast<ptrdiff_t>(end));
  // The cells behind the gap move up. Without new indexes, a later merge in this row would start
  // at the wrong neighbour.
  for (size_t k = first; k < cells.size(); ++k) cells[k]->Index = static_cast<int32_t>(k);
  auto& paragraphs = pieceTable_->Paragraphs();
  // Checked before the paragraphs are fetched, so indexes outside the document end as an invalid
  // file.
  if (start < 0 || last < start || last >= paragraphs.Count())
    reader_->Importer()->ThrowInvalidRtfFile();
  const int32_t logPosition = paragraphs.GetItem(start)->LogPosition();
  // The end position is inclusive, hence the + 1.
  const int32_t length = paragraphs.GetItem(last)->EndLogPosition() - logPosition + 1;
  const int32_t before = paragraphs.Count();
  pieceTable_->DeleteContent(logPosition, length, false);
  // The count is measured around the deletion, not assumed from the range, so later index
  // translation follows what was really removed.
  RecordDeletedParagraphs(originalEnd, before - paragraphs.Count());
}

}  // namespace qv::wp
