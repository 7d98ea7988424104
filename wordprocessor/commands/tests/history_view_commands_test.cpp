// History, Show/Hide, the indent choice, rulers per view, zoom steps and limits, view
// switching and the page colour.
#include <gtest/gtest.h>

#include <memory>

#include "wordprocessor/commands/history_view_commands.h"
#include "wordprocessor/commands/numbering_list_commands.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/options/view_options.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/server/document_server_options.h"

namespace qv::wp {
namespace {

// Runs history, view, zoom, ruler, page colour and indent commands against a test control and
// checks what they leave in the document, the selection and the options. The tests share the
// fixture's control and a pointer to its main story, and GoogleTest builds a new fixture for each
// test, so no state carries over. A typical test inserts text, lays it out with Print, places the
// selection, executes a command and reads the model back. StateOf asks a command whether it is
// enabled or checked without executing it.
class HistoryViewFixture : public ::testing::Test {
 protected:
  HistoryViewFixture() : story(static_cast<PieceTable*>(control.Model().MainPart())) {}
  Paragraph& P(int32_t index) {
    return *static_cast<Paragraph*>(story->Paragraphs().GetItem(index));
  }
  // Builds a new command on each call, so the result reflects the control at that moment. The
  // state is returned by value and does not follow later changes.
  template <typename T>
  DefaultCommandUIState StateOf() {
    T command(&control);
    DefaultCommandUIState state;
    command.UpdateUIState(state);
    return state;
  }

