// Line spacing calculators and the parameters of a row's base line.
#include "wordprocessor/layout/rows/line_spacing_calculators.h"

#include <algorithm>
#include <cmath>

#include "core/exception.h"
#include "wordprocessor/model/base/layout_rows.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/story/simple_paragraphs.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

// Parameters.

void RowSpacingParametersCalculatorBase::UpdateMaxParameterValue(const Box& box, int32_t value) {
  // Line breaks are tested first, so they go to the mark maximum whatever the white space test
  // would say. Keeping three maximums lets GetMaxParameterValue rank them later.
  int32_t& maximum = box.IsLineBreak()          ? maxMarkParameterValue_
                     : box.IsNotWhiteSpaceBox() ? maxParameterValue_
                                                : maxSpaceParameterValue_;
  maximum = std::max(maximum, value);
}

// Text comes before marks and marks before spaces, even when the lower rank is larger: text of 12
// beside a space of 20 gives 12. Spaces thus set the base line only in a row with nothing else to
// go by.
int32_t RowSpacingParametersCalculatorBase::GetMaxParameterValue() const {
  if (maxParameterValue_ > 0) return maxParameterValue_;
  if (maxMarkParameterValue_ >= 1) return maxMarkParameterValue_;
  return maxSpaceParameterValue_;
}

void RowSpacingParametersCalculator::ProcessBox(Box& box, int32_t index) {
  // The row's maximum uses the base box ascent, while the value stored for placing the box uses
  // its own ascent. The two may differ, so they are not interchangeable.
  UpdateMaxParameterValue(box, Metrics().CalcBaseBoxAscentAndFree(box));
  SetParameterValue(index, Metrics().CalcBoxAscentAndFree(box));
}

int32_t RowSpacingParametersCalculator::CalculateRowBaseLineOffset(const SimpleRow&) {
  return GetMaxParameterValue();
}

void DescentParametersCalculator::ProcessBox(Box& box, int32_t index) {
  const int32_t descent = Metrics().CalcBoxDescent(box);
  UpdateMaxParameterValue(box, descent);
  SetParameterValue(index, descent);
}

int32_t DescentParametersCalculator::CalculateRowBaseLineOffset(const SimpleRow&) {
  // This calculator serves only as a collector: MultipleSpacingParametersCalculator reads its
  // maximum and never asks it for a base line.
  throw core::InvalidOperationException(u"The descents give no base line");
}

MultipleSpacingParametersCalculator::MultipleSpacingParametersCalculator(IRowBoxMetrics& metrics,
                                                                         int32_t count,
                                                                         float multiplier)
    : RowSpacingParametersCalculator(metrics, count), multiplier_(multiplier) {
  // Only a multiplier below 1 can make the row smaller than its text, so descents are not
  // collected otherwise.
  if (multiplier_ < 1) descents_ = std::make_unique<DescentParametersCalculator>(metrics, count);
}

void MultipleSpacingParametersCalculator::ProcessBox(Box& box, int32_t index) {
  RowSpacingParametersCalculator::ProcessBox(box, index);
  if (descents_) descents_->ProcessBox(box, index);
}

// A shrunk row moves the base line up by what of ascent and descent does not fit.
int32_t MultipleSpacingParametersCalculator::CalculateRowBaseLineOffset(const SimpleRow& row) {
  const int32_t ascent = RowSpacingParametersCalculator::CalculateRowBaseLineOffset(row);
  if (!descents_) return ascent;
  const int32_t descent = descents_->GetMaxParameterValue();
  // With ascent 80, descent 20 and a row height of 70, 30 does not fit and the base line moves
  // from 80 to 50. From a height of 100 on it stays at 80. The row's height must therefore be
  // final before FormatRow runs.
  return ascent - std::max(0, ascent + descent - row.Height());
}

void ExactlyRowSpacingParametersCalculator::ProcessBox(Box& box, int32_t index) {
  // No maximum is kept, because the base line offset is handed over ready-made by
  // ExactlySpacingCalculator.
  SetParameterValue(index, Metrics().CalcBoxAscentAndFree(box));
}

