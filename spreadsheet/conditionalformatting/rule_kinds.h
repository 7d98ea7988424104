// What the rule kinds share inside the library: the registration of the built-in kinds
// under their stored names (each file of kinds registers its own; the registry asks for
// them before its first look-up), and the conversions of stored and named values.
#pragma once

#include <cstdint>

#include "core/variant.h"
#include "spreadsheet/values/spreadsheet_errors.h"

namespace qv::sheet::conditional_formatting_detail {

void RegisterStyleBasedRuleKinds();
void RegisterScaleRuleKinds();
void RegisterIconSetRuleKinds();

// A named value as a whole number (0 when it is none), a flag or a text.
int32_t StoredInteger(const core::Variant& value);
bool StoredBoolean(const core::Variant& value);
core::String StoredText(const core::Variant& value);

// a * b / c rounded to the nearest whole number, halves away from zero (-1 when c is 0).
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

// A stored ordinal of an enumeration of `count` values; any other raises the format error,
// so a damaged payload never yields a value outside its enumeration.
template <typename E>
E StoredOrdinal(int32_t value, int32_t count) {
  if (value < 0 || value >= count)
    throw SpreadSheetFormatError(u"The stored rule holds an invalid enumeration value");
  return static_cast<E>(value);
}

}  // namespace qv::sheet::conditional_formatting_detail
