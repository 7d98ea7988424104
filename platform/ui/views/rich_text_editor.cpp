// The rich-text editor view over Qt widgets: a scrolled area blitting cached page tiles with
// the selection, caret and composition drawn over them, the two rulers and their corner box,
// the caret's blink, the context menu, drag and drop and the input method.
#include "platform/ui/views/rich_text_editor.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGridLayout>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QStyleHints>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/graphics/canvas_argb.h"
#include "platform/threading/fault_report.h"
#include "platform/ui/input_events.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/qt_bridge.h"
#include "platform/ui/services/handler_faults.h"

namespace qv::platform::ui {

namespace rich_text_editor_detail {

constexpr uint32_t kDeskColor = 0xA0A0A0;
constexpr uint32_t kShadowColor = 0x5E5E5E;
constexpr int kShadowOffset = 4;
constexpr int kRulerThickness = 22;
// Client pixels moved by one arrow key press and by one step of a scroll bar; a wheel notch moves
// this times the system's wheel lines, so 60 pixels at 3 lines.
constexpr int kLineStep = 20;
// Reach to either side of a ruler element's position: with 4, an element at 100 is hit by a press
// from 96 to 104.
constexpr int kRulerGrip = 4;
// Room that ScrollIntoView leaves between the rectangle and the edge of the client; it shrinks
// there when the client is too small for it.
constexpr int kCaretMargin = 16;
constexpr int kZoomStep = 10;
// A tab dragged this far off the ruler is removed.
constexpr int kRulerTearOff = 24;
// The side of a selected object's sizing handles.
constexpr int kHandleSide = 8;
// Milliseconds between two scroll steps while a drag is held outside the client.
constexpr int kAutoScrollInterval = 30;

// The switch has no default, so a compiler that checks switches can point out a cursor added to
// the enumeration and not mapped here; the return after it covers values outside the enumeration.
Qt::CursorShape ShapeOf(RichTextCursor c) {
  switch (c) {
    case RichTextCursor::Arrow:
      return Qt::ArrowCursor;
    case RichTextCursor::IBeam:
      return Qt::IBeamCursor;
    case RichTextCursor::Hand:
      return Qt::PointingHandCursor;
    case RichTextCursor::SelectLine:
      return Qt::UpArrowCursor;
    case RichTextCursor::Move:
      return Qt::DragMoveCursor;
    case RichTextCursor::Copy:
      return Qt::DragCopyCursor;
    case RichTextCursor::SizeVertical:
      return Qt::SizeVerCursor;
    case RichTextCursor::SizeHorizontal:
      return Qt::SizeHorCursor;
    case RichTextCursor::SizeDiagonal:
      return Qt::SizeFDiagCursor;
    case RichTextCursor::SizeAntiDiagonal:
      return Qt::SizeBDiagCursor;
    case RichTextCursor::SizeAll:
      return Qt::SizeAllCursor;
    case RichTextCursor::Busy:
      return Qt::WaitCursor;
    case RichTextCursor::Forbidden:
      return Qt::ForbiddenCursor;
  }
  return Qt::ArrowCursor;
}

// Milliseconds since the first call, not a time of day, so a change of the system clock cannot
// disturb the triple-click test in UserMouse.
int64_t MonotonicMs() {
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return clock.elapsed();
}

// Right and Bottom are exclusive: rectangles that merely share an edge, such as columns 0 to 100
// and 100 to 200, do not intersect. DropTiles relies on this to spare the neighbours of a changed
// area.
bool Intersects(const core::Rect& a, const core::Rect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

QRect ToQRect(const core::Rect& r) {
  return QRect(r.Left, r.Top, r.Width(), r.Height());
}

Qt::DropAction QtActionOf(RichTextDropAction a) {
  switch (a) {
    case RichTextDropAction::Copy:
      return Qt::CopyAction;
    case RichTextDropAction::Move:
      return Qt::MoveAction;
    case RichTextDropAction::Link:
      return Qt::LinkAction;
    case RichTextDropAction::None:
      break;
  }
  return Qt::IgnoreAction;
}

// Qt actions without a counterpart, Qt::IgnoreAction among them, count as no action.
RichTextDropAction ActionOfQt(Qt::DropAction a) {
  switch (a) {
    case Qt::CopyAction:
      return RichTextDropAction::Copy;
    case Qt::MoveAction:
      return RichTextDropAction::Move;
    case Qt::LinkAction:
      return RichTextDropAction::Link;
    default:
      return RichTextDropAction::None;
  }
}

// Copies the bytes of every format, so the items do not depend on the event's mime data
// afterwards. It runs for each drag-move event as well as for the drop; null gives an empty list.
std::vector<RichTextMimeItem> ItemsOfMime(const QMimeData* mime) {
  std::vector<RichTextMimeItem> items;
  if (!mime) return items;
  for (const QString& format : mime->formats()) {
    const QByteArray bytes = mime->data(format);
    items.push_back({FromQString(format), std::string(bytes.constData(), size_t(bytes.size()))});
  }
  return items;
}

// A cached tile: the page, the zoom it was painted at, and its row and column of
// kTileSide squares on the page.
struct TileKey {
  int32_t Page = 0;
  // The zoom in percent. As it is part of the key, a change of zoom needs no clearing: old tiles
  // stop matching, are found again if that zoom returns, and otherwise go when EvictTiles needs
  // the room.
  int32_t Zoom = 0;
  int32_t Row = 0;
  int32_t Column = 0;
  // Compares in the order of the members, page first, so all tiles of a page are neighbours in the
  // map. DropTiles depends on that order when it walks on from the first tile of a page.
  auto operator<=>(const TileKey&) const = default;
};

// LastUse is the number of the frame that last showed the tile. Bytes is the amount added to the
// cache's total when the tile was stored, and the same amount is taken off when it is erased.
struct TileEntry {
  std::unique_ptr<graphics::ArgbImageCanvas> Canvas;
  uint64_t LastUse = 0;
  int64_t Bytes = 0;
};

}  // namespace rich_text_editor_detail

namespace rted = rich_text_editor_detail;

// ---- the view's state and drawing ----

class RichTextEditorWidget;

struct RichTextEditorView::Impl {
  explicit Impl(RichTextEditorView* view) : self(view) {}

  RichTextEditorView* self;
  // Null once the toolkit widget is gone (a parent that held it was destroyed first).
  QPointer<RichTextEditorWidget> widget;
  // The bounds of the pages on the desk at the current zoom, copied from the adapter. They go
  // stale when the adapter lays out or zooms, until ReadPages runs again.
  std::vector<core::Rect> pages;
  // The size of the whole desk, never less than the right and bottom edges of the pages; centring
  // and the scroll extent are derived from it.
  core::Size desk;
  std::map<rted::TileKey, rted::TileEntry> tiles;
  // The sum of Bytes over all tiles. Whatever adds or erases a tile must change this too, or the
  // memory bound no longer holds.
  int64_t tileBytes = 0;
  int64_t tileLimit = kDefaultTileMemory;
  // Counts the paints made with an adapter and a client that is not empty. Tiles are stamped with
  // it, which lets EvictTiles tell the tiles on show from older ones.
  uint64_t frame = 0;
  bool focused = false;
  // How many SetBusy(true) calls are still open; the cursor changes on the first and is restored
  // on the last.
  int busyDepth = 0;
  // Set while ReachLayout waits for the adapter, so that a scroll coming back into the view during
  // the layout does not start a second one.
  bool ensuring = false;
  // Whether the key being handled is a repeat of a held one; keyPressEvent sets it just around its
  // call to UserKey.
  bool autoRepeat = false;
  // The part of Ctrl+wheel turns, in 120ths of a notch, that has not yet made a whole zoom step.
  int32_t wheelRest = 0;
  // The press that began the present drag, and the last double click (triple clicks).
  bool pressed = false;
  // The click count of the press that began the drag (1, 2 or 3); moves and the release report it
  // again.
  int32_t pressCount = 1;
  core::Point pressClient, lastClient;
  uint32_t lastShift = 0;
  // Starts far in the past, so that a first press soon after the clock starts is not taken for the
  // third click of a triple click.
  int64_t lastDoubleClickMs = -1'000'000;
  core::Point lastDoubleClick;
  // The adapter's ruler model as last read. Painting and hit testing both use this copy, so a
  // press is tested against the values the rulers are drawn from.
  RichTextRulerModel rulers;
  // The action the last UserDrop settled on; dropEvent reads it afterwards to tell Qt what was
  // done.
  RichTextDropAction lastDropAction = RichTextDropAction::None;
  std::unique_ptr<PopupMenu> menu;
  // Owns the submenus that the entries of the main menu refer to; they have to live as long as
  // that menu.
  std::vector<std::unique_ptr<PopupMenu>> subMenus;

  // ---- pages ----
  void ReadPages() {
    pages.clear();
    desk = {};
    RichTextEditorAdapter* a = self->adapter_;
    // Without an adapter there are no pages and the desk is empty, which makes the scroll extent
    // zero.
    if (!a) return;
    // A negative count is taken as none; cast to size_t it would ask reserve for an impossible
    // amount.
    const int32_t count = std::max(0, a->PageCount());
    pages.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) pages.push_back(a->PageBounds(i));
    desk = a->DocumentSize();
    // The desk grows to hold every page even where the document size reported is smaller, so each
    // page can be scrolled to.
    for (const core::Rect& r : pages) {
      desk.Width = std::max(desk.Width, r.Right);
      desk.Height = std::max(desk.Height, r.Bottom);
    }
  }

  // The client point of the desk's top-left corner when nothing is scrolled. A desk narrower than
  // the client is centred: 600 in a client of 1000 gives X = 200. A wider one starts at 0, and
  // vertically the desk starts at the top.
  core::Point Origin() const { return {std::max(0, (self->client_.Width - desk.Width) / 2), 0}; }

  // The client's rectangle in document points. It may reach beyond the desk: with a desk of 600
  // centred in a client of 1000 it runs from -200 to 800.
  core::Rect VisibleDocumentRect() const {
    const core::Point o = self->ToDocument({0, 0});
    return {o.X, o.Y, o.X + self->client_.Width, o.Y + self->client_.Height};
  }

