// Table commands over a 1,000-row table of 10 columns: Insert Table of 100 by 20, Insert Row
// Below and Insert Column Left, Delete Columns over every row, Merge Cells over a 50 by 10
// block and Split Cells of it into 2 by 2, Select Column over every row, All Borders and an
// alignment over every cell, a column border dragged across every row, and the undo of each.
// The view has a caret but no pages: these figures are the model's cost.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "bench/support/short_run.h"
#include "bench/support/wp_command_bench_view.h"
#include "wordprocessor/commands/caret_position.h"
#include "wordprocessor/commands/table_cell_format_commands.h"
#include "wordprocessor/commands/table_cell_merge_commands.h"
#include "wordprocessor/commands/table_selection_commands.h"
#include "wordprocessor/commands/table_structure_commands.h"
#include "wordprocessor/commands/table_width_commands.h"
#include "wordprocessor/layout/tables/table_view_infos.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_grid.h"

namespace {

using namespace qv::wp;

// Times table commands against one filled table that all the benchmarks share through a static
// control. Most of them hand a set-up, which places the caret or selects cells, and a command to
// TimeWithUndo, which times the command, measures its undo apart and then empties the history.
// Since the table is built once, each benchmark has to leave it as it found it, or the later ones
// would measure a different table. Selecting a column has a loop of its own, with no undo to time.
constexpr int32_t kBenchColumns = 10;

using TablesBenchView = qv::bench::CommandBenchView;

// A paragraph, then the table of `rows` rows and kBenchColumns columns with a word in each
// cell.
class TablesBenchControl : public qv::bench::CommandBenchControl<TablesBenchView>,
                           public ITableSelectionControl {
 public:
  // Builds the document once, before any timing. The view is made last, over the finished model.
  TablesBenchControl() {
    PieceTable& story = *Story();
    // The leading paragraph keeps position 0 outside the table, which starts at the second
    // paragraph, position 7; the Insert Table benchmark puts its caret at 0.
    story.InsertPlainText(0, u"before\r");
    const int32_t rows = qv::bench::Scaled32(1000);
    model_->BeginUpdate();
    table_ = story.InsertTable(story.Paragraphs().GetItem(1)->LogPosition(), rows, kBenchColumns);
    // Filled from the last cell back to the first, so that an insertion does not move the cells
    // still to be filled.
    for (int32_t r = rows - 1; r >= 0; --r)
      for (int32_t c = kBenchColumns - 1; c >= 0; --c) story.InsertText(CellStart(r, c), u"cell");
    model_->EndUpdate();
    // UndoAll goes on until nothing can be undone, so with the build left in the history it would
    // take away the table itself.
    model_->History()->Clear();
    view_ = std::make_unique<TablesBenchView>(*model_);
  }
  Table& GetTable() const { return *table_; }
  // The column is the cell's index within its row. It matches the grid column only while no cells
  // are merged or split, which holds between benchmarks because their edits are undone.
  TableCell* Cell(int32_t row, int32_t column) const {
    return table_->Rows().Items(row)->Cells().Items(column);
  }
  // Looked up from the paragraph at each call, as every insertion before a cell shifts its
  // position.
  int32_t CellStart(int32_t row, int32_t column) const {
    return Story()->Paragraphs().GetItem(Cell(row, column)->StartParagraphIndex())->LogPosition();
  }
  // The cell selection left by an earlier set-up is dropped first, so that only the caret remains.
  void PlaceCaret(int32_t row, int32_t column) {
    const int32_t position = CellStart(row, column);
    Sel().ClearMultiSelection();
    Sel().SetInterval(position, position);
    Sel().SetStartCell(position);
  }
  // Loops because a command may leave more than one item in the history, and does nothing when
  // there are none. Clearing afterwards also drops the undone items, so they do not pile up from
  // pass to pass.
  void UndoAll() {
    while (model_->History()->CanUndo()) model_->Undo();
    model_->History()->Clear();
  }

  void SelectTableColumns(TableRowCollection& rows, int32_t start, int32_t end) override {
    RichTextTableSelectionControl(this).SelectTableColumns(rows, start, end);
  }
  void SelectTableRows(TableRowCollection& rows, int32_t start, int32_t end) override {
    RichTextTableSelectionControl(this).SelectTableRows(rows, start, end);
  }

 private:
  // Not owned: the table belongs to the story.
  Table* table_ = nullptr;
};

// Built at the first call, by whichever benchmark runs first, and kept for the others.
TablesBenchControl& Control() {
  static TablesBenchControl control;
  return control;
}

// Runs the set-up, times the command, then its undo in a second figure, and undoes
// outside the timing.
template <typename SetUp, typename Run>
void TimeWithUndo(benchmark::State& state, SetUp setUp, Run run) {
  // Fetched before the loop, so that building the table does not count in the first pass.
  TablesBenchControl& control = Control();
  double undoSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    setUp(control);
    state.ResumeTiming();
    run(control);
    state.PauseTiming();
    // The benchmark's own clock is stopped here, so the undo is measured by hand.
    const auto start = std::chrono::steady_clock::now();
    control.DocumentModel()->Undo();
    undoSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    control.UndoAll();
    state.ResumeTiming();
  }
  // The sum is divided by the number of passes: three undos of 0.2 s each give 600 / 3 = 200 ms.
  state.counters["undo_ms"] =
      benchmark::Counter(undoSeconds * 1000, benchmark::Counter::kAvgIterations);
}

