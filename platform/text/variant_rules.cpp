// Conversions, operations and comparisons of dynamic values.
#include "platform/text/variant_rules.h"

#include <cfenv>
#include <cmath>
#include <limits>

#include "platform/text/case_mapping.h"
#include "platform/text/date_format.h"
#include "platform/text/locale_format.h"

namespace qv::platform::text {

using core::VariantType;

// Supplies the type names that the conversion error shows. The two text kinds get different names,
// UnicodeString for String and String for ByteString, while both array kinds share one.
String VariantTypeName(const Variant& v) {
  switch (v.Type()) {
    case VariantType::Empty:
      return u"Empty";
    case VariantType::Null:
      return u"Null";
    case VariantType::Boolean:
      return u"Boolean";
    case VariantType::Integer:
      return u"Integer";
    case VariantType::Int64:
      return u"Int64";
    case VariantType::Double:
      return u"Double";
    case VariantType::Currency:
      return u"Currency";
    case VariantType::Date:
      return u"Date";
    case VariantType::String:
      return u"UnicodeString";
    case VariantType::Unknown:
      return u"Unknown";
    case VariantType::Int8:
      return u"ShortInt";
    case VariantType::Int16:
      return u"SmallInt";
    case VariantType::Single:
      return u"Single";
    case VariantType::ByteString:
      return u"String";
    case VariantType::Array:
    case VariantType::Array2D:
      return u"Array Variant";
    case VariantType::Byte:
      return u"Byte";
    case VariantType::Word:
      return u"Word";
    case VariantType::LongWord:
      return u"LongWord";
  }
  // The switch has no default, so a compiler can warn when a new enumerator is not handled. This
  // return covers a value outside the enumerators.
  return u"Unknown";
}

// The message names only the two types, not the value. It does not return, so value-returning
// functions here can end a branch with this call.
void ThrowVariantConversion(const Variant& from, core::StringView toType) {
  throw VariantConversionError(core::Format(
      u"Could not convert variant of type (%s) into type (%s)", {VariantTypeName(from), toType}));
}

namespace {

bool VariantRulesIsText(const Variant& v) {
  return v.Type() == VariantType::String || v.Type() == VariantType::ByteString;
}

// Integers of every width (not Booleans).
bool VariantRulesIsInteger(const Variant& v) {
  switch (v.Type()) {
    case VariantType::Integer:
    case VariantType::Int64:
    case VariantType::Int8:
    case VariantType::Int16:
    case VariantType::Byte:
    case VariantType::Word:
    case VariantType::LongWord:
      return true;
    default:
      return false;
  }
}

// Currency and Date count as floats here, so one such operand takes the whole operation off the
// exact integer path in VarBinary and VarCompare.
bool VariantRulesIsFloat(const Variant& v) {
  switch (v.Type()) {
    case VariantType::Double:
    case VariantType::Single:
    case VariantType::Currency:
    case VariantType::Date:
      return true;
    default:
      return false;
  }
}

// Expects an integer kind; callers test the type first or pass a value that VariantRulesNumeric
// has already reduced. If the read fails, the result is the initial 0.
int64_t VariantRulesIntegerOf(const Variant& v) {
  int64_t out = 0;
  v.TryAsInt64(out);
  return out;
}

// The user's separator has precedence and "." is the second attempt: with "," as separator, "1,5"
// is read by the first call and "1.5" is left to the second. When the separator is already ".",
// the second attempt would only repeat the first.
bool VariantRulesTextToDouble(core::StringView s, double& out) {
  const char16_t sep = platform::text::UserDecimalSeparator();
  if (core::TryStrToFloat(s, out, sep)) return true;
  return sep != u'.' && core::TryStrToFloat(s, out, u'.');
}

// A text as a number: an integer when it is one, else a float.
bool VariantRulesTextToNumber(const Variant& v, Variant& out) {
  const String text = core::VariantToText(v);
  int64_t i = 0;
  // Integers are tried first because a double cannot hold every 64-bit value: 9007199254740993
  // would lose its last digit. The result takes the narrowest of the two widths, so "40000"
  // becomes an Integer and "3000000000" an Int64, which VariantRulesIsWide then reports as wide.
  if (core::TryStrToInt64(text, i)) {
    out = i >= INT32_MIN && i <= INT32_MAX ? Variant(static_cast<int32_t>(i)) : Variant(i);
    return true;
  }
  double d = 0;
  if (VariantRulesTextToDouble(text, d)) {
    out = Variant(d);
    return true;
  }
  // The words are tried last and in any ASCII case, and give the same -1 and 0 as real Booleans.
  const String lower = core::AsciiLower(text);
  if (lower == u"true" || lower == u"false") {
    out = Variant(lower == u"true" ? -1 : 0);
    return true;
  }
  return false;
}

// Rounds by the current floating-point mode, by default halves to even: 2.5 gives 2 and 3.5 gives
// 4. The bounds are not symmetric: 2^63 is one past the largest int64_t and is refused, while
// -2^63 is the smallest and is accepted. The check must come before the cast, which is undefined
// for NaN, infinities and values out of range.
int64_t VariantRulesRoundToInt64(double d, const Variant& from, core::StringView toType) {
  if (!std::isfinite(d) || d >= 9.2233720368547758e18 || d < -9.2233720368547758e18)
    ThrowVariantConversion(from, toType);
  return static_cast<int64_t>(std::nearbyint(d));
}

// Operands reduced to numbers: Booleans -1 and 0, Empty 0, texts read as numbers.
Variant VariantRulesNumeric(const Variant& v, core::StringView toType) {
  switch (v.Type()) {
    case VariantType::Empty:
      return Variant(0);
    case VariantType::Boolean:
      return Variant(v.AsBoolean() ? -1 : 0);
    case VariantType::String:
    case VariantType::ByteString: {
      Variant out;
      if (!VariantRulesTextToNumber(v, out)) ThrowVariantConversion(v, toType);
      return out;
    }
    default:
      // Integers and floats pass through with their type unchanged, because width, Date and
      // Currency still decide the type of the result. Null, arrays and Unknown throw, so callers
      // deal with Null beforehand.
      if (VariantRulesIsInteger(v) || VariantRulesIsFloat(v)) return v;
      ThrowVariantConversion(v, toType);
  }
}

// Narrows to 32 bits only when neither operand was wide and the value fits: Integer 2147483647 + 1
// becomes the Int64 2147483648, while Int64 1 + 1 stays an Int64.
Variant VariantRulesFromInt64(int64_t value, bool wide) {
  if (!wide && value >= INT32_MIN && value <= INT32_MAX)
    return Variant(static_cast<int32_t>(value));
  return Variant(value);
}

// LongWord counts as wide because its upper half does not fit a signed 32-bit integer.
bool VariantRulesIsWide(const Variant& v) {
  return v.Type() == VariantType::Int64 || v.Type() == VariantType::LongWord;
}

// Raises an error where the hardware would give an infinity or NaN: 0/0 and NaN/0 are invalid
// operations, 1/0 is a division by zero.
double VariantRulesCheckedDivide(double x, double y) {
  if (y == 0) {
    if (x == 0 || std::isnan(x)) throw VariantArithmeticError(u"Invalid floating point operation");
    throw VariantArithmeticError(u"Floating point division by zero");
  }
  return x / y;
}

// x and y are the operands as doubles; a and b are the original operands, used only for their
// types. A text operand therefore does not count as a Double even if it was parsed as one:
// Currency times the text "1.5" is still a Currency.
Variant VariantRulesFloatResult(VariantOp op, const Variant& a, const Variant& b, double x,
                                double y) {
  double r = 0;
  switch (op) {
    case VariantOp::Add:
      r = x + y;
      break;
    case VariantOp::Subtract:
      r = x - y;
      break;
    case VariantOp::Multiply:
      r = x * y;
      break;
    default:
      r = VariantRulesCheckedDivide(x, y);
      break;
  }
  // A date moved by a number stays a date, but the difference of two dates is a plain number of
  // days, and so is their sum. This is decided before Currency, so Date + Currency is a Date.
  const bool aDate = a.Type() == VariantType::Date, bDate = b.Type() == VariantType::Date;
  if ((op == VariantOp::Add && (aDate || bDate) && !(aDate && bDate)) ||
      (op == VariantOp::Subtract && aDate && !bDate))
    return Variant::FromDate(r);
  // A Currency holds ten-thousandths, so 1.25 is stored as 12500, and the result is rounded to
  // that step. A Double on either side turns the result into a Double instead.
  const bool aCur = a.Type() == VariantType::Currency, bCur = b.Type() == VariantType::Currency;
  if ((aCur || bCur) && op != VariantOp::Divide && a.Type() != VariantType::Double &&
      b.Type() != VariantType::Double && !aDate && !bDate)
    return Variant::FromCurrency(static_cast<int64_t>(std::nearbyint(r * 10000.0)));
  return Variant(r);
}

// Answers true only if at least one operand is a Boolean and the other is a Boolean or the text
// "true" or "false". True And 6 fails here and is computed bitwise by VarBinary as -1 & 6 = 6. On
// false, x and y may be partly filled and must not be used.
bool VariantRulesLogicalOperands(const Variant& a, const Variant& b, bool& x, bool& y) {
  if (a.Type() != VariantType::Boolean && b.Type() != VariantType::Boolean) return false;
  auto asBool = [](const Variant& v, bool& out) {
    if (v.Type() == VariantType::Boolean) {
      out = v.AsBoolean();
      return true;
    }
    if (VariantRulesIsText(v)) {
      const String lower = core::AsciiLower(core::VariantToText(v));
      if (lower == u"true" || lower == u"false") {
        out = lower == u"true";
        return true;
      }
    }
    return false;
  };
  return asBool(a, x) && asBool(b, y);
}

}  // namespace

int64_t VarToInt64(const Variant& v) {
  switch (v.Type()) {
    case VariantType::Empty:
      return 0;
    case VariantType::Boolean:
      return v.AsBoolean() ? -1 : 0;
    case VariantType::String:
    case VariantType::ByteString: {
      Variant n;
      if (!VariantRulesTextToNumber(v, n)) ThrowVariantConversion(v, u"Int64");
      // Only a text that is no integer arrives as a Double and needs rounding; integers and the
      // words keep their exact value.
      return n.Type() == VariantType::Double ? VariantRulesRoundToInt64(n.AsDouble(), v, u"Int64")
                                             : VariantRulesIntegerOf(n);
    }
    default:
      if (VariantRulesIsInteger(v)) return VariantRulesIntegerOf(v);
      if (VariantRulesIsFloat(v)) {
        double d = 0;
        v.TryAsDouble(d);
        return VariantRulesRoundToInt64(d, v, u"Int64");
      }
      ThrowVariantConversion(v, u"Int64");
  }
}

int32_t VarToInt32(const Variant& v) {
  if (v.Type() == VariantType::Integer) return v.AsInteger();
  int64_t wide = 0;
  try {
    wide = VarToInt64(v);
  } catch (const VariantConversionError&) {
    ThrowVariantConversion(v, u"Integer");
  }
  if (wide < INT32_MIN || wide > INT32_MAX) ThrowVariantConversion(v, u"Integer");
  return static_cast<int32_t>(wide);
}

double VarToDouble(const Variant& v) {
  if (v.Type() == VariantType::Double) return v.AsDouble();
  if (VariantRulesIsText(v)) {
    const Variant n = VariantRulesNumeric(v, u"Double");
    double d = 0;
    n.TryAsDouble(d);
    return d;
  }
  double d = 0;
  // Null is tested before the read so that it is reported as a failed conversion.
  if (v.IsNull() || !v.TryAsDouble(d)) ThrowVariantConversion(v, u"Double");
  return d;
}

bool VarToBool(const Variant& v) {
  switch (v.Type()) {
    case VariantType::Boolean:
      return v.AsBoolean();
    case VariantType::Empty:
      return false;
    case VariantType::String:
    case VariantType::ByteString: {
      const String text = core::VariantToText(v);
      const String lower = core::AsciiLower(text);
      // The words come before the number reading; any other text must be a number, and "2" is True
      // while "0" is False.
      if (lower == u"true") return true;
      if (lower == u"false") return false;
      double d = 0;
      if (VariantRulesTextToDouble(text, d)) return d != 0;
      ThrowVariantConversion(v, u"Boolean");
    }
    default: {
      double d = 0;
      if (v.IsNull() || !v.TryAsDouble(d)) ThrowVariantConversion(v, u"Boolean");
      return d != 0;
    }
  }
}

String VarToText(const Variant& v) {
  switch (v.Type()) {
    case VariantType::Double:
      return core::FloatToStr(v.AsDouble(), platform::text::UserDecimalSeparator());
    case VariantType::Single:
      // Seven digits match the precision of a Single. With 15, the Single nearest to 0.1 would
      // show as 0.100000001490116.
      return core::FloatToStr(v.AsSingle(), platform::text::UserDecimalSeparator(), 7);
    case VariantType::Currency:
      return core::FloatToStr(static_cast<double>(v.AsCurrency()) / 10000.0,
                              platform::text::UserDecimalSeparator());
    case VariantType::Date:
      return platform::text::FormatDateTime(u"c", v.AsDate());
    case VariantType::Array:
    case VariantType::Array2D:
    case VariantType::Unknown:
      ThrowVariantConversion(v, u"String");
    default:
      return core::VariantToText(v);
  }
}

Variant VarBinary(VariantOp op, const Variant& a, const Variant& b) {
  // Must come first, since VariantRulesNumeric throws on Null.
  if (a.IsNull() || b.IsNull()) return Variant::Null();
  // Two texts are joined even if both look like numbers: "2" + "3" is "23", but "2" + 3 is 5 and
  // "2" - "3" is -1. Empty beside a text joins as no characters, while Empty + Empty goes on to
  // the numeric path and gives 0.
  if (op == VariantOp::Add && (VariantRulesIsText(a) || a.IsEmpty()) &&
      (VariantRulesIsText(b) || b.IsEmpty()) && !(a.IsEmpty() && b.IsEmpty()))
    return Variant(core::VariantToText(a) + core::VariantToText(b));
  if (op == VariantOp::And || op == VariantOp::Or || op == VariantOp::Xor) {
    bool x = false, y = false;
    if (VariantRulesLogicalOperands(a, b, x, y))
      return Variant(op == VariantOp::And ? (x && y) : op == VariantOp::Or ? (x || y) : (x != y));
  }
  // The other operand picks the type name used in the error should this one not convert.
  const Variant na = VariantRulesNumeric(a, VariantRulesIsFloat(b) ? u"Double" : u"Integer");
  const Variant nb = VariantRulesNumeric(b, VariantRulesIsFloat(a) ? u"Double" : u"Integer");
  const bool floats = VariantRulesIsFloat(na) || VariantRulesIsFloat(nb);
  switch (op) {
    case VariantOp::Add:
    case VariantOp::Subtract:
    case VariantOp::Multiply: {
      if (!floats) {
        const int64_t x = VariantRulesIntegerOf(na), y = VariantRulesIntegerOf(nb);
        int64_t r = 0;
        const bool overflow = op == VariantOp::Add        ? __builtin_add_overflow(x, y, &r)
                              : op == VariantOp::Subtract ? __builtin_sub_overflow(x, y, &r)
                                                          : __builtin_mul_overflow(x, y, &r);
        // On 64-bit overflow control falls through to the float computation below, so the result
        // is an approximate Double and not a wrapped integer.
        if (!overflow)
          return VariantRulesFromInt64(r, VariantRulesIsWide(na) || VariantRulesIsWide(nb));
      }
      double x = 0, y = 0;
      na.TryAsDouble(x);
      nb.TryAsDouble(y);
      return VariantRulesFloatResult(op, a, b, x, y);
    }
    case VariantOp::Divide: {
      double x = 0, y = 0;
      na.TryAsDouble(x);
      nb.TryAsDouble(y);
      return Variant(VariantRulesCheckedDivide(x, y));
    }
    default:
      break;
  }
  // Integer operations: floats are rounded first.
  const int64_t x = VarToInt64(na), y = VarToInt64(nb);
  // The values are tested as well as the types, because a rounded Double such as 3e9 is not of a
  // wide type yet needs 64 bits. The flag sets both the result type and the shift width.
  const bool wide = VariantRulesIsWide(na) || VariantRulesIsWide(nb) || x < INT32_MIN ||
                    x > INT32_MAX || y < INT32_MIN || y > INT32_MAX;
  switch (op) {
    case VariantOp::IntDivide:
    case VariantOp::Modulus:
      // The test sees the rounded divisor, so 7 divided by 0.4 in an integer division throws too.
      if (y == 0) throw VariantArithmeticError(u"Division by zero");
      // The quotient 2^63 does not fit int64_t, and C++ leaves both / and % undefined for this
      // pair. The quotient is returned as a Double and the remainder as 0.
      if (x == INT64_MIN && y == -1)
        return op == VariantOp::IntDivide ? Variant(-static_cast<double>(x)) : Variant(0);
      // Division truncates toward zero and the remainder takes the sign of the dividend: -7 and 2
      // give -3 and -1.
      return VariantRulesFromInt64(op == VariantOp::IntDivide ? x / y : x % y, wide);
    case VariantOp::And:
      return VariantRulesFromInt64(x & y, wide);
    case VariantOp::Or:
      return VariantRulesFromInt64(x | y, wide);
    case VariantOp::Xor:
      return VariantRulesFromInt64(x ^ y, wide);
    case VariantOp::Shl:
    case VariantOp::Shr: {
      // The count is masked because a shift by the full width or more is undefined: 33 shifts by
      // 1. Unsigned bits make Shr fill with zeros, so Integer -8 Shr 1 is 2147483644. A Shl stays
      // at 32 bits and drops what leaves the top.
      if (!wide) {
        const auto bits = static_cast<uint32_t>(x);
        const unsigned count = static_cast<unsigned>(y) & 31u;
        return Variant(static_cast<int32_t>(op == VariantOp::Shl ? bits << count : bits >> count));
      }
      const auto bits = static_cast<uint64_t>(x);
      const unsigned count = static_cast<unsigned>(y) & 63u;
      return Variant(static_cast<int64_t>(op == VariantOp::Shl ? bits << count : bits >> count));
    }
    default:
      return Variant::Null();
  }
}

Variant VarNot(const Variant& v) {
  if (v.IsNull()) return v;
  if (v.Type() == VariantType::Boolean) return Variant(!v.AsBoolean());
  if (VariantRulesIsText(v)) {
    const String lower = core::AsciiLower(core::VariantToText(v));
    // The words give a Boolean; other texts are complemented as integers below.
    if (lower == u"true" || lower == u"false") return Variant(lower != u"true");
  }
  const Variant n = VariantRulesNumeric(v, u"Integer");
  // Floats are rounded before the complement: 2.5 becomes 2 and gives -3. Empty counts as 0 and
  // gives -1.
  const int64_t x = VarToInt64(n);
  return VariantRulesFromInt64(~x, VariantRulesIsWide(n) || x < INT32_MIN || x > INT32_MAX);
}

Variant VarNegate(const Variant& v) {
  if (v.IsNull()) return v;
  const Variant n = VariantRulesNumeric(v, u"Double");
  if (VariantRulesIsInteger(n)) {
    const int64_t x = VariantRulesIntegerOf(n);
    // The negated minimum has no int64_t value, so it becomes a Double. The 32-bit minimum needs
    // no such case: it is negated in 64 bits and returned as an Int64.
    if (x == INT64_MIN) return Variant(-static_cast<double>(x));
    return VariantRulesFromInt64(-x, VariantRulesIsWide(n));
  }
  // Currency, Date and Single keep their type; Currency is negated on its stored integer, without
  // rounding.
  switch (n.Type()) {
    case VariantType::Currency:
      return Variant::FromCurrency(-n.AsCurrency());
    case VariantType::Date:
      return Variant::FromDate(-n.AsDate());
    case VariantType::Single:
      return Variant::FromSingle(-n.AsSingle());
    default:
      return Variant(-VarToDouble(n));
  }
}

VariantRelation VarCompare(const Variant& a, const Variant& b) {
  // Needs only the < operator, so one lambda serves texts, integers and doubles.
  auto order = [](auto x, auto y) {
    return x < y ? VariantRelation::Less
                 : (y < x ? VariantRelation::Greater : VariantRelation::Equal);
  };
  if (a.IsNull() || b.IsNull()) {
    if (a.IsNull() && b.IsNull()) return VariantRelation::Equal;
    return a.IsNull() ? VariantRelation::Less : VariantRelation::Greater;
  }
  // Empty acts as a text beside a text or another Empty, and as 0 beside a number. Two texts are
  // never compared as numbers: "10" is less than "9", but "10" against the number 9 is greater.
  const bool ta = VariantRulesIsText(a) || a.IsEmpty(), tb = VariantRulesIsText(b) || b.IsEmpty();
  if (ta && tb) return order(core::VariantToText(a), core::VariantToText(b));
  // Arrays and Unknown must be handled before the numeric step, which throws for them.
  if (a.IsArray() || b.IsArray() || a.IsArray2D() || b.IsArray2D() ||
      a.Type() == VariantType::Unknown || b.Type() == VariantType::Unknown)
    return core::VariantEquals(a, b) ? VariantRelation::Equal : order(&a, &b);
  // A text that is no number throws here, so comparing it with a number, also through VarEquals,
  // raises VariantConversionError instead of giving unequal.
  const Variant na = VariantRulesNumeric(a, u"Double");
  const Variant nb = VariantRulesNumeric(b, u"Double");
  // Two integers are compared as int64_t, because large neighbours such as 9007199254740992 and
  // 9007199254740993 become equal as doubles.
  if (!VariantRulesIsFloat(na) && !VariantRulesIsFloat(nb))
    return order(VariantRulesIntegerOf(na), VariantRulesIntegerOf(nb));
  double x = 0, y = 0;
  na.TryAsDouble(x);
  nb.TryAsDouble(y);
  return order(x, y);
}

}  // namespace qv::platform::text
