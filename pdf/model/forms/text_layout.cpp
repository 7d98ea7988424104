// The layout and painting of appearance text.
#include "pdf/model/forms/text_layout.h"

#include <algorithm>
#include <cmath>

#include "pdf/fonts/bidi.h"
#include "pdf/fonts/glyph_mapper.h"
#include "pdf/fonts/text_state.h"
#include "pdf/model/content/command_constructor.h"
#include "pdf/model/forms/form_base.h"

namespace qv::pdf {

namespace {

// Breaks text into lines of glyphs and paints those lines through a command constructor. Text is
// split into paragraphs and words, and a line formatter packs the words into a layout width given
// in thousandths of the font size. On the last permitted line, or when wrapping is off, the
// formatter hands words to a trimming algorithm, which works back on the formatter's open line.
// The painter takes the finished lines, gets widths and heights in page units from a measurer and
// positions from a strategy, for a rectangle or for a point. The font size search at the end
// stands apart and works on measures its caller supplies.
constexpr char16_t kSoftHyphen = u'\u00AD';

// A space counts as opening, which glues it to the word after it: "a b" gives the words "a" and "
// b". ProcessWord relies on this when it strips leading spaces at the start of a wrapped line.
bool IsOpening(char16_t c) {
  return c == u'(' || c == u'[' || c == u'{' || c == u' ';
}
bool IsClosing(char16_t c) {
  return c == u'!' || c == u')' || c == u'?' || c == u']' || c == u'}';
}

// Whether a line may break between a and b: a word keeps its leading spaces and its
// trailing punctuation; tabs and "%" stand alone.
bool IsBreak(char16_t a, char16_t b) {
  // This test comes first and so overrides the rule for tabs and "%" below: "(%" and "%)" stay in
  // one piece although "%" otherwise breaks on both sides.
  if (IsOpening(a) || IsClosing(b)) return false;
  return a == u'\t' || b == u'\t' || a == u'%' || b == u'%' || IsOpening(b) || IsClosing(a);
}

// A word's glyphs (one per character) in the order they are seen when it holds
// right-to-left letters: reversed, with its runs of left-to-right letters and digits kept
// in their order and its leading spaces in front.
Ref<PDFGlyphRun> InVisualOrder(const Ref<PDFGlyphRun>& run, core::StringView text) {
  const PDFGlyphList& glyphs = run->Glyphs();
  // The positions of the text are used below as positions in the glyph list. If shaping gave a
  // different number of glyphs than characters, the two can't be matched and the run is returned
  // in its original order.
  if (glyphs.size() != text.size() || !PDFBaseTextUtils::HasRTLMarker(text)) return run;
  const BiDiCharacterClasses& classes = BiDiCharacterClasses::Instance();
  // Characters for which this holds keep their reading order inside the reversed word.
  const auto kept = [&](size_t i) {
    const BiDiCharacterClass characterClass = classes.GetCharacterClass(text[i]);
    return characterClass == BiDiCharacterClass::bccLTR ||
           characterClass == BiDiCharacterClass::bccNumeric;
  };
  size_t start = 0;
  while (start < text.size() && text[start] == u' ') ++start;
  std::vector<size_t> order;
  order.reserve(text.size());
  for (size_t i = 0; i < start; ++i) order.push_back(i);
  // Walks from the last character down to the first one after the leading spaces. With X and Y as
  // right-to-left letters, " Xab1Y" gives the order 0, 5, 2, 3, 4, 1: the space, Y, the run "ab1"
  // unreversed, then X.
  for (size_t i = text.size(); i-- > start;) {
    if (!kept(i)) {
      order.push_back(i);
      continue;
    }
    size_t first = i;
    while (first > start && kept(first - 1)) --first;
    for (size_t k = first; k <= i; ++k) order.push_back(k);
    // The loop's own decrement then steps to the character before the run just copied, so no glyph
    // is taken twice.
    i = first;
  }
  Ref<PDFGlyphRun> visual(run->CreateCompatible());
  for (const size_t i : order) visual->Append(glyphs[i]);
  return visual;
}

// The run with its first glyph's adjustment replaced.
Ref<PDFGlyphRun> WithFirstOffset(const PDFGlyphRun& run, double offset) {
  // Builds a new run, so the one passed in keeps its adjustments. The glyph's former adjustment is
  // dropped, not added to the new one.
  Ref<PDFGlyphRun> copy(run.CreateCompatible());
  const PDFGlyphList& glyphs = run.Glyphs();
  for (size_t i = 0; i < glyphs.size(); ++i) {
    PDFGlyph glyph = glyphs[i];
    if (i == 0) glyph.Offset = offset;
    copy->Append(glyph);
  }
  return copy;
}

}  // namespace

// --- Format ------------------------------------------------------------------------------

PDFStringFormat PDFStringFormat::Create(uint8_t flags) {
  PDFStringFormat format;
  format.FormatFlags = flags;
  return format;
}

// With both margin factors at zero the layout gets the full width of the rectangle, and
// MeasureStringWidth returns the bare glyph width without its 3 percent allowance.
PDFStringFormat PDFStringFormat::CreateGenericTypographic() {
  PDFStringFormat format = Create(kStringFormatLineLimit | kStringFormatNoClip);
  format.Trimming = PDFStringTrimming::stNone;
  format.LeadingMarginFactor = 0;
  format.TrailingMarginFactor = 0;
  return format;
}

// A single "&" disappears and a doubled one becomes one literal "&": "&Save && Exit" gives "Save &
// Exit". A lone "&" at the end is dropped too.
core::String RemoveHotkeyPrefixes(core::StringView text) {
  core::String result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'&') {
      result += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == u'&') {
      result += u'&';
      ++i;
    }
  }
  return result;
}

