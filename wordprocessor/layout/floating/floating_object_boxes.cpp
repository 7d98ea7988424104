// Rotations and orders of floating-object and paragraph-frame boxes.
#include "wordprocessor/layout/floating/floating_object_boxes.h"

#include <cmath>

#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/story/document_model.h"

namespace qv::wp {

namespace {
// Builds the optional rotation matrix of a box and maps points back through it; an empty optional
// stands for no rotation. The box overloads read the angle through the anchor run and its document
// model, then pass it with the actual size bounds to the rectangle overload. The backward ones
// negate the angle, which inverts a rotation about the same centre. A missing run, or a model of
// another type, counts as angle 0. The comparers order box pointers and need them non-null.
float EffectiveRotationInDegrees(const FloatingObjectBox& box) {
  FloatingObjectAnchorRun* run = box.GetFloatingObjectRun();
  if (!run) return 0;
  auto* model = dynamic_cast<DocumentModel*>(run->DocumentModel());
  return model ? model->GetBoxEffectiveRotationAngleInDegrees(box) : 0;
}

core::Point MapBackward(const std::optional<AffineMatrix>& transform, core::Point point) {
  if (!transform) return point;
  const core::PointF mapped = transform->Map(point.X, point.Y);
  // Rounds to the nearest unit, halves away from zero (10.5 gives 11, -10.5 gives -11), where a
  // plain cast would cut towards zero.
  return {static_cast<int32_t>(std::lround(mapped.X)), static_cast<int32_t>(std::lround(mapped.Y))};
}
}  // namespace

std::optional<AffineMatrix> CreateTransformUnsafe(const core::Rect& bounds, float angle) {
  // fmod keeps the sign of the angle, hence fabs: -360 and 720 both leave 0 and need no matrix.
  if (std::fabs(std::fmod(angle, 360.0F)) < 0.0001F) return std::nullopt;
  const double cx = bounds.Left + bounds.Width() / 2.0;
  const double cy = bounds.Top + bounds.Height() / 2.0;
  // Read from the last factor up: the centre goes to the origin, the turn happens there, and the
  // centre goes back.
  return AffineMatrix::Translation(cx, cy)
      .After(AffineMatrix::Rotation(angle))
      .After(AffineMatrix::Translation(-cx, -cy));
}

std::optional<AffineMatrix> CreateTransformUnsafe(const FloatingObjectBox& box) {
  return CreateTransformUnsafe(box.ActualSizeBounds(), EffectiveRotationInDegrees(box));
}

std::optional<AffineMatrix> CreateBackwardTransformUnsafe(const FloatingObjectBox& box) {
  return CreateTransformUnsafe(box.ActualSizeBounds(), -EffectiveRotationInDegrees(box));
}

// Frames are never rotated.
std::optional<AffineMatrix> CreateTransformUnsafe(const ParagraphFrameBox& box) {
  return CreateTransformUnsafe(box.ActualSizeBounds(), 0);
}

std::optional<AffineMatrix> CreateBackwardTransformUnsafe(const ParagraphFrameBox& box) {
  return CreateTransformUnsafe(box.ActualSizeBounds(), 0);
}

core::Point TransformPointBackward(const FloatingObjectBox& box, core::Point point) {
  return MapBackward(CreateBackwardTransformUnsafe(box), point);
}

core::Point TransformPointBackward(const ParagraphFrameBox& box, core::Point point) {
  return MapBackward(CreateBackwardTransformUnsafe(box), point);
}

DocumentLayout* GetTextBoxDocumentLayout(const FloatingObjectBox& box) {
  return static_cast<DocumentLayout*>(box.DocumentLayout());
}

bool ZOrderComparer::operator()(const FloatingObjectBox* a, const FloatingObjectBox* b) const {
  FloatingObjectAnchorRun* runA = a->GetFloatingObjectRun();
  FloatingObjectAnchorRun* runB = b->GetFloatingObjectRun();
  const int32_t zA = runA ? runA->GetFloatingObjectProperties().ZOrder() : 0;
  const int32_t zB = runB ? runB->GetFloatingObjectProperties().ZOrder() : 0;
  // Strictly less, as sorting requires; boxes with equal z-orders are equivalent, and a box
  // without a run counts as 0.
  return zA < zB;
}

bool IndexComparer::operator()(const ParagraphFrameBox* a, const ParagraphFrameBox* b) const {
  return a->ParagraphIndex() < b->ParagraphIndex();
}

}  // namespace qv::wp
