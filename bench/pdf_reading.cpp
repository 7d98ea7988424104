// Reading PDF files at scale: a 3,000-page document made once by LibreOffice (kept in
// $QV_BENCH_DATA, default /tmp/qv-bench), opened and walked, its streams decoded, its
// objects found by the rebuild scan and by searching, and its AES variants decrypted on
// two threads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/peer_program.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "pdf/model/document.h"
#include "pdf/model/document_repository.h"
#include "pdf/objects/file_parser.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

// Times how the PDF model opens, walks, decodes, rebuilds and decrypts one large document, with
// qpdf checking a damaged copy as the yardstick. LargeDocument supplies the bytes; Variant derives
// the encrypted files from it and ZeroedCrossReference the damaged one. All three keep their
// result in a function-local static, so making and reading the files stays outside the timed
// loops. Load, WalkAll and Streams are the steps the benchmarks share. An input that could not be
// made is an empty string, which the benchmarks turn into a skip before timing starts.
constexpr int kPages = 3000;

std::string BenchFolder() {
  // An unset variable and one set to nothing both take the default; the pointer is tested before
  // it is read.
  const char* folder = std::getenv("QV_BENCH_DATA");
  const std::string path = folder && *folder ? folder : "/tmp/qv-bench";
  std::filesystem::create_directories(path);
  return path;
}

// The 3,000-page document, converted by LibreOffice on first use; empty when it cannot be
// made.
const std::string& LargeDocument() {
  // The lambda runs once per process and the reference stays valid until exit. Whatever it returns
  // is kept, so a conversion that failed is not tried again in the same run.
  static const std::string bytes = [] {
    const std::string folder = BenchFolder();
    const std::string pdf = folder + "/pdf_reading_3000.pdf";
    // Existence alone decides. The file name is spelled out rather than built from kPages, so a
    // change to kPages or to the text below shows only after the kept file is deleted.
    if (!std::filesystem::exists(pdf)) {
      // The paragraphs hold raw UTF-8 bytes beyond ASCII, so the charset has to be declared for
      // them to be read as letters.
      std::string html = "<html><head><meta charset=\"utf-8\"><title>Bench</title></head><body>";
      for (int page = 1; page <= kPages; ++page) {
        // Each heading forces a page break, which makes the number of rounds the page count that
        // the open benchmarks later compare with kPages.
        html += "<h2 style=\"page-break-before: always\">Page " + std::to_string(page) + "</h2>";
        for (int k = 0; k < 6; ++k)
          html += "<p>Paragraph " + std::to_string(k) +
                  ": the quick brown fox jumps over the lazy dog, \xc4\x8c\xc4\x87\xc5\xbe "
                  "\xc5\xa1\xc4\x91 text that fills a line or two of the page.</p>";
      }
      html += "</body></html>";
      // soffice names its output after the source file, so the two base names must match for the
      // PDF to land at the path read below.
      const std::string source = folder + "/pdf_reading_3000.html";
      core::WriteFileAtomic(core::U16(source), html);
      std::string log;
      // Made once and kept: three thousand pages may take the office a while.
      test::ProgramOptions slow;
      slow.TimeoutSeconds = 600;
      test::RunProgram({"soffice", "--headless", "--convert-to", "pdf:writer_pdf_Export",
                        "--outdir", folder, source},
                       log, slow);
    }
    return test::ReadFile(core::U16(pdf));
  }();
  return bytes;
}

// A qpdf variant of the large document, made once.
const std::string& Variant(const char* name, const std::vector<std::string>& arguments) {
  static std::map<std::string, std::string> variants;
  // A new name gets an empty string here, and empty means not loaded yet, so a variant that failed
  // is tried again on the next call. References into a std::map survive later insertions, so one
  // variant stays valid when another is added.
  std::string& bytes = variants[name];
  // Calling LargeDocument also puts the source PDF on disk, where qpdf reads it by path.
  if (bytes.empty() && !LargeDocument().empty()) {
    const std::string path = BenchFolder() + "/" + name;
    if (!std::filesystem::exists(path)) {
      std::vector<std::string> argv = {"qpdf"};
      argv.insert(argv.end(), arguments.begin(), arguments.end());
      argv.push_back(BenchFolder() + "/pdf_reading_3000.pdf");
      argv.push_back(path);
      std::string log;
      test::RunProgram(argv, log);
    }
    bytes = test::ReadFile(core::U16(path));
  }
  return bytes;
}

// The handler captures the pointer and not the text, so a password must outlive the document's use
// of it; the callers here pass string literals.
void Load(PDFDocument& document, const std::string& bytes, const char* password = "") {
  document.OnGetPassword = [password](const void*, core::String& answer) {
    answer = core::U16(password);
    return *password != 0;
  };
  core::MemoryStream stream(bytes.data(), bytes.size());
  document.LoadFromStream(stream);
}

