// Date edits, time edits and the month calendar over Qt Widgets.
#include "platform/ui/date_controls.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLocale>
#include <QSignalBlocker>
#include <QTextCharFormat>
#include <QTimeEdit>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/text/locale_format.h"
#include "platform/ui/qt_bridge.h"

namespace qv::platform::ui {

namespace date_controls_detail {

const QDate kEpoch(1899, 12, 30);

QDate ToQDate(double date) {
  return kEpoch.addDays(static_cast<qint64>(std::floor(date)));
}
double FromQDate(const QDate& d) {
  return static_cast<double>(kEpoch.daysTo(d));
}
QDateTimeEdit* D(const Widget& w) {
  return static_cast<QDateTimeEdit*>(NativeWidget(w));
}
QTimeEdit* T(const Widget& w) {
  return static_cast<QTimeEdit*>(NativeWidget(w));
}
// The months of a month calendar, one under the other: the first is the one the user
// navigates and picks in; the others follow it month by month, as many as the height
// holds, each at the height of its own rows.
class MonthStack : public QWidget {
 public:
  MonthStack() {
    months_.push_back(new QCalendarWidget(this));
    QObject::connect(First(), &QCalendarWidget::currentPageChanged, this,
                     [this](int, int) { FollowFirst(); });
    QObject::connect(First(), &QCalendarWidget::selectionChanged, this, [this] { FollowFirst(); });
  }
  QCalendarWidget* First() const { return months_.front(); }
  const std::vector<QCalendarWidget*>& Months() const { return months_; }
  int MonthHeight() const { return First()->sizeHint().height(); }
  QSize sizeHint() const override { return First()->sizeHint(); }
  QSize minimumSizeHint() const override { return First()->minimumSizeHint(); }
  void SetFirstDayOfWeek(Qt::DayOfWeek day) {
    firstDay_ = day;
    for (QCalendarWidget* m : months_) m->setFirstDayOfWeek(day);
  }
  // Shows `days` in bold instead of the days shown so before.
  void SetBoldDays(const std::vector<QDate>& days) {
    for (QCalendarWidget* m : months_) ApplyBold(m, bold_, days);
    bold_ = days;
  }

 protected:
  void resizeEvent(QResizeEvent*) override { Arrange(); }

