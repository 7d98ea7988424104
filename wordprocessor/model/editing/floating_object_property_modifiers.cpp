// Floating-object property modifiers.
#include "wordprocessor/model/editing/floating_object_property_modifiers.h"

#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/shape_formatting.h"

namespace qv::wp {

namespace {
// The outline colours that draw nothing: no colour, and white with zero alpha.
constexpr AlphaColor kEmptyOutlineColor = 0x00000000;
constexpr AlphaColor kTransparentWhiteOutlineColor = 0x00FFFFFF;
constexpr AlphaColor kOpaqueBlackOutlineColor = 0xFF000000;
}  // namespace

// Defines both members of a modifier whose value lives in the floating object's own properties.
// The property name is pasted into the setter and used bare as the getter, so TextWrapType calls
// SetTextWrapType and TextWrapType(). Both accessors must exist under those names. The run index
// is not used.
#define QV_WP_PROPERTIES_MODIFIER(Name, Type, Property)                               \
  void Name::ModifyFloatingObjectRun(FloatingObjectAnchorRun& run, int32_t) {         \
    run.GetFloatingObjectProperties().Set##Property(NewValue());                      \
  }                                                                                   \
  Type Name::GetFloatingObjectValue(const FloatingObjectAnchorRun& anchorRun) const { \
    return anchorRun.GetFloatingObjectProperties().Property();                        \
  }
// The same pair of members for values that live in the run's shape. A property put under the wrong
// one of the two macros fails to compile unless both classes happen to have accessors of that
// name.
#define QV_WP_SHAPE_MODIFIER(Name, Type, Property)                                    \
  void Name::ModifyFloatingObjectRun(FloatingObjectAnchorRun& run, int32_t) {         \
    run.GetShape().Set##Property(NewValue());                                         \
  }                                                                                   \
  Type Name::GetFloatingObjectValue(const FloatingObjectAnchorRun& anchorRun) const { \
    return anchorRun.GetShape().Property();                                           \
  }

QV_WP_PROPERTIES_MODIFIER(FloatingObjectRunTextWrapTypeModifier, DrawingObjectTextWrapType,
                          TextWrapType)
QV_WP_PROPERTIES_MODIFIER(FloatingObjectRunHorizontalPositionAlignmentModifier,
                          RichTextShapeHorizontalAlignment, HorizontalPositionAlignment)
QV_WP_PROPERTIES_MODIFIER(FloatingObjectRunVerticalPositionAlignmentModifier,
                          RichTextShapeVerticalAlignment, VerticalPositionAlignment)
QV_WP_PROPERTIES_MODIFIER(FloatingObjectRunHorizontalPositionTypeModifier,
                          RichTextShapeRelativeHorizontalPosition, HorizontalPositionType)
QV_WP_PROPERTIES_MODIFIER(FloatingObjectRunVerticalPositionTypeModifier,
                          RichTextShapeRelativeVerticalPosition, VerticalPositionType)
QV_WP_SHAPE_MODIFIER(FloatingObjectRunFillColorModifier, AlphaColor, FillColor)
QV_WP_SHAPE_MODIFIER(FloatingObjectRunOutlineColorModifier, AlphaColor, OutlineColor)
QV_WP_SHAPE_MODIFIER(FloatingObjectRunOutlineWidthModifier, int32_t, OutlineWidth)
#undef QV_WP_PROPERTIES_MODIFIER
#undef QV_WP_SHAPE_MODIFIER

void FloatingObjectRunIsBehindDocTextWrapTypeNoneModifier::ModifyFloatingObjectRun(
    FloatingObjectAnchorRun& run, int32_t) {
  FloatingObjectProperties& properties = run.GetFloatingObjectProperties();
  // Two separate setters run, so the flag and the wrap type change as two steps, and whatever wrap
  // type the object had is replaced, for true and for false alike.
  properties.SetIsBehindDoc(NewValue());
  properties.SetTextWrapType(DrawingObjectTextWrapType::None);
}

// The wrap type is not consulted: an object with the flag set reads as true even while its text
// wraps around it.
bool FloatingObjectRunIsBehindDocTextWrapTypeNoneModifier::GetFloatingObjectValue(
    const FloatingObjectAnchorRun& anchorRun) const {
  return anchorRun.GetFloatingObjectProperties().IsBehindDoc();
}

void FloatingObjectRunOutlineWidthAndColorModifier::ModifyFloatingObjectRun(
    FloatingObjectAnchorRun& run, int32_t runIndex) {
  // The qualified name calls the parent's version directly. An unqualified call would come back to
  // this override and recurse without end.
  FloatingObjectRunOutlineWidthModifier::ModifyFloatingObjectRun(run, runIndex);
  Shape& shape = run.GetShape();
  const AlphaColor color = shape.OutlineColor();
  // Whole values are compared, alpha included. 0x00FFFFFF becomes 0xFF000000, while opaque white
  // 0xFFFFFFFF is left as it is.
  if (color == kEmptyOutlineColor || color == kTransparentWhiteOutlineColor)
    shape.SetOutlineColor(kOpaqueBlackOutlineColor);
}

}  // namespace qv::wp
