// How far below a table's row separator the text of the row beneath starts: without cell
// spacing the widest border segment along the line plus the cell's top margin (the bottom
// line of the table: the widest bottom border above it); with cell spacing the border
// above, the border below with its margin, and the spacing.
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/model/tables/table_grid.h"

namespace qv::wp {

class DocumentModelUnitToLayoutUnitConverter;
class Table;
class TableCellHorizontalBorderCalculator;

class BottomTextIndentCalculatorBase {
 public:
  // The kind for the separator above row `rowSeparatorIndex` (the table's bottom line when
  // it equals the row count).
  static std::unique_ptr<BottomTextIndentCalculatorBase> CreateCalculator(
      Table& table, const TableCellHorizontalBorderCalculator& borders,
      const DocumentModelUnitToLayoutUnitConverter& converter, int32_t rowSeparatorIndex);
  virtual ~BottomTextIndentCalculatorBase() = default;

  // The indent in layout units; `cellBorders` gets the separator's segments where the kind
  // computes them (none with cell spacing).
  int32_t CalculateBottomTextIndent(std::unique_ptr<HorizontalCellBordersInfoList>& cellBorders);
  int32_t RowIndex() const { return rowIndex_; }
  int32_t RowSeparatorIndex() const { return rowSeparatorIndex_; }

 protected:
  BottomTextIndentCalculatorBase(Table& table, const TableCellHorizontalBorderCalculator& borders,
                                 const DocumentModelUnitToLayoutUnitConverter& converter,
                                 int32_t rowIndex, int32_t rowSeparatorIndex)
      : table_(table),
        borders_(borders),
        converter_(converter),
        rowIndex_(rowIndex),
        rowSeparatorIndex_(rowSeparatorIndex) {}
  // In model units.
  virtual int32_t CalculateCore(std::unique_ptr<HorizontalCellBordersInfoList>& cellBorders) = 0;

  Table& table_;
  const TableCellHorizontalBorderCalculator& borders_;
  const DocumentModelUnitToLayoutUnitConverter& converter_;
  int32_t rowIndex_;
  int32_t rowSeparatorIndex_;
};

class NoSpacingBottomTextIndentCalculator : public BottomTextIndentCalculatorBase {
 public:
  using BottomTextIndentCalculatorBase::BottomTextIndentCalculatorBase;

 protected:
  int32_t CalculateCore(std::unique_ptr<HorizontalCellBordersInfoList>& cellBorders) override;
};

class NoSpacingLastAnchorBottomTextIndentCalculator final
    : public NoSpacingBottomTextIndentCalculator {
 public:
  using NoSpacingBottomTextIndentCalculator::NoSpacingBottomTextIndentCalculator;

 protected:
  int32_t CalculateCore(std::unique_ptr<HorizontalCellBordersInfoList>& cellBorders) override;
};

class SpacingBottomTextIndentCalculator final : public BottomTextIndentCalculatorBase {
 public:
  using BottomTextIndentCalculatorBase::BottomTextIndentCalculatorBase;

 protected:
  int32_t CalculateCore(std::unique_ptr<HorizontalCellBordersInfoList>& cellBorders) override;
};

}  // namespace qv::wp