std::vector<core::String> SplitParagraphs(core::StringView text) {
  std::vector<core::String> paragraphs;
  size_t start = 0;
  // Runs one step past the last character so that the text after the final break is also stored.
  // The result therefore has at least one entry, even for empty text, and "a\r\nb\n" gives "a",
  // "b" and an empty paragraph.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != u'\r' && text[i] != u'\n') continue;
    paragraphs.emplace_back(text.substr(start, i - start));
    // CR LF is one break.
    if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  return paragraphs;
}

// --- Measurer ----------------------------------------------------------------------------

PDFStringMeasurer::PDFStringMeasurer(const PDFFontInfo& fontInfo, const PDFStringFormat& format)
    : PDFStringMeasurer(fontInfo, format, nullptr) {
  // The delegated constructor has already filled the metrics, which the default line spacing
  // needs. It also left the spacing pointer null, so that must be set here before any height of
  // several lines is measured.
  ownLineSpacing_ = std::make_unique<PDFLineSpacing>(metrics_);
  lineSpacing_ = ownLineSpacing_.get();
}

// Glyph widths are in thousandths of the font size, so at size 12 a width of 500 times the factor
// 0.012 gives 6 units. Without font data the metrics are default ones. A line spacing passed in is
// kept as a pointer and must outlive the measurer.
PDFStringMeasurer::PDFStringMeasurer(const PDFFontInfo& fontInfo, const PDFStringFormat& format,
                                     const PDFCustomSpacing* lineSpacing)
    : emFactor_(fontInfo.FontSize / 1000.0),
      fontSize_(fontInfo.FontSize),
      format_(format),
      leadingOffset_(format.LeadingMarginFactor * fontInfo.FontSize),
      lineSpacing_(lineSpacing),
      metrics_(fontInfo.FontData ? fontInfo.FontData->Metrics() : FontFileFontMetrics()),
      trailingOffset_(format.TrailingMarginFactor * fontInfo.FontSize) {}

double PDFStringMeasurer::MeasureStringWidth(const PDFGlyphRun& line) const {
  const double width = MeasureWidth(line);
  if (leadingOffset_ == 0 && trailingOffset_ == 0) return width;
  // The 3 percent allowance applies to the glyphs but not to the margins: a width of 100 with
  // offsets of 2 and 2 gives 107.
  return trailingOffset_ + leadingOffset_ + width * 1.03;
}

// A single line takes its ascent plus descent, while several lines take a full line spacing each,
// so three lines at a spacing of 14 are 42 high before the margin share. No lines give 0, without
// that share.
double PDFStringMeasurer::MeasureStringHeight(int32_t lineCount) const {
  if (lineCount < 1) return 0;
  const double height =
      lineCount == 1
          ? metrics_.GetAscent(fontSize_) + metrics_.GetDescent(fontSize_)
          : lineCount * static_cast<double>(lineSpacing_->GetValue(static_cast<float>(fontSize_)));
  return height + trailingOffset_ * 3 / 4;
}

PDFWidgetStringMeasurer::PDFWidgetStringMeasurer(const PDFFontInfo& fontInfo,
                                                 const PDFStringFormat& format,
                                                 const PDFCustomSpacing* lineSpacing,
                                                 const PDFGlyphRun* spaceRun,
                                                 const PDFInteractiveFormFieldTextState* state)
    : PDFStringMeasurer(fontInfo, format, lineSpacing) {
  // When the font gave no glyph for a space, the space glyph keeps its default value.
  if (spaceRun && !spaceRun->Empty()) spaceGlyph_ = spaceRun->Glyphs()[0];
  if (state) {
    charSpacing_ = state->CharacterSpacing();
    wordSpacing_ = state->WordSpacing();
    // The text state holds the scaling as a percentage; 50 becomes the factor 0.5.
    horizontalScaling_ = state->HorizontalScaling() / 100.0;
  }
}

double PDFWidgetStringMeasurer::MeasureWidth(const PDFGlyphRun& line) const {
  double width = 0;
  for (const PDFGlyph& glyph : line.Glyphs()) {
    // The scaling narrows or widens the glyph but not the spacing added after it. A width of 500
    // at size 10, scaled to 50 percent, with a character spacing of 1, counts 2.5 + 1 = 3.5.
    const double w = glyph.Width * emFactor_ * horizontalScaling_;
    // A glyph without a positive width adds neither width nor character spacing.
    width += w > 0 ? w + charSpacing_ : 0;
    // Spaces are recognized by glyph index, since the characters are no longer at hand here.
    if (glyph.Index == spaceGlyph_.Index) width += wordSpacing_;
  }
  return width;
}

// --- Trimming ----------------------------------------------------------------------------

std::unique_ptr<PDFLineTrimmingAlgorithm> PDFLineTrimmingAlgorithm::CreateAlgorithm(
    PDFStringTrimming trimming, PDFLineFormatter& formatter, const PDFGlyphRun& ellipsis) {
  switch (trimming) {
    case PDFStringTrimming::stCharacter:
      return std::make_unique<PDFLineTrimmingCharAlgorithm>(formatter, ellipsis);
    case PDFStringTrimming::stWord:
      return std::make_unique<PDFLineTrimmingWordAlgorithm>(formatter, ellipsis);
    case PDFStringTrimming::stEllipsisCharacter:
      return std::make_unique<PDFLineTrimmingEllipsisCharAlgorithm>(formatter, ellipsis);
    case PDFStringTrimming::stEllipsisWord:
      return std::make_unique<PDFLineTrimmingEllipsisWordAlgorithm>(formatter, ellipsis);
    case PDFStringTrimming::stNone:
      break;
  }
  // Null stands for no trimming. ProcessWord tests for it and then wraps the last permitted line
  // like any other.
  return nullptr;
}

// Called before a glyph or word is added, so the stored count marks the furthest point at which
// the ellipsis still fits behind what is already on the line. Once the line is too full, the last
// good position stays.
void PDFLineTrimmingAlgorithm::RememberEllipsisPosition() {
  if (formatter_.CurrentLineWidth() + ellipsis_.Width() <= formatter_.LayoutWidth())
    ellipsisPosition_ = formatter_.CurrentLineGlyphCount();
}

