// The scheduler view over a painted QWidget: the layout of items in day columns (side by
// side where they overlap) and month cells, painting, and the mouse and keys as reports.
#include "platform/ui/views/scheduler_view.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "core/date_time.h"
#include "platform/text/locale_format.h"
#include "platform/ui/canvas_paint_device.h"
#include "platform/ui/qt_bridge.h"

namespace qv::platform::ui {

namespace scheduler_view_detail {

constexpr double kMinutesPerDay = 24 * 60;
constexpr int kEdge = 4;       // how near an edge a press resizes
constexpr int kDragStart = 3;  // how far the mouse moves before a drag starts
// Height of a bar in the month and timeline layouts. Month lanes lie 17 pixels apart (the bar and
// one), timeline lanes 18.
constexpr int kMonthBar = 16;
// The strip at a month cell's top that holds the day's number; bars start below it.
constexpr int kMonthDayLine = 18;
constexpr int kYearMonthColumn = 80;  // the month names of the year view
// The first of a month stands at column 6 at the latest and the month has at most 31 days, so 6 +
// 31 = 37 columns hold any month.
constexpr int kYearColumns = 37;      // a month's days aligned by weekday
constexpr int kAgendaDayLine = 22;
// Also the height of a group's caption line, in the timeline as well as in the agenda.
constexpr int kAgendaItemLine = 20;
constexpr int kAgendaTimeColumn = 110;

QColor Rgb(uint32_t c) {
  return QColor(int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF));
}

// The time of day in the user's short time form, as the editors show it ("9:30 AM",
// "09:30").
QString TimeText(double t) {
  // Rounding to the nearest minute hides the error of the stored fraction. The remainder keeps
  // 23:59:40 from becoming minute 1440: it wraps to 0 and reads as midnight.
  const int minutes = int(std::lround((t - std::floor(t)) * kMinutesPerDay)) % 1440;
  return ToQString(text::FormatDateTimePattern(1 + minutes / kMinutesPerDay,
                                               text::UserFormatSettings().ShortTimeFormat));
}

// The ruler's hour: the hour alone on a 12-hour clock ("8 AM"), else hours and minutes.
QString HourText(int minute) {
  const String pattern = text::UserFormatSettings().ShortTimeFormat;
  // A lower-case 'a' (the AM/PM mark) or 'h' in the user's pattern is taken as the sign of a
  // 12-hour clock.
  const bool twelve = pattern.find(u'a') != String::npos || pattern.find(u'h') != String::npos;
  return twelve ? ToQString(text::FormatDateTimePattern(1 + minute / kMinutesPerDay, u"h a"))
                : TimeText(minute / kMinutesPerDay);
}

SchedulerShift ShiftOf(Qt::KeyboardModifiers m) {
  return {bool(m & Qt::ShiftModifier), bool(m & Qt::ControlModifier)};
}

MouseButton ButtonOf(Qt::MouseButton b) {
  return b == Qt::RightButton    ? MouseButton::Right
         : b == Qt::MiddleButton ? MouseButton::Middle
                                 : MouseButton::Left;
}

// Lanes for spans [first, last] given in order of their start: each span takes the first
// lane free at its start; returns the lane of each and the number of lanes.
template <typename Span>
int AssignLanes(const std::vector<Span>& spans, std::vector<int>& lanes) {
  // Both ends are inclusive, so a lane is free only when its last index lies before the new start.
  // Spans 0-2, 1-1 and 3-4 get lanes 0, 1 and 0, and the result is 2. The spans must come sorted
  // by start, because a lane remembers only its latest end.
  std::vector<int> laneEnd;  // the last index each lane holds
  lanes.assign(spans.size(), 0);
  for (size_t i = 0; i < spans.size(); ++i) {
    size_t lane = 0;
    while (lane < laneEnd.size() && laneEnd[lane] >= spans[i].first) ++lane;
    if (lane == laneEnd.size()) laneEnd.push_back(0);
    laneEnd[lane] = spans[i].last;
    lanes[i] = int(lane);
  }
  return int(laneEnd.size());
}

// One bar to place: an index into the view's items and an inclusive range of day indices. One item
// may yield several of these, for instance where a bar breaks at a week's end.
struct DaySpan {
  size_t item;
  int first, last;  // day indices covered
};

}  // namespace scheduler_view_detail

// The native widget behind a SchedulerView. It turns Qt events into the view's User... calls in
// widget pixels, owns the grid's scroll bar, and paints from the state the view laid out. It keeps
// no scheduler state of its own, and its event handlers test owner_ because Detach may have
// cleared it.
class SchedulerViewWidget : public QWidget {
 public:
  explicit SchedulerViewWidget(SchedulerView* owner) : owner_(owner) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Qt does not erase the background of an opaque widget, so paintEvent has to cover every pixel
    // itself; it starts with a white fill for that reason.
    setAttribute(Qt::WA_OpaquePaintEvent);
    bar_ = new QScrollBar(Qt::Vertical, this);
    // Without focus on the bar, a click on it leaves the keyboard with the grid.
    bar_->setFocusPolicy(Qt::NoFocus);
    bar_->hide();
    // SyncBar's own setRange and setValue also emit this signal. The syncing_ flag drops those, so
    // only a move by the user reaches SetTopRow; otherwise the bar would start a layout from
    // inside the layout that is updating it.
    QObject::connect(bar_, &QScrollBar::valueChanged, this, [this](int value) {
      if (!syncing_ && owner_) owner_->SetTopRow(value);
    });
  }
  // Called by the view's destructor. Events that still reach the widget afterwards find no owner
  // and are left alone.
  void Detach() { owner_ = nullptr; }
  // The grid's scroll bar follows the rows: shown beside the grid while they do not all fit.
  void SyncBar() {
    if (!owner_) return;
    const SchedulerView& v = *owner_;
    const int top = v.VisibleGridTop();
    // At least one row counts as visible, so a very low widget still gets a usable page step.
    const int visible = std::max(1, (height() - top) / SchedulerView::kRowHeight);
    const bool show = v.ScrollBarWidth() > 0;
    syncing_ = true;
    if (show) {
      bar_->setGeometry(width() - SchedulerView::kScrollBarWidth, top,
                        SchedulerView::kScrollBarWidth, std::max(1, height() - top));
      // The last position is the top row that still fills the page: 48 rows with 20 visible give 0
      // to 28. SetTopRow clamps to the same bound, so the bar and the view agree.
      bar_->setRange(0, std::max(0, v.RowCount() - visible));
      bar_->setPageStep(visible);
      bar_->setSingleStep(1);
      bar_->setValue(v.topRow_);
    }
    bar_->setVisible(show);
    syncing_ = false;
  }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    if (!owner_) return;
    // SetTopRow returns early when the row stays the same, so the Relayout after it is needed for
    // the new size in that case.
    owner_->SetTopRow(owner_->topRow_);  // the rows that fit may have changed
    owner_->Relayout();
  }
  void showEvent(QShowEvent* e) override {
    QWidget::showEvent(e);
    // ScrollBarWidth is 0 while the widget is hidden, so a layout made before the first show used
    // the full width for the columns.
    if (owner_) owner_->Relayout();  // the scroll bar may take its room now
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (!owner_) return;
    const QPoint p = e->position().toPoint();
    owner_->UserMouseDown(scheduler_view_detail::ButtonOf(e->button()), p.x(), p.y(),
                          scheduler_view_detail::ShiftOf(e->modifiers()));
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!owner_) return;
    const QPoint p = e->position().toPoint();
    owner_->UserMouseMove(p.x(), p.y(), scheduler_view_detail::ShiftOf(e->modifiers()));
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!owner_) return;
    const QPoint p = e->position().toPoint();
    owner_->UserMouseUp(scheduler_view_detail::ButtonOf(e->button()), p.x(), p.y(),
                        scheduler_view_detail::ShiftOf(e->modifiers()));
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    // Qt sends this in place of the second press, so the view has already had a UserMouseDown for
    // the first one.
    if (!owner_ || e->button() != Qt::LeftButton) return;
    const QPoint p = e->position().toPoint();
    owner_->UserDoubleClick(p.x(), p.y());
  }
  void wheelEvent(QWheelEvent* e) override {
    if (!owner_) return;
    // Qt reports 120 for one notch, positive away from the user. One such notch gives one step and
    // moves the grid three rows towards its start.
    const int steps = e->angleDelta().y() / 120;
    if (steps) owner_->UserScroll(-3 * steps);
  }
  // Copy, cut and paste are matched as the platform's standard shortcuts before the plain keys are
  // looked at. Keys the view does not use go on to QWidget, which lets the parent have them.
  void keyPressEvent(QKeyEvent* e) override {
    if (!owner_) return;
    if (e->matches(QKeySequence::Copy))
      owner_->UserKey(SchedulerKey::Copy);
    else if (e->matches(QKeySequence::Cut))
      owner_->UserKey(SchedulerKey::Cut);
    else if (e->matches(QKeySequence::Paste))
      owner_->UserKey(SchedulerKey::Paste);
    else if (e->key() == Qt::Key_Delete)
      owner_->UserKey(SchedulerKey::Delete);
    else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
      owner_->UserKey(SchedulerKey::Enter);
    else if (e->key() == Qt::Key_Escape)
      owner_->UserKey(SchedulerKey::Escape);
    else
      QWidget::keyPressEvent(e);
  }

 public:
  // The view as laid out at width x height.
  static void PaintView(QPainter& p, const SchedulerView& v, int width, int height);

 private:
  // Not owned; null once the view has detached.
  SchedulerView* owner_;
  QScrollBar* bar_ = nullptr;  // owned by the widget as its child
  // True while SyncBar changes the bar, so that its valueChanged signals are not taken for the
  // user's.
  bool syncing_ = false;
};