  // The pages that may meet the rectangle: they come in reading order down the desk.
  std::pair<size_t, size_t> PagesAround(const core::Rect& r) const {
    // Two binary searches give a half-open range of indices: pages ending at or above the
    // rectangle are skipped, and the range stops at the first page that starts at or below its
    // bottom. This needs the pages ordered down the desk. Columns are not looked at, so callers
    // still test each page.
    const auto first = std::partition_point(pages.begin(), pages.end(),
                                            [&](const core::Rect& p) { return p.Bottom <= r.Top; });
    const auto last = std::partition_point(first, pages.end(),
                                           [&](const core::Rect& p) { return p.Top < r.Bottom; });
    return {size_t(first - pages.begin()), size_t(last - pages.begin())};
  }

  // The page holding the document point, else the one nearest it down the desk; -1 without
  // pages.
  int32_t PageNear(core::Point d) const {
    if (pages.empty()) return -1;
    const auto it = std::partition_point(pages.begin(), pages.end(),
                                         [&](const core::Rect& p) { return p.Bottom <= d.Y; });
    // The first page that ends below the point. A point in the gap between two pages therefore
    // gets the lower one, and a point below the last page is brought back to the last one.
    size_t i = std::min(size_t(it - pages.begin()), pages.size() - 1);
    // Pages side by side in a row: the one whose columns hold the point.
    for (size_t j = i; j < pages.size() && pages[j].Top <= d.Y; ++j)
      if (d.X >= pages[j].Left && d.X < pages[j].Right) return int32_t(j);
    return int32_t(i);
  }

  // Lays out up to the part of the desk about to be shown when it lies past the pages laid
  // out so far, with the busy cursor meanwhile.
  void ReachLayout() {
    RichTextEditorAdapter* a = self->adapter_;
    if (!a || ensuring || a->LayoutComplete()) return;
    const core::Rect visible = VisibleDocumentRect();
    // The bottom of the last page stands for how far the layout has come. Showing a part above it
    // costs nothing; only a view reaching below it makes the adapter go on.
    const int32_t laidOut = pages.empty() ? 0 : pages.back().Bottom;
    if (visible.Bottom <= laidOut) return;
    ensuring = true;
    self->SetBusy(true);
    a->EnsureLayout(visible);
    self->SetBusy(false);
    ensuring = false;
    // The layout may have added pages and enlarged the desk. The callers set the scroll bars after
    // this, so the bars take the new extent.
    ReadPages();
  }

  // ---- tiles ----
  void DropTiles(int32_t page, const core::Rect* area) {
    // Row, column and zoom are not negative, so this key sorts at or before every tile of the
    // page.
    auto it = tiles.lower_bound({page, 0, 0, 0});
    while (it != tiles.end() && it->first.Page == page) {
      bool drop = true;
      // The area is in page pixels at the current zoom and can be compared with tiles of that zoom
      // alone. The page's tiles of other zooms are dropped whole, as they show the old contents
      // too.
      if (area && it->first.Zoom == self->zoom_) {
        const int32_t l = it->first.Column * kTileSide, t = it->first.Row * kTileSide;
        drop = rted::Intersects(*area, {l, t, l + kTileSide, t + kTileSide});
      }
      if (drop) {
        tileBytes -= it->second.Bytes;
        it = tiles.erase(it);
      } else {
        ++it;
      }
    }
  }

  // Map and total are reset together, to keep the total equal to the sum of the tiles.
  void DropAllTiles() {
    tiles.clear();
    tileBytes = 0;
  }

  // Finds a tile or paints it and puts it in the cache. The canvas belongs to the cache; map nodes
  // do not move when others are added, so the pointer holds until the tile is dropped or evicted.
  // Null means that no part of the page lies at this row and column.
  graphics::ArgbImageCanvas* TileFor(int32_t page, int32_t row, int32_t column,
                                     const core::Rect& bounds) {
    const rted::TileKey key{page, self->zoom_, row, column};
    auto it = tiles.find(key);
    if (it != tiles.end()) {
      // The stamp protects the tile from eviction at the end of this frame.
      it->second.LastUse = frame;
      return it->second.Canvas.get();
    }
    const int32_t left = column * kTileSide, top = row * kTileSide;
    // Tiles at the right and bottom edges are cut to the page: on a page kTileSide + 100 wide,
    // column 1 is 100 pixels wide.
    const int32_t w = std::min(kTileSide, bounds.Width() - left);
    const int32_t h = std::min(kTileSide, bounds.Height() - top);
    if (w <= 0 || h <= 0) return nullptr;
    rted::TileEntry entry;
    // Starts as opaque white paper, so whatever the adapter leaves unpainted looks like an empty
    // page and nothing shows through.
    entry.Canvas = std::make_unique<graphics::ArgbImageCanvas>(w, h, 0xFFFFFFFF);
    try {
      self->adapter_->PaintTile(page, {left, top, left + w, top + h}, *entry.Canvas);
    } catch (const std::exception&) {
      // A page that cannot be painted stays white rather than ending the program; the
      // document itself is untouched.
    }
    ++self->tilesPainted_;
    // The record of painted pages is bounded. Dropping the oldest half at once means the costly
    // move of the remaining entries happens once in 32768 tiles and not for each tile.
    if (self->paintedPages_.size() >= 65536)
      self->paintedPages_.erase(self->paintedPages_.begin(), self->paintedPages_.begin() + 32768);
    self->paintedPages_.push_back(page);
    entry.LastUse = frame;
    // The product is formed in 64 bits, from the stride and not the width, so it counts the memory
    // the rows take up.
    entry.Bytes = int64_t(entry.Canvas->Stride()) * h;
    tileBytes += entry.Bytes;
    return tiles.emplace(key, std::move(entry)).first->second.Canvas.get();
  }

  // Drops the tiles used longest ago until the cache is within its bound; the present
  // frame's tiles stay.
  void EvictTiles() {
    // The bound is soft: a frame that needs more than the limit keeps all its tiles, since
    // dropping them would make the next paint draw them all anew. With a limit of 0, the tiles of
    // the latest frame remain.
    if (tileBytes <= tileLimit) return;
    std::vector<std::pair<uint64_t, rted::TileKey>> order;
    for (const auto& [key, entry] : tiles)
      if (entry.LastUse < frame) order.push_back({entry.LastUse, key});
    // Pairs sort by last use first and by key among tiles of the same frame, so the longest unused
    // tiles go first.
    std::sort(order.begin(), order.end());
    for (const auto& [use, key] : order) {
      if (tileBytes <= tileLimit) break;
      auto it = tiles.find(key);
      tileBytes -= it->second.Bytes;
      tiles.erase(it);
    }
  }

  // ---- painting ----
  void PaintClient(QPainter& p) {
    const core::Size client = self->client_;
    // Covers the whole client each time. The viewport is marked as painting itself opaquely, so Qt
    // does not clear it, and pixels not painted here would keep their old contents.
    p.fillRect(0, 0, client.Width, client.Height, RgbColor(rted::kDeskColor));
    RichTextEditorAdapter* a = self->adapter_;
    if (!a || client.Width <= 0 || client.Height <= 0) return;
    // Must come before the first TileFor, which stamps tiles with this number; otherwise
    // EvictTiles could not tell this frame's tiles from the last frame's.
    ++frame;
    const core::Rect visible = VisibleDocumentRect();
    // The client point of the document's origin; added to a document point it gives the client
    // point, which saves a conversion for each rectangle.
    const core::Point shift = self->ToClient({0, 0});
    const auto [first, last] = PagesAround(visible);
    for (size_t i = first; i < last; ++i) {
      const core::Rect& b = pages[i];
      if (!rted::Intersects(b, visible) || b.Width() <= 0 || b.Height() <= 0) continue;
      // The shadow is a full page-sized rectangle drawn first; the tiles then cover all of it but
      // a strip 4 pixels wide at the right and bottom.
      p.fillRect(b.Left + shift.X + rted::kShadowOffset, b.Top + shift.Y + rted::kShadowOffset,
                 b.Width(), b.Height(), RgbColor(rted::kShadowColor));
      // The rows of tiles that meet the visible part. A page starting below the visible top gives
      // a negative quotient, which is raised to row 0.
      const int32_t r0 = std::max(0, (visible.Top - b.Top) / kTileSide);
      // The edge is exclusive, so 1 is taken off before dividing: when exactly two tiles' height
      // is visible from the page's top, the result is row 1, and row 2 is not painted needlessly.
      const int32_t r1 = (std::min(visible.Bottom, b.Bottom) - 1 - b.Top) / kTileSide;
      const int32_t c0 = std::max(0, (visible.Left - b.Left) / kTileSide);
      const int32_t c1 = (std::min(visible.Right, b.Right) - 1 - b.Left) / kTileSide;
      for (int32_t r = r0; r <= r1; ++r)
        for (int32_t c = c0; c <= c1; ++c) {
          graphics::ArgbImageCanvas* tile = TileFor(int32_t(i), r, c, b);
          if (!tile) continue;
          // The tile's own pixels, shown without a copy.
          const QImage image(tile->PremultipliedBits(), tile->Width(), tile->Height(),
                             tile->Stride(), QImage::Format_ARGB32_Premultiplied);
          p.drawImage(b.Left + c * kTileSide + shift.X, b.Top + r * kTileSide + shift.Y, image);
        }
    }
    // Comes after the last drawImage, because the images drawn above borrow the tiles' memory.
    EvictTiles();
    // Selection, frames and caret are drawn on top of the tiles and not into them, so moving the
    // caret or blinking it needs no page to be painted again.
    PaintOverlay(p, shift);
    PaintRulerFeedback(p);
  }

