// Placing a finished row's boxes horizontally: left, right, centred or justified (the
// extra width shared over the spaces with a running remainder). A row too wide for its
// bounds is left-aligned whatever the rule; trailing spaces and marks hang beyond the
// right edge.
#pragma once

#include <cstdint>

#include "core/geometry.h"

namespace qv::wp {

class Box;
class BoxCollection;
class SimpleRow;
enum class RichTextParagraphAlignment : uint8_t;

class ParagraphAlignmentCalculatorBase {
 public:
  virtual ~ParagraphAlignmentCalculatorBase() = default;
  // The shared calculator of the alignment (justify for any other value).
  static ParagraphAlignmentCalculatorBase& GetAlignmentCalculator(
      RichTextParagraphAlignment alignment);

  // The boxes from `firstIndex` to `lastIndex` within the bounds, the text starting
  // `textOffset` right of the left edge (the list number's width).
  virtual void AlignRowCore(const core::Rect& bounds, int32_t textOffset,
                            bool hasLayoutDependentText, int32_t lastIndex, int32_t firstIndex,
                            BoxCollection& boxes) = 0;
  virtual int32_t GetRowStartPosition(const core::Rect& bounds) const { return bounds.Left; }
  // The whole row (per box range when floating objects split it), then a closing break
  // or section mark stretched to the right edge and the list number glued to the text.
  void AlignRow(SimpleRow& row);
  void AlignRow(SimpleRow& row, const core::Rect& bounds);
  void AlignMultipartRow(const core::Rect& bounds, SimpleRow& row);
  static void AlignNumberingListBox(Box& numberingListBox, const Box& firstBox);

 protected:
  // Places the boxes one after the other from x (a space at its minimum width); the x after
  // the last.
  static int32_t PlaceBoxes(BoxCollection& boxes, int32_t from, int32_t to, int32_t x);
  static int32_t BoxWidth(const Box& box);
  static int32_t LastVisibleIndex(const BoxCollection& boxes, int32_t firstIndex,
                                  int32_t lastIndex);
  static bool Overflows(const BoxCollection& boxes, const core::Rect& bounds, int32_t firstIndex,
                        int32_t lastVisible);

 private:
  void FinishRow(SimpleRow& row, const core::Rect& bounds);
};

class ParagraphLeftAlignmentCalculator : public ParagraphAlignmentCalculatorBase {
 public:
  void AlignRowCore(const core::Rect& bounds, int32_t textOffset, bool hasLayoutDependentText,
                    int32_t lastIndex, int32_t firstIndex, BoxCollection& boxes) override;
};

class ParagraphRightAlignmentCalculator : public ParagraphAlignmentCalculatorBase {
 public:
  void AlignRowCore(const core::Rect& bounds, int32_t textOffset, bool hasLayoutDependentText,
                    int32_t lastIndex, int32_t firstIndex, BoxCollection& boxes) override;
  int32_t GetRowStartPosition(const core::Rect& bounds) const override { return bounds.Right; }
};

class ParagraphCenterAlignmentCalculator : public ParagraphAlignmentCalculatorBase {
 public:
  void AlignRowCore(const core::Rect& bounds, int32_t textOffset, bool hasLayoutDependentText,
                    int32_t lastIndex, int32_t firstIndex, BoxCollection& boxes) override;
  int32_t GetRowStartPosition(const core::Rect& bounds) const override {
    return (bounds.Left + bounds.Right) / 2;
  }
};

class ParagraphJustifyAlignmentCalculator : public ParagraphAlignmentCalculatorBase {
 public:
  void AlignRowCore(const core::Rect& bounds, int32_t textOffset, bool hasLayoutDependentText,
                    int32_t lastIndex, int32_t firstIndex, BoxCollection& boxes) override;
};

}  // namespace qv::wp
