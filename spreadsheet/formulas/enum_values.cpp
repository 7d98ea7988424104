// The accumulators' classification of values.
#include "spreadsheet/formulas/enum_values.h"

#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

bool SpreadSheetEnumValues::CheckValueOnLogical(const core::Variant& value, bool direct,
                                                core::Variant& output) {
  ++count_;
  output = core::Variant();
  switch (value.Type()) {
    case core::VariantType::Empty:
      ++emptyCount_;
      return true;
    case core::VariantType::Null:
      if (!direct) {
        ++nullCount_;
        return false;
      }
      ++numericCount_;
      output = core::Variant(false);
      return true;
    case core::VariantType::String: {
      ++stringCount_;
      if (!direct) return true;  // a text in a range is ignored
      const core::String& text = value.AsString();
      if (SameTextInLocale(text, TrueWord())) {
        --stringCount_;
        output = core::Variant(true);
        ++trueCount_;
        return true;
      }
      if (SameTextInLocale(text, FalseWord())) {
        --stringCount_;
        output = core::Variant(false);
        return true;
      }
      return false;
    }
    case core::VariantType::Boolean:
      ++numericCount_;
      output = value;
      break;
    default: {
      double d = 0;
      if (!value.IsNumeric() || !value.TryAsDouble(d)) return false;
      ++numericCount_;
      output = core::Variant(d != 0);
      break;
    }
  }
  if (output.AsBoolean()) ++trueCount_;
  return true;
}

}  // namespace qv::sheet