namespace {
// The cast holds because the view's constructor installs a SchedulerViewWidget as its native
// widget. Callers test the result for null before using it.
SchedulerViewWidget* SV(const Widget& w) {
  return static_cast<SchedulerViewWidget*>(NativeWidget(w));
}
}  // namespace

void SchedulerViewWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  if (owner_) PaintView(p, *owner_, width(), height());
}

// Draws back to front: the layout's grid and headers, the group captions, the marked range, then
// the items, so later parts cover earlier ones. It only reads what Relayout stored and is static,
// so the widget and PaintOn get the same picture from one routine. The width and height should be
// those the view was laid out for, as the item rectangles are already fixed.
void SchedulerViewWidget::PaintView(QPainter& p, const SchedulerView& v, int width, int height) {
  using namespace scheduler_view_detail;
  const QColor line(0xD0, 0xD0, 0xD0), header(0xF0, 0xF0, 0xF0), text(0x20, 0x20, 0x20);
  // The host's DayHeaderText decides a day's caption when it is set; otherwise the caption is the
  // day of the month.
  const auto headerText = [&](double day) {
    if (v.DayHeaderText) return ToQString(v.DayHeaderText(day));
    int32_t y, m, d;
    core::DecodeDate(day, y, m, d);
    return QString::number(d);
  };
  if (v.layout_ == SchedulerViewLayout::DayColumns) {
    // gridTop is where row 0 would lie and moves up as the grid scrolls; visibleTop is the fixed
    // edge under the headers. Scrolled by 4 rows, gridTop is 4 row heights above visibleTop.
    const int gridTop = v.GridTop(), visibleTop = v.VisibleGridTop();
    const int rows = v.RowCount();
    p.setPen(text);
    // Starting at topRow_ puts the first line drawn exactly at visibleTop, so no row is drawn
    // under the headers.
    for (int r = v.topRow_; r < rows; ++r) {
      const int minute = v.firstMinute_ + r * v.scale_;
      const int y = gridTop + r * SchedulerView::kRowHeight;
      if (y >= height) break;
      p.setPen(line);
      p.drawLine(0, y, width, y);
      // Only rows that start on a full hour get a label: from 8:00 at 30 minutes a row, every
      // second one.
      if (minute % 60 == 0) {
        p.setPen(text);
        p.drawText(QRect(2, y, SchedulerView::kRulerWidth - 4, SchedulerView::kRowHeight),
                   Qt::AlignRight | Qt::AlignVCenter, scheduler_view_detail::HourText(minute));
      }
    }
    // The fill reaches down to visibleTop, so the all-day area takes the header's colour too.
    p.fillRect(0, 0, width, visibleTop, header);
    const int groups = v.GroupCount(), w = v.ColumnWidth(), hh = SchedulerView::kHeaderHeight;
    const int days = int(v.days_.size());
    for (size_t d = 0; d < v.days_.size(); ++d) {
      for (int g = 0; g < groups; ++g) {
        // Row 0 is used just for the column's left edge and width; its top moves with scrolling
        // and is not read here.
        const Rect c = v.GroupSlotRect(d, g, 0);
        // The outer blocks' lines run through both header lines, the inner ones below.
        const bool outer = groups == 1 || (v.groupsDateFirst_ ? g == 0 : d == 0);
        p.setPen(line);
        p.drawLine(c.Left, outer ? 0 : hh, c.Left, height);
        if (groups == 1) {
          p.setPen(text);
          p.drawText(QRect(c.Left + 2, 0, c.Width - 4, hh), Qt::AlignCenter,
                     headerText(v.days_[d]));
        } else if (v.groupsDateFirst_) {
          p.setPen(text);
          // By date, a day's caption is drawn once, with its first group, and centred over all of
          // that day's group columns.
          if (g == 0)
            p.drawText(QRect(c.Left + 2, 0, groups * w - 4, hh), Qt::AlignCenter,
                       headerText(v.days_[d]));
          p.drawText(QRect(c.Left + 2, hh, w - 4, hh), Qt::AlignCenter,
                     ToQString(v.groups_[size_t(g)]));
        } else {
          p.setPen(text);
          // By resource, a group's caption is drawn once, with the first day, and centred over all
          // of that group's days.
          if (d == 0)
            p.drawText(QRect(c.Left + 2, 0, days * w - 4, hh), Qt::AlignCenter,
                       ToQString(v.groups_[size_t(g)]));
          p.drawText(QRect(c.Left + 2, hh, w - 4, hh), Qt::AlignCenter, headerText(v.days_[d]));
        }
      }
    }
    if (groups > 1) {
      p.setPen(line);
      p.drawLine(SchedulerView::kRulerWidth, hh, width, hh);
    }
  } else if (v.layout_ == SchedulerViewLayout::Timeline) {
    p.fillRect(0, 0, width, 2 * SchedulerView::kHeaderHeight, header);
    const int sw = v.TimelineSlotWidth(), rows = v.RowCount();
    for (size_t d = 0; d < v.days_.size(); ++d) {
      const Rect c = v.DayCellRect(d);
      p.setPen(text);
      p.drawText(QRect(c.Left + 2, 0, c.Width - 4, SchedulerView::kHeaderHeight), Qt::AlignCenter,
                 headerText(v.days_[d]));
      for (int r = 0; r < rows; ++r) {
        const int x = c.Left + r * sw, minute = v.firstMinute_ + r * v.scale_;
        // The first slot of a day gets a dark line from the very top, which separates the days;
        // the other slot lines start below the day captions.
        p.setPen(r == 0 ? text : line);
        p.drawLine(x, r == 0 ? 0 : SchedulerView::kHeaderHeight, x, height);
        // An hour number is drawn only where an hour is at least 28 pixels wide. With 30-minute
        // slots of 10 pixels an hour has 20 and stays bare; with slots of 14 it has 28 and is
        // labelled.
        if (minute % 60 == 0 && sw * 60 / v.scale_ >= 28) {
          p.setPen(text);
          p.drawText(QRect(x + 2, SchedulerView::kHeaderHeight, 40, SchedulerView::kHeaderHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, QString::number(minute / 60));
        }
      }
    }
  } else if (v.layout_ == SchedulerViewLayout::Year) {
    // The same row height as in DayCellRect's year case; the two must change together or the month
    // names drift away from their rows.
    const int h = std::max(1, (height - SchedulerView::kHeaderHeight) / 12);
    QString monthNames[12];
    for (size_t d = 0; d < v.days_.size(); ++d) {
      const Rect c = v.DayCellRect(d);
      p.setPen(line);
      p.drawRect(c.Left, c.Top, c.Width, c.Height);
      p.setPen(text);
      p.drawText(QRect(c.Left + 1, c.Top, c.Width - 2, 14), Qt::AlignLeft | Qt::AlignTop,
                 headerText(v.days_[d]));
      int32_t y, m, day;
      core::DecodeDate(v.days_[d], y, m, day);
      // A month's name is noted when its first day is among the shown days. The row of a month
      // without that day keeps an empty name.
      if (day == 1) monthNames[m - 1] = QLocale().standaloneMonthName(m);
    }
    for (int m = 0; m < 12; ++m)
      p.drawText(QRect(2, SchedulerView::kHeaderHeight + m * h, kYearMonthColumn - 4, h),
                 Qt::AlignLeft | Qt::AlignVCenter, monthNames[m]);
  } else if (v.layout_ == SchedulerViewLayout::Agenda) {
    // LayoutAgenda listed only days that hold items, so days without any get no header here.
    for (const auto& [index, top] : v.agendaDays_) {
      p.fillRect(0, top, width, kAgendaDayLine, header);
      p.setPen(text);
      p.drawText(QRect(4, top, width - 8, kAgendaDayLine), Qt::AlignLeft | Qt::AlignVCenter,
                 headerText(v.days_[index]));
    }
  } else {
    // The weekday names over the month's columns (a shared weekend column names both); grouped,
    // a line of group captions over each group's month (by resource) or under each weekday
    // over its groups' columns (by date).
    const int groups = v.GroupCount(), hh = SchedulerView::kHeaderHeight;
    const int top = v.TopHeaderHeight();
    p.fillRect(0, 0, width, top, header);
    p.setPen(text);
    const QLocale locale;
    // Grouped by resource, the first header line holds the group captions and the weekday names
    // move to the second.
    const int dayLine = groups > 1 && !v.groupsDateFirst_ ? hh : 0;
    for (int g = 0; g < groups; ++g) {
      // The first seven days are the first week row, and their weekdays name the columns for all
      // weeks.
      for (size_t d = 0; d < std::min<size_t>(7, v.days_.size()); ++d) {
        // Sunday has no column of its own when the weekend is shared; Saturday's caption names
        // both.
        if (v.WeekendShared(d) && d == 6) continue;
        const Rect c = v.GroupCellRect(d, g);
        if (groups > 1 && !v.groupsDateFirst_ && d == 0) {
          // Index 6 is valid even with fewer than seven days, because GroupCellRect computes the
          // cell from the index alone.
          const Rect lastCell = v.GroupCellRect(6, g);
          p.setPen(line);
          p.drawLine(c.Left, 0, c.Left, top);
          p.setPen(text);
          p.drawText(QRect(c.Left + 2, 0, lastCell.Left + lastCell.Width - c.Left - 4, hh),
                     Qt::AlignCenter, ToQString(v.groups_[size_t(g)]));
        }
        if (groups > 1 && v.groupsDateFirst_) {
          p.setPen(line);
          p.drawLine(c.Left, g == 0 ? 0 : hh, c.Left, top);
          p.setPen(text);
          p.drawText(QRect(c.Left + 2, hh, c.Width - 4, hh), Qt::AlignCenter,
                     ToQString(v.groups_[size_t(g)]));
          // The weekday's name is drawn once, with the first group, and spans all the group
          // columns of that day.
          if (g != 0) continue;
        }
        // core::DayOfWeek counts Sunday as 0, while QLocale numbers Monday to Sunday 1 to 7.
        const int qtDay = core::DayOfWeek(v.days_[d]) == 0 ? 7 : core::DayOfWeek(v.days_[d]);
        QString name = locale.dayName(qtDay, QLocale::ShortFormat);
        if (v.WeekendShared(d) && d == 5)
          name += QStringLiteral("/") + locale.dayName(7, QLocale::ShortFormat);
        const int span = v.groupsDateFirst_ ? groups * c.Width : c.Width;
        p.drawText(QRect(c.Left, dayLine, span, hh), Qt::AlignCenter, name);
      }
    }
    for (size_t d = 0; d < v.days_.size(); ++d) {
      for (int g = 0; g < groups; ++g) {
        const Rect c = v.GroupCellRect(d, g);
        p.setPen(line);
        if (groups > 1 && v.groupsDateFirst_) {
          // One day line over the day's group columns, their separators below it.
          if (g > 0) {
            p.drawLine(c.Left, c.Top + kMonthDayLine, c.Left, c.Top + c.Height);
            continue;
          }
          p.drawRect(c.Left, c.Top, groups * c.Width, c.Height);
          p.setPen(text);
          p.drawText(QRect(c.Left + 2, c.Top, groups * c.Width - 4, kMonthDayLine),
                     Qt::AlignLeft | Qt::AlignVCenter, headerText(v.days_[d]));
          continue;
        }
        p.drawRect(c.Left, c.Top, c.Width, c.Height);
        p.setPen(text);
        p.drawText(QRect(c.Left + 2, c.Top, c.Width - 4, kMonthDayLine),
                   Qt::AlignLeft | Qt::AlignVCenter, headerText(v.days_[d]));
      }
    }
  }
  // The group captions over the timeline's bands and the agenda's groups of a day.
  for (const auto& [group, top] : v.groupLines_) {
    p.setPen(line);
    p.drawLine(0, top, width, top);
    p.setPen(text);
    // Agenda captions are set in further so that they read as parts of the day whose header stands
    // above them.
    const int indent = v.layout_ == SchedulerViewLayout::Agenda ? 16 : 4;
    p.drawText(QRect(indent, top, width - indent - 4, kAgendaItemLine),
               Qt::AlignLeft | Qt::AlignVCenter, ToQString(v.groups_[size_t(group)]));
  }
  // The marked time range.
  if (v.selFinish_ > v.selStart_) {
    for (size_t d = 0; d < v.days_.size(); ++d) {
      if (v.layout_ == SchedulerViewLayout::Timeline) {
        for (int r = 0; r < v.RowCount(); ++r) {
          // The slot's time is built from a division and may miss the selection's bounds by a
          // rounding error. The tolerance of 1e-9 day, under a tenth of a millisecond, makes equal
          // times compare as equal. The range is half open: 9:00 to 10:00 at 30 minutes marks the
          // 9:00 and 9:30 slots, not the 10:00 one.
          const double t = v.days_[d] + (v.firstMinute_ + r * v.scale_) / kMinutesPerDay;
          if (t + 1e-9 < v.selStart_ || t + 1e-9 >= v.selFinish_) continue;
          const Rect s = v.SlotRect(d, r);
          p.fillRect(s.Left + 1, s.Top, s.Width - 1, s.Height, QColor(0xCC, 0xE4, 0xF7));
        }
        continue;
      }
      if (v.layout_ != SchedulerViewLayout::DayColumns) {
        // Layouts made of whole days mark a day when its midnight lies in the range, so a range
        // from 9:00 to 10:00 marks no cell there.
        if (v.days_[d] >= v.selStart_ && v.days_[d] < v.selFinish_) {
          for (int g = 0; g < v.GroupCount(); ++g) {
            if (!v.MarkedGroup(g)) continue;
            const Rect c = v.GroupCellRect(d, g);
            p.fillRect(c.Left + 1, c.Top + 1, c.Width - 1, kMonthDayLine - 1,
                       QColor(0xCC, 0xE4, 0xF7));
          }
        }
        continue;
      }
      for (int r = v.topRow_; r < v.RowCount(); ++r) {
        const double t = v.days_[d] + (v.firstMinute_ + r * v.scale_) / kMinutesPerDay;
        if (t + 1e-9 < v.selStart_ || t + 1e-9 >= v.selFinish_) continue;
        for (int g = 0; g < v.GroupCount(); ++g) {
          if (!v.MarkedGroup(g)) continue;
          const Rect s = v.GroupSlotRect(d, g, r);
          // Starting one pixel in leaves the grid lines on the slot's left and top visible.
          p.fillRect(s.Left + 1, s.Top + 1, s.Width - 1, s.Height - 1, QColor(0xCC, 0xE4, 0xF7));
        }
      }
    }
  }
  // The items, clones last so they stay on top.
  for (int pass = 0; pass < 2; ++pass) {
    for (const SchedulerView::Placed& placed : v.placed_) {
      const SchedulerViewItem& item = v.items_[placed.item];
      if (item.Clone != (pass == 1)) continue;
      const Rect& r = placed.rect;
      const QRect qr(r.Left, r.Top, r.Width, r.Height);
      // Timed items of the day columns stay inside the visible grid.
      const bool clipped = v.layout_ == SchedulerViewLayout::DayColumns && r.Top >= v.GridTop() &&
                           !(item.AllDay || item.Finish - item.Start >= 1.0);
      // A clip rectangle stays set on the painter, so the other branch has to switch it off.
      // Without that, all-day bars drawn after a timed item would be cut away, since they lie
      // above the visible grid.
      if (clipped)
        p.setClipRect(0, v.VisibleGridTop(), width, height - v.VisibleGridTop());
      else
        p.setClipping(false);
      p.fillRect(qr, Rgb(item.Color));
      p.setPen(item.Selected ? QPen(Qt::black, 2) : QPen(QColor(0x80, 0x80, 0x80), 1));
      // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and height;
      // shrinking it by one keeps the frame inside the item.
      p.drawRect(qr.adjusted(0, 0, -1, -1));
      p.setPen(text);
      QString caption = ToQString(item.Caption);
      if (!item.Location.empty()) caption += QStringLiteral(" (") + ToQString(item.Location) + ')';
      if (v.layout_ == SchedulerViewLayout::Agenda) {
        // The time goes to the left of the item's own rectangle, which LayoutAgenda starts at
        // kAgendaTimeColumn.
        const QString when =
            item.AllDay ? QStringLiteral("All day")
                        : TimeText(item.Start) + QStringLiteral(" - ") + TimeText(item.Finish);
        p.drawText(QRect(4, r.Top, kAgendaTimeColumn - 8, r.Height),
                   Qt::AlignLeft | Qt::AlignVCenter, when);
      }
      // The 14 pixels kept free on the right hold the series mark, so a long caption does not run
      // into it.
      const QRect textRect = qr.adjusted(3, 1, -14, -1);
      p.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, caption);
      if (item.Recurring || item.Exception) {
        // The series mark: a ring, struck through for a changed occurrence.
        const QRect mark(qr.right() - 11, qr.top() + 3, 8, 8);
        p.drawEllipse(mark);
        if (item.Exception) p.drawLine(mark.bottomLeft(), mark.topRight());
      }
    }
  }
}

