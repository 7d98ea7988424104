// The Calendar's dialogs answered by a test: each shown dialog takes the next step, which
// fills it, presses its buttons and answers the modal result.
#pragma once

#include <deque>
#include <functional>

#include "apps/calendar/calendar_dialogs.h"
#include "platform/ui/widget.h"

namespace qv::apps::calendar::calendar_test {

class ScriptedDialogs {
 public:
  using Step = std::function<int(platform::ui::Form&)>;
  ScriptedDialogs() {
    old_ = SetDialogPresenter([this](platform::ui::Form& f) {
      ++shown;
      if (steps.empty()) return platform::ui::ModalResult::Cancel;
      Step step = std::move(steps.front());
      steps.pop_front();
      return step(f);
    });
  }
  ~ScriptedDialogs() { SetDialogPresenter(std::move(old_)); }
  // A step for a dialog of type T.
  template <typename T>
  void Then(std::function<int(T&)> fill) {
    steps.push_back([fill = std::move(fill)](platform::ui::Form& f) {
      T* t = dynamic_cast<T*>(&f);
      if (!t) return -1;
      return fill(*t);
    });
  }
  std::deque<Step> steps;
  int shown = 0;

 private:
  DialogPresenter old_;
};

}  // namespace qv::apps::calendar::calendar_test
