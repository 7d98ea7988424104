// A table of contents with its page numbers: a 100,000-paragraph document with a heading of
// level 1, 2 or 3 every twentieth paragraph (5,000 entries) and a TOC field at its start,
// updated with its PAGEREF fields answered by the printed layout, as the document server
// answers them; the print of the same document alone, which the update makes once; and
// 5,000 page lookups in a printed layout.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/short_run.h"
#include "core/strings.h"
#include "platform/text/locale_format.h"
#include "wordprocessor/layout/printing/document_printer.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/base/layout_interfaces.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/field_updater.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/styles/styles.h"

namespace {

using namespace qv::wp;
using qv::core::String;

constexpr int32_t kHeadingEvery = 20;

int32_t Paragraphs() {
  return qv::bench::Scaled32(100'000);
}

// Pages asked for are found in the document printed when first asked; an update of the
// document drops that layout through ResetTemporaryLayout.
class PrintedLayoutService : public IDocumentLayoutService {
 public:
  explicit PrintedLayoutService(DocumentModel& model) : model_(model) {}
  DocumentLayout* GetLayoutCalculatedDocument() override { return &Layout(); }
  int32_t GetPageOrdinal(CustomPieceTable* pieceTable, int32_t logPosition) override {
    return Layout().GetPageOrdinal(pieceTable, logPosition);
  }
  void ResetTemporaryLayout() override { layout_.reset(); }
  void BeginCreateDocumentModelForExport() override {}
  void EndCreateDocumentModelForExport() override {}
  DocumentLayout& Layout() {
    if (!layout_) {
      BrickDocumentPrinter printer(model_);
      printer.Format();
      layout_ = printer.TakeDocumentLayout();
      ++prints;
    }
    return *layout_;
  }
  int32_t prints = 0;

 private:
  DocumentModel& model_;
  std::unique_ptr<DocumentLayout> layout_;
};

PieceTable* MainStory(const DocumentModel& model) {
  return static_cast<PieceTable*>(model.MainPart());
}

// Body text with the headings, and the TOC field (levels 1 to 3, links) in a paragraph of its
// own at the start.
std::unique_ptr<DocumentModel> BuildTocDocument(Field*& toc) {
  auto model = DocumentModel::CreateNew();
  PieceTable* story = MainStory(*model);
  story->Runs().GetItem(0)->SetFontName(u"Liberation Serif");
  const String code = u"TOC \\o \"1-3\" \\h ";
  String text = code + u"\r";
  const int32_t paragraphs = Paragraphs();
  for (int32_t i = 0; i < paragraphs; ++i) {
    if (i > 0) text += u'\r';
    text += i % kHeadingEvery == 0
                ? u"Heading number " + qv::core::IntToStr(i / kHeadingEvery)
                : u"Body text of paragraph " + qv::core::IntToStr(i) + u", long enough to wrap.";
  }
  story->InsertPlainText(0, text);
  ParagraphStyleCollection& styles = model->ParagraphStyles();
  const int32_t headings[3] = {styles.GetHeadingParagraphStyle(1),
                               styles.GetHeadingParagraphStyle(2),
                               styles.GetHeadingParagraphStyle(3)};
  model->BeginUpdate();
  for (int32_t i = 0; i < paragraphs; i += kHeadingEvery)
    story->Paragraphs().GetItem(i + 1)->SetParagraphStyleIndex(headings[(i / kHeadingEvery) % 3]);
  model->EndUpdate();
  toc = story->CreateFieldWithResult(0, static_cast<int32_t>(code.size()), false, 0);
  return model;
}

// The TOC field updated with its nested fields: the entries, their bookmarks and the PAGEREF
// results, the document printed once for them.
void BM_TocWithPageNumbers(benchmark::State& state) {
  qv::platform::text::SetUserLocaleId(1033);
  int32_t prints = 0;
  int32_t bookmarks = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Field* toc = nullptr;
    std::unique_ptr<DocumentModel> model = BuildTocDocument(toc);
    auto service = std::make_shared<PrintedLayoutService>(*model);
    model->AddService<IDocumentLayoutService>(service);
    PieceTable* story = MainStory(*model);
    state.ResumeTiming();
    story->GetFieldUpdater().UpdateFieldAndNestedFields(*toc);
    state.PauseTiming();
    prints = service->prints;
    bookmarks = story->Bookmarks().Count();
    model.reset();
    state.ResumeTiming();
  }
  state.counters["prints"] = prints;
  state.counters["bookmarks"] = bookmarks;
}
BENCHMARK(BM_TocWithPageNumbers)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same field updated again: the old entries, their links and PAGEREF fields go, and the
// new ones find the bookmarks made by the first update.
void BM_TocUpdatedAgain(benchmark::State& state) {
  qv::platform::text::SetUserLocaleId(1033);
  for (auto _ : state) {
    state.PauseTiming();
    Field* toc = nullptr;
    std::unique_ptr<DocumentModel> model = BuildTocDocument(toc);
    auto service = std::make_shared<PrintedLayoutService>(*model);
    model->AddService<IDocumentLayoutService>(service);
    PieceTable* story = MainStory(*model);
    story->GetFieldUpdater().UpdateFieldAndNestedFields(*toc);
    state.ResumeTiming();
    story->GetFieldUpdater().UpdateFieldAndNestedFields(*toc);
    state.PauseTiming();
    model.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TocUpdatedAgain)->Unit(benchmark::kMillisecond)->Iterations(1);

// The print alone, of the same document before the update.
void BM_PrintTocDocument(benchmark::State& state) {
  Field* toc = nullptr;
  std::unique_ptr<DocumentModel> model = BuildTocDocument(toc);
  int32_t pages = 0;
  for (auto _ : state) {
    BrickDocumentPrinter printer(*model);
    printer.Format();
    pages = printer.TakeDocumentLayout()->Pages.Count();
  }
  state.counters["pages"] = pages;
}
BENCHMARK(BM_PrintTocDocument)->Unit(benchmark::kMillisecond)->Iterations(1);

// The page of every heading looked up in the printed layout.
void BM_PageLookupsOfTheHeadings(benchmark::State& state) {
  Field* toc = nullptr;
  std::unique_ptr<DocumentModel> model = BuildTocDocument(toc);
  PrintedLayoutService service(*model);
  PieceTable* story = MainStory(*model);
  service.Layout();
  int64_t sum = 0;
  for (auto _ : state)
    for (int32_t i = 0; i < Paragraphs(); i += kHeadingEvery)
      sum += service.GetPageOrdinal(story, story->Paragraphs().GetItem(i + 1)->LogPosition());
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * (Paragraphs() / kHeadingEvery));
}
BENCHMARK(BM_PageLookupsOfTheHeadings)->Unit(benchmark::kMillisecond);

}  // namespace
