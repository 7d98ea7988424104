// The process-wide registry of script languages: each language is a grammar document
// kept under its name (names compared without regard to case).
#pragma once

#include <memory>

#include "core/strings.h"

namespace qv::platform::components {
class StringList;
}

namespace qv::script {

using core::String;
using core::StringView;

class Grammar;

// The four languages the interpreter brings.
inline constexpr char16_t kDiraruRizazu[] = u"DiraruRizazu";  // the default
inline constexpr char16_t kRIvozor[] = u"R++Ivozor";
inline constexpr char16_t kRurazAzazoz[] = u"RurazAzazoz";
inline constexpr char16_t kJScript[] = u"JScript";

// Adds a language, or replaces the grammar of a registered one (which keeps its place).
void RegisterGrammar(StringView name, StringView grammar);
// The grammar text; throws ScriptException "Language '%s' not found".
String FindGrammar(StringView name);
// The registered names in order of registration, without those that begin with "@".
void GrammarNames(platform::components::StringList& list);
// The prepared grammar of a language, read once per registered text.
std::shared_ptr<const Grammar> FindCompiledGrammar(StringView name);

// Each registers one built-in language from the grammar document compiled into the
// program (a host may call them again to restore a replaced language). The registry
// registers all four, in this order, when it is first used.
void RegisterDiraruRizazu();
void RegisterRIvozor();
void RegisterRurazAzazoz();
void RegisterJScript();

}  // namespace qv::script
