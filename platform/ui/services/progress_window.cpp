// The progress window's state; what it shows is the installed face's.
#include "platform/ui/services/progress_window.h"

#include "platform/ui/services/application_services.h"

namespace qv::platform::ui {

namespace {

// Built on first use, so a maker can be installed at any point of start-up.
ProgressWindowFaceMaker& ProgressFaceMaker() {
  static ProgressWindowFaceMaker maker;
  return maker;
}

}  // namespace

// Affects windows built from now on; existing ones keep the face they were given.
void SetProgressWindowFaceMaker(ProgressWindowFaceMaker maker) {
  ProgressFaceMaker() = std::move(maker);
}

ProgressWindow::ProgressWindow() {
  if (ProgressFaceMaker()) face_ = ProgressFaceMaker()(*this);
}

ProgressWindow::~ProgressWindow() = default;

void ProgressWindow::Start(int32_t maximum, core::StringView caption) {
  // A negative maximum becomes 0, which holds the bar at 0.
  maximum_ = maximum < 0 ? 0 : maximum;
  position_ = 0;
  stopped_ = false;
  // Set before Show, so the face has its text when it appears.
  SetMessage(caption);
  if (!face_) return;
  face_->Show(maximum_);
  ProcessEvents();
}

void ProgressWindow::Tick() {
  if (position_ < maximum_) ++position_;
  if (!face_) return;
  face_->SetPosition(position_, false);
  ProcessEvents();
}

void ProgressWindow::SetPosition(int32_t position) {
  // With a maximum of 10, -3 becomes 0 and 25 becomes 10.
  position_ = position < 0 ? 0 : position > maximum_ ? maximum_ : position;
  if (face_) face_->SetPosition(position_, true);
}

void ProgressWindow::SetMessage(core::StringView message) {
  message_ = core::String(message);
  if (face_) face_->SetMessage(message_);
}

bool ProgressWindow::PollStopped() {
  if (face_) ProcessEvents();
  return stopped_;
}

// Only sets the flag: the running operation ends when it next asks Stopped or PollStopped. Start
// clears it again.
void ProgressWindow::Cancel() {
  stopped_ = true;
}

bool ProgressWindow::Visible() const {
  return face_ && face_->Visible();
}

}  // namespace qv::platform::ui
