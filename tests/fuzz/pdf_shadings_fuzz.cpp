// PDF shadings: the first bytes choose a mesh shading's type (4 to 7), its bit widths, its
// colour space or function and a transfer function; the rest is the shading's data. The
// shading is read and painted with "sh" on a small canvas.
#include <cstdint>
#include <string>

#include "core/exception.h"
#include "core/stream.h"
#include "pdf/model/content/commands.h"
#include "pdf/model/document.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/objects/stream_filters.h"
#include "pdf/render/graphics_device.h"
#include "platform/graphics/canvas_argb.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qv::pdf::SetMaxDecodedStreamSize(16 << 20);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace pdf = qv::pdf;
  if (size > 64 * 1024) return 0;
  qv::fuzz::FuzzInput input(data, size);
  const int type = 4 + input.Byte() % 4;
  static constexpr int kCoordinateBits[] = {1, 2, 4, 8, 12, 16, 24, 32};
  static constexpr int kComponentBits[] = {1, 2, 4, 8, 12, 16};
  const int coordinates = kCoordinateBits[input.Byte() % 8];
  const int components = kComponentBits[input.Byte() % 6];
  const int flags = 1 << (input.Byte() % 4);
  const uint8_t space = input.Byte();
  const uint8_t options = input.Byte();
  const std::span<const uint8_t> body = input.Rest();
  std::string entries = "/ShadingType " + std::to_string(type) + " /BitsPerCoordinate " +
                        std::to_string(coordinates) + " /BitsPerComponent " +
                        std::to_string(components) + " /BitsPerFlag " + std::to_string(flags) +
                        " /VerticesPerRow " + std::to_string(options % 8) + " /Decode [0 100 0 100";
  const int count = space % 4 == 3 ? 1 : space % 4 == 1 ? 3 : space % 4 == 2 ? 4 : 1;
  for (int i = 0; i < count; ++i) entries += " 0 1";
  entries += "] /ColorSpace ";
  entries += space % 4 == 1 ? "/DeviceRGB" : space % 4 == 2 ? "/DeviceCMYK" : "/DeviceGray";
  if (space % 4 == 3)
    entries += " /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >>";
  if (space & 4) entries += " /BBox [10 10 90 90]";
  const std::string content = options & 8 ? "/T gs /Sh sh" : "/Sh sh";
  // The data as hexadecimal, so no byte of it ends the stream or the object early.
  std::string stream;
  for (const uint8_t byte : body) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    stream += kDigits[byte >> 4];
    stream += kDigits[byte & 15];
  }
  stream += '>';
  entries += " /Filter /ASCIIHexDecode";
  const std::string bytes =
      "%PDF-1.7\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n2 0 obj << /Type /Pages "
      "/Kids [3 0 R] /Count 1 >> endobj\n3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 "
      "100 100] /Contents 4 0 R /Resources << /Shading << /Sh 5 0 R >> /ExtGState << /T << "
      "/TR << /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >> /BM /Luminosity >> >> >> "
      ">> endobj\n4 0 obj << /Length " +
      std::to_string(content.size()) + " >> stream\n" + content +
      "\nendstream endobj\n5 0 obj << " + entries + " /Length " + std::to_string(stream.size()) +
      " >> stream\n" + stream + "\nendstream endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n";
  pdf::PDFDocument document;
  qv::core::MemoryStream file(bytes.data(), bytes.size());
  try {
    document.LoadFromStream(file);
    if (document.PageCount() < 1) return 0;
    pdf::PDFPage* page = document.Pages().GetPage(0);
    qv::platform::graphics::ArgbImageCanvas canvas(40, 40);
    pdf::PDFRenderParameters parameters;
    parameters.Canvas = &canvas;
    parameters.Rect = {0, 0, 40, 40};
    parameters.Bounds = {0, 100, 100, 0};
    parameters.ScaleFactor = 0.4f;
    pdf::PDFGraphicsDevice device;
    device.Render(page->GetPageData()->Commands(), parameters);
  } catch (const qv::core::Exception&) {
    // A file the reader refuses: what the mesh reader gets is the concern here.
  }
  return 0;
}
