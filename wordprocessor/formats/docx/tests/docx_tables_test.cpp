// DOCX tables: the table, row and cell properties (widths, look, floating position, both
// border kinds, shading, conditional formatting, merging and spans in both tag forms, the
// bounds), and the table structure (nesting, content controls, fixed widths from the grid,
// cells without a paragraph, tables not allowed).
#include <gtest/gtest.h>

#include "core/exception.h"
#include "wordprocessor/formats/docx/import/table_property_destinations.h"
#include "wordprocessor/formats/docx/tests/docx_test_package.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_borders.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_floating_position.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/tables/table_row_properties.h"
#include "wordprocessor/server/format_registration.h"

namespace qv::wp {
namespace {

using docx_test::Load;
using docx_test::Package;
using docx_test::Texts;
using docx_test::Zip;
using Strings = std::vector<std::string>;

class DocxTablesFixture : public ::testing::Test {
 protected:
  DocxTablesFixture() { RegisterWordProcessorFormats(); }
  ~DocxTablesFixture() override { UnregisterWordProcessorFormats(); }

  static std::string Cell(const std::string& properties, const std::string& text = "x") {
    return "<w:tc><w:tcPr>" + properties + "</w:tcPr><w:p><w:r><w:t>" + text +
           "</w:t></w:r></w:p></w:tc>";
  }
  static std::string Row(const std::string& cells, const std::string& properties = "") {
    return "<w:tr><w:trPr>" + properties + "</w:trPr>" + cells + "</w:tr>";
  }
  static std::string Table(const std::string& rows, const std::string& properties = "",
                           const std::string& grid = "") {
    return "<w:tbl><w:tblPr>" + properties + "</w:tblPr><w:tblGrid>" + grid + "</w:tblGrid>" +
           rows + "</w:tbl><w:p/>";
  }
  // The document's tables after loading the body.
  std::unique_ptr<DocumentModel> LoadBody(const std::string& body) {
    return Load(Zip(Package(body)));
  }
  static TableCollection& Tables(DocumentModel& model) {
    return static_cast<PieceTable*>(model.MainPart())->Tables();
  }
  static wp::Table& TableAt(DocumentModel& model, int32_t index = 0) {
    return *Tables(model).Items(index);
  }
  static TableCell& CellAt(DocumentModel& model, int32_t row, int32_t cell, int32_t table = 0) {
    return *TableAt(model, table).Rows().Items(row)->Cells().Items(cell);
  }
  static std::string LoadError(const std::string& body) {
    try {
      Load(Zip(Package(body)));
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }
};

TEST_F(DocxTablesFixture, TablePropertiesWidthsLookAndPosition) {
  auto model =
      LoadBody(Table(Row(Cell("")),
                     "<w:tblW w:w=\"-10\" w:type=\"dxa\"/><w:tblInd w:w=\"-120\" "
                     "w:type=\"dxa\"/><w:tblLook w:val=\" 04A0 \"/><w:tblpPr "
                     "w:horzAnchor=\"page\" w:tblpX=\"0\" w:leftFromText=\"180\"/>"
                     "<w:tblLayout w:type=\"fixed\"/><w:jc w:val=\"center\"/>"
                     "<w:tblOverlap w:val=\"never\"/><w:shd w:val=\"clear\" w:fill=\"FF0000\"/>"
                     "<w:shd w:val=\"clear\" w:fill=\"00FF00\"/>"
                     "<w:tblStyleRowBandSize w:val=\"2\"/>") +
               Table(Row(Cell("")),
                     "<w:tblpPr w:tblpXSpec=\"center\" w:tblpYSpec=\"bottom\"/>"
                     "<w:tblW w:w=\"5000\" w:type=\"pct\"/>"));
  ASSERT_EQ(Tables(*model).Count(), 2);
  TableProperties& first = TableAt(*model, 0).GetTableProperties();
  EXPECT_EQ(first.PreferredWidth().Type(), WidthUnitType::Auto);
  EXPECT_EQ(first.TableIndent().Type(), WidthUnitType::ModelUnits);
  EXPECT_EQ(first.TableIndent().Value(), -120);
  EXPECT_EQ(first.TableLook(), 0x04A0 >> 5);  // first row, first column, no column banding
  EXPECT_EQ(first.FloatingPosition().HorizontalAnchor(), HorizontalAnchorTypes::Page);
  EXPECT_EQ(first.FloatingPosition().TextWrapping(), TextWrapping::Around);
  EXPECT_EQ(first.FloatingPosition().LeftFromText(), 180);
  EXPECT_EQ(first.TableLayout(), RichTextTableLayoutType::Fixed);
  EXPECT_EQ(first.TableAlignment(), RichTextTableRowAlignment::Center);
  EXPECT_FALSE(first.IsTableOverlap());
  EXPECT_EQ(first.BackgroundColor(), 0xFF00FF00u);  // the last shading of a table wins
  EXPECT_EQ(first.TableStyleRowBandSize(), 2);
  TableProperties& second = TableAt(*model, 1).GetTableProperties();
  EXPECT_EQ(second.FloatingPosition().TextWrapping(), TextWrapping::Never);
  EXPECT_EQ(second.FloatingPosition().HorizontalAlign(), HorizontalAlignMode::Center);
  EXPECT_EQ(second.FloatingPosition().VerticalAlign(), VerticalAlignMode::Bottom);
  EXPECT_EQ(second.PreferredWidth().Type(), WidthUnitType::FiftiethsOfPercent);
  EXPECT_EQ(second.PreferredWidth().Value(), 5000);
}

TEST_F(DocxTablesFixture, Borders) {
  auto model = LoadBody(
      Table(Row(Cell("<w:tcBorders><w:top w:val=\"none\"/><w:left w:val=\"none\" w:sz=\"4\"/>"
                     "<w:bottom w:val=\"nil\"/><w:right w:val=\"double\" w:sz=\"12\" w:space=\"2\" "
                     "w:color=\"0000FF\"/><w:tl2br w:val=\"single\"/></w:tcBorders>")),
            "<w:tblBorders><w:top w:color=\"FF0000\"/><w:left w:val=\"nil\"/><w:bottom "
            "w:val=\"bogus\" w:sz=\"8\"/></w:tblBorders>"));
  TableBorders& table = TableAt(*model).GetTableProperties().Borders();
  EXPECT_TRUE(table.UseTopBorder());
  EXPECT_EQ(table.TopBorder().Color(), 0xFFFF0000u);
  EXPECT_EQ(table.TopBorder().Style(), BorderLineStyle::Nil);  // only the colour was given
  EXPECT_EQ(table.LeftBorder().Style(), BorderLineStyle::None);
  EXPECT_EQ(table.BottomBorder().Width(), 20);
  EXPECT_EQ(table.BottomBorder().Style(), BorderLineStyle::Nil);  // an unknown style is ignored
  TableCellBorders& cell = CellAt(*model, 0, 0).Properties().Borders();
  EXPECT_FALSE(cell.UseTopBorder());
  EXPECT_TRUE(cell.UseLeftBorder());
  EXPECT_EQ(cell.LeftBorder().Style(), BorderLineStyle::None);
  EXPECT_EQ(cell.LeftBorder().Width(), 10);
  EXPECT_TRUE(cell.UseBottomBorder());
  EXPECT_EQ(cell.BottomBorder().Style(), BorderLineStyle::None);
  EXPECT_EQ(cell.RightBorder().Style(), BorderLineStyle::Double);
  EXPECT_EQ(cell.RightBorder().Width(), 30);
  EXPECT_EQ(cell.RightBorder().Offset(), 40);
  EXPECT_EQ(cell.RightBorder().Color(), 0xFF0000FFu);
  EXPECT_TRUE(cell.UseTopLeftDiagonalBorder());
  EXPECT_EQ(cell.TopLeftDiagonalBorder().Style(), BorderLineStyle::Single);
}

TEST_F(DocxTablesFixture, CellAndRowProperties) {
  auto model = LoadBody(Table(
      Row(Cell("<w:tcW w:w=\"-5\" w:type=\"dxa\"/><w:shd w:val=\"clear\" w:fill=\"FF0000\"/>"
               "<w:shd w:val=\"clear\" w:fill=\"00FF00\"/><w:cnfStyle w:val=\"100000000000\"/>"
               "<w:vAlign w:val=\"center\"/><w:textDirection w:val=\"btLr\"/><w:noWrap/>"
               "<w:tcMar><w:left w:w=\"100\" w:type=\"dxa\"/></w:tcMar>") +
              Cell("<w:cnfStyle w:val=\"000000000001\"/><w:shd w:val=\"pct50\" w:fill=\"auto\"/>"),
          "<w:trHeight w:val=\"400\"/><w:tblHeader/><w:jc w:val=\"right\"/>"
          "<w:wBefore w:w=\"50\" w:type=\"dxa\"/>") +
      Row(Cell(""), "<w:trHeight w:hRule=\"exact\"/>")));
  TableCell& first = CellAt(*model, 0, 0);
  EXPECT_EQ(first.Properties().PreferredWidth().Type(), WidthUnitType::Auto);
  EXPECT_EQ(first.Properties().BackgroundColor(), 0xFFFF0000u);  // the first shading of a cell
  EXPECT_EQ(first.Properties().CellConditionalFormatting(),
            ConditionalFormattingBit(ConditionalTableStyleFormattingType::FirstRow));
  EXPECT_EQ(first.Properties().VerticalAlignment(), VerticalAlignment::Center);
  EXPECT_EQ(first.Properties().TextDirection(), TextDirection::BottomToTopLeftToRight);
  EXPECT_TRUE(first.Properties().NoWrap());
  EXPECT_EQ(first.Properties().CellMargins().Left().Value(), 100);
  TableCell& second = CellAt(*model, 0, 1);
  EXPECT_EQ(second.Properties().CellConditionalFormatting(),
            ConditionalFormattingBit(ConditionalTableStyleFormattingType::BottomLeftCell));
  EXPECT_EQ(second.Properties().BackgroundColor(), 0xFF7F7F7Fu);
  TableRowProperties& row = TableAt(*model).Rows().Items(0)->Properties();
  EXPECT_EQ(row.Height().Type(), HeightUnitType::Minimum);
  EXPECT_EQ(row.Height().Value(), 400);
  EXPECT_TRUE(row.Header());
  EXPECT_EQ(row.TableRowAlignment(), RichTextTableRowAlignment::Right);
  EXPECT_EQ(row.WidthBefore().Value(), 50);
  EXPECT_EQ(TableAt(*model).Rows().Items(1)->Properties().Height().Type(), HeightUnitType::Exact);

  EXPECT_EQ(ParseConditionalFormattingBits(u"101"), 5u);
  EXPECT_EQ(LoadError(Table(Row(Cell("<w:cnfStyle w:val=\"10x\"/>")))),
            "Additional non-parsable characters are at the end of the string");
  EXPECT_EQ(LoadError(Table(Row(Cell("<w:cnfStyle w:val=\"1" + std::string(32, '0') + "\"/>")))),
            "Value was either too large or too small for a integer");
}

TEST_F(DocxTablesFixture, MergesAndSpansInBothTagFormsAndTheirBounds) {
  struct Case {
    const char* name;
    std::string properties;
    MergingState merging;
    int32_t span;
  };
  const Case cases[] = {
      {"restart, empty tag", "<w:vMerge w:val=\"restart\"/>", MergingState::Restart, 1},
      {"restart, end tag", "<w:vMerge w:val=\"restart\"></w:vMerge>", MergingState::Restart, 1},
      {"span, end tag", "<w:gridSpan w:val=\"2\"></w:gridSpan>", MergingState::None, 2},
      {"span 0", "<w:gridSpan w:val=\"0\"/>", MergingState::None, 1},
      {"span -1", "<w:gridSpan w:val=\"-1\"/>", MergingState::None, 1},
      {"span 2^31-1", "<w:gridSpan w:val=\"2147483647\"/>", MergingState::None,
       kMaxTableGridColumns},
  };
  // Two rows, so that the model's fixes keep the merge, and a second row of two cells.
  for (const Case& c : cases) {
    auto model = LoadBody(Table(Row(Cell(c.properties)) + Row(Cell("<w:vMerge/>") + Cell(""))));
    TableCellProperties& cell = CellAt(*model, 0, 0).Properties();
    if (c.merging != MergingState::None) {
      EXPECT_EQ(cell.VerticalMerging(), c.merging) << c.name;
    }
    if (c.span > 2)
      EXPECT_LE(cell.ColumnSpan(), c.span) << c.name;
    else
      EXPECT_EQ(cell.ColumnSpan(), c.span) << c.name;
  }
  // Row elements read in their end-tag form too; grid counts are bounded.
  auto model = LoadBody(Table(Row(Cell(""),
                                  "<w:cantSplit w:val=\"0\"></w:cantSplit>"
                                  "<w:hidden w:val=\"0\"></w:hidden>"
                                  "<w:gridBefore w:val=\"2147483647\"></w:gridBefore>"
                                  "<w:gridAfter w:val=\"-3\"/>")));
  TableRowProperties& row = TableAt(*model).Rows().Items(0)->Properties();
  EXPECT_FALSE(row.CantSplit());
  EXPECT_FALSE(row.HideCellMark());
  EXPECT_LE(row.GridBefore(), kMaxTableGridColumns);
  EXPECT_GE(row.GridAfter(), 0);
  // A vertical merge down two rows survives the model's fixes.
  auto merged = LoadBody(Table(Row(Cell("<w:vMerge w:val=\"restart\"></w:vMerge>") + Cell("")) +
                               Row(Cell("<w:vMerge/>") + Cell(""))));
  EXPECT_EQ(TableAt(*merged).Rows().Count(), 2);
  EXPECT_EQ(CellAt(*merged, 0, 0).Properties().VerticalMerging(), MergingState::Restart);
  EXPECT_EQ(CellAt(*merged, 1, 0).Properties().VerticalMerging(), MergingState::Continue);
}

TEST_F(DocxTablesFixture, StructureNestingAndFixedWidths) {
  auto model = LoadBody(
      "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>a</w:t></w:r></w:p><w:tbl><w:tr><w:tc><w:p><w:r><w:t>"
      "n</w:t></w:r></w:p></w:tc></w:tr></w:tbl><w:p><w:r><w:t>b</w:t></w:r></w:p></w:tc>"
      "<w:tc><w:sdt><w:sdtContent><w:p><w:r><w:t>c</w:t></w:r></w:p></w:sdtContent></w:sdt>"
      "</w:tc></w:tr><w:sdt><w:sdtContent><w:tr><w:tc/></w:tr></w:sdtContent></w:sdt></w:tbl>"
      "<w:p/>");
  EXPECT_EQ(Texts(*model), (Strings{"a", "n", "b", "c", "", ""}));
  ASSERT_EQ(Tables(*model).Count(), 2);
  wp::Table& outer = TableAt(*model, 0);
  wp::Table& inner = TableAt(*model, 1);
  EXPECT_EQ(inner.ParentCell(), &CellAt(*model, 0, 0));
  EXPECT_EQ(outer.ParentCell(), nullptr);
  EXPECT_EQ(CellAt(*model, 0, 0).StartParagraphIndex(), 0);
  EXPECT_EQ(CellAt(*model, 0, 0).EndParagraphIndex(), 2);
  EXPECT_EQ(CellAt(*model, 0, 1).StartParagraphIndex(), 3);
  EXPECT_EQ(CellAt(*model, 0, 1).EndParagraphIndex(), 3);
  // The row inside sdt is the table's; its cell without a paragraph gets an empty one.
  ASSERT_EQ(outer.Rows().Count(), 2);
  EXPECT_EQ(CellAt(*model, 1, 0).StartParagraphIndex(), 4);
  EXPECT_EQ(CellAt(*model, 1, 0).EndParagraphIndex(), 4);

  // Fixed layout: automatic widths come from the grid; other widths stay.
  auto fixed = LoadBody(
      Table(Row(Cell("<w:gridSpan w:val=\"2\"/><w:tcW w:w=\"0\" w:type=\"auto\"/>") +
                Cell("<w:tcW w:w=\"0\" w:type=\"nil\"/>")) +
                Row(Cell("<w:tcW w:w=\"900\" w:type=\"dxa\"/>") +
                    Cell("<w:tcW w:w=\"2500\" w:type=\"pct\"/>") + Cell("")) +
                Row(Cell("<w:gridSpan w:val=\"3\"/>") + Cell("") + Cell("")) +
                Row(Cell("") + Cell("") + Cell("") + Cell("")),
            "<w:tblLayout w:type=\"fixed\"/>",
            "<w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"1500\"/>"));
  auto width = [&](int32_t row, int32_t cell) {
    const WidthUnit& unit = CellAt(*fixed, row, cell).Properties().PreferredWidth();
    return std::make_pair(unit.Type(), unit.Value());
  };
  using W = WidthUnitType;
  EXPECT_EQ(width(0, 0), std::make_pair(W::ModelUnits, 5000));
  EXPECT_EQ(width(0, 1), std::make_pair(W::ModelUnits, 1500));
  EXPECT_EQ(width(1, 0), std::make_pair(W::ModelUnits, 900));
  EXPECT_EQ(width(1, 1), std::make_pair(W::FiftiethsOfPercent, 2500));
  EXPECT_EQ(width(1, 2), std::make_pair(W::ModelUnits, 1500));
  EXPECT_EQ(width(2, 0), std::make_pair(W::ModelUnits, 2000));  // span 3 cut to 1
  EXPECT_EQ(width(2, 1), std::make_pair(W::ModelUnits, 3000));
  EXPECT_EQ(width(2, 2), std::make_pair(W::ModelUnits, 1500));
  EXPECT_NE(width(3, 0).first, W::ModelUnits);  // more cells than columns: no automatic width

  // Autofit keeps automatic widths.
  auto autofit = LoadBody(Table(Row(Cell("")), "", "<w:gridCol w:w=\"2000\"/>"));
  EXPECT_NE(CellAt(*autofit, 0, 0).Properties().PreferredWidth().Type(), W::ModelUnits);
}

TEST_F(DocxTablesFixture, TablesNotAllowed) {
  auto model = DocumentModel::CreateNew();
  model->DocumentCapabilities()->SetTables(DocumentCapability::Disabled);
  docx_test::Load(
      *model,
      Zip(Package(Table(Row(Cell("", "a") + Cell("", "b")) + Row(Cell("", "c") + Cell("", "d"))))));
  EXPECT_EQ(Texts(*model), (Strings{"a", "b", "c", "d", ""}));
  EXPECT_EQ(Tables(*model).Count(), 0);
}

}  // namespace
}  // namespace qv::wp
