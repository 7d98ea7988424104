// Attributes: the attribute unique values, the attributes manager, the date and time
// attributes and the reference passes over other data sets.
#include "olap/cube/attributes.h"

#include <algorithm>
#include <cstdlib>

#include "olap/cube/cube.h"
#include "olap/cube/cube_errors.h"
#include "olap/cube/fields.h"
#include "olap/cube/source_holder.h"
#include "olap/cube/split_manager.h"
#include "olap/cube/type_processors.h"
#include "platform/storage/xml_items.h"

namespace qv::olap {

using core::String;

// ---- attribute unique values

AttributeUniqueValues::AttributeUniqueValues(CommonField* field, BaseUniqueValues* baseValues,
                                             bool withCustomCaption, AttributeType type)
    : BaseUniqueValues(field, withCustomCaption), baseValues_(baseValues), attributeType_(type) {
  // The flag is copied once, here. A field that is not a CommonUVField leaves the member at its
  // default. ComputeValue and ReadReferenceDataSets later compare it with their calculatedAfterAll
  // argument to decide in which of the two phases this attribute gets its values.
  if (auto* uv = dynamic_cast<CommonUVField*>(field)) calculateAfterAll_ = uv->CalculateAfterAll();
}

AttributeUniqueValues::~AttributeUniqueValues() = default;

std::unique_ptr<AttributeUniqueValues> AttributeUniqueValues::CreateAttribute(
    CommonField* field, BaseUniqueValues* baseValues, bool withCustomCaption, AttributeType type) {
  return std::make_unique<AttributeUniqueValues>(field, baseValues, withCustomCaption, type);
}

// Builds the values of an attribute that is looked up in another data set rather than computed
// from the master value. The two flags come from the field only when it is an AttributeField.
// FromMasterSource decides the route: such attributes are filled record by record in
// NewMasterValue, the others in ReadReferenceDataSets, which also skips those without data fields.
std::unique_ptr<AttributeUniqueValues> AttributeUniqueValues::CreateReferenceAttribute(
    CommonField* field, std::unique_ptr<IAttributeDataFields> dataFields,
    BaseUniqueValues* baseValues, bool withCustomCaption) {
  auto values = std::make_unique<AttributeUniqueValues>(field, baseValues, withCustomCaption,
                                                        AttributeType::olsft_Reference);
  if (auto* a = dynamic_cast<AttributeField*>(field)) {
    values->fromMasterSource_ = a->FromMasterSource();
    values->loadAllValues_ = a->LoadAllValues();
  }
  values->dataFields_ = std::move(dataFields);
  return values;
}

String AttributeUniqueValues::AttributeName() const {
  return fcField() ? fcField()->CubeFieldName() : String();
}

String AttributeUniqueValues::AttributeDisplayLabel() const {
  return fcField() ? fcField()->CubeFieldDisplayLabel() : String();
}

void AttributeUniqueValues::SetDataFields(std::unique_ptr<IAttributeDataFields> dataFields) {
  dataFields_ = std::move(dataFields);
}

// Gives the attribute's record for one master value by building a buffer in the attribute's own
// data type and handing it to AddNewValue. A buffer that stays null stands for the null record, so
// a null master, the master's own null value and a custom value that the cube does not supply all
// end there.
CommonUV* AttributeUniqueValues::GetAttributeUValue(const CommonUV* masterUV) {
  ValueBuffer buffer = nullptr;
  const bool masterNull =
      !masterUV || (baseValues_->HasNull() && baseValues_->NullValue() == masterUV);
  if (!masterNull) {
    const core::Variant master = baseValues_->GetValueAsVariant(masterUV);
    try {
      switch (attributeType_) {
        case AttributeType::olsft_Custom: {
          Cube* cube = fcField() ? fcField()->GetCube() : nullptr;
          const CommonField* masterField = baseValues_->fcField();
          core::Variant value;
          if (cube && masterField &&
              cube->GetCustomAttributeValue(masterField->CubeFieldName(), AttributeName(), master,
                                            value))
            buffer = VarValueToPointer(value);
          break;
        }
        case AttributeType::olsft_Date:
        // Both kinds pass the whole master value on; the part that remains depends on the
        // conversion to the attribute's data type, which AddPartAttribute sets to oldt_Date or
        // oldt_Time.
        case AttributeType::olsft_Time:
          buffer = VarValueToPointer(master);
          break;
        // Reference values come from data set records, never from the master value, so this path
        // would yield the null record. ComputeValue skips these attributes for that reason.
        case AttributeType::olsft_Reference:
          break;
      }
    } catch (const core::Exception&) {
      // A value the attribute's type cannot hold is null.
      std::free(buffer);
      // Reset after the free so that AddNewValue below receives null and not a dangling pointer.
      // An exception of this kind from the cube's custom value call ends here too; other exception
      // types pass through to the caller.
      buffer = nullptr;
    }
  }
  CommonUV* uv = nullptr;
  AddNewValue(buffer, uv);
  return uv;
}

// ---- the manager

AttributesManager::~AttributesManager() = default;

CommonField* AttributesManager::Attribute(int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return attributes_[static_cast<size_t>(index)].Field;
}

// Null when the index is out of range, when the field holds no unique values, or when those are
// not attribute values. The casts accept null, so an index of -1 from a failed search can be
// passed straight in, as GetAttributeByName does.
AttributeUniqueValues* AttributesManager::GetAttribute(int32_t index) const {
  auto* field = dynamic_cast<CommonUVField*>(Attribute(index));
  return field ? dynamic_cast<AttributeUniqueValues*>(field->UniqueValues()) : nullptr;
}

// The first match in attribute order wins; -1 when there is none.
int32_t AttributesManager::FindAttribute(core::StringView name) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (CompareTextLocale(attributes_[static_cast<size_t>(i)].Field->CubeFieldName(), name) == 0)
      return i;
  return -1;
}

