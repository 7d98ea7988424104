// Drawings and conditional formats of OpenDocument spreadsheets made in the test: shapes,
// text boxes, pictures and comments with their styles, and the "calcext" rules.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/stream.h"
#include "core/strings.h"
#include "platform/storage/xml_reader.h"
#include "platform/storage/zip_archive.h"
#include "spreadsheet/conditionalformatting/icon_sets.h"
#include "spreadsheet/conditionalformatting/scale_rules.h"
#include "spreadsheet/conditionalformatting/style_based_rules.h"
#include "spreadsheet/formats/ods/ods_drawings.h"
#include "spreadsheet/formats/ods/ods_reader.h"
#include "spreadsheet/formats/ods/ods_styles.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/conditional_formatting.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/shapes.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/text_boxes.h"
#include "spreadsheet/model/workbook.h"

namespace qv::sheet {
namespace {

// Builds small OpenDocument packages in memory, loads them into a workbook and checks the shapes,
// pictures, comments and rules that come out. Two of the tests go the whole way: XML fragments
// become a package in DrawingOdsPackage, and LoadDrawingOds turns a failed load into its message,
// so comparing with an empty string prints the reason. The hatch and dash test skips the package
// and hands single parsed elements straight to DrawingStyles. Both ways wrap their fragments in a
// root carrying these declarations, so a fragment may use only the prefixes listed here.
constexpr const char* kDrawingOdsNamespaces =
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
    "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
    "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
    "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
    "xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\"";

// Stored in each package as "Pictures/dot.png". The picture test expects the loaded image to be 1
// pixel wide, so another image here needs that expectation changed with it.
const uint8_t kOnePixelPng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
    0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78,
    0xDA, 0x63, 0x64, 0x60, 0xF8, 0x5F, 0x0F, 0x00, 0x02, 0x87, 0x01, 0x80, 0xEB, 0x47,
    0xBA, 0x92, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// A package whose styles part holds the drawing styles and whose content holds the body.
std::vector<uint8_t> DrawingOdsPackage(const std::string& styles, const std::string& automatic,
                                       const std::string& body) {
  // Declared before the writer that fills it, so it is destroyed after it.
  core::MemoryStream out;
  platform::storage::ZipArchiveWriter zip(out);
  const auto add = [&zip](const char16_t* name, std::span<const uint8_t> bytes) {
    zip.AddEntry(name, bytes);
  };
  // The span views the string's bytes without copying them, so the string has to live through the
  // AddEntry call. The two XML parts are named locals; the mimetype temporary lasts to the end of
  // its full expression.
  const auto text = [](const std::string& s) {
    return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()), s.size());
  };
  // An OpenDocument package has its mimetype as the first entry, so this call stays ahead of the
  // others.
  add(u"mimetype", text("application/vnd.oasis.opendocument.spreadsheet"));
  // The first argument becomes common styles in the styles part. Hatches and dashes passed here
  // are then referenced by name from the other part, so a test using them also covers the lookup
  // across parts.
  const std::string stylesXml = std::string("<office:document-styles ") + kDrawingOdsNamespaces +
                                "><office:styles>" + styles +
                                "</office:styles></office:document-styles>";
  add(u"styles.xml", text(stylesXml));
  // The automatic styles go into the content part, ahead of the body whose elements name them.
  const std::string content = std::string("<office:document-content ") + kDrawingOdsNamespaces +
                              "><office:automatic-styles>" + automatic +
                              "</office:automatic-styles><office:body><office:spreadsheet>" + body +
                              "</office:spreadsheet></office:body></office:document-content>";
  add(u"content.xml", text(content));
  // Added whether or not the body refers to it. No other picture is stored, which is what makes
  // "Pictures/none.png" a missing image in the shapes test.
  add(u"Pictures/dot.png", std::span<const uint8_t>(kOnePixelPng, sizeof(kOnePixelPng)));
  // A zip archive ends with its central directory, so the writer is closed before the bytes are
  // taken from the stream.
  zip.Close();
  return out.Data();
}