  void PaintOverlay(QPainter& p, core::Point shift) {
    RichTextEditorAdapter* a = self->adapter_;
    const QColor selection(51, 153, 255, 90);
    for (const core::Rect& r : a->SelectionRects())
      p.fillRect(r.Left + shift.X, r.Top + shift.Y, r.Width(), r.Height(), selection);
    for (const RichTextObjectFrame& frame : a->ObjectFrames()) {
      const QRect r(frame.Bounds.Left + shift.X, frame.Bounds.Top + shift.Y,
                    std::max(1, frame.Bounds.Width()), std::max(1, frame.Bounds.Height()));
      p.setPen(QColor(64, 64, 64));
      p.setBrush(Qt::NoBrush);
      // With a pen one pixel wide, drawRect covers one pixel more to the right and below than the
      // rectangle's size; taking 1 off keeps the outline within the object's bounds.
      p.drawRect(r.adjusted(0, 0, -1, -1));
      if (!frame.Handles) continue;
      // The handles lie inside the corners, where a press takes them.
      p.setBrush(Qt::white);
      // Each handle's outline ends on the frame's own edge: for a frame covering pixels 0 to 99,
      // the right handles start at 99 - 8 + 1 = 92 and cover 92 to 99.
      for (const QPoint& corner :
           {r.topLeft(), QPoint(r.right() - rted::kHandleSide + 1, r.top()),
            QPoint(r.left(), r.bottom() - rted::kHandleSide + 1),
            QPoint(r.right() - rted::kHandleSide + 1, r.bottom() - rted::kHandleSide + 1)})
        p.drawRect(corner.x(), corner.y(), rted::kHandleSide - 1, rted::kHandleSide - 1);
    }
    // A caret rectangle without height means that there is no caret to show.
    const core::Rect caret = a->CaretBounds();
    const bool hasCaret = caret.Height() > 0;
    // The composition draws a caret of its own after its text, so the ordinary one must not be
    // drawn as well.
    if (!self->preedit_.empty() && hasCaret) {
      PaintComposition(p, {caret.Left + shift.X, caret.Top + shift.Y, caret.Right + shift.X,
                           caret.Bottom + shift.Y});
      return;
    }
    if (hasCaret && focused && self->caretOn_)
      p.fillRect(caret.Left + shift.X, caret.Top + shift.Y, std::max(1, caret.Width()),
                 caret.Height(), Qt::black);
  }

  // The composition at the caret, on white, underlined, with the caret at its end; it is
  // drawn over the tiles and never enters them.
  void PaintComposition(QPainter& p, const core::Rect& caret) {
    const RichTextCompositionStyle style = self->adapter_->CompositionStyle();
    QFont font(style.FontName.empty() ? QApplication::font().family() : ToQString(style.FontName));
    // Without a height from the adapter the text takes four fifths of the caret's, so a caret of
    // 20 gives 16 pixels. The lower bound of 1 is there because Qt accepts only sizes above zero.
    font.setPixelSize(
        std::max(1, style.PixelHeight > 0 ? style.PixelHeight : caret.Height() * 4 / 5));
    const QFontMetrics metrics(font);
    const QString text = ToQString(self->preedit_);
    const int width = metrics.horizontalAdvance(text);
    // Centres the text's line in the caret's height, with at least 1 pixel below it. With the
    // caret's bottom at 100, its height 20, a font height of 16 and a descent of 4, the baseline
    // is 100 - 2 - 4 = 94.
    const int baseline =
        caret.Bottom - std::max(1, (caret.Height() - metrics.height()) / 2) - metrics.descent();
    // The white reaches one pixel past the text on either side and hides the document's text after
    // the caret for as long as the composition runs.
    p.fillRect(caret.Left, caret.Top, width + 2, caret.Height(), Qt::white);
    p.setFont(font);
    p.setPen(RgbColor(style.Color));
    p.drawText(caret.Left + 1, baseline, text);
    QPen underline(RgbColor(style.Color));
    underline.setStyle(Qt::DotLine);
    p.setPen(underline);
    p.drawLine(caret.Left, caret.Bottom - 1, caret.Left + width + 1, caret.Bottom - 1);
    if (focused && self->caretOn_)
      p.fillRect(caret.Left + width + 1, caret.Top, 1, caret.Height(), Qt::black);
  }

  // ---- rulers ----
  // Client coordinate along the ruler of a page position, and back.
  int32_t RulerToClient(bool horizontal, int32_t position) const {
    // A negative page index becomes a huge number in the cast and fails the same test as one past
    // the end; the position then passes unchanged.
    const size_t i = size_t(rulers.PageIndex);
    if (i >= pages.size()) return position;
    const core::Point at = self->ToClient({pages[i].Left, pages[i].Top});
    // The result also fits the ruler widgets: the grid puts each ruler right beside the area
    // without margins or spacing, so both count from the same edge.
    return (horizontal ? at.X : at.Y) + position;
  }
  int32_t RulerToPage(bool horizontal, int32_t client) const {
    // Taking off the client place of position 0, the page's corner, undoes the shift: with the
    // page at 200, client point 250 is position 50.
    return client - RulerToClient(horizontal, 0);
  }

  // Draws around x, upwards from the line at `bottom`. The ruler and the corner box share it, so a
  // tab looks the same in both; it leaves its two-pixel pen set in the painter.
  void PaintTabMark(QPainter& p, RichTextTabKind kind, int x, int bottom) {
    p.setPen(QPen(Qt::black, 2));
    switch (kind) {
      case RichTextTabKind::Left:
        p.drawLine(x, bottom - 6, x, bottom);
        p.drawLine(x, bottom, x + 5, bottom);
        break;
      case RichTextTabKind::Right:
        p.drawLine(x, bottom - 6, x, bottom);
        p.drawLine(x - 5, bottom, x, bottom);
        break;
      case RichTextTabKind::Center:
        p.drawLine(x, bottom - 6, x, bottom);
        p.drawLine(x - 4, bottom, x + 4, bottom);
        break;
      case RichTextTabKind::Decimal:
        p.drawLine(x, bottom - 6, x, bottom);
        p.drawLine(x - 4, bottom, x + 4, bottom);
        p.drawPoint(x + 3, bottom - 4);
        break;
      case RichTextTabKind::Bar:
        p.drawLine(x, bottom - 8, x, bottom);
        break;
    }
  }

  void PaintRuler(QPainter& p, bool horizontal, int width, int height) {
    p.fillRect(0, 0, width, height, RgbColor(0xE8E8E8));
    if (!self->adapter_ || size_t(rulers.PageIndex) >= pages.size() ||
        !(horizontal ? rulers.HorizontalVisible : rulers.VerticalVisible))
      return;
    const int thick = rted::kRulerThickness;
    const int32_t length = horizontal ? rulers.PageWidth : rulers.PageHeight;
    const int32_t start = horizontal ? rulers.LeftMargin : rulers.TopMargin;
    const int32_t end = horizontal ? rulers.RightMargin : rulers.BottomMargin;
    auto span = [&](int32_t from, int32_t to, const QColor& color) {
      const int a = RulerToClient(horizontal, from), b = RulerToClient(horizontal, to);
      if (horizontal)
        p.fillRect(a, 4, b - a, thick - 8, color);
      else
        p.fillRect(4, a, thick - 8, b - a, color);
    };
    const QColor grey = RgbColor(0xB8B8B8);
    // The order matters: grey for the whole page, white over it between the margins, then grey
    // again for the gaps between text columns.
    span(0, length, grey);
    span(start, end, Qt::white);
    if (horizontal)
      for (size_t i = 1; i < rulers.Columns.size(); ++i)
        span(rulers.Columns[i - 1].End, rulers.Columns[i].Start, grey);
    // Ticks from the start margin both ways: a number each unit, marks between.
    p.setPen(RgbColor(0x404040));
    QFont small = QApplication::font();
    small.setPixelSize(9);
    p.setFont(small);
    // Unit and divisions are kept at 1 or more, so the divisions below cannot divide by zero
    // whatever the model holds.
    const double unit = std::max(1.0, rulers.UnitPixels);
    const int divisions = std::max(1, rulers.UnitDivisions);
    const double step = unit / divisions;
    // Marks closer than 3 pixels would run together, so at such a zoom the ruler shows neither
    // marks nor numbers.
    if (step >= 3) {
      // Mark k lies at start + k * step, so the range covers the page on both sides of the margin:
      // a start of 100, a length of 800 and a step of 10 give k from -10 to 70.
      const int first = int(std::floor(-start / step)),
                last = int(std::ceil((length - start) / step));
      for (int k = first; k <= last; ++k) {
        const int32_t pos = start + int32_t(std::lround(k * step));
        // Rounding the range outwards can give one mark beyond each end of the page; those are
        // left out.
        if (pos < 0 || pos > length) continue;
        const int c = RulerToClient(horizontal, pos);
        const int mid = thick / 2;
        // Whole units get a number, counted away from the margin in both directions: with 8
        // divisions, k = 16 shows 2 and k = -8 shows 1. The zero at the margin gets a mark
        // instead.
        if (k % divisions == 0 && k != 0) {
          const QString n = QString::number(std::abs(k / divisions));
          if (horizontal)
            p.drawText(QRect(c - 10, 0, 20, thick), Qt::AlignCenter, n);
          else
            p.drawText(QRect(0, c - 6, thick, 12), Qt::AlignCenter, n);
        } else {
          // Half the length of the mark. With 8 divisions, k = 4 is halfway and gives 3, a line of
          // 7 pixels, while k = 3 gives 1, a line of 3. An odd number of divisions has no halfway
          // mark, and the zero is a single dot.
          const int tick =
              k % divisions == 0 ? 0 : (divisions % 2 == 0 && k % (divisions / 2) == 0 ? 3 : 1);
          if (horizontal)
            p.drawLine(c, mid - tick, c, mid + tick);
          else
            p.drawLine(mid - tick, c, mid + tick, c);
        }
      }
    }
    const QColor marker = RgbColor(0x606060);
    auto block = [&](int32_t pos) {
      const int c = RulerToClient(horizontal, pos);
      if (horizontal)
        p.fillRect(c - 3, 5, 6, thick - 10, marker);
      else
        p.fillRect(5, c - 3, thick - 10, 6, marker);
    };
    for (int32_t s : horizontal ? rulers.TableColumnSeparators : rulers.TableRowSeparators)
      block(s);
    // Indents, tabs and the drag line belong to the horizontal ruler; for a drag on the vertical
    // one, PaintRulerFeedback draws the line across the pages.
    if (!horizontal) return;
    // Indents: first line on top, hanging indent and its box below, right indent below.
    auto triangle = [&](int32_t pos, bool pointDown, int top) {
      const int c = RulerToClient(true, pos);
      QPainterPath path;
      if (pointDown) {
        path.moveTo(c - 4, top);
        path.lineTo(c + 4, top);
        path.lineTo(c, top + 5);
      } else {
        path.moveTo(c, top);
        path.lineTo(c + 4, top + 5);
        path.lineTo(c - 4, top + 5);
      }
      path.closeSubpath();
      p.fillPath(path, RgbColor(0xD0D0D0));
      p.setPen(RgbColor(0x404040));
      p.drawPath(path);
    };
    // The heights at which the markers are drawn are the ones RulerHit tests: the first line's
    // triangle from 0 (hit above 7), the lower triangles from 12 (hit from 11 down) and the box
    // from 18. Move them here and there together.
    triangle(rulers.FirstLineIndent, true, 0);
    triangle(rulers.LeftIndent, false, 12);
    const int lc = RulerToClient(true, rulers.LeftIndent);
    p.fillRect(lc - 4, 18, 9, 4, RgbColor(0xD0D0D0));
    p.drawRect(lc - 4, 18, 8, 3);
    triangle(rulers.RightIndent, false, 12);
    for (const RichTextRulerTab& t : rulers.Tabs)
      PaintTabMark(p, t.Kind, RulerToClient(true, t.Position), thick - 5);
    if (const int at = RulerDragPosition(true); at >= 0) {
      QPen dotted(Qt::black);
      dotted.setStyle(Qt::DotLine);
      p.setPen(dotted);
      p.drawLine(at, 0, at, thick);
    }
  }

