// The font-file model: tables built byte by byte for the edge cases, and every installed
// TrueType and OpenType font read as FreeType reads it.
#include <freetype/freetype.h>
#include <freetype/ftsnames.h>
#include <freetype/tttables.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "pdf/fonts/font_file.h"
#include "pdf/fonts/sfnt_directory.h"
#include "tests/support/peers.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

using Bytes = std::vector<uint8_t>;

// Big-endian values appended to a byte vector.
struct ByteBuilder {
  Bytes bytes;
  // Takes 32 bits so that counts and casts pass without narrowing at the call. Negative values are
  // cast to uint16_t by the callers first, so -100 goes in as 0xFF9C. Returning *this lets a whole
  // table row be written as one chain.
  ByteBuilder& U16(uint32_t v) {
    FontTableWriter(bytes).UShort(v);
    return *this;
  }
  ByteBuilder& U32(uint32_t v) {
    FontTableWriter(bytes).ULong(v);
    return *this;
  }
  ByteBuilder& Raw(const Bytes& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
  }
};

// An sfnt file of the tables, in the order given, each padded to four bytes.
Bytes SfntOf(const std::vector<std::pair<std::string, Bytes>>& tables) {
  // The three search fields and every checksum are written as 0, so a reader tested on this data
  // must not depend on them.
  ByteBuilder file;
  file.U32(0x00010000).U16(static_cast<uint32_t>(tables.size())).U16(0).U16(0).U16(0);
  // The data starts after the 12-byte header and one 16-byte record per table. With two tables
  // that is 44; a 54-byte head then takes 56 bytes and the next table starts at 100.
  uint32_t offset = 12 + 16 * static_cast<uint32_t>(tables.size());
  for (const auto& [tag, data] : tables) {
    // A tag must have exactly four characters, since nothing pads it here. That is why the CFF tag
    // is passed with a trailing space.
    for (char c : tag) file.bytes.push_back(static_cast<uint8_t>(c));
    // The record holds the unpadded size, while the running offset moves by the padded one.
    file.U32(0).U32(offset).U32(static_cast<uint32_t>(data.size()));
    offset += static_cast<uint32_t>((data.size() + 3) / 4 * 4);
  }
  // This second pass must keep the order and the padding of the first, or the offsets already
  // written would point at the wrong bytes.
  for (const auto& [tag, data] : tables) {
    file.Raw(data);
    file.bytes.resize((file.bytes.size() + 3) / 4 * 4, 0);
  }
  return file.bytes;
}

// A head table of 54 bytes in the OpenType layout. The box is fixed at xMin -100, yMin -200, xMax
// 900 and yMax 800, which the EmBBox checks rely on, and the loca format is 1, the long one.
Bytes HeadData(int16_t unitsPerEm) {
  ByteBuilder head;
  head.U32(0x00010000)
      .U32(0x00010000)
      .U32(0x12345678)
      .U32(0x5F0F3CF5)
      .U16(0)
      .U16(static_cast<uint16_t>(unitsPerEm));
  head.U32(0).U32(1).U32(0).U32(2);
  head.U16(static_cast<uint16_t>(-100)).U16(static_cast<uint16_t>(-200)).U16(900).U16(800);
  head.U16(0).U16(8).U16(2).U16(1).U16(0);
  return head.bytes;
}

// An hhea table of 36 bytes. The twelve zeros stand for the fields between the line gap and the
// metric count, which must be the last two bytes.
Bytes HheaData(int16_t ascender, int16_t descender, int16_t lineGap, uint16_t metrics) {
  ByteBuilder hhea;
  hhea.U32(0x00010000).U16(static_cast<uint16_t>(ascender)).U16(static_cast<uint16_t>(descender));
  hhea.U16(static_cast<uint16_t>(lineGap));
  for (int i = 0; i < 12; ++i) hhea.U16(0);
  hhea.U16(metrics);
  return hhea.bytes;
}

