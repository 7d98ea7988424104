// The math functions over argument lists, ranges and arrays: SUM, SUMSQ and PRODUCT on the
// value accumulator, SUBTOTAL over the statistical aggregates, SUMPRODUCT, SUMX2MY2,
// SUMX2PY2, SUMXMY2 and MMULT over their own element walks.
#include <cmath>
#include <memory>
#include <vector>

#include "spreadsheet/formulas/enum_values.h"
#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/formulas/reference_tokens.h"
#include "spreadsheet/functions/function_helpers.h"
#include "spreadsheet/functions/functions.h"
#include "spreadsheet/functions/statistical_aggregates.h"
#include "spreadsheet/values/format_settings.h"

namespace qv::sheet {

namespace {

using core::Variant;
using Result = SpreadSheetFormulaResult;
using Token = SpreadSheetFormulaToken;
using Kind = SpreadSheetFunctionParamKind;

// The step decides both the starting value and how each number is folded in, so a new step needs a
// seed and a case in both switches below.
enum class RangeMathStep { Sum, SumOfSquares, Product };

// Every value of the arguments from `params` on: an error stops the walk with that error;
// numbers (dates as serials, Booleans and number texts given directly) are combined; a
// value from a range that is no number is ignored, a direct one gives #VALUE!. The flags
// are SUBTOTAL's (the cell filter, references only).
void RangeMathAccumulate(Result& sender, Token* params, RangeMathStep step,
                         const StatAggregateFlags& flags = {}) {
  // The accumulator and the tests for the cell filter read the same settings, so the fast range
  // path and the filtered path cannot disagree about which cells count.
  const SpreadSheetEnumValuesProcessingInfo info = StatProcessingInfo(flags);
  SpreadSheetEnumValues values(&sender.FormatSettings(), info);
  // A product has to start at 1, because 0 would absorb every factor. The running value stays in
  // long double and is narrowed to double once, when the result is added.
  long double result = step == RangeMathStep::Product ? 1 : 0;
  // SUBTOTAL passes on whatever follows its first argument, so a null list can arrive here and
  // gives #N/A.
  if (!params) {
    sender.SetError(FormulaError::ecNA);
    return;
  }
  // This takes the values that reach the callback one at a time, while the sinks below take runs
  // of range numbers. Both write to the same result, so direct arguments and ranges can be mixed
  // in any order.
  const auto combine = [&](double d) {
    switch (step) {
      case RangeMathStep::Sum:
        result += d;
        break;
      case RangeMathStep::SumOfSquares:
        // One factor is widened before the multiplication, so the square is not rounded to double
        // first.
        result += static_cast<long double>(d) * d;
        break;
      case RangeMathStep::Product:
        result *= d;
        break;
    }
  };
  // Without a cell filter the numbers of range cells come straight from the walk.
  if (!info.ForSubTotal && !info.IgnoreHiddenRows && !info.ErrorIfNonReferenceToken &&
      step == RangeMathStep::Sum)
    values.SetRangeSumSink([&](long double sum) { result += sum; });
  else if (!info.ForSubTotal && !info.IgnoreHiddenRows && !info.ErrorIfNonReferenceToken)
    values.SetRangeNumberSink([&](const double* numbers, size_t count) {
      // In a local, so the run adds in a register.
      long double run = result;
      // The step is tested once for the whole run and not once for each number.
      switch (step) {
        case RangeMathStep::Sum:
          for (size_t i = 0; i < count; ++i) run += numbers[i];
          break;
        case RangeMathStep::SumOfSquares:
          for (size_t i = 0; i < count; ++i)
            run += static_cast<long double>(numbers[i]) * numbers[i];
          break;
        case RangeMathStep::Product:
          for (size_t i = 0; i < count; ++i) run *= numbers[i];
          break;
      }
      // Storing the run lets the next one continue from it: for PRODUCT, a run of 2 and 3 takes
      // the result from 1 to 6, and a later run of 4 takes it to 24.
      result = run;
    });
  for (Token* param = params; param && !values.IsFinalResult(); param = param->Next()) {
    StatForEach(
        sender, param,
        [&](Variant& value, bool canConvert, FormulaError& error, SpreadSheetForEachData*,
            const SpreadSheetCellInfo* cell) {
          // The filter comes before the error test on purpose: a cell that does not count must not
          // pass on its error either. Clearing the error and returning true moves the walk to the
          // next cell.
          if (!StatCellFilter(info, cell)) {
            error = FormulaError::ecNone;
            return true;
          }
          // A value without a cell did not come from a reference. SUBTOTAL asks for references
          // only, so such a value ends the walk with #VALUE!.
          if (info.ErrorIfNonReferenceToken && cell == nullptr) {
            values.SetErrorCode(FormulaError::ecValue);
            return false;
          }
          if (error != FormulaError::ecNone) {
            values.SetErrorCode(error);
            return false;
          }
          // A value that has a cell follows the range rules even where conversion is allowed, so
          // text in a referenced cell is ignored and not reported.
          const bool direct = canConvert && cell == nullptr;
          double d;
          if (!values.CheckValueOnNumeric(value, direct, true, d)) {
            // Only a direct value that is present and cannot be read as a number is an error. An
            // empty one is passed over, as text in a range is.
            if (direct && !value.IsEmpty()) {
              values.SetErrorCode(FormulaError::ecValue);
              return false;
            }
            return true;
          }
          combine(d);
          return true;
        },
        values);
    // An error the walk left on the sender is copied to the accumulator, because the check after
    // the loop looks only there.
    if (!sender.Validate()) values.SetErrorCode(sender.ErrorCode());
  }
  if (!values.Validate()) {
    sender.SetError(values.ErrorCode());
    return;
  }
  // Without this, a PRODUCT that met no number would return its seed 1; it returns 0. The sums
  // need no such case, as their seed is already 0.
  if (step == RangeMathStep::Product && values.NumericCount() == 0) {
    sender.AddValue(int32_t{0});
    return;
  }
  sender.AddValue(static_cast<double>(result));
}

void fnSum(Result& sender, Token* params) {
  RangeMathAccumulate(sender, params, RangeMathStep::Sum);
}
void fnSumSq(Result& sender, Token* params) {
  RangeMathAccumulate(sender, params, RangeMathStep::SumOfSquares);
}
void fnProduct(Result& sender, Token* params) {
  RangeMathAccumulate(sender, params, RangeMathStep::Product);
}

// SUBTOTAL(function_num, references...): 1 to 11 and 101 to 111 (hidden rows skipped) pick
// the aggregate; cells that are themselves subtotals never count.
void fnSubTotal(Result& sender, Token* params) {
  Variant number;
  if (!sender.ExtractNumericParameter(number, params, 0)) return;
  double d = 0;
  number.TryAsDouble(d);
  // Fractions are cut off before the range check, so 9.7 selects 9 and 111.5 selects 111, while
  // 0.9 becomes 0 and is refused.
  const double k = std::trunc(d);
  // Written as a negated test so that NaN, which fails every comparison, is refused too. It also
  // keeps the cast in the switch within range.
  if (!((k >= 1 && k <= 11) || (k >= 101 && k <= 111))) {
    sender.SetError(FormulaError::ecValue);
    return;
  }
  StatAggregateFlags flags;
  flags.ForSubTotal = true;
  flags.ErrorIfNonReferenceToken = true;
  flags.IgnoreHiddenRows = k > 100;
  Token* refs = params->Next();
  // The remainder folds both number ranges onto one set of cases, 109 to 9 and 101 to 1. The
  // hidden-row choice was stored in the flags above, so nothing is lost here.
  switch (static_cast<int>(k) % 100) {
    case 1:
      StatAverage(sender, refs, flags, false);
      break;
    case 2:
      StatCount(sender, refs, flags);
      break;
    case 3:
      StatCountA(sender, refs, flags);
      break;
    case 4:
      // The Boolean after the references is the only difference between 4, the maximum, and 5, the
      // minimum.
      StatMaxMin(sender, refs, true, flags, false);
      break;
    case 5:
      StatMaxMin(sender, refs, false, flags, false);
      break;
    case 6:
      // With these flags the accumulator installs no sink, so each cell goes through the callback
      // and its filter.
      RangeMathAccumulate(sender, refs, RangeMathStep::Product, flags);
      break;
    case 7:
      // 7 and 10 are the sample forms and 8 and 11 the population forms, told apart by the 1 or 0
      // passed after the references.
      StatStdDev(sender, refs, 1, flags, false);
      break;
    case 8:
      StatStdDev(sender, refs, 0, flags, false);
      break;
    case 9:
      RangeMathAccumulate(sender, refs, RangeMathStep::Sum, flags);
      break;
    case 10:
      StatVariance(sender, refs, 1, flags, false);
      break;
    // After the range check only 11 and 111 can arrive here.
    default:
      StatVariance(sender, refs, 0, flags, false);
      break;
  }
}

// An argument taken whole: its stack (kept alive while the token is read) and its token.
struct RangeMathOperand {
  // Null when the argument's own token is used as it stands. Otherwise it must live as long as
  // Value is read, since Value then points into it.
  std::unique_ptr<Result> Stack;
  // Not owned: it points either at a token of the formula or at the last item of Stack.
  Token* Value = nullptr;
  SpreadSheetFormulaTokenDimension Dimension;
};

// A null token gives false, because dynamic_cast of a null pointer yields null.
bool RangeMathIsReference(const Token* token) {
  return dynamic_cast<const SpreadSheetFormulaReferenceToken*>(token) != nullptr;
}

// The argument as one token: a single reference or array constant as it stands, anything
// else evaluated element by element. False (with the stack's error set) on an error.
bool RangeMathOperandOf(Result& sender, Token* param, bool evaluateAll, RangeMathOperand& out) {
  Token* first = param ? param->FirstChild() : nullptr;
  if (!first) {
    sender.SetError(FormulaError::ecValue);
    return false;
  }
  // References always stay as they are, so callers can still recognise an area. An array constant
  // stays only when evaluateAll is false, as the paired sums ask; SUMPRODUCT and MMULT have it
  // evaluated. An argument such as A1:A3*2 has more than one token and is evaluated in either
  // case.
  if (!first->Next() && (RangeMathIsReference(first) ||
                         (!evaluateAll && dynamic_cast<SpreadSheetFormulaArrayToken*>(first)))) {
    out.Value = first;
  } else {
    out.Stack = sender.Owner()->EvaluateChainAsArray(first);
    if (!out.Stack->Validate()) {
      sender.SetError(out.Stack->ErrorCode());
      return false;
    }
    // The pointer stays valid only because Stack moved into the operand with it.
    out.Value = out.Stack->LastItem();
    if (!out.Value) {
      sender.SetError(FormulaError::ecValue);
      return false;
    }
  }
  FormulaError error = FormulaError::ecNone;
  out.Dimension = out.Value->GetDimension(error);
  if (error != FormulaError::ecNone) {
    sender.SetError(error);
    return false;
  }
  return true;
}

bool RangeMathIsNumber(const Variant& value) {
  return value.IsNumeric();
}

// Gives 0 when the conversion fails, so callers test RangeMathIsNumber first to tell that from a
// real 0.
double RangeMathNumber(const Variant& value) {
  double d = 0;
  value.TryAsDouble(d);
  return d;
}

// Multiplies the operands position by position and adds the products: {1,2} with {3,4} gives 3 + 8
// = 11. A value that is no number makes its position 0, and the result is #VALUE! only if no
// position was valid.
void fnSumProduct(Result& sender, Token* params) {
  const int32_t count = Result::GetParamsCount(params);
  if (count == 0 || !sender.Owner()) {
    sender.SetError(FormulaError::ecValue);
    return;
  }
  std::vector<RangeMathOperand> operands(static_cast<size_t>(count));
  Token* param = params;
  for (RangeMathOperand& operand : operands) {
    if (!RangeMathOperandOf(sender, param, true, operand)) return;
    param = param->Next();
  }
  const SpreadSheetFormulaTokenDimension dimension = operands[0].Dimension;
  // The dimensions themselves must match, not just the element counts as in RangeMathPairSum,
  // because one row and column pair is used to read every operand.
  for (const RangeMathOperand& operand : operands)
    if (!(operand.Dimension == dimension)) {
      sender.SetError(FormulaError::ecValue);
      return;
    }
  // The token types are worked out once here, ahead of the element loops that consult them for
  // each value that is no number.
  std::vector<bool> multiCellArea(operands.size()), isArray(operands.size());
  for (size_t i = 0; i < operands.size(); ++i) {
    // An area of one cell does not qualify, so a blank in it is not excused below.
    multiCellArea[i] = dynamic_cast<SpreadSheetFormulaAreaReferenceToken*>(operands[i].Value) &&
                       operands[i].Dimension.Count() > 1;
    isArray[i] = dynamic_cast<SpreadSheetFormulaArrayToken*>(operands[i].Value) != nullptr;
  }
  // Every setting other than the 1904 system is treated as the 1900 system.
  const bool dates1900 =
      sender.FormatSettings().DateTimeSystem != SpreadSheetDateTimeSystem::dts1904;
  long double sum = 0;
  bool anyValid = false;
  for (int32_t row = 0; row < dimension.RowCount; ++row)
    for (int32_t column = 0; column < dimension.ColumnCount; ++column) {
      double p = 1;
      bool valid = true;
      // Factors are taken until the product is 0; operands after that one are not read at this
      // position.
      for (size_t i = 0; i < operands.size() && p != 0; ++i) {
        Variant value;
        FormulaError error = FormulaError::ecNone;
        operands[i].Value->GetValueAsArrayItem(row, column, value, error);
        if (error != FormulaError::ecNone) {
          sender.SetError(error);
          return;
        }
        if (RangeMathIsNumber(value)) {
          // Only values typed as dates are shifted: a date with serial 60 counts as 59, one with
          // 61 stays 61, and a plain number 60 stays 60.
          double d = RangeMathNumber(value);
          // The 1900 system's serials up to 60 count a day that never was.
          if (dates1900 && value.Type() == core::VariantType::Date && d <= 60) d -= 1;
          p *= d;
          continue;
        }
        p = 0;
        // A blank in a multi-cell area and a Boolean in an array add nothing but leave the
        // position valid. Text, or a Boolean from a reference, makes the position invalid.
        const bool excused = ((value.IsEmpty() || value.IsNull()) && multiCellArea[i]) ||
                             (value.Type() == core::VariantType::Boolean && isArray[i]);
        if (!excused) valid = false;
      }
      sum += p;
      anyValid = anyValid || valid;
    }
  // One valid position is enough for a number. Areas of blanks therefore give 0, while areas
  // holding nothing but text give #VALUE!.
  if (!anyValid) {
    sender.SetError(FormulaError::ecValue);
    return;
  }
  sender.AddValue(static_cast<double>(sum));
}

// The first two square each side before combining, the last squares the difference: for 5 and 3
// the terms are 16, 34 and 4.
enum class RangeMathPairTerm { X2MinusY2, X2PlusY2, XMinusY2 };

void RangeMathPairSum(Result& sender, Token* params, RangeMathPairTerm term) {
  if (Result::GetParamsCount(params) < 2 || !sender.Owner()) {
    sender.SetError(FormulaError::ecNA);
    return;
  }
  RangeMathOperand x, y;
  // The second argument is evaluated only if the first succeeded, and the failing one has already
  // put its error on the sender.
  if (!RangeMathOperandOf(sender, params, false, x) ||
      !RangeMathOperandOf(sender, params->Next(), false, y))
    return;
  // Only the counts have to agree, so a 1 by 6 range can be paired with a 2 by 3 one; elements are
  // matched in reading order.
  if (x.Dimension.Count() != y.Dimension.Count()) {
    sender.SetError(FormulaError::ecNA);
    return;
  }
  const bool xArray = dynamic_cast<SpreadSheetFormulaArrayToken*>(x.Value) != nullptr;
  const bool yArray = dynamic_cast<SpreadSheetFormulaArrayToken*>(y.Value) != nullptr;
  double sum = 0;
  bool anyValid = false;
  for (int32_t row = 0; row < x.Dimension.RowCount; ++row)
    for (int32_t column = 0; column < x.Dimension.ColumnCount; ++column) {
      // The position of the element of x in reading order, turned back into a row and column of y
      // below. With x 2 by 3 and y 3 by 2, row 1 and column 2 give 5, which is row 2 and column 1
      // of y. It is widened first so the product cannot overflow 32 bits.
      const int64_t n = int64_t{row} * x.Dimension.ColumnCount + column;
      Variant a, b;
      FormulaError error = FormulaError::ecNone;
      x.Value->GetValueAsArrayItem(row, column, a, error);
      // y is read only when x gave no error, so the error of x wins when both hold one.
      if (error == FormulaError::ecNone)
        y.Value->GetValueAsArrayItem(static_cast<int32_t>(n / y.Dimension.ColumnCount),
                                     static_cast<int32_t>(n % y.Dimension.ColumnCount), b, error);
      if (error != FormulaError::ecNone) {
        sender.SetError(error);
        return;
      }
      const bool aNumber = RangeMathIsNumber(a), bNumber = RangeMathIsNumber(b);
      if (aNumber && bNumber) {
        const double u = RangeMathNumber(a), v = RangeMathNumber(b);
        switch (term) {
          case RangeMathPairTerm::X2MinusY2:
            sum += u * u - v * v;
            break;
          case RangeMathPairTerm::X2PlusY2:
            sum += u * u + v * v;
            break;
          case RangeMathPairTerm::XMinusY2:
            sum += (u - v) * (u - v);
            break;
        }
        anyValid = true;
        continue;
      }
      // A Boolean of an array constant leaves the pair valid (it adds nothing).
      const bool aExcused = aNumber || (xArray && a.Type() == core::VariantType::Boolean);
      const bool bExcused = bNumber || (yArray && b.Type() == core::VariantType::Boolean);
      if (aExcused && bExcused) anyValid = true;
    }
  // Pairs with no number on one side add nothing. If no pair was numeric or excused, the result is
  // #VALUE! and not a misleading 0.
  if (!anyValid) {
    sender.SetError(FormulaError::ecValue);
    return;
  }
  sender.AddValue(sum);
}

void fnSumX2MY2(Result& sender, Token* params) {
  RangeMathPairSum(sender, params, RangeMathPairTerm::X2MinusY2);
}
void fnSumX2PY2(Result& sender, Token* params) {
  RangeMathPairSum(sender, params, RangeMathPairTerm::X2PlusY2);
}
void fnSumXMY2(Result& sender, Token* params) {
  RangeMathPairSum(sender, params, RangeMathPairTerm::XMinusY2);
}

// Reads every element of an operand row by row as a number; false with the error set
// when one is an error or no number.
bool RangeMathReadMatrix(Result& sender, const RangeMathOperand& operand,
                         std::vector<double>& out) {
  // The count is already capped here, since MMULT checks the size of both operands before it reads
  // them.
  out.reserve(static_cast<size_t>(operand.Dimension.Count()));
  for (int32_t row = 0; row < operand.Dimension.RowCount; ++row)
    for (int32_t column = 0; column < operand.Dimension.ColumnCount; ++column) {
      Variant value;
      FormulaError error = FormulaError::ecNone;
      operand.Value->GetValueAsArrayItem(row, column, value, error);
      if (error != FormulaError::ecNone) {
        sender.SetError(error);
        return false;
      }
      // No element may be skipped: the caller finds values by position, so a gap would shift all
      // that follow.
      if (!RangeMathIsNumber(value)) {
        sender.SetError(FormulaError::ecValue);
        return false;
      }
      // Element (r, c) ends up at r * ColumnCount + c, the layout the product loop relies on.
      out.push_back(RangeMathNumber(value));
    }
  return true;
}

void fnMMult(Result& sender, Token* params) {
  if (Result::GetParamsCount(params) < 2 || !sender.Owner()) {
    sender.SetError(FormulaError::ecValue);
    return;
  }
  RangeMathOperand a, b;
  if (!RangeMathOperandOf(sender, params, true, a) ||
      !RangeMathOperandOf(sender, params->Next(), true, b))
    return;
  // A 2 by 3 matrix needs a right side with 3 rows, and the product takes its rows from the left
  // and its columns from the right.
  if (a.Dimension.ColumnCount != b.Dimension.RowCount) {
    sender.SetError(FormulaError::ecValue);
    return;
  }
  // The operands and the product keep the element cap of array results.
  const int64_t resultCount = int64_t{a.Dimension.RowCount} * b.Dimension.ColumnCount;
  // The product needs its own test because small operands can give a large one: 1000 by 1 times 1
  // by 1000 has a million elements. The test comes before the reading, so oversized operands are
  // never copied.
  if (a.Dimension.Count() > kMaxFormulaArrayElements ||
      b.Dimension.Count() > kMaxFormulaArrayElements || resultCount > kMaxFormulaArrayElements) {
    sender.SetError(FormulaError::ecNUM);
    return;
  }
  std::vector<double> left, right;
  if (!RangeMathReadMatrix(sender, a, left) || !RangeMathReadMatrix(sender, b, right)) return;
  const int32_t inner = a.Dimension.ColumnCount;
  const int32_t columns = b.Dimension.ColumnCount;
  auto array = std::make_unique<SpreadSheetFormulaArrayToken>();
  for (int32_t i = 0; i < a.Dimension.RowCount; ++i) {
    // Elements are added as one flat sequence, so a separator goes between rows and none before
    // the first.
    if (i > 0) array->AddRowSeparator();
    for (int32_t j = 0; j < columns; ++j) {
      double sum = 0;
      // Walks row i of the left matrix and column j of the right one. With 2 by 3 times 3 by 2, i
      // = 1, j = 1 and k = 2 read left[5] and right[5].
      for (int32_t k = 0; k < inner; ++k)
        sum +=
            left[static_cast<size_t>(i) * inner + k] * right[static_cast<size_t>(k) * columns + j];
      array->AddElement(new SpreadSheetFormulaVariantToken(Variant(sum)));
    }
  }
  sender.AddTemporary(std::move(array));
}

// One plain value followed by any number of further arguments, the shape of SUBTOTAL.
void RangeMathValueUnlimited(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  count = 2;
  kinds = {Kind::fpkValue, Kind::fpkUnlimited};
}
void RangeMathTwoArrays(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  count = 2;
  kinds = {Kind::fpkArray, Kind::fpkArray};
}

}  // namespace

// Functions that share the unlimited argument list go through the common helper. The others need
// their own parameter kinds and result kind, so they are added one by one from the table.
void RegisterMathRangeFunctions() {
  function_helpers::RegisterUnlimitedEntries(
      {
          {u"sfnSUM", u"SUM", 4, fnSum},
          {u"sfnSUMSQ", u"SUMSQ", 321, fnSumSq},
          {u"sfnPRODUCT", u"PRODUCT", 183, fnProduct},
          {u"sfnSUMPRODUCT", u"SUMPRODUCT", 228, fnSumProduct},
      },
      SpreadSheetFunctionType::ftMath);
  using RK = SpreadSheetFunctionResultKind;
  struct Entry {
    const char16_t* Resource;
    const char16_t* Name;
    uint16_t Biff;
    void (*Proc)(Result&, Token*);
    SpreadSheetFunctionParamInfo Params;
    RK ResultKind;
    bool Available;
  };
  // MMULT is the only entry with an array result, matching the array token it adds; SUBTOTAL is
  // the only one marked available.
  static const Entry kEntries[] = {
      {u"sfnSUBTOTAL", u"SUBTOTAL", 344, fnSubTotal, RangeMathValueUnlimited, RK::frkValue, true},
      {u"sfnSUMX2MY2", u"SUMX2MY2", 304, fnSumX2MY2, RangeMathTwoArrays, RK::frkNonArrayValue,
       false},
      {u"sfnSUMX2PY2", u"SUMX2PY2", 305, fnSumX2PY2, RangeMathTwoArrays, RK::frkNonArrayValue,
       false},
      {u"sfnSUMXMY2", u"SUMXMY2", 303, fnSumXMY2, RangeMathTwoArrays, RK::frkNonArrayValue, false},
      {u"sfnMMULT", u"MMULT", 165, fnMMult, RangeMathTwoArrays, RK::frkArray, false},
  };
  SpreadSheetFunctionsRepository& repository = SpreadSheetFunctionsRepository::Instance();
  for (const Entry& e : kEntries) {
    // The name is registered under its resource key before the function is added under the same
    // key.
    SpreadSheetResources().Register({{e.Resource, e.Name}});
    repository.Add(e.Resource, e.Proc, e.Params, e.ResultKind, e.Biff,
                   SpreadSheetFunctionType::ftMath, {}, 0, e.Available);
  }
}

}  // namespace qv::sheet
