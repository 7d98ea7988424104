// The path processors: for a date or time path field, the path value of every unique
// value of the master field and the sorted distinct path values, collected through a
// presence bitmap while loading and kept sorted by insertion afterwards, with the path
// field's value block of the cube file and its groups.
#pragma once

#include <cstdint>
#include <vector>

#include "core/strings.h"
#include "core/variant.h"
#include "olap/cube/cube_types.h"
#include "olap/cube/type_processors.h"

namespace qv::core {
class Stream;
}
namespace qv::platform::storage {
class XMLItem;
}

namespace qv::olap {

class StandardPathUniqueValues;
class CommonStdPathField;

// The width and signedness of one stored path value.
enum class PathValueWidth : uint8_t { Byte, Word, ShortInt, SmallInt };

// The base values are the master field's unique values (the processor's owner, not
// owned); the path values (not owned either) are the path field's, which own this.
class CommonStdPathDTP : public CommonDataTypeProcessor {
 public:
  CommonStdPathDTP(StandardPathUniqueValues* pathValues, BaseUniqueValues* baseValues,
                   PathValueWidth width, int32_t bitmapBytes, int32_t nullValue, int32_t low,
                   int32_t high);
  ~CommonStdPathDTP() override;

  int32_t UValueSize() const override { return size_; }
  // The cube's default format for Word values.
  Format* DefaultDisplayFormat() const override;
  StandardPathUniqueValues* PathValues() const { return pathValues_; }
  BaseUniqueValues* BaseValues() const { return owner_; }
  CommonStdPathField* PathField() const;

  int32_t Count() const { return static_cast<int32_t>(uValues_.size()); }
  bool HasNull() const { return hasNull_; }
  int32_t NullPathValue() const { return nullValue_; }
  // The smallest and largest value of the path (the null value aside).
  int32_t LowValue() const { return low_; }
  int32_t HighValue() const { return high_; }
  int32_t BaseCount() const;

  int32_t GetValueAtIndex(int32_t index) const { return uValues_[static_cast<size_t>(index)]; }
  int32_t GetValueAtBaseUVIndex(int32_t baseIndex) const { return PathValueAt(baseIndex); }
  // How a record's path index is found: the position of its base value's path value.
  int32_t GetIndexAtBaseUVIndex(int32_t baseIndex) const;
  int32_t GetIndexAtValue(int32_t value) const;
  // True and its position, or false and where it belongs.
  bool FindIndexAtValue(int32_t value, int32_t& index) const;
  bool GetIsNullAtIndex(int32_t index) const { return GetValueAtIndex(index) == nullValue_; }
  virtual core::String GetCaption(int32_t value) const = 0;
  core::String GetCaptionAtIndex(int32_t index) const;
  core::String GetCaptionAtBaseUVIndex(int32_t baseIndex) const;
  core::String NullCaption() const;
  // Empty for the null value, else a 32-bit integer.
  core::Variant AsVariant(int32_t value) const;
  // Empty and Null stand for the null value; -1 when absent.
  int32_t GetUVIndex(const core::Variant& value) const;

  // ---- the per-value array, parallel to the base values
  void CreatePathValuesArray();
  // Sized to the base capacity; with `setAllToNil` the used part is zeroed.
  void SetCapacity(bool setAllToNil);
  void Recapacity();
  void InsertValue(int32_t baseIndex);
  void DeleteValue(int32_t baseIndex);

  // ---- loading: the bitmap collects the distinct values, then the ordered scan
  void AddPathValue(int32_t value, int32_t baseIndex);
  void CreatePathUVsArray();
  // After loading: the value of an inserted base value, a new distinct value inserted in
  // order.
  void InsertPathValue(int32_t value, int32_t baseIndex);
  // Forgets every value (before a new computation).
  void ResetValues();

  // ---- the path field's value block and groups
  void SaveToStream(core::Stream& stream) const;
  void LoadFromStream(core::Stream& stream);
  void AppendFromStream(core::Stream& stream);
  void SaveGroupsToXML(platform::storage::XMLItem& item) const;
  void LoadGroupsFromXML(const platform::storage::XMLItem& item);
  void ClearGroups();

  bool ValueInRange(int32_t value) const;

 protected:
  int32_t PathValueAt(int32_t baseIndex) const;
  void SetPathValueAt(int32_t baseIndex, int32_t value);
  virtual void WriteValue(core::Stream& stream, int32_t value) const;
  virtual int32_t ReadValue(core::Stream& stream) const;

  StandardPathUniqueValues* pathValues_;
  PathValueWidth width_;
  int32_t size_;
  int32_t bitmapBytes_;
  int32_t nullValue_;
  int32_t low_;
  int32_t high_;
  std::vector<uint8_t> pathValues8_;  // base count x size_ bytes
  std::vector<int32_t> uValues_;
  std::vector<uint8_t> hashTable_;
  int32_t count_ = 0;
  int32_t minNotNull_ = -1;
  bool hasNull_ = false;
};

class CommonDatePathDTP : public CommonStdPathDTP {
 public:
  CommonDatePathDTP(StandardPathUniqueValues* pathValues, BaseUniqueValues* baseValues,
                    DateType dateType);
  DateType GetDateType() const { return dateType_; }
  core::String GetCaption(int32_t value) const override;

 private:
  DateType dateType_;
};

class CommonTimePathDTP : public CommonStdPathDTP {
 public:
  CommonTimePathDTP(StandardPathUniqueValues* pathValues, BaseUniqueValues* baseValues,
                    TimeType timeType);
  TimeType GetTimeType() const { return timeType_; }
  core::String GetCaption(int32_t value) const override;

 private:
  TimeType timeType_;
};

// The width of each path's values, its bitmap size and its range (null value aside).
struct PathValueKind {
  PathValueWidth Width;
  int32_t BitmapBytes;
  int32_t Low;
  int32_t High;
};
const PathValueKind& DatePathValueKind(DateType type);
const PathValueKind& TimePathValueKind(TimeType type);

}  // namespace qv::olap
