/*
 * Translates a TOC field code into the dialog's settings and back. The constructor splits the code
 * into tokens and gives each switch to a setting or to the text of other switches. Code writes the
 * settings out in a fixed order, so its result can differ from the code read even with nothing
 * changed; later changes are therefore measured against Code's own first result.
 */
#include "apps/docs/dialogs/table_of_contents_dialog.h"

#include <algorithm>

#include "apps/docs/dialogs/insert_table_dialog.h"

namespace qv::apps::docs {

namespace {

// A word of a field code: a switch, or an argument (quoted ones without their quotes).
struct TocCodeToken {
  core::String Text;
  bool Quoted = false;
  bool IsSwitch() const { return !Quoted && Text.size() > 1 && Text[0] == u'\\'; }
};

// A word ends at a blank or at a quote, so \o"1-3" without a space still gives two tokens, \o and
// 1-3.
std::vector<TocCodeToken> SplitTocCode(core::StringView code) {
  std::vector<TocCodeToken> tokens;
  size_t i = 0;
  while (i < code.size()) {
    if (code[i] == u' ' || code[i] == u'\t') {
      ++i;
      continue;
    }
    TocCodeToken token;
    if (code[i] == u'"') {
      const size_t end = code.find(u'"', i + 1);
      // Without a closing quote the rest of the code is the argument, and the position then stays
      // at the end instead of going one past it.
      const size_t stop = end == core::StringView::npos ? code.size() : end;
      token.Text = core::String(code.substr(i + 1, stop - i - 1));
      token.Quoted = true;
      i = stop == code.size() ? stop : stop + 1;
    } else {
      size_t stop = i;
      while (stop < code.size() && code[stop] != u' ' && code[stop] != u'\t' && code[stop] != u'"')
        ++stop;
      token.Text = core::String(code.substr(i, stop - i));
      i = stop;
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

core::String QuotedTocArgument(const core::String& text) {
  return u"\"" + text + u"\"";
}

// The TOC switches that take an argument.
bool TocSwitchTakesArgument(const core::String& name) {
  // A letter missing here would have its argument skipped as loose text. Switches without a box,
  // such as \b, are listed so that their arguments are written back.
  static const char16_t* const kWithArgument[] = {u"o", u"n", u"t", u"l", u"f", u"a",
                                                  u"b", u"c", u"d", u"p", u"s"};
  return std::any_of(std::begin(kWithArgument), std::end(kWithArgument),
                     [&](const char16_t* s) { return name == s; });
}

}  // namespace

TableOfContentsDialog::TableOfContentsDialog(const core::String& code) {
  const std::vector<TocCodeToken> tokens = SplitTocCode(code);
  size_t i = 0;
  if (i < tokens.size() && !tokens[i].Quoted && core::AsciiEqualsIgnoreCase(tokens[i].Text, u"TOC"))
    ++i;
  for (; i < tokens.size(); ++i) {
    const TocCodeToken& token = tokens[i];
    // Text that belongs to no switch means nothing to the table; written back it would
    // become the argument of the switch before it.
    if (!token.IsSwitch()) continue;
    const core::String name = core::AsciiLower(core::StringView(token.Text).substr(1));
    core::String argument;
    bool hasArgument = false;
    // A following switch is not taken as the argument: in \n \h, \n has none and \h is read by
    // itself.
    if (TocSwitchTakesArgument(name) && i + 1 < tokens.size() && !tokens[i + 1].IsSwitch()) {
      argument = tokens[++i].Text;
      hasArgument = true;
    }
    if (name == u"o") {
      // "first-last"; anything else lists every level.
      const size_t dash = argument.find(u'-');
      int32_t first = 0;
      int32_t last = 0;
      if (dash != core::String::npos &&
          core::TryStrToInt(core::StringView(argument).substr(0, dash), first) &&
          core::TryStrToInt(core::StringView(argument).substr(dash + 1), last) && first >= 1 &&
          first <= last) {
        // The first level is limited before it serves as the clamp's lower bound, which must not
        // exceed the upper one. "2-12" gives 2 and 9, "10-12" gives 9 and 9.
        firstLevel_ = std::min(first, kMaxLevels);
        levelsText_ = core::IntToStr(std::clamp(last, firstLevel_, kMaxLevels));
        hadLevels_ = true;
      }
    } else if (name == u"n") {
      showPageNumbers_ = false;
      noPageNumberLevels_ = argument;
    } else if (name == u"p") {
      rightAlign_ = false;
      if (hasArgument) separator_ = argument;
    } else if (name == u"h") {
      hyperlinks_ = true;
    } else if (name == u"u") {
      outlineLevels_ = true;
    } else if (name == u"c" && hasArgument && !argument.empty()) {
      captionLabel_ = argument;
    } else {
      // A \c without a label lands here too. Arguments get back the quotes that SplitTocCode
      // removed.
      others_ += u" " + token.Text;
      if (hasArgument) others_ += u" " + QuotedTocArgument(argument);
    }
  }
  if (!hadLevels_) levelsText_ = core::IntToStr(kMaxLevels);
  // Must be set before the call to Code, which compares the levels with it to decide whether to
  // write \o.
  shownLevels_ = levelsText_;
  shownCode_ = Code();
}

std::vector<core::String> TableOfContentsDialog::CaptionLabels() const {
  std::vector<core::String> labels{u"", u"Figure", u"Table", u"Equation"};
  // An empty label matches the first entry, so headings add no extra one.
  if (std::find(labels.begin(), labels.end(), captionLabel_) == labels.end())
    labels.push_back(captionLabel_);
  return labels;
}

core::String TableOfContentsDialog::Code() const {
  core::String code = u"TOC";
  const bool headings = captionLabel_.empty();
  // Text that is no number from 1 to 9 leaves \o out. A first level above the last is lowered to
  // it: 3 with "2" typed gives "2-2".
  int32_t last = 0;
  // Without \o a table lists every level; the switch is written once the code had one or
  // the levels were changed.
  if (headings && (hadLevels_ || levelsText_ != shownLevels_) &&
      core::TryStrToInt(levelsText_, last) && last >= 1 && last <= kMaxLevels)
    code += u" \\o " + QuotedTocArgument(core::IntToStr(std::min(firstLevel_, last)) + u"-" +
                                         core::IntToStr(last));
  if (hyperlinks_) code += u" \\h";
  code += others_;
  if (headings && outlineLevels_) code += u" \\u";
  if (!showPageNumbers_) {
    code += u" \\n";
    if (!noPageNumberLevels_.empty()) code += u" " + QuotedTocArgument(noPageNumberLevels_);
  }
  if (!rightAlign_) code += u" \\p " + QuotedTocArgument(separator_);
  if (!headings) code += u" \\c " + QuotedTocArgument(captionLabel_);
  return code;
}

bool TableOfContentsDialog::Accept(core::String& code, core::String& message) const {
  message.clear();
  // Levels are not written for a caption table, so bad level text does not block it.
  if (captionLabel_.empty()) {
    int32_t levels = 0;
    message = CheckCount(levelsText_, 1, kMaxLevels, u"levels", levels);
    if (!message.empty()) return false;
  }
  // A quote inside the label would end the \c argument early when the code is read again.
  if (captionLabel_.find(u'"') != core::String::npos) {
    message = u"A caption label cannot hold a double quotation mark.";
    return false;
  }
  code = Code();
  return true;
}

std::vector<TableOfContentsDialog::PreviewEntry> TableOfContentsDialog::PreviewEntries() const {
  std::vector<PreviewEntry> entries;
  if (!captionLabel_.empty()) {
    for (int32_t n = 1; n <= 4; ++n)
      entries.push_back({captionLabel_ + u" " + core::IntToStr(n) + u": Text", 1, 2 * n - 1});
    return entries;
  }
  int32_t last = kMaxLevels;
  // The preview also has to draw while the text is no number, so that counts as 3; a number out of
  // range, such as 12, is then cut to 9.
  if (!core::TryStrToInt(levelsText_, last)) last = 3;
  last = std::clamp(last, 1, kMaxLevels);
  const int32_t first = std::min(firstLevel_, last);
  int32_t page = 1;
  // Shows at most three levels: 2 to 9 gives Heading 2, 3 and 4, indented as levels 1 to 3, on
  // pages 1, 3 and 5.
  for (int32_t level = first; level <= std::min(last, first + 2); ++level, page += 2)
    entries.push_back({u"Heading " + core::IntToStr(level), level - first + 1, page});
  return entries;
}

}  // namespace qv::apps::docs
