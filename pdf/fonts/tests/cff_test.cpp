// CFF structures, DICT operators, programs and both writers: small fixtures for the edge
// cases, the CFF tables of fonts-urw-base35's OpenType fonts and a generated 65,535-glyph
// CID-keyed font compared with FreeType, and the layout of offsets across the lengths of
// the compact integer encoding.
#include <gtest/gtest.h>

#include <freetype/freetype.h>
#include <freetype/ftcid.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "pdf/fonts/cff_program.h"
#include "pdf/fonts/cff_structures.h"
#include "pdf/fonts/cff_writer.h"
#include "pdf/fonts/code_point_mapping.h"
#include "pdf/fonts/pdf_font.h"
#include "pdf/model/document.h"
#include "pdf/model/document_repository.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/exceptions.h"
#include "tests/support/peers.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

// Reads the whole file through stream buffer iterators. A file that can't be opened gives an empty
// vector, not an error.
std::vector<uint8_t> CffTestRead(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The "CFF " table of an OpenType file (of the first font of a collection).
std::vector<uint8_t> CffTestTable(const std::vector<uint8_t>& font) {
  // Both readers are big-endian and work in uint32_t, so a high byte of 0x80 or more shifted to
  // the top in u32 doesn't touch a sign bit.
  auto u16 = [&](size_t p) { return static_cast<uint32_t>(font[p] << 8 | font[p + 1]); };
  auto u32 = [&](size_t p) { return u16(p) << 16 | u16(p + 2); };
  // A collection starts with "ttcf" and has the offset of its first font's table directory at byte
  // 12. In a plain font the directory is at 0.
  const size_t directory =
      font.size() > 16 && std::string(font.begin(), font.begin() + 4) == "ttcf" ? u32(12) : 0;
  const uint32_t count = u16(directory + 4);
  for (uint32_t i = 0; i < count; ++i) {
    // The directory has a 12-byte header, then 16-byte records with the tag at 0, the table's
    // offset at 8 and its length at 12. Table offsets count from the start of the file, in a
    // collection too, so `directory` is added to find the record but not to find the table.
    const size_t record = directory + 12 + 16 * i;
    if (std::string(font.begin() + static_cast<ptrdiff_t>(record),
                    font.begin() + static_cast<ptrdiff_t>(record) + 4) == "CFF ")
      return {font.begin() + u32(record + 8), font.begin() + u32(record + 8) + u32(record + 12)};
  }
  // A font without the table, such as one with TrueType outlines, gives an empty vector, which the
  // callers assert against before parsing.
  return {};
}

// --- Structures ---------------------------------------------------------------------------

TEST(CffStructuresTest, Indexes) {
  FontFileStream empty;
  // An INDEX without objects is its two-byte count alone, with neither an offset size nor offsets.
  CompactFontFormatBinaryIndex().Write(empty);
  EXPECT_EQ(empty.Data(), (std::vector<uint8_t>{0, 0}));
  CompactFontFormatBinaryIndex index;
  // The empty object in the middle checks that two equal offsets survive. The offsets are 1, 3, 3
  // and 4, and with four bytes for each the INDEX takes 2 + 1 + 16 + 3 = 22 bytes.
  index.Data() = {{1, 2}, {}, {3}};
  FontFileStream written;
  index.Write(written);
  EXPECT_EQ(static_cast<int64_t>(written.Data().size()), index.DataLength());
  // One byte would hold these offsets, yet the writer uses four, so the length of an INDEX doesn't
  // depend on how large its offsets are.
  EXPECT_EQ(written.Data()[2], 4);  // offSize 4
  FontFileStream back(written.TakeData());
  EXPECT_EQ(CompactFontFormatBinaryIndex(back).Data(), index.Data());

  // Decreasing offsets, offsets past the data and a cut offset array abort.
  const std::vector<std::vector<uint8_t>> bad = {
      {0, 2, 1, 1, 3, 2, 9, 9},     // decreasing
      {0, 1, 1, 1, 200, 9},         // object past the data
      {0xFF, 0xFF, 4, 0, 0, 0, 1},  // 65,535 objects, offsets cut
  };
  // The first case has the offsets 1, 3, 2, which give the second object a length of -1. The
  // second asks for 199 bytes where one is left. The third needs 65,536 offsets of four bytes and
  // has one.
  for (const auto& bytes : bad) {
    FontFileStream stream(bytes);
    EXPECT_THROW(CompactFontFormatBinaryIndex{stream}, PDFAbortException);
  }
  // A Top DICT INDEX must hold one object.
  FontFileStream two(std::vector<uint8_t>{0, 2, 1, 1, 2, 3, 7, 8});
  // The INDEX itself is well formed, with offsets 1, 2, 3 and one byte for each object, so the
  // count of two is what aborts.
  EXPECT_THROW(CompactFontFormatTopDictIndex{two}, PDFAbortException);
  // A name starting with a zero byte is empty.
  FontFileStream names(std::vector<uint8_t>{0, 2, 1, 1, 3, 5, 0, 'x', 'a', 'b'});
  // The first name is the bytes 0 and 'x'. The 'x' is dropped with it, but the entry keeps its
  // place, so "ab" stays the second name.
  const CompactFontFormatNameIndex nameIndex(names);
  EXPECT_EQ(nameIndex.Strings(), (std::vector<core::String>{u"", u"ab"}));
}

TEST(CffStructuresTest, StringsCharsetsEncodingsAndSelectors) {
  // The 391 standard strings have the SIDs 0 to 390, so the two "qq" of this INDEX get 391 and
  // 392.
  FontFileStream strings(std::vector<uint8_t>{0, 2, 1, 1, 3, 5, 'q', 'q', 'q', 'q'});
  const CompactFontFormatStringIndex index(strings);
  EXPECT_EQ(index.GetSID(u"qq"), 392);  // the later of two equal texts
  EXPECT_EQ(index.GetSID(u"space"), 1);
  // The two lookups differ on unknown text: TryGetSID gives 0, which is also the SID of .notdef,
  // while GetSID throws.
  EXPECT_EQ(index.TryGetSID(u"nothing"), 0);
  EXPECT_THROW(index.GetSID(u"nothing"), PDFException);
  EXPECT_EQ(index.GetItem(391), u"qq");
  EXPECT_EQ(index.GetItem(390), u"Semibold");
  // A string operand is one SID, so a list of two numbers is refused instead of read by its first.
  const double two[] = {1, 2};
  EXPECT_THROW(index.GetString(two), PDFException);

  // A format-1 range that runs past the glyphs is cut to them.
  FontFileStream ranges(std::vector<uint8_t>{1, 0, 10, 200});
  // The range starts at SID 10 and claims 200 more, but the count passed is 3. That count leaves
  // out .notdef, which a charset doesn't list.
  auto charset = Type1FontCustomCharset::Parse(ranges, 3);
  ASSERT_TRUE(charset);
  EXPECT_EQ(charset->GlyphSIDs(), (std::vector<uint16_t>{10, 11, 12}));
  // Since .notdef is glyph 0 and unlisted, the SID at list index i belongs to GID i + 1: SID 12 is
  // at index 2, so it is GID 3.
  EXPECT_EQ(charset->SIDToGIDMapping().at(12), 3);
  // A format-0 charset whose SIDs run past the data aborts.
  FontFileStream cut(std::vector<uint8_t>{0, 0, 5});
  // Three glyphs need six bytes of SIDs and two are there. Cut data aborts, whereas the unknown
  // format 7 below gives null, so a caller has to handle both.
  EXPECT_THROW(Type1FontCustomCharset::Parse(cut, 3), PDFAbortException);
  FontFileStream unknown(std::vector<uint8_t>{7});
  EXPECT_EQ(Type1FontCustomCharset::Parse(unknown, 3), nullptr);

  // An array encoding listing a code twice keeps the lower GID; supplements fill free codes.
  FontFileStream encodingBytes(std::vector<uint8_t>{0x80, 3, 65, 66, 65, 2, 65, 0, 10, 70, 0, 12});
  // The high bit of 0x80 announces supplements behind a format-0 array. The codes 65, 66, 65
  // belong to GIDs 1, 2 and 3, and the supplements give code 65 to SID 10 and code 70 to SID 12.
  auto encoding = Type1FontEncoding::Parse(encodingBytes);
  ASSERT_TRUE(encoding);
  // Supplements name glyphs by SID, so the mapping needs the charset parsed above: SID 12 is its
  // third glyph, which puts GID 3 at code 70.
  const auto table = encoding->GetCodeToGIDMapping(charset.get(), index);
  EXPECT_EQ(table[65], 1);
  EXPECT_EQ(table[66], 2);
  EXPECT_EQ(table[70], 3);
  // Format byte and code count, three codes, the supplement count, and two supplements of three
  // bytes each: 12 bytes.
  EXPECT_EQ(encoding->GetDataLength(), 2 + 3 + 1 + 6);

  // Format-3 FDSelect ranges fill only the glyphs that exist.
  FontFileStream selector(std::vector<uint8_t>{3, 0, 2, 0, 0, 1, 0, 2, 2, 0xFF, 0xFF});
  // The ranges start at glyph 0 with index 1 and at glyph 2 with index 2. The closing sentinel is
  // 65,535, so without the glyph count of 4 the last range would fill far more glyphs than there
  // are.
  auto select = Type1FontCIDGlyphGroupSelector::Parse(selector, 4);
  ASSERT_TRUE(select);
  EXPECT_EQ(select->GlyphGroupIndexes(), (std::vector<uint8_t>{1, 1, 2, 2}));
  // Format byte, two-byte range count, two ranges of three bytes and the two-byte sentinel.
  EXPECT_EQ(select->DataLength(), 11);
}

// --- Programs -------------------------------------------------------------------------------

// A small CFF program: header, name, the Top DICT given, strings, no global subroutines,
// then `tail` (the data the DICT points at, from offset `TailOffset`).
struct CffTestFont {
  std::vector<uint8_t> Bytes;
  // Counted from the start of Bytes, as the offsets in a Top DICT are. It moves with the encoded
  // length of the DICT and with the strings.
  int32_t TailOffset = 0;
};

// The order of the writes is the order CFF prescribes: each INDEX has no pointer to it and is
// found at the end of the one before, so none may be left out or moved, even when empty.
CffTestFont CffTestMake(const std::vector<uint8_t>& dict, const std::vector<std::string>& strings,
                        const std::vector<uint8_t>& tail) {
  FontFileStream stream;
  // Major version 1, minor version 0, a header size of 4 and an offset size of 1.
  for (uint8_t b : {1, 0, 4, 1}) stream.WriteByte(b);
  CompactFontFormatNameIndex names;
  names.AddString(u"Test");
  names.Write(stream);
  CompactFontFormatTopDictIndex(dict).Write(stream);
  // Name and String INDEX have the same layout, an INDEX of texts, so the name class writes both.
  CompactFontFormatNameIndex stringIndex;
  for (const auto& s : strings) stringIndex.AddString(core::U16(s));
  stringIndex.Write(stream);
  CompactFontFormatBinaryIndex().Write(stream);
  CffTestFont font;
  // Taken after the last INDEX and before the tail, so it is the offset of the tail's first byte.
  font.TailOffset = static_cast<int32_t>(stream.Data().size());
  stream.WriteArray(tail);
  font.Bytes = stream.TakeData();
  return font;
}

TEST(CffProgramTest, TopDictOperators) {
  // BlueValues with an odd count keeps the pairs, FontBBox of three operands is empty,
  // FontMatrix of five is the identity; PaintType 2; an unknown operator is skipped.
  const std::vector<uint8_t> dict = {
      139 + 1, 139 + 2, 139 + 3, 5,                               // FontBBox 1 2 3
      139,     139,     139,     139,  139,  12,   7,             // FontMatrix, five
      139 + 2, 12,      5,                                        // PaintType 2
      139 + 9, 12,      99,                                       // unknown
      30,      0x0A,    0x04,    0x16, 0x66, 0x66, 0x7F, 12, 2};  // ItalicAngle .04166667
  // In the bytes above, 139 + n is the one-byte operand n, for -107 to 107, and 12 opens a
  // two-byte operator. Operands come before their operator.
  const CffTestFont font = CffTestMake(dict, {}, {});
  const Ref<Type1FontCompactFontProgram> program = Type1FontCompactFontProgram::Parse(font.Bytes);
  ASSERT_TRUE(program);
  // The first operator isn't ROS, so the parser makes a plain program and not a CID-keyed one.
  EXPECT_FALSE(dynamic_cast<Type1FontCompactCIDFontProgram*>(program.get()));
  EXPECT_EQ(program->FontName(), u"Test");
  EXPECT_EQ(program->FontBBox(), core::RectF{});
  EXPECT_EQ(program->FontInfo()->FontMatrix, kType1IdentityMatrix);
  EXPECT_EQ(program->PaintType(), 2);
  EXPECT_NEAR(program->FontInfo()->ItalicAngle, 0.04166667, 1e-8);
  // The DICT has no charset operator, which leaves the program with a predefined charset.
  EXPECT_EQ(program->Charset()->IsDefault(), true);

  // Written back: the real takes 7 significant digits and the sizes match the bytes.
  const std::vector<uint8_t> written = CompactFontFormatTopDictIndexWriter::Write(*program);
  const Ref<Type1FontCompactFontProgram> back = Type1FontCompactFontProgram::Parse(written);
  // The tolerance of 1e-8 leaves room for rounding to seven significant digits.
  EXPECT_NEAR(back->FontInfo()->ItalicAngle, 0.04166667, 1e-8);
  EXPECT_EQ(back->PaintType(), 2);
  EXPECT_EQ(CompactFontFormatRealText(0.04166667), "0.04166667");

  // A private DICT with BlueValues of five operands and subroutines.
  const std::vector<uint8_t> privateDict = {139 + 1, 139 + 2, 139 + 3, 139 + 4,
                                            139 + 5, 6,       139 + 8, 19};
  // The Private DICT ends with Subrs (operator 19) and the operand 8. That offset counts from the
  // start of the Private DICT, which is eight bytes long, so the subroutines have to be appended
  // directly behind it. Changing the length of the DICT means changing the operand too.
  FontFileStream subrs;
  CompactFontFormatBinaryIndex subrIndex;
  subrIndex.Data() = {{11}, {11, 11}};
  subrIndex.Write(subrs);
  std::vector<uint8_t> tail = privateDict;
  tail.insert(tail.end(), subrs.Data().begin(), subrs.Data().end());
  // Private, size 8, at the tail's offset (a 5-byte operand, so the probe's offset holds).
  const int32_t offset = CffTestMake({139 + 8, 29, 0, 0, 0, 0, 18}, {}, tail).TailOffset;
  // The probe above was built with offset 0 only to learn TailOffset. Operand 29 takes four bytes
  // whatever its value, so filling in the real offset doesn't move the tail. A shorter encoding
  // would.
  const CffTestFont withPrivate =
      CffTestMake({139 + 8, 29, uint8_t(offset >> 24), uint8_t(offset >> 16), uint8_t(offset >> 8),
                   uint8_t(offset), 18},
                  {}, tail);
  const Ref<Type1FontCompactFontProgram> p = Type1FontCompactFontProgram::Parse(withPrivate.Bytes);
  const auto* data = dynamic_cast<const Type1FontCompactFontPrivateData*>(p->PrivateData());
  ASSERT_TRUE(data);
  // BlueValues are stored as differences: 1, 2, 3, 4 add up to 1, 3, 6, 10, giving the pairs (1,
  // 3) and (6, 10). The fifth operand has no partner and is dropped.
  ASSERT_EQ(data->BlueValues.size(), 2u);
  EXPECT_EQ(data->BlueValues[1].Bottom, 1 + 2 + 3);
  EXPECT_EQ(data->BlueValues[1].Top, 1 + 2 + 3 + 4);
  EXPECT_EQ(data->Subrs.size(), 2u);
  // The DICT doesn't set BlueFuzz, so this is its default.
  EXPECT_EQ(data->BlueFuzz, 1);
  // Written again, the subroutines follow the Private DICT at its length.
  const Ref<Type1FontCompactFontProgram> again =
      Type1FontCompactFontProgram::Parse(CompactFontFormatTopDictIndexWriter::Write(*p));
  const auto* againData =
      dynamic_cast<const Type1FontCompactFontPrivateData*>(again->PrivateData());
  ASSERT_TRUE(againData);
  EXPECT_EQ(againData->Subrs, data->Subrs);
  EXPECT_EQ(againData->BlueValues, data->BlueValues);
}

// A CID-keyed program made by hand: `glyphs` glyphs of "endchar", one FD per
// `glyphsPerFd` glyphs, CIDs 0, 1, 2, ...
Ref<Type1FontCompactCIDFontProgram> CffTestMakeCid(int32_t glyphs, int32_t fdCount) {
  // CFF stores these three names as SIDs, and GetSID throws for text it doesn't know, so they go
  // into the index before it is moved into the program.
  auto strings = std::make_unique<CompactFontFormatStringIndex>();
  strings->AddSID(u"Adobe");
  strings->AddSID(u"Identity");
  strings->AddSID(u"CidTest-FD");
  Ref<Type1FontCompactCIDFontProgram> program(
      new Type1FontCompactCIDFontProgram(1, {}, std::move(strings), u"CidTest", 0));
  program->Registry = u"Adobe";
  program->Ordering = u"Identity";
  program->Supplement = 0;
  program->CIDCount = glyphs;
  program->SetCharStrings(PDFBytesList(static_cast<size_t>(glyphs), PDFBytesArray{14}));
  // A range is its first CID and the number that follow it. With 10 glyphs this is 1 and 8, so
  // CIDs 1 to 9, and .notdef stays unlisted. It needs at least two glyphs, or the second number
  // would wrap.
  program->SetCharset(std::make_unique<Type1FontCustomRangeCharset>(
      true, std::vector<Type1FontCharsetRange>{{1, static_cast<uint16_t>(glyphs - 2)}}));
  std::vector<Type1FontGlyphGroupRange> ranges;
  for (int32_t i = 0; i < fdCount; ++i) {
    auto fd = std::make_unique<Type1FontCIDGlyphGroupData>();
    fd->CIDFontName = u"CidTest-FD";
    fd->PrivateData = std::make_unique<Type1FontCompactFontPrivateData>();
    fd->PrivateData->BlueValues = {{-10, 0}, {500, 510}};
    fd->PrivateData->Subrs = {{11}};
    program->GlyphGroupData.push_back(std::move(fd));
    // Ranges hold only their first glyph and must ascend. Ten glyphs with two FDs start at 0 and
    // 5; 65,535 glyphs with three start at 0, 21,845 and 43,690.
    ranges.push_back({static_cast<uint16_t>(i * glyphs / fdCount), static_cast<uint8_t>(i)});
  }
  program->GlyphGroupSelector = std::make_unique<Type1FontCIDGlyphGroupRangeSelector>(
      std::move(ranges), static_cast<uint16_t>(glyphs), glyphs);
  program->SetFontBBox({0, 800, 1000, -200});
  // In a CID-keyed font the private data belongs to the FDs, so the program itself has none.
  program->SetPrivateData(nullptr);
  return program;
}

TEST(CffProgramTest, CidProgramsValidateTheirMatrices) {
  Ref<Type1FontCompactCIDFontProgram> program = CffTestMakeCid(10, 2);
  // Validate returns whether it had to change something, not whether the program is valid. The FDs
  // still have their default matrices here, so it returns false.
  EXPECT_FALSE(program->Validate());
  program->GlyphGroupData[1]->FontMatrix = kType1IdentityMatrix;
  // The identity matrix in an FD is replaced by the default font matrix, and the change is
  // reported as true.
  EXPECT_TRUE(program->Validate());
  EXPECT_EQ(program->GlyphGroupData[1]->FontMatrix, Type1FontCompactFontProgram::DefaultFontMatrix);

  const std::vector<uint8_t> written = CompactFontFormatTopDictIndexWriter::Write(*program);
  const Ref<Type1FontCompactFontProgram> back = Type1FontCompactFontProgram::Parse(written);
  auto* cid = dynamic_cast<Type1FontCompactCIDFontProgram*>(back.get());
  ASSERT_TRUE(cid);
  EXPECT_EQ(cid->Registry, u"Adobe");
  EXPECT_EQ(cid->Ordering, u"Identity");
  ASSERT_EQ(cid->GlyphGroupData.size(), 2u);
  EXPECT_EQ(cid->GlyphGroupData[1]->PrivateData->Subrs.size(), 1u);
  EXPECT_EQ(cid->GlyphGroupData[0]->PrivateData->BlueValues[1].Top, 510);
  // Glyphs 5 to 9 belong to the second FD, so glyph 7 shows that the range boundary survived the
  // round trip.
  EXPECT_EQ(cid->GlyphGroupSelector->GlyphGroupIndexes()[7], 1);
  // The composite mapping goes through the CID-to-GID map and then the charset.
  std::vector<int16_t> codes = {3, 5};
  // Code 3 gives CID 4 and code 5 gives CID 9 through the list. The charset made above maps each
  // CID to the equal GID, so the results are 4 and 9.
  cid->GetCompositeMapping({0, 1, 2, 4, 4, 9})->UpdateCodePoints(codes, false);
  EXPECT_EQ(codes, (std::vector<int16_t>{4, 9}));

  // A Top DICT whose first operator is not ROS gives a plain program, FDArray ignored.
  const std::vector<uint8_t> dict = {139 + 5, 12, 36, 139 + 1, 12, 30};
  const CffTestFont font = CffTestMake(dict, {}, {});
  // ROS stands second in this DICT, behind FDArray, and so doesn't make the program CID-keyed.
  EXPECT_FALSE(dynamic_cast<Type1FontCompactCIDFontProgram*>(
      Type1FontCompactFontProgram::Parse(font.Bytes).get()));
}

TEST(CffProgramTest, SimpleMapping) {
  // Glyphs .notdef, A, B; the standard encoding maps A and B.
  Ref<Type1FontCompactFontProgram> program =
      MakeRef<Type1FontCompactFontProgram>(1, PDFBytesList{}, nullptr, u"Simple", 0);
  program->SetCharStrings(PDFBytesList(3, PDFBytesArray{14}));
  // SIDs 34 and 35 are the standard strings "A" and "B", for glyphs 1 and 2. Glyph 0 is .notdef
  // and not listed.
  program->SetCharset(std::make_unique<Type1FontArrayCharset>(std::vector<uint16_t>{34, 35}));
  PDFStandardEncoding standard;
  standard.Differences()[1] = u"B";
  std::vector<int16_t> codes = {65, 66, 67, 1};
  program->GetSimpleMapping(&standard)->UpdateCodePoints(codes, true);
  // Code 67 is "C", which the font lacks, so it becomes 0. Code 1 has no standard name and reaches
  // glyph 2 through the difference set above.
  EXPECT_EQ(codes, (std::vector<int16_t>{1, 2, 0, 2}));
  PDFSimpleFontEncoding win(nullptr);
  win.Differences()[7] = u"A";
  codes = {7, 65};
  program->GetSimpleMapping(&win)->UpdateCodePoints(codes, true);
  // This encoding knows "A" at code 7 through its difference, but has nothing for 65, which
  // therefore becomes 0.
  EXPECT_EQ(codes, (std::vector<int16_t>{1, 0}));
  // Without a charset no name leads to a glyph, so even a code that the encoding knows becomes 0.
  program->SetCharset(nullptr);
  codes = {65};
  program->GetSimpleMapping(&standard)->UpdateCodePoints(codes, true);
  EXPECT_EQ(codes, (std::vector<int16_t>{0}));
}

// --- Against FreeType -------------------------------------------------------------------------

struct CffTestFace {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  // FT_New_Memory_Face doesn't copy the font, so the bytes must stay in place until the face is
  // done.
  std::vector<uint8_t> bytes;
  explicit CffTestFace(std::vector<uint8_t> data) : bytes(std::move(data)) {
    FT_Init_FreeType(&library);
    // FreeType also opens a bare CFF table without its OpenType wrapper. A failure leaves `face`
    // null, which the comparing functions assert on.
    if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face))
      face = nullptr;
  }
  // The face goes first, because FT_Done_FreeType would destroy it together with the library.
  ~CffTestFace() {
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(library);
  }
  // Points are in font units without scaling or hinting, so two faces can be compared exactly.
  // They are copied because the next load overwrites the glyph slot. A failed load gives the
  // single point (-1, -1), which tells it from a glyph without points, such as a space.
  std::vector<std::pair<long, long>> Outline(FT_UInt index) const {
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING)) return {{-1, -1}};
    const FT_Outline& outline = face->glyph->outline;
    std::vector<std::pair<long, long>> points;
    for (int i = 0; i < outline.n_points; ++i)
      points.emplace_back(outline.points[i].x, outline.points[i].y);
    return points;
  }
};