 private:
  void Arrange() {
    const int h = std::max(1, MonthHeight());
    const size_t count = static_cast<size_t>(std::max(1, height() / h));
    while (months_.size() < count) AddFollower();
    for (size_t i = 0; i < months_.size(); ++i) {
      months_[i]->setVisible(i < count);
      months_[i]->setGeometry(0, static_cast<int>(i) * h, width(), h);
    }
    FollowFirst();
  }
  void AddFollower() {
    auto* m = new QCalendarWidget(this);
    m->setVerticalHeaderFormat(First()->verticalHeaderFormat());
    m->setGridVisible(First()->isGridVisible());
    if (firstDay_) m->setFirstDayOfWeek(*firstDay_);
    ApplyBold(m, {}, bold_);
    // Only the first month navigates: the others show their month's name alone.
    for (const char* name : {"qt_calendar_prevmonth", "qt_calendar_nextmonth"})
      if (QWidget* arrow = m->findChild<QWidget*>(QLatin1String(name))) arrow->hide();
    for (const char* name : {"qt_calendar_monthbutton", "qt_calendar_yearbutton"})
      if (QWidget* button = m->findChild<QWidget*>(QLatin1String(name)))
        button->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A day picked in a following month is picked in the first, which keeps its page.
    QObject::connect(m, &QCalendarWidget::clicked, this, [this](QDate date) {
      const int year = First()->yearShown(), month = First()->monthShown();
      First()->setSelectedDate(date);
      First()->setCurrentPage(year, month);
      FollowFirst();
    });
    m->show();
    months_.push_back(m);
  }
  void FollowFirst() {
    const QDate page(First()->yearShown(), First()->monthShown(), 1);
    for (size_t i = 1; i < months_.size(); ++i) {
      const QDate shown = page.addMonths(static_cast<int>(i));
      QSignalBlocker block(months_[i]);
      months_[i]->setSelectedDate(First()->selectedDate());
      months_[i]->setCurrentPage(shown.year(), shown.month());
    }
  }
  static void ApplyBold(QCalendarWidget* m, const std::vector<QDate>& old,
                        const std::vector<QDate>& days) {
    for (const QDate& d : old) m->setDateTextFormat(d, QTextCharFormat());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    for (const QDate& d : days) m->setDateTextFormat(d, bold);
  }
  std::vector<QCalendarWidget*> months_;
  std::optional<Qt::DayOfWeek> firstDay_;
  std::vector<QDate> bold_;
};

MonthStack* Stack(const Widget& w) {
  return static_cast<MonthStack*>(NativeWidget(w));
}
QCalendarWidget* M(const Widget& w) {
  MonthStack* stack = Stack(w);
  return stack ? stack->First() : nullptr;
}
Qt::DayOfWeek QtDay(int day) {
  return day == 0 ? Qt::Sunday : static_cast<Qt::DayOfWeek>(day);
}

}  // namespace date_controls_detail

namespace dcd = date_controls_detail;

// ---- DateEdit ----

DateEdit::DateEdit() : Widget(new QDateTimeEdit(QDateTime(QDate(2000, 1, 1), QTime(0, 0)))) {
  QDateTimeEdit* e = dcd::D(*this);
  e->setCalendarPopup(true);
  e->setMinimumDate(QDate(100, 1, 1));
  e->setMaximumDate(QDate(9999, 12, 31));
  e->setDisplayFormat(QStringLiteral("ddd dd.MM.yyyy"));
  QObject::connect(e, &QDateTimeEdit::dateTimeChanged, e, [this](const QDateTime&) {
    if (programmatic_ || !OnChange) return;
    auto handler = OnChange;
    handler();
  });
}
DateEdit::~DateEdit() = default;

double DateEdit::Date() const {
  QDateTimeEdit* e = dcd::D(*this);
  return e ? dcd::FromQDate(e->date()) : 0;
}
void DateEdit::SetDate(double date) {
  programmatic_ = true;
  if (QDateTimeEdit* e = dcd::D(*this)) e->setDate(dcd::ToQDate(date));
  programmatic_ = false;
}
double DateEdit::Time() const {
  QDateTimeEdit* e = dcd::D(*this);
  return e ? e->time().msecsSinceStartOfDay() / 86400000.0 : 0;
}
void DateEdit::SetTime(double time) {
  const double fraction = time - std::floor(time);
  const int ms = std::clamp(static_cast<int>(std::lround(fraction * 86400000.0)), 0, 86399999);
  programmatic_ = true;
  if (QDateTimeEdit* e = dcd::D(*this)) e->setTime(QTime::fromMSecsSinceStartOfDay(ms));
  programmatic_ = false;
}
void DateEdit::UserSetDate(double date) {
  if (QDateTimeEdit* e = dcd::D(*this); e && e->isEnabled() && !e->isReadOnly())
    e->setDate(dcd::ToQDate(date));
}
void DateEdit::SetReadOnly(bool readOnly) {
  if (QDateTimeEdit* e = dcd::D(*this)) e->setReadOnly(readOnly);
}
void DateEdit::SetKind(DateTimeKind kind) {
  kind_ = kind;
  ApplyFormat();
}
void DateEdit::SetDateFormat(ui::DateFormat format) {
  format_ = format;
  ApplyFormat();
}
void DateEdit::ApplyFormat() {
  QDateTimeEdit* e = dcd::D(*this);
  if (!e) return;
  const QLocale locale;
  const QLocale::FormatType type =
      format_ == ui::DateFormat::Long ? QLocale::LongFormat : QLocale::ShortFormat;
  programmatic_ = true;
  if (kind_ == DateTimeKind::Time) {
    e->setCalendarPopup(false);
    e->setDisplayFormat(locale.timeFormat(QLocale::LongFormat).remove(QStringLiteral(" t")));
  } else {
    QString pattern = locale.dateFormat(type);
    // The year in full, so that a date reads back the same.
    if (!pattern.contains(QStringLiteral("yyyy")))
      pattern.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    e->setDisplayFormat(pattern);
    e->setCalendarPopup(true);
  }
  programmatic_ = false;
  SetWeekNumbers(weekNumbers_);
}
void DateEdit::SetWeekNumbers(bool on) {
  weekNumbers_ = on;
  QDateTimeEdit* e = dcd::D(*this);
  if (!e || !e->calendarPopup()) return;
  QCalendarWidget* calendar = e->calendarWidget();
  if (!calendar) return;
  calendar->setVerticalHeaderFormat(on ? QCalendarWidget::ISOWeekNumbers
                                       : QCalendarWidget::NoVerticalHeader);
  // Resized to what it needs, so the numbers do not squeeze the days.
  calendar->adjustSize();
}
String DateEdit::Text() const {
  QDateTimeEdit* e = dcd::D(*this);
  return e ? FromQString(e->text()) : String();
}

// ---- TimeEdit ----

TimeEdit::TimeEdit() : Widget(new QTimeEdit()) {
  QTimeEdit* e = dcd::T(*this);
  e->setDisplayFormat(ToQString(TimeEditDisplayFormat(text::UserFormatSettings().ShortTimeFormat)));
  QObject::connect(e, &QTimeEdit::timeChanged, e, [this](const QTime&) {
    if (programmatic_ || !OnChange) return;
    auto handler = OnChange;
    handler();
  });
}
TimeEdit::~TimeEdit() = default;

int TimeEdit::Minutes() const {
  QTimeEdit* e = dcd::T(*this);
  if (!e) return 0;
  // Digits typed but not yet taken (the focus is still in the box when OK is pressed) are
  // read first.
  if (!programmatic_) e->interpretText();
  const QTime t = e->time();
  return t.hour() * 60 + t.minute();
}
void TimeEdit::SetMinutes(int minutes) {
  programmatic_ = true;
  minutes = std::clamp(minutes, 0, 1439);
  if (QTimeEdit* e = dcd::T(*this)) e->setTime(QTime(minutes / 60, minutes % 60));
  programmatic_ = false;
}
void TimeEdit::UserSetMinutes(int minutes) {
  minutes = std::clamp(minutes, 0, 1439);
  if (QTimeEdit* e = dcd::T(*this); e && e->isEnabled() && !e->isReadOnly())
    e->setTime(QTime(minutes / 60, minutes % 60));
}
void TimeEdit::SetReadOnly(bool readOnly) {
  if (QTimeEdit* e = dcd::T(*this)) e->setReadOnly(readOnly);
}

String TimeEditDisplayFormat(StringView pattern) {
  // The locale's hours, minutes and day period; seconds and other fields are left out.
  String out;
  bool hours = false, twelve = false, period = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char16_t c = pattern[i];
    if (c == u'\'') {  // quoted text: the separators of some locales ("h 'h' mm")
      const size_t end = pattern.find(u'\'', i + 1);
      const StringView quoted =
          pattern.substr(i, end == StringView::npos ? StringView::npos : end - i + 1);
      out += quoted;
      if (end == StringView::npos) break;
      i = end;
    } else if (c == u'h' || c == u'K') {
      if (!hours) out += u'h';
      hours = twelve = true;
    } else if (c == u'H' || c == u'k') {
      if (!hours) out += u"HH";
      hours = true;
    } else if (c == u'm') {
      if (i == 0 || pattern[i - 1] != u'm') out += u"mm";
    } else if (c == u'a' || c == u'b' || c == u'B') {
      if (!period) out += u"AP";
      period = true;
    } else if (c == u's' || c == u'S') {
      // no seconds: drop the separator before them as well
      while (!out.empty() && out.back() != u'm') out.pop_back();
      while (i + 1 < pattern.size() && (pattern[i + 1] == u's' || pattern[i + 1] == u'S')) ++i;
    } else if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))) {
      out += c;
    }
  }
  if (!hours || out.find(u"mm") == String::npos) return u"HH:mm";
  if (twelve && !period) out += u" AP";
  // Blanks left at either end by fields that were dropped.
  while (!out.empty() && out.back() == u' ') out.pop_back();
  while (!out.empty() && out.front() == u' ') out.erase(0, 1);
  return out;
}

