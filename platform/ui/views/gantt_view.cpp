// The Gantt view over a painted QWidget with two scroll bars and a line editor: the time
// scale's zoom levels and tiers, painting of the visible rows only, link routing, and the
// keyboard and mouse as reports to the adapter.
#include "platform/ui/views/gantt_view.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "core/date_time.h"
#include "platform/text/date_format.h"
#include "platform/text/locale_format.h"
#include "platform/ui/canvas_paint_device.h"
#include "platform/ui/qt_bridge.h"

namespace qv::platform::ui {

namespace gantt_view_detail {

// One step of the time axis: pixelsPerDay alone turns dates into x positions and back, while the
// units and minorCount only decide where the header's ticks and labels fall. At 160 pixels a day
// with minor cells of 6 hours, each minor cell is 40 pixels wide.
struct ZoomStep {
  double pixelsPerDay;
  GanttScaleUnit major;
  GanttScaleUnit minor;
  int minorCount;  // units per minor cell
};

// From hours to years; each step shows its minor cells at a readable width.
constexpr ZoomStep kZoomSteps[] = {
    {960, GanttScaleUnit::Day, GanttScaleUnit::Hour, 1},
    {160, GanttScaleUnit::Day, GanttScaleUnit::Hour, 6},
    {48, GanttScaleUnit::Week, GanttScaleUnit::Day, 1},
    {24, GanttScaleUnit::Week, GanttScaleUnit::Day, 1},
    {6, GanttScaleUnit::Month, GanttScaleUnit::Week, 1},
    {2, GanttScaleUnit::Quarter, GanttScaleUnit::Month, 1},
    {0.6, GanttScaleUnit::Year, GanttScaleUnit::Quarter, 1},
    {0.15, GanttScaleUnit::Year, GanttScaleUnit::Year, 1},
};
// SetZoomLevel clamps to this count, because the step table is then indexed by the level without a
// further check.
constexpr int kZoomStepCount = int(sizeof(kZoomSteps) / sizeof(kZoomSteps[0]));

// A time scale's cells of minutes: about 30 pixels each, under the day (for cells of half an
// hour and more) or the hour.
ZoomStep TimeScaleStep(int minutes) {
  // A full hour uses the finest zoom step itself, 40 pixels an hour, so cells of 60 minutes and
  // zoom level 0 look the same.
  if (minutes >= 60) return kZoomSteps[0];
  // For 15 minutes there are 96 cells a day, so 2880 pixels a day under the hour; for 30 minutes
  // 48 cells, so 1440 pixels under the day. Callers come here only with minutes above 0, which
  // also keeps the division valid.
  const double cells = 1440.0 / minutes;
  return {cells * 30, minutes >= 30 ? GanttScaleUnit::Day : GanttScaleUnit::Hour,
          GanttScaleUnit::Minute, minutes};
}
constexpr int kScrollBarSize = GanttView::kScrollBarSize;
// One outline level's indent and also the room kept for the expand glyph. Painting, row measuring
// and the glyph's hit test all use it and must agree, or text wraps at another width than was
// measured and clicks miss the glyph.
constexpr int kIndent = 14;
// The gap above and below a bar within kRowHeight. It also sets a milestone's size, which the link
// painting works out again to end its arrows at the diamond's tip.
constexpr int kBarInset = 4;
constexpr int kEdgeGrip = 3;  // how near a column's edge a press grips it
constexpr int kMinColumnWidth = 8;
// Until the pointer has moved further than this, a press stays in its pending state and its
// release reports no move, so an unsteady click does not reorder columns or rows or shift a bar.
constexpr int kDragThreshold = 4;  // how far a press moves before it drags
// Caps a measured row at 400 pixels, so that one very long wrapped text cannot make its row grow
// without end.
constexpr int kMaxRowHeight = 20 * 20;

// Takes a colour as 0xRRGGBB; the top byte is ignored.
QColor Rgb(uint32_t c) {
  return QColor(int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF));
}

// The start of the unit holding `date`.
double UnitStart(double date, GanttScaleUnit unit) {
  // A date is a count of days with the time of day as its fraction, so rounding down gives
  // midnight, also for dates below zero.
  const double day = std::floor(date);
  int32_t y, m, d;
  switch (unit) {
    case GanttScaleUnit::Minute:
      // The small addition absorbs rounding in the fraction: ten o'clock may multiply out to a
      // hair under 600 minutes, and a bare floor would put it in minute 599. The hours below need
      // the same.
      return std::floor(date * 1440 + 1e-7) / 1440;
    case GanttScaleUnit::Hour:
      return std::floor(date * 24 + 1e-7) / 24;
    case GanttScaleUnit::Day:
      return day;
    case GanttScaleUnit::Week: {
      const int first = platform::text::UserFormatSettings().FirstDayOfWeek;
      // Adding 7 keeps the remainder from going negative. With a week that starts on day 1, a date
      // on day 0 goes back (0 - 1 + 7) % 7 = 6 days.
      return day - ((core::DayOfWeek(day) - first + 7) % 7);
    }
    case GanttScaleUnit::Month:
      core::DecodeDate(day, y, m, d);
      return core::EncodeDate(y, m, 1);
    case GanttScaleUnit::Quarter:
      core::DecodeDate(day, y, m, d);
      // The integer division drops to the quarter's first month: for August, 7 / 3 * 3 + 1 = 7,
      // which is July.
      return core::EncodeDate(y, (m - 1) / 3 * 3 + 1, 1);
    case GanttScaleUnit::Year:
      core::DecodeDate(day, y, m, d);
      return core::EncodeDate(y, 1, 1);
  }
  return day;
}

// Steps from one cell's start to the next; the header loop relies on the result being later than
// `start`. Months, quarters and years land on the first of a month whatever day they start from,
// so `start` should come from UnitStart: one month after the 15th of March is the 1st of April,
// not the 15th.
double NextUnit(double start, GanttScaleUnit unit, int count) {
  int32_t y, m, d;
  switch (unit) {
    case GanttScaleUnit::Minute:
      return start + count / 1440.0;
    case GanttScaleUnit::Hour:
      return start + count / 24.0;
    case GanttScaleUnit::Day:
      return start + count;
    case GanttScaleUnit::Week:
      return start + 7.0 * count;
    case GanttScaleUnit::Month:
    case GanttScaleUnit::Quarter: {
      core::DecodeDate(start, y, m, d);
      m += (unit == GanttScaleUnit::Month ? 1 : 3) * count;
      // Carries months past December into the year. A quarter that starts in October gives month
      // 13, so the year grows by 1 and the month becomes 1. This holds for positive counts only,
      // as the division rounds towards zero.
      y += (m - 1) / 12;
      m = (m - 1) % 12 + 1;
      return core::EncodeDate(y, m, 1);
    }
    case GanttScaleUnit::Year:
      core::DecodeDate(start, y, m, d);
      return core::EncodeDate(y + count, 1, 1);
  }
  return start + 1;
}

// Names the cell that begins at `start`. The major form carries the context (weekday, date or
// year) that the minor cells beneath leave out, so a minor day is only its number.
QString UnitLabel(double start, GanttScaleUnit unit, bool major,
                  const platform::text::DateFormatSettings& names) {
  int32_t y, m, d;
  core::DecodeDate(start, y, m, d);
  // Maps months 1 to 12 onto indexes 0 to 11: January gives 12 % 12 = 0 and December 23 % 12 = 11.
  const QString month = ToQString(names.ShortMonthNames[(m + 11) % 12]);
  switch (unit) {
    case GanttScaleUnit::Minute: {
      // Rounded rather than truncated, since 9:15 may be stored slightly below minute 555. The
      // remainder turns a value that rounds up to 1440 back into 0.
      const int minute = int(std::lround((start - std::floor(start)) * 1440)) % 1440;
      // A cell on the full hour shows the hour and the others their minutes in two digits, so
      // cells of 15 minutes from nine o'clock read 9, 15, 30, 45.
      return minute % 60 == 0 ? QString::number(minute / 60)
                              : QStringLiteral("%1").arg(minute % 60, 2, 10, QChar('0'));
    }
    case GanttScaleUnit::Hour: {
      const int hour = int(std::lround((start - std::floor(start)) * 24)) % 24;
      if (major)
        return ToQString(names.ShortDayNames[core::DayOfWeek(start)]) + ' ' +
               ToQString(platform::text::DateToStrLocale(start)) + ' ' + QString::number(hour) +
               QStringLiteral(":00");
      return QString::number(hour);
    }
    case GanttScaleUnit::Day:
      if (!major) return QString::number(d);
      return ToQString(names.ShortDayNames[core::DayOfWeek(start)]) + ' ' +
             ToQString(platform::text::DateToStrLocale(start));
    case GanttScaleUnit::Week:
      if (!major) return QString::number(d);
      return month + ' ' + QString::number(d) + QStringLiteral(", ") + QString::number(y);
    case GanttScaleUnit::Month:
      return major ? month + ' ' + QString::number(y) : month;
    case GanttScaleUnit::Quarter: {
      const QString q = 'Q' + QString::number((m - 1) / 3 + 1);
      return major ? q + ' ' + QString::number(y) : q;
    }
    case GanttScaleUnit::Year:
      return QString::number(y);
  }
  return QString();
}

}  // namespace gantt_view_detail

// The single line editor that cells and column headers share. It holds no target of its own: it
// passes the keys that end or move an edit to the view, which knows the cell or header being
// edited and stores or drops the text.
class GanttViewEditor : public QLineEdit {
 public:
  GanttViewEditor(QWidget* parent, GanttView* owner) : QLineEdit(parent), owner_(owner) {
    setFrame(false);
  }
  // Without an owner the editor acts as a plain QLineEdit, so a key that arrives after the view
  // has gone does not reach it.
  void Detach() { owner_ = nullptr; }

 protected:
  // Tab and Shift+Tab store the text and move along the row, as in a sheet: they never
  // reach the focus chain, which would leave the editor open with its text unstored.
  bool event(QEvent* e) override {
    // Tab has to be caught here, because QWidget::event uses it to move the focus and so
    // keyPressEvent would come too late.
    if (owner_ && e->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(e)->key();
      if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // Shift+Tab can arrive as its own key code or as Tab with the Shift modifier; both mean
        // backwards.
        const bool back =
            key == Qt::Key_Backtab || (static_cast<QKeyEvent*>(e)->modifiers() & Qt::ShiftModifier);
        owner_->UserKey(back ? GanttViewKey::BackTab : GanttViewKey::Tab);
        return true;
      }
    }
    return QLineEdit::event(e);
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (owner_) {
      switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
          owner_->UserKey(GanttViewKey::Enter);
          return;
        case Qt::Key_Escape:
          owner_->UserKey(GanttViewKey::Escape);
          return;
        case Qt::Key_Up:
          // Stored before the key is passed on. For a cell, SetFocusedCell would post anyway; for
          // a header, UserKey swallows all but Enter and Esc while the header editor is open, so
          // the arrow would do nothing without this call.
          owner_->PostEditor();
          owner_->UserKey(GanttViewKey::Up);
          return;
        case Qt::Key_Down:
          owner_->PostEditor();
          owner_->UserKey(GanttViewKey::Down);
          return;
        default:
          break;
      }
    }
    QLineEdit::keyPressEvent(e);
  }

 private:
  GanttView* owner_;
};

