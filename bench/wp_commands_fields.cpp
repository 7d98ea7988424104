// Field and hyperlink commands at scale: Update Fields over the whole of a 50,000-paragraph
// document with 5,000 top-level fields, and 1,000 hyperlinks created one command each over
// words of a 10,000-paragraph document. The view has a caret but no pages: these figures are
// the model's cost of the commands.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/short_run.h"
#include "bench/support/wp_command_bench_view.h"
#include "wordprocessor/commands/field_commands.h"
#include "wordprocessor/commands/hyperlink_commands.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"

namespace {

using namespace qv::wp;
using qv::core::String;

// A control over a new document of `paragraphs` paragraphs "text code result".
class FieldsBenchControl : public qv::bench::CommandBenchControl<qv::bench::CommandBenchView> {
 public:
  explicit FieldsBenchControl(int32_t paragraphs) {
    String text;
    for (int32_t p = 0; p < paragraphs; ++p) {
      if (p) text += u'\r';
      text += u"text code result";
    }
    Story()->InsertPlainText(0, text);
    view_ = std::make_unique<qv::bench::CommandBenchView>(*model_);
  }
  int32_t ParagraphStart(int32_t index) const {
    return Story()->Paragraphs().GetItem(index)->LogPosition();
  }
};

// Update Fields with the whole document selected: 5,000 IF fields, one in every tenth
// paragraph, each calculated to a text of its own.
void BM_UpdateFieldsOverTheDocument(benchmark::State& state) {
  const int32_t fields = qv::bench::Scaled32(5000);
  FieldsBenchControl control(fields * 10);
  PieceTable& story = *control.Story();
  for (int32_t f = fields - 1; f >= 0; --f) {
    const int32_t start = control.ParagraphStart(f * 10);
    story.InsertPlainText(start, u" IF 1 = 1 yes no ");
    story.CreateField(start, 17, false);
  }
  control.DocumentModel()->History()->Clear();
  control.DocumentModel()->GetSelection()->SetInterval(0, story.DocumentEndLogPosition() + 1);
  for (auto _ : state) {
    UpdateFieldsCommand(&control).Execute();
  }
  state.counters["fields"] = story.Fields().Count();
  state.SetItemsProcessed(state.iterations() * fields);
}
BENCHMARK(BM_UpdateFieldsOverTheDocument)->Unit(benchmark::kMillisecond)->Iterations(3);

// 1,000 Create Hyperlink commands, each over the word "code" of every tenth paragraph, from
// the document's end (so that the positions before stay as they are); undone outside the
// timing.
void BM_CreateHyperlinks(benchmark::State& state) {
  const int32_t links = qv::bench::Scaled32(1000);
  FieldsBenchControl control(links * 10);
  HyperlinkInfo info;
  info.SetNavigateUri(u"https://example.com/page");
  for (auto _ : state) {
    for (int32_t l = links - 1; l >= 0; --l) {
      CreateHyperlinkCommand(&control, info, control.ParagraphStart(l * 10) + 5, 4).Execute();
    }
    state.PauseTiming();
    for (int32_t l = 0; l < links; ++l) control.DocumentModel()->Undo();
    control.DocumentModel()->History()->Clear();
    state.ResumeTiming();
  }
  state.counters["links"] = links;
  state.SetItemsProcessed(state.iterations() * links);
}
BENCHMARK(BM_CreateHyperlinks)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
