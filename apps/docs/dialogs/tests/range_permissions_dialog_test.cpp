// The Range Editing Permissions dialog over the command tests' control: the entries show
// who may edit the selection (blank for part of it), OK grants and withdraws exactly the
// changed entries as one undo step, an unchanged OK and Cancel change nothing, and bad
// user names are refused.
#include "apps/docs/dialogs/range_permissions_dialog.h"

#include <gtest/gtest.h>

#include "apps/docs/dialogs/tests/dialog_test_fixture.h"
#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/story/bookmarks.h"

namespace qv::apps::docs {
namespace {

class RangePermissionsTest : public DialogFixture {
 protected:
  RangePermissionsTest() {
    wp::RangePermissionInfo bob;
    bob.UserName = u"bob";
    story->ApplyDocumentPermission(0, 3, bob);  // "abc"
    wp::RangePermissionInfo editors;
    editors.Group = u"Editors";
    story->ApplyDocumentPermission(0, story->DocumentEndLogPosition(), editors);
    Ready();
  }
  const RangePermissionsDialog::Entry* Find(const RangePermissionsDialog& d, const String& name) {
    for (const auto& e : d.Entries())
      if (e.Name == name) return &e;
    return nullptr;
  }
  size_t IndexOf(const RangePermissionsDialog& d, const String& name) {
    return size_t(Find(d, name) - d.Entries().data());
  }
  int32_t Permissions() { return story->RangePermissions().Count(); }
};

TEST_F(RangePermissionsTest, ShowsWhoMayEditTheSelection) {
  const struct {
    int32_t start, end;
    std::optional<bool> bob, editors, everyone;
  } cases[] = {
      {0, 3, true, true, false},
      {1, 2, true, true, false},
      {2, 6, std::nullopt, true, false},
      {4, 7, false, true, false},
  };
  for (const auto& c : cases) {
    control.Model().GetSelection()->SetInterval(c.start, c.end);
    RangePermissionsDialog d(control.Model());
    ASSERT_NE(Find(d, u"bob"), nullptr);
    EXPECT_EQ(Find(d, u"bob")->Shown, c.bob) << c.start;
    EXPECT_EQ(Find(d, u"Editors")->Shown, c.editors) << c.start;
    EXPECT_EQ(Find(d, u"Everyone")->Shown, c.everyone) << c.start;
    EXPECT_FALSE(d.Changed());
  }
}

TEST_F(RangePermissionsTest, OkAppliesTheChangedEntriesAsOneStep) {
  control.Model().GetSelection()->SetInterval(4, 7);  // "def"
  const int32_t before = Permissions();
  {
    RangePermissionsDialog unchanged(control.Model());
    unchanged.Accept();  // an unchanged OK, like Cancel, changes nothing
  }
  EXPECT_EQ(UndoSteps(), 0);
  RangePermissionsDialog d(control.Model());
  String message;
  EXPECT_TRUE(d.AddUser(u"  carol ", message));
  d.SetChecked(IndexOf(d, u"Editors"), false);
  d.Accept();
  EXPECT_EQ(UndoSteps(), 1);
  RangePermissionsDialog after(control.Model());
  EXPECT_EQ(Find(after, u"carol")->Shown, true);
  EXPECT_EQ(Find(after, u"Editors")->Shown, false);
  control.Model().GetSelection()->SetInterval(0, 3);
  RangePermissionsDialog elsewhere(control.Model());
  EXPECT_EQ(Find(elsewhere, u"Editors")->Shown, true);  // only the selection withdrawn
  EXPECT_EQ(Find(elsewhere, u"bob")->Shown, true);
  control.Model().History()->Undo();
  EXPECT_EQ(Permissions(), before);
}

TEST_F(RangePermissionsTest, BadUserNamesAreRefused) {
  RangePermissionsDialog d(control.Model());
  const size_t count = d.Entries().size();
  for (const auto& [name, expected] :
       {std::pair<const char16_t*, const char16_t*>{u"", kEnterUserName},
        {u"   ", kEnterUserName},
        {u"bob", kUserListed}}) {
    String message;
    EXPECT_FALSE(d.AddUser(name, message));
    EXPECT_EQ(message, expected);
  }
  EXPECT_EQ(d.Entries().size(), count);
}

}  // namespace
}  // namespace qv::apps::docs
