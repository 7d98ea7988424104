// The exports' XLSX parts: items kept once, the palette filling and then giving the
// nearest entry, the style sheet's sections and counts, cell references, and the rows and
// cells of sheet data.
#include <gtest/gtest.h>

#include "spreadsheet/formats/package/xlsx_export_parts.h"
#include "spreadsheet/formats/package/xlsx_sheet_data.h"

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

// The forms the writers rely on: a row or cell with nothing in it closes itself unless it was
// opened, typed cells, escaped formulas and texts.
TEST(XlsxSheetDataWriterTest, RowsAndCellsAsTheWritersSpellThem) {
  std::string out;
  XlsxSheetDataWriter d(out);
  d.StartRow(3);
  d.RowAttribute("outlineLevel", 2);
  d.EndRow();
  d.StartRow(4);
  d.OpenRow();
  d.EndRow();
  d.StartRow(5);
  d.RowAttribute("ht", "12.75");
  d.SharedStringCell(0, 5, 1, 7);
  d.NumberCell(1, 5, 2, "2.5");
  d.EmptyCell(26, 5, 0);
  d.StartCell(27, 5, 3, "str");
  d.Formula(u"A1&\"<\"", u"AB5:AB6");
  d.TextValue(u"a<b");
  d.EndCell();
  d.StartCell(28, 5, 0);
  d.OpenCell();
  d.EndCell();
  d.EndRow();
  EXPECT_EQ(out,
            "<row r=\"3\" outlineLevel=\"2\"/><row r=\"4\"></row><row r=\"5\" ht=\"12.75\">"
            "<c r=\"A5\" s=\"1\" t=\"s\"><v>7</v></c><c r=\"B5\" s=\"2\"><v>2.5</v></c>"
            "<c r=\"AA5\" s=\"0\"/><c r=\"AB5\" s=\"3\" t=\"str\"><f t=\"array\" ref=\"AB5:AB6\">"
            "A1&amp;\"&lt;\"</f><v>a&lt;b</v></c><c r=\"AC5\" s=\"0\"></c></row>");
}

}  // namespace
}  // namespace qv::sheet
