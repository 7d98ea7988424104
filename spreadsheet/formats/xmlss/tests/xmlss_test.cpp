// XML Spreadsheet 2003: what the writer writes, what the reader makes of it (whole
// workbooks and pastes), round trips, and peers reading our documents.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/stream.h"
#include "platform/text/locale_format.h"
#include "spreadsheet/formats/xmlss/xmlss_reader.h"
#include "spreadsheet/formats/xmlss/xmlss_writer.h"
#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/hyperlinks.h"
#include "spreadsheet/model/shared_strings.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/text_boxes.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/styles/cell_style.h"
#include "spreadsheet/styles/style_handles.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::sheet {
namespace {

using D = SpreadSheetCellDataType;
using PO = SpreadSheetClipboardPasteOption;

// Runs the writer over the whole workbook and returns the bytes as a string, so that a test can
// search the text with find and hand the same text to XmlssRead.
std::string XmlssWrite(CustomSpreadSheet& book) {
  core::MemoryStream stream;
  SpreadSheetXMLSSWriter writer(&book, stream);
  writer.WriteData();
  // The bytes are copied out here because the stream, and the data it holds, ends with this
  // function.
  return std::string(stream.Data().begin(), stream.Data().end());
}

// Without a target the document is loaded into the workbook; with one it is pasted into that view,
// its first cell landing on the anchor. The anchor's X is a column and its Y a row, both 0-based.
void XmlssRead(CustomSpreadSheet& book, const std::string& xml,
               SpreadSheetTableView* target = nullptr,
               SpreadSheetClipboardPasteOptions options = kDefaultClipboardPasteOptions,
               core::Point anchor = {0, 0}) {
  core::MemoryStream stream(xml.data(), xml.size());
  SpreadSheetXMLSSReader reader(&book, stream);
  // The settings have to be in place before ReadData, which decides between loading and pasting by
  // whether TargetView is null.
  reader.Settings().TargetView = target;
  reader.Settings().Options = options;
  reader.Settings().TargetAnchor = anchor;
  // A paste needs the area the source covers, already moved to its place on the sheet. A Doc table
  // declares no size, so the probe gives {0, 0, 0, 0}, and the anchor {1, 1} makes it {1, 1, 1,
  // 1}.
  if (target) {
    core::MemoryStream probe(xml.data(), xml.size());
    Area area = SpreadSheetXMLSSReader::GetDataArea(probe);
    area.Left += anchor.X;
    area.Right += anchor.X;
    area.Top += anchor.Y;
    area.Bottom += anchor.Y;
    reader.Settings().ActualDataArea = area;
  }
  reader.ReadData();
}

// Wraps rows and styles in the smallest workbook the reader takes: one named sheet with one table.
// Both arguments go in as raw XML, so the caller escapes them and writes the ss: prefix on
// attributes. The table carries no expanded counts, which the reader takes as one column by one
// row.
std::string Doc(const std::string& tableContent, const std::string& styles = "") {
  return "<?xml version=\"1.0\"?>\r\n"
         "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
         "xmlns:x=\"urn:schemas-microsoft-com:office:excel\" "
         "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\" "
         "xmlns:html=\"http://www.w3.org/TR/REC-html40\"><Styles>" +
         styles + "</Styles><Worksheet ss:Name=\"Sheet1\"><Table>" + tableContent +
         "</Table></Worksheet></Workbook>";
}

// Holds two workbooks: book is filled and written, copy receives what is read. A test may replace
// either one, since S() and C() look up the active sheet on each call.
class XmlssTest : public ::testing::Test {
 protected:
  // The user format settings are process-wide, so they are fixed before the workbooks are made and
  // the results do not hang on the machine's locale. A test that changes the settings makes new
  // workbooks afterwards.
  void SetUp() override {
    platform::text::FormatSettings s;
    s.ShortDateFormat = u"M/d/yyyy";
    platform::text::SetUserFormatSettings(s);
    book = std::make_unique<CustomSpreadSheet>();
    copy = std::make_unique<CustomSpreadSheet>();
  }
  // The workbooks go first, while the settings they were made under still hold; the reset then
  // keeps this test's settings from reaching the next one.
  void TearDown() override {
    book.reset();
    copy.reset();
    platform::text::ResetUserFormatSettings();
  }
  SpreadSheetTableView& S() { return *book->ActiveSheetAsTable(); }
  SpreadSheetTableView& C() { return *copy->ActiveSheetAsTable(); }
  std::unique_ptr<CustomSpreadSheet> book, copy;
};

// Column B and row 2 are hidden between the two filled cells, so the writer has to leave them out
// both of the table's counts and of the positions.
TEST_F(XmlssTest, HiddenColumnsAndRowsAreNotCounted) {
  S().CreateCell(u"A1")->SetAsInteger(1);
  S().CreateCell(u"C3")->SetAsString(u"x");
  S().Columns().ItemAt(1)->SetVisible(false);
  S().Rows().ItemAt(1)->SetVisible(false);
  const std::string xml = XmlssWrite(*book);
  // The cells span A1:C3, three by three; without the hidden column and row two of each are left.
  EXPECT_NE(xml.find("ss:ExpandedColumnCount=\"2\" ss:ExpandedRowCount=\"2\""), std::string::npos)
      << xml;
  // C3 is written at row 2, cell 2, because positions number the visible rows and columns. The
  // index is therefore the place in the document, not on the sheet.
  EXPECT_NE(xml.find("<Row ss:Index=\"2\" ss:AutoFitHeight=\"1\"><Cell ss:StyleID=\"s0\" "
                     "ss:Index=\"2\"><Data ss:Type=\"String\""),
            std::string::npos)
      << xml;
}

// One sheet carries a sample of each feature through the writer and back. Some checks look at the
// model read, others at the XML itself, where a loss on both sides would not cancel out.
TEST_F(XmlssTest, RoundTripKeepsValuesStylesMergesAndLinks) {
  SpreadSheetCell* a1 = S().CreateCell(u"A1");
  a1->SetAsFloat(1.5);
  a1->Style().Font().SetName(u"Arial");
  a1->Style().Font().SetSize(14);
  a1->Style().Font().SetStyle(static_cast<FontStyles>(FontStyle::fsBold));
  // The low byte of a colour is its red part, the first pair of digits in the document, so this is
  // pure red.
  a1->Style().Brush().SetBackgroundColor(0x0000FF);
  a1->Style().SetAlignHorz(SpreadSheetDataAlignHorz::ssahCenter);
  a1->Style().SetWordWrap(true);
  S().CreateCell(u"B1")->SetAsBoolean(true);
  S().CreateCell(u"C1")->SetAsError(SpreadSheetFormulaErrorCode::ecDivByZero);
  // The half day is noon; it shows that the time part travels along with the date.
  S().CreateCell(u"D1")->SetAsDateTime(45000.5);
  SpreadSheetCell* b2 = S().CreateCell(u"B2");
  // The ampersand and the angle brackets have to be escaped on the way out and come back as they
  // were.
  b2->SetAsString(u"merged & <linked>");
  // An Area lists left, top, right, bottom, so this is B2:C3, with the text in its first cell.
  S().MergedCells().Add(Area{1, 1, 2, 2});
  // C3 lies inside the merged area and has no value of its own; its borders are expected on the
  // area's style in the XML.
  SpreadSheetCell* c3 = S().CreateCell(u"C3");
  c3->Style().GetBorder(Border::bRight).SetStyle(SpreadSheetCellBorderStyle::sscbsThick);
  c3->Style().GetBorder(Border::bBottom).SetStyle(SpreadSheetCellBorderStyle::sscbsDouble);
  SpreadSheetHyperlink* link = S().Hyperlinks().Add(1, 1);
  link->SetValue(u"https://example.org/?a=1&b=2");
  link->SetScreenTip(u"tip");
  // Sizes are pixels in the model and points in the document, at 4 pixels to 3 points: 120 pixels
  // travel as 90 points and the row's 40 as 30.
  S().Columns().ItemAt(0)->SetSize(120);
  S().Rows().ItemAt(0)->SetSize(40);

  const std::string xml = XmlssWrite(*book);
  XmlssRead(*copy, xml);
  SpreadSheetCell* r = C().GetCell(0, 0);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->DataType(), D::cdtFloat);
  EXPECT_DOUBLE_EQ(r->GetAsFloat(), 1.5);
  EXPECT_EQ(r->StyleHandle()->Font()->Name, u"Arial");
  EXPECT_EQ(r->StyleHandle()->Font()->Size, 14);
  EXPECT_TRUE(HasStyle(r->StyleHandle()->Font()->Style, FontStyle::fsBold));
  EXPECT_EQ(r->StyleHandle()->Brush()->BackgroundColor, 0x0000FFu);
  EXPECT_EQ(r->StyleHandle()->AlignHorz(), SpreadSheetDataAlignHorz::ssahCenter);
  EXPECT_TRUE(HasState(r->StyleHandle()->States(), SpreadSheetCellState::csWordWrap));
  // The font was given no colour. The default colour has a written form in the document, and the
  // reader has to turn that form back into clDefault instead of a fixed colour.
  EXPECT_EQ(r->StyleHandle()->Font()->Color, clDefault);
  EXPECT_TRUE(C().GetCell(0, 1)->GetAsBoolean());
  EXPECT_EQ(C().GetCell(0, 2)->DataType(), D::cdtString);  // an error travels as its text
  EXPECT_EQ(C().GetCell(0, 2)->GetAsString(), u"#DIV/0!");
  EXPECT_EQ(C().GetCell(0, 3)->DataType(), D::cdtDateTime);
  EXPECT_DOUBLE_EQ(C().GetCell(0, 3)->GetAsDateTime(), 45000.5);
  EXPECT_EQ(C().GetCell(1, 1)->GetAsString(), u"merged & <linked>");
  // The lookup goes by row and column and asks for the far corner, so it succeeds only if the
  // merge reaches C3.
  SpreadSheetMergedCell* merge = C().MergedCells().FindCell(2, 2);
  ASSERT_TRUE(merge);
  EXPECT_EQ(merge->GetArea(), (Area{1, 1, 2, 2}));
  // The merged area's style takes its right and bottom borders from C3.
  EXPECT_NE(xml.find("<Border ss:LineStyle=\"Continuous\" ss:Weight=\"3\" ss:Position=\"Right\"/>"
                     "<Border ss:LineStyle=\"Double\" ss:Weight=\"3\" ss:Position=\"Bottom\"/>"),
            std::string::npos)
      << xml;
  // The counts name the cells added to the first one, so a two by two area gives 1 and 1.
  EXPECT_NE(xml.find("ss:MergeAcross=\"1\" ss:MergeDown=\"1\""), std::string::npos);
  SpreadSheetHyperlink* read = C().Hyperlinks().FindItem(1, 1);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Value(), u"https://example.org/?a=1&b=2");
  EXPECT_EQ(read->ScreenTip(), u"tip");
  EXPECT_EQ(C().Columns().ItemAt(0)->Size(), 120);
  EXPECT_EQ(C().Rows().ItemAt(0)->Size(), 40);
}

