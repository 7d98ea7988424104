// OpenDocument spreadsheets at scale: a 500,000-cell workbook (numbers, texts, 10,000
// formulas) that LibreOffice converts to ODS in the run, loaded, saved as XLSX and
// recalculated; detection by content of 1,000 small files; beside them LibreOffice
// converting the same ODS to CSV and to XLSX (QV_BENCH_PEERS=1 with soffice installed;
// without it there is no ODS to load and every benchmark is skipped).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "bench/support/peer_program.h"
#include "bench/support/short_run.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/ui/application.h"
#include "spreadsheet/formats/ods/ods_reader.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/formats/xlsx/xlsx_format.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "tests/support/run_program.h"

namespace {

namespace sheet = qv::sheet;

constexpr int32_t kOdsColumns = 10;

std::filesystem::path OdsBenchFolder() {
  static const std::filesystem::path dir = [] {
    const auto d = std::filesystem::temp_directory_path() / "qv-bench-sheet-ods";
    std::filesystem::create_directories(d / "out");
    return d;
  }();
  return dir;
}

std::string OdsProfile() {
  return "-env:UserInstallation=file://" + (OdsBenchFolder() / "profile").string();
}

// Rows of eight numbers, a text and, in the first 10,000 rows, a formula, saved as XLSX
// and converted to ODS by LibreOffice; empty when LibreOffice is not there.
const std::string& OdsBigFile(const std::string& soffice) {
  static const std::string path = [&soffice] {
    sheet::RegisterSpreadSheetFormats();
    const int32_t rows = qv::bench::Scaled32(50000);
    sheet::CustomSpreadSheet book;
    sheet::SpreadSheetTableView& table = *book.ActiveSheetAsTable();
    book.BeginUpdate();
    const int32_t formulas = std::min(rows, qv::bench::Scaled32(10000));
    for (int32_t r = 0; r < rows; ++r)
      for (int32_t c = 0; c < kOdsColumns; ++c) {
        sheet::SpreadSheetCell* cell = table.CreateCell(r, c);
        if (c == 8)
          cell->SetAsString(u"text " + qv::core::U16(std::to_string(r)));
        else if (c == 9 && r < formulas)
          cell->SetText(u"=A" + qv::core::U16(std::to_string(r + 1)) + u"*2+B" +
                        qv::core::U16(std::to_string(r + 1)));
        else
          cell->SetAsFloat(r * 0.25 + c);
      }
    book.EndUpdate();
    qv::core::MemoryStream stream;
    book.SaveToStream(stream, &sheet::SpreadSheetXLSXFormat::Instance());
    const std::filesystem::path xlsx = OdsBenchFolder() / "big.xlsx";
    qv::core::WriteFileAtomic(qv::core::U16(xlsx.string()),
                              std::string_view(reinterpret_cast<const char*>(stream.Data().data()),
                                               stream.Data().size()));
    std::string output;
    qv::test::RunProgram({soffice, OdsProfile(), "--headless", "--convert-to", "ods", "--outdir",
                          OdsBenchFolder().string(), xlsx.string()},
                         output);
    const std::filesystem::path ods = OdsBenchFolder() / "big.ods";
    return std::filesystem::exists(ods) ? ods.string() : std::string();
  }();
  return path;
}

double odsLoadSeconds = 0, odsSaveSeconds = 0;

std::unique_ptr<sheet::CustomSpreadSheet> OdsLoadBig(const std::vector<uint8_t>& bytes) {
  auto book = std::make_unique<sheet::CustomSpreadSheet>();
  qv::core::MemoryStream stream(bytes);
  book->LoadFromStream(stream, &sheet::SpreadSheetODSFormat::Instance());
  return book;
}

void BM_OdsLoad(benchmark::State& state) {
  const std::string soffice = qv::bench::PeerProgram(state, "soffice", "LibreOffice");
  if (soffice.empty()) return;
  const std::string& file = OdsBigFile(soffice);
  if (file.empty()) {
    state.SkipWithError("LibreOffice made no ODS");
    return;
  }
  const std::vector<uint8_t> bytes = qv::core::ReadFileBytes(qv::core::U16(file));
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto book = OdsLoadBig(bytes);
    odsLoadSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    book.reset();
    state.ResumeTiming();
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_OdsLoad)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_OdsSaveAsXlsx(benchmark::State& state) {
  const std::string soffice = qv::bench::PeerProgram(state, "soffice", "LibreOffice");
  if (soffice.empty()) return;
  const std::string& file = OdsBigFile(soffice);
  if (file.empty()) return state.SkipWithError("LibreOffice made no ODS");
  auto book = OdsLoadBig(qv::core::ReadFileBytes(qv::core::U16(file)));
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    qv::core::MemoryStream out;
    book->SaveToStream(out, &sheet::SpreadSheetXLSXFormat::Instance());
    odsSaveSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
}
BENCHMARK(BM_OdsSaveAsXlsx)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_OdsRecalculateAfterLoad(benchmark::State& state) {
  const std::string soffice = qv::bench::PeerProgram(state, "soffice", "LibreOffice");
  if (soffice.empty()) return;
  const std::string& file = OdsBigFile(soffice);
  if (file.empty()) return state.SkipWithError("LibreOffice made no ODS");
  auto book = OdsLoadBig(qv::core::ReadFileBytes(qv::core::U16(file)));
  for (auto _ : state) book->FormulaController().Calculate();
}
BENCHMARK(BM_OdsRecalculateAfterLoad)->Unit(benchmark::kMillisecond)->Iterations(2);

void OdsLibreOffice(benchmark::State& state, const char* target, double ours, const char* counter) {
  const std::string soffice = qv::bench::PeerProgram(state, "soffice", "LibreOffice");
  if (soffice.empty()) return;
  const std::string& file = OdsBigFile(soffice);
  if (file.empty()) return state.SkipWithError("LibreOffice made no ODS");
  std::string output;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    qv::test::RunProgram({soffice, OdsProfile(), "--headless", "--convert-to", target, "--outdir",
                          (OdsBenchFolder() / "out").string(), file},
                         output);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  if (ours > 0) state.counters[counter] = seconds / ours;
}

void BM_LibreOfficeOdsToCsv(benchmark::State& state) {
  OdsLibreOffice(state, "csv", odsLoadSeconds, "times_our_load");
}
BENCHMARK(BM_LibreOfficeOdsToCsv)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_LibreOfficeOdsToXlsx(benchmark::State& state) {
  OdsLibreOffice(state, "xlsx", odsLoadSeconds + odsSaveSeconds, "times_our_load_and_save");
}
BENCHMARK(BM_LibreOfficeOdsToXlsx)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// 1,000 small files of the registered formats, each found by its content.
void BM_DetectByContent(benchmark::State& state) {
  sheet::RegisterSpreadSheetFormats();
  sheet::CustomSpreadSheet book;
  book.ActiveSheetAsTable()->CreateCell(0, 0)->SetAsFloat(1);
  std::vector<std::vector<uint8_t>> files;
  const sheet::SpreadSheetCustomFormat* formats[] = {
      &sheet::SpreadSheetXLSXFormat::Instance(),
      sheet::SpreadSheetFormatsRepository::Instance().NativeFormat()};
  for (const sheet::SpreadSheetCustomFormat* format : formats) {
    qv::core::MemoryStream out;
    book.SaveToStream(out, format);
    files.push_back(out.Data());
  }
  const sheet::SpreadSheetFormatsRepository& repository =
      sheet::SpreadSheetFormatsRepository::Instance();
  for (auto _ : state) {
    int32_t found = 0;
    for (int32_t i = 0; i < 1000; ++i) {
      const std::vector<uint8_t>& bytes = files[static_cast<size_t>(i) % files.size()];
      for (int32_t k = 0; k < repository.Count(); ++k) {
        qv::core::MemoryStream stream(bytes);
        const sheet::SpreadSheetCustomFormat* format = repository.Items(k);
        if (format->CanCheckByContent() && format->CanReadFromStream(stream)) {
          ++found;
          break;
        }
      }
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_DetectByContent)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  qv::bench::DetectShortRun(argc, argv);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  qv::platform::ui::Application app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
