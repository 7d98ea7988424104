// The engines' variant value.
#include "core/variant.h"

#include <cmath>

#include "core/exception.h"

namespace qv::core {

namespace {
// Returns the held value if it has exactly type T and throws otherwise, with no conversion between
// kinds. The accessors below go through it. The result refers into the variant, so it ends with
// the variant or with its next change of value.
template <typename T, typename Storage>
const T& Get(const Storage& value) {
  if (const T* p = std::get_if<T>(&value)) return *p;
  throw InvalidCastException(u"Invalid variant type conversion");
}
}  // namespace

// Copying an array variant copies the pointer to its items, not the items. MutableArray separates
// the copies when one is about to change.
Variant::Variant(const Variant& other) = default;
Variant::Variant(Variant&& other) noexcept = default;
Variant& Variant::operator=(const Variant& other) = default;
Variant& Variant::operator=(Variant&& other) noexcept = default;
Variant::~Variant() = default;

bool Variant::AsBoolean() const {
  return Get<bool>(value_);
}
int32_t Variant::AsInteger() const {
  return Get<int32_t>(value_);
}
int64_t Variant::AsInt64() const {
  return Get<int64_t>(value_);
}
double Variant::AsDouble() const {
  return Get<double>(value_);
}
// The result is the raw integer, counted in ten-thousandths: 12345 stands for 1.2345, as
// TryAsDouble and VariantToText divide it.
int64_t Variant::AsCurrency() const {
  return Get<CurrencyValue>(value_).Value;
}
double Variant::AsDate() const {
  return Get<DateValue>(value_).Value;
}
const String& Variant::AsString() const {
  return Get<String>(value_);
}
String& Variant::MutableString() {
  // Called for its check alone: it throws the InvalidCastException callers expect, where std::get
  // by itself would throw std::bad_variant_access. Its const result could not be used for writing.
  Get<String>(value_);
  return std::get<String>(value_);
}
const std::shared_ptr<void>& Variant::AsUnknown() const {
  return Get<std::shared_ptr<void>>(value_);
}

int8_t Variant::AsInt8() const {
  return Get<Int8Value>(value_).Value;
}
int16_t Variant::AsInt16() const {
  return Get<Int16Value>(value_).Value;
}
float Variant::AsSingle() const {
  return Get<SingleValue>(value_).Value;
}
const std::string& Variant::AsByteString() const {
  return Get<ByteStringValue>(value_).Value;
}
// Gives the flat item list, also for an array with several dimensions; the bounds come from
// ArrayBound.
const std::vector<Variant>& Variant::AsArray() const {
  return *Get<ArrayValue>(value_).Items;
}

std::vector<Variant>& Variant::MutableArray() {
  Get<ArrayValue>(value_);
  ArrayValue& array = std::get<ArrayValue>(value_);
  // Items shared with other variants are copied before the caller may write, so a change stays in
  // this variant. The shape is left as it is, so a caller must keep the item count of a shaped
  // array in step with its bounds.
  if (array.Items.use_count() > 1)
    array.Items = std::make_shared<std::vector<Variant>>(*array.Items);
  return *array.Items;
}

int32_t Variant::ArrayDimCount() const {
  const ArrayValue& array = Get<ArrayValue>(value_);
  // An array without a shape is a plain list and counts as one dimension.
  return array.Shape ? static_cast<int32_t>(array.Shape->Bounds.size()) : 1;
}

VariantBound Variant::ArrayBound(int32_t dimension) const {
  const ArrayValue& array = Get<ArrayValue>(value_);
  // A plain list runs from 0 to its size less one, so an empty list has the upper bound -1. A
  // dimension that does not exist gives a default bound instead of an error.
  if (!array.Shape)
    return dimension == 0 ? VariantBound{0, static_cast<int32_t>(array.Items->size()) - 1}
                          : VariantBound{};
  if (dimension < 0 || dimension >= static_cast<int32_t>(array.Shape->Bounds.size()))
    return VariantBound{};
  return array.Shape->Bounds[static_cast<size_t>(dimension)];
}

uint16_t Variant::ArrayElementCode() const {
  const ArrayValue& array = Get<ArrayValue>(value_);
  // A plain list reports 12, the same element code that VariantTypeCode uses for two-dimensional
  // arrays.
  return array.Shape ? array.Shape->ElementCode : 12;
}

uint8_t Variant::AsByte() const {
  return Get<ByteValue>(value_).Value;
}
uint16_t Variant::AsWord() const {
  return Get<WordValue>(value_).Value;
}
uint32_t Variant::AsLongWord() const {
  return Get<LongWordValue>(value_).Value;
}

// The shape pointer stays null, which marks a list with the lower bound 0.
Variant Variant::FromArray(std::vector<Variant> items) {
  return Variant(ArrayValue{std::make_shared<std::vector<Variant>>(std::move(items)), nullptr});
}

Variant Variant::FromArray(std::vector<Variant> items, std::vector<VariantBound> bounds,
                           uint16_t elementCode) {
  // Without bounds the count starts at 0, so an empty item list is the one that fits.
  int64_t count = bounds.empty() ? 0 : 1;
  for (const VariantBound& b : bounds) {
    if (b.Count() < 0) throw ArgumentOutOfRangeException(u"Invalid array bounds");
    count *= b.Count();
    // The limit is tested after each factor, so the 64-bit product stays small enough for the next
    // multiplication. Bounds of 2 and 3 elements give 6.
    if (count > INT32_MAX) throw ArgumentOutOfRangeException(u"Invalid array size");
  }
  // Items and bounds must agree here because later reads take the count from one and the
  // dimensions from the other.
  if (count != static_cast<int64_t>(items.size()))
    throw ArgumentOutOfRangeException(u"Array items do not match the bounds");
  auto shape = std::make_shared<ArrayShape>();
  shape->Bounds = std::move(bounds);
  shape->ElementCode = elementCode;
  return Variant(
      ArrayValue{std::make_shared<std::vector<Variant>>(std::move(items)), std::move(shape)});
}

const VariantArray2D& Variant::AsArray2D() const {
  return *Get<Array2DValue>(value_).Items;
}

// The array is stored as const, so variants can share it without the copying step that
// MutableArray needs.
Variant Variant::FromArray2D(VariantArray2D array) {
  return Variant(Array2DValue{std::make_shared<const VariantArray2D>(std::move(array))});
}

bool Variant::Array2DValue::operator==(const Array2DValue& other) const {
  // The same storage is equal without looking at items, and the pointer tests come before the
  // comparison that dereferences both.
  return Items == other.Items || (Items && other.Items && *Items == *other.Items);
}

VariantArray2D::VariantArray2D(int32_t rowCount, int32_t columnCount) {
  // One factor is widened before multiplying, so 65536 by 65536 is seen as 4294967296 and refused
  // instead of wrapping to 0. Zero rows or columns are allowed.
  if (rowCount < 0 || columnCount < 0 || static_cast<int64_t>(rowCount) * columnCount > INT32_MAX)
    throw ArgumentOutOfRangeException(u"Invalid array size");
  rows_ = rowCount;
  columns_ = columnCount;
  // New items are default variants and so Empty.
  items_.resize(static_cast<size_t>(rowCount) * static_cast<size_t>(columnCount));
}

// Items lie row by row: with 3 columns, row 1 and column 2 give index 5. Row and column are
// checked separately because row 0 with column 3 would give index 3, a valid place that belongs to
// row 1.
size_t VariantArray2D::IndexOf(int32_t row, int32_t column) const {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_)
    throw ArgumentOutOfRangeException(u"Array index out of bounds");
  return static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column);
}

