// Two-dimensional barcodes: bytes become a symbology's settings (encoding, level, quiet
// zone, code page, GS1, rotation, text lines, corner mark) and a text, given as UTF-8 or
// as UTF-16 code units, which is encoded and drawn onto a small image canvas. Failures
// must come out as the symbology's error text, never as an exception.
#include <string>

#include "barcodes/qr_barcode.h"
#include "platform/graphics/canvas_image.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace barcode = qv::barcode;
  if (size > 2048) return 0;
  qv::fuzz::FuzzInput in(data, size);
  static constexpr int32_t kCodePages[] = {0,    28591, 28592, 28600, 28606, 874,   932,   1250,
                                           1251, 1252,  1256,  1200,  65001, 20127, 950,   936,
                                           949,  437,   12345, 28603, 28604, 28605, 28598, 28599};
  barcode::BarcodeQR qr;
  const uint8_t flags = in.Byte();
  qr.SetEncoding(static_cast<barcode::QRCodeEncoding>(in.Byte() % 7));
  qr.SetErrorLevels(static_cast<barcode::QRErrorLevels>(in.Byte() % 4));
  qr.SetQuietZone(static_cast<int8_t>(in.Byte()));
  qr.SetCodepage(kCodePages[in.Byte() % std::size(kCodePages)]);
  qr.SetPixelSize(in.Byte() % 6);
  qr.SetRotation(90 * (in.Byte() % 5));
  qr.SetShowText(flags & 1);
  qr.SetFontScaled(flags & 2);
  qr.GraphicMarker().SetShowGraphicMarker(flags & 4);
  qr.GraphicMarker().SetWidthLine(in.Byte());
  if (flags & 8) qr.GetBarcodeText().SupSettings().SetBarTextPos(barcode::BarTextPos::btpBottom);
  qr.SetZoom(0.25L + in.Byte() / 64.0L);
  qv::core::String text;
  const std::span<const uint8_t> rest = in.Rest();
  if (flags & 16) {
    for (size_t i = 0; i + 1 < rest.size(); i += 2)
      text.push_back(static_cast<char16_t>(rest[i] | rest[i + 1] << 8));
  } else {
    text = qv::core::U16(std::string_view(reinterpret_cast<const char*>(rest.data()), rest.size()));
  }
  if (flags & 32) {
    qr.SetGS1Rule(true);
    qr.SetTextSup(text.substr(0, 8));
  }
  qr.SetText(text);
  qr.Width();
  qr.Height();
  qv::platform::graphics::ImageCanvas canvas(128, 128);
  qr.Draw2DBarcode(canvas, 0.5L, 0.5L, 2, 2);
  return 0;
}
