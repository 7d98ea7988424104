// glyf and loca repairs, the sfnt writer, names and subsets: tables built byte by byte,
// and installed fonts written back, renamed and subset, then loaded by FreeType.
#include <freetype/freetype.h>
#include <freetype/ftsnames.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "pdf/fonts/font_file.h"
#include "pdf/fonts/font_file_cmap.h"
#include "pdf/fonts/font_file_glyf.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

using Bytes = std::vector<uint8_t>;

// The same layout as a reader expects from a real file, but with search fields and checksums left
// at 0. Offsets are computed in the first loop and relied on in the second, so both must pad
// alike.
Bytes Sfnt(const std::vector<std::pair<std::string, Bytes>>& tables) {
  Bytes file;
  FontTableWriter w(file);
  w.ULong(0x00010000);
  w.UShort(static_cast<uint32_t>(tables.size()));
  w.UShort(0), w.UShort(0), w.UShort(0);
  uint32_t offset = 12 + 16 * static_cast<uint32_t>(tables.size());
  for (const auto& [tag, data] : tables) {
    for (char c : tag) w.Byte(static_cast<uint8_t>(c));
    w.ULong(0), w.ULong(offset), w.ULong(static_cast<uint32_t>(data.size()));
    offset += static_cast<uint32_t>((data.size() + 3) / 4 * 4);
  }
  for (const auto& [tag, data] : tables) {
    w.Bytes(data);
    // The vector is resized behind the writer's back; the next w.Bytes has to land after these
    // padding bytes for the recorded offsets to hold.
    file.resize((file.size() + 3) / 4 * 4, 0);
  }
  return file;
}

// All fields are zero except two. The glyph box is therefore empty, which lets a later test see it
// grow, and byte 51 is the low byte of the loca format: 0 for short offsets, 1 for long ones.
Bytes Head(bool shortLoca) {
  Bytes head(54, 0);
  head[18] = 0x08;  // unitsPerEm 2048
  head[51] = shortLoca ? 0 : 1;
  return head;
}

// Version 1.0 with the glyph count big-endian in bytes 4 and 5, and the remaining fields of the 32
// bytes zero.
Bytes Maxp(uint16_t glyphs) {
  Bytes maxp = {0, 1, 0, 0, static_cast<uint8_t>(glyphs >> 8), static_cast<uint8_t>(glyphs)};
  maxp.resize(32, 0);
  return maxp;
}

// Offsets are written as given, without sorting or range checks, because the tests pass descending
// and overlong ones on purpose.
Bytes LongLoca(const std::vector<uint32_t>& offsets) {
  Bytes loca;
  FontTableWriter w(loca);
  for (const uint32_t o : offsets) w.ULong(o);
  return loca;
}

// A simple glyph of `length` bytes: one contour, a box, zero-filled points.
Bytes SimpleGlyph(size_t length, int16_t xMax = 100) {
  // The header takes 10 bytes: one contour, then xMin 0, yMin 0, xMax and yMax 200. A length below
  // 10 would cut the header itself.
  Bytes glyph;
  FontTableWriter w(glyph);
  w.Short(1), w.Short(0), w.Short(0), w.Short(xMax), w.Short(200);
  glyph.resize(length, 0);
  return glyph;
}

// A composite glyph of the components, each with word arguments and one scale.
Bytes CompositeGlyph(const std::vector<uint16_t>& components, bool moreAtEnd = false) {
  Bytes glyph;
  FontTableWriter w(glyph);
  // A contour count of -1 marks a composite. Each component then takes 10 bytes, so two of them
  // make a glyph of 30.
  w.Short(-1), w.Short(0), w.Short(0), w.Short(10), w.Short(10);
  for (size_t i = 0; i < components.size(); ++i) {
    const bool more = i + 1 < components.size() || moreAtEnd;
    // 0x0001 says the arguments are words, 0x0008 that one scale follows, and 0x0020 that another
    // component comes after this one. With moreAtEnd the last component sets that bit too,
    // although nothing follows it.
    w.UShort(0x0001 | 0x0008 | (more ? 0x0020 : 0));
    w.UShort(components[i]);
    w.ULong(0);
    // 0x4000 is 1.0 in 2.14 fixed point, so components keep their size.
    w.UShort(0x4000);
  }
  return glyph;
}