  // While a ruler drag runs, a dotted line across the pages where the element would go.
  void PaintRulerFeedback(QPainter& p) {
    // A ruler's drag position serves directly as a client coordinate of the area, since the two
    // are aligned. A negative one means that no drag runs or that the pointer is past the start of
    // the ruler, and no line is drawn.
    QPen dotted(Qt::black);
    dotted.setStyle(Qt::DotLine);
    p.setPen(dotted);
    if (const int x = RulerDragPosition(true); x >= 0) p.drawLine(x, 0, x, self->client_.Height);
    if (const int y = RulerDragPosition(false); y >= 0) p.drawLine(0, y, self->client_.Width, y);
  }

  void RulerFeedbackChanged();
  int RulerDragPosition(bool horizontal) const;

  // The element of the ruler under a point of it, with its index and page position.
  bool RulerHit(bool horizontal, core::Point at, RichTextRulerDrag& drag) const {
    // The page position along the ruler; `across` is the distance from the ruler's outer edge and
    // tells apart markers that lie one above the other at the same position.
    const int32_t pos = RulerToPage(horizontal, horizontal ? at.X : at.Y);
    const int32_t across = horizontal ? at.Y : at.X;
    auto near = [&](int32_t p) { return std::abs(p - pos) <= rted::kRulerGrip; };
    // Fills in the drag and returns true, so that a hit can be returned in one statement.
    auto set = [&](RichTextRulerElement e, int32_t index, int32_t from) {
      drag.Element = e;
      drag.Index = index;
      drag.From = from;
      return true;
    };
    if (!horizontal) {
      for (size_t i = 0; i < rulers.TableRowSeparators.size(); ++i)
        if (near(rulers.TableRowSeparators[i]))
          return set(RichTextRulerElement::TableRowSeparator, int32_t(i),
                     rulers.TableRowSeparators[i]);
      if (near(rulers.TopMargin)) return set(RichTextRulerElement::TopMargin, 0, rulers.TopMargin);
      if (near(rulers.BottomMargin))
        return set(RichTextRulerElement::BottomMargin, 0, rulers.BottomMargin);
      return false;
    }
    // The first match wins, so the order is the priority where elements share a position: indents,
    // tabs, table separators, column edges, then margins. Between 7 and 10 pixels across no indent
    // answers, which leaves a margin under the indents within reach.
    if (across < 7 && near(rulers.FirstLineIndent))
      return set(RichTextRulerElement::FirstLineIndent, 0, rulers.FirstLineIndent);
    if (across >= 11 && near(rulers.LeftIndent))
      return set(
          across >= 18 ? RichTextRulerElement::LeftIndent : RichTextRulerElement::HangingIndent, 0,
          rulers.LeftIndent);
    if (across >= 11 && near(rulers.RightIndent))
      return set(RichTextRulerElement::RightIndent, 0, rulers.RightIndent);
    for (size_t i = 0; i < rulers.Tabs.size(); ++i)
      if (near(rulers.Tabs[i].Position))
        return set(RichTextRulerElement::Tab, int32_t(i), rulers.Tabs[i].Position);
    for (size_t i = 0; i < rulers.TableColumnSeparators.size(); ++i)
      if (near(rulers.TableColumnSeparators[i]))
        return set(RichTextRulerElement::TableColumnSeparator, int32_t(i),
                   rulers.TableColumnSeparators[i]);
    // Column edges are numbered 2 * i for a start and 2 * i + 1 for an end: between two columns,
    // the first one's end is 1 and the second one's start is 2. The outermost edges are left out,
    // so a press there can reach the margins tested next.
    for (size_t i = 0; i < rulers.Columns.size(); ++i) {
      const RichTextRulerSpan& c = rulers.Columns[i];
      if (i > 0 && near(c.Start)) return set(RichTextRulerElement::Column, int32_t(2 * i), c.Start);
      if (i + 1 < rulers.Columns.size() && near(c.End))
        return set(RichTextRulerElement::Column, int32_t(2 * i + 1), c.End);
    }
    if (near(rulers.LeftMargin)) return set(RichTextRulerElement::LeftMargin, 0, rulers.LeftMargin);
    if (near(rulers.RightMargin))
      return set(RichTextRulerElement::RightMargin, 0, rulers.RightMargin);
    // A free place strictly between the margins stands for a new tab. It has no index yet, hence
    // -1, and UserRulerDrag replaces the start with the place of release.
    if (pos > rulers.LeftMargin && pos < rulers.RightMargin)
      return set(RichTextRulerElement::NewTab, -1, pos);
    return false;
  }

  // ---- caret and menus ----
  void RestartBlink();

  void EnsureCaretVisible() {
    if (!self->adapter_) return;
    const core::Rect caret = self->adapter_->CaretBounds();
    if (caret.Height() > 0) self->ScrollIntoView(caret);
  }

  // The menu from the keyboard: at the caret, else at the selection's end.
  void ContextMenuAtCaret() {
    if (!self->adapter_) return;
    // With neither a caret nor a selection, the caret rectangle is used as it came. The menu opens
    // at the bottom edge, so it does not cover the line it refers to.
    core::Rect at = self->adapter_->CaretBounds();
    if (at.Height() <= 0) {
      const std::vector<core::Rect> selection = self->adapter_->SelectionRects();
      if (!selection.empty()) at = selection.back();
    }
    self->ContextMenu(self->ToClient({at.Left, at.Bottom}));
  }

  void FillMenu(PopupMenu& target, const std::vector<RichTextMenuItem>& items) {
    for (const RichTextMenuItem& item : items) {
      if (item.Separator) {
        target.AddSeparator();
        continue;
      }
      if (!item.Children.empty()) {
        subMenus.push_back(std::make_unique<PopupMenu>());
        FillMenu(*subMenus.back(), item.Children);
        target.AddSubMenu(item.Caption, *subMenus.back());
        continue;
      }
      // The number is copied because the list of items may be gone when the command runs. The
      // adapter is looked up at that moment, so an entry chosen after the adapter was removed does
      // nothing.
      const int32_t id = item.Id;
      const int index = target.AddItem(item.Caption, [this, id] {
        if (self->adapter_) self->adapter_->ContextMenuCommand(id);
      });
      target.SetItemEnabled(index, item.Enabled);
      if (item.Checked) target.SetItemChecked(index, true);
      if (!item.IconName.empty()) target.SetItemIconName(index, item.IconName);
    }
  }

  core::Point ScrollOfBars(int x, int y) const { return {x, y}; }

