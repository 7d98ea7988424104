// Fields at scale: result formatting (numeric pictures, date-time pictures and \* keywords,
// each with a new formatter per value as the fields use them), long field codes through the
// scanner, updating 50,000 merge and date fields of a story, and a paragraph inserted before
// 10,000 and 100,000 fields.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/short_run.h"
#include "core/strings.h"
#include "core/variant.h"
#include "platform/text/locale_format.h"
#include "wordprocessor/model/fields/date_time_field_formatter.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/field_interfaces.h"
#include "wordprocessor/model/fields/field_scanner.h"
#include "wordprocessor/model/fields/field_updater.h"
#include "wordprocessor/model/fields/general_field_formatter.h"
#include "wordprocessor/model/fields/numeric_field_formatter.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"

namespace {

using namespace qv;

// 1,000,000 values through "#,##0.00;(#,##0.00)".
void BM_NumericPictures(benchmark::State& state) {
  platform::text::SetUserLocaleId(1033);
  // A tenth of every size in a short run.
  const int values = qv::bench::Scaled32(1'000'000);
  for (auto _ : state) {
    size_t length = 0;
    for (int i = 0; i < values; ++i) {
      wp::NumericFieldFormatter formatter;
      length += formatter.Format(u"#,##0.00;(#,##0.00)", true, (i - 500'000) * 12.345).size();
    }
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(state.iterations() * values);
}
BENCHMARK(BM_NumericPictures)->Unit(benchmark::kMillisecond);

// 100,000 date-times through "dddd, MMMM d, yyyy h:mm am/pm".
void BM_DateTimePictures(benchmark::State& state) {
  platform::text::SetUserLocaleId(1033);
  for (auto _ : state) {
    size_t length = 0;
    for (int i = 0; i < 100'000; ++i) {
      wp::DateTimeFieldFormatter formatter;
      length += formatter.Format(u"dddd, MMMM d, yyyy h:mm am/pm", true, 40000 + i * 0.37).size();
    }
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(state.iterations() * 100'000);
}
BENCHMARK(BM_DateTimePictures)->Unit(benchmark::kMillisecond);

// 100,000 numbers through ROMAN and cardtext.
void BM_NumberKeywords(benchmark::State& state) {
  platform::text::SetUserLocaleId(1033);
  for (auto _ : state) {
    size_t length = 0;
    for (int i = 0; i < 100'000; ++i) {
      wp::GeneralFieldFormatter formatter;
      const core::Variant value(i % 4000 + 1);
      length += formatter.Format(value, u"", u"ROMAN").size();
      length += formatter.Format(value, u"", u"cardtext").size();
    }
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(state.iterations() * 200'000);
}
BENCHMARK(BM_NumberKeywords)->Unit(benchmark::kMillisecond);

// Merge data for every merge field: the column's name and " value".
class BenchFieldDataService : public wp::IFieldDataService {
 public:
  bool BoundMode() const override { return true; }
  core::Variant GetFieldValue(wp::MailMergeProperties&, const core::String& fieldName, bool,
                              wp::MailMergeDataMode, wp::PieceTable*, wp::Field*) override {
    return core::Variant(fieldName + u" value");
  }
};

wp::PieceTable* MainStory(const wp::DocumentModel& model) {
  return static_cast<wp::PieceTable*>(model.MainPart());
}

// Paragraphs of ten fields each, every field a code and a result of three characters
// followed by a blank; the codes come from `code` (the field's number).
template <typename Code>
std::unique_ptr<wp::DocumentModel> BuildFieldDocument(int32_t fields, Code code) {
  auto model = wp::DocumentModel::CreateNew();
  wp::PieceTable* story = MainStory(*model);
  core::String text;
  for (int32_t i = 0; i < fields; ++i) {
    if (i > 0 && i % 10 == 0) text += u'\r';
    text += code(i) + u"old ";
  }
  story->InsertPlainText(0, text);
  // From the first: no field lies after the one made, so none has to move; each field adds
  // its three marks before the text that follows.
  int32_t start = 0;
  for (int32_t i = 0; i < fields; ++i) {
    if (i > 0 && i % 10 == 0) ++start;  // the paragraph mark before the field
    const auto length = static_cast<int32_t>(code(i).size());
    story->CreateFieldWithResult(start, start + length, false, 3);
    start += length + 4 + 3;
  }
  return model;
}

// One update of all fields of a story of 50,000 fields, MERGEFIELD and DATE by turns, bound
// to merge data (the document is built outside the timing).
void BM_UpdateFiftyThousandFields(benchmark::State& state) {
  platform::text::SetUserLocaleId(1033);
  const int32_t fields = qv::bench::Scaled32(50'000);
  auto code = [](int32_t i) {
    return i % 2 == 0 ? u"MERGEFIELD Name" + core::U16(std::to_string(i % 100)) + u" "
                      : core::String(u"DATE \\@ \"yyyy-MM-dd\" ");
  };
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<wp::DocumentModel> model = BuildFieldDocument(fields, code);
    model->RemoveService<wp::IFieldDataService>();
    model->AddService<wp::IFieldDataService>(std::make_shared<BenchFieldDataService>());
    wp::PieceTable* story = MainStory(*model);
    state.ResumeTiming();
    story->GetFieldUpdater().UpdateFields(wp::UpdateFieldOperationType::Normal);
    state.PauseTiming();
    state.counters["fields"] = story->Fields().Count();
    int32_t updated = 0;
    for (int32_t i = 0; i < story->Fields().Count(); ++i) {
      const wp::Field& field = *story->Fields().GetItem(i);
      if (story->GetRunText(field.Result().Start()) != u"old") ++updated;
    }
    state.counters["updated"] = updated;
    model.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * fields);
}
BENCHMARK(BM_UpdateFiftyThousandFields)->Unit(benchmark::kMillisecond)->Iterations(2);

// A paragraph inserted at the start of a story of `fields` DATE fields (ten to a
// paragraph): every field after the new paragraph mark moves by one run.
void BM_InsertParagraphBeforeFields(benchmark::State& state) {
  platform::text::SetUserLocaleId(1033);
  const auto fields = qv::bench::Scaled32(state.range(0));
  auto model = BuildFieldDocument(fields, [](int32_t) { return core::String(u"DATE "); });
  model->SwitchToEmptyHistory(false);
  wp::PieceTable* story = MainStory(*model);
  for (auto _ : state) story->InsertParagraph(0);
  state.counters["fields"] = story->Fields().Count();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InsertParagraphBeforeFields)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// The text holding the first `removed` of `removed + kept` DATE fields (ten to a paragraph)
// deleted in one step: the removed fields leave the collection, and the kept ones after
// them move down and are renumbered.
void BM_DeleteFieldsBeforeFields(benchmark::State& state) {
  platform::text::SetUserLocaleId(1033);
  const auto removed = qv::bench::Scaled32(state.range(0));
  const auto kept = qv::bench::Scaled32(state.range(1));
  for (auto _ : state) {
    state.PauseTiming();
    auto model = BuildFieldDocument(removed + kept, [](int32_t) { return core::String(u"DATE "); });
    wp::PieceTable* story = MainStory(*model);
    const int32_t end = story->Paragraphs().GetItem(removed / 10)->LogPosition();
    state.ResumeTiming();
    story->DeleteContent(0, end, false);
    state.PauseTiming();
    state.counters["fields"] = story->Fields().Count();
    model.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * removed);
}
BENCHMARK(BM_DeleteFieldsBeforeFields)
    ->Args({10'000, 1'000})
    ->Args({10'000, 50'000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Every token of 100 field codes of about 40,000 characters each (words, quoted texts and
// switches with arguments), read from the story by the scanner.
void BM_ScanLongFieldCodes(benchmark::State& state) {
  platform::text::SetUserLocaleId(1033);
  constexpr int32_t kFields = 100;
  core::String longCode = u"MERGEFIELD ";
  while (longCode.size() < 40'000) longCode += u"word \"quoted text\" \\l argument \\* Upper ";
  auto model = BuildFieldDocument(kFields, [&](int32_t) { return longCode; });
  wp::PieceTable* story = MainStory(*model);
  size_t tokens = 0;
  for (auto _ : state) {
    for (int32_t i = 0; i < story->Fields().Count(); ++i) {
      wp::DocumentFieldIterator iterator(story, *story->Fields().GetItem(i));
      wp::FieldScanner scanner(iterator, story);
      while (scanner.Scan()->Kind() != wp::TokenKind::Eof) ++tokens;
    }
  }
  benchmark::DoNotOptimize(tokens);
  state.counters["characters"] = static_cast<double>(longCode.size() * kFields);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(longCode.size()) * kFields * 2);
}
BENCHMARK(BM_ScanLongFieldCodes)->Unit(benchmark::kMillisecond);

}  // namespace