// The native widget behind GanttView. It turns Qt's events into the view's User calls and paints
// from the view's state, keeping none itself beyond the scroll bars and the editor. owner_ becomes
// null on Detach, so handlers test it before use.
class GanttViewWidget : public QWidget {
 public:
  explicit GanttViewWidget(GanttView* owner) : owner_(owner) {
    setFocusPolicy(Qt::StrongFocus);
    // Tells Qt not to clear the background before a paint, which avoids flicker but obliges
    // PaintAll to fill the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves are wanted without a button held too, so that the cursor can change over a draggable
    // edge.
    setMouseTracking(true);
    vertical_ = new QScrollBar(Qt::Vertical, this);
    horizontal_ = new QScrollBar(Qt::Horizontal, this);
    sheetHorizontal_ = new QScrollBar(Qt::Horizontal, this);
    editor_ = new GanttViewEditor(this, owner);
    editor_->hide();
    QObject::connect(vertical_, &QScrollBar::valueChanged, [this](int value) {
      // SyncScrollBars sets the bars' values from the view's state under syncing_. Without this
      // test each such change would come back as if the user had scrolled, and OnScroll would fire
      // for changes made by the program.
      if (!owner_ || owner_->syncing_) return;
      owner_->SetTopRow(value);
      if (owner_->OnScroll) owner_->OnScroll();
    });
    QObject::connect(horizontal_, &QScrollBar::valueChanged, [this](int value) {
      if (!owner_ || owner_->syncing_) return;
      // The bar counts pixels from the start of the date range: at 48 pixels a day the value 96
      // shows the chart from two days after it. The value is a whole number, so taking it back
      // during a sync would also round the first visible date.
      owner_->SetFirstVisibleDate(owner_->rangeFirst_ + value / owner_->PixelsPerDay());
      if (owner_->OnScroll) owner_->OnScroll();
    });
    QObject::connect(sheetHorizontal_, &QScrollBar::valueChanged, [this](int value) {
      if (!owner_ || owner_->syncing_) return;
      // This bar moves by whole columns, not pixels, so its value is the index of the first column
      // shown.
      owner_->SetLeftColumn(value);
      if (owner_->OnScroll) owner_->OnScroll();
    });
  }
  // Called from the view's destructor. Both back pointers are cleared, as the widget and its
  // editor may still receive events after that.
  void Detach() {
    owner_ = nullptr;
    editor_->Detach();
  }
  QScrollBar* vertical_;
  QScrollBar* horizontal_;
  QScrollBar* sheetHorizontal_;
  GanttViewEditor* editor_;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    if (owner_) owner_->Relayout();
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!owner_) return;
    const QPoint p = e->position().toPoint();
    // While the left button is held the move belongs to the drag that UserMouseDown chose, and the
    // cursor keeps its shape even if the pointer leaves the edge.
    if (e->buttons() & Qt::LeftButton) {
      owner_->UserMouseMove(p.x(), p.y());
      return;
    }
    const int edge = owner_->ColumnEdgeAt(p.x(), p.y());
    // Shows the grip in the places where UserMouseDown would start resizing, so the two conditions
    // must be changed together. With no CanResizeColumn set, every column can be resized.
    const bool grip = owner_->OnDivider(p.x()) || owner_->OnRowHeaderEdge(p.x(), p.y()) ||
                      (edge >= 0 && (!owner_->CanResizeColumn || owner_->CanResizeColumn(edge)));
    setCursor(grip ? Qt::SplitHCursor : Qt::ArrowCursor);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!owner_ || e->button() != Qt::LeftButton) return;
    const QPoint p = e->position().toPoint();
    owner_->UserMouseUp(p.x(), p.y());
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (!owner_) return;
    const QPoint p = e->position().toPoint();
    if (e->button() == Qt::LeftButton) owner_->UserMouseDown(p.x(), p.y());
    if (e->button() == Qt::RightButton) {
      // The cell under the pointer is focused before the menu opens, so that menu commands act on
      // it. The owner is tested again afterwards, since the callbacks run by the click may have
      // detached it.
      owner_->UserClick(p.x(), p.y());
      if (owner_ && owner_->OnContextMenu) owner_->OnContextMenu(p.x(), p.y());
    }
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (!owner_ || e->button() != Qt::LeftButton) return;
    // The first press of the pair went through mousePressEvent and has already focused a cell
    // under it, so the key alone is enough to edit it.
    owner_->UserKey(GanttViewKey::F2);
  }
  void wheelEvent(QWheelEvent* e) override {
    if (!owner_) return;
    // Qt counts 120 units to a wheel notch, positive when turned away from the user. The sign is
    // flipped for the view, where positive steps go down the rows.
    const int steps = e->angleDelta().y() / 120;
    if (steps) owner_->UserWheel(-steps, e->modifiers() & Qt::ControlModifier);
  }
  // Tab moves along the row, as in a sheet, instead of out of the view.
  bool event(QEvent* e) override {
    if (owner_ && e->type() == QEvent::KeyPress) {
      const auto* k = static_cast<QKeyEvent*>(e);
      // With Ctrl or Alt held, Tab is left to Qt, so switching tabs or windows still works from
      // inside the view.
      if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) &&
          !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const bool back = k->key() == Qt::Key_Backtab || (k->modifiers() & Qt::ShiftModifier);
        owner_->UserKey(back ? GanttViewKey::BackTab : GanttViewKey::Tab);
        return true;
      }
    }
    return QWidget::event(e);
  }
  void keyPressEvent(QKeyEvent* e) override;

 public:
  // The whole view at the widget's size.
  void PaintAll(QPainter& p) const;

 private:
  void PaintSheet(QPainter& p, const GanttView& v, int right,
                  const std::vector<GanttViewRow>& rows) const;
  void PaintChart(QPainter& p, const GanttView& v, const std::vector<GanttViewRow>& rows) const;
  void PaintTimeline(QPainter& p, const GanttView& v) const;

  GanttView* owner_;
};

namespace {
// The cast holds because the constructor installs a GanttViewWidget as the native widget. Callers
// test the result for null before using it.
GanttViewWidget* GV(const Widget& w) {
  return static_cast<GanttViewWidget*>(NativeWidget(w));
}
}  // namespace

// Translates a key to a GanttViewKey for UserKey. A key with no translation, or one that needs
// Ctrl and lacks it, is tried as typed text, and what is not text either goes to QWidget so that
// unused shortcuts still reach the parents.
void GanttViewWidget::keyPressEvent(QKeyEvent* e) {
  if (!owner_) return;
  const auto mods = e->modifiers();
  const bool ctrl = mods & Qt::ControlModifier;
  const bool altShift = (mods & Qt::AltModifier) && (mods & Qt::ShiftModifier);
  GanttViewKey key;
  switch (e->key()) {
    case Qt::Key_Up:
      key = GanttViewKey::Up;
      break;
    case Qt::Key_Down:
      key = GanttViewKey::Down;
      break;
    case Qt::Key_Left:
      // Alt+Shift with an arrow changes the row's outline level instead of moving the focus.
      key = altShift ? GanttViewKey::Outdent : GanttViewKey::Left;
      break;
    case Qt::Key_Right:
      key = altShift ? GanttViewKey::Indent : GanttViewKey::Right;
      break;
    case Qt::Key_PageUp:
      key = GanttViewKey::PageUp;
      break;
    case Qt::Key_PageDown:
      key = GanttViewKey::PageDown;
      break;
    case Qt::Key_Home:
      key = GanttViewKey::Home;
      break;
    case Qt::Key_End:
      key = GanttViewKey::End;
      break;
    case Qt::Key_F2:
      key = GanttViewKey::F2;
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      key = GanttViewKey::Enter;
      break;
    case Qt::Key_Escape:
      key = GanttViewKey::Escape;
      break;
    case Qt::Key_Delete:
      key = GanttViewKey::Delete;
      break;
    case Qt::Key_Insert:
      key = GanttViewKey::Insert;
      break;
    case Qt::Key_Z:
      // Letters and signs are commands only with Ctrl; without it they must reach the text path,
      // or a cell could not be started by typing z, y, plus, equals or minus.
      if (!ctrl) goto text;
      key = GanttViewKey::Undo;
      break;
    case Qt::Key_Y:
      if (!ctrl) goto text;
      key = GanttViewKey::Redo;
      break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      if (!ctrl) goto text;
      key = GanttViewKey::ZoomIn;
      break;
    case Qt::Key_Minus:
      if (!ctrl) goto text;
      key = GanttViewKey::ZoomOut;
      break;
    default:
      goto text;
  }
  owner_->UserKey(key);
  return;
text:
  // Only a printable first character counts as typing. Keys such as Backspace may also carry text,
  // but a control character, and they must not open the editor.
  if (!ctrl && !(mods & Qt::AltModifier) && !e->text().isEmpty() && e->text()[0].isPrint()) {
    owner_->UserType(FromQString(e->text()));
    return;
  }
  QWidget::keyPressEvent(e);
}

void GanttViewWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  PaintAll(p);
}

// Draws from the view's current state for both the screen and PaintOn. Everything is laid out in
// widget pixels, so printing sizes the view first and leaves the scaling to the paint device.
void GanttViewWidget::PaintAll(QPainter& p) const {
  p.fillRect(rect(), Qt::white);
  if (!owner_) return;
  const GanttView& v = *owner_;
  if (v.mode_ == GanttViewMode::Timeline) {
    PaintTimeline(p, v);
    return;
  }
  // Only the rows on screen are asked for.
  std::vector<GanttViewRow> rows(size_t(std::max(0, v.VisibleRowCount())));
  // Each row is fetched once per paint and handed to both the sheet and the chart, so the adapter
  // is not asked a second time for the bars. Measuring wrapped rows may fetch a row apart from
  // this.
  for (size_t i = 0; i < rows.size(); ++i) v.FetchRow(v.topRow_ + int32_t(i), rows[i]);
  const int sheetRight = v.mode_ == GanttViewMode::Chart ? v.SheetWidth() : width();
  PaintSheet(p, v, sheetRight, rows);
  if (v.mode_ == GanttViewMode::Chart) {
    // Bars that begin before the first visible date have x positions left of the chart; the clip
    // keeps them off the sheet and the vertical scroll bar's strip.
    p.setClipRect(v.ChartLeft(), 0, width() - gantt_view_detail::kScrollBarSize - v.ChartLeft(),
                  height());
    PaintChart(p, v, rows);
    p.setClipping(false);
    // Drawn after the clip is lifted, because the dividing line stands at the sheet's right edge,
    // one pixel left of where the chart begins.
    p.setPen(QColor(0x90, 0x90, 0x90));
    p.drawLine(sheetRight, 0, sheetRight, height());
  }
}