  // Must stay declared before story: members are initialized in declaration order, and the
  // constructor reads control.Model() to set story.
  CommandsTestControl control;
  PieceTable* story;
};

TEST_F(HistoryViewFixture, UndoAndRedoFollowTheHistory) {
  EXPECT_FALSE(StateOf<UndoCommand>().Enabled());
  story->InsertText(0, u"abc");
  control.View().Print();
  EXPECT_TRUE(StateOf<UndoCommand>().Enabled());
  EXPECT_FALSE(StateOf<RedoCommand>().Enabled());
  UndoCommand(&control).Execute();
  EXPECT_EQ(story->DocumentEndLogPosition(), 0);
  EXPECT_TRUE(StateOf<RedoCommand>().Enabled());
  RedoCommand(&control).Execute();
  EXPECT_EQ(story->DocumentEndLogPosition(), 3);
  // Clearing drops the steps but not the text: the redone "abc" stays in the story.
  ClearUndoCommand(&control).Execute();
  EXPECT_FALSE(StateOf<UndoCommand>().Enabled());
  // Read-only: nothing to do.
  story->InsertText(0, u"x");
  // The insertion just made gives Undo a step to take, so the disabled state below comes from the
  // read-only setting and not from an empty history.
  control.SetReadOnly(true);
  EXPECT_FALSE(StateOf<UndoCommand>().Enabled());
}

TEST_F(HistoryViewFixture, ShowHideMovesTheSelectionOutOfHiddenText) {
  // "seen", then a paragraph of hidden text, shown while hidden text is shown.
  story->InsertPlainText(0, u"seen\rhidden");
  // "seen" takes positions 0 to 3, its paragraph mark 4 and "hidden" 5 to 10, so position 6 finds
  // the run of the second paragraph's text.
  story->Runs().GetItem(DocumentModelPosition::FromLogPosition(story, 6).RunIndex)->SetHidden(true);
  // Set before the layout, so the selection at 7 to 9 starts on displayed text and the toggle
  // starts out checked. The first Execute therefore switches hidden text off.
  control.Model().GetFormattingMarkVisibilityOptions().SetShowHiddenText(true);
  control.View().Print();
  Selection& selection = *control.Model().GetSelection();
  selection.SetInterval(7, 9);
  EXPECT_TRUE(StateOf<ToggleShowWhitespaceCommand>().Checked());
  ToggleShowWhitespaceCommand(&control).Execute();
  EXPECT_FALSE(control.Model().GetFormattingMarkVisibilityOptions().ShowHiddenText());
  // The second paragraph starts at 5, so anything below 5 is in the first, visible paragraph.
  EXPECT_LT(selection.Start(), 5);
  EXPECT_LT(selection.End(), 5);
  // With both ends visible the selection stays.
  selection.SetInterval(1, 3);
  ToggleShowWhitespaceCommand(&control).Execute();
  EXPECT_EQ(selection.Start(), 1);
  EXPECT_EQ(selection.End(), 3);
}

TEST_F(HistoryViewFixture, DecreaseIndentForcesItsStepAndIncreaseIndentDoesNot) {
  story->InsertPlainText(0, u"one\rtwo");
  // Two steps of 720, so a single decrease ends at 720 and cannot be confused with a reset to
  // zero.
  P(1).SetLeftIndent(1440);
  control.View().Print();
  control.Model().GetSelection()->SetInterval(5, 5);
  // A protected paragraph disables the step command: Increase Indent leaves it alone,
  // Decrease Indent runs it anyway.
  control.SetReadOnly(true);
  // ExecuteCore is called directly to compare how the two commands treat their inner step command
  // while the control is read-only.
  IncrementIndentCommand(&control).ExecuteCore();
  EXPECT_EQ(P(1).LeftIndent(), 1440);
  DecrementIndentCommand(&control).ExecuteCore();
  EXPECT_EQ(P(1).LeftIndent(), 720);
  control.SetReadOnly(false);
  IncrementIndentCommand(&control).Execute();
  EXPECT_EQ(P(1).LeftIndent(), 1440);
}

TEST_F(HistoryViewFixture, ZoomStepsAndLimits) {
  RichTextBehaviorOptions& behavior = control.Model().BehaviorOptions();
  struct Case {
    float from;
    bool in;
    float max;
    float expected;
  };
  // The step is 0.1. From 4.95 it reaches 5.05 although the maximum is 5.0, while from 2.95 a
  // maximum of 3.0 holds the result at 3.0. Downwards, 0.15 would give 0.05 and is raised to the
  // floor of 0.1, where a further step changes nothing.
  const Case cases[] = {{4.95f, true, 5.0f, 5.05f},
                        {2.95f, true, 3.0f, 3.0f},
                        {0.15f, false, 5.0f, 0.1f},
                        {0.1f, false, 5.0f, 0.1f}};
  for (const Case& c : cases) {
    // The limit goes in before the starting factor, so no row runs under the limit of the row
    // before it.
    behavior.SetMaxZoomFactor(c.max);
    control.View().SetZoomFactor(c.from);
    if (c.in)
      ZoomInCommand(&control).Execute();
    else
      ZoomOutCommand(&control).Execute();
    EXPECT_NEAR(control.View().ZoomFactor(), c.expected, 1e-5) << c.from;
  }
  behavior.SetMaxZoomFactor(5.0f);
  ZoomInCommand step(&control);
  // Replaces the default step for this command object only: 1.0 + 0.25 = 1.25.
  step.Delta = 0.25f;
  control.View().SetZoomFactor(1.0f);
  step.Execute();
  EXPECT_NEAR(control.View().ZoomFactor(), 1.25f, 1e-5);
  // The factor or the percentage the state carries; the view keeps within 10000.
  ZoomPercentCommand percent(&control);
  DefaultValueBasedCommandUIState<float> value(150.0f);
  percent.ForceExecute(value);
  EXPECT_NEAR(control.View().ZoomFactor(), 1.5f, 1e-5);
  ZoomCommand zoom(&control);
  // This command takes the value as a factor, not a percentage. The maximum of 5.0 set above does
  // not hold it back; only the view's own bound does.
  DefaultValueBasedCommandUIState<float> huge(20000.0f);
  zoom.ForceExecute(huge);
  EXPECT_EQ(control.View().ZoomFactor(), 10000.0f);
  // A zoom the options disable.
  behavior.SetZooming(DocumentCapability::Disabled);
  EXPECT_FALSE(StateOf<ZoomInCommand>().Enabled());
}

TEST_F(HistoryViewFixture, RulersFollowTheViewAndViewsSwitch) {
  RichTextDocumentServerOptions options(nullptr);
  control.SetOptions(&options);
  struct Case {
    RichTextViewType view;
    bool horizontal;
    bool vertical;
  };
  // Print layout comes last on purpose: the toggles after the loop need a view in which the
  // horizontal ruler is enabled and shown.
  for (const Case& c :
       {Case{RichTextViewType::Simple, false, false}, Case{RichTextViewType::Draft, true, false},
        Case{RichTextViewType::PrintLayout, true, true}}) {
    control.SetActiveViewType(c.view);
    const DefaultCommandUIState h = StateOf<ToggleShowHorizontalRulerCommand>();
    const DefaultCommandUIState v = StateOf<ToggleShowVerticalRulerCommand>();
    EXPECT_EQ(h.Enabled(), c.horizontal);
    EXPECT_EQ(h.Checked(), c.horizontal);
    EXPECT_EQ(v.Enabled(), c.vertical);
  }
  // Shown: hidden; hidden: back to Auto.
  ToggleShowHorizontalRulerCommand(&control).Execute();
  EXPECT_EQ(options.HorizontalRuler()->Visibility(), RichTextRulerVisibility::Hidden);
  ToggleShowHorizontalRulerCommand(&control).Execute();
  EXPECT_EQ(options.HorizontalRuler()->Visibility(), RichTextRulerVisibility::Auto);
  // Visible in the simple view: checked, disabled.
  options.HorizontalRuler()->SetVisibility(RichTextRulerVisibility::Visible);
  SwitchToSimpleViewCommand(&control).Execute();
  EXPECT_EQ(control.ActiveViewType(), RichTextViewType::Simple);
  // Checked follows the visibility option and Enabled follows the view. Under Auto the simple view
  // gave false for both; with Visible only Enabled stays false.
  EXPECT_TRUE(StateOf<ToggleShowHorizontalRulerCommand>().Checked());
  EXPECT_FALSE(StateOf<ToggleShowHorizontalRulerCommand>().Enabled());
  EXPECT_TRUE(StateOf<SwitchToSimpleViewCommand>().Checked());
  EXPECT_FALSE(StateOf<SwitchToDraftViewCommand>().Checked());
  // The options object is local to this test while control lives until the fixture is destroyed,
  // so the pointer is cleared before the object goes away.
  control.SetOptions(nullptr);
}

TEST_F(HistoryViewFixture, ThePageColourIsOneUndoStep) {
  ChangePageColorCommand color(&control);
  DefaultValueBasedCommandUIState<AlphaColor> value(0xFF336699u);
  color.ForceExecute(value);
  DocumentSettings& settings = control.Model().GetDocumentSettings();
  EXPECT_EQ(settings.PageBackColor(), 0xFF336699u);
  EXPECT_TRUE(settings.DisplayBackgroundShape());
  // A single Undo has to bring the colour back, so the command's changes must stay grouped in one
  // history step.
  control.Model().Undo();
  EXPECT_EQ(settings.PageBackColor(), 0u);
  // Without a value nothing happens.
  DefaultCommandUIState plain;
  color.ForceExecute(plain);
  EXPECT_EQ(settings.PageBackColor(), 0u);
}

}  // namespace
}  // namespace qv::wp

