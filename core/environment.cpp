// Environment variables with the values put in their place, under one lock.
#include "core/environment.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <string_view>

namespace qv::core {

namespace {
// Keeps a process-wide table of replacement values that is consulted before the real environment.
// Overriding hands back the previous state of an entry and restoring takes it again, so nested
// overrides must be undone in reverse order. Every access to the table holds its mutex, and
// results leave as copies.
struct EnvironmentOverrideTable {
  std::mutex mutex;
  std::map<std::string, std::optional<std::string>, std::less<>> values;
};

EnvironmentOverrideTable& Overrides() {
  // Built on first use, which the language makes thread-safe, so it also works during static
  // initialization.
  static EnvironmentOverrideTable table;
  return table;
}
}  // namespace

std::optional<std::string> EnvironmentVariable(const char* name) {
  {
    EnvironmentOverrideTable& table = Overrides();
    std::lock_guard lock(table.mutex);
    // An entry holding nullopt is still found and returned, which hides a variable that the
    // process does have.
    if (const auto it = table.values.find(std::string_view(name)); it != table.values.end())
      return it->second;
  }
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

EnvironmentOverride OverrideEnvironmentVariable(const std::string& name,
                                                std::optional<std::string> value) {
  EnvironmentOverrideTable& table = Overrides();
  std::lock_guard lock(table.mutex);
  EnvironmentOverride previous;
  // Without an entry the outer optional stays empty; an entry that means unset gives a filled
  // outer optional around an empty one. Restoring relies on the difference to erase or to put
  // back.
  if (const auto it = table.values.find(name); it != table.values.end()) previous = it->second;
  table.values[name] = std::move(value);
  return previous;
}

void RestoreEnvironmentVariable(const std::string& name, EnvironmentOverride previous) {
  EnvironmentOverrideTable& table = Overrides();
  std::lock_guard lock(table.mutex);
  if (previous)
    table.values[name] = std::move(*previous);
  else
    table.values.erase(name);
}

std::vector<std::pair<std::string, std::optional<std::string>>> EnvironmentOverrides() {
  EnvironmentOverrideTable& table = Overrides();
  std::lock_guard lock(table.mutex);
  return {table.values.begin(), table.values.end()};
}

}  // namespace qv::core