// Paints header and rows up to `right`, beginning with leftColumn_. `rows[i]` is row topRow_ + i,
// an offset that the other painters rely on too. The save and restore around it keep the clip, pen
// and font from leaking into the chart.
void GanttViewWidget::PaintSheet(QPainter& p, const GanttView& v, int right,
                                 const std::vector<GanttViewRow>& rows) const {
  p.save();
  const QColor headerColor(0xF0, 0xF0, 0xF0), grid(0xDD, 0xDD, 0xDD), text(0x20, 0x20, 0x20);
  const int rowHeader = std::min(v.rowHeaderWidth_, right);
  const int bodyBottom = v.BodyTop() + v.BodyHeight();
  // The row header: a strip with the focused row marked.
  if (rowHeader > 0) {
    p.setClipRect(0, 0, rowHeader, bodyBottom);
    p.fillRect(0, 0, rowHeader, bodyBottom, headerColor);
    p.setPen(grid);
    for (size_t i = 0; i < rows.size(); ++i) {
      const int32_t r = v.topRow_ + int32_t(i);
      const int bottom = v.RowTop(r) + v.RowHeight(r) - 1;
      p.drawLine(0, bottom, rowHeader, bottom);
      // The mark belongs to the interactive view and is left off printed pages. It is centred in
      // the first kRowHeight of the row, so in a taller wrapped row it stays beside the first
      // line.
      if (r == v.focusedRow_ && !v.printing_) {
        const int mid = v.RowTop(r) + GanttView::kRowHeight / 2;
        const QPoint mark[3] = {QPoint(rowHeader / 2 - 3, mid - 4), QPoint(rowHeader / 2 + 2, mid),
                                QPoint(rowHeader / 2 - 3, mid + 4)};
        p.setPen(Qt::NoPen);
        p.setBrush(text);
        p.drawPolygon(mark, 3);
        p.setBrush(Qt::NoBrush);
        p.setPen(grid);
      }
    }
    p.drawLine(rowHeader - 1, 0, rowHeader - 1, bodyBottom);
  }
  p.setClipRect(rowHeader, 0, std::max(0, right - rowHeader), bodyBottom);
  p.fillRect(rowHeader, 0, right - rowHeader, GanttView::kHeaderHeight, headerColor);
  const int columnCount = int(v.columns_.size());
  for (int c = v.leftColumn_; c < columnCount; ++c) {
    const GanttViewColumn& col = v.columns_[size_t(c)];
    const int x = v.ColumnLeft(c);
    if (x >= right) break;
    p.setPen(grid);
    p.drawLine(x + col.Width - 1, 0, x + col.Width - 1, bodyBottom);
    if (c == v.headerColumn_) continue;  // the editor stands there
    p.setPen(text);
    p.drawText(QRect(x + 3, 0, col.Width - 6, GanttView::kHeaderHeight),
               Qt::AlignCenter | Qt::TextWordWrap, ToQString(col.Caption));
  }
  QFont normal = p.font(), bold = p.font();
  bold.setBold(true);
  for (size_t i = 0; i < rows.size(); ++i) {
    const GanttViewRow& row = rows[i];
    const int32_t r = v.topRow_ + int32_t(i);
    const int y = v.RowTop(r);
    const int h = v.RowHeight(r);
    p.setPen(grid);
    p.drawLine(rowHeader, y + h - 1, right, y + h - 1);
    // MeasureRowHeight applies the same bold rule to summary rows; if only one of them changed,
    // wrapped text would no longer fit its measured height.
    p.setFont(row.Bar == GanttBarKind::Summary ? bold : normal);
    for (int c = v.leftColumn_; c < columnCount; ++c) {
      const GanttViewColumn& col = v.columns_[size_t(c)];
      const int x = v.ColumnLeft(c);
      if (x >= right) break;
      int left = x + 3;
      // The glyph sits at the row's level and the text one indent further, whether or not there is
      // a glyph, so that rows of one level line up. At level 2 the glyph starts 28 pixels in and
      // the text 42, both after the 3 pixel margin.
      if (c == v.treeColumn_) {
        left += row.Level * gantt_view_detail::kIndent;
        if (row.HasChildren) {
          p.setPen(text);
          const QRect glyph(left, y + 5, 9, 9);
          p.drawRect(glyph);
          p.drawLine(glyph.left() + 2, glyph.center().y(), glyph.right() - 2, glyph.center().y());
          // The horizontal stroke alone reads as minus; a collapsed row gets the vertical one as
          // well and reads as plus.
          if (!row.Expanded)
            p.drawLine(glyph.center().x(), glyph.top() + 2, glyph.center().x(), glyph.bottom() - 2);
        }
        left += gantt_view_detail::kIndent;
      }
      // The adapter may supply fewer cells than there are columns; the rest stay blank.
      if (size_t(c) < row.Cells.size() && !row.Cells[size_t(c)].empty()) {
        p.setPen(text);
        const int align = col.RightAligned ? Qt::AlignRight : Qt::AlignLeft;
        // Leaves 3 pixels free on each side, so the text has the column's width less 6, and less
        // the indent in the tree column. That is the width MeasureRowHeight wraps to.
        const QRect box(left, y, x + col.Width - left - 3, h);
        const QString value = ToQString(row.Cells[size_t(c)]);
        // Unwrapped text is centred on one line. Wrapped text starts at the top with 2 pixels
        // spare above and below when the row has grown, and is centred when the row kept its
        // single-line height.
        if (!col.WordWrap)
          p.drawText(box, align | Qt::AlignVCenter, value);
        else if (h > GanttView::kRowHeight)
          p.drawText(box.adjusted(0, 2, 0, -2), align | Qt::AlignTop | Qt::TextWordWrap, value);
        else
          p.drawText(box, align | Qt::AlignVCenter | Qt::TextWordWrap, value);
      }
    }
  }
  p.setFont(normal);
  // The focused cell.
  if (!v.printing_ && v.focusedRow_ >= v.topRow_ &&
      v.focusedRow_ < v.topRow_ + int32_t(rows.size()) && v.focusedColumn_ < columnCount &&
      v.focusedColumn_ >= v.leftColumn_) {
    const Rect c = v.CellRect(v.focusedRow_, v.focusedColumn_);
    p.setPen(QPen(QColor(0x21, 0x73, 0x46), 2));
    // Pulled in by a pixel, so that the frame's 2 pixel pen stays inside the cell and clear of the
    // neighbours' grid lines.
    p.drawRect(c.Left + 1, c.Top + 1, c.Width - 2, c.Height - 2);
  }
  // Where a dragged column or row would go.
  p.setClipRect(0, 0, right, bodyBottom);
  p.setPen(QPen(QColor(0x21, 0x73, 0x46), 2));
  if (v.drag_ == GanttView::Drag::Column && v.dragGap_ >= 0) {
    // The gap index may equal the column count; ColumnLeft then gives the right edge of the last
    // column, so a drop at the end shows there. RowTop below does the same for rows.
    const int x = v.ColumnLeft(v.dragGap_);
    p.drawLine(x, 0, x, bodyBottom);
  }
  if (v.drag_ == GanttView::Drag::Row && v.dragGap_ >= 0) {
    const int y = v.RowTop(v.dragGap_);
    p.drawLine(0, y, right, y);
  }
  p.restore();
}

