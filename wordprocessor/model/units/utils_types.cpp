// Shared small types of the word-processing engine.
#include "wordprocessor/model/units/utils_types.h"

#include "core/exception.h"
#include "platform/text/locale_format.h"

namespace qv::wp {

// The instance is built on the first call and shared by all callers. The reference is not const,
// so a change made through it would be seen everywhere.
EventArgs& EventArgs::Empty() {
  static EventArgs empty;
  return empty;
}

// Throws on both paths and so does not return; an empty name only selects the shorter message.
void RaiseNotImplemented(StringView methodName) {
  if (methodName.empty()) throw core::NotImplementedException(u"Not implemented");
  throw core::NotImplementedException(u"Method " + String(methodName) + u" is not implemented");
}

bool IsDateTimeValue(const core::Variant& value) {
  return value.Type() == core::VariantType::Date;
}

// Integers and strings give false although ValueToFloat converts them, so this is no test for
// whether that call will succeed.
bool IsFloatValue(const core::Variant& value) {
  switch (value.Type()) {
    case core::VariantType::Double:
    case core::VariantType::Currency:
    case core::VariantType::Date:
      return true;
    default:
      return false;
  }
}

// An empty value passes both this test and IsStringValue, so the order of the tests matters to a
// caller.
bool IsInterfaceValue(const core::Variant& value) {
  return value.IsEmpty() || value.Type() == core::VariantType::Unknown;
}

bool IsStringValue(const core::Variant& value) {
  return value.IsEmpty() || value.Type() == core::VariantType::String;
}

long double ValueToFloat(const core::Variant& value) {
  using core::VariantType;
  switch (value.Type()) {
    case VariantType::Empty:
      return 0;
    case VariantType::Integer:
      return value.AsInteger();
    case VariantType::Int64:
      return static_cast<long double>(value.AsInt64());
    case VariantType::String: {
      double result = 0;
      // Parsing follows the locale, so which decimal separator is accepted depends on it.
      if (!platform::text::TryStrToFloatLocale(value.AsString(), result))
        throw core::ConvertException(u"'" + value.AsString() +
                                     u"' is not a valid floating point value");
      return result;
    }
    case VariantType::Double:
      return value.AsDouble();
    case VariantType::Currency:
      // Currency is stored in ten-thousandths: 12345 becomes 1.2345. Casting before the division
      // keeps the fraction.
      return static_cast<long double>(value.AsCurrency()) / 10000;
    case VariantType::Date:
      return value.AsDate();
    default:
      throw core::InvalidCastException(u"Invalid class typecast");
  }
}

}  // namespace qv::wp
