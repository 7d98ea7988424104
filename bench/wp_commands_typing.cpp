// Typing commands in a 100,000-paragraph document with 5,000 fields and 1,000 tables: one-
// character InsertText commands from the keyboard at the start (before every field and
// table), in the middle and at the end; Backspace; Enter; Bold over 1,000,000 characters and
// its UI state; Increase Indent in the last paragraph when it starts a list of its own;
// Numbering over 10,000 paragraphs; and the undo and redo of one of each. The view has a
// caret but no pages: these figures are the model's cost of each edit.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/short_run.h"
#include "bench/support/wp_command_bench_view.h"
#include "wordprocessor/commands/caret_position.h"
#include "wordprocessor/commands/character_formatting_commands.h"
#include "wordprocessor/commands/delete_commands.h"
#include "wordprocessor/commands/history_view_commands.h"
#include "wordprocessor/commands/insert_commands.h"
#include "wordprocessor/commands/numbering_list_commands.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"

namespace {

using namespace qv::wp;
using qv::core::String;

using TypingBenchView = qv::bench::CommandBenchView;

// Paragraphs "text code result", a field over "code result" in every twentieth and a 2 x 2
// table before every hundredth; the last paragraph starts a list of its own.
class TypingBenchControl : public qv::bench::CommandBenchControl<TypingBenchView> {
 public:
  TypingBenchControl() {
    PieceTable& story = *Story();
    const int32_t paragraphs = qv::bench::Scaled32(100000);
    String text;
    for (int32_t p = 0; p < paragraphs; ++p) {
      if (p) text += u'\r';
      text += u"text code result";
    }
    story.InsertPlainText(0, text);
    // From the end, so that the positions before stay as they are.
    for (int32_t p = paragraphs - 1; p >= 0; --p) {
      const int32_t start = story.Paragraphs().GetItem(p)->LogPosition();
      if (p % 20 == 0) story.CreateFieldWithResult(start + 5, start + 9, false, 7);
      if (p % 100 == 0 && p > 0) story.InsertTable(start, 2, 2);
    }
    model_->AbstractNumberingLists().Add(std::make_unique<AbstractNumberingList>(model_.get()));
    model_->NumberingLists().Add(std::make_unique<NumberingList>(model_.get(), 9, 0));
    story.AddParagraphToList(story.Paragraphs().Count() - 1, 0, 0);
    model_->History()->Clear();
    view_ = std::make_unique<TypingBenchView>(*model_);
  }
  // The start of the paragraph at the fraction of the story (0 to 1).
  int32_t ParagraphStartAt(double fraction) const {
    const int32_t count = Story()->Paragraphs().Count();
    const auto index = static_cast<int32_t>(fraction * (count - 1));
    return Story()->Paragraphs().GetItem(index)->LogPosition();
  }
  void PlaceCaret(int32_t position) { Sel().SetInterval(position, position); }
};

TypingBenchControl& Control() {
  static TypingBenchControl control;
  return control;
}

void TypeCharacter(TypingBenchControl& control) {
  InsertTextCommand command(&control);
  command.SetText(u"x");
  command.SetCommandSourceType(CommandSourceType::Keyboard);
  command.Execute();
}

// Undoes the last `steps` commands outside the timing.
void UndoSteps(benchmark::State& state, TypingBenchControl& control, int32_t steps) {
  state.PauseTiming();
  for (int32_t i = 0; i < steps; ++i) control.DocumentModel()->Undo();
  control.DocumentModel()->History()->Clear();
  state.ResumeTiming();
}

// 10,000 characters typed at the fraction of the story, then undone outside the timing.
void BM_TypeCharacters(benchmark::State& state) {
  TypingBenchControl& control = Control();
  const int32_t characters = qv::bench::Scaled32(10000);
  const double fraction = static_cast<double>(state.range(0)) / 100.0;
  for (auto _ : state) {
    state.PauseTiming();
    control.PlaceCaret(state.range(0) == 100 ? control.Story()->DocumentEndLogPosition()
                                             : control.ParagraphStartAt(fraction));
    state.ResumeTiming();
    const int32_t before = control.Story()->DocumentEndLogPosition();
    for (int32_t i = 0; i < characters; ++i) TypeCharacter(control);
    state.counters["typed"] = control.Story()->DocumentEndLogPosition() - before;
    UndoSteps(state, control, control.DocumentModel()->History()->Count());
  }
  state.counters["fields"] = control.Story()->Fields().Count();
  state.counters["tables"] = control.Story()->Tables().Count();
}
BENCHMARK(BM_TypeCharacters)
    ->ArgName("percent")
    ->Arg(0)
    ->Arg(50)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// 10,000 Backspace after as many characters typed in the middle.
void BM_Backspace(benchmark::State& state) {
  TypingBenchControl& control = Control();
  const int32_t characters = qv::bench::Scaled32(10000);
  for (auto _ : state) {
    state.PauseTiming();
    const int32_t start = control.ParagraphStartAt(0.5);
    control.Story()->InsertText(start, String(static_cast<size_t>(characters), u'y'));
    control.PlaceCaret(start + characters);
    const int32_t before = control.Story()->DocumentEndLogPosition();
    state.ResumeTiming();
    for (int32_t i = 0; i < characters; ++i) BackSpaceKeyCommand(&control).Execute();
    state.counters["deleted"] = before - control.Story()->DocumentEndLogPosition();
    UndoSteps(state, control, control.DocumentModel()->History()->Count());
  }
}
BENCHMARK(BM_Backspace)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Enter(benchmark::State& state) {
  TypingBenchControl& control = Control();
  const int32_t breaks = qv::bench::Scaled32(1000);
  for (auto _ : state) {
    state.PauseTiming();
    control.PlaceCaret(control.ParagraphStartAt(0.5) + 4);
    state.ResumeTiming();
    const int32_t before = control.Story()->Paragraphs().Count();
    for (int32_t i = 0; i < breaks; ++i) InsertParagraphCommand(&control).Execute();
    state.counters["paragraphs_added"] = control.Story()->Paragraphs().Count() - before;
    UndoSteps(state, control, control.DocumentModel()->History()->Count());
  }
}
BENCHMARK(BM_Enter)->Unit(benchmark::kMillisecond)->Iterations(1);

void SelectMillionCharacters(TypingBenchControl& control) {
  control.Sel().SetInterval(
      0, std::min(qv::bench::Scaled32(1000000), control.Story()->DocumentEndLogPosition()));
}

void BM_BoldOverAMillionCharacters(benchmark::State& state) {
  TypingBenchControl& control = Control();
  SelectMillionCharacters(control);
  for (auto _ : state) {
    ToggleFontBoldCommand(&control).Execute();
    UndoSteps(state, control, 1);
  }
  state.counters["runs"] = control.Story()->Runs().Count();
}
BENCHMARK(BM_BoldOverAMillionCharacters)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BoldUIState(benchmark::State& state) {
  TypingBenchControl& control = Control();
  SelectMillionCharacters(control);
  bool checked = false;
  for (auto _ : state) {
    ToggleFontBoldCommand bold(&control);
    DefaultCommandUIState ui;
    bold.UpdateUIState(ui);
    checked ^= ui.Checked();
  }
  benchmark::DoNotOptimize(checked);
}
BENCHMARK(BM_BoldUIState)->Unit(benchmark::kMillisecond);

void BM_IncreaseIndentInTheLastParagraph(benchmark::State& state) {
  TypingBenchControl& control = Control();
  control.PlaceCaret(control.ParagraphStartAt(1.0));
  for (auto _ : state) {
    IncrementIndentCommand(&control).Execute();
    UndoSteps(state, control, 1);
  }
}
BENCHMARK(BM_IncreaseIndentInTheLastParagraph)->Unit(benchmark::kMillisecond)->Iterations(5);

void SelectTenThousandParagraphs(TypingBenchControl& control) {
  const int32_t first = control.Story()->Paragraphs().Count() / 5;
  const int32_t last = first + qv::bench::Scaled32(10000) - 1;
  control.Sel().SetInterval(control.Story()->Paragraphs().GetItem(first)->LogPosition(),
                            control.Story()->Paragraphs().GetItem(last)->LogPosition() + 1);
}

void BM_NumberingOverTenThousandParagraphs(benchmark::State& state) {
  TypingBenchControl& control = Control();
  SelectTenThousandParagraphs(control);
  for (auto _ : state) {
    InsertSimpleListCommand(&control).Execute();
    UndoSteps(state, control, 1);
  }
}
BENCHMARK(BM_NumberingOverTenThousandParagraphs)->Unit(benchmark::kMillisecond)->Iterations(3);

// One command of each kind, then its undo and redo timed together.
void BM_UndoRedo(benchmark::State& state) {
  TypingBenchControl& control = Control();
  switch (state.range(0)) {
    case 0:
      control.PlaceCaret(control.ParagraphStartAt(0.5));
      TypeCharacter(control);
      break;
    case 1:
      control.PlaceCaret(control.ParagraphStartAt(0.5) + 3);
      BackSpaceKeyCommand(&control).Execute();
      break;
    case 2:
      control.PlaceCaret(control.ParagraphStartAt(0.5) + 4);
      InsertParagraphCommand(&control).Execute();
      break;
    case 3:
      SelectMillionCharacters(control);
      ToggleFontBoldCommand(&control).Execute();
      break;
    default:
      SelectTenThousandParagraphs(control);
      InsertSimpleListCommand(&control).Execute();
      break;
  }
  for (auto _ : state) {
    control.DocumentModel()->Undo();
    control.DocumentModel()->Redo();
  }
  control.DocumentModel()->Undo();
  control.DocumentModel()->History()->Clear();
}
BENCHMARK(BM_UndoRedo)
    ->ArgName("typing_backspace_enter_bold_numbering")
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
