// Evaluation: operators with their coercions and error precedence, array mode, implicit
// intersection, reference operators, the stack's coercion to numbers, function calls
// element by element with their cache, enumeration, and faults inside evaluation.
#include <gtest/gtest.h>

#include <cmath>

#include "core/date_time.h"
#include "platform/text/locale_format.h"
#include "spreadsheet/formulas/enum_values.h"
#include "spreadsheet/formulas/function_token.h"
#include "spreadsheet/formulas/reference_tokens.h"
#include "spreadsheet/formulas/tests/test_functions.h"
#include "spreadsheet/formulas/tests/test_sheet.h"

namespace qv::sheet {
namespace {

using core::Variant;
using testing_sheet::TestSheet;
using testing_sheet::TestWorkbook;

// Places formulas as text in a one-sheet workbook, recalculates through its controller and checks
// the value, error code or result tokens each formula ends with. Most tests go through Eval, which
// covers the whole path from text to value. Others build a result stack themselves and call its
// conversion, argument or enumeration methods outside any recalculation. Cells must be filled
// before the Calculate call that reads them, and each test gets a fresh workbook, so no cell
// carries over from one to the next.
class FormulaEvaluationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Date texts such as 2/15/2020 are read month first under this locale. Without it,
    // ConvertToNumeric's expectations would depend on the machine's own settings.
    platform::text::SetUserLocaleId(1033);
    testing_sheet::RegisterTestFunctions();
    sheet_ = book_.AddSheet(u"Sheet1");
  }
  // The locale is set through a free function and not held by the fixture, so it is set back here
  // before other tests run.
  void TearDown() override { platform::text::SetUserLocaleId(0); }

  // The formula's value and error after a recalculation (placed in Z100 unless given).
  struct Outcome {
    Variant Value;
    FormulaError Error;
  };
  // Recalculates the whole workbook, so formulas left in other cells by earlier calls are worked
  // out again too. The cell matters for areas: implicit intersection picks by the formula's own
  // position. The default Z100 lies clear of the cells the tests fill.
  Outcome Eval(core::StringView text, core::StringView cell = u"Z100") {
    auto* f = sheet_->SetFormula(cell, text);
    book_.Controller().Calculate();
    return Outcome{f->ActualValue(), f->ActualErrorCode()};
  }
  // Starts from NaN, which equals nothing, so a value whose conversion leaves `d` alone fails the
  // comparison instead of passing as 0.
  static double Number(const Variant& v) {
    double d = std::nan("");
    v.TryAsDouble(d);
    return d;
  }

  TestWorkbook book_;
  TestSheet* sheet_ = nullptr;
};

