// The logical functions: AND, OR and XOR over every value of their arguments, NOT, the
// constants, and IF, IFERROR and IFNA, which evaluate only the arguments they need and in
// array formulas build their arrays element by element.
#include <algorithm>
#include <memory>

#include "spreadsheet/formulas/enum_values.h"
#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/functions/function_helpers.h"
#include "spreadsheet/functions/functions.h"
#include "spreadsheet/values/spreadsheet_resources.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

namespace {

using core::Variant;
using function_helpers::Kind;
using Result = SpreadSheetFormulaResult;
using Token = SpreadSheetFormulaToken;

// AND starts from TRUE and can only fall to FALSE; OR and XOR start from FALSE and can only rise
// to TRUE while the values are walked.
enum class LogicalKind { And, Or, Xor };

// Folds every value of every argument into one Boolean. `values` classifies and counts the values
// and holds the error and the stop state, while `result` holds the running answer; the callback
// updates both, and the code after the loop turns them into an error, no value or a Boolean.
void LogicalAggregate(Result& sender, Token* params, LogicalKind kind) {
  SpreadSheetEnumValuesProcessingInfo info;
  info.Init(false, false, false, true, false);
  SpreadSheetEnumValues values(&sender.FormatSettings(), Variant(kind == LogicalKind::And), info);
  // An error already on the sender is carried over, so the check after the loop reports it instead
  // of an answer.
  values.SetErrorCode(sender.ErrorCode());
  bool result = kind == LogicalKind::And;
  const int32_t count = Result::GetParamsCount(params);
  for (int32_t i = 0; i < count && !values.IsFinalResult(); ++i) {
    sender.ForEach(
        Result::GetParam(params, i),
        [&](Variant& value, bool canConvert, FormulaError& error, SpreadSheetForEachData*,
            const SpreadSheetCellInfo* cell) {
          // The first error met in a value is recorded, and returning false ends the walk through
          // this argument.
          if (error != FormulaError::ecNone) {
            values.SetErrorCode(error);
            return false;
          }
          Variant output;
          // Conversion is allowed only for values that do not come from a cell, so a text written
          // directly in the call is treated differently from the same text held in a cell. A value
          // the check rejects makes the whole result #VALUE!.
          if (!values.CheckValueOnLogical(value, canConvert && cell == nullptr, output)) {
            values.SetErrorCode(FormulaError::ecValue);
            return false;
          }
          // A value that gives no Boolean output leaves the running answer as it is. XOR shares
          // the OR branch, so for it `result` only records that at least one TRUE was seen.
          if (output.Type() == core::VariantType::Boolean) {
            result = kind == LogicalKind::And ? result && output.AsBoolean()
                                              : result || output.AsBoolean();
            // A FALSE settles AND and a TRUE settles OR, so the rest need not be read. XOR is not
            // settled early, because a later TRUE can still flip its answer.
            if ((kind == LogicalKind::And && !result) || (kind == LogicalKind::Or && result))
              values.SetCalculated(true);
          }
          return !values.IsFinalResult();
        },
        &values);
    // ForEach can also leave an error on the sender itself, apart from the one handed to the
    // callback, so it is copied to `values` before the next argument.
    if (!sender.Validate()) values.SetErrorCode(sender.ErrorCode());
  }
  if (!values.Validate()) {
    sender.SetError(values.ErrorCode());
    return;
  }
  // When empty values and texts make up the whole count, nothing is pushed, rather than the TRUE
  // that AND started from. With 2 empty values and 1 text, 2 + 1 equals the count of 3 and the
  // function returns here; a count of 0 ends the same way.
  if (values.EmptyCount() + values.StringCount() == values.Count()) return;  // nothing to judge
  // XOR is TRUE for an odd number of TRUE values: three give 3 % 2 = 1 and TRUE, two give 0 and
  // FALSE.
  if (kind == LogicalKind::Xor) result = result && values.TrueCount() % 2 == 1;
  sender.AddValue(Variant(result));
}

void fnAnd(Result& sender, Token* params) {
  LogicalAggregate(sender, params, LogicalKind::And);
}
void fnOr(Result& sender, Token* params) {
  LogicalAggregate(sender, params, LogicalKind::Or);
}
void fnXor(Result& sender, Token* params) {
  LogicalAggregate(sender, params, LogicalKind::Xor);
}

void fnTrue(Result& sender, Token*) {
  sender.AddValue(Variant(true));
}
void fnFalse(Result& sender, Token*) {
  sender.AddValue(Variant(false));
}

// NOT negates logically: a Boolean is inverted; a number, date or currency gives TRUE when
// it is 0 (an empty value counting as 0); a text must read as a number or a Boolean word.
void fnNot(Result& sender, Token* params) {
  Variant v;
  if (!sender.ExtractParameter(v, params, 0)) return;
  double d = 0;
  switch (v.Type()) {
    case core::VariantType::Boolean:
      sender.AddValue(Variant(!v.AsBoolean()));
      return;
    case core::VariantType::Empty:
    case core::VariantType::Null:
      sender.AddValue(Variant(true));
      return;
    case core::VariantType::String: {
      const core::String& text = v.AsString();
      // The number reading is tried first, with the sender's decimal separator, so "0" gives TRUE
      // and "2" gives FALSE. Only then are the Boolean words compared, both the ones from TrueWord
      // and FalseWord and the plain English ones.
      if (core::TryStrToFloat(text, d, sender.FormatSettings().DecimalSeparator())) {
        sender.AddValue(Variant(d == 0));
      } else if (SameTextInLocale(text, TrueWord()) || SameTextInLocale(text, u"TRUE")) {
        sender.AddValue(Variant(false));
      } else if (SameTextInLocale(text, FalseWord()) || SameTextInLocale(text, u"FALSE")) {
        sender.AddValue(Variant(true));
      } else {
        sender.SetError(FormulaError::ecValue);
      }
      return;
    }
    // The remaining types go through the variant's conversion to a double; one that cannot be
    // converted gives #VALUE!.
    default:
      if (v.TryAsDouble(d)) {
        sender.AddValue(Variant(d == 0));
        return;
      }
      sender.SetError(FormulaError::ecValue);
  }
}

// Calculates one argument's chain onto the stack, or pushes `absent` without one.
void CalculateArgument(Result& sender, Token* params, int32_t index, const Variant& absent) {
  // The index is checked against the count first, so a call with fewer arguments takes `absent`.
  // That differs from an argument that is present but empty: IF(FALSE,1) gives FALSE, while
  // IF(FALSE,1,) gives 0.
  Token* param = index < Result::GetParamsCount(params) ? Result::GetParam(params, index) : nullptr;
  if (!param) {
    sender.AddValue(absent);
    return;
  }
  if (!param->FirstChild()) {
    sender.AddValue(int32_t{0});  // an empty argument: IF(TRUE,) gives 0
    return;
  }
  CalculateChain(param->FirstChild(), sender, true);
}

// ---- Array forms ------------------------------------------------------------------------

// An argument of an array form: its stack, its value token and its dimension (or the error
// of its evaluation or dimension).
struct LogicalArrayPart {
  // Owns the tokens that Value points into, so Value may be used only while this stack lives.
  // Moving the part keeps Value valid, since the stack object itself stays where it is.
  std::unique_ptr<Result> Stack;
  Token* Value = nullptr;
  SpreadSheetFormulaTokenDimension Dimension;
  FormulaError Error = FormulaError::ecNone;
};

// Evaluates an argument's chain, or takes `absent` when the call has no such argument.
LogicalArrayPart LogicalEvaluatePart(Result& sender, Token* params, int32_t index,
                                     const Variant& absent) {
  LogicalArrayPart part;
  // The argument gets a stack of its own, so an error in it stays in the part and does not fail
  // the whole array.
  part.Stack = std::make_unique<Result>(sender.Owner());
  Token* param = index < Result::GetParamsCount(params) ? Result::GetParam(params, index) : nullptr;
  if (!param)
    part.Stack->AddValue(absent);
  else if (!param->FirstChild())
    part.Stack->AddValue(int32_t{0});
  else
    part.Stack = sender.Owner()->EvaluateChain(param->FirstChild());
  part.Error = part.Stack->ErrorCode();
  part.Value = part.Stack->LastItem();
  // A chain that leaves no token and no error is treated as #VALUE!. After this line a part
  // without an error has a Value, which the dimension call below and LogicalPartElement rely on.
  if (part.Error == FormulaError::ecNone && !part.Value) part.Error = FormulaError::ecValue;
  // GetDimension may itself set the part's error, in which case the part yields that error at
  // every position.
  if (part.Error == FormulaError::ecNone) part.Dimension = part.Value->GetDimension(part.Error);
  return part;
}

// The element of a part at a position: its error; its one value everywhere; #N/A outside
// its rows or columns (`broadcast`: a single row or column repeats).
void LogicalPartElement(const LogicalArrayPart& part, int32_t row, int32_t column, bool broadcast,
                        Variant& value, FormulaError& error) {
  value = Variant();
  error = part.Error;
  if (error != FormulaError::ecNone) return;
  // A single value fills the whole result whether or not `broadcast` is set, so this case comes
  // before the range check.
  if (part.Dimension.Count() == 1) {
    part.Value->GetValueAsArrayItem(0, 0, value, error);
    return;
  }
  // With `broadcast`, a part of 1 row and 3 columns read at row 1, column 2 gives its element at
  // row 0, column 2. Without it the same read is outside the part and gives #N/A. A part of 2 rows
  // is not repeated, so row 2 is #N/A either way.
  if (broadcast) {
    if (part.Dimension.RowCount == 1) row = 0;
    if (part.Dimension.ColumnCount == 1) column = 0;
  }
  if (row >= part.Dimension.RowCount || column >= part.Dimension.ColumnCount) {
    error = FormulaError::ecNA;
    return;
  }
  part.Value->GetValueAsArrayItem(row, column, value, error);
}

// Grows the result so that it covers the part in both directions: 3 rows by 1 column widened by 1
// row by 4 columns becomes 3 by 4. A part with an error is passed over, as it has no usable
// dimension.
void LogicalWiden(SpreadSheetFormulaTokenDimension& dimension, const LogicalArrayPart& part) {
  if (part.Error != FormulaError::ecNone) return;
  dimension.RowCount = std::max(dimension.RowCount, part.Dimension.RowCount);
  dimension.ColumnCount = std::max(dimension.ColumnCount, part.Dimension.ColumnCount);
}

// Builds the array of a dimension from each position's element and pushes it.
template <typename Element>
void LogicalPushArray(Result& sender, const SpreadSheetFormulaTokenDimension& dimension,
                      Element element) {
  // The size is checked before anything is built, because widening can multiply the dimensions of
  // modest arguments; too large a result is #NUM!.
  if (dimension.Count() > kMaxFormulaArrayElements) {
    sender.SetError(FormulaError::ecNUM);
    return;
  }
  auto array = std::make_unique<SpreadSheetFormulaArrayToken>();
  for (int32_t row = 0; row < dimension.RowCount; ++row) {
    // The separator goes between rows, not before the first, so 2 rows get exactly one.
    if (row > 0) array->AddRowSeparator();
    for (int32_t column = 0; column < dimension.ColumnCount; ++column) {
      Variant value;
      FormulaError error = FormulaError::ecNone;
      // The callback reports through `value` and `error`. An error becomes an element of the array
      // at its own position, so the other positions keep their values.
      element(row, column, value, error);
      if (error != FormulaError::ecNone)
        array->AddElement(new SpreadSheetFormulaErrorValueToken(error));
      else
        array->AddElement(new SpreadSheetFormulaVariantToken(value));
    }
  }
  sender.AddTemporary(std::move(array));
}

// The first argument of an array form when the formula is an array formula and the value
// has two elements or more; otherwise the scalar form runs.
bool LogicalArrayFirst(Result& sender, Token* params, LogicalArrayPart& first) {
  // False sends the caller to its scalar form, which reads the first argument again from the
  // start. That also happens when the first argument as a whole is an error, so the scalar form is
  // the one that reports or replaces it.
  SpreadSheetCustomFormula* owner = sender.Owner();
  if (!owner || !owner->IsArrayFormula() || Result::GetParamsCount(params) == 0) return false;
  first = LogicalEvaluatePart(sender, params, 0, Variant());
  return first.Error == FormulaError::ecNone && first.Dimension.Count() >= 2;
}

// A condition element as a Boolean; false with #VALUE! for a text that is neither.
bool LogicalConditionOf(Result& sender, const Variant& value, bool& out) {
  if (value.Type() == core::VariantType::Boolean) {
    out = value.AsBoolean();
    return true;
  }
  // Works on a copy, so the caller's value stays unconverted. When the conversion fails, the error
  // is left on the `sender` passed in, where the caller picks it up.
  Variant number = value;
  if (!sender.ConvertToNumeric(number, true, false)) return false;
  double d = 0;
  number.TryAsDouble(d);
  out = d != 0;
  return true;
}

// Returns false, with nothing pushed, when the scalar form should run, and true once the array or
// its size error is on the sender. Unlike the scalar form, it evaluates both branches up front,
// since different positions may need different ones.
bool LogicalIfArray(Result& sender, Token* params) {
  LogicalArrayPart condition;
  if (!LogicalArrayFirst(sender, params, condition)) return false;
  LogicalArrayPart whenTrue = LogicalEvaluatePart(sender, params, 1, Variant(true));
  LogicalArrayPart whenFalse = LogicalEvaluatePart(sender, params, 2, Variant(false));
  // The result covers all three arguments. For IF({TRUE;FALSE},5,{1,2}) the condition is 2 by 1
  // and the last argument 1 by 2, so the result is 2 by 2: the first row is 5, 5 and the second is
  // 1, 2.
  SpreadSheetFormulaTokenDimension dimension = condition.Dimension;
  LogicalWiden(dimension, whenTrue);
  LogicalWiden(dimension, whenFalse);
  // Conversion errors of single conditions land on this separate stack, so one bad text does not
  // put an error on the sender.
  Result scratch(sender.Owner());
  LogicalPushArray(
      sender, dimension, [&](int32_t row, int32_t column, Variant& value, FormulaError& error) {
        LogicalPartElement(condition, row, column, true, value, error);
        if (error != FormulaError::ecNone) return;
        bool chosen = false;
        // Cleared for each position, so that an error from an earlier element does not linger into
        // this one.
        scratch.SetError(FormulaError::ecNone);
        if (!LogicalConditionOf(scratch, value, chosen)) {
          error = scratch.ErrorCode();
          return;
        }
        // Only the chosen branch is read here, so an error in the other branch does not show at
        // this position.
        LogicalPartElement(chosen ? whenTrue : whenFalse, row, column, true, value, error);
      });
  return true;
}

// IFERROR and IFNA (`onlyNA`) in array formulas.
bool LogicalIfErrorArray(Result& sender, Token* params, bool onlyNA) {
  LogicalArrayPart first;
  if (!LogicalArrayFirst(sender, params, first)) return false;
  LogicalArrayPart other = LogicalEvaluatePart(sender, params, 1, Variant(int32_t{0}));
  SpreadSheetFormulaTokenDimension dimension = first.Dimension;
  LogicalWiden(dimension, other);
  LogicalPushArray(sender, dimension,
                   [&](int32_t row, int32_t column, Variant& value, FormulaError& error) {
                     // The first argument is read without repeating its single row or column, so
                     // positions beyond its size are #N/A. Both functions replace #N/A, so those
                     // positions are filled from the second argument: a 2 by 1 first with a 1 by 2
                     // second gives a 2 by 2 result whose second column comes from the second
                     // argument.
                     LogicalPartElement(first, row, column, false, value, error);
                     if (error != FormulaError::ecNone && (!onlyNA || error == FormulaError::ecNA))
                       LogicalPartElement(other, row, column, true, value, error);
                     // Empty elements become 0, whether they come from the first argument or from
                     // the replacement.
                     if (error == FormulaError::ecNone && (value.IsEmpty() || value.IsNull()))
                       value = Variant(int32_t{0});
                   });
  return true;
}

// The array form is tried first; in the scalar form the condition is extracted as a number and
// only the chosen branch is calculated, so an error in the other one has no effect. If the
// condition cannot be extracted, neither branch runs.
void fnIf(Result& sender, Token* params) {
  sender.SetError(FormulaError::ecNone);
  if (LogicalIfArray(sender, params)) return;
  Variant condition;
  if (!sender.ExtractNumericParameter(condition, params, 0)) return;
  double d = 0;
  if (condition.Type() == core::VariantType::Boolean)
    d = condition.AsBoolean() ? 1 : 0;
  else
    condition.TryAsDouble(d);
  // Any number other than 0 chooses the second argument, negative ones and fractions included:
  // -0.5 counts as TRUE.
  if (d != 0)
    CalculateArgument(sender, params, 1, Variant(true));
  else
    CalculateArgument(sender, params, 2, Variant(false));
}

void IfErrorKind(Result& sender, Token* params, bool onlyNA) {
  sender.SetError(FormulaError::ecNone);
  if (LogicalIfErrorArray(sender, params, onlyNA)) return;
  Variant value;
  const bool ok = sender.ExtractParameterDef(value, Variant(int32_t{0}), 0, params);
  // The value is replaced only if its extraction failed, and for IFNA only if the error is #N/A.
  // IFNA over #DIV/0! therefore returns below with nothing pushed and the error still on the
  // sender.
  const bool replace = !ok && (!onlyNA || sender.ErrorCode() == FormulaError::ecNA);
  if (!replace) {
    if (ok) sender.AddValue(value);
    return;
  }
  // The caught error must be cleared before the second argument is read, or it would remain beside
  // the replacement. An error raised by the second argument itself is not caught.
  sender.SetError(FormulaError::ecNone);
  Variant other;
  if (sender.ExtractParameterDef(other, Variant(int32_t{0}), 1, params)) sender.AddValue(other);
}

void fnIfError(Result& sender, Token* params) {
  IfErrorKind(sender, params, false);
}
void fnIfNA(Result& sender, Token* params) {
  IfErrorKind(sender, params, true);
}

// Only the condition is required; for the other two CalculateArgument supplies TRUE and FALSE when
// the call lacks them.
void LogicalIfParams(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  count = 3;
  kinds = {Kind::fpkValue, Kind::fpkNonRequiredValue, Kind::fpkNonRequiredValue};
}

// One row of the registration table. ResultKind varies by row: IF, IFERROR and IFNA, which hand on
// the value of one of their arguments, use frkParamValue, and the others use frkValue.
struct LogicalEntry {
  const char16_t* Resource;
  const char16_t* Name;
  uint16_t Biff;
  int32_t Prefix;
  void (*Proc)(Result&, Token*);
  SpreadSheetFunctionParamInfo Params;
  SpreadSheetFunctionResultKind ResultKind;
};

}  // namespace

