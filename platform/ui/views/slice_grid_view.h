// The slice grid view: a pivot's column and row headers around its data cells, scrolled by
// whole columns and rows, zoomed, with a rectangular selection made by keys. It knows no
// OLAP engine: an adapter hands it the axis sizes, the header cells of a range of entries
// and the display data of the cells being shown, and only the visible ranges are asked for.
// SliceGridView is the Qt-free geometry, selection and mouse logic; SliceGridControl is the
// window that paints a frame (through the adapter's drawing, else plainly) and feeds it
// the toolkit's events.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/strings.h"
#include "platform/ui/widget.h"

namespace qv::platform::imaging {
class Bitmap;
}

namespace qv::platform::ui {

// A block of data cells, both corners included.
struct SliceGridRange {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = -1;
  int32_t Bottom = -1;
  bool Empty() const { return Right < Left || Bottom < Top; }
  bool Contains(int32_t column, int32_t row) const {
    return column >= Left && column <= Right && row >= Top && row <= Bottom;
  }
  bool operator==(const SliceGridRange&) const = default;
};

// One header cell of an axis: the header levels and the entries it spans.
struct SliceGridHeaderCell {
  int32_t Level = 0;
  int32_t LevelSpan = 1;
  int32_t Entry = 0;
  int32_t EntrySpan = 1;
  core::String Text;
  bool IsTotal = false;
  bool IsGrandTotal = false;
  // A measure's caption on the measures level.
  bool IsMeasure = false;
  // A node with an expand button, and whether it is expanded.
  bool Expandable = false;
  bool Expanded = false;
  // The node behind the cell, for the adapter (its axis level, -1 for the grand total).
  int32_t NodeLevel = -1;
  int32_t NodeIndex = 0;
  int32_t MeasureIndex = -1;
  // Where the frame shows it and its expand button, in the view's pixels (set by
  // BuildFrame).
  Rect Bounds;
  Rect Button;
};

// A field's button in the corner: the field of a header level, its caption and its sort
// direction (0 none, 1 ascending, 2 descending).
struct SliceGridFieldButton {
  bool ColumnAxis = false;
  int32_t Level = 0;
  core::String Caption;
  int8_t Sort = 0;
  Rect Bounds;
};

struct SliceGridCellData {
  core::String Text;
  bool IsTotal = false;
  bool IsGrandTotal = false;
  bool Selected = false;
  // The number behind the text, for the status bar's sum (false for an empty or text cell).
  bool HasNumber = false;
  double Number = 0;
};

// Where a field button is dropped: Filters is just above the view, where a host shows its
// filter (page) fields.
enum class SliceGridDropArea : uint8_t { Columns, Rows, Measures, Outside, Filters };

struct SliceGridFrame;

using SliceGridHeaderProc = std::function<void(const SliceGridHeaderCell&)>;

// The view's link to a slice. Sizes are pixels at 100 % zoom.
class ISliceGridViewAdapter {
 public:
  virtual ~ISliceGridViewAdapter() = default;
  virtual int32_t ColumnCount() = 0;
  virtual int32_t RowCount() = 0;
  // Column widths and row heights of the entries, asked for once per Invalidate.
  virtual int32_t ColumnWidth(int32_t column) = 0;
  virtual int32_t RowHeight(int32_t row) = 0;
  // The header levels: the column axis's rows of headers and the row axis's columns.
  virtual int32_t ColumnHeaderLevels() = 0;
  virtual int32_t RowHeaderLevels() = 0;
  virtual int32_t ColumnLevelHeight(int32_t level) = 0;
  virtual int32_t RowLevelWidth(int32_t level) = 0;
  // Every header cell that covers an entry of first..last (a cell that begins before
  // `first` is handed clipped to it).
  virtual void ColumnHeaders(int32_t first, int32_t last, const SliceGridHeaderProc& proc) = 0;
  virtual void RowHeaders(int32_t first, int32_t last, const SliceGridHeaderProc& proc) = 0;
  // Asked only for the cells being shown.
  virtual void GetCellData(int32_t column, int32_t row, SliceGridCellData& out) = 0;
  // A block of cells with their headers as tab-separated lines.
  virtual core::String CopyText(const SliceGridRange& range) = 0;
  // An expand button clicked: false when the node was left as it was.
  virtual bool SetExpanded(bool columnAxis, const SliceGridHeaderCell& cell, bool expand);
  // A field button's sort mark clicked: the axis field of a header level sorted the other
  // way by its captions; false when the level has no field.
  virtual bool ToggleSort(bool columnAxis, int32_t level);
  // The field of a header level for its corner button; false for a level without one (the
  // measures' captions).
  virtual bool LevelField(bool columnAxis, int32_t level, SliceGridFieldButton& out);
  // A field button dropped: the field moves to the other axis (before `position`, -1 for
  // the end), onto the measures (a measure of it added) or out of the slice; false when
  // nothing changed.
  virtual bool MoveField(bool columnAxis, int32_t level, SliceGridDropArea area, int32_t position);
  // A column's width or a row header level's width dragged to a new size (100 % pixels).
  virtual void SetColumnWidth(int32_t column, int32_t width);
  virtual void SetRowLevelWidth(int32_t level, int32_t width);
  // Paints a whole frame (headers, buttons and cells at the frame's place and zoom) into
  // `out`, the view's size; false leaves the view to paint it plainly.
  virtual bool DrawFrame(const SliceGridFrame& frame, imaging::Bitmap& out);
};

// Positions along an axis as prefix sums of its sizes: a position in constant time, the
// entry at a position by binary search.
class SliceGridAxisPositions {
 public:
  void Reset(int32_t count, const std::function<int32_t(int32_t)>& size);
  int32_t Count() const { return static_cast<int32_t>(starts_.size()) - 1; }
  // The leading edge of an entry; Position(Count()) is the axis's length.
  int32_t Position(int32_t index) const;
  // The entry covering a position (clamped to the first and last entry; -1 when empty).
  int32_t IndexAt(int64_t position) const;

