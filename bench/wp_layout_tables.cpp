// Tables at scale. Layout in print layout: a 10,000 x 5 table over hundreds of pages; 1,000
// tables of 5 x 4 with a nested 2 x 2 table in every cell; one row whose cells hold 200
// paragraphs each; a one-character edit in the last row of the 10,000-row table until its
// page is final (an edit inside a table lays the table out again from its start). Borders:
// the border segments between every two rows of a 1,000 x 20 table, and a view info of the
// whole table built (anchors with their segments, rows with their vertical borders, cells)
// and completed with its corners.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/short_run.h"
#include "wordprocessor/layout/final/paragraph_final_formatter.h"
#include "wordprocessor/layout/formatter/document_changes.h"
#include "wordprocessor/layout/formatter/document_formatter.h"
#include "wordprocessor/layout/formatter/document_formatting_controller.h"
#include "wordprocessor/layout/measuring/box_measurer.h"
#include "wordprocessor/layout/measuring/explicit_measurer_provider.h"
#include "wordprocessor/layout/pages/print_layout_controllers.h"
#include "wordprocessor/layout/rows/rows_controller.h"
#include "wordprocessor/layout/tables/table_view_infos.h"
#include "wordprocessor/layout/tables/tables_controller.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cell_horizontal_border_calculator.h"
#include "wordprocessor/model/tables/table_cells_manager.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/tables/table_properties.h"

