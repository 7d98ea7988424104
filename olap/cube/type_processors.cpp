// The data-type processors: one kind per data type over a shared template for the
// fixed-size kinds, the text kinds, the placeholder kind and the tables that pick them.
#include "olap/cube/type_processors.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "core/date_time.h"
#include "core/exception.h"
#include "core/stream.h"
#include "olap/cube/cube_errors.h"
#include "olap/cube/default_settings.h"
#include "olap/cube/formats.h"
#include "olap/cube/stream_routines.h"
#include "olap/cube/unique_values.h"
#include "platform/text/case_mapping.h"
#include "platform/text/code_page_conversions.h"
#include "platform/text/date_format.h"
#include "platform/text/date_time_text.h"
#include "platform/text/locale_format.h"

namespace qv::olap {

using core::Variant;

// Turns values of each cube data type into stored records and back: it converts, compares, hashes,
// captions, saves and loads them. The class table gives a factory and a ToPointer function for a
// data type; the raw buffer ToPointer makes goes to the processor's NewUValue, which takes it
// over. Fixed-size kinds share one template driven by small traits structs, while text kinds keep
// a pointer to a separate allocation. Buffers and records come from malloc and are released with
// free. The tables are indexed by the numeric data type, so their entries must stay in the same
// order.
const uint16_t DataTypeHashBucketSizes[kDataTypeCount] = {
    251,   251,   65521, 256,   65521, 65521, 65521, 65521, 65521, 65521,
    65521, 65521, 65521, 65521, 65521, 65521, 251,   65521, 256};

const char16_t* const DataTypeNames[kDataTypeCount] = {
    u"Error",       u"NotImplemented", u"Integer",      u"Byte",         u"Word",      u"DateTime",
    u"Date",        u"Time",           u"SmallInteger", u"LargeInteger", u"Double",    u"BCD",
    u"String",      u"WideString",     u"Boolean",      u"Currency",     u"TimeStamp", u"Single",
    u"ShortInteger"};

// Several field types fall together on one data type, so the field type cannot be recovered from
// the result. A field type without a case becomes oldt_NotImplemented, which selects the
// placeholder processor rather than raising.
DataType FieldTypeDataTypes(platform::data::FieldType fieldType) {
  using F = platform::data::FieldType;
  switch (fieldType) {
    case F::ftString:
    case F::ftMemo:
    case F::ftFmtMemo:
    case F::ftFixedChar:
      return DataType::oldt_String;
    case F::ftWideString:
      return DataType::oldt_WideString;
    case F::ftSmallint:
      return DataType::oldt_SmallInteger;
    case F::ftInteger:
    case F::ftAutoInc:
      return DataType::oldt_Integer;
    case F::ftWord:
      return DataType::oldt_Word;
    case F::ftBoolean:
      return DataType::oldt_Boolean;
    case F::ftFloat:
      return DataType::oldt_Double;
    case F::ftCurrency:
      return DataType::oldt_Currency;
    case F::ftBCD:
    case F::ftFMTBcd:
      return DataType::oldt_BCD;
    case F::ftDate:
      return DataType::oldt_Date;
    case F::ftTime:
      return DataType::oldt_Time;
    case F::ftDateTime:
      return DataType::oldt_DateTime;
    case F::ftLargeint:
      return DataType::oldt_LargeInteger;
    case F::ftTimeStamp:
      return DataType::oldt_TimeStamp;
    case F::ftShortint:
      return DataType::oldt_ShortInteger;
    case F::ftByte:
      return DataType::oldt_Byte;
    case F::ftSingle:
      return DataType::oldt_Single;
    default:
      return DataType::oldt_NotImplemented;
  }
}

bool IsDataTypeImplemented(platform::data::FieldType fieldType) {
  return FieldTypeDataTypes(fieldType) != DataType::oldt_NotImplemented;
}

// ---- date, time and time-stamp numbers

namespace {
constexpr double kMsPerDay = 86400000.0;
// The day number that corresponds to date-time 0: day 693595 gives 1.0.
constexpr int32_t kDateDelta = 693594;

[[noreturn]] void InvalidTimeStamp() {
  throw core::ConvertException(u"Invalid argument to time encode");
}

int64_t DateTimeMilliseconds(double dateTime) {
  // The limit keeps the later casts in range: 2.0e9 days are about 1.7e17 milliseconds, well
  // inside int64_t, and 2.0e9 plus kDateDelta still fits the int32_t day.
  if (!std::isfinite(dateTime) || std::fabs(dateTime) > 2.0e9) InvalidTimeStamp();
  return static_cast<int64_t>(std::nearbyint(dateTime * kMsPerDay));
}

// Day number and milliseconds of the day to a date-time; before 1899-12-30 the whole part
// counts the day and the fraction still runs forward from midnight.
double TimeStampToDateTimeValue(int64_t day, int64_t milliseconds) {
  if (day < 1) InvalidTimeStamp();
  const double whole = static_cast<double>(day - kDateDelta);
  const double time = static_cast<double>(milliseconds) / kMsPerDay;
  // Date-times below zero take the fraction away from the whole: day 693593 with 21600000 ms gives
  // -1 - 0.25 = -1.25, which means 06:00 on the day numbered -1.
  return whole < 0 ? whole - time : whole + time;
}
}  // namespace

int32_t DateTimeToTimeStampDate(double dateTime) {
  return static_cast<int32_t>(kDateDelta + DateTimeMilliseconds(dateTime) / 86400000);
}

int32_t DateTimeToTimeStampTime(double dateTime) {
  const int64_t m = DateTimeMilliseconds(dateTime);
  // The sign is dropped because the fraction of a negative date-time also runs forward: -1.25 is
  // -108000000 ms, and 108000000 % 86400000 = 21600000, which is 06:00.
  return static_cast<int32_t>((m < 0 ? -m : m) % 86400000);
}

double TimeStampDateToDateTime(int32_t day) {
  return TimeStampToDateTimeValue(day, 0);
}

double TimeStampTimeToDateTime(int32_t milliseconds) {
  return milliseconds / kMsPerDay;
}

int32_t CompareSQLTimeStamp(const SQLTimeStamp& a, const SQLTimeStamp& b) {
  const uint16_t left[6] = {
      static_cast<uint16_t>(a.Year), a.Month, a.Day, a.Hour, a.Minute, a.Second};
  const uint16_t right[6] = {
      static_cast<uint16_t>(b.Year), b.Month, b.Day, b.Hour, b.Minute, b.Second};
  for (int i = 0; i < 6; ++i)
    if (left[i] != right[i]) return left[i] < right[i] ? -1 : 1;
  return a.Fractions < b.Fractions ? -1 : a.Fractions > b.Fractions ? 1 : 0;
}

// ---- packed decimals

namespace {
// Two digits share a byte, the earlier one in the high half: k = 3 reads the low half of
// Fraction[1]. The remainder keeps a nibble above 9 within one decimal digit, so the character
// built from it is a digit.
int BcdDigitAt(const Bcd& bcd, int k) {
  const uint8_t b = bcd.Fraction[k / 2];
  return (k % 2 == 0 ? b >> 4 : b & 0x0F) % 10;
}

// The value as sign, integer digits without leading zeros and fraction digits without
// trailing zeros; zero is never negative.
void BcdParts(const Bcd& bcd, bool& negative, std::string& whole, std::string& fraction) {
  // Precision and places are limited before use so that indexes stay within 64 digits and the
  // integer part never gets a negative length. Digits 01230 with precision 5 and 2 places give
  // whole 12 and fraction 3.
  const int precision = bcd.Precision > 64 ? 64 : bcd.Precision;
  int places = bcd.SignSpecialPlaces & 0x3F;
  if (places > precision) places = precision;
  whole.clear();
  fraction.clear();
  for (int k = 0; k < precision - places; ++k) {
    const char d = static_cast<char>('0' + BcdDigitAt(bcd, k));
    if (!whole.empty() || d != '0') whole.push_back(d);
  }
  for (int k = precision - places; k < precision; ++k)
    fraction.push_back(static_cast<char>('0' + BcdDigitAt(bcd, k)));
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  negative = (bcd.SignSpecialPlaces & 0x80) != 0 && !(whole.empty() && fraction.empty());
}
}  // namespace

// Writes bcd only on success. The path goes through the shortest decimal text that reads back as
// the same double, so 12.5 becomes the digits 125 with precision 3 and one place, packed as 0x12
// 0x50.
bool DoubleToBcd(double value, Bcd& bcd) {
  if (!std::isfinite(value)) return false;
  char text[400];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  if (result.ec != std::errc()) return false;
  std::string_view s(text, static_cast<size_t>(result.ptr - text));
  const bool negative = !s.empty() && s[0] == '-';
  if (negative) s.remove_prefix(1);
  const size_t dot = s.find('.');
  std::string whole(s.substr(0, dot));
  std::string fraction(dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1));
  while (whole.size() > 1 && whole[0] == '0') whole.erase(0, 1);
  if (whole == "0") whole.clear();
  // Integer digits are never given up: more than 64 fail, while surplus fraction digits are cut
  // off without rounding. The places stop at 63 because their count has only six bits.
  if (whole.size() > 64) return false;
  if (whole.size() + fraction.size() > 64) fraction.resize(64 - whole.size());
  if (fraction.size() > 63) fraction.resize(63);
  const std::string digits = whole + fraction;
  Bcd out;
  out.Precision = static_cast<uint8_t>(digits.empty() ? 1 : digits.size());
  out.SignSpecialPlaces = static_cast<uint8_t>(fraction.size());
  bool any = false;
  for (size_t k = 0; k < digits.size(); ++k) {
    const int d = digits[k] - '0';
    if (d) any = true;
    out.Fraction[k / 2] |= static_cast<uint8_t>(k % 2 == 0 ? d << 4 : d);
  }
  // The sign is set only when a nonzero digit remains, so -0.0 and a negative value cut down to
  // zeros both store as plain zero.
  if (negative && any) out.SignSpecialPlaces |= 0x80;
  bcd = out;
  return true;
}

