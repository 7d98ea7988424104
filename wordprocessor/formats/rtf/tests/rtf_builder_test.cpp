// The RTF builder and the export tables: escaping, the separating space, \u with its
// fallback byte, hex rows, shape properties, and font, colour and user numbering.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exception.h"
#include "core/stream.h"
#include "platform/text/code_pages.h"
#include "wordprocessor/formats/rtf/export/rtf_builder.h"
#include "wordprocessor/formats/rtf/export/rtf_export_helper.h"

namespace qv::wp::test {
namespace {

// Drives the RTF builder, the export helper's tables and the code page encoder with small inputs
// and compares their exact output. Each builder test writes through one builder and reads the
// result through RtfOf, which turns the UTF-16 content into UTF-8, so a non-ASCII character copied
// straight through shows as its UTF-8 bytes. The builder remembers whether a control word came
// last, so the order of writes decides where a separating space appears. The helper hands out
// font, colour and user numbers on first request, so its checks depend on the calls before them.
std::string RtfOf(RtfBuilder& builder) {
  return core::U8(builder.RtfContent().ToString());
}

TEST(RtfBuilderTest, EscapesTextAndSeparatesControlWords) {
  struct Case {
    const char* name;
    void (*write)(RtfBuilder&);
    const char* rtf;
  };
  // Expected strings are exact, spaces included. PCData writes braces and backslashes as hex
  // escapes where plain text puts a backslash before them. The shape colour 0xFF0000FF, opaque
  // blue, becomes 16711680 = 0xFF0000: alpha is dropped and red moves to the low byte. U+FF10 is
  // 65296, above the signed 16-bit range, so it is written as 65296 - 65536 = -240.
  const Case cases[] = {
      {"text", [](RtfBuilder& b) { b.WriteText(u"a{b}\\c"); }, "a\\{b\\}\\\\c"},
      {"pcdata", [](RtfBuilder& b) { b.WritePCData(u"a{b}\\c"); }, "a\\'7bb\\'7d\\'5cc"},
      {"pcdata control", [](RtfBuilder& b) { b.WritePCData(u"\x1e\x1f"); }, "\\'1e\x1f"},
      {"tab after a word",
       [](RtfBuilder& b) {
         b.WriteCommand(u"\\b");
         b.WriteText(u"\t");
       },
       "\\b \\tab "},
      {"stretches of plain text between escapes after a word",
       [](RtfBuilder& b) {
         b.WriteCommand(u"\\b");
         // The space owed after \b is paid once, before "plain". The escapes for braces and é
         // follow text and need none, but \tab is a control word again, so "end" gets a space of
         // its own.
         b.WriteText(u"plain {x} caf\u00e9\tend\\");
       },
       "\\b plain \\{x\\} caf\\u233\\'e9\\tab end\\\\"},
      {"letter after a word",
       [](RtfBuilder& b) {
         b.WriteCommand(u"\\b");
         b.WriteChar(u'x');
       },
       "\\b x"},
      {"words and groups need no space",
       [](RtfBuilder& b) {
         b.WriteCommand(u"\\par");
         b.WriteCommand(u"\\pard");
         b.WriteCommand(u"\\b");
         b.OpenGroup();
         // A brace ends a control word by itself, so there is no space before the group opens, nor
         // before the x that follows its close.
         b.WriteCommand(u"\\fs", -24);
         b.CloseGroup();
         b.WriteChar(u'x');
       },
       "\\par\\pard\\b{\\fs-24}x"},
      {"character 31 dropped",
       [](RtfBuilder& b) {
         // The literal is split because a hex escape takes every hex digit after it: "\x1fb" would
         // be one character, not 0x1f and then b.
         b.WriteText(
             u"a\x1f"
             u"b");
       },
       "ab"},
      {"special marks", [](RtfBuilder& b) { b.WriteText(u"\v\f\x0e\u00a0\u2002\u2003\u2005"); },
       "\\line \\page \\column \\~\\u8194\\'3f\\u8195\\'3f\\u8197\\'3f"},
      {"latin and euro", [](RtfBuilder& b) { b.WriteText(u"\u00e9\u20ac"); },
       "\\u233\\'e9\\u8364\\'80"},
      {"beyond 32767 is negative", [](RtfBuilder& b) { b.WriteText(u"\uff10"); }, "\\u-240\\'3f"},
      {"cyrillic cannot be held", [](RtfBuilder& b) { b.WriteText(u"\u0416"); }, "\\u1046\\'3f"},
      {"direct text unchanged",
       [](RtfBuilder& b) {
         b.WriteCommand(u"\\f", 1);
         // Even unescaped text gets the space after \f1; without it the text would run into the
         // control word.
         b.WriteTextDirect(u"{\\x}\u00e9");
       },
       "\\f1 {\\x}\u00e9"},
      {"direct text made compatible", [](RtfBuilder& b) { b.WriteTextDirect(u"Caf\u00e9;", true); },
       "Caf\\u233\\'e9;"},
      {"a parameter text",
       [](RtfBuilder& b) {
         b.WriteCommand(u"\\bin", u"12");
         b.WriteChar(u'a');
       },
       "\\bin12 a"},
      {"shape colour", [](RtfBuilder& b) { b.WriteShapeColorProperty(u"fillColor", 0xFF0000FF); },
       "{\\sp{\\sn fillColor}{\\sv 16711680}}"},
      {"shape bool and integer",
       [](RtfBuilder& b) {
         b.WriteShapeBoolProperty(u"fFilled", false);
         b.WriteShapeIntegerProperty(u"posh", -3);
       },
       "{\\sp{\\sn fFilled}{\\sv 0}}{\\sp{\\sn posh}{\\sv -3}}"},
  };
  for (const Case& c : cases) {
    // A new builder for each case keeps a pending space or row count from reaching the next one.
    RtfBuilder builder(1252);
    c.write(builder);
    EXPECT_EQ(RtfOf(builder), c.rtf) << c.name;
  }
}

TEST(RtfBuilderTest, MultiByteCodePagesMarkDoubleByteCharactersWithAQuestionMark) {
  DBCSRtfBuilder builder(932);
  builder.WriteText(u"\u3042\uff71\u00e9x");
  // Hiragana A takes two bytes; half-width katakana A is one byte (0xB1); é is not in 932.
  EXPECT_EQ(RtfOf(builder), "\\u12354?\\u-143\\'b1\\u233\\'3fx");
  // The plain builder on the same page keeps one fallback byte too, but it is the first of the
  // pair 82 A0.
  RtfBuilder plain(932);
  plain.WriteText(u"\u3042");
  EXPECT_EQ(RtfOf(plain), "\\u12354\\'82");
}

TEST(RtfBuilderTest, HexRowsCountEverythingWrittenAndBreakOnlyInsideHex) {
  RtfBuilder builder(1252);
  builder.WriteTextDirect(std::u16string(196, u'x'));
  builder.WriteCommand(u"\\p");  // row count 198
  std::vector<uint8_t> bytes(300);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
  builder.WriteByteArrayAsHex(bytes);
  // Hex data leaves the builder as if a control word had been written, so the z is set off by a
  // space.
  builder.WriteChar(u'z');
  const std::string rtf = RtfOf(builder);
  std::string hex;
  for (uint8_t b : bytes) {
    const char digits[] = "0123456789abcdef";
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  // The space after \p brings the row to 199 characters, so the line breaks before the first byte.
  // The 600 digits then fill three rows of 200, with no break after the last.
  EXPECT_EQ(rtf, std::string(196, 'x') + "\\p \r\n" + hex.substr(0, 200) + "\r\n" +
                     hex.substr(200, 200) + "\r\n" + hex.substr(400) + " z");
  EXPECT_EQ(rtf.find("\r\n"), 199u);

  // A stream other than memory goes in 4 KB chunks joined without spaces.
  std::vector<uint8_t> big(5000, 0xAB);
  core::ReadOnlyMemoryStream stream(big);
  RtfBuilder streamed(1252);
  // 5000 bytes take two chunks, 4096 and 904.
  streamed.WriteStreamAsHex(stream);
  std::string plain = RtfOf(streamed);
  // Only line breaks are removed, so a space written where the chunks join would still fail the
  // comparison.
  std::erase(plain, '\r');
  std::erase(plain, '\n');
  std::string expected;
  for (int i = 0; i < 5000; ++i) expected += "ab";
  EXPECT_EQ(plain, expected);
  EXPECT_TRUE(streamed.IsPreviousWriteCommand());
}

TEST(RtfBuilderTest, ContentMovesBetweenBuilders) {
  RtfBuilder body(1252);
  body.WriteCommand(u"\\par");
  RtfBuilder header(1252);
  header.WriteCommand(u"\\rtf", 1);
  // The moved content starts with a backslash, yet the space owed after \rtf1 is written before
  // it, unlike between two WriteCommand calls. The source builder is left empty.
  header.WriteRtfContent(body.RtfContent());
  EXPECT_EQ(RtfOf(header), "\\rtf1 \\par");
  EXPECT_EQ(body.RtfContent().Length(), 0);
  auto content = header.ExtractRtfContent();
  EXPECT_EQ(core::U8(content->ToString()), "\\rtf1 \\par");
  EXPECT_EQ(header.RtfContent().Length(), 0);
}

TEST(RtfExportHelperTest, FontColourAndUserNumbers) {
  RtfExportHelper helper;
  EXPECT_EQ(helper.DefaultFontIndex(), 0);
  EXPECT_EQ(helper.FontNamesCollection()[0], u"Calibri");
  // An empty name gives the default font and adds no entry; the count of 3 below confirms it.
  EXPECT_EQ(helper.GetFontNameIndex(u""), 0);
  EXPECT_EQ(helper.GetFontNameIndex(u"calibri"), 0);
  EXPECT_EQ(helper.GetFontNameIndex(u"Arial"), 1);
  EXPECT_EQ(helper.GetFontNameIndex(u"arial"), 1);
  EXPECT_EQ(helper.GetFontNameIndex(u"Courier New"), 2);
  EXPECT_EQ(helper.FontNamesCollection().size(), 3u);

  EXPECT_EQ(helper.GetColorIndex(0), 0);
  // A colour with zero alpha shares entry 0 whatever its other channels hold, and is not added to
  // the table.
  EXPECT_EQ(helper.GetColorIndex(0x00FFFFFF), 0);
  EXPECT_EQ(helper.GetColorIndex(0xFFFF0000), 1);
  EXPECT_EQ(helper.GetColorIndex(0xFF00FF00), 2);
  EXPECT_EQ(helper.GetColorIndex(0xFFFF0000), 1);
  EXPECT_EQ(helper.ColorCollection(), (std::vector<AlphaColor>{0, 0xFFFF0000, 0xFF00FF00}));

  EXPECT_EQ(RtfExportHelper::BlendWithWhite(0xFF123456), 0xFF123456u);
  // Alpha 0x80 is 128, so black over white leaves 255 - 128 = 127 = 0x7F in each channel, and the
  // result is opaque.
  EXPECT_EQ(RtfExportHelper::BlendWithWhite(0x80000000), 0xFF7F7F7Fu);
  EXPECT_EQ(RtfExportHelper::BlendWithWhite(0x00000000), 0xFFFFFFFFu);

  // User names are matched without regard to case and numbered from 0.
  EXPECT_EQ(helper.AddUser(u"Ann"), 0);
  EXPECT_EQ(helper.AddUser(u"ANN"), 0);
  EXPECT_EQ(helper.AddUser(u"Bob"), 1);
}

TEST(CodePagesTest, CharsetsSingleBytePagesAndCharacterBytes) {
  using namespace platform::text;
  for (int32_t charset :
       {0, 2, 77, 128, 129, 130, 134, 136, 161, 162, 163, 177, 178, 186, 204, 222, 238})
    EXPECT_EQ(CharsetFromCodePage(CodePageFromCharset(charset)), charset) << charset;
  EXPECT_EQ(CharsetFromCodePage(65001), 0);
  EXPECT_TRUE(IsSingleByteCodePage(1252));
  EXPECT_TRUE(IsSingleByteCodePage(1251));
  EXPECT_FALSE(IsSingleByteCodePage(932));
  EXPECT_FALSE(IsSingleByteCodePage(65001));

  CodePageEncoder encoder;
  std::string bytes;
  encoder.EncodeChar(1252, u'\u20ac', bytes);
  EXPECT_EQ(bytes, "\x80");
  // The result replaces what the string held: the byte 0x80 from the call before is gone.
  encoder.EncodeChar(1252, u'\u0416', bytes);
  EXPECT_EQ(bytes, "?");
  encoder.EncodeChar(1251, u'\u0416', bytes);
  EXPECT_EQ(bytes, "\xc6");
  encoder.EncodeChar(932, u'\u3042', bytes);
  EXPECT_EQ(bytes, "\x82\xa0");
  // Half of a surrogate pair is no character by itself and becomes a question mark.
  encoder.EncodeChar(932, u'\xd800', bytes);
  EXPECT_EQ(bytes, "?");
  // Johab (charset 130), which ICU does not carry, through iconv.
  encoder.EncodeChar(1361, u'\uac00', bytes);
  EXPECT_EQ(bytes, "\x88\x61");
  encoder.EncodeChar(1361, u'a', bytes);
  EXPECT_EQ(bytes, "a");
  encoder.EncodeChar(1361, u'\u0416', bytes);
  EXPECT_EQ(bytes, "\xde\xa8");
  encoder.EncodeChar(1361, u'\u0e01', bytes);
  EXPECT_EQ(bytes, "?");
  // The symbol page maps U+F041 to its low byte, 0x41.
  encoder.EncodeChar(kSymbolCodePage, u'\uf041', bytes);
  EXPECT_EQ(bytes, "A");
  // An unknown page is an error, whereas an unmappable character only gives a question mark.
  EXPECT_THROW(encoder.EncodeChar(12345678, u'a', bytes), core::ArgumentException);
}

}  // namespace
}  // namespace qv::wp::test
