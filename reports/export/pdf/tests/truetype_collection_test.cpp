// The font file reader over the installed fonts (a single TrueType face, an OpenType CJK
// collection) and damaged files: the version checks, faces by name and style, the
// skipped tables, and the first face when no name matches.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "reports/export/pdf/truetype_collection.h"

namespace qv::report {
namespace {

std::vector<uint8_t> FontFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

TEST(TrueTypeCollectionTest, FacesNamesAndSkippedTables) {
  const std::vector<uint8_t> dejavu = FontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  if (dejavu.empty()) GTEST_SKIP() << "fonts-dejavu is not installed";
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

  const std::vector<uint8_t> cjk =
      FontFile("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
  if (cjk.empty()) return;
  TrueTypeCollection collection;
  collection.Initialize(cjk.data(), cjk.size());
  ASSERT_GT(collection.Count(), 1);
  TrueTypeFont* jp = collection.LoadFont(u"Noto Sans CJK JP");
  ASSERT_NE(jp, nullptr);
  EXPECT_EQ(jp->FamilyName(), u"Noto Sans CJK JP");
  EXPECT_TRUE(jp->HasTable("CFF "));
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
