// The repository of an engine's named texts.
#include "core/resource_strings.h"

namespace qv::core {

// Maps text names to a default and an optional replacement, with order_ recording the names by
// first registration. Register fills both containers, Replace and Restore change only the
// replacement side, and Get picks between the two texts. The work on the data is done under
// mutex_, and the getters return copies, so a result stays usable after a later change.
void ResourceStringRepository::Register(std::initializer_list<ResourceStringEntry> entries) {
  Register(entries.begin(), entries.size());
}

void ResourceStringRepository::Register(const ResourceStringEntry* entries, size_t count) {
  std::lock_guard lock(mutex_);
  for (size_t i = 0; i < count; ++i) {
    String name(entries[i].Name);
    // try_emplace keeps an existing item, so its replacement survives and only the default is
    // overwritten; added keeps a repeated name from entering order_ twice.
    auto [it, added] = items_.try_emplace(name);
    it->second.Default = entries[i].Text;
    if (added) order_.push_back(std::move(name));
  }
}

void ResourceStringRepository::Clear() {
  std::lock_guard lock(mutex_);
  items_.clear();
  order_.clear();
}

bool ResourceStringRepository::IsRegistered(StringView name) const {
  std::lock_guard lock(mutex_);
  return items_.count(String(name)) != 0;
}

String ResourceStringRepository::Get(StringView name) const {
  std::lock_guard lock(mutex_);
  const auto it = items_.find(String(name));
  if (it == items_.end()) return String(name);
  // The flag decides, not the text, so a replacement by an empty string is honoured.
  return it->second.Replaced ? it->second.Replacement : it->second.Default;
}

String ResourceStringRepository::GetDefault(StringView name) const {
  std::lock_guard lock(mutex_);
  const auto it = items_.find(String(name));
  return it == items_.end() ? String(name) : it->second.Default;
}

bool ResourceStringRepository::Replace(StringView name, StringView text) {
  std::lock_guard lock(mutex_);
  const auto it = items_.find(String(name));
  if (it == items_.end()) return false;
  it->second.Replacement = String(text);
  it->second.Replaced = true;
  return true;
}

void ResourceStringRepository::Restore(StringView name) {
  std::lock_guard lock(mutex_);
  const auto it = items_.find(String(name));
  if (it == items_.end()) return;
  it->second.Replacement.clear();
  it->second.Replaced = false;
}

void ResourceStringRepository::RestoreAll() {
  std::lock_guard lock(mutex_);
  for (auto& [name, item] : items_) {
    item.Replacement.clear();
    item.Replaced = false;
  }
}

std::vector<String> ResourceStringRepository::Names() const {
  std::lock_guard lock(mutex_);
  return order_;
}

}  // namespace qv::core
