// Syntax colouring: tag markup shown as source, bracketed report expressions and SQL,
// recorded as formatting records without changing the text.
#include <algorithm>

#include "reports/text/html_tags.h"
#include "reports/text/tag_scan.h"

namespace qv::report::text {

namespace {
// Colours tags, bracketed expressions and SQL by consuming the line from scan.Pos and recording
// formatting for what is consumed. The three Highlight functions each try one construct at the
// current character: true means it was consumed, false means nothing was. Colour and style reach
// RecordChars through color_ and style_. HighlightSQL also keeps its state there, since a colour
// left in color_ marks an open block comment or string for the next call.
constexpr uint32_t kColourTagDelimiter = 0xFF3A00;  // tag delimiters and names, expression brackets
constexpr uint32_t kColourAttribute = 0x0000FF;     // COLOR, an unclosed expression opener
constexpr uint32_t kColourValue = 0xFF0080;         // the value of a font colour
constexpr uint32_t kColourQuoted = 0xFFAF00;        // quoted text in an expression

bool SyntaxColouringIsWordChar(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
         c == u'-';
}
}  // namespace

void BaseHandler::ColorChars(Scan& scan, int32_t count, uint32_t color) {
  color_ = color;
  RecordChars(scan, count);
  // Back to the default, not to the colour before the call; in HighlightSQL this is what ends a
  // block comment.
  color_ = defColor_;
}

void BaseHandler::FontChars(Scan& scan, int32_t count, const platform::fonts::Font& font) {
  color_ = font.Color();
  style_ = font.Style();
  RecordChars(scan, count);
  color_ = defColor_;
  style_ = defStyle_;
}

bool BaseHandler::HighlightTag(Scan& scan, char16_t l, char16_t r) {
  if (scan.At(0) != l) return false;
  size_t k = 1;
  const bool closing = scan.At(1) == u'/';
  if (closing) ++k;
  core::String name;
  while (true) {
    const char16_t c = Scan::UpperAscii(scan.At(k));
    if (c < u'A' || c > u'Z') break;
    name += c;
    ++k;
  }
  static constexpr core::StringView kNames[] = {u"B",    u"U",   u"I",   u"STRIKE",
                                                u"FONT", u"SUB", u"SUP", u"NOWRAP"};
  if (std::find(std::begin(kNames), std::end(kNames), name) == std::end(kNames)) return false;
  if (closing || name != u"FONT") {
    if (scan.At(k) != r) return false;
    ColorChars(scan, static_cast<int32_t>(k + 1), kColourTagDelimiter);
    return true;
  }
  // An opening font tag: a blank, COLOR, "=" and a non-empty value up to the delimiter.
  if (scan.At(k) != u' ' || !scan.WordAt(k + 1, u"COLOR")) return false;
  // Offsets count from scan.Pos. For [font color=red] k is 5, COLOR takes 6 to 10, v goes from 11
  // to 12 and e is 15.
  size_t v = k + 6;
  while (scan.At(v) == u' ') ++v;
  if (scan.At(v) != u'=') return false;
  ++v;
  while (scan.At(v) == u' ') ++v;
  // At gives 0 beyond the line, which need not equal r, so the loop needs its own bound.
  size_t e = v;
  while (scan.Pos + e < scan.In.size() && scan.At(e) != r) ++e;
  if (scan.Pos + e >= scan.In.size()) return false;
  size_t vs = v, ve = e;
  if (ve - vs >= 2 && scan.At(vs) == u'"' && scan.At(ve - 1) == u'"') ++vs, --ve;
  if (ve <= vs) return false;
  // Recording moves scan.Pos, so the checks come first and only differences of offsets follow: 6,
  // 5, 1, 3 and 1 characters for [font color=red].
  ColorChars(scan, static_cast<int32_t>(k + 1), kColourTagDelimiter);
  ColorChars(scan, 5, kColourAttribute);
  ColorChars(scan, static_cast<int32_t>(v - (k + 6)), defColor_);
  ColorChars(scan, static_cast<int32_t>(e - v), kColourValue);
  ColorChars(scan, 1, kColourTagDelimiter);
  return true;
}

bool BaseHandler::HighlightExpression(Scan& scan) {
  if (leftDlm_.empty() || rightDlm_.empty() || !scan.StartsWith(leftDlm_)) return false;
  const size_t close = scan.In.find(rightDlm_, scan.Pos + leftDlm_.size());
  const auto left = static_cast<int32_t>(leftDlm_.size());
  if (close == core::String::npos) {
    ColorChars(scan, left, kColourAttribute);
    return true;
  }
  ColorChars(scan, left, kColourTagDelimiter);
  bool quoted = false;
  while (scan.Pos < close) {
    const bool quote = scan.In[scan.Pos] == u'\'';
    if (quote) quoted = !quoted;
    // A closing quote has already cleared quoted and takes its colour through quote; a doubled
    // quote flips twice and stays inside the text.
    ColorChars(scan, 1, quote || quoted ? kColourQuoted : defOffsColor_);
  }
  ColorChars(scan, static_cast<int32_t>(rightDlm_.size()), kColourTagDelimiter);
  return true;
}

bool BaseHandler::HighlightSQL(Scan& scan) {
  // The colour is the state, so the comment and string colours must differ from each other and
  // from defColor_.
  if (color_ == commentAttr_->Color()) {
    if (scan.StartsWith(scan.Close1) || scan.StartsWith(scan.Close2)) {
      ColorChars(scan, 2, commentAttr_->Color());
      style_ = defStyle_;
      return true;
    }
    return false;
  }
  if (color_ == stringAttr_->Color()) {
    if (!scan.StartsWith(scan.Quote)) return false;
    // Recorded before the reset so that the closing quote keeps the string's colour; a doubled
    // quote closes here and reopens on the next call.
    RecordChars(scan, 1);
    color_ = defColor_;
    style_ = defStyle_;
    return true;
  }
  if (scan.StartsWith(scan.Open1) || scan.StartsWith(scan.Open2)) {
    color_ = commentAttr_->Color();
    style_ = commentAttr_->Style();
    RecordChars(scan, 2);
    return true;
  }
  if (scan.StartsWith(scan.Quote)) {
    color_ = stringAttr_->Color();
    style_ = stringAttr_->Style();
    RecordChars(scan, 1);
    return true;
  }
  // Tested before the word scan, which would take a marker made of hyphens for a word.
  if (scan.StartsWith(scan.LineComment)) {
    FontChars(scan, static_cast<int32_t>(scan.Remaining()), *commentAttr_);
    return true;
  }
  size_t n = 0;
  while (SyntaxColouringIsWordChar(scan.At(n))) ++n;
  if (n == 0) return false;
  core::String word = scan.In.substr(scan.Pos, n);
  for (char16_t& c : word) c = Scan::UpperAscii(c);
  int32_t number = 0;
  if (core::TryStrToInt(word, number)) {
    FontChars(scan, static_cast<int32_t>(n), *numberAttr_);
  } else if (std::binary_search(sqlKeyWordsList_.begin(), sqlKeyWordsList_.end(), word)) {
    FontChars(scan, static_cast<int32_t>(n), *keywordAttr_);
  } else {
    // Consumed whole, so that the end of a longer word, such as SELECT in XSELECT, is not met
    // later as a keyword.
    RecordChars(scan, static_cast<int32_t>(n));
  }
  return true;
}

}  // namespace qv::report::text
