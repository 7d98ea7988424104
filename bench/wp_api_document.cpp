// The document interface's main document at scale, over a 100,000-paragraph
// DOCX of mixed formatting with one "cat" in each paragraph: LoadDocument of
// the file (the format found by its extension), beside LibreOffice converting
// the same file to text in the same run (with QV_BENCH_PEERS=1; the ratio is
// its time to ours); the document's re-initialisation alone over the loaded
// content; GetText and GetRtfText of the whole range; FindAll and ReplaceAll of
// the 100,000 hits (one undo step) and that undo; 10,000 InsertText calls, each
// at one of 10,000 held positions, which every insertion before them moves.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/peer_program.h"
#include "bench/support/short_run.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "core/strings.h"
#include "tests/support/run_program.h"
#include "wordprocessor/api/character_properties.h"
#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_document_server.h"
#include "wordprocessor/api/native_search_results.h"
#include "wordprocessor/api/paragraphs.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/server/format_registration.h"

namespace {

using namespace qv::wp;
using qv::core::String;
using F = RichTextDocumentFormat;

void RegisterFormatsOnce() {
  static const bool done = [] {
    RegisterWordProcessorFormats();
    return true;
  }();
  (void)done;
}

int32_t Paragraphs() {
  return qv::bench::Scaled32(100'000);
}

// Written once by our DOCX writer into a folder of its own: paragraphs of three
// runs, plain, bold and italic, the second holding the paragraph's "cat".
const std::string& DocumentFile() {
  static const std::string path = [] {
    RegisterFormatsOnce();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qv-bench-wp-api";
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "big.docx").string();
    auto server = NativeRichTextDocumentServer::Create();
    DocumentModel* model = server->GetDocumentModel();
    auto* story = static_cast<PieceTable*>(model->MainPart());
    const int32_t paragraphs = Paragraphs();
    auto document = server->NativeInnerServer()->GetNativeDocument();
    String text;
    for (int32_t i = 0; i < paragraphs; ++i) {
      if (i) text += u'\r';
      text += u"Paragraph " + qv::core::IntToStr(i) + u" begins plainly, has a cat in bold " +
              u"and ends in italics.";
    }
    story->InsertPlainText(0, text);
    // Each paragraph's "has a cat in bold" in bold and its last 20 characters
    // in italics.
    int32_t start = 0;
    for (int32_t i = 0; i < paragraphs; ++i) {
      const auto digits = static_cast<int32_t>(qv::core::IntToStr(i).size());
      const int32_t length = 10 + digits + 55;
      auto bold = document->BeginUpdateCharacters(start + 10 + digits + 17, 17);
      bold->SetFontBold(true);
      document->EndUpdateCharacters(bold);
      auto italic = document->BeginUpdateCharacters(start + length - 20, 20);
      italic->SetFontItalic(true);
      document->EndUpdateCharacters(italic);
      start += length + 1;
    }
    document->SaveDocument(qv::core::U16(file), F::OpenXml);
    return file;
  }();
  return path;
}

double ourLoadSeconds = 0;

void BM_ApiLoadDocument(benchmark::State& state) {
  const String file = qv::core::U16(DocumentFile());
  for (auto _ : state) {
    state.PauseTiming();
    auto server = NativeRichTextDocumentServer::Create();
    auto document = server->NativeInnerServer()->GetNativeDocument();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    document->LoadDocument(file, F::Undefined);
    ourLoadSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    if (document->Paragraphs()->Count() != Paragraphs()) state.SkipWithError("paragraphs lost");
    document.reset();
    server.reset();
    state.ResumeTiming();
  }
  state.counters["paragraphs"] = Paragraphs();
}
BENCHMARK(BM_ApiLoadDocument)->Unit(benchmark::kMillisecond)->Iterations(2);

// LibreOffice converting the same file to text; its first start (which makes
// its profile) is not timed.
void BM_LibreOfficeDocxToText(benchmark::State& state) {
  const std::string soffice = qv::bench::PeerProgram(state, "soffice", "LibreOffice");
  if (soffice.empty()) return;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qv-bench-wp-api-peer";
  std::filesystem::create_directories(dir / "out");
  const std::string profile = "-env:UserInstallation=file://" + (dir / "profile").string();
  std::string output;
  qv::test::RunProgram({soffice, profile, "--headless", "--version"}, output);
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    qv::test::RunProgram(
        {soffice, profile, "--headless", "--convert-to", "txt:Text (encoded):UTF8,LF", "--outdir",
         (dir / "out").string(), DocumentFile()},
        output);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  if (!std::filesystem::exists(dir / "out" / "big.txt")) state.SkipWithError(output.c_str());
  std::filesystem::remove_all(dir);
  if (ourLoadSeconds > 0) {
    state.counters["ours_s"] = ourLoadSeconds;
    state.counters["ratio"] = seconds / ourLoadSeconds;
  }
}
BENCHMARK(BM_LibreOfficeDocxToText)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// A server whose document holds the loaded file.
struct LoadedDocument {
  LoadedDocument() {
    document->LoadDocument(qv::core::U16(file), F::OpenXml);
    server->GetDocumentModel()->History()->Clear();
  }
  // First, so the formats are registered before the server is made.
  const std::string& file = DocumentFile();
  std::shared_ptr<NativeRichTextDocumentServer> server = NativeRichTextDocumentServer::Create();
  std::shared_ptr<NativeDocument> document = server->NativeInnerServer()->GetNativeDocument();
};

// What a replaced content costs the interface alone: the collections dropped
// and made again over the 100,000 paragraphs.
void BM_ApiReinitialize(benchmark::State& state) {
  LoadedDocument loaded;
  for (auto _ : state) loaded.document->Rebuild();
  if (loaded.document->Paragraphs()->Count() != Paragraphs()) state.SkipWithError("paragraphs");
  state.counters["paragraphs"] = Paragraphs();
}
BENCHMARK(BM_ApiReinitialize)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ApiGetText(benchmark::State& state) {
  LoadedDocument loaded;
  size_t length = 0;
  for (auto _ : state) length = loaded.document->GetText(*loaded.document->Range()).size();
  if (length < static_cast<size_t>(Paragraphs()) * 60) state.SkipWithError("text lost");
  state.counters["chars"] = static_cast<double>(length);
}
BENCHMARK(BM_ApiGetText)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ApiGetRtfText(benchmark::State& state) {
  LoadedDocument loaded;
  size_t length = 0;
  for (auto _ : state) length = loaded.document->GetRtfText(*loaded.document->Range()).size();
  if (length < static_cast<size_t>(Paragraphs()) * 60) state.SkipWithError("text lost");
  state.counters["chars"] = static_cast<double>(length);
}
BENCHMARK(BM_ApiGetRtfText)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ApiFindAll(benchmark::State& state) {
  LoadedDocument loaded;
  for (auto _ : state) {
    const size_t hits = loaded.document->FindAll(u"cat", SearchOptions{}).size();
    if (hits != static_cast<size_t>(Paragraphs())) state.SkipWithError("hits lost");
  }
  state.counters["hits"] = Paragraphs();
}
BENCHMARK(BM_ApiFindAll)->Unit(benchmark::kMillisecond)->Iterations(3);

// ReplaceAll, then its undo outside the timing; and the undo timed alone.
void ApiReplaceAll(benchmark::State& state, bool timeUndo) {
  LoadedDocument loaded;
  DocumentModel* model = loaded.server->GetDocumentModel();
  for (auto _ : state) {
    if (timeUndo) state.PauseTiming();
    const int32_t hits = loaded.document->ReplaceAll(u"cat", u"dog", SearchOptions{});
    if (timeUndo) state.ResumeTiming();
    if (!timeUndo) state.PauseTiming();
    if (hits != Paragraphs()) state.SkipWithError("hits lost");
    if (model->History()->Count() != 1) state.SkipWithError("not one undo step");
    if (!timeUndo) state.ResumeTiming();
    if (!timeUndo) state.PauseTiming();
    model->Undo();
    if (!timeUndo) state.ResumeTiming();
    state.PauseTiming();
    model->History()->Clear();
    state.ResumeTiming();
  }
  state.counters["hits"] = Paragraphs();
}

void BM_ApiReplaceAll(benchmark::State& state) {
  ApiReplaceAll(state, false);
}
BENCHMARK(BM_ApiReplaceAll)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ApiUndoReplaceAll(benchmark::State& state) {
  ApiReplaceAll(state, true);
}
BENCHMARK(BM_ApiUndoReplaceAll)->Unit(benchmark::kMillisecond)->Iterations(3);

// 10,000 positions, one at the start of every tenth paragraph; each InsertText
// of "x" goes in at one of them, so it moves that position and every later one.
// The positions are made again (outside the timing) over a fresh load for every
// round.
void BM_ApiInsertTextUnderHeldPositions(benchmark::State& state) {
  const int32_t count = Paragraphs() / 10;
  for (auto _ : state) {
    state.PauseTiming();
    LoadedDocument loaded;
    NativeDocument& document = *loaded.document;
    std::vector<std::shared_ptr<NativeDocumentPosition>> positions;
    positions.reserve(static_cast<size_t>(count));
    const auto* story = static_cast<PieceTable*>(loaded.server->GetDocumentModel()->MainPart());
    for (int32_t i = 0; i < count; ++i)
      positions.push_back(
          document.CreatePosition(story->Paragraphs().GetItem(10 * i)->LogPosition()));
    const int32_t lastBefore = positions.back()->LogPosition();
    state.ResumeTiming();
    for (int32_t i = 0; i < count; ++i) document.InsertText(*positions[i], u"x");
    state.PauseTiming();
    // Each insertion moved its own position and all after it: the last moved by
    // every one.
    if (positions.back()->LogPosition() != lastBefore + count)
      state.SkipWithError("a position lost its place");
    state.ResumeTiming();
  }
  state.counters["positions"] = count;
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ApiInsertTextUnderHeldPositions)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
