// The path processors: path values per base value, the distinct values, the value block
// of a path field and its groups.
#include "olap/cube/path_processors.h"

#include <algorithm>

#include "core/stream.h"
#include "olap/cube/cube.h"
#include "olap/cube/cube_errors.h"
#include "olap/cube/date_paths.h"
#include "olap/cube/default_settings.h"
#include "olap/cube/fields.h"
#include "olap/cube/formats.h"
#include "olap/cube/groups.h"
#include "olap/cube/stream_routines.h"
#include "olap/cube/unique_values.h"
#include "platform/storage/xml_items.h"

namespace qv::olap {

namespace {
// Each row gives the width, the bitmap size in bytes and the lowest and highest value, and is
// picked by the enum's number, so the rows must keep the enum's order. The bitmap needs a bit for
// every value from 0 to the highest: 2 bytes cover months up to 15, and 26 bytes cover week codes
// up to 207.
constexpr PathValueKind kDateKinds[9] = {
    {PathValueWidth::Byte, 0, 0, -1},       // odt_None
    {PathValueWidth::Word, 1250, 1, 9999},  // odt_Year: 0 to 9,999 (the years a date holds)
    {PathValueWidth::Byte, 2, 1, 12},       // odt_Month
    {PathValueWidth::Byte, 4, 1, 31},       // odt_Day
    {PathValueWidth::Byte, 1, 1, 7},        // odt_DayOfWeek
    {PathValueWidth::Byte, 1, 1, 4},        // odt_Quarter
    {PathValueWidth::Byte, 26, 1, 200},     // odt_WeekNumber (1-53, 101-153, 200)
    {PathValueWidth::Word, 46, 1, 366},     // odt_DayOfYear
    {PathValueWidth::Byte, 1, 1, 2},        // odt_HalfYear
};
// The widths are signed because zero is a real hour, minute, second or millisecond, so null has to
// be -1. The bitmaps hold the non-null values alone: 125 bytes give the 1,000 bits for 0 to 999.
constexpr PathValueKind kTimeKinds[5] = {
    {PathValueWidth::ShortInt, 0, 0, -1},     // ott_None
    {PathValueWidth::ShortInt, 4, 0, 23},     // ott_Hour
    {PathValueWidth::ShortInt, 8, 0, 59},     // ott_Minute
    {PathValueWidth::ShortInt, 8, 0, 59},     // ott_Second
    {PathValueWidth::SmallInt, 125, 0, 999},  // ott_Millisecond
};

int32_t WidthSize(PathValueWidth width) {
  return width == PathValueWidth::Byte || width == PathValueWidth::ShortInt ? 1 : 2;
}

[[noreturn]] void BadPathBlock() {
  RaiseCubeStreamError(u"SCubePathValue");
}
}  // namespace

// The type is used as a table index without a check, so it must be one of the enum's own values.
const PathValueKind& DatePathValueKind(DateType type) {
  return kDateKinds[static_cast<size_t>(type)];
}
const PathValueKind& TimePathValueKind(TimeType type) {
  return kTimeKinds[static_cast<size_t>(type)];
}

// ---- the base

CommonStdPathDTP::CommonStdPathDTP(StandardPathUniqueValues* pathValues,
                                   BaseUniqueValues* baseValues, PathValueWidth width,
                                   int32_t bitmapBytes, int32_t nullValue, int32_t low,
                                   int32_t high)
    : CommonDataTypeProcessor(baseValues),
      pathValues_(pathValues),
      width_(width),
      size_(WidthSize(width)),
      bitmapBytes_(bitmapBytes),
      nullValue_(nullValue),
      low_(low),
      high_(high),
      hashTable_(static_cast<size_t>(bitmapBytes), 0) {
  hashBucketSize_ = static_cast<uint16_t>(bitmapBytes);
}

CommonStdPathDTP::~CommonStdPathDTP() = default;

// A processor without an owner, or whose owner has no formats, falls back to the application-wide
// default settings.
Format* CommonStdPathDTP::DefaultDisplayFormat() const {
  DefaultFormat* formats = owner_ ? owner_->CubeFormats() : nullptr;
  if (!formats) formats = &DefaultSettings().Format();
  return formats->DefaultFormatByType(DataType::oldt_Word);
}

CommonStdPathField* CommonStdPathDTP::PathField() const {
  return pathValues_ ? pathValues_->fcField() : nullptr;
}

// A processor without an owner counts as having no base values, so the arrays sized from this
// count become empty.
int32_t CommonStdPathDTP::BaseCount() const {
  return owner_ ? owner_->Count() : 0;
}

bool CommonStdPathDTP::ValueInRange(int32_t value) const {
  // Null is tested before the bounds because it lies just below them: 0 for dates, whose values
  // start at 1, and -1 for times, whose values start at 0.
  if (value == nullValue_) return true;
  if (value < low_ || value > high_) return false;
  // The week code's gaps: weeks of the previous year, of its own year, of the next.
  if (high_ == 200 && low_ == 1)
    return value <= 53 || (value >= 101 && value <= 153) || value == 200;
  return true;
}

// The values are packed in size_ bytes each, low byte first: the year 2024 is stored as E8 07. A
// base index outside the array reads as null and is no error.
int32_t CommonStdPathDTP::PathValueAt(int32_t baseIndex) const {
  if (baseIndex < 0 || static_cast<size_t>(baseIndex) * size_ >= pathValues8_.size())
    return nullValue_;
  const uint8_t* p = pathValues8_.data() + static_cast<size_t>(baseIndex) * size_;
  switch (width_) {
    case PathValueWidth::Byte:
      return p[0];
    case PathValueWidth::ShortInt:
      // The cast through a signed byte restores the sign: a stored FF reads as -1, the null of the
      // time paths, and not as 255.
      return static_cast<int8_t>(p[0]);
    case PathValueWidth::Word:
      return static_cast<uint16_t>(p[0] | (p[1] << 8));
    case PathValueWidth::SmallInt:
      return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
  }
  return nullValue_;
}

// A negative base index is ignored on purpose: AppendFromStream passes -1 to register a path value
// that no base value has yet. An index past the end enlarges the array.
void CommonStdPathDTP::SetPathValueAt(int32_t baseIndex, int32_t value) {
  if (baseIndex < 0) return;
  const size_t at = static_cast<size_t>(baseIndex) * size_;
  if (at + size_ > pathValues8_.size()) pathValues8_.resize(at + size_, 0);
  uint8_t* p = pathValues8_.data() + at;
  p[0] = static_cast<uint8_t>(value & 0xFF);
  if (size_ == 2) p[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// When the value is absent, `index` is the place where it would have to be inserted, which
// InsertPathValue relies on. With the values 0, 3 and 7 and null among them, a search for 5 skips
// the null, narrows to position 2 and returns false. A missing null belongs at position 0.
bool CommonStdPathDTP::FindIndexAtValue(int32_t value, int32_t& index) const {
  index = 0;
  if (uValues_.empty()) return false;
  const bool nullFirst = uValues_.front() == nullValue_ && hasNull_;
  if (value == nullValue_) return nullFirst;
  uint32_t low = nullFirst ? 1 : 0;
  uint32_t high = static_cast<uint32_t>(uValues_.size());
  while (low < high) {
    const uint32_t mid = (low + high) >> 1;
    const int32_t v = uValues_[mid];
    if (v == value) {
      index = static_cast<int32_t>(mid);
      return true;
    }
    if (v < value)
      low = mid + 1;
    else
      high = mid;
  }
  index = static_cast<int32_t>(low);
  return false;
}

int32_t CommonStdPathDTP::GetIndexAtValue(int32_t value) const {
  int32_t index = 0;
  return FindIndexAtValue(value, index) ? index : -1;
}

int32_t CommonStdPathDTP::GetIndexAtBaseUVIndex(int32_t baseIndex) const {
  return GetIndexAtValue(PathValueAt(baseIndex));
}

core::String CommonStdPathDTP::NullCaption() const {
  const CommonStdPathField* field = PathField();
  return field ? field->NullStr() : core::String();
}

core::String CommonStdPathDTP::GetCaptionAtIndex(int32_t index) const {
  if (index < 0 || index >= Count()) return {};
  return GetCaption(GetValueAtIndex(index));
}

core::String CommonStdPathDTP::GetCaptionAtBaseUVIndex(int32_t baseIndex) const {
  return GetCaption(PathValueAt(baseIndex));
}

core::Variant CommonStdPathDTP::AsVariant(int32_t value) const {
  if (value == nullValue_) return {};
  return core::Variant(value);
}

// Empty and null variants look up the path's null value. A number outside 32 bits gives -1 before
// any cast, so it cannot wrap round to a valid value; one that converts just as a double loses its
// fraction, so 3.9 would look up 3.
int32_t CommonStdPathDTP::GetUVIndex(const core::Variant& value) const {
  int32_t v = nullValue_;
  if (!value.IsEmpty() && !value.IsNull()) {
    int64_t n = 0;
    double d = 0;
    if (value.TryAsInt64(n)) {
      if (n < INT32_MIN || n > INT32_MAX) return -1;
      v = static_cast<int32_t>(n);
    } else if (value.TryAsDouble(d) && d >= INT32_MIN && d <= INT32_MAX) {
      v = static_cast<int32_t>(d);
    } else {
      return -1;
    }
  }
  return GetIndexAtValue(v);
}

// ---- the per-value array

void CommonStdPathDTP::CreatePathValuesArray() {
  pathValues8_.assign(static_cast<size_t>(BaseCount()) * size_, 0);
}

// Fits the array to the current number of base values and keeps the existing entries, unless
// setAllToNil clears them all to zero bytes.
void CommonStdPathDTP::SetCapacity(bool setAllToNil) {
  pathValues8_.resize(static_cast<size_t>(BaseCount()) * size_, 0);
  if (setAllToNil) std::fill(pathValues8_.begin(), pathValues8_.end(), 0);
}

void CommonStdPathDTP::Recapacity() {
  pathValues8_.resize(static_cast<size_t>(BaseCount()) * size_, 0);
  pathValues8_.shrink_to_fit();
}

// Shifts the later entries up so that the array stays in step with the base values. The index is
// limited to the array's ends, and the new entry holds zero bytes until its path value is set.
void CommonStdPathDTP::InsertValue(int32_t baseIndex) {
  const size_t at =
      std::min(static_cast<size_t>(std::max(baseIndex, 0)) * size_, pathValues8_.size());
  pathValues8_.insert(pathValues8_.begin() + static_cast<std::ptrdiff_t>(at),
                      static_cast<size_t>(size_), 0);
}

// Removes just the entry of the base value. The list of distinct values stays unchanged, even if
// no other base value has that path value.
void CommonStdPathDTP::DeleteValue(int32_t baseIndex) {
  if (baseIndex < 0) return;
  const size_t at = static_cast<size_t>(baseIndex) * size_;
  if (at + size_ > pathValues8_.size()) return;
  pathValues8_.erase(pathValues8_.begin() + static_cast<std::ptrdiff_t>(at),
                     pathValues8_.begin() + static_cast<std::ptrdiff_t>(at + size_));
}

// ---- loading

void CommonStdPathDTP::ResetValues() {
  uValues_.clear();
  count_ = 0;
  minNotNull_ = -1;
  hasNull_ = false;
  hashTable_.assign(static_cast<size_t>(bitmapBytes_), 0);
}

void CommonStdPathDTP::AddPathValue(int32_t value, int32_t baseIndex) {
  SetPathValueAt(baseIndex, value);
  if (value == nullValue_ && nullValue_ < 0) {
    // The time paths' null (-1) has no bit of its own.
    if (!hasNull_) {
      hasNull_ = true;
      ++count_;
    }
    return;
  }
  // A value without a bit in the bitmap is not counted as distinct. This also holds for every
  // value once CreatePathUVsArray has released the bitmap, so later additions have to go through
  // InsertPathValue.
  if (value < 0 || value / 8 >= static_cast<int32_t>(hashTable_.size())) return;
  uint8_t& byte = hashTable_[static_cast<size_t>(value / 8)];
  // One bit per value finds duplicates without a search: 13 is bit 5 of byte 1. The count rises
  // just the first time a bit is set.
  const uint8_t bit = static_cast<uint8_t>(1u << (value % 8));
  if (byte & bit) return;
  byte |= bit;
  ++count_;
  if (value == nullValue_)
    hasNull_ = true;
  else if (minNotNull_ < 0 || value < minNotNull_)
    minNotNull_ = value;
}

void CommonStdPathDTP::CreatePathUVsArray() {
  uValues_.clear();
  uValues_.reserve(static_cast<size_t>(count_));
  const size_t bytes = hashTable_.size();
  // Bits in ascending order, bytes [from, to), until every counted value is collected.
  auto scan = [&](size_t from, size_t to) {
    // count_ is the number of bits set during the load, so the scan can stop once that many values
    // are collected and need not read the empty rest of the bitmap.
    for (size_t b = from; b < to && static_cast<int32_t>(uValues_.size()) < count_; ++b) {
      const uint8_t byte = hashTable_[b];
      for (int bit = 0; byte && bit < 8; ++bit)
        if (byte & (1u << bit)) uValues_.push_back(static_cast<int32_t>(b * 8 + bit));
    }
  };
  if (nullValue_ < 0) {
    // The negative null has no bit, so it is put in front by hand, which keeps the list ascending.
    if (hasNull_) uValues_.push_back(nullValue_);
    if (minNotNull_ >= 0) scan(static_cast<size_t>(minNotNull_ / 8), bytes);
  } else {
    // Byte 0 holds the null value and the smallest values; the rest starts at the byte
    // of the smallest non-null value seen.
    scan(0, std::min<size_t>(bytes, 1));
    // Starting at byte 1 or later avoids collecting byte 0 twice. For years from 2019 on, the scan
    // jumps straight to byte 252, as 2019 / 8 is 252.
    if (minNotNull_ >= 0) scan(std::max<size_t>(1, static_cast<size_t>(minNotNull_ / 8)), bytes);
  }
  count_ = static_cast<int32_t>(uValues_.size());
  // Swapping with an empty vector gives the bitmap's memory back, which clear would not guarantee.
  std::vector<uint8_t>().swap(hashTable_);
}

// Adds one value after the distinct list was built. A known value just updates the base value's
// entry; a new one goes to the place the search returned, so the list stays sorted.
void CommonStdPathDTP::InsertPathValue(int32_t value, int32_t baseIndex) {
  SetPathValueAt(baseIndex, value);
  int32_t at = 0;
  if (FindIndexAtValue(value, at)) return;
  if (value == nullValue_) hasNull_ = true;
  uValues_.insert(uValues_.begin() + at, value);
  count_ = static_cast<int32_t>(uValues_.size());
  // The group manager learns of the new position after the value is in the list, so its slots keep
  // matching the distinct values one to one.
  if (pathValues_ && pathValues_->GroupManagerOrNull())
    pathValues_->GroupManagerOrNull()->InsertSlot(at);
}

// ---- the value block

void CommonStdPathDTP::WriteValue(core::Stream& stream, int32_t value) const {
  uint8_t bytes[2] = {static_cast<uint8_t>(value & 0xFF),
                      static_cast<uint8_t>((value >> 8) & 0xFF)};
  stream.WriteBuffer(bytes, size_);
}

// The counterpart of WriteValue: it reads size_ bytes, low byte first, and extends the sign for
// the signed widths just as PathValueAt does.
int32_t CommonStdPathDTP::ReadValue(core::Stream& stream) const {
  uint8_t bytes[2] = {0, 0};
  ReadExact(stream, bytes, size_);
  switch (width_) {
    case PathValueWidth::Byte:
      return bytes[0];
    case PathValueWidth::ShortInt:
      return static_cast<int8_t>(bytes[0]);
    case PathValueWidth::Word:
      return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
    case PathValueWidth::SmallInt:
      return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)));
  }
  return nullValue_;
}