void CffTestCompare(const Type1FontCompactFontProgram& program, const CffTestFace& face,
                    const std::string& label) {
  ASSERT_TRUE(face.face) << label;
  EXPECT_EQ(face.face->num_glyphs, program.GlyphCount()) << label;
  const auto* cid = dynamic_cast<const Type1FontCompactCIDFontProgram*>(&program);
  // The list starts at glyph 1, hence the loop from 1 and the index gid - 1.
  const std::vector<uint16_t> sids = program.Charset()->GlyphSIDs();
  // Simple fonts are compared glyph by glyph. CID-keyed ones, with up to 65,535 glyphs, are
  // sampled at every 97th.
  for (FT_Long gid = 1; gid < face.face->num_glyphs; gid += (cid ? 97 : 1)) {
    if (cid) {
      FT_UInt cidValue = 0;
      FT_Get_CID_From_Glyph_Index(face.face, static_cast<FT_UInt>(gid), &cidValue);
      EXPECT_EQ(cidValue, sids[static_cast<size_t>(gid - 1)]) << label << " " << gid;
    } else {
      char name[128] = {};
      FT_Get_Glyph_Name(face.face, static_cast<FT_UInt>(gid), name, sizeof name);
      // A simple font's charset holds SIDs of glyph names, looked up in the string index, where a
      // CID-keyed font's holds the CIDs themselves.
      EXPECT_EQ(core::U8(program.StringIndex().GetItem(sids[static_cast<size_t>(gid - 1)])), name)
          << label << " " << gid;
    }
  }
  const core::RectF& box = program.FontBBox();
  // FreeType rounds the box outwards to whole units, so the lower sides are floored and the upper
  // ones raised: -10.5 becomes -11 and 10.2 becomes 11.
  EXPECT_EQ(std::floor(box.Left), face.face->bbox.xMin) << label;
  EXPECT_EQ(std::floor(box.Bottom), face.face->bbox.yMin) << label;
  EXPECT_EQ(std::ceil(box.Right), face.face->bbox.xMax) << label;
  EXPECT_EQ(std::ceil(box.Top), face.face->bbox.yMax) << label;
  if (cid) {
    const char* registry = nullptr;
    const char* ordering = nullptr;
    FT_Int supplement = 0;
    // Stops on failure, since the two pointers would still be null and couldn't be compared as
    // text.
    ASSERT_EQ(FT_Get_CID_Registry_Ordering_Supplement(face.face, &registry, &ordering, &supplement),
              0);
    EXPECT_EQ(core::U8(cid->Registry), registry);
    EXPECT_EQ(core::U8(cid->Ordering), ordering);
    EXPECT_EQ(supplement, static_cast<FT_Int>(cid->Supplement));
  }
}

