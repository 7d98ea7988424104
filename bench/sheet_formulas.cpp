// The formula engine at scale: parsing, recalculating a workbook of 1,000,000 cells with a
// 100,000-long chain and cross-sheet references, a sum over a sparse whole column,
// reference updates for an inserted row, and cell reads among 10,000 array formulas.
#include <benchmark/benchmark.h>

#include <memory>

#include "spreadsheet/formulas/enum_values.h"
#include "spreadsheet/formulas/function_repository.h"
#include "spreadsheet/formulas/tests/test_functions.h"
#include "spreadsheet/formulas/tests/test_sheet.h"
#include "spreadsheet/values/spreadsheet_resources.h"

namespace {

using qv::core::IntToStr;
using qv::core::String;
using qv::core::Variant;
using namespace qv::sheet;
using namespace qv::sheet::testing_sheet;

// Times the formula engine on generated test workbooks that are filled outside the timed loops.
// Formula texts are put together from a column and a one-based row number, while the sheet calls
// take zero-based rows and columns, so row r appears as r + 1 in a text. The column part may carry
// dollar signs or a sheet name, as in Sheet2!A. Some loops go through the controller, which
// handles the whole book; others evaluate or read through the tokens of a single formula.
String Cell(const char16_t* column, int64_t row) {
  return String(column) + IntToStr(row);
}

void BM_Parse100000Formulas(benchmark::State& state) {
  TestWorkbook book;
  book.AddSheet(u"Sheet1");
  std::vector<String> texts;
  texts.reserve(100000);
  // The first text is =A1+$B$1*2-(C1:D3 D2)/4&"x"<>Sheet1!E1: relative and absolute references, a
  // range, an intersection (the space), text joining, a comparison and a sheet reference.
  for (int i = 0; i < 100000; ++i)
    texts.push_back(u"=" + Cell(u"A", i + 1) + u"+" + Cell(u"$B$", i % 100 + 1) + u"*2-(" +
                    Cell(u"C", i + 1) + u":" + Cell(u"D", i + 3) + u" " + Cell(u"D", i + 2) +
                    u")/4&\"x\"<>Sheet1!E1");
  std::unique_ptr<SpreadSheetAbstractFormulaParser> parser = book.Controller().CreateParser();
  for (auto _ : state) {
    for (const String& text : texts) {
      SpreadSheetFakeFormula formula(&book.Controller());
      parser->ParseFormula(text, &formula);
      benchmark::DoNotOptimize(formula.Tokens());
    }
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_Parse100000Formulas)->Unit(benchmark::kMillisecond);

// Sheet2 holds 900,000 values; Sheet1 100,000 formulas, each reading the next one and two
// cells of Sheet2.
void BM_Recalculate100000FormulasOver1MillionCells(benchmark::State& state) {
  TestWorkbook book;
  TestSheet* sheet1 = book.AddSheet(u"Sheet1");
  TestSheet* sheet2 = book.AddSheet(u"Sheet2");
  constexpr int kRows = 100000;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < 9; ++c) sheet2->SetValue(r, c, Variant(static_cast<double>(r % 7 + c)));
  // A1 needs A2, A2 needs A3 and so on down to the constant in the last row, so no formula can
  // finish before the one below it. A99999 works out as 1 + 3 * 11 - 1 = 33.
  for (int r = 0; r < kRows - 1; ++r)
    sheet1->SetFormula(r, 0,
                       u"=" + Cell(u"A", r + 2) + u"+" + Cell(u"Sheet2!A", r + 1) + u"*" +
                           Cell(u"Sheet2!I", r + 1) + u"-1");
  sheet1->SetValue(kRows - 1, 0, Variant(int32_t{1}));
  for (auto _ : state) book.Controller().Calculate();
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Recalculate100000FormulasOver1MillionCells)->Unit(benchmark::kMillisecond);

// 10,000 values spread down a whole column.
void BM_SumOverSparseWholeColumn(benchmark::State& state) {
  RegisterTestFunctions();
  TestWorkbook book;
  TestSheet* sheet = book.AddSheet(u"Sheet1");
  // The last value lands at row index 999,900 and the sum is 49,995,000. The formula sits in
  // column C, outside the column it adds up, so it does not refer to itself.
  for (int i = 0; i < 10000; ++i) sheet->SetValue(i * 100, 0, Variant(static_cast<double>(i)));
  auto* formula = sheet->SetFormula(0, 2, u"=SUM(A:A)");
  for (auto _ : state) {
    auto result = formula->EvaluateChain(formula->Tokens());
    benchmark::DoNotOptimize(result->Value());
  }
}
BENCHMARK(BM_SumOverSparseWholeColumn)->Unit(benchmark::kMicrosecond);

// One row inserted above all of 100,000 formulas, and deleted again.
void BM_ReferenceUpdatesOf100000FormulasForOneRow(benchmark::State& state) {
  TestWorkbook book;
  TestSheet* sheet = book.AddSheet(u"Sheet1");
  for (int r = 0; r < 100000; ++r)
    sheet->SetFormula(
        r, 1,
        u"=" + Cell(u"A", r + 1) + u"+SUM(" + Cell(u"C", r + 1) + u":" + Cell(u"D", r + 5) + u")");
  const Area row{0, 0, kMaxColumnIndex, 0};
  for (auto _ : state) {
    // The offsets of the two calls cancel, one row down and one row up, so each iteration starts
    // from the same references.
    book.Controller().UpdateReferences(
        sheet, row, SpreadSheetFormulaUpdateReferencesMode::urmInsert, qv::core::Point{0, 1});
    book.Controller().UpdateReferences(
        sheet, row, SpreadSheetFormulaUpdateReferencesMode::urmDelete, qv::core::Point{0, -1});
  }
  state.SetItemsProcessed(state.iterations() * 200000);
}
BENCHMARK(BM_ReferenceUpdatesOf100000FormulasForOneRow)->Unit(benchmark::kMillisecond);

// 1,000,000 cell reads through a reference token with 10,000 array formulas of 2 x 2 cells
// on the sheet.
void BM_CellReadsAmong10000ArrayFormulas(benchmark::State& state) {
  TestWorkbook book;
  TestSheet* sheet = book.AddSheet(u"Sheet1");
  // Puts the 2 x 2 blocks three rows and columns apart: formula 205 starts at row 6, column 15.
  // The blocks end at index 298, clear of the values in column 400.
  for (int i = 0; i < 10000; ++i) {
    auto* f = sheet->SetFormula((i / 100) * 3, (i % 100) * 3, u"={1,2;3,4}");
    f->SetArrayFormulaSize(qv::core::Size{2, 2});
    book.Controller().AddArrayFormula(f);
  }
  for (int r = 0; r < 1000; ++r) sheet->SetValue(r, 400, Variant(static_cast<double>(r)));
  // The array results have to be computed before the loop, which only reads cells.
  book.Controller().Calculate();
  auto* reader = sheet->SetFormula(2000, 0, u"=A1");
  SpreadSheetFormulaToken* token = reader->Tokens();
  for (auto _ : state) {
    double total = 0;
    for (int r = 0; r < 1000; ++r)
      for (int c = 0; c < 1000; ++c) {
        Variant value;
        FormulaError error;
        // Per row, columns 0 to 499 are read once and column 400 another 500 times. Of the million
        // reads, 40,000 fall on array blocks.
        token->GetCellValue(sheet, r, c < 500 ? c : 400, value, error);
        double d;
        if (value.TryAsDouble(d)) total += d;
      }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_CellReadsAmong10000ArrayFormulas)->Unit(benchmark::kMillisecond);

}  // namespace