void PDFLineTrimmingAlgorithm::ApplyEllipsis() {
  // Position 0 removes nothing. The ellipsis is then added below only if the line as it stands has
  // room for it.
  if (ellipsisPosition_ != 0)
    while (formatter_.CurrentLineGlyphCount() > ellipsisPosition_) formatter_.RemoveLastGlyph();
  if (formatter_.CurrentLineWidth() + ellipsis_.Width() <= formatter_.LayoutWidth())
    formatter_.AddWord(ellipsis_);
}

// Returns true once the line is full, which makes FormatLine close it and drop the rest of the
// paragraph. With a layout width of 1000, an ellipsis of 300 and glyphs of 400, the third glyph
// overflows; the position remembered last is 1, so the line ends up as one glyph and the ellipsis,
// 700 wide.
bool PDFLineTrimmingCharAlgorithm::ProcessWord(const PDFFormatterWord& word) {
  for (const PDFGlyph& glyph : word.Glyphs->Glyphs()) {
    // Worked out before the ellipsis is applied, because ApplyEllipsis changes the width of the
    // line.
    const bool overflows =
        formatter_.CurrentLineWidth() + glyph.Contribution() > formatter_.LayoutWidth();
    if (UsesEllipsis()) {
      RememberEllipsisPosition();
      if (overflows) {
        ApplyEllipsis();
        // In a box too narrow even for the ellipsis the line would stay blank, so the glyph is
        // shown although it overflows.
        if (formatter_.CurrentLineEmpty()) formatter_.AddGlyph(glyph);
        return true;
      }
    } else if (overflows) {
      return true;
    }
    formatter_.AddGlyph(glyph);
  }
  return false;
}

bool PDFLineTrimmingWordAlgorithm::ProcessWord(const PDFFormatterWord& word) {
  const double width = word.Glyphs->Width();
  // A word wider than the whole line can't fit however the text is cut, so at the start of a line
  // it is trimmed by characters instead of vanishing completely.
  if (formatter_.CurrentLineEmpty() && width > formatter_.LayoutWidth())
    return PDFLineTrimmingCharAlgorithm::ProcessWord(word);
  const bool overflows = formatter_.CurrentLineWidth() + width > formatter_.LayoutWidth();
  if (UsesEllipsis()) {
    RememberEllipsisPosition();
    if (overflows) {
      ApplyEllipsis();
      return true;
    }
  } else if (overflows) {
    return true;
  }
  // Goes through the formatter's word method, not straight to its line, so that a right-to-left
  // formatter learns the word's direction.
  formatter_.AddFormatterWord(word);
  return false;
}

// --- Line formatter ----------------------------------------------------------------------

PDFLineFormatter::PDFLineFormatter(int32_t layoutLineCount, double emTabStopInterval,
                                   PDFEditableFontData& fontData, const PDFGlyphRun& ellipsis,
                                   const PDFStringFormat& format, double layoutWidth)
    : emTabStopInterval_(emTabStopInterval),
      fontData_(fontData),
      hyphenRun_(fontData.ProcessString(u"-", 0, true)),
      layoutLineCount_(layoutLineCount),
      layoutWidth_(layoutWidth),
      noWrap_(format.HasFlag(kStringFormatNoWrap)),
      trimmingAlgorithm_(
          PDFLineTrimmingAlgorithm::CreateAlgorithm(format.Trimming, *this, ellipsis)) {}

PDFLineFormatter::~PDFLineFormatter() = default;

// No line is open after construction or Clear, so the methods that add glyphs call this first.
void PDFLineFormatter::EnsureCurrentLine() {
  if (!currentLine_) currentLine_ = fontData_.CreateGlyphRun();
}

// Lets FormatString lay out the same text again with kerning on the same formatter. The layout
// width, line limit and hyphen stay as constructed.
void PDFLineFormatter::Clear() {
  lines_.clear();
  currentLine_ = nullptr;
  shouldAppendHyphen_ = false;
}

PDFGlyphRunList PDFLineFormatter::Lines() const {
  PDFGlyphRunList lines = lines_;
  // A single blank line at the end is left out, so text ending in a line break gets no extra line
  // and empty text gives none. Blank lines between others stay. The formatter's own list is
  // unchanged, as this works on a copy.
  if (!lines.empty() && lines.back()->Empty()) lines.pop_back();
  return lines;
}

void PDFLineFormatter::AddGlyph(const PDFGlyph& glyph) {
  EnsureCurrentLine();
  currentLine_->Append(glyph);
}

void PDFLineFormatter::AddWord(const PDFGlyphRun& word) {
  EnsureCurrentLine();
  currentLine_->Append(word);
}

void PDFLineFormatter::RemoveLastGlyph() {
  if (currentLine_ && !currentLine_->Empty()) currentLine_->RemoveLast();
}

PDFFormatterWord PDFLineFormatter::MakeWord(core::StringView text) {
  PDFFormatterWord word;
  size_t end = text.size();
  while (end > 0 && text[end - 1] == kSoftHyphen) --end;
  // The flag is all that remains of the stripped soft hyphens; ProcessWord needs it to reserve
  // room for a visible hyphen.
  word.EndsWithSoftHyphen = end < text.size();
  word.Text = core::String(text.substr(0, end));
  // The soft hyphen itself shows only as the hyphen at a break.
  word.Glyphs = fontData_.ProcessString(word.Text, flags_, true);
  // An empty run stands in for a failed shaping, so later code can use the word's glyphs without
  // testing for null.
  if (!word.Glyphs) word.Glyphs = fontData_.CreateGlyphRun();
  word.Glyphs = InVisualOrder(word.Glyphs, word.Text);
  const BiDiCharacterClasses& classes = BiDiCharacterClasses::Instance();
  const auto has = [&](BiDiCharacterClass characterClass) {
    return std::any_of(word.Text.begin(), word.Text.end(),
                       [&](char16_t c) { return classes.GetCharacterClass(c) == characterClass; });
  };
  // A word of digits or punctuation alone doesn't count as left to right, and neither does one
  // that mixes both directions.
  word.LeftToRight = has(BiDiCharacterClass::bccLTR) && !has(BiDiCharacterClass::bccRTL);
  word.Width = word.Glyphs->Width();
  return word;
}

