// The cube's report objects at scale: the built-in template prepared over a slice of
// 100,000 cells (1,000 rows by 100 columns) in each auto-size style, with the pages it
// gives; a 100,000-row header cut into pages; the designer's layout of a large template
// matrix; and a 1,000-point slice chart filled and captured as a metafile. A short run
// takes a tenth of every size.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/short_run.h"
#include "core/strings.h"
#include "olap/cube/cube.h"
#include "olap/cube/fields.h"
#include "olap/cube/source_holder.h"
#include "olap/cube/unique_values.h"
#include "olap/report/chart_view.h"
#include "olap/report/cross_memo.h"
#include "olap/report/cross_view.h"
#include "olap/report/report_components.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice.h"
#include "olap/slice/slice_chart.h"
#include "olap/slice/theme_styles.h"
#include "platform/storage/xml_items.h"
#include "reports/engine/engine.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/template/report_contracts.h"
#include "reports/prepared/preview_pages.h"

namespace {
namespace olap = qv::olap;
namespace rp = qv::report;

const bool kOlapReportBenchRegistered = [] {
  rp::RegisterPreviewPages();
  rp::RegisterReportEngine();
  olap::RegisterOlapReportObjects();
  return true;
}();

// An active cube of `rows` x `cols` records: field "R" holds the row number, "C" the
// column number and "V" a value.
struct GridCube {
  GridCube(int32_t rows, int32_t cols) {
    qv::platform::storage::XMLDocument doc;
    doc.SetAsText(
        u"<?xml version=\"1.0\"?><CubeFields><Fields>"
        u"<Field CubeFieldName=\"R\" DataType=\"oldt_Integer\"/>"
        u"<Field CubeFieldName=\"C\" DataType=\"oldt_Integer\"/>"
        u"<Field CubeFieldName=\"V\" DataType=\"oldt_Double\"/></Fields></CubeFields>");
    olap::LoadFieldsFromXML(cube.GetFields(), doc.Root());
    cube.NewSourceHolder();
    for (int32_t f = 0; f < 3; ++f) Values(f).SetLoading(true);
    for (int32_t r = 0; r < rows; ++r) {
      for (int32_t c = 0; c < cols; ++c) {
        olap::CommonUV** rec = cube.SourceHolder().AddRecord();
        const double v = (r * 7 + c * 13) % 1000 / 10.0;
        Values(0).AddNewValue(std::memcpy(std::malloc(4), &r, 4), rec[0]);
        Values(1).AddNewValue(std::memcpy(std::malloc(4), &c, 4), rec[1]);
        Values(2).AddNewValue(std::memcpy(std::malloc(8), &v, 8), rec[2]);
      }
    }
    for (int32_t f = 0; f < 3; ++f) {
      Values(f).Sort(true);
      Values(f).SetIndex();
      Values(f).SetLoading(false);
    }
    cube.SetCubeState(olap::CubeState::olst_Active);
  }
  olap::BaseUniqueValues& Values(int32_t f) {
    return *static_cast<olap::CommonUVField*>(cube.GetFields().GetItem(f))->UniqueValues();
  }
  olap::Cube cube;
};

// A slice grid for the provider: the slice and the default styles.
class BenchSliceGrid : public olap::ISliceGrid {
 public:
  explicit BenchSliceGrid(olap::Slice* slice) : slice_(slice) {}
  ~BenchSliceGrid() override = default;
  olap::Slice* GetSlice() const override { return slice_; }
  olap::CustomThemeStyles& Styles() override { return styles_; }
  int32_t TreeLevelSize() override { return 100; }
  int32_t TreeMeasureSize() override { return 100; }

