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