  void UpdateArea();
  void UpdateRulers();
  void SyncBars();
  void ApplyCursor();
};

// ---- the Qt widgets ----

class RichTextEditorArea : public QAbstractScrollArea {
 public:
  explicit RichTextEditorArea(RichTextEditorView* owner) : owner_(owner) {
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAcceptDrops(true);
    viewport()->setMouseTracking(true);
    // Qt skips clearing the viewport before a paint, which avoids flicker; PaintClient has to fill
    // every pixel in return.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAcceptDrops(true);
    // A bar moved by the user goes through SetScrollPosition, which clamps the position and writes
    // it back to the bars. The view holds the position and the bars merely show it.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int) { Scrolled(); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int) { Scrolled(); });
  }
  // Called when the view goes away while the widget may live on. Each handler that uses the owner
  // tests it for null first.
  void Detach() { owner_ = nullptr; }
  // What the document's handlers throw (a layout that failed, met while painting or
  // typing) is the window's fault, caught here before it unwinds through the toolkit.
  bool event(QEvent* e) override {
    // Stays true when a handler throws, so the failed event counts as dealt with and is not passed
    // on.
    bool handled = true;
    const threading::FaultScope scope(FaultOwnerOfOwnObject(this));
    RunHandler([&] { handled = QAbstractScrollArea::event(e); });
    return handled;
  }
  // QAbstractScrollArea routes the viewport's paint, mouse, resize and drag events through here
  // and not through event(), so the guard is needed in both.
  bool viewportEvent(QEvent* e) override {
    bool handled = true;
    const threading::FaultScope scope(FaultOwnerOfOwnObject(this));
    RunHandler([&] { handled = QAbstractScrollArea::viewportEvent(e); });
    return handled;
  }
  void Sync(core::Point extent, core::Point position, core::Size client) {
    // Setting a range or a value makes the bars signal a change. The flag makes Scrolled ignore
    // that; otherwise it would scroll the view to a half-updated position.
    syncing_ = true;
    // The ranges come before the values, because a bar clamps its value to the range it has at
    // that moment.
    horizontalScrollBar()->setRange(0, extent.X);
    verticalScrollBar()->setRange(0, extent.Y);
    horizontalScrollBar()->setPageStep(std::max(1, client.Width));
    verticalScrollBar()->setPageStep(std::max(1, client.Height));
    horizontalScrollBar()->setSingleStep(rted::kLineStep);
    verticalScrollBar()->setSingleStep(rted::kLineStep);
    horizontalScrollBar()->setValue(position.X);
    verticalScrollBar()->setValue(position.Y);
    syncing_ = false;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(viewport());
    if (owner_) owner_->impl_->PaintClient(p);
  }
  void resizeEvent(QResizeEvent* e) override {
    QAbstractScrollArea::resizeEvent(e);
    // The viewport's size, which excludes the scroll bars, is what the view calls its client size.
    if (owner_) owner_->SetClientSize(viewport()->width(), viewport()->height());
  }
  // Nothing is moved here: SetScrollPosition asks for the repaint, and the paint places the tiles
  // anew.
  void scrollContentsBy(int, int) override {}
  // Refusing the focus change makes Qt deliver Tab and Shift+Tab to keyPressEvent as ordinary
  // keys.
  bool focusNextPrevChild(bool) override { return false; }
  void mousePressEvent(QMouseEvent* e) override { Mouse(e, RichTextMouseKind::Down); }
  void mouseMoveEvent(QMouseEvent* e) override { Mouse(e, RichTextMouseKind::Move); }
  void mouseReleaseEvent(QMouseEvent* e) override { Mouse(e, RichTextMouseKind::Up); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { Mouse(e, RichTextMouseKind::DoubleClick); }
  void contextMenuEvent(QContextMenuEvent* e) override {
    if (!owner_) return;
    if (e->reason() == QContextMenuEvent::Keyboard) {
      owner_->impl_->ContextMenuAtCaret();
      return;
    }
    owner_->ContextMenu({e->pos().x(), e->pos().y()});
  }
  void wheelEvent(QWheelEvent* e) override {
    if (!owner_) return;
    const QPoint at = e->position().toPoint();
    uint32_t shift = ShiftBitsOfQt(int(e->modifiers()), int(e->buttons()));
    // A touchpad's pixels, else the wheel's eighths of a degree.
    const bool pixels = !e->pixelDelta().isNull() && !(shift & ShiftBits::Ctrl);
    const QPoint turn = pixels ? e->pixelDelta() : e->angleDelta();
    int delta = turn.y();
    // A turn that is purely sideways is passed on as a turn with Shift, which UserWheel takes as
    // horizontal scrolling.
    if (!delta && turn.x()) {
      delta = turn.x();
      shift |= ShiftBits::Shift;
    }
    // Converts pixels to wheel units so that UserWheel's own conversion gives them back: at 3
    // lines, 30 pixels become 30 * 120 / 60 = 60 units, and there 60 * 3 * 20 / 120 is 30 pixels
    // again.
    if (pixels)
      delta = delta * 120 / (std::max(1, QApplication::wheelScrollLines()) * rted::kLineStep);
    if (delta) owner_->UserWheel(delta, at.x(), at.y(), shift);
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (!owner_) return;
    const uint16_t vk = VirtualKeyOfQt(e->key());
    uint32_t shift = ShiftBitsOfQt(int(e->modifiers()), 0);
    // Tab and Shift+Tab are the page's (list levels, indents, cells, a tab): the key never
    // goes on to the window, which would move the focus out of the page.
    if (e->key() == Qt::Key_Backtab) shift |= ShiftBits::Shift;
    // A key with neither a code nor a text means nothing to the view and goes to the base class.
    if (!vk && e->text().isEmpty()) return QAbstractScrollArea::keyPressEvent(e);
    owner_->impl_->autoRepeat = e->isAutoRepeat();
    owner_->UserKey(vk, shift, FromQString(e->text()));
    owner_->impl_->autoRepeat = false;
  }
  void focusInEvent(QFocusEvent* e) override {
    QAbstractScrollArea::focusInEvent(e);
    if (owner_) owner_->UserFocus(true);
  }
  void focusOutEvent(QFocusEvent* e) override {
    QAbstractScrollArea::focusOutEvent(e);
    if (owner_) owner_->UserFocus(false);
  }
  void inputMethodEvent(QInputMethodEvent* e) override {
    if (!owner_) return;
    // One event can both commit text and start the next composition, so the commit is handled
    // first. An event with neither text is a cancelled composition: the empty commit clears what
    // is shown.
    if (!e->commitString().isEmpty() || e->preeditString().isEmpty())
      owner_->UserCommit(FromQString(e->commitString()));
    if (!e->preeditString().isEmpty()) owner_->UserComposition(FromQString(e->preeditString()));
    e->accept();
  }
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override {
    if (!owner_) return QAbstractScrollArea::inputMethodQuery(query);
    switch (query) {
      case Qt::ImEnabled:
        return true;
      case Qt::ImCursorRectangle:
      case Qt::ImAnchorRectangle: {
        core::Rect r =
            owner_->adapter_ ? owner_->adapter_->ImeCursorBounds() : core::Rect{0, 0, 1, 16};
        // The input method places its candidate window by this rectangle, so it must be in
        // viewport coordinates, with a size of at least one pixel.
        const core::Point at = owner_->ToClient({r.Left, r.Top});
        return QRect(at.X, at.Y, std::max(1, r.Width()), std::max(1, r.Height()));
      }
      default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
  }
  void dragEnterEvent(QDragEnterEvent* e) override { DragOver(e); }
  void dragMoveEvent(QDragMoveEvent* e) override { DragOver(e); }
  void dragLeaveEvent(QDragLeaveEvent*) override {
    if (owner_) owner_->UserDragLeave();
  }
  void dropEvent(QDropEvent* e) override {
    if (!owner_) return;
    const QPoint at = e->position().toPoint();
    // A drag begun by StartDrag has this area as its source, which is how the adapter learns that
    // the data comes from the same view.
    const bool done = owner_->UserDrop({at.x(), at.y()}, rted::ItemsOfMime(e->mimeData()),
                                       ShiftBitsOfQt(int(e->modifiers()), int(e->buttons())),
                                       e->source() == this);
    if (done) {
      // Reports the action taken back to the drag's origin, where QDrag::exec returns it.
      e->setDropAction(rted::QtActionOf(owner_->impl_->lastDropAction));
      e->accept();
    } else {
      e->ignore();
    }
  }

 private:
  void DragOver(QDragMoveEvent* e) {
    if (!owner_) return e->ignore();
    const QPoint at = e->position().toPoint();
    const RichTextDropAction action = owner_->UserDragOver(
        {at.x(), at.y()}, rted::ItemsOfMime(e->mimeData()),
        ShiftBitsOfQt(int(e->modifiers()), int(e->buttons())), e->source() == this);
    if (action == RichTextDropAction::None) return e->ignore();
    e->setDropAction(rted::QtActionOf(action));
    e->accept();
  }
  void Mouse(QMouseEvent* e, RichTextMouseKind kind) {
    if (!owner_) return;
    const QPoint p = e->position().toPoint();
    if (kind == RichTextMouseKind::Down) setFocus();
    owner_->UserMouse(kind, p.x(), p.y(), MouseButtonOfQt(e->button()),
                      ShiftBitsOfQt(int(e->modifiers()), int(e->buttons())));
  }
  void Scrolled() {
    if (syncing_ || !owner_) return;
    owner_->SetScrollPosition(
        owner_->impl_->ScrollOfBars(horizontalScrollBar()->value(), verticalScrollBar()->value()));
  }

  RichTextEditorView* owner_;
  bool syncing_ = false;
};

// A ruler along the area's top or left side: painted from the view's ruler model; a press,
// drag and release on it is one ruler drag.
class RichTextRulerBar : public QWidget {
 public:
  RichTextRulerBar(RichTextEditorView* owner, bool horizontal)
      : owner_(owner), horizontal_(horizontal) {
    if (horizontal)
      setFixedHeight(rted::kRulerThickness);
    else
      setFixedWidth(rted::kRulerThickness);
  }
  void Detach() { owner_ = nullptr; }
  // The drag's present position along the ruler while a drag runs, else -1.
  int DragPosition() const { return dragging_ ? (horizontal_ ? now_.X : now_.Y) : -1; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (owner_) owner_->impl_->PaintRuler(p, horizontal_, width(), height());
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    // The press is not tested against the ruler's elements yet; UserRulerDrag does that on release
    // from the point kept here.
    dragging_ = true;
    from_ = now_ = {e->position().toPoint().x(), e->position().toPoint().y()};
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!dragging_) return;
    now_ = {e->position().toPoint().x(), e->position().toPoint().y()};
    if (owner_) owner_->impl_->RulerFeedbackChanged();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!dragging_ || e->button() != Qt::LeftButton) return;
    // Cleared before the view is told, so repaints that follow find no drag running and draw no
    // dotted line.
    dragging_ = false;
    const core::Point to{e->position().toPoint().x(), e->position().toPoint().y()};
    if (owner_) owner_->UserRulerDrag(horizontal_, from_, to);
  }

 private:
  RichTextEditorView* owner_;
  bool horizontal_;
  bool dragging_ = false;
  core::Point from_, now_;
};

// The box where the rulers meet: shows the tab kind a click on the ruler sets; a click
// takes the next kind.
class RichTextCornerBox : public QWidget {
 public:
  explicit RichTextCornerBox(RichTextEditorView* owner) : owner_(owner) {
    setFixedSize(rted::kRulerThickness, rted::kRulerThickness);
  }
  void Detach() { owner_ = nullptr; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), RgbColor(0xE8E8E8));
    p.setPen(RgbColor(0x808080));
    p.drawRect(rect().adjusted(2, 2, -3, -3));
    if (owner_)
      owner_->impl_->PaintTabMark(p, owner_->RulerTabKind(), width() / 2, height() / 2 + 3);
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (owner_ && e->button() == Qt::LeftButton) owner_->UserTabKindClick();
  }

 private:
  RichTextEditorView* owner_;
};

