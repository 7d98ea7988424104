// XLS at scale: a 500,000-cell workbook (numbers, 50,000 shared strings, 1,000 styles,
// 10,000 formulas, 1,000 merged areas) saved as BIFF8, plain and encrypted with RC4, and
// loaded: the XLS LibreOffice makes of the workbook's XLSX (our own file without
// LibreOffice), the RC4 file, and the recalculation after the load; beside them, in the
// same run, LibreOffice converting the XLSX to XLS and that XLS to CSV (with
// QV_BENCH_PEERS=1 and LibreOffice installed).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "bench/support/peer_program.h"
#include "bench/support/short_run.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/formats/xls/xls_format.h"
#include "spreadsheet/formats/xls/xls_reader.h"
#include "spreadsheet/formats/xls/xls_writer.h"
#include "spreadsheet/formats/xlsx/xlsx_format.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/merged_cells.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "tests/support/run_program.h"

namespace {

using namespace qv::sheet;

int32_t XlsBenchRows() {
  return qv::bench::Scaled32(50000);
}
constexpr int32_t kXlsBenchColumns = 10;

// Rows of eight numbers, a text of its own and, in the first 10,000 rows, a formula; every
// 50th cell takes one of 1,000 styles; 1,000 merged pairs in the last column.
std::unique_ptr<CustomSpreadSheet> XlsBenchBook() {
  auto book = std::make_unique<CustomSpreadSheet>();
  SpreadSheetTableView& sheet = *book->ActiveSheetAsTable();
  book->BeginUpdate();
  const int32_t rows = XlsBenchRows();
  const int32_t formulas = std::min(rows, qv::bench::Scaled32(10000));
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < kXlsBenchColumns; ++c) {
      SpreadSheetCell* cell = sheet.CreateCell(r, c);
      if (c == 8)
        cell->SetAsString(u"text " + qv::core::IntToStr(r));
      else if (c == 9 && r < formulas)
        cell->SetText(u"=A" + qv::core::IntToStr(r + 1) + u"*2+B" + qv::core::IntToStr(r + 1));
      else
        cell->SetAsFloat(r * 0.25 + c);
      const int32_t i = r * kXlsBenchColumns + c;
      if (i % 50 == 0) cell->Style().Brush().SetBackgroundColor(static_cast<Color>(i / 50 % 1000));
    }
  for (int32_t i = 0; i < std::min(1000, rows / 2); ++i)
    sheet.MergedCells().Add(Area{10, 2 * i, 11, 2 * i});
  book->EndUpdate();
  return book;
}

double ourSaveSeconds = 0;

void XlsBenchSave(benchmark::State& state, const qv::core::String& password) {
  auto book = XlsBenchBook();
  book->Password = password;
  int64_t size = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    qv::core::MemoryStream stream;
    SpreadSheetXLSWriter writer(book.get(), stream);
    writer.WriteData();
    size = stream.Size();
    if (password.empty())
      ourSaveSeconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["bytes"] = static_cast<double>(size);
}

void BM_XlsSave(benchmark::State& state) {
  XlsBenchSave(state, {});
}
BENCHMARK(BM_XlsSave)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_XlsSaveEncrypted(benchmark::State& state) {
  XlsBenchSave(state, u"secret");
}
BENCHMARK(BM_XlsSaveEncrypted)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

std::filesystem::path XlsBenchFolder() {
  const auto dir = std::filesystem::temp_directory_path() / "qv-bench-sheet-xls";
  std::filesystem::create_directories(dir / "out");
  return dir;
}