// The base starts without a native widget; the widget made here keeps a plain pointer back to the
// view, which the destructor has to cut.
SchedulerView::SchedulerView() : Widget(nullptr) {
  SetNative(new SchedulerViewWidget(this));
}

SchedulerView::~SchedulerView() {
  if (SchedulerViewWidget* w = SV(*this)) w->Detach();
}

void SchedulerView::PaintOn(graphics::Canvas& canvas, double originX, double originY,
                            double scale) const {
  // The device spans the view's own size in its pixels and takes the scale and origin, so
  // PaintView can work in the same coordinates as on screen.
  CanvasPaintDevice device(canvas, Width(), Height(), scale, originX, originY);
  QPainter p(&device);
  // The widget's font is taken over so that captions have the screen's proportions to the boxes
  // laid out for them.
  if (SchedulerViewWidget* w = SV(*this)) p.setFont(w->font());
  p.fillRect(0, 0, Width(), Height(), Qt::white);
  SchedulerViewWidget::PaintView(p, *this, Width(), Height());
}

// The days must come in ascending order: DayIndexOf and CoveredDays search them by bisection. The
// year and month layouts also count on consecutive days, as they step through months and weeks by
// index.
void SchedulerView::SetLayout(SchedulerViewLayout layout, std::vector<double> days) {
  layout_ = layout;
  days_ = std::move(days);
  // Whole days are needed because DayIndexOf compares for equality with a floored time.
  for (double& d : days_) d = std::floor(d);
  Relayout();
}

