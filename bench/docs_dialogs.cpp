// The editor's dialogs over a 100,000-paragraph document on Qt's offscreen platform, through
// the control, the widget and its adapter: Font and Paragraph opened over the whole text (the
// merge of every paragraph's properties into the form's state, and the window built from it,
// then cancelled); Find Next pressed in the Find and Replace window, one hit a paragraph; a
// Replace All of 100,000 hits through the window, its final message answered, undone
// untimed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "apps/docs/dialogs/dialog_form.h"
#include "apps/docs/dialogs/find_replace_dialog_form.h"
#include "apps/docs/rich_text_control.h"
#include "apps/docs/rich_text_editor_adapter.h"
#include "bench/support/bench_main.h"
#include "bench/support/short_run.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/views/rich_text_editor.h"
#include "wordprocessor/commands/dialog_commands.h"
#include "wordprocessor/commands/document_form_commands.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/server/format_registration.h"

namespace {

namespace ui = qv::platform::ui;
namespace wp = qv::wp;
namespace docs = qv::apps::docs;

int32_t DialogBenchParagraphs() {
  return qv::bench::Scaled32(100000);
}

// Ten words a paragraph, "desk" once in each.
std::unique_ptr<wp::DocumentModel> MakeDialogBenchModel(int32_t paragraphs) {
  std::unique_ptr<wp::DocumentModel> model = wp::DocumentModel::CreateNew();
  static const char16_t* const kWords[] = {u"pages", u"of",   u"the",  u"editor", u"drawn",
                                           u"on",    u"grey", u"desk", u"with",   u"shadows"};
  qv::core::String text;
  text.reserve(static_cast<size_t>(paragraphs) * 64);
  for (int32_t p = 0; p < paragraphs; ++p) {
    if (p) text += u'\r';
    for (int32_t w = 0; w < 10; ++w) {
      if (w) text += u' ';
      text += kWords[w];
    }
  }
  static_cast<wp::PieceTable*>(model->MainPart())->InsertPlainText(0, text);
  model->History()->Clear();
  model->GetSelection()->SetInterval(0, 0);
  return model;
}

// Message boxes answered with their first button.
class DialogBenchMessages : public ui::MessageDialogPresenter {
 public:
  int Present(const ui::MessageDialogRequest& r) override {
    ++shown;
    return r.buttons.empty() ? 0 : r.buttons.front().modalResult;
  }
  int64_t shown = 0;
};

// The widget over the control over the model, laid out to the end, its dialogs cancelled
// as soon as they are built.
struct DialogBenchDocument {
  DialogBenchDocument()
      : model(MakeDialogBenchModel(DialogBenchParagraphs())),
        control(*model),
        adapter(control, widget) {
    ui::SetMessageDialogPresenter(&messages);
    widget.SetClientSize(1000, 800);
    control.Dialogs()->RunModal = [](docs::DialogForm&) { return false; };
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!adapter.LayoutComplete() && std::chrono::steady_clock::now() < until) {
      ui::ProcessEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ui::ProcessEvents();
  }
  ~DialogBenchDocument() { ui::SetMessageDialogPresenter(nullptr); }
  docs::FindReplaceDialogForm& FindWindow(wp::RichTextDocumentForm page) {
    control.ShowDocumentForm(page);
    return *control.Dialogs()->FindReplaceWindow();
  }

  DialogBenchMessages messages;
  std::unique_ptr<wp::DocumentModel> model;
  docs::RichTextControl control;
  ui::RichTextEditorView widget;
  docs::RichTextEditorViewAdapter adapter;
};

// Made on first use and freed before the application object goes.
std::unique_ptr<DialogBenchDocument>& DocumentHolder() {
  static std::unique_ptr<DialogBenchDocument> document;
  return document;
}
DialogBenchDocument& Document() {
  if (!DocumentHolder()) DocumentHolder() = std::make_unique<DialogBenchDocument>();
  return *DocumentHolder();
}

void TypeInto(ui::ComboEdit& box, const char16_t* text) {
  box.SetText(text);
  if (box.OnChange) box.OnChange();
}

template <typename Command>
void BM_OpenFormOverAllParagraphs(benchmark::State& state) {
  DialogBenchDocument& document = Document();
  wp::Selection& selection = *document.model->GetSelection();
  for (auto _ : state) {
    selection.SetInterval(
        0, static_cast<wp::PieceTable*>(document.model->MainPart())->DocumentEndLogPosition());
    Command(&document.control).Execute();
  }
  state.counters["paragraphs"] = DialogBenchParagraphs();
}
BENCHMARK(BM_OpenFormOverAllParagraphs<wp::ShowFontFormCommand>)
    ->Name("BM_OpenFontFormOverAllParagraphs")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_OpenFormOverAllParagraphs<wp::ShowParagraphFormCommand>)
    ->Name("BM_OpenParagraphFormOverAllParagraphs")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// Find Next pressed once an iteration: each selects the next paragraph's "desk".
void BM_FindNext(benchmark::State& state) {
  DialogBenchDocument& document = Document();
  document.model->GetSelection()->SetInterval(0, 0);
  docs::FindReplaceDialogForm& window = document.FindWindow(wp::RichTextDocumentForm::Find);
  TypeInto(window.SearchBox(), u"desk");
  for (auto _ : state) window.FindNextButton().Click();
  window.Close();
}

// Replace All of one hit a paragraph, one undo step; the undo is untimed.
void BM_ReplaceAll(benchmark::State& state) {
  DialogBenchDocument& document = Document();
  docs::FindReplaceDialogForm& window = document.FindWindow(wp::RichTextDocumentForm::Replace);
  for (auto _ : state) {
    document.model->GetSelection()->SetInterval(0, 0);
    TypeInto(window.SearchBox(), u"desk");
    TypeInto(window.ReplaceBox(), u"table");
    window.ReplaceAllButton().Click();
    state.PauseTiming();
    document.model->History()->Undo();
    state.ResumeTiming();
  }
  state.counters["hits"] = DialogBenchParagraphs();
  window.Close();
}
BENCHMARK(BM_ReplaceAll)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

namespace {
[[maybe_unused]] const bool kProgramHooks = qv::bench::SetProgramHooks({
    .Command = nullptr,
    .Setup =
        [] {
          wp::RegisterWordProcessorFormats();
          // 10,000 presses, a tenth of them in a short run (known only now).
          benchmark::RegisterBenchmark("BM_FindNext", BM_FindNext)
              ->Unit(benchmark::kMicrosecond)
              ->Iterations(qv::bench::Scaled(10000));
        },
    .Teardown = [] { DocumentHolder().reset(); },
});
}  // namespace
