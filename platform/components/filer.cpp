// The binary property stream: writer and reader of tagged values and properties.
#include "platform/components/filer.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "core/stream.h"
#include "core/variant.h"
#include "platform/components/collection.h"
#include "platform/components/component.h"
#include "platform/components/type_info.h"
#include "platform/text/encoding.h"

namespace qv::platform::components {

// Turns an object's properties into a binary stream of tagged values and reads them back. A value
// is one tag byte followed by its payload, if it has one, and a property is a length-prefixed name
// followed by one value. Writing walks the object's property table, leaves out values that need no
// storing, and then lets the object add entries of its own through DefineProperties. Reading
// resolves each name to an object and a property, offers it to DefineProperties first and falls
// back to the table. The writer carries the dotted prefix of nested objects in propPath_; the
// reader looks ahead by stepping back one byte, so its stream must be seekable.
static_assert(LDBL_MANT_DIG == 64, "extended values are the 80-bit x87 format");

namespace {

// Nested lists and collections deeper than this are refused, so a hostile stream cannot
// exhaust the stack.
constexpr int32_t kMaxFilerDepth = 64;

// True for an empty string too, so WriteString stores an empty text as a String tag with length 0.
bool IsSevenBit(core::StringView s) {
  for (const char16_t c : s)
    if (c >= 0x80) return false;
  return true;
}

// Keeps only the low byte of each character, so the result is faithful only for text that passes
// IsSevenBit.
std::string NarrowSevenBit(core::StringView s) {
  std::string out;
  out.reserve(s.size());
  for (const char16_t c : s) out.push_back(static_cast<char>(c));
  return out;
}

// Counts the nesting of lists read inside one another; leaving the scope undoes it.
class FilerDepthGuard {
 public:
  // Levels 1 to 64 pass and the 65th throws. The count is taken back before the throw because the
  // destructor does not run for an object whose constructor failed; otherwise depth_ would stay
  // one too high for the rest of the reader's life.
  explicit FilerDepthGuard(int32_t& depth) : depth_(depth) {
    if (++depth_ > kMaxFilerDepth) {
      --depth_;
      throw ReadError(u"Stream read error");
    }
  }
  ~FilerDepthGuard() { --depth_; }
  FilerDepthGuard(const FilerDepthGuard&) = delete;
  FilerDepthGuard& operator=(const FilerDepthGuard&) = delete;

 private:
  int32_t& depth_;
};

// Being noreturn lets the value-returning readers end a switch or function with this call and no
// return statement.
[[noreturn]] void InvalidValue() {
  throw ReadError(u"Invalid property value");
}

}  // namespace

// ---- Writer ----------------------------------------------------------------

void Writer::WriteBytes(const void* data, size_t count) {
  stream_.WriteBuffer(data, static_cast<int64_t>(count));
}

void Writer::WriteValue(ValueType value) {
  const auto b = static_cast<uint8_t>(value);
  WriteBytes(&b, 1);
}

// Picks the narrowest tag that holds the value and stores the bytes lowest first. For example, 200
// is above 127 and becomes Int16 with bytes C8 00, while 40000 is above 32767 and becomes Int32
// with bytes 40 9C 00 00. The original width is not kept, so readers must accept any of the
// smaller tags.
void Writer::WriteInteger(int64_t value) {
  if (value >= INT8_MIN && value <= INT8_MAX) {
    WriteValue(ValueType::Int8);
    const auto v = static_cast<int8_t>(value);
    WriteBytes(&v, 1);
  } else if (value >= INT16_MIN && value <= INT16_MAX) {
    WriteValue(ValueType::Int16);
    // Going through the unsigned type keeps the bit pattern and makes the shifts plain: -129
    // becomes 0xFF7F and is stored as 7F FF.
    const auto v = static_cast<uint16_t>(static_cast<int16_t>(value));
    const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    WriteBytes(b, 2);
  } else if (value >= INT32_MIN && value <= INT32_MAX) {
    WriteValue(ValueType::Int32);
    const auto v = static_cast<uint32_t>(static_cast<int32_t>(value));
    uint8_t b[4];
    for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
    WriteBytes(b, 4);
  } else {
    WriteValue(ValueType::Int64);
    const auto v = static_cast<uint64_t>(value);
    uint8_t b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
    WriteBytes(b, 8);
  }
}

void Writer::WriteFloat(long double value) {
  WriteValue(ValueType::Extended);
  // A long double takes more memory than its 10 bytes of value; the rest is padding. The whole
  // object is copied to the buffer, but only the first 10 bytes reach the stream, and ReadFloat
  // relies on that same count.
  uint8_t b[sizeof(long double)] = {};
  std::memcpy(b, &value, sizeof(long double));
  WriteBytes(b, 10);
}

void Writer::WriteSingle(float value) {
  WriteValue(ValueType::Single);
  WriteBytes(&value, 4);
}

void Writer::WriteDouble(double value) {
  WriteValue(ValueType::Double);
  WriteBytes(&value, 8);
}

// Takes the amount already multiplied by 10000, so 1.25 is passed as 12500. The scaled integer is
// stored as it is, with no rounding here.
void Writer::WriteCurrency(int64_t scaledBy10000) {
  WriteValue(ValueType::Currency);
  WriteBytes(&scaledBy10000, 8);
}

void Writer::WriteDate(double value) {
  WriteValue(ValueType::Date);
  WriteBytes(&value, 8);
}

// Chooses among three forms. Seven-bit text of up to 255 characters gets a one-byte length, longer
// seven-bit text a four-byte length, and anything else goes out as UTF-8. Seven-bit bytes mean the
// same in code page 1252, which is what ReadString decodes the first two forms with.
void Writer::WriteString(core::StringView value) {
  if (IsSevenBit(value)) {
    const std::string bytes = NarrowSevenBit(value);
    if (bytes.size() <= 255) {
      WriteValue(ValueType::String);
      const auto n = static_cast<uint8_t>(bytes.size());
      WriteBytes(&n, 1);
    } else {
      WriteValue(ValueType::LString);
      const auto n = static_cast<uint32_t>(bytes.size());
      WriteBytes(&n, 4);
    }
    WriteBytes(bytes.data(), bytes.size());
    return;
  }
  const std::string utf8 = core::U8(value);
  WriteValue(ValueType::UTF8String);
  // The length counts UTF-8 bytes, not characters: a text of one "é" is stored with length 2.
  const auto n = static_cast<uint32_t>(utf8.size());
  WriteBytes(&n, 4);
  WriteBytes(utf8.data(), utf8.size());
}

// The length counts 16-bit units rather than bytes, so three units are stored as length 3 followed
// by 6 bytes. Readers must double it before checking or skipping.
void Writer::WriteWideString(core::StringView value) {
  WriteValue(ValueType::WString);
  const auto n = static_cast<uint32_t>(value.size());
  WriteBytes(&n, 4);
  for (const char16_t c : value) {
    const uint8_t b[2] = {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8)};
    WriteBytes(b, 2);
  }
}

