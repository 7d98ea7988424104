// Compound files: a tree written and read back across the mini-stream cutoff and past the
// header's 109 allocation sectors, the sibling name order, and damaged files refused.
#include "platform/storage/compound_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <span>

#include "core/stream.h"

namespace qv::platform::storage {
namespace {

std::vector<uint8_t> PatternBytes(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  // i * 7 alone repeats every 256 bytes, so every 512-byte sector would look alike. Adding i >> 9
  // shifts each sector by one: with seed 2, byte 0 is 2 and byte 512 is 3, as 512 * 7 wraps to 0.
  // Neighbouring sectors read in the wrong order therefore fail a comparison.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 9));
  return bytes;
}

std::vector<uint8_t> SaveCompoundFile(const CompoundFileWriter& writer) {
  core::MemoryStream stream;
  writer.Save(stream);
  return stream.Data();
}

TEST(CompoundFile, TreeRoundTripsAcrossTheMiniStreamCutoff) {
  CompoundFileWriter writer;
  // The sizes sit on either side of the 64-byte mini sector and the 4096-byte cutoff. 4095 bytes
  // still go to the mini stream, 4096 to ordinary sectors, and 0 has to come back as an empty
  // stream.
  const size_t sizes[] = {0, 1, 63, 64, 65, 4095, 4096, 4097, 20000};
  for (size_t i = 0; i < std::size(sizes); ++i)
    writer.AddStream(writer.Root(), u"s" + core::U16(std::to_string(i)),
                     PatternBytes(sizes[i], static_cast<uint8_t>(i)));
  // The literal is split because a hex escape takes every hex digit that follows: joined, the D
  // and a of DataSpaces would become part of the character.
  const int32_t storage = writer.AddStorage(writer.Root(),
                                            u"\x0006"
                                            u"DataSpaces");
  // Names match without regard to case, so this returns the existing id and adds nothing.
  EXPECT_EQ(writer.AddStorage(writer.Root(),
                              u"\x0006"
                              u"DATASPACES"),
            storage);
  // Inner is never added by itself: the path call creates it, inside the DataSpaces storage made
  // above.
  writer.AddStreamByPath(
      u"\x0006"
      u"DataSpaces/Inner/Deep",
      PatternBytes(100, 9));
  writer.AddStreamByPath(
      u"\x0006"
      u"DataSpaces/Version",
      PatternBytes(30, 3));
  EXPECT_THROW(writer.AddStream(writer.Root(), u"a/b", {}), core::ArgumentException);
  // A name field holds 32 UTF-16 units including the terminating null, so 31 is the longest name.
  EXPECT_THROW(writer.AddStream(writer.Root(), std::u16string(32, u'x'), {}),
               core::ArgumentException);

  const CompoundFileReader reader(SaveCompoundFile(writer));
  EXPECT_EQ(reader.MajorVersion(), 3);
  for (size_t i = 0; i < std::size(sizes); ++i) {
    const core::String name = u"S" + core::U16(std::to_string(i));  // found in any case
    const int32_t id = reader.FindChild(reader.Root(), name);
    ASSERT_NE(id, CompoundFileReader::kNoEntry) << i;
    EXPECT_EQ(reader.Entry(id).Size, sizes[i]);
    EXPECT_EQ(reader.ReadStream(id), PatternBytes(sizes[i], static_cast<uint8_t>(i))) << i;
  }
  // Children come in the tree's order: shorter names first.
  std::vector<core::String> names;
  for (int32_t id : reader.Children(reader.Root())) names.push_back(reader.Entry(id).Name);
  ASSERT_EQ(names.size(), std::size(sizes) + 1);
  EXPECT_EQ(names.front(), u"s0");
  // Length is compared before characters. This name has 11 units against 2, so it comes last
  // although its first character is lower than s.
  EXPECT_EQ(names.back(),
            u"\x0006"
            u"DataSpaces");
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](const auto& a, const auto& b) {
    return CompareCompoundFileNames(a, b) < 0;
  }));
  const int32_t spaces = reader.FindChild(reader.Root(),
                                          u"\x0006"
                                          u"DataSpaces");
  ASSERT_NE(spaces, CompoundFileReader::kNoEntry);
  EXPECT_EQ(reader.Entry(spaces).Type, CompoundFileEntryType::Storage);
  const int32_t inner = reader.FindChild(spaces, u"Inner");
  ASSERT_NE(inner, CompoundFileReader::kNoEntry);
  EXPECT_EQ(reader.ReadStream(reader.FindChild(inner, u"Deep")), PatternBytes(100, 9));
  EXPECT_EQ(reader.FindChild(reader.Root(), u"missing"), CompoundFileReader::kNoEntry);
  EXPECT_THROW(reader.ReadStream(spaces), CompoundFileError);
}

