// The rich-text editor view: a document's pages with shadows on a grey desk, scrolled by
// pixels and zoomed, with the caret, the selection, the input method's composition and the
// rulers drawn over them. It knows no engine: an adapter lays the pages out, paints page
// tiles on request, reports the caret, selection, cursor, context menu and rulers, and takes
// the user's input in document pixels.
//
// Coordinates. Document pixels are the desk at the zoom: (0, 0) is its top-left, the pages
// lie on it where PageBounds puts them. Client pixels are the visible part of the desk: a
// client point plus ScrollPosition() is a document point. Page pixels are a page's own at
// the zoom: (0, 0) is its top-left corner.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "platform/imaging/bitmap.h"
#include "platform/ui/widget.h"

namespace qv::platform::graphics {
class ArgbImageCanvas;
}

namespace qv::platform::ui {

class PopupMenu;

enum class RichTextCursor : uint8_t {
  Arrow,
  IBeam,
  Hand,
  // The arrow pointing right, of the left margin where a click selects lines.
  SelectLine,
  // A drag that moves or copies (text, a floating object).
  Move,
  Copy,
  SizeVertical,
  SizeHorizontal,
  // Corners: top-left to bottom-right, and top-right to bottom-left.
  SizeDiagonal,
  SizeAntiDiagonal,
  SizeAll,
  Busy,
  Forbidden
};

enum class RichTextMouseKind : uint8_t { Down, Move, Up, DoubleClick };

// A pointer event in document pixels. ClickCount is 1 for a single press, 2 for a double
// click, 3 for a press soon after a double click at the same place (the view counts them);
// Shift holds ShiftBits (input_events.h), with the buttons held.
struct RichTextMouseEvent {
  RichTextMouseKind Kind = RichTextMouseKind::Move;
  core::Point Position;
  MouseButton Button = MouseButton::Left;
  uint32_t Shift = 0;
  int32_t ClickCount = 1;
};

// A key pressed: Key the Windows virtual-key code (as InputEvent has it), Shift the
// ShiftBits, Text what the key types (empty for none).
struct RichTextKeyEvent {
  uint16_t Key = 0;
  uint32_t Shift = 0;
  core::String Text;
  bool AutoRepeat = false;
};

// The wheel turned by Delta (120 a notch, positive away from the user) at a document point.
struct RichTextWheelEvent {
  core::Point Position;
  int32_t Delta = 0;
  bool Horizontal = false;
  uint32_t Shift = 0;
};

struct RichTextMimeItem {
  core::String MimeType;
  std::string Data;
};

enum class RichTextDropAction : uint8_t { None, Copy, Move, Link };

// A drag over the view or its drop: the point in document pixels, the data in each MIME
// type offered, the keys held, and whether the drag started in this view.
struct RichTextDropEvent {
  core::Point Position;
  std::vector<RichTextMimeItem> Data;
  uint32_t Shift = 0;
  bool FromThisView = false;
};

// An item of the context menu; Id goes back to the adapter when it is chosen. A separator
// has no caption; an item with children is a submenu.
struct RichTextMenuItem {
  core::String Caption;
  int32_t Id = 0;
  bool Enabled = true;
  bool Checked = false;
  bool Separator = false;
  core::String IconName;
  std::vector<RichTextMenuItem> Children;
};

enum class RichTextTabKind : uint8_t { Left, Center, Right, Decimal, Bar };

struct RichTextRulerTab {
  int32_t Position = 0;
  RichTextTabKind Kind = RichTextTabKind::Left;
};

// A stretch of the ruler between two positions (a text column).
struct RichTextRulerSpan {
  int32_t Start = 0;
  int32_t End = 0;
};

// The rulers of the page holding the caret. Positions are page pixels (from the page's left
// edge on the horizontal ruler, from its top on the vertical one). The horizontal ruler
// shows the margins as grey ends, the text columns (the gaps between them grey), the table
// column separators, the paragraph's indents and tabs; the vertical one the top and bottom
// margins and the table row separators.
struct RichTextRulerModel {
  bool HorizontalVisible = true;
  bool VerticalVisible = true;
  int32_t PageIndex = 0;
  int32_t PageWidth = 0;
  int32_t PageHeight = 0;
  int32_t LeftMargin = 0;
  int32_t RightMargin = 0;  // its position from the left edge, not its width
  int32_t TopMargin = 0;
  int32_t BottomMargin = 0;  // its position from the top edge
  std::vector<RichTextRulerSpan> Columns;
  std::vector<int32_t> TableColumnSeparators;
  std::vector<int32_t> TableRowSeparators;
  int32_t FirstLineIndent = 0;
  int32_t LeftIndent = 0;
  int32_t RightIndent = 0;  // its position from the left edge
  std::vector<RichTextRulerTab> Tabs;
  // Pixels of one ruler unit (a centimetre or an inch at the zoom) and its subdivisions.
  double UnitPixels = 37.8;
  int32_t UnitDivisions = 4;
};

// What a drag on a ruler moved, reported once when the button is released.
enum class RichTextRulerElement : uint8_t {
  LeftMargin,
  RightMargin,
  TopMargin,
  BottomMargin,
  FirstLineIndent,
  // The hanging indent's triangle: the left indent without the first line.
  HangingIndent,
  // The box below it: the left indent with the first line.
  LeftIndent,
  RightIndent,
  Tab,
  // A click on the ruler's free space: a tab of the view's tab kind at the position.
  NewTab,
  // A tab dragged off the ruler.
  RemoveTab,
  Column,
  TableColumnSeparator,
  TableRowSeparator
};

// Index is the tab's or separator's index in the model, and for a column edge twice the
// column's index, plus one for its end; From and To are page pixels along the ruler.
struct RichTextRulerDrag {
  RichTextRulerElement Element = RichTextRulerElement::LeftIndent;
  int32_t Index = 0;
  int32_t From = 0;
  int32_t To = 0;
  RichTextTabKind TabKind = RichTextTabKind::Left;
};

// The look of the input method's composition drawn at the caret.
struct RichTextCompositionStyle {
  core::String FontName;
  int32_t PixelHeight = 0;  // 0: from the caret's height
  uint32_t Color = 0;       // 0xRRGGBB
};

// A selected object's frame (document pixels), drawn over the pages; with handles, its corners
// show where a drag sizes it.
struct RichTextObjectFrame {
  core::Rect Bounds;
  bool Handles = false;
};

// What the view shows and where the user's input goes; the host implements it over its
// engine. Every call comes on the user-interface thread.
class RichTextEditorAdapter {
 public:
  virtual ~RichTextEditorAdapter() = default;

