// OpenDocument spreadsheets at scale: a 500,000-cell workbook (numbers, texts, 10,000
// formulas) loaded, saved as XLSX and recalculated, and loaded with its rows in groups; detection
// by content of 1,000 small files; beside them LibreOffice converting the same ODS to CSV and to
// XLSX. With QV_BENCH_PEERS=1 and soffice installed the workbook is LibreOffice's conversion of it
// to ODS; otherwise the same cells written here as an ODS package, and the peers are left out.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "bench/support/peer_program.h"
#include "bench/support/short_run.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/storage/zip_archive.h"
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

// Columns 0 to 7 hold numbers and column 8 a text. Column 9 holds a formula in the first
// OdsFormulaRows() rows and a number below them. Both ways of making the workbook and the check of
// the loaded cells rely on this layout.
constexpr int32_t kOdsColumns = 10;

// Creates the folder on first use and keeps its path. The inner out folder takes the files of the
// timed conversions, so that a conversion to XLSX can't overwrite the big.xlsx from which the ODS
// was made.
std::filesystem::path OdsBenchFolder() {
  static const std::filesystem::path dir = [] {
    const auto d = std::filesystem::temp_directory_path() / "qv-bench-sheet-ods";
    std::filesystem::create_directories(d / "out");
    return d;
  }();
  return dir;
}

// LibreOffice when peers are asked for and it is installed, else empty.
const std::string& OdsSoffice() {
  static const std::string path = qv::bench::PeerPath("soffice");
  return path;
}

// Gives LibreOffice a profile of its own, so that a conversion doesn't depend on the user's
// settings or on an instance already running with them.
std::string OdsProfile() {
  return "-env:UserInstallation=file://" + (OdsBenchFolder() / "profile").string();
}

int32_t OdsRows() {
  return qv::bench::Scaled32(50000);
}

// The minimum keeps the formula rows within the sheet at any scale: 10,000 of 50,000 rows at full
// size, 1,000 of 5,000 in a short run.
int32_t OdsFormulaRows() {
  return std::min(OdsRows(), qv::bench::Scaled32(10000));
}

// The same cells as an ODS package of our own: what LibreOffice writes for them, without
// styles; `grouped`, with the first row as a header row and the others in groups of ten rows.
std::string OdsWrittenHere(bool grouped = false) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.3\">"
      "<office:body><office:spreadsheet><table:table table:name=\"Sheet1\">";
  // Fifteen significant digits are enough here: the values are multiples of a quarter, at most
  // 12508.75, so the text reads back as the same double.
  const auto number = [](double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    return std::string(text);
  };
  for (int32_t r = 0; r < OdsRows(); ++r) {
    // Row 0 is the header. Groups open at rows 1, 11, 21 and close at rows 10, 20, 30. The last
    // one is shorter: with 50,000 rows it opens at 49991 and the row-count test closes it after
    // nine rows. Without that test its element would stay open and the XML would not be well
    // formed.
    if (grouped && r == 0) xml += "<table:table-header-rows>";
    if (grouped && r % 10 == 1) xml += "<table:table-row-group>";
    xml += "<table:table-row>";
    for (int32_t c = 0; c < kOdsColumns; ++c) {
      if (c == 8) {
        xml += "<table:table-cell office:value-type=\"string\"><text:p>text " + std::to_string(r) +
               "</text:p></table:table-cell>";
      } else if (c == 9 && r < OdsFormulaRows()) {
        const std::string row = std::to_string(r + 1);
        // The stored result is worked out from the values written to columns A and B, and has to
        // agree with the formula text beside it. For r = 4, A5 is 1 and B5 is 2, so =A5*2+B5 is
        // stored as 4.
        const double value = (r * 0.25) * 2 + (r * 0.25 + 1);
        xml += "<table:table-cell table:formula=\"of:=[.A" + row + "]*2+[.B" + row +
               "]\" office:value-type=\"float\" office:value=\"" + number(value) + "\"><text:p>" +
               number(value) + "</text:p></table:table-cell>";
      } else {
        const std::string value = number(r * 0.25 + c);
        xml += "<table:table-cell office:value-type=\"float\" office:value=\"" + value +
               "\"><text:p>" + value + "</text:p></table:table-cell>";
      }
    }
    xml += "</table:table-row>";
    if (grouped && r == 0) xml += "</table:table-header-rows>";
    if (grouped && r > 0 && (r % 10 == 0 || r + 1 == OdsRows())) xml += "</table:table-row-group>";
  }
  xml += "</table:table></office:spreadsheet></office:body></office:document-content>";
  // The span only views the string, so it must be given one that lives on, not a temporary.
  const auto bytes = [](const std::string& text) {
    return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  };
  const std::string mime = "application/vnd.oasis.opendocument.spreadsheet";
  const std::string manifest =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
      "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
      "manifest:version=\"1.3\"><manifest:file-entry manifest:full-path=\"/\" "
      "manifest:media-type=\"" +
      mime +
      "\"/><manifest:file-entry manifest:full-path=\"content.xml\" "
      "manifest:media-type=\"text/xml\"/></manifest:manifest>";
  qv::core::MemoryStream stream;
  qv::platform::storage::ZipArchiveWriter zip(stream);
  // An ODF package has its mimetype as the first entry and uncompressed, so that the type can be
  // read at a fixed place in the file. Hence the order of these calls and the stored entry.
  zip.AddStoredEntry(u"mimetype", bytes(mime));
  zip.AddEntry(u"content.xml", bytes(xml));
  zip.AddEntry(u"META-INF/manifest.xml", bytes(manifest));
  // A ZIP archive's directory comes at its end, so the stream is read only after Close.
  zip.Close();
  const std::filesystem::path ods =
      OdsBenchFolder() / (grouped ? "big-grouped-here.ods" : "big-written-here.ods");
  qv::core::WriteFileAtomic(
      qv::core::U16(ods.string()),
      std::string_view(reinterpret_cast<const char*>(stream.Data().data()), stream.Data().size()));
  return ods.string();
}

