// Small pieces the function families share: parameter declarations and the two pushes
// that clear the stack's error.
#pragma once

#include <initializer_list>

#include "core/variant.h"
#include "spreadsheet/formulas/formula_result.h"
#include "spreadsheet/formulas/function_repository.h"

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

}  // namespace qv::sheet::function_helpers