// Covers text whose fonts change within a cell, a comment with its author and visibility, and text
// made of blanks, which an XML reader may drop unless told to keep it.
TEST_F(XmlssTest, RichTextAndCommentsTravel) {
  SpreadSheetCellStyles& styles = book->CellStyles();
  SpreadSheetFontHandle* bold = styles.Fonts().CreateFont();
  bold->Name = u"Arial";
  bold->Style = static_cast<FontStyles>(FontStyle::fsBold);
  bold->Color = 0x0000FF;
  // From here on the handle that AddFont returns is used, not the one passed in.
  bold = styles.Fonts().AddFont(bold);
  // A run of a space alone between two formatted words is kept.
  auto* rich = new SpreadSheetFormattedSharedString(String(u"plain bold it"));
  // Starts are 1-based: in "plain bold it" the b is character 7, the space after "bold" 11 and the
  // i 12. The first six characters have no run.
  rich->Runs().Add(7, bold);
  rich->Runs().Add(11, styles.Fonts().DefaultFont());
  rich->Runs().Add(12, bold);
  S().CreateCell(u"A1")->SetAsSharedString(book->StringTable().Add(rich));
  SpreadSheetCommentContainer* comment =
      S().Containers().AddCommentContainer(S().CreateCell(u"B2"));
  comment->SetAuthor(u"Ann");
  // The two spaces in a row check that blanks inside a comment are not folded into one.
  comment->TextBox().SetTextAsString(u"note  text");
  comment->SetVisible(true);
  // A cell holding nothing but blanks; it would come back empty if the reader skipped whitespace
  // between tags.
  S().CreateCell(u"C1")->SetAsString(u"  ");

  const std::string xml = XmlssWrite(*book);
  XmlssRead(*copy, xml);
  SpreadSheetCell* a1 = C().GetCell(0, 0);
  ASSERT_TRUE(a1);
  // A plain shared string would make the cast null, which means the runs were lost on the way; the
  // document is printed to show on which side.
  auto* got = dynamic_cast<SpreadSheetFormattedSharedString*>(a1->GetAsSharedString());
  ASSERT_TRUE(got) << xml;
  EXPECT_EQ(got->Value(), u"plain bold it");
  // Three runs mean that the space kept its own run in the default font between the two bold ones
  // and was not joined to a neighbour.
  ASSERT_EQ(got->Runs().Count(), 3);
  EXPECT_EQ(got->Runs().GetItem(2)->StartIndex(), 12);
  EXPECT_EQ(got->Runs().GetItem(0)->StartIndex(), 7);
  EXPECT_TRUE(HasStyle(got->Runs().GetItem(0)->FontHandle()->Style, FontStyle::fsBold));
  EXPECT_EQ(got->Runs().GetItem(0)->FontHandle()->Color, 0x0000FFu);
  SpreadSheetCommentContainer* read = C().Containers().FindCommentContainer(1, 1);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Author(), u"Ann");
  EXPECT_EQ(read->TextBox().TextAsString(), u"note  text");
  EXPECT_TRUE(read->Visible());
  ASSERT_TRUE(C().GetCell(0, 2));
  EXPECT_EQ(C().GetCell(0, 2)->GetAsString(), u"  ");
}

