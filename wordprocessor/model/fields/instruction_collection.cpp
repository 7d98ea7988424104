// The parsed instructions of a field.
#include "wordprocessor/model/fields/instruction_collection.h"

#include <utility>

#include "core/exception.h"
#include "core/strings.h"

namespace qv::wp {

namespace {

// Makes the key under which AddSwitch files a switch: the name b becomes \b. Each lookup by name
// has to go through here, because the maps hold the text with its backslash.
core::String InstructionSwitchKey(core::StringView name) {
  core::String key = u"\\";
  key += name;
  return key;
}

int32_t InstructionArgumentToInt(const core::String& text) {
  int32_t value = 0;
  // Raises the error instead of falling back to 0, so that a bad number is not mistaken for a
  // missing argument.
  if (!core::TryStrToInt(text, value))
    throw core::ConvertException(u"'" + text + u"' is not a valid integer value");
  return value;
}

}  // namespace

void InstructionCollection::AddSwitch(const core::String& switchText, DocumentLogInterval interval,
                                      std::shared_ptr<Token> argument) {
  // A null argument is stored too. With \b "x" followed by a bare \b, the last entry is null, so
  // the lookups report no argument and do not fall back to "x". Both maps gain one entry per
  // occurrence and so stay in step.
  switches_[switchText].Add(std::move(argument));
  switchIntervals_[switchText].push_back(interval);
}

void InstructionCollection::AddArgument(std::shared_ptr<Token> token) {
  arguments_.Add(std::move(token));
}

// Null means either that the switch is absent or that its last occurrence is bare; GetBool tells
// the two apart.
std::shared_ptr<Token> InstructionCollection::LastArgument(core::StringView name) const {
  const auto it = switches_.find(InstructionSwitchKey(name));
  if (it == switches_.end()) return nullptr;
  return GetDefaultToken(it->second);
}

bool InstructionCollection::GetBool(core::StringView name) const {
  return switches_.count(InstructionSwitchKey(name)) != 0;
}

std::optional<core::String> InstructionCollection::GetString(core::StringView name) const {
  const std::shared_ptr<Token> token = LastArgument(name);
  if (!token) return std::nullopt;
  return token->Value();
}

int32_t InstructionCollection::GetInt(core::StringView name) const {
  const std::shared_ptr<Token> token = LastArgument(name);
  // An absent switch, a bare one and an explicit 0 all give 0 here. Use GetNullableInt where the
  // difference matters.
  return token ? InstructionArgumentToInt(token->Value()) : 0;
}

std::optional<int32_t> InstructionCollection::GetNullableInt(core::StringView name) const {
  const std::shared_ptr<Token> token = LastArgument(name);
  if (!token) return std::nullopt;
  return InstructionArgumentToInt(token->Value());
}

std::vector<core::String> InstructionCollection::GetStringArray(core::StringView name) const {
  std::vector<core::String> result;
  const auto it = switches_.find(InstructionSwitchKey(name));
  if (it == switches_.end()) return result;
  // Bare occurrences are skipped, so the result can be shorter than the number of occurrences and
  // its indexes need not match those in the interval list.
  for (int32_t i = 0; i < it->second.Count(); ++i)
    if (const std::shared_ptr<Token>& token = it->second.GetItem(i))
      result.push_back(token->Value());
  return result;
}

std::shared_ptr<Token> InstructionCollection::GetArgument(int32_t index) const {
  if (index < 0 || index >= arguments_.Count()) return nullptr;
  return arguments_.GetItem(index);
}

core::String InstructionCollection::GetArgumentAsString(int32_t index) const {
  const std::shared_ptr<Token> token = GetArgument(index);
  return token ? token->Value() : core::String();
}

DocumentLogInterval InstructionCollection::GetArgumentAsDocumentInterval(int32_t index) const {
  const std::shared_ptr<Token> token = GetArgument(index);
  // This null interval fails IsValid, while the (0, 0) that the switch getters return passes it
  // and is told only by IsNull. Callers cannot swap one test for the other.
  if (!token) return DocumentLogInterval::NullInterval();
  return {token->Position(), token->Length()};
}

DocumentLogInterval InstructionCollection::GetSwitchArgumentDocumentInterval(
    core::StringView name, bool includeFullInterval) const {
  const std::shared_ptr<Token> token = LastArgument(name);
  if (!token) return {0, 0};
  DocumentLogInterval result{token->Position(), token->Length()};
  if (includeFullInterval) {
    // The token's own interval leaves out its delimiters. Quoted text at (10, 5) widens to (9, 7),
    // one position on each side; a nested field at (10, 5) widens to (9, 8), one before and two
    // after. Other kinds stay as they are.
    if (token->Kind() == TokenKind::QuotedText)
      result = {result.Start - 1, result.Length + 2};
    else if (token->Kind() == TokenKind::EntireField)
      result = {result.Start - 1, result.Length + 3};
  }
  return result;
}

DocumentLogInterval InstructionCollection::GetSwitchDocumentInterval(core::StringView name) const {
  const auto it = switchIntervals_.find(InstructionSwitchKey(name));
  if (it == switchIntervals_.end()) return {0, 0};
  return GetDefaultInterval(it->second);
}

core::String HalveDoubledBackslashes(const core::String& text) {
  core::String result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    result += text[i];
    // Skips the second of a pair once the first is written. Pairs are taken from the left: four
    // backslashes give two, three also give two, and a single one stays.
    if (text[i] == u'\\' && i + 1 < text.size() && text[i + 1] == u'\\') ++i;
  }
  return result;
}

}  // namespace qv::wp
