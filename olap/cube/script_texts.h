// Line-by-line editing of script texts in the four script languages: the language
// templates, empty scripts, handler procedures and bracketed expressions.
#pragma once

#include <cstdint>

#include "core/strings.h"

namespace qv::platform::components {
class StringList;
}

namespace qv::olap {

using ScriptLines = platform::components::StringList;

// The item's value in the language template ("Tol" + language); empty when either is missing.
core::String GetLanguageItem(core::StringView language, core::StringView itemName);
// The parameter list of a handler type ("TolGetValue", "TolGetValue2") in a language.
core::String GetHandlerParams(core::StringView handlerType, core::StringView language);
void MakeEmptyScript(ScriptLines& script, core::StringView language);
// The line before which new procedures go; -1 when the script has no main block.
int32_t GetMainBlockLine(ScriptLines& script, core::StringView language);
void EnumHandlers(const ScriptLines& script, core::StringView language,
                  core::StringView handlerType, ScriptLines& list);
int32_t LocateHandler(const ScriptLines& script, core::StringView language, core::StringView name,
                      core::StringView handlerType);
int32_t LocateHandlerEnd(const ScriptLines& script, core::StringView language,
                         core::StringView name, core::StringView handlerType);
// Raise core::Exception "Could not locate the main proc" without a main block.
int32_t AddEmptyHandler(ScriptLines& script, core::StringView language,
                        core::StringView handlerType, core::StringView name);
int32_t AddHandlerProc(ScriptLines& script, core::StringView language, core::StringView handlerType,
                       const ScriptLines& body, const ScriptLines* declarations,
                       core::StringView name);
int32_t AddGetValueHandler(ScriptLines& script, core::StringView language, core::StringView name,
                           core::StringView expression);
void DeleteHandler(ScriptLines& script, core::StringView language, core::StringView handlerType,
                   core::StringView name);
int32_t ReplaceHandler(ScriptLines& script, core::StringView language, core::StringView handlerType,
                       const ScriptLines& body, const ScriptLines* declarations,
                       core::StringView name);
// The text between an opening delimiter at `start` (from 1) and its matching closing one,
// outside quoted text; `start` becomes the opening's position, `end` the last character of
// the closing delimiter.
core::String GetBracketedExpression(core::StringView text, core::StringView openDelimiter,
                                    core::StringView closeDelimiter, int32_t& start, int32_t& end);

}  // namespace qv::olap
