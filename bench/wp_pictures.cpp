// Pictures of a document at scale: 1,000 pictures of mixed formats (PNG, JPEG, GIF, BMP,
// TIFF and EMF, one in five a repeat of an earlier one) read into office images, decoded,
// keyed by their CRC-32 and kept once in an image cache.
#include <benchmark/benchmark.h>

#include <map>

#include "bench/support/short_run.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/tests/picture_fixtures.h"

namespace {

using namespace qv::wp;
using qv::platform::imaging::ImageFormat;

// A tenth in a short run.
int PictureCount() {
  return qv::bench::Scaled32(1000);
}

// The encoded pictures, `side` pixels wide and three quarters as high.
const std::vector<std::vector<uint8_t>>& Pictures(int side) {
  static std::map<int, std::vector<std::vector<uint8_t>>> cache;
  auto& set = cache[side];
  if (!set.empty()) return set;
  static const ImageFormat kFormats[] = {ImageFormat::Png, ImageFormat::Jpeg, ImageFormat::Gif,
                                         ImageFormat::Bmp, ImageFormat::Tiff};
  for (int i = 0; i < PictureCount(); ++i) {
    if (i % 5 == 4) {  // a repeat
      set.push_back(set[size_t(i / 2)]);
      continue;
    }
    if (i % 10 == 3) {
      set.push_back(test::EmfBytes(side + i, side * 3 / 4));
      continue;
    }
    set.push_back(test::Encoded(kFormats[i % 5], side, side * 3 / 4, i));
  }
  return set;
}

// What a reader hands over: bytes of its own for every picture.
std::vector<std::vector<uint8_t>> Copies(const std::vector<std::vector<uint8_t>>& pictures) {
  return pictures;
}

std::vector<std::unique_ptr<OfficeImage>> CreateAll(std::vector<std::vector<uint8_t>> pictures) {
  std::vector<std::unique_ptr<OfficeImage>> images;
  images.reserve(pictures.size());
  for (auto& bytes : pictures) images.push_back(OfficeImage::CreateImage(std::move(bytes)));
  return images;
}

// Reading the pictures' headers into office images (what loading a document does).
void BM_CreateImages(benchmark::State& state) {
  const auto& pictures = Pictures(int(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto copies = Copies(pictures);
    state.ResumeTiming();
    auto images = CreateAll(std::move(copies));
    benchmark::DoNotOptimize(images.size());
    state.PauseTiming();
    images.clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * PictureCount());
}
BENCHMARK(BM_CreateImages)->Arg(200)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(10);

// Decoding every raster picture's pixels (what painting them first needs).
void BM_DecodePixels(benchmark::State& state) {
  const auto& pictures = Pictures(int(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto images = CreateAll(pictures);
    state.ResumeTiming();
    for (const auto& image : images)
      if (!image->IsMetafile()) benchmark::DoNotOptimize(image->Pixels().Width());
    state.PauseTiming();
    images.clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * PictureCount());
}
// A pass at 1024 pixels decodes for seconds: one pass each.
BENCHMARK(BM_DecodePixels)->Arg(200)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(1);

// The cache keys: the CRC-32 of every picture's bytes.
void BM_CacheKeys(benchmark::State& state) {
  const auto& pictures = Pictures(int(state.range(0)));
  auto images = CreateAll(pictures);
  int64_t bytes = 0;
  for (const auto& p : pictures) bytes += int64_t(p.size());
  for (auto _ : state) {
    for (auto& image : images) {
      image->SetCrc32(std::nullopt);
      benchmark::DoNotOptimize(image->CalculateCrc32());
    }
  }
  state.SetItemsProcessed(state.iterations() * PictureCount());
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_CacheKeys)->Arg(200)->Arg(1024)->Unit(benchmark::kMillisecond);

// The whole road: read, decode, key and cache (repeats compared byte by byte and stored
// once), giving a reference for each picture.
void BM_DecodeAndCache(benchmark::State& state) {
  const auto& pictures = Pictures(int(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto copies = Copies(pictures);
    state.ResumeTiming();
    ImageCache cache;
    std::vector<std::unique_ptr<OfficeImageReference>> refs;
    refs.reserve(PictureCount());
    for (auto& bytes : copies) {
      std::unique_ptr<OfficeImage> image = OfficeImage::CreateImage(std::move(bytes));
      if (!image->IsMetafile()) benchmark::DoNotOptimize(image->Pixels().Width());
      refs.push_back(test::CreateImage(cache, image));
    }
    if (cache.Count() != PictureCount() - PictureCount() / 5)
      state.SkipWithError("repeats were not shared");
    state.PauseTiming();
    refs.clear();
    cache.Clear();
    copies.clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * PictureCount());
}
BENCHMARK(BM_DecodeAndCache)->Arg(200)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
