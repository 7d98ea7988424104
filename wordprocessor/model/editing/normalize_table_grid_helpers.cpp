// The grid normalizers of the cell edits.
#include "wordprocessor/model/editing/normalize_table_grid_helpers.h"

#include <algorithm>
#include <cstdlib>

#include "wordprocessor/model/base/document_model.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cell_vertical_border_calculator.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/tables/table_row_properties.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

namespace normalize_table_grid_impl {

constexpr int32_t kDeltaBetweenColumnsUpdate = 4;

}  // namespace normalize_table_grid_impl

NormalizeTableGridHelperBase::NormalizeTableGridHelperBase(
    wp::Table* table, bool useDeltaBetweenColumnsUpdate, TableGridColumnList& gridColumns,
    const std::vector<TableCell*>& patternCells)
    : deltaBetweenColumnsUpdate_(
          useDeltaBetweenColumnsUpdate ? normalize_table_grid_impl::kDeltaBetweenColumnsUpdate : 0),
      table_(table),
      patternCellsParameters_(CreatePatternCellsParameters(patternCells)),
      gridColumns_(gridColumns) {}

std::vector<TableCellParameters> NormalizeTableGridHelperBase::CreatePatternCellsParameters(
    const std::vector<TableCell*>& cells) const {
  std::vector<TableCellParameters> result;
  result.reserve(cells.size());
  for (const TableCell* cell : cells) {
    const int32_t start = cell->GetStartColumnIndexConsiderRowGrid();
    result.push_back(TableCellParameters::Create(cell->IndexInRow(), cell->RowIndex(), start,
                                                 start + cell->ColumnSpan() - 1));
  }
  return result;
}

int32_t NormalizeTableGridHelperBase::ColumnsWidth(int32_t firstIndex, int32_t lastIndex) const {
  int32_t result = 0;
  const int32_t last = std::min(lastIndex, static_cast<int32_t>(gridColumns_.size()) - 1);
  for (int32_t i = std::max(firstIndex, 0); i <= last; ++i)
    result += gridColumns_[static_cast<size_t>(i)].Width;
  return result;
}

// Distances.

std::vector<DistanceCollection> NormalizeTableGridHelperBase::CalculateDistances() {
  std::vector<DistanceCollection> result;
  result.reserve(patternCellsParameters_.size());
  for (const TableCellParameters& parameters : patternCellsParameters_)
    result.push_back(CalculateCellDistances(parameters));
  return result;
}

DistanceCollection NormalizeTableGridHelperBase::CalculateCellDistances(
    const TableCellParameters& parameters) {
  DistanceCollection result;
  const TableRow& row = *table_->Rows().Items(parameters.RowIndex);
  // A deleted last cell has nothing to its right.
  const int32_t firstCell = GetFirstCellIndex(parameters.IndexInRow);
  if (parameters.IndexInRow == row.Cells().Count() || firstCell >= row.Cells().Count())
    return result;
  const TableCell* cell = row.Cells().Items(firstCell);
  int32_t column = GetFirstEdgeColumn(parameters.EndColumnIndex, *cell);
  const int32_t width = ColumnsWidth(parameters.StartColumnIndex, parameters.EndColumnIndex);
  int32_t edge = 0;
  for (int32_t j = 0; j < static_cast<int32_t>(gridColumns_.size()); ++j) {
    edge += gridColumns_[static_cast<size_t>(j)].Width;
    if (j < parameters.StartColumnIndex || j != column) continue;
    result.push_back(ShiftEdge(edge, width));
    if (cell->IsLastCellInRow()) break;
    cell = cell->NextCellInRow();
    column += cell->ColumnSpan();
  }
  return result;
}

std::vector<int32_t> NormalizeTableGridHelperBase::GetPatternRowIndexes() const {
  // Each pattern cell's row once, in the order of the cells.
  std::vector<char> seen(static_cast<size_t>(table_->Rows().Count()), 0);
  std::vector<int32_t> result;
  for (const TableCellParameters& parameters : patternCellsParameters_) {
    const int32_t row = parameters.RowIndex;
    if (row < 0 || row >= static_cast<int32_t>(seen.size()) || seen[static_cast<size_t>(row)])
      continue;
    seen[static_cast<size_t>(row)] = 1;
    result.push_back(row);
  }
  return result;
}

