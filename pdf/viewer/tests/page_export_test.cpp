// Page export: sizes by width and zoom, PNG files per page, multi-page TIFF, and the
// errors of pages too large for a bitmap and of failed exports.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/file_utils.h"
#include "pdf/objects/exceptions.h"
#include "pdf/viewer/page_export.h"
#include "pdf/viewer/tests/viewer_fixtures.h"
#include "platform/graphics/image.h"
#include "platform/imaging/image_codecs.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf::test {
namespace {

TEST(PageExport, SizesByWidthAndZoom) {
  PDFDocument document;
  // Both pages are 612 by 792 points; the second carries its own rotation of 90 degrees, so a swap
  // of sides can come from the page or from the angle passed in.
  LoadFixture(document, ViewerFixturePdf({{612, 792, 0}, {612, 792, 90}}));
  struct Case {
    int32_t Page;
    int32_t Width;  // 0: by zoom 1
    PDFRotationAngle Angle;
    core::Size Expected;
  };
  // Zoom 1 gives 96 pixels for 72 points: 612 * 4 / 3 = 816 and 792 * 4 / 3 = 1056. By width, the
  // height follows the page's proportions: 200 * 792 / 612 = 258.8, rounded to 259.
  const Case cases[] = {
      {0, 200, PDFRotationAngle::Angle0, {200, 259}},
      {0, 0, PDFRotationAngle::Angle0, {816, 1056}},
      {0, 0, PDFRotationAngle::Plus90, {1056, 816}},
      {1, 0, PDFRotationAngle::Angle0, {1056, 816}},  // the page's own rotation
  };
  for (const Case& c : cases) {
    platform::imaging::Bitmap bitmap;
    ASSERT_TRUE(
        c.Width
            ? PDFDocumentExport::ExportToBitmapBySize(document, c.Page, c.Width, c.Angle, bitmap)
            : PDFDocumentExport::ExportToBitmapByZoomFactor(document, c.Page, 1, c.Angle, bitmap));
    EXPECT_EQ(bitmap.Width(), c.Expected.Width) << c.Page << " " << c.Width;
    EXPECT_EQ(bitmap.Height(), c.Expected.Height) << c.Page << " " << c.Width;
  }
  platform::imaging::Bitmap bitmap;
  // A callback that returns true stops the export, which is reported as false and not as an
  // exception.
  EXPECT_FALSE(PDFDocumentExport::ExportToBitmapByZoomFactor(
      document, 0, 1, PDFRotationAngle::Angle0, bitmap, [] { return true; }));
  // Page indexes start at 0, so 2 is one past the last page of this document and throws.
  EXPECT_THROW(PDFDocumentExport::ExportToBitmapByZoomFactor(document, 2, 1,
                                                             PDFRotationAngle::Angle0, bitmap),
               PDFException);
}

std::string Identify(const core::String& path) {
  std::string out;
  // The format ends in a newline, so a file with several images gives one line for each, in page
  // order. A failed run returns text that can't match an expected size, and the test then shows
  // the program's output.
  if (qv::test::RunProgram({"identify", "-format", "%w x %h\n", core::U8(path)}, out) != 0)
    return "failed: " + out;
  return out;
}

TEST(PageExport, PngFilesAndAMultiPageTiff) {
  PDFDocument document;
  LoadFixture(document, ViewerFixturePdf({{612, 792, 0}, {150, 75, 0}, {792, 612, 0}}));
  qv::test::TempDir dir;
  // File names are the prefix plus the zero-based page index, so three pages end at p2.png.
  ASSERT_TRUE(PDFDocumentExport::ExportToBitmaps(document, dir.File(u"pages"), u"p", 1,
                                                 PDFRotationAngle::Angle0));
  for (const char16_t* name : {u"pages/p0.png", u"pages/p1.png", u"pages/p2.png"})
    EXPECT_TRUE(std::filesystem::exists(core::U8(dir.File(name)))) << core::U8(name);
  EXPECT_FALSE(std::filesystem::exists(core::U8(dir.File(u"pages/p3.png"))));
  const platform::imaging::Bitmap first =
      platform::imaging::LoadImageFromFile(dir.File(u"pages/p0.png"));
  EXPECT_EQ(first.Width(), 816);

  const core::String tiff = dir.File(u"all.tiff");
  ASSERT_TRUE(PDFDocumentExport::ExportToTIFF(document, tiff, 1, PDFRotationAngle::Angle0));
  platform::graphics::Image image;
  ASSERT_TRUE(PDFDocumentExport::ExportToTIFF(document, 1, image, PDFRotationAngle::Angle0));
  EXPECT_FALSE(image.Empty());
  // Without the identify program the remaining size checks are skipped; checks that don't need it
  // belong above this line.
  if (qv::test::FindProgram("identify").empty()) return;
  EXPECT_EQ(Identify(tiff), "816 x 1056\n200 x 100\n1056 x 816\n");
  EXPECT_EQ(Identify(dir.File(u"pages/p1.png")), "200 x 100\n");
  EXPECT_EQ(Identify(dir.File(u"pages/p2.png")), "1056 x 816\n");
}

TEST(PageExport, PagesTooLargeForABitmapFailClearly) {
  PDFDocument document;
  // The first page fits and only the second is too large, at about 1,333,333 pixels a side, so the
  // TIFF exports below fail after a page that could be rendered.
  LoadFixture(document, ViewerFixturePdf({{150, 75, 0}, {1000000, 1000000, 0}}));
  platform::imaging::Bitmap bitmap;
  try {
    PDFDocumentExport::ExportToBitmapByZoomFactor(document, 1, 1, PDFRotationAngle::Angle0, bitmap);
    ADD_FAILURE() << "no error";
  } catch (const PDFException& e) {
    EXPECT_NE(std::string(e.what()).find("at most 16384 pixels a side"), std::string::npos)
        << e.what();
  }
  // The longer side decides here: 16384 / 20000 = 0.8192. A bitmap exactly 16384 wide keeps factor
  // 1.
  EXPECT_EQ(PDFDocumentExport::BitmapReduction(20000, 100), 16384.0 / 20000);
  EXPECT_EQ(PDFDocumentExport::BitmapReduction(16384, 4096), 1);
  // Both sides are under 16384, so the reduction comes from the total of 100,000,000 pixels.
  EXPECT_LT(PDFDocumentExport::BitmapReduction(10000, 10000), 1);

  // A failed TIFF export reaches the caller and writes no file; an older file stays.
  qv::test::TempDir dir;
  const core::String tiff = dir.Write(u"old.tiff", "old");
  EXPECT_THROW(PDFDocumentExport::ExportToTIFF(document, tiff, 1, PDFRotationAngle::Angle0),
               PDFException);
  EXPECT_EQ(qv::test::ReadFile(tiff), "old");
  EXPECT_THROW(
      PDFDocumentExport::ExportToTIFF(document, dir.File(u"new.tiff"), 1, PDFRotationAngle::Angle0),
      PDFException);
  EXPECT_FALSE(std::filesystem::exists(core::U8(dir.File(u"new.tiff"))));
  platform::graphics::Image image;
  // The in-memory export throws as well and leaves the caller's image empty, with no first page in
  // it.
  EXPECT_THROW(PDFDocumentExport::ExportToTIFF(document, 1, image, PDFRotationAngle::Angle0),
               PDFException);
  EXPECT_TRUE(image.Empty());
}

}  // namespace
}  // namespace qv::pdf::test