namespace qv::wp {
namespace {

TEST_F(HistoryViewFixture, IndentInAListChangesTheLevelsWithinZeroAndEight) {
  story->InsertPlainText(0, u"one\rtwo\rthree");
  DocumentModel& model = control.Model();
  model.AbstractNumberingLists().Add(std::make_unique<AbstractNumberingList>(&model));
  // The list refers to its abstract list by index, so the abstract list is added first and Count()
  // - 1 picks the one just added.
  model.NumberingLists().Add(
      std::make_unique<NumberingList>(&model, 9, model.AbstractNumberingLists().Count() - 1));
  const int32_t list = model.NumberingLists().Count() - 1;
  for (int32_t i = 0; i < 3; ++i) story->AddParagraphToList(i, list, 0);
  control.View().Print();
  // A later item: Increase Indent moves the selected items one level down, to 8 at most.
  Selection& selection = *model.GetSelection();
  // Runs from the start of the second item to one position into the third, so both are covered.
  // The first item is left out because indenting there moves the whole list instead.
  selection.SetInterval(P(1).LogPosition(), P(2).LogPosition() + 1);
  IncrementIndentCommand(&control).Execute();
  EXPECT_EQ(P(1).GetListLevelIndex(), 1);
  EXPECT_EQ(P(2).GetListLevelIndex(), 1);
  EXPECT_EQ(P(0).GetListLevelIndex(), 0);
  // The items are already at level 1, so ten more steps would reach 11 without the limit.
  for (int i = 0; i < 10; ++i) IncrementIndentCommand(&control).Execute();
  EXPECT_EQ(P(1).GetListLevelIndex(), 8);
  // Ten steps down from 8 pass zero, yet the paragraph stays a list item: decreasing the indent at
  // level 0 does not remove the numbering.
  for (int i = 0; i < 10; ++i) DecrementIndentCommand(&control).Execute();
  EXPECT_EQ(P(1).GetListLevelIndex(), 0);
  EXPECT_TRUE(P(1).IsInList());
  // Taking the items out of the list keeps the text.
  DeleteNumerationFromParagraphCommand(&control).Execute();
  EXPECT_FALSE(P(1).IsInList());
  EXPECT_FALSE(P(2).IsInList());
  // The first item was outside the selection, so it keeps its numbering.
  EXPECT_TRUE(P(0).IsInList());
}

}  // namespace
}  // namespace qv::wp

