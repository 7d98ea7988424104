// The editor control as the engine sees it: its active view, which hit-tests physical
// points of the screen against the document layout and tells which page lies under a
// point. The platform's editor control implements these; the engine only calls them.
#pragma once

#include <cstdint>
#include <memory>

#include "core/geometry.h"
#include "wordprocessor/layout/positions/document_layout_position.h"

namespace qv::wp {

// What to hit-test: a physical point of the view (or a logical point of a page) in one
// story, down to a details level.
struct RichTextHitTestRequest {
  CustomPieceTable* PieceTable = nullptr;
  core::Point PhysicalPoint;
  core::Point LogicalPoint;
  DocumentLayoutDetailsLevel DetailsLevel = DocumentLayoutDetailsLevel::None;
  // Bits of the levels that must be hit exactly (1 page, 2 page area, 4 column, 8 row,
  // 16 box, 32 character, 64 table row, 128 table cell); 0 takes the nearest node.
  uint32_t Accuracy = 0;
  bool IgnoreInvalidAreas = false;
  bool SearchAnyPieceTable = false;
};

// A hit: the layout position of the point, with the point on its page.
class RichTextHitTestResultCore : public DocumentLayoutPosition, public IRichTextHitTestResult {
 public:
  using DocumentLayoutPosition::DocumentLayoutPosition;

  core::Point LogicalPoint;
  core::Point PhysicalPoint;
  uint32_t Accuracy = 0;
  // The topmost floating object under the point (its page is FloatingObjectBoxPage); the
  // levels hold the text under it, or the text box's own text.
  PositionNode<wp::FloatingObjectBox> FloatingObjectBox;

  DocumentLayoutDetailsLevel DetailsLevel() const override { return GetDetailsLevel(); }
  CustomPieceTable* PieceTable() const override { return GetPieceTable(); }
  int32_t BoxStartRunIndex() const override { return Box ? Box->StartPos().RunIndex : -1; }
};

// A page as the view shows it.
class PageViewInfo {
 public:
  explicit PageViewInfo(wp::Page* page) : page_(page) {}
  wp::Page* Page() const { return page_; }

 private:
  wp::Page* page_;
};

class RichTextView {
 public:
  virtual ~RichTextView() = default;
  virtual wp::DocumentLayout& DocumentLayout() const = 0;
  // A new result, or null when the point hits nothing.
  virtual std::unique_ptr<RichTextHitTestResultCore> HitTest(
      const RichTextHitTestRequest& request) = 0;
  // The page under the point (strictly inside it, or else the nearest one); null when
  // there is none. The view keeps it.
  virtual PageViewInfo* GetPageViewInfoFromPhysicalPoint(core::Point physicalPoint,
                                                         bool strictSearch) = 0;
};

class IRichTextControl {
 public:
  virtual ~IRichTextControl() = default;
  virtual RichTextView* ActiveView() const = 0;
};

}  // namespace qv::wp