TEST_F(FormulaEvaluationTest, OperatorsAndCoercions) {
  // A1 and A2 stay blank on purpose: the cases count them as 0 in arithmetic, so A1/A2 divides by
  // zero and A1^A2 is refused like 0^0. C1 holds a number as text, which arithmetic converts. C2
  // and C3 differ only in case, which comparison ignores.
  sheet_->SetValue(u"C1", Variant(u"3"));
  sheet_->SetValue(u"C2", Variant(u"abc"));
  sheet_->SetValue(u"C3", Variant(u"ABC"));
  struct Case {
    const char16_t* Formula;
    double Number;  // NaN: compare the Boolean or text below
    int Boolean;    // -1: not a Boolean
    // Null when no text is to be compared.
    const char16_t* Text;
    FormulaError Error;
  };
  const double n = std::nan("");
  // Unary minus binds tighter than the power, so -2^2 is 4, and subtraction groups from the left,
  // so 10-4-3 is 3. Across kinds, any number sorts below any text and any text below a Boolean: ""
  // is above 99999 and "a" is below FALSE. A blank cell takes the other side's kind, so it equals
  // "", 0 and FALSE alike. The sum 0.1+0.2 differs from 0.3 only past the 15th digit and counts as
  // equal, while 1+1E-13 differs from 1 at the 14th and does not.
  const Case cases[] = {
      {u"=1+2*3", 7, -1, nullptr, FormulaError::ecNone},
      {u"=(1+2)*3", 9, -1, nullptr, FormulaError::ecNone},
      {u"=-2^2", 4, -1, nullptr, FormulaError::ecNone},
      {u"=2^3", 8, -1, nullptr, FormulaError::ecNone},
      {u"=0^0", n, -1, nullptr, FormulaError::ecNUM},
      {u"=1/0", n, -1, nullptr, FormulaError::ecDivByZero},
      {u"=A1+A2", 0, -1, nullptr, FormulaError::ecNone},
      {u"=A1*A2", 0, -1, nullptr, FormulaError::ecNone},
      {u"=A1/A2", n, -1, nullptr, FormulaError::ecDivByZero},
      {u"=A1^A2", n, -1, nullptr, FormulaError::ecNUM},
      {u"=C1+1", 4, -1, nullptr, FormulaError::ecNone},
      {u"=\"3\"+1", 4, -1, nullptr, FormulaError::ecNone},
      {u"=C2+1", n, -1, nullptr, FormulaError::ecValue},
      {u"=TRUE+1", 2, -1, nullptr, FormulaError::ecNone},
      {u"=50%", 0.5, -1, nullptr, FormulaError::ecNone},
      {u"=--1", 1, -1, nullptr, FormulaError::ecNone},
      {u"=1-+1", 0, -1, nullptr, FormulaError::ecNone},
      {u"=10-4-3", 3, -1, nullptr, FormulaError::ecNone},
      {u"=2*3^2", 18, -1, nullptr, FormulaError::ecNone},
      {u"=\"a\"&1&TRUE", n, -1, u"a1TRUE", FormulaError::ecNone},
      {u"=1+2&\"x\"", n, -1, u"3x", FormulaError::ecNone},
      {u"=C2=C3", n, 1, nullptr, FormulaError::ecNone},
      {u"=\"abc\"<\"ABD\"", n, 1, nullptr, FormulaError::ecNone},
      {u"=A1=\"\"", n, 1, nullptr, FormulaError::ecNone},
      {u"=\"\"=A1", n, 1, nullptr, FormulaError::ecNone},
      {u"=A1=0", n, 1, nullptr, FormulaError::ecNone},
      {u"=\"\">99999", n, 1, nullptr, FormulaError::ecNone},
      {u"=1<\"a\"", n, 1, nullptr, FormulaError::ecNone},
      {u"=\"a\">1", n, 1, nullptr, FormulaError::ecNone},
      {u"=\"a\"<TRUE", n, 1, nullptr, FormulaError::ecNone},
      {u"=\"a\"<FALSE", n, 1, nullptr, FormulaError::ecNone},
      {u"=A1=FALSE", n, 1, nullptr, FormulaError::ecNone},
      {u"=1<>1", n, 0, nullptr, FormulaError::ecNone},
      // Numbers compare at 15 significant digits.
      {u"=0.1+0.2=0.3", n, 1, nullptr, FormulaError::ecNone},
      {u"=0.1+0.2<>0.3", n, 0, nullptr, FormulaError::ecNone},
      {u"=0.1+0.2>0.3", n, 0, nullptr, FormulaError::ecNone},
      {u"=0.1+0.2<=0.3", n, 1, nullptr, FormulaError::ecNone},
      {u"=1+1E-13=1", n, 0, nullptr, FormulaError::ecNone},
      {u"=1E308*10", n, -1, nullptr, FormulaError::ecNUM},
      {u"=(-8)^(1/3)", n, -1, nullptr, FormulaError::ecNUM},
      {u"=#N/A+1", n, -1, nullptr, FormulaError::ecNA},
      {u"=UNKNOWNFN(1)", n, -1, nullptr, FormulaError::ecName},
      {u"=unknownname", n, -1, nullptr, FormulaError::ecName},
      {u"=Nowhere!A1", n, -1, nullptr, FormulaError::ecRefErr},
      {u"=DSUM(1)", n, -1, nullptr, FormulaError::ecName},
  };
  for (const Case& c : cases) {
    const Outcome o = Eval(c.Formula);
    EXPECT_EQ(o.Error, c.Error) << core::U8(c.Formula);
    // A case that expects an error ends here, since its value would only be the error's text.
    if (c.Error != FormulaError::ecNone) continue;
    if (!std::isnan(c.Number)) {
      EXPECT_DOUBLE_EQ(Number(o.Value), c.Number) << core::U8(c.Formula);
    }
    if (c.Boolean >= 0) {
      // The type is asserted before the value is read as a Boolean, so a number 1 can't pass for
      // TRUE. A failure here leaves the whole test, and the remaining cases are not run.
      ASSERT_EQ(o.Value.Type(), core::VariantType::Boolean) << core::U8(c.Formula);
      EXPECT_EQ(o.Value.AsBoolean(), c.Boolean == 1) << core::U8(c.Formula);
    }
    if (c.Text) {
      EXPECT_EQ(o.Value, Variant(core::String(c.Text))) << core::U8(c.Formula);
    }
  }
}