const Variant& VariantArray2D::At(int32_t row, int32_t column) const {
  return items_[IndexOf(row, column)];
}
Variant& VariantArray2D::At(int32_t row, int32_t column) {
  return items_[IndexOf(row, column)];
}

// A missing shape equals a one-dimensional shape with the lower bound 0, since both describe a
// plain list. The element code takes no part, so arrays that differ in that alone are equal. Items
// are compared with the strict ==, not with VariantEquals.
bool Variant::ArrayValue::operator==(const ArrayValue& other) const {
  const bool sameShape =
      Shape == other.Shape || (Shape && other.Shape && Shape->Bounds == other.Shape->Bounds) ||
      (!Shape && other.Shape && other.Shape->Bounds.size() == 1 &&
       other.Shape->Bounds[0].Low == 0) ||
      (Shape && !other.Shape && Shape->Bounds.size() == 1 && Shape->Bounds[0].Low == 0);
  return sameShape && (Items == other.Items || *Items == *other.Items);
}

// Maps the kind to a numeric code. The switch has no default, so compilers that check enumerations
// can point out a kind added later; the last return serves values outside the list.
uint16_t VariantTypeCode(const Variant& v) {
  switch (v.Type()) {
    case VariantType::Empty:
      return 0;
    case VariantType::Null:
      return 1;
    case VariantType::Int16:
      return 2;
    case VariantType::Integer:
      return 3;
    case VariantType::Single:
      return 4;
    case VariantType::Double:
      return 5;
    case VariantType::Currency:
      return 6;
    case VariantType::Date:
      return 7;
    case VariantType::Boolean:
      return 11;
    case VariantType::Unknown:
      return 13;
    case VariantType::Int8:
      return 16;
    case VariantType::Byte:
      return 17;
    case VariantType::Word:
      return 18;
    case VariantType::LongWord:
      return 19;
    case VariantType::Int64:
      return 20;
    case VariantType::ByteString:
      return 256;
    case VariantType::String:
      return 258;
    case VariantType::Array:
      // The array bit is combined with the element code, so a plain list gives 8192 | 12, or 8204,
      // the same as a two-dimensional array.
      return static_cast<uint16_t>(8192 | v.ArrayElementCode());
    case VariantType::Array2D:
      return 8192 | 12;
  }
  return 0;
}

