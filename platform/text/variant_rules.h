// The rules of the dynamic value as the report and cube engines compute with it: the
// conversions between kinds, the arithmetic, logical and shift operations and the
// comparisons, shared by the script interpreter and the report model.
#pragma once

#include <cstdint>

#include "core/exception.h"
#include "core/variant.h"

namespace qv::platform::text {

using core::String;
using core::Variant;

// A value that cannot take the kind asked for: "Could not convert variant of type (%s)
// into type (%s)".
class VariantConversionError : public core::Exception {
 public:
  using core::Exception::Exception;
};
// Arithmetic faults: "Division by zero", "Floating point division by zero", "Invalid
// floating point operation".
class VariantArithmeticError : public core::Exception {
 public:
  using core::Exception::Exception;
};

// The platform's name of a value's type ("Integer", "String", "Double", "Null" ...).
String VariantTypeName(const Variant& v);
[[noreturn]] void ThrowVariantConversion(const Variant& from, core::StringView toType);

// Conversions. Floats become integers rounded to the nearest, halves to even; texts are
// read as numbers (the user's decimal separator or "."), as "True" and "False" for
// Booleans; Booleans are -1 and 0 as numbers; Empty is 0, False or the empty text. A value
// that does not convert (Null to a number, a text that is no number, a value out of
// range) throws VariantConversionError.
int32_t VarToInt32(const Variant& v);
int64_t VarToInt64(const Variant& v);
double VarToDouble(const Variant& v);
bool VarToBool(const Variant& v);
// The text form: Null and Empty give the empty text, floats use the user's decimal
// separator (15 significant digits), dates the short date and long time, Booleans "True"
// and "False".
String VarToText(const Variant& v);

enum class VariantOp : uint8_t {
  Add,  // texts are joined
  Subtract,
  Multiply,
  Divide,  // always a float
  IntDivide,
  Modulus,
  And,  // logical on Booleans, bitwise on integers
  Or,
  Xor,
  Shl,
  Shr,
};

// An operation by the platform's rules: Null in gives Null out; integers stay integers
// (32-bit while the result fits, else 64-bit, else a float); a text and a number compute
// as numbers.
Variant VarBinary(VariantOp op, const Variant& a, const Variant& b);
Variant VarNot(const Variant& v);
Variant VarNegate(const Variant& v);

enum class VariantRelation : int8_t { Less = -1, Equal = 0, Greater = 1 };
// Null equals only Null and is below every other value; numbers compare by value, texts
// by code unit, a text and a number as numbers; Booleans as -1 and 0.
VariantRelation VarCompare(const Variant& a, const Variant& b);
inline bool VarEquals(const Variant& a, const Variant& b) {
  return VarCompare(a, b) == VariantRelation::Equal;
}

}  // namespace qv::platform::text
