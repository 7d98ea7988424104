// The recurrence editor over an event's pattern.
#include "apps/calendar/recurrence_editor.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "apps/calendar/calendar_dialogs.h"
#include "calendar/events/scheduler_event.h"
#include "calendar/holidays/holidays.h"
#include "calendar/storage/event_lists.h"
#include "calendar/time/recurrence.h"
#include "calendar/time/scheduler_exception.h"
#include "core/date_time.h"
#include "platform/text/date_format.h"
#include "platform/ui/services/message_dialog.h"

namespace qv::apps::calendar {

namespace ui = platform::ui;
using core::String;

namespace recurrence_editor_detail {

const char16_t* const kWeeks[] = {u"first", u"second", u"third", u"fourth", u"last"};
const char16_t* const kDayKinds[] = {u"day", u"weekday", u"weekend day"};

// The day-kind combo's items: day, weekday, weekend day, then Sunday to Saturday.
cal::DayType DayTypeOfKind(int index) {
  if (index <= 0) return cal::DayType::qcdtEveryDay;
  if (index == 1) return cal::DayType::qcdtWeekDay;
  if (index == 2) return cal::DayType::qcdtWeekEndDay;
  return static_cast<cal::DayType>(static_cast<int>(cal::DayType::qcdtSunday) + index - 3);
}
int KindOfDayType(cal::DayType type) {
  switch (type) {
    case cal::DayType::qcdtWeekDay:
      return 1;
    case cal::DayType::qcdtWeekEndDay:
      return 2;
    case cal::DayType::qcdtDay:
    case cal::DayType::qcdtEveryDay:
      return 0;
    default:
      return 3 + static_cast<int>(type) - static_cast<int>(cal::DayType::qcdtSunday);
  }
}

void FillDayKinds(ui::ComboBox& box) {
  for (const char16_t* k : kDayKinds) box.AddItem(k, u"");
  const platform::text::DateFormatSettings names = platform::text::UserDateFormatSettings();
  for (int d = 0; d < 7; ++d) box.AddItem(names.LongDayNames[d], u"");
}
void FillWeeks(ui::ComboBox& box) {
  for (const char16_t* w : kWeeks) box.AddItem(w, u"");
}
void FillMonths(ui::ComboBox& box) {
  const platform::text::DateFormatSettings names = platform::text::UserDateFormatSettings();
  for (int m = 0; m < 12; ++m) box.AddItem(names.LongMonthNames[m], u"");
}

}  // namespace recurrence_editor_detail

namespace red = recurrence_editor_detail;

FormRecurrenceEditor::FormRecurrenceEditor(cal::SchedulerEvent& event, bool readOnly)
    : BtnOK(u"OK"), BtnCancel(u"Cancel"), BtnRemove(u"Remove Recurrence") {
  SetCaption(u"Event Recurrence");
  cal::SchedulerEvent* e = &event;
  owner_.Info = &event.RecurrenceInfo();
  owner_.Recurring = event.EventType() == cal::EventType::etPattern;
  owner_.Start = [e] { return e->Start(); };
  const core::Variant rule =
      event.GetValueDef(cal::InternalField::RecurrenceInfo, core::Variant::Null());
  const cal::EventType type = event.EventType();
  const double start = event.Start(), finish = event.Finish();
  owner_.MoveTo = [e, start, finish](double day) {
    const double moved = std::floor(day) + (start - std::floor(start));
    e->SetStart(moved);
    e->SetFinish(moved + (finish - start));
  };
  const bool recurring = owner_.Recurring;
  owner_.MakeRecurring = [e, recurring] {
    if (!recurring) e->RecurrenceInfo().ApplyPatternDefaults();
    e->SetEventType(cal::EventType::etPattern);
  };
  owner_.Remove = [e] {
    e->SetValue(cal::InternalField::RecurrenceInfo, core::Variant::Null());
    e->SetEventType(cal::EventType::etNone);
  };
  owner_.Restore = [e, rule, type, start, finish] {
    e->SetValue(cal::InternalField::RecurrenceInfo, rule);
    e->SetEventType(type);
    e->SetStart(start);
    e->SetFinish(finish);
  };
  Build(readOnly);
}

FormRecurrenceEditor::FormRecurrenceEditor(cal::SchedulerHolidaysLocationHoliday& holiday)
    : BtnOK(u"OK"), BtnCancel(u"Cancel"), BtnRemove(u"Remove Recurrence") {
  SetCaption(u"Holiday Recurrence");
  cal::SchedulerHolidaysLocationHoliday* h = &holiday;
  owner_.Info = &holiday.RecurrenceInfo();
  owner_.Recurring = holiday.IsRecurring();
  owner_.Start = [h] { return h->Date(); };
  owner_.MoveTo = [h](double day) { h->SetDate(std::floor(day)); };
  const bool recurring = owner_.Recurring;
  owner_.MakeRecurring = [h, recurring] {
    if (!recurring) h->RecurrenceInfo().ApplyPatternDefaults();
  };
  owner_.Remove = [h] { h->RemoveRecurrence(); };
  const std::string data = holiday.RecurrenceData();
  const double date = holiday.Date();
  owner_.Restore = [h, data, date] {
    h->SetRecurrenceData(data);
    h->SetDate(date);
  };
  Build(false);
}

void FormRecurrenceEditor::Build(bool readOnly) {
  SetDialogBorder();
  auto& labels = labels_;
  Kind.SetCaption(u"Recurrence pattern");
  Kind.SetItems({u"Daily", u"Weekly", u"Monthly", u"Yearly"});
  // Wide enough for its caption in the larger desktop fonts.
  PlaceControl(Kind, *this, 8, 8, 150, 150);
  for (ui::Container* p : {&PanelDaily, &PanelWeekly, &PanelMonthly, &PanelYearly})
    PlaceControl(*p, *this, 166, 16, 410, 142);

  DailyRule.SetItems({u"Every", u"Every weekday"});
  PlaceControl(DailyRule, PanelDaily, 0, 0, 140, 80);
  DailyPeriod.SetRange(1, 999);
  PlaceControl(DailyPeriod, PanelDaily, 150, 12, 60);
  AddCaption(labels, PanelDaily, u"day(s)", 216, 12, 60);

  AddCaption(labels, PanelWeekly, u"Recur every", 0, 0, 80);
  WeeklyPeriod.SetRange(1, 99);
  PlaceControl(WeeklyPeriod, PanelWeekly, 84, 0, 60);
  AddCaption(labels, PanelWeekly, u"week(s) on:", 150, 0, 90);
  const platform::text::DateFormatSettings names = platform::text::UserDateFormatSettings();
  for (int d = 0; d < 7; ++d) {
    WeekDays[d].SetCaption(names.LongDayNames[d]);
    PlaceControl(WeekDays[d], PanelWeekly, (d % 4) * 102, 32 + (d / 4) * 26, 100);
  }

  MonthlyRule.SetItems({u"Day", u"The"});
  PlaceControl(MonthlyRule, PanelMonthly, 0, 0, 70, 80);
  MonthlyDay.SetRange(1, 31);
  PlaceControl(MonthlyDay, PanelMonthly, 76, 12, 50);
  AddCaption(labels, PanelMonthly, u"of every", 132, 12, 56);
  MonthlyPeriod.SetRange(1, 99);
  PlaceControl(MonthlyPeriod, PanelMonthly, 190, 12, 50);
  AddCaption(labels, PanelMonthly, u"month(s)", 246, 12, 60);
  red::FillWeeks(MonthlyWeek);
  PlaceControl(MonthlyWeek, PanelMonthly, 76, 44, 80);
  red::FillDayKinds(MonthlyDayKind);
  PlaceControl(MonthlyDayKind, PanelMonthly, 160, 44, 100);
  AddCaption(labels, PanelMonthly, u"of every", 264, 44, 56);
  MonthlyPeriod2.SetRange(1, 99);
  PlaceControl(MonthlyPeriod2, PanelMonthly, 322, 44, 50);

  YearlyRule.SetItems({u"Every", u"The"});
  PlaceControl(YearlyRule, PanelYearly, 0, 0, 70, 80);
  red::FillMonths(YearlyMonth);
  PlaceControl(YearlyMonth, PanelYearly, 76, 12, 110);
  YearlyDay.SetRange(1, 31);
  PlaceControl(YearlyDay, PanelYearly, 190, 12, 50);
  red::FillWeeks(YearlyWeek);
  PlaceControl(YearlyWeek, PanelYearly, 76, 44, 80);
  red::FillDayKinds(YearlyDayKind);
  PlaceControl(YearlyDayKind, PanelYearly, 160, 44, 100);
  AddCaption(labels, PanelYearly, u"of", 264, 44, 20);
  red::FillMonths(YearlyMonth2);
  PlaceControl(YearlyMonth2, PanelYearly, 286, 44, 96);

  AddCaption(labels, *this, u"Start:", 8, 170, 50);
  PlaceControl(RangeStart, *this, 60, 170, 150);
  RangeEnd.SetCaption(u"Range of recurrence");
  RangeEnd.SetItems({u"No end date", u"End after", u"End by"});
  PlaceControl(RangeEnd, *this, 220, 166, 170, 110);
  RangeCount.SetRange(1, 999);
  PlaceControl(RangeCount, *this, 396, 210, 60);
  AddCaption(labels, *this, u"occurrences", 460, 210, 90);
  PlaceControl(RangeFinish, *this, 396, 240, 150);
  Status.SetWordWrap(true);
  PlaceControl(Status, *this, 8, 284, 568, 40);

  PlaceControl(BtnOK, *this, 226, 340, 80, 26);
  PlaceControl(BtnCancel, *this, 312, 340, 80, 26);
  PlaceControl(BtnRemove, *this, 398, 340, 150, 26);
  SetDefaultButton(&BtnOK);
  BtnOK.OnClick = [this] {
    if (Apply()) SetModalResult(ui::ModalResult::OK);
  };
  BtnCancel.OnClick = [this] { SetModalResult(ui::ModalResult::Cancel); };
  BtnRemove.OnClick = [this] {
    owner_.Remove();
    SetModalResult(kRemoved);
  };
  Fill();
  // The description follows every control of the pattern and its range.
  const auto describe = [this] { Describe(); };
  for (ui::RadioGroup* g : {&DailyRule, &MonthlyRule, &YearlyRule, &RangeEnd})
    g->OnClick = describe;
  Kind.OnClick = [this] {
    ShowKind();
    Describe();
  };
  for (ui::SpinEdit* e : {&DailyPeriod, &WeeklyPeriod, &MonthlyDay, &MonthlyPeriod, &MonthlyPeriod2,
                          &YearlyDay, &RangeCount})
    e->OnChange = describe;
  for (ui::CheckBox& c : WeekDays) c.OnClick = describe;
  for (ui::ComboBox* c :
       {&MonthlyWeek, &MonthlyDayKind, &YearlyMonth, &YearlyMonth2, &YearlyWeek, &YearlyDayKind})
    c->OnChange = describe;
  RangeStart.OnChange = describe;
  RangeFinish.OnChange = describe;
  BtnRemove.SetEnabled(owner_.Recurring && !readOnly);
  BtnOK.SetEnabled(!readOnly);
  SizeToContent();
  CenterOnScreenOfCursor();
}

FormRecurrenceEditor::~FormRecurrenceEditor() = default;

void FormRecurrenceEditor::Fill() {
  cal::RecurrenceInfoRecord r;
  const double ownerStart = owner_.Start();
  if (owner_.Recurring) {
    owner_.Info->GetData(r);
  } else {
    // A new pattern: weekly on the event's weekday, without an end.
    r.Recurrence = static_cast<uint8_t>(cal::Recurrence::qcreWeekly);
    r.OccurDays = static_cast<cal::Days>(1u << core::DayOfWeek(ownerStart));
    r.Count = -1;
    r.Periodicity = 1;
  }
  int32_t y, m, d;
  core::DecodeDate(ownerStart, y, m, d);
  const auto recurrence = static_cast<cal::Recurrence>(r.Recurrence);
  const auto dayType = static_cast<cal::DayType>(r.DayType);
  Kind.SetItemIndex(static_cast<int>(recurrence));
  const int period = std::max(1, r.Periodicity);
  DailyRule.SetItemIndex(
      recurrence == cal::Recurrence::qcreDaily && dayType == cal::DayType::qcdtWeekDay ? 1 : 0);
  DailyPeriod.SetValue(recurrence == cal::Recurrence::qcreDaily ? period : 1);
  WeeklyPeriod.SetValue(recurrence == cal::Recurrence::qcreWeekly ? period : 1);
  const cal::Days days = recurrence == cal::Recurrence::qcreWeekly
                             ? r.OccurDays
                             : static_cast<cal::Days>(1u << core::DayOfWeek(ownerStart));
  for (int k = 0; k < 7; ++k) WeekDays[k].SetChecked((days >> k) & 1);
  const bool monthly = recurrence == cal::Recurrence::qcreMonthly;
  const bool monthlyByDay = !monthly || dayType == cal::DayType::qcdtDay;
  MonthlyRule.SetItemIndex(monthlyByDay ? 0 : 1);
  MonthlyDay.SetValue(monthly && monthlyByDay ? r.DayNumber : d);
  MonthlyPeriod.SetValue(monthly ? period : 1);
  MonthlyPeriod2.SetValue(monthly ? period : 1);
  MonthlyWeek.SetItemIndex(monthly && !monthlyByDay ? std::clamp(r.DayNumber, 1, 5) - 1 : 0);
  MonthlyDayKind.SetItemIndex(monthly && !monthlyByDay ? red::KindOfDayType(dayType) : 0);
  const bool yearly = recurrence == cal::Recurrence::qcreYearly;
  const bool yearlyByDay = !yearly || dayType == cal::DayType::qcdtDay;
  const int month = yearly ? std::clamp(r.Periodicity, 1, 12) : m;
  YearlyRule.SetItemIndex(yearlyByDay ? 0 : 1);
  YearlyMonth.SetItemIndex(month - 1);
  YearlyMonth2.SetItemIndex(month - 1);
  YearlyDay.SetValue(yearly && yearlyByDay ? r.DayNumber : d);
  YearlyWeek.SetItemIndex(yearly && !yearlyByDay ? std::clamp(r.DayNumber, 1, 5) - 1 : 0);
  YearlyDayKind.SetItemIndex(yearly && !yearlyByDay ? red::KindOfDayType(dayType) : 0);
  RangeStart.SetDate(ownerStart);
  RangeEnd.SetItemIndex(r.Count < 0 ? 0 : r.Count > 0 ? 1 : 2);
  RangeCount.SetValue(r.Count > 0 ? r.Count : 10);
  RangeFinish.SetDate(r.Count == 0 && owner_.Recurring ? owner_.Info->Finish() : ownerStart + 70);
  ShowKind();
  Describe();
}

void FormRecurrenceEditor::ShowKind() {
  const int k = Kind.ItemIndex();
  PanelDaily.SetVisible(k == 0);
  PanelWeekly.SetVisible(k == 1);
  PanelMonthly.SetVisible(k == 2);
  PanelYearly.SetVisible(k == 3);
}

void FormRecurrenceEditor::Restore() {
  owner_.Restore();
}

int FormRecurrenceEditor::WritePattern() {
  // The range starts on the chosen day at the owner's time of day.
  owner_.MoveTo(RangeStart.Date());
  owner_.MakeRecurring();
  cal::CustomRecurrenceInfo& info = *owner_.Info;
  info.SetYearPeriodicity(1);
  switch (Kind.ItemIndex()) {
    case 0:
      info.SetRecurrence(cal::Recurrence::qcreDaily);
      info.SetDayType(DailyRule.ItemIndex() == 1 ? cal::DayType::qcdtWeekDay
                                                 : cal::DayType::qcdtEveryDay);
      info.SetPeriodicity(DailyRule.ItemIndex() == 1 ? 1 : DailyPeriod.Value());
      break;
    case 1: {
      cal::Days days = 0;
      for (int k = 0; k < 7; ++k)
        if (WeekDays[k].Checked()) days |= static_cast<cal::Days>(1u << k);
      info.SetRecurrence(cal::Recurrence::qcreWeekly);
      info.SetOccurDays(days);
      info.SetPeriodicity(WeeklyPeriod.Value());
      info.SetDayType(cal::DayType::qcdtDay);
      break;
    }
    case 2:
      info.SetRecurrence(cal::Recurrence::qcreMonthly);
      if (MonthlyRule.ItemIndex() == 1) {
        info.SetDayType(red::DayTypeOfKind(MonthlyDayKind.ItemIndex()));
        info.SetDayNumber(MonthlyWeek.ItemIndex() + 1);
        info.SetPeriodicity(MonthlyPeriod2.Value());
      } else {
        info.SetDayType(cal::DayType::qcdtDay);
        info.SetDayNumber(MonthlyDay.Value());
        info.SetPeriodicity(MonthlyPeriod.Value());
      }
      break;
    default:
      info.SetRecurrence(cal::Recurrence::qcreYearly);
      if (YearlyRule.ItemIndex() == 1) {
        info.SetDayType(red::DayTypeOfKind(YearlyDayKind.ItemIndex()));
        info.SetDayNumber(YearlyWeek.ItemIndex() + 1);
        info.SetPeriodicity(YearlyMonth2.ItemIndex() + 1);
      } else {
        info.SetDayType(cal::DayType::qcdtDay);
        info.SetDayNumber(YearlyDay.Value());
        info.SetPeriodicity(YearlyMonth.ItemIndex() + 1);
      }
      break;
  }
  switch (RangeEnd.ItemIndex()) {
    case 1:
      info.SetCount(RangeCount.Value());
      break;
    case 2:
      info.SetCount(0);
      info.SetFinishDate(std::floor(RangeFinish.Date()));
      break;
    default:
      info.SetCount(-1);
      break;
  }
  return static_cast<int>(info.GetValidStatus());
}

void FormRecurrenceEditor::Describe() {
  // Written into the event for the engine's own description, then taken back out: the
  // event changes only on OK.
  const auto status = static_cast<cal::RecurrenceValidStatus>(WritePattern());
  String text;
  if (status == cal::RecurrenceValidStatus::rvsInvalidPattern) {
    text = cal::CalendarText(u"sqcWrongPattern");
  } else if (auto* holiday = dynamic_cast<cal::SchedulerHolidayRecurrenceInfo*>(owner_.Info)) {
    text = cal::HolidayRecurrenceDescription(*holiday);
  } else {
    text = cal::RecurrenceDescriptionText(*owner_.Info, true);
  }
  Restore();
  Status.SetText(text);
}

bool FormRecurrenceEditor::Apply() {
  const auto status = static_cast<cal::RecurrenceValidStatus>(WritePattern());
  cal::CustomRecurrenceInfo& info = *owner_.Info;
  String message;
  if (status == cal::RecurrenceValidStatus::rvsInvalidPattern)
    message = cal::CalendarText(u"sqcWrongPattern");
  else if (status == cal::RecurrenceValidStatus::rvsInvalidDuration)
    message = cal::CalendarText(u"sqcInvalidRecurrenceDuration");
  if (message.empty()) {
    try {
      info.Validate();
    } catch (const cal::SchedulerException& e) {
      message = e.Message();
    }
  }
  if (!message.empty()) {
    Restore();
    Status.SetText(message);
    ui::ShowMessage(message);
    return false;
  }
  if (status == cal::RecurrenceValidStatus::rvsReplaceOccurrenceDate)
    ui::ShowMessage(core::Format(cal::CalendarText(u"sqcReplaceOccurrenceDate"),
                                 {core::U16(std::to_string(info.DayNumber()))}));
  return true;
}

bool FormRecurrenceEditor::Execute() {
  const int result = ShowCalendarDialog(*this);
  return result == ui::ModalResult::OK || result == kRemoved;
}

}  // namespace qv::apps::calendar
