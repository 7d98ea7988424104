// What the layout adds to floating-object and paragraph-frame boxes: the rotation about a
// box's centre (and back, for mapping a mouse point into an unrotated object), and the
// orders of their lists (by z-order of the anchor, by paragraph index).
#pragma once

#include <cstdint>
#include <optional>

#include "core/geometry.h"
#include "platform/graphics/canvas.h"

namespace qv::wp {

class DocumentLayout;
class FloatingObjectBox;
class ParagraphFrameBox;

using platform::graphics::AffineMatrix;

// The rotation by `angle` degrees about the centre of `bounds`; none for a multiple of 360
// (within 0.0001).
std::optional<AffineMatrix> CreateTransformUnsafe(const core::Rect& bounds, float angle);
// The box's effective rotation (the document model's: 0 for frames and for a text box
// being edited) about the centre of its actual size bounds, and its inverse.
std::optional<AffineMatrix> CreateTransformUnsafe(const FloatingObjectBox& box);
std::optional<AffineMatrix> CreateBackwardTransformUnsafe(const FloatingObjectBox& box);
std::optional<AffineMatrix> CreateTransformUnsafe(const ParagraphFrameBox& box);
std::optional<AffineMatrix> CreateBackwardTransformUnsafe(const ParagraphFrameBox& box);
core::Point TransformPointBackward(const FloatingObjectBox& box, core::Point point);
core::Point TransformPointBackward(const ParagraphFrameBox& box, core::Point point);

// The laid-out text of a text box (the box holds it through the model's interface).
DocumentLayout* GetTextBoxDocumentLayout(const FloatingObjectBox& box);

// By the z-order of the anchors' floating-object properties.
struct ZOrderComparer {
  bool operator()(const FloatingObjectBox* a, const FloatingObjectBox* b) const;
};
// By paragraph index.
struct IndexComparer {
  bool operator()(const ParagraphFrameBox* a, const ParagraphFrameBox* b) const;
};

}  // namespace qv::wp