void CffTestSameOutlines(const CffTestFace& original, const CffTestFace& rewritten,
                         const std::string& label) {
  ASSERT_TRUE(rewritten.face) << label;
  // Equal counts come first, so that each index below exists in both faces.
  ASSERT_EQ(rewritten.face->num_glyphs, original.face->num_glyphs) << label;
  // A font of 65,535 glyphs is checked at 262 of them, a small one at every third. Glyph 0 is
  // included here, unlike in CffTestCompare.
  const FT_Long step = original.face->num_glyphs > 2000 ? 251 : 3;
  for (FT_Long gid = 0; gid < original.face->num_glyphs; gid += step)
    EXPECT_EQ(rewritten.Outline(static_cast<FT_UInt>(gid)),
              original.Outline(static_cast<FT_UInt>(gid)))
        << label << " glyph " << gid;
}

TEST(CffProgramTest, UrwOpenTypeFontsAgreeWithFreeType) {
  const std::filesystem::path folder = "/usr/share/fonts/opentype/urw-base35";
  if (!std::filesystem::exists(folder)) QV_PEER_MISSING() << "fonts-urw-base35 is not installed";
  std::vector<std::filesystem::path> fonts;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".otf") fonts.push_back(entry.path());
  // A directory iterator has no defined order. Sorting makes failures appear in the same order on
  // each run.
  std::sort(fonts.begin(), fonts.end());
  ASSERT_FALSE(fonts.empty());
  for (const auto& path : fonts) {
    const std::string label = path.filename().string();
    const std::vector<uint8_t> cff = CffTestTable(CffTestRead(path));
    ASSERT_FALSE(cff.empty()) << label;
    const Ref<Type1FontCompactFontProgram> program = Type1FontCompactFontProgram::Parse(cff);
    ASSERT_TRUE(program) << label;
    const CffTestFace face(cff);
    CffTestCompare(*program, face, label);
    CffTestSameOutlines(face, CffTestFace(CompactFontFormatTopDictIndexWriter::Write(*program)),
                        label + " writer");
    CffTestSameOutlines(face, CffTestFace(PDFCompactFontFormatTopDictIndexWriter::Write(*program)),
                        label + " PDF writer");
  }
}

