/*
 * Lays out the style window and connects its controls to an EditStyleDialog. The two style boxes
 * write each choice to the logic at once, while the name is handed over only on OK. The Font and
 * Paragraph buttons open further windows on copies of the formatting and copy them back when
 * confirmed. The preview keeps no state: each paint reads the logic again, so a change of
 * formatting needs only an Invalidate.
 */
#include "apps/docs/dialogs/edit_style_dialog_form.h"

#include <algorithm>

#include "apps/docs/dialogs/font_dialog_form.h"
#include "apps/docs/dialogs/paragraph_dialog_form.h"
#include "platform/fonts/font_description.h"
#include "platform/graphics/canvas.h"
#include "wordprocessor/model/styles/style_base.h"

namespace qv::apps::docs {

namespace ui = platform::ui;

namespace {

constexpr char16_t kStyleSample[] = u"Sample text of the style, as its paragraphs show it.";

core::String StyleKindCaption(wp::StyleType kind) {
  switch (kind) {
    case wp::StyleType::CharacterStyle:
      return u"Character";
    case wp::StyleType::TableStyle:
      return u"Table";
    default:
      return u"Paragraph";
  }
}

// The names as items, the empty name as "(no style)"; the current one chosen.
void FillStyleBox(ui::ComboBox& box, const std::vector<core::String>& names,
                  const core::String& current) {
  // Each item carries the real name as its code, so choosing "(no style)" hands back the empty
  // name and not the caption.
  for (const core::String& name : names)
    box.AddItem(name.empty() ? core::String(EditStyleDialogForm::kNoStyle) : name, name);
  // A negative index, for a name that is not listed, becomes the first item. The callers attach
  // OnChange only after this call, so filling a box does not write to the dialog.
  box.SetItemIndex(std::max(box.IndexOfCode(current), 0));
}

}  // namespace

EditStyleDialogForm::EditStyleDialogForm(EditStyleDialog& dialog)
    : DialogForm(dialog.Title()), dialog_(dialog) {
  // Set before any button can be pressed, since EditFont and EditParagraph call it without testing
  // for an empty function.
  RunModal = [](DialogForm& form) { return form.ShowModal() == ui::ModalResult::OK; };
  AddLabel(12, 12, 190, u"Name:");
  name_ = &Add<ui::Edit>(206, 12, 300, 26);
  name_->SetText(dialog.Name());
  AddLabel(12, 46, 190, u"Style type:");
  AddLabel(206, 46, 300, StyleKindCaption(dialog.Kind()));
  AddLabel(12, 80, 190, u"Style based on:");
  base_ = &Add<ui::ComboBox>(206, 80, 300, 26);
  FillStyleBox(*base_, dialog.BaseStyleNames(), dialog.BaseStyleName());
  base_->OnChange = [this] { dialog_.SetBaseStyleName(base_->ItemCode(base_->ItemIndex())); };
  AddLabel(12, 114, 190, u"Style for following paragraph:");
  next_ = &Add<ui::ComboBox>(206, 114, 300, 26);
  FillStyleBox(*next_, dialog.NextStyleNames(), dialog.NextStyleName());
  next_->SetEnabled(dialog.HasNextStyle());
  next_->OnChange = [this] { dialog_.SetNextStyleName(next_->ItemCode(next_->ItemIndex())); };

  AddLabel(12, 152, 200, u"Preview");
  preview_ = &Add<ui::PaintBox>(12, 176, 494, 120);
  preview_->OnPaint = [this](platform::graphics::Canvas& canvas, int width, int height) {
    // Read on each paint, so the sample follows whatever the Font window last stored.
    const wp::CharacterFormattingInfo font = dialog_.Font().PreviewFormatting();
    platform::fonts::FontDescription description;
    description.Name = font.FontName();
    // Points kept within the preview's height.
    description.SizeInPoints = std::clamp(font.DoubleFontSize() / 2.0f, 6.0f, 24.0f);
    description.Bold = font.FontBold();
    description.Italic = font.FontItalic();
    description.Underline = font.FontUnderlineType() != wp::RichTextUnderlineType::None;
    description.StrikeOut = font.FontStrikeoutType() != wp::RichTextStrikeoutType::None;
    // The document's 0xAARRGGBB as the canvas's red-in-the-low-byte colour; automatic is black.
    const uint32_t argb = font.ForeColor();
    // Red and blue trade places and alpha is dropped: 0xFF112233 becomes 0x332211.
    canvas.SetFont(description, ((argb & 0xFF) << 16) | (argb & 0xFF00) | ((argb >> 16) & 0xFF));
    canvas.SetBackgroundMode(platform::graphics::BackgroundMode::Transparent);
    // A character style has no paragraph to lay out, so the sample is just centred vertically.
    if (!dialog_.Paragraph()) {
      canvas.TextOut(12, (height - canvas.TextExtent(kStyleSample).Height) / 2, kStyleSample);
      return;
    }
    // The paragraph's lines are the sample in its font, between its neighbours' bars.
    const std::vector<ParagraphPreviewBar> bars = dialog_.Paragraph()->PreviewBars(width);
    const auto first = std::find_if(bars.begin(), bars.end(), [](auto& b) { return b.Current; });
    // Without a bar for the current paragraph there is no place to put the sample, and the
    // dereferences below would be invalid.
    if (first == bars.end()) return;
    // The search starts at a current bar, so it stops at least one past `first`, and stepping back
    // by one stays in range. `last` ends the first unbroken run of current bars.
    const auto last = std::find_if(first, bars.end(), [](auto& b) { return !b.Current; }) - 1;
    const core::Size extent = canvas.TextExtent(kStyleSample);
    // How much taller the sample is than the bars it replaces. If the bars span 30 and the text is
    // 20 high, shift is -10 and the bars after it move up by 10, which keeps the gap below the
    // text.
    const int32_t shift = extent.Height - (last->Bounds.Bottom - first->Bounds.Top);
    int32_t x = first->Bounds.Left;
    // Alignment applies only when the sample fits. With Left 40, a width of 400 and a text 300
    // wide, right gives 140 and centre gives 90; a wider text starts at the left edge.
    if (extent.Width < first->Bounds.Width()) {
      switch (dialog_.Paragraph()->PreviewFormatting().Alignment()) {
        case wp::RichTextParagraphAlignment::Right:
          x = first->Bounds.Right - extent.Width;
          break;
        case wp::RichTextParagraphAlignment::Center:
          x = first->Bounds.Left + (first->Bounds.Width() - extent.Width) / 2;
          break;
        default:
          break;
      }
    }
    canvas.GetBrush().Color = 0xC0C0C0;
    for (auto bar = bars.begin(); bar != bars.end(); ++bar) {
      // The current paragraph's bars are left out because the sample text stands in for them.
      if (bar->Current) continue;
      core::Rect bounds = bar->Bounds;
      if (bar > last) {
        bounds.Top += shift;
        bounds.Bottom += shift;
      }
      canvas.FillRect(bounds);
    }
    canvas.SaveClip();
    // Cuts off a sample too wide for the box; the saved clip is restored straight after the text.
    canvas.IntersectClipRect({0, 0, width, height});
    canvas.TextOut(x, first->Bounds.Top, kStyleSample);
    canvas.RestoreClip();
  };

  fontButton_ = &Add<ui::Button>(12, 310, 100, 28, u"&Font...");
  fontButton_->OnClick = [this] { EditFont(); };
  paragraphButton_ = &Add<ui::Button>(120, 310, 100, 28, u"&Paragraph...");
  paragraphButton_->OnClick = [this] { EditParagraph(); };
  paragraphButton_->SetEnabled(dialog.Paragraph() != nullptr);

  // The bool from Accept can be dropped: each refusal leaves a non-empty message, and that is what
  // this handler returns.
  OnOk = [this] {
    dialog_.SetName(name_->Text());
    core::String message;
    dialog_.Accept(message);
    return message;
  };
  AddButtons();
}

void EditStyleDialogForm::EditFont() {
  // The window works on a copy, kept only when it closes by OK.
  FontDialog font = dialog_.Font();
  FontDialogForm window(font, kStyleSample);
  if (!RunModal(window)) return;
  // Assigns into the existing object, so the FontDialog owned by the logic stays the same one and
  // keeps its baseline for Changed through the copy.
  dialog_.Font() = font;
  preview_->Invalidate();
}

void EditStyleDialogForm::EditParagraph() {
  // The button is disabled for character styles, but the method checks again before it
  // dereferences the null page.
  if (!dialog_.Paragraph()) return;
  ParagraphDialog paragraph = *dialog_.Paragraph();
  ParagraphDialogForm window(paragraph);
  if (!RunModal(window)) return;
  *dialog_.Paragraph() = paragraph;
  preview_->Invalidate();
}

}  // namespace qv::apps::docs