void AtLeastRowSpacingParametersCalculator::ProcessBox(Box& box, int32_t index) {
  if (box.IsInlinePicture()) maxPictureHeight_ = std::max(maxPictureHeight_, box.Bounds.Height());
  maxDescent_ = std::max(maxDescent_, Metrics().CalcBaseBoxDescent(box));
  SetParameterValue(index, Metrics().CalcBoxAscentAndFree(box));
}

int32_t AtLeastRowSpacingParametersCalculator::CalculateRowBaseLineOffset(const SimpleRow& row) {
  const int32_t height = row.LastParagraphRow() ? row.LastParagraphRowOriginalHeight : row.Height();
  // FormatRow adds SpacingBefore again, so it is taken off here. Height 120, descent 25 and
  // spacing 10 give 85, and then 95, which leaves exactly the descent below the base line. A
  // picture 100 high wins over the 85.
  return std::max(maxPictureHeight_, height - maxDescent_ - row.SpacingBefore);
}

// Calculators.

std::unique_ptr<LineSpacingCalculatorBase> LineSpacingCalculatorBase::GetLineSpacingCalculator(
    const SimpleParagraph& paragraph, const DocumentModelUnitToLayoutUnitConverter& converter) {
  // Called only for the two types whose line spacing is a length; for Multiple the same field is a
  // factor. The fraction is cut off before the conversion, and the result is at least 1, so a
  // spacing of 0 gives 1.
  const auto layoutSpacing = [&] {
    return std::max(1, converter.ToLayoutUnits(static_cast<int32_t>(paragraph.LineSpacing())));
  };
  switch (paragraph.LineSpacingType()) {
    case RichTextParagraphLineSpacing::Sesquialteral:
      return std::make_unique<SesquialteralSpacingCalculator>();
    case RichTextParagraphLineSpacing::Double:
      return std::make_unique<DoubleSpacingCalculator>();
    case RichTextParagraphLineSpacing::Multiple: {
      const float multiplier = paragraph.LineSpacing();
      // A multiplier of 0 is taken as single spacing. A negative one is passed on and makes the
      // constructor throw.
      return std::make_unique<MultipleSpacingCalculator>(multiplier == 0 ? 1.0f : multiplier);
    }
    case RichTextParagraphLineSpacing::Exactly:
      return std::make_unique<ExactlySpacingCalculator>(layoutSpacing());
    case RichTextParagraphLineSpacing::AtLeast:
      return std::make_unique<AtLeastSpacingCalculator>(layoutSpacing());
    default:
      return std::make_unique<SingleSpacingCalculator>();
  }
}

std::unique_ptr<RowSpacingParametersCalculatorBase>
LineSpacingCalculatorBase::CreateRowSpacingParametersCalculator(IRowBoxMetrics& metrics,
                                                                int32_t count) {
  return std::make_unique<RowSpacingParametersCalculator>(metrics, count);
}

int32_t LineSpacingCalculatorBase::CalculateSpacing(int32_t rowHeight, int32_t maxAscentAndFree,
                                                    int32_t maxDescent, int32_t maxPictureHeight) {
  // Without ascent and descent there is no text to scale, so the row keeps its height.
  if (maxAscentAndFree == 0 && maxDescent == 0) return rowHeight;
  const int32_t textHeight = maxAscentAndFree + maxDescent;
  const int32_t textSpacing = CalculateSpacingCore(textHeight);
  // A picture no taller than the ascent fits in the text's height and changes nothing. With ascent
  // 80, descent 20 and a multiplier of 1.5, the spacing is 150 for a picture of 60, while a
  // picture of 200 goes on to the inline object case.
  if (maxAscentAndFree >= maxPictureHeight) return textSpacing;
  return CalculateSpacingInlineObjectCase(rowHeight, maxDescent, textHeight, textSpacing,
                                          maxPictureHeight);
}

int32_t LineSpacingCalculatorBase::CalcRowHeight(int32_t oldRowHeight, int32_t newBoxHeight) {
  return std::max(oldRowHeight, newBoxHeight);
}

int32_t LineSpacingCalculatorBase::CalcRowHeightFromInlineObject(int32_t oldRowHeight,
                                                                 int32_t maxPictureHeight,
                                                                 int32_t maxDescent) {
  // A picture stands on the base line, so the descent is added beneath it: an old height of 100, a
  // picture of 90 and a descent of 20 give 110. The row never shrinks.
  return std::max(oldRowHeight, maxPictureHeight + maxDescent);
}

