// The Bookmark dialog over "abc" and "def": the list, Add with the name checks and the
// replace question, Delete and Go To, each an undo step where it changes the document.
#include "apps/docs/dialogs/bookmark_dialog.h"

#include <gtest/gtest.h>

#include "apps/docs/dialogs/tests/dialog_test_fixture.h"
#include "wordprocessor/model/story/bookmarks.h"

namespace qv::apps::docs {
namespace {

class BookmarkDialogTest : public DialogFixture {
 protected:
  BookmarkDialogTest() {
    // "zeta" over "abc", "alpha" over "def", the hidden "_toc1" over the whole text.
    story->CreateBookmark(0, 3, u"zeta");
    story->CreateBookmark(4, 3, u"alpha");
    story->CreateBookmark(0, 7, u"_toc1");
    Ready();
  }
  wp::Bookmark* Named(const core::String& name) {
    for (wp::Bookmark* b : control.Model().GetBookmarks(true))
      if (b->Name() == name) return b;
    return nullptr;
  }
};

TEST_F(BookmarkDialogTest, ListsAllBookmarksByNameOrByLocation) {
  BookmarkDialog dialog(control);
  EXPECT_EQ(dialog.Names(), (std::vector<core::String>{u"_toc1", u"alpha", u"zeta"}));
  dialog.SortByLocation = true;
  EXPECT_EQ(dialog.Names(), (std::vector<core::String>{u"zeta", u"_toc1", u"alpha"}));
}

// Each row adds over the selection "bc"; a refused name adds nothing and leaves no step.
TEST_F(BookmarkDialogTest, AddChecksTheNameAndAsksBeforeReplacing) {
  struct Case {
    const char16_t* name;
    bool replaceAnswer;
    bool added;
    const char16_t* message;
    const char16_t* expectName;  // the bookmark then over "bc"
    bool asked;
  };
  const Case cases[] = {
      {u"  beta ", false, true, u"", u"beta", false},
      {u"", false, false, BookmarkDialog::kEmptyName, nullptr, false},
      {u"   ", false, false, BookmarkDialog::kEmptyName, nullptr, false},
      {u"1st", false, false, BookmarkDialog::kInvalidName, nullptr, false},
      {u"a b", false, false, BookmarkDialog::kInvalidName, nullptr, false},
      {u"zeta", false, false, u"", nullptr, true},
      {u"zeta", true, true, u"", u"zeta", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::Utf16ToUtf8(c.name));
    control.Model().GetSelection()->SetInterval(1, 3);
    BookmarkDialog dialog(control);
    bool asked = false;
    core::String message;
    const bool added = dialog.Add(
        c.name,
        [&](const core::String&) {
          asked = true;
          return c.replaceAnswer;
        },
        message);
    EXPECT_EQ(added, c.added);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(asked, c.asked);
    if (c.expectName) {
      wp::Bookmark* b = Named(c.expectName);
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(b->Start(), 1);
      EXPECT_EQ(b->End(), 3);
      EXPECT_GE(UndoSteps(), 1);
      // Undone, the document is as before.
      while (control.Model().History()->CanUndo()) control.Model().History()->Undo();
    } else {
      EXPECT_EQ(UndoSteps(), 0);
    }
    ASSERT_NE(Named(u"zeta"), nullptr);
    EXPECT_EQ(Named(u"zeta")->End(), 3);
    EXPECT_EQ(Named(u"beta"), nullptr);
    control.Model().History()->Clear();
  }
}

TEST_F(BookmarkDialogTest, DeleteAndGoToRefuseAnUnknownName) {
  BookmarkDialog dialog(control);
  core::String message;
  EXPECT_FALSE(dialog.GoTo(u"nothing", message));
  EXPECT_EQ(message, BookmarkDialog::kNotFound);
  EXPECT_FALSE(dialog.Delete(u"nothing", message));
  EXPECT_EQ(message, BookmarkDialog::kNotFound);
  EXPECT_EQ(UndoSteps(), 0);

  EXPECT_TRUE(dialog.GoTo(u"alpha", message));
  EXPECT_EQ(message, u"");
  EXPECT_EQ(control.Model().GetSelection()->NormalizedStart(), 4);
  EXPECT_EQ(control.Model().GetSelection()->NormalizedEnd(), 7);

  EXPECT_TRUE(dialog.Delete(u"alpha", message));
  EXPECT_EQ(Named(u"alpha"), nullptr);
  EXPECT_EQ(dialog.Names(), (std::vector<core::String>{u"_toc1", u"zeta"}));
  EXPECT_EQ(UndoSteps(), 1);
  control.Model().History()->Undo();
  EXPECT_NE(Named(u"alpha"), nullptr);
}

}  // namespace
}  // namespace qv::apps::docs
