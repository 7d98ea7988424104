// The document server at scale: a 100,000-paragraph text file loaded through LoadDocument(file)
// with the format detected, and saved; 100,000 one-change batches heard by ten listeners;
// 10,000 batches postponed to idle time and applied at once; a mail merge of 1,000 records to
// a text file; the live layout on that document: its first print layout through the layout
// service and a cached repeat, 10,000 one-character edits typed in its middle in Automatic
// mode (each resetting the layout and naming the invalidated page), and switching the modes
// with the whole layout made in the background. With QV_BENCH_PEERS=1 LibreOffice converts
// the same text file to text and to PDF in the same run, and the ratios are given.
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "bench/support/peer_program.h"
#include "bench/support/short_run.h"
#include "core/file_utils.h"
#include "platform/data/sqlite_source.h"
#include "tests/support/run_program.h"
#include "wordprocessor/layout/background/background_formatter.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/fields/mail_merge_properties.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/server/format_registration.h"
#include "wordprocessor/server/internal_document_server.h"

namespace {

using namespace qv::wp;
using F = RichTextDocumentFormat;
using A = DocumentModelChangeAction;

// The folder is made on the first call and its path kept for the process. Its name is fixed and
// nothing here removes it, so files of an earlier run can still be there; whatever needs a fresh
// file has to delete the old one first, as the mail merge does with its database.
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
  // The static initialiser runs on the first call only, so the benches that load the file, ours
  // and LibreOffice's, all read the same text. Each line ends in a bare LF, which is why the
  // LibreOffice runs name LF in their input filter.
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

// The static's initialiser runs once in the process, however many benches call this, so each bench
// can register the formats itself and still be run alone.
void RegisterFormatsOnce() {
  static const bool done = [] {
    RegisterWordProcessorFormats();
    return true;
  }();
  (void)done;
}

// These carry our times to the LibreOffice bench registered further down. Each iteration
// overwrites them, so the last one counts, and 0 means that our bench has not run.
double ourLoadSeconds = 0;
double ourSaveSeconds = 0;

void BM_LoadTextFileDetected(benchmark::State& state) {
  RegisterFormatsOnce();
  auto server = InternalRichTextDocumentServer::Create();
  const qv::core::String path = qv::core::U16(TextFilePath());
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // No format is passed, so its detection is part of the time. The same server is used again, so
    // the second iteration loads over the document of the first.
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
  // The listeners share one counter, which is not reset between iterations. If each batch raises
  // the event once, a full run ends at 3 iterations * 100,000 batches * 10 listeners = 3,000,000
  // events.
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
    // Called once after all the batches and inside the timed loop, so the time covers both
    // collecting the postponed changes and applying them. The events counter then shows how many
    // notifications the postponed batches came to.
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
  // The folder outlives the run, and CREATE TABLE fails when the table is already in the file, so
  // the old database goes first.
  std::filesystem::remove(dbPath);
  db.SetDatabaseName(qv::core::U16(dbPath.string()));
  db.ExecSQL(u"CREATE TABLE people (Name TEXT, City TEXT)");
  // One transaction for all rows. Without it SQLite would commit each INSERT on its own, and the
  // untimed preparation would take far longer.
  db.ExecSQL(u"BEGIN");
  for (int32_t i = 0; i < records; ++i)
    db.ExecSQL(qv::core::U16("INSERT INTO people VALUES ('Name " + std::to_string(i) + "', 'City " +
                             std::to_string(i) + "')"));
  db.ExecSQL(u"COMMIT");
  qv::platform::data::SQLiteTable table;
  table.Database = &db;
  table.SetTableName(u"people");
  qv::platform::data::DataSource source;
  // The options point to the source, the source to the table and the table to the database, all by
  // plain pointers. They are declared in the opposite order, so each is destroyed before the one
  // it points to.
  source.SetDataSet(&table);
  table.Open();
  MailMergeOptions options;
  options.SetDataSource(&source);

  auto server = InternalRichTextDocumentServer::Create();
  auto* story = static_cast<PieceTable*>(server->GetDocumentModel()->MainPart());
  // Inserts the field code and one more character, x, then makes a field of them: the code runs
  // from start for code.size() characters and the x is the result of length 1. After "Dear " the
  // start is 5 and "MERGEFIELD Name" has 15 characters, so the call gets 5 and 20 and the x stands
  // at 20.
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

// The live layout.

std::shared_ptr<InternalRichTextDocumentServer> LoadedTextServer() {
  // Each call makes a server of its own and loads the file again, so text typed in one bench does
  // not reach another.
  RegisterFormatsOnce();
  auto server = InternalRichTextDocumentServer::Create();
  server->LoadDocument(qv::core::U16(TextFilePath()));
  return server;
}

// Shared by the first and the cached print layout.
InternalRichTextDocumentServer& PrintLayoutServer() {
  // Loaded on first use and kept until the process ends. Neither layout bench edits the document,
  // so they can share it in any order.
  static const std::shared_ptr<InternalRichTextDocumentServer> server = LoadedTextServer();
  return *server;
}

double ourPrintLayoutSeconds = 0;

void BM_FirstPrintLayout(benchmark::State& state) {
  auto service = PrintLayoutServer().GetDocumentModel()->GetService<IDocumentLayoutService>();
  int32_t pages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The server is shared, so a layout may already be cached; without this the bench could time a
    // cached answer. It is done with the timer paused, so only the layout itself counts.
    service->DiscardCachedLayout();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    pages = service->GetLayoutCalculatedDocument()->Pages.Count();
    ourPrintLayoutSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["pages"] = pages;
  state.counters["paragraphs"] =
      PrintLayoutServer().GetDocumentModel()->MainPart()->Paragraphs().Count();
}
BENCHMARK(BM_FirstPrintLayout)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CachedPrintLayout(benchmark::State& state) {
  auto service = PrintLayoutServer().GetDocumentModel()->GetService<IDocumentLayoutService>();
  // Makes the layout before the loop, so that even the first timed call is a repeat. This also
  // lets the bench run without the one above.
  service->GetLayoutCalculatedDocument();
  for (auto _ : state) benchmark::DoNotOptimize(service->GetLayoutCalculatedDocument());
}
BENCHMARK(BM_CachedPrintLayout)->Unit(benchmark::kNanosecond);

// Hears the server's layout events from any thread.
struct LayoutEventCounter {
  // The handlers capture this, so the counter has to stay at its address; its mutex already rules
  // out copying and moving.
  explicit LayoutEventCounter(InnerRichTextDocumentServer& server) {
    server.OnDocumentLayoutInvalidated.Add([this](void*, DocumentLayoutInvalidatedEventArgs& args) {
      ++invalidated;
      invalidatedPages += args.PageIndex();
      lastInvalidatedPage = args.PageIndex();
    });
    server.OnDocumentFormatted.Add([this](void*, EventArgs&) {
      std::lock_guard lock(mutex);
      ++formatted;
      changed.notify_all();
    });
  }
  // The count is a total since the counter was made, not a number of further events. A layout that
  // finished before the call is therefore not missed, and the condition is tested again after
  // every wake-up. There is no timeout: without enough events the call does not return.
  void WaitForFormatted(int64_t count) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return formatted >= count; });
  }
  int64_t invalidated = 0;
  int64_t invalidatedPages = 0;
  int32_t lastInvalidatedPage = -1;
  std::mutex mutex;
  std::condition_variable changed;
  int64_t formatted = 0;
};