// The document's formulas use R1C1 references, a decimal point and commas between arguments
// whatever the user's locale is, so German settings must leave no trace in the XML and must show
// again after reading.
TEST_F(XmlssTest, FormulasTravelInR1C1UnderAnyLocale) {
  platform::text::FormatSettings german;
  german.DecimalSeparator = u',';
  german.ListSeparator = u';';
  german.ShortDateFormat = u"dd.MM.yyyy";
  platform::text::SetUserFormatSettings(german);
  // The fixture's workbooks were made under the American settings, so both are made anew under the
  // German ones.
  book = std::make_unique<CustomSpreadSheet>();
  copy = std::make_unique<CustomSpreadSheet>();
  S().CreateCell(u"A1")->SetAsFloat(2);
  // A1 holds 2, so the result is (2 + 3) * 1.5 = 7.5, the number expected both in the XML and
  // after reading.
  S().CreateCell(u"B1")->SetText(u"=SUM(A1;3)*1,5");
  // The area is C1:C2, column 2 and rows 0 to 1. Seen from C1 it becomes "RC:R[1]C" in the
  // document.
  S().AddArrayFormula(u"=A1:A2*2", Area{2, 0, 2, 1});
  const std::string xml = XmlssWrite(*book);
  EXPECT_NE(xml.find("ss:Formula=\"=SUM(RC[-1],3)*1.5\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("ss:ArrayRange=\"RC:R[1]C\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("<Data ss:Type=\"Number\">7.5</Data>"), std::string::npos) << xml;
  // The workbook's own settings are back.
  EXPECT_FALSE(book->FormatSettings().R1C1Reference);
  EXPECT_EQ(S().GetCell(0, 1)->GetAsFormula()->AsText(), u"=SUM(A1;3)*1,5");

  XmlssRead(*copy, xml);
  ASSERT_TRUE(C().GetCell(0, 1)->IsFormula());
  EXPECT_EQ(C().GetCell(0, 1)->GetAsFormula()->AsText(), u"=SUM(A1;3)*1,5");
  // The value is asked of the formula itself, so it also shows that the formula read can be
  // calculated.
  EXPECT_DOUBLE_EQ(C().GetCell(0, 1)->GetAsFormula()->ActualValue().AsDouble(), 7.5);
  ASSERT_TRUE(C().GetCell(0, 2)->IsFormula());
  EXPECT_TRUE(C().GetCell(0, 2)->GetAsFormula()->IsArrayFormula());
  // The area comes back as sheet positions, resolved from the relative text against C1.
  EXPECT_EQ(C().GetCell(0, 2)->GetAsFormula()->ArrayFormulaArea(), (Area{2, 0, 2, 1}));
}

