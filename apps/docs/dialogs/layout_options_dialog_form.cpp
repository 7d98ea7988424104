/*
 * Builds the Layout Options window and keeps it in step with the LayoutOptionsDialog it refers to,
 * which holds the values and decides which of them apply. Combo boxes and check boxes write to the
 * logic as soon as they change, while the ten text boxes are read together by ReadBoxes, on Return
 * or OK. ReadBoxes ends by showing the logic's texts again, so the window displays what the logic
 * made of the input. UpdateEnabled asks the logic which controls apply and runs once at the end of
 * construction and after a change of wrapping style or alignment. The logic is held by reference
 * and must outlive the window.
 */
#include "apps/docs/dialogs/layout_options_dialog_form.h"

namespace qv::apps::docs {

namespace ui = platform::ui;
using LayoutBox = LayoutOptionsDialog::Box;

namespace {

// Adds the captions in the order given and then selects `index`. The items come first so that the
// index has an entry to select. Callers cast item indexes straight to enum values, so the order of
// the captions has to follow the numeric order of the enum.
ui::ComboBox& FillLayoutBox(ui::ComboBox& box, std::initializer_list<const char16_t*> captions,
                            int index) {
  for (const char16_t* caption : captions) box.AddItem(caption, caption);
  box.SetItemIndex(index);
  return box;
}

}  // namespace

LayoutOptionsDialogForm::LayoutOptionsDialogForm(LayoutOptionsDialog& dialog)
    : DialogForm(u"Layout"), dialog_(dialog) {
  auto heading = [this](int y, core::StringView text) { AddLabel(12, y, 300, text).SetBold(true); };
  // Creates the edit for one Box value and files it under that value in edits_, which is how
  // ReadBoxes, ShowBoxes and BoxEdit find it. Each of the ten slots needs one call, because those
  // methods use the pointers without a null check. The handler captures only `this`, since it
  // outlives the constructor's locals.
  auto edit = [this](LayoutBox box, int x, int y) {
    ui::Edit& e = Add<ui::Edit>(x, y, 90, 26);
    e.SetText(dialog_.Text(box));
    e.OnReturn = [this] { ReadBoxes(); };
    edits_[static_cast<int>(box)] = &e;
  };

  heading(8, u"Text Wrapping");
  AddLabel(12, 40, 110, u"Wrapping style:");
  wrapStyle_ = &Add<ui::ComboBox>(126, 40, 150, 26);
  // The index 0 here is provisional. The real style is selected after the inline entry has been
  // added, because that style may be the inline one, at index 6, which does not exist yet.
  FillLayoutBox(
      *wrapStyle_,
      {u"Square", u"Tight", u"Through", u"Top and bottom", u"Behind text", u"In front of text"}, 0);
  // Appended last, so the six styles before it keep the indexes 0 to 5 that are cast to WrapStyle.
  // An object that is not inline is not offered this entry.
  if (dialog.IsInline()) wrapStyle_->AddItem(u"In line with text", u"In line with text");
  wrapStyle_->SetItemIndex(static_cast<int>(dialog.GetWrapStyle()));
  // Set after the initial selection, so filling the box cannot write back to the logic. The other
  // handlers of this window are set in the same order.
  wrapStyle_->OnChange = [this] {
    dialog_.SetWrapStyle(static_cast<LayoutOptionsDialog::WrapStyle>(wrapStyle_->ItemIndex()));
    // The style decides whether the side, the distances and the position apply, so the logic must
    // have the new style before this call.
    UpdateEnabled();
  };
  AddLabel(292, 40, 70, u"Wrap text:");
  wrapSide_ = &Add<ui::ComboBox>(366, 40, 130, 26);
  FillLayoutBox(*wrapSide_, {u"Both sides", u"Left only", u"Right only", u"Largest only"},
                static_cast<int>(dialog.WrapSide()));
  wrapSide_->OnChange = [this] {
    dialog_.SetWrapSide(static_cast<wp::DrawingObjectTextWrapSide>(wrapSide_->ItemIndex()));
  };
  AddLabel(12, 74, 200, u"Distance from text:");
  AddLabel(12, 104, 50, u"Top:");
  edit(LayoutBox::DistanceTop, 66, 104);
  AddLabel(170, 104, 60, u"Bottom:");
  edit(LayoutBox::DistanceBottom, 234, 104);
  AddLabel(12, 136, 50, u"Left:");
  edit(LayoutBox::DistanceLeft, 66, 136);
  AddLabel(170, 136, 60, u"Right:");
  edit(LayoutBox::DistanceRight, 234, 136);

  heading(176, u"Position");
  AddLabel(12, 208, 110, u"Horizontal:");
  horizontalAlignment_ = &Add<ui::ComboBox>(126, 208, 150, 26);
  FillLayoutBox(*horizontalAlignment_,
                {u"Absolute position", u"Left", u"Centered", u"Right", u"Inside", u"Outside"},
                static_cast<int>(dialog.HorizontalAlignment()));
  horizontalAlignment_->OnChange = [this] {
    dialog_.SetHorizontalAlignment(
        static_cast<wp::RichTextShapeHorizontalAlignment>(horizontalAlignment_->ItemIndex()));
    // The horizontal offset can be typed only with an absolute position, so a new alignment may
    // switch its box on or off. The "relative to" boxes change no enabled state and need no such
    // call.
    UpdateEnabled();
  };
  AddLabel(292, 208, 70, u"relative to");
  horizontalType_ = &Add<ui::ComboBox>(366, 208, 130, 26);
  FillLayoutBox(*horizontalType_,
                {u"Page", u"Character", u"Column", u"Margin", u"Left margin", u"Right margin",
                 u"Inside margin", u"Outside margin"},
                static_cast<int>(dialog.HorizontalRelativeTo()));
  horizontalType_->OnChange = [this] {
    dialog_.SetHorizontalRelativeTo(
        static_cast<wp::RichTextShapeRelativeHorizontalPosition>(horizontalType_->ItemIndex()));
  };
  AddLabel(12, 240, 110, u"Position:");
  edit(LayoutBox::HorizontalOffset, 126, 240);
  AddLabel(12, 280, 110, u"Vertical:");
  verticalAlignment_ = &Add<ui::ComboBox>(126, 280, 150, 26);
  FillLayoutBox(*verticalAlignment_,
                {u"Absolute position", u"Top", u"Centered", u"Bottom", u"Inside", u"Outside"},
                static_cast<int>(dialog.VerticalAlignment()));
  verticalAlignment_->OnChange = [this] {
    dialog_.SetVerticalAlignment(
        static_cast<wp::RichTextShapeVerticalAlignment>(verticalAlignment_->ItemIndex()));
    UpdateEnabled();
  };
  AddLabel(292, 280, 70, u"relative to");
  verticalType_ = &Add<ui::ComboBox>(366, 280, 130, 26);
  FillLayoutBox(*verticalType_,
                {u"Page", u"Line", u"Paragraph", u"Margin", u"Top margin", u"Bottom margin",
                 u"Inside margin", u"Outside margin"},
                static_cast<int>(dialog.VerticalRelativeTo()));
  verticalType_->OnChange = [this] {
    dialog_.SetVerticalRelativeTo(
        static_cast<wp::RichTextShapeRelativeVerticalPosition>(verticalType_->ItemIndex()));
  };
  AddLabel(12, 312, 110, u"Position:");
  edit(LayoutBox::VerticalOffset, 126, 312);
  overlap_ = &Add<ui::CheckBox>(12, 346, 200, 24, u"Allow overlap");
  overlap_->SetChecked(dialog.AllowOverlap());
  overlap_->OnClick = [this] { dialog_.SetAllowOverlap(overlap_->Checked()); };

  heading(384, u"Size");
  AddLabel(12, 416, 60, u"Height:");
  edit(LayoutBox::Height, 76, 416);
  AddLabel(190, 416, 100, u"Scale height:");
  edit(LayoutBox::ScaleHeight, 294, 416);
  AddLabel(12, 448, 60, u"Width:");
  edit(LayoutBox::Width, 76, 448);
  AddLabel(190, 448, 100, u"Scale width:");
  edit(LayoutBox::ScaleWidth, 294, 448);
  lock_ = &Add<ui::CheckBox>(12, 482, 200, 24, u"Lock aspect ratio");
  lock_->SetChecked(dialog.LockAspectRatio());
  lock_->OnClick = [this] { dialog_.SetLockAspectRatio(lock_->Checked()); };

  // Reads the boxes first, so text typed without pressing Return still counts. Accept reports a
  // refusal through `message`, and that text is what the handler returns.
  OnOk = [this] {
    ReadBoxes();
    core::String message;
    dialog_.Accept(message);
    return message;
  };
  AddButtons();
  // Has to come after all the controls are created, since it dereferences the combo boxes, the
  // overlap box and most of the edits.
  UpdateEnabled();
}

void LayoutOptionsDialogForm::ReadBoxes() {
  // Only the boxes the user typed in: a box the logic filled keeps the logic's text.
  std::vector<std::pair<LayoutBox, core::String>> typed;
  // All ten boxes are compared before any text is handed over. SetText may change the logic's text
  // for another box, for example a width that follows a typed height, and comparing after that
  // would take the untouched width box for typed input. Disabled boxes are compared too, so text
  // typed before a box was switched off is still passed on.
  for (int i = 0; i < 10; ++i) {
    const auto box = static_cast<LayoutBox>(i);
    const core::String text = edits_[i]->Text();
    if (text != dialog_.Text(box)) typed.emplace_back(box, text);
  }
  // Applied in the order of the Box values, so where two typed boxes affect each other the later
  // one has the last word.
  for (const auto& [box, text] : typed) dialog_.SetText(box, text);
  ShowBoxes();
}

void LayoutOptionsDialogForm::ShowBoxes() {
  for (int i = 0; i < 10; ++i) edits_[i]->SetText(dialog_.Text(static_cast<LayoutBox>(i)));
}

void LayoutOptionsDialogForm::UpdateEnabled() {
  wrapSide_->SetEnabled(dialog_.WrapSideApplies());
  for (LayoutBox box : {LayoutBox::DistanceTop, LayoutBox::DistanceBottom, LayoutBox::DistanceLeft,
                        LayoutBox::DistanceRight})
    BoxEdit(box).SetEnabled(dialog_.DistancesApply());
  // Covers both axes and the overlap box. The two offsets need this and a further condition, so
  // they are handled separately below.
  const bool positioned = dialog_.PositionApplies();
  for (platform::ui::Widget* box : std::initializer_list<platform::ui::Widget*>{
           horizontalAlignment_, horizontalType_, verticalAlignment_, verticalType_, overlap_})
    box->SetEnabled(positioned);
  // With the alignment "Left", for instance, the offset box is off while the alignment and
  // "relative to" boxes stay on. With None, shown as "Absolute position", the offset box is on as
  // well.
  BoxEdit(LayoutBox::HorizontalOffset)
      .SetEnabled(positioned &&
                  dialog_.HorizontalAlignment() == wp::RichTextShapeHorizontalAlignment::None);
  BoxEdit(LayoutBox::VerticalOffset)
      .SetEnabled(positioned &&
                  dialog_.VerticalAlignment() == wp::RichTextShapeVerticalAlignment::None);
  BoxEdit(LayoutBox::ScaleHeight).SetEnabled(dialog_.IsPicture());
  BoxEdit(LayoutBox::ScaleWidth).SetEnabled(dialog_.IsPicture());
}

}  // namespace qv::apps::docs