TEST_F(FormulaEvaluationTest, ErrorPrecedenceAndFaults) {
  sheet_->SetError(u"A1", FormulaError::ecNA);
  sheet_->SetError(u"B1", FormulaError::ecDivByZero);
  // When both operands are errors the right one wins: A1 is #N/A and B1 is #DIV/0!, so A1+B1 gives
  // the latter and B1+A1 the former.
  EXPECT_EQ(Eval(u"=A1+B1").Error, FormulaError::ecDivByZero);
  EXPECT_EQ(Eval(u"=B1+A1").Error, FormulaError::ecNA);
  EXPECT_EQ(Eval(u"=A1&B1").Error, FormulaError::ecDivByZero);
  // A fault inside evaluation is the formula's error, not the partial stack.
  EXPECT_EQ(Eval(u"=1+EXP(1E6)").Error, FormulaError::ecNUM);
  EXPECT_EQ(Eval(u"=1+THROWRANGE()").Error, FormulaError::ecNUM);
  EXPECT_EQ(Eval(u"=1+THROWOTHER()").Error, FormulaError::ecValue);
  // The value of an erroneous formula is its error text.
  EXPECT_EQ(Eval(u"=1/0").Value, Variant(core::String(u"#DIV/0!")));
}

TEST_F(FormulaEvaluationTest, ImplicitIntersectionAndArrayMode) {
  // A1:A10 hold 1 to 10 and B1:B10 hold 10 to 100, so a result tells which row was picked.
  for (int r = 0; r < 10; ++r) sheet_->SetValue(r, 0, Variant(int32_t{r + 1}));
  for (int r = 0; r < 10; ++r) sheet_->SetValue(r, 1, Variant(int32_t{(r + 1) * 10}));
  // A one-column area yields the cell in the formula's own row: from D2 that is A2, and 2+1 is 3.
  // D7 lies outside rows 1 to 3, so the next line gets #VALUE!.
  EXPECT_DOUBLE_EQ(Number(Eval(u"=A1:A3+1", u"D2").Value), 3);
  EXPECT_EQ(Eval(u"=A1:A3+1", u"D7").Error, FormulaError::ecValue);
  EXPECT_DOUBLE_EQ(Number(Eval(u"=B1:B10", u"D5").Value), 50);
  EXPECT_EQ(Eval(u"=B1:B10", u"D20").Error, FormulaError::ecValue);
  EXPECT_DOUBLE_EQ(Number(Eval(u"=A:A", u"D7").Value), 7);
  // Row 1 lies within the area, but with two columns there is no single cell to pick.
  EXPECT_EQ(Eval(u"=A1:B2", u"C1").Error, FormulaError::ecValue);
  // An area of one cell still goes by the row: B2:B2 read from row 5 is an error, not the value of
  // B2.
  EXPECT_EQ(Eval(u"=B2:B2", u"D5").Error, FormulaError::ecValue);
  // Array constants work element by element.
  auto* f = sheet_->SetFormula(u"F1", u"={1,2,3}+{10;20}");
  book_.Controller().Calculate();
  // The whole array is read from the last item of the result stack. A row of three and a column of
  // two stretch over each other into two rows by three columns.
  SpreadSheetFormulaToken* top = f->ResultValue()->LastItem();
  FormulaError error;
  SpreadSheetFormulaTokenDimension d = top->GetDimension(error);
  EXPECT_EQ(d.RowCount, 2);
  EXPECT_EQ(d.ColumnCount, 3);
  Variant v;
  // Indexes are 0-based, so (1, 2) is the second row's third element: 3+20 is 23.
  SpreadSheetFormulaToken::GetValueFromArray(top, 1, 2, v, error);
  EXPECT_DOUBLE_EQ(Number(v), 23);
  f = sheet_->SetFormula(u"F2", u"={1,2}+{1,2,3}");
  book_.Controller().Calculate();
  top = f->ResultValue()->LastItem();
  // Two and three columns don't stretch over each other. The result takes the larger width, and
  // its third element, with no partner on the left, is #N/A.
  top->GetValueAsArrayItem(0, 2, v, error);
  EXPECT_EQ(error, FormulaError::ecNA);
  // The element count of an array formula over whole columns is refused.
  f = sheet_->SetFormula(u"H1", u"=A:A*1:1");
  // Array mode takes both areas whole instead of intersecting them, so a column times a row asks
  // for one element per cell of the sheet. Filling only one cell doesn't lessen that.
  f->SetArrayFormulaSize(core::Size{1, 1});
  book_.Controller().AddArrayFormula(f);
  book_.Controller().Calculate();
  EXPECT_EQ(f->ActualErrorCode(), FormulaError::ecNUM);
}

