// Find and replace through the find dialog's answer: the questions and final messages in
// full for each direction setting, overlapping plain matches, backward finds, Replace of a
// selection in another letter case, regular-expression groups, Replace All as one undo step
// (empty, longer and protected replacements, empty matches), Replace All after a Find, the
// search in the selection, and an incorrect pattern.
#include <gtest/gtest.h>

#include <vector>

#include "wordprocessor/commands/command_table.h"
#include "wordprocessor/commands/search_commands.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/search_context.h"
#include "wordprocessor/model/story/selection.h"

namespace qv::wp {
namespace {

constexpr const char16_t* kEndReached = u"The end of the document has been reached.";
constexpr const char16_t* kFromStart =
    u"Do you want to start the search from the beginning of the document?";
constexpr const char16_t* kNotFound = u"The search item was not found.";

class SearchCommandsFixture : public ::testing::Test {
 protected:
  SearchCommandsFixture()
      : model(control.Model()), story(static_cast<PieceTable*>(model.MainPart())) {}
  Selection& Sel() { return *model.GetSelection(); }
  void Select(int32_t start, int32_t end) { Sel().SetInterval(start, end); }
  std::pair<int32_t, int32_t> Selected() { return {Sel().Start(), Sel().End()}; }
  String Text() {
    return story->GetPlainText(
        DocumentModelPosition::FromLogPosition(story, 0),
        DocumentModelPosition::FromLogPosition(story, story->DocumentEndLogPosition()));
  }
  void Search(const String& what, const String& with = {}, bool regex = false) {
    SearchParameters& params = model.SearchParameters();
    params.SetSearchString(what);
    params.SetReplaceString(with);
    params.SetUseRegularExpression(regex);
  }
  void Run(SearchAction action, SearchDialogDirection direction = SearchDialogDirection::Down) {
    FindReplaceDialogAnswer answer(&control, direction);
    answer.Run(action);
  }

