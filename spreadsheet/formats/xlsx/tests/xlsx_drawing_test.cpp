// The drawing part: anchors, pictures sharing their media part, shapes with fills from the
// theme's style lists, text boxes, hyperlinks and locks read, written and read back.
#include <gtest/gtest.h>

#include "platform/graphics/image.h"
#include "platform/imaging/bitmap.h"
#include "spreadsheet/formats/xlsx/tests/xlsx_test_support.h"
#include "spreadsheet/formats/xlsx/xlsx_reader.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/hyperlinks.h"
#include "spreadsheet/model/shapes.h"
#include "spreadsheet/model/shared_strings.h"
#include "spreadsheet/model/text_boxes.h"
#include "spreadsheet/styles/style_handles.h"

namespace qv::sheet {
namespace {

using namespace xlsx_test;  // NOLINT(google-build-using-namespace)
using Anchor = SpreadSheetContainerAnchorType;

// The picture is encoded by the library's own Image, so no binary fixture is needed. Its width of
// 4 is checked again in ExpectFixtureContent. The bytes travel in a std::string because package
// parts are held as strings, and zero bytes survive since it is built from two iterators.
std::string PngBytes(uint32_t argb) {
  platform::graphics::Image image;
  image.SetBitmap(platform::imaging::Bitmap(4, 3, argb));
  const std::vector<uint8_t> png = image.Encode(platform::graphics::ImageDataFormat::Png);
  return std::string(png.begin(), png.end());
}

constexpr const char* kDrawingNs =
    "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
constexpr const char* kMainDrawingNs = "http://schemas.openxmlformats.org/drawingml/2006/main";

std::string Drawing(const std::string& anchors) {
  return std::string("<xdr:wsDr xmlns:xdr=\"") + kDrawingNs + "\" xmlns:a=\"" + kMainDrawingNs +
         "\" xmlns:r=\"" + kRelNs + "\">" + anchors + "</xdr:wsDr>";
}

// The name is "from" or "to", and col and row count from zero. Offsets are in EMU, 9525 to a pixel
// at 96 dpi, so a colOff of 952500 is 100 pixels. The numbers are passed as text, which lets a
// test give one too large for 32 bits.
std::string Marker(const char* name, const char* col, const char* colOff, const char* row) {
  return std::string("<xdr:") + name + "><xdr:col>" + col + "</xdr:col><xdr:colOff>" + colOff +
         "</xdr:colOff><xdr:row>" + row + "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:" + name + ">";
}

// The rel text goes into r:embed and has to match an Id from DrawingPackage, unless an unknown one
// is wanted. The extra text lands after a:blip, the place of a:srcRect. The trailing
// xdr:clientData is included, so the caller just closes the anchor element.
std::string Picture(const char* rel, const char* extra) {
  return std::string(
             "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"2\" name=\"Pic\" descr=\"d\"/>"
             "<xdr:cNvPicPr preferRelativeResize=\"0\"><a:picLocks noCrop=\"1\"/>"
             "</xdr:cNvPicPr></xdr:nvPicPr><xdr:blipFill><a:blip r:embed=\"") +
         rel + "\"/>" + extra +
         "</xdr:blipFill><xdr:spPr><a:prstGeom prst=\"rect\"/></xdr:spPr></xdr:pic>"
         "<xdr:clientData/>";
}

Parts DrawingPackage(const std::string& anchors) {
  // rId1 is relative to xl/drawings and rId2 is absolute, yet both resolve to xl/media/image1.png,
  // which gives the fixture two pictures of one part. rId4 resolves to xl/media/missing.png, a
  // part this package does not add, for the warning test.
  const std::string rels =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
      "relationships/image\" Target=\"../media/image1.png\"/>"
      "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
      "relationships/image\" Target=\"/xl/media/image1.png\"/>"
      "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
      "relationships/hyperlink\" Target=\"#Sheet1!B2\"/>"
      "<Relationship Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
      "relationships/image\" Target=\"../media/missing.png\"/></Relationships>";
  // Each style list has a single entry, green for fills and blue for lines. References into the
  // lists count from one, so fillRef idx 1 takes the green and lnRef idx 0 takes nothing. The
  // distinct colours show which list an answer came from.
  const std::string theme =
      std::string("<a:theme xmlns:a=\"") + kMainDrawingNs +
      "\"><a:themeElements><a:fmtScheme><a:fillStyleLst><a:solidFill><a:srgbClr val=\"00FF00\"/>"
      "</a:solidFill></a:fillStyleLst><a:lnStyleLst><a:ln w=\"12700\"><a:solidFill><a:srgbClr "
      "val=\"0000FF\"/></a:solidFill></a:ln></a:lnStyleLst></a:fmtScheme></a:themeElements>"
      "</a:theme>";
  return Package(
      "<sheetData/><drawing r:id=\"rId9\"/>",
      {{"xl/worksheets/_rels/sheet1.xml.rels",
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/drawing\" Target=\"../drawings/drawing1.xml\"/></Relationships>"},
       {"xl/drawings/drawing1.xml", Drawing(anchors)},
       {"xl/drawings/_rels/drawing1.xml.rels", rels},
       {"xl/media/image1.png", PngBytes(0xFF336699)},
       {"xl/theme/theme1.xml", theme}});
}

// Two pictures of one media part (one with a crop and an absolute two-cell anchor), a shape
// filled from the theme's first fill style with a link into the workbook, a text box of two
// paragraphs, an absolute anchor.
const char* const kAnchors[] = {
    "<xdr:twoCellAnchor editAs=\"absolute\">",
    "</xdr:twoCellAnchor><xdr:oneCellAnchor>",
    "</xdr:oneCellAnchor><xdr:twoCellAnchor>",
    "</xdr:twoCellAnchor><xdr:absoluteAnchor>",
    "</xdr:absoluteAnchor>",
};

// The kAnchors entries are the seams between the four anchors: each inner one closes an anchor and
// opens the next, so the bodies between them must keep this order. It also fixes the container
// indexes 0 to 3 that ExpectFixtureContent uses.
std::string Fixture() {
  return std::string(kAnchors[0]) + Marker("from", "1", "952500", "2") +
         Marker("to", "4", "0", "6") + Picture("rId1", "<a:srcRect l=\"22222\" b=\"-1000\"/>") +
         kAnchors[1] + Marker("from", "0", "0", "0") + "<xdr:ext cx=\"952500\" cy=\"476250\"/>" +
         Picture("rId2", "") + kAnchors[2] + Marker("from", "2", "0", "8") +
         Marker("to", "3", "0", "9") +
         "<xdr:sp macro=\"\" textlink=\"\"><xdr:nvSpPr><xdr:cNvPr id=\"4\" name=\"Oval\" "
         "hidden=\"1\"><a:hlinkClick r:id=\"rId3\" tooltip=\"Go\"/></xdr:cNvPr><xdr:cNvSpPr>"
         "<a:spLocks noMove=\"1\" noRot=\"true\"/></xdr:cNvSpPr></xdr:nvSpPr><xdr:spPr><a:xfrm "
         "rot=\"5400000\" flipH=\"1\"/><a:prstGeom prst=\"ELLIPSE\"/></xdr:spPr><xdr:style>"
         "<a:lnRef idx=\"0\"/><a:fillRef idx=\"1\"><a:schemeClr val=\"accent1\"/></a:fillRef>"
         "</xdr:style></xdr:sp><xdr:clientData/>" +
         kAnchors[3] +
         "<xdr:pos x=\"0\" y=\"95250\"/><xdr:ext cx=\"1905000\" cy=\"952500\"/>"
         "<xdr:sp><xdr:nvSpPr><xdr:cNvPr id=\"5\" name=\"Box\"/><xdr:cNvSpPr txBox=\"1\"/>"
         "</xdr:nvSpPr><xdr:spPr><a:prstGeom prst=\"rect\"/><a:solidFill><a:srgbClr "
         "val=\"FFFF00\"/></a:solidFill></xdr:spPr><xdr:txBody><a:bodyPr lIns=\"0\" "
         "anchor=\"ctr\" wrap=\"none\"><a:spAutoFit/></a:bodyPr><a:p><a:pPr algn=\"r\"/><a:r>"
         "<a:rPr sz=\"1150\" b=\"1\"><a:latin typeface=\"Arial\"/></a:rPr><a:t>first</a:t></a:r>"
         "</a:p><a:p><a:pPr algn=\"ctr\"/><a:r><a:t>second</a:t></a:r></a:p></xdr:txBody>"
         "</xdr:sp><xdr:clientData/>" +
         kAnchors[4];
}

// Gives null both for an index past the end and for a container of another class, so one null
// check covers a missing container and one read as the wrong kind.
template <class T>
T* ContainerAt(CustomSpreadSheet& b, int32_t index) {
  auto* sheet = dynamic_cast<SpreadSheetTableView*>(b.Sheets(0));
  return index < sheet->Containers().Count() ? dynamic_cast<T*>(sheet->Containers().Items(index))
                                             : nullptr;
}

// Run on the workbook as first read and again on the one reloaded from our own save, so what is
// expected here has to survive a round trip. A failed ASSERT leaves this function, not the calling
// test.
void ExpectFixtureContent(CustomSpreadSheet& b) {
  auto* first = ContainerAt<SpreadSheetPictureContainer>(b, 0);
  auto* second = ContainerAt<SpreadSheetPictureContainer>(b, 1);
  auto* oval = ContainerAt<SpreadSheetShapeContainer>(b, 2);
  auto* box = ContainerAt<SpreadSheetTextBoxContainer>(b, 3);
  ASSERT_TRUE(first && second && oval && box);

  EXPECT_EQ(first->AnchorType(), Anchor::catTwoCell);
  EXPECT_FALSE(first->AnchorPoint1().FixedToCell());  // editAs absolute
  EXPECT_FALSE(first->AnchorPoint2().FixedToCell());
  EXPECT_EQ(first->AnchorPoint1().Cell()->ColumnIndex(), 1);
  EXPECT_EQ(first->AnchorPoint1().Offset(), (core::Point{100, 0}));  // 952,500 EMU
  EXPECT_EQ(first->AnchorPoint2().Cell()->RowIndex(), 6);
  // The crop is kept in whole units: 22222 reads as 100 and -1000 as -5. A save writes that -5 as
  // -1111, not as the -1000 first read, since 5 to 1111 is the same ratio as 100 to 22222. Read
  // again, -1111 gives -5, so the second pass is stable.
  EXPECT_EQ(first->Picture().CropMargins(), (core::Rect{100, 0, 0, -5}));
  EXPECT_FALSE(first->RelativeResize());
  EXPECT_TRUE(HasRestriction(first->Restrictions(), SpreadSheetContainerRestriction::crNoCrop));
  EXPECT_EQ(N(first->Name()), "Pic");
  EXPECT_EQ(N(first->Description()), "d");
  ASSERT_TRUE(first->Picture().ImageHandle());
  EXPECT_EQ(first->Picture().ImageHandle(), second->Picture().ImageHandle());
  EXPECT_EQ(first->Picture().Image()->Width(), 4);

  EXPECT_EQ(second->AnchorType(), Anchor::catOneCell);
  EXPECT_TRUE(second->AnchorPoint1().FixedToCell());
  // A one-cell anchor has no second cell, so its size is kept as the offset of the second point:
  // 952500 by 476250 EMU, divided by 9525, is 100 by 50 pixels.
  EXPECT_EQ(second->AnchorPoint2().Offset(), (core::Point{100, 50}));

  EXPECT_EQ(oval->AnchorType(), Anchor::catTwoCell);
  EXPECT_TRUE(oval->AnchorPoint1().FixedToCell());
  EXPECT_TRUE(oval->AnchorPoint2().FixedToCell());
  EXPECT_FALSE(oval->Visible());
  EXPECT_EQ(oval->Shape().ShapeType(), SpreadSheetShapeType::stEllipse);
  EXPECT_EQ(oval->Shape().Brush().Color, 0xFF00FF00u);      // the theme's first fill style
  EXPECT_NE(oval->Shape().Pen().Brush.Color, 0xFF0000FFu);  // lnRef 0 leaves the pen
  // DrawingML angles are in 60000ths of a degree: 5400000 / 60000 = 90.
  EXPECT_EQ(oval->Transform().RotationAngle(), 90);
  EXPECT_TRUE(oval->Transform().FlipHorizontally());
  EXPECT_EQ(oval->Restrictions(),
            (1u << static_cast<int>(SpreadSheetContainerRestriction::crNoMove)) |
                (1u << static_cast<int>(SpreadSheetContainerRestriction::crNoRotation)));
  ASSERT_TRUE(oval->Hyperlink());
  EXPECT_EQ(N(oval->Hyperlink()->Value()), "=B2");  // on its own sheet
  EXPECT_EQ(oval->Hyperlink()->ValueType(), SpreadSheetHyperlinkValueType::hvtReference);
  EXPECT_EQ(N(oval->Hyperlink()->ScreenTip()), "Go");

  EXPECT_EQ(box->AnchorType(), Anchor::catAbsolute);
  EXPECT_EQ(box->AnchorPoint1().Offset(), (core::Point{0, 10}));
  // The size read (200 by 100) gave way to the text's (auto-size).
  const SpreadSheetCustomTextBox& text = box->TextBox();
  EXPECT_EQ(N(text.TextAsString()), "first\r\nsecond");
  EXPECT_EQ(text.AlignHorz(), Alignment::taRightJustify);  // the first paragraph's
  EXPECT_EQ(text.AlignVert(), VerticalAlignment::taVerticalCenter);
  // Left is the lIns of 0 from the file. The other three are absent and take DrawingML's defaults:
  // 45720 EMU above and below is 4.8 pixels, rounded to 5, and 91440 on the right is 9.6, rounded
  // to 10.
  EXPECT_EQ(text.ContentOffsets(), (core::Rect{0, 5, 10, 5}));
  EXPECT_FALSE(text.WordWrap());
  EXPECT_TRUE(text.AutoSize());
  ASSERT_TRUE(text.Font().GetHandle());
  // The half point is cut here: sz is in hundredths of a point, and 1150 gives 11, whereas a cell
  // font of 11.5 reads as 12 in the styles test of xlsx_format_test.cpp. The two paths round
  // differently.
  EXPECT_EQ(text.Font().GetHandle()->Size, 11);  // 11.5 points
  EXPECT_EQ(N(text.Font().GetHandle()->Name), "Arial");
  EXPECT_TRUE(HasStyle(text.Font().GetHandle()->Style, FontStyle::fsBold));
  EXPECT_EQ(box->Shape().Brush().Color, 0xFFFFFF00u);
}

TEST_F(XlsxTest, DrawingPartReadsAnchorsPicturesShapesAndTextBoxes) {
  Load(DrawingPackage(Fixture()));
  ASSERT_EQ(S().Containers().Count(), 4);
  ExpectFixtureContent(book);
}

TEST_F(XlsxTest, DrawingPartWritesWhatReadsBack) {
  Load(DrawingPackage(Fixture()));
  const std::vector<uint8_t> saved = Save(book);
  std::map<std::string, std::string> parts = Unzip(saved);
  const std::string drawing = parts["xl/drawings/drawing1.xml"];
  ASSERT_FALSE(drawing.empty());
  EXPECT_NE(parts["xl/worksheets/sheet1.xml"].find("<drawing r:id=\"rId"), std::string::npos);
  EXPECT_NE(parts["[Content_Types].xml"].find("/xl/drawings/drawing1.xml"), std::string::npos);
  // One media part for the shared image; offsets back in EMU; editAs kept.
  int media = 0;
  for (const auto& [name, text] : parts) media += name.rfind("xl/media/", 0) == 0;
  EXPECT_EQ(media, 1);
  // The spelling may differ from what was read: locks given as 1 come back as true, ELLIPSE in
  // lower case, and the oval's absent editAs is written out as twoCell. The carriage return has to
  // be a character reference, because an XML parser turns a literal CR LF into one LF and the text
  // would change on reload.
  for (const char* text :
       {"<xdr:twoCellAnchor editAs=\"absolute\"><xdr:from><xdr:col>1</xdr:col><xdr:colOff>"
        "952500</xdr:colOff>",
        "<xdr:oneCellAnchor>", "<xdr:twoCellAnchor editAs=\"twoCell\">", "<xdr:absoluteAnchor>",
        "<a:srcRect l=\"22222\" b=\"-1111\"/>", "<a:prstGeom prst=\"ellipse\">",
        "<a:spLocks noMove=\"true\" noRot=\"true\"/>", "tooltip=\"Go\"", "hidden=\"1\"",
        "flipH=\"1\"", "rot=\"5400000\"", "first&#13;\nsecond</a:t>", "wrap=\"none\"",
        "<a:spAutoFit/>", "<a:latin typeface=\"Arial\"/>"})
    EXPECT_NE(drawing.find(text), std::string::npos) << text << "\n" << drawing;
  const std::string rels = parts["xl/drawings/_rels/drawing1.xml.rels"];
  // The link was read from #Sheet1!B2 and became =B2, so it goes out without the sheet name.
  // External mode is for targets outside the package and must not appear.
  EXPECT_NE(rels.find("Target=\"#B2\""), std::string::npos) << rels;
  EXPECT_EQ(rels.find("TargetMode=\"External\""), std::string::npos) << rels;
  EXPECT_NE(rels.find("Target=\"../media/image1.png\""), std::string::npos) << rels;

  CustomSpreadSheet loaded;
  loaded.CreateNew();
  Load(loaded, saved);
  ASSERT_EQ(dynamic_cast<SpreadSheetTableView*>(loaded.Sheets(0))->Containers().Count(), 4);
  ExpectFixtureContent(loaded);
}

TEST_F(XlsxTest, DrawingAnchorsOutsideTheSheetAndMissingPicturesWarn) {
  struct Case {
    const char* name;
    std::string anchors;
    const char* warning;
  };
  const std::string picture = Picture("rId1", "");
  // Two cases break a number of the marker and two break the picture. 10^9 lies past the last
  // column index, 16383, and 99999999999999999 does not fit in 32 bits. rId4 has a relationship
  // but no part, so its message names the drawing and the resolved path; rId77 has no
  // relationship, so the id is all there is to name.
  const Case cases[] = {
      {"col 10^9",
       std::string("<xdr:oneCellAnchor>") + Marker("from", "1000000000", "0", "0") +
           "<xdr:ext cx=\"0\" cy=\"0\"/>" + picture + "</xdr:oneCellAnchor>",
       "Invalid anchor definition"},
      {"offset past 32 bits",
       std::string("<xdr:oneCellAnchor>") + Marker("from", "0", "99999999999999999", "0") +
           "<xdr:ext cx=\"0\" cy=\"0\"/>" + picture + "</xdr:oneCellAnchor>",
       "Invalid anchor definition"},
      {"missing part", "<xdr:absoluteAnchor>" + Picture("rId4", "") + "</xdr:absoluteAnchor>",
       "Picture \"xl/drawings/drawing1.xml:xl/media/missing.png\" cannot be found"},
      {"unknown id", "<xdr:absoluteAnchor>" + Picture("rId77", "") + "</xdr:absoluteAnchor>",
       "Picture \"rId77\" cannot be found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Ignored by default: the container is made with 0 in place of the bad value.
    CustomSpreadSheet quiet;
    quiet.CreateNew();
    Load(quiet, Zip(DrawingPackage(c.anchors)));
    auto* sheet = dynamic_cast<SpreadSheetTableView*>(quiet.Sheets(0));
    ASSERT_EQ(sheet->Containers().Count(), 1);
    const SpreadSheetContainerAnchorPoint& point = sheet->Containers().Items(0)->AnchorPoint1();
    // The last two cases use absolute anchors, whose points need no cell, so a null cell is
    // accepted as well as column 0.
    EXPECT_TRUE(!point.Cell() || point.Cell()->ColumnIndex() == 0);
    EXPECT_EQ(point.Offset().X, 0);
    // Reported when warnings are not ignored.
    const std::vector<uint8_t> bytes = Zip(DrawingPackage(c.anchors));
    core::MemoryStream stream(bytes);
    CustomSpreadSheet target;
    target.ClearAll();
    SpreadSheetXLSXReader reader(&target, stream);
    // Has to be set before ReadData. At 0 a warning is thrown as a SpreadSheetReaderError, which
    // ends the read, so the text compared below is that of the first problem met.
    reader.IgnoreMessages = 0;
    try {
      reader.ReadData();
      ADD_FAILURE() << "no warning";
    } catch (const SpreadSheetReaderError& e) {
      EXPECT_EQ(N(e.Message()), c.warning);
    }
  }
}

}  // namespace
}  // namespace qv::sheet
