// The Gantt view: a task or resource sheet with in-place editing beside a bar chart on a
// two-tier time scale (bars with progress, summary brackets, milestone diamonds, link
// arrows, shaded non-working days), or the sheet alone, or a timeline strip. It knows no
// project engine: an adapter hands it columns, rows (asked for only while they are
// painted) and timeline items, and hears what the user does.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/ui/widget.h"

namespace qv::platform::graphics {
class Canvas;
}

namespace qv::platform::ui {

enum class GanttViewMode : uint8_t { Chart, Sheet, Timeline };
enum class GanttBarKind : uint8_t { None, Task, Summary, Milestone };
// The four link types, by the values project documents give them.
enum class GanttLinkKind : uint8_t { FinishToFinish, FinishToStart, StartToFinish, StartToStart };

struct GanttViewColumn {
  String Caption;
  int Width = 80;
  bool ReadOnly = false;
  bool RightAligned = false;
  bool WordWrap = false;  // the cells' text wraps over several lines
};

// A link into a row: the predecessor's row and bar ends.
struct GanttViewLink {
  int32_t FromRow = 0;
  double FromStart = 0;
  double FromFinish = 0;
  GanttLinkKind Kind = GanttLinkKind::FinishToStart;
};

// One row as the adapter describes it.
struct GanttViewRow {
  std::vector<String> Cells;
  int Level = 0;  // the indent of the tree column
  bool HasChildren = false;
  bool Expanded = true;
  GanttBarKind Bar = GanttBarKind::None;
  double Start = 0;  // date-time values (days since 1899-12-30)
  double Finish = 0;
  int Progress = 0;  // percent complete
  bool Manual = false;
  // A baseline bar drawn under the task bar, from BaselineStart to BaselineFinish.
  bool HasBaseline = false;
  double BaselineStart = 0;
  double BaselineFinish = 0;
  std::vector<GanttViewLink> Predecessors;
};

struct GanttTimelineItem {
  double Start = 0;
  double Finish = 0;
  String Caption;
  bool Milestone = false;
  bool Selected = false;
};

// The scale units of the two tiers.
enum class GanttScaleUnit : uint8_t { Minute, Hour, Day, Week, Month, Quarter, Year };

// What the view reports of the keyboard; navigation, F2, Enter and Esc it handles itself.
enum class GanttViewKey : uint8_t {
  Up,
  Down,
  Left,
  Right,
  PageUp,
  PageDown,
  Home,
  End,
  F2,
  Enter,
  Escape,
  Delete,
  Insert,
  Indent,
  Outdent,
  Undo,
  Redo,
  ZoomIn,
  ZoomOut,
  Tab,     // stores the editor's text and moves to the next cell of the row
  BackTab  // the same, to the cell before
};

class GanttView : public Widget {
 public:
  GanttView();
  ~GanttView() override;

  void SetMode(GanttViewMode mode);
  GanttViewMode Mode() const { return mode_; }

  // The sheet.
  void SetColumns(std::vector<GanttViewColumn> columns);
  const std::vector<GanttViewColumn>& Columns() const { return columns_; }
  // The column showing the outline (indent and the expand glyph); -1 for none.
  void SetTreeColumn(int column) {
    treeColumn_ = column;
    heights_.clear();
  }
  int TreeColumn() const { return treeColumn_; }
  // The row header: a strip left of the columns by which rows are dragged (0: none).
  void SetRowHeaderWidth(int width);
  int RowHeaderWidth() const { return rowHeaderWidth_; }
  // Horizontal scrolling of the sheet, by whole columns: the first column shown.
  int LeftColumn() const { return leftColumn_; }
  void SetLeftColumn(int column);
  // Scrolls the sheet so that a column shows (whole, when it fits).
  void MakeColumnVisible(int column);
  // Rows grow to fit the text of their wrapping cells; otherwise every row is kRowHeight
  // high and wrapped text is cut at the row's foot.
  void SetAutoRowHeight(bool value);
  bool AutoRowHeight() const { return autoRowHeight_; }
  // Rows shown (the data's rows, then blank rows to fill the page); rows are asked for
  // through RowData only while they are painted or measured.
  void SetRowCount(int32_t count);
  int32_t RowCount() const { return rowCount_; }
  std::function<void(int32_t row, GanttViewRow& out)> RowData;
  // The rows' content changed: everything visible is asked for again when painted.
  void Invalidate();

