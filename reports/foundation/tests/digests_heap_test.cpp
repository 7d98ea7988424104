// Digests and encodings (against python3's hashlib, base64 and zlib when present), the
// chunked heap and the integer hash tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "core/stream.h"
#include "reports/foundation/digests.h"
#include "reports/foundation/heap.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"

namespace qv::report::foundation {
namespace {

// Checks the digest, encoding, heap and hash table helpers against fixed values, and the digests
// also against Python on pseudo-random bytes. The stream tests start from a position other than 0,
// because the helpers have to cover the whole stream and then restore the position. The heap tests
// check chunk sizes, alignment and zeroed memory, and the table tests use keys that share their
// low bits or differ only in letter case.
TEST(Digests, Md5TextsAndIncrementalUse) {
  EXPECT_EQ(MD5String("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(MD5String(""), "d41d8cd98f00b204e9800998ecf8427e");
  MD5 md5;
  md5.Update("a", 1);
  // Feeding "a" and "bc" separately must give the same digest as "abc" in one call.
  md5.Update("bc", 2);
  md5.Finalize();
  uint8_t direct[16];
  MD5Buffer("abc", 3, direct);
  EXPECT_TRUE(std::equal(md5.Digest().begin(), md5.Digest().end(), direct));
  // 1000 bytes make three full pieces of 256 and a last one of 232.
  std::string big(1000, 'x');  // several 256-byte pieces
  core::MemoryStream ms(big.data(), big.size());
  ms.SetPosition(17);
  EXPECT_EQ(MD5Stream(ms), MD5String(big));
  EXPECT_EQ(ms.Position(), 17);  // restored
}

TEST(Digests, Base64Table) {
  struct Case {
    const char* Plain;
    const char* Encoded;
  };
  const Case cases[] = {
      {"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {"abcd", "YWJjZA=="}};
  for (const Case& c : cases) {
    EXPECT_EQ(Base64Encode(c.Plain), c.Encoded);
    EXPECT_EQ(Base64Decode(c.Encoded), c.Plain);
  }
  // The forgiving decode: characters outside the alphabet count as zero bits, the
  // length is three quarters of what remains after trailing "=".
  EXPECT_EQ(Base64Decode("===="), "");
  // Y, W, * and j count as 24, 22, 0 and 35, whose 24 bits split into the bytes 0x61, 0x60 and
  // 0x23.
  EXPECT_EQ(Base64Decode("YW*j"), std::string("a\x60\x23", 3));
  // Without padding, three characters give 3 * 3 / 4 = 2 bytes.
  EXPECT_EQ(Base64Decode("YWI"), "ab");
  std::string all;
  // Covers each byte value, zero included; 256 is not a multiple of 3, so the padding is used as
  // well.
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  EXPECT_EQ(Base64Decode(Base64Encode(all)), all);
}

TEST(Digests, Crc32OfAStream) {
  core::MemoryStream ms("123456789", 9);
  ms.SetPosition(4);
  EXPECT_EQ(StreamCRC32(ms), 0xCBF43926u);
  EXPECT_EQ(ms.Position(), 4);
  core::MemoryStream empty;
  EXPECT_EQ(StreamCRC32(empty), 0u);
}

TEST(Digests, AgreeWithPython) {
  if (test::FindProgram("python3").empty()) QV_PEER_MISSING() << "python3 is not installed";
  std::mt19937 rng(99);
  std::string data;
  for (int i = 0; i < 3000; ++i) data.push_back(static_cast<char>(rng() & 0xFF));
  // Hex digits, because a program argument ends at the first zero byte and the data may contain
  // one.
  const std::string hex = [&] {
    std::string h;
    for (unsigned char c : data) {
      static const char* d = "0123456789abcdef";
      h.push_back(d[c >> 4]);
      h.push_back(d[c & 15]);
    }
    return h;
  }();
  const std::string script =
      "import sys,hashlib,base64,zlib\n"
      "b=bytes.fromhex(sys.argv[1])\n"
      "print(hashlib.md5(b).hexdigest())\n"
      "print(base64.b64encode(b).decode())\n"
      "print(zlib.crc32(b))\n";
  std::string out;
  ASSERT_EQ(test::RunProgram({"python3", "-c", script, hex}, out), 0) << out;
  core::MemoryStream ms(data.data(), data.size());
  const std::string ours =
      MD5String(data) + "\n" + Base64Encode(data) + "\n" + std::to_string(StreamCRC32(ms)) + "\n";
  EXPECT_EQ(out, ours);
}

TEST(Heap, ChunkSizesAndLargeRequests) {
  struct Case {
    int32_t Base;
    uint32_t Chunk;
  };
  // For a nonzero base, each expected size is a multiple of 1024 * Base: for 12 it is 85 * 12288 =
  // 1044480, the largest that fits in 1048576, while 2048 needs 2097152 for a single one.
  const Case cases[] = {
      {0, 1048576}, {4, 1048576}, {12, 1044480}, {1000, 1024000}, {2048, 2097152}};
  for (const Case& c : cases) EXPECT_EQ(Heap(c.Base).ChunkSize(), c.Chunk) << c.Base;
  Heap heap(12);
  auto* first = static_cast<uint8_t*>(heap.AllocMem());
  first[11] = 1;
  EXPECT_EQ(heap.ChunkCount(), 1u);
  // Larger than the 1044480-byte chunk, so the request gets a chunk of its own size.
  void* large = heap.GetMem(2000000);
  EXPECT_EQ(heap.ChunkSize(), 2000000u);
  EXPECT_EQ(heap.ChunkCount(), 2u);
  static_cast<uint8_t*>(large)[1999999] = 7;  // inside its chunk (ASan would see otherwise)
  // Every answer is aligned for 64-bit entries.
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(reinterpret_cast<uintptr_t>(heap.GetMem(12)) % 8, 0u);
  auto* zeroed = static_cast<uint8_t*>(heap.AllocMem(64));
  EXPECT_TRUE(std::all_of(zeroed, zeroed + 64, [](uint8_t b) { return b == 0; }));
}

TEST(Heap, ListHashTable) {
  ListHashTable t;
  EXPECT_EQ(t.GetValue(5), 0);
  EXPECT_EQ(t.SetValue(5, 50), 0);
  EXPECT_EQ(t.SetValue(5, 99), 50);  // present: unchanged, the old value answered
  EXPECT_EQ(t.GetValue(5), 50);
  // 65541 and, below, -65531 share their low 16 bits with 5, so the three entries must be told
  // apart by the full key.
  EXPECT_EQ(t.SetValue(5 + 65536, 51), 0);  // same low 16 bits
  EXPECT_EQ(t.SetValue(-65536 + 5, 52), 0);
  EXPECT_EQ(t.GetValue(5), 50);
  EXPECT_EQ(t.GetValue(5 + 65536), 51);
  EXPECT_EQ(t.GetValue(-65536 + 5), 52);
  EXPECT_TRUE(t.SelfTest(42, 20000));
}

TEST(Heap, PictureDigestList) {
  DataHashMap m;
  m.AddPicture(u"ABCDEF", 3);
  m.AddPicture(u"abcdef", 4);  // present (letter case ignored)
  m.AddPicture(u"0123");
  EXPECT_EQ(m.Count(), 2);
  EXPECT_EQ(m.FindPicture(u"AbCdEf"), 0);
  EXPECT_EQ(m.GetData(0), 3);
  EXPECT_EQ(m.GetData(1), -1);
  // Index 2 is past the two entries; it answers "-1" here and -1 from GetData, without raising.
  EXPECT_EQ(m.GetHash(2), u"-1");
  EXPECT_EQ(m.GetData(2), -1);
  m.Clear();
  EXPECT_EQ(m.FindPicture(u"0123"), -1);
}

}  // namespace
}  // namespace qv::report::foundation
