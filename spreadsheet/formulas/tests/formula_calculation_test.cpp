// Recalculation: circular chains and the warning, iteration, array formulas filling their
// area, long chains of formulas, reference updates after inserted and deleted rows, moved
// blocks, and the function repository.
#include <gtest/gtest.h>

#include "spreadsheet/formulas/function_repository.h"
#include "spreadsheet/formulas/tests/test_functions.h"
#include "spreadsheet/formulas/tests/test_sheet.h"

namespace qv::sheet {
namespace {

using core::Variant;
using testing_sheet::TestSheet;
using testing_sheet::TestWorkbook;

class FormulaCalculationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_sheet::RegisterTestFunctions();
    sheet_ = book_.AddSheet(u"Sheet1");
    sheet2_ = book_.AddSheet(u"Sheet2");
  }
  static double Number(const Variant& v) {
    double d = -12345;
    v.TryAsDouble(d);
    return d;
  }
  double ValueAt(TestSheet* sheet, core::StringView a1) {
    if (auto* f = sheet->FormulaAt(a1)) return Number(f->ActualValue());
    int32_t row, column;
    ReferenceTextToCell(a1, row, column);
    const ISpreadSheetCellData* cell = sheet->GetCellData(row, column);
    return cell ? Number(cell->Value()) : 0;
  }

  TestWorkbook book_;
  TestSheet* sheet_ = nullptr;
  TestSheet* sheet2_ = nullptr;
};

TEST_F(FormulaCalculationTest, CircularReferencesAreRecordedAndReportedOnce) {
  sheet_->SetFormula(u"A1", u"=B1");
  sheet_->SetFormula(u"B1", u"=A1");
  sheet_->SetValue(u"D1", Variant(int32_t{3}));
  sheet_->SetFormula(u"C1", u"=D1+1");
  SpreadSheetCustomFormulaController& controller = book_.Controller();
  controller.Calculate();
  EXPECT_EQ(ValueAt(sheet_, u"A1"), 0);
  EXPECT_EQ(ValueAt(sheet_, u"B1"), 0);
  EXPECT_EQ(ValueAt(sheet_, u"C1"), 4);
  EXPECT_EQ(controller.CircularReferencePathsAsString(),
            u"The Sheet1!A1\r\nThe Sheet1!A1 -> Sheet1!B1");
  EXPECT_THROW(controller.CheckCircularReferences(), SpreadSheetCircularReferencesError);
  EXPECT_NO_THROW(controller.CheckCircularReferences());
  // A second, separate circle gives its own pair of chains.
  sheet_->SetFormula(u"E1", u"=F1");
  sheet_->SetFormula(u"F1", u"=E1");
  controller.Calculate();
  EXPECT_EQ(controller.CircularReferencePaths().size(), 4u);
  EXPECT_EQ(controller.CircularReferencePathsAsString(),
            u"The Sheet1!A1\r\nThe Sheet1!A1 -> Sheet1!B1\r\nThe Sheet1!E1\r\nThe Sheet1!E1 -> "
            u"Sheet1!F1");
  // Gone again: no warning until the next circle.
  sheet_->SetFormula(u"A1", u"=1");
  sheet_->SetFormula(u"E1", u"=1");
  controller.Calculate();
  EXPECT_TRUE(controller.CircularReferencePaths().empty());
  EXPECT_NO_THROW(controller.CheckCircularReferences());
  EXPECT_EQ(ValueAt(sheet_, u"B1"), 1);
}

TEST_F(FormulaCalculationTest, IterationCountsSelfReference) {
  book_.Controller().SetMaxIterationCount(101);
  sheet_->SetFormula(u"A1", u"=A1+1");
  book_.Controller().Calculate();
  EXPECT_EQ(ValueAt(sheet_, u"A1"), 100);
  EXPECT_TRUE(book_.Controller().CircularReferencePaths().empty());
  // Never calculated: 0 outside a calculation.
  auto* fresh = sheet_->SetFormula(u"B1", u"=5");
  EXPECT_EQ(Number(fresh->GetValue()), 0);
}

TEST_F(FormulaCalculationTest, AnAreaHoldingItsOwnCellIsACircle) {
  // B2 shows B1:B3 by implicit intersection, which is B2 itself; C2 reads it during the
  // calculation, after it outside.
  sheet_->SetValue(u"B1", Variant(int32_t{4}));
  sheet_->SetFormula(u"B2", u"=B1:B3");
  sheet_->SetFormula(u"C2", u"=B2+1");
  book_.Controller().Calculate();
  EXPECT_EQ(ValueAt(sheet_, u"B2"), 0);
  EXPECT_EQ(ValueAt(sheet_, u"C2"), 0);
  EXPECT_FALSE(book_.Controller().CircularReferencePaths().empty());
}

