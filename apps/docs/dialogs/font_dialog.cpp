/*
 * Holds the state behind a character formatting dialog and turns it into a preview and a result.
 * The constructor takes in only the values whose option is set, so a value the selection mixes
 * starts blank, and the setters then overwrite single fields. PreviewFormatting lays the fields
 * over the default formatting, and PreviewDrawing reduces that to text, a face, colours and lines.
 * Accept validates first and then writes just the changed fields with their options. Sizes are
 * typed in points but compared and stored in half points.
 */
#include "apps/docs/dialogs/font_dialog.h"

#include <algorithm>
#include <cmath>

#include "apps/docs/dialogs/dialog_units.h"
#include "platform/text/case_mapping.h"

namespace qv::apps::docs {

namespace {

using CharOption = wp::RichTextUsedCharacterFormattingOption;

}  // namespace

// A field whose option is off is never initialised, and that empty state is how the rest of the
// class knows a mixed value: the preview skips it, and Accept leaves it out until it is set.
FontDialog::FontDialog(const wp::MergedCharacterProperties& shown) {
  const wp::CharacterFormattingInfo& info = shown.Info();
  const wp::CharacterFormattingOptions& options = shown.Options();
  auto init = [&](auto& field, CharOption option, auto value) {
    if (options.GetValue(option)) field.Init(value);
  };
  if (options.GetValue(CharOption::UseFontName)) shownFontName_ = fontName_ = info.FontName();
  // A stored size of 21 half points shows as 10.5. A size of zero or less is treated like a mixed
  // one: the text and shownSize_ both stay blank.
  if (options.GetValue(CharOption::UseDoubleFontSize) && info.DoubleFontSize() > 0) {
    shownSize_ = info.DoubleFontSize();
    sizeText_ = FormatNumber(info.DoubleFontSize() / 2.0);
  }
  init(bold_, CharOption::UseFontBold, info.FontBold());
  init(italic_, CharOption::UseFontItalic, info.FontItalic());
  init(underline_, CharOption::UseFontUnderlineType, info.FontUnderlineType());
  init(underlineColor_, CharOption::UseUnderlineColor, info.UnderlineColor());
  init(underlineWordsOnly_, CharOption::UseUnderlineWordsOnly, info.UnderlineWordsOnly());
  init(strikeout_, CharOption::UseFontStrikeoutType, info.FontStrikeoutType());
  init(foreColor_, CharOption::UseForeColor, info.ForeColor());
  init(backColor_, CharOption::UseBackColor, info.BackColor());
  init(script_, CharOption::UseScript, info.Script());
  init(allCaps_, CharOption::UseAllCaps, info.AllCaps());
  init(hidden_, CharOption::UseHidden, info.Hidden());
}

void FontDialog::SetFontName(const core::String& value) {
  fontName_ = core::Trim(value);
}

void FontDialog::SetSizeText(const core::String& value) {
  sizeText_ = core::Trim(value);
}

// Rounds to the nearest half point: 10.4 gives 20.8 and so 21, which is 10.5 points. The range is
// not checked here; that is Validate's part.
std::optional<int32_t> FontDialog::DoubleSize() const {
  const std::optional<double> points = ParseNumber(sizeText_);
  if (!points) return std::nullopt;
  return static_cast<int32_t>(std::lround(*points * 2));
}

// Compares half points and not text, so 10.4 typed over a shown 10.5 is no change, both being 21.
// When no size was shown, a number always counts as a change; a blank or unreadable entry does
// not.
bool FontDialog::SizeChanged() const {
  const std::optional<int32_t> size = DoubleSize();
  return size && size != shownSize_;
}

// An emptied font box is no change, since it leaves no name to apply. Accept repeats this test for
// the name, so the two must stay in step.
bool FontDialog::Changed() const {
  return (!fontName_.empty() && fontName_ != shownFontName_) || SizeChanged() || bold_.Changed() ||
         italic_.Changed() || underline_.Changed() || underlineColor_.Changed() ||
         underlineWordsOnly_.Changed() || strikeout_.Changed() || foreColor_.Changed() ||
         backColor_.Changed() || script_.Changed() || allCaps_.Changed() || hidden_.Changed();
}

core::String FontDialog::Validate() const {
  // A blank size keeps the selection's sizes.
  if (sizeText_.empty()) return {};
  const std::optional<double> points = ParseNumber(sizeText_);
  if (!points) return u"The entry must be a number.";
  // The limits apply to the points as typed, before rounding: 1638.2 is refused although it would
  // round to 3276 half points, exactly 1638. The message spells the limits out, so it has to
  // change along with kMinSize and kMaxSize.
  if (*points < kMinSize || *points > kMaxSize) return u"The number must be between 1 and 1638.";
  return {};
}

// Starts from the default item so that mixed fields still have something to draw. The size is
// settled in three steps: a valid entry, else the shown size, else the default's.
wp::CharacterFormattingInfo FontDialog::PreviewFormatting() const {
  wp::CharacterFormattingInfo info;
  info.CopyFrom(*wp::CharacterFormattingInfo::CreateDefaultItem());
  if (!fontName_.empty()) info.SetFontName(fontName_);
  // An invalid size shows the selection's.
  if (const std::optional<int32_t> size = DoubleSize(); size && Validate().empty())
    info.SetDoubleFontSize(*size);
  else if (shownSize_)
    info.SetDoubleFontSize(*shownSize_);
  if (bold_.Value()) info.SetFontBold(*bold_.Value());
  if (italic_.Value()) info.SetFontItalic(*italic_.Value());
  if (underline_.Value()) info.SetFontUnderlineType(*underline_.Value());
  if (underlineColor_.Value()) info.SetUnderlineColor(*underlineColor_.Value());
  if (underlineWordsOnly_.Value()) info.SetUnderlineWordsOnly(*underlineWordsOnly_.Value());
  if (strikeout_.Value()) info.SetFontStrikeoutType(*strikeout_.Value());
  if (foreColor_.Value()) info.SetForeColor(*foreColor_.Value());
  if (backColor_.Value()) info.SetBackColor(*backColor_.Value());
  if (script_.Value()) info.SetScript(*script_.Value());
  if (allCaps_.Value()) info.SetAllCaps(*allCaps_.Value());
  if (hidden_.Value()) info.SetHidden(*hidden_.Value());
  return info;
}

core::String FontDialog::PreviewText(const core::String& selectionText) const {
  core::String text = core::Trim(selectionText);
  // One line of the selection's first paragraph.
  const size_t end = text.find_first_of(u"\r\n\t\v\f");
  if (end != core::String::npos) text.resize(end);
  if (text.size() > 64) text.resize(64);
  if (!text.empty()) return text;
  // With no selected text the font's name is its own sample; a fixed word stands in when the name
  // is blank too.
  return fontName_.empty() ? core::String(u"Sample") : fontName_;
}

// Reduces an underline kind to a count, a weight and a pattern. Dashed and DashSmallGap come out
// alike, since the patterns have a single short dash.
PreviewLine FontDialog::UnderlineLine(wp::RichTextUnderlineType type) {
  using U = wp::RichTextUnderlineType;
  using P = PreviewLinePattern;
  switch (type) {
    case U::None:
      return {};
    case U::Single:
      return {1, false, P::Solid};
    case U::Dotted:
      return {1, false, P::Dot};
    case U::Dashed:
      return {1, false, P::Dash};
    case U::DashSmallGap:
      return {1, false, P::Dash};
    case U::DashDotted:
      return {1, false, P::DashDot};
    case U::DashDotDotted:
      return {1, false, P::DashDotDot};
    case U::Double:
      return {2, false, P::Solid};
    case U::HeavyWave:
      return {1, true, P::Wave};
    case U::LongDashed:
      return {1, false, P::LongDash};
    case U::ThickSingle:
      return {1, true, P::Solid};
    case U::ThickDotted:
      return {1, true, P::Dot};
    case U::ThickDashed:
      return {1, true, P::Dash};
    case U::ThickDashDotted:
      return {1, true, P::DashDot};
    case U::ThickDashDotDotted:
      return {1, true, P::DashDotDot};
    case U::ThickLongDashed:
      return {1, true, P::LongDash};
    case U::DoubleWave:
      return {2, false, P::Wave};
    case U::Wave:
      return {1, false, P::Wave};
  }
  // Reached only by a value outside the cases above, which still gets a visible line.
  return {1, false, P::Solid};
}

uint32_t FontDialog::CanvasColor(wp::AlphaColor color, uint32_t automatic) {
  // 0 (automatic) and the transparent colours (no highlight) take the automatic one.
  if ((color >> 24) == 0) return automatic;
  // Swaps red and blue and drops the alpha: 0xFF112233 becomes 0x332211. A half-transparent colour
  // thus comes out as if it were opaque.
  return ((color >> 16) & 0xFF) | (color & 0xFF00) | ((color & 0xFF) << 16);
}

FontPreviewDrawing FontDialog::PreviewDrawing(const core::String& selectionText) const {
  const wp::CharacterFormattingInfo info = PreviewFormatting();
  FontPreviewDrawing d;
  d.Text = PreviewText(selectionText);
  if (info.AllCaps()) d.Text = platform::text::ToUpper(d.Text);
  // A 72-point size is drawn at 36. The clamp works on the line's size, so the smaller face of
  // super- and subscript can still fall below the minimum: a 4-point line gives about 2.7 points.
  d.LinePoints = std::clamp(static_cast<float>(info.DoubleFontSize()) / 2, kMinPreviewPoints,
                            kMaxPreviewPoints);
  d.Face.Name = info.FontName();
  d.Face.Bold = info.FontBold();
  d.Face.Italic = info.FontItalic();
  d.Face.SizeInPoints = d.LinePoints;
  // Super- and subscript at two thirds of the size, raised a third or lowered a sixth.
  switch (info.Script()) {
    // On a 12-point line superscript is drawn at 8 points and raised by 4; subscript is drawn at 8
    // and lowered by 2.
    case wp::CharacterFormattingScript::Superscript:
      d.Face.SizeInPoints = d.LinePoints * 2 / 3;
      d.BaselineShift = d.LinePoints / 3;
      break;
    case wp::CharacterFormattingScript::Subscript:
      d.Face.SizeInPoints = d.LinePoints * 2 / 3;
      d.BaselineShift = -d.LinePoints / 6;
      break;
    default:
      break;
  }
  d.Ink = CanvasColor(info.ForeColor(), 0x000000);
  // Without alpha the optional stays empty, which tells the drawing code to fill nothing behind
  // the text.
  if ((info.BackColor() >> 24) != 0) d.Highlight = CanvasColor(info.BackColor(), 0xFFFFFF);
  d.Underline = UnderlineLine(info.FontUnderlineType());
  // Ink must be set by now, because an automatic underline takes it over: red text gets a red
  // underline.
  d.UnderlineInk = CanvasColor(info.UnderlineColor(), d.Ink);
  d.UnderlineWordsOnly = info.UnderlineWordsOnly();
  const wp::RichTextStrikeoutType strike = info.FontStrikeoutType();
  if (strike != wp::RichTextStrikeoutType::None)
    d.Strikeout.Count = strike == wp::RichTextStrikeoutType::Double ? 2 : 1;
  d.Hidden = info.Hidden();
  return d;
}

// On invalid input result stays untouched and message holds the reason; on success message is
// empty.
bool FontDialog::Accept(wp::MergedCharacterProperties& result, core::String& message) const {
  message = Validate();
  if (!message.empty()) return false;
  wp::CharacterFormattingInfo& info = result.Info();
  // Collects only the changes and replaces the incoming options at the end, so the marks for
  // shared values do not survive. Values in info that were not changed stay as they came, but
  // without an option.
  wp::CharacterFormattingOptions options;
  if (!fontName_.empty() && fontName_ != shownFontName_) {
    info.SetFontName(fontName_);
    options.SetValue(CharOption::UseFontName, true);
  }
  if (SizeChanged()) {
    // SizeChanged is true only when DoubleSize has a value, so the dereference holds, and Validate
    // has already checked the range.
    info.SetDoubleFontSize(*DoubleSize());
    options.SetValue(CharOption::UseDoubleFontSize, true);
  }
  // Value and option are written together or not at all, as the option is what marks the value as
  // changed in the result.
  auto put = [&](const auto& field, CharOption option, auto set) {
    if (field.Changed() && field.Value()) {
      set(*field.Value());
      options.SetValue(option, true);
    }
  };
  put(bold_, CharOption::UseFontBold, [&](bool v) { info.SetFontBold(v); });
  put(italic_, CharOption::UseFontItalic, [&](bool v) { info.SetFontItalic(v); });
  put(underline_, CharOption::UseFontUnderlineType,
      [&](wp::RichTextUnderlineType v) { info.SetFontUnderlineType(v); });
  put(underlineColor_, CharOption::UseUnderlineColor,
      [&](wp::AlphaColor v) { info.SetUnderlineColor(v); });
  put(underlineWordsOnly_, CharOption::UseUnderlineWordsOnly,
      [&](bool v) { info.SetUnderlineWordsOnly(v); });
  put(strikeout_, CharOption::UseFontStrikeoutType,
      [&](wp::RichTextStrikeoutType v) { info.SetFontStrikeoutType(v); });
  put(foreColor_, CharOption::UseForeColor, [&](wp::AlphaColor v) { info.SetForeColor(v); });
  put(backColor_, CharOption::UseBackColor, [&](wp::AlphaColor v) { info.SetBackColor(v); });
  put(script_, CharOption::UseScript, [&](wp::CharacterFormattingScript v) { info.SetScript(v); });
  put(allCaps_, CharOption::UseAllCaps, [&](bool v) { info.SetAllCaps(v); });
  put(hidden_, CharOption::UseHidden, [&](bool v) { info.SetHidden(v); });
  result.Options() = options;
  return true;
}

}  // namespace qv::apps::docs