// Writes no tag, only a length byte and the characters; property names, identifiers and set
// members use this form. Text beyond 255 characters is cut off because the length has one byte.
void Writer::WriteStr(core::StringView text) {
  const std::string bytes = NarrowSevenBit(text.substr(0, 255));
  const auto n = static_cast<uint8_t>(bytes.size());
  WriteBytes(&n, 1);
  WriteBytes(bytes.data(), bytes.size());
}

// Four words have tags of their own and carry no text. They match in any case, and ReadIdent
// returns a fixed spelling, so "TRUE" written here comes back as "True".
void Writer::WriteIdent(core::StringView ident) {
  if (core::AsciiEqualsIgnoreCase(ident, u"False")) {
    WriteValue(ValueType::False);
  } else if (core::AsciiEqualsIgnoreCase(ident, u"True")) {
    WriteValue(ValueType::True);
  } else if (core::AsciiEqualsIgnoreCase(ident, u"Null")) {
    WriteValue(ValueType::Null);
  } else if (core::AsciiEqualsIgnoreCase(ident, u"nil")) {
    WriteValue(ValueType::Nil);
  } else {
    WriteValue(ValueType::Ident);
    WriteStr(ident);
  }
}

void Writer::WriteBinary(std::span<const uint8_t> bytes) {
  WriteValue(ValueType::Binary);
  const auto n = static_cast<uint32_t>(bytes.size());
  WriteBytes(&n, 4);
  WriteBytes(bytes.data(), bytes.size());
}