// ---- MonthCalendar ----

MonthCalendar::MonthCalendar() : Widget(new dcd::MonthStack()) {
  QCalendarWidget* c = dcd::M(*this);
  c->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  c->setGridVisible(false);
  QObject::connect(c, &QCalendarWidget::selectionChanged, c, [this] {
    if (programmatic_ || !OnChange) return;
    auto handler = OnChange;
    handler();
  });
}
MonthCalendar::~MonthCalendar() = default;

int MonthCalendar::PreferredHeight() const {
  dcd::MonthStack* stack = dcd::Stack(*this);
  return stack ? stack->MonthHeight() : 0;
}

int MonthCalendar::MonthCount() const {
  dcd::MonthStack* stack = dcd::Stack(*this);
  if (!stack) return 0;
  return static_cast<int>(std::count_if(stack->Months().begin(), stack->Months().end(),
                                        [](QCalendarWidget* m) { return !m->isHidden(); }));
}

double MonthCalendar::MonthShown(int index) const {
  dcd::MonthStack* stack = dcd::Stack(*this);
  if (!stack || index < 0 || index >= MonthCount()) return 0;
  const QCalendarWidget* m = stack->Months()[static_cast<size_t>(index)];
  return dcd::FromQDate(QDate(m->yearShown(), m->monthShown(), 1));
}

double MonthCalendar::Date() const {
  QCalendarWidget* c = dcd::M(*this);
  return c ? dcd::FromQDate(c->selectedDate()) : 0;
}
void MonthCalendar::SetDate(double date) {
  programmatic_ = true;
  if (QCalendarWidget* c = dcd::M(*this)) c->setSelectedDate(dcd::ToQDate(date));
  programmatic_ = false;
}
void MonthCalendar::UserSetDate(double date) {
  if (QCalendarWidget* c = dcd::M(*this); c && c->isEnabled())
    c->setSelectedDate(dcd::ToQDate(date));
}
void MonthCalendar::SetFirstDayOfWeek(int day) {
  if (dcd::MonthStack* stack = dcd::Stack(*this)) stack->SetFirstDayOfWeek(dcd::QtDay(day));
}
void MonthCalendar::SetBoldDays(const std::vector<double>& days) {
  dcd::MonthStack* stack = dcd::Stack(*this);
  if (!stack) return;
  bold_ = days;
  std::vector<QDate> dates;
  dates.reserve(days.size());
  for (double d : days) dates.push_back(dcd::ToQDate(d));
  stack->SetBoldDays(dates);
}

}  // namespace qv::platform::ui
