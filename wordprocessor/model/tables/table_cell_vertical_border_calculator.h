// Which cell of a table row lies at a grid column, as the vertical borders are placed: the
// cell covering a column, the one ending at it, the first one starting at or after it, the
// cells over a column interval, and where a cell starts. With `useLayoutValues` the
// grid-before and spans the layout last computed count instead of the model's.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_border_calculator.h"
#include "wordprocessor/model/tables/table_infos.h"

namespace qv::wp {

class TableCellVerticalBorderCalculator {
 public:
  static int32_t GetGridBefore(const TableRow& row, bool useLayoutValues) {
    return useLayoutValues ? row.LayoutProperties().GridBefore : row.GridBefore();
  }
  static int32_t GetColumnSpan(const TableCell& cell, bool useLayoutValues) {
    return useLayoutValues ? cell.LayoutProperties().ColumnSpan : cell.ColumnSpan();
  }
  // The grid column where the cell starts.
  static int32_t GetStartColumnIndex(const TableCell& cell, bool useLayoutValues) {
    const TableRow& row = *cell.Row();
    int64_t column = GetGridBefore(row, useLayoutValues);
    for (int32_t i = 0; i < row.Cells().Count(); ++i) {
      const TableCell* item = row.Cells().Items(i);
      if (item == &cell) break;
      column += GetColumnSpan(*item, useLayoutValues);
    }
    return static_cast<int32_t>(column);
  }
  // The index in the row of the cell covering the column; -1 when none does.
  static int32_t GetCellIndexByColumnIndex(const TableRow& row, int32_t columnIndex) {
    int64_t start = row.GridBefore();
    for (int32_t i = 0; i < row.Cells().Count(); ++i) {
      const int64_t end = start + row.Cells().Items(i)->ColumnSpan();
      if (columnIndex < start) return -1;
      if (columnIndex < end) return i;
      start = end;
    }
    return -1;
  }
  // The cell covering the column; null when none does.
  static TableCell* GetCellByColumnIndex(const TableRow& row, int32_t columnIndex) {
    const int32_t index = GetCellIndexByColumnIndex(row, columnIndex);
    return index < 0 ? nullptr : row.Cells().Items(index);
  }
  // The cell ending at the column; else the cell before the one covering it; else null.
  static TableCell* GetCellByEndColumnIndex(const TableRow& row, int32_t columnIndex) {
    int64_t start = row.GridBefore();
    for (int32_t i = 0; i < row.Cells().Count(); ++i) {
      TableCell* cell = row.Cells().Items(i);
      const int64_t end = start + cell->ColumnSpan() - 1;
      if (end == columnIndex) return cell;
      if (start <= columnIndex && columnIndex < end)
        return i > 0 ? row.Cells().Items(i - 1) : nullptr;
      start = end + 1;
    }
    return nullptr;
  }
  // The first cell starting at or after the column; null when none does.
  static TableCell* GetCellByStartColumnIndex(const TableRow& row, int32_t columnIndex,
                                              bool useLayoutValues) {
    int64_t start = GetGridBefore(row, useLayoutValues);
    for (int32_t i = 0; i < row.Cells().Count(); ++i) {
      TableCell* cell = row.Cells().Items(i);
      if (start >= columnIndex) return cell;
      start += GetColumnSpan(*cell, useLayoutValues);
    }
    return nullptr;
  }
  // The cells from the one covering the start column (the first after it when none covers
  // it) up to the last one starting at or before the end column.
  static std::vector<TableCell*> GetCellsByIntervalColumnIndex(const TableRow& row,
                                                               int32_t startColumnIndex,
                                                               int32_t endColumnIndex) {
    std::vector<TableCell*> result;
    int64_t start = row.GridBefore();
    for (int32_t i = 0; i < row.Cells().Count() && start <= endColumnIndex; ++i) {
      TableCell* cell = row.Cells().Items(i);
      const int64_t end = start + cell->ColumnSpan() - 1;
      if (end >= startColumnIndex) result.push_back(cell);
      start = end + 1;
    }
    return result;
  }
  // The cell and, when it restarts a vertical merge, the cells of the following rows at
  // the same start column that continue it.
  static std::vector<TableCell*> GetVerticalSpanCells(TableCell& cell, bool useLayoutValues) {
    return GetVerticalSpanCells(cell, GetStartColumnIndex(cell, useLayoutValues), useLayoutValues);
  }
  static std::vector<TableCell*> GetVerticalSpanCells(TableCell& cell, int32_t startColumnIndex,
                                                      bool useLayoutValues) {
    std::vector<TableCell*> result{&cell};
    if (cell.VerticalMerging() != MergingState::Restart) return result;
    const TableRowCollection& rows = cell.Row()->Table()->Rows();
    for (int32_t i = cell.RowIndex() + 1; i < rows.Count(); ++i) {
      TableCell* next =
          GetCellByStartColumnIndex(*rows.Items(i), startColumnIndex, useLayoutValues);
      if (!next || next->VerticalMerging() != MergingState::Continue) break;
      result.push_back(next);
    }
    return result;
  }
  // The borders a cell draws on its sides once the neighbour's claim is settled: its own
  // with cell spacing or at the row's end, else the winner beside the neighbour's.
  static const BorderInfo* GetEffectiveLeftBorder(const TableCell& cell) {
    const TableRow& row = *cell.Row();
    const int32_t index = row.Cells().IndexOf(&cell);
    if (HasCellSpacing(row) || index <= 0) return &cell.GetActualLeftCellBorder();
    return TableBorderCalculator::GetVerticalBorderSource(
        &row.Cells().Items(index - 1)->GetActualRightCellBorder(), &cell.GetActualLeftCellBorder());
  }
  static const BorderInfo* GetEffectiveRightBorder(const TableCell& cell) {
    const TableRow& row = *cell.Row();
    const int32_t index = row.Cells().IndexOf(&cell);
    if (HasCellSpacing(row) || index + 1 >= row.Cells().Count())
      return &cell.GetActualRightCellBorder();
    return TableBorderCalculator::GetVerticalBorderSource(
        &row.Cells().Items(index + 1)->GetActualLeftCellBorder(), &cell.GetActualRightCellBorder());
  }
  // The widest drawn effective border on the side over every cell the cell spans downward.
  static int32_t GetLeftBorderWidth(TableCell& cell, bool useLayoutValues) {
    int32_t width = 0;
    for (const TableCell* item : GetVerticalSpanCells(cell, useLayoutValues))
      width = std::max(width, TableBorderCalculator::GetActualWidth(GetEffectiveLeftBorder(*item)));
    return width;
  }
  static int32_t GetRightBorderWidth(TableCell& cell) {
    int32_t width = 0;
    for (const TableCell* item : GetVerticalSpanCells(cell, true))
      width =
          std::max(width, TableBorderCalculator::GetActualWidth(GetEffectiveRightBorder(*item)));
    return width;
  }
  static bool HasCellSpacing(const TableRow& row) {
    const WidthUnit& spacing = row.GetCellSpacing();
    return spacing.Type() == WidthUnitType::ModelUnits && spacing.Value() > 0;
  }
};

}  // namespace qv::wp