TEST_F(FormulaCalculationTest, ArrayFormulasFillTheirArea) {
  auto* f = sheet_->SetFormula(u"B2", u"={1,2;3,4}*10");
  f->SetArrayFormulaSize(core::Size{2, 2});
  book_.Controller().AddArrayFormula(f);
  // A plain formula left inside the area is dropped by the next calculation.
  sheet_->SetFormula(u"C3", u"=99");
  sheet_->SetFormula(u"E1", u"=C3+B3");
  book_.Controller().Calculate();
  EXPECT_EQ(sheet_->FormulaAt(u"C3"), nullptr);
  EXPECT_EQ(ValueAt(sheet_, u"C2"), 20);
  EXPECT_EQ(ValueAt(sheet_, u"B3"), 30);
  EXPECT_EQ(ValueAt(sheet_, u"C3"), 40);
  EXPECT_EQ(ValueAt(sheet_, u"E1"), 70);
  Area area;
  SpreadSheetCustomFormula* found = nullptr;
  EXPECT_EQ(book_.Controller().FindArrayFormulaCell(sheet_, 1, 1, &found, area), 1);
  EXPECT_EQ(found, f);
  EXPECT_EQ(area, (Area{1, 1, 2, 2}));
  EXPECT_EQ(book_.Controller().FindArrayFormulaCell(sheet_, 2, 2, nullptr, area), 2);
  EXPECT_EQ(book_.Controller().FindArrayFormulaCell(sheet_, 5, 5, nullptr, area), 0);
  EXPECT_EQ(area, kInvalidArea);
  // An error result writes that error into every other cell.
  auto* bad = sheet_->SetFormula(u"G1", u"=1/0");
  bad->SetArrayFormulaSize(core::Size{1, 2});
  book_.Controller().AddArrayFormula(bad);
  book_.Controller().Calculate();
  EXPECT_EQ(sheet_->GetCellData(1, 6)->DataType(), SpreadSheetCellDataType::cdtError);
  // The first-added formula answers for a cell two areas share.
  auto* later = sheet_->SetFormula(u"C2", u"=1");
  later->SetArrayFormulaSize(core::Size{3, 1});
  book_.Controller().AddArrayFormula(later);
  EXPECT_EQ(book_.Controller().FindArrayFormulaCell(sheet_, 1, 2, &found, area), 2);
  EXPECT_EQ(found, f);
  EXPECT_EQ(book_.Controller().FindArrayFormulaCell(sheet_, 1, 4, &found, area), 2);
  EXPECT_EQ(found, later);
}

TEST_F(FormulaCalculationTest, LongChainsStayWithinTheNativeStack) {
  // A1 = A2 + 1 down 20,000 rows (far deeper than the native stack takes), the last
  // holding a value, added top first.
  constexpr int kRows = 20000;
  for (int r = 0; r < kRows - 1; ++r)
    sheet_->SetFormula(r, 0, u"=A" + core::IntToStr(r + 2) + u"+1");
  sheet_->SetValue(kRows - 1, 0, Variant(int32_t{7}));
  book_.Controller().Calculate();
  EXPECT_EQ(ValueAt(sheet_, u"A1"), 7 + kRows - 1);
  EXPECT_EQ(ValueAt(sheet_, u"A15000"), 7 + kRows - 15000);
  // The same chain closed into a circle records it without overflowing.
  sheet_->SetFormula(kRows - 1, 0, u"=A1");
  book_.Controller().Calculate();
  EXPECT_EQ(ValueAt(sheet_, u"A1"), 0);
  EXPECT_FALSE(book_.Controller().CircularReferencePaths().empty());
}