// loca has one entry more than there are glyphs, the end of the last one, so the glyph count is
// its size less one. The list must not be empty.
FontFile Font(const Bytes& glyf, const std::vector<uint32_t>& loca) {
  return FontFile(Sfnt({{"glyf", glyf},
                        {"head", Head(false)},
                        {"loca", LongLoca(loca)},
                        {"maxp", Maxp(static_cast<uint16_t>(loca.size() - 1))}}));
}

TEST(FontFileGlyphs, LocaRepairsCompositesAndSubsets) {
  Bytes glyf = SimpleGlyph(100);
  {
    // Three glyphs, of which 0 and 2 start and end at the same offset. Empty glyphs are not kept
    // in the map, so it holds one entry.
    FontFile clean = Font(glyf, {0, 0, 100, 100});
    EXPECT_FALSE(clean.GlyphTable()->NeedWrite());
    EXPECT_FALSE(clean.LocaTable()->NeedWrite());
    EXPECT_EQ(clean.GlyphTable()->Glyphs().size(), 1u);
    // The last offsets lie two bytes past the 100 bytes of glyf data and are pulled back to its
    // end, which marks the table for writing.
    FontFile overlong = Font(glyf, {0, 0, 102, 102});
    EXPECT_TRUE(overlong.GlyphTable()->NeedWrite());
    EXPECT_EQ(overlong.LocaTable()->GlyphOffsets(), (std::vector<uint32_t>{0, 0, 100, 100}));
  }
  {
    // Glyph 1 of 6 bytes is too short: bytes 40 to 86 become glyph 1, glyph 2 empty.
    Bytes three = SimpleGlyph(40);
    const Bytes tail = SimpleGlyph(40);
    // Six bytes cannot hold even the 10-byte glyph header. The data is now 40 + 6 + 40 = 86 bytes.
    three.insert(three.end(), {0, 1, 0, 0, 0, 0});
    three.insert(three.end(), tail.begin(), tail.end());
    FontFile file = Font(three, {0, 40, 46, 86});
    EXPECT_TRUE(file.GlyphTable()->NeedWrite());
    EXPECT_EQ(file.GlyphTable()->Glyphs().count(2), 0u);
    EXPECT_EQ(file.GlyphTable()->Glyphs().at(1)->Size(), 46);
    // Glyph 1 now has 46 bytes and is padded to 48, so it ends at 88. Glyph 2 starts and ends
    // there.
    EXPECT_EQ(file.LocaTable()->GlyphOffsets(), (std::vector<uint32_t>{0, 40, 88, 88}));
    // A 37-byte glyph occupies 40 bytes in the rewritten layout; the rewritten font
    // reads back clean.
    FontFile odd = Font(SimpleGlyph(37), {0, 37, 37});
    // Nothing needed repair here, so the offsets stay as read, odd values included. Padding comes
    // in when the layout is rewritten, as in the next case.
    EXPECT_EQ(odd.LocaTable()->GlyphOffsets(), (std::vector<uint32_t>{0, 37, 37}));
    // Glyph 0 would run from 37 back to 0, which cannot be a range, so it becomes empty. Glyph 1
    // keeps its 37 bytes and ends at 40.
    FontFile shuffled = Font(SimpleGlyph(37), {37, 0, 37});
    EXPECT_EQ(shuffled.LocaTable()->GlyphOffsets(), (std::vector<uint32_t>{0, 0, 40}));
    FontFile reread(shuffled.GetData());
    EXPECT_FALSE(reread.GlyphTable()->NeedWrite());
    EXPECT_EQ(reread.GlyphTable()->Glyphs().size(), 1u);
  }
  {
    // Composites: 4 + 4 + 2 bytes per component; a last component still claiming more
    // ends the walk at the glyph's end; nested composites and cycles in a subset.
    const Bytes five = CompositeGlyph({7, 8});
    const Bytes eight = CompositeGlyph({9, 5}, true);  // a cycle back to 5
    Bytes data;
    std::vector<uint32_t> loca(11, 0);
    for (int g = 0; g < 10; ++g) {
      // Each offset is taken before the glyph is appended, and the eleventh, set after the loop,
      // closes glyph 9. Simple glyphs get an xMax of ten times their index, so glyph 9 has the
      // widest box, 90.
      loca[static_cast<size_t>(g)] = static_cast<uint32_t>(data.size());
      const Bytes glyph = g == 5   ? five
                          : g == 8 ? eight
                                   : SimpleGlyph(20, static_cast<int16_t>(g * 10));
      data.insert(data.end(), glyph.begin(), glyph.end());
    }
    loca[10] = static_cast<uint32_t>(data.size());
    FontFile file = Font(data, loca);
    EXPECT_EQ(file.GlyphTable()->Glyphs().at(5)->GlyphIndexList(), (std::vector<int32_t>{7, 8}));
    // The second component claims a successor, but the glyph's bytes end there, so the list stops
    // at two entries in place of reading into glyph 9.
    EXPECT_EQ(file.GlyphTable()->Glyphs().at(8)->GlyphIndexList(), (std::vector<int32_t>{9, 5}));
    // Glyph 5 brings in 7 and 8, and 8 brings in 9 and again 5. As 5 is already in the set, the
    // search must end there and not follow the cycle.
    const FontFile::Subset subset = file.CreateSubset({5});
    EXPECT_EQ(subset.DataType, FontFileSubsetType::stTrueType);
    FontFile sub(subset.Data);
    std::set<int32_t> kept;
    for (const auto& [index, glyph] : sub.GlyphTable()->Glyphs()) kept.insert(index);
    EXPECT_EQ(kept, (std::set<int32_t>{5, 7, 8, 9}));
    // A subset drops outlines but keeps glyph indexes, so the count stays 10 and loca keeps its 11
    // entries; text that refers to glyphs by index stays valid.
    EXPECT_EQ(sub.MaxpTable()->NumGlyphs(), 10);
    EXPECT_EQ(sub.LocaTable()->GlyphOffsets().size(), 11u);
    EXPECT_FALSE(sub.FindTable("cmap"));
    // Head's box grows to the glyphs'.
    FontFileHeadTable& head = *file.HeadTable();
    // Head() starts with a box of zeros, so the 90 must come from glyph 9, which is also among the
    // glyphs of the subset above.
    head.Validate(file.GlyphTable()->Glyphs());
    EXPECT_EQ(head.XMax(), 90);
    EXPECT_TRUE(head.NeedWrite());
  }
  {
    // Two glyphs of 65,534 bytes, the last cut short: padded to four bytes each, the
    // rewritten offsets pass 131,070 and loca and head turn to the long format.
    Bytes big = SimpleGlyph(65534);
    const Bytes second = SimpleGlyph(65534);
    big.insert(big.end(), second.begin(), second.end());
    Bytes loca;
    FontTableWriter w(loca);
    // The short format stores half of each offset, so 131070 is stored as 65535, the largest value
    // it can hold. The data has 131,068 bytes, two fewer than the last offset claims, and that
    // forces the repair.
    for (const uint32_t o : {0u, 65534u, 131070u}) w.UShort(o / 2);
    FontFile file(Sfnt({{"glyf", big}, {"head", Head(true)}, {"loca", loca}, {"maxp", Maxp(2)}}));
    EXPECT_TRUE(file.GlyphTable()->NeedWrite());
    FontFile reread(file.GetData());
    EXPECT_EQ(reread.HeadTable()->IndexToLocFormat(), FontFileIndexToLocFormat::Long);
    // Each glyph of 65,534 bytes is padded to 65,536. Half of 131,072 no longer fits in 16 bits,
    // which is why both tables have to change format together.
    EXPECT_EQ(reread.LocaTable()->GlyphOffsets(), (std::vector<uint32_t>{0, 65536, 131072}));
  }
}