// A formula the reader cannot take loses only its own cell, with a warning; the load and
// the other formulas go on.
TEST_F(XmlssTest, AFormulaThatDoesNotParseIsWarnedOfAlone) {
  // All three cells store the value 1, which differs from what the two good formulas give, so a
  // stored value cannot pass for a calculated one.
  const std::string value = "<Data ss:Type=\"Number\">1</Data></Cell>";
  XmlssRead(*copy, Doc("<Row><Cell ss:Formula=\"=1+1\">" + value + "<Cell ss:Formula=\"SUM(1)\">" +
                       value + "<Cell ss:Formula=\"=RC[-2]*2\">" + value + "</Row>"));
  ASSERT_EQ(copy->FileWarnings.size(), 1u);
  EXPECT_EQ(copy->FileWarnings[0], u"The \"SUM(1)\" formula is invalid");
  const SpreadSheetCell* lost = C().GetCell(0, 1);
  // The row's second cell may be absent or hold something else; what counts is that no formula was
  // left in it.
  EXPECT_TRUE(!lost || !lost->IsFormula());
  ASSERT_TRUE(C().GetCell(0, 0)->IsFormula());
  ASSERT_TRUE(C().GetCell(0, 2)->IsFormula());
  // The formula sits in C1, so RC[-2] means A1. That it resolves shows that the failure in B1 did
  // not stop the formulas after it.
  EXPECT_EQ(C().GetCell(0, 2)->GetAsFormula()->AsText(), u"=A1*2");
  // A1 calculates to 2 and C1 doubles it to 4.
  EXPECT_EQ(core::U8(C().GetCell(0, 2)->DisplayText()), "4");
}

