// A page renderer that draws only the page's images: paths, shadings, text and clipping
// paths are skipped, so a selected image's picture holds the image alone.
#pragma once

#include "pdf/render/graphics_device.h"

namespace qv::pdf {

class PDFImageRenderer : public PDFRenderingInterpreter {
 public:
  void FillPaths(bool) override {}
  void StrokePaths() override {}
  void DrawShading(PDFCustomShading*) override {}

 protected:
  void DrawString(const PDFStringData&) override {}
  void IntersectClip() override {}
};

}  // namespace qv::pdf
