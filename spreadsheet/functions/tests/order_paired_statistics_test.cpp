// Order statistics (medians, ranks, percentiles, modes) and the paired-array statistics with
// their pairwise deletion.
#include "spreadsheet/formulas/function_repository.h"
#include "spreadsheet/functions/tests/function_test_book.h"

namespace qv::sheet {
namespace {

// Gives the tests small columns with ties, a text and an error, so that one set of cells serves
// both the order statistics and the paired ones. Column E stays empty and stands for a range
// without numbers.
class OrderPairedStatisticsBook : public testing_sheet::FunctionTestBook {
 protected:
  void SetUp() override {
    FunctionTestBook::SetUp();
    // A1:A4 = 5, 3, 3, 1; P1:P4 = 1, 2, "t", 4 against Q1:Q4 = 2, 5, 6, 7; R1:R4 = 1, 2,
    // #N/A, 4.
    const int32_t a[] = {5, 3, 3, 1};
    const int32_t q[] = {2, 5, 6, 7};
    for (int32_t row = 0; row < 4; ++row) {
      sheet_->SetValue(row, 0, core::Variant(a[row]));
      // Column index 16 is Q, counted from A = 0.
      sheet_->SetValue(row, 16, core::Variant(q[row]));
    }
    sheet_->SetValue(u"P1", core::Variant(int32_t{1}));
    sheet_->SetValue(u"P2", core::Variant(int32_t{2}));
    sheet_->SetValue(u"P3", core::Variant(core::String(u"t")));
    sheet_->SetValue(u"P4", core::Variant(int32_t{4}));
    sheet_->SetValue(u"R1", core::Variant(int32_t{1}));
    sheet_->SetValue(u"R2", core::Variant(int32_t{2}));
    // The error is stored as the value of the cell, with no formula behind it. MEDIAN passes it
    // on, while the paired functions drop its position.
    sheet_->SetError(u"R3", FormulaError::ecNA);
    sheet_->SetValue(u"R4", core::Variant(int32_t{4}));
  }
};

TEST_F(OrderPairedStatisticsBook, OrderStatistics) {
  // Tied ranks: in {5,3,3,1} the threes hold places 2 and 3, so RANK.EQ gives 2 and RANK.AVG 2.5.
  // The inclusive percentile sits at p * (n - 1): 0.25 * 3 = 0.75 steps past 1, hence 1.75. The
  // exclusive one sits at p * (n + 1) and must fall within 1 to n: 0.2 * 5 = 1 is accepted, 0.19 *
  // 5 = 0.95 is #NUM!. Quartile 4.9 counts as 4, yet -0.5 is refused instead of being cut to 0.
  // MODE.SNGL treats 0.1+0.2 and 0.3 as equal although their doubles differ.
  Check({
      {u"=MEDIAN(3,1,2)", u"2"},
      {u"=MEDIAN(4,1,3,2)", u"2.5"},
      {u"=MEDIAN(E1:E3)", u"#NUM!"},
      {u"=MEDIAN(1,\"x\")", u"#VALUE!"},
      {u"=MEDIAN(A1:A4,R1:R4)", u"#N/A"},
      {u"=LARGE({5,1,3},1)", u"5"},
      {u"=SMALL({5,1,3},1)", u"1"},
      {u"=LARGE({5,1,3},3.9)", u"1"},
      {u"=LARGE({5,1,3},0)", u"#NUM!"},
      {u"=SMALL({5,1,3},4)", u"#NUM!"},
      {u"=SMALL(A1:A4,2)", u"3"},
      {u"=RANK.EQ(3,{5,3,3,1})", u"2"},
      {u"=RANK.AVG(3,{5,3,3,1})", u"2.5"},
      {u"=RANK.EQ(3,{5,3,3,1},1)", u"2"},
      {u"=RANK.AVG(3,A1:A4,1)", u"2.5"},
      {u"=RANK.EQ(4,{5,3,1})", u"#N/A"},
      {u"=RANK.EQ(3.0000000001,{5,3,1})", u"#N/A"},
      {u"=RANK.EQ(1,E1:E3)", u"#N/A"},
      {u"=RANK(1,A1:A4)", u"4"},
      {u"=PERCENTILE.INC({1,2,3,4},0.5)", u"2.5"},
      {u"=PERCENTILE.INC({7},0.3)", u"7"},
      {u"=PERCENTILE.INC({1,2,3,4},1.1)", u"#NUM!"},
      {u"=PERCENTILE.INC(E1:E3,0.5)", u"#NUM!"},
      {u"=PERCENTILE.EXC({1,2,3,4},0.2)", u"1"},
      {u"=PERCENTILE.EXC({1,2,3,4},0.19)", u"#NUM!"},
      {u"=PERCENTILE.EXC({1,2,3,4},0.5)", u"2.5"},
      {u"=PERCENTILE.EXC({1,2,3,4},0.8)", u"4"},
      {u"=PERCENTILE.EXC({1,2,3,4},0.81)", u"#NUM!"},
      {u"=PERCENTILE({1,2,3,4},0.25)", u"1.75"},
      {u"=QUARTILE.INC({1,2,3,4,5},4.9)", u"5"},
      {u"=QUARTILE.INC({1,2,3,4,5},1)", u"2"},
      {u"=QUARTILE.INC({1,2,3,4,5},-0.5)", u"#NUM!"},
      {u"=QUARTILE.EXC({1,2,3,4,5,6,7},1)", u"2"},
      {u"=QUARTILE.EXC({1,2,3,4,5},0.5)", u"#NUM!"},
      {u"=QUARTILE.EXC({1,2,3,4,5},4)", u"#NUM!"},
      {u"=QUARTILE(A1:A4,3)", u"3.5"},
      {u"=MODE.SNGL(1,2,2,3,3)", u"2"},
      {u"=MODE.SNGL(1,2,3)", u"#N/A"},
      {u"=MODE.SNGL(1,\"2\",2)", u"#VALUE!"},
      {u"=MODE.SNGL(TRUE,1,1)", u"#VALUE!"},
      {u"=MODE.SNGL(1,1/0)", u"#DIV/0!"},
      {u"=MODE.SNGL(0.1+0.2,0.3)", u"0.3"},
      {u"=MODE.SNGL(A1:A4,P1:P4)", u"3"},
      {u"=MODE.SNGL(E1:E3)", u"#N/A"},
      {u"=MODE(1,1)", u"#NAME?"},
  });
  // Tied modes come in the order in which they first appear, not sorted: 5, 3, 3, 1, 1 in the next
  // case gives 3 before 1.
  EXPECT_EQ(core::U8(ArrayText(u"=MODE.MULT(1,2,2,3,3)", 2, 1)), "2;3");
  EXPECT_EQ(core::U8(ArrayText(u"=MODE.MULT(A1:A4,1)", 2, 1)), "3;1");
}

TEST_F(OrderPairedStatisticsBook, PairedArraysDropPositionsWithoutTwoNumbers) {
  // The pairs left are (1,2), (2,5) and (4,7), with deviation products summing to 22/3 and squared
  // x deviations to 14/3. The slope is therefore 22/14 = 1.5714, and the covariance 22/9 = 2.4444
  // over n or 22/6 = 3.6667 over n - 1. STEYX divides by n - 2, so two pairs give #DIV/0!. P1:P3
  // against {1,2,3} is #N/A: both hold three elements, but one is a column and the other a row.
  Check({
      // The text in P3 removes the third pair.
      {u"=CORREL(P1:P4,Q1:Q4)", u"0.953820966476532"},
      {u"=PEARSON(P1:P4,Q1:Q4)", u"0.953820966476532"},
      {u"=RSQ(Q1:Q4,P1:P4)", u"0.909774436090226"},
      {u"=_xlfn.COVARIANCE.P(P1:P4,Q1:Q4)", u"2.44444444444444"},
      {u"=COVARIANCE.S(P1:P4,Q1:Q4)", u"3.66666666666667"},
      {u"=COVAR(P1:P4,Q1:Q4)", u"2.44444444444444"},
      {u"=SLOPE(Q1:Q4,P1:P4)", u"1.57142857142857"},
      {u"=INTERCEPT(Q1:Q4,P1:P4)", u"1"},
      {u"=FORECAST(3,Q1:Q4,P1:P4)", u"5.71428571428571"},
      {u"=STEYX(Q1:Q4,P1:P4)", u"1.0690449676497"},
      {u"=CORREL(P1:P3,{1,2,3})", u"#N/A"},
      {u"=CORREL(P1,Q1)", u"#DIV/0!"},
      {u"=COVARIANCE.S({1},{2})", u"#DIV/0!"},
      {u"=COVARIANCE.P({1},{2})", u"0"},
      {u"=SLOPE({1,2,3},{5,5,5})", u"#DIV/0!"},
      {u"=STEYX({1,2},{3,4})", u"#DIV/0!"},
      // An error only removes its pair; Booleans of an array constant drop out.
      {u"=CORREL(R1:R4,{2;4;6;8})", u"1"},
      {u"=COVARIANCE.P({1,TRUE,3},{1,2,3})", u"1"},
  });
  SpreadSheetFunctionsRepository& repository = SpreadSheetFunctionsRepository::Instance();
  EXPECT_EQ(repository.GetInfoByName(u"RANK")->Token, 216);
  EXPECT_EQ(repository.GetInfoByName(u"RANK")->TypeID, SpreadSheetFunctionType::ftCompatibility);
  // The lookup accepts the _xlfn. prefix. The older name RANK belongs to another category than
  // RANK.EQ, although both can be used in formulas.
  EXPECT_EQ(repository.GetInfoByName(u"_xlfn.RANK.EQ")->TypeID,
            SpreadSheetFunctionType::ftStatistical);
}

}  // namespace
}  // namespace qv::sheet
