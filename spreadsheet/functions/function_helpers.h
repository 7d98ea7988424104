// Small pieces the function families share: parameter declarations, the two pushes
// that clear the stack's error and the registration of entries over argument lists.
#pragma once

#include <initializer_list>

#include "core/variant.h"
#include "spreadsheet/formulas/formula_result.h"
#include "spreadsheet/formulas/function_repository.h"
#include "spreadsheet/values/spreadsheet_resources.h"

namespace qv::sheet::function_helpers {

using Kind = SpreadSheetFunctionParamKind;

// Pushes the value and then clears the error.
inline void AddValueClearingError(SpreadSheetFormulaResult& sender, const core::Variant& value) {
  sender.AddValue(value);
  sender.SetError(FormulaError::ecNone);
}

// Clears the error and then pushes the value.
inline void ClearErrorAddValue(SpreadSheetFormulaResult& sender, const core::Variant& value) {
  sender.SetError(FormulaError::ecNone);
  sender.AddValue(value);
}

// An argument the numeric readers gave, as a number: a Boolean counts 1 or 0 (the variant's
// own conversion gives -1 for TRUE), anything else through the variant's conversion.
inline double ArgumentNumber(const core::Variant& v) {
  if (v.Type() == core::VariantType::Boolean) return v.AsBoolean() ? 1 : 0;
  double d = 0;
  v.TryAsDouble(d);
  return d;
}

// N: a numeric argument (Booleans, empty values and number texts converted).
template <typename T>
bool NumberArgument(SpreadSheetFormulaResult& sender, SpreadSheetFormulaToken* params,
                    int32_t index, T& x) {
  core::Variant v;
  if (!sender.ExtractNumericParameter(v, params, index)) return false;
  x = ArgumentNumber(v);
  return true;
}

// N(absent, omitted): defaults for an argument the call lacks and for an empty one.
template <typename T>
bool NumberArgumentDef(SpreadSheetFormulaResult& sender, SpreadSheetFormulaToken* params,
                       int32_t index, double absent, double omitted, T& x) {
  core::Variant v;
  if (!sender.ExtractNumericParameterDef(v, core::Variant(absent), index, params,
                                         core::Variant(omitted)))
    return false;
  x = ArgumentNumber(v);
  return true;
}

// ROUND's rounding to a number of digits (halves away from zero, with its tolerance);
// false when the digit count or its power of ten is out of range.
bool RoundToDigits(long double value, long double digits, long double& rounded);

// Parameter declarations several families share.
inline void NoParams(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  count = 0;
  kinds.clear();
}
inline void OneValue(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  count = 1;
  kinds = {Kind::fpkValue};
}
inline void TwoValues(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  count = 2;
  kinds = {Kind::fpkValue, Kind::fpkValue};
}
inline void UnlimitedValues(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  count = 1;
  kinds = {Kind::fpkUnlimited};
}

// An entry over any number of arguments of any form, with a single-value result.
struct UnlimitedEntry {
  const char16_t* Resource;
  const char16_t* Name;
  uint16_t Biff;
  void (*Proc)(SpreadSheetFormulaResult&, SpreadSheetFormulaToken*);
  int32_t Prefix = 0;  // 1: the file name carries "_xlfn."
};

// Registers the entries' names and appends them to the repository in the given order.
inline void RegisterUnlimitedEntries(std::initializer_list<UnlimitedEntry> entries,
                                     SpreadSheetFunctionType type) {
  SpreadSheetFunctionsRepository& repository = SpreadSheetFunctionsRepository::Instance();
  for (const UnlimitedEntry& e : entries) {
    SpreadSheetResources().Register({{e.Resource, e.Name}});
    repository.Add(e.Resource, e.Proc, UnlimitedValues,
                   SpreadSheetFunctionResultKind::frkNonArrayValue, e.Biff, type, {}, e.Prefix);
  }
}

}  // namespace qv::sheet::function_helpers
