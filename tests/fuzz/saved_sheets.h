// What a loaded workbook holds, as text the spreadsheet fuzz targets compare between two ways
// of reading one input: its sheets, strings and names saved as XLSX.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/stream.h"
#include "core/strings.h"
#include "platform/storage/zip_archive.h"
#include "spreadsheet/formats/xlsx/xlsx_format.h"
#include "spreadsheet/model/workbook.h"

namespace qv::fuzz {

// Appends each saved worksheet part, the shared strings and the workbook part (not the
// properties: they hold the time of saving) to `outcome`; what saving throws is the
// caller's to catch.
inline void AppendSavedSheets(sheet::CustomSpreadSheet& book, std::string& outcome) {
  core::MemoryStream saved;
  book.SaveToStream(saved, &sheet::SpreadSheetXLSXFormat::Instance());
  platform::storage::ZipArchiveReader zip(saved.Data());
  for (int32_t i = 0; i < static_cast<int32_t>(zip.Entries().size()); ++i) {
    const std::string name = core::U8(zip.Entries()[static_cast<size_t>(i)].Name);
    if (!name.starts_with("xl/worksheets/") && name != "xl/sharedStrings.xml" &&
        name != "xl/workbook.xml")
      continue;
    const std::vector<uint8_t> part = zip.Extract(i);
    outcome += "\n" + name + "\n";
    outcome.append(part.begin(), part.end());
  }
}

}  // namespace qv::fuzz
