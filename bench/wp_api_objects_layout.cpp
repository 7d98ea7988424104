// Bookmarks and hyperlinks through the document interface, one per paragraph of a
// 10,000-paragraph document: bookmarks created, found by name in another case and removed;
// hyperlinks created, each with its tool tip set.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "wordprocessor/api/native_bookmarks.h"
#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_hyperlinks.h"
#include "wordprocessor/api/paragraphs.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"

namespace {

using namespace qv::wp;

constexpr int32_t kItems = 10000;

qv::core::String Name(const char* prefix, int32_t i) {
  return qv::core::U16(prefix + std::to_string(i));
}

struct LinksDocument {
  LinksDocument() : model(DocumentModel::CreateNew()) {
    auto* story = static_cast<PieceTable*>(model->MainPart());
    qv::core::String text;
    for (int32_t i = 0; i < kItems; ++i) text += i > 0 ? u"\rpara text" : u"para text";
    story->InsertPlainText(0, text);
    model->History()->Clear();
    document = std::make_unique<NativeDocument>(story, RichTextDocumentUnit::Point);
  }
  // The start of paragraph i as it is now.
  int32_t ParagraphStart(int32_t i) {
    // Asks the paragraph collection each time; i * 10 would hold only while no edit has changed
    // the length of the text before paragraph i.
    return document->Paragraphs()->GetItem(i)->Range()->NormalizedStart().LogPosition();
  }
  void CreateBookmarks() {
    NativeBookmarkCollection& bookmarks = *document->Bookmarks();
    // Each bookmark covers the four letters of "para", and the names run from Mark_0 to Mark_9999,
    // so none repeats.
    for (int32_t i = 0; i < kItems; ++i)
      bookmarks.Create(*document->CreatePosition(ParagraphStart(i)), 4, Name("Mark_", i));
  }

  // The interface document is declared after the model it works on, so it is destroyed first.
  std::unique_ptr<DocumentModel> model;
  std::unique_ptr<NativeDocument> document;
};

void BM_CreateBookmarks(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    LinksDocument doc;
    state.ResumeTiming();
    doc.CreateBookmarks();
    benchmark::DoNotOptimize(doc.document->Bookmarks()->Count());
    // Torn down by hand while the clock is stopped; left to the end of the scope, it would run
    // after ResumeTiming and be timed. The interface document goes before its model.
    state.PauseTiming();
    doc.document.reset();
    doc.model.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_CreateBookmarks)->Unit(benchmark::kMillisecond);

void BM_FindBookmarksByName(benchmark::State& state) {
  LinksDocument doc;
  doc.CreateBookmarks();
  // The names differ from those created only in the case of their letters: mARK_7 is looked up
  // where Mark_7 was made. Building each name is timed along with its lookup.
  for (auto _ : state)
    for (int32_t i = 0; i < kItems; ++i)
      benchmark::DoNotOptimize(doc.document->Bookmarks()->GetByName(Name("mARK_", i)));
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_FindBookmarksByName)->Unit(benchmark::kMillisecond);

void BM_RemoveBookmarks(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    LinksDocument doc;
    doc.CreateBookmarks();
    state.ResumeTiming();
    // The loop takes the middle bookmark each time: index 5000 of 10,000, then 4999 of the 9,999
    // left, and index 0 when one remains.
    NativeBookmarkCollection& bookmarks = *doc.document->Bookmarks();
    while (bookmarks.Count() > 0) bookmarks.Remove(bookmarks.GetItem(bookmarks.Count() / 2));
    state.PauseTiming();
    doc.document.reset();
    doc.model.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_RemoveBookmarks)->Unit(benchmark::kMillisecond);

void BM_CreateHyperlinksWithToolTips(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    LinksDocument doc;
    state.ResumeTiming();
    NativeHyperlinkCollection& hyperlinks = *doc.document->Hyperlinks();
    // Goes upward, so each start is read after the earlier links were made; that lookup is part of
    // the time measured.
    for (int32_t i = 0; i < kItems; ++i) {
      auto link = hyperlinks.Create(*doc.document->CreatePosition(doc.ParagraphStart(i)), 4);
      link->SetToolTip(Name("tip ", i));
    }
    benchmark::DoNotOptimize(hyperlinks.Count());
    state.PauseTiming();
    doc.document.reset();
    doc.model.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}
// One pass already makes 10,000 links, and the fixed count keeps the library from repeating it to
// fill its minimum time.
BENCHMARK(BM_CreateHyperlinksWithToolTips)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
