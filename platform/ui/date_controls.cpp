// Date edits, time edits and the month calendar over Qt Widgets.
#include "platform/ui/date_controls.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QTextCharFormat>
#include <QTime>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "platform/text/date_time_text.h"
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
class TimeBox;
TimeBox* T(const Widget& w);
// A month of a month calendar: the picked day is marked in its own month only, so the days
// of the neighbouring months that fill the grid's first and last weeks show it unmarked
// (the month after today's would otherwise mark today among its leading days).
class MonthPage : public QCalendarWidget {
 public:
  using QCalendarWidget::QCalendarWidget;

 protected:
  void paintCell(QPainter* painter, const QRect& rect, QDate date) const override {
    if (date != selectedDate() || (date.month() == monthShown() && date.year() == yearShown())) {
      QCalendarWidget::paintCell(painter, rect, date);
      return;
    }
    // As the grid draws a neighbouring month's day: greyed on the base colour.
    painter->save();
    painter->fillRect(rect, palette().brush(QPalette::Base));
    QFont font = painter->font();
    if (dateTextFormat(date).fontWeight() >= QFont::Bold) font.setBold(true);
    painter->setFont(font);
    painter->setPen(palette().color(QPalette::Disabled, QPalette::Text));
    painter->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
    painter->restore();
  }
};
// The months of a month calendar, one under the other: the first is the one the user
// navigates and picks in; the others follow it month by month, as many as the height
// holds, each at the height of its own rows.
class MonthStack : public QWidget {
 public:
  MonthStack() {
    months_.push_back(new MonthPage(this));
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
    auto* m = new MonthPage(this);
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

// The text of the time and date boxes: a click selects the field under it (the hour, the
// minutes, the day period; the day, the month, the year), so digits typed there replace that
// field rather than going in among its digits.
class TimeBoxEdit : public QLineEdit {
 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    QLineEdit::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && !hasSelectedText()) SelectFieldAt(cursorPosition());
  }

 public:
  // The run of digits, or of letters, at a position of the text.
  void FieldAt(int pos, int& start, int& end) const {
    const QString t = text();
    const auto kind = [&](int i) { return t[i].isDigit() ? 1 : t[i].isLetter() ? 2 : 0; };
    pos = std::clamp(pos, 0, int(t.size()));
    int k = pos < t.size() ? kind(pos) : 0;
    if (k == 0 && pos > 0) k = kind(--pos);
    start = end = pos;
    if (k == 0) return;
    while (start > 0 && kind(start - 1) == k) --start;
    while (end < t.size() && kind(end) == k) ++end;
  }
  void SelectFieldAt(int pos) {
    int start, end;
    FieldAt(pos, start, end);
    if (end > start) setSelection(start, end - start);
  }
};

