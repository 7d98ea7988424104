// Report text at scale: laying out and splitting 100,000 three-line memos, expanding the
// tags of 1 MB of tagged text, and drawing 10,000 justified lines.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/strings.h"
#include "platform/fonts/font.h"
#include "platform/graphics/canvas_image.h"
#include "reports/text/draw_text.h"
#include "reports/text/html_tags.h"

namespace {

namespace rt = qv::report::text;

void ReportTextBenchConfigure(rt::DrawText& dt, qv::core::Rect box) {
  qv::platform::fonts::Font font;
  font.SetName(u"Arial");
  font.SetSize(10);
  dt.SetFont(font);
  dt.SetOptions(true, true, false, false, true, true, 0);
  dt.SetGaps(0, 0, 2);
  dt.SetDimensions(1, 1, 1, box, box);
}

// 100,000 memos of three source lines, each wrapped into a 150-unit box and split after
// two lines.
void BM_LayOutAndSplitMemos(benchmark::State& state) {
  rt::DrawText dt;
  ReportTextBenchConfigure(dt, {0, 0, 150, 30});
  const std::vector<qv::core::String> memo = {
      u"Invoice 10234 for <b>Acme Corporation</b>, due on delivery",
      u"Shipped by sea freight from the northern warehouse",
      u"Total amount 1,234.50 including taxes and duties"};
  for (auto _ : state) {
    size_t rest = 0;
    for (int i = 0; i < 100'000; ++i) {
      dt.SetText(memo);
      bool paraBreak = false;
      rest += dt.GetOutBoundsText(paraBreak).size();
    }
    benchmark::DoNotOptimize(rest);
  }
}
BENCHMARK(BM_LayOutAndSplitMemos)->Unit(benchmark::kMillisecond);

// ExpandTags over 1 MB of tagged text in lines of about 100 characters.
void BM_ExpandTags1MB(benchmark::State& state) {
  std::vector<qv::core::String> lines;
  size_t total = 0;
  while (total < 1'000'000) {
    lines.push_back(
        u"<b>bold</b> plain <i>italic <u>both</u></i> <font color=\"#FF0000\">red</font> "
        u"<sub>2</sub> and some more plain words to fill");
    total += lines.back().size() * 2;
  }
  rt::BaseHandler handler;
  for (auto _ : state) {
    handler.SetDefaults(0, 10, {});
    for (const auto& line : lines) {
      qv::core::String s = line;
      handler.NewLine();
      handler.ExpandTags(s);
      benchmark::DoNotOptimize(s.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total));
}
BENCHMARK(BM_ExpandTags1MB)->Unit(benchmark::kMillisecond);

// 10,000 justified lines (one text of 10,000 laid-out lines) drawn on an image surface.
void BM_DrawJustifiedLines(benchmark::State& state) {
  rt::DrawText dt;
  ReportTextBenchConfigure(dt, {0, 0, 400, 200});
  qv::core::String paragraph;
  for (int i = 0; i < 100'000; ++i) paragraph += u"justify ";
  const std::vector<qv::core::String> text = {paragraph};
  qv::platform::graphics::ImageCanvas canvas(420, 220);
  for (auto _ : state) {
    state.PauseTiming();
    dt.SetText(text);
    state.ResumeTiming();
    dt.Draw(canvas, rt::HAlign::haBlock, rt::VAlign::vaTop, rt::UnderlinesTextMode::ulmNone);
  }
  state.counters["lines"] = static_cast<double>(dt.Text().size());
}
BENCHMARK(BM_DrawJustifiedLines)->Unit(benchmark::kMillisecond);

}  // namespace