namespace qv::wp {
namespace {

TEST_F(HistoryViewFixture, IndentAtAListsFirstItemMovesTheWholeList) {
  story->InsertPlainText(0, u"one\rtwo");
  DocumentModel& model = control.Model();
  model.AbstractNumberingLists().Add(std::make_unique<AbstractNumberingList>(&model));
  AbstractNumberingList& abstract =
      *model.AbstractNumberingLists().GetItem(model.AbstractNumberingLists().Count() - 1);
  model.NumberingLists().Add(
      std::make_unique<NumberingList>(&model, 9, model.AbstractNumberingLists().Count() - 1));
  const int32_t list = model.NumberingLists().Count() - 1;
  story->AddParagraphToList(0, list, 0);
  story->AddParagraphToList(1, list, 0);
  control.View().Print();
  // These are the properties of the abstract list's levels, not of the paragraphs, since this path
  // changes the list definition.
  ParagraphProperties& level0 = abstract.Levels().GetItem(0)->GetParagraphProperties();
  ParagraphProperties& level1 = abstract.Levels().GetItem(1)->GetParagraphProperties();
  // The starting indents are read rather than assumed, so the checks below compare shifts and do
  // not depend on the default values.
  const int32_t left0 = level0.LeftIndent();
  const int32_t left1 = level1.LeftIndent();
  // The first item: every level moves by one step, the items keep their level.
  model.GetSelection()->SetInterval(0, 0);
  IncrementIndentCommand(&control).Execute();
  const int32_t moved = level0.LeftIndent() - left0;
  EXPECT_GT(moved, 0);
  EXPECT_EQ(level1.LeftIndent(), left1 + moved);
  EXPECT_EQ(P(0).GetListLevelIndex(), 0);
  // Back, and never below 0: the levels still move together.
  for (int i = 0; i < 20; ++i) DecrementIndentCommand(&control).Execute();
  EXPECT_GE(level0.LeftIndent(), 0);
  EXPECT_LE(level0.LeftIndent(), left0);
  // The distance between levels survives the stop at the lower limit: if level 0 can move back by
  // only part of a step, level 1 must move by that same part.
  EXPECT_EQ(level1.LeftIndent() - left1, level0.LeftIndent() - left0);
}

}  // namespace
}  // namespace qv::wp
