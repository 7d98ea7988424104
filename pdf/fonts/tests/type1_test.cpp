// Type 1 programs: file data, ciphers, parsing, the rebuilt header and the simple-font
// mapping, over small programs and over every Type 1 font of fonts-urw-base35 compared
// with FreeType.
#include <gtest/gtest.h>

#include <freetype/freetype.h>
#include <freetype/ftglyph.h>
#include <freetype/t1tables.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/exception.h"
#include "pdf/fonts/code_point_mapping.h"
#include "pdf/fonts/glyph_names.h"
#include "pdf/fonts/pdf_font.h"
#include "pdf/fonts/postscript.h"
#include "pdf/fonts/type1_file_data.h"
#include "pdf/fonts/type1_program.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/exceptions.h"
#include "tests/support/peers.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

// Builds Type 1 fonts in memory, splits them into clear text, encrypted part and trailer with
// PDFType1FontFileData, and parses the result with PDFType1FontClassicFontProgram. The helpers
// encrypt a private part and join it to a clear part, so each test can vary one piece. A parsed
// program can write a new clear header, which fits in front of the encrypted bytes it came with.
// The last test runs this path over installed fonts with FreeType as the reference, and over PFB
// and PFA forms of them when the conversion tools are present.
std::vector<uint8_t> T1Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

// The stream is opened in binary mode because encrypted bytes can look like line ends, which a
// text mode may translate.
std::vector<uint8_t> T1ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The cipher works on a span, so the local byte vector has to live until Encrypt has returned its
// own vector. Two calls with the same text can give different bytes, which the tests below allow
// for.
std::vector<uint8_t> T1EncryptBinary(const std::string& plain) {
  const std::vector<uint8_t> bytes = T1Bytes(plain);
  PDFType1FontEexecBinaryCipher cipher{std::span<const uint8_t>(bytes)};
  return cipher.Encrypt();
}

// A small program: the clear text, the binary eexec part, the trailer.
PDFType1FontFileData T1MakeProgram(const std::string& clear, const std::string& eexec) {
  std::vector<uint8_t> data = T1Bytes(clear);
  const std::vector<uint8_t> cipher = T1EncryptBinary(eexec);
  data.insert(data.end(), cipher.begin(), cipher.end());
  // The line break in front of the zeros counts as trailer, not as cipher: 1 + 512 + 13 = 526
  // bytes.
  const std::string trailer = "\n" + std::string(512, '0') + "\ncleartomark\n";
  data.insert(data.end(), trailer.begin(), trailer.end());
  // The lengths come from the separate parts and not from data, so it does not matter whether data
  // is moved before they are read.
  return PDFType1FontFileData::Create(std::move(data), static_cast<int32_t>(clear.size()),
                                      static_cast<int32_t>(cipher.size()),
                                      static_cast<int32_t>(trailer.size()));
}

// The number before each RD must equal the count of raw bytes after the single space that follows
// it, since RD reads exactly that many: 3 for abc, 2 for xy. The code starts with the font
// dictionary on the operand stack; "2 index" fetches it again from below /Private and its
// dictionary. The order .notdef, A, B gives the glyph numbers 0, 1 and 2 that the mapping tests
// expect.
const std::string kT1Eexec =
    "dup /Private 8 dict dup begin\n"
    "/RD {string currentfile exch readstring pop} executeonly def\n"
    "/ND {noaccess def} executeonly def\n"
    "/NP {noaccess put} executeonly def\n"
    "/Subrs 1 array dup 0 3 RD abc NP ND\n"
    "2 index /CharStrings 3 dict dup begin\n"
    "/.notdef 2 RD xy ND /A 2 RD xy ND /B 2 RD xy ND\n"
    "end end readonly put noaccess put\n"
    "dup /FontName get exch definefont pop\n"
    "mark currentfile closefile\n";

// The extra text lands inside the open font dictionary. "currentdict end" then closes that
// dictionary but leaves it on the operand stack, where the encrypted part picks it up. The text
// ends one character after "eexec", which is where the cipher has to begin.
std::string T1Clear(const std::string& extra) {
  return "%!PS-AdobeFont-1.0: Test 001\n11 dict begin\n/FontName /Test def\n/FontType 1 def\n" +
         extra + "currentdict end\ncurrentfile eexec\n";
}

