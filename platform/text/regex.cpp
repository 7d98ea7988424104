// Regular expressions on PCRE2's 16-bit library, compiled once and JIT-compiled where the
// platform allows it (the interpreter runs otherwise).
#include "platform/text/regex.h"

#include <algorithm>

// Compiles a pattern once in the constructor, then sends every search through MatchWith, which
// turns PCRE2's offset pairs into a RegexMatch. Match, NextMatch and MatchAt differ only in the
// start, the stretch of text and the extra options they hand it. A result owns a copy of its
// subject and shares the name table, so its groups can be read after the Regex and the text are
// gone. ExpandReplacement knows groups only through two callbacks. The define must come before
// pcre2.h, which uses it to map generic names such as pcre2_compile to their 16-bit forms.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <new>
#include <string>

namespace qv::platform::text {

namespace {

// PCRE2 refuses a null pattern or subject even at length zero, and a default view has no
// data, so an empty text without data points at a zero code unit.
PCRE2_SPTR16 RegexCodeUnits(core::StringView text) {
  static constexpr char16_t kEmpty = 0;
  return reinterpret_cast<PCRE2_SPTR16>(text.data() ? text.data() : &kEmpty);
}

core::String RegexErrorText(int errorCode) {
  PCRE2_UCHAR16 buffer[256];
  const int length = pcre2_get_error_message(errorCode, buffer, std::size(buffer));
  // Negative when PCRE2 has no text for the code or the buffer is too small; the bare number is
  // given then.
  if (length < 0) return u"error " + core::IntToStr(errorCode);
  return core::String(reinterpret_cast<const char16_t*>(buffer), static_cast<size_t>(length));
}

// Frees match data on every way out.
struct RegexMatchData {
  // Sized from the pattern, so there is an offset pair for the whole match and for every group.
  // The pointer may be null; MatchWith checks it.
  explicit RegexMatchData(const pcre2_code_16* code)
      : data(pcre2_match_data_create_from_pattern(code, nullptr)) {}
  ~RegexMatchData() { pcre2_match_data_free(data); }
  RegexMatchData(const RegexMatchData&) = delete;
  RegexMatchData& operator=(const RegexMatchData&) = delete;
  pcre2_match_data_16* data;
};

}  // namespace

// The compiled pattern and, when the pattern has bounds, the match context that carries
// them (read-only while matching, so shared by every thread).
struct Regex::Code {
  pcre2_code_16* code = nullptr;
  pcre2_match_context_16* context = nullptr;
  ~Code() {
    // Both free functions accept null, so a Code that is only partly filled when the Regex
    // constructor throws is still released by its unique_ptr.
    pcre2_match_context_free(context);
    pcre2_code_free(code);
  }
};

Regex::Regex(core::StringView pattern, std::initializer_list<RegexOption> options,
             RegexLimits limits)
    : pattern_(pattern), code_(std::make_unique<Code>()) {
  uint32_t compileOptions = 0;
  for (const RegexOption option : options) {
    options_ |= static_cast<uint32_t>(option);
    // PCRE2_NOTEMPTY is an option of matching, not of compiling, so it is kept for MatchWith to
    // add to each call.
    if (option == RegexOption::NotEmpty) matchOptions_ |= PCRE2_NOTEMPTY;
    if (option == RegexOption::Caseless) compileOptions |= PCRE2_CASELESS;
    if (option == RegexOption::Multiline) {
      compileOptions |= PCRE2_MULTILINE;
      crlfNewlines_ = true;
    }
  }
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  pcre2_compile_context_16* compileContext = nullptr;
  if (crlfNewlines_) {
    compileContext = pcre2_compile_context_create(nullptr);
    if (!compileContext) throw std::bad_alloc();
    pcre2_set_newline(compileContext, PCRE2_NEWLINE_ANYCRLF);
  }
  code_->code = pcre2_compile(RegexCodeUnits(pattern), pattern.size(), compileOptions, &errorCode,
                              &errorOffset, compileContext);
  pcre2_compile_context_free(compileContext);
  if (!code_->code)
    throw RegexException(u"The regular expression \"" + pattern_ + u"\" is not valid: " +
                         RegexErrorText(errorCode) + u" at offset " +
                         core::IntToStr(static_cast<int64_t>(errorOffset)) + u".");
  // The result is ignored on purpose: without JIT code pcre2_match falls back to the interpreter.
  pcre2_jit_compile(code_->code, PCRE2_JIT_COMPLETE);
  // The context is created only when a bound is given; MatchWith takes a non-null one as the sign
  // that a limit error means no match rather than an exception.
  if (limits.Match != 0 || limits.Depth != 0) {
    code_->context = pcre2_match_context_create(nullptr);
    if (!code_->context) throw std::bad_alloc();
    if (limits.Match != 0) pcre2_set_match_limit(code_->context, limits.Match);
    if (limits.Depth != 0) pcre2_set_depth_limit(code_->context, limits.Depth);
  }

  // std::less<> lets GroupNumber look up a StringView without building a String.
  auto names = std::make_shared<std::map<core::String, int32_t, std::less<>>>();
  uint32_t count = 0;
  uint32_t entrySize = 0;
  PCRE2_SPTR16 table = nullptr;
  pcre2_pattern_info(code_->code, PCRE2_INFO_NAMECOUNT, &count);
  pcre2_pattern_info(code_->code, PCRE2_INFO_NAMEENTRYSIZE, &entrySize);
  pcre2_pattern_info(code_->code, PCRE2_INFO_NAMETABLE, &table);
  // Each entry: the group number in the first code unit, then the name ending in a zero.
  for (uint32_t i = 0; i < count; ++i) {
    // Entries have a fixed width in code units, set by the longest name: with "year" as the
    // longest it is 1 + 4 + 1 = 6, so entry 2 starts at unit 12.
    const PCRE2_SPTR16 entry = table + static_cast<size_t>(i) * entrySize;
    names->emplace(core::String(reinterpret_cast<const char16_t*>(entry + 1)),
                   static_cast<int32_t>(entry[0]));
  }
  names_ = std::move(names);
}

// Defaulted here because unique_ptr needs the complete Code, which the header only declares.
Regex::~Regex() = default;

RegexMatch Regex::Match(core::StringView text, int32_t start) const {
  return MatchWith(text, start, 0);
}

RegexMatch Regex::Match(core::StringView text, int32_t start, int32_t length) const {
  if (start < 0 || length < 0 || static_cast<size_t>(start) > text.size()) return RegexMatch();
  // Added as size_t so that a large start and length cannot overflow int32_t. With 10 units, start
  // 4 and length 3 the text is cut at 7, and offsets still count from its beginning.
  const size_t limit =
      std::min(text.size(), static_cast<size_t>(start) + static_cast<size_t>(length));
  return MatchWith(text.substr(0, limit), start, 0);
}

// The search is bounded by the end of `text` alone, not by a length given to an earlier Match, so
// the caller passes the same cut text again.
RegexMatch Regex::NextMatch(core::StringView text, const RegexMatch& previous) const {
  if (!previous.Success()) return RegexMatch();
  const auto [from, length] = previous.GroupInterval(0);
  if (length > 0) return MatchWith(text, from + length, 0);
  // Nothing can follow an empty match at the end; this ends a caller's loop and keeps text[from]
  // below in range.
  if (static_cast<size_t>(from) >= text.size()) return RegexMatch();
  // An empty match: a non-empty one at the same place, else the search goes one unit on
  // (past a CR LF pair as one line end when lines end there).
  RegexMatch here = MatchWith(text, from, PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED);
  if (here.Success()) return here;
  // "a*" on "ba" first matches empty at 0; no non-empty match begins there, so the search resumes
  // at 1 and finds "a".
  int32_t next = from + 1;
  if (crlfNewlines_ && text[static_cast<size_t>(from)] == u'\r' &&
      static_cast<size_t>(next) < text.size() && text[static_cast<size_t>(next)] == u'\n')
    ++next;
  return MatchWith(text, next, 0);
}

RegexMatch Regex::MatchAt(core::StringView text, int32_t start) const {
  return MatchWith(text, start, PCRE2_ANCHORED);
}

RegexMatch Regex::MatchWith(core::StringView text, int32_t start, uint32_t extraOptions) const {
  RegexMatch result;
  // A start equal to the size is allowed, since a pattern may match empty at the end.
  if (start < 0 || static_cast<size_t>(start) > text.size()) return result;
  // Match data is written during matching, so each call has its own; this keeps concurrent calls
  // on one Regex apart.
  RegexMatchData match(code_->code);
  if (!match.data) throw std::bad_alloc();
  const int rc =
      pcre2_match(code_->code, RegexCodeUnits(text), text.size(), static_cast<PCRE2_SIZE>(start),
                  matchOptions_ | extraOptions, match.data, code_->context);
  if (rc == PCRE2_ERROR_NOMATCH) return result;
  // A bounded pattern that ran out of its bounds (or of the JIT's stack) has not matched.
  if (code_->context && (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT ||
                         rc == PCRE2_ERROR_HEAPLIMIT || rc == PCRE2_ERROR_JIT_STACKLIMIT))
    return result;
  if (rc < 0)
    throw RegexException(u"Matching \"" + pattern_ + u"\" failed: " + RegexErrorText(rc) + u".");
  // All pairs are read, not just the rc that matched: "(a)|(b)" on "a" returns 2, yet there are 3
  // pairs and group 2 is stored as (-1, 0).
  const uint32_t pairs = pcre2_get_ovector_count(match.data);
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(match.data);
  result.groups_.reserve(pairs);
  for (uint32_t i = 0; i < pairs; ++i) {
    const PCRE2_SIZE from = ovector[2 * i];
    const PCRE2_SIZE to = ovector[2 * i + 1];
    // Where PCRE2 permits \K in a lookaround, a start can lie past its end; the unsigned
    // subtraction would then wrap.
    if (from == PCRE2_UNSET || to < from)
      result.groups_.emplace_back(-1, 0);
    else
      result.groups_.emplace_back(static_cast<int32_t>(from), static_cast<int32_t>(to - from));
  }
  result.subject_ = core::String(text);
  result.names_ = names_;
  return result;
}

int32_t RegexMatch::GroupNumber(core::StringView name) const {
  // Null in an unsuccessful match, which never received the table.
  if (!names_) return -1;
  const auto it = names_->find(name);
  return it == names_->end() ? -1 : it->second;
}

bool RegexMatch::GroupMatched(int32_t group) const {
  return GroupInterval(group).first >= 0;
}

bool RegexMatch::GroupMatched(core::StringView name) const {
  return GroupMatched(GroupNumber(name));
}

std::pair<int32_t, int32_t> RegexMatch::GroupInterval(int32_t group) const {
  // Also catches the -1 of an unknown name, so the overloads taking a name need no check of their
  // own.
  if (group < 0 || group >= GroupCount()) return {-1, 0};
  return groups_[static_cast<size_t>(group)];
}

core::String RegexMatch::Group(int32_t group) const {
  const auto [from, length] = GroupInterval(group);
  if (from < 0) return {};
  return subject_.substr(static_cast<size_t>(from), static_cast<size_t>(length));
}

core::String RegexMatch::Group(core::StringView name) const {
  return Group(GroupNumber(name));
}

core::String RegexMatch::Expand(core::StringView replacement) const {
  return ExpandReplacement(
      replacement, [this](int32_t group) { return Group(group); },
      [this](core::StringView name) { return GroupNumber(name); });
}

int32_t Regex::GroupNumber(core::StringView name) const {
  if (!names_) return -1;
  const auto it = names_->find(name);
  return it == names_->end() ? -1 : it->second;
}

namespace {

bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

// The number of the digits, saturated well above any group count.
int32_t DigitsValue(core::StringView digits) {
  int32_t value = 0;
  // The cap keeps value * 10 + 9 within int32_t however many digits follow.
  for (const char16_t c : digits) value = std::min(value * 10 + (c - u'0'), 1000000);
  return value;
}

}  // namespace

core::String ExpandReplacement(core::StringView replacement,
                               const std::function<core::String(int32_t)>& group,
                               const std::function<int32_t(core::StringView)>& groupNumber) {
  core::String result;
  result.reserve(replacement.size());
  size_t i = 0;
  const size_t n = replacement.size();
  while (i < n) {
    const char16_t c = replacement[i];
    if (c != u'$' || i + 1 == n) {
      result += c;
      ++i;
      continue;
    }
    const char16_t next = replacement[i + 1];
    if (next == u'$') {
      result += u'$';
      i += 2;
    } else if (IsDigit(next)) {
      // Digits are taken greedily: "$12" is group 12, while "${1}2" is group 1 followed by "2".
      size_t end = i + 1;
      while (end < n && IsDigit(replacement[end])) ++end;
      result += group(DigitsValue(replacement.substr(i + 1, end - i - 1)));
      i = end;
    } else if (next == u'{') {
      const size_t close = replacement.find(u'}', i + 2);
      // Unclosed or empty braces yield just the "$"; the rest is scanned as usual, so "${a$1"
      // still expands "$1".
      if (close == core::StringView::npos || close == i + 2) {
        result += c;
        ++i;
        continue;
      }
      const core::StringView name = replacement.substr(i + 2, close - i - 2);
      // The name is not empty here, which matters because all_of is true for an empty range.
      // "${1a}" is looked up as a name.
      const bool numeric = std::all_of(name.begin(), name.end(), IsDigit);
      const int32_t number = numeric ? DigitsValue(name) : groupNumber(name);
      if (number >= 0) result += group(number);
      i = close + 1;
    } else {
      result += c;
      ++i;
    }
  }
  return result;
}

}  // namespace qv::platform::text
