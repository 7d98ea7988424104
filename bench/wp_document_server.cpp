// The document server at scale: a 100,000-paragraph text file loaded through LoadDocument(file)
// with the format detected, and saved; 100,000 one-change batches heard by ten listeners;
// 10,000 batches postponed to idle time and applied at once; a mail merge of 1,000 records to
// a text file. With QV_BENCH_PEERS=1 LibreOffice converts the same text file to text in the
// same run, and the ratio to our load and save is given.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/support/peer_program.h"
#include "bench/support/short_run.h"
#include "core/file_utils.h"
#include "platform/data/sqlite_source.h"
#include "tests/support/run_program.h"
#include "wordprocessor/formats/server/format_registration.h"
#include "wordprocessor/formats/server/internal_document_server.h"
#include "wordprocessor/model/fields/mail_merge_properties.h"
#include "wordprocessor/model/story/piece_table.h"

namespace {

using namespace qv::wp;
using F = RichTextDocumentFormat;
using A = DocumentModelChangeAction;

std::filesystem::path BenchFolder() {
  static const std::filesystem::path dir = [] {
    const auto d = std::filesystem::temp_directory_path() / "qv-bench-wp-document-server";
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

// The 100,000-paragraph text file (a tenth in a short run), written once.
const std::string& TextFilePath() {
  static const std::string path = [] {
    std::string text;
    const int32_t paragraphs = qv::bench::Scaled32(100'000);
    for (int32_t i = 0; i < paragraphs; ++i)
      text += "Paragraph " + std::to_string(i) + " of a long plain text file, with some words.\n";
    const std::string p = (BenchFolder() / "big.txt").string();
    qv::core::WriteFileAtomic(qv::core::U16(p), std::string_view(text));
    return p;
  }();
  return path;
}

void RegisterFormatsOnce() {
  static const bool done = [] {
    RegisterWordProcessorFormats();
    return true;
  }();
  (void)done;
}

double ourLoadSeconds = 0;
double ourSaveSeconds = 0;

void BM_LoadTextFileDetected(benchmark::State& state) {
  RegisterFormatsOnce();
  auto server = InternalRichTextDocumentServer::Create();
  const qv::core::String path = qv::core::U16(TextFilePath());
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    server->LoadDocument(path);
    ourLoadSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["paragraphs"] = server->GetDocumentModel()->MainPart()->Paragraphs().Count();
}
BENCHMARK(BM_LoadTextFileDetected)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_SaveTextFile(benchmark::State& state) {
  RegisterFormatsOnce();
  auto server = InternalRichTextDocumentServer::Create();
  server->LoadDocument(qv::core::U16(TextFilePath()));
  const qv::core::String out = qv::core::U16((BenchFolder() / "saved.txt").string());
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    server->SaveDocument(out, F::PlainText);
    ourSaveSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
}
BENCHMARK(BM_SaveTextFile)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_OneChangeBatchesTenListeners(benchmark::State& state) {
  RegisterFormatsOnce();
  auto server = InternalRichTextDocumentServer::Create();
  DocumentModel* model = server->GetDocumentModel();
  int64_t heard = 0;
  for (int i = 0; i < 10; ++i) server->ContentChanged().Add([&](void*, EventArgs&) { ++heard; });
  const int32_t batches = qv::bench::Scaled32(100'000);
  for (auto _ : state) {
    for (int32_t i = 0; i < batches; ++i) {
      model->BeginUpdate();
      model->ApplyChangesCore(model->MainPart(),
                              {A::RaiseContentChanged, A::SuppressBindingsNotifications}, 0, 0);
      model->EndUpdate();
    }
  }
  state.counters["events"] = static_cast<double>(heard);
}
BENCHMARK(BM_OneChangeBatchesTenListeners)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PostponedBatchesAppliedOnIdle(benchmark::State& state) {
  RegisterFormatsOnce();
  auto server = InternalRichTextDocumentServer::Create();
  DocumentModel* model = server->GetDocumentModel();
  int64_t heard = 0;
  server->ContentChanged().Add([&](void*, EventArgs&) { ++heard; });
  const int32_t batches = qv::bench::Scaled32(10'000);
  for (auto _ : state) {
    for (int32_t i = 0; i < batches; ++i) {
      model->BeginUpdate();
      model->ApplyChangesCore(
          model->MainPart(),
          {A::PerformActionsOnIdle, A::RaiseContentChanged, A::SuppressBindingsNotifications}, 0,
          0);
      model->EndUpdate();
    }
    server->InnerServer()->ApplyIdleChanges();
  }
  state.counters["events"] = static_cast<double>(heard);
}
BENCHMARK(BM_PostponedBatchesAppliedOnIdle)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MailMergeToTextFile(benchmark::State& state) {
  RegisterFormatsOnce();
  const int32_t records = qv::bench::Scaled32(1'000);
  qv::platform::data::SQLiteDatabase db;
  const std::filesystem::path dbPath = BenchFolder() / "letters.db";
  std::filesystem::remove(dbPath);
  db.SetDatabaseName(qv::core::U16(dbPath.string()));
  db.ExecSQL(u"CREATE TABLE people (Name TEXT, City TEXT)");
  db.ExecSQL(u"BEGIN");
  for (int32_t i = 0; i < records; ++i)
    db.ExecSQL(qv::core::U16("INSERT INTO people VALUES ('Name " + std::to_string(i) + "', 'City " +
                             std::to_string(i) + "')"));
  db.ExecSQL(u"COMMIT");
  qv::platform::data::SQLiteTable table;
  table.Database = &db;
  table.SetTableName(u"people");
  qv::platform::data::DataSource source;
  source.SetDataSet(&table);
  table.Open();
  MailMergeOptions options;
  options.SetDataSource(&source);

  auto server = InternalRichTextDocumentServer::Create();
  auto* story = static_cast<PieceTable*>(server->GetDocumentModel()->MainPart());
  auto field = [&](const qv::core::String& code) {
    const int32_t start = story->DocumentEndLogPosition();
    story->InsertText(start, code + u"x");
    story->CreateFieldWithResult(start, start + static_cast<int32_t>(code.size()), false, 1);
  };
  story->InsertText(0, u"Dear ");
  field(u"MERGEFIELD Name");
  story->InsertText(story->DocumentEndLogPosition(), u" of ");
  field(u"MERGEFIELD City");
  const qv::core::String out = qv::core::U16((BenchFolder() / "letters.txt").string());
  for (auto _ : state) server->InnerServer()->MailMerge(options, out, F::PlainText);
  table.Close();
  state.counters["records"] = records;
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(qv::core::U8(out)));
}
BENCHMARK(BM_MailMergeToTextFile)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LibreOfficeTextToText(benchmark::State& state) {
  const std::string soffice = qv::bench::PeerProgram(state, "soffice", "LibreOffice");
  if (soffice.empty()) return;
  const std::filesystem::path dir = BenchFolder();
  std::filesystem::create_directories(dir / "out");
  const std::string profile = "-env:UserInstallation=file://" + (dir / "profile").string();
  std::string output;
  // The first start creates LibreOffice's profile; it is not timed.
  qv::test::RunProgram({soffice, profile, "--headless", "--version"}, output);
  for (auto _ : state) {
    qv::test::RunProgram(
        {soffice, profile, "--headless", "--infilter=Text (encoded):UTF8,LF", "--convert-to",
         "txt:Text (encoded):UTF8,CRLF", "--outdir", (dir / "out").string(), TextFilePath()},
        output);
  }
  if (ourLoadSeconds + ourSaveSeconds > 0)
    state.counters["ours_load_save_s"] = ourLoadSeconds + ourSaveSeconds;
}
BENCHMARK(BM_LibreOfficeTextToText)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
