// A value of one of a few kinds: the engines' variant (field results, report values,
// cells read from data sources, calendar fields). The accessors only hand out what is
// stored; VariantEquals, VariantCompare and VariantToText give the loose comparison and
// text form that variant-keyed data (event and resource IDs) relies on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "core/strings.h"

namespace qv::core {

class VariantArray2D;

enum class VariantType : uint8_t {
  Empty,  // never assigned
  Null,   // an explicit "no value"
  Boolean,
  Integer,  // 32-bit signed
  Int64,
  Double,
  Currency,  // 64-bit integer scaled by 10000
  Date,      // days since 1899-12-30, the fraction being the time of day
  String,
  Unknown,  // an interface (shared object) whose type the holder knows
  Int8,
  Int16,
  Single,
  ByteString,  // single-byte characters, kept as bytes
  Array,       // one-dimensional, indexed from 0
  Array2D,     // rows and columns (VariantArray2D), as array constants and ranges hold them
};

class Variant {
 public:
  Variant() = default;
  // Out of line: keeps the variant's storage handling in one place (and GCC 12's
  // false uninitialised-use warnings about it out of every user).
  Variant(const Variant& other);
  Variant(Variant&& other) noexcept;
  Variant& operator=(const Variant& other);
  Variant& operator=(Variant&& other) noexcept;
  ~Variant();

  Variant(bool v) : value_(v) {}
  Variant(int32_t v) : value_(v) {}
  Variant(int64_t v) : value_(v) {}
  Variant(double v) : value_(v) {}
  Variant(String v) : value_(std::move(v)) {}
  Variant(StringView v) : value_(String(v)) {}
  Variant(const char16_t* v) : value_(String(v)) {}

  static Variant Null() { return Variant(NullTag{}); }
  static Variant FromCurrency(int64_t scaledBy10000) {
    return Variant(CurrencyValue{scaledBy10000});
  }
  static Variant FromDate(double days) { return Variant(DateValue{days}); }
  static Variant FromUnknown(std::shared_ptr<void> object) { return Variant(std::move(object)); }
  static Variant FromInt8(int8_t v) { return Variant(Int8Value{v}); }
  static Variant FromInt16(int16_t v) { return Variant(Int16Value{v}); }
  static Variant FromSingle(float v) { return Variant(SingleValue{v}); }
  static Variant FromByteString(std::string bytes) {
    return Variant(ByteStringValue{std::move(bytes)});
  }
  static Variant FromArray(std::vector<Variant> items);
  // The array moves into shared, immutable storage: copies of the variant share it.
  static Variant FromArray2D(VariantArray2D array);

  VariantType Type() const { return static_cast<VariantType>(value_.index()); }
  bool IsEmpty() const { return Type() == VariantType::Empty; }
  bool IsNull() const { return Type() == VariantType::Null; }
  void Clear() { value_ = std::monostate{}; }

  // Each accessor throws InvalidCastException when the value is of another kind.
  bool AsBoolean() const;
  int32_t AsInteger() const;
  int64_t AsInt64() const;
  double AsDouble() const;
  int64_t AsCurrency() const;
  double AsDate() const;
  const String& AsString() const;
  const std::shared_ptr<void>& AsUnknown() const;
  int8_t AsInt8() const;
  int16_t AsInt16() const;
  float AsSingle() const;
  const std::string& AsByteString() const;
  // The elements of an array (shared between copies; arrays are never changed in place).
  const std::vector<Variant>& AsArray() const;
  const VariantArray2D& AsArray2D() const;

  bool IsArray() const { return Type() == VariantType::Array; }
  bool IsArray2D() const { return Type() == VariantType::Array2D; }
  // Integers of every width, floats, currency and dates.
  bool IsNumeric() const;
  // Integers of every width (and Booleans, which count as 0 and -1).
  bool IsOrdinal() const;
  bool IsText() const { return Type() == VariantType::String || Type() == VariantType::ByteString; }
  // The value as a number (Empty 0, Boolean 0 or -1, currency scaled back); false for
  // other kinds and texts that are no number.
  bool TryAsDouble(double& out) const;
  // The value as an integer: ordinals as they are, floats when whole and in range,
  // texts holding a decimal integer; false otherwise.
  bool TryAsInt64(int64_t& out) const;

