// Two-dimensional barcodes: bytes become a symbology, its settings (QR: encoding, level,
// quiet zone, code page, GS1, corner mark; PDF417: layout, level, code page, compaction,
// macro fields), the base's rotation, text lines and zoom, and a text given as UTF-8 or
// as UTF-16 code units (what HexData carries), which is encoded and drawn onto a small
// image canvas. Failures must come out as the symbology's error text, never raised.
#include <memory>
#include <string>

#include "barcodes/aztec.h"
#include "barcodes/data_matrix.h"
#include "barcodes/gs1_databar.h"
#include "barcodes/maxicode.h"
#include "barcodes/pdf417.h"
#include "barcodes/pharmacode_two_track.h"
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
  const uint8_t flags = in.Byte();
  const uint8_t type = in.Byte() % 8;
  const uint8_t a = in.Byte(), b = in.Byte(), c = in.Byte(), d = in.Byte();
  const int32_t codePage = kCodePages[in.Byte() % std::size(kCodePages)];
  std::unique_ptr<barcode::Barcode2DBase> symbol;
  switch (type) {
    case 0: {
      auto pdf = std::make_unique<barcode::BarcodePDF417>();
      pdf->SetAspectRatio(a / 16.0L);
      pdf->SetColumns(b % 40 - 4);
      pdf->SetRows(c % 100 - 4);
      pdf->SetErrorCorrection(static_cast<barcode::PDF417ErrorCorrection>(d % 10));
      pdf->SetCodePage(codePage);
      pdf->SetCompactionMode(static_cast<barcode::PDF417CompactionMode>(flags >> 6));
      if (flags & 32) {
        barcode::MacroInfo& macro = pdf->GetMacroInfo();
        macro.RequiredFields().SetSegmentIndex(a * 500 - 100);
        macro.RequiredFields().SetFileID(qv::core::IntToStr(b * 1009 + c));
        macro.RequiredFields().SetLastSegment(d & 1);
        macro.OptionalFields().SetSegmentCount(d);
        macro.OptionalFields().SetFileName(u"name.txt");
        macro.SetMacroPDF(true);
      }
      symbol = std::move(pdf);
      break;
    }
    case 2: {
      auto qr = std::make_unique<barcode::BarcodeQR>();
      qr->SetEncoding(static_cast<barcode::QRCodeEncoding>(a % 7));
      qr->SetErrorLevels(static_cast<barcode::QRErrorLevels>(b % 4));
      qr->SetQuietZone(static_cast<int8_t>(c));
      qr->SetCodepage(codePage);
      qr->SetPixelSize(d % 6);
      qr->GraphicMarker().SetShowGraphicMarker(flags & 4);
      qr->GraphicMarker().SetWidthLine(d);
      if (flags & 32) qr->SetGS1Rule(true);
      symbol = std::move(qr);
      break;
    }
    case 1: {
      auto dm = std::make_unique<barcode::BarcodeDataMatrix>();
      dm->SetEncoding(static_cast<barcode::DatamatrixEncoding>(a % 7));
      dm->SetSymbolSize(static_cast<barcode::DatamatrixSymbolSize>(b % 31));
      dm->SetCodePage(codePage);
      dm->SetGS1Rule(flags & 32);
      symbol = std::move(dm);
      break;
    }
    case 3: {
      auto aztec = std::make_unique<barcode::BarcodeAztec>();
      // Negative and huge shares too, as templates may store them.
      aztec->SetMinECCPercent(static_cast<int8_t>(a) * (b % 4 == 0 ? 16000000 : 1));
      symbol = std::move(aztec);
      break;
    }
    case 4:
      symbol = std::make_unique<barcode::BarcodeMaxiCode>();
      break;
    case 5:
      symbol = std::make_unique<barcode::GS1DatabarE>();
      break;
    case 6: {
      auto stacked = std::make_unique<barcode::GS1DatabarES>();
      stacked->SetColumns(static_cast<int8_t>(a) % 12);
      symbol = std::move(stacked);
      break;
    }
    default:
      symbol = std::make_unique<barcode::PTTDatabar>();
      break;
  }
  symbol->SetRotation(90 * (in.Byte() % 5));
  symbol->SetShowText(flags & 1);
  symbol->SetFontScaled(flags & 2);
  if (flags & 8)
    symbol->GetBarcodeText().SupSettings().SetBarTextPos(barcode::BarTextPos::btpBottom);
  symbol->SetZoom(0.25L + in.Byte() / 64.0L);
  symbol->SetHeight(in.Byte() * 2);
  qv::core::String text;
  const std::span<const uint8_t> rest = in.Rest();
  if (flags & 16) {
    for (size_t i = 0; i + 1 < rest.size(); i += 2)
      text.push_back(static_cast<char16_t>(rest[i] | rest[i + 1] << 8));
  } else {
    text = qv::core::U16(std::string_view(reinterpret_cast<const char*>(rest.data()), rest.size()));
  }
  symbol->SetTextSup(text.substr(0, flags & 8 ? 8 : 0));
  symbol->SetText(text);
  symbol->Width();
  symbol->Height();
  qv::platform::graphics::ImageCanvas canvas(128, 128);
  symbol->Draw2DBarcode(canvas, 0.5L, 0.5L, 2, 2);
  return 0;
}