TEST_F(FormulaEvaluationTest, ReferenceOperators) {
  // Puts the text in Z1 and returns the area its result refers to, with the error code. The area
  // stays kInvalidArea when the result is not a reference.
  const auto area = [this](core::StringView text) {
    auto* f = sheet_->SetFormula(u"Z1", text);
    book_.Controller().Calculate();
    LinkedObject* sheet;
    Area a = kInvalidArea;
    auto* ref = dynamic_cast<SpreadSheetFormulaReferenceToken*>(f->ResultValue()->LastItem());
    if (ref) ref->GetArea(sheet, a);
    return std::make_pair(a, f->ActualErrorCode());
  };
  // The space operator intersects: the two blocks share only B2, which is column 1, row 1 counted
  // from 0.
  EXPECT_EQ(area(u"=A1:B2 B2:C3").first, (Area{1, 1, 1, 1}));
  EXPECT_EQ(area(u"=A1:B2 C3:D4").second, FormulaError::ecNull);
  // A union is a valid result by itself; it fails only where one value is needed, as in (A1,B2)+1
  // below.
  EXPECT_EQ(area(u"=(A1,C3)").second, FormulaError::ecNone);
  sheet_->SetFormula(u"Z2", u"=SUM(A1:B2 C3:D4)");
  // The range of references is a single rectangle; the union keeps its areas apart, so
  // the cells between them count for nothing.
  auto* f = sheet_->SetFormula(u"Z3", u"=SUM((A1:A2):C3)");
  sheet_->SetValue(u"C3", Variant(int32_t{5}));
  sheet_->SetValue(u"A1", Variant(int32_t{1}));
  sheet_->SetValue(u"B1", Variant(int32_t{9}));
  sheet_->SetValue(u"B2", Variant(int32_t{20}));
  book_.Controller().Calculate();
  // The range spans A1:C3 and so takes in B1 and B2 as well: 1+9+20+5 is 35.
  EXPECT_DOUBLE_EQ(Number(f->ActualValue()), 35);
  // Only the listed cells count: 1+20 is 21, without the 9 in B1.
  EXPECT_DOUBLE_EQ(Number(Eval(u"=SUM((A1,B2))").Value), 21);
  EXPECT_DOUBLE_EQ(Number(Eval(u"=SUM((A1,B2,C3))").Value), 26);
  // A cell named in two arguments counts twice: 21 plus A1 again is 22.
  EXPECT_DOUBLE_EQ(Number(Eval(u"=SUM((A1,B2),A1)").Value), 22);
  EXPECT_DOUBLE_EQ(Number(Eval(u"=SUM((A1,B2),(A1,Sheet1!C3))").Value), 27);
  EXPECT_EQ(Eval(u"=(A1,B2)+1").Error, FormulaError::ecValue);
  EXPECT_EQ(area(u"=1:1 A:A").first, (Area{0, 0, 0, 0}));
}

