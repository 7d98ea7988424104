// Codecs of the record stream.
#include "calendar/storage/record_stream.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "calendar/time/scheduler_exception.h"

namespace qv::cal {

namespace record_stream_detail {

// Converts values between variants and a little-endian byte stream. The byte reader and writer
// handle fixed-size numbers and length-prefixed strings; the variant codec on top of them writes a
// tag byte and then the payload, recursing for arrays; the packing functions wrap such variants in
// blocks with a header that holds the total size. Reads check the remaining length first and raise
// a stream error on truncated data or an unknown tag, whereas a block whose header does not match
// is returned unchanged or read as empty data. Apart from the stream, a table maps value types to
// captions, and variants are coerced to those types.
struct ValueTypeName {
  ValueType Type;
  const char16_t* Caption;
};

constexpr ValueTypeName kValueTypeNames[] = {{ValueType::String, u"String"},
                                             {ValueType::WideString, u"WideString"},
                                             {ValueType::Smallint, u"Smallint"},
                                             {ValueType::Word, u"Word"},
                                             {ValueType::Integer, u"Integer"},
                                             {ValueType::LargeInt, u"LargeInt"},
                                             {ValueType::Boolean, u"Boolean"},
                                             {ValueType::Single, u"Single"},
                                             {ValueType::Float, u"Float"},
                                             {ValueType::Currency, u"Currency"},
                                             {ValueType::DateTime, u"DateTime"},
                                             {ValueType::BLOB, u"BLOB"},
                                             {ValueType::Variant, u"Variant"},
                                             {ValueType::FMTBcd, u"FMTBcd"},
                                             {ValueType::SQLTimeStamp, u"SQLTimeStamp"},
                                             {ValueType::Object, u"Object"}};

// The first four bytes of a task links block; UnpackTaskLinks hands back a value that lacks them.
constexpr int32_t kTaskLinksTag = 8204;

void WriteVariantAt(ByteWriter& out, const core::Variant& v, int depth);
core::Variant ReadVariantAt(ByteReader& in, int depth);

// Picks the narrowest form that holds the number, whatever integer type it came from. 200 does not
// fit a signed byte, so it is written as tag 3 and two bytes; an Int64 of 5 is read back as an
// Int8.
void WriteCompactInteger(ByteWriter& out, int64_t n) {
  if (n >= -128 && n <= 127) {
    out.U8(2);
    out.U8(static_cast<uint8_t>(static_cast<int8_t>(n)));
  } else if (n >= -32768 && n <= 32767) {
    out.U8(3);
    out.I16(static_cast<int16_t>(n));
  } else if (n >= INT32_MIN && n <= INT32_MAX) {
    out.U8(4);
    out.I32(static_cast<int32_t>(n));
  } else {
    out.U8(19);
    out.I64(n);
  }
}

// Up to 255 bytes the length takes one byte under tag 6; longer strings use tag 12 with a
// four-byte length.
void WriteByteString(ByteWriter& out, const std::string& bytes) {
  if (bytes.size() <= 255) {
    out.U8(6);
    out.U8(static_cast<uint8_t>(bytes.size()));
    out.Bytes(bytes);
  } else {
    out.U8(12);
    out.String8(bytes);
  }
}

void WriteVariantAt(ByteWriter& out, const core::Variant& v, int depth) {
  using core::VariantType;
  switch (v.Type()) {
    case VariantType::Null:
      out.U8(0);
      return;
    case VariantType::Empty:
      out.U8(13);
      return;
    case VariantType::Array: {
      // Bounds the recursion. The reader applies the same limit, so nesting accepted here can also
      // be read; plain values are still allowed at the deepest level.
      if (depth >= kMaxVariantDepth) RaiseStreamWriteError();
      out.U8(1);
      const auto& items = v.AsArray();
      // The count is itself a tagged integer: an array of three items starts with the bytes 1, 2,
      // 3, followed by the items.
      WriteCompactInteger(out, static_cast<int64_t>(items.size()));
      for (const auto& item : items) WriteVariantAt(out, item, depth + 1);
      return;
    }
    case VariantType::Integer:
    case VariantType::Int64:
    case VariantType::Int8:
    case VariantType::Int16:
    case VariantType::Byte:
    case VariantType::Word:
    case VariantType::LongWord: {
      int64_t n = 0;
      v.TryAsInt64(n);
      WriteCompactInteger(out, n);
      return;
    }
    case VariantType::Double:
      out.U8(5);
      out.Extended(v.AsDouble());
      return;
    case VariantType::Single:
      out.U8(15);
      out.F32(v.AsSingle());
      return;
    case VariantType::Boolean:
      // The tag alone carries the value; no payload follows.
      out.U8(v.AsBoolean() ? 9 : 8);
      return;
    case VariantType::Currency:
      out.U8(16);
      out.I64(v.AsCurrency());
      return;
    case VariantType::Date:
      out.U8(17);
      out.F64(v.AsDate());
      return;
    case VariantType::String:
      out.U8(18);
      out.String16(v.AsString());
      return;
    case VariantType::ByteString:
      WriteByteString(out, v.AsByteString());
      return;
    case VariantType::Unknown:
    case VariantType::Array2D:  // the stream has no two-dimensional arrays
      RaiseStreamWriteError();
  }
  RaiseStreamWriteError();
}

core::Variant ReadVariantAt(ByteReader& in, int depth) {
  const uint8_t tag = in.U8();
  switch (tag) {
    case 0:
      return core::Variant::Null();
    case 1: {
      if (depth >= kMaxVariantDepth) RaiseStreamReadError();
      // Reading the count at the maximum depth makes an array tag in its place fail at once
      // instead of recursing.
      const core::Variant count = ReadVariantAt(in, kMaxVariantDepth);
      int64_t n = 0;
      // An item takes at least its tag byte, so a count above the bytes left must be corrupt.
      // Testing it before the reserve below keeps a bad count from causing a huge allocation.
      if (!count.IsOrdinal() || !count.TryAsInt64(n) || n < 0 || uint64_t(n) > in.Left())
        RaiseStreamReadError();
      std::vector<core::Variant> items;
      items.reserve(size_t(n));
      for (int64_t i = 0; i < n; ++i) items.push_back(ReadVariantAt(in, depth + 1));
      return core::Variant::FromArray(std::move(items));
    }
    case 2:
      return core::Variant::FromInt8(static_cast<int8_t>(in.U8()));
    case 3:
      return core::Variant::FromInt16(in.I16());
    case 4:
      return core::Variant(in.I32());
    case 19:
      return core::Variant(in.I64());
    case 5:
      return core::Variant(in.Extended());
    case 6: {
      const uint8_t n = in.U8();
      return core::Variant::FromByteString(in.Bytes(n));
    }
    case 12:
      return core::Variant::FromByteString(in.String8());
    case 8:
      return core::Variant(false);
    case 9:
      return core::Variant(true);
    case 13:
      return core::Variant();
    case 15:
      return core::Variant::FromSingle(in.F32());
    case 16:
      return core::Variant::FromCurrency(in.I64());
    case 17:
      return core::Variant::FromDate(in.F64());
    case 18:
      return core::Variant(in.String16());
    default:
      // The payload length of an unknown tag cannot be known, so reading cannot skip it and go on.
      RaiseStreamReadError();
  }
}

// Values other than byte strings give an empty string, which both unpacking functions treat as too
// short to be a block.
std::string BlockBytes(const core::Variant& v) {
  if (v.Type() == core::VariantType::ByteString) return v.AsByteString();
  return std::string();
}

}  // namespace record_stream_detail

namespace rsd = record_stream_detail;

String ValueTypeCaption(ValueType type) {
  for (const auto& n : rsd::kValueTypeNames)
    if (n.Type == type) return n.Caption;
  return u"String";
}

std::string ValueTypeClassName(ValueType type) {
  return "Tqc" + core::U8(ValueTypeCaption(type)) + "ValueType";
}

// Ignores case for ASCII letters only; `type` is left untouched when no caption matches.
bool ValueTypeFromCaption(StringView caption, ValueType& type) {
  for (const auto& n : rsd::kValueTypeNames) {
    if (core::AsciiEqualsIgnoreCase(caption, n.Caption)) {
      type = n.Type;
      return true;
    }
  }
  return false;
}

core::Variant CoerceToValueType(const core::Variant& value, ValueType type) {
  using core::Variant;
  // Empty and Null pass through unchanged for every target type, Object included.
  if (value.IsEmpty() || value.IsNull()) return value;
  auto asInt = [&](int64_t lo, int64_t hi, int64_t& out) {
    double d = 0;
    // An integer is range-checked as it is, without a detour through a double, which is inexact
    // above 2^53.
    if (value.TryAsInt64(out)) return out >= lo && out <= hi;
    // The negated comparison also rejects NaN, and the limit keeps llround within 64 bits. Halves
    // round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    if (!value.TryAsDouble(d) || !(std::fabs(d) < 9e18)) return false;
    out = std::llround(d);
    return out >= lo && out <= hi;
  };
  int64_t i = 0;
  double d = 0;
  switch (type) {
    case ValueType::String:
    case ValueType::WideString:
      return value.Type() == core::VariantType::String ? value
                                                       : Variant(core::VariantToText(value));
    case ValueType::Smallint:
      if (asInt(-32768, 32767, i)) return Variant::FromInt16(static_cast<int16_t>(i));
      break;
    case ValueType::Word:
    case ValueType::Integer:
      // Word shares the 32-bit result with Integer, because 65535 would not fit a signed 16-bit
      // value.
      if (asInt(type == ValueType::Word ? 0 : INT32_MIN,
                type == ValueType::Word ? 65535 : INT32_MAX, i))
        return Variant(static_cast<int32_t>(i));
      break;
    case ValueType::LargeInt:
      if (asInt(INT64_MIN, INT64_MAX, i)) return Variant(i);
      break;
    case ValueType::Boolean:
      if (value.Type() == core::VariantType::Boolean) return value;
      if (value.TryAsDouble(d)) return Variant(d != 0);
      break;
    case ValueType::Single:
      if (value.TryAsDouble(d)) return Variant::FromSingle(static_cast<float>(d));
      break;
    case ValueType::Float:
      if (value.TryAsDouble(d)) return Variant(d);
      break;
    case ValueType::Currency:
      // Currency is a 64-bit count of ten-thousandths, so 12.34 becomes 123400. The limit of 9e14
      // scales to 9e18, just inside the 64-bit range, and NaN fails the comparison too.
      if (value.TryAsDouble(d) && std::fabs(d) < 9e14)
        return Variant::FromCurrency(std::llround(d * 10000));
      break;
    case ValueType::DateTime:
      if (value.TryAsDouble(d)) return Variant::FromDate(d);
      break;
    case ValueType::BLOB:
      if (value.Type() == core::VariantType::ByteString) return value;
      // Anything but a byte string is stored as the UTF-8 bytes of its text.
      return Variant::FromByteString(core::U8(core::VariantToText(value)));
    case ValueType::Variant:
    case ValueType::FMTBcd:
    case ValueType::SQLTimeStamp:
      return value;
    case ValueType::Object:
      return Variant();
  }
  // Reached through the breaks above, both for values that do not convert and for numbers out of
  // the target's range.
  throw core::InvalidCastException(u"Invalid variant type conversion");
}

// Never returns; the default case of ReadVariantAt relies on this, having no value to give.
void RaiseStreamReadError() {
  throw core::IOException(CalendarText(u"scxStreamReadError"));
}

void RaiseStreamWriteError() {
  throw core::IOException(CalendarText(u"scxStreamWriteError"));
}

// Byte reading.

void ByteReader::Need(size_t count) const {
  // Runs before the position moves, so a failed read of a single number consumes nothing.
  if (Left() < count) RaiseStreamReadError();
}

uint8_t ByteReader::U8() {
  Need(1);
  return data_[pos_++];
}

int16_t ByteReader::I16() {
  return static_cast<int16_t>(U16());
}

uint16_t ByteReader::U16() {
  Need(2);
  // The low byte comes first: the bytes 34 12 (hex) read as 0x1234.
  const uint16_t v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
  pos_ += 2;
  return v;
}

int32_t ByteReader::I32() {
  Need(4);
  uint32_t v = 0;
  // Goes from the last byte to the first, so that the last one ends up in the highest bits.
  for (int i = 3; i >= 0; --i) v = (v << 8) | data_[pos_ + size_t(i)];
  pos_ += 4;
  return static_cast<int32_t>(v);
}

int64_t ByteReader::I64() {
  Need(8);
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | data_[pos_ + size_t(i)];
  pos_ += 8;
  return static_cast<int64_t>(v);
}

float ByteReader::F32() {
  const auto bits = static_cast<uint32_t>(I32());
  float f;
  // Copies the bit pattern; a cast would convert the integer's numeric value instead.
  std::memcpy(&f, &bits, 4);
  return f;
}

double ByteReader::F64() {
  const auto bits = static_cast<uint64_t>(I64());
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

double ByteReader::Extended() {
  Need(10);
  const double d = DecodeExtended(data_ + pos_);
  pos_ += 10;
  return d;
}

std::string ByteReader::Bytes(size_t count) {
  Need(count);
  std::string s(reinterpret_cast<const char*>(data_ + pos_), count);
  pos_ += count;
  return s;
}

std::string ByteReader::String8() {
  const int32_t n = I32();
  // A negative length would turn into an enormous size_t in the call below.
  if (n < 0) RaiseStreamReadError();
  return Bytes(size_t(n));
}

String ByteReader::String16() {
  const int32_t n = I32();
  // The length counts 16-bit units. Halving the bytes left, rather than doubling `n`, avoids
  // overflow, and the test comes before the string is allocated.
  if (n < 0 || size_t(n) > Left() / 2) RaiseStreamReadError();
  String s(size_t(n), u'\0');
  for (int32_t i = 0; i < n; ++i)
    s[size_t(i)] =
        static_cast<char16_t>(data_[pos_ + 2 * size_t(i)] | (data_[pos_ + 2 * size_t(i) + 1] << 8));
  pos_ += 2 * size_t(n);
  return s;
}

// Only looks ahead; the position stays where it is.
bool ByteReader::StartsWith(std::string_view bytes) const {
  return Left() >= bytes.size() && std::memcmp(data_ + pos_, bytes.data(), bytes.size()) == 0;
}

// Byte writing.

void ByteWriter::I16(int16_t v) {
  const auto u = static_cast<uint16_t>(v);
  data_.push_back(uint8_t(u));
  data_.push_back(uint8_t(u >> 8));
}

void ByteWriter::I32(int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  // Low byte first, the order ByteReader::I32 expects: 1 is written as 01 00 00 00.
  for (int i = 0; i < 4; ++i) data_.push_back(uint8_t(u >> (8 * i)));
}

void ByteWriter::I64(int64_t v) {
  const auto u = static_cast<uint64_t>(v);
  for (int i = 0; i < 8; ++i) data_.push_back(uint8_t(u >> (8 * i)));
}

void ByteWriter::F32(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  I32(static_cast<int32_t>(bits));
}

void ByteWriter::F64(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  I64(static_cast<int64_t>(bits));
}

void ByteWriter::Extended(double v) {
  uint8_t b[10];
  EncodeExtended(v, b);
  data_.insert(data_.end(), b, b + 10);
}

void ByteWriter::Bytes(std::string_view bytes) {
  data_.insert(data_.end(), bytes.begin(), bytes.end());
}

void ByteWriter::String8(std::string_view bytes) {
  I32(static_cast<int32_t>(bytes.size()));
  Bytes(bytes);
}

void ByteWriter::String16(StringView text) {
  // Writes the number of 16-bit units, not of bytes, to match ByteReader::String16.
  I32(static_cast<int32_t>(text.size()));
  for (char16_t c : text) {
    data_.push_back(uint8_t(c));
    data_.push_back(uint8_t(c >> 8));
  }
}

// The extended float.

void EncodeExtended(double value, uint8_t out[10]) {
  // The ten bytes are a 64-bit significand, low byte first, then 16 bits with the sign on top of a
  // 15-bit exponent. Unlike a double, this format stores the leading 1 of the significand
  // explicitly, in bit 63.
  uint64_t bits;
  std::memcpy(&bits, &value, 8);
  const bool negative = bits >> 63;
  const int exp = static_cast<int>((bits >> 52) & 0x7FF);
  uint64_t mantissa = bits & ((uint64_t(1) << 52) - 1);
  uint16_t e15 = 0;
  uint64_t significand = 0;
  // Infinity and NaN have the highest exponent in both formats; the significand below bit 63 tells
  // them apart.
  if (exp == 0x7FF) {
    e15 = 0x7FFF;
    significand = (uint64_t(1) << 63) | (mantissa << 11);
    if (mantissa != 0) significand |= uint64_t(1) << 62;  // a quiet NaN
  } else if (exp == 0) {
    // Zero keeps exponent and significand at 0, but the sign is still written below, so -0.0
    // survives a round trip.
    if (mantissa != 0) {
      // Subnormal doubles are normal in the wider exponent.
      int e = -1022;
      // Shifts until the leading 1 reaches bit 52, lowering the exponent each time. The smallest
      // double has mantissa 1 and takes 52 shifts, from -1022 to -1074. The later shift by 11 then
      // moves that 1 to bit 63.
      while ((mantissa & (uint64_t(1) << 52)) == 0) {
        mantissa <<= 1;
        --e;
      }
      e15 = static_cast<uint16_t>(e + 16383);
      significand = mantissa << 11;
    }
  } else {
    // Swaps the double's exponent bias of 1023 for 16383. For 1.0 the exponent field 1023 becomes
    // 16383 and only bit 63 of the significand is set, giving seven 00 bytes, then 80 FF 3F.
    e15 = static_cast<uint16_t>(exp - 1023 + 16383);
    significand = (uint64_t(1) << 63) | (mantissa << 11);
  }
  for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(significand >> (8 * i));
  const uint16_t top = static_cast<uint16_t>(e15 | (negative ? 0x8000 : 0));
  out[8] = static_cast<uint8_t>(top);
  out[9] = static_cast<uint8_t>(top >> 8);
}

double DecodeExtended(const uint8_t in[10]) {
  uint64_t significand = 0;
  for (int i = 7; i >= 0; --i) significand = (significand << 8) | in[i];
  const uint16_t top = static_cast<uint16_t>(in[8] | (in[9] << 8));
  const bool negative = top & 0x8000;
  const int e15 = top & 0x7FFF;
  double value = 0;
  if (e15 == 0x7FFF) {
    // The shift drops the explicit leading bit; if nothing remains, the value is infinity.
    value = (significand << 1) == 0 ? std::numeric_limits<double>::infinity()
                                    : std::numeric_limits<double>::quiet_NaN();
  } else if (significand != 0) {
    // The significand is an integer scaled by 2^63, hence the extra 63: for 1.0 this is 2^63 times
    // 2^-63. The cast rounds to 53 bits, which loses nothing for values from EncodeExtended, whose
    // low 11 bits are zero. Magnitudes too large for a double become infinity.
    value = std::ldexp(static_cast<double>(significand), e15 - 16383 - 63);
  }
  return negative ? -value : value;
}

void WriteTaggedVariant(ByteWriter& out, const core::Variant& value) {
  rsd::WriteVariantAt(out, value, 0);
}

core::Variant ReadTaggedVariant(ByteReader& in) {
  return rsd::ReadVariantAt(in, 0);
}

// Packed blocks.

core::Variant PackTaskLinks(const std::vector<core::Variant>& linkArrays) {
  if (linkArrays.empty()) return core::Variant::Null();
  ByteWriter body;
  WriteTaggedVariant(body, core::Variant::FromArray(linkArrays));
  ByteWriter block;
  block.I32(rsd::kTaskLinksTag);
  // The stored size includes the eight header bytes, so it equals the length of the whole byte
  // string.
  block.I32(static_cast<int32_t>(body.Data().size() + 8));
  block.Data().insert(block.Data().end(), body.Data().begin(), body.Data().end());
  return core::Variant::FromByteString(
      std::string(reinterpret_cast<const char*>(block.Data().data()), block.Data().size()));
}

core::Variant UnpackTaskLinks(const core::Variant& value) {
  const std::string bytes = rsd::BlockBytes(value);
  // Eight bytes or fewer leave no room for a body behind the header, so the value is returned as
  // it came.
  if (bytes.size() <= 8) return value;
  ByteReader in(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  // The order matters: the first read takes the tag, the second the size. Once both match, a
  // damaged body raises an error instead of returning the value.
  if (in.I32() != rsd::kTaskLinksTag || in.I32() != static_cast<int32_t>(bytes.size()))
    return value;
  return ReadTaggedVariant(in);
}

core::Variant PackReminderResources(const ReminderResourcesData& data) {
  if (data.Resources.empty()) return core::Variant::Null();
  ByteWriter block;
  block.U8(3);
  block.I32(static_cast<int32_t>(data.Resources.size()));
  block.I32(0);  // the size, filled in below
  for (const auto& r : data.Resources) {
    block.F64(r.DismissDate);
    WriteTaggedVariant(block, r.ResourceID);
    block.F64(r.ReminderDate);
  }
  auto& bytes = block.Data();
  const auto size = static_cast<uint32_t>(bytes.size());
  // The size field starts at offset 5, after the version byte and the four-byte count, and covers
  // the header as well.
  for (int i = 0; i < 4; ++i) bytes[5 + size_t(i)] = uint8_t(size >> (8 * i));
  return core::Variant::FromByteString(
      std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

ReminderResourcesData UnpackReminderResources(const core::Variant& value) {
  ReminderResourcesData data;
  const std::string bytes = rsd::BlockBytes(value);
  // More than five bytes guarantee that the version and count can be read without raising an
  // error.
  if (bytes.size() <= 5) return data;
  ByteReader in(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  const uint8_t version = in.U8();
  const int32_t count = in.I32();
  if (version != 3 || count <= 0 || in.Left() < 4) return data;
  // A size mismatch still yields empty data, like a wrong version; from here on, damaged entries
  // raise a read error.
  if (in.I32() != static_cast<int32_t>(bytes.size())) return data;
  // Each entry takes at least 17 bytes.
  if (size_t(count) > in.Left() / 17) RaiseStreamReadError();
  data.Version = 3;
  for (int32_t i = 0; i < count; ++i) {
    ReminderResource r;
    r.DismissDate = in.F64();
    r.ResourceID = ReadTaggedVariant(in);
    r.ReminderDate = in.F64();
    data.Resources.push_back(std::move(r));
  }
  return data;
}

}  // namespace qv::cal
