// Lengths, angles and colours written as text in markup (VML and DrawingML of DOCX,
// CSS of imported HTML): splitting a text into a number and a unit, the typed values
// built from it with their range checks, conversion of a number with a unit name into
// model units, and the integer and colour readers of the same readers.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "core/strings.h"

namespace qv::wp {

using core::String;
using core::StringView;

class IDocumentModelUnitConverter;

// The word processor's colour: 32-bit ARGB (alpha in bits 24 to 31, then red, green,
// blue); 0 is the automatic colour.
using AlphaColor = uint32_t;

// A number and its unit as written.
class ValueInfo {
 public:
  // Empty: no unit, value 0, not a valid number.
  ValueInfo() = default;
  ValueInfo(float value, StringView unit) : unit_(unit), value_(value), isValidNumber_(true) {}
  // Not a valid number: value 0.
  explicit ValueInfo(StringView unit) : unit_(unit) {}

  const String& Unit() const { return unit_; }
  float Value() const { return value_; }
  bool IsValidNumber() const { return isValidNumber_; }
  // The unit compared without regard to case, the value and the validity.
  bool operator==(const ValueInfo& other) const;

 private:
  String unit_;
  float value_ = 0;
  bool isValidNumber_ = false;
};

class StringValueParser {
 public:
  struct SplitResult {
    String Value;
    String Unit;
  };
  // The number is everything up to the last digit or "."; the unit is the rest. Without
  // any digit or "." the number is empty and the unit is the whole text.
  static SplitResult Split(StringView text);
  // The number part is read with "." as the decimal point whatever the locale.
  static ValueInfo Parse(StringView text);
};

// The unit of a typed value.
enum class UnitType : uint8_t {
  Pixel = 1,
  Point = 2,
  Pica = 3,
  Inch = 4,
  Millimeter = 5,
  Centimeter = 6,
  Percentage = 7,
  Em = 8,
  Ex = 9,
  Degree = 10,  // a rotation without suffix
  Fd = 11,      // 1/65536 degree
  Vml = 12,     // a VML value without unit
};

// A typed value. Pixels and VML values without unit keep only their integer part. A
// value outside the given range raises the engine's internal error.
class UnitBase {
 public:
  virtual ~UnitBase() = default;
  float Value() const { return value_; }
  UnitType Type() const { return type_; }
  // A new value of the same family parsed from the text.
  virtual std::unique_ptr<UnitBase> Parse(StringView text, double minValue,
                                          double maxValue) const = 0;

  static float NormalizeValue(UnitType type, float value);
  static void CheckRange(double value, double minValue, double maxValue);

 protected:
  UnitBase(UnitType type, float value) : value_(NormalizeValue(type, value)), type_(type) {}
  // Range check, then the normalised value.
  UnitBase(UnitType type, float value, double minValue, double maxValue);
  // Range check on the integer, stored without normalisation.
  UnitBase(int32_t value, double minValue, double maxValue, UnitType type);

  void Assign(const UnitBase& parsed) {
    value_ = parsed.value_;
    type_ = parsed.type_;
  }

 private:
  float value_;
  UnitType type_;
};

// A length: pixels without suffix, or "px", "pt", "%", "pc", "in", "mm", "cm", "em",
// "ex".
class Unit : public UnitBase {
 public:
  Unit() : UnitBase(UnitType::Pixel, 0) {}
  // Parsed, within -32768 to 32767 unless given.
  explicit Unit(StringView text, double minValue = -32768, double maxValue = 32767);
  explicit Unit(float value) : UnitBase(UnitType::Pixel, value, -32768, 32767) {}
  explicit Unit(int32_t value) : UnitBase(value, -32768, 2047, UnitType::Pixel) {}
  Unit(int32_t value, double minValue, double maxValue)
      : UnitBase(value, minValue, maxValue, UnitType::Pixel) {}
  Unit(UnitType type, float value) : UnitBase(type, value, -32768, 32767) {}
  Unit(UnitType type, float value, double minValue, double maxValue)
      : UnitBase(type, value, minValue, maxValue) {}

