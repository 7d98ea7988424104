// BIFF8 record framing: long strings continue in CONTINUE records that start with the
// UTF-16 flag, never split a character and never carry more than 8,188 bytes; capped
// string lengths, cancelled records, and the two reference forms.
#include <gtest/gtest.h>

#include "spreadsheet/formats/xls/xls_record_writer.h"

namespace qv::sheet {
namespace {

// One framed record without its 4-byte header. CONTINUE records stay entries of their own, so the
// tests can check where each break falls and which byte opens each part.
struct XlsTestRecordPart {
  uint16_t ID;
  std::vector<uint8_t> Data;
};

// Walks the headers, two little-endian words for id and data size: FC 00 03 00 gives id 0x00FC
// with 3 data bytes, and the next header lies 7 bytes further on. Fewer than 4 bytes left at the
// end are ignored.
std::vector<XlsTestRecordPart> XlsTestSplit(const std::vector<uint8_t>& stream) {
  std::vector<XlsTestRecordPart> parts;
  for (size_t at = 0; at + 4 <= stream.size();) {
    const uint16_t id = uint16_t(stream[at] | (stream[at + 1] << 8));
    const size_t size = size_t(stream[at + 2] | (stream[at + 3] << 8));
    EXPECT_LE(at + 4 + size, stream.size());
    parts.push_back({id, {stream.begin() + at + 4, stream.begin() + at + 4 + size}});
    at += 4 + size;
  }
  return parts;
}

// Each character has the high byte 0x04 and a low byte that changes from one to the next, so
// swapped, lost or shifted bytes show up when the text is compared.
core::String XlsTestText(size_t length) {
  core::String text(length, u'a');
  for (size_t i = 0; i < length; ++i) text[i] = char16_t(0x410 + i % 32);
  return text;
}

TEST(XlsRecordWriterTest, ALongStringContinuesAfterTheFlagWithoutSplittingACharacter) {
  const core::String text = XlsTestText(10000);
  // A lead of 8182 plus the 3 bytes of count and flags leaves 3 bytes in the first record: room
  // for one whole character and an odd byte that must stay unused.
  for (size_t lead : {size_t{0}, size_t{1}, size_t{8182}}) {  // bytes before the string
    SCOPED_TRACE(lead);
    XLSRecordWriter record;
    XLSWriter w(record);
    record.BeginWrite(0x00FC);
    w.SetSize(lead);
    w.XLS_WriteSharedString(text);
    std::vector<uint8_t> stream;
    record.EndWrite(stream);
    const std::vector<XlsTestRecordPart> parts = XlsTestSplit(stream);
    // The text alone takes 20,000 bytes, more than two records of 8,188 can hold.
    ASSERT_GE(parts.size(), 3u);
    EXPECT_EQ(parts[0].ID, 0x00FC);
    // The count and flags, then the characters: each continuation begins with the flag
    // and holds whole characters.
    std::vector<uint8_t> first = parts[0].Data;
    first.erase(first.begin(), first.begin() + lead);
    ASSERT_GE(first.size(), 3u);
    EXPECT_EQ(first[0] | (first[1] << 8), 10000);
    EXPECT_EQ(first[2], 1);
    std::vector<uint8_t> characters(first.begin() + 3, first.end());
    EXPECT_EQ(characters.size() % 2, 0u);
    for (size_t i = 1; i < parts.size(); ++i) {
      EXPECT_EQ(parts[i].ID, XLSRecordWriter::kContinueID);
      EXPECT_LE(parts[i].Data.size(), XLSRecordWriter::kMaxBandSize);
      ASSERT_FALSE(parts[i].Data.empty());
      EXPECT_EQ(parts[i].Data[0], 1);
      // One flag byte plus two bytes a character makes an odd size; an even one would mean a split
      // character.
      EXPECT_EQ(parts[i].Data.size() % 2, 1u);
      characters.insert(characters.end(), parts[i].Data.begin() + 1, parts[i].Data.end());
    }
    EXPECT_LE(parts[0].Data.size(), XLSRecordWriter::kMaxBandSize);
    ASSERT_EQ(characters.size(), 20000u);
    core::String back;
    for (size_t i = 0; i < characters.size(); i += 2)
      back.push_back(char16_t(characters[i] | (characters[i + 1] << 8)));
    EXPECT_EQ(back, text);
  }
}

TEST(XlsRecordWriterTest, StringLengthsAreCappedAndCancelledRecordsLeaveNothing) {
  struct LengthCase {
    size_t Length;
    int LengthSize;
    size_t Written;
  };
  const LengthCase cases[] = {{300, 1, 255}, {70000, 2, 65535}, {7, 1, 7}};
  for (const LengthCase& c : cases) {
    XLSRecordWriter record;
    XLSWriter w(record);
    record.BeginWrite(0x041E);
    w.XLS_WriteSimpleString(XlsTestText(c.Length), c.LengthSize);
    std::vector<uint8_t> stream;
    record.EndWrite(stream);
    size_t characterBytes = 0;
    const std::vector<XlsTestRecordPart> parts = XlsTestSplit(stream);
    // The first part also holds the length field, of one or two bytes, before its flag; later
    // parts hold the flag alone before their characters.
    for (size_t i = 0; i < parts.size(); ++i)
      characterBytes += parts[i].Data.size() - (i == 0 ? size_t(c.LengthSize) + 1 : 1);
    const std::vector<uint8_t>& d = parts[0].Data;
    const size_t length = c.LengthSize == 1 ? d[0] : size_t(d[0] | (d[1] << 8));
    EXPECT_EQ(length, c.Written) << c.Length;
    EXPECT_EQ(characterBytes, 2 * c.Written) << c.Length;
  }
  // A field written in place, then a cancelled record.
  XLSRecordWriter record;
  XLSWriter w(record);
  record.BeginWrite(0x0085);
  w.WriteInteger(0);
  w.XLS_WriteSimpleString(u"Sheet1", 1);
  w.SetInteger(0, 0x12345678);
  // Position 4 is just past the integer, so this overwrites the string already there. The shorter
  // text changes the length byte to 5 but does not shrink the record.
  w.XLS_WriteSimpleString(u"Blatt", 1, 4);
  EXPECT_EQ(w.GetInteger(0), 0x12345678);
  EXPECT_EQ(w.GetByte(4), 5);
  std::vector<uint8_t> stream;
  record.EndWrite(stream);
  // Header, integer, length byte with flag, and the six characters of the first string: 22 bytes.
  EXPECT_EQ(stream.size(), 4u + 4 + 2 + 12);
  record.BeginWrite(0x0013);
  w.WriteWord(1);
  record.Cancel();
  record.EndWrite(stream);
  EXPECT_EQ(stream.size(), 4u + 4 + 2 + 12);
  // Bounds: a field that does not fit the band starts a CONTINUE.
  record.BeginWrite(0x00E5);
  w.SetSize(8180);
  // 8,180 + 7 stays below 8,188, while 8 more would reach it exactly and already opens the second
  // band.
  EXPECT_TRUE(record.CheckBounds(7));
  EXPECT_FALSE(record.CheckBounds(8));
  EXPECT_EQ(record.Bands().size(), 2u);
}

TEST(XlsRecordWriterTest, ReferencesAreCappedOrCutToTheirFields) {
  XLSRecordWriter record;
  XLSWriter w(record);
  record.BeginWrite(0x00E5);
  w.XLS_WriteRef(core::Rect{3, 70000, 300, 70001});
  w.XLS_WriteSimpleRef(core::Rect{258, 65537, 259, 65538});
  // The first form stores four words, rows before columns, capped at 65,535 and 255. The second
  // keeps only the low bits: rows 65537 and 65538 become the words 1 and 2, columns 258 and 259
  // the bytes 2 and 3.
  const std::vector<uint8_t> expected = {0xFF, 0xFF, 0xFF, 0xFF, 3, 0, 0xFF, 0, 1, 0, 2, 0, 2, 3};
  EXPECT_EQ(record.Buffer(), expected);
}

}  // namespace
}  // namespace qv::sheet
