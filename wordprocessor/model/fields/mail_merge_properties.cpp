// Mail-merge settings, the data-source description with its field map, and merge-field
// names.
#include "wordprocessor/model/fields/mail_merge_properties.h"

#include <algorithm>

#include "platform/components/object.h"

namespace qv::wp {

namespace {

// Holds merge settings and field-map entries that announce their changes, and compares merge-field
// names. Each setter goes through StoreChangedMailMergeValue and raises its event only when the
// value differs, after storing it, so a listener reads the new value and setting an equal one is
// silent. The field-map list owns its entries and reports additions and removals to its own
// listeners, while the data-source description finds entries through two indexes, by column name
// and by mapped name. Events carry the changed object as sender and, except for the list's, empty
// arguments.
void RaiseMailMergeEvent(Event& event, void* sender) {
  if (!event.Empty()) event.Invoke(sender, EventArgs::Empty());
}

// Stores a differing value and reports whether it did.
template <typename T>
bool StoreChangedMailMergeValue(T& field, const T& value) {
  // Setting a value that is already there returns false, which also stops a listener that writes
  // the same value back from raising the event again.
  if (field == value) return false;
  field = value;
  return true;
}

// Folds a to z only: u'b' (0x62) becomes u'B' (0x42). Other characters, accented letters included,
// stay as they are, so the result does not depend on a locale.
char16_t FoldAsciiLetter(char16_t c) {
  return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
}

}  // namespace

// ---- field-map entries -------------------------------------------------------------

void FieldMapData::SetColumnIndex(int32_t value) {
  if (StoreChangedMailMergeValue(columnIndex_, value)) RaiseChanged();
}

void FieldMapData::SetDynamicAddress(bool value) {
  if (StoreChangedMailMergeValue(dynamicAddress_, value)) RaiseChanged();
}

void FieldMapData::SetMappedName(const core::String& value) {
  if (StoreChangedMailMergeValue(mappedName_, value)) RaiseChanged();
}

void FieldMapData::SetColumnName(const core::String& value) {
  if (StoreChangedMailMergeValue(columnName_, value)) RaiseChanged();
}

void FieldMapData::SetFieldType(MailMergeFieldType value) {
  if (StoreChangedMailMergeValue(fieldType_, value)) RaiseChanged();
}

void FieldMapData::SetMergeFieldNameLanguageId(int32_t value) {
  if (StoreChangedMailMergeValue(mergeFieldNameLanguageId_, value)) RaiseChanged();
}

// One event serves all properties of the entry. A listener learns which entry changed from the
// sender, but not which property.
void FieldMapData::RaiseChanged() {
  RaiseMailMergeEvent(Changed, this);
}

// ---- the field-map list ------------------------------------------------------------

FieldMapDataCollection::~FieldMapDataCollection() {
  // Clearing through Delete gives listeners a Removed notice for each entry while it and the
  // Changed event still exist. Plain destruction of the vector would be silent.
  Clear();
}

FieldMapData* FieldMapDataCollection::Items(int32_t index) const {
  // Valid indexes run from 0 to Count() - 1: in a list of three, 2 is accepted and 3 raises the
  // list error, as does -1. Delete relies on this check too.
  if (index < 0 || index >= Count())
    platform::components::ThrowListError(platform::components::kListIndexError, index);
  return items_[static_cast<size_t>(index)].get();
}

FieldMapData* FieldMapDataCollection::Add(std::unique_ptr<FieldMapData> item) {
  // The raw pointer is taken before the move, which leaves item null. The list keeps ownership and
  // the caller gets a plain pointer.
  FieldMapData* added = item.get();
  items_.push_back(std::move(item));
  Notify(added, FieldMapDataListAction::Added);
  return added;
}

void FieldMapDataCollection::Delete(int32_t index) {
  // The entry is held by pointer because its index may not survive the notice. With A, B, C and
  // Delete(1), a listener that deletes A moves B to index 0; erasing index 1 would then remove C.
  // If the listener has already removed B, the search finds nothing and the list stays as it is.
  FieldMapData* item = Items(index);
  // Sent before the erase, so listeners can still read the entry, which is freed when it leaves
  // the vector.
  Notify(item, FieldMapDataListAction::Removed);
  // A listener may have changed the list: remove the entry wherever it now stands.
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == item) {
      items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}

void FieldMapDataCollection::Clear() {
  while (!items_.empty()) Delete(Count() - 1);
}

void FieldMapDataCollection::Notify(FieldMapData* item, FieldMapDataListAction action) {
  // Without listeners no arguments are built.
  if (Changed.Empty()) return;
  FieldMapDataListChangedEventArgs args(item, action);
  Changed.Invoke(this, args);
}

// ---- the data-source description ---------------------------------------------------

DataSourceObjectProperties::DataSourceObjectProperties()
    : mapColumnName_(std::make_unique<FieldMapIndex>()),
      mapFieldMappedName_(std::make_unique<FieldMapIndex>()),
      fieldsMapData_(std::make_unique<FieldMapDataCollection>()) {
  // Runs after the initialiser list, when both indexes and the field-map list exist.
  SubscribeEvents();
}

DataSourceObjectProperties::~DataSourceObjectProperties() = default;

void DataSourceObjectProperties::RaiseColumnDelimiterChanged() {
  RaiseMailMergeEvent(ColumnDelimiterChanged, this);
}

void DataSourceObjectProperties::RaiseFirstRowHeaderChanged() {
  RaiseMailMergeEvent(FirstRowHeaderChanged, this);
}

void DataSourceObjectProperties::RaiseTableNameChanged() {
  RaiseMailMergeEvent(TableNameChanged, this);
}

void DataSourceObjectProperties::RaiseDataSourceTypeChanged() {
  RaiseMailMergeEvent(DataSourceTypeChanged, this);
}

void DataSourceObjectProperties::RaiseUdlConnectionStringChanged() {
  RaiseMailMergeEvent(UdlConnectionStringChanged, this);
}

void DataSourceObjectProperties::RaiseFieldsMapDataChanged() {
  RaiseMailMergeEvent(FieldsMapDataChanged, this);
}

FieldMapData* DataSourceObjectProperties::FindMapDataByColumnName(
    const core::String& columnName) const {
  // A lookup with find leaves the index unchanged on a miss, where operator[] would insert an
  // empty entry. The caller gets null for an unknown name and must check for it.
  const auto found = mapColumnName_->find(columnName);
  return found == mapColumnName_->end() ? nullptr : found->second;
}

FieldMapData* DataSourceObjectProperties::FindMapDataByMapName(
    const core::String& mappedFieldName) const {
  // The same lookup over the separate index of mapped names, again with null for a miss.
  const auto found = mapFieldMappedName_->find(mappedFieldName);
  return found == mapFieldMappedName_->end() ? nullptr : found->second;
}

// ---- the settings ------------------------------------------------------------------

MailMergeProperties::MailMergeProperties()
    : dataSourceObjectProperties_(std::make_unique<DataSourceObjectProperties>()) {}

MailMergeProperties::~MailMergeProperties() = default;

// The pattern of all setters below: compare, store, then raise the event belonging to that one
// property.
void MailMergeProperties::SetDestination(MailMergeDestination value) {
  if (StoreChangedMailMergeValue(destination_, value)) RaiseDestinationChanged();
}

void MailMergeProperties::SetDataSource(const core::String& value) {
  if (StoreChangedMailMergeValue(dataSource_, value)) RaiseDataSourceChanged();
}

void MailMergeProperties::SetConnectionString(const core::String& value) {
  if (StoreChangedMailMergeValue(connectionString_, value)) RaiseConnectionStringChanged();
}

void MailMergeProperties::SetQuery(const core::String& value) {
  if (StoreChangedMailMergeValue(query_, value)) RaiseQueryChanged();
}

void MailMergeProperties::SetLeaveBlankLines(bool value) {
  if (StoreChangedMailMergeValue(leaveBlankLines_, value)) RaiseLeaveBlankLinesChanged();
}

void MailMergeProperties::SetDataType(MailMergeDataType value) {
  if (StoreChangedMailMergeValue(dataType_, value)) RaiseDataTypeChanged();
}

void MailMergeProperties::SetViewMergedData(bool value) {
  if (StoreChangedMailMergeValue(viewMergedData_, value)) RaiseViewMergedDataChanged();
}

void MailMergeProperties::SetEMailAddressColumnName(const core::String& value) {
  if (StoreChangedMailMergeValue(eMailAddressColumnName_, value))
    RaiseEMailAddressColumnNameChanged();
}

void MailMergeProperties::RaiseEMailAddressColumnNameChanged() {
  RaiseMailMergeEvent(EMailAddressColumnNameChanged, this);
}

void MailMergeProperties::RaiseConnectionStringChanged() {
  RaiseMailMergeEvent(ConnectionStringChanged, this);
}

void MailMergeProperties::RaiseDataSourceChanged() {
  RaiseMailMergeEvent(DataSourceChanged, this);
}

void MailMergeProperties::RaiseDataTypeChanged() {
  RaiseMailMergeEvent(DataTypeChanged, this);
}

void MailMergeProperties::RaiseDestinationChanged() {
  RaiseMailMergeEvent(DestinationChanged, this);
}

void MailMergeProperties::RaiseLeaveBlankLinesChanged() {
  RaiseMailMergeEvent(LeaveBlankLinesChanged, this);
}

void MailMergeProperties::RaiseQueryChanged() {
  RaiseMailMergeEvent(QueryChanged, this);
}

void MailMergeProperties::RaiseViewMergedDataChanged() {
  RaiseMailMergeEvent(ViewMergedDataChanged, this);
}

// ---- merge-field names -------------------------------------------------------------

int32_t MergeFieldName::CompareTo(const IRichTextMergeFieldName& other) const {
  // Orders names without regard to ASCII case: "Name" and "NAME" give 0, so 0 does not mean the
  // spelling is identical. The other name is fetched once and kept for the whole comparison.
  const core::String otherName = other.GetDisplayName();
  const size_t length = std::min(displayName_.size(), otherName.size());
  for (size_t i = 0; i < length; ++i) {
    // Both sides are folded to upper case, which also decides where other characters sort: in
    // "a_b" against "aab" the underscore (0x5F) is compared with u'A' (0x41), giving 1.
    const char16_t a = FoldAsciiLetter(displayName_[i]), b = FoldAsciiLetter(otherName[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  // Reached when the shorter name is a prefix of the other or the lengths match. The shorter one
  // sorts first: "City" against "CityCode" gives -1, and an empty name precedes every non-empty
  // one.
  if (displayName_.size() == otherName.size()) return 0;
  return displayName_.size() < otherName.size() ? -1 : 1;
}

}  // namespace qv::wp
