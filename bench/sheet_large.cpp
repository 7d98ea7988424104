// A 100,000-row workbook (500,000 cells: numbers, 1,000 repeated texts and 100,000
// formulas) to CSV as whole processes: this program run again as a converter
// ("--to-csv IN OUT") on the workbook as XLSX, ODS and XLS, its wall time, CPU time and peak
// resident memory taken from the finished process. With QV_BENCH_PEERS=1 and LibreOffice
// installed the files are LibreOffice's conversions of one flat ODS, and `soffice
// --convert-to csv` of each is timed beside ours in the same run; otherwise our own writers
// save the same cells and the peer is left out.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/bench_main.h"
#include "bench/support/peer_program.h"
#include "bench/support/short_run.h"
#include "core/strings.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/formats_repository.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "tests/support/run_program.h"

namespace {

namespace sheet = qv::sheet;

int32_t LargeRows() {
  return qv::bench::Scaled32(100000);
}

std::filesystem::path LargeFolder() {
  static const std::filesystem::path dir = [] {
    const auto d = std::filesystem::temp_directory_path() / "qv-bench-sheet-large";
    std::filesystem::create_directories(d / "out");
    return d;
  }();
  return dir;
}

std::string LargeProfile() {
  return "-env:UserInstallation=file://" + (LargeFolder() / "profile").string();
}

// Row r: A = r, B = r / 4, C = one of 1,000 texts, D = r % 97, E = A * D + B.
void WriteFlatOds(const std::filesystem::path& path, int32_t rows) {
  std::ofstream out(path, std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
         "xmlns:of=\"urn:oasis:names:tc:opendocument:xmlns:of:1.2\" office:version=\"1.2\" "
         "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">"
         "<office:body><office:spreadsheet><table:table table:name=\"Data\">"
         "<table:table-column table:number-columns-repeated=\"5\"/>\n";
  for (int32_t r = 0; r < rows; ++r) {
    const int32_t n = r + 1;
    out << "<table:table-row><table:table-cell office:value-type=\"float\" office:value=\"" << r
        << "\"/><table:table-cell office:value-type=\"float\" office:value=\"" << r * 0.25
        << "\"/><table:table-cell office:value-type=\"string\"><text:p>item " << r % 1000
        << "</text:p></table:table-cell><table:table-cell office:value-type=\"float\" "
           "office:value=\""
        << r % 97 << "\"/><table:table-cell table:formula=\"of:=[.A" << n << "]*[.D" << n << "]+[.B"
        << n << "]\" office:value-type=\"float\" office:value=\""
        << static_cast<double>(r) * (r % 97) + r * 0.25 << "\"/></table:table-row>\n";
  }
  out << "</table:table></office:spreadsheet></office:body></office:document>\n";
}

// The same cells built here, for a run without LibreOffice.
std::unique_ptr<sheet::CustomSpreadSheet> LargeBook(int32_t rows) {
  auto book = std::make_unique<sheet::CustomSpreadSheet>();
  sheet::SpreadSheetTableView& table = *book->ActiveSheetAsTable();
  book->BeginUpdate();
  for (int32_t r = 0; r < rows; ++r) {
    const qv::core::String n = qv::core::IntToStr(r + 1);
    table.CreateCell(r, 0)->SetAsFloat(r);
    table.CreateCell(r, 1)->SetAsFloat(r * 0.25);
    table.CreateCell(r, 2)->SetAsString(u"item " + qv::core::IntToStr(r % 1000));
    table.CreateCell(r, 3)->SetAsFloat(r % 97);
    table.CreateCell(r, 4)->SetText(u"=A" + n + u"*D" + n + u"+B" + n);
  }
  book->EndUpdate();
  return book;
}

bool MadeByLibreOffice() {
  return !qv::bench::PeerPath("soffice").empty();
}

// The workbook as `extension` (xlsx, ods, xls), made once a run.
std::string LargeFile(const std::string& extension) {
  static bool made = false;
  const std::filesystem::path dir = LargeFolder();
  if (!made) {
    made = true;
    const int32_t rows = LargeRows();
    const std::string soffice = qv::bench::PeerPath("soffice");
    if (!soffice.empty()) {
      WriteFlatOds(dir / "large.fods", rows);
      std::string output;
      for (const char* target : {"xlsx", "ods", "xls"}) {
        std::filesystem::remove(dir / (std::string("large.") + target));
        qv::test::RunProgram({soffice, LargeProfile(), "--headless", "--convert-to", target,
                              "--outdir", dir.string(), (dir / "large.fods").string()},
                             output);
      }
    } else {
      sheet::RegisterSpreadSheetFormats();
      auto book = LargeBook(rows);
      for (const char* target : {"xlsx", "ods", "xls"}) {
        const std::string file = (dir / (std::string("large.") + target)).string();
        std::filesystem::remove(file);
        // Only the formats we write: without LibreOffice there is no ODS file to read, and
        // that benchmark says so instead of ending the program.
        const sheet::SpreadSheetCustomFormat* format = nullptr;
        if (!sheet::SpreadSheetFormatsRepository::Instance().Find(qv::core::U16(file), format) ||
            !format->HasWriter())
          continue;
        book->SaveToFile(qv::core::U16(file));
      }
    }
  }
  const std::filesystem::path file = dir / ("large." + extension);
  return std::filesystem::exists(file) ? file.string() : std::string();
}

struct ProcessRun {
  bool Ok = false;
  double WallSeconds = 0;
  double CpuSeconds = 0;
  double PeakMiB = 0;
};

// Runs the program to its end, its output discarded; the figures of the finished process
// (peak memory of the largest process of its tree that it waited for).
ProcessRun RunMeasured(const std::vector<std::string>& argv) {
  ProcessRun run;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) return run;
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  run.WallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.CpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  run.PeakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  run.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

void Report(benchmark::State& state, const ProcessRun& run) {
  state.SetIterationTime(run.WallSeconds);
  state.counters["cpu_s"] = run.CpuSeconds;
  state.counters["peak_MiB"] = run.PeakMiB;
}

const char* const kLargeFormats[] = {"xlsx", "ods", "xls"};

std::string SelfPath() {
  return std::filesystem::read_symlink("/proc/self/exe").string();
}

void BM_LargeToCsv(benchmark::State& state) {
  const std::string extension = kLargeFormats[state.range(0)];
  const std::string file = LargeFile(extension);
  if (file.empty())
    return state.SkipWithError(MadeByLibreOffice()
                                   ? "the workbook was not made"
                                   : "not made: we write no such file (QV_BENCH_PEERS=1 has "
                                     "LibreOffice make it)");
  state.SetLabel(extension + (MadeByLibreOffice() ? ", LibreOffice's file" : ", our file"));
  const std::string out = (LargeFolder() / "out" / ("ours-" + extension + ".csv")).string();
  for (auto _ : state) {
    const ProcessRun run = RunMeasured({SelfPath(), "--to-csv", file, out});
    if (!run.Ok) return state.SkipWithError("the conversion failed");
    Report(state, run);
  }
}
BENCHMARK(BM_LargeToCsv)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

void BM_LibreOfficeLargeToCsv(benchmark::State& state) {
  const std::string soffice = qv::bench::PeerProgram(state, "soffice", "LibreOffice");
  if (soffice.empty()) return;
  const std::string extension = kLargeFormats[state.range(0)];
  const std::string file = LargeFile(extension);
  if (file.empty()) return state.SkipWithError("LibreOffice made no workbook");
  state.SetLabel(extension);
  const std::string outDir = (LargeFolder() / "out").string();
  for (auto _ : state) {
    const ProcessRun run = RunMeasured(
        {soffice, LargeProfile(), "--headless", "--convert-to", "csv", "--outdir", outDir, file});
    if (!run.Ok) return state.SkipWithError("LibreOffice's conversion failed");
    Report(state, run);
  }
}
BENCHMARK(BM_LibreOfficeLargeToCsv)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

// The converter: the workbook loaded as a user opens it and saved as CSV.
int ConvertToCsv(const char* in, const char* out) {
  try {
    sheet::RegisterSpreadSheetFormats();
    auto book = std::make_unique<sheet::CustomSpreadSheet>();
    book->LoadFromFile(qv::core::U16(in));
    book->SaveToFile(qv::core::U16(out));
    // The output is written and closed and the process ends here, taking its memory with it:
    // the workbook is kept rather than taken apart cell by cell. A failed load or save above
    // still frees it as it unwinds.
    static sheet::CustomSpreadSheet* const kept = book.release();
    (void)kept;
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}

}  // namespace

namespace {
[[maybe_unused]] const bool kProgramHooks = qv::bench::SetProgramHooks({
    .Command = [](int argc, char** argv) -> std::optional<int> {
      if (argc == 4 && std::string(argv[1]) == "--to-csv") return ConvertToCsv(argv[2], argv[3]);
      return std::nullopt;
    },
    .Setup =
        [] {
          // The profile LibreOffice makes on its first start is not timed.
          if (const std::string soffice = qv::bench::PeerPath("soffice"); !soffice.empty()) {
            std::string output;
            qv::test::RunProgram({soffice, LargeProfile(), "--headless", "--terminate_after_init"},
                                 output);
          }
        },
    .Teardown = nullptr,
});
}  // namespace