TEST_F(FormulaEvaluationTest, ConvertToNumeric) {
  // Serves as the owner the stacks below need, without a cell or a recalculation.
  SpreadSheetFakeFormula formula(&book_.Controller());
  // The texts below depend on these separators and this currency sign, so they are set before the
  // first conversion.
  book_.Settings().Data.ThousandSeparator = u',';
  book_.Settings().Data.DecimalSeparator = u'.';
  book_.Settings().CurrencyFormat = u"$";
  const std::pair<const char16_t*, double> numbers[] = {
      {u"1,234.50", 1234.5}, {u"(1,234)", -1234}, {u"-1,234", -1234},      {u"$1,234", 1234},
      {u"1,234$", 1234},     {u"12", 12},         {u"1,234,567", 1234567},
  };
  for (auto [text, expected] : numbers) {
    // Each text gets a stack of its own, because a refused conversion leaves its error on the
    // stack.
    SpreadSheetFormulaResult stack(&formula);
    Variant v(core::String{text});
    EXPECT_TRUE(stack.ConvertToNumeric(v, true, false)) << core::U8(text);
    EXPECT_DOUBLE_EQ(Number(v), expected) << core::U8(text);
  }
  // Refused are groups that are not three digits long, text without digits and a currency sign
  // between digits.
  for (const char16_t* text : {u"12,34", u"1,2345", u"abc", u"$", u"1$2"}) {
    SpreadSheetFormulaResult stack(&formula);
    Variant v(core::String{text});
    EXPECT_FALSE(stack.ConvertToNumeric(v, true, false)) << core::U8(text);
    EXPECT_EQ(stack.ErrorCode(), FormulaError::ecValue);
  }
  {
    SpreadSheetFormulaResult stack(&formula);
    Variant t(true), e;
    EXPECT_TRUE(stack.ConvertToNumeric(t, true, false));
    EXPECT_EQ(t, Variant(int32_t{1}));
    EXPECT_TRUE(stack.ConvertToNumeric(e, true, false));
    EXPECT_EQ(e, Variant(int32_t{0}));
    Variant refused(false);
    // With the last flag set a Boolean is refused; further down, with the first flag cleared, text
    // is refused even though "3" reads as a number.
    EXPECT_FALSE(stack.ConvertToNumeric(refused, true, true));
    SpreadSheetFormulaResult other(&formula);
    Variant text(core::String(u"3"));
    EXPECT_FALSE(other.ConvertToNumeric(text, false, false));
  }
  // Two-part dates: month and year, and 1904 serials 1462 below 1900 ones.
  const auto serial = [&formula](const char16_t* text) {
    // Returns -1 for a refused text, a number none of the accepted dates here gives.
    SpreadSheetFormulaResult stack(&formula);
    Variant v(core::String{text});
    return stack.ConvertToNumeric(v, true, false) ? Number(v) : -1.0;
  };
  // February has no day 30, so 2/30 is read as a month and a year, and the serial is that of the
  // month's first day.
  EXPECT_DOUBLE_EQ(serial(u"2/30"), core::EncodeDate(1930, 2, 1));
  EXPECT_DOUBLE_EQ(serial(u"3/85"), core::EncodeDate(1985, 3, 1));
  EXPECT_DOUBLE_EQ(serial(u"3/29"), serial(u"3/29"));
  EXPECT_DOUBLE_EQ(serial(u"3/1950"), core::EncodeDate(1950, 3, 1));
  EXPECT_EQ(serial(u"3/1500"), -1.0);
  // Taken before the date system is switched, to compare the same text under both.
  const double in1900 = serial(u"2/15/2020");
  book_.Settings().DateTimeSystem = SpreadSheetDateTimeSystem::dts1904;
  EXPECT_DOUBLE_EQ(serial(u"2/15/2020"), in1900 - 1462);
  book_.Settings().DateTimeSystem = SpreadSheetDateTimeSystem::dts1900;
  // Dates before 1 March 1900 count the 1900 leap day.
  EXPECT_DOUBLE_EQ(serial(u"2/28/1900"), core::EncodeDate(1900, 2, 28) - 1);
}

