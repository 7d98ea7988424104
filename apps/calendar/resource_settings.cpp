// Storing the Calendar's resources. The file names each resource by its position when
// stored; the storage's stored object knows its items by their collection identifiers, so
// names are translated both ways and the file stays valid whatever was added or removed.
#include "apps/calendar/resource_settings.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "calendar/events/resources.h"
#include "core/variant.h"
#include "platform/storage/component_storage.h"

namespace qv::apps::calendar {

namespace cal = qv::cal;
using core::String;

namespace resource_settings_detail {

// Our own keys beside the stored ones: "Resource0000000A.Name" and so on.
constexpr char16_t kOwnID[] = u".ID";
constexpr char16_t kOwnName[] = u".Name";
constexpr char16_t kOwnColor[] = u".Color";
// Resources read from one file at most (a damaged file cannot make millions).
constexpr size_t kMaxStoredResources = 1000;

bool IsStoredProperty(const String& property) {
  return property.empty() || property == u"WorkStart" || property == u"WorkFinish" ||
         property == u"WorkDays";
}

void SetOwnValue(cal::StorageResourceItem& r, const String& key, const core::Variant& value) {
  int64_t n = 0;
  if (key == kOwnID) r.SetResourceID(value);
  if (key == kOwnName && value.Type() == core::VariantType::String) r.SetName(value.AsString());
  if (key == kOwnColor && value.TryAsInt64(n)) r.SetColor(uint32_t(n));
}

// The store: the items in their order, the stored values taken from the storage's own
// stored object under each item's collection identifier.
class ResourceSettingsWriter : public platform::storage::IStoredObject {
 public:
  explicit ResourceSettingsWriter(cal::StorageResources& resources) : resources_(resources) {}
  String GetObjectName() override { return resources_.GetObjectName(); }
  bool GetProperties(std::vector<String>& names) override {
    const cal::StorageResourceItems& items = resources_.Items();
    for (int32_t i = 0; i < items.Count(); ++i) {
      const cal::StorageResourceItem* r = items.Item(i);
      const String base = cal::StorageResources::StoredName(i);
      names.push_back(base);
      if (r->WorkStartAssigned()) names.push_back(base + u"WorkStart");
      if (r->WorkFinishAssigned()) names.push_back(base + u"WorkFinish");
      if (r->WorkDays() != cal::kDefaultWorkDays) names.push_back(base + u"WorkDays");
      for (const char16_t* key : {kOwnID, kOwnName, kOwnColor}) names.push_back(base + key);
    }
    return items.Count() > 0;
  }
  void GetPropertyValue(const String& name, core::Variant& value) override {
    String property;
    const int32_t index = cal::StorageResources::ParseStoredName(name, property);
    if (index < 0 || index >= resources_.Items().Count()) return;
    const cal::StorageResourceItem* r = resources_.Items().Item(index);
    if (IsStoredProperty(property))
      resources_.GetPropertyValue(cal::StorageResources::StoredName(r->ID()) + property, value);
    else if (property == kOwnID)
      value = r->ResourceID();
    else if (property == kOwnName)
      value = core::Variant(r->Name());
    else if (property == kOwnColor)
      value = core::Variant(int64_t(r->Color()));
  }
  void SetPropertyValue(const String&, const core::Variant&) override {}

 private:
  cal::StorageResources& resources_;
};

// The restore: every key of the file, applied once it is all read.
class ResourceSettingsReader : public platform::storage::IStoredObject {
 public:
  explicit ResourceSettingsReader(cal::StorageResources& resources) : resources_(resources) {}
  String GetObjectName() override { return resources_.GetObjectName(); }
  bool GetProperties(std::vector<String>&) override { return false; }
  void GetPropertyValue(const String&, core::Variant&) override {}
  void SetPropertyValue(const String& name, const core::Variant& value) override {
    values_.emplace_back(name, value);
  }

