// Dropping a floating object that was dragged (or resized so that its top-left corner
// moved): its anchor goes to the paragraph under the dropped point and its offsets are
// recomputed relative to its position references, in one update of the document.
#pragma once

#include <cstdint>
#include <memory>

#include "core/geometry.h"

namespace qv::wp {

class CustomPieceTable;
enum class DocumentLayoutDetailsLevel : int32_t;
class DocumentModel;
class FloatingObjectAnchorRun;
class FloatingObjectAnchorRunMovedHistoryItem;
class IRichTextControl;
class Page;
class PageViewInfo;
class PieceTable;
class RichTextHitTestResultCore;
struct FloatingObjectTargetPlacementInfo;

// Created by the editor control's mouse handler for one drop: it sets the corners and the
// smallest run index it touched during the drag, calls Commit once and frees the modifier;
// a resize handler extends CommitCore to apply the new size after the move. The control
// gives the active view (hit testing, page view infos) and its document layout. Owns the
// hit-test result it made.
class FloatingObjectLayoutModifier {
 public:
  FloatingObjectLayoutModifier(IRichTextControl* control, int32_t floatingObjectAnchorRunIndex,
                               FloatingObjectAnchorRun* run);
  FloatingObjectLayoutModifier(const FloatingObjectLayoutModifier&) = delete;
  FloatingObjectLayoutModifier& operator=(const FloatingObjectLayoutModifier&) = delete;
  virtual ~FloatingObjectLayoutModifier();

  IRichTextControl* Control() const { return control_; }
  FloatingObjectAnchorRun* Run() const { return run_; }
  int32_t FloatingObjectAnchorRunIndex() const { return floatingObjectAnchorRunIndex_; }
  // The object's top-left corner now and before the drag, in layout units of its page.
  core::Point CurrentTopLeftCorner() const { return currentTopLeftCorner_; }
  void SetCurrentTopLeftCorner(core::Point value) { currentTopLeftCorner_ = value; }
  core::Point OldTopLeftCorner() const { return oldTopLeftCorner_; }
  void SetOldTopLeftCorner(core::Point value) { oldTopLeftCorner_ = value; }
  // The layout is reset from here on.
  int32_t MinAffectedRunIndex() const { return minAffectedRunIndex_; }
  void SetMinAffectedRunIndex(int32_t value) { minAffectedRunIndex_ = value; }
  PageViewInfo* GetPageViewInfo() const { return pageViewInfo_; }
  RichTextHitTestResultCore* CurrentHitTestResult() const { return currentHitTestResult_.get(); }

  // Moves the object so that its top-left corner is at the physical point of the view;
  // the caller then selects the anchor run. The layout first forgets the object (one update
  // of its own), so that the hit test sees the text without it.
  void Commit(core::Point physicalPoint);
  // Whether the laid-out page showing the log position is `page`.
  bool IsPageContainsLogPosition(const Page& page, CustomPieceTable* pieceTable,
                                 int32_t logPosition) const;

 protected:
  // Inside the document's update: the anchor goes to the position under the point (or, when
  // that fails, to the next one).
  virtual void CommitCore(core::Point physicalPoint);
  wp::PieceTable* PieceTable() const;
  wp::DocumentModel* DocumentModel() const;

 private:
  int32_t GetAnchorLogPosition(core::Point physicalPoint);
  bool TryMoveAnchor(int32_t logPosition);
  // Null when the anchor already is at the position; may split the run at the position.
  std::unique_ptr<FloatingObjectAnchorRunMovedHistoryItem> CreateMoveItem(int32_t logPosition);
  void ShiftOffsets();
  bool MoveAnchorAndUpdateOffsets(std::unique_ptr<FloatingObjectAnchorRunMovedHistoryItem> item,
                                  int32_t logPosition);
  void ReplaceHorizontalAlignment();
  void ReplaceVerticalAlignment(int32_t logPosition);
  bool HitReached(DocumentLayoutDetailsLevel level) const;
  FloatingObjectTargetPlacementInfo CreatePlacementInfo() const;
  // The top of the row showing the position on the hit page; false when the layout shows
  // it elsewhere or not down to the row.
  bool FindRowTopOnHitPage(int32_t logPosition, int32_t& rowTop) const;
  void ApplyBatchUpdateChanges(int32_t startRunIndex, int32_t endRunIndex);

  IRichTextControl* control_;
  FloatingObjectAnchorRun* run_;
  int32_t floatingObjectAnchorRunIndex_;
  PageViewInfo* pageViewInfo_ = nullptr;
  std::unique_ptr<RichTextHitTestResultCore> currentHitTestResult_;
  core::Point currentTopLeftCorner_;
  core::Point oldTopLeftCorner_;
  int32_t minAffectedRunIndex_ = 0;
};

}  // namespace qv::wp