// The block holds the count, the distinct values, one path value per base value, a flag byte and,
// if the flag is 1, the group block. With no distinct values it ends after the count, which the
// readers treat the same way.
void CommonStdPathDTP::SaveToStream(core::Stream& stream) const {
  WriteInteger(stream, Count());
  if (Count() < 1) return;
  for (int32_t v : uValues_) WriteValue(stream, v);
  const int32_t base = BaseCount();
  for (int32_t b = 0; b < base; ++b) WriteValue(stream, PathValueAt(b));
  const bool groups = pathValues_ && pathValues_->HasUserGroups();
  const uint8_t flag = groups ? 1 : 0;
  stream.WriteBuffer(&flag, 1);
  if (groups) pathValues_->GroupManager().SaveToStream(stream);
}

namespace {
// The distinct values of a block: each in the path's range, strictly ascending (so at
// most one null, which comes first).
std::vector<int32_t> ReadDistinctValues(core::Stream& stream, const CommonStdPathDTP& p,
                                        int32_t count,
                                        const std::function<int32_t(core::Stream&)>& read) {
  // The highest possible count is the whole range plus one null: 12 - 1 + 2, or 13, for months.
  // Checking it before the reserve keeps a damaged count from asking for a huge allocation.
  if (count < 0 || count > p.HighValue() - p.LowValue() + 2) BadPathBlock();
  std::vector<int32_t> values;
  values.reserve(static_cast<size_t>(count));
  for (int32_t k = 0; k < count; ++k) {
    const int32_t v = read(stream);
    // The ascending order is not just a format rule: FindIndexAtValue and the binary search in
    // AppendFromStream give right results on sorted values alone.
    if (!p.ValueInRange(v) || (!values.empty() && v <= values.back())) BadPathBlock();
    values.push_back(v);
  }
  return values;
}
}  // namespace