  void Apply() {
    if (values_.empty()) return;
    std::map<int32_t, std::vector<std::pair<String, const core::Variant*>>> stored;
    for (const auto& [name, value] : values_) {
      String property;
      const int32_t number = cal::StorageResources::ParseStoredName(name, property);
      if (number < 0) continue;
      if (stored.size() >= kMaxStoredResources && !stored.count(number)) continue;
      stored[number].emplace_back(property, &value);
    }
    if (stored.empty())
      ApplyEarlierForm();
    else
      ApplyStored(stored);
  }

 private:
  void Clear() {
    cal::StorageResourceItems& items = resources_.Items();
    while (items.Count() > 0) items.Delete(items.Count() - 1);
  }
  // One item per stored number, in their order; then the stored values through a restore
  // of the storage's stored object, which puts the items at their positions.
  void ApplyStored(
      const std::map<int32_t, std::vector<std::pair<String, const core::Variant*>>>& stored) {
    Clear();
    std::vector<std::pair<cal::StorageResourceItem*,
                          const std::vector<std::pair<String, const core::Variant*>>*>>
        made;
    for (const auto& [number, values] : stored)
      made.emplace_back(resources_.Items().Add(), &values);
    resources_.BeginRestore();
    try {
      for (const auto& [item, values] : made)
        for (const auto& [property, value] : *values) {
          if (IsStoredProperty(property))
            resources_.SetPropertyValue(cal::StorageResources::StoredName(item->ID()) + property,
                                        *value);
          else
            SetOwnValue(*item, property, *value);
        }
    } catch (...) {
      resources_.EndRestore();
      throw;
    }
    resources_.EndRestore();
  }
  // "Count" and "Resource<n>.<key>" keys, the places in "Index".
  void ApplyEarlierForm() {
    std::vector<std::pair<cal::StorageResourceItem*, int64_t>> indexes;
    for (const auto& [name, value] : values_) {
      int64_t n = 0;
      double d = 0;
      if (name == u"Count") {
        if (!value.TryAsInt64(n)) continue;
        Clear();
        indexes.clear();
        for (int64_t i = 0; i < std::clamp<int64_t>(n, 0, int64_t(kMaxStoredResources)); ++i)
          resources_.Items().Add();
        continue;
      }
      const size_t dot = name.find(u'.');
      if (!core::StartsWith(name, u"Resource") || dot == String::npos) continue;
      const int32_t index = core::StrToIntDef(name.substr(8, dot - 8), -1);
      if (index < 0 || index >= resources_.Items().Count()) continue;
      cal::StorageResourceItem* r = resources_.Items().Item(index);
      const String key = name.substr(dot);
      SetOwnValue(*r, key, value);
      if (key == u".Index" && value.TryAsInt64(n)) indexes.emplace_back(r, n);
      if (key == u".Visible" && value.TryAsInt64(n)) r->SetVisible(n != 0);
      if (key == u".WorkStart" && value.TryAsDouble(d)) r->SetWorkStart(d);
      if (key == u".WorkFinish" && value.TryAsDouble(d)) r->SetWorkFinish(d);
      if (key == u".WorkDays" && value.TryAsInt64(n)) r->SetWorkDays(cal::Days(n & 0x7F));
    }
    std::stable_sort(indexes.begin(), indexes.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    for (size_t k = 0; k < indexes.size(); ++k) indexes[k].first->SetIndex(int32_t(k));
  }

  cal::StorageResources& resources_;
  std::vector<std::pair<String, core::Variant>> values_;
};

}  // namespace resource_settings_detail

void StoreCalendarResources(cal::StorageResources& resources, const String& path) {
  resource_settings_detail::ResourceSettingsWriter writer(resources);
  platform::storage::ComponentStorage(platform::storage::StorageKind::IniFile, path).Store(writer);
}

void RestoreCalendarResources(cal::StorageResources& resources, const String& path) {
  resource_settings_detail::ResourceSettingsReader reader(resources);
  platform::storage::ComponentStorage(platform::storage::StorageKind::IniFile, path)
      .Restore(reader);
  resources.BeginUpdate();
  try {
    reader.Apply();
  } catch (...) {
    resources.EndUpdate();
    throw;
  }
  resources.EndUpdate();
}

}  // namespace qv::apps::calendar
