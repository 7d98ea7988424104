// The picture of an image selection: the image's pixels at its own resolution, only the
// selected area, and dense images kept within the bitmap limits.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pdf/model/document.h"
#include "pdf/model/imaging/document_image.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/model/tests/peer_files.h"
#include "pdf/model/text/recognized_text.h"
#include "pdf/viewer/page_export.h"
#include "pdf/viewer/selection.h"

namespace qv::pdf {
namespace {

using platform::imaging::Argb;
using platform::imaging::MakeArgb;

// A 200 × 200 page (rotated by `rotate`) with a stroked frame, a text line and one RGB image
// of `width` × `height` pixels drawn over `placement` ("w 0 0 h x y"). The image's quarters
// are red (top left), green (top right), blue (bottom left) and white.
std::string ImagePage(int width, int height, const std::string& placement, int rotate = 0) {
  std::string pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool right = x >= width / 2, bottom = y >= (height + 1) / 2;
      const char r = (!right && !bottom) || (right && bottom) ? '\xff' : 0;
      const char g = right ? '\xff' : 0;
      const char b = bottom ? '\xff' : 0;
      pixels += {r, g, b};
    }
  const std::string content = "0 0 0 RG 5 w 40 40 120 120 re S\nq " + placement +
                              " cm /Im1 Do Q\nBT /F1 10 Tf 10 10 Td (text) Tj ET";
  const std::map<int, std::string> objects = {
      {1, "<< /Type /Catalog /Pages 2 0 R >>"},
      {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
      {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Rotate " + std::to_string(rotate) +
              " /Contents 4 0 R /Resources << /XObject << /Im1 5 0 R >> /Font << /F1 6 0 R >> "
              ">> >>"},
      {4, test::StreamBody("", content)},
      {5, test::StreamBody("/Type /XObject /Subtype /Image /Width " + std::to_string(width) +
                               " /Height " + std::to_string(height) +
                               " /ColorSpace /DeviceRGB /BitsPerComponent 8",
                           pixels)},
      {6, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}};
  return test::ObjectsFile(objects);
}

// The page's image as a selection of `clip` (all zero: the whole image).
PDFImageSelection SelectImage(PDFDocument& document, const core::RectF& clip = {}) {
  Ref<PDFRecognizedContent> content =
      document.Pages().GetPage(0)->CreateRecognizedContent({PDFRecognitionObject::rmImages}, true);
  EXPECT_EQ(content->Images().size(), 1u);
  const PDFImage& image = *content->Images().front();
  return PDFImageSelection(0, 0, image.DocumentImage()->GUID(), 0, image.Bounds(), clip);
}

Argb Red() {
  return MakeArgb(255, 0, 0);
}
Argb Green() {
  return MakeArgb(0, 255, 0);
}
Argb Blue() {
  return MakeArgb(0, 0, 255);
}
Argb White() {
  return MakeArgb(255, 255, 255);
}

TEST(ImageSelection, PictureOfTheSelectedArea) {
  const struct {
    const char* name;
    int rotate;
    core::RectF clip;
    int width, height;
    Argb topLeft, topRight, bottomLeft, bottomRight;
  } cases[] = {
      // 20 × 10 pixels over 100 × 50 units: 0.2 pixels a unit.
      {"the whole image", 0, {}, 20, 10, Red(), Green(), Blue(), White()},
      {"a rotated page, drawn upright", 90, {}, 20, 10, Red(), Green(), Blue(), White()},
      {"its right half", 0, {100, 0, 200, 200}, 10, 10, Green(), Green(), White(), White()},
      {"its upper half (y up)", 0, {0, 125, 200, 200}, 20, 5, Red(), Green(), Red(), Green()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PDFDocument document;
    test::LoadBytes(document, ImagePage(20, 10, "100 0 0 50 50 100", c.rotate));
    const PDFImageSelection selection = SelectImage(document, c.clip);
    ASSERT_TRUE(selection.Bitmap(document.Pages()));
    EXPECT_EQ(selection.Bitmap(document.Pages())->Width(), 20);
    const auto picture = selection.RenderPicture(document.Pages());
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->Width(), c.width);
    ASSERT_EQ(picture->Height(), c.height);
    // Pixels a little inside the corners; the frame and the text are not drawn.
    const int r = c.width - 2, b = c.height - 1;
    EXPECT_EQ(picture->Pixel(1, 0), c.topLeft);
    EXPECT_EQ(picture->Pixel(r, 0), c.topRight);
    EXPECT_EQ(picture->Pixel(1, b), c.bottomLeft);
    EXPECT_EQ(picture->Pixel(r, b), c.bottomRight);
  }
}

TEST(ImageSelection, DenseImagesStayWithinTheLimits) {
  const struct {
    const char* name;
    int width;
    std::string placement;
    int pictureWidth, pictureHeight;
  } cases[] = {
      // 10,000 pixels over one unit: the page at that resolution would be 2,000,000 a side.
      {"only the area is drawn", 10000, "1 0 0 0.1 50 50", 10000, 1000},
      {"a side beyond 16384 is lowered", 40000, "1 0 0 0.01 50 50", 16384, 164},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PDFDocument document;
    test::LoadBytes(document, ImagePage(c.width, 1, c.placement));
    const auto picture = SelectImage(document).RenderPicture(document.Pages());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), c.pictureWidth);
    EXPECT_NEAR(picture->Height(), c.pictureHeight, 1);
    EXPECT_LE(int64_t(picture->Width()) * picture->Height(), PDFDocumentExport::kMaxBitmapPixels);
    EXPECT_EQ(picture->Pixel(picture->Width() / 4, picture->Height() / 2), Red());
  }
}

