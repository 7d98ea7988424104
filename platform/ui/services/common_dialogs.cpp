// The common dialogs' presenter chain: a replacing presenter, else the toolkit's, else one
// that cancels every dialog.
#include "platform/ui/services/common_dialogs.h"

namespace qv::platform::ui {

namespace {

class NoToolkitCommonDialogPresenter : public CommonDialogPresenter {
 public:
  bool PresentColor(ColorDialogRequest&) override { return false; }
  bool PresentFont(FontDialogRequest&) override { return false; }
  bool PresentPrint(PrintDialogRequest&) override { return false; }
  bool PresentPrinterSetup(PrintDialogRequest&) override { return false; }
};

NoToolkitCommonDialogPresenter gNoToolkitCommonPresenter;
CommonDialogPresenter* gToolkitCommonPresenter = nullptr;
CommonDialogPresenter* gCommonPresenter = nullptr;

CommonDialogPresenter& ActiveCommonDialogPresenter() {
  if (gCommonPresenter) return *gCommonPresenter;
  return gToolkitCommonPresenter ? *gToolkitCommonPresenter : gNoToolkitCommonPresenter;
}

}  // namespace

CommonDialogPresenter* SetCommonDialogPresenter(CommonDialogPresenter* presenter) {
  CommonDialogPresenter* old = gCommonPresenter;
  gCommonPresenter = presenter;
  return old;
}

CommonDialogPresenter* SetToolkitCommonDialogPresenter(CommonDialogPresenter* presenter) {
  CommonDialogPresenter* old = gToolkitCommonPresenter;
  gToolkitCommonPresenter = presenter;
  return old;
}

bool ExecuteColorDialog(ColorDialogRequest& request) {
  return ActiveCommonDialogPresenter().PresentColor(request);
}
bool ExecuteFontDialog(FontDialogRequest& request) {
  return ActiveCommonDialogPresenter().PresentFont(request);
}
bool ExecutePrintDialog(PrintDialogRequest& request) {
  return ActiveCommonDialogPresenter().PresentPrint(request);
}
bool ExecutePrinterSetupDialog(PrintDialogRequest& request) {
  return ActiveCommonDialogPresenter().PresentPrinterSetup(request);
}

}  // namespace qv::platform::ui
