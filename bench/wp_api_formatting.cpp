// Formatting a large document through the document interface: over 100,000 paragraphs of
// 1,000,000 characters, every character property of the whole range read and one set, the
// same for paragraph properties and for tab stops (each apply undone outside the timing);
// 10,000 style lookups among 1,000 styles; and Delete of a character style used by 100,000
// runs, then its Undo. A short run takes a tenth of the paragraphs.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/short_run.h"
#include "wordprocessor/api/character_properties.h"
#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/paragraph_properties.h"
#include "wordprocessor/api/styles.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/run_property_modifiers.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"

namespace {

using namespace qv::wp;

// A tenth of them in a short run.
int32_t BenchParagraphs() {
  return qv::bench::Scaled32(100000);
}

// 100,000 paragraphs "abcd efgh" (ten characters with the paragraph mark); every other
// paragraph has its second word bold, so the runs differ along the range; with `tabs`
// each paragraph has its own stops, every other one an extra stop.
struct ApiDocument {
  explicit ApiDocument(bool tabs = false)
      : model(DocumentModel::CreateNew()),
        story(static_cast<PieceTable*>(model->MainPart())),
        document(story, RichTextDocumentUnit::Point) {
    // Read once and used for every loop below, so the text, the bold words and the tab stops agree
    // on the number of paragraphs in a short run too.
    const int32_t kParagraphs = BenchParagraphs();
    qv::core::String text;
    text.reserve(kParagraphs * 10);
    for (int32_t i = 0; i < kParagraphs; ++i) {
      // The separator goes before each paragraph but the first, so n paragraphs take n - 1 of them
      // and paragraph i starts at i * 10. The positions used below rely on that.
      if (i > 0) text += u'\r';
      text += u"abcd efgh";
    }
    story->InsertPlainText(0, text);
    RunFontBoldModifier bold(true);
    // The second word starts five characters into its paragraph and is four long: for paragraph 2
    // that is positions 25 to 28.
    for (int32_t i = 0; i < kParagraphs; i += 2)
      story->ApplyCharacterFormatting(i * 10 + 5, 4, bold);
    if (tabs) {
      for (int32_t i = 0; i < kParagraphs; ++i) {
        // One character is enough to pick out paragraph i; a range running into the next paragraph
        // would give that one these stops too.
        auto range = Range(i * 10, i * 10 + 1);
        auto paragraph = document.BeginUpdateParagraphs(*range);
        auto stops = paragraph->BeginUpdateTabs(true);
        // Even paragraphs get stops at 36 and 72 points, odd ones a third at 108.
        for (int32_t t = 0; t < 2 + i % 2; ++t) {
          auto stop = stops->CreateNew();
          stop->SetPosition(36.0f * static_cast<float>(t + 1));
          stops->Add(stop);
        }
        paragraph->EndUpdateTabs(stops);
        document.EndUpdateParagraphs(paragraph);
      }
    }
    // Drops the undo records of the set-up, so that an Undo in a benchmark takes back the
    // benchmark's own change and not the formatting made here.
    model->History()->Clear();
  }
  // The caller owns the result, but it is built on the address of document, so use it only while
  // this struct lives.
  std::unique_ptr<NativeDocumentRange> Range(int32_t start, int32_t end) {
    return std::make_unique<NativeDocumentRange>(
        &document, DocumentModelPosition::FromLogPosition(story, start),
        DocumentModelPosition::FromLogPosition(story, end));
  }
  int32_t Length() const { return story->DocumentEndLogPosition(); }