AttributeUniqueValues* AttributesManager::GetAttributeByName(core::StringView name) const {
  return GetAttribute(FindAttribute(name));
}

int32_t AttributesManager::IndexOfField(const CommonField* field) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (attributes_[static_cast<size_t>(i)].Field == field) return i;
  return -1;
}

// Registering the same field twice returns its first index and changes nothing. A new entry starts
// with one null slot for each value the master has now, so slot positions match master positions
// from the start.
int32_t AttributesManager::RegisterAttributeField(CommonField* field) {
  const int32_t existing = IndexOfField(field);
  if (existing >= 0) return existing;
  attributes_.push_back(
      {field, std::vector<CommonUV*>(static_cast<size_t>(uniqueValues_->Count()))});
  const int32_t index = Count() - 1;
  field->SetAttributeIndex(index);
  return index;
}

// Adds an attribute for a source field, or returns the one already registered under the same cube
// field name. Null when there is no loading data source or no master field.
AttributeUniqueValues* AttributesManager::AddSourceAttribute(SourceField* sourceField) {
  const IDataSourceLoading* loading = DataSourceLoading();
  CommonField* master = uniqueValues_->fcField();
  if (!loading || !master) return nullptr;
  const SourceFieldInfo info = loading->DescribeSourceField(sourceField);
  const int32_t existing = FindAttribute(info.CubeFieldName);
  if (existing >= 0) return GetAttribute(existing);
  if (!master->GetFields())
    master->SetFields(std::make_unique<AttributeFields>(master->GetCube(), master));
  const int32_t slot = Count();
  // The entry is appended before its field exists because AddAttributeField is given the slot
  // number. Until the assignment below succeeds, its Field is null.
  attributes_.push_back(
      {nullptr, std::vector<CommonUV*>(static_cast<size_t>(uniqueValues_->Count()))});
  try {
    attributes_.back().Field = master->GetFields()->AddAttributeField(sourceField, slot, info.Kind);
  } catch (...) {
    // Takes the entry without a field out again; FindAttribute and the renumbering loops
    // dereference Field without a check.
    attributes_.pop_back();
    throw;
  }
  return GetAttribute(slot);
}

AttributeUniqueValues* AttributesManager::AddStreamAttribute(const FieldProperties& properties,
                                                             AttributeType type) {
  CommonField* master = uniqueValues_->fcField();
  if (!master) return nullptr;
  if (!master->GetFields())
    master->SetFields(std::make_unique<AttributeFields>(master->GetCube(), master));
  AttributeField* field = master->GetFields()->AddAttributeStreamField(properties, type);
  return GetAttribute(RegisterAttributeField(field));
}

