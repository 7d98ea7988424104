// The sheet grid view over a painted QWidget with two scroll bars: geometry from the
// adapter's positions scaled by the zoom, painting of the visible cells only, and the
// selection's answers to the mouse and the keyboard.
#include "platform/ui/views/sheet_grid_view.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolTip>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform/imaging/bitmap.h"
#include "platform/ui/qt_bridge.h"

namespace qv::platform::ui {

namespace sheet_grid_view_detail {

constexpr int kZoomStep = 10;  // percent per Ctrl+wheel step
constexpr uint32_t kGridLine = 0xD4D4D4;
constexpr uint32_t kHeaderFill = 0xF0F0F0;
constexpr uint32_t kHeaderSelected = 0xD6D6D6;
constexpr uint32_t kHeaderLine = 0xB8B8B8;
// The tint that paintEvent lays over the selected cells repeats these three channels by hand
// (0x21, 0x73, 0x46) with an alpha of 40, so the two have to be changed together.
constexpr uint32_t kSelectionFrame = 0x217346;

QColor SgRgb(uint32_t c) {
  return QColor(int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF));
}

// "A" to "Z", then "AA" and on.
QString ColumnName(int32_t column) {
  QString s;
  // Letters come out last first, in a base 26 that has no zero digit, which is why one is taken
  // off n in both places. Column 27: n = 28 gives 27 % 26 = 1, "B", then n = 27 / 26 = 1 gives
  // "A", then n = 0 ends it: "AB". The 64-bit n keeps the + 1 from overflowing at the largest
  // column.
  for (int64_t n = int64_t(column) + 1; n > 0; n = (n - 1) / 26)
    s.prepend(QChar(u'A' + char16_t((n - 1) % 26)));
  return s;
}

// Alt and the other modifiers are dropped here; a handler that cares about them, such as the
// editor's Alt+Enter, asks the event itself.
uint8_t ShiftOf(Qt::KeyboardModifiers m) {
  uint8_t s = SheetGridShift::None;
  if (m & Qt::ShiftModifier) s |= SheetGridShift::Shift;
  if (m & Qt::ControlModifier) s |= SheetGridShift::Ctrl;
  return s;
}

}  // namespace sheet_grid_view_detail

// Takes any two opposite corners and puts them in order; both ends belong to the range. Corners
// (5, 2) and (3, 7) give Left 3, Top 2, Right 5, Bottom 7.
SheetGridRange SheetGridRange::Of(SheetGridCell a, SheetGridCell b) {
  return {std::min(a.Column, b.Column), std::min(a.Row, b.Row), std::max(a.Column, b.Column),
          std::max(a.Row, b.Row)};
}

bool SheetGridSelection::Contains(int32_t column, int32_t row) const {
  return std::any_of(Areas.begin(), Areas.end(),
                     [&](const SheetGridRange& r) { return r.Contains(column, row); });
}

// False makes paintEvent draw fills, texts and grid lines itself from GetCellData.
bool ISheetGridViewAdapter::DrawCells(const SheetGridFrame&, imaging::Bitmap&) {
  return false;
}

String ISheetGridViewAdapter::EditText(int32_t, int32_t) {
  return {};
}

bool ISheetGridViewAdapter::CanEditCell(int32_t, int32_t) {
  return true;
}

// An adapter that keeps this default refuses each commit: EndEdit(true) then leaves the editor
// open, and it takes an EndEdit(false), as Escape does, to close it.
bool ISheetGridViewAdapter::SetCellText(int32_t, int32_t, StringView) {
  return false;
}

void ISheetGridViewAdapter::SetColumnWidth(int32_t, int32_t) {}
void ISheetGridViewAdapter::SetRowHeight(int32_t, int32_t) {}
void ISheetGridViewAdapter::BestFitColumn(int32_t) {}
void ISheetGridViewAdapter::BestFitRow(int32_t) {}
// True means the sheet changed: UserCommand then calls Invalidate. False leaves the view as it is.
bool ISheetGridViewAdapter::RunCommand(SheetGridCommand, const SheetGridSelection&) {
  return false;
}

String ISheetGridViewAdapter::CellHint(int32_t, int32_t) {
  return {};
}

// False lets a Ctrl+click go on to add the cell to the selection as an area of its own.
bool ISheetGridViewAdapter::FollowLink(int32_t, int32_t) {
  return false;
}

// A negative number means no object lies there, and the press goes on to the cells below.
int32_t ISheetGridViewAdapter::ObjectAt(int32_t, int32_t) {
  return -1;
}

// False also means that the object does not exist: SelectObject and Invalidate then drop it as the
// selected one.
bool ISheetGridViewAdapter::GetObjectBounds(int32_t, Rect&) {
  return false;
}

// After a refusal the object shows at its old place again, because SelectedObjectRect goes back to
// GetObjectBounds once the drag is over.
bool ISheetGridViewAdapter::SetObjectBounds(int32_t, const Rect&) {
  return false;
}

// The arguments are the source range, the target range that contains it, and whether Ctrl was down
// at the press. False leaves the selection on the source.
bool ISheetGridViewAdapter::FillCells(const SheetGridRange&, const SheetGridRange&, bool) {
  return false;
}

// The second argument is the top left cell of the place the range is moved to, not the cell under
// the mouse.
bool ISheetGridViewAdapter::MoveCells(const SheetGridRange&, SheetGridCell) {
  return false;
}

std::vector<SheetGridRange> ISheetGridViewAdapter::FormulaReferences(StringView) {
  return {};
}

// The in-cell editor: Enter, Tab, Esc and (while the edit came from typing) the arrows go
// to the view; Alt+Enter breaks the line; everything else edits the text. It grows
// downwards with its lines.
class SheetGridViewEditor : public QPlainTextEdit {
 public:
  SheetGridViewEditor(QWidget* parent, SheetGridView* owner)
      : QPlainTextEdit(parent), owner_(owner) {
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // No scroll bars are needed, as PlaceEditor makes the editor tall enough for its lines.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Together with focusNextPrevChild returning false, this brings Tab to keyPressEvent instead
    // of moving the focus to another widget.
    setTabChangesFocus(false);
    document()->setDocumentMargin(1);
  }
  QString Text() const { return toPlainText(); }
  // The text with the caret after it.
  void SetText(const QString& text) {
    // setPlainText also clears the undo history, so undoing inside the editor stops at the text
    // the edit began with.
    setPlainText(text);
    moveCursor(QTextCursor::End);
  }
  void Insert(const QString& text) { insertPlainText(text); }
  // From here on keyPressEvent treats each key as plain text input, since there is no view left to
  // ask.
  void Detach() { owner_ = nullptr; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool focusNextPrevChild(bool) override { return false; }

 private:
  SheetGridView* owner_;
};

// The Ctrl+arrow jump, one cell at a time along dx or dy. With data in rows 2 to 5 and again in
// row 9, going down from row 2 gives 5, from 5 gives 9, and from 9 the last row of the sheet. One
// of dx and dy has to be non-zero, or the walk would stay on its cell and not end.
SheetGridCell ISheetGridViewAdapter::DataEdge(SheetGridCell from, int dx, int dy) {
  const int32_t columns = ColumnCount(), rows = RowCount();
  const auto inside = [&](SheetGridCell c) {
    return c.Column >= 0 && c.Row >= 0 && c.Column < columns && c.Row < rows;
  };
  SheetGridCell next{from.Column + dx, from.Row + dy};
  if (!inside(next)) return from;
  SheetGridCell c = from;
  // Both cells must be filled to count as inside a run. From a filled cell before a gap, or from a
  // blank one, the search below goes to the start of the next run, not to its end.
  if (CellHasData(from.Column, from.Row) && CellHasData(next.Column, next.Row)) {
    // Inside a run of data: its last filled cell.
    while (inside(next) && CellHasData(next.Column, next.Row)) {
      c = next;
      next = {next.Column + dx, next.Row + dy};
    }
    return c;
  }
  // Across blanks: the next filled cell, else the edge.
  c = next;
  while (!CellHasData(c.Column, c.Row)) {
    next = {c.Column + dx, c.Row + dy};
    if (!inside(next)) return c;
    c = next;
  }
  return c;
}

// The native side of the view: it turns Qt events into the owner's User... calls and paints from
// the owner's state, holding only the scroll bars and the editor itself. Each handler tests owner_
// first, because Detach clears it when the view is destroyed and events may still arrive after
// that.
class SheetGridViewWidget : public QWidget {
 public:
  explicit SheetGridViewWidget(SheetGridView* owner) : owner_(owner) {
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background, so paintEvent has to cover the whole widget; it starts
    // by filling it with white.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt sends moves only while a button is down, and the resize cursors and
    // cell hints would not work.
    setMouseTracking(true);
    vertical_ = new QScrollBar(Qt::Vertical, this);
    horizontal_ = new QScrollBar(Qt::Horizontal, this);
    editor_ = new SheetGridViewEditor(this, owner);
    editor_->hide();
    // A formula's reference frames follow its text.
    QObject::connect(editor_, &QPlainTextEdit::textChanged, this, [this] { update(); });
    QObject::connect(vertical_, &QScrollBar::valueChanged, [this](int value) {
      // Relayout sets the bars' ranges and values, which fires this signal too. The flag keeps
      // those changes from coming back as scrolling by the user.
      if (!owner_ || owner_->syncing_) return;
      owner_->SetTopRow(value);
    });
    QObject::connect(horizontal_, &QScrollBar::valueChanged, [this](int value) {
      if (!owner_ || owner_->syncing_) return;
      owner_->SetLeftColumn(value);
    });
  }
  void Detach() {
    owner_ = nullptr;
    editor_->Detach();
  }
  QScrollBar* vertical_;
  QScrollBar* horizontal_;
  SheetGridViewEditor* editor_;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    if (owner_) owner_->Relayout();
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (!owner_ || e->button() != Qt::LeftButton) return;
    const QPoint p = e->position().toPoint();
    owner_->UserMouseDown(p.x(), p.y(), sheet_grid_view_detail::ShiftOf(e->modifiers()));
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!owner_) return;
    const QPoint p = e->position().toPoint();
    // While the left button is down the move belongs to the drag, and the cursor and the hint stay
    // as they were.
    if (e->buttons() & Qt::LeftButton) {
      owner_->UserMouseMove(p.x(), p.y());
      return;
    }
    bool column = true;
    int32_t index = 0;
    // A read-only view offers no resize cursor, in line with UserMouseDown, which then starts no
    // resize. OnSelectionFrame makes its own read-only test.
    const bool edge = !owner_->ReadOnly() && owner_->HeaderEdgeAt(p.x(), p.y(), column, index);
    setCursor(edge ? (column ? Qt::SplitHCursor : Qt::SplitVCursor)
              : owner_->OnSelectionFrame(p.x(), p.y()) ? Qt::SizeAllCursor
                                                       : Qt::ArrowCursor);
    const String hint = owner_->HintAt(p.x(), p.y());
    if (hint.empty())
      QToolTip::hideText();
    else
      QToolTip::showText(e->globalPosition().toPoint(), ToQString(hint), this);
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (!owner_ || e->button() != Qt::LeftButton) return;
    const QPoint p = e->position().toPoint();
    owner_->UserDoubleClick(p.x(), p.y());
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!owner_ || e->button() != Qt::LeftButton) return;
    const QPoint p = e->position().toPoint();
    owner_->UserMouseUp(p.x(), p.y());
  }
  void contextMenuEvent(QContextMenuEvent* e) override {
    if (!owner_) return;
    owner_->UserContextMenu(e->pos().x(), e->pos().y());
    e->accept();
  }
  void wheelEvent(QWheelEvent* e) override {
    if (!owner_) return;
    // Qt gives 120 for one notch of a usual wheel, positive when turned away from the user.
    // UserWheel counts downwards, hence the minus: +120 becomes -1, which scrolls three rows up
    // or, with Ctrl, zooms in.
    const int steps = e->angleDelta().y() / 120;
    if (steps) owner_->UserWheel(-steps, e->modifiers() & Qt::ControlModifier);
    e->accept();
  }
  void keyPressEvent(QKeyEvent* e) override;
  bool focusNextPrevChild(bool) override { return false; }  // Tab moves the active cell

 private:
  SheetGridView* owner_;
};