class RichTextEditorWidget : public QWidget {
 public:
  // Lays out the corner and the top ruler over the left ruler and the area. The stretch on row 1
  // and column 1 gives all spare room to the area; the grid makes this widget the parent of all
  // four, so they are deleted with it.
  explicit RichTextEditorWidget(RichTextEditorView* owner) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    corner = new RichTextCornerBox(owner);
    horizontal = new RichTextRulerBar(owner, true);
    vertical = new RichTextRulerBar(owner, false);
    area = new RichTextEditorArea(owner);
    grid->addWidget(corner, 0, 0);
    grid->addWidget(horizontal, 0, 1);
    grid->addWidget(vertical, 1, 0);
    grid->addWidget(area, 1, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    // Focus given to the whole widget goes to the area, which handles the keys and the input
    // method.
    setFocusProxy(area);
    blink = new QTimer(this);
    autoScroll = new QTimer(this);
    autoScroll->setInterval(rted::kAutoScrollInterval);
  }
  void Detach() {
    area->Detach();
    horizontal->Detach();
    vertical->Detach();
    corner->Detach();
    // The timers' handlers use the view, so they must not fire once it is gone.
    blink->stop();
    autoScroll->stop();
  }

  RichTextCornerBox* corner;
  RichTextRulerBar* horizontal;
  RichTextRulerBar* vertical;
  RichTextEditorArea* area;
  QTimer* blink;
  QTimer* autoScroll;
};

// ---- the view state's calls on the widgets ----

void RichTextEditorView::Impl::RulerFeedbackChanged() {
  if (!widget) return;
  widget->horizontal->update();
  widget->vertical->update();
  widget->area->viewport()->update();
}

void RichTextEditorView::Impl::RestartBlink() {
  // The caret shows at once after any input, and starting a running timer begins a new period, so
  // it does not vanish while the user types.
  self->caretOn_ = true;
  // Qt's flash time covers one showing and one hiding: 1000 ms makes the timer fire every 500. At
  // zero or less the caret does not blink; the timer is stopped and the caret stays on.
  const int flash = QApplication::cursorFlashTime();
  if (!widget) return;
  if (focused && flash > 0)
    widget->blink->start(flash / 2);
  else
    widget->blink->stop();
}

void RichTextEditorView::Impl::UpdateArea() {
  if (widget) widget->area->viewport()->update();
}

void RichTextEditorView::Impl::UpdateRulers() {
  if (!widget) return;
  widget->horizontal->update();
  widget->vertical->update();
}

void RichTextEditorView::Impl::SyncBars() {
  if (widget) widget->area->Sync(self->ScrollExtent(), self->scroll_, self->client_);
}

void RichTextEditorView::Impl::ApplyCursor() {
  if (widget) widget->area->viewport()->setCursor(rted::ShapeOf(self->cursor_));
}

int RichTextEditorView::Impl::RulerDragPosition(bool horizontal) const {
  if (!widget) return -1;
  return (horizontal ? widget->horizontal : widget->vertical)->DragPosition();
}

// ---- the view ----

RichTextEditorView::RichTextEditorView() : Widget(nullptr), impl_(std::make_unique<Impl>(this)) {
  impl_->widget = new RichTextEditorWidget(this);
  SetNative(impl_->widget.data());
  // The widget is the context of the connection, so the connection ends with the widget.
  QObject::connect(impl_->widget->blink, &QTimer::timeout, impl_->widget.data(), [this] {
    caretOn_ = !caretOn_;
    // Only the caret's pixels change: the tiles under it are blitted again from the cache.
    const core::Rect caret = adapter_ ? adapter_->CaretBounds() : core::Rect{};
    // During a composition the caret blinks at the end of the composed text and not at the caret
    // rectangle, so the whole area is repainted.
    if (caret.Height() <= 0 || !preedit_.empty()) return impl_->UpdateArea();
    const core::Point at = ToClient({caret.Left, caret.Top});
    impl_->widget->area->viewport()->update(at.X - 1, at.Y - 1, std::max(1, caret.Width()) + 2,
                                            caret.Height() + 2);
  });
  QObject::connect(impl_->widget->autoScroll, &QTimer::timeout, impl_->widget.data(), [this] {
    // A drag held outside the client scrolls towards the pointer and extends to it.
    if (!impl_->pressed) return impl_->widget->autoScroll->stop();
    const core::Point c = impl_->lastClient;
    // How far the pointer is past the edge, which makes a farther pointer scroll faster: in a
    // client 800 wide, X = 809 gives 10, X = -5 gives -5, and a place inside gives 0.
    const int dx = c.X < 0 ? c.X : c.X >= client_.Width ? c.X - client_.Width + 1 : 0;
    const int dy = c.Y < 0 ? c.Y : c.Y >= client_.Height ? c.Y - client_.Height + 1 : 0;
    if (!dx && !dy) return impl_->widget->autoScroll->stop();
    SetScrollPosition({scroll_.X + dx, scroll_.Y + dy});
    // A pointer held still sends no events, so a move is made up here. The same client point now
    // lies over another part of the document, which extends the selection. The left button is
    // added because lastShift keeps no button bits.
    if (adapter_)
      adapter_->Mouse({RichTextMouseKind::Move, ToDocument(c), MouseButton::Left,
                       impl_->lastShift | ShiftBits::Left, impl_->pressCount});
  });
}

RichTextEditorView::~RichTextEditorView() {
  // The toolkit widget may outlive the view; detaching leaves it without an owner and with its
  // timers stopped.
  if (QWidget* w = NativeWidget(*this)) static_cast<RichTextEditorWidget*>(w)->Detach();
}

void RichTextEditorView::SetAdapter(RichTextEditorAdapter* adapter) {
  adapter_ = adapter;
  impl_->DropAllTiles();
  scroll_ = {};
  preedit_.clear();
  // The zoom goes to the adapter before ReadPages, because the page bounds read there depend on
  // it.
  if (adapter_) adapter_->SetZoom(zoom_);
  impl_->ReadPages();
  impl_->rulers = adapter_ ? adapter_->Rulers() : RichTextRulerModel{};
  impl_->SyncBars();
  // The position was set directly and not through SetScrollPosition, so the new adapter has to be
  // told here which part is visible.
  if (adapter_) adapter_->VisibleRectChanged(impl_->VisibleDocumentRect());
  impl_->UpdateArea();
  impl_->UpdateRulers();
}

void RichTextEditorView::LayoutChanged() {
  // Keeps the old sizes for comparison. A page that merely moved keeps its tiles, as they are in
  // page coordinates; one that changed size or no longer exists loses them. Changed contents on a
  // page of the same size have to be reported through InvalidatePage or InvalidateAllPages.
  const std::vector<core::Rect> old = impl_->pages;
  impl_->ReadPages();
  const std::vector<core::Rect>& now = impl_->pages;
  for (size_t i = 0; i < old.size(); ++i)
    if (i >= now.size() || old[i].Width() != now[i].Width() || old[i].Height() != now[i].Height())
      impl_->DropTiles(int32_t(i), nullptr);
  const core::Point extent = ScrollExtent();
  // The desk may have become smaller, and the old position could lie past its new end.
  scroll_ = {std::clamp(scroll_.X, 0, extent.X), std::clamp(scroll_.Y, 0, extent.Y)};
  impl_->SyncBars();
  impl_->UpdateArea();
  impl_->UpdateRulers();
}

void RichTextEditorView::InvalidatePage(int32_t page, const core::Rect& area) {
  // The area is in page pixels at the current zoom; an empty one stands for the whole page.
  const bool whole = area.Width() <= 0 || area.Height() <= 0;
  impl_->DropTiles(page, whole ? nullptr : &area);
  impl_->UpdateArea();
}

void RichTextEditorView::InvalidateAllPages() {
  impl_->DropAllTiles();
  impl_->UpdateArea();
}

void RichTextEditorView::SelectionChanged() {
  impl_->RestartBlink();
  impl_->UpdateArea();
  // The rulers show the caret's page and paragraph: they follow the caret.
  RulersChanged();
}

const RichTextRulerModel& RichTextEditorView::ShownRulers() const {
  return impl_->rulers;
}

void RichTextEditorView::RulersChanged() {
  impl_->rulers = adapter_ ? adapter_->Rulers() : RichTextRulerModel{};
  impl_->UpdateRulers();
}

void RichTextEditorView::ScrollIntoView(const core::Rect& r) {
  const core::Rect v = impl_->VisibleDocumentRect();
  // The margin gives way when the rectangle nearly fills the client: 20 pixels in a client of 40
  // leave 10, and a taller rectangle than the client leaves 0. Otherwise its two edges could ask
  // for opposite scrolling.
  const int32_t marginY =
      std::min(rted::kCaretMargin, std::max(0, (client_.Height - r.Height()) / 2));
  const int32_t marginX =
      std::min(rted::kCaretMargin, std::max(0, (client_.Width - r.Width()) / 2));
  core::Point s = scroll_;
  // Scrolls by the least amount. With 0 to 600 visible and a margin of 16, a rectangle from 700 to
  // 720 needs min(136, 684) = 136. The second term wins for a rectangle too tall to fit and puts
  // its top in view rather than its end.
  if (r.Top < v.Top + marginY)
    s.Y += r.Top - marginY - v.Top;
  else if (r.Bottom > v.Bottom - marginY)
    s.Y += std::min(r.Bottom + marginY - v.Bottom, r.Top - marginY - v.Top);
  if (r.Left < v.Left + marginX)
    s.X += r.Left - marginX - v.Left;
  else if (r.Right > v.Right - marginX)
    s.X += std::min(r.Right + marginX - v.Right, r.Left - marginX - v.Left);
  SetScrollPosition(s);
}

void RichTextEditorView::ShowCentred(const core::Rect& r) {
  const core::Rect v = impl_->VisibleDocumentRect();
  // A rectangle already in full view does not move the page; otherwise its centre is brought to
  // the centre of the client, as far as the scroll extent allows.
  if (r.Left >= v.Left && r.Top >= v.Top && r.Right <= v.Right && r.Bottom <= v.Bottom) return;
  SetScrollPosition({scroll_.X + (r.Left + r.Right) / 2 - (v.Left + v.Right) / 2,
                     scroll_.Y + (r.Top + r.Bottom) / 2 - (v.Top + v.Bottom) / 2});
}

