// The order of the formats in the repository.
#include "spreadsheet/formats/register_formats.h"

#include "spreadsheet/formats/binary/binary_format.h"
#include "spreadsheet/formats/clipboard/clipboard_formats.h"
#include "spreadsheet/formats/ods/ods_reader.h"
#include "spreadsheet/formats/text/csv_format.h"
#include "spreadsheet/formats/text/html_format.h"
#include "spreadsheet/formats/text/txt_format.h"
#include "spreadsheet/formats/text/xml_format.h"
#include "spreadsheet/formats/xls/xls_format.h"
#include "spreadsheet/formats/xlsx/xlsx_format.h"
#include "spreadsheet/model/formats_repository.h"

namespace qv::sheet {

// Passes the address of each format's single instance to the shared repository, marks the binary
// one as native, then has the clipboard formats registered. The whole sequence sits in one
// static's initializer, so later calls do nothing.
void RegisterSpreadSheetFormats() {
  // Both test suites call this from their setup; the static makes a repeat call in one process add
  // no duplicates, and concurrent first callers wait until the list is complete.
  static const bool registered = [] {
    SpreadSheetFormatsRepository& repository = SpreadSheetFormatsRepository::Instance();
    repository.Register(&SpreadSheetBinaryFormat::Instance());
    repository.Register(&SpreadSheetXLSXFormat::Instance());
    repository.Register(&SpreadSheetXLTXFormat::Instance());
    repository.Register(&SpreadSheetXLSFormat::Instance());
    repository.Register(&SpreadSheetXLTFormat::Instance());
    repository.Register(&SpreadSheetCSVFormat::Instance());
    repository.Register(&SpreadSheetHTMFormat::Instance());
    repository.Register(&SpreadSheetHTMLFormat::Instance());
    repository.Register(&SpreadSheetODSFormat::Instance());
    repository.Register(&SpreadSheetTXTFormat::Instance());
    repository.Register(&SpreadSheetXMLFormat::Instance());
    // The same instance as the first one registered; changing the native format means changing
    // both lines.
    repository.SetNativeFormat(&SpreadSheetBinaryFormat::Instance());
    RegisterSpreadSheetClipboardFormats();
    // The value means nothing; the static just needs one to initialize from.
    return true;
  }();
  (void)registered;
}

}  // namespace qv::sheet