namespace {
// The cast holds because the view's constructor installs a SheetGridViewWidget as the native
// widget. Callers test the result for null before they use it.
SheetGridViewWidget* SgW(const Widget& w) {
  return static_cast<SheetGridViewWidget*>(NativeWidget(w));
}
}  // namespace

void SheetGridViewEditor::keyPressEvent(QKeyEvent* e) {
  // Keys the view handles go to UserKey, which commits or drops the edit before it does anything
  // else; the rest reach the text box below.
  if (owner_) {
    const uint8_t shift = sheet_grid_view_detail::ShiftOf(e->modifiers());
    SheetGridKey key;
    bool handled = true;
    switch (e->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        // ShiftOf does not pass Alt on, so the line break has to be told from a committing Enter
        // here.
        if (e->modifiers() & Qt::AltModifier) {
          owner_->UserLineBreak();
          return;
        }
        key = SheetGridKey::Enter;
        break;
      case Qt::Key_Tab:
        key = SheetGridKey::Tab;
        break;
      // Qt reports Shift+Tab as a key of its own. The Shift flag is added so that UserKey moves
      // backwards whether or not the event carried it.
      case Qt::Key_Backtab:
        key = SheetGridKey::Tab;
        owner_->UserKey(key, shift | SheetGridShift::Shift);
        return;
      case Qt::Key_Escape:
        key = SheetGridKey::Escape;
        break;
      case Qt::Key_Up:
        key = SheetGridKey::Up;
        // An edit begun by typing commits on an arrow and moves to the next cell; one begun with
        // F2 or a double click leaves the arrows to the caret. F2 switches between the two during
        // the edit.
        handled = owner_->editByTyping_;
        break;
      case Qt::Key_Down:
        key = SheetGridKey::Down;
        handled = owner_->editByTyping_;
        break;
      case Qt::Key_Left:
        key = SheetGridKey::Left;
        handled = owner_->editByTyping_;
        break;
      case Qt::Key_Right:
        key = SheetGridKey::Right;
        handled = owner_->editByTyping_;
        break;
      default:
        handled = false;
        break;
    }
    if (handled) {
      owner_->UserKey(key, shift);
      return;
    }
  }
  QPlainTextEdit::keyPressEvent(e);
}

void SheetGridViewWidget::keyPressEvent(QKeyEvent* e) {
  if (!owner_) return;
  static constexpr std::pair<int, SheetGridKey> kKeys[] = {
      {Qt::Key_Up, SheetGridKey::Up},         {Qt::Key_Down, SheetGridKey::Down},
      {Qt::Key_Left, SheetGridKey::Left},     {Qt::Key_Right, SheetGridKey::Right},
      {Qt::Key_PageUp, SheetGridKey::PageUp}, {Qt::Key_PageDown, SheetGridKey::PageDown},
      {Qt::Key_Home, SheetGridKey::Home},     {Qt::Key_End, SheetGridKey::End},
      {Qt::Key_Tab, SheetGridKey::Tab},       {Qt::Key_Backtab, SheetGridKey::Tab},
      {Qt::Key_Return, SheetGridKey::Enter},  {Qt::Key_Enter, SheetGridKey::Enter},
      {Qt::Key_F2, SheetGridKey::F2},         {Qt::Key_Escape, SheetGridKey::Escape}};
  uint8_t shift = sheet_grid_view_detail::ShiftOf(e->modifiers());
  // Backtab shares the Tab entry of the table, so the direction has to travel in the Shift flag.
  if (e->key() == Qt::Key_Backtab) shift |= SheetGridShift::Shift;
  for (const auto& [qt, key] : kKeys)
    if (e->key() == qt) {
      owner_->UserKey(key, shift);
      e->accept();
      return;
    }
  // With Ctrl, Alt or Meta held the key is no plain delete and goes on to the checks below.
  if ((e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace) &&
      !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
    owner_->UserCommand(SheetGridCommand::Clear);
    e->accept();
    return;
  }
  static constexpr std::pair<QKeySequence::StandardKey, SheetGridCommand> kCommands[] = {
      {QKeySequence::Copy, SheetGridCommand::Copy},
      {QKeySequence::Cut, SheetGridCommand::Cut},
      {QKeySequence::Paste, SheetGridCommand::Paste},
      {QKeySequence::Undo, SheetGridCommand::Undo},
      {QKeySequence::Redo, SheetGridCommand::Redo}};
  // QKeySequence knows the platform's own bindings, and a command may have several of them.
  for (const auto& [sequence, command] : kCommands)
    if (e->matches(sequence)) {
      owner_->UserCommand(command);
      e->accept();
      return;
    }
  // A printable character starts an edit with it.
  const QString text = e->text();
  // A space counts as printable and starts an edit as well. UserTypeText opens the editor empty,
  // so the typed text replaces the cell's content instead of being added to it.
  if (!text.isEmpty() && text[0].isPrint() && !(e->modifiers() & Qt::ControlModifier)) {
    owner_->UserTypeText(FromQString(text));
    e->accept();
    return;
  }
  QWidget::keyPressEvent(e);
}

