// The document interface's enumerations that the model does not declare itself (the others,
// such as the underline, alignment and paper kinds, are the model's own and shared). The
// ordinals count from 0 in the order given; files and callers rely on them.
#pragma once

#include <cstdint>

namespace qv::wp {

enum class RichTextTableBorderLineStyle : uint8_t {
  Nil,
  None,
  Single,
  Thick,
  Double,
  Dotted,
  Dashed,
  DotDash,
  DotDotDash,
  Triple,
  ThinThickSmallGap,
  ThickThinSmallGap,
  ThinThickThinSmallGap,
  ThinThickMediumGap,
  ThickThinMediumGap,
  ThinThickThinMediumGap,
  ThinThickLargeGap,
  ThickThinLargeGap,
  ThinThickThinLargeGap,
  Wave,
  DoubleWave,
  DashSmallGap,
  DashDotStroked,
  ThreeDEmboss,
  ThreeDEngrave,
  Outset,
  Inset,
};

enum class RichTextTableCellVerticalAlignment : uint8_t { Top, Center, Bottom };

enum class RichTextConditionalTableStyleFormattingType : uint8_t {
  BottomLeftCell,
  BottomRightCell,
  TopLeftCell,
  TopRightCell,
  EvenRowBanding,
  OddRowBanding,
  EvenColumnBanding,
  OddColumnBanding,
  LastColumn,
  FirstColumn,
  LastRow,
  FirstRow,
  WholeTable,
};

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