bool Variant::operator==(const Variant& other) const {
  // Kind and value must both match, so Integer 5 and Double 5.0 differ here while VariantEquals
  // takes them as equal.
  return value_ == other.value_;
}

// Dates count as numbers and Booleans do not, although TryAsDouble converts both. VariantRank adds
// Boolean by itself.
bool Variant::IsNumeric() const {
  switch (Type()) {
    case VariantType::Integer:
    case VariantType::Int64:
    case VariantType::Int8:
    case VariantType::Int16:
    case VariantType::Byte:
    case VariantType::Word:
    case VariantType::LongWord:
    case VariantType::Double:
    case VariantType::Single:
    case VariantType::Currency:
    case VariantType::Date:
      return true;
    default:
      return false;
  }
}

// Marks the kinds held as whole numbers. VariantEquals and VariantCompare use it to choose 64-bit
// comparison, so a kind listed here must also have an exact case in TryAsInt64.
bool Variant::IsOrdinal() const {
  switch (Type()) {
    case VariantType::Integer:
    case VariantType::Int64:
    case VariantType::Int8:
    case VariantType::Int16:
    case VariantType::Byte:
    case VariantType::Word:
    case VariantType::LongWord:
    case VariantType::Boolean:
      return true;
    default:
      return false;
  }
}

