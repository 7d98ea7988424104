// XLSX at scale: a 500,000-cell workbook (numbers, 50,000 shared strings, 1,000 styles,
// 10,000 formulas) loaded and saved, the formulas recalculated after the load, and saved
// and loaded encrypted; a sheet of 10,000 comments, 1,000 pictures and 1,000 rules saved
// and loaded; beside them, in the same run, LibreOffice converting the same file to CSV
// and to XLSX, and msoffcrypto-tool decrypting our encrypted file (with QV_BENCH_PEERS=1
// and the programs installed).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "bench/support/peer_program.h"
#include "bench/support/short_run.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/graphics/image.h"
#include "platform/imaging/bitmap.h"
#include "spreadsheet/conditionalformatting/scale_rules.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/formats/xlsx/xlsx_format.h"
#include "spreadsheet/formats/xlsx/xlsx_reader.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/conditional_formatting.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/shapes.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/text_boxes.h"
#include "spreadsheet/model/workbook.h"
#include "tests/support/run_program.h"

namespace {

using namespace qv::sheet;

// A function and not a constant, because the scale is known only once the program's arguments are
// read. At full size it gives 50,000 rows, which with ten columns make 500,000 cells.
int32_t Rows() {
  return qv::bench::Scaled32(50000);
}
constexpr int32_t kColumns = 10;

// The folder is created on the first call and its path is kept for the rest of the process. Files
// are left there after the run, and a later run writes over them.
std::filesystem::path BenchFolder() {
  static const std::filesystem::path dir = [] {
    const auto d = std::filesystem::temp_directory_path() / "qv-bench-sheet-xlsx";
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

// Rows of eight numbers, a text of its own (50,000 shared strings) and, in the first
// 10,000 rows, a formula; every 50th cell takes one of 1,000 styles.
std::unique_ptr<CustomSpreadSheet> BigBook() {
  auto book = std::make_unique<CustomSpreadSheet>();
  SpreadSheetTableView& sheet = *book->ActiveSheetAsTable();
  book->BeginUpdate();
  // The smaller of the two counts, so that there are never more formulas than rows.
  const int32_t formulas = std::min(Rows(), qv::bench::Scaled32(10000));
  for (int32_t r = 0; r < Rows(); ++r) {
    for (int32_t c = 0; c < kColumns; ++c) {
      // Cell coordinates count from zero here, while the references in formula text count from
      // one. So row 0 gets "=A1*2+B1", which reads its own first two numbers, 0 and 1, and gives
      // 1. No formula refers to another formula.
      SpreadSheetCell* cell = sheet.CreateCell(r, c);
      // The row number makes each text different, so there are as many distinct strings as rows.
      if (c == 8)
        cell->SetAsString(u"text " + qv::core::U16(std::to_string(r)));
      else if (c == 9 && r < formulas)
        cell->SetText(u"=A" + qv::core::U16(std::to_string(r + 1)) + u"*2+B" +
                      qv::core::U16(std::to_string(r + 1)));
      else
        cell->SetAsFloat(r * 0.25 + c);
      const int32_t i = r * kColumns + c;
      // With ten columns, i is a multiple of 50 only in column 0 of every fifth row: row 5 gives i
      // = 50 and colour 1. At full size that is 10,000 styled cells, each of the 1,000 colours
      // used ten times. With 5,000 rows there are still 1,000 styled cells, one for each colour.
      if (i % 50 == 0) cell->Style().Brush().SetBackgroundColor(static_cast<Color>(i / 50 % 1000));
    }
  }
  book->EndUpdate();
  return book;
}

// The workbook is built, saved and written once, by the first benchmark that asks. Callers ask
// before their timed loop, so this cost stays out of their results. The formats are registered
// here as well, before the save.
const std::string& BigFile() {
  static const std::string path = [] {
    RegisterSpreadSheetFormats();
    auto book = BigBook();
    qv::core::MemoryStream stream;
    book->SaveToStream(stream, &SpreadSheetXLSXFormat::Instance());
    const std::string p = (BenchFolder() / "big.xlsx").string();
    qv::core::WriteFileAtomic(qv::core::U16(p),
                              std::string_view(reinterpret_cast<const char*>(stream.Data().data()),
                                               stream.Data().size()));
    return p;
  }();
  return path;
}

// Seconds of the last iteration of our load and save, kept for the LibreOffice benchmarks to
// divide by. Zero means that the benchmark in question has not run, for instance because a filter
// left it out.
double ourLoadSeconds = 0, ourSaveSeconds = 0;

void BM_XlsxLoad(benchmark::State& state) {
  const std::string& file = BigFile();
  // Read into memory ahead of the loop, so the disk has no part in the measured time.
  const std::vector<uint8_t> bytes = qv::core::ReadFileBytes(qv::core::U16(file));
  for (auto _ : state) {
    // A clock of its own beside the library's timer, since the figure has to reach another
    // benchmark.
    const auto start = std::chrono::steady_clock::now();
    auto book = std::make_unique<CustomSpreadSheet>();
    qv::core::MemoryStream stream(bytes);
    book->LoadFromStream(stream, &SpreadSheetXLSXFormat::Instance());
    // Taken before the pause, so it covers creating the workbook, wrapping the bytes and loading.
    // Each iteration overwrites the one before.
    ourLoadSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    book.reset();  // the destruction of the loaded book is not timed
    state.ResumeTiming();
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_XlsxLoad)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The reader alone: the package read into an empty workbook, without the load's backup,
// packing and row heights measured afterwards.
void BM_XlsxReaderOnly(benchmark::State& state) {
  const std::vector<uint8_t> bytes = qv::core::ReadFileBytes(qv::core::U16(BigFile()));
  for (auto _ : state) {
    auto book = std::make_unique<CustomSpreadSheet>();
    book->BeginUpdate();
    {
      // The inner scope destroys the reader and then its stream before the update is closed and
      // the workbook released.
      qv::core::MemoryStream stream(bytes);
      SpreadSheetXLSXReader reader(book.get(), stream);
      reader.ReadData();
    }
    book->CancelUpdate();
    state.PauseTiming();
    book.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_XlsxReaderOnly)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_XlsxSave(benchmark::State& state) {
  RegisterSpreadSheetFormats();
  // One workbook serves both iterations, so building it is not measured. The output goes to memory
  // only.
  auto book = BigBook();
  int64_t size = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    qv::core::MemoryStream stream;
    book->SaveToStream(stream, &SpreadSheetXLSXFormat::Instance());
    size = stream.Size();
    // Read while the stream is still alive: releasing its buffer counts in the library's own time
    // but not in this figure.
    ourSaveSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_XlsxSave)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_XlsxRecalculateAfterLoad(benchmark::State& state) {
  const std::string& file = BigFile();
  CustomSpreadSheet book;
  book.LoadFromFile(qv::core::U16(file));
  for (auto _ : state) {
    // Run in every iteration, so that the second calculation starts from the same reset state as
    // the first and does not build on its results.
    book.FormulaController().ResetResults();
    book.FormulaController().Calculate();
  }
  state.counters["formulas"] = book.FormulaController().Count();
}
BENCHMARK(BM_XlsxRecalculateAfterLoad)->Unit(benchmark::kMillisecond)->Iterations(2);

// LibreOffice converting the same file, one start of the program per conversion.
void LibreOffice(benchmark::State& state, const char* target, double ours, const char* counter) {
  const std::string soffice = qv::bench::PeerProgram(state, "soffice", "LibreOffice");
  // Without the program nothing is converted, and the big file is not built for this benchmark.
  if (soffice.empty()) return;
  const std::filesystem::path dir = BenchFolder();
  std::filesystem::create_directories(dir / "out");
  // A profile inside the bench folder keeps the run apart from the user's own LibreOffice settings
  // and from an instance that is already open. The path is absolute, so on a Unix system the
  // address gets its third slash from it.
  const std::string profile = "-env:UserInstallation=file://" + (dir / "profile").string();
  std::string output;
  // The first start creates LibreOffice's profile; it is not timed.
  qv::test::RunProgram({soffice, profile, "--headless", "--version"}, output);
  // Fetched before the loop, because the first call may have to build and save the whole workbook.
  const std::string& file = BigFile();
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    qv::test::RunProgram({soffice, profile, "--headless", "--convert-to", target, "--outdir",
                          (dir / "out").string(), file},
                         output);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // How many times longer LibreOffice took: 10 seconds against our 2 gives 5. With no figure of
  // ours the counter is left out, which also avoids a division by zero.
  if (ours > 0) state.counters[counter] = seconds / ours;
}

void BM_LibreOfficeXlsxToCsv(benchmark::State& state) {
  // The figure is passed by value when this benchmark runs, so the load has to run earlier.
  // Registering it higher up in the file sees to that.
  LibreOffice(state, "csv", ourLoadSeconds, "times_our_load");
}
BENCHMARK(BM_LibreOfficeXlsxToCsv)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_LibreOfficeXlsxToXlsx(benchmark::State& state) {
  // This conversion both reads and writes the format, so it is set against the sum of our two
  // figures. Both of those benchmarks must have run for the sum to be complete.
  LibreOffice(state, "xlsx", ourLoadSeconds + ourSaveSeconds, "times_our_load_and_save");
}
BENCHMARK(BM_LibreOfficeXlsxToXlsx)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// 10,000 comments, 1,000 pictures (of 10 images) and 1,000 two-colour scales on one sheet.
std::unique_ptr<CustomSpreadSheet> DrawingsBook() {
  RegisterSpreadSheetFormats();
  auto book = std::make_unique<CustomSpreadSheet>();
  SpreadSheetTableView& sheet = *book->ActiveSheetAsTable();
  book->BeginUpdate();
  std::vector<std::unique_ptr<qv::platform::graphics::Image>> images;
  for (uint32_t i = 0; i < 10; ++i) {
    images.push_back(std::make_unique<qv::platform::graphics::Image>());
    // The colours are ten different greys: the three low bytes are equal, from 0 up to 9 * 0x15 =
    // 0xBD, so no byte carries into the next, and the top byte stays 0xFF.
    images.back()->SetBitmap(qv::platform::imaging::Bitmap(32, 16, 0xFF000000u | (i * 0x151515u)));
  }
  for (int32_t i = 0; i < qv::bench::Scaled32(10000); ++i) {
    SpreadSheetCommentContainer* comment =
        sheet.Containers().AddCommentContainer(sheet.CreateCell(i, 0));
    comment->SetAuthor(i % 2 ? u"Ann" : u"Bob");
    comment->TextBox().SetTextAsString(u"Comment " + qv::core::U16(std::to_string(i)));
  }
  for (int32_t i = 0; i < qv::bench::Scaled32(1000); ++i) {
    // The cast to the picture type holds because the creating function passed to Add is that
    // type's own.
    auto* picture = static_cast<SpreadSheetPictureContainer*>(
        sheet.Containers().Add(&SpreadSheetPictureContainer::CreateInstance));
    picture->BeginUpdate();
    picture->SetAnchorType(SpreadSheetContainerAnchorType::catTwoCell);
    // Picture i takes rows 3i to 3i + 2 and columns 2 to 4, so picture 1 has rows 3 to 5 and
    // picture 2 starts at row 6. They never overlap, and they keep clear of the comments' cells in
    // column 0.
    picture->AnchorPoint1().SetCell(sheet.CreateCell(i * 3, 2));
    picture->AnchorPoint2().SetCell(sheet.CreateCell(i * 3 + 2, 4));
    // The images are dealt out in turn: picture 13 gets image 3. At full size each image is used
    // by 100 pictures.
    picture->Picture().SetImage(images[static_cast<size_t>(i) % images.size()].get());
    picture->EndUpdate();
    // Neighbouring rules overlap on purpose of the range: rule 0 runs from 0 to 4 and rule 1 from
    // 1 to 5, so most positions fall under five rules.
    sheet.ConditionalFormatting().Add(Area{6, i, 6, i + 4},
                                      &SpreadSheetConditionalFormattingRuleTwoColorScale::Create);
  }
  book->EndUpdate();
  return book;
}

void BM_XlsxCommentsPicturesRulesSaveAndLoad(benchmark::State& state) {
  auto book = DrawingsBook();
  int64_t size = 0;
  for (auto _ : state) {
    qv::core::MemoryStream stream;
    book->SaveToStream(stream, &SpreadSheetXLSXFormat::Instance());
    size = stream.Size();
    // Saving leaves the position at the end of what was written, so the load needs it moved back
    // to the start.
    stream.Seek(0, qv::core::SeekOrigin::Begin);
    // Declared inside the loop, so unlike in BM_XlsxLoad the destruction of the loaded copy is
    // part of the measured time.
    CustomSpreadSheet copy;
    copy.LoadFromStream(stream, &SpreadSheetXLSXFormat::Instance());
  }
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_XlsxCommentsPicturesRulesSaveAndLoad)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

double ourEncryptedLoadSeconds = 0;

// Made once and shared, so that our load and msoffcrypto-tool work on the very same bytes.
const std::vector<uint8_t>& EncryptedBytes() {
  static const std::vector<uint8_t> bytes = [] {
    RegisterSpreadSheetFormats();
    auto book = BigBook();
    book->Password = u"bench";
    qv::core::MemoryStream stream;
    book->SaveToStream(stream, &SpreadSheetXLSXFormat::Instance());
    return stream.Data();
  }();
  return bytes;
}

void BM_XlsxEncryptedSave(benchmark::State& state) {
  RegisterSpreadSheetFormats();
  auto book = BigBook();
  book->Password = u"bench";
  for (auto _ : state) {
    qv::core::MemoryStream stream;
    book->SaveToStream(stream, &SpreadSheetXLSXFormat::Instance());
    benchmark::DoNotOptimize(stream.Size());
  }
}
BENCHMARK(BM_XlsxEncryptedSave)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_XlsxEncryptedLoad(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = EncryptedBytes();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto book = std::make_unique<CustomSpreadSheet>();
    // The password has to be in place before the load, and has to match the one EncryptedBytes
    // saved with.
    book->Password = u"bench";
    qv::core::MemoryStream stream(bytes);
    book->LoadFromStream(stream, &SpreadSheetXLSXFormat::Instance());
    // Covers decryption and reading the workbook together, whereas the tool it is compared with
    // only decrypts.
    ourEncryptedLoadSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    book.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_XlsxEncryptedLoad)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// msoffcrypto-tool decrypting the same encrypted file (decryption alone, one program start).
void BM_MsoffcryptoDecrypt(benchmark::State& state) {
  const std::string tool = qv::bench::PeerProgram(state, "msoffcrypto-tool", "msoffcrypto-tool");
  if (tool.empty()) return;
  const std::vector<uint8_t>& bytes = EncryptedBytes();
  const std::string in = (BenchFolder() / "encrypted.xlsx").string();
  const std::string out = (BenchFolder() / "decrypted.xlsx").string();
  // The stream is a temporary, destroyed at the end of this statement. That flushes and closes the
  // file before the tool opens it.
  std::ofstream(in, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  std::string output;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    qv::test::RunProgram({tool, "-p", "bench", in, out}, output);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // Left out when our encrypted load has not run and there is nothing to divide by.
  if (ourEncryptedLoadSeconds > 0)
    state.counters["times_our_encrypted_load"] = seconds / ourEncryptedLoadSeconds;
}
BENCHMARK(BM_MsoffcryptoDecrypt)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
