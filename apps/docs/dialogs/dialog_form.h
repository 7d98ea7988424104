// The window the editor's dialogs share: controls placed in code, OK and Cancel at the
// bottom right, and OK closing the window only when the dialog's check finds nothing (its
// message is shown instead).
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/widget.h"

namespace qv::apps::docs {

// A control placed in code on the window, at the place given; the list owns it.
template <typename T, typename... Args>
T& AddPlacedControl(platform::ui::Widget& window,
                    std::vector<std::unique_ptr<platform::ui::Widget>>& controls, int x, int y,
                    int width, int height, Args&&... args) {
  auto control = std::make_unique<T>(std::forward<Args>(args)...);
  T& result = *control;
  control->SetParentWidget(&window);
  control->SetBounds({x, y, width, height});
  controls.push_back(std::move(control));
  return result;
}

class DialogForm : public platform::ui::Form {
 public:
  explicit DialogForm(core::StringView caption);
  ~DialogForm() override;

  // A control of the window at the place given (owned by the window).
  template <typename T, typename... Args>
  T& Add(int x, int y, int width, int height, Args&&... args) {
    return AddPlacedControl<T>(*this, controls_, x, y, width, height, std::forward<Args>(args)...);
  }
  // A label to the left of a control at the same height.
  platform::ui::Label& AddLabel(int x, int y, int width, core::StringView text);
  // A labelled edit box of a count or a short value, in the row starting at the height given.
  platform::ui::Edit& AddLabelledEdit(int y, core::StringView label, core::StringView text);
  // OK and Cancel below everything else; the window is then sized to its controls.
  void AddButtons();
  const std::vector<std::unique_ptr<platform::ui::Widget>>& Controls() const { return controls_; }
  platform::ui::Button* OkButton() const { return ok_; }
  platform::ui::Button* CancelButton() const { return cancel_; }

  // Reads the controls into the dialog's logic and returns the message that keeps the
  // window open (empty: OK closes it).
  std::function<core::String()> OnOk;
  // Shows the refusal; a message box by default, replaced by tests.
  std::function<void(const core::String&)> ShowRefusal;
  // Presses OK as the user does: true when the window would close.
  bool PressOk();

 private:
  std::vector<std::unique_ptr<platform::ui::Widget>> controls_;
  platform::ui::Button* ok_ = nullptr;
  platform::ui::Button* cancel_ = nullptr;
};

}  // namespace qv::apps::docs