TEST(ImageSelection, NoPictureWithoutTheImage) {
  PDFDocument document;
  test::LoadBytes(document, ImagePage(4, 2, "100 0 0 50 50 100"));
  const PDFImageSelection other(0, 0, u"not an image", 0, {50, 100, 150, 150}, {});
  EXPECT_FALSE(other.Bitmap(document.Pages()));
  EXPECT_FALSE(other.RenderPicture(document.Pages()));
  const PDFImageSelection otherPage(0, 0, u"x", 3, {50, 100, 150, 150}, {});
  EXPECT_FALSE(otherPage.RenderPicture(document.Pages()));
}

TEST(ImageSelection, ControllerPictureTurnedCopiedAndGuarded) {
  PDFDocument document;
  test::LoadBytes(document, ImagePage(20, 10, "100 0 0 50 50 100", 90));
  PDFViewerSelectionController controller(
      [&]() -> const PDFPageList* { return &document.Pages(); });
  bool allowed = true;
  PDFRotationAngle view = PDFRotationAngle::Angle0;
  std::vector<platform::imaging::Bitmap> pictures;
  std::vector<core::String> texts;
  controller.ContentExtractionAllowed = [&] { return allowed; };
  controller.ViewRotation = [&] { return view; };
  controller.SetClipboardBitmap = [&](const platform::imaging::Bitmap& b) {
    pictures.push_back(b);
  };
  controller.SetClipboardText = [&](const core::String& t) { texts.push_back(t); };

  EXPECT_FALSE(controller.AsBitmap());  // nothing selected
  controller.SetSelection(std::make_unique<PDFImageSelection>(SelectImage(document)));
  // The page turns 90 degrees clockwise: the top-left red quarter goes to the top right.
  auto picture = controller.AsBitmap();
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->Width(), 10);
  ASSERT_EQ(picture->Height(), 20);
  EXPECT_EQ(picture->Pixel(8, 1), Red());
  EXPECT_EQ(picture->Pixel(1, 18), White());
  // A view turned back by the page's own rotation shows it upright.
  for (PDFRotationAngle angle : {PDFRotationAngle::Plus90, PDFRotationAngle::Minus90})
    if (document.Pages().GetPage(0)->CalculateRotationAngle(angle) == 0) view = angle;
  picture = controller.AsBitmap();
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Width(), 20);
  EXPECT_EQ(picture->Pixel(1, 0), Red());
  EXPECT_TRUE(controller.AsText().empty());  // not a text selection

  controller.CopyToClipboard();
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0], *picture);
  EXPECT_TRUE(texts.empty());

  allowed = false;  // no right to extract content: nothing is given out
  EXPECT_FALSE(controller.AsBitmap());
  controller.CopyToClipboard();
  controller.Select(PDFPageTextRange::Create(0));
  EXPECT_TRUE(controller.AsText().empty());
  controller.CopyToClipboard();
  EXPECT_EQ(pictures.size(), 1u);
  EXPECT_TRUE(texts.empty());
  allowed = true;
  controller.CopyToClipboard();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(core::U8(texts[0]), "text\r\n");
}

}  // namespace
}  // namespace qv::pdf
