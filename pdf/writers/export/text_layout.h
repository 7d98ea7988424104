// Text in boxes on the PDF report canvas: rows broken by the platform's line breaker,
// measured with the PDF fonts, shortened with an end ellipsis, aligned, justified and
// rotated, each row written with the page content's DrawText.
#pragma once

#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "core/strings.h"

namespace qv::pdf {

class PSPDFReportRenderCanvas;

// The text format bits: horizontal alignment in bits 0-2, vertical in bits 4-5, then flags.
enum class TextAlignX : uint8_t { taLeft, taCenterX, taRight, taJustifyX, taDistributeX };
enum class TextAlignY : uint8_t { taTop, taCenterY, taBottom, taDistributeY };
inline constexpr uint32_t kTextFormatWordBreak = 0x100;
inline constexpr uint32_t kTextFormatEndEllipsis = 0x200;
inline constexpr uint32_t kTextFormatNoClip = 0x400;
inline constexpr uint32_t kTextFormatHidePrefix = 0x800;
inline constexpr uint32_t kTextFormatPreventLeftExceed = 0x1000;
inline constexpr uint32_t kTextFormatPreventTopExceed = 0x2000;
inline constexpr uint32_t kTextFormatAutoIndents = 0x10000;
inline constexpr uint32_t kTextFormatCalcRowCount = 0x200000;
inline constexpr uint32_t kTextFormatRTLReading = 0x400000;

enum class RotationAngle : uint8_t { ra0, raPlus90, raMinus90, ra180 };

// What a text format and the current font give the row maker.
struct TextParams {
  int32_t RowHeight = 0;
  int32_t FullRowHeight = 0;
  int32_t EndEllipsisWidth = 0;
  TextAlignX AlignX = TextAlignX::taLeft;
  TextAlignY AlignY = TextAlignY::taTop;
  bool WordBreak = false, EndEllipsis = false, NoClip = false, AutoIndents = false;
  bool PreventLeftExceed = false, PreventTopExceed = false, CalcRowCount = false;
  int32_t OnePixel = 1;
  bool HidePrefix = false, RTLReading = false;
};

struct TextRow {
  core::String Text;
  int32_t TextLength = 0;
  core::Size TextExtents;  // width, height
  int32_t BreakCount = 0;  // blanks and tabs
};

// The layout of one text call.
class PSPDFExportCustomTextHelper {
 public:
  PSPDFExportCustomTextHelper(PSPDFReportRenderCanvas& canvas, uint32_t format);
  virtual ~PSPDFExportCustomTextHelper() = default;

  virtual int32_t CalculateBreakExtractSpacing(int32_t width, const TextRow& row) const;
  // Breaks the text into rows for the bounds and returns the block's rectangle.
  virtual core::Rect CalculateTextOutParams(const core::Rect& bounds, int32_t maxLineCount,
                                            double lineSpacing, core::StringView text);
  virtual core::Rect CalculateTextRect(const core::Rect& bounds) = 0;
  // The rectangle of the row; `textRect` moves on to the next row.
  virtual core::Rect CalculateTextRowOutRect(const TextRow& row, core::Rect& textRect,
                                             int32_t& breakExtraSpacing) = 0;

  double CalculateTextWidth(core::StringView text) const;
  int32_t CalculateTotalTextHeight() const;
  void CalculateEndEllipsis(const core::Rect& r);
  size_t RowCount() const { return rows_.size(); }
  TextRow& GetTextRow(size_t i) { return rows_[i]; }
  core::String GetTextRowText(size_t i) const;
  const TextParams& Params() const { return params_; }

 protected:
  void MakeRows(const core::Rect& t, core::StringView text, int32_t maxLineCount);
  void AdjustTextRows(int32_t height, double lineSpacing);

  PSPDFReportRenderCanvas& canvas_;
  TextParams params_;
  std::vector<TextRow> rows_;
  bool hasEndEllipsis_ = false;
};

class PSPDFExportHorizontalTextHelper : public PSPDFExportCustomTextHelper {
 public:
  using PSPDFExportCustomTextHelper::PSPDFExportCustomTextHelper;
  core::Rect CalculateTextRect(const core::Rect& bounds) override;
  core::Rect CalculateTextRowOutRect(const TextRow& row, core::Rect& textRect,
                                     int32_t& breakExtraSpacing) override;
};

class PSPDFExportVerticalTextHelper : public PSPDFExportCustomTextHelper {
 public:
  using PSPDFExportCustomTextHelper::PSPDFExportCustomTextHelper;
  core::Rect CalculateTextOutParams(const core::Rect& bounds, int32_t maxLineCount,
                                    double lineSpacing, core::StringView text) override;
  core::Rect CalculateTextRect(const core::Rect& bounds) override;
  core::Rect CalculateTextRowOutRect(const TextRow& row, core::Rect& textRect,
                                     int32_t& breakExtraSpacing) override;
};

// Format bits into text parameters for a row height.
TextParams MakeTextParams(uint32_t format, int32_t rowHeight, int32_t onePixel);

}  // namespace qv::pdf
