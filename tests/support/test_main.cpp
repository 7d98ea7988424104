// GoogleTest entry for tests without a user interface; it runs in the program's own folder.
#include <gtest/gtest.h>

#include "tests/support/peers.h"
#include "tests/support/shared_office.h"
#include "tests/support/temp_dir.h"
#include "tests/support/time_limit.h"

int main(int argc, char** argv) {
  qv::test::ShareOfficeStarts(argv, false);
  testing::InitGoogleTest(&argc, argv);
  qv::test::NoteMissingPrograms();
  qv::test::EnterProgramFolder();
  qv::test::ArmTimeLimitForGoogleTest();
  const int status = RUN_ALL_TESTS();
  qv::test::StopSharedOffices();
  return status;
}