// Rows of eight numbers, a text and, in the first 10,000 rows, a formula: saved as XLSX and
// converted to ODS by LibreOffice when peers are asked for, else written here; empty when
// LibreOffice made none.
const std::string& OdsBigFile() {
  // Made once, by whichever benchmark asks first, and shared by the rest. Each caller asks before
  // its timing loop, so the cost isn't measured.
  static const std::string path = [] {
    const std::string& soffice = OdsSoffice();
    if (soffice.empty()) return OdsWrittenHere();
    sheet::RegisterSpreadSheetFormats();
    const int32_t rows = OdsRows();
    sheet::CustomSpreadSheet book;
    sheet::SpreadSheetTableView& table = *book.ActiveSheetAsTable();
    book.BeginUpdate();
    const int32_t formulas = OdsFormulaRows();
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
    // An empty path stands for a failed conversion; the callers turn it into a skipped benchmark
    // instead of trying to load it.
    return std::filesystem::exists(ods) ? ods.string() : std::string();
  }();
  return path;
}

// Seconds of the last load and the last save, kept for the LibreOffice benchmarks to compare with.
// They stay 0 until BM_OdsLoad and BM_OdsSaveAsXlsx have run, so those two must come before the
// peers.
double odsLoadSeconds = 0, odsSaveSeconds = 0;

// The format is given outright, so no detection takes part. The stream is made from the bytes
// here, so its setup counts wherever the load is timed.
std::unique_ptr<sheet::CustomSpreadSheet> OdsLoadBig(const std::vector<uint8_t>& bytes) {
  auto book = std::make_unique<sheet::CustomSpreadSheet>();
  qv::core::MemoryStream stream(bytes);
  book->LoadFromStream(stream, &sheet::SpreadSheetODSFormat::Instance());
  return book;
}

// Which program wrote the workbook, as the benchmark's label.
void OdsLabel(benchmark::State& state) {
  state.SetLabel(OdsSoffice().empty() ? "ODS written here" : "LibreOffice's ODS");
}

