// The Find and Replace dialog over the command tests' control: what it shows when opened,
// each button's effect on the document and its history, the options and the direction, the
// last ten entries, F3 and Shift+F3, and an empty search text refused.
#include "apps/docs/dialogs/find_replace_dialog.h"

#include <gtest/gtest.h>

#include "apps/docs/dialogs/tests/dialog_test_fixture.h"
#include "wordprocessor/model/story/search_context.h"

namespace qv::apps::docs {
namespace {

class FindReplaceFixture : public DialogFixture {
 protected:
  // The positions used in the tests rest on this text being appended to what the base fixture
  // holds. Ready() comes after the insertion, and the tests count undo steps from zero after it.
  FindReplaceFixture() {
    story->InsertPlainText(story->DocumentEndLogPosition(), u" abc\rABC def");
    Ready();
  }
  // Paragraphs come back separated by "\r\n", while a paragraph mark takes one log position. The
  // first "def" is at position 4 but at index 5 of this string, so indexes into it must not be
  // used as positions.
  String Text() {
    return story->GetPlainText(
        wp::DocumentModelPosition::FromLogPosition(story, 0),
        wp::DocumentModelPosition::FromLogPosition(story, story->DocumentEndLogPosition()));
  }
  // The end is exclusive: 4 and 7 select "def".
  void Select(int32_t start, int32_t end) {
    control.Model().GetSelection()->SetInterval(start, end);
  }
  // Normalized ends keep start before end whichever way the selection was made.
  std::pair<int32_t, int32_t> Selected() {
    wp::Selection& s = *control.Model().GetSelection();
    return {s.NormalizedStart(), s.NormalizedEnd()};
  }
  // Initialized before the constructor's body runs, so it exists before the extra text is
  // inserted. What it shows is read later, in Open.
  FindReplaceDialog dialog{control};
};

// The text is "abc\rdef abc\rABC def": "abc" at 0, 8 and (in capitals) 12, "def" at 4 and 16.
TEST_F(FindReplaceFixture, OpenShowsTheSelectedTextAndTheModelsOptions) {
  wp::SearchParameters& params = control.Model().SearchParameters();
  params.SetCaseSensitive(true);
  // Differs from the selected word, so the test can tell that the selection wins over the last
  // search text.
  params.SetSearchString(u"earlier");
  Select(4, 7);
  dialog.Open(FindReplaceDialog::Page::Replace);
  EXPECT_EQ(dialog.CurrentPage(), FindReplaceDialog::Page::Replace);
  EXPECT_EQ(dialog.SearchText, u"def");
  EXPECT_TRUE(dialog.MatchCase);
  EXPECT_FALSE(dialog.WholeWord);
  // Over two paragraphs the text is not taken: the last search text stays.
  FindReplaceDialog other(control);
  // Covers "abc", the paragraph mark and "def". A second dialog is used because the first already
  // holds "def".
  Select(0, 7);
  other.Open(FindReplaceDialog::Page::Find);
  EXPECT_EQ(other.SearchText, u"earlier");
  // Closing without pressing a button changes nothing.
  other.SearchText = u"zzz";
  other.MatchCase = false;
  // The dialog's fields are its own copies; editing them leaves the model's parameters alone until
  // a button runs.
  EXPECT_EQ(params.SearchString(), u"earlier");
  EXPECT_TRUE(params.CaseSensitive());
  EXPECT_EQ(UndoSteps(), 0);
  EXPECT_TRUE(other.SearchHistory().empty());
}

// The rows share one document, so each ends by undoing its changes and clearing the history and
// the search context. A new row can then rely on the original text and positions.
TEST_F(FindReplaceFixture, EachButtonDoesItsActionAsOneUndoStep) {
  enum Button { FindNext, Replace, ReplaceAll };
  const struct {
    const char* name;
    Button button;
    const char16_t* what;
    const char16_t* with;
    bool matchCase, wholeWord;
    wp::SearchDialogDirection direction;
    std::pair<int32_t, int32_t> selection;
    const char16_t* text;
    std::pair<int32_t, int32_t> selected;
    int32_t undoSteps;
  } cases[] = {
      {"find forward",
       FindNext,
       u"abc",
       u"",
       false,
       false,
       wp::SearchDialogDirection::Down,
       {1, 1},
       u"abc\r\ndef abc\r\nABC def",
       {8, 11},
       0},
      {"find backward",
       FindNext,
       u"def",
       u"",
       false,
       false,
       wp::SearchDialogDirection::Up,
       {19, 19},
       u"abc\r\ndef abc\r\nABC def",
       {16, 19},
       0},
      {"match case skips ABC",
       FindNext,
       u"ABC",
       u"",
       true,
       false,
       wp::SearchDialogDirection::Down,
       {1, 1},
       u"abc\r\ndef abc\r\nABC def",
       {12, 15},
       0},
      {"whole word",
       FindNext,
       u"ab",
       u"",
       false,
       true,
       wp::SearchDialogDirection::All,
       {0, 0},
       u"abc\r\ndef abc\r\nABC def",
       {0, 0},
       0},
      {"replace the selected match, select the next",
       Replace,
       u"abc",
       u"x",
       false,
       false,
       wp::SearchDialogDirection::Down,
       {0, 3},
       u"x\r\ndef abc\r\nABC def",
       {6, 9},
       1},
      {"replace all, every case",
       ReplaceAll,
       u"abc",
       u"xy",
       false,
       false,
       wp::SearchDialogDirection::All,
       {0, 0},
       u"xy\r\ndef xy\r\nxy def",
       {0, 0},
       1},
      {"replace all, matching case",
       ReplaceAll,
       u"ABC",
       u"",
       true,
       false,
       wp::SearchDialogDirection::All,
       {0, 0},
       u"abc\r\ndef abc\r\n def",
       {0, 0},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FindReplaceDialog d(control);
    Select(c.selection.first, c.selection.second);
    // Open has to come before the fields are set, because it fills them from the selection and the
    // model.
    d.Open(FindReplaceDialog::Page::Replace);
    d.SearchText = c.what;
    d.ReplaceText = c.with;
    d.MatchCase = c.matchCase;
    d.WholeWord = c.wholeWord;
    d.Direction = c.direction;
    String message;
    // Answers No should the search ask to go on from the other end. Set anew for each row, so no
    // answer is left over from the one before.
    control.Answers = {false};
    const bool ran = c.button == FindNext  ? d.FindNext(message)
                     : c.button == Replace ? d.Replace(message)
                                           : d.ReplaceAll(message);
    // True means that the search ran, not that it found something: in the whole word row "ab"
    // occurs only inside "abc", yet the call succeeds and the selection stays at 0.
    EXPECT_TRUE(ran);
    EXPECT_EQ(message, u"");
    EXPECT_EQ(Text(), c.text);
    // In the Replace row "abc" at 0 shrinks to "x", two positions fewer, so the next match moves
    // from 8 to 6 and is selected as 6 to 9.
    EXPECT_EQ(Selected(), c.selected);
    EXPECT_EQ(UndoSteps(), c.undoSteps);
    // Running a button writes the dialog's option to the model, where a later Open finds it.
    EXPECT_EQ(control.Model().SearchParameters().CaseSensitive(), c.matchCase);
    while (control.Model().History()->CanUndo()) control.Model().History()->Undo();
    EXPECT_EQ(Text(), u"abc\r\ndef abc\r\nABC def");
    control.Model().History()->Clear();
    // The context belongs to the model and outlives this row's dialog; left as it is, it could
    // carry one row's search into the next.
    control.Model().SearchContext()->Clear();
  }
}

TEST_F(FindReplaceFixture, AnEmptySearchTextIsRefused) {
  dialog.Open(FindReplaceDialog::Page::Replace);
  dialog.SearchText.clear();
  EXPECT_FALSE(dialog.CanFind());
  EXPECT_FALSE(dialog.CanReplace());
  String message;
  EXPECT_FALSE(dialog.ReplaceAll(message));
  EXPECT_EQ(message, kEnterSearchText);
  // The repeat search refuses an empty text as well, not just the buttons.
  EXPECT_FALSE(dialog.FindAgain(false, message));
  EXPECT_EQ(Text(), u"abc\r\ndef abc\r\nABC def");
  EXPECT_EQ(UndoSteps(), 0);
  EXPECT_TRUE(dialog.SearchHistory().empty());
  control.SetReadOnly(true);
  // With a text present again, read-only is the one reason left for refusing to replace, while
  // finding stays allowed.
  dialog.SearchText = u"abc";
  EXPECT_TRUE(dialog.CanFind());
  EXPECT_FALSE(dialog.CanReplace());
}

TEST_F(FindReplaceFixture, TheLastTenEntriesNewestFirstAndF3SearchesAgain) {
  String message;
  for (int i = 0; i < 12; ++i) {
    dialog.SearchText = u"w" + core::IntToStr(i);
    // None of these texts is in the document. A search without a hit still succeeds and is
    // remembered.
    ASSERT_TRUE(dialog.FindNext(message));
  }
  dialog.SearchText = u"w5";  // searched again: moves to the front, not twice
  dialog.FindNext(message);
  // Fatal, because entries up to index 9 are read next.
  ASSERT_EQ(dialog.SearchHistory().size(), FindReplaceDialog::kHistoryLength);
  EXPECT_EQ(dialog.SearchHistory()[0], u"w5");
  EXPECT_EQ(dialog.SearchHistory()[1], u"w11");
  // After twelve searches the list runs from w11 to w2. Moving w5 to the front keeps all ten;
  // adding it a second time would push w2 out and leave w3 here.
  EXPECT_EQ(dialog.SearchHistory()[9], u"w2");   // w0 and w1 dropped
  EXPECT_TRUE(dialog.ReplaceHistory().empty());  // Find Next replaces with nothing

  // F3 goes on forwards, Shift+F3 backwards, the dialog's own direction kept.
  control.Model().SearchContext()->Clear();
  dialog.SearchText = u"def";
  // F3 has to go its own way without changing this setting, which the last line checks.
  dialog.Direction = wp::SearchDialogDirection::All;
  Select(0, 0);
  ASSERT_TRUE(dialog.FindAgain(false, message));
  EXPECT_EQ(Selected(), (std::pair{4, 7}));
  ASSERT_TRUE(dialog.FindAgain(false, message));
  EXPECT_EQ(Selected(), (std::pair{16, 19}));
  control.Model().SearchContext()->Clear();
  // Starts from the end of the text, so the first hit backwards is the "def" that ends at the
  // caret.
  Select(19, 19);
  control.Answers = {false};
  ASSERT_TRUE(dialog.FindAgain(true, message));
  EXPECT_EQ(Selected(), (std::pair{16, 19}));
  EXPECT_EQ(dialog.Direction, wp::SearchDialogDirection::All);
}

}  // namespace
}  // namespace qv::apps::docs
