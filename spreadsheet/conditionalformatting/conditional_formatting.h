// The conditional formatting list of a sheet, so far: what the sheet asks of it (the
// cache of area statistics dropped when data change, a cell's conditional style, which
// leaves the display style as it is while the list holds no rules) and what the list asks
// of its sheet.
#pragma once

#include <cstdint>

#include "spreadsheet/formulas/sheet_data.h"
#include "spreadsheet/values/spreadsheet_types.h"

namespace qv::sheet {

class SpreadSheetCellDisplayStyle;
class SpreadSheetCellStyles;
class SpreadSheetCustomFormulaController;

// The sheet that owns a list: its cells, style repository, formula controller, update
// brackets, selected area and layout direction.
class ISpreadSheetConditionalFormattingOwner : public ISpreadSheetViewData {
 public:
  virtual SpreadSheetCellStyles& GetCellStyles() = 0;
  virtual SpreadSheetCustomFormulaController& GetFormulaController() = 0;
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  virtual Area GetSelectionArea() = 0;
  virtual bool IsRightToLeft() const = 0;
};

class SpreadSheetCustomConditionalFormatting {
 public:
  explicit SpreadSheetCustomConditionalFormatting(ISpreadSheetConditionalFormattingOwner* owner)
      : owner_(owner) {}
  virtual ~SpreadSheetCustomConditionalFormatting() = default;
  SpreadSheetCustomConditionalFormatting(const SpreadSheetCustomConditionalFormatting&) = delete;
  SpreadSheetCustomConditionalFormatting& operator=(const SpreadSheetCustomConditionalFormatting&) =
      delete;

  int32_t RuleCount() const { return 0; }
  // Drops the cached statistics of the areas.
  virtual void FlushCache() {}
  // Lets the rules that cover the cell change its display style; true when one did.
  virtual bool CalculateStyle(SpreadSheetCellDisplayStyle& style, int32_t row, int32_t column,
                              const ISpreadSheetCellData* cell);
  void Clear() { DoChanged(); }
  ISpreadSheetConditionalFormattingOwner* Owner() const { return owner_; }

 protected:
  virtual void DoChanged() {}

 private:
  ISpreadSheetConditionalFormattingOwner* owner_;
};

}  // namespace qv::sheet
