// The conditional formatting list so far.
#include "spreadsheet/conditionalformatting/conditional_formatting.h"

namespace qv::sheet {

bool SpreadSheetCustomConditionalFormatting::CalculateStyle(SpreadSheetCellDisplayStyle&, int32_t,
                                                            int32_t, const ISpreadSheetCellData*) {
  return false;  // no rule covers the cell
}

}  // namespace qv::sheet
