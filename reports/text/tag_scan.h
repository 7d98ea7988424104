// The state of one ExpandTags call, shared by tag interpretation and syntax colouring:
// the source line being consumed, the text that remains after deleting tags, and the
// stack of open tags.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "core/strings.h"
#include "reports/text/html_tags.h"

namespace qv::report::text {

struct BaseHandler::Scan {
  core::String In;  // the line; In[Pos] is the current character
  size_t Pos = 0;
  core::String Out;  // the characters kept so far
  // Open tags, innermost last: upper-case name and attribute text.
  std::vector<std::pair<core::String, core::String>> Stack;
  // Markers of the SQL dialect, read once per line.
  core::String Open1, Close1, Open2, Close2, Quote, LineComment;

  size_t Remaining() const { return In.size() - Pos; }
  // The character k after the current one; 0 beyond the end.
  char16_t At(size_t k) const { return Pos + k < In.size() ? In[Pos + k] : u'\0'; }
  static char16_t UpperAscii(char16_t c) { return c >= u'a' && c <= u'z' ? c - 32 : c; }
  // Whether the upper-cased text k characters on reads `word`.
  bool WordAt(size_t k, core::StringView word) const {
    if (Pos + k + word.size() > In.size()) return false;
    for (size_t j = 0; j < word.size(); ++j)
      if (UpperAscii(In[Pos + k + j]) != word[j]) return false;
    return true;
  }
  bool StartsWith(core::StringView text) const {
    return !text.empty() && In.compare(Pos, text.size(), text) == 0;
  }
  // Drops the next `count` characters (a recognised tag).
  void Delete(size_t count) { Pos += std::min(count, Remaining()); }
  // Puts `text` before the current character; consumed room before it is reused.
  void Insert(core::StringView text) {
    if (Pos >= text.size()) {
      Pos -= text.size();
      std::copy(text.begin(), text.end(), In.begin() + static_cast<std::ptrdiff_t>(Pos));
    } else {
      In.insert(Pos, text);
    }
  }
};

}  // namespace qv::report::text
