#include "apps/docs/dialogs/table_of_contents_dialog_form.h"

#include <algorithm>

#include "platform/graphics/canvas.h"

namespace qv::apps::docs {

namespace ui = platform::ui;

namespace {

// Colours as the canvas takes them (0x00BBGGRR).
constexpr uint32_t kTocPreviewPaper = 0xFFFFFF;
constexpr uint32_t kTocPreviewText = 0x202020;
constexpr uint32_t kTocPreviewLink = 0xC04000;

// One sample entry: the text indented by its level, then the page number after a dotted
// leader at the right edge or after a space.
void DrawTocPreviewEntry(platform::graphics::Canvas& canvas, const TableOfContentsDialog& dialog,
                         const TableOfContentsDialog::PreviewEntry& entry, int y, int width) {
  platform::fonts::FontDescription font;
  font.Name = u"Liberation Serif";
  font.SizeInPoints = entry.Level == 1 ? 11 : 10;
  font.Bold = entry.Level == 1 && dialog.CaptionLabel().empty();
  font.Underline = dialog.UseHyperlinks();
  const uint32_t color = dialog.UseHyperlinks() ? kTocPreviewLink : kTocPreviewText;
  canvas.SetFont(font, color);
  const int x = 10 + (entry.Level - 1) * 18;
  canvas.TextOut(x, y, entry.Text);
  if (!dialog.ShowPageNumbers()) return;
  const core::String page = core::IntToStr(entry.Page);
  const int textRight = x + canvas.TextExtent(entry.Text).Width;
  if (!dialog.RightAlignPageNumbers()) {
    canvas.TextOut(textRight + canvas.TextExtent(u" ").Width, y, page);
    return;
  }
  const int pageLeft = width - 10 - canvas.TextExtent(page).Width;
  canvas.TextOut(pageLeft, y, page);
  // The leader's dots on the text's baseline.
  const int baseline = y + canvas.TextExtent(entry.Text).Height - 4;
  canvas.GetBrush().Color = kTocPreviewText;
  for (int dot = textRight + 6; dot + 2 < pageLeft - 4; dot += 5)
    canvas.FillRect({dot, baseline, dot + 2, baseline + 2});
}

}  // namespace

TableOfContentsDialogForm::TableOfContentsDialogForm(TableOfContentsDialog& dialog,
                                                     core::String& code)
    : DialogForm(u"Table of Contents"), dialog_(dialog) {
  AddLabel(12, 4, 200, u"Print Preview");
  preview_ = &Add<ui::PaintBox>(12, 32, 400, 132);
  preview_->OnPaint = [this](platform::graphics::Canvas& canvas, int width, int height) {
    canvas.GetBrush().Color = kTocPreviewPaper;
    canvas.FillRect({0, 0, width, height});
    canvas.SetBackgroundMode(platform::graphics::BackgroundMode::Transparent);
    int y = 10;
    for (const TableOfContentsDialog::PreviewEntry& entry : dialog_.PreviewEntries()) {
      DrawTocPreviewEntry(canvas, dialog_, entry, y, width);
      y += 26;
    }
  };
  pageNumbers_ = &Add<ui::CheckBox>(12, 176, 400, 24, u"&Show page numbers");
  pageNumbers_->SetChecked(dialog.ShowPageNumbers());
  rightAlign_ = &Add<ui::CheckBox>(12, 204, 400, 24, u"&Right align page numbers");
  rightAlign_->SetChecked(dialog.RightAlignPageNumbers());
  hyperlinks_ = &Add<ui::CheckBox>(12, 232, 400, 24, u"Make the entries &hyperlinks");
  hyperlinks_->SetChecked(dialog.UseHyperlinks());
  AddLabel(12, 266, 110, u"Build from:");
  source_ = &Add<ui::ComboBox>(130, 266, 282, 26);
  for (const core::String& label : dialog.CaptionLabels())
    source_->AddItem(label.empty() ? core::String(u"Headings") : label + u" captions", label);
  source_->SetItemIndex(source_->IndexOfCode(dialog.CaptionLabel()));
  AddLabel(12, 300, 110, u"Show levels:");
  levels_ = &Add<ui::Edit>(130, 300, 60, 26);
  levels_->SetText(dialog.LevelsText());
  outlineLevels_ = &Add<ui::CheckBox>(12, 334, 400, 24, u"Use &outline levels");
  outlineLevels_->SetChecked(dialog.UseOutlineLevels());
  for (ui::CheckBox* box : {pageNumbers_, rightAlign_, hyperlinks_, outlineLevels_})
    box->OnClick = [this] { Refresh(); };
  source_->OnChange = [this] { Refresh(); };
  levels_->OnReturn = [this] { Refresh(); };
  OnOk = [this, &code] {
    Refresh();
    core::String message;
    dialog_.Accept(code, message);
    return message;
  };
  AddButtons();
  Refresh();
}

void TableOfContentsDialogForm::Refresh() {
  dialog_.SetShowPageNumbers(pageNumbers_->Checked());
  dialog_.SetRightAlignPageNumbers(rightAlign_->Checked());
  dialog_.SetUseHyperlinks(hyperlinks_->Checked());
  dialog_.SetUseOutlineLevels(outlineLevels_->Checked());
  if (source_->ItemIndex() >= 0) dialog_.SetCaptionLabel(source_->ItemCode(source_->ItemIndex()));
  dialog_.SetLevelsText(levels_->Text());
  const bool headings = dialog_.CaptionLabel().empty();
  rightAlign_->SetEnabled(dialog_.ShowPageNumbers());
  levels_->SetEnabled(headings);
  outlineLevels_->SetEnabled(headings);
  preview_->Invalidate();
}

}  // namespace qv::apps::docs