void SchedulerView::SetTimeScale(int minutes) {
  // The lower bound of 1 keeps the divisions by scale_ defined.
  scale_ = std::clamp(minutes, 1, 60);
  Relayout();
}

void SchedulerView::SetVisibleMinutes(int firstMinute, int lastMinute) {
  // The last minute is held at least one after the first, so RowCount is at least 1. A call with
  // 600 and 300 gives 600 to 601.
  firstMinute_ = std::clamp(firstMinute, 0, 24 * 60 - 1);
  lastMinute_ = std::clamp(lastMinute, firstMinute_ + 1, 24 * 60);
  Relayout();
}

void SchedulerView::SetItems(std::vector<SchedulerViewItem> items) {
  // Items are known by their position in this list, in placed_ and in the callbacks alike.
  // Replacing the list gives the indices a new meaning, so the layout is rebuilt at once.
  items_ = std::move(items);
  Relayout();
}

void SchedulerView::UpdateItem(size_t index, const SchedulerViewItem& item) {
  // An index past the end is ignored.
  if (index >= items_.size()) return;
  items_[index] = item;
  Relayout();
}

void SchedulerView::SetSelection(double start, double finish) {
  selStart_ = start;
  // A finish before the start gives an empty range, which is drawn as no mark. OnSelectionChanged
  // is called on every call, even when the range stays the same; only a repaint is needed because
  // the mark moves no item.
  selFinish_ = std::max(start, finish);
  Repaint();
  if (OnSelectionChanged) OnSelectionChanged(selStart_, selFinish_);
}

int SchedulerView::RowCount() const {
  // Rounds up so that a part of a slot at the end gets a row: 8:00 to 18:15 at 30 minutes is 615
  // minutes, and (615 + 29) / 30 gives 21 rows.
  return (lastMinute_ - firstMinute_ + scale_ - 1) / scale_;
}

int SchedulerView::VisibleGridTop() const {
  // Depends on the all-day lanes counted by the last LayoutDayColumns, so it can change with the
  // items.
  return TopHeaderHeight() + AllDayAreaHeight();
}

int SchedulerView::GridTop() const {
  // The top of row 0, which may be negative when the grid is scrolled. Adding row * kRowHeight to
  // it gives the place of any row, shown or not.
  return VisibleGridTop() - topRow_ * kRowHeight;
}

void SchedulerView::SetTopRow(int row) {
  const int visible = std::max(1, (Height() - VisibleGridTop()) / kRowHeight);
  // The upper bound keeps the last page full: with 48 rows and 20 visible, asking for 40 gives 28.
  // When all rows fit, the result is 0.
  const int top = std::clamp(row, 0, std::max(0, RowCount() - visible));
  // The early return also ends the exchange with the scroll bar once both hold the same row.
  if (top == topRow_) return;
  topRow_ = top;
  Relayout();
}

void SchedulerView::ScrollToMinute(int minute) {
  // A minute inside a slot goes to the row holding it, and SetTopRow clamps minutes outside the
  // shown hours.
  SetTopRow((minute - firstMinute_) / scale_);
}

void SchedulerView::ScrollIntoView(double time) {
  if (layout_ != SchedulerViewLayout::DayColumns) return;
  const int minute = int(std::lround((time - std::floor(time)) * 1440)) % 1440;
  // A time outside the shown hours counts as the nearest end of them. With 8:00 as the first
  // minute and 30-minute rows, 9:40 is minute 580, and (580 - 480) / 30 gives row 3.
  const int row = (std::clamp(minute, firstMinute_, lastMinute_) - firstMinute_) / scale_;
  const int visible = std::max(1, (Height() - VisibleGridTop()) / kRowHeight);
  // A row of what comes before it above, where there is one.
  if (row < topRow_ || row >= topRow_ + visible) SetTopRow(row - 1);
}

int SchedulerView::ScrollBarWidth() const {
  const SchedulerViewWidget* w = SV(*this);
  // Only a view on screen scrolls; a printing view lays out the rows it is given.
  if (!w || !w->isVisible() || layout_ != SchedulerViewLayout::DayColumns || days_.empty())
    return 0;
  // The height left for rows shrinks as all-day lanes are added, so more all-day items can bring
  // the bar up.
  const int visible = std::max(1, (Height() - VisibleGridTop()) / kRowHeight);
  return RowCount() > visible ? kScrollBarWidth : 0;
}

void SchedulerView::UserScroll(int rows) {
  if (layout_ == SchedulerViewLayout::DayColumns) SetTopRow(topRow_ + rows);
}

// The width of one day, or of one group's column within a day where the layout splits days by
// group. It is 0 only without days; otherwise it is at least 1, which TimeAt and GroupAt need
// because they divide by it. A month 1400 pixels wide with two groups has 1400 / (7 * 2) = 100.
int SchedulerView::ColumnWidth() const {
  using namespace scheduler_view_detail;
  if (days_.empty()) return 0;
  switch (layout_) {
    case SchedulerViewLayout::Month:
      return std::max(1, Width() / (MonthColumns() * GroupCount()));
    case SchedulerViewLayout::Timeline:
      return TimelineSlotWidth() * RowCount();
    case SchedulerViewLayout::Year:
      return std::max(1, (Width() - kYearMonthColumn) / kYearColumns);
    case SchedulerViewLayout::Agenda:
      return Width();
    default:
      return std::max(
          1, (Width() - kRulerWidth - ScrollBarWidth()) / (int(days_.size()) * GroupCount()));
  }
}

// Counts the groups that split the columns and is at least 1, so it can be divided by. The
// timeline and the agenda stack their groups instead and read groups_ directly; for them the count
// here is 1.
int SchedulerView::GroupCount() const {
  const bool split =
      layout_ == SchedulerViewLayout::DayColumns || layout_ == SchedulerViewLayout::Month;
  return split && !groups_.empty() ? int(groups_.size()) : 1;
}

bool SchedulerView::MarkedGroup(int group) const {
  // The marked range shows in the group it was marked in (in every group without one).
  return GroupCount() == 1 || selGroup_ < 0 || group == selGroup_;
}

int SchedulerView::MonthColumns() const {
  // The first week row decides for the whole month whether Saturday and Sunday share a column.
  return compressWeekends_ && WeekendShared(0) ? 6 : 7;
}

int SchedulerView::ColumnIndex(size_t day, int group) const {
  const int groups = GroupCount();
  group = std::clamp(group, 0, groups - 1);
  // With 3 days and 2 groups, day 1 of group 1 is column 1 * 2 + 1 = 3 by date and 1 * 3 + 1 = 4
  // by resource. TimeAt and GroupAt undo this formula, so a change here must be made there too.
  return groupsDateFirst_ ? int(day) * groups + group : group * int(days_.size()) + int(day);
}

int SchedulerView::TopHeaderHeight() const {
  return GroupCount() > 1 ? 2 * kHeaderHeight : kHeaderHeight;
}

void SchedulerView::SetGroups(std::vector<String> captions, bool dateFirst) {
  groups_ = std::move(captions);
  groupsDateFirst_ = dateFirst;
  // An old group index could point at another group in the new list; -1 shows the mark in all
  // groups instead.
  selGroup_ = -1;
  Relayout();
}

bool SchedulerView::WeekendShared(size_t day) const {
  // Saturday and Sunday neighbours in the week row of `day`: the week starts on Monday.
  if (layout_ != SchedulerViewLayout::Month || !compressWeekends_ || days_.empty()) return false;
  // Steps back to the first day of the week row: day 9 belongs to the row that starts at day 7.
  const size_t rowStart = day / 7 * 7;
  return rowStart < days_.size() && core::DayOfWeek(days_[rowStart]) == 1;
}

void SchedulerView::SetCompressWeekends(bool compress) {
  compressWeekends_ = compress;
  Relayout();
}

int SchedulerView::TimelineSlotWidth() const {
  // At least one slot is assumed so that a view without days does not divide by zero.
  const int slotCount = std::max(1, int(days_.size()) * RowCount());
  // 5 days of 48 rows are 240 slots, so 1200 pixels give 5 each. The floor of 2 pixels lets a long
  // range run past the right edge rather than vanish.
  return std::max(2, Width() / slotCount);
}

