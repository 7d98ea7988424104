// Script text routines, the engine's utilities and the zlib stream routines.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/stream.h"
#include "olap/cube/script_texts.h"
#include "olap/cube/utilities.h"
#include "platform/components/string_list.h"
#include "platform/storage/zlib_streams.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::olap {
namespace {

using platform::components::StringList;

// Copies the list into a vector so that EXPECT_EQ can compare whole scripts, order and blank lines
// included.
std::vector<core::String> Lines(const StringList& list) {
  std::vector<core::String> out;
  for (int32_t i = 0; i < list.Count(); ++i) out.push_back(list.Get(i));
  return out;
}

TEST(OlapScriptTexts, TemplatesAndHandlers) {
  EXPECT_EQ(GetLanguageItem(u"DiraruRizazu", u"lastend"), u"end.");
  EXPECT_EQ(GetLanguageItem(u"JScript", u"proc"), u"function");
  // An unknown language gives an empty text and no exception, unlike AddEmptyHandler below, which
  // throws when it cannot build a handler.
  EXPECT_EQ(GetLanguageItem(u"Nope", u"proc"), u"");
  EXPECT_EQ(GetHandlerParams(u"TolGetValue2", u"R++Ivozor"), u"(Variant &Result, bool Final)");
  StringList script;
  MakeEmptyScript(script, u"RurazAzazoz");
  EXPECT_EQ(script.Count(), 0);

  script.Clear();
  // The result is the zero-based index of the handler's closing line: heading 0, begin 1, body 2,
  // "end;" 3. LocateHandlerEnd gives the same 3 below. As the script was empty, the main block is
  // written after the handler too.
  EXPECT_EQ(AddGetValueHandler(script, u"DiraruRizazu", u"Sum1", u"1 + 2"), 3);
  EXPECT_EQ(Lines(script),
            (std::vector<core::String>{u"procedure Sum1(var Result: Variant);", u"begin",
                                       u"Result:=1 + 2", u"end;", u"", u"begin", u"", u"end."}));
  StringList names;
  EnumHandlers(script, u"DiraruRizazu", u"TolGetValue", names);
  EXPECT_EQ(Lines(names), std::vector<core::String>{u"Sum1"});
  // names still holds Sum1 from the call above, so the count of 0 shows that EnumHandlers replaces
  // the list and does not append to it.
  EnumHandlers(script, u"DiraruRizazu", u"TolGetValue2", names);
  EXPECT_EQ(names.Count(), 0);
  // The lower-case name finds Sum1, so handler names are matched without regard to case in this
  // language.
  EXPECT_EQ(LocateHandler(script, u"DiraruRizazu", u"sum1", u"TolGetValue"), 0);
  EXPECT_EQ(LocateHandlerEnd(script, u"DiraruRizazu", u"Sum1", u"TolGetValue"), 3);

  // Deleting a handler takes the blank lines after it.
  script.Insert(5, u"");
  DeleteHandler(script, u"DiraruRizazu", u"TolGetValue", u"Sum1");
  EXPECT_EQ(Lines(script), (std::vector<core::String>{u"begin", u"", u"end."}));
  // Deleting a handler that does not exist must be a quiet no-op; an exception here would fail the
  // test.
  DeleteHandler(script, u"DiraruRizazu", u"TolGetValue", u"Missing");

  StringList empty;
  EXPECT_THROW(AddEmptyHandler(empty, u"JScript", u"TolGetValue", u"F"), core::Exception);
  EXPECT_EQ(AddEmptyHandler(empty, u"DiraruRizazu", u"TolGetValue", u"F"), 3);
}

// Positions count from 1. In a[b[c]d]e the search starts at the bracket in position 2, the inner
// pair raises and lowers the depth, and the match is at position 8, which comes back in end.
// Brackets inside single or double quotes do not count. Without a match the text is empty: end is
// the last position if a bracket was left open (a[b gives 3), or the start if none was found, even
// when the start lies past the text.
TEST(OlapScriptTexts, BracketedExpressions) {
  struct Case {
    const char16_t* Text;
    int32_t Start;
    const char16_t* Expected;
    int32_t End;
  };
  const Case cases[] = {
      {u"a[b[c]d]e", 2, u"b[c]d", 8},
      {u"x[\"]\"]y", 2, u"\"]\"", 6},
      {u"x['[']y", 2, u"'['", 6},
      {u"a[b", 2, u"", 3},
      {u"abc", 2, u"", 2},
      {u"", 1, u"", 1},
      {u"a[b]", 9, u"", 9},
  };
  for (const Case& c : cases) {
    // end starts at 0, a value no case expects, so a call that failed to set it would show.
    int32_t start = c.Start, end = 0;
    EXPECT_EQ(GetBracketedExpression(c.Text, u"[", u"]", start, end), c.Expected)
        << core::U8(c.Text);
    EXPECT_EQ(end, c.End) << core::U8(c.Text);
  }
}

// The calendar fields run year, month, day of week, day, then the time down to milliseconds, so
// the third number is the weekday and the fourth the date.
TEST(OlapUtilities, FileTimesAndFolders) {
  int64_t fileTime = -1;
  ASSERT_TRUE(CalendarTimeToFileTime({1601, 1, 1, 1, 0, 0, 0, 0}, fileTime));
  EXPECT_EQ(fileTime, 0);
  ASSERT_TRUE(CalendarTimeToFileTime({1601, 1, 2, 2, 0, 0, 0, 0}, fileTime));
  // One day is 86,400 seconds of 10,000,000 ticks each, which makes 864,000,000,000 ticks of 100
  // nanoseconds.
  EXPECT_EQ(fileTime, 864000000000);
  fileTime = 5;
  // One millisecond before the 1601 epoch is refused, and the output keeps its earlier 5: a failed
  // conversion must not touch it.
  EXPECT_FALSE(CalendarTimeToFileTime({1600, 12, 0, 31, 23, 59, 59, 999}, fileTime));
  EXPECT_EQ(fileTime, 5);

  test::TempDir dir;
  const std::filesystem::path root = core::U8(dir.File(u"tree"));
  std::filesystem::create_directories(root / "sub");
  // The unnamed stream closes at the end of the statement, so the file is on disk and no longer
  // open when the folder is deleted.
  std::ofstream(root / "sub" / "f.txt") << "x";
  std::ofstream(root / "g.txt") << "y";
  DeleteFolder(core::U16(root.string()));
  EXPECT_FALSE(std::filesystem::exists(root));
  const core::String temp = GetTempFileNameIn(dir.Path(), u"ol");
  // The routine creates the file as well as choosing its name, which keeps the name reserved.
  EXPECT_TRUE(std::filesystem::exists(core::U8(temp)));
}

// Builds repeatable data that packs well but not trivially. Each index divisible by 7 takes the
// top byte of a linear congruential generator, the others cycle through the letters a to m, so
// index 8 gives 'i'. The generator relies on unsigned wraparound and steps on every byte.
std::vector<uint8_t> SampleBytes(size_t n) {
  std::vector<uint8_t> bytes(n);
  uint32_t x = 1;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    bytes[i] = static_cast<uint8_t>(i % 7 == 0 ? x >> 24 : 'a' + i % 13);
  }
  return bytes;
}