TEST(Type1FileDataTest, LengthsAreCorrectedFromTheData) {
  // Length1 stopping before "eexec" ends one character after it.
  const std::string clear = T1Clear("");
  // The walk back from "cleartomark" takes zeros and white space: a cipher ending in one
  // of them would lose it, so the fixture picks a cipher that does not.
  std::vector<uint8_t> cipher;
  do {
    cipher = T1EncryptBinary(kT1Eexec);
  } while (std::string(" 0\r\n\t\f", 7).find(static_cast<char>(cipher.back())) !=
               std::string::npos ||
           cipher.back() == 0);
  std::vector<uint8_t> data = T1Bytes(clear);
  data.insert(data.end(), cipher.begin(), cipher.end());
  const std::string trailer = std::string(512, '0') + "\r\n" + "cleartomark";
  data.insert(data.end(), trailer.begin(), trailer.end());
  const auto size = static_cast<int32_t>(data.size());
  // The two lengths add up to the data size, so the range check passes and only the position of
  // the split is wrong.
  PDFType1FontFileData record = PDFType1FontFileData::Create(data, 10, size - 10, 0);
  EXPECT_EQ(record.PlainTextLength, static_cast<int32_t>(clear.size()));
  // The trailer is 512 zeros, two line end characters and the 11 letters of "cleartomark", 525
  // bytes in all. The cipher is what remains between the corrected ends.
  EXPECT_EQ(record.NullSegmentLength, 512 + 2 + 11);
  EXPECT_EQ(record.CipherTextLength, static_cast<int32_t>(cipher.size()));
  EXPECT_FALSE(record.IsNull());

  // PFB segments 100, 200 and 532.
  std::vector<uint8_t> pfb;
  // A PFB segment starts with the byte 128, its type and a four-byte length, low byte first: 532
  // is written as 20, 2, 0, 0.
  auto segment = [&](uint8_t type, uint32_t length, uint8_t fill) {
    pfb.insert(pfb.end(), {128, type, uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16),
                           uint8_t(length >> 24)});
    pfb.insert(pfb.end(), length, fill);
  };
  segment(1, 100, 'a');
  segment(2, 200, 'b');
  segment(1, 532, '0');
  // The end marker has a type but no length.
  pfb.insert(pfb.end(), {128, 3});
  record = PDFType1FontFileData::Create(pfb, 0, 0, 0);
  // The segment headers are gone from the stored bytes: 100 + 200 + 532 = 832. The three lengths
  // come from the headers, as the caller passes zeros.
  EXPECT_EQ(record.Bytes().size(), 832u);
  EXPECT_EQ(record.PlainTextLength, 100);
  EXPECT_EQ(record.CipherTextLength, 200);
  EXPECT_EQ(record.NullSegmentLength, 532);
  // A third length past the data is cut to it.
  std::vector<uint8_t> cut(pfb.begin(), pfb.end() - 102);
  // The cut takes the 2 bytes of the end marker and 100 zeros, which leaves 532 - 100 = 432.
  EXPECT_EQ(PDFType1FontFileData::Create(cut, 0, 0, 0).NullSegmentLength, 432);

  // Negative lengths, lengths past the data and PFB segments past it abort.
  EXPECT_THROW(PDFType1FontFileData::Create(data, -1, 0, 0), PDFAbortException);
  // The clear part takes 10 bytes, so a cipher as long as the whole data ends 10 bytes past it.
  EXPECT_THROW(PDFType1FontFileData::Create(data, 10, size, 0), PDFAbortException);
  std::vector<uint8_t> bad = pfb;
  // Three of the four length bytes of the first segment are set, giving 16777215 for a buffer of
  // 852 bytes.
  bad[2] = 0xFF, bad[3] = 0xFF, bad[4] = 0xFF;
  EXPECT_THROW(PDFType1FontFileData::Create(bad, 0, 0, 0), PDFAbortException);
  bad = pfb;
  // The second header starts at 6 + 100 = 106, so its length begins at index 108. The value
  // becomes 65535, with 740 bytes left behind that header.
  bad[108] = 0xFF, bad[109] = 0xFF;
  EXPECT_THROW(PDFType1FontFileData::Create(bad, 0, 0, 0), PDFAbortException);
  // A binary part in several blocks is joined.
  std::vector<uint8_t> blocks;
  // Just the low byte of the length is written, so a block must stay below 256 bytes. No end
  // marker follows these blocks; the end of the data finishes them.
  auto block = [&](uint8_t type, uint32_t length, uint8_t fill) {
    blocks.insert(blocks.end(), {128, type, uint8_t(length), 0, 0, 0});
    blocks.insert(blocks.end(), length, fill);
  };
  block(1, 100, 'a');
  block(2, 150, 'b');
  block(2, 50, 'b');
  block(1, 32, '0');
  record = PDFType1FontFileData::Create(blocks, 0, 0, 0);
  // The two type 2 blocks count as one cipher, 150 + 50 = 200, even though each has its own
  // header.
  EXPECT_EQ(record.CipherTextLength, 200);
  EXPECT_EQ(record.NullSegmentLength, 32);
}

