// GoogleTest entry for tests of windows: runs inside the application object on Qt's
// offscreen platform unless the caller chose another, in the program's own folder.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ui/application.h"
#include "tests/support/peers.h"
#include "tests/support/shared_office.h"
#include "tests/support/temp_dir.h"
#include "tests/support/time_limit.h"

int main(int argc, char** argv) {
  qv::test::ShareOfficeStarts(argv, true);
  testing::InitGoogleTest(&argc, argv);
  qv::test::NoteMissingPrograms();
  qv::test::EnterProgramFolder();
  qv::test::ArmTimeLimitForGoogleTest();
  qv::platform::ui::Application app(argc, argv);
  qv::platform::ui::SetApplicationTitle(u"QV Office");
  const int status = RUN_ALL_TESTS();
  qv::test::StopSharedOffices();
  return status;
}
