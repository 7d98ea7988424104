// The manager with no SANE device at all (SANE_CONFIG_DIR points at a configuration
// without backends).
#include <gtest/gtest.h>

#include "platform/scan/source_manager.h"

namespace qv::platform::scan {
namespace {

TEST(DsmWithoutDevices, ListsNothingAndOpensNothing) {
  DsmLibrary* lib = LoadDsmLibrary();
  ASSERT_NE(lib, nullptr);  // SANE itself is there
  TW_IDENTITY app{};
  void* parent = nullptr;
  ASSERT_EQ(DSM_Entry(&app, nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &parent), TWRC_SUCCESS);
  TW_IDENTITY src{};
  EXPECT_EQ(DSM_Entry(&app, nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETFIRST, &src), TWRC_ENDOFLIST);
  EXPECT_EQ(DSM_Entry(&app, nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETDEFAULT, &src), TWRC_FAILURE);
  EXPECT_EQ(DSM_Entry(&app, nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &src), TWRC_FAILURE);
  TW_STATUS status{};
  DSM_Entry(&app, nullptr, DG_CONTROL, DAT_STATUS, MSG_GET, &status);
  EXPECT_EQ(status.ConditionCode, TWCC_NODS);
  EXPECT_EQ(DSM_Entry(&app, nullptr, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &parent), TWRC_SUCCESS);
  EXPECT_TRUE(FreeDsmLibrary(lib));
}

}  // namespace
}  // namespace qv::platform::scan
