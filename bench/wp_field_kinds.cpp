// Field kinds at scale: a mail merge of 1,000 SQLite records over a ten-page template.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "core/strings.h"
#include "platform/data/sqlite_source.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/mail_merge_helper.h"
#include "wordprocessor/model/fields/mail_merge_properties.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"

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
  for (int i = 0; i < 1000; ++i)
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
  state.SetItemsProcessed(state.iterations() * 1000);
  table.Close();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_MailMergeThousandRecords)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
