// Shadings and patterns: the colour of several functions, shadings that are not read,
// the tile's matrix and paint type, a page whose shadings and patterns are drawn and
// written back, and the shadings and patterns pdftocairo writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>

#include "pdf/model/document.h"
#include "pdf/model/graphics_state_parameters.h"
#include "pdf/model/imaging/color_spaces.h"
#include "pdf/model/imaging/shadings.h"
#include "pdf/model/page.h"
#include "pdf/model/resources.h"
#include "pdf/model/tests/peer_files.h"
#include "pdf/model/tests/recording_interpreter.h"
#include "pdf/objects/utils.h"
#include "tests/support/pdf_test_model.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace shadings_test {

// A page painting an axial shading of three one-output functions, an uncoloured and a
// coloured tile, and a shading pattern with its own graphics state; the resources also
// list a mesh shading and one whose function is missing.
std::string ShadingsFile() {
  // Keyed by object number, so every "N 0 R" in the texts below must match the key of the object
  // it means.
  std::map<int, std::string> objects;
  objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
  objects[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
  objects[3] =
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources << "
      "/Shading << /Sh0 5 0 R /Mesh << /ShadingType 4 /ColorSpace /DeviceRGB >> /NoFunction "
      "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] >> >> /Pattern << /P0 6 0 R "
      "/P1 7 0 R /P2 8 0 R >> >> >>";
  // "sh" paints the whole current clip, hence the clip to 0 0 100 100 inside q and Q. The 0.5
  // before "/P0" is the tint that an uncoloured tile takes from its caller; "/P1" and "/P2" bring
  // their own colours and take none.
  objects[4] = test::StreamBody(
      "",
      "q 0 0 100 100 re W n /Sh0 sh Q /Pattern cs /P1 scn 0 0 50 50 re f /Pattern cs 0.5 "
      "/P0 scn 50 50 50 50 re f /Pattern cs /P2 scn 100 100 50 50 re f /Mesh sh");
  // One function for each component of DeviceRGB: red rises from 0 to 1, green falls from 1 to 0,
  // blue stays at 0.2, so a mix-up of their order shows in the colour.
  objects[5] =
      "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Extend [true false] "
      "/Background [0.1 0.2 0.3] /BBox [0 0 100 100] /AntiAlias true /Function [ "
      "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> "
      "<< /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >> "
      "<< /FunctionType 2 /Domain [0 1] /C0 [0.2] /C1 [0.2] /N 1 >> ] >>";
  objects[6] = test::StreamBody(
      "/Type /Pattern /PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 10 10] /XStep 10 "
      "/YStep 10 /Resources << >>",
      "0 0 5 5 re f");
  // No PaintType here, unlike object 6. The box is 50 by 25 with its corner at (10, 20) rather
  // than the origin, so the tile matrix has a shift to show.
  objects[7] = test::StreamBody(
      "/Type /Pattern /PatternType 1 /TilingType 2 /BBox [10 20 60 45] /XStep 50 /YStep 25 "
      "/Matrix [2 0 0 2 5 5] /Resources << >>",
      "1 0 0 rg 10 20 25 25 re f");
  // Names the same object 5 as "/Sh0", so one shading is reached both by "sh" and through a
  // pattern.
  objects[8] = "<< /Type /Pattern /PatternType 2 /Shading 5 0 R /ExtGState << /CA 0.5 >> >>";
  return test::ObjectsFile(objects);
}

// Loads the page once and checks its resources by name, first the shadings and then the patterns,
// before running the page's content against a recording interpreter.
TEST(Shadings, ColourOfSeveralFunctionsAndShadingsNotRead) {
  PDFDocument document;
  test::LoadBytes(document, ShadingsFile());
  PDFResources* resources = document.Pages().GetPage(0)->GetResources();
  ASSERT_NE(resources, nullptr);
  // The cast gives null both for a shading that was not read and for one of another class, so the
  // assertion below covers both.
  auto* axial = dynamic_cast<PDFAxialShading*>(resources->GetShading(u"Sh0"));
  ASSERT_NE(axial, nullptr);
  EXPECT_EQ(axial->GetShadingType(), 2);
  EXPECT_EQ(axial->Functions().size(), 3u);
  EXPECT_TRUE(axial->UseAntiAliasing());
  EXPECT_TRUE(PDFRectangle::Equals(axial->BoundingBox(), {0, 0, 100, 100}));
  const std::vector<double> background = axial->BackgroundColor().Components();
  ASSERT_EQ(background.size(), 3u);
  // Component i is 0.1 * (i + 1), giving 0.1, 0.2 and 0.3; the tolerance allows for values that
  // were held in single precision.
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(background[i], 0.1 * double(i + 1), 1e-6);
  const double half[] = {0.5};
  // With N 1 each function is C0 + t * (C1 - C0). At t = 0.5 that is 0 + 0.5 = 0.5 for red, 1 -
  // 0.5 = 0.5 for green and 0.2 + 0 = 0.2 for blue.
  const std::vector<double> colour = axial->TransformFunction(half).Components();
  ASSERT_EQ(colour.size(), 3u);
  EXPECT_NEAR(colour[0], 0.5, 1e-6);
  EXPECT_NEAR(colour[1], 0.5, 1e-6);
  EXPECT_NEAR(colour[2], 0.2, 1e-6);
  // A mesh shading, and one whose function is missing, are not read.
  EXPECT_EQ(resources->GetShading(u"Mesh"), nullptr);
  EXPECT_EQ(resources->GetShading(u"NoFunction"), nullptr);

  auto* uncoloured = dynamic_cast<PDFTilingPattern*>(resources->GetPattern(u"P0"));
  ASSERT_NE(uncoloured, nullptr);
  EXPECT_FALSE(uncoloured->Colored());
  // The two commands are "re" and "f"; operands are not counted.
  EXPECT_EQ(uncoloured->Commands().Count(), 2);
  EXPECT_TRUE(uncoloured->Matrix().IsIdentity());
  auto* coloured = dynamic_cast<PDFTilingPattern*>(resources->GetPattern(u"P1"));
  ASSERT_NE(coloured, nullptr);
  EXPECT_TRUE(coloured->Colored());
  EXPECT_EQ(coloured->TilingType(), 2);
  EXPECT_DOUBLE_EQ(coloured->XStep(), 50);
  // Maps the tile's box onto a 100 by 50 area: 100 / 50 = 2 and 50 / 25 = 2 are the scales, and
  // -10 * 2 = -20 and -20 * 2 = -40 move the corner (10, 20) to the origin. The shift of 5 5 in
  // the pattern's own matrix does not appear in the result.
  const PDFTransformationMatrix tile = coloured->CreateMatrix(100, 50);
  const std::array<float, 6> got = {tile.GetA(), tile.GetB(), tile.GetC(),
                                    tile.GetD(), tile.GetE(), tile.GetF()};
  EXPECT_EQ(got, (std::array<float, 6>{2, 0, 0, 2, -20, -40}));
  auto* shadingPattern = dynamic_cast<PDFShadingPattern*>(resources->GetPattern(u"P2"));
  ASSERT_NE(shadingPattern, nullptr);
  EXPECT_EQ(shadingPattern->GetPatternKind(), 2);
  ASSERT_NE(shadingPattern->Shading(), nullptr);
  EXPECT_EQ(shadingPattern->Shading()->Functions().size(), 3u);
  EXPECT_DOUBLE_EQ(shadingPattern->GraphicsState()->StrokingColorAlpha(), 0.5);

  // "sh" draws the shading it names; the mesh draws nothing.
  test::RecordingInterpreter interpreter;
  document.Pages().GetPage(0)->GetPageData()->Commands().Execute(interpreter);
  // The fill with the shading pattern "/P2" must not add a "shading" call either, so the one call
  // comes from "/Sh0 sh".
  EXPECT_EQ(std::count(interpreter.Calls.begin(), interpreter.Calls.end(), "shading"), 1);
}

// The gradient keys: Domain, Extend and Coords of the right count, and what is refused.
TEST(Shadings, GradientKeys) {
  // Every case gets this same valid one-output function, matching DeviceGray's one component, so a
  // refusal comes from the key under test.
  const std::string function = "/Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>";
  struct Case {
    const char* Name;
    std::string Keys;  // after ShadingType and ColorSpace
    bool Read;
    // From here on the values are compared only when Read is true; refused cases just fill them
    // in.
    double DomainMin, DomainMax;
    bool ExtendStart, ExtendEnd;
    std::array<float, 4> Points;  // x0 y0 x1 y1
    // Start and end radius, compared for radial shadings only.
    std::array<float, 2> Radii;
  };
  // Bad keys differ in effect: an axial shading with five coordinates is still read, with its
  // points left at 0, while a domain of three numbers or a non-boolean Extend refuses the whole
  // shading. Cases without Domain or Extend expect 0 to 1 and false, false.
  const Case cases[] = {
      {"axial",
       "2 /Coords [1 2 3 4] /Domain [0.25 0.75] /Extend [true false]",
       true,
       0.25,
       0.75,
       true,
       false,
       {1, 2, 3, 4},
       {0, 0}},
      {"coords of the wrong count stay 0",
       "2 /Coords [1 2 3 4 5]",
       true,
       0,
       1,
       false,
       false,
       {0, 0, 0, 0},
       {0, 0}},
      {"radial, a negative radius raised to 0",
       "3 /Coords [1 2 -3 4 5 6] /Extend [false true]",
       true,
       0,
       1,
       false,
       true,
       {1, 2, 4, 5},
       {0, 6}},
      {"a domain of an odd count",
       "2 /Coords [0 0 1 0] /Domain [0 1 2]",
       false,
       0,
       0,
       false,
       false,
       {},
       {}},
      {"an extend that is no boolean",
       "2 /Coords [0 0 1 0] /Extend [1 0]",
       false,
       0,
       0,
       false,
       false,
       {},
       {}},
  };
  for (const Case& c : cases) {
    // The keys are joined straight after "/ShadingType ", so each text has to begin with the type
    // number: "2 /Coords ..." makes an axial shading and "3 /Coords ..." a radial one.
    std::map<int, std::string> objects = {
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
        {3,
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] /Resources << /Shading << /S << "
         "/ShadingType " +
             c.Keys + " /ColorSpace /DeviceGray " + function + " >> >> >> >>"}};
    PDFDocument document;
    test::LoadBytes(document, test::ObjectsFile(objects));
    // Casting to the class common to axial and radial shadings lets one loop check both.
    auto* shading = dynamic_cast<PDFGradientShading*>(
        document.Pages().GetPage(0)->GetResources()->GetShading(u"S"));
    // A failed assertion leaves the whole test, so later cases do not run after it.
    ASSERT_EQ(shading != nullptr, c.Read) << c.Name;
    if (!shading) continue;
    EXPECT_DOUBLE_EQ(shading->Domain().Min, c.DomainMin) << c.Name;
    EXPECT_DOUBLE_EQ(shading->Domain().Max, c.DomainMax) << c.Name;
    // ExtendX and ExtendY are the flags for the start and the end of the gradient, not for two
    // axes.
    EXPECT_EQ(shading->ExtendX(), c.ExtendStart) << c.Name;
    EXPECT_EQ(shading->ExtendY(), c.ExtendEnd) << c.Name;
    // The rectangle carries two points: Left and Top are x0 and y0, Right and Bottom are x1 and
    // y1. The radial coordinates 1 2 -3 4 5 6 give 1 2 4 5 here and the radii 0 and 6 below.
    const core::RectF& b = shading->Bounds();
    EXPECT_EQ((std::array<float, 4>{b.Left, b.Top, b.Right, b.Bottom}), c.Points) << c.Name;
    if (auto* radial = dynamic_cast<PDFRadialShading*>(shading))
      EXPECT_EQ((std::array<float, 2>{radial->Radius().X, radial->Radius().Y}), c.Radii) << c.Name;
  }
}