// The load's error message, empty when it succeeded.
std::string LoadDrawingOds(CustomSpreadSheet& book, const std::vector<uint8_t>& bytes) {
  // Runs on every load, twice within the conditional format test, so registration has to bear
  // being repeated.
  RegisterSpreadSheetFormats();
  core::MemoryStream stream(bytes.data(), bytes.size());
  try {
    book.LoadFromStream(stream, &SpreadSheetODSFormat::Instance());
  } catch (const core::Exception& e) {
    // Only core::Exception becomes a message; anything else leaves the function and fails the test
    // by itself.
    return core::U8(e.Message());
  }
  return {};
}

// Parses a fragment into an element tree. The wrapper root sits at depth 0, so the first element
// met at depth 1 is the fragment's own root; siblings after it are not read. A fragment without an
// element gives an empty Element.
ods::Element DrawingElement(const std::string& xml) {
  const std::string text = std::string("<r ") + kDrawingOdsNamespaces + ">" + xml + "</r>";
  platform::storage::XmlReader reader(std::vector<uint8_t>(text.begin(), text.end()), u"t.xml");
  while (reader.Read())
    if (reader.NodeType() == platform::storage::XmlNodeType::Element && reader.Depth() == 1)
      return ods::ReadElement(reader);
  return {};
}

// All hatches share the name "h" and all dashes the name "d", and one DrawingStyles reads them
// all. Each read must therefore replace the earlier entry of that name: if the first were kept,
// the second row would still find Diagonal instead of Cell.
TEST(OdsDrawings, HatchAndDashStyles) {
  ods::DrawingStyles styles;
  // Rotations are in tenths of a degree, so 450 is 45 degrees. The last two rows differ only in
  // their distance: 0.05cm gives the plain 45 degree pattern, 0.5cm the wide one.
  const struct {
    std::string Xml;
    ods::BrushPattern Pattern;
  } hatches[] = {
      {"<draw:hatch draw:name=\"h\" draw:style=\"double\" draw:rotation=\"450\"/>",
       ods::BrushPattern::Diagonal},
      {"<draw:hatch draw:name=\"h\" draw:style=\"double\" draw:rotation=\"900\"/>",
       ods::BrushPattern::Cell},
      {"<draw:hatch draw:name=\"h\" draw:style=\"triple\"/>", ods::BrushPattern::Triple},
      {"<draw:hatch draw:name=\"h\" draw:style=\"single\" draw:rotation=\"0\"/>",
       ods::BrushPattern::Single0},
      {"<draw:hatch draw:name=\"h\" draw:style=\"single\" draw:rotation=\"900\"/>",
       ods::BrushPattern::Single90},
      {"<draw:hatch draw:name=\"h\" draw:style=\"single\" draw:rotation=\"1350\"/>",
       ods::BrushPattern::Single135},
      {"<draw:hatch draw:name=\"h\" draw:style=\"single\" draw:rotation=\"450\" "
       "draw:distance=\"0.05cm\"/>",
       ods::BrushPattern::Single45},
      {"<draw:hatch draw:name=\"h\" draw:style=\"single\" draw:rotation=\"450\" "
       "draw:distance=\"0.5cm\"/>",
       ods::BrushPattern::Single45Wide},
  };
  for (const auto& c : hatches) {
    styles.ReadHatch(DrawingElement(c.Xml));
    ASSERT_NE(styles.Hatch(u"h"), nullptr);
    EXPECT_EQ(styles.Hatch(u"h")->Pattern, c.Pattern) << c.Xml;
  }
  using P = platform::graphics::GPPenStyle;
  // The lengths tell dots from dashes: runs of 2pt or 3pt count as dots, 10pt as a dash. The third
  // row puts the short run first and still expects a dash-dot pen, so the order of the two runs
  // does not matter.
  const struct {
    std::string Xml;
    P Style;
  } dashes[] = {
      {"<draw:stroke-dash draw:name=\"d\" draw:dots1=\"2\" draw:dots1-length=\"3pt\"/>",
       P::gppsDot},
      {"<draw:stroke-dash draw:name=\"d\" draw:dots1=\"1\" draw:dots1-length=\"10pt\" "
       "draw:dots2=\"2\" draw:dots2-length=\"2pt\"/>",
       P::gppsDashDotDot},
      {"<draw:stroke-dash draw:name=\"d\" draw:dots1=\"1\" draw:dots1-length=\"2pt\" "
       "draw:dots2=\"1\" draw:dots2-length=\"10pt\"/>",
       P::gppsDashDot},
      {"<draw:stroke-dash draw:name=\"d\" draw:dots1=\"1\" draw:dots1-length=\"10pt\"/>",
       P::gppsDash},
  };
  for (const auto& c : dashes) {
    styles.ReadStrokeDash(DrawingElement(c.Xml));
    EXPECT_EQ(styles.StrokeDash(u"d")->Style, c.Style) << c.Xml;
  }
  // Black pixels take the line colour, white ones the fill.
  const auto bitmap = ods::HatchBitmap(ods::BrushPattern::Cell, 0xFF0000FF, 0xFFFFFF00);
  // The Cell tile is 3 pixels wide. The oval in the next test is checked for the same width, as
  // its hatch is also double at 900.
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->Width(), 3);
  // A negative angle is accepted and classed as a backward diagonal.
  EXPECT_EQ(ods::AngleClass(-45), platform::graphics::GPBrushGradientMode::gpbgmBackwardDiagonal);
}

