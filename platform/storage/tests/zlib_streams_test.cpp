/*
 * Checks the CRC and the zlib buffer calls against one another: what ZCompress packs must come
 * back whole through ZInflatePrefix and through ZDecompressStream. The larger inputs come from a
 * deterministic generator, so a failure repeats with the same bytes. The damage cases judge the
 * returned bytes and the ended flag together, because full output alone doesn't prove that the
 * stream finished.
 */
#include "platform/storage/zlib_streams.h"

#include <gtest/gtest.h>

#include <string_view>

#include "core/stream.h"

namespace qv::platform::storage {
namespace {

std::vector<uint8_t> ZlibTestBytes(size_t n) {
  std::vector<uint8_t> data(n);
  uint32_t x = 12345;
  for (auto& b : data) {
    // Unsigned arithmetic wraps modulo 2^32, which the generator relies on; the higher bits taken
    // below vary better than the low ones.
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>((x >> 16) % 7 + 'a');  // compressible, not trivial
  }
  return data;
}

TEST(ZlibBuffers, Crc32IsTheStandardOneAndContinuesPieceByPiece) {
  constexpr std::string_view check = "123456789";
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(check.data()),
                                       check.size());
  EXPECT_EQ(Crc32(bytes), 0xCBF43926u);
  // The second argument carries the checksum of the first four bytes into the other five.
  EXPECT_EQ(Crc32(bytes.subspan(4), Crc32(bytes.first(4))), 0xCBF43926u);
  EXPECT_EQ(Crc32({}), 0u);
}

TEST(ZlibBuffers, CompressedDataInflatesBackAndReadsAsAZlibStream) {
  const std::vector<uint8_t> data = ZlibTestBytes(200000);
  // -1 asks zlib for its default level and 0 stores without compressing.
  for (const int level : {-1, 0, 9}) {
    SCOPED_TRACE(level);
    const std::vector<uint8_t> packed = ZCompress(data, level);
    ASSERT_GE(packed.size(), 2u);
    EXPECT_EQ(packed[0], 0x78);  // a zlib header with a 32 KB window
    bool ended = false;
    EXPECT_EQ(ZInflatePrefix(packed, static_cast<int64_t>(data.size()), &ended), data);
    EXPECT_TRUE(ended);
    core::MemoryStream source(packed), dest;
    ZDecompressStream(source, dest, static_cast<int64_t>(data.size()));
    EXPECT_EQ(dest.Data(), data);
  }
  bool ended = false;
  EXPECT_TRUE(ZInflatePrefix(ZCompress({}, -1), 0, &ended).empty());
  EXPECT_TRUE(ended);
}

TEST(ZlibBuffers, InflatePrefixKeepsWhatCameBeforeDamageAndStopsPastItsLimit) {
  const std::vector<uint8_t> data = ZlibTestBytes(100000);
  const std::vector<uint8_t> packed = ZCompress(data, 6);
  // Starts true, so the first check shows that the call itself cleared it.
  bool ended = true;

  // Truncated: a sound beginning, no end.
  std::vector<uint8_t> cut(packed.begin(), packed.begin() + packed.size() / 2);
  std::vector<uint8_t> out = ZInflatePrefix(cut, 1 << 20, &ended);
  EXPECT_FALSE(ended);
  ASSERT_GT(out.size(), 0u);
  EXPECT_LT(out.size(), data.size());
  EXPECT_TRUE(std::equal(out.begin(), out.end(), data.begin()));

  // A broken checksum: every byte, yet not ended.
  std::vector<uint8_t> badSum = packed;
  // The last byte belongs to the Adler-32 trailer, so the deflate data before it stays intact.
  badSum.back() ^= 0xFF;
  EXPECT_EQ(ZInflatePrefix(badSum, 1 << 20, &ended), data);
  EXPECT_FALSE(ended);

  // Past the limit: one byte more than the limit, so the caller can tell.
  out = ZInflatePrefix(packed, 1000, &ended);
  EXPECT_EQ(out.size(), 1001u);
  EXPECT_FALSE(ended);

  // Bytes after the stream's end are ignored; garbage gives nothing.
  std::vector<uint8_t> trailing = packed;
  trailing.insert(trailing.end(), {1, 2, 3});
  EXPECT_EQ(ZInflatePrefix(trailing, 1 << 20, &ended), data);
  EXPECT_TRUE(ended);
  EXPECT_TRUE(ZInflatePrefix(std::vector<uint8_t>{0x12, 0x34, 0x56}, 100, &ended).empty());
  EXPECT_FALSE(ended);
}

}  // namespace
}  // namespace qv::platform::storage