void CommonStdPathDTP::LoadFromStream(core::Stream& stream) {
  const int32_t count = ReadInteger(stream);
  // A block replaces the values and groups the path had.
  if (pathValues_) pathValues_->SetWithGroup(false);
  ResetValues();
  // The stored values arrive distinct and sorted, so the bitmap that ResetValues just created is
  // not needed.
  std::vector<uint8_t>().swap(hashTable_);
  if (count == 0) return;
  uValues_ =
      ReadDistinctValues(stream, *this, count, [this](core::Stream& s) { return ReadValue(s); });
  count_ = count;
  // This has to be known before the loop below, because FindIndexAtValue finds a null just when
  // hasNull_ is set.
  hasNull_ = !uValues_.empty() && uValues_.front() == nullValue_;
  // The block does not store the number of base values, so the owner's values must be loaded
  // before this block is read.
  const int32_t base = BaseCount();
  if (base == 0) return;
  CreatePathValuesArray();
  for (int32_t b = 0; b < base; ++b) {
    const int32_t v = ReadValue(stream);
    int32_t at = 0;
    // Every base value must point to one of the distinct values read above; otherwise the block is
    // rejected as damaged.
    if (!FindIndexAtValue(v, at)) BadPathBlock();
    SetPathValueAt(b, v);
  }
  if (ReadByte(stream) == 0 || !pathValues_) return;
  pathValues_->SetWithGroup(true);
  pathValues_->GroupManager().LoadFromStream(stream);
}