  CommandsTestControl control;
  DocumentModel& model;
  PieceTable* story;
};

TEST_F(SearchCommandsFixture, ANotFoundSearchAsksByTheDirectionSettingAndRestoresTheSelection) {
  const struct {
    SearchDialogDirection direction;
    int32_t caret;
    std::vector<String> questions;
  } cases[] = {
      // The caret in the middle: asked once (Yes), then the text before it is searched.
      {SearchDialogDirection::Down,
       6,
       {String(kEndReached) + u" " + kNotFound + u" " + kFromStart}},
      // With All the search wraps around without asking.
      {SearchDialogDirection::All, 6, {}},
      // At the very start there is nothing before the caret: the first event is the last.
      {SearchDialogDirection::Down, 0, {}},
  };
  story->InsertPlainText(0, u"alpha beta gamma");
  Search(u"zeta");
  for (const auto& c : cases) {
    control.Questions.clear();
    control.Informations.clear();
    control.Answers = {true};
    Select(c.caret, c.caret);
    Run(SearchAction::Find, c.direction);
    EXPECT_EQ(control.Questions, c.questions) << c.caret;
    EXPECT_EQ(control.Informations,
              std::vector<String>{String(u"The search is complete. ") + kNotFound});
    EXPECT_EQ(Selected(), (std::pair{c.caret, c.caret}));
    EXPECT_EQ(control.UpdateLevel(), 0);
    EXPECT_FALSE(model.SearchContext()->IsExecuteLocked());
  }
}

TEST_F(SearchCommandsFixture, FindNextWalksOverlappingMatchesThenAsksWithTwoSpaces) {
  story->InsertPlainText(0, u"b aaa");
  Search(u"aa");
  Select(2, 2);
  Run(SearchAction::Find);
  EXPECT_EQ(Selected(), (std::pair{2, 4}));
  Run(SearchAction::Find);
  EXPECT_EQ(Selected(), (std::pair{3, 5}));
  EXPECT_TRUE(control.Questions.empty());
  // No further match after the caret: the count text is empty, two spaces remain; on No
  // the selection returns to where the sequence began.
  Run(SearchAction::Find);
  ASSERT_EQ(control.Questions.size(), 1u);
  EXPECT_EQ(control.Questions[0], String(kEndReached) + u"  " + kFromStart);
  EXPECT_EQ(control.Informations, std::vector<String>{u"The search is complete. "});
  EXPECT_EQ(Selected(), (std::pair{2, 2}));
}

TEST_F(SearchCommandsFixture, BackwardFindSelectsEachMatchFromItsStartToItsEnd) {
  story->InsertPlainText(0, u"ab ab ab");
  Search(u"AB");
  Select(5, 5);
  for (const int32_t start : {3, 0}) {
    Run(SearchAction::Find, SearchDialogDirection::Up);
    EXPECT_EQ(Selected(), (std::pair{start, start + 2}));
  }
  Run(SearchAction::Find, SearchDialogDirection::Up);
  ASSERT_EQ(control.Questions.size(), 1u);
  EXPECT_EQ(control.Questions[0],
            String(u"The beginning of the document has been reached.  ") +
                u"Do you want to start the search from the end of the document?");
}

TEST_F(SearchCommandsFixture, ReplaceTakesASelectionInAnotherCaseThenSelectsTheNextMatch) {
  story->InsertPlainText(0, u"Foo foo foo");
  Search(u"foo", u"bar");
  model.SearchParameters().SetCaseSensitive(true);
  Select(0, 3);
  Run(SearchAction::Replace);
  EXPECT_EQ(Text(), u"bar foo foo");
  EXPECT_EQ(Selected(), (std::pair{4, 7}));
  Run(SearchAction::Replace);
  EXPECT_EQ(Text(), u"bar bar foo");
  EXPECT_EQ(Selected(), (std::pair{8, 11}));
}

TEST_F(SearchCommandsFixture, RegularExpressionReplaceFindsFirstThenExpandsGroups) {
  story->InsertPlainText(0, u"a1 b2");
  Search(u"(?<letter>[a-z])(\\d)", u"$2${letter}", true);
  Select(0, 0);
  Run(SearchAction::Replace);
  // A new sequence with a regular expression: nothing replaced, the first match selected.
  EXPECT_EQ(Text(), u"a1 b2");
  EXPECT_EQ(Selected(), (std::pair{0, 2}));
  Run(SearchAction::Replace);
  EXPECT_EQ(Text(), u"1a b2");
  EXPECT_EQ(Selected(), (std::pair{3, 5}));
  Run(SearchAction::Replace);
  EXPECT_EQ(Text(), u"1a 2b");
}

TEST_F(SearchCommandsFixture, ReplaceAllIsOneUndoStepAndAlwaysEnds) {
  const struct {
    const char16_t* text;
    const char16_t* what;
    const char16_t* with;
    bool regex;
    const char16_t* expected;
    const char16_t* count;
  } cases[] = {
      {u"cat cat cat", u"cat", u"dog", false, u"dog dog dog", u"3"},
      {u"aaaa b aa", u"aa", u"", false, u" b ", u"3"},
      // The replacement holds the search string: it is never searched again.
      {u"aaa", u"a", u"aa", false, u"aaaaaa", u"3"},
      {u"x1 y22", u"(\\d+)", u"<$1>", true, u"x<1> y<22>", u"2"},
      // Only empty matches: none is replaced, and the pass still ends.
      {u"ab", u"q*", u"-", true, u"ab", u"0"},
  };
  for (const auto& c : cases) {
    control.Informations.clear();
    story->InsertPlainText(0, c.text);
    model.History()->Clear();
    Search(c.what, c.with, c.regex);
    Select(0, 0);
    Run(SearchAction::ReplaceAll);
    EXPECT_EQ(Text(), c.expected) << core::U8(c.text);
    EXPECT_EQ(control.Informations, std::vector<String>{String(u"The search is complete. ") +
                                                        c.count + u" replacements were made."})
        << core::U8(c.text);
    EXPECT_EQ(Selected(), (std::pair{0, 0}));
    EXPECT_EQ(control.UpdateLevel(), 0);
    if (Text() != c.text) {
      EXPECT_EQ(model.History()->Count(), 1);
      model.Undo();
      EXPECT_EQ(Text(), c.text);
    }
    story->ReplaceText(0, story->DocumentEndLogPosition(), u"");
  }
}

TEST_F(SearchCommandsFixture, ReplaceAllHonoursWholeWordsAndCaseInBothDirections) {
  const struct {
    SearchDialogDirection direction;
    bool wholeWord;
    bool caseSensitive;
    const char16_t* expected;
  } cases[] = {
      {SearchDialogDirection::Down, true, false, u"dog dog catalog aa"},
      {SearchDialogDirection::Up, true, false, u"dog dog catalog aa"},
      {SearchDialogDirection::Down, false, true, u"Cat dog dogalog aa"},
      {SearchDialogDirection::Up, false, false, u"dog dog dogalog aa"},
  };
  for (const auto& c : cases) {
    story->InsertPlainText(0, u"Cat cat catalog aa");
    Search(u"cat", u"dog");
    model.SearchParameters().SetFindWholeWord(c.wholeWord);
    model.SearchParameters().SetCaseSensitive(c.caseSensitive);
    const int32_t caret = c.direction == SearchDialogDirection::Up ? 18 : 0;
    Select(caret, caret);
    Run(SearchAction::ReplaceAll, c.direction);
    EXPECT_EQ(Text(), c.expected) << c.wholeWord << c.caseSensitive;
    story->ReplaceText(0, story->DocumentEndLogPosition(), u"");
  }
  // Backwards, a longer replacement is not searched again either.
  story->InsertPlainText(0, u"aaa");
  Search(u"a", u"aa");
  Select(3, 3);
  Run(SearchAction::ReplaceAll, SearchDialogDirection::Up);
  EXPECT_EQ(Text(), u"aaaaaa");
}

TEST_F(SearchCommandsFixture, ReplaceAllUnderProtectionLeavesTheRangeThatMayNotBeEdited) {
  // Only the first and third matches may be edited: a match left unchanged is passed over,
  // in the middle and at the end.
  story->InsertPlainText(0, u"cat cat cat cat");
  for (const int32_t start : {0, 8}) {
    auto permission = std::make_unique<RangePermission>(story, start, start + 3);
    permission->SetGroup(u"Everyone");
    story->AddRangePermissionCore(std::move(permission));
  }
  model.ProtectionProperties().SetEnforceProtection(true);
  model.ProtectionProperties().SetProtectionType(DocumentProtectionType::ReadOnly);
  Search(u"cat", u"dog");
  Select(0, 0);
  Run(SearchAction::ReplaceAll);
  EXPECT_EQ(Text(), u"dog cat dog cat");
  EXPECT_EQ(control.Informations,
            std::vector<String>{u"The search is complete. 2 replacements were made."});
}

TEST_F(SearchCommandsFixture, ReplaceAllAfterFindStartsFromTheFoundSelection) {
  story->InsertPlainText(0, u"x cat cat");
  Search(u"cat", u"dog");
  Select(0, 0);
  Run(SearchAction::Find);
  EXPECT_EQ(Selected(), (std::pair{2, 5}));
  Run(SearchAction::ReplaceAll);
  // The text after the found selection first, then (after Yes) the text before its end.
  ASSERT_EQ(control.Questions.size(), 1u);
  EXPECT_EQ(control.Questions[0],
            String(kEndReached) + u" 1 replacements were made. " + kFromStart);
  EXPECT_EQ(Text(), u"x cat dog");
  control.Questions.clear();
  control.Answers = {true};
  Select(2, 5);
  Run(SearchAction::ReplaceAll);
  EXPECT_EQ(Text(), u"x dog dog");
  EXPECT_EQ(control.Informations.back(), u"The search is complete. 1 replacements were made.");
  EXPECT_EQ(Selected(), (std::pair{2, 5}));
}

TEST_F(SearchCommandsFixture, TheSearchInTheSelectionAsksToGoOnUnlessTheSettingIsAll) {
  story->InsertPlainText(0, u"one two one");
  Search(u"one");
  model.SearchParameters().SetFindInSelection(true);
  Select(4, 7);
  Run(SearchAction::Find);
  ASSERT_EQ(control.Questions.size(), 1u);
  EXPECT_EQ(control.Questions[0], String(u"The search in the selection is finished. ") + kNotFound +
                                      u" Do you want to search the remainder of the document?");
  EXPECT_EQ(Selected(), (std::pair{4, 7}));
  control.Questions.clear();
  Run(SearchAction::Find, SearchDialogDirection::All);
  EXPECT_TRUE(control.Questions.empty());
  EXPECT_EQ(Selected(), (std::pair{8, 11}));
}

TEST_F(SearchCommandsFixture, StatesAndAnIncorrectPattern) {
  story->InsertPlainText(0, u"text");
  ASSERT_TRUE(control.CreateCommand(RichTextCommandId::ReplaceForward));
  EXPECT_EQ(control.CreateCommand(RichTextCommandId::ReplaceAllForward)->GetObjectMenuCaption(),
            u"ReplaceAllForwardDescription");
  FindAndSelectForwardCommand find(&control);
  ReplaceAllForwardCommand replaceAll(&control);
  EXPECT_FALSE(find.CanExecute());  // no search string
  Search(u"t");
  EXPECT_TRUE(find.CanExecute());
  control.SetReadOnly(true);
  EXPECT_TRUE(find.CanExecute());
  EXPECT_TRUE(replaceAll.CanExecute());  // at the sequence's start: it only collapses
  Select(0, 4);
  replaceAll.Execute();
  EXPECT_EQ(Text(), u"text");
  EXPECT_EQ(Selected(), (std::pair{4, 4}));
  control.SetReadOnly(false);

  // The command reports its own pattern error; the sequence is closed.
  Search(u"(", u"", true);
  Run(SearchAction::Find);
  ASSERT_EQ(control.Messages.size(), 1u);
  EXPECT_TRUE(control.Errors.empty());
  EXPECT_FALSE(model.SearchContext()->IsExecuteLocked());
}

}  // namespace
}  // namespace qv::wp
