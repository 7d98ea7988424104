// Native binary records: primitives, strings, extended floats and variants.
#include "spreadsheet/values/native_stream.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "core/stream.h"
#include "spreadsheet/values/spreadsheet_errors.h"

namespace qv::sheet {

namespace {

// Reads and writes the primitives and tagged values of a binary record, with numbers stored low
// byte first whatever the machine's own order. Reader and Writer mirror each other, so a change to
// one method's layout needs the same change in its counterpart. A variant is a type byte followed
// by data whose form that byte decides, and arrays recurse through the same functions. Lengths and
// counts taken from the stream are checked against the bytes left before memory is set aside for
// them. Short reads and impossible values end in a SpreadSheetFormatError, with the stream left
// wherever reading had got to.
[[noreturn]] void StreamReadError() {
  throw SpreadSheetFormatError(u"Stream read error");
}

// Variant type bytes of the native records.
enum NativeVariantType : uint8_t {
  // These numbers stand in the records themselves, so changing one makes existing records
  // unreadable or gives them another meaning.
  nvtNull = 0,
  nvtArray = 1,
  nvtInt8 = 2,
  nvtInt16 = 3,
  nvtInt32 = 4,
  nvtExtended = 5,
  nvtShortBytes = 6,
  nvtFalse = 8,
  nvtTrue = 9,
  nvtLongBytes = 12,
  nvtEmpty = 13,
  nvtSingle = 15,
  nvtCurrency = 16,
  nvtDate = 17,
  nvtWideString = 18,
  nvtInt64 = 19,
  nvtDecimal = 64,
};

// Arrays nest at most this deep in a record, so a hostile record cannot exhaust the stack.
constexpr int kMaxVariantNesting = 32;

// The depth counts the arrays around this value. Only an array is refused at the limit, so 32
// arrays may stand inside one another and the innermost may still hold plain values.
core::Variant ReadNativeVariant(Reader& reader, int depth) {
  const uint8_t type = reader.ReadByte();
  switch (type) {
    case nvtNull:
      return core::Variant::Null();
    case nvtEmpty:
      return core::Variant();
    case nvtFalse:
      return core::Variant(false);
    case nvtTrue:
      return core::Variant(true);
    case nvtInt8:
      // The cast through int8_t restores the sign: byte 0xFF is -1, not 255. The 16-bit case below
      // does the same.
      return core::Variant(static_cast<int32_t>(static_cast<int8_t>(reader.ReadByte())));
    case nvtInt16:
      return core::Variant(static_cast<int32_t>(static_cast<int16_t>(reader.ReadWord())));
    case nvtInt32:
      return core::Variant(reader.ReadInteger());
    case nvtInt64:
      return core::Variant(reader.ReadInt64());
    case nvtSingle:
      return core::Variant::FromSingle(reader.ReadSingle());
    case nvtExtended:
      // Narrowing loses nothing for a record from WriteVariant, which widened a double to begin
      // with.
      return core::Variant(static_cast<double>(reader.ReadExtended()));
    case nvtCurrency:
      return core::Variant::FromCurrency(reader.ReadInt64());
    case nvtDate:
      return core::Variant::FromDate(reader.ReadDouble());
    case nvtWideString:
      return core::Variant(reader.ReadWideString());
    case nvtShortBytes: {
      const uint8_t n = reader.ReadByte();
      // The length byte has not been checked yet; ReadBytes does so before it allocates.
      const std::vector<uint8_t> bytes = reader.ReadBytes(n);
      return core::Variant::FromByteString(std::string(bytes.begin(), bytes.end()));
    }
    case nvtLongBytes: {
      const int32_t n = reader.ReadCount(1);
      const std::vector<uint8_t> bytes = reader.ReadBytes(n);
      return core::Variant::FromByteString(std::string(bytes.begin(), bytes.end()));
    }
    case nvtDecimal:
      // Decimal values are not produced by the engine; the record is kept as its bytes.
      {
        // The value is a byte string from here on, so writing it again produces a byte string
        // record, not a decimal one.
        const std::vector<uint8_t> bytes = reader.ReadBytes(34);
        return core::Variant::FromByteString(std::string(bytes.begin(), bytes.end()));
      }
    case nvtArray: {
      if (depth >= kMaxVariantNesting) StreamReadError();
      int64_t count = 0;
      // The count is a variant record of its own, as WriteNativeInteger writes it. Each item takes
      // at least its type byte, so a count above the bytes left cannot be true; refusing it here
      // also keeps the reserve below within bounds.
      if (!ReadNativeVariant(reader, depth + 1).TryAsInt64(count) || count < 0 ||
          count > reader.BytesLeft())
        StreamReadError();
      std::vector<core::Variant> items;
      items.reserve(static_cast<size_t>(count));
      for (int64_t i = 0; i < count; ++i) items.push_back(ReadNativeVariant(reader, depth + 1));
      return core::Variant::FromArray(std::move(items));
    }
    default:
      StreamReadError();
  }
}

// Picks the narrowest signed form that holds the value, whatever integer type it came from: 200 is
// above 127 and becomes the three bytes 03 C8 00. The original width is not recorded, so a small
// 64-bit integer comes back as a 32-bit one.
void WriteNativeInteger(Writer& writer, int64_t v) {
  if (v >= -128 && v <= 127) {
    writer.WriteByte(nvtInt8);
    writer.WriteByte(static_cast<uint8_t>(static_cast<int8_t>(v)));
  } else if (v >= -32768 && v <= 32767) {
    writer.WriteByte(nvtInt16);
    writer.WriteWord(static_cast<uint16_t>(static_cast<int16_t>(v)));
  } else if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
    writer.WriteByte(nvtInt32);
    writer.WriteInteger(static_cast<int32_t>(v));
  } else {
    writer.WriteByte(nvtInt64);
    writer.WriteInt64(v);
  }
}

void WriteNativeBytes(Writer& writer, const std::string& bytes) {
  // The short form has a single length byte, so 255 bytes is its limit; 256 and more take the long
  // form with a four-byte length.
  if (bytes.size() <= 255) {
    writer.WriteByte(nvtShortBytes);
    writer.WriteByte(static_cast<uint8_t>(bytes.size()));
  } else {
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
      throw SpreadSheetFormatError(u"Stream write error");
    writer.WriteByte(nvtLongBytes);
    writer.WriteInteger(static_cast<int32_t>(bytes.size()));
  }
  writer.WriteBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
}

}  // namespace

