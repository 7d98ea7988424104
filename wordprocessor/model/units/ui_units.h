// Measurement values where the user types or reads a length (indents, tab positions,
// page sizes and margins): a number in a document unit, the text shown, and a sign;
// their conversion to and from twips; the unit suffixes; and conversion of a value
// between two document units. Texts use the user's decimal separator.
#pragma once

#include <array>
#include <cstdint>

#include "core/strings.h"

namespace qv::wp {

using core::String;
using core::StringView;

enum class RichTextDocumentUnit : uint8_t { Document, Inch, Millimeter, Centimeter, Point };

// The number of decimals kept per document unit.
class UnitPrecisions {
 public:
  using Values = std::array<int32_t, 5>;
  // Document 0, Inch 1, Millimeter 0, Centimeter 1, Point 0.
  static UnitPrecisions CreateDefault();
  static UnitPrecisions Create(const Values& defaultPrecisions);
  int32_t GetPrecision(RichTextDocumentUnit unit) const;

 private:
  Values defaultPrecisions_{};
};

// The unit suffixes: localisable resource strings.
class UnitAbbreviationDictionary {
 public:
  static String GetUnitAbbreviation(RichTextDocumentUnit unit);
  // "%" for a percentage, else the unit's suffix.
  static String GetUnitSuffix(RichTextDocumentUnit unit, bool isValueInPercent);
  // False only for Document, which has no suffix.
  static bool IsValidUnit(RichTextDocumentUnit unit);
};

// A measurement value. Its unit is never Document (a requested Document becomes Inch).
class UIUnit {
 public:
  UIUnit() = default;
  UIUnit(float value, RichTextDocumentUnit type);
  // The text is |value| rounded to (precision + 1) decimals, ties to even.
  UIUnit(float value, RichTextDocumentUnit type, const UnitPrecisions& unitPrecisions);
  // Parses a typed text: a unit suffix (or "%" in percent mode), then an optional sign,
  // digits and a decimal separator. Extra decimals are dropped, not rounded; text that
  // does not match gives 0. Never throws.
  UIUnit(StringView value, RichTextDocumentUnit defaultUnitType,
         const UnitPrecisions& unitPrecisions, bool isValueInPercent);

  // True when the text (after its suffix) matches the grammar; the result then carries
  // the value text, unit, sign and percent flag, but no computed value.
  static bool TryParse(StringView text, RichTextDocumentUnit defaultUnitType, UIUnit& result,
                       bool isValueInPercent);

  bool IsValueInPercent() const { return isValueInPercent_; }
  RichTextDocumentUnit UnitType() const { return unitType_; }
  const UnitPrecisions& Precisions() const { return unitPrecisions_; }
  float Value() const { return value_; }
  const String& StringValue() const { return stringValue_; }
  bool IsNegative() const { return isNegative_; }

  // "-" when negative, the value text without insignificant zeros, then the suffix.
  String ToString() const;

  // Text helpers, all with the user's decimal separator.
  static String CreateZeroStringValue(int32_t decimals);
  // The part after the decimal separator (empty without one).
  static String GetRightPart(StringView value);
  // The digits cut or right-padded with "0" to exactly `length`.
  static String GetValueOfDesiredLength(StringView value, int32_t length);
  static String GetValidValueString(StringView value, int32_t decimals);
  // Digits only (the empty text counts).
  static bool IsIntegerValue(StringView value);
  static String TrimBeginInsignificantZeros(StringView value);
  static String TrimEndInsignificantZeros(StringView value);
  static String TrimInsignificantZeros(StringView value);

 private:
  friend class UIUnitConverter;

  bool isValueInPercent_ = false;
  RichTextDocumentUnit unitType_ = RichTextDocumentUnit::Document;
  UnitPrecisions unitPrecisions_;
  float value_ = 0;
  String stringValue_;
  bool isNegative_ = false;
};

// Converts measurement values to and from twips with its precisions.
class UIUnitConverter {
 public:
  explicit UIUnitConverter(const UnitPrecisions& unitPrecisions)
      : unitPrecisions_(unitPrecisions) {}

  UIUnit ToUIUnit(int32_t value, RichTextDocumentUnit type, bool isValueInPercent = false) const;
  // `value` in twips; a percentage is not converted; Document gives an empty value.
  UIUnit ToUIUnitF(float value, RichTextDocumentUnit type, bool isValueInPercent = false) const;
  // A percentage returns the number unchanged; otherwise twips by the value's unit.
  float ToTwipsUnitF(const UIUnit& value, bool isValueInPercent = false) const;
  // ToTwipsUnitF rounded away from zero to a whole number, then ToInt.
  int32_t ToTwipsUnit(const UIUnit& value, bool isValueInPercent = false) const;
  // Truncated, saturating at the 32-bit bounds (NaN gives 0).
  static int32_t ToInt(double value);
  UIUnit CreateUIUnit(StringView text, RichTextDocumentUnit defaultUnitType,
                      bool isValueInPercent = false) const;

 private:
  UnitPrecisions unitPrecisions_;
};

// Converts a value between two document units; equal units return it unchanged.
float ConvertUnitValueF(RichTextDocumentUnit from, RichTextDocumentUnit to, float value);

}  // namespace qv::wp