TEST(CompoundFile, LargeStreamsUseTheDifatChain) {
  // 8 MB need 128 allocation sectors: 109 in the header, the rest in a DIFAT sector.
  const std::vector<uint8_t> big = PatternBytes(8u << 20, 5);
  CompoundFileWriter writer;
  writer.AddStream(writer.Root(), u"small", PatternBytes(10, 1));
  writer.AddStream(writer.Root(), u"big", big);
  const std::vector<uint8_t> bytes = SaveCompoundFile(writer);
  uint32_t fatSectors = 0, difatSectors = 0;
  std::memcpy(&fatSectors, &bytes[44], 4);
  std::memcpy(&difatSectors, &bytes[72], 4);
  // 8 MB is 16384 sectors of 512 bytes, and one allocation sector maps 128 of them. A DIFAT sector
  // lists 127 more allocation sectors, so one is enough up to 236.
  EXPECT_GT(fatSectors, 109u);
  EXPECT_EQ(difatSectors, 1u);
  core::MemoryStream stream(bytes);
  const auto reader = CompoundFileReader::Open(stream);
  EXPECT_EQ(reader->ReadStream(reader->FindChild(reader->Root(), u"big")), big);
  EXPECT_EQ(reader->ReadStream(reader->FindChild(reader->Root(), u"small")), PatternBytes(10, 1));
}

void CfbPatch32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  std::memcpy(&bytes[at], &value, 4);
}

TEST(CompoundFile, LargeStreamsAreTakenWhereTheFileHoldsThem) {
  // A stream of 16 sectors and a small one.
  CompoundFileWriter writer;
  writer.AddStream(writer.Root(), u"data", PatternBytes(8192, 2));
  writer.AddStream(writer.Root(), u"small", PatternBytes(100, 4));
  std::vector<uint8_t> bytes = SaveCompoundFile(writer);
  // The runs in order are ReadStream's bytes, inside the file.
  const auto check = [](const std::vector<uint8_t>& file, size_t runCount) {
    // Opened over the caller's bytes, so the runs can be compared with file.data() and are valid
    // only while file lives.
    const auto reader = CompoundFileReader::OpenInPlace(file);
    const int32_t data = reader->FindChild(reader->Root(), u"data");
    std::vector<std::span<const uint8_t>> runs;
    ASSERT_TRUE(reader->StreamInPlace(data, runs));
    EXPECT_EQ(runs.size(), runCount);
    std::vector<uint8_t> joined;
    for (const std::span<const uint8_t> run : runs) {
      EXPECT_GE(run.data(), file.data());
      EXPECT_LE(run.data() + run.size(), file.data() + file.size());
      joined.insert(joined.end(), run.begin(), run.end());
    }
    EXPECT_EQ(joined, reader->ReadStream(data));
    // A small stream lives in the mini stream: copied together.
    EXPECT_FALSE(reader->StreamInPlace(reader->FindChild(reader->Root(), u"small"), runs));
    EXPECT_THROW(reader->StreamInPlace(reader->Root(), runs), CompoundFileError);
  };
  check(bytes, 1);
  // Its second and third sectors swapped in the chain: four runs.
  uint32_t fatSector = 0;
  std::memcpy(&fatSector, &bytes[76], 4);
  // Offset 76 holds the number of the first allocation sector. The header fills the first 512
  // bytes, so sector n starts at (n + 1) * 512.
  const size_t fat = (size_t{fatSector} + 1) * 512;
  const CompoundFileReader before(bytes);
  const uint32_t start = before.Entry(before.FindChild(0, u"data")).StartSector;
  // The chain start, +1, +2, +3 becomes start, +2, +1, +3. Only the sectors from +3 on still
  // follow each other in the file, which gives runs of 1, 1, 1 and 13 sectors.
  CfbPatch32(bytes, fat + 4 * start, start + 2);
  CfbPatch32(bytes, fat + 4 * (start + 2), start + 1);
  CfbPatch32(bytes, fat + 4 * (start + 1), start + 3);
  check(bytes, 4);
  const CompoundFileReader after(bytes);
  std::vector<uint8_t> expected = PatternBytes(8192, 2);
  // The sectors stay where they are and only their order in the chain changes, so bytes 512 to
  // 1023 trade places with 1024 to 1535.
  std::swap_ranges(expected.begin() + 512, expected.begin() + 1024, expected.begin() + 1024);
  EXPECT_EQ(after.ReadStream(after.FindChild(after.Root(), u"data")), expected);
}

