// The Find and Replace window drawn offscreen at its default size on both pages, with every
// control inside it, and its buttons driving the logic over a document.
#include <gtest/gtest.h>

#include <vector>

#include "apps/docs/dialogs/find_replace_dialog_form.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::apps::docs {
namespace {

namespace ui = platform::ui;

// Hidden controls are skipped, so a call covers the page shown at that moment and has to be
// repeated after a page switch. A control may touch the right or bottom edge, since the upper
// bounds are inclusive. The checks are EXPECTs, so one run names all the clipped controls by
// caption.
void ExpectNothingClipped(const FindReplaceDialogForm& form) {
  for (const auto& control : form.Controls()) {
    if (!control->Visible()) continue;
    const ui::Rect r = control->BoundsIn(form);
    EXPECT_GE(r.Left, 0) << core::Utf16ToUtf8(control->CaptionText());
    EXPECT_GE(r.Top, 0) << core::Utf16ToUtf8(control->CaptionText());
    EXPECT_LE(r.Left + r.Width, form.ClientWidth()) << core::Utf16ToUtf8(control->CaptionText());
    EXPECT_LE(r.Top + r.Height, form.ClientHeight()) << core::Utf16ToUtf8(control->CaptionText());
  }
}

TEST(FindReplaceFormTest, BothPagesShowTheirControlsAndTheButtonsSearch) {
  wp::CommandsTestControl control;
  auto* story = static_cast<wp::PieceTable*>(control.Model().MainPart());
  story->InsertPlainText(0, u"one two one");
  control.View().Print();
  // Drops the step made by the insertion, so that the later count of 1 stands for Replace All
  // alone.
  control.Model().History()->Clear();
  // Positions 0 to 3 cover the first "one", which the window then offers as its search text.
  control.Model().GetSelection()->SetInterval(0, 3);

  FindReplaceDialog dialog(control);
  FindReplaceDialogForm form(dialog);
  form.ShowPage(FindReplaceDialog::Page::Find);
  EXPECT_TRUE(form.Visible());
  EXPECT_EQ(form.SearchBox().Text(), u"one");
  EXPECT_TRUE(form.PageButton(FindReplaceDialog::Page::Find).Checked());
  EXPECT_FALSE(form.ReplaceBox().Visible());
  ExpectNothingClipped(form);
  form.Grab().SavePng(u"find_dialog.png");

  form.PageButton(FindReplaceDialog::Page::Replace).Click();
  EXPECT_TRUE(form.ReplaceBox().Visible());
  // Checked again because this page shows the replace box, which was hidden during the first
  // check.
  ExpectNothingClipped(form);
  form.Grab().SavePng(u"replace_dialog.png");

  form.ReplaceBox().SetText(u"1");
  // Both hits, at 0 and 8, are expected to change although the first is the selection itself, so
  // item 0 has to stand for a direction that covers the whole text.
  form.DirectionBox().SetItemIndex(0);
  form.ReplaceAllButton().Click();
  EXPECT_EQ(story->GetPlainText(
                wp::DocumentModelPosition::FromLogPosition(story, 0),
                wp::DocumentModelPosition::FromLogPosition(story, story->DocumentEndLogPosition())),
            u"1 two 1");
  // Two replacements make a single history entry.
  EXPECT_EQ(control.Model().History()->Count(), 1);
  // Fatal on failure, because the next line reads item 0.
  ASSERT_EQ(form.SearchBox().Count(), 1);  // the entry is remembered
  EXPECT_EQ(form.SearchBox().Item(0), u"one");
  EXPECT_EQ(form.ReplaceBox().Item(0), u"1");

  core::String refused;
  // Takes the refusal into a local string, so the test can compare its wording.
  form.ShowRefusal = [&](const core::String& message) { refused = message; };
  // The text is set without calling OnChange, the call that enables the buttons in the progress
  // test below, and the click still has to end in the refusal.
  form.SearchBox().SetText(u"");
  form.FindNextButton().Click();
  EXPECT_EQ(refused, kEnterSearchText);
  // Still the one entry from Replace All: a refused search adds nothing to the history.
  EXPECT_EQ(control.Model().History()->Count(), 1);
  form.Close();
  EXPECT_FALSE(form.Visible());
}

// Replace All over thousands of hits, begun a third of the way in and wrapping round: the
// window's bar moves forwards every few hundred hits and never back, the count and the one
// undo step are as without it.
TEST(FindReplaceFormTest, ReplaceAllAdvancesTheProgressWindow) {
  constexpr int32_t kParagraphs = 3000;
  wp::CommandsTestControl control;
  auto* story = static_cast<wp::PieceTable*>(control.Model().MainPart());
  core::String text;
  // The separator goes in front of every paragraph but the first, so the text has exactly
  // kParagraphs paragraphs and no empty one at the end.
  for (int32_t p = 0; p < kParagraphs; ++p) text += p ? u"\rgrey desk here" : u"grey desk here";
  story->InsertPlainText(0, text);
  control.Model().History()->Clear();
  // A paragraph takes 15 positions with its mark, about 45000 in all, so the caret stands near
  // 15000 with some 1000 hits before it. Those are reached only after the search wraps.
  const int32_t third = story->DocumentEndLogPosition() / 3;
  control.Model().GetSelection()->SetInterval(third, third);

  FindReplaceDialog dialog(control);
  FindReplaceDialogForm form(dialog);
  form.ShowPage(FindReplaceDialog::Page::Replace);
  // The form's own hook is kept before the member is overwritten. The test's hook calls this copy,
  // so the window still works while its values are recorded.
  const wp::ReplaceAllProgressHook shown = dialog.ReplaceProgress;
  ASSERT_TRUE(shown);
  std::vector<int32_t> positions, replaced;
  dialog.ReplaceProgress = [&](wp::ReplaceAllProgress& progress) {
    shown(progress);
    // The form's hook has to run first, as the progress window is read right after it. A failed
    // ASSERT here leaves just this callback, not the test.
    ASSERT_NE(form.Progress(), nullptr);
    EXPECT_EQ(form.Progress()->Maximum(), FindReplaceDialogForm::kProgressSteps);
    positions.push_back(form.Progress()->Position());
    replaced.push_back(progress.Replaced);
  };
  form.SearchBox().SetText(u"desk");
  form.SearchBox().OnChange();  // as typed: enables the buttons
  form.ReplaceBox().SetText(u"tables");
  form.DirectionBox().SetItemIndex(0);
  form.ReplaceAllButton().Click();

  const int32_t every = wp::ReplaceAllCoreCommand::kProgressHits;
  // One report is expected per kProgressHits hits, with one fewer allowed. It is fatal because
  // front() and back() are read below.
  ASSERT_GE(positions.size(), static_cast<size_t>(kParagraphs / every - 1));
  for (size_t i = 1; i < positions.size(); ++i) {
    // Strictly greater, also across the wrap. A bar that followed the raw document position would
    // fall back when the search jumps from the end to the start.
    EXPECT_GT(positions[i], positions[i - 1]) << i;
    EXPECT_GT(replaced[i], replaced[i - 1]) << i;
  }
  EXPECT_GT(positions.front(), 0);
  // The last report comes before the bar is full, yet beyond eight tenths of it, so the bar
  // measures the whole run and not just the part after the caret.
  EXPECT_LT(positions.back(), FindReplaceDialogForm::kProgressSteps);
  EXPECT_GT(positions.back(), FindReplaceDialogForm::kProgressSteps * 8 / 10);
  // The window is gone once the click returns, which is why its positions were collected inside
  // the hook.
  EXPECT_EQ(form.Progress(), nullptr);
  // The full count shows that the hits before the caret were replaced too.
  EXPECT_EQ(control.Informations.back(), u"The search is complete. " + core::IntToStr(kParagraphs) +
                                             u" replacements were made.");
  EXPECT_EQ(control.Model().History()->Count(), 1);
  // "desk" became "tables", so the first paragraph grew from 14 to 16 characters. It lies before
  // the starting caret and so was changed after the wrap.
  EXPECT_EQ(story->GetPlainText(wp::DocumentModelPosition::FromLogPosition(story, 0),
                                wp::DocumentModelPosition::FromLogPosition(story, 16)),
            u"grey tables here");
  form.Close();
}

// Cancel in the progress window stops Replace All where it is: what it replaced stays, one
// undo step that takes it all back, and no question to go on from the start follows.
TEST(FindReplaceFormTest, CancelStopsReplaceAllWithOneUndoStepForWhatItReplaced) {
  constexpr int32_t kParagraphs = 3000;
  wp::CommandsTestControl control;
  auto* story = static_cast<wp::PieceTable*>(control.Model().MainPart());
  core::String text;
  for (int32_t p = 0; p < kParagraphs; ++p) text += p ? u"\rgrey desk here" : u"grey desk here";
  story->InsertPlainText(0, text);
  control.Model().History()->Clear();
  // Kept whole, to compare with the text after the undo.
  const core::String before = story->GetPlainText(
      wp::DocumentModelPosition::FromLogPosition(story, 0),
      wp::DocumentModelPosition::FromLogPosition(story, story->DocumentEndLogPosition()));
  control.Model().GetSelection()->SetInterval(0, 0);

  FindReplaceDialog dialog(control);
  FindReplaceDialogForm form(dialog);
  form.ShowPage(FindReplaceDialog::Page::Replace);
  const wp::ReplaceAllProgressHook shown = dialog.ReplaceProgress;
  int reports = 0;
  int32_t replacedAtCancel = 0;
  dialog.ReplaceProgress = [&](wp::ReplaceAllProgress& progress) {
    // As a press of Cancel while the second report is shown.
    if (++reports == 2) {
      ASSERT_NE(form.Progress(), nullptr);
      // Cancel comes before the form's hook is called, so that hook can see it within this same
      // report. The window already exists from the first report.
      form.Progress()->Cancel();
      replacedAtCancel = progress.Replaced;
    }
    shown(progress);
  };
  // Sizes taken before the click, so boxes recorded earlier do not count.
  const size_t informed = control.Informations.size();
  const size_t asked = control.Questions.size();
  form.SearchBox().SetText(u"desk");
  form.SearchBox().OnChange();
  form.ReplaceBox().SetText(u"tables");
  form.ReplaceAllButton().Click();

  // No third report follows the cancelled one.
  EXPECT_EQ(reports, 2);
  // A report comes after each further kProgressHits hits, so the second one stands at twice that
  // number.
  EXPECT_EQ(replacedAtCancel, 2 * wp::ReplaceAllCoreCommand::kProgressHits);
  const core::String after = story->GetPlainText(
      wp::DocumentModelPosition::FromLogPosition(story, 0),
      wp::DocumentModelPosition::FromLogPosition(story, story->DocumentEndLogPosition()));
  size_t replaced = 0;
  // Counts the replacements in the text itself, independently of the reported number. The original
  // text holds no "tables", so each one found is a replacement.
  for (size_t at = after.find(u"tables"); at != core::String::npos;
       at = after.find(u"tables", at + 1))
    ++replaced;
  EXPECT_EQ(replaced, size_t(replacedAtCancel));
  EXPECT_EQ(control.Informations.size(), informed);  // nothing asked or reported after
  EXPECT_EQ(control.Questions.size(), asked);
  EXPECT_EQ(form.Progress(), nullptr);
  // Fatal, since the single Undo below can restore the text only if everything went into one step.
  ASSERT_EQ(control.Model().History()->Count(), 1);
  control.Model().History()->Undo();
  EXPECT_EQ(story->GetPlainText(
                wp::DocumentModelPosition::FromLogPosition(story, 0),
                wp::DocumentModelPosition::FromLogPosition(story, story->DocumentEndLogPosition())),
            before);
  form.Close();
}

}  // namespace
}  // namespace qv::apps::docs