void RichTextEditorView::SetBusy(bool busy) {
  if (busy) {
    // Calls nest. Qt keeps override cursors on a stack, so one push by the outermost call must
    // meet one pop by the last; a release without a matching call is ignored.
    if (impl_->busyDepth++ == 0) {
      cursor_ = RichTextCursor::Busy;
      QApplication::setOverrideCursor(Qt::WaitCursor);
    }
  } else if (impl_->busyDepth > 0 && --impl_->busyDepth == 0) {
    QApplication::restoreOverrideCursor();
    cursor_ = RichTextCursor::IBeam;
  }
  impl_->ApplyCursor();
}

RichTextDropAction RichTextEditorView::StartDrag(const std::vector<RichTextMimeItem>& data,
                                                 bool allowMove) {
  if (!impl_->widget) return RichTextDropAction::None;
  // The drag object takes ownership of the data in setMimeData.
  auto* mime = new QMimeData;
  for (const RichTextMimeItem& item : data)
    mime->setData(ToQString(item.MimeType),
                  QByteArray(item.Data.data(), qsizetype(item.Data.size())));
  QDrag drag(impl_->widget->area);
  drag.setMimeData(mime);
  // The drag takes over the mouse and the release may not reach the area, so the press ends here;
  // otherwise automatic scrolling would go on as if the button were held.
  impl_->pressed = false;
  const Qt::DropActions allowed = allowMove ? (Qt::CopyAction | Qt::MoveAction) : Qt::CopyAction;
  return rted::ActionOfQt(drag.exec(allowed, allowMove ? Qt::MoveAction : Qt::CopyAction));
}

core::Point RichTextEditorView::ToDocument(core::Point client) const {
  const core::Point o = impl_->Origin();
  // With a desk of 600 centred in a client of 1000 the origin is 200, so client X 250 is document
  // X 50 when nothing is scrolled. ToClient is the exact inverse.
  return {client.X + scroll_.X - o.X, client.Y + scroll_.Y - o.Y};
}

core::Point RichTextEditorView::ToClient(core::Point document) const {
  const core::Point o = impl_->Origin();
  return {document.X - scroll_.X + o.X, document.Y - scroll_.Y + o.Y};
}

void RichTextEditorView::SetScrollPosition(core::Point position) {
  const core::Point extent = ScrollExtent();
  position = {std::clamp(position.X, 0, extent.X), std::clamp(position.Y, 0, extent.Y)};
  // The bars are still set when nothing moves, since the extent may have changed or a bar may
  // stand at a value that was clamped away.
  if (position == scroll_) {
    impl_->SyncBars();
    return;
  }
  scroll_ = position;
  // Needs the new position, from which it works out the visible part, and has to precede SyncBars,
  // since it can enlarge the desk.
  impl_->ReachLayout();
  impl_->SyncBars();
  if (adapter_) adapter_->VisibleRectChanged(impl_->VisibleDocumentRect());
  impl_->UpdateArea();
  impl_->UpdateRulers();
}

core::Point RichTextEditorView::ScrollExtent() const {
  // Zero when the desk fits the client. It is never negative, which std::clamp needs for an upper
  // bound above a lower bound of 0.
  return {std::max(0, impl_->desk.Width - client_.Width),
          std::max(0, impl_->desk.Height - client_.Height)};
}

void RichTextEditorView::SetZoom(int32_t percent, const core::Point* client) {
  percent = std::clamp(percent, kMinZoom, kMaxZoom);
  if (percent == zoom_) return;
  // The point that stays in place on the screen: the given one, such as the pointer for the wheel,
  // else the middle of the client.
  const core::Point at = client ? *client : core::Point{client_.Width / 2, client_.Height / 2};
  const core::Point d = ToDocument(at);
  const int32_t page = impl_->PageNear(d);
  const int32_t old = zoom_;
  double relX = 0, relY = 0;
  if (page >= 0) {
    // The distance from the page's corner for one percent of zoom: 300 pixels at 100 % give 3,
    // which is 450 at 150 %. Measuring from the page and not from the desk keeps the point right
    // even where gaps between pages do not grow with the zoom.
    relX = double(d.X - impl_->pages[size_t(page)].Left) / old;
    relY = double(d.Y - impl_->pages[size_t(page)].Top) / old;
  }
  zoom_ = percent;
  if (adapter_) adapter_->SetZoom(percent);
  impl_->ReadPages();
  core::Point target;
  if (page >= 0 && size_t(page) < impl_->pages.size()) {
    const core::Rect& b = impl_->pages[size_t(page)];
    target = {b.Left + int32_t(std::lround(relX * percent)),
              b.Top + int32_t(std::lround(relY * percent))};
  } else {
    // Without a page to hold on to, the document point itself is scaled: 1000 at 100 % becomes
    // 1500 at 150 %.
    target = {int32_t(std::lround(double(d.X) * percent / old)),
              int32_t(std::lround(double(d.Y) * percent / old))};
  }
  // Scroll so that `target` lies under `at`: the scroll is what ToDocument adds.
  const core::Point o = impl_->Origin();
  // A clamped position has no negative part, so this one cannot equal it, and the layout, the bars
  // and the adapter are brought up to date even when the numbers stay the same.
  scroll_ = {-1, -1};  // forces the change through
  SetScrollPosition({target.X - at.X + o.X, target.Y - at.Y + o.Y});
  // Ruler positions are in page pixels at the zoom, so the model read before no longer fits.
  impl_->rulers = adapter_ ? adapter_->Rulers() : RichTextRulerModel{};
  impl_->UpdateArea();
  impl_->UpdateRulers();
}

void RichTextEditorView::SetClientSize(int32_t width, int32_t height) {
  const core::Size size{std::max(0, width), std::max(0, height)};
  if (size == client_) return;
  client_ = size;
  const core::Point extent = ScrollExtent();
  scroll_ = {std::clamp(scroll_.X, 0, extent.X), std::clamp(scroll_.Y, 0, extent.Y)};
  // A larger client may show a part of the desk that is not laid out yet, even though the position
  // stays.
  impl_->ReachLayout();
  impl_->SyncBars();
  if (adapter_) adapter_->VisibleRectChanged(impl_->VisibleDocumentRect());
  impl_->UpdateArea();
  impl_->UpdateRulers();
}

imaging::Bitmap RichTextEditorView::Render() {
  // The picture comes from the same painting as the screen, with selection, caret and shared tile
  // cache. A client without a size gives an empty bitmap.
  if (client_.Width <= 0 || client_.Height <= 0) return {};
  imaging::Bitmap image(client_.Width, client_.Height);
  // Every pixel of the frame is opaque, where premultiplied and straight colours agree; the
  // premultiplied format takes the tiles without converting them.
  QImage target(image.Bits(), image.Width(), image.Height(), image.Stride(),
                QImage::Format_ARGB32_Premultiplied);
  QPainter p(&target);
  impl_->PaintClient(p);
  return image;
}

void RichTextEditorView::ResetTileStatistics() {
  tilesPainted_ = 0;
  paintedPages_.clear();
}

int64_t RichTextEditorView::TileMemory() const {
  return impl_->tileBytes;
}

void RichTextEditorView::SetTileMemoryLimit(int64_t bytes) {
  // A negative limit counts as 0. Lowering the limit takes effect at once, but the tiles of the
  // last frame stay.
  impl_->tileLimit = std::max<int64_t>(0, bytes);
  impl_->EvictTiles();
}

void RichTextEditorView::SetRulerTabKind(RichTextTabKind kind) {
  // Kept for the next drag on the ruler, which hands it on as the kind of a new tab.
  tabKind_ = kind;
  if (impl_->widget) impl_->widget->corner->update();
}

void RichTextEditorView::SetRulersVisible(bool visible) {
  rulersVisible_ = visible;
  if (!impl_->widget) return;
  impl_->widget->horizontal->setVisible(visible);
  impl_->widget->vertical->setVisible(visible);
  impl_->widget->corner->setVisible(visible);
}

// ---- input ----

void RichTextEditorView::UserMouse(RichTextMouseKind kind, int32_t x, int32_t y, MouseButton button,
                                   uint32_t shift) {
  Impl& m = *impl_;
  const core::Point client{x, y};
  int32_t count = 1;
  const int64_t now = rted::MonotonicMs();
  const int distance = QApplication::startDragDistance();
  if (kind == RichTextMouseKind::Down) {
    const bool nearLast = std::abs(x - m.lastDoubleClick.X) <= distance &&
                          std::abs(y - m.lastDoubleClick.Y) <= distance;
    // A press soon after a double click and close to it is a third click, which Qt reports as a
    // plain press. The same time and distance limits as the system's own double click and drag
    // apply.
    count = now - m.lastDoubleClickMs <= QApplication::doubleClickInterval() && nearLast ? 3 : 1;
  } else if (kind == RichTextMouseKind::DoubleClick) {
    count = 2;
    m.lastDoubleClickMs = now;
    m.lastDoubleClick = client;
  } else if (m.pressed) {
    // Moves and the release carry the count of their press, so the adapter can tell a drag after a
    // double or triple click from a plain one.
    count = m.pressCount;
  }
  if (kind == RichTextMouseKind::Down || kind == RichTextMouseKind::DoubleClick) {
    if (button == MouseButton::Left) {
      m.pressed = true;
      m.pressCount = count;
    }
    m.pressClient = client;
    m.RestartBlink();
  }
  m.lastClient = client;
  // Button bits are dropped, because the automatic scrolling uses this later and adds the left
  // button itself.
  m.lastShift = shift & (ShiftBits::Shift | ShiftBits::Alt | ShiftBits::Ctrl);
  const core::Point d = ToDocument(client);
  if (adapter_) adapter_->Mouse({kind, d, button, shift, count});
  // Cleared after the adapter has had the release, so the drag counts as running while it is
  // handled.
  if (kind == RichTextMouseKind::Up && button == MouseButton::Left) m.pressed = false;
  // Tested after the adapter's call, since a StartDrag made from there ends the press. The timer
  // stops by itself once the pointer is back inside or the button is up.
  if (m.pressed && kind == RichTextMouseKind::Move && m.widget &&
      (x < 0 || y < 0 || x >= client_.Width || y >= client_.Height))
    m.widget->autoScroll->start();
  // While the view is busy the wait cursor must stay, so the adapter is not asked for another.
  if (m.busyDepth == 0) {
    cursor_ = adapter_ ? adapter_->CursorAt(d, shift) : RichTextCursor::Arrow;
    m.ApplyCursor();
  }
  if (kind == RichTextMouseKind::Move && adapter_ && m.widget) {
    const core::String hint = adapter_->HintAt(d);
    if (hint.empty())
      QToolTip::hideText();
    else
      QToolTip::showText(QCursor::pos(), ToQString(hint), m.widget->area->viewport());
  }
  // A press shows the caret again; what the mouse changes the adapter reports itself.
  if (kind == RichTextMouseKind::Down || kind == RichTextMouseKind::DoubleClick) m.UpdateArea();
}

