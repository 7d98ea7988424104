// Registers the spreadsheet file formats in the formats repository, once, in their fixed
// order (the native format first: it decides detection first and is the workbook's own).
#pragma once

namespace qv::sheet {

void RegisterSpreadSheetFormats();

}  // namespace qv::sheet