TEST(Type1FileDataTest, ParsesTheDescriptorsFontFile) {
  Ref<PDFDictionary> descriptor = MakeRef<PDFDictionary>();
  // A descriptor without a FontFile gives a null record rather than an exception.
  EXPECT_TRUE(PDFType1FontFileData::Parse(*descriptor).IsNull());
  const std::string clear = T1Clear("");
  std::vector<uint8_t> data = T1Bytes(clear);
  const std::vector<uint8_t> cipher = T1EncryptBinary(kT1Eexec);
  // No zeros or "cleartomark" follow the cipher here, so its right length is everything after the
  // clear text.
  data.insert(data.end(), cipher.begin(), cipher.end());
  Ref<PDFDictionary> streamDictionary = MakeRef<PDFDictionary>();
  streamDictionary->Add(u"Length1", MakeRef<PDFInteger>(static_cast<int32_t>(clear.size())));
  streamDictionary->Add(u"Length2", MakeRef<PDFInteger>(static_cast<int32_t>(cipher.size())));
  Ref<PDFStream> stream = MakeRef<PDFStream>(data, nullptr, streamDictionary.get());
  descriptor->Add(u"FontFile", stream);
  // Length3 missing, lengths past the data, a negative one, none for the encrypted part:
  // the parts are found in the data.
  const auto lengths = [&](int32_t length1, int32_t length2, int32_t length3) {
    streamDictionary->Add(u"Length1", MakeRef<PDFInteger>(length1));
    streamDictionary->Add(u"Length2", MakeRef<PDFInteger>(length2));
    streamDictionary->Add(u"Length3", MakeRef<PDFInteger>(length3));
  };
  const auto clearSize = static_cast<int32_t>(clear.size()),
             cipherSize = static_cast<int32_t>(cipher.size());
  // Variant 0 uses the stream dictionary as built above, with no Length3. Each later variant sets
  // all three lengths first, and variant 4 holds the right ones. All five must end in the same
  // split.
  for (int variant = 0; variant < 5; ++variant) {
    SCOPED_TRACE(variant);
    if (variant == 1) lengths(99999999, cipherSize, 0);
    if (variant == 2) lengths(clearSize, cipherSize, -5);
    if (variant == 3) lengths(clearSize, 0, 0);
    if (variant == 4) lengths(clearSize, cipherSize, 0);
    const PDFType1FontFileData record = PDFType1FontFileData::Parse(*descriptor);
    EXPECT_FALSE(record.IsNull());
    EXPECT_EQ(record.PlainTextLength, clearSize);
    EXPECT_EQ(record.CipherTextLength, cipherSize);
    EXPECT_TRUE(PDFType1FontClassicFontProgram::Parse(u"Test", record));
  }
}

// The first four bytes decide: hexadecimal digits and white space mean a hexadecimal section, and
// one other byte means binary. In "ab\x01z" the third byte settles it, although the first two are
// digits.
TEST(Type1CipherTest, HexadecimalOrBinary) {
  const struct {
    const char* Data;
    bool Ascii;
  } cases[] = {{"d9d66f63", true}, {" \r\n0A9", true}, {"\x80\x01xy", false}, {"ab\x01z", false}};
  for (const auto& c : cases) {
    const std::vector<uint8_t> data = T1Bytes(c.Data);
    EXPECT_EQ(PDFType1FontEexecCipher::IsASCIICipher(data, 0), c.Ascii) << c.Data;
    // Four bytes are the least a cipher can be made from; the three bytes tried after the loop
    // give null.
    EXPECT_NE(PDFType1FontEexecCipher::CreateCipher(data, 0, 4), nullptr);
  }
  EXPECT_EQ(PDFType1FontEexecCipher::CreateCipher(T1Bytes("abc"), 0, 3), nullptr);

  // Binary encryption never starts with four hexadecimal-looking bytes and decrypts back.
  const std::string plain = "0123 hello eexec world";
  // The leading bytes of a binary cipher can differ from one call to the next, so one round would
  // say little about them. Decrypt must also drop them again, since its result is compared with
  // the bare text.
  for (int i = 0; i < 2000; ++i) {
    const std::vector<uint8_t> cipher = T1EncryptBinary(plain);
    ASSERT_FALSE(PDFType1FontEexecCipher::IsASCIICipher(cipher, 0));
    ASSERT_FALSE(cipher[0] == ' ' || cipher[0] == '\n' || cipher[0] == '\r' || cipher[0] == '\t');
    PDFType1FontEexecBinaryCipher decrypt{std::span<const uint8_t>(cipher)};
    ASSERT_EQ(decrypt.Decrypt(), T1Bytes(plain));
  }
  // A hexadecimal section ends at its first character that is no digit.
  const std::vector<uint8_t> binary = T1EncryptBinary("abcdef");
  std::string hex;
  for (uint8_t b : binary) {
    char buffer[4];
    std::snprintf(buffer, sizeof buffer, "%02x", b);
    hex += buffer;
    // A line break after the third byte puts white space inside the section, which decryption has
    // to skip without losing its place in a digit pair.
    if (hex.size() == 6) hex += "\n";
  }
  // The first z ends the section, so the two zeros after it must not turn into another byte.
  const std::vector<uint8_t> hexBytes = T1Bytes(hex + "zz00");
  PDFType1FontEexecASCIICipher ascii{std::span<const uint8_t>(hexBytes)};
  EXPECT_EQ(ascii.Decrypt(), T1Bytes("abcdef"));
}