// Resolves every object of the table; returns how many there were.
int32_t WalkAll(PDFDocument& document) {
  int32_t objects = 0;
  PDFDocumentRepository& repository = document.Repository();
  // Object number 0 heads the free list in a PDF and is never an object, so the count starts at 1,
  // and the upper bound is included. Numbers that yield no object are passed over.
  for (int32_t n = 1; n <= repository.MaxObjectNumber(); ++n)
    if (repository.GetObject(n)) ++objects;
  return objects;
}

// Resolves all objects up front, so that the callers time only the work on the stream data. The
// pointers own nothing; both callers keep the document alive beside the vector.
std::vector<PDFStream*> Streams(PDFDocument& document) {
  std::vector<PDFStream*> streams;
  PDFDocumentRepository& repository = document.Repository();
  for (int32_t n = 1; n <= repository.MaxObjectNumber(); ++n)
    if (auto* stream = dynamic_cast<PDFStream*>(repository.GetObject(n))) streams.push_back(stream);
  return streams;
}

void BM_OpenAndWalkAllObjects(benchmark::State& state) {
  const std::string& bytes = LargeDocument();
  if (bytes.empty()) return state.SkipWithError("LibreOffice could not make the document");
  int32_t objects = 0;
  for (auto _ : state) {
    // A new document each round, so nothing resolved in an earlier round is reused.
    PDFDocument document;
    Load(document, bytes);
    objects = WalkAll(document);
    // A failed open could look fast, so a wrong page count ends the benchmark with an error
    // instead of a time.
    if (document.PageCount() != kPages) return state.SkipWithError("wrong page count");
  }
  state.counters["objects"] = objects;
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_OpenAndWalkAllObjects)->Unit(benchmark::kMillisecond);

void BM_DecodeAllStreams(benchmark::State& state) {
  const std::string& bytes = LargeDocument();
  if (bytes.empty()) return state.SkipWithError("LibreOffice could not make the document");
  PDFDocument document;
  Load(document, bytes);
  const std::vector<PDFStream*> streams = Streams(document);
  size_t decoded = 0;
  for (auto _ : state) {
    // Reset each round, so the counter reports one pass over the streams and not the sum of all
    // rounds.
    decoded = 0;
    for (PDFStream* stream : streams) decoded += stream->UncompressedData().size();
  }
  state.counters["streams"] = double(streams.size());
  state.counters["decoded MB"] = double(decoded) / 1e6;
}
BENCHMARK(BM_DecodeAllStreams)->Unit(benchmark::kMillisecond);

void BM_RebuildScan(benchmark::State& state) {
  const std::string& bytes = LargeDocument();
  if (bytes.empty()) return state.SkipWithError("LibreOffice could not make the document");
  const std::vector<uint8_t> file(bytes.begin(), bytes.end());
  int32_t found = 0;
  for (auto _ : state) {
    // Calls the scan directly on a new repository, without the rest of a document load.
    auto repository = MakeRef<PDFDocumentRepository>(file);
    repository->Parser().FindObjects();
    found = repository->ObjectCount();
  }
  state.counters["objects"] = found;
}
BENCHMARK(BM_RebuildScan)->Unit(benchmark::kMillisecond);

// The large document with its cross-reference table overwritten with zero bytes,
// written beside it for qpdf.
const std::string& ZeroedCrossReference() {
  static const std::string bytes = [] {
    std::string damaged = LargeDocument();
    // "startxref" itself contains "xref", so the search backwards begins one byte before it and
    // finds the keyword of the table.
    const size_t xref = damaged.rfind("xref", damaged.rfind("startxref") - 1);
    const size_t trailer = damaged.find("trailer", xref);
    // With an empty document both searches fail and the result is empty too. Otherwise, with
    // "xref" at 5000 and "trailer" at 9000, bytes 5004 to 8998 become zero. The length does not
    // change, so every other offset in the file still holds.
    if (xref == std::string::npos || trailer == std::string::npos) return std::string();
    // The line break before "trailer" stays, so that qpdf finds the trailer.
    std::fill(damaged.begin() + static_cast<std::ptrdiff_t>(xref + 4),
              damaged.begin() + static_cast<std::ptrdiff_t>(trailer - 1), '\0');
    core::WriteFileAtomic(core::U16(BenchFolder() + "/pdf_reading_3000_zeroed.pdf"), damaged);
    return damaged;
  }();
  return bytes;
}

