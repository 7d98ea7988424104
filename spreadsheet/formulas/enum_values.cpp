// The accumulators' classification of values.
#include "spreadsheet/formulas/enum_values.h"

#include "spreadsheet/values/format_settings.h"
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

bool SpreadSheetEnumValues::CheckValueOnNumeric(const core::Variant& value, bool direct,
                                                bool withoutSimilarNumericByReference,
                                                double& output) {
  ++count_;
  output = 0;
  switch (value.Type()) {
    case core::VariantType::Empty:
      ++emptyCount_;
      return false;
    case core::VariantType::Null:
      if (!direct) {
        ++nullCount_;
        return false;
      }
      ++numericCount_;
      return true;
    case core::VariantType::Boolean:
      if (withoutSimilarNumericByReference && !direct) return false;
      ++numericCount_;
      output = value.AsBoolean() ? 1 : 0;
      return true;
    case core::VariantType::String: {
      core::Variant converted;
      double d = 0;
      static const SpreadSheetCustomFormatSettings kInvariant;
      const SpreadSheetCustomFormatSettings& settings =
          formatSettings_ ? static_cast<const SpreadSheetCustomFormatSettings&>(*formatSettings_)
                          : kInvariant;
      if (direct && !value.AsString().empty() &&
          ((TryTextToCellValue(value.AsString(), converted, settings) && !converted.IsNull() &&
            !converted.IsEmpty()) ||
           (TryTextToDateTime(value.AsString(), d, settings) && d > 0))) {
        if (converted.Type() == core::VariantType::Boolean)
          output = converted.AsBoolean() ? 1 : 0;
        else if (!converted.TryAsDouble(output))
          output = d;
        ++numericCount_;
        return true;
      }
      ++stringCount_;
      return false;
    }
    default:
      if (!value.IsNumeric() || !value.TryAsDouble(output)) return false;
      ++numericCount_;
      return true;
  }
}

}  // namespace qv::sheet
