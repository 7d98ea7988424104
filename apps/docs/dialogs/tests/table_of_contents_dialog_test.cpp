// The Table of Contents dialog: its boxes read from a TOC code and written back (switches
// without a box kept), and through its form command over "abc" and "def": OK inserts the
// table as one undo step, Cancel and bad levels change nothing, and the dialog opened inside
// a table of contents replaces it.
#include "apps/docs/dialogs/table_of_contents_dialog.h"

#include <gtest/gtest.h>

#include "apps/docs/dialogs/tests/dialog_test_fixture.h"
#include "wordprocessor/commands/field_form_commands.h"
#include "wordprocessor/commands/value_based_command_ui_state.h"
#include "wordprocessor/model/fields/field.h"

namespace qv::apps::docs {
namespace {

const char16_t* ShowTOCFormCommandDefault() {
  return wp::ShowTOCFormCommand::kDefaultCode;
}

// Without a usable \o range the levels box shows 9. With one it shows the upper end, so "2-4"
// reads as 4, and the lower end 2 survives in the written code.
TEST(TableOfContentsDialogTest, ReadsAndWritesTheCodesSwitches) {
  const struct {
    const char16_t* code;
    const char16_t* label;
    const char16_t* levels;
    bool pages, right, links, outline;
    // Writing puts the code in a fixed form: the keyword in capitals, the range quoted and \o
    // ahead of \p. The unreadable range "x" is dropped, while \t, which has no box, is kept.
    const char16_t* written;  // null: the code as given
  } cases[] = {
      {u"TOC \\o \"1-3\" \\h \\z \\u", u"", u"3", true, true, true, true, nullptr},
      {u"TOC \\h \\z \\c \"Figure\"", u"Figure", u"9", true, true, true, false, nullptr},
      {u"toc \\o \"2-4\" \\n \\p \"-\"", u"", u"4", false, false, false, false,
       u"TOC \\o \"2-4\" \\n \\p \"-\""},
      {u"TOC \\p \"..\" \\o 1-2", u"", u"2", true, false, false, false,
       u"TOC \\o \"1-2\" \\p \"..\""},
      {u"TOC \\t \"Title,1\" \\h", u"", u"9", true, true, true, false, u"TOC \\h \\t \"Title,1\""},
      {u"TOC \\n \"2-3\" \\c \"Listing\"", u"Listing", u"9", false, true, false, false, nullptr},
      {u"TOC \\o \"x\" \\u", u"", u"9", true, true, false, true, u"TOC \\u"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::U8(c.code));
    TableOfContentsDialog dialog(c.code);
    EXPECT_EQ(dialog.CaptionLabel(), c.label);
    EXPECT_EQ(dialog.LevelsText(), c.levels);
    EXPECT_EQ(dialog.ShowPageNumbers(), c.pages);
    EXPECT_EQ(dialog.RightAlignPageNumbers(), c.right);
    EXPECT_EQ(dialog.UseHyperlinks(), c.links);
    EXPECT_EQ(dialog.UseOutlineLevels(), c.outline);
    EXPECT_EQ(dialog.Code(), c.written ? c.written : c.code);
    // Rewriting the code in its fixed form does not count as a change, even where the written text
    // differs from the one given.
    EXPECT_FALSE(dialog.Changed());
  }
  // A custom label is offered beside the standard ones.
  EXPECT_EQ(TableOfContentsDialog(u"TOC \\c \"Listing\"").CaptionLabels(),
            (std::vector<core::String>{u"", u"Figure", u"Table", u"Equation", u"Listing"}));
  // The preview follows the levels: three sample headings at most.
  TableOfContentsDialog two(ShowTOCFormCommandDefault());
  two.SetLevelsText(u"2");
  // An ASSERT, since the entry at index 1 is read next. Levels count from 1, so that entry has
  // level 2.
  ASSERT_EQ(two.PreviewEntries().size(), 2u);
  EXPECT_EQ(two.PreviewEntries()[1].Text, u"Heading 2");
  EXPECT_EQ(two.PreviewEntries()[1].Level, 2);
}

// Works on the plain two-paragraph text, with the caret at its start and outside any table of
// contents.
class TableOfContentsDialogFixture : public DialogFixture {
 protected:
  TableOfContentsDialogFixture() {
    Ready();
    control.Model().GetSelection()->SetInterval(0, 0);
  }
  // Reads from position 0 to the end of the document, so text left behind by an undone table would
  // show up in the comparison.
  core::String AllText() {
    return story->GetPlainText(
        wp::DocumentModelPosition::FromLogPosition(story, 0),
        wp::DocumentModelPosition::FromLogPosition(story, story->DocumentEndLogPosition()));
  }
  std::vector<core::String> TocCodes() {
    std::vector<core::String> codes;
    for (wp::Field* field : story->GetTocFields()) {
      const core::String text = field->Code().GetText(*story);
      // Drops one character at each end of the field's code text, then trims the spaces, leaving
      // the bare code to compare.
      codes.push_back(core::Trim(text.substr(1, text.size() - 2)));
    }
    return codes;
  }
};

TEST_F(TableOfContentsDialogFixture, OkInsertsTheTableAsOneStep) {
  const struct {
    const char* name;
    // A plain function pointer is enough because none of the lambdas captures anything.
    void (*change)(TableOfContentsDialog&);
    bool ok;
    const char16_t* message;
    const char16_t* inserted;  // null: nothing inserted
  } cases[] = {
      {"unchanged", [](TableOfContentsDialog&) {}, true, u"", ShowTOCFormCommandDefault()},
      {"two levels", [](TableOfContentsDialog& d) { d.SetLevelsText(u"2"); }, true, u"",
       u"TOC \\o \"1-2\" \\h \\z \\u"},
      {"page numbers after the entry",
       [](TableOfContentsDialog& d) { d.SetRightAlignPageNumbers(false); }, true, u"",
       u"TOC \\o \"1-3\" \\h \\z \\u \\p \" \""},
      {"figures", [](TableOfContentsDialog& d) { d.SetCaptionLabel(u"Figure"); }, true, u"",
       u"TOC \\h \\z \\c \"Figure\""},
      {"cancelled", [](TableOfContentsDialog& d) { d.SetLevelsText(u"5"); }, false, u"", nullptr},
      {"no levels", [](TableOfContentsDialog& d) { d.SetLevelsText(u"0"); }, true,
       u"The number of levels must be between 1 and 9.", nullptr},
      {"levels not a number", [](TableOfContentsDialog& d) { d.SetLevelsText(u"all"); }, true,
       u"This is not a valid number.", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Answer([&](wp::ICommandUIState& state) {
      auto* value = wp::AsValueBasedState<core::String>(state);
      EXPECT_NE(value, nullptr);
      if (!value) return false;
      // Holds in each pass because the previous case either inserted nothing or was undone.
      EXPECT_EQ(value->Value(), ShowTOCFormCommandDefault());
      TableOfContentsDialog dialog(value->Value());
      c.change(dialog);
      core::String code = value->Value();
      core::String message;
      const bool accepted = c.ok && dialog.Accept(code, message);
      EXPECT_EQ(message, c.message);
      value->SetValue(code);
      return accepted;
    });
    // Creating the command by its id also checks that the id leads to the form command, not just
    // that the class works.
    ASSERT_TRUE(control.CreateCommand(wp::RichTextCommandId::ShowTOCForm)->CanExecute());
    control.CreateCommand(wp::RichTextCommandId::ShowTOCForm)->Execute();
    if (!c.inserted) {
      EXPECT_TRUE(TocCodes().empty());
      EXPECT_EQ(UndoSteps(), 0);
      continue;
    }
    // Comparing the whole list checks both the code and that exactly one table was inserted.
    EXPECT_EQ(TocCodes(), std::vector<core::String>{c.inserted});
    EXPECT_EQ(UndoSteps(), 1);
    control.Model().Undo();
    EXPECT_TRUE(TocCodes().empty());
    // Undo must remove the generated entries as well as the field, leaving the two paragraphs as
    // they were.
    EXPECT_EQ(AllText(), u"abc\r\ndef");
    control.Model().History()->Clear();
  }
}

TEST_F(TableOfContentsDialogFixture, OpenedInsideATableItReplacesIt) {
  // Accepts without touching the value, so the table is inserted with the default code.
  Answer([](wp::ICommandUIState&) { return true; });
  control.CreateCommand(wp::RichTextCommandId::ShowTOCForm)->Execute();
  ASSERT_EQ(story->GetTocFields().size(), 1u);
  // Forgets the insertion, so the count of 1 below stands for the replacement alone.
  control.Model().History()->Clear();
  // The caret inside the table's code.
  const int32_t start = story->GetRunLogPosition(story->GetTocFields()[0]->FirstRunIndex());
  // Three positions past the field's first run puts the caret within its code rather than in front
  // of it, which is what makes the command replace this table.
  control.Model().GetSelection()->SetInterval(start + 3, start + 3);
  Answer([&](wp::ICommandUIState& state) {
    auto* value = wp::AsValueBasedState<core::String>(state);
    EXPECT_EQ(value->Value(), ShowTOCFormCommandDefault());
    TableOfContentsDialog dialog(value->Value());
    dialog.SetUseHyperlinks(false);
    // Starts empty instead of as a copy of the value, so the whole new code has to come from
    // Accept.
    core::String code;
    core::String message;
    EXPECT_TRUE(dialog.Accept(code, message));
    value->SetValue(code);
    return true;
  });
  control.CreateCommand(wp::RichTextCommandId::ShowTOCForm)->Execute();
  // A single code without \h shows that the old table went and was not joined by a second one.
  EXPECT_EQ(TocCodes(), std::vector<core::String>{u"TOC \\o \"1-3\" \\z \\u"});
  EXPECT_EQ(UndoSteps(), 1);
  control.Model().Undo();
  // Removing the old table and inserting the new one form one step, so one Undo brings the old
  // code back.
  EXPECT_EQ(TocCodes(), std::vector<core::String>{ShowTOCFormCommandDefault()});
}

}  // namespace
}  // namespace qv::apps::docs
