// The dialog presenter and the occurrence-or-series question.
#include "apps/calendar/calendar_dialogs.h"

#include <string>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/widget.h"

namespace qv::apps::calendar {

namespace ui = platform::ui;

namespace calendar_dialogs_detail {

// Routes modal dialogs through one replaceable function shared by the whole process, and adds a
// date prompt, a question about recurring events and a text for intervals. AskDate shows its form
// through ShowCalendarDialog, so an installed presenter can answer in place of the modal loop.
// AskRecurringChoice calls the message dialog directly and does not pass through the presenter.
DialogPresenter& Presenter() {
  static DialogPresenter presenter;
  return presenter;
}

}  // namespace calendar_dialogs_detail

DialogPresenter SetDialogPresenter(DialogPresenter presenter) {
  // The old presenter is moved out before the new one goes in, so a caller can restore it later by
  // passing the returned value back.
  DialogPresenter previous = std::move(calendar_dialogs_detail::Presenter());
  calendar_dialogs_detail::Presenter() = std::move(presenter);
  return previous;
}

int ShowCalendarDialog(ui::Form& dialog) {
  if (const DialogPresenter& p = calendar_dialogs_detail::Presenter()) return p(dialog);
  return dialog.ShowModal();
}

FormGoToDate::FormGoToDate(core::StringView caption, double date)
    : BtnOK(u"OK"), BtnCancel(u"Cancel") {
  SetCaption(caption);
  SetDialogBorder();
  AddCaption(labels_, *this, u"Date:", 8, 8, 50);
  PlaceControl(Date, *this, 60, 8, 210);
  PlaceControl(BtnOK, *this, 104, 52, 80, 26);
  PlaceControl(BtnCancel, *this, 190, 52, 80, 26);
  SetDefaultButton(&BtnOK);
  Date.SetDate(date);
  BtnOK.OnClick = [this] { SetModalResult(ui::ModalResult::OK); };
  BtnCancel.OnClick = [this] { SetModalResult(ui::ModalResult::Cancel); };
  SizeToContent();
  CenterOnScreenOfCursor();
}

bool AskDate(core::StringView caption, double& date) {
  FormGoToDate form(caption, date);
  // `date` is written only on OK; any other result leaves the caller's value as it was.
  if (ShowCalendarDialog(form) != ui::ModalResult::OK) return false;
  date = form.Date.Date();
  return true;
}

RecurringChoice AskRecurringChoice(core::StringView caption, bool forDelete) {
  core::String message = u"\"";
  message += caption;
  message += forDelete ? u"\" is a recurring event. Do you want to delete only this "
                         u"occurrence or the series?"
                       : u"\" is a recurring event. Do you want to open only this "
                         u"occurrence or the series?";
  const std::vector<core::String> captions =
      forDelete ? std::vector<core::String>{u"Delete this occurrence", u"Delete the series"}
                : std::vector<core::String>{u"Open this occurrence", u"Open the series"};
  const int result =
      ui::MessageDlg(message, ui::MsgDlgType::Confirmation,
                     {ui::MsgDlgBtn::Yes, ui::MsgDlgBtn::No, ui::MsgDlgBtn::Cancel}, captions);
  // The captions follow the order of the buttons, so Yes means the occurrence and No the series.
  // Any other result counts as Cancel.
  if (result == ui::ModalResult::Yes) return RecurringChoice::Occurrence;
  if (result == ui::ModalResult::No) return RecurringChoice::Series;
  return RecurringChoice::Cancel;
}

core::String DurationText(int minutes) {
  auto n = [](int v, const char* one, const char* many) {
    return core::U16(std::to_string(v) + " " + (v == 1 ? one : many));
  };
  // Half a day is the only fraction. Otherwise the largest unit that divides evenly wins: 20160
  // gives "2 weeks", 1080 "18 hours", 90 "90 minutes". Zero fails each lower bound and ends as "0
  // minutes".
  if (minutes == 720) return u"0.5 days";
  if (minutes >= 10080 && minutes % 10080 == 0) return n(minutes / 10080, "week", "weeks");
  if (minutes >= 1440 && minutes % 1440 == 0) return n(minutes / 1440, "day", "days");
  if (minutes >= 60 && minutes % 60 == 0) return n(minutes / 60, "hour", "hours");
  return n(minutes, "minute", "minutes");
}

}  // namespace qv::apps::calendar
