// Regular expressions over UTF-16 text (PCRE2, 16-bit code units). Positions and lengths
// count code units; matching is case-sensitive unless the pattern asks otherwise.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "core/exception.h"
#include "core/strings.h"

namespace qv::platform::text {

// A pattern that does not compile; the message names the pattern, the error and where.
class RegexException : public core::Exception {
 public:
  using Exception::Exception;
};

enum class RegexOption : uint8_t {
  // An empty match never counts.
  NotEmpty = 1,
  // Letters match their other case.
  Caseless = 2,
  // "^" and "$" also match at the start and end of every line; a line ends at a carriage
  // return (the paragraph mark), a line feed or both.
  Multiline = 4,
};

// Bounds on the work one match may do, for patterns run on text the user typed: a match
// that reaches a bound counts as no match instead of stalling the caller. 0 leaves PCRE2's
// own bound (which, reached, raises RegexException).
struct RegexLimits {
  // Backtracking steps.
  uint32_t Match = 0;
  // Nested backtracking points.
  uint32_t Depth = 0;
};

// A replacement with its group references filled in: "$n" and "${n}" give group n (all the
// digits that follow count), "${name}" the named group, "$$" one dollar sign. A group the
// pattern lacks or that did not take part gives nothing; any other "$" stays as it is.
// `group` gives a group's text by number, `groupNumber` a name's number (-1 when unknown).
core::String ExpandReplacement(core::StringView replacement,
                               const std::function<core::String(int32_t)>& group,
                               const std::function<int32_t(core::StringView)>& groupNumber);

// One match: the whole match is group 0. Holds its own copy of the matched groups.
class RegexMatch {
 public:
  bool Success() const { return !groups_.empty(); }
  // Group numbers run from 0 to GroupCount() - 1.
  int32_t GroupCount() const { return static_cast<int32_t>(groups_.size()); }
  // Whether the group took part in the match (false for numbers out of range and
  // unknown names).
  bool GroupMatched(int32_t group) const;
  bool GroupMatched(core::StringView name) const;
  // The group's text; empty when it did not take part.
  core::String Group(int32_t group) const;
  core::String Group(core::StringView name) const;
  // Offset in the subject and length; (-1, 0) when the group did not take part.
  std::pair<int32_t, int32_t> GroupInterval(int32_t group) const;
  // The replacement with this match's groups in place of its references.
  core::String Expand(core::StringView replacement) const;

 private:
  friend class Regex;
  int32_t GroupNumber(core::StringView name) const;

  core::String subject_;
  std::vector<std::pair<int32_t, int32_t>> groups_;
  std::shared_ptr<const std::map<core::String, int32_t, std::less<>>> names_;
};

// A compiled pattern; matching from several threads at once is safe.
class Regex {
 public:
  // Raises RegexException when the pattern does not compile.
  explicit Regex(core::StringView pattern, std::initializer_list<RegexOption> options = {},
                 RegexLimits limits = {});
  ~Regex();
  Regex(const Regex&) = delete;
  Regex& operator=(const Regex&) = delete;

  // The first match at or after `start`; an unsuccessful match when there is none.
  RegexMatch Match(core::StringView text, int32_t start = 0) const;
  // The first match at or after `start` within the first `start + length` units: the text
  // before `start` is seen by look-behind and anchors, the text after the limit is not.
  RegexMatch Match(core::StringView text, int32_t start, int32_t length) const;
  // The match after `previous`, made on the same text: from its end, or for an empty one a
  // non-empty match at the same place, else from one unit on.
  RegexMatch NextMatch(core::StringView text, const RegexMatch& previous) const;
  // The match that begins exactly at `start`, tried there only (a text that does not match
  // at its start costs one attempt, not one per position).
  RegexMatch MatchAt(core::StringView text, int32_t start = 0) const;
  // Whether the pattern matches somewhere in the text.
  bool IsMatch(core::StringView text) const { return Match(text).Success(); }
  const core::String& Pattern() const { return pattern_; }
  // The options it was compiled with, as the bits of their values.
  uint32_t Options() const { return options_; }
  // The number of the named group; -1 when the pattern has no such name.
  int32_t GroupNumber(core::StringView name) const;

 private:
  struct Code;
  RegexMatch MatchWith(core::StringView text, int32_t start, uint32_t extraOptions) const;

  core::String pattern_;
  uint32_t matchOptions_ = 0;
  bool crlfNewlines_ = false;
  uint32_t options_ = 0;
  std::unique_ptr<Code> code_;
  std::shared_ptr<const std::map<core::String, int32_t, std::less<>>> names_;
};

}  // namespace qv::platform::text