int32_t NormalizeTableGridHelperBase::ToLayoutUnits(const WidthUnit& width) const {
  if (width.Type() != WidthUnitType::ModelUnits) return width.Value();
  const DocumentModelUnitToLayoutUnitConverter* converter =
      table_->DocumentModel()->ToDocumentLayoutUnitConverter();
  return converter ? converter->ToLayoutUnits(width.Value()) : width.Value();
}

// The grid.

NormalizeTableGridHelperBase::ColumnHit NormalizeTableGridHelperBase::FindColumn(
    int32_t distance) const {
  const int32_t tolerance = deltaBetweenColumnsUpdate_;
  int32_t left = 0;
  for (int32_t k = 0; k < static_cast<int32_t>(gridColumns_.size()); ++k) {
    const int32_t right = left + gridColumns_[static_cast<size_t>(k)].Width;
    if (right >= distance) {
      if (distance == right) return {k, true};
      if (std::abs(distance - left) <= tolerance && left > 0) return {k - 1, true};
      // Near the right edge too a distance is that edge: no column is cut there, and the
      // rows must not grow by a column that does not exist.
      if (right - distance <= tolerance) return {k, true};
      return {k, false};
    }
    left = right;
  }
  return {};
}

void NormalizeTableGridHelperBase::AdjustRow(const DistanceCollection& all, TableRow& row) const {
  const int32_t gridBefore = row.GridBefore();
  const int32_t gridAfter = row.GridAfter();
  const int32_t lastCellColumn = static_cast<int32_t>(gridColumns_.size()) - gridAfter - 1;
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    const ColumnHit hit = FindColumn(*it);
    if (hit.Exact) continue;
    if (hit.Index >= 0 && hit.Index < gridBefore) {
      row.SetGridBefore(row.GridBefore() + 1);
    } else if (hit.Index >= 0 && hit.Index <= lastCellColumn) {
      if (TableCell* cell = TableCellVerticalBorderCalculator::GetCellByColumnIndex(row, hit.Index))
        cell->SetColumnSpan(cell->ColumnSpan() + 1);
    } else {
      row.SetGridAfter(row.GridAfter() + 1);
    }
  }
}

void NormalizeTableGridHelperBase::InsertGridColumns(const DistanceCollection& all) {
  const int32_t tolerance = deltaBetweenColumnsUpdate_;
  int32_t left = 0;
  for (size_t i = 0; i < gridColumns_.size(); ++i) {
    const int32_t right = left + gridColumns_[i].Width;
    int32_t cut = 0;
    for (const int32_t distance : all) {
      if (distance < left || distance > right || std::abs(right - distance) <= tolerance ||
          std::abs(distance - left) <= tolerance)
        continue;
      const int32_t width = distance - left - cut;
      gridColumns_.insert(gridColumns_.begin() + static_cast<std::ptrdiff_t>(i),
                          TableGridColumn::Create(width, false));
      ++i;
      cut += width;
      gridColumns_[i].Width = right - distance;
    }
    left = right;
  }
}

std::vector<int32_t> NormalizeTableGridHelperBase::CalculateNewSpans(
    const DistanceCollection& distances, const TableCellParameters& parameters) const {
  std::vector<int32_t> spans;
  int32_t start = parameters.StartColumnIndex;
  for (const int32_t distance : distances) {
    const ColumnHit hit = FindColumn(distance);
    spans.push_back(hit.Index - start + 1);
    start = hit.Exact ? hit.Index + 1 : hit.Index;
  }
  return spans;
}

void NormalizeTableGridHelperBase::UpdatePatternRows(
    const std::vector<DistanceCollection>& perCell) {
  for (size_t p = 0; p < patternCellsParameters_.size(); ++p) {
    const TableCellParameters& parameters = patternCellsParameters_[p];
    const std::vector<int32_t> spans = CalculateNewSpans(perCell[p], parameters);
    const TableRow& row = *table_->Rows().Items(parameters.RowIndex);
    int32_t index = GetFirstCellIndex(parameters.IndexInRow);
    for (const int32_t span : spans) {
      if (index >= row.Cells().Count()) break;
      TableCell* cell = row.Cells().Items(index++);
      const int32_t value = std::max(span, 1);
      if (cell->ColumnSpan() != value) cell->SetColumnSpan(value);
    }
  }
}

