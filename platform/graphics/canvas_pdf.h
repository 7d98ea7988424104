// A canvas over a PDF document written page by page (Cairo's PDF surface). Its units are
// points (72 per inch); each page may have its own size.
#pragma once

#include <cstdint>

#include "platform/graphics/canvas_cairo.h"

namespace qv::core {
class Stream;
}

namespace qv::platform::graphics {

class PdfCanvas : public CairoCanvas {
 public:
  // The document goes to `out`, which the caller keeps until Finish; the first page has
  // the given size.
  PdfCanvas(core::Stream& out, double widthPoints, double heightPoints);
  // Finishes the document when that was not done.
  ~PdfCanvas() override;

  // Ends the current page and starts one of that size.
  void NewPage(double widthPoints, double heightPoints);
  // Ends the last page and completes the document; nothing may be drawn afterwards.
  // Raises GraphicsException when writing failed.
  void Finish();
  int32_t PageCount() const { return pages_; }

 private:
  int32_t pages_ = 1;
  bool finished_ = false;
};

}  // namespace qv::platform::graphics