// The ten bytes are a 64-bit mantissa, whose top bit is the explicit integer bit, then 15 bits of
// exponent and the sign. For 1.0 frexp gives 0.5 and e = 1, so the exponent field is 16383
// (0x3FFF), the mantissa is 0x8000000000000000, and the bytes are seven zeros, 80, FF, 3F.
void EncodeExtended(long double value, uint8_t out[10]) {
  std::memset(out, 0, 10);
  // Taken from the sign bit and not by comparing with zero, so negative zero keeps its sign.
  const bool negative = std::signbit(value);
  uint32_t exponent = 0;
  uint64_t mantissa = 0;
  if (std::isnan(value)) {
    exponent = 0x7FFF;
    mantissa = 0xC000000000000000ull;
  } else if (std::isinf(value)) {
    exponent = 0x7FFF;
    mantissa = 0x8000000000000000ull;
  } else if (value != 0) {
    int e = 0;
    const long double m = std::frexp(std::fabs(value), &e);  // [0.5, 1)
    // One is taken off because frexp scales to [0.5, 1) while the format counts from [1, 2).
    int biased = e - 1 + 16383;
    if (biased <= 0) {
      // Too small for a normal value: a denormal with the exponent field 0.
      mantissa = static_cast<uint64_t>(std::ldexp(m, 64 + biased - 1));
      biased = 0;
    } else {
      mantissa = static_cast<uint64_t>(std::ldexp(m, 64));
    }
    exponent = static_cast<uint32_t>(biased);
  }
  for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(mantissa >> (8 * i));
  const uint32_t top = exponent | (negative ? 0x8000u : 0u);
  out[8] = static_cast<uint8_t>(top);
  out[9] = static_cast<uint8_t>(top >> 8);
}

// The reverse of EncodeExtended, built by arithmetic so that it does not depend on how the
// platform stores long double.
long double DecodeExtended(const uint8_t in[10]) {
  uint64_t mantissa = 0;
  for (int i = 0; i < 8; ++i) mantissa |= static_cast<uint64_t>(in[i]) << (8 * i);
  const uint32_t top = static_cast<uint32_t>(in[8]) | (static_cast<uint32_t>(in[9]) << 8);
  const bool negative = (top & 0x8000) != 0;
  const int exponent = static_cast<int>(top & 0x7FFF);
  // The shift drops the integer bit, so an infinity is told from a NaN by the other 63 bits alone.
  // Otherwise the mantissa counts as a whole number, hence the further 63 off the exponent: for
  // 1.0 it is 2^63 times 2^-63. An exponent field of 0 is scaled as 1, matching the encoder.
  long double value;
  if (exponent == 0x7FFF)
    value = (mantissa << 1) == 0 ? std::numeric_limits<long double>::infinity()
                                 : std::numeric_limits<long double>::quiet_NaN();
  else
    value =
        std::ldexp(static_cast<long double>(mantissa), (exponent == 0 ? 1 : exponent) - 16383 - 63);
  return negative ? -value : value;
}

