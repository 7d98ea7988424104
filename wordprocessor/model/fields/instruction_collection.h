// The parsed instructions of one field: the arguments of its code and its switches, each
// switch with the argument tokens and the code intervals of all its occurrences. Switch
// names are looked up without their backslash, which the collection adds.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/fields/field_scanner.h"

namespace qv::wp {

// A stretch of log positions. The null interval is (-1, 0).
struct DocumentLogInterval {
  int32_t Start = -1;
  int32_t Length = 0;

  static constexpr DocumentLogInterval NullInterval() { return {-1, 0}; }
  bool IsNull() const { return Length == 0; }
  bool IsValid() const { return Start >= 0 && Length >= 0; }
  bool operator==(const DocumentLogInterval&) const = default;
};

using DocumentLogIntervalList = std::vector<DocumentLogInterval>;

class InstructionCollection {
 public:
  // Switch text as scanned (with its backslash) to the argument of every occurrence, null
  // for an occurrence without one.
  const std::map<core::String, TokenList>& Switches() const { return switches_; }
  const std::map<core::String, DocumentLogIntervalList>& SwitchIntervals() const {
    return switchIntervals_;
  }
  // The texts and quoted texts that are not switch arguments, in order.
  const TokenList& Arguments() const { return arguments_; }

  // One occurrence of a switch as scanned (its text starts with the backslash).
  void AddSwitch(const core::String& switchText, DocumentLogInterval interval,
                 std::shared_ptr<Token> argument = nullptr);
  void AddArgument(std::shared_ptr<Token> token);

  // Whether the switch occurs.
  bool GetBool(core::StringView name) const;
  // The last occurrence's argument; null when the switch is absent or its last occurrence
  // has none.
  std::optional<core::String> GetString(core::StringView name) const;
  // The last occurrence's argument as an integer, 0 without one; a text that is no
  // integer raises the conversion error.
  int32_t GetInt(core::StringView name) const;
  std::optional<int32_t> GetNullableInt(core::StringView name) const;
  // The arguments of all occurrences that have one, in order.
  std::vector<core::String> GetStringArray(core::StringView name) const;

  // Null past the end.
  std::shared_ptr<Token> GetArgument(int32_t index) const;
  // "" past the end.
  core::String GetArgumentAsString(int32_t index) const;
  // The token's position and length; the null interval past the end.
  DocumentLogInterval GetArgumentAsDocumentInterval(int32_t index) const;
  // The last argument's position and length, (0, 0) without one. The full interval takes
  // in the quotes of a quoted argument and the marks of a nested field.
  DocumentLogInterval GetSwitchArgumentDocumentInterval(core::StringView name,
                                                        bool includeFullInterval = false) const;
  // The last occurrence's interval; (0, 0) when the switch is absent.
  DocumentLogInterval GetSwitchDocumentInterval(core::StringView name) const;

  static std::shared_ptr<Token> GetDefaultToken(const TokenList& list) { return list.Last(); }
  static DocumentLogInterval GetDefaultInterval(const DocumentLogIntervalList& list) {
    return list.empty() ? DocumentLogInterval{0, 0} : list.back();
  }

 private:
  // The argument of the switch's last occurrence; null when there is none.
  std::shared_ptr<Token> LastArgument(core::StringView name) const;

  std::map<core::String, TokenList> switches_;
  std::map<core::String, DocumentLogIntervalList> switchIntervals_;
  TokenList arguments_;
};

// Each pair of backslashes read as one: field codes store the backslashes of paths and
// addresses doubled.
core::String HalveDoubledBackslashes(const core::String& text);

}  // namespace qv::wp