TEST(Type1ProgramTest, ParsesASmallProgram) {
  // The doubled backslash reaches the PostScript text as \( and so puts one unbalanced parenthesis
  // into the string, read back as "a (b". The encoding is filled with .notdef for all 256 codes
  // before 65 and 66 get their names.
  const PDFType1FontFileData file = T1MakeProgram(
      T1Clear("/FontInfo 3 dict dup begin /Notice (a \\(b) def /FSType 4 def /version (2.5) def "
              "end def\n"
              "/FontMatrix [0.001 0 0 0.001 0] readonly def\n/FontBBox {-10 -20 300 400} def\n"
              "/Encoding 256 array 0 1 255 {1 index exch /.notdef put} for dup 65 /A put "
              "dup 66 /B put readonly def\n"),
      kT1Eexec);
  const Ref<PDFType1FontClassicFontProgram> program =
      PDFType1FontClassicFontProgram::Parse(u"Test", file);
  ASSERT_TRUE(program);
  EXPECT_EQ(program->FontName(), u"Test");
  EXPECT_EQ(program->FontType(), 1);
  ASSERT_TRUE(program->FontInfo());
  EXPECT_EQ(program->FontInfo()->Notice, u"a (b");
  EXPECT_EQ(program->FontInfo()->FSType, 4);
  EXPECT_EQ(program->FontMatrix(), kType1IdentityMatrix);  // five numbers give the identity
  EXPECT_EQ(program->FontBBox().Left, -10);
  EXPECT_EQ(program->FontBBox().Top, 400);
  ASSERT_TRUE(program->CharStrings());
  EXPECT_EQ(program->CharStrings()->Count(), 3);
  EXPECT_EQ(program->Encoding().size(), 256u);
  EXPECT_EQ(program->Encoding()[65], u"A");
  // The private data of a classic program keeps the defaults.
  EXPECT_EQ(program->PrivateData()->BlueScale, 0.039625);

  // The rebuilt header escapes the texts and parses back to the same values.
  const core::String header = program->ToPostScript();
  EXPECT_NE(header.find(u"/Notice (a \\(b) readonly def"), core::String::npos);
  EXPECT_NE(header.find(u"dup 65 /A put"), core::String::npos);
  // The version after the font name comes from the FontInfo entry (2.5), not from the 001 of the
  // first line of the source.
  EXPECT_EQ(header.substr(0, 24), u"%!FontType1-1.0: Test 2.");

  // Mapping with the embedded encoding, and through the PDF encoding's names.
  PDFStandardEncoding standard;
  // Differences adds a name for code 67 on top of the program's own encoding.
  standard.Differences()[67] = u"B";
  std::vector<int16_t> codes = {65, 66, 67, 68};
  EXPECT_TRUE(program->GetSimpleMapping(&standard)->UpdateCodePoints(codes, true));
  // 65 and 66 are named A and B by the embedded vector and give glyphs 1 and 2. 67 gives 2 through
  // Differences, and 68 is .notdef, glyph 0.
  EXPECT_EQ(codes, (std::vector<int16_t>{1, 2, 2, 0}));
  PDFSimpleFontEncoding win(&qeFontFileWinAnsiEncoding());
  codes = {65, 66, 67};
  program->GetSimpleMapping(&win)->UpdateCodePoints(codes, true);
  // Here the names come from the Windows encoding: it calls 67 C, which the program does not have,
  // so the code becomes 0.
  EXPECT_EQ(codes, (std::vector<int16_t>{1, 2, 0}));
  codes = {65, 66, 200};
  // With false as the second argument the codes stay as they were and the call reports false.
  EXPECT_FALSE(program->GetSimpleMapping(&win)->UpdateCodePoints(codes, false));
  EXPECT_EQ(codes, (std::vector<int16_t>{65, 66, 0xC8}));

  // Validate takes the descriptor's box only when the program has none, and the name.
  PDFType1FontClassicFontProgram empty;
  Ref<PDFSimpleFont> font = MakeRef<PDFSimpleFont>();
  font->SetUniqueName(u"Unique");
  Ref<PDFCustomFontDescriptor> descriptor = MakeRef<PDFCustomFontDescriptor>();
  descriptor->FontBBox = PDFRectangle(1, 2, 3, 4);
  font->SetFontDescriptor(descriptor.get());
  // The name is replaced by the font's unique name, while the box keeps its left edge of -10
  // instead of the descriptor's 1.
  program->Validate(*font);
  EXPECT_EQ(program->FontName(), u"Unique");
  EXPECT_EQ(program->FontBBox().Left, -10);
}

