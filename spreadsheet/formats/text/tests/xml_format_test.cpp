// The XML cache: its lines of cells and shared styles, its escapes, the stylesheet beside a
// file, and xsltproc and xmllint reading what we write.
#include <gtest/gtest.h>

#include <string>

#include "core/stream.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/formats/text/xml_format.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/styles/cell_style.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::sheet {
namespace {

// Checks the XML writer at three levels: the escaping function alone, a document written to
// memory, and a file on disk that other programs then read. Tests fill one workbook through S()
// and call Write, which runs a new writer over the workbook's present state. Escapes are compared
// whole, while documents are searched for fragments and counted tags. The file test goes through
// SaveToFile instead.
size_t XmlCacheCount(const std::string& text, const std::string& part) {
  size_t n = 0;
  // Moves on by one character, not by the length of the part, so overlapping matches count too:
  // "aa" is found twice in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// GoogleTest makes a new fixture for each test, so cells and styles never carry over; the formats
// are registered once for the whole suite.
class XmlCacheTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterSpreadSheetFormats(); }
  void SetUp() override { book.CreateNew(); }
  SpreadSheetTableView& S() { return *book.ActiveSheetAsTable(); }
  std::string Write(const Area* area = nullptr) {
    core::MemoryStream stream;
    SpreadSheetXMLWriter writer(&book, stream);
    // Without an area Initialize is not called and the writer works as constructed.
    if (area) writer.Initialize(&S(), *area);
    writer.WriteData();
    return std::string(stream.Data().begin(), stream.Data().end());
  }
  CustomSpreadSheet book;
};

TEST_F(XmlCacheTest, EscapesAndTextTable) {
  struct Case {
    const char16_t* text;
    const char16_t* written;
  };
  const Case cases[] = {
      {u"plain word", u"plain word"},
      {u"a&b", u"&#97;&#38;&#98;"},
      {u"\u00e9", u"&#233;"},
      {u"\U0001F600", u"&#128512;"},  // one reference for the pair
  };
  // One character that needs a reference turns the whole text into references: the letters of
  // "a&b" become &#97; and &#98; too, while "plain word" keeps even its space.
  for (const Case& c : cases) EXPECT_EQ(SpreadSheetXMLWriter::EscapeText(c.text), c.written);
}

TEST_F(XmlCacheTest, LinesCellsAndStyles) {
  S().SetCaption(u"Q&A <1>");
  S().CreateCell(u"A1")->SetAsString(u"x");
  S().CreateCell(u"B1")->SetAsString(u"y");  // the same style as A1
  S().CreateCell(u"C1")->SetAsFloat(3);
  S().CreateCell(u"B2")->SetAsString(u"merged");
  S().MergedCells().Add(Area{1, 1, 2, 2});
  // This cell has a style but no value, yet it stretches the written area to row 10.
  S().CreateCell(u"C10")->Style().Font().SetStyle(static_cast<FontStyles>(FontStyle::fsBold));
  const std::string xml = Write();
  // No file: no stylesheet line.
  EXPECT_EQ(xml.find("xml-stylesheet"), std::string::npos);
  // The caption is escaped, so the document stays well-formed.
  EXPECT_NE(xml.find("<TITLE>&#81;&#38;&#65;&#32;&#60;&#49;&#62;</TITLE>"), std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<LINES ColCount=\"3\" RowCount=\"10\">"), std::string::npos);
  EXPECT_NE(xml.find("<CELL StyleClass=\"0\" Width=\"85\" Align=\"Left\">x</CELL>"),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<CELL StyleClass=\"0\" Width=\"85\" Align=\"Left\">y</CELL>"),
            std::string::npos);
  EXPECT_NE(xml.find("Align=\"Right\">3</CELL>"), std::string::npos);
  EXPECT_NE(xml.find("Align=\"Left\" ColSpan=\"2\" RowSpan=\"2\">merged</CELL>"),
            std::string::npos);
  // Row 2 holds A2 and the merged area; row 3 only A3.
  const size_t line2 = xml.find("<LINE ", xml.find("<LINE ") + 1);
  // The space in "<LINE " keeps the enclosing "<LINES " tag from matching, so line2 is the second
  // row and this is the third.
  const size_t line3 = xml.find("<LINE ", line2 + 1);
  EXPECT_EQ(XmlCacheCount(xml.substr(line2, line3 - line2), "<CELL"), 2u);
  EXPECT_EQ(XmlCacheCount(xml.substr(line3, xml.find("</LINE>", line3) - line3), "<CELL"), 1u);
  // Styles are shared and inserted between STYLES tags.
  const size_t styles = xml.find("<STYLES>"), stylesEnd = xml.find("</STYLES>");
  EXPECT_NE(xml.find("Bold=\"True\"", styles), std::string::npos);
  // Both ends matter: the bold style must come after the opening tag, where the search starts, and
  // before the closing one.
  EXPECT_LT(xml.find("Bold=\"True\"", styles), stylesEnd);
  EXPECT_EQ(XmlCacheCount(xml, "<STYLE "), XmlCacheCount(xml, "</STYLE>"));
  // A1 and B1 both name class 0, and its single definition shows that they share it.
  EXPECT_EQ(XmlCacheCount(xml, "Id=\"0\""), 1u);

  // From B2: the counts still run from column A and row 1.
  const Area fromB2{1, 1, kMaxColumnIndex, kMaxRowIndex};
  EXPECT_NE(Write(&fromB2).find("<LINES ColCount=\"3\" RowCount=\"10\">"), std::string::npos);
}

