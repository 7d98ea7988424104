#include "apps/docs/dialogs/font_dialog.h"

#include <cmath>

#include "apps/docs/dialogs/dialog_units.h"

namespace qv::apps::docs {

namespace {

using CharOption = wp::RichTextUsedCharacterFormattingOption;

}  // namespace

FontDialog::FontDialog(const wp::MergedCharacterProperties& shown) {
  const wp::CharacterFormattingInfo& info = shown.Info();
  const wp::CharacterFormattingOptions& options = shown.Options();
  auto init = [&](auto& field, CharOption option, auto value) {
    if (options.GetValue(option)) field.Init(value);
  };
  if (options.GetValue(CharOption::UseFontName)) shownFontName_ = fontName_ = info.FontName();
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

std::optional<int32_t> FontDialog::DoubleSize() const {
  const std::optional<double> points = ParseNumber(sizeText_);
  if (!points) return std::nullopt;
  return static_cast<int32_t>(std::lround(*points * 2));
}

bool FontDialog::SizeChanged() const {
  const std::optional<int32_t> size = DoubleSize();
  return size && size != shownSize_;
}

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
  if (*points < kMinSize || *points > kMaxSize) return u"The number must be between 1 and 1638.";
  return {};
}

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
  return fontName_.empty() ? core::String(u"Sample") : fontName_;
}

bool FontDialog::Accept(wp::MergedCharacterProperties& result, core::String& message) const {
  message = Validate();
  if (!message.empty()) return false;
  wp::CharacterFormattingInfo& info = result.Info();
  wp::CharacterFormattingOptions options;
  if (!fontName_.empty() && fontName_ != shownFontName_) {
    info.SetFontName(fontName_);
    options.SetValue(CharOption::UseFontName, true);
  }
  if (SizeChanged()) {
    info.SetDoubleFontSize(*DoubleSize());
    options.SetValue(CharOption::UseDoubleFontSize, true);
  }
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
