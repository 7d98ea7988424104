// PDF viewer: the input is a PDF file loaded into the viewer control on a manual clock,
// laid out at three zooms and scrolled, with its first pages rendered by size and by
// factor and the pictures of their first images selected; then selected by clicks, drags
// and rectangles at points taken from the input's last bytes, and the caret moved by every
// key with and without Shift and Ctrl.
#include <cstdint>
#include <string>

#include "core/exception.h"
#include "core/stream.h"
#include "pdf/model/imaging/document_image.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/model/text/recognized_text.h"
#include "pdf/objects/stream_filters.h"
#include "pdf/viewer/page_export.h"
#include "pdf/viewer/render_cache.h"
#include "pdf/viewer/selection.h"
#include "pdf/viewer/viewer_control.h"
#include "platform/graphics/canvas_argb.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/pdf_viewer_selection_fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qv::pdf::SetMaxDecodedStreamSize(16 << 20);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace pdf = qv::pdf;
  if (size > 64 * 1024) return 0;
  static qv::pdf::ManualTimerClock clock;
  pdf::PDFCustomViewer viewer(clock.Factory());
  viewer.SetRenderContentInBackground(false);
  viewer.SetClientSize({320, 240});
  try {
    qv::core::MemoryStream stream(data, size);
    viewer.LoadFromStream(stream);
  } catch (const qv::core::Exception&) {
    return 0;
  }
  qv::platform::graphics::ArgbImageCanvas canvas(64, 64);
  for (int32_t zoom : {10, 100, 500}) {
    viewer.SetZoomFactor(zoom);
    viewer.SetScrollPosition({viewer.MaxScrollPosition().X / 2, viewer.MaxScrollPosition().Y / 2});
    int32_t first = -1, last = -1;
    viewer.FindVisiblePages(first, last);
    viewer.GetRotationAngle();
    clock.Advance(20);
  }
  viewer.RotateClockwise();
  viewer.SetZoomFactor(10);
  pdf::PDFDocument& document = viewer.GetDocument();
  qv::fuzz::SelectInPdfViewer(viewer, data, size, clock);
  for (int32_t i = 0; i < std::min(2, document.Pages().Count()); ++i) {
    qv::platform::imaging::Bitmap bitmap;
    try {
      pdf::PDFDocumentExport::ExportToBitmapBySize(document, i, 48, pdf::PDFRotationAngle::Angle0,
                                                   bitmap);
    } catch (const qv::core::Exception&) {
    }
    try {
      pdf::PDFDocumentExport::ExportToBitmapByZoomFactor(document, i, 0.1,
                                                         pdf::PDFRotationAngle::Plus90, bitmap);
    } catch (const qv::core::Exception&) {
    }
    // Drawn through the viewer's renderer only where the page bitmap stays small: the
    // largest allowed (64 megapixels) takes seconds under the sanitizers.
    float scale = 0;
    const qv::core::Size fitted = pdf::PDFDocumentExport::FittedPageBitmap(
        *document.Pages().GetPage(i), 0.1f * 96 / 72, pdf::PDFRotationAngle::Angle0, scale);
    if (int64_t(fitted.Width) * fitted.Height <= (1 << 20))
      viewer.Renderer()->Draw(canvas, i, {0, 0, 64, 64});
    // The picture of the page's first image, where it stays small at the image's own
    // resolution.
    try {
      pdf::Ref<pdf::PDFRecognizedContent> content =
          document.Pages().GetPage(i)->CreateRecognizedContent(
              {pdf::PDFRecognitionObject::rmImages}, true);
      if (content->Images().empty() || !content->Images().front()->DocumentImage()) continue;
      const pdf::PDFImage& image = *content->Images().front();
      const pdf::PDFImageSelection selection(0, 0, image.DocumentImage()->GUID(), i, image.Bounds(),
                                             {});
      const auto picture = selection.Bitmap(document.Pages());
      const double width = image.Bounds().Right - image.Bounds().Left;
      const double height = image.Bounds().Bottom - image.Bounds().Top;
      if (!picture || !(width > 0)) continue;
      const double s = picture->Width() / width;
      if (width * s * height * s <= double(1 << 20)) selection.RenderPicture(document.Pages());
    } catch (const qv::core::Exception&) {
    }
  }
  return 0;
}