// Converts without throwing and leaves out untouched on failure. Whole-number kinds are copied
// directly; texts and fractional kinds go through TryAsDouble and must be whole, so "12" passes
// and 2.5 does not.
bool Variant::TryAsInt64(int64_t& out) const {
  switch (Type()) {
    case VariantType::Empty:
      out = 0;
      return true;
    case VariantType::Boolean:
      // True is -1, not 1, and TryAsDouble must use the same value.
      out = AsBoolean() ? -1 : 0;
      return true;
    case VariantType::Integer:
      out = AsInteger();
      return true;
    case VariantType::Int64:
      out = AsInt64();
      return true;
    case VariantType::Int8:
      out = AsInt8();
      return true;
    case VariantType::Int16:
      out = AsInt16();
      return true;
    case VariantType::Byte:
      out = AsByte();
      return true;
    case VariantType::Word:
      out = AsWord();
      return true;
    case VariantType::LongWord:
      out = AsLongWord();
      return true;
    case VariantType::String:
    case VariantType::ByteString: {
      double d = 0;
      if (!TryAsDouble(d)) return false;
      // The limit lies just below 2 to the power 63, about 9.223e18, so the cast cannot leave the
      // range of int64_t. NaN fails the floor comparison, and an infinity fails the limit.
      if (d != std::floor(d) || std::fabs(d) > 9.2e18) return false;
      out = static_cast<int64_t>(d);
      return true;
    }
    // Double, Single, Currency and Date succeed here when whole. Null, arrays and Unknown stop at
    // TryAsDouble.
    default: {
      double d = 0;
      if (!TryAsDouble(d) || d != std::floor(d) || std::fabs(d) > 9.2e18) return false;
      out = static_cast<int64_t>(d);
      return true;
    }
  }
}

bool Variant::TryAsDouble(double& out) const {
  switch (Type()) {
    case VariantType::Empty:
      out = 0;
      return true;
    case VariantType::Boolean:
      out = AsBoolean() ? -1 : 0;
      return true;
    case VariantType::Integer:
      out = AsInteger();
      return true;
    case VariantType::Int64:
      // Large values lose digits: above 2 to the power 53 a double cannot hold each integer.
      // Comparisons of two ordinals therefore avoid this path.
      out = static_cast<double>(AsInt64());
      return true;
    case VariantType::Int8:
      out = AsInt8();
      return true;
    case VariantType::Int16:
      out = AsInt16();
      return true;
    case VariantType::Byte:
      out = AsByte();
      return true;
    case VariantType::Word:
      out = AsWord();
      return true;
    case VariantType::LongWord:
      out = AsLongWord();
      return true;
    case VariantType::Double:
      out = AsDouble();
      return true;
    case VariantType::Single:
      out = AsSingle();
      return true;
    case VariantType::Currency:
      // A stored 12345 becomes 1.2345.
      out = static_cast<double>(AsCurrency()) / 10000.0;
      return true;
    case VariantType::Date:
      out = AsDate();
      return true;
    case VariantType::String:
      return TryStrToFloat(AsString(), out);
    case VariantType::ByteString:
      // The bytes are first turned into UTF-16 text, as the parser takes that form.
      return TryStrToFloat(VariantToText(*this), out);
    default:
      return false;
  }
}

