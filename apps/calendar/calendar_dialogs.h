// How the Calendar's dialogs are shown: modally through a replaceable presenter, so tests
// fill and confirm them without a human; and the question an occurrence asks before it is
// opened or deleted.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/date_controls.h"
#include "platform/ui/widget.h"

namespace qv::platform::ui {
class Form;
class Label;
class Widget;
}  // namespace qv::platform::ui

namespace qv::apps::calendar {

// Shows `dialog` modally and answers its modal result. The default runs the dialog's own
// loop; a test's presenter fills the dialog, presses its buttons and answers the result.
using DialogPresenter = std::function<int(platform::ui::Form& dialog)>;
// Installs a presenter (empty: the default); returns the previous one.
DialogPresenter SetDialogPresenter(DialogPresenter presenter);
int ShowCalendarDialog(platform::ui::Form& dialog);

using platform::ui::AddCaption;
using platform::ui::PlaceControl;

// Asks for a date (Go to Date); true with the chosen day in `date` on OK.
class FormGoToDate : public platform::ui::Form {
 public:
  explicit FormGoToDate(core::StringView caption, double date);
  platform::ui::DateEdit Date;
  platform::ui::Button BtnOK, BtnCancel;

 private:
  std::vector<std::unique_ptr<platform::ui::Label>> labels_;
};
bool AskDate(core::StringView caption, double& date);

// A reminder or snooze interval as the lists show it: "0.5 days", else whole weeks, days or
// hours where the minutes divide evenly, else minutes ("1 hour", "2 days").
core::String DurationText(int minutes);

enum class RecurringChoice { Occurrence, Series, Cancel };
// Asks whether to open (or, with `forDelete`, delete) only this occurrence of the series
// `caption` or the whole series.
RecurringChoice AskRecurringChoice(core::StringView caption, bool forDelete);

}  // namespace qv::apps::calendar