void PDFLineFormatter::ApplyTabs(PDFFormatterWord& word, int32_t tabCount) const {
  if (emTabStopInterval_ == 0 || tabCount == 0 || word.Glyphs->Empty()) return;
  const double w = CurrentLineWidth();
  const double t = emTabStopInterval_;
  const double stop = (tabCount + std::ceil(w / t) - 1) * t;
  // The adjustment is in the PDF sense, where a negative number moves the glyph forward: 1500 -
  // 2000 = -500 leaves a gap of 500 before the word.
  word.Glyphs = WithFirstOffset(*word.Glyphs, w - stop);
}

void PDFLineFormatter::AddFormatterWord(const PDFFormatterWord& word) {
  // The direction is set for this one call to AddWord. An ellipsis, which goes to AddWord
  // directly, must not inherit the direction of the word before it.
  wordLeftToRight_ = word.LeftToRight;
  AddWord(*word.Glyphs);
  wordLeftToRight_ = false;
}

void PDFLineFormatter::AddWholeWord(const PDFFormatterWord& word) {
  AddFormatterWord(word);
  // The last word on a line decides whether a break inside the paragraph ends in a hyphen.
  shouldAppendHyphen_ = word.EndsWithSoftHyphen;
}

// Places one word, wrapping as needed. True means that the line was trimmed and the rest of the
// paragraph must be dropped; false means that the word was placed in full.
bool PDFLineFormatter::ProcessWord(PDFFormatterWord word) {
  if (!lines_.empty() && CurrentLineEmpty()) {
    size_t start = 0;
    while (start < word.Text.size() && word.Text[start] == u' ') ++start;
    // The word's text has already lost its soft hyphen, so MakeWord can't find it again and the
    // flag has to be carried over by hand.
    const bool soft = word.EndsWithSoftHyphen;
    if (start > 0) {
      word = MakeWord(core::StringView(word.Text).substr(start));
      word.EndsWithSoftHyphen = soft;
    }
  }
  // While more lines are permitted, words wrap normally. Trimming takes over on the last one, or
  // on the single line of a paragraph when wrapping is off.
  if (trimmingAlgorithm_ && (noWrap_ || layoutLineCount_ == LineCount() + 1))
    return trimmingAlgorithm_->ProcessWord(word);
  if (noWrap_) {
    AddWholeWord(word);
    return false;
  }
  // Room for the hyphen is reserved in advance, since a break right after this word would add it.
  // With 1000 available, 600 used, a word of 300 and a hyphen of 200, the word goes to the next
  // line although it would fit alone.
  const double need = word.Width + (word.EndsWithSoftHyphen ? hyphenRun_->Width() : 0);
  if (layoutWidth_ >= CurrentLineWidth() + need) {
    AddWholeWord(word);
    return false;
  }
  if (CurrentLineEmpty()) {
    // A word wider than the line is split glyph by glyph.
    for (const PDFGlyph& glyph : SplitOrder(*word.Glyphs)) {
      // A glyph that fits joins the line. One wider than an empty line gets a line to itself, so
      // the loop moves on even at a layout width of zero. Otherwise the line is closed first and
      // the glyph starts the next.
      if (CurrentLineWidth() + glyph.Contribution() <= layoutWidth_) {
        AddGlyph(glyph);
      } else if (CurrentLineEmpty()) {
        AddGlyph(glyph);
        FinishLine(true);
      } else {
        FinishLine(true);
        AddGlyph(glyph);
      }
    }
    // The pieces of a split word are not hyphenated, and the soft hyphen at the word's own end is
    // given up.
    shouldAppendHyphen_ = false;
    return false;
  }
  FinishLine(true);
  // The retry starts on an empty line, where the word is placed, split or trimmed, so the
  // recursion goes no deeper than this.
  return ProcessWord(std::move(word));
}

// Stores the open line even when it is blank, which is how an empty paragraph takes up a line. The
// hyphen appears just for a break inside a paragraph, not at its end.
void PDFLineFormatter::FinishLine(bool insideParagraph) {
  if (currentLine_) {
    if (insideParagraph && shouldAppendHyphen_) currentLine_->Append(*hyphenRun_);
    lines_.push_back(std::move(currentLine_));
  }
  currentLine_ = fontData_.CreateGlyphRun();
  shouldAppendHyphen_ = false;
}

void PDFLineFormatter::FormatLine(core::StringView line, uint32_t flags) {
  flags_ = flags;
  EnsureCurrentLine();
  int32_t tabs = 0;
  size_t start = 0;
  // Looks at pairs of neighbours, so the last word is left for the code after the loop. "ab\tcd
  // (x)" gives "ab", then "cd" with one tab counted, and leaves " (x)" as the rest.
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    if (!IsBreak(line[i], line[i + 1])) continue;
    if (line[i] == u'\t') {
      ++tabs;
      // The tab itself belongs to no word; it survives just as a count, which becomes the
      // adjustment of the next word.
      ++start;
      continue;
    }
    PDFFormatterWord word = MakeWord(line.substr(start, i + 1 - start));
    ApplyTabs(word, tabs);
    tabs = 0;
    if (ProcessWord(std::move(word))) {
      FinishLine(false);
      return;
    }
    start = i + 1;
  }
  // Spaces at the end of a paragraph are removed, so they can't force a wrap or shift text that is
  // aligned right or centered. A rest made up of spaces adds no word.
  if (start < line.size()) {
    core::StringView rest = line.substr(start);
    while (!rest.empty() && rest.back() == u' ') rest.remove_suffix(1);
    if (!rest.empty()) {
      PDFFormatterWord word = MakeWord(rest);
      ApplyTabs(word, tabs);
      if (ProcessWord(std::move(word))) {
        FinishLine(false);
        return;
      }
    }
  }
  // An empty paragraph comes straight here and gives a blank line.
  FinishLine(false);
}

