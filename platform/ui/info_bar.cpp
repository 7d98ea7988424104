// The information bar, made of a panel, the information icon, a wrapping label and a flat
// close button.
#include "platform/ui/info_bar.h"

namespace qv::platform::ui {

namespace {
// A pale information blue, as desktop message bars use.
constexpr int32_t kInfoBarColor = 0xDDEBF7;
constexpr int kInfoBarHeight = 36;
}  // namespace

InfoBar::InfoBar() {
  SetHeight(kInfoBarHeight);
  SetPadding(6, 4, 6, 4);
  SetSpacing(6);
  SetColor(kInfoBarColor);
  SetBorder(true);
  icon_.SetParent(*this, Align::Left);
  icon_.SetWidth(28);
  icon_.SetFlat(true);
  icon_.SetIconName(u"dialog-information");
  close_.SetParent(*this, Align::Right);
  close_.SetWidth(28);
  close_.SetFlat(true);
  close_.SetIconName(u"window-close");
  close_.SetHint(u"Close");
  close_.OnClick = [this] {
    Dismiss();
    if (OnClose) OnClose();
  };
  text_.SetParent(*this, Align::Client);
  text_.SetWordWrap(true);
  Hide();
}

InfoBar::~InfoBar() = default;

void InfoBar::ShowMessage(StringView text) {
  text_.SetText(text);
  Show();
}

void InfoBar::Dismiss() {
  Hide();
}

}  // namespace qv::platform::ui