// Stores the value but not always its exact type: a Byte holding 5 goes out as Int8 and
// ReadVariant returns it as an ordinary integer. Arrays recurse, one list for each array.
void Writer::WriteVariant(const core::Variant& value) {
  switch (value.Type()) {
    case core::VariantType::Empty:
    // An Unknown variant shares the Nil tag with Empty and therefore reads back as Empty.
    case core::VariantType::Unknown:
      WriteValue(ValueType::Nil);
      break;
    case core::VariantType::Null:
      WriteValue(ValueType::Null);
      break;
    case core::VariantType::Boolean:
      WriteBoolean(value.AsBoolean());
      break;
    case core::VariantType::Integer:
      WriteInteger(value.AsInteger());
      break;
    case core::VariantType::Int64:
      WriteInteger(value.AsInt64());
      break;
    case core::VariantType::Double:
      // The extended format holds every double exactly, so ReadVariant gets the same number back
      // when it narrows the value to double.
      WriteFloat(value.AsDouble());
      break;
    case core::VariantType::Currency:
      WriteCurrency(value.AsCurrency());
      break;
    case core::VariantType::Date:
      WriteDate(value.AsDate());
      break;
    case core::VariantType::String:
      WriteString(value.AsString());
      break;
    case core::VariantType::Int8:
      WriteInteger(value.AsInt8());
      break;
    case core::VariantType::Int16:
      WriteInteger(value.AsInt16());
      break;
    case core::VariantType::Byte:
      WriteInteger(value.AsByte());
      break;
    case core::VariantType::Word:
      WriteInteger(value.AsWord());
      break;
    case core::VariantType::LongWord:
      // The unsigned value is widened first, so 4294967295 stays positive and is stored as Int64,
      // since it exceeds the Int32 range.
      WriteInteger(static_cast<int64_t>(value.AsLongWord()));
      break;
    case core::VariantType::Single:
      WriteSingle(value.AsSingle());
      break;
    // The bytes are stored unconverted under the tags used for seven-bit text. ReadByteString
    // returns them untouched, while ReadString, and through it ReadVariant, decodes them as code
    // page 1252.
    case core::VariantType::ByteString: {
      const std::string& bytes = value.AsByteString();
      if (bytes.size() <= 255) {
        WriteValue(ValueType::String);
        const auto n = static_cast<uint8_t>(bytes.size());
        WriteBytes(&n, 1);
      } else {
        WriteValue(ValueType::LString);
        const auto n = static_cast<uint32_t>(bytes.size());
        WriteBytes(&n, 4);
      }
      WriteBytes(bytes.data(), bytes.size());
      break;
    }
    case core::VariantType::Array:
      WriteListBegin();
      for (const core::Variant& item : value.AsArray()) WriteVariant(item);
      WriteListEnd();
      break;
    case core::VariantType::Array2D: {
      // Row by row, each row a list of its own.
      const core::VariantArray2D& array = value.AsArray2D();
      // A 2 by 3 array becomes a list of two lists with three values each. The stream does not
      // mark it as two-dimensional, so ReadVariant returns an array of arrays.
      WriteListBegin();
      for (int32_t r = 0; r < array.RowCount(); ++r) {
        WriteListBegin();
        for (int32_t c = 0; c < array.ColumnCount(); ++c) WriteVariant(array.At(r, c));
        WriteListEnd();
      }
      WriteListEnd();
      break;
    }
  }
}

// Prefixes the path of the enclosing held objects: with propPath_ at "Font." the name "Size" is
// written as "Font.Size".
void Writer::WritePropName(core::StringView name) {
  WriteStr(propPath_ + core::String(name));
}

void Writer::WriteCollection(const Collection& collection) {
  WriteValue(ValueType::Collection);
  const core::String savedPath = propPath_;
  // Names inside an item are relative to that item, because ReadCollection resolves them starting
  // from the item. A prefix left in place would make them unresolvable; it is restored once the
  // items are done.
  propPath_.clear();
  for (int32_t i = 0; i < collection.Count(); ++i) {
    WriteListBegin();
    WriteProperties(*collection.Items(i));
    WriteListEnd();
  }
  propPath_ = savedPath;
  // Closes the collection itself; each item's own list has already been closed inside the loop.
  // ReadCollection expects both levels of end marks.
  WriteListEnd();
}

// Writes no end mark, unlike ReadProperties, which consumes one. The caller must add it where a
// list needs closing, as WriteCollection does; for a held object there is none, since its
// properties belong to the enclosing list.
void Writer::WriteProperties(const Persistent& object) {
  for (const PropertyInfo* p : object.GetClassInfo().Properties()) WriteProperty(object, *p);
  WriteDefinedProperties(object);
}

void Writer::WriteDefinedProperties(const Persistent& object) {
  // DefineProperties serves reading as well as writing and so is not const. With a Writer as the
  // argument, only the write callbacks are run.
  const_cast<Persistent&>(object).DefineProperties(*this);
}

