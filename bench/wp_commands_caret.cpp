// Caret commands over 100,000 laid-out paragraphs on about 1,000 pages: Next Line, Next Page, Next
// Screen (the view scrolls a screen), the story's end and start, clicks (the place-caret command at
// a random point of a random page), the UI state of every registered command with the caret in the
// last paragraph, and Extend Next Word. The layout is built once; each command reads it by binary
// search.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "bench/support/short_run.h"
#include "bench/support/wp_command_bench_view.h"
#include "wordprocessor/commands/caret_placement_commands.h"
#include "wordprocessor/commands/caret_position.h"
#include "wordprocessor/commands/command_table.h"
#include "wordprocessor/commands/dialog_commands.h"
#include "wordprocessor/commands/selection_commands.h"
#include "wordprocessor/commands/view/page_view_info_generator.h"
#include "wordprocessor/layout/formatter/document_formatter.h"
#include "wordprocessor/layout/measuring/box_measurer.h"
#include "wordprocessor/layout/measuring/explicit_measurer_provider.h"
#include "wordprocessor/layout/pages/print_layout_controllers.h"
#include "wordprocessor/layout/positions/box_hit_test_calculator.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"

namespace {

using namespace qv::wp;
using qv::core::String;

// A view of 800 by 600 pixels over a layout formatted once, its pages placed by the page
// view info generator, with a vertical scroll bar.
class CaretBenchView : public RichTextView, public IRichTextScrollController {
 public:
  // The order matters: the layout is formatted in full first, the generator then works on its
  // pages at the given view size, and the caret comes last because it takes the view itself. The
  // formatting controller is needed only during this constructor.
  explicit CaretBenchView(DocumentModel& model) {
    auto* story = static_cast<PieceTable*>(model.MainPart());
    auto provider =
        std::make_shared<ExplicitBoxMeasurerProvider>(std::make_unique<GdiBoxMeasurer>(&model));
    layout_ = std::make_unique<qv::wp::DocumentLayout>(&model, provider);
    PrintLayoutViewDocumentFormattingController controller(*layout_, *story);
    DocumentFormatter(controller).FormatAll();
    generator_ = std::make_unique<qv::wp::PageViewInfoGenerator>(layout_->Pages, 1.0, 20);
    generator_->SetVisibleWidth(800);
    generator_->SetVisibleHeight(600);
    generator_->GeneratePages();
    caret_ = std::make_unique<qv::wp::CaretPosition>(this, 0);
  }
  qv::wp::DocumentLayout& DocumentLayout() const override { return *layout_; }
  std::unique_ptr<RichTextHitTestResultCore> HitTest(
      const RichTextHitTestRequest& request) override {
    // The page is looked up first, since the hit test works in that page's logical coordinates.
    // Where no page is found the result is null, which callers have to expect.
    PageViewInfo* info = generator_->GetPageAtPoint(request.PhysicalPoint, false);
    if (!info) return nullptr;
    // The request is const, so the logical point is written to a copy; the physical point stays in
    // it unchanged.
    RichTextHitTestRequest onPage = request;
    onPage.LogicalPoint = generator_->CreateLogicalPoint(*info, request.PhysicalPoint);
    auto result =
        std::make_unique<RichTextHitTestResultCore>(layout_.get(), request.PieceTable, -1);
    BoxHitTestCalculator calculator(onPage, *result);
    calculator.SetHitPage(info->Page());
    calculator.CalcHitTest(*info->Page());
    return result;
  }
  PageViewInfo* GetPageViewInfoFromPhysicalPoint(qv::core::Point point, bool strict) override {
    return generator_->GetPageAtPoint(point, strict);
  }
  qv::wp::CaretPosition* CaretPosition() const override { return caret_.get(); }
  PageViewInfo* LookupPageViewInfoByPage(const Page* page) override {
    return generator_->LookupPageViewInfoByPage(page);
  }
  qv::core::Rect Bounds() const override { return {0, 0, 800, 600}; }
  qv::core::Point CreateLogicalPoint(const PageViewInfo& page, qv::core::Point p) const override {
    return generator_->CreateLogicalPoint(page, p);
  }
  qv::core::Rect CreatePhysicalRectangle(const PageViewInfo& page,
                                         const qv::core::Rect& r) const override {
    return generator_->CreatePhysicalRectangle(page, r);
  }
  qv::core::Rect CreateLogicalRectangle(const PageViewInfo& page,
                                        const qv::core::Rect& r) const override {
    return generator_->CreateLogicalRectangle(page, r);
  }
  qv::wp::PageViewInfoGenerator* PageViewInfoGenerator() const override { return generator_.get(); }
  IRichTextScrollController* VerticalScrollController() const override {
    // The view is its own scroll controller. The accessor is const but has to hand out a mutable
    // pointer; the cast is valid because the view is created as a non-const object.
    return const_cast<CaretBenchView*>(this);
  }
  void OnVerticalScroll() override { GeneratePages(); }
  void ResetPages(PageGenerationStrategyType strategy) override {
    generator_->ResetPages(strategy);
  }
  void GeneratePages() override {
    // The caret is invalidated after the pages are placed, so that it is not drawn from a position
    // worked out for the previous placement.
    generator_->GeneratePages();
    caret_->Invalidate();
  }
  // The vertical scroll bar: the generator's top invisible height.
  int64_t Value() const override { return generator_->TopInvisibleHeight(); }
  // This only moves the scroll offset. The pages are placed again by GeneratePages, so code that
  // sets the value directly, such as PlaceCaret, has to call that next.
  void SetValue(int64_t value) override { generator_->SetTopInvisibleHeight(value); }
  void ScrollByTopInvisibleHeightDelta(int64_t delta) override { SetValue(Value() + delta); }
  int32_t PageCount() const { return layout_->Pages.Count(); }

