// The scroll commands.
#include "wordprocessor/commands/scroll_commands.h"

#include <cmath>
#include <cstdlib>

#include "wordprocessor/commands/view/page_view_info_generator.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/story/document_model.h"

namespace qv::wp {

namespace {

// Moves the active view vertically or horizontally by an offset and records whether the scroll
// position really changed. The vertical base command reads its offset from a virtual method, lets
// a hook prepare the view, then scrolls through the view's controller. Subclasses supply the
// offset in layout units or in scaled model units, or use the hook to lay out further pages first.
void AlwaysAvailable(ICommandUIState& state) {
  state.SetEnabled(true);
  state.SetVisible(true);
}

}  // namespace

void ScrollVerticallyByPhysicalOffsetCommandBase::UpdateUIStateCore(ICommandUIState& state) {
  AlwaysAvailable(state);
}

void ScrollVerticallyByPhysicalOffsetCommandBase::ExecuteCore() {
  RichTextView& view = *ActiveView();
  ExecutedSuccessfully = false;
  IRichTextScrollController* controller = view.VerticalScrollController();
  if (!controller) return;
  if (UpdateScrollBarBeforeExecution) view.UpdateVerticalScrollBar();
  // Read after the scroll bar update, so the steps below work from the refreshed state.
  const int32_t offset = AbsolutePhysicalVerticalOffset();
  // A height below one pixel scrolls nothing.
  const int64_t distance = std::abs(static_cast<int64_t>(offset));
  if (distance < 1) return;
  const int64_t before = controller->Value();
  const int64_t delta = offset < 0 ? -distance : distance;
  // Must come before the scroll: a subclass may generate the pages that the new position falls on.
  AfterCalculateScrollDelta(delta);
  controller->ScrollByTopInvisibleHeightDelta(delta);
  view.OnVerticalScroll();
  // Comparing positions reports false when the controller could not move, for instance at an end
  // of its range.
  ExecutedSuccessfully = controller->Value() != before;
}

ScrollVerticallyByPhysicalOffsetCommand::ScrollVerticallyByPhysicalOffsetCommand(
    IRichTextControl* control)
    : ScrollVerticallyByPhysicalOffsetCommandBase(control) {
  PhysicalOffset = DocumentModel()->LayoutUnitConverter()->DocumentsToLayoutUnits(50);
}

ScrollVerticallyByLogicalOffsetCommand::ScrollVerticallyByLogicalOffsetCommand(
    IRichTextControl* control)
    : ScrollVerticallyByPhysicalOffsetCommandBase(control) {
  LogicalOffset = DocumentModel()->GetUnitConverter()->DocumentsToModelUnits(150);
}

int32_t ScrollVerticallyByLogicalOffsetCommand::AbsolutePhysicalVerticalOffset() const {
  // At scale 0.5 an offset of 5 gives 2.5, which rounds to 2.
  return static_cast<int32_t>(std::nearbyint(ActiveView()->ScaleFactor() * LogicalOffset));
}

void ScrollVerticallyByPhysicalOffsetEnsurePageGenerationCommand::AfterCalculateScrollDelta(
    int64_t delta) {
  RichTextView& view = *ActiveView();
  PageViewInfoGenerator* generator = view.PageViewInfoGenerator();
  if (!generator) return;
  const int64_t top = generator->TopInvisibleHeight() + delta;
  // With a total height of 1000 and 300 visible, a top of 701 keeps the pages and 702 generates
  // them again.
  if (top > generator->TotalHeight() - generator->VisibleHeight() + 1) {
    view.ResetPages(PageGenerationStrategyType::RunningHeight);
    // Set between reset and generation, so that the pages are generated for the new top.
    generator->SetTopInvisibleHeight(top);
    view.GeneratePages();
  }
}

ScrollHorizontallyByPhysicalOffsetCommand::ScrollHorizontallyByPhysicalOffsetCommand(
    IRichTextControl* control)
    : RichTextMenuItemSimpleCommand(control) {
  PhysicalOffset = DocumentModel()->LayoutUnitConverter()->DocumentsToLayoutUnits(50);
}

void ScrollHorizontallyByPhysicalOffsetCommand::UpdateUIStateCore(ICommandUIState& state) {
  AlwaysAvailable(state);
}

void ScrollHorizontallyByPhysicalOffsetCommand::ExecuteCore() {
  RichTextView& view = *ActiveView();
  ExecutedSuccessfully = false;
  IRichTextScrollController* controller = view.HorizontalScrollController();
  if (!controller) return;
  const int64_t before = controller->Value();
  controller->SetValue(before + PhysicalOffset);
  controller->ApplyValuesToScrollBar();
  ExecutedSuccessfully = controller->Value() != before;
  // Called even when the value stayed the same; a zero offset is not filtered out here.
  view.OnHorizontalScroll();
}

}  // namespace qv::wp