void LineSpacingCalculatorBase::PlaceBoxesOnBaseLine(IRowBoxMetrics& metrics, SimpleRow& row,
                                                     const std::vector<Box*>& boxes,
                                                     const std::vector<int32_t>& values) {
  for (size_t i = 0; i < boxes.size(); ++i) {
    Box& box = *boxes[i];
    // The height is taken before the top moves, because it follows from both edges; the bottom is
    // then set from it. In a row at 1000 with base line offset 80, a box with value 60 and no
    // script offset gets its top at 1020.
    const int32_t height = box.Bounds.Height();
    box.Bounds.Top = row.Bounds.Top + row.BaseLineOffset +
                     metrics.CalculateSubscriptOrSuperScriptOffset(box) - values[i];
    box.Bounds.Bottom = box.Bounds.Top + height;
  }
}

// Boxes are placed in two passes, since the base line depends on all of them. The vector is a
// copy, so the list number can be appended and aligned with the text without joining the row's
// boxes. Its order ties each box to its parameter value.
void LineSpacingCalculatorBase::FormatRow(IRowBoxMetrics& metrics, SimpleRow& row) {
  std::vector<Box*> boxes(row.Boxes().Vector());
  if (Box* number = row.GetNumberingListBox()) boxes.push_back(number);
  // A row without boxes keeps the base line offset it had.
  if (boxes.empty()) return;
  std::unique_ptr<RowSpacingParametersCalculatorBase> parameters =
      CreateRowSpacingParametersCalculator(metrics, static_cast<int32_t>(boxes.size()));
  for (size_t i = 0; i < boxes.size(); ++i)
    parameters->ProcessBox(*boxes[i], static_cast<int32_t>(i));
  row.BaseLineOffset = parameters->CalculateRowBaseLineOffset(row) + row.SpacingBefore;
  PlaceBoxesOnBaseLine(metrics, row, boxes, parameters->ParameterValues());
}

MultipleSpacingCalculator::MultipleSpacingCalculator(float multiplier) : multiplier_(multiplier) {
  // Only positive multipliers are accepted, so callers must replace 0 beforehand, as
  // GetLineSpacingCalculator does.
  if (multiplier <= 0)
    throw RichTextException(u"'" + core::FloatToStr(multiplier) +
                            u"' is not a valid value for 'multiplier'");
}

int32_t MultipleSpacingCalculator::CalculateSpacingCore(int32_t rowHeight) {
  // Fractions are dropped, not rounded: 101 times 1.5 is 151.5 and gives 151.
  return static_cast<int32_t>(std::trunc(static_cast<double>(rowHeight) * multiplier_));
}

std::unique_ptr<RowSpacingParametersCalculatorBase>
MultipleSpacingCalculator::CreateRowSpacingParametersCalculator(IRowBoxMetrics& metrics,
                                                                int32_t count) {
  return std::make_unique<MultipleSpacingParametersCalculator>(metrics, count, multiplier_);
}

// The base line sits at a fixed share of the spacing, whatever the boxes hold: 240 gives 193. The
// product is formed in 64 bits, since 32 would overflow for spacings above about 1.17 million.
ExactlySpacingCalculator::ExactlySpacingCalculator(int32_t spacing)
    : spacing_(spacing), baseLineOffset_(static_cast<int32_t>(int64_t{spacing} * 1825 / 2268)) {}

std::unique_ptr<RowSpacingParametersCalculatorBase>
ExactlySpacingCalculator::CreateRowSpacingParametersCalculator(IRowBoxMetrics& metrics,
                                                               int32_t count) {
  return std::make_unique<ExactlyRowSpacingParametersCalculator>(metrics, count, baseLineOffset_);
}

std::unique_ptr<RowSpacingParametersCalculatorBase>
AtLeastSpacingCalculator::CreateRowSpacingParametersCalculator(IRowBoxMetrics& metrics,
                                                               int32_t count) {
  // The minimum spacing is not passed on; the parameters work from the row's height instead.
  return std::make_unique<AtLeastRowSpacingParametersCalculator>(metrics, count);
}

}  // namespace qv::wp