void NormalizeTableGridHelperBase::Normalize() {
  std::vector<char> isPatternRow(static_cast<size_t>(table_->Rows().Count()), 0);
  for (const int32_t r : GetPatternRowIndexes())
    if (r >= 0 && r < static_cast<int32_t>(isPatternRow.size()))
      isPatternRow[static_cast<size_t>(r)] = 1;
  std::vector<DistanceCollection> perCell = CalculateDistances();
  DistanceCollection all;
  for (const DistanceCollection& distances : perCell)
    all.insert(all.end(), distances.begin(), distances.end());
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  AdjustDistances(all, perCell);
  for (int32_t r = 0; r < table_->Rows().Count(); ++r)
    if (r >= static_cast<int32_t>(isPatternRow.size()) || !isPatternRow[static_cast<size_t>(r)])
      AdjustRow(all, *table_->Rows().Items(r));
  InsertGridColumns(all);
  UpdatePatternRows(perCell);
  table_->ResetCachedLayoutInfo();
}

// Widths after.

int32_t NormalizeTableGridHelperBase::GetWidthValue(const WidthUnit& width) const {
  const WidthUnitType type = width.Type();
  return type == WidthUnitType::ModelUnits || type == WidthUnitType::FiftiethsOfPercent
             ? width.Value()
             : 0;
}

void NormalizeTableGridHelperBase::ResetWidthAfter(TableRowProperties& rowProperties) const {
  WidthUnit& widthAfter = rowProperties.WidthAfter();
  widthAfter.SetType(WidthUnitType::Nil);
  widthAfter.SetValue(0);
  rowProperties.ResetUse(TableRowPropertiesOptions::MaskUseWidthAfter);
}

void NormalizeTableGridHelperBase::NormalizeWidthAfter(wp::Table& table) {
  const TableRowCollection& rows = table.Rows();
  if (rows.Count() == 0) return;
  std::vector<int64_t> widths;
  int64_t widest = 0;
  for (int32_t r = 0; r < rows.Count(); ++r) {
    const TableRow& row = *rows.Items(r);
    int64_t width = GetWidthValue(row.GetWidthBefore());
    for (int32_t c = 0; c < row.Cells().Count(); ++c)
      width += GetWidthValue(row.Cells().Items(c)->GetPreferredWidth());
    widths.push_back(width);
    widest = std::max(widest, width);
  }
  const TableCell* firstCell = rows.Items(0)->FirstCell();
  const WidthUnitType type = firstCell ? firstCell->GetPreferredWidth().Type() : WidthUnitType::Nil;
  for (int32_t r = 0; r < rows.Count(); ++r) {
    TableRow& row = *rows.Items(r);
    const WidthUnit& widthAfter = row.GetWidthAfter();
    if (row.GridAfter() == 0) {
      if (widthAfter.Type() != WidthUnitType::Nil || widthAfter.Value() != 0)
        ResetWidthAfter(row.Properties());
    } else if (type == WidthUnitType::Auto) {
      ResetWidthAfter(row.Properties());
    } else {
      WidthUnit& own = row.Properties().WidthAfter();
      own.SetType(type);
      own.SetValue(static_cast<int32_t>(
          std::clamp<int64_t>(widest - widths[static_cast<size_t>(r)], 0, INT32_MAX)));
    }
  }
}

// Vertical merges.

void NormalizeTableGridHelperBase::NormalizeVerticalMerging(TableCell* cell) {
  const TableRow& row = *cell->Row();
  for (int32_t i = cell->IndexInRow() + 1; i < row.Cells().Count(); ++i) {
    TableCell* current = row.Cells().Items(i);
    const MergingState state = current->VerticalMerging();
    if (state == MergingState::None) continue;
    TableCell* first = table_->GetFirstCellInVerticalMergingGroup(current);
    const std::vector<TableCell*> group =
        first ? first->GetVerticalSpanCells() : std::vector<TableCell*>{current};
    const auto g = static_cast<int32_t>(group.size());
    const auto a =
        static_cast<int32_t>(std::find(group.begin(), group.end(), current) - group.begin());
    current->SetVerticalMerging(MergingState::None);
    if (state == MergingState::Restart) {
      if (g < 3) {
        for (TableCell* member : group) member->SetVerticalMerging(MergingState::None);
      } else {
        group[1]->SetVerticalMerging(MergingState::Restart);
      }
      continue;
    }
    if (a >= g) continue;  // not found below its head: nothing else to mend
    // The cells above keep a merge only when there are two of them.
    if (a == 1) group[0]->SetVerticalMerging(MergingState::None);
    // The cells below: one alone leaves the merge, more start a merge of their own.
    if (g == a + 2)
      group[static_cast<size_t>(g - 1)]->SetVerticalMerging(MergingState::None);
    else if (a < g - 1)
      group[static_cast<size_t>(a + 1)]->SetVerticalMerging(MergingState::Restart);
  }
}

