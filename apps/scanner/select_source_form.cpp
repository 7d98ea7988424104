// The select-source dialog, built in code.
#include "apps/scanner/select_source_form.h"

namespace qv::apps::scanner {

namespace ui = platform::ui;

namespace {
FormSelectSource* gActive = nullptr;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
}  // namespace

FormSelectSource::FormSelectSource() : BtnOK(u"&OK"), BtnCancel(u"&Cancel") {
  SetCaption(u"Select source");
  SetDialogBorder();
  SetSize(300, 200);
  PnlBottom.SetParent(*this, ui::Align::Bottom);
  PnlBottom.SetHeight(41);
  ClientPanel.SetParent(*this, ui::Align::Client);
  ClientPanel.SetPadding(3);
  LBSources.SetParent(ClientPanel, ui::Align::Client);
  BtnOK.SetParent(PnlBottom, ui::Align::None);
  BtnCancel.SetParent(PnlBottom, ui::Align::None);
  SetDefaultButton(&BtnOK);
  BtnOK.OnClick = [this] { SetModalResult(ui::ModalResult::OK); };
  BtnCancel.OnClick = [this] { SetModalResult(ui::ModalResult::Cancel); };
  LBSources.OnDblClick = [this] { SetModalResult(ui::ModalResult::OK); };
  PnlBottom.OnResize = [this] { PlaceButtons(); };
  PlaceButtons();
  CenterOnScreenOfCursor();
}

FormSelectSource::~FormSelectSource() {
  if (gActive == this) gActive = nullptr;
}

void FormSelectSource::PlaceButtons() {
  const int width = PnlBottom.Width();
  const int top = (PnlBottom.Height() - kButtonHeight) / 2;
  const int cancelLeft = width - 6 - kButtonWidth;
  BtnCancel.SetBounds({cancelLeft, top, kButtonWidth, kButtonHeight});
  BtnOK.SetBounds({cancelLeft - 6 - kButtonWidth, top, kButtonWidth, kButtonHeight});
}

int FormSelectSource::Choose(const std::vector<core::String>& names, int selected) {
  FormSelectSource form;
  for (const core::String& name : names) form.LBSources.AddItem(name);
  form.LBSources.SetItemIndex(0);
  if (selected >= 0 && selected < form.LBSources.Count()) form.LBSources.SetItemIndex(selected);
  FormSelectSource* previous = gActive;
  gActive = &form;
  const int result = form.ShowModal();
  gActive = previous;
  return result == ui::ModalResult::OK ? form.LBSources.ItemIndex() : -1;
}

FormSelectSource* FormSelectSource::Active() {
  return gActive;
}

}  // namespace qv::apps::scanner