void CommonStdPathDTP::AppendFromStream(core::Stream& stream) {
  const int32_t count = ReadInteger(stream);
  if (count == 0) return;
  const std::vector<int32_t> stored =
      ReadDistinctValues(stream, *this, count, [this](core::Stream& s) { return ReadValue(s); });
  // The appended base values get their path values from the split computation; the
  // stored ones are only checked.
  const int32_t appendedBase = owner_ ? owner_->TempCount() : 0;
  // The entries have to be read even though they are not kept, since the group flag follows them
  // in the stream.
  for (int32_t b = 0; b < appendedBase; ++b) {
    const int32_t v = ReadValue(stream);
    if (!std::binary_search(stored.begin(), stored.end(), v)) BadPathBlock();
  }
  if (ReadByte(stream) == 0 || !pathValues_) return;
  pathValues_->SetWithGroup(true);
  // Translates a position in the stored list into one in this path's list by way of the value. If
  // the stored list is 2, 5 and this path holds 1, 2, 3, position 1 means value 5, which is
  // inserted and ends up at position 3.
  pathValues_->GroupManager().AppendFromStream(stream, [this, &stored](int32_t position) {
    if (position < 0 || position >= static_cast<int32_t>(stored.size())) return -1;
    const int32_t v = stored[static_cast<size_t>(position)];
    int32_t at = 0;
    if (FindIndexAtValue(v, at)) return at;
    // A value the cube does not hold yet keeps its group; the appended records bring it.
    InsertPathValue(v, -1);
    // InsertPathValue does not report where it placed the value, so the position is looked up
    // again.
    return GetIndexAtValue(v);
  });
}

