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

// Objects from 20 on and the resources that name them, for pages that use transfer
// functions, every blend mode, function-based and mesh shadings and a soft mask: /Inv (a
// transfer function that inverts), /Inv4 (four functions, green inverted), /BM0 to /BM15
// (the blend modes), /L (a luminosity mask white on the left half of a 100 × 100 box), the
// image /I (8 × 1 pixels, the left half 0x336699, the right half 0xCC9966) and the shadings /Fn
// (red the x and green the y of a 100 × 100 square, blue 0.5), /Tri (a red triangle over the lower
// left half), /Lat (a blue lattice of the whole box), /Coons (a green patch of the whole box) and
// /Tensor (a yellow one).
inline const std::map<int, std::string>& FidelityObjects() {
  static const std::map<int, std::string> objects = [] {
    std::map<int, std::string> o;
    o[20] = "<< /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>";
    o[21] = StreamBody("/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1]", "{ 0.5 }");
    o[22] =
        "<< /ShadingType 1 /ColorSpace /DeviceRGB /Domain [0 1 0 1] /Matrix [100 0 0 100 0 0] "
        "/Function 21 0 R >>";
    const std::string mesh =
        "/ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 /Decode [0 255 0 255 0 1 "
        "0 1 0 1] /Filter /ASCIIHexDecode";
    o[23] = StreamBody("/ShadingType 4 /BitsPerFlag 8 " + mesh,
                       "00 00 00 FF0000 00 64 00 FF0000 00 00 64 FF0000>");
    o[24] = StreamBody("/ShadingType 5 /VerticesPerRow 2 " + mesh,
                       "00 00 0000FF 64 00 0000FF 00 64 0000FF 64 64 0000FF>");
    const std::string boundary = "0000 0021 0043 0064 2164 4364 6464 6443 6421 6400 4300 2100 ";
    o[25] = StreamBody("/ShadingType 6 /BitsPerFlag 8 " + mesh,
                       "00 " + boundary + "00FF00 00FF00 00FF00 00FF00>");
    o[26] = StreamBody("/ShadingType 7 /BitsPerFlag 8 " + mesh,
                       "00 " + boundary + "2121 2143 4343 4321 FFFF00 FFFF00 FFFF00 FFFF00>");
    o[27] = StreamBody(
        "/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Group << /S "
        "/Transparency /CS /DeviceGray >>",
        "1 g 0 0 50 100 re f");
    o[28] = "<< /Type /Mask /S /Luminosity /G 27 0 R >>";
    o[29] = StreamBody(
        "/Type /XObject /Subtype /Image /Width 8 /Height 1 /ColorSpace /DeviceRGB "
        "/BitsPerComponent 8 /Filter /ASCIIHexDecode",
        "336699336699336699336699CC9966CC9966CC9966CC9966>");
    o[30] = "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>";
    return o;
  }();
  return objects;
}

inline std::string FidelityResources() {
  static const char* const modes[] = {"Normal",    "Multiply",   "Screen",     "Overlay",
                                      "Darken",    "Lighten",    "ColorDodge", "ColorBurn",
                                      "HardLight", "SoftLight",  "Difference", "Exclusion",
                                      "Hue",       "Saturation", "Color",      "Luminosity"};
  std::string states =
      "/Inv << /TR 20 0 R >> /Inv4 << /TR2 [30 0 R 20 0 R 30 0 R 30 0 R] >> "
      "/L << /SMask 28 0 R >>";
  for (int i = 0; i < 16; ++i)
    states += " /BM" + std::to_string(i) + " << /BM /" + modes[i] + " >>";
  return "/ExtGState << " + states +
         " >> /Shading << /Fn 22 0 R /Tri 23 0 R /Lat 24 0 R /Coons 25 0 R /Tensor 26 0 R >> "
         "/XObject << /I 29 0 R >>";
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
