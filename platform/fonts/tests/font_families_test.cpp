// Enumeration of the installed font families.
#include "platform/fonts/font_families.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace qv::platform::fonts {
namespace {

TEST(FontFamiliesTest, ListsInstalledFamiliesOnce) {
  const std::vector<core::String> families = InstalledFontFamilies();
  const std::set<core::String> unique(families.begin(), families.end());
  EXPECT_EQ(unique.size(), families.size());
  // The project's font packages bring Liberation and DejaVu.
  EXPECT_TRUE(unique.count(u"Liberation Sans") || unique.count(u"DejaVu Sans"));
}

}  // namespace
}  // namespace qv::platform::fonts