void CommonStdPathDTP::SaveGroupsToXML(platform::storage::XMLItem& item) const {
  // Nothing is written unless there are user groups, so a path without them leaves no element in
  // the document.
  if (Count() == 0 || !pathValues_ || !pathValues_->HasUserGroups()) return;
  platform::storage::XMLItem* own = item.Add(u"field");
  const CommonStdPathField* field = PathField();
  own->SetProp(u"name", field ? field->CubeFieldName() : core::String());
  // The name alone does not tell which part of the date or time the path stands for, so the type
  // is written beside it, chosen by the processor's actual class.
  if (auto* date = dynamic_cast<const CommonDatePathDTP*>(this))
    own->SetProp(u"DateType", DateTypeName(date->GetDateType()));
  else if (auto* time = dynamic_cast<const CommonTimePathDTP*>(this))
    own->SetProp(u"TimeType", TimeTypeName(time->GetTimeType()));
  pathValues_->GroupManager().SaveGroupsToXML(*own);
}

// Saving adds the field element itself, but loading expects `item` to be that element already, so
// the caller has to find the right one first.
void CommonStdPathDTP::LoadGroupsFromXML(const platform::storage::XMLItem& item) {
  if (!pathValues_) return;
  pathValues_->SetWithGroup(true);
  pathValues_->GroupManager().LoadGroupsFromXML(item);
}

