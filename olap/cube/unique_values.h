// A field's distinct values: kept once each, found through a hash while loading and by
// bisection afterwards, sorted with the null value first and numbered by position, with
// their custom captions, their split manager and the field's value block of the cube file.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "core/variant.h"
#include "olap/cube/cube_types.h"

namespace qv::core {
class Stream;
}
namespace qv::platform::storage {
class XMLItem;
}

namespace qv::olap {

struct CommonUV;
class CommonField;
class DataTypeProcessor;
struct DataTypeProcessorClass;
class DefaultFormat;
class SplitManager;
class AttributesManager;
class CommonGroupManager;
using ValueBuffer = void*;

// The values' hash while loading: per bucket the list positions of its values, in
// ascending order of the values; the null value, when present, first in bucket 0.
class UVHash {
 public:
  // A list index with the value's wide hash; a bucket is ordered by hash, then by value,
  // the null value first.
  struct Entry {
    uint32_t hash;
    int32_t index;
  };
  void Allocate(uint16_t bucketCount) { table_.assign(bucketCount, {}); }
  void Free() { std::vector<std::vector<Entry>>().swap(table_); }
  bool Allocated() const { return !table_.empty(); }
  uint32_t BucketCount() const { return static_cast<uint32_t>(table_.size()); }
  std::vector<Entry>& Bucket(uint32_t b) { return table_[b]; }

 private:
  std::vector<std::vector<Entry>> table_;
};

// The custom captions, parallel to the list: an entry is a caption or null.
class CustomCaptionManager {
 public:
  const core::String* Caption(int32_t i) const;
  void SetCaption(int32_t i, const core::String& text);
  void Insert(int32_t i) { captions_.insert(captions_.begin() + i, nullptr); }
  void Delete(int32_t i) { captions_.erase(captions_.begin() + i); }
  void Resize(int32_t count) { captions_.resize(static_cast<size_t>(count)); }
  int32_t Count() const { return static_cast<int32_t>(captions_.size()); }
  // Number of positions with a caption.
  int32_t CaptionCount() const;

 private:
  std::vector<std::unique_ptr<core::String>> captions_;
};

// Owns its records (through the processor), its processor and its split manager. Made by
// its field, or alone (no field) with its own case rule and null caption.
class BaseUniqueValues {
 public:
  BaseUniqueValues(CommonField* field, bool withCustomCaption,
                   const DataTypeProcessorClass* processorClass = nullptr);
  explicit BaseUniqueValues(olap::DataType type, bool ignoreCase = false,
                            const DataTypeProcessorClass* processorClass = nullptr);
  virtual ~BaseUniqueValues();
  BaseUniqueValues(const BaseUniqueValues&) = delete;
  BaseUniqueValues& operator=(const BaseUniqueValues&) = delete;

  CommonField* fcField() const { return field_; }
  olap::DataType GetDataType() const { return dataType_; }
  DataTypeProcessor& GetDataTypeProcessor() const { return *processor_; }
  const DataTypeProcessorClass& ProcessorClass() const { return *processorClass_; }
  olap::SplitManager& SplitManager() const { return *splitManager_; }
  // The negation of the field's case sensitivity.
  bool IgnoreCase() const;
  void SetIgnoreCase(bool on) { ignoreCase_ = on; }
  const core::String& NullCaption() const;
  void SetNullCaption(core::String caption);
  int32_t FieldIndex() const;
  // Whether the cube is reading a file of the old value layout.
  bool IsLoadingOldFile() const;
  // The cube's formats, null without a cube (the default settings store's apply).
  DefaultFormat* CubeFormats() const;

  int32_t Count() const { return static_cast<int32_t>(list_.size()); }
  int32_t Capacity() const { return capacity_; }
  virtual void SetCapacity(int32_t capacity);
  bool HasNull() const { return nullValue_ != nullptr; }
  CommonUV* NullValue() const { return nullValue_; }
  // The record that stands for null (made by this list's processor and owned by the list
  // when it is in it).
  void SetNullValue(CommonUV* uv) { nullValue_ = uv; }

  bool Loading() const { return loading_; }
  virtual void SetLoading(bool on);
  bool WithCustomCaption() const { return captions_ != nullptr; }
  virtual void SetWithCustomCaption(bool on);
  bool WithGroup() const { return groupManager_ != nullptr; }
  // Switching on makes the group manager; switching off frees it with every group.
  void SetWithGroup(bool on);
  // Raises error 2 without groups.
  CommonGroupManager& GroupManager() const;
  CommonGroupManager* GroupManagerOrNull() const { return groupManager_.get(); }
  const core::String& CaptionSourceAttribute() const { return captionSourceAttribute_; }
  void SetCaptionSourceAttribute(const core::String& name);
  const core::String& OrderSourceAttribute() const { return orderSourceAttribute_; }
  void SetOrderSourceAttribute(const core::String& name);