void BM_InsertTable100By20(benchmark::State& state) {
  TimeWithUndo(
      state,
      [](TablesBenchControl& control) {
        control.Sel().ClearMultiSelection();
        control.Sel().SetInterval(0, 0);
        control.Sel().SetStartCell(0);
      },
      [](TablesBenchControl& control) { InsertTableCommand(&control).InsertTable(100, 20); });
}
BENCHMARK(BM_InsertTable100By20)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_InsertRowBelow(benchmark::State& state) {
  TimeWithUndo(
      state,
      [](TablesBenchControl& control) {
        // The middle row, index 500 of 1,000, so that half of the table lies after the insertion.
        control.PlaceCaret(control.GetTable().Rows().Count() / 2, 2);
      },
      [](TablesBenchControl& control) { InsertTableRowBelowCommand(&control).Execute(); });
}
BENCHMARK(BM_InsertRowBelow)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_InsertColumnLeft(benchmark::State& state) {
  TimeWithUndo(
      state, [](TablesBenchControl& control) { control.PlaceCaret(0, 2); },
      [](TablesBenchControl& control) { InsertTableColumnToTheLeftCommand(&control).Execute(); });
}
BENCHMARK(BM_InsertColumnLeft)->Unit(benchmark::kMillisecond)->Iterations(3);

// Selects the second cell of each row, from the first row to the last.
void SelectColumnOne(TablesBenchControl& control) {
  control.Sel().ManuallySetTableSelectionStructureAndChangeSelection(
      control.Cell(0, 1), control.Cell(control.GetTable().Rows().Count() - 1, 1), true);
}

void BM_DeleteColumns(benchmark::State& state) {
  TimeWithUndo(state, SelectColumnOne,
               [](TablesBenchControl& control) { DeleteTableColumnsCommand(&control).Execute(); });
}
BENCHMARK(BM_DeleteColumns)->Unit(benchmark::kMillisecond)->Iterations(3);

void SelectBlock(TablesBenchControl& control) {
  // The limit keeps the block inside the table when a scaled-down run has fewer than 50 rows.
  const int32_t rows = std::min(50, control.GetTable().Rows().Count());
  control.Sel().ManuallySetTableSelectionStructureAndChangeSelection(
      control.Cell(0, 0), control.Cell(rows - 1, kBenchColumns - 1));
}

