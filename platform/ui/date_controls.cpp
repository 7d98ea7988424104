// Date edits, time edits and the month calendar over Qt Widgets.
#include "platform/ui/date_controls.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QTextCharFormat>
#include <QTimeEdit>
#include <algorithm>
#include <cmath>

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
QDateEdit* D(const Widget& w) {
  return static_cast<QDateEdit*>(NativeWidget(w));
}
QTimeEdit* T(const Widget& w) {
  return static_cast<QTimeEdit*>(NativeWidget(w));
}
QCalendarWidget* M(const Widget& w) {
  return static_cast<QCalendarWidget*>(NativeWidget(w));
}
Qt::DayOfWeek QtDay(int day) {
  return day == 0 ? Qt::Sunday : static_cast<Qt::DayOfWeek>(day);
}

}  // namespace date_controls_detail

namespace dcd = date_controls_detail;

// ---- DateEdit ----

DateEdit::DateEdit() : Widget(new QDateEdit()) {
  QDateEdit* e = dcd::D(*this);
  e->setCalendarPopup(true);
  e->setMinimumDate(QDate(100, 1, 1));
  e->setMaximumDate(QDate(9999, 12, 31));
  e->setDisplayFormat(QStringLiteral("ddd dd.MM.yyyy"));
  QObject::connect(e, &QDateEdit::dateChanged, e, [this](const QDate&) {
    if (programmatic_ || !OnChange) return;
    auto handler = OnChange;
    handler();
  });
}
DateEdit::~DateEdit() = default;

double DateEdit::Date() const {
  QDateEdit* e = dcd::D(*this);
  return e ? dcd::FromQDate(e->date()) : 0;
}
void DateEdit::SetDate(double date) {
  programmatic_ = true;
  if (QDateEdit* e = dcd::D(*this)) e->setDate(dcd::ToQDate(date));
  programmatic_ = false;
}
void DateEdit::UserSetDate(double date) {
  if (QDateEdit* e = dcd::D(*this); e && e->isEnabled() && !e->isReadOnly())
    e->setDate(dcd::ToQDate(date));
}
void DateEdit::SetReadOnly(bool readOnly) {
  if (QDateEdit* e = dcd::D(*this)) e->setReadOnly(readOnly);
}

// ---- TimeEdit ----

TimeEdit::TimeEdit() : Widget(new QTimeEdit()) {
  QTimeEdit* e = dcd::T(*this);
  e->setDisplayFormat(QStringLiteral("HH:mm"));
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

// ---- MonthCalendar ----

MonthCalendar::MonthCalendar() : Widget(new QCalendarWidget()) {
  QCalendarWidget* c = dcd::M(*this);
  c->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  c->setGridVisible(false);
  SetHeight(PreferredHeight());
  QObject::connect(c, &QCalendarWidget::selectionChanged, c, [this] {
    if (programmatic_ || !OnChange) return;
    auto handler = OnChange;
    handler();
  });
}
MonthCalendar::~MonthCalendar() = default;

int MonthCalendar::PreferredHeight() const {
  QCalendarWidget* c = dcd::M(*this);
  return c ? c->sizeHint().height() : 0;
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
  if (QCalendarWidget* c = dcd::M(*this)) c->setFirstDayOfWeek(dcd::QtDay(day));
}
void MonthCalendar::SetBoldDays(const std::vector<double>& days) {
  QCalendarWidget* c = dcd::M(*this);
  if (!c) return;
  for (double d : bold_) c->setDateTextFormat(dcd::ToQDate(d), QTextCharFormat());
  bold_ = days;
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  for (double d : bold_) c->setDateTextFormat(dcd::ToQDate(d), bold);
}

}  // namespace qv::platform::ui