void BM_OpenIntact(benchmark::State& state) {
  const std::string& bytes = LargeDocument();
  if (bytes.empty()) return state.SkipWithError("LibreOffice could not make the document");
  for (auto _ : state) {
    PDFDocument document;
    Load(document, bytes);
    if (document.PageCount() != kPages) return state.SkipWithError("wrong page count");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_OpenIntact)->Unit(benchmark::kMillisecond);

// The open falls back to the rebuild scan of the whole file.
void BM_OpenZeroedCrossReference(benchmark::State& state) {
  const std::string& bytes = ZeroedCrossReference();
  if (bytes.empty()) return state.SkipWithError("LibreOffice could not make the document");
  for (auto _ : state) {
    PDFDocument document;
    Load(document, bytes);
    if (document.PageCount() != kPages) return state.SkipWithError("wrong page count");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_OpenZeroedCrossReference)->Unit(benchmark::kMillisecond);

// The peer on the same damaged file: qpdf reconstructs the table and checks the file.
void BM_QpdfCheckZeroedCrossReference(benchmark::State& state) {
  const std::string qpdf = bench::PeerProgram(state, "qpdf", "qpdf --check");
  if (qpdf.empty()) return;
  // The call is also what writes the damaged file that qpdf opens by path below.
  if (ZeroedCrossReference().empty())
    return state.SkipWithError("LibreOffice could not make the document");
  const std::string path = BenchFolder() + "/pdf_reading_3000_zeroed.pdf";
  for (auto _ : state) {
    std::string log;
    test::RunProgram({qpdf, "--check", path}, log);
  }
}
// The work happens in a child process, whose CPU time is not counted here, so wall time is used.
BENCHMARK(BM_QpdfCheckZeroedCrossReference)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every stream's data decrypted, the streams split between two threads.
void DecryptOnTwoThreads(benchmark::State& state, const std::string& bytes) {
  if (bytes.empty()) return state.SkipWithError("the encrypted variant could not be made");
  PDFDocument document;
  Load(document, bytes, "user");
  const std::vector<PDFStream*> streams = Streams(document);
  size_t decrypted = 0;
  for (auto _ : state) {
    // One slot per thread, so the threads need no lock; the slots are added up only after both
    // joins.
    size_t counts[2] = {0, 0};
    std::vector<std::thread> threads;
    // The index is captured by value because it changes while the threads run. Thread 0 takes
    // streams 0, 2, 4 and thread 1 takes 1, 3, 5, so no stream is handled by both.
    for (int t = 0; t < 2; ++t)
      threads.emplace_back([&, t] {
        for (size_t i = size_t(t); i < streams.size(); i += 2)
          counts[t] += streams[i]->DecryptedData().size();
      });
    for (std::thread& thread : threads) thread.join();
    decrypted = counts[0] + counts[1];
  }
  state.counters["streams"] = double(streams.size());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(decrypted));
}

// At 128 bits qpdf must be told to use AES; at 256 bits, as in the next benchmark, there is no
// other cipher. The user password matches the one DecryptOnTwoThreads loads with.
void BM_DecryptR4OnTwoThreads(benchmark::State& state) {
  DecryptOnTwoThreads(state, Variant("pdf_reading_3000_r4.pdf",
                                     {"--encrypt", "user", "owner", "128", "--use-aes=y", "--"}));
}
BENCHMARK(BM_DecryptR4OnTwoThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecryptR6OnTwoThreads(benchmark::State& state) {
  DecryptOnTwoThreads(
      state, Variant("pdf_reading_3000_r6.pdf", {"--encrypt", "user", "owner", "256", "--"}));
}
BENCHMARK(BM_DecryptR6OnTwoThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

// 10,000 objects looked for by searching the file (a fresh parser each time, so the
// one-pass index of object headers is built within the measurement).
void BM_FindMisplacedObjects(benchmark::State& state) {
  const std::string& bytes = LargeDocument();
  if (bytes.empty()) return state.SkipWithError("LibreOffice could not make the document");
  const std::vector<uint8_t> file(bytes.begin(), bytes.end());
  int32_t hits = 0;
  for (auto _ : state) {
    auto repository = MakeRef<PDFDocumentRepository>(file);
    PDFDocumentParser& parser = repository->Parser();
    hits = 0;
    int64_t offset = 0;
    // Asks for numbers 1 to 9000 and then wraps: round 9000 asks for object 1 again, so the last
    // 1,000 lookups repeat earlier ones.
    for (int32_t i = 0; i < 10000; ++i)
      if (parser.TryFindObjectOffset(1 + i % 9000, 0, offset)) ++hits;
  }
  state.counters["found"] = hits;
}
BENCHMARK(BM_FindMisplacedObjects)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv::pdf
