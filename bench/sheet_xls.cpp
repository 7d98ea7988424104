// XLS at scale: a 500,000-cell workbook (numbers, 50,000 shared strings, 1,000 styles,
// 10,000 formulas, 1,000 merged areas) saved as BIFF8, plain and encrypted with RC4;
// beside them, in the same run, LibreOffice converting the same workbook's XLSX to XLS
// (with QV_BENCH_PEERS=1 and LibreOffice installed).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "bench/support/peer_program.h"
#include "bench/support/short_run.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/formats/xls/xls_writer.h"
#include "spreadsheet/formats/xlsx/xlsx_format.h"
#include "spreadsheet/model/cell.h"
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

// LibreOffice converting the same workbook's XLSX to XLS (one program start).
void BM_LibreOfficeXlsxToXls(benchmark::State& state) {
  const std::string soffice = qv::bench::PeerProgram(state, "soffice", "LibreOffice");
  if (soffice.empty()) return;
  RegisterSpreadSheetFormats();
  const auto dir = std::filesystem::temp_directory_path() / "qv-bench-sheet-xls";
  std::filesystem::create_directories(dir / "out");
  const std::string file = (dir / "big.xlsx").string();
  {
    auto book = XlsBenchBook();
    qv::core::MemoryStream stream;
    book->SaveToStream(stream, &SpreadSheetXLSXFormat::Instance());
    qv::core::WriteFileAtomic(qv::core::U16(file),
                              std::string_view(reinterpret_cast<const char*>(stream.Data().data()),
                                               stream.Data().size()));
  }
  const std::string profile = "-env:UserInstallation=file://" + (dir / "profile").string();
  std::string output;
  qv::test::RunProgram({soffice, profile, "--headless", "--version"}, output);  // the profile
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    qv::test::RunProgram({soffice, profile, "--headless", "--convert-to", "xls", "--outdir",
                          (dir / "out").string(), file},
                         output);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  if (ourSaveSeconds > 0) state.counters["times_our_save"] = seconds / ourSaveSeconds;
}
BENCHMARK(BM_LibreOfficeXlsxToXls)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
