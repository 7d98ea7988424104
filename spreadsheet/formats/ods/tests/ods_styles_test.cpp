// Styles of OpenDocument spreadsheets (cell and number styles, columns, rows, groups, the
// page setup), view settings and document properties, read from packages made in the test.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/stream.h"
#include "core/strings.h"
#include "platform/storage/xml_reader.h"
#include "platform/storage/zip_archive.h"
#include "spreadsheet/formats/ods/ods_reader.h"
#include "spreadsheet/formats/ods/ods_styles.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/formats/xlsx/xlsx_format.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/outline_groups.h"
#include "spreadsheet/model/print_options.h"
#include "spreadsheet/model/protection.h"
#include "spreadsheet/model/selection.h"
#include "spreadsheet/model/shared_strings.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"

namespace qv::sheet {
namespace {

// The helpers put this text after a root element's name and one space, and add the closing ">" or
// more declarations themselves, so it neither begins nor ends with a space. A prefix has to be
// declared here before a test can use it in a styles or content fragment. The config, meta and dc
// prefixes are not here, so the settings and meta parts of the view settings test declare their
// own.
constexpr const char* kStyledOdsNamespaces =
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
    "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"";

// A package of the styles part's common styles and master styles, and a content part of
// automatic styles and a body.
std::vector<uint8_t> StyledOdsPackage(const std::string& styles, const std::string& automatic,
                                      const std::string& body, const std::string& masterStyles = "",
                                      const std::map<std::u16string, std::string>& extra = {}) {
  // The writer puts its bytes into this stream, so the stream is declared first and outlives it.
  core::MemoryStream out;
  platform::storage::ZipArchiveWriter zip(out);
  // The text goes in byte for byte as it stands in the literals, without a terminating zero, since
  // the span's length is the string's size.
  const auto add = [&zip](const char16_t* name, const std::string& text) {
    zip.AddEntry(
        name, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  };
  // The OpenDocument package convention wants the "mimetype" entry first, so it is added before
  // any XML part.
  add(u"mimetype", "application/vnd.oasis.opendocument.spreadsheet");
  // This part gets common styles and master styles but no automatic styles. A page layout belongs
  // to the automatic styles of "styles.xml", so the two tests that need one write their package by
  // hand instead of calling this function.
  add(u"styles.xml", std::string("<office:document-styles ") + kStyledOdsNamespaces +
                         "><office:styles>" + styles + "</office:styles><office:master-styles>" +
                         masterStyles + "</office:master-styles></office:document-styles>");
  add(u"content.xml", std::string("<office:document-content ") + kStyledOdsNamespaces +
                          "><office:automatic-styles>" + automatic +
                          "</office:automatic-styles><office:body><office:spreadsheet>" + body +
                          "</office:spreadsheet></office:body></office:document-content>");
  // Further whole parts, keyed by entry name, such as "settings.xml" and "meta.xml". They are
  // written as given, so each needs its own root element and namespaces.
  for (const auto& [name, text] : extra) add(name.c_str(), text);
  // A ZIP archive ends with its central directory, so the archive has to be closed before the
  // stream's bytes are taken; taken earlier, they would lack the list of entries.
  zip.Close();
  return out.Data();
}

// Loads a package with the ODS format named outright, so the tests do not depend on the format
// being detected from the bytes. Registration runs on each call, and many tests here call this
// more than once, so it has to bear repetition. The bytes are the caller's and last until the load
// is over.
void LoadStyledOds(CustomSpreadSheet& book, const std::vector<uint8_t>& bytes) {
  RegisterSpreadSheetFormats();
  core::MemoryStream stream(bytes.data(), bytes.size());
  book.LoadFromStream(stream, &SpreadSheetODSFormat::Instance());
}

// The sheet of the first table in the body, which is where the tests put the data they look at.
// The cast gives null for a sheet of another kind. The pointer is borrowed from the book and is
// used only while that book lives.
SpreadSheetTableView* StyledSheet(CustomSpreadSheet& book) {
  return dynamic_cast<SpreadSheetTableView*>(book.Sheets(0));
}

// Writes one cell style. The properties become child elements, while the extra text goes inside
// the opening tag right after the family attribute, so it has to start with a space, as in "
// style:data-style-name=\"N1\"". The name is what a cell's table:style-name refers to.
std::string CellStyle(const std::string& name, const std::string& properties,
                      const std::string& extra = "") {
  return "<style:style style:name=\"" + name + "\" style:family=\"table-cell\"" + extra + ">" +
         properties + "</style:style>";
}

// Puts one cell per style in a single row, so a style's place in the list of names below is the
// column its expectations ask for. Each style sets as little as it can, which ties a failure to
// one attribute.
TEST(OdsStyles, CellStylesGiveBordersAlignmentProtectionAndFonts) {
  using B = SpreadSheetCellBorderStyle;
  // These two go to the common styles of "styles.xml", the others to the automatic styles of
  // "content.xml". The cell using "Child" therefore also shows that a content cell finds a style
  // of the other part, and its parent there.
  const std::string styles =
      CellStyle("Base",
                "<style:table-cell-properties fo:background-color=\"#ff0000\" "
                "fo:border=\"0.06pt solid #000000\"/>") +
      CellStyle("Child", "<style:text-properties fo:font-weight=\"bold\"/>",
                " style:parent-style-name=\"Base\"");
  // "left" and "start" differ only in the alignment word, "open", "absent" and "hidden" in how
  // they treat protection. "plain" spells out the default values, which must lead back to the
  // default style's own parts and not to new ones equal to them.
  const std::string automatic =
      CellStyle("none", "<style:table-cell-properties fo:border=\"none\"/>") +
      CellStyle("thick", "<style:table-cell-properties fo:border-left=\"thick double\"/>") +
      CellStyle("medium",
                "<style:table-cell-properties fo:border-top=\"medium dashed #00ff00\"/>") +
      CellStyle("left", "<style:paragraph-properties fo:text-align=\"left\"/>") +
      CellStyle("start", "<style:paragraph-properties fo:text-align=\"start\"/>") +
      CellStyle("open", "<style:table-cell-properties style:cell-protect=\"none\"/>") +
      CellStyle("absent", "<style:table-cell-properties fo:wrap-option=\"wrap\"/>") +
      CellStyle("hidden",
                "<style:table-cell-properties style:cell-protect=\"hidden-and-protected\" "
                "style:vertical-align=\"middle\"/>") +
      // What LibreOffice writes for an unformatted cell.
      "<number:number-style style:name=\"N0\"><number:number number:min-integer-digits=\"1\"/>"
      "</number:number-style>" +
      CellStyle(
          "plain",
          "<style:table-cell-properties fo:background-color=\"transparent\" "
          "fo:wrap-option=\"no-wrap\" fo:border=\"none\" style:cell-protect=\"protected\" "
          "style:vertical-align=\"bottom\"/><style:text-properties style:font-name=\"Calibri\" "
          "fo:font-size=\"11pt\" fo:font-weight=\"normal\"/>",
          " style:data-style-name=\"N0\"") +
      CellStyle("font",
                "<style:text-properties fo:font-size=\"10.5pt\" fo:font-family=\"Arial\" "
                "fo:font-style=\"italic\" style:text-underline-style=\"solid\" "
                "fo:color=\"#0000ff\"/>");
  // The order of the names fixes the columns: none 0, thick 1, medium 2, left 3, start 4, open 5,
  // absent 6, hidden 7, font 8, Child 9, plain 10. A name put in the middle shifts the columns
  // after it, and the numbers passed to style() below must shift as well; a new name is best added
  // at the end.
  std::string row;
  for (const char* name : {"none", "thick", "medium", "left", "start", "open", "absent", "hidden",
                           "font", "Child", "plain"})
    row += std::string("<table:table-cell table:style-name=\"") + name +
           "\" office:value-type=\"float\" office:value=\"1\"/>";
  CustomSpreadSheet book;
  LoadStyledOds(book, StyledOdsPackage(styles, automatic,
                                       "<table:table table:name=\"S\"><table:table-row>" + row +
                                           "</table:table-row></table:table>"));
  SpreadSheetTableView* sheet = StyledSheet(book);
  // Reads the style from the cell object itself, which exists here because each cell was written
  // with a value.
  const auto style = [&](int32_t column) { return sheet->GetCell(0, column)->StyleHandle(); };
  for (int side = 0; side < 4; ++side)
    EXPECT_EQ(style(0)->Borders()->BorderStyle[side], B::sscbsNone);
  // Side 0 is the left and side 1 the top, as this line and the next show with fo:border-left and
  // fo:border-top. The width word and the line word are read together: "medium dashed" is one
  // border style, and "thick double" gives the thick one.
  EXPECT_EQ(style(1)->Borders()->BorderStyle[0], B::sscbsThick);
  EXPECT_EQ(style(2)->Borders()->BorderStyle[1], B::sscbsMediumDashed);
  // Green reads the same in RRGGBB and BBGGRR order, so this line says nothing about byte order.
  // The blue font and the red fill further down do.
  EXPECT_EQ(style(2)->Borders()->BorderColor[1], 0x00FF00u);
  // The reader tells the two words apart: "left" gives general alignment, under which numbers and
  // texts align by their kind, and "start" gives an explicit left.
  EXPECT_EQ(style(3)->AlignHorz(), SpreadSheetDataAlignHorz::ssahGeneral);
  EXPECT_EQ(style(4)->AlignHorz(), SpreadSheetDataAlignHorz::ssahLeft);
  using S = SpreadSheetCellState;
  EXPECT_FALSE(HasState(style(5)->States(), S::csLocked));
  // Without the attribute a cell stays protected.
  EXPECT_TRUE(HasState(style(6)->States(), S::csLocked));
  EXPECT_TRUE(HasState(style(6)->States(), S::csWordWrap));
  // One attribute value carries two states, so "hidden-and-protected" has to set both the locked
  // and the hidden one.
  EXPECT_TRUE(HasState(style(7)->States(), S::csLocked));
  EXPECT_TRUE(HasState(style(7)->States(), S::csHidden));
  EXPECT_EQ(style(7)->AlignVert(), SpreadSheetDataAlignVert::ssavCenter);
  const SpreadSheetFontHandle* font = style(8)->Font();
  // The size is a whole number of points here: 10.5pt ends as 10, not 11.
  EXPECT_EQ(font->Size, 10);
  EXPECT_EQ(core::U8(font->Name), "Arial");
  EXPECT_EQ(font->Color, 0xFF0000u);  // blue, kept as 0x00BBGGRR
  EXPECT_TRUE(HasStyle(font->Style, FontStyle::fsItalic));
  EXPECT_TRUE(HasStyle(font->Style, FontStyle::fsUnderline));
  EXPECT_FALSE(HasStyle(font->Style, FontStyle::fsBold));
  // LibreOffice's plain cell: the default fill, the built-in general format.
  EXPECT_EQ(style(10)->Brush(), book.CellStyles().DefaultStyle()->Brush());
  // "N0" has a number element without a count of decimals, which the format code test below reads
  // as "General". That is the default style's format, so no format of its own may come out of it.
  EXPECT_EQ(style(10)->DataFormat(), book.CellStyles().DefaultStyle()->DataFormat());
  // This package has no default style, so the workbook keeps its built-in font, and a style that
  // names Calibri 11pt at normal weight must give that same handle. The pointers are compared, not
  // the fonts' fields, so a second handle with equal contents would fail.
  EXPECT_EQ(style(10)->Font(), book.CellStyles().DefaultStyle()->Font());
  // A child with only a font keeps its parent's borders and fill.
  const SpreadSheetCellStyleHandle* child = style(9);
  // Bold is the child's own; the fill and borders below come from "Base" alone.
  EXPECT_TRUE(HasStyle(child->Font()->Style, FontStyle::fsBold));
  // The parent's fill is written as #ff0000 and kept as 0x00BBGGRR, so red is in the lowest byte.
  EXPECT_EQ(child->Brush()->BackgroundColor, 0x0000FFu);
  for (int side = 0; side < 4; ++side) {
    // The parent's single fo:border stands for all four sides, and its 0.06pt solid line is the
    // thin style.
    EXPECT_EQ(child->Borders()->BorderStyle[side], B::sscbsThin);
    EXPECT_EQ(child->Borders()->BorderColor[side], 0u);
  }
}

std::string NumberCodeOf(const std::string& xml,
                         const std::map<core::String, core::String>& known = {}) {
  const std::string text =
      std::string("<r ") + kStyledOdsNamespaces + " xmlns:loext=\"urn:x\">" + xml + "</r>";
  // The reader takes bytes, so the text is copied into a byte vector; the name beside it is just a
  // label for this source.
  platform::storage::XmlReader reader(std::vector<uint8_t>(text.begin(), text.end()), u"test.xml");
  while (reader.Read())
    if (reader.NodeType() == platform::storage::XmlNodeType::Element && reader.Depth() == 1)
      return core::U8(ods::StyleSet::NumberFormatCode(ods::ReadElement(reader), known));
  return "<none>";
}

// A table of number styles and the codes they must become. The map conditions decide the sections:
// a condition on the sign puts the named style's code in the positive, negative or zero place, and
// the style's own code fills what is left. So ">=0" naming "P" over an own code "00" gives
// "0.0;00", while "<0" and "=0" leave the own code the first place.
TEST(OdsStyles, NumberStylesBecomeFormatCodes) {
  // Stands for the styles read earlier, by name. The three codes are easy to tell apart, so a
  // section in the wrong place shows at once: "P" has a decimal, "N" a colour and a minus sign,
  // "Z" only a quoted word.
  const std::map<core::String, core::String> known = {
      {u"P", u"0.0"}, {u"N", u"[Color3]-0.0"}, {u"Z", u"\"zero\""}};
  const struct {
    std::string Xml, Code;
  } cases[] = {
      {"<number:number-style><number:number number:decimal-places=\"2\" "
       "number:min-integer-digits=\"1\"/></number:number-style>",
       "0.00"},
      {"<number:number-style><number:number number:decimal-places=\"0\" "
       "number:min-integer-digits=\"0\"/></number:number-style>",
       ""},
      {"<number:number-style><number:number number:decimal-places=\"2\" "
       "number:min-integer-digits=\"1\" number:grouping=\"true\"/><number:text> "
       "km</number:text></number:number-style>",
       "#,##0.00\" km\""},
      {"<number:date-style><number:day number:style=\"long\"/><number:text>.</number:text>"
       "<number:month number:style=\"long\"/><number:text>.</number:text>"
       "<number:year number:style=\"long\"/></number:date-style>",
       "dd\".\"mm\".\"yyyy"},
      {"<number:date-style><number:day-of-week/><number:text> </number:text><number:month "
       "number:textual=\"true\" number:style=\"long\"/><number:text> </number:text>"
       "<number:hours number:style=\"long\"/><number:text>:</number:text><number:minutes/>"
       "<number:text>:</number:text><number:seconds number:style=\"long\"/></number:date-style>",
       "ddd mmmm hh:m:ss"},
      {"<number:percentage-style><number:number number:decimal-places=\"0\" "
       "number:min-integer-digits=\"1\"/><number:text>%</number:text></number:percentage-style>",
       "0%"},
      // No count of decimals: as many as the number needs.
      {"<number:number-style><number:number number:min-integer-digits=\"1\"/>"
       "</number:number-style>",
       "General"},
      {"<number:number-style><style:text-properties fo:color=\"#ff0000\"/><number:text>-"
       "</number:text><number:number number:decimal-places=\"0\" "
       "number:min-integer-digits=\"1\"/></number:number-style>",
       "[Color3]-0"},
      // Conditions: positive, negative and zero sections in their places.
      {"<number:number-style><number:number number:decimal-places=\"0\" "
       "number:min-integer-digits=\"2\"/>"
       "<style:map style:condition=\"value()&gt;=0\" style:apply-style-name=\"P\"/>"
       "</number:number-style>",
       "0.0;00"},
      {"<number:number-style><number:number number:decimal-places=\"0\" "
       "number:min-integer-digits=\"2\"/>"
       "<style:map style:condition=\"value()&gt;0\" style:apply-style-name=\"P\"/>"
       "<style:map style:condition=\"value()&lt;0\" style:apply-style-name=\"N\"/>"
       "</number:number-style>",
       "0.0;[Color3]-0.0;00"},
      {"<number:number-style><number:number number:decimal-places=\"0\" "
       "number:min-integer-digits=\"2\"/>"
       "<style:map style:condition=\"value()&gt;0\" style:apply-style-name=\"P\"/>"
       "<style:map style:condition=\"value()=0\" style:apply-style-name=\"Z\"/>"
       "</number:number-style>",
       "0.0;00;\"zero\""},
      {"<number:number-style><number:number number:decimal-places=\"0\" "
       "number:min-integer-digits=\"2\"/>"
       "<style:map style:condition=\"value()&lt;0\" style:apply-style-name=\"N\"/>"
       "<style:map style:condition=\"value()=0\" style:apply-style-name=\"Z\"/>"
       "</number:number-style>",
       "00;[Color3]-0.0;\"zero\""},
      {"<number:number-style><number:number number:decimal-places=\"0\" "
       "number:min-integer-digits=\"2\"/>"
       "<style:map style:condition=\"value()&lt;=0\" style:apply-style-name=\"N\"/>"
       "</number:number-style>",
       "00;[Color3]-0.0;[Color3]-0.0"},
      {"<number:number-style><number:number number:decimal-places=\"0\" "
       "number:min-integer-digits=\"1\"/>"
       "<style:map style:condition=\"value()&gt;5\" style:apply-style-name=\"P\"/>"
       "</number:number-style>",
       "[>5]0.0;0"},
      // Other conditions keep their order, the style itself takes the other numbers.
      {"<number:number-style><number:number number:decimal-places=\"0\" "
       "number:min-integer-digits=\"1\"/>"
       "<style:map style:condition=\"value() &gt;= 100000\" style:apply-style-name=\"P\"/>"
       "<style:map style:condition=\"value()&lt;=-25\" style:apply-style-name=\"N\"/>"
       "<style:map style:condition=\"value()=7\" style:apply-style-name=\"Z\"/>"
       "</number:number-style>",
       "[>=100000]0.0;[<=-25][Color3]-0.0;0"},
      {"<number:number-style><number:number number:decimal-places=\"0\" "
       "number:min-integer-digits=\"1\"/>"
       "<style:map style:condition=\"value()!=3\" style:apply-style-name=\"P\"/>"
       "</number:number-style>",
       "[<>3]0.0;0"},
      // Text styles: the text section after the numbers' sections of their maps.
      {"<number:text-style><number:text-content/><style:map "
       "style:condition=\"value()&lt;=1.7976931348623157E+308\" style:apply-style-name=\"P\"/>"
       "</number:text-style>",
       "0.0;@"},
      {"<number:text-style><number:text>pre </number:text><number:text-content/>"
       "<number:text> post</number:text></number:text-style>",
       "\"pre \"@\" post\""},
      {"<number:text-style><number:text> </number:text><number:text-content/>"
       "<style:map style:condition=\"value()&gt;0\" style:apply-style-name=\"P\"/>"
       "<style:map style:condition=\"value()&lt;0\" style:apply-style-name=\"N\"/>"
       "<style:map style:condition=\"value()=0\" style:apply-style-name=\"Z\"/>"
       "</number:text-style>",
       "0.0;[Color3]-0.0;\"zero\"; @"},
      {"<number:text-style><number:text-content/>"
       "<style:map style:condition=\"value()&gt;=0\" style:apply-style-name=\"P\"/>"
       "</number:text-style>",
       "0.0;@"},
      {"<number:text-style><number:text-content/>"
       "<style:map style:condition=\"value()&lt;0\" style:apply-style-name=\"N\"/>"
       "</number:text-style>",
       "General;[Color3]-0.0;General;@"},
      // A number style's map for every number replaces it.
      {"<number:number-style><number:number number:decimal-places=\"2\" "
       "number:min-integer-digits=\"1\"/><style:map "
       "style:condition=\"value()&gt;=-1.7976931348623157E+308\" "
       "style:apply-style-name=\"P\"/></number:number-style>",
       "0.0"},
      // Scientific numbers, engineering ones among them.
      {"<number:number-style><number:scientific-number number:decimal-places=\"2\" "
       "number:min-integer-digits=\"1\" number:min-exponent-digits=\"2\" "
       "number:exponent-interval=\"1\" number:forced-exponent-sign=\"true\"/>"
       "</number:number-style>",
       "0.00E+00"},
      {"<number:number-style><number:scientific-number number:decimal-places=\"1\" "
       "number:min-integer-digits=\"1\" number:min-exponent-digits=\"1\" "
       "number:exponent-interval=\"3\"/></number:number-style>",
       "##0.0E+0"},
      // Fractions: placeholders, a fixed denominator, none without a whole part.
      {"<number:number-style><number:fraction number:min-integer-digits=\"0\" "
       "number:min-numerator-digits=\"1\" number:min-denominator-digits=\"1\" "
       "number:max-denominator-value=\"99\"/></number:number-style>",
       "# ?/??"},
      {"<number:number-style><number:fraction number:min-integer-digits=\"1\" "
       "number:min-numerator-digits=\"1\" number:denominator-value=\"8\"/>"
       "</number:number-style>",
       "0 ?/8"},
      {"<number:number-style><number:fraction number:min-numerator-digits=\"2\" "
       "number:min-denominator-digits=\"2\"/></number:number-style>",
       "?\?/??"},
      // Text embedded among the digits, optional decimals, a fill character.
      {"<number:number-style><number:number number:decimal-places=\"0\" "
       "number:min-integer-digits=\"8\"><number:embedded-text number:position=\"6\">-"
       "</number:embedded-text><number:embedded-text number:position=\"4\">-"
       "</number:embedded-text></number:number></number:number-style>",
       "00-00-0000"},
      {"<number:number-style><number:number number:decimal-places=\"0\" "
       "number:min-integer-digits=\"1\"><number:embedded-text number:position=\"3\"> "
       "</number:embedded-text></number:number></number:number-style>",
       "# ##0"},
      {"<number:number-style><number:number number:decimal-places=\"4\" "
       "number:min-decimal-places=\"2\" number:min-integer-digits=\"1\"/>"
       "</number:number-style>",
       "0.00##"},
      {"<number:number-style><number:text>$</number:text><number:fill-character> "
       "</number:fill-character><number:number number:decimal-places=\"0\" "
       "number:min-integer-digits=\"1\"/></number:number-style>",
       "$* 0"},
      // A time that goes on past a day shows its first unit elapsed.
      {"<number:time-style number:truncate-on-overflow=\"false\"><number:hours/>"
       "<number:text>:</number:text><number:minutes number:style=\"long\"/>"
       "</number:time-style>",
       "[h]:mm"},
  };
  // The XML is printed with a failure, since the cases have no names.
  for (const auto& c : cases) EXPECT_EQ(NumberCodeOf(c.Xml, known), c.Code) << c.Xml;
  // A condition naming a style not read before it, or one that cannot be read, is left out
  // with a warning: the style shows every number itself.
  for (const char* map :
       {"style:condition=\"value()&gt;=0\" style:apply-style-name=\"X\"",
        "style:condition=\"cell-content()&gt;=0\" style:apply-style-name=\"P\""}) {
    SCOPED_TRACE(map);
    // Each message arrives as a view, so it is copied into a string that is still there when the
    // warnings are counted.
    std::vector<core::String> warnings;
    // The same wrapping as in NumberCodeOf, repeated here because that helper has no way to pass a
    // warning callback.
    const std::string xml = std::string("<r ") + kStyledOdsNamespaces +
                            "><number:number-style><number:number number:decimal-places=\"0\" "
                            "number:min-integer-digits=\"1\"/><style:map " +
                            map + "/></number:number-style></r>";
    platform::storage::XmlReader reader(std::vector<uint8_t>(xml.begin(), xml.end()), u"t.xml");
    // The body is empty on purpose: the condition does the reading and stops with the reader on
    // the style element at depth 1, where ReadElement has to start. Read() comes first in the
    // condition, so the node type is asked only after a successful read.
    while (reader.Read() &&
           !(reader.NodeType() == platform::storage::XmlNodeType::Element && reader.Depth() == 1)) {
    }
    // The own number element has no decimals and one digit, so with the map dropped the whole code
    // is "0". A map applied in spite of its condition would bring in the "0.0" of "P".
    EXPECT_EQ(core::U8(ods::StyleSet::NumberFormatCode(
                  ods::ReadElement(reader), known,
                  [&](core::StringView message) { warnings.emplace_back(message); })),
              "0");
    // One message for each bad map. "X" fails because the known map lacks it, the other because
    // its condition is not about value(), although "P" is known.
    EXPECT_EQ(warnings.size(), 1u);
  }
}

// The whole path from a number style to the shown text: the cell names "ce1", that style names
// "N1" by its data style, and "N1" asks for one decimal and a literal. 12.34 is thus shown as
// "12.3 km", while the conversion test above looks only at codes.
TEST(OdsStyles, DataStylesFormatCellValues) {
  const std::string automatic =
      "<number:number-style style:name=\"N1\"><number:number number:decimal-places=\"1\" "
      "number:min-integer-digits=\"1\"/><number:text> km</number:text></number:number-style>" +
      CellStyle("ce1", "", " style:data-style-name=\"N1\"");
  CustomSpreadSheet book;
  LoadStyledOds(book, StyledOdsPackage("", automatic,
                                       "<table:table table:name=\"S\"><table:table-row>"
                                       "<table:table-cell table:style-name=\"ce1\" "
                                       "office:value-type=\"float\" office:value=\"12.34\"/>"
                                       "</table:table-row></table:table>"));
  EXPECT_EQ(core::U8(StyledSheet(book)->GetCell(0, 0)->DisplayText()), "12.3 km");
}

// Checks sizes, visibility and styles of columns and rows, and which runs of repeated cells turn
// into cell objects. Repeat counts move the indexes on, so the expectations below follow from
// adding the counts in the body.
TEST(OdsStyles, ColumnsRowsAndStyledRuns) {
  // "ro1" and "ro2" have the same height but differ in use-optimal-row-height: the first is a
  // height set by hand, the second one fitted to the contents, and the model must keep them apart.
  const std::string automatic =
      "<style:style style:name=\"co1\" style:family=\"table-column\">"
      "<style:table-column-properties style:column-width=\"1in\"/></style:style>"
      "<style:style style:name=\"ro1\" style:family=\"table-row\">"
      "<style:table-row-properties style:row-height=\"0.5in\"/></style:style>"
      "<style:style style:name=\"ro2\" style:family=\"table-row\">"
      "<style:table-row-properties style:row-height=\"0.5in\" "
      "style:use-optimal-row-height=\"true\"/></style:style>" +
      CellStyle("ce1", "<style:text-properties fo:font-weight=\"bold\"/>") +
      CellStyle("ce2", "<style:table-cell-properties fo:background-color=\"#00ff00\"/>");
  // Columns: 0 and 1 are one inch wide, 2 is collapsed, 3 has the bold default style. Rows: 0 to 2
  // have values in columns 0 and 3, 3 and 4 are collapsed, 5 has the run of 200 cells and 6 the
  // run of 50. Nothing is written from row 7 on, which is why rows 7 and 100 serve as rows past
  // the table.
  const std::string body =
      "<table:table table:name=\"S\">"
      "<table:table-column table:style-name=\"co1\" table:number-columns-repeated=\"2\"/>"
      "<table:table-column table:visibility=\"collapse\"/>"
      "<table:table-column table:default-cell-style-name=\"ce1\"/>"
      // Three rows with a height and a value each.
      "<table:table-row table:style-name=\"ro1\" table:number-rows-repeated=\"3\">"
      "<table:table-cell office:value-type=\"float\" office:value=\"7\"/>"
      "<table:table-cell table:number-columns-repeated=\"2\"/>"
      "<table:table-cell office:value-type=\"float\" office:value=\"8\"/></table:table-row>"
      "<table:table-row table:style-name=\"ro2\" table:visibility=\"collapse\" "
      "table:number-rows-repeated=\"2\"><table:table-cell/></table:table-row>"
      // 200 styled empty cells style the row; 50 make 50 cells.
      "<table:table-row><table:table-cell table:style-name=\"ce2\" "
      "table:number-columns-repeated=\"200\"/></table:table-row>"
      "<table:table-row><table:table-cell table:style-name=\"ce2\" "
      "table:number-columns-repeated=\"50\"/></table:table-row>"
      "</table:table>";
  CustomSpreadSheet book;
  LoadStyledOds(book, StyledOdsPackage("", automatic, body));
  SpreadSheetTableView* sheet = StyledSheet(book);
  // Sizes are pixels at 96 to the inch: 1in is 96, and the rows' 0.5in is 48.
  for (int32_t c = 0; c < 2; ++c) EXPECT_EQ(sheet->Columns().Items(c)->Size(), 96);
  EXPECT_FALSE(sheet->Columns().Items(2)->Visible());
  // The column's default cell style is its written cells', not the whole column's: the rows
  // below write only their first cell, and rows past the table none.
  for (int32_t r : {3, 7, 100})
    EXPECT_FALSE(HasStyle(sheet->GetCellStyleHandle(r, 3)->Font()->Style, FontStyle::fsBold)) << r;
  for (int32_t r = 0; r < 3; ++r) {
    EXPECT_EQ(sheet->Rows().Items(r)->Size(), 48) << r;
    // A repeated row repeats its cells too, so each of the three rows has the 7 in a cell of its
    // own.
    EXPECT_EQ(core::U8(sheet->GetCell(r, 0)->GetAsString()), "7");
    // A cell without a style takes its column's.
    EXPECT_TRUE(HasStyle(sheet->GetCell(r, 3)->StyleHandle()->Font()->Style, FontStyle::fsBold));
  }
  // Hidden rows of a fitted height keep the stored height for when they are shown.
  for (int32_t r = 3; r < 5; ++r) {
    // A hidden row needs a row object to hold that state, so it is asserted before use; a null
    // here would end the test and not crash it.
    SpreadSheetTableRow* row = sheet->Rows().Items(r);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->Visible());
    EXPECT_EQ(row->CustomSize(), 48);
    EXPECT_FALSE(row->IsCustomSize());
  }
  // The colour sits on the row itself and not on a cell. #00ff00 is the same number in either byte
  // order.
  EXPECT_EQ(sheet->Rows().Items(5)->Style().Handle()->Brush()->BackgroundColor, 0x00FF00u);
  // No cell object stands in the row, although the file wrote 200 cells; their style is reached
  // through the row.
  EXPECT_EQ(sheet->GetCell(5, 0), nullptr);
  // Short runs do become cells, even when empty, and they stop exactly at the run's end. The two
  // rows fix the limit only as lying between 50 and 200 cells.
  for (int32_t c = 0; c < 50; ++c) ASSERT_NE(sheet->GetCell(6, c), nullptr) << c;
  EXPECT_EQ(sheet->GetCell(6, 50), nullptr);
}

// Empty cells a row writes take their column's default cell style; empty rows repeated to the
// sheet's last row give it to the columns instead of a million cells each.
TEST(OdsStyles, ColumnDefaultCellStylesStyleTheCellsTheRowsWrite) {
  // The same body is loaded twice, with only the last row element's repeat count changed. That
  // count decides whether the default style goes to the cells or to the columns.
  const std::string automatic =
      CellStyle("ce1", "<style:table-cell-properties fo:background-color=\"#00ff00\"/>");
  // Column 0 has no default style, columns 1 and 2 have the green one. Row 0 has a value and two
  // empty cells, and the next element repeats a row of three empty cells. The count is also the
  // index of the last written row: 3 writes rows 0 to 3, and kMaxRowIndex fills the sheet exactly.
  const auto body = [](int32_t repeat) {
    return "<table:table table:name=\"S\"><table:table-column/><table:table-column "
           "table:default-cell-style-name=\"ce1\" table:number-columns-repeated=\"2\"/>"
           "<table:table-row><table:table-cell office:value-type=\"float\" office:value=\"1\"/>"
           "<table:table-cell table:number-columns-repeated=\"2\"/></table:table-row>"
           "<table:table-row table:number-rows-repeated=\"" +
           std::to_string(repeat) +
           "\"><table:table-cell table:number-columns-repeated=\"3\"/></table:table-row>"
           "</table:table>";
  };
  // Asks the sheet and not a cell for the style in force, so it also answers where there is no
  // cell object, from the row or the column.
  const auto green = [](SpreadSheetTableView& sheet, int32_t row, int32_t column) {
    return sheet.GetCellStyleHandle(row, column)->Brush()->BackgroundColor == 0x00FF00u;
  };
  {
    CustomSpreadSheet book;
    LoadStyledOds(book, StyledOdsPackage("", automatic, body(3)));
    SpreadSheetTableView& sheet = *StyledSheet(book);
    for (int32_t r = 0; r < 4; ++r) {
      EXPECT_FALSE(green(sheet, r, 0)) << r;
      EXPECT_TRUE(green(sheet, r, 1) && green(sheet, r, 2)) << r;
    }
    // Row 4 is the first one the file does not write, so the default style must not reach it.
    EXPECT_FALSE(green(sheet, 4, 1));
    // The style may not have been put on the column, which would colour rows that were never
    // written. A column without an object and one with the default style are equally good.
    EXPECT_TRUE(!sheet.Columns().Items(1) || sheet.Columns().Items(1)->HasDefaultStyle());
  }
  {
    CustomSpreadSheet book;
    LoadStyledOds(book, StyledOdsPackage("", automatic, body(kMaxRowIndex)));
    SpreadSheetTableView& sheet = *StyledSheet(book);
    // Row 0 is an element of its own, row 1 starts the long run, 5000 lies inside it and the last
    // index ends it.
    for (int32_t r : {0, 1, 5000, kMaxRowIndex}) {
      EXPECT_FALSE(green(sheet, r, 0)) << r;
      EXPECT_TRUE(green(sheet, r, 1) && green(sheet, r, 2)) << r;
    }
    // Column 3 lies past the declared columns and must stay without the colour.
    EXPECT_FALSE(green(sheet, 0, 3));
    // The colour at this place comes from the column: no cell was made for the repeated rows.
    EXPECT_EQ(sheet.GetCell(1, 1), nullptr);
  }
}

// Whole-row formats as LibreOffice writes them over columns with default cell styles (bold):
// a run of empty cells to the row's end, with a style of its own or its columns', is the
// row's format, not 16,000 cells a row; the cells before it keep their own styles.
TEST(OdsStyles, RunsToTheRowsEndAreTheRowsFormat) {
  // The two styles set different things, weight and fill, so a place can show either, both or
  // neither, and the checks can tell which source it took its format from.
  const std::string automatic =
      CellStyle("ceBold", "<style:text-properties fo:font-weight=\"bold\"/>") +
      CellStyle("ceFill", "<style:table-cell-properties fo:background-color=\"#ffff00\"/>");
  const std::string value = "<table:table-cell office:value-type=\"float\" office:value=\"5\"/>";
  // One cell element standing for a number of empty cells. With no style name the attribute is
  // left out, and the cells fall back on their columns' default style.
  const auto run = [](int32_t count, const std::string& style) {
    return "<table:table-cell table:number-columns-repeated=\"" + std::to_string(count) + "\"" +
           (style.empty() ? "" : " table:style-name=\"" + style + "\"") + "/>";
  };
  // Column 0 gets one default style and the other 16383 another, which makes 16384 columns, the
  // sheet's full width. The cell runs in the rows are counted against that same width.
  const auto columns = [](const std::string& first, const std::string& rest) {
    return "<table:table-column table:default-cell-style-name=\"" + first +
           "\"/><table:table-column table:number-columns-repeated=\"16383\" "
           "table:default-cell-style-name=\"" +
           rest + "\"/>";
  };
  // Writes the row element count times, and each may carry a repeat count of its own. This lets
  // the cases write the same 500 rows either as 500 elements or as one element repeated 500 times;
  // both forms must load alike.
  const auto rows = [](int32_t count, const std::string& cells, int32_t repeat = 1) {
    std::string text;
    const std::string row =
        "<table:table-row" +
        (repeat > 1 ? " table:number-rows-repeated=\"" + std::to_string(repeat) + "\""
                    : std::string()) +
        ">" + cells + "</table:table-row>";
    for (int32_t i = 0; i < count; ++i) text += row;
    return text;
  };
  // One way of writing 500 rows, with what column 1 should show. Body is what goes inside the
  // table element.
  struct RowFormatCase {
    const char* Name;
    std::string Body;
    int32_t Rows;     // the rows holding a value in column A
    bool SecondBold;  // column B of those rows
  };
  // Each row adds up to the full width: 1 + 16383 cells, or 1 + 1 + 16382 in the last case. A run
  // that stopped short of the last column would not be the row's format, so the counts have to
  // change together.
  const RowFormatCase cases[] = {
      {"the run's own style", columns("ceBold", "ceBold") + rows(500, value + run(16383, "ceFill")),
       500, false},
      {"its columns' style", columns("ceBold", "ceFill") + rows(500, value + run(16383, "")), 500,
       false},
      {"repeated rows", columns("ceBold", "ceBold") + rows(1, value + run(16383, "ceFill"), 500),
       500, false},
      // Column B's empty cell is bold, its column's, not the row's fill.
      {"a cell before the run",
       columns("ceBold", "ceBold") + rows(500, value + run(1, "") + run(16382, "ceFill")), 500,
       true},
  };
  for (const RowFormatCase& c : cases) {
    SCOPED_TRACE(c.Name);
    CustomSpreadSheet book;
    LoadStyledOds(book,
                  StyledOdsPackage("", automatic,
                                   "<table:table table:name=\"S\">" + c.Body + "</table:table>"));
    SpreadSheetTableView& sheet = *StyledSheet(book);
    // The fill is written as #ffff00, yellow, and with the bytes in BBGGRR order that is 0x00FFFF.
    const auto filled = [&](int32_t r, int32_t col) {
      return sheet.GetCellStyleHandle(r, col)->Brush()->BackgroundColor == 0x00FFFFu;
    };
    const auto bold = [&](int32_t r, int32_t col) {
      return HasStyle(sheet.GetCellStyleHandle(r, col)->Font()->Style, FontStyle::fsBold);
    };
    // Counts the cell objects really made. Expected are 500, or 1000 where an empty cell precedes
    // the run; a cell for each place would be 500 x 16384 = 8,192,000.
    int64_t cells = 0;
    sheet.ForEachCell([&](SpreadSheetCell*) { ++cells; });
    EXPECT_EQ(cells, c.Rows * (c.SecondBold ? 2 : 1));
    // The first and the last written row, to catch a format that reaches only part of them.
    for (int32_t r : {0, c.Rows - 1}) {
      ASSERT_NE(sheet.GetCell(r, 0), nullptr) << r;
      EXPECT_EQ(sheet.GetCell(r, 0)->GetAsFloat(), 5);
      // The value in column 0 has no style name, so it takes its column's bold, and the row's fill
      // must not spread to it.
      EXPECT_TRUE(bold(r, 0) && !filled(r, 0)) << r;
      // Column 1 is either a cell before the run, bold and unfilled, or the first place of the
      // run, filled and not bold. With two bools, EXPECT_NE means one is the negation of the
      // other.
      EXPECT_EQ(bold(r, 1), c.SecondBold) << r;
      EXPECT_NE(filled(r, 1), c.SecondBold) << r;
      // Column 2 is in the run in every case; 9000 and the last column show that the format
      // reaches the row's end without cells.
      EXPECT_TRUE(filled(r, 2) && filled(r, 9000) && filled(r, kMaxColumnIndex)) << r;
    }
    // The rows past the file's have neither the rows' format nor the columns' styles.
    EXPECT_FALSE(filled(c.Rows, 5) || bold(c.Rows, 0) || bold(c.Rows, 5));
  }
  // Formatted rows down to the sheet's last row, after rows of that format: the columns take
  // it rather than a million rows.
  CustomSpreadSheet book;
  // The second row element covers kMaxRowIndex + 1 - 500 rows, from row 500 to the last one. It is
  // a single run of 16384 cells, so column 0 is filled there too, unlike in the 500 rows above it.
  LoadStyledOds(book, StyledOdsPackage("", automatic,
                                       "<table:table table:name=\"S\">" + columns("", "") +
                                           rows(500, value + run(16383, "ceFill")) +
                                           rows(1, run(16384, "ceFill"), kMaxRowIndex + 1 - 500) +
                                           "</table:table>"));
  SpreadSheetTableView& sheet = *StyledSheet(book);
  // Row objects may exist for the 500 rows with values at most, not for the rows below them.
  EXPECT_LE(sheet.Rows().Count(), 500);
  // Row 499 is the last with a value, 500 the first of the long run. The format has to go on
  // without a break between the two, though it may come from the row in one and from the column in
  // the other.
  for (int32_t r : {499, 500, kMaxRowIndex})
    for (int32_t col : {1, kMaxColumnIndex})
      EXPECT_EQ(sheet.GetCellStyleHandle(r, col)->Brush()->BackgroundColor, 0x00FFFFu) << r;
  // The same rows writing an empty cell of their own in a bold column: that column stays
  // bold, the others take the rows' format.
  CustomSpreadSheet boldColumn;
  // Here the long run's rows start with an empty cell without a style, which takes the bold of
  // column 0, and the fill begins at column 1.
  LoadStyledOds(
      boldColumn,
      StyledOdsPackage("", automatic,
                       "<table:table table:name=\"S\">" + columns("ceBold", "") +
                           rows(500, value + run(16383, "ceFill")) +
                           rows(1, run(1, "") + run(16383, "ceFill"), kMaxRowIndex + 1 - 500) +
                           "</table:table>"));
  SpreadSheetTableView& styled = *StyledSheet(boldColumn);
  EXPECT_LE(styled.Rows().Count(), 500);
  for (int32_t r : {500, 9000, kMaxRowIndex}) {
    // No cell is expected at these rows, so the style is asked of the sheet. Column 0 has to be
    // bold and without the fill, which checks that the rows' format was not given to all columns
    // alike.
    SpreadSheetCellStyleHandle* first = styled.GetCellStyleHandle(r, 0);
    EXPECT_TRUE(HasStyle(first->Font()->Style, FontStyle::fsBold)) << r;
    EXPECT_NE(first->Brush()->BackgroundColor, 0x00FFFFu) << r;
    for (int32_t col : {1, kMaxColumnIndex})
      EXPECT_EQ(styled.GetCellStyleHandle(r, col)->Brush()->BackgroundColor, 0x00FFFFu) << r;
  }
}

// A fitted row keeps the height its program measured, unless its text clearly needs more.
TEST(OdsStyles, FittedRowsKeepTheirStoredHeight) {
  // All three row styles are fitted ones, marked by use-optimal-row-height, and differ only in the
  // height stored with them.
  const auto rowStyle = [](const std::string& name, const std::string& height) {
    return "<style:style style:name=\"" + name +
           "\" style:family=\"table-row\"><style:table-row-properties style:row-height=\"" +
           height + "\" style:use-optimal-row-height=\"true\"/></style:style>";
  };
  // The cell needs a text, since the height of a fitted row depends on what its text takes up.
  const auto row = [](const std::string& style) {
    return "<table:table-row table:style-name=\"" + style +
           "\"><table:table-cell office:value-type=\"string\"><text:p>Text</text:p>"
           "</table:table-cell></table:table-row>";
  };
  CustomSpreadSheet book;
  LoadStyledOds(book, StyledOdsPackage("",
                                       rowStyle("ro1", "0.178in") + rowStyle("ro2", "0.5in") +
                                           rowStyle("ro3", "0.05in"),
                                       "<table:table table:name=\"S\">" + row("ro1") + row("ro2") +
                                           row("ro3") + "</table:table>"));
  SpreadSheetTableRows& rows = StyledSheet(book)->Rows();
  // 0.178in at 96 pixels to the inch is 17.09, kept as 17. The second row keeps its 48 although
  // one line of text needs far less: a stored height is not shrunk on loading.
  EXPECT_EQ(rows.Items(0)->Size(), 17);
  EXPECT_EQ(rows.Items(1)->Size(), 48);
  // 0.05in would be about 5 pixels, too little for a line of text, so this row grows. Only a lower
  // bound is tested, because the measured height depends on the font.
  EXPECT_GT(rows.Items(2)->Size(), 15);
  // Neither a stored height nor a corrected one makes the row one sized by hand; otherwise it
  // could not be fitted again below.
  for (int32_t r = 0; r < 3; ++r) EXPECT_FALSE(rows.Items(r)->IsCustomSize()) << r;
  // The row's text changes: it is measured again.
  StyledSheet(book)->GetCell(1, 0)->SetAsString(u"Other");
  // The fit is asked for explicitly after the text has changed. The changed row drops its stored
  // 48 and gets the height of one line.
  StyledSheet(book)->UpdateRowHeights();
  EXPECT_LT(rows.Items(1)->Size(), 48);
}

// The cells' default font (LibreOffice's Liberation Sans 10) is the workbook's; styles are
// given over it.
TEST(OdsStyles, DefaultStyleGivesTheWorkbooksFont) {
  // The graphic family's default comes first and has another size, 18pt, so a reader that took the
  // first default style it met, whatever its family, would fail below.
  const std::string defaults =
      "<style:default-style style:family=\"graphic\"><style:text-properties "
      "fo:font-size=\"18pt\"/></style:default-style>"
      "<style:default-style style:family=\"table-cell\"><style:text-properties "
      "style:font-name=\"Liberation Sans\" fo:font-size=\"10pt\"/></style:default-style>";
  CustomSpreadSheet book;
  LoadStyledOds(
      book, StyledOdsPackage(defaults,
                             CellStyle("ce1", "<style:text-properties fo:font-weight=\"bold\"/>"),
                             "<table:table table:name=\"S\"><table:table-row>"
                             "<table:table-cell office:value-type=\"float\" office:value=\"1\"/>"
                             "<table:table-cell table:style-name=\"ce1\" "
                             "office:value-type=\"float\" office:value=\"2\"/>"
                             "</table:table-row></table:table>"));
  // The font has to reach the workbook's default style itself, so that cells without any style
  // show it as well.
  const SpreadSheetFontHandle* font = book.CellStyles().DefaultStyle()->Font();
  EXPECT_EQ(core::U8(font->Name), "Liberation Sans");
  EXPECT_EQ(font->Size, 10);
  SpreadSheetTableView* sheet = StyledSheet(book);
  // A cell without a style name keeps the default style and gets no copy of it with the same font.
  EXPECT_TRUE(sheet->GetCell(0, 0)->StyleHandle()->IsDefault());
  // "ce1" says only bold; the name and size must come from the file's default style and not from
  // the program's built-in one.
  const SpreadSheetFontHandle* bold = sheet->GetCell(0, 1)->StyleHandle()->Font();
  EXPECT_EQ(core::U8(bold->Name), "Liberation Sans");
  EXPECT_EQ(bold->Size, 10);
  EXPECT_TRUE(HasStyle(bold->Style, FontStyle::fsBold));
}

// Header rows and columns are printed on every page.
TEST(OdsStyles, HeaderRowsAndColumnsRepeatOnEveryPage) {
  const std::string cell = "<table:table-cell office:value-type=\"float\" office:value=\"1\"/>";
  CustomSpreadSheet book;
  // The header elements wrap ordinary column and row elements, so those inside must go on counting
  // from those before. Columns: 0, then 1 and 2 as headers, then 3. Rows: 0, then 1 to 3 as
  // headers, then 4.
  LoadStyledOds(book, StyledOdsPackage("", "",
                                       "<table:table table:name=\"S\"><table:table-column/>"
                                       "<table:table-header-columns><table:table-column "
                                       "table:number-columns-repeated=\"2\"/>"
                                       "</table:table-header-columns><table:table-column/>"
                                       "<table:table-row>" +
                                           cell +
                                           "</table:table-row><table:table-header-rows>"
                                           "<table:table-row table:number-rows-repeated=\"3\">" +
                                           cell +
                                           "</table:table-row></table:table-header-rows>"
                                           "<table:table-row>" +
                                           cell + "</table:table-row></table:table>"));
  SpreadSheetTableViewOptionsPrintSource& source = StyledSheet(book)->OptionsPrint().Source();
  // The rectangles are given as left, top, right, bottom, with the last index included. Repeated
  // rows span all columns and repeated columns all rows.
  EXPECT_EQ(source.RowsToRepeat().Rect(), (Area{0, 1, kMaxColumnIndex, 3}));
  EXPECT_EQ(source.ColumnsToRepeat().Rect(), (Area{1, 0, 2, kMaxRowIndex}));
}

// LibreOffice ends a sheet with its empty rows to the last one, in the row style of the
// rows above, sometimes as two elements.
TEST(OdsStyles, EmptyRowsToTheLastRowKeepTheirHeight) {
  // "ro1" is 48 pixels high. "ro2" gives no height at all, only that it is fitted, so its rows
  // have the default 20.
  const std::string automatic =
      "<style:style style:name=\"ro1\" style:family=\"table-row\">"
      "<style:table-row-properties style:row-height=\"0.5in\"/></style:style>"
      "<style:style style:name=\"ro2\" style:family=\"table-row\">"
      "<style:table-row-properties style:use-optimal-row-height=\"true\"/></style:style>";
  const std::string value = "<table:table-cell office:value-type=\"float\" office:value=\"1\"/>";
  // Ten cells without style or value: the row counts as empty although it has a cell element.
  const std::string empty = "<table:table-cell table:number-columns-repeated=\"10\"/>";
  const auto row = [](const std::string& style, int32_t repeat, const std::string& cells) {
    return "<table:table-row table:style-name=\"" + style + "\" table:number-rows-repeated=\"" +
           std::to_string(repeat) + "\">" + cells + "</table:table-row>";
  };
  // The number of rows in a sheet, one more than the last index; the repeat counts below are
  // subtracted from it.
  const int32_t rows = kMaxRowIndex + 1;
  // A sheet body, the run of empty rows to look at, and one row outside it to show that the run's
  // height did not spread or get lost.
  struct Case {
    const char* Name;
    std::string Body;
    // First and Last are included in the run. Case one: 2 rows with values, then rows - 3 and 1
    // empty ones, which add up to the whole sheet, so the run goes from 2 to kMaxRowIndex across
    // two elements. Case three: five empty rows, 0 to 4, and a row with a value after them.
    int32_t First, Last, Height;  // the run's rows and their height
    // In the first case this row has the run's own height, 48; in the other two it has the default
    // of 20.
    int32_t Other, OtherHeight;   // a row outside the run
  } cases[] = {
      // Rows of the run's height above: the sheet's default becomes that height.
      {"sized above", row("ro1", 2, value) + row("ro1", rows - 3, empty) + row("ro1", 1, empty), 2,
       kMaxRowIndex, 48, 0, 48},
      // A row above has the default height: it keeps it, the run keeps its own.
      {"default above", row("ro2", 1, value) + row("ro1", rows - 1, empty), 1, kMaxRowIndex, 48, 0,
       20},
      // A run that stops before the last row.
      {"short run", row("ro1", 5, empty) + row("ro2", 1, value), 0, 4, 48, 5, 20},
  };
  RegisterSpreadSheetFormats();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    CustomSpreadSheet book;
    LoadStyledOds(book,
                  StyledOdsPackage("", automatic,
                                   "<table:table table:name=\"S\">" + c.Body + "</table:table>"));
    // Saved as XLSX and read back, the sheet's default keeps the run's height (the row
    // objects of the second case are an older path, slow here under the sanitizers).
    CustomSpreadSheet copy;
    // The same expectations are run over each book listed here: the loaded one and, where one is
    // made, its copy through XLSX.
    std::vector<CustomSpreadSheet*> books{&book};
    // Only the second case has its run start at row 1, so this condition leaves that case out of
    // the round trip.
    if (c.First != 1) {
      core::MemoryStream xlsx;
      book.SaveToStream(xlsx, &SpreadSheetXLSXFormat::Instance());
      // Reads from the saved stream's own bytes, so that stream has to stay alive until the copy
      // is loaded.
      core::MemoryStream in(xlsx.Data().data(), xlsx.Data().size());
      copy.LoadFromStream(in, &SpreadSheetXLSXFormat::Instance());
      books.push_back(&copy);
    }
    for (CustomSpreadSheet* b : books) {
      SpreadSheetTableRows& items = StyledSheet(*b)->Rows();
      // Only the ends of the run are looked at, since walking a million rows would be slow.
      for (int32_t r : {c.First, c.Last}) {
        // Size and visibility are asked by index, which also works for a row without an object:
        // the sheet's default then answers.
        EXPECT_EQ(items.GetItemSize(r), c.Height) << r;
        EXPECT_TRUE(items.IsItemVisible(r)) << r;
        // A null is allowed here, and an object is too as long as it brings no style; the run may
        // only have a height.
        SpreadSheetTableRow* item = items.Items(r);
        EXPECT_TRUE(!item || item->HasDefaultStyle()) << r;
      }
      EXPECT_EQ(items.GetItemSize(c.Other), c.OtherHeight);
      // Only a run that the sheet's default can stand for is left without row objects.
      EXPECT_EQ(items.Items(c.Last) == nullptr, c.Last == kMaxRowIndex && c.First != 1);
    }
  }
}

// One body with several independent features. Rows: 0 has the text, 1 and 2 are in a group, 3 is
// in a group nested in it, 4 to 20003 are empty, and 20004 to 20008 form a last group. Columns 0
// and 1 are in a hidden group.
TEST(OdsStyles, RichRunsGroupsPrintRangesAndProtection) {
  // CellStyle writes the table-cell family, and the text span still finds "T1" by its name.
  const std::string automatic =
      CellStyle("T1", "<style:text-properties fo:font-style=\"italic\"/>");
  const std::string body =
      "<table:table table:name=\"S\" table:protected=\"true\" table:print-ranges=\"S.A1:S.B4\">"
      "<table:table-column-group table:display=\"false\">"
      "<table:table-column table:number-columns-repeated=\"2\"/></table:table-column-group>"
      "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>plain "
      "<text:span text:style-name=\"T1\">slanted</text:span> again</text:p>"
      "</table:table-cell></table:table-row>"
      "<table:table-row-group><table:table-row table:number-rows-repeated=\"2\"/>"
      "<table:table-row-group table:display=\"false\"><table:table-row/></table:table-row-group>"
      "</table:table-row-group>"
      "<table:table-row table:number-rows-repeated=\"20000\"/>"
      "<table:table-row-group><table:table-row table:number-rows-repeated=\"5\"/>"
      "</table:table-row-group>"
      "</table:table>";
  CustomSpreadSheet book;
  LoadStyledOds(book, StyledOdsPackage("", automatic, body));
  SpreadSheetTableView* sheet = StyledSheet(book);
  SpreadSheetCell* cell = sheet->GetCell(0, 0);
  // The cell's plain text joins the pieces around and inside the span, with the spaces at their
  // borders kept.
  EXPECT_EQ(core::U8(cell->GetAsString()), "plain slanted again");
  // Only a text with mixed fonts gives this type, so the cast also checks that the formatting was
  // not dropped.
  auto* rich = dynamic_cast<SpreadSheetFormattedSharedString*>(cell->GetAsSharedString());
  ASSERT_NE(rich, nullptr);
  ASSERT_EQ(rich->Runs().Count(), 2);
  // Run positions count from 1: "plain " has 6 characters, so the italic starts at 7, and
  // "slanted" has 7 more, so the next run starts at 14. The text before the first run needs none,
  // as it has the cell's own font; that is why three pieces make two runs.
  EXPECT_EQ(rich->Runs().GetItem(0)->StartIndex(), 7);
  EXPECT_TRUE(HasStyle(rich->Runs().GetItem(0)->FontHandle()->Style, FontStyle::fsItalic));
  EXPECT_EQ(rich->Runs().GetItem(1)->StartIndex(), 14);
  EXPECT_FALSE(HasStyle(rich->Runs().GetItem(1)->FontHandle()->Style, FontStyle::fsItalic));

  // A group is looked up by an index inside it. table:display set to false on the group comes back
  // as collapsed.
  SpreadSheetTableItemGroup* columns = sheet->Columns().Groups().Find(0);
  ASSERT_NE(columns, nullptr);
  EXPECT_EQ(columns->FinishIndex(), 1);
  EXPECT_TRUE(columns->CollapsedByUser());
  // Row 3 lies in both groups, and the lookup gives the inner one, whose level is 1. The levels
  // thus count from 0 for an outermost group.
  SpreadSheetTableItemGroup* inner = sheet->Rows().Groups().Find(3);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->Level(), 1);
  EXPECT_EQ(inner->StartIndex(), 3);
  EXPECT_TRUE(inner->CollapsedByUser());
  ASSERT_NE(inner->Parent(), nullptr);
  // The outer group spans its own two rows and the nested one: 1 to 3.
  EXPECT_EQ(inner->Parent()->StartIndex(), 1);
  EXPECT_EQ(inner->Parent()->FinishIndex(), 3);
  // The 20000 empty rows between must still be counted: 1 + 2 + 1 + 20000 = 20004 is the start,
  // and five rows end at 20008.
  SpreadSheetTableItemGroup* late = sheet->Rows().Groups().Find(20004);
  ASSERT_NE(late, nullptr);
  EXPECT_EQ(late->StartIndex(), 20004);
  EXPECT_EQ(late->FinishIndex(), 20008);

