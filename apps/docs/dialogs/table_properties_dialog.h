// The Table Properties dialog's logic, without Qt: the table's preferred width, alignment
// and indent; the selected rows' height and pagination; the preferred width of the selected
// cells' columns and of the cells with their vertical alignment; the borders and shading of
// the selected cells or the whole table, with a preview. Values the selection does not share
// start blank; on OK only what the user changed is handed back.
#pragma once

#include <optional>
#include <vector>

#include "apps/docs/dialogs/dialog_field.h"
#include "core/geometry.h"
#include "core/strings.h"
#include "wordprocessor/commands/table_properties_form_commands.h"
#include "wordprocessor/model/tables/table_infos.h"

namespace qv::apps::docs {

// A line or the fill of the borders preview, in the preview's pixels.
struct TableBordersPreviewItem {
  enum class Kind : uint8_t { Guide, Line, Fill };
  Kind What = Kind::Guide;
  core::Rect Bounds;
  wp::AlphaColor Color = 0;
};

class TablePropertiesDialog {
 public:
  // `unitsPerInch`: the document's model units in an inch.
  TablePropertiesDialog(const wp::TablePropertiesFormParameters& shown, float unitsPerInch);

  // The three preferred widths: whether one is given, its text, inches or percent.
  enum class Width : uint8_t { Table, Column, Cell };
  bool WidthSpecified(Width width) const { return Box(width).specified; }
  void SetWidthSpecified(Width width, bool value);
  const core::String& WidthText(Width width) const { return Box(width).text; }
  void SetWidthText(Width width, const core::String& value) { Box(width).text = core::Trim(value); }
  bool WidthInPercent(Width width) const { return Box(width).percent; }
  // Switching the measure shows the width in it (100% of nothing in inches: 1").
  void SetWidthInPercent(Width width, bool value);

  // Left, centred or right; the indent from the left margin applies to a left table.
  enum class Alignment : uint8_t { Left, Center, Right };
  std::optional<Alignment> TableAlignment() const { return alignment_.Value(); }
  void SetTableAlignment(Alignment value) { alignment_.Set(value); }
  const core::String& IndentText() const { return indentText_; }
  void SetIndentText(const core::String& value) { indentText_ = core::Trim(value); }

  // The rows' height: given or not, its text, at least or exactly.
  bool HeightSpecified() const { return heightSpecified_; }
  void SetHeightSpecified(bool value);
  const core::String& HeightText() const { return heightText_; }
  void SetHeightText(const core::String& value) { heightText_ = core::Trim(value); }
  bool HeightExactly() const { return heightExactly_; }
  void SetHeightExactly(bool value) { heightExactly_ = value; }
  std::optional<bool> AllowRowToBreak() const { return allowBreak_.Value(); }
  void SetAllowRowToBreak(bool value) { allowBreak_.Set(value); }
  std::optional<bool> RepeatAsHeader() const { return header_.Value(); }
  void SetRepeatAsHeader(bool value) { header_.Set(value); }

  // Top, centre or bottom of the cells.
  std::optional<wp::VerticalAlignment> CellAlignment() const { return cellAlignment_.Value(); }
  void SetCellAlignment(wp::VerticalAlignment value) { cellAlignment_.Set(value); }

  // Borders: the setting (blank when the cells' lines make none), the line, and whether
  // they go on the whole table; the cells' fill (0: none; blank when they differ).
  std::optional<wp::TablePropertiesBorderSetting> BorderSetting() const { return setting_.Value(); }
  void SetBorderSetting(wp::TablePropertiesBorderSetting value) { setting_.Set(value); }
  wp::BorderLineStyle LineStyle() const { return *style_.Value(); }
  void SetLineStyle(wp::BorderLineStyle value) { style_.Set(value); }
  // Model units.
  int32_t LineWidth() const { return *lineWidth_.Value(); }
  void SetLineWidth(int32_t value) { lineWidth_.Set(value); }
  wp::AlphaColor LineColor() const { return *lineColor_.Value(); }
  void SetLineColor(wp::AlphaColor value) { lineColor_.Set(value); }
  bool BordersOnWholeTable() const { return *wholeTable_.Value(); }
  void SetBordersOnWholeTable(bool value) { wholeTable_.Set(value); }
  std::optional<wp::AlphaColor> Shading() const { return shading_.Value(); }
  void SetShading(wp::AlphaColor value) { shading_.Set(value); }
  // The line widths offered, in points, thinnest first.
  static const std::vector<double>& LineWidthPoints();
  // The offered width nearest to the line's.
  int LineWidthIndex() const;
  void SetLineWidthIndex(int index);

  // Cells of a 2 x 2 block (or table) as the chosen borders and shading would draw them,
  // in a box of the size: grey guides where no line goes, the lines, the fill.
  std::vector<TableBordersPreviewItem> PreviewItems(int32_t width, int32_t height) const;

  bool Changed() const;
  // The message OK shows instead of closing; empty when the input is valid.
  core::String Validate() const;
  // OK: false with the message for invalid input; else `result` holds only the changed
  // values, the others empty (left as they are).
  bool Accept(wp::TablePropertiesFormParameters& result, core::String& message) const;

 private:
  struct WidthBox {
    std::optional<wp::TablePropertiesWidth> shown;
    bool shownSpecified = false, shownPercent = false;
    core::String shownText;
    bool specified = false, percent = false;
    core::String text;
  };
  WidthBox& Box(Width width) { return widths_[static_cast<int>(width)]; }
  const WidthBox& Box(Width width) const { return widths_[static_cast<int>(width)]; }
  void InitWidth(Width width, const std::optional<wp::TablePropertiesWidth>& shown);
  // The width the box gives; nullopt while its text is invalid.
  std::optional<wp::TablePropertiesWidth> WidthValue(const WidthBox& box) const;
  bool WidthChanged(const WidthBox& box) const;
  core::String CheckWidth(const WidthBox& box) const;
  std::optional<wp::TablePropertiesHeight> HeightValue() const;
  bool HeightChanged() const;
  bool IndentChanged() const;
  bool BordersChanged() const;

  float unitsPerInch_;
  WidthBox widths_[3];
  DialogField<Alignment> alignment_;
  std::optional<int32_t> shownIndent_;
  core::String indentText_, shownIndentText_;
  std::optional<wp::TablePropertiesHeight> shownHeight_;
  bool heightSpecified_ = false, heightExactly_ = false;
  bool shownHeightSpecified_ = false, shownHeightExactly_ = false;
  core::String heightText_, shownHeightText_;
  DialogField<bool> allowBreak_, header_;
  DialogField<wp::VerticalAlignment> cellAlignment_;
  DialogField<wp::TablePropertiesBorderSetting> setting_;
  DialogField<wp::BorderLineStyle> style_;
  DialogField<int32_t> lineWidth_;
  DialogField<wp::AlphaColor> lineColor_;
  DialogField<bool> wholeTable_;
  DialogField<wp::AlphaColor> shading_;
};

}  // namespace qv::apps::docs
