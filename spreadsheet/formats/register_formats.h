// Registers the spreadsheet file formats in the formats repository, once, in their fixed
// order (the native format first: it decides detection first and is the workbook's own),
// and the worksheet's clipboard formats with its clipboard helper.
#pragma once

namespace qv::sheet {

void RegisterSpreadSheetFormats();

}  // namespace qv::sheet