  std::unique_ptr<UnitBase> Parse(StringView text, double minValue, double maxValue) const override;
};

// An angle: degrees without suffix, or "fd".
class RotationUnit : public UnitBase {
 public:
  RotationUnit() : UnitBase(UnitType::Degree, 0) {}
  explicit RotationUnit(StringView text, double minValue = -2147483648.0,
                        double maxValue = 2147483648.0);
  RotationUnit(UnitType type, float value, double minValue, double maxValue)
      : UnitBase(type, value, minValue, maxValue) {}

  std::unique_ptr<UnitBase> Parse(StringView text, double minValue, double maxValue) const override;
};

// A VML value: no suffix, or "px", "pt", "pc", "in", "mm", "cm".
class VmlUnit : public UnitBase {
 public:
  VmlUnit() : UnitBase(UnitType::Vml, 0) {}
  explicit VmlUnit(StringView text, double minValue = -2147483648.0,
                   double maxValue = 2147483648.0);
  VmlUnit(UnitType type, float value) : UnitBase(type, value, -2147483648.0, 2147483648.0) {}
  VmlUnit(UnitType type, float value, double minValue, double maxValue)
      : UnitBase(type, value, minValue, maxValue) {}

  std::unique_ptr<UnitBase> Parse(StringView text, double minValue, double maxValue) const override;
  // The value (a whole number for pixels and unit-less values; otherwise with "." as
  // the decimal point, since the text goes into markup) and its suffix.
  String ToString() const;
  String GetSuffix() const;
};

class StringUnitValueParser {
 public:
  static Unit GetUnit(StringView inputValue, double minValue = -32768, double maxValue = 32767);
  static RotationUnit GetRotationUnitType(StringView inputValue, double minValue, double maxValue);
  static VmlUnit GetVmlUnitType(StringView inputValue, double minValue, double maxValue);
  // Unknown units raise RichTextException "'<unit>' is not a valid value for 'UnitType'".
  static UnitType GetTypeFromString(StringView unit);
  static UnitType GetRotationUnitTypeFromString(StringView unit);
  static UnitType GetVmlUnitTypeFromString(StringView unit);
};

// A parsed value in model units by its unit name (lower-cased first): km, m, cm, mm,
// in/inch, pt, pc, ft and mi (miles) are lengths; "%" divides by 100; no unit or an
// unknown one gives the value unchanged.
float ValueInfoToModelUnitsF(const IDocumentModelUnitConverter& unitConverter,
                             const ValueInfo& valueInfo);

// Styles of the integer readers.
struct NumberStyles {
  enum class Style : uint8_t {
    AllowLeadingWhite,
    AllowTrailingWhite,
    AllowLeadingSign,
    AllowTrailingSign,
    AllowParentheses,
    AllowDecimalPoint,
    AllowThousands,
    AllowExponent,
    AllowCurrencySymbol,
    AllowHexSpecifier,
  };
  // A set of styles: bit n is style n.
  struct Styles {
    uint16_t Bits = 0;
    constexpr Styles() = default;
    constexpr Styles(std::initializer_list<Style> styles) {
      for (const Style s : styles) Bits |= static_cast<uint16_t>(1u << static_cast<unsigned>(s));
    }
    constexpr bool Contains(Style s) const {
      return (Bits & (1u << static_cast<unsigned>(s))) != 0;
    }
  };
};

// Removes characters 9 to 13 and 32 from the start (AllowLeadingWhite) and the end
// (AllowTrailingWhite).
String TrimByNumberStyles(StringView text, NumberStyles::Styles styles);
// Trims by the styles, then reads hexadecimal digits (AllowHexSpecifier) or a decimal
// integer; the other styles have no effect. Never throws.
bool TryParseInteger(StringView text, NumberStyles::Styles styles, int32_t& value);
bool TryParseInt64(StringView text, NumberStyles::Styles styles, int64_t& value);
bool TryParseIntegerText(StringView text, int32_t& value);
// "." as the decimal point whatever the locale; true when the whole text is a number.
bool TryParseDoubleInvariant(StringView text, double& value);
// With the user's decimal separator.
bool TryParseFloat(StringView text, double& value);

// "#RGB", "#ARGB", "#RRGGBB", "#AARRGGBB", six hexadecimal digits, "rgb(r, g, b)" or a
// CSS colour name; 0 when nothing matches. Never throws.
AlphaColor ParseColor(StringView text);

}  // namespace qv::wp