void BM_OdsLoad(benchmark::State& state) {
  const std::string& file = OdsBigFile();
  if (file.empty()) {
    state.SkipWithError("LibreOffice made no ODS");
    return;
  }
  OdsLabel(state);
  const std::vector<uint8_t> bytes = qv::core::ReadFileBytes(qv::core::U16(file));
  for (auto _ : state) {
    // A clock of its own besides the benchmark's, since the peers need the figure after this
    // benchmark has ended. It stops before the book is destroyed, and each iteration replaces the
    // figure of the one before.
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

// What is wrong with a book loaded from the cells written here (null: nothing): every row and
// column there, the first cell and the last row's text and number as written.
const char* OdsWrittenCellsWrong(const sheet::CustomSpreadSheet& book) {
  sheet::SpreadSheetTableView* table = book.ActiveSheetAsTable();
  if (!table) return "no sheet loaded";
  const int32_t last = OdsRows() - 1;
  // The bounds are zero-based and inclusive: for 50,000 rows Bottom has to be 49999 and Right 9.
  const qv::core::Rect area = table->Dimensions();
  if (area.Bottom != last || area.Right != kOdsColumns - 1) return "rows or columns lost";
  const sheet::SpreadSheetCell* first = table->GetCell(0, 0);
  const sheet::SpreadSheetCell* text = table->GetCell(last, 8);
  const sheet::SpreadSheetCell* number = table->GetCell(last, 9);
  if (!first || !text || !number) return "cells lost";
  // The exact comparison works because a double holds multiples of a quarter this small exactly.
  // At full size the last row lies below the formulas, so 49999 * 0.25 + 9 = 12508.75 is expected;
  // the formula's value applies only when formulas reach the last row.
  const double value =
      last < OdsFormulaRows() ? (last * 0.25) * 2 + (last * 0.25 + 1) : last * 0.25 + 9;
  if (first->GetAsFloat() != 0 ||
      text->GetAsString() != u"text " + qv::core::U16(std::to_string(last)) ||
      number->GetAsFloat() != value)
    return "cells loaded wrongly";
  return nullptr;
}

// The same cells with the rows in a header and in groups of ten, written here; the cells are
// checked once, outside the timing.
void BM_OdsLoadRowsInGroups(benchmark::State& state) {
  // Written here even when peers are asked for, as the other workbook is made without groups.
  // Being static, it is not written again if the benchmark function is called more than once.
  static const std::string file = OdsWrittenHere(true);
  const std::vector<uint8_t> bytes = qv::core::ReadFileBytes(qv::core::U16(file));
  bool checked = false;
  for (auto _ : state) {
    auto book = OdsLoadBig(bytes);
    state.PauseTiming();
    // After SkipWithError the loop has to be left. The message is a string literal, so it doesn't
    // depend on the book.
    if (!checked) {
      checked = true;
      if (const char* wrong = OdsWrittenCellsWrong(*book)) {
        state.SkipWithError(wrong);
        break;
      }
    }
    book.reset();
    state.ResumeTiming();
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_OdsLoadRowsInGroups)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_OdsSaveAsXlsx(benchmark::State& state) {
  const std::string& file = OdsBigFile();
  if (file.empty()) return state.SkipWithError("LibreOffice made no ODS");
  OdsLabel(state);
  // Loaded once, outside the timing; the same book is then saved into a new stream in each
  // iteration.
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
  const std::string& file = OdsBigFile();
  if (file.empty()) return state.SkipWithError("LibreOffice made no ODS");
  OdsLabel(state);
  auto book = OdsLoadBig(qv::core::ReadFileBytes(qv::core::U16(file)));
  for (auto _ : state) book->FormulaController().Calculate();
}
BENCHMARK(BM_OdsRecalculateAfterLoad)->Unit(benchmark::kMillisecond)->Iterations(2);

// Times one whole run of soffice: starting it, loading the ODS, converting and writing the result.
// The counter is its time over ours, so 6 seconds against our 1.5 gives 4.
void OdsLibreOffice(benchmark::State& state, const char* target, double ours, const char* counter) {
  const std::string soffice = qv::bench::PeerProgram(state, "soffice", "LibreOffice");
  if (soffice.empty()) return;
  const std::string& file = OdsBigFile();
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
  // If our own benchmarks were filtered out, ours is 0, and the counter is left out instead of
  // dividing by zero.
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
      // The files take turns: even i gives the XLSX bytes, odd i the native format's, 500 of each.
      const std::vector<uint8_t>& bytes = files[static_cast<size_t>(i) % files.size()];
      for (int32_t k = 0; k < repository.Count(); ++k) {
        // Each check gets a new stream, so that it starts at the first byte whatever the check
        // before it has read.
        qv::core::MemoryStream stream(bytes);
        const sheet::SpreadSheetCustomFormat* format = repository.Items(k);
        // The first format that accepts the bytes ends the search, so a file counts once at most
        // and the repository's order decides how many checks it takes.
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
