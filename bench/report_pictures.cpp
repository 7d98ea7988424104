// Report pictures at scale: decoding 1,000 pictures of mixed formats (PNG with alpha,
// JPEG, BMP, GIF, EMF; every hundredth 4,000 x 3,000) through the format registry, and
// drawing them with DrawExt at high quality into 200 x 150 boxes; selecting the
// watermarks of 1,000 prepared pages.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/short_run.h"
#include "core/stream.h"
#include "platform/graphics/canvas_emf.h"
#include "platform/graphics/canvas_image.h"
#include "platform/graphics/graphic.h"
#include "platform/imaging/image_codecs.h"
#include "reports/graphics/graphic_formats.h"
#include "reports/model/pages/page.h"
#include "reports/model/styles/watermarks.h"
#include "reports/model/template/report.h"

namespace {

namespace rp = qv::report;
namespace pg = qv::platform::graphics;
namespace img = qv::platform::imaging;

// A tenth of the pictures in a short run.
int PicturesBenchCount() {
  return qv::bench::Scaled32(1000);
}

// Every channel is cut to eight bits, so the patterns repeat: at x = 40 the first is 280 - 256 =
// 24. With `alpha` the opacity is x * y modulo 256, which leaves row 0 and column 0 fully
// transparent and gives the encoder a varied alpha channel. Without it each pixel is opaque.
img::Bitmap PicturesBenchPixels(int32_t w, int32_t h, bool alpha) {
  img::Bitmap b(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      b.SetPixel(x, y,
                 img::MakeArgb(uint8_t(x * 7), uint8_t(y * 3), uint8_t(x + y),
                               alpha ? uint8_t((x * y) & 0xFF) : 255));
  return b;
}

// The encoded pictures the 1,000 are decoded from: five kinds at 320 x 240, and one large
// photograph.
const std::vector<std::vector<uint8_t>>& PicturesBenchSources() {
  // The static is filled on the first call, and later calls return the same vectors, so references
  // into it stay valid. The order of the pushes matters because PicturesBenchSource picks by
  // index: 0 to 4 are the small kinds, 5 the large photograph.
  static const std::vector<std::vector<uint8_t>> sources = [] {
    std::vector<std::vector<uint8_t>> s;
    s.push_back(img::EncodePng(PicturesBenchPixels(320, 240, true)));
    s.push_back(img::EncodeJpeg(PicturesBenchPixels(320, 240, false), 85));
    s.push_back(img::EncodeBmp(PicturesBenchPixels(320, 240, false)));
    s.push_back(img::EncodeGif(PicturesBenchPixels(320, 240, false)));
    pg::EmfCanvas emf(320, 240, u"bench");
    for (int i = 0; i < 200; ++i) {
      // Each ellipse gets a new brush and moves by one pixel across and half a pixel down. The
      // last, i = 199, ends at 299 x 159, still inside the 320 x 240 canvas.
      emf.GetBrush() = {uint32_t(i * 0x010203), pg::BrushStyle::Solid};
      emf.Ellipse(i, i / 2, i + 100, i / 2 + 60);
    }
    s.push_back(emf.Finish().Write());
    s.push_back(img::EncodeJpeg(PicturesBenchPixels(4000, 3000, false), 85));
    return s;
  }();
  return sources;
}

// Indices ending in 99 take the large photograph, the others go round the five small kinds. As 99
// % 5 is 4, the photograph takes the place of an EMF: among 1,000 pictures there are 10
// photographs, 190 EMFs and 200 of each other kind.
const std::vector<uint8_t>& PicturesBenchSource(int i) {
  const auto& sources = PicturesBenchSources();
  return i % 100 == 99 ? sources[5] : sources[size_t(i) % 5];
}

void BM_DecodeMixedPictures(benchmark::State& state) {
  // Builds the sources before timing starts, or the first iteration would also pay for encoding
  // them.
  PicturesBenchSources();
  for (auto _ : state) {
    int64_t pixels = 0;
    for (int i = 0; i < PicturesBenchCount(); ++i) {
      qv::core::MemoryStream s(PicturesBenchSource(i));
      const auto g = rp::GraphicFormatList().LoadFromStream(s);
      pixels += int64_t{g->Width()} * g->Height();
      // Asking a raster graphic for its pixels keeps any decoding put off until then inside the
      // measured time. Graphics of other classes give a null cast and are only loaded.
      if (auto* raster = dynamic_cast<pg::RasterGraphic*>(g.get())) raster->Pixels();
    }
    benchmark::DoNotOptimize(pixels);
  }
  state.SetItemsProcessed(state.iterations() * PicturesBenchCount());
}
BENCHMARK(BM_DecodeMixedPictures)->Unit(benchmark::kMillisecond);

void BM_DrawExtHighQuality(benchmark::State& state) {
  // Loading is done ahead of the timed loop, so only the drawing is measured. The vector owns the
  // graphics for the whole run.
  std::vector<std::unique_ptr<pg::Graphic>> graphics;
  for (int i = 0; i < PicturesBenchCount(); ++i) {
    qv::core::MemoryStream s(PicturesBenchSource(i));
    graphics.push_back(rp::GraphicFormatList().LoadFromStream(s));
  }
  // Ten boxes of 200 across and ten of 150 down fill the canvas exactly.
  pg::ImageCanvas canvas(2000, 1500);
  rp::DrawGraphicExt props;
  props.DrawProps = {rp::GraphicDrawProp::fgdStretch, rp::GraphicDrawProp::fgdKeepAspectRatio,
                     rp::GraphicDrawProp::fgdCenter, rp::GraphicDrawProp::fgdClip,
                     rp::GraphicDrawProp::fgdHiQuality};
  props.Quality = rp::GraphicQuality::gqHiQuality;
  for (auto _ : state) {
    for (int i = 0; i < PicturesBenchCount(); ++i) {
      // Picture 123 goes to column 3 and row 12 % 10 = 2, at x = 600 and y = 300. After 100
      // pictures the grid starts over and draws on top of the earlier ones.
      const int32_t x = (i % 10) * 200, y = ((i / 10) % 10) * 150;
      rp::GraphicFormatList().DrawExt(props, canvas, *graphics[size_t(i)], {x, y, x + 200, y + 150},
                                      1, 1);
    }
    // Reads the middle of the first box, so that the drawing has a result that is used.
    benchmark::DoNotOptimize(canvas.Pixel(100, 75));
  }
  state.SetItemsProcessed(state.iterations() * PicturesBenchCount());
}
BENCHMARK(BM_DrawExtHighQuality)->Unit(benchmark::kMillisecond);

// Twenty watermarks of every selection kind asked for each of 1,000 pages.
void BM_WatermarkSelection(benchmark::State& state) {
  rp::Report report;
  auto* page = new rp::ReportPage(&report);
  rp::Watermarks marks(&report);
  for (int i = 0; i < 20; ++i) {
    rp::Watermark* w = marks.Add();
    w->TextSettings().SetText(u"Draft");
    w->VisibilityTypes = rp::Visibilities{rp::VisibilityType::Preview};
    // The mode and the single flag bit both follow i % 4, so they change together: four pairings,
    // each on five watermarks, with flag bits 1, 2, 4 and 8.
    w->PagesSetupMode = static_cast<rp::WatermarkPagesSetupMode>(i % 4);
    w->PagesFlags = rp::WatermarkPagesFlags::FromBits(1u << (i % 4));
    // The list mixes closed ranges, a single number and a range without an end, so that parsing
    // meets each form.
    w->PagesIndex = u"1-10,20,30-40,500-";
  }
  for (auto _ : state) {
    size_t views = 0;
    for (int32_t p = 0; p < 1000; ++p)
      views += marks
                   .GetObjectList(*page, p, 1000, rp::VisibilityType::Preview,
                                  rp::WatermarkPositions::FromBits(3))
                   .size();
    benchmark::DoNotOptimize(views);
  }
  // An item is a page, not a watermark, so the rate covers looking at all twenty marks for one
  // page.
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_WatermarkSelection)->Unit(benchmark::kMillisecond);

}  // namespace
