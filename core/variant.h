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
  Byte,        // 8-bit unsigned
  Word,        // 16-bit unsigned
  LongWord,    // 32-bit unsigned
};

// The bounds of one dimension of an array: Low to High, both included (High = Low - 1
// when the dimension is empty).
struct VariantBound {
  int32_t Low = 0;
  int32_t High = -1;
  bool operator==(const VariantBound&) const = default;
  int64_t Count() const { return static_cast<int64_t>(High) - Low + 1; }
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
  static Variant FromByte(uint8_t v) { return Variant(ByteValue{v}); }
  static Variant FromWord(uint16_t v) { return Variant(WordValue{v}); }
  static Variant FromLongWord(uint32_t v) { return Variant(LongWordValue{v}); }
  // A one-dimensional array indexed from 0.
  static Variant FromArray(std::vector<Variant> items);
  // An array of any number of dimensions with bounds of its own, the items row by row
  // (the last index runs fastest); `elementCode` is the type code of its elements (12,
  // variants, for arrays of any values). Throws ArgumentOutOfRangeException when the
  // item count does not match the bounds.
  static Variant FromArray(std::vector<Variant> items, std::vector<VariantBound> bounds,
                           uint16_t elementCode = 12);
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
  // The text for changing in place (appending to a long text); throws
  // InvalidCastException for another kind.
  String& MutableString();
  const std::shared_ptr<void>& AsUnknown() const;
  int8_t AsInt8() const;
  int16_t AsInt16() const;
  float AsSingle() const;
  const std::string& AsByteString() const;
  // The elements of an array (shared between copies; arrays are never changed in place).
  const std::vector<Variant>& AsArray() const;
  // The items for changing in place: the storage is copied first when other variants
  // share it, so copies never see the change.
  std::vector<Variant>& MutableArray();
  // The dimensions of an array (one, from 0, unless it was made with bounds).
  int32_t ArrayDimCount() const;
  VariantBound ArrayBound(int32_t dimension) const;
  uint16_t ArrayElementCode() const;
  uint8_t AsByte() const;
  uint16_t AsWord() const;
  uint32_t AsLongWord() const;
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
  struct ByteValue {
    uint8_t Value;
    bool operator==(const ByteValue&) const = default;
  };
  struct WordValue {
    uint16_t Value;
    bool operator==(const WordValue&) const = default;
  };
  struct LongWordValue {
    uint32_t Value;
    bool operator==(const LongWordValue&) const = default;
  };
  struct ArrayShape {
    std::vector<VariantBound> Bounds;
    uint16_t ElementCode = 12;
  };
  struct ArrayValue {
    std::shared_ptr<std::vector<Variant>> Items;
    std::shared_ptr<const ArrayShape> Shape;  // null: one dimension from 0 of variants
    bool operator==(const ArrayValue& other) const;
  };
  struct Array2DValue {
    std::shared_ptr<const VariantArray2D> Items;
    bool operator==(const Array2DValue& other) const;
  };
  using Storage =
      std::variant<std::monostate, NullTag, bool, int32_t, int64_t, double, CurrencyValue,
                   DateValue, String, std::shared_ptr<void>, Int8Value, Int16Value, SingleValue,
                   ByteStringValue, ArrayValue, Array2DValue, ByteValue, WordValue, LongWordValue>;

  explicit Variant(NullTag v) : value_(v) {}
  explicit Variant(Int8Value v) : value_(v) {}
  explicit Variant(Int16Value v) : value_(v) {}
  explicit Variant(SingleValue v) : value_(v) {}
  explicit Variant(ByteStringValue v) : value_(std::move(v)) {}
  explicit Variant(ArrayValue v) : value_(std::move(v)) {}
  explicit Variant(Array2DValue v) : value_(std::move(v)) {}
  explicit Variant(CurrencyValue v) : value_(v) {}
  explicit Variant(ByteValue v) : value_(v) {}
  explicit Variant(WordValue v) : value_(v) {}
  explicit Variant(LongWordValue v) : value_(v) {}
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

// The OLE Automation type code of a value: 0 empty, 1 null, 2 16-bit, 3 32-bit, 4 single,
// 5 double, 6 currency, 7 date, 11 Boolean, 13 an interface, 16 8-bit, 17 byte, 18 word,
// 19 32-bit unsigned, 20 64-bit, 256 a single-byte text, 258 a text; arrays 8192 plus
// their element code.
uint16_t VariantTypeCode(const Variant& v);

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