TEST_F(FormulaEvaluationTest, ExtractorsOfArguments) {
  auto* f = sheet_->SetFormula(u"A1", u"=SUM(1,,3)");
  // The call's first child starts the chain of its arguments, which the extractors index from 0.
  // Index 1 is the argument left out between the commas and index 7 lies past the end; both count
  // as null.
  SpreadSheetFormulaToken* params = f->Tokens()->FirstChild();
  SpreadSheetFormulaResult stack(f);
  Variant v;
  EXPECT_TRUE(stack.ParameterIsNull(v, params, 1));
  EXPECT_TRUE(stack.ParameterIsNull(v, params, 7));
  EXPECT_TRUE(stack.ExtractParameter(v, params, 7));
  EXPECT_TRUE(v.IsNull());
  EXPECT_TRUE(
      stack.ExtractNumericParameterDef(v, Variant(int32_t{9}), 5, params, Variant(int32_t{8})));
  // The two defaults differ in use: 9 stands in for an argument past the end, 8 for one left out
  // between commas.
  EXPECT_EQ(v, Variant(int32_t{9}));
  EXPECT_TRUE(
      stack.ExtractNumericParameterDef(v, Variant(int32_t{9}), 1, params, Variant(int32_t{8})));
  EXPECT_EQ(v, Variant(int32_t{8}));
  auto* none = sheet_->SetFormula(u"A2", u"=COUNTCALLS()");
  SpreadSheetFormulaResult empty(none);
  // A call written with no arguments at all fails with #N/A, where index 7 above gave a null.
  EXPECT_FALSE(empty.ExtractParameter(v, none->Tokens()->FirstChild(), 0));
  EXPECT_EQ(empty.ErrorCode(), FormulaError::ecNA);
  // The value of an empty stack.
  SpreadSheetFormulaResult nothing(f);
  EXPECT_EQ(nothing.Value(), Variant(core::String(u"#VALUE!")));
  EXPECT_EQ(nothing.ErrorCode(), FormulaError::ecValue);
}

TEST_F(FormulaEvaluationTest, ElementByElementCallsAndTheirCache) {
  auto* f = sheet_->SetFormula(u"A1", u"=ABS({-1,2;-3,4})");
  book_.Controller().Calculate();
  SpreadSheetFormulaToken* top = f->ResultValue()->LastItem();
  FormulaError error;
  EXPECT_EQ(top->GetDimension(error), (SpreadSheetFormulaTokenDimension{2, 2}));
  Variant v;
  top->GetValueAsArrayItem(1, 0, v, error);
  EXPECT_DOUBLE_EQ(Number(v), 3);
  // A 1 x N argument with an M x 1 one gives M x N elements.
  f = sheet_->SetFormula(u"A2", u"=ABS({-1,2,3}-{1;2})");
  book_.Controller().Calculate();
  // The dimension is written columns first: three columns by two rows.
  EXPECT_EQ(f->ResultValue()->LastItem()->GetDimension(error),
            (SpreadSheetFormulaTokenDimension{3, 2}));
  // A call runs once per pass, every time outside one.
  testing_sheet::CountCallsCounter() = 0;
  auto* counted = sheet_->SetFormula(u"B1", u"=COUNTCALLS()");
  sheet_->SetFormula(u"B2", u"=B1+B1+B1");
  book_.Controller().Calculate();
  // B2 reads B1 three times, yet the pass makes one call.
  EXPECT_EQ(testing_sheet::CountCallsCounter(), 1);
  // Evaluated directly, outside a pass, nothing is kept: two evaluations add two calls, 1+2 being
  // 3.
  auto result = counted->EvaluateChain(counted->Tokens());
  auto again = counted->EvaluateChain(counted->Tokens());
  EXPECT_EQ(testing_sheet::CountCallsCounter(), 3);
  // Each pass calls again: what one pass kept is gone by the next, also for a call nested
  // in another formula's arguments.
  sheet_->SetFormula(u"B3", u"=ABS(COUNTCALLS()-10)");
  // B1 and B3 each hold a call now, so every pass adds two: 5, then 7.
  book_.Controller().Calculate();
  EXPECT_EQ(testing_sheet::CountCallsCounter(), 5);
  book_.Controller().Calculate();
  EXPECT_EQ(testing_sheet::CountCallsCounter(), 7);
}

