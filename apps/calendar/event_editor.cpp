// The event editor and its form manager.
#include "apps/calendar/event_editor.h"

#include <cmath>

#include "apps/calendar/calendar_dialogs.h"
#include "apps/calendar/recurrence_editor.h"
#include "calendar/events/control_event.h"
#include "calendar/events/resources.h"
#include "calendar/storage/event_lists.h"
#include "calendar/storage/scheduler_storage.h"
#include "calendar/time/date_time_helper.h"
#include "calendar/time/recurrence.h"
#include "calendar/time/scheduler_exception.h"
#include "core/date_time.h"
#include "platform/ui/services/message_dialog.h"

namespace qv::apps::calendar {

namespace ui = platform::ui;
using core::String;

namespace event_editor_detail {

// Edits an event in a form and writes the result back to the storage. The engine gets its editors
// from the manager that InstallEventEditor registers, and each editor wraps a form working on the
// control event it was given. OK runs Apply, which moves the controls' values into that event;
// ShowModal then calls PostEditedEvent, which creates or updates the stored one. Deletion goes
// through the open edit instead and closes the form with a result of its own. The recurrence
// editor works on the same event, so the times shown are applied before it opens.
constexpr double kMinute = 1.0 / 1440;
constexpr char16_t kFinishBeforeStart[] = u"The end date you entered occurs before the start date.";
const char16_t* const kStates[] = {u"Free", u"Tentative", u"Busy", u"Out of office"};

// An editor shown for the engine: the form, shown modally, posting on OK.
class EventEditorForm : public cal::IEventEditorForm {
 public:
  EventEditorForm(cal::SchedulerControlEvent* event, const cal::EventEditInfo& info,
                  cal::EditingEventInfo* openEdit)
      : form_(*event, info, openEdit), info_(info) {}
  ~EventEditorForm() override {
    // Runs while the form still exists, because members are destroyed after this body.
    if (OnDestroyed) OnDestroyed();
  }
  bool ShowModal(bool& modified) override {
    modified = false;
    cal::SchedulerControlEvent& event = form_.Event();
    // A new recurring event starts in the recurrence editor.
    if (!event.Source() && event.EventType() == cal::EventType::etPattern && !info_.ReadOnly) {
      FormRecurrenceEditor recurrence(event);
      // Cancelling here abandons the new series before the event form is shown.
      if (!recurrence.Execute()) return false;
      // The pattern moved the event onto its first occurrence and has its description now.
      form_.FillTimes();
      form_.Subject.SetFocus();
    }
    const int result = ShowCalendarDialog(form_);
    // The deletion has already gone through the open edit, so the event must not be posted again.
    // `modified` reports the change although the return value is false.
    if (result == FormEventEditor::kDeleted) {
      modified = true;
      return false;
    }
    if (result != ui::ModalResult::OK || info_.ReadOnly) return false;
    PostEditedEvent(event);
    modified = true;
    return true;
  }
  void Show() override { form_.ShowWindow(); }
  void BringToFront() override { form_.SetFocus(); }
  bool IsActive() override { return form_.Visible(); }
  // The editor is created with new and deletes itself here or in Release, so a caller uses exactly
  // one of the two and does not touch the object afterwards.
  void Free() override { delete this; }
  void Release() override { delete this; }