// One child style mixes known, unknown and missing attributes, so a single cell shows what the
// reader falls back to for each.
TEST_F(XmlssTest, StylesReadWithTheirFallbacks) {
  // The parent stands before the child because the reader looks a parent up among the styles it
  // has already read.
  const std::string styles =
      "<Style ss:ID=\"big\"><Font ss:Size=\"20\"/></Style>"
      "<Style ss:ID=\"child\" ss:Parent=\"big\"><Font ss:Bold=\"1\"/>"
      "<Borders><Border ss:Position=\"Left\" ss:Weight=\"1\"/>"
      "<Border ss:Position=\"Top\" ss:LineStyle=\"Dash\" ss:Weight=\"2\"/>"
      "<Border ss:Position=\"Nowhere\" ss:LineStyle=\"Dash\"/></Borders>"
      "<Alignment ss:Horizontal=\"JustifyDistributed\" ss:Vertical=\"Odd\"/>"
      "<Interior ss:Color=\"FF00\" ss:Pattern=\"Unknown\"/>"
      "<NumberFormat ss:Format=\"Percent\"/><Protection ss:Protected=\"TRUE\"/></Style>";
  XmlssRead(*copy, Doc("<Row><Cell ss:StyleID=\"child\"><Data ss:Type=\"Number\">1.5</Data>"
                       "</Cell></Row>",
                       styles));
  SpreadSheetCellStyleHandle* style = C().GetCell(0, 0)->StyleHandle();
  EXPECT_EQ(style->Font()->Size, 10);  // a Font without Size gives 10, whatever the parent had
  EXPECT_TRUE(HasStyle(style->Font()->Style, FontStyle::fsBold));
  // Index 0 is the left side. A weight without a line style draws no line, so the side keeps the
  // default style.
  EXPECT_EQ(style->Borders()->BorderStyle[0], SpreadSheetCellBorderStyle::sscbsDefault);
  // Index 1 is the top side. The line style and the weight together choose the border: Dash with
  // weight 2 is the medium dashed one.
  EXPECT_EQ(style->Borders()->BorderStyle[1], SpreadSheetCellBorderStyle::sscbsMediumDashed);
  EXPECT_EQ(style->AlignHorz(), SpreadSheetDataAlignHorz::ssahJustify);
  // An unknown vertical name falls back to the bottom.
  EXPECT_EQ(style->AlignVert(), SpreadSheetDataAlignVert::ssavBottom);
  // The colour text has no leading sign and just four digits, and still reads as green.
  EXPECT_EQ(style->Brush()->BackgroundColor, 0x00FF00u);
  // An unknown pattern name becomes a solid fill, so the colour stays visible.
  EXPECT_EQ(style->Brush()->Style, SpreadSheetCellFillStyle::sscfsSolid);
  EXPECT_EQ(style->DataFormat()->FormatCodeID(), 10);
  EXPECT_TRUE(HasState(style->States(), SpreadSheetCellState::csLocked));
  EXPECT_DOUBLE_EQ(C().GetCell(0, 0)->GetAsFloat(), 1.5);
}