namespace {

using namespace qv::wp;
using qv::core::String;

struct TableBenchDocument {
  TableBenchDocument(int32_t rows, int32_t cells)
      : model(DocumentModel::CreateNew()), story(static_cast<PieceTable*>(model->MainPart())) {
    String text;
    for (int32_t p = 0; p <= rows * cells; ++p) {
      if (p) text += u'\r';
      text += u"cell";
    }
    story->InsertPlainText(0, text);
    auto owned = std::make_unique<Table>(story, cells, rows);
    int32_t paragraph = 0;
    owned->ForEachCell([&](TableCell& cell) {
      cell.SetStartParagraphIndex(paragraph);
      cell.SetEndParagraphIndex(paragraph++);
      cell.LayoutProperties().ColumnSpan = 1;
    });
    TableBorders& borders = owned->GetTableProperties().Borders();
    for (BorderBase* side : {static_cast<BorderBase*>(&borders.LeftBorder()),
                             static_cast<BorderBase*>(&borders.RightBorder()),
                             static_cast<BorderBase*>(&borders.TopBorder()),
                             static_cast<BorderBase*>(&borders.BottomBorder()),
                             static_cast<BorderBase*>(&borders.InsideHorizontalBorder()),
                             static_cast<BorderBase*>(&borders.InsideVerticalBorder())}) {
      side->SetStyle(BorderLineStyle::Double);
      side->SetWidth(10);
    }
    table = story->Tables().Add(std::move(owned));
    std::vector<int32_t> positions;
    for (int32_t i = 0; i <= cells; ++i) positions.push_back(i * 500);
    gridPositions = positions;
  }
  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
  Table* table = nullptr;
  std::vector<int32_t> gridPositions;
};

void BM_HorizontalBordersOf1000x20(benchmark::State& state) {
  TableBenchDocument doc(qv::bench::Scaled32(1000), 20);
  TableCellHorizontalBorderCalculator calculator(*doc.table);
  size_t segments = 0;
  for (auto _ : state) {
    segments = 0;
    for (int32_t r = 0; r < doc.table->Rows().Count(); ++r)
      segments += calculator.GetBottomBorders(*doc.table->Rows().Items(r)).size();
  }
  state.counters["segments"] = static_cast<double>(segments);
}
BENCHMARK(BM_HorizontalBordersOf1000x20)->Unit(benchmark::kMillisecond);

void BM_CompletedViewInfoOf1000x20(benchmark::State& state) {
  TableBenchDocument doc(qv::bench::Scaled32(1000), 20);
  TableCellHorizontalBorderCalculator calculator(*doc.table);
  const int32_t rows = doc.table->Rows().Count();
  size_t corners = 0;
  for (auto _ : state) {
    const Counted<Column> column(new Column());
    auto* info = new TableViewInfo(
        doc.table, column.Get(), column.Get(),
        std::make_unique<VerticalBorderPositions>(doc.gridPositions, doc.gridPositions), 0, nullptr,
        true);
    column->Tables().Add(info);
    for (int32_t k = 0; k <= rows; ++k) {
      auto list = std::make_unique<HorizontalCellBordersInfoList>(
          k < rows ? calculator.GetTopBorders(*doc.table->Rows().Items(k))
                   : calculator.GetBottomBorders(*doc.table->Rows().Items(k - 1)));
      info->Anchors().SetItem(
          k, std::make_unique<TableCellVerticalAnchor>(k * 300, 0, std::move(list)));
    }
    for (int32_t r = 0; r < rows; ++r) {
      auto* row = new TableRowViewInfoNoCellSpacing(info, r);
      info->Rows().Add(row);
      const TableRow& model = *doc.table->Rows().Items(r);
      for (int32_t c = 0; c < model.Cells().Count(); ++c) {
        auto* cell = new TableCellViewInfo(info, model.Cells().Items(c), c * 500, 500, 0, 500, 0, r,
                                           r + 1, r, 1);
        info->Cells().Add(cell);
        row->AddCell(cell);
      }
    }
    info->Complete(0, 0);
    corners = 0;
    for (int32_t k = 0; k < info->Anchors().Count(); ++k)
      corners += info->Anchors().GetItem(k)->Corners().size();
  }
  state.counters["corners"] = static_cast<double>(corners);
}
BENCHMARK(BM_CompletedViewInfoOf1000x20)->Unit(benchmark::kMillisecond);

// A document laid out in print layout whose tables are made from its paragraphs.
struct TablesLayoutDocument {
  // `paragraphs` paragraphs "cell <n>" and a last one outside every table.
  explicit TablesLayoutDocument(int32_t paragraphs)
      : model(DocumentModel::CreateNew()), story(static_cast<PieceTable*>(model->MainPart())) {
    story->Runs().GetItem(0)->SetFontName(u"Liberation Serif");
    String text;
    for (int32_t p = 0; p < paragraphs; ++p) text += u"cell " + qv::core::IntToStr(p) + u"\r";
    text += u"after";
    story->InsertPlainText(0, text);
    provider = std::make_shared<ExplicitBoxMeasurerProvider>(
        std::make_unique<GdiBoxMeasurer>(model.get()));
    layout = std::make_unique<DocumentLayout>(model.get(), provider);
    controller = std::make_unique<PrintLayoutViewDocumentFormattingController>(*layout, *story);
  }
  Table* MakeTable(int32_t firstParagraph, int32_t rows, int32_t cells) {
    story->ConvertParagraphsToTable(firstParagraph, rows, cells);
    Table* table = story->GetTableCellsManager().GetCell(firstParagraph)->GetTable();
    table->InitializeColumnWidths(TableAutoFitBehaviorType::AutoFitToContents, INT32_MIN, INT32_MIN,
                                  false);
    return table;
  }
  void LayOutAll() {
    controller->Reset(false);
    DocumentFormatter formatter(*controller);
    formatter.FormatAll();
  }
  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
  std::shared_ptr<ExplicitBoxMeasurerProvider> provider;
  std::unique_ptr<DocumentLayout> layout;
  std::unique_ptr<PrintLayoutViewDocumentFormattingController> controller;
};

void BM_LayoutOf10000x5Table(benchmark::State& state) {
  const int32_t rows = qv::bench::Scaled32(10000);
  TablesLayoutDocument doc(rows * 5);
  doc.MakeTable(0, rows, 5);
  for (auto _ : state) doc.LayOutAll();
  state.counters["rows"] = rows;
  state.counters["pages"] = doc.layout->Pages.Count();
}
BENCHMARK(BM_LayoutOf10000x5Table)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LayoutOf1000TablesWithNestedTables(benchmark::State& state) {
  const int32_t tables = qv::bench::Scaled32(1000);
  constexpr int32_t kPerTable = 21;  // 20 cells and a paragraph between tables
  TablesLayoutDocument doc(tables * kPerTable);
  for (int32_t t = tables - 1; t >= 0; --t) {
    Table* table = doc.MakeTable(t * kPerTable, 5, 4);
    // A 2 x 2 table at the start of every cell, the last cell first so that the earlier
    // cells keep their paragraphs.
    for (int32_t r = 4; r >= 0; --r)
      for (int32_t c = 3; c >= 0; --c) {
        const TableCell* cell = table->Rows().Items(r)->Cells().Items(c);
        doc.story->InsertTable(
            doc.story->Paragraphs().GetItem(cell->StartParagraphIndex())->LogPosition(), 2, 2);
      }
  }
  for (auto _ : state) doc.LayOutAll();
  state.counters["tables"] = doc.story->Tables().Count();
  state.counters["pages"] = doc.layout->Pages.Count();
}
BENCHMARK(BM_LayoutOf1000TablesWithNestedTables)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LayoutOfARowOf200ParagraphCells(benchmark::State& state) {
  TablesLayoutDocument doc(5);
  Table* table = doc.MakeTable(0, 1, 5);
  String lines;
  for (int32_t i = 1; i < 200; ++i) lines += u"\rline in a cell";
  for (int32_t c = 4; c >= 0; --c) {
    const TableCell* cell = table->Rows().First()->Cells().Items(c);
    doc.story->InsertPlainText(
        doc.story->Paragraphs().GetItem(cell->EndParagraphIndex())->EndLogPosition(), lines);
  }
  for (auto _ : state) doc.LayOutAll();
  state.counters["paragraphs"] = doc.story->Paragraphs().Count();
  state.counters["pages"] = doc.layout->Pages.Count();
}
BENCHMARK(BM_LayoutOfARowOf200ParagraphCells)->Unit(benchmark::kMillisecond)->Iterations(1);

// One character typed in the last row: the layout restarts at the table's start and runs
// until the page showing the edit is final (pages inside a table complete when it ends).
void BM_EditInTheLastRowOf10000(benchmark::State& state) {
  const int32_t rows = qv::bench::Scaled32(10000);
  TablesLayoutDocument doc(rows * 5);
  Table* table = doc.MakeTable(0, rows, 5);
  doc.LayOutAll();
  ParagraphFinalFormatter finisher(*doc.layout);
  const int32_t index = table->Rows().Last()->Cells().First()->StartParagraphIndex();
  for (auto _ : state) {
    doc.story->InsertText(doc.story->Paragraphs().GetItem(index)->LogPosition() + 1, u"x");
    DocumentModelPosition from =
        EnsureTopLevelParagraph(DocumentModelPosition::FromParagraphStart(doc.story, index));
    doc.controller->ResetFrom(from, false);
    DocumentFormatter formatter(*doc.controller);
    formatter.Restart(from);
    formatter.ChangeState(DocumentFormatterStateType::BeginParagraphFormatting);
    // Until the row after the table ends it: the page of the last row is then complete.
    const TablesController& tables = doc.controller->RowsController().TablesController();
    bool entered = false;
    while (formatter.FormatNextRow().Process != FormattingProcess::Finish) {
      if (tables.IsInsideTable())
        entered = true;
      else if (entered)
        break;
    }
    finisher.FormatPage(*doc.layout->Pages.Last());
  }
  state.counters["from"] =
      EnsureTopLevelParagraph(DocumentModelPosition::FromParagraphStart(doc.story, index))
          .ParagraphIndex;
  state.counters["pages"] = doc.layout->Pages.Count();
}
BENCHMARK(BM_EditInTheLastRowOf10000)->Unit(benchmark::kMillisecond);

}  // namespace
