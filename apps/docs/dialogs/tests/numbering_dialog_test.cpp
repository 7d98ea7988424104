// The Bullets and Numbering dialog: a format of the gallery applied to paragraphs outside
// lists, and a numbered list's level shown and restarted.
#include "apps/docs/dialogs/numbering_dialog.h"

#include <gtest/gtest.h>

#include "apps/docs/dialogs/tests/dialog_test_fixture.h"
#include "wordprocessor/commands/dialog_commands.h"
#include "wordprocessor/commands/numbering_list_commands.h"
#include "wordprocessor/model/numbering/list_levels.h"
#include "wordprocessor/model/numbering/numbering_lists.h"

namespace qv::apps::docs {
namespace {

using Page = NumberingDialog::Page;
using wp::RichTextNumberingFormat;

class NumberingDialogTest : public DialogFixture {
 protected:
  NumberingDialogTest() { Ready(); }
  const wp::ListLevelProperties& LevelOf(int32_t paragraph) {
    wp::Paragraph& p = P(paragraph);
    return p.GetAbstractNumberingList()
        ->Levels()
        .GetItem(p.GetListLevelIndex())
        ->GetListLevelProperties();
  }
  void Run(const std::function<void(NumberingDialog&)>& edit, bool ok = true) {
    Answer([&, edit, ok](wp::ICommandUIState& state) {
      auto& form = dynamic_cast<wp::NumberingListFormUIState&>(state);
      NumberingDialog dialog(form);
      edit(dialog);
      core::String message;
      const bool accepted = ok && dialog.Accept(form, control.Model(), message);
      EXPECT_EQ(message, u"");
      return accepted && dialog.Changed();
    });
    wp::ShowNumberingListFormCommand(&control).Execute();
  }
};

TEST_F(NumberingDialogTest, GallerySamplesShowTheirFormats) {
  EXPECT_EQ(NumberingDialog::Gallery(Page::Numbered)[2].Sample(), u"I. II. III.");
  EXPECT_EQ(NumberingDialog::Gallery(Page::Numbered)[4].Sample(), u"a) b) c)");
  EXPECT_EQ(NumberingDialog::Gallery(Page::Bulleted)[1].Sample(), u"\x2022 \x2022 \x2022");
}

TEST_F(NumberingDialogTest, AppliesAGalleryFormatAsOneStep) {
  const struct {
    const char* name;
    Page page;
    int32_t item;
    const char16_t* start;
    int32_t level;
    RichTextNumberingFormat format;
    const char16_t* display;
    int32_t startNumber;
  } cases[] = {
      {"roman", Page::Numbered, 2, u"1", 0, RichTextNumberingFormat::UpperRoman, u"%0:s.", 1},
      {"letters from 5", Page::Numbered, 4, u"5", 0, RichTextNumberingFormat::LowerLetter, u"%0:s)",
       5},
      {"bullet", Page::Bulleted, 1, u"1", 0, RichTextNumberingFormat::Bullet, u"\x2022", 1},
      {"second level", Page::Numbered, 0, u"1", 1, RichTextNumberingFormat::Decimal, u"%1:s.", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Run([&](NumberingDialog& d) {
      EXPECT_EQ(d.Selected(), -1);
      EXPECT_FALSE(d.Changed());
      d.SetLevel(c.level);
      d.Select(c.page, c.item);
      d.SetStartText(c.start);
    });
    for (int32_t i = 0; i < 2; ++i) {
      ASSERT_TRUE(P(i).IsInList()) << i;
      EXPECT_EQ(P(i).GetListLevelIndex(), c.level);
      EXPECT_EQ(LevelOf(i).Format(), c.format);
      EXPECT_EQ(LevelOf(i).DisplayFormatString(), c.display);
      EXPECT_EQ(LevelOf(i).Start(), c.startNumber);
    }
    EXPECT_EQ(UndoSteps(), 1);
    control.Model().History()->Undo();
    EXPECT_FALSE(P(0).IsInList());
    control.Model().History()->Clear();
  }
}

TEST_F(NumberingDialogTest, ShowsTheListsFormatAndRestartsItsLevel) {
  Run([](NumberingDialog& d) { d.Select(Page::Numbered, 3); });
  ASSERT_TRUE(P(1).IsInList());
  control.Model().History()->Clear();
  Run([](NumberingDialog& d) {
    EXPECT_EQ(d.CurrentPage(), Page::Numbered);
    EXPECT_EQ(d.Selected(), 3);
    EXPECT_EQ(d.StartText(), u"1");
    d.SetStartText(u"10");
  });
  EXPECT_EQ(LevelOf(0).Format(), RichTextNumberingFormat::UpperLetter);
  EXPECT_EQ(LevelOf(1).Start(), 10);
  EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(NumberingDialogTest, CancelAndBadInputChangeNothing) {
  Run([](NumberingDialog& d) { d.Select(Page::Numbered, 1); }, false);
  EXPECT_FALSE(P(0).IsInList());
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"-1", u"The number must be between 0 and 32767."},
      {u"1.5", u"The number must be between 0 and 32767."},
      {u"one", u"The number must be between 0 and 32767."},
  };
  for (const auto& c : cases) {
    const char16_t* text = c.first;
    const char16_t* expected = c.second;
    Answer([&, text, expected](wp::ICommandUIState& state) {
      auto& form = dynamic_cast<wp::NumberingListFormUIState&>(state);
      NumberingDialog dialog(form);
      core::String message;
      // Nothing chosen over paragraphs outside lists.
      EXPECT_FALSE(dialog.Accept(form, control.Model(), message));
      EXPECT_EQ(message, u"Choose a list format.");
      dialog.Select(Page::Numbered, 0);
      dialog.SetStartText(text);
      EXPECT_FALSE(dialog.Accept(form, control.Model(), message));
      EXPECT_EQ(message, expected);
      return false;
    });
    wp::ShowNumberingListFormCommand(&control).Execute();
  }
  EXPECT_FALSE(P(0).IsInList());
  EXPECT_EQ(UndoSteps(), 0);
}

}  // namespace
}  // namespace qv::apps::docs
