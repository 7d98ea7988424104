// The conditional formats of the XLS reader: CONDFMT, CF and CFEX.
#include "spreadsheet/formats/xls/xls_reader_conditional.h"

#include "spreadsheet/formats/xls/xls_reader.h"

namespace qv::sheet {

void SpreadSheetXLSReader::ReadCondFmt() {}
void SpreadSheetXLSReader::ReadCF() {}
void SpreadSheetXLSReader::ReadCFEx() {}

}  // namespace qv::sheet
