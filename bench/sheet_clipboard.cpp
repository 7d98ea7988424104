// The worksheet's user operations at scale: 100,000 rows of three key columns and a text
// sorted by the three keys, then undone; auto-sum under 100 columns of 10,000 rows;
// auto-fill of 100,000 cells continuing a number, a date and a text series; 100,000 cells
// copied and pasted through the XML Spreadsheet and text data; a 1,000,000-cell sheet
// packed (every other cell empty).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "bench/support/short_run.h"
#include "core/date_time.h"
#include "core/stream.h"
#include "spreadsheet/formats/clipboard/binary_clipboard.h"
#include "spreadsheet/formats/clipboard/text_clipboard.h"
#include "spreadsheet/formats/clipboard/xmlss_clipboard.h"
#include "spreadsheet/model/auto_fill.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/model/modify_formulas.h"
#include "spreadsheet/model/pack_helper.h"
#include "spreadsheet/model/selection.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/table_view_sorting.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"

namespace {

using namespace qv::sheet;

// Sets the row count from which the benchmarks take their sizes, directly or as a quarter or a
// tenth, so a short run shrinks them all together. Sorting, auto-sum, auto-fill and packing change
// their sheet, so each iteration builds a new book with the timer paused and times only the
// operation. The copy and paste benchmarks build one book through ClipboardBook and, in each
// iteration, go from its first sheet to its second through one clipboard format. All of them
// report wall-clock time.
int32_t Rows() {
  return qv::bench::Scaled32(100000);
}

void BM_SortThreeKeysAndUndo(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    CustomSpreadSheet book;
    book.OptionsBehavior().SetHistory(true);
    SpreadSheetTableView& sheet = *book.ActiveSheetAsTable();
    book.BeginUpdate();
    // A fixed seed gives the same rows in each run, so timings can be compared; the unsigned
    // arithmetic wraps by definition.
    uint32_t seed = 12345;
    for (int32_t r = 0; r < Rows(); ++r) {
      seed = seed * 1103515245u + 12345u;
      // The keys are made to tie: ten values in the first leave about 10,000 rows each, and a
      // hundred in the second about 100 per pair, so the comparison often has to go on to the
      // third.
      sheet.CreateCell(r, 0)->SetAsInteger(static_cast<int32_t>((seed >> 16) % 10));
      sheet.CreateCell(r, 1)->SetAsInteger(static_cast<int32_t>((seed >> 8) % 100));
      sheet.CreateCell(r, 2)->SetAsFloat(static_cast<double>(seed % 100000) / 7);
      sheet.CreateCell(r, 3)->SetAsString(u"row");
    }
    book.EndUpdate();
    // History was on during the fill, so it is emptied here; the Undo below then applies to the
    // sort.
    book.History().Clear();
    state.ResumeTiming();
    // Orders and columns pair up by position: column 0 ascending, 1 descending, 2 ascending. The
    // area also takes in column 3, which is no key, so the text moves along with its row.
    SpreadSheetTableViewSortingHelper(&sheet).SortByColumnValues(
        Area{0, 0, 3, Rows() - 1},
        {SortOrder::soAscending, SortOrder::soDescending, SortOrder::soAscending}, {0, 1, 2});
    book.History().Undo();
    benchmark::DoNotOptimize(sheet.GetCell(0, 0));
  }
  state.counters["rows"] = Rows();
}
BENCHMARK(BM_SortThreeKeysAndUndo)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_AutoSumUnder100Columns(benchmark::State& state) {
  // 10,000 rows in a full run, which with 100 columns makes 1,000,000 summed cells.
  const int32_t rows = Rows() / 10;
  for (auto _ : state) {
    state.PauseTiming();
    CustomSpreadSheet book;
    SpreadSheetTableView& sheet = *book.ActiveSheetAsTable();
    book.BeginUpdate();
    for (int32_t r = 0; r < rows; ++r)
      for (int32_t c = 0; c < 100; ++c) sheet.CreateCell(r, c)->SetAsFloat(r + c);
    book.EndUpdate();
    // The old selection is removed first, so that only the filled area is summed.
    sheet.Selection().Clear();
    sheet.Selection().Add(Area{0, 0, 99, rows - 1});
    state.ResumeTiming();
    ModifyFormulasHelper::ApplyToSelection(u"SUM", sheet);
    // Row index rows is the first one below the data, where the sum of column 0 goes.
    benchmark::DoNotOptimize(sheet.GetCell(rows, 0));
  }
  state.counters["cells"] = static_cast<double>(rows) * 100;
}
BENCHMARK(BM_AutoSumUnder100Columns)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_AutoFill(benchmark::State& state) {
  // A quarter of the rows, because four columns are filled: 25,000 rows make 100,000 cells.
  const int32_t rows = Rows() / 4;
  for (auto _ : state) {
    state.PauseTiming();
    CustomSpreadSheet book;
    SpreadSheetTableView& sheet = *book.ActiveSheetAsTable();
    // Two source rows give each series its step: 1 and 2, the first two days of January 2024, Item
    // 1 and Item 2. The last column repeats the same text and has no step.
    for (int32_t r = 0; r < 2; ++r) {
      sheet.CreateCell(r, 0)->SetAsFloat(r + 1);
      SpreadSheetCell* date = sheet.CreateCell(r, 1);
      date->Style().DataFormat().SetFormatCodeID(14);
      date->SetAsDateTime(qv::core::EncodeDate(2024, 1, 1 + r));
      sheet.CreateCell(r, 2)->SetAsString(r == 0 ? u"Item 1" : u"Item 2");
      sheet.CreateCell(r, 3)->SetAsString(u"text");
    }
    state.ResumeTiming();
    SpreadSheetTableViewAutoFillingHelper(&sheet).Fill(Area{0, 0, 3, 1}, Direction::dirDown, rows);
    benchmark::DoNotOptimize(sheet.GetCell(rows, 0));
  }
  state.counters["cells"] = static_cast<double>(rows) * 4;
}
BENCHMARK(BM_AutoFill)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