TEST(CffProgramTest, GhostscriptType1CFontsAgreeWithFreeType) {
  if (std::system("command -v ps2pdf >/dev/null") != 0)
    QV_PEER_MISSING() << "ghostscript is not installed";
  const test::TempDir tempDir;
  const std::filesystem::path temp = core::U8(tempDir.Path());
  {
    // The enclosing block closes the stream, so the file is complete on disk before ps2pdf reads
    // it.
    std::ofstream ps(temp / "fonts.ps");
    ps << "%!PS\n/NimbusSans-Regular findfont 24 scalefont setfont 72 700 moveto (Hello CFF) show\n"
          "/P052-Italic findfont 18 scalefont setfont 72 600 moveto (Another font) show\n"
          "/NimbusMonoPS-Bold findfont 12 scalefont setfont 72 500 moveto (0123456789 {[()]}) "
          "show\n"
          "showpage\n";
  }
  ASSERT_EQ(std::system(("cd '" + temp.string() + "' && ps2pdf fonts.ps fonts.pdf").c_str()), 0);
  PDFDocument document;
  document.LoadFromFile(core::U16((temp / "fonts.pdf").string()));
  int found = 0;
  // Object 0 heads the free list and is never a real object, so the scan starts at 1. Numbers that
  // hold no dictionary are skipped.
  for (int32_t number = 1; number < 200; ++number) {
    PDFDictionary* dictionary = nullptr;
    if (!document.Repository().TryGetDictionaryObject(number, dictionary) || !dictionary) continue;
    // FontFile3 is where a font descriptor keeps an embedded CFF program. Other dictionaries have
    // no such entry, and the cast then gives null.
    const auto* stream = dynamic_cast<const PDFStream*>(dictionary->GetObject(u"FontFile3"));
    if (!stream) continue;
    const std::vector<uint8_t> cff = stream->UncompressedData();
    const Ref<Type1FontCompactFontProgram> program = Type1FontCompactFontProgram::Parse(cff);
    ASSERT_TRUE(program);
    const CffTestFace face(cff);
    const std::string label = core::U8(program->FontName());
    CffTestCompare(*program, face, label);
    CffTestSameOutlines(face, CffTestFace(CompactFontFormatTopDictIndexWriter::Write(*program)),
                        label + " writer");
    CffTestSameOutlines(face, CffTestFace(PDFCompactFontFormatTopDictIndexWriter::Write(*program)),
                        label + " PDF writer");
    ++found;
  }
  // The page uses three fonts. The count also keeps the test from passing when the scan finds no
  // font at all.
  EXPECT_EQ(found, 3);
}