// Faults of the XML and faults of single values must reach the caller as the same exception type,
// with the workbook left unlocked and its formula settings restored.
TEST_F(XmlssTest, BadDocumentsFailWithTheReaderError) {
  const std::string cases[] = {
      "<Workbook><Worksheet",  // not well-formed
      Doc("<Row ss:Index=\"two\"/>"),
      Doc("<Column ss:Index=\"\"/>"),
      Doc("<Row><Cell ss:MergeAcross=\"x\"/></Row>"),
      Doc("<Row><Cell ss:Index=\"1.5\"/></Row>"),
      Doc("", "<Style ss:ID=\"a\"/><Style ss:ID=\"a\"/>"),  // a style identifier twice
  };
  for (const std::string& xml : cases) {
    // A new workbook for each case keeps what a failed read left behind out of the next one.
    copy = std::make_unique<CustomSpreadSheet>();
    EXPECT_THROW(XmlssRead(*copy, xml), SpreadSheetReaderError) << xml;
    // The formula environment is back.
    EXPECT_FALSE(copy->FormatSettings().R1C1Reference);
    EXPECT_FALSE(copy->IsLocked());
  }
  // The area probe treats the same broken text differently: it answers with the zero area and does
  // not throw.
  core::MemoryStream broken(cases[0].data(), cases[0].size());
  EXPECT_EQ(SpreadSheetXMLSSReader::GetDataArea(broken), (Area{0, 0, 0, 0}));
  // The table stands directly under the workbook, without a worksheet, since the probe looks for
  // the element at whatever depth it is.
  const std::string counted =
      "<Workbook xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">"
      "<Table ss:ExpandedColumnCount=\"3\" ss:ExpandedRowCount=\"10\"/>"
      "</Workbook>";
  core::MemoryStream good(counted.data(), counted.size());
  // Counts turn into last indexes: 3 columns end at 2 and 10 rows at 9.
  EXPECT_EQ(SpreadSheetXMLSSReader::GetDataArea(good), (Area{0, 0, 2, 9}));
}

