// The logical functions: AND, OR and XOR over every value of their arguments, NOT, the
// constants, and IF, IFERROR and IFNA, which evaluate only the arguments they need.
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

enum class LogicalKind { And, Or, Xor };

void LogicalAggregate(Result& sender, Token* params, LogicalKind kind) {
  SpreadSheetEnumValuesProcessingInfo info;
  info.Init(false, false, false, true, false);
  SpreadSheetEnumValues values(&sender.FormatSettings(), Variant(kind == LogicalKind::And), info);
  values.SetErrorCode(sender.ErrorCode());
  bool result = kind == LogicalKind::And;
  const int32_t count = Result::GetParamsCount(params);
  for (int32_t i = 0; i < count && !values.IsFinalResult(); ++i) {
    sender.ForEach(
        Result::GetParam(params, i),
        [&](Variant& value, bool canConvert, FormulaError& error, SpreadSheetForEachData*,
            const SpreadSheetCellInfo* cell) {
          if (error != FormulaError::ecNone) {
            values.SetErrorCode(error);
            return false;
          }
          Variant output;
          if (!values.CheckValueOnLogical(value, canConvert && cell == nullptr, output)) {
            values.SetErrorCode(FormulaError::ecValue);
            return false;
          }
          if (output.Type() == core::VariantType::Boolean) {
            result = kind == LogicalKind::And ? result && output.AsBoolean()
                                              : result || output.AsBoolean();
            if ((kind == LogicalKind::And && !result) || (kind == LogicalKind::Or && result))
              values.SetCalculated(true);
          }
          return !values.IsFinalResult();
        },
        &values);
    if (!sender.Validate()) values.SetErrorCode(sender.ErrorCode());
  }
  if (!values.Validate()) {
    sender.SetError(values.ErrorCode());
    return;
  }
  if (values.EmptyCount() + values.StringCount() == values.Count()) return;  // nothing to judge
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

void fnIf(Result& sender, Token* params) {
  sender.SetError(FormulaError::ecNone);
  Variant condition;
  if (!sender.ExtractNumericParameter(condition, params, 0)) return;
  double d = 0;
  if (condition.Type() == core::VariantType::Boolean)
    d = condition.AsBoolean() ? 1 : 0;
  else
    condition.TryAsDouble(d);
  if (d != 0)
    CalculateArgument(sender, params, 1, Variant(true));
  else
    CalculateArgument(sender, params, 2, Variant(false));
}

void IfErrorKind(Result& sender, Token* params, bool onlyNA) {
  sender.SetError(FormulaError::ecNone);
  Variant value;
  const bool ok = sender.ExtractParameterDef(value, Variant(int32_t{0}), 0, params);
  const bool replace = !ok && (!onlyNA || sender.ErrorCode() == FormulaError::ecNA);
  if (!replace) {
    if (ok) sender.AddValue(value);
    return;
  }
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

void LogicalIfParams(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  count = 3;
  kinds = {Kind::fpkValue, Kind::fpkNonRequiredValue, Kind::fpkNonRequiredValue};
}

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
  for (const LogicalEntry& e : kEntries) {
    SpreadSheetResources().Register({{e.Resource, e.Name}});
    repository.Add(e.Resource, e.Proc, e.Params, e.ResultKind, e.Biff,
                   SpreadSheetFunctionType::ftLogical, {}, e.Prefix);
  }
}

}  // namespace qv::sheet
