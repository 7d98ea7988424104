// The sheet grid view: a worksheet's cells under column and row headers, scrolled by whole
// rows and columns, zoomed, with a selection of one or more areas made by mouse and keys.
// It knows no spreadsheet engine: an adapter hands it the sizes (as positions from the
// sheet's own index), the display data of the cells being painted, and hears what the user
// does.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/ui/widget.h"

namespace qv::platform::imaging {
class Bitmap;
}

namespace qv::platform::ui {

struct SheetGridCell {
  int32_t Column = 0;
  int32_t Row = 0;
  bool operator==(const SheetGridCell&) const = default;
};

// A block of cells, both corners included.
struct SheetGridRange {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  bool Contains(int32_t column, int32_t row) const {
    return column >= Left && column <= Right && row >= Top && row <= Bottom;
  }
  bool IsSingleCell() const { return Left == Right && Top == Bottom; }
  bool operator==(const SheetGridRange&) const = default;
  static SheetGridRange Of(SheetGridCell a, SheetGridCell b);
};

// The selected areas (the last is the one being extended) and the active cell, which lies
// in the last area and is the corner it is extended from.
struct SheetGridSelection {
  std::vector<SheetGridRange> Areas{SheetGridRange{}};
  SheetGridCell Active;
  // The corner of the last area opposite its anchor: what Shift with a key moves.
  SheetGridCell Extent;
  bool Contains(int32_t column, int32_t row) const;
};

enum class SheetGridHorzAlign : uint8_t { General, Left, Center, Right };
enum class SheetGridVertAlign : uint8_t { Top, Center, Bottom };

// What one cell shows, as the adapter describes it.
struct SheetGridCellData {
  String Text;
  WidgetFont Font;  // the height in pixels at 100 % zoom
  bool HasFill = false;
  uint32_t FillColor = 0xFFFFFF;  // 0xRRGGBB
  SheetGridHorzAlign HorzAlign = SheetGridHorzAlign::General;
  SheetGridVertAlign VertAlign = SheetGridVertAlign::Bottom;
  // General alignment puts numbers right and text left.
  bool IsNumber = false;
};

// The clipboard and history commands the keyboard gives (Ctrl+C, X, V, Z, Y), and the
// clearing of the selected cells' contents (Delete, Backspace).
enum class SheetGridCommand : uint8_t { Copy, Cut, Paste, Undo, Redo, Clear };

// The part of the sheet a frame shows, for an adapter that draws the cells itself.
struct SheetGridFrame {
  SheetGridRange Cells;  // the rows and columns at least partly shown
  int32_t OriginX = 0;   // the sheet pixel (at 100 %) at the cell area's top left
  int32_t OriginY = 0;
  int Width = 0;  // the cell area in the view's pixels
  int Height = 0;
  int Zoom = 100;
};

// The view's link to a worksheet. Positions are in pixels at 100 % zoom from the sheet's
// first row or column; hidden items have no size (their position equals the next one's).
class ISheetGridViewAdapter {
 public:
  virtual ~ISheetGridViewAdapter() = default;
  virtual int32_t ColumnCount() = 0;
  virtual int32_t RowCount() = 0;
  // The left edge of a column; ColumnPosition(ColumnCount()) is the sheet's width.
  virtual int32_t ColumnPosition(int32_t column) = 0;
  // The column covering a position (the last one beyond the sheet's width).
  virtual int32_t ColumnAtPosition(int32_t position) = 0;
  virtual int32_t RowPosition(int32_t row) = 0;
  virtual int32_t RowAtPosition(int32_t position) = 0;
  // Asked only for the cells being painted.
  virtual void GetCellData(int32_t column, int32_t row, SheetGridCellData& out) = 0;
  // Draws the frame's cells into `out` (the cell area's size, grid lines included); false
  // leaves them to the view, which paints each cell's data from GetCellData.
  virtual bool DrawCells(const SheetGridFrame& frame, imaging::Bitmap& out);
  // Whether a cell holds a value: Ctrl with an arrow key stops at the edges of the data.
  virtual bool CellHasData(int32_t column, int32_t row) = 0;
  // The last cell of the used range (Ctrl+End).
  virtual SheetGridCell LastUsedCell() = 0;
  // Where Ctrl with an arrow goes from `from` one step at a time by (dx, dy): the last
  // filled cell of a run of data, else the next filled cell, else the sheet's edge. The
  // default asks CellHasData cell by cell; an adapter over a sparse sheet answers faster.
  virtual SheetGridCell DataEdge(SheetGridCell from, int dx, int dy);

