// Generated appearances: the note icon table's layers and extent, opacity, and the image
// signature's nested form with the image placed by its fit mode.
#include "pdf/model/annotations/appearance_builders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "pdf/model/content/command_constructor.h"
#include "pdf/model/content/xobjects.h"
#include "pdf/model/document.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/graphics_state_parameters.h"
#include "pdf/model/resources.h"
#include "pdf/model/tests/peer_files.h"
#include "pdf/objects/shared_types.h"

namespace qv::pdf {
namespace {

// Gives the builder's operators as one string, so a test can compare them exactly, leading spaces
// included.
std::string AppearanceText(const PDFCommandConstructor& builder) {
  const PDFBytesArray bytes = builder.Commands();
  return std::string(bytes.begin(), bytes.end());
}

// Checks each icon's template by counting its placeholders and testing the points of its path
// operators. Icon names, layer counts and table size are compared together, so adding an icon
// means adding a row here.
TEST(NoteIcons, LayersAndExtent) {
  // The count is the number of layers, one more than the "%s" places between them: Comment with 5
  // layers must hold four.
  const std::pair<const char16_t*, int> layers[] = {
      {u"Check", 2},        {u"Comment", 5},
      {u"CrossHairs", 2},   {u"Cross", 2},
      {u"Circle", 2},       {u"Help", 2},
      {u"Insert", 2},       {u"Key", 2},
      {u"NewParagraph", 3}, {u"Paragraph", 2},
      {u"RightArrow", 2},   {u"RightPointer", 2},
      {u"Star", 2},         {u"UpArrow", 2},
      {u"UpLeftArrow", 2},  {u"QVTextMarkupDefaultIcon", 6}};
  const PDFAnnotationIcons& icons = GetAnnotationIcons();
  // Two calls must give the very same table, not equal copies of it.
  EXPECT_EQ(&icons, &GetAnnotationIcons());
  // With the lookups below this makes the match exact: as many entries as rows here, and each
  // row's name present.
  EXPECT_EQ(icons.size(), std::size(layers));
  for (const auto& [name, count] : layers) {
    SCOPED_TRACE(core::U8(name));
    const auto it = icons.find(name);
    ASSERT_NE(it, icons.end());
    const std::string& fragment = it->second;
    size_t states = 0;
    for (size_t at = fragment.find("%s"); at != std::string::npos; at = fragment.find("%s", at + 1))
      ++states;
    EXPECT_EQ(static_cast<int>(states), count - 1);
    EXPECT_EQ(fragment.substr(fragment.size() - 2), " Q");
    // Every point of every layer lies in the icon's box, outline bands included: a band on
    // the wrong side of a shape touching the box would leave it.
    std::istringstream tokens(fragment);
    // Numbers pile up over the whole fragment and are not cleared. At an "m" or "l" the last two
    // are that operator's x and y, so earlier operands do no harm. Points of other path operators
    // are not checked.
    std::vector<double> numbers;
    for (std::string token; tokens >> token;) {
      if (token == "m" || token == "l") {
        ASSERT_GE(numbers.size(), 2u);
        const double x = numbers[numbers.size() - 2], y = numbers.back();
        EXPECT_TRUE(x >= -0.02 && x <= 7.70 && y >= 0.30 && y <= 8.02) << x << " " << y;
      }
      char* end = nullptr;
      const double value = std::strtod(token.c_str(), &end);
      // A token counts as a number only if strtod used all of it, which keeps operators and "%s"
      // out of the list.
      if (end && *end == 0 && !token.empty()) numbers.push_back(value);
    }
  }
}

TEST(Opacity, WrittenOnlyBelowOne) {
  Ref<PDFXForm> form = MakeRef<PDFXForm>(nullptr, PDFRectangle(0, 0, 10, 10));
  PDFXFormCommandConstructor opaque(form.get());
  SetAppearanceOpacity(opaque, 1);
  EXPECT_EQ(AppearanceText(opaque), "");
  PDFXFormCommandConstructor half(form.get());
  SetAppearanceOpacity(half, 0.5f);
  // Below 1 the opacity becomes a graphics state in the form's own resources, and the commands
  // select it by name with "gs".
  EXPECT_EQ(AppearanceText(half), " /P0 gs");
  auto* state = dynamic_cast<PDFGraphicsStateParameters*>(
      form->Resources()->GraphicsStateParametersList().Lookup(u"P0"));
  ASSERT_NE(state, nullptr);
  // Both alphas must be set, because PDF keeps one for strokes and one for fills, and an icon can
  // use either.
  EXPECT_TRUE(state->IsAssigned(PDFGraphicsStateParameters::kStrokingColorAlpha));
  EXPECT_TRUE(state->IsAssigned(PDFGraphicsStateParameters::kNonStrokingColorAlpha));
  EXPECT_EQ(state->StrokingColorAlpha(), 0.5);
  EXPECT_EQ(state->NonStrokingColorAlpha(), 0.5);
}

TEST(ImageSignature, PlacedImageInANestedForm) {
  using platform::graphics::ImageFitMode;
  // One fit mode and where the image must land, in whole units.
  struct Case {
    ImageFitMode mode;
    PDFRectangle placed;
  };
  // The content rectangle (0.5, 0.2)-(100.7, 50.9) becomes the whole frame (1, 0)-(100, 51).
  const Case cases[] = {{ImageFitMode::ifmStretch, {1, 0, 100, 51}},
                        {ImageFitMode::ifmNormal, {41, 21, 61, 31}},
                        {ImageFitMode::ifmProportionalStretch, {1, 1, 100, 50}}};
  // For the 20 by 10 image in the 99 by 51 frame: normal mode centres it on (50.5, 25.5), giving
  // 40.5 to 60.5 across and 20.5 to 30.5 up, expected as 41, 61, 21 and 31. The proportional fit
  // takes the smaller ratio, 99 / 20 = 4.95, so the height is 49.5 and runs from 0.75 to 50.25,
  // expected as 1 and 50.
  for (const Case& c : cases) {
    // No image is needed here, since only its size enters the placement.
    PDFImageSignatureAppearanceBuilder builder(nullptr, {20, 10}, PDFTransformationMatrix(),
                                               PDFRectangle(0.5f, 0.2f, 100.7f, 50.9f), c.mode);
    EXPECT_TRUE(PDFRectangle::Equal(builder.ImageRectangle(), c.placed, 1e-4f))
        << static_cast<int>(c.mode) << ": " << builder.ImageRectangle().Left << " "
        << builder.ImageRectangle().Bottom << " " << builder.ImageRectangle().Right << " "
        << builder.ImageRectangle().Top;
  }

  PDFDocument document;
  test::LoadBytes(document, test::ObjectsFile(
                                {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                                 {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
                                 {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] >>"}}));
  // The image is passed as a form whose box is the unit square.
  Ref<PDFXForm> image = document.Repository().CreateForm(PDFRectangle(0, 0, 1, 1));
  Ref<PDFXForm> form = document.Repository().CreateForm(PDFRectangle(0, 0, 120, 60));
  PDFImageSignatureAppearanceBuilder builder(image.get(), {20, 10},
                                             PDFTransformationMatrix(1, 0, 0, 1, 5, 5),
                                             PDFRectangle(0, 0, 100, 50), ImageFitMode::ifmStretch);
  builder.CreateAppearance(*form);
  // The count is asserted first because the next line takes the command at index 2, the one that
  // draws the nested form.
  ASSERT_EQ(form->Commands().Count(), 4);
  PDFXForm* inner = form->Commands().GetItem(2)->GetXForm();
  ASSERT_NE(inner, nullptr);
  // The file holds objects 1 to 3, so a higher number shows that the nested form was filed as a
  // new object of the document.
  EXPECT_GT(inner->Number(), 3);
  EXPECT_TRUE(PDFRectangle::Equals(inner->BBox(), form->BBox()));
  // "cm" of the content matrix, then "q", "cm" of the placed rectangle, "Do", "Q".
  EXPECT_EQ(inner->Commands().Count(), 5);
}

}  // namespace
}  // namespace qv::pdf