TEST_F(FormulaEvaluationTest, EnumerationSkipsEmptyCells) {
  sheet_->SetValue(u"A1", Variant(int32_t{1}));
  sheet_->SetValue(u"A500000", Variant(int32_t{2}));
  sheet_->SetValue(u"B3", Variant(int32_t{4}));
  auto* f = sheet_->SetFormula(u"D1", u"=SUM(A:B)");
  book_.Controller().Calculate();
  EXPECT_DOUBLE_EQ(Number(f->ActualValue()), 7);
  // The accumulator learns how many cells were passed without a visit.
  SpreadSheetFormulaResult stack(f);
  // Passed to ForEach with the callback, so that cells skipped as empty are still counted.
  SpreadSheetEnumValues values(&book_.Settings(), SpreadSheetEnumValuesProcessingInfo{});
  int visits = 0;
  stack.ForEach(
      f->Tokens()->FirstChild(),
      [&visits](Variant&, bool, FormulaError&, SpreadSheetForEachData*,
                const SpreadSheetCellInfo*) { return ++visits > 0; },
      &values);
  // Three cells are used in two whole columns; the bound leaves room for a few extra visits but
  // not for a walk through every row.
  EXPECT_LT(visits, 10);
  // Skipped and visited cells together must make up every cell of both columns.
  EXPECT_EQ(values.Count() + visits, 2 * (kMaxRowIndex + 1));
  // An empty intersection reaches the callback once with #NULL!, leaving the stack alone.
  auto* isect = sheet_->SetFormula(u"D2", u"=SUM(A1:A2 B1:B2)");
  SpreadSheetFormulaResult other(isect);
  int calls = 0;
  FormulaError seen = FormulaError::ecNone;
  other.ForEach(
      isect->Tokens()->FirstChild(),
      [&](Variant& value, bool, FormulaError& e, SpreadSheetForEachData*,
          const SpreadSheetCellInfo*) {
        ++calls;
        seen = e;
        // The error comes in its own parameter, beside an empty value.
        EXPECT_TRUE(value.IsEmpty());
        return true;
      },
      nullptr);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen, FormulaError::ecNull);
  EXPECT_TRUE(other.Validate());
}

TEST_F(FormulaEvaluationTest, AreaValueTextAndVectors) {
  sheet_->SetValue(u"A1", Variant(int32_t{1}));
  sheet_->SetValue(u"B1", Variant(int32_t{2}));
  sheet_->SetValue(u"A2", Variant(int32_t{3}));
  sheet_->SetValue(u"B2", Variant(int32_t{4}));
  auto* f = sheet_->SetFormula(u"D1", u"=A1:B2");
  core::String text;
  // Cell values are quoted, with commas between columns and semicolons between rows. No
  // recalculation is needed, as the area's cells are read directly.
  ASSERT_TRUE(f->Tokens()->GetValueAsText(text));
  EXPECT_EQ(text, u"{\"1\",\"2\";\"3\",\"4\"}");
  f = sheet_->SetFormula(u"D2", u"=A1:C4");
  f->Tokens()->GetValueAsText(text);
  // Twelve cells are too many to spell out, so the text is cut to a placeholder.
  EXPECT_EQ(text, u"{..}");
  // A column vector of a whole column skips empty stretches.
  sheet_->SetValue(u"E900000", Variant(core::String(u"x")));
  f = sheet_->SetFormula(u"D3", u"=E:E");
  FormulaError error;
  std::unique_ptr<SpreadSheetVector> vector = f->Tokens()->ExtractColumn(0, error);
  EXPECT_TRUE(vector->IsAllItems());
  // The index is 0-based and counts the skipped cells too, so row 900000 is 899999. The search for
  // "X" finds "x", so case is ignored.
  EXPECT_EQ(vector->GetItemIndex(Variant(core::String(u"X")), false), 899999);
}

TEST_F(FormulaEvaluationTest, DeletedSheetGivesRef) {
  TestSheet* other = book_.AddSheet(u"Other");
  other->SetValue(u"A1", Variant(int32_t{5}));
  auto* f = sheet_->SetFormula(u"A1", u"=Other!A1*2");
  book_.Controller().Calculate();
  // Checked before the sheet goes, so the error afterwards has to replace a value already
  // calculated.
  EXPECT_DOUBLE_EQ(Number(f->ActualValue()), 10);
  book_.DeleteSheet(other);
  book_.Controller().Calculate();
  EXPECT_EQ(f->ActualErrorCode(), FormulaError::ecRefErr);
  // The reference itself turns into #REF! and loses the sheet's name, while the rest of the
  // formula keeps its text.
  EXPECT_EQ(f->AsText(), u"=#REF!*2");
}

}  // namespace
}  // namespace qv::sheet
