// The calendar engine's dialogs: "Set Date Range", the two dates of a table export, which
// the hosts register as the exports' range asker (calendar/export/scheduler_export.h).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/date_controls.h"
#include "platform/ui/widget.h"

namespace qv::cal {

// "Set Date Range": the two dates of the export.
class FormExportRangeDialog : public platform::ui::Form {
 public:
  FormExportRangeDialog(double start, double finish);
  platform::ui::DateEdit StartDate;
  platform::ui::DateEdit FinishDate;
  platform::ui::Button BtnOK, BtnCancel;

 private:
  std::vector<std::unique_ptr<platform::ui::Label>> labels_;
};

// Shows the dialog modally and answers its modal result; a test's presenter fills it.
using ExportRangeDialogPresenter = std::function<int(FormExportRangeDialog& dialog)>;
// Installs a presenter (empty: the dialog's own loop); returns the previous one.
ExportRangeDialogPresenter SetExportRangeDialogPresenter(ExportRangeDialogPresenter presenter);

// A null start becomes today and the finish four months on; on OK the start is the first
// date and the finish one minute before the second. False when cancelled.
bool ShowExportRangeDialog(double& start, double& finish);

// Makes ShowExportRangeDialog the exports' range asker; the hosts call it at start-up.
void RegisterExportRangeDialog();

}  // namespace qv::cal
