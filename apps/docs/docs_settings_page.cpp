// The Docs backstage Settings sheet.
#include "apps/docs/docs_settings_page.h"

#include <algorithm>
#include <cstdlib>

#include "apps/docs/docs_settings.h"
#include "core/exception.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/input_controls.h"
#include "platform/ui/scroll_box.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/widget.h"

namespace qv::apps::docs {

namespace ui = platform::ui;

namespace {

// Builds the settings form and carries values between its controls and a DocsFormDesignerSettings.
// Build comes first; until then ShowSettings and ReadSettings do nothing. The save button calls
// OnSaveSettings, through which FormDocs passes its designer's settings to SaveSettings. Radio
// choices travel as indexes, so the two text tables here, the item lists in Build and the two
// choice functions must keep the same order.
constexpr const char16_t* kDocsAlignTexts[] = {u"left", u"center", u"right", u"justify"};
constexpr const char16_t* kDocsPaperTexts[] = {u"a4", u"letter"};
constexpr int kDocsWheelNotch = 120;

int DocsAlignmentChoice(wp::RichTextParagraphAlignment alignment) {
  switch (alignment) {
    case wp::RichTextParagraphAlignment::Left:
      return 0;
    case wp::RichTextParagraphAlignment::Center:
      return 1;
    case wp::RichTextParagraphAlignment::Right:
      return 2;
    case wp::RichTextParagraphAlignment::Justify:
      return 3;
  }
  return -1;
}

// Custom gives -1, which stands for no button. ReadSettings then skips the paper, so a PageSize of
// "a5" from the file survives a save.
int DocsPaperChoice(wp::RichTextPaperKind kind) {
  if (kind == wp::RichTextPaperKind::A4) return 0;
  if (kind == wp::RichTextPaperKind::Letter) return 1;
  return -1;
}

}  // namespace

DocsSettingsPage::DocsSettingsPage() = default;
// Defined here because the header only forward-declares the widgets, and unique_ptr needs their
// full types to delete them.
DocsSettingsPage::~DocsSettingsPage() = default;

void DocsSettingsPage::Build(ui::Container& sheet) {
  column_ = std::make_unique<ui::ScrollBox>();
  heading_ = std::make_unique<ui::Label>(u"Settings");
  fontLabel_ = std::make_unique<ui::Label>(u"Font");
  fontName_ = std::make_unique<ui::FontNameBox>();
  sizeLabel_ = std::make_unique<ui::Label>(u"Font size");
  fontSize_ = std::make_unique<ui::SpinEdit>();
  alignment_ = std::make_unique<ui::RadioGroup>();
  paper_ = std::make_unique<ui::RadioGroup>();
  orientation_ = std::make_unique<ui::RadioGroup>();
  save_ = std::make_unique<ui::Button>(u"Save Settings");

  column_->SetParent(sheet, ui::Align::Client);
  heading_->SetFontSize(20);
  fontSize_->SetRange(1, 1638);
  alignment_->SetCaption(u"Text alignment");
  alignment_->SetItems({u"Left", u"Center", u"Right", u"Justify"});
  paper_->SetCaption(u"Page size");
  paper_->SetItems({u"A4", u"Letter"});
  orientation_->SetCaption(u"Orientation");
  orientation_->SetItems({u"Portrait", u"Landscape"});
  const struct {
    ui::Widget* control;
    int height;
  } rows[] = {{heading_.get(), 40},   {fontLabel_.get(), 24},   {fontName_.get(), 28},
              {sizeLabel_.get(), 24}, {fontSize_.get(), 28},    {alignment_.get(), 130},
              {paper_.get(), 80},     {orientation_.get(), 80}, {save_.get(), 34}};
  for (const auto& row : rows) {
    row.control->SetHeight(row.height);
    column_->Add(*row.control);
  }
  // The callback is tested at click time, so the window may set it after Build, as FormDocs does.
  save_->OnClick = [this] {
    if (OnSaveSettings) OnSaveSettings();
  };
  column_->OnMouseWheel = [this](int delta) {
    if (delta == 0) return false;
    // A delta below one notch still counts as one: 30 / 120 is 0, raised to 1. A delta of -240
    // gives two notches, a step of ten increments, and the position grows because the delta is
    // negative.
    const int notches = std::max(1, std::abs(delta) / kDocsWheelNotch);
    const int step = 5 * column_->VertIncrement() * notches;
    column_->SetVertPosition(column_->VertPosition() + (delta < 0 ? step : -step));
    return true;
  };
}

void DocsSettingsPage::ShowSettings(const DocsFormDesignerSettings& settings) {
  if (!column_) return;
  fontName_->SetText(settings.FontName);
  fontSize_->SetValue(settings.FontSize);
  // The derived values pick the buttons, so a text of "JUSTIFY" shows as Justify, provided
  // UpdateDerived ran after the text last changed.
  alignment_->SetItemIndex(DocsAlignmentChoice(settings.RichTextTextAlign));
  paper_->SetItemIndex(DocsPaperChoice(settings.RichTextPaperKind));
  orientation_->SetItemIndex(settings.PagePortrait ? 0 : 1);
}

void DocsSettingsPage::ReadSettings(DocsFormDesignerSettings& settings) const {
  if (!column_) return;
  const core::String name = fontName_->Text();
  // An emptied font box keeps the former name instead of storing an empty one.
  if (!name.empty()) settings.FontName = name;
  settings.FontSize = fontSize_->Value();
  const int align = alignment_->ItemIndex();
  if (align >= 0 && align < 4) settings.TextAlign = kDocsAlignTexts[align];
  const int paper = paper_->ItemIndex();
  if (paper >= 0 && paper < 2) settings.PageSize = kDocsPaperTexts[paper];
  const int orientation = orientation_->ItemIndex();
  if (orientation == 0 || orientation == 1) settings.PagePortrait = orientation == 0;
  // ApplyDocumentDefaults reads the derived values; without this call a newly chosen Letter would
  // leave new documents on the former paper.
  settings.UpdateDerived();
}

void DocsSettingsPage::SaveSettings(DocsFormDesignerSettings& settings) const {
  ReadSettings(settings);
  settings.Save();
}

}  // namespace qv::apps::docs
