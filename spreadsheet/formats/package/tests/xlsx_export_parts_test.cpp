// The exports' XLSX parts: items kept once, the palette filling and then giving the
// nearest entry, the style sheet's sections and counts, cell references.
#include <gtest/gtest.h>

#include "spreadsheet/formats/package/xlsx_export_parts.h"

namespace qv::sheet {
namespace {

TEST(XlsxExportPartsTest, PaletteFillsThenGivesTheNearestEntry) {
  XlsxExportStyles styles;
  for (const uint32_t color : kXlsxDefaultPalette) styles.AddColor(color);
  ASSERT_EQ(styles.Colors().size(), 8u);
  // A colour present keeps its index.
  for (const uint32_t color : kXlsxDefaultPalette) styles.AddColor(color);
  EXPECT_EQ(styles.Colors().size(), 8u);
  EXPECT_EQ(styles.AddColor(0xFFFFFF), 1);
  for (uint32_t i = 0; styles.Colors().size() < 56; ++i) styles.AddColor(0x101010 + i * 0x000101);
  EXPECT_EQ(styles.Colors().size(), 56u);
  // Full: the nearest by the bytes of the exclusive or; of two equally near the first.
  EXPECT_EQ(styles.AddColor(0xFEFFFF), 1);
  EXPECT_EQ(styles.AddColor(0x000001), 0);
  EXPECT_EQ(styles.Colors().size(), 56u);
}

TEST(XlsxExportPartsTest, StyleSheetSectionsItemsOnceAndPalette) {
  XlsxExportStyles styles;
  styles.AddDefaults();
  styles.AddDefaults();  // again: nothing changes
  for (const uint32_t color : kXlsxDefaultPalette) styles.AddColor(color);
  EXPECT_EQ(styles.Fonts.Add("<font><b/></font>"), 1);
  EXPECT_EQ(styles.Fonts.Add("<font><b/></font>"), 1);
  styles.AddColor(0x0080FF);  // 0x00BBGGRR: written as FF8000
  const std::string part = styles.Part();
  EXPECT_EQ(part.rfind(kXlsxXmlDeclaration, 0), 0u);
  EXPECT_NE(part.find("<numFmts count=\"0\"></numFmts><fonts count=\"2\"><font><sz val=\"12\"/>"),
            std::string::npos);
  EXPECT_NE(part.find("<font><b/></font>\r\n</fonts><fills count=\"2\">"), std::string::npos);
  EXPECT_NE(part.find("<cellXfs count=\"1\"><xf numFmtId=\"0\""), std::string::npos);
  EXPECT_NE(part.find("<rgbColor rgb=\"FF000000\"/><rgbColor rgb=\"FFFFFFFF\"/><rgbColor "
                      "rgb=\"FF0000FF\"/>"),
            std::string::npos);
  EXPECT_NE(part.find("<rgbColor rgb=\"FFFF8000\"/></indexedColors></colors></styleSheet>"),
            std::string::npos);
  styles.Clear();
  EXPECT_EQ(styles.Fonts.Count(), 0);
  EXPECT_TRUE(styles.Colors().empty());
}

TEST(XlsxExportPartsTest, CellReferencesAndColumnLetters) {
  const struct {
    int32_t Column;
    int64_t Row;
    const char* Ref;
  } cases[] = {{0, 1, "A1"},
               {25, 2, "Z2"},
               {26, 10, "AA10"},
               {701, 3, "ZZ3"},
               {702, 4, "AAA4"},
               {16383, 1048576, "XFD1048576"},
               {0, 2147483648, "A2147483648"}};
  for (const auto& c : cases) {
    std::string ref;
    XlsxAppendCellRef(ref, c.Column, c.Row);
    EXPECT_EQ(ref, c.Ref);
    EXPECT_EQ(XlsxColumnLetters(c.Column) + std::to_string(c.Row), c.Ref);
  }
}

}  // namespace
}  // namespace qv::sheet
