// The slice grid view over a slice through the cube application's adapter: the first frame
// (sizes read, visible headers and cells asked for) and page-by-page scrolling over slices
// of 100,000 and 1,000,000 cells, a frame at 200 % zoom, a frame after expanding a
// collapsed row level, a field dragged to the rows (rebuild and frame), and a frame painted
// by the slice's grid painter. A short run takes a tenth of every size.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "apps/cube/slice_grid_adapter.h"
#include "bench/support/short_run.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice.h"
#include "olap/slice/tests/slice_test_cube.h"
#include "platform/imaging/bitmap.h"
#include "platform/ui/views/slice_grid_view.h"

namespace {
namespace olap = qv::olap;
using qv::apps::cube::SliceGridAdapter;
using qv::platform::ui::SliceGridKey;
using qv::platform::ui::SliceGridView;

// `rows` cities by 100 quantities, one sale each: a slice of about rows × 100 cells.
struct GridSlice {
  explicit GridSlice(int rows) : cube(Sales(rows, names)) {
    slice.SetCube(&cube.cube);
    slice.BeginUpdate();
    slice.YAxisContainer().AddDimension(slice.GetSliceFieldByName(u"City"), u"", u"");
    slice.XAxisContainer().AddDimension(slice.GetSliceFieldByName(u"Qty"), u"", u"");
    slice.MeasuresContainer().AddMeasure(slice.GetSliceFieldByName(u"Price"), u"", u"",
                                         olap::AgrFunc::af_Sum);
    slice.MeasuresContainer().MoveToContainer(&slice.XAxisContainer());
    slice.EndUpdate();
    adapter.SetSlice(&slice);
    view.SetViewSize(1600, 1000);
    view.SetAdapter(&adapter);
  }
  static std::vector<olap::slice_test::SaleRow> Sales(int rows, std::vector<std::u16string>& n) {
    n.clear();
    for (int r = 0; r < rows; ++r) n.push_back(u"City " + qv::core::IntToStr(r));
    std::vector<olap::slice_test::SaleRow> sales;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < 100; ++c)
        sales.push_back({n[static_cast<size_t>(r)].c_str(), c, r + c / 100.0, 45000.0 + c % 7});
    return sales;
  }
  std::vector<std::u16string> names;
  olap::slice_test::SalesCube cube;
  olap::Slice slice;
  SliceGridAdapter adapter;
  SliceGridView view;
};

GridSlice& Shared(int cells) {
  static std::unique_ptr<GridSlice> small, large;
  std::unique_ptr<GridSlice>& s = cells >= 1000000 ? large : small;
  if (!s) s = std::make_unique<GridSlice>(qv::bench::Scaled32(cells) / 100);
  return *s;
}

void BM_FirstFrame(benchmark::State& state) {
  GridSlice& g = Shared(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    g.view.SetAdapter(&g.adapter);
    benchmark::DoNotOptimize(g.view.BuildFrame());
  }
  state.counters["cells"] = static_cast<double>(g.adapter.RowCount()) * g.adapter.ColumnCount();
}
BENCHMARK(BM_FirstFrame)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_PageDownFrame(benchmark::State& state) {
  GridSlice& g = Shared(static_cast<int>(state.range(0)));
  g.view.SetZoom(100);
  g.view.SelectCell(0, 0);
  g.view.SetTopRow(0);
  for (auto _ : state) {
    if (g.view.ActiveRow() >= g.adapter.RowCount() - 1) {
      g.view.SelectCell(0, 0);
      g.view.SetTopRow(0);
    }
    g.view.UserKey(SliceGridKey::PageDown, 0);
    benchmark::DoNotOptimize(g.view.BuildFrame());
  }
}
BENCHMARK(BM_PageDownFrame)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_FrameAt200Percent(benchmark::State& state) {
  GridSlice& g = Shared(1000000);
  g.view.SetZoom(200);
  g.view.SetTopRow(g.adapter.RowCount() / 2);
  for (auto _ : state) benchmark::DoNotOptimize(g.view.BuildFrame());
  g.view.SetZoom(100);
}
BENCHMARK(BM_FrameAt200Percent)->Unit(benchmark::kMicrosecond);

// A screen of 1600 x 1000 pixels painted: headers, field buttons and every visible cell in
// its style, at the middle of the slice.
void BM_PaintedFrame(benchmark::State& state) {
  GridSlice& g = Shared(1000000);
  g.view.SetZoom(100);
  g.view.SetTopRow(g.adapter.RowCount() / 2);
  qv::platform::imaging::Bitmap picture;
  for (auto _ : state) {
    const qv::platform::ui::SliceGridFrame frame = g.view.BuildFrame();
    benchmark::DoNotOptimize(g.adapter.DrawFrame(frame, picture));
  }
  state.counters["cells"] = static_cast<double>(g.view.BuildFrame().Data.size());
}
BENCHMARK(BM_PaintedFrame)->Unit(benchmark::kMillisecond);

// The row level collapsed and expanded again (with a second row field under the cities),
// then the frame.
void BM_ExpandAllFrame(benchmark::State& state) {
  GridSlice g(qv::bench::Scaled32(100000) / 100);
  g.slice.BeginUpdate();
  g.slice.YAxisContainer().AddDimension(g.slice.GetSliceFieldByName(u"Day"), u"", u"");
  g.slice.EndUpdate();
  for (auto _ : state) {
    g.slice.YAxisContainer().SetLevelExpanded(0, false, false);
    g.slice.YAxisContainer().SetLevelExpanded(0, false, true);
    g.view.Invalidate();
    benchmark::DoNotOptimize(g.view.BuildFrame());
  }
  state.counters["rows"] = g.adapter.RowCount();
}
BENCHMARK(BM_ExpandAllFrame)->Unit(benchmark::kMillisecond);

// A field dragged to the rows and back off them, each with its rebuild and frame.
void BM_DragFieldToRowsFrame(benchmark::State& state) {
  GridSlice g(qv::bench::Scaled32(100000) / 100);
  olap::SliceField* day = g.slice.GetSliceFieldByName(u"Day");
  for (auto _ : state) {
    g.slice.YAxisContainer().AddDimension(day, u"", u"");
    g.view.Invalidate();
    benchmark::DoNotOptimize(g.view.BuildFrame());
    g.slice.YAxisContainer().DeleteDimension(1);
    g.view.Invalidate();
    benchmark::DoNotOptimize(g.view.BuildFrame());
  }
}
BENCHMARK(BM_DragFieldToRowsFrame)->Unit(benchmark::kMillisecond);

}  // namespace
