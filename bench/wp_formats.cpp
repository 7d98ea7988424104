// The word processor's formats at scale: loading a 100,000-paragraph text file, saving it
// with every paragraph numbered and 1,000 footnotes, 10,000 content ratings, and the table
// info of a 1,000-row table merged down a column. With QV_BENCH_PEERS=1 LibreOffice converts
// the same text file to text in the same run, and the ratio to our load and save is given
// (LibreOffice starts slowly, so the brief runs leave it out).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/support/peer_program.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "tests/support/run_program.h"
#include "wordprocessor/model/base/import_export_services.h"
#include "wordprocessor/model/numbering/default_numbering_lists.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/story/document_model_exporter.h"
#include "wordprocessor/model/story/footnotes.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/tests/full_model_fixtures.h"
#include "wordprocessor/server/format_registration.h"

namespace {

using namespace qv::wp;
using test::FullModel;
using F = RichTextDocumentFormat;

constexpr int32_t kParagraphs = 100'000;

// The text is built on the first call and kept for the life of the process, so the load, save,
// rating and LibreOffice benchmarks all work from the same bytes, and the returned reference stays
// valid for streams that point into it.
const std::string& TextFile() {
  static const std::string text = [] {
    std::string t;
    // Each line ends in a single LF, and the last one is no exception. The shortest lines, such as
    // "Paragraph 0 of a long plain text file, with some words.", take 56 bytes with their LF, so
    // the whole text is over 5.6 MB.
    for (int32_t i = 0; i < kParagraphs; ++i)
      t += "Paragraph " + std::to_string(i) + " of a long plain text file, with some words.\n";
    return t;
  }();
  return text;
}

// The static's initializer runs on the first call only, so each benchmark that needs the formats
// can call this without registering them twice.
void RegisterFormatsOnce() {
  static const bool done = [] {
    RegisterWordProcessorFormats();
    return true;
  }();
  (void)done;
}

// Our load and save of the text file, for the ratio to LibreOffice.
double ourLoadSeconds = 0;
// Both values stay zero until their benchmark has run, and each iteration overwrites them, so the
// last iteration's time is the one that remains.
double ourSaveSeconds = 0;

void BM_LoadTextFile(benchmark::State& state) {
  RegisterFormatsOnce();
  auto model = std::make_unique<FullModel>();
  for (auto _ : state) {
    qv::core::MemoryStream stream(TextFile().data(), TextFile().size());
    // A separate clock is kept beside the library's own because the seconds must outlive this
    // benchmark. It starts after the stream is made, so it covers LoadDocument alone.
    const auto start = std::chrono::steady_clock::now();
    model->LoadDocument(stream, F::PlainText, u"big.txt");
    ourLoadSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["paragraphs"] = model->Main()->Paragraphs().Count();
}
BENCHMARK(BM_LoadTextFile)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_SaveTextWithNumberingAndNotes(benchmark::State& state) {
  RegisterFormatsOnce();
  auto model = std::make_unique<FullModel>();
  qv::core::MemoryStream in(TextFile().data(), TextFile().size());
  // The load, the numbering and the notes are all prepared before the loop, so only saving is
  // timed.
  model->LoadDocument(in, F::PlainText, u"big.txt");
  PieceTable* story = model->Main();
  DefaultNumberingListHelper::InsertDefaultSimpleNumberingList(model.get(),
                                                               *model->GetUnitConverter(), 720);
  // The list just inserted is taken to be the last one, so this must be read before anything else
  // adds a list.
  const int32_t list = model->NumberingLists().Count() - 1;
  for (int32_t i = 0; i < story->Paragraphs().Count(); ++i) {
    auto* p = static_cast<Paragraph*>(story->Paragraphs().GetItem(i));
    p->SetNumberingListIndexCore(list);
    p->SetListLevelIndexCore(0);
  }
  // One footnote every 100 paragraphs, inserted from the end so that positions hold.
  for (int32_t i = story->Paragraphs().Count() - 1; i >= 0; i -= 100) {
    auto note = std::make_unique<FootNote>(model.get());
    // The note's own piece table gets its first paragraph before any text goes in at position 0.
    model->UnsafeEditor().InsertFirstParagraph(note->GetPieceTable());
    note->GetPieceTable()->InsertText(0, u"A note.");
    // The note is moved into the collection here, so from now on it is reached only through the
    // index, which the run in the main story needs.
    const int32_t index = model->FootNotes().Add(std::move(note));
    // An offset of 4 falls inside the word "Paragraph" that opens each line of the text, after
    // "Para".
    story->InsertFootNoteRun(i, story->Paragraphs().GetItem(i)->LogPosition() + 4, index);
  }
  int64_t bytes = 0;
  for (auto _ : state) {
    // A new stream for each save keeps the byte counter at the size of one file instead of a
    // running total.
    qv::core::MemoryStream out;
    const auto start = std::chrono::steady_clock::now();
    model->SaveDocument(out, F::PlainText, u"big.txt");
    ourSaveSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    bytes = out.Size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["notes"] = model->FootNotes().Count();
}
BENCHMARK(BM_SaveTextWithNumberingAndNotes)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_TenThousandRatings(benchmark::State& state) {
  RegisterFormatsOnce();
  auto model = std::make_unique<FullModel>();
  DocumentImportManagerService& service = *model->GetImportManagerService();
  // Only the first 4,096 bytes of the text are offered, and the same stream serves every call. One
  // iteration is 10,000 ratings, so a reported time of 50 ms would mean 5 microseconds each.
  qv::core::MemoryStream stream(TextFile().data(), 4096);
  for (auto _ : state)
    for (int i = 0; i < 10'000; ++i) benchmark::DoNotOptimize(service.GetFormatRatings(&stream));
}
BENCHMARK(BM_TenThousandRatings)->Unit(benchmark::kMillisecond);

void BM_TableInfoOfMergedTable(benchmark::State& state) {
  auto model = std::make_unique<FullModel>();
  Table table(model->Main(), 4, 1000);
  // Column 0 becomes one merge, restarted in row 0 and continued through the other 999 rows.
  // Column 2 restarts at rows 0, 10, 20 and so on up to 990, which makes 100 merges of ten rows.
  for (int32_t r = 0; r < 1000; ++r) {
    table.Rows().Items(r)->Cells().Items(0)->SetVerticalMerging(r == 0 ? MergingState::Restart
                                                                       : MergingState::Continue);
    table.Rows().Items(r)->Cells().Items(2)->SetVerticalMerging(
        r % 10 == 0 ? MergingState::Restart : MergingState::Continue);
  }
  int32_t span = 0;
  for (auto _ : state) {
    // The info is built anew in each iteration, so its construction is timed together with the
    // lookup of the tall cell in column 0.
    const TableInfo info(&table);
    span = info.GetMergedCellProperties(table.Rows().Items(0)->Cells().Items(0)).RowSpan;
  }
  state.counters["span"] = span;
}
BENCHMARK(BM_TableInfoOfMergedTable)->Unit(benchmark::kMicrosecond);

void BM_LibreOfficeTextToText(benchmark::State& state) {
  const std::string soffice = qv::bench::PeerProgram(state, "soffice", "LibreOffice");
  // Without a program to run, it leaves before any directory or file is made.
  if (soffice.empty()) return;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qv-bench-wp-formats";
  // The converted file keeps the input's base name, so it needs a directory of its own or it would
  // land on big.txt itself.
  std::filesystem::create_directories(dir / "out");
  const std::string input = (dir / "big.txt").string();
  qv::core::WriteFileAtomic(qv::core::U16(input), std::string_view(TextFile()));
  const std::string profile = "-env:UserInstallation=file://" + (dir / "profile").string();
  std::string output;
  // The first start creates LibreOffice's profile; it is not timed.
  qv::test::RunProgram({soffice, profile, "--headless", "--version"}, output);
  for (auto _ : state) {
    qv::test::RunProgram(
        {soffice, profile, "--headless", "--infilter=Text (encoded):UTF8,LF", "--convert-to",
         "txt:Text (encoded):UTF8,CRLF", "--outdir", (dir / "out").string(), input},
        output);
  }
  // The profile goes too, so a later run has to create it again in its untimed first start.
  std::filesystem::remove_all(dir);
  // When a filter runs this benchmark alone, both times are still zero and the counter is left
  // out. Benchmarks run in the order they are registered, so this one must stay after the load and
  // the save.
  if (ourLoadSeconds + ourSaveSeconds > 0)
    state.counters["ours_load_save_s"] = ourLoadSeconds + ourSaveSeconds;
}
// The work happens in a child process, so this process's CPU time would show almost nothing; wall
// time is reported instead.
BENCHMARK(BM_LibreOfficeTextToText)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
