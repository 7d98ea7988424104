// The mouse over prepared pages: leave before enter, hyperlinks of every kind followed on
// a click (web and mail addresses opened, programs and desktop entries refused, a local
// document only after the user agreed, anchors and pages within the store only), and a
// drill-down header toggled by two clicks.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/file_utils.h"
#include "platform/components/string_list.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/services/shell_open.h"
#include "reports/model/data/report_datasets.h"
#include "reports/model/views/hyperlink.h"
#include "reports/script/library/sys_functions.h"
#include "tests/support/message_dialogs.h"
#include "tests/support/report_engine_fixture.h"
#include "tests/support/temp_dir.h"

namespace qv::report::enginetest {
namespace {

const bool kInteractionLibraryRegistered = [] {
  script::library::RegisterScriptLibrary();
  return true;
}();

class InteractionPreview : public CustomPreview {
 public:
  void Init(Report*, CustomPreviewPages*) override {}
  void RefreshReport() override { ++Refreshes; }
  void GoToPage(int32_t page, int32_t top) override { Visits.emplace_back(page, top); }
  std::vector<std::pair<int32_t, int32_t>> Visits;
  int Refreshes = 0;
};

constexpr int32_t kMargin = 38;  // 10 mm at scale 1

// A click (or move) at (x, y) of the band's first row, in page units.
void InteractionAt(EngineReport& r, MouseIntEvent kind, int32_t x, int32_t y) {
  PreviewIntEventParams event;
  event.MouseEventType = kind;
  r.Pages().ObjectOver(0, kMargin + x, kMargin + y, MouseButton::Left, {}, 1, 0, 0, event);
}

TEST(PreviewInteractionTest, HyperlinksOfEveryKind) {
  (void)kInteractionLibraryRegistered;
  test::TempDir dir;
  const core::String document = dir.File(u"notes.txt");
  core::WriteFileAtomic(document, std::string_view("notes"));
  const core::String program = dir.File(u"run.sh");
  core::WriteFileAtomic(program, std::string_view("#!/bin/sh\n"));
  ::chmod(core::U8(program).c_str(), 0755);
  const core::String entry = dir.File(u"app.desktop");
  core::WriteFileAtomic(entry, std::string_view("[Desktop Entry]\n"));

  InteractionPreview preview;  // outlives the report that points at it
  EngineReport r;
  r.report->SetPreview(&preview);
  auto* md = r.AddBand<MasterData>(u"MD", 0, 20);
  md->SetRowCount(120);  // three pages
  struct Link {
    const char16_t* Name;
    HyperlinkKind Kind;
    core::String Value;
  } links[] = {
      {u"Web", HyperlinkKind::URL, u"https://example.org/a?b=1"},
      {u"Mail", HyperlinkKind::URL, u"mailto:sales@example.org"},
      {u"Program", HyperlinkKind::URL, program},
      {u"Entry", HyperlinkKind::URL, entry},
      {u"Scheme", HyperlinkKind::URL, u"javascript:alert(1)"},
      {u"Document", HyperlinkKind::URL, document},
      {u"Chapter", HyperlinkKind::Anchor, u"chapter"},
      {u"Gone", HyperlinkKind::Anchor, u"gone"},
      {u"Page", HyperlinkKind::PageNumber, u"2"},
      {u"PastEnd", HyperlinkKind::PageNumber, u"9"},
  };
  int32_t left = 0;
  for (const Link& l : links) {
    MemoView* memo = r.AddText(md, l.Name, l.Name);
    memo->SetBounds(left, 0, 60, 20);
    memo->GetHyperlink().Kind = l.Kind;
    memo->GetHyperlink().Value = l.Value;
    left += 70;
  }
  ASSERT_TRUE(r.Prepare());
  ASSERT_EQ(r.Pages().Count(), 3);
  // An anchor on page 2, and one naming a page the store does not have.
  for (auto [text, page] : {std::pair{u"chapter", 1}, std::pair{u"gone", 99}}) {
    foundation::XMLItem* anchor = r.Pages().Anchors().Add(u"item");
    anchor->SetProp(u"text", text);
    anchor->SetPropAsInteger(u"page", page);
    anchor->SetPropAsInteger(u"top", 40);
  }

  std::vector<core::String> opened;
  platform::ui::ShellOpener previous =
      platform::ui::SetShellOpener([&opened](const core::String& target) {
        opened.push_back(target);
        return true;
      });
  struct Restore {
    platform::ui::ShellOpener Opener;
    ~Restore() { platform::ui::SetShellOpener(Opener); }
  } restore{previous};
  test::MessageDialogRecorder answers;
  answers.Result = platform::ui::ButtonModalResult(platform::ui::MsgDlgBtn::No);

  auto click = [&r](int32_t index) {
    InteractionAt(r, MouseIntEvent::meMouseMove, index * 70 + 5, 5);
    InteractionAt(r, MouseIntEvent::meClick, index * 70 + 5, 5);
  };
  for (int32_t i = 0; i < 5; ++i) click(i);
  EXPECT_EQ(opened,
            (std::vector<core::String>{u"https://example.org/a?b=1", u"mailto:sales@example.org"}));
  EXPECT_TRUE(answers.Requests.empty());  // programs, entries and schemes: not even asked
  click(5);
  ASSERT_EQ(answers.Requests.size(), 1u);
  EXPECT_NE(answers.Requests[0].message.find(document), core::String::npos);
  EXPECT_EQ(opened.size(), 2u);  // declined
  answers.Result = platform::ui::ButtonModalResult(platform::ui::MsgDlgBtn::Yes);
  click(5);
  EXPECT_EQ(opened.back(), document);

  for (int32_t i = 6; i < 10; ++i) click(i);
  EXPECT_EQ(preview.Visits,
            (std::vector<std::pair<int32_t, int32_t>>{{2, 40}, {2, 0}}));  // in range only
}

TEST(PreviewInteractionTest, LeaveBeforeEnterAndDrillToggles) {
  InteractionPreview preview;  // outlives the report that points at it
  EngineReport r;
  r.report->SetPreview(&preview);
  UserDataSet* data = r.AddData(u"G", 4);
  data->Fields().Add(u"g");
  data->OnGetValue = [data](const core::String&, core::Variant& v) {
    v = core::Variant(data->RecNo() / 2);
  };
  r.report->DataSets().Add(data);
  auto* group = r.AddBand<GroupHeader>(u"GH", 0, 20);
  group->Condition = u"G.\"g\"";
  group->DrillDown = true;
  r.AddText(group, u"Caption", u"[G.\"g\"]")->SetBounds(300, 0, 100, 20);
  auto* md = r.AddBand<MasterData>(u"MD", 40, 20);
  md->SetDataSet(data);
  r.AddText(md, u"A", u"a")->SetBounds(0, 0, 60, 20);
  r.AddText(md, u"B", u"b")->SetBounds(100, 0, 60, 20);
  std::vector<core::String> log;
  r.report->OnMouseEnter = [&log](View& v) { log.push_back(u"enter " + v.Name()); };
  r.report->OnMouseLeave = [&log](View& v) { log.push_back(u"leave " + v.Name()); };
  ASSERT_TRUE(r.Prepare());

  // The group header is collapsed: the page holds the two headers only.
  ASSERT_EQ(r.CountOf(0, u"GH"), 2);
  InteractionAt(r, MouseIntEvent::meMouseMove, 350, 5);
  InteractionAt(r, MouseIntEvent::meClick, 10, 5);
  const core::String name = static_cast<GroupHeader*>(r.Pages().GetPage(0)->ObjectAt(0))->DrillName;
  ASSERT_FALSE(name.empty());
  EXPECT_GE(r.report->DrillState().IndexOf(name), 0);
  EXPECT_EQ(preview.Refreshes, 1);
  InteractionAt(r, MouseIntEvent::meMouseMove, 10, 5);
  InteractionAt(r, MouseIntEvent::meClick, 10, 5);
  EXPECT_LT(r.report->DrillState().IndexOf(name), 0);
  EXPECT_EQ(preview.Refreshes, 2);

  // Expanded: moving from one row object to the other leaves the first before entering
  // the second.
  r.report->DrillState().Add(name);
  ASSERT_TRUE(r.Prepare());
  log.clear();
  InteractionAt(r, MouseIntEvent::meMouseMove, 10, 25);
  InteractionAt(r, MouseIntEvent::meMouseMove, 110, 25);
  EXPECT_EQ(log, (std::vector<core::String>{u"enter A", u"leave A", u"enter B"}));
  r.Pages().FireMouseLeave();
  EXPECT_EQ(log.back(), u"leave B");
}

}  // namespace
}  // namespace qv::report::enginetest