// ---- Reader ---------------------------------------------------------------------------

Reader::Reader(core::Stream& stream, int32_t version) : stream_(stream), version_(version) {}

// A position beyond the end counts as nothing left, not as a negative number.
int64_t Reader::BytesLeft() {
  const int64_t left = stream_.Size() - stream_.Position();
  return left > 0 ? left : 0;
}

void Reader::Need(int64_t count) {
  if (count < 0 || count > BytesLeft()) StreamReadError();
}

std::vector<uint8_t> Reader::ReadBytes(int64_t count) {
  // Checked before the vector is made, so a false length cannot cause a huge allocation.
  Need(count);
  std::vector<uint8_t> bytes(static_cast<size_t>(count));
  // The count may still fall short when the stream delivers less than its size promised.
  if (count > 0 && stream_.Read(bytes.data(), count) != count) StreamReadError();
  return bytes;
}

void Reader::Skip(int64_t count) {
  // Keeps the position inside the stream, and a negative count from moving it backwards.
  Need(count);
  stream_.Seek(count, core::SeekOrigin::Current);
}

uint8_t Reader::ReadByte() {
  uint8_t b;
  if (stream_.Read(&b, 1) != 1) StreamReadError();
  return b;
}

bool Reader::ReadBoolean() {
  return ReadByte() != 0;
}

