// The record framing over a stream held as the runs of bytes a file keeps it in: the same
// records, parts and positions as over the stream in one piece, wherever the runs break.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "spreadsheet/formats/xls/xls_record_reader.h"
#include "spreadsheet/formats/xls/xls_records.h"

namespace qv::sheet {
namespace {

void AddRecord(std::vector<uint8_t>& stream, uint16_t id, const std::vector<uint8_t>& data,
               size_t claimed = SIZE_MAX) {
  const size_t size = claimed == SIZE_MAX ? data.size() : claimed;
  stream.insert(stream.end(), {uint8_t(id), uint8_t(id >> 8), uint8_t(size), uint8_t(size >> 8)});
  stream.insert(stream.end(), data.begin(), data.end());
}

std::vector<uint8_t> Bytes(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(seed + 3 * i);
  return bytes;
}

// Every record read (the even ones loaded, the odd ones skipped): id, start, data, parts and
// the position after it.
std::string Trace(XLSRecordReader& reader) {
  std::string out;
  for (int n = 0; reader.HasRecord(); ++n) {
    reader.PrepareRecord();
    out += std::to_string(reader.ID()) + "@" + std::to_string(reader.StartPosition());
    if (n % 2 == 0) {
      reader.Initialize();
      out += " [";
      for (uint8_t b : reader.Data()) out += std::to_string(b) + ",";
      out += "] parts";
      for (size_t p : reader.Parts()) out += " " + std::to_string(p);
    } else {
      reader.SkipRecord();
    }
    out += " -> " + std::to_string(reader.StreamPosition()) + "\n";
  }
  return out;
}

TEST(XlsRecordReader, RunsOfTheStreamReadAsTheWholeStream) {
  std::vector<uint8_t> stream;
  AddRecord(stream, xls::kBOF, Bytes(16, 1));
  AddRecord(stream, xls::kNumber, Bytes(14, 2));
  AddRecord(stream, xls::kSST, Bytes(30, 3));
  AddRecord(stream, xls::kContinue, Bytes(9, 4));
  AddRecord(stream, xls::kContinue, Bytes(1, 5));
  AddRecord(stream, xls::kLabelSST, Bytes(10, 6));
  AddRecord(stream, xls::kContinue, Bytes(5, 7));  // skipped with its record
  AddRecord(stream, xls::kMsoDrawingGroup, Bytes(20, 8));
  AddRecord(stream, xls::kMsoDrawingGroup, Bytes(7, 9));  // read with the one before
  AddRecord(stream, xls::kRow, {});
  AddRecord(stream, xls::kNumber, Bytes(3, 10), 40);  // claims more than the stream holds
  stream.push_back(0x12);                             // and a byte that is no header
  XLSRecordReader whole(stream);
  const std::string expected = Trace(whole);
  ASSERT_NE(expected.find("252@"), std::string::npos);
  // Runs of every length from one byte, and of uneven lengths, some empty.
  for (size_t length = 1; length <= 12; ++length) {
    std::vector<std::span<const uint8_t>> runs;
    for (size_t at = 0; at < stream.size(); at += length)
      runs.push_back(std::span(stream).subspan(at, std::min(length, stream.size() - at)));
    XLSRecordReader split(runs);
    EXPECT_EQ(Trace(split), expected) << length;
  }
  std::vector<std::span<const uint8_t>> uneven;
  for (size_t at = 0, n = 0; at < stream.size(); ++n) {
    const size_t length = std::min<size_t>((n * 7) % 11, stream.size() - at);
    uneven.push_back(std::span(stream).subspan(at, length));
    at += length;
  }
  XLSRecordReader split(uneven);
  EXPECT_EQ(Trace(split), expected);
}

}  // namespace
}  // namespace qv::sheet