TEST(OlapZlibStreams, RoundTripLimitAndPeer) {
  // 3 MiB, chosen against the limits below: far under 1 << 30 and three times the 1 << 20 that
  // must fail.
  const std::vector<uint8_t> data = SampleBytes(3 << 20);
  core::ReadOnlyMemoryStream source(data);
  core::MemoryStream packed;
  platform::storage::ZCompressStream(source, packed, 6);
  core::MemoryStream unpacked;
  platform::storage::ZDecompressStream(packed, unpacked, 1 << 30);
  EXPECT_EQ(unpacked.Data(), data);
  core::MemoryStream limited;
  EXPECT_THROW(platform::storage::ZDecompressStream(packed, limited, 1 << 20),
               platform::storage::ZlibStreamError);
  // The limit holds for what has been written as well as for the result, so a failed call leaves
  // at most 1 MiB in the target.
  EXPECT_LE(limited.Size(), 1 << 20);
  std::vector<uint8_t> broken = packed.Data();
  // Changed bits in the middle either break the deflate coding or decode to other bytes, which the
  // closing Adler-32 then catches. The large limit keeps the size check from being the cause.
  broken[broken.size() / 2] ^= 0x55;
  core::ReadOnlyMemoryStream brokenIn(broken);
  core::MemoryStream sink;
  EXPECT_THROW(platform::storage::ZDecompressStream(brokenIn, sink, 1 << 30),
               platform::storage::ZlibStreamError);

  // python3's zlib inflates our output to the same bytes.
  if (test::FindProgram("python3").empty()) QV_PEER_MISSING() << "python3 is not installed";
  test::TempDir dir;
  const std::string packedFile = core::U8(dir.File(u"packed.z")),
                    rawFile = core::U8(dir.File(u"raw"));
  std::ofstream(packedFile, std::ios::binary)
      .write(reinterpret_cast<const char*>(packed.Data().data()),
             static_cast<std::streamsize>(packed.Data().size()));
  std::ofstream(rawFile, std::ios::binary)
      .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  std::string output;
  // The script exits with 0 on equal bytes and 3 on different ones; a Python exception gives
  // another nonzero code, and its text helps in the failure message. zlib.decompress expects the
  // zlib header and checksum, so raw deflate output would fail here.
  EXPECT_EQ(test::RunProgram({"python3", "-c",
                              "import sys, zlib\n"
                              "a = open(sys.argv[1], 'rb').read()\n"
                              "b = open(sys.argv[2], 'rb').read()\n"
                              "sys.exit(0 if zlib.decompress(a) == b else 3)\n",
                              packedFile, rawFile},
                             output),
            0)
      << output;
}