// Writes name and value together or nothing at all. Every test that can skip the property has to
// come before WritePropName, because a name without a value would make the reader take the next
// name for a value.
void Writer::WriteProperty(const Persistent& object, const PropertyInfo& prop) {
  if (!prop.IsStored(object)) return;
  switch (prop.Kind) {
    case PropertyKind::Integer:
    case PropertyKind::Int64: {
      const int64_t v = prop.GetOrdinal(object);
      // A value equal to the default is left out, and the reader sets only what it finds in the
      // stream. The declared default must therefore match what a newly created object holds, or
      // the value changes on reloading.
      if (prop.Default && *prop.Default == v) return;
      WritePropName(prop.Name);
      WriteInteger(v);
      return;
    }
    case PropertyKind::Char:
    case PropertyKind::WideChar: {
      const int64_t v = prop.GetOrdinal(object);
      if (prop.Default && *prop.Default == v) return;
      WritePropName(prop.Name);
      // A character is stored as a string of length one; ReadPropValue also accepts an integer in
      // its place.
      WriteString(core::String(1, static_cast<char16_t>(v)));
      return;
    }
    case PropertyKind::Enumeration: {
      const int64_t v = prop.GetOrdinal(object);
      if (prop.Default && *prop.Default == v) return;
      WritePropName(prop.Name);
      // The type is recognised by the address of its shared description. Only that one gets the
      // True and False tags directly; other enumerations are written by member name.
      if (prop.Enum == &BooleanEnumInfo())
        WriteBoolean(v != 0);
      else
        WriteIdent(prop.Enum ? prop.Enum->NameOf(v) : core::IntToStr(v));
      return;
    }
    case PropertyKind::Set: {
      const int64_t v = prop.GetOrdinal(object);
      if (prop.Default && *prop.Default == v) return;
      WritePropName(prop.Name);
      WriteValue(ValueType::Set);
      // Member n is bit n, so the value 5 writes the names of members 0 and 2. Only the first 32
      // members are considered, the same limit ReadPropValue enforces.
      if (prop.Enum)
        for (int32_t i = 0; i < prop.Enum->Count() && i < 32; ++i)
          if ((v >> i) & 1) WriteStr(prop.Enum->Names[static_cast<size_t>(i)]);
      // An empty name ends the set. It is needed for an empty set as well, since no count is
      // stored.
      WriteStr(u"");
      return;
    }
    case PropertyKind::Float: {
      const long double v = prop.GetFloat(object);
      // Zero is left out without looking at prop.Default, so a reloaded object keeps the value it
      // was created with.
      if (v == 0) return;
      WritePropName(prop.Name);
      switch (prop.Float) {
        case FloatType::Single:
          WriteSingle(static_cast<float>(v));
          break;
        case FloatType::Double:
          WriteDouble(static_cast<double>(v));
          break;
        case FloatType::Extended:
          WriteFloat(v);
          break;
        case FloatType::Currency:
          // Rounding matters because a decimal fraction is seldom exact in binary: 1.2345 times
          // 10000 may fall just below 12345, and plain truncation would then store 12344.
          WriteCurrency(std::llround(static_cast<double>(v) * 10000.0));
          break;
        case FloatType::Date:
          WriteDate(static_cast<double>(v));
          break;
      }
      return;
    }
    case PropertyKind::String: {
      const core::String v = prop.GetString(object);
      if (v.empty()) return;
      WritePropName(prop.Name);
      // The declared string type decides, not the content, so a wide property is stored in 16-bit
      // units even when its text is pure ASCII.
      if (prop.Text == StringType::Wide)
        WriteWideString(v);
      else
        WriteString(v);
      return;
    }
    case PropertyKind::Variant: {
      const core::Variant v = prop.GetVariant(object);
      if (v.IsEmpty()) return;
      WritePropName(prop.Name);
      WriteVariant(v);
      return;
    }
    case PropertyKind::Component: {
      const Component* c = prop.GetComponent(object);
      // A reference is stored by name only, so a component without a name cannot be referred to
      // and the property is left out.
      if (!c || c->Name().empty()) return;
      WritePropName(prop.Name);
      WriteIdent(c->Name());
      return;
    }
    case PropertyKind::Object: {
      const Persistent* held = prop.GetObject(object);
      // A component held through an object property is not written as part of its holder.
      if (!held || dynamic_cast<const Component*>(held)) return;
      // This test has to come before the general case: a collection is a single value with a list
      // of items, and treating it as a plain held object would write its properties but not its
      // items.
      if (const auto* collection = dynamic_cast<const Collection*>(held)) {
        WritePropName(prop.Name);
        WriteCollection(*collection);
        return;
      }
      const core::String savedPath = propPath_;
      // A plain held object gets no entry of its own. Its properties join the enclosing list under
      // longer names, and nesting extends the prefix further, as in "A.B.C".
      propPath_ += prop.Name + u".";
      WriteProperties(*held);
      propPath_ = savedPath;
      return;
    }
    // Method properties are not written; the reader still accepts and discards their identifiers.
    case PropertyKind::Method:
      return;
  }
}

// The name goes out first, then the callback writes the value. The callback must write exactly one
// value, because SkipValue steps over one value for each name.
void Writer::DefineProperty(core::StringView name, const ReaderProc&, const WriterProc& write,
                            bool hasData) {
  if (!hasData || !write) return;
  WritePropName(name);
  write(*this);
}