// Saves the model, lets qpdf judge the file's structure, then reads the same bytes into a second
// document to check that the values survived.
TEST(Shadings, WrittenBackAndCheckedByQpdf) {
  if (!test::HaveQpdf()) QV_PEER_MISSING() << "qpdf is not installed";
  PDFDocument document;
  test::LoadBytes(document, ShadingsFile());
  const std::string saved = test::SaveModel(document);
  qv::test::TempDir dir;
  const std::string path = core::U8(dir.File(u"saved.pdf"));
  // qpdf takes a path, so the bytes go to disk first, in a directory that must stay in scope until
  // it has run.
  PDFUtils::SaveToFile(core::U16(path),
                       std::span(reinterpret_cast<const uint8_t*>(saved.data()), saved.size()));
  std::string log;
  // qpdf exits with 0 only when it finds neither errors nor warnings, so a file it could merely
  // repair fails as well.
  EXPECT_EQ(qv::test::RunProgram({"qpdf", "--check", path}, log), 0) << log;
  // A fresh document makes the checks below depend on the saved bytes alone, not on objects the
  // first one already holds.
  PDFDocument again;
  test::LoadBytes(again, saved);
  PDFResources* resources = again.Pages().GetPage(0)->GetResources();
  auto* axial = dynamic_cast<PDFAxialShading*>(resources->GetShading(u"Sh0"));
  ASSERT_NE(axial, nullptr);
  EXPECT_EQ(axial->Functions().size(), 3u);
  EXPECT_TRUE(axial->UseAntiAliasing());
  // The paint types as read: 2 stays 2, an absent one is written as 1.
  auto* uncoloured = dynamic_cast<PDFTilingPattern*>(resources->GetPattern(u"P0"));
  ASSERT_NE(uncoloured, nullptr);
  EXPECT_FALSE(uncoloured->Colored());
  EXPECT_EQ(uncoloured->Commands().Count(), 2);
  auto* coloured = dynamic_cast<PDFTilingPattern*>(resources->GetPattern(u"P1"));
  ASSERT_NE(coloured, nullptr);
  EXPECT_TRUE(coloured->Colored());
  // The source file has no "/PaintType 1" anywhere, so this text can only come from writing "/P1".
  EXPECT_NE(saved.find("/PaintType 1"), std::string::npos);
  EXPECT_NE(saved.find("/PaintType 2"), std::string::npos);
  EXPECT_FLOAT_EQ(coloured->Matrix().GetA(), 2);
  auto* shadingPattern = dynamic_cast<PDFShadingPattern*>(resources->GetPattern(u"P2"));
  ASSERT_NE(shadingPattern, nullptr);
  ASSERT_NE(shadingPattern->Shading(), nullptr);
  EXPECT_DOUBLE_EQ(shadingPattern->GraphicsState()->StrokingColorAlpha(), 0.5);
}