TEST(OlapZlibStreams, StreamingDeflateAndInflateInPieces) {
  const std::vector<uint8_t> data = SampleBytes(700001);
  core::MemoryStream packed;
  {
    platform::storage::ZDeflateWriteStream deflate(packed, 9);
    for (size_t at = 0; at < data.size();) {
      // Pieces run 1, 2, 4, 8 and so on while the offset is below 70001, then vary up to that
      // size, so writes both smaller and larger than typical internal buffers occur.
      const size_t n = std::min<size_t>(data.size() - at, 1 + at % 70001);
      deflate.WriteBuffer(data.data() + at, static_cast<int64_t>(n));
      at += n;
    }
    // Position counts the bytes taken in, not the packed bytes written out, and the stream cannot
    // be moved back.
    EXPECT_EQ(deflate.Position(), static_cast<int64_t>(data.size()));
    EXPECT_THROW(deflate.SetPosition(0), platform::storage::ZlibStreamError);
    // The closing data must be in packed before it is read below, so the stream is finished
    // explicitly while still in scope.
    deflate.Finish();
  }
  core::MemoryStream whole;
  platform::storage::ZDecompressStream(packed, whole, 1 << 30);
  EXPECT_EQ(whole.Data(), data);
  // Read back in pieces of odd sizes; a forward seek skips by reading.
  packed.SetPosition(0);
  platform::storage::ZInflateReadStream inflate(packed);
  std::vector<uint8_t> read(data.size());
  inflate.Seek(10, core::SeekOrigin::Begin);
  // The first 10 bytes were skipped, so read keeps zeros there and the comparison below starts at
  // offset 10 on both sides.
  size_t at = 10;
  // Request sizes go 1, 4, 13, 40 and on, wrapping at 65537, so reads end at uneven places within
  // the decoder's output.
  for (int64_t n = 1; at < data.size(); n = n * 3 % 65537 + 1) {
    const int64_t got = inflate.Read(read.data() + at,
                                     std::min<int64_t>(n, static_cast<int64_t>(data.size() - at)));
    // A result of 0 would leave at unchanged and loop forever, so this has to stop the test and
    // not just record a failure.
    ASSERT_GT(got, 0);
    at += static_cast<size_t>(got);
  }
  EXPECT_TRUE(std::equal(read.begin() + 10, read.end(), data.begin() + 10));
  uint8_t extra = 0;
  // Ended is checked after this extra read, which has to run into the end of the stream and return
  // 0 without an error.
  EXPECT_EQ(inflate.Read(&extra, 1), 0);
  EXPECT_TRUE(inflate.Ended());
  EXPECT_EQ(inflate.Size(), -1);
  // A source cut short gives short reads and no end; damaged data raises.
  core::ReadOnlyMemoryStream cut(
      std::span<const uint8_t>(packed.Data().data(), packed.Data().size() - 3));
  platform::storage::ZInflateReadStream partial(cut);
  std::vector<uint8_t> sink(data.size() + 10);
  // The 3 bytes cut off belong to the 4-byte Adler-32 at the end. All the data can still be
  // decoded, but the checksum cannot be completed, so the read is full length and Ended stays
  // false.
  EXPECT_EQ(partial.Read(sink.data(), static_cast<int64_t>(sink.size())),
            static_cast<int64_t>(data.size()));
  EXPECT_FALSE(partial.Ended());
  std::vector<uint8_t> broken = packed.Data();
  broken[broken.size() / 3] ^= 0x5A;
  core::ReadOnlyMemoryStream brokenIn(broken);
  platform::storage::ZInflateReadStream damaged(brokenIn);
  EXPECT_THROW(damaged.Read(sink.data(), static_cast<int64_t>(sink.size())),
               platform::storage::ZlibStreamError);
}

