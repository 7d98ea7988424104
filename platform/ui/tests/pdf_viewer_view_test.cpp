// The PDF viewer view over a fake source: scroll extent, keys, wheel, find, the context
// menu, marks painting, progress with Cancel and the navigation pane.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>

#include "platform/ui/popup_menu.h"
#include "platform/ui/qt_bridge.h"
#include "platform/ui/views/pdf_viewer_view.h"

namespace qv::platform::ui {
namespace {

// A column of pages 100 pixels high in a content of 1,000 × 5,000; records what it is told.
class FakePdfSource : public PdfViewerSource {
 public:
  core::Size ContentSize(PdfViewerArea area) override {
    return area == PdfViewerArea::Pages ? core::Size{1000, 5000} : core::Size{200, 800};
  }
  // The scroll position lives here and not in the view. Tests set scroll[0] directly and expect
  // the view to start from that value on its next operation.
  core::Point ScrollPosition(PdfViewerArea area) override { return scroll[int(area)]; }
  void SetScrollPosition(PdfViewerArea area, core::Point p) override { scroll[int(area)] = p; }
  void SetClientSize(PdfViewerArea area, core::Size size) override { client[int(area)] = size; }
  // The first ten rows of each hundred are left as the bitmap came, so whatever the view filled it
  // with shows through as the gap. Adding the scroll offset makes the rows content rows: with no
  // scrolling, y = 5 is gap and y = 50 is page.
  void Paint(PdfViewerArea, imaging::Bitmap& target) override {
    // White pages: everything but a gray gap row every 100 pixels.
    for (int y = 0; y < target.Height(); ++y)
      if ((y + scroll[0].Y) % 100 >= 10)
        for (int x = 0; x < target.Width(); ++x) target.SetPixel(x, y, 0xFFFFFFFF);
  }
  std::vector<PdfViewerMark> Marks() override { return marks; }
  PdfViewerCursor CursorAt(PdfViewerArea, core::Point p) override {
    return p.X < 50 ? PdfViewerCursor::Hand : PdfViewerCursor::IBeam;
  }
  void Mouse(PdfViewerArea area, const PdfViewerMouseEvent& e) override {
    mice.push_back({area, e});
  }
  // Records the key before answering, so the list also holds keys that the view goes on to handle
  // itself.
  bool Key(PdfViewerArea, PdfViewerKey key, bool shift) override {
    keys.push_back({key, shift});
    return key == PdfViewerKey::End;  // the source handles End, the view the others
  }
  void Zoom(int32_t steps, core::Point) override { zoomSteps += steps; }
  void EndScrollAnimation(bool stoppedEarly) override { animationEnds.push_back(stoppedEarly); }
  void Command(PdfViewerCommand c) override { commands.push_back(c); }
  bool CommandEnabled(PdfViewerCommand c) override { return c != PdfViewerCommand::Print; }
  bool CommandChecked(PdfViewerCommand c) override { return c == PdfViewerCommand::HandTool; }
  // The answer is whatever the test put in findResult; nothing is searched.
  PdfViewerFindResult Find(const PdfViewerFindRequest& r) override {
    finds.push_back(r);
    return findResult;
  }
  void CancelWork() override { ++cancels; }
  // A path is a list of child indices from the root: {0, 0} is "Section" under "Chapter", and {1}
  // would be "Appendix".
  std::vector<PdfViewerOutlineItem> Outline() override {
    return {{u"Chapter", {{u"Section", {}}}}, {u"Appendix", {}}};
  }
  void OutlineClick(const std::vector<int>& path) override { outlineClicks.push_back(path); }
  std::vector<PdfViewerAttachmentItem> Attachments() override { return {{u"a.txt", u"", 3}}; }
  void OpenAttachment(int index) override { opened.push_back(index); }

  // Indexed by the area's integer value; Pages is entry 0, which is the one the tests read.
  core::Point scroll[2];
  core::Size client[2];
  std::vector<PdfViewerMark> marks;
  std::vector<std::pair<PdfViewerArea, PdfViewerMouseEvent>> mice;
  std::vector<std::pair<PdfViewerKey, bool>> keys;
  std::vector<PdfViewerCommand> commands;
  std::vector<PdfViewerFindRequest> finds;
  std::vector<bool> animationEnds;
  std::vector<std::vector<int>> outlineClicks;
  std::vector<int> opened;
  PdfViewerFindResult findResult = PdfViewerFindResult::Found;
  int zoomSteps = 0;
  int cancels = 0;
};

// The source is declared before the view, so the view is destroyed first and its pointer to the
// source stays valid until then.
class PdfViewerViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The size is given before there is a source, so SetSource has to pass on a size the view
    // already knows.
    view.SetAreaClientSize(PdfViewerArea::Pages, 400, 300);
    view.SetSource(&source);
  }
  FakePdfSource source;
  PdfViewerView view;
};

