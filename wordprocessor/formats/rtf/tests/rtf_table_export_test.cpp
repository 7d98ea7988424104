// The RTF table writer: tables read from RTF (or changed in the model) and the RTF the writer
// gives for them, as their structure and as the keywords of single cases.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

#include "wordprocessor/formats/rtf/export/rtf_content_exporter.h"
#include "wordprocessor/formats/rtf/export/rtf_export_helper.h"
#include "wordprocessor/formats/rtf/export/rtf_table_exporter.h"
#include "wordprocessor/formats/rtf/tests/rtf_test_fixture.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/sections/section_infos.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_borders.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_floating_position.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/tables/table_properties.h"

namespace qv::wp::test {
namespace {

// Reads a table from RTF, writes it back with the content exporter and checks the resulting text.
// Export picks the table through a paragraph that stands in it and runs a new exporter, so the
// output holds that table alone. Skeleton reduces the text to rows, cells and words for the test
// of structure; the other tests search for keywords, where order and adjacency in the searched
// string matter. The helper outlives a single export, so a test that wants no state carried over
// replaces it.
class RtfTableExportFixture : public RtfReaderFixture {
 protected:
  Table& TableAt(int32_t paragraphIndex) const {
    return *static_cast<TableCell*>(ParagraphAt(paragraphIndex)->GetCellCore())->GetTable();
  }
  // The RTF of the table holding the paragraph; `last` gets the index the writer returns.
  std::string Export(int32_t paragraphIndex, int32_t* last = nullptr) {
    exporter = std::make_unique<RtfContentExporter>(model.get(), exportOptions, helper);
    const int32_t index = exporter->ExportRtfTable(TableAt(paragraphIndex));
    if (last) *last = index;
    return core::U8(exporter->Builder().RtfContent().ToString());
  }
  // The table must begin at paragraph 0, and the body must not begin with a digit, which would be
  // read as part of \rtf1.
  std::string ReadAndExport(const std::string& body) {
    Read("{\\rtf1" + body + "}");
    return Export(0);
  }

