/*
 * Feeds short pieces of PDF syntax to the parsers and compares what they read with a compact text
 * form. ReadWith runs a parser from position 0 and turns the result into text through Describe, or
 * into "abort" when parsing stops with PDFAbortException. Most tests are tables of input and
 * expected text, with a new parser for each row. The others cover what a table cannot show: the
 * position after a read, lengths looked up in a repository, the nesting bound and decryption.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "pdf/objects/dictionary.h"
#include "pdf/objects/exceptions.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/parser.h"
#include "pdf/objects/tests/test_objects.h"

namespace qv::pdf {
namespace {

// The span only views the characters, so the text must outlive the parse. The length is passed
// along, so no terminating zero is needed.
std::span<const uint8_t> ByteSpan(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// A compact description of a parsed value: "i:12", "d:0.25", "s:<bytes>", "n:Name",
// "b:1", "null", "c:comment", "r:1/2", "[...]" and "<<...>>" with their parts, "-" for
// nothing read.
std::string Describe(const PDFBase* value) {
  if (!value) return "-";
  switch (value->ObjectType()) {
    case PDFBaseType::Integer:
      // The 64-bit value is needed here: 4294967298 does not fit in 32 bits.
      return "i:" + std::to_string(static_cast<const PDFInteger*>(value)->Int64Value());
    case PDFBaseType::Double: {
      char buffer[64];
      // %g keeps six significant digits, which is why 0.1234567 is expected as 0.123457 and
      // 3000000000.5 as 3e+09.
      std::snprintf(buffer, sizeof buffer, "d:%g", static_cast<const PDFDouble*>(value)->Value());
      return buffer;
    }
    case PDFBaseType::String: {
      const PDFBytesArray bytes = static_cast<const PDFString*>(value)->Bytes();
      return "s:" + std::string(bytes.begin(), bytes.end());
    }
    case PDFBaseType::Name:
      return "n:" + core::U8(static_cast<const PDFName*>(value)->Value());
    case PDFBaseType::Comment:
      return "c:" + core::U8(static_cast<const PDFComment*>(value)->Value());
    case PDFBaseType::Boolean:
      return std::string("b:") + (static_cast<const PDFBoolean*>(value)->Value() ? "1" : "0");
    case PDFBaseType::IndirectReference:
      return "r:" + std::to_string(value->Number()) + "/" + std::to_string(value->Generation());
    case PDFBaseType::Array: {
      std::string out = "[";
      for (const Ref<PDFBase>& e : *static_cast<const PDFArray*>(value)) {
        // The opening bracket alone has size 1, so the space goes between elements and not before
        // the first.
        if (out.size() > 1) out += ' ';
        out += Describe(e.get());
      }
      return out + "]";
    }
    case PDFBaseType::Dictionary: {
      std::string out = "<<";
      // Every entry ends with a space, the last one included, hence the space before ">>" in the
      // expected texts.
      for (const auto& entry : static_cast<const PDFDictionary*>(value)->Entries())
        out += "/" + core::U8(entry.Key) + " " + Describe(entry.Value.get()) + " ";
      return out + ">>";
    }
    case PDFBaseType::Stream: {
      const PDFBytesArray& data = static_cast<const PDFStream*>(value)->Data();
      return "stream:" + std::string(data.begin(), data.end());
    }
    default:
      // Several classes report the Null kind, byte strings among them, so "null" does not prove
      // that the value is a PDFNull.
      return value->ObjectType() == PDFBaseType::Null ? "null" : "?";
  }
}

// Reads one value; "abort" when the reader stops on malformed input.
std::string ReadWith(PDFBaseParser& parser, std::string_view text) {
  try {
    // Only the first value is described; input left after it goes unnoticed. Starting at 0 lets a
    // test use one parser for several texts.
    return Describe(parser.ReadObject(ByteSpan(text), 0).get());
  } catch (const PDFAbortException&) {
    return "abort";
  }
}

// Malformed input has three outcomes: a lenient value ("--7" is -7, "1.0E39" is 0), nothing read,
// or an abort. A stray token inside an array costs the whole array, as "[1 ) 2]" shows, while a
// dictionary key without a value is just dropped. An exponent counts only after a fraction:
// "1.0E3" is 1000 but "1E5" is 1.
TEST(Lexer, ValuesReadByTheBaseParser) {
  const struct {
    const char* input;
    const char* expected;
  } cases[] = {
      {"  %comment\n12", "i:12"},
      {"%just a comment", "c:just a comment"},
      {"-.5", "d:-0.5"},
      {"3,25", "d:3.25"},
      {"--7", "i:-7"},
      {"-x", "-"},  // no number, and no other token either
      {"+x", "i:0"},
      {"1.5-0.5", "d:1.5"},
      {"1.0E3", "d:1000"},
      {"1.0E39", "d:0"},
      {"2.5E-1", "d:0.25"},
      {"1.0E2.5", "abort"},
      {"1.0E", "abort"},
      {"1E5", "i:1"},
      {"0.1234567", "d:0.123457"},
      // Integers past 32 bits are exact (a signature's offsets in files past 2 GB).
      {"4294967298", "i:4294967298"},
      {"[0 3000000000 3000000100 10]", "[i:0 i:3000000000 i:3000000100 i:10]"},
      {"-3000000000", "i:-3000000000"},
      {"9223372036854775807", "i:9223372036854775807"},
      {"3000000000.5", "d:3e+09"},
      {"+", "abort"},
      {"(a (nested) pair)", "s:a (nested) pair"},
      {"(escaped \\) paren)", "s:escaped ) paren"},
      {"(\\101\\10)", "s:A\b"},
      {"(one\\\r\ntwo)", "s:onetwo"},
      {"(line\r\nbreak)", "s:line\nbreak"},
      {"(cut off", "s:"},
      {"(\\", "abort"},
      {"/A#42C", "n:ABC"},
      {"/A#4", "n:A#4"},
      {"/A#zz", "n:A#z"},
      {"/", "abort"},
      {"/(x)", "n:"},
      {"true", "b:1"},
      {"falsex", "b:0"},
      {"nullx", "null"},
      {"tru", "-"},
      {")", "-"},
      {"[1 (two) /Three [4]]", "[i:1 s:two n:Three [i:4]]"},
      {"[1 ) 2]", "-"},
      {"<</A 1 /B [2] /Last>>", "<</A i:1 /B [i:2] >>"},
      {"<</A 1 /A 2>>", "<</A i:2 >>"},
      {"<</Panose <1 2 3>>>",
       "<</Panose s:\x01\x02"
       "0 >>"},
      {"<</Other <1 2 3>>>",
       "<</Other s:\x12"
       "0 >>"},
  };
  // In the last two rows the key changes how hex digits pair up. Under Panose a space ends a byte,
  // so "1 2 3" gives 01 02 30; under another key 1 and 2 join across the space, giving 12 30. The
  // final lone digit is the high half in both, and 0x30 is the character 0. The expected literals
  // are split because "\x020" would be read as one escape.
  for (const auto& c : cases) {
    PDFStructureParser parser(nullptr);
    EXPECT_EQ(ReadWith(parser, c.input), c.expected) << c.input;
  }
}

// A value out of range must not wrap: 2147483648, one above INT32_MAX, gives kNotSetValue, as does
// a real number.
TEST(Lexer, ReadIntegerGivesOnlyIntegersThatFitIn32Bits) {
  const struct {
    const char* input;
    int32_t expected;
  } cases[] = {
      {"12 0", 12},
      {"-2147483648", INT32_MIN},
      {"2147483647", INT32_MAX},
      {"2147483648", kNotSetValue},
      {"3000000000", kNotSetValue},
      {"1.5", kNotSetValue},
  };
  for (const auto& c : cases) {
    PDFBaseParser parser(ByteSpan(c.input), 0);
    EXPECT_EQ(parser.ReadInteger(), c.expected) << c.input;
  }
}

// When Length does not lead to "endstream", the data are found by scanning for that word. The scan
// drops one line feed before it but keeps a carriage return, so 12 digits followed by CR LF come
// out with the CR. Without a Length, white space before the data is skipped too.
TEST(Lexer, StructureParserReadsReferencesHexStringsAndStreams) {
  const struct {
    const char* input;
    const char* expected;
  } cases[] = {
      {"[1 2 R]", "[r:1/2]"},
      {"[1 2]", "[i:1 i:2]"},
      {"[1 2 Rx]", "-"},
      {"<41 42 4>", "s:AB@"},
      {"<41 ", "-"},
      {"<4", "abort"},
      {"<4G>", "abort"},
      {"<</K endobj>>", "<<>>"},
      {"<</Length 5>>stream\r\nhello\r\nendstream", "stream:hello"},
      {"<</Length 5>>stream \nhello endstream", "stream:hello"},
      {"<</Length 5>>streamXhello", "abort"},
      // A wrong length is not trusted: the data end at "endstream".
      {"<</Length 10>>stream\n123456789012\nendstream\n", "stream:123456789012"},
      {"<</Length 10>>stream\n123456789012\r\nendstream\n", "stream:123456789012\r"},
      {"<</Length 99>>stream\nabc\nendstream ", "stream:abc"},
      // A huge length reserves nothing: the data are what the file holds.
      {"<</Length 2147483647>>stream\nabc\nendstream ", "stream:abc"},
      {"<<>>stream\n\n  data\nendstream ", "stream:data"},
  };
  for (const auto& c : cases) {
    PDFStructureParser parser(nullptr);
    EXPECT_EQ(ReadWith(parser, c.input), c.expected) << c.input;
  }

  // "12 0 obj" is the integer 12, the position left at the 0.
  PDFStructureParser parser(nullptr);
  EXPECT_EQ(Describe(parser.ReadObject(ByteSpan("12 0 obj"), 0).get()), "i:12");
  // Telling "12 0 obj" from a reference means reading past the 0, so the parser has to step back
  // to index 3 for the caller to read the 0 again.
  EXPECT_EQ(parser.CurrentPosition(), 3);
}

TEST(Lexer, AnIndirectLengthIsResolvedAndALengthThatLeadsNowhereIsScanned) {
  auto repository = MakeRef<PDFCustomRepository>();
  repository->Add(7, new PDFInteger(5), false);
  PDFStructureParser parser(repository.get());
  EXPECT_EQ(ReadWith(parser, "<</Length 7 0 R>>stream\nhello\nendstream "), "stream:hello");
  // Nothing is stored under 8, so the length stays unknown and the scan for "endstream" finds the
  // same data.
  EXPECT_EQ(ReadWith(parser, "<</Length 8 0 R>>stream\nhello\nendstream "), "stream:hello");
}

// Arrays and dictionaries both nest, so both need the bound; without it, input this deep could
// exhaust the stack.
TEST(Lexer, NestingBeyondTheBoundAborts) {
  std::string deep(100000, '[');
  PDFStructureParser parser(nullptr);
  EXPECT_EQ(ReadWith(parser, deep), "abort");
  std::string nested;
  for (int i = 0; i < 100000; ++i) nested += "<</A ";
  EXPECT_EQ(ReadWith(parser, nested), "abort");
  // Just within the bound is read.
  std::string ok(PDFBaseParser::kMaxNestingDepth, '[');
  ok += std::string(PDFBaseParser::kMaxNestingDepth, ']');
  // The same parser has aborted twice by now, so this also fails if an abort leaves its nesting
  // depth counted.
  EXPECT_NE(ReadWith(parser, ok), "abort");
}

TEST(Lexer, EncryptedParserDecryptsStringsWithTheObjectsNumber) {
  class EncryptedRepository : public PDFCustomRepository {
   public:
    // The parser is given no key itself; the repository is where this test supplies the
    // encryption.
    PDFEncryptionInfoPtr GetEncryptionInfo() const override { return encryption; }
    std::shared_ptr<test::XorEncryption> encryption = std::make_shared<test::XorEncryption>();
  };
  auto repository = MakeRef<EncryptedRepository>();
  const PDFBytesArray secret = test::XorEncryption::Apply(ByteSpan("secret"), 9);
  std::string text = "[<";
  // Hex digits carry any byte value, whereas a literal string would need escapes for encrypted
  // bytes that happen to be parentheses or backslashes.
  for (uint8_t b : secret) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", b);
    text += hex;
  }
  text += ">]";
  // The 9 must match the number the secret was encrypted with above.
  PDFEncryptedStructureParser parser(repository.get(), 9, 0);
  EXPECT_EQ(ReadWith(parser, text), "[s:secret]");
  // Streams keep their bytes and the interface, decrypting when their data is asked for.
  const Ref<PDFBase> stream =
      parser.ReadObject(ByteSpan("<</Length 3>>stream\nabc\nendstream "), 0);
  ASSERT_TRUE(stream);
  EXPECT_EQ(static_cast<PDFStream*>(stream.get())->Data(), PDFBytesArray({'a', 'b', 'c'}));
  // The comparison is by pointer: the stream has to carry the repository's own instance.
  EXPECT_EQ(static_cast<PDFStream*>(stream.get())->EncryptionInfo(), repository->encryption);
}

}  // namespace
}  // namespace qv::pdf
