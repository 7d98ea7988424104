// The data-type processors: everything that depends on a field's data type (record layout,
// comparison, hash, variant conversion, buffer repair and the cube-file value encoding),
// one processor kind per data type, and the tables that pick them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/strings.h"
#include "core/variant.h"
#include "olap/cube/cube_types.h"
#include "platform/data/dataset.h"

namespace qv::core {
class Stream;
}

namespace qv::olap {

class BaseUniqueValues;
class Format;

// The head of every unique-value record: the value's position in its field's sorted list.
// The value follows the head directly, in the kind's memory form.
struct CommonUV {
  int32_t Index;
};

// One bare value on the heap (std::malloc), in its memory form; null stands for the null
// value. The 8-bit text kinds hold zero-terminated UTF-8, the wide kind zero-terminated
// UTF-16. Whoever receives a buffer owns it.
using ValueBuffer = void*;

// The owner (the field's unique values, not owned), the hash bucket count and the own
// display format (owned; none when the default applies).
class CommonDataTypeProcessor {
 public:
  explicit CommonDataTypeProcessor(BaseUniqueValues* owner);
  virtual ~CommonDataTypeProcessor();
  CommonDataTypeProcessor(const CommonDataTypeProcessor&) = delete;
  CommonDataTypeProcessor& operator=(const CommonDataTypeProcessor&) = delete;

  virtual int32_t UValueSize() const = 0;
  virtual Format* DefaultDisplayFormat() const = 0;

  BaseUniqueValues* Owner() const { return owner_; }
  uint16_t HashBucketSize() const { return hashBucketSize_; }
  Format* DisplayFormat() const;
  // Nothing when equal to the current one; back to the default when equal to it;
  // otherwise the own format takes the settings of `value`.
  void SetDisplayFormat(const Format& value);
  bool HasDisplayFormat() const { return displayFormat_ != nullptr; }

 protected:
  BaseUniqueValues* owner_;
  uint16_t hashBucketSize_ = 0;
  std::unique_ptr<Format> displayFormat_;
};

class DataTypeProcessor : public CommonDataTypeProcessor {
 public:
  // Sets the bucket count from DataTypeHashBucketSizes for `type`.
  DataTypeProcessor(BaseUniqueValues* owner, DataType type);

  // The default format for the data type: the owner's cube's, else the default store's.
  Format* DefaultDisplayFormat() const override;
  DataType GetDataType() const { return dataType_; }

  String Caption(const CommonUV* uv) const { return GetCaption(uv); }
  virtual String GetCaption(const CommonUV* uv) const;
  virtual int32_t GetIndex(const CommonUV* uv) const { return uv->Index; }
  virtual void SetIndex(CommonUV* uv, int32_t value) const { uv->Index = value; }
  virtual bool IsNull(const CommonUV* uv) const;
  virtual core::Variant AsVariant(const CommonUV* uv) const;
  // The value of the record (never its Index) in the cube-file encoding.
  virtual void SaveToStream(const CommonUV* uv, core::Stream& stream) const;
  virtual CommonUV* LoadFromStream(core::Stream& stream) const;
  virtual ValueBuffer LoadValueFromStream(core::Stream& stream) const;
  // A record with the zero value; reads nothing.
  virtual CommonUV* LoadFromOldStream(core::Stream& stream) const;
  // Conversion failures store the zero value.
  virtual void SetVariantValue(CommonUV* uv, const core::Variant& value) const = 0;
  // -1, 0 or 1.
  virtual int32_t Compare(const CommonUV* a, const CommonUV* b) const = 0;
  virtual int32_t CompareForInsert(const CommonUV* a, const void* value) const = 0;
  virtual void FreeUValue(CommonUV* uv) const;
  // Takes `value` over (null: the zero value).
  virtual CommonUV* NewUValue(ValueBuffer value) const;
  // A bucket below HashBucketSize.
  virtual uint32_t Hash(const void* value) const = 0;
  // A hash equal for equal values whose remainder by HashBucketSize is Hash: kept beside
  // each bucket entry while loading, so values of one bucket are seldom compared.
  virtual uint32_t WideHash(const void* value) const { return Hash(value); }
  // A key whose byte order is Compare's (false when the kind offers none): sorting many
  // texts by key spares a collation per comparison.
  virtual bool CollationKey(const CommonUV* uv, std::string& key) const {
    (void)uv, (void)key;
    return false;
  }
  // The record's value in the form Hash and CompareForInsert take.
  virtual const void* ValuePointer(const CommonUV* uv) const { return ValueOf(uv); }
  // The value part of a record.
  static void* ValueOf(CommonUV* uv) { return reinterpret_cast<uint8_t*>(uv) + sizeof(CommonUV); }
  static const void* ValueOf(const CommonUV* uv) {
    return reinterpret_cast<const uint8_t*>(uv) + sizeof(CommonUV);
  }

  String NullCaption() const;
  bool IgnoreCase() const;

 private:
  DataType dataType_;
};

// The class-level operations of a processor kind and how to make one.
struct DataTypeProcessorClass {
  DataType Type;
  std::unique_ptr<DataTypeProcessor> (*Create)(BaseUniqueValues* owner);
  // Null for Empty and Null; conversion failures give null too, except for the date, time
  // and time-stamp kinds, whose conversion error reaches the caller.
  ValueBuffer (*ToPointer)(const core::Variant& value);
  core::Variant (*PointerAsVariant)(const void* value);
  // Turns a dataset's native buffer into the memory form.
  void (*CorrectBuffer)(void* buffer);
};

// By data type (Error and NotImplemented: the placeholder kind; String: the UTF-8 kind).
const DataTypeProcessorClass& DataTypeProcessorClasses(DataType type);
// The legacy 8-bit text kind, whose reader takes Windows-1252 bytes (old cube files).
const DataTypeProcessorClass& StringDTPClass();

extern const uint16_t DataTypeHashBucketSizes[kDataTypeCount];
extern const char16_t* const DataTypeNames[kDataTypeCount];
DataType FieldTypeDataTypes(platform::data::FieldType fieldType);
bool IsDataTypeImplemented(platform::data::FieldType fieldType);

// Date and time numbers of the time-stamp form: day 1 is 0001-01-01 (1899-12-30, date-time
// 0, is day 693,594); times are milliseconds since midnight.
int32_t DateTimeToTimeStampDate(double dateTime);
int32_t DateTimeToTimeStampTime(double dateTime);
// Raises core::ConvertException for a day number below 1.
double TimeStampDateToDateTime(int32_t day);
double TimeStampTimeToDateTime(int32_t milliseconds);
int32_t CompareSQLTimeStamp(const struct SQLTimeStamp& a, const struct SQLTimeStamp& b);

// The packed decimal arithmetic the BCD kind needs.
bool DoubleToBcd(double value, struct Bcd& bcd);
double BcdToDouble(const struct Bcd& bcd);
int32_t BcdCompare(const struct Bcd& a, const struct Bcd& b);

}  // namespace qv::olap