// An OS/2 table of the version with win metrics and fsSelection.
Bytes OS2Data(uint16_t version, uint16_t winAscent, uint16_t winDescent, uint16_t selection,
              uint32_t codePages1 = 0) {
  // The fields from the average width to the family class get the values 1 to 15, each different,
  // so a reader that swaps two of them is caught. The table has 78 bytes in version 0.
  ByteBuilder os2;
  os2.U16(version);
  for (int i = 0; i < 15; ++i) os2.U16(static_cast<uint32_t>(i + 1));
  os2.Raw({2, 11, 6, 9, 0, 0, 0, 0, 0, 0});
  os2.U32(1).U32(2).U32(3).U32(4).Raw({'Q', 'V', 'O', 'F'});
  os2.U16(selection).U16(32).U16(0xFFFF);
  os2.U16(1500).U16(static_cast<uint16_t>(-400)).U16(90).U16(winAscent).U16(winDescent);
  // Each version only adds fields at the end: 8 bytes from version 1, 10 from version 2 and 4 from
  // version 5, for sizes of 78, 86, 96 and 100 bytes. For version 0 the codePages1 argument is
  // dropped.
  if (version >= 1) os2.U32(codePages1).U32(0);
  if (version >= 2) os2.U16(500).U16(700).U16(0).U16(32).U16(3);
  if (version >= 5) os2.U16(8).U16(72);
  return os2.bytes;
}

// The directory every font reader of the suite shares: records as stored, a record whose
// table lies past the data, a directory cut short, and a collection's faces.
TEST(SfntDirectory, RecordsCutDirectoriesAndCollections) {
  Bytes file = SfntOf({{"head", HeadData(1000)}, {"name", Bytes(6, 0)}});
  SfntDirectory directory = ReadSfntDirectory(file);
  EXPECT_TRUE(directory.Complete);
  EXPECT_EQ(directory.Version, kSfntTrueTypeVersion);
  ASSERT_EQ(directory.Records.size(), 2u);
  EXPECT_EQ(directory.Records[1].Tag, "name");
  // Header, two records and the padded head: 12 + 32 + 56 = 100. Without the padding it would be
  // 98.
  EXPECT_EQ(directory.Records[1].Offset, 12u + 32u + 56u);
  EXPECT_TRUE(directory.Records[1].Fits(file.size()));
  ASSERT_NE(directory.Find("head"), nullptr);
  EXPECT_EQ(directory.Find("glyf"), nullptr);
  // The name table cut away: its record stays and no longer fits.
  const Bytes cut(file.begin(), file.end() - 8);
  directory = ReadSfntDirectory(cut);
  EXPECT_TRUE(directory.Complete);
  EXPECT_FALSE(directory.Find("name")->Fits(cut.size()));
  // The directory itself cut: the records before the cut.
  directory = ReadSfntDirectory(std::span(file).first(12 + 16 + 8));
  // 36 bytes hold the header, one whole record and half of the second one, and the half record
  // must not be reported.
  EXPECT_FALSE(directory.Complete);
  EXPECT_EQ(directory.Records.size(), 1u);
  // Four bytes hold the version and no table count.
  EXPECT_FALSE(ReadSfntDirectory(std::span(file).first(4)).Complete);

  // A collection of two faces: the second face's directory at its offset.
  ByteBuilder collection;
  // The collection header is five 32-bit values, 20 bytes, so the file appended next starts at
  // offset 20. Both faces name that same directory.
  collection.U32(kSfntCollectionTag).U32(0x00010000).U32(2).U32(20).U32(20);
  collection.Raw(file);
  SfntCollection faces;
  ASSERT_TRUE(ReadSfntCollection(collection.bytes, faces));
  EXPECT_EQ(faces.Version, 0x00010000u);
  ASSERT_EQ(faces.FaceOffsets.size(), 2u);
  // The record offsets inside the appended file are not moved by 20, so the checks look at the
  // directory alone and not at the table data.
  directory = ReadSfntDirectory(collection.bytes, faces.FaceOffsets[1]);
  EXPECT_TRUE(directory.Complete);
  EXPECT_EQ(directory.Records.size(), 2u);
  // A plain font file does not start with the collection tag and is refused.
  EXPECT_FALSE(ReadSfntCollection(file, faces));
  // More faces than the header can hold.
  Bytes many = collection.bytes;
  // Bytes 8 to 11 are the big-endian face count. It becomes 0x0000FFFF, and 65,535 offsets would
  // need a header of 262,152 bytes.
  many[11] = 0xFF;
  many[10] = 0xFF;
  EXPECT_FALSE(ReadSfntCollection(many, faces));

  // What a written directory carries: search fields by table count, and checksums over
  // words with a last partial word padded.
  const struct {
    // The range is 16 times the largest power of two not above the count, the selector is that
    // power's exponent, and the shift is what remains of 16 times the count. For 17 tables: 16 *
    // 16 = 256, exponent 4, and 272 - 256 = 16. A count of 0 has no such power and gives zeros.
    uint16_t count, range, selector, shift;
  } fields[] = {{0, 0, 0, 0}, {1, 16, 0, 0}, {2, 32, 1, 0}, {3, 32, 1, 16}, {17, 256, 4, 16}};
  for (const auto& f : fields) {
    const SfntSearchFields search = SfntSearchFieldsOf(f.count);
    EXPECT_EQ(search.SearchRange, f.range) << f.count;
    EXPECT_EQ(search.EntrySelector, f.selector) << f.count;
    EXPECT_EQ(search.RangeShift, f.shift) << f.count;
  }
  EXPECT_EQ(SfntChecksum(Bytes{1, 2, 3, 4, 5}), 0x01020304u + 0x05000000u);
  // The sum wraps at 32 bits: 0xFFFFFFFF + 2 is 1.
  EXPECT_EQ(SfntChecksum(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 2}), 1u);
}