  // ---- layout ----
  // The desk's size in document pixels: every page laid out so far with the margins around
  // them, or an estimate of the whole document while layout runs.
  virtual core::Size DocumentSize() = 0;
  // The pages laid out so far, and each one's rectangle in document pixels at the zoom.
  // Pages come in reading order down the desk (a row's pages before the next row's).
  virtual int32_t PageCount() = 0;
  virtual core::Rect PageBounds(int32_t page) = 0;
  // Whether the layout of the whole document is done.
  virtual bool LayoutComplete() { return true; }
  // The view is about to show a part of the desk past the pages laid out so far (a jump
  // with the scroll bar's thumb while layout runs): lay out the pages up to it and return.
  // The view shows the busy cursor meanwhile.
  virtual void EnsureLayout(const core::Rect& documentRect) { (void)documentRect; }
  // The zoom the view shows, 10 to 500 percent; the page bounds change with it.
  virtual void SetZoom(int32_t percent) { (void)percent; }
  // The view's client size and the part of the desk it shows, after each scroll or resize.
  virtual void VisibleRectChanged(const core::Rect& documentRect) { (void)documentRect; }

  // ---- painting ----
  // Paints the part `tile` (page pixels) of the page onto `canvas`, whose pixel (0, 0) is
  // the page pixel (tile.Left, tile.Top) and whose size is the tile's; the canvas is white.
  virtual void PaintTile(int32_t page, const core::Rect& tile,
                         graphics::ArgbImageCanvas& canvas) = 0;