 private:
  // The generator is built over the layout's pages, so the layout is declared first and destroyed
  // last.
  std::unique_ptr<qv::wp::DocumentLayout> layout_;
  std::unique_ptr<qv::wp::PageViewInfoGenerator> generator_;
  std::unique_ptr<qv::wp::CaretPosition> caret_;
};

class CaretBenchControl : public qv::bench::CommandBenchControl<CaretBenchView> {
 public:
  // The font, the page size and the text must all be in place before the view is created, because
  // the view's constructor lays the document out once and nothing here formats it again.
  CaretBenchControl() {
    auto* story = static_cast<PieceTable*>(model_->MainPart());
    story->Runs().GetItem(0)->SetFontName(u"Liberation Serif");
    story->Runs().GetItem(0)->SetDoubleFontSize(10);
    // Tall pages with narrow margins: about a hundred paragraphs to a page, 1,000 pages.
    Section& section = *static_cast<Section*>(model_->Sections()->Items(0));
    section.Page().SetHeight(31680);
    // Pointers to the two setters let one loop give the top and bottom margins the same value.
    for (auto set : {&SectionMargins::SetTop, &SectionMargins::SetBottom})
      (section.Margins().*set)(720);
    static const char16_t* const kWords[] = {u"caret", u"moves", u"over", u"laid",
                                             u"out",   u"pages", u"by",   u"rows"};
    String text;
    const int32_t paragraphs = qv::bench::Scaled32(100000);
    for (int32_t p = 0; p < paragraphs; ++p) {
      if (p) text += u'\r';
      for (int32_t w = 0; w < 6; ++w) {
        if (w) text += u' ';
        // Each paragraph starts three words further into the list than the one before: paragraph 0
        // begins with "caret", paragraph 1 with "laid", paragraph 2 with "by". The pattern repeats
        // after eight paragraphs, so neighbouring lines differ.
        text += kWords[(p * 3 + w) % 8];
      }
    }
    story->InsertPlainText(0, text);
    model_->History()->Clear();
    view_ = std::make_unique<CaretBenchView>(*model_);
    // Both calls fill the same table, so CreateCommand can also build the dialog commands when the
    // UI state benchmark walks through the ids.
    PopulateCommandTable(table_);
    RegisterDialogCommands(table_);
  }
  // Sets a collapsed selection and scrolls to the top, so each run starts from the same view
  // state. The pages are generated last, which also invalidates the caret after the selection has
  // changed. The view stays at the top even when the position is on a later page.
  void PlaceCaret(int32_t logPosition) {
    Sel().SetInterval(logPosition, logPosition);
    view_->SetValue(0);
    view_->GeneratePages();
  }
  const CommandTable& Table() const { return table_; }
  CaretBenchView& View() const { return *view_; }

  bool CanUndo() const override { return false; }
  bool CanRedo() const override { return false; }
  std::unique_ptr<RichTextCommand> CreateCommand(RichTextCommandId id) override {
    return table_.CreateCommand(id, this);
  }

