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
  auto it = ObjectRegistryFind(r.Entries, entry.Info->Name());
  if (it != r.Entries.end())
    *it = entry;
  else
    r.Entries.push_back(entry);
}

void UnregisterReportObject(const platform::components::ClassInfo& info) {
  ObjectRegistryState& r = ObjectRegistry();
  std::lock_guard lock(r.Mutex);
  auto it = ObjectRegistryFind(r.Entries, info.Name());
  if (it != r.Entries.end() && it->Info == &info) r.Entries.erase(it);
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

}  // namespace qv::report
