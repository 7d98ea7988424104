// The workbook's text service: the size a cell's displayed text needs (automatic row
// heights and column widths), rich-text access to cells (none by default) and the font
// size at which a cell's text fits its width (shrink to fit).
#pragma once

#include <cstdint>
#include <memory>

#include "core/geometry.h"
#include "core/strings.h"

namespace qv::sheet {

class SpreadSheetCell;
class SpreadSheetCellDisplayStyle;
class SpreadSheetCellStyleHandle;
class SpreadSheetFontHandle;
class SpreadSheetTableRow;

// Finds the largest font size, from the display style's down, at which the cell's text
// fits a width.
class SpreadSheetShrinkToFitCalculator {
 public:
  SpreadSheetShrinkToFitCalculator(SpreadSheetCell& cell, SpreadSheetCellDisplayStyle& style);
  // An interned font handle with a reference for the caller.
  SpreadSheetFontHandle* Calculate(int32_t width);

 private:
  SpreadSheetCell& cell_;
  SpreadSheetCellDisplayStyle& style_;
  int32_t zoomFactor_;
};

// While one lives on a thread, MeasureRowHeight keeps the line height of each style it works
// out, for the rows measured after (a sheet's rows mostly share a few styles). The styles are
// held until it ends, so none is freed and another made in its place meanwhile.
class SpreadSheetRowMeasurePass {
 public:
  SpreadSheetRowMeasurePass();
  ~SpreadSheetRowMeasurePass();
  SpreadSheetRowMeasurePass(const SpreadSheetRowMeasurePass&) = delete;
  SpreadSheetRowMeasurePass& operator=(const SpreadSheetRowMeasurePass&) = delete;

  // The pass on this thread, or null.
  static SpreadSheetRowMeasurePass* Current();
  // The line height kept for the style (-1: its cells are measured); false when none is.
  bool Find(const SpreadSheetCellStyleHandle* style, int32_t& lineHeight) const;
  // Keeps the style's line height (the first few styles met).
  void Keep(SpreadSheetCellStyleHandle* style, int32_t lineHeight);

 private:
  struct Known {
    SpreadSheetCellStyleHandle* Style;
    int32_t LineHeight;
  };
  static constexpr size_t kMaxKnown = 16;
  Known known_[kMaxKnown];
  size_t count_ = 0;
  SpreadSheetRowMeasurePass* outer_;
};

class SpreadSheetTextService {
 public:
  virtual ~SpreadSheetTextService() = default;
  // The service in use; a rich-text service may take its place (null restores the default).
  static SpreadSheetTextService& Current();
  static void SetCurrent(std::unique_ptr<SpreadSheetTextService> service);

  // The content size of a cell at 96 dots per inch with its padding; either output may
  // be null. A display style, when given, takes the cell's style first.
  static void MeasureSize(SpreadSheetCell& cell, SpreadSheetCellDisplayStyle* displayStyle,
                          int32_t* height, int32_t* width);
  // The height a row's cells need: the largest of their MeasureSize heights. Where no merge
  // meets the row, a cell whose shown text is one line by its kind (a number, or text without
  // a line break, neither wrapped nor breaking in its format) takes its style's line height,
  // worked out once per style met, without the cell being measured.
  static int32_t MeasureRowHeight(SpreadSheetTableRow& row);
  // The rows of the display text within the content rectangle.
  static void CalculateSize(SpreadSheetCell& cell, SpreadSheetCellStyleHandle* style,
                            int32_t* height, int32_t* width, bool merged,
                            const core::Rect& content);
  static std::unique_ptr<SpreadSheetShrinkToFitCalculator> CreateShrinkToFitCalculator(
      SpreadSheetCell& cell, SpreadSheetCellDisplayStyle& style);

  virtual bool IsRTFSupported() const { return false; }
  virtual bool IsFormattedTextValue(SpreadSheetCell&) const { return false; }
  virtual bool IsFormattedEditValue(core::StringView) const { return false; }
  virtual bool GetAsRTF(SpreadSheetCell&, core::String& text, bool /*richEditCompatible*/) {
    text.clear();
    return false;
  }
  bool GetAsRTF(SpreadSheetCell& cell, core::String& text) { return GetAsRTF(cell, text, true); }
  virtual bool SetAsRTF(SpreadSheetCell&, core::StringView) { return false; }
  virtual bool ForceSetAsRTF(SpreadSheetCell&, core::StringView) { return false; }
};

}  // namespace qv::sheet