TEST(FontFileWriting, DirectoryOrderChecksumsAndNames) {
  FontFile file;
  // The tables are added in reverse of the order expected in the file, so the writer has to sort
  // them.
  const std::vector<std::pair<std::string, size_t>> tables = {
      {"post", 32}, {"head", 54}, {"OS/2", 96}, {"name", 6}, {"maxp", 6},
      {"loca", 4},  {"hmtx", 4},  {"hhea", 36}, {"glyf", 0}, {"cmap", 4}};
  for (const auto& [tag, size] : tables) {
    auto table = std::make_unique<FontFileBinaryTable>(Bytes(size, 1));
    table->SetName(tag);
    file.AddTable(std::move(table));
  }
  const Bytes data = file.GetData();
  // Starts after the four bytes of the version. With ten tables the largest power of two is 8, so
  // the range is 8 * 16 = 128, the selector 3 and the shift 160 - 128 = 32.
  FontTableReader r(data, 4);
  EXPECT_EQ(r.UShort(), 10);
  EXPECT_EQ(r.UShort(), 128);
  EXPECT_EQ(r.UShort(), 3);
  EXPECT_EQ(r.UShort(), 32);
  // OS/2 stands between name and post, so the order ignores case. By byte value the capital
  // letters would come first.
  const char* order[] = {"cmap", "glyf", "head", "hhea", "hmtx",
                         "loca", "maxp", "name", "OS/2", "post"};
  // The first table follows the 12-byte header and ten records of 16 bytes.
  uint32_t expected = 172;
  for (const char* tag : order) {
    SCOPED_TRACE(tag);
    std::string read;
    for (int k = 0; k < 4; ++k) read.push_back(static_cast<char>(r.Byte()));
    EXPECT_EQ(read, tag);
    // Passes over the checksum, which these made-up tables give no reason to compare.
    r.Skip(4);
    EXPECT_EQ(r.ULong(), expected);
    const uint32_t length = r.ULong();
    if (read == "head") {
      EXPECT_EQ(length, 54u);
    }
    // The glyf table was added with no bytes and is written with four.
    if (read == "glyf") {
      EXPECT_EQ(length, 4u);
    }
    // Offsets move by the padded length: head at 180 has 54 bytes, so hhea comes 56 later, at 236.
    expected += (length + 3) / 4 * 4;
  }
  // Unchanged: checkSumAdjustment stays as read; a changed table recomputes it so that
  // the whole file sums to 0xB1B0AFBA.
  const auto fileSum = [](const Bytes& bytes) {
    // The sum wraps at 32 bits, as the format's checksum does. Bytes after the last whole word are
    // not counted.
    uint32_t sum = 0;
    for (size_t i = 0; i + 3 < bytes.size(); i += 4)
      sum += uint32_t{bytes[i]} << 24 | uint32_t{bytes[i + 1]} << 16 | uint32_t{bytes[i + 2]} << 8 |
             bytes[i + 3];
    return sum;
  };
  // Head() leaves checkSumAdjustment at 0, and with nothing changed it stays 0, so the first file
  // does not give the required sum.
  FontFile named(Sfnt({{"head", Head(false)}, {"name", Bytes(6, 0)}}));
  const Bytes before = named.GetData();
  // AddName takes a cmap as an argument. The font has none, so a default one is built beside it
  // and is not added to the file.
  FontFileCMapTable cmap(FontFileCMapSegmentMappingRecord::CreateDefault(1));
  named.NameTable()->AddName(cmap, u"A font name of forty characters, or more");
  const Bytes after = named.GetData();
  EXPECT_NE(fileSum(before), 0xB1B0AFBAu);
  EXPECT_EQ(fileSum(after), 0xB1B0AFBAu);
  FontFile reread(after);
  EXPECT_EQ(reread.NameTable()->NamingTable().size(), 6u);
  // The name given has 40 characters, and the family name is cut to the first 31.
  EXPECT_EQ(reread.NameTable()->FamilyName(), u"A font name of forty characters");
  EXPECT_EQ(reread.NameTable()->NamingTable()[0].LanguageID, 1033);
}