// A tile whose resources list the tile itself and paint with it is freed with its
// document.
TEST(Shadings, SelfListingTileIsFreed) {
  std::map<int, std::string> objects;
  objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
  objects[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
  objects[3] =
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 20 20] /Contents 4 0 R /Resources "
      "<< /Pattern << /P0 5 0 R >> >> >>";
  objects[4] = test::StreamBody("", "/Pattern cs /P0 scn 0 0 20 20 re f");
  objects[5] = test::StreamBody(
      "/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 "
      "/YStep 10 /Resources 6 0 R",
      "/Pattern cs /Self scn 0 0 5 5 re f");
  // Closes the cycle: tile 5 names these resources, and they list tile 5 again.
  objects[6] = "<< /Pattern << /Self 5 0 R >> >>";
  PDFDocument document;
  test::LoadBytes(document, test::ObjectsFile(objects));
  auto* tile = dynamic_cast<PDFTilingPattern*>(
      document.Pages().GetPage(0)->GetResources()->GetPattern(u"P0"));
  ASSERT_NE(tile, nullptr);
  ASSERT_NE(tile->Resources(), nullptr);
  // Comparing pointers shows that the inner name leads back to the same model object, not to a
  // second copy of the tile.
  EXPECT_EQ(tile->Resources()->GetPattern(u"Self"), tile);
  EXPECT_EQ(tile->Commands().Count(), 4);
}