TEST(Type1ProgramTest, EncodingByNameAndNoFontInfo) {
  const PDFType1FontFileData file =
      T1MakeProgram(T1Clear("/Encoding /StandardEncoding def\n"), kT1Eexec);
  const Ref<PDFType1FontClassicFontProgram> program =
      PDFType1FontClassicFontProgram::Parse(u"X", file);
  ASSERT_TRUE(program);
  // A named encoding leaves the vector empty, so the header below contains no "dup" entries for
  // single codes.
  EXPECT_TRUE(program->Encoding().empty());
  const core::String header = program->ToPostScript();
  // Without a FontInfo dictionary there is no version to write, and 001.001 takes its place.
  EXPECT_EQ(header.substr(0, 30), u"%!FontType1-1.0: Test 001.001\n");
  EXPECT_EQ(header.find(u"dup "), core::String::npos);
  PDFStandardEncoding standard;
  standard.Differences()[1] = u"B";
  std::vector<int16_t> codes = {65, 1};
  program->GetSimpleMapping(&standard)->UpdateCodePoints(codes, true);
  // With an empty vector code 65 finds no name and becomes 0, although the program has a glyph A.
  // Code 1 is named B by Differences and becomes 2.
  EXPECT_EQ(codes, (std::vector<int16_t>{0, 2}));
}

TEST(Type1ProgramTest, ProgramsWithoutDictionaryOrCipher) {
  // An empty operand stack after the clear text, or a cipher below four bytes: no program.
  std::vector<uint8_t> data = T1Bytes("1 pop currentfile eexec\nab");
  EXPECT_FALSE(
      PDFType1FontClassicFontProgram::Parse(u"", PDFType1FontFileData::Create(data, 0, 0, 0)));
  // This time a dictionary is on the stack, so the two-byte cipher alone is the reason for getting
  // no program.
  data = T1Bytes("1 dict currentfile eexec\nab");
  EXPECT_FALSE(
      PDFType1FontClassicFontProgram::Parse(u"", PDFType1FontFileData::Create(data, 0, 0, 0)));
  // A top of stack that is no dictionary raises.
  data = T1Bytes("1 currentfile eexec\nabcdefgh");
  EXPECT_THROW(
      PDFType1FontClassicFontProgram::Parse(u"", PDFType1FontFileData::Create(data, 0, 0, 0)),
      PDFException);
}

TEST(Type1ProgramTest, CyclesAmongItsDictionariesAreBroken) {
  // The FontInfo dictionary is never ended: the second def defines it in itself and the
  // font's own entries go into it. The character strings then get the program itself.
  const std::string clear =
      "%!PS-AdobeFont-1.0: Test 001\n11 dict begin\n"
      "/FontInfo 2 dict dup begin /Notice (a) def def\n/FontName /Test def\n/FontType 1 def\n"
      "currentdict end\ncurrentfile eexec\n";
  std::string eexec = kT1Eexec;
  // The insertion has to come after definefont, or findfont would not know /Test yet, and before
  // closefile ends the encrypted part.
  eexec.insert(eexec.find("mark currentfile"),
               "/Test findfont /CharStrings get /Self /Test findfont put\n");
  const Ref<PDFType1FontClassicFontProgram> program =
      PDFType1FontClassicFontProgram::Parse(u"Test", T1MakeProgram(clear, eexec));
  ASSERT_TRUE(program);
  ASSERT_TRUE(program->FontInfo());
  EXPECT_EQ(program->FontInfo()->Notice, u"a");
  // What the program keeps stays whole but for the reference back to the program, and
  // nothing but the caller holds it.
  ASSERT_TRUE(program->CharStrings());
  // The count is the three glyphs plus Self: the entry stays, and its value is replaced by a null
  // object.
  EXPECT_EQ(program->CharStrings()->Count(), 4);
  EXPECT_TRUE(dynamic_cast<const PDFNull*>(program->CharStrings()->GetObject(u"Self")));
  // With reference counting, a cycle left in place would keep the count above 1 and the program
  // would never be freed.
  EXPECT_EQ(program->ReferenceCount(), 1);
  EXPECT_EQ(program->CharStrings()->ReferenceCount(), 1);
}