void RichTextEditorView::UserKey(uint16_t key, uint32_t shift, core::StringView text) {
  Impl& m = *impl_;
  m.RestartBlink();
  if (!adapter_) return;
  const bool ctrl = shift & ShiftBits::Ctrl, alt = shift & ShiftBits::Alt;
  // The menu key and Shift+F10 show the context menu at the caret.
  if (key == 93 || (key == 121 && (shift & ShiftBits::Shift) && !ctrl && !alt)) {
    m.ContextMenuAtCaret();
    return;
  }
  // The adapter sees the key before its text: what it takes here is not typed as well, and a key
  // that neither step uses falls through to the scrolling below.
  bool used = adapter_->KeyDown({key, shift, core::String(text), m.autoRepeat});
  // Typed text: not with Ctrl, alone or with Alt (a shortcut: AltGr, which types the third
  // characters of a key, comes without either here).
  if (!used && !text.empty() && text[0] >= 0x20 && text[0] != 0x7F && !ctrl) {
    adapter_->TypeText(text);
    used = true;
  }
  if (used) {
    // The new layout is read before the caret is brought into view. Text that made the document
    // longer needs the larger extent, or the scroll would be clamped short of the caret.
    LayoutChanged();
    m.EnsureCaretVisible();
    m.UpdateArea();
    return;
  }
  // A page step leaves one line step of overlap: 580 in a client 600 high. In a very low client it
  // is still one line step, so the key moves something.
  const int32_t page = std::max(rted::kLineStep, client_.Height - rted::kLineStep);
  switch (key) {
    case 33:
      SetScrollPosition({scroll_.X, scroll_.Y - page});
      break;
    case 34:
      SetScrollPosition({scroll_.X, scroll_.Y + page});
      break;
    case 38:
      SetScrollPosition({scroll_.X, scroll_.Y - rted::kLineStep});
      break;
    case 40:
      SetScrollPosition({scroll_.X, scroll_.Y + rted::kLineStep});
      break;
    case 37:
      SetScrollPosition({scroll_.X - rted::kLineStep, scroll_.Y});
      break;
    case 39:
      SetScrollPosition({scroll_.X + rted::kLineStep, scroll_.Y});
      break;
    case 36:
      if (ctrl) SetScrollPosition({0, 0});
      break;
    case 35:
      if (ctrl) SetScrollPosition({0, ScrollExtent().Y});
      break;
    default:
      break;
  }
}

void RichTextEditorView::UserWheel(int32_t delta, int32_t x, int32_t y, uint32_t shift) {
  if (!adapter_ || !delta) return;
  const core::Point client{x, y};
  // Ctrl takes precedence over Shift: with both held the turn zooms and is not reported as
  // horizontal.
  const bool horizontal = (shift & ShiftBits::Shift) && !(shift & ShiftBits::Ctrl);
  if (adapter_->Wheel({ToDocument(client), delta, horizontal, shift})) return;
  if (shift & ShiftBits::Ctrl) {
    // Notches (or their parts from fine wheels) add up to zoom steps of 10 percent.
    impl_->wheelRest += delta;
    // Division rounds towards zero and the rest keeps its sign. Three turns of 50 make 150: one
    // step, with 30 left for the next turn.
    const int32_t steps = impl_->wheelRest / 120;
    impl_->wheelRest -= steps * 120;
    if (steps) SetZoom(zoom_ + steps * rted::kZoomStep, &client);
    return;
  }
  const int lines = std::max(1, QApplication::wheelScrollLines());
  // A positive turn scrolls back towards the start: 120 at 3 lines is -60 pixels.
  const int32_t pixels = -delta * lines * rted::kLineStep / 120;
  if (horizontal)
    SetScrollPosition({scroll_.X + pixels, scroll_.Y});
  else
    SetScrollPosition({scroll_.X, scroll_.Y + pixels});
}

void RichTextEditorView::UserComposition(core::StringView preedit) {
  // The composed text is kept in the view and painted at the caret; the adapter is told of it, but
  // the text is not entered until UserCommit.
  preedit_ = core::String(preedit);
  if (adapter_) adapter_->CompositionChanged(preedit);
  impl_->RestartBlink();
  impl_->EnsureCaretVisible();
  impl_->UpdateArea();
}

void RichTextEditorView::UserCommit(core::StringView text) {
  // Remembered before the text is cleared. The adapter first hears that the composition has ended
  // and then gets the final text, so the two do not overlap. An empty text ends the composition
  // without entering anything.
  const bool composing = !preedit_.empty();
  preedit_.clear();
  if (adapter_) {
    if (composing) adapter_->CompositionChanged({});
    if (!text.empty()) {
      adapter_->CommitComposition(text);
      LayoutChanged();
      impl_->EnsureCaretVisible();
    }
  }
  impl_->RestartBlink();
  impl_->UpdateArea();
}

void RichTextEditorView::UserFocus(bool focused) {
  // A repeated notice changes nothing, so the adapter hears of real changes alone.
  if (impl_->focused == focused) return;
  impl_->focused = focused;
  if (adapter_) adapter_->FocusChanged(focused);
  // Reads the new focus state: it starts the blinking on gain and stops it on loss.
  impl_->RestartBlink();
  impl_->UpdateArea();
}

void RichTextEditorView::UserRulerDrag(bool horizontal, core::Point from, core::Point to) {
  if (!adapter_) return;
  RichTextRulerDrag drag;
  // The element is the one under the point of the press; where the drag ended decides its new
  // position. A press on nothing is dropped.
  if (!impl_->RulerHit(horizontal, from, drag)) return;
  drag.TabKind = tabKind_;
  drag.To = impl_->RulerToPage(horizontal, horizontal ? to.X : to.Y);
  // Taken from the release point. A tab let go more than 24 pixels off either side of the ruler,
  // which is below -24 or above 22 + 24 = 46, is removed instead of moved.
  const int32_t across = horizontal ? to.Y : to.X;
  if (drag.Element == RichTextRulerElement::Tab &&
      (across < -rted::kRulerTearOff || across > rted::kRulerThickness + rted::kRulerTearOff))
    drag.Element = RichTextRulerElement::RemoveTab;
  // A new tab had no place before, so it is set where the button is released; a plain click sets
  // it where it was pressed.
  if (drag.Element == RichTextRulerElement::NewTab) drag.From = drag.To;
  adapter_->RulerDragged(drag);
  // The adapter may have adjusted or refused the change, so the rulers show what it reports and
  // not where the pointer was.
  RulersChanged();
  impl_->UpdateArea();
}

void RichTextEditorView::UserTabKindClick() {
  // The 5 must match the number of tab kinds, which are the five PaintTabMark draws; after the
  // last kind the click starts over with the first.
  SetRulerTabKind(static_cast<RichTextTabKind>((int(tabKind_) + 1) % 5));
}

RichTextDropAction RichTextEditorView::UserDragOver(core::Point client,
                                                    const std::vector<RichTextMimeItem>& data,
                                                    uint32_t shift, bool fromThisView) {
  if (!adapter_) return RichTextDropAction::None;
  return adapter_->DragOver({ToDocument(client), data, shift, fromThisView});
}

void RichTextEditorView::UserDragLeave() {
  if (adapter_) adapter_->DragLeave();
}

bool RichTextEditorView::UserDrop(core::Point client, const std::vector<RichTextMimeItem>& data,
                                  uint32_t shift, bool fromThisView) {
  if (!adapter_) return false;
  const RichTextDropEvent event{ToDocument(client), data, shift, fromThisView};
  // The action is asked for again at the drop, since keys and position can differ from the last
  // drag-move event.
  impl_->lastDropAction = adapter_->DragOver(event);
  if (impl_->lastDropAction == RichTextDropAction::None) {
    // A refused drop is reported as a leave, so that the drag ends for the adapter in this case
    // too.
    adapter_->DragLeave();
    return false;
  }
  const bool done = adapter_->Drop(event, impl_->lastDropAction);
  // The drop can change pages and caret, so the layout is read first and the caret then brought
  // into view.
  LayoutChanged();
  impl_->EnsureCaretVisible();
  return done;
}

PopupMenu& RichTextEditorView::ContextMenu(core::Point client, bool show) {
  // The menu shown before stays alive until now: its chosen command runs after it closes.
  impl_->menu = std::make_unique<PopupMenu>();
  // Cleared after the old main menu is gone, since its entries refer to these submenus.
  impl_->subMenus.clear();
  if (adapter_) impl_->FillMenu(*impl_->menu, adapter_->ContextMenu(ToDocument(client)));
  // An empty menu is not shown. The menu returned belongs to the view and lasts until the next
  // call.
  if (show && impl_->menu->Count() > 0 && impl_->widget) {
    const QPoint global = impl_->widget->area->viewport()->mapToGlobal(QPoint(client.X, client.Y));
    impl_->menu->Popup(global.x(), global.y());
  }
  return *impl_->menu;
}

}  // namespace qv::platform::ui