  // In-cell editing: the text an edit of the cell starts from (a formula with its "="),
  // and the edit's result; false when the sheet refuses it (the editor stays open).
  virtual String EditText(int32_t column, int32_t row);
  virtual bool SetCellText(int32_t column, int32_t row, StringView text);
  // Asked before an edit of the cell starts (typing, F2, a double click); an adapter that
  // refuses says why. The default allows every cell.
  virtual bool CanEditCell(int32_t column, int32_t row);
  // A header edge dragged to a new size (pixels at 100 %), or double-clicked for the size
  // the content needs. The view asks for the positions again afterwards.
  virtual void SetColumnWidth(int32_t column, int32_t width);
  virtual void SetRowHeight(int32_t row, int32_t height);
  virtual void BestFitColumn(int32_t column);
  virtual void BestFitRow(int32_t row);
  // The fill handle dragged from the selected block `source` over `target` (which holds
  // it): its series continued, or with `copy` (Ctrl) its cells repeated. False when the
  // sheet refuses it.
  virtual bool FillCells(const SheetGridRange& source, const SheetGridRange& target, bool copy);
  // The selected block dragged by its frame so that its top-left cell lands on `target`.
  // False when the sheet refuses it.
  virtual bool MoveCells(const SheetGridRange& source, SheetGridCell target);
  // The blocks of this sheet that an edited formula text refers to, in the order they
  // appear; the view outlines each in a colour of its own while the formula is edited.
  virtual std::vector<SheetGridRange> FormulaReferences(StringView text);
  // A command over the selection (handed over so that the sheet's own can follow it);
  // true when it ran and the cells may have changed.
  virtual bool RunCommand(SheetGridCommand command, const SheetGridSelection& selection);
  // What hovering over a cell shows (its comment); empty for nothing.
  virtual String CellHint(int32_t column, int32_t row);
  // Ctrl+click on a cell: true when the cell holds a link and it was followed (the
  // selection then stays).
  virtual bool FollowLink(int32_t column, int32_t row);
  // The drawing objects over the cells (pictures, shapes), in sheet pixels at 100 %: the
  // topmost one under a point (-1 for none) and an object's bounds (false when there is no
  // such object); a move or resize gives one new bounds (false when the sheet refuses it).
  virtual int32_t ObjectAt(int32_t x, int32_t y);
  virtual bool GetObjectBounds(int32_t object, Rect& bounds);
  virtual bool SetObjectBounds(int32_t object, const Rect& bounds);

  // What the user did.
  virtual void SelectionChanged() {}
  virtual void ZoomChanged() {}
  virtual void Scrolled() {}
};

// The modifier keys that go with a key or a click.
namespace SheetGridShift {
inline constexpr uint8_t None = 0;
inline constexpr uint8_t Shift = 1;
inline constexpr uint8_t Ctrl = 2;
}  // namespace SheetGridShift

enum class SheetGridKey : uint8_t {
  Up,
  Down,
  Left,
  Right,
  PageUp,
  PageDown,
  Home,
  End,
  Tab,
  Enter,
  F2,
  Escape
};

class SheetGridView : public Widget {
 public:
  static constexpr int kMinZoom = 45;
  static constexpr int kMaxZoom = 400;
  // The header sizes at 100 % zoom.
  static constexpr int kColumnHeaderHeight = 20;
  static constexpr int kMinRowHeaderWidth = 32;
  static constexpr int kScrollBarSize = 16;

  SheetGridView();
  ~SheetGridView() override;

