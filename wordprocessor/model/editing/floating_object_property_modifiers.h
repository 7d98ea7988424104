// Floating-object property modifiers: short-lived objects that carry one new value for one
// property of a floating object (its wrapping, alignments, position types, behind-text flag
// or its shape's fill and outline) and write it into the anchor run of the selected object,
// or read the current value back for a command's checked state.
#pragma once

#include <cstdint>

#include "wordprocessor/model/floating/floating_object_formatting.h"
#include "wordprocessor/model/units/typed_values.h"

namespace qv::wp {

class FloatingObjectAnchorRun;

class FloatingObjectRunPropertyModifierBase {
 public:
  FloatingObjectRunPropertyModifierBase() = default;
  FloatingObjectRunPropertyModifierBase(const FloatingObjectRunPropertyModifierBase&) = delete;
  FloatingObjectRunPropertyModifierBase& operator=(const FloatingObjectRunPropertyModifierBase&) =
      delete;
  virtual ~FloatingObjectRunPropertyModifierBase() = default;

  // Writes the value through the properties' or the shape's own setters, each of which
  // records its undo item and asks for the layout changes the property needs.
  virtual void ModifyFloatingObjectRun(FloatingObjectAnchorRun& run, int32_t runIndex) = 0;
};

// One value of type T. The callers apply it only to a selection of exactly one character
// that is an anchor run; the values are bounded by their enumerations, so nothing is checked.
template <typename T>
class FloatingObjectRunPropertyModifier : public FloatingObjectRunPropertyModifierBase {
 public:
  explicit FloatingObjectRunPropertyModifier(T newValue) : newValue_(newValue) {}

  const T& NewValue() const { return newValue_; }
  virtual T GetFloatingObjectValue(const FloatingObjectAnchorRun& anchorRun) const = 0;

 private:
  T newValue_;
};

// The modifiers that set and read one property each.
#define QV_WP_FLOATING_OBJECT_RUN_MODIFIER(Name, Type)                                     \
  class Name : public FloatingObjectRunPropertyModifier<Type> {                            \
   public:                                                                                 \
    using FloatingObjectRunPropertyModifier<Type>::FloatingObjectRunPropertyModifier;      \
    void ModifyFloatingObjectRun(FloatingObjectAnchorRun& run, int32_t runIndex) override; \
    Type GetFloatingObjectValue(const FloatingObjectAnchorRun& anchorRun) const override;  \
  };
QV_WP_FLOATING_OBJECT_RUN_MODIFIER(FloatingObjectRunTextWrapTypeModifier, DrawingObjectTextWrapType)
QV_WP_FLOATING_OBJECT_RUN_MODIFIER(FloatingObjectRunHorizontalPositionAlignmentModifier,
                                   RichTextShapeHorizontalAlignment)
QV_WP_FLOATING_OBJECT_RUN_MODIFIER(FloatingObjectRunVerticalPositionAlignmentModifier,
                                   RichTextShapeVerticalAlignment)
QV_WP_FLOATING_OBJECT_RUN_MODIFIER(FloatingObjectRunHorizontalPositionTypeModifier,
                                   RichTextShapeRelativeHorizontalPosition)
QV_WP_FLOATING_OBJECT_RUN_MODIFIER(FloatingObjectRunVerticalPositionTypeModifier,
                                   RichTextShapeRelativeVerticalPosition)
QV_WP_FLOATING_OBJECT_RUN_MODIFIER(FloatingObjectRunFillColorModifier, AlphaColor)
QV_WP_FLOATING_OBJECT_RUN_MODIFIER(FloatingObjectRunOutlineColorModifier, AlphaColor)
QV_WP_FLOATING_OBJECT_RUN_MODIFIER(FloatingObjectRunOutlineWidthModifier, int32_t)
// Sets IsBehindDoc, then the wrap type None: True puts the object behind the text, False in
// front of it (both show so only with no wrapping). Reads IsBehindDoc.
QV_WP_FLOATING_OBJECT_RUN_MODIFIER(FloatingObjectRunIsBehindDocTextWrapTypeNoneModifier, bool)
#undef QV_WP_FLOATING_OBJECT_RUN_MODIFIER

// Sets the outline width as its parent does; an outline without a visible colour (empty, or
// transparent white) then becomes opaque black so that the new width shows. Any other
// colour stays.
class FloatingObjectRunOutlineWidthAndColorModifier : public FloatingObjectRunOutlineWidthModifier {
 public:
  using FloatingObjectRunOutlineWidthModifier::FloatingObjectRunOutlineWidthModifier;
  void ModifyFloatingObjectRun(FloatingObjectAnchorRun& run, int32_t runIndex) override;
};

}  // namespace qv::wp