// --- Against FreeType -----------------------------------------------------------------

struct T1FreeType {
  FT_Library library = nullptr;
  // The library has to outlive the faces opened from it, so the test declares it before them and
  // it is destroyed after them.
  T1FreeType() { FT_Init_FreeType(&library); }
  ~T1FreeType() { FT_Done_FreeType(library); }
};

struct T1Face {
  FT_Face face = nullptr;
  // FreeType reads a memory face from the caller's buffer without copying it, so the bytes must
  // live as long as the face does.
  std::vector<uint8_t> bytes;
  T1Face(FT_Library library, std::vector<uint8_t> data) : bytes(std::move(data)) {
    // FreeType returns 0 for success. A failed load leaves the face null, which callers check and
    // the destructor skips.
    if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face))
      face = nullptr;
  }
  ~T1Face() {
    if (face) FT_Done_Face(face);
  }
  std::string GlyphName(FT_UInt index) const {
    // The buffer starts zeroed, so a failed name lookup gives an empty string.
    char name[256] = {};
    FT_Get_Glyph_Name(face, index, name, sizeof name);
    return name;
  }
  // The unscaled outline points of a glyph.
  std::vector<std::pair<long, long>> Outline(const char* name) const {
    // A name the font does not have gives index 0, and so the outline of .notdef.
    const FT_UInt index = FT_Get_Name_Index(face, name);
    // Unscaled loading gives points in font units and needs no size to be set. Hinting is off
    // because it could move the points.
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING)) return {};
    const FT_Outline& outline = face->glyph->outline;
    // The points are copied because the glyph slot is overwritten by the next load.
    std::vector<std::pair<long, long>> points;
    for (int i = 0; i < outline.n_points; ++i)
      points.emplace_back(outline.points[i].x, outline.points[i].y);
    return points;
  }
};

// Only the clear part is new; cipher and trailer are appended byte for byte. The result therefore
// loads correctly only if the new header leaves the operand stack as the private part expects it.
std::vector<uint8_t> T1Rebuild(const PDFType1FontClassicFontProgram& program,
                               std::span<const uint8_t> cipher, std::span<const uint8_t> trailer) {
  const std::string header = core::U8(program.ToPostScript());
  std::vector<uint8_t> bytes(header.begin(), header.end());
  bytes.insert(bytes.end(), cipher.begin(), cipher.end());
  bytes.insert(bytes.end(), trailer.begin(), trailer.end());
  return bytes;
}

// A failed ASSERT in here leaves this helper, not the calling test, which goes on with its next
// step.
void T1ExpectSameGlyphs(const T1Face& original, const T1Face& rebuilt, const std::string& label) {
  ASSERT_TRUE(rebuilt.face) << label;
  EXPECT_EQ(rebuilt.face->num_glyphs, original.face->num_glyphs) << label;
  EXPECT_STREQ(FT_Get_Postscript_Name(rebuilt.face), FT_Get_Postscript_Name(original.face))
      << label;
  // Every seventh glyph is compared, beginning with 0. Names are taken from the first face and
  // looked up in both, so a different glyph order does not matter.
  for (FT_Long i = 0; i < original.face->num_glyphs; i += 7) {
    const std::string name = original.GlyphName(static_cast<FT_UInt>(i));
    EXPECT_EQ(rebuilt.Outline(name.c_str()), original.Outline(name.c_str()))
        << label << " " << name;
  }
}

// A missing folder gives an empty list, on which the test reports the missing fonts. The list is
// sorted because directory iteration has no fixed order.
std::vector<std::filesystem::path> T1UrwFonts() {
  std::vector<std::filesystem::path> fonts;
  const std::filesystem::path folder = "/usr/share/fonts/type1/urw-base35";
  if (std::filesystem::exists(folder))
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().extension() == ".t1") fonts.push_back(entry.path());
  std::sort(fonts.begin(), fonts.end());
  return fonts;
}

bool T1Run(const std::string& command) {
  return std::system(command.c_str()) == 0;
}

