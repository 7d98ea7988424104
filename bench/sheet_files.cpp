// Workbook files at scale: the native save and load of 1,000,000 cells with 1,000 styles,
// the backup a failed load makes and puts back over 1,000,000 cells, and 10,000 comments
// and 1,000 pictures saved and loaded.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "bench/support/short_run.h"
#include "core/stream.h"
#include "platform/graphics/image.h"
#include "platform/imaging/bitmap.h"
#include "spreadsheet/formats/binary/binary_format.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/container_calculator.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/shapes.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/text_boxes.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/values/spreadsheet_errors.h"

namespace {

using namespace qv::sheet;

// Times saving and loading whole workbooks through memory streams. The books are built outside the
// timed loops, which then save them, load their bytes or make a load fail on purpose. A stream
// that was just written has to be rewound before it is read. The row count goes through Scaled32,
// which lowers it in a short run, and the item counts use the same function so that the rates stay
// right.
int32_t FileRows() {
  return qv::bench::Scaled32(100000);
}
constexpr int32_t kFileColumns = 10;

// 1,000,000 numbers, every thousandth style of 1,000 distinct fill colours.
std::unique_ptr<CustomSpreadSheet> StyledBook() {
  auto book = std::make_unique<CustomSpreadSheet>();
  SpreadSheetTableView& sheet = *book->ActiveSheetAsTable();
  book->BeginUpdate();
  for (int32_t r = 0; r < FileRows(); ++r)
    for (int32_t c = 0; c < kFileColumns; ++c) {
      SpreadSheetCell* cell = sheet.CreateCell(r, c);
      cell->SetAsFloat(r * 0.5 + c);
      // Numbers the cells row by row. With ten columns, a multiple of 1,000 falls in column 0 of
      // every hundredth row: cell 5,000 is row 500, column 0, and gets colour 5.
      const int32_t i = r * kFileColumns + c;
      if (i % 1000 == 0)
        cell->Style().Brush().SetBackgroundColor(static_cast<Color>(i / 1000 % 1000));
    }
  book->EndUpdate();
  return book;
}

void BM_NativeSaveMillionCells(benchmark::State& state) {
  RegisterSpreadSheetFormats();
  auto book = StyledBook();
  int64_t bytes = 0;
  for (auto _ : state) {
    qv::core::MemoryStream stream;
    book->SaveToStream(stream);
    bytes = stream.Size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetItemsProcessed(state.iterations() * FileRows() * kFileColumns);
}
BENCHMARK(BM_NativeSaveMillionCells)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_NativeLoadMillionCells(benchmark::State& state) {
  RegisterSpreadSheetFormats();
  auto book = StyledBook();
  qv::core::MemoryStream stream;
  book->SaveToStream(stream);
  // The target outlives the iterations, so the second load also has to replace the cells of the
  // first.
  CustomSpreadSheet target;
  for (auto _ : state) {
    stream.Seek(0, qv::core::SeekOrigin::Begin);
    target.LoadFromStream(stream, &SpreadSheetBinaryFormat::Instance());
  }
  state.SetItemsProcessed(state.iterations() * FileRows() * kFileColumns);
}
BENCHMARK(BM_NativeLoadMillionCells)->Unit(benchmark::kMillisecond)->Iterations(2);

// A damaged file read over 1,000,000 cells: the backup is made, the read fails, the
// backup is read back.
void BM_FailedLoadRestoresMillionCells(benchmark::State& state) {
  RegisterSpreadSheetFormats();
  auto book = StyledBook();
  qv::core::MemoryStream damaged;
  {
    // The damaged bytes come from a book without added cells, while the book loaded into holds the
    // large cell set, so little of the time goes to parsing the damaged file.
    CustomSpreadSheet small;
    small.SaveToStream(damaged);
  }
  std::vector<uint8_t> bytes = damaged.Data();
  bytes.resize(bytes.size() / 2);
  for (auto _ : state) {
    qv::core::MemoryStream stream(bytes);
    // The load is expected to throw. Each pass counts on the one before having put the cells back,
    // as the book is not rebuilt.
    try {
      book->LoadFromStream(stream, &SpreadSheetBinaryFormat::Instance());
    } catch (const SpreadSheetError&) {
    }
  }
  state.SetItemsProcessed(state.iterations() * FileRows() * kFileColumns);
}
BENCHMARK(BM_FailedLoadRestoresMillionCells)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_CommentsAndPicturesSaveAndLoad(benchmark::State& state) {
  RegisterSpreadSheetFormats();
  CustomSpreadSheet book;
  SpreadSheetTableView& sheet = *book.ActiveSheetAsTable();
  book.BeginUpdate();
  const int32_t comments = qv::bench::Scaled32(10000);
  for (int32_t i = 0; i < comments; ++i)
    sheet.Containers()
        .AddCommentContainer(sheet.CreateCell(i, 1))
        ->TextBox()
        .SetTextAsString(u"Comment text");
  qv::platform::imaging::Bitmap pixels(64, 48, qv::platform::imaging::MakeArgb(10, 200, 30));
  for (int32_t i = 0; i < comments / 10; ++i) {
    // Changes one pixel of the shared bitmap, so each picture differs from the one before. The
    // position wraps at 64 and the byte at 256: picture 70 sets pixel 6 to 70.
    pixels.SetPixel(i % 64, 0, qv::platform::imaging::MakeArgb(static_cast<uint8_t>(i), 0, 0));
    qv::platform::graphics::Image image;
    image.SetBitmap(pixels);
    auto* picture = static_cast<SpreadSheetPictureContainer*>(
        sheet.Containers().Add(&SpreadSheetPictureContainer::CreateInstance));
    picture->Picture().SetImage(&image);
    // Gives each picture a place of the bitmap's size, 64 by 48, with a gap of 2 below it: picture
    // 3 spans 150 to 198 vertically.
    picture->Calculator().UpdateAnchors(qv::core::Rect{300, i * 50, 364, i * 50 + 48});
  }
  book.EndUpdate();
  for (auto _ : state) {
    qv::core::MemoryStream stream;
    book.SaveToStream(stream);
    stream.Seek(0, qv::core::SeekOrigin::Begin);
    // A new book each pass, so every load starts from an empty one; its destruction is timed too.
    CustomSpreadSheet copy;
    copy.LoadFromStream(stream, &SpreadSheetBinaryFormat::Instance());
    benchmark::DoNotOptimize(copy.ActiveSheetAsTable()->Containers().Count());
  }
}
BENCHMARK(BM_CommentsAndPicturesSaveAndLoad)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