// After inserting.

std::vector<int32_t> NormalizeTableGridAfterInsertCellHelper::CalculateNewSpans(
    const DistanceCollection& distances, const TableCellParameters& parameters) const {
  std::vector<int32_t> spans;
  const auto columns = static_cast<int32_t>(GridColumns().size());
  int32_t start = parameters.EndColumnIndex + 1;
  for (const int32_t distance : distances) {
    const ColumnHit hit = FindColumn(distance);
    spans.push_back(hit.Index == -1 && start > 0 ? columns - start + 1 : hit.Index - start + 1);
    start = hit.Exact ? hit.Index + 1 : hit.Index;
  }
  return spans;
}

// After deleting.

int32_t NormalizeTableGridAfterDeleteCellHelper::GetFirstEdgeColumn(int32_t endColumnIndex,
                                                                    const TableCell& cell) const {
  return endColumnIndex + cell.ColumnSpan();
}

// After splitting.

NormalizeTableGridAfterSplitCellHelper::NormalizeTableGridAfterSplitCellHelper(
    wp::Table* table, bool useDeltaBetweenColumnsUpdate, TableGridColumnList& gridColumns,
    int32_t partsCount, const std::vector<TableCell*>& patternCells)
    : NormalizeTableGridHelperBase(table, useDeltaBetweenColumnsUpdate, gridColumns, patternCells),
      partsCount_(partsCount) {
  if (partsCount < 1) RaiseArgumentException(u"partsCount", partsCount);
}

DistanceCollection NormalizeTableGridAfterSplitCellHelper::CalculateCellDistances(
    const TableCellParameters& parameters) {
  DistanceCollection result;
  if (parameters.IndexInRow == GetTable()->Rows().Items(parameters.RowIndex)->Cells().Count())
    return result;
  const int32_t width = ColumnsWidth(parameters.StartColumnIndex, parameters.EndColumnIndex);
  const int32_t left = ColumnsWidth(0, parameters.StartColumnIndex - 1);
  const int32_t part = width / partsCount_;
  for (int32_t i = 1; i < partsCount_; ++i) result.push_back(left + i * part);
  result.push_back(left + width);
  return result;
}

void NormalizeTableGridAfterSplitCellHelper::AdjustDistances(
    DistanceCollection& all, std::vector<DistanceCollection>& perCell) {
  if (all.empty()) return;
  const int32_t tolerance = DeltaBetweenColumnsUpdate();
  const TableGridColumnList& columns = GridColumns();
  // The left edge of the column that holds the first split point.
  size_t column = 0;
  int32_t edge = 0;
  while (column < columns.size() && edge + columns[column].Width < all.front()) {
    edge += columns[column].Width;
    ++column;
  }
  int32_t lowest = edge + tolerance + 1;
  std::vector<size_t> searchFrom(perCell.size(), 0);
  for (int32_t& distance : all) {
    while (edge < lowest && column < columns.size()) edge += columns[column++].Width;
    int32_t candidate = std::max(distance, lowest);
    // A split point close to an existing boundary uses it.
    if (column < columns.size() && std::abs(candidate - edge) <= tolerance) candidate = edge;
    if (candidate != distance) {
      for (size_t c = 0; c < perCell.size(); ++c) {
        DistanceCollection& distances = perCell[c];
        const auto it = std::find(distances.begin() + static_cast<std::ptrdiff_t>(searchFrom[c]),
                                  distances.end(), distance);
        if (it == distances.end()) continue;
        *it = candidate;
        searchFrom[c] = static_cast<size_t>(it - distances.begin()) + 1;
        break;
      }
      distance = candidate;
    }
    lowest = candidate + tolerance + 1;
  }
}

}  // namespace qv::wp