TEST_F(FormulaCalculationTest, ReferenceUpdates) {
  auto* a = sheet_->SetFormula(u"B1", u"=A10");
  auto* b = sheet_->SetFormula(u"B2", u"=A3");
  auto* c = sheet_->SetFormula(u"B3", u"=SUM(A1:A10)");
  auto* d = sheet2_->SetFormula(u"B1", u"=Sheet1!A10+SUM(Sheet1!A1:A10)");
  auto* e = sheet_->SetFormula(u"C1", u"=Sheet2!A10");
  SpreadSheetCustomFormulaController& controller = book_.Controller();
  // Two whole rows inserted above row 5.
  const Area inserted{0, 4, kMaxColumnIndex, 5};
  controller.UpdateReferences(sheet_, inserted, SpreadSheetFormulaUpdateReferencesMode::urmInsert,
                              core::Point{0, 6});
  EXPECT_EQ(a->AsText(), u"=A12");
  EXPECT_EQ(b->AsText(), u"=A3");
  EXPECT_EQ(c->AsText(), u"=SUM(A1:A12)");
  EXPECT_EQ(d->AsText(), u"=Sheet1!A12+SUM(Sheet1!A1:A12)");
  EXPECT_EQ(e->AsText(), u"=Sheet2!A10");
  // Rows 5..6 deleted.
  auto* f = sheet_->SetFormula(u"D1", u"=A5");
  auto* g = sheet_->SetFormula(u"D2", u"=SUM(A5:A6)");
  auto* h = sheet_->SetFormula(u"D3", u"=SUM(A1:A10)");
  const Area deleted{0, 4, kMaxColumnIndex, 5};
  controller.UpdateReferences(sheet_, deleted, SpreadSheetFormulaUpdateReferencesMode::urmDelete,
                              core::Point{0, -1});
  EXPECT_EQ(f->AsText(), u"=#REF!");
  EXPECT_EQ(g->AsText(), u"=SUM(#REF!)");
  EXPECT_EQ(h->AsText(), u"=SUM(A1:A8)");
  controller.Calculate();
  EXPECT_EQ(f->ActualErrorCode(), FormulaError::ecRefErr);
  // A reference pushed past the last column is #REF!.
  auto* wide = sheet_->SetFormula(u"E1", u"=XFD1");
  controller.UpdateReferences(sheet_, Area{0, 0, 0, kMaxRowIndex},
                              SpreadSheetFormulaUpdateReferencesMode::urmInsert, core::Point{1, 0});
  EXPECT_EQ(wide->AsText(), u"=#REF!");
  // A moved block: a reference outside follows the cells.
  auto* outside = sheet_->SetFormula(u"H10", u"=A1");
  controller.UpdateReferences(sheet_, Area{0, 0, 1, 1},
                              SpreadSheetFormulaUpdateReferencesMode::urmMove, core::Point{3, 4});
  EXPECT_EQ(outside->AsText(), u"=D5");
  // A copy one row down: relative parts keep their offsets, absolute rows stay.
  auto* copy = sheet_->SetFormula(u"C3", u"=B2+B$2");
  copy->SetAnchor(3, 2);
  EXPECT_EQ(copy->AsText(), u"=B3+B$2");
}

TEST_F(FormulaCalculationTest, FunctionRepository) {
  SpreadSheetFunctionsRepository& r = SpreadSheetFunctionsRepository::Instance();
  SpreadSheetFunctionInfo* sum = r.GetInfoByName(u"SUM");
  ASSERT_NE(sum, nullptr);
  EXPECT_EQ(r.GetInfoByName(u"sum"), sum);
  EXPECT_EQ(r.GetInfoByName(u"Sum"), sum);
  EXPECT_EQ(r.GetInfoByName(u"_xlfn.IFNA"), r.GetInfoByName(u"IFNA"));
  EXPECT_EQ(r.GetInfoByName(u"_XLFN._xlfn.IFNA"), r.GetInfoByName(u"IFNA"));
  EXPECT_EQ(r.GetInfoByName(u"_xlfn."), nullptr);
  SpreadSheetFunctionInfo* dsum = r.GetInfoByName(u"DSUM");
  ASSERT_NE(dsum, nullptr);
  EXPECT_FALSE(dsum->IsValid());
  EXPECT_EQ(r.GetInfoByID(41), dsum);
  EXPECT_EQ(r.GetInfoByID(4), sum);
  EXPECT_EQ(r.GetInfoByID(346), r.GetInfoByName(u"COUNTIF"));
  EXPECT_EQ(r.GetInfoByName(u"COUNTIF")->ToString(), u"COUNTIF(array1, value2)");
  EXPECT_EQ(sum->ToString(), u"SUM(value1, ...)");
  EXPECT_EQ(r.GetInfoByName(u"BITAND")->GetPrefix(), u"_xlfn.");
  EXPECT_FALSE(r.HasFunctions(SpreadSheetFunctionType::ftCube));
  EXPECT_TRUE(r.HasFunctions(SpreadSheetFunctionType::ftMath));
  EXPECT_EQ(SpreadSheetFunctionTypeText(SpreadSheetFunctionType::ftDateTime), u"Date & Time");
  SpreadSheetFunctionInfo* mine = r.AddUnknown(u"MYFUNC", SpreadSheetFunctionType::ftCommon);
  EXPECT_EQ(r.GetInfoByName(u"myfunc"), mine);
  EXPECT_EQ(mine->ToString(), u"MYFUNC(?)");
  EXPECT_EQ(r.GetInfoByID(255), nullptr);
  // A recognised-only name keeps its text and gives #NAME?.
  auto* f = sheet_->SetFormula(u"A1", u"=DSUM(A2:B3,1,C1)");
  book_.Controller().Calculate();
  EXPECT_EQ(f->AsText(), u"=DSUM(A2:B3,1,C1)");
  EXPECT_EQ(f->ActualErrorCode(), FormulaError::ecName);
}

}  // namespace
}  // namespace qv::sheet