void RegisterLogicalFunctions() {
  using RK = SpreadSheetFunctionResultKind;
  static const LogicalEntry kEntries[] = {
      {u"sfnAND", u"AND", 36, 0, fnAnd, function_helpers::UnlimitedValues, RK::frkValue},
      {u"sfnFALSE", u"FALSE", 35, 0, fnFalse, function_helpers::NoParams, RK::frkValue},
      {u"sfnIF", u"IF", 1, 0, fnIf, LogicalIfParams, RK::frkParamValue},
      {u"sfnIFERROR", u"IFERROR", kNoBiffFunctionToken, 0, fnIfError, function_helpers::TwoValues,
       RK::frkParamValue},
      {u"sfnIFNA", u"IFNA", kNoBiffFunctionToken, 1, fnIfNA, function_helpers::TwoValues,
       RK::frkParamValue},
      {u"sfnNOT", u"NOT", 38, 0, fnNot, function_helpers::OneValue, RK::frkValue},
      {u"sfnOR", u"OR", 37, 0, fnOr, function_helpers::UnlimitedValues, RK::frkValue},
      {u"sfnTRUE", u"TRUE", 34, 0, fnTrue, function_helpers::NoParams, RK::frkValue},
      {u"sfnXOR", u"XOR", kNoBiffFunctionToken, 1, fnXor, function_helpers::UnlimitedValues,
       RK::frkValue},
  };
  SpreadSheetFunctionsRepository& repository = SpreadSheetFunctionsRepository::Instance();
  // Rows are added in table order, which decides the first entry found for a BIFF number; IFERROR,
  // IFNA and XOR share kNoBiffFunctionToken.
  for (const LogicalEntry& e : kEntries) {
    SpreadSheetResources().Register({{e.Resource, e.Name}});
    repository.Add(e.Resource, e.Proc, e.Params, e.ResultKind, e.Biff,
                   SpreadSheetFunctionType::ftLogical, {}, e.Prefix);
  }
}

}  // namespace qv::sheet
