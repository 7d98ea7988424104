// The control's dialogs opened by the value forms' commands over a selection of two
// paragraphs: the window's controls worked as the user does, then OK or Cancel.
#include "apps/docs/rich_text_control_dialogs.h"

#include <gtest/gtest.h>

#include <memory>

#include "apps/docs/dialogs/bookmark_dialog_form.h"
#include "apps/docs/dialogs/font_dialog_form.h"
#include "apps/docs/dialogs/paragraph_dialog_form.h"
#include "apps/docs/rich_text_control.h"
#include "wordprocessor/commands/character_formatting_commands.h"
#include "wordprocessor/commands/dialog_commands.h"
#include "wordprocessor/commands/hyperlink_commands.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"

namespace qv::apps::docs {
namespace {

using wp::RichTextParagraphAlignment;

class ControlDialogsTest : public ::testing::Test {
 protected:
  ControlDialogsTest() : model(wp::DocumentModel::CreateNew()), control(*model) {
    story = static_cast<wp::PieceTable*>(model->MainPart());
    story->InsertPlainText(0, u"abc\rdef");
    // "abc" bold, "def" plain: the selection's bold is mixed; both 12 pt.
    for (int32_t p = 0; p < 7; ++p) {
      wp::TextRunBase& run = RunAt(p);
      run.SetFontBold(p < 4);
      run.SetDoubleFontSize(24);
    }
    model->History()->Clear();
    model->GetSelection()->SetInterval(0, story->DocumentEndLogPosition());
    dialogs = &control.EnableDialogs();
  }
  wp::TextRunBase& RunAt(int32_t logPosition) {
    return *story->Runs().GetItem(
        wp::DocumentModelPosition::FromLogPosition(story, logPosition).RunIndex);
  }
  wp::Paragraph& P(int32_t index) {
    return *static_cast<wp::Paragraph*>(story->Paragraphs().GetItem(index));
  }
  int32_t UndoSteps() { return model->History()->Count(); }

