// The Sheets grid view over a 1,000,000-row sheet (a number in every row of column A, a text
// in every tenth of column B): the first paint, scrolling page by page, a jump to row
// 999,000 and a frame at 400 % zoom, each a grab of the view; and 10,000 cells typed into
// the view one by one, each recalculating a sum over them; and a workbook of 100 printed
// pages printed to PDF (QV_BENCH_PRINT_XLSX names a workbook to print instead, for a
// comparison with another program's conversion of the same file). Runs on Qt's offscreen
// platform unless a display is chosen.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/short_run.h"
#include "core/file_utils.h"
#include "platform/printing/print_job.h"
#include "platform/ui/views/sheet_grid_view.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/grid/sheet_grid_adapter.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/print_options.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/view/print_layout.h"

namespace {

namespace ui = qv::platform::ui;

constexpr int kRows = 1000000;

// The sheet and a view of 1,200 x 800 pixels, built once.
struct SheetViewFixture {
  qv::sheet::CustomSpreadSheet book;
  std::unique_ptr<qv::sheet::SheetGridAdapter> adapter;
  ui::SheetGridView view;
  SheetViewFixture() {
    qv::sheet::SpreadSheetTableView& sheet = *book.ActiveSheetAsTable();
    for (int r = 0; r < kRows; ++r) {
      sheet.CreateCell(r, 0)->SetAsFloat(r * 0.5);
      if (r % 10 == 0) sheet.CreateCell(r, 1)->SetAsString(u"Row text");
    }
    adapter = std::make_unique<qv::sheet::SheetGridAdapter>(sheet);
    view.SetSize(1200, 800);
    view.SetAdapter(adapter.get());
  }
};

SheetViewFixture& Sheet() {
  static SheetViewFixture f;
  return f;
}

void BM_FirstPaintOfAMillionRows(benchmark::State& state) {
  SheetViewFixture& f = Sheet();
  f.view.SetZoom(100);
  for (auto _ : state) {
    f.view.SelectCell({0, 0});
    benchmark::DoNotOptimize(f.view.Grab());
  }
}
BENCHMARK(BM_FirstPaintOfAMillionRows)->Unit(benchmark::kMillisecond);

void BM_PageByPageScrolling(benchmark::State& state) {
  SheetViewFixture& f = Sheet();
  f.view.SetZoom(100);
  constexpr int kPages = 50;
  for (auto _ : state) {
    f.view.SelectCell({0, 0});
    for (int i = 0; i < kPages; ++i) {
      f.view.UserKey(ui::SheetGridKey::PageDown, ui::SheetGridShift::None);
      benchmark::DoNotOptimize(f.view.Grab());
    }
  }
  state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_PageByPageScrolling)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_JumpToRow999000(benchmark::State& state) {
  SheetViewFixture& f = Sheet();
  f.view.SetZoom(100);
  for (auto _ : state) {
    f.view.SelectCell({0, 0});
    f.view.SelectCell({0, 999000});
    benchmark::DoNotOptimize(f.view.Grab());
  }
}
BENCHMARK(BM_JumpToRow999000)->Unit(benchmark::kMillisecond);

void BM_FrameAt400PercentZoom(benchmark::State& state) {
  SheetViewFixture& f = Sheet();
  f.view.SelectCell({0, 500000});
  f.view.SetZoom(400);
  for (auto _ : state) benchmark::DoNotOptimize(f.view.Grab());
  f.view.SetZoom(100);
}
BENCHMARK(BM_FrameAt400PercentZoom)->Unit(benchmark::kMillisecond);

// Each typed cell is stored through the view's editor and recalculates the sum in B1
// over the whole column of typed cells, then a frame is painted.
void BM_TypedCellsEachRecalculatingASum(benchmark::State& state) {
  const int32_t cells = qv::bench::Scaled32(10000);
  for (auto _ : state) {
    state.PauseTiming();
    auto book = std::make_unique<qv::sheet::CustomSpreadSheet>();
    qv::sheet::SpreadSheetTableView& sheet = *book->ActiveSheetAsTable();
    sheet.CreateCell(0, 1)->SetText(u"=SUM(A1:A" + qv::core::IntToStr(cells) + u")");
    qv::sheet::SheetGridAdapter adapter(sheet);
    ui::SheetGridView view;
    view.SetSize(1200, 800);
    view.SetAdapter(&adapter);
    view.SelectCell({0, 0});
    state.ResumeTiming();
    for (int32_t r = 0; r < cells; ++r) {
      view.UserTypeText(qv::core::IntToStr(r % 97));
      view.UserKey(ui::SheetGridKey::Enter, ui::SheetGridShift::None);
    }
    benchmark::DoNotOptimize(view.Grab());
    state.PauseTiming();
    if (sheet.GetCell(0, 1)->DisplayText().empty()) state.SkipWithError("no sum");
    view.SetAdapter(nullptr);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * cells);
}
BENCHMARK(BM_TypedCellsEachRecalculatingASum)->Unit(benchmark::kMillisecond)->Iterations(1);

// 4,500 rows of six numbers, then a sum entered at the end of each row, one by one (each
// calculated with what reads its cell, as a user types them).
void BM_EnteredSumsEachCalculated(benchmark::State& state) {
  const int32_t rows = qv::bench::Scaled32(4500);
  for (auto _ : state) {
    state.PauseTiming();
    auto book = std::make_unique<qv::sheet::CustomSpreadSheet>();
    qv::sheet::SpreadSheetTableView& sheet = *book->ActiveSheetAsTable();
    for (int32_t r = 0; r < rows; ++r)
      for (int32_t c = 0; c < 6; ++c) sheet.CreateCell(r, c)->SetAsFloat(r * 10 + c + 0.25);
    sheet.CreateCell(0, 7)->SetText(u"=SUM(G1:G" + qv::core::IntToStr(rows) + u")");
    state.ResumeTiming();
    for (int32_t r = 0; r < rows; ++r) {
      const qv::core::String n = qv::core::IntToStr(r + 1);
      sheet.CreateCell(r, 6)->SetText(u"=SUM(A" + n + u":F" + n + u")");
    }
    state.PauseTiming();
    if (sheet.GetCell(0, 7)->DisplayText().empty()) state.SkipWithError("no sum");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_EnteredSumsEachCalculated)->Unit(benchmark::kMillisecond)->Iterations(1);

// 100 A4 pages of 45 rows by 8 columns (text, numbers, a sum per row), with the first row
// repeated and "&P of &N" in the header, laid out and printed to a PDF file.
void BM_PrintHundredPagesToPdf(benchmark::State& state) {
  auto book = std::make_unique<qv::sheet::CustomSpreadSheet>();
  if (const char* file = std::getenv("QV_BENCH_PRINT_XLSX")) {
    qv::sheet::RegisterSpreadSheetFormats();
    book->LoadFromFile(qv::core::U16(file));
  } else {
    qv::sheet::SpreadSheetTableView& sheet = *book->ActiveSheetAsTable();
    const int32_t rows = qv::bench::Scaled32(100) * 45;
    for (int32_t c = 0; c < 8; ++c)
      sheet.CreateCell(0, c)->SetAsString(u"Heading " + qv::core::IntToStr(c + 1));
    for (int32_t r = 1; r <= rows; ++r) {
      sheet.CreateCell(r, 0)->SetAsString(u"Item " + qv::core::IntToStr(r));
      for (int32_t c = 1; c < 7; ++c) sheet.CreateCell(r, c)->SetAsFloat(r * 10 + c + 0.25);
      const qv::core::String n = qv::core::IntToStr(r + 1);
      sheet.CreateCell(r, 7)->SetText(u"=SUM(B" + n + u":G" + n + u")");
    }
    qv::sheet::SpreadSheetTableViewOptionsPrint& print = sheet.OptionsPrint();
    print.Page().Paper().SetSizeID(9);
    print.Page().SetFitToWidth(1);
    print.Page().SetFitToHeight(0);
    // A page every 45 rows: the bands come from the breaks, the scale from the width.
    std::vector<uint32_t> breaks;
    for (int32_t r = 46; r <= rows; r += 45) breaks.push_back(static_cast<uint32_t>(r));
    print.Pagination().SetRowPageBreaks(breaks);
    print.Source().RowsToRepeat().SetRect({0, 0, qv::sheet::kMaxColumnIndex, 0});
    print.HeaderFooter().CommonHeader().SetCenterSection(u"&P of &N");
  }
  const std::string out = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                          "/qv_bench_sheet_print.pdf";
  int32_t pages = 0;
  for (auto _ : state) {
    qv::sheet::SpreadSheetPrintLayout layout(*book);
    qv::platform::printing::PrintJob job;
    job.OutputFile = qv::core::U16(out);
    if (!layout.Print(job)) state.SkipWithError("nothing printed");
    pages = layout.PageCount();
  }
  std::remove(out.c_str());
  state.counters["pages"] = pages;
  state.SetItemsProcessed(state.iterations() * pages);
}
BENCHMARK(BM_PrintHundredPagesToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
