// A field's distinct values: the loading protocol, lookups, sorting, captions and the
// field's value block.
#include "olap/cube/unique_values.h"

#include <algorithm>
#include <cstdlib>

#include "core/stream.h"
#include "olap/cube/attributes.h"
#include "olap/cube/cube.h"
#include "olap/cube/cube_errors.h"
#include "olap/cube/fields.h"
#include "olap/cube/groups.h"
#include "olap/cube/sort_routines.h"
#include "olap/cube/split_manager.h"
#include "olap/cube/stream_routines.h"
#include "olap/cube/type_processors.h"
#include "platform/storage/xml_items.h"

namespace qv::olap {

namespace {
// A position read from a value block must name a value that was read.
int32_t CheckedBlockPosition(int32_t position, int32_t count) {
  // A bad position raises instead of being clamped, so the callers can index list_ or tempList_
  // with the result directly. The valid range is 0 to count - 1, and a count of 0 rejects every
  // position.
  if (position < 0 || position >= count) RaiseCubeStreamError(u"SCubeBlockPosition");
  return position;
}

int32_t ReadBlockCount(core::Stream& stream) {
  const int32_t count = ReadInteger(stream);
  if (count < 0) RaiseCubeStreamError(u"SCubeStreamCount");
  return count;
}

// Room reserved ahead for a stored count, so that a hostile count costs nothing.
size_t ReserveFor(int32_t count) {
  // The count must not be negative, which ReadBlockCount has ruled out: the cast would turn -1
  // into a huge size. A count of 1,000,000 reserves 65,536 slots, and the vector grows by itself
  // if the values really arrive.
  return static_cast<size_t>(std::min(count, 1 << 16));
}
}  // namespace

// ---- custom captions

const core::String* CustomCaptionManager::Caption(int32_t i) const {
  // Null means either no slot at this position or a slot without an own caption; callers treat
  // both the same. The pointer belongs to the manager, so it must not be kept across a change to
  // the slots.
  if (i < 0 || i >= Count()) return nullptr;
  return captions_[static_cast<size_t>(i)].get();
}

void CustomCaptionManager::SetCaption(int32_t i, const core::String& text) {
  // Slots are made on demand, so Count() may lag behind the number of values until someone calls
  // Resize. The position must not be negative, as only the upper end is handled here.
  if (i >= Count()) Resize(i + 1);
  captions_[static_cast<size_t>(i)] = std::make_unique<core::String>(text);
}

// Counts the slots that hold a text, whereas Count() counts all slots. SaveToStream writes this
// number ahead of the captions, so it has to match the entries written there.
int32_t CustomCaptionManager::CaptionCount() const {
  int32_t n = 0;
  for (const auto& c : captions_)
    if (c) ++n;
  return n;
}

// ---- creation

BaseUniqueValues::BaseUniqueValues(CommonField* field, bool withCustomCaption,
                                   const DataTypeProcessorClass* processorClass)
    : field_(field), dataType_(field ? field->GetDataType() : olap::DataType::oldt_Error) {
  SetWithCustomCaption(withCustomCaption);
  Init(processorClass);
}

BaseUniqueValues::BaseUniqueValues(olap::DataType type, bool ignoreCase,
                                   const DataTypeProcessorClass* processorClass)
    : dataType_(type), ignoreCase_(ignoreCase) {
  Init(processorClass);
}

// Picks the processor kind when the caller names none. Text of a cube that is loading an old file
// gets the legacy 8-bit kind, whose reader takes Windows-1252 bytes; everything else comes from
// the table by data type. The class is kept beside the processor because VarValueToPointer needs
// its ToPointer.
void BaseUniqueValues::Init(const DataTypeProcessorClass* processorClass) {
  varType_ = DataTypeVarTypes[static_cast<size_t>(dataType_)];
  splitManager_ = std::make_unique<olap::SplitManager>(this);
  if (!processorClass) {
    processorClass = dataType_ == olap::DataType::oldt_String && IsLoadingOldFile()
                         ? &StringDTPClass()
                         : &DataTypeProcessorClasses(dataType_);
  }
  processorClass_ = processorClass;
  processor_ = processorClass->Create(this);
}

BaseUniqueValues::~BaseUniqueValues() {
  // The records are not freed by the vector: they belong to this object and go back through the
  // processor that made them, so processor_ must still be alive here.
  for (CommonUV* uv : list_) processor_->FreeUValue(uv);
}

// With a field, the field's setting decides and ignoreCase_ is not looked at; the field stores the
// opposite sense, hence the negation.
bool BaseUniqueValues::IgnoreCase() const {
  return field_ ? !field_->CaseSensitive() : ignoreCase_;
}

const core::String& BaseUniqueValues::NullCaption() const {
  return field_ ? field_->NullStr() : nullCaption_;
}

void BaseUniqueValues::SetNullCaption(core::String caption) {
  if (field_)
    field_->SetNullStr(std::move(caption));
  else
    nullCaption_ = std::move(caption);
}

int32_t BaseUniqueValues::FieldIndex() const {
  return field_ ? field_->Index() : -1;
}

bool BaseUniqueValues::IsLoadingOldFile() const {
  // Without a field or a cube the answer is false, so such a list is never given the legacy text
  // kind by Init.
  const Cube* cube = field_ ? field_->GetCube() : nullptr;
  return cube && cube->IsLoadingOldFile();
}

DefaultFormat* BaseUniqueValues::CubeFormats() const {
  Cube* cube = field_ ? field_->GetCube() : nullptr;
  return cube ? &cube->Formats() : nullptr;
}

bool BaseUniqueValues::Appending() const {
  const Cube* cube = field_ ? field_->GetCube() : nullptr;
  return cube && cube->GetCubeState() == CubeState::olst_AppendingData;
}

// ---- settings

void BaseUniqueValues::SetCapacity(int32_t capacity) {
  // A request below the current count is raised to it, so capacity_ is not set below the number of
  // values held.
  capacity = std::max(capacity, Count());
  capacity_ = capacity;
  list_.reserve(static_cast<size_t>(capacity));
  if (hasIndexList_) indexList_.reserve(static_cast<size_t>(capacity));
}

void BaseUniqueValues::GrowFor(int32_t count) {
  // Growing by half keeps repeated appends cheap. From a capacity of 100, a count of 101 gives
  // 150; from 0, a count of 1 gives 16, the least step.
  if (count <= capacity_) return;
  // Geometric growth; Recapacity trims to the count at the end.
  SetCapacity(std::max(count, capacity_ + std::max(capacity_ / 2, 16)));
}

void BaseUniqueValues::RehashForLoading() {
  // At least one bucket, since the bucket is found by a remainder and a count of 0 would divide by
  // zero.
  hash_.Allocate(std::max<uint16_t>(processor_->HashBucketSize(), 1));
  // In list order, then stably by hash, so every bucket is ordered by hash and value and
  // the null comes first.
  for (int32_t i = 0; i < Count(); ++i) {
    CommonUV* uv = list_[static_cast<size_t>(i)];
    // The null record is filed under hash 0, hence in bucket 0, without hashing the value it
    // stores. AddWhileLoading relies on finding it at the front there.
    const uint32_t h = uv == nullValue_ ? 0 : processor_->WideHash(processor_->ValuePointer(uv));
    hash_.Bucket(h % hash_.BucketCount()).push_back(UVHash::Entry{h, i});
  }
  for (uint32_t b = 0; b < hash_.BucketCount(); ++b) {
    std::vector<UVHash::Entry>& bucket = hash_.Bucket(b);
    std::stable_sort(
        bucket.begin(), bucket.end(),
        [](const UVHash::Entry& x, const UVHash::Entry& y) { return x.hash < y.hash; });
  }
}

// Brackets a load: switching on builds the hash that AddWhileLoading searches, switching off frees
// it. The first sort step raises an error unless loading is on, so it has to run before the switch
// off, while AddSplitValues and RecalculateSplits raise one until after it.
void BaseUniqueValues::SetLoading(bool on) {
  if (on == loading_) return;
  loading_ = on;
  if (on) {
    // Values already held (a computation run again) are found through the hash too.
    RehashForLoading();
    splitManager_->AttributesManager().SetMasterSourceLoading(true);
  } else {
    splitManager_->AttributesManager().SetMasterSourceLoading(false);
    hash_.Free();
    // Appending a value while loading does not add a caption slot, so the slots are brought up to
    // the final count here, before groups are rebuilt.
    if (captions_) captions_->Resize(Count());
    splitManager_->AttributesManager().Resize(Count());
    if (groupManager_) groupManager_->Rebuild();
  }
}

// Switching off discards all own captions; switching on starts with one empty slot per value.
// Repeating the current setting changes nothing, which lets the loaders call it for each caption
// they meet.
void BaseUniqueValues::SetWithCustomCaption(bool on) {
  if (on == WithCustomCaption()) return;
  if (on) {
    captions_ = std::make_unique<CustomCaptionManager>();
    captions_->Resize(Count());
  } else {
    captions_.reset();
  }
}

void BaseUniqueValues::SetWithGroup(bool on) {
  if (on == WithGroup()) return;
  if (on)
    groupManager_ = std::make_unique<UVSGroupManager>(this);
  else
    groupManager_.reset();
}

CommonGroupManager& BaseUniqueValues::GroupManager() const {
  // Raises rather than returning a null reference; callers that may meet a field without groups
  // use GetGroupIndexOfUV or GetUVInGroup, which answer -1 and false.
  if (!groupManager_) RaiseCubeError(2);
  return *groupManager_;
}

int32_t BaseUniqueValues::GetGroupIndexOfUV(int32_t index) const {
  return groupManager_ ? groupManager_->GetGroupIndexOfUV(index) : -1;
}

bool BaseUniqueValues::GetUVInGroup(int32_t index) const {
  return groupManager_ && groupManager_->GetUVInGroup(index);
}

// The sources are remembered by name, and the index is only a cached lookup. It must be looked up
// again whenever the attribute list changes, or it could point at another attribute; a name that
// is gone drops the setting.
void BaseUniqueValues::AttributesChanged() {
  const olap::AttributesManager& attributes = splitManager_->AttributesManager();
  captionSourceAttributeIndex_ = attributes.FindAttribute(captionSourceAttribute_);
  if (captionSourceAttributeIndex_ < 0) captionSourceAttribute_.clear();
  orderSourceAttributeIndex_ = attributes.FindAttribute(orderSourceAttribute_);
  if (orderSourceAttributeIndex_ < 0) orderSourceAttribute_.clear();
}

void BaseUniqueValues::SetCaptionSourceAttribute(const core::String& name) {
  if (name == captionSourceAttribute_) return;
  if (name.empty()) {
    captionSourceAttribute_.clear();
    captionSourceAttributeIndex_ = -1;
    return;
  }
  const int32_t i = splitManager_->AttributesManager().FindAttribute(name);
  // An unknown name leaves the previous source in force; only an empty name switches the source
  // off.
  if (i < 0) return;
  captionSourceAttribute_ = name;
  captionSourceAttributeIndex_ = i;
}

void BaseUniqueValues::SetOrderSourceAttribute(const core::String& name) {
  if (name == orderSourceAttribute_) return;
  if (name.empty()) {
    orderSourceAttribute_.clear();
    orderSourceAttributeIndex_ = -1;
    return;
  }
  const int32_t i = splitManager_->AttributesManager().FindAttribute(name);
  if (i < 0) return;
  orderSourceAttribute_ = name;
  orderSourceAttributeIndex_ = i;
}

// ---- adding and finding

ValueBuffer BaseUniqueValues::VarValueToPointer(const core::Variant& value) const {
  return processorClass_->ToPointer(value);
}

bool BaseUniqueValues::AddNewVarValue(const core::Variant& value, CommonUV*& uv) {
  // A null buffer means the null value, and ToPointer also gives null when a conversion fails.
  // Such a value is therefore counted as null, except for the date, time and time-stamp kinds,
  // whose conversion error reaches the caller.
  return AddNewValue(VarValueToPointer(value), uv);
}

// Takes `value` over in every case: it is freed when an equal value exists, otherwise it goes into
// the new record. `uv` is set either way, and the result is true only for a new value. While
// loading, records are appended in arrival order and found by hash; otherwise they are inserted at
// their sorted place.
bool BaseUniqueValues::AddNewValue(ValueBuffer value, CommonUV*& uv) {
  if (loading_) return AddWhileLoading(value, uv);
  int32_t position = 0;
  if (FindUValue(value, uv, position, true)) return false;
  InsertUValue(value, position, uv);
  addedUValues_ = true;
  return true;
}

bool BaseUniqueValues::AddWhileLoading(ValueBuffer value, CommonUV*& uv) {
  uint32_t h = 0;
  uint32_t b = 0;
  size_t at = 0;
  // There is at most one null record, remembered in nullValue_, so no search is needed. A first
  // null keeps the starting values of h, b and at, which puts its entry at the front of bucket 0.
  if (!value) {
    if (nullValue_) {
      uv = nullValue_;
      return false;
    }
  } else {
    h = processor_->WideHash(value);
    b = h % hash_.BucketCount();
    const std::vector<UVHash::Entry>& bucket = hash_.Bucket(b);
    // The null record stores the zero value. Without this skip, a real zero value whose hash is 0
    // would compare equal to it and be merged into null.
    const bool nullFirst = nullValue_ && !bucket.empty() &&
                           list_[static_cast<size_t>(bucket.front().index)] == nullValue_;
    // Entries of a bucket are ordered by full hash, so most values are told apart without a
    // comparison. With 100 buckets, the hashes 250 and 350 share bucket 50, yet a value with hash
    // 350 is never compared with the one under 250.
    auto it = std::lower_bound(bucket.begin() + (nullFirst ? 1 : 0), bucket.end(), h,
                               [](const UVHash::Entry& e, uint32_t x) { return e.hash < x; });
    for (; it != bucket.end() && it->hash == h; ++it) {
      CommonUV* stored = list_[static_cast<size_t>(it->index)];
      const int32_t c = processor_->CompareForInsert(stored, value);
      if (c == 0) {
        std::free(value);
        uv = stored;
        return false;
      }
      // Entries with the same hash are ordered by value, so the first larger one ends the search
      // and marks the place for the new entry.
      if (c > 0) break;
    }
    at = static_cast<size_t>(it - bucket.begin());
  }
  // The buffer belongs to the processor from here on and may already be gone. Below, `value` is
  // only tested for null and must not be read.
  uv = processor_->NewUValue(value);
  AppendUValue(uv);
  std::vector<UVHash::Entry>& bucket = hash_.Bucket(b);
  // The entry holds a list position, not a pointer. It stays valid because records are only
  // appended while loading; a sort makes the hash useless until it is built again.
  bucket.insert(bucket.begin() + static_cast<std::ptrdiff_t>(at), UVHash::Entry{h, Count() - 1});
  if (!value) nullValue_ = uv;
  splitManager_->NewValueWhileLoading(Count() - 1, !value);
  return true;
}

void BaseUniqueValues::AppendUValue(CommonUV* uv) {
  GrowFor(Count() + 1);
  uv->Index = Count();
  list_.push_back(uv);
}

// Binary search in value order, with the null value first. On a miss, `index` is where the value
// belongs, and the caller still owns the buffer even if `freeValue` is set. The position refers to
// indexList_ when there is one, so it may differ from uv->Index. While loading, list_ is in
// arrival order, and AddWhileLoading searches the hash instead.
bool BaseUniqueValues::FindUValue(ValueBuffer value, CommonUV*& uv, int32_t& index,
                                  bool freeValue) {
  const std::vector<CommonUV*>& list = hasIndexList_ ? indexList_ : list_;
  uv = nullptr;
  const bool nullFirst = !list.empty() && nullValue_ && list.front() == nullValue_;
  if (!value) {
    index = 0;
    if (!nullFirst) return false;
    uv = list.front();
    return true;
  }
  // The null record is kept out of the comparisons, because the zero value it stores would mislead
  // them.
  uint32_t low = nullFirst ? 1 : 0;
  uint32_t high = static_cast<uint32_t>(list.size());  // one past the last
  // For null, 10, 20, 30 and the value 25: low 1, high 4; mid 2 holds 20, so low becomes 3; mid 3
  // holds 30, so high becomes 3. The loop ends with position 3, between 20 and 30.
  while (low < high) {
    const uint32_t mid = (low + high) >> 1;
    const int32_t c = processor_->CompareForInsert(list[mid], value);
    if (c == 0) {
      uv = list[mid];
      index = static_cast<int32_t>(mid);
      if (freeValue) std::free(value);
      return true;
    }
    if (c < 0)
      low = mid + 1;
    else
      high = mid;
  }
  index = static_cast<int32_t>(low);
  return false;
}

// Gives the position in list_, or -1 when the value is absent. A value that cannot be converted
// also gives -1 and is not taken for null, unlike in AddNewVarValue.
int32_t BaseUniqueValues::GetUVIndex(const core::Variant& value) {
  if (value.IsEmpty() || value.IsNull()) return nullValue_ ? nullValue_->Index : -1;
  ValueBuffer buffer = VarValueToPointer(value);
  if (!buffer) return -1;
  CommonUV* uv = nullptr;
  int32_t index = 0;
  // The record's own Index is returned because `index` may be a position in indexList_. A hit has
  // freed the buffer already; only a miss leaves it to be freed below.
  if (FindUValue(buffer, uv, index, true)) return uv->Index;
  std::free(buffer);
  return -1;
}

core::Variant BaseUniqueValues::GetValueAsVariant(const CommonUV* uv) const {
  return processor_->AsVariant(uv);
}

core::Variant BaseUniqueValues::GetValueAsVariantByIndex(int32_t index) const {
  if (index < 0 || index >= Count()) return core::Variant::Null();
  return processor_->AsVariant(list_[static_cast<size_t>(index)]);
}

// Three sources in order: the value's own caption, the caption of its caption-source attribute,
// then the processor's text for the value. A value whose attribute slot is empty falls through to
// the last one.
core::String BaseUniqueValues::GetCaption(int32_t index) const {
  if (index < 0 || index >= Count()) return {};
  if (captions_)
    if (const core::String* custom = captions_->Caption(index)) return *custom;
  if (captionSourceAttributeIndex_ >= 0) {
    const olap::AttributesManager& attributes = splitManager_->AttributesManager();
    CommonUV* value = attributes.AttributeValue(captionSourceAttributeIndex_, index);
    auto* field = dynamic_cast<CommonUVField*>(attributes.Attribute(captionSourceAttributeIndex_));
    if (value && field && field->UniqueValues())
      return field->UniqueValues()->GetDataTypeProcessor().Caption(value);
  }
  return processor_->Caption(list_[static_cast<size_t>(index)]);
}

void BaseUniqueValues::SetCaption(int32_t index, const core::String& text) {
  if (!captions_) RaiseCubeError(1);
  if (index < 0 || index >= Count()) return;
  // A text equal to what is shown already is not stored, so the value keeps following its
  // attribute or display format instead of being pinned to today's text.
  if (GetCaption(index) == text) return;
  captions_->SetCaption(index, text);
}

// Adds a record at a position found by FindUValue and opens a slot at the same place in every
// per-value array: captions, groups and split values. If one were left out, its entries would
// belong to the neighbouring values.
void BaseUniqueValues::InsertUValue(ValueBuffer value, int32_t position, CommonUV*& uv) {
  uv = processor_->NewUValue(value);
  if (!value) nullValue_ = uv;
  const int32_t count = Count() + 1;
  // Outside appending, the capacity follows the count exactly; while the cube appends data it
  // grows by 1,000 at a time, so that a run of inserts does not reallocate each time.
  if (count > capacity_) SetCapacity(Appending() ? std::max(count, capacity_ + 1000) : count);
  // With an index list, `position` belongs to that list only. The record goes to the end of list_,
  // so the positions already handed out stay valid and no record is renumbered.
  if (hasIndexList_) {
    uv->Index = count - 1;
    list_.push_back(uv);
    indexList_.insert(indexList_.begin() + position, uv);
    if (captions_) captions_->Insert(count - 1);
    if (groupManager_) groupManager_->InsertSlot(count - 1);
    splitManager_->InsertValue(count - 1);
    return;
  }
  list_.insert(list_.begin() + position, uv);
  // Records before the position keep their Index; the new one and those behind it move up by one.
  for (int32_t i = position; i < count; ++i) list_[static_cast<size_t>(i)]->Index = i;
  if (captions_) captions_->Insert(position);
  if (groupManager_) groupManager_->InsertSlot(position);
  splitManager_->InsertValue(position);
}

void BaseUniqueValues::CalculateSplits() {
  splitManager_->CalculateSplits();
}

void BaseUniqueValues::AddSplitValues(const std::vector<int32_t>& attributes, DateTypes datePaths,
                                      TimeTypes timePaths) {
  // The split values are kept per position, and positions are not final until loading has ended.
  if (loading_) RaiseCubeError(11);
  splitManager_->AddSplitValues(attributes, datePaths, timePaths);
}

void BaseUniqueValues::RecalculateSplits() {
  if (loading_) RaiseCubeError(11);
  splitManager_->RecalculateSplits();
}

void BaseUniqueValues::Delete(int32_t index) {
  if (index < 0 || index >= Count()) return;
  // The captions may have fewer slots than there are values, hence the extra range check.
  if (captions_ && index < captions_->Count()) captions_->Delete(index);
  if (groupManager_) groupManager_->DeleteSlot(index);
  splitManager_->DeleteValue(index);
  CommonUV* uv = list_[static_cast<size_t>(index)];
  if (uv == nullValue_) nullValue_ = nullptr;
  // The same record stands at another position in the index list, so it is looked up by pointer.
  // This comes before the record is freed, so that neither list keeps a dangling pointer.
  if (hasIndexList_)
    indexList_.erase(std::remove(indexList_.begin(), indexList_.end(), uv), indexList_.end());
  processor_->FreeUValue(uv);
  list_.erase(list_.begin() + index);
}

// Returns to the state of an empty list but keeps the processor and its class. The vectors are
// swapped with empty ones because clear() would keep their memory, and the split manager is
// replaced as a whole along with its attributes.
void BaseUniqueValues::Clear() {
  groupManager_.reset();
  captions_.reset();
  for (CommonUV* uv : list_) processor_->FreeUValue(uv);
  std::vector<CommonUV*>().swap(list_);
  std::vector<CommonUV*>().swap(indexList_);
  std::vector<CommonUV*>().swap(tempList_);
  hasIndexList_ = false;
  hash_.Free();
  loading_ = false;
  splitManager_ = std::make_unique<olap::SplitManager>(this);
  capacity_ = 0;
  nullValue_ = nullptr;
  orderSourceAttribute_.clear();
  orderSourceAttributeIndex_ = -1;
  captionSourceAttribute_.clear();
  captionSourceAttributeIndex_ = -1;
}

// ---- sorting

void BaseUniqueValues::FollowOldPositions(bool withCaptions) {
  // Expects list_ in its new order while each record's Index still names its old position. If A
  // moved from position 1 to 0, the caption for slot 0 is fetched from slot 1. Calling SetIndex
  // first would turn every move into a no-op.
  if (withCaptions && captions_) {
    captions_->Resize(Count());
    CustomCaptionManager sorted;
    sorted.Resize(Count());
    for (int32_t i = 0; i < Count(); ++i)
      if (const core::String* c = captions_->Caption(list_[static_cast<size_t>(i)]->Index))
        sorted.SetCaption(i, *c);
    *captions_ = std::move(sorted);
  }
  std::vector<CommonUV**> slots = splitManager_->AttributesManager().SlotArrays();
  // The values are gathered in a scratch vector first: writing straight into the array would
  // overwrite slots that are still to be read.
  std::vector<CommonUV*> moved(list_.size());
  for (CommonUV** array : slots) {
    for (size_t i = 0; i < list_.size(); ++i) moved[i] = array[list_[i]->Index];
    std::copy(moved.begin(), moved.end(), array);
  }
}

// Sorts by byte keys instead of comparing values pair by pair. It returns false for short lists
// and for kinds without keys, in both cases before list_ or any Index is touched, so the caller
// can still use the ordinary sort.
bool BaseUniqueValues::SortByCollationKeys() {
  struct Keyed {
    std::string Key;
    CommonUV* UV;
  };
  if (Count() < 256) return false;
  std::vector<Keyed> keyed;
  keyed.reserve(list_.size());
  for (CommonUV* uv : list_) {
    // The null record gets no key, because its stored zero value says nothing about its place; it
    // is put first afterwards.
    if (uv == nullValue_) continue;
    Keyed k{{}, uv};
    if (!processor_->CollationKey(uv, k.Key)) return false;
    keyed.push_back(std::move(k));
  }
  std::sort(keyed.begin(), keyed.end(),
            [](const Keyed& a, const Keyed& b) { return a.Key < b.Key; });
  size_t at = 0;
  // The old positions must be recorded before the lines below overwrite list_, since
  // FollowOldPositions reads them to move the attribute slots.
  for (size_t i = 0; i < list_.size(); ++i) list_[i]->Index = static_cast<int32_t>(i);
  if (nullValue_) list_[at++] = nullValue_;
  for (const Keyed& k : keyed) list_[at++] = k.UV;
  // Captions stay where they are at this point. The records still carry their old positions, by
  // which AfterReorder can move the captions.
  FollowOldPositions(false);
  return true;
}

// The first step puts freshly loaded values in value order and is allowed only while loading. The
// second reorders them by the order-source attribute and does nothing without one. The result is
// true only if the second step ran.
bool BaseUniqueValues::Sort(bool firstStep) {
  if (list_.empty()) return false;
  Cube* cube = field_ ? field_->GetCube() : nullptr;
  const UVCompare compare = [this](const CommonUV* a, const CommonUV* b) {
    return processor_->Compare(a, b);
  };
  if (firstStep) {
    // An index list would describe the order before this sort, so it is dropped.
    hasIndexList_ = false;
    std::vector<CommonUV*>().swap(indexList_);
    if (!loading_) RaiseCubeError(10);
    const uint32_t start = TickCount();
    std::vector<CommonUV**> companions = splitManager_->AttributesManager().SlotArrays();
    if (captions_) captions_->Resize(Count());
    if (!SortByCollationKeys())
      SortUValues(0, Count() - 1, list_.data(), -1, static_cast<int32_t>(companions.size()),
                  companions.empty() ? nullptr : companions.data(), nullValue_, compare);
    if (cube) cube->TimeStat().SortTime += TickCount() - start;
    splitManager_->AttributesManager().SortMasterSource();
    return false;
  }
  // No order source means that the value order of the first step stands.
  if (orderSourceAttributeIndex_ < 0) return false;
  const uint32_t start = TickCount();
  olap::AttributesManager& attributes = splitManager_->AttributesManager();
  std::vector<CommonUV**> companions = attributes.SlotArrays();
  // Every value needs an order value: one without gets the attribute's null record.
  if (AttributeUniqueValues* order = attributes.GetAttribute(orderSourceAttributeIndex_)) {
    CommonUV** keys = companions[static_cast<size_t>(orderSourceAttributeIndex_)];
    for (int32_t i = 0; i < Count(); ++i)
      if (!keys[i]) order->AddNewValue(nullptr, keys[i]);
  }
  // Index must hold the positions just before the sort, because AfterReorder uses them to find
  // each value's caption.
  SetIndex();
  SortUValues(0, Count() - 1, list_.data(), orderSourceAttributeIndex_,
              static_cast<int32_t>(companions.size()), companions.data(), nullValue_, compare);
  AfterReorder();
  if (cube) cube->TimeStat().SortTime += TickCount() - start;
  return true;
}

// Has to run right after a reorder, while Index still holds the old positions: captions are moved
// first, then SetIndex overwrites those positions, and only then are the groups rebuilt, on the
// final numbering.
void BaseUniqueValues::AfterReorder() {
  if (captions_) {
    captions_->Resize(Count());
    CustomCaptionManager sorted;
    sorted.Resize(Count());
    for (int32_t i = 0; i < Count(); ++i)
      if (const core::String* c = captions_->Caption(list_[static_cast<size_t>(i)]->Index))
        sorted.SetCaption(i, *c);
    *captions_ = std::move(sorted);
  }
  SetIndex();
  if (groupManager_) groupManager_->Rebuild();
  // Path values are kept per position: the paths are computed again.
  if (splitManager_->DatePathsCount() > 0 || splitManager_->TimePathsCount() > 0)
    splitManager_->AddSplitValues(
        {}, splitManager_->UseDateSplit() ? splitManager_->DatePathsManager().Paths() : DateTypes{},
        splitManager_->UseTimeSplit() ? splitManager_->TimePathsManager().Paths() : TimeTypes{});
}

void BaseUniqueValues::SetIndex() {
  for (size_t i = 0; i < list_.size(); ++i) list_[i]->Index = static_cast<int32_t>(i);
  // Left out during LoadFromStream, whose guard object sets and clears the flag.
  if (!loadingFromStream_) splitManager_->AttributesManager().SetIndexMasterSource();
}

void BaseUniqueValues::Recapacity() {
  capacity_ = Count();
  list_.shrink_to_fit();
  splitManager_->Recapacity();
  if (captions_) captions_->Resize(Count());
}

void BaseUniqueValues::ClearGroups() {
  SetWithGroup(false);
  splitManager_->ClearGroups();
}

// Opens an append to a list that is already sorted. Existing values go into the hash, so
// AddNewValue finds them and appends only new ones. The old count marks the border between the
// sorted part and the new tail.
void BaseUniqueValues::BeginAppend() {
  if (loading_ || appending_) return;
  appending_ = true;
  appendStartCount_ = Count();
  RehashForLoading();
  loading_ = true;
  splitManager_->AttributesManager().BeginAppendMasterSource();
}

void BaseUniqueValues::EndAppend() {
  if (!appending_) return;
  appending_ = false;
  loading_ = false;
  hash_.Free();
  splitManager_->AttributesManager().EndAppendMasterSource();
  // Nothing new means that the order and all positions still hold, so the sort and the rebuilding
  // below are spared.
  if (Count() == appendStartCount_) return;
  addedUValues_ = true;
  const uint32_t start = TickCount();
  // The list before the append is in order: the new values are sorted apart and merged
  // in, the null value (old or new) first.
  auto less = [this](const CommonUV* a, const CommonUV* b) {
    return processor_->Compare(a, b) < 0;
  };
  const auto tail = list_.begin() + appendStartCount_;
  auto newNull = std::find(tail, list_.end(), nullValue_);
  // The null can be in the tail only if the old part had none. From B, D + C, null, A, the
  // rotation gives null, B, D, C, A: the old values move up by one, so the new ones start at tail
  // + 1. Sorting and merging then give null, A, B, C, D.
  if (nullValue_ && newNull != list_.end()) {
    std::rotate(list_.begin(), newNull, newNull + 1);
    std::sort(tail + 1, list_.end(), less);
    std::inplace_merge(list_.begin() + 1, tail + 1, list_.end(), less);
  } else {
    // An old null already stands first and is left out of the merge, which would otherwise compare
    // its stored zero value.
    const auto from = list_.begin() + (nullValue_ ? 1 : 0);
    std::sort(tail, list_.end(), less);
    std::inplace_merge(from, tail, list_.end(), less);
  }
  // Index still holds each record's old position: the per-value arrays follow it.
  FollowOldPositions(true);
  // Only now may the positions be renumbered; doing it before the arrays have followed would lose
  // the old ones.
  SetIndex();
  if (groupManager_) groupManager_->Rebuild();
  Cube* cube = field_ ? field_->GetCube() : nullptr;
  if (cube) cube->TimeStat().SortTime += TickCount() - start;
}

// Makes a second list in value order while list_ keeps its own. FindUValue then searches this one,
// and InsertUValue can append to list_ without shifting positions.
void BaseUniqueValues::CreateIndexList() {
  indexList_ = list_;
  hasIndexList_ = true;
  CommonUV* null = nullValue_;
  std::sort(indexList_.begin(), indexList_.end(), [this, null](CommonUV* a, CommonUV* b) {
    // The null sorts before everything else, and comparing it with itself gives false, as
    // std::sort requires of its ordering.
    if (a == null || b == null) return a == null && b != null;
    return processor_->Compare(a, b) < 0;
  });
}

// tempList_ is still read by the fields that are attributes of this one when their own blocks are
// appended, so this may run only after those are done.
void BaseUniqueValues::ReleaseAppendAids() {
  std::vector<CommonUV*>().swap(tempList_);
  std::vector<CommonUV*>().swap(indexList_);
  hasIndexList_ = false;
  addedUValues_ = false;
}

// ---- the value block

olap::AttributesManager* BaseUniqueValues::MasterAttributes(int32_t& attributeIndex) const {
  attributeIndex = -1;
  // Answers null with index -1 unless this field has a master field with unique values. The lookup
  // registers the field as an attribute when it is not known yet, so even saving can add an
  // attribute to the master.
  auto* master = field_ ? dynamic_cast<CommonUVField*>(field_->MasterField()) : nullptr;
  if (!master || !master->UniqueValues()) return nullptr;
  olap::AttributesManager& attributes = master->UniqueValues()->SplitManager().AttributesManager();
  attributeIndex = attributes.IndexOfField(field_);
  if (attributeIndex < 0) attributeIndex = attributes.RegisterAttributeField(field_);
  return &attributes;
}

// Order of the block: count, null flag, null position, values, one position per master value,
// captions, groups. LoadFromStream and AppendFromStream read the same order, so a change here must
// be made in both. The null position is always written, so these blocks are read with
// withNullIndex set.
void BaseUniqueValues::SaveToStream(core::Stream& stream) const {
  WriteInteger(stream, Count());
  const uint8_t hasNull = HasNull() ? 1 : 0;
  stream.WriteBuffer(&hasNull, 1);
  WriteInteger(stream, nullValue_ ? nullValue_->Index : -1);
  for (const CommonUV* uv : list_) processor_->SaveToStream(uv, stream);
  int32_t attribute = -1;
  if (const olap::AttributesManager* attributes = MasterAttributes(attribute)) {
    const auto* master = static_cast<CommonUVField*>(field_->MasterField());
    const int32_t masterCount = master->UniqueValues()->Count();
    // The number of these entries is not stored; the reader takes it from the master. The master's
    // values must therefore be read before this block, or everything behind them is read at the
    // wrong offset.
    for (int32_t j = 0; j < masterCount; ++j)
      WriteInteger(stream, attributes->GetAttributeUVIndex(attribute, j));
  }
  const uint8_t withCaptions = captions_ ? 1 : 0;
  stream.WriteBuffer(&withCaptions, 1);
  if (captions_) {
    WriteInteger(stream, captions_->CaptionCount());
    // Only slots with a text are written, each with its position, so a long list with few captions
    // stays small.
    for (int32_t i = 0; i < captions_->Count(); ++i) {
      if (const core::String* c = captions_->Caption(i)) {
        WriteInteger(stream, i);
        WriteUTF8Text(stream, *c);
      }
    }
  }
  // A manager without groups is saved as none, so reading the block back does not create one.
  const bool groups = groupManager_ && groupManager_->GroupCount() > 0;
  const uint8_t withGroup = groups ? 1 : 0;
  stream.WriteBuffer(&withGroup, 1);
  if (groups) groupManager_->SaveToStream(stream);
}

// Positions in the block count the block's own values. On a plain load they are list positions; on
// an append, `merged` maps them to the records they became. If block position 2 was merged into
// the record with Index 7, its caption goes to slot 7 and replaces the one there.
void BaseUniqueValues::ReadCaptions(core::Stream& stream, const std::vector<CommonUV*>* merged) {
  if (ReadByte(stream) == 0) return;
  SetWithCustomCaption(true);
  const int32_t n = ReadBlockCount(stream);
  const int32_t limit = merged ? static_cast<int32_t>(merged->size()) : Count();
  if (n > limit) RaiseCubeStreamError(u"SCubeStreamCount");
  core::String text;
  for (int32_t k = 0; k < n; ++k) {
    int32_t position = CheckedBlockPosition(ReadInteger(stream), limit);
    ReadUTF8Text(stream, text);
    if (merged) position = (*merged)[static_cast<size_t>(position)]->Index;
    if (position >= captions_->Count()) captions_->Resize(Count());
    captions_->SetCaption(position, text);
  }
}

void BaseUniqueValues::LoadFromStream(core::Stream& stream, bool withNullIndex) {
  // Clears the flag on every way out, including an exception from a damaged stream; a flag left
  // set would keep SetIndex from updating the master source from then on.
  struct StreamLoad {
    bool& Flag;
    ~StreamLoad() { Flag = false; }
  } streamLoad{loadingFromStream_ = true};
  const int32_t count = ReadBlockCount(stream);
  list_.reserve(list_.size() + ReserveFor(count));
  const bool hasNull = ReadByte(stream) != 0;
  // Blocks without a stored null position have the null value first.
  int32_t nullIndex = hasNull ? 0 : -1;
  if (withNullIndex) nullIndex = ReadInteger(stream);
  for (int32_t k = 0; k < count; ++k) {
    CommonUV* uv = processor_->LoadFromStream(stream);
    uv->Index = Count();
    list_.push_back(uv);
  }
  capacity_ = Count();
  // Block positions are used directly as positions in list_, so the list must be empty when the
  // load starts. The check matters here too: a null flag with a count of 0 raises instead of
  // reading past the end.
  nullValue_ =
      hasNull ? list_[static_cast<size_t>(CheckedBlockPosition(nullIndex, count))] : nullptr;
  splitManager_->AttributesManager().Resize(Count());
  int32_t attribute = -1;
  if (olap::AttributesManager* attributes = MasterAttributes(attribute)) {
    const auto* master = static_cast<CommonUVField*>(field_->MasterField());
    const int32_t masterCount = master->UniqueValues()->Count();
    attributes->Resize(masterCount);
    for (int32_t j = 0; j < masterCount; ++j) {
      const int32_t position = ReadInteger(stream);
      attributes->SetAttributeValue(
          attribute, j,
          position == -1 ? nullptr
                         : list_[static_cast<size_t>(CheckedBlockPosition(position, count))]);
    }
  }
  ReadCaptions(stream, nullptr);
  SetIndex();
  if (ReadByte(stream) != 0) {
    SetWithGroup(true);
    groupManager_->LoadFromStream(stream);
  }
}

// Merges a block into the values already held. tempList_ keeps, for each block position, the
// record it became, old or new, because the rest of the block refers to values by those positions.
void BaseUniqueValues::AppendFromStream(core::Stream& stream, bool withNullIndex) {
  const int32_t count = ReadBlockCount(stream);
  tempList_.clear();
  tempList_.reserve(ReserveFor(count));
  GrowFor(Count() + static_cast<int32_t>(ReserveFor(count)));
  const bool hasNull = ReadByte(stream) != 0;
  int32_t nullIndex = hasNull ? 0 : -1;
  if (withNullIndex) nullIndex = ReadInteger(stream);
  if (hasNull) CheckedBlockPosition(nullIndex, count);
  for (int32_t k = 0; k < count; ++k) {
    ValueBuffer value = processor_->LoadValueFromStream(stream);
    // The block holds a stored value for null as well. It is read to keep the stream in step, then
    // thrown away, so that the entry merges with the existing null instead of adding a zero value.
    if (hasNull && k == nullIndex) {
      std::free(value);
      value = nullptr;
    }
    CommonUV* uv = nullptr;
    AddNewValue(value, uv);
    tempList_.push_back(uv);
  }
  int32_t attribute = -1;
  if (olap::AttributesManager* attributes = MasterAttributes(attribute)) {
    const BaseUniqueValues* master =
        static_cast<CommonUVField*>(field_->MasterField())->UniqueValues();
    attributes->Resize(master->Count());
    // The entries follow the master's block, not its whole list, so the master must have been
    // appended before and must still hold its tempList_. Its records give the current positions,
    // which can differ from those in the block.
    for (int32_t j = 0; j < master->TempCount(); ++j) {
      const int32_t position = ReadInteger(stream);
      CommonUV* merged =
          position == -1 ? nullptr
                         : tempList_[static_cast<size_t>(CheckedBlockPosition(position, count))];
      attributes->SetAttributeValue(attribute, master->TempUValue(j)->Index, merged);
    }
  }
  ReadCaptions(stream, &tempList_);
  if (ReadByte(stream) != 0) {
    SetWithGroup(true);
    groupManager_->AppendFromStream(stream, [this](int32_t position) {
      // An unknown position is answered with -1 rather than an error, leaving it to the group
      // manager.
      if (position < 0 || position >= static_cast<int32_t>(tempList_.size())) return -1;
      return tempList_[static_cast<size_t>(position)]->Index;
    });
  }
}

void BaseUniqueValues::LoadFromOldStream(core::Stream& stream, int32_t majorVersion,
                                         int32_t minorVersion) {
  const int32_t count = ReadBlockCount(stream);
  list_.reserve(list_.size() + ReserveFor(count));
  // Captions are missing only where the major version is below 2 and the minor is 1: version 1.1
  // has none, while 1.2 and 2.1 have them.
  const bool withCaptions = !(majorVersion < 2 && minorVersion == 1);
  const bool hasNull = ReadByte(stream) != 0;
  const uint16_t varType = oldVarType_ ? oldVarType_ : varType_;
  core::Variant value;
  core::String caption;
  for (int32_t k = 0; k < count; ++k) {
    CommonUV* uv = processor_->LoadFromOldStream(stream);
    uv->Index = Count();
    list_.push_back(uv);
    // The null value comes first and has no value in the stream, only its caption where captions
    // exist. Reading one for it would shift everything behind it.
    if (!(k == 0 && hasNull)) {
      ReadVariantOfType(stream, varType, value);
      processor_->SetVariantValue(uv, value);
    }
    if (withCaptions) {
      ReadAnsiText(stream, caption);
      if (!caption.empty()) {
        SetWithCustomCaption(true);
        captions_->SetCaption(k, caption);
      }
    }
  }
  capacity_ = Count();
  if (captions_) captions_->Resize(Count());
  splitManager_->AttributesManager().Resize(Count());
  nullValue_ = hasNull && count > 0 ? list_.front() : nullptr;
  SetIndex();
}

// ---- the groups document

void BaseUniqueValues::SaveGroupsToXML(platform::storage::XMLItem& item,
                                       bool onlyForNotSavedFields) const {
  // The element is added before it is known whether anything goes into it, because the split
  // manager and the group manager both write their children under it.
  platform::storage::XMLItem* field = item.Add(u"Field");
  field->SetProp(u"name", field_ ? field_->CubeFieldName() : core::String());
  splitManager_->SaveGroupsToXML(*field, onlyForNotSavedFields);
  const bool saved = field_ && field_->Saved();
  // When only unsaved fields are wanted, the groups of a saved field are left out; a list without
  // a field counts as unsaved.
  if (groupManager_ && groupManager_->GroupCount() > 0 && (!onlyForNotSavedFields || !saved))
    groupManager_->SaveGroupsToXML(*field);
  // An element with nothing to keep goes again.
  if (field->Count() == 0) item.DeleteItem(item.IndexOf(field));
}

void BaseUniqueValues::LoadGroupsFromXML(const platform::storage::XMLItem& item) {
  if (item.Count() == 0) return;
  // Relies on the order in which SaveGroupsToXML writes: the split manager's children first, this
  // field's own groups last. If "groups" is the first child there is nothing for the split
  // manager, and if it is not the last there are no own groups.
  if (item.GetItems(0)->Name() != u"groups") splitManager_->LoadGroupsFromXML(item);
  if (item.GetItems(item.Count() - 1)->Name() == u"groups") {
    SetWithGroup(true);
    groupManager_->LoadGroupsFromXML(item);
  }
}

}  // namespace qv::olap
