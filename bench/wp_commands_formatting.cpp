// Formatting commands over a 100,000-paragraph document of 1,000,000 characters in 100,000
// runs: Bold over the whole text and the UI state that reads it back, its undo and redo,
// and Increase Indent in the last paragraph when it starts a list of its own (the test for
// the first item of a list passes every paragraph before it). No layout is read.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/short_run.h"
#include "bench/support/wp_command_bench_view.h"
#include "wordprocessor/commands/character_formatting_commands.h"
#include "wordprocessor/commands/history_view_commands.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"

namespace {

using namespace qv::wp;
using qv::core::String;

// A view without pages: these commands change and read the model only.
class FormattingBenchView : public RichTextView {
 public:
  explicit FormattingBenchView(DocumentModel& model)
      : layout_(std::make_unique<qv::wp::DocumentLayout>(&model)) {}
  qv::wp::DocumentLayout& DocumentLayout() const override { return *layout_; }
  std::unique_ptr<RichTextHitTestResultCore> HitTest(const RichTextHitTestRequest&) override {
    return nullptr;
  }
  PageViewInfo* GetPageViewInfoFromPhysicalPoint(qv::core::Point, bool) override { return nullptr; }

 private:
  std::unique_ptr<qv::wp::DocumentLayout> layout_;
};

class FormattingBenchControl : public qv::bench::CommandBenchControl<FormattingBenchView> {
 public:
  FormattingBenchControl() {
    PieceTable& story = *Story();
    const int32_t paragraphs = qv::bench::Scaled32(100000);
    String text;
    for (int32_t p = 0; p < paragraphs; ++p) {
      if (p) text += u'\r';
      text += u"formatted";
    }
    story.InsertPlainText(0, text);
    // Lists: every paragraph but the last in one, the last in a list of its own.
    for (int i = 0; i < 2; ++i) {
      model_->AbstractNumberingLists().Add(std::make_unique<AbstractNumberingList>(model_.get()));
      model_->NumberingLists().Add(std::make_unique<NumberingList>(
          model_.get(), 9, model_->AbstractNumberingLists().Count() - 1));
    }
    // One model update: each update that ends resets the layout of every paragraph from
    // the one that joined a list to the story's end, as their numbers may change.
    model_->BeginUpdate();
    for (int32_t p = 0; p + 1 < paragraphs; ++p) story.AddParagraphToList(p, 0, 0);
    story.AddParagraphToList(paragraphs - 1, 1, 0);
    model_->EndUpdate();
    model_->History()->Clear();
    view_ = std::make_unique<FormattingBenchView>(*model_);
  }
};

FormattingBenchControl& Control() {
  static FormattingBenchControl control;
  return control;
}

void SelectAll(FormattingBenchControl& control) {
  control.Sel().SetInterval(0, control.Story()->DocumentEndLogPosition());
}

void BM_BoldOverTheWholeText(benchmark::State& state) {
  FormattingBenchControl& control = Control();
  SelectAll(control);
  for (auto _ : state) {
    ToggleFontBoldCommand(&control).Execute();
    state.PauseTiming();
    control.DocumentModel()->Undo();
    state.ResumeTiming();
  }
  state.counters["runs"] = control.Story()->Runs().Count();
}
BENCHMARK(BM_BoldOverTheWholeText)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BoldUIStateOverTheWholeText(benchmark::State& state) {
  FormattingBenchControl& control = Control();
  SelectAll(control);
  bool checked = false;
  for (auto _ : state) {
    ToggleFontBoldCommand bold(&control);
    DefaultCommandUIState ui;
    bold.UpdateUIState(ui);
    checked ^= ui.Checked();
  }
  benchmark::DoNotOptimize(checked);
}
BENCHMARK(BM_BoldUIStateOverTheWholeText)->Unit(benchmark::kMillisecond);

void BM_BoldUndoRedo(benchmark::State& state) {
  FormattingBenchControl& control = Control();
  SelectAll(control);
  ToggleFontBoldCommand(&control).Execute();
  for (auto _ : state) {
    control.DocumentModel()->Undo();
    control.DocumentModel()->Redo();
  }
  control.DocumentModel()->Undo();
}
BENCHMARK(BM_BoldUndoRedo)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_IncreaseIndentInTheLastParagraph(benchmark::State& state) {
  FormattingBenchControl& control = Control();
  PieceTable& story = *control.Story();
  const int32_t last = story.Paragraphs().GetItem(story.Paragraphs().Count() - 1)->LogPosition();
  control.Sel().SetInterval(last, last);
  for (auto _ : state) {
    IncrementIndentCommand(&control).Execute();
    state.PauseTiming();
    control.DocumentModel()->Undo();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_IncreaseIndentInTheLastParagraph)->Unit(benchmark::kMicrosecond)->Iterations(20);

}  // namespace
