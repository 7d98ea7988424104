// Copying a whole document into a new one with the document copy command: 100,000
// paragraphs with a 2 x 2 table after every hundredth, copied with the target's styles; and
// the same kind of document copied keeping the source's formatting, where the copy's
// formatting caches turn each distinct run and paragraph formatting once. A short run copies
// a tenth of the paragraphs.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/short_run.h"
#include "wordprocessor/model/editing/document_model_copy_command.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/tables/table.h"

namespace {

using namespace qv::wp;

PieceTable* CopyBenchStory(const DocumentModel& model) {
  return static_cast<PieceTable*>(model.MainPart());
}

// `paragraphs` paragraphs of two runs (the second bold, every third paragraph centred), a
// table after every hundredth.
std::unique_ptr<DocumentModel> CopyBenchSource(int32_t paragraphs) {
  auto model = DocumentModel::CreateNew();
  PieceTable* story = CopyBenchStory(*model);
  model->SwitchToEmptyHistory(false);
  for (int32_t i = 0; i < paragraphs; ++i) {
    if (i > 0) story->InsertParagraph(story->DocumentEndLogPosition());
    story->InsertText(story->DocumentEndLogPosition(), u"Paragraph text ");
    story->InsertText(story->DocumentEndLogPosition(), u"bold");
    const SimpleParagraph* paragraph = story->Paragraphs().GetItem(story->Paragraphs().Count() - 1);
    model->ResetMerging();
    story->Runs().GetItem(paragraph->LastRunIndex() - 1)->SetFontBold(true);
    if (i % 3 == 0)
      story->Paragraphs()
          .GetItem(paragraph->Index())
          ->SetAlignment(RichTextParagraphAlignment::Center);
    if (i % 100 == 99) story->InsertTable(story->DocumentEndLogPosition(), 2, 2);
  }
  model->SwitchToNormalHistory(false);
  return model;
}

void CopyBenchWhole(DocumentModel& source, FormattingCopyOptions formatting,
                    benchmark::State& state) {
  PieceTable* from = CopyBenchStory(source);
  DocumentModelCopyOptions options(0, from->DocumentEndLogPosition() + 1);
  options.SetFormattingCopyOptions(formatting);
  for (auto _ : state) {
    state.PauseTiming();
    auto target = DocumentModel::CreateNew();
    state.ResumeTiming();
    std::unique_ptr<DocumentModelCopyCommand> command =
        source.CreateDocumentModelCopyCommand(from, target.get(), options);
    command->SetSuppressFieldsUpdate(true);
    command->SetFixLastParagraph(true);
    command->Execute();
    state.PauseTiming();
    state.counters["paragraphs"] = CopyBenchStory(*target)->Paragraphs().Count();
    state.counters["tables"] = CopyBenchStory(*target)->Tables().Count();
    command.reset();
    target.reset();
    state.ResumeTiming();
  }
}

void BM_CopyDocumentWithTables(benchmark::State& state) {
  std::unique_ptr<DocumentModel> source = CopyBenchSource(qv::bench::Scaled32(state.range(0)));
  CopyBenchWhole(*source, FormattingCopyOptions::UseDestinationStyles, state);
}
BENCHMARK(BM_CopyDocumentWithTables)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_CopyKeepingSourceFormatting(benchmark::State& state) {
  std::unique_ptr<DocumentModel> source = CopyBenchSource(qv::bench::Scaled32(state.range(0)));
  CopyBenchWhole(*source, FormattingCopyOptions::KeepSourceFormatting, state);
}
BENCHMARK(BM_CopyKeepingSourceFormatting)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
