// The Find and Replace window drawn offscreen at its default size on both pages, with every
// control inside it, and its buttons driving the logic over a document.
#include <gtest/gtest.h>

#include "apps/docs/dialogs/find_replace_dialog_form.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::apps::docs {
namespace {

namespace ui = platform::ui;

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
  control.Model().History()->Clear();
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
  ExpectNothingClipped(form);
  form.Grab().SavePng(u"replace_dialog.png");

  form.ReplaceBox().SetText(u"1");
  form.DirectionBox().SetItemIndex(0);
  form.ReplaceAllButton().Click();
  EXPECT_EQ(story->GetPlainText(
                wp::DocumentModelPosition::FromLogPosition(story, 0),
                wp::DocumentModelPosition::FromLogPosition(story, story->DocumentEndLogPosition())),
            u"1 two 1");
  EXPECT_EQ(control.Model().History()->Count(), 1);
  ASSERT_EQ(form.SearchBox().Count(), 1);  // the entry is remembered
  EXPECT_EQ(form.SearchBox().Item(0), u"one");
  EXPECT_EQ(form.ReplaceBox().Item(0), u"1");

  core::String refused;
  form.ShowRefusal = [&](const core::String& message) { refused = message; };
  form.SearchBox().SetText(u"");
  form.FindNextButton().Click();
  EXPECT_EQ(refused, kEnterSearchText);
  EXPECT_EQ(control.Model().History()->Count(), 1);
  form.Close();
  EXPECT_FALSE(form.Visible());
}

}  // namespace
}  // namespace qv::apps::docs
