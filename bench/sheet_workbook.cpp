// The workbook's interning and batches at scale: 1,000,000 cell styles interned (1,000
// distinct), 1,000,000 strings interned (100,000 distinct), 1,000,000 changes in one
// batch, and copy-on-write edits of 100,000 cell styles.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/support/short_run.h"
#include "spreadsheet/model/shared_strings.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/styles/cell_style.h"
#include "spreadsheet/values/format_settings.h"

namespace {

using namespace qv::sheet;

// Measures how cells share styles and strings through pools, how a batch takes in change notices,
// and what it costs to edit shared styles. In the two interning cases the pools live inside the
// timed loop, so their growth and destruction count too; the workbook of the batch case and the
// styles of the edit case persist from pass to pass. Objects that depend on a pool are declared
// after it, so that they are destroyed first.
void BM_InternCellStyles(benchmark::State& state) {
  for (auto _ : state) {
    SpreadSheetCellStyles styles;
    SpreadSheetCellStyleHandleList held;
    for (int32_t i = 0; i < 1000000; ++i) {
      SpreadSheetFontHandle* font = styles.Fonts().CreateFont();
      font->Size = 8 + (i % 1000);
      SpreadSheetCellStyleHandle* style = styles.CreateStyle(styles.Fonts().AddFont(font));
      // The pool may answer with an equal style it already has, so the result replaces the
      // candidate.
      style = styles.AddStyle(style);
      // Sizes run from 8 to 1,007, so the first 1,000 steps bring every distinct style and the
      // list gets one of each; i = 1,000 asks for size 8 again.
      if (i < 1000) held.Add(style);
    }
    benchmark::DoNotOptimize(styles.ItemCount());
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_InternCellStyles)->Unit(benchmark::kMillisecond);

void BM_InternStrings(benchmark::State& state) {
  std::vector<qv::core::String> texts;
  texts.reserve(100000);
  for (int32_t i = 0; i < 100000; ++i) texts.push_back(u"Item " + qv::core::IntToStr(i));
  for (auto _ : state) {
    SpreadSheetCellStyles styles;
    SpreadSheetSharedStringTable table(&styles.Fonts());
    std::vector<SpreadSheetSharedString*> cells;
    cells.reserve(1000000);
    for (int32_t i = 0; i < 1000000; ++i) {
      // The first 100,000 adds bring new texts, the other 900,000 repeat them: i = 100,000 is Item
      // 0 again. The reference taken next stands for one cell and is released before the table is
      // destroyed.
      SpreadSheetSharedString* s = table.Add(texts[static_cast<size_t>(i % 100000)]);
      s->AddRef();
      cells.push_back(s);
    }
    benchmark::DoNotOptimize(table.GetUniqueCount());
    for (SpreadSheetSharedString* s : cells) s->Release();
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_InternStrings)->Unit(benchmark::kMillisecond);

void BM_MillionChangesInOneBatch(benchmark::State& state) {
  CustomSpreadSheet book;
  SpreadSheetCustomView* sheet = book.Sheets(0);
  int events = 0;
  book.OnDataChanged = [&](CustomSpreadSheet*) { ++events; };
  for (auto _ : state) {
    book.BeginUpdate();
    for (int32_t i = 0; i < 1000000; ++i)
      sheet->AddChanges({SpreadSheetChange::sscData, SpreadSheetChange::sscModified});
    book.EndUpdate();
  }
  benchmark::DoNotOptimize(events);
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_MillionChangesInOneBatch)->Unit(benchmark::kMillisecond);

// A style owner that ignores what it hears.
class QuietStyleOwner final : public ISpreadSheetCellStyleOwner {
 public:
  const SpreadSheetCustomFormatSettings& GetFormatSettings() override { return settings_; }
  void CellStyleChanged() override {}
  void CellStyleChanging() override {}
  void ProcessStyleChanges(SpreadSheetCellStyleHandle*, SpreadSheetCellStyleHandle*) override {}
  SpreadSheetCellStyles& GetCellStyles() override { return styles_; }

 private:
  SpreadSheetCellStyles styles_;
  SpreadSheetFormatSettings settings_;
};

void BM_CopyOnWriteEdits(benchmark::State& state) {
  QuietStyleOwner owner;
  std::vector<std::unique_ptr<SpreadSheetCellStyle>> cells;
  for (int32_t i = 0; i < 100000; ++i)
    cells.push_back(std::make_unique<SpreadSheetCellStyle>(&owner));
  int32_t round = 0;
  for (auto _ : state) {
    // Odd rounds align right and even ones left. Sizes and colours depend on i alone, so without
    // this switch later rounds would set what the styles already have.
    ++round;
    for (int32_t i = 0; i < 100000; ++i) {
      SpreadSheetCellStyle& style = *cells[static_cast<size_t>(i)];
      style.BeginUpdate();
      style.SetAlignHorz(round % 2 ? SpreadSheetDataAlignHorz::ssahRight
                                   : SpreadSheetDataAlignHorz::ssahLeft);
      // With 50 sizes and 16 colours the pairs repeat after 400 cells, their least common
      // multiple: cells 0 and 400 both end with size 9 and colour 0.
      style.Font().SetSize(9 + i % 50);
      style.Brush().SetBackgroundColor(static_cast<Color>(i % 16));
      style.EndUpdate();
    }
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_CopyOnWriteEdits)->Unit(benchmark::kMillisecond);

}  // namespace