uint16_t Reader::ReadWord() {
  uint8_t b[2];
  if (stream_.Read(b, 2) != 2) StreamReadError();
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t Reader::ReadCardinal() {
  uint8_t b[4];
  if (stream_.Read(b, 4) != 4) StreamReadError();
  // Each byte is widened to unsigned first; as an int, a top byte of 0x80 or more would be shifted
  // into the sign bit.
  return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
         (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

int32_t Reader::ReadInteger() {
  return static_cast<int32_t>(ReadCardinal());
}

int64_t Reader::ReadInt64() {
  // Two statements fix the order of the reads; within one expression the two calls could run in
  // either order.
  const uint64_t low = ReadCardinal();
  const uint64_t high = ReadCardinal();
  return static_cast<int64_t>(low | (high << 32));
}

float Reader::ReadSingle() {
  const uint32_t bits = ReadCardinal();
  float v;
  // Copies the bit pattern; a cast would convert the integer's value to a float.
  std::memcpy(&v, &bits, 4);
  return v;
}

double Reader::ReadDouble() {
  const uint64_t bits = static_cast<uint64_t>(ReadInt64());
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

long double Reader::ReadExtended() {
  uint8_t b[10];
  if (stream_.Read(b, 10) != 10) StreamReadError();
  return DecodeExtended(b);
}

String Reader::ReadWideString() {
  // The length counts 16-bit units, so each needs two bytes in what is left of the stream.
  const int32_t n = ReadCount(2);
  String s(static_cast<size_t>(n), u'\0');
  for (int32_t i = 0; i < n; ++i) s[static_cast<size_t>(i)] = static_cast<char16_t>(ReadWord());
  return s;
}

core::Point Reader::ReadPoint() {
  const int32_t x = ReadInteger();
  const int32_t y = ReadInteger();
  return core::Point{x, y};
}

core::Rect Reader::ReadRect() {
  core::Rect r;
  r.Left = ReadInteger();
  r.Top = ReadInteger();
  r.Right = ReadInteger();
  r.Bottom = ReadInteger();
  return r;
}

// A fixed value between parts of a record: a mismatch shows that reading has fallen out of step
// with the data.
void Reader::ReadMarker() {
  if (ReadCardinal() != kNativeStreamMarker) throw SpreadSheetFormatError(u"Document is corrupted");
}

core::Variant Reader::ReadVariant() {
  return ReadNativeVariant(*this, 0);
}

int32_t Reader::ReadCount(int64_t minItemBytes) {
  const int32_t count = ReadInteger();
  // The product is taken in 64 bits, as a large count times the item size would overflow 32. With
  // minItemBytes at 0 only the sign is checked, and the caller has to bound the count itself.
  if (count < 0 || (minItemBytes > 0 && static_cast<int64_t>(count) * minItemBytes > BytesLeft()))
    throw SpreadSheetFormatError(u"The record holds a count beyond its data");
  return count;
}

// The argument is the number of valid values, not the highest one: with 3, the bytes 0 to 2 pass
// and 3 throws.
uint8_t Reader::ReadOrdinal(uint8_t valueCount) {
  const uint8_t b = ReadByte();
  if (b >= valueCount) throw SpreadSheetFormatError(u"The record holds a value out of range");
  return b;
}

// ---- Writer ---------------------------------------------------------------------------

Writer::Writer(core::Stream& stream, int32_t version) : stream_(stream), version_(version) {}

void Writer::WriteBytes(const void* data, int64_t count) {
  stream_.WriteBuffer(data, count);
}

void Writer::WriteByte(uint8_t value) {
  stream_.WriteBuffer(&value, 1);
}

void Writer::WriteBoolean(bool value) {
  WriteByte(value ? 1 : 0);
}

void Writer::WriteWord(uint16_t value) {
  // The bytes are split by hand, which keeps the stored order the same on every machine.
  const uint8_t b[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
  stream_.WriteBuffer(b, 2);
}

void Writer::WriteCardinal(uint32_t value) {
  const uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                        static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  stream_.WriteBuffer(b, 4);
}

void Writer::WriteInteger(int32_t value) {
  WriteCardinal(static_cast<uint32_t>(value));
}

void Writer::WriteInt64(int64_t value) {
  // Low half first, as ReadInt64 expects.
  WriteCardinal(static_cast<uint32_t>(static_cast<uint64_t>(value)));
  WriteCardinal(static_cast<uint32_t>(static_cast<uint64_t>(value) >> 32));
}

void Writer::WriteSingle(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  WriteCardinal(bits);
}

void Writer::WriteDouble(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, 8);
  WriteInt64(static_cast<int64_t>(bits));
}

// Takes ten bytes in the stream whatever the size of long double on the platform.
void Writer::WriteExtended(long double value) {
  uint8_t b[10];
  EncodeExtended(value, b);
  stream_.WriteBuffer(b, 10);
}

void Writer::WriteWideString(StringView value) {
  // Half the 32-bit maximum, so that the size in bytes fits an int32_t as well as the length.
  if (value.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 2))
    throw SpreadSheetFormatError(u"Stream write error");
  WriteInteger(static_cast<int32_t>(value.size()));
  // The units are gathered in one buffer to reach the stream in a single write. An empty text is
  // just its length of 0.
  std::vector<uint8_t> bytes(value.size() * 2);
  for (size_t i = 0; i < value.size(); ++i) {
    bytes[i * 2] = static_cast<uint8_t>(value[i]);
    bytes[i * 2 + 1] = static_cast<uint8_t>(value[i] >> 8);
  }
  if (!bytes.empty()) stream_.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void Writer::WritePoint(const core::Point& value) {
  WriteInteger(value.X);
  WriteInteger(value.Y);
}

void Writer::WriteRect(const core::Rect& value) {
  WriteInteger(value.Left);
  WriteInteger(value.Top);
  WriteInteger(value.Right);
  WriteInteger(value.Bottom);
}

void Writer::WriteVariant(const core::Variant& value) {
  switch (value.Type()) {
    case core::VariantType::Null:
      return WriteByte(nvtNull);
    case core::VariantType::Empty:
      return WriteByte(nvtEmpty);
    case core::VariantType::Boolean:
      return WriteByte(value.AsBoolean() ? nvtTrue : nvtFalse);
    case core::VariantType::Integer:
    case core::VariantType::Int64:
    case core::VariantType::Int8:
    case core::VariantType::Int16: {
      // All four integer types share one path, so the value and not the type decides the size of
      // the record.
      int64_t v = 0;
      value.TryAsInt64(v);
      return WriteNativeInteger(*this, v);
    }
    case core::VariantType::Single:
      WriteByte(nvtSingle);
      return WriteSingle(value.AsSingle());
    case core::VariantType::Double:
      // The records have no type byte for a plain double, so it is widened to the ten-byte form.
      WriteByte(nvtExtended);
      return WriteExtended(value.AsDouble());
    case core::VariantType::Currency:
      WriteByte(nvtCurrency);
      return WriteInt64(value.AsCurrency());
    case core::VariantType::Date:
      WriteByte(nvtDate);
      return WriteDouble(value.AsDate());
    case core::VariantType::String:
      WriteByte(nvtWideString);
      return WriteWideString(value.AsString());
    case core::VariantType::ByteString:
      return WriteNativeBytes(*this, value.AsByteString());
    case core::VariantType::Array: {
      const std::vector<core::Variant>& items = value.AsArray();
      WriteByte(nvtArray);
      // The count goes out as a tagged integer, the form ReadNativeVariant reads it in: an array
      // of two items starts with 01 02 02.
      WriteNativeInteger(*this, static_cast<int64_t>(items.size()));
      // An item of an unsupported type throws when its turn comes, and by then the array's head
      // and the items before it are in the stream.
      for (const core::Variant& item : items) WriteVariant(item);
      return;
    }
    default:
      throw SpreadSheetFormatError(u"Stream write error");
  }
}

}  // namespace qv::sheet