// The time box: an editable list of the day's half hours. Whatever time is typed ("9",
// "930", "9:30 pm", a field replaced after a click) is taken on Return, on leaving the box
// or when the time is read; text that is no time gives the box its time back.
class TimeBox : public QComboBox {
 public:
  TimeBox() {
    setEditable(true);
    setLineEdit(new TimeBoxEdit);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setMaxVisibleItems(12);
    QObject::connect(lineEdit(), &QLineEdit::editingFinished, this, [this] { Commit(); });
    QObject::connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
      if (index >= 0) SetValue(itemData(index).toInt(), true);
    });
  }
  void SetFormat(const QString& format) {
    format_ = format;
    const QSignalBlocker block(this);
    clear();
    for (int m = 0; m < 1440; m += 30) addItem(Text(m), m);
    Show(value_);
  }
  int Value() const { return value_; }
  // The time the text gives now (what was typed but not yet taken), else the box's own.
  int TypedValue() const {
    int minutes = 0;
    return Read(minutes) ? minutes : value_;
  }
  // Shows a time without reporting it.
  void Show(int minutes) {
    value_ = std::clamp(minutes, 0, 1439);
    const QSignalBlocker block(this);
    setCurrentIndex(value_ % 30 == 0 ? value_ / 30 : -1);
    lineEdit()->setText(Text(value_));
  }
  // Takes a time as the user's: reported when it changed.
  void SetValue(int minutes, bool user) {
    const int before = value_;
    Show(minutes);
    if (user && value_ != before && changed) changed();
  }
  void Commit() {
    if (readOnly_) return Show(value_);
    int minutes = 0;
    if (Read(minutes))
      SetValue(minutes, true);
    else
      Show(value_);
  }
  void SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    lineEdit()->setReadOnly(readOnly);
  }
  std::function<void()> changed;

 protected:
  void showPopup() override {
    if (!readOnly_) QComboBox::showPopup();
  }
  void wheelEvent(QWheelEvent* e) override { e->ignore(); }
  // Up and Down step the field at the caret: the hour by one, the minutes by one, the day
  // period by twelve hours.
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() != Qt::Key_Up && e->key() != Qt::Key_Down) return QComboBox::keyPressEvent(e);
    if (readOnly_ || (e->modifiers() & Qt::AltModifier)) return QComboBox::keyPressEvent(e);
    auto* edit = static_cast<TimeBoxEdit*>(lineEdit());
    const int caret = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    Commit();
    int start, end;
    edit->FieldAt(caret, start, end);
    const QString field = edit->text().mid(start, end - start);
    int step = 1;
    if (!field.isEmpty() && field[0].isLetter()) {
      step = 720;
    } else {
      // The first digits of the text are the hour's (a locale that writes the day period
      // first has letters before them).
      int firstDigit = 0;
      while (firstDigit < edit->text().size() && !edit->text()[firstDigit].isDigit()) ++firstDigit;
      if (start == firstDigit) step = 60;
    }
    const int sign = e->key() == Qt::Key_Up ? 1 : -1;
    SetValue(((value_ + sign * step) % 1440 + 1440) % 1440, true);
    edit->SelectFieldAt(std::min(start, int(edit->text().size())));
  }

 private:
  QString Text(int minutes) const {
    return locale().toString(QTime(minutes / 60, minutes % 60), format_);
  }
  bool Read(int& minutes) const {
    return ReadTypedTime(FromQString(lineEdit()->text()), minutes, FromQString(locale().amText()),
                         FromQString(locale().pmText()));
  }
  QString format_ = QStringLiteral("HH:mm");
  int value_ = 0;
  bool readOnly_ = false;
};

TimeBox* T(const Widget& w) {
  return static_cast<TimeBox*>(NativeWidget(w));
}

// The date box: its sections (day, month, year) take digits one field at a time; Ctrl+A, or
// a selection of the whole text, lets a whole value be typed over it ("2/2/2027", "9:30"),
// which is read when it is taken (Return, leaving the box, OK) or when the date is read.
class DateBox : public QDateTimeEdit {
 public:
  explicit DateBox(const QDateTime& value) : QDateTimeEdit(value) { setLineEdit(new TimeBoxEdit); }

  // Typing over the whole text, and what was typed.
  bool Typing() const { return typing_ && lineEdit()->text() == typed_; }
  // The value the typed text gives, when it gives one.
  bool ReadTyped(QDateTime& value) const { return Typing() && Read(typed_, value); }

  QValidator::State validate(QString& input, int& pos) const override {
    if (Typing() && input == typed_) {
      QDateTime value;
      return Read(input, value) ? QValidator::Acceptable : QValidator::Intermediate;
    }
    return QDateTimeEdit::validate(input, pos);
  }

 protected:
  QDateTime dateTimeFromText(const QString& text) const override {
    QDateTime value;
    if (Typing() && text == typed_ && Read(text, value)) return value;
    return QDateTimeEdit::dateTimeFromText(text);
  }
  void focusInEvent(QFocusEvent* e) override {
    typing_ = false;
    QDateTimeEdit::focusInEvent(e);
  }
  void focusOutEvent(QFocusEvent* e) override {
    // The box's own text handling never saw the typed text, so it is taken here.
    if (Typing() && !isReadOnly()) interpretText();
    typing_ = false;
    QDateTimeEdit::focusOutEvent(e);
  }
  void keyPressEvent(QKeyEvent* e) override {
    QLineEdit* edit = lineEdit();
    if (e->matches(QKeySequence::SelectAll)) {
      // The whole text, not the section the caret moves into.
      const QSignalBlocker block(edit);
      edit->selectAll();
      e->accept();
      return;
    }
    const bool typing = Typing();
    const QString text = e->text();
    const bool printable =
        !text.isEmpty() && text.at(0).isPrint() &&
        !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const bool wholeSelected =
        edit->hasSelectedText() && edit->selectedText().size() == edit->text().size();
    if (!isReadOnly() && printable && (typing || wholeSelected)) {
      Show((typing ? typed_ : QString()) + text);
      e->accept();
      return;
    }
    if (typing && e->key() == Qt::Key_Backspace) {
      Show(typed_.left(typed_.size() - 1));
      e->accept();
      return;
    }
    if (typing && e->key() == Qt::Key_Escape) {
      typing_ = false;
      const QSignalBlocker block(edit);
      edit->setText(textFromDateTime(dateTime()));
      e->accept();
      return;
    }
    if (typing) {
      // Any other key (Return, Up, Left) takes the typed value first.
      interpretText();
      typing_ = false;
    }
    QDateTimeEdit::keyPressEvent(e);
  }

