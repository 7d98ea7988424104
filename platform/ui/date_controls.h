// Date and time controls: a date edit with a drop-down calendar, a time edit and a month
// calendar. Dates are date-time values (days since 1899-12-30); times are minutes of the day.
#pragma once

#include <functional>
#include <vector>

#include "platform/ui/widget.h"

namespace qv::platform::ui {

// What a date edit picks: a date (with its drop-down calendar) or a time of day.
enum class DateTimeKind { Date, Time };
// The locale's short or long date format.
enum class DateFormat { Short, Long };

class DateEdit : public Widget {
 public:
  DateEdit();
  ~DateEdit() override;
  // The whole day of the shown date.
  double Date() const;
  void SetDate(double date);  // raises nothing
  // The time of day as a fraction of a day (seconds are kept).
  double Time() const;
  void SetTime(double time);  // raises nothing
  // Sets the date as the user does (raises OnChange when it changes).
  void UserSetDate(double date);
  void SetReadOnly(bool readOnly);
  // Until a kind or format is set, the box shows the weekday and the date in digits.
  DateTimeKind Kind() const { return kind_; }
  void SetKind(DateTimeKind kind);
  ui::DateFormat GetDateFormat() const { return format_; }
  void SetDateFormat(ui::DateFormat format);
  // The drop-down calendar shows the weeks' numbers.
  bool WeekNumbers() const { return weekNumbers_; }
  void SetWeekNumbers(bool on);
  // The text shown.
  String Text() const;
  std::function<void()> OnChange;

 private:
  void ApplyFormat();
  bool programmatic_ = false;
  DateTimeKind kind_ = DateTimeKind::Date;
  ui::DateFormat format_ = ui::DateFormat::Short;
  bool weekNumbers_ = false;
};

// The time box's display format (Qt's pattern language) for a short time pattern of the
// locale (CLDR's: "h:mm a", "HH:mm", "H.mm"): its hour field, separator, minutes and day
// period ("h:mm AP"), without seconds; "HH:mm" for a pattern without hours and minutes.
String TimeEditDisplayFormat(StringView pattern);
// The date box's display format (Qt's pattern language) for a short date pattern of the
// locale (CLDR's: "M/d/yy", "dd.MM.yy", "y-MM-dd"): its fields and separators, the year in
// full; "dd.MM.yyyy" for a pattern without day and month.
String DateEditDisplayFormat(StringView pattern);

// A time of day as users type it into a time box: "9", "930", "0930", "9:30", "9.30",
// "21:15", each with an optional day period ("9p", "9:30 pm", "12 AM", or the locale's
// own marks `am` and `pm`); seconds after the minutes are dropped. Minutes from midnight;
// false for anything else.
bool ReadTypedTime(StringView text, int& minutes, StringView am = u"AM", StringView pm = u"PM");

// A box for a time of day in the user's locale's short form, with the day's half hours to
// pick from. A click selects the field under it, so a digit typed there replaces it; a time
// typed over the whole text ("9", "930", "9:30 pm") is taken too, and what was typed as
// soon as the time is read; Up and Down step the field at the caret.
class TimeEdit : public Widget {
 public:
  TimeEdit();
  ~TimeEdit() override;
  // Minutes from midnight (0 to 1439).
  int Minutes() const;
  void SetMinutes(int minutes);  // raises nothing
  void UserSetMinutes(int minutes);
  void SetReadOnly(bool readOnly);
  std::function<void()> OnChange;

 private:
  bool programmatic_ = false;
};

// A month of days to pick one from; the first day of the week follows the locale. Placed at
// the top or bottom of a panel it takes the height its rows need; given more height it
// shows the following months under the first, as many as fit, each at its rows' height.
class MonthCalendar : public Widget {
 public:
  MonthCalendar();
  ~MonthCalendar() override;
  // The height of one month: its bar, the day names and six weeks.
  int PreferredHeight() const;
  // The months on show, and the first day of each (the first is the one navigated).
  int MonthCount() const;
  double MonthShown(int index) const;
  double Date() const;
  void SetDate(double date);  // raises nothing
  // Picks a day as the user does (raises OnChange).
  void UserSetDate(double date);
  // 0 Sunday to 6 Saturday.
  void SetFirstDayOfWeek(int day);
  // Days shown in bold (holidays, days with events), replacing the previous ones.
  void SetBoldDays(const std::vector<double>& days);
  std::function<void()> OnChange;

 private:
  std::vector<double> bold_;
  bool programmatic_ = false;
};

}  // namespace qv::platform::ui
