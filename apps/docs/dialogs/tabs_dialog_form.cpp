/*
 * Wires the controls to the tabs logic, which holds the state. The radio groups write their choice
 * through on a click, while the two text boxes are carried over by Read when Set, Clear or OK
 * needs them. Those three follow the order Read, change, Refresh, so typed text reaches the logic
 * before Refresh writes the position box again.
 */
#include "apps/docs/dialogs/tabs_dialog_form.h"

#include <algorithm>

namespace qv::apps::docs {

namespace ui = platform::ui;

TabsDialogForm::TabsDialogForm(TabsDialog& dialog) : DialogForm(u"Tabs"), dialog_(dialog) {
  AddLabel(12, 8, 160, u"Tab stop position:");
  position_ = &Add<ui::Edit>(12, 32, 160, 26);
  stops_ = &Add<ui::ListBox>(12, 62, 160, 120);
  stops_->OnDblClick = [this] {
    dialog_.Select(stops_->ItemIndex());
    Refresh();
  };
  AddLabel(188, 8, 150, u"Default tab stops:");
  defaultWidth_ = &Add<ui::Edit>(188, 32, 110, 26);
  defaultWidth_->SetText(dialog.DefaultWidthText());
  AddLabel(188, 70, 200, u"Tab stops to be cleared:");
  cleared_ = &Add<ui::Label>(188, 94, 200, 40);
  cleared_->SetWordWrap(true);

  alignment_ = &Add<ui::RadioGroup>(12, 194, 180, 132);
  alignment_->SetCaption(u"Alignment");
  alignment_->SetItems({u"Left", u"Center", u"Right", u"Decimal"});
  alignment_->OnClick = [this] {
    // The index is cast straight to the enum, and back in Refresh, so the captions must stay in
    // the enum's order.
    dialog_.SetAlignment(static_cast<wp::RichTextTabAlignmentType>(alignment_->ItemIndex()));
  };
  leader_ = &Add<ui::RadioGroup>(208, 194, 180, 132);
  leader_->SetCaption(u"Leader");
  leader_->SetItems({u"1 None", u"2 .......", u"3 \x00B7\x00B7\x00B7\x00B7\x00B7\x00B7",
                     u"4 -------", u"5 Underline"});
  leader_->OnClick = [this] {
    dialog_.SetLeader(static_cast<wp::RichTextTabLeaderType>(leader_->ItemIndex()));
  };

  set_ = &Add<ui::Button>(12, 338, 88, 28, u"&Set");
  set_->OnClick = [this] {
    Read();
    core::String message;
    if (!dialog_.SetStop(message) && ShowRefusal) ShowRefusal(message);
    Refresh();
  };
  ui::Button& clear = Add<ui::Button>(108, 338, 88, 28, u"C&lear");
  clear.OnClick = [this] {
    Read();
    dialog_.ClearStop();
    Refresh();
  };
  clearAll_ = &Add<ui::Button>(204, 338, 88, 28, u"Clear &All");
  clearAll_->OnClick = [this] {
    dialog_.ClearAll();
    Refresh();
  };
  OnOk = [this] {
    Read();
    wp::TabFormattingInfo stops;
    int32_t width = 0;
    core::String message;
    // The list and width stay local here: the call checks the input and sets a pending stop in the
    // logic, and the message, empty on success, is the answer.
    dialog_.Accept(stops, width, message);
    Refresh();
    return message;
  };
  AddButtons();
  // Comes last because it writes to the controls created above.
  Refresh();
}

void TabsDialogForm::Read() {
  dialog_.SetPositionText(position_->Text());
  dialog_.SetDefaultWidthText(defaultWidth_->Text());
}

void TabsDialogForm::Refresh() {
  stops_->Clear();
  for (const wp::TabInfo& stop : dialog_.Stops()) stops_->AddItem(dialog_.StopText(stop));
  position_->SetText(dialog_.PositionText());
  alignment_->SetItemIndex(static_cast<int>(dialog_.Alignment()));
  // The group has five items, so a leader value above 4 shows as the last one.
  leader_->SetItemIndex(std::min(4, static_cast<int>(dialog_.Leader())));
  cleared_->SetText(dialog_.ClearedText());
}

}  // namespace qv::apps::docs
