// LibreOffice's conversions of the workbooks a test writes in its folder, what LibreOffice
// shows of a workbook's first sheet (its CSV of the cells as shown, in US English), and
// packages rewritten part by part.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/stream.h"
#include "core/strings.h"
#include "platform/storage/zip_archive.h"
#include "tests/support/csv_records.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::sheet {

// LibreOffice's conversion of `source` (a file in the folder) by `filter` into the folder's
// "out"; the path of the file made, which has the source's name and `extension`.
inline core::String OfficeConversion(const test::TempDir& dir, const core::String& source,
                                     const std::string& filter, const core::String& extension) {
  const test::ScopedEnv locale("LC_ALL", "en_US.UTF-8");
  const core::String out = dir.File(u"out");
  std::string output;
  EXPECT_EQ(test::RunProgram(
                {"timeout", "180", "soffice",
                 "-env:UserInstallation=file://" + core::U8(dir.File(u"profile")), "--headless",
                 "--convert-to", filter, "--outdir", core::U8(out), core::U8(source)},
                output),
            0)
      << output;
  core::String name = source.substr(source.rfind(u'/') + 1);
  name = name.substr(0, name.rfind(u'.'));
  return out + u"/" + name + extension;
}

// The fields of a CSV, row by row (quoted fields may hold line breaks).
inline std::vector<std::vector<core::String>> OfficeCsvFields(const std::string& text) {
  std::vector<std::vector<core::String>> rows;
  for (const auto& record : test::CsvRecords(text)) {
    rows.emplace_back();
    for (const std::string& field : record) rows.back().push_back(core::U16(field));
  }
  return rows;
}

// What LibreOffice shows of the first sheet of `source`, row by row.
inline std::vector<std::vector<core::String>> OfficeShownCells(const test::TempDir& dir,
                                                               const core::String& source) {
  const core::String csv = OfficeConversion(
      dir, source, "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,true", u".csv");
  return OfficeCsvFields(test::ReadFile(csv));
}

// An archive rewritten entry by entry: `edit` may rename an entry or change its bytes.
inline std::vector<uint8_t> RezippedPackage(
    const std::vector<uint8_t>& bytes,
    const std::function<void(core::String&, std::string&)>& edit) {
  platform::storage::ZipArchiveReader zip{std::vector<uint8_t>(bytes)};
  core::MemoryStream out;
  platform::storage::ZipArchiveWriter writer(out);
  for (int32_t i = 0; i < static_cast<int32_t>(zip.Entries().size()); ++i) {
    core::String name = zip.Entries()[static_cast<size_t>(i)].Name;
    const std::vector<uint8_t> data = zip.Extract(i);
    std::string text(data.begin(), data.end());
    edit(name, text);
    writer.AddEntry(
        name, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  }
  writer.Close();
  return out.Data();
}

}  // namespace qv::sheet
