// The document interface's enumerations that the model does not declare itself (the others,
// such as the underline, alignment and paper kinds, are the model's own and shared, two of
// them named here). The ordinals count from 0 in the order given; callers rely on them.
#pragma once

#include <cstdint>

#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/tables/table_infos.h"

namespace qv::wp {

// The model's line styles: the interface's 27 are its first 27, with the same ordinals, and a
// decorative style beyond them passes out as its model value.
using RichTextTableBorderLineStyle = BorderLineStyle;

enum class RichTextTableCellVerticalAlignment : uint8_t { Top, Center, Bottom };

// The model keys its conditional styles by the same enumeration.
using RichTextConditionalTableStyleFormattingType = ConditionalTableStyleFormattingType;

enum class RichTextUsedTableCellFormattingOption : uint8_t {
  UsePreferredWidth,
  UseNoWrap,
  UseLeftPadding,
  UseRightPadding,
  UseTopPadding,
  UseBottomPadding,
  UseVerticalAlignment,
  UseLeftBorder,
  UseRightBorder,
  UseTopBorder,
  UseBottomBorder,
  UseInsideHorizontalBorder,
  UseInsideVerticalBorder,
  UseTopLeftDiagonalBorder,
  UseTopRightDiagonalBorder,
  UseBackgroundColor,
};

enum class RichTextUsedTableFormattingOption : uint8_t {
  UseLeftPadding,
  UseRightPadding,
  UseTopPadding,
  UseBottomPadding,
  UseCellSpacing,
  UseTableIndent,
  UseTableLayout,
  UseTableLook,
  UsePreferredWidth,
  UseTableStyleColBandSize,
  UseTableStyleRowBandSize,
  UseLeftBorder,
  UseRightBorder,
  UseTopBorder,
  UseBottomBorder,
  UseInsideHorizontalBorder,
  UseInsideVerticalBorder,
  UseBackgroundColor,
  UseTableAlignment,
  UseBorders,
};

enum class RichTextTextWrappingType : uint8_t {
  Square,
  Tight,
  Through,
  TopAndBottom,
  BehindText,
  InFrontOfText,
};

enum class RichTextTextBoxSizeRule : uint8_t { Auto, Exact };

enum class RichTextWidthType : uint8_t { None, Auto, FiftiethsOfPercent, Fixed };

enum class RichTextHeightType : uint8_t { AtLeast, Auto, Exact };

enum class RichTextAutoFitBehaviorType : uint8_t {
  FixedColumnWidth,
  AutoFitToContents,
  AutoFitToWindow,
};

enum class RichTextSubDocumentType : uint8_t { Main, Header, Footer, TextBox };

}  // namespace qv::wp