std::unique_ptr<CustomSpreadSheet> ClipboardBook(int32_t rows) {
  auto book = std::make_unique<CustomSpreadSheet>();
  SpreadSheetTableView& sheet = *book->ActiveSheetAsTable();
  book->BeginUpdate();
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < 10; ++c) {
      // Nine columns of numbers and one of text, so each format carries both kinds. Row 3, column
      // 2 holds 3 * 0.5 + 2 = 3.5.
      if (c == 9)
        sheet.CreateCell(r, c)->SetAsString(u"text");
      else
        sheet.CreateCell(r, c)->SetAsFloat(r * 0.5 + c);
    }
  book->EndUpdate();
  // The added sheet comes second, so the benchmarks find the data at Sheets(0) and an empty target
  // at Sheets(1).
  book->AddSheet(u"Target");
  return book;
}

void BM_CopyPasteXmlSpreadsheet(benchmark::State& state) {
  const int32_t rows = Rows() / 10;
  auto book = ClipboardBook(rows);
  auto& source = *static_cast<SpreadSheetTableView*>(book->Sheets(0));
  auto& target = *static_cast<SpreadSheetTableView*>(book->Sheets(1));
  for (auto _ : state) {
    qv::core::MemoryStream stream;
    // The writer is a temporary that fills the stream in WriteData; the paste then reads the
    // stream's bytes directly, so no seek is needed.
    SpreadSheetXMLSSClipboardFormatWriter(book.get(), stream, source, Area{0, 0, 9, rows - 1})
        .WriteData();
    PasteXMLSpreadsheet(target, stream.Data(), 0, 0, kDefaultClipboardPasteOptions);
  }
  state.counters["cells"] = static_cast<double>(rows) * 10;
}
BENCHMARK(BM_CopyPasteXmlSpreadsheet)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_CopyPasteBinary(benchmark::State& state) {
  const int32_t rows = Rows() / 10;
  auto book = ClipboardBook(rows);
  auto& source = *static_cast<SpreadSheetTableView*>(book->Sheets(0));
  auto& target = *static_cast<SpreadSheetTableView*>(book->Sheets(1));
  const SpreadSheetBinaryClipboardFormat& format = SpreadSheetBinaryClipboardFormat::Instance();
  for (auto _ : state) {
    // Goes the whole way through the binary form: build the data from the sheet, save it, load it
    // into a second object and paste that one, so saving and loading are part of the time.
    SpreadSheetClipboardDataPtr copied = format.Build(Area{0, 0, 9, rows - 1}, nullptr, source,
                                                      SpreadSheetClipboardCopyMode::ccmCopy);
    qv::core::MemoryStream stream;
    format.SaveToStream(stream, *copied);
    // Saving leaves the position at the end of the stream; without the rewind the load would find
    // nothing to read.
    stream.Seek(0, qv::core::SeekOrigin::Begin);
    format.LoadFromStream(stream)->Paste(target, {0, 0}, kDefaultClipboardPasteOptions);
  }
  state.counters["cells"] = static_cast<double>(rows) * 10;
}
BENCHMARK(BM_CopyPasteBinary)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_CopyPasteText(benchmark::State& state) {
  const int32_t rows = Rows() / 10;
  auto book = ClipboardBook(rows);
  auto& source = *static_cast<SpreadSheetTableView*>(book->Sheets(0));
  auto& target = *static_cast<SpreadSheetTableView*>(book->Sheets(1));
  for (auto _ : state) {
    // The text is made anew in each iteration, so both writing it and parsing it on paste are
    // timed.
    const String text =
        SpreadSheetTextClipboardFormatDataWriter(book.get(), source, Area{0, 0, 9, rows - 1})
            .Text();
    PasteClipboardText(target, text, 0, 0);
  }
  state.counters["cells"] = static_cast<double>(rows) * 10;
}
BENCHMARK(BM_CopyPasteText)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_PackMillionCells(benchmark::State& state) {
  const int32_t rows = Rows();
  for (auto _ : state) {
    state.PauseTiming();
    CustomSpreadSheet book;
    SpreadSheetTableView& sheet = *book.ActiveSheetAsTable();
    book.BeginUpdate();
    for (int32_t r = 0; r < rows; ++r)
      for (int32_t c = 0; c < 10; ++c) {
        SpreadSheetCell* cell = sheet.CreateCell(r, c);
        // Every cell is created but only those with an even r + c get a value, a checkerboard with
        // half of the cells empty: (0, 0) is set, (0, 1) is not.
        if ((r + c) % 2 == 0) cell->SetAsInteger(r);
      }
    book.EndUpdate();
    state.ResumeTiming();
    SpreadSheetTableViewPackHelper::Pack(sheet);
    // Looks up a cell that was created without a value, one of those the packing is about.
    benchmark::DoNotOptimize(sheet.GetCell(0, 1));
  }
  state.counters["cells"] = static_cast<double>(rows) * 10;
}
BENCHMARK(BM_PackMillionCells)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
