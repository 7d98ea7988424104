#include "apps/docs/dialogs/font_dialog_form.h"

#include <algorithm>

namespace qv::apps::docs {

namespace ui = platform::ui;
using wp::RichTextStrikeoutType;
using wp::RichTextUnderlineType;

namespace {

struct UnderlineItem {
  const char16_t* caption;
  RichTextUnderlineType type;
};
constexpr UnderlineItem kUnderlines[] = {
    {u"(none)", RichTextUnderlineType::None},   {u"Single", RichTextUnderlineType::Single},
    {u"Double", RichTextUnderlineType::Double}, {u"Thick", RichTextUnderlineType::ThickSingle},
    {u"Dotted", RichTextUnderlineType::Dotted}, {u"Dashed", RichTextUnderlineType::Dashed},
    {u"Wave", RichTextUnderlineType::Wave},     {u"Dash dot", RichTextUnderlineType::DashDotted}};

}  // namespace

int32_t FontDialogForm::ToButtonColor(std::optional<wp::AlphaColor> color) {
  if (!color) return ui::ColorButton::kBlank;
  if (*color == 0) return ui::ColorButton::kAutomatic;
  // ARGB to the platform's 0x00BBGGRR.
  return static_cast<int32_t>(((*color >> 16) & 0xFF) | (*color & 0xFF00) |
                              ((*color & 0xFF) << 16));
}

wp::AlphaColor FontDialogForm::FromButtonColor(int32_t color) {
  if (color < 0) return 0;
  const uint32_t bgr = static_cast<uint32_t>(color);
  return 0xFF000000u | ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

FontDialogForm::FontDialogForm(FontDialog& dialog, const core::String& sample)
    : DialogForm(u"Font"), dialog_(dialog), sample_(sample) {
  AddLabel(12, 12, 80, u"Font:");
  font_ = &Add<ui::FontNameBox>(96, 12, 210, 26);
  font_->SetText(dialog.FontName());
  font_->OnChange = [this] {
    dialog_.SetFontName(font_->Text());
    UpdatePreview();
  };
  AddLabel(316, 12, 40, u"Size:");
  size_ = &Add<ui::Edit>(360, 12, 72, 26);
  size_->SetText(dialog.SizeText());
  size_->OnReturn = [this] {
    dialog_.SetSizeText(size_->Text());
    UpdatePreview();
  };

  auto check = [this](int x, int y, core::StringView caption, std::optional<bool> value,
                      std::function<void(bool)> set) -> ui::CheckBox& {
    ui::CheckBox& box = Add<ui::CheckBox>(x, y, 170, 24, caption);
    box.SetChecked(value.value_or(false));
    box.OnClick = [this, &box, set] {
      set(box.Checked());
      UpdatePreview();
    };
    return box;
  };
  bold_ = &check(96, 48, u"&Bold", dialog.Bold(), [this](bool v) { dialog_.SetBold(v); });
  check(260, 48, u"&Italic", dialog.Italic(), [this](bool v) { dialog_.SetItalic(v); });

  AddLabel(12, 84, 80, u"Underline:");
  ui::ComboBox& underline = Add<ui::ComboBox>(96, 84, 150, 26);
  underline.AddItem(u"", u"");
  for (const UnderlineItem& item : kUnderlines) underline.AddItem(item.caption, item.caption);
  underline.SetItemIndex(0);
  if (const std::optional<RichTextUnderlineType> type = dialog.Underline())
    for (size_t i = 0; i < std::size(kUnderlines); ++i)
      if (kUnderlines[i].type == *type) underline.SetItemIndex(static_cast<int>(i) + 1);
  underline.OnChange = [this, &underline] {
    if (underline.ItemIndex() > 0)
      dialog_.SetUnderline(kUnderlines[underline.ItemIndex() - 1].type);
    UpdatePreview();
  };
  check(260, 84, u"&Words only", dialog.UnderlineWordsOnly(),
        [this](bool v) { dialog_.SetUnderlineWordsOnly(v); });

  const std::optional<RichTextStrikeoutType> strike = dialog.Strikeout();
  const std::optional<wp::CharacterFormattingScript> script = dialog.Script();
  AddLabel(12, 124, 80, u"Effects:");
  check(96, 124, u"Stri&kethrough",
        strike ? std::optional(*strike == RichTextStrikeoutType::Single) : std::nullopt,
        [this](bool v) {
          dialog_.SetStrikeout(v ? RichTextStrikeoutType::Single : RichTextStrikeoutType::None);
        });
  check(260, 124, u"Double strikethrough",
        strike ? std::optional(*strike == RichTextStrikeoutType::Double) : std::nullopt,
        [this](bool v) {
          dialog_.SetStrikeout(v ? RichTextStrikeoutType::Double : RichTextStrikeoutType::None);
        });
  check(
      96, 152, u"Su&perscript",
      script ? std::optional(*script == wp::CharacterFormattingScript::Superscript) : std::nullopt,
      [this](bool v) {
        dialog_.SetScript(v ? wp::CharacterFormattingScript::Superscript
                            : wp::CharacterFormattingScript::Normal);
      });
  check(260, 152, u"Su&bscript",
        script ? std::optional(*script == wp::CharacterFormattingScript::Subscript) : std::nullopt,
        [this](bool v) {
          dialog_.SetScript(v ? wp::CharacterFormattingScript::Subscript
                              : wp::CharacterFormattingScript::Normal);
        });
  check(96, 180, u"&All caps", dialog.AllCaps(), [this](bool v) { dialog_.SetAllCaps(v); });
  check(260, 180, u"&Hidden", dialog.Hidden(), [this](bool v) { dialog_.SetHidden(v); });

  auto color = [this](int x, int y, int labelWidth, core::StringView caption,
                      core::StringView automatic, std::optional<wp::AlphaColor> value,
                      std::function<void(wp::AlphaColor)> set) -> ui::ColorButton& {
    AddLabel(x, y, labelWidth, caption);
    ui::ColorButton& button = Add<ui::ColorButton>(x + labelWidth + 4, y, 140, 26);
    button.SetAutomaticCaption(automatic);
    button.SetColor(ToButtonColor(value));
    button.OnChange = [this, &button, set] {
      if (button.Color() != ui::ColorButton::kBlank) set(FromButtonColor(button.Color()));
      UpdatePreview();
    };
    return button;
  };
  foreColor_ = &color(12, 216, 80, u"Font color:", u"Automatic", dialog.ForeColor(),
                      [this](wp::AlphaColor c) { dialog_.SetForeColor(c); });
  color(248, 216, 104, u"Underline color:", u"Automatic", dialog.UnderlineColor(),
        [this](wp::AlphaColor c) { dialog_.SetUnderlineColor(c); });
  color(12, 252, 80, u"Highlight:", u"No Color", dialog.BackColor(),
        [this](wp::AlphaColor c) { dialog_.SetBackColor(c); });

  AddLabel(12, 292, 80, u"Preview");
  ui::Container& frame = Add<ui::Container>(12, 316, 484, 72);
  previewFrame_ = &frame;
  frame.SetBorder(true);
  frame.SetColor(0xFFFFFF);
  preview_ = &Add<ui::Label>(0, 0, 480, 68);
  preview_->SetParentWidget(&frame);
  preview_->SetBounds({2, 2, 480, 68});
  preview_->SetAlignment(ui::TextAlign::Center);
  OnOk = [this] {
    dialog_.SetSizeText(size_->Text());
    return dialog_.Validate();
  };
  AddButtons();
  UpdatePreview();
}

void FontDialogForm::UpdatePreview() {
  dialog_.SetSizeText(size_->Text());
  const wp::CharacterFormattingInfo info = dialog_.PreviewFormatting();
  ui::WidgetFont font;
  font.Name = info.FontName();
  // Points at 96 dots an inch, kept within the preview's height.
  font.PixelHeight = std::clamp(info.DoubleFontSize() * 96 / 144, 6, 48);
  font.Bold = info.FontBold();
  font.Italic = info.FontItalic();
  font.Underline = info.FontUnderlineType() != RichTextUnderlineType::None;
  font.StrikeOut = info.FontStrikeoutType() != RichTextStrikeoutType::None;
  font.Color = info.ForeColor() & 0xFFFFFF;
  preview_->SetFont(font);
  // A highlight behind the sample; the panel's white without one.
  const wp::AlphaColor back = info.BackColor();
  previewFrame_->SetColor(back == 0 ? 0xFFFFFF : static_cast<int32_t>(back & 0xFFFFFF));
  core::String text = dialog_.PreviewText(sample_);
  if (info.AllCaps())
    for (char16_t& c : text)
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  preview_->SetText(text);
}

}  // namespace qv::apps::docs