  EXPECT_TRUE(sheet->OptionsProtection().Protected());
  // "S.A1:S.B4" turned into indexes from 0, with the last ones included: column B is 1 and row 4
  // is 3.
  const core::Rect& area = sheet->OptionsPrint().Source().Area().Rect();
  EXPECT_EQ(area.Left, 0);
  EXPECT_EQ(area.Top, 0);
  EXPECT_EQ(area.Right, 1);
  EXPECT_EQ(area.Bottom, 3);
  // The print range goes to the print options only; it must not show up as a defined name as well.
  EXPECT_EQ(book.DefinedNames().Count(), 0);
}

// Follows a chain of names across two parts: the table names "ta1", that style names the master
// page "Report", and the master page names the page layout "pm1". A break at any link would leave
// the print options at their defaults.
TEST(OdsStyles, MasterPagesAndPageLayoutsGivePrintOptions) {
  const std::string automatic =
      "<style:style style:name=\"ta1\" style:family=\"table\" "
      "style:master-page-name=\"Report\"><style:table-properties table:display=\"true\"/>"
      "</style:style>"
      "<style:style style:name=\"ta2\" style:family=\"table\">"
      "<style:table-properties table:display=\"false\"/></style:style>";
  // The page layout lives in the styles part's automatic styles; a table style in
  // "styles.xml" names a master page read after it.
  const std::string masters =
      "<style:master-page style:name=\"Report\" style:page-layout-name=\"pm1\">"
      "<style:header><style:region-left><text:p>Left &amp; co</text:p></style:region-left>"
      "<style:region-right><text:p>Page <text:page-number>1</text:page-number> of "
      "<text:page-count>9</text:page-count></text:p></style:region-right></style:header>"
      "<style:footer style:display=\"false\"><text:p>gone</text:p></style:footer>"
      "</style:master-page>";
  // The package is written by hand because StyledOdsPackage puts no automatic styles into
  // "styles.xml", and the page layout has to be there.
  core::MemoryStream out;
  platform::storage::ZipArchiveWriter zip(out);
  const auto add = [&zip](const char16_t* name, const std::string& text) {
    zip.AddEntry(
        name, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  };
  add(u"mimetype", "application/vnd.oasis.opendocument.spreadsheet");
  // Inches, centimetres, a percentage and a list of words are mixed in one layout, so that several
  // kinds of value are read in one go.
  add(u"styles.xml",
      std::string("<office:document-styles ") + kStyledOdsNamespaces +
          "><office:automatic-styles><style:page-layout style:name=\"pm1\">"
          "<style:page-layout-properties fo:page-width=\"8.5in\" fo:page-height=\"11in\" "
          "fo:margin-left=\"1in\" fo:margin-top=\"2.54cm\" style:print=\"grid headers\" "
          "style:print-orientation=\"landscape\" style:scale-to=\"75%\" "
          "style:print-page-order=\"ltr\" style:table-centering=\"both\" "
          "style:first-page-number=\"3\"/><style:header-style>"
          "<style:header-footer-properties fo:min-height=\"0.5in\"/></style:header-style>"
          "</style:page-layout></office:automatic-styles><office:master-styles>" +
          masters + "</office:master-styles></office:document-styles>");
  add(u"content.xml", std::string("<office:document-content ") + kStyledOdsNamespaces +
                          "><office:automatic-styles>" + automatic +
                          "</office:automatic-styles><office:body><office:spreadsheet>"
                          "<table:table table:name=\"A\" table:style-name=\"ta1\"/>"
                          "<table:table table:name=\"B\" table:style-name=\"ta2\"/>"
                          "</office:spreadsheet></office:body></office:document-content>");
  zip.Close();
  CustomSpreadSheet book;
  LoadStyledOds(book, out.Data());
  SpreadSheetTableView* sheet = StyledSheet(book);
  SpreadSheetTableViewOptionsPrint& print = sheet->OptionsPrint();
  SpreadSheetTableViewOptionsPrintHeaderFooter& hf = print.HeaderFooter();
  // The XML entity is first read as one "&". In a header text "&" begins a field code, so a
  // literal one is doubled.
  EXPECT_EQ(core::U8(hf.CommonHeader().LeftSection()), "Left && co");
  EXPECT_EQ(core::U8(hf.CommonHeader().CenterSection()), "");
  // The page fields turn into the codes &P and &N. The digits 1 and 9 inside them are only what
  // the writing program last showed, and must not get into the text.
  EXPECT_EQ(core::U8(hf.CommonHeader().RightSection()), "Page &P of &N");
  // The footer has a text but is switched off by style:display, so it must not be taken.
  EXPECT_FALSE(hf.CommonFooter().Assigned());
  EXPECT_FALSE(hf.EvenPagesFooter().Assigned());
  SpreadSheetTableViewOptionsPrintPage& page = print.Page();
  EXPECT_EQ(page.GetOrientation(), SpreadSheetTableViewOptionsPrintPageOrientation::oppoLandscape);
  EXPECT_EQ(page.Scale(), 75);
  EXPECT_EQ(page.FirstPageNumber(), 3u);
  // The paper size is in inches and stays as written, 8.5 by 11, although the orientation is
  // landscape: the sides are not swapped.
  EXPECT_DOUBLE_EQ(page.Paper().CustomSize()[0], 8.5);
  EXPECT_DOUBLE_EQ(page.Paper().CustomSize()[1], 11);
  using M = SpreadSheetTableViewOptionsPrintPageMargins;
  EXPECT_NEAR(page.Margins().Value(M::Left), 1, 1e-9);
  // 2.54cm is one inch, the unit the model keeps its margins in.
  EXPECT_NEAR(page.Margins().Value(M::Top), 1, 1e-9);
  // A side the layout leaves out has LibreOffice's page style default.
  EXPECT_NEAR(page.Margins().Value(M::Right), 2 / 2.54, 1e-9);
  // Neither side is in the layout: 2 cm is 2 / 2.54, about 0.787 inches.
  EXPECT_NEAR(page.Margins().Value(M::Bottom), 2 / 2.54, 1e-9);
  EXPECT_NEAR(page.Margins().Value(M::Header), 0.5, 1e-9);
  // style:print is a list divided by spaces; "grid" and "headers" each switch on an option of
  // their own.
  EXPECT_EQ(print.Source().GridLines(), DefaultBoolean::bTrue);
  EXPECT_EQ(print.Source().Headers(), DefaultBoolean::bTrue);
  // "ltr" goes through the pages to the right before those below.
  EXPECT_EQ(print.Printing().PageOrder,
            SpreadSheetTableViewOptionsPrintPrintingPageOrder::opppOverThenDown);
  EXPECT_EQ(print.Printing().HorizontalCentered, DefaultBoolean::bTrue);
  EXPECT_EQ(print.Printing().VerticalCentered, DefaultBoolean::bTrue);
  // Visibility comes from the table style's table:display, so the second sheet, whose style says
  // false, is hidden.
  EXPECT_TRUE(sheet->Visible());
  EXPECT_FALSE(book.Sheets(1)->Visible());
}

// A page layout without margins (a header only) prints inside LibreOffice's 2 cm, not at
// the paper's corner; fo:margin gives every side its own attribute leaves out.
TEST(OdsStyles, PageLayoutsWithoutMarginsTakeTwoCentimetres) {
  core::MemoryStream out;
  platform::storage::ZipArchiveWriter zip(out);
  const auto add = [&zip](const char16_t* name, const std::string& text) {
    zip.AddEntry(
        name, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  };
  // Both master pages have a header text, so both sheets print something in the top margin.
  const auto master = [](const char* name, const char* layout) {
    return std::string("<style:master-page style:name=\"") + name + "\" style:page-layout-name=\"" +
           layout + "\"><style:header><text:p>Head</text:p></style:header></style:master-page>";
  };
  const auto table = [](const char* style, const char* masterName) {
    return std::string("<style:style style:name=\"") + style +
           "\" style:family=\"table\" style:master-page-name=\"" + masterName +
           "\"><style:table-properties table:display=\"true\"/></style:style>";
  };
  add(u"mimetype", "application/vnd.oasis.opendocument.spreadsheet");
  // "pl1" has a paper size and a header height but no margin at all. "pl2" gives 1in for all sides
  // and 3in for the top alone, which must win over the general value.
  add(u"styles.xml",
      std::string("<office:document-styles ") + kStyledOdsNamespaces +
          "><office:automatic-styles><style:page-layout style:name=\"pl1\">"
          "<style:page-layout-properties fo:page-width=\"21cm\" fo:page-height=\"29.7cm\"/>"
          "<style:header-style><style:header-footer-properties fo:min-height=\"0.75cm\"/>"
          "</style:header-style></style:page-layout><style:page-layout style:name=\"pl2\">"
          "<style:page-layout-properties fo:margin=\"1in\" fo:margin-top=\"3in\"/>"
          "</style:page-layout></office:automatic-styles><office:master-styles>" +
          master("Plain", "pl1") + master("Sides", "pl2") +
          "</office:master-styles></office:document-styles>");
  add(u"content.xml", std::string("<office:document-content ") + kStyledOdsNamespaces +
                          "><office:automatic-styles>" + table("ta1", "Plain") +
                          table("ta2", "Sides") +
                          "</office:automatic-styles><office:body><office:spreadsheet>"
                          "<table:table table:name=\"A\" table:style-name=\"ta1\"/>"
                          "<table:table table:name=\"B\" table:style-name=\"ta2\"/>"
                          "</office:spreadsheet></office:body></office:document-content>");
  zip.Close();
  CustomSpreadSheet book;
  LoadStyledOds(book, out.Data());
  using M = SpreadSheetTableViewOptionsPrintPageMargins;
  // Expected margins in inches for each sheet index. The first sheet has 2 cm all round; the
  // second has 1, but 3 at the top.
  const struct {
    int sheet;
    double left, right, top, bottom;
  } cases[] = {{0, 2 / 2.54, 2 / 2.54, 2 / 2.54, 2 / 2.54}, {1, 1, 1, 3, 1}};
  for (const auto& c : cases) {
    auto* sheet = dynamic_cast<SpreadSheetTableView*>(book.Sheets(c.sheet));
    ASSERT_NE(sheet, nullptr);
    const M& margins = sheet->OptionsPrint().Page().Margins();
    // The defaults have to be stored as given values, or the sheet would count as having no
    // margins set.
    EXPECT_TRUE(margins.Assigned()) << c.sheet;
    EXPECT_NEAR(margins.Value(M::Left), c.left, 1e-9) << c.sheet;
    EXPECT_NEAR(margins.Value(M::Right), c.right, 1e-9) << c.sheet;
    EXPECT_NEAR(margins.Value(M::Top), c.top, 1e-9) << c.sheet;
    EXPECT_NEAR(margins.Value(M::Bottom), c.bottom, 1e-9) << c.sheet;
  }
  // The header prints above the rows.
  const M& plain = StyledSheet(book)->OptionsPrint().Page().Margins();
  // The header's distance from the paper's edge has to be smaller than the top margin where the
  // rows start, or the two would overlap.
  EXPECT_LT(plain.Value(M::Header), plain.Value(M::Top));
}

// Split positions mean different things by mode: in mode 2 they count frozen columns and rows, in
// mode 1 they are pixels. Taking the 500 and 300 of the second table for counts would freeze most
// of a window.
TEST(OdsStyles, ViewSettingsFreezeOnlyInSplitModeTwo) {
  const auto table = [](const std::string& name, const std::string& items) {
    return "<config:config-item-map-entry config:name=\"" + name + "\">" + items +
           "</config:config-item-map-entry>";
  };
  const auto item = [](const std::string& name, const std::string& type, const std::string& value) {
    return "<config:config-item config:name=\"" + name + "\" config:type=\"" + type + "\">" +
           value + "</config:config-item>";
  };
  // The table entries sit inside the view's entry under "Tables" and are matched to sheets by
  // name. "Missing" names no sheet of the book and must be passed over. The active table and the
  // zero values setting belong to the view, not to one table.
  const std::string settings =
      "<office:document-settings "
      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:config=\"urn:oasis:names:tc:opendocument:xmlns:config:1.0\"><office:settings>"
      "<config:config-item-set config:name=\"ooo:view-settings\">"
      "<config:config-item-map-indexed config:name=\"Views\"><config:config-item-map-entry>"
      "<config:config-item-map-named config:name=\"Tables\">" +
      table(
          "Frozen",
          item("HorizontalSplitMode", "short", "2") + item("HorizontalSplitPosition", "int", "3") +
              item("VerticalSplitMode", "short", "2") + item("VerticalSplitPosition", "int", "1") +
              item("ZoomValue", "int", "150") + item("ShowGrid", "boolean", "false") +
              item("CursorPositionX", "int", "4") + item("CursorPositionY", "int", "7")) +
      // A plain split's positions are pixels, not cells.
      table("Split", item("HorizontalSplitMode", "short", "1") +
                         item("HorizontalSplitPosition", "int", "500") +
                         item("VerticalSplitMode", "short", "1") +
                         item("VerticalSplitPosition", "int", "300")) +
      table("Missing", item("ZoomValue", "int", "200")) + "</config:config-item-map-named>" +
      item("ActiveTable", "string", "Split") + item("ShowZeroValues", "boolean", "false") +
      "</config:config-item-map-entry></config:config-item-map-indexed>"
      "</config:config-item-set></office:settings></office:document-settings>";
  // Has two keywords to show which one is kept, and two dates with the same clock time, one with
  // an offset and one without, to show what the offset does.
  const std::string meta =
      "<office:document-meta xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\" "
      "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><office:meta>"
      "<dc:title>Budget</dc:title><meta:keyword>first</meta:keyword>"
      "<meta:keyword>second</meta:keyword><dc:creator>Ann</dc:creator>"
      "<meta:creation-date>2024-01-02T12:00:00</meta:creation-date>"
      "<dc:date>2024-01-02T12:00:00+02:00</dc:date></office:meta></office:document-meta>";
  CustomSpreadSheet book;
  // Both parts go in as extra entries, since the package helper writes only the styles and the
  // content.
  LoadStyledOds(book, StyledOdsPackage("", "",
                                       "<table:table table:name=\"Frozen\"/>"
                                       "<table:table table:name=\"Split\"/>",
                                       "", {{u"settings.xml", settings}, {u"meta.xml", meta}}));
  auto* frozen = dynamic_cast<SpreadSheetTableView*>(book.Sheets(0));
  auto* split = dynamic_cast<SpreadSheetTableView*>(book.Sheets(1));
  // The file gives a count and the model the index of the last frozen one: 3 columns give 2, and 1
  // row gives 0.
  EXPECT_EQ(frozen->FrozenColumn(), 2);
  EXPECT_EQ(frozen->FrozenRow(), 0);
  EXPECT_EQ(frozen->Options().ZoomFactor(), 150);
  EXPECT_EQ(frozen->Options().Get(SpreadSheetTableViewOptions::GridLines), DefaultBoolean::bFalse);
  // The cursor position is an index from 0 in the file as well, so it is taken over unchanged.
  EXPECT_EQ(frozen->Selection().FocusedColumn(), 4);
  EXPECT_EQ(frozen->Selection().FocusedRow(), 7);
  // -1 means that nothing is frozen; 0 would already freeze one column or row.
  EXPECT_EQ(split->FrozenColumn(), -1);
  EXPECT_EQ(split->FrozenRow(), -1);
  // The table has no zoom of its own and stays at 100; the 200 of the entry without a sheet must
  // not land here.
  EXPECT_EQ(split->Options().ZoomFactor(), 100);
  // The active table is given by name, and it is the second sheet, so a reader that just kept the
  // first one active would fail.
  EXPECT_EQ(book.ActiveSheet(), split);
  EXPECT_FALSE(book.OptionsView().ZeroValues());
  using M = SpreadSheetOptionsMetadata;
  EXPECT_EQ(core::U8(book.OptionsMetadata().Text(M::Title)), "Budget");
  // Of several keyword elements the first is kept; they are not joined.
  EXPECT_EQ(core::U8(book.OptionsMetadata().Text(M::Keywords)), "first");
  EXPECT_EQ(core::U8(book.OptionsMetadata().Text(M::LastModifiedBy)), "Ann");
  // A property the file leaves out reads as an empty text.
  EXPECT_EQ(core::U8(book.OptionsMetadata().Text(M::Subject)), "");
  // 2024-01-02 is day 45293; the offset moves the time to UTC.
  EXPECT_NEAR(book.OptionsMetadata().Date(M::Created), 45293.5, 1e-9);
  // Noon at +02:00 is 10:00 UTC, so two hours, 2/24 of a day, are taken from 45293.5. The creation
  // date has no offset and stays at noon.
  EXPECT_NEAR(book.OptionsMetadata().Date(M::LastModified), 45293.5 - 2.0 / 24, 1e-9);
}

}  // namespace
}  // namespace qv::sheet
