// PDF rendering: the input is the content of a page whose resources hold a font, a Type 3
// font, an image, a transparency group, soft masks, blend modes, a tiling pattern that
// paints itself, a shading pattern and shadings; it is rendered on a small canvas.
#include <cstdint>
#include <string>

#include "core/stream.h"
#include "pdf/model/content/commands.h"
#include "pdf/model/document.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/objects/stream_filters.h"
#include "pdf/render/graphics_device.h"
#include "platform/graphics/canvas_argb.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// The length is counted from the data, so the zero bytes in the image samples are included.
std::string RenderFuzzStream(const std::string& entries, const std::string& data) {
  return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
         "\nendstream";
}

// The document is the same for every input. Its page has no /Contents, because the fuzzed bytes
// are parsed separately against the page's resources. Three objects lead back to themselves: the
// glyph of font 5 shows text in that font, group 7 draws itself, and pattern 8 fills with itself,
// so rendering ends only if such recursion is cut. The pattern's steps of 5 are smaller than its
// 10-unit box, so neighbouring tiles overlap.
std::string RenderFuzzFile() {
  const std::string objects[] = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources << "
      "/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> /T3 5 0 R >> "
      "/XObject << /Im 6 0 R /G 7 0 R >> "
      "/ExtGState << /L << /SMask << /Type /Mask /S /Luminosity /G 7 0 R >> >> /A << /SMask << "
      "/Type /Mask /S /Alpha /G 7 0 R >> /ca 0.5 >> /M << /BM /Multiply /CA 0.3 >> /D << /BM "
      "/Darken >> >> "
      "/Pattern << /P 8 0 R /S << /PatternType 2 /Shading 9 0 R >> >> "
      "/Shading << /Ax 9 0 R /Ra << /ShadingType 3 /ColorSpace /DeviceRGB /Coords [50 50 0 50 "
      "50 40] /Extend [true false] /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 "
      "[0 0 1] /N 1 >> >> >> >> >>",
      "",
      "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 10 10] /FontMatrix [0.1 0 0 0.1 0 0] "
      "/CharProcs << /a 10 0 R >> /Encoding << /Type /Encoding /Differences [97 /a] >> "
      "/FirstChar 97 /LastChar 97 /Widths [10] /Resources << /Font << /T3 5 0 R >> >> >>",
      RenderFuzzStream("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB "
                       "/BitsPerComponent 8",
                       std::string("\xff\x00\x00\x00\xff\x00\x00\x00\xff\xff\xff\xff", 12)),
      RenderFuzzStream("/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Group << /S "
                       "/Transparency >> /Resources << /XObject << /G 7 0 R >> >>",
                       "0.5 g 0 0 60 60 re f /G Do"),
      RenderFuzzStream("/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 "
                       "10] /XStep 5 /YStep 5 /Resources << /Pattern << /P 8 0 R >> >>",
                       "/Pattern cs /P scn 0 0 3 3 re f 0 g 0 0 2 2 re f"),
      "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function << /FunctionType "
      "2 /Domain [0 1] /C0 [1 1 0] /C1 [0 0 1] /N 1 >> >>",
      RenderFuzzStream("", "10 0 0 0 10 10 d1 0 0 10 10 re f BT /T3 1 Tf (a) Tj ET"),
  };
  std::string pdf = "%PDF-1.7\n";
  // The empty fourth entry writes nothing but still uses up its number, so the font after it
  // remains object 5, as the references expect. Removing it would shift every later object.
  for (size_t i = 0; i < std::size(objects); ++i)
    if (!objects[i].empty()) pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  // No cross-reference table is written, so the loader has to find the objects by scanning, and
  // the entries above can be edited without working out offsets.
  return pdf + "trailer\n<< /Root 1 0 R >>\n%%EOF\n";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Caps a decoded stream at 16 MiB. It is set here, before the first input runs, so it already
  // holds when the shared document is loaded.
  qv::pdf::SetMaxDecodedStreamSize(16 << 20);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace pdf = qv::pdf;
  if (size > 64 * 1024) return 0;
  // Built on the first input that gets past the size check and kept for the life of the process,
  // so later inputs pay only for parsing and rendering. Whatever the document caches while
  // rendering therefore carries over from one input to the next.
  static pdf::PDFDocument* document = [] {
    auto* loaded = new pdf::PDFDocument();
    const std::string file = RenderFuzzFile();
    qv::core::MemoryStream stream(file.data(), file.size());
    loaded->LoadFromStream(stream);
    return loaded;
  }();
  pdf::PDFResources* resources = document->Pages().GetPage(0)->GetResources();
  pdf::PDFCommandList list;
  // Names in the input, such as /F1, /G or /P, are looked up in these resources, so renaming an
  // entry in the fixed document changes what existing inputs reach.
  list.Parse({data, size}, &document->Repository(), resources);
  // The canvas, command list and device are new for each input. The parameters hold only a pointer
  // to the canvas, so it must outlive the Render call.
  qv::platform::graphics::ArgbImageCanvas canvas(50, 50);
  pdf::PDFRenderParameters parameters;
  parameters.Canvas = &canvas;
  parameters.Rect = {0, 0, 50, 50};
  // The 100 by 100 page with its top edge first; at a scale of 0.5 it exactly fills the 50 by 50
  // canvas. The canvas size, Rect and ScaleFactor have to change together.
  parameters.Bounds = {0, 100, 100, 0};
  parameters.ScaleFactor = 0.5f;
  pdf::PDFGraphicsDevice device;
  device.Render(list, parameters);
  return 0;
}
