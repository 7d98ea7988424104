/*
 * Lays out five labelled boxes filled from the dialog logic, and on OK copies them back into it
 * before asking it to accept. The caller's results are written through references during OK, not
 * when the form is built.
 */
#include "apps/docs/dialogs/hyperlink_dialog_form.h"

namespace qv::apps::docs {

namespace ui = platform::ui;

namespace {

// The frames a link may open in, as the file formats name them.
const std::vector<core::String>& HyperlinkTargetFrames() {
  static const std::vector<core::String> frames = {u"_blank", u"_self", u"_parent", u"_top"};
  return frames;
}

}  // namespace

HyperlinkDialogForm::HyperlinkDialogForm(HyperlinkDialog& dialog, core::StringView title,
                                         wp::HyperlinkInfo& info, wp::TextToDisplaySource& source,
                                         core::String& text)
    : DialogForm(title) {
  constexpr int kLabelWidth = 120, kBoxLeft = 140, kBoxWidth = 300, kRow = 34;
  int y = 8;
  // Labels the row and returns its top while moving y on for the next one: the first call gives 8,
  // the second 42.
  auto row = [&](core::StringView label) {
    AddLabel(12, y, kLabelWidth, label);
    const int top = y;
    y += kRow;
    return top;
  };
  display_ = &Add<ui::Edit>(kBoxLeft, row(u"Text to display:"), kBoxWidth, 26);
  display_->SetText(dialog.DisplayText);
  address_ = &Add<ui::Edit>(kBoxLeft, row(u"Address:"), kBoxWidth, 26);
  address_->SetText(dialog.Address);
  bookmark_ = &Add<ui::ComboEdit>(kBoxLeft, row(u"Bookmark:"), kBoxWidth, 26);
  bookmark_->SetItems(dialog.Bookmarks());
  bookmark_->SetText(dialog.Bookmark);
  toolTip_ = &Add<ui::Edit>(kBoxLeft, row(u"ScreenTip:"), kBoxWidth, 26);
  toolTip_->SetText(dialog.ToolTip);
  target_ = &Add<ui::ComboEdit>(kBoxLeft, row(u"Target frame:"), kBoxWidth, 26);
  target_->SetItems(HyperlinkTargetFrames());
  target_->SetText(dialog.Target);
  // Holds references to the caller's objects, so they must outlive the form.
  OnOk = [this, &dialog, &info, &source, &text] {
    dialog.DisplayText = display_->Text();
    dialog.Address = address_->Text();
    dialog.Bookmark = bookmark_->Text();
    dialog.ToolTip = toolTip_->Text();
    dialog.Target = target_->Text();
    core::String message;
    // The returned bool can be dropped because message is empty exactly when Accept succeeds.
    dialog.Accept(info, source, text, message);
    return message;
  };
  AddButtons();
}

}  // namespace qv::apps::docs