 private:
  void Show(const QString& typed) {
    typed_ = typed;
    typing_ = true;
    QLineEdit* edit = lineEdit();
    // Not through the box's own text handling, which would fit it into the sections.
    const QSignalBlocker block(edit);
    edit->setText(typed_);
    edit->setCursorPosition(int(typed_.size()));
  }
  // A date or time as the box shows it, else as users type one (digits in the locale's
  // order, a month name, "930", "9:30 pm"); the part the box does not show is kept.
  bool Read(const QString& text, QDateTime& value) const {
    QString copy = text;
    int pos = int(copy.size());
    if (QDateTimeEdit::validate(copy, pos) == QValidator::Acceptable) {
      value = QDateTimeEdit::dateTimeFromText(copy);
      return value.isValid();
    }
    const bool timeOnly = !(displayedSections() & QDateTimeEdit::DateSections_Mask);
    if (timeOnly) {
      int minutes = 0;
      if (!ReadTypedTime(FromQString(text), minutes, FromQString(locale().amText()),
                         FromQString(locale().pmText())))
        return false;
      value = QDateTime(date(), QTime(minutes / 60, minutes % 60));
      return true;
    }
    const text::DateFormatSettings settings = text::UserDateFormatSettings();
    double day = 0;
    const String typed = FromQString(text);
    if (!text::TryReadDate(typed, settings, settings.DateSeparator, day) &&
        !text::TryReadTextualDate(typed, settings, day))
      return false;
    const QDate d = ToQDate(day);
    if (d < minimumDate() || d > maximumDate()) return false;
    value = QDateTime(d, time());
    return true;
  }

  QString typed_;
  bool typing_ = false;
};

}  // namespace date_controls_detail

namespace dcd = date_controls_detail;

// ---- DateEdit ----

DateEdit::DateEdit() : Widget(new dcd::DateBox(QDateTime(QDate(2000, 1, 1), QTime(0, 0)))) {
  QDateTimeEdit* e = dcd::D(*this);
  e->setCalendarPopup(true);
  e->setMinimumDate(QDate(100, 1, 1));
  e->setMaximumDate(QDate(9999, 12, 31));
  // The user's short date, as the rest of the suite shows dates (a sheet's cells, lists).
  e->setDisplayFormat(ToQString(DateEditDisplayFormat(text::UserFormatSettings().ShortDateFormat)));
  QObject::connect(e, &QDateTimeEdit::dateTimeChanged, e, [this](const QDateTime&) {
    if (programmatic_ || !OnChange) return;
    auto handler = OnChange;
    handler();
  });
}
DateEdit::~DateEdit() = default;