// Words arrive in reading order and are put in front of the line, which makes it read from right
// to left. Neighbouring left-to-right words must still read from left to right, so these are
// inserted after one another: "abc" sets the run's end to 3, and " de" goes in there to give "abc
// de" with the end at 6.
void PDFRTLLineFormatter::AddWord(const PDFGlyphRun& word) {
  PDFGlyphRun& line = CurrentLine();
  // The remembered end holds just while the same line has the size it had after the last word. A
  // new line, or glyphs added or removed in between, end the run.
  const bool run = runLine_ == &line && runLineSize_ == line.Glyphs().size();
  if (WordLeftToRight() && run) {
    // After the previous left-to-right word, its leading spaces before it.
    line.Insert(runEnd_, word);
    runEnd_ += word.Glyphs().size();
  } else {
    line.Prepend(word, spaceGlyphIndex_);
    runLine_ = nullptr;
    if (WordLeftToRight()) {
      runLine_ = &line;
      // Spaces are left out of the count, so the next left-to-right word joins directly after the
      // letters.
      runEnd_ = static_cast<size_t>(
          std::count_if(word.Glyphs().begin(), word.Glyphs().end(),
                        [&](const PDFGlyph& glyph) { return glyph.Index != spaceGlyphIndex_; }));
    }
  }
  runLineSize_ = line.Glyphs().size();
}

// The glyphs of a word are held in the order they are seen, so splitting a right-to-left word has
// to start from its right end to put its beginning on the first line.
PDFGlyphList PDFRTLLineFormatter::SplitOrder(const PDFGlyphRun& word) const {
  PDFGlyphList glyphs = word.Glyphs();
  std::reverse(glyphs.begin(), glyphs.end());
  return glyphs;
}

// --- Tabbed formatter --------------------------------------------------------------------

Ref<PDFGlyphRun> PDFTabbedStringFormatter::FormatString(core::StringView line) {
  uint32_t flags = 0;
  if (shouldUseKerning_) flags |= PDFGlyphMappingFlagBit(PDFGlyphMappingFlags::mfUseKerning);
  if (rightToLeft_) flags |= PDFGlyphMappingFlagBit(PDFGlyphMappingFlags::mfDirectionRightToLeft);
  // A line with nothing above the space character, the empty line included, is shaped in one go,
  // and its tabs aren't turned into stops.
  const bool blank = std::all_of(line.begin(), line.end(), [](char16_t c) { return c <= u' '; });
  if (blank) return fontData_.ProcessString(line, flags, true);
  Ref<PDFGlyphRun> run = fontData_.CreateGlyphRun();
  int32_t emptyPieces = 0;
  bool first = true;
  size_t start = 0;
  for (size_t i = 0; i <= line.size(); ++i) {
    if (i < line.size() && line[i] != u'\t') continue;
    const core::StringView piece = line.substr(start, i - start);
    start = i + 1;
    if (piece.empty()) {
      ++emptyPieces;
      continue;
    }
    Ref<PDFGlyphRun> shaped = fontData_.ProcessString(piece, flags, true);
    if (shaped && !shaped->Empty() && emTabStop_ != 0) {
      const double w = run->Width();
      // Before the first text the empty pieces equal the number of tabs; later there is one more
      // tab than empty pieces. For "a\t\tb", with stops every 1000 and "a" 1500 wide, the count is
      // 2, so the stop is (1 + 2) * 1000 = 3000 and the adjustment -1500.
      const int32_t c = first ? emptyPieces : 1 + emptyPieces;
      // The stop after the one the run has passed (rounding would skip a stop once the
      // run is past half way to the next).
      const double stop = (std::floor(w / emTabStop_) + c) * emTabStop_;
      shaped = WithFirstOffset(*shaped, w - stop);
    }
    if (shaped) run->Append(*shaped);
    emptyPieces = 0;
    first = false;
  }
  return run;
}

// --- String formatter --------------------------------------------------------------------

PDFStringFormatter::PDFStringFormatter(const PDFFontInfo& fontInfo)
    : PDFStringFormatter(fontInfo, nullptr) {
  // The font data must be present, as both constructors use it at once. The line spacing created
  // here is owned by the formatter, while one passed to the other constructor is not and must
  // outlive it.
  ownLineSpacing_ = std::make_unique<PDFLineSpacing>(fontInfo.FontData->Metrics());
  lineSpacing_ = ownLineSpacing_.get();
}

PDFStringFormatter::PDFStringFormatter(const PDFFontInfo& fontInfo,
                                       const PDFCustomSpacing* lineSpacing)
    : fontData_(fontInfo.FontData), fontSize_(fontInfo.FontSize), lineSpacing_(lineSpacing) {
  // Shaped once here and shared by later layouts; the ellipsis is therefore not kerned, even when
  // the text is.
  ellipsis_ = fontData_->ProcessString(u"...", 0, true);
  if (Ref<PDFGlyphRun> space = fontData_->ProcessString(u" ", 0, true); space && !space->Empty())
    spaceGlyphIndex_ = space->Glyphs()[0].Index;
}

PDFStringFormatter::~PDFStringFormatter() = default;