  // The adapter is not owned; null shows an empty grid.
  void SetAdapter(ISheetGridViewAdapter* adapter);
  ISheetGridViewAdapter* Adapter() const { return adapter_; }
  // The sizes or the cells changed: the scroll ranges are set again and the visible cells
  // asked for again when painted.
  void Invalidate();

  // Zoom in percent, held within kMinZoom to kMaxZoom.
  int Zoom() const { return zoom_; }
  void SetZoom(int percent);

  // The first row and column shown below and right of the headers.
  int32_t TopRow() const { return topRow_; }
  int32_t LeftColumn() const { return leftColumn_; }
  void SetTopRow(int32_t row);
  void SetLeftColumn(int32_t column);
  // Scrolls so that a cell shows whole (when it fits).
  void MakeCellVisible(SheetGridCell cell);
  // Frozen panes: the sheet's first `rows` rows and `columns` columns stay in place while
  // the rest scrolls below and right of them (0 and 0: none).
  void SetFrozen(int32_t columns, int32_t rows);
  int32_t FrozenColumns() const { return frozenColumns_; }
  int32_t FrozenRows() const { return frozenRows_; }

  // The selection.
  const SheetGridSelection& Selection() const { return selection_; }
  void SelectCell(SheetGridCell cell);
  void SelectRange(const SheetGridRange& range, SheetGridCell active);
  SheetGridCell ActiveCell() const { return selection_.Active; }

  // Geometry in the view's pixels.
  int ColumnHeaderHeight() const;
  int RowHeaderWidth() const;
  // Where a cell is painted (it may lie outside the view).
  Rect CellRect(SheetGridCell cell) const;
  // The cell under a point of the cell area; false over the headers or beyond the sheet.
  bool CellAt(int x, int y, SheetGridCell& cell) const;
  // Where the fill handle (the last area's bottom-right square) is painted; empty while
  // several areas are selected.
  Rect FillHandleRect() const;
  // Whether a point lies on the frame of the only selected area (outside the fill handle):
  // dragging there moves the cells.
  bool OnSelectionFrame(int x, int y) const;
  // The last row and column at least partly shown.
  int32_t BottomRow() const;
  int32_t RightColumn() const;

  // The selected drawing object (-1 for none): a click selects the topmost one under the
  // point (and leaves the cells' selection as it is), dragging it moves it, dragging one
  // of its eight handles resizes it; a click on a cell or Esc deselects it.
  int32_t SelectedObject() const { return selectedObject_; }
  void SelectObject(int32_t object);
  // Where the selected object lies in the view (empty without one).
  Rect SelectedObjectRect() const;
  // The sheet pixel (at 100 %) under a point of the cell area; false outside it.
  bool SheetPointAt(int x, int y, int32_t& sheetX, int32_t& sheetY) const;

  // Read-only: no edit starts and no size changes; scrolling, selection and zoom go on.
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value);

  // In-cell editing. Typing starts an edit that replaces the cell's text (arrows then
  // commit it and move), F2 or a double-click one that keeps it (arrows move the caret);
  // Enter and Tab commit and move, Esc cancels.
  bool Editing() const { return editing_; }
  void BeginEdit(bool keepText);
  String EditorText() const;
  void SetEditorText(StringView text);
  // Ends the edit, storing the text through the adapter when `commit`; false when the
  // adapter refused it (the edit goes on).
  bool EndEdit(bool commit);

  // What the user does (the toolkit's events come here; tests call them directly).
  void UserKey(SheetGridKey key, uint8_t shift);
  // A clipboard or history command; read-only lets only Copy through.
  void UserCommand(SheetGridCommand command);
  // Printable characters typed over the grid.
  void UserTypeText(StringView text);
  // Alt+Enter while editing: a line break at the caret.
  void UserLineBreak();
  void UserDoubleClick(int x, int y);
  // The hint for the point (a cell's comment), as hovering shows it.
  String HintAt(int x, int y) const;
  void UserMouseDown(int x, int y, uint8_t shift);
  void UserMouseMove(int x, int y);
  void UserMouseUp(int x, int y);
  // Wheel steps (positive scrolls down); with Ctrl they zoom.
  void UserWheel(int steps, bool ctrl);
  // The right button over the view: a cell outside the selection becomes the selection
  // (an edit in progress is committed first), then OnContextMenu asks for the menu.
  void UserContextMenu(int x, int y);
  std::function<void(int x, int y)> OnContextMenu;

