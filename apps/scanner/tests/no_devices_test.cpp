// The Scanner with SANE present but no device (SANE_CONFIG_DIR points at a configuration
// without backends).
#include <gtest/gtest.h>

#include <vector>

#include "apps/scanner/form_scanner.h"
#include "apps/scanner/scanner_helper.h"
#include "core/file_utils.h"
#include "platform/ui/application.h"
#include "platform/ui/services/message_dialog.h"
#include "tests/support/message_dialogs.h"
#include "tests/support/temp_dir.h"

namespace qv::apps::scanner {
namespace {

// With no device configured the manager itself still loads, so the search ends without a message
// and with an empty list. The commands are run only after WaitForDevices, so they meet a finished,
// empty list rather than a running search. Both then report that no scanner was found, giving two
// identical messages, and neither may leave a source loaded, fill the page or mark the document as
// modified.
TEST(ScannerWithoutDevices, TheSourceListIsEmptyAndScanningSaysSo) {
  test::TempDir dir;
  test::ScopedEnv cfg("XDG_CONFIG_HOME", core::U8(dir.File(u"cfg")).c_str());
  test::MessageDialogRecorder dialogs;
  dialogs.Result = platform::ui::ModalResult::OK;
  FormScanner form;
  form.Helper().WaitForDevices();
  EXPECT_EQ(dialogs.Requests.size(), 0u);  // TWAIN is there, it lists nothing
  EXPECT_TRUE(form.Helper().DeviceList().empty());
  EXPECT_EQ(form.BarComboDevices.Count(), 0);
  form.ActionScanning.Execute();
  form.ActionScanningWithDialog.Execute();
  // Twenty rounds of event handling give work queued by the two commands a chance to run before
  // the messages are counted.
  for (int i = 0; i < 20; ++i) platform::ui::ProcessEvents();
  EXPECT_EQ(dialogs.Messages(),
            (std::vector<core::String>{u"No scanner was found.", u"No scanner was found."}));
  EXPECT_TRUE(form.Helper().ActivePageEmpty());
  EXPECT_FALSE(form.Designer().Modified());
  EXPECT_EQ(form.Helper().Twain().SourcesLoaded(), 0);
  EXPECT_EQ(form.Helper().Twain().SourceCount(), 0);
}

}  // namespace
}  // namespace qv::apps::scanner
