// A small progress window: a caption, a message, a bar and a Cancel button. Long
// operations start it with a maximum, tick it and stop when the user cancelled. The window
// itself is the toolkit's (installed by the application object); without one (tests, batch
// runs) it keeps its state and shows nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/strings.h"

namespace qv::platform::ui {

class ProgressWindow;

// What the toolkit shows of a progress window.
class ProgressWindowFace {
 public:
  virtual ~ProgressWindowFace() = default;
  virtual void Show(int32_t maximum) = 0;
  // `now`: repaint at once instead of when events are next handled.
  virtual void SetPosition(int32_t position, bool now) = 0;
  virtual void SetMessage(core::StringView message) = 0;
  virtual bool Visible() const = 0;
};

// Makes the face of a new window (its Cancel button calls the window's Cancel); null (the
// default, and once the application object ends) makes windows without one.
using ProgressWindowFaceMaker =
    std::function<std::unique_ptr<ProgressWindowFace>(ProgressWindow& window)>;
void SetProgressWindowFaceMaker(ProgressWindowFaceMaker maker);

class ProgressWindow {
 public:
  ProgressWindow();
  ~ProgressWindow();
  ProgressWindow(const ProgressWindow&) = delete;
  ProgressWindow& operator=(const ProgressWindow&) = delete;

  // Shows the window with `maximum` steps and the caption as its first message.
  void Start(int32_t maximum, core::StringView caption);
  // Advances the bar one step and lets the window repaint.
  void Tick();
  // Moves the bar to `position` (within 0 and the maximum) and repaints it at once without
  // handling other events, so that a caller in the middle of an edit sees nothing run in
  // between.
  void SetPosition(int32_t position);
  void SetMessage(core::StringView message);
  const core::String& Message() const { return message_; }
  int32_t Position() const { return position_; }
  int32_t Maximum() const { return maximum_; }
  // The user pressed Cancel (or Cancel was simulated).
  bool Stopped() const { return stopped_; }
  // Lets the window take a press of Cancel and answers Stopped(). The window is modal: no
  // other window takes input meanwhile, though they repaint and queued work runs.
  bool PollStopped();
  void Cancel();
  bool Visible() const;

 private:
  std::unique_ptr<ProgressWindowFace> face_;
  core::String message_;
  int32_t maximum_ = 0;
  int32_t position_ = 0;
  bool stopped_ = false;
};

}  // namespace qv::platform::ui
