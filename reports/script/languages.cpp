// The language registry and the four built-in grammar documents.
#include "reports/script/languages.h"

#include <mutex>
#include <vector>

#include "platform/components/string_list.h"
#include "platform/text/case_mapping.h"
#include "reports/script/grammar.h"
#include "reports/script/messages.h"
#include "reports/script/script_resources.h"

namespace qv::script {

namespace script_languages {

struct Entry {
  String Name;
  String Grammar;
  std::shared_ptr<const script::Grammar> Compiled;  // prepared on first use
};

// Languages are few and registered once, so a list searched in order is enough.
class Registry {
 public:
  // Guards Entries and the fields of the entries in it. Find and AddEntry do not take it
  // themselves: the public functions hold it around them, and the pointer Find returns must not
  // outlive the lock, because a push_back may move the entries.
  std::mutex Lock;
  std::vector<Entry> Entries;

  Entry* Find(StringView name) {
    for (Entry& e : Entries)
      if (platform::text::EqualsIgnoreCase(e.Name, name)) return &e;
    return nullptr;
  }
};

// Replacing a grammar drops the compiled form, so the next FindCompiledGrammar prepares the new
// text. Callers that already hold the old shared pointer keep a valid grammar.
void AddEntry(Registry& registry, StringView name, StringView grammar) {
  if (Entry* e = registry.Find(name)) {
    e->Grammar = String(grammar);
    e->Compiled.reset();
  } else {
    registry.Entries.push_back({String(name), String(grammar), nullptr});
  }
}

String EmbeddedGrammar(std::string_view resource) {
  const auto bytes = FindScriptResource(resource);
  return core::U16(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

struct BuiltIn {
  const char16_t* Name;
  std::string_view Resource;
};
// The position of a row is its identity for RegisterBuiltIn, so the indexes 0 to 3 used at the end
// of this file must follow any change of order here.
constexpr BuiltIn kBuiltIns[] = {
    {kDiraruRizazu, "DIRARURIZAZU"},
    {kRIvozor, "RIVOZOR"},
    {kRurazAzazoz, "RURAZAZAZOZ"},
    {kJScript, "JSCRIPT"},
};

Registry& TheRegistry() {
  static Registry registry;
  // The initialiser of a local static runs once, even with several threads arriving together, so
  // the fill needs no lock. It calls AddEntry directly because RegisterGrammar would enter
  // TheRegistry again during this initialisation.
  static const bool filled = [] {
    for (const BuiltIn& b : kBuiltIns) AddEntry(registry, b.Name, EmbeddedGrammar(b.Resource));
    return true;
  }();
  (void)filled;
  return registry;
}

void RegisterBuiltIn(size_t index) {
  const BuiltIn& b = kBuiltIns[index];
  RegisterGrammar(b.Name, EmbeddedGrammar(b.Resource));
}

}  // namespace script_languages

void RegisterGrammar(StringView name, StringView grammar) {
  auto& registry = script_languages::TheRegistry();
  std::lock_guard lock(registry.Lock);
  script_languages::AddEntry(registry, name, grammar);
}

String FindGrammar(StringView name) {
  auto& registry = script_languages::TheRegistry();
  std::lock_guard lock(registry.Lock);
  if (const auto* e = registry.Find(name)) return e->Grammar;
  RaiseScriptError(msg::kLanguageNotFound, {name});
}

void GrammarNames(platform::components::StringList& list) {
  auto& registry = script_languages::TheRegistry();
  std::lock_guard lock(registry.Lock);
  for (const auto& e : registry.Entries)
    if (e.Name.empty() || e.Name.front() != u'@') list.Add(e.Name);
}

std::shared_ptr<const Grammar> FindCompiledGrammar(StringView name) {
  auto& registry = script_languages::TheRegistry();
  String text;
  {
    std::lock_guard lock(registry.Lock);
    auto* e = registry.Find(name);
    if (!e) RaiseScriptError(msg::kLanguageNotFound, {name});
    if (e->Compiled) return e->Compiled;
    text = e->Grammar;
  }
  // Prepared outside the lock; a grammar replaced meanwhile is not cached.
  auto compiled = Grammar::Compile(text);
  std::lock_guard lock(registry.Lock);
  // Comparing the text finds out whether another thread replaced the grammar during compilation.
  // The caller still gets the form of the text it read. Two threads may both compile the same
  // text, and the later one then overwrites an equal result.
  if (auto* e = registry.Find(name); e && e->Grammar == text) e->Compiled = compiled;
  return compiled;
}

void RegisterDiraruRizazu() {
  script_languages::RegisterBuiltIn(0);
}
void RegisterRIvozor() {
  script_languages::RegisterBuiltIn(1);
}
void RegisterRurazAzazoz() {
  script_languages::RegisterBuiltIn(2);
}
void RegisterJScript() {
  script_languages::RegisterBuiltIn(3);
}

}  // namespace qv::script