double DateEdit::Date() const {
  QDateTimeEdit* e = dcd::D(*this);
  if (!e) return 0;
  // A whole date typed but not yet taken (the focus still in the box when OK is pressed).
  QDateTime typed;
  if (static_cast<dcd::DateBox*>(e)->ReadTyped(typed)) return dcd::FromQDate(typed.date());
  return dcd::FromQDate(e->date());
}
void DateEdit::SetDate(double date) {
  programmatic_ = true;
  if (QDateTimeEdit* e = dcd::D(*this)) e->setDate(dcd::ToQDate(date));
  programmatic_ = false;
}
double DateEdit::Time() const {
  QDateTimeEdit* e = dcd::D(*this);
  if (!e) return 0;
  QDateTime typed;
  const QTime t = static_cast<dcd::DateBox*>(e)->ReadTyped(typed) ? typed.time() : e->time();
  return t.msecsSinceStartOfDay() / 86400000.0;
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

TimeEdit::TimeEdit() : Widget(new dcd::TimeBox()) {
  dcd::TimeBox* box = dcd::T(*this);
  box->SetFormat(ToQString(TimeEditDisplayFormat(text::UserFormatSettings().ShortTimeFormat)));
  box->changed = [this] {
    if (programmatic_ || !OnChange) return;
    auto handler = OnChange;
    handler();
  };
}
TimeEdit::~TimeEdit() = default;

int TimeEdit::Minutes() const {
  dcd::TimeBox* box = dcd::T(*this);
  if (!box) return 0;
  // A time typed but not yet taken (the focus is still in the box when OK is pressed) is
  // read first.
  return programmatic_ ? box->Value() : box->TypedValue();
}
void TimeEdit::SetMinutes(int minutes) {
  programmatic_ = true;
  if (dcd::TimeBox* box = dcd::T(*this)) box->Show(std::clamp(minutes, 0, 1439));
  programmatic_ = false;
}
void TimeEdit::UserSetMinutes(int minutes) {
  minutes = std::clamp(minutes, 0, 1439);
  if (dcd::TimeBox* box = dcd::T(*this); box && box->isEnabled() && !box->lineEdit()->isReadOnly())
    box->SetValue(minutes, true);
}
void TimeEdit::SetReadOnly(bool readOnly) {
  if (dcd::TimeBox* box = dcd::T(*this)) box->SetReadOnly(readOnly);
}

String DateEditDisplayFormat(StringView pattern) {
  // Day, month and weekday fields as they are; the year in full, so a date reads back the same.
  String out;
  for (size_t i = 0; i < pattern.size();) {
    const char16_t c = pattern[i];
    size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    if (c == u'\'') {
      const size_t end = pattern.find(u'\'', i + 1);
      const size_t stop = end == StringView::npos ? pattern.size() : end + 1;
      out += pattern.substr(i, stop - i);
      i = stop;
      continue;
    }
    if (c == u'y' || c == u'Y' || c == u'u')
      out += u"yyyy";
    else if (c == u'd' || c == u'M')
      out += String(std::min<size_t>(run, 4), c);
    else if (c == u'E' || c == u'e' || c == u'c')
      out += run >= 4 ? u"dddd" : u"ddd";
    else if (c == u'L')
      out += String(std::min<size_t>(run, 4), u'M');
    else if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
      out += String(run, c);
    i += run;
  }
  if (out.find(u'd') == String::npos || out.find(u'M') == String::npos) return u"dd.MM.yyyy";
  return out;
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

bool ReadTypedTime(StringView text, int& minutes, StringView am, StringView pm) {
  // Locales put no-break and narrow spaces before their day periods.
  const auto blank = [](char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\u00A0' || c == u'\u202F' || c == u'\u2009';
  };
  const auto lower = [&](StringView t) {
    String out;
    for (char16_t c : t)
      if (c != u'.' && !blank(c)) out += (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c;
    return out;
  };
  // The digits in groups; the letters after them, which may only be a day period.
  std::vector<String> groups;
  String letters;
  bool inGroup = false;
  for (char16_t c : text) {
    if (c >= u'0' && c <= u'9') {
      if (!letters.empty()) return false;  // digits after the period
      if (!inGroup) groups.emplace_back();
      groups.back() += c;
      inGroup = true;
    } else {
      inGroup = false;
      if (blank(c) || c == u':' || c == u'.' || c == u'h' || c == u'H') {
        if (!letters.empty() && !blank(c) && c != u'.') letters += c;
        continue;
      }
      letters += c;
    }
  }
  if (groups.empty() || groups.size() > 3) return false;
  int hour = 0, minute = 0;
  const String& first = groups[0];
  if (groups.size() == 1) {
    if (first.size() <= 2) {
      hour = std::stoi(core::U8(first));
    } else if (first.size() <= 4) {
      hour = std::stoi(core::U8(first.substr(0, first.size() - 2)));
      minute = std::stoi(core::U8(first.substr(first.size() - 2)));
    } else {
      return false;
    }
  } else {
    if (first.size() > 2 || groups[1].size() > 2) return false;
    hour = std::stoi(core::U8(first));
    minute = std::stoi(core::U8(groups[1]));
  }
  const String mark = lower(letters);
  const String amMark = lower(am), pmMark = lower(pm);
  bool morning = false, evening = false;
  if (!mark.empty()) {
    morning = mark == u"a" || mark == u"am" || (!amMark.empty() && mark == amMark);
    evening = mark == u"p" || mark == u"pm" || (!pmMark.empty() && mark == pmMark);
    if (!morning && !evening) return false;
    if (hour < 1 || hour > 12) return false;
    if (evening && hour < 12) hour += 12;
    if (morning && hour == 12) hour = 0;
  }
  if (hour > 23 || minute > 59) return false;
  minutes = hour * 60 + minute;
  return true;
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
