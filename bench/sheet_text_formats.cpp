// Text formats at scale: 500,000 cells (numbers and texts, some quoted) written and read as
// CSV; beside it, in the same run, LibreOffice converting the same CSV to CSV (with
// QV_BENCH_PEERS=1 and soffice installed). 100,000 cells written and read as XML
// Spreadsheet; a web page of 100,000 cells with 1,000 styles and 1,000 merged areas.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "bench/support/peer_program.h"
#include "bench/support/short_run.h"
#include "core/stream.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/formats/text/csv_format.h"
#include "spreadsheet/formats/text/html_format.h"
#include "spreadsheet/formats/xmlss/xmlss_reader.h"
#include "spreadsheet/formats/xmlss/xmlss_writer.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "tests/support/run_program.h"

namespace {

using namespace qv::sheet;

// Times our writers and readers on workbooks and bytes held in memory, so no disk access enters
// our own figures. The sources are built before the timed loops, and their sizes follow from
// Rows(), which passes 50,000 through the scaling helper. The CSV bytes are made once and shared
// by our read and LibreOffice's conversion. Our read leaves its seconds in a global, so it has to
// run before the LibreOffice case for a ratio to be reported.
int32_t Rows() {
  return qv::bench::Scaled32(50000);
}
constexpr int32_t kColumns = 10;

// Eight numbers, a text and a text with a comma and quotes per row.
std::unique_ptr<CustomSpreadSheet> BigBook() {
  // The CSV cases reach this call through BigBook or BigCsv, so they do not register the formats
  // themselves.
  RegisterSpreadSheetFormats();
  auto book = std::make_unique<CustomSpreadSheet>();
  SpreadSheetTableView& sheet = *book->ActiveSheetAsTable();
  book->BeginUpdate();
  for (int32_t r = 0; r < Rows(); ++r)
    for (int32_t c = 0; c < kColumns; ++c) {
      SpreadSheetCell* cell = sheet.CreateCell(r, c);
      // Row 2 holds 0.5, 1.5 and so on up to 7.5, then text 2, then say "hi", 2. The comma and the
      // quotes in the last text force the CSV writer to quote the field and double its quotes.
      if (c == 8)
        cell->SetAsString(u"text " + qv::core::U16(std::to_string(r)));
      else if (c == 9)
        cell->SetAsString(u"say \"hi\", " + qv::core::U16(std::to_string(r)));
      else
        cell->SetAsFloat(r * 0.25 + c);
    }
  book->EndUpdate();
  return book;
}

const std::vector<uint8_t>& BigCsv() {
  // The local static is filled on the first call, and the reference stays valid until the program
  // ends. Callers fetch it before their loops, which keeps the build out of the timing.
  static const std::vector<uint8_t> bytes = [] {
    auto book = BigBook();
    qv::core::MemoryStream stream;
    book->SaveToStream(stream, &SpreadSheetCSVFormat::Instance());
    return stream.Data();
  }();
  return bytes;
}

// Set by BM_CsvRead from its last pass. It stays 0 when a filter leaves that case out, and the
// ratio is then not reported.
double ourReadSeconds = 0;

void BM_CsvWrite(benchmark::State& state) {
  auto book = BigBook();
  for (auto _ : state) {
    qv::core::MemoryStream stream;
    book->SaveToStream(stream, &SpreadSheetCSVFormat::Instance());
    benchmark::DoNotOptimize(stream.Size());
  }
  state.counters["cells"] = static_cast<double>(Rows()) * kColumns;
}
BENCHMARK(BM_CsvWrite)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_CsvRead(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = BigCsv();
  // One workbook takes both loads, so the second pass also replaces what the first one loaded.
  CustomSpreadSheet book;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    qv::core::MemoryStream stream(bytes);
    book.LoadFromStream(stream, &SpreadSheetCSVFormat::Instance());
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  ourReadSeconds = seconds;
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_CsvRead)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_LibreOfficeCsvToCsv(benchmark::State& state) {
  const std::string soffice = qv::bench::PeerProgram(state, "soffice", "LibreOffice");
  if (soffice.empty()) return;
  const auto dir = std::filesystem::temp_directory_path() / "qv-bench-sheet-text";
  // The converted file is named big.csv too, so it gets a folder of its own and does not collide
  // with the input.
  std::filesystem::create_directories(dir / "out");
  const std::string file = (dir / "big.csv").string();
  const std::vector<uint8_t>& bytes = BigCsv();
  // The temporary stream is closed at the end of this statement, so the file is written out before
  // LibreOffice opens it.
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  const std::string profile = "-env:UserInstallation=file://" + (dir / "profile").string();
  std::string output;
  qv::test::RunProgram({soffice, profile, "--headless", "--version"}, output);  // the profile
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    qv::test::RunProgram({soffice, profile, "--headless", "--infilter=CSV:44,34,76,1",
                          "--convert-to", "csv", "--outdir", (dir / "out").string(), file},
                         output);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // LibreOffice's seconds cover program start, reading and writing, ours the load alone. With 6 s
  // against 0.5 s the counter shows 12.
  if (ourReadSeconds > 0) state.counters["times_our_read"] = seconds / ourReadSeconds;
}
BENCHMARK(BM_LibreOfficeCsvToCsv)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// A fifth of the CSV book: 100,000 cells at full scale.
std::unique_ptr<CustomSpreadSheet> XmlssBook() {
  auto book = std::make_unique<CustomSpreadSheet>();
  SpreadSheetTableView& sheet = *book->ActiveSheetAsTable();
  book->BeginUpdate();
  for (int32_t r = 0; r < Rows() / 5; ++r)
    for (int32_t c = 0; c < kColumns; ++c) {
      SpreadSheetCell* cell = sheet.CreateCell(r, c);
      if (c >= 8)
        cell->SetAsString(u"text " + qv::core::U16(std::to_string(r)));
      else
        cell->SetAsFloat(r * 0.25 + c);
      // The sizes run from 12 to 18: row 0 gets 12, row 10 gets 15, row 20 gets 18. Many cells
      // thus share a few styles.
      if (c == 0 && r % 10 == 0) cell->Style().Font().SetSize(12 + r % 7);
    }
  book->EndUpdate();
  return book;
}

void BM_XmlssWrite(benchmark::State& state) {
  auto book = XmlssBook();
  for (auto _ : state) {
    qv::core::MemoryStream stream;
    SpreadSheetXMLSSWriter writer(book.get(), stream);
    writer.WriteData();
    benchmark::DoNotOptimize(stream.Size());
    state.counters["bytes"] = static_cast<double>(stream.Size());
  }
  state.counters["cells"] = static_cast<double>(Rows() / 5) * kColumns;
}
BENCHMARK(BM_XmlssWrite)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_XmlssRead(benchmark::State& state) {
  qv::core::MemoryStream bytes;
  {
    // The source workbook is destroyed at the end of this block, before the timing starts.
    auto book = XmlssBook();
    SpreadSheetXMLSSWriter writer(book.get(), bytes);
    writer.WriteData();
  }
  for (auto _ : state) {
    // A new workbook per pass, so its construction and destruction are timed with the read, unlike
    // in BM_CsvRead.
    CustomSpreadSheet book;
    qv::core::MemoryStream stream(bytes.Data());
    SpreadSheetXMLSSReader reader(&book, stream);
    reader.ReadData();
    benchmark::DoNotOptimize(book.ActiveSheetAsTable()->Dimensions());
  }
}
BENCHMARK(BM_XmlssRead)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// 10,000 rows of 10 columns; 1,000 cells with styles of their own (font sizes and fill
// colours) and 1,000 merged pairs.
std::unique_ptr<CustomSpreadSheet> HtmlBook() {
  auto book = std::make_unique<CustomSpreadSheet>();
  SpreadSheetTableView& sheet = *book->ActiveSheetAsTable();
  book->BeginUpdate();
  const int32_t rows = Rows() / 5;
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < kColumns; ++c) {
      SpreadSheetCell* cell = sheet.CreateCell(r, c);
      if (c == 9)
        cell->SetAsString(u"text " + qv::core::U16(std::to_string(r)));
      else
        cell->SetAsFloat(r * 0.25 + c);
      const int32_t k = r * kColumns + c;
      // k numbers the cells row by row, so this picks column 1 of every tenth row. Row 20 gives k
      // = 201 and n = 2, hence font size 10.
      if (k % 100 == 1) {
        const int32_t n = k / 100;
        cell->Style().Font().SetSize(8 + n % 20);
        // The product is unsigned, so it wraps instead of overflowing, and the mask keeps 24 bits.
        // As the factor is odd, different n below 2^24 give different colours: 1 gives 0x3779B1, 2
        // gives 0x6EF362. The sizes repeat after 20 steps, so the colour is what keeps the styles
        // distinct.
        cell->Style().Brush().SetBackgroundColor(static_cast<Color>((n * 2654435761u) & 0xFFFFFF));
      }
    }
  for (int32_t i = 0; i < std::min(1000, rows); ++i) {
    // At 10,000 rows the pairs fall on rows 0, 10, 20 up to 9,990. Area takes the column before
    // the row, so each pair joins columns 6 and 7, which both hold numbers.
    const int32_t r = i * rows / 1000;
    sheet.MergedCells().Add(Area{6, r, 7, r});
  }
  book->EndUpdate();
  return book;
}

void BM_HtmlWrite(benchmark::State& state) {
  auto book = HtmlBook();
  for (auto _ : state) {
    qv::core::MemoryStream stream;
    SpreadSheetHTMLWriter writer(book.get(), stream);
    writer.WriteData();
    benchmark::DoNotOptimize(stream.Size());
    state.counters["bytes"] = static_cast<double>(stream.Size());
  }
  state.counters["cells"] = static_cast<double>(Rows() / 5) * kColumns;
}
BENCHMARK(BM_HtmlWrite)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