void GanttViewWidget::PaintChart(QPainter& p, const GanttView& v,
                                 const std::vector<GanttViewRow>& rows) const {
  using namespace gantt_view_detail;
  // A time scale set in minutes takes precedence over the zoom level, as it does in PixelsPerDay;
  // both must pick the same step, or ticks and bars would not match.
  const ZoomStep step = v.timeScale_ > 0 ? TimeScaleStep(v.timeScale_) : kZoomSteps[v.zoom_];
  const int left = v.ChartLeft();
  const int right = width() - kScrollBarSize;
  const double last = v.LastVisibleDate();
  const QColor headerColor(0xF0, 0xF0, 0xF0), grid(0xC8, 0xC8, 0xC8), text(0x20, 0x20, 0x20);
  // Shaded non-working days (only while a day is wide enough to see).
  if (v.IsNonWorkingDay && step.pixelsPerDay >= 6) {
    for (double day = std::floor(v.firstDate_); day < last; day += 1) {
      if (!v.IsNonWorkingDay(day)) continue;
      // Both edges come from DateToX rather than adding a fixed day width, so neighbouring days
      // meet without gaps or overlaps when the day is not a whole number of pixels.
      const int x0 = v.DateToX(day), x1 = v.DateToX(day + 1);
      p.fillRect(x0, GanttView::kHeaderHeight, x1 - x0, height(), Rgb(GanttView::kNonWorkingColor));
    }
  }
  // The two tiers.
  const platform::text::DateFormatSettings names = platform::text::UserDateFormatSettings();
  p.fillRect(left, 0, right - left, GanttView::kHeaderHeight, headerColor);
  for (int tier = 0; tier < 2; ++tier) {
    const GanttScaleUnit unit = tier == 0 ? step.major : step.minor;
    const int count = tier == 0 ? 1 : step.minorCount;
    const int top = tier * GanttView::kTierHeight;
    // Begins at or before the first visible date, so that a unit cut by the chart's left edge is
    // still drawn with its label.
    double d = UnitStart(v.firstDate_, unit);
    // With cells of 15 minutes and a chart that starts at 9:07, minute 547 of the day goes down to
    // 540, so the first cell starts at 9:00. Otherwise the ticks would move with the scroll
    // position instead of standing at fixed times.
    if (unit == GanttScaleUnit::Minute)  // cells start at whole multiples of their minutes
      d = std::floor(d * 1440 / count + 1e-7) * count / 1440;
    for (; d < last;) {
      const double next = NextUnit(d, unit, count);
      const int x0 = v.DateToX(d), x1 = v.DateToX(next);
      p.setPen(grid);
      p.drawLine(x0, top, x0, top + GanttView::kTierHeight);
      if (tier == 1) p.drawLine(x0, GanttView::kHeaderHeight, x0, GanttView::kHeaderHeight + 3);
      p.setPen(text);
      // A unit cut by the chart's left edge, or by a printed page's, keeps its label in view.
      const int labelLeft = std::max({x0, left, v.printing_ ? v.printLeft_ : left});
      const int labelWidth = std::max(0, x1 - labelLeft - 4);
      QString label = UnitLabel(d, unit, tier == 0, names);
      // Moved in, it is shortened to the room left rather than run into the next label (and
      // left out where no more than the ellipsis would show).
      if (labelLeft > x0) {
        label = p.fontMetrics().elidedText(label, Qt::ElideRight, labelWidth);
        if (label == QString(QChar(0x2026))) label.clear();
      }
      p.drawText(QRect(labelLeft + 2, top, labelWidth, GanttView::kTierHeight),
                 (tier == 0 ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter, label);
      d = next;
    }
  }
  p.setPen(grid);
  p.drawLine(left, GanttView::kTierHeight, right, GanttView::kTierHeight);
  p.drawLine(left, GanttView::kHeaderHeight - 1, right, GanttView::kHeaderHeight - 1);
  // From here on the header and the bottom scroll bar's strip are shut out, as links from rows
  // above the visible ones would otherwise be drawn across the time scale.
  p.setClipRect(left, GanttView::kHeaderHeight, right - left,
                height() - GanttView::kHeaderHeight - kScrollBarSize);
  p.setRenderHint(QPainter::Antialiasing, false);
  // The baseline bars, under the links and the task bars.
  for (size_t i = 0; i < rows.size(); ++i) {
    // A row without a baseline gives an empty rectangle, so the width doubles as the test for
    // having one.
    const Rect b = v.BaselineRect(v.topRow_ + int32_t(i), rows[i]);
    if (b.Width > 0) p.fillRect(b.Left, b.Top, b.Width, b.Height, Rgb(GanttView::kBaselineColor));
  }
  // The link arrows into the visible rows, under the bars.
  p.setPen(QPen(Rgb(GanttView::kLinkColor), 1));
  p.setBrush(Rgb(GanttView::kLinkColor));
  const int half = GanttView::kRowHeight / 2;
  for (size_t i = 0; i < rows.size(); ++i) {
    const GanttViewRow& row = rows[i];
    if (row.Bar == GanttBarKind::None) continue;
    const int32_t r = v.topRow_ + int32_t(i);
    // Measured from the row's top by half of kRowHeight, not half of its real height, because bars
    // stay in the top kRowHeight of a wrapped row.
    const int ys = v.RowTop(r) + half;
    int xs = v.DateToX(row.Start), xf = v.DateToX(row.Finish);
    if (row.Bar == GanttBarKind::Milestone) {
      // Into the diamond's tip, not its middle.
      const int tip = (GanttView::kRowHeight - 2 * kBarInset) / 2;
      xs -= tip;
      xf += tip;
    }
    for (const GanttViewLink& link : row.Predecessors) {
      // The link carries the predecessor's row and dates itself, so the predecessor need not be on
      // screen or fetched; RowTop gives positions above and below the body as well.
      const int yp = v.RowTop(link.FromRow) + half;
      const int ps = v.DateToX(link.FromStart), pf = v.DateToX(link.FromFinish);
      // Between the rows, where a path that must turn back runs.
      const int mid = link.FromRow < r ? ys - half : ys + half;
      QPolygon path;
      bool pointsRight = true;
      int endX = xs;
      switch (link.Kind) {
        case GanttLinkKind::FinishToStart:
          // With room the line leaves 6 pixels after the finish, drops and enters the bar. From
          // 100 to 120 it turns at 106; from 100 to 103 there is no room, so it drops to the row
          // boundary at 106, runs back to 95 and enters from the left.
          if (xs >= pf + 8)
            path << QPoint(pf, yp) << QPoint(pf + 6, yp) << QPoint(pf + 6, ys) << QPoint(xs, ys);
          else
            path << QPoint(pf, yp) << QPoint(pf + 6, yp) << QPoint(pf + 6, mid)
                 << QPoint(xs - 8, mid) << QPoint(xs - 8, ys) << QPoint(xs, ys);
          break;
        case GanttLinkKind::StartToStart: {
          // The vertical part runs 8 pixels left of the earlier of the two starts, so that it
          // clears both bars. Finish to finish mirrors this on the right of the later finish.
          const int x = std::min(ps, xs) - 8;
          path << QPoint(ps, yp) << QPoint(x, yp) << QPoint(x, ys) << QPoint(xs, ys);
          break;
        }
        case GanttLinkKind::FinishToFinish: {
          const int x = std::max(pf, xf) + 8;
          path << QPoint(pf, yp) << QPoint(x, yp) << QPoint(x, ys) << QPoint(xf, ys);
          pointsRight = false;
          endX = xf;
          break;
        }
        // Leaves the predecessor leftwards and must enter the successor's finish from the right,
        // so it always crosses between the rows.
        case GanttLinkKind::StartToFinish:
          path << QPoint(ps, yp) << QPoint(ps - 8, yp) << QPoint(ps - 8, mid) << QPoint(xf + 8, mid)
               << QPoint(xf + 8, ys) << QPoint(xf, ys);
          pointsRight = false;
          endX = xf;
          break;
      }
      p.drawPolyline(path);
      // The head's base lies 5 pixels back along the way the line arrives: left of the tip when it
      // points right, otherwise right of it.
      const int dir = pointsRight ? -1 : 1;
      const QPoint head[3] = {QPoint(endX, ys), QPoint(endX + 5 * dir, ys - 3),
                              QPoint(endX + 5 * dir, ys + 3)};
      p.drawPolygon(head, 3);
    }
  }
  // The bars, and the outline of a dragged one where it would go.
  if (v.drag_ == GanttView::Drag::Bar) {
    // The dragged row may have been scrolled out of view since the press; the outline is then not
    // drawn, but the drag goes on.
    const int32_t dragged = v.dragIndex_ - v.topRow_;
    if (dragged >= 0 && dragged < int32_t(rows.size())) {
      const Rect b = v.BarRect(v.dragIndex_, rows[size_t(dragged)]);
      const int left = v.barFinish_ ? b.Left : b.Left + v.barOffset_;
      // Dragging the finish changes the width only, kept at 1 pixel or more when the pointer
      // passes the start; dragging the whole bar changes the left edge only.
      const int width = v.barFinish_ ? std::max(1, b.Width + v.barOffset_) : b.Width;
      p.setPen(QPen(QColor(0x21, 0x73, 0x46), 1, Qt::DashLine));
      p.setBrush(Qt::NoBrush);
      p.drawRect(left, b.Top - 1, width - 1, b.Height + 1);
    }
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    const GanttViewRow& row = rows[i];
    const Rect b = v.BarRect(v.topRow_ + int32_t(i), row);
    if (row.Bar == GanttBarKind::None || b.Width <= 0) continue;
    switch (row.Bar) {
      case GanttBarKind::Task: {
        p.fillRect(b.Left, b.Top, b.Width, b.Height,
                   Rgb(row.Manual ? GanttView::kManualBarColor : GanttView::kTaskBarColor));
        // A stripe along the middle of the bar. At 25 percent a bar of 80 pixels gets 20; values
        // outside 0 to 100 are clamped so the stripe stays inside the bar.
        const int done = int(std::lround(b.Width * std::clamp(row.Progress, 0, 100) / 100.0));
        if (done > 0)
          p.fillRect(b.Left, b.Top + b.Height / 2 - 2, done, 4, Rgb(GanttView::kProgressColor));
        break;
      }
      case GanttBarKind::Summary: {
        const QColor c = Rgb(GanttView::kSummaryColor);
        p.fillRect(b.Left, b.Top, b.Width, b.Height / 2, c);
        // The bracket's feet at both ends.
        for (const int x : {b.Left, b.Left + b.Width - 1}) {
          const QPointF foot[3] = {QPointF(x - 4, b.Top + b.Height / 2.0),
                                   QPointF(x + 4, b.Top + b.Height / 2.0),
                                   QPointF(x, b.Top + b.Height)};
          p.setPen(Qt::NoPen);
          p.setBrush(c);
          p.drawPolygon(foot, 3);
        }
        break;
      }
      case GanttBarKind::Milestone: {
        // BarRect gives a milestone a square centred on its date, and the diamond joins the
        // midpoints of that square's sides.
        const int cx = b.Left + b.Width / 2, cy = b.Top + b.Height / 2, h = b.Height / 2;
        const QPoint diamond[4] = {QPoint(cx, cy - h), QPoint(cx + h, cy), QPoint(cx, cy + h),
                                   QPoint(cx - h, cy)};
        p.setPen(Qt::NoPen);
        p.setBrush(Rgb(GanttView::kMilestoneColor));
        p.drawPolygon(diamond, 4);
        break;
      }
      case GanttBarKind::None:
        break;
    }
  }
}

// Draws the strip from rectangles that Relayout has already placed, so items changed without a new
// layout would show at their old positions.
void GanttViewWidget::PaintTimeline(QPainter& p, const GanttView& v) const {
  using gantt_view_detail::Rgb;
  const QColor text(0x20, 0x20, 0x20);
  p.fillRect(0, 0, width(), GanttView::kTimelineHeight, QColor(0xF7, 0xF9, 0xFC));
  p.setPen(QColor(0xC8, 0xC8, 0xC8));
  p.drawLine(0, GanttView::kTimelineHeight - 1, width(), GanttView::kTimelineHeight - 1);
  const Rect span = v.TimelineSpanRect();
  p.fillRect(span.Left, span.Top, span.Width, span.Height, Rgb(GanttView::kTimelineSpanColor));
  p.setPen(text);
  const int labelTop = span.Top + span.Height;
  // Dates are written only for a span with a length; each takes one half of the span's width.
  if (v.timelineFinish_ > v.timelineStart_) {
    p.drawText(QRect(span.Left, labelTop, span.Width / 2, 16), Qt::AlignLeft | Qt::AlignVCenter,
               ToQString(platform::text::DateToStrLocale(v.timelineStart_)));
    p.drawText(QRect(span.Left + span.Width / 2, labelTop, span.Width / 2, 16),
               Qt::AlignRight | Qt::AlignVCenter,
               ToQString(platform::text::DateToStrLocale(v.timelineFinish_)));
  }
  for (size_t i = 0; i < v.timelineItems_.size(); ++i) {
    const GanttTimelineItem& item = v.timelineItems_[i];
    const Rect r = v.TimelineItemRect(i);
    if (item.Milestone) {
      const int cx = r.Left + r.Width / 2, cy = r.Top + r.Height / 2, h = r.Height / 2;
      const QPoint diamond[4] = {QPoint(cx, cy - h), QPoint(cx + h, cy), QPoint(cx, cy + h),
                                 QPoint(cx - h, cy)};
      p.setPen(Qt::NoPen);
      p.setBrush(Rgb(GanttView::kMilestoneColor));
      p.drawPolygon(diamond, 4);
      p.setPen(text);
      p.drawText(QRect(r.Left + r.Width + 2, r.Top, 160, r.Height),
                 Qt::AlignLeft | Qt::AlignVCenter, ToQString(item.Caption));
      continue;
    }
    p.fillRect(r.Left, r.Top, r.Width, r.Height, Rgb(GanttView::kTimelineItemColor));
    if (item.Selected) {
      p.setPen(QPen(QColor(0x21, 0x73, 0x46), 2));
      p.drawRect(r.Left + 1, r.Top + 1, r.Width - 2, r.Height - 2);
    }
    p.setPen(text);
    p.drawText(QRect(r.Left + 3, r.Top, r.Width - 6, r.Height), Qt::AlignLeft | Qt::AlignVCenter,
               ToQString(item.Caption));
  }
}

// ---------------------------------------------------------------------------------------

GanttView::GanttView() : Widget(nullptr) {
  SetNative(new GanttViewWidget(this));
}

GanttView::~GanttView() {
  if (GanttViewWidget* w = GV(*this)) w->Detach();
}

// Paints the view as it now stands onto a canvas, with its size, top row and dates as last set,
// which is why GanttPageCutter sets the size and top row just before calling. `visible` is in view
// pixels and names the part wanted.
void GanttView::PaintOn(graphics::Canvas& canvas, double originX, double originY, double scale,
                        const Rect& visible) {
  GanttViewWidget* w = GV(*this);
  if (!w) return;
  CanvasPaintDevice device(canvas, Width(), Height(), scale, originX, originY);
  device.SetVisibleRect(visible.Left, visible.Top, visible.Width, visible.Height);
  QPainter p(&device);
  // Row heights were measured with the widget's font, so the page must use the same one for
  // wrapped text to fit its rows.
  p.setFont(w->font());
  // On only while painting: it drops the focus frame and the row mark, and lets the header labels
  // start at printLeft_.
  printing_ = true;
  printLeft_ = visible.Left;
  w->PaintAll(p);
  printing_ = false;
}

void GanttView::Repaint() {
  if (GanttViewWidget* w = GV(*this)) w->update();
}

// Measured heights are kept by row number, so after a change of cell text, or of which rows stand
// where, a plain Repaint would go on using the old ones.
void GanttView::Invalidate() {
  heights_.clear();
  Repaint();
}

void GanttView::SetMode(GanttViewMode mode) {
  if (mode_ == mode) return;
  // The editor's text is dropped here, not stored; a caller that wants to keep it calls PostEditor
  // first.
  HideEditor();
  mode_ = mode;
  Relayout();
}

void GanttView::SetColumns(std::vector<GanttViewColumn> columns) {
  // An open editor refers to its column by index, so it is closed, and its text dropped, before
  // the columns change. The focus and the first column shown are brought back into range only
  // after, as both limits depend on the new columns.
  HideEditor();
  columns_ = std::move(columns);
  heights_.clear();
  if (focusedColumn_ >= int(columns_.size()))
    focusedColumn_ = std::max(0, int(columns_.size()) - 1);
  leftColumn_ = std::clamp(leftColumn_, 0, MaxLeftColumn());
  Relayout();
}

void GanttView::SetRowHeaderWidth(int width) {
  width = std::max(0, width);
  if (width == rowHeaderWidth_) return;
  rowHeaderWidth_ = width;
  Relayout();
}

void GanttView::SetAutoRowHeight(bool value) {
  if (value == autoRowHeight_) return;
  autoRowHeight_ = value;
  heights_.clear();
  Relayout();
}

// The limit for hit tests and for deciding which columns fit. In the chart it is the divider,
// otherwise the edge of the vertical scroll bar.
int GanttView::SheetRight() const {
  return mode_ == GanttViewMode::Chart ? SheetWidth()
                                       : std::max(0, Width() - gantt_view_detail::kScrollBarSize);
}

// Columns scrolled off to the left get positions left of the row header. With widths 50, 100 and
// 80, a row header of 20 and column 2 first, column 2 is at 20 and column 0 at 20 - 150 = -130. An
// index equal to the column count gives the last column's right edge.
int GanttView::ColumnLeft(int column) const {
  int x = rowHeaderWidth_;
  for (int c = leftColumn_; c < column && c < int(columns_.size()); ++c)
    x += columns_[size_t(c)].Width;
  for (int c = std::max(0, column); c < leftColumn_; ++c) x -= columns_[size_t(c)].Width;
  return x;
}

// Counts back from the last column while whole columns fit. With five columns of 100 and an area
// of 250, two fit and the result is 3, so scrolling stops with the last column in full view. If
// even the last is too wide, it becomes the first column itself; with no columns the result is 0.
int GanttView::MaxLeftColumn() const {
  const int area = SheetRight() - rowHeaderWidth_;
  int left = int(columns_.size());
  int tail = 0;
  while (left > 0 && tail + columns_[size_t(left - 1)].Width <= area)
    tail += columns_[size_t(--left)].Width;
  return std::min(left, std::max(0, int(columns_.size()) - 1));
}

void GanttView::SetLeftColumn(int column) {
  column = std::clamp(column, 0, MaxLeftColumn());
  if (column == leftColumn_) return;
  // The editor is placed at fixed coordinates and would stay behind over another column, so its
  // text is stored before the columns move.
  if (editing_) PostEditor();
  leftColumn_ = column;
  SyncScrollBars();
  Repaint();
}

void GanttView::MakeColumnVisible(int column) {
  if (column < 0 || column >= int(columns_.size())) return;
  if (column < leftColumn_) {
    SetLeftColumn(column);
    return;
  }
  // Drops columns from the left one by one until the wanted one ends inside the sheet, so the view
  // scrolls no further than needed. A column wider than the sheet ends up first, showing its left
  // part.
  int left = leftColumn_;
  const int right = SheetRight();
  while (left < column) {
    int x = rowHeaderWidth_;
    for (int c = left; c <= column; ++c) x += columns_[size_t(c)].Width;
    if (x <= right) break;
    ++left;
  }
  SetLeftColumn(left);
}

void GanttView::SetRowCount(int32_t count) {
  rowCount_ = std::max<int32_t>(0, count);
  heights_.clear();
  if (focusedRow_ >= rowCount_) focusedRow_ = std::max<int32_t>(0, rowCount_ - 1);
  // Applies the new count's limit to the top row. It returns early when the row is unchanged, so
  // the scroll bars and the paint are still refreshed here. The focus is moved into range without
  // calling OnFocusChanged.
  SetTopRow(topRow_);
  SyncScrollBars();
  Repaint();
}

void GanttView::SetDateRange(double first, double last) {
  rangeFirst_ = first;
  // The range lasts at least a day, so an empty or reversed one still gives the scroll bar a
  // positive span.
  rangeLast_ = std::max(first + 1, last);
  SyncScrollBars();
}

// The date is not held to the range; SyncScrollBars stretches the bar instead when it lies past
// the end.
void GanttView::SetFirstVisibleDate(double date) {
  firstDate_ = date;
  SyncScrollBars();
  Repaint();
}

double GanttView::LastVisibleDate() const {
  const int right = Width() - gantt_view_detail::kScrollBarSize;
  // When no room is left for the chart the result is the first visible date, and the painting
  // loops over dates end at once.
  return XToDate(std::max(right, ChartLeft()));
}

int GanttView::ZoomLevelCount() {
  return gantt_view_detail::kZoomStepCount;
}

void GanttView::SetZoomLevel(int level) {
  level = std::clamp(level, 0, ZoomLevelCount() - 1);
  // Choosing the current level still has work to do while a time scale is set, since it has to
  // switch back to the zoom levels.
  if (level == zoom_ && timeScale_ == 0) return;
  // Keep the moment at the chart's middle where it is.
  const int chartWidth = std::max(0, Width() - gantt_view_detail::kScrollBarSize - ChartLeft());
  // Worked out with the old scale, before zoom_ changes, and turned back into a first date with
  // the new one. On a chart of 480 pixels going from 48 to 24 pixels a day, the middle is 5 days
  // after the old start and 10 after the new one.
  const double middle = firstDate_ + chartWidth / 2.0 / PixelsPerDay();
  zoom_ = level;
  timeScale_ = 0;
  firstDate_ = middle - chartWidth / 2.0 / PixelsPerDay();
  SyncScrollBars();
  Repaint();
}

void GanttView::SetTimeScale(int minutes) {
  // Zero turns the time scale off and returns to the current zoom level; larger values stop at
  // one-hour cells.
  minutes = std::clamp(minutes, 0, 60);
  if (minutes == timeScale_) return;
  // The moment at the chart's left edge stays there.
  timeScale_ = minutes;
  SyncScrollBars();
  Repaint();
}

double GanttView::PixelsPerDay() const {
  using namespace gantt_view_detail;
  return timeScale_ > 0 ? TimeScaleStep(timeScale_).pixelsPerDay : kZoomSteps[zoom_].pixelsPerDay;
}
GanttScaleUnit GanttView::MajorUnit() const {
  using namespace gantt_view_detail;
  return timeScale_ > 0 ? TimeScaleStep(timeScale_).major : kZoomSteps[zoom_].major;
}
GanttScaleUnit GanttView::MinorUnit() const {
  using namespace gantt_view_detail;
  return timeScale_ > 0 ? TimeScaleStep(timeScale_).minor : kZoomSteps[zoom_].minor;
}

int GanttView::SheetWidth() const {
  const int available = Width() - gantt_view_detail::kScrollBarSize;
  if (mode_ == GanttViewMode::Sheet) return std::max(0, available);
  int total = rowHeaderWidth_;
  for (const GanttViewColumn& c : columns_) total += c.Width;
  // A width that was set wins, but leaves the chart at least 50 pixels; a negative one means
  // automatic, the row header and columns up to half the room. With 800 available, a setting of
  // 790 becomes 750, and columns totalling 500 get 400.
  if (sheetWidth_ >= 0) return std::clamp(sheetWidth_, 0, std::max(0, available - 50));
  return std::min(total, available / 2);
}

void GanttView::SetSheetWidth(int width) {
  sheetWidth_ = width;
  Relayout();
}

int GanttView::ChartLeft() const {
  return SheetWidth() + 1;
}
int GanttView::BodyTop() const {
  return kHeaderHeight;
}

int GanttView::BodyHeight() const {
  if (mode_ == GanttViewMode::Timeline) return 0;
  return std::max(0, Height() - kHeaderHeight - gantt_view_detail::kScrollBarSize);
}

// While this is false every row is kRowHeight, and positions come from plain multiplication
// without fetching or measuring a row.
bool GanttView::Wraps() const {
  return autoRowHeight_ &&
         std::any_of(columns_.begin(), columns_.end(), [](const auto& c) { return c.WordWrap; });
}

int GanttView::MeasureRowHeight(const GanttViewRow& data) const {
  GanttViewWidget* w = GV(*this);
  if (!w) return kRowHeight;
  QFont font = w->font();
  font.setBold(data.Bar == GanttBarKind::Summary);
  const QFontMetrics metrics(font);
  int height = kRowHeight;
  for (size_t c = 0; c < columns_.size() && c < data.Cells.size(); ++c) {
    if (!columns_[c].WordWrap || data.Cells[c].empty()) continue;
    int width = columns_[c].Width - 6;
    // The tree column loses its indents and the glyph's room, as in PaintSheet: at level 1, 28
    // pixels.
    if (int(c) == treeColumn_) width -= (data.Level + 1) * gantt_view_detail::kIndent;
    const QRect box =
        metrics.boundingRect(QRect(0, 0, std::max(1, width), 1 << 20),
                             Qt::AlignLeft | Qt::TextWordWrap, ToQString(data.Cells[c]));
    // Only text that breaks onto a second line makes the row taller; the 4 pixels are the 2 above
    // and 2 below that PaintSheet leaves.
    if (box.height() > metrics.height()) height = std::max(height, box.height() + 4);
  }
  return std::min(height, gantt_view_detail::kMaxRowHeight);
}

int GanttView::RowHeight(int32_t row) const {
  if (row < 0 || row >= rowCount_ || !Wraps()) return kRowHeight;
  // A row is fetched and measured the first time its height is needed, then remembered until
  // heights_ is cleared. Whatever changes the text, a column's width or the wrapping must clear
  // it.
  if (const auto it = heights_.find(row); it != heights_.end()) return it->second;
  GanttViewRow data;
  FetchRow(row, data);
  const int height = MeasureRowHeight(data);
  heights_.emplace(row, height);
  return height;
}

// Counts a last row that is cut by the foot of the body, so that it is painted too;
// FullyVisibleRowCount leaves it out.
int GanttView::VisibleRowCount() const {
  if (mode_ == GanttViewMode::Timeline) return 0;
  const int body = BodyHeight();
  int count = 0;
  for (int y = 0; topRow_ + count < rowCount_ && y < body; ++count) y += RowHeight(topRow_ + count);
  return count;
}

// The rows from the top that show whole (at least one).
int GanttView::FullyVisibleRowCount() const {
  const int body = BodyHeight();
  int count = 0;
  for (int y = 0; topRow_ + count < rowCount_;) {
    y += RowHeight(topRow_ + count);
    if (y > body) break;
    ++count;
  }
  return std::max(1, count);
}

int32_t GanttView::RowAt(int y) const {
  if (y < BodyTop() || y >= BodyTop() + BodyHeight()) return -1;
  int top = BodyTop();
  for (int32_t r = topRow_; r < rowCount_; ++r) {
    top += RowHeight(r);
    if (y < top) return r;
  }
  return -1;
}

void GanttView::SetTopRow(int32_t row) {
  const int page = std::max(1, BodyHeight() / kRowHeight);
  const int32_t maxTop = std::max<int32_t>(0, rowCount_ - page);
  row = std::clamp<int32_t>(row, 0, maxTop);
  if (row == topRow_) return;
  topRow_ = row;
  // A cell editor would stay in place while its row moves, so it is stored. The header does not
  // scroll with the rows, so a header editor stays open.
  if (editing_ && headerColumn_ < 0) PostEditor();
  SyncScrollBars();
  Repaint();
}

void GanttView::SetFocusedCell(int32_t row, int column) {
  // Posted first, because the callback may change the rows or columns; the limits below are then
  // taken from the counts as they are afterwards. Callers rely on the clamping and pass positions
  // before the first or past the last row.
  if (editing_) PostEditor();
  row = std::clamp<int32_t>(row, 0, std::max<int32_t>(0, rowCount_ - 1));
  column = std::clamp(column, 0, std::max(0, int(columns_.size()) - 1));
  if (row == focusedRow_ && column == focusedColumn_) return;
  focusedRow_ = row;
  focusedColumn_ = column;
  ScrollToFocused();
  Repaint();
  // Reported last, with the focus and the scrolling complete, and only when the cell really
  // changed.
  if (OnFocusChanged) OnFocusChanged(row, column);
}

void GanttView::ScrollToFocused() {
  if (focusedRow_ < topRow_) {
    SetTopRow(focusedRow_);
  } else if (focusedRow_ >= topRow_ + FullyVisibleRowCount()) {
    // The focused row at the foot: as many rows above it as fit whole.
    int32_t top = focusedRow_;
    // With a body of 200 pixels, a focused row of 60 and rows of 20 above it, seven more fit, so
    // the top goes seven rows above the focused one.
    int used = RowHeight(top);
    while (top > 0 && used + RowHeight(top - 1) <= BodyHeight()) used += RowHeight(--top);
    SetTopRow(top);
  }
  MakeColumnVisible(focusedColumn_);
}

void GanttView::SetReadOnly(bool value) {
  readOnly_ = value;
  if (value) HideEditor();
}

bool GanttView::ShowEditor(StringView text, bool selectAll) {
  if (readOnly_ || mode_ == GanttViewMode::Timeline || columns_.empty() || focusedRow_ >= rowCount_)
    return false;
  if (columns_[size_t(focusedColumn_)].ReadOnly) return false;
  if (CanEditCell && !CanEditCell(focusedRow_, focusedColumn_)) return false;
  if (editing_) PostEditor();
  // Scrolling comes before the cell's rectangle is read, as it moves the cell. It also comes
  // before editing_ is set, since scrolling with an editor open would post it.
  ScrollToFocused();
  GanttViewWidget* w = GV(*this);
  if (!w) return false;
  const Rect c = CellRect(focusedRow_, focusedColumn_);
  w->editor_->setGeometry(c.Left + 1, c.Top + 1, std::max(10, c.Width - 2), c.Height - 2);
  w->editor_->setText(ToQString(text));
  // Everything is selected when the next key should replace the text; otherwise the cursor goes to
  // the end, so that typing continues after a first character that opened the editor.
  if (selectAll)
    w->editor_->selectAll();
  else
    w->editor_->end(false);
  w->editor_->show();
  w->editor_->setFocus();
  editing_ = true;
  return true;
}

bool GanttView::ShowHeaderEditor(int column, StringView text) {
  if (mode_ == GanttViewMode::Timeline || column < 0 || column >= int(columns_.size()))
    return false;
  if (editing_) PostEditor();
  MakeColumnVisible(column);
  GanttViewWidget* w = GV(*this);
  if (!w) return false;
  // A column here marks the open editor as a header's: PostEditor then reports to OnHeaderEdit,
  // UserKey lets only Enter and Esc through, and the caption beneath is not painted.
  headerColumn_ = column;
  const Rect c = HeaderRect(column);
  w->editor_->setGeometry(c.Left + 1, c.Top + (c.Height - kTierHeight) / 2,
                          std::max(10, c.Width - 2), kTierHeight);
  w->editor_->setText(ToQString(text));
  w->editor_->selectAll();
  w->editor_->show();
  w->editor_->setFocus();
  editing_ = true;
  Repaint();
  return true;
}

// Closes the editor and drops its text. The state is cleared before the widget is hidden, so
// events caused by hiding already find no edit in progress. The focus goes back to the view if the
// editor had it, so the arrow keys keep working.
void GanttView::HideEditor() {
  if (!editing_) return;
  editing_ = false;
  headerColumn_ = -1;
  Repaint();
  if (GanttViewWidget* w = GV(*this)) {
    const bool hadFocus = w->editor_->hasFocus();
    w->editor_->hide();
    if (hadFocus) w->setFocus();
  }
}

String GanttView::EditorText() const {
  GanttViewWidget* w = GV(*this);
  return w && editing_ ? FromQString(w->editor_->text()) : String();
}

void GanttView::PostEditor() {
  if (!editing_) return;
  // Text and target are read before HideEditor, which forgets the header column and makes
  // EditorText return nothing. The editor closes before the callback, so a callback that moves the
  // focus or replaces the columns does not post the same text again.
  const String text = EditorText();
  if (headerColumn_ >= 0) {
    const int column = headerColumn_;
    HideEditor();
    if (OnHeaderEdit) OnHeaderEdit(column, text);
    return;
  }
  const int32_t row = focusedRow_;
  const int column = focusedColumn_;
  HideEditor();
  if (OnCellEdit) OnCellEdit(row, column, text);
}

int GanttView::DateToX(double date) const {
  return ChartLeft() + int(std::lround((date - firstDate_) * PixelsPerDay()));
}

double GanttView::XToDate(int x) const {
  return firstDate_ + (x - ChartLeft()) / PixelsPerDay();
}

int GanttView::RowTop(int32_t row) const {
  // Rows above the top one count kRowHeight each and are not measured: with row 10 on top, row 8
  // lies two row heights above the body. Only links reach up there, where an approximate place is
  // enough.
  if (row <= topRow_ || !Wraps()) return BodyTop() + (row - topRow_) * kRowHeight;
  // Measured down to the foot of the body; rows further down count kRowHeight each.
  const int bottom = BodyTop() + BodyHeight();
  int y = BodyTop();
  for (int32_t r = topRow_; r < row; ++r) {
    // Stops measuring at the foot of the body, so a link from a row thousands further down does
    // not make the adapter deliver every row between.
    if (y >= bottom) return y + (row - r) * kRowHeight;
    y += RowHeight(r);
  }
  return y;
}

Rect GanttView::CellRect(int32_t row, int column) const {
  const int w = column >= 0 && column < int(columns_.size()) ? columns_[size_t(column)].Width : 0;
  return {ColumnLeft(column), RowTop(row), w, RowHeight(row)};
}

Rect GanttView::HeaderRect(int column) const {
  const int w = column >= 0 && column < int(columns_.size()) ? columns_[size_t(column)].Width : 0;
  return {ColumnLeft(column), 0, w, kHeaderHeight};
}

Rect GanttView::BarRect(int32_t row) const {
  GanttViewRow data;
  FetchRow(row, data);
  return BarRect(row, data);
}

Rect GanttView::BarRect(int32_t row, const GanttViewRow& data) const {
  const int top = RowTop(row) + gantt_view_detail::kBarInset;
  const int height = kRowHeight - 2 * gantt_view_detail::kBarInset;
  switch (data.Bar) {
    case GanttBarKind::None:
      return {};
    case GanttBarKind::Milestone: {
      const int x = DateToX(data.Start);
      // Centred on the start date; the finish plays no part in a milestone's place.
      return {x - height / 2, top, height, height};
    }
    default: {
      // A finish before the start counts as the start, and the bar keeps 1 pixel so that a task
      // without duration can be seen.
      const int x0 = DateToX(data.Start), x1 = DateToX(std::max(data.Start, data.Finish));
      return {x0, top, std::max(1, x1 - x0), height};
    }
  }
}

Rect GanttView::BaselineRect(int32_t row) const {
  GanttViewRow data;
  FetchRow(row, data);
  return BaselineRect(row, data);
}

Rect GanttView::BaselineRect(int32_t row, const GanttViewRow& data) const {
  if (!data.HasBaseline) return {};
  const int bottom = RowTop(row) + kRowHeight - gantt_view_detail::kBarInset;  // under the bar
  const int x0 = DateToX(data.BaselineStart);
  const int x1 = DateToX(std::max(data.BaselineStart, data.BaselineFinish));
  // Five pixels high from 2 above the task bar's lower edge, so 3 show beneath the bar painted
  // over it.
  return {x0, bottom - 2, std::max(2, x1 - x0), 5};
}

// `row` and `column` are meaningful only when the result is true; `row` may be written even when
// the point turns out to lie right of the last column.
bool GanttView::CellAt(int x, int y, int32_t& row, int& column) const {
  if (mode_ == GanttViewMode::Timeline || x < rowHeaderWidth_ || x >= SheetRight()) return false;
  row = RowAt(y);
  if (row < 0) return false;
  int left = rowHeaderWidth_;
  for (int c = leftColumn_; c < int(columns_.size()); ++c) {
    if (x < left + columns_[size_t(c)].Width) {
      column = c;
      return true;
    }
    left += columns_[size_t(c)].Width;
  }
  return false;
}

int GanttView::TextWidth(StringView text, bool bold) const {
  GanttViewWidget* w = GV(*this);
  if (!w) return 0;
  QFont font = w->font();
  font.setBold(bold);
  return QFontMetrics(font).horizontalAdvance(ToQString(text));
}

int GanttView::HeaderColumnAt(int x, int y) const {
  if (mode_ == GanttViewMode::Timeline || y < 0 || y >= kHeaderHeight || x < rowHeaderWidth_ ||
      x >= SheetRight())
    return -1;
  int left = rowHeaderWidth_;
  for (int c = leftColumn_; c < int(columns_.size()); ++c) {
    if (x >= left && x < left + columns_[size_t(c)].Width) return c;
    left += columns_[size_t(c)].Width;
  }
  return -1;
}

// Gives the column whose right edge is within the grip distance, which is the one a drag resizes,
// also when the pointer is just inside the next column.
int GanttView::ColumnEdgeAt(int x, int y) const {
  if (mode_ == GanttViewMode::Timeline || y < 0 || y >= kHeaderHeight || x >= SheetRight())
    return -1;
  int right = rowHeaderWidth_;
  for (int c = leftColumn_; c < int(columns_.size()); ++c) {
    right += columns_[size_t(c)].Width;
    if (std::abs(x - right) <= gantt_view_detail::kEdgeGrip) return c;
    if (right > x + gantt_view_detail::kEdgeGrip) break;
  }
  return -1;
}

bool GanttView::OnDivider(int x) const {
  return mode_ == GanttViewMode::Chart &&
         std::abs(x - SheetWidth()) <= gantt_view_detail::kEdgeGrip;
}

bool GanttView::OnRowHeaderEdge(int x, int y) const {
  return mode_ != GanttViewMode::Timeline && rowHeaderWidth_ > 0 && y >= 0 && y < kHeaderHeight &&
         std::abs(x - rowHeaderWidth_) <= gantt_view_detail::kEdgeGrip;
}

// A gap is numbered by the column it stands before, and the column count means after the last. The
// left half of a column chooses the gap before it, the right half the one after. RowGapAt divides
// rows in the same way.
int GanttView::ColumnGapAt(int x) const {
  for (int c = leftColumn_; c < int(columns_.size()); ++c)
    if (x < ColumnLeft(c) + columns_[size_t(c)].Width / 2) return c;
  return int(columns_.size());
}

int32_t GanttView::RowGapAt(int y) const {
  if (y < BodyTop()) return topRow_;
  int top = BodyTop();
  const int bottom = BodyTop() + BodyHeight();
  for (int32_t r = topRow_; r < rowCount_ && top < bottom; ++r) {
    const int h = RowHeight(r);
    if (y < top + h / 2) return r;
    top += h;
  }
  return std::min(rowCount_, topRow_ + VisibleRowCount());
}

void GanttView::FetchRow(int32_t row, GanttViewRow& out) const {
  // Cleared first, so a row the adapter fills only in part, or one out of range, holds defaults
  // and nothing from an earlier use.
  out = GanttViewRow();
  if (!RowData || row < 0 || row >= rowCount_) return;
  ++rowRequests_;
  RowData(row, out);
}

void GanttView::SetTimeline(double start, double finish, std::vector<GanttTimelineItem> items) {
  timelineStart_ = start;
  timelineFinish_ = finish;
  timelineItems_ = std::move(items);
  Relayout();
}

Rect GanttView::TimelineSpanRect() const {
  return {10, kTimelineHeight - 36, std::max(0, Width() - 20), 18};
}

Rect GanttView::TimelineItemRect(size_t item) const {
  return item < timelineRects_.size() ? timelineRects_[item] : Rect();
}

void GanttView::Relayout() {
  // The timeline's items in lanes above the span, each in the first lane free at its start.
  timelineRects_.clear();
  const Rect span = TimelineSpanRect();
  const double length = timelineFinish_ - timelineStart_;
  std::vector<int> laneEnd;
  for (const GanttTimelineItem& item : timelineItems_) {
    const auto xOf = [&](double d) {
      // With no span to share out, every item lands at its left end instead of dividing by zero.
      return span.Left +
             (length > 0 ? int(std::lround((d - timelineStart_) / length * span.Width)) : 0);
    };
    int x0 = xOf(item.Start), x1 = std::max(x0 + 1, xOf(item.Finish));
    if (item.Milestone) x0 -= 7, x1 = x0 + 14;
    // Takes the first lane that is free at the item's start: with lanes ending at 50 and 80, an
    // item from 60 goes into the first. There are three lanes at most; when the first two are
    // taken the item goes into the third, even over another one there.
    size_t lane = 0;
    while (lane < laneEnd.size() && laneEnd[lane] > x0 && lane < 2) ++lane;
    if (lane == laneEnd.size()) laneEnd.push_back(0);
    laneEnd[lane] = std::max(laneEnd[lane], x1);
    timelineRects_.push_back({x0, span.Top - 20 * int(lane + 1), x1 - x0, 18});
  }
  if (GanttViewWidget* w = GV(*this)) {
    const int sb = gantt_view_detail::kScrollBarSize;
    const bool rows = mode_ != GanttViewMode::Timeline;
    w->vertical_->setVisible(rows);
    w->vertical_->setGeometry(Width() - sb, kHeaderHeight, sb, std::max(0, BodyHeight()));
    w->horizontal_->setVisible(mode_ == GanttViewMode::Chart);
    w->horizontal_->setGeometry(ChartLeft(), Height() - sb, std::max(0, Width() - sb - ChartLeft()),
                                sb);
    w->sheetHorizontal_->setVisible(rows);
    w->sheetHorizontal_->setGeometry(0, Height() - sb, SheetRight(), sb);
    // A new width can change how many columns fit. The first column is settled before the editor
    // is placed, because the cell's position depends on it.
    leftColumn_ = std::clamp(leftColumn_, 0, MaxLeftColumn());
    if (editing_ && headerColumn_ >= 0) {
      const Rect c = HeaderRect(headerColumn_);
      w->editor_->setGeometry(c.Left + 1, c.Top + (c.Height - kTierHeight) / 2,
                              std::max(10, c.Width - 2), kTierHeight);
    } else if (editing_) {
      const Rect c = CellRect(focusedRow_, focusedColumn_);
      w->editor_->setGeometry(c.Left + 1, c.Top + 1, std::max(10, c.Width - 2), c.Height - 2);
    }
  }
  SyncScrollBars();
  Repaint();
}

void GanttView::SyncScrollBars() {
  GanttViewWidget* w = GV(*this);
  if (!w) return;
  // Held for the whole update, as setRange as well as setValue can make a bar signal a change.
  syncing_ = true;
  const int page = std::max(1, BodyHeight() / kRowHeight);
  w->vertical_->setRange(0, std::max(0, rowCount_ - page));
  w->vertical_->setPageStep(page);
  w->vertical_->setValue(topRow_);
  w->sheetHorizontal_->setRange(0, MaxLeftColumn());
  w->sheetHorizontal_->setPageStep(1);
  w->sheetHorizontal_->setValue(leftColumn_);
  const double ppd = PixelsPerDay();
  const int chartWidth = std::max(1, Width() - gantt_view_detail::kScrollBarSize - ChartLeft());
  const double span = (rangeLast_ - rangeFirst_) * ppd;
  // Pixels of the range beyond what the chart shows, limited to what an int holds; a long range at
  // a fine scale could pass that.
  const int maxValue = int(std::min(2e9, std::max(0.0, span - chartWidth)));
  // Stretched when the first visible date lies past the normal end. Otherwise the bar would be
  // forced back to a smaller value and no longer stand for the date shown.
  w->horizontal_->setRange(
      0, std::max(maxValue, int(std::clamp((firstDate_ - rangeFirst_) * ppd, 0.0, 2e9))));
  w->horizontal_->setPageStep(chartWidth);
  w->horizontal_->setSingleStep(std::max(1, int(ppd)));
  w->horizontal_->setValue(int(std::clamp((firstDate_ - rangeFirst_) * ppd, 0.0, 2e9)));
  syncing_ = false;
}

// ---------------------------------------------------------------------------------------
// The user

void GanttView::UserKey(GanttViewKey key) {
  if (editing_ && headerColumn_ >= 0) {
    // The header editor takes Enter and Esc; other keys stay in it.
    if (key == GanttViewKey::Enter) PostEditor();
    if (key == GanttViewKey::Escape) HideEditor();
    return;
  }
  const int page = std::max(1, BodyHeight() / kRowHeight);
  const int lastColumn = std::max(0, int(columns_.size()) - 1);
  switch (key) {
    case GanttViewKey::Up:
      SetFocusedCell(focusedRow_ - 1, focusedColumn_);
      return;
    case GanttViewKey::Down:
      SetFocusedCell(focusedRow_ + 1, focusedColumn_);
      return;
    case GanttViewKey::Left:
      SetFocusedCell(focusedRow_, focusedColumn_ - 1);
      return;
    case GanttViewKey::Right:
      SetFocusedCell(focusedRow_, std::min(lastColumn, focusedColumn_ + 1));
      return;
    case GanttViewKey::PageUp:
      SetFocusedCell(focusedRow_ - page, focusedColumn_);
      return;
    case GanttViewKey::PageDown:
      SetFocusedCell(focusedRow_ + page, focusedColumn_);
      return;
    case GanttViewKey::Home:
      SetFocusedCell(focusedRow_, 0);
      return;
    case GanttViewKey::End:
      SetFocusedCell(focusedRow_, lastColumn);
      return;
    case GanttViewKey::F2: {
      if (editing_ || columns_.empty()) return;
      String text;
      // The text to edit may differ from the text shown, for example unformatted; without the
      // callback the shown cell is used.
      if (EditText) {
        text = EditText(focusedRow_, focusedColumn_);
      } else {
        GanttViewRow row;
        FetchRow(focusedRow_, row);
        if (size_t(focusedColumn_) < row.Cells.size()) text = row.Cells[size_t(focusedColumn_)];
      }
      ShowEditor(text, false);
      return;
    }
    case GanttViewKey::Enter:
      // Storing comes first, then the move, so that repeated Enter fills a column downwards. With
      // no editor open, Enter only moves.
      if (editing_) PostEditor();
      SetFocusedCell(focusedRow_ + 1, focusedColumn_);
      return;
    case GanttViewKey::Tab:
    case GanttViewKey::BackTab:
      if (editing_) PostEditor();
      SetFocusedCell(focusedRow_, std::clamp(focusedColumn_ + (key == GanttViewKey::Tab ? 1 : -1),
                                             0, lastColumn));
      return;
    case GanttViewKey::Escape:
      // Drops the edit, then goes on to OnKey, so the adapter hears of Esc whether or not an
      // editor was open.
      HideEditor();
      break;
    case GanttViewKey::ZoomIn:
    case GanttViewKey::ZoomOut: {
      const int before = zoom_;
      // Level 0 is the finest scale, so zooming in lowers the level. At either end the level stays
      // as it is and OnZoom is not called.
      SetZoomLevel(zoom_ + (key == GanttViewKey::ZoomIn ? -1 : 1));
      if (zoom_ != before && OnZoom) OnZoom(zoom_);
      return;
    }
    default:
      if (editing_) return;  // the editor keeps Delete and the others to itself
      break;
  }
  if (OnKey) OnKey(key);
}

void GanttView::UserType(StringView text) {
  if (editing_) {
    if (GanttViewWidget* w = GV(*this)) w->editor_->insert(ToQString(text));
    return;
  }
  // The typed character becomes the whole text of the editor, so typing over a focused cell
  // replaces its content.
  ShowEditor(text, false);
}

void GanttView::UserClick(int x, int y) {
  if (mode_ == GanttViewMode::Timeline) {
    for (size_t i = 0; i < timelineRects_.size(); ++i)
      if (timelineRects_[i].Contains(x, y)) {
        if (OnTimelineClick) OnTimelineClick(i);
        return;
      }
    return;
  }
  int32_t row;
  int column;
  if (!CellAt(x, y, row, column)) return;
  if (column == treeColumn_) {
    GanttViewRow data;
    FetchRow(row, data);
    const Rect c = CellRect(row, column);
    const int glyph = c.Left + 3 + data.Level * gantt_view_detail::kIndent;
    // The clickable strip is a full indent wide, more than the 9 pixel glyph, so it is easier to
    // hit. Toggling leaves the focus where it was.
    if (data.HasChildren && x >= glyph && x < glyph + gantt_view_detail::kIndent) {
      if (editing_) PostEditor();
      if (OnToggleExpand) OnToggleExpand(row);
      return;
    }
  }
  SetFocusedCell(row, column);
  // A handler of the focus change may have opened the editor; taking the focus then would pull it
  // away from the text.
  if (GanttViewWidget* w = GV(*this); w && !editing_) w->setFocus();
}

// Decides by position what a press may turn into, and the order counts: grips come before the
// headers and rows they overlap, or the last pixels of a column would start a column move instead
// of a resize.
void GanttView::UserMouseDown(int x, int y) {
  drag_ = Drag::None;
  dragGap_ = -1;
  if (mode_ == GanttViewMode::Timeline) {
    UserClick(x, y);
    return;
  }
  dragOrigin_ = x;
  if (OnDivider(x)) {
    drag_ = Drag::Divider;  // moves the sheet's share of the width
    return;
  }
  if (OnRowHeaderEdge(x, y)) {
    if (editing_) PostEditor();
    drag_ = Drag::RowHeaderEdge;
    dragWidth_ = rowHeaderWidth_;
    return;
  }
  const int edge = ColumnEdgeAt(x, y);
  if (edge >= 0 && (!CanResizeColumn || CanResizeColumn(edge))) {
    if (editing_) PostEditor();
    drag_ = Drag::ColumnEdge;
    dragIndex_ = edge;
    // The width before the drag. New widths are worked out from it and the distance moved, and
    // UserMouseUp puts it back.
    dragWidth_ = columns_[size_t(edge)].Width;
    return;
  }
  const int header = HeaderColumnAt(x, y);
  if (header >= 0) {
    if (editing_) PostEditor();
    drag_ = Drag::ColumnPending;
    dragIndex_ = header;
    return;
  }
  if (x < rowHeaderWidth_) {
    const int32_t row = RowAt(y);
    if (row < 0) return;
    SetFocusedCell(row, focusedColumn_);
    if (GanttViewWidget* w = GV(*this)) w->setFocus();
    if (!readOnly_) {
      drag_ = Drag::RowPending;
      dragIndex_ = row;
      // Rows are dragged vertically, so here the origin holds y; for the other drags it holds x.
      dragOrigin_ = y;
    }
    return;
  }
  // A task bar or milestone in the chart: pressed to drag it (its right end to resize).
  if (mode_ == GanttViewMode::Chart && !readOnly_ && OnBarDrag && x > ChartLeft()) {
    const int32_t row = RowAt(y);
    if (row >= 0) {
      GanttViewRow data;
      FetchRow(row, data);
      const Rect bar = BarRect(row, data);
      if ((data.Bar == GanttBarKind::Task || data.Bar == GanttBarKind::Milestone) &&
          bar.Width > 0 && x >= bar.Left - 2 && x < bar.Left + bar.Width + 3 && y >= bar.Top &&
          y < bar.Top + bar.Height) {
        UserClick(x, y);
        drag_ = Drag::BarPending;
        dragIndex_ = row;
        dragOrigin_ = x;
        barOffset_ = 0;
        // The last 3 pixels of a task bar and the 2 just past its end resize it; the rest moves
        // it. Bars of 8 pixels or less can only be moved, as the grip would cover too much of
        // them, and milestones have no finish to drag.
        barFinish_ =
            data.Bar == GanttBarKind::Task && x >= bar.Left + bar.Width - 3 && bar.Width > 8;
        return;
      }
    }
  }
  UserClick(x, y);
}

int32_t GanttView::DraggedBarRow() const {
  return drag_ == Drag::Bar ? dragIndex_ : -1;
}

// Turns a dragged distance into days in steps that suit the scale. At 48 pixels a day, 60 pixels
// are 1.25 days and give 1; at 960 pixels a day, 50 pixels are 1.25 hours and give one hour. A
// short drag may give 0, and is then not reported.
double GanttView::BarDragDays(int pixels) const {
  const double days = pixels / PixelsPerDay();
  // Whole days while a day is narrow, whole hours while the scale shows hours.
  if (PixelsPerDay() < 96) return std::round(days);
  return std::round(days * 24) / 24;
}

void GanttView::UserMouseMove(int x, int y) {
  switch (drag_) {
    case Drag::Divider:
      SetSheetWidth(std::max(0, x));
      return;
    case Drag::ColumnEdge:
      // The column follows the pointer while it is dragged; the change is reported on
      // release.
      columns_[size_t(dragIndex_)].Width =
          std::max(gantt_view_detail::kMinColumnWidth, dragWidth_ + x - dragOrigin_);
      // A new width changes where text wraps, so the heights are measured again as the column is
      // dragged.
      heights_.clear();
      Relayout();
      return;
    case Drag::RowHeaderEdge:
      rowHeaderWidth_ = std::max(gantt_view_detail::kMinColumnWidth, dragWidth_ + x - dragOrigin_);
      Relayout();
      return;
    case Drag::ColumnPending:
      if (std::abs(x - dragOrigin_) <= gantt_view_detail::kDragThreshold) return;
      // Falls through, so the move that passes the threshold already shows the drop mark instead
      // of waiting for the next one.
      drag_ = Drag::Column;
      [[fallthrough]];
    case Drag::Column:
      dragGap_ = ColumnGapAt(x);
      Repaint();
      return;
    case Drag::RowPending:
      if (std::abs(y - dragOrigin_) <= gantt_view_detail::kDragThreshold) return;
      drag_ = Drag::Row;
      [[fallthrough]];
    case Drag::Row:
      dragGap_ = RowGapAt(y);
      Repaint();
      return;
    case Drag::BarPending:
      if (std::abs(x - dragOrigin_) <= gantt_view_detail::kDragThreshold) return;
      drag_ = Drag::Bar;
      [[fallthrough]];
    case Drag::Bar:
      barOffset_ = x - dragOrigin_;
      Repaint();
      return;
    case Drag::None:
      return;
  }
}

void GanttView::UserMouseUp(int x, int y) {
  // The release point counts as a last move, so the result is right even if no move event arrived
  // for it. The drag state is then copied and cleared before any callback, so code run from there
  // finds no drag in progress.
  UserMouseMove(x, y);
  const Drag drag = drag_;
  const int32_t gap = dragGap_;
  drag_ = Drag::None;
  dragGap_ = -1;
  // A drop gap before the dragged one's own place is its new position; one after it
  // counts the dragged one out.
  const auto finalPosition = [&](int32_t from) { return gap > from ? gap - 1 : gap; };
  switch (drag) {
    case Drag::ColumnEdge: {
      const int width = columns_[size_t(dragIndex_)].Width;
      // The old width is put back and the new one only reported: the view does not keep it, so the
      // receiver has to set the columns again for it to last. The row header's width is handled
      // alike.
      columns_[size_t(dragIndex_)].Width = dragWidth_;
      heights_.clear();
      Relayout();
      if (width != dragWidth_ && OnColumnResize) OnColumnResize(dragIndex_, width);
      return;
    }
    case Drag::RowHeaderEdge: {
      const int width = rowHeaderWidth_;
      rowHeaderWidth_ = dragWidth_;
      Relayout();
      if (width != dragWidth_ && OnRowHeaderResize) OnRowHeaderResize(width);
      return;
    }
    case Drag::Column: {
      Repaint();
      const int to = finalPosition(dragIndex_);
      if (gap >= 0 && to != dragIndex_ && OnColumnMove) OnColumnMove(dragIndex_, to);
      return;
    }
    case Drag::Row: {
      Repaint();
      const int32_t to = finalPosition(dragIndex_);
      if (gap >= 0 && to != dragIndex_ && OnRowMove) OnRowMove(dragIndex_, to);
      return;
    }
    case Drag::Bar: {
      const double days = BarDragDays(barOffset_);
      barOffset_ = 0;
      Repaint();
      if (days != 0 && OnBarDrag) OnBarDrag(dragIndex_, barFinish_, days);
      return;
    }
    // Pending drags end here as plain clicks. The divider does too, as its moves have already set
    // the sheet's width.
    default:
      return;
  }
}

void GanttView::UserWheel(int steps, bool ctrl) {
  if (ctrl) {
    // Turning the wheel away from the user zooms in; going through UserKey brings the level limits
    // and the OnZoom report with it.
    UserKey(steps < 0 ? GanttViewKey::ZoomIn : GanttViewKey::ZoomOut);
    return;
  }
  const int32_t before = topRow_;
  SetTopRow(topRow_ + 3 * steps);
  // SetTopRow stops at both ends, so a turn that moves nothing is not reported as scrolling.
  if (topRow_ != before && OnScroll) OnScroll();
}

}  // namespace qv::platform::ui
