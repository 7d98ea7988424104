// Clipboard, drag, Tab and ruler commands on large documents: Copy and Paste of a 10 MB
// selection of 100,000 paragraphs, the Undo of that Paste, Cut and its Undo, a 1 MB drag
// move, Tab through 2,000 table cells and 1,000 ruler previews. The control keeps its
// clipboard in memory and its view has a caret but no pages: these figures are the model's
// and the writers' cost.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/short_run.h"
#include "bench/support/wp_command_bench_view.h"
#include "platform/ui/services/clipboard.h"
#include "wordprocessor/commands/caret_position.h"
#include "wordprocessor/commands/clipboard_commands.h"
#include "wordprocessor/commands/file_commands.h"
#include "wordprocessor/commands/keyboard_commands.h"
#include "wordprocessor/commands/ruler_commands.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties_snapshot.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/server/format_registration.h"

namespace {

using namespace qv::wp;
using qv::core::String;

using ClipboardBenchView = qv::bench::CommandBenchView;

// A document of `paragraphs` paragraphs of about 100 characters, optionally followed by a
// table of `rows` x 10 cells.
class ClipboardBenchControl : public qv::bench::CommandBenchControl<ClipboardBenchView> {
 public:
  ClipboardBenchControl(int32_t paragraphs, int32_t rows) {
    RegisterWordProcessorFormats();
    PieceTable& story = *Story();
    String line;
    for (int32_t i = 0; i < 10; ++i) line += u"word text ";
    String text;
    text.reserve(static_cast<size_t>(paragraphs) * (line.size() + 1));
    for (int32_t p = 0; p < paragraphs; ++p) {
      if (p) text += u'\r';
      text += line;
    }
    story.InsertPlainText(0, text);
    if (rows > 0) table_ = story.InsertTable(story.DocumentEndLogPosition(), rows, 10);
    model_->History()->Clear();
    view_ = std::make_unique<ClipboardBenchView>(*model_);
  }
  Table* GetTable() const { return table_; }
  int32_t ParagraphStart(int32_t index) const {
    return Story()->Paragraphs().GetItem(index)->LogPosition();
  }

  bool SetClipboardContent(const qv::platform::ui::ClipboardContent& content) override {
    clipboard_ = content;
    return true;
  }
  std::shared_ptr<qv::platform::ui::IPasteSource> CreateClipboardPasteSource() override {
    return std::make_shared<qv::platform::ui::DataObjectPasteSource>(clipboard_);
  }
  const qv::platform::ui::ClipboardContent& Clipboard() const { return clipboard_; }