int SchedulerView::TimelineSlot(double time, bool end) const {
  // The slot index along the timeline of a time (the slot before it for an end), clipped
  // to the shown hours of its day.
  const double day = std::floor(time - (end ? 1e-9 : 0));
  // The small step back above puts an end at midnight on the day that is closing, not on the next
  // one.
  const int d = DayIndexOf(day);
  // A time before the first shown day gives -1; one on another day that is not shown gives the
  // total number of slots. LayoutTimeline takes both as beyond the ends. The call needs at least
  // one day, which Relayout checks.
  if (d < 0) return day < days_.front() ? -1 : int(days_.size()) * RowCount();
  // To the second, so a time on a slot boundary lands on it.
  const double minute = std::clamp(std::round((time - day) * 1440.0 * 60) / 60,
                                   double(firstMinute_), double(lastMinute_));
  const double position = (minute - firstMinute_) / scale_;
  // An end on a slot boundary belongs to the slot before it. From 8:00 at 30 minutes, 9:00 to
  // 10:00 has the positions 2 and 4: the start is slot 2, the end ceil(4) - 1 = 3, and the bar
  // covers slots 2 and 3.
  int slot = end ? int(std::ceil(position)) - 1 : int(std::floor(position));
  slot = std::clamp(slot, end ? -1 : 0, RowCount() - 1);
  return d * RowCount() + slot;
}

// In the other two layouts, year and agenda, items can be clicked and opened but a press does not
// become a drag.
bool SchedulerView::CanDrag() const {
  return layout_ == SchedulerViewLayout::DayColumns || layout_ == SchedulerViewLayout::Month ||
         layout_ == SchedulerViewLayout::Timeline;
}

int SchedulerView::AllDayAreaHeight() const {
  return layout_ == SchedulerViewLayout::DayColumns ? allDayRows_ * kAllDayRowHeight : 0;
}

Rect SchedulerView::SlotRect(size_t day, int row) const {
  using namespace scheduler_view_detail;
  if (layout_ == SchedulerViewLayout::Timeline) {
    const int sw = TimelineSlotWidth();
    const int top = 2 * kHeaderHeight;
    return {(int(day) * RowCount() + row) * sw, top, sw, std::max(1, Height() - top)};
  }
  // Month, year and agenda have no slots within a day, so the row is ignored and the day's cell
  // stands for it.
  if (layout_ != SchedulerViewLayout::DayColumns) return DayCellRect(day);
  return GroupSlotRect(day, 0, row);
}

Rect SchedulerView::GroupSlotRect(size_t day, int group, int row) const {
  const int w = ColumnWidth();
  const int top = GridTop() + row * kRowHeight;
  return {kRulerWidth + ColumnIndex(day, group) * w, top, w, kRowHeight};
}

Rect SchedulerView::DayCellRect(size_t day) const {
  using namespace scheduler_view_detail;
  const int w = ColumnWidth();
  switch (layout_) {
    case SchedulerViewLayout::DayColumns:
      return {kRulerWidth + ColumnIndex(day, 0) * w, TopHeaderHeight(), w,
              Height() - TopHeaderHeight()};
    case SchedulerViewLayout::Timeline:
      return {int(day) * w, kHeaderHeight, w, Height() - kHeaderHeight};
    // Rows are chosen by month alone, so the days should lie within one year; the same dates of
    // two years would share a cell.
    case SchedulerViewLayout::Year: {
      if (day >= days_.size()) return {};
      int32_t y, m, d;
      core::DecodeDate(days_[day], y, m, d);
      // Days are aligned by weekday with Sunday as 0. In a month whose first is a Wednesday (3),
      // the 10th lands in column 3 + 10 - 1 = 12.
      const int offset = core::DayOfWeek(core::EncodeDate(y, m, 1));
      const int h = std::max(1, (Height() - kHeaderHeight) / 12);
      return {kYearMonthColumn + (offset + d - 1) * w, kHeaderHeight + (m - 1) * h, w, h};
    }
    case SchedulerViewLayout::Agenda:
      for (const auto& [index, top] : agendaDays_)
        if (index == day) return {0, top, Width(), kAgendaDayLine};
      // A day without items has no line in the agenda and so an empty rectangle.
      return {};
    default:
      break;
  }
  return GroupCellRect(day, 0);
}

Rect SchedulerView::GroupCellRect(size_t day, int group) const {
  if (layout_ != SchedulerViewLayout::Month) return DayCellRect(day);
  const int w = ColumnWidth(), groups = GroupCount();
  group = std::clamp(group, 0, groups - 1);
  // Rounds up to whole weeks: 35 days give 5 rows, 36 give 6.
  const int weeks = std::max<int>(1, int(days_.size() + 6) / 7);
  const int headerHeight = TopHeaderHeight();
  const int h = std::max(1, (Height() - headerHeight) / weeks);
  const int top = headerHeight + int(day / 7) * h;
  // By date each day holds its groups' columns side by side; by resource each group's
  // month lies beside the previous group's.
  const bool shared = WeekendShared(day) && day % 7 >= 5;
  const int column = shared ? 5 : int(day % 7);
  const int x = (groupsDateFirst_ ? column * groups + group : group * MonthColumns() + column) * w;
  if (shared) {
    // Saturday over Sunday in the last column.
    const int half = h / 2;
    // Sunday takes the odd pixel: a cell 81 high splits into 40 and 41, which leaves no gap.
    return day % 7 == 5 ? Rect{x, top, w, half} : Rect{x, top + half, w, h - half};
  }
  return {x, top, w, h};
}

int SchedulerView::DayIndexOf(double day) const {
  // Days are in order; the index of the day holding `day`, or -1.
  const double d = std::floor(day);
  auto it = std::lower_bound(days_.begin(), days_.end(), d);
  // The equality test is exact because both sides are whole numbers, floored here and in
  // SetLayout.
  return it != days_.end() && *it == d ? int(it - days_.begin()) : -1;
}

// Rebuilds placed_ and groupLines_ from the items, days, groups and size. It has to follow any
// change to these, since painting and hit tests read only the stored result. Without days just the
// header's height remains.
void SchedulerView::Relayout() {
  placed_.clear();
  groupLines_.clear();
  contentHeight_ = kHeaderHeight;
  if (!days_.empty()) {
    switch (layout_) {
      case SchedulerViewLayout::DayColumns:
        LayoutDayColumns();
        break;
      case SchedulerViewLayout::Month:
        LayoutMonth();
        break;
      case SchedulerViewLayout::Timeline:
        LayoutTimeline();
        break;
      case SchedulerViewLayout::Year:
        LayoutYear();
        break;
      case SchedulerViewLayout::Agenda:
        LayoutAgenda();
        break;
    }
  }
  // The bar is brought up to date after the layout because LayoutDayColumns sets the number of
  // all-day lanes, which moves the grid's top and changes how many rows fit.
  if (SchedulerViewWidget* w = SV(*this)) w->SyncBar();
  Repaint();
}

void SchedulerView::Repaint() {
  // update only schedules a paint, so several changes in a row may end in a single paintEvent.
  if (SchedulerViewWidget* w = SV(*this)) w->update();
}

namespace scheduler_view_detail {

// The day indices [first, last] an item covers among `days` (sorted); false when none.
bool CoveredDays(const std::vector<double>& days, double start, double finish, int& first,
                 int& last) {
  // A finish at midnight does not cover the day it begins: day 10.5 to 12.0 ends with day 11, day
  // 10.5 to 12.25 with day 12. An item without length covers the day of its start.
  const double lastDay = finish > start ? std::ceil(finish) - 1 : std::floor(start);
  auto lo = std::lower_bound(days.begin(), days.end(), std::floor(start));
  // The two searches clip the item to the shown days. With days 10 to 16, an item from 8.0 to 11.5
  // gives the indices 0 to 1; one wholly outside leaves an empty range and the result false.
  auto hi = std::upper_bound(days.begin(), days.end(), lastDay);
  if (lo >= hi) return false;
  first = int(lo - days.begin());
  last = int(hi - days.begin()) - 1;
  return true;
}

}  // namespace scheduler_view_detail

