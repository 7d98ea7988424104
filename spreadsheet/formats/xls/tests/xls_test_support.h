// The records of an XLS file written by the writer, for the tests: the "Workbook" stream
// cut into records (CONTINUE records kept as records of their own).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/stream.h"
#include "platform/storage/compound_file.h"
#include "spreadsheet/formats/xls/xls_writer.h"
#include "spreadsheet/model/workbook.h"

namespace qv::sheet {

struct XlsTestBiffRecord {
  uint16_t ID;
  size_t Offset;  // of the header in the stream
  std::vector<uint8_t> Data;
  uint16_t Word(size_t at) const { return uint16_t(Data.at(at) | (Data.at(at + 1) << 8)); }
  uint32_t Int(size_t at) const { return Word(at) | (uint32_t(Word(at + 2)) << 16); }
};

struct XlsTestFile {
  std::vector<uint8_t> Workbook;
  std::vector<XlsTestBiffRecord> Records;
  bool HasSummary = false;
  std::vector<uint16_t> IDs() const {
    std::vector<uint16_t> ids;
    for (const XlsTestBiffRecord& r : Records) ids.push_back(r.ID);
    return ids;
  }
  const XlsTestBiffRecord* Find(uint16_t id, int nth = 0) const {
    for (const XlsTestBiffRecord& r : Records)
      if (r.ID == id && nth-- == 0) return &r;
    return nullptr;
  }
  // A record's data joined with that of the CONTINUE records after it.
  std::vector<uint8_t> Joined(const XlsTestBiffRecord* record) const {
    std::vector<uint8_t> data = record->Data;
    for (size_t i = size_t(record - Records.data()) + 1;
         i < Records.size() && Records[i].ID == 0x003C; ++i)
      data.insert(data.end(), Records[i].Data.begin(), Records[i].Data.end());
    return data;
  }
};

inline XlsTestFile XlsTestWrite(CustomSpreadSheet& book) {
  core::MemoryStream stream;
  SpreadSheetXLSWriter writer(&book, stream);
  writer.WriteData();
  platform::storage::CompoundFileReader reader(stream.Data());
  XlsTestFile file;
  const int32_t workbook = reader.FindChild(reader.Root(), u"Workbook");
  EXPECT_NE(workbook, platform::storage::CompoundFileReader::kNoEntry);
  file.Workbook = reader.ReadStream(workbook);
  file.HasSummary = reader.FindChild(reader.Root(), u"\u0005SummaryInformation") !=
                    platform::storage::CompoundFileReader::kNoEntry;
  const std::vector<uint8_t>& d = file.Workbook;
  for (size_t at = 0; at + 4 <= d.size();) {
    const size_t size = size_t(d[at + 2] | (d[at + 3] << 8));
    file.Records.push_back(
        {uint16_t(d[at] | (d[at + 1] << 8)), at, {d.begin() + at + 4, d.begin() + at + 4 + size}});
    at += 4 + size;
  }
  return file;
}

}  // namespace qv::sheet
