// The bidirectional text builder and its class table.
#include "pdf/fonts/bidi.h"

#include <algorithm>

#include "pdf/fonts/bidi_data.h"
#include "platform/text/bidi.h"

namespace qv::pdf {

BiDiCharacterClasses::BiDiCharacterClasses() : characterClasses_(65536) {
  const size_t runs = std::size(bidi_data::kClassRuns);
  for (size_t i = 0; i < runs; ++i) {
    const size_t start = bidi_data::kClassRuns[i].Start;
    const size_t end = i + 1 < runs ? bidi_data::kClassRuns[i + 1].Start : 65536;
    std::fill(characterClasses_.begin() + static_cast<ptrdiff_t>(start),
              characterClasses_.begin() + static_cast<ptrdiff_t>(end),
              bidi_data::kClassRuns[i].Class);
  }
}

// Function-local statics are built once, thread-safely, on first use.
const BiDiCharacterClasses& BiDiCharacterClasses::Instance() {
  static const BiDiCharacterClasses instance;
  return instance;
}

BiDiStringBuilder::BiDiStringBuilder() = default;

BiDiStringBuilder::~BiDiStringBuilder() = default;

void BiDiStringBuilder::Append(core::StringView text) {
  if (text.empty()) return;
  if (text.size() == 1 && text[0] == 0) text = u" ";
  empty_ = false;
  endsWithNewLine_ = false;
  const BiDiCharacterClasses& classes = BiDiCharacterClasses::Instance();
  if (std::none_of(text.begin(), text.end(), [&](char16_t c) {
        return classes.GetCharacterClass(c) == BiDiCharacterClass::bccRTL;
      })) {
    // The table leaves the inside of the CJK and Hangul ranges unknown: letters too.
    const BiDiCharacterClass first = classes.GetCharacterClass(text[0]);
    lineLeftToRight_ = lineLeftToRight_ || first == BiDiCharacterClass::bccLTR ||
                       first == BiDiCharacterClass::bccUnknown;
    line_ += text;
    return;
  }
  lineRightToLeft_ = true;
  if (text.size() == 1) {
    line_ += text;
    return;
  }
  // A right-to-left character of several code points goes in reversed, so that the line's
  // reversal gives it back in its own order (surrogate pairs kept whole).
  for (size_t i = text.size(); i > 0;) {
    size_t start = i - 1;
    if (start > 0 && text[start] >= 0xDC00 && text[start] <= 0xDFFF && text[start - 1] >= 0xD800 &&
        text[start - 1] <= 0xDBFF)
      --start;
    line_.append(text.substr(start, i - start));
    i = start;
  }
}

void BiDiStringBuilder::FinishLine() {
  namespace pt = platform::text;
  core::String line;
  // A line without letters after a right-to-left one (its digits and signs) is read in
  // that direction too.
  if (lineRightToLeft_ || (!lineLeftToRight_ && !line_.empty() &&
                           lastDirection_ == BiDiTextDirection::btdRightToLeft)) {
    pt::TextDirection direction = pt::DominantDirection(line_);
    // The direction a line of letters has carries over to a next line without any.
    if (direction != pt::TextDirection::None)
      lastDirection_ = direction == pt::TextDirection::RightToLeft
                           ? BiDiTextDirection::btdRightToLeft
                           : BiDiTextDirection::btdLeftToRight;
    else
      direction = lastDirection_ == BiDiTextDirection::btdRightToLeft
                      ? pt::TextDirection::RightToLeft
                      : pt::TextDirection::LeftToRight;
    line = pt::VisualToLogical(line_, direction);
  } else {
    if (lineLeftToRight_) lastDirection_ = BiDiTextDirection::btdLeftToRight;
    line.swap(line_);
  }
  line_.clear();
  lineRightToLeft_ = lineLeftToRight_ = false;
  size_t first = 0, last = line.size();
  while (first < last && line[first] <= 0x20) ++first;
  while (last > first && line[last - 1] <= 0x20) --last;
  resultBuilder_.append(line, first, last - first);
}

void BiDiStringBuilder::AppendLine() {
  FinishLine();
  resultBuilder_ += u"\r\n";
  endsWithNewLine_ = true;
}

const core::String& BiDiStringBuilder::EndCurrentLineAndGetString() {
  FinishLine();
  return resultBuilder_;
}

}  // namespace qv::pdf
