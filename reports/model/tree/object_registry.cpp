// The report object registry.
#include "reports/model/tree/object_registry.h"

#include <algorithm>
#include <mutex>

#include "platform/components/type_info.h"

namespace qv::report {

namespace {

struct ObjectRegistryState {
  std::mutex Mutex;
  std::vector<ReportObjectClass> Entries;
  std::vector<ReportObjectCategory> Categories;
};

ObjectRegistryState& ObjectRegistry() {
  static ObjectRegistryState state;
  return state;
}

auto ObjectRegistryFind(std::vector<ReportObjectClass>& entries, core::StringView name) {
  return std::find_if(entries.begin(), entries.end(), [name](const ReportObjectClass& e) {
    return core::AsciiEqualsIgnoreCase(e.Info->Name(), name);
  });
}

}  // namespace

void RegisterReportObject(const ReportObjectClass& entry) {
  if (!entry.Info) return;
  ObjectRegistryState& r = ObjectRegistry();
  std::lock_guard lock(r.Mutex);
  auto it = std::find_if(r.Entries.begin(), r.Entries.end(), [&entry](const ReportObjectClass& e) {
    return e.Flags == entry.Flags &&
           core::AsciiEqualsIgnoreCase(e.Info->Name(), entry.Info->Name());
  });
  if (it != r.Entries.end())
    *it = entry;
  else
    r.Entries.push_back(entry);
}

void UnregisterReportObject(const platform::components::ClassInfo& info) {
  ObjectRegistryState& r = ObjectRegistry();
  std::lock_guard lock(r.Mutex);
  std::erase_if(r.Entries, [&info](const ReportObjectClass& e) { return e.Info == &info; });
}

std::optional<ReportObjectClass> FindReportObject(core::StringView className) {
  ObjectRegistryState& r = ObjectRegistry();
  std::lock_guard lock(r.Mutex);
  auto it = ObjectRegistryFind(r.Entries, className);
  if (it == r.Entries.end()) return std::nullopt;
  return *it;
}

std::vector<ReportObjectClass> ReportObjectClasses() {
  ObjectRegistryState& r = ObjectRegistry();
  std::lock_guard lock(r.Mutex);
  return r.Entries;
}

PreviewEditorFactory FindPreviewEditor(const platform::components::ClassInfo& info) {
  ObjectRegistryState& r = ObjectRegistry();
  std::lock_guard lock(r.Mutex);
  for (const platform::components::ClassInfo* c = &info; c; c = c->Parent())
    for (const ReportObjectClass& e : r.Entries)
      if (e.Info == c && e.PreviewEditor) return e.PreviewEditor;
  return nullptr;
}

void RegisterReportCategory(const ReportObjectCategory& category) {
  ObjectRegistryState& r = ObjectRegistry();
  std::lock_guard lock(r.Mutex);
  auto it = std::find_if(
      r.Categories.begin(), r.Categories.end(),
      [&category](const ReportObjectCategory& c) { return c.Caption == category.Caption; });
  if (it != r.Categories.end())
    *it = category;
  else
    r.Categories.push_back(category);
}

std::vector<ReportObjectCategory> ReportObjectCategories() {
  ObjectRegistryState& r = ObjectRegistry();
  std::lock_guard lock(r.Mutex);
  return r.Categories;
}

}  // namespace qv::report