  std::shared_ptr<RtfExportHelper> helper = std::make_shared<RtfExportHelper>();
  RtfDocumentExporterOptions exportOptions;
  std::unique_ptr<RtfContentExporter> exporter;
};

// The structure of the RTF: rows, cells, nesting and texts, without the properties.
std::string Skeleton(const std::string& rtf) {
  // Group 1 is a keyword, group 2 its number, group 3 a text. The lookahead rejects a keyword that
  // goes on in letters, so \pard is not taken for \par, nor \irowband for \irow. A text counts if
  // it is one word between a space and a closing brace, so the tests keep to texts such as A or
  // N1.
  static const std::regex kToken(
      R"(\\(trowd|irow|irowband|lastrow|cellx|cell|row|par|intbl|itap|nestcell|nestrow|nesttableprops|nonesttables)(-?\d+)?(?![a-zA-Z])| ([A-Za-z0-9]+)\})");
  std::string out;
  for (auto it = std::sregex_iterator(rtf.begin(), rtf.end(), kToken); it != std::sregex_iterator();
       ++it) {
    const std::smatch& m = *it;
    if (m[3].matched) {
      out += m[3].str() + " ";
    } else {
      const std::string word = m[1].str();
      if (word == "cellx" || word == "irowband") continue;
      out += word + m[2].str() + " ";
    }
  }
  return out;
}

TEST_F(RtfTableExportFixture, RowsCellsAndNestedTables) {
  int32_t last = 0;
  Read(
      "{\\rtf1\\trowd\\cellx1440\\cellx2880\\intbl A\\cell B\\cell\\row"
      "\\trowd\\cellx1440\\cellx2880\\intbl C\\par D\\cell E\\cell\\row after\\par}");
  // Row properties are written before the cells and again before \row, so trowd and irow appear
  // twice for a row. Cell C, D has two paragraphs: the first ends in par, the second in cell.
  EXPECT_EQ(Skeleton(Export(0, &last)),
            "trowd irow0 intbl A cell intbl B cell trowd irow0 row "
            "trowd irow1 lastrow intbl C par intbl D cell intbl E cell trowd irow1 lastrow row ");
  EXPECT_EQ(last, 4);

  // A table nested in the first cell, exported from its inner table.
  Read(
      "{\\rtf1\\trowd\\cellx4000\\cellx8000\\pard\\intbl\\itap1 X\\par"
      "\\pard\\intbl\\itap2 N1\\nestcell N2\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000"
      "\\cellx2000\\nestrow}{\\nonesttables\\par}"
      "\\pard\\intbl\\itap1 Y\\cell Z\\cell\\trowd\\cellx4000\\cellx8000\\row\\pard after\\par}");
  // Paragraph 1 is N1, in the inner table, yet the output starts with X: the whole outer table is
  // written. The paragraphs are X 0, N1 1, N2 2, Y 3 and Z 4, so the returned index is the table's
  // last paragraph; the \par under \nonesttables adds none.
  const std::string rtf = Export(1, &last);
  EXPECT_EQ(Skeleton(rtf),
            "trowd irow0 lastrow intbl X par "
            "intbl itap2 N1 nestcell nonesttables par intbl itap2 N2 nestcell nonesttables par "
            "nesttableprops trowd irow0 lastrow nestrow "
            "trowd irow0 lastrow intbl Y cell intbl Z cell trowd irow0 lastrow row ");
  EXPECT_EQ(last, 4);
  // The skeleton drops braces and \*, so the group's start is checked here; \* lets a reader that
  // does not know nested tables skip the properties.
  EXPECT_NE(rtf.find("{\\*\\nesttableprops\\trowd"), std::string::npos);
}

TEST_F(RtfTableExportFixture, RowTableAndCellKeywords) {
  struct Case {
    const char* name;
    const char* rtf;  // one row of two cells, with these keywords before the first \cellx
    const char* expected;
  };
  // The expected text is searched as one piece, so its keywords must be neighbours: \clvertalt
  // followed at once by \clbrdrt shows that the cross pattern leaves nothing between them. Some
  // values change form: the first row look gives \irowband-1, and margins of 108 left and right
  // give \trgaph108. A negative \trrh is an exact height, a positive one a minimum. \trwWidth5000
  // under \trftsWidth2 counts fiftieths of a percent, thus 100 percent.
  const Case cases[] = {
      {"plain row", "", "\\trowd\\irow0\\irowband0\\lastrow\\trleft0"},
      {"autofit", "\\trautofit1", "\\trautofit1"},
      {"first row look", "\\tbllkhdrrows", "\\irowband-1"},
      {"half space from the table margins", "\\trpaddl108\\trpaddr108\\trpaddfl3\\trpaddfr3",
       "\\trgaph108"},
      {"exact height", "\\trrh-400", "\\trrh-400"},
      {"minimum height", "\\trrh300", "\\trrh300"},
      {"header and keep", "\\trhdr\\trkeep", "\\trhdr\\trkeep"},
      {"centred row", "\\trqc", "\\trqc"},
      {"left indent", "\\trleft720", "\\trleft720"},
      {"crossed paddings", "\\clpadfl3\\clpadl50\\clpadft3\\clpadt100",
       "\\clpadfl3\\clpadl50\\clpadft3\\clpadt100"},
      {"no borders", "",
       "\\clbrdrt\\brdrnil\\clbrdrl\\brdrnil\\clbrdrb\\brdrnil\\clbrdrr\\brdrnil"},
      {"a single border", "\\clbrdrb\\brdrs\\brdrw10", "\\clbrdrb\\brdrs\\brdrw10"},
      {"shading", "\\clshdng2500", "\\clshdng2500"},
      {"cross pattern writes nothing", "\\clbgdcross", "\\clvertalt\\clbrdrt"},
      {"cell colours", "\\clcbpat1\\clcfpat2", "\\clcbpat1\\clcfpat2"},
      {"vertical alignment", "\\clvertalc", "\\clvertalc"},
      {"text direction", "\\cltxbtlr", "\\cltxbtlr"},
      {"fit text and no wrap", "\\clFitText\\clNoWrap", "\\clFitText\\clNoWrap"},
      {"preferred width", "\\clftsWidth3\\clwWidth1500", "\\clftsWidth3\\clwWidth1500"},
      {"table borders", "\\trbrdrt\\brdrs\\brdrw15\\trbrdrh\\brdrdb",
       "\\trbrdrt\\brdrs\\brdrw15\\trbrdrh\\brdrdb"},
      {"table width", "\\trftsWidth2\\trwWidth5000", "\\trftsWidth2\\trwWidth5000"},
  };
  for (const Case& c : cases) {
    // A new helper for each case, so nothing gathered in one export shows in the next.
    helper = std::make_shared<RtfExportHelper>();
    const std::string rtf = ReadAndExport(
        std::string("{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\\trowd") +
        c.rtf + "\\cellx1440\\cellx2880\\intbl A\\cell B\\cell\\row");
    EXPECT_NE(rtf.find(c.expected), std::string::npos) << c.name << "\n" << rtf;
  }
  // Without shading or floating nothing of them is written.
  const std::string plain = ReadAndExport("\\trowd\\cellx1440\\intbl A\\cell\\row");
  EXPECT_EQ(plain.find("\\clshdng"), std::string::npos);
  EXPECT_EQ(plain.find("\\tpos"), std::string::npos);
}

TEST_F(RtfTableExportFixture, MergesAndCellEdges) {
  const std::string rtf = ReadAndExport(
      "\\trowd\\clvmgf\\cellx1440\\cellx2880\\intbl A\\cell B\\cell\\row"
      "\\trowd\\clvmrg\\cellx1440\\cellx2880\\intbl\\cell C\\cell\\row"
      "\\trowd\\cellx2880\\intbl D\\cell\\row");
  const size_t first = rtf.find("\\clvmgf");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(rtf.find("\\clvmrg", first), std::string::npos);
  EXPECT_NE(rtf.find("\\cellx1440"), std::string::npos);
  EXPECT_NE(rtf.find("\\cellx2880"), std::string::npos);
  // The last row's one cell spans both columns.
  const size_t lastRow = rtf.find("\\irow2");
  ASSERT_NE(lastRow, std::string::npos);
  // Row numbers count from 0, so \irow2 is the third and last row. From there to the end an edge
  // at 1440 could come from this row alone, and its cell has to end at 2880.
  EXPECT_EQ(rtf.find("\\cellx1440", lastRow), std::string::npos);
}

// Cell edges count from the row's left edge: a row starting a column later keeps its cell,
// and cell margins (\trgaph) keep every cell's width through a second reading.
TEST_F(RtfTableExportFixture, CellEdgesCountFromTheRowsLeftEdge) {
  const std::string later = ReadAndExport(
      "\\trowd\\cellx1440\\cellx2880\\intbl A\\cell B\\cell\\row"
      "\\trowd\\trleft1440\\cellx2880\\intbl C\\cell\\row");
  const size_t second = later.find("\\irow1");
  ASSERT_NE(second, std::string::npos);
  const size_t left = later.find("\\trleft1440", second);
  ASSERT_NE(left, std::string::npos) << later;
  EXPECT_NE(later.find("\\cellx2880", left), std::string::npos) << later;
  EXPECT_EQ(later.find("\\cellx1440", second), std::string::npos) << later;
  // Read again: the row's cell stands after one column.
  model = DocumentModel::CreateNew();
  Read("{\\rtf1" + later + "}");
  const TableRow& row = *TableAt(0).Rows().Items(1);
  // The row starts at 1440, one column of 1440 to the right of the table's edge, so one grid
  // column is skipped before C.
  EXPECT_EQ(row.GridBefore(), 1);
  ASSERT_EQ(row.Cells().Count(), 1);
  EXPECT_EQ(Paragraphs()[static_cast<size_t>(row.Cells().Items(0)->StartParagraphIndex())], u"C");

  // The row starts at -108, so the cells are 1332 + 108 = 1440 and 2772 - 1332 = 1440 wide; start
  // and edges must come back unchanged.
  const std::string gapped = ReadAndExport(
      "\\trowd\\trgaph108\\trleft-108\\cellx1332\\cellx2772\\intbl A\\cell B\\cell\\row");
  EXPECT_NE(gapped.find("\\trleft-108"), std::string::npos) << gapped;
  EXPECT_NE(gapped.find("\\cellx1332"), std::string::npos) << gapped;
  EXPECT_NE(gapped.find("\\cellx2772"), std::string::npos) << gapped;
}

TEST_F(RtfTableExportFixture, FloatingTablesAndValuesRtfCannotHold) {
  Read("{\\rtf1\\trowd\\cellx1440\\intbl A\\cell\\row}");
  Table& table = TableAt(0);
  TableFloatingPosition& position = table.GetTableProperties().FloatingPosition();
  position.SetTextWrapping(TextWrapping::Around);
  position.SetHorizontalAnchor(HorizontalAnchorTypes::Page);
  position.SetVerticalAnchor(VerticalAnchorTypes::Paragraph);
  // A horizontal position of 0 is written as \tposx1, while the vertical -200 goes into \tposnegy,
  // the keyword for negative values.
  position.SetTableHorizontalPosition(0);
  position.SetTableVerticalPosition(-200);
  position.SetLeftFromText(180);
  std::string rtf = Export(0);
  EXPECT_NE(rtf.find("\\tphpg\\tposx1\\tpvpara\\tposnegy-200\\tdfrmtxtLeft180"), std::string::npos)
      << rtf;

  // DOCX files carry a cell alignment of "both" and automatic or percentage margins; they
  // are written as top alignment and left out.
  TableCell& cell = *table.FirstRow()->FirstCell();
  cell.SetVerticalAlignment(VerticalAlignment::Both);
  cell.Properties().CellMargins().Top().SetType(WidthUnitType::Auto);
  cell.Properties().CellMargins().Top().SetValue(0);
  cell.Properties().CellMargins().Left().SetType(WidthUnitType::FiftiethsOfPercent);
  cell.Properties().CellMargins().Left().SetValue(500);
  table.FirstRow()->Properties().CellSpacing().SetType(WidthUnitType::Auto);
  // A nil border the cell sets itself is written as no border.
  cell.Properties().Borders().TopBorder().SetStyle(BorderLineStyle::Nil);
  rtf = Export(0);
  // The top edge, set to Nil on the cell, gives \brdrnone; the left edge, which the cell leaves
  // alone, gives \brdrnil. The two cases stay apart in the output.
  EXPECT_NE(rtf.find("\\clvertalt\\clbrdrt\\brdrnone\\clbrdrl\\brdrnil"), std::string::npos) << rtf;
  EXPECT_EQ(rtf.find("\\clpad"), std::string::npos) << rtf;
  EXPECT_EQ(rtf.find("\\trspd"), std::string::npos) << rtf;
}

}  // namespace
}  // namespace qv::wp::test