// Works in two steps whose order matters. The all-day bars get their lanes first, because the
// number of lanes sets the height of their area and with it GridTop, from which the timed items
// are then placed.
void SchedulerView::LayoutDayColumns() {
  using namespace scheduler_view_detail;
  const int groups = GroupCount();
  const int w = ColumnWidth();
  // Items of a day or longer and all-day items go to the all-day area, in lanes of their
  // group (a bar over its days, or a bar per day while each day holds every group).
  std::vector<std::vector<DaySpan>> spans(static_cast<size_t>(groups));
  std::vector<std::vector<std::vector<size_t>>> timed(
      static_cast<size_t>(groups), std::vector<std::vector<size_t>>(days_.size()));
  for (size_t i = 0; i < items_.size(); ++i) {
    const SchedulerViewItem& it = items_[i];
    // An item with a group out of range is shown in the nearest existing group rather than
    // dropped.
    const size_t g = size_t(std::clamp(it.Group, 0, groups - 1));
    if (it.AllDay || it.Finish - it.Start >= 1.0) {
      DaySpan s{i, 0, 0};
      if (!CoveredDays(days_, it.Start, it.Finish, s.first, s.last)) continue;
      if (groups > 1 && groupsDateFirst_)
        for (int d = s.first; d <= s.last; ++d) spans[g].push_back({i, d, d});
      else
        spans[g].push_back(s);
      continue;
    }
    int first, last;
    if (!CoveredDays(days_, it.Start, it.Finish, first, last)) continue;
    // An item over midnight is entered under both days and gets a box in each.
    for (int d = first; d <= last; ++d) timed[g][size_t(d)].push_back(i);
  }
  std::vector<std::vector<int>> lanes(static_cast<size_t>(groups));
  // One lane is kept even without all-day items, so the area exists to be pressed.
  allDayRows_ = 1;
  for (size_t g = 0; g < size_t(groups); ++g) {
    // AssignLanes needs the order by start; the stable sort keeps items of the same start in the
    // order of the list.
    std::stable_sort(spans[g].begin(), spans[g].end(),
                     [](const DaySpan& a, const DaySpan& b) { return a.first < b.first; });
    // The group with the most lanes sets the area's height for all groups.
    allDayRows_ = std::max(allDayRows_, AssignLanes(spans[g], lanes[g]));
  }
  const int allDayTop = TopHeaderHeight();
  for (size_t g = 0; g < size_t(groups); ++g)
    for (size_t k = 0; k < spans[g].size(); ++k) {
      const DaySpan& s = spans[g][k];
      placed_.push_back({s.item,
                         {kRulerWidth + ColumnIndex(size_t(s.first), int(g)) * w + 2,
                          allDayTop + lanes[g][k] * kAllDayRowHeight + 1,
                          (s.last - s.first + 1) * w - 4, kAllDayRowHeight - 2}});
    }

  // The full height without scrolling, so topRow_ does not enter it.
  contentHeight_ = VisibleGridTop() + RowCount() * kRowHeight;
  // Timed items: their part of each day, side by side where they overlap.
  const int gridTop = GridTop();
  const double pxPerMinute = double(kRowHeight) / scale_;
  for (size_t g = 0; g < size_t(groups); ++g)
    for (size_t d = 0; d < days_.size(); ++d) {
      struct Seg {
        size_t item;
        double from, to;  // minutes of the day, clipped to the visible hours
      };
      std::vector<Seg> segs;
      for (size_t i : timed[g][d]) {
        // Minutes count from this day's midnight and are cut to the shown hours. With the whole
        // day shown, 22:00 to 2:00 gives 1320 to 1440 on the first day and, from a start of -120,
        // 0 to 120 on the second.
        const double from =
            std::max((items_[i].Start - days_[d]) * kMinutesPerDay, double(firstMinute_));
        const double to =
            std::min((items_[i].Finish - days_[d]) * kMinutesPerDay, double(lastMinute_));
        // Drops what falls outside the shown hours. An item without length has nothing between its
        // ends, so it is kept by its own test, that its moment lies in the shown hours.
        if (to > from || (to == from && items_[i].Start == items_[i].Finish &&
                          from >= firstMinute_ && from < lastMinute_))
          segs.push_back({i, from, std::max(to, from)});
      }
      std::stable_sort(segs.begin(), segs.end(), [](const Seg& a, const Seg& b) {
        // Of items starting together the longer comes first and so takes the lane further left.
        return a.from != b.from ? a.from < b.from : a.to > b.to;
      });
      // Clusters of segments that overlap one another share the column's width.
      const int left = kRulerWidth + ColumnIndex(d, int(g)) * w;
      size_t begin = 0;
      while (begin < segs.size()) {
        size_t end = begin;
        // Items 9-11, 10-12 and 11-11:30 form one cluster: the second starts before 11 and moves
        // the cluster's end to 12, the third starts before 12 and reuses lane 0, free since 11. An
        // item at 12 starts a new cluster. The three share two lanes, each half the column.
        double clusterEnd = segs[begin].to;
        std::vector<double> laneEnd;
        std::vector<int> lane;
        // The first segment is taken without the test. One without length starts at its own
        // clusterEnd and would fail it, leaving the outer loop with no progress.
        while (end < segs.size() && (end == begin || segs[end].from < clusterEnd)) {
          size_t l = 0;
          while (l < laneEnd.size() && laneEnd[l] > segs[end].from) ++l;
          if (l == laneEnd.size()) laneEnd.push_back(0);
          // The tiny extra length makes an item without duration occupy its lane, so another at
          // the same moment within the cluster goes beside it and not over it.
          laneEnd[l] = std::max(segs[end].to, segs[end].from + 1e-6);
          lane.push_back(int(l));
          clusterEnd = std::max(clusterEnd, segs[end].to);
          ++end;
        }
        const int lanesInCluster = int(laneEnd.size());
        const int laneW = std::max(1, (w - 4) / lanesInCluster);
        for (size_t k = begin; k < end; ++k) {
          const int top = gridTop + int(std::lround((segs[k].from - firstMinute_) * pxPerMinute));
          // Both edges are rounded by the same formula, so an item ending at 10:00 and one
          // starting there meet without gap or overlap. The height is held to at least 4 pixels,
          // which keeps very short items visible and able to be pressed.
          const int bottom = gridTop + int(std::lround((segs[k].to - firstMinute_) * pxPerMinute));
          placed_.push_back(
              {segs[k].item,
               {left + 2 + lane[k - begin] * laneW, top, laneW, std::max(4, bottom - top)}});
        }
        begin = end;
      }
    }
}

void SchedulerView::LayoutMonth() {
  using namespace scheduler_view_detail;
  // Each item is a bar over the days it covers in its group's cells, broken at the end of a
  // week (and at each day while each day holds every group's column).
  const int groups = GroupCount();
  const bool perDay = groups > 1 && groupsDateFirst_;
  const size_t weekCount = (days_.size() + 6) / 7;
  // One list per week and group, at index week * groups + group; the loop that places the bars
  // takes the index apart again.
  std::vector<std::vector<DaySpan>> weeks(weekCount * size_t(groups));
  for (size_t i = 0; i < items_.size(); ++i) {
    int first, last;
    if (!CoveredDays(days_, items_[i].Start, items_[i].Finish, first, last)) continue;
    const size_t g = size_t(std::clamp(items_[i].Group, 0, groups - 1));
    // Goes on at the next week's first day, so days 3 to 9 become bars 3-6 and 7-9.
    for (int d = first; d <= last; d = (d / 7 + 1) * 7) {
      std::vector<DaySpan>& week = weeks[size_t(d / 7) * size_t(groups) + g];
      const int end = std::min(last, (d / 7) * 7 + 6);
      if (perDay) {
        for (int k = d; k <= end; ++k) week.push_back({i, k, k});
        continue;
      }
      if (!WeekendShared(size_t(d))) {
        week.push_back({i, d, end});
        continue;
      }
      // Saturday and Sunday are cells of their own in the shared column.
      const int saturday = (d / 7) * 7 + 5;
      // With a shared weekend, Thursday to Sunday (3 to 6) becomes one bar over 3-4 and one cell
      // bar each for 5 and 6. The maximum in the loop below covers an item that starts in this
      // week only on Sunday.
      if (d < saturday) week.push_back({i, d, std::min(end, saturday - 1)});
      for (int k = std::max(d, saturday); k <= end; ++k) week.push_back({i, k, k});
    }
  }
  std::vector<int> weekLanes(weekCount, 0);
  for (size_t wg = 0; wg < weeks.size(); ++wg) {
    std::vector<DaySpan>& spans = weeks[wg];
    const int g = int(wg % size_t(groups));
    std::stable_sort(spans.begin(), spans.end(),
                     [](const DaySpan& a, const DaySpan& b) { return a.first < b.first; });
    std::vector<int> lanes;
    const int laneCount = AssignLanes(spans, lanes);
    // The groups of one week lie beside each other, so the busiest of them counts, not their sum.
    weekLanes[wg / size_t(groups)] = std::max(weekLanes[wg / size_t(groups)], laneCount);
    for (size_t k = 0; k < spans.size(); ++k) {
      const Rect cell = GroupCellRect(size_t(spans[k].first), g);
      const int top = cell.Top + kMonthDayLine + lanes[k] * (kMonthBar + 1);
      // A bar left out here still counted in its week's lanes, so contentHeight_ tells the height
      // at which it would fit.
      if (top + kMonthBar > cell.Top + cell.Height) continue;  // no room in the cell
      const Rect last = GroupCellRect(size_t(spans[k].last), g);
      placed_.push_back(
          {spans[k].item, {cell.Left + 2, top, last.Left + last.Width - cell.Left - 4, kMonthBar}});
    }
  }
  const int mostLanes =
      weekLanes.empty() ? 0 : *std::max_element(weekLanes.begin(), weekLanes.end());
  // Week rows have equal heights, so the busiest week sets them all: with 3 lanes a week needs 18
  // + 3 * 17 + 2 = 71 pixels.
  contentHeight_ =
      TopHeaderHeight() + int(weekCount) * (kMonthDayLine + mostLanes * (kMonthBar + 1) + 2);
}