// --- Installed fonts written back, renamed and subset, loaded by FreeType ----------------

std::vector<std::string> InstalledSfntFonts() {
  std::vector<std::string> fonts;
  for (const char* folder :
       {"/usr/share/fonts/truetype/liberation", "/usr/share/fonts/truetype/dejavu",
        "/usr/share/fonts/truetype/crosextra", "/usr/share/fonts/opentype/urw-base35"}) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
      if (entry.path().extension() == ".ttf" || entry.path().extension() == ".otf")
        fonts.push_back(entry.path().string());
  }
  return fonts;
}

// Each table of a font's directory: tag to checksum and bytes.
std::map<std::string, std::pair<uint32_t, Bytes>> DirectoryTables(const Bytes& font) {
  // Reads the directory with its own small loop and not through FontFile, so the comparison does
  // not lean on the class under test.
  std::map<std::string, std::pair<uint32_t, Bytes>> tables;
  FontTableReader r(font, 4);
  const uint16_t count = r.UShort();
  r.Skip(6);
  for (uint16_t i = 0; i < count; ++i) {
    std::string tag;
    for (int k = 0; k < 4; ++k) tag.push_back(static_cast<char>(r.Byte()));
    // The three reads run from left to right, in the order the record stores its fields.
    const uint32_t sum = r.ULong(), offset = r.ULong(), length = r.ULong();
    // The offset is compared first, so that the subtraction cannot wrap below zero. Records that
    // reach past the end are left out of the map.
    if (offset > font.size() || length > font.size() - offset) continue;
    tables[tag] = {sum, Bytes(font.begin() + offset, font.begin() + offset + length)};
  }
  return tables;
}

