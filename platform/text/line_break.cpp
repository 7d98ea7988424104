// Row breaking with ICU's line break iterator.
#include "platform/text/line_break.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <memory>

namespace qv::platform::text {

namespace {

// Soft break opportunities of one paragraph (offsets after which a row may end).
std::vector<int32_t> LineBreakOpportunities(core::StringView paragraph) {
  std::vector<int32_t> result;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> it(
      icu::BreakIterator::createLineInstance(icu::Locale::getDefault(), status));
  if (U_FAILURE(status) || !it) {
    for (size_t i = 0; i < paragraph.size(); ++i)
      if (paragraph[i] == u' ') result.push_back(static_cast<int32_t>(i + 1));
    result.push_back(static_cast<int32_t>(paragraph.size()));
    return result;
  }
  icu::UnicodeString s(false, reinterpret_cast<const UChar*>(paragraph.data()),
                       static_cast<int32_t>(paragraph.size()));
  it->setText(s);
  for (int32_t p = it->next(); p != icu::BreakIterator::DONE; p = it->next()) result.push_back(p);
  return result;
}

core::String TrimRowEnd(core::StringView row) {
  size_t n = row.size();
  while (n > 0 && row[n - 1] == u' ') --n;
  return core::String(row.substr(0, n));
}

// Greedy filling over the break opportunities. Widths add up piece by piece (advance
// widths without kerning), so each piece is measured once.
void BreakParagraph(core::StringView paragraph, int maxWidth,
                    const std::function<int(core::StringView)>& measure,
                    std::vector<core::String>& rows) {
  if (paragraph.empty() || measure(paragraph) <= maxWidth) {
    rows.emplace_back(paragraph);
    return;
  }
  const std::vector<int32_t> breaks = LineBreakOpportunities(paragraph);
  std::vector<int> full(breaks.size()), trimmed(breaks.size());
  for (size_t i = 0, from = 0; i < breaks.size(); from = static_cast<size_t>(breaks[i]), ++i) {
    const core::StringView piece = paragraph.substr(from, static_cast<size_t>(breaks[i]) - from);
    full[i] = measure(piece);
    trimmed[i] = measure(core::StringView(TrimRowEnd(piece)));
  }
  size_t first = 0;  // first piece of the current row
  int32_t rowStart = 0;
  int width = 0;  // full widths of the row's pieces before the current one
  for (size_t i = 0; i < breaks.size(); ++i) {
    if (i == first || width + trimmed[i] <= maxWidth) {
      width += full[i];
      continue;
    }
    rows.push_back(TrimRowEnd(paragraph.substr(rowStart, breaks[i - 1] - rowStart)));
    rowStart = breaks[i - 1];
    first = i;
    width = full[i];
  }
  rows.push_back(TrimRowEnd(paragraph.substr(rowStart)));
}

}  // namespace

std::vector<core::String> BreakTextIntoRows(core::StringView text, int maxWidth, bool wordBreak,
                                            const std::function<int(core::StringView)>& measure) {
  std::vector<core::String> rows;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != u'\r' && text[i] != u'\n') continue;
    const core::StringView paragraph = text.substr(start, i - start);
    if (wordBreak)
      BreakParagraph(paragraph, maxWidth, measure, rows);
    else
      rows.emplace_back(paragraph);
    if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (rows.empty()) rows.emplace_back();
  return rows;
}

}  // namespace qv::platform::text
