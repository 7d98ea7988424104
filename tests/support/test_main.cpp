// GoogleTest entry for tests without a user interface.
#include <gtest/gtest.h>

#include "tests/support/peers.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  qv::test::NoteMissingPrograms();
  return RUN_ALL_TESTS();
}
