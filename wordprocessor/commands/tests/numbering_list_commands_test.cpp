// List insertion: levels from where the texts start, empty paragraphs, leading blanks, lists
// continued or made anew, old numbering replaced in the same undo step, and the toggles.
#include <gtest/gtest.h>

#include <memory>

#include "wordprocessor/commands/numbering_list_commands.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/numbering/list_level_info.h"
#include "wordprocessor/model/numbering/list_levels.h"
#include "wordprocessor/model/numbering/numbering_counters.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"

namespace qv::wp {
namespace {

// Each test gets its own control and works on the main part of that control's model. `story` is a
// plain pointer into that model, so `control` has to be declared first: members are built in
// declaration order, and the constructor reads the model.
class ListInsertionFixture : public ::testing::Test {
 protected:
  ListInsertionFixture() : story(static_cast<PieceTable*>(control.Model().MainPart())) {}
  Paragraph& P(int32_t index) {
    return *static_cast<Paragraph*>(story->Paragraphs().GetItem(index));
  }
  // The text, laid out, with the whole story selected and no history.
  void Build(const core::String& text) {
    // Each \r ends a paragraph, so "one\rtwo\rthree" gives P(0) to P(2). Clearing the history
    // afterwards keeps this insertion out of the undo steps that the tests count and revert.
    story->InsertPlainText(0, text);
    control.View().Print();
    control.Model().History()->Clear();
    SelectAll();
  }
  // The end is read from the story at the time of the call, so tests select again after an edit or
  // undo has changed the text or the selection.
  void SelectAll() {
    control.Model().GetSelection()->SetInterval(0, story->DocumentEndLogPosition());
  }
  // For paragraphs in a list only: the abstract list is dereferenced unchecked.
  RichTextNumberingType KindOf(int32_t index) {
    return NumberingListHelper::GetListType(*P(index).GetAbstractNumberingList());
  }
  String TextOf(int32_t index) {
    String text;
    // Stops before the last run, which holds the paragraph mark, so a paragraph without text gives
    // an empty string.
    for (int32_t r = P(index).FirstRunIndex(); r < P(index).LastRunIndex(); ++r)
      text += story->GetRunText(r);
    return text;
  }
  // Asks a new command for its UI state without executing it, so the document stays as it is and
  // the answer depends on the current selection.
  template <typename T>
  bool Checked() {
    T command(&control);
    DefaultCommandUIState state;
    command.UpdateUIState(state);
    return state.Checked();
  }

