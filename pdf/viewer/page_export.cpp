// Page export to images: sizes, the rendering of one page, PNG files and multi-page TIFF.
#include "pdf/viewer/page_export.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/file_utils.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/objects/exceptions.h"
#include "pdf/render/graphics_device.h"
#include "platform/graphics/canvas_argb.h"
#include "platform/graphics/image.h"
#include "platform/imaging/image_codecs.h"

namespace qv::pdf {

namespace {

// A pixel count from a computed length: not a number gives 0, the rest is kept in range.
int32_t ExportPixels(double v) {
  // Written as a negated test so that NaN, which fails every comparison, is caught together with
  // zero and negative lengths.
  if (!(v > 0)) return 0;
  // 2e9 is below the int32_t maximum of 2147483647, so the cast stays defined even for an infinite
  // length.
  return static_cast<int32_t>(std::min(v, 2e9));
}

bool ExportTurned(PDFRotationAngle angle) {
  // A quarter turn in either direction exchanges width and height; the size methods swap their
  // sides when this is true.
  return angle == PDFRotationAngle::Plus90 || angle == PDFRotationAngle::Minus90;
}

PDFPage& ExportPageAt(PDFDocument& document, int32_t pageIndex) {
  // The range is checked before the page is fetched, because the result is dereferenced straight
  // away.
  if (pageIndex < 0 || pageIndex >= document.Pages().Count())
    throw PDFException("The page index " + std::to_string(pageIndex) +
                       " is outside the document's pages.");
  return *document.Pages().GetPage(pageIndex);
}

void CheckExportSize(const core::Size& size) {
  if (size.Width <= 0 || size.Height <= 0)
    throw PDFException("The page is empty: it cannot be exported to an image.");
  // An export is refused instead of shrunk, unlike FittedPageBitmap. The limit itself passes:
  // 16384 x 4096 is exactly 67108864 pixels and gives a factor of 1, while 16384 x 4097 gives less
  // than 1 and throws.
  if (PDFDocumentExport::BitmapReduction(size.Width, size.Height) < 1)
    throw PDFException("The page image would be " + std::to_string(size.Width) + " x " +
                       std::to_string(size.Height) +
                       " pixels; an exported page may have at most 16384 pixels a side and "
                       "67108864 pixels.");
}

// Renders the page into a white bitmap of `size` at `scale`; false when cancelled.
bool RenderExportBitmap(PDFPage& page, core::Size size, float scale, PDFRotationAngle angle,
                        const PDFCancelCallback& cancel, platform::imaging::Bitmap& out) {
  // Asked before the canvas is made, so a call that is already cancelled costs no bitmap memory.
  // In both cancelled cases `out` is left as it was.
  if (cancel && cancel()) return false;
  platform::graphics::ArgbImageCanvas canvas(size.Width, size.Height, 0xFFFFFFFF);
  PDFRenderParameters parameters;
  // The parameters point at the local canvas, so they must not outlive this call.
  parameters.Canvas = &canvas;
  parameters.Rect = {0, 0, size.Width, size.Height};
  parameters.ScaleFactor = scale;
  parameters.Rotation = angle;
  parameters.CancelCallback = cancel;
  PDFRenderPage(page, parameters);
  // The rendering was given the same callback and may have stopped part way; asking again keeps an
  // incomplete picture from being returned as a finished one.
  if (cancel && cancel()) return false;
  out = canvas.ToBitmap();
  return true;
}

void ReportExportProgress(IPDFExportProgressListener* handler, int32_t done, int32_t total) {
  if (handler) handler->OnExportProgress(done, total);
}

}  // namespace

double PDFDocumentExport::BitmapReduction(double width, double height) {
  // A size that is empty, negative or NaN needs no shrinking and must not reach the divisions
  // below.
  if (!(width > 0) || !(height > 0)) return 1;
  double factor = std::min({1.0, kMaxBitmapSide / width, kMaxBitmapSide / height});
  const double pixels = width * height;
  // The side limits alone are not enough: 16384 x 16384 passes them with factor 1 but has four
  // times the allowed pixels. The factor applies to both sides, so the square root is taken:
  // sqrt(1/4) = 0.5, giving 8192 x 8192.
  if (pixels > double(kMaxBitmapPixels))
    factor = std::min(factor, std::sqrt(double(kMaxBitmapPixels) / pixels));
  return factor;
}

core::Size PDFDocumentExport::FittedPageBitmap(const PDFPage& page, float scale,
                                               PDFRotationAngle angle, float& fittedScale) {
  const core::PointF size = page.Size();
  // A user unit below 1 counts as 1.
  const double unitScale = double(scale) * std::max(1, page.UserUnit());
  double width = std::fabs(double(size.X)) * unitScale;
  double height = std::fabs(double(size.Y)) * unitScale;
  if (ExportTurned(angle)) std::swap(width, height);
  // A length that is not finite or is under one pixel yields scale 0, with both returned sides at
  // least 1.
  if (!std::isfinite(width) || !std::isfinite(height) || width < 1 || height < 1) {
    fittedScale = 0;
    return {std::max(1, ExportPixels(width)), std::max(1, ExportPixels(height))};
  }
  const double reduction = BitmapReduction(width, height);
  // The same reduction goes into the scale and the sides, so the page still fills its bitmap. A
  // page of 8192 x 8192 units at scale 2 would need 16384 x 16384 pixels; the reduction of 0.5
  // gives 8192 x 8192 at scale 1.
  fittedScale = static_cast<float>(unitScale * reduction);
  return {std::max(1, ExportPixels(std::round(width * reduction))),
          std::max(1, ExportPixels(std::round(height * reduction)))};
}

core::Size PDFDocumentExport::PageSizeByWidth(const PDFPage& page, int32_t width,
                                              PDFRotationAngle angle, float* scale) {
  const core::PointF size = page.Size();
  // The floor keeps the division defined for a page of zero or negative width; the height then
  // becomes huge or 0, which CheckExportSize rejects.
  const double w = size.X > 1e-6 ? double(size.X) : 1e-6;
  const double s = width / w;
  // The height keeps the page's proportions: 612 x 792 units at width 1224 gives scale 2 and
  // height 1584.
  const double height = std::round(double(width) * size.Y / w);
  core::Size result{width, ExportPixels(height)};
  if (scale) *scale = static_cast<float>(s);
  // `width` is the side before turning: in the example above a quarter turn returns 1584 x 1224,
  // while the scale stays 2.
  if (ExportTurned(angle)) std::swap(result.Width, result.Height);
  return result;
}

core::Size PDFDocumentExport::PageSizeByZoom(const PDFPage& page, double zoomFactor,
                                             PDFRotationAngle angle, float* scale) {
  const core::PointF size = page.Size();
  // A zoom of 1 means 100% here, whereas Preview counts zoom in percent. With user unit 1 the
  // scale is 1.333, so a page of 595 x 842 units becomes 793 x 1122 pixels, the 1122.67 being cut,
  // not rounded.
  const double s = std::max(1, page.UserUnit()) * zoomFactor * 96.0 / 72.0;
  const auto side = [](double v) { return ExportPixels(std::trunc(v)); };
  core::Size result{side(size.X * s), side(size.Y * s)};
  if (scale) *scale = static_cast<float>(s);
  if (ExportTurned(angle)) std::swap(result.Width, result.Height);
  return result;
}

bool PDFDocumentExport::RenderPageBySize(PDFPage& page, int32_t width, PDFRotationAngle angle,
                                         platform::imaging::Bitmap& bitmap,
                                         const PDFCancelCallback& cancel) {
  float scale = 1;
  const core::Size size = PageSizeByWidth(page, width, angle, &scale);
  // The check throws before any canvas of that size is allocated. Size and scale come from one
  // call and must be passed on together.
  CheckExportSize(size);
  return RenderExportBitmap(page, size, scale, angle, cancel, bitmap);
}

bool PDFDocumentExport::RenderPageByZoom(PDFPage& page, double zoomFactor, PDFRotationAngle angle,
                                         platform::imaging::Bitmap& bitmap,
                                         const PDFCancelCallback& cancel) {
  float scale = 1;
  const core::Size size = PageSizeByZoom(page, zoomFactor, angle, &scale);
  CheckExportSize(size);
  return RenderExportBitmap(page, size, scale, angle, cancel, bitmap);
}

bool PDFDocumentExport::ExportToBitmapBySize(PDFDocument& document, int32_t pageIndex,
                                             int32_t width, PDFRotationAngle angle,
                                             platform::imaging::Bitmap& bitmap,
                                             const PDFCancelCallback& cancel) {
  return RenderPageBySize(ExportPageAt(document, pageIndex), width, angle, bitmap, cancel);
}

bool PDFDocumentExport::ExportToBitmapBySize(PDFDocument& document, int32_t pageIndex,
                                             int32_t width, PDFRotationAngle angle,
                                             platform::graphics::Image& image,
                                             const PDFCancelCallback& cancel) {
  // Rendering goes into a local bitmap, so the caller's image is not touched when the export is
  // cancelled or throws.
  platform::imaging::Bitmap bitmap;
  if (!ExportToBitmapBySize(document, pageIndex, width, angle, bitmap, cancel)) return false;
  image.SetBitmap(std::move(bitmap));
  return true;
}

bool PDFDocumentExport::ExportToBitmapByZoomFactor(PDFDocument& document, int32_t pageIndex,
                                                   double zoomFactor, PDFRotationAngle angle,
                                                   platform::imaging::Bitmap& bitmap,
                                                   const PDFCancelCallback& cancel) {
  return RenderPageByZoom(ExportPageAt(document, pageIndex), zoomFactor, angle, bitmap, cancel);
}

bool PDFDocumentExport::ExportToBitmapByZoomFactor(PDFDocument& document, int32_t pageIndex,
                                                   double zoomFactor, PDFRotationAngle angle,
                                                   platform::graphics::Image& image,
                                                   const PDFCancelCallback& cancel) {
  platform::imaging::Bitmap bitmap;
  if (!ExportToBitmapByZoomFactor(document, pageIndex, zoomFactor, angle, bitmap, cancel))
    return false;
  image.SetBitmap(std::move(bitmap));
  return true;
}

bool PDFDocumentExport::ExportToBitmaps(PDFDocument& document, const core::String& folder,
                                        const core::String& filePrefix, double zoomFactor,
                                        PDFRotationAngle angle,
                                        IPDFExportProgressListener* handler) {
  // The delimiter is needed because the file names below are made by plain concatenation.
  const core::String path = core::IncludeTrailingPathDelimiter(folder);
  if (!core::DirectoryExists(path) && !core::ForceDirectories(path))
    throw PDFException("The folder " + core::U8(folder) + " cannot be created.");
  const int32_t count = document.Pages().Count();
  // Pages are written in bulk: speed before the last few per cent of size.
  platform::imaging::EncodeOptions fastPng;
  fastPng.Png = platform::imaging::PngCompression::Fast;
  // Stays false for a document without pages, where the loop does not run.
  bool result = false;
  for (int32_t i = 0; i < count; ++i) {
    platform::imaging::Bitmap bitmap;
    // No cancel callback is passed, so the rendering either completes or throws. An exception ends
    // the loop and leaves the files of earlier pages in the folder, numbered from 0: prefix "p"
    // gives p0.png, p1.png and so on.
    result = ExportToBitmapByZoomFactor(document, i, zoomFactor, angle, bitmap);
    if (result)
      platform::imaging::SaveImageToFile(bitmap,
                                         path + filePrefix + core::U16(std::to_string(i)) + u".png",
                                         platform::imaging::ImageFormat::Png, fastPng);
    // Reported after the page is saved, so `done` counts finished pages and reaches `total` on the
    // last one.
    ReportExportProgress(handler, i + 1, count);
  }
  return result;
}

std::vector<uint8_t> PDFDocumentExport::ExportToTIFFBytes(PDFDocument& document, double zoomFactor,
                                                          PDFRotationAngle angle,
                                                          IPDFExportProgressListener* handler) {
  const int32_t count = document.Pages().Count();
  // An empty document is an error here, whereas ExportToBitmaps returns false for it.
  if (count == 0) throw PDFException("The document has no pages to export.");
  platform::imaging::TiffPagesEncoder encoder;
  for (int32_t i = 0; i < count; ++i) {
    platform::imaging::Bitmap bitmap;
    // The result can be ignored: without a cancel callback false is not returned, and failures
    // arrive as exceptions. The bitmap lives for one iteration, so the loop itself holds a single
    // page's pixels at a time.
    ExportToBitmapByZoomFactor(document, i, zoomFactor, angle, bitmap);
    encoder.AddPage(bitmap);
    ReportExportProgress(handler, i + 1, count);
  }
  return encoder.Finish();
}

bool PDFDocumentExport::ExportToTIFF(PDFDocument& document, double zoomFactor,
                                     platform::graphics::Image& image, PDFRotationAngle angle,
                                     IPDFExportProgressListener* handler) {
  // The bytes are complete before the image is asked to load them, so an error while rendering
  // leaves the image unchanged.
  image.LoadFromBytes(ExportToTIFFBytes(document, zoomFactor, angle, handler));
  return true;
}

bool PDFDocumentExport::ExportToTIFF(PDFDocument& document, const core::String& fileName,
                                     double zoomFactor, PDFRotationAngle angle,
                                     IPDFExportProgressListener* handler) {
  // All pages are rendered and encoded in memory first; the file is not touched until that has
  // succeeded.
  const std::vector<uint8_t> bytes = ExportToTIFFBytes(document, zoomFactor, angle, handler);
  core::WriteFileAtomic(fileName, bytes);
  return true;
}

void PDFPageExportToStream(PDFPage& page, const PDFRenderParameters& parameters,
                           core::Stream& stream) {
  // Cancellation is asked before the size check, so a cancelled call returns quietly even with an
  // empty rectangle.
  if (parameters.CancelCallback && parameters.CancelCallback()) return;
  // Just the rectangle's width and height count: the page is drawn from (0, 0) on a canvas made
  // here, and the canvas in `parameters` is not used.
  const core::Size size{parameters.Rect.Width(), parameters.Rect.Height()};
  CheckExportSize(size);
  platform::imaging::Bitmap bitmap;
  if (!RenderExportBitmap(page, size, parameters.ScaleFactor, parameters.Rotation,
                          parameters.CancelCallback, bitmap))
    return;
  // The file is encoded completely before the first write, so a failed rendering or encoding puts
  // nothing into the stream.
  const std::vector<uint8_t> bytes = platform::imaging::EncodeBmp(bitmap);
  stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
}

}  // namespace qv::pdf
