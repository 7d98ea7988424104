#include "platform/printing/page_ranges.h"

#include <unordered_set>

namespace qv::platform::printing {

namespace {

bool IsSpace(char16_t c) {
  return c == u' ' || c == u'\t';
}

// A page number at `at` (spaces before it skipped); false when there is none or it is 0.
// Numbers too long for a page are kept as "past every page".
bool ReadNumber(StringView text, size_t& at, int64_t& value) {
  while (at < text.size() && IsSpace(text[at])) ++at;
  const size_t start = at;
  value = 0;
  while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') {
    if (value < INT32_MAX) value = value * 10 + (text[at] - u'0');
    ++at;
  }
  if (at == start || value == 0) return false;
  while (at < text.size() && IsSpace(text[at])) ++at;
  return true;
}

}  // namespace

bool ParsePageRanges(StringView text, int32_t pageCount, std::vector<int32_t>& pages) {
  pages.clear();
  std::vector<int32_t> result;
  std::unordered_set<int32_t> seen;
  size_t at = 0;
  for (;;) {
    int64_t first = 0;
    if (!ReadNumber(text, at, first)) return false;
    int64_t last = first;
    if (at < text.size() && text[at] == u'-') {
      ++at;
      if (!ReadNumber(text, at, last) || last < first) return false;
    }
    for (int64_t page = first; page <= last && page <= pageCount; ++page) {
      const auto index = static_cast<int32_t>(page - 1);
      if (seen.insert(index).second) result.push_back(index);
    }
    if (at == text.size()) break;
    if (text[at] != u',' && text[at] != u';') return false;
    ++at;
  }
  pages = std::move(result);
  return true;
}

}  // namespace qv::platform::printing
