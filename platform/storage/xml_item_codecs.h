// The attribute-text codecs of the XML item files and the typed forms of attribute
// values (Booleans, numbers, date-times), which never depend on the user's locale.
#pragma once

#include <cstdint>

#include "core/strings.h"

namespace qv::core {
class Variant;
}

namespace qv::platform::storage {

using core::String;
using core::StringView;

// The fixed format of typed attribute values.
struct XMLFormatSettingsRecord {
  char16_t DateSeparator = u'.';
  char16_t TimeSeparator = u':';
  const char16_t* ShortDateFormat = u"DD.MM.YYYY";
  const char16_t* LongDateFormat = u"DD.MM.YYYY";
  const char16_t* ShortTimeFormat = u"hh:mm:ss:zzz";
  const char16_t* LongTimeFormat = u"hh:mm:ss:zzz";
  char16_t ThousandSeparator = u' ';
  char16_t DecimalSeparator = u'.';
  int TwoDigitYearCenturyWindow = 50;
};
const XMLFormatSettingsRecord& XMLFormatSettings();

// Encodes a text for an attribute value or element value: the characters 0, LF, CR,
// '"', '&', '\'', '<' and '>' become decimal character references ("&#60;"); the
// entity "&quot;" in the input becomes "&#34;". In texts of 32 characters or more a
// character 0 becomes a blank instead.
String XMLEscape(StringView text);
// Whether XMLEscape changes the text: it holds a character that it encodes.
bool XMLNeedsEscape(StringView text);

// Decodes decimal character references (above U+FFFF as surrogate pairs) and the five
// named entities; any other ampersand, and a "&#" without a closing ";", stays as it is.
// Decoded characters are not examined again. A reference whose digits are not a number
// in 0 to 10FFFF raises core::ConvertException.
String XMLUnescape(StringView text);

// A variant as attribute text: integers decimal, floating-point and currency values in
// the general form with the user's decimal separator, a date as its date part in the
// user's short date format, texts escaped, Booleans "1" or "0", anything else empty.
String XMLValueToText(const core::Variant& value);

// Element and attribute names compare without regard to case, code unit by code unit
// (simple case mapping), so equal names have equal lengths.
bool XMLSameName(StringView a, StringView b);

// Typed attribute texts in the fixed format. The readers answer false for text they
// cannot read.
String XMLBoolToText(bool value);  // "-1" or "0"
bool XMLTextToBool(StringView text, bool& value);
String XMLFloatToText(double value);
bool XMLTextToFloat(StringView text, double& value);
// "DD.MM.YYYY", with " hh:mm:ss:zzz" unless the time is exactly midnight.
String XMLDateTimeToText(double dateTime);
bool XMLTextToDateTime(StringView text, double& dateTime);

}  // namespace qv::platform::storage
