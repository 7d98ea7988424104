// Right-to-left runs as a canvas that places characters in the order given shows them: last
// character first, marks after their base, surrogate pairs whole, brackets mirrored; and the
// quick test for text that needs no reordering.
#include <gtest/gtest.h>

#include "platform/fonts/text_runs.h"

namespace qv::platform::fonts {
namespace {

TEST(TextRunsTest, RightToLeftRunsAsShown) {
  const struct {
    const char16_t* Run;
    const char16_t* Shown;
    std::vector<int32_t> Order;
  } cases[] = {
      {u"\u05D0\u05D1\u05D2", u"\u05D2\u05D1\u05D0", {2, 1, 0}},
      // A letter keeps its point after it.
      {u"\u05D1\u05B4\u05D2", u"\u05D2\u05D1\u05B4", {2, 0, 1}},
      // Brackets and comparison signs mirror.
      {u"(\u05D0) <", u"> (\u05D0)", {4, 3, 2, 1, 0}},
      // Letters of the supplementary planes (Phoenician) keep their surrogate pairs.
      {u"\U00010900\U00010901", u"\U00010901\U00010900", {2, 3, 0, 1}},
      {u"", u"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::u16string(c.Run).size());
    core::String shown;
    std::vector<int32_t> order;
    ShowRightToLeftRun(c.Run, shown, order);
    EXPECT_EQ(shown, c.Shown);
    EXPECT_EQ(order, c.Order);
    // Shown again, the run comes back.
    core::String back;
    ShowRightToLeftRun(shown, back, order);
    EXPECT_EQ(back, c.Run);
  }
}

TEST(TextRunsTest, TextThatMayHoldRightToLeft) {
  const struct {
    const char16_t* Text;
    bool RightToLeft;
  } cases[] = {{u"Latin 123, \u00E9\u0414\u4E2D", false},
               {u"ab \u05D0", true},
               {u"\u0627\u0644", true},
               {u"x\u200Fy", true},
               {u"\uFB1D", true},
               {u"\U00010900", true},
               {u"\U0001F600", false}};
  for (const auto& c : cases) EXPECT_EQ(MayHoldRightToLeft(c.Text), c.RightToLeft);
}

}  // namespace
}  // namespace qv::platform::fonts