int32_t PDFStringFormatter::LayoutLineCount(const PDFRectangle& layoutRect,
                                            const PDFStringFormat& format) const {
  const bool lineLimit = format.HasFlag(kStringFormatLineLimit);
  const FontFileFontMetrics& metrics = fontData_->Metrics();
  const double s = lineSpacing_->GetValue(fontSize_);
  const double h1 = metrics.GetAscent(fontSize_) + metrics.GetDescent(fontSize_);
  const double height = layoutRect.GetHeight();
  // Not even one line fits in full. With the line limit set nothing is laid out; otherwise one
  // cut-off line is allowed if enough of it would show.
  if (h1 > height) return !lineLimit && height >= s * lineAppearanceFactor_ ? 1 : 0;
  if (s <= 0) return 1;
  // The first line needs its ascent and descent, further ones a full spacing. With 12 for the
  // first line, a spacing of 14 and a height of 50, this is 38 / 14 = 2.71, so three lines fit in
  // full. Without the line limit a fourth counts if 0.71 reaches the appearance factor.
  const double f = (height - h1) / s;
  // A huge box is bounded by the lines a text can give anyway.
  const double g = std::floor(std::min(f, 1e9));
  int32_t count = static_cast<int32_t>(g);
  if (!lineLimit && f - g >= lineAppearanceFactor_) ++count;
  return count + 1;
}

PDFGlyphRunList PDFStringFormatter::FormatString(core::StringView text,
                                                 const PDFRectangle& layoutRect,
                                                 double emTabStopInterval, bool useKerning,
                                                 const PDFStringFormat& format) {
  // Written as a negated comparison so that a size that is not a number is refused as well; the
  // size is a divisor below.
  if (!fontData_ || !(fontSize_ > 0)) return {};
  // Records that the lines carry adjustments, from tab stops here or from kerning below. They take
  // effect just when the painter writes glyph offsets.
  showWithGlyphOffsets_ = emTabStopInterval != 0;
  const int32_t lineCount = LayoutLineCount(layoutRect, format);
  const bool cut =
      format.HasFlag(kStringFormatLineLimit) || format.Trimming != PDFStringTrimming::stNone;
  // Turns page units into thousandths of the font size, the unit of glyph widths. A width of 100
  // at size 10 with margin factors of 0.2 each gives (100 - 4) * 1000 / 10 = 9600. Margins wider
  // than the rectangle give 0, not a negative width.
  const double layoutWidth =
      std::max(0.0, (layoutRect.GetWidth() -
                     (format.LeadingMarginFactor + format.TrailingMarginFactor) * fontSize_) *
                        1000 / fontSize_);
  std::unique_ptr<PDFLineFormatter> formatter;
  // Text whose first letter is right to left is laid out right to left (a left-to-right
  // text with a few right-to-left words keeps its words' order).
  if (PDFBaseTextUtils::StartsRightToLeft(text))
    formatter =
        std::make_unique<PDFRTLLineFormatter>(spaceGlyphIndex_, lineCount, emTabStopInterval,
                                              *fontData_, *ellipsis_, format, layoutWidth);
  else
    formatter = std::make_unique<PDFLineFormatter>(lineCount, emTabStopInterval, *fontData_,
                                                   *ellipsis_, format, layoutWidth);
  core::String prepared(text);
  if (format.HotkeyPrefix == PDFHotkeyPrefix::hpHide) prepared = RemoveHotkeyPrefixes(prepared);
  const std::vector<core::String> paragraphs = SplitParagraphs(prepared);
  const uint32_t rtl = format.DirectionRightToLeft
                           ? PDFGlyphMappingFlagBit(PDFGlyphMappingFlags::mfDirectionRightToLeft)
                           : 0;
  bool kerning = useKerning;
  bool restart = true;
  // Runs at most twice over the paragraphs: a restart turns kerning on, and both tests that ask
  // for a restart need it off.
  while (restart) {
    restart = false;
    if (kerning) showWithGlyphOffsets_ = true;
    const uint32_t flags =
        rtl | (kerning ? PDFGlyphMappingFlagBit(PDFGlyphMappingFlags::mfUseKerning) : 0);
    // The text has at least about as many lines as paragraphs, so their number alone can settle
    // the question before any layout is done.
    if (!kerning && ShouldUseKerning(static_cast<int32_t>(paragraphs.size()))) {
      kerning = restart = true;
      continue;
    }
    for (const core::String& paragraph : paragraphs) {
      formatter->FormatLine(paragraph, flags);
      // Once the permitted lines are filled, the remaining paragraphs would be cut anyway and are
      // not laid out.
      if (cut && formatter->LineCount() >= lineCount) break;
      if (!kerning && ShouldUseKerning(formatter->LineCount())) {
        // Kerning changes widths and so the line breaks. The lines made so far are thrown away, so
        // that kerned and unkerned lines don't mix.
        formatter->Clear();
        kerning = restart = true;
        break;
      }
    }
  }
  PDFGlyphRunList lines = formatter->Lines();
  // The loop checks the count after a whole paragraph, which may have gone past it. With no
  // permitted lines, the first paragraph is laid out and then removed here.
  if (cut && lines.size() > static_cast<size_t>(std::max(lineCount, 0)))
    lines.resize(static_cast<size_t>(std::max(lineCount, 0)));
  return lines;
}

// Without a rectangle nothing is wrapped or trimmed: a paragraph becomes one line, however long.
// The point doesn't affect the layout and matters when the lines are painted.
PDFGlyphRunList PDFStringFormatter::FormatString(core::StringView text, core::PointF point,
                                                 double emTabStopInterval, bool useKerning,
                                                 const PDFStringFormat& format) {
  (void)point;
  if (!fontData_) return {};
  showWithGlyphOffsets_ = useKerning || emTabStopInterval != 0;
  PDFTabbedStringFormatter formatter(*fontData_, useKerning, format.DirectionRightToLeft,
                                     emTabStopInterval);
  core::String prepared(text);
  if (format.HotkeyPrefix == PDFHotkeyPrefix::hpHide) prepared = RemoveHotkeyPrefixes(prepared);
  PDFGlyphRunList lines;
  for (const core::String& paragraph : SplitParagraphs(prepared))
    if (Ref<PDFGlyphRun> run = formatter.FormatString(paragraph)) lines.push_back(std::move(run));
  return lines;
}

// --- Painting ----------------------------------------------------------------------------

