// The preview's mouse events: the script handlers' parameter arrays decide whether the
// page is modified, refreshed and whether the object's own handling runs.
#include <gtest/gtest.h>

#include "platform/components/string_list.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/tree/component_interfaces.h"
#include "reports/model/views/view.h"

namespace qv::report {
namespace {

// A view that counts its own mouse handling.
class EventsView : public View {
 public:
  using View::View;
  int Downs = 0, Moves = 0, Ups = 0;

 protected:
  // Returns a fixed true, so the expected result of a mouse down without a script handler is known
  // beforehand.
  bool DoMouseDown(int32_t, int32_t, MouseButton, ShiftState, InteractiveEventsParams&) override {
    ++Downs;
    return true;
  }
  void DoMouseMove(int32_t, int32_t, ShiftState, InteractiveEventsParams&) override { ++Moves; }
  void DoMouseUp(int32_t, int32_t, MouseButton, ShiftState, InteractiveEventsParams&) override {
    ++Ups;
  }
};

TEST(PreviewEventsTest, HandlersDecideThroughTheirArrays) {
  Report report;
  auto* page = new ReportPage(&report);
  page->SetName(u"Page1");
  auto* view = new EventsView(page);
  view->SetName(u"Box");
  // The var parameters at the end carry each handler's decision back. Down sets Modified and
  // leaves Default alone, while UpKeep does the reverse, so together they cover the suppressed and
  // the kept handling of the object.
  report.ScriptText().SetText(
      u"procedure Clicked(Sender: Variant; Button, Shift: Integer; var Modified: Boolean);\n"
      u"begin Modified := True end;\n"
      u"procedure Down(Sender: Variant; X, Y, Button, Shift: Integer; var Modified, Default: "
      u"Boolean);\n"
      u"begin Modified := True end;\n"
      u"procedure UpKeep(Sender: Variant; X, Y, Button, Shift: Integer; var Modified, Default: "
      u"Boolean);\n"
      u"begin Default := True end;\n"
      u"procedure Entered(Sender: Variant; var Refresh: Boolean);\n"
      u"begin Refresh := True end;\n"
      u"begin\nend.");
  // The handlers are bound by name below, so the script has to be prepared before any event is
  // sent.
  ASSERT_TRUE(report.PrepareScript()) << core::U8(report.Errors().Text());

  InteractiveEventsParams params;
  // Without a handler the component handling always runs.
  report.DoBaseMouseMove(view, 1, 2, {}, params);
  EXPECT_EQ(view->Moves, 1);
  EXPECT_TRUE(report.DoBaseMouseEvents(MouseIntEvent::meMouseDown, view, 1, 2, MouseButton::Left,
                                       {}, params));
  EXPECT_EQ(view->Downs, 1);  // its own answer

  view->SetOnMouseDown(u"Down");
  EXPECT_TRUE(report.DoBaseMouseEvents(MouseIntEvent::meMouseDown, view, 1, 2, MouseButton::Left,
                                       {}, params));
  EXPECT_EQ(view->Downs, 1);  // suppressed: the last element stayed false
  EXPECT_TRUE(params.Modified);
  view->SetOnMouseUp(u"UpKeep");
  // The same params object serves every event, and Down left Modified true; it is cleared so that
  // the mouse up starts fresh.
  params.Modified = false;
  // UpKeep sets Default, so the view's own DoMouseUp runs and Ups becomes 1. The call still
  // returns false, unlike the mouse down above.
  EXPECT_FALSE(report.DoBaseMouseEvents(MouseIntEvent::meMouseUp, view, 1, 2, MouseButton::Left, {},
                                        params));
  EXPECT_EQ(view->Ups, 1);
  EXPECT_FALSE(report.DoBaseMouseEvents(MouseIntEvent::meDragOver, view, 1, 2, MouseButton::Left,
                                        {}, params));

  view->SetOnPreviewClick(u"Clicked");
  bool hostModified = false;
  // The host callback copies the flag it receives. It sees true only if the script handler ran
  // first, because the flag starts as false below.
  report.OnClickObject = [&](View&, MouseButton, ShiftState, bool& modified) {
    hostModified = modified;
  };
  bool modified = false;
  report.DoPreviewClick(view, MouseButton::Left, {}, modified, params, false);
  EXPECT_TRUE(modified);
  EXPECT_TRUE(hostModified);

  view->SetOnMouseEnter(u"Entered");
  int entered = 0;
  report.OnMouseEnter = [&](View&) { ++entered; };
  // Cleared first, so a true value afterwards can only come from this call.
  params.Refresh = false;
  // The script handler and the host callback both run for one enter event; neither replaces the
  // other.
  report.DoMouseEnter(view, nullptr, params);
  EXPECT_EQ(entered, 1);
  EXPECT_TRUE(params.Refresh);
}

}  // namespace
}  // namespace qv::report
