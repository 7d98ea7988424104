// Scanned pages at scale: reducing A4 scans at 300 dpi, the Scanner's thumbnails and PDF
// page sizes, JPEG encoding and saving a 100-page picture PDF.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "apps/scanner/scanner_helper.h"
#include "core/stream.h"
#include "pdf/writers/imagepdf/document.h"
#include "pdf/writers/imagepdf/picture_pages.h"
#include "platform/imaging/image_codecs.h"
#include "platform/imaging/scaler.h"

namespace {

using qv::platform::imaging::Bitmap;

constexpr int32_t kA4Width = 2480, kA4Height = 3508;  // A4 at 300 dpi

// A page-like picture: a paper tone with lines of dark "text" blocks and some noise, so
// that compressors see realistic detail.
Bitmap ScannedPage(int32_t w, int32_t h) {
  Bitmap b(w, h);
  uint32_t seed = 12345;
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* row = b.ScanLine(y);
    const bool textLine = (y / (h / 60 + 1)) % 2 == 1;
    for (int32_t x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int noise = int(seed >> 28) - 8;
      const bool ink = textLine && x > w / 10 && x < w * 9 / 10 && ((x / 7) % 5 != 0);
      const int base = ink ? 40 : 235;
      row[x * 4] = uint8_t(std::clamp(base + noise - 5, 0, 255));
      row[x * 4 + 1] = uint8_t(std::clamp(base + noise, 0, 255));
      row[x * 4 + 2] = uint8_t(std::clamp(base + noise + 3, 0, 255));
      row[x * 4 + 3] = 255;
    }
  }
  return b;
}

const Bitmap& A4Scan() {
  static const Bitmap page = ScannedPage(kA4Width, kA4Height);
  return page;
}

const Bitmap& PdfSizedPage() {
  static const Bitmap page = qv::platform::imaging::Scale(A4Scan(), 600, 848);
  return page;
}

// What the Scanner hands to the PDF writer: the reduced page after a JPEG round trip at
// quality 60.
const Bitmap& PdfPagePicture() {
  static const Bitmap page =
      qv::platform::imaging::DecodeJpeg(qv::platform::imaging::EncodeJpeg(PdfSizedPage(), 60));
  return page;
}

// The page size for the PDF (600 x 848) and the thumbnail size (200 x 283).
void BM_ScaleA4Page(benchmark::State& state) {
  const int32_t w = int32_t(state.range(0)), h = int32_t(state.range(1));
  for (auto _ : state) benchmark::DoNotOptimize(qv::platform::imaging::Scale(A4Scan(), w, h));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScaleA4Page)->Args({600, 848})->Args({200, 283})->Unit(benchmark::kMillisecond);

void BM_EncodeJpeg(benchmark::State& state) {
  const Bitmap& page = state.range(0) ? A4Scan() : PdfSizedPage();
  size_t bytes = 0;
  for (auto _ : state) {
    const std::vector<uint8_t> jpeg = qv::platform::imaging::EncodeJpeg(page, 60);
    bytes = jpeg.size();
    benchmark::DoNotOptimize(jpeg.data());
  }
  state.counters["jpeg_bytes"] = double(bytes);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EncodeJpeg)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The Scanner's thumbnail of an A4 scan (200 x 280 on white) and its reduction of a page
// for the PDF (600 x 848), as the scanner logic makes them.
void BM_ThumbnailA4Page(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();  // the scanner logic works on its own copy of the scan
    Bitmap page = A4Scan();
    state.ResumeTiming();
    qv::apps::scanner::ScannerFormDesignerHelper::MakeThumbnail(
        page, 200, qv::platform::imaging::MakeArgb(255, 255, 255), 280);
    benchmark::DoNotOptimize(page.Bits());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ThumbnailA4Page)->Unit(benchmark::kMillisecond);

void BM_ResizeA4PageForPdf(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Bitmap page = A4Scan();
    state.ResumeTiming();
    qv::apps::scanner::ScannerFormDesignerHelper::ResizeBitmap(page);
    benchmark::DoNotOptimize(page.Bits());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ResizeA4PageForPdf)->Unit(benchmark::kMillisecond);

// The Scanner's save: 100 pages, each a 600 x 848 picture, into one PDF.
void BM_Save100PagePdf(benchmark::State& state) {
  const Bitmap& page = PdfPagePicture();
  size_t bytes = 0;
  for (auto _ : state) {
    qv::pdf::PdfDocument doc;
    for (int i = 0; i < 100; ++i) qv::pdf::AddPicturePage(doc, page, "Page_" + std::to_string(i));
    qv::core::MemoryStream out;
    doc.SaveToStream(out);
    bytes = out.Data().size();
    benchmark::DoNotOptimize(out.Data().data());
  }
  state.counters["pdf_bytes"] = double(bytes);
}
BENCHMARK(BM_Save100PagePdf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