  // ---- marks over the pages (document pixels) ----
  // The caret's rectangle; empty when there is none (a selection, a read-only view).
  virtual core::Rect CaretBounds() { return {}; }
  // The selection's rectangles, drawn as a translucent overlay.
  virtual std::vector<core::Rect> SelectionRects() { return {}; }
  // The frame of the object selected (a picture, a floating object); none for text.
  virtual std::vector<RichTextObjectFrame> ObjectFrames() { return {}; }
  // Where the input method places its window; the caret's by default.
  virtual core::Rect ImeCursorBounds() { return CaretBounds(); }
  virtual RichTextCompositionStyle CompositionStyle() { return {}; }
  virtual RichTextCursor CursorAt(core::Point position, uint32_t shift) {
    (void)position;
    (void)shift;
    return RichTextCursor::IBeam;
  }
  // The tooltip at the point (a hyperlink's target); empty for none.
  virtual core::String HintAt(core::Point position) {
    (void)position;
    return {};
  }

  // ---- input ----
  // A key; false when the adapter does not use it (the view then scrolls for the
  // navigation keys). Text typed by a key the adapter did not use comes to TypeText.
  virtual bool KeyDown(const RichTextKeyEvent& event) {
    (void)event;
    return false;
  }
  virtual void TypeText(core::StringView text) { (void)text; }
  virtual void Mouse(const RichTextMouseEvent& event) { (void)event; }
  // False when the adapter does not use it: the view then scrolls, or zooms with Ctrl.
  virtual bool Wheel(const RichTextWheelEvent& event) {
    (void)event;
    return false;
  }
  // The input method's composition changed (shown by the view at the caret, never put into
  // the document), and its text committed: one insert.
  virtual void CompositionChanged(core::StringView preedit) { (void)preedit; }
  virtual void CommitComposition(core::StringView text) { TypeText(text); }
  virtual void FocusChanged(bool focused) { (void)focused; }

  // ---- drag and drop ----
  // What a drop at the point would do; None refuses it.
  virtual RichTextDropAction DragOver(const RichTextDropEvent& event) {
    (void)event;
    return RichTextDropAction::None;
  }
  virtual void DragLeave() {}
  virtual bool Drop(const RichTextDropEvent& event, RichTextDropAction action) {
    (void)event;
    (void)action;
    return false;
  }

  // ---- context menu (at a document point, or at the caret from the keyboard) ----
  virtual std::vector<RichTextMenuItem> ContextMenu(core::Point position) {
    (void)position;
    return {};
  }
  virtual void ContextMenuCommand(int32_t id) { (void)id; }

  // ---- rulers ----
  virtual RichTextRulerModel Rulers() { return {}; }
  virtual void RulerDragged(const RichTextRulerDrag& drag) { (void)drag; }
};

class RichTextEditorView : public Widget {
 public:
  // The largest and smallest zoom, and the memory the cached tiles may hold.
  static constexpr int32_t kMinZoom = 10;
  static constexpr int32_t kMaxZoom = 500;
  static constexpr int64_t kDefaultTileMemory = int64_t{256} << 20;
  // The side of a square tile in pixels.
  static constexpr int32_t kTileSide = 512;

  RichTextEditorView();
  ~RichTextEditorView() override;

  // The adapter (not owned); null shows an empty desk.
  void SetAdapter(RichTextEditorAdapter* adapter);
  RichTextEditorAdapter* Adapter() const { return adapter_; }

  // ---- what the adapter tells the view ----
  // Pages were laid out or moved (the count, bounds or desk size changed): the scroll
  // range is read anew; tiles of pages whose size changed are dropped. A page whose content
  // changed at its old size is the adapter's to invalidate.
  void LayoutChanged();
  // A page's content changed: its tiles over the rectangle (page pixels; the whole page
  // when empty) are painted again, the others kept.
  void InvalidatePage(int32_t page, const core::Rect& area = {});
  // Every page changed (a new document, options that change all pages).
  void InvalidateAllPages();
  // The caret, selection or composition moved: the overlay is drawn again, no tile.
  void SelectionChanged();
  // The ruler model changed.
  void RulersChanged();
  // What the rulers show now (the caret's page and paragraph).
  const RichTextRulerModel& ShownRulers() const;
  // Scrolls the least so that the document rectangle is in view (the caret after typing).
  void ScrollIntoView(const core::Rect& documentRect);
  // Centres a document rectangle that is not wholly in view (a match found by a search);
  // one in view stays where it is.
  void ShowCentred(const core::Rect& documentRect);
  // Shows the busy cursor over the view while on (long waits of the adapter).
  void SetBusy(bool busy);
  // Starts dragging data out of the view (a text selection) and waits until it is dropped
  // or cancelled; returns what the drop did.
  RichTextDropAction StartDrag(const std::vector<RichTextMimeItem>& data, bool allowMove);

