#include "apps/docs/dialogs/table_properties_dialog_form.h"

#include "apps/docs/dialogs/font_dialog_form.h"
#include "platform/graphics/canvas.h"

namespace qv::apps::docs {

namespace ui = platform::ui;

namespace {

const struct {
  const char16_t* caption;
  wp::BorderLineStyle style;
} kTableLineStyles[] = {
    {u"Single", wp::BorderLineStyle::Single},    {u"Double", wp::BorderLineStyle::Double},
    {u"Dotted", wp::BorderLineStyle::Dotted},    {u"Dashed", wp::BorderLineStyle::Dashed},
    {u"Dot dash", wp::BorderLineStyle::DotDash}, {u"Dot dot dash", wp::BorderLineStyle::DotDotDash},
    {u"Thick", wp::BorderLineStyle::Thick},      {u"Triple", wp::BorderLineStyle::Triple}};

const char16_t* const kTableLineWidths[] = {u"1/4 pt", u"1/2 pt",   u"3/4 pt",
                                            u"1 pt",   u"1 1/2 pt", u"2 1/4 pt",
                                            u"3 pt",   u"4 1/2 pt", u"6 pt"};

// ARGB to the canvas's 0x00BBGGRR.
uint32_t TablePreviewColor(wp::AlphaColor color) {
  return ((color >> 16) & 0xFF) | (color & 0xFF00) | ((color & 0xFF) << 16);
}

}  // namespace

TablePropertiesDialogForm::TablePropertiesDialogForm(TablePropertiesDialog& dialog)
    : DialogForm(u"Table Properties"), dialog_(dialog) {
  const char16_t* pageCaptions[] = {u"&Table", u"&Row", u"Col&umn", u"C&ell",
                                    u"&Borders and Shading"};
  const int pageWidths[] = {80, 80, 80, 80, 160};
  int x = 12;
  for (int i = 0; i < 5; ++i) {
    ui::Button& button = Add<ui::Button>(x, 10, pageWidths[i], 28, pageCaptions[i]);
    button.SetCheckable(true);
    button.OnClick = [this, i] { ShowPage(static_cast<Page>(i)); };
    pageButtons_[i] = &button;
    x += pageWidths[i] + 4;
  }
  constexpr int y0 = 56;

  BeginPage(Page::Table);
  AddWidthRow(TablePropertiesDialog::Width::Table, y0);
  AddLabel(12, y0 + 40, 100, u"Alignment:");
  alignment_ = &Add<ui::ComboBox>(116, y0 + 40, 120, 26);
  alignment_->AddItem(u"", u"");
  for (const char16_t* caption : {u"Left", u"Center", u"Right"})
    alignment_->AddItem(caption, caption);
  alignment_->SetItemIndex(dialog.TableAlignment() ? static_cast<int>(*dialog.TableAlignment()) + 1
                                                   : 0);
  alignment_->OnChange = [this] {
    if (alignment_->ItemIndex() > 0)
      dialog_.SetTableAlignment(
          static_cast<TablePropertiesDialog::Alignment>(alignment_->ItemIndex() - 1));
  };
  AddLabel(252, y0 + 40, 110, u"Indent from left:");
  indent_ = &Add<ui::Edit>(366, y0 + 40, 100, 26);
  indent_->SetText(dialog.IndentText());
  EndPage();

  BeginPage(Page::Row);
  heightBox_ = &Add<ui::CheckBox>(12, y0, 140, 26, u"Specify &height:");
  heightBox_->SetChecked(dialog.HeightSpecified());
  height_ = &Add<ui::Edit>(156, y0, 90, 26);
  height_->SetText(dialog.HeightText());
  heightBox_->OnClick = [this] {
    ReadBoxes();
    dialog_.SetHeightSpecified(heightBox_->Checked());
    height_->SetText(dialog_.HeightText());
  };
  AddLabel(262, y0, 100, u"Row height is:");
  heightRule_ = &Add<ui::ComboBox>(366, y0, 100, 26);
  heightRule_->AddItem(u"At least", u"AtLeast");
  heightRule_->AddItem(u"Exactly", u"Exactly");
  heightRule_->SetItemIndex(dialog.HeightExactly() ? 1 : 0);
  heightRule_->OnChange = [this] { dialog_.SetHeightExactly(heightRule_->ItemIndex() == 1); };
  allowBreak_ = &Add<ui::CheckBox>(12, y0 + 40, 454, 24, u"Allow row to brea&k across pages");
  allowBreak_->SetState(dialog.AllowRowToBreak());
  allowBreak_->OnClick = [this] { dialog_.SetAllowRowToBreak(allowBreak_->Checked()); };
  header_ =
      &Add<ui::CheckBox>(12, y0 + 68, 454, 24, u"Repeat as header row at the top of each &page");
  header_->SetState(dialog.RepeatAsHeader());
  header_->OnClick = [this] { dialog_.SetRepeatAsHeader(header_->Checked()); };
  EndPage();

  BeginPage(Page::Column);
  AddWidthRow(TablePropertiesDialog::Width::Column, y0);
  AddLabel(12, y0 + 40, 454, u"The width goes on every cell of the selected columns.");
  EndPage();

  BeginPage(Page::Cell);
  AddWidthRow(TablePropertiesDialog::Width::Cell, y0);
  AddLabel(12, y0 + 40, 130, u"Vertical alignment:");
  cellAlignment_ = &Add<ui::ComboBox>(146, y0 + 40, 120, 26);
  const struct {
    const char16_t* caption;
    wp::VerticalAlignment value;
  } alignments[] = {{u"Top", wp::VerticalAlignment::Top},
                    {u"Center", wp::VerticalAlignment::Center},
                    {u"Bottom", wp::VerticalAlignment::Bottom}};
  cellAlignment_->AddItem(u"", u"");
  for (const auto& a : alignments) {
    const int index = cellAlignment_->AddItem(a.caption, a.caption);
    if (dialog.CellAlignment() == a.value) cellAlignment_->SetItemIndex(index);
  }
  if (cellAlignment_->ItemIndex() < 0) cellAlignment_->SetItemIndex(0);
  cellAlignment_->OnChange = [this] {
    const int index = cellAlignment_->ItemIndex();
    const wp::VerticalAlignment values[] = {
        wp::VerticalAlignment::Top, wp::VerticalAlignment::Center, wp::VerticalAlignment::Bottom};
    if (index > 0) dialog_.SetCellAlignment(values[index - 1]);
  };
  EndPage();

  BeginPage(Page::Borders);
  setting_ = &Add<ui::RadioGroup>(12, y0, 120, 120);
  setting_->SetCaption(u"Setting");
  setting_->SetItems({u"&None", u"Bo&x", u"&All"});
  setting_->SetItemIndex(dialog.BorderSetting() ? static_cast<int>(*dialog.BorderSetting()) : -1);
  setting_->OnClick = [this] {
    if (setting_->ItemIndex() >= 0)
      dialog_.SetBorderSetting(
          static_cast<wp::TablePropertiesBorderSetting>(setting_->ItemIndex()));
    preview_->Invalidate();
  };
  AddLabel(144, y0, 64, u"Style:");
  style_ = &Add<ui::ComboBox>(212, y0, 130, 26);
  for (const auto& s : kTableLineStyles) {
    const int index = style_->AddItem(s.caption, s.caption);
    if (dialog.LineStyle() == s.style) style_->SetItemIndex(index);
  }
  style_->OnChange = [this] {
    if (style_->ItemIndex() >= 0) dialog_.SetLineStyle(kTableLineStyles[style_->ItemIndex()].style);
    preview_->Invalidate();
  };
  AddLabel(144, y0 + 34, 64, u"Color:");
  lineColor_ = &Add<ui::ColorButton>(212, y0 + 34, 130, 26);
  lineColor_->SetAutomaticCaption(u"Automatic");
  lineColor_->SetColor(FontDialogForm::ToButtonColor(dialog.LineColor()));
  lineColor_->OnChange = [this] {
    if (lineColor_->Color() != ui::ColorButton::kBlank)
      dialog_.SetLineColor(FontDialogForm::FromButtonColor(lineColor_->Color()));
    preview_->Invalidate();
  };
  AddLabel(144, y0 + 68, 64, u"Width:");
  lineWidth_ = &Add<ui::ComboBox>(212, y0 + 68, 130, 26);
  for (const char16_t* caption : kTableLineWidths) lineWidth_->AddItem(caption, caption);
  lineWidth_->SetItemIndex(dialog.LineWidthIndex());
  lineWidth_->OnChange = [this] {
    dialog_.SetLineWidthIndex(lineWidth_->ItemIndex());
    preview_->Invalidate();
  };
  AddLabel(144, y0 + 102, 64, u"Apply to:");
  applyTo_ = &Add<ui::ComboBox>(212, y0 + 102, 130, 26);
  applyTo_->AddItem(u"Cell", u"Cell");
  applyTo_->AddItem(u"Table", u"Table");
  applyTo_->SetItemIndex(dialog.BordersOnWholeTable() ? 1 : 0);
  applyTo_->OnChange = [this] { dialog_.SetBordersOnWholeTable(applyTo_->ItemIndex() == 1); };
  AddLabel(12, y0 + 140, 90, u"Shading fill:");
  shading_ = &Add<ui::ColorButton>(106, y0 + 140, 130, 26);
  shading_->SetAutomaticCaption(u"No Color");
  shading_->SetColor(FontDialogForm::ToButtonColor(dialog.Shading()));
  shading_->OnChange = [this] {
    if (shading_->Color() != ui::ColorButton::kBlank)
      dialog_.SetShading(FontDialogForm::FromButtonColor(shading_->Color()));
    preview_->Invalidate();
  };
  AddLabel(358, y0 - 4, 108, u"Preview");
  preview_ = &Add<ui::PaintBox>(358, y0 + 20, 108, 108);
  preview_->OnPaint = [this](platform::graphics::Canvas& canvas, int width, int height) {
    for (const TableBordersPreviewItem& item : dialog_.PreviewItems(width, height)) {
      canvas.GetBrush().Color = TablePreviewColor(item.Color);
      canvas.FillRect(item.Bounds);
    }
  };
  EndPage();

  OnOk = [this] {
    ReadBoxes();
    return dialog_.Validate();
  };
  AddButtons();
  ShowPage(Page::Table);
}

void TablePropertiesDialogForm::BeginPage(Page page) {
  building_ = page;
  pageStart_ = Controls().size();
}

void TablePropertiesDialogForm::EndPage() {
  for (size_t i = pageStart_; i < Controls().size(); ++i)
    pageControls_[Index(building_)].push_back(Controls()[i].get());
}

void TablePropertiesDialogForm::AddWidthRow(TablePropertiesDialog::Width width, int y) {
  const int w = static_cast<int>(width);
  ui::CheckBox& box = Add<ui::CheckBox>(12, y, 140, 26, u"Preferred &width:");
  box.SetChecked(dialog_.WidthSpecified(width));
  ui::Edit& edit = Add<ui::Edit>(156, y, 90, 26);
  edit.SetText(dialog_.WidthText(width));
  AddLabel(262, y, 100, u"Measure in:");
  ui::ComboBox& measure = Add<ui::ComboBox>(366, y, 100, 26);
  measure.AddItem(u"Inches", u"Inches");
  measure.AddItem(u"Percent", u"Percent");
  measure.SetItemIndex(dialog_.WidthInPercent(width) ? 1 : 0);
  box.OnClick = [this, width, &box, &edit] {
    ReadBoxes();
    dialog_.SetWidthSpecified(width, box.Checked());
    edit.SetText(dialog_.WidthText(width));
  };
  measure.OnChange = [this, width, &measure, &edit] {
    ReadBoxes();
    dialog_.SetWidthInPercent(width, measure.ItemIndex() == 1);
    edit.SetText(dialog_.WidthText(width));
  };
  widthBoxes_[w] = &box;
  widthEdits_[w] = &edit;
  measures_[w] = &measure;
}

void TablePropertiesDialogForm::ReadBoxes() {
  for (int i = 0; i < 3; ++i)
    dialog_.SetWidthText(static_cast<TablePropertiesDialog::Width>(i), widthEdits_[i]->Text());
  dialog_.SetIndentText(indent_->Text());
  dialog_.SetHeightText(height_->Text());
}

void TablePropertiesDialogForm::ShowPage(Page page) {
  page_ = page;
  for (int i = 0; i < 5; ++i) {
    pageButtons_[i]->SetChecked(i == Index(page));
    for (ui::Widget* control : pageControls_[i]) control->SetVisible(i == Index(page));
  }
}

}  // namespace qv::apps::docs