TEST(FontFileTables, DirectoryKernPostAndNames) {
  // A glyf record of length 0 reads up to the end of the data; EBLC and records past the
  // end are passed over.
  {
    Bytes data = SfntOf({{"head", HeadData(2048)}, {"glyf", Bytes(40, 7)}, {"EBLC", Bytes(8, 1)}});
    // The length field of the second record: header, first record, then the 12 bytes of tag,
    // checksum and offset.
    const size_t glyfRecord = 12 + 16 + 12;
    data[glyfRecord] = data[glyfRecord + 1] = data[glyfRecord + 2] = data[glyfRecord + 3] = 0;
    const FontFile file(data);
    ASSERT_TRUE(file.FindTable("glyf"));
    // The glyf data starts at 12 + 48 + 56 = 116 of 164 bytes, so its size is 48: its own 40 bytes
    // and the 8 of EBLC that follow.
    EXPECT_EQ(file.FindTable("glyf")->DataSize(), data.size() - (12 + 48 + 56));
    EXPECT_FALSE(file.FindTable("EBLC"));
    EXPECT_TRUE(file.IsTrueTypeFont());
    EXPECT_FLOAT_EQ(file.TTFToFontFileFactor(), 1000.0f / 2048);
  }
  // kern: a pair given twice keeps its first value; coverage 9 is read, 3 and 0x101 not;
  // a pair count beyond the data reads what is there.
  {
    // The declared pair count is separate from the pairs given, so a subtable can claim more than
    // it holds. The length field always matches the real pairs: 14 bytes of header and 6 for each
    // pair.
    const auto subtable = [](uint16_t coverage, std::vector<std::array<uint32_t, 2>> pairs,
                             uint16_t declared) {
      ByteBuilder s;
      s.U16(0).U16(static_cast<uint32_t>(14 + 6 * pairs.size())).U16(coverage).U16(declared);
      s.U16(0).U16(0).U16(0);
      for (const auto& [key, value] : pairs) s.U32(key).U16(value);
      return s.bytes;
    };
    ByteBuilder kern;
    kern.U16(0).U16(4);
    // A key packs the left glyph in the high 16 bits and the right one in the low 16, so
    // 0x00010002 is the pair (1, 2).
    kern.Raw(subtable(1, {{0x00010002, 10}, {0x00010002, 20}, {0x00030004, 30}}, 3));
    kern.Raw(subtable(9, {{0x00050006, 40}}, 1));
    // In the coverage field bit 0 means horizontal, bit 1 minimum values, bit 3 override, and the
    // high byte is the format. So 9 still holds kerning values, 3 holds minimums, and 0x101 is
    // format 1, which is not a pair list.
    kern.Raw(subtable(3, {{0x00070008, 50}}, 1));
    kern.Raw(subtable(0x101, {{0x0009000A, 60}}, 0xFFFF));
    const FontFileKernTable table(kern.bytes);
    EXPECT_EQ(table.GetKerning(1, 2), 10);
    EXPECT_EQ(table.GetKerning(3, 4), 30);
    EXPECT_EQ(table.GetKerning(5, 6), 40);
    EXPECT_EQ(table.GetKerning(7, 8), 0);
    EXPECT_EQ(table.GetKerning(9, 10), 0);
    ByteBuilder huge;
    // One pair is present where 65,535 are declared, so the reader has to stop at the end of the
    // data.
    huge.U16(0).U16(1).Raw(subtable(1, {{0x00010002, 5}}, 0xFFFF));
    EXPECT_EQ(FontFileKernTable(huge.bytes).Kerning().size(), 1u);
  }
  // post 2.0: standard names, custom strings, indexes past the strings; exactly 32 bytes
  // give no names; a glyph count of 0xFFFF over a short table reads what is there.
  {
    ByteBuilder post;
    // The angle is 16.16 fixed point: 0xFFF4 is -12 and 0x8000 adds a half, giving -11.5. With the
    // four zero words below, the table comes to exactly 32 bytes.
    post.U32(0x00020000).U32(0xFFF48000).U16(static_cast<uint16_t>(-75)).U16(50).U32(1);
    post.U32(0).U32(0).U32(0).U32(0);
    EXPECT_TRUE(FontFilePostTable(post.bytes).GlyphNames().empty());
    ByteBuilder names = post;
    // Four glyph indexes follow the count. 0 and 36 are standard Macintosh names, 258 is the first
    // custom string, here of length 4, and 300 would be custom string 42, which does not exist and
    // falls back to .notdef.
    names.U16(4).U16(0).U16(36).U16(258).U16(300).Raw({4, 'c', 'a', 't', 's'});
    const FontFilePostTable table(names.bytes);
    EXPECT_EQ(table.GlyphNames(), (std::vector<std::string>{".notdef", "A", "cats", ".notdef"}));
    EXPECT_FLOAT_EQ(table.ItalicAngle(), -11.5f);
    EXPECT_EQ(table.UnderlinePosition(), -75);
    EXPECT_TRUE(table.IsFixedPitch());
    ByteBuilder huge = post;
    huge.U16(0xFFFF).U16(5);
    EXPECT_EQ(FontFilePostTable(huge.bytes).GlyphNames().size(), 1u);
    ByteBuilder version1 = post;
    // Byte 1 is the low half of the major version, so 0x00020000 becomes 0x00010000. Version 1
    // means the 258 standard names in their fixed order, whatever follows the header.
    version1.bytes[1] = 1;
    EXPECT_EQ(FontFilePostTable(version1.bytes).GlyphNames().size(), 258u);
    EXPECT_EQ(FontFilePostTable(version1.bytes).GlyphNames()[257], "dcroat");
  }
  // name: Microsoft records decode as UTF-16BE, others as single bytes; a record past the
  // end keeps an empty name; only Macintosh records give no family name (asked again).
  {
    ByteBuilder name;
    // The strings start at 42, after the 6-byte header and three records of 12 bytes.
    name.U16(0).U16(3).U16(6 + 36);
    // Each record ends with length and offset into the strings: 3 bytes at 0 is QVF, and in the
    // next record 4 bytes at 3 is QV-R. The third asks for 40 bytes at 3 where the strings have 7
    // in all.
    name.U16(1).U16(0).U16(0).U16(1).U16(3).U16(0);
    name.U16(1).U16(0).U16(0).U16(6).U16(4).U16(3);
    name.U16(1).U16(0).U16(0).U16(4).U16(40).U16(3);
    name.Raw({'Q', 'V', 'F', 'Q', 'V', '-', 'R'});
    FontFileNameTable table(name.bytes);
    EXPECT_EQ(table.MacFamilyName(), u"QVF");
    EXPECT_EQ(table.PostScriptName(), u"QV-R");
    EXPECT_EQ(table.FindName(1, 0, 4, 0), u"");
    EXPECT_EQ(table.FamilyName(), u"");
    ByteBuilder huge;
    // A count of 32,767 over a table of 18 bytes, which has room for one record.
    huge.U16(0).U16(0x7FFF).U16(6).U16(3).U16(1).U16(0x409).U16(1).U16(0).U16(0);
    EXPECT_EQ(FontFileNameTable(huge.bytes).NamingTable().size(), 1u);
  }
}