void PDFStringPaintingStrategy::ShowText(const PDFGlyphRun& line, bool useKerning) {
  const std::vector<uint8_t> data = line.TextData();
  // Without this flag the glyphs' adjustments are not written, so kerning and the gaps made by
  // tabs would both be lost.
  if (useKerning) {
    const std::vector<double> offsets = line.GlyphOffsets();
    constructor_.ShowText(data, offsets);
  } else {
    constructor_.ShowText(data);
  }
}

PDFStringPaintingInsideRectStrategy::PDFStringPaintingInsideRectStrategy(
    PDFCommandConstructor& constructor, const PDFStringMeasurer& measurer, const PDFRectangle& rect)
    : PDFStringPaintingStrategy(constructor, measurer),
      clip_(!measurer.Format().HasFlag(kStringFormatNoClip)),
      rect_(rect) {}

// Gives the top of the first line, from which Draw subtracts the ascent to reach the baseline. For
// a top of 100, a height of 50 and text 20 high, near gives 100, center 85 and far 70. Text higher
// than the rectangle starts above its top when centered.
double PDFStringPaintingInsideRectStrategy::GetFirstLineVerticalPosition(int32_t lineCount) const {
  switch (measurer_.Format().LineAlignment) {
    case PDFStringAlignment::saCenter:
      return rect_.Top - (rect_.GetHeight() - measurer_.MeasureStringHeight(lineCount)) / 2;
    case PDFStringAlignment::saFar:
      return rect_.Top - (rect_.GetHeight() - measurer_.MeasureStringHeight(lineCount));
    case PDFStringAlignment::saNear:
      break;
  }
  return rect_.Top;
}

// The margins count for near and far alignment; centered text ignores them.
double PDFStringPaintingInsideRectStrategy::GetHorizontalPosition(const PDFGlyphRun& line) const {
  switch (measurer_.Format().Alignment) {
    case PDFStringAlignment::saCenter:
      return rect_.Left + (rect_.GetWidth() - measurer_.MeasureWidth(line)) / 2;
    case PDFStringAlignment::saFar:
      return rect_.Right - measurer_.MeasureWidth(line) - measurer_.TrailingOffset();
    case PDFStringAlignment::saNear:
      break;
  }
  return rect_.Left + measurer_.LeadingOffset();
}

void PDFStringPaintingInsideRectStrategy::Clip() {
  if (clip_) constructor_.IntersectClip(rect_);
}

// The point marks the top of the text for near, its middle for center and its bottom for far: at
// 100 with text 20 high, the first line's top is at 100, 110 or 120.
double PDFStringPaintingAtPointStrategy::GetFirstLineVerticalPosition(int32_t lineCount) const {
  switch (measurer_.Format().LineAlignment) {
    case PDFStringAlignment::saCenter:
      return location_.Y + measurer_.MeasureStringHeight(lineCount) / 2;
    case PDFStringAlignment::saFar:
      return location_.Y + measurer_.MeasureStringHeight(lineCount);
    case PDFStringAlignment::saNear:
      break;
  }
  return location_.Y;
}

double PDFStringPaintingAtPointStrategy::GetHorizontalPosition(const PDFGlyphRun& line) const {
  switch (measurer_.Format().Alignment) {
    case PDFStringAlignment::saCenter:
      return location_.X - measurer_.MeasureWidth(line) / 2;
    case PDFStringAlignment::saFar:
      return location_.X - measurer_.MeasureWidth(line) - measurer_.TrailingOffset();
    case PDFStringAlignment::saNear:
      break;
  }
  return location_.X + measurer_.LeadingOffset();
}

std::unique_ptr<PDFStringMeasurer> PDFStringPainter::CreateMeasurer(const PDFFontInfo& fontInfo,
                                                                    const PDFStringFormat& format) {
  return std::make_unique<PDFStringMeasurer>(fontInfo, format);
}

void PDFStringPainter::BeginDrawing() {
  constructor_.SaveGraphicsState();
}

void PDFStringPainter::EndDrawing() {
  constructor_.RestoreGraphicsState();
}

void PDFStringPainter::DrawLines(const PDFGlyphRunList& lines, const PDFFontInfo& fontInfo,
                                 bool useKerning, const PDFStringFormat& format,
                                 const PDFRectangle& rect) {
  // Returns before a measurer or any drawing command is made, so the graphics state isn't saved
  // and restored for nothing.
  if (lines.empty() || !fontInfo.FontData) return;
  const std::unique_ptr<PDFStringMeasurer> measurer = CreateMeasurer(fontInfo, format);
  PDFStringPaintingInsideRectStrategy strategy(constructor_, *measurer, rect);
  Draw(lines, fontInfo, useKerning, strategy, *measurer);
}

void PDFStringPainter::DrawLines(const PDFGlyphRunList& lines, const PDFFontInfo& fontInfo,
                                 bool useKerning, const PDFStringFormat& format,
                                 core::PointF point) {
  if (lines.empty() || !fontInfo.FontData) return;
  const std::unique_ptr<PDFStringMeasurer> measurer = CreateMeasurer(fontInfo, format);
  PDFStringPaintingAtPointStrategy strategy(constructor_, *measurer, point);
  Draw(lines, fontInfo, useKerning, strategy, *measurer);
}

