// Marks of a story at scale: typing into a story whose spell checker knows 100,000
// misspelled words (every keystroke moves all of them and re-marks the word typed), 10,000
// bookmarks of one name made unique as they are created, the plain text of a story of
// 100,000 paragraphs, and the fields of a copy of 10,000 fields made in the target.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/short_run.h"
#include "wordprocessor/model/fields/copy_fields_operation.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/spell_check_intervals.h"

namespace {

using namespace qv::wp;

PieceTable* Story(const DocumentModel& model) {
  return static_cast<PieceTable*>(model.MainPart());
}

// 20,000 paragraphs of five four-letter words, each word a misspelled interval.
std::unique_ptr<DocumentModel> SpellCheckedModel(RichTextSpellCheckerManager*& manager) {
  auto model = DocumentModel::CreateNew();
  PieceTable* story = Story(*model);
  model->BeginSetContent();
  for (int32_t i = 0; i < 20000; ++i) {
    if (i > 0) story->InsertParagraph(story->DocumentEndLogPosition());
    story->InsertText(story->DocumentEndLogPosition(), u"abcd efgh ijkl mnop qrst");
  }
  model->EndSetContent(DocumentModelChangeType::LoadNewDocument, false);
  auto owned = std::make_unique<RichTextSpellCheckerManager>(story);
  manager = owned.get();
  story->SetSpellCheckerManager(std::move(owned));
  for (int32_t i = 0; i < 20000; ++i) {
    const int32_t paragraphStart = i * 25;
    for (int32_t w = 0; w < 5; ++w) {
      const int32_t start = paragraphStart + w * 5;
      manager->CreateMisspelledInterval(DocumentModelPosition::FromLogPosition(story, start),
                                        DocumentModelPosition::FromLogPosition(story, start + 4),
                                        SpellingError::Misspelling);
    }
  }
  return model;
}

void BM_TypingWithSpellCheckIntervals(benchmark::State& state) {
  RichTextSpellCheckerManager* manager = nullptr;
  auto model = SpellCheckedModel(manager);
  PieceTable* story = Story(*model);
  // In the middle of the story, one character after another.
  int32_t position = 250000 + 2;
  for (auto _ : state) {
    story->InsertText(position, u"x");
    ++position;
  }
  state.counters["intervals"] = manager->MisspelledIntervals().Count();
}
BENCHMARK(BM_TypingWithSpellCheckIntervals)->Unit(benchmark::kMicrosecond)->Iterations(200);

// 10,000 bookmarks named "mark" in a story of 1,000 paragraphs: each new one is resolved to
// the smallest free "mark_N" against all the bookmarks before it (argument 1), or keeps the
// name (argument 0, for comparison).
void BM_BookmarksWithNameResolution(benchmark::State& state) {
  // Each name is resolved against all before it: a tenth in a short run.
  const int32_t bookmarks = qv::bench::Scaled32(10000);
  for (auto _ : state) {
    state.PauseTiming();
    auto model = DocumentModel::CreateNew();
    PieceTable* story = Story(*model);
    model->BeginSetContent();
    for (int32_t i = 0; i < 1000; ++i) {
      if (i > 0) story->InsertParagraph(story->DocumentEndLogPosition());
      story->InsertText(story->DocumentEndLogPosition(), u"abcd efgh ijkl mnop qrst");
    }
    model->EndSetContent(DocumentModelChangeType::LoadNewDocument, false);
    model->GetBookmarkOptions().SetAllowNameResolution(state.range(0) != 0);
    state.ResumeTiming();
    for (int32_t i = 0; i < bookmarks; ++i) story->CreateBookmark((i * 7) % 24000, 4, u"mark");
    benchmark::DoNotOptimize(story->Bookmarks().Count());
    state.PauseTiming();
    model.reset();
    state.ResumeTiming();
  }
  state.counters["bookmarks"] = bookmarks;
}
BENCHMARK(BM_BookmarksWithNameResolution)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The plain text of a whole story of 100,000 paragraphs.
void BM_GetPlainTextOf100000Paragraphs(benchmark::State& state) {
  auto model = DocumentModel::CreateNew();
  PieceTable* story = Story(*model);
  model->BeginSetContent();
  for (int32_t i = 0; i < 100000; ++i) {
    if (i > 0) story->InsertParagraph(story->DocumentEndLogPosition());
    story->InsertText(story->DocumentEndLogPosition(), u"abcd efgh ijkl mnop qrst");
  }
  model->EndSetContent(DocumentModelChangeType::LoadNewDocument, false);
  const DocumentModelPosition start = DocumentModelPosition::FromLogPosition(story, 0);
  const DocumentModelPosition end = DocumentModelPosition::FromDocumentEnd(story);
  size_t length = 0;
  for (auto _ : state) {
    const qv::core::String text = story->GetPlainText(start, end);
    length = text.size();
    benchmark::DoNotOptimize(length);
  }
  state.counters["characters"] = static_cast<double>(length);
}
BENCHMARK(BM_GetPlainTextOf100000Paragraphs)->Unit(benchmark::kMillisecond)->Iterations(5);

// 10,000 fields "{cc} rr" side by side in one paragraph; without field objects when only the
// text with the marks is wanted (the target of a copy before its fields are made).
std::unique_ptr<DocumentModel> FieldsModel(bool keepFields) {
  // Each copied field is scanned and updated from its paragraph's start: a pass of 10,000
  // takes seconds, so a short run copies 1,000.
  const int32_t fieldCount = qv::bench::Scaled32(10000);
  auto model = DocumentModel::CreateNew();
  PieceTable* story = Story(*model);
  qv::core::String text;
  for (int32_t i = 0; i < fieldCount; ++i) text += u"cc rr ";
  story->InsertText(0, text);
  // The last field first: each field adds three marks to its piece of six characters, so the
  // pieces before it keep their places, and positions near the paragraph's start are found
  // at once (from the first field on, each would be looked up past all the marks before it).
  for (int32_t i = fieldCount - 1; i >= 0; --i)
    story->CreateFieldWithResult(i * 6, i * 6 + 2, false, 3);
  if (!keepFields)
    for (int32_t i = story->Fields().Count() - 1; i >= 0; --i)
      story->RemoveField(*story->Fields().GetItem(i));
  return model;
}

void BM_FieldCopyWithTenThousandFields(benchmark::State& state) {
  auto source = FieldsModel(true);
  auto target = FieldsModel(false);
  PieceTable* from = Story(*source);
  PieceTable* to = Story(*target);
  for (auto _ : state) {
    RunInfo range(from);
    range.Start = DocumentModelPosition::FromLogPosition(from, 0);
    range.End = DocumentModelPosition::FromLogPosition(from, from->DocumentEndLogPosition() - 1);
    CopyFieldsOperation operation(from, to);
    // One undo step, so that the target can lose the copies again between runs.
    target->BeginUpdate();
    operation.RecalculateRunInfo(range);
    operation.Execute(range, 0);
    operation.UpdateCopiedFields();
    target->EndUpdate();
    state.PauseTiming();
    if (to->Fields().Count() != from->Fields().Count()) state.SkipWithError("fields missing");
    target->Undo();
    state.ResumeTiming();
  }
  state.counters["fields"] = from->Fields().Count();
}
BENCHMARK(BM_FieldCopyWithTenThousandFields)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
