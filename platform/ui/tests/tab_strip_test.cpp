#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <string>

#include "platform/ui/application.h"
#include "platform/ui/qt_bridge.h"
#include "platform/ui/tab_strip.h"

namespace qv::platform::ui {
namespace {

struct StripFixture : ::testing::Test {
  TabStrip strip;
  std::string log;
  StripFixture() {
    strip.SetSize(600, 34);
    for (const char16_t* caption : {u"Home", u"A", u"B"}) strip.Add().SetCaption(caption);
    strip.Tab(0).SetHideCloseButton(true);
    strip.OnActiveTabChanged = [this](int i) { log += "active" + std::to_string(i) + ";"; };
    strip.OnButtonAddClick = [this] { log += "add;"; };
  }
};

TEST_F(StripFixture, ActivationRaisesTheEventOnlyForARealChange) {
  strip.SetActiveTabIndex(0);
  strip.SetActiveTabIndex(0);
  strip.SetActiveTabIndex(-1);  // none: no event
  strip.SetActiveTabIndex(2);
  strip.SetActiveTabIndex(7);  // out of range: ignored
  EXPECT_EQ(log, "active0;active2;");
  EXPECT_EQ(strip.ActiveTabIndex(), 2);
}

TEST_F(StripFixture, CloseAsksAndKeepsARefusedTabAndNeverOffersHidden) {
  bool answer = false;
  std::string asked;
  strip.OnButtonCloseTabClick = [&](int i, bool& close) {
    asked += std::to_string(i);
    close = answer;
  };
  strip.SetActiveTabIndex(2);
  log.clear();
  strip.UserClickClose(0);  // the close button is hidden: nobody is asked
  strip.UserClickClose(2);
  EXPECT_EQ(asked, "2");
  EXPECT_EQ(strip.Count(), 3);
  answer = true;
  strip.UserClickClose(2);
  ASSERT_EQ(strip.Count(), 2);
  // The closed tab was active: the one now last becomes active.
  EXPECT_EQ(strip.ActiveTabIndex(), 1);
  EXPECT_EQ(log, "active1;");
  EXPECT_EQ(strip.Tab(1).Caption(), u"A");
}

TEST_F(StripFixture, DeletingATabBeforeTheActiveOneKeepsItActive) {
  strip.SetActiveTabIndex(2);
  log.clear();
  strip.Delete(1);
  EXPECT_EQ(strip.ActiveTabIndex(), 1);
  EXPECT_EQ(strip.Tab(1).Caption(), u"B");
  EXPECT_EQ(log, "");
}

TEST_F(StripFixture, DragActivatesAsksAndReportsTheDropIndex) {
  bool allow = false;
  std::string events;
  strip.OnStartTabDrag = [&](int i, bool& a) {
    events += "start" + std::to_string(i) + ";";
    a = allow;
  };
  strip.OnEndTabDrag = [&](int i) { events += "end" + std::to_string(i) + ";"; };
  strip.UserDragTab(2, 0);
  EXPECT_EQ(strip.Tab(2).Caption(), u"B");  // refused: nothing moved
  allow = true;
  strip.UserDragTab(2, 0);
  EXPECT_EQ(events, "start2;start2;end0;");
  EXPECT_EQ(strip.Tab(0).Caption(), u"B");
  EXPECT_EQ(strip.ActiveTabIndex(), 0);  // the dragged tab stays the active one
  TabStripTab* a = &strip.Tab(2);
  strip.Move(2, 1);
  EXPECT_EQ(strip.IndexOf(a), 1);
}

TEST_F(StripFixture, TheMouseOnTheViewReachesTheSameActions) {
  bool asked = false;
  strip.OnButtonCloseTabClick = [&](int, bool& close) {
    asked = true;
    close = false;
  };
  QWidget* w = NativeWidget(strip);
  w->show();
  ProcessEvents();
  auto center = [](const Rect& r) { return QPoint(r.Left + r.Width / 2, r.Top + r.Height / 2); };
  QTest::mouseClick(w, Qt::LeftButton, {}, center(strip.TabRect(1)));
  EXPECT_EQ(strip.ActiveTabIndex(), 1);
  QTest::mouseClick(w, Qt::LeftButton, {}, center(strip.CloseButtonRect(2)));
  EXPECT_TRUE(asked);
  EXPECT_EQ(strip.ActiveTabIndex(), 1);  // the close button does not activate its tab
  QTest::mouseClick(w, Qt::LeftButton, {}, center(strip.AddButtonRect()));
  EXPECT_NE(log.find("add;"), std::string::npos);
  w->hide();
}

// With more tabs than fit, the add button stays inside the strip and clickable, the first
// tab and the active one are shown, and the run of tabs follows the active one.
TEST_F(StripFixture, ManyTabsKeepTheAddButtonAndTheActiveTabInView) {
  for (int i = 0; i < 40; ++i) strip.Add().SetCaption(u"Tab");
  const auto inside = [this](const Rect& r) {
    return r.Width > 0 && r.Left >= 0 && r.Left + r.Width <= strip.Width();
  };
  for (int active : {0, 20, 42, 3}) {
    strip.SetActiveTabIndex(active);
    EXPECT_TRUE(inside(strip.AddButtonRect())) << active;
    EXPECT_TRUE(inside(strip.TabRect(0))) << active;
    EXPECT_TRUE(inside(strip.TabRect(active))) << active;
  }
  int shown = 0;
  for (int i = 0; i < strip.Count(); ++i) shown += strip.TabRect(i).Width > 0;
  EXPECT_LT(shown, strip.Count());
  EXPECT_GT(shown, 2);
  QWidget* w = NativeWidget(strip);
  w->show();
  ProcessEvents();
  const Rect add = strip.AddButtonRect();
  QTest::mouseClick(w, Qt::LeftButton, {},
                    QPoint(add.Left + add.Width / 2, add.Top + add.Height / 2));
  EXPECT_NE(log.find("add;"), std::string::npos);
  w->hide();
}

}  // namespace
}  // namespace qv::platform::ui
