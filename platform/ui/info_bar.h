// An information bar: a strip across the top of a document with a short message and a
// button that closes it, shown without stopping the user's work.
#pragma once

#include <functional>

#include "platform/ui/controls.h"
#include "platform/ui/widget.h"

namespace qv::platform::ui {

// Hidden until a message is shown; the close button (or Dismiss) hides it again.
class InfoBar : public Container {
 public:
  InfoBar();
  ~InfoBar() override;
  // Shows the bar with the message.
  void ShowMessage(StringView text);
  void Dismiss();
  String Text() const { return text_.Text(); }
  Button& CloseButton() { return close_; }
  // The user closed the bar.
  std::function<void()> OnClose;

 private:
  Button icon_;
  Label text_;
  Button close_;
};

}  // namespace qv::platform::ui