 private:
  Table* table_ = nullptr;
  qv::platform::ui::ClipboardContent clipboard_;
};

ClipboardBenchControl& LargeControl() {
  static ClipboardBenchControl control(qv::bench::Scaled32(100000), 0);
  return control;
}

// The whole story but its last mark: about 10 MB of text.
void SelectAll(ClipboardBenchControl& control) {
  control.Sel().SetInterval(0, control.Story()->DocumentEndLogPosition());
}

// The copy alone: the formats are written when a paste asks for them.
void BM_Copy(benchmark::State& state) {
  ClipboardBenchControl& control = LargeControl();
  SelectAll(control);
  for (auto _ : state) CopySelectionCommand(&control).Execute();
  size_t bytes = 0;
  for (const auto& item : control.Clipboard().Items())
    if (item.second->Rendered()) bytes += item.second->Bytes().size();
  state.counters["clipboard_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_Copy)->Unit(benchmark::kMillisecond)->Iterations(2);

// The copy and every format written, as a clipboard manager or another program reading each
// of them asks.
void BM_CopyWritingEveryFormat(benchmark::State& state) {
  ClipboardBenchControl& control = LargeControl();
  SelectAll(control);
  size_t bytes = 0;
  for (auto _ : state) {
    CopySelectionCommand(&control).Execute();
    bytes = 0;
    for (const auto& item : control.Clipboard().Items()) bytes += item.second->Bytes().size();
  }
  state.counters["clipboard_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_CopyWritingEveryFormat)->Unit(benchmark::kMillisecond)->Iterations(2);

// The whole story copied, then pasted at its end and undone as often as the state asks;
// `timePaste` and `timeUndo` say which of the two steps is timed.
void PasteAtTheEndAndUndo(benchmark::State& state, bool timePaste, bool timeUndo) {
  ClipboardBenchControl& control = LargeControl();
  SelectAll(control);
  CopySelectionCommand(&control).Execute();
  for (auto _ : state) {
    state.PauseTiming();
    const int32_t end = control.Story()->DocumentEndLogPosition();
    control.Sel().SetInterval(end, end);
    if (timePaste) state.ResumeTiming();
    PasteSelectionCommand(&control).Execute();
    if (timePaste) state.PauseTiming();
    if (timeUndo) state.ResumeTiming();
    control.DocumentModel()->Undo();
    if (timeUndo) state.PauseTiming();
    control.DocumentModel()->History()->Clear();
    state.ResumeTiming();
  }
}

void BM_Paste(benchmark::State& state) {
  PasteAtTheEndAndUndo(state, true, false);
}
BENCHMARK(BM_Paste)->Unit(benchmark::kMillisecond)->Iterations(2);

// The undo of that paste alone: the 10 MB taken out again.
void BM_UndoOfPaste(benchmark::State& state) {
  PasteAtTheEndAndUndo(state, false, true);
}
BENCHMARK(BM_UndoOfPaste)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_CutAndUndo(benchmark::State& state) {
  ClipboardBenchControl& control = LargeControl();
  for (auto _ : state) {
    SelectAll(control);
    CutSelectionCommand(&control).Execute();
    control.DocumentModel()->Undo();
  }
  control.DocumentModel()->History()->Clear();
}
BENCHMARK(BM_CutAndUndo)->Unit(benchmark::kMillisecond)->Iterations(2);

// About 1 MB (10,000 paragraphs) from the start moved to the document's end, and undone.
void BM_DragMove(benchmark::State& state) {
  ClipboardBenchControl& control = LargeControl();
  const int32_t paragraphs = qv::bench::Scaled32(10000);
  for (auto _ : state) {
    control.Sel().SetInterval(0, control.ParagraphStart(paragraphs));
    DocumentModelPosition target = DocumentModelPosition::FromLogPosition(
        control.Story(), control.Story()->DocumentEndLogPosition());
    DragMoveContentCommand(&control, target).Execute();
    state.PauseTiming();
    control.DocumentModel()->Undo();
    control.DocumentModel()->History()->Clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DragMove)->Unit(benchmark::kMillisecond)->Iterations(2);

// Tab from the first of 2,000 cells to the last.
void BM_TabThroughCells(benchmark::State& state) {
  static ClipboardBenchControl control(1, qv::bench::Scaled32(200));
  Table& table = *control.GetTable();
  const int32_t cells = table.Rows().Count() * 10;
  for (auto _ : state) {
    const int32_t first =
        control.ParagraphStart(table.Rows().First()->Cells().First()->StartParagraphIndex());
    control.Sel().SetInterval(first, first);
    control.Sel().SetStartCell(first);
    control.ActiveView()->CaretPosition()->SetTableCellTopAnchorIndex(0);
    for (int32_t i = 1; i < cells; ++i) TabKeyCommand(&control).Execute();
  }
  state.counters["cells"] = cells;
}
BENCHMARK(BM_TabThroughCells)->Unit(benchmark::kMillisecond)->Iterations(3);

// 1,000 previews of a column-edge drag over the section's snapshot.
void BM_RulerPreviews(benchmark::State& state) {
  static ClipboardBenchControl control(10, 0);
  Section& section = *static_cast<Section*>(control.DocumentModel()->Sections()->Items(0));
  SectionProperties snapshot(&section);
  snapshot.ColumnInfos() = {{3000, 500}, {3000, 500}, {3000, 0}};
  snapshot.SetColumnCount(3);
  for (auto _ : state) {
    for (int32_t i = 0; i < 1000; ++i) {
      SectionProperties preview(snapshot);
      ChangeColumnWidthCommand(&control, i % 200 - 100, i % 3, &preview).GetNewSection(preview);
      benchmark::DoNotOptimize(preview.ColumnInfos().data());
    }
  }
}
BENCHMARK(BM_RulerPreviews)->Unit(benchmark::kMillisecond);

}  // namespace
