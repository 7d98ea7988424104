#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/exception.h"
#include "pdf/objects/cross_reference.h"
#include "pdf/objects/custom_stream.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/geometry.h"
#include "pdf/objects/objects.h"
#include "pdf/objects/syntax.h"
#include "pdf/objects/tests/test_objects.h"
#include "pdf/objects/writer.h"

namespace qv::pdf {
namespace {

using test::Bytes;
using test::Serialize;

Ref<PDFDictionary> DictionaryOf(core::StringView key, PDFBase* value) {
  auto dictionary = MakeRef<PDFDictionary>();
  dictionary->Add(key, value);
  return dictionary;
}

TEST(TokenWriter, BytesEachClassWrites) {
  auto array = MakeRef<PDFArray>();
  array->Add(int32_t{1});
  array->AddName(u"N");
  array->Add(u"s");
  auto streamDictionary = MakeRef<PDFDictionary>();
  auto stream = MakeRef<PDFStream>(PDFBytesArray{'x', 'y'}, nullptr, streamDictionary.get());
  streamDictionary->SetStreamRef(stream.get());
  auto emptyStreamDictionary = MakeRef<PDFDictionary>();
  auto emptyStream = MakeRef<PDFStream>(PDFBytesArray{}, nullptr, emptyStreamDictionary.get());
  emptyStreamDictionary->SetStreamRef(emptyStream.get());

  struct Case {
    const char* What;
    Ref<PDFBase> Object;
    std::string Expected;
  } cases[] = {
      {"true", MakeRef<PDFBoolean>(true), "true"},
      {"false", MakeRef<PDFBoolean>(false), "false"},
      {"null", MakeRef<PDFNull>(), "null"},
      {"integer", MakeRef<PDFInteger>(-42), "-42"},
      {"integer past 32 bits", MakeRef<PDFInteger>(int64_t{-3000000000}), "-3000000000"},
      {"real 1", MakeRef<PDFDouble>(1.0), "1"},
      {"real 0.5", MakeRef<PDFNumericObject>(0.5), "0.5"},
      {"real rounded", MakeRef<PDFDouble>(1.23456789), "1.234568"},
      {"real negative", MakeRef<PDFDouble>(-2.5), "-2.5"},
      {"real near zero", MakeRef<PDFDouble>(-0.0000001), "0"},
      {"real large", MakeRef<PDFDouble>(1e20), "100000000000000000000"},
      {"real infinite", MakeRef<PDFDouble>(1.0 / 0.0), "0"},
      {"name", MakeRef<PDFName>(u"Type"), "/Type"},
      {"name escapes", MakeRef<PDFName>(u"A B/C(D)E%F"), "/A#20B#2FC#28D#29E#25F"},
      // Mended: "#", the other delimiters, white space and bytes outside 0x21..0x7E.
      {"name hash", MakeRef<PDFName>(u"A#B"), "/A#23B"},
      {"name delimiters", MakeRef<PDFName>(u"<>[]{}"), "/#3C#3E#5B#5D#7B#7D"},
      {"name white space", MakeRef<PDFName>(u"a\tb\nc"), "/a#09b#0Ac"},
      {"name high bytes", MakeRef<PDFName>(core::String{u'x', u'\u00E9'}), "/x#E9"},
      {"literal string", MakeRef<PDFString>(u"a(b)c\n"), "(a\\(b\\)c\\n)"},
      {"literal escapes", MakeRef<PDFString>(u"\\\r\x01"),
       Bytes({'(', '\\', '\\', '\\', 'r', 1, ')'})},
      {"text 233", MakeRef<PDFString>(u"\u00E9"), "<FEFF00E9>"},
      {"text 127", MakeRef<PDFString>(u"\u007F"), "<FEFF007F>"},
      // Mended: bytes are written unchanged; hexadecimal once one is 127 or above.
      {"bytes ascii", MakeRef<PDFString>(PDFBytesArray{'a', '(', 'b'}), "(a\\(b)"},
      {"bytes high", MakeRef<PDFString>(PDFBytesArray{0x41, 0xE9}), "<41E9>"},
      {"comment", MakeRef<PDFComment>(u"note"), "%note"},
      {"custom bytes", MakeRef<PDFCustomBytes>(PDFBytesArray{0x0A, 0xFF}), "<0AFF>"},
      {"bytes empty", MakeRef<PDFBytes>(PDFBytesArray{}), "<>"},
      {"special bytes", MakeRef<PDFSpecialBytes>(PDFBytesArray{0x01}), "<01>"},
      {"reference", MakeRef<PDFReference>(12, 3), "12 3 R"},
      {"stream element", MakeRef<PDFStreamElement>(7, 2), "7 0 R"},
      {"empty array", MakeRef<PDFArray>(), "[]"},
      {"array", array, "[1 /N (s)]"},
      {"empty dictionary", MakeRef<PDFDictionary>(), "<<>> "},
      {"dictionary", DictionaryOf(u"Type", MakeRef<PDFName>(u"Page").get()), "<</Type /Page>> "},
      {"stream", stream, "<<>> \r\nstream\r\nxy\r\nendstream"},
      // Mended: an empty stream stays a stream.
      {"empty stream", emptyStream, "<<>> \r\nstream\r\n\r\nendstream"},
      {"value", MakeRef<PDFValue>(), ""},
      {"base stream", MakeRef<PDFBaseStream>(PDFBytesArray{1}), ""},
      {"indirect object", MakeRef<PDFIndirectObject>(1, 0, PDFBytesArray{1}), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Serialize(c.Object.get()), c.Expected) << c.What;

  // Entries of a dictionary are separated by one space, in the order they were added.
  auto two = MakeRef<PDFDictionary>();
  two->Add(u"A", int32_t{1});
  two->Add(u"B", true);
  EXPECT_EQ(Serialize(two.get()), "<</A 1 /B true>> ");
}

// Names and integers are written into the stream's buffer in place and short tokens
// copied into it: whatever their offset against a full buffer, every byte arrives once and
// in order; a name or a block longer than the buffer goes around it.
TEST(TokenWriter, TokensAcrossBufferBoundariesKeepEveryByte) {
  PDFMemoryStream stream;
  std::string expected;
  {
    PDFWriter writer(&stream, false);
    // Token lengths drift against the buffer's size, so boundaries fall at every offset.
    for (int32_t i = 0; i < 30000; ++i) {
      const char letter = static_cast<char>('a' + i % 26);
      const size_t length = 1 + static_cast<size_t>(i % 13);
      writer.WriteName(core::String(length, static_cast<char16_t>(letter)));
      expected += '/' + std::string(length, letter);
      const int64_t number = int64_t{i} * -7919;
      writer.WriteInteger(number);
      expected += std::to_string(number);
      writer.WriteAscii(i % 3 ? " R" : " 0 obj\r\n");
      expected += i % 3 ? " R" : " 0 obj\r\n";
    }
    writer.WriteInteger(INT64_MIN);
    expected += std::to_string(INT64_MIN);
    writer.WriteName(core::String(70000, u'n'));
    expected += '/' + std::string(70000, 'n');
    writer.WriteName(u"A B");
    expected += "/A#20B";
    const std::vector<uint8_t> block(200000, 'b');
    writer.WriteBytes(block);
    expected += std::string(block.size(), 'b');
    writer.WriteName(core::String(70000, u' '));
    for (int i = 0; i < 70000; ++i) expected += i ? "#20" : "/#20";
  }
  const std::vector<uint8_t>& written = stream.Data();
  ASSERT_EQ(written.size(), expected.size());
  EXPECT_TRUE(std::equal(written.begin(), written.end(), expected.begin()));
}

// A writer's own layout: entries on lines of their own at the top, nested dictionaries
// and arrays on one line, no space before a delimiter, reals with two decimals; the
// object and stream keywords as the layout writes them.
class LineLayout : public PDFWriterLayout {
 public:
  void OpenDictionary(PDFWriter& w, int depth, size_t) const override {
    w.WriteAscii(depth == 0 ? "<<\n" : "<<");
  }
  void BeforeKey(PDFWriter& w, int depth, size_t index) const override {
    if (depth > 0 && index > 0) w.WriteSpace();
  }
  void BeforeValue(PDFWriter& w, const PDFBase& value, int) const override {
    if (!value.StartsWithDelimiter()) w.WriteSpace();
  }
  void CloseDictionary(PDFWriter& w, int depth, size_t) const override {
    w.WriteAscii(depth == 0 ? "\n>>" : ">>");
  }
  void OpenArray(PDFWriter& w, size_t count) const override { w.WriteAscii(count ? "[ " : "["); }
  void BeforeElement(PDFWriter& w, const PDFBase&, size_t index) const override {
    if (index > 0) w.WriteSpace();
  }
  void CloseArray(PDFWriter& w, size_t count) const override { w.WriteAscii(count ? " ]" : "]"); }
  void WriteReal(PDFWriter& w, double value) const override {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    w.WriteAscii(text);
  }
  void BeginObject(PDFWriter& w, int32_t number) const override {
    w.WriteInteger(number);
    w.WriteAscii(" 0 obj\n");
  }
  void EndObject(PDFWriter& w) const override { w.WriteAscii("\nendobj\n"); }
  void BeginStreamData(PDFWriter& w) const override { w.WriteAscii("\nstream\n"); }
  void EndStreamData(PDFWriter& w) const override { w.WriteAscii("\nendstream"); }
};

TEST(TokenWriter, AWritersLayoutPlacesTheWhiteSpace) {
  auto inner = MakeRef<PDFDictionary>();
  inner->AddName(u"S", u"D");
  inner->Add(u"W", 1.5);
  auto box = MakeRef<PDFArray>();
  box->Add(int32_t{0});
  box->Add(2.25);
  auto outer = MakeRef<PDFDictionary>();
  outer->AddName(u"Type", u"Annot");
  outer->Add(u"Rect", box);
  outer->Add(u"BS", inner);
  outer->Add(u"Kids", MakeRef<PDFArray>());
  outer->Add(u"F", int32_t{4});
  auto data = MakeRef<PDFStream>(PDFBytesArray{'x'}, nullptr, outer.get());
  outer->SetStreamRef(data.get());

  static const LineLayout layout;
  PDFMemoryStream stream;
  {
    PDFWriter writer(&stream, false);
    writer.SetLayout(layout);
    writer.BeginWriteObject(7);
    outer->Write(writer);
    writer.EndWriteObject();
    EXPECT_EQ(writer.DictionaryDepth(), 0);
  }
  const std::string written(stream.Data().begin(), stream.Data().end());
  EXPECT_EQ(written,
            "7 0 obj\n<<\n/Type/Annot/Rect[ 0 2.25 ]/BS<</S/D /W 1.50>>/Kids[]/F 4\n>>"
            "\nstream\nx\nendstream\nendobj\n");

  // Without a layout of its own a writer keeps the document writer's.
  EXPECT_EQ(Serialize(outer.get()),
            "<</Type /Annot /Rect [0 2.25] /BS <</S /D /W 1.5>>  /Kids [] /F 4>> "
            "\r\nstream\r\nx\r\nendstream");
}

TEST(TokenWriter, StringsAndBytesAreEncryptedForTheCurrentObject) {
  auto encryption = std::make_shared<test::XorEncryption>();
  const int32_t number = 5;
  auto cipher = [&](std::string s) {
    const PDFBytesArray data = test::XorEncryption::Apply(
        std::span(reinterpret_cast<const uint8_t*>(s.data()), s.size()), number);
    return std::string(data.begin(), data.end());
  };
  auto hex = [](const std::string& s) {
    std::string out = "<";
    for (unsigned char c : s) {
      static const char* digits = "0123456789ABCDEF";
      out += digits[c >> 4];
      out += digits[c & 15];
    }
    return out + ">";
  };
  // A string: its bytes encrypted, written literally (with escapes).
  const std::string literal = Serialize(MakeRef<PDFString>(u"ab").get(), encryption, number);
  EXPECT_EQ(literal, "(" + cipher("ab") + ")");
  // A byte string is encrypted; the special and custom ones never are.
  EXPECT_EQ(Serialize(MakeRef<PDFBytes>(PDFBytesArray{1, 2}).get(), encryption, number),
            hex(cipher(Bytes({1, 2}))));
  EXPECT_EQ(Serialize(MakeRef<PDFSpecialBytes>(PDFBytesArray{1, 2}).get(), encryption, number),
            "<0102>");
  EXPECT_EQ(Serialize(MakeRef<PDFCustomBytes>(PDFBytesArray{1, 2}).get(), encryption, number),
            "<0102>");
  // A text with characters of 127 or above: FE FF UTF-16BE, encrypted, hexadecimal.
  EXPECT_EQ(Serialize(MakeRef<PDFString>(u"\u00E9").get(), encryption, number),
            hex(cipher(Bytes({0xFE, 0xFF, 0x00, 0xE9}))));
}

TEST(TokenWriter, ObjectsPlaceholdersAndMatrices) {
  PDFMemoryStream stream;
  {
    PDFWriter writer(&stream, false);
    EXPECT_EQ(writer.CurrentObjectNumber(), kNotSetValue);
    writer.BeginWriteObject(3);
    EXPECT_EQ(writer.CurrentObjectNumber(), 3);
    writer.WriteInteger(0);
    writer.EndWriteObject();
    EXPECT_EQ(writer.CurrentObjectNumber(), kNotSetValue);
    writer.WriteString(u"ab", true);
    writer.WriteHexadecimalString({});
  }
  const auto& data = stream.Data();
  EXPECT_EQ(std::string(data.begin(), data.end()), "3 0 obj\r\n0\r\nendobj\r\nab\r\n<>");

  // A placeholder of 4 bytes written after 100 bytes of output records offset 100.
  PDFMemoryStream output;
  auto placeholder = MakeRef<PDFPlaceHolder>(4);
  EXPECT_FALSE(placeholder->IsValid());
  {
    PDFWriter writer(&output, false);
    writer.WriteBytes(PDFBytesArray(100, ' '));
    placeholder->Write(writer);
  }
  EXPECT_TRUE(placeholder->IsValid());
  EXPECT_EQ(placeholder->Offset(), 100);
  EXPECT_EQ(placeholder->Size(), 4);
  EXPECT_EQ(output.Data().size(), 104u);

  PDFMemoryStream matrixOutput;
  {
    PDFWriter writer(&matrixOutput, false);
    PDFTransformationMatrix(1, 0, 0, 1, 0.5f, -2).Write(writer);
  }
  EXPECT_EQ(std::string(matrixOutput.Data().begin(), matrixOutput.Data().end()), " 1 0 0 1 0.5 -2");
}

// The table every writer ends a file with: 20-byte entries behind the free head, the
// subsection header, and offsets that would not fit in ten digits.
TEST(CrossReference, SequentialTablesAndEntries) {
  PDFCrossReferenceTable offsets;
  EXPECT_EQ(offsets.AddNext(15), 1);
  EXPECT_EQ(offsets.AddNext(9999999999), 2);
  offsets.AddFreeHead();
  ASSERT_TRUE(offsets.Prepare());
  std::string table;
  offsets.AppendTable(table);
  EXPECT_EQ(table,
            "xref\r\n0 3\r\n0000000000 65535 f\r\n0000000015 00000 n\r\n"
            "9999999999 00000 n\r\n");
  std::string entry;
  cross_reference::AppendEntry(entry, 1234, 7, false);
  EXPECT_EQ(entry, "0000001234 00007 f");
  std::string header;
  cross_reference::AppendSubsectionHeader(header, 12, 3);
  EXPECT_EQ(header, "12 3");
  EXPECT_THROW(cross_reference::AppendEntry(entry, 10000000000, 0, true), core::ArgumentException);
  EXPECT_THROW(cross_reference::AppendEntry(entry, -1, 0, true), core::ArgumentException);
}

// A one-pass file: numbers reserved before their objects are written get their offsets
// late, numbers written out of order are sorted into subsections of consecutive runs,
// single-character line ends pad each entry with a space, and one number given twice is
// refused.
TEST(CrossReference, ReservedNumbersSortIntoSubsections) {
  PDFCrossReferenceTable objects;
  objects.AddFreeHead();
  const int32_t pages = objects.AddNext(0);
  objects.AddNext(30);
  objects.AddId(7, 70);
  objects.SetOffset(pages, 90);
  objects.SetOffset(6, 60);
  EXPECT_EQ(objects.NextId(), 3);
  ASSERT_TRUE(objects.Prepare());
  std::string table;
  objects.AppendTable(table, "\n", " ");
  EXPECT_EQ(table,
            "xref\n0 3\n0000000000 65535 f \n0000000090 00000 n \n0000000030 00000 n \n"
            "6 2\n0000000060 00000 n \n0000000070 00000 n \n");

  PDFCrossReferenceTable twice;
  twice.AddNext(10);
  twice.AddId(1, 20);
  EXPECT_FALSE(twice.Prepare());
}

// The tail: the trailer's entries, each on its own line, only where given, and the
// "startxref" line in both layouts the writers use.
TEST(CrossReference, HeaderTrailerAndStartXRef) {
  std::string header;
  cross_reference::AppendHeader(header, "1.7");
  EXPECT_EQ(header, "%PDF-1.7\r\n%\xE2\xE3\xCF\xD3\r\n");

  cross_reference::TrailerEntries entries;
  entries.Size = 9;
  entries.Root = 2;
  std::string plain;
  cross_reference::AppendTrailer(plain, entries);
  EXPECT_EQ(plain, "trailer\r\n<<\r\n/Size 9\r\n/Root 2 0 R\r\n>>\r\n");
  entries.Info = 1;
  entries.Encrypt = 8;
  entries.ID = "0A1B";
  entries.Prev = 1234;
  std::string full;
  cross_reference::AppendTrailer(full, entries);
  EXPECT_EQ(full,
            "trailer\r\n<<\r\n/Size 9\r\n/Root 2 0 R\r\n/Info 1 0 R\r\n/Encrypt 8 0 R\r\n"
            "/ID [<0A1B><0A1B>]\r\n/Prev 1234\r\n>>\r\n");

  std::string own, sameLine;
  cross_reference::AppendStartXRef(own, 567, "\r\n", "\r\n");
  cross_reference::AppendStartXRef(sameLine, 567, " ");
  EXPECT_EQ(own, "startxref\r\n567\r\n%%EOF\r\n");
  EXPECT_EQ(sameLine, "startxref 567\r\n%%EOF");
}

// Cross-reference stream entries: the widths follow the largest values (the free head's
// generation 65535 needs two bytes, an offset past 16 MiB four), fields big-endian.
TEST(CrossReference, StreamEntriesTakeTheWidthsTheirValuesNeed) {
  const std::vector<cross_reference::StreamEntry> small = {{0, 0, 0}, {1, 15, 0}, {2, 1, 99}};
  EXPECT_EQ(cross_reference::StreamEntryWidths(small), (std::array<int, 3>{1, 1, 1}));
  EXPECT_EQ(cross_reference::EncodeStreamEntries(small, {1, 1, 1}),
            (std::vector<uint8_t>{0, 0, 0, 1, 15, 0, 2, 1, 99}));
  const std::vector<cross_reference::StreamEntry> large = {
      {0, 0, 65535}, {1, 0x1234567, 0}, {2, 300, 7}};
  const std::array<int, 3> widths = cross_reference::StreamEntryWidths(large);
  EXPECT_EQ(widths, (std::array<int, 3>{1, 4, 2}));
  const std::vector<uint8_t> free = {0, 0, 0, 0, 0, 0xFF, 0xFF};
  const std::vector<uint8_t> used = {1, 0x01, 0x23, 0x45, 0x67, 0, 0};
  const std::vector<uint8_t> packed = {2, 0, 0, 0x01, 0x2C, 0, 7};
  std::vector<uint8_t> expected = free;
  expected.insert(expected.end(), used.begin(), used.end());
  expected.insert(expected.end(), packed.begin(), packed.end());
  EXPECT_EQ(cross_reference::EncodeStreamEntries(large, widths), expected);
}

// Literal strings, hexadecimal strings and names as every writer escapes them.
TEST(Syntax, LiteralHexadecimalAndNameEscapes) {
  EXPECT_EQ(syntax::EscapeLiteral("a(b)c\\d\r\n\t"), "a\\(b\\)c\\\\d\\r\\n\t");
  EXPECT_EQ(syntax::EscapeLiteral("\b\t\f", true), "\\b\\t\\f");
  std::string hex;
  syntax::AppendHexBytes(hex, std::string_view("\x00\xAB\x7F", 3));
  EXPECT_EQ(hex, "00AB7F");
  hex.clear();
  syntax::AppendHexBytes(hex, "\xAB", false);
  EXPECT_EQ(hex, "ab");
  hex.clear();
  syntax::AppendHexText(hex, u"A\u0416");
  EXPECT_EQ(hex, "00410416");
  std::string name;
  syntax::AppendNameEscaped(name, "A B#(x)/\xE9");
  EXPECT_EQ(name, "A#20B#23#28x#29#2F#E9");
}

// A literal string read back from just after its "(": escapes, nesting, joined lines and
// the line ends a producer writes bare.
TEST(Syntax, ReadsLiteralStringEscapes) {
  struct Case {
    std::string_view Data;
    bool LineEndAsLineFeed;
    std::string_view Bytes;
    size_t End;
  } cases[] = {
      {"a(b)c) tail", false, "a(b)c", 6},
      {"\\n\\r\\t\\b\\f\\(\\)\\\\\\q)", false, "\n\r\t\b\f()\\q", 19},
      {"\\101\\0611\\7)", false, "A11\x07", 12},
      {"a\\\r\nb\\\nc)", false, "abc", 9},
      {"a\rb\r\nc)", false, "a\rb\r\nc", 7},
      {"a\rb\r\nc)", true, "a\nb\nc", 7},
      {"open (never closed", false, "open (never closed", 18},
      {"ends in \\", false, "ends in \\", 9},
  };
  for (const Case& c : cases) {
    const auto data = std::span(reinterpret_cast<const uint8_t*>(c.Data.data()), c.Data.size());
    std::vector<uint8_t> bytes;
    const size_t end = syntax::ReadLiteralEscaped(data, 0, bytes, c.LineEndAsLineFeed);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.Bytes) << c.Data;
    EXPECT_EQ(end, c.End) << c.Data;
  }
}

TEST(FormatDouble, SixDecimalsWithoutTrailingZeros) {
  struct Case {
    double Value;
    const char16_t* Text;
  } cases[] = {{0, u"0"},
               {1, u"1"},
               {-1, u"-1"},
               {0.1, u"0.1"},
               {0.0000006, u"0.000001"},
               {0.0000004, u"0"},
               {123456.789, u"123456.789"},
               {2.675, u"2.675"},
               {1e-7, u"0"},
               {4294967296.5, u"4294967296.5"},
               {1234567890123456.0, u"1234567890123456"},
               {-0.000001, u"-0.000001"}};
  for (const Case& c : cases) EXPECT_EQ(FormatDouble(c.Value), c.Text) << c.Value;
  // The fast path rounds exactly as the decimal conversion of the stored value does,
  // also for products that fall close to a half.
  uint64_t seed = 12345;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    const double value = (i % 2 ? 0.0000005 * static_cast<double>(seed >> 40)
                                : static_cast<double>(static_cast<int64_t>(seed)) / 1e12);
    char expected[400];
    int n = std::snprintf(expected, sizeof expected, "%.6f", value);
    std::string text(expected, static_cast<size_t>(n));
    if (text.find('.') != std::string::npos) {
      while (text.back() == '0') text.pop_back();
      if (text.back() == '.') text.pop_back();
    }
    if (text == "-0") text = "0";
    ASSERT_EQ(core::U8(FormatDouble(value)), text) << value;
  }
  EXPECT_EQ(RoundValue(1.0000005), 1.000001);
  EXPECT_EQ(RoundValue(2.5e-7), 0);
}

std::string StreamBytes(PDFMemoryStream& stream) {
  return std::string(stream.Data().begin(), stream.Data().end());
}

TEST(BigEndianStreams, FieldsReadAndWrite) {
  struct Case {
    const char* What;
    void (*Write)(PDFCustomStream&);
    std::string Expected;
  } cases[] = {
      {"short -2", [](PDFCustomStream& s) { s.WriteShort(-2); }, Bytes({0xFF, 0xFE})},
      {"int 1", [](PDFCustomStream& s) { s.WriteInt(1); }, Bytes({0, 0, 0, 1})},
      {"long 1", [](PDFCustomStream& s) { s.WriteLong(1); }, Bytes({0, 0, 0, 0, 0, 0, 0, 1})},
      {"fixed 1.5", [](PDFCustomStream& s) { s.WriteFixed(1.5f); }, Bytes({0, 1, 0x80, 0})},
      {"fixed clamps", [](PDFCustomStream& s) { s.WriteFixed(1e9f); },
       Bytes({0x7F, 0xFF, 0xFF, 0xFF})},
      {"double", [](PDFCustomStream& s) { s.WriteDouble(2.5); }, "2.5"},
      {"string low bytes", [](PDFCustomStream& s) { s.WriteString(u"\u0141a"); }, "Aa"},
      {"empty array", [](PDFCustomStream& s) { s.WriteEmptyArray(3); }, Bytes({0, 0, 0})},
      {"shorts",
       [](PDFCustomStream& s) {
         const int16_t v[] = {1, -1};
         s.WriteShortArray(v);
         const uint16_t u[] = {0xABCD};
         s.WriteShortArrayEx(u);
       },
       Bytes({0, 1, 0xFF, 0xFF, 0xAB, 0xCD})},
  };
  for (const Case& c : cases) {
    PDFMemoryStream stream;
    c.Write(stream);
    EXPECT_EQ(StreamBytes(stream), c.Expected) << c.What;
  }

  PDFMemoryStream input(std::vector<uint8_t>{0xFF, 0xFE, 0x12});
  EXPECT_EQ(input.ReadShort(), -2);
  EXPECT_EQ(input.ReadShort(), static_cast<int16_t>(0x12 * 256 - 1));  // one byte left
  EXPECT_EQ(input.ReadShort(), -257);                                  // at the very end
  input.SetPosition(0);
  EXPECT_EQ(input.ReadUShort(), 65534);

  PDFMemoryStream five(std::vector<uint8_t>{1, 2, 3, 4, 5});
  EXPECT_EQ(five.ToAlignedArray(), (std::vector<uint8_t>{1, 2, 3, 4, 5, 0, 0, 0}));

  // Large writes and positions agree with what reached the stream.
  PDFMemoryStream big;
  big.WriteArray(std::vector<uint8_t>(200000, 7));
  big.WriteByte(1);
  EXPECT_EQ(big.Position(), 200001);
  EXPECT_EQ(big.Size(), 200001);
}

}  // namespace
}  // namespace qv::pdf
