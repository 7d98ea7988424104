// The subset program of an installed TrueType face: the whole-font checksum, glyph indices
// kept with only the used outlines (and a composite's components), widths, the directory
// of the kept tables, a peer reading it back (ttx, when installed), and damaged tables.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "core/file_utils.h"
#include "reports/export/pdf/truetype_collection.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

std::vector<uint8_t> SubsetFontFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

uint32_t Be32(const std::vector<uint8_t>& d, size_t at) {
  return uint32_t(d[at]) << 24 | uint32_t(d[at + 1]) << 16 | uint32_t(d[at + 2]) << 8 | d[at + 3];
}

// The directory entry of a table: its record's offset in the file.
size_t DirectoryRecord(const std::vector<uint8_t>& font, const char* tag) {
  const size_t count = size_t(font[4]) << 8 | font[5];
  for (size_t i = 0; i < count; ++i)
    if (std::equal(tag, tag + 4, font.begin() + long(12 + 16 * i))) return 12 + 16 * i;
  return 0;
}

// The outline bytes of a glyph, read through loca and glyf.
std::vector<uint8_t> GlyphBytes(TrueTypeFont& face, uint16_t g) {
  const auto head = face.Table("head");
  const bool shortLoca = head[51] == 0;
  const auto loca = face.Table("loca");
  auto entry = [&](size_t i) -> uint32_t {
    return shortLoca ? 2u * (uint32_t(loca[2 * i]) << 8 | loca[2 * i + 1])
                     : uint32_t(loca[4 * i]) << 24 | uint32_t(loca[4 * i + 1]) << 16 |
                           uint32_t(loca[4 * i + 2]) << 8 | loca[4 * i + 3];
  };
  const auto glyf = face.Table("glyf");
  return std::vector<uint8_t>(glyf.begin() + entry(g), glyf.begin() + entry(g + 1));
}

// The DejaVu Sans face of the file read into the collection.
TrueTypeFont& DejaVuFace(TrueTypeCollection& source, const std::vector<uint8_t>& file) {
  source.Initialize(file.data(), file.size());
  return *source.LoadFont(u"DejaVu Sans");
}

TEST(TrueTypeSubsetTest, SubsetKeepsUsedOutlinesUnderTheirIndices) {
  const std::vector<uint8_t> file = SubsetFontFile(kDejaVu);
  if (file.empty()) QV_PEER_MISSING() << "fonts-dejavu is not installed";
  TrueTypeCollection source;
  TrueTypeFont& face = DejaVuFace(source, file);
  const uint16_t h = face.GetGlyphIndex(u'H'), e = face.GetGlyphIndex(u'\u00E9');
  const uint16_t z = face.GetGlyphIndex(u'Z');
  ASSERT_NE(h, 0);
  ASSERT_NE(e, 0);
  const std::vector<uint16_t> components = face.GlyphComponents(e);
  ASSERT_FALSE(components.empty()) << "e-acute is a composite in DejaVu Sans";

  // A table dropped when the face is prepared is not in the subset.
  face.Prepare({"EBLC", "EBDT", "hdmx", "VDMX", "DSIG", "FFTM"});
  const std::vector<uint8_t> subset = source.PackFont(face, {h, e});
  EXPECT_EQ(TableChecksum(subset), 0xB1B0AFBAu);
  // Widths in thousandths of the em: H's own advance.
  const auto hmtx = face.Table("hmtx");
  EXPECT_EQ(face.GetGlyphWidth(h), (hmtx[4 * h] << 8 | hmtx[4 * h + 1]) * 1000 / face.UnitsPerEm());
  EXPECT_GT(face.GetGlyphWidth(components[0]), 0);

  TrueTypeCollection reread;
  reread.Initialize(subset.data(), subset.size());
  TrueTypeFont& sub = reread.Face(0);
  sub.Prepare({});
  EXPECT_EQ(sub.NumGlyphs(), face.NumGlyphs());
  EXPECT_EQ(GlyphBytes(sub, h), GlyphBytes(face, h));
  EXPECT_EQ(GlyphBytes(sub, e), GlyphBytes(face, e));
  for (uint16_t c : components) EXPECT_EQ(GlyphBytes(sub, c), GlyphBytes(face, c)) << c;
  EXPECT_TRUE(GlyphBytes(sub, z).empty());
  EXPECT_EQ(sub.GetGlyphIndex(u'H'), h);  // the character map stays

  // The search fields follow the count written, one less than the source's.
  EXPECT_NE(DirectoryRecord(file, "FFTM"), 0u);
  EXPECT_EQ(DirectoryRecord(subset, "FFTM"), 0u);
  const uint16_t n = uint16_t(subset[4] << 8 | subset[5]);
  EXPECT_EQ(n + 1, file[4] << 8 | file[5]);
  uint16_t power = 1, selector = 0;
  while (power * 2 <= n) power *= 2, ++selector;
  EXPECT_EQ(uint16_t(subset[6] << 8 | subset[7]), 16 * power);
  EXPECT_EQ(uint16_t(subset[8] << 8 | subset[9]), selector);
  EXPECT_EQ(uint16_t(subset[10] << 8 | subset[11]), n * 16 - 16 * power);
  // post became version 3.0, 32 bytes.
  const size_t post = DirectoryRecord(subset, "post");
  ASSERT_NE(post, 0u);
  EXPECT_EQ(Be32(subset, post + 12), 32u);
  EXPECT_EQ(Be32(subset, Be32(subset, post + 8)), 0x00030000u);

  if (test::FindProgram("ttx").empty()) return;
  test::TempDir dir;
  const core::String path = dir.Path() + u"/subset.ttf";
  core::WriteFileAtomic(
      path, std::string_view(reinterpret_cast<const char*>(subset.data()), subset.size()));
  std::string log;
  EXPECT_EQ(test::RunProgram({"ttx", "-l", core::U8(path)}, log), 0) << log;
  EXPECT_NE(log.find("glyf"), std::string::npos) << log;
}