  // The chart.
  // The dates the horizontal scroll bar covers.
  void SetDateRange(double first, double last);
  double RangeFirst() const { return rangeFirst_; }
  double RangeLast() const { return rangeLast_; }
  double FirstVisibleDate() const { return firstDate_; }
  void SetFirstVisibleDate(double date);
  // The moment at the right edge of the chart.
  double LastVisibleDate() const;
  // Zoom from hours (0) to years (ZoomLevelCount() - 1).
  static int ZoomLevelCount();
  int ZoomLevel() const { return zoom_; }
  // Leaves a time scale (below) for the level.
  void SetZoomLevel(int level);
  // Cells of `minutes` each (60, 30, 15, 10, 6 or 5), as a scheduler's time scale shows its
  // day; 0 goes back to the zoom levels. A zoom by the user leaves it.
  void SetTimeScale(int minutes);
  int TimeScale() const { return timeScale_; }
  double PixelsPerDay() const;
  GanttScaleUnit MajorUnit() const;
  GanttScaleUnit MinorUnit() const;
  // Whole days to shade (asked for the days on screen while the scale shows days).
  std::function<bool(double day)> IsNonWorkingDay;
  // The sheet's share of the width in chart mode.
  int SheetWidth() const;
  void SetSheetWidth(int width);

  // The timeline strip: the span it covers and the items on it.
  void SetTimeline(double start, double finish, std::vector<GanttTimelineItem> items);
  const std::vector<GanttTimelineItem>& TimelineItems() const { return timelineItems_; }
  std::function<void(size_t item)> OnTimelineClick;

  // Scrolling and the focused cell.
  int32_t TopRow() const { return topRow_; }
  void SetTopRow(int32_t row);
  int VisibleRowCount() const;
  int32_t FocusedRow() const { return focusedRow_; }
  int FocusedColumn() const { return focusedColumn_; }
  void SetFocusedCell(int32_t row, int column);

  // The in-place editor. Asked before it opens; null allows every cell.
  std::function<bool(int32_t row, int column)> CanEditCell;
  // The text an editor opened with F2 starts with; null takes the cell's text.
  std::function<String(int32_t row, int column)> EditText;
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value);
  bool Editing() const { return editing_; }
  // Opens the editor on the focused cell; false when the cell may not be edited.
  bool ShowEditor(StringView text, bool selectAll);
  // The caption editor over a column's header (scrolled into view first), holding `text`
  // selected; committing it reports OnHeaderEdit.
  bool ShowHeaderEditor(int column, StringView text);
  // The column whose header is being edited; -1 while no header editor is open.
  int HeaderEditColumn() const { return headerColumn_; }
  // Closes the editor without storing its text.
  void HideEditor();
  // Closes the editor and reports its text through OnCellEdit (OnHeaderEdit for a header).
  void PostEditor();
  String EditorText() const;

  // Geometry, in the view's coordinates.
  static constexpr int kRowHeight = 20;
  static constexpr int kTierHeight = 20;
  static constexpr int kHeaderHeight = 2 * kTierHeight;
  static constexpr int kTimelineHeight = 96;
  // The scroll bars along the right and bottom edges.
  static constexpr int kScrollBarSize = 16;
  // The colours of what the chart paints (0xRRGGBB).
  static constexpr uint32_t kTaskBarColor = 0x7FA7E0;
  static constexpr uint32_t kManualBarColor = 0x5FC2B8;
  static constexpr uint32_t kProgressColor = 0x1F4E9A;
  static constexpr uint32_t kSummaryColor = 0x404040;
  static constexpr uint32_t kMilestoneColor = 0x101010;
  static constexpr uint32_t kLinkColor = 0x1030C0;
  static constexpr uint32_t kBaselineColor = 0x9A9A9A;
  static constexpr uint32_t kNonWorkingColor = 0xECECEC;
  static constexpr uint32_t kTimelineSpanColor = 0xC9D7EA;
  static constexpr uint32_t kTimelineItemColor = 0x9CC0EC;
  int DateToX(double date) const;
  double XToDate(int x) const;
  // The top of a row (which may lie outside the visible area).
  int RowTop(int32_t row) const;
  // A row's height: kRowHeight, or more for wrapped text while rows grow to fit it. Rows
  // are measured only while they are on screen (those far off count kRowHeight).
  int RowHeight(int32_t row) const;
  Rect CellRect(int32_t row, int column) const;
  Rect HeaderRect(int column) const;
  // The bar of a row as painted (empty without a bar).
  Rect BarRect(int32_t row) const;
  // The baseline bar of a row (empty without one): a band showing under the bar's foot.
  Rect BaselineRect(int32_t row) const;
  Rect TimelineItemRect(size_t item) const;
  Rect TimelineSpanRect() const;
  // The cell under a point; false outside the sheet's rows.
  bool CellAt(int x, int y, int32_t& row, int& column) const;
  // The pixel width of a text in the sheet's font (bold for a summary row's cells).
  int TextWidth(StringView text, bool bold = false) const;
  // The column whose header lies under a point; -1 elsewhere.
  int HeaderColumnAt(int x, int y) const;
  // How many times RowData was called (so tests and benchmarks see what a paint asks).
  uint64_t RowRequests() const { return rowRequests_; }

  // Paints the view as it stands at its size onto a canvas (printing), without the focus
  // and drag marks: its top-left corner at (originX, originY) of the canvas, each pixel
  // `scale` canvas units wide. What lies wholly outside `visible` (view pixels) is left out.
  void PaintOn(graphics::Canvas& canvas, double originX, double originY, double scale,
               const Rect& visible);