// Typing in the middle of the laid-out document while the worker runs: each character is a
// batch that resets the layout from its paragraph and names the page it invalidates.
void BM_TypingInAutomaticMode(benchmark::State& state) {
  auto server = LoadedTextServer();
  InnerRichTextDocumentServer& inner = *server->InnerServer();
  LayoutEventCounter events(inner);
  inner.SetLayoutCalculationMode(CalculationModeType::Automatic);
  // Waits for the first whole layout, so that the edits fall in a document already laid out and
  // have something to invalidate.
  events.WaitForFormatted(1);
  auto* story = static_cast<PieceTable*>(server->GetDocumentModel()->MainPart());
  inner.BackgroundFormatter()->BeginDocumentUpdate();
  const int32_t paragraph = story->Paragraphs().Count() / 2;
  inner.BackgroundFormatter()->EndDocumentUpdate();
  const int32_t edits = qv::bench::Scaled32(10'000);
  double relayoutSeconds = 0;
  for (auto _ : state) {
    inner.BackgroundFormatter()->BeginDocumentUpdate();  // the worker reads the paragraphs
    int32_t at = story->Paragraphs().GetItem(paragraph)->LogPosition();
    inner.BackgroundFormatter()->EndDocumentUpdate();
    // The position is looked up once and then moves on by one with each character, so the x's go
    // in one after another as in typing, and no paragraph is read again while the worker runs.
    for (int32_t i = 0; i < edits; ++i) story->InsertText(at++, u"x");
    // The layout that is left after the last edit is kept out of the bench's own time and measured
    // by a separate clock, for the rest_of_layout_ms counter.
    state.PauseTiming();
    const auto start = std::chrono::steady_clock::now();
    inner.BackgroundFormatter()->WaitForPrimaryLayoutComplete();
    relayoutSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.ResumeTiming();
  }
  state.counters["edits"] = edits;
  // kIsRate divides the value by the time in seconds and kInvert turns the result over, which
  // leaves seconds per edit. 10,000 edits in 0.5 s give 0.00005, printed as 50u, that is 50
  // microseconds.
  state.counters["us_per_edit"] =
      benchmark::Counter(static_cast<double>(edits) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["invalidated"] = static_cast<double>(events.invalidated);
  // The mean of the page indexes named by the events, or 0 when none was heard, which avoids a
  // division by zero.
  state.counters["mean_page"] =
      events.invalidated ? static_cast<double>(events.invalidatedPages) / events.invalidated : 0;
  state.counters["last_page"] = events.lastInvalidatedPage;
  state.counters["rest_of_layout_ms"] = relayoutSeconds * 1000;
}
BENCHMARK(BM_TypingInAutomaticMode)->Unit(benchmark::kMillisecond)->Iterations(1);

// Automatic on (the objects made, the worker started), the whole document laid out in the
// background, and Manual again (the worker stopped, the objects freed).
void BM_SwitchModes(benchmark::State& state) {
  auto server = LoadedTextServer();
  InnerRichTextDocumentServer& inner = *server->InnerServer();
  LayoutEventCounter events(inner);
  double on = 0, laidOut = 0, off = 0;
  int64_t rounds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    inner.SetLayoutCalculationMode(CalculationModeType::Automatic);
    const auto started = std::chrono::steady_clock::now();
    // The counter lives through all rounds, so round 2 waits for a total of 2. This counts on one
    // formatted event for each switch to Automatic; with more, the next wait would end early.
    events.WaitForFormatted(++rounds);
    const auto formatted = std::chrono::steady_clock::now();
    inner.SetLayoutCalculationMode(CalculationModeType::Manual);
    const auto stopped = std::chrono::steady_clock::now();
    on += std::chrono::duration<double>(started - start).count();
    laidOut += std::chrono::duration<double>(formatted - started).count();
    off += std::chrono::duration<double>(stopped - formatted).count();
  }
  const double n = static_cast<double>(rounds);
  state.counters["on_ms"] = on * 1000 / n;
  state.counters["background_layout_ms"] = laidOut * 1000 / n;
  state.counters["off_ms"] = off * 1000 / n;
}
// Real time, because this thread mostly waits while the worker lays out, and its own CPU time
// would leave that work out.
BENCHMARK(BM_SwitchModes)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_LibreOfficeTextToText(benchmark::State& state) {
  const std::string soffice = qv::bench::PeerProgram(state, "soffice", "LibreOffice");
  if (soffice.empty()) return;
  const std::filesystem::path dir = BenchFolder();
  std::filesystem::create_directories(dir / "out");
  // A profile of its own keeps the run apart from the user's settings and from a LibreOffice
  // already open, which could otherwise take over the conversion.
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
  // A conversion both opens and saves, so it is set beside the sum of our two times. LibreOffice's
  // time also holds the start of its process.
  if (ourLoadSeconds + ourSaveSeconds > 0)
    state.counters["ours_load_save_s"] = ourLoadSeconds + ourSaveSeconds;
}
BENCHMARK(BM_LibreOfficeTextToText)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// LibreOffice lays the same text out into pages and writes them as PDF: the nearest peer of
// our print layout (it also writes the file).
void BM_LibreOfficeTextToPdf(benchmark::State& state) {
  const std::string soffice = qv::bench::PeerProgram(state, "soffice", "LibreOffice");
  if (soffice.empty()) return;
  const std::filesystem::path dir = BenchFolder();
  std::filesystem::create_directories(dir / "pdf");
  const std::string profile = "-env:UserInstallation=file://" + (dir / "profile").string();
  std::string output;
  // The same untimed start as in the text bench, repeated so that this bench also has its profile
  // ready when run alone.
  qv::test::RunProgram({soffice, profile, "--headless", "--version"}, output);
  for (auto _ : state) {
    qv::test::RunProgram(
        {soffice, profile, "--headless", "--infilter=Text (encoded):UTF8,LF", "--convert-to", "pdf",
         "--outdir", (dir / "pdf").string(), TextFilePath()},
        output);
  }
  if (ourPrintLayoutSeconds > 0) state.counters["ours_print_layout_s"] = ourPrintLayoutSeconds;
}
BENCHMARK(BM_LibreOfficeTextToPdf)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