// A composite whose component is itself a composite keeps the outlines at every depth.
TEST(TrueTypeSubsetTest, NestedCompositesKeepTheirInnerComponents) {
  const std::vector<uint8_t> file = SubsetFontFile(kDejaVu);
  if (file.empty()) QV_PEER_MISSING() << "fonts-dejavu is not installed";
  TrueTypeCollection source;
  TrueTypeFont& face = DejaVuFace(source, file);
  uint16_t outer = 0, inner = 0;
  for (uint16_t g = 1; g < face.NumGlyphs() && !inner; ++g)
    for (uint16_t c : face.GlyphComponents(g))
      if (const std::vector<uint16_t> deep = face.GlyphComponents(c); !deep.empty()) {
        outer = g;
        inner = deep.front();
        break;
      }
  ASSERT_NE(inner, 0) << "DejaVu Sans has composites built from composites";
  const std::vector<uint8_t> subset = source.PackFont(face, {outer});
  TrueTypeCollection reread;
  reread.Initialize(subset.data(), subset.size());
  TrueTypeFont& sub = reread.Face(0);
  sub.Prepare({});
  EXPECT_FALSE(GlyphBytes(sub, inner).empty());
  EXPECT_EQ(GlyphBytes(sub, inner), GlyphBytes(face, inner));
}

TEST(TrueTypeSubsetTest, DamagedTablesRaiseMessages) {
  const std::vector<uint8_t> file = SubsetFontFile(kDejaVu);
  if (file.empty()) QV_PEER_MISSING() << "fonts-dejavu is not installed";
  const struct {
    const char* Name;
    std::function<void(std::vector<uint8_t>&)> Damage;
    const char16_t* Message;
  } cases[] = {
      {"no hhea", [](std::vector<uint8_t>& f) { f[DirectoryRecord(f, "hhea") + 3] = 'x'; },
       u"Format error: the font has metrics (hmtx) but no hhea table"},
      {"last location past glyf",
       [](std::vector<uint8_t>& f) {
         const size_t loca = DirectoryRecord(f, "loca");
         const size_t end = Be32(f, loca + 8) + Be32(f, loca + 12);
         f[end - 2] = 0xFF, f[end - 1] = 0xFF;  // short or long: a huge last entry
       },
       u"Format error: a glyph location lies outside the glyph table"},
      {"unknown location format",
       [](std::vector<uint8_t>& f) { f[Be32(f, DirectoryRecord(f, "head") + 8) + 51] = 7; },
       u"Unsupported Index to Location format"},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> damaged = file;
    c.Damage(damaged);
    TrueTypeCollection font;
    font.Initialize(damaged.data(), damaged.size());
    try {
      font.PackFont(*font.LoadFont(u"DejaVu Sans"), {36});
      ADD_FAILURE() << c.Name;
    } catch (const TrueTypeFontException& e) {
      EXPECT_EQ(e.Message(), c.Message) << c.Name;
    }
  }
}

}  // namespace
}  // namespace qv::report
