// Table borders at scale: the border segments between every two rows of a 1,000 x 20
// table, and a view info of the whole table built (anchors with their segments, rows with
// their vertical borders, cells) and completed with its corners.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/short_run.h"
#include "wordprocessor/layout/tables/table_view_infos.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cell_horizontal_border_calculator.h"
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

}  // namespace
