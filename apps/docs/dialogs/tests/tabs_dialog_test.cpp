// The Tabs dialog over paragraphs that share their stops, and over ones that do not.
#include "apps/docs/dialogs/tabs_dialog.h"

#include <gtest/gtest.h>

#include "apps/docs/dialogs/tests/dialog_test_fixture.h"
#include "wordprocessor/commands/dialog_commands.h"
#include "wordprocessor/commands/paragraph_formatting_commands.h"

namespace qv::apps::docs {
namespace {

using wp::RichTextTabAlignmentType;
using wp::RichTextTabLeaderType;
using wp::TabInfo;

// Each test goes through the real Tabs command: a callback given to Answer receives the command's
// state in place of the user, and its return value says whether the dialog was confirmed.
class TabsDialogTest : public DialogFixture {
 protected:
  // Stops at 1" and 2" (right, dotted) in the paragraphs given.
  void SetStops(std::initializer_list<int32_t> paragraphs) {
    const int32_t inch = static_cast<int32_t>(UnitsPerInch());
    wp::TabFormattingInfo stops;
    stops.Add(TabInfo::Create(inch));
    stops.Add(TabInfo::Create(2 * inch, RichTextTabAlignmentType::Right,
                              RichTextTabLeaderType::Dots, false, false));
    // Only the listed paragraphs get these stops, which is how a test makes paragraphs that agree,
    // {0, 1}, or differ, {0}.
    for (int32_t i : paragraphs) P(i).SetOwnTabs(stops);
    Ready();
  }
  std::vector<int32_t> Positions(int32_t paragraph) {
    std::vector<int32_t> positions;
    const std::unique_ptr<wp::TabFormattingInfo> tabs = P(paragraph).GetTabs();
    // A list entry flagged Deleted is not a live stop, so it must not count in the comparison.
    for (const TabInfo& stop : tabs->List())
      if (!stop.Deleted) positions.push_back(stop.Position);
    return positions;
  }
  // Plays one showing of the dialog: builds it from the state, runs the edit, then presses OK, or
  // Cancel when `ok` is false. No message may appear either way, so edits passed here must be
  // valid.
  void Run(const std::function<void(TabsDialog&)>& edit, bool ok = true) {
    Answer([&, edit, ok](wp::ICommandUIState& state) {
      auto& tabs = dynamic_cast<wp::ParagraphTabsUIState&>(state);
      TabsDialog dialog(*tabs.Value(), tabs.DefaultTabWidth, UnitsPerInch());
      edit(dialog);
      core::String message;
      // Accept runs before Changed is asked, so a position only typed and never set still counts
      // as a change. On Cancel, Accept is skipped and the state keeps its values.
      const bool accepted = ok && dialog.Accept(*tabs.Value(), tabs.DefaultTabWidth, message);
      EXPECT_EQ(message, u"");
      return accepted && dialog.Changed();
    });
    wp::ShowTabsFormCommand(&control).Execute();
  }
};

TEST_F(TabsDialogTest, ShowsTheStopsAndEditsThemAsOneStep) {
  SetStops({0, 1});
  const int32_t inch = static_cast<int32_t>(UnitsPerInch());
  Run(
      [&](TabsDialog& d) {
        ASSERT_EQ(d.Stops().size(), 2u);
        EXPECT_EQ(d.StopText(d.Stops()[1]), u"2\"  Right");
        // The first stop is the one being edited; choosing the second shows its kind.
        EXPECT_EQ(d.PositionText(), u"1\"");
        d.Select(1);
        EXPECT_EQ(d.Alignment(), RichTextTabAlignmentType::Right);
        EXPECT_EQ(d.Leader(), RichTextTabLeaderType::Dots);
        EXPECT_FALSE(d.Changed());
      },
      false);
  // A cancelled dialog leaves nothing to undo.
  EXPECT_EQ(UndoSteps(), 0);

  const struct {
    const char* name;
    std::function<void(TabsDialog&)> edit;
    std::vector<int32_t> positions;
  } cases[] = {
      {"set a new stop",
       [](TabsDialog& d) {
         core::String message;
         // A number without a unit is read in inches, so "3" lands at 3 * inch.
         d.SetPositionText(u"3");
         d.SetAlignment(RichTextTabAlignmentType::Center);
         EXPECT_TRUE(d.SetStop(message));
       },
       {inch, 2 * inch, 3 * inch}},
      {"a typed position is set by OK",
       [](TabsDialog& d) { d.SetPositionText(u"0.5"); },
       {inch / 2, inch, 2 * inch}},
      {"clear one",
       [](TabsDialog& d) {
         // The first stop is selected at the start, so the one at 1" goes and the one at 2" stays.
         EXPECT_TRUE(d.ClearStop());
         EXPECT_EQ(d.ClearedText(), u"1\"");
       },
       {2 * inch}},
      {"clear all", [](TabsDialog& d) { d.ClearAll(); }, {}},
  };
  // Every case starts from the same two stops: Undo brings them back, and clearing the history
  // makes the next count start at zero.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Run(c.edit);
    EXPECT_EQ(Positions(0), c.positions);
    EXPECT_EQ(Positions(1), c.positions);
    // Two paragraphs change, yet they make a single undo step.
    EXPECT_EQ(UndoSteps(), 1);
    control.Model().History()->Undo();
    EXPECT_EQ(Positions(1), (std::vector<int32_t>{inch, 2 * inch}));
    control.Model().History()->Clear();
  }
}

TEST_F(TabsDialogTest, OkWithoutAChangeKeepsStopsTheParagraphsDoNotShare) {
  SetStops({0});
  // The list is empty because the paragraphs differ. Applying that empty list would wipe paragraph
  // 0's two stops, so OK without an edit must apply nothing.
  Run([](TabsDialog& d) { EXPECT_TRUE(d.Stops().empty()); });
  EXPECT_EQ(Positions(0).size(), 2u);
  EXPECT_EQ(UndoSteps(), 0);
}

TEST_F(TabsDialogTest, RefusesBadPositionsWithTheirMessage) {
  SetStops({0, 1});
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"far", u"This is not a valid tab stop."},
      {u"23", u"The tab stop must be between -22\" and 22\"."},
  };
  for (const auto& c : cases) {
    const char16_t* text = c.first;
    const char16_t* expected = c.second;
    Answer([&, text, expected](wp::ICommandUIState& state) {
      auto& tabs = dynamic_cast<wp::ParagraphTabsUIState&>(state);
      TabsDialog dialog(*tabs.Value(), tabs.DefaultTabWidth, UnitsPerInch());
      dialog.SetPositionText(text);
      core::String message;
      EXPECT_FALSE(dialog.SetStop(message));
      EXPECT_EQ(message, expected);
      // The refused text is still in the box, so OK fails on it with the same message.
      EXPECT_FALSE(dialog.Accept(*tabs.Value(), tabs.DefaultTabWidth, message));
      EXPECT_EQ(message, expected);
      // Emptying the position lets Accept get as far as the default width, where 0 is below the
      // 0.01" minimum.
      dialog.SetPositionText(u"");
      dialog.SetDefaultWidthText(u"0");
      EXPECT_FALSE(dialog.Accept(*tabs.Value(), tabs.DefaultTabWidth, message));
      EXPECT_EQ(message, u"The default tab stops must be between 0.01\" and 22\".");
      return false;
    });
    wp::ShowTabsFormCommand(&control).Execute();
    EXPECT_EQ(Positions(0).size(), 2u);
    EXPECT_EQ(UndoSteps(), 0);
  }
}

}  // namespace
}  // namespace qv::apps::docs