// Pivot tables are not read, but they are counted, so that the loss can be reported. The cells
// beside them must still load.
TEST_F(XmlssTest, PivotTablesAreCountedAsDropped) {
  std::string xml = Doc("<Row><Cell><Data ss:Type=\"Number\">1</Data></Cell></Row>");
  // One is written with a prefix and one with a default namespace; both have the same local name
  // and both have to count.
  const std::string pivot =
      "<x:PivotTable><x:Name>PivotTable1</x:Name></x:PivotTable>"
      "<PivotTable xmlns=\"urn:schemas-microsoft-com:office:excel\"/>";
  xml.insert(xml.find("</Worksheet>"), pivot);
  XmlssRead(*copy, xml);
  EXPECT_EQ(C().GetCell(0, 0)->GetAsFloat(), 1);
  EXPECT_EQ(copy->DroppedContent.Count(core::DroppedContentKind::PivotTable), 2);
}

TEST_F(XmlssTest, PositionsBeyondTheSheetAreDropped) {
  // A huge Span makes no more records than the sheet has rows; cells past the last column
  // or row are dropped.
  XmlssRead(*copy, Doc("<Row ss:Index=\"3\" ss:Span=\"2\" ss:Height=\"30\"/>"
                       "<Row ss:Index=\"1048570\" ss:Span=\"1000000000\"><Cell ss:Index=\"16384\">"
                       "<Data ss:Type=\"String\">last</Data></Cell><Cell><Data "
                       "ss:Type=\"String\">beyond</Data></Cell></Row>"
                       "<Row ss:Index=\"2000000000\"><Cell><Data ss:Type=\"String\">no</Data>"
                       "</Cell></Row>"));
  // Index 3 with Span 2 means the row itself and two copies, so rows 2, 3 and 4 counted from 0. A
  // height of 30 points is 40 pixels.
  for (int32_t r : {2, 3, 4}) EXPECT_EQ(C().Rows().ItemAt(r)->Size(), 40) << r;
  // The row after the last copy keeps the default height, so the span did not run one too far.
  EXPECT_EQ(C().Rows().ItemAt(5)->Size(), C().Rows().DefaultSize());
  ASSERT_TRUE(C().GetCell(1048569, kMaxColumnIndex));
  EXPECT_EQ(C().GetCell(1048569, kMaxColumnIndex)->GetAsString(), u"last");
  // The span of a thousand million is cut at the last row, and the row at index 2000000000 adds
  // nothing after it.
  EXPECT_EQ(C().Rows().Last()->Index(), kMaxRowIndex);
  EXPECT_EQ(C().Dimensions().Right, kMaxColumnIndex);
}

