// Pages of object syntax rendered by the graphics device onto an anti-aliased canvas, and
// what the tests ask of the pixels.
#pragma once

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "pdf/model/document.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/model/tests/peer_files.h"
#include "pdf/render/graphics_device.h"
#include "platform/graphics/canvas_argb.h"

namespace qv::pdf::test {

// A page of `width` × `height` units with the content and the resources (the text inside
// the page's "<< >>" resource dictionary); further objects from number 5 on.
inline std::string RenderPageFile(const std::string& content, const std::string& resources = {},
                                  const std::map<int, std::string>& extra = {}, int width = 100,
                                  int height = 100) {
  std::map<int, std::string> objects = {
      {1, "<< /Type /Catalog /Pages 2 0 R >>"},
      {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
      {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(width) + " " +
              std::to_string(height) + "] /Contents 4 0 R /Resources << " + resources + " >> >>"},
      {4, StreamBody("", content)}};
  for (const auto& [number, body] : extra) objects[number] = body;
  return ObjectsFile(objects);
}

// A loaded document with its first page rendered at the scale.
struct RenderedPage {
  PDFDocument Document;
  std::unique_ptr<platform::graphics::ArgbImageCanvas> Canvas;
  platform::imaging::Bitmap Pixels;
};

inline std::unique_ptr<RenderedPage> RenderFile(const std::string& file, double scale = 1,
                                                const std::function<bool()>& cancel = {}) {
  auto rendered = std::make_unique<RenderedPage>();
  LoadBytes(rendered->Document, file);
  PDFPage* page = rendered->Document.Pages().GetPage(0);
  const core::RectF box = page->Bounds();
  const int32_t w = static_cast<int32_t>(std::fabs(box.Right - box.Left) * scale);
  const int32_t h = static_cast<int32_t>(std::fabs(box.Top - box.Bottom) * scale);
  rendered->Canvas = std::make_unique<platform::graphics::ArgbImageCanvas>(w, h);
  PDFRenderParameters parameters;
  parameters.Canvas = rendered->Canvas.get();
  parameters.Rect = {0, 0, w, h};
  parameters.ScaleFactor = static_cast<float>(scale);
  parameters.CancelCallback = cancel;
  PDFRenderPage(*page, parameters);
  rendered->Pixels = rendered->Canvas->ToBitmap();
  return rendered;
}

inline platform::imaging::Bitmap RenderContent(const std::string& content,
                                               const std::string& resources = {},
                                               const std::map<int, std::string>& extra = {},
                                               double scale = 1) {
  return RenderFile(RenderPageFile(content, resources, extra), scale)->Pixels;
}

inline int PixelRed(const platform::imaging::Bitmap& b, int x, int y) {
  return (b.Pixel(x, y) >> 16) & 0xFF;
}
inline int PixelGreen(const platform::imaging::Bitmap& b, int x, int y) {
  return (b.Pixel(x, y) >> 8) & 0xFF;
}
inline int PixelBlue(const platform::imaging::Bitmap& b, int x, int y) {
  return b.Pixel(x, y) & 0xFF;
}
// 255 − the mean of the channels: 0 on white paper, 255 on black ink.
inline int PixelInk(const platform::imaging::Bitmap& b, int x, int y) {
  return 255 - (PixelRed(b, x, y) + PixelGreen(b, x, y) + PixelBlue(b, x, y)) / 3;
}

}  // namespace qv::pdf::test
