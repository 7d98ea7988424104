// The text layout engine: options, measuring at 600 per inch, the wrapper with break
// candidates, no-wrap spans, forced breaks and Cyrillic syllables, heights, widths and the
// split of a text that does not fit; and the shared instance with its lock.
#include "reports/text/draw_text.h"

#include <algorithm>
#include <cmath>

#include "platform/fonts/font.h"
#include "platform/fonts/font_coverage.h"
#include "platform/fonts/font_metrics.h"
#include "platform/fonts/shaped_text.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/color.h"
#include "platform/text/encoding.h"
#include "reports/foundation/text_functions.h"
#include "reports/text/html_tags.h"

namespace qv::report::text {

using platform::fonts::DescribeFont;
using platform::fonts::FontDescription;
using platform::fonts::FontStyle;
using platform::fonts::FontStyles;
using platform::fonts::StylesOf;

namespace {

int32_t LayoutRound(long double v) {
  return static_cast<int32_t>(std::nearbyint(v));
}

InterpretationsTypes LayoutInterpretations(uint8_t bits) {
  InterpretationsTypes t;
  if (bits & 1) t.Include(InterpretationType::itHTML);
  if (bits & 2) t.Include(InterpretationType::itBBCode);
  return t;
}

HightlightingsTypes LayoutHighlightings(uint8_t bits) {
  HightlightingsTypes t;
  if (bits & 1) t.Include(HightlightingType::ihHTML);
  if (bits & 2) t.Include(HightlightingType::ihBBCode);
  if (bits & 4) t.Include(HightlightingType::ihExpressions);
  if (bits & 8) t.Include(HightlightingType::ihSQL);
  return t;
}

// Letters of Cyrillic syllable breaking, upper case.
constexpr core::StringView kLayoutVowels =
    u"\u0410\u0415\u0401\u0418\u041E\u0423\u042B\u042D\u042E\u042F";
// The two signs are listed among the consonants as well, so a break may fall after a sign, while
// kLayoutSigns keeps one from falling between a letter and the sign that follows it.
constexpr core::StringView kLayoutConsonants =
    u"\u0411\u0412\u0413\u0414\u0416\u0417\u0419\u041A\u041B\u041C\u041D\u041F\u0420\u0421\u0422"
    u"\u0424\u0425\u0426\u0427\u0428\u0429\u042C\u042A";
constexpr core::StringView kLayoutSigns = u"\u042C\u042A";
constexpr char16_t kLayoutShortI = u'\u0419';

bool LayoutIn(core::StringView set, char16_t c) {
  return set.find(c) != core::StringView::npos;
}

bool LayoutHasVowel(core::StringView s) {
  return std::any_of(s.begin(), s.end(), [](char16_t c) { return LayoutIn(kLayoutVowels, c); });
}

// The letter sets hold capitals, so words pass through here before they are compared. Latin and
// the main Cyrillic range lie 32 below their small letters; the letter at U+0451 lies outside that
// range and has its own case.
char16_t LayoutUpper(char16_t c) {
  if (c >= u'a' && c <= u'z') return c - 32;
  if (c >= u'\u0430' && c <= u'\u044F') return c - 32;
  if (c == u'\u0451') return u'\u0401';
  return c;
}

}  // namespace

// The width buffer starts large and GetCharWidths grows it for longer texts. Both built-in steps
// are installed as replaceable callbacks that capture this, which stays valid because the class
// cannot be copied.
DrawText::DrawText() : tempArray_(32768), handler_(std::make_unique<BaseHandler>()) {
  DoTextAdd = [this](const core::String& s, int32_t start, int32_t len) {
    BuiltInTextAdd(s, start, len);
  };
  DoWrapTextLine = [this](const core::String& s, int32_t width, int32_t firstLineWidth,
                          int32_t charSpacing) {
    BuiltInWrapTextLine(s, width, firstLineWidth, charSpacing);
  };
}

// Defined here because the header only declares BaseHandler, and the unique_ptr that owns it needs
// the complete type to delete it.
DrawText::~DrawText() = default;

void DrawText::SetFont(const platform::fonts::Font& font) {
  fontSize_ = font.Size();
  canvas_.Name = font.Name();
  canvas_.Charset = font.Charset();
  canvas_.Style = font.Style();
  // Negative em height in measuring pixels: 10 points give 10 * 600 / 72 = 83.3, stored as -83.
  // MeasureEm turns the sign back.
  canvas_.Height = -LayoutRound(static_cast<long double>(fontSize_) * defPPI_ / 72);
  // The mono setting is read at this moment, so SetUseMonoFont has to come before SetFont to
  // affect the colour.
  canvas_.Color = monoFont_ ? 0 : font.Color();
}

void DrawText::SetCommonOptions(bool wordWrap, bool rtlReading, bool wordBreak, bool clipped,
                                bool wysiwyg, int32_t rotation) {
  wordWrap_ = wordWrap;
  rtlReading_ = rtlReading;
  wordBreak_ = wordBreak;
  wysiwyg_ = wysiwyg;
  // The remainder keeps its sign, so -450 becomes -90; SetText adds 360 to a negative angle before
  // it compares ranges.
  rotation_ = rotation % 360;
  options_ = (rtlReading ? kOptionRtlReading : 0) | (clipped ? kOptionClipped : 0);
}

void DrawText::SetOptions(bool wordWrap, bool htmlTags, bool rtlReading, bool wordBreak,
                          bool clipped, bool wysiwyg, int32_t rotation) {
  handler_->SetAllowTags(htmlTags);
  SetCommonOptions(wordWrap, rtlReading, wordBreak, clipped, wysiwyg, rotation);
}

void DrawText::SetOptions(bool wordWrap, bool htmlTags, uint8_t interpretationType,
                          uint8_t hightlightingType, int32_t colorOffset, bool rtlReading,
                          bool wordBreak, bool clipped, bool wysiwyg, int32_t rotation) {
  // The separate HTML flag can add HTML to the set but does not take it away when the bits already
  // ask for it.
  InterpretationsTypes types = LayoutInterpretations(interpretationType);
  if (htmlTags) types.Include(InterpretationType::itHTML);
  handler_->SetInterpretationType(types);
  handler_->SetHightlightingType(LayoutHighlightings(hightlightingType));
  handler_->SetColorOffset(colorOffset);
  SetCommonOptions(wordWrap, rtlReading, wordBreak, clipped, wysiwyg, rotation);
}

void DrawText::SetOptions(bool wordWrap, uint8_t interpretationType, uint8_t hightlightingType,
                          int32_t colorOffset, bool rtlReading, bool wordBreak, bool clipped,
                          bool wysiwyg, int32_t rotation, const platform::fonts::Font& commentAttr,
                          const platform::fonts::Font& keywordAttr,
                          const platform::fonts::Font& numberAttr,
                          const platform::fonts::Font& stringAttr,
                          const platform::fonts::Font& textAttr,
                          ISynDialectStyle* synDialectStyle) {
  // Passing false for the HTML flag leaves the choice of tag syntaxes to the bits of
  // interpretationType alone.
  SetOptions(wordWrap, false, interpretationType, hightlightingType, colorOffset, rtlReading,
             wordBreak, clipped, wysiwyg, rotation);
  handler_->SetSynDialectStyle(synDialectStyle);
  handler_->SetCommentAttr(commentAttr);
  handler_->SetKeywordAttr(keywordAttr);
  handler_->SetNumberAttr(numberAttr);
  handler_->SetStringAttr(stringAttr);
  handler_->SetTextAttr(textAttr);
}

void DrawText::SetGaps(long double paragraphGap, long double charSpacing, long double lineSpacing) {
  paragraphGap_ = paragraphGap;
  charSpacing_ = charSpacing;
  lineSpacing_ = lineSpacing;
}

void DrawText::SetDimensions(long double scaleX, long double scaleY, long double printScale,
                             const core::Rect& originalRect, const core::Rect& scaledRect) {
  scaleX_ = scaleX;
  scaleY_ = scaleY;
  printScale_ = printScale;
  originalRect_ = originalRect;
  scaledRect_ = scaledRect;
}

// Splits at the first comma: "{,}" gives "{" on the left and "}" on the right. Without a comma the
// whole string becomes the left delimiter and the right one is empty.
void DrawText::SetExpressionDelimiters(core::StringView delimiters) {
  const size_t comma = delimiters.find(u',');
  handler_->SetLeftDlm(core::String(delimiters.substr(0, comma)));
  handler_->SetRightDlm(comma == core::StringView::npos
                            ? core::String()
                            : core::String(delimiters.substr(comma + 1)));
}

// The size is given as 0 because the measuring calls receive the em height separately, from
// MeasureEm.
FontDescription DrawText::MeasureFont() const {
  return DescribeFont(canvas_.Name, canvas_.Style, 0);
}

bool DrawText::NarrowMode() const {
  return canvas_.Charset != platform::fonts::kDefaultCharset && !useDefaultCharset_;
}

bool DrawText::DrawnShaped(core::StringView piece) const {
  // A symbol font's codes and text held in a code page are drawn as they are.
  return !NarrowMode() && canvas_.Charset != platform::fonts::kSymbolCharset &&
         piece.find(u'\t') == core::StringView::npos && platform::fonts::NeedsShaping(piece);
}

// A point is 1/72 inch and the canvas counts 96 pixels per inch, so 12 points give 16 pixels.
int32_t DrawText::DrawnEmOf(const FontDescription& d) {
  return static_cast<int32_t>(std::lround(d.SizeInPoints * 96.0 / 72.0));
}

const std::vector<platform::fonts::FontFallbackRun>& DrawText::FallbackRuns(core::StringView s) {
  fallbackRuns_.clear();
  // A symbol font's characters are codes of its own pictures: nothing stands in for them.
  if (canvas_.Charset != platform::fonts::kSymbolCharset &&
      platform::fonts::NeedsFontFallback(canvas_.Name, s))
    fallbackRuns_ = platform::fonts::SplitByFontFallback(canvas_.Name, s);
  else if (!s.empty())
    fallbackRuns_.push_back({0, static_cast<int32_t>(s.size()), {}});
  return fallbackRuns_;
}

// The step is 300 on the measuring canvas. For a device it is held at 1 or more, because
// GetCharWidths divides by it and a very small scale would round to 0.
int32_t DrawText::TabStep(const platform::graphics::Canvas* target) const {
  // Tab stops every half inch of the layout, on the device as the layout's widths are.
  if (!target) return LayoutRound(defPPI_ / 2.0L);
  if (target->IsPrinterCanvas())
    return std::max(1, LayoutRound((target->PixelsPerInchX() ? target->PixelsPerInchX() : 96) *
                                   printScale_ / 2));
  return std::max(1, LayoutRound(scrPPI_ / 2.0L * scaleX_));
}

// Works in two passes. The first fills the buffer with raw advances, cutting the text at style
// changes and, inside those, at font fallback runs. The second adds spacing, shrinks small
// characters, stretches tabs and, if asked, accumulates. A list number out of range means no
// records, so the whole text takes the current style. The style of the last run stays on the
// measuring canvas, so callers that need the old one must save it.
int32_t DrawText::GetCharWidths(core::StringView s, int32_t list,
                                platform::graphics::Canvas* target, int32_t spacing,
                                bool cumulative, bool consume) {
  const size_t n = s.size();
  if (tempArray_.size() < n) tempArray_.resize(n);
  HTMLTags* records = list >= 0 && list < handler_->Count() ? &handler_->Items(list) : nullptr;
  const auto recordAt = [&](size_t j) -> HTMLTag* {
    return records && j < static_cast<size_t>(records->Count())
               ? &records->Items(static_cast<int32_t>(j))
               : nullptr;
  };
  // Characters the font lacks are measured in the family that shows them.
  const std::vector<platform::fonts::FontFallbackRun>& fallback = FallbackRuns(s);
  FontStyles style = target ? StylesOf(target->Font()) : canvas_.Style;
  // Measures one stretch of a single style and family straight into its own slots of the buffer.
  // When shaping is not wanted or fails, the plain advances are written instead, so the slots do
  // not keep values of an earlier call.
  const auto measurePiece = [&](size_t from, size_t to, const core::String& family) {
    std::span<int32_t> out(tempArray_.data() + from, to - from);
    const core::StringView piece = s.substr(from, to - from);
    // Text of the joining and Indic scripts measures as it shows: shaped.
    const bool shaped = DrawnShaped(piece) && (!target || target->DrawsShapedText());
    if (target) {
      const FontDescription before = target->Font();
      FontDescription d = before;
      if (StylesOf(d) != style || !family.empty())
        d = DescribeFont(family.empty() ? before.Name : family, style, d.SizeInPoints);
      if (!family.empty() || StylesOf(before) != style) target->SetFont(d, target->FontColor());
      if (!shaped || !platform::fonts::GetShapedAdvances(d, DrawnEmOf(d), piece, rtlReading_, out))
        target->GetCharAdvances(piece, out);
      if (!family.empty())
        target->SetFont(DescribeFont(before.Name, style, before.SizeInPoints), target->FontColor());
    } else {
      canvas_.Style = style;
      const FontDescription d = DescribeFont(family.empty() ? canvas_.Name : family, style, 0);
      if (!shaped || !platform::fonts::GetShapedAdvances(d, MeasureEm(), piece, rtlReading_, out))
        platform::fonts::GetCharAdvances(d, MeasureEm(), piece, out);
    }
  };
  // Intersects the style run with the fallback runs. With a style run 0 to 10 and family changes
  // at 4 and 7, it measures 0 to 4, 4 to 7 and 7 to 10.
  const auto measureRun = [&](size_t from, size_t to) {
    for (const platform::fonts::FontFallbackRun& run : fallback) {
      const size_t a = std::max(from, static_cast<size_t>(run.Start));
      const size_t b = std::min(to, static_cast<size_t>(run.Start + run.Length));
      if (a < b) measurePiece(a, b, run.Family);
    }
  };
  size_t runStart = 0;
  for (size_t j = 0; j < n; ++j) {
    HTMLTag* rec = recordAt(j);
    if (rec && !rec->Default) {
      // The characters before the mark are measured before style changes, since they still belong
      // to the old one. A mark on the very first character leaves nothing to measure here.
      if (j > runStart) measureRun(runStart, j);
      runStart = j;
      style = rec->Style;
      if (consume) rec->Default = true;
    }
  }
  if (n > runStart) measureRun(runStart, n);
  // A tab reaches the next tab stop from where it stands.
  const bool tabs = s.find(u'\t') != core::StringView::npos;
  const int64_t tabStep = tabs ? TabStep(target) : 1;
  int64_t total = 0;
  for (size_t j = 0; j < n; ++j) {
    int32_t w = tempArray_[j] + spacing;
    // The added spacing shrinks along with the character: an advance of 50 plus 10 spacing becomes
    // 60 / 1.5 = 40.
    if (const HTMLTag* rec = recordAt(j); rec && rec->Small) w = LayoutRound(w / 1.5L);
    // Replaces the tab's own advance and spacing by the way to the next stop. With a step of 300
    // and 700 already used, it is (2 + 1) * 300 - 700 = 200; a tab standing exactly on a stop
    // takes a full step.
    if (tabs && s[j] == u'\t') w = static_cast<int32_t>((total / tabStep + 1) * tabStep - total);
    total += w;
    tempArray_[j] = cumulative ? static_cast<int32_t>(total) : w;
  }
  return static_cast<int32_t>(total);
}

void DrawText::BuiltInTextAdd(const core::String& s, int32_t start, int32_t len) {
  (void)start;
  (void)len;
  // The flags start at 0; SetText marks the first and last line of the paragraph once the wrapper
  // has returned.
  text_.push_back({s, 0});
}

// A break may follow a consonant that has neither vowel nor sign after it, or a vowel not followed
// by the short I. Both parts need two characters and a vowel. A six-letter word alternating
// consonant and vowel gives 2 and 4: after 6 nothing would be left. Words of up to three letters
// give no break.
std::vector<int32_t> DrawText::CyrillicBreakPositions(core::StringView word) {
  std::vector<int32_t> result;
  const auto len = static_cast<int32_t>(word.size());
  if (len <= 3) return result;
  const auto at = [&](int32_t j) { return word[static_cast<size_t>(j - 1)]; };  // 1-based
  for (int32_t j = 1; j <= len; ++j) {
    const char16_t c = at(j);
    bool candidate = false;
    if (LayoutIn(kLayoutConsonants, c)) {
      candidate =
          j == len || (!LayoutIn(kLayoutVowels, at(j + 1)) && !LayoutIn(kLayoutSigns, at(j + 1)));
    } else if (LayoutIn(kLayoutVowels, c)) {
      // For consonant, vowel, doubled consonant, vowel, the break after position 2 is dropped,
      // while the first of the doubled letters still allows one after position 3.
      candidate = j == len || at(j + 1) != kLayoutShortI;
      // A doubled consonant followed by a vowel stays together with that vowel.
      if (candidate && j <= len - 3 && at(j + 1) == at(j + 2) &&
          LayoutIn(kLayoutConsonants, at(j + 1)) && LayoutIn(kLayoutVowels, at(j + 3)))
        candidate = false;
    }
    if (!candidate) continue;
    const core::StringView head = word.substr(0, static_cast<size_t>(j));
    const core::StringView tail = word.substr(static_cast<size_t>(j), 255);
    if (head.size() >= 2 && tail.size() >= 2 && LayoutHasVowel(head) && LayoutHasVowel(tail))
      result.push_back(j);
  }
  return result;
}

// Wraps one source line greedily. It keeps two things in step: the lines passed to DoTextAdd and
// the handler's record lists, one started by NewLine and a further one split off at each cut.
// CalcWidth and GetOutBoundsText find a line's records by the line's index, so a cut without its
// SplitLine would shift them all.
void DrawText::BuiltInWrapTextLine(const core::String& line, int32_t width, int32_t firstLineWidth,
                                   int32_t charSpacing) {
  handler_->NewLine();
  core::String s = line;
  handler_->ExpandTags(s);
  // Moves the source position past the line break that SetText appends to plainText_ after this
  // line, so that record positions keep pointing into that text.
  handler_->SetPosition(handler_->Position() + 2);
  if (NarrowMode()) {
    // Characters the font's code page cannot hold become its substitute.
    try {
      // The round trip through the code page comes before measuring, so the widths are those of
      // the characters that will be shown. If it throws, the text stays as it was.
      const auto& enc =
          platform::text::Encoding::GetEncoding(foundation::CharsetToCodePage(canvas_.Charset));
      s = enc.GetString(enc.GetBytes(s));
    } catch (const core::Exception&) {
    }
  }
  const int32_t list = handler_->Count() - 1;
  const bool tags = handler_->AllowTags();
  if (s.size() <= 1 || !wordWrap_) {
    // No measuring happens on this path when the line is not wrapped, so the style of a leading
    // change mark is put on the measuring canvas by hand.
    if (list >= 0 && handler_->Items(list).Count() > 0 && !handler_->Items(list).Items(0).Default)
      canvas_.Style = handler_->Items(list).Items(0).Style;
    DoTextAdd(s, 1, static_cast<int32_t>(s.size()));
    return;
  }
  // The change marks are kept, since the records are still needed after wrapping.
  const int32_t total = GetCharWidths(s, list, nullptr, charSpacing, true, false);
  if (total < firstLineWidth) {
    DoTextAdd(s, 1, static_cast<int32_t>(s.size()));
    return;
  }
  // 1-based positions over s; cum(i) is the cumulative width up to character i.
  const auto n = static_cast<int32_t>(s.size());
  // Copied out because the next GetCharWidths call overwrites the shared buffer.
  std::vector<int32_t> cum(tempArray_.begin(), tempArray_.begin() + n);
  const auto cumAt = [&](int32_t i) { return i <= 0 ? 0 : cum[static_cast<size_t>(i - 1)]; };
  // The last record list belongs to the line now being filled, so the position is taken relative
  // to that line's start. A space inside a no-wrap span is thereby passed over as a break
  // candidate.
  const auto noWrapAt = [&](int32_t i, int32_t lineStart) {
    if (!tags || list < 0) return false;
    HTMLTags& recs = handler_->Items(handler_->Count() - 1);
    const int32_t r = i - lineStart;
    return r >= 0 && r < recs.Count() && recs.Items(r).DontWRAP;
  };
  // Returns how many letters of the word starting at p can stay on the line, or 0. The word is
  // followed beyond the overflowing character i to its end, since the syllables depend on all of
  // it. The prefix must be shorter than the i - p letters that fit, which leaves a letter's place
  // for the hyphen: with p = 5 and i = 10, at most 4 letters stay. If i is the space before p, the
  // word is empty.
  const auto syllablePrefix = [&](int32_t p, int32_t i) -> int32_t {
    int32_t e = i;
    while (e <= n && !LayoutIn(u" .,-;", s[static_cast<size_t>(e - 1)])) ++e;
    core::String word =
        s.substr(static_cast<size_t>(p - 1), static_cast<size_t>(std::max(0, e - p)));
    for (char16_t& c : word) c = LayoutUpper(c);
    const std::vector<int32_t> breaks = CyrillicBreakPositions(word);
    int32_t best = 0;
    // The breaks come in increasing order, so the last one accepted is the longest prefix.
    for (int32_t b : breaks)
      if (b < i - p) best = b;
    return best;
  };
  // index is the line's first character, a its last usable space (equal to index while there is
  // none), b the width used up before the line and x the width allowed. With characters 10 wide
  // and a width of 80, "aaa bbb ccc" overflows at i = 9 with a = 8: "aaa bbb" is added and the
  // next line starts at 9 with b = 80.
  int32_t index = 1, a = 1, b = 0, x = firstLineWidth;
  for (int32_t i = 1; i <= n; ++i) {
    // The space is noted before the width test, so a space that itself overflows becomes the break
    // and the word before it stays on the line.
    if (s[static_cast<size_t>(i - 1)] == u' ' && !noWrapAt(i, index)) a = i;
    if (cumAt(i) - b <= x) continue;
    core::String out;
    int32_t brk;
    // A space in the line's first position does not count as a break, because cutting there would
    // add an empty line.
    if (a != index && a > index) {
      out = s.substr(static_cast<size_t>(index - 1), static_cast<size_t>(a - index));
      brk = a;
      int32_t prefix = 0;
      if (wordBreak_ && a < n) prefix = syllablePrefix(a + 1, i);
      if (prefix > 0) {
        // Here the space stays in the line, followed by the syllables and a hyphen: index 1, a = 4
        // and prefix 2 give six characters of s plus the hyphen, and the next line starts at 7.
        out =
            s.substr(static_cast<size_t>(index - 1), static_cast<size_t>(a - index + 1 + prefix)) +
            u"-";
        brk = a + prefix;
        handler_->SplitLine(a - index + 1 + prefix, true);
      } else {
        // The space is left out of the shown line but counted in the split, so the next list
        // begins with the next word.
        handler_->SplitLine(a - index + 1, false);
      }
    } else if (i == index) {
      out = s.substr(static_cast<size_t>(i - 1), 1);
      brk = i;
      handler_->SplitLine(1, false);
    } else {
      // The line has no usable space, so the cut falls inside the word: at a syllable if allowed
      // and found, else just before the overflowing character.
      const int32_t prefix = wordBreak_ ? syllablePrefix(index, i) : 0;
      if (prefix > 0) {
        out = s.substr(static_cast<size_t>(index - 1), static_cast<size_t>(prefix)) + u"-";
        brk = index + prefix - 1;
        handler_->SplitLine(prefix, true);
      } else {
        out = s.substr(static_cast<size_t>(index - 1), static_cast<size_t>(i - index));
        brk = i - 1;
        handler_->SplitLine(i - index, false);
        // Recorded just when the caller did not allow breaking words, so ForcedWordBreak tells
        // that the width was too small for a word.
        if (!wordBreak_) forcedWordBreak_ = true;
      }
    }
    DoTextAdd(out, index, static_cast<int32_t>(out.size()));
    // The rest of the paragraph is left out; SetText sees the limit reached and does not mark this
    // line as the paragraph's last.
    if (lineLimit_ > 0 && text_.size() >= lineLimit_) return;
    index = brk + 1;
    a = index;
    b = cumAt(brk);
    x = width;
    // The loop's increment then resumes at the new line's first character, so characters that did
    // not fit are measured again against the new line.
    i = brk;
  }
  // Nothing is left when the last cut took the final character, such as a trailing space that
  // overflowed; no empty line is added then.
  if (index <= n) {
    const core::String rest = s.substr(static_cast<size_t>(index - 1));
    DoTextAdd(rest, index, static_cast<int32_t>(rest.size()));
  }
}

// Font, options, gaps and dimensions must be set before this call, as the wrapping widths are
// computed from them. Each call discards the previous lines and source text; an empty input ends
// there, leaving no lines.
void DrawText::SetText(std::span<const core::String> text, bool firstParaBreak,
                       int32_t topLineIndex, bool boxLinesOnly) {
  plainText_.clear();
  text_.clear();
  if (text.empty()) return;
  forcedWordBreak_ = false;
  // Resets the limit on every way out, exceptions included, so that a later call without
  // boxLinesOnly lays out its whole text.
  struct LimitScope {
    size_t& Limit;
    ~LimitScope() { Limit = 0; }
  } limitScope{lineLimit_};
  if (boxLinesOnly) {
    const long double pitch = Pitch();
    const long double box = originalRect_.Bottom - originalRect_.Top + 1;
    const long double fit = pitch > 0 ? std::trunc(box / pitch) : 0;
    // GetOutBoundsText needs the records of the first line past the box, so the limit lies beyond
    // what fits: a box of 100 with a pitch of 30 holds 3 lines and gives a limit of 5. The clamp
    // keeps the value in range before the conversion.
    lineLimit_ = static_cast<size_t>(std::clamp<long double>(fit, 0, 1e9)) + 2;
  }
  const FontStyles fontStyle = canvas_.Style;
  handler_->SetDefaults(canvas_.Color, fontSize_, fontStyle);
  // Measuring pixels per layout unit, 600 / 96 = 6.25: a box 200 wide is wrapped at 1250.
  const long double k = static_cast<long double>(defPPI_) / scrPPI_;
  const int32_t r = rotation_ < 0 ? rotation_ + 360 : rotation_;
  // For these angles the lines run along the box's height, so the height serves as wrapping width.
  // An angle of -90 arrives here as 270.
  const bool upright = (r >= 90 && r <= 179) || (r >= 270 && r <= 359);
  const long double w =
      upright ? originalRect_.Bottom - originalRect_.Top : originalRect_.Right - originalRect_.Left;
  for (size_t idx = static_cast<size_t>(std::max(topLineIndex, 0)); idx < text.size(); ++idx) {
    // An empty source line becomes one space, so it still yields a laid-out line and keeps its
    // height.
    const core::String line = text[idx].empty() ? core::String(u" ") : text[idx];
    plainText_ += line;
    plainText_ += u"\r\n";
    if (lineLimit_ > 0 && text_.size() >= lineLimit_) continue;  // kept as source text only
    const size_t before = text_.size();
    // The paragraph gap narrows a paragraph's first line, except where the text's first line
    // continues a paragraph begun earlier.
    const int32_t first =
        firstParaBreak && idx == 0 ? LayoutRound(k * w) : LayoutRound(k * (w - paragraphGap_));
    DoWrapTextLine(line, LayoutRound(k * w), first, LayoutRound(k * charSpacing_));
    // DoWrapTextLine can be replaced and may add nothing; flagging without this test could then
    // touch a line that is not there.
    if (text_.size() > before) {
      text_[before].Flags |= 1;
      // A paragraph cut short by the limit does not end on its last laid-out line.
      if (lineLimit_ == 0 || text_.size() < lineLimit_) text_.back().Flags |= 2;
    }
  }
  // Measuring left the style of the last tagged run on the canvas; the line heights are computed
  // from this style afterwards.
  canvas_.Style = fontStyle;
}

// Has to follow SetText, which rebuilds the lines and their flags. It clears marks at the two ends
// where a paragraph runs on beyond this text.
void DrawText::SetParaBreaks(bool firstParaBreak, bool lastParaBreak) {
  if (text_.empty()) return;
  if (firstParaBreak) text_.front().Flags &= ~1;
  if (lastParaBreak) text_.back().Flags &= ~2;
}

core::String DrawText::DeleteTags(core::StringView txt) {
  core::String s(txt);
  handler_->SetDefaults(canvas_.Color, fontSize_, canvas_.Style);
  handler_->ExpandTags(s);
  return s;
}

core::String DrawText::WrappedText() const {
  core::String s;
  for (size_t i = 0; i < text_.size(); ++i) {
    if (i) s += u"\r\n";
    s += text_[i].Text;
  }
  return s;
}

// The em height also serves as the answer when the font's metrics cannot be read.
int32_t DrawText::GetFontHeight(const FontDescription& font, int32_t emPixels) {
  if (useOldLineHeight_) return emPixels;
  platform::fonts::FontMetrics m;
  if (!platform::fonts::GetEmFontMetrics(font, emPixels, m)) return emPixels;
  return m.Height();
}

long double DrawText::LineHeight() {
  const long double k = static_cast<long double>(defPPI_) / scrPPI_;
  return GetFontHeight(MeasureFont(), MeasureEm()) / k + lineSpacing_;
}

long double DrawText::TextHeight() {
  const long double k = static_cast<long double>(defPPI_) / scrPPI_;
  return MeasureEm() / k;
}

// Without wysiwyg the pitch is rounded to whole screen pixels, the 36 being half the divisor: 10
// points give (960 + 36) / 72 = 13, where the em height of 83 would give 13.28.
long double DrawText::Pitch() {
  if (wysiwyg_) return LineHeight();
  // Points at the measuring font's resolution, which is the screen's.
  return (static_cast<int64_t>(fontSize_) * scrPPI_ + 36) / 72 + lineSpacing_;
}

long double DrawText::CalcHeight() {
  if (text_.empty()) return 0;
  const long double k = static_cast<long double>(defPPI_) / scrPPI_;
  platform::fonts::FontMetrics m;
  long double cell = MeasureEm();
  if (platform::fonts::GetEmFontMetrics(MeasureFont(), MeasureEm(), m)) cell = m.Height();
  // The part by which the character cell exceeds the line height, added once for the last line.
  // With an em of 83, a cell of 95 and no line spacing it is 15.2 - 13.28 = 1.92; a cell that fits
  // adds nothing.
  const long double extra = std::max<long double>(
      0, cell / k - (GetFontHeight(MeasureFont(), MeasureEm()) / k + lineSpacing_));
  long double h = Pitch() * static_cast<long double>(text_.size()) + extra;
  if (lineSpacing_ < 0) h += -lineSpacing_;
  return h;
}

long double DrawText::UnusedSpace() {
  const long double k = static_cast<long double>(defPPI_) / scrPPI_;
  const long double h = GetFontHeight(MeasureFont(), MeasureEm()) / k;
  const long double box = originalRect_.Bottom - originalRect_.Top + 1;
  if (h + lineSpacing_ <= 0) return 0;
  const long double n = std::trunc(box / (h + lineSpacing_));
  if (n == 0) return 0;
  const long double rest = box - (h + lineSpacing_) * n;
  // An exact fit returns a tiny positive value, because 0 already means that no line fits or the
  // line step is not positive. A box of 100 with lines of 25 gives 0.0001, with lines of 30 it
  // gives 10.
  return rest == 0 ? 0.0001L : rest;
}

long double DrawText::CalcWidth() {
  if (text_.empty()) return 0;
  const long double k = static_cast<long double>(defPPI_) / scrPPI_;
  const FontStyles saved = canvas_.Style;
  int64_t widest = 0;
  for (size_t i = 0; i < text_.size(); ++i) {
    const LaidOutLine& line = text_[i];
    int64_t w =
        GetCharWidths(line.Text, static_cast<int32_t>(i), nullptr, 0, false, handler_->AllowTags());
    // Spacing is rounded once for the line instead of per character: 40 characters at 0.06 add 15
    // pixels, whereas 0.375 rounded for each would add none.
    w += LayoutRound(k * static_cast<long double>(line.Text.size()) * charSpacing_);
    if (line.Flags & 1) w += LayoutRound(k * paragraphGap_);
    widest = std::max(widest, w);
  }
  canvas_.Style = saved;
  return widest / k;
}

// Returns one entry more than lineY_, the lower edge of the last line; with no lines recorded the
// result is a single 0.
std::vector<int32_t> DrawText::GetLineY() const {
  std::vector<int32_t> y = lineY_;
  y.push_back(0);
  if (!lineY_.empty()) {
    auto* self = const_cast<DrawText*>(this);
    y.back() = lineY_.back() + LayoutRound(self->LineHeight() * scaleY_) + 1;
  }
  return y;
}

// Splits at the first line that does not fit: the first record of that line holds its position in
// plainText_, where the source is cut. When a cut is made, text_ and plainText_ keep the fitting
// part, so GetInBoundsText must be read after this call to get it. An empty result means nothing
// was left over to return.
core::String DrawText::GetOutBoundsText(bool& paraBreak) {
  paraBreak = false;
  if (text_.empty()) return {};
  const long double pitch = Pitch();
  const long double box = originalRect_.Bottom - originalRect_.Top + 1;
  const int64_t fit = pitch > 0 ? static_cast<int64_t>(std::trunc(box / pitch)) : 0;
  const auto n = static_cast<int32_t>(
      std::min<int64_t>(static_cast<int64_t>(text_.size()), std::max<int64_t>(fit, 0)));
  if (n >= handler_->Count()) return {};
  text_.resize(static_cast<size_t>(n));
  // The last kept line lacks the end-of-paragraph mark, so its paragraph continues in the returned
  // text.
  if (n > 0 && (text_[static_cast<size_t>(n - 1)].Flags & 2) == 0) paraBreak = true;
  HTMLTags& first = handler_->Items(n);
  if (first.Count() == 0) return {};
  const HTMLTag tag = first.Items(0);
  const size_t p = static_cast<size_t>(std::max(tag.Position, 1)) - 1;
  core::String result = p < plainText_.size() ? plainText_.substr(p) : core::String();
  if (paraBreak && !result.empty() && result.front() == u' ') result.erase(0, 1);
  plainText_.resize(std::min(p, plainText_.size()));
  if (wordBreak_) {
    const core::String wrapped = WrappedText() + u"\r\n";
    // With the line break appended, the last shown character stands third from the end. A hyphen
    // added by the wrapper is not in the source text, so it is added to the kept part here.
    if (wrapped.size() > 2 && wrapped.size() >= 3 && wrapped[wrapped.size() - 3] == u'-')
      plainText_ += u"-";
  }
  const InterpretationsTypes types = handler_->InterpretationType();
  // The cut may fall inside formatting whose opening tags stayed in the kept part, so the colour
  // and styles in force there are opened again before the remainder. HTML syntax is used if both
  // syntaxes are on.
  if (types.Has(InterpretationType::itHTML) || types.Has(InterpretationType::itBBCode)) {
    const bool html = types.Has(InterpretationType::itHTML);
    const char16_t l = html ? u'<' : u'[', r = html ? u'>' : u']';
    const uint32_t rgb = platform::graphics::ColorToRGB(tag.Color);
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    core::String color;
    // The low byte is written first: a value of 0x0000FF becomes FF0000.
    for (uint32_t v : {rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF}) {
      color += kHex[v >> 4];
      color += kHex[v & 15];
    }
    core::String prefix = core::String(1, l) + u"font color=\"#" + color + u"\"" + r;
    const auto add = [&](const char16_t* name) { prefix += l + core::String(name) + r; };
    if (tag.SubType == SubStyle::ssSuperscript) add(u"sup");
    if (tag.SubType == SubStyle::ssSubscript) add(u"sub");
    if (tag.Style.Has(FontStyle::Underline)) add(u"u");
    if (tag.Style.Has(FontStyle::Italic)) add(u"i");
    if (tag.Style.Has(FontStyle::Bold)) add(u"b");
    result = prefix + result;
  }
  return result;
}

namespace {

// Gives the shared instance a real lock where the base class does nothing, so callers can bracket
// any DrawText alike. The mutex is recursive: a thread may lock again while holding it, and must
// unlock as many times.
class DrawTextSingletone : public DrawText {
 public:
  void Lock() override { mutex_.lock(); }
  void Unlock() override { mutex_.unlock(); }

 private:
  std::recursive_mutex mutex_;
};

}  // namespace

DrawText& SharedDrawText() {
  // Built on the first call; the language guarantees that threads arriving together still create a
  // single instance. Using it afterwards is serialised just by the callers' Lock and Unlock.
  static DrawTextSingletone shared;
  return shared;
}

}  // namespace qv::report::text