// One sheet carries every kind of drawing, so a single load covers them all; the containers are
// then found by name, or by cell for comments.
TEST(OdsDrawings, ShapesTextBoxesPicturesAndComments) {
  const std::string styles =
      "<draw:hatch draw:name=\"H\" draw:style=\"double\" draw:rotation=\"900\" "
      "draw:color=\"#ff0000\"/>"
      "<draw:stroke-dash draw:name=\"D\" draw:dots1=\"2\" draw:dots1-length=\"3pt\"/>";
  // "gr1" protects both position and size, which must come out as two separate restrictions. "gr2"
  // has a solid fill and centred text for the nameless shape.
  const std::string automatic =
      "<style:style style:name=\"gr1\" style:family=\"graphic\"><style:graphic-properties "
      "draw:fill=\"hatch\" draw:fill-hatch-name=\"H\" draw:stroke=\"dash\" "
      "draw:stroke-dash=\"D\" svg:stroke-width=\"2pt\" svg:stroke-color=\"#00ff00\" "
      "style:protect=\"position size\"/></style:style>"
      "<style:style style:name=\"gr2\" style:family=\"graphic\"><style:graphic-properties "
      "draw:fill=\"solid\" draw:fill-color=\"#0000ff\" draw:stroke=\"none\" "
      "draw:textarea-horizontal-align=\"center\" fo:wrap-option=\"wrap\"/></style:style>";
  // The oval comes first in the document but has the higher z-index, so the later check on Index
  // can pass only if the order follows z-index. The four cells of the row hold, from column 0, the
  // pictures, a hidden comment, a displayed comment and a text box.
  const std::string body =
      "<table:table table:name=\"S\"><table:shapes>"
      "<draw:custom-shape draw:name=\"Oval 3\" draw:style-name=\"gr1\" svg:x=\"1in\" "
      "svg:y=\"0.5in\" svg:width=\"2in\" svg:height=\"1in\" draw:z-index=\"1\"/>"
      "<draw:custom-shape draw:style-name=\"gr2\" draw:z-index=\"0\"><text:p>Boxed</text:p>"
      "</draw:custom-shape></table:shapes>"
      "<table:table-row><table:table-cell><draw:frame draw:name=\"Dot\" svg:width=\"1in\" "
      "svg:height=\"1in\" table:end-cell-address=\"S.C4\" table:end-x=\"0.1in\" "
      "table:end-y=\"0in\"><draw:image xlink:href=\"Pictures/dot.png\"/></draw:frame>"
      "<draw:frame draw:name=\"Gone\"><draw:image xlink:href=\"Pictures/none.png\"/>"
      "</draw:frame></table:table-cell>"
      "<table:table-cell office:value-type=\"float\" office:value=\"3\">"
      "<office:annotation svg:x=\"2in\" svg:y=\"0in\" svg:width=\"1in\" svg:height=\"1in\">"
      "<dc:creator>Ann</dc:creator><text:p>Look</text:p><text:p>here</text:p>"
      "</office:annotation><text:p>3</text:p></table:table-cell>"
      "<table:table-cell><office:annotation office:display=\"true\"><text:p>Shown</text:p>"
      "</office:annotation></table:table-cell>"
      "<table:table-cell><draw:frame draw:name=\"Note\"><draw:text-box><text:p>Inside"
      "</text:p></draw:text-box></draw:frame></table:table-cell>"
      "</table:table-row></table:table>";
  CustomSpreadSheet book;
  ASSERT_EQ(LoadDrawingOds(book, DrawingOdsPackage(styles, automatic, body)), "");
  auto* sheet = dynamic_cast<SpreadSheetTableView*>(book.Sheets(0));
  SpreadSheetContainers& containers = sheet->Containers();
  std::map<std::string, SpreadSheetContainer*> byName;
  SpreadSheetShapeContainer* box = nullptr;
  for (int32_t i = 0; i < containers.Count(); ++i) {
    SpreadSheetContainer* c = containers.Items(i);
    // Nameless containers share the empty key and overwrite each other there, so the map serves
    // only the named ones.
    byName[core::U8(c->Name())] = c;
    if (dynamic_cast<SpreadSheetTextBoxContainer*>(c) && c->Name().empty())
      box = static_cast<SpreadSheetShapeContainer*>(c);
  }
  // The oval: an ellipse with the hatch bitmap, a dotted green pen and locked in place.
  auto* oval = dynamic_cast<SpreadSheetShapeContainer*>(byName["Oval 3"]);
  // For a missing name the map's operator[] inserts a null pointer, which dynamic_cast passes on,
  // so this check catches both an absent container and one of the wrong class.
  ASSERT_NE(oval, nullptr);
  // The XML gives this custom shape no geometry; its name "Oval 3" is what sets it apart as an
  // ellipse, while the nameless shape below becomes a rectangle.
  EXPECT_EQ(oval->Shape().ShapeType(), SpreadSheetShapeType::stEllipse);
  EXPECT_EQ(oval->Shape().Brush().Style, platform::graphics::GPBrushStyle::gpbsTexture);
  ASSERT_TRUE(oval->Shape().Brush().Texture);
  EXPECT_EQ(oval->Shape().Brush().Texture->Width(), 3);
  EXPECT_EQ(oval->Shape().Pen().Style, platform::graphics::GPPenStyle::gppsDot);
  // Pen and brush colours are ARGB with full opacity added: #00ff00 becomes 0xFF00FF00.
  EXPECT_EQ(oval->Shape().Pen().Brush.Color, 0xFF00FF00u);
  EXPECT_TRUE(HasRestriction(oval->Restrictions(), SpreadSheetContainerRestriction::crNoMove));
  EXPECT_TRUE(HasRestriction(oval->Restrictions(), SpreadSheetContainerRestriction::crNoResize));
  EXPECT_EQ(oval->AnchorType(), SpreadSheetContainerAnchorType::catAbsolute);
  // Lengths become pixels at 96 per inch, so x of 1in is 96.
  EXPECT_EQ(oval->AnchorPoint1().Offset().X, 96);
  // For an absolute anchor the second point holds the size, not the far corner: the height of 1in
  // gives 96, whereas the bottom edge at 1.5in would give 144.
  EXPECT_EQ(oval->AnchorPoint2().Offset().Y, 96);
  // The nameless shape with a paragraph: a text box in front of nothing (z-index 0).
  ASSERT_NE(box, nullptr);
  auto* text = dynamic_cast<SpreadSheetTextBoxContainer*>(box);
  EXPECT_EQ(core::U8(text->CustomTextBox().TextAsString()), "Boxed");
  EXPECT_EQ(text->CustomTextBox().AlignHorz(), Alignment::taCenter);
  EXPECT_EQ(box->Shape().ShapeType(), SpreadSheetShapeType::stRect);
  EXPECT_EQ(box->Shape().Brush().Color, 0xFF0000FFu);
  EXPECT_LT(box->Index(), oval->Index());
  // The picture spans its cell to C4; a missing image leaves a picture without one.
  auto* picture = dynamic_cast<SpreadSheetPictureContainer*>(byName["Dot"]);
  ASSERT_NE(picture, nullptr);
  ASSERT_TRUE(picture->Picture().Image());
  EXPECT_EQ(picture->Picture().Image()->Width(), 1);
  EXPECT_EQ(picture->AnchorType(), SpreadSheetContainerAnchorType::catTwoCell);
  // Row and column indexes count from zero, so C4 is row 3, column 2.
  EXPECT_EQ(picture->AnchorPoint2().Cell()->RowIndex(), 3);
  EXPECT_EQ(picture->AnchorPoint2().Cell()->ColumnIndex(), 2);
  // The end offset of 0.1in is 9.6 pixels, rounded to 10.
  EXPECT_EQ(picture->AnchorPoint2().Offset().X, 10);
  auto* gone = dynamic_cast<SpreadSheetPictureContainer*>(byName["Gone"]);
  ASSERT_NE(gone, nullptr);
  EXPECT_FALSE(gone->Picture().Image());
  EXPECT_TRUE(dynamic_cast<SpreadSheetTextBoxContainer*>(byName["Note"]));
  // Comments: absolute, on their cells, hidden unless displayed.
  SpreadSheetCommentContainer* comment = containers.FindCommentContainer(0, 1);
  ASSERT_NE(comment, nullptr);
  // Paragraphs are joined by a line break, with none after the last.
  EXPECT_EQ(core::U8(comment->TextBox().TextAsString()), "Look\r\nhere");
  EXPECT_EQ(core::U8(comment->Author()), "Ann");
  EXPECT_FALSE(comment->Visible());
  EXPECT_EQ(comment->AnchorType(), SpreadSheetContainerAnchorType::catAbsolute);
  // The annotation stands inside the cell element, yet its paragraphs must not disturb the cell's
  // own value.
  EXPECT_EQ(sheet->GetCell(0, 1)->GetAsFloat(), 3);
  ASSERT_NE(containers.FindCommentContainer(0, 2), nullptr);
  EXPECT_TRUE(containers.FindCommentContainer(0, 2)->Visible());
}