TEST(FontFileTables, OS2HheaHmtxMetricsAndPanose) {
  // OS/2 version 0 reads and writes no code page ranges; versions 2 and 5 round-trip
  // their later fields when regenerated after a win metric was set.
  for (const uint16_t version : {0, 1, 2, 5}) {
    const Bytes data = OS2Data(version, 1800, 400, 0, 0x00000001);
    FontFileOS2Table table(data);
    EXPECT_EQ(table.IsSymbolic(), version != 0) << version;
    // The value set is the one the data already holds, so the rewritten table must match the input
    // byte for byte, and a field lost or added for the version shows up as a difference.
    table.SetWinAscent(1800);
    table.ApplyChanges();
    EXPECT_EQ(table.Data(), data) << version;
    EXPECT_EQ(table.Panose().FamilyKind, 2);
    EXPECT_EQ(table.Panose().SerifStyle, 11);
    EXPECT_EQ(table.Panose().Weight, 6);
    EXPECT_EQ(table.Panose().Proportion, 9);
    EXPECT_EQ(table.Vendor(), "QVOF");
  }
  EXPECT_FALSE(FontFileOS2Table(OS2Data(1, 0, 0, 0, 0x80000000)).IsSymbolic());

  // hhea: ascender and descender both 0 become 1 and -1 and the table is written again.
  FontFileHheaTable hhea(HheaData(0, 0, 0, 3));
  hhea.Validate();
  EXPECT_TRUE(hhea.NeedWrite());
  hhea.ApplyChanges();
  // The values are read back through a new table built from the written bytes, so the check covers
  // those bytes and not just the fields in memory.
  EXPECT_EQ(FontFileHheaTable(hhea.Data()).Ascender(), 1);
  EXPECT_EQ(FontFileHheaTable(hhea.Data()).Descender(), -1);
  EXPECT_EQ(hhea.DataSize(), 36u);

  // hmtx: the last advance repeats; a table shorter than its metrics gives zeros.
  ByteBuilder metrics;
  // Each metric is four bytes, the advance and a side bearing of 0.
  for (const uint16_t advance : {500, 600, 700}) metrics.U16(advance).U16(0);
  FontFileHmtxTable hmtx(metrics.bytes);
  EXPECT_EQ(hmtx.FillAdvanceWidths(3, 5), (std::vector<int16_t>{500, 600, 700, 700, 700}));
  // Eight bytes hold two of the three metrics claimed. All widths are then zero, not just the
  // missing one. With no metrics at all, in the next line, there is no last advance to repeat.
  EXPECT_EQ(FontFileHmtxTable(Bytes(8, 1)).FillAdvanceWidths(3, 5), std::vector<int16_t>(5, 0));
  EXPECT_EQ(FontFileHmtxTable(Bytes(8, 1)).FillAdvanceWidths(0, 2), std::vector<int16_t>(2, 0));
  {
    FontFile file;
    // The file is given 100 metrics, 120 glyphs and 400 bytes of hmtx data. AddTable takes
    // ownership, so the table is reached through the file afterwards.
    auto table = std::make_unique<FontFileHheaTable>(HheaData(1, -1, 0, 100));
    table->SetName("hhea");
    file.AddTable(std::move(table));
    file.AddTable(FontFileMaxpTable::Create(120));
    file.AddTable(std::make_unique<FontFileHmtxTable>(Bytes(400, 9)));
    FontFileHmtxTable& short400 = *file.HmtxTable();
    short400.Validate(file);
    // 480 equals 120 glyphs times four bytes.
    EXPECT_EQ(short400.ExpectedDataSize(), 480);
    short400.ApplyChanges();
    EXPECT_EQ(short400.DataSize(), 480u);
    // Growing keeps the old bytes, of which 399 is the last, and fills the 80 new ones with zeros.
    EXPECT_EQ(short400.Data()[399], 9);
    EXPECT_EQ(short400.Data()[479], 0);
    EXPECT_EQ(FontFileHmtxTable::Create(5)->DataSize(), 20u);
  }

  // Widths in thousandths of the em; font metrics from win metrics with the hhea line gap.
  {
    ByteBuilder advances;
    // One metric serves two glyphs: 1024 / 2048 of an em is 500 thousandths for glyph 0 and,
    // repeated, for glyph 1. Glyph 2 lies past the maxp count and gets 0.
    advances.U16(1024).U16(0);
    const FontFile file(SfntOf({{"head", HeadData(2048)},
                                {"hhea", HheaData(1700, -500, 100, 1)},
                                {"hmtx", advances.bytes},
                                {"maxp", FontFileMaxpTable::Create(2)->Data()}}));
    FontFile& mutableFile = const_cast<FontFile&>(file);
    EXPECT_FLOAT_EQ(mutableFile.GetCharacterWidth(0), 500);
    EXPECT_FLOAT_EQ(mutableFile.GetCharacterWidth(1), 500);
    EXPECT_FLOAT_EQ(mutableFile.GetCharacterWidth(2), 0);
    const FontFile other(SfntOf({{"head", HeadData(1000)},
                                 {"hhea", Bytes(36, 0)},
                                 {"hmtx", Bytes(4, 0)},
                                 {"maxp", Bytes(6, 0)}}));
    // The two fonts have the same tags in the same order but different contents, for example 2048
    // and 1000 units per em, so being equal here does not mean equal table bytes.
    EXPECT_TRUE(FontFile::IsEqual(&file, &other));
    EXPECT_FALSE(FontFile::IsEqual(&file, nullptr));
  }
  {
    FontFile file(SfntOf({{"head", HeadData(2000)},
                          {"hhea", HheaData(1700, -500, 100, 1)},
                          {"OS/2", OS2Data(1, 1800, 400, 0)}}));
    const FontFileFontMetrics metrics(file);
    // 1800 / 2000 and 400 / 2000. The spacing is (1800 + 400 + 100) / 2000; the hhea ascender and
    // descender span the same 2200 units as the win metrics.
    EXPECT_DOUBLE_EQ(metrics.Ascent, 0.9);
    EXPECT_DOUBLE_EQ(metrics.Descent, 0.2);
    EXPECT_DOUBLE_EQ(metrics.LineSpacing, 1.15);
    // The head box in thousandths of the em: -100 and 900 of 2000 units give -50 and 450.
    EXPECT_FLOAT_EQ(metrics.EmBBox.Left, -50);
    EXPECT_FLOAT_EQ(metrics.EmBBox.Right, 450);
    // Bit 7 of fsSelection asks for the typographic metrics, so the spacing comes from 1500, 400
    // and 90 in place of the win values: 0.995. This font has no hhea table at all.
    FontFile typo(SfntOf({{"head", HeadData(2000)}, {"OS/2", OS2Data(1, 1800, 400, 0x80)}}));
    EXPECT_DOUBLE_EQ(FontFileFontMetrics(typo).LineSpacing, (1500 + 400 + 90) / 2000.0);
  }
  // A head with unitsPerEm 0 gives the factor 0.
  EXPECT_EQ(FontFile(SfntOf({{"head", HeadData(0)}})).TTFToFontFileFactor(), 0.0f);
  EXPECT_EQ(FontFile::GetCFFData(SfntOf({{"CFF ", Bytes{1, 0, 4, 1}}})), Bytes{});
  Bytes otto = SfntOf({{"CFF ", Bytes{1, 0, 4, 1}}});
  // Nothing but the version tag changes, so it is the tag, and not the presence of a CFF table,
  // that decides whether data is returned.
  otto[0] = 'O', otto[1] = 'T', otto[2] = 'T', otto[3] = 'O';
  EXPECT_EQ(FontFile::GetCFFData(otto), (Bytes{1, 0, 4, 1}));
}

