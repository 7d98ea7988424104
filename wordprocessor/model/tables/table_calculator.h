// The table grid calculator and the widths calculators it asks about cells: the rows'
// width intervals merged onto one grid, percentages resolved, the columns' minimum,
// maximum and preferred widths from the cells, and the final widths fitted to the table's
// preferred or maximum width. The layout's grids are cached in the table; grids computed
// without a layout (RTF writing, normalisation, joining tables) belong to the caller.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "wordprocessor/model/tables/table_grid.h"
#include "wordprocessor/model/tables/widths_info.h"

namespace qv::wp {

class BoxMeasurer;
class BorderInfo;
class DocumentModelUnitToLayoutUnitConverter;
class SimpleParagraph;
class SimplePieceTable;
class Table;
class TableCell;
class TableRow;
class WidthUnit;

// Where a cell lies on the grid.
struct CellPosition {
  int32_t FirstColumnIndex = 0;
  int32_t ColumnSpan = 0;

  static CellPosition Create(int32_t firstColumnIndex, int32_t columnSpan) {
    return {firstColumnIndex, columnSpan};
  }
  int32_t LastColumnIndex() const { return FirstColumnIndex + ColumnSpan - 1; }
  bool operator==(const CellPosition&) const = default;
};

// The widths of a nested table's cells by grid position, and the table's total from them.
class ColumnWidthInfoDictionary {
 public:
  // Adds the position or widens its entry.
  void Register(int32_t firstColumnIndex, int32_t columnSpan, const WidthsInfo& cellWidths);
  // The widest the columns have to be, over all rows; empty for no entries.
  WidthsContentInfo CalculateTotalContentWidth() const;
  // By last column, then by span (negative, zero or positive).
  static int32_t CellPositionComparer(const CellPosition& position1, const CellPosition& position2);
  bool ContainsCellWithSpan() const { return containsCellWithSpan_; }

 private:
  struct PositionOrder {
    bool operator()(const CellPosition& a, const CellPosition& b) const {
      return CellPositionComparer(a, b) < 0;
    }
  };
  bool containsCellWithSpan_ = false;
  std::map<CellPosition, WidthsContentInfo, PositionOrder> innerDictionary_;
};

// The measuring rules: a cell's widths with margins, borders and spacing, its content's
// from its paragraphs' boxes and nested tables. Widths in layout units.
class TableWidthsCalculatorBase {
 public:
  TableWidthsCalculatorBase(const DocumentModelUnitToLayoutUnitConverter* converter,
                            int32_t percentBaseWidth)
      : converter_(converter), percentBaseWidth_(percentBaseWidth) {}
  virtual ~TableWidthsCalculatorBase() = default;

  const DocumentModelUnitToLayoutUnitConverter* Converter() const { return converter_; }
  virtual int32_t GetPercentBaseWidth() const { return percentBaseWidth_; }
  // The content's widest (narrowest) extent plus margins, spacing and borders (model units).
  virtual int32_t CalculateCellMaxWidth(const WidthsContentInfo& content, int32_t margins,
                                        int32_t spacing, int32_t borders) const;
  virtual int32_t CalculateCellMinWidth(const WidthsContentInfo& content, int32_t margins,
                                        int32_t spacing, int32_t borders) const;
  virtual WidthsContentInfo CalculateCellContentWidths(TableCell& cell, int32_t percentBaseWidth,
                                                       bool simpleView);
  virtual WidthsContentInfo CalculateParagraphWidths(SimpleParagraph& paragraph);
  virtual bool CanUseCachedTableLayoutInfo(const TableLayoutInfo& tableLayoutInfo) const = 0;
  // A layout info that takes the grid over, or null (the grid stays with the caller).
  virtual std::unique_ptr<TableLayoutInfo> CreateTableLayoutInfo(
      std::unique_ptr<TableGrid>& tableGrid, int32_t maxTableWidth,
      bool allowTablesToExtendIntoMargins, bool simpleView, int32_t percentBaseWidth) = 0;

  // The cell's widths; also leaves them in the cell's layout properties (a cell continuing
  // a vertical merge is measured as, and written to, the merge's first cell).
  WidthsInfo CalculateCellWidths(TableCell& cell, int32_t percentBaseWidth, bool simpleView);

  // Model units to layout units; values unchanged without a converter.
  int32_t ToLayoutUnits(int32_t value) const;
  // A width against the percent base (0 for Nil and Auto).
  int32_t ToLayoutWidth(const WidthUnit& width, int32_t percentBaseWidth) const;

 protected:
  // The total widths of a nested table.
  WidthsContentInfo CalculateTableWidths(Table& table, int32_t percentBaseWidth, bool simpleView);
  const BorderInfo* GetLeftBorderSource(const TableCell& cell) const;
  const BorderInfo* GetRightBorderSource(const TableCell& cell) const;

 private:
  void RegisterRowCells(TableRow& row, ColumnWidthInfoDictionary& dictionary,
                        int32_t percentBaseWidth, bool simpleView);

  const DocumentModelUnitToLayoutUnitConverter* converter_;
  int32_t percentBaseWidth_;
};

// The layout's variant: formats a paragraph whose boxes are missing before measuring it;
// its grids are cached in the tables.
class TableWidthsCalculator : public TableWidthsCalculatorBase {
 public:
  TableWidthsCalculator(SimplePieceTable* pieceTable, BoxMeasurer* measurer,
                        int32_t percentBaseWidth);