// LibreOffice converting a file of the bench folder (one program start each); the seconds.
double XlsBenchLibreOffice(const std::string& soffice, const std::string& file,
                           const char* target) {
  const auto dir = XlsBenchFolder();
  const std::string profile = "-env:UserInstallation=file://" + (dir / "profile").string();
  std::string output;
  static bool profileMade = false;
  if (!profileMade)  // the first start creates the profile; it is not timed
    qv::test::RunProgram({soffice, profile, "--headless", "--version"}, output);
  profileMade = true;
  const auto start = std::chrono::steady_clock::now();
  qv::test::RunProgram({soffice, profile, "--headless", "--convert-to", target, "--outdir",
                        (dir / "out").string(), file},
                       output);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// LibreOffice converting the same workbook's XLSX to XLS.
void BM_LibreOfficeXlsxToXls(benchmark::State& state) {
  const std::string soffice = qv::bench::PeerProgram(state, "soffice", "LibreOffice");
  if (soffice.empty()) return;
  RegisterSpreadSheetFormats();
  const std::string file = (XlsBenchFolder() / "big.xlsx").string();
  {
    auto book = XlsBenchBook();
    qv::core::MemoryStream stream;
    book->SaveToStream(stream, &SpreadSheetXLSXFormat::Instance());
    qv::core::WriteFileAtomic(qv::core::U16(file),
                              std::string_view(reinterpret_cast<const char*>(stream.Data().data()),
                                               stream.Data().size()));
  }
  double seconds = 0;
  for (auto _ : state) seconds = XlsBenchLibreOffice(soffice, file, "xls");
  if (ourSaveSeconds > 0) state.counters["times_our_save"] = seconds / ourSaveSeconds;
}
BENCHMARK(BM_LibreOfficeXlsxToXls)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The file the loads read: LibreOffice's XLS of the bench's XLSX when the run made one,
// else the workbook as our writer saves it.
std::vector<uint8_t> XlsBenchLoadBytes(bool& fromLibreOffice) {
  const auto made = XlsBenchFolder() / "out" / "big.xls";
  fromLibreOffice = std::getenv("QV_BENCH_PEERS") && std::filesystem::exists(made);
  if (fromLibreOffice) return qv::core::ReadFileBytes(qv::core::U16(made.string()));
  auto book = XlsBenchBook();
  qv::core::MemoryStream stream;
  SpreadSheetXLSWriter writer(book.get(), stream);
  writer.WriteData();
  return stream.Data();
}

double ourLoadSeconds = 0;

void BM_XlsLoad(benchmark::State& state) {
  RegisterSpreadSheetFormats();
  bool fromLibreOffice = false;
  const std::vector<uint8_t> bytes = XlsBenchLoadBytes(fromLibreOffice);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto book = std::make_unique<CustomSpreadSheet>();
    qv::core::MemoryStream stream(bytes);
    book->LoadFromStream(stream, &SpreadSheetXLSFormat::Instance());
    ourLoadSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    book.reset();  // the destruction of the loaded book is not timed
    state.ResumeTiming();
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
  state.counters["libreoffice_file"] = fromLibreOffice ? 1 : 0;
}
BENCHMARK(BM_XlsLoad)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The reader alone: the file read into an empty workbook, without the load's backup,
// packing and row heights measured afterwards.
void BM_XlsReaderOnly(benchmark::State& state) {
  RegisterSpreadSheetFormats();
  bool fromLibreOffice = false;
  const std::vector<uint8_t> bytes = XlsBenchLoadBytes(fromLibreOffice);
  for (auto _ : state) {
    auto book = std::make_unique<CustomSpreadSheet>();
    book->BeginUpdate();
    {
      qv::core::MemoryStream stream(bytes);
      SpreadSheetXLSReader reader(book.get(), stream);
      reader.ReadData();
    }
    book->CancelUpdate();
    state.PauseTiming();
    book.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_XlsReaderOnly)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// LibreOffice converting the same XLS to CSV, against our load.
void BM_LibreOfficeXlsToCsv(benchmark::State& state) {
  const std::string soffice = qv::bench::PeerProgram(state, "soffice", "LibreOffice");
  if (soffice.empty()) return;
  const std::string file = (XlsBenchFolder() / "out" / "big.xls").string();
  if (!std::filesystem::exists(file)) {
    state.SkipWithError("no LibreOffice XLS (run BM_LibreOfficeXlsxToXls first)");
    for (auto _ : state) {
    }
    return;
  }
  double seconds = 0;
  for (auto _ : state) seconds = XlsBenchLibreOffice(soffice, file, "csv");
  if (ourLoadSeconds > 0) state.counters["times_our_load"] = seconds / ourLoadSeconds;
}
BENCHMARK(BM_LibreOfficeXlsToCsv)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_XlsLoadEncrypted(benchmark::State& state) {
  RegisterSpreadSheetFormats();
  std::vector<uint8_t> bytes;
  {
    auto book = XlsBenchBook();
    book->Password = u"secret";
    qv::core::MemoryStream stream;
    SpreadSheetXLSWriter writer(book.get(), stream);
    writer.WriteData();
    bytes = stream.Data();
  }
  for (auto _ : state) {
    auto book = std::make_unique<CustomSpreadSheet>();
    book->Password = u"secret";
    qv::core::MemoryStream stream(bytes);
    book->LoadFromStream(stream, &SpreadSheetXLSFormat::Instance());
    state.PauseTiming();
    book.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_XlsLoadEncrypted)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_XlsRecalculateAfterLoad(benchmark::State& state) {
  RegisterSpreadSheetFormats();
  bool fromLibreOffice = false;
  const std::vector<uint8_t> bytes = XlsBenchLoadBytes(fromLibreOffice);
  CustomSpreadSheet book;
  qv::core::MemoryStream stream(bytes);
  book.LoadFromStream(stream, &SpreadSheetXLSFormat::Instance());
  for (auto _ : state) {
    book.FormulaController().ResetResults();
    book.FormulaController().Calculate();
  }
  state.counters["formulas"] = book.FormulaController().Count();
}
BENCHMARK(BM_XlsRecalculateAfterLoad)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
