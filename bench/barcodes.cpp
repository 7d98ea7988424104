// Linear barcodes at scale: 10,000 Code 128 symbols of 20-character mixed texts encoded and
// drawn onto a 300-dpi image canvas and onto the metafile canvas, 10,000 EAN-13 and 10,000
// USPS Intelligent Mail symbols; beside them python3-zxing-cpp's write_barcode making
// images of the same 10,000 Code 128 texts (when installed).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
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

void DrawAll(benchmark::State& state, barcode::BarcodeType type,
             const std::vector<std::string>& texts, bool metafile) {
  g::ImageCanvas image(kLabel.Right, kLabel.Bottom);
  image.SetPixelsPerInch(300, 300);
  barcode::Barcode code;
  code.SetTyp(type);
  for (auto _ : state) {
    for (const std::string& text : texts) {
      code.SetText(text);
      if (metafile) {
        g::EmfCanvas emf(kLabel.Right, kLabel.Bottom, u"Barcode");
        code.DrawBarcode(emf, kLabel, false, 1, 1, true);
        benchmark::DoNotOptimize(emf.Recording());
      } else {
        code.DrawBarcode(image, kLabel, false, 1, 1, true);
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}

void BM_Code128ImageCanvas(benchmark::State& state) {
  DrawAll(state, barcode::BarcodeType::bcCode128, Code128Texts(), false);
}
BENCHMARK(BM_Code128ImageCanvas)->Unit(benchmark::kMillisecond);

void BM_Code128MetafileCanvas(benchmark::State& state) {
  DrawAll(state, barcode::BarcodeType::bcCode128, Code128Texts(), true);
}
BENCHMARK(BM_Code128MetafileCanvas)->Unit(benchmark::kMillisecond);

void BM_Code128EncodeOnly(benchmark::State& state) {
  barcode::Barcode code;
  code.SetTyp(barcode::BarcodeType::bcCode128);
  for (auto _ : state) {
    for (const std::string& text : Code128Texts()) {
      code.SetText(text);
      benchmark::DoNotOptimize(code.Width());
    }
  }
  state.SetItemsProcessed(state.iterations() * kSymbols);
}
BENCHMARK(BM_Code128EncodeOnly)->Unit(benchmark::kMillisecond);

void BM_Ean13ImageCanvas(benchmark::State& state) {
  std::vector<std::string> texts;
  for (int i = 0; i < kSymbols; ++i) texts.push_back(std::to_string(400000000000LL + i * 7919LL));
  DrawAll(state, barcode::BarcodeType::bcCodeEAN13, texts, false);
}
BENCHMARK(BM_Ean13ImageCanvas)->Unit(benchmark::kMillisecond);

void BM_IntelligentMailImageCanvas(benchmark::State& state) {
  std::vector<std::string> texts;
  for (int i = 0; i < kSymbols; ++i)
    texts.push_back("0123456709" + std::to_string(4987654321LL + i) + "01234567891");
  DrawAll(state, barcode::BarcodeType::bcCodeUSPSIntelligentMail, texts, false);
}
BENCHMARK(BM_IntelligentMailImageCanvas)->Unit(benchmark::kMillisecond);

// zxing-cpp writing the same texts as Code 128 images of the label's size; the script
// times its own loop, so the interpreter's start is not counted.
void BM_ZXingWriteBarcode(benchmark::State& state) {
  const std::string texts = "/tmp/qv_bench_barcodes_texts.txt";
  {
    std::ofstream out(texts);
    for (const std::string& text : Code128Texts()) out << text << '\n';
  }
  const std::string command =
      "/usr/bin/python3 -c \"import sys,time,zxingcpp\n"
      "t=[l.rstrip('\\n') for l in open(sys.argv[1])]\n"
      "s=time.perf_counter()\n"
      "for x in t: zxingcpp.write_barcode(zxingcpp.BarcodeFormat.Code128, x, 600, 180)\n"
      "print(time.perf_counter()-s)\" " +
      texts + " 2>/dev/null";
  for (auto _ : state) {
    FILE* pipe = popen(command.c_str(), "r");
    double seconds = -1;
    if (!pipe || std::fscanf(pipe, "%lf", &seconds) != 1 || seconds < 0) {
      if (pipe) pclose(pipe);
      state.SkipWithError("python3-zxing-cpp is not installed");
      break;
    }
    pclose(pipe);
    state.SetIterationTime(seconds);
  }
  std::remove(texts.c_str());
  state.SetItemsProcessed(state.iterations() * kSymbols);
}
BENCHMARK(BM_ZXingWriteBarcode)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
