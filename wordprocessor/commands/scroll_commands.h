// Scrolling the view by a physical or logical offset, vertically and horizontally; none of
// these commands has an id: the view's handlers and other commands create them.
#pragma once

#include <cstdint>

#include "wordprocessor/commands/command.h"

namespace qv::wp {

class ScrollVerticallyByPhysicalOffsetCommandBase : public RichTextMenuItemSimpleCommand {
 public:
  using RichTextMenuItemSimpleCommand::RichTextMenuItemSimpleCommand;
  static core::String GetMenuCaption() { return u"An internal error occurred"; }
  static core::String GetDescription() { return GetMenuCaption(); }
  core::String ClassMenuCaption() const override { return GetMenuCaption(); }
  core::String ClassDescription() const override { return GetDescription(); }

  bool UpdateScrollBarBeforeExecution = true;
  // Whether the scroll position changed.
  bool ExecutedSuccessfully = false;

  void UpdateUIStateCore(ICommandUIState& state) override;
  void ExecuteCore() override;
  // Negative scrolls up.
  virtual int32_t AbsolutePhysicalVerticalOffset() const = 0;
  virtual void AfterCalculateScrollDelta(int64_t) {}
};

class ScrollVerticallyByPhysicalOffsetCommand : public ScrollVerticallyByPhysicalOffsetCommandBase {
 public:
  explicit ScrollVerticallyByPhysicalOffsetCommand(IRichTextControl* control);
  int32_t PhysicalOffset;
  int32_t AbsolutePhysicalVerticalOffset() const override { return PhysicalOffset; }
};

class ScrollVerticallyByLogicalOffsetCommand : public ScrollVerticallyByPhysicalOffsetCommandBase {
 public:
  explicit ScrollVerticallyByLogicalOffsetCommand(IRichTextControl* control);
  int32_t LogicalOffset;
  // The logical offset at the view's scale, halves to even.
  int32_t AbsolutePhysicalVerticalOffset() const override;
};

// Past the pages known so far, the view generates them again from the running height.
class ScrollVerticallyByPhysicalOffsetEnsurePageGenerationCommand
    : public ScrollVerticallyByPhysicalOffsetCommand {
 public:
  using ScrollVerticallyByPhysicalOffsetCommand::ScrollVerticallyByPhysicalOffsetCommand;
  void AfterCalculateScrollDelta(int64_t delta) override;
};

class ScrollHorizontallyByPhysicalOffsetCommand : public RichTextMenuItemSimpleCommand {
 public:
  explicit ScrollHorizontallyByPhysicalOffsetCommand(IRichTextControl* control);
  static core::String GetMenuCaption() { return u"An internal error occurred"; }
  static core::String GetDescription() { return GetMenuCaption(); }
  core::String ClassMenuCaption() const override { return GetMenuCaption(); }
  core::String ClassDescription() const override { return GetDescription(); }

  int32_t PhysicalOffset;
  bool ExecutedSuccessfully = false;
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ExecuteCore() override;
};

}  // namespace qv::wp