// --- Installed fonts against FreeType ---------------------------------------------------

std::vector<std::string> InstalledFonts() {
  std::vector<std::string> fonts;
  for (const char* folder :
       {"/usr/share/fonts/truetype/liberation", "/usr/share/fonts/truetype/dejavu",
        "/usr/share/fonts/truetype/crosextra", "/usr/share/fonts/opentype/urw-base35"}) {
    // With the error_code overload a missing folder gives an empty iteration in place of an
    // exception, so a machine with some of the folders still tests those fonts.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      const std::string path = entry.path().string();
      if (path.ends_with(".ttf") || path.ends_with(".otf")) fonts.push_back(path);
    }
  }
  return fonts;
}

std::u16string FreeTypeName(FT_Face face, FT_UShort platform, FT_UShort encoding,
                            FT_UShort language, FT_UShort nameId) {
  // Returns the first record that matches all four ids, and empty text when there is none. The
  // text is copied, because the record's bytes belong to the face and are not null-terminated.
  const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
  for (FT_UInt i = 0; i < count; ++i) {
    FT_SfntName name;
    if (FT_Get_Sfnt_Name(face, i, &name) != 0) continue;
    if (name.platform_id != platform || name.encoding_id != encoding ||
        name.language_id != language || name.name_id != nameId)
      continue;
    std::u16string text;
    // Platform 3 stores UTF-16BE, two bytes to a unit, and a last odd byte is ignored. The other
    // platforms are widened byte by byte, which is right for ASCII names.
    if (platform == 3)
      for (FT_UInt k = 0; k + 1 < name.string_len; k += 2)
        text.push_back(static_cast<char16_t>(name.string[k] << 8 | name.string[k + 1]));
    else
      for (FT_UInt k = 0; k < name.string_len; ++k) text.push_back(name.string[k]);
    return text;
  }
  return {};
}