double BcdToDouble(const Bcd& bcd) {
  bool negative = false;
  std::string whole, fraction;
  BcdParts(bcd, negative, whole, fraction);
  std::string text = (whole.empty() ? "0" : whole) + (fraction.empty() ? "" : "." + fraction);
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return negative ? -value : value;
}

// Works on the normalised parts, so 1.5 and 1.50 are equal. Without leading zeros a longer integer
// part is the larger; fractions compare as text because their digits line up from the left, 5
// above 49. For two negatives the result is turned round: -2 against -10 first gives -1, then 1.
int32_t BcdCompare(const Bcd& a, const Bcd& b) {
  bool na = false, nb = false;
  std::string wa, fa, wb, fb;
  BcdParts(a, na, wa, fa);
  BcdParts(b, nb, wb, fb);
  if (na != nb) return na ? -1 : 1;
  int32_t c = 0;
  if (wa.size() != wb.size())
    c = wa.size() < wb.size() ? -1 : 1;
  else if (int r = wa.compare(wb); r != 0)
    c = r < 0 ? -1 : 1;
  else if (int f = fa.compare(fb); f != 0)
    c = f < 0 ? -1 : 1;
  return na ? -c : c;
}

// ---- variant conversions

namespace {
// Values come from malloc because they are released with free and text buffers are resized with
// realloc. A size of 0 asks for one byte, so a null result can only mean that memory ran out.
void* AllocValue(size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  return p;
}

bool IsBlank(const Variant& v) {
  return v.IsEmpty() || v.IsNull();
}

// Floating values round to the nearest integer, halves to even; texts are parsed.
bool VarToInt64(const Variant& v, int64_t& out) {
  // Ordinals skip the double, which cannot hold every integer beyond 2^53.
  if (v.IsOrdinal()) return v.TryAsInt64(out);
  double d = 0;
  if (!v.TryAsDouble(d) || !std::isfinite(d)) return false;
  d = std::nearbyint(d);
  // Just inside the range of int64_t, whose limit is about 9.22e18; casting a larger double would
  // be undefined.
  if (d < -9.2e18 || d > 9.2e18) return false;
  out = static_cast<int64_t>(d);
  return true;
}

bool VarToInt32(const Variant& v, int32_t& out) {
  int64_t n = 0;
  if (!VarToInt64(v, n) || n < INT32_MIN || n > INT32_MAX) return false;
  out = static_cast<int32_t>(n);
  return true;
}

bool VarToDateTime(const Variant& v, double& out) {
  if (v.Type() == core::VariantType::Date) {
    out = v.AsDate();
    return true;
  }
  // A text is read as a date in the user's format first and as a plain number only when that
  // fails; the order matters because some texts could be read both ways.
  if (v.IsText()) {
    const core::String text = core::VariantToText(v);
    return platform::text::TryReadDateTime(text, platform::text::UserDateFormatSettings(),
                                           platform::text::UserDecimalSeparator(), out) ||
           v.TryAsDouble(out);
  }
  return v.TryAsDouble(out) && std::isfinite(out);
}

bool VarToBool(const Variant& v, bool& out) {
  if (v.Type() == core::VariantType::Boolean) {
    out = v.AsBoolean();
    return true;
  }
  // A text that is neither word falls through to the number test, so 0 is false and 2 is true; one
  // that is no number fails.
  if (v.IsText()) {
    const core::String text = core::Trim(core::VariantToText(v));
    if (core::AsciiEqualsIgnoreCase(text, u"true")) {
      out = true;
      return true;
    }
    if (core::AsciiEqualsIgnoreCase(text, u"false")) {
      out = false;
      return true;
    }
  }
  double d = 0;
  if (!v.TryAsDouble(d)) return false;
  out = d != 0;
  return true;
}

uint32_t AbsMod(int64_t v, uint32_t b) {
  // The remainder comes before the sign change, since the smallest int64_t has no positive
  // counterpart. The result is below b, and opposite values meet: 300 and -300 both give 44 for
  // 256 buckets.
  const int64_t r = v % static_cast<int64_t>(b);
  return static_cast<uint32_t>(r < 0 ? -r : r);
}

template <typename T>
int32_t Cmp3(T a, T b) {
  return a < b ? -1 : a > b ? 1 : 0;
}

// Exact, no tolerance; not-a-number compares as less.
template <typename T>
int32_t FloatCmp(T a, T b) {
  if (a == b) return 0;
  return a > b ? 1 : -1;
}

template <typename T>
int64_t BitsOf(T v) {
  // The bits are copied, not converted, so 1.5 and 1.25 differ although both truncate to 1. A
  // four-byte value is sign-extended, and AbsMod takes care of negative results.
  if constexpr (sizeof(T) == 8) {
    int64_t bits;
    std::memcpy(&bits, &v, 8);
    return bits;
  } else {
    int32_t bits;
    std::memcpy(&bits, &v, 4);
    return bits;
  }
}

// ---- the fixed-size kinds

struct IntegerTraits {
  using T = int32_t;
  // A traits struct supplies what FixedDTP needs for one type: the stored type T, conversion from
  // and to Variant, a three-way comparison and a bucket number below b. FromVariant reports a
  // value it cannot convert by returning false, or by raising in the date, time and time-stamp
  // kinds.
  static constexpr DataType kType = DataType::oldt_Integer;
  // When true, ToPointer lets conversion errors reach its caller instead of answering null.
  static constexpr bool kToPointerRaises = false;
  static bool FromVariant(const Variant& v, T& out) { return VarToInt32(v, out); }
  static Variant ToVariant(T v) { return Variant(v); }
  static int32_t Compare(T a, T b) { return Cmp3(a, b); }
  // The cast makes negatives large rather than dropping the sign: -1 is 4294967295 and lands in
  // bucket 224 of 65521.
  static uint32_t Hash(T v, uint32_t b) { return static_cast<uint32_t>(v) % b; }
};
template <typename Narrow, DataType Type>
struct NarrowIntTraits {
  using T = Narrow;
  static constexpr DataType kType = Type;
  static constexpr bool kToPointerRaises = false;
  static bool FromVariant(const Variant& v, T& out) {
    // Goes through int32_t, so a number beyond that range is refused, while one that only exceeds
    // the narrow type is cut: 300 becomes 44 in a Byte.
    int32_t n = 0;
    if (!VarToInt32(v, n)) return false;
    out = static_cast<T>(n);  // cut to the width
    return true;
  }
  static Variant ToVariant(T v) {
    if constexpr (Type == DataType::oldt_Byte)
      return Variant::FromByte(v);
    else if constexpr (Type == DataType::oldt_Word)
      return Variant::FromWord(v);
    else if constexpr (Type == DataType::oldt_ShortInteger)
      return Variant::FromInt8(v);
    else
      return Variant::FromInt16(v);
  }
  static int32_t Compare(T a, T b) { return Cmp3(a, b); }
  static uint32_t Hash(T v, uint32_t b) {
    // Signed values use the magnitude, so -5 and 5 share bucket 5; a Byte has 256 buckets and gets
    // one for each value.
    if constexpr (std::is_signed_v<T>)
      return AbsMod(v, b);
    else
      return static_cast<uint32_t>(v) % b;
  }
};
using ByteTraits = NarrowIntTraits<uint8_t, DataType::oldt_Byte>;
using WordTraits = NarrowIntTraits<uint16_t, DataType::oldt_Word>;
using ShortIntegerTraits = NarrowIntTraits<int8_t, DataType::oldt_ShortInteger>;
using SmallIntTraits = NarrowIntTraits<int16_t, DataType::oldt_SmallInteger>;

struct LargeIntTraits {
  using T = int64_t;
  static constexpr DataType kType = DataType::oldt_LargeInteger;
  static constexpr bool kToPointerRaises = false;
  static bool FromVariant(const Variant& v, T& out) { return VarToInt64(v, out); }
  static Variant ToVariant(T v) { return Variant(v); }
  static int32_t Compare(T a, T b) { return Cmp3(a, b); }
  static uint32_t Hash(T v, uint32_t b) { return AbsMod(v, b); }
};

struct DateTraits {
  using T = int32_t;
  static constexpr DataType kType = DataType::oldt_Date;
  static constexpr bool kToPointerRaises = true;
  static bool FromVariant(const Variant& v, T& out) {
    double d = 0;
    // Raises where the number kinds return false. FixedDTP::ToPointer passes this on, but
    // SetVariantValue catches it and stores zero.
    if (!VarToDateTime(v, d)) throw core::ConvertException(u"Could not convert variant to date");
    out = DateTimeToTimeStampDate(d);
    return true;
  }
  static Variant ToVariant(T v) { return Variant::FromDate(TimeStampDateToDateTime(v)); }
  static int32_t Compare(T a, T b) { return Cmp3(a, b); }
  static uint32_t Hash(T v, uint32_t b) { return static_cast<uint32_t>(v) % b; }
};

struct TimeTraits {
  using T = int32_t;
  static constexpr DataType kType = DataType::oldt_Time;
  static constexpr bool kToPointerRaises = true;
  static bool FromVariant(const Variant& v, T& out) {
    double d = 0;
    if (!VarToDateTime(v, d)) throw core::ConvertException(u"Could not convert variant to time");
    // Only the milliseconds of the day are kept: 1.25 gives 21600000 and comes back as 0.25.
    out = DateTimeToTimeStampTime(d);
    return true;
  }
  static Variant ToVariant(T v) { return Variant::FromDate(TimeStampTimeToDateTime(v)); }
  static int32_t Compare(T a, T b) { return Cmp3(a, b); }
  static uint32_t Hash(T v, uint32_t b) { return static_cast<uint32_t>(v) % b; }
};

template <DataType Type>
struct DoubleKindTraits {
  using T = double;
  static constexpr DataType kType = Type;
  static constexpr bool kToPointerRaises = false;
  static bool FromVariant(const Variant& v, T& out) {
    if constexpr (Type == DataType::oldt_DateTime)
      return VarToDateTime(v, out);
    else
      return v.TryAsDouble(out);
  }
  static Variant ToVariant(T v) {
    if constexpr (Type == DataType::oldt_DateTime)
      return Variant::FromDate(v);
    else
      return Variant(v);
  }
  static int32_t Compare(T a, T b) { return FloatCmp(a, b); }
  static uint32_t Hash(T v, uint32_t b) { return AbsMod(BitsOf(v), b); }
};
using DateTimeTraits = DoubleKindTraits<DataType::oldt_DateTime>;
using DoubleTraits = DoubleKindTraits<DataType::oldt_Double>;
using CurrencyTraits = DoubleKindTraits<DataType::oldt_Currency>;

struct SingleTraits {
  using T = float;
  static constexpr DataType kType = DataType::oldt_Single;
  static constexpr bool kToPointerRaises = false;
  static bool FromVariant(const Variant& v, T& out) {
    double d = 0;
    if (!v.TryAsDouble(d)) return false;
    out = static_cast<float>(d);
    return true;
  }
  static Variant ToVariant(T v) { return Variant::FromSingle(v); }
  static int32_t Compare(T a, T b) { return FloatCmp(a, b); }
  static uint32_t Hash(T v, uint32_t b) { return AbsMod(BitsOf(v), b); }
};

struct BCDTraits {
  using T = Bcd;
  static constexpr DataType kType = DataType::oldt_BCD;
  static constexpr bool kToPointerRaises = false;
  static bool FromVariant(const Variant& v, T& out) {
    double d = 0;
    return v.TryAsDouble(d) && DoubleToBcd(d, out);
  }
  static Variant ToVariant(const T& v) { return Variant(BcdToDouble(v)); }
  static int32_t Compare(const T& a, const T& b) { return BcdCompare(a, b); }
  // Hashing the double rather than the packed bytes puts 1.5 and 1.50 in one bucket, as Compare
  // treats them as equal.
  static uint32_t Hash(const T& v, uint32_t b) { return AbsMod(BitsOf(BcdToDouble(v)), b); }
};

struct TimeStampTraits {
  using T = SQLTimeStamp;
  static constexpr DataType kType = DataType::oldt_TimeStamp;
  static constexpr bool kToPointerRaises = true;
  static bool FromVariant(const Variant& v, T& out) {
    double d = 0;
    if (!VarToDateTime(v, d) || std::fabs(d) > 3.0e6)
      throw core::ConvertException(u"Could not convert variant to time stamp");
    const core::DateTimeParts p = core::DecodeDateTime(d);
    out.Year = static_cast<int16_t>(p.Year);
    out.Month = static_cast<uint16_t>(p.Month);
    out.Day = static_cast<uint16_t>(p.Day);
    out.Hour = static_cast<uint16_t>(p.Hour);
    out.Minute = static_cast<uint16_t>(p.Minute);
    out.Second = static_cast<uint16_t>(p.Second);
    // Fractions holds milliseconds here, and ToVariant passes it back as milliseconds, so both
    // must use the same unit.
    out.Fractions = static_cast<uint32_t>(p.Millisecond);
    return true;
  }
  // A stamp that is no valid date (the zero stamp) gives Null.
  static Variant ToVariant(const T& v) {
    core::DateTimeParts p{
        v.Year, v.Month, v.Day, v.Hour, v.Minute, v.Second, static_cast<int32_t>(v.Fractions)};
    double d = 0;
    if (!core::TryEncodeDateTime(p, d)) return Variant::Null();
    return Variant::FromDate(d);
  }
  static int32_t Compare(const T& a, const T& b) { return CompareSQLTimeStamp(a, b); }
  static uint32_t Hash(const T& v, uint32_t b) {
    // Only the date enters, with 31 numbers per month and 372 per year, so all stamps of one day
    // share a bucket: 2024-03-15 gives 753036 % 251 = 36.
    return (static_cast<uint32_t>(static_cast<uint16_t>(v.Year)) * 372u + v.Month * 31u + v.Day) %
           b;
  }
};

struct BooleanTraits {
  using T = uint16_t;
  static constexpr DataType kType = DataType::oldt_Boolean;
  static constexpr bool kToPointerRaises = false;
  static bool FromVariant(const Variant& v, T& out) {
    bool b = false;
    if (!VarToBool(v, b)) return false;
    out = b ? 1 : 0;
    return true;
  }
  static Variant ToVariant(T v) { return Variant(v != 0); }
  static int32_t Compare(T a, T b) { return Cmp3(a != 0, b != 0); }
  static uint32_t Hash(T v, uint32_t b) { return static_cast<uint32_t>(v) % b; }
};

// The value stored for blank or unconvertible input, and what a null pointer stands for in
// CompareForInsert.
template <typename Traits>
typename Traits::T ZeroValue() {
  using T = typename Traits::T;
  if constexpr (std::is_same_v<T, Bcd>)
    return Bcd{};  // the BCD of 0
  else
    return T{};
}

template <typename Traits>
class FixedDTP final : public DataTypeProcessor {
 public:
  using T = typename Traits::T;
  // A record is one block: the CommonUV header with the T directly behind it. It has no second
  // allocation, so the base FreeUValue is enough.
  explicit FixedDTP(BaseUniqueValues* owner) : DataTypeProcessor(owner, Traits::kType) {}

