// Placing the caret, or extending the selection, at a point of the view the user clicked
// or dragged to: the hit character, a click right of a row's end, the caret's remembered X,
// cell anchor and preferred page, and field validation of a dragged selection.
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "wordprocessor/commands/command.h"

namespace qv::wp {

class RichTextHitTestResultCore;
class Row;
class Selection;

class PlaceCaretToPhysicalPointCommand : public RichTextCaretBasedCommand {
 public:
  using RichTextCaretBasedCommand::RichTextCaretBasedCommand;
  QV_WP_COMMAND_CLASS(PlaceCaretToPhysicalPointCommand, None,
                      u"sqeRichTextCommandPlaceCaretToPhysicalPointMenuCaption",
                      u"sqeRichTextCommandPlaceCaretToPhysicalPointDescription", {})

  core::Point PhysicalPoint;
  bool SuppressClearOutdatedSelectionItems = false;
  bool UpdateCaretX = true;

  // The caret can be placed in a read-only document.
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ExecuteCore() override;

  virtual void ChangeSelectionAtPoint(Selection& selection, int32_t logPosition,
                                      const RichTextHitTestResultCore& hit);
  virtual bool ChangeSelectionEndAtPoint(Selection& selection, int32_t logPosition,
                                         const RichTextHitTestResultCore& hit);
  virtual void ChangeSelectionStartAtPoint(Selection& selection, int32_t logPosition,
                                           int32_t itemCount, const RichTextHitTestResultCore& hit);
  virtual bool ExtendsSelection() const { return false; }
  virtual bool StrictHitIntoPageBounds() const { return true; }
  virtual void ValidateSelection();
  // Past a soft wrap the end goes after the row's last character; true when the caret is
  // then shown at the row's end.
  bool SelectToTheEndOfRow(Selection& selection, Row& row, bool extend);
  int32_t GetHitPageIndex(const RichTextHitTestResultCore& hit);
};

// Extends the selection to the point (a drag, a shift-click, the Extend screen commands).
class ExtendSelectionToPhysicalPointCommand : public PlaceCaretToPhysicalPointCommand {
 public:
  using PlaceCaretToPhysicalPointCommand::PlaceCaretToPhysicalPointCommand;
  bool ExtendsSelection() const override { return true; }
};

}  // namespace qv::wp
