// Field kinds at scale: a mail merge of 1,000 SQLite records over a ten-page template, a
// table of contents over 100,000 paragraphs with 5,000 headings (the entries alone, and the
// whole update that writes them into the document), and the update of 20,000 SEQ captions
// through the story's field updater.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "bench/support/short_run.h"
#include "core/strings.h"
#include "platform/data/sqlite_source.h"
#include "platform/text/locale_format.h"
#include "wordprocessor/model/fields/calculated_field_value.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/field_interfaces.h"
#include "wordprocessor/model/fields/field_updater.h"
#include "wordprocessor/model/fields/mail_merge_helper.h"
#include "wordprocessor/model/fields/mail_merge_properties.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/styles/styles.h"

namespace {

using namespace qv;

// 1,000 letters merged with NewSection into one document. The template is about ten pages:
// 150 paragraphs of some 250 characters, each with a merge field (name or city).
void BM_MailMergeThousandRecords(benchmark::State& state) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("qv-bench-merge-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  platform::data::SQLiteDatabase db;
  db.SetDatabaseName(core::U16((folder / "letters.db").string()));
  db.ExecSQL(u"CREATE TABLE people (Name TEXT, City TEXT)");
  db.ExecSQL(u"BEGIN");
  // A tenth of the letters (and of the other documents below) in a short run.
  const int records = qv::bench::Scaled32(1000);
  for (int i = 0; i < records; ++i)
    db.ExecSQL(u"INSERT INTO people VALUES ('Person " + core::U16(std::to_string(i)) +
               u"', 'City " + core::U16(std::to_string(i % 97)) + u"')");
  db.ExecSQL(u"COMMIT");
  platform::data::SQLiteTable table;
  table.Database = &db;
  table.SetTableName(u"people");
  platform::data::DataSource source;
  source.SetDataSet(&table);
  table.Open();

  std::unique_ptr<wp::DocumentModel> templateModel = wp::DocumentModel::CreateNew();
  auto* story = static_cast<wp::PieceTable*>(templateModel->MainPieceTable());
  const core::String filler(230, u'x');
  for (int p = 0; p < 150; ++p) {
    if (p > 0) story->InsertParagraph(story->DocumentEndLogPosition());
    const core::String code = p % 2 ? u"MERGEFIELD City" : u"MERGEFIELD Name";
    story->InsertText(story->DocumentEndLogPosition(), u"Dear ");
    const int32_t start = story->DocumentEndLogPosition();
    story->InsertText(start, code + u"«x»");
    story->CreateFieldWithResult(start, start + static_cast<int32_t>(code.size()), false, 3);
    story->InsertText(story->DocumentEndLogPosition(), u" " + filler);
  }

  wp::MailMergeOptions options;
  options.SetDataSource(&source);
  options.SetMergeMode(wp::RichTextMergeMode::NewSection);
  int64_t paragraphs = 0;
  for (auto _ : state) {
    std::unique_ptr<wp::DocumentModel> target = wp::DocumentModel::CreateNew();
    wp::MailMergeHelper helper(nullptr, nullptr, options, templateModel.get());
    helper.ExecuteMailMerge(target.get());
    paragraphs = target->MainPieceTable()->Paragraphs().Count();
    benchmark::DoNotOptimize(paragraphs);
  }
  state.counters["paragraphs"] = static_cast<double>(paragraphs);
  state.SetItemsProcessed(state.iterations() * records);
  table.Close();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_MailMergeThousandRecords)->Unit(benchmark::kSecond)->Iterations(1);

int32_t TocParagraphs() {
  return qv::bench::Scaled32(100'000);
}
constexpr int32_t kTocHeadingEvery = 20;  // 5,000 headings
int32_t Captions() {
  return qv::bench::Scaled32(20'000);
}

wp::PieceTable* MainStoryOf(const wp::DocumentModel& model) {
  return static_cast<wp::PieceTable*>(model.MainPart());
}

// Paragraphs of body text with a heading of level 1, 2 or 3 every twentieth paragraph, and
// a TOC field of levels 1 to 3 with links in a paragraph of its own at the start.
std::unique_ptr<wp::DocumentModel> BuildTocDocument(wp::Field*& toc) {
  auto model = wp::DocumentModel::CreateNew();
  wp::PieceTable* story = MainStoryOf(*model);
  const core::String code = u"TOC \\o \"1-3\" \\h ";
  core::String text = code + u"\r";
  const int32_t paragraphs = TocParagraphs();
  for (int32_t i = 0; i < paragraphs; ++i) {
    if (i > 0) text += u'\r';
    text += i % kTocHeadingEvery == 0
                ? u"Heading number " + core::IntToStr(i / kTocHeadingEvery)
                : u"Body text of paragraph " + core::IntToStr(i) + u", long enough to wrap.";
  }
  story->InsertPlainText(0, text);
  wp::ParagraphStyleCollection& styles = model->ParagraphStyles();
  const int32_t headings[3] = {styles.GetHeadingParagraphStyle(1),
                               styles.GetHeadingParagraphStyle(2),
                               styles.GetHeadingParagraphStyle(3)};
  model->BeginUpdate();
  for (int32_t i = 0; i < paragraphs; i += kTocHeadingEvery)
    story->Paragraphs().GetItem(i + 1)->SetParagraphStyleIndex(
        headings[(i / kTocHeadingEvery) % 3]);
  model->EndUpdate();
  toc = story->CreateFieldWithResult(0, static_cast<int32_t>(code.size()), false, 0);
  return model;
}

// The entries alone: the prepare pass (the walk, the bookmarks, the result model) and the
// calculation that hands the result model over.
void BM_TocEntriesOfFiveThousandHeadings(benchmark::State& state) {
  platform::text::SetUserLocaleId(1033);
  int32_t paragraphs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    wp::Field* toc = nullptr;
    std::unique_ptr<wp::DocumentModel> model = BuildTocDocument(toc);
    wp::PieceTable* story = MainStoryOf(*model);
    auto calculator = model->GetService<wp::IFieldCalculatorService>();
    state.ResumeTiming();
    calculator->PrepareField(story, *toc, wp::UpdateFieldOperationType::Normal);
    std::unique_ptr<wp::CalculateFieldResult> result = calculator->CalculateField(
        story, *toc, wp::UpdateFieldOperationType::Normal, wp::MailMergeDataMode::None);
    state.PauseTiming();
    paragraphs = result->Value().GetDocumentModel()->MainPart()->Paragraphs().Count();
    result.reset();
    model.reset();
    state.ResumeTiming();
  }
  state.counters["entry paragraphs"] = paragraphs;
  state.SetItemsProcessed(state.iterations() * TocParagraphs());
}
BENCHMARK(BM_TocEntriesOfFiveThousandHeadings)->Unit(benchmark::kMillisecond)->Iterations(2);

// The whole update of the field: entries, result replacement and the links in the result;
// then a second update, which finds the bookmarks of the first.
void BM_TocUpdateOfFiveThousandHeadings(benchmark::State& state) {
  platform::text::SetUserLocaleId(1033);
  const bool second = state.range(0) == 2;
  int32_t bookmarks = 0;
  for (auto _ : state) {
    state.PauseTiming();
    wp::Field* toc = nullptr;
    std::unique_ptr<wp::DocumentModel> model = BuildTocDocument(toc);
    wp::PieceTable* story = MainStoryOf(*model);
    if (second) {
      story->GetFieldUpdater().UpdateFieldAndNestedFields(*toc);
      toc = story->GetTocFields().front();
    }
    state.ResumeTiming();
    story->GetFieldUpdater().UpdateFieldAndNestedFields(*toc);
    state.PauseTiming();
    bookmarks = story->Bookmarks().Count();
    model.reset();
    state.ResumeTiming();
  }
  state.counters["bookmarks"] = bookmarks;
  state.SetItemsProcessed(state.iterations() * TocParagraphs());
}
BENCHMARK(BM_TocUpdateOfFiveThousandHeadings)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// 20,000 caption paragraphs "Figure {SEQ Figure}: caption n", all updated through the
// story's field updater.
void BM_SeqUpdateOfTwentyThousandCaptions(benchmark::State& state) {
  platform::text::SetUserLocaleId(1033);
  core::String lastResult;
  for (auto _ : state) {
    state.PauseTiming();
    auto model = wp::DocumentModel::CreateNew();
    wp::PieceTable* story = MainStoryOf(*model);
    const core::String code = u"SEQ Figure ";
    core::String text;
    const int32_t captions = Captions();
    for (int32_t i = 0; i < captions; ++i) {
      if (i > 0) text += u'\r';
      text += u"Figure " + code + u"0: caption " + core::IntToStr(i);
    }
    story->InsertPlainText(0, text);
    // From the end, so that the positions before stay as they are.
    for (int32_t i = captions - 1; i >= 0; --i) {
      const int32_t start = story->Paragraphs().GetItem(i)->LogPosition() + 7;
      story->CreateFieldWithResult(start, start + static_cast<int32_t>(code.size()), false, 1);
    }
    state.ResumeTiming();
    story->GetFieldUpdater().UpdateFields(wp::UpdateFieldOperationType::Normal);
    state.PauseTiming();
    const wp::Field& last = *story->Fields().GetItem(story->Fields().Count() - 1);
    lastResult = story->GetRunText(last.Result().Start());
    model.reset();
    state.ResumeTiming();
  }
  state.SetLabel(core::U8(u"last caption number " + lastResult));
  state.SetItemsProcessed(state.iterations() * Captions());
}
BENCHMARK(BM_SeqUpdateOfTwentyThousandCaptions)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