  int32_t UValueSize() const override { return static_cast<int32_t>(sizeof(CommonUV) + sizeof(T)); }

  // Copies the bytes because a T placed right behind the header need not be aligned for its type;
  // reading it through a T pointer could be undefined.
  static T Load(const void* p) {
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
  }
  static void StoreValue(void* p, const T& v) { std::memcpy(p, &v, sizeof(T)); }

  // Static, so the class table can offer it without a processor. Returns a malloc buffer that the
  // caller owns, or null for a blank value.
  static ValueBuffer ToPointer(const Variant& value) {
    if (IsBlank(value)) return nullptr;
    T v = ZeroValue<Traits>();
    // Conversion comes before the allocation below, so an exception that leaves here has no buffer
    // to release.
    if constexpr (Traits::kToPointerRaises) {
      Traits::FromVariant(value, v);
    } else {
      try {
        if (!Traits::FromVariant(value, v)) return nullptr;
      } catch (const std::exception&) {
        return nullptr;
      }
    }
    void* buffer = AllocValue(sizeof(T));
    StoreValue(buffer, v);
    return buffer;
  }
  static Variant PointerAsVariant(const void* value) {
    if (!value) return Variant::Null();
    return Traits::ToVariant(Load(value));
  }

  // Takes ownership of value and frees it after copying, so the caller must not use it again. A
  // null value is stored as zero.
  CommonUV* NewUValue(ValueBuffer value) const override {
    auto* uv = static_cast<CommonUV*>(AllocValue(sizeof(CommonUV) + sizeof(T)));
    uv->Index = 0;
    StoreValue(ValueOf(uv), value ? Load(value) : ZeroValue<Traits>());
    std::free(value);
    return uv;
  }
  core::Variant AsVariant(const CommonUV* uv) const override {
    if (!uv || IsNull(uv)) return Variant::Null();
    return Traits::ToVariant(Load(ValueOf(uv)));
  }
  // Overwrites the value in place and leaves Index alone. Blank or unconvertible input becomes
  // zero, also for the kinds whose FromVariant raises.
  void SetVariantValue(CommonUV* uv, const Variant& value) const override {
    T v = ZeroValue<Traits>();
    if (!IsBlank(value)) {
      try {
        // Reset because a failed conversion may already have written to v: VarToDateTime, for one,
        // can leave an infinite number there and return false.
        if (!Traits::FromVariant(value, v)) v = ZeroValue<Traits>();
      } catch (const std::exception&) {
        v = ZeroValue<Traits>();
      }
    }
    StoreValue(ValueOf(uv), v);
  }
  int32_t Compare(const CommonUV* a, const CommonUV* b) const override {
    return Traits::Compare(Load(ValueOf(a)), Load(ValueOf(b)));
  }
  int32_t CompareForInsert(const CommonUV* a, const void* value) const override {
    return Traits::Compare(Load(ValueOf(a)), value ? Load(value) : ZeroValue<Traits>());
  }
  uint32_t Hash(const void* value) const override {
    // Bucket 0 is also where a zero value hashes in each fixed-size kind, which matches
    // CompareForInsert treating null as zero.
    if (!value) return 0;
    return Traits::Hash(Load(value), HashBucketSize());
  }
  // Writes the in-memory bytes of T, so its size and layout are part of the stored format and a
  // change to either breaks existing data.
  void SaveToStream(const CommonUV* uv, core::Stream& stream) const override {
    const T v = Load(ValueOf(uv));
    // A Boolean is held in two bytes but written as one; LoadValueFromStream reads one byte back
    // to match.
    if constexpr (std::is_same_v<Traits, BooleanTraits>) {
      const uint8_t low = static_cast<uint8_t>(v & 0xFF);
      stream.WriteBuffer(&low, 1);
    } else {
      stream.WriteBuffer(&v, sizeof(T));
    }
  }
  ValueBuffer LoadValueFromStream(core::Stream& stream) const override {
    T v = ZeroValue<Traits>();
    if constexpr (std::is_same_v<Traits, BooleanTraits>) {
      v = ReadByte(stream);
    } else {
      ReadExact(stream, &v, sizeof(T));
    }
    void* buffer = AllocValue(sizeof(T));
    StoreValue(buffer, v);
    return buffer;
  }
  CommonUV* LoadFromStream(core::Stream& stream) const override {
    return NewUValue(LoadValueFromStream(stream));
  }
};

void CorrectNothing(void*) {}

// The dataset's native date-time counts milliseconds from the start of day 0.
void CorrectDateTimeBuffer(void* buffer) {
  // A null buffer is left alone. Otherwise eight bytes are read as a double and replaced in place:
  // 59926651200000 ms is day 693595 and 43200000 ms, which becomes 1.5.
  if (!buffer) return;
  double ms = 0;
  std::memcpy(&ms, buffer, 8);
  if (!std::isfinite(ms) || std::fabs(ms) > 1.0e18) InvalidTimeStamp();
  const int64_t m = static_cast<int64_t>(std::nearbyint(ms));
  const double value = TimeStampToDateTimeValue(m / 86400000, m % 86400000);
  std::memcpy(buffer, &value, 8);
}

// ---- the placeholder kind

class NotImplementedDTP final : public DataTypeProcessor {
 public:
  // Stands in for types without a processor of their own. Every value compares equal and hashes to
  // 0, so such values cannot be told apart.
  explicit NotImplementedDTP(BaseUniqueValues* owner)
      : DataTypeProcessor(owner, DataType::oldt_NotImplemented) {}
  int32_t UValueSize() const override { return 5; }
  static ValueBuffer ToPointer(const Variant&) { return nullptr; }
  static Variant PointerAsVariant(const void*) { return Variant(); }
  CommonUV* NewUValue(ValueBuffer value) const override {
    // The 5 must agree with UValueSize: the header and one value byte, which is kept at zero.
    auto* uv = static_cast<CommonUV*>(AllocValue(5));
    uv->Index = 0;
    static_cast<uint8_t*>(ValueOf(uv))[0] = 0;
    std::free(value);
    return uv;
  }
  core::Variant AsVariant(const CommonUV*) const override { return Variant(); }
  String GetCaption(const CommonUV* uv) const override {
    return IsNull(uv) ? NullCaption() : CubeText(u"SNotImplementedUniqueValue");
  }
  void SetVariantValue(CommonUV* uv, const Variant&) const override {
    static_cast<uint8_t*>(ValueOf(uv))[0] = 0;
  }
  int32_t Compare(const CommonUV*, const CommonUV*) const override { return 0; }
  int32_t CompareForInsert(const CommonUV*, const void*) const override { return 0; }
  uint32_t Hash(const void*) const override { return 0; }
};

// ---- the text kinds

int32_t Sign(int c) {
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// The value slot of a text record holds a pointer, fetched by memcpy since the slot may be
// unaligned. It can be null, which the text kinds read as an empty text.
template <typename Unit>
Unit* TextOf(const CommonUV* uv) {
  Unit* p;
  std::memcpy(&p, DataTypeProcessor::ValueOf(uv), sizeof p);
  return p;
}

template <typename Unit>
void SetTextOf(CommonUV* uv, Unit* p) {
  std::memcpy(DataTypeProcessor::ValueOf(uv), &p, sizeof p);
}

// The multiplicative hash of the UTF-8 bytes; without regard to case each character is
// upper-cased first and its UTF-8 bytes hashed, so texts equal but for case meet.
uint32_t HashUtf8(const char* text, bool ignoreCase) {
  uint32_t h = 0;
  if (!text) return 0;
  const auto* p = reinterpret_cast<const uint8_t*>(text);
  if (!ignoreCase) {
    for (; *p; ++p) h = h * 31u + *p;
    return h;
  }
  while (*p) {
    // Decodes one character from its lead byte: C3 A9 leaves 3 after masking, then 3 * 64 + 41 =
    // 233, which is U+00E9.
    uint32_t c = *p;
    int extra = 0;
    if (c >= 0xC0 && c < 0xE0)
      extra = 1, c &= 0x1F;
    else if (c >= 0xE0 && c < 0xF0)
      extra = 2, c &= 0x0F;
    else if (c >= 0xF0 && c < 0xF8)
      extra = 3, c &= 0x07;
    int k = 1;
    // The terminating zero is no continuation byte, so a sequence cut short at the end stops the
    // loop before anything past the text is read.
    for (; k <= extra && (p[k] & 0xC0) == 0x80; ++k) c = (c << 6) | (p[k] & 0x3F);
    // A k still within extra means the sequence broke off. Codes above 0xFFFF do not fit the
    // char16_t that ToUpperChar takes, and surrogates are no characters.
    if (k <= extra || c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      // A malformed or supplementary sequence: its bytes as they are.
      for (int i = 0; i < k; ++i) h = h * 31u + p[i];
      p += k;
      continue;
    }
    p += k;
    const char16_t u = platform::text::ToUpperChar(static_cast<char16_t>(c));
    // Encodes the upper-cased character as UTF-8 again, so it adds to the hash what the
    // case-sensitive path would add for the upper-cased text: U+00C9 adds the bytes C3 and 89.
    if (u < 0x80) {
      h = h * 31u + u;
    } else if (u < 0x800) {
      h = h * 31u + (0xC0u | (u >> 6));
      h = h * 31u + (0x80u | (u & 0x3F));
    } else {
      h = h * 31u + (0xE0u | (u >> 12));
      h = h * 31u + (0x80u | ((u >> 6) & 0x3F));
      h = h * 31u + (0x80u | (u & 0x3F));
    }
  }
  return h;
}

uint32_t HashUtf16(const char16_t* text, bool ignoreCase) {
  uint32_t h = 0;
  if (!text) return 0;
  for (; *text; ++text) h = h * 31u + (ignoreCase ? platform::text::ToUpperChar(*text) : *text);
  return h;
}

// Adds the terminator that later reads depend on, since a string_view need not end in one. A zero
// inside the text would end it early for those reads.
char* CopyUtf8(std::string_view text) {
  auto* buffer = static_cast<char*>(AllocValue(text.size() + 1));
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  return buffer;
}

char16_t* CopyUtf16(core::StringView text) {
  auto* buffer = static_cast<char16_t*>(AllocValue((text.size() + 1) * 2));
  std::memcpy(buffer, text.data(), text.size() * 2);
  buffer[text.size()] = u'\0';
  return buffer;
}

// 8-bit text, held as UTF-8. `Legacy` reads the Windows-1252 bytes of old cube files.
template <bool Legacy>
class Utf8TextDTP final : public DataTypeProcessor {
 public:
  // Both variants report oldt_String and differ only in how LoadValueFromStream reads. The record
  // owns a separately allocated text and keeps just its pointer.
  explicit Utf8TextDTP(BaseUniqueValues* owner) : DataTypeProcessor(owner, DataType::oldt_String) {}
  int32_t UValueSize() const override {
    return static_cast<int32_t>(sizeof(CommonUV) + sizeof(char*));
  }

  static ValueBuffer ToPointer(const Variant& value) {
    if (IsBlank(value)) return nullptr;
    try {
      return CopyUtf8(core::U8(core::VariantToText(value)));
    } catch (const std::exception&) {
      return nullptr;
    }
  }
  static Variant PointerAsVariant(const void* value) {
    if (!value) return Variant::Null();
    return Variant(core::U16(static_cast<const char*>(value)));
  }
  // Takes over the buffer itself instead of copying it, unlike the fixed-size kinds; FreeUValue
  // later frees it with the record.
  CommonUV* NewUValue(ValueBuffer value) const override {
    auto* uv = static_cast<CommonUV*>(AllocValue(sizeof(CommonUV) + sizeof(char*)));
    uv->Index = 0;
    char* text = static_cast<char*>(value);
    if (text) {
      // Shrunk to the text, as buffers may have been sized for a field's width.
      if (char* shrunk = static_cast<char*>(std::realloc(text, std::strlen(text) + 1)))
        text = shrunk;
    }
    SetTextOf(uv, text);
    return uv;
  }
  void FreeUValue(CommonUV* uv) const override {
    if (!uv) return;
    std::free(TextOf<char>(uv));
    std::free(uv);
  }
  const void* ValuePointer(const CommonUV* uv) const override { return TextOf<char>(uv); }
  bool CollationKey(const CommonUV* uv, std::string& key) const override {
    const char* text = TextOf<char>(uv);
    key = platform::text::CollationKeyUtf8(text ? text : "", IgnoreCase());
    return true;
  }
  core::Variant AsVariant(const CommonUV* uv) const override {
    if (!uv || IsNull(uv)) return Variant::Null();
    const char* text = TextOf<char>(uv);
    return Variant(text ? core::U16(text) : core::String());
  }
  void SetVariantValue(CommonUV* uv, const Variant& value) const override {
    std::free(TextOf<char>(uv));
    // Cleared at once so that a blank value or a failed conversion leaves no pointer to the freed
    // text.
    SetTextOf<char>(uv, nullptr);
    if (IsBlank(value)) return;
    try {
      SetTextOf(uv, CopyUtf8(core::U8(core::VariantToText(value))));
    } catch (const std::exception&) {
      SetTextOf<char>(uv, nullptr);
    }
  }
  int32_t CompareTexts(const char* a, const char* b) const {
    // Null and empty texts compare equal, in line with HashUtf8 giving 0 for both.
    const std::string_view x = a ? a : "", y = b ? b : "";
    return Sign(IgnoreCase() ? platform::text::CompareTextUtf8(x, y)
                             : platform::text::CompareStrUtf8(x, y));
  }
  int32_t Compare(const CommonUV* a, const CommonUV* b) const override {
    return CompareTexts(TextOf<char>(a), TextOf<char>(b));
  }
  int32_t CompareForInsert(const CommonUV* a, const void* value) const override {
    return CompareTexts(TextOf<char>(a), static_cast<const char*>(value));
  }
  // The bucket is the 32-bit hash reduced to the table size. Both depend on IgnoreCase, so numbers
  // computed under one setting cannot be used to look up under the other.
  uint32_t Hash(const void* value) const override { return WideHash(value) % HashBucketSize(); }
  uint32_t WideHash(const void* value) const override {
    return HashUtf8(static_cast<const char*>(value), IgnoreCase());
  }
  void SaveToStream(const CommonUV* uv, core::Stream& stream) const override {
    WriteAnsiValue(stream, TextOf<char>(uv));
  }
  ValueBuffer LoadValueFromStream(core::Stream& stream) const override {
    if constexpr (Legacy) {
      char* raw = ReadAnsiValue(stream);
      if (!raw) return nullptr;
      // A byte above 7F grows to two or three in UTF-8, so the text cannot be converted in place;
      // raw is freed and a new buffer returned.
      const std::string utf8 =
          core::U8(platform::text::AnsiCPToStr(raw, platform::text::kAnsiCodePage));
      std::free(raw);
      return CopyUtf8(utf8);
    } else {
      return ReadUTF8AsAnsiValue(stream);
    }
  }
  CommonUV* LoadFromStream(core::Stream& stream) const override {
    return NewUValue(LoadValueFromStream(stream));
  }
};

class WideStringDTP final : public DataTypeProcessor {
 public:
  // Works like Utf8TextDTP with UTF-16 units: the record owns its text and keeps the pointer.
  explicit WideStringDTP(BaseUniqueValues* owner)
      : DataTypeProcessor(owner, DataType::oldt_WideString) {}
  int32_t UValueSize() const override {
    return static_cast<int32_t>(sizeof(CommonUV) + sizeof(char16_t*));
  }
  static ValueBuffer ToPointer(const Variant& value) {
    if (IsBlank(value)) return nullptr;
    try {
      return CopyUtf16(core::VariantToText(value));
    } catch (const std::exception&) {
      return nullptr;
    }
  }
  static Variant PointerAsVariant(const void* value) {
    if (!value) return Variant::Null();
    return Variant(core::String(static_cast<const char16_t*>(value)));
  }
  CommonUV* NewUValue(ValueBuffer value) const override {
    auto* uv = static_cast<CommonUV*>(AllocValue(sizeof(CommonUV) + sizeof(char16_t*)));
    uv->Index = 0;
    SetTextOf(uv, static_cast<char16_t*>(value));
    return uv;
  }
  void FreeUValue(CommonUV* uv) const override {
    if (!uv) return;
    std::free(TextOf<char16_t>(uv));
    std::free(uv);
  }
  const void* ValuePointer(const CommonUV* uv) const override { return TextOf<char16_t>(uv); }
  bool CollationKey(const CommonUV* uv, std::string& key) const override {
    const char16_t* text = TextOf<char16_t>(uv);
    key = platform::text::CollationKey(text ? core::StringView(text) : core::StringView(),
                                       IgnoreCase());
    return true;
  }

  core::Variant AsVariant(const CommonUV* uv) const override {
    if (!uv || IsNull(uv)) return Variant::Null();
    const char16_t* text = TextOf<char16_t>(uv);
    return Variant(text ? core::String(text) : core::String());
  }
  void SetVariantValue(CommonUV* uv, const Variant& value) const override {
    std::free(TextOf<char16_t>(uv));
    SetTextOf<char16_t>(uv, nullptr);
    if (IsBlank(value)) return;
    try {
      SetTextOf(uv, CopyUtf16(core::VariantToText(value)));
    } catch (const std::exception&) {
      SetTextOf<char16_t>(uv, nullptr);
    }
  }
  int32_t CompareTexts(const char16_t* a, const char16_t* b) const {
    const core::StringView x = a ? a : u"", y = b ? b : u"";
    return Sign(IgnoreCase() ? platform::text::CompareText(x, y)
                             : platform::text::CompareStr(x, y));
  }
  int32_t Compare(const CommonUV* a, const CommonUV* b) const override {
    return CompareTexts(TextOf<char16_t>(a), TextOf<char16_t>(b));
  }
  int32_t CompareForInsert(const CommonUV* a, const void* value) const override {
    return CompareTexts(TextOf<char16_t>(a), static_cast<const char16_t*>(value));
  }
  uint32_t Hash(const void* value) const override { return WideHash(value) % HashBucketSize(); }
  uint32_t WideHash(const void* value) const override {
    return HashUtf16(static_cast<const char16_t*>(value), IgnoreCase());
  }
  void SaveToStream(const CommonUV* uv, core::Stream& stream) const override {
    WriteWideValue(stream, TextOf<char16_t>(uv));
  }
  ValueBuffer LoadValueFromStream(core::Stream& stream) const override {
    return ReadWideValue(stream);
  }
  CommonUV* LoadFromStream(core::Stream& stream) const override {
    return NewUValue(LoadValueFromStream(stream));
  }
};

template <typename P>
std::unique_ptr<DataTypeProcessor> CreateProcessor(BaseUniqueValues* owner) {
  return std::make_unique<P>(owner);
}

template <typename P, DataType Type, void (*Correct)(void*) = CorrectNothing>
constexpr DataTypeProcessorClass ClassOf() {
  return DataTypeProcessorClass{Type, &CreateProcessor<P>, &P::ToPointer, &P::PointerAsVariant,
                                Correct};
}

// The position is the numeric DataType, so a new type must be added at its own index here and in
// the two tables at the top. The error type and the unimplemented type share the placeholder;
// DateTime alone has a buffer correction.
const DataTypeProcessorClass kClasses[kDataTypeCount] = {
    ClassOf<NotImplementedDTP, DataType::oldt_NotImplemented>(),
    ClassOf<NotImplementedDTP, DataType::oldt_NotImplemented>(),
    ClassOf<FixedDTP<IntegerTraits>, DataType::oldt_Integer>(),
    ClassOf<FixedDTP<ByteTraits>, DataType::oldt_Byte>(),
    ClassOf<FixedDTP<WordTraits>, DataType::oldt_Word>(),
    ClassOf<FixedDTP<DateTimeTraits>, DataType::oldt_DateTime, CorrectDateTimeBuffer>(),
    ClassOf<FixedDTP<DateTraits>, DataType::oldt_Date>(),
    ClassOf<FixedDTP<TimeTraits>, DataType::oldt_Time>(),
    ClassOf<FixedDTP<SmallIntTraits>, DataType::oldt_SmallInteger>(),
    ClassOf<FixedDTP<LargeIntTraits>, DataType::oldt_LargeInteger>(),
    ClassOf<FixedDTP<DoubleTraits>, DataType::oldt_Double>(),
    ClassOf<FixedDTP<BCDTraits>, DataType::oldt_BCD>(),
    ClassOf<Utf8TextDTP<false>, DataType::oldt_String>(),
    ClassOf<WideStringDTP, DataType::oldt_WideString>(),
    ClassOf<FixedDTP<BooleanTraits>, DataType::oldt_Boolean>(),
    ClassOf<FixedDTP<CurrencyTraits>, DataType::oldt_Currency>(),
    ClassOf<FixedDTP<TimeStampTraits>, DataType::oldt_TimeStamp>(),
    ClassOf<FixedDTP<SingleTraits>, DataType::oldt_Single>(),
    ClassOf<FixedDTP<ShortIntegerTraits>, DataType::oldt_ShortInteger>(),
};
// Kept out of the table because it has the same data type as the normal string entry;
// StringDTPClass hands it out.
const DataTypeProcessorClass kLegacyStringClass =
    ClassOf<Utf8TextDTP<true>, DataType::oldt_String>();

}  // namespace

const DataTypeProcessorClass& DataTypeProcessorClasses(DataType type) {
  const auto i = static_cast<size_t>(type);
  // A value outside the table, negative ones included, falls back to entry 0, the placeholder.
  return kClasses[i < static_cast<size_t>(kDataTypeCount) ? i : 0];
}

const DataTypeProcessorClass& StringDTPClass() {
  return kLegacyStringClass;
}

// ---- the processor bases

CommonDataTypeProcessor::CommonDataTypeProcessor(BaseUniqueValues* owner) : owner_(owner) {}

CommonDataTypeProcessor::~CommonDataTypeProcessor() = default;

// The result belongs to the processor or to the default formats, and SetDisplayFormat can destroy
// the processor's own, so the pointer should not be kept across that call.
Format* CommonDataTypeProcessor::DisplayFormat() const {
  return displayFormat_ ? displayFormat_.get() : DefaultDisplayFormat();
}

void CommonDataTypeProcessor::SetDisplayFormat(const Format& value) {
  if (DisplayFormat()->Equal(&value)) return;
  if (displayFormat_) {
    // An own format that would equal the default is dropped, so the processor follows the default
    // again, including later changes to it.
    const Format* fallback = DefaultDisplayFormat();
    if (fallback && fallback->Equal(&value))
      displayFormat_.reset();
    else
      displayFormat_->Assign(value);
    return;
  }
  displayFormat_ = std::make_unique<Format>();
  displayFormat_->Assign(value);
}

DataTypeProcessor::DataTypeProcessor(BaseUniqueValues* owner, DataType type)
    : CommonDataTypeProcessor(owner), dataType_(type) {
  hashBucketSize_ = DataTypeHashBucketSizes[static_cast<size_t>(type)];
}

Format* DataTypeProcessor::DefaultDisplayFormat() const {
  // The cube's own formats come first; a processor without an owner, or whose owner has none, uses
  // the global settings.
  DefaultFormat* formats = owner_ ? owner_->CubeFormats() : nullptr;
  if (!formats) formats = &DefaultSettings().Format();
  return formats->DefaultFormatByType(dataType_);
}

String DataTypeProcessor::GetCaption(const CommonUV* uv) const {
  return DisplayFormat()->FormatData(AsVariant(uv), this);
}

bool DataTypeProcessor::IsNull(const CommonUV* uv) const {
  // Null is decided by identity, not content: a zero or an empty text is null only if it is the
  // owner's null entry. Without an owner nothing is null.
  return owner_ && owner_->HasNull() && owner_->NullValue() == uv;
}

core::Variant DataTypeProcessor::AsVariant(const CommonUV*) const {
  return Variant::Null();
}

// Writes nothing, and the base loaders read nothing, so the pair keeps the stream position in
// step.
void DataTypeProcessor::SaveToStream(const CommonUV*, core::Stream&) const {}

CommonUV* DataTypeProcessor::LoadFromStream(core::Stream&) const {
  return NewUValue(nullptr);
}

ValueBuffer DataTypeProcessor::LoadValueFromStream(core::Stream&) const {
  return nullptr;
}

CommonUV* DataTypeProcessor::LoadFromOldStream(core::Stream&) const {
  return NewUValue(nullptr);
}

void DataTypeProcessor::FreeUValue(CommonUV* uv) const {
  std::free(uv);
}

CommonUV* DataTypeProcessor::NewUValue(ValueBuffer value) const {
  auto* uv = static_cast<CommonUV*>(AllocValue(static_cast<size_t>(UValueSize())));
  std::memset(uv, 0, static_cast<size_t>(UValueSize()));
  std::free(value);
  return uv;
}

String DataTypeProcessor::NullCaption() const {
  return owner_ ? owner_->NullCaption() : String();
}

bool DataTypeProcessor::IgnoreCase() const {
  return owner_ && owner_->IgnoreCase();
}

}  // namespace qv::olap
