// Built appearances of annotations read from object syntax: the operators of shapes, notes,
// carets, ink, lines, polylines and polygons (straight and cloudy), the boxes and rewritten
// rectangles, the widget builder's borders, backgrounds and comb lines, and a page of every
// kind saved and read by qpdf and poppler.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "pdf/model/annotations/annotations.h"
#include "pdf/model/annotations/appearance_builders.h"
#include "pdf/model/annotations/path_annotations.h"
#include "pdf/model/annotations/widget_annotation.h"
#include "pdf/model/content/command_constructor.h"
#include "pdf/model/content/xobjects.h"
#include "pdf/model/document.h"
#include "pdf/model/graphics_state_parameters.h"
#include "pdf/model/page.h"
#include "pdf/model/resources.h"
#include "pdf/model/tests/peer_files.h"
#include "pdf/objects/objects.h"
#include "pdf/objects/shared_types.h"
#include "tests/support/peers.h"

namespace qv::pdf {
namespace {

// A page whose one annotation is the dictionary given.
struct AnnotatedPage {
  // The text is pasted between "/Type /Annot" and the closing brackets, so it must be bare
  // dictionary entries without brackets of their own. The annotation becomes object 4, the only
  // entry in the page's "Annots".
  explicit AnnotatedPage(const std::string& annotation) {
    test::LoadBytes(document,
                    test::ObjectsFile({{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                                       {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
                                       {3,
                                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] "
                                        "/Annots [4 0 R] >>"},
                                       {4, "<< /Type /Annot " + annotation + " >>"}}));
  }
  // The reference points into the loaded document and is good only while this struct lives. An
  // annotation that was not read makes at(0) throw instead of giving a bad reference.
  PDFCustomAnnotation& Annotation() {
    return *document.Pages().GetPage(0)->GetPageData()->Annotations().at(0);
  }
  // The normal appearance, built.
  std::string Built() {
    // Asking for the form is what builds it: the dictionaries in these tests have no "AP".
    // Building can also rewrite the annotation's rectangle, so some tests call this and drop the
    // text.
    PDFXForm* form = Annotation().EnsureAppearanceForm(PDFAnnotationAppearanceState::asNormal);
    // The marker keeps a missing form apart from a form with no operators, which gives an empty
    // string. The polyline of one vertex expects the latter.
    if (!form || !form->Stream()) return "<none>";
    const PDFBytesArray data = form->Stream()->UncompressedData();
    return std::string(data.begin(), data.end());
  }
  // Looks the form up through GetAppearanceForm, not the Ensure call, and the tests use the result
  // unchecked. Call Built() first.
  PDFXForm* Form() {
    return Annotation().GetAppearanceForm(PDFAnnotationAppearanceState::asNormal);
  }
  PDFDocument document;
};

// Boxes come from float arithmetic, so they are compared with a tolerance of a thousandth of a
// unit instead of exactly.
bool SameBox(const PDFRectangle& a, const PDFRectangle& b) {
  return PDFRectangle::Equal(a, b, 1e-3f);
}

TEST(AnnotationAppearances, OperatorsOfEachKind) {
  struct Case {
    const char* name;
    std::string annotation;
    std::string written;
  };
  // Shapes are drawn in the rectangle's own space, inset by the pen width less 0.5. Width 2 on 20
  // by 10 insets 1.5 and leaves 17 by 7. With the default width 1 and RD [1 2 3 4], the left is 1
  // + 0.5, the bottom 2 + 0.5, the width 20 - 1 - 3 - 1 = 15 and the height 10 - 2 - 4 - 1 = 3.
  // Paths given by points keep their page coordinates.
  const Case cases[] = {
      {"square", "/Subtype /Square /Rect [0 0 20 10] /C [1 0 0] /IC [0 0 1] /BS << /W 2 >>",
       " 1 0 0 RG 0 0 1 rg 2 w 1.5 1.5 17 7 re B"},
      {"square without colours", "/Subtype /Square /Rect [0 0 20 10]", " 0.5 0.5 19 9 re"},
      {"padded square", "/Subtype /Square /Rect [0 0 20 10] /C [0] /RD [1 2 3 4]",
       " 0 G 1.5 2.5 15 3 re S"},
      {"padding past the size", "/Subtype /Square /Rect [0 0 20 10] /C [0] /RD [10 0 10 0]",
       " 0 G"},
      {"dashed circle", "/Subtype /Circle /Rect [0 0 20 20] /C [0] /BS << /W 2 /S /D /D [3 1] >>",
       " 0 G 2 w [ 3 1] 0 d 18.5 10 m 18.5 14.69442 14.69442 18.5 10 18.5 c 5.30558 18.5 1.5 "
       "14.69442 1.5 10 c 1.5 5.30558 5.30558 1.5 10 1.5 c 14.69442 1.5 18.5 5.30558 18.5 10 c h  "
       "S"},
      {"circle under a wide border", "/Subtype /Circle /Rect [0 0 20 10] /C [0] /BS << /W 30 >>",
       " 0 G 30 w 10 5 m 10 5 10 5 10 5 c 10 5 10 5 10 5 c 10 5 10 5 10 5 c 10 5 10 5 10 5 c h  S"},
      {"caret", "/Subtype /Caret /Rect [5 5 15 15] /C [0 0 1]",
       " 0 0 1 RG 1 w 0 0 1 rg 0 0 m 5 0 5 5 5 10 c 5 5 5 0 10 0 c h f"},
      {"ink",
       "/Subtype /Ink /Rect [0 0 40 40] /C [1 0 0] /BS << /W 3 >> /InkList [[10 10 20 20 30 "
       "10] [5 5]]",
       " 1 0 0 RG 3 w [] 0 d 10 10 m 20 20 l 30 10 l S"},
      {"polyline", "/Subtype /PolyLine /Rect [0 0 1 1] /C [0] /Vertices [0 0 100 0]",
       " 0 G 1 w 0 0 m 100 0 l S"},
      {"line with an open arrow",
       "/Subtype /Line /Rect [0 0 1 1] /C [0] /L [0 0 100 0] /LE "
       "[/OpenArrow /None]",
       " 0 G 1 w 0 0 m 100 0 l S 8 -4 m 1 0 l 8 4 l S"},
      {"polygon", "/Subtype /Polygon /Rect [0 0 1 1] /C [0] /Vertices [0 0 10 0 10 10]",
       " 0 G 1 w 0 0 m 10 0 l 10 10 l h S"},
      {"filled polygon",
       "/Subtype /Polygon /Rect [0 0 1 1] /C [0] /IC [1] /Vertices [0 0 10 0 10 10]",
       " 0 G 1 w 1 g 0 0 m 10 0 l 10 10 l h B"},
      {"cloud of intensity 0",
       "/Subtype /Polygon /Rect [0 0 1 1] /C [0] /BE << /S /C /I 0 >> "
       "/Vertices [0 0 10 0 10 10]",
       " 0 G 1 w 0 0 m 10 0 l 10 10 l h S"},
      {"cloud of too many bumps",
       "/Subtype /Polygon /Rect [0 0 1 1] /C [0] /BE << /S /C /I 1 >> "
       "/Vertices [0 0 1000000000 0 0 10]",
       " 0 G 1 w 0 0 m 1000000000 0 l 0 10 l h S"},
      {"polyline of one vertex", "/Subtype /PolyLine /Rect [0 0 1 1] /C [0] /Vertices [5 5]", ""},
  };
  // The comparison is exact, down to the leading space and the double space before a circle's "S".
  // A change in number formatting or operator order shows up here even when the drawing looks the
  // same.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnnotatedPage page(c.annotation);
    EXPECT_EQ(page.Built(), c.written);
  }
}

TEST(AnnotationAppearances, OpacityBoxesAndRectangles) {
  {
    AnnotatedPage page("/Subtype /Square /Rect [10 10 30 20] /CA 0.5 /C [0]");
    // The prefix is seven characters long. The graphics state has to come before the painting
    // operators, since it affects only what is painted after it.
    EXPECT_EQ(page.Built().substr(0, 7), " /P0 gs");
    auto* state = dynamic_cast<PDFGraphicsStateParameters*>(
        page.Form()->Resources()->GraphicsStateParametersList().Lookup(u"P0"));
    // A missing "P0" or a resource of another type gives null here, and the test stops before
    // using it.
    ASSERT_NE(state, nullptr);
    // The single "CA" entry sets both alphas, so a fill fades together with its outline.
    EXPECT_EQ(state->StrokingColorAlpha(), 0.5);
    EXPECT_EQ(state->NonStrokingColorAlpha(), 0.5);
  }
  {
    // Ink keeps the rectangle it was given: the points span only 10 to 20, yet the box stays 5 6
    // 40 50. The polyline, line and polygon below have theirs replaced.
    AnnotatedPage page("/Subtype /Ink /Rect [5 6 40 50] /InkList [[10 10 20 20]]");
    page.Built();
    EXPECT_TRUE(SameBox(page.Form()->BBox(), PDFRectangle(5, 6, 40, 50)));
  }
  {
    // The rectangle becomes the extent grown by the pen width and 3.
    AnnotatedPage page("/Subtype /PolyLine /Rect [0 0 1 1] /Vertices [0 0 100 0]");
    // Called for its effect on the rectangle; the text is not needed. The vertices span 0 to 100
    // at height 0 and the default pen is 1 wide, so each side grows by 1 + 3 = 4.
    page.Built();
    EXPECT_TRUE(SameBox(page.Annotation().Rect(), PDFRectangle(-4, -4, 104, 4)));
    EXPECT_TRUE(SameBox(page.Form()->BBox(), PDFRectangle(-4, -4, 104, 4)));
  }
  {
    AnnotatedPage page(
        "/Subtype /Line /Rect [0 0 1 1] /L [0 0 100 0] /LE [/Circle /Square] "
        "/BS << /W 2 >>");
    page.Built();
    // Line endings count towards the extent. Taking off the growth of 2 + 3 = 5 leaves -4 to 104
    // across and -6 to 6 up, which is wider and taller than the bare line.
    EXPECT_TRUE(SameBox(page.Annotation().Rect(), PDFRectangle(-9, -11, 109, 11)));
  }
  {
    // Bumps stand out of the square on every side, the closing edge's too.
    AnnotatedPage page(
        "/Subtype /Polygon /Rect [0 0 1 1] /C [0] /BE << /S /C /I 1 >> "
        "/Vertices [0 0 20 0 20 20 0 20]");
    const std::string built = page.Built();
    EXPECT_NE(built.find(" c "), std::string::npos);
    // The growth for the pen is again 4, so the bumps account for the other 5 on each side: 0 - 5
    // - 4 = -9 and 20 + 5 + 4 = 29.
    EXPECT_TRUE(SameBox(page.Annotation().Rect(), PDFRectangle(-9, -9, 29, 29)));
  }
}

TEST(AnnotationAppearances, NoteIcons) {
  const std::string comment = GetAnnotationIcons().at(u"Comment");
  const std::string page = GetAnnotationIcons().at(u"QVTextMarkupDefaultIcon");
  // Icon fragments carry "%s" where the name of a graphics state goes. The loop ends because the
  // replacement "P0" holds no further "%s".
  const auto filled = [](std::string fragment) {
    for (size_t at; (at = fragment.find("%s")) != std::string::npos;) fragment.replace(at, 2, "P0");
    return fragment;
  };
  struct Case {
    const char* name;
    const char* keys;
    std::string written;
  };
  // Both an unknown and an absent name fall back to the default icon, and a missing "C" gives
  // white, "1 g". The clip is the same whatever the name.
  const Case cases[] = {
      {"comment", "/Name /Comment /C [1 1 0]",
       " q 0 0.32 7.68 7.68 re W n  1 1 0 rg " + filled(comment)},
      {"unknown name", "/Name /Note", " q 0 0.32 7.68 7.68 re W n  1 g " + filled(page)},
      {"no name", "", " q 0 0.32 7.68 7.68 re W n  1 g " + filled(page)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnnotatedPage note(std::string("/Subtype /Text /Rect [100 100 120 120] ") + c.keys);
    EXPECT_EQ(note.Built(), c.written);
    // The box belongs to the icon, not to the annotation: the rectangle is 20 by 20, but the form
    // stays about 8.5 units on a side.
    EXPECT_TRUE(SameBox(note.Form()->BBox(), PDFRectangle(-0.5f, 0, 8, 8.5f)));
    auto* outline = dynamic_cast<PDFGraphicsStateParameters*>(
        note.Form()->Resources()->GraphicsStateParametersList().Lookup(u"P0"));
    ASSERT_NE(outline, nullptr);
    // Narrowed to float so that a fraction with no exact binary form compares within rounding.
    EXPECT_FLOAT_EQ(static_cast<float>(outline->NonStrokingColorAlpha()), 0.349f);
  }
}

// A widget builder drawing its border and background with the rectangular operations.
class RectangularWidgetBuilder : public PDFWidgetAnnotationAppearanceBuilder {
 public:
  using PDFWidgetAnnotationAppearanceBuilder::PDFWidgetAnnotationAppearanceBuilder;

 protected:
  void DrawBeveledBorder(PDFCommandConstructor& c) override { DrawRectBeveledBorder(c); }
  // Writes nothing, so the marked content in the expected text holds only the clip that the base
  // builder puts around it.
  void DrawContent(PDFCommandConstructor&) override {}
  void DrawInsetBorder(PDFCommandConstructor& c) override { DrawRectInsetBorder(c); }
  void DrawSolidBorder(PDFCommandConstructor& c) override { DrawRectSolidBorder(c); }
  void DrawUnderlineBorder(PDFCommandConstructor& c) override { DrawRectUnderlineBorder(c); }
  void DrawBackground(PDFCommandConstructor& c) override { FillBackgroundRect(c, GetBBox()); }
};

TEST(AnnotationAppearances, WidgetBordersAndBackgrounds) {
  struct Case {
    const char* name;
    const char* keys;
    std::string written;
  };
  // The content clip is inset by the full border width, 2 on each side: 40 - 4 = 36 and 20 - 4 =
  // 16. It stays the same for each style below with "W 2", even when no border colour is given and
  // no border is drawn.
  const std::string content = " /Tx BMC q 2 2 36 16 re W n Q EMC";
  // The border is stroked half its width inside the box, 1 1 38 18, so its outer edge meets the
  // box. Beveled and inset then fill two bands between 2 and 4 from the edge, first left and top,
  // then bottom and right; only their colours differ. Background and border share one q/Q pair
  // ahead of the content.
  const Case cases[] = {
      {"no characteristics", "", " q Q /Tx BMC q 1 1 38 18 re W n Q EMC"},
      {"no border colour", "/MK << /BG [1] >> /BS << /W 2 >>",
       " q 1 1 1 rg 0 0 40 20 re f Q" + content},
      {"solid", "/MK << /BC [1 0 0] >> /BS << /W 2 >>",
       " q 1 0 0 RG 2 w 1 1 38 18 re s Q" + content},
      {"underline", "/MK << /BC [0] >> /BS << /W 2 /S /U >>",
       " q 0 G 2 w 0 1 m 40 1 l S Q" + content},
      {"beveled", "/MK << /BC [0] >> /BS << /W 2 /S /B >>",
       " q 0 G 2 w 1 1 38 18 re s 1 g 2 2 m 2 18 l 38 18 l 36 16 l 4 16 l 4 4 l 2 2 l f 0.5 g 2 2 "
       "m 38 2 l 38 18 l 36 16 l 36 4 l 4 4 l 2 2 l f Q" +
           content},
      {"inset", "/MK << /BC [0] >> /BS << /W 2 /S /I >>",
       " q 0 G 2 w 1 1 38 18 re s 0.5 g 2 2 m 2 18 l 38 18 l 36 16 l 4 16 l 4 4 l 2 2 l f 0.75 g "
       "2 2 m 38 2 l 38 18 l 36 16 l 36 4 l 4 4 l 2 2 l f Q" +
           content},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnnotatedPage page(std::string("/Subtype /Widget /Rect [0 0 40 20] ") + c.keys);
    auto* widget = dynamic_cast<PDFWidgetAnnotation*>(&page.Annotation());
    ASSERT_NE(widget, nullptr);
    // A separate form, so the text comes from this builder alone. Its box has the size of the
    // widget's rectangle, on which the expected numbers depend.
    Ref<PDFXForm> form = MakeRef<PDFXForm>(nullptr, PDFRectangle(0, 0, 40, 20));
    // The null colour forces no background, which leaves the widget's own "BG" in use.
    RectangularWidgetBuilder builder(widget, nullptr, PDFARGBColor::Null());
    builder.RebuildAppearance(*form);
    const PDFBytesArray data = form->Stream()->UncompressedData();
    EXPECT_EQ(std::string(data.begin(), data.end()), c.written);
  }
}

TEST(AnnotationAppearances, WidgetCombLinesAndForcedBackground) {
  AnnotatedPage page("/Subtype /Widget /Rect [0 0 50 20] /MK << /BG [0 0 1] >> /BS << /W 2 >>");
  auto* widget = dynamic_cast<PDFWidgetAnnotation*>(&page.Annotation());
  ASSERT_NE(widget, nullptr);
  // Alpha comes first in this colour, so it is opaque green, while the widget's "BG" is blue. The
  // two must differ for the last check to tell which one was used.
  RectangularWidgetBuilder builder(widget, nullptr, PDFARGBColor(1, 0, 1, 0));
  Ref<PDFXForm> form = MakeRef<PDFXForm>(nullptr, PDFRectangle(0, 0, 50, 20));
  PDFXFormCommandConstructor constructor(form.get());
  builder.DrawCombLines(constructor, PDFRectangle(0, 0, 50, 20), 1);
  const auto text = [&] {
    const PDFBytesArray bytes = constructor.Commands();
    return std::string(bytes.begin(), bytes.end());
  };
  // A single cell has nothing to divide, so no operator is written.
  EXPECT_EQ(text(), "");
  builder.DrawCombLines(constructor, PDFRectangle(0, 0, 50, 20), 5);
  // Five cells need four lines, 50 / 5 = 10 apart, starting at 11. Only paths are written: pen
  // colour and width are left to the caller.
  EXPECT_EQ(text(), " 11 20 m 11 0 l S 21 20 m 21 0 l S 31 20 m 31 0 l S 41 20 m 41 0 l S");
  // The colour given stands before the widget's own.
  PDFXFormCommandConstructor background(form.get());
  builder.FillBackgroundRect(background, PDFRectangle(0, 0, 5, 5));
  const PDFBytesArray bytes = background.Commands();
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), " 0 1 0 rg 0 0 5 5 re f");
}

// Every kind built on one page, saved: qpdf finds nothing wrong, poppler reads every
// operator (an uncoloured pattern's colour among them) and draws where they stand.
TEST(AnnotationAppearances, PageOfEveryKindInPeers) {
  for (const char* tool : {"qpdf", "pdftoppm"})
    if (qv::test::FindProgram(tool).empty()) QV_PEER_MISSING() << tool << " not installed";
  const std::vector<std::string> annotations = {
      "/Subtype /Square /Rect [10 10 90 60] /C [1 0 0] /IC [1 1 0] /BS << /W 4 >> /CA 0.6",
      "/Subtype /Circle /Rect [100 10 180 60] /C [0 0 1] /BS << /W 3 /S /D /D [6 3] >>",
      "/Subtype /Text /Rect [200 20 230 50] /Name /Comment /C [1 0.8 0]",
      "/Subtype /Caret /Rect [320 20 340 45] /C [0 0.5 0]",
      "/Subtype /Ink /Rect [10 70 120 140] /C [0.5 0 0.5] /InkList [[15 80 40 130 60 90]]",
      "/Subtype /Line /Rect [0 0 1 1] /C [0 0 0] /IC [1 0 0] /L [140 100 300 130] /LE "
      "[/ClosedArrow /Circle]",
      "/Subtype /PolyLine /Rect [0 0 1 1] /C [0 0.4 0] /Vertices [20 160 60 200 100 165] /LE "
      "[/Square /Slash]",
      "/Subtype /Polygon /Rect [0 0 1 1] /C [0 0 1] /IC [0.7 0.85 1] /BE << /S /C /I 1 >> "
      "/Vertices [170 230 300 230 300 300 170 300]",
      "/Subtype /Squiggly /Rect [20 320 150 350] /C [1 0 0] /QuadPoints [20 345 150 345 20 330 "
      "150 330]",
      "/Subtype /Highlight /Rect [180 320 330 350] /C [1 1 0] /QuadPoints [180 345 330 345 180 "
      "330 330 330]",
  };
  std::map<int, std::string> objects = {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                                        {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"}};
  std::string references;
  for (size_t i = 0; i < annotations.size(); ++i) {
    // Annotations are numbered from 4, after the catalog, the page tree and the page, so these ten
    // take objects 4 to 13. The page is added after the loop because it lists their references.
    objects[static_cast<int>(4 + i)] = "<< /Type /Annot " + annotations[i] + " >>";
    references += std::to_string(4 + i) + " 0 R ";
  }
  objects[3] =
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 350 360] /Annots [" + references + "] >>";
  PDFDocument document;
  test::LoadBytes(document, test::ObjectsFile(objects));
  // The annotations carry no "AP", so each appearance has to be built before saving for the peers
  // to have it to read.
  for (const Ref<PDFCustomAnnotation>& annotation :
       document.Pages().GetPage(0)->GetPageData()->Annotations())
    ASSERT_NE(annotation->EnsureAppearanceForm(PDFAnnotationAppearanceState::asNormal), nullptr);
  qv::test::TempDir dir;
  const core::String saved = dir.File(u"annotated.pdf");
  document.SaveToFile(saved);

  std::string log;
  // qpdf returns a code other than 0 for warnings as well as for errors, so 0 rules out both.
  EXPECT_EQ(qv::test::RunProgram({"qpdf", "--check", core::U8(saved)}, log), 0) << log;
  const std::string prefix = core::U8(dir.File(u"page"));
  // At 72 dots per inch one point is one pixel, so the 350 by 360 page gives an image of that size
  // and page coordinates can index it directly.
  ASSERT_EQ(qv::test::RunProgram({"pdftoppm", "-r", "72", "-gray", core::U8(saved), prefix}, log),
            0);
  // The exit code is not enough: poppler can report a bad operator and still finish with 0.
  EXPECT_EQ(log.find("Error"), std::string::npos) << log;
  const std::string pgm = qv::test::ReadFile(dir.File(u"page-1.pgm"));
  // "P5\n350 360\n255\n", then one byte per pixel from the top row.
  ASSERT_GT(pgm.size(), 350u * 360u);
  // Counting back from the end finds the pixels without parsing the header.
  const size_t data = pgm.size() - 350u * 360u;
  // Counts pixels darker than 200 in a box given in page coordinates. Rows run down from the top
  // while page heights run up, so bottom 10 and top 60 become rows 300 to 349.
  const auto ink = [&](int left, int bottom, int right, int top) {
    int dark = 0;
    for (int y = 360 - top; y < 360 - bottom; ++y)
      for (int x = left; x < right; ++x)
        dark += static_cast<unsigned char>(pgm[data + static_cast<size_t>(y) * 350 + x]) < 200;
    return dark;
  };
  EXPECT_GT(ink(10, 10, 90, 60), 200);      // square
  EXPECT_GT(ink(200, 20, 230, 50), 50);     // note
  // The window reaches 10 past the vertices on each side, to take in the bumps. The limits are low
  // bounds that show something was drawn, not exact areas.
  EXPECT_GT(ink(160, 220, 310, 310), 200);  // cloud
}

}  // namespace
}  // namespace qv::pdf