void SchedulerView::LayoutTimeline() {
  using namespace scheduler_view_detail;
  // Bars along the time axis, in lanes below the two header lines.
  struct Span {
    size_t item;
    int first, last;  // slotCount
  };
  std::vector<Span> spans;
  const int slotCount = int(days_.size()) * RowCount();
  for (size_t i = 0; i < items_.size(); ++i) {
    const SchedulerViewItem& it = items_[i];
    const int first = std::max(0, TimelineSlot(it.Start, false));
    const int last = std::min(slotCount - 1, TimelineSlot(std::max(it.Finish, it.Start), true));
    // Drops items beyond either end of the axis. An item without length on a slot boundary has its
    // last slot one before its first; that case passes and is widened to one slot on the next
    // line.
    if (first >= slotCount || last < 0 || last < first - 1) continue;
    spans.push_back({i, first, std::max(first, last)});
  }
  std::stable_sort(spans.begin(), spans.end(),
                   [](const Span& a, const Span& b) { return a.first < b.first; });
  const int sw = TimelineSlotWidth();
  int top = 2 * kHeaderHeight;
  // Grouped: a band per group, its caption over its own lanes.
  const int bands = groups_.empty() ? 1 : int(groups_.size());
  // The bands are counted from groups_, since GroupCount is 1 in this layout. Ungrouped items form
  // a single band without a caption.
  for (int band = 0; band < bands; ++band) {
    std::vector<Span> mine;
    for (const Span& span : spans)
      if (groups_.empty() || std::clamp(items_[span.item].Group, 0, bands - 1) == band)
        mine.push_back(span);
    if (!groups_.empty()) {
      // PaintView draws the caption from this entry and GroupAt finds the band by it.
      groupLines_.push_back({band, top});
      top += kAgendaItemLine;
    }
    std::vector<int> lanes;
    const int laneCount = AssignLanes(mine, lanes);
    for (size_t k = 0; k < mine.size(); ++k) {
      const int y = top + 2 + lanes[k] * (kMonthBar + 2);
      // A bar below the bottom edge is not placed, but its lane still counts, so contentHeight_
      // covers all bands.
      if (y + kMonthBar > Height()) continue;
      placed_.push_back(
          {mine[k].item,
           {mine[k].first * sw + 1, y, (mine[k].last - mine[k].first + 1) * sw - 2, kMonthBar}});
    }
    top += 4 + laneCount * (kMonthBar + 2);
  }
  contentHeight_ = top;
}

void SchedulerView::LayoutYear() {
  using namespace scheduler_view_detail;
  // Per month row, bars over the item's days of that month, in lanes inside the cells.
  std::vector<std::vector<DaySpan>> months(12);
  for (size_t i = 0; i < items_.size(); ++i) {
    int first, last;
    if (!CoveredDays(days_, items_[i].Start, items_[i].Finish, first, last)) continue;
    for (int d = first; d <= last;) {
      int32_t y, m, day;
      core::DecodeDate(days_[size_t(d)], y, m, day);
      // The index of the month's last day, or of the item's end if that comes first. From January
      // 30 at index 29 it is 29 + 31 - 30 = 30, January 31; the next part starts on February 1.
      const int end = std::min(last, d + core::DaysInMonth(y, m) - day);
      months[size_t(m - 1)].push_back({i, d, end});
      d = end + 1;
    }
  }
  const int bar = 6;
  for (auto& spans : months) {
    std::stable_sort(spans.begin(), spans.end(),
                     [](const DaySpan& a, const DaySpan& b) { return a.first < b.first; });
    std::vector<int> lanes;
    AssignLanes(spans, lanes);
    for (size_t k = 0; k < spans.size(); ++k) {
      const Rect a = DayCellRect(size_t(spans[k].first)), b = DayCellRect(size_t(spans[k].last));
      // The day's number takes the top 14 pixels of the cell, then lanes of 7 follow; bars that
      // would cross the cell's bottom are left out.
      const int top = a.Top + 14 + lanes[k] * (bar + 1);
      if (top + bar > a.Top + a.Height) continue;
      placed_.push_back({spans[k].item, {a.Left + 1, top, b.Left + b.Width - a.Left - 2, bar}});
    }
  }
  // The twelve rows are fitted to the view, so its own height is the content's.
  contentHeight_ = std::max(contentHeight_, Height());
}

void SchedulerView::LayoutAgenda() {
  using namespace scheduler_view_detail;
  // The days that hold items, each with a header line and a line per item by start.
  agendaDays_.clear();
  std::vector<std::vector<size_t>> perDay(days_.size());
  for (size_t i = 0; i < items_.size(); ++i) {
    int first, last;
    if (items_[i].Clone || !CoveredDays(days_, items_[i].Start, items_[i].Finish, first, last))
      continue;
    for (int d = first; d <= last; ++d) perDay[size_t(d)].push_back(i);
  }
  int y = kHeaderHeight;
  for (size_t d = 0; d < days_.size(); ++d) {
    if (perDay[d].empty()) continue;
    // Stores the day's index with the top of its header line; painting, DayCellRect and TimeAt
    // find the day's block by it.
    agendaDays_.push_back({d, y});
    y += kAgendaDayLine;
    // All-day items lead the day, the others follow by start.
    std::stable_sort(perDay[d].begin(), perDay[d].end(), [&](size_t a, size_t b) {
      return items_[a].AllDay != items_[b].AllDay ? items_[a].AllDay
                                                  : items_[a].Start < items_[b].Start;
    });
    // Grouped: the day's items under their groups' captions, in the groups' order.
    const int groups = groups_.empty() ? 1 : int(groups_.size());
    // Ordering by group afterwards with a stable sort keeps the order just made, all-day first and
    // then by start, within each group.
    const auto groupOf = [&](size_t i) { return std::clamp(items_[i].Group, 0, groups - 1); };
    if (!groups_.empty())
      std::stable_sort(perDay[d].begin(), perDay[d].end(),
                       [&](size_t a, size_t b) { return groupOf(a) < groupOf(b); });
    for (size_t k = 0; k < perDay[d].size(); ++k) {
      const size_t i = perDay[d][k];
      // A caption goes before the first item and wherever the group changes, so groups without
      // items that day get none.
      if (!groups_.empty() && (k == 0 || groupOf(perDay[d][k - 1]) != groupOf(i))) {
        groupLines_.push_back({groupOf(i), y});
        y += kAgendaItemLine;
      }
      if (y + kAgendaItemLine <= Height())
        placed_.push_back(
            {i, {kAgendaTimeColumn, y + 1, Width() - kAgendaTimeColumn - 4, kAgendaItemLine - 2}});
      // Advances even for a line that did not fit, so contentHeight_ is that of the whole list.
      y += kAgendaItemLine;
    }
  }
  contentHeight_ = y;
}

// An item has several rectangles where it was broken up, for instance over midnight or at a week's
// end, and none when it is out of range or found no room.
std::vector<Rect> SchedulerView::ItemRects(size_t index) const {
  std::vector<Rect> out;
  for (const Placed& p : placed_)
    if (p.item == index) out.push_back(p.rect);
  return out;
}

// The inverse of the layout: the start of the slot or day under a point. With `exact`, the minutes
// into the slot are added, rounded down. On false the outputs are left untouched, and callers rely
// on that when they set a fallback value first.
bool SchedulerView::TimeAt(int x, int y, double& time, bool& allDayArea, bool exact) const {
  using namespace scheduler_view_detail;
  if (days_.empty() || y < kHeaderHeight) return false;
  const int w = ColumnWidth();
  switch (layout_) {
    case SchedulerViewLayout::Month:
    case SchedulerViewLayout::Year:
    case SchedulerViewLayout::Agenda:
      // Whole days: the cell (or agenda block) under the point.
      for (size_t cell = 0; cell < days_.size() * size_t(GroupCount()); ++cell) {
        // One counter runs over days and groups: with 2 groups, cell 5 is day 2, group 1.
        const size_t d = cell / size_t(GroupCount());
        Rect c = GroupCellRect(d, int(cell % size_t(GroupCount())));
        if (layout_ == SchedulerViewLayout::Agenda && c.Height > 0) {
          // The block runs from the day's header to the next listed day's.
          c.Height = Height() - c.Top;
          for (const auto& [index, top] : agendaDays_)
            if (top > c.Top) {
              c.Height = top - c.Top;
              break;
            }
        }
        if (!c.Contains(x, y)) continue;
        time = days_[d];
        allDayArea = true;
        return true;
      }
      return false;
    case SchedulerViewLayout::Timeline: {
      const int sw = TimelineSlotWidth(), rows = RowCount();
      if (y < 2 * kHeaderHeight || x < 0) return false;
      // With slots of 5 pixels and 48 rows a day, x = 250 is slot 50, which is slot 2 of day 1.
      const int slot = x / sw;
      const size_t d = size_t(slot / rows);
      if (d >= days_.size()) return false;
      double minute = firstMinute_ + (slot % rows) * scale_;
      if (exact) minute += std::floor(double(x % sw) / sw * scale_);
      time = days_[d] + minute / kMinutesPerDay;
      allDayArea = false;
      return true;
    }
    default:
      break;
  }
  if (x < kRulerWidth || y < TopHeaderHeight()) return false;
  const int column = (x - kRulerWidth) / w, groups = GroupCount();
  // The division of the width leaves a few pixels over at the right; they and the scroll bar's
  // strip belong to no day.
  if (column >= int(days_.size()) * groups) return false;
  // Undoes ColumnIndex: by date a day's groups are neighbours, by resource a group's days are.
  const size_t d = size_t(groupsDateFirst_ ? column / groups : column % int(days_.size()));
  const int gridTop = GridTop();
  if (y < VisibleGridTop()) {
    time = days_[d];
    allDayArea = true;
    return true;
  }
  const int row = (y - gridTop) / kRowHeight;
  if (row >= RowCount()) return false;
  double minute = firstMinute_ + row * scale_;
  // Halfway down a 30-minute row that starts at 9:00 this gives 9:15.
  if (exact) minute += std::floor(double((y - gridTop) % kRowHeight) / kRowHeight * scale_);
  time = days_[d] + minute / kMinutesPerDay;
  allDayArea = false;
  return true;
}