 private:
  olap::Slice* slice_;
  olap::CustomThemeStyles styles_;
};

// Rows "R" (and columns "C" when there are any) with Sum(V) on the columns.
std::unique_ptr<olap::Slice> GridSlice(olap::Cube& cube, bool columns) {
  auto s = std::make_unique<olap::Slice>(nullptr);
  s->SetCube(&cube);
  s->BeginUpdate();
  s->YAxisContainer().AddDimension(s->GetSliceFieldByName(u"R"), u"", u"");
  if (columns) s->XAxisContainer().AddDimension(s->GetSliceFieldByName(u"C"), u"", u"");
  s->MeasuresContainer().AddMeasure(s->GetSliceFieldByName(u"V"), u"", u"Sum",
                                    olap::AgrFunc::af_Sum);
  s->MeasuresContainer().MoveToContainer(&s->XAxisContainer());
  s->EndUpdate();
  return s;
}

// The built-in template bound to a provider of the slice, page 2 hidden.
void PrepareBuiltIn(benchmark::State& state, olap::Slice& slice, olap::CrossAutoSizeStyle style) {
  BenchSliceGrid grid(&slice);
  olap::SliceGridProvider provider(nullptr);
  provider.SetName(u"olpSliceGridProvider");
  provider.SetSliceGrid(&grid);
  provider.PaintSizes().SetAutoSizeStyle(style);
  int32_t pages = 0;
  for (auto _ : state) {
    rp::Report report;
    olap::LoadCrossReportTemplate(report);
    report.FindObject(u"Page2")->SetVisible(false);
    if (auto* cross = dynamic_cast<olap::CrossView*>(report.FindObject(u"TolpCross1")))
      cross->SetSliceGridProvider(&provider);
    report.PrepareReport();
    pages = report.PreviewPages()->Count();
  }
  state.counters["pages"] = pages;
  provider.SetSliceGrid(nullptr);
}

void BM_PrepareBuiltInTemplate(benchmark::State& state) {
  (void)kOlapReportBenchRegistered;
  static GridCube cube(qv::bench::Scaled32(1000), qv::bench::Scaled32(100));
  std::unique_ptr<olap::Slice> slice = GridSlice(cube.cube, true);
  PrepareBuiltIn(state, *slice, static_cast<olap::CrossAutoSizeStyle>(state.range(0)));
}
BENCHMARK(BM_PrepareBuiltInTemplate)
    ->ArgName("style")
    ->DenseRange(0, 5)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_CutRowHeader(benchmark::State& state) {
  static GridCube cube(qv::bench::Scaled32(100000), 1);
  std::unique_ptr<olap::Slice> slice = GridSlice(cube.cube, false);
  PrepareBuiltIn(state, *slice, olap::CrossAutoSizeStyle::ssDefault);
  state.SetItemsProcessed(state.iterations() * slice->RowCount());
}
BENCHMARK(BM_CutRowHeader)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DrawCrossDesign(benchmark::State& state) {
  static GridCube cube(qv::bench::Scaled32(300), 30);
  rp::Report report;
  auto* page = new rp::ReportPage(&report);
  auto* view = new olap::CrossView(page);
  olap::Slice& s = view->OwnSlice();
  s.SetCube(&cube.cube);
  s.BeginUpdate();
  s.YAxisContainer().AddDimension(s.GetSliceFieldByName(u"R"), u"", u"");
  s.XAxisContainer().AddDimension(s.GetSliceFieldByName(u"C"), u"", u"");
  for (int32_t m = 0; m < 8; ++m)
    s.MeasuresContainer().AddMeasure(s.GetSliceFieldByName(u"V"), u"", u"M" + qv::core::IntToStr(m),
                                     olap::AgrFunc::af_Sum);
  s.MeasuresContainer().MoveToContainer(&s.XAxisContainer());
  s.EndUpdate();
  for (auto _ : state) benchmark::DoNotOptimize(view->DrawCross(nullptr, 0, 0, 1));
  state.counters["templates"] = static_cast<double>(view->AllMemos().size());
}
BENCHMARK(BM_DrawCrossDesign)->Unit(benchmark::kMillisecond);

void BM_ChartCapture(benchmark::State& state) {
  static GridCube cube(qv::bench::Scaled32(1000), 1);
  // One point per row for the measure on the columns.
  std::unique_ptr<olap::Slice> slice = GridSlice(cube.cube, false);
  rp::Report report;
  auto* page = new rp::ReportPage(&report);
  auto* view = new olap::ChartView(page);
  view->OlapChart().Template().Param = {olap::TypeChartData::tcd_ByAxisMeasures,
                                        olap::AxisRegion::ar_ColAxis,
                                        0,
                                        olap::AxisRegion::ar_RowAxis,
                                        1,
                                        0};
  view->SetBounds(0, 0, 800, 500);
  view->SetSlice(slice.get());
  size_t records = 0;
  for (auto _ : state) {
    // As the engine prints an object: its bounds saved, filled and captured, restored.
    view->BeforePrint();
    view->GetData();
    records = view->Picture() ? view->Picture()->Records().size() : 0;
    view->AfterPrint();
  }
  state.counters["emf_records"] = static_cast<double>(records);
}
BENCHMARK(BM_ChartCapture)->Unit(benchmark::kMillisecond);

}  // namespace
