// Linear barcodes at scale: Code 128 symbols of 10,000 20-character mixed texts encoded and
// drawn onto a 300-dpi image canvas and onto the metafile canvas, and EAN-13 and USPS
// Intelligent Mail symbols of 10,000 texts each.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "barcodes/linear_encoder.h"
#include "platform/graphics/canvas_emf.h"
#include "platform/graphics/canvas_image.h"

namespace {

namespace barcode = qv::barcode;
namespace g = qv::platform::graphics;

constexpr int kSymbols = 10'000;

// 20 characters each: letters of both cases, digits and punctuation in a fixed mix.
const std::vector<std::string>& Code128Texts() {
  static const std::vector<std::string> texts = [] {
    static constexpr char kChars[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-./+ ";
    std::vector<std::string> result;
    uint32_t seed = 12345;
    for (int i = 0; i < kSymbols; ++i) {
      std::string text;
      for (int k = 0; k < 20; ++k) {
        seed = seed * 1103515245u + 12345u;
        text += kChars[(seed >> 16) % (sizeof(kChars) - 1)];
      }
      result.push_back(std::move(text));
    }
    return result;
  }();
  return texts;
}

// A 2-inch by 0.6-inch label at 300 dpi.
constexpr qv::core::Rect kLabel = {0, 0, 600, 180};

// One symbol per iteration, the texts taken in turn, so the short minimum time draws a
// few symbols and the default one draws thousands; the rate is per symbol.
void DrawAll(benchmark::State& state, barcode::BarcodeType type,
             const std::vector<std::string>& texts, bool metafile) {
  g::ImageCanvas image(kLabel.Right, kLabel.Bottom);
  image.SetPixelsPerInch(300, 300);
  barcode::Barcode code;
  code.SetTyp(type);
  size_t next = 0;
  for (auto _ : state) {
    code.SetText(texts[next]);
    next = next + 1 == texts.size() ? 0 : next + 1;
    if (metafile) {
      g::EmfCanvas emf(kLabel.Right, kLabel.Bottom, u"Barcode");
      code.DrawBarcode(emf, kLabel, false, 1, 1, true);
      benchmark::DoNotOptimize(emf.Recording());
    } else {
      code.DrawBarcode(image, kLabel, false, 1, 1, true);
    }
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Code128ImageCanvas(benchmark::State& state) {
  DrawAll(state, barcode::BarcodeType::bcCode128, Code128Texts(), false);
}
BENCHMARK(BM_Code128ImageCanvas)->Unit(benchmark::kMicrosecond);

void BM_Code128MetafileCanvas(benchmark::State& state) {
  DrawAll(state, barcode::BarcodeType::bcCode128, Code128Texts(), true);
}
BENCHMARK(BM_Code128MetafileCanvas)->Unit(benchmark::kMicrosecond);

void BM_Code128EncodeOnly(benchmark::State& state) {
  barcode::Barcode code;
  code.SetTyp(barcode::BarcodeType::bcCode128);
  size_t next = 0;
  for (auto _ : state) {
    code.SetText(Code128Texts()[next]);
    next = (next + 1) % Code128Texts().size();
    benchmark::DoNotOptimize(code.Width());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Code128EncodeOnly)->Unit(benchmark::kMicrosecond);

void BM_Ean13ImageCanvas(benchmark::State& state) {
  std::vector<std::string> texts;
  for (int i = 0; i < kSymbols; ++i) texts.push_back(std::to_string(400000000000LL + i * 7919LL));
  DrawAll(state, barcode::BarcodeType::bcCodeEAN13, texts, false);
}
BENCHMARK(BM_Ean13ImageCanvas)->Unit(benchmark::kMicrosecond);

void BM_IntelligentMailImageCanvas(benchmark::State& state) {
  std::vector<std::string> texts;
  for (int i = 0; i < kSymbols; ++i)
    texts.push_back("0123456709" + std::to_string(4987654321LL + i) + "01234567891");
  DrawAll(state, barcode::BarcodeType::bcCodeUSPSIntelligentMail, texts, false);
}
BENCHMARK(BM_IntelligentMailImageCanvas)->Unit(benchmark::kMicrosecond);

}  // namespace
