// The grid view's adapter over one worksheet: the sheet's column and row positions, its
// cells' display data, and each frame's cells drawn by the engine's cell painter with the
// sheet's pictures and shapes over them.
#pragma once

#include <functional>
#include <vector>

#include "platform/ui/views/sheet_grid_view.h"

namespace qv::sheet {
class SpreadSheetTableView;
}

namespace qv::sheet {

using core::String;
using core::StringView;

// A row whose height was not set by hand follows its cells' content, so that a broken line
// or a larger font shows whole, and a row that no longer needs more goes back to the
// default height.
void FitSheetRowHeight(sheet::SpreadSheetTableView& sheet, int32_t row);

class SheetGridAdapter : public platform::ui::ISheetGridViewAdapter {
 public:
  // The sheet is not owned and must outlive the adapter.
  explicit SheetGridAdapter(sheet::SpreadSheetTableView& sheet) : sheet_(&sheet) {}
  sheet::SpreadSheetTableView& Sheet() const { return *sheet_; }

  int32_t ColumnCount() override;
  int32_t RowCount() override;
  int32_t ColumnPosition(int32_t column) override;
  int32_t ColumnAtPosition(int32_t position) override;
  int32_t RowPosition(int32_t row) override;
  int32_t RowAtPosition(int32_t position) override;
  void GetCellData(int32_t column, int32_t row, platform::ui::SheetGridCellData& out) override;
  bool DrawCells(const platform::ui::SheetGridFrame& frame,
                 platform::imaging::Bitmap& out) override;
  bool CellHasData(int32_t column, int32_t row) override;
  String EditText(int32_t column, int32_t row) override;
  // Typed text through the cell's SetText; an empty text clears the value. A locked cell
  // of a protected sheet refuses it.
  bool SetCellText(int32_t column, int32_t row, StringView text) override;
  // A locked cell of a protected sheet: said, and no editor opens.
  bool CanEditCell(int32_t column, int32_t row) override;
  void SetColumnWidth(int32_t column, int32_t width) override;
  void SetRowHeight(int32_t row, int32_t height) override;
  void BestFitColumn(int32_t column) override;
  void BestFitRow(int32_t row) override;
  // The engine's auto-fill from the source's side, or its cells repeated over the target.
  bool FillCells(const platform::ui::SheetGridRange& source,
                 const platform::ui::SheetGridRange& target, bool copy) override;
  // The block moved with its formulas' references, in one step of the history; refused
  // while the workbook's drag moving is off.
  bool MoveCells(const platform::ui::SheetGridRange& source,
                 platform::ui::SheetGridCell target) override;
  // The A1 references and areas of the text outside quotes, function names and references
  // to other sheets.
  std::vector<platform::ui::SheetGridRange> FormulaReferences(StringView text) override;
  platform::ui::SheetGridCell LastUsedCell() override;
  // The sheet's own clipboard and history commands over the view's selection.
  bool RunCommand(platform::ui::SheetGridCommand command,
                  const platform::ui::SheetGridSelection& selection) override;
  // The cell's comment text.
  String CellHint(int32_t column, int32_t row) override;
  // The cell's hyperlink through the engine's own following (its question for local
  // documents included); a failure is shown as a message.
  bool FollowLink(int32_t column, int32_t row) override;
  // The sheet's visible containers, topmost first for a point; a move or resize takes its
  // anchors from the new bounds as one step of the history, refused while editing is off
  // or a protected sheet keeps its objects.
  int32_t ObjectAt(int32_t x, int32_t y) override;
  bool GetObjectBounds(int32_t object, platform::ui::Rect& bounds) override;
  bool SetObjectBounds(int32_t object, const platform::ui::Rect& bounds) override;
  // Up and down across blanks it visits only the rows the sheet holds, so Ctrl with an
  // arrow answers at once on a sparse sheet of a million rows.
  platform::ui::SheetGridCell DataEdge(platform::ui::SheetGridCell from, int dx, int dy) override;
  // The page-break view: where the printed pages end, drawn over the cells (dashed lines
  // between pages, a solid line round the printed area).
  void SetShowPageBreaks(bool on);
  bool ShowPageBreaks() const { return showPageBreaks_; }
  // Counts the pages anew after the sheet or its print options changed (while shown).
  void RefreshPageBreaks();
  const std::vector<int32_t>& PageBreakColumns() const { return breakColumns_; }
  const std::vector<int32_t>& PageBreakRows() const { return breakRows_; }
  // The view's selection made the sheet's, so that the sheet's own commands act on it.
  void SyncSelection(const platform::ui::SheetGridSelection& selection);

  void SelectionChanged() override {
    if (OnSelectionChanged) OnSelectionChanged();
  }
  void ZoomChanged() override {
    if (OnZoomChanged) OnZoomChanged();
  }
  // What the host hears of the user's selecting and zooming.
  std::function<void()> OnSelectionChanged;
  std::function<void()> OnZoomChanged;

 private:
  sheet::SpreadSheetTableView* sheet_;
  bool showPageBreaks_ = false;
  std::vector<int32_t> breakColumns_, breakRows_;
};

}  // namespace qv::sheet
