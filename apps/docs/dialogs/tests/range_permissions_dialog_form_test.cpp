// The Range Editing Permissions window drawn offscreen at its default size: every control
// inside it (also after users are added), a box per entry, and its boxes driving the logic.
#include <gtest/gtest.h>

#include "apps/docs/dialogs/range_permissions_dialog_form.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::apps::docs {
namespace {

namespace ui = platform::ui;

// Checks just the right and bottom edges, the ones that growing content would cross. The test
// calls it again after adding users for that reason.
void ExpectPermissionsInside(const DialogForm& form) {
  for (const auto& control : form.Controls()) {
    const ui::Rect r = control->BoundsIn(form);
    EXPECT_LE(r.Left + r.Width, form.ClientWidth()) << core::Utf16ToUtf8(control->CaptionText());
    EXPECT_LE(r.Top + r.Height, form.ClientHeight()) << core::Utf16ToUtf8(control->CaptionText());
  }
}

TEST(RangePermissionsFormTest, BoxesPerEntryAndUsersAdded) {
  wp::CommandsTestControl control;
  auto* story = static_cast<wp::PieceTable*>(control.Model().MainPart());
  story->InsertPlainText(0, u"some text");
  // Inserting the text may leave an undo step of its own, and the test later expects exactly one
  // for OK.
  control.Model().History()->Clear();
  control.Model().GetSelection()->SetInterval(0, 4);

  RangePermissionsDialog dialog(control.Model());
  RangePermissionsDialogForm form(dialog);
  core::String refused;
  form.ShowRefusal = [&](const core::String& message) { refused = message; };
  ASSERT_EQ(form.EntryBoxes().size(), dialog.Entries().size());
  ExpectPermissionsInside(form);
  form.Grab().SavePng(u"range_permissions_dialog.png");

  // Eight extra entries make the list outgrow its opening size, so the second layout check has
  // something to catch.
  for (int i = 0; i < 8; ++i) {
    form.UserEdit().SetText(u"user" + core::IntToStr(i));
    form.AddUserButton().Click();
  }
  // user0 was added in the loop, so this name must be refused as already listed.
  form.UserEdit().SetText(u"user0");
  form.AddUserButton().Click();
  EXPECT_EQ(refused, kUserListed);
  // The boxes must have been rebuilt to match the entries. This is fatal on failure because a box
  // is picked by index next.
  ASSERT_EQ(form.EntryBoxes().size(), dialog.Entries().size());
  ExpectPermissionsInside(form);
  form.EntryBoxes()[0]->Click();  // Everyone
  EXPECT_EQ(dialog.Entries()[0].Checked, true);
  EXPECT_TRUE(form.PressOk());
  // Nine permissions are granted, yet OK must leave a single undo step.
  EXPECT_EQ(control.Model().History()->Count(), 1);
  // Only Everyone was clicked. The eight users count as well because adding a user also ticks the
  // entry.
  EXPECT_EQ(story->RangePermissions().Count(), 9);  // Everyone and the eight users
}

TEST(RangePermissionsFormTest, PartlyPermittedUsersOpenIndeterminate) {
  wp::CommandsTestControl control;
  auto* story = static_cast<wp::PieceTable*>(control.Model().MainPart());
  story->InsertPlainText(0, u"some text");
  for (const char16_t* name : {u"ann", u"bob"}) {
    wp::RangePermissionInfo user;
    user.UserName = name;
    // Covers positions 0 to 2 while the selection runs from 0 to 4, so each user may edit just
    // half of it and the entry has no plain yes or no.
    story->ApplyDocumentPermission(0, 2, user);  // "so"
  }
  control.Model().History()->Clear();
  control.Model().GetSelection()->SetInterval(0, 4);
  // Opens a fresh dialog on each call, so after OK it reports what the model holds rather than
  // what the edited dialog remembers.
  const auto state = [&](const core::String& name) {
    RangePermissionsDialog dialog(control.Model());
    for (const auto& e : dialog.Entries())
      if (e.Name == name) return e.Shown;
    // A name not listed counts as not permitted. The type is spelled out because both returns of
    // the lambda must have the same type.
    return std::optional<bool>(false);
  };

  RangePermissionsDialog dialog(control.Model());
  RangePermissionsDialogForm form(dialog);
  // Entries and boxes share their order, so the index of the matching name also finds its box. The
  // form keeps ownership of it.
  const auto box = [&](const core::String& name) -> ui::CheckBox* {
    for (size_t i = 0; i < dialog.Entries().size(); ++i)
      if (dialog.Entries()[i].Name == name) return form.EntryBoxes()[i];
    return nullptr;
  };
  ui::CheckBox* ann = box(u"ann");
  ui::CheckBox* bob = box(u"bob");
  ASSERT_TRUE(ann && bob);
  EXPECT_TRUE(ann->Indeterminate());
  EXPECT_TRUE(bob->Indeterminate());
  // A click on an indeterminate box goes to checked, not to unchecked.
  bob->Click();  // all of the selection
  EXPECT_TRUE(bob->Checked());
  EXPECT_TRUE(form.PressOk());
  EXPECT_EQ(control.Model().History()->Count(), 1);
  EXPECT_EQ(state(u"bob"), true);
  // OK must leave this entry alone; writing the blank state as yes or no would change what ann may
  // edit.
  EXPECT_EQ(state(u"ann"), std::nullopt);  // untouched: still only on part of it
}

}  // namespace
}  // namespace qv::apps::docs