TEST(CompoundFile, DamagedFilesAreRefused) {
  // One 8192-byte stream: allocation sector 0, directory sector 1, the stream in 2 to 17.
  CompoundFileWriter writer;
  writer.AddStream(writer.Root(), u"data", PatternBytes(8192, 2));
  const std::vector<uint8_t> good = SaveCompoundFile(writer);
  // Header plus 18 sectors. The patches below use fixed offsets, so a change in the writer's
  // layout should stop the test here, before a wrong field is patched.
  ASSERT_EQ(good.size(), 512u * 19);
  // Sector 0 starts at 512, sector 1 at 1024. Directory entries take 128 bytes and the root comes
  // first, so the stream's entry is at 1152, with its start sector at +116 and its size at +120.
  const size_t fat = 512, entry = 1024 + 128;
  // Each case changes one 32-bit field of a good file. In the first, sector 5 points back to 3, so
  // the chain runs 3, 4, 5, 3. A size of 9000 would need 18 sectors where the chain has 16.
  const struct {
    const char* what;
    size_t at;
    uint32_t value;
  } cases[] = {
      {"a chain that loops", fat + 4 * 5, 3},
      {"a start sector past the end", entry + 116, 100000},
      {"a start sector the table does not cover", entry + 116, 90},
      {"a stream longer than its chain", entry + 120, 9000},
      {"a stream longer than the file", entry + 120, 1u << 30},
      {"a directory that loops", fat + 4 * 1, 1},
      {"a child that does not exist", 1024 + 76, 77},
      {"an allocation count past the file", 44, 1000},
  };
  // Copied out or taken where it is, the stream fails alike.
  const auto refused = [](const std::vector<uint8_t>& bytes, const char* what) {
    // Opening and reading share one statement because a case may be refused at either step.
    EXPECT_THROW(
        {
          const CompoundFileReader reader(bytes);
          reader.ReadStream(reader.FindChild(reader.Root(), u"data"));
        },
        CompoundFileError)
        << what;
    EXPECT_THROW(
        {
          const auto reader = CompoundFileReader::OpenInPlace(bytes);
          std::vector<std::span<const uint8_t>> runs;
          reader->StreamInPlace(reader->FindChild(reader->Root(), u"data"), runs);
        },
        CompoundFileError)
        << what << " (in place)";
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = good;
    CfbPatch32(bytes, c.at, c.value);
    refused(bytes, c.what);
  }
  refused(std::vector<uint8_t>(good.begin(), good.begin() + 512 * 10), "a file cut short");
  EXPECT_THROW(CompoundFileReader(std::vector<uint8_t>(600, 0)), CompoundFileError);
  // Children that point back at each other.
  CompoundFileWriter two;
  two.AddStream(two.Root(), u"a", {1});
  two.AddStream(two.Root(), u"b", {2});
  std::vector<uint8_t> looped = SaveCompoundFile(two);
  const size_t a = 1024 + 128, b = 1024 + 256;  // "a" is the left child of "b" (the root)
  // Offset 68 is the left sibling and 72 the right. With b's left at a and a's right at b, a plain
  // walk of the tree would never end.
  CfbPatch32(looped, a + 72, 2);
  CfbPatch32(looped, b + 68, 1);
  // Opening stands outside the EXPECT_THROW: the loop is reported when the children are listed,
  // not before.
  const CompoundFileReader loopedReader(looped);
  EXPECT_THROW(loopedReader.Children(loopedReader.Root()), CompoundFileError);
}

}  // namespace
}  // namespace qv::platform::storage
