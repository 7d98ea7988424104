// The records of a cube, the source record and the stream and calculation loaders.
#include "olap/cube/source_holder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/stream.h"
#include "olap/cube/attributes.h"
#include "olap/cube/cube.h"
#include "olap/cube/cube_errors.h"
#include "olap/cube/date_paths.h"
#include "olap/cube/fields.h"
#include "olap/cube/filter_manager.h"
#include "olap/cube/path_processors.h"
#include "olap/cube/split_manager.h"
#include "olap/cube/stream_routines.h"
#include "olap/cube/type_processors.h"
#include "olap/cube/unique_values.h"

namespace qv::olap {

namespace {
// At least one entry is requested, because calloc may return null for a size of zero and that
// would be taken for a lack of memory. The zeroed memory supplies the empty entries.
CommonUV** NewRow(int32_t width) {
  void* row = std::calloc(static_cast<size_t>(std::max(width, 1)), sizeof(CommonUV*));
  if (!row) throw std::bad_alloc();
  return static_cast<CommonUV**>(row);
}

// The attribute value index of `attribute` (a sub-field of `master`) for the master's
// value at `masterIndex`.
int32_t AttributeIndexOf(const CommonField* master, const CommonField* attribute,
                         int32_t masterIndex) {
  // A negative masterIndex gives -1 again, so a missing value passes unchanged through a chain of
  // these calls.
  const auto* uvMaster = dynamic_cast<const CommonUVField*>(master);
  if (!uvMaster || !uvMaster->UniqueValues() || masterIndex < 0) return -1;
  const AttributesManager& attributes =
      uvMaster->UniqueValues()->SplitManager().AttributesManager();
  return attributes.GetAttributeUVIndex(attributes.IndexOfField(attribute), masterIndex);
}
}  // namespace

// ---- source holder

SourceHolder::SourceHolder(Cube* cube)
    : cube_(cube), baseFieldsCount_(cube ? cube->GetFields().Count() : 0) {}

SourceHolder::~SourceHolder() {
  for (CommonUV** row : rows_) std::free(row);
}

// The returned pointer outlives later additions of records, since only the list of row pointers is
// reallocated. It stops being valid when the fields are widened, because Widen replaces the row
// itself.
CommonUV** SourceHolder::AddRecord() {
  CommonUV** row = NewRow(baseFieldsCount_);
  rows_.push_back(row);
  return row;
}

void SourceHolder::AddRecords(int32_t count) {
  if (count <= 0) return;
  rows_.reserve(rows_.size() + static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) rows_.push_back(NewRow(baseFieldsCount_));
}

// Replaces each row by a wider copy with a gap of null entries at `index`, which must lie in 0 ..
// baseFieldsCount_. With width 3, index 1 and count 1, a row A B C becomes A null B C. Row
// pointers fetched earlier are freed here, so they must be fetched again.
void SourceHolder::Widen(int32_t index, int32_t count) {
  const int32_t width = baseFieldsCount_ + count;
  for (CommonUV**& row : rows_) {
    CommonUV** wider = NewRow(width);
    std::memcpy(wider, row, sizeof(CommonUV*) * static_cast<size_t>(index));
    std::memcpy(wider + index + count, row + index,
                sizeof(CommonUV*) * static_cast<size_t>(baseFieldsCount_ - index));
    std::free(row);
    row = wider;
  }
  // Set after the loop, as the copies above still measure the old rows by the old width.
  baseFieldsCount_ = width;
}

void SourceHolder::AddField(int32_t index) {
  Widen(std::clamp(index, 0, baseFieldsCount_), 1);
}

void SourceHolder::AddFields(int32_t count) {
  if (count < 1) return;
  Widen(baseFieldsCount_, count);
}

// Closes the gap in place and lowers the width; the rows keep their allocated size. Deleting index
// 1 of 4 moves the last two entries one place left. An index outside the row is ignored.
void SourceHolder::DeleteField(int32_t index) {
  if (index < 0 || index >= baseFieldsCount_) return;
  for (CommonUV** row : rows_)
    std::memmove(row + index, row + index + 1,
                 sizeof(CommonUV*) * static_cast<size_t>(baseFieldsCount_ - index - 1));
  --baseFieldsCount_;
}

void SourceHolder::Recapacity() {
  rows_.shrink_to_fit();
}

// A top-level field is read straight from its column. For a derived field the walk starts at its
// topmost master's stored value and turns that index, level by level, into the index in the next
// field down.
int32_t SourceHolder::GetUniqueValueIndex(int32_t row, const CommonField* field) const {
  if (!field || row < 0 || row >= RecordsCount()) return -1;
  CommonUV** entries = rows_[static_cast<size_t>(row)];
  if (field->Level() == 0) {
    if (field->Index() < 0 || field->Index() >= baseFieldsCount_) return -1;
    const CommonUV* uv = entries[field->Index()];
    return uv ? uv->Index : -1;
  }
  // The chain runs from the topmost field to the direct master of `field`, which is why the last
  // step to `field` itself is made after the loop.
  const std::vector<CommonField*>& chain = field->MasterChain();
  const CommonField* top = chain.front();
  if (top->Index() < 0 || top->Index() >= baseFieldsCount_) return -1;
  const CommonUV* uv = entries[top->Index()];
  int32_t current = uv ? uv->Index : -1;
  for (size_t k = 1; k < chain.size(); ++k)
    current = AttributeIndexOf(chain[k - 1], chain[k], current);
  if (dynamic_cast<const CommonUVField*>(field))
    return AttributeIndexOf(field->MasterField(), field, current);
  // A path field does not go through the attribute tables: its own processor maps the index of the
  // base value to the index of the path value.
  if (const auto* path = dynamic_cast<const CommonStdPathField*>(field)) {
    if (current < 0 || !path->PathValues()) return -1;
    return path->PathValues()->DataTypeProcessor().GetIndexAtBaseUVIndex(current);
  }
  return current;
}

core::Variant SourceHolder::GetUniqueValueAsVariant(int32_t row, const CommonField* field) const {
  return field ? field->GetValueAsVariantAtIndex(GetUniqueValueIndex(row, field)) : core::Variant();
}

core::String SourceHolder::GetUniqueValueCaption(int32_t row, const CommonField* field) const {
  return field ? field->GetCaptionValueAtIndex(GetUniqueValueIndex(row, field)) : core::String();
}

int32_t SourceHolder::GetUniqueValueIndexAndAsVariant(int32_t row, const CommonField* field,
                                                      core::Variant& value) const {
  const int32_t index = GetUniqueValueIndex(row, field);
  value = field ? field->GetValueAsVariantAtIndex(index) : core::Variant();
  return index;
}

// ---- the records section

namespace {
// Rows are read and written a block at a time.
constexpr int32_t kRowsPerBlock = 4096;

// Gives the value list for every column, or null where the field is no unique-value field, is not
// saved or lies past the cube's field list. The readers leave the entries of such columns empty.
std::vector<BaseUniqueValues*> MasterValues(const Cube* cube, int32_t width) {
  std::vector<BaseUniqueValues*> out(static_cast<size_t>(width), nullptr);
  if (!cube) return out;
  const MasterFields& fields = cube->GetFields();
  for (int32_t f = 0; f < width && f < fields.Count(); ++f) {
    auto* uv = dynamic_cast<CommonUVField*>(fields.GetItem(f));
    if (uv && uv->Saved()) out[static_cast<size_t>(f)] = uv->UniqueValues();
  }
  return out;
}

// Rows without fields carry nothing: none are written and none are read.
int32_t ReadRowCount(core::Stream& stream, int32_t width) {
  // The count is consumed even when the width is zero, so the stream stands behind it in either
  // case.
  const int32_t count = ReadInteger(stream);
  if (count < 0) RaiseCubeStreamError(u"SCubeStreamCount");
  if (width <= 0) return 0;
  // A negative size means the length is unknown and the check is skipped. Otherwise each entry
  // takes 4 bytes: 100 rows of 5 fields need 2000 bytes after the count. The product is computed
  // in 64 bits, so a huge count cannot wrap and pass.
  const int64_t size = stream.Size();
  if (size >= 0 && static_cast<int64_t>(count) * width * 4 > size - stream.Position())
    RaiseCubeStreamError(u"SCubeStreamCount");
  return count;
}
}  // namespace

void SourceHolder::WriteRows(core::Stream& stream, const FilterManager* filter) const {
  const int32_t n = RecordsCount();
  // A filter that belongs to another cube or is not open is ignored, and all records are written.
  const bool filtered = filter && filter->GetCube() == cube_ && filter->Opened();
  if (baseFieldsCount_ <= 0) {
    WriteInteger(stream, 0);
    return;
  }
  // The count goes out before the rows, so GoodRecCount must agree with the number of records that
  // the loop below does not skip; a reader would otherwise lose its place in the stream.
  WriteInteger(stream, filtered ? filter->GoodRecCount() : n);
  std::vector<int32_t> block;
  block.reserve(static_cast<size_t>(kRowsPerBlock) * baseFieldsCount_);
  auto flush = [&] {
    if (!block.empty())
      stream.WriteBuffer(block.data(), static_cast<int64_t>(block.size() * sizeof(int32_t)));
    block.clear();
  };
  for (int32_t r = 0; r < n; ++r) {
    // True from GetRecFilter means that the record is filtered out.
    if (filtered && filter->GetRecFilter(r)) continue;
    CommonUV** row = rows_[static_cast<size_t>(r)];
    for (int32_t f = 0; f < baseFieldsCount_; ++f) block.push_back(row[f] ? row[f]->Index : -1);
    if (block.size() >= static_cast<size_t>(kRowsPerBlock) * baseFieldsCount_) flush();
  }
  // Writes the last, partly filled block.
  flush();
}

void SourceHolder::ReadRows(core::Stream& stream) {
  const int32_t width = baseFieldsCount_;
  const int32_t count = ReadRowCount(stream, width);
  // Value pointers are looked up by index here, so the fields' unique values must be loaded before
  // the records.
  const std::vector<BaseUniqueValues*> values = MasterValues(cube_, width);
  // A count checked against the bytes left is reserved; otherwise the rows grow as read.
  if (stream.Size() >= 0) rows_.reserve(rows_.size() + static_cast<size_t>(count));
  std::vector<int32_t> block;
  for (int32_t done = 0; done < count;) {
    const int32_t rows = std::min(kRowsPerBlock, count - done);
    block.resize(static_cast<size_t>(rows) * std::max(width, 0));
    ReadExact(stream, block.data(), static_cast<int64_t>(block.size() * sizeof(int32_t)));
    for (int32_t k = 0; k < rows; ++k) {
      // The new row starts with null entries, so the columns skipped below need no assignment.
      CommonUV** row = AddRecord();
      for (int32_t f = 0; f < width; ++f) {
        BaseUniqueValues* uv = values[static_cast<size_t>(f)];
        // The block holds whole records one after another. With width 5, field 3 of record 2 is at
        // 2 * 5 + 3 = 13.
        const int32_t index = block[static_cast<size_t>(k) * width + f];
        // Tested before the index is checked, so whatever the file holds for a column without a
        // value list is ignored.
        if (!uv) continue;
        if (index == -1) continue;
        // -1 was handled above, so any other negative index or one past the last value is an error
        // and not an empty entry.
        if (index < 0 || index >= uv->Count()) RaiseCubeStreamError(u"SCubeBlockPosition");
        row[f] = uv->GetUValue(index);
      }
    }
    done += rows;
  }
}

// Reads the same layout as ReadRows, but the indexes count within the appended block's values, not
// the merged list. Each field's temporary list must therefore be filled before this call and still
// exist during it.
void SourceHolder::AppendRows(core::Stream& stream) {
  const int32_t width = baseFieldsCount_;
  const int32_t count = ReadRowCount(stream, width);
  const std::vector<BaseUniqueValues*> values = MasterValues(cube_, width);
  std::vector<int32_t> block;
  for (int32_t done = 0; done < count;) {
    const int32_t rows = std::min(kRowsPerBlock, count - done);
    block.resize(static_cast<size_t>(rows) * std::max(width, 0));
    ReadExact(stream, block.data(), static_cast<int64_t>(block.size() * sizeof(int32_t)));
    for (int32_t k = 0; k < rows; ++k) {
      CommonUV** row = AddRecord();
      for (int32_t f = 0; f < width; ++f) {
        BaseUniqueValues* uv = values[static_cast<size_t>(f)];
        const int32_t index = block[static_cast<size_t>(k) * width + f];
        if (!uv || index == -1) continue;
        // The limit is the size of the temporary list; the field's full value count would be the
        // wrong bound for these indexes.
        if (index < 0 || index >= uv->TempCount()) RaiseCubeStreamError(u"SCubeBlockPosition");
        row[f] = uv->TempUValue(index);
      }
    }
    done += rows;
  }
}

// ---- source record

SourceRecord::SourceRecord(Cube* cube) : cube_(cube), fieldCount_(cube->GetFields().Count()) {}

int32_t SourceRecord::GetIndexOf(core::StringView fieldName) const {
  return cube_->GetFields().FieldIndex(fieldName);
}

core::Variant SourceRecord::GetValueAt(int32_t fieldIndex) const {
  const olap::SourceHolder& holder = cube_->SourceHolder();
  // The field count was taken when this object was made, while the holder and the cube's field
  // list can change later, so the index is checked against all three.
  if (fieldIndex < 0 || fieldIndex >= fieldCount_ || fieldIndex >= holder.BaseFieldsCount() ||
      recNo_ < 0 || recNo_ >= holder.RecordsCount() || fieldIndex >= cube_->GetFields().Count())
    return core::Variant::Null();
  const CommonUV* uv = holder.RecordRow(recNo_)[fieldIndex];
  const auto* field = dynamic_cast<const CommonUVField*>(cube_->GetFields().GetItem(fieldIndex));
  if (!uv || !field || !field->UniqueValues()) return core::Variant::Null();
  return field->UniqueValues()->GetValueAsVariant(uv);
}

// An unknown name gives index -1, which GetValueAt turns into Null.
core::Variant SourceRecord::GetValue(core::StringView fieldName) const {
  return GetValueAt(GetIndexOf(fieldName));
}

// ---- loaders

void CommonDataLoader::Init() {
  // The sub-fields leave the values they refer to first.
  field_->SetFields(std::make_unique<AttributeFields>(field_->GetCube(), field_));
  // Drops the old values before new ones are made. A field with the error type stays without any,
  // so later code must expect a null UniqueValues.
  field_->SetUniqueValues(nullptr);
  if (field_->GetDataType() == DataType::oldt_Error) return;
  CreateUniqueValues();
}

void StreamDataLoader::CreateUniqueValues() {
  // Three outcomes: a plain value list when the field is no attribute or its master has no values,
  // a reference attribute, or an attribute of the field's own type. The last two are bound to the
  // master's values, so the master must have been set up first.
  auto* attribute = dynamic_cast<AttributeField*>(field_);
  auto* master = attribute ? dynamic_cast<CommonUVField*>(attribute->MasterField()) : nullptr;
  if (!master || !master->UniqueValues()) {
    field_->SetUniqueValues(std::make_unique<BaseUniqueValues>(field_, false));
  } else if (attribute->GetAttributeType() == AttributeType::olsft_Reference) {
    field_->SetUniqueValues(AttributeUniqueValues::CreateReferenceAttribute(
        field_, nullptr, master->UniqueValues(), false));
  } else {
    field_->SetUniqueValues(AttributeUniqueValues::CreateAttribute(
        field_, master->UniqueValues(), false, attribute->GetAttributeType()));
  }
}

void CalcDataLoader::CreateUniqueValues() {
  field_->SetUniqueValues(std::make_unique<BaseUniqueValues>(field_, false));
}

void CalcDataLoader::LoadValue(CommonUV*& slot, class SourceRecord* record) {
  auto* calc = dynamic_cast<CalcField*>(field_);
  ValueBuffer value = nullptr;
  // Without a GetData callback or a record the value stays null.
  if (calc && calc->GetData && record) {
    // False from GetData means no value. What it may already have put in the buffer is freed here
    // with free, so the callback must allocate with malloc or a relative of it.
    if (!calc->GetData(value, *record)) {
      std::free(value);
      value = nullptr;
    }
  }
  // A null value is passed on too, so `slot` is handled by the same call whether or not the
  // calculation gave a result.
  field_->UniqueValues()->AddNewValue(value, slot);
}

}  // namespace qv::olap