 private:
  std::vector<int64_t> starts_{0};
};

// What one frame shows: the visible ranges and what the adapter gave for them.
struct SliceGridFrame {
  SliceGridRange Cells;
  std::vector<SliceGridHeaderCell> ColumnHeaders;
  std::vector<SliceGridHeaderCell> RowHeaders;
  // Row by row over `Cells`.
  std::vector<SliceGridCellData> Data;
  std::vector<SliceGridFieldButton> FieldButtons;
  // The view's size, zoom and header sizes in its pixels.
  int Width = 0;
  int Height = 0;
  int Zoom = 100;
  int ColumnHeaderHeight = 0;
  int RowHeaderWidth = 0;
  // The left edges of the visible columns and then the last one's right edge; the same
  // for the rows' top edges.
  std::vector<int> ColumnEdges;
  std::vector<int> RowEdges;
  // A visible cell's place (empty outside `Cells`).
  Rect CellRect(int32_t column, int32_t row) const;
  const SliceGridCellData* CellAt(int32_t column, int32_t row) const;
};

// What lies under a point of the view.
enum class SliceGridHit : uint8_t {
  None,
  Corner,
  FieldButton,
  SortMark,
  ColumnHeader,
  RowHeader,
  ExpandButton,
  ColumnEdge,    // a column's right edge in the column headers
  RowLevelEdge,  // a row header level's right edge
  Cell
};

struct SliceGridHitInfo {
  SliceGridHit Kind = SliceGridHit::None;
  bool ColumnAxis = false;
  int32_t Column = -1;
  int32_t Row = -1;
  // The header level (or the field button's level).
  int32_t Level = -1;
};

enum class SliceGridKey : uint8_t { Up, Down, Left, Right, PageUp, PageDown, Home, End };

namespace SliceGridShift {
inline constexpr uint8_t None = 0;
inline constexpr uint8_t Shift = 1;
inline constexpr uint8_t Ctrl = 2;
}  // namespace SliceGridShift

class SliceGridView {
 public:
  static constexpr int kMinZoom = 25;
  static constexpr int kMaxZoom = 400;

  // The adapter is not owned; null shows an empty grid.
  void SetAdapter(ISliceGridViewAdapter* adapter);
  ISliceGridViewAdapter* Adapter() const { return adapter_; }
  // The slice changed: the sizes are asked for again, the scroll place and selection kept
  // within the new bounds.
  void Invalidate();

  // The view's size in its pixels (headers included).
  void SetViewSize(int width, int height);
  int Zoom() const { return zoom_; }
  void SetZoom(int percent);

  int32_t TopRow() const { return topRow_; }
  int32_t LeftColumn() const { return leftColumn_; }
  void SetTopRow(int32_t row);
  void SetLeftColumn(int32_t column);
  // The data cells at least partly shown.
  SliceGridRange VisibleCells() const;
  // Asks the adapter for the visible headers and cells.
  SliceGridFrame BuildFrame() const;

  const SliceGridRange& Selection() const { return selection_; }
  int32_t ActiveColumn() const { return activeColumn_; }
  int32_t ActiveRow() const { return activeRow_; }
  void SelectCell(int32_t column, int32_t row);
  // Arrows, Page keys, Home and End (with Ctrl: the first or last cell); Shift extends
  // the selection from its anchor.
  void UserKey(SliceGridKey key, uint8_t shift);
  // Expands or collapses the node whose header covers an entry on a header level (what
  // its expand button or a double-click does); false when it has no button there.
  bool ToggleExpanded(bool columnAxis, int32_t entry, int32_t level);
  // Sorts a header level's field the other way (its field button's sort mark).
  bool ToggleSort(bool columnAxis, int32_t level);
  // The selection with its headers as text.
  core::String CopySelection() const;
  // The sum and count of the selected cells that hold numbers.
  void SelectionSum(double& sum, int64_t& count) const;