TEST(Type1ProgramTest, UrwFontsAgreeWithFreeType) {
  const auto fonts = T1UrwFonts();
  if (fonts.empty()) QV_PEER_MISSING() << "fonts-urw-base35 is not installed";
  // Without both tools the loop still makes the FreeType comparisons and skips the PFB and PFA
  // rounds.
  const bool t1utils = T1Run("command -v t1ascii >/dev/null && command -v t1binary >/dev/null");
  const test::TempDir tempDir;
  const std::filesystem::path temp = core::U8(tempDir.Path());
  T1FreeType ft;
  for (const auto& path : fonts) {
    const std::string label = path.filename().string();
    std::vector<uint8_t> bytes = T1ReadFile(path);
    const T1Face face(ft.library, bytes);
    ASSERT_TRUE(face.face) << label;
    // The whole file size is passed as the clear length, so the split has to be found from the
    // data.
    const PDFType1FontFileData file =
        PDFType1FontFileData::Create(bytes, static_cast<int32_t>(bytes.size()), 0, 0);
    const Ref<PDFType1FontClassicFontProgram> program =
        PDFType1FontClassicFontProgram::Parse(u"", file);
    ASSERT_TRUE(program) << label;

    EXPECT_EQ(core::U8(program->FontName()), FT_Get_Postscript_Name(face.face)) << label;
    PS_FontInfoRec info;
    // The strings in this record belong to the face, so they are read while it is open.
    ASSERT_EQ(FT_Get_PS_Font_Info(face.face, &info), 0) << label;
    ASSERT_TRUE(program->FontInfo()) << label;
    const Type1FontInfo& ours = *program->FontInfo();
    // FreeType leaves a missing string null; it is compared as empty text.
    auto text = [](const FT_String* s) { return std::string(s ? s : ""); };
    EXPECT_EQ(core::U8(ours.Version), text(info.version)) << label;
    EXPECT_EQ(core::U8(ours.Notice), text(info.notice)) << label;
    EXPECT_EQ(core::U8(ours.FullName), text(info.full_name)) << label;
    EXPECT_EQ(core::U8(ours.FamilyName), text(info.family_name)) << label;
    EXPECT_EQ(core::U8(ours.Weight), text(info.weight)) << label;
    // The casts cut off fractions, as FreeType keeps these values as integers.
    EXPECT_EQ(static_cast<FT_Long>(ours.ItalicAngle), info.italic_angle) << label;
    EXPECT_EQ(ours.IsFixedPitch, info.is_fixed_pitch != 0) << label;
    EXPECT_EQ(static_cast<FT_Short>(ours.UnderlinePosition), info.underline_position) << label;
    EXPECT_EQ(static_cast<FT_UShort>(ours.UnderlineThickness), info.underline_thickness) << label;

    const core::RectF& box = program->FontBBox();
    // FreeType's box is in whole units rounded outwards: a left edge of -10.5 has to match -11,
    // and a right edge of 10.5 has to match 11.
    EXPECT_EQ(std::floor(box.Left), face.face->bbox.xMin) << label;
    EXPECT_EQ(std::floor(box.Bottom), face.face->bbox.yMin) << label;
    EXPECT_EQ(std::ceil(box.Right), face.face->bbox.xMax) << label;
    EXPECT_EQ(std::ceil(box.Top), face.face->bbox.yMax) << label;

    // The glyphs, and every code of the encoding, name the same glyphs as FreeType's.
    const auto& numbers = program->GlyphNumbers();
    EXPECT_EQ(static_cast<FT_Long>(numbers.size()), face.face->num_glyphs) << label;
    // Selection returns 0 on success. A font without the standard charmap is compared through its
    // custom one.
    const bool standard = FT_Select_Charmap(face.face, FT_ENCODING_ADOBE_STANDARD) == 0;
    if (!standard) FT_Select_Charmap(face.face, FT_ENCODING_ADOBE_CUSTOM);
    int compared = 0;
    for (size_t code = 0; code < program->Encoding().size() && code < 256; ++code) {
      const core::String& name = program->Encoding()[code];
      // Codes without a name, or with a name the program has no glyph for, have nothing to
      // compare.
      if (name == u".notdef" || !numbers.count(name)) continue;
      // FreeType's standard charmap is Adobe's StandardEncoding, which the interpreter's
      // vector changes at a few codes.
      const core::String* adobe = qeFontFileStandardEncoding().Find(static_cast<uint8_t>(code));
      if (standard && (!adobe || *adobe != name)) continue;
      EXPECT_EQ(face.GlyphName(FT_Get_Char_Index(face.face, static_cast<FT_ULong>(code))),
                core::U8(name))
          << label << " code " << code;
      ++compared;
    }
    // The loop may skip many codes, so this makes sure that more than 50 were really compared.
    EXPECT_GT(compared, 50) << label;

    // The rebuilt header in front of the embedded eexec part loads with the same glyphs.
    const auto data = file.Bytes();
    // These spans point into the bytes of the file record, which therefore has to stay alive while
    // they are in use.
    const auto cipher = data.subspan(static_cast<size_t>(file.PlainTextLength),
                                     static_cast<size_t>(file.CipherTextLength));
    const auto trailer =
        data.subspan(static_cast<size_t>(file.PlainTextLength + file.CipherTextLength));
    T1ExpectSameGlyphs(face, T1Face(ft.library, T1Rebuild(*program, cipher, trailer)),
                       label + " rebuilt");

    if (!t1utils) continue;
    const std::string stem = (temp / path.stem()).string();
    // t1utils read PFB or PFA, not raw binary sections: hand them the three parts as a
    // PFB of three segments.
    {
      // The inner scope closes the stream, so the segments are on disk before t1ascii reads the
      // file.
      std::ofstream out(stem + ".raw.pfb", std::ios::binary);
      const std::span<const uint8_t> parts[3] = {
          data.first(static_cast<size_t>(file.PlainTextLength)), cipher, trailer};
      for (int i = 0; i < 3; ++i) {
        const auto n = static_cast<uint32_t>(parts[i].size());
        // The middle part, i == 1, is the binary segment of type 2; the clear text and trailer are
        // text segments of type 1.
        const char header[6] = {char(128),    char(i == 1 ? 2 : 1), char(n),
                                char(n >> 8), char(n >> 16),        char(n >> 24)};
        out.write(header, 6);
        out.write(reinterpret_cast<const char*>(parts[i].data()), static_cast<std::streamsize>(n));
      }
      out.write("\x80\x03", 2);
    }
    // The first tool turns the binary section into hexadecimal text, and the second turns that
    // text back into a PFB, so both readers get the same font.
    ASSERT_TRUE(T1Run("t1ascii '" + stem + ".raw.pfb' '" + stem + ".pfa'"));
    ASSERT_TRUE(T1Run("t1binary '" + stem + ".pfa' '" + stem + ".pfb'"));
    const PDFType1FontFileData pfb =
        PDFType1FontFileData::Create(T1ReadFile(stem + ".pfb"), 0, 0, 0);
    const Ref<PDFType1FontClassicFontProgram> fromPfb =
        PDFType1FontClassicFontProgram::Parse(u"", pfb);
    ASSERT_TRUE(fromPfb) << label << " pfb";
    EXPECT_EQ(fromPfb->FontName(), program->FontName());
    EXPECT_EQ(fromPfb->CharStrings()->Count(), program->CharStrings()->Count());

    const std::vector<uint8_t> pfaBytes = T1ReadFile(stem + ".pfa");
    // A PFA has no segment headers, so the split is searched for again, this time with a
    // hexadecimal cipher.
    const PDFType1FontFileData pfa =
        PDFType1FontFileData::Create(pfaBytes, static_cast<int32_t>(pfaBytes.size()), 0, 0);
    const Ref<PDFType1FontClassicFontProgram> fromPfa =
        PDFType1FontClassicFontProgram::Parse(u"", pfa);
    ASSERT_TRUE(fromPfa) << label << " pfa";
    EXPECT_EQ(fromPfa->CharStrings()->Count(), program->CharStrings()->Count());
    // The hexadecimal section re-encrypted as binary, behind the rebuilt header.
    const auto pfaData = pfa.Bytes();
    // The length of the section comes before its start here: the section begins where the clear
    // text ends.
    PDFType1FontEexecASCIICipher ascii(pfaData, pfa.CipherTextLength, pfa.PlainTextLength);
    const std::vector<uint8_t> plain = ascii.Decrypt();
    PDFType1FontEexecBinaryCipher binary{std::span<const uint8_t>(plain)};
    const std::vector<uint8_t> reencrypted = binary.Encrypt();
    // The trailer is cut with the PFA's own lengths, because its cipher takes about two characters
    // per byte and ends elsewhere than in the binary file.
    const auto pfaTrailer =
        pfaData.subspan(static_cast<size_t>(pfa.PlainTextLength + pfa.CipherTextLength));
    T1ExpectSameGlyphs(face, T1Face(ft.library, T1Rebuild(*fromPfa, reencrypted, pfaTrailer)),
                       label + " re-encrypted");
  }
}

}  // namespace
}  // namespace qv::pdf