// The same fragment is pasted under four option sets. It holds a styled blank, a number with link
// and comment, and a styled cell merged over two columns.
TEST_F(XmlssTest, PasteOptionsDecideWhatIsTaken) {
  const std::string xml =
      Doc("<Column ss:Width=\"75\"/><Row><Cell ss:StyleID=\"b\"/>"
          "<Cell ss:StyleID=\"b\" ss:HRef=\"http://x.org\"><Data ss:Type=\"Number\">2</Data>"
          "<Comment ss:Author=\"A\"><ss:Data>hi</ss:Data></Comment></Cell>"
          "<Cell ss:StyleID=\"b\" ss:MergeAcross=\"1\"/></Row>",
          "<Style ss:ID=\"b\"><Font ss:Bold=\"1\"/><NumberFormat ss:Format=\"Fixed\"/></Style>");
  // What a paste under these options should leave: the flags concern the target under the blank
  // cell, the number's cell, the merge and the column width.
  struct Case {
    SpreadSheetClipboardPasteOptions options;
    bool firstTouched, hasValue, bold, fixedFormat, hasComment, merged, width;
  };
  // Joins the options into one bit set, starting from none.
  const auto o = [](std::initializer_list<PO> list) {
    SpreadSheetClipboardPasteOptions set = 0;
    for (PO p : list)
      set = static_cast<SpreadSheetClipboardPasteOptions>(set | static_cast<uint8_t>(p));
    return set;
  };
  const Case cases[] = {
      {kDefaultClipboardPasteOptions, true, true, true, true, true, true, false},
      {o({PO::cpoValues, PO::cpoSkipBlanks}), false, true, false, false, false, false, false},
      {o({PO::cpoNumberFormatting, PO::cpoColumnWidths}), true, false, false, true, false, false,
       true},
      {o({PO::cpoComments}), true, false, false, false, true, false, false},
  };
  for (const Case& c : cases) {
    copy = std::make_unique<CustomSpreadSheet>();
    // The old text stands in B2, right where the source's blank first cell lands, so it shows
    // whether blanks overwrite.
    C().CreateCell(1, 1)->SetAsString(u"old");
    // The anchor shifts the source by one row and one column: its cells land on B2, C2 and D2, and
    // the merge covers D2:E2.
    XmlssRead(*copy, xml, &C(), c.options, {1, 1});
    SCOPED_TRACE(testing::Message() << int(c.options));
    SpreadSheetCell* first = C().GetCell(1, 1);
    ASSERT_TRUE(first);
    // The old text goes only when the blank is pasted and values are among the options. Number
    // formats or comments alone touch the cell but leave its text.
    EXPECT_EQ(first->DataType() != D::cdtString,
              c.firstTouched && HasPasteOption(c.options, PO::cpoValues));
    SpreadSheetCell* second = C().GetCell(1, 2);
    EXPECT_EQ(second && second->DataType() == D::cdtFloat, c.hasValue);
    EXPECT_EQ(second && HasStyle(second->StyleHandle()->Font()->Style, FontStyle::fsBold), c.bold);
    // The format named Fixed in the document is the built-in format 2.
    EXPECT_EQ(second && second->StyleHandle()->DataFormat()->FormatCodeID() == 2, c.fixedFormat);
    EXPECT_EQ(C().Containers().FindCommentContainer(1, 2) != nullptr, c.hasComment);
    // E2 is the second column of the merge, so finding it proves the width as well as the
    // presence.
    EXPECT_EQ(C().MergedCells().FindCell(1, 4) != nullptr, c.merged);
    // 75 points are 100 pixels. The default options leave widths alone, so this is true just for
    // the set that names column widths.
    EXPECT_EQ(C().Columns().ItemAt(1)->Size() == 100, c.width);
    // A link follows the values option, which is why it shares hasValue and has no flag of its
    // own.
    EXPECT_EQ(C().Hyperlinks().FindItem(1, 2) != nullptr, c.hasValue);
  }
}

// Shows that other programs accept the document: xmllint for well-formed XML, LibreOffice for the
// values and the formula.
TEST_F(XmlssTest, PeersReadOurDocument) {
  S().CreateCell(u"A1")->SetAsString(u"a & b");
  S().CreateCell(u"B1")->SetAsFloat(2.25);
  S().CreateCell(u"A2")->SetAsInteger(7);
  S().CreateCell(u"B2")->SetText(u"=A2*2");
  test::TempDir dir;
  const String path = dir.Write(u"book.xml", XmlssWrite(*book));
  std::string output;
  // This check is an extra: where xmllint is missing the test goes on to LibreOffice.
  if (const std::string xmllint = test::FindProgram("xmllint"); !xmllint.empty())
    EXPECT_EQ(test::RunProgram({xmllint, "--noout", core::U8(path)}, output), 0) << output;
  const std::string soffice = test::FindProgram("soffice");
  if (soffice.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  // The office gets a profile folder inside the temporary directory, apart from the user's own.
  // The import filter is named outright, since the .xml extension alone does not tell the format.
  ASSERT_EQ(test::RunProgram({soffice, "-env:UserInstallation=file://" + core::U8(dir.File(u"p")),
                              "--headless", "--infilter=MS Excel 2003 XML", "--convert-to", "csv",
                              "--outdir", core::U8(dir.File(u"out")), core::U8(path)},
                             output),
            0)
      << output;
  // The 14 in the last place is the formula =A2*2 with A2 at 7.
  EXPECT_EQ(test::ReadFile(dir.File(u"out/book.csv")), "a & b,2.25\n7,14\n");
}

}  // namespace
}  // namespace qv::sheet