// A resource as the wrapped pictures are made: gzip header whose time field holds the
// big-endian Adler-32 of the data, raw deflate data, the gzip trailer.
std::vector<uint8_t> GzipResource(const std::vector<uint8_t>& data, const char* name) {
  // The gzip magic, method 8 for deflate, and flag 0x08 when a file name follows the header.
  std::vector<uint8_t> out = {0x1F, 0x8B, 0x08, static_cast<uint8_t>(name ? 0x08 : 0)};
  const uLong adler = adler32(adler32(0, nullptr, 0), data.data(), static_cast<uInt>(data.size()));
  // High byte first, so 0x01020304 is written 01 02 03 04. The CRC and length in the trailer go
  // low byte first.
  for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<uint8_t>(adler >> shift));
  out.push_back(0);
  out.push_back(3);
  if (name) {
    for (const char* p = name; *p; ++p) out.push_back(static_cast<uint8_t>(*p));
    out.push_back(0);
  }
  z_stream z{};
  // Negative window bits ask for raw deflate with no zlib header or checksum, since the gzip
  // framing is written by hand around it.
  deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  // compressBound plus spare room lets one deflate call with Z_FINISH write everything, so no
  // output loop is needed.
  std::vector<uint8_t> deflated(compressBound(static_cast<uLong>(data.size())) + 64);
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = deflated.data();
  z.avail_out = static_cast<uInt>(deflated.size());
  deflate(&z, Z_FINISH);
  deflated.resize(z.total_out);
  deflateEnd(&z);
  out.insert(out.end(), deflated.begin(), deflated.end());
  const uLong crc = crc32(0, data.data(), static_cast<uInt>(data.size()));
  for (int shift : {0, 8, 16, 24}) out.push_back(static_cast<uint8_t>(crc >> shift));
  // The uncompressed length, low byte first: 100000 is 0x186A0 and becomes A0 86 01 00.
  for (int shift : {0, 8, 16, 24}) out.push_back(static_cast<uint8_t>(data.size() >> shift));
  return out;
}

TEST(OlapZlibStreams, GzipResources) {
  const std::vector<uint8_t> data = SampleBytes(100000);
  for (const char* name : {static_cast<const char*>(nullptr), "picture.png"}) {
    const std::vector<uint8_t> resource = GzipResource(data, name);
    core::ReadOnlyMemoryStream in(resource);
    core::MemoryStream out;
    EXPECT_EQ(platform::storage::UnpackGzipResource(in, out, 1 << 20), name ? name : "");
    EXPECT_EQ(out.Data(), data);
    // The first stream has been read to its end, so the limit check gets a new one over the same
    // bytes; 1000 is far below the 100000 bytes of data.
    core::ReadOnlyMemoryStream again(resource);
    core::MemoryStream small;
    EXPECT_THROW(platform::storage::UnpackGzipResource(again, small, 1000),
                 platform::storage::ZlibStreamError);
  }
  // A short name loop and a plain file are errors.
  const std::vector<uint8_t> cut = {0x1F, 0x8B, 0x08, 0x08, 0, 0, 0, 0, 0, 3, 'a'};
  core::ReadOnlyMemoryStream cutIn(cut);
  core::MemoryStream sink;
  EXPECT_THROW(platform::storage::UnpackGzipResource(cutIn, sink, 1 << 20),
               platform::storage::ZlibStreamError);
}

}  // namespace
}  // namespace qv::olap