  // The order matters: story points into model, and document is built on story. Members are
  // initialised in this order and destroyed in reverse, so document goes before the model it works
  // on.
  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
  NativeDocument document;
};

// Asks only whether a value is there; DoNotOptimize keeps the compiler from dropping the read as
// unused.
template <typename T>
void Use(const NullableValue<T>& value) {
  benchmark::DoNotOptimize(value.HasValue());
}

void BM_CharacterPropertiesOfTheWholeRange(benchmark::State& state) {
  ApiDocument doc;
  for (auto _ : state) {
    auto properties = doc.document.BeginUpdateCharacters(0, doc.Length());
    Use(properties->AllCaps());
    Use(properties->BackColor());
    Use(properties->FontBold());
    Use(properties->FontItalic());
    Use(properties->FontName());
    Use(properties->FontSize());
    Use(properties->FontStrikeoutType());
    Use(properties->FontUnderlineType());
    Use(properties->ForeColor());
    Use(properties->Hidden());
    Use(properties->StrikeoutColor());
    Use(properties->Subscript());
    Use(properties->Superscript());
    Use(properties->UnderlineColor());
    // Set after the reads, so that they meet the document's own values and not a pending italic.
    properties->SetFontItalic(true);
    doc.document.EndUpdateCharacters(properties);
    // The Undo puts the document back for the next pass; without it, later passes would set italic
    // on text that is already italic.
    state.PauseTiming();
    doc.model->Undo();
    state.ResumeTiming();
  }
  state.counters["runs"] = doc.story->Runs().Count();
}
BENCHMARK(BM_CharacterPropertiesOfTheWholeRange)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ParagraphPropertiesOfTheWholeRange(benchmark::State& state) {
  ApiDocument doc;
  for (auto _ : state) {
    auto range = doc.Range(0, doc.Length());
    auto properties = doc.document.BeginUpdateParagraphs(*range);
    Use(properties->Alignment());
    Use(properties->BackColor());
    Use(properties->ContextualSpacing());
    Use(properties->FirstLineIndent());
    Use(properties->FirstLineIndentType());
    Use(properties->KeepLinesTogether());
    Use(properties->LeftIndent());
    Use(properties->LineSpacing());
    Use(properties->LineSpacingMultiplier());
    Use(properties->LineSpacingRule());
    Use(properties->OutlineLevel());
    Use(properties->PageBreakBefore());
    Use(properties->RightIndent());
    Use(properties->SpacingAfter());
    Use(properties->SpacingBefore());
    Use(properties->SuppressHyphenation());
    Use(properties->SuppressLineNumbers());
    properties->SetLeftIndent(36.0f);
    doc.document.EndUpdateParagraphs(properties);
    state.PauseTiming();
    doc.model->Undo();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ParagraphPropertiesOfTheWholeRange)->Unit(benchmark::kMillisecond)->Iterations(3);

// Arg 1 reads only the paragraphs' own stops.
void BM_TabStopsOfTheWholeRange(benchmark::State& state) {
  ApiDocument doc(true);
  for (auto _ : state) {
    auto range = doc.Range(0, doc.Length());
    auto properties = doc.document.BeginUpdateParagraphs(*range);
    auto stops = properties->BeginUpdateTabs(state.range(0) != 0);
    benchmark::DoNotOptimize(stops->Count());
    auto stop = stops->CreateNew();
    // 144 points lies beyond the set-up stops at 36, 72 and 108, so it is a new position in every
    // paragraph.
    stop->SetPosition(144.0f);
    stops->Add(stop);
    properties->EndUpdateTabs(stops);
    doc.document.EndUpdateParagraphs(properties);
    state.PauseTiming();
    doc.model->Undo();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TabStopsOfTheWholeRange)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StyleLookupsAmongAThousandStyles(benchmark::State& state) {
  auto model = DocumentModel::CreateNew();
  NativeDocument document(static_cast<PieceTable*>(model->MainPart()), RichTextDocumentUnit::Point);
  auto& styles = *document.ParagraphStyles();
  while (styles.Count() < 1000) {
    auto style = styles.CreateNew();
    // The number is the count before Add, so it rises by one with each style. If the collection
    // starts with one style, the new ones are Style 1 to Style 999, the span the lookups draw
    // from.
    style->SetName(u"Style " + qv::core::IntToStr(styles.Count()));
    styles.Add(style);
  }
  std::vector<qv::core::String> names;
  // Scatters the lookups over the numbers 1 to 999: i = 0 gives 1, i = 1 gives 927, i = 2 gives
  // 854. As 7919 and 999 share no factor, each number comes up once in every 999 steps, about ten
  // times in all.
  for (int32_t i = 0; i < 10000; ++i)
    names.push_back(u"Style " + qv::core::IntToStr(1 + (i * 7919) % 999));
  for (auto _ : state) {
    for (const auto& name : names) benchmark::DoNotOptimize(styles.GetStyleByName(name));
  }
}
BENCHMARK(BM_StyleLookupsAmongAThousandStyles)->Unit(benchmark::kMicrosecond);

// Arg 0 times Delete, arg 1 its Undo.
void BM_DeleteOfAStyleUsedByAHundredThousandRuns(benchmark::State& state) {
  ApiDocument doc;
  auto& styles = *doc.document.CharacterStyles();
  auto style = styles.CreateNew();
  style->SetName(u"Emphasis");
  styles.Add(style);
  auto child = styles.CreateNew();
  child->SetName(u"Strong Emphasis");
  child->SetParent(style);
  styles.Add(child);
  auto whole = doc.document.BeginUpdateCharacters(0, doc.Length());
  whole->SetStyle(style);
  doc.document.EndUpdateCharacters(whole);
  doc.model->History()->Clear();
  int32_t users = 0;
  // Runs hold an index into the model's character styles, so the interface's style is turned into
  // its model style first and then into that index.
  const int32_t index = doc.model->CharacterStyles().IndexOf(styles.GetInnerStyle(style));
  // Each comparison adds 0 or 1. The count is taken before the first Delete, while the style is
  // still applied.
  for (int32_t i = 0; i < doc.story->Runs().Count(); ++i)
    users += doc.story->Runs().GetItem(i)->CharacterStyleIndex() == index;
  const bool undo = state.range(0) != 0;
  for (auto _ : state) {
    // Both branches run Delete and then Undo, and differ only in which half is on the clock. Each
    // pass must end with the style restored, because the next one deletes the same style again.
    if (undo) {
      state.PauseTiming();
      styles.Delete(style);
      state.ResumeTiming();
      doc.model->Undo();
    } else {
      styles.Delete(style);
      state.PauseTiming();
      doc.model->Undo();
      state.ResumeTiming();
    }
  }
  state.counters["users"] = users;
}
BENCHMARK(BM_DeleteOfAStyleUsedByAHundredThousandRuns)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
