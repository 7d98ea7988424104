// The widths of a table's cells and grid-before columns taken off its laid-out grid before a
// structure command changes it, and grid columns rebuilt from such known widths afterwards.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "wordprocessor/model/tables/table_grid.h"

namespace qv::wp {

class BoxMeasurer;
class IInnerRichTextDocumentServerOwner;
class SimpleDocumentModel;
class Table;
class TableCell;
class TableRow;

// A cell's width (layout units), by cell.
using CellWidths = std::unordered_map<const TableCell*, int32_t>;
// The width of a row's grid-before columns, by row.
using GridBeforeWidths = std::unordered_map<const TableRow*, int32_t>;

// The two width dictionaries, carried from the measuring calculator to the rebuilding one.
struct TableWidthsContainer {
  CellWidths CellWidthsMap;
  GridBeforeWidths GridBeforeWidthsMap;
  void Clear() {
    CellWidthsMap.clear();
    GridBeforeWidthsMap.clear();
  }
};

class CustomTableColumnWidthCalculator {
 public:
  virtual ~CustomTableColumnWidthCalculator() = default;
  virtual TableGridColumnList GetTableGridColumns() = 0;
};

// Lays the table out against the first text column of its section and reads the widths off.
class TableColumnWidthCalculator : public CustomTableColumnWidthCalculator {
 public:
  TableColumnWidthCalculator(wp::Table* table, IInnerRichTextDocumentServerOwner* server)
      : table_(table), server_(server) {}

  wp::Table* Table() const { return table_; }
  SimpleDocumentModel* DocumentModel() const;
  // The table's grid columns as laid out (a copy of the grid cached in the table).
  TableGridColumnList GetTableGridColumns() override;
  // The width of the first text column of the table's section (layout documents).
  int32_t CalculateColumnWidth() const;
  // The grid computed with the measurer over the table's story (cached in the table).
  static TableGrid* GetTableGrid(wp::Table& table, int32_t percentWidthBase, BoxMeasurer* measurer);
  TableWidthsContainer CalculateWidths();
  // The sum of the columns' widths from first to last (0 when last < first).
  static int32_t GetColumnsWidth(const TableGridColumnList& gridColumns, int32_t firstIndex,
                                 int32_t lastIndex);

 private:
  wp::Table* table_;
  IInnerRichTextDocumentServerOwner* server_;
};

// Grid columns from known cell and grid-before widths: one column between each two distinct
// cell boundaries of all rows.
class TableColumnKnownWidthCalculator : public CustomTableColumnWidthCalculator {
 public:
  // The container must outlive the calculator.
  TableColumnKnownWidthCalculator(wp::Table* table, const TableWidthsContainer& container)
      : table_(table), container_(container) {}

  TableGridColumnList GetTableGridColumns() override;
  // The sorted distinct boundary positions; the key-not-found error for a row or cell the
  // container does not hold.
  std::vector<int32_t> CalculateWidths() const;
  static TableGridColumnList CreateColumnCollection(const std::vector<int32_t>& listWidths);

 private:
  wp::Table* table_;
  const TableWidthsContainer& container_;
};

}  // namespace qv::wp
