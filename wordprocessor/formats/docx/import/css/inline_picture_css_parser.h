// The style attribute of a VML shape ("position:absolute;width:72pt;z-index:3") read into the
// size, position, wrapping distances, rotation and relative size of a picture or text box.
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "wordprocessor/formats/docx/import/css/css_parser.h"
#include "wordprocessor/model/floating/floating_object_formatting.h"
#include "wordprocessor/model/sections/section_infos.h"

namespace qv::wp {

class DocumentModelUnitConverter;

class InlinePictureCssParser : public CustomCssParser {
 public:
  // For a picture of the natural size (model units): a style without width or height keeps it.
  InlinePictureCssParser(const DocumentModelUnitConverter& units, core::Size originalSize);

  core::Size OriginalSize;
  core::Size Size;
  int32_t TopDistance = 0;
  int32_t BottomDistance = 0;
  int32_t LeftDistance = 0;   // 1/8 inch unless given
  int32_t RightDistance = 0;  // 1/8 inch unless given
  RichTextShapeHorizontalAlignment HorizontalPositionAlignment =
      RichTextShapeHorizontalAlignment::None;
  RichTextShapeVerticalAlignment VerticalPositionAlignment = RichTextShapeVerticalAlignment::None;
  wp::VerticalAlignment TextBoxVerticalAlignment = wp::VerticalAlignment::Top;
  bool WrapText = false;
  bool UseWrapText = false;
  // As written; the reader maps them to position types.
  core::String HorizontalPositionType;
  core::String VerticalPositionType;
  core::Point Offset;
  int32_t ZOrder = 0;
  int32_t Rotation = 0;
  bool UseRotation = false;
  // Thousandths of a percent.
  int32_t WidthPercent = 0;
  int32_t HeightPercent = 0;
  DrawingObjectRelativeFromHorizontal FromWidth = DrawingObjectRelativeFromHorizontal::Page;
  DrawingObjectRelativeFromVertical FromHeight = DrawingObjectRelativeFromVertical::Page;
  bool UseRelativeWidth = false;
  bool UseRelativeHeight = false;

 protected:
  const CssKeywordTranslatorTable& CssKeywordTable() override { return table_; }

 private:
  const DocumentModelUnitConverter& units_;
  CssKeywordTranslatorTable table_;
};

// A VML relative size in thousandths of a percent: "50%" (a number and "%") or tenths of a
// percent without the sign ("500"); 100 % for a text that is no number.
int32_t VmlPercentage(core::StringView text);

}  // namespace qv::wp