void Writer::DefineBinaryProperty(core::StringView name, const StreamProc&, const StreamProc& write,
                                  bool hasData) {
  if (!hasData || !write) return;
  WritePropName(name);
  // The data is collected in memory first because its length stands before the bytes in the
  // stream.
  core::MemoryStream bytes;
  write(bytes);
  WriteBinary(bytes.Data());
}

// ---- Reader ----------------------------------------------------------------

Reader::Reader(core::Stream& stream) : stream_(stream) {}

// Compares against what is left without moving the position. A position already past the end gives
// a negative remainder and is refused before the unsigned comparison, where it would look huge.
void Reader::CheckRemaining(uint64_t count) {
  const int64_t left = stream_.Size() - stream_.Position();
  if (left < 0 || count > static_cast<uint64_t>(left)) throw ReadError(u"Stream read error");
}

void Reader::ReadBytes(void* data, size_t count) {
  CheckRemaining(count);
  stream_.ReadBuffer(data, static_cast<int64_t>(count));
}

// Checks the length against the rest of the stream before returning it, so callers can size a
// buffer or seek by it straight away. It suits byte counts only; the 16-bit string form needs its
// length doubled first.
uint32_t Reader::ReadLength() {
  uint32_t n = 0;
  ReadBytes(&n, 4);
  CheckRemaining(n);
  return n;
}

bool Reader::AtEnd() {
  return stream_.Position() >= stream_.Size();
}

ValueType Reader::ReadValue() {
  uint8_t b = 0;
  ReadBytes(&b, 1);
  if (b > static_cast<uint8_t>(ValueType::Double)) InvalidValue();
  return static_cast<ValueType>(b);
}

// Reads the tag and steps back over it, so the next ReadValue sees it again. At the end of the
// stream it throws, which is what ends the list loops when the end mark is missing.
ValueType Reader::NextValue() {
  const ValueType v = ReadValue();
  stream_.Seek(-1, core::SeekOrigin::Current);
  return v;
}

// Only looks at the end mark and leaves it in the stream; ReadListEnd or ReadProperties must still
// consume it.
bool Reader::EndOfList() {
  return NextValue() == ValueType::Null;
}

void Reader::ReadListBegin() {
  if (ReadValue() != ValueType::List) InvalidValue();
}

void Reader::ReadListEnd() {
  if (ReadValue() != ValueType::Null) InvalidValue();
}

// Accepts the three tags of up to 32 bits. An Int64 tag is refused even if its value would fit.
int32_t Reader::ReadInteger() {
  switch (ReadValue()) {
    case ValueType::Int8: {
      int8_t v = 0;
      ReadBytes(&v, 1);
      return v;
    }
    case ValueType::Int16: {
      int16_t v = 0;
      ReadBytes(&v, 2);
      return v;
    }
    case ValueType::Int32: {
      int32_t v = 0;
      ReadBytes(&v, 4);
      return v;
    }
    default:
      InvalidValue();
  }
}

int64_t Reader::ReadInt64() {
  // The tag is only peeked at, because ReadInteger has to read it itself for the narrower forms.
  if (NextValue() == ValueType::Int64) {
    ReadValue();
    int64_t v = 0;
    ReadBytes(&v, 8);
    return v;
  }
  return ReadInteger();
}

bool Reader::ReadBoolean() {
  const ValueType v = ReadValue();
  if (v == ValueType::True) return true;
  if (v == ValueType::False) return false;
  InvalidValue();
}

// Accepts any numeric tag, so a property can change its float type, or have been stored as an
// integer, and still load. Currency is scaled back: a stored 12345 gives 1.2345.
long double Reader::ReadFloat() {
  switch (NextValue()) {
    case ValueType::Extended: {
      ReadValue();
      uint8_t b[sizeof(long double)] = {};
      ReadBytes(b, 10);
      long double v = 0;
      std::memcpy(&v, b, sizeof(long double));
      return v;
    }
    case ValueType::Single:
      return ReadSingle();
    case ValueType::Double:
      return ReadDouble();
    case ValueType::Date:
      return ReadDate();
    case ValueType::Currency:
      return static_cast<long double>(ReadCurrency()) / 10000.0L;
    default:
      // Other tags are tried as integers, and ReadInteger raises the error for anything that is
      // not one.
      return static_cast<long double>(ReadInt64());
  }
}

float Reader::ReadSingle() {
  if (ReadValue() != ValueType::Single) InvalidValue();
  float v = 0;
  ReadBytes(&v, 4);
  return v;
}

double Reader::ReadDouble() {
  if (ReadValue() != ValueType::Double) InvalidValue();
  double v = 0;
  ReadBytes(&v, 8);
  return v;
}