  void Repaint();
  void Relayout();

 private:
  friend class SheetGridViewWidget;
  friend class SheetGridViewEditor;
  enum class Hit : uint8_t { None, Corner, ColumnHeader, RowHeader, Cell };
  Hit HitTest(int x, int y, SheetGridCell& cell) const;
  // The column (or row) whose right (or bottom) edge in the header is under the point.
  bool HeaderEdgeAt(int x, int y, bool& column, int32_t& index) const;
  // The block a fill-handle drag to the cell would fill: the source stretched towards it
  // along the farther axis.
  SheetGridRange FillTarget(SheetGridCell cell) const;
  void PlaceEditor();
  int Scaled(int32_t pixels) const;
  int32_t Unscaled(int pixels) const;
  int CellAreaWidth() const;
  int CellAreaHeight() const;
  // The frozen panes' size in the view's pixels (within the cell area).
  int FrozenWidth() const;
  int FrozenHeight() const;
  // A row's top and bottom edge and a column's left and right edge in the view.
  int RowTop(int32_t row) const;
  int RowBottom(int32_t row) const;
  int ColumnLeft(int32_t column) const;
  int ColumnRight(int32_t column) const;
  int32_t Columns() const;
  int32_t Rows() const;
  SheetGridCell Clamp(SheetGridCell cell) const;
  // The view rectangle of a rectangle in sheet pixels.
  Rect ViewRectOfSheet(const Rect& sheet) const;
  // The selected object's handle under a point: 0 to 7 clockwise from the top-left corner,
  // 8 for its inside, -1 for none.
  int ObjectHandleAt(int x, int y) const;
  // Whole rows the cell area holds from the top row on (at least one).
  int32_t RowsPerPage() const;
  void MoveActive(SheetGridCell to, bool extend);
  void MoveInsideSelection(int dx, int dy);
  void Changed();

  ISheetGridViewAdapter* adapter_ = nullptr;
  int zoom_ = 100;
  int32_t topRow_ = 0;
  int32_t leftColumn_ = 0;
  int32_t frozenColumns_ = 0;
  int32_t frozenRows_ = 0;
  SheetGridSelection selection_;
  Hit dragging_ = Hit::None;
  bool syncing_ = false;
  bool readOnly_ = false;
  bool editing_ = false;
  bool editByTyping_ = false;  // arrows commit the edit instead of moving the caret
  // Where Tab last put the active cell, and the column the run of Tabs started from: Enter
  // there goes back to that column in the next row.
  std::optional<SheetGridCell> tabbedTo_;
  int32_t tabStartColumn_ = 0;
  SheetGridCell editCell_;
  // A header edge being dragged: the item, the edge's start and where the line is now.
  struct Resize {
    bool Active = false;
    bool Column = true;
    int32_t Index = 0;
    int Start = 0;
    int Line = 0;
  } resize_;
  struct Fill {
    bool Active = false;
    bool Copy = false;
    SheetGridRange Source;
    SheetGridRange Target;
  } fill_;
  // A block being moved by its frame: where it was grabbed (from its top-left cell) and
  // where it would land.
  struct Move {
    bool Active = false;
    SheetGridRange Source;
    SheetGridCell Grab;
    SheetGridRange Target;
  } move_;
  int32_t selectedObject_ = -1;
  // The selected object being moved (handle 8) or resized: where the drag began in the
  // view, its bounds then and the bounds it would get (sheet pixels).
  struct ObjectDrag {
    bool Active = false;
    int Handle = 8;
    int StartX = 0, StartY = 0;
    Rect Start, Target;
  } objectDrag_;
};

}  // namespace qv::platform::ui
