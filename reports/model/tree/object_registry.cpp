// The report object registry.
#include "reports/model/tree/object_registry.h"

#include <algorithm>
#include <mutex>

#include "platform/components/type_info.h"

namespace qv::report {

namespace {

// Holds the tables that registrations fill and the designer and preview read: object classes,
// palette categories, hidden properties and reference editors. One mutex guards them all; the
// functions below lock it, search the vectors linearly and hand out copies, so a caller never
// keeps a reference into a table. Lookups by class climb from the given class through its parents,
// so a descendant inherits what was registered for an ancestor. Class descriptions are held by
// address and not owned, so they must outlive their entries.
struct ObjectRegistryState {
  std::mutex Mutex;
  std::vector<ReportObjectClass> Entries;
  std::vector<ReportObjectCategory> Categories;
  std::vector<std::pair<const platform::components::ClassInfo*, std::vector<core::String>>> Hidden;
  std::vector<ReferencePropertyEditor> ReferenceEditors;
};

// The state is built on the first call, so registrations made by static initialisers work in
// whatever order they run. The reference comes back unlocked: take Mutex before touching a table.
ObjectRegistryState& ObjectRegistry() {
  static ObjectRegistryState state;
  return state;
}

// Yields the earliest entry when a class is registered under several flags. Info is dereferenced
// unchecked because RegisterReportObject refuses entries without one. The iterator holds only
// while the caller keeps the lock.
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
  // Flags and name together form the key: the same class with flags 0 and 1 makes two entries, and
  // a second registration with flags 1 overwrites the latter in place, keeping its position in the
  // list.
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
  // Matches the description's address, not its name as registration does, and takes the entries of
  // all flags at once.
  std::erase_if(r.Entries, [&info](const ReportObjectClass& e) { return e.Info == &info; });
}

std::optional<ReportObjectClass> FindReportObject(core::StringView className) {
  ObjectRegistryState& r = ObjectRegistry();
  std::lock_guard lock(r.Mutex);
  auto it = ObjectRegistryFind(r.Entries, className);
  if (it == r.Entries.end()) return std::nullopt;
  // The copy is made before the lock is released, so a later change to the table cannot affect it.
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
  // Climbing in the outer loop makes the nearest class win over the order of registration. An
  // entry without an editor is passed over, so its class still inherits one from an ancestor.
  for (const platform::components::ClassInfo* c = &info; c; c = c->Parent())
    for (const ReportObjectClass& e : r.Entries)
      if (e.Info == c && e.PreviewEditor) return e.PreviewEditor;
  return nullptr;
}

void RegisterHiddenProperties(const platform::components::ClassInfo& info,
                              std::vector<core::String> names) {
  ObjectRegistryState& r = ObjectRegistry();
  std::lock_guard lock(r.Mutex);
  // The old names are dropped, not merged with the new ones.
  std::erase_if(r.Hidden, [&info](const auto& e) { return e.first == &info; });
  r.Hidden.emplace_back(&info, std::move(names));
}

std::vector<core::String> HiddenPropertiesOf(const platform::components::ClassInfo& info) {
  ObjectRegistryState& r = ObjectRegistry();
  std::lock_guard lock(r.Mutex);
  std::vector<core::String> names;
  // The class's own names come first, then its ancestors'. Duplicates stay: a class hiding A under
  // a parent hiding A and B yields A, A, B.
  for (const platform::components::ClassInfo* c = &info; c; c = c->Parent())
    for (const auto& [cls, hidden] : r.Hidden)
      if (cls == c) names.insert(names.end(), hidden.begin(), hidden.end());
  return names;
}

void RegisterReferencePropertyEditor(ReferencePropertyEditor editor) {
  if (!editor.ValueClass) return;
  // This must run before the lock below is taken: it locks the same mutex, which is not recursive,
  // so calling it under the lock would deadlock.
  UnregisterReferencePropertyEditor(*editor.ValueClass);
  ObjectRegistryState& r = ObjectRegistry();
  std::lock_guard lock(r.Mutex);
  r.ReferenceEditors.push_back(std::move(editor));
}

void UnregisterReferencePropertyEditor(const platform::components::ClassInfo& valueClass) {
  ObjectRegistryState& r = ObjectRegistry();
  std::lock_guard lock(r.Mutex);
  std::erase_if(r.ReferenceEditors, [&valueClass](const ReferencePropertyEditor& e) {
    return e.ValueClass == &valueClass;
  });
}

std::optional<ReferencePropertyEditor> FindReferencePropertyEditor(
    const platform::components::ClassInfo& valueClass) {
  ObjectRegistryState& r = ObjectRegistry();
  std::lock_guard lock(r.Mutex);
  // The nearest class wins. The editor is returned as a copy, functions included, so the caller
  // can run them without holding the lock.
  for (const platform::components::ClassInfo* c = &valueClass; c; c = c->Parent())
    for (const ReferencePropertyEditor& e : r.ReferenceEditors)
      if (e.ValueClass == c) return e;
  return std::nullopt;
}

void RegisterReportCategory(const ReportObjectCategory& category) {
  ObjectRegistryState& r = ObjectRegistry();
  std::lock_guard lock(r.Mutex);
  // The caption alone is the key. A replaced category keeps its position, so the order of the list
  // does not change.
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
