// A window's status bar (a strip along its foot with a text panel on the left and
// controls placed on its right), a track bar (the slider a status bar's zoom uses) and a
// progress bar.
#pragma once

#include <functional>

#include "platform/ui/controls.h"
#include "platform/ui/widget.h"

namespace qv::platform::ui {

// Children set Right stand in the order they were added, from the right edge inwards;
// the text panel fills what remains.
class StatusBar : public Container {
 public:
  static constexpr int kHeight = 24;
  StatusBar();
  ~StatusBar() override;
  String SimpleText() const { return text_.Text(); }
  void SetSimpleText(StringView text) { text_.SetText(text); }

 private:
  Label text_;
};

// A horizontal slider over a range of whole numbers.
class TrackBar : public Widget {
 public:
  TrackBar();
  ~TrackBar() override;
  void SetRange(int min, int max);
  int Min() const;
  int Max() const;
  int Position() const;
  // Held within the range; raises nothing.
  void SetPosition(int position);
  // Moves the slider as the user does (raises OnChange when the position changes).
  void UserSetPosition(int position);
  std::function<void()> OnChange;

 private:
  bool programmatic_ = false;
};

// A bar filled to its position within its range. Setting the position paints the bar at
// once, without handling other events, so work on the user-interface thread can show its
// progress without the user acting in the meantime.
class ProgressBar : public Widget {
 public:
  ProgressBar();
  ~ProgressBar() override;
  void SetRange(int min, int max);
  int Position() const;
  void SetPosition(int position);
};

}  // namespace qv::platform::ui