  // Same kind and equal value (no conversions).
  bool operator==(const Variant& other) const;

 private:
  struct NullTag {
    bool operator==(const NullTag&) const = default;
  };
  struct CurrencyValue {
    int64_t Value;
    bool operator==(const CurrencyValue&) const = default;
  };
  struct DateValue {
    double Value;
    bool operator==(const DateValue&) const = default;
  };
  struct Int8Value {
    int8_t Value;
    bool operator==(const Int8Value&) const = default;
  };
  struct Int16Value {
    int16_t Value;
    bool operator==(const Int16Value&) const = default;
  };
  struct SingleValue {
    float Value;
    bool operator==(const SingleValue&) const = default;
  };
  struct ByteStringValue {
    std::string Value;
    bool operator==(const ByteStringValue&) const = default;
  };
  struct ArrayValue {
    std::shared_ptr<const std::vector<Variant>> Items;
    bool operator==(const ArrayValue& other) const;
  };
  struct Array2DValue {
    std::shared_ptr<const VariantArray2D> Items;
    bool operator==(const Array2DValue& other) const;
  };
  using Storage = std::variant<std::monostate, NullTag, bool, int32_t, int64_t, double,
                               CurrencyValue, DateValue, String, std::shared_ptr<void>, Int8Value,
                               Int16Value, SingleValue, ByteStringValue, ArrayValue, Array2DValue>;

  explicit Variant(NullTag v) : value_(v) {}
  explicit Variant(Int8Value v) : value_(v) {}
  explicit Variant(Int16Value v) : value_(v) {}
  explicit Variant(SingleValue v) : value_(v) {}
  explicit Variant(ByteStringValue v) : value_(std::move(v)) {}
  explicit Variant(ArrayValue v) : value_(std::move(v)) {}
  explicit Variant(Array2DValue v) : value_(std::move(v)) {}
  explicit Variant(CurrencyValue v) : value_(v) {}
  explicit Variant(DateValue v) : value_(v) {}
  explicit Variant(std::shared_ptr<void> v) : value_(std::move(v)) {}

  Storage value_;
};

// A rectangular array of values, row by row, with 0-based indexes (array constants and
// the values of cell ranges). Every item starts Empty.
class VariantArray2D {
 public:
  VariantArray2D() = default;
  // Throws ArgumentOutOfRangeException for a negative size or more than 2^31-1 items.
  VariantArray2D(int32_t rowCount, int32_t columnCount);

  int32_t RowCount() const { return rows_; }
  int32_t ColumnCount() const { return columns_; }
  // Throws ArgumentOutOfRangeException outside the array.
  const Variant& At(int32_t row, int32_t column) const;
  Variant& At(int32_t row, int32_t column);

  bool operator==(const VariantArray2D& other) const = default;

 private:
  size_t IndexOf(int32_t row, int32_t column) const;

  int32_t rows_ = 0;
  int32_t columns_ = 0;
  std::vector<Variant> items_;
};

// Loose equality as variant-keyed data compares: Empty equals Empty, 0 and the empty text;
// Null equals only Null; numbers of every kind (Booleans as 0 and -1) compare by value;
// texts compare exactly, a single-byte text by its characters; a number and a text compare
// as numbers when the text is one, else as texts; arrays compare element by element (two-
// dimensional ones when their sizes agree).
bool VariantEquals(const Variant& a, const Variant& b);

// An order consistent with VariantEquals: Empty and Null first, then numbers by value,
// then texts by code unit, then arrays element by element, then two-dimensional arrays by
// size and elements; <0, 0 or >0.
int VariantCompare(const Variant& a, const Variant& b);

// The text form: Empty and Null give the empty text; integers in decimal; floats, dates and
// currency as FloatToStr writes their number; Booleans "True" and "False"; single-byte
// texts decoded as Windows-1252; arrays their elements' texts joined by ", " (row by row).
String VariantToText(const Variant& v);

}  // namespace qv::core