  // Takes `value` (null: the null value). True when a new record was made; `uv` is the
  // record in both cases.
  bool AddNewValue(ValueBuffer value, CommonUV*& uv);
  bool AddNewVarValue(const core::Variant& value, CommonUV*& uv);
  ValueBuffer VarValueToPointer(const core::Variant& value) const;
  // Bisection in sorted order (over the index list while appending). On a miss `index`
  // is the position where the value belongs. `freeValue` frees the buffer on a hit.
  bool FindUValue(ValueBuffer value, CommonUV*& uv, int32_t& index, bool freeValue);
  // -1 when absent; Empty and Null look up the null value.
  int32_t GetUVIndex(const core::Variant& value);
  CommonUV* GetUValue(int32_t index) const { return list_[static_cast<size_t>(index)]; }
  bool GetIsNull(int32_t index) const {
    return HasNull() && list_[static_cast<size_t>(index)] == nullValue_;
  }
  core::Variant GetValueAsVariant(const CommonUV* uv) const;
  core::Variant GetValueAsVariantByIndex(int32_t index) const;
  core::String GetCaption(int32_t index) const;
  // Raises error 1 without custom captions.
  void SetCaption(int32_t index, const core::String& text);
  // The value's group index (-1 without groups or in the hidden other group), and whether
  // it is in a shown group.
  int32_t GetGroupIndexOfUV(int32_t index) const;
  bool GetUVInGroup(int32_t index) const;
  // The attributes changed: the caption and order source attributes are found again by
  // name (a deleted one is forgotten).
  void AttributesChanged();

  virtual void AppendUValue(CommonUV* uv);
  virtual void InsertUValue(ValueBuffer value, int32_t position, CommonUV*& uv);
  // The split computations of the split manager (error 11 while loading).
  void CalculateSplits();
  virtual void AddSplitValues(const std::vector<int32_t>& attributes, DateTypes datePaths,
                              TimeTypes timePaths);
  virtual void RecalculateSplits();
  virtual void Clear();
  // Groups off, and the groups of every path and attribute cleared.
  virtual void ClearGroups();
  virtual void RemoveLinksToDataSource() {}
  virtual void Delete(int32_t index);
  // The first step sorts by value (only while loading, else error 10) and returns false;
  // a later step orders by the order source attribute and says whether it did.
  virtual bool Sort(bool firstStep);
  virtual void SetIndex();
  virtual void Recapacity();
  // Records appended to an active cube: values are found through the hash and new ones go
  // to the end of the list; EndAppend sorts them into place and renumbers, moving the
  // captions and attribute slots along.
  void BeginAppend();
  void EndAppend();
  // Sorted view used while records are appended to an active cube.
  void CreateIndexList();
  bool HasIndexList() const { return hasIndexList_; }
  // Frees what an append needed: the merge list and the index list.
  void ReleaseAppendAids();
  bool AddedUValues() const { return addedUValues_; }

  // The field's value block of the cube file. `withNullIndex` is false for files before
  // version 01.03 of the current format.
  virtual void SaveToStream(core::Stream& stream) const;
  virtual void LoadFromStream(core::Stream& stream, bool withNullIndex = true);
  virtual void AppendFromStream(core::Stream& stream, bool withNullIndex = true);
  virtual void LoadFromOldStream(core::Stream& stream, int32_t majorVersion, int32_t minorVersion);
  // The variant type the old file records for the field (0: the data type's own).
  void SetOldVarType(uint16_t varType) { oldVarType_ = varType; }
  int32_t TempCount() const { return static_cast<int32_t>(tempList_.size()); }
  CommonUV* TempUValue(int32_t i) const { return tempList_[static_cast<size_t>(i)]; }

  virtual void SaveGroupsToXML(platform::storage::XMLItem& item, bool onlyForNotSavedFields) const;
  virtual void LoadGroupsFromXML(const platform::storage::XMLItem& item);

 private:
  void Init(const DataTypeProcessorClass* processorClass);
  bool AddWhileLoading(ValueBuffer value, CommonUV*& uv);
  void GrowFor(int32_t count);
  // Moves the captions (when asked) and attribute slots to where the records now stand
  // (each record's Index still holding its old position).
  void FollowOldPositions(bool withCaptions);
  // The first sort step for texts: by collation key, false for kinds without keys.
  bool SortByCollationKeys();
  // After the values were reordered (their Index still the old positions): captions
  // follow, positions are renumbered, groups and paths are placed again.
  void AfterReorder();
  void RehashForLoading();
  bool Appending() const;
  // The attribute slots of a master field to which this field's value block refers.
  olap::AttributesManager* MasterAttributes(int32_t& attributeIndex) const;
  void ReadCaptions(core::Stream& stream, const std::vector<CommonUV*>* merged);

  CommonField* field_ = nullptr;
  olap::DataType dataType_;
  uint16_t varType_ = 0;
  uint16_t oldVarType_ = 0;
  bool ignoreCase_ = false;
  core::String nullCaption_;
  const DataTypeProcessorClass* processorClass_ = nullptr;
  std::unique_ptr<DataTypeProcessor> processor_;
  std::unique_ptr<olap::SplitManager> splitManager_;
  std::unique_ptr<CustomCaptionManager> captions_;
  std::unique_ptr<CommonGroupManager> groupManager_;
  std::vector<CommonUV*> list_;
  int32_t capacity_ = 0;
  CommonUV* nullValue_ = nullptr;
  bool loading_ = false;
  UVHash hash_;
  core::String orderSourceAttribute_;
  int32_t orderSourceAttributeIndex_ = -1;
  core::String captionSourceAttribute_;
  int32_t captionSourceAttributeIndex_ = -1;
  std::vector<CommonUV*> tempList_;
  std::vector<CommonUV*> indexList_;
  bool hasIndexList_ = false;
  bool addedUValues_ = false;
  bool appending_ = false;
  bool loadingFromStream_ = false;
  int32_t appendStartCount_ = 0;
};

}  // namespace qv::olap
