// The rich-text editor view's own frame costs over an adapter whose tiles cost nothing to
// paint (a flat colour per page), over 1,000 Letter pages in a 1280 x 900 client: a frame
// scrolled a page down (new tiles), a frame of cached tiles, the thumb dragged over all
// pages in 100 steps, a Ctrl+wheel zoom step with its frame, and a selection change (overlay
// only). The engine's painting is bench/wp_view's.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/support/short_run.h"
#include "platform/graphics/canvas_argb.h"
#include "platform/ui/input_events.h"
#include "platform/ui/views/rich_text_editor.h"

namespace {
namespace ui = qv::platform::ui;
using qv::core::Rect;
using qv::core::Size;

class FlatPagesAdapter : public ui::RichTextEditorAdapter {
 public:
  explicit FlatPagesAdapter(int32_t pages) : pages_(pages) {}
  int32_t W() const { return 816 * zoom_ / 100; }
  int32_t H() const { return 1056 * zoom_ / 100; }
  Size DocumentSize() override { return {W() + 32, 16 + pages_ * (H() + 16)}; }
  int32_t PageCount() override { return pages_; }
  Rect PageBounds(int32_t i) override {
    const int32_t top = 16 + i * (H() + 16);
    return {16, top, 16 + W(), top + H()};
  }
  void SetZoom(int32_t percent) override { zoom_ = percent; }
  void PaintTile(int32_t page, const Rect&, qv::platform::graphics::ArgbImageCanvas& c) override {
    c.Clear(0xFF000000u | (uint32_t(page * 7919) & 0xFFFFFF));
  }
  Rect CaretBounds() override { return {200, 200, 201, 220}; }
  std::vector<Rect> SelectionRects() override { return selection; }

  std::vector<Rect> selection;

 private:
  int32_t pages_;
  int32_t zoom_ = 100;
};

struct EditorBench {
  EditorBench() : adapter(qv::bench::Scaled32(1000)) {
    view.SetClientSize(1280, 900);
    view.SetAdapter(&adapter);
  }
  FlatPagesAdapter adapter;
  ui::RichTextEditorView view;
};

EditorBench& Shared() {
  static EditorBench b;
  return b;
}

void BM_PageDownFrameNewTiles(benchmark::State& state) {
  EditorBench& b = Shared();
  b.view.SetZoom(100);
  b.view.InvalidateAllPages();
  int32_t page = 0;
  for (auto _ : state) {
    if (++page >= b.adapter.PageCount()) {
      page = 0;
      b.view.InvalidateAllPages();
    }
    b.view.SetScrollPosition({0, b.adapter.PageBounds(page).Top});
    benchmark::DoNotOptimize(b.view.Render());
  }
}
BENCHMARK(BM_PageDownFrameNewTiles)->Unit(benchmark::kMillisecond);

void BM_CachedFrame(benchmark::State& state) {
  EditorBench& b = Shared();
  b.view.SetZoom(100);
  b.view.SetScrollPosition({0, b.adapter.PageBounds(10).Top + 300});
  b.view.Render();
  for (auto _ : state) benchmark::DoNotOptimize(b.view.Render());
}
BENCHMARK(BM_CachedFrame)->Unit(benchmark::kMillisecond);

// The thumb from the top to the end in 100 frames.
void BM_ThumbDragOverAllPages(benchmark::State& state) {
  EditorBench& b = Shared();
  b.view.SetZoom(100);
  for (auto _ : state) {
    const int32_t extent = b.view.ScrollExtent().Y;
    for (int step = 0; step <= 100; ++step) {
      b.view.SetScrollPosition({0, int32_t(int64_t(extent) * step / 100)});
      benchmark::DoNotOptimize(b.view.Render());
    }
  }
}
BENCHMARK(BM_ThumbDragOverAllPages)->Unit(benchmark::kMillisecond);

// Ctrl+wheel up one step and down one step, each with its frame.
void BM_CtrlWheelZoomFrame(benchmark::State& state) {
  EditorBench& b = Shared();
  b.view.SetZoom(190);
  b.view.SetScrollPosition({0, b.adapter.PageBounds(20).Top});
  for (auto _ : state) {
    b.view.UserWheel(120, 400, 300, ui::ShiftBits::Ctrl);
    benchmark::DoNotOptimize(b.view.Render());
    b.view.UserWheel(-120, 400, 300, ui::ShiftBits::Ctrl);
    benchmark::DoNotOptimize(b.view.Render());
  }
}
BENCHMARK(BM_CtrlWheelZoomFrame)->Unit(benchmark::kMillisecond);

void BM_SelectionChangeFrame(benchmark::State& state) {
  EditorBench& b = Shared();
  b.view.SetZoom(100);
  b.view.SetScrollPosition({0, 0});
  b.view.Render();
  int32_t end = 100;
  for (auto _ : state) {
    end = end >= 800 ? 100 : end + 7;
    b.adapter.selection = {{100, 100, 800, 120}, {100, 120, end, 140}};
    b.view.SelectionChanged();
    benchmark::DoNotOptimize(b.view.Render());
  }
}
BENCHMARK(BM_SelectionChangeFrame)->Unit(benchmark::kMillisecond);

}  // namespace