void AttributesManager::DeleteAttribute(int32_t index) {
  if (index < 0 || index >= Count()) return;
  CommonField* field = attributes_[static_cast<size_t>(index)].Field;
  // The entry goes first and the field after it, so the manager holds no pointer to the field
  // while DeleteField runs. Were UnregisterAttributeField called for it from there, it would find
  // nothing and return.
  attributes_.erase(attributes_.begin() + index);
  // Later attributes move down by one and their fields must learn the new index: after deleting 1
  // out of 0 to 3, the former 2 and 3 become 1 and 2.
  for (int32_t i = index; i < Count(); ++i)
    attributes_[static_cast<size_t>(i)].Field->SetAttributeIndex(i);
  CommonField* master = uniqueValues_->fcField();
  if (master && master->GetFields()) master->GetFields()->DeleteField(field);
  uniqueValues_->AttributesChanged();
}

// Drops the entry but leaves the field itself alone, unlike DeleteAttribute, which also has the
// master's field list delete it. An unknown field is ignored.
void AttributesManager::UnregisterAttributeField(const CommonField* field) {
  const int32_t index = IndexOfField(field);
  if (index < 0) return;
  attributes_.erase(attributes_.begin() + index);
  for (int32_t i = index; i < Count(); ++i)
    attributes_[static_cast<size_t>(i)].Field->SetAttributeIndex(i);
  uniqueValues_->AttributesChanged();
}

// Slot arrays may be shorter than the master's value list, so a position past the end reads as
// null, the same as a slot not yet filled.
CommonUV* AttributesManager::AttributeValue(int32_t attribute, int32_t masterPosition) const {
  if (attribute < 0 || attribute >= Count()) return nullptr;
  const std::vector<CommonUV*>& values = attributes_[static_cast<size_t>(attribute)].Values;
  if (masterPosition < 0 || static_cast<size_t>(masterPosition) >= values.size()) return nullptr;
  return values[static_cast<size_t>(masterPosition)];
}

// Grows the array on demand, filling the gap with nulls: setting position 5 in an array of 3 makes
// it 6 long, with 3 and 4 null. Bad attribute indexes and negative positions are ignored.
void AttributesManager::SetAttributeValue(int32_t attribute, int32_t masterPosition,
                                          CommonUV* value) {
  if (attribute < 0 || attribute >= Count() || masterPosition < 0) return;
  std::vector<CommonUV*>& values = attributes_[static_cast<size_t>(attribute)].Values;
  if (static_cast<size_t>(masterPosition) >= values.size())
    values.resize(static_cast<size_t>(masterPosition) + 1, nullptr);
  values[static_cast<size_t>(masterPosition)] = value;
}

int32_t AttributesManager::GetAttributeUVIndex(int32_t attribute, int32_t masterPosition) const {
  const CommonUV* value = AttributeValue(attribute, masterPosition);
  return value ? value->Index : -1;
}

// Keeps the slots in step when a master value is inserted: every attribute's later slots move up
// by one. The position is clamped to the array, so inserting at 10 into 4 slots appends at 4, and
// a negative position inserts at the front.
void AttributesManager::InsertSlot(int32_t position) {
  for (Entry& e : attributes_) {
    const size_t at = std::min(static_cast<size_t>(std::max(position, 0)), e.Values.size());
    e.Values.insert(e.Values.begin() + static_cast<std::ptrdiff_t>(at), nullptr);
  }
}

void AttributesManager::DeleteSlot(int32_t position) {
  for (Entry& e : attributes_)
    if (position >= 0 && static_cast<size_t>(position) < e.Values.size())
      e.Values.erase(e.Values.begin() + position);
}

void AttributesManager::Resize(int32_t count) {
  for (Entry& e : attributes_) e.Values.resize(static_cast<size_t>(std::max(count, 0)), nullptr);
}

// Brings every slot array to the master's count, then clears those that are to be filled again.
// The resize comes before the skips, so kept attributes get the right length too. With
// onlyNotSaved, saved attributes keep their values, matching what ComputeValue skips under the
// same flag. References read along with the master are always kept, other references only on
// request.
void AttributesManager::EmptySlots(bool keepOtherReferences, bool onlyNotSaved) {
  const size_t count = static_cast<size_t>(uniqueValues_->Count());
  for (int32_t i = 0; i < Count(); ++i) {
    Entry& e = attributes_[static_cast<size_t>(i)];
    e.Values.resize(count, nullptr);
    if (onlyNotSaved && e.Field->Saved()) continue;
    const AttributeUniqueValues* a = GetAttribute(i);
    if (a && a->GetAttributeType() == AttributeType::olsft_Reference &&
        (a->FromMasterSource() || keepOtherReferences))
      continue;
    std::fill(e.Values.begin(), e.Values.end(), nullptr);
  }
}