TEST(CffProgramTest, NotoCjkFontAgreesWithFreeType) {
  const char* candidates[] = {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                              "/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc"};
  // The last candidate that exists wins, so the serif font is used when both are installed.
  std::filesystem::path path;
  for (const char* candidate : candidates)
    if (std::filesystem::exists(candidate)) path = candidate;
  if (path.empty()) QV_PEER_MISSING() << "fonts-noto-cjk is not installed";
  const std::vector<uint8_t> cff = CffTestTable(CffTestRead(path));
  ASSERT_FALSE(cff.empty());
  const Ref<Type1FontCompactFontProgram> program = Type1FontCompactFontProgram::Parse(cff);
  // These fonts are CID-keyed, so this also takes the CID branches of CffTestCompare with real
  // data.
  ASSERT_TRUE(dynamic_cast<Type1FontCompactCIDFontProgram*>(program.get()));
  const CffTestFace face(cff);
  CffTestCompare(*program, face, "Noto CJK");
  CffTestSameOutlines(face, CffTestFace(CompactFontFormatTopDictIndexWriter::Write(*program)),
                      "Noto CJK writer");
  CffTestSameOutlines(face, CffTestFace(PDFCompactFontFormatTopDictIndexWriter::Write(*program)),
                      "Noto CJK PDF writer");
}