TEST_F(PdfViewerViewTest, ScrollExtentIsContentLessClientAndTheSourceLearnsTheSize) {
  EXPECT_EQ(source.client[0].Width, 400);
  // 1000 - 400 leaves 600 across, and 5000 - 300 leaves 4700 down.
  EXPECT_EQ(view.ScrollExtent(PdfViewerArea::Pages).X, 600);
  EXPECT_EQ(view.ScrollExtent(PdfViewerArea::Pages).Y, 4700);
  // Both client sides now exceed the content (1000 - 1200 = -200), and the extent must stop at 0
  // rather than go negative.
  view.SetAreaClientSize(PdfViewerArea::Pages, 1200, 6000);
  EXPECT_EQ(view.ScrollExtent(PdfViewerArea::Pages).X, 0);
  EXPECT_EQ(view.ScrollExtent(PdfViewerArea::Pages).Y, 0);
}

TEST_F(PdfViewerViewTest, KeysGoToTheSourceFirstAndElseScrollTheView) {
  // A page is the client height, 300, and an arrow step is 30. Home changes only the vertical
  // position, so X stays at 20.
  struct Case {
    PdfViewerKey key;
    core::Point from, to;
  };
  const Case cases[] = {
      {PdfViewerKey::PageDown, {0, 0}, {0, 300}},
      {PdfViewerKey::PageUp, {0, 100}, {0, 0}},  // clamped at the top
      {PdfViewerKey::Down, {0, 0}, {0, 30}},
      {PdfViewerKey::Right, {0, 0}, {30, 0}},
      {PdfViewerKey::Home, {20, 900}, {20, 0}},
      {PdfViewerKey::End, {0, 0}, {0, 0}},  // the source took it
  };
  for (const Case& c : cases) {
    source.scroll[0] = c.from;
    // The result is true whether the source or the view handled the key, so the scroll position is
    // what tells the two apart.
    EXPECT_TRUE(view.UserKey(PdfViewerArea::Pages, c.key, true));
    EXPECT_EQ(source.scroll[0].X, c.to.X) << int(c.key);
    EXPECT_EQ(source.scroll[0].Y, c.to.Y) << int(c.key);
  }
  // One record for each case shows that the source was asked even about the keys that the view
  // then used for scrolling.
  ASSERT_EQ(source.keys.size(), std::size(cases));
  EXPECT_TRUE(source.keys[0].second);  // Shift goes along for the caret
  EXPECT_FALSE(view.UserKey(PdfViewerArea::Pages, PdfViewerKey::Escape));  // no find panel
}

TEST_F(PdfViewerViewTest, WheelScrollsAndCtrlWheelZooms) {
  view.UserWheel(PdfViewerArea::Pages, 2, false);
  // Two notches give 180 pixels, so one notch is 90. Positive notches scroll down, while with Ctrl
  // the sign turns round: -1 arrives at the source as +1 zoom step.
  EXPECT_EQ(source.scroll[0].Y, 180);
  view.UserWheel(PdfViewerArea::Pages, -1, true, 10, 10);
  EXPECT_EQ(source.zoomSteps, 1);  // wheel up zooms in
  EXPECT_EQ(source.scroll[0].Y, 180);
}

TEST_F(PdfViewerViewTest, ShortcutsAndTheContextMenuRunCommands) {
  view.UserShortcut(PdfViewerView::Shortcut::Copy);
  view.UserShortcut(PdfViewerView::Shortcut::SelectAll);
  view.UserShortcut(PdfViewerView::Shortcut::ZoomOut);
  // Find is the view's own affair: it opens the panel and is missing from the commands the source
  // receives.
  view.UserShortcut(PdfViewerView::Shortcut::Find);
  EXPECT_TRUE(view.FindPanelVisible());
  EXPECT_EQ(source.commands,
            (std::vector<PdfViewerCommand>{PdfViewerCommand::Copy, PdfViewerCommand::SelectAll,
                                           PdfViewerCommand::ZoomOut}));
  source.commands.clear();
  // Brings the enabled and checked states of the items in line with the source's answers before
  // the items are clicked and their captions read.
  view.UpdateMenus();
  PopupMenu& menu = view.PagesMenu();
  const auto& commands = PdfViewerView::PagesMenuCommands();
  ASSERT_EQ(menu.Count(), static_cast<int>(commands.size()));
  // Clicks the disabled item too, which must send nothing.
  for (int i = 0; i < menu.Count(); ++i) menu.ClickItem(i);
  // Print is disabled by the source; every other command ran, in the menu's order.
  std::vector<PdfViewerCommand> expected(commands.begin(), commands.end());
  expected.erase(std::remove(expected.begin(), expected.end(), PdfViewerCommand::Print),
                 expected.end());
  EXPECT_EQ(source.commands, expected);
  EXPECT_NE(menu.ItemCaption(2).find(u"\u2713"), String::npos);  // the hand tool is on
}

TEST_F(PdfViewerViewTest, FindNextAndPreviousCarryTheOptionsAndReportTheEnd) {
  view.ShowFindPanel();
  view.SetFindText(u"fox");
  // The flags are case sensitive, whole words and highlight all, in that order, as the recorded
  // request shows below.
  view.SetFindOptions(true, false, true);
  EXPECT_EQ(view.FindNext(), PdfViewerFindResult::Found);
  EXPECT_EQ(view.FindStatus(), u"");
  source.findResult = PdfViewerFindResult::Finished;
  EXPECT_EQ(view.FindPrevious(), PdfViewerFindResult::Finished);
  EXPECT_EQ(view.FindStatus(), u"The end of the document");
  ASSERT_EQ(source.finds.size(), 2u);
  EXPECT_EQ(source.finds[0].Text, u"fox");
  EXPECT_TRUE(source.finds[0].CaseSensitive && source.finds[0].HighlightAll);
  EXPECT_FALSE(source.finds[0].WholeWords || source.finds[0].Backward);
  EXPECT_TRUE(source.finds[1].Backward);
  // An empty text asks nothing; Escape closes the panel.
  view.SetFindText(u"");
  // The source would still answer Finished here, so NotFound can only come from the view itself.
  EXPECT_EQ(view.FindNext(), PdfViewerFindResult::NotFound);
  EXPECT_EQ(source.finds.size(), 2u);
  // With the panel open Escape is used up and returns true; without a panel it returns false.
  EXPECT_TRUE(view.UserKey(PdfViewerArea::Pages, PdfViewerKey::Escape));
  EXPECT_FALSE(view.FindPanelVisible());
}

TEST_F(PdfViewerViewTest, MarksArePaintedOverThePages) {
  source.marks = {{{20, 20, 60, 40}, 0x0000FF, PdfViewerMarkKind::Selection},
                  {{100, 20, 102, 40}, 0x000000, PdfViewerMarkKind::Caret},
                  {{200, 20, 240, 40}, 0xFFFF00, PdfViewerMarkKind::Highlight}};
  // The bitmap has the client size, 400 x 300, and scrolling is at 0, so mark coordinates and
  // image coordinates agree.
  const imaging::Bitmap image = view.Render(PdfViewerArea::Pages);
  ASSERT_EQ(image.Width(), 400);
  // Drops the alpha byte, leaving red, green and blue from high to low.
  const auto rgb = [&](int x, int y) { return image.Pixel(x, y) & 0xFFFFFF; };
  EXPECT_EQ(rgb(300, 50), 0xFFFFFFu);  // page
  EXPECT_EQ(rgb(300, 5), 0xABABABu);   // the gap between pages
  // The selection tints the page blue and shows it through; the caret is solid.
  const uint32_t selected = rgb(40, 30);
  // Blue above red shows the tint, and red above 0 shows that the white page still comes through.
  // An opaque selection would give red 0.
  EXPECT_GT(selected & 0xFF, (selected >> 16) & 0xFF);
  EXPECT_GT((selected >> 16) & 0xFF, 0u);
  EXPECT_EQ(rgb(100, 30), 0u);
  const uint32_t highlighted = rgb(220, 30);
  // White turned yellow: blue falls while green stays near full.
  EXPECT_LT(highlighted & 0xFF, 0xC0u);
  EXPECT_GT((highlighted >> 8) & 0xFF, 0xF0u);
}

TEST_F(PdfViewerViewTest, PointerEventsArriveInContentPixelsWithTheCursor) {
  source.scroll[0] = {5, 700};
  view.UserMouse(PdfViewerArea::Pages, PdfViewerMouseKind::Down, 10, 20, MouseButton::Left, true);
  view.UserMouse(PdfViewerArea::Pages, PdfViewerMouseKind::Move, 100, 20);
  ASSERT_EQ(source.mice.size(), 2u);
  // The scroll offset is added to the view position: 5 + 10 = 15 and 700 + 20 = 720.
  EXPECT_EQ(source.mice[0].second.Position.X, 15);
  EXPECT_EQ(source.mice[0].second.Position.Y, 720);
  EXPECT_TRUE(source.mice[0].second.Shift);
  EXPECT_EQ(view.Cursor(), PdfViewerCursor::IBeam);
  view.UserMouse(PdfViewerArea::Pages, PdfViewerMouseKind::Move, 10, 20);
  EXPECT_EQ(view.Cursor(), PdfViewerCursor::Hand);
  // The right button opens the menu only.
  view.UserMouse(PdfViewerArea::Pages, PdfViewerMouseKind::Down, 10, 20, MouseButton::Right);
  // The count stays at the one Down and two Moves sent earlier.
  EXPECT_EQ(source.mice.size(), 3u);
}

TEST_F(PdfViewerViewTest, ProgressCancelReachesTheSourceAndInputWaitsMeanwhile) {
  view.ShowProgress(40);
  EXPECT_TRUE(view.ProgressVisible());
  EXPECT_EQ(view.ProgressPosition(), 40);
  view.UserKey(PdfViewerArea::Pages, PdfViewerKey::PageDown);
  view.UserMouse(PdfViewerArea::Pages, PdfViewerMouseKind::Down, 10, 10);
  // Checked while the bar still shows: the input must not reach the source, though both calls were
  // made with valid positions and keys.
  EXPECT_TRUE(source.keys.empty());
  EXPECT_TRUE(source.mice.empty());
  view.UserCancel();
  EXPECT_EQ(source.cancels, 1);
  view.HideProgress();
  EXPECT_FALSE(view.ProgressVisible());
  view.UserCancel();  // nothing runs
  EXPECT_EQ(source.cancels, 1);
}

// While the bar shows, a click elsewhere in the application (a window's Close button) is
// dropped, while the bar's own Cancel is taken; after the work, clicks arrive again.
TEST_F(PdfViewerViewTest, WhileWorkRunsOnlyTheProgressRowTakesClicks) {
  // A top-level widget of its own, outside the view's tree, so blocking only the view's children
  // would not be enough to pass.
  QPushButton elsewhere;
  elsewhere.resize(80, 30);
  int clicks = 0;
  QObject::connect(&elsewhere, &QPushButton::clicked, [&] { ++clicks; });
  QPushButton* cancel = nullptr;
  // The Cancel button has no accessor here, so it is found by its caption among the view's native
  // children.
  for (QPushButton* b : NativeWidget(view)->findChildren<QPushButton*>())
    if (b->text() == QStringLiteral("Cancel")) cancel = b;
  ASSERT_NE(cancel, nullptr);
  // The view is not shown in this test, so the button gets a size that surely holds the click
  // point (10, 10).
  cancel->resize(80, 30);
  // A QPushButton emits clicked on release after a press inside it, so both events are needed.
  // sendEvent delivers them at once and still passes through the application's event filters.
  const auto click = [](QWidget& w) {
    const QPointF at(10, 10);
    QMouseEvent press(QEvent::MouseButtonPress, at, w.mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w.mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &press);
    QApplication::sendEvent(&w, &release);
  };
  // A first click with no work running proves that the helper reaches the button; otherwise the
  // unchanged count later would prove nothing.
  click(elsewhere);
  EXPECT_EQ(clicks, 1);
  view.ShowProgress(10);
  click(elsewhere);
  QCloseEvent close;
  QApplication::sendEvent(&elsewhere, &close);
  // A QCloseEvent starts out accepted, so false means that the close was actively refused.
  EXPECT_FALSE(close.isAccepted());
  click(*cancel);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(source.cancels, 1);
  view.HideProgress();
  click(elsewhere);
  EXPECT_EQ(clicks, 2);
}

TEST_F(PdfViewerViewTest, ScrollAnimationEndsAtItsTargetOrWhereTheUserStoppedIt) {
  view.AnimateScroll({0, 1000});
  EXPECT_TRUE(view.ScrollAnimating());
  // With true the scroll jumps to its target, 1000, and is reported as not stopped early. The key
  // below leaves it where it is and reports true, which gives the order {false, true}.
  view.StopScrollAnimation(true);
  EXPECT_EQ(source.scroll[0].Y, 1000);
  view.AnimateScroll({0, 3000});
  view.UserKey(PdfViewerArea::Pages, PdfViewerKey::Down);  // the user takes over
  EXPECT_FALSE(view.ScrollAnimating());
  EXPECT_EQ(source.animationEnds, (std::vector<bool>{false, true}));
}

TEST_F(PdfViewerViewTest, NavigationPaneListsAndForwardsBookmarksAndAttachments) {
  ASSERT_EQ(view.OutlineItems().size(), 2u);
  EXPECT_EQ(view.OutlineItems()[0].Children[0].Text, u"Section");
  view.ClickOutline({0, 0});
  EXPECT_EQ(source.outlineClicks, (std::vector<std::vector<int>>{{0, 0}}));
  view.OpenAttachment(0);
  // The source would record any index it got, so the view must drop this one itself.
  view.OpenAttachment(5);  // none there
  EXPECT_EQ(source.opened, (std::vector<int>{0}));
}

}  // namespace
}  // namespace qv::platform::ui
