#include "apps/docs/dialogs/paragraph_dialog_form.h"

#include <algorithm>

#include "platform/graphics/canvas.h"

namespace qv::apps::docs {

namespace ui = platform::ui;
using Box = ParagraphDialog::Box;
using Flag = ParagraphDialog::Flag;
using wp::RichTextParagraphAlignment;
using wp::RichTextParagraphFirstLineIndent;
using wp::RichTextParagraphLineSpacing;

namespace {

// Items of a box over an enumeration: a blank first item for a mixed value.
template <typename E>
void FillBox(ui::ComboBox& box, std::initializer_list<const char16_t*> captions,
             std::optional<E> value) {
  box.AddItem(u"", u"");
  for (const char16_t* caption : captions) box.AddItem(caption, caption);
  box.SetItemIndex(value ? static_cast<int>(*value) + 1 : 0);
}

}  // namespace

ParagraphDialogForm::ParagraphDialogForm(ParagraphDialog& dialog)
    : DialogForm(u"Paragraph"), dialog_(dialog) {
  AddLabel(12, 12, 84, u"Alignment:");
  alignment_ = &Add<ui::ComboBox>(100, 12, 120, 26);
  FillBox(*alignment_, {u"Left", u"Right", u"Centered", u"Justified"}, dialog.Alignment());
  alignment_->OnChange = [this] {
    if (alignment_->ItemIndex() > 0)
      dialog_.SetAlignment(static_cast<RichTextParagraphAlignment>(alignment_->ItemIndex() - 1));
    UpdatePreview();
  };
  AddLabel(236, 12, 90, u"Outline level:");
  ui::ComboBox& outline = Add<ui::ComboBox>(330, 12, 110, 26);
  outline.AddItem(u"", u"");
  outline.AddItem(u"Body Text", u"0");
  for (int i = 1; i <= 9; ++i) outline.AddItem(u"Level " + core::IntToStr(i), core::IntToStr(i));
  outline.SetItemIndex(dialog.OutlineLevel() ? std::min(*dialog.OutlineLevel(), 9) + 1 : 0);
  outline.OnChange = [this, &outline] {
    if (outline.ItemIndex() > 0) dialog_.SetOutlineLevel(outline.ItemIndex() - 1);
  };

  auto edit = [this](Box box, int x, int y) {
    ui::Edit& e = Add<ui::Edit>(x, y, 110, 26);
    e.SetText(dialog_.Text(box));
    e.OnReturn = [this] { UpdatePreview(); };
    edits_[static_cast<int>(box)] = &e;
  };
  AddLabel(12, 48, 200, u"Indentation");
  AddLabel(12, 76, 84, u"Left:");
  edit(Box::LeftIndent, 100, 76);
  AddLabel(236, 76, 90, u"Right:");
  edit(Box::RightIndent, 330, 76);
  AddLabel(12, 108, 84, u"Special:");
  special_ = &Add<ui::ComboBox>(100, 108, 120, 26);
  FillBox(*special_, {u"(none)", u"First line", u"Hanging"}, dialog.FirstLine());
  AddLabel(236, 108, 90, u"By:");
  edit(Box::FirstLineBy, 330, 108);
  special_->OnChange = [this] {
    if (special_->ItemIndex() > 0) {
      ReadBoxes();
      dialog_.SetFirstLine(
          static_cast<RichTextParagraphFirstLineIndent>(special_->ItemIndex() - 1));
      BoxEdit(Box::FirstLineBy).SetText(dialog_.Text(Box::FirstLineBy));
    }
    UpdatePreview();
  };

  AddLabel(12, 144, 200, u"Spacing");
  AddLabel(12, 172, 84, u"Before:");
  edit(Box::SpacingBefore, 100, 172);
  AddLabel(236, 172, 90, u"After:");
  edit(Box::SpacingAfter, 330, 172);
  AddLabel(12, 204, 84, u"Line spacing:");
  spacing_ = &Add<ui::ComboBox>(100, 204, 120, 26);
  FillBox(*spacing_, {u"Single", u"1.5 lines", u"Double", u"Multiple", u"Exactly", u"At least"},
          dialog.LineSpacing());
  AddLabel(236, 204, 90, u"At:");
  edit(Box::LineSpacingAt, 330, 204);
  spacing_->OnChange = [this] {
    if (spacing_->ItemIndex() > 0) {
      ReadBoxes();
      dialog_.SetLineSpacing(static_cast<RichTextParagraphLineSpacing>(spacing_->ItemIndex() - 1));
      BoxEdit(Box::LineSpacingAt).SetText(dialog_.Text(Box::LineSpacingAt));
    }
    UpdatePreview();
  };

  const struct {
    Flag flag;
    const char16_t* caption;
  } flags[] = {{Flag::WidowOrphanControl, u"&Widow/Orphan control"},
               {Flag::KeepWithNext, u"Keep with ne&xt"},
               {Flag::KeepLinesTogether, u"&Keep lines together"},
               {Flag::PageBreakBefore, u"&Page break before"},
               {Flag::ContextualSpacing, u"&Don't add space between paragraphs of the same style"},
               {Flag::SuppressLineNumbers, u"&Suppress line numbers"},
               {Flag::SuppressHyphenation, u"Don't hyphenate"}};
  // Two a row, the long one alone.
  const int rows[] = {0, 0, 1, 1, 2, 3, 3};
  const int columns[] = {0, 1, 0, 1, 0, 0, 1};
  for (size_t i = 0; i < std::size(flags); ++i) {
    const Flag flag = flags[i].flag;
    const bool wide = flag == Flag::ContextualSpacing;
    ui::CheckBox& box = Add<ui::CheckBox>(columns[i] == 0 ? 12 : 236, 240 + rows[i] * 28,
                                          wide ? 428 : 204, 24, flags[i].caption);
    box.SetState(dialog.GetFlag(flag));
    flags_[static_cast<int>(flag)] = &box;
    box.OnClick = [this, &box, flag] { dialog_.SetFlag(flag, box.Checked()); };
  }
  const int y = 240 + 4 * 28;
  AddLabel(12, y + 4, 80, u"Preview");
  preview_ = &Add<ui::PaintBox>(12, y + 28, 428, 96);
  preview_->OnPaint = [this](platform::graphics::Canvas& canvas, int width, int) {
    for (const ParagraphPreviewBar& bar : dialog_.PreviewBars(width)) {
      canvas.GetBrush().Color = bar.Current ? 0x404040 : 0xC0C0C0;
      canvas.FillRect(bar.Bounds);
    }
  };

  ui::Button& tabs = Add<ui::Button>(12, y + 136, 88, 28, u"&Tabs...");
  tabs.OnClick = [this] {
    if (OnTabs) OnTabs();
  };
  OnOk = [this] {
    ReadBoxes();
    return dialog_.Validate();
  };
  AddButtons();
  UpdatePreview();
}

void ParagraphDialogForm::ReadBoxes() {
  for (int i = 0; i < 6; ++i)
    if (edits_[i]) dialog_.SetText(static_cast<Box>(i), edits_[i]->Text());
}

void ParagraphDialogForm::UpdatePreview() {
  ReadBoxes();
  preview_->Invalidate();
}

}  // namespace qv::apps::docs