int SchedulerView::GroupAt(int x, int y) const {
  using namespace scheduler_view_detail;
  double time = 0;
  bool allDay = false;
  // TimeAt vouches for the point before the divisions below: it lies on a column, and there are
  // days.
  if (groups_.empty() || !TimeAt(x, y, time, allDay)) return -1;
  const int groups = int(groups_.size());
  switch (layout_) {
    case SchedulerViewLayout::DayColumns: {
      const int column = (x - kRulerWidth) / ColumnWidth();
      return groupsDateFirst_ ? column % groups : column / int(days_.size());
    }
    case SchedulerViewLayout::Month:
      for (size_t d = 0; d < days_.size(); ++d)
        for (int g = 0; g < groups; ++g)
          if (GroupCellRect(d, g).Contains(x, y)) return g;
      return -1;
    default: {
      // The band or list under the last caption line above the point.
      int group = -1;
      // The captions were stored from top to bottom, so the last one at or above the point wins.
      // The year layout stores none, which gives -1.
      for (const auto& [g, top] : groupLines_)
        if (top <= y) group = g;
      return group;
    }
  }
}

bool SchedulerView::ItemAt(int x, int y, size_t& index) const {
  // Clones are never hit: they follow the mouse.
  for (auto it = placed_.rbegin(); it != placed_.rend(); ++it) {
    if (items_[it->item].Clone || !it->rect.Contains(x, y)) continue;
    // A timed item scrolled under the header is not hit there.
    if (layout_ == SchedulerViewLayout::DayColumns && it->rect.Top >= GridTop() &&
        y < VisibleGridTop() &&
        !(items_[it->item].AllDay || items_[it->item].Finish - items_[it->item].Start >= 1.0))
      continue;
    index = it->item;
    return true;
  }
  return false;
}

// Starts one of two gestures. On an item it reports the click and fills drag_, but the drag begins
// only when UserMouseMove sees enough movement. On free time it marks one slot and goes on
// selecting while the mouse moves.
void SchedulerView::UserMouseDown(MouseButton button, int x, int y, SchedulerShift shift) {
  using namespace scheduler_view_detail;
  if (SchedulerViewWidget* w = SV(*this)) w->setFocus();
  // Only the left button arms a gesture. A right click on an item is still reported through
  // OnItemClick, but later moves are ignored.
  pressed_ = button == MouseButton::Left;
  dragging_ = false;
  selecting_ = false;
  pressX_ = x;
  pressY_ = y;
  bool allDay = false;
  const bool onTime = TimeAt(x, y, pressTime_, allDay);
  size_t index;
  if (ItemAt(x, y, index)) {
    if (OnItemClick) OnItemClick(index, button, shift);
    drag_ = {};
    drag_.Item = index;
    drag_.PressTime = pressTime_;
    bool exactAllDay = false;
    // The slot's start is the fallback, as TimeAt writes the exact time only when the point has
    // one.
    drag_.ExactPressTime = pressTime_;
    TimeAt(x, y, drag_.ExactPressTime, exactAllDay, true);
    drag_.AllDayArea = allDay;
    drag_.PressGroup = drag_.Group = GroupAt(x, y);
    drag_.Kind = shift.Ctrl ? SchedulerDragKind::Copy : SchedulerDragKind::Move;
    if (layout_ == SchedulerViewLayout::DayColumns && !allDay) {
      for (const Placed& p : placed_) {
        // Only the box under the mouse counts, as an item over midnight has one in each day. For a
        // box from y = 100 with height 40, 100 to 103 resize the start, 136 to 139 the finish, and
        // the rest moves the item.
        if (p.item != index || !p.rect.Contains(x, y)) continue;
        if (y < p.rect.Top + kEdge)
          drag_.Kind = SchedulerDragKind::ResizeStart;
        else if (y >= p.rect.Top + p.rect.Height - kEdge)
          drag_.Kind = SchedulerDragKind::ResizeFinish;
      }
    }
    return;
  }
  // A right click on free time leaves the marked range as it is.
  if (!onTime || button != MouseButton::Left) return;
  selGroup_ = GroupAt(x, y);
  selecting_ = true;
  const double slot = allDay ? 1.0 : scale_ / kMinutesPerDay;
  SetSelection(pressTime_, pressTime_ + slot);
}

void SchedulerView::UserMouseMove(int x, int y, SchedulerShift shift) {
  using namespace scheduler_view_detail;
  if (!pressed_) return;
  double t;
  bool allDay = false;
  if (selecting_) {
    // Outside the grid the range stays as last marked.
    if (!TimeAt(x, y, t, allDay)) return;
    const double slot =
        allDay || layout_ == SchedulerViewLayout::Month ? 1.0 : scale_ / kMinutesPerDay;
    // The slot pressed stays inside the range whichever way the mouse goes: pressed at 10:00 and
    // moved up to 9:00 with 30-minute slots, the range is 9:00 to 10:30.
    SetSelection(std::min(t, pressTime_), std::max(t, pressTime_) + slot);
    return;
  }
  if (!dragging_) {
    if (!CanDrag()) return;
    // Both distances must stay below the threshold for the press to remain a click; 3 pixels in
    // one direction start the drag.
    if (std::abs(x - pressX_) < kDragStart && std::abs(y - pressY_) < kDragStart) return;
    // No drag starts from a press point without a time, because pressTime_ then still holds an
    // earlier press's value.
    if (!TimeAt(pressX_, pressY_, t, allDay)) return;
    dragging_ = true;
    // OnDragStart gets the press position as the current one. The code then goes on, so OnDragMove
    // may follow for the new position in the same call.
    drag_.Time = drag_.PressTime;
    drag_.ExactTime = drag_.ExactPressTime;
    if (OnDragStart) OnDragStart(drag_);
  }
  // Over a point without a time nothing is reported and drag_ keeps the last valid place, which is
  // also where a release there would drop.
  if (!TimeAt(x, y, t, allDay)) return;
  // Ctrl can switch between moving and copying at any time during the drag; a resize stays a
  // resize.
  if (drag_.Kind == SchedulerDragKind::Move || drag_.Kind == SchedulerDragKind::Copy)
    drag_.Kind = shift.Ctrl ? SchedulerDragKind::Copy : SchedulerDragKind::Move;
  drag_.Time = t;
  bool exactAllDay = false;
  drag_.ExactTime = t;
  TimeAt(x, y, drag_.ExactTime, exactAllDay, true);
  drag_.AllDayArea = allDay;
  drag_.Group = GroupAt(x, y);
  if (OnDragMove) OnDragMove(drag_);
}

void SchedulerView::UserMouseUp(MouseButton button, int x, int y, SchedulerShift shift) {
  if (button != MouseButton::Left) return;
  if (dragging_) {
    // One last move brings the place and the Ctrl state up to the moment of release, so OnDragMove
    // comes before OnDrop when the point has a time.
    UserMouseMove(x, y, shift);
    // Cleared before the callback, so OnDrop runs with the drag already over.
    dragging_ = false;
    if (OnDrop) OnDrop(drag_);
  }
  pressed_ = false;
  selecting_ = false;
}

void SchedulerView::UserDoubleClick(int x, int y) {
  using namespace scheduler_view_detail;
  // Ends whatever the first press began, so moving the mouse after a double click neither drags
  // nor selects.
  pressed_ = dragging_ = selecting_ = false;
  size_t index;
  if (ItemAt(x, y, index)) {
    if (OnItemOpen) OnItemOpen(index);
    return;
  }
  double t;
  bool allDay = false;
  if (!TimeAt(x, y, t, allDay)) return;
  selGroup_ = GroupAt(x, y);
  // Inside the marked range the new item takes the whole range; elsewhere the slot under the mouse
  // is marked first and used. The range's finish itself counts as outside.
  if (selFinish_ > selStart_ && t >= selStart_ && t < selFinish_) {
    if (OnCreate) OnCreate(selStart_, selFinish_, allDay);
    return;
  }
  const double slot = allDay ? 1.0 : scale_ / kMinutesPerDay;
  SetSelection(t, t + slot);
  if (OnCreate) OnCreate(t, t + slot, allDay);
}

void SchedulerView::UserKey(SchedulerKey key) {
  if (key == SchedulerKey::Escape && dragging_) {
    // Clearing pressed_ as well keeps further moves from starting the drag again, and the later
    // release finds nothing to drop.
    dragging_ = pressed_ = false;
    if (OnDragCancel) OnDragCancel();
    return;
  }
  if (key == SchedulerKey::Enter && selFinish_ > selStart_) {
    // Keys carry no area, so whole days are told from the range: it starts at midnight and lasts
    // at least a day. Midnight to 0:30 is a timed range, except in the month layout, which knows
    // only whole days.
    const bool allDay = layout_ == SchedulerViewLayout::Month ||
                        (selStart_ == std::floor(selStart_) && selFinish_ - selStart_ >= 1.0);
    if (OnCreate) OnCreate(selStart_, selFinish_, allDay);
    return;
  }
  // Gets the keys not used above, including Escape without a drag and Enter without a marked
  // range.
  if (OnKey) OnKey(key);
}

}  // namespace qv::platform::ui
