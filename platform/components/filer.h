// The component platform's binary property stream: properties as a name followed by a
// typed value, as components and their defined properties (DefineProperties) write
// them. Templates carry these bytes as binary property data.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/strings.h"

namespace qv::core {
class Stream;
class Variant;
}  // namespace qv::core

namespace qv::platform::components {

class Collection;
class Component;
class Persistent;
class Reader;
class Writer;
struct PropertyInfo;

// The value tags of the stream.
enum class ValueType : uint8_t {
  Null,
  List,
  Int8,
  Int16,
  Int32,
  Extended,
  String,
  Ident,
  False,
  True,
  Binary,
  Set,
  LString,
  Nil,
  Collection,
  Single,
  Currency,
  Date,
  WString,
  Int64,
  UTF8String,
  Double,
};

// A stream that ends early, a length or count past its end, an unknown property or a
// value of an unexpected kind.
class ReadError : public core::Exception {
 public:
  using core::Exception::Exception;
};

// What a component's DefineProperties sees: the reader or the writer, with the root
// component of the operation and, while writing, the ancestor to compare with.
class Filer {
 public:
  using ReaderProc = std::function<void(Reader&)>;
  using WriterProc = std::function<void(Writer&)>;
  using StreamProc = std::function<void(core::Stream&)>;

  virtual ~Filer() = default;

  // A property stored by the object's own routines. The writer writes it when hasData;
  // the reader reads it when its name is the property being read.
  virtual void DefineProperty(core::StringView name, const ReaderProc& read,
                              const WriterProc& write, bool hasData) = 0;
  // The same with the value as a block of bytes.
  virtual void DefineBinaryProperty(core::StringView name, const StreamProc& read,
                                    const StreamProc& write, bool hasData) = 0;

  Component* Root() const { return root_; }
  void SetRoot(Component* root) { root_ = root; }
  const Persistent* Ancestor() const { return ancestor_; }
  void SetAncestor(const Persistent* ancestor) { ancestor_ = ancestor; }

 private:
  Component* root_ = nullptr;
  const Persistent* ancestor_ = nullptr;
};

// Writes values to a stream (little-endian). Strings of 7-bit characters are written as
// byte strings, others as UTF-8 strings; integers take the smallest tag that holds them.
class Writer : public Filer {
 public:
  explicit Writer(core::Stream& stream) : stream_(stream) {}

  void DefineProperty(core::StringView name, const ReaderProc& read, const WriterProc& write,
                      bool hasData) override;
  void DefineBinaryProperty(core::StringView name, const StreamProc& read, const StreamProc& write,
                            bool hasData) override;

  void WriteValue(ValueType value);
  void WriteListBegin() { WriteValue(ValueType::List); }
  void WriteListEnd() { WriteValue(ValueType::Null); }
  void WriteInteger(int64_t value);
  void WriteBoolean(bool value) { WriteValue(value ? ValueType::True : ValueType::False); }
  void WriteFloat(long double value);
  void WriteSingle(float value);
  void WriteDouble(double value);
  void WriteCurrency(int64_t scaledBy10000);
  void WriteDate(double value);
  void WriteString(core::StringView value);
  void WriteWideString(core::StringView value);
  // An identifier ("False", "True", "nil" and "Null" become their own tags).
  void WriteIdent(core::StringView ident);
  void WriteBinary(std::span<const uint8_t> bytes);
  void WriteVariant(const core::Variant& value);
  // Each item as a list of its properties, the whole closed by a list end.
  void WriteCollection(const Collection& collection);
  // The stored published properties of the object, then its defined properties.
  void WriteProperties(const Persistent& object);
  // Only the properties the object defines itself (DefineProperties).
  void WriteDefinedProperties(const Persistent& object);
  // A length-prefixed 8-bit name (no tag).
  void WriteStr(core::StringView text);
  void WritePropName(core::StringView name);

  core::Stream& Stream() { return stream_; }

 private:
  void WriteBytes(const void* data, size_t count);
  void WriteProperty(const Persistent& object, const PropertyInfo& prop);

  core::Stream& stream_;
  core::String propPath_;
};

// Reads values from a stream. Every length and count is checked against the bytes that
// remain, so a damaged stream fails with ReadError instead of reading past its end.
class Reader : public Filer {
 public:
  // The component a reference names, or null; the default looks among the root's
  // components.
  using FindComponentFunction = std::function<Component*(core::StringView name)>;

  explicit Reader(core::Stream& stream);

  void DefineProperty(core::StringView name, const ReaderProc& read, const WriterProc& write,
                      bool hasData) override;
  void DefineBinaryProperty(core::StringView name, const StreamProc& read, const StreamProc& write,
                            bool hasData) override;

  bool AtEnd();
  ValueType ReadValue();
  // The next tag without consuming it.
  ValueType NextValue();
  // True (and nothing consumed) at a list end.
  bool EndOfList();
  void ReadListBegin();
  void ReadListEnd();
  // Accepts 8-, 16- and 32-bit tags.
  int32_t ReadInteger();
  int64_t ReadInt64();
  bool ReadBoolean();
  // Accepts every floating-point tag and the integer tags.
  long double ReadFloat();
  float ReadSingle();
  double ReadDouble();
  int64_t ReadCurrency();
  double ReadDate();
  // Accepts every string tag (byte strings are Windows-1252).
  core::String ReadString();
  core::String ReadIdent();
  // The bytes of a byte-string or UTF-8 string value as they are stored.
  std::string ReadByteString();
  std::vector<uint8_t> ReadBinary();
  core::Variant ReadVariant();
  // Clears the collection and reads its items.
  void ReadCollection(Collection& collection);
  void SkipValue();
  // One property of the object: its name, then its value into the published or defined
  // property of that name (dotted names walk into held objects).
  void ReadProperty(Persistent& object);
  // Properties up to the end of the list that holds them.
  void ReadProperties(Persistent& object);
  core::String ReadStr();

  FindComponentFunction OnFindComponent;

 private:
  void ReadBytes(void* data, size_t count);
  uint32_t ReadLength();
  void CheckRemaining(uint64_t count);
  void ReadPropValue(Persistent& object, const PropertyInfo& prop);

  core::Stream& stream_;
  // The property being read while the object's DefineProperties runs, and whether a
  // definition took it.
  core::String pendingName_;
  bool pendingDone_ = false;
  int32_t depth_ = 0;
};

}  // namespace qv::platform::components
