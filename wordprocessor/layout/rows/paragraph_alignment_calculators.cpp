// The four alignment calculators.
#include "wordprocessor/layout/rows/paragraph_alignment_calculators.h"

#include <algorithm>
#include <cstdlib>

#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/model/base/layout_rows.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"

namespace qv::wp {

namespace {
// The mark that ends a paragraph: its own, or the section break that ends its section.
bool IsParagraphMark(const Box& box) {
  // The test compares class identity through the address of Create, so it needs no cast.
  return box.GetBoxClass() == &ParagraphMarkBox::Create ||
         box.GetBoxClass() == &SectionMarkBox::Create;
}

// Where the row's text starts: after the list number.
int32_t RowTextLeft(const core::Rect& bounds, int32_t textOffset) {
  return bounds.Left + textOffset;
}
}  // namespace

ParagraphAlignmentCalculatorBase& ParagraphAlignmentCalculatorBase::GetAlignmentCalculator(
    RichTextParagraphAlignment alignment) {
  // One instance of each rule is built on the first call and lives until the program ends. The
  // calculators hold no fields, so a single one can serve rows of different documents. A field
  // added to one of them would be shared by all its callers.
  static ParagraphLeftAlignmentCalculator left;
  static ParagraphRightAlignmentCalculator right;
  static ParagraphCenterAlignmentCalculator center;
  static ParagraphJustifyAlignmentCalculator justify;
  switch (alignment) {
    case RichTextParagraphAlignment::Left:
      return left;
    case RichTextParagraphAlignment::Right:
      return right;
    case RichTextParagraphAlignment::Center:
      return center;
    default:
      return justify;
  }
}

int32_t ParagraphAlignmentCalculatorBase::BoxWidth(const Box& box) {
  // A space counts with its minimum width because its bounds may still hold the stretched width of
  // an earlier justification. Aligning the same row again therefore starts from the same widths.
  return box.IsSpaceBox() && box.HasSpaceBox() ? box.MinWidth() : box.Bounds.Width();
}

int32_t ParagraphAlignmentCalculatorBase::PlaceBoxes(BoxCollection& boxes, int32_t from, int32_t to,
                                                     int32_t x) {
  // An empty range (from > to) moves nothing and returns x unchanged, and callers rely on this
  // when a row has no trailing boxes. From x = 100, widths 30, 5 and 40 give 100-130, 130-135 and
  // 135-175, and the result is 175.
  for (int32_t i = from; i <= to; ++i) {
    Box& box = *boxes.Items(i);
    const int32_t width = BoxWidth(box);
    box.Bounds.Left = x;
    box.Bounds.Right = x + width;
    x += width;
  }
  return x;
}

int32_t ParagraphAlignmentCalculatorBase::LastVisibleIndex(const BoxCollection& boxes,
                                                           int32_t firstIndex, int32_t lastIndex) {
  for (int32_t i = lastIndex; i >= firstIndex; --i)
    if (boxes.Items(i)->IsVisible()) return i;
  // With no visible box the result lies just before the range, so lastVisible + 1 is firstIndex
  // and loops over the visible boxes do not run.
  return firstIndex - 1;
}

bool ParagraphAlignmentCalculatorBase::Overflows(const BoxCollection& boxes,
                                                 const core::Rect& bounds, int32_t firstIndex,
                                                 int32_t lastVisible) {
  // This reads the position the box has now, so the boxes must have been placed before the call. A
  // lone visible box never counts as too wide, and the index test also keeps a result of
  // firstIndex - 1 from being used as an index.
  return lastVisible > firstIndex && boxes.Items(lastVisible)->Bounds.Right > bounds.Right;
}

void ParagraphLeftAlignmentCalculator::AlignRowCore(const core::Rect& bounds, int32_t textOffset,
                                                    bool, int32_t lastIndex, int32_t firstIndex,
                                                    BoxCollection& boxes) {
  // No overflow test is needed here, since this placement is what the other rules fall back to.
  PlaceBoxes(boxes, firstIndex, lastIndex, RowTextLeft(bounds, textOffset));
}

void ParagraphRightAlignmentCalculator::AlignRowCore(const core::Rect& bounds, int32_t textOffset,
                                                     bool hasLayoutDependentText, int32_t lastIndex,
                                                     int32_t firstIndex, BoxCollection& boxes) {
  const int32_t lastVisible = LastVisibleIndex(boxes, firstIndex, lastIndex);
  if (Overflows(boxes, bounds, firstIndex, lastVisible)) {
    PlaceBoxes(boxes, firstIndex, lastIndex, RowTextLeft(bounds, textOffset));
    // Layout-dependent text gets a second test because the placement just made has given the boxes
    // new positions. If the row fits now, it goes on to be aligned by its own rule; otherwise it
    // stays at the left.
    if (!hasLayoutDependentText || Overflows(boxes, bounds, firstIndex, lastVisible)) return;
  }
  PlaceBoxes(boxes, lastVisible + 1, lastIndex, bounds.Right);
  int32_t right = bounds.Right;
  // The visible boxes are laid from the right edge backwards, each ending where the next one
  // begins. With a right edge of 500, widths 100, 10 and 60 become 330-430, 430-440 and 440-500.
  // The max stops a box from starting left of the bounds.
  for (int32_t i = lastVisible; i >= firstIndex; --i) {
    Box& box = *boxes.Items(i);
    const int32_t width = BoxWidth(box);
    box.Bounds.Left = std::max(bounds.Left, right - width);
    box.Bounds.Right = box.Bounds.Left + width;
    right = box.Bounds.Left;
  }
}

void ParagraphCenterAlignmentCalculator::AlignRowCore(const core::Rect& bounds, int32_t textOffset,
                                                      bool hasLayoutDependentText,
                                                      int32_t lastIndex, int32_t firstIndex,
                                                      BoxCollection& boxes) {
  const int32_t lastVisible = LastVisibleIndex(boxes, firstIndex, lastIndex);
  if (Overflows(boxes, bounds, firstIndex, lastVisible)) {
    PlaceBoxes(boxes, firstIndex, lastIndex, RowTextLeft(bounds, textOffset));
    if (!hasLayoutDependentText || Overflows(boxes, bounds, firstIndex, lastVisible)) return;
  }
  int32_t width = 0;
  // Only boxes up to the last visible one count, so trailing spaces do not shift the text off
  // centre. They are still placed, directly behind it.
  for (int32_t i = firstIndex; i <= lastVisible; ++i) width += BoxWidth(*boxes.Items(i));
  // The text is centred between the end of the list number and the right edge. With bounds 0 to
  // 500, an offset of 40 and a width of 200, it starts at (40 + 0 + 500 - 200) / 2 = 170, which
  // leaves 130 on either side.
  const int32_t start =
      std::max(bounds.Left, (textOffset + bounds.Left + bounds.Right - width) / 2);
  PlaceBoxes(boxes, firstIndex, lastIndex, start);
}

void ParagraphJustifyAlignmentCalculator::AlignRowCore(const core::Rect& bounds, int32_t textOffset,
                                                       bool hasLayoutDependentText,
                                                       int32_t lastIndex, int32_t firstIndex,
                                                       BoxCollection& boxes) {
  const int32_t left = RowTextLeft(bounds, textOffset);
  // A paragraph's last row is not stretched.
  if (lastIndex >= firstIndex &&
      (IsParagraphMark(*boxes.Items(lastIndex)) ||
       (lastIndex > firstIndex && IsParagraphMark(*boxes.Items(lastIndex - 1))))) {
    // The mark is looked for in the last box and in the one before it.
    PlaceBoxes(boxes, firstIndex, lastIndex, left);
    return;
  }
  const int32_t lastVisible = LastVisibleIndex(boxes, firstIndex, lastIndex);
  if (Overflows(boxes, bounds, firstIndex, lastVisible)) {
    PlaceBoxes(boxes, firstIndex, lastIndex, left);
    if (!hasLayoutDependentText || Overflows(boxes, bounds, firstIndex, lastVisible)) return;
  }
  PlaceBoxes(boxes, lastVisible + 1, lastIndex, bounds.Right);
  // After the last tab only: the stretch begins behind the first non-space box after it.
  int32_t stretchStart = firstIndex;
  // Spaces up to the tab and right behind it keep their minimum width, so the text at the tab does
  // not move. For tab, word, space, word (0 to 3) the stretch starts at 2. If it starts beyond the
  // last visible box, both sums below stay 0 and the row is left-aligned.
  for (int32_t i = lastVisible; i >= firstIndex; --i) {
    if (!boxes.Items(i)->IsTabSpaceBox()) continue;
    stretchStart = i + 1;
    while (stretchStart <= lastVisible && boxes.Items(stretchStart)->IsSpaceBox()) ++stretchStart;
    ++stretchStart;
    break;
  }
  int32_t total = 0, spaces = 0;
  for (int32_t i = stretchStart; i <= lastVisible; ++i) {
    const Box& box = *boxes.Items(i);
    total += BoxWidth(box);
    if (box.IsSpaceBox() && box.HasSpaceBox()) spaces += box.MinWidth();
  }
  // Nothing can be stretched, as in a row of one word. Leaving here also protects the division by
  // the sum below, and the trailing boxes move back behind the text.
  if (spaces == 0) {
    PlaceBoxes(boxes, firstIndex, lastIndex, left);
    return;
  }
  int32_t x = PlaceBoxes(boxes, firstIndex, stretchStart - 1, left);
  const int64_t extra = static_cast<int64_t>(bounds.Right) - x - total;
  int64_t remainder = 0;
  for (int32_t i = stretchStart; i <= lastVisible; ++i) {
    Box& box = *boxes.Items(i);
    int32_t width = BoxWidth(box);
    if (box.IsSpaceBox() && box.HasSpaceBox()) {
      // Each space grows in proportion to its minimum width, and the undivided rest passes to the
      // next one, so the row ends exactly at the right edge. For an extra of 10 over three spaces
      // of 4 (sum 12), 40, 44 and 48 divided by 12 add 3, 3 and 4. The product is 64 bits wide so
      // that it cannot overflow.
      remainder += static_cast<int64_t>(box.MinWidth()) * extra;
      width = box.MinWidth() + static_cast<int32_t>(remainder / spaces);
      remainder %= spaces;
    }
    box.Bounds.Left = x;
    box.Bounds.Right = x + width;
    x += width;
  }
}

void ParagraphAlignmentCalculatorBase::AlignRow(SimpleRow& row) {
  if (RowBoxRangeCollection* ranges = row.InnerBoxRanges(); ranges && !ranges->Empty()) {
    AlignMultipartRow(row.Bounds, row);
    return;
  }
  AlignRow(row, row.Bounds);
}

void ParagraphAlignmentCalculatorBase::AlignRow(SimpleRow& row, const core::Rect& bounds) {
  BoxCollection& boxes = row.Boxes();
  if (!boxes.Empty())
    AlignRowCore(bounds, row.TextOffset, row.ShouldProcessLayoutDependentText(), boxes.Count() - 1,
                 0, boxes);
  FinishRow(row, bounds);
}

void ParagraphAlignmentCalculatorBase::AlignMultipartRow(const core::Rect& bounds, SimpleRow& row) {
  // Each range is aligned like a small row within its own bounds, while the closing step runs once
  // with the bounds of the whole row.
  for (const RowBoxRange* range : *row.InnerBoxRanges())
    AlignRowCore(range->Bounds, row.TextOffset, row.ShouldProcessLayoutDependentText(),
                 range->LastBoxIndex, range->FirstBoxIndex, row.Boxes());
  FinishRow(row, bounds);
}

void ParagraphAlignmentCalculatorBase::FinishRow(SimpleRow& row, const core::Rect& bounds) {
  BoxCollection& boxes = row.Boxes();
  if (boxes.Empty()) return;
  Box& last = *boxes.Last();
  if (last.IsSectionMarkBox() || last.IsPageBreakBox() || last.IsColumnBreakBox()) {
    // The box before must already have its final place. If it ends at 420 and the edge is 500, the
    // mark covers 420-500; if hanging spaces end at 510, it covers 500-510. A mark alone in a
    // right-aligned row starts at the edge and gets the minimum width of 1.
    const int32_t a = boxes.Count() > 1 ? boxes.Items(boxes.Count() - 2)->Bounds.Right
                                        : GetRowStartPosition(bounds);
    last.Bounds.Left = std::min(bounds.Right, a);
    last.Bounds.Right = last.Bounds.Left + std::max(1, std::abs(bounds.Right - a));
  }
  // This comes last because the first box may be the very mark that was moved just above.
  if (Box* number = row.GetNumberingListBox()) AlignNumberingListBox(*number, *boxes.First());
}

void ParagraphAlignmentCalculatorBase::AlignNumberingListBox(Box& numberingListBox,
                                                             const Box& firstBox) {
  // The width is taken before the right edge changes, as it follows from both edges.
  const int32_t width = numberingListBox.Bounds.Width();
  numberingListBox.Bounds.Right = firstBox.Bounds.Left;
  numberingListBox.Bounds.Left = firstBox.Bounds.Left - width;
}

}  // namespace qv::wp
