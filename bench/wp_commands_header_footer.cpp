// Show Next through the headers of 200 one-page sections, over the laid-out document of the
// command tests' headless control (print layout, the view laying out nothing further).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/short_run.h"
#include "core/stream.h"
#include "wordprocessor/commands/header_footer_commands.h"
#include "wordprocessor/commands/selection_commands.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/server/format_registration.h"

namespace {

using namespace qv::wp;

// Times the walk from the first section's header to the last one's. An RTF text is built in
// memory, loaded into the control and laid out by Print before the loop starts. Each pass first
// goes back, with the clock stopped, to the main story's start and opens the page header there;
// only the moves from header to header are timed. The section finally reached is reported as a
// counter, so a walk that stopped short shows in the results.
void BM_ShowNextOverSections(benchmark::State& state) {
  RegisterWordProcessorFormats();
  const int32_t sections = qv::bench::Scaled32(200);
  std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ";
  // The break is written between sections only: 200 sections get 199 breaks, and no empty section
  // follows the last.
  for (int32_t s = 0; s < sections; ++s)
    rtf += "section text" + std::string(s + 1 < sections ? "\\sect " : "");
  rtf += "}";
  CommandsTestControl control;
  qv::core::MemoryStream stream(reinterpret_cast<const uint8_t*>(rtf.data()), rtf.size());
  control.Model().LoadDocument(stream, RichTextDocumentFormat::Rtf, u"sections.rtf");
  control.View().Print();
  control.Model().GetSelection()->SetInterval(0, 0);
  EditPageHeaderCommand(&control).Execute();
  control.View().Print();
  int32_t steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The previous pass ended in a later section's header, so without this return the next one
    // would not start from the first section.
    auto* main = static_cast<PieceTable*>(control.Model().MainPart());
    ChangeActivePieceTableCommand(&control, main, nullptr, -1).Execute();
    control.Model().GetSelection()->SetInterval(0, 0);
    control.View().ResetCaret();
    EditPageHeaderCommand(&control).Execute();
    control.View().ResetCaret();
    state.ResumeTiming();
    // Starts at 1 because the first header is already open: 200 sections take 199 moves.
    for (int32_t s = 1; s < sections; ++s) {
      GoToNextPageHeaderFooterCommand(&control).Execute();
      control.View().ResetCaret();
      ++steps;
    }
  }
  state.counters["sections"] = control.Model().Sections()->Count();
  state.counters["reached"] = control.Model().ActiveSectionIndex();
}
BENCHMARK(BM_ShowNextOverSections)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