  // ---- scrolling and zoom ----
  core::Point ScrollPosition() const { return scroll_; }
  void SetScrollPosition(core::Point position);
  // The scroll bars' maximum (desk less client, at least 0).
  core::Point ScrollExtent() const;
  int32_t Zoom() const { return zoom_; }
  // Sets the zoom (clamped to 10..500), keeping the document point under the client point
  // (the client's centre when null) where it is.
  void SetZoom(int32_t percent, const core::Point* client = nullptr);
  // The document point of a client point, and the client point of a document point (a
  // desk narrower than the client is centred in it).
  core::Point ToDocument(core::Point client) const;
  core::Point ToClient(core::Point document) const;
  // The client area (the desk without the rulers and scroll bars).
  core::Size ClientSize() const { return client_; }
  // Sets the client size as the window would (tests and headless use).
  void SetClientSize(int32_t width, int32_t height);

  // ---- what is shown ----
  // The client area as it is painted now: desk, page shadows, tiles, selection, caret and
  // composition (rulers not included).
  imaging::Bitmap Render();
  RichTextCursor Cursor() const { return cursor_; }
  bool CaretShown() const { return caretOn_; }
  core::String CompositionText() const { return preedit_; }
  // The tiles painted since the view was made or the count was reset, and their pages.
  int64_t TilesPainted() const { return tilesPainted_; }
  const std::vector<int32_t>& PaintedTilePages() const { return paintedPages_; }
  void ResetTileStatistics();
  // The bytes the cached tiles hold now, and the bound.
  int64_t TileMemory() const;
  void SetTileMemoryLimit(int64_t bytes);
  // The tab kind a click on the horizontal ruler sets (the box at the rulers' corner).
  RichTextTabKind RulerTabKind() const { return tabKind_; }
  void SetRulerTabKind(RichTextTabKind kind);
  bool RulersVisible() const { return rulersVisible_; }
  void SetRulersVisible(bool visible);

  // ---- input as the toolkit delivers it (client pixels); tests call them too ----
  void UserMouse(RichTextMouseKind kind, int32_t x, int32_t y,
                 MouseButton button = MouseButton::Left, uint32_t shift = 0);
  void UserKey(uint16_t key, uint32_t shift = 0, core::StringView text = {});
  // The wheel: Delta 120 a notch away from the user.
  void UserWheel(int32_t delta, int32_t x, int32_t y, uint32_t shift = 0);
  void UserComposition(core::StringView preedit);
  void UserCommit(core::StringView text);
  void UserFocus(bool focused);
  // A drag on a ruler from one point to another (pixels of the ruler, whose x runs with the
  // client's on the horizontal one and whose y with the client's on the vertical one); the
  // element is the one under `from`; a click is a drag that does not move.
  void UserRulerDrag(bool horizontal, core::Point from, core::Point to);
  // A click on the box at the rulers' corner: the next tab kind.
  void UserTabKindClick();
  // A drag from outside or from the view over it, at a client point, and its drop.
  RichTextDropAction UserDragOver(core::Point client, const std::vector<RichTextMimeItem>& data,
                                  uint32_t shift = 0, bool fromThisView = false);
  void UserDragLeave();
  bool UserDrop(core::Point client, const std::vector<RichTextMimeItem>& data, uint32_t shift = 0,
                bool fromThisView = false);
  // The context menu at a client point (refilled from the adapter); shows it unless told
  // not to.
  PopupMenu& ContextMenu(core::Point client, bool show = true);

 private:
  struct Impl;
  friend class RichTextEditorArea;
  friend class RichTextRulerBar;
  friend class RichTextCornerBox;
  RichTextEditorAdapter* adapter_ = nullptr;
  core::Point scroll_;
  core::Size client_;
  int32_t zoom_ = 100;
  RichTextCursor cursor_ = RichTextCursor::IBeam;
  bool caretOn_ = true;
  core::String preedit_;
  int64_t tilesPainted_ = 0;
  std::vector<int32_t> paintedPages_;
  RichTextTabKind tabKind_ = RichTextTabKind::Left;
  bool rulersVisible_ = true;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qv::platform::ui
