// The event record and the codecs of the record stream: value types, the 10-byte
// extended float, tagged variants and the packed blocks carried in variant fields.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/variant.h"

namespace qv::cal {

using core::String;
using core::StringView;

// The record store's column kinds; a kind's class name is "Tqc" + caption + "ValueType".
enum class ValueType : uint8_t {
  String,
  WideString,
  Smallint,
  Word,
  Integer,
  LargeInt,
  Boolean,
  Single,
  Float,
  Currency,
  DateTime,
  BLOB,
  Variant,
  FMTBcd,
  SQLTimeStamp,
  Object
};

String ValueTypeCaption(ValueType type);
std::string ValueTypeClassName(ValueType type);
bool ValueTypeFromCaption(StringView caption, ValueType& type);
// A value as a column of that kind holds it (Empty and Null stay as they are).
core::Variant CoerceToValueType(const core::Variant& value, ValueType type);

// One event's record: its ID and one value per column (Empty: never set).
struct EventRecord {
  int32_t RecordID = 0;
  std::vector<core::Variant> Values;
};

// The record store's failures ("Invalid stream format").
class InvalidDataControllerOperation : public core::Exception {
 public:
  using core::Exception::Exception;
};

// Reads bytes of a buffer; every shortfall raises "Stream read error".
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  size_t Position() const { return pos_; }
  size_t Left() const { return size_ - pos_; }
  void Seek(size_t pos) { pos_ = pos <= size_ ? pos : size_; }
  void Need(size_t count) const;
  uint8_t U8();
  int16_t I16();
  uint16_t U16();
  int32_t I32();
  int64_t I64();
  float F32();
  double F64();
  double Extended();
  // Exactly `count` bytes.
  std::string Bytes(size_t count);
  // An int32 byte count and the bytes.
  std::string String8();
  // An int32 count of UTF-16 code units and the code units.
  String String16();
  bool StartsWith(std::string_view bytes) const;

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Appends values to a byte buffer.
class ByteWriter {
 public:
  std::vector<uint8_t>& Data() { return data_; }
  void U8(uint8_t v) { data_.push_back(v); }
  void I16(int16_t v);
  void I32(int32_t v);
  void I64(int64_t v);
  void F32(float v);
  void F64(double v);
  void Extended(double v);
  void Bytes(std::string_view bytes);
  void String8(std::string_view bytes);
  void String16(StringView text);

 private:
  std::vector<uint8_t> data_;
};

[[noreturn]] void RaiseStreamReadError();
[[noreturn]] void RaiseStreamWriteError();

// The 80-bit x87 extended form of a double and back (rounded to nearest).
void EncodeExtended(double value, uint8_t out[10]);
double DecodeExtended(const uint8_t in[10]);

// Tagged variants. Arrays nest at most kMaxVariantDepth deep; counts beyond the bytes left
// and unknown tags raise "Stream read error"; kinds without a stream form "Stream write
// error".
inline constexpr int kMaxVariantDepth = 16;
void WriteTaggedVariant(ByteWriter& out, const core::Variant& value);
core::Variant ReadTaggedVariant(ByteReader& in);

// The packed task links: relation, linked ID and recurrence index per link.
struct PackedTaskLink {
  int32_t Relation = 0;
  core::Variant LinkID;
  int32_t RecurrenceIndex = -1;
};
// The field value of a link array (Null for none; a packed single-byte string otherwise).
core::Variant PackTaskLinks(const std::vector<core::Variant>& linkArrays);
// The stored value unpacked: the decoded array for a valid block, else the value itself.
core::Variant UnpackTaskLinks(const core::Variant& value);

// The reminder data per resource of a shared event.
struct ReminderResource {
  double DismissDate = 0;
  core::Variant ResourceID;
  double ReminderDate = 0;
};
struct ReminderResourcesData {
  uint8_t Version = 0;
  std::vector<ReminderResource> Resources;
};
core::Variant PackReminderResources(const ReminderResourcesData& data);
ReminderResourcesData UnpackReminderResources(const core::Variant& value);

}  // namespace qv::cal