TEST(CffProgramTest, LargeCidFontRoundTrips) {
  // 65,535 glyphs: counts, GIDs and CIDs beyond 32,767 stay unsigned.
  const Ref<Type1FontCompactCIDFontProgram> program = CffTestMakeCid(65535, 3);
  const std::vector<uint8_t> written = PDFCompactFontFormatTopDictIndexWriter::Write(*program);
  const Ref<Type1FontCompactFontProgram> back = Type1FontCompactFontProgram::Parse(written);
  // Read as a signed 16-bit number this count would be -1, and the last CID below -2.
  ASSERT_EQ(back->GlyphCount(), 65535);
  EXPECT_EQ(back->Charset()->SIDToGIDMapping().at(65534), 65534);
  const CffTestFace face(written);
  CffTestCompare(*back, face, "generated");
  CffTestSameOutlines(face, CffTestFace(CompactFontFormatTopDictIndexWriter::Write(*back)),
                      "generated rewritten");
}

TEST(CffProgramTest, LayoutHoldsAcrossEncodingLengths) {
  // A Notice of growing length moves every offset; each written program reads back with
  // the same data, and its offsets cross 107, 1131 and (with a large glyph) 32767.
  for (const int big : {0, 32600}) {
    // Operands take one byte up to 107, two up to 1131, three up to 32,767 and five beyond. An
    // offset's own length changes the size of the DICT and so the offsets themselves, which a
    // writer has to settle. Steps of one byte hit the exact lengths where this tips over; the
    // large glyph needs fewer, at every seventh length.
    for (int length = 0; length < 1200; length += (big ? 7 : 1)) {
      Ref<Type1FontCompactFontProgram> program =
          MakeRef<Type1FontCompactFontProgram>(1, PDFBytesList{}, nullptr, u"Layout", 0);
      const core::String notice(static_cast<size_t>(length), u'n');
      // The text goes into the string index as well as into FontInfo, since the DICT stores a
      // Notice by its SID.
      program->StringIndex().AddSID(notice);
      program->FontInfo()->Notice = notice;
      PDFBytesList charStrings(4, PDFBytesArray{14});
      // Glyph 1 is 1 or 32,601 bytes long, which pushes the data behind it towards and past
      // 32,767.
      charStrings[1].assign(static_cast<size_t>(big) + 1, 14);
      program->SetCharStrings(charStrings);
      program->SetCharset(
          std::make_unique<Type1FontArrayCharset>(std::vector<uint16_t>{34, 35, 36}));
      auto data = std::make_unique<Type1FontCompactFontPrivateData>();
      // Subrs have an offset of their own, relative to the Private DICT, so reading back both
      // entries checks that offset as well as the one in the Top DICT.
      data->Subrs = {{11}, {11}};
      data->StdHW = 50;
      program->SetPrivateData(std::move(data));
      // Both writers get the same program object in turn, so the first must leave it fit for the
      // second.
      for (const bool pdfWriter : {false, true}) {
        const std::vector<uint8_t> written =
            pdfWriter ? PDFCompactFontFormatTopDictIndexWriter::Write(*program)
                      : CompactFontFormatTopDictIndexWriter::Write(*program);
        const Ref<Type1FontCompactFontProgram> back = Type1FontCompactFontProgram::Parse(written);
        // Asserting ends the test at the first bad length; otherwise one layout error could repeat
        // over the 1,372 programs, each written twice.
        ASSERT_EQ(back->CharStrings(), charStrings) << length;
        ASSERT_EQ(back->Charset()->GlyphSIDs(), (std::vector<uint16_t>{34, 35, 36})) << length;
        ASSERT_EQ(back->FontInfo()->Notice, notice) << length;
        const auto* privateData =
            dynamic_cast<const Type1FontCompactFontPrivateData*>(back->PrivateData());
        ASSERT_TRUE(privateData) << length;
        ASSERT_EQ(privateData->Subrs.size(), 2u) << length;
        ASSERT_EQ(privateData->StdHW, 50) << length;
      }
    }
  }
}

}  // namespace
}  // namespace qv::pdf
