// The workbook's default cell style so far.
#include "spreadsheet/model/default_cell_style.h"

namespace qv::sheet {

void SpreadSheetDefaultCellStyle::Reset() {
  SpreadSheetCellStyles& styles = Owner()->GetCellStyles();
  SetHandle(styles.AddStyle(styles.CreateStyle()));
}

}  // namespace qv::sheet