void CommonStdPathDTP::ClearGroups() {
  if (Count() > 0 && pathValues_) pathValues_->SetWithGroup(false);
}

// ---- dates and times

CommonDatePathDTP::CommonDatePathDTP(StandardPathUniqueValues* pathValues,
                                     BaseUniqueValues* baseValues, DateType dateType)
    : CommonStdPathDTP(pathValues, baseValues, DatePathValueKind(dateType).Width,
                       DatePathValueKind(dateType).BitmapBytes, 0, DatePathValueKind(dateType).Low,
                       DatePathValueKind(dateType).High),
      dateType_(dateType) {}

core::String CommonDatePathDTP::GetCaption(int32_t value) const {
  // Null is 0 for dates and gets the field's own null text; it must not reach the formatter as if
  // it were a month or day.
  if (value == nullValue_) return NullCaption();
  const CommonField* master = owner_ ? owner_->fcField() : nullptr;
  const Cube* cube = master ? master->GetCube() : nullptr;
  // The cube's date constants influence the text. A processor whose field belongs to no cube uses
  // a pair with both settings on.
  const DateTimeConsts consts = cube ? cube->DateTimeConsts() : DateTimeConsts{true, true};
  return DisplayFormat()->FormatDatePath(value, dateType_, consts);
}

CommonTimePathDTP::CommonTimePathDTP(StandardPathUniqueValues* pathValues,
                                     BaseUniqueValues* baseValues, TimeType timeType)
    : CommonStdPathDTP(pathValues, baseValues, TimePathValueKind(timeType).Width,
                       TimePathValueKind(timeType).BitmapBytes, -1, TimePathValueKind(timeType).Low,
                       TimePathValueKind(timeType).High),
      timeType_(timeType) {}

core::String CommonTimePathDTP::GetCaption(int32_t value) const {
  // The null here is -1, so 0 goes on to the formatter as a real value such as midnight's hour.
  // Unlike the date captions, these need no settings from the cube.
  if (value == nullValue_) return NullCaption();
  return DisplayFormat()->FormatTimePath(value, timeType_);
}

}  // namespace qv::olap
