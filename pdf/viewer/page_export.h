// Pages rendered into raster images: by a pixel width, by a zoom factor, every page as a
// PNG file and all pages as one multi-page TIFF. Page bitmaps stay within 16,384 pixels
// a side and 64 megapixels.
#pragma once

#include <cstdint>
#include <functional>

#include "core/geometry.h"
#include "core/stream.h"
#include "core/strings.h"
#include "pdf/model/document.h"
#include "pdf/objects/types.h"
#include "platform/imaging/bitmap.h"

namespace qv::platform::graphics {
class Image;
}

namespace qv::pdf {

class PDFPage;
struct PDFRenderParameters;

// Told of an export's progress: `done` of `total` pages.
class IPDFExportProgressListener {
 public:
  virtual ~IPDFExportProgressListener() = default;
  virtual void OnExportProgress(int32_t done, int32_t total) = 0;
};

using PDFCancelCallback = std::function<bool()>;

class PDFDocumentExport {
 public:
  static constexpr int32_t kMaxBitmapSide = 16384;
  static constexpr int64_t kMaxBitmapPixels = int64_t{64} * 1024 * 1024;

  // The factor by which a bitmap of the size must shrink to keep within the limits (1
  // when it does already).
  static double BitmapReduction(double width, double height);

  // The pixel size and scale of a page: by a fixed width (the height rounded) or by the
  // zoom (user unit × zoom × 96 / 72, sides truncated); turned by the export angle.
  static core::Size PageSizeByWidth(const PDFPage& page, int32_t width, PDFRotationAngle angle,
                                    float* scale = nullptr);
  static core::Size PageSizeByZoom(const PDFPage& page, double zoomFactor, PDFRotationAngle angle,
                                   float* scale = nullptr);

  // The bitmap of a page drawn at `scale` pixels per unit (its user unit applied, turned by
  // the view's angle), kept within the limits: its size, and the scale to draw it at.
  static core::Size FittedPageBitmap(const PDFPage& page, float scale, PDFRotationAngle angle,
                                     float& fittedScale);

  // The page rendered to the width or at the zoom; false when cancelled. A page that
  // would exceed the limits throws PDFException with a clear message; so does a page
  // index outside the document.
  static bool ExportToBitmapBySize(PDFDocument& document, int32_t pageIndex, int32_t width,
                                   PDFRotationAngle angle, platform::imaging::Bitmap& bitmap,
                                   const PDFCancelCallback& cancel = {});
  static bool ExportToBitmapBySize(PDFDocument& document, int32_t pageIndex, int32_t width,
                                   PDFRotationAngle angle, platform::graphics::Image& image,
                                   const PDFCancelCallback& cancel = {});
  static bool ExportToBitmapByZoomFactor(PDFDocument& document, int32_t pageIndex,
                                         double zoomFactor, PDFRotationAngle angle,
                                         platform::imaging::Bitmap& bitmap,
                                         const PDFCancelCallback& cancel = {});
  static bool ExportToBitmapByZoomFactor(PDFDocument& document, int32_t pageIndex,
                                         double zoomFactor, PDFRotationAngle angle,
                                         platform::graphics::Image& image,
                                         const PDFCancelCallback& cancel = {});
  // The same for a page object (the background tasks hold the page, not the list).
  static bool RenderPageBySize(PDFPage& page, int32_t width, PDFRotationAngle angle,
                               platform::imaging::Bitmap& bitmap, const PDFCancelCallback& cancel);
  static bool RenderPageByZoom(PDFPage& page, double zoomFactor, PDFRotationAngle angle,
                               platform::imaging::Bitmap& bitmap, const PDFCancelCallback& cancel);

  // Every page as folder + prefix + index + ".png" (the folder made when missing); the
  // result is that of the last page. Errors pass to the caller.
  static bool ExportToBitmaps(PDFDocument& document, const core::String& folder,
                              const core::String& filePrefix, double zoomFactor,
                              PDFRotationAngle angle,
                              IPDFExportProgressListener* handler = nullptr);
  // All pages as the frames of one TIFF into the image, or saved to the file (through a
  // temporary file, so a failed export writes nothing). Errors pass to the caller.
  static bool ExportToTIFF(PDFDocument& document, double zoomFactor,
                           platform::graphics::Image& image, PDFRotationAngle angle,
                           IPDFExportProgressListener* handler = nullptr);
  static bool ExportToTIFF(PDFDocument& document, const core::String& fileName, double zoomFactor,
                           PDFRotationAngle angle, IPDFExportProgressListener* handler = nullptr);
  static std::vector<uint8_t> ExportToTIFFBytes(PDFDocument& document, double zoomFactor,
                                                PDFRotationAngle angle,
                                                IPDFExportProgressListener* handler);
};

// Renders the page into a bitmap of the parameters' rectangle and writes it to the
// stream as a 24-bit bitmap file; nothing once the parameters report cancellation.
void PDFPageExportToStream(PDFPage& page, const PDFRenderParameters& parameters,
                           core::Stream& stream);

}  // namespace qv::pdf
