// Autocorrect per keystroke: the service's search after a typed space in a paragraph of
// 10,000 words (plain words, then web addresses that become a hyperlink proposal), after a
// 100,000-character word, and a queued hyperlink applied in the 10,000-word paragraph. The
// control has no view: these figures are the service's own cost, not the layout's.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/short_run.h"
#include "platform/threading/ui_thread.h"
#include "wordprocessor/commands/autocorrect_service.h"
#include "wordprocessor/commands/command.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"

namespace {

using namespace qv::wp;
using qv::core::String;

// The smallest control the service can run on: a real model with its selection, while the view,
// the options and the commands are null and the setters do nothing.
class AutoCorrectBenchControl : public InnerRichTextControl {
 public:
  AutoCorrectBenchControl() : model_(DocumentModel::CreateNew()) {}
  // The return type is written in full because the method hides the class of the same name inside
  // this scope. The constructor can still write DocumentModel::CreateNew(), as lookup before ::
  // ignores functions.
  qv::wp::DocumentModel* DocumentModel() const override { return model_.get(); }
  RichTextView* ActiveView() const override { return nullptr; }
  RichTextViewType ActiveViewType() const override { return RichTextViewType::PrintLayout; }
  void SetActiveViewType(RichTextViewType) override {}
  RichTextControlOptionsBase* Options() const override { return nullptr; }
  bool IsEditable() const override { return true; }
  bool Modified() const override { return false; }
  void SetModified(bool) override {}
  bool Overtype() const override { return false; }
  void SetOvertype(bool) override {}
  bool CanUndo() const override { return false; }
  bool CanRedo() const override { return false; }
  std::unique_ptr<RichTextCommand> CreateCommand(RichTextCommandId) override { return nullptr; }
  PieceTable& Story() const { return *static_cast<PieceTable*>(model_->MainPart()); }
  void PlaceCaret(int32_t position) { model_->GetSelection()->SetInterval(position, position); }

 private:
  std::unique_ptr<qv::wp::DocumentModel> model_;
};

// One paragraph of words, each followed by a space; the positions after each space.
std::vector<int32_t> FillAutoCorrectWords(AutoCorrectBenchControl& control, int32_t count,
                                          bool addresses) {
  String text;
  std::vector<int32_t> afterSpace;
  afterSpace.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    text += addresses ? u"www.example" + qv::core::IntToStr(i) + u".com"
                      : u"word" + qv::core::IntToStr(i);
    text += u' ';
    // The text goes in at position 0, so its length so far is also the caret position after the
    // space. Plain words give 6, 12 and so on; the first address, 16 characters and a space, gives
    // 17.
    afterSpace.push_back(static_cast<int32_t>(text.size()));
  }
  control.Story().InsertPlainText(0, text);
  return afterSpace;
}

void BM_AutoCorrectPerKeystroke(benchmark::State& state) {
  const bool addresses = state.range(0) != 0;
  AutoCorrectBenchControl control;
  AutoCorrectService service(&control);
  const std::vector<int32_t> positions =
      FillAutoCorrectWords(control, qv::bench::Scaled32(10000), addresses);
  size_t next = 0;
  for (auto _ : state) {
    control.PlaceCaret(positions[next]);
    // A step of 97 shares no factor with 10,000, so every position is visited before one repeats,
    // and neighbouring iterations search far apart: index 9991 is followed by 88. Nothing is
    // applied, so the positions stay valid.
    next = (next + 97) % positions.size();
    std::unique_ptr<AutoCorrectInfo> info = service.CalculateAutoCorrectInfo();
    benchmark::DoNotOptimize(info);
    // Fails the run in both directions: when an address brings no proposal, and when a plain word
    // brings one.
    if (info->IsNull() == addresses) state.SkipWithError("unexpected proposal");
  }
  state.SetLabel(addresses ? "addresses" : "plain words");
}
BENCHMARK(BM_AutoCorrectPerKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_AutoCorrectLongWord(benchmark::State& state) {
  AutoCorrectBenchControl control;
  AutoCorrectService service(&control);
  const int32_t length = qv::bench::Scaled32(100000);
  // The prefix counts towards the length, so both cases give a word of `length` characters and
  // share the caret position after the space, 100,001 at full size. The length must be at least 4
  // for the subtraction.
  const String word = state.range(0) ? u"www." + String(static_cast<size_t>(length) - 4, u'a')
                                     : String(static_cast<size_t>(length), u'a');
  control.Story().InsertPlainText(0, word + u" ");
  control.PlaceCaret(length + 1);
  for (auto _ : state) {
    std::unique_ptr<AutoCorrectInfo> info = service.CalculateAutoCorrectInfo();
    benchmark::DoNotOptimize(info);
  }
  state.SetLabel(state.range(0) ? "an address" : "letters");
}
BENCHMARK(BM_AutoCorrectLongWord)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Each iteration links the next address, so the paragraph fills with hyperlinks.
void BM_AutoCorrectApplyHyperlink(benchmark::State& state) {
  AutoCorrectBenchControl control;
  AutoCorrectService service(&control);
  const std::vector<int32_t> positions =
      FillAutoCorrectWords(control, qv::bench::Scaled32(10000), true);
  size_t next = 0;
  // What the links made so far added before the next word.
  int32_t shift = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The stored positions describe the text before any link was made. Words are linked from left
    // to right, so all growth lies before the next word and one running total corrects its
    // position.
    control.PlaceCaret(positions[next++ % positions.size()] + shift);
    std::unique_ptr<AutoCorrectInfo> info = service.CalculateAutoCorrectInfo();
    if (!info || info->IsNull()) {
      state.SkipWithError("no proposal");
      break;
    }
    const int32_t end = control.Story().DocumentEndLogPosition();
    state.ResumeTiming();
    service.ApplyAutoCorrectInfo(*info);
    // The service queues the change, and pumping the UI thread carries it out. Without this the
    // link would be missing from the timing and the growth measured below would not include it.
    qv::platform::threading::PumpUiThread();
    shift += control.Story().DocumentEndLogPosition() - end;
  }
}
// Each iteration leaves one more link in the paragraph, so the cost depends on how many have run;
// a fixed count keeps runs comparable.
BENCHMARK(BM_AutoCorrectApplyHyperlink)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace
