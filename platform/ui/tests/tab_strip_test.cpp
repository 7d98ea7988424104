#include <gtest/gtest.h>

#include <QApplication>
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

// Thirty tabs on a strip that shows a few: the arrows scroll the run to the last tab without
// changing the active one, the list button offers every tab and its item activates it, and
// activating a tab brings the run back to it.
TEST_F(StripFixture, ArrowsAndTheListReachEveryTabThatDoesNotFit) {
  for (int i = 3; i <= 30; ++i) strip.Add().SetCaption(u"doc" + core::IntToStr(i));
  strip.SetActiveTabIndex(1);
  ASSERT_TRUE(strip.Overflowing());
  EXPECT_EQ(strip.TabRect(30).Width, 0);
  EXPECT_FALSE(strip.CanScroll(-1));
  QWidget* w = NativeWidget(strip);
  w->show();
  ProcessEvents();
  auto center = [](const Rect& r) { return QPoint(r.Left + r.Width / 2, r.Top + r.Height / 2); };
  const auto inside = [this](const Rect& r) {
    return r.Width > 0 && r.Left >= 0 && r.Left + r.Width <= strip.Width();
  };
  for (const Rect& r : {strip.ScrollLeftRect(), strip.ScrollRightRect(), strip.ListButtonRect(),
                        strip.AddButtonRect()})
    EXPECT_TRUE(inside(r));
  int clicks = 0;
  while (strip.CanScroll(1) && clicks < 40) {
    QTest::mouseClick(w, Qt::LeftButton, {}, center(strip.ScrollRightRect()));
    ++clicks;
  }
  EXPECT_LT(clicks, 40);
  EXPECT_TRUE(inside(strip.TabRect(30)));
  // Two quick clicks each scroll: the second comes as a double click.
  const auto firstShown = [this] {
    for (int i = 1; i < strip.Count(); ++i)
      if (strip.TabRect(i).Width > 0) return i;
    return -1;
  };
  const int last = firstShown();
  QTest::mouseClick(w, Qt::LeftButton, {}, center(strip.ScrollLeftRect()));
  QTest::mouseDClick(w, Qt::LeftButton, {}, center(strip.ScrollLeftRect()));
  EXPECT_EQ(firstShown(), last - 2);
  QTest::mouseClick(w, Qt::LeftButton, {}, center(strip.ScrollRightRect()));
  QTest::mouseDClick(w, Qt::LeftButton, {}, center(strip.ScrollRightRect()));
  EXPECT_EQ(firstShown(), last);
  EXPECT_EQ(strip.TabRect(1).Width, 0);  // scrolled out of view, still the active one
  EXPECT_EQ(strip.ActiveTabIndex(), 1);
  QTest::mouseClick(w, Qt::LeftButton, {}, center(strip.TabRect(30)));
  EXPECT_EQ(strip.ActiveTabIndex(), 30);
  QTest::mouseClick(w, Qt::LeftButton, {}, center(strip.ScrollLeftRect()));
  EXPECT_TRUE(strip.CanScroll(1));

  // The list: every tab by caption, the active one checked; Home, then End and Return.
  QTest::mouseClick(w, Qt::LeftButton, {}, center(strip.ListButtonRect()));
  ASSERT_EQ(strip.ListMenu().Count(), 31);
  EXPECT_EQ(strip.ListMenu().ItemCaption(30), u"doc30");
  EXPECT_TRUE(strip.ListMenu().ItemChecked(30));
  EXPECT_FALSE(strip.ListMenu().ItemChecked(1));
  QWidget* menu = QApplication::activePopupWidget();
  ASSERT_NE(menu, nullptr);
  QTest::keyClick(menu, Qt::Key_Down);
  QTest::keyClick(menu, Qt::Key_Down);
  QTest::keyClick(menu, Qt::Key_Down);
  QTest::keyClick(menu, Qt::Key_Return);
  ProcessEvents();
  EXPECT_EQ(strip.ActiveTabIndex(), 2);
  EXPECT_TRUE(inside(strip.TabRect(2)));  // the chosen tab comes into view

  // Without overflow there are no arrows and no list.
  while (strip.Count() > 3) strip.Delete(strip.Count() - 1);
  EXPECT_FALSE(strip.Overflowing());
  EXPECT_EQ(strip.ListButtonRect().Width, 0);
  EXPECT_EQ(strip.ScrollLeftRect().Width, 0);
  w->hide();
}

}  // namespace
}  // namespace qv::platform::ui