// Paints in layers, where later ones cover earlier ones: cells, grid lines, selection, formula
// references, drag frames and the selected object, all clipped to the cell area; then the pane
// edges and the resize line; last the headers, which hide whatever runs into their strips.
void SheetGridViewWidget::paintEvent(QPaintEvent*) {
  using namespace sheet_grid_view_detail;
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  if (!owner_) return;
  SheetGridView& v = *owner_;
  const int hh = v.ColumnHeaderHeight(), rw = v.RowHeaderWidth();
  const int areaRight = rw + v.CellAreaWidth(), areaBottom = hh + v.CellAreaHeight();
  ISheetGridViewAdapter* a = v.adapter_;
  QFont headerFont = font();
  headerFont.setPixelSize(std::max(6, v.Scaled(11)));

  // The visible rows and columns with their edges.
  struct Span {
    int32_t index;
    int start, size;
  };
  // Each axis in two parts: the frozen items, then the scrolled ones from the top row or
  // left column on.
  struct Part {
    std::vector<Span> spans;
    int start, end;
    // The sheet position, before zoom, that shows at `start`; the adapter gets it as the frame's
    // origin.
    int32_t origin;
  };
  Part rowParts[2], columnParts[2];
  std::vector<Span> rows, columns;
  // Without cells all the lists stay empty and the loops below do nothing, so the adapter is not
  // asked for positions of a sheet that has none.
  if (a && v.Rows() > 0 && v.Columns() > 0) {
    const int fh = v.FrozenHeight(), fw = v.FrozenWidth();
    rowParts[0] = {{}, hh, hh + fh, a->RowPosition(0)};
    rowParts[1] = {{}, hh + fh, areaBottom, a->RowPosition(v.topRow_)};
    columnParts[0] = {{}, rw, rw + fw, a->ColumnPosition(0)};
    columnParts[1] = {{}, rw + fw, areaRight, a->ColumnPosition(v.leftColumn_)};
    // Hidden rows have no height and are left out, here and in the loops below, so that no line,
    // text or header is drawn for them.
    for (int32_t r = 0; r < v.frozenRows_; ++r)
      if (const int y = v.RowTop(r), h = v.RowBottom(r) - y; h > 0 && y < areaBottom)
        rowParts[0].spans.push_back({r, y, h});
    // Starts at the top row and stops at the first row below the area, so the cost follows the
    // rows on screen and not the size of the sheet.
    for (int32_t r = v.topRow_; r < v.Rows(); ++r) {
      const int y = v.RowTop(r);
      if (y >= areaBottom) break;
      if (const int h = v.RowBottom(r) - y; h > 0) rowParts[1].spans.push_back({r, y, h});
    }
    for (int32_t c = 0; c < v.frozenColumns_; ++c)
      if (const int x = v.ColumnLeft(c), w = v.ColumnRight(c) - x; w > 0 && x < areaRight)
        columnParts[0].spans.push_back({c, x, w});
    for (int32_t c = v.leftColumn_; c < v.Columns(); ++c) {
      const int x = v.ColumnLeft(c);
      if (x >= areaRight) break;
      if (const int w = v.ColumnRight(c) - x; w > 0) columnParts[1].spans.push_back({c, x, w});
    }
    // The joined lists serve what does not care about panes: the fallback painting, the grid lines
    // and the headers.
    for (const Part& part : rowParts) rows.insert(rows.end(), part.spans.begin(), part.spans.end());
    for (const Part& part : columnParts)
      columns.insert(columns.end(), part.spans.begin(), part.spans.end());
  }

  // Cells: drawn by the adapter, else fills and texts from each cell's data, then the
  // grid lines.
  p.save();
  p.setClipRect(rw, hh, areaRight - rw, areaBottom - hh);
  // The adapter draws each pane of the frame (up to four with frozen panes), or none.
  bool drawn = !rows.empty() && !columns.empty();
  for (const Part& rp : rowParts)
    for (const Part& cp : columnParts) {
      // An empty part, such as the frozen one when nothing is frozen, has no pane to draw. After a
      // refusal the remaining panes are not asked for either.
      if (!drawn || rp.spans.empty() || cp.spans.empty()) continue;
      SheetGridFrame frame;
      frame.Cells = {cp.spans.front().index, rp.spans.front().index, cp.spans.back().index,
                     rp.spans.back().index};
      frame.OriginX = cp.origin;
      frame.OriginY = rp.origin;
      frame.Width = cp.end - cp.start;
      frame.Height = rp.end - rp.start;
      frame.Zoom = v.zoom_;
      imaging::Bitmap cells;
      // A pane counts as drawn only if the adapter agrees and the bitmap has a size; otherwise the
      // loop over GetCellData below paints the cells.
      drawn = frame.Width > 0 && frame.Height > 0 && a->DrawCells(frame, cells) &&
              cells.Width() > 0 && cells.Height() > 0;
      // The QImage only points at the bitmap's bits and copies nothing, so it has to be painted
      // while `cells` is alive, within this pass of the loop.
      if (drawn)
        p.drawImage(cp.start, rp.start,
                    QImage(cells.Bits(), cells.Width(), cells.Height(), cells.Stride(),
                           QImage::Format_ARGB32));
    }
  SheetGridCellData data;
  // An empty list stands in for the rows when the adapter has drawn the panes, which skips the
  // whole loop.
  for (const Span& r : drawn ? std::vector<Span>{} : rows)
    for (const Span& c : columns) {
      // Starts from defaults for each cell, so that a field the adapter leaves alone does not keep
      // the value of the cell before.
      data = SheetGridCellData{};
      a->GetCellData(c.index, r.index, data);
      const QRect cell(c.start, r.start, c.size, r.size);
      if (data.HasFill) p.fillRect(cell, SgRgb(data.FillColor));
      if (data.Text.empty()) continue;
      QFont f = font();
      if (!data.Font.Name.empty()) f.setFamily(ToQString(data.Font.Name));
      // Qt wants a pixel size above zero, which a small font at a low zoom could miss after
      // rounding.
      f.setPixelSize(std::max(1, v.Scaled(data.Font.PixelHeight)));
      f.setBold(data.Font.Bold);
      f.setItalic(data.Font.Italic);
      f.setUnderline(data.Font.Underline);
      f.setStrikeOut(data.Font.StrikeOut);
      p.setFont(f);
      p.setPen(SgRgb(data.Font.Color));
      int flags = Qt::TextSingleLine;
      switch (data.HorzAlign) {
        case SheetGridHorzAlign::General:
          // General alignment depends on the content: numbers go right, other texts left.
          flags |= data.IsNumber ? Qt::AlignRight : Qt::AlignLeft;
          break;
        case SheetGridHorzAlign::Left:
          flags |= Qt::AlignLeft;
          break;
        case SheetGridHorzAlign::Center:
          flags |= Qt::AlignHCenter;
          break;
        case SheetGridHorzAlign::Right:
          flags |= Qt::AlignRight;
          break;
      }
      flags |= data.VertAlign == SheetGridVertAlign::Top      ? Qt::AlignTop
               : data.VertAlign == SheetGridVertAlign::Center ? Qt::AlignVCenter
                                                              : Qt::AlignBottom;
      const int pad = std::max(1, v.Scaled(2));
      p.save();
      // The text is cut at its own cell and does not run into the neighbour. The last pixel column
      // and row are left out because the grid lines go there.
      p.setClipRect(cell.adjusted(0, 0, -1, -1), Qt::IntersectClip);
      p.drawText(cell.adjusted(pad, 0, -pad, -1), flags, ToQString(data.Text));
      p.restore();
    }
  p.setPen(SgRgb(kGridLine));
  // Nothing is ruled over panes the adapter drew: if grid lines are to show there, its bitmaps
  // have to contain them.
  if (!drawn) {
    for (const Span& r : rows)
      p.drawLine(rw, r.start + r.size - 1, areaRight, r.start + r.size - 1);
    for (const Span& c : columns)
      p.drawLine(c.start + c.size - 1, hh, c.start + c.size - 1, areaBottom);
  }

  // The selection: a tint over the selected cells but the active one, a frame round the
  // last area.
  const SheetGridSelection& sel = v.selection_;
  // Spans from the first cell's top left to the last cell's bottom right corner. For a whole
  // column this reaches far outside the widget, and the clip set above cuts it.
  const auto areaRect = [&](const SheetGridRange& r) {
    const Rect a1 = v.CellRect({r.Left, r.Top}), a2 = v.CellRect({r.Right, r.Bottom});
    return QRect(a1.Left, a1.Top, a2.Left + a2.Width - a1.Left, a2.Top + a2.Height - a1.Top);
  };
  const Rect active = v.CellRect(sel.Active);
  const QRect activeRect(active.Left, active.Top, active.Width, active.Height);
  for (const SheetGridRange& r : sel.Areas) {
    // A lone single cell gets the frame only. With several areas single cells are tinted too,
    // since only the last area has a frame.
    if (r.IsSingleCell() && sel.Areas.size() == 1) continue;
    // The active cell is taken out of each area, including those that overlap it, so it stays
    // untinted wherever it lies.
    const QRegion tint = QRegion(areaRect(r)).subtracted(QRegion(activeRect));
    for (const QRect& part : tint) p.fillRect(part, QColor(0x21, 0x73, 0x46, 40));
  }
  p.setPen(QPen(SgRgb(kSelectionFrame), std::max(2, v.Scaled(2))));
  p.setBrush(Qt::NoBrush);
  // Relies on the selection holding at least one area, as do the other uses of Areas.back() in the
  // view.
  p.drawRect(areaRect(sel.Areas.back()).adjusted(0, 0, -1, -1));
  if (const Rect h = v.FillHandleRect(); h.Width > 0) {
    p.fillRect(h.Left - 1, h.Top - 1, h.Width + 2, h.Height + 2, Qt::white);
    p.fillRect(h.Left, h.Top, h.Width, h.Height, SgRgb(kSelectionFrame));
  }
  // The references of a formula being edited, each framed in its colour.
  if (v.editing_ && v.adapter_) {
    static constexpr uint32_t kReferenceColors[] = {0x1F5FBF, 0xC0392B, 0x7D3C98,
                                                    0x1E8449, 0xCA6F1E, 0x117A8B};
    const QString text = editor_->Text();
    // Only text that begins with "=" is sent to the adapter. The editor's textChanged signal
    // repaints the widget, so the frames keep up with the typing.
    if (text.startsWith(u'=')) {
      const std::vector<SheetGridRange> refs = v.adapter_->FormulaReferences(FromQString(text));
      for (size_t i = 0; i < refs.size(); ++i) {
        // The six colours repeat: the seventh reference, i = 6, gets the first one again.
        p.setPen(QPen(SgRgb(kReferenceColors[i % std::size(kReferenceColors)]),
                      std::max(2, v.Scaled(2))));
        p.drawRect(areaRect(refs[i]).adjusted(1, 1, -2, -2));
      }
    }
  }
  // During a fill or a move only the target is outlined; the cells themselves change after the
  // release, when the adapter is asked.
  if (v.fill_.Active || v.move_.Active) {
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1, Qt::DashLine));
    p.drawRect(areaRect(v.fill_.Active ? v.fill_.Target : v.move_.Target).adjusted(0, 0, -1, -1));
  }
  // The selected drawing object: its frame (dashed where a drag would put it) and handles.
  if (const Rect o = v.SelectedObjectRect(); o.Width > 0 || o.Height > 0) {
    p.setPen(
        QPen(QColor(0x40, 0x40, 0x40), 1, v.objectDrag_.Active ? Qt::DashLine : Qt::SolidLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(o.Left, o.Top, o.Width, o.Height);
    const int right = o.Left + o.Width, bottom = o.Top + o.Height;
    const int midX = o.Left + o.Width / 2, midY = o.Top + o.Height / 2;
    // The same eight points that ObjectHandleAt tests. If one of the two lists changes alone, the
    // squares show where a press does not find them.
    const int points[8][2] = {{o.Left, o.Top}, {midX, o.Top},  {right, o.Top},   {right, midY},
                              {right, bottom}, {midX, bottom}, {o.Left, bottom}, {o.Left, midY}};
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    for (const auto& pt : points) {
      p.fillRect(pt[0] - 3, pt[1] - 3, 7, 7, Qt::white);
      p.drawRect(pt[0] - 3, pt[1] - 3, 6, 6);
    }
  }
  p.restore();

  // The frozen panes' edges.
  p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
  if (v.frozenRows_ > 0 && v.FrozenHeight() > 0)
    p.drawLine(rw, hh + v.FrozenHeight() - 1, areaRight, hh + v.FrozenHeight() - 1);
  if (v.frozenColumns_ > 0 && v.FrozenWidth() > 0)
    p.drawLine(rw + v.FrozenWidth() - 1, hh, rw + v.FrozenWidth() - 1, areaBottom);

  // The line a header drag would put the edge on.
  if (v.resize_.Active) {
    p.setPen(QPen(Qt::black, 1, Qt::DashLine));
    if (v.resize_.Column)
      p.drawLine(v.resize_.Line, 0, v.resize_.Line, areaBottom);
    else
      p.drawLine(0, v.resize_.Line, areaRight, v.resize_.Line);
  }

  // Headers, with the selected rows and columns marked.
  p.setFont(headerFont);
  // A header is marked as soon as one cell of its column is selected, in whichever area.
  const auto columnSelected = [&](int32_t c) {
    return std::any_of(sel.Areas.begin(), sel.Areas.end(),
                       [&](const SheetGridRange& r) { return c >= r.Left && c <= r.Right; });
  };
  const auto rowSelected = [&](int32_t row) {
    return std::any_of(sel.Areas.begin(), sel.Areas.end(),
                       [&](const SheetGridRange& r) { return row >= r.Top && row <= r.Bottom; });
  };
  p.fillRect(0, 0, areaRight, hh, SgRgb(kHeaderFill));
  p.fillRect(0, hh, rw, areaBottom - hh, SgRgb(kHeaderFill));
  for (const Span& c : columns) {
    // The header is cut at the edge of the cell area, so the name of a partly visible last column
    // is centred in the part that shows.
    const QRect r(c.start, 0, std::min(c.size, areaRight - c.start), hh);
    if (columnSelected(c.index)) p.fillRect(r, SgRgb(kHeaderSelected));
    p.setPen(SgRgb(kHeaderLine));
    p.drawLine(r.right(), 0, r.right(), hh - 1);
    p.setPen(Qt::black);
    p.drawText(r, Qt::AlignCenter, ColumnName(c.index));
  }
  for (const Span& row : rows) {
    const QRect r(0, row.start, rw, std::min(row.size, areaBottom - row.start));
    if (rowSelected(row.index)) p.fillRect(r, SgRgb(kHeaderSelected));
    p.setPen(SgRgb(kHeaderLine));
    p.drawLine(0, r.bottom(), rw - 1, r.bottom());
    p.setPen(Qt::black);
    p.drawText(r.adjusted(2, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter,
               QString::number(int64_t(row.index) + 1));
  }
  p.setPen(SgRgb(kHeaderLine));
  p.drawLine(0, hh - 1, areaRight, hh - 1);
  p.drawLine(rw - 1, 0, rw - 1, areaBottom);
  // The corner's triangle, which selects the whole sheet.
  const int t = std::max(4, hh / 2);
  const QPoint tri[3] = {QPoint(rw - 3, hh - 3), QPoint(rw - 3, hh - 3 - t),
                         QPoint(rw - 3 - t, hh - 3)};
  p.setBrush(SgRgb(kHeaderLine));
  p.setPen(Qt::NoPen);
  p.drawPolygon(tri, 3);
  // The square where the scroll bars meet.
  p.fillRect(areaRight, areaBottom, width() - areaRight, height() - areaBottom, palette().window());
}

SheetGridView::SheetGridView() : Widget(nullptr) {
  // The widget has to exist before Relayout, which takes the size from it and returns at once
  // without one.
  SetNative(new SheetGridViewWidget(this));
  Relayout();
}

// The widget may still get events after this, so its pointer to the view, and the editor's, are
// cleared here.
SheetGridView::~SheetGridView() {
  if (SheetGridViewWidget* w = SgW(*this)) w->Detach();
}

// The view keeps the bare pointer and does not delete the adapter: it has to live until another
// one, or null, is set. Scroll position, frozen panes, selection and object number mean something
// only for the old sheet, so they start afresh.
void SheetGridView::SetAdapter(ISheetGridViewAdapter* adapter) {
  adapter_ = adapter;
  topRow_ = leftColumn_ = frozenColumns_ = frozenRows_ = 0;
  selection_ = SheetGridSelection{};
  selectedObject_ = -1;
  objectDrag_.Active = false;
  Invalidate();
}

// To be called when the sheet's size or content changed: pulls everything the view remembers back
// inside the sheet, then lays out again. If 100 rows shrink to 10, a top row of 50 becomes 9 and a
// selected area of rows 5 to 40 becomes 5 to 9.
void SheetGridView::Invalidate() {
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow, when the sheet is empty or smaller than its frozen part.
  topRow_ = std::clamp(topRow_, frozenRows_, std::max(frozenRows_, Rows() - 1));
  leftColumn_ = std::clamp(leftColumn_, frozenColumns_, std::max(frozenColumns_, Columns() - 1));
  selection_.Active = Clamp(selection_.Active);
  selection_.Extent = Clamp(selection_.Extent);
  for (SheetGridRange& r : selection_.Areas) {
    const SheetGridCell a = Clamp({r.Left, r.Top}), b = Clamp({r.Right, r.Bottom});
    r = SheetGridRange::Of(a, b);
  }
  Rect bounds;
  // An object the adapter no longer knows is deselected, so that no later drag sends its number
  // back.
  if (selectedObject_ >= 0 && (!adapter_ || !adapter_->GetObjectBounds(selectedObject_, bounds)))
    selectedObject_ = -1;
  Relayout();
}

// Takes only an object the adapter has bounds for; -1 or an unknown number deselects. An object
// drag in progress ends without being applied.
void SheetGridView::SelectObject(int32_t object) {
  Rect bounds;
  selectedObject_ =
      object >= 0 && adapter_ && adapter_->GetObjectBounds(object, bounds) ? object : -1;
  objectDrag_.Active = false;
  Repaint();
}

// Turns sheet pixels into view pixels, each edge through the cell that holds it. That way an edge
// lines up with the grid as painted, and the frozen and the scrolled part each use their own
// offset.
Rect SheetGridView::ViewRectOfSheet(const Rect& r) const {
  if (!adapter_) return {};
  const auto x = [&](int32_t sx) {
    const int32_t c = adapter_->ColumnAtPosition(sx);
    return ColumnLeft(c) + Scaled(sx - adapter_->ColumnPosition(c));
  };
  const auto y = [&](int32_t sy) {
    const int32_t row = adapter_->RowAtPosition(sy);
    return RowTop(row) + Scaled(sy - adapter_->RowPosition(row));
  };
  const int left = x(r.Left), top = y(r.Top);
  return {left, top, x(r.Left + r.Width) - left, y(r.Top + r.Height) - top};
}

Rect SheetGridView::SelectedObjectRect() const {
  Rect bounds;
  if (selectedObject_ < 0 || !adapter_ || !adapter_->GetObjectBounds(selectedObject_, bounds))
    return {};
  // While dragged, the object shows where the drop would put it; the adapter's bounds stay
  // untouched until the release.
  return ViewRectOfSheet(objectDrag_.Active ? objectDrag_.Target : bounds);
}

// The way back from view to sheet pixels, for points over cells only. At 200 % a point 21 pixels
// right of a column that begins at 64 gives 64 + 10 = 74.
bool SheetGridView::SheetPointAt(int x, int y, int32_t& sheetX, int32_t& sheetY) const {
  SheetGridCell cell;
  if (!adapter_ || !CellAt(x, y, cell)) return false;
  sheetX = adapter_->ColumnPosition(cell.Column) + Unscaled(x - ColumnLeft(cell.Column));
  sheetY = adapter_->RowPosition(cell.Row) + Unscaled(y - RowTop(cell.Row));
  return true;
}

// Returns 0 to 7 for the handles, clockwise from the top left corner, 8 for the inside of the
// object and -1 for elsewhere. UserMouseMove picks the edges to move by these numbers. Where
// handles of a small object overlap, the lower number wins.
int SheetGridView::ObjectHandleAt(int x, int y) const {
  const Rect r = SelectedObjectRect();
  // Only an object without both width and height is ruled out; a flat line still has handles to
  // take hold of.
  if (r.Width <= 0 && r.Height <= 0) return -1;
  const int right = r.Left + r.Width, bottom = r.Top + r.Height;
  const int midX = r.Left + r.Width / 2, midY = r.Top + r.Height / 2;
  const int points[8][2] = {{r.Left, r.Top}, {midX, r.Top},  {right, r.Top},   {right, midY},
                            {right, bottom}, {midX, bottom}, {r.Left, bottom}, {r.Left, midY}};
  constexpr int kReach = 4;
  for (int i = 0; i < 8; ++i)
    if (std::abs(x - points[i][0]) <= kReach && std::abs(y - points[i][1]) <= kReach) return i;
  return r.Contains(x, y) ? 8 : -1;
}

void SheetGridView::Repaint() {
  if (SheetGridViewWidget* w = SgW(*this)) w->update();
}

// Fits the scroll bars and the open editor to the widget's size, the zoom and the scroll position.
// Whatever changes one of these has to end here, or the bars and the editor show the old state.
void SheetGridView::Relayout() {
  SheetGridViewWidget* w = SgW(*this);
  if (!w) return;
  const int width = w->width(), height = w->height();
  syncing_ = true;
  w->vertical_->setGeometry(width - kScrollBarSize, 0, kScrollBarSize,
                            std::max(0, height - kScrollBarSize));
  w->horizontal_->setGeometry(0, height - kScrollBarSize, std::max(0, width - kScrollBarSize),
                              kScrollBarSize);
  // A bar counts rows, not pixels, and begins after the frozen ones, which do not scroll. The
  // range goes first because a scroll bar forces its value into the range it has at that moment.
  w->vertical_->setRange(frozenRows_, std::max(frozenRows_, Rows() - 1));
  w->vertical_->setPageStep(std::max(1, RowsPerPage()));
  w->vertical_->setValue(topRow_);
  w->horizontal_->setRange(frozenColumns_, std::max(frozenColumns_, Columns() - 1));
  w->horizontal_->setPageStep(std::max(1, RightColumn() - leftColumn_));
  w->horizontal_->setValue(leftColumn_);
  syncing_ = false;
  // An open editor is placed by its cell's rectangle and has to follow when the view scrolls or
  // zooms.
  PlaceEditor();
  w->update();
}

void SheetGridView::PlaceEditor() {
  SheetGridViewWidget* w = SgW(*this);
  if (!w || !editing_) return;
  const Rect r = CellRect(editCell_);
  QFont f = w->font();
  f.setPixelSize(std::max(1, Scaled(15)));
  w->editor_->setFont(f);
  const int lines = std::max(1, w->editor_->document()->blockCount());
  // The cell's height less its grid line, or more when the lines need it: three lines with a
  // spacing of 18 take 3 * 18 + 4 = 58 pixels, even over a cell 20 high.
  const int height = std::max(r.Height - 1, lines * QFontMetrics(f).lineSpacing() + 4);
  w->editor_->setGeometry(r.Left, r.Top, std::max(r.Width, Scaled(64)), std::max(1, height));
}

void SheetGridView::SetReadOnly(bool value) {
  // Turning read-only on drops an edit in progress without writing it to the cell.
  if (value && editing_) EndEdit(false);
  readOnly_ = value;
}

// Opens the editor over the active cell. With keepText it shows the cell's present text and the
// arrows move the caret; without it the editor starts empty for typed text, and the arrows commit.
void SheetGridView::BeginEdit(bool keepText) {
  if (readOnly_ || !adapter_ || editing_) return;
  SheetGridViewWidget* w = SgW(*this);
  if (!w) return;
  if (!adapter_->CanEditCell(selection_.Active.Column, selection_.Active.Row)) return;
  // Scrolling comes first, as the editor's place is worked out from the cell's position on screen.
  MakeCellVisible(selection_.Active);
  // The cell is remembered apart from the selection, so that EndEdit writes to the cell the edit
  // began in wherever the active cell is by then.
  editCell_ = selection_.Active;
  // Has to be set before PlaceEditor, which does nothing while no edit is open.
  editing_ = true;
  editByTyping_ = !keepText;
  w->editor_->SetText(keepText ? ToQString(adapter_->EditText(editCell_.Column, editCell_.Row))
                               : QString());
  PlaceEditor();
  w->editor_->show();
  w->editor_->setFocus();
}

String SheetGridView::EditorText() const {
  SheetGridViewWidget* w = SgW(*this);
  return w && editing_ ? FromQString(w->editor_->Text()) : String();
}

void SheetGridView::SetEditorText(StringView text) {
  if (SheetGridViewWidget* w = SgW(*this); w && editing_) w->editor_->SetText(ToQString(text));
}

// Returns false in one case only: the adapter refused the text. The editor then stays open with
// it, and UserKey and UserMouseDown stop there instead of moving away. With no edit open there is
// nothing to refuse, and the answer is true.
bool SheetGridView::EndEdit(bool commit) {
  SheetGridViewWidget* w = SgW(*this);
  if (!w || !editing_) return true;
  if (commit && adapter_ &&
      !adapter_->SetCellText(editCell_.Column, editCell_.Row, FromQString(w->editor_->Text())))
    return false;
  editing_ = false;
  w->editor_->hide();
  // The focus returns to the grid, so that the next key moves among the cells.
  w->setFocus();
  w->update();
  return true;
}

void SheetGridView::UserCommand(SheetGridCommand command) {
  // While a cell is being edited, cut, paste and undo belong to the editor's text and not to the
  // sheet.
  if (!adapter_ || editing_) return;
  if (readOnly_ && command != SheetGridCommand::Copy) return;
  // A command may change the number or the size of rows and columns, so the view checks its whole
  // state again and not just the picture.
  if (adapter_->RunCommand(command, selection_)) Invalidate();
}

void SheetGridView::UserTypeText(StringView text) {
  if (readOnly_ || !adapter_) return;
  if (!editing_) BeginEdit(false);
  // BeginEdit may have refused, for instance because the cell cannot be edited; the text is then
  // dropped. In an editor already open it goes in at the caret.
  if (!editing_) return;
  if (SheetGridViewWidget* w = SgW(*this)) w->editor_->Insert(ToQString(text));
}

void SheetGridView::UserLineBreak() {
  if (!editing_) return;
  // The arrows move the caret inside the lines from now on.
  editByTyping_ = false;
  if (SheetGridViewWidget* w = SgW(*this)) w->editor_->Insert(QStringLiteral("\n"));
  // Placing the editor again makes it taller for the line just added.
  PlaceEditor();
}

void SheetGridView::UserDoubleClick(int x, int y) {
  bool column = true;
  int32_t index = 0;
  if (HeaderEdgeAt(x, y, column, index)) {
    if (readOnly_ || !adapter_) return;
    // Ends a header drag, so that the release after the double click does not set a dragged size
    // over the best fit.
    resize_.Active = false;
    if (column)
      adapter_->BestFitColumn(index);
    else
      adapter_->BestFitRow(index);
    Invalidate();
    return;
  }
  SheetGridCell cell;
  if (!CellAt(x, y, cell)) return;
  SelectCell(cell);
  BeginEdit(true);
}

Rect SheetGridView::FillHandleRect() const {
  // There is no handle with several areas or in a read-only view. The empty rectangle's zero width
  // tells the callers so.
  if (!adapter_ || selection_.Areas.size() != 1 || readOnly_) return {};
  const SheetGridRange& r = selection_.Areas.back();
  const Rect last = CellRect({r.Right, r.Bottom});
  const int size = std::max(5, Scaled(6));
  // The square sits over the last cell's bottom right corner. With the right edge at 100 and a
  // size of 6 it starts at 100 - 3 - 1 = 96 and ends at pixel 101.
  return {last.Left + last.Width - size / 2 - 1, last.Top + last.Height - size / 2 - 1, size, size};
}

bool SheetGridView::OnSelectionFrame(int x, int y) const {
  if (!adapter_ || readOnly_ || selection_.Areas.size() != 1) return false;
  // The fill handle lies on the frame's corner and goes first, so its spot is left out here.
  if (const Rect h = FillHandleRect(); h.Width > 0 && x >= h.Left - 1 && x <= h.Left + h.Width &&
                                       y >= h.Top - 1 && y <= h.Top + h.Height)
    return false;
  const SheetGridRange& r = selection_.Areas.back();
  const Rect first = CellRect({r.Left, r.Top}), last = CellRect({r.Right, r.Bottom});
  const int left = first.Left, top = first.Top;
  const int right = last.Left + last.Width - 1, bottom = last.Top + last.Height - 1;
  constexpr int kBand = 2;
  // The sides are tested as endless lines below, so points beyond the area go out first. With the
  // left side at 100, x from 98 to 102 counts, but only between the top and the bottom side.
  if (x < left - kBand || x > right + kBand || y < top - kBand || y > bottom + kBand) return false;
  return std::abs(x - left) <= kBand || std::abs(x - right) <= kBand ||
         std::abs(y - top) <= kBand || std::abs(y - bottom) <= kBand;
}

// Stretches the source in one direction only, the one in which the cell lies further outside; a
// tie goes to the rows. From rows 2 to 4 of column 1 to the cell in row 7, column 2, it is 3 down
// and 1 right, so the target is rows 2 to 7 of column 1.
SheetGridRange SheetGridView::FillTarget(SheetGridCell cell) const {
  const SheetGridRange& s = fill_.Source;
  const int32_t down = cell.Row - s.Bottom, up = s.Top - cell.Row;
  const int32_t right = cell.Column - s.Right, left = s.Left - cell.Column;
  const int32_t vertical = std::max(down, up), horizontal = std::max(right, left);
  SheetGridRange t = s;
  // Over the source itself the target equals the source, which UserMouseUp takes as nothing to
  // fill.
  if (vertical <= 0 && horizontal <= 0) return t;
  if (vertical >= horizontal) {
    if (down > 0)
      t.Bottom = cell.Row;
    else
      t.Top = cell.Row;
  } else {
    if (right > 0)
      t.Right = cell.Column;
    else
      t.Left = cell.Column;
  }
  return t;
}

String SheetGridView::HintAt(int x, int y) const {
  SheetGridCell cell;
  if (!adapter_ || !CellAt(x, y, cell)) return {};
  return adapter_->CellHint(cell.Column, cell.Row);
}

// Finds the column or row whose far edge lies under the point, within three pixels to either side.
// If C runs from 200 to 259, x from 257 to 259 gives C and x from 200 to 202 gives B.
bool SheetGridView::HeaderEdgeAt(int x, int y, bool& column, int32_t& index) const {
  constexpr int kGrip = 3;
  SheetGridCell cell;
  const Hit hit = HitTest(x, y, cell);
  if (hit == Hit::ColumnHeader) {
    const Rect r = CellRect({cell.Column, topRow_});
    column = true;
    if (x >= r.Left + r.Width - kGrip) {
      index = cell.Column;
      return true;
    }
    // The left side of the first scrolled column does not count: the column before it is not next
    // to it on screen once the view has scrolled.
    if (x < r.Left + kGrip && cell.Column > leftColumn_) {
      index = cell.Column - 1;
      return true;
    }
  } else if (hit == Hit::RowHeader) {
    const Rect r = CellRect({leftColumn_, cell.Row});
    column = false;
    if (y >= r.Top + r.Height - kGrip) {
      index = cell.Row;
      return true;
    }
    if (y < r.Top + kGrip && cell.Row > topRow_) {
      index = cell.Row - 1;
      return true;
    }
  }
  return false;
}

// No adapter or a negative count gives 0, so callers need one test only for a sheet without cells.
int32_t SheetGridView::Columns() const {
  return adapter_ ? std::max(0, adapter_->ColumnCount()) : 0;
}

int32_t SheetGridView::Rows() const {
  return adapter_ ? std::max(0, adapter_->RowCount()) : 0;
}

int SheetGridView::Scaled(int32_t pixels) const {
  return int(std::lround(double(pixels) * zoom_ / 100.0));
}

int32_t SheetGridView::Unscaled(int pixels) const {
  // Rounds down, to the sheet pixel that holds the view pixel: at 150 %, 7 becomes 4. Drags to the
  // left or up give negative distances, and floor rounds these down too, -1 to -1, where a cast
  // would give 0.
  return int32_t(std::floor(double(pixels) * 100.0 / zoom_));
}

int SheetGridView::ColumnHeaderHeight() const {
  return Scaled(kColumnHeaderHeight);
}

int SheetGridView::RowHeaderWidth() const {
  // Wide enough for the number of the last row a page from the top row shows.
  const int digits = int(QString::number(int64_t(topRow_) + 100).size());
  // At 100 % a top row of 950 gives "1050", four digits, so 8 * 4 + 10 = 42 pixels if the minimum
  // is not wider. The width depends on the top row, so scrolling can move all the columns
  // sideways.
  return std::max(Scaled(kMinRowHeaderWidth), Scaled(8) * digits + Scaled(10));
}

int SheetGridView::CellAreaWidth() const {
  // The scroll bar keeps its size at each zoom while the header grows with it. In a very small
  // window the area is 0, not negative.
  return std::max(0, Width() - kScrollBarSize - RowHeaderWidth());
}

int SheetGridView::CellAreaHeight() const {
  return std::max(0, Height() - kScrollBarSize - ColumnHeaderHeight());
}

// On an empty sheet this gives cell (0, 0), which does not exist; code that reads cells has to
// test the counts itself.
SheetGridCell SheetGridView::Clamp(SheetGridCell cell) const {
  return {std::clamp(cell.Column, 0, std::max(0, Columns() - 1)),
          std::clamp(cell.Row, 0, std::max(0, Rows() - 1))};
}

int SheetGridView::FrozenHeight() const {
  if (!adapter_ || frozenRows_ <= 0) return 0;
  // The top of the first row after the frozen ones is the foot of the last frozen one. Frozen rows
  // taller than the area take all of it and leave nothing to scroll.
  return std::min(CellAreaHeight(),
                  Scaled(adapter_->RowPosition(frozenRows_) - adapter_->RowPosition(0)));
}

int SheetGridView::FrozenWidth() const {
  if (!adapter_ || frozenColumns_ <= 0) return 0;
  return std::min(CellAreaWidth(),
                  Scaled(adapter_->ColumnPosition(frozenColumns_) - adapter_->ColumnPosition(0)));
}

// Frozen rows are placed from row 0, the others from the top row, below the frozen part. If the
// top row begins at 200 and this one at 240, it shows 40 pixels, times the zoom, below that part.
// Scrolled-off rows get places above it. Needs an adapter: callers test for one.
int SheetGridView::RowTop(int32_t row) const {
  if (row < frozenRows_)
    return ColumnHeaderHeight() + Scaled(adapter_->RowPosition(row) - adapter_->RowPosition(0));
  return ColumnHeaderHeight() + FrozenHeight() +
         Scaled(adapter_->RowPosition(row) - adapter_->RowPosition(topRow_));
}

int SheetGridView::RowBottom(int32_t row) const {
  // The foot is the next row's position put through the same rounding as RowTop, so neighbours
  // meet without gap or overlap at each zoom. For the last row this asks the adapter for the
  // position at RowCount().
  if (row < frozenRows_)
    return ColumnHeaderHeight() + Scaled(adapter_->RowPosition(row + 1) - adapter_->RowPosition(0));
  return ColumnHeaderHeight() + FrozenHeight() +
         Scaled(adapter_->RowPosition(row + 1) - adapter_->RowPosition(topRow_));
}

// The same rule as RowTop, along the columns: frozen ones from column 0, the others from the left
// column.
int SheetGridView::ColumnLeft(int32_t column) const {
  if (column < frozenColumns_)
    return RowHeaderWidth() +
           Scaled(adapter_->ColumnPosition(column) - adapter_->ColumnPosition(0));
  return RowHeaderWidth() + FrozenWidth() +
         Scaled(adapter_->ColumnPosition(column) - adapter_->ColumnPosition(leftColumn_));
}

int SheetGridView::ColumnRight(int32_t column) const {
  if (column < frozenColumns_)
    return RowHeaderWidth() +
           Scaled(adapter_->ColumnPosition(column + 1) - adapter_->ColumnPosition(0));
  return RowHeaderWidth() + FrozenWidth() +
         Scaled(adapter_->ColumnPosition(column + 1) - adapter_->ColumnPosition(leftColumn_));
}

Rect SheetGridView::CellRect(SheetGridCell cell) const {
  if (!adapter_) return {};
  const int x = ColumnLeft(cell.Column), y = RowTop(cell.Row);
  // The size is the difference of two rounded edges, so cells of equal width may differ by a pixel
  // on screen, and a hidden row or column gives 0.
  return {x, y, ColumnRight(cell.Column) - x, RowBottom(cell.Row) - y};
}

void SheetGridView::SetFrozen(int32_t columns, int32_t rows) {
  // At least one column and one row stay outside the frozen part, so there is always something
  // left to scroll.
  frozenColumns_ = std::clamp(columns, 0, std::max(0, Columns() - 1));
  frozenRows_ = std::clamp(rows, 0, std::max(0, Rows() - 1));
  // The scrolled part must not begin inside the frozen one, or those rows would show twice.
  topRow_ = std::max(topRow_, frozenRows_);
  leftColumn_ = std::max(leftColumn_, frozenColumns_);
  Relayout();
}

// Says what lies under a point and fills in the cell. Over a header only one coordinate is found
// and the other stays 0; over the corner `cell` is not touched. To the right of the last column or
// below the last row the answer is None.
SheetGridView::Hit SheetGridView::HitTest(int x, int y, SheetGridCell& cell) const {
  const int hh = ColumnHeaderHeight(), rw = RowHeaderWidth();
  if (!adapter_ || x < 0 || y < 0 || x >= rw + CellAreaWidth() || y >= hh + CellAreaHeight())
    return Hit::None;
  if (x < rw && y < hh) return Hit::Corner;
  cell = {};
  const int fw = FrozenWidth(), fh = FrozenHeight();
  if (x >= rw) {
    // The frozen strip counts from column 0, the rest from the left column: the reverse of what
    // ColumnLeft does.
    const int32_t pos = x - rw < fw ? adapter_->ColumnPosition(0) + Unscaled(x - rw)
                                    : adapter_->ColumnPosition(leftColumn_) + Unscaled(x - rw - fw);
    if (pos >= adapter_->ColumnPosition(Columns())) return Hit::None;
    cell.Column = std::clamp(adapter_->ColumnAtPosition(pos), 0, Columns() - 1);
  }
  if (y >= hh) {
    const int32_t pos = y - hh < fh ? adapter_->RowPosition(0) + Unscaled(y - hh)
                                    : adapter_->RowPosition(topRow_) + Unscaled(y - hh - fh);
    if (pos >= adapter_->RowPosition(Rows())) return Hit::None;
    cell.Row = std::clamp(adapter_->RowAtPosition(pos), 0, Rows() - 1);
  }
  if (y < hh) return Hit::ColumnHeader;
  if (x < rw) return Hit::RowHeader;
  return Hit::Cell;
}

bool SheetGridView::CellAt(int x, int y, SheetGridCell& cell) const {
  return HitTest(x, y, cell) == Hit::Cell;
}

int32_t SheetGridView::BottomRow() const {
  if (!adapter_ || Rows() == 0) return 0;
  const int32_t pos =
      adapter_->RowPosition(topRow_) + std::max(0, Unscaled(CellAreaHeight() - FrozenHeight()) - 1);
  // The last row of which at least a part shows, found from the area's last pixel. Rows of 20 in
  // an area of 300 give position 299, row 14 when the top row is 0.
  return std::clamp(adapter_->RowAtPosition(pos), topRow_, Rows() - 1);
}

int32_t SheetGridView::RightColumn() const {
  if (!adapter_ || Columns() == 0) return 0;
  const int32_t pos = adapter_->ColumnPosition(leftColumn_) +
                      std::max(0, Unscaled(CellAreaWidth() - FrozenWidth()) - 1);
  return std::clamp(adapter_->ColumnAtPosition(pos), leftColumn_, Columns() - 1);
}

int32_t SheetGridView::RowsPerPage() const {
  if (!adapter_ || Rows() == 0) return 1;
  const int32_t bottom = BottomRow();
  // The bottom row counts only when it shows whole.
  const Rect r = CellRect({0, bottom});
  const bool whole = r.Top + r.Height <= ColumnHeaderHeight() + CellAreaHeight();
  // With rows of 20 and an area of 310, row 15 shows only its upper half and a page is 15 rows. It
  // is at least 1, so paging moves on even where no row fits whole.
  return std::max(1, bottom - topRow_ + (whole ? 1 : 0));
}

void SheetGridView::SetZoom(int percent) {
  percent = std::clamp(percent, kMinZoom, kMaxZoom);
  // An unchanged zoom ends here, without a layout or a notice to the adapter.
  if (percent == zoom_) return;
  zoom_ = percent;
  Relayout();
  if (adapter_) adapter_->ZoomChanged();
}

void SheetGridView::SetTopRow(int32_t row) {
  row = std::clamp(row, frozenRows_, std::max(frozenRows_, Rows() - 1));
  if (row == topRow_) return;
  topRow_ = row;
  // The layout is done before the adapter hears of it, so that whatever it asks the view in
  // Scrolled already follows the new top row.
  Relayout();
  if (adapter_) adapter_->Scrolled();
}

void SheetGridView::SetLeftColumn(int32_t column) {
  column = std::clamp(column, frozenColumns_, std::max(frozenColumns_, Columns() - 1));
  if (column == leftColumn_) return;
  leftColumn_ = column;
  Relayout();
  if (adapter_) adapter_->Scrolled();
}

// Scrolls no further than needed, each axis on its own. A cell before the window becomes its first
// row or column; for one behind it, the window moves on until the cell's far edge shows.
void SheetGridView::MakeCellVisible(SheetGridCell cell) {
  if (!adapter_) return;
  cell = Clamp(cell);
  // Cells of the frozen panes always show along their frozen axis.
  if (cell.Row < frozenRows_) {
  } else if (cell.Row < topRow_) {
    SetTopRow(cell.Row);
  } else {
    // Scroll down until the row's foot shows, or the row is the top one.
    const int32_t bottomLimit =
        adapter_->RowPosition(cell.Row + 1) - Unscaled(CellAreaHeight() - FrozenHeight());
    int32_t top = topRow_;
    // The limit is the lowest position the top row may have. Rows of 20 and an area of 310: for
    // row 20 it is 420 - 310 = 110, inside row 5, so row 6 comes to the top. The min puts a row
    // taller than the area at the top, so that its beginning shows.
    if (adapter_->RowPosition(top) < bottomLimit)
      top = std::min(cell.Row, adapter_->RowAtPosition(bottomLimit) + 1);
    SetTopRow(top);
  }
  if (cell.Column < frozenColumns_) {
  } else if (cell.Column < leftColumn_) {
    SetLeftColumn(cell.Column);
  } else {
    const int32_t rightLimit =
        adapter_->ColumnPosition(cell.Column + 1) - Unscaled(CellAreaWidth() - FrozenWidth());
    int32_t left = leftColumn_;
    if (adapter_->ColumnPosition(left) < rightLimit)
      left = std::min(cell.Column, adapter_->ColumnAtPosition(rightLimit) + 1);
    SetLeftColumn(left);
  }
}

// The last step of each change to the selection: the adapter is told here, so the areas, the
// active cell and the scroll position have to be settled before.
void SheetGridView::Changed() {
  Repaint();
  if (adapter_) adapter_->SelectionChanged();
}

void SheetGridView::SelectCell(SheetGridCell cell) {
  tabbedTo_.reset();  // a cell chosen anew starts no row of Tabs
  cell = Clamp(cell);
  selection_.Areas = {SheetGridRange::Of(cell, cell)};
  selection_.Active = selection_.Extent = cell;
  MakeCellVisible(cell);
  Changed();
}

// Selects one area without scrolling to it. An active cell outside the range moves to its top left
// corner, which keeps the active cell inside the selection.
void SheetGridView::SelectRange(const SheetGridRange& range, SheetGridCell active) {
  tabbedTo_.reset();
  const SheetGridCell a = Clamp({range.Left, range.Top}), b = Clamp({range.Right, range.Bottom});
  const SheetGridRange r = SheetGridRange::Of(a, b);
  active = Clamp(active);
  if (!r.Contains(active.Column, active.Row)) active = {r.Left, r.Top};
  selection_.Areas = {r};
  selection_.Active = active;
  // The extent is the corner opposite the active cell.
  selection_.Extent = {active.Column == r.Left ? r.Right : r.Left,
                       active.Row == r.Top ? r.Bottom : r.Top};
  Changed();
}

void SheetGridView::MoveActive(SheetGridCell to, bool extend) {
  to = Clamp(to);
  if (extend) {
    selection_.Extent = to;
    // Only the last area is drawn anew, from the active cell, which stays, to the new end; areas
    // added before with Ctrl remain.
    selection_.Areas.back() = SheetGridRange::Of(selection_.Active, to);
    MakeCellVisible(to);
    Changed();
  } else {
    SelectCell(to);
  }
}

void SheetGridView::MoveInsideSelection(int dx, int dy) {
  // Tab walks the last area row by row, Enter column by column, wrapping round it.
  const SheetGridRange r = selection_.Areas.back();
  SheetGridCell c = selection_.Active;
  const int32_t width = r.Right - r.Left + 1, height = r.Bottom - r.Top + 1;
  const int64_t count = int64_t(width) * height;
  // Numbers the cells of the area in walking order. In B2:C4 (2 wide, 3 high), Tab from C2 goes
  // from 1 to 2, which is B3. The count is 64 bits wide, as a whole sheet may have more cells than
  // 32 bits can hold.
  int64_t index = dx ? int64_t(c.Row - r.Top) * width + (c.Column - r.Left)
                     : int64_t(c.Column - r.Left) * height + (c.Row - r.Top);
  // C++ keeps the sign in %, hence the added count. Shift+Enter at B2 in B2:C4: (-1 % 6 + 6) % 6 =
  // 5, column 5 / 3 = 1 and row 5 % 3 = 2 from the corner, so C4.
  index = ((index + (dx + dy)) % count + count) % count;
  if (dx)
    c = {r.Left + int32_t(index % width), r.Top + int32_t(index / width)};
  else
    c = {r.Left + int32_t(index / height), r.Top + int32_t(index % height)};
  selection_.Active = c;
  MakeCellVisible(c);
  Changed();
}

void SheetGridView::UserKey(SheetGridKey key, uint8_t shift) {
  if (!adapter_ || Rows() == 0 || Columns() == 0) return;
  if (editing_) {
    if (key == SheetGridKey::Escape) {
      EndEdit(false);
      return;
    }
    if (key == SheetGridKey::F2) {
      editByTyping_ = !editByTyping_;  // F2 switches between moving the caret and committing
      return;
    }
    // The edit is committed first and the key then moves as usual. If the adapter refuses the
    // text, the active cell stays where it is.
    if (!EndEdit(true)) return;
    // After an edit an arrow goes one cell on even with Ctrl held, not to the edge of the data.
    shift &= ~SheetGridShift::Ctrl;
  } else if (key == SheetGridKey::F2) {
    BeginEdit(true);
    return;
  } else if (key == SheetGridKey::Escape) {
    if (selectedObject_ >= 0) SelectObject(-1);
    return;
  }
  // Moving among the cells leaves the drawing object.
  if (selectedObject_ >= 0) SelectObject(-1);
  const bool extend = shift & SheetGridShift::Shift, ctrl = shift & SheetGridShift::Ctrl;
  // Shift moves the extent; otherwise the active cell moves.
  const SheetGridCell from = extend ? selection_.Extent : selection_.Active;
  const auto step = [&](int dx, int dy) {
    if (ctrl) return adapter_->DataEdge(from, dx, dy);
    // A step passes over hidden rows and columns; with none visible beyond, it stays.
    SheetGridCell c{from.Column + dx, from.Row + dy};
    const auto hidden = [&](SheetGridCell x) {
      // A row or column is hidden when the next one begins at the same position. With rows 5 and 6
      // hidden, Down from row 4 gives row 7.
      return dy ? adapter_->RowPosition(x.Row + 1) == adapter_->RowPosition(x.Row)
                : adapter_->ColumnPosition(x.Column + 1) == adapter_->ColumnPosition(x.Column);
    };
    while (c.Column >= 0 && c.Row >= 0 && c.Column < Columns() && c.Row < Rows() && hidden(c))
      c = {c.Column + dx, c.Row + dy};
    if (c.Column < 0 || c.Row < 0 || c.Column >= Columns() || c.Row >= Rows()) return from;
    return c;
  };
  const bool multiple = selection_.Areas.size() > 1 || !selection_.Areas.back().IsSingleCell();
  switch (key) {
    case SheetGridKey::Up:
      return MoveActive(step(0, -1), extend);
    case SheetGridKey::Down:
      return MoveActive(step(0, 1), extend);
    case SheetGridKey::Left:
      return MoveActive(step(-1, 0), extend);
    case SheetGridKey::Right:
      return MoveActive(step(1, 0), extend);
    case SheetGridKey::PageUp:
    case SheetGridKey::PageDown: {
      // The window scrolls by a page with the cell.
      const int32_t page = RowsPerPage() * (key == SheetGridKey::PageUp ? -1 : 1);
      SetTopRow(topRow_ + page);
      return MoveActive({from.Column, from.Row + page}, extend);
    }
    case SheetGridKey::Home:
      return MoveActive(ctrl ? SheetGridCell{0, 0} : SheetGridCell{0, from.Row}, extend);
    case SheetGridKey::End:
      if (ctrl) return MoveActive(adapter_->LastUsedCell(), extend);
      return;
    case SheetGridKey::F2:
    case SheetGridKey::Escape:
      return;
    case SheetGridKey::Tab:
    case SheetGridKey::Enter: {
      // For Tab and Enter, Shift means backwards and does not extend the selection, so the moves
      // below pass false.
      const int d = extend ? -1 : 1;
      const bool tab = key == SheetGridKey::Tab;
      if (multiple) return MoveInsideSelection(tab ? d : 0, tab ? 0 : d);
      const SheetGridCell a = selection_.Active;
      // A row typed with Tab: Enter goes on at the column the first Tab left, in the next
      // row (as a form is filled in), while the active cell is still where Tab put it.
      const bool rowTyped = tabbedTo_ && a.Column == tabbedTo_->Column && a.Row == tabbedTo_->Row;
      // Typing in B2, Tab, C2, Tab, D2 and then Enter goes to B3: each Tab hands the first column
      // on while the active cell is still the one the last Tab reached. After a click elsewhere,
      // Enter stays in its own column.
      const int32_t startColumn = rowTyped ? tabStartColumn_ : a.Column;
      tabbedTo_.reset();
      if (tab) {
        MoveActive({a.Column + d, a.Row}, false);
        if (!extend) {
          tabStartColumn_ = startColumn;
          // Has to be set after the move, since SelectCell clears it. It takes the active cell as
          // it ended up, which at the last column is the same one again.
          tabbedTo_ = selection_.Active;
        }
        return;
      }
      return MoveActive({extend ? a.Column : startColumn, a.Row + d}, false);
    }
  }
}

// The tests run from what lies on top to what lies below: header edges, drawing objects, fill
// handle, selection frame, then cells and headers. The first match takes the press and starts its
// own kind of drag, which UserMouseMove follows and UserMouseUp completes.
void SheetGridView::UserMouseDown(int x, int y, uint8_t shift) {
  // If the adapter refuses the text, the press is dropped and the editor stays open.
  if (editing_ && !EndEdit(true)) return;
  bool column = true;
  int32_t index = 0;
  if (!readOnly_ && HeaderEdgeAt(x, y, column, index)) {
    const Rect r = column ? CellRect({index, topRow_}) : CellRect({leftColumn_, index});
    resize_ = {true, column, index, column ? r.Left : r.Top, column ? x : y};
    Repaint();
    return;
  }
  // The drawing objects lie over the cells: the selected one's handles, then the topmost
  // object under the point.
  if (adapter_ && x >= RowHeaderWidth() && y >= ColumnHeaderHeight()) {
    // The selected object is asked first, so a press inside it keeps it even where another object
    // lies on top, and its handles work outside its bounds.
    int handle = ObjectHandleAt(x, y);
    int32_t sx = 0, sy = 0;
    if (handle < 0 && SheetPointAt(x, y, sx, sy)) {
      const int32_t object = adapter_->ObjectAt(sx, sy);
      if (object >= 0) {
        SelectObject(object);
        handle = 8;
      }
    }
    if (handle >= 0) {
      if (SheetGridViewWidget* w = SgW(*this)) w->setFocus();
      Rect bounds;
      // In a read-only view an object can be selected but not dragged.
      if (!readOnly_ && adapter_->GetObjectBounds(selectedObject_, bounds))
        objectDrag_ = {true, handle, x, y, bounds, bounds};
      Repaint();
      return;
    }
    if (selectedObject_ >= 0) SelectObject(-1);
  }
  if (const Rect h = FillHandleRect(); h.Width > 0 && x >= h.Left - 1 && x <= h.Left + h.Width &&
                                       y >= h.Top - 1 && y <= h.Top + h.Height) {
    // Whether Ctrl is down counts at the press only; letting go of it during the drag changes
    // nothing.
    fill_ = {true, (shift & SheetGridShift::Ctrl) != 0, selection_.Areas.back(),
             selection_.Areas.back()};
    Repaint();
    return;
  }
  if (OnSelectionFrame(x, y)) {
    const SheetGridRange& r = selection_.Areas.back();
    SheetGridCell cell{r.Left, r.Top};
    const int hh = ColumnHeaderHeight(), rw = RowHeaderWidth();
    // The frame's band reaches two pixels outside the area, so the point is first pulled into the
    // cell area and the cell found is then clamped into the range.
    HitTest(std::clamp(x, rw, std::max(rw, rw + CellAreaWidth() - 1)),
            std::clamp(y, hh, std::max(hh, hh + CellAreaHeight() - 1)), cell);
    // Which cell of the area the mouse holds, counted from its corner. B2:D4 taken at D3 gives (2,
    // 1), and over F6 the target is then D5:F7.
    const SheetGridCell grab{std::clamp(cell.Column, r.Left, r.Right) - r.Left,
                             std::clamp(cell.Row, r.Top, r.Bottom) - r.Top};
    move_ = {true, r, grab, r};
    Repaint();
    return;
  }
  SheetGridCell cell;
  const Hit hit = HitTest(x, y, cell);
  if (hit == Hit::None) return;
  if (SheetGridViewWidget* w = SgW(*this)) w->setFocus();
  const bool extend = shift & SheetGridShift::Shift, add = shift & SheetGridShift::Ctrl;
  // A link that was followed uses up the click, and the selection stays as it is.
  if (hit == Hit::Cell && add && !extend && adapter_->FollowLink(cell.Column, cell.Row)) return;
  const int32_t lastRow = std::max(0, Rows() - 1), lastColumn = std::max(0, Columns() - 1);
  SheetGridRange range;
  SheetGridCell active = cell;
  switch (hit) {
    case Hit::Corner:
      // The active cell is the first one in the scrolled part, not A1, so it stays in sight. The
      // same holds for a click on a header below. No drag starts from the corner.
      SelectRange({0, 0, lastColumn, lastRow}, {leftColumn_, topRow_});
      return;
    case Hit::ColumnHeader:
      range = {cell.Column, 0, cell.Column, lastRow};
      active = {cell.Column, topRow_};
      break;
    case Hit::RowHeader:
      range = {0, cell.Row, lastColumn, cell.Row};
      active = {leftColumn_, cell.Row};
      break;
    default:
      range = SheetGridRange::Of(cell, cell);
      break;
  }
  dragging_ = hit;
  if (extend) {
    // Shift: the last area reaches from the active cell to the click.
    SheetGridRange& last = selection_.Areas.back();
    const SheetGridCell a = selection_.Active;
    // For a header the cell's other coordinate is 0, so the range is widened to the whole column
    // or row just after.
    last = SheetGridRange::Of(a, cell);
    if (hit == Hit::ColumnHeader) last.Top = 0, last.Bottom = lastRow;
    if (hit == Hit::RowHeader) last.Left = 0, last.Right = lastColumn;
    selection_.Extent = cell;
    Changed();
    return;
  }
  if (add) {
    // The new area goes to the end of the list, where the drag that may follow and Shift find it
    // as the last one.
    selection_.Areas.push_back(range);
  } else {
    selection_.Areas = {range};
  }
  selection_.Active = active;
  selection_.Extent = {range.Right, range.Bottom};
  if (hit == Hit::Cell) selection_.Extent = cell;
  Changed();
}

void SheetGridView::UserMouseMove(int x, int y) {
  if (objectDrag_.Active) {
    // The handle's edges follow the pointer; the object keeps at least a pixel each way.
    const int32_t dx = Unscaled(x - objectDrag_.StartX), dy = Unscaled(y - objectDrag_.StartY);
    const Rect& s = objectDrag_.Start;
    int32_t left = s.Left, top = s.Top, right = s.Left + s.Width, bottom = s.Top + s.Height;
    const int h = objectDrag_.Handle;
    if (h == 8) {
      // Moving stops at the sheet's left and top edge without changing the size.
      left = std::max(0, left + dx);
      top = std::max(0, top + dy);
      right = left + s.Width;
      bottom = top + s.Height;
    } else {
      // The dragged edge stops one pixel before the opposite one: from 10 to 50, pulled right by
      // 60, the left edge ends at 49 and the width is 1.
      if (h == 0 || h == 6 || h == 7) left = std::clamp(left + dx, 0, right - 1);
      if (h == 2 || h == 3 || h == 4) right = std::max(left + 1, right + dx);
      if (h == 0 || h == 1 || h == 2) top = std::clamp(top + dy, 0, bottom - 1);
      if (h == 4 || h == 5 || h == 6) bottom = std::max(top + 1, bottom + dy);
    }
    objectDrag_.Target = {left, top, right - left, bottom - top};
    Repaint();
    return;
  }
  if (move_.Active) {
    SheetGridCell cell;
    const int hh = ColumnHeaderHeight(), rw = RowHeaderWidth();
    if (HitTest(std::clamp(x, rw, std::max(rw, rw + CellAreaWidth() - 1)),
                std::clamp(y, hh, std::max(hh, hh + CellAreaHeight() - 1)), cell) == Hit::Cell) {
      const SheetGridRange& s = move_.Source;
      const int32_t width = s.Right - s.Left, height = s.Bottom - s.Top;
      // The target stays whole inside the sheet. `width` is one less than the number of columns:
      // three columns in a sheet of ten may start at 10 - 1 - 2 = 7 at most and cover 7 to 9.
      const int32_t left =
          std::clamp(cell.Column - move_.Grab.Column, 0, std::max(0, Columns() - 1 - width));
      const int32_t top =
          std::clamp(cell.Row - move_.Grab.Row, 0, std::max(0, Rows() - 1 - height));
      move_.Target = {left, top, left + width, top + height};
      Repaint();
    }
    return;
  }
  if (fill_.Active) {
    SheetGridCell cell;
    const int hh = ColumnHeaderHeight(), rw = RowHeaderWidth();
    if (HitTest(std::clamp(x, rw, std::max(rw, rw + CellAreaWidth() - 1)),
                std::clamp(y, hh, std::max(hh, hh + CellAreaHeight() - 1)), cell) == Hit::Cell) {
      fill_.Target = FillTarget(cell);
      Repaint();
    }
    return;
  }
  if (resize_.Active) {
    // The line does not go before the start of the column or row, so the size at the release is
    // never negative, but it can be 0.
    resize_.Line = std::max(resize_.Start, resize_.Column ? x : y);
    Repaint();
    return;
  }
  if (dragging_ == Hit::None || !adapter_) return;
  // Beyond the edges the drag scrolls on and takes the cell at the edge.
  const int hh = ColumnHeaderHeight(), rw = RowHeaderWidth();
  const int right = rw + CellAreaWidth() - 1, bottom = hh + CellAreaHeight() - 1;
  // One row or column for each move event beyond the edge. A drag on the column headers scrolls
  // only sideways, one on the row headers only up and down.
  if (y > bottom && dragging_ != Hit::ColumnHeader) SetTopRow(topRow_ + 1);
  if (y < hh && dragging_ != Hit::ColumnHeader && topRow_ > 0) SetTopRow(topRow_ - 1);
  if (x > right && dragging_ != Hit::RowHeader) SetLeftColumn(leftColumn_ + 1);
  if (x < rw && dragging_ != Hit::RowHeader && leftColumn_ > 0) SetLeftColumn(leftColumn_ - 1);
  SheetGridCell cell;
  const Hit hit = HitTest(std::clamp(x, rw, std::max(rw, right)),
                          std::clamp(y, hh, std::max(hh, bottom)), cell);
  if (hit == Hit::None) return;
  SheetGridRange r = SheetGridRange::Of(selection_.Active, cell);
  if (dragging_ == Hit::ColumnHeader) r.Top = 0, r.Bottom = std::max(0, Rows() - 1);
  if (dragging_ == Hit::RowHeader) r.Left = 0, r.Right = std::max(0, Columns() - 1);
  // Moves within the same cell end here, so the adapter hears only of real changes.
  if (r == selection_.Areas.back()) return;
  selection_.Areas.back() = r;
  selection_.Extent = cell;
  Changed();
}

void SheetGridView::UserMouseUp(int x, int y) {
  dragging_ = Hit::None;
  if (objectDrag_.Active) {
    // One last move takes in the point of the release. It has to run while the drag is still
    // active, or the target would not be updated.
    UserMouseMove(x, y);
    objectDrag_.Active = false;
    // A plain click on an object leaves the target equal to the start, and the adapter is not
    // asked to change anything.
    if (objectDrag_.Target != objectDrag_.Start && adapter_ &&
        adapter_->SetObjectBounds(selectedObject_, objectDrag_.Target))
      Invalidate();
    Repaint();
    return;
  }
  if (move_.Active) {
    UserMouseMove(x, y);
    move_.Active = false;
    const SheetGridRange s = move_.Source, t = move_.Target;
    if (t != s && adapter_ && adapter_->MoveCells(s, {t.Left, t.Top})) {
      // The selection goes with the moved cells, and the active cell shifts by the same distance,
      // so it keeps its place inside the area.
      SelectRange(
          t, {selection_.Active.Column + t.Left - s.Left, selection_.Active.Row + t.Top - s.Top});
      Invalidate();
    }
    Repaint();
    return;
  }
  if (fill_.Active) {
    UserMouseMove(x, y);
    fill_.Active = false;
    if (fill_.Target != fill_.Source && adapter_ &&
        adapter_->FillCells(fill_.Source, fill_.Target, fill_.Copy)) {
      // After a fill the selection covers source and filled cells together, with the active cell
      // where it was.
      SelectRange(fill_.Target, selection_.Active);
      Invalidate();
    }
    Repaint();
    return;
  }
  if (!resize_.Active) return;
  resize_.Active = false;
  if (adapter_) {
    // The adapter gets sheet pixels, without the zoom: at 200 %, a column that starts at 100 and
    // is released at 228 becomes 64 wide.
    const int32_t size = Unscaled(std::max(resize_.Start, resize_.Column ? x : y) - resize_.Start);
    if (resize_.Column)
      adapter_->SetColumnWidth(resize_.Index, size);
    else
      adapter_->SetRowHeight(resize_.Index, size);
  }
  Invalidate();
}

void SheetGridView::UserWheel(int steps, bool ctrl) {
  if (ctrl) {
    // Steps count downwards, so turning the wheel away from the user, -1, adds ten percent.
    // SetZoom keeps the result within its limits.
    SetZoom(zoom_ - steps * sheet_grid_view_detail::kZoomStep);
    return;
  }
  SetTopRow(topRow_ + steps * 3);
}

void SheetGridView::UserContextMenu(int x, int y) {
  if (editing_) EndEdit(true);
  SheetGridCell cell;
  // A click inside the selection keeps it, so a menu command can act on all of it; a cell outside
  // is selected first.
  if (HitTest(x, y, cell) == Hit::Cell && !selection_.Contains(cell.Column, cell.Row))
    SelectCell(cell);
  if (OnContextMenu) OnContextMenu(x, y);
}

}  // namespace qv::platform::ui