void PDFStringPainter::Draw(const PDFGlyphRunList& lines, const PDFFontInfo& fontInfo,
                            bool useKerning, PDFStringPaintingStrategy& strategy,
                            const PDFStringMeasurer& measurer) {
  PDFEditableFontData& font = *fontInfo.FontData;
  const bool bold = font.NeedEmulateBold();
  const bool italic = font.NeedEmulateItalic();
  const bool underline = font.Underline();
  const bool strikeout = font.Strikeout();
  const double size = fontInfo.FontSize;
  // Saves the state before clipping and before line width and rendering mode change, so that
  // EndDrawing undoes these for whatever is drawn next.
  BeginDrawing();
  const double s = measurer.LineSpacing().GetValue(fontInfo.FontSize);
  const double ascent = font.Metrics().GetAscent(size);
  const double descent = font.Metrics().GetDescent(size);
  const double y0 =
      strategy.GetFirstLineVerticalPosition(static_cast<int32_t>(lines.size())) - ascent;
  // The clip must come before the text begins, since PDF allows no clipping path operators inside
  // a text object.
  strategy.Clip();
  constructor_.BeginText();
  constructor_.SetTextFont(font.Font(), size);
  // A font without a bold face is thickened by stroking the outlines as well as filling them; at
  // size 12 the stroke is 0.4 wide.
  if (bold) {
    constructor_.SetLineWidth(size / 30);
    constructor_.SetTextRenderingMode(PDFTextRenderingMode::trmFillAndStroke);
  }
  // Underlines and strikeouts are collected here and drawn after the text ends, because paths
  // can't be drawn inside a text object.
  std::vector<std::pair<core::PointF, core::PointF>> segments;
  // Upright lines are placed relative to the start of the line before: lines starting at 50 and 40
  // move by 50 and then by -10. The first move is from the origin, so it carries the full height
  // of the first baseline.
  double previousX = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const PDFGlyphRun& line = *lines[i];
    const double x = strategy.GetHorizontalPosition(line);
    const double baseline = y0 - static_cast<double>(i) * s;
    // The oblique matrix sets an absolute position on every line, so it takes the baseline itself
    // and not a step from the previous line.
    if (italic)
      constructor_.SetObliqueTextMatrix(x, baseline);
    else
      constructor_.StartTextLineWithOffsets(x - previousX, i == 0 ? y0 : -s);
    // A blank line shows nothing, but the position has already moved, so the lines after it keep
    // their distance.
    if (!line.Empty()) strategy.ShowText(line, useKerning);
    const double width = measurer.MeasureWidth(line);
    const auto segment = [&](double y) {
      segments.push_back({core::PointF{static_cast<float>(x), static_cast<float>(y)},
                          core::PointF{static_cast<float>(x + width), static_cast<float>(y)}});
    };
    // With an ascent of 9 and a descent of 3 the underline lies 1.5 below the baseline and the
    // strikeout 1.5 above it.
    if (underline) segment(baseline - descent / 2);
    if (strikeout) segment(baseline + ascent / 2 - descent);
    previousX = italic ? 0 : x;
  }
  constructor_.EndText();
  if (!segments.empty()) {
    // Replaces the stroke width set for emulated bold; at size 14 the decoration lines are 1
    // thick.
    constructor_.SetLineWidth(size / 14);
    for (const auto& [begin, end] : segments) constructor_.DrawLine(begin, end);
  }
  EndDrawing();
}

std::unique_ptr<PDFStringMeasurer> PDFWidgetStringPainter::CreateMeasurer(
    const PDFFontInfo& fontInfo, const PDFStringFormat& format) {
  // Measuring with the field's own spacing and scaling keeps aligned lines and underlines in step
  // with text shown under that text state.
  return std::make_unique<PDFWidgetStringMeasurer>(fontInfo, format, lineSpacing_,
                                                   spaceGlyphRun_.get(), state_);
}

// --- Automatic font size -----------------------------------------------------------------

PDFAutoFontSizeCalculator::PDFAutoFontSizeCalculator(core::StringView text, core::SizeF contentSize,
                                                     bool isMultiLine, Measures measures)
    : contentSize_(contentSize),
      isMultiLine_(isMultiLine),
      measures_(std::move(measures)),
      text_(text) {}

// Finds the largest size for which the test is not positive, by halving a range of whole
// hundredths. The test must grow with the size, or the halving may discard the right part. For 4
// to 12 it starts at 8.00. If no size passes, the lower bound is returned, although it doesn't
// fit.
double PDFAutoFontSizeCalculator::SearchFontSize(double low, double high,
                                                 const std::function<double(double)>& test) {
  int32_t lower = static_cast<int32_t>(std::lround(low * 100));
  int32_t upper = static_cast<int32_t>(std::lround(high * 100));
  int32_t found = -1;
  while (lower <= upper) {
    const int32_t middle = lower + (upper - lower) / 2;
    if (test(middle * 0.01) > 0) {
      upper = middle - 1;
    } else {
      found = middle;
      lower = middle + 1;
    }
  }
  return found < 0 ? low : found * 0.01;
}

// A positive result means that the text is too large at this size: type 1 compares the width, 2
// the height of one line, and others the height of all lines.
double PDFAutoFontSizeCalculator::TestValue(int32_t searchType, double size) const {
  switch (searchType) {
    case 1:
      return measures_.TextWidth(size) - contentSize_.Width;
    case 2:
      return measures_.LineHeight(size) - contentSize_.Height;
    default: {
      const double m = measures_.LineHeight(size) / 2;
      // Half a line height is set aside when the em box has height and the content is taller than
      // that. Three lines of 10 in a height of 40 give 30 - (40 - 5) = -5, which fits.
      const double g = measures_.EmBoxHasHeight && contentSize_.Height > m ? m : 0;
      return measures_.LineHeight(size) * lineCount_ - (contentSize_.Height - g);
    }
  }
}

double PDFAutoFontSizeCalculator::CalculateFontSize() {
  if (text_.empty()) return 12;
  if (isMultiLine_) {
    // The lines of a field's value are split at CR, LF or both.
    lineCount_ = static_cast<int32_t>(SplitParagraphs(text_).size());
    // The test reads the line count, so that must be set first. It counts the breaks in the text,
    // not lines that would come from wrapping.
    const double size = SearchFontSize(4, 12, [this](double v) { return TestValue(0, v); });
    return std::clamp(size, 4.0, 12.0);
  }
  // The height search sets the upper bound of the width search, so the result meets both limits:
  // if the height allows 20 and the width 14, the size is 14. Text that fits at no size gets 4.
  const double byHeight = SearchFontSize(4, 148, [this](double v) { return TestValue(2, v); });
  const double size = SearchFontSize(4, byHeight, [this](double v) { return TestValue(1, v); });
  return std::clamp(size, 4.0, 148.0);
}

}  // namespace qv::pdf