// The outline's point count of each glyph, or -1 when FreeType cannot load it.
std::vector<int> OutlinePoints(FT_Library library, const Bytes& data,
                               const std::vector<int32_t>& glyphs, std::string* family) {
  FT_Face face = nullptr;
  // An empty result means the whole font was refused, while -1 marks a single glyph. Callers
  // therefore compare the size before they index the result.
  if (FT_New_Memory_Face(library, data.data(), static_cast<FT_Long>(data.size()), 0, &face) != 0)
    return {};
  std::vector<int> points;
  for (const int32_t glyph : glyphs)
    points.push_back(
        FT_Load_Glyph(face, static_cast<FT_UInt>(glyph), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0
            ? face->glyph->outline.n_points
            : -1);
  // The name belongs to the face, so it is copied before the face is released. Callers that do not
  // need it pass null.
  if (family && face->family_name) *family = face->family_name;
  FT_Done_Face(face);
  return points;
}

TEST(FontFileWriting, InstalledFontsWrittenRenamedAndSubset) {
  const std::vector<std::string> fonts = InstalledSfntFonts();
  if (fonts.empty()) QV_PEER_MISSING() << "no fonts installed";
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  for (const std::string& path : fonts) {
    SCOPED_TRACE(path);
    const std::string bytes = test::ReadFile(core::U16(path));
    const Bytes original(bytes.begin(), bytes.end());
    // Opened as the font's own kind, so the written version is the font's.
    const bool openType = bytes.starts_with("OTTO");
    FontFile file(original, openType);
    ASSERT_TRUE(file.CMapTable() && file.NameTable());
    const bool trueType = file.GlyphTable() != nullptr;
    std::vector<int32_t> glyphs;
    // Glyph 0, the one shown for missing characters, is always asked for.
    std::set<int32_t> wanted = {0};
    // The loop runs over the array of the literal, which ends with a null character, so code 0 is
    // mapped along with the four visible ones.
    for (const char32_t c : U"Ag\u00e9%") {
      glyphs.push_back(file.CMapTable()->MapCode(c));
      wanted.insert(glyphs.back());
    }
    // The last glyph of the font goes into the list to be checked but not into the wanted set, so
    // the subset is also tested on a glyph it was not asked to keep.
    glyphs.push_back(file.MaxpTable()->NumGlyphs() - 1);
    const std::vector<int> before = OutlinePoints(library, original, glyphs, nullptr);
    ASSERT_EQ(before.size(), glyphs.size());
    // Written back whole, every glyph keeps its outline.
    const Bytes written = file.GetData();
    EXPECT_EQ(OutlinePoints(library, written, glyphs, nullptr), before);
    // Unchanged, the file keeps its directory order and layout: the bytes are those read.
    EXPECT_TRUE(written == original) << [&] {
      std::string differing;
      const auto writtenTables = DirectoryTables(written);
      for (const auto& [tag, table] : DirectoryTables(original))
        if (!writtenTables.contains(tag) || writtenTables.at(tag) != table) differing += tag + " ";
      return "tables that differ: " + differing;
    }();
    // Renamed: FreeType reports the new family.
    FontFile renamed(original, openType);
    renamed.NameTable()->AddName(*renamed.CMapTable(), u"QVRenamed");
    std::string family;
    EXPECT_EQ(OutlinePoints(library, renamed.GetData(), glyphs, &family), before);
    EXPECT_EQ(family, "QVRenamed");
    // Subset: the glyphs kept keep their outlines, the others are empty.
    const FontFile::Subset subset = file.CreateSubset(wanted);
    EXPECT_EQ(subset.DataType,
              trueType ? FontFileSubsetType::stTrueType : FontFileSubsetType::stCFF);
    const std::vector<int> after = OutlinePoints(library, subset.Data, glyphs, nullptr);
    ASSERT_EQ(after.size(), glyphs.size());
    // (A glyph outside the set may stay as a component of one inside it.)
    const FontFile reread(subset.Data);
    for (size_t i = 0; i < glyphs.size(); ++i) {
      // A TrueType subset may hold more than was asked for, because components come along, so the
      // glyphs it really has are read back. For CFF the wanted set itself is used.
      const bool kept =
          trueType ? reread.GlyphTable()->Glyphs().contains(glyphs[i]) : wanted.contains(glyphs[i]);
      if (wanted.contains(glyphs[i])) {
        // A glyph without an outline, such as a space, has no entry in the glyph map even when it
        // was wanted, so 0 points before is accepted.
        EXPECT_TRUE(kept || before[i] == 0) << glyphs[i];
      }
      // A dropped glyph must still load, with 0 points. A -1 here would mean its index is no
      // longer valid.
      EXPECT_EQ(after[i], kept ? before[i] : 0) << glyphs[i];
    }
    EXPECT_LT(subset.Data.size(),
              original.size() / (trueType ? 4 : 2));  // CFF keeps its subroutines
  }
  FT_Done_FreeType(library);
}

// --- Peers: OpenType Sanitizer and fontTools ----------------------------------------------

TEST(FontFileWriting, OtsSanitizeAcceptsValidatedRenamedAndSubsetFonts) {
  if (test::FindProgram("ots-sanitize").empty()) QV_PEER_MISSING() << "ots-sanitize not installed";
  const test::TempDir dir;
  for (const std::string& path : InstalledSfntFonts()) {
    SCOPED_TRACE(path);
    const std::string bytes = test::ReadFile(core::U16(path));
    const Bytes original(bytes.begin(), bytes.end());
    const bool openType = bytes.starts_with("OTTO");
    FontFile file(original, openType);
    ASSERT_TRUE(file.CMapTable() && file.NameTable() && file.HheaTable() && file.HmtxTable());
    // The repairs come before the rename and before anything is written, so that both files below
    // contain them.
    file.CMapTable()->Validate(false, false);
    file.HheaTable()->Validate();
    file.HmtxTable()->Validate(file);
    // Fonts with CFF outlines have no glyf table to take a box from.
    if (file.GlyphTable()) file.HeadTable()->Validate(file.GlyphTable()->Glyphs());
    file.NameTable()->AddName(*file.CMapTable(), u"QV Sanitized");
    std::set<int32_t> wanted = {0};
    for (const char32_t c : U"Sanitize") wanted.insert(file.CMapTable()->MapCode(c));
    // The whole font has to be written first, because CreateSubset cuts down the outlines in this
    // same object.
    const Bytes whole = file.GetData();
    // A subset leaves out the tables a document's embedded font does without (OS/2, cmap,
    // name, post), which a sanitizer requires; written whole after the subset, the file holds
    // them beside the cut-down outlines.
    file.CreateSubset(wanted);
    const Bytes subset = file.GetData();
    // The pairs hold pointers so that the fonts are not copied. Both runs write the same out.ttf,
    // whose contents are not looked at.
    for (const auto& [name, data] : {std::pair{"whole", &whole}, std::pair{"subset", &subset}}) {
      const core::String in =
          dir.Write(core::U16(std::string(name) + ".ttf"),
                    std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
      std::string output;
      // The sanitizer is expected to exit with 0; what it printed is added to the message when it
      // does not.
      EXPECT_EQ(
          test::RunProgram({"ots-sanitize", core::U8(in), core::U8(dir.File(u"out.ttf"))}, output),
          0)
          << name << ": " << output;
    }
  }
}

// The value of attribute `name` in an XML element's text.
std::string XmlAttribute(std::string_view element, std::string_view name) {
  // The leading space and the opening quote keep a short name from matching the end of a longer
  // attribute name.
  const std::string key = " " + std::string(name) + "=\"";
  const size_t start = element.find(key);
  if (start == std::string_view::npos) return {};
  const size_t from = start + key.size();
  // Without a closing quote the length becomes very large and substr stops at the end of the
  // element. Character entities are returned as they stand.
  return std::string(element.substr(from, element.find('"', from) - from));
}

TEST(FontFileWriting, TtxListsTheMappingsOfARebuiltCmap) {
  if (test::FindProgram("ttx").empty()) QV_PEER_MISSING() << "ttx not installed";
  const std::string bytes = test::ReadFile(u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  if (bytes.empty()) QV_PEER_MISSING() << "DejaVu Sans not installed";
  FontFile file(Bytes(bytes.begin(), bytes.end()));
  // Symbolic validation finds no (3,0) record and rebuilds the table around one.
  FontFileCMapSegmentMappingRecord* record = file.CMapTable()->Validate(false, true);
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(file.CMapTable()->CMapTables().size(), 1u);
  // Glyph 0 means a code is not mapped, so it is left out, and so is code 0xFFFF, where the
  // closing segment of a format 4 table ends.
  std::map<uint32_t, int32_t> ours;
  // The codes the segments hold (the symbol shift also answers them less 0xF000).
  for (int32_t i = 0; i < record->SegCount(); ++i)
    for (uint32_t code = record->StartCode()[static_cast<size_t>(i)];
         code <= record->EndCode()[static_cast<size_t>(i)] && code < 0xFFFF; ++code)
      if (const int32_t glyph = record->MapCode(code); glyph != 0) ours[code] = glyph;
  // Guards against an empty comparison: two empty maps would also be equal at the end of the test.
  ASSERT_GT(ours.size(), 200u);

  const test::TempDir dir;
  const Bytes data = file.GetData();
  const core::String font = dir.Write(
      u"rebuilt.ttf", std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
  std::string xml;
  // The output goes to standard output and is parsed from there, so -q keeps progress messages out
  // of it. GlyphOrder is asked for because cmap entries give glyph names, which have to be turned
  // back into indexes.
  ASSERT_EQ(test::RunProgram(
                {"ttx", "-q", "-t", "GlyphOrder", "-t", "cmap", "-o", "-", core::U8(font)}, xml),
            0)
      << xml;
  std::map<std::string, int32_t> glyphIds;
  std::map<uint32_t, int32_t> listed;
  size_t records = 0;
  // A plain scan from each opening bracket to the next closing one is enough for this output.
  // Closing tags begin with a slash and match none of the cases below.
  for (size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at + 1)) {
    const std::string_view element(xml.data() + at, xml.find('>', at) - at);
    // The space after the name keeps the GlyphOrder elements apart from any longer tag name, and
    // the same holds for map further down.
    if (element.starts_with("<GlyphID ")) {
      glyphIds[XmlAttribute(element, "name")] = std::stoi(XmlAttribute(element, "id"));
    } else if (element.starts_with("<cmap_format_")) {
      ++records;
      EXPECT_EQ(element.substr(0, 14), "<cmap_format_4");
      EXPECT_EQ(XmlAttribute(element, "platformID"), "3");
      EXPECT_EQ(XmlAttribute(element, "platEncID"), "0");
    } else if (element.starts_with("<map ")) {
      // The glyph list comes before the cmap in the output, so every name should be known by now;
      // an unknown one stops the test.
      const auto glyph = glyphIds.find(XmlAttribute(element, "name"));
      ASSERT_NE(glyph, glyphIds.end()) << element;
      // The code is written in hexadecimal with a 0x prefix, which stoul accepts for base 16.
      listed[static_cast<uint32_t>(std::stoul(XmlAttribute(element, "code"), nullptr, 16))] =
          glyph->second;
    }
  }
  EXPECT_EQ(records, 1u);
  // Compared as a truth value, so that a failure prints the two sizes and not hundreds of entries.
  EXPECT_TRUE(listed == ours) << listed.size() << " listed, " << ours.size() << " ours";
}

}  // namespace
}  // namespace qv::pdf
