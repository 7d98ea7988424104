// The calendar engine's exception and its default texts.
#include "calendar/time/scheduler_exception.h"

namespace qv::cal {

namespace {

// Holds the engine's built-in texts and turns them into exceptions. The table pairs each name with
// its default text; the first call of CalendarStrings loads it into a single shared repository,
// and CalendarText reads from that repository, so a replaced text reaches later lookups. The two
// raising routines work on finished text or a format, not on names, so a caller looks the name up
// first. Some entries are fragments such as "and " or " until ", whose outer spaces are part of
// the text.
constexpr core::ResourceStringEntry kCalendarStrings[] = {
    // Streams and fields.
    {u"scxInvalidStreamFormat", u"Invalid stream format"},
    {u"scxStreamReadError", u"Stream read error"},
    {u"scxStreamWriteError", u"Stream write error"},
    {u"scxInvalidFieldName", u"Invalid field name"},
    {u"scxInvalidCustomField", u"Invalid custom field"},
    {u"sqcOutlookFormatMismatch", u"Holiday format mismatch"},
    // Recurrence.
    {u"sqcWrongPattern", u"The recurrence pattern is not valid."},
    {u"sqcReplaceOccurrenceDate",
     u"Some months have fewer than %s days. For these months, the occurrence will fall on the "
     u"last day of the month."},
    {u"sqcInvalidRecurrenceDuration",
     u"The duration of the event must be shorter than how frequently it occurs. Shorten the "
     u"duration, or change the recurrence pattern in the Recurrence dialog box."},
    {u"sqcEveryWeekday", u"every weekday"},
    {u"sqcEveryDay", u"every day"},
    {u"sqcEveryDays", u"every %d days"},
    {u"sqcEveryWeek", u"every %s"},
    {u"sqcEveryWeeks", u"every %d weeks on %s"},
    {u"sqcDayOfEveryMonth", u"day %d of every month"},
    {u"sqcDayOfEveryMonths", u"day %d of every %d months"},
    {u"sqcTheOfEveryMonth", u"the %s %s of every month"},
    {u"sqcTheOfEveryMonths", u"the %s %s of every %d months"},
    {u"sqcEveryYearDay", u"every %s %d"},
    {u"sqcTheOfMonth", u"the %s %s of %s"},
    {u"sqcFirst", u"first"},
    {u"sqcSecond", u"second"},
    {u"sqcThird", u"third"},
    {u"sqcFourth", u"fourth"},
    {u"sqcLast", u"last"},
    {u"sqcDay", u"day"},
    {u"sqcWeekday", u"weekday"},
    {u"sqcWeekendDay", u"weekend day"},
    {u"sqcAnd", u"and "},
    {u"sqcOccurs", u"Occurs "},
    {u"sqcEffective", u" effective "},
    {u"sqcUntil", u" until "},
    {u"sqcFrom", u" from "},
    {u"sqcTo", u" to "},
    {u"sqcFor", u" for "},
    // Moving an occurrence.
    {u"scxTwoOccurrencesPerDay", u"Two occurrences of \"%s\" cannot occur on the same day."},
    {u"scxOccurrenceSkipsOver",
     u"Cannot reschedule an occurrence of the recurring appointment \"%s\" if it skips over a "
     u"later occurrence of the same appointment."},
    // Reminders.
    {u"sqcDueNow", u"Now"},
    {u"sqcDueIn", u"%d %s%s"},
    {u"sqcOverdue", u"%d %s%s overdue"},
    {u"sqcPluralEnding", u"s"},
    {u"sqcOneReminder", u"1 Reminder"},
    {u"sqcReminders", u"%d Reminders"},
    // Durations.
    {u"sqcSuffixMinute", u"minute"},
    {u"sqcSuffixMinutes", u"minutes"},
    {u"sqcSuffixHour", u"hour"},
    {u"sqcSuffixHours", u"hours"},
    {u"sqcSuffixDay", u"day"},
    {u"sqcSuffixDays", u"days"},
    {u"sqcSuffixWeek", u"week"},
    {u"sqcSuffixWeeks", u"weeks"},
    // Reminder advance choices.
    {u"sqcTime0m", u"0 minutes"},
    {u"sqcTime5m", u"5 minutes"},
    {u"sqcTime10m", u"10 minutes"},
    {u"sqcTime15m", u"15 minutes"},
    {u"sqcTime20m", u"20 minutes"},
    {u"sqcTime30m", u"30 minutes"},
    {u"sqcTime1h", u"1 hour"},
    {u"sqcTime2h", u"2 hours"},
    {u"sqcTime3h", u"3 hours"},
    {u"sqcTime4h", u"4 hours"},
    {u"sqcTime5h", u"5 hours"},
    {u"sqcTime6h", u"6 hours"},
    {u"sqcTime7h", u"7 hours"},
    {u"sqcTime8h", u"8 hours"},
    {u"sqcTime9h", u"9 hours"},
    {u"sqcTime10h", u"10 hours"},
    {u"sqcTime11h", u"11 hours"},
    {u"sqcTime12h", u"12 hours"},
    {u"sqcTime18h", u"18 hours"},
    {u"sqcTime1d", u"1 day"},
    {u"sqcTime2d", u"2 days"},
    {u"sqcTime3d", u"3 days"},
    {u"sqcTime4d", u"4 days"},
    {u"sqcTime1w", u"1 week"},
    {u"sqcTime2w", u"2 weeks"},
    // Event labels.
    {u"sqcEventLabelNone", u"None"},
    {u"sqcEventLabel0", u"Important"},
    {u"sqcEventLabel1", u"Business"},
    {u"sqcEventLabel2", u"Personal"},
    {u"sqcEventLabel3", u"Vacation"},
    {u"sqcEventLabel4", u"Must Attend"},
    {u"sqcEventLabel5", u"Travel Required"},
    {u"sqcEventLabel6", u"Needs Preparation"},
    {u"sqcEventLabel7", u"Birthday"},
    {u"sqcEventLabel8", u"Anniversary"},
    {u"sqcEventLabel9", u"Phone Call"},
    // Task link relations.
    {u"sqcFinishToStart", u"Finish-To-Start"},
    {u"sqcStartToStart", u"Start-To-Start"},
    {u"sqcFinishToFinish", u"Finish-To-Finish"},
    {u"sqcStartToFinish", u"Start-To-Finish "},
};

}  // namespace

// The one repository shared by the whole process. It is built inside the function, not as a
// global, so code that runs during static initialisation in another source file can already ask
// for a text.
core::ResourceStringRepository& CalendarStrings() {
  // A local static is initialised exactly once, even when several threads make the first call
  // together. Later calls skip the lambda.
  static core::ResourceStringRepository* repository = [] {
    // Allocated and deliberately never deleted here, so texts can still be looked up while other
    // static objects are being destroyed at exit.
    auto* r = new core::ResourceStringRepository();
    // The count comes from the array itself, so a row added to the table is registered without
    // another change.
    r->Register(kCalendarStrings, std::size(kCalendarStrings));
    return r;
  }();
  return *repository;
}

// Going through CalendarStrings, not a stored pointer, guarantees that the defaults are registered
// before the first lookup. The result is a String of its own.
String CalendarText(StringView name) {
  return CalendarStrings().Get(name);
}

// Takes the text to show, not its name: pass CalendarText(u"sqcWrongPattern"), as the bare name
// would become the message.
void RaiseSchedulerError(StringView message) {
  // The view is copied into a String because the exception outlives the buffer the caller's view
  // may point into.
  throw SchedulerException(String(message));
}

// Arguments are text, so a caller converts numbers first: "31" for the %s of
// sqcReplaceOccurrenceDate. The views need to last only for this call, as the message is built
// before the throw.
void RaiseSchedulerErrorFmt(StringView format, std::initializer_list<StringView> args) {
  throw SchedulerException(core::Format(format, args));
}

}  // namespace qv::cal
