// The workbook's default cell style, edited in place.
#include "spreadsheet/model/default_cell_style.h"

namespace qv::sheet {

void SpreadSheetDefaultCellStyle::Reset() {
  SpreadSheetCellStyles& styles = Owner()->GetCellStyles();
  SpreadSheetCellStyleHandle* fresh = styles.CreateStyle();
  fresh->AddRef();
  SetHandle(fresh);
  fresh->Release();
}

void SpreadSheetDefaultCellStyle::SetHandle(SpreadSheetCellStyleHandle* handle) {
  SpreadSheetCellStyles& styles = Owner()->GetCellStyles();
  if (UpdateLockCount() > 0 || !handle || handle == styles.DefaultStyle() || !Handle()) {
    SpreadSheetCellStyle::SetHandle(handle);
    return;
  }
  if (handle->IsEqual(*styles.DefaultStyle())) return;
  Owner()->CellStyleChanging();
  styles.AssignDefaultStyle(*handle);
  Owner()->CellStyleChanged();
}

void SpreadSheetDefaultCellStyle::CloneHandle() {
  // The edits go to a private copy, given back to the default handle at the last EndUpdate.
  Owner()->CellStyleChanging();
  SpreadSheetCellStyle::CloneHandle();
}

void SpreadSheetDefaultCellStyle::ReplaceHandle() {
  SpreadSheetCellStyles& styles = Owner()->GetCellStyles();
  const bool changed = !Handle()->IsEqual(*styles.DefaultStyle());
  if (changed) styles.AssignDefaultStyle(*Handle());
  SpreadSheetCellStyle::ReplaceHandle();  // equal again: back on the default handle
  if (changed) Owner()->CellStyleChanged();
}

}  // namespace qv::sheet