int64_t Reader::ReadCurrency() {
  if (ReadValue() != ValueType::Currency) InvalidValue();
  int64_t v = 0;
  ReadBytes(&v, 8);
  return v;
}

double Reader::ReadDate() {
  if (ReadValue() != ValueType::Date) InvalidValue();
  double v = 0;
  ReadBytes(&v, 8);
  return v;
}

// Accepts all four text forms, whichever one the property's own type would be written in.
core::String Reader::ReadString() {
  std::vector<uint8_t> bytes;
  switch (ReadValue()) {
    case ValueType::String: {
      uint8_t n = 0;
      ReadBytes(&n, 1);
      bytes.resize(n);
      ReadBytes(bytes.data(), n);
      return text::Encoding::GetEncoding(1252).GetString(bytes);
    }
    case ValueType::LString: {
      bytes.resize(ReadLength());
      ReadBytes(bytes.data(), bytes.size());
      return text::Encoding::GetEncoding(1252).GetString(bytes);
    }
    case ValueType::UTF8String: {
      bytes.resize(ReadLength());
      ReadBytes(bytes.data(), bytes.size());
      return text::Encoding::UTF8().GetString(bytes);
    }
    case ValueType::WString: {
      uint32_t n = 0;
      ReadBytes(&n, 4);
      // The product is computed in 64 bits. In 32 bits a length of 0x80000000 would double to 0
      // and pass the check.
      CheckRemaining(uint64_t{n} * 2);
      bytes.resize(size_t{n} * 2);
      ReadBytes(bytes.data(), bytes.size());
      core::String s(n, u'\0');
      for (uint32_t i = 0; i < n; ++i)
        s[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
      return s;
    }
    default:
      InvalidValue();
  }
}

// Returns the stored bytes without decoding, so a UTF8String comes back as its UTF-8 bytes. The
// 16-bit form is refused.
std::string Reader::ReadByteString() {
  std::string bytes;
  switch (ReadValue()) {
    case ValueType::String: {
      uint8_t n = 0;
      ReadBytes(&n, 1);
      bytes.resize(n);
      break;
    }
    case ValueType::LString:
    case ValueType::UTF8String:
      bytes.resize(ReadLength());
      break;
    default:
      InvalidValue();
  }
  ReadBytes(bytes.data(), bytes.size());
  return bytes;
}

core::String Reader::ReadStr() {
  uint8_t n = 0;
  ReadBytes(&n, 1);
  std::string bytes(n, '\0');
  ReadBytes(bytes.data(), n);
  core::String s;
  s.reserve(n);
  // The step through uint8_t prevents sign extension: where char is signed, byte E9 would
  // otherwise become U+FFE9 instead of U+00E9.
  for (const char c : bytes) s.push_back(static_cast<char16_t>(static_cast<uint8_t>(c)));
  return s;
}

core::String Reader::ReadIdent() {
  switch (ReadValue()) {
    case ValueType::Ident:
      return ReadStr();
    case ValueType::False:
      return u"False";
    case ValueType::True:
      return u"True";
    case ValueType::Nil:
      return u"nil";
    case ValueType::Null:
      return u"Null";
    default:
      InvalidValue();
  }
}

std::vector<uint8_t> Reader::ReadBinary() {
  if (ReadValue() != ValueType::Binary) InvalidValue();
  std::vector<uint8_t> bytes(ReadLength());
  ReadBytes(bytes.data(), bytes.size());
  return bytes;
}

// Peeks at the tag to choose a reader, and that reader consumes it. This is why Nil and Null,
// which have no reader of their own, call ReadValue themselves.
core::Variant Reader::ReadVariant() {
  switch (NextValue()) {
    case ValueType::Nil:
      ReadValue();
      return core::Variant();
    case ValueType::Null:
      ReadValue();
      return core::Variant::Null();
    case ValueType::False:
    case ValueType::True:
      return core::Variant(ReadBoolean());
    case ValueType::Int8:
    case ValueType::Int16:
    case ValueType::Int32:
      return core::Variant(ReadInteger());
    case ValueType::Int64:
      return core::Variant(ReadInt64());
    case ValueType::Extended:
    case ValueType::Single:
    case ValueType::Double:
      return core::Variant(static_cast<double>(ReadFloat()));
    case ValueType::Currency:
      return core::Variant::FromCurrency(ReadCurrency());
    case ValueType::Date:
      return core::Variant::FromDate(ReadDate());
    case ValueType::String:
    case ValueType::LString:
    case ValueType::WString:
    case ValueType::UTF8String:
      return core::Variant(ReadString());
    case ValueType::List: {
      // Only lists count towards the depth limit here; the guard's scope covers the recursive
      // reads of the items.
      const FilerDepthGuard guard(depth_);
      ReadListBegin();
      std::vector<core::Variant> items;
      while (!EndOfList()) items.push_back(ReadVariant());
      ReadListEnd();
      return core::Variant::FromArray(std::move(items));
    }
    default:
      InvalidValue();
  }
}

// Moves past one complete value, nested content included, without building it. Each tag must be
// matched by exactly the payload the writer gives it, or everything after it is misread.
void Reader::SkipValue() {
  const FilerDepthGuard guard(depth_);
  switch (ReadValue()) {
    case ValueType::Null:
    case ValueType::False:
    case ValueType::True:
    case ValueType::Nil:
      break;
    case ValueType::List:
      while (!EndOfList()) SkipValue();
      ReadListEnd();
      break;
    case ValueType::Int8:
      // Seeking does not pass through ReadBytes and its check, so the payload length is tested
      // explicitly before moving.
      CheckRemaining(1);
      stream_.Seek(1, core::SeekOrigin::Current);
      break;
    case ValueType::Int16:
      CheckRemaining(2);
      stream_.Seek(2, core::SeekOrigin::Current);
      break;
    case ValueType::Int32:
    case ValueType::Single:
      CheckRemaining(4);
      stream_.Seek(4, core::SeekOrigin::Current);
      break;
    case ValueType::Int64:
    case ValueType::Currency:
    case ValueType::Date:
    case ValueType::Double:
      CheckRemaining(8);
      stream_.Seek(8, core::SeekOrigin::Current);
      break;
    case ValueType::Extended:
      CheckRemaining(10);
      stream_.Seek(10, core::SeekOrigin::Current);
      break;
    case ValueType::String:
    // String and Ident share the layout of a length byte plus that many bytes, so ReadStr steps
    // over both.
    case ValueType::Ident:
      ReadStr();
      break;
    case ValueType::LString:
    case ValueType::Binary:
    case ValueType::UTF8String:
      stream_.Seek(ReadLength(), core::SeekOrigin::Current);
      break;
    case ValueType::WString: {
      uint32_t n = 0;
      ReadBytes(&n, 4);
      CheckRemaining(uint64_t{n} * 2);
      stream_.Seek(int64_t{n} * 2, core::SeekOrigin::Current);
      break;
    }
    case ValueType::Set:
      while (!ReadStr().empty()) {
      }
      break;
    case ValueType::Collection:
      while (!EndOfList()) {
        const ValueType next = NextValue();
        // An item may be preceded by an integer, which is stepped over. WriteCollection does not
        // write one.
        if (next == ValueType::Int8 || next == ValueType::Int16 || next == ValueType::Int32)
          ReadInteger();
        ReadListBegin();
        while (!EndOfList()) {
          ReadStr();
          SkipValue();
        }
        ReadListEnd();
      }
      ReadListEnd();
      break;
  }
}

// Replaces the content of the collection rather than adding to it. If reading fails midway, the
// items read so far remain and the exception goes on to the caller.
void Reader::ReadCollection(Collection& collection) {
  if (ReadValue() != ValueType::Collection) InvalidValue();
  // Taken before BeginUpdate, so a refusal for depth leaves no update open.
  const FilerDepthGuard guard(depth_);
  collection.BeginUpdate();
  try {
    collection.Clear();
    while (!EndOfList()) {
      const ValueType next = NextValue();
      if (next == ValueType::Int8 || next == ValueType::Int16 || next == ValueType::Int32)
        ReadInteger();
      ReadListBegin();
      CollectionItem* item = collection.Add();
      // Also consumes the end mark of the item's list, so only the collection's own mark is left
      // to read after the loop.
      ReadProperties(*item);
    }
    ReadListEnd();
  } catch (...) {
    // Every BeginUpdate needs its EndUpdate, on failure too, or the collection would stay in its
    // updating state.
    collection.EndUpdate();
    throw;
  }
  collection.EndUpdate();
}

void Reader::ReadProperties(Persistent& object) {
  while (!EndOfList()) ReadProperty(object);
  ReadListEnd();
}

// Resolves one name and reads its value. For "Font.Size" the loop finds the object held by Font,
// makes it the target and leaves "Size" to look up there.
void Reader::ReadProperty(Persistent& object) {
  const core::String fullName = ReadStr();
  Persistent* target = &object;
  core::StringView rest = fullName;
  for (size_t dot = rest.find(u'.'); dot != core::StringView::npos; dot = rest.find(u'.')) {
    const PropertyInfo* p = target->GetClassInfo().FindProperty(rest.substr(0, dot));
    Persistent* held = p && p->Kind == PropertyKind::Object ? p->GetObject(*target) : nullptr;
    // A part that names no held object ends the walk with the remaining dots kept. The rest may
    // still match a defined property; if not, the error below reports the full name.
    if (!held) break;
    target = held;
    rest = rest.substr(dot + 1);
  }
  pendingName_ = core::String(rest);
  pendingDone_ = false;
  // The object announces its defined properties, and the one whose name equals pendingName_ reads
  // the value at once. Because this runs before the table lookup, a defined property wins over a
  // table entry of the same name.
  target->DefineProperties(*this);
  if (pendingDone_) return;
  const PropertyInfo* p = target->GetClassInfo().FindProperty(rest);
  if (!p || !p->IsWritable())
    throw ReadError(core::Format(u"Property %s does not exist", {fullName}));
  ReadPropValue(*target, *p);
}

void Reader::ReadPropValue(Persistent& object, const PropertyInfo& prop) {
  switch (prop.Kind) {
    case PropertyKind::Integer:
      prop.SetOrdinal(object, ReadInteger());
      return;
    case PropertyKind::Int64:
      prop.SetOrdinal(object, ReadInt64());
      return;
    case PropertyKind::Char:
    case PropertyKind::WideChar: {
      const ValueType next = NextValue();
      // An integer sets the character code directly. For text the first character counts, and an
      // empty string gives code 0.
      if (next == ValueType::Int8 || next == ValueType::Int16 || next == ValueType::Int32) {
        prop.SetOrdinal(object, ReadInteger());
      } else {
        const core::String s = ReadString();
        prop.SetOrdinal(object, s.empty() ? 0 : s[0]);
      }
      return;
    }
    case PropertyKind::Enumeration: {
      const core::String ident = ReadIdent();
      const int32_t v = prop.Enum ? prop.Enum->ValueOf(ident) : -1;
      // Members are matched by name, so reordering an enumeration keeps old streams readable,
      // while renaming or removing a member makes them fail here.
      if (v < 0) InvalidValue();
      prop.SetOrdinal(object, v);
      return;
    }
    case PropertyKind::Set: {
      if (ReadValue() != ValueType::Set) InvalidValue();
      int64_t bits = 0;
      // Names are read until the empty one that ends the set. Members 0 and 2 give the bits 1 and
      // 4, together 5; a repeated name changes nothing.
      for (core::String name = ReadStr(); !name.empty(); name = ReadStr()) {
        const int32_t v = prop.Enum ? prop.Enum->ValueOf(name) : -1;
        if (v < 0 || v >= 32) InvalidValue();
        bits |= int64_t{1} << v;
      }
      prop.SetOrdinal(object, bits);
      return;
    }
    case PropertyKind::Float:
      prop.SetFloat(object, ReadFloat());
      return;
    case PropertyKind::String:
      prop.SetString(object, ReadString());
      return;
    case PropertyKind::Variant:
      prop.SetVariant(object, ReadVariant());
      return;
    case PropertyKind::Component: {
      const core::String name = ReadIdent();
      Component* c = nullptr;
      // The callback, when set, replaces the search in the root entirely; the root is not tried if
      // the callback finds nothing.
      if (OnFindComponent)
        c = OnFindComponent(name);
      else if (Root())
        c = Root()->FindComponent(name);
      // An unknown name is no error: the identifier has been consumed and the property keeps its
      // current value.
      if (c) prop.SetComponent(object, c);
      return;
    }
    case PropertyKind::Object: {
      auto* collection = dynamic_cast<Collection*>(prop.GetObject(object));
      // Only collections are stored as a value of their own. Other held objects are reached
      // through dotted names in ReadProperty, so one arriving here, or a null, is refused.
      if (!collection) InvalidValue();
      ReadCollection(*collection);
      return;
    }
    case PropertyKind::Method:
      ReadIdent();
      return;
  }
}

// Called for each property the object defines, but acts only on the one whose name, ignoring case,
// is pending. The hasData argument is ignored, since the stream has already shown that there is
// data.
void Reader::DefineProperty(core::StringView name, const ReaderProc& read, const WriterProc&,
                            bool) {
  if (pendingDone_ || !read || !core::AsciiEqualsIgnoreCase(name, pendingName_)) return;
  pendingDone_ = true;
  read(*this);
}

void Reader::DefineBinaryProperty(core::StringView name, const StreamProc& read, const StreamProc&,
                                  bool) {
  if (pendingDone_ || !read || !core::AsciiEqualsIgnoreCase(name, pendingName_)) return;
  pendingDone_ = true;
  // The whole block is read before the callback runs, so the main stream stands after the value
  // even if the callback uses only part of it.
  core::MemoryStream bytes(ReadBinary());
  read(bytes);
}

}  // namespace qv::platform::components