// Hands out direct pointers to the slots, one array per attribute in attribute order. Resizing
// first guarantees that each array covers all master positions. The pointers are valid only until
// slots are next inserted or resized.
std::vector<CommonUV**> AttributesManager::SlotArrays() {
  std::vector<CommonUV**> arrays;
  for (Entry& e : attributes_) {
    e.Values.resize(static_cast<size_t>(uniqueValues_->Count()), nullptr);
    arrays.push_back(e.Values.data());
  }
  return arrays;
}

// ---- while the master loads

void AttributesManager::SetMasterSourceLoading(bool on) {
  for (int32_t i = 0; i < Count(); ++i)
    if (AttributeUniqueValues* a = GetAttribute(i))
      if (a->FromMasterSource()) a->SetLoading(on);
}

// Sorts only attributes still marked as loading, so SetMasterSourceLoading(false) must come after
// this call, or nothing is sorted. AddPartAttribute shows the same order for a single attribute:
// loading on, values added, Sort, SetIndex, loading off.
void AttributesManager::SortMasterSource() {
  for (int32_t i = 0; i < Count(); ++i)
    if (AttributeUniqueValues* a = GetAttribute(i))
      if (a->FromMasterSource() && a->Loading()) a->Sort(true);
}

void AttributesManager::SetIndexMasterSource() {
  for (int32_t i = 0; i < Count(); ++i)
    if (AttributeUniqueValues* a = GetAttribute(i))
      if (a->FromMasterSource()) a->SetIndex();
}

// Fills the slots of attributes read from the master's own record while that record is current. A
// null master, or an attribute without a loader, gets the null record instead of a loaded value.
void AttributesManager::NewMasterValue(int32_t position, bool isNull) {
  for (int32_t i = 0; i < Count(); ++i) {
    AttributeUniqueValues* a = GetAttribute(i);
    if (!a || !a->FromMasterSource()) continue;
    std::vector<CommonUV*>& slots = attributes_[static_cast<size_t>(i)].Values;
    // Grows by half so that loading many values does not reallocate each time: position 100 in a
    // full array of 100 gives 150 slots. The array can therefore end up longer than the master's
    // count until Resize, EmptySlots or SlotArrays trims it.
    if (static_cast<size_t>(position) >= slots.size())
      slots.resize(std::max(static_cast<size_t>(position) + 1, slots.size() + slots.size() / 2),
                   nullptr);
    CommonDataLoader* loader = a->fcField() ? a->fcField()->DataLoader() : nullptr;
    if (!isNull && loader)
      loader->LoadValue(slots[static_cast<size_t>(position)], nullptr);
    else
      a->AddNewValue(nullptr, slots[static_cast<size_t>(position)]);
  }
}

void AttributesManager::BeginAppendMasterSource() {
  for (int32_t i = 0; i < Count(); ++i)
    if (AttributeUniqueValues* a = GetAttribute(i))
      if (a->FromMasterSource()) a->BeginAppend();
}

void AttributesManager::EndAppendMasterSource() {
  for (int32_t i = 0; i < Count(); ++i)
    if (AttributeUniqueValues* a = GetAttribute(i))
      if (a->FromMasterSource()) a->EndAppend();
}

// ---- the split computation's steps

void AttributesManager::ComputeValue(int32_t position, bool onlyNotSaved, bool calculatedAfterAll) {
  const CommonUV* master = uniqueValues_->GetUValue(position);
  for (int32_t i = 0; i < Count(); ++i) {
    AttributeUniqueValues* a = GetAttribute(i);
    if (!a || a->GetAttributeType() == AttributeType::olsft_Reference ||
        a->CalculateAfterAll() != calculatedAfterAll)
      continue;
    if (onlyNotSaved && attributes_[static_cast<size_t>(i)].Field->Saved()) continue;
    SetAttributeValue(i, position, a->GetAttributeUValue(master));
  }
}

