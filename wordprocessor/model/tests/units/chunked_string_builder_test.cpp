/*
 * Compares a string builder that stores its text in chunks of a fixed maximum size with plain
 * strings holding the same text. The tests append text and numbers, read single characters and
 * ranges across chunk borders, join builders and encode the chunks as UTF-8. Through all of this
 * every chunk but the last must stay full, which decides whether joining may move chunks or has to
 * copy characters. Some tests use the default chunk size and others pass a very small one to meet
 * many borders with little text.
 */
#include "wordprocessor/model/units/chunked_string_builder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/strings.h"
#include "platform/text/encoding.h"
#include "platform/text/locale_format.h"

namespace qv::wp {
namespace {

// Literal positions and lengths below, such as 32760 and 4564, fit only a chunk size of 32768.
constexpr int32_t kChunk = ChunkedStringBuilder::kDefaultMaxChunkSize;

// The seed shifts the alphabet so that pieces join up: Letters(100) followed by Letters(70000,
// 100) equals Letters(70100). A lost, doubled or misplaced piece would break the sequence.
String Letters(size_t n, size_t seed = 0) {
  String s(n, u'\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char16_t>(u'a' + (i + seed) % 26);
  return s;
}

// Every chunk but the last is full, and the text reads back as `expected` character by
// character and as a whole.
void ExpectHolds(const ChunkedStringBuilder& b, const String& expected) {
  // The length is checked first and ends the helper on a mismatch, so the indexing into expected
  // below stays in range.
  ASSERT_EQ(b.Length(), static_cast<int32_t>(expected.size()));
  for (int32_t i = 0; i + 1 < b.ChunkCount(); ++i) ASSERT_EQ(b.GetChunk(i).Length(), kChunk) << i;
  EXPECT_EQ(b.ToString(), expected);
  // Single reads are sampled, since the whole text has just been compared. The step of 997 lands
  // at different offsets within the chunks.
  for (int32_t i = 0; i < b.Length(); i += 997) ASSERT_EQ(b.GetChar(i), expected[size_t(i)]) << i;
}

TEST(ChunkedStringBuilder, ChunkBoundaries) {
  ChunkedStringBuilder b;
  // Filling a chunk exactly does not open another one; the next character does.
  b.Append(Letters(kChunk));
  EXPECT_EQ(b.ChunkCount(), 1);
  b.Append(u'z');
  EXPECT_EQ(b.ChunkCount(), 2);
  EXPECT_EQ(b.GetChunk(1).Length(), 1);

  ChunkedStringBuilder c(Letters(100));
  // The 70000 characters split into 32668 that fill the first chunk, 32768 for the second and 4564
  // for the third.
  c.Append(Letters(70000, 100));
  ASSERT_EQ(c.ChunkCount(), 3);
  EXPECT_EQ(c.GetChunk(0).Length(), kChunk);  // 32668 characters filled the first chunk
  EXPECT_EQ(c.GetChunk(1).Length(), kChunk);
  EXPECT_EQ(c.GetChunk(2).Length(), 4564);
  EXPECT_EQ(c.Length(), 70100);
  ExpectHolds(c, Letters(70100));
  EXPECT_EQ(c.ToString(32760, 16), Letters(70100).substr(32760, 16));
  EXPECT_EQ(c.ToString(5, 0), u"");
  EXPECT_EQ(c.ToString(0, 70100), Letters(70100));
  EXPECT_EQ(c.ToString(100, 65536), Letters(70100).substr(100, 65536));  // three chunks
  // Read in place up to the end of the first chunk the range touches.
  const struct {
    // ChunkSpan may return less than was asked for. From kChunk - 3, a request for four characters
    // gets the three before the border, so a caller has to ask again for the rest. An empty range
    // at the very end is allowed.
    int32_t start, length;
    size_t read;
  } spans[] = {{0, kChunk, size_t(kChunk)},           {kChunk - 3, 3, 3}, {kChunk - 3, 4, 3},
               {kChunk, kChunk + 10, size_t(kChunk)}, {70099, 1, 1},      {70100, 0, 0}};
  for (const auto& s : spans) {
    const StringView view = c.ChunkSpan(s.start, s.length);
    EXPECT_EQ(String(view), Letters(70100).substr(size_t(s.start), s.read)) << s.start;
  }
}

TEST(ChunkedStringBuilder, AppendFormsAndClear) {
  // The decimal comma makes it visible that numbers follow the user's format. The setting outlasts
  // the builder, so it is reset below before other tests format numbers.
  platform::text::SetUserFormatSettings({u',', u'.'});
  ChunkedStringBuilder b;
  b.Append(u"ab").Append(u"xyz", 1, 2).Append(std::vector<char16_t>{u'1', u'2', u'3'}, 2, 1);
  // The uint8_t is written as the number 200, not as a character. The float 0.1f on the next line
  // shows its widened value, 0,100000001490116.
  b.Append(int32_t{-5}).Append(int64_t{1} << 40).Append(uint8_t{200}).Append(1.5);
  b.Append(0.1f).AppendLine();
  EXPECT_EQ(b.ToString(),
            u"abyz3-51099511627776200"
            u"1,50,100000001490116\r\n");
  platform::text::ResetUserFormatSettings();
  ChunkedStringBuilder line;
  line.AppendLine(u"ab");
  EXPECT_EQ(line.Length(), 4);
  // Start 2 and count 2 reach one character past the end of the three-character text.
  EXPECT_THROW(b.Append(u"xyz", 2, 2), core::ArgumentOutOfRangeException);

  ChunkedStringBuilder big(Letters(3 * kChunk - 5));
  EXPECT_EQ(big.ChunkCount(), 3);
  // Clear keeps one empty chunk instead of none, so the builder can be appended to straight away.
  big.Clear();
  EXPECT_EQ(big.ChunkCount(), 1);
  EXPECT_EQ(big.GetChunk(0).Length(), 0);
  EXPECT_EQ(big.Length(), 0);
  big.Append(u"again");
  EXPECT_EQ(big.ToString(), u"again");
}

TEST(ChunkedStringBuilder, ReadsAndWritesOutsideTheTextAreRefused) {
  ChunkedStringBuilder b(Letters(kChunk + 10));
  b.SetChar(kChunk + 1, u'#');
  EXPECT_EQ(b.GetChar(kChunk + 1), u'#');
  // The limit is the length of the text, not of a chunk: the second chunk holds only ten
  // characters.
  EXPECT_THROW(b.GetChar(b.Length()), core::ArgumentOutOfRangeException);
  EXPECT_THROW(b.GetChar(-1), core::ArgumentOutOfRangeException);
  EXPECT_THROW(b.SetChar(b.Length(), u'x'), core::ArgumentOutOfRangeException);
  EXPECT_THROW(b.ToString(b.Length() - 2, 3), core::ArgumentOutOfRangeException);
  EXPECT_THROW(b.ToString(0, -1), core::ArgumentOutOfRangeException);
  // An empty range that starts right at the end is valid, unlike reading a character there.
  EXPECT_EQ(b.ToString(b.Length(), 0), u"");
  EXPECT_THROW(b.ChunkSpan(b.Length() - 2, 3), core::ArgumentOutOfRangeException);
  EXPECT_THROW(b.ChunkSpan(-1, 1), core::ArgumentOutOfRangeException);
}

TEST(ChunkedStringBuilder, JoiningBuffersKeepsTheChunkInvariant) {
  struct Case {
    size_t mine, theirs;
    // Chunks can move only if the receiving text is empty or ends with a full chunk. Moving them
    // behind a chunk of 100 characters would leave a part-filled one in the middle.
    bool moves;  // the chunks move without copying
  } cases[] = {
      {0, 70000, true},           // an empty buffer takes the chunks
      {2 * kChunk, 40000, true},  // after a full chunk
      {100, 70000, false},        // after a part-filled chunk: copied
      {kChunk + 1, 5, false},
  };
  for (const auto& c : cases) {
    ChunkedStringBuilder mine(Letters(c.mine));
    ChunkedStringBuilder theirs(Letters(c.theirs, c.mine));
    const int32_t theirChunks = theirs.ChunkCount();
    // The address is taken before the join. Finding the same buffer in the receiver afterwards
    // proves that the chunk was moved and not copied.
    const char16_t* firstTheirBuffer = theirs.GetChunk(0).Buffer();
    const int32_t myFullChunks = static_cast<int32_t>(c.mine) / kChunk;
    mine.AppendExistingBuffersUnsafe(&theirs);
    ExpectHolds(mine, Letters(c.mine + c.theirs));
    // The source gives up its text but gets an empty chunk of its own, so later appends to it
    // cannot touch the moved buffers.
    EXPECT_EQ(theirs.Length(), 0);
    EXPECT_EQ(theirs.ChunkCount(), 1);
    if (c.moves) {
      EXPECT_EQ(mine.ChunkCount(), myFullChunks + theirChunks) << c.mine;
      EXPECT_EQ(mine.GetChunk(myFullChunks).Buffer(), firstTheirBuffer) << c.mine;
    }
    theirs.Append(u"still usable");
    EXPECT_EQ(theirs.ToString(), u"still usable");
  }
}

TEST(ChunkedStringBuilder, JoiningAnotherChunkSizeIsRefusedAndChangesNothing) {
  ChunkedStringBuilder mine(u"abc");
  // Nineteen characters in chunks of 16 make two chunks. Moving them into a builder with larger
  // chunks would leave a short chunk before the last one.
  ChunkedStringBuilder other(16, u"0123456789abcdefXYZ");
  try {
    mine.AppendExistingBuffersUnsafe(&other);
    FAIL();
  } catch (const core::ArgumentException& e) {
    EXPECT_EQ(e.Message(), u"stringBuilder.MaxBufferSize = 16");
  }
  EXPECT_EQ(mine.ToString(), u"abc");
  EXPECT_EQ(other.ToString(), u"0123456789abcdefXYZ");
  EXPECT_EQ(other.ChunkCount(), 2);
  // An empty builder is accepted even with another chunk size, as there is nothing to join.
  ChunkedStringBuilder empty(16, u"");
  mine.AppendExistingBuffersUnsafe(&empty);  // empty or null: nothing happens
  mine.AppendExistingBuffersUnsafe(nullptr);
  EXPECT_EQ(mine.ToString(), u"abc");
}

TEST(ChunkedStringBuilder, RandomAppendsAndReadsMatchAPlainString) {
  std::mt19937 rng(12345);
  ChunkedStringBuilder b(128, u"");  // small chunks, many boundaries
  String expected;
  for (int step = 0; step < 2000; ++step) {
    const int kind = static_cast<int>(rng() % 4);
    if (kind == 0) {
      const char16_t c = static_cast<char16_t>(u'A' + rng() % 26);
      b.Append(c);
      expected.push_back(c);
    } else if (kind == 1) {
      const String s = Letters(rng() % 400, rng());
      b.Append(s);
      // With an empty builder, kind 2 goes on to the join below, because the modulo by the length
      // would divide by zero.
      expected += s;
    } else if (kind == 2 && b.Length() > 0) {
      const auto start = static_cast<int32_t>(rng() % static_cast<uint32_t>(b.Length()));
      // The + 1 lets the length run from 0 up to everything that is left after start.
      const auto len = static_cast<int32_t>(rng() % static_cast<uint32_t>(b.Length() - start + 1));
      ASSERT_EQ(b.ToString(start, len), expected.substr(size_t(start), size_t(len)));
    } else {
      ChunkedStringBuilder other(128, Letters(rng() % 300, rng()));
      // The text is read before the join, which empties the other builder.
      expected += other.ToString();
      b.AppendExistingBuffersUnsafe(&other);
    }
  }
  EXPECT_EQ(b.ToString(), expected);
  for (int32_t i = 0; i + 1 < b.ChunkCount(); ++i) ASSERT_EQ(b.GetChunk(i).Length(), 128);
  // The text is all ASCII, so UTF-8 needs exactly one byte for each character.
  EXPECT_EQ(b.GetBytes(platform::text::Encoding::UTF8()).size(), expected.size());
}

TEST(ChunkedStringBuilder, Utf8OfTheChunksIsTheWholeTextsUtf8) {
  // Chunks of four units, so that pairs and lone halves fall on every side of a boundary.
  const String pair = u"\U0001F600";
  // In "abc" plus a pair, the high half is unit 3 and ends the first chunk, so the encoder has to
  // carry it over to the low half in the next. With two high halves before a low one, the first
  // stands alone and the second forms the pair across the border.
  const struct {
    const char* name;
    String text;
  } cases[] = {
      {"empty", u""},
      {"ascii over three chunks", u"abcdefghij"},
      {"a pair split by a boundary", u"abc" + pair + u"de"},
      {"a pair ending a chunk", u"ab" + pair + u"cd"},
      {"a high half ending a chunk, no low after it", u"abc\xD83Dxyz"},
      {"a high half ending the text", u"abc\xD83D"},
      {"a high half ending a full last chunk", u"abcdefg\xD83D"},
      {"two high halves before a low one across a boundary", u"ab\xD83D\xD83D\xDE00z"},
      {"a lone low half starting a chunk", u"abcd\xDE00\u0065f"},
      {"two- and three-byte characters", u"\u00E9\u20ACabc\u00FC\u4E2D"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ChunkedStringBuilder b(4, c.text);
    // The expected bytes come from converting the whole text at once, so lone halves must be
    // encoded the same way whether or not a chunk border lies beside them.
    const std::string expected = core::Utf16ToUtf8(c.text);
    EXPECT_EQ(b.ToUtf8(), std::vector<uint8_t>(expected.begin(), expected.end()));
  }
}

}  // namespace
}  // namespace qv::wp
