// The search commands' answers through the Find and Replace dialog: overlapping matches,
// regular-expression groups, an incorrect pattern reported once, an empty replacement and Replace
// All as one undo step, with the control's boxes answered by the test.
#include <gtest/gtest.h>

#include "apps/docs/dialogs/find_replace_dialog.h"
#include "apps/docs/dialogs/tests/dialog_test_fixture.h"
#include "core/strings.h"

namespace qv::apps::docs {
namespace {

constexpr const char16_t* kComplete = u"The search is complete. ";
constexpr const char16_t* kEndReached = u"The end of the document has been reached.";
constexpr const char16_t* kFromStart =
    u"Do you want to start the search from the beginning of the document?";

class FindReplaceSearchFixture : public DialogFixture {
 protected:
  void SetText(const char16_t* text) {
    story->ReplaceText(0, story->DocumentEndLogPosition(), text);
    Ready();
    Select(0, 0);
    control.Questions.clear();
    control.Informations.clear();
    control.Errors.clear();
    control.Messages.clear();
  }
  String Text() {
    return story->GetPlainText(
        wp::DocumentModelPosition::FromLogPosition(story, 0),
        wp::DocumentModelPosition::FromLogPosition(story, story->DocumentEndLogPosition()));
  }
  void Select(int32_t start, int32_t end) {
    control.Model().GetSelection()->SetInterval(start, end);
  }
  std::pair<int32_t, int32_t> Selected() {
    wp::Selection& s = *control.Model().GetSelection();
    return {s.NormalizedStart(), s.NormalizedEnd()};
  }
  FindReplaceDialog dialog{control};
};

TEST_F(FindReplaceSearchFixture, ReplaceAllCountsItsHitsAndUndoesInOneStep) {
  const struct {
    const char16_t* text;
    const char16_t* what;
    const char16_t* with;
    bool regex;
    const char16_t* expected;
    const char16_t* count;
  } cases[] = {
      // An empty replacement; "aa" in "aaaa" is two hits, not three overlapping ones.
      {u"aaaa b aa", u"aa", u"", false, u" b ", u"3"},
      // The replacement holds the search text: it is not searched again.
      {u"aaa", u"a", u"aa", false, u"aaaaaa", u"3"},
      // Groups of a regular expression in the replacement.
      {u"x1 y22", u"(\\d+)", u"<$1>", true, u"x<1> y<22>", u"2"},
      {u"2026-12-20", u"(\\d+)-(\\d+)-(\\d+)", u"$3.$2.$1", true, u"20.12.2026", u"1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::U8(c.text));
    SetText(c.text);
    dialog.Open(FindReplaceDialog::Page::Replace);
    dialog.SearchText = c.what;
    dialog.ReplaceText = c.with;
    dialog.UseRegularExpression = c.regex;
    dialog.Direction = wp::SearchDialogDirection::All;
    String message;
    ASSERT_TRUE(dialog.ReplaceAll(message));
    EXPECT_EQ(Text(), c.expected);
    EXPECT_EQ(control.Informations,
              std::vector<String>{String(kComplete) + c.count + u" replacements were made."});
    EXPECT_TRUE(control.Errors.empty());
    EXPECT_EQ(UndoSteps(), 1);
    control.Model().Undo();
    EXPECT_EQ(Text(), c.text);
  }
}

TEST_F(FindReplaceSearchFixture, FindNextWalksOverlappingMatchesThenAsksToWrap) {
  SetText(u"b aaa");
  dialog.Open(FindReplaceDialog::Page::Find);
  dialog.SearchText = u"aa";
  dialog.Direction = wp::SearchDialogDirection::Down;
  Select(2, 2);
  String message;
  ASSERT_TRUE(dialog.FindNext(message));
  EXPECT_EQ(Selected(), (std::pair{2, 4}));
  ASSERT_TRUE(dialog.FindNext(message));
  EXPECT_EQ(Selected(), (std::pair{3, 5}));
  EXPECT_TRUE(control.Questions.empty());
  // At the end the wrap question; answered No, the search ends where it began.
  control.Answers = {false};
  ASSERT_TRUE(dialog.FindNext(message));
  ASSERT_EQ(control.Questions.size(), 1u);
  EXPECT_EQ(control.Questions[0], String(kEndReached) + u"  " + kFromStart);
  EXPECT_EQ(control.Informations, std::vector<String>{kComplete});
  EXPECT_EQ(Selected(), (std::pair{2, 2}));
  EXPECT_EQ(UndoSteps(), 0);
}

TEST_F(FindReplaceSearchFixture, AnIncorrectPatternIsReportedAndChangesNothing) {
  for (const auto action : {0, 1, 2}) {
    SCOPED_TRACE(action);
    SetText(u"a(b");
    dialog.Open(FindReplaceDialog::Page::Replace);
    dialog.SearchText = u"(";
    dialog.ReplaceText = u"x";
    dialog.UseRegularExpression = true;
    String message;
    ASSERT_TRUE(action == 0   ? dialog.FindNext(message)
                : action == 1 ? dialog.Replace(message)
                              : dialog.ReplaceAll(message));
    // The command shows the pattern's own error once; the dialog adds no box of its own.
    ASSERT_EQ(control.Messages.size(), 1u);
    EXPECT_FALSE(control.Messages[0].empty());
    EXPECT_TRUE(control.Errors.empty());
    EXPECT_EQ(Text(), u"a(b");
    EXPECT_EQ(UndoSteps(), 0);
    // The same text without a regular expression is found literally.
    dialog.UseRegularExpression = false;
    control.Messages.clear();
    ASSERT_TRUE(dialog.FindNext(message));
    EXPECT_TRUE(control.Messages.empty());
    EXPECT_EQ(Selected(), (std::pair{1, 2}));
  }
}

}  // namespace
}  // namespace qv::apps::docs
