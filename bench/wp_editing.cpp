// Editing a large word-processing document: deleting a range of 100,000 paragraphs that
// holds 10,000 fields and 1,000 tables (one command; undone outside the timing), and
// repeated backspace in a story with 100,000 bookmarks (every deletion walks them).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/short_run.h"
#include "core/strings.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table.h"

namespace {

using namespace qv::wp;

PieceTable* MainStory(const DocumentModel& model) {
  return static_cast<PieceTable*>(model.MainPart());
}

// `paragraphs` paragraphs "text nn code result", every tenth with a field over its
// "code result", and a 2 x 2 table before every hundredth.
std::unique_ptr<DocumentModel> BuildDocument(int32_t paragraphs, int32_t fieldEvery,
                                             int32_t tableEvery) {
  auto model = DocumentModel::CreateNew();
  PieceTable* story = MainStory(*model);
  qv::core::String text;
  for (int32_t i = 0; i < paragraphs; ++i) {
    if (i > 0) text += u'\r';
    text += u"text code result";
  }
  story->InsertPlainText(0, text);
  // From the end, so that the positions before stay as they are.
  for (int32_t i = paragraphs - 1; i >= 0; --i) {
    const int32_t start = story->Paragraphs().GetItem(i)->LogPosition();
    if (i % fieldEvery == 0) story->CreateFieldWithResult(start + 5, start + 9, false, 7);
    if (i % tableEvery == 0 && i > 0) story->InsertTable(start, 2, 2);
  }
  return model;
}

void BM_DeleteRangeOfParagraphsWithFieldsAndTables(benchmark::State& state) {
  // A tenth of the paragraphs (and of the bookmarks below) in a short run.
  auto model = BuildDocument(qv::bench::Scaled32(100000), 10, 100);
  PieceTable* story = MainStory(*model);
  const int32_t paragraphs = story->Paragraphs().Count();
  // From inside the first paragraph to inside the last but one.
  const int32_t start = 2;
  const int32_t end = story->Paragraphs().GetItem(paragraphs - 2)->LogPosition() + 2;
  for (auto _ : state) {
    story->DeleteContent(start, end - start, false);
    state.PauseTiming();
    state.counters["paragraphs_left"] = story->Paragraphs().Count();
    model->Undo();
    state.ResumeTiming();
  }
  state.counters["paragraphs"] = paragraphs;
  state.counters["fields"] = story->Fields().Count();
  state.counters["tables"] = story->Tables().Count();
}
BENCHMARK(BM_DeleteRangeOfParagraphsWithFieldsAndTables)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// One backspace per iteration at the end of a long paragraph, in a story with 100,000
// bookmarks of one character each before it.
void BM_BackspaceWithOneHundredThousandBookmarks(benchmark::State& state) {
  const int32_t bookmarks = qv::bench::Scaled32(100000);
  auto model = DocumentModel::CreateNew();
  PieceTable* story = MainStory(*model);
  story->InsertPlainText(0, qv::core::String(bookmarks * 2, u'a'));
  // Added straight to the collection: creating them one command each checks every name.
  for (int32_t i = 0; i < bookmarks; ++i) {
    auto bookmark = std::make_unique<Bookmark>(story, 2 * i, 2 * i + 1);
    bookmark->SetName(u"b" + qv::core::U16(std::to_string(i)));
    story->AddBookmarkCore(std::move(bookmark));
  }
  int32_t position = story->DocumentEndLogPosition();
  for (auto _ : state) {
    story->DeleteBackContent(--position, 1, false);
  }
  state.counters["bookmarks"] = story->Bookmarks().Count();
}
BENCHMARK(BM_BackspaceWithOneHundredThousandBookmarks)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000);

}  // namespace