// pdftocairo writes the page's shadings and tiles as shadings and patterns of its own.
TEST(Shadings, EveryShadingAndPatternPdftocairoWrote) {
  if (qv::test::FindProgram("pdftocairo").empty())
    QV_PEER_MISSING() << "poppler-utils is not installed";
  qv::test::TempDir dir;
  const std::string in = core::U8(dir.File(u"in.pdf"));
  const std::string out = core::U8(dir.File(u"out.pdf"));
  const std::string file = ShadingsFile();
  PDFUtils::SaveToFile(core::U16(in),
                       std::span(reinterpret_cast<const uint8_t*>(file.data()), file.size()));
  std::string log;
  ASSERT_EQ(qv::test::RunProgram({"pdftocairo", "-pdf", in, out}, log), 0) << log;
  PDFDocument document;
  test::LoadBytes(document, qv::test::ReadFile(core::U16(out)));
  ASSERT_EQ(document.PageCount(), 1);
  // The page's and its forms' resources may hold them.
  int shadings = 0, patterns = 0, unread = 0;
  PDFDocumentRepository& repository = document.Repository();
  // Object numbers start at 1, as 0 heads the free list, and the largest number is included.
  for (int32_t n = 1; n <= repository.MaxObjectNumber(); ++n) {
    PDFDictionary* dictionary = nullptr;
    // A number whose object cannot be read as a dictionary is passed over: after an exception the
    // pointer is still null and the loop goes on.
    try {
      dictionary = repository.GetDictionary(n);
    } catch (const core::Exception&) {
    }
    if (!dictionary) continue;
    for (const auto& entry : dictionary->Entries()) {
      if (entry.Key != u"Shading" && entry.Key != u"Pattern") continue;
      PDFDictionary* list = dictionary->GetDictionary(entry.Key);
      // In a shading pattern "/Shading" is one shading, not a list of names, as in object 8 of
      // ShadingsFile. Without the PatternType check, its keys such as Coords would be taken for
      // shadings.
      if (!list || dictionary->Contains(u"PatternType")) continue;
      for (const auto& item : list->Entries()) {
        Ref<PDFObject> object =
            entry.Key == u"Shading"
                ? Ref<PDFObject>(CreateShading(repository.Parent(), item.Value.get()))
                : Ref<PDFObject>(CreatePattern(repository.Parent(), item.Value.get()));
        // Counts the entry before looking at the result, so refused ones are included, and an
        // object listed under two names counts twice.
        ++(entry.Key == u"Shading" ? shadings : patterns);
        if (!object) ++unread;
      }
    }
  }
  // Keeps the next check from passing on nothing: had the walk found no lists, unread would be 0
  // too.
  EXPECT_GE(shadings + patterns, 2);
  EXPECT_EQ(unread, 0);
}

}  // namespace shadings_test
}  // namespace qv::pdf
