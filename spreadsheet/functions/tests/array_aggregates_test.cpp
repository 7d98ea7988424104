// SUBTOTAL with its filter, SKEW, SUMPRODUCT, the paired sums, MMULT and the legacy
// statistical names.
#include "spreadsheet/formulas/function_repository.h"
#include "spreadsheet/functions/tests/function_test_book.h"

namespace qv::sheet {
namespace {

// Fills one sheet with numbers, a nested subtotal, text, an error and hidden rows, then compares
// formulas over it with their expected display texts. The mix is chosen so that a wrongly counted
// cell changes the total. Check takes pairs of formula and text, while ArrayText serves the
// results wanted as arrays. The last test also looks up entries in the function repository. SetUp
// runs before each test, so changing one cell here can shift expected values in several tests.
class ArrayAggregatesBook : public testing_sheet::FunctionTestBook {
 protected:
  void SetUp() override {
    // Has to come first: the lines below already write to sheet_, which this class does not
    // declare itself.
    FunctionTestBook::SetUp();
    // B1:B7 = 1, 2, 4 (hidden), a subtotal of B1:B2, "x", 10, #N/A (hidden).
    sheet_->SetValue(u"B1", core::Variant(int32_t{1}));
    sheet_->SetValue(u"B2", core::Variant(int32_t{2}));
    sheet_->SetValue(u"B3", core::Variant(int32_t{4}));
    // B4 evaluates to 3. SUM over B1:B6 counts it and gives 20, SUBTOTAL leaves it out and gives
    // 17.
    sheet_->SetFormula(u"B4", u"=SUBTOTAL(9,B1:B2)");
    sheet_->SetValue(u"B5", core::Variant(core::String(u"x")));
    sheet_->SetValue(u"B6", core::Variant(int32_t{10}));
    sheet_->SetError(u"B7", FormulaError::ecNA);
    // Row indexes start at 0, so 2 and 6 hide rows 3 and 7, those of B3 and B7.
    sheet_->SetRowHidden(2, true);
    sheet_->SetRowHidden(6, true);
    // D1:E3 = 1, 2 / (empty), 5 / 3, 4.
    sheet_->SetValue(u"D1", core::Variant(int32_t{1}));
    // D2 is never set. SUMPRODUCT takes it as 0 (2 + 0 + 12 = 14), and SUMXMY2 drops the whole
    // pair: 1 + 1 = 2, where a zero would add 25.
    sheet_->SetValue(u"D3", core::Variant(int32_t{3}));
    sheet_->SetValue(u"E1", core::Variant(int32_t{2}));
    sheet_->SetValue(u"E2", core::Variant(int32_t{5}));
    sheet_->SetValue(u"E3", core::Variant(int32_t{4}));
  }
};

TEST_F(ArrayAggregatesBook, SubtotalSkipsNestedSubtotalsAndHiddenRows) {
  // Codes from 101 also leave out hidden rows: 1 + 2 + 4 + 10 = 17 becomes 13 without B3, and the
  // #N/A in hidden B7 no longer surfaces. A fractional code is cut, so 9.9 acts as 9.
  Check({
      {u"=SUBTOTAL(9,B1:B6)", u"17"},
      {u"=SUBTOTAL(109,B1:B6)", u"13"},
      {u"=SUBTOTAL(9,B1:B7)", u"#N/A"},
      {u"=SUBTOTAL(109,B1:B7)", u"13"},
      {u"=SUBTOTAL(2,B1:B7)", u"4"},
      {u"=SUBTOTAL(102,B1:B7)", u"3"},
      {u"=SUBTOTAL(3,B1:B7)", u"6"},
      {u"=SUBTOTAL(103,B1:B7)", u"4"},
      {u"=SUBTOTAL(1,B1:B6)", u"4.25"},
      {u"=SUBTOTAL(101,B1:B6)", u"4.33333333333333"},
      {u"=SUBTOTAL(4,B1:B6)", u"10"},
      {u"=SUBTOTAL(5,B1:B6)", u"1"},
      {u"=SUBTOTAL(6,B1:B6)", u"80"},
      {u"=SUBTOTAL(106,B1:B6)", u"20"},
      {u"=SUBTOTAL(7,B1:B3)", u"1.52752523165195"},
      {u"=SUBTOTAL(8,B1:B3)", u"1.24721912892465"},
      {u"=SUBTOTAL(10,B1:B3)", u"2.33333333333333"},
      {u"=SUBTOTAL(111,B1:B3)", u"0.25"},
      {u"=SUBTOTAL(109,B1:B2,B6,B7)", u"13"},
      {u"=SUBTOTAL(9.9,B1:B2)", u"3"},
      {u"=SUBTOTAL(12,B1:B2)", u"#VALUE!"},
      {u"=SUBTOTAL(0,B1:B2)", u"#VALUE!"},
      {u"=SUBTOTAL(100,B1:B2)", u"#VALUE!"},
      {u"=SUBTOTAL(9,1,2)", u"#VALUE!"},
      {u"=SUBTOTAL(9,{1,2})", u"#VALUE!"},
      // A formula that calls SUBTOTAL anywhere is skipped; other formulas count.
      {u"=SUBTOTAL(9,B4,B1)", u"1"},
      {u"=SUM(B1:B6)", u"20"},
      // SKEW leaves out hidden rows even outside SUBTOTAL: 1, 2, 3 and 10.
      {u"=SKEW(B1:B6)", u"1.76363261480389"},
      {u"=SKEW(3,4,5,2,3,4,5,6,4,7)", u"0.359543071406797"},
      {u"=SKEW.P(3,4,5,2,3,4,5,6,4,7)", u"0.303193339354144"},
      {u"=SKEW(1,2)", u"#DIV/0!"},
      {u"=SKEW(2,2,2)", u"#DIV/0!"},
      {u"=SKEW(1,2,\"x\")", u"#VALUE!"},
  });
}

TEST_F(ArrayAggregatesBook, ProductSumsPairedSumsAndMatrixProducts) {
  // The paired sums match elements by count and not by orientation, so a row of three pairs with a
  // column of three. A size mismatch in SUMPRODUCT wins over the error in 1/0.
  Check({
      {u"=SUMPRODUCT({1,2},{3,4})", u"11"},
      {u"=SUMPRODUCT({1,2},{3,4,5})", u"#VALUE!"},
      {u"=SUMPRODUCT({\"a\"})", u"#VALUE!"},
      {u"=SUMPRODUCT({TRUE})", u"0"},
      {u"=SUMPRODUCT(D1:D3,E1:E3)", u"14"},
      {u"=SUMPRODUCT(D1:D3*E1:E3)", u"14"},
      {u"=SUMPRODUCT((E1:E3>2)*E1:E3)", u"9"},
      {u"=SUMPRODUCT(D1:D3,1/0)", u"#VALUE!"},
      {u"=SUMPRODUCT(D1:D3,D1:D3/0)", u"#DIV/0!"},
      {u"=SUMPRODUCT(B5:B6)", u"10"},
      {u"=SUMPRODUCT(B5)", u"#VALUE!"},
      {u"=SUMX2MY2({1,2,3},{1;2;3})", u"0"},
      {u"=SUMX2PY2({1,2},{3,4})", u"30"},
      {u"=SUMXMY2({1,2,3},{1,2,3,4})", u"#N/A"},
      {u"=SUMXMY2(D1:D3,E1:E3)", u"2"},
      {u"=SUMX2MY2({TRUE},{1})", u"0"},
      {u"=SUMXMY2(B5,1)", u"#VALUE!"},
      {u"=SUMXMY2(B7,1)", u"#N/A"},
      {u"=MMULT({1,2},{3;4})", u"11"},
      {u"=MMULT({1,2},{3,4})", u"#VALUE!"},
      {u"=MMULT({1,\"a\"},{3;4})", u"#VALUE!"},
      {u"=MMULT({1,2},B6:B7)", u"#N/A"},
      // A product past the element cap of array results is refused before any cell is read.
      {u"=MMULT(J:J,2:2)", u"#NUM!"},
  });
  // Commas part columns and semicolons part rows. The first row is 1*5 + 2*7 = 19 and 1*6 + 2*8 =
  // 22.
  EXPECT_EQ(core::U8(ArrayText(u"=MMULT({1,2;3,4},{5,6;7,8})", 2, 2)), "19,22;43,50");
  EXPECT_EQ(core::U8(ArrayText(u"=MMULT(D1:E1,{1;1})", 1, 1)), "3");
}

TEST_F(ArrayAggregatesBook, LegacyNamesComputeAsTheirTwins) {
  // For 1, 2, 4 the squared deviations sum to 14/3; VARP divides by 3 and gives 1.5556. The sample
  // forms divide by n - 1, hence #DIV/0! for a single number.
  Check({
      {u"=VAR(1,2,3)", u"1"},
      {u"=STDEV(1,2,3,4)", u"1.29099444873581"},
      {u"=STDEVP(1,2,4)", u"1.24721912892465"},
      {u"=VARP(1,2,4)", u"1.55555555555556"},
      {u"=STDEV(5)", u"#DIV/0!"},
      {u"=VAR(B1:B3,\"x\")", u"#VALUE!"},
      {u"=MODE(1,2,2)", u"#NAME?"},
  });
  SpreadSheetFunctionsRepository& repository = SpreadSheetFunctionsRepository::Instance();
  // An ASSERT, because the next line dereferences the same lookup.
  ASSERT_NE(repository.GetInfoByID(12), nullptr);
  EXPECT_EQ(core::U8(repository.GetInfoByID(12)->Name), "STDEV");
  // STDEVP and STDEV.P are two entries with their own numbers and categories.
  SpreadSheetFunctionInfo* legacy = repository.GetInfoByName(u"STDEVP");
  SpreadSheetFunctionInfo* modern = repository.GetInfoByName(u"_xlfn.STDEV.P");
  ASSERT_TRUE(legacy && modern);
  // Compares pointers: two names resolving to one shared entry would fail here.
  EXPECT_NE(legacy, modern);
  EXPECT_EQ(legacy->Token, 193);
  EXPECT_EQ(legacy->TypeID, SpreadSheetFunctionType::ftCompatibility);
  EXPECT_EQ(modern->Token, 255);
  EXPECT_EQ(core::U8(repository.GetInfoByName(u"VAR.P")->Name), "VAR.P");
  // MODE is found by name but its entry is not valid, which agrees with the #NAME? above.
  EXPECT_FALSE(repository.GetInfoByName(u"MODE")->IsValid());
}

}  // namespace
}  // namespace qv::sheet