 private:
  FormEventEditor form_;
  cal::EventEditInfo info_;
};

class EventEditorFormManager : public cal::IEventEditorFormManager {
 public:
  cal::IEventEditorForm* CreateEditor(const cal::EventEditInfo& info,
                                      cal::SchedulerControlEvent* event,
                                      cal::EditingEventInfo* openEdit) override {
    return new EventEditorForm(event, info, openEdit);
  }
};

}  // namespace event_editor_detail

namespace eed = event_editor_detail;

const std::vector<int>& FormEventEditor::ReminderChoices() {
  // Minutes, in the order of the combo box. Fill and Apply use a position in this list as the item
  // index, so the box must be filled from it in the same order.
  static const std::vector<int> choices = {0,   5,    10,   15,   30,   60,   120,   180,
                                           240, 300,  360,  420,  480,  540,  600,   660,
                                           720, 1080, 1440, 2880, 4320, 5760, 10080, 20160};
  return choices;
}

FormEventEditor::FormEventEditor(cal::SchedulerControlEvent& event, const cal::EventEditInfo& info,
                                 cal::EditingEventInfo* openEdit)
    : AllDay(u"All day event"),
      Reminder(u"Reminder:"),
      BtnOK(u"OK"),
      BtnCancel(u"Cancel"),
      BtnDelete(u"Delete"),
      BtnRecurrence(u"Recurrence..."),
      event_(event),
      info_(info),
      openEdit_(openEdit) {
  SetCaption(u"Event");
  SetDialogBorder();
  AddCaption(labels_, *this, u"Subject:", 8, 8, 80);
  PlaceControl(Subject, *this, 96, 8, 452);
  AddCaption(labels_, *this, u"Location:", 8, 38, 80);
  PlaceControl(Location, *this, 96, 38, 200);
  AddCaption(labels_, *this, u"Label:", 306, 38, 50);
  PlaceControl(LabelBox, *this, 360, 38, 188);
  AddCaption(labels_, *this, u"Start time:", 8, 76, 80);
  PlaceControl(StartDate, *this, 96, 76, 150);
  PlaceControl(StartTime, *this, 252, 76, 88);
  PlaceControl(AllDay, *this, 344, 76, 150);
  AddCaption(labels_, *this, u"End time:", 8, 106, 80);
  PlaceControl(FinishDate, *this, 96, 106, 150);
  PlaceControl(FinishTime, *this, 252, 106, 88);
  AddCaption(labels_, *this, u"Resources:", 344, 106, 68);
  PlaceControl(ResourceList, *this, 414, 106, 134, 92);
  AddCaption(labels_, *this, u"Show time as:", 8, 144, 86);
  PlaceControl(ShowTimeAs, *this, 96, 144, 150);
  PlaceControl(Reminder, *this, 8, 174, 96);
  PlaceControl(ReminderBefore, *this, 106, 174, 150);
  RecurrenceText.SetWordWrap(true);
  PlaceControl(RecurrenceText, *this, 8, 206, 540, 34);
  PlaceControl(Notes, *this, 8, 244, 540, 146);
  PlaceControl(BtnOK, *this, 8, 400, 80, 26);
  PlaceControl(BtnCancel, *this, 94, 400, 80, 26);
  PlaceControl(BtnDelete, *this, 180, 400, 80, 26);
  PlaceControl(BtnRecurrence, *this, 436, 400, 112, 26);

  // The position in this list is the stored state number: Fill selects by it and Apply saves it,
  // so "Busy" is 2. Reordering the names would change the meaning of stored events.
  for (const char16_t* s : eed::kStates) ShowTimeAs.AddItem(s, u"");
  cal::EventLabels& labels = cal::GlobalEventLabels();
  for (int32_t i = 0; i < labels.Count(); ++i) LabelBox.AddItem(labels.Item(i).Caption(), u"");
  for (int m : ReminderChoices()) ReminderBefore.AddItem(DurationText(m), u"");
  // The resources events can name (one without an ID would hold every event).
  if (cal::CustomSchedulerStorage* storage = event_.Storage()) {
    cal::StorageResourceItems& resources = storage->Resources().Items();
    for (int32_t i = 0; i < resources.Count(); ++i) {
      cal::StorageResourceItem* r = resources.Item(i);
      if (r->ResourceID().IsNull() || r->ResourceID().IsEmpty()) continue;
      // listed_ and the check list grow together, so an index names the same resource in both even
      // though some resources are skipped.
      listed_.push_back(r);
      ResourceList.AddItem(r->DisplayName());
    }
  }

  SetDefaultButton(&BtnOK);
  // In a read-only form OK merely closes, with the result Cancel, so nothing is applied. Otherwise
  // a refused Apply leaves the form open for correction.
  BtnOK.OnClick = [this] {
    if (info_.ReadOnly) {
      SetModalResult(ui::ModalResult::Cancel);
      return;
    }
    if (Apply()) SetModalResult(ui::ModalResult::OK);
  };
  BtnCancel.OnClick = [this] { SetModalResult(ui::ModalResult::Cancel); };
  BtnDelete.OnClick = [this] { Delete(); };
  BtnRecurrence.OnClick = [this] { EditRecurrence(); };
  // The check box changes only what is visible; the hidden times keep their values and come back
  // when it is cleared.
  AllDay.OnClick = [this] { UpdateEnabling(); };
  Reminder.OnClick = [this] { UpdateEnabling(); };
  // Comes after the lists are populated, because it selects items in them and checks resources by
  // their place in listed_.
  Fill();
  SizeToContent();
  CenterOnScreenOfCursor();
}

FormEventEditor::~FormEventEditor() = default;

void FormEventEditor::Fill() {
  Subject.SetText(event_.Caption());
  Location.SetText(event_.Location());
  Notes.SetText(event_.Message());
  AllDay.SetChecked(event_.AllDayEvent());
  FillTimes();
  // A state outside the four items is clamped: 7 shows as "Out of office", and OK then stores 3.
  ShowTimeAs.SetItemIndex(std::clamp(event_.State(), 0, 3));
  // A color that belongs to no label selects the first one, which Apply writes back as the default
  // color.
  const int32_t label = cal::GlobalEventLabels().IndexOfColor(event_.LabelColor());
  LabelBox.SetItemIndex(label >= 0 ? label : 0);
  for (size_t i = 0; i < listed_.size(); ++i)
    ResourceList.SetChecked(int(i), event_.IsSharedWithResource(listed_[i]));
  Reminder.SetChecked(event_.Reminder());
  const std::vector<int>& choices = ReminderChoices();
  const int minutes = event_.ReminderMinutesBeforeStart();
  // Also the fallback for an interval that is not among the choices, and OK then stores this one.
  int index = 3;  // 15 minutes
  for (size_t i = 0; i < choices.size(); ++i)
    if (choices[i] == minutes) index = static_cast<int>(i);
  ReminderBefore.SetItemIndex(index);
  const bool readOnly = info_.ReadOnly;
  for (ui::Edit* e : {&Subject, &Location}) e->SetReadOnly(readOnly);
  Notes.SetReadOnly(readOnly);
  for (ui::Widget* w : std::initializer_list<ui::Widget*>{
           &StartDate, &StartTime, &FinishDate, &FinishTime, &AllDay, &ShowTimeAs, &LabelBox,
           &ResourceList, &Reminder, &ReminderBefore})
    w->SetEnabled(!readOnly);
  // Deleting needs the open edit, which carries it out, and something to delete: an event with a
  // source or an occurrence of a series.
  BtnDelete.SetEnabled(!readOnly && info_.AllowDelete && openEdit_ &&
                       (event_.Source() || event_.EventType() == cal::EventType::etOccurrence));
  // Only a single event or a whole series takes another pattern.
  const cal::EventType type = event_.EventType();
  BtnRecurrence.SetEnabled(!readOnly && info_.RecurrenceButton &&
                           (type == cal::EventType::etNone || type == cal::EventType::etPattern));
  UpdateEnabling();
}

void FormEventEditor::FillTimes() {
  const double start = event_.Start(), finish = event_.Finish();
  const bool allDay = event_.AllDayEvent();
  StartDate.SetDate(start);
  // The fraction of the day in minutes, rounded because a double seldom holds a minute exactly:
  // 09:30 is about 0.39583, which gives 570. The remainder turns a time that rounds up to 1440
  // into 0 instead of a value past the end of the day.
  StartTime.SetMinutes(static_cast<int>(std::lround((start - std::floor(start)) * 1440)) % 1440);
  // An all-day event ends at midnight after its last day.
  FinishDate.SetDate(allDay && finish > start ? finish - 1 : finish);
  FinishTime.SetMinutes(static_cast<int>(std::lround((finish - std::floor(finish)) * 1440)) % 1440);
  // The whole description: the pattern, its range with its end, and the times.
  RecurrenceText.SetText(event_.EventType() == cal::EventType::etPattern
                             ? cal::RecurrenceDescriptionText(event_.RecurrenceInfo(), true)
                             : String());
}

void FormEventEditor::UpdateEnabling() {
  const bool editable = !info_.ReadOnly;
  StartTime.SetVisible(!AllDay.Checked());
  FinishTime.SetVisible(!AllDay.Checked());
  ReminderBefore.SetEnabled(editable && Reminder.Checked());
}

bool FormEventEditor::ApplyTimes() {
  double start, finish;
  if (AllDay.Checked()) {
    start = std::floor(StartDate.Date());
    // The finish is exclusive: an all-day event with day 10 in both boxes is stored as 10 to 11,
    // and FillTimes takes the extra day off again for display.
    finish = std::floor(FinishDate.Date()) + 1;
  } else {
    start = std::floor(StartDate.Date()) + StartTime.Minutes() * eed::kMinute;
    finish = std::floor(FinishDate.Date()) + FinishTime.Minutes() * eed::kMinute;
  }
  // Equal times pass and give an event without length. The test comes before the first setter, so
  // a refused range leaves the event as it was.
  if (finish < start) {
    ui::ShowMessage(eed::kFinishBeforeStart);
    return false;
  }
  event_.SetAllDayEvent(AllDay.Checked());
  event_.SetStart(start);
  event_.SetFinish(finish);
  // A series starts on its first occurrence on or after the chosen start.
  if (event_.EventType() == cal::EventType::etPattern) {
    // Follows the setters because the series is fitted to the new start. A SchedulerException
    // becomes a message, and the false result keeps the form open.
    try {
      event_.RecurrenceInfo().Validate();
    } catch (const cal::SchedulerException& e) {
      ui::ShowMessage(e.Message());
      return false;
    }
  }
  return true;
}

bool FormEventEditor::Apply() {
  // The times come first because they can be refused, and then none of the other fields is
  // written.
  if (!ApplyTimes()) return false;
  event_.SetCaption(Subject.Text());
  event_.SetLocation(Location.Text());
  event_.SetMessage(Notes.Text());
  // A negative index, with nothing selected, is stored as 0, "Free".
  event_.SetState(std::max(0, ShowTimeAs.ItemIndex()));
  cal::EventLabels& labels = cal::GlobalEventLabels();
  const int label = LabelBox.ItemIndex();
  // The first label has no color stored for it: index 0, like any index out of range, saves the
  // default color.
  event_.SetLabelColor(label > 0 && label < labels.Count() ? labels.Item(label).Color()
                                                           : cal::kDefaultColor);
  // The checked resources shared, the others unshared; IDs of no listed resource stay.
  for (size_t i = 0; i < listed_.size(); ++i) {
    // Compared with the present state first, so a resource whose check mark did not change causes
    // no call on the event.
    const bool shared = event_.IsSharedWithResource(listed_[i]);
    if (ResourceList.Checked(int(i)) && !shared)
      event_.ShareWithResource(listed_[i]);
    else if (!ResourceList.Checked(int(i)) && shared)
      event_.UnshareWithResource(listed_[i]);
  }
  event_.SetReminder(Reminder.Checked());
  const int choice = ReminderBefore.ItemIndex();
  // Without a selection the event keeps its interval.
  if (choice >= 0) event_.SetReminderMinutesBeforeStart(ReminderChoices()[size_t(choice)]);
  return true;
}

void FormEventEditor::EditRecurrence() {
  // The pattern starts from the times shown.
  if (!ApplyTimes()) return;
  FormRecurrenceEditor recurrence(event_, info_.ReadOnly);
  // An accepted pattern can move the event to another start, so the times and the description are
  // read back; otherwise the next OK would apply the old times again.
  if (recurrence.Execute()) FillTimes();
}

void FormEventEditor::Delete() {
  if (info_.ReadOnly || !openEdit_) return;
  openEdit_->DeleteEvent(event_.EventType() == cal::EventType::etPattern);
  // A separate result lets ShowModal tell a deletion from OK, which would post the event, and from
  // Cancel, which reports no change.
  SetModalResult(kDeleted);
}

void PostEditedEvent(cal::SchedulerControlEvent& copy) {
  cal::CustomSchedulerStorage* storage = copy.Storage();
  // An event without a storage has nowhere to be posted, so the call does nothing.
  if (!storage) return;
  // Groups the changes below into one update. Each way out must close it, which is why the catch
  // block calls EndUpdate before it throws again.
  storage->BeginUpdate();
  try {
    cal::SchedulerEvent* source = copy.Source();
    const cal::EventType type = copy.EventType();
    // Without a source the event is new, so its stored counterpart is created from the copy.
    if (!source) {
      cal::SchedulerEvent* fresh = storage->createEvent();
      fresh->Assign(copy);
      fresh->Post();
    } else if (type == cal::EventType::etOccurrence) {
      // One occurrence edited: a changed occurrence of its series.
      cal::SchedulerEvent* fresh = storage->createEvent();
      fresh->BeginEditing();
      fresh->SetPattern(copy.Pattern());
      fresh->Assign(copy);
      // The type and the parent ID are set after Assign, so nothing taken from the copy can
      // replace them. Together with the pattern they tie the new event to its series, while the
      // series itself is left unchanged.
      fresh->SetEventType(cal::EventType::etCustom);
      fresh->SetParentID(copy.Pattern() ? copy.Pattern()->GetID() : core::Variant::Null());
      fresh->EndEditing();
      fresh->Post();
    } else {
      // A series whose pattern changed, or which became a single event, loses its
      // exceptions: they belonged to the old dates.
      if (source->EventType() == cal::EventType::etPattern) {
        // Read before Assign, while the source still holds its old pattern. A series with an
        // unchanged pattern keeps its exceptions, for example when only its caption was edited.
        const core::Variant before =
            source->GetValueDef(cal::InternalField::RecurrenceInfo, core::Variant::Null());
        const core::Variant after =
            copy.GetValueDef(cal::InternalField::RecurrenceInfo, core::Variant::Null());
        if (type != cal::EventType::etPattern || !core::VariantEquals(before, after))
          source->DeleteExceptions();
      }
      source->BeginEditing();
      source->Assign(copy);
      // A single event must carry nothing that ties it to a series, so the pattern, the parent and
      // the index are cleared after Assign. This matters when the source was a series before.
      if (type == cal::EventType::etNone) {
        source->SetValue(cal::InternalField::RecurrenceInfo, core::Variant::Null());
        source->SetParentID(core::Variant::Null());
        source->SetRecurrenceIndex(-1);
      }
      source->EndEditing();
      source->Post();
    }
  } catch (...) {
    storage->EndUpdate();
    throw;
  }
  storage->EndUpdate();
}

void InstallEventEditor() {
  // Static because the engine is given only its address, which must stay valid after this call. A
  // second call finds the same address registered and changes nothing.
  static eed::EventEditorFormManager manager;
  if (cal::EventEditorFormManager() != &manager) cal::SetEventEditorFormManager(&manager);
}

}  // namespace qv::apps::calendar
