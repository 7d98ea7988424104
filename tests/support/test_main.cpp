// GoogleTest entry for tests without a user interface.
#include <gtest/gtest.h>

#include "tests/support/peers.h"
#include "tests/support/time_limit.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  qv::test::NoteMissingPrograms();
  qv::test::ArmTimeLimitForGoogleTest();
  return RUN_ALL_TESTS();
}