TEST_F(XmlCacheTest, AFileGetsItsStylesheetAndPeersReadIt) {
  S().CreateCell(u"A1")->SetAsString(u"a & b");
  S().CreateCell(u"B1")->SetAsFloat(2);
  test::TempDir dir;
  const String folder = dir.File(u"it's & \"odd\"");
  const String file = folder + u"/book.xml";
  // A file placed here first means the folder exists before the book is saved into it.
  dir.Write(u"it's & \"odd\"/keep", "");
  book.SaveToFile(file);
  const std::string xml = test::ReadFile(file);
  const std::string xsl = test::ReadFile(folder + u"/book.xsl");
  ASSERT_FALSE(xsl.empty());
  // Searching backwards from position 0 can match only at the very start, so this tests the
  // prefix, byte order mark included.
  EXPECT_EQ(xsl.rfind("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n", 0), 0u);
  // The full path, as a URI: nothing in it can end the attribute.
  EXPECT_NE(xml.find("<?xml-stylesheet type=\"text/xsl\" href=\"" + core::U8(dir.Path()) +
                     "/it%27s%20%26%20%22odd%22/book.xsl\"?>"),
            std::string::npos)
      << xml;
  std::string output;
  // Without xmllint its two checks are passed over and the test goes on to xsltproc.
  if (const std::string xmllint = test::FindProgram("xmllint"); !xmllint.empty()) {
    EXPECT_EQ(test::RunProgram({xmllint, "--noout", core::U8(file)}, output), 0) << output;
    EXPECT_EQ(test::RunProgram({xmllint, "--noout", core::U8(folder + u"/book.xsl")}, output), 0)
        << output;
  }
  const std::string xsltproc = test::FindProgram("xsltproc");
  if (xsltproc.empty()) QV_PEER_MISSING() << "xsltproc is not installed";
  ASSERT_EQ(test::RunProgram({xsltproc, core::U8(folder + u"/book.xsl"), core::U8(file)}, output),
            0)
      << output;
  EXPECT_NE(output.find("<title>Sheet1</title>"), std::string::npos) << output;
  // The references written for "a & b" are parsed back to plain text, and xsltproc then escapes
  // only the ampersand.
  EXPECT_NE(output.find(">a &amp; b</td>"), std::string::npos) << output;
  EXPECT_NE(output.find(">2</td>"), std::string::npos) << output;
  EXPECT_NE(output.find(".Style0 { border-style: solid;"), std::string::npos) << output;
}

}  // namespace
}  // namespace qv::sheet
