// Cell style helpers: a new cell's style from its row and column with the borders its
// neighbours share, the sheet-wide border agreement, the throw-away style of a crossing of
// a styled row and column, a merged area's one value and style, and the walk over the
// styles that govern an area (creating beforehand the cells and items a change needs).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "spreadsheet/styles/cell_style.h"
#include "spreadsheet/values/spreadsheet_types.h"

namespace qv::sheet {

class SpreadSheetCell;
class SpreadSheetMergedCell;
class SpreadSheetTableColumn;
class SpreadSheetTableItem;
class SpreadSheetTableView;

// The weight of a border style where borders compete (Default 0, None 1, ... Double 14).
int32_t BorderStyleWeight(SpreadSheetCellBorderStyle style);

// The side of `borders` (a private, unreferenced clone) against the neighbour's opposite
// side: the heavier style wins (an automatic border weighs as the default), on equal weight
// the neighbour's when this side's colour is the default; a default result takes the
// default colour, and becomes none when either cell has a filled background. True when the
// side changed.
bool ResolveSharedBorder(SpreadSheetBordersHandle& borders, Border side,
                         const SpreadSheetBordersHandle& neighbour, bool eitherFilled);

class SpreadSheetCellStyleHelper {
 public:
  // A new cell: the row's style (the column's when the row's is the default), left and
  // right borders from the column, top and bottom from the row, then the borders of the
  // existing neighbours copied over (not weighted).
  static void Calculate(SpreadSheetCell& cell);
  // Every cell of the sheet agrees with its neighbours, weighted: a heavier facing border
  // of a neighbour wins.
  static void MergeBorders(SpreadSheetTableView& view);
  // One cell against its neighbours (none where null).
  static void MergeBorders(SpreadSheetCell& cell, SpreadSheetCell* left, SpreadSheetCell* right,
                           SpreadSheetCell* top, SpreadSheetCell* bottom, bool weighted);
  // The core: the sides of `borders` (a private, unreferenced clone) take the facing
  // sides of the neighbours in the order top, left, right, bottom; true when one changed.
  static bool MergeBorders(SpreadSheetBordersHandle& borders, const SpreadSheetBordersHandle* left,
                           const SpreadSheetBordersHandle* right,
                           const SpreadSheetBordersHandle* top,
                           const SpreadSheetBordersHandle* bottom, bool weighted);
};

namespace cell_style_helper_detail {
// The owner a fake style reports to: the sheet's tables, nothing else.
class FakeCellStyleOwner : public ISpreadSheetCellStyleOwner {
 public:
  explicit FakeCellStyleOwner(SpreadSheetTableView* view) : view_(view) {}
  const SpreadSheetCustomFormatSettings& GetFormatSettings() override;
  void CellStyleChanged() override {}
  void CellStyleChanging() override {}
  void ProcessStyleChanges(SpreadSheetCellStyleHandle*, SpreadSheetCellStyleHandle*) override {}
  SpreadSheetCellStyles& GetCellStyles() override;

 protected:
  SpreadSheetTableView* view_;
};
}  // namespace cell_style_helper_detail

// The style of a position with no cell where a styled row and column cross.
class SpreadSheetFakeCellStyle final : private cell_style_helper_detail::FakeCellStyleOwner,
                                       public SpreadSheetCellStyle {
 public:
  explicit SpreadSheetFakeCellStyle(SpreadSheetTableView* view);
  SpreadSheetTableView* View() const { return view_; }
  // The merge of the two styles with the borders the four neighbours impose.
  void Calculate(SpreadSheetTableItem* row, SpreadSheetTableItem* column);
};

// Gives a newly merged area one value (the first non-empty cell's, moved to the top-left)
// and one style (that cell's, with the borders its frame agrees on).
class SpreadSheetTableViewMergedCellStyleHelper {
 public:
  static void Calculate(SpreadSheetMergedCell* mergeCell, bool useActiveCellAsPattern);
};

// Walks the distinct styles that govern an area.
class SpreadSheetTableViewEnumCellStylesHelper {
 public:
  // (style, row or -1, column or -1, the walked area)
  using EnumProc = std::function<void(SpreadSheetCellStyle& style, int32_t row, int32_t column,
                                      const Area& area)>;
  explicit SpreadSheetTableViewEnumCellStylesHelper(SpreadSheetTableView* sheet);
  ~SpreadSheetTableViewEnumCellStylesHelper();
  // Creates what a style change of the area needs: the cells, else the column or row items.
  void PrepareToSave(const Area& area);
  void ProcessArea(const Area& area, const EnumProc& proc);
  bool EnumDefaultStyles = false;
  bool HasEntireRowWithDefaultStyle() const { return hasEntireRowWithDefaultStyle_; }

 private:
  class Cache {
   public:
    bool Add(SpreadSheetCellStyleHandle* handle);
    bool Add(SpreadSheetCellStyleHandle* rowHandle, SpreadSheetCellStyleHandle* columnHandle);
    void Clear();

   private:
    std::vector<SpreadSheetCellStyleHandle*> styles_;
    std::unordered_map<SpreadSheetCellStyleHandle*, std::vector<SpreadSheetCellStyleHandle*>>
        crossStyles_;
  };
  void ReportRows(const Area& area, const EnumProc& proc);
  void ReportColumns(const Area& area, const EnumProc& proc);
  void DefaultStylePass(const Area& area, const EnumProc& proc);
  Cache cache_;
  bool hasEntireRowWithDefaultStyle_ = false;
  SpreadSheetTableView* sheet_;
};

}  // namespace qv::sheet