  // ---- the mouse (the toolkit's events come here; tests call them directly)
  SliceGridHitInfo HitTest(int x, int y) const;
  // A cell selects it (Shift extends from the anchor; Ctrl starts a new block there); a
  // header selects the entries it spans; an expand button toggles its node; a sort mark
  // sorts its field; a field button or an edge starts a drag.
  void UserMouseDown(int x, int y, uint8_t shift);
  void UserMouseMove(int x, int y);
  // Ends a drag: a selection stays, a width is stored, a field button dropped over the
  // column headers, the row headers, the cells, just above the view (the filters) or
  // elsewhere outside it moves its field.
  void UserMouseUp(int x, int y);
  // A header toggles its node; a cell asks for its detail records (OnCellDoubleClick).
  void UserDoubleClick(int x, int y);
  // Wheel steps (positive scrolls down three rows); with Ctrl they zoom by 10 %.
  void UserWheel(int steps, bool ctrl);
  // A cell outside the selection becomes the selection, then OnContextMenu.
  void UserContextMenu(int x, int y);
  // The width an edge drag would give, while one runs (-1 otherwise).
  int32_t DraggedSize() const { return drag_ == Drag::Edge ? dragSize_ : -1; }
  bool DraggingField() const { return drag_ == Drag::Field; }

  std::function<void()> OnSelectionChanged;
  // The slice was changed through the view (expand, sort, sizes, fields).
  std::function<void()> OnSliceChanged;
  std::function<void(int32_t column, int32_t row)> OnCellDoubleClick;
  std::function<void(int x, int y)> OnContextMenu;

  // The header area in the view's pixels.
  int ColumnHeaderHeight() const;
  int RowHeaderWidth() const;
  const SliceGridAxisPositions& Columns() const { return columns_; }
  const SliceGridAxisPositions& Rows() const { return rows_; }
  // Edges in the view's pixels: a column's left edge, a row's top edge (for entries at or
  // after the first shown), a row level's left edge and a column level's top edge.
  int ColumnLeft(int32_t column) const;
  int RowTop(int32_t row) const;
  int RowLevelLeft(int32_t level) const;
  int ColumnLevelTop(int32_t level) const;
  // The field buttons of the corner, where they are drawn.
  std::vector<SliceGridFieldButton> FieldButtons() const;
  // The expand button's box in a header cell's bounds.
  Rect ExpandButtonRect(const Rect& cell) const;

 private:
  enum class Drag : uint8_t { None, Select, Edge, Field };
  void Changed();
  void SelectionChanged();
  // The header cell covering an entry on a level, asked of the adapter.
  bool HeaderAt(bool columnAxis, int32_t entry, int32_t level, SliceGridHeaderCell& out) const;
  Rect HeaderBounds(bool columnAxis, const SliceGridHeaderCell& cell) const;
  int Scaled(int64_t pixels) const;
  int32_t RowsPerPage() const;
  void MoveActive(int32_t column, int32_t row, bool extend);
  void ScrollToActive();

  ISliceGridViewAdapter* adapter_ = nullptr;
  SliceGridAxisPositions columns_;
  SliceGridAxisPositions rows_;
  std::vector<int32_t> columnLevels_;
  std::vector<int32_t> rowLevels_;
  int width_ = 0;
  int height_ = 0;
  int zoom_ = 100;
  int32_t topRow_ = 0;
  int32_t leftColumn_ = 0;
  SliceGridRange selection_{0, 0, 0, 0};
  int32_t anchorColumn_ = 0;
  int32_t anchorRow_ = 0;
  int32_t activeColumn_ = 0;
  int32_t activeRow_ = 0;
  Drag drag_ = Drag::None;
  SliceGridHitInfo dragFrom_;
  int dragStart_ = 0;
  int32_t dragOriginal_ = 0;
  int32_t dragSize_ = 0;
};

// The slice grid window: scroll bars, painting, keys (Ctrl+C copies the selection with
// its headers), mouse, wheel and context menu over a SliceGridView.
class SliceGridControl : public Widget {
 public:
  SliceGridControl();
  ~SliceGridControl() override;
  SliceGridView& View() { return view_; }
  const SliceGridView& View() const { return view_; }
  void SetAdapter(ISliceGridViewAdapter* adapter);
  // The slice changed: sizes asked for again, scroll bars set, repainted.
  void Invalidate();
  void Repaint();
  // Copies the selection with its headers to the clipboard.
  void CopyToClipboard();

 private:
  friend class SliceGridControlWidget;
  SliceGridView view_;
};

}  // namespace qv::platform::ui
