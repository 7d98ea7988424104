// The range dialog of the calendar's exports.
#include "calendar/dialogs/export_range_dialog.h"

#include "calendar/export/scheduler_export.h"
#include "calendar/time/date_time_helper.h"

namespace qv::cal {

namespace {
// Asks for two dates in a modal form and turns them into an export range. ShowExportRangeDialog
// seeds the form, runs it through the installed presenter or, when that is empty, through the
// form's own modal loop, and writes the chosen dates back only on OK. The presenter sits in a
// function-local static, so one presenter serves the whole program.
ExportRangeDialogPresenter& ExportRangePresenter() {
  static ExportRangeDialogPresenter presenter;
  return presenter;
}
}  // namespace

FormExportRangeDialog::FormExportRangeDialog(double start, double finish)
    : BtnOK(u"OK"), BtnCancel(u"Cancel") {
  namespace ui = platform::ui;
  SetCaption(u"Set Date Range");
  SetDialogBorder();
  ui::AddCaption(labels_, *this,
                 u"Export and create individual occurrences of appointments or tasks that "
                 u"occur between:",
                 8, 8, 580);
  ui::PlaceControl(StartDate, *this, 8, 36, 240);
  ui::AddCaption(labels_, *this, u"and", 256, 40, 36);
  ui::PlaceControl(FinishDate, *this, 296, 36, 240);
  ui::PlaceControl(BtnOK, *this, 370, 76, 80, 26);
  ui::PlaceControl(BtnCancel, *this, 456, 76, 80, 26);
  SetDefaultButton(&BtnOK);
  StartDate.SetDate(start);
  FinishDate.SetDate(finish);
  BtnOK.OnClick = [this] { SetModalResult(ui::ModalResult::OK); };
  BtnCancel.OnClick = [this] { SetModalResult(ui::ModalResult::Cancel); };
  SizeToContent();
  CenterOnScreenOfCursor();
}

ExportRangeDialogPresenter SetExportRangeDialogPresenter(ExportRangeDialogPresenter presenter) {
  ExportRangeDialogPresenter previous = std::move(ExportRangePresenter());
  ExportRangePresenter() = std::move(presenter);
  return previous;
}

bool ShowExportRangeDialog(double& start, double& finish) {
  // The defaults go straight into the caller's variables, so they stay there even when the dialog
  // is then cancelled.
  if (start == kNullDate) DefaultExportRange(start, finish);
  FormExportRangeDialog dialog(start, finish);
  const ExportRangeDialogPresenter& presenter = ExportRangePresenter();
  const int result = presenter ? presenter(dialog) : dialog.ShowModal();
  if (result != platform::ui::ModalResult::OK) return false;
  start = dialog.StartDate.Date();
  // A day is 1.0 and has 1440 minutes, so a second date of 10 May at midnight ends the range at 9
  // May 23:59, leaving 10 May out.
  finish = dialog.FinishDate.Date() - 1.0 / 1440;
  return true;
}

void RegisterExportRangeDialog() {
  SetExportRangeAsker(&ShowExportRangeDialog);
}

}  // namespace qv::cal