// Groups the reference attributes so that each data set is walked once per call, however many
// attributes read from it. With attributes 0 and 2 on one data set and 1 on another, the groups
// are {0, 2} and {1}, giving two passes. Attributes filled with the master's records are left out.
void AttributesManager::ReadReferenceDataSets(bool calculatedAfterAll, bool fillUnmatched) {
  // The attributes read from other data sets, grouped by data set in attribute order.
  std::vector<std::pair<const void*, std::vector<int32_t>>> groups;
  for (int32_t i = 0; i < Count(); ++i) {
    AttributeUniqueValues* a = GetAttribute(i);
    if (!a || a->GetAttributeType() != AttributeType::olsft_Reference || a->FromMasterSource() ||
        !a->DataFields() || a->CalculateAfterAll() != calculatedAfterAll)
      continue;
    const void* key = a->DataFields()->DataSetKey();
    auto it =
        std::find_if(groups.begin(), groups.end(), [key](const auto& g) { return g.first == key; });
    if (it == groups.end())
      groups.push_back({key, {i}});
    else
      it->second.push_back(i);
  }
  for (const auto& g : groups) ReadReferencePass(g.second, fillUnmatched);
}

void AttributesManager::ReadReferencePass(const std::vector<int32_t>& group, bool fillUnmatched) {
  // The first attribute's data fields move the cursor and read the key for the whole group; the
  // others only read their value from the current record. This works because all members share one
  // data set key.
  IAttributeDataFields& keyFields = *GetAttribute(group.front())->DataFields();
  Cube* cube = uniqueValues_->fcField() ? uniqueValues_->fcField()->GetCube() : nullptr;
  const DataType keyType = uniqueValues_->GetDataType();
  uint32_t moveStart = TickCount();
  keyFields.First();
  if (cube) cube->InternalOnProgressStart(ProgressType::olpFetchingData);
  for (int32_t progress = 0; !keyFields.Eof(); ++progress) {
    if (cube) {
      cube->InternalOnProgress(ProgressType::olpFetchingData, progress);
      // Only the time since moveStart is added, which covers the cursor move and not the work on
      // the record. The unsigned difference stays right when the tick counter wraps once: from
      // 0xFFFFFFF0 to 0x10 it gives 32.
      cube->TimeStat().DBMoveTime += TickCount() - moveStart;
    }
    // Read in the master's data type, so that it can be looked up among the master's values.
    ValueBuffer key = keyFields.ReadKey(keyType);
    CommonUV* master = nullptr;
    int32_t index = 0;
    const bool found = uniqueValues_->FindUValue(key, master, index, true);
    if (!found) std::free(key);
    for (int32_t a : group) {
      AttributeUniqueValues* values = GetAttribute(a);
      // A record whose key matches no master value is still read when the attribute loads all
      // values: its value joins the attribute's list, but no slot points to it.
      if (!found && !values->LoadAllValues()) continue;
      CommonUV* uv = nullptr;
      values->AddNewValue(values->DataFields()->ReadValue(values->GetDataType()), uv);
      // A later record of the same key replaces an earlier one.
      if (found) SetAttributeValue(a, master->Index, uv);
    }
    moveStart = TickCount();
    keyFields.Next();
  }
  if (cube) {
    cube->TimeStat().DBMoveTime += TickCount() - moveStart;
    cube->InternalOnProgressStop(ProgressType::olpFetchingData);
  }
  if (!fillUnmatched) return;
  // Master values that no record reached get the attribute's null record.
  const int32_t count = uniqueValues_->Count();
  for (int32_t a : group) {
    AttributeUniqueValues* values = GetAttribute(a);
    for (int32_t p = 0; p < count; ++p) {
      // Slots that already hold a value are left alone, including values from before this pass;
      // callers wanting a fresh result have to empty the slots first.
      if (AttributeValue(a, p)) continue;
      CommonUV* null = nullptr;
      values->AddNewValue(nullptr, null);
      SetAttributeValue(a, p, null);
    }
  }
}

// ---- date and time attributes

int32_t AttributesManager::FirstOfType(AttributeType type) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (const AttributeUniqueValues* a = GetAttribute(i))
      if (a->GetAttributeType() == type) return i;
  return -1;
}