  // What the user does.
  std::function<void(int32_t row, int column, const String& text)> OnCellEdit;
  std::function<void(GanttViewKey key)> OnKey;
  std::function<void(int32_t row)> OnToggleExpand;
  std::function<void()> OnScroll;
  std::function<void(int level)> OnZoom;
  std::function<void(int32_t row, int column)> OnFocusChanged;
  std::function<void(int x, int y)> OnContextMenu;
  std::function<void(int column, const String& text)> OnHeaderEdit;
  // Dragging: a column's right edge in the header (asked first; null allows every column),
  // a column's header to another position, the row header's edge, and a row by its row
  // header to another row. Each is reported once, on release, with the view unchanged;
  // positions are the final ones of the moved column or row.
  std::function<bool(int column)> CanResizeColumn;
  std::function<void(int column, int width)> OnColumnResize;
  std::function<void(int from, int to)> OnColumnMove;
  std::function<void(int width)> OnRowHeaderResize;
  std::function<void(int32_t from, int32_t to)> OnRowMove;
  // A task bar or milestone dragged along the chart (or a task bar's right end, to change
  // its finish), reported once on release with the days it moved (whole days while the
  // scale shows days or more, else hours); the view itself stays as it was.
  std::function<void(int32_t row, bool finish, double days)> OnBarDrag;
  // The bar being dragged and how far, in pixels (none: -1).
  int32_t DraggedBarRow() const;
  int DraggedBarOffset() const { return barOffset_; }

  // The input as the toolkit delivers it; tests call these to act as the user.
  void UserKey(GanttViewKey key);
  // Typing printable text: opens the editor with it (or adds it to an open editor).
  void UserType(StringView text);
  void UserClick(int x, int y);
  // The left button: pressed, moved while held, released.
  void UserMouseDown(int x, int y);
  void UserMouseMove(int x, int y);
  void UserMouseUp(int x, int y);
  void UserWheel(int steps, bool ctrl);

 private:
  friend class GanttViewWidget;
  void Repaint();
  void Relayout();
  void FetchRow(int32_t row, GanttViewRow& out) const;
  Rect BarRect(int32_t row, const GanttViewRow& data) const;
  Rect BaselineRect(int32_t row, const GanttViewRow& data) const;
  void ScrollToFocused();
  int MeasureRowHeight(const GanttViewRow& data) const;
  bool Wraps() const;
  int FullyVisibleRowCount() const;
  // The row under a vertical position of the body; -1 outside the rows.
  int32_t RowAt(int y) const;
  int ColumnLeft(int column) const;
  int SheetRight() const;
  int MaxLeftColumn() const;
  // The right header edge of a column near a point (-1: none); the gaps between columns
  // and rows nearest to a point, for dropping a dragged one.
  int ColumnEdgeAt(int x, int y) const;
  bool OnDivider(int x) const;
  bool OnRowHeaderEdge(int x, int y) const;
  int ColumnGapAt(int x) const;
  int32_t RowGapAt(int y) const;
  int ChartLeft() const;
  int BodyTop() const;
  int BodyHeight() const;
  void SyncScrollBars();

  GanttViewMode mode_ = GanttViewMode::Chart;
  std::vector<GanttViewColumn> columns_;
  int treeColumn_ = -1;
  int rowHeaderWidth_ = 0;
  int leftColumn_ = 0;
  bool autoRowHeight_ = false;
  mutable std::unordered_map<int32_t, int> heights_;  // measured rows while text wraps
  int32_t rowCount_ = 0;
  int32_t topRow_ = 0;
  int32_t focusedRow_ = 0;
  int focusedColumn_ = 0;
  double rangeFirst_ = 0, rangeLast_ = 0;
  double firstDate_ = 0;
  int zoom_ = 3;
  int timeScale_ = 0;
  int sheetWidth_ = -1;  // -1: the columns' width, at most half of the view
  double timelineStart_ = 0, timelineFinish_ = 0;
  std::vector<GanttTimelineItem> timelineItems_;
  std::vector<Rect> timelineRects_;
  bool readOnly_ = false;
  bool editing_ = false;
  int headerColumn_ = -1;
  enum class Drag : uint8_t {
    None,
    Divider,
    ColumnEdge,
    RowHeaderEdge,
    ColumnPending,
    Column,
    RowPending,
    Row,
    BarPending,
    Bar
  };
  Drag drag_ = Drag::None;
  int dragIndex_ = 0;   // the column or row being dragged
  int dragOrigin_ = 0;  // where the press was (x, or y for rows)
  int dragWidth_ = 0;   // the width before a resize
  int32_t dragGap_ = -1;
  bool barFinish_ = false;  // the bar's right end is dragged
  int barOffset_ = 0;
  // The days a drag of `pixels` moves a bar.
  double BarDragDays(int pixels) const;
  bool syncing_ = false;
  bool printing_ = false;
  int printLeft_ = 0;  // while printing: the left edge of the part printed (a page's)
  mutable uint64_t rowRequests_ = 0;
};

}  // namespace qv::platform::ui
