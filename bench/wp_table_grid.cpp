// Table grids at scale: the grid of a 1,000 x 20 table computed afresh and taken from the
// table's cache, the normalisation of a story of 1,000 tables after reading, and the
// measurement of a table holding tables three levels deep.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "wordprocessor/model/base/layout_interfaces.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/simple_paragraphs.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_calculator.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_cells_manager.h"
#include "wordprocessor/model/tests/full_model_fixtures.h"
#include "wordprocessor/model/tests/layout_box_fixtures.h"

namespace {

using namespace qv::wp;
using test::FullModel;

struct GridBenchSpaceBox : test::PlainTextBox {
  bool IsNotWhiteSpaceBox() const override { return false; }
};
struct GridBenchParagraphMarkBox : test::PlainTextBox {
  bool IsLineBreak() const override { return true; }
};

// 1,000 rows of 20 cells, every third row's cells with fixed widths.
std::unique_ptr<Table> MakeGridBenchTable(FullModel& model) {
  auto table = std::make_unique<Table>(model.Main(), 20, 1'000);
  int32_t paragraph = 0;
  table->ForEachCell([&](TableCell& cell) {
    cell.SetStartParagraphIndex(paragraph);
    cell.SetEndParagraphIndex(paragraph++);
    if (cell.RowIndex() % 3 == 0) {
      cell.Properties().PreferredWidth().SetType(WidthUnitType::ModelUnits);
      cell.Properties().PreferredWidth().SetValue(500 + cell.IndexInRow() * 10);
    }
  });
  return table;
}

void BM_CalculateTableGridUncached(benchmark::State& state) {
  FullModel model;
  std::unique_ptr<Table> table = MakeGridBenchTable(model);
  TableWidthsCalculator widths(model.Main(), nullptr, 12'000);
  TableGridCalculator calculator(&widths, 12'000, false, false);
  for (auto _ : state) {
    table->ResetCachedLayoutInfo();
    benchmark::DoNotOptimize(calculator.CalculateTableGrid(*table, 12'000).Grid);
  }
}
BENCHMARK(BM_CalculateTableGridUncached)->Unit(benchmark::kMillisecond);

void BM_CalculateTableGridCached(benchmark::State& state) {
  FullModel model;
  std::unique_ptr<Table> table = MakeGridBenchTable(model);
  TableWidthsCalculator widths(model.Main(), nullptr, 12'000);
  TableGridCalculator calculator(&widths, 12'000, false, false);
  calculator.CalculateTableGrid(*table, 12'000);
  for (auto _ : state) benchmark::DoNotOptimize(calculator.CalculateTableGrid(*table, 12'000).Grid);
}
BENCHMARK(BM_CalculateTableGridCached)->Unit(benchmark::kMicrosecond);

// A story filled in set-content mode as a reader fills it: 1,000 tables of 5 rows of 4
// one-paragraph cells, a paragraph between two tables; in each, spans and grid-before
// disagree, a merge continues nothing, one restarts nothing, and the last row only
// continues the row above (it goes with its paragraphs). Each pass normalises a fresh story
// (filling it is setup, not timed). The pass runs on the complete model: normalisation
// deletes paragraphs, and only the complete model keeps the sections in step with them.
void BM_FixTables(benchmark::State& state) {
  constexpr int32_t kTables = 1'000, kEach = 21;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<DocumentModel> built = DocumentModel::CreateNew();
    DocumentModel& model = *built;
    auto* story = static_cast<PieceTable*>(model.MainPart());
    model.BeginSetContent();
    for (int32_t p = 0; p <= kTables * kEach; ++p) {
      if (p > 0) story->InsertParagraph(story->DocumentEndLogPosition());
      story->InsertText(story->DocumentEndLogPosition(), u"x");
    }
    TableCellsManager& manager = story->GetTableCellsManager();
    for (int32_t t = 0; t < kTables; ++t) {
      Table* table = manager.CreateTableCore(t * kEach, 5, 4);
      table->Rows().Items(1)->Cells().Items(1)->SetColumnSpan(2);
      table->Rows().Items(1)->Cells().Items(0)->SetVerticalMerging(MergingState::Continue);
      table->Rows().Items(2)->Cells().Items(3)->SetVerticalMerging(MergingState::Restart);
      table->Rows().Items(2)->SetGridBefore(1);
      for (int32_t c = 0; c < 4; ++c) {
        table->Rows().Items(3)->Cells().Items(c)->SetVerticalMerging(MergingState::Restart);
        table->Rows().Items(4)->Cells().Items(c)->SetVerticalMerging(MergingState::Continue);
      }
    }
    state.ResumeTiming();
    story->FixTables();
    state.PauseTiming();
    model.EndSetContent(DocumentModelChangeType::LoadNewDocument, false);
    built.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kTables);
}
BENCHMARK(BM_FixTables)->Unit(benchmark::kMillisecond)->Iterations(3);

// A 4 x 4 table whose cells each hold a 3 x 3 table whose cells each hold a 2 x 2 table:
// 576 measured paragraphs, each of three words of 100 in a line of 330.
void BM_NestedTableMeasurement(benchmark::State& state) {
  FullModel model;
  PieceTable* story = model.Main();
  constexpr int32_t kInner = 4, kMiddle = 9 * kInner, kOuter = 16 * kMiddle;
  model.AppendParagraphs(story, std::vector<qv::core::String>(kOuter + 1, u"x"));
  TableCellsManager& manager = story->GetTableCellsManager();
  auto spread = [](Table* table, int32_t first, int32_t each) {
    int32_t paragraph = first;
    for (TableCell* cell = table->FirstRow()->FirstCell(); cell; cell = cell->Next()) {
      cell->SetStartParagraphIndex(paragraph);
      cell->SetEndParagraphIndex(paragraph + each - 1);
      paragraph += each;
    }
  };
  Table* outer = manager.CreateTableCore(0, 4, 4);
  spread(outer, 0, kMiddle);
  for (int32_t m = 0; m < 16; ++m) {
    Table* middle = manager.CreateTableCore(m * kMiddle, 3, 3);
    spread(middle, m * kMiddle, kInner);
    for (int32_t i = 0; i < 9; ++i) manager.CreateTableCore(m * kMiddle + i * kInner, 2, 2);
  }
  for (int32_t p = 0; p < kOuter; ++p) {
    SimpleParagraphBoxCollection& boxes = story->Paragraphs().GetItem(p)->BoxCollection();
    for (int32_t w = 0; w < 3; ++w) {
      boxes.Add(test::PlainTextBox::Make(0, 0, 0, {0, 0, 100, 10}));
      auto* space = new GridBenchSpaceBox();
      space->Bounds = {0, 0, 10, 10};
      boxes.Add(space);
    }
    boxes.Add(new GridBenchParagraphMarkBox());
    boxes.SetParagraphStartRunIndex(story->Paragraphs().GetItem(p)->FirstRunIndex());
  }
  RtfTableWidthsCalculator widths(model.ToDocumentLayoutUnitConverter());
  TableGridCalculator calculator(&widths, 100'000, false, false);
  for (auto _ : state)
    benchmark::DoNotOptimize(calculator.CalculateTableGrid(*outer, 100'000).Grid);
  state.counters["tables"] = static_cast<double>(story->Tables().Count());
}
BENCHMARK(BM_NestedTableMeasurement)->Unit(benchmark::kMillisecond);

}  // namespace