// Adds a date or time attribute to a master that may already hold values and fills its slots at
// once. The name is a prefix plus the master's name, so a master "Created" gets "#Date_Created".
// Being marked not saved, the attribute is among those ComputeValue recomputes when onlyNotSaved
// is set.
void AttributesManager::AddPartAttribute(AttributeType type) {
  CommonField* master = uniqueValues_->fcField();
  if (!master) return;
  const bool date = type == AttributeType::olsft_Date;
  FieldProperties p;
  p.CubeFieldName = String(date ? u"#Date_" : u"#Time_") + master->CubeFieldName();
  p.CubeFieldDisplayLabel =
      CubeText(date ? u"sDateAttributeLabelPrefix" : u"sTimeAttributeLabelPrefix") +
      master->CubeFieldDisplayLabel();
  p.DataType = date ? DataType::oldt_Date : DataType::oldt_Time;
  p.CaseSensitive = master->CaseSensitive();
  p.NullStr = master->NullStr();
  p.Saved = false;
  p.CalculateAfterAll = false;
  Cube* cube = master->GetCube();
  if (cube) cube->BeginChange();
  int32_t fieldIndex = -1;
  try {
    AttributeUniqueValues* a = AddStreamAttribute(p, type);
    // AddStreamAttribute has just registered the new field, so its entry is the last one.
    const int32_t slot = Count() - 1;
    fieldIndex = a->fcField()->Index();
    a->SetLoading(true);
    for (int32_t i = 0; i < uniqueValues_->Count(); ++i)
      SetAttributeValue(slot, i, a->GetAttributeUValue(uniqueValues_->GetUValue(i)));
    a->Sort(true);
    a->SetIndex();
    a->SetLoading(false);
  } catch (...) {
    // Closes the BeginChange above on the failing path as well, so that the pair stays balanced.
    // The field index is still -1 if the failure came before the field was created.
    if (cube)
      cube->EndChange({ChangeInCube::chc_AddedOneSplit}, master->Index(), master, fieldIndex);
    throw;
  }
  if (cube) cube->EndChange({ChangeInCube::chc_AddedOneSplit}, master->Index(), master, fieldIndex);
}

// Switches the date or time attribute on or off. Switching on when one exists does nothing: its
// values are not rebuilt. Only the first attribute of the type is considered.
void AttributesManager::SetExistsPartAttribute(AttributeType type, bool on) {
  const int32_t existing = FirstOfType(type);
  if (on) {
    if (existing < 0) AddPartAttribute(type);
    return;
  }
  if (existing < 0) return;
  CommonField* master = uniqueValues_->fcField();
  Cube* cube = master ? master->GetCube() : nullptr;
  // Both indexes are read before the deletion because the second notification still needs them
  // when the field is gone.
  const int32_t fieldIndex = Attribute(existing)->Index();
  const int32_t masterIndex = master ? master->Index() : -1;
  if (cube) {
    cube->BeginChange();
    // Two change brackets are used: the first announces the deletion while the field still exists,
    // the second reports it once the field has been removed.
    cube->EndChange({ChangeInCube::chc_DeletingOneSplit}, masterIndex, master, fieldIndex);
    cube->BeginChange();
  }
  DeleteAttribute(existing);
  if (cube) cube->EndChange({ChangeInCube::chc_DeletedOneSplit}, masterIndex, master, fieldIndex);
}

// ---- the groups document

void AttributesManager::SaveGroupsToXML(platform::storage::XMLItem& item,
                                        bool onlyForNotSavedFields) const {
  if (Count() == 0) return;
  platform::storage::XMLItem* own = item.Add(u"Attributes");
  for (int32_t i = 0; i < Count(); ++i)
    if (const AttributeUniqueValues* a = GetAttribute(i))
      a->SaveGroupsToXML(*own, onlyForNotSavedFields);
  // The element is added before it is known whether any attribute has something to write, and is
  // removed again if it stayed empty.
  if (own->Count() == 0) item.DeleteItem(item.IndexOf(own));
}

// Matches each child to an attribute by its name property, not by position, so the order may
// differ from the current one. Children naming an unknown attribute are skipped, and attributes
// without a child are not touched.
void AttributesManager::LoadGroupsFromXML(const platform::storage::XMLItem& item) {
  for (int32_t i = 0; i < item.Count(); ++i) {
    const platform::storage::XMLItem* child = item.GetItems(i);
    if (AttributeUniqueValues* a = GetAttributeByName(child->GetProp(u"name")))
      a->LoadGroupsFromXML(*child);
  }
}

void AttributesManager::ClearGroups() {
  for (int32_t i = 0; i < Count(); ++i)
    if (AttributeUniqueValues* a = GetAttribute(i)) a->ClearGroups();
}

}  // namespace qv::olap