namespace {

// Windows-1252 characters of the bytes 0x80 to 0x9F (the rest map to U+0000 to U+00FF).
constexpr char16_t kVariantCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Kind ranks of the order: empty-like, numbers, texts, arrays, everything else.
int VariantRank(const Variant& v) {
  // Empty and Null share a rank; VariantCompare tells them apart within it.
  if (v.IsEmpty() || v.IsNull()) return 0;
  if (v.IsNumeric() || v.Type() == VariantType::Boolean) return 1;
  if (v.IsText()) return 2;
  if (v.IsArray()) return 3;
  if (v.IsArray2D()) return 4;
  return 5;
}

int CompareDoubles(double a, double b) {
  // A NaN on either side is neither less nor greater, so the result is 0.
  return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

bool VariantEquals(const Variant& a, const Variant& b) {
  // Null has to be settled first: its text is empty, so the final text comparison would match it
  // with other values that have no text.
  if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
  if (a.IsArray2D() || b.IsArray2D()) {
    if (!a.IsArray2D() || !b.IsArray2D()) return false;
    const VariantArray2D& x = a.AsArray2D();
    const VariantArray2D& y = b.AsArray2D();
    if (x.RowCount() != y.RowCount() || x.ColumnCount() != y.ColumnCount()) return false;
    for (int32_t r = 0; r < x.RowCount(); ++r)
      for (int32_t c = 0; c < x.ColumnCount(); ++c)
        if (!VariantEquals(x.At(r, c), y.At(r, c))) return false;
    return true;
  }
  // Length and items decide, and the bounds are not looked at. This is looser than ==, and items
  // may differ in kind, such as Int8 1 and Integer 1.
  if (a.IsArray() || b.IsArray()) {
    if (!a.IsArray() || !b.IsArray()) return false;
    const auto& x = a.AsArray();
    const auto& y = b.AsArray();
    if (x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size(); ++i)
      if (!VariantEquals(x[i], y[i])) return false;
    return true;
  }
  if (a.IsEmpty() && b.IsEmpty()) return true;
  // Two texts are compared by characters even if both are numbers, so "5" and "5.0" differ.
  if (a.IsText() && b.IsText()) return VariantToText(a) == VariantToText(b);
  // Empty matches an empty text and no other. Without this return Empty and "0" would meet as
  // numbers below and be equal.
  if (a.IsEmpty() && b.IsText()) return VariantToText(b).empty();
  if (b.IsEmpty() && a.IsText()) return VariantToText(a).empty();
  double x = 0, y = 0;
  if (a.TryAsDouble(x) && b.TryAsDouble(y) && !(a.IsText() && b.IsText())) {
    // Integers are compared as integers because 2 to the power 53 and the next one above it become
    // the same double.
    if (a.IsOrdinal() && b.IsOrdinal()) {
      int64_t i = 0, j = 0;
      a.TryAsInt64(i);
      b.TryAsInt64(j);
      return i == j;
    }
    return x == y;
  }
  // An Unknown value has no text, so comparing texts would make unrelated ones equal. The strict
  // == compares kind and pointer instead.
  if (a.Type() == VariantType::Unknown || b.Type() == VariantType::Unknown) return a == b;
  // Reached when a side cannot be read as a number: 5 and "x" are compared as "5" and "x".
  return VariantToText(a) == VariantToText(b);
}

int VariantCompare(const Variant& a, const Variant& b) {
  // Values the loose equality takes as equal (Empty and 0, a number and its text) are equal.
  if (VariantEquals(a, b)) return 0;
  // From here the values are known to differ, and the rank decides unless both share it or one is
  // a text holding a number.
  const int ra = VariantRank(a), rb = VariantRank(b);
  // A number and a numeric text are ordered by value, so 10 comes after "2" although texts rank
  // above numbers.
  if (ra == 1 && rb == 2) {
    double y = 0;
    if (b.TryAsDouble(y)) {
      double x = 0;
      a.TryAsDouble(x);
      return CompareDoubles(x, y);
    }
  }
  // Swapping the sides leads to the branch above, so the order is the exact reverse. The ranks are
  // then 1 and 2, so the call cannot swap again.
  if (ra == 2 && rb == 1) return -VariantCompare(b, a);
  if (ra != rb) return ra < rb ? -1 : 1;
  switch (ra) {
    case 0:
      // Empty comes before Null.
      return a.IsNull() == b.IsNull() ? 0 : (a.IsEmpty() ? -1 : 1);
    case 1: {
      if (a.IsOrdinal() && b.IsOrdinal()) {
        int64_t i = 0, j = 0;
        a.TryAsInt64(i);
        b.TryAsInt64(j);
        return i < j ? -1 : (i > j ? 1 : 0);
      }
      double x = 0, y = 0;
      a.TryAsDouble(x);
      b.TryAsDouble(y);
      return CompareDoubles(x, y);
    }
    case 2:
      // Texts are ordered by UTF-16 code units, with no regard to language or case: "B" comes
      // before "a".
      return VariantToText(a).compare(VariantToText(b)) < 0
                 ? -1
                 : (VariantToText(a) == VariantToText(b) ? 0 : 1);
    case 3: {
      const auto& x = a.AsArray();
      const auto& y = b.AsArray();
      // The first pair of items that differs decides. If one list is the beginning of the other,
      // the shorter comes first.
      for (size_t i = 0; i < x.size() && i < y.size(); ++i)
        if (int c = VariantCompare(x[i], y[i])) return c;
      return x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0);
    }
    case 4: {
      const VariantArray2D& x = a.AsArray2D();
      const VariantArray2D& y = b.AsArray2D();
      // Size goes before content here, rows first and then columns, so the item loop can use the
      // same indexes on both sides.
      if (x.RowCount() != y.RowCount()) return x.RowCount() < y.RowCount() ? -1 : 1;
      if (x.ColumnCount() != y.ColumnCount()) return x.ColumnCount() < y.ColumnCount() ? -1 : 1;
      for (int32_t r = 0; r < x.RowCount(); ++r)
        for (int32_t c = 0; c < x.ColumnCount(); ++c)
          if (int d = VariantCompare(x.At(r, c), y.At(r, c))) return d;
      return 0;
    }
    // Unknown values have no order, so two different ones also give 0. A zero for this kind does
    // not mean that VariantEquals holds.
    default:
      return 0;
  }
}

// Gives the text used for display and for loose comparison, so a change of format here also
// changes which values VariantEquals and VariantCompare treat as the same.
String VariantToText(const Variant& v) {
  switch (v.Type()) {
    case VariantType::Empty:
    case VariantType::Null:
    case VariantType::Unknown:
      return String();
    case VariantType::Boolean:
      return v.AsBoolean() ? u"True" : u"False";
    case VariantType::Integer:
      return IntToStr(v.AsInteger());
    case VariantType::Int64:
      return IntToStr(v.AsInt64());
    case VariantType::Int8:
      return IntToStr(v.AsInt8());
    case VariantType::Int16:
      return IntToStr(v.AsInt16());
    case VariantType::Byte:
      return IntToStr(v.AsByte());
    case VariantType::Word:
      return IntToStr(v.AsWord());
    case VariantType::LongWord:
      // Widened to 64 bits so that values above 2147483647 do not turn negative.
      return IntToStr(static_cast<int64_t>(v.AsLongWord()));
    case VariantType::Double:
      return FloatToStr(v.AsDouble());
    case VariantType::Single:
      // Written with the default arguments, a Single of 0.1 would show the digits gained by
      // widening, as in 0.100000001490116, hence the separate last argument.
      return FloatToStr(v.AsSingle(), u'.', 7);
    case VariantType::Currency:
      return FloatToStr(static_cast<double>(v.AsCurrency()) / 10000.0);
    case VariantType::Date:
      return FloatToStr(v.AsDate());
    case VariantType::String:
      return v.AsString();
    case VariantType::ByteString: {
      String out;
      out.reserve(v.AsByteString().size());
      // Read as unsigned char because plain char may be signed, which would make 0x80 negative and
      // miss the range test. Byte 0x80 takes entry 0, the euro sign, while 0xE9 maps straight to
      // U+00E9.
      for (unsigned char c : v.AsByteString())
        out.push_back(c >= 0x80 && c <= 0x9F ? kVariantCp1252High[c - 0x80] : char16_t(c));
      return out;
    }
    case VariantType::Array2D: {
      String out;
      const VariantArray2D& array = v.AsArray2D();
      for (int32_t r = 0; r < array.RowCount(); ++r)
        for (int32_t c = 0; c < array.ColumnCount(); ++c) {
          // The separator goes before each item but the first, also when that item is empty, so
          // the number of separators shows the item count.
          if (r > 0 || c > 0) out += u", ";
          out += VariantToText(array.At(r, c));
        }
      return out;
    }
    case VariantType::Array: {
      String out;
      bool first = true;
      for (const auto& item : v.AsArray()) {
        if (!first) out += u", ";
        first = false;
        // Nested arrays are flattened into the same list, without brackets.
        out += VariantToText(item);
      }
      return out;
    }
  }
  return String();
}

}  // namespace qv::core
