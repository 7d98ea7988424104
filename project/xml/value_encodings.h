// The value encodings of the project document: how integers, booleans, date-times,
// times, durations, amounts, decimals, colours and day sets are read from an element's
// text and written into it. Written numbers use "." and ":" whatever the locale.
#pragma once

#include <cstdint>
#include <string>

#include "core/strings.h"
#include "project/model/types.h"

namespace qv::prj::xml {

// A signed 32-bit integer; any other text reads as 0.
int32_t ReadInteger(core::StringView text);
// A non-zero integer or "true" in any letter case; any other text is false.
bool ReadBoolean(core::StringView text);
// An XML Schema date-time with its offset subtracted. Throws core::ConvertException
// ("Unexpected token was found ..." or "'...' is not a valid date and time").
double ReadDateTime(core::StringView text);
// "hh:mm" or "hh:mm:ss" (a fraction of the second allowed) on the 24-hour clock as a
// fraction of a day; "24:00:00" is the end of the day. Throws core::ConvertException
// "'<text>' is not a valid time".
double ReadTime(core::StringView text);
// A decimal number with "." (an amount or a decimal); any other text, and values that
// are not finite, read as 0.
double ReadDecimal(core::StringView text);
// A duration in the model's notation ("PT8H0M0S"): the notation itself is kept as it
// stands, every other form of the XML Schema duration type ("PT8H", "P1D", "PT0.5H",
// "-P1DT2H") becomes hours, minutes and seconds (a day 24 hours, a month 30 days, a
// year 365 days); text that is no duration is kept as it stands.
core::String ReadDuration(core::StringView text);
// "#RRGGBB", "#RGB" or a CSS colour name (any letter case) as a colour 0x00BBGGRR; false
// for any other text.
bool ReadColor(core::StringView text, uint32_t& color);
// The mask 1 Sunday ... 64 Saturday; higher bits are ignored.
Days ReadDaySet(core::StringView text);

std::string IntegerText(int64_t value);
std::string BooleanText(bool value);
// "yyyy-mm-ddThh:nn:ss", rounded to the millisecond first (so 08:00 never shows as
// 07:59:59).
std::string DateTimeText(double value);
// "hh:mm:ss" of the time of day, rounded to the millisecond first.
std::string TimeText(double value);
// "%.0f" when the fraction is at most 0.0099999999, otherwise "%.2f".
std::string AmountText(double value);
// "%.2f".
std::string DecimalText(double value);
// The CSS keyword of the colour, else "#RRGGBB".
std::string ColorText(uint32_t color);
std::string DaySetText(Days days);
// "PT%dH%dM%dS" of whole seconds, a negative number of seconds with a leading "-".
std::string DurationText(int64_t seconds);

}  // namespace qv::prj::xml