void BM_MergeCells50Rows(benchmark::State& state) {
  TimeWithUndo(state, SelectBlock,
               [](TablesBenchControl& control) { MergeTableCellsCommand(&control).Execute(); });
}
BENCHMARK(BM_MergeCells50Rows)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SplitCells50RowsInto2By2(benchmark::State& state) {
  TimeWithUndo(state, SelectBlock, [](TablesBenchControl& control) {
    SplitTableCellsCommand split(&control);
    SplitTableCellsCommand::CommandUIState parameters(
        SplitTableCellsParameters{true, 2, 2, true, 1});
    // The sizes travel in the UI state, which is why the command is run through ForceExecute and
    // not Execute.
    split.ForceExecute(parameters);
  });
}
BENCHMARK(BM_SplitCells50RowsInto2By2)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SelectColumn(benchmark::State& state) {
  TablesBenchControl& control = Control();
  for (auto _ : state) {
    state.PauseTiming();
    control.PlaceCaret(0, 3);
    // Set again in each pass, as the command timed below changes the selection.
    control.Sel().ManuallySetTableSelectionStructureAndChangeSelection(
        control.Cell(0, 3), control.Cell(control.GetTable().Rows().Count() - 1, 3));
    state.ResumeTiming();
    SelectTableColumnsCommand(&control).Execute();
  }
  control.UndoAll();
}
BENCHMARK(BM_SelectColumn)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_AlignmentOverTable(benchmark::State& state) {
  TimeWithUndo(
      state,
      [](TablesBenchControl& control) {
        control.PlaceCaret(0, 0);
        control.Sel().ManuallySetTableSelectionStructureAndChangeSelection(
            control.Cell(0, 0),
            control.Cell(control.GetTable().Rows().Count() - 1, kBenchColumns - 1));
      },
      [](TablesBenchControl& control) {
        ToggleTableCellsMiddleCenterAlignmentCommand(&control).Execute();
      });
}
BENCHMARK(BM_AlignmentOverTable)->Unit(benchmark::kMillisecond)->Iterations(3);

// The command is a toggle, so the undo between passes matters: without it a pass would start from
// the borders set by the one before.
void BM_AllBordersOverTable(benchmark::State& state) {
  TimeWithUndo(
      state,
      [](TablesBenchControl& control) {
        control.PlaceCaret(0, 0);
        control.Sel().ManuallySetTableSelectionStructureAndChangeSelection(
            control.Cell(0, 0),
            control.Cell(control.GetTable().Rows().Count() - 1, kBenchColumns - 1));
      },
      [](TablesBenchControl& control) { ToggleTableCellsAllBordersCommand(&control).Execute(); });
}
BENCHMARK(BM_AllBordersOverTable)->Unit(benchmark::kMillisecond)->Iterations(3);

// The second column's right border moved to a new position in every row; the laid-out
// grid is given (1,000 layout units a column), nothing is laid out.
void BM_BorderDragAcrossRows(benchmark::State& state) {
  TimeWithUndo(
      state, [](TablesBenchControl& control) { control.PlaceCaret(0, 0); },
      [](TablesBenchControl& control) {
        Table& table = control.GetTable();
        std::vector<int32_t> grid;
        // Ten columns have eleven borders, 0 to 10,000, hence the inclusive limit.
        for (int32_t k = 0; k <= kBenchColumns; ++k) grid.push_back(1000 * k);
        // Held here until the command has run, since the column receives only a plain pointer to
        // it. It is built within the timed part, as are the accessors for each row, so the figure
        // includes them.
        Counted<TableViewInfo> info(new TableViewInfo(
            &table, nullptr, nullptr, std::make_unique<VerticalBorderPositions>(grid, grid), 0,
            nullptr, false));
        VirtualTableColumn column;
        for (int32_t r = 0; r < table.Rows().Count(); ++r)
          column.Elements().push_back(std::make_unique<TableCellAccessor>(control.Cell(r, 1)));
        column.SetTableViewInfo(info.Get());
        // The border stands at 2,000 in the grid, so the move to 2,500 widens the second column by
        // 500.
        ChangeTableVirtualColumnRightCommand(&control, 2500, &column).Execute();
      });
}
BENCHMARK(BM_BorderDragAcrossRows)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