  CommandsTestControl control;
  PieceTable* story;
};

TEST_F(ListInsertionFixture, NumberingAlignedTextsGivesLevelZeroOfOneNewListAndTogglesOff) {
  Build(u"one\rtwo\rthree");
  // The count before the command is also the index the new list will get, as lists are appended;
  // the loop below compares against it.
  const int32_t lists = control.Model().NumberingLists().Count();
  EXPECT_FALSE(Checked<ToggleSimpleNumberingListCommand>());
  ToggleSimpleNumberingListCommand(&control).Execute();
  ASSERT_EQ(control.Model().NumberingLists().Count(), lists + 1);
  for (int32_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(P(i).IsInList()) << i;
    EXPECT_EQ(P(i).GetNumberingListIndex(), lists);
    EXPECT_EQ(P(i).GetListLevelIndex(), 0);
  }
  EXPECT_EQ(KindOf(0), RichTextNumberingType::Simple);
  control.View().Print();
  // Checked now: the toggle takes the numbering off again; Multilevel is never checked.
  EXPECT_TRUE(Checked<ToggleSimpleNumberingListCommand>());
  EXPECT_FALSE(Checked<ToggleBulletedListCommand>());
  EXPECT_FALSE(Checked<ToggleMultiLevelListCommand>());
  ToggleSimpleNumberingListCommand(&control).Execute();
  for (int32_t i = 0; i < 3; ++i) EXPECT_FALSE(P(i).IsInList()) << i;
  // Each execution was one undo step.
  control.Model().Undo();
  // The first Undo reverts the toggling off, so the numbers are back. The second reverts the
  // insertion together with the list it added, which brings the count down to its old value.
  EXPECT_TRUE(P(2).IsInList());
  control.Model().Undo();
  EXPECT_FALSE(P(0).IsInList());
  EXPECT_EQ(control.Model().NumberingLists().Count(), lists);
}

TEST_F(ListInsertionFixture, NumberingContinuesTheListJustBefore) {
  Build(u"first\rsecond\rthird");
  control.Model().GetSelection()->SetInterval(0, 0);
  InsertSimpleListCommand(&control).Execute();
  const int32_t list = P(0).GetNumberingListIndex();
  const int32_t lists = control.Model().NumberingLists().Count();
  control.View().Print();
  // The range begins after the numbered paragraph, so the list to continue has to be found in
  // front of the selection, not inside it.
  control.Model().GetSelection()->SetInterval(P(1).LogPosition(), story->DocumentEndLogPosition());
  InsertSimpleListCommand(&control).Execute();
  EXPECT_EQ(control.Model().NumberingLists().Count(), lists);
  EXPECT_EQ(P(1).GetNumberingListIndex(), list);
  EXPECT_EQ(P(2).GetNumberingListIndex(), list);
  // A bullet list does not continue a numbered one.
  control.View().Print();
  // P(2) is already in the numbered list here, and the bullet command has to move it to a
  // different one.
  control.Model().GetSelection()->SetInterval(P(2).LogPosition(), P(2).LogPosition());
  InsertBulletListCommand(&control).Execute();
  EXPECT_NE(P(2).GetNumberingListIndex(), list);
  EXPECT_EQ(KindOf(2), RichTextNumberingType::Bullet);
}

TEST_F(ListInsertionFixture, MultilevelTakesLevelsFromTheLeftIndents) {
  Build(u"zero\rquarter\rhalf");
  // 0, 0.25 and 0.5 inch: the template's number positions of levels 0, 1 and 2.
  P(1).SetLeftIndent(360);
  // Indents are in twips, 1440 to the inch: 360 is 0.25 inch and leads to level 1, 720 is 0.5 inch
  // and leads to level 2.
  P(2).SetLeftIndent(720);
  control.View().Print();
  control.Model().History()->Clear();
  ToggleMultiLevelListCommand(&control).Execute();
  EXPECT_EQ(KindOf(0), RichTextNumberingType::MultiLevel);
  EXPECT_EQ(P(0).GetListLevelIndex(), 0);
  EXPECT_EQ(P(1).GetListLevelIndex(), 1);
  EXPECT_EQ(P(2).GetListLevelIndex(), 2);
  // The level's indents apply: the own ones are no longer used.
  const int32_t levelIndent =
      P(2).GetAbstractNumberingList()->Levels().GetItem(2)->GetParagraphProperties().LeftIndent();
  EXPECT_EQ(P(2).LeftIndent(), levelIndent);
}

TEST_F(ListInsertionFixture, NumberingCloseTextsTakeLevelZeroOfAListMovedToTheFirstIndent) {
  Build(u"indented\rmore\rplain");
  P(0).SetLeftIndent(360);
  P(1).SetLeftIndent(500);
  control.View().Print();
  // P(2) starts at 9 + 5 = 14, marks included, so the selection ends at 13, in front of the mark
  // of "more", and "plain" stays outside the list.
  control.Model().GetSelection()->SetInterval(0, P(2).LogPosition() - 1);
  InsertSimpleListCommand(&control).Execute();
  // The indents differ by 500 - 360 = 140, less than the 360 between two levels, so both
  // paragraphs share level 0.
  EXPECT_EQ(P(0).GetListLevelIndex(), 0);
  EXPECT_EQ(P(1).GetListLevelIndex(), 0);
  EXPECT_FALSE(P(2).IsInList());
  // Within one level's step of each other: every level of the new list moves by the first
  // paragraph's indent, the template's indent kept as the original one.
  AbstractListLevel& level0 = *P(0).GetAbstractNumberingList()->Levels().GetItem(0);
  const int32_t original = level0.GetListLevelProperties().OriginalLeftIndent();
  EXPECT_GT(original, 0);
  EXPECT_EQ(level0.GetParagraphProperties().LeftIndent(), original + 360);
  // The second paragraph's own 500 is dropped: it lines up with the first at the moved level's
  // indent.
  EXPECT_EQ(P(1).LeftIndent(), original + 360);
}

TEST_F(ListInsertionFixture, AnEmptyParagraphGetsNoNumberInAMultilevelListButABullet) {
  Build(u"before\r\rafter");
  InsertMultiLevelListCommand(&control).Execute();
  EXPECT_TRUE(P(0).IsInList());
  EXPECT_FALSE(P(1).IsInList());
  EXPECT_TRUE(P(2).IsInList());
  control.Model().Undo();
  control.View().Print();
  // Starts the bullet command from the same text and selection as the multilevel one, so only the
  // kind of list differs.
  SelectAll();
  InsertBulletListCommand(&control).Execute();
  for (int32_t i = 0; i < 3; ++i) EXPECT_TRUE(P(i).IsInList()) << i;
  // Alone, the empty paragraph is numbered by either.
  control.Model().Undo();
  control.View().Print();
  control.Model().GetSelection()->SetInterval(P(1).LogPosition(), P(1).LogPosition());
  InsertMultiLevelListCommand(&control).Execute();
  EXPECT_TRUE(P(1).IsInList());
}

TEST_F(ListInsertionFixture, LeadingBlanksAreDeleted) {
  Build(u"  \tindented\rplain\r \t ");
  InsertBulletListCommand(&control).Execute();
  EXPECT_EQ(TextOf(0), u"indented");
  EXPECT_EQ(TextOf(1), u"plain");
  // A paragraph of blanks only is emptied entirely; its mark stays.
  EXPECT_EQ(TextOf(2), u"");
  control.Model().Undo();
  // The blanks return with a single Undo, so deleting them belongs to the same step as the list
  // insertion.
  EXPECT_EQ(TextOf(0), u"  \tindented");
  EXPECT_EQ(TextOf(2), u" \t ");
}

TEST_F(ListInsertionFixture, NumberingReplacesBulletsInOneUndoStep) {
  Build(u"a\rb\rc\rd");
  InsertBulletListCommand(&control).Execute();
  const int32_t bullets = P(0).GetNumberingListIndex();
  control.View().Print();
  // Leaves only the toggle below to be counted, so a separate step for removing the bullets would
  // show up as a count of 2.
  control.Model().History()->Clear();
  EXPECT_FALSE(Checked<ToggleSimpleNumberingListCommand>());
  EXPECT_TRUE(Checked<ToggleBulletedListCommand>());
  ToggleSimpleNumberingListCommand(&control).Execute();
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(KindOf(i), RichTextNumberingType::Simple) << i;
    EXPECT_EQ(P(i).GetListLevelIndex(), 0) << i;
  }
  EXPECT_EQ(control.Model().History()->Count(), 1);
  // One Undo brings the bullets back.
  control.Model().Undo();
  // Compares the index, not just the kind: the paragraphs return to the very list they were in.
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(P(i).GetNumberingListIndex(), bullets) << i;
  EXPECT_FALSE(control.Model().History()->CanUndo());
}

TEST_F(ListInsertionFixture, ListFormModesChooseTheLevels) {
  Build(u"a\rb");
  InsertMultiLevelListCommand(&control).Execute();
  control.Model().GetSelection()->SetInterval(P(1).LogPosition(), P(1).LogPosition());
  // Gives the paragraphs different levels, 0 and 1, so that keeping the levels can be told apart
  // from setting one level for both.
  IncrementNumerationFromParagraphCommand(&control).Execute();
  ASSERT_EQ(P(1).GetListLevelIndex(), 1);
  control.View().Print();
  SelectAll();
  AbstractNumberingList& chosen =
      *control.Model().AbstractNumberingLists().GetItem(P(0).GetAbstractNumberingListIndex());
  // Kept levels, in a new list over a copy of the dialog's list.
  const int32_t lists = control.Model().NumberingLists().Count();
  // The level argument 0 has no effect in this mode: P(1) stays at level 1.
  InsertListFormCommand(&control, InsertListMode::KeepLevelIndex, 0, &chosen).Execute();
  EXPECT_EQ(control.Model().NumberingLists().Count(), lists + 1);
  EXPECT_EQ(P(0).GetNumberingListIndex(), lists);
  EXPECT_EQ(P(0).GetListLevelIndex(), 0);
  EXPECT_EQ(P(1).GetListLevelIndex(), 1);
  control.View().Print();
  // Here the argument is the level itself: both paragraphs go to 3, whether they were at 0 or 1.
  InsertListFormCommand(&control, InsertListMode::ChangeLevelIndex, 3, &chosen).Execute();
  EXPECT_EQ(P(0).GetListLevelIndex(), 3);
  EXPECT_EQ(P(1).GetListLevelIndex(), 3);
}

TEST_F(ListInsertionFixture, AnItemIsNeverMovedOntoALevelItsListLeavesUndefined) {
  Build(u"a\rb");
  InsertSimpleListCommand(&control).Execute();
  AbstractNumberingList& list = *P(1).GetAbstractNumberingList();
  // With n levels defined the usable ones are 0 to n - 1. One defined level holds the item at 0,
  // two let it reach 1, and with nine it still reaches only 1, as one execution moves it a single
  // level.
  const struct {
    int32_t Defined;
    int32_t Level;  // after Increase
  } cases[] = {{1, 0}, {2, 1}, {9, 1}};
  for (const auto& c : cases) {
    list.SetDefinedLevelCount(c.Defined);
    control.Model().GetSelection()->SetInterval(P(1).LogPosition(), P(1).LogPosition());
    IncrementNumerationFromParagraphCommand(&control).Execute();
    EXPECT_EQ(P(1).GetListLevelIndex(), c.Level) << c.Defined;
    // Back up a level stays possible whatever the list defines.
    DecrementNumerationFromParagraphCommand(&control).Execute();
    // Every pass ends at level 0, which is where the next case has to start. With one defined
    // level the item is already there and the decrease leaves it in place.
    EXPECT_EQ(P(1).GetListLevelIndex(), 0) << c.Defined;
  }
}

}  // namespace
}  // namespace qv::wp
