// The math functions over argument lists: SUM, SUMSQ and PRODUCT on the value accumulator.
#include "spreadsheet/formulas/enum_values.h"
#include "spreadsheet/functions/function_helpers.h"
#include "spreadsheet/functions/functions.h"

namespace qv::sheet {

namespace {

using core::Variant;
using Result = SpreadSheetFormulaResult;
using Token = SpreadSheetFormulaToken;

enum class RangeMathStep { Sum, SumOfSquares, Product };

// Every value of every argument: an error stops the walk with that error; numbers (dates
// as serials, Booleans and number texts given directly) are combined; a value from a range
// that is no number is ignored, a direct one gives #VALUE!.
void RangeMathAccumulate(Result& sender, Token* params, RangeMathStep step) {
  SpreadSheetEnumValuesProcessingInfo info;
  info.Init(false, false, false, true, false);
  SpreadSheetEnumValues values(&sender.FormatSettings(), info);
  long double result = step == RangeMathStep::Product ? 1 : 0;
  const int32_t count = Result::GetParamsCount(params);
  if (count == 0) {
    sender.SetError(FormulaError::ecNA);
    return;
  }
  for (int32_t i = 0; i < count && !values.IsFinalResult(); ++i) {
    sender.ForEach(
        Result::GetParam(params, i),
        [&](Variant& value, bool canConvert, FormulaError& error, SpreadSheetForEachData*,
            const SpreadSheetCellInfo* cell) {
          if (error != FormulaError::ecNone) {
            values.SetErrorCode(error);
            return false;
          }
          const bool direct = canConvert && cell == nullptr;
          double d;
          if (!values.CheckValueOnNumeric(value, direct, true, d)) {
            if (direct && !value.IsEmpty()) {
              values.SetErrorCode(FormulaError::ecValue);
              return false;
            }
            return true;
          }
          switch (step) {
            case RangeMathStep::Sum:
              result += d;
              break;
            case RangeMathStep::SumOfSquares:
              result += static_cast<long double>(d) * d;
              break;
            case RangeMathStep::Product:
              result *= d;
              break;
          }
          return true;
        },
        &values);
    if (!sender.Validate()) values.SetErrorCode(sender.ErrorCode());
  }
  if (!values.Validate()) {
    sender.SetError(values.ErrorCode());
    return;
  }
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

}  // namespace

void RegisterMathRangeFunctions() {
  function_helpers::RegisterUnlimitedEntries(
      {
          {u"sfnSUM", u"SUM", 4, fnSum},
          {u"sfnSUMSQ", u"SUMSQ", 321, fnSumSq},
          {u"sfnPRODUCT", u"PRODUCT", 183, fnProduct},
      },
      SpreadSheetFunctionType::ftMath);
}

}  // namespace qv::sheet
