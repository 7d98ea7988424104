// Floating-object and table-of-contents commands at scale: 500 text boxes inserted one
// command each into a 5,000-paragraph document, and Update Table over a TOC of 1,000
// headings in a 100,000-paragraph document. The view has a caret but no pages: these figures
// are the model's cost of the commands.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/short_run.h"
#include "bench/support/wp_command_bench_view.h"
#include "platform/threading/ui_thread.h"
#include "wordprocessor/commands/floating_object_commands.h"
#include "wordprocessor/commands/table_of_contents_commands.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/styles/styles.h"

namespace {

using namespace qv::wp;
using qv::core::String;

// A control over a new document of `paragraphs` paragraphs "some body text".
class ContentsBenchControl : public qv::bench::CommandBenchControl<qv::bench::CommandBenchView> {
 public:
  explicit ContentsBenchControl(int32_t paragraphs) {
    String text;
    for (int32_t p = 0; p < paragraphs; ++p) {
      if (p) text += u'\r';
      text += u"some body text";
    }
    Story()->InsertPlainText(0, text);
    view_ = std::make_unique<qv::bench::CommandBenchView>(*model_);
  }
  ~ContentsBenchControl() override { qv::platform::threading::RemoveUiThreadWork(model_.get()); }
  Paragraph& ParagraphAt(int32_t index) const {
    return *static_cast<Paragraph*>(Story()->Paragraphs().GetItem(index));
  }
  void Caret(int32_t at) { model_->GetSelection()->SetInterval(at, at); }
};

// 500 Insert Text Box commands, one in every tenth paragraph, from the document's end; each
// finds the next z-order over the story's runs. The queued activations and the insertions
// are dropped outside the timing.
void BM_InsertTextBoxes(benchmark::State& state) {
  const int32_t boxes = qv::bench::Scaled32(500);
  ContentsBenchControl control(boxes * 10);
  for (auto _ : state) {
    for (int32_t b = boxes - 1; b >= 0; --b) {
      control.Caret(control.ParagraphAt(b * 10).LogPosition() + 2);
      InsertTextBoxCommand(&control).Execute();
    }
    state.PauseTiming();
    qv::platform::threading::RemoveUiThreadWork(control.DocumentModel());
    for (int32_t b = 0; b < boxes; ++b) control.DocumentModel()->Undo();
    control.DocumentModel()->History()->Clear();
    state.ResumeTiming();
  }
  state.counters["boxes"] = boxes;
  state.SetItemsProcessed(state.iterations() * boxes);
}
BENCHMARK(BM_InsertTextBoxes)->Unit(benchmark::kMillisecond)->Iterations(3);

// Update Table with the caret in the TOC at the start of a 100,000-paragraph document whose
// every hundredth paragraph is a level-1 heading.
void BM_UpdateTableOfContents(benchmark::State& state) {
  const int32_t headings = qv::bench::Scaled32(1000);
  ContentsBenchControl control(headings * 100);
  const int32_t heading = control.DocumentModel()->ParagraphStyles().GetHeadingParagraphStyle(1);
  for (int32_t h = 0; h < headings; ++h)
    control.ParagraphAt(h * 100).SetParagraphStyleIndex(heading);
  PieceTable& story = *control.Story();
  story.InsertPlainText(0, u" TOC \\h \r");
  story.CreateField(0, 8, false);
  control.DocumentModel()->History()->Clear();
  for (auto _ : state) {
    control.Caret(2);
    UpdateTableOfContentsCommand(&control).Execute();
  }
  state.counters["headings"] = headings;
  state.counters["paragraphs"] = story.Paragraphs().Count();
  state.SetItemsProcessed(state.iterations() * headings);
}
BENCHMARK(BM_UpdateTableOfContents)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
