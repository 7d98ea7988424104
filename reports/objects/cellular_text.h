// The cellular text object: its text printed one character per framed box of a grid, as
// on forms filled in block letters. It lays out, draws and exports itself through a
// temporary table of one cell per character.
#pragma once

#include <vector>

#include "reports/model/views/memo_view.h"

namespace qv::report {

class TableObject;

class CellularText : public CustomMemoView {
 public:
  explicit CellularText(platform::components::Component* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetDescription() const override;
  void Loaded() override;
  void UpdateBounds(bool isDesigning) override;
  // The height of the lines the text needs at the object's width.
  long double CalcHeight() override;
  // Never split across pages.
  long double DrawPart() override { return Height(); }
  void Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
            long double offsetX, long double offsetY) override;
  // Every cell of the table, row by row, to the export filter.
  bool ExportInternal(void* filter) override;

  long double CellWidth() const { return cellWidth_; }
  long double CellHeight() const { return cellHeight_; }
  // Both re-fit the object to whole cells.
  void SetCellWidth(long double value);
  void SetCellHeight(long double value);
  long double HorzSpacing = 0, VertSpacing = 0;

  // The object's size snapped to whole cells (nearest count, halves to the even one; at
  // least one cell).
  void FitToCells();
  // The text in lines of at most `perLine` characters: after the last space when words
  // wrap, else after exactly `perLine`; a line break always ends a line.
  std::vector<String> SplitToCells(int32_t perLine) const;
  // Fills the table with one cell per character (gap rows and columns between them).
  void BuildTable(TableObject& table);

 private:
  long double EffectiveHeight() const;
  long double EffectiveWidth() const;
  // The grid's cell size: automatic cells are square.
  void GridCell(long double& width, long double& height) const;

  long double cellWidth_ = 0, cellHeight_ = 0;
};

void RegisterCellularText();

}  // namespace qv::report
