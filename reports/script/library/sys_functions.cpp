// The system functions: one table of declarations, categories and routines; the type
// names, constants, helpers, exception variables and type codes around them.
#include "reports/script/library/sys_functions.h"

#include <cmath>
#include <random>

#include "core/date_time.h"
#include "platform/text/case_mapping.h"
#include "platform/text/date_format.h"
#include "platform/text/date_time_text.h"
#include "platform/text/format_text.h"
#include "platform/text/locale_format.h"
#include "platform/ui/services/message_dialog.h"
#include "reports/foundation/variant_rules.h"
#include "reports/script/library/base_classes.h"
#include "reports/script/library/dialogs_classes.h"
#include "reports/script/library/forms_module.h"
#include "reports/script/library/graphics_classes.h"
#include "reports/script/library/ini_classes.h"
#include "reports/script/messages.h"
#include "reports/script/script.h"

namespace qv::script::library {

namespace fd = report::foundation;
namespace pt = platform::text;

namespace sys_functions {

using Args = MethodHelper;

class ConvertError : public core::Exception {
 public:
  using core::Exception::Exception;
};

[[noreturn]] void Fail(StringView pattern, const String& text) {
  throw ConvertError(core::Format(pattern, {text}));
}

// Numbers for the mathematical functions: multiplied by 1.0 first, so numeric texts pass.
double Num(Args& a, int32_t i) {
  return fd::VarToDouble(fd::VarBinary(fd::VariantOp::Multiply, a.GetVParam(i), Variant(1.0)));
}
String Text(Args& a, int32_t i) {
  return fd::VarToText(a.GetVParam(i));
}
int64_t Int(Args& a, int32_t i) {
  return fd::VarToInt64(a.GetVParam(i));
}

Variant IntegerResult(int64_t v) {
  if (v >= INT32_MIN && v <= INT32_MAX) return Variant(static_cast<int32_t>(v));
  return Variant(v);
}

bool TryText2Int(const String& s, int64_t& out) {
  return core::TryStrToInt64(s, out);
}

double StrToFloatOrFail(const String& s) {
  double d = 0;
  if (core::TryStrToFloat(s, d, pt::UserDecimalSeparator())) return d;
  Fail(u"'%s' is not a valid floating point value", s);
}

double StrToDateOrFail(const String& s) {
  const pt::DateFormatSettings ds = pt::UserDateFormatSettings();
  double d = 0;
  if (pt::TryReadDate(s, ds, ds.DateSeparator, d)) return d;
  Fail(u"'%s' is not a valid date", s);
}

double StrToTimeOrFail(const String& s) {
  const pt::DateFormatSettings ds = pt::UserDateFormatSettings();
  double d = 0;
  if (pt::TryReadTime(s, ds, pt::UserDecimalSeparator(), d)) return d;
  Fail(u"'%s' is not a valid time", s);
}

double StrToDateTimeOrFail(const String& s) {
  const pt::DateFormatSettings ds = pt::UserDateFormatSettings();
  double d = 0;
  if (pt::TryReadDateTime(s, ds, pt::UserDecimalSeparator(), d)) return d;
  Fail(u"'%s' is not a valid date and time", s);
}

// Round and Trunc: the 64-bit value when the result does not fit 32 bits.
Variant RoundOrTrunc(double d, bool round) {
  if (!std::isfinite(d)) throw fd::VariantArithmeticError(u"Invalid floating point operation");
  const double r = round ? std::nearbyint(d) : std::trunc(d);
  if (r >= 9.2233720368547758e18 || r < -9.2233720368547758e18)
    throw fd::VariantArithmeticError(u"Invalid floating point operation");
  return IntegerResult(static_cast<int64_t>(r));
}

double CheckedLn(double x) {
  if (x == 0) throw fd::VariantArithmeticError(u"Floating point division by zero");
  if (x < 0 || std::isnan(x)) throw fd::VariantArithmeticError(u"Invalid floating point operation");
  return std::log(x);
}

bool IsLeap(int64_t y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

std::mt19937_64& RandomEngine() {
  thread_local std::mt19937_64 engine{5489u};
  return engine;
}

Variant SetLengthOf(const Variant& s, int64_t length) {
  const ScriptLimits limits = GetScriptLimits();
  const uint16_t code = core::VariantTypeCode(s);
  if (code == 256 || code == 258 || code == 8) {
    if (length > limits.MaxStringLength)
      RaiseScriptError(msg::kStringTooLong, {core::IntToStr(length)});
    String text = fd::VarToText(s);
    text.resize(static_cast<size_t>(std::max<int64_t>(length, 0)), u' ');
    return Variant(std::move(text));
  }
  if (!s.IsArray()) fd::ThrowVariantConversion(s, u"Array");
  const int32_t dims = s.ArrayDimCount();
  const core::VariantBound first = s.ArrayBound(0);
  int64_t inner = 1;
  for (int32_t d = 1; d < dims; ++d) inner *= std::max<int64_t>(s.ArrayBound(d).Count(), 0);
  // The new high bound is L - 1; the low bound stays.
  const int64_t rows = std::max<int64_t>(length - first.Low, 0);
  if (rows * inner > limits.MaxArrayElements || length - 1 > INT32_MAX)
    RaiseScriptError(msg::kArrayTooLarge, {core::IntToStr(rows * inner)});
  std::vector<core::VariantBound> bounds;
  for (int32_t d = 0; d < dims; ++d) bounds.push_back(s.ArrayBound(d));
  bounds[0].High = static_cast<int32_t>(first.Low + rows - 1);
  std::vector<Variant> items(
      s.AsArray().begin(),
      s.AsArray().begin() +
          std::min<int64_t>(rows * inner, static_cast<int64_t>(s.AsArray().size())));
  items.resize(static_cast<size_t>(rows * inner));
  return Variant::FromArray(std::move(items), std::move(bounds), s.ArrayElementCode());
}

Variant VarArrayCreateOf(const Variant& boundsValue, int64_t typ) {
  if (!boundsValue.IsArray()) fd::ThrowVariantConversion(boundsValue, u"Array");
  const auto& values = boundsValue.AsArray();
  if (values.size() < 2 || values.size() % 2) RaiseScriptError(msg::kArrayTooLarge, {u"0"});
  std::vector<core::VariantBound> bounds;
  int64_t count = 1;
  for (size_t i = 0; i + 1 < values.size(); i += 2) {
    const int64_t low = fd::VarToInt64(values[i]), high = fd::VarToInt64(values[i + 1]);
    if (low < INT32_MIN || high > INT32_MAX || low > INT32_MAX || high < INT32_MIN)
      RaiseScriptError(msg::kArrayTooLarge, {core::IntToStr(high - low + 1)});
    core::VariantBound b{static_cast<int32_t>(low), static_cast<int32_t>(std::max(high, low - 1))};
    count *= std::max<int64_t>(b.Count(), 0);
    if (count > GetScriptLimits().MaxArrayElements)
      RaiseScriptError(msg::kArrayTooLarge, {core::IntToStr(count)});
    bounds.push_back(b);
  }
  return Variant::FromArray(std::vector<Variant>(static_cast<size_t>(count)), std::move(bounds),
                            static_cast<uint16_t>(typ & 4095));
}

String NameCaseOf(const String& s) {
  String t = pt::ToLower(s);
  for (size_t i = 0; i < t.size(); ++i)
    if (i == 0 || (i >= 2 && t[i - 1] == u' ') || (i == 1 && t[0] == u' ' && false))
      t[i] = pt::ToUpperChar(t[i]);
  return t;
}

struct FunctionEntry {
  const char16_t* Syntax;
  const char16_t* Category;
  Variant (*Call)(Args& a);
};

// clang-format off
const FunctionEntry kFunctions[] = {
  {u"function IntToStr(i: Integer): String", u"ctConv", [](Args& a) { return Variant(core::IntToStr(Int(a, 0))); }},
  {u"function FloatToStr(e: Extended): String", u"ctConv", [](Args& a) { return Variant(core::FloatToStr(fd::VarToDouble(a.GetVParam(0)), pt::UserDecimalSeparator())); }},
  {u"function DateToStr(e: Extended): String", u"ctConv", [](Args& a) { return Variant(pt::FormatDateTime(u"ddddd", fd::VarToDouble(a.GetVParam(0)))); }},
  {u"function TimeToStr(e: Extended): String", u"ctConv", [](Args& a) { return Variant(pt::FormatDateTime(u"tt", fd::VarToDouble(a.GetVParam(0)))); }},
  {u"function DateTimeToStr(e: Extended): String", u"ctConv", [](Args& a) { return Variant(pt::FormatDateTime(u"c", fd::VarToDouble(a.GetVParam(0)))); }},
  {u"function BoolToStr(B: Boolean): string;", u"ctConv", [](Args& a) { return Variant(fd::VarToBool(a.GetVParam(0)) ? u"-1" : u"0"); }},
  {u"function VarToStr(v: Variant): String", u"ctConv", [](Args& a) { return Variant(fd::VarToText(a.GetVParam(0))); }},
  {u"function StrToInt(s: String): Integer", u"ctConv", [](Args& a) {
     const String s = Text(a, 0); int32_t v = 0;
     if (!core::TryStrToInt(s, v)) Fail(u"'%s' is not a valid integer value", s);
     return Variant(v); }},
  {u"function StrToInt64(s: String): Int64", u"ctConv", [](Args& a) {
     const String s = Text(a, 0); int64_t v = 0;
     if (!TryText2Int(s, v)) Fail(u"'%s' is not a valid integer value", s);
     return Variant(v); }},
  {u"function StrToFloat(s: String): Extended", u"ctConv", [](Args& a) { return Variant(StrToFloatOrFail(Text(a, 0))); }},
  {u"function StrToDate(s: String): Extended", u"ctConv", [](Args& a) { return Variant::FromDate(StrToDateOrFail(Text(a, 0))); }},
  {u"function StrToTime(s: String): Extended", u"ctConv", [](Args& a) { return Variant::FromDate(StrToTimeOrFail(Text(a, 0))); }},
  {u"function StrToDateTime(s: String): Extended", u"ctConv", [](Args& a) { return Variant::FromDate(StrToDateTimeOrFail(Text(a, 0))); }},
  {u"function StrToBool(const S: string): Boolean;", u"ctConv", [](Args& a) { return Variant(fd::VarToBool(a.GetVParam(0))); }},
  {u"function Format(Fmt: String; Args: array): String", u"ctFormat", [](Args& a) {
     const Variant args = a.GetVParam(1);
     std::vector<Variant> list = args.IsArray() ? args.AsArray() : std::vector<Variant>{};
     return Variant(pt::FormatVariants(Text(a, 0), list, pt::UserFormatSettings())); }},
  {u"function FormatFloat(Fmt: String; Value: Extended): String", u"ctFormat", [](Args& a) { return Variant(pt::FormatFloat(Text(a, 0), Num(a, 1), pt::UserFormatSettings())); }},
  {u"function FormatDateTime(Fmt: String; DateTime: TDateTime): String", u"ctFormat", [](Args& a) { return Variant(pt::FormatDateTime(Text(a, 0), fd::VarToDouble(a.GetVParam(1)))); }},
  {u"function FormatMaskText(EditMask: string; Value: string): string", u"ctFormat", [](Args& a) { return Variant(pt::FormatMaskText(Text(a, 0), Text(a, 1))); }},
  {u"function EncodeDate(Year, Month, Day: Word): TDateTime", u"ctDate", [](Args& a) {
     const int64_t y = Int(a, 0), m = Int(a, 1), d = Int(a, 2); double v = 0;
     if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31 ||
         !core::TryEncodeDate(static_cast<int32_t>(y), static_cast<int32_t>(m), static_cast<int32_t>(d), v))
       throw ConvertError(u"Invalid argument to date encode");
     return Variant::FromDate(v); }},
  {u"procedure DecodeDate(Date: TDateTime; var Year, Month, Day: Word)", u"ctDate", [](Args& a) {
     int32_t y = 0, m = 0, d = 0; core::DecodeDate(fd::VarToDouble(a.GetVParam(0)), y, m, d);
     a.SetVParam(1, Variant::FromWord(static_cast<uint16_t>(y)));
     a.SetVParam(2, Variant::FromWord(static_cast<uint16_t>(m)));
     a.SetVParam(3, Variant::FromWord(static_cast<uint16_t>(d)));
     return Variant(0); }},
  {u"function EncodeTime(Hour, Min, Sec, MSec: Word): TDateTime", u"ctDate", [](Args& a) {
     const int64_t h = Int(a, 0), n = Int(a, 1), s = Int(a, 2), z = Int(a, 3);
     if (h < 0 || h > 23 || n < 0 || n > 59 || s < 0 || s > 59 || z < 0 || z > 999)
       throw ConvertError(u"Invalid argument to time encode");
     return Variant::FromDate(core::EncodeTime(static_cast<int32_t>(h), static_cast<int32_t>(n), static_cast<int32_t>(s), static_cast<int32_t>(z))); }},
  {u"procedure DecodeTime(Time: TDateTime; var Hour, Min, Sec, MSec: Word)", u"ctDate", [](Args& a) {
     int32_t h = 0, n = 0, s = 0, z = 0; core::DecodeTime(fd::VarToDouble(a.GetVParam(0)), h, n, s, z);
     a.SetVParam(1, Variant::FromWord(static_cast<uint16_t>(h)));
     a.SetVParam(2, Variant::FromWord(static_cast<uint16_t>(n)));
     a.SetVParam(3, Variant::FromWord(static_cast<uint16_t>(s)));
     a.SetVParam(4, Variant::FromWord(static_cast<uint16_t>(z)));
     return Variant(0); }},
  {u"function Date: TDateTime", u"ctDate", [](Args&) { return Variant::FromDate(core::DateOf(core::DateTimeNow())); }},
  {u"function Time: TDateTime", u"ctDate", [](Args&) { return Variant::FromDate(core::TimeOf(core::DateTimeNow())); }},
  {u"function Now: TDateTime", u"ctDate", [](Args&) { return Variant::FromDate(core::DateTimeNow()); }},
  {u"function DayOfWeek(aDate: TDateTime): Integer", u"ctDate", [](Args& a) { return Variant::FromWord(static_cast<uint16_t>(core::DayOfWeek(fd::VarToDouble(a.GetVParam(0))) + 1)); }},
  {u"function IsLeapYear(Year: Word): Boolean", u"ctDate", [](Args& a) { return Variant(IsLeap(Int(a, 0))); }},
  {u"function DaysInMonth(nYear, nMonth: Integer): Integer", u"ctDate", [](Args& a) {
     static const int32_t days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
     const int64_t m = Int(a, 1);
     if (m < 1 || m > 12) return Variant(0);
     return Variant(days[m - 1] + (m == 2 && IsLeap(Int(a, 0)) ? 1 : 0)); }},
  {u"function Length(s: Variant): Integer", u"ctString", [](Args& a) {
     const Variant v = a.GetVParam(0);
     if (v.IsArray()) return IntegerResult(v.ArrayBound(0).Count());
     return IntegerResult(static_cast<int64_t>(fd::VarToText(v).size())); }},
  {u"function Copy(s: String; from, count: Integer): String", u"ctString", [](Args& a) {
     const String s = Text(a, 0); int64_t from = Int(a, 1); const int64_t count = Int(a, 2);
     if (from < 1) from = 1;
     if (count < 0 || from > static_cast<int64_t>(s.size())) return Variant(String());
     return Variant(s.substr(static_cast<size_t>(from - 1), static_cast<size_t>(std::min<int64_t>(count, static_cast<int64_t>(s.size()))))); }},
  {u"function Pos(substr, s: String): Integer", u"ctString", [](Args& a) {
     const String sub = Text(a, 0), s = Text(a, 1);
     if (sub.empty() || s.empty()) return Variant(0);
     const size_t p = s.find(sub);
     return Variant(p == String::npos ? 0 : static_cast<int32_t>(p) + 1); }},
  {u"procedure Delete(var s: String; from, count: Integer)", u"ctString", nullptr},
  {u"procedure DeleteStr(var s: String; from, count: Integer)", u"ctString", nullptr},
  {u"procedure Insert(s: String; var s2: String; pos: Integer)", u"ctString", [](Args& a) {
     const String s = Text(a, 0); String s2 = Text(a, 1); const int64_t pos = Int(a, 2);
     if (s.empty()) return Variant(0);
     const size_t at = pos < 1 ? 0 : static_cast<size_t>(std::min<int64_t>(pos - 1, static_cast<int64_t>(s2.size())));
     s2.insert(at, s);
     a.SetVParam(1, Variant(std::move(s2)));
     return Variant(0); }},
  {u"function Uppercase(s: String): String", u"ctString", [](Args& a) { return Variant(pt::ToUpper(Text(a, 0))); }},
  {u"function Lowercase(s: String): String", u"ctString", [](Args& a) { return Variant(pt::ToLower(Text(a, 0))); }},
  {u"function Trim(s: String): String", u"ctString", [](Args& a) { return Variant(core::Trim(Text(a, 0))); }},
  {u"function NameCase(s: String): String", u"ctString", [](Args& a) { return Variant(NameCaseOf(Text(a, 0))); }},
  {u"function CompareText(s, s1: String): Integer", u"ctString", [](Args& a) { return Variant(static_cast<int32_t>(pt::CompareText(Text(a, 0), Text(a, 1)))); }},
  {u"function Chr(i: Integer): Char", u"ctString", [](Args& a) { return Variant(String(1, static_cast<char16_t>(Int(a, 0) & 0xFFFF))); }},
  {u"function Ord(ch: Char): Integer", u"ctString", [](Args& a) {
     const String s = Text(a, 0);
     return Variant::FromWord(s.empty() ? 0 : s[0]); }},
  {u"procedure SetLength(var S: Variant; L: Integer)", u"ctString", [](Args& a) {
     a.SetVParam(0, SetLengthOf(a.GetVParam(0), Int(a, 1)));
     return Variant(0); }},
  {u"function Round(e: Extended): Integer", u"ctMath", [](Args& a) { return RoundOrTrunc(Num(a, 0), true); }},
  {u"function Trunc(e: Extended): Integer", u"ctMath", [](Args& a) { return RoundOrTrunc(Num(a, 0), false); }},
  {u"function Int(e: Extended): Integer", u"ctMath", [](Args& a) { return Variant(std::trunc(Num(a, 0))); }},
  {u"function Frac(X: Extended): Extended", u"ctMath", [](Args& a) { const double x = Num(a, 0); return Variant(x - std::trunc(x)); }},
  {u"function Sqrt(e: Extended): Extended", u"ctMath", [](Args& a) {
     const double x = Num(a, 0);
     if (x < 0) throw fd::VariantArithmeticError(u"Invalid floating point operation");
     return Variant(std::sqrt(x)); }},
  {u"function Abs(e: Extended): Extended", u"ctMath", [](Args& a) { return Variant(std::fabs(Num(a, 0))); }},
  {u"function Sin(e: Extended): Extended", u"ctMath", [](Args& a) { return Variant(std::sin(Num(a, 0))); }},
  {u"function Cos(e: Extended): Extended", u"ctMath", [](Args& a) { return Variant(std::cos(Num(a, 0))); }},
  {u"function ArcTan(X: Extended): Extended", u"ctMath", [](Args& a) { return Variant(std::atan(Num(a, 0))); }},
  {u"function Tan(X: Extended): Extended", u"ctMath", [](Args& a) { const double x = Num(a, 0); return Variant(std::sin(x) / std::cos(x)); }},
  {u"function Exp(X: Extended): Extended", u"ctMath", [](Args& a) { return Variant(std::exp(Num(a, 0))); }},
  {u"function Ln(X: Extended): Extended", u"ctMath", [](Args& a) { return Variant(CheckedLn(Num(a, 0))); }},
  {u"function Pi: Extended", u"ctMath", [](Args&) { return Variant(3.14159265358979323846); }},
  {u"function MaxValue (A, B: Variant): Variant", u"ctMath", [](Args& a) {
     const Variant x = a.GetVParam(0), y = a.GetVParam(1);
     return fd::VarToDouble(y) < fd::VarToDouble(x) ? x : y; }},
  {u"function MinValue (A, B: Variant): Variant", u"ctMath", [](Args& a) {
     const Variant x = a.GetVParam(0), y = a.GetVParam(1);
     return fd::VarToDouble(y) < fd::VarToDouble(x) ? y : x; }},
  {u"function InRange(AValue, AMin, AMax: Extended): boolean", u"ctMath", [](Args& a) {
     const double v = Num(a, 0); double lo = Num(a, 1), hi = Num(a, 2);
     if (lo > hi) std::swap(lo, hi);
     return Variant(v > lo && v < hi); }},
  {u"function Power (A, B: Extended): Extended", u"ctMath", [](Args& a) { return Variant(std::exp(Num(a, 1) * CheckedLn(Num(a, 0)))); }},
  {u"procedure Inc(var i: Integer; incr: Integer = 1)", u"ctOther", [](Args& a) {
     a.SetVParam(0, fd::VarBinary(fd::VariantOp::Add, a.GetVParam(0), a.GetVParam(1))); return Variant(0); }},
  {u"procedure Dec(var i: Integer; decr: Integer = 1)", u"ctOther", [](Args& a) {
     a.SetVParam(0, fd::VarBinary(fd::VariantOp::Subtract, a.GetVParam(0), a.GetVParam(1))); return Variant(0); }},
  {u"procedure RaiseException(Param: String)", u"ctOther", [](Args& a) -> Variant { throw core::Exception(Text(a, 0)); }},
  {u"procedure ShowMessage(Msg: Variant)", u"ctOther", [](Args& a) { platform::ui::ShowMessage(Text(a, 0)); return Variant(0); }},
  {u"procedure Randomize", u"ctOther", [](Args&) { RandomEngine().seed(static_cast<uint64_t>(core::DateTimeNow() * 86400000.0)); return Variant(0); }},
  {u"function Random: Extended", u"ctOther", [](Args&) { return Variant(std::uniform_real_distribution<double>(0.0, 1.0)(RandomEngine())); }},
  {u"function ValidInt(cInt: String): Boolean", u"ctOther", [](Args& a) { int32_t v = 0; return Variant(core::TryStrToInt(Text(a, 0), v)); }},
  {u"function ValidFloat(cFlt: String): Boolean", u"ctOther", [](Args& a) { double d = 0; return Variant(core::TryStrToFloat(Text(a, 0), d, pt::UserDecimalSeparator())); }},
  {u"function ValidDate(cDate: String): Boolean", u"ctOther", [](Args& a) {
     const Variant v = a.GetVParam(0);
     const String text = v.Type() == core::VariantType::Date ? pt::FormatDateTime(u"ddddd", v.AsDate()) : fd::VarToText(v);
     const pt::DateFormatSettings ds = pt::UserDateFormatSettings(); double d = 0;
     return Variant(pt::TryReadDate(text, ds, ds.DateSeparator, d)); }},
  {u"function VarIsNull(V: Variant): Boolean", u"ctOther", [](Args& a) { return Variant(a.GetVParam(0).IsNull()); }},
  {u"function ExtractFilePath(const FileName: string): string;", u"ctOther", [](Args& a) {
     const String s = Text(a, 0);
     const size_t p = s.find_last_of(u"\\/:");
     return Variant(p == String::npos ? String() : s.substr(0, p + 1)); }},
  {u"function CreateOleObject(ClassName: String): Variant", u"ctOther", [](Args&) -> Variant {
     RaiseScriptError(msg::kNotSupported, {u"CreateOleObject"}); }},
  {u"function VarArrayCreate(Bounds: Array; Typ: Integer): Variant", u"ctOther", [](Args& a) { return VarArrayCreateOf(a.GetVParam(0), Int(a, 1)); }},
  {u"function VarType(V: Variant): Integer", u"ctOther", [](Args& a) { return Variant(static_cast<int32_t>(core::VariantTypeCode(a.GetVParam(0)))); }},
};
// clang-format on

Variant DeleteText(Args& a) {
  String s = Text(a, 0);
  const int64_t from = Int(a, 1), count = Int(a, 2);
  if (from < 1 || from > static_cast<int64_t>(s.size()) || count <= 0) return Variant(0);
  s.erase(static_cast<size_t>(from - 1),
          static_cast<size_t>(std::min<int64_t>(count, static_cast<int64_t>(s.size()))));
  a.SetVParam(0, Variant(std::move(s)));
  return Variant(0);
}

struct TypeEntry {
  const char16_t* Name;
  VarType Typ;
};

const TypeEntry kTypes[] = {
    {u"Byte", VarType::fvtInt},        {u"Word", VarType::fvtInt},
    {u"Integer", VarType::fvtInt},     {u"Int64", VarType::fvtInt64},
    {u"Longint", VarType::fvtInt},     {u"Cardinal", VarType::fvtInt},
    {u"TColor", VarType::fvtInt},      {u"TAlphaColor", VarType::fvtInt},
    {u"Boolean", VarType::fvtBool},    {u"Real", VarType::fvtFloat},
    {u"Single", VarType::fvtFloat},    {u"Double", VarType::fvtFloat},
    {u"Extended", VarType::fvtFloat},  {u"Currency", VarType::fvtFloat},
    {u"TDate", VarType::fvtFloat},     {u"TTime", VarType::fvtFloat},
    {u"TDateTime", VarType::fvtFloat}, {u"Char", VarType::fvtChar},
    {u"String", VarType::fvtString},   {u"WideString", VarType::fvtString},
    {u"Variant", VarType::fvtVariant}, {u"Pointer", VarType::fvtVariant},
    {u"Array", VarType::fvtArray},     {u"Constructor", VarType::fvtConstructor},
};

struct CodeEntry {
  const char16_t* Name;
  int32_t Code;
};

const CodeEntry kTypeCodes[] = {
    {u"varEmpty", 0},     {u"varNull", 1},      {u"varSmallint", 2},    {u"varInteger", 3},
    {u"varSingle", 4},    {u"varDouble", 5},    {u"varCurrency", 6},    {u"varDate", 7},
    {u"varOleStr", 8},    {u"varDispatch", 9},  {u"varError", 10},      {u"varBoolean", 11},
    {u"varVariant", 12},  {u"varUnknown", 13},  {u"varShortInt", 16},   {u"varByte", 17},
    {u"varWord", 18},     {u"varLongWord", 19}, {u"varInt64", 20},      {u"varStrArg", 72},
    {u"varString", 256},  {u"varAny", 257},     {u"varTypeMask", 4095}, {u"varArray", 8192},
    {u"varByRef", 16384},
};

}  // namespace sys_functions

SysFunctions::SysFunctions(Script& script) : RTTIModule(script) {
  using namespace std::string_view_literals;
  for (const auto& t : sys_functions::kTypes) script.AddType(t.Name, t.Typ);
  script.AddConst(u"True", u"Boolean", Variant(true));
  script.AddConst(u"False", u"Boolean", Variant(false));
  script.AddConst(u"nil", u"Variant", Variant(0));
  script.AddConst(u"Null", u"Variant", Variant::Null());
  script.Add(u"__StringHelper", new StringHelper);
  script.Add(u"__ArrayHelper",
             new ArrayHelper(u"__ArrayHelper", -1, VarType::fvtVariant, String()));
  script.AddVariable(u"ExceptionClassName", u"String", Variant(String()));
  script.AddVariable(u"ExceptionMessage", u"String", Variant(String()));
  for (const auto& f : sys_functions::kFunctions) {
    auto call = f.Call ? f.Call : &sys_functions::DeleteText;
    script.AddMethod(f.Syntax,
                     CallMethodNewEvent([call](HostObject*, const String&, const String&,
                                               MethodHelper& caller) { return call(caller); }),
                     f.Category);
  }
  for (const auto& c : sys_functions::kTypeCodes)
    script.AddConst(c.Name, u"Integer", Variant(c.Code));
}

void RegisterScriptLibrary() {
  static const char sysKey = 0;
  AddRTTIModule(
      &sysKey, [](Script& s) { return std::make_unique<SysFunctions>(s); }, true);
  RegisterBaseClasses();
  RegisterGraphicsClasses();
  RegisterFormsClasses();
  RegisterDialogsClasses();
  RegisterIniClasses();
}

}  // namespace qv::script::library
