// The holiday editor and the editor of one holiday.
#include "apps/calendar/holidays_editor.h"

#include <algorithm>
#include <cmath>

#include "apps/calendar/calendar_dialogs.h"
#include "apps/calendar/recurrence_editor.h"
#include "calendar/time/recurrence.h"
#include "core/date_time.h"
#include "core/exception.h"
#include "platform/text/date_format.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/services/message_dialog.h"

namespace qv::apps::calendar {

namespace ui = platform::ui;
using core::String;

namespace holidays_editor_detail {

// Gives the text to show for a caught exception. The pointer form of dynamic_cast yields null
// instead of throwing when the exception is not a core::Exception, and what() is then converted to
// a String.
String ErrorText(const std::exception& e) {
  const auto* ce = dynamic_cast<const core::Exception*>(&e);
  return ce ? ce->Message() : core::U16(e.what());
}

}  // namespace holidays_editor_detail

// ---- One holiday ----

FormHolidayEditor::FormHolidayEditor(cal::SchedulerHolidaysLocationHoliday& holiday)
    : BtnOK(u"OK"), BtnCancel(u"Cancel"), BtnRecurrence(u"Recurrence..."), holiday_(holiday) {
  SetCaption(u"Holiday");
  SetDialogBorder();
  AddCaption(labels_, *this, u"Name:", 8, 8, 60);
  PlaceControl(Name, *this, 72, 8, 300);
  AddCaption(labels_, *this, u"Date:", 8, 40, 60);
  PlaceControl(Date, *this, 72, 40, 150);
  RecurrenceText.SetWordWrap(true);
  PlaceControl(RecurrenceText, *this, 8, 72, 364, 52);
  PlaceControl(BtnRecurrence, *this, 8, 140, 110, 26);
  PlaceControl(BtnOK, *this, 206, 140, 80, 26);
  PlaceControl(BtnCancel, *this, 292, 140, 80, 26);
  SetDefaultButton(&BtnOK);
  Name.SetText(holiday.Name());
  Date.SetDate(holiday.Date());
  ShowRecurrence();
  // The recurrence editor works on the holiday itself, not on the controls, so the date in the
  // field is stored first. floor drops the time of day: 45000.75 becomes 45000. That store stays
  // even if the recurrence editor or this dialog is cancelled, so a caller passes a holiday it can
  // discard.
  BtnRecurrence.OnClick = [this] {
    holiday_.SetDate(std::floor(Date.Date()));
    FormRecurrenceEditor recurrence(holiday_);
    if (recurrence.Execute()) {
      // The recurrence editor may have moved the date, so the field is read back from the holiday.
      // Otherwise OK would store the old date over it.
      Date.SetDate(holiday_.Date());
      ShowRecurrence();
    }
  };
  // Each failed check returns without setting a modal result, which keeps the dialog open for
  // another try.
  BtnOK.OnClick = [this] {
    if (core::Trim(Name.Text()).empty()) {
      ui::ShowMessage(kNameMissing);
      return;
    }
    holiday_.SetName(Name.Text());
    holiday_.SetDate(std::floor(Date.Date()));
    // A recurring holiday falls on an occurrence of its pattern.
    if (holiday_.IsRecurring()) {
      // Validate reports a bad pattern by throwing. Name and date are already stored by then, so
      // it checks the recurrence against the date just entered.
      try {
        holiday_.RecurrenceInfo().Validate();
      } catch (const std::exception& e) {
        ui::ShowMessage(holidays_editor_detail::ErrorText(e));
        return;
      }
    }
    SetModalResult(ui::ModalResult::OK);
  };
  // Nothing is rolled back here. Undoing the edit is up to the caller, which deletes the entry it
  // handed in.
  BtnCancel.OnClick = [this] { SetModalResult(ui::ModalResult::Cancel); };
  SizeToContent();
  CenterOnScreenOfCursor();
}

FormHolidayEditor::~FormHolidayEditor() = default;

// Describes the recurrence stored in the holiday, so it has to be called again whenever that
// changes.
void FormHolidayEditor::ShowRecurrence() {
  RecurrenceText.SetText(cal::HolidayRecurrenceDescription(holiday_.RecurrenceInfo()));
}

// ---- The holiday list ----

FormHolidaysEditor::FormHolidaysEditor(cal::SchedulerHolidays& holidays)
    : BtnAddLocation(u"Add..."),
      BtnDeleteLocation(u"Delete"),
      BtnAddHoliday(u"Add..."),
      BtnEditHoliday(u"Edit..."),
      BtnDeleteHoliday(u"Delete"),
      BtnImport(u"Import..."),
      BtnExport(u"Export..."),
      BtnOK(u"OK"),
      BtnCancel(u"Cancel") {
  SetCaption(u"Holidays");
  SetDialogBorder();
  // Filled before the lists below, which read from this copy. All edits in the window go to it.
  work_.Assign(holidays);
  Locations.SetColumns({u"Locations"});
  Locations.SetCheckable(true);
  PlaceControl(Locations, *this, 8, 8, 200, 330);
  Holidays.SetColumns({u"Holiday", u"Date"});
  Holidays.SetColumnWidth(0, 220);
  Holidays.SetCheckable(true);
  PlaceControl(Holidays, *this, 216, 8, 320, 330);
  PlaceControl(BtnAddLocation, *this, 8, 346, 96, 26);
  PlaceControl(BtnDeleteLocation, *this, 112, 346, 96, 26);
  PlaceControl(BtnAddHoliday, *this, 544, 8, 88, 26);
  PlaceControl(BtnEditHoliday, *this, 544, 40, 88, 26);
  PlaceControl(BtnDeleteHoliday, *this, 544, 72, 88, 26);
  PlaceControl(BtnImport, *this, 544, 120, 88, 26);
  PlaceControl(BtnExport, *this, 544, 152, 88, 26);
  PlaceControl(BtnOK, *this, 456, 384, 84, 26);
  PlaceControl(BtnCancel, *this, 548, 384, 84, 26);
  SetDefaultButton(&BtnOK);

  Locations.OnSelect = [this] { FillHolidays(); };
  Locations.OnCheck = [this](int row) {
    if (cal::SchedulerHolidaysLocation* l = work_.Location(row))
      l->SetVisible(Locations.Checked(row));
  };
  // A row number is also the index of the holiday in the current location, because FillHolidays
  // adds the rows in that order.
  Holidays.OnCheck = [this](int row) {
    cal::SchedulerHolidaysLocation* l = CurrentLocation();
    if (l && row < l->Count()) l->Holiday(row)->SetVisible(Holidays.Checked(row));
  };
  Holidays.OnDblClick = [this](int row) { EditHoliday(row); };
  BtnAddLocation.OnClick = [this] { AddLocation(); };
  BtnDeleteLocation.OnClick = [this] { DeleteLocation(); };
  BtnAddHoliday.OnClick = [this] { AddHoliday(); };
  BtnEditHoliday.OnClick = [this] { EditHoliday(Holidays.ItemIndex()); };
  BtnDeleteHoliday.OnClick = [this] { DeleteHoliday(); };
  BtnImport.OnClick = [this] { Import(); };
  BtnExport.OnClick = [this] { Export(); };
  BtnOK.OnClick = [this] { SetModalResult(ui::ModalResult::OK); };
  BtnCancel.OnClick = [this] { SetModalResult(ui::ModalResult::Cancel); };
  // Comes after the columns and handlers are set up, and starts on the first location if there is
  // one.
  FillLocations(0);
  SizeToContent();
  CenterOnScreenOfCursor();
}

FormHolidaysEditor::~FormHolidaysEditor() = default;

// Any result but OK returns before the Assign, so the caller's list stays untouched and the
// working copy goes away with the form.
bool FormHolidaysEditor::Edit(cal::SchedulerHolidays& holidays) {
  FormHolidaysEditor form(holidays);
  if (ShowCalendarDialog(form) != ui::ModalResult::OK) return false;
  holidays.Assign(form.work_);
  return true;
}

// Null when no row is selected, which callers must check. The const_cast lets this const method
// hand out a location that callers can change.
cal::SchedulerHolidaysLocation* FormHolidaysEditor::CurrentLocation() const {
  const int row = Locations.ItemIndex();
  return row >= 0 ? const_cast<cal::SchedulerHolidays&>(work_).Location(row) : nullptr;
}

void FormHolidaysEditor::FillLocations(int select) {
  Locations.Clear();
  for (int32_t i = 0; i < work_.LocationCount(); ++i) {
    cal::SchedulerHolidaysLocation* l = work_.Location(i);
    Locations.AddRow({l->Name()});
    Locations.SetChecked(i, l->Visible());
  }
  // The row asked for may be gone: after deleting row 2 of three, select is 2 and is clamped to 1.
  // An empty list must skip this, as std::clamp needs an upper bound not below the lower one.
  if (work_.LocationCount() > 0)
    Locations.SetItemIndex(std::clamp(select, 0, work_.LocationCount() - 1));
  // Also needed with no locations left, to clear the holiday rows and update the buttons.
  FillHolidays();
}

void FormHolidaysEditor::FillHolidays() {
  Holidays.Clear();
  cal::SchedulerHolidaysLocation* l = CurrentLocation();
  const bool any = l != nullptr;
  BtnDeleteLocation.SetEnabled(any);
  BtnAddHoliday.SetEnabled(any);
  // The test of any comes first so that a null location is not dereferenced.
  BtnEditHoliday.SetEnabled(any && l->Count() > 0);
  BtnDeleteHoliday.SetEnabled(any && l->Count() > 0);
  BtnExport.SetEnabled(work_.Count() > 0);
  // Returns only after the buttons are set, so they are disabled when no location is current.
  if (!l) return;
  const platform::text::DateFormatSettings f = platform::text::UserDateFormatSettings();
  for (int32_t i = 0; i < l->Count(); ++i) {
    cal::SchedulerHolidaysLocationHoliday* h = l->Holiday(i);
    Holidays.AddRow({h->Name(), platform::text::FormatDateTime(u"ddddd", h->Date(), f)});
    Holidays.SetChecked(i, h->Visible());
  }
  if (l->Count() > 0) Holidays.SetItemIndex(0);
}

void FormHolidaysEditor::AddLocation() {
  String name;
  if (!ui::InputQuery(u"Location", u"Name of the location:", name)) return;
  // Trimmed before the checks, so a name of blanks counts as empty and surrounding blanks do not
  // hide a duplicate. ImportFile finds locations by name.
  name = core::Trim(name);
  if (name.empty()) return;
  if (work_.GetLocationByName(name)) {
    ui::ShowMessage(u"A location with this name exists already.");
    return;
  }
  cal::SchedulerHolidaysLocation* l = work_.AddLocation(name);
  l->SetVisible(true);
  FillLocations(work_.LocationCount() - 1);
}

void FormHolidaysEditor::DeleteLocation() {
  const int row = Locations.ItemIndex();
  if (row < 0) return;
  work_.DeleteLocation(row);
  // Passes the deleted row's index, which selects the location that moved up into its place.
  FillLocations(row);
}

void FormHolidaysEditor::AddHoliday() {
  cal::SchedulerHolidaysLocation* l = CurrentLocation();
  if (!l) return;
  // The editor needs an existing holiday to write to, so an unnamed one dated today is added first
  // and taken out again on cancel.
  cal::SchedulerHolidaysLocationHoliday* h = l->AddHoliday(u"", std::floor(core::DateTimeNow()));
  FormHolidayEditor editor(*h);
  if (ShowCalendarDialog(editor) != ui::ModalResult::OK) {
    l->Delete(l->Count() - 1);
  }
  FillHolidays();
  // FillHolidays selects the first row. This moves the selection to the new holiday, or to the
  // last remaining one after a cancel.
  if (l->Count() > 0) Holidays.SetItemIndex(l->Count() - 1);
}

void FormHolidaysEditor::EditHoliday(int row) {
  cal::SchedulerHolidaysLocation* l = CurrentLocation();
  if (!l || row < 0 || row >= l->Count()) return;
  // The editor works on a copy so Cancel leaves the holiday as it was.
  cal::SchedulerHolidaysLocationHoliday* h = l->Holiday(row);
  // The copy sits at the end of the same location while the editor is open. With five holidays it
  // gets index 5 and is deleted from there whatever the result, so the indexes 0 to 4 still hold.
  cal::SchedulerHolidaysLocationHoliday* copy = l->AddHoliday(h->Name(), h->Date());
  copy->Assign(*h);
  FormHolidayEditor editor(*copy);
  // Must come before the Delete below, which removes the copy it reads from.
  if (ShowCalendarDialog(editor) == ui::ModalResult::OK) h->Assign(*copy);
  l->Delete(l->Count() - 1);
  FillHolidays();
  Holidays.SetItemIndex(row);
}

void FormHolidaysEditor::DeleteHoliday() {
  cal::SchedulerHolidaysLocation* l = CurrentLocation();
  const int row = Holidays.ItemIndex();
  if (!l || row < 0 || row >= l->Count()) return;
  l->Delete(row);
  FillHolidays();
}

void FormHolidaysEditor::ImportFile(const String& name) {
  // The file's locations join the list, replacing those of the same name; a file that does
  // not read leaves the list as it was.
  cal::SchedulerHolidays read;
  // Reads into a separate list, so a failure halfway cannot touch the working copy.
  try {
    read.LoadFromFile(name);
  } catch (const std::exception& e) {
    ui::ShowMessage(holidays_editor_detail::ErrorText(e));
    return;
  }
  // Brackets the whole merge. No path between here and EndUpdate returns early.
  work_.BeginUpdate();
  for (int32_t i = 0; i < read.LocationCount(); ++i) {
    cal::SchedulerHolidaysLocation* from = read.Location(i);
    // With A and B in the list and B and C in the file, A stays, B takes the file's content and C
    // is added.
    cal::SchedulerHolidaysLocation* to = work_.GetLocationByName(from->Name());
    if (!to) to = work_.AddLocation(from->Name());
    to->Assign(*from);
  }
  work_.EndUpdate();
  FillLocations(0);
}

// Writes the working copy, so the file includes changes not yet confirmed with OK. A failed save
// is shown as a message and the window stays open.
void FormHolidaysEditor::ExportFile(const String& name) {
  try {
    work_.SaveToFile(name);
  } catch (const std::exception& e) {
    ui::ShowMessage(holidays_editor_detail::ErrorText(e));
  }
}

void FormHolidaysEditor::Import() {
  ui::OpenDialogRequest request;
  request.Filter = kFilter;
  String name;
  // The name is used only if the dialog was confirmed; a cancel changes nothing.
  if (ui::ExecuteOpenDialog(request, name)) ImportFile(name);
}

void FormHolidaysEditor::Export() {
  ui::SaveDialogRequest request;
  request.Filter = kFilter;
  request.DefaultExt = u".hol";
  request.FileName = u"Holidays";
  String name;
  if (ui::ExecuteSaveDialog(request, name)) ExportFile(name);
}

}  // namespace qv::apps::calendar
