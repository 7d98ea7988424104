// The BIFF8 record stream: records continue past the writer's own maximum, strings split
// only between characters with each further part led by the option byte, a header kept
// with its first character when asked, and a spilled stream equal to a memory one.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/stream.h"
#include "spreadsheet/formats/package/biff_record_stream.h"

namespace qv::sheet {
namespace {

struct BiffTestPart {
  uint16_t ID;
  std::vector<uint8_t> Body;
};

// The stream's records, read back through the stream itself.
std::vector<BiffTestPart> BiffTestParts(const BiffRecordStream& s) {
  std::vector<BiffTestPart> parts;
  for (size_t at = 0; at < s.Size();) {
    uint8_t header[4];
    s.ReadAt(at, header, 4);
    BiffTestPart part{uint16_t(header[0] | header[1] << 8),
                      std::vector<uint8_t>(size_t(header[2] | header[3] << 8))};
    s.ReadAt(at + 4, part.Body.data(), part.Body.size());
    at += 4 + part.Body.size();
    parts.push_back(std::move(part));
  }
  return parts;
}

TEST(BiffRecordStreamTest, StringsContinueAtTheWritersMaximumBetweenCharacters) {
  struct StreamCase {
    size_t MaxBody;
    BiffStringLayout Layout;
    char16_t Character;  // of the text
    size_t Lead;         // body bytes before the string
  };
  const StreamCase cases[] = {
      {8188, {2, false, false}, u'a', 8187},  // UTF-16: the header parts from the characters
      {100, {1, false, false}, u'\u0416', 0},
      {8224, {2, true, true}, u'a', 8222},  // 8-bit, the header moves on with a character
      {8224, {2, true, true}, u'\u0416', 8221},
      {100, {2, true, false}, u'z', 99},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.MaxBody << " " << c.Lead);
    const core::String text(c.Layout.CountSize == 1 ? 255 : 9000, c.Character);
    const bool compressed = c.Layout.Compress && c.Character <= 255;
    const size_t charSize = compressed ? 1 : 2;
    BiffRecordStream s(c.MaxBody);
    s.Add(0x00FC);
    s.WriteZeros(c.Lead);
    s.WriteString(text, c.Layout);
    s.Add(0x000A);
    const std::vector<BiffTestPart> parts = BiffTestParts(s);
    ASSERT_GE(parts.size(), 3u);
    EXPECT_EQ(parts.front().ID, 0x00FC);
    EXPECT_EQ(parts.back().ID, 0x000A);
    std::vector<uint8_t> string(parts[0].Body.begin() + ptrdiff_t(c.Lead), parts[0].Body.end());
    const size_t header = size_t(c.Layout.CountSize) + 1;
    const bool moved = c.Layout.HeaderWithFirstCharacter && string.size() < header + charSize;
    if (moved) EXPECT_TRUE(string.empty());
    for (size_t i = 1; i + 1 < parts.size(); ++i) {
      EXPECT_EQ(parts[i].ID, BiffRecordStream::kContinue);
      ASSERT_FALSE(parts[i].Body.empty());
      std::vector<uint8_t> body = parts[i].Body;
      // Every part after the one holding the header begins with the option byte.
      if (string.size() >= header) {
        EXPECT_EQ(body[0], compressed ? 0 : 1);
        body.erase(body.begin());
        EXPECT_EQ(body.size() % charSize, 0u);
      }
      string.insert(string.end(), body.begin(), body.end());
    }
    for (const BiffTestPart& part : parts) EXPECT_LE(part.Body.size(), c.MaxBody);
    ASSERT_EQ(string.size(), header + text.size() * charSize);
    const size_t count = c.Layout.CountSize == 1 ? string[0] : size_t(string[0] | string[1] << 8);
    EXPECT_EQ(count, text.size());
    EXPECT_EQ(string[header - 1], compressed ? 0 : 1);
    for (size_t i = 0; i < text.size(); ++i) {
      const size_t at = header + i * charSize;
      const char16_t back = compressed ? string[at] : char16_t(string[at] | string[at + 1] << 8);
      ASSERT_EQ(back, text[i]) << i;
    }
  }
}

// A text longer than its count field holds is cut to what the field counts: the count
// says how many characters follow, and the next record starts after them.
TEST(BiffRecordStreamTest, AStringLongerThanItsCountFieldIsCut) {
  struct CutCase {
    int CountSize;
    size_t Length;
    size_t Kept;
  };
  for (const CutCase& c : {CutCase{1, 300, 255}, CutCase{1, 255, 255}, CutCase{2, 70000, 65535}}) {
    SCOPED_TRACE(testing::Message() << c.CountSize << " " << c.Length);
    BiffRecordStream s(8224);
    s.Add(0x00FC);
    s.WriteString(core::String(c.Length, u'x'), {c.CountSize, true, false});
    s.Add(0x000A);
    const std::vector<BiffTestPart> parts = BiffTestParts(s);
    ASSERT_GE(parts.size(), 2u);
    EXPECT_EQ(parts.back().ID, 0x000A);
    std::vector<uint8_t> string = parts[0].Body;
    for (size_t i = 1; i + 1 < parts.size(); ++i)  // each CONTINUE led by the option byte
      string.insert(string.end(), parts[i].Body.begin() + 1, parts[i].Body.end());
    const size_t header = size_t(c.CountSize) + 1;
    const size_t count = c.CountSize == 1 ? string[0] : size_t(string[0] | string[1] << 8);
    EXPECT_EQ(count, c.Kept);
    EXPECT_EQ(string.size(), header + c.Kept);
  }
}

// A stream that spills its finished records to a file writes, reads and patches the same
// bytes as one held in memory, across the spill's boundary too.
TEST(BiffRecordStreamTest, SpilledStreamMatchesTheMemoryStream) {
  core::MemoryStream file;
  BiffRecordStream memory(8224), spilled(8224);
  spilled.SpillTo(&file);
  for (BiffRecordStream* s : {&memory, &spilled}) {
    for (uint32_t i = 0; i < 300; ++i) {
      s->Add(uint16_t(0x0200 + i % 7));
      s->Write32(i);
      s->WriteString(core::String(i * 37 % 300, char16_t(u'A' + i % 26)), {1, true, true});
    }
    s->Add(0x00FC);
    s->WriteZeros(20000);
    s->Patch32(10, 0xA1B2C3D4);
    s->Patch32(s->Size() - 6, 0x01020304);
    s->Patch32(s->RecordStart() - 2, 0x05060708);  // across the spill's boundary
  }
  EXPECT_TRUE(spilled.Spilled());
  EXPECT_EQ(spilled.Size(), memory.Size());
  EXPECT_EQ(spilled.Bytes(), memory.Bytes());
  uint8_t a[8], b[8];
  memory.ReadAt(6, a, 8);
  spilled.ReadAt(6, b, 8);
  EXPECT_EQ(std::vector<uint8_t>(a, a + 8), std::vector<uint8_t>(b, b + 8));
  core::MemoryStream saved;
  spilled.SaveToStream(saved);
  EXPECT_EQ(size_t(saved.Size()), memory.Size());
  EXPECT_THROW(spilled.ReadAt(spilled.Size() - 2, a, 4), core::Exception);
}

}  // namespace
}  // namespace qv::sheet