// Wraps the formats in a table named "Data", placed after its row. Range addresses in the
// fragments must use that sheet name.
std::string ConditionalBody(const std::string& formats) {
  return "<table:table table:name=\"Data\"><table:table-row><table:table-cell "
         "office:value-type=\"float\" office:value=\"1\"/></table:table-row>"
         "<calcext:conditional-formats>" +
         formats + "</calcext:conditional-formats></table:table>";
}

// Covers the rule kinds in one load. Rules are numbered in document order with the unreadable ones
// left out, so adding or dropping an entry shifts every later GetRule index.
TEST(OdsDrawings, ConditionalFormatsBecomeRules) {
  const std::string automatic =
      "<style:style style:name=\"Good\" style:family=\"table-cell\">"
      "<style:table-cell-properties fo:background-color=\"#00ff00\"/></style:style>";
  const std::string formats =
      "<calcext:conditional-format calcext:target-range-address=\"Data.A1:Data.A10 "
      "Data.C1:Data.C2\">"
      "<calcext:condition calcext:apply-style-name=\"Good\" calcext:value=\"&gt;=5\"/>"
      "<calcext:condition calcext:value=\"between(1,[.B1])\"/>"
      "<calcext:condition calcext:value=\"top-percent(15)\"/>"
      "<calcext:condition calcext:value=\"formula-is([.A1]&gt;2)\"/>"
      "<calcext:condition calcext:value=\"below-equal-average\"/>"
      "<calcext:condition calcext:value=\"nonsense\"/>"
      "<calcext:color-scale><calcext:color-scale-entry calcext:value=\"0\" "
      "calcext:type=\"minimum\" calcext:color=\"#ff0000\"/><calcext:color-scale-entry "
      "calcext:value=\"50\" calcext:type=\"percentile\" calcext:color=\"#ffff00\"/>"
      "<calcext:color-scale-entry calcext:value=\"9\" calcext:type=\"number\" "
      "calcext:color=\"#00ff00\"/></calcext:color-scale>"
      "<calcext:color-scale><calcext:color-scale-entry/><calcext:color-scale-entry/>"
      "<calcext:color-scale-entry/><calcext:color-scale-entry/></calcext:color-scale>"
      "<calcext:data-bar calcext:axis-position=\"middle\"><calcext:data-bar-entry "
      "calcext:type=\"auto-minimum\"/><calcext:data-bar-entry calcext:type=\"formula\" "
      "calcext:value=\"=[.B1]\"/></calcext:data-bar>"
      "<calcext:icon-set calcext:icon-set-type=\"3Arrows\"><calcext:formatting-entry "
      "calcext:value=\"0\" calcext:type=\"percent\"/><calcext:formatting-entry "
      "calcext:value=\"33\" calcext:type=\"percent\"/><calcext:formatting-entry "
      "calcext:value=\"67\" calcext:type=\"percent\"/></calcext:icon-set>"
      "</calcext:conditional-format>"
      // References relative to a base cell other than the area's first.
      "<calcext:conditional-format calcext:target-range-address=\"Data.B2:Data.B5\" "
      "calcext:base-cell-address=\"Data.A1\"><calcext:condition "
      "calcext:value=\"formula-is([.A1]&gt;[.$A$1])\"/></calcext:conditional-format>";
  CustomSpreadSheet book;
  ASSERT_EQ(LoadDrawingOds(book, DrawingOdsPackage("", automatic, ConditionalBody(formats))), "");
  auto* sheet = dynamic_cast<SpreadSheetTableView*>(book.Sheets(0));
  SpreadSheetConditionalFormatting& rules = sheet->ConditionalFormatting();
  // The first format gives five rules from six conditions, "nonsense" being dropped, then one
  // color scale, since the one with four entries is dropped too, a data bar and an icon set. The
  // second format adds the ninth.
  ASSERT_EQ(rules.RuleCount(), 9);
  using Op = SpreadSheetConditionalFormattingRuleCellIsComparisonOperator;
  auto* cellIs = dynamic_cast<SpreadSheetConditionalFormattingRuleCellIs*>(rules.GetRule(0));
  ASSERT_NE(cellIs, nullptr);
  EXPECT_EQ(cellIs->GetComparisonOperator(), Op::cicoGreaterThanOrEqual);
  // The condition ">=5" is split: the operator goes into the comparison and the operand is kept as
  // a formula, "=5".
  EXPECT_EQ(core::U8(cellIs->Expression()), "=5");
  EXPECT_EQ(cellIs->Style().Brush().BackgroundColor(), 0x00FF00u);
  ASSERT_EQ(cellIs->Areas().Count(), 2u);
  // A1:A10 ends at zero-based row 9, and the second area, C1:C2, starts at column 2.
  EXPECT_EQ(cellIs->Areas()[0].Bottom, 9);
  EXPECT_EQ(cellIs->Areas()[1].Left, 2);
  auto* between = dynamic_cast<SpreadSheetConditionalFormattingRuleCellIs*>(rules.GetRule(1));
  ASSERT_NE(between, nullptr);
  EXPECT_EQ(between->GetComparisonOperator(), Op::cicoBetween);
  EXPECT_EQ(core::U8(between->Expression2()), "=B1");
  auto* top = dynamic_cast<SpreadSheetConditionalFormattingRuleTopBottomValues*>(rules.GetRule(2));
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->Value(), 15);
  EXPECT_EQ(top->GetValueType(),
            SpreadSheetConditionalFormattingRuleTopBottomValues::ValueType::tbvvtPercent);
  auto* expression =
      dynamic_cast<SpreadSheetConditionalFormattingRuleExpression*>(rules.GetRule(3));
  ASSERT_NE(expression, nullptr);
  EXPECT_EQ(core::U8(expression->Expression()), "=A1>2");
  EXPECT_TRUE(
      dynamic_cast<SpreadSheetConditionalFormattingRuleAboveOrBelowAverage*>(rules.GetRule(4)));
  auto* scale =
      dynamic_cast<SpreadSheetConditionalFormattingRuleThreeColorScale*>(rules.GetRule(5));
  ASSERT_NE(scale, nullptr);
  // Colours in rules keep red in the low byte, unlike the ARGB of shapes: #ff0000 becomes
  // 0x0000FF.
  EXPECT_EQ(scale->GetColorStop(0)->Color(), 0x0000FFu);
  using V = SpreadSheetConditionalFormattingRuleCustomScaleStopValueType;
  EXPECT_EQ(scale->GetStop(1)->GetValueType(), V::cssvtPercentile);
  EXPECT_EQ(scale->GetStop(2)->GetValueType(), V::cssvtValue);
  auto* bar = dynamic_cast<SpreadSheetConditionalFormattingRuleDataBar*>(rules.GetRule(6));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->Style().GetAxisPosition(),
            SpreadSheetConditionalFormattingRuleDataBarAxisPosition::dbapMidpoint);
  EXPECT_EQ(bar->GetStop(1)->GetValueType(), V::cssvtFormula);
  auto* icons = dynamic_cast<SpreadSheetConditionalFormattingRuleIconSet*>(rules.GetRule(7));
  ASSERT_NE(icons, nullptr);
  EXPECT_EQ(core::U8(icons->PresetName()), "3Arrows");
  EXPECT_EQ(icons->GetStop(2)->GetValueType(), V::cssvtPercent);
  auto* based = dynamic_cast<SpreadSheetConditionalFormattingRuleExpression*>(rules.GetRule(8));
  ASSERT_NE(based, nullptr);
  // The formula is written for base cell A1 while the area starts at B2, so relative references
  // move one row and one column: A1 becomes B2. The absolute $A$1 stays.
  EXPECT_EQ(core::U8(based->Expression()), "=B2>$A$1");

  // An icon set with fewer entries than its preset's stops is refused; the book stays.
  const std::string shortSet =
      "<calcext:conditional-format calcext:target-range-address=\"Data.A1:Data.A10\">"
      "<calcext:icon-set calcext:icon-set-type=\"3Arrows\"><calcext:formatting-entry "
      "calcext:value=\"0\" calcext:type=\"percent\"/></calcext:icon-set>"
      "</calcext:conditional-format>";
  // Loads into the same book, which still holds the nine rules, so the next check can tell a kept
  // workbook from an emptied one.
  EXPECT_NE(LoadDrawingOds(book, DrawingOdsPackage("", "", ConditionalBody(shortSet))), "");
  // The sheet is fetched again rather than through the earlier pointer, so the check looks at what
  // the book holds after the failed load.
  EXPECT_EQ(
      dynamic_cast<SpreadSheetTableView*>(book.Sheets(0))->ConditionalFormatting().RuleCount(), 9);
}

}  // namespace
}  // namespace qv::sheet
