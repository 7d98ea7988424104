// Named, replaceable texts of an engine (messages, captions, unit names), so that a
// localizer can replace any of them by its name.
#pragma once

#include <mutex>
#include <unordered_map>
#include <vector>

#include "core/event.h"
#include "core/strings.h"

namespace qv::core {

// One default text a repository registers under its name.
struct ResourceStringEntry {
  const char16_t* Name;
  const char16_t* Text;
};

// The texts of one engine by name. Each engine owns one repository, registers its
// default texts when it starts and reads a text through the repository whenever it
// shows or raises it, so a replacement takes effect at once. Thread-safe: errors are
// raised (and their texts read) on worker threads too. Whoever switches the language
// replaces the texts and then calls NotifyLanguageChanged once, so that holders of
// texts read ahead of time (cached words, translated names) reload them.
class ResourceStringRepository {
 public:
  // Registers defaults; a name registered again keeps its replacement, if any, and
  // takes the new default.
  void Register(std::initializer_list<ResourceStringEntry> entries);
  void Register(const ResourceStringEntry* entries, size_t count);
  // Removes every name (defaults and replacements).
  void Clear();

  bool IsRegistered(StringView name) const;
  // The replacement of `name` when there is one, else its default; the name itself
  // when it is not registered, so a missing text shows what is missing.
  String Get(StringView name) const;
  String GetDefault(StringView name) const;
  // Replaces the text of a registered name; false (and no change) for an unknown name.
  bool Replace(StringView name, StringView text);
  // Returns a name to its default text.
  void Restore(StringView name);
  void RestoreAll();
  // The registered names in the order they were first registered.
  std::vector<String> Names() const;

  // Raised by NotifyLanguageChanged, on the caller's thread, in order of addition.
  Event<> OnLanguageChanged;
  void NotifyLanguageChanged() { OnLanguageChanged.Invoke(); }

 private:
  struct Item {
    String Default;
    String Replacement;
    bool Replaced = false;
  };
  mutable std::mutex mutex_;
  std::unordered_map<String, Item> items_;
  std::vector<String> order_;
};

}  // namespace qv::core
