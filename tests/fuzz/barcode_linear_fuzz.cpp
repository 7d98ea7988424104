// Linear barcodes: bytes become a symbology, flags, a ratio, an angle and a text, which are
// measured and drawn onto a small image canvas. Only the encoders' own errors may come out.
#include <string>

#include "barcodes/linear_encoder.h"
#include "platform/graphics/canvas_image.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace barcode = qv::barcode;
  if (size > 4096) return 0;
  qv::fuzz::FuzzInput in(data, size);
  barcode::Barcode code;
  code.SetTyp(static_cast<barcode::BarcodeType>(in.Byte() % barcode::kBarcodeTypeCount));
  const uint8_t flags = in.Byte();
  code.SetChecksum(flags & 1);
  code.SetAddChecksumWhenEmpty(flags & 2);
  code.SetCheckSumMethod((flags & 4) ? barcode::CheckSumMethod::csmNone
                                     : barcode::CheckSumMethod::csmModulo10);
  if (flags & 8) code.SetColor(barcode::kBarcodeColorNone);
  if (flags & 16)
    code.GetBarcodeText().GetTextSettings().SetBarTextPos(barcode::BarTextPos::btpTop);
  code.SetRatio(1.0 + in.Byte() / 64.0);
  code.SetAngle(90.0 * (in.Byte() % 4));
  const std::span<const uint8_t> text = in.Until(0);
  code.SetText(std::string(text.begin(), text.end()));
  const std::span<const uint8_t> sup = in.Rest();
  code.SetTextSup(std::string(sup.begin(), sup.end()));
  try {
    code.Width();
    qv::platform::graphics::ImageCanvas canvas(96, 96);
    const bool vertical = code.Angle() == 90 || code.Angle() == 270;
    code.DrawBarcode(canvas, {4, 4, vertical ? 44 : 92, vertical ? 92 : 44}, (flags & 32) != 0, 1,
                     1, (flags & 64) == 0);
  } catch (const barcode::BarcodeException&) {
    return 0;
  }
  return 0;
}
