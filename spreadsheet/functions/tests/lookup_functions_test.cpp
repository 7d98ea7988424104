// The lookup and reference functions: the exact and both approximate searches, the
// reference functions, CHOOSE and TRANSPOSE.
#include "spreadsheet/functions/tests/function_test_book.h"

namespace qv::sheet {
namespace {

// Both Check and ArrayText come from the base fixture, and gtest builds a new fixture for each
// TEST_F, so cells that one test adds are not there in the next.
class LookupFunctionsBook : public testing_sheet::FunctionTestBook {
 protected:
  void SetUp() override {
    FunctionTestBook::SetUp();
    // A1:B3 = 1, 10 / 2, 20 / 3, 30; C1:C3 = apple, banana, abcd; D1 holds a formula.
    for (int32_t row = 0; row < 3; ++row) {
      // Indices are zero-based: row 2 writes A3 = 3 and, below, B3 = 30. Column A must stay
      // ascending, because the approximate searches over A1:A3 and A:A depend on that order.
      sheet_->SetValue(row, 0, core::Variant(row + 1));
      sheet_->SetValue(row, 1, core::Variant((row + 1) * 10));
    }
    // C1:C3 is not sorted as a whole, since abcd follows banana. Searches over all three cells
    // therefore ask for an exact match, and the approximate one stops at C2.
    sheet_->SetValue(u"C1", core::Variant(core::String(u"apple")));
    sheet_->SetValue(u"C2", core::Variant(core::String(u"banana")));
    sheet_->SetValue(u"C3", core::Variant(core::String(u"abcd")));
    sheet_->SetFormula(u"D1", u"=1+1");
  }
};

TEST_F(LookupFunctionsBook, SearchesFindTheirPositions) {
  // Among equal keys the ascending search ends on the last, so 2 in {1,2,2,2,3} gives 4, while the
  // descending one ends on the first, so {3,2,2,1} gives 2. Keys of another type are passed over:
  // 5 in {1,TRUE,7} stops at 1. The empty E1 searches as 0. LOOKUP in a block wider than it is
  // tall searches the first row and answers from the last; in a taller block it uses columns
  // instead.
  Check({
      {u"=VLOOKUP(2.5,{1,10;2,20;3,30},2)", u"20"},
      {u"=VLOOKUP(0,{1,10;2,20;3,30},2)", u"#N/A"},
      {u"=VLOOKUP(3,{1,10;2,20;3,30},0)", u"#VALUE!"},
      {u"=VLOOKUP(3,A1:B3,3)", u"#REF!"},
      {u"=VLOOKUP(2,A1:B3,2,FALSE)", u"20"},
      {u"=VLOOKUP(2.5,A1:B3,2,FALSE)", u"#N/A"},
      {u"=VLOOKUP(\"B*\",C1:C3,1,0)", u"banana"},
      {u"=VLOOKUP(\"b~*\",C1:C3,1,0)", u"#N/A"},
      // Wildcards must cover the whole text.
      {u"=VLOOKUP(\"a?c\",C1:C3,1,0)", u"#N/A"},
      {u"=VLOOKUP(\"a?c*\",C1:C3,1,0)", u"abcd"},
      {u"=VLOOKUP(\"*e\",C1:C3,1,0)", u"apple"},
      {u"=HLOOKUP(2,{1,2,3;10,20,30},2)", u"20"},
      {u"=HLOOKUP(2,{1,2,3;10,20,30},3)", u"#REF!"},
      {u"=MATCH(2,{1,2,2,2,3})", u"4"},
      {u"=MATCH(2,{3,2,2,1},-1)", u"2"},
      {u"=MATCH(5,{1,TRUE,7})", u"1"},
      {u"=MATCH(0,{1,2})", u"#N/A"},
      {u"=MATCH(2,A1:B3)", u"#N/A"},
      {u"=MATCH(2,A1:A3,0)", u"2"},
      {u"=MATCH(\"BANANA\",C1:C3,0)", u"2"},
      {u"=MATCH(\"b\",C1:C2)", u"1"},
      {u"=MATCH(E1,{1,0,2},0)", u"2"},
      {u"=MATCH(2,A:A)", u"2"},
      {u"=MATCH(25,B:B)", u"2"},
      {u"=MATCH(99,B:B)", u"3"},
      {u"=LOOKUP(2,{1,2,3},{10,20})", u"20"},
      {u"=LOOKUP(3,{1,2,3},{10,20})", u"#N/A"},
      {u"=LOOKUP(2.5,A1:A3,B1:B3)", u"20"},
      {u"=LOOKUP(2.5,A1:B3)", u"20"},
      {u"=LOOKUP(2,{1,2,3;10,20,30})", u"20"},
  });
}

// Exact searches of numbers in one calculation share an index of the range; it finds the
// first of equal numbers and follows changes between calculations.
TEST_F(LookupFunctionsBook, ExactSearchesInOneCalculationFindTheFirstMatch) {
  // The key 5 stands in both J1 and J3, which is what tells the first match from a later one.
  const int32_t keys[] = {5, 7, 5, 9, 2};
  for (int32_t row = 0; row < 5; ++row) {
    sheet_->SetValue(row, 9, core::Variant(keys[row]));
    sheet_->SetValue(row, 10, core::Variant(core::String(1, static_cast<char16_t>(u'a' + row))));
  }
  // With 2 in J5 and 2.5 in J6, an index that cut its keys to whole numbers would answer 5 instead
  // of 6 for M4.
  sheet_->SetValue(u"J6", core::Variant(2.5));
  // All five formulas are set before the one Calculate call, so their searches of J1:J6 fall into
  // the same calculation. The pointers are read again after the second calculation.
  auto* first = sheet_->SetFormula(u"M1", u"=MATCH(5,J1:J6,0)");
  auto* last = sheet_->SetFormula(u"M2", u"=MATCH(9,J1:J6,0)");
  auto* table = sheet_->SetFormula(u"M3", u"=VLOOKUP(2,J1:K6,2,FALSE)");
  auto* fraction = sheet_->SetFormula(u"M4", u"=MATCH(2.5,J1:J6,0)");
  auto* missing = sheet_->SetFormula(u"M5", u"=MATCH(4,J1:J6,0)");
  book_.Controller().Calculate();
  EXPECT_EQ(core::U8(ResultText(first)), "1");
  EXPECT_EQ(core::U8(ResultText(last)), "4");
  EXPECT_EQ(core::U8(ResultText(table)), "e");
  EXPECT_EQ(core::U8(ResultText(fraction)), "6");
  EXPECT_EQ(core::U8(ResultText(missing)), "#N/A");
  // The range becomes 9, 4, 5, 9, 2, 2.5 once J2 is calculated. The first 5 moves to position 3,
  // the first 9 to position 1, and 4, absent before, is found at 2. An index kept from the first
  // calculation would fail all three expectations.
  sheet_->SetValue(u"J1", core::Variant(int32_t{9}));
  // A formula in the range is calculated as the scan reaches it.
  sheet_->SetFormula(u"J2", u"=2+2");
  book_.Controller().Calculate();
  EXPECT_EQ(core::U8(ResultText(first)), "3");
  EXPECT_EQ(core::U8(ResultText(last)), "1");
  EXPECT_EQ(core::U8(ResultText(missing)), "2");
}

TEST_F(LookupFunctionsBook, ReferencesAndAddresses) {
  // ROW() and COLUMN() without arguments expect 100 and 26, which ties these cases to a formula
  // placed in Z100. A zero row or column in INDEX takes the whole line, so row 2 of A1:B3 sums to
  // 2 + 20 = 22. A negative height in OFFSET extends upwards: -2 from B3 covers B2:B3, 50. CHOOSE
  // cuts 1.9 to 1, and an error in a branch it does not take has no effect.
  Check({
      {u"=INDEX({1,2;3,4},2,1)", u"3"},
      {u"=INDEX(A1:B2,3,1)", u"#REF!"},
      {u"=INDEX(A1:B3,2,2)", u"20"},
      {u"=INDEX((A1:A2,B1:B2),1,1,2)", u"10"},
      {u"=INDEX((A1:A2,B1:B2),1,1,3)", u"#REF!"},
      {u"=INDEX(A1:B3,1,1,0)", u"#VALUE!"},
      {u"=SUM(INDEX(A1:B3,0,2))", u"60"},
      {u"=SUM(INDEX(A1:B3,2,0))", u"22"},
      {u"=OFFSET(A1,1,1)", u"20"},
      {u"=SUM(OFFSET(A1,0,0,3,1))", u"6"},
      {u"=OFFSET(A1,0,0,0,1)", u"#REF!"},
      {u"=SUM(OFFSET(B3,0,0,-2,1))", u"50"},
      {u"=OFFSET(A1,-1,0)", u"#REF!"},
      {u"=ADDRESS(1,1)", u"$A$1"},
      {u"=ADDRESS(2,3,4)", u"C2"},
      {u"=ADDRESS(2,3,4,0)", u"R[2]C[3]"},
      {u"=ADDRESS(5,2,2,0)", u"R5C[2]"},
      {u"=ADDRESS(2,3,3)", u"$C2"},
      // Sheets hold 1,048,576 rows and 16,384 columns.
      {u"=ADDRESS(70000,1)", u"$A$70000"},
      {u"=ADDRESS(1,16384)", u"$XFD$1"},
      {u"=ADDRESS(1048577,1)", u"#VALUE!"},
      {u"=ADDRESS(1,16385)", u"#VALUE!"},
      {u"=ADDRESS(1,1,5)", u"#VALUE!"},
      {u"=ADDRESS(1,1,1,TRUE,\"My Sheet\")", u"'My Sheet'!$A$1"},
      {u"=ADDRESS(1,1,4,TRUE,\"Data\")", u"Data!A1"},
      {u"=INDIRECT(\"\")", u"#REF!"},
      {u"=INDIRECT(\"#n/a\")", u"#N/A"},
      {u"=INDIRECT(\"R1C1\",0)", u"1"},
      {u"=INDIRECT(\"B2\")", u"20"},
      {u"=SUM(INDIRECT(\"A1:A3\"))", u"6"},
      {u"=INDIRECT(\"1+\")", u"#REF!"},
      {u"=ROWS(\"a\")", u"#VALUE!"},
      {u"=ROWS(5)", u"1"},
      {u"=ROWS(A1:B3)", u"3"},
      {u"=COLUMNS({1,2,3})", u"3"},
      {u"=ROW()", u"100"},
      {u"=COLUMN()", u"26"},
      {u"=ROW(A2:A9)", u"2"},
      {u"=COLUMN(C5)", u"3"},
      {u"=ROW(1)", u"#VALUE!"},
      {u"=AREAS((A1:A2,C1:C2))", u"2"},
      {u"=AREAS(A1)", u"1"},
      {u"=FORMULATEXT(D1)", u"=1+1"},
      {u"=FORMULATEXT(A1)", u"#N/A"},
      {u"=CHOOSE(2,10,20)", u"20"},
      {u"=CHOOSE(3,10,20)", u"#VALUE!"},
      {u"=CHOOSE(1.9,10,20)", u"10"},
      {u"=CHOOSE(1,10,1/0)", u"10"},
      {u"=SUM(CHOOSE(2,A1:A3,B1:B3))", u"60"},
      {u"=TRANSPOSE({1,2})", u"#VALUE!"},
  });
  // The two numbers are the rows and columns of the array formula; in the result ";" parts rows
  // and "," parts columns.
  EXPECT_EQ(core::U8(ArrayText(u"=INDEX({1,2;3,4},0,2)", 2, 1)), "2;4");
  EXPECT_EQ(core::U8(ArrayText(u"=TRANSPOSE({1,2;3,4})", 2, 2)), "1,3;2,4");
  EXPECT_EQ(core::U8(ArrayText(u"=TRANSPOSE(A1:B2)", 2, 2)), "1,2;10,20");
  // The index array is applied element by element: index 1 takes the first element of {10,20},
  // index 2 the second element of {30,40}, hence 10,40.
  EXPECT_EQ(core::U8(ArrayText(u"=CHOOSE({1,2},{10,20},{30,40})", 1, 2)), "10,40");
  // An index out of range spoils its own element and leaves its neighbour intact.
  EXPECT_EQ(core::U8(ArrayText(u"=CHOOSE({1,3},10,20)", 1, 2)), "10,#VALUE!");
}

}  // namespace
}  // namespace qv::sheet