 private:
  CommandTable table_;
};

CaretBenchControl& Control() {
  // Built on first use and then shared by all the benchmarks below, so the costly layout happens
  // once per process. Each benchmark asks for it before its timed loop, and has to leave the text
  // as it found it.
  static CaretBenchControl control;
  return control;
}

template <typename T>
void RunRepeatedly(benchmark::State& state, int32_t count, int32_t start) {
  CaretBenchControl& control = Control();
  for (auto _ : state) {
    control.PlaceCaret(start);
    // A new command object is made for each step, so its construction is part of the figure. The
    // caret is reset only once per iteration, and each step continues from where the previous one
    // ended.
    for (int32_t i = 0; i < count; ++i) T(&control).Execute();
    benchmark::DoNotOptimize(control.Sel().End());
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_NextLine(benchmark::State& state) {
  RunRepeatedly<NextLineCommand>(state, qv::bench::Scaled32(10000), 0);
}
BENCHMARK(BM_NextLine)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_NextPage(benchmark::State& state) {
  RunRepeatedly<NextPageCommand>(state, qv::bench::Scaled32(1000), 0);
  // The page count is reported beside the time, so the number of steps can be compared with the
  // pages really laid out.
  state.counters["pages"] = Control().View().PageCount();
}
BENCHMARK(BM_NextPage)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_NextScreen(benchmark::State& state) {
  RunRepeatedly<NextScreenCommand>(state, qv::bench::Scaled32(1000), 0);
}
BENCHMARK(BM_NextScreen)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExtendNextWord(benchmark::State& state) {
  RunRepeatedly<ExtendNextWordCommand>(state, qv::bench::Scaled32(10000), 0);
}
BENCHMARK(BM_ExtendNextWord)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EndThenHome(benchmark::State& state) {
  CaretBenchControl& control = Control();
  // The caret is placed once, outside the loop, since each pair of commands ends at the start
  // again. One iteration therefore times two commands.
  control.PlaceCaret(0);
  for (auto _ : state) {
    EndOfDocumentCommand(&control).Execute();
    StartOfDocumentCommand(&control).Execute();
  }
}
BENCHMARK(BM_EndThenHome)->Unit(benchmark::kMicrosecond);

// A click: the view scrolled to a random page, then the place-caret command at a random
// point of the view (the hit test down to the character, the selection and the caret's X).
void BM_Clicks(benchmark::State& state) {
  CaretBenchControl& control = Control();
  CaretBenchView& view = control.View();
  // The fixed seed repeats the same clicks from run to run with the same library. The
  // distributions include both bounds, hence the last page index, 799 and 599 for a view of 800 by
  // 600.
  std::mt19937 random(99);
  std::uniform_int_distribution<int32_t> pageAt(0, view.PageCount() - 1);
  std::uniform_int_distribution<int32_t> x(0, 799);
  std::uniform_int_distribution<int32_t> y(0, 599);
  struct Probe {
    int64_t top;
    qv::core::Point point;
  };
  const int32_t clicks = qv::bench::Scaled32(10000);
  std::vector<Probe> probes(static_cast<size_t>(clicks));
  for (Probe& probe : probes) {
    // The scroll offset of the chosen page is worked out here, so neither the random numbers nor
    // this lookup is timed.
    probe.top = view.PageViewInfoGenerator()->GetPageTop(pageAt(random));
    probe.point.X = x(random);
    probe.point.Y = y(random);
  }
  for (auto _ : state) {
    for (const Probe& probe : probes) {
      // Scrolling and placing the pages are timed as part of the click. They have to come first,
      // because the hit test reads the pages as they are placed at that moment.
      view.SetValue(probe.top);
      view.GeneratePages();
      PlaceCaretToPhysicalPointCommand click(&control);
      click.PhysicalPoint = probe.point;
      click.Execute();
    }
  }
  benchmark::DoNotOptimize(control.Sel().End());
  state.SetItemsProcessed(state.iterations() * clicks);
}
BENCHMARK(BM_Clicks)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UIStateOfEveryCommand(benchmark::State& state) {
  CaretBenchControl& control = Control();
  const int32_t last = control.Story()->Paragraphs().Count() - 1;
  // Two characters into the last paragraph puts the caret inside its text rather than at an edge:
  // at full size that paragraph begins with "pages", so the caret stands after "pa".
  control.PlaceCaret(control.Story()->Paragraphs().GetItem(last)->LogPosition() + 2);
  int64_t enabled = 0;
  for (auto _ : state) {
    for (int32_t id = 0; id < kRichTextCommandIdCount; ++id) {
      auto command = control.CreateCommand(static_cast<RichTextCommandId>(id));
      // Ids without a registered command give null and are skipped, so the loop can run over the
      // whole id range.
      if (!command) continue;
      DefaultCommandUIState ui;
      command->UpdateUIState(ui);
      // Summing the enabled flags uses every result, which keeps the state updates from being
      // optimised away.
      enabled += ui.Enabled();
    }
  }
  benchmark::DoNotOptimize(enabled);
}
BENCHMARK(BM_UIStateOfEveryCommand)->Unit(benchmark::kMicrosecond);

}  // namespace