  std::unique_ptr<wp::DocumentModel> model;
  RichTextControl control;
  wp::PieceTable* story = nullptr;
  RichTextControlDialogs* dialogs = nullptr;
};

TEST_F(ControlDialogsTest, FontWindowShowsTheStateAndAppliesOnlyTheChangeAsOneStep) {
  struct Case {
    const char* name;
    const char16_t* size;  // typed into the size box; null: left as shown
    bool clickBold;
    bool ok;
    int32_t expectedSize;
    bool allBold;
    int32_t steps;
    const char16_t* refusal;
  };
  const Case cases[] = {
      {"size changed, bold kept mixed", u"16", false, true, 32, false, 1, u""},
      {"mixed bold made bold, size kept", nullptr, true, true, 24, true, 1, u""},
      {"unchanged OK runs nothing", nullptr, false, true, 24, false, 0, u""},
      {"cancel", u"20", true, false, 24, false, 0, u""},
      {"bad size refused, then cancelled", u"abc", false, true, 24, false, 0,
       u"The entry must be a number."},
      {"size out of range refused", u"2000", false, true, 24, false, 0,
       u"The number must be between 1 and 1638."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core::String refusal;
    dialogs->RunModal = [&](DialogForm& window) {
      auto& font = dynamic_cast<FontDialogForm&>(window);
      EXPECT_EQ(font.SizeEdit().Text(), u"12");
      EXPECT_FALSE(font.BoldBox().Checked());  // mixed: not shown checked
      if (c.size) font.SizeEdit().SetText(c.size);
      if (c.clickBold) font.BoldBox().Click();
      window.ShowRefusal = [&](const core::String& m) { refusal = m; };
      if (!c.ok) return false;
      // A refused OK keeps the window open; the user then cancels.
      return window.PressOk();
    };
    wp::ShowFontFormCommand(&control).Execute();
    EXPECT_EQ(refusal, c.refusal);
    for (int32_t p : {0, 5}) {
      EXPECT_EQ(RunAt(p).DoubleFontSize(), c.expectedSize);
      EXPECT_EQ(RunAt(p).FontBold(), c.allBold || p < 4);
    }
    EXPECT_EQ(UndoSteps(), c.steps);
    if (c.steps) {
      // The one step undoes the whole change.
      model->History()->Undo();
      EXPECT_EQ(RunAt(5).DoubleFontSize(), 24);
      EXPECT_FALSE(RunAt(5).FontBold());
      model->History()->Clear();
    }
  }
  EXPECT_EQ(dialogs->Opened.size(), std::size(cases));
}

TEST_F(ControlDialogsTest, ParagraphWindowAppliesTheAlignmentOrNothingOnCancel) {
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    dialogs->RunModal = [&](DialogForm& window) {
      auto& paragraph = dynamic_cast<ParagraphDialogForm&>(window);
      EXPECT_EQ(paragraph.AlignmentBox().ItemIndex(), 1);  // Left, shared
      paragraph.AlignmentBox().SetItemIndex(3);            // Centered
      paragraph.AlignmentBox().OnChange();
      return ok && window.PressOk();
    };
    wp::ShowParagraphFormCommand(&control).Execute();
    const auto expected =
        ok ? RichTextParagraphAlignment::Center : RichTextParagraphAlignment::Left;
    EXPECT_EQ(P(0).Alignment(), expected);
    EXPECT_EQ(P(1).Alignment(), expected);
    EXPECT_EQ(UndoSteps(), ok ? 1 : 0);
  }
}

// The Bookmark window through its command: drawn at its default size with every control
// inside; an empty name refused in the window; Add over the selection closes it; Cancel
// (Close) adds nothing.
TEST_F(ControlDialogsTest, BookmarkWindowAddsOverTheSelectionOrRefusesTheName) {
  model->GetSelection()->SetInterval(4, 7);
  struct Case {
    const char16_t* name;
    bool add;
    const char16_t* refusal;
    size_t bookmarks;
  };
  const Case cases[] = {
      {u"", true, BookmarkDialog::kEmptyName, 0},
      {u"draft", false, u"", 0},
      {u" second ", true, u"", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::Utf16ToUtf8(c.name));
    core::String refusal;
    dialogs->RunModal = [&](DialogForm& window) {
      auto& bookmark = dynamic_cast<BookmarkDialogForm&>(window);
      const platform::ui::Snapshot shot = window.Grab();
      shot.SavePng(u"bookmark_dialog.png");
      for (const auto& control : window.Controls()) {
        if (!control->Visible()) continue;
        const platform::ui::Rect r = control->BoundsIn(window);
        EXPECT_GE(r.Left, 0);
        EXPECT_GE(r.Top, 0);
        EXPECT_LE(r.Left + r.Width, window.ClientWidth());
        EXPECT_LE(r.Top + r.Height, window.ClientHeight());
      }
      window.ShowRefusal = [&](const core::String& m) { refusal = m; };
      bookmark.NameEdit().SetText(c.name);
      if (!c.add) return false;
      bookmark.AddButton().OnClick();
      return window.GetModalResult() == platform::ui::ModalResult::OK;
    };
    wp::ShowBookmarkFormCommand(&control).Execute();
    EXPECT_EQ(refusal, c.refusal);
    const wp::BookmarkList bookmarks = model->GetBookmarks(true);
    ASSERT_EQ(bookmarks.size(), c.bookmarks);
    if (c.bookmarks) {
      EXPECT_EQ(bookmarks[0]->Name(), u"second");
      EXPECT_EQ(bookmarks[0]->Start(), 4);
      EXPECT_EQ(bookmarks[0]->End(), 7);
      EXPECT_EQ(UndoSteps(), 1);
    } else {
      EXPECT_EQ(UndoSteps(), 0);
    }
  }
}

}  // namespace
}  // namespace qv::apps::docs