TEST(FontFileTables, InstalledFontsReadAsFreeTypeReadsThem) {
  const std::vector<std::string> fonts = InstalledFonts();
  if (fonts.empty()) QV_PEER_MISSING() << "no fonts installed";
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  for (const std::string& path : fonts) {
    SCOPED_TRACE(path);
    const std::string bytes = test::ReadFile(core::U16(path));
    const std::span data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    FontFile file(data);
    FT_Face face = nullptr;
    // FreeType reads from this memory for as long as the face lives and makes no copy, so bytes
    // must outlive FT_Done_Face at the end of the loop.
    ASSERT_EQ(FT_New_Memory_Face(library, data.data(), static_cast<FT_Long>(data.size()), 0, &face),
              0);
    // These pointers belong to the face and are null when the font lacks the table. The assertion
    // below guards every later use of them and of the file's own tables.
    const auto* head = static_cast<TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD));
    const auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    const auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
    ASSERT_TRUE(head && hhea && os2 && post && file.HeadTable() && file.HheaTable() &&
                file.OS2Table() && file.PostTable() && file.NameTable());
    EXPECT_EQ(file.HeadTable()->UnitsPerEm(), head->Units_Per_EM);
    EXPECT_EQ(file.HeadTable()->XMin(), head->xMin);
    EXPECT_EQ(file.HeadTable()->YMax(), head->yMax);
    // Both sides are the raw 16.16 value, compared without conversion.
    EXPECT_EQ(file.HeadTable()->FontRevision(), static_cast<uint32_t>(head->Font_Revision));
    EXPECT_EQ(static_cast<int>(file.HeadTable()->IndexToLocFormat()),
              head->Index_To_Loc_Format != 0);
    EXPECT_EQ(file.HheaTable()->Ascender(), hhea->Ascender);
    EXPECT_EQ(file.HheaTable()->Descender(), hhea->Descender);
    EXPECT_EQ(file.HheaTable()->LineGap(), hhea->Line_Gap);
    EXPECT_EQ(file.HheaTable()->NumberOfHMetrics(), hhea->number_Of_HMetrics);
    EXPECT_EQ(file.OS2Table()->Version(), os2->version);
    EXPECT_EQ(file.OS2Table()->WeightClass(), os2->usWeightClass);
    EXPECT_EQ(file.OS2Table()->AvgCharWidth(), os2->xAvgCharWidth);
    EXPECT_EQ(file.OS2Table()->WinAscent(), os2->usWinAscent);
    EXPECT_EQ(file.OS2Table()->TypoDescender(), os2->sTypoDescender);
    EXPECT_EQ(file.OS2Table()->CodePageRange1(), os2->ulCodePageRange1);
    EXPECT_EQ(file.OS2Table()->XHeight(), os2->sxHeight);
    EXPECT_EQ(file.OS2Table()->Panose().FamilyKind, os2->panose[0]);
    EXPECT_EQ(file.OS2Table()->Panose().XHeight, os2->panose[9]);
    // FreeType keeps the angle as 16.16 fixed point, so dividing by 65536 gives degrees.
    EXPECT_EQ(file.PostTable()->ItalicAngle(), static_cast<float>(post->italicAngle / 65536.0));
    EXPECT_EQ(file.PostTable()->UnderlinePosition(), post->underlinePosition);
    EXPECT_EQ(file.PostTable()->IsFixedPitch(), post->isFixedPitch != 0);
    // Platform 3, encoding 1, language 1033 (US English) and name 1 select the Windows family
    // name; the line below takes the Macintosh record of name 6.
    EXPECT_EQ(file.NameTable()->FamilyName(), FreeTypeName(face, 3, 1, 1033, 1));
    EXPECT_EQ(file.NameTable()->PostScriptName(), FreeTypeName(face, 1, 0, 0, 6));
    ASSERT_TRUE(file.MaxpTable());
    EXPECT_EQ(file.MaxpTable()->NumGlyphs(), face->num_glyphs);
    // Every advance in font units, and the glyph names of a post table of version 2.
    const float factor = file.TTFToFontFileFactor();
    // Other versions, such as 3, store no glyph names of their own, so there is nothing to compare
    // for them.
    const bool postNames = file.PostTable()->Version() == 0x00020000;
    if (postNames) {
      EXPECT_EQ(file.PostTable()->GlyphNames().size(), static_cast<size_t>(face->num_glyphs));
    }
    // The loop ends once five mismatches are counted, so a font read wrongly does not report
    // thousands of glyphs. One glyph can count twice, for its width and its name.
    int mismatches = 0;
    for (FT_Long g = 0; g < face->num_glyphs && mismatches < 5; ++g) {
      // Without scaling the advance stays in font units, and the factor turns it into the
      // thousandths that GetCharacterWidth returns. The small tolerance below absorbs float
      // rounding.
      ASSERT_EQ(FT_Load_Glyph(face, static_cast<FT_UInt>(g), FT_LOAD_NO_SCALE), 0);
      const float width = file.GetCharacterWidth(static_cast<int32_t>(g));
      if (std::fabs(width - static_cast<float>(face->glyph->advance.x) * factor) > 1e-3f) {
        ++mismatches;
        ADD_FAILURE() << "glyph " << g << " width " << width;
      }
      if (postNames) {
        char name[256];
        FT_Get_Glyph_Name(face, static_cast<FT_UInt>(g), name, sizeof name);
        if (file.PostTable()->GlyphNames()[static_cast<size_t>(g)] != name) {
          ++mismatches;
          ADD_FAILURE() << "glyph " << g << " name " << name;
        }
      }
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
}

}  // namespace
}  // namespace qv::pdf