  WidthsContentInfo CalculateParagraphWidths(SimpleParagraph& paragraph) override;
  bool CanUseCachedTableLayoutInfo(const TableLayoutInfo&) const override { return true; }
  std::unique_ptr<TableLayoutInfo> CreateTableLayoutInfo(std::unique_ptr<TableGrid>& tableGrid,
                                                         int32_t maxTableWidth,
                                                         bool allowTablesToExtendIntoMargins,
                                                         bool simpleView,
                                                         int32_t percentBaseWidth) override;

 private:
  void EnsureParagraphBoxes(SimpleParagraph& paragraph);

  SimplePieceTable* pieceTable_;
  BoxMeasurer* measurer_;
};

// Without a layout: never formats, never caches; a cell without measured content counts
// its fixed preferred width, else 120 twips per spanned column.
class RtfTableWidthsCalculator : public TableWidthsCalculatorBase {
 public:
  // Percent base: 7200 twips.
  explicit RtfTableWidthsCalculator(const DocumentModelUnitToLayoutUnitConverter* converter);
  RtfTableWidthsCalculator(const DocumentModelUnitToLayoutUnitConverter* converter,
                           int32_t percentBaseWidth)
      : TableWidthsCalculatorBase(converter, percentBaseWidth) {}

  WidthsContentInfo CalculateCellContentWidths(TableCell& cell, int32_t percentBaseWidth,
                                               bool simpleView) override;
  WidthsContentInfo CalculateParagraphWidths(SimpleParagraph& paragraph) override;
  // Cells without a width and without measured content share the text width (layout
  // units) their row's other cells leave, at least 120 twips a column; 0 (the default)
  // gives them 120 twips a column.
  void SetTextWidth(int32_t value) { textWidth_ = value; }
  bool CanUseCachedTableLayoutInfo(const TableLayoutInfo&) const override { return false; }
  std::unique_ptr<TableLayoutInfo> CreateTableLayoutInfo(std::unique_ptr<TableGrid>&, int32_t, bool,
                                                         bool, int32_t) override {
    return nullptr;
  }

 private:
  int32_t textWidth_ = 0;
};

// For joining tables: a cell's widths are its content's alone.
class JoinTableWidthsCalculator : public RtfTableWidthsCalculator {
 public:
  using RtfTableWidthsCalculator::RtfTableWidthsCalculator;
  int32_t CalculateCellMaxWidth(const WidthsContentInfo& content, int32_t, int32_t,
                                int32_t) const override {
    return content.MaxWidth;
  }
  int32_t CalculateCellMinWidth(const WidthsContentInfo& content, int32_t, int32_t,
                                int32_t) const override {
    return content.MinWidth;
  }
};

// A calculated grid: the table's cached one, or one the caller owns (`OwnedGrid` set).
struct TableGridResult {
  TableGrid* Grid = nullptr;
  std::unique_ptr<TableGrid> OwnedGrid;
};

// Turns a table's structure into its grid.
class TableGridCalculator {
 public:
  TableGridCalculator(TableWidthsCalculatorBase* tableWidthsCalculator, int32_t maxTableWidth,
                      bool allowTablesToExtendIntoMargins, bool simpleView);

  bool AllowTablesToExtendIntoMargins() const { return allowTablesToExtendIntoMargins_; }
  bool SimpleView() const { return simpleView_; }

  TableGridResult CalculateTableGrid(Table& table, int32_t percentBaseWidth);
  // The grid file writers describe a table by, without a layout (layout units): the cells'
  // fixed widths and percentages of the text width of the table's section; cells with
  // neither share what their row leaves of that width.
  static std::unique_ptr<TableGrid> CalculateTableGridWithoutLayout(Table& table);
  // The merged intervals of all rows (empty for a table without rows).
  TableGridIntervalList CalculateGridIntervals(const Table& table, int32_t percentBaseWidth);
  // Percentages into layout widths, against the percent base.
  void ResolveIntervalWidths(TableGridIntervalList& intervals, int32_t percentBaseWidth);
  // The percent base of an auto-width table.
  int32_t CalculateAutoTableWidth(Table& table, const TableGridIntervalList& intervals,
                                  int32_t percentBaseWidth);
  void CalculateColumnsMinMaxWidths(TableGrid& grid, Table& table, int32_t percentBaseWidth);
  void CalculateColumnWidths(TableGrid& grid, Table& table, int32_t percentBaseWidth);
  // Makes the columns add up to the target exactly.
  static void FitToFixedTableWidth(TableGridColumnList& columns, int32_t target);
  // One minimum per grid column for the columns that only spanning cells cover.
  static std::vector<int32_t> CalculateMinWidths(const Table& table, const TableGrid& grid);

 private:
  TableGridIntervalList CalculateRowIntervals(const TableRow& row) const;
  TableGridIntervalList MergeIntervals(TableGridIntervalList intervals1,
                                       TableGridIntervalList intervals2,
                                       int32_t percentBaseWidth) const;
  void FitToMaxTableWidth(TableGridColumnList& columns, int32_t width) const;
  void CompressAutofitColumns(TableGridColumnList& columns, Table& table) const;

  const DocumentModelUnitToLayoutUnitConverter* converter_ = nullptr;
  int32_t maxTableWidth_;
  TableWidthsCalculatorBase* tableWidthsCalculator_;
  bool allowTablesToExtendIntoMargins_;
  bool simpleView_;
  bool flex_ = false;
};

}  // namespace qv::wp
