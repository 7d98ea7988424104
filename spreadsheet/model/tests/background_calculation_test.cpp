// A long recalculation on a worker: an array formula over long columns, calculated after an
// edit through the workbook's calculation runner, gives the result the calculation on the
// calling thread gives, tells its progress while it runs, and stops when asked; the next
// calculation then takes every formula. Run under the race checker too.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <random>
#include <stdexcept>
#include <vector>

#include "spreadsheet/formulas/calculation_monitor.h"
#include "spreadsheet/model/background_calculation.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"

namespace qv::sheet {
namespace {

using namespace std::chrono_literals;

constexpr int32_t kBackgroundRows = 40000;

// Two long columns and an array formula over them, with a plain formula beside it.
void FillLongColumns(CustomSpreadSheet& book) {
  SpreadSheetTableView* sheet = book.ActiveSheetAsTable();
  book.BeginUpdate();
  for (int32_t row = 0; row < kBackgroundRows; ++row) {
    sheet->CreateCell(row, 0)->SetAsInteger(row % 97);
    sheet->CreateCell(row, 1)->SetAsInteger(row % 7 + 1);
  }
  sheet->AddArrayFormula(u"=SUM(A1:A40000*B1:B40000)", Area{2, 0, 2, 0});
  sheet->CreateCell(1, 2)->SetText(u"=A1+10");
  book.EndUpdate();
}

String Shown(CustomSpreadSheet& book, int32_t row, int32_t column) {
  SpreadSheetCell* cell = book.ActiveSheetAsTable()->GetCell(row, column);
  return cell ? cell->DisplayText() : String();
}

// An edit of A1, whose calculation the workbook hands to its runner.
void EditFirstCell(CustomSpreadSheet& book, int32_t value) {
  book.ActiveSheetAsTable()->GetCell(0, 0)->SetAsInteger(value);
}

TEST(BackgroundCalculation, AWorkerGivesTheSameResultsTellsItsProgressAndStopsWhenAsked) {
  CustomSpreadSheet inline_;
  FillLongColumns(inline_);
  EditFirstCell(inline_, 5);
  const String sum = Shown(inline_, 0, 2), plain = Shown(inline_, 1, 2);
  ASSERT_FALSE(sum.empty());
  ASSERT_EQ(plain, u"15");

  std::mt19937 random(20240);
  for (int run = 0; run < 4; ++run) {
    SCOPED_TRACE(run);
    CustomSpreadSheet book;
    FillLongColumns(book);
    const bool stopping = run % 2 == 1;
    const double stopAt = std::uniform_real_distribution<double>(0.05, 0.6)(random);
    std::vector<double> seen;
    bool ran = false, finished = false;
    book.CalculationRunner = [&](CustomSpreadSheet*, const std::function<void()>& calculate) {
      ran = true;
      finished = RunCalculationOnWorker(
          calculate,
          [&](double done) {
            seen.push_back(done);
            return stopping && done >= stopAt;
          },
          1ms);
      return finished;
    };
    EditFirstCell(book, 5);
    ASSERT_TRUE(ran);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i - 1], seen[i]);
    for (double done : seen) EXPECT_LE(done, 1.0);
    if (!stopping) {
      EXPECT_TRUE(finished);
      EXPECT_EQ(Shown(book, 0, 2), sum);
      EXPECT_EQ(Shown(book, 1, 2), plain);
      continue;
    }
    // Stopped part way, or ended before the stop was asked for: the next calculation, on
    // this thread, gives the results either way.
    book.CalculationRunner = nullptr;
    EditFirstCell(book, 6);
    EditFirstCell(book, 5);
    EXPECT_EQ(Shown(book, 0, 2), sum);
    EXPECT_EQ(Shown(book, 1, 2), plain);
  }
}

// A stop asked for before the calculation reaches its first checkpoint: the formulas it did
// not reach keep no result (they show 0), and the calculation after the next change takes
// them all.
TEST(BackgroundCalculation, AStoppedCalculationLeavesItsFormulasToTheNext) {
  CustomSpreadSheet reference, book;
  FillLongColumns(reference);
  EditFirstCell(reference, 3);
  FillLongColumns(book);
  SpreadSheetCalculationMonitor monitor;
  monitor.RequestStop();
  int runs = 0;
  book.CalculationRunner = [&](CustomSpreadSheet*, const std::function<void()>& calculate) {
    ++runs;
    const SpreadSheetCalculationWatch watch(&monitor);
    try {
      calculate();
    } catch (const SpreadSheetCalculationStopped&) {
      return false;
    }
    return true;
  };
  EditFirstCell(book, 3);
  EXPECT_EQ(runs, 1);  // the stopped calculation is not taken up again at once
  EXPECT_EQ(Shown(book, 0, 2), u"0");
  EXPECT_EQ(Shown(book, 1, 2), u"0");
  book.CalculationRunner = nullptr;
  EditFirstCell(reference, 4);
  EditFirstCell(book, 4);
  EXPECT_EQ(Shown(book, 0, 2), Shown(reference, 0, 2));
  EXPECT_EQ(Shown(book, 1, 2), u"14");
}

// A calculation's failure reaches the thread that waits for it.
TEST(BackgroundCalculation, AFailureOfTheCalculationIsRaisedToTheWaitingThread) {
  EXPECT_THROW(RunCalculationOnWorker([] { throw std::runtime_error("calculation failed"); },
                                      [](double) { return false; }, 1ms),
               std::runtime_error);
}

}  // namespace
}  // namespace qv::sheet
