// The font file reader over the installed fonts (a single TrueType face, an OpenType CJK
// collection) and damaged files: the version checks, faces by name and style, the
// skipped tables, and the first face when no name matches.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "reports/export/pdf/truetype_collection.h"
#include "tests/support/peers.h"

namespace qv::report {
namespace {

std::vector<uint8_t> FontFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

TEST(TrueTypeCollectionTest, FacesNamesAndSkippedTables) {
  const std::vector<uint8_t> dejavu = FontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  if (dejavu.empty()) QV_PEER_MISSING() << "fonts-dejavu is not installed";
  TrueTypeCollection single;
  single.Initialize(dejavu.data(), dejavu.size());
  ASSERT_EQ(single.Count(), 1);
  TrueTypeFont* face = single.LoadFont(u"dejavu sans");
  ASSERT_EQ(face, &single.Face(0));
  EXPECT_EQ(face->FamilyName(), u"DejaVu Sans");
  EXPECT_EQ(face->FullName(), u"DejaVu Sans");
  EXPECT_TRUE(face->HasTable("glyf"));
  EXPECT_FALSE(face->Table("head").empty());
  // Another name still gets the first face.
  EXPECT_EQ(single.LoadFont(u"No Such Font"), &single.Face(0));

  // A collection of CFF-outline faces has no face to subset, and neither has an "OTTO" file.
  const std::vector<uint8_t> cjk =
      FontFile("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
  if (!cjk.empty()) {
    TrueTypeCollection collection;
    collection.Initialize(cjk.data(), cjk.size());
    EXPECT_EQ(collection.Count(), 0);
    EXPECT_EQ(collection.LoadFont(u"Noto Sans CJK JP"), nullptr);
  }
  const std::vector<uint8_t> otto = {'O', 'T', 'T', 'O', 0, 0, 0, 0, 0, 0, 0, 0};
  TrueTypeCollection cff;
  cff.Initialize(otto.data(), otto.size());
  EXPECT_EQ(cff.Count(), 0);
}

// A collection of whole font files: the header, the member offsets, then each file with
// its table offsets moved by the file's place.
std::vector<uint8_t> Collection(const std::vector<std::vector<uint8_t>>& files) {
  std::vector<uint8_t> out = {'t', 't', 'c', 'f', 0, 1, 0, 0};
  auto put32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
  };
  out.resize(12 + 4 * files.size());
  put32(out, 8, uint32_t(files.size()));
  for (size_t f = 0; f < files.size(); ++f) {
    while (out.size() % 4) out.push_back(0);
    const uint32_t base = uint32_t(out.size());
    put32(out, 12 + 4 * f, base);
    out.insert(out.end(), files[f].begin(), files[f].end());
    const uint16_t tables = uint16_t(files[f][4] << 8 | files[f][5]);
    for (size_t t = 0; t < tables; ++t) {
      const size_t at = base + 12 + 16 * t + 8;
      const uint32_t offset = uint32_t(out[at]) << 24 | uint32_t(out[at + 1]) << 16 |
                              uint32_t(out[at + 2]) << 8 | out[at + 3];
      put32(out, at, offset + base);
    }
  }
  return out;
}

TEST(TrueTypeCollectionTest, MappedNamesAndSubstitutes) {
  const std::vector<uint8_t> sans = FontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  const std::vector<uint8_t> serif = FontFile("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
  if (sans.empty() || serif.empty()) QV_PEER_MISSING() << "fonts-dejavu is not installed";
  const std::vector<uint8_t> file = Collection({sans, serif});
  TrueTypeCollection c;
  c.Initialize(file.data(), file.size());
  ASSERT_EQ(c.Count(), 2);
  // A mapped name finds its member without a style suffix; a vertical font's at-sign name
  // finds the plain one.
  AddNameMapping(u"\u30C6\u30B9\u30C8", u"DejaVu Serif");
  const struct {
    const char16_t* Name;
    bool Bold;
    int Face;
    const char16_t* Substitution;
  } cases[] = {
      {u"\u30C6\u30B9\u30C8", true, 1, u""},
      {u"@DejaVu Serif", false, 1, u""},
      {u"DejaVu Serif", true, 1, u""},  // no bold face: the family's face
      {u"No Such Font", true, 0, u"No Such Font Bold - DejaVu Sans"},
  };
  for (const auto& k : cases) {
    TrueTypeFont* face = c.LoadFont(k.Name, k.Bold);
    ASSERT_EQ(face, &c.Face(k.Face)) << core::U8(k.Name);
    EXPECT_EQ(face->SubstitutionName(), k.Substitution);
  }
  // The Japanese names of the MS fonts come mapped; a new value replaces the old one.
  EXPECT_EQ(MappedFontName(u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF"), u"MS Gothic");
  AddNameMapping(u"\u30C6\u30B9\u30C8", u"DejaVu Sans");
  EXPECT_EQ(c.LoadFont(u"\u30C6\u30B9\u30C8"), &c.Face(0));

  // A damaged table: an error with the sums, a warning that goes on, no check for the
  // exempt families.
  std::vector<uint8_t> damaged = sans;
  for (size_t t = 0; t < size_t(damaged[4] << 8 | damaged[5]); ++t) {
    const size_t r = 12 + 16 * t;
    if (std::string(damaged.begin() + long(r), damaged.begin() + long(r) + 4) != "glyf") continue;
    const size_t at = size_t(damaged[r + 8]) << 24 | size_t(damaged[r + 9]) << 16 |
                      size_t(damaged[r + 10]) << 8 | damaged[r + 11];
    damaged[at + 100] ^= 0x5A;
  }
  TrueTypeCollection probe;
  probe.Initialize(damaged.data(), damaged.size());
  probe.Face(0).Prepare({});
  probe.Face(0).CheckTablesChecksum(ChecksumFaultAction::ChecksumFaultAction_Warn);
  try {
    probe.Face(0).CheckTablesChecksum(ChecksumFaultAction::ChecksumFaultAction_ThrowException);
    ADD_FAILURE() << "no checksum error";
  } catch (const TrueTypeFontException& e) {
    EXPECT_EQ(e.Message().rfind(u"Table ID \"glyf\" checksum error.", 0), 0u)
        << core::U8(e.Message());
  }
  EXPECT_TRUE(IsChecksumExempt(u"roboto cn"));
  EXPECT_TRUE(IsChecksumExempt(u"EanGniv?"));
  EXPECT_FALSE(IsChecksumExempt(u"DejaVu Sans"));
}

TEST(TrueTypeCollectionTest, DamagedFiles) {
  struct Case {
    std::vector<uint8_t> Bytes;
    const char16_t* Message;
  } cases[] = {
      {{}, u"TrueType font format error"},
      {{'w', 'O', 'F', 'F', 0, 0, 0, 0}, u"TrueType font format error"},
      {{'t', 't', 'c', 'f', 0, 3, 0, 0, 0, 0, 0, 1}, u"Unknown font collection version"},
      // A collection of a billion faces in 16 bytes.
      {{'t', 't', 'c', 'f', 0, 1, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0}, u"TrueType font format error"},
      // One table reaching past the end.
      {{0,   1,   0, 0, 0, 1, 0, 0, 0, 0,  0, 0, 'n', 'a',
        'm', 'e', 0, 0, 0, 0, 0, 0, 0, 28, 0, 0, 1,   0},
       u"TrueType font format error"},
  };
  for (const Case& c : cases) {
    TrueTypeCollection collection;
    try {
      collection.Initialize(c.Bytes.data(), c.Bytes.size());
      collection.LoadFont(u"x");
      ADD_FAILURE() << "no error for " << c.Bytes.size() << " bytes";
    } catch (const TrueTypeFontException& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
}

}  // namespace
}  // namespace qv::report
