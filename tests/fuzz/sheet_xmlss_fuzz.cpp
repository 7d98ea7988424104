// An XML Spreadsheet 2003 document read into a workbook, then written back. The first
// byte picks the mode: whole workbook, or a paste at a target cell under paste options
// (the bits of the second byte).
#include <string>

#include "core/exception.h"
#include "core/stream.h"
#include "spreadsheet/formats/xmlss/xmlss_reader.h"
#include "spreadsheet/formats/xmlss/xmlss_writer.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/values/spreadsheet_errors.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace sheet = qv::sheet;
  if (size > 256 * 1024 || size < 2) return 0;
  qv::fuzz::FuzzInput input(data, size);
  const uint8_t mode = input.Byte();
  const uint8_t options = input.Byte();
  sheet::CustomSpreadSheet book;
  const std::vector<uint8_t> bytes = qv::fuzz::AsVector(input.Rest());
  try {
    qv::core::MemoryStream stream(bytes);
    sheet::SpreadSheetXMLSSReader reader(&book, stream);
    // A small budget keeps each run quick; the limit itself is what is exercised.
    reader.MaxCells = 100000;
    if (mode & 1) {
      qv::core::MemoryStream probe(bytes);
      sheet::Area area = sheet::SpreadSheetXMLSSReader::GetDataArea(probe);
      const int32_t column = mode >> 4, row = (mode >> 1) & 7;
      area.Left += column;
      area.Right = std::min(area.Right + column, sheet::kMaxColumnIndex);
      area.Top += row;
      area.Bottom = std::min(area.Bottom + row, sheet::kMaxRowIndex);
      reader.Settings().TargetView = book.ActiveSheetAsTable();
      reader.Settings().TargetAnchor = {column, row};
      reader.Settings().ActualDataArea = area;
      reader.Settings().Options =
          static_cast<sheet::SpreadSheetClipboardPasteOptions>(options & 127);
    }
    reader.ReadData();
    qv::core::MemoryStream copy;
    sheet::SpreadSheetXMLSSWriter writer(&book, copy);
    writer.WriteData();
  } catch (const sheet::SpreadSheetError&) {
  }
  return 0;
}
