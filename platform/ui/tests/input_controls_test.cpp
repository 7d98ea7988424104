/*
 * Drives the scroll box, check box, spin edit, radio group and save dialog from code and compares
 * what they report. Lambdas count the control events, so a plain setter can be told from a call
 * that stands for the user: the first must leave the count alone, the second must raise it. Child
 * positions are read after ProcessEvents, once the layout has run. The save dialog needs no
 * window, because a presenter installed for the test supplies the answer.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/application.h"
#include "platform/ui/input_controls.h"
#include "platform/ui/scroll_box.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/widget.h"

namespace qv::platform::ui {
namespace {

TEST(ScrollBox, StacksItsChildrenInOrder) {
  ScrollBox box;
  box.SetSize(200, 100);
  Container a, b;
  // Held by pointer so that it can be destroyed while the box still lists it.
  auto c = std::make_unique<Container>();
  for (Container* p : {&a, &b, c.get()}) {
    p->SetHeight(80);
    box.Add(*p);
  }
  box.Show();
  ProcessEvents();
  EXPECT_EQ(box.ChildCount(), 3);
  EXPECT_EQ(b.Bounds().Top, 80);
  box.Move(a, 2);
  ProcessEvents();
  EXPECT_EQ(box.IndexOf(a), 2);
  EXPECT_EQ(b.Bounds().Top, 0);
  EXPECT_GT(box.VertRange(), 0);  // 240 high in a 100-pixel column
  // The order is now b, c, a, so a spans 160 to 240 and can't show in the 100-pixel view without
  // scrolling.
  box.ScrollInView(a);
  EXPECT_GT(box.VertPosition(), 0);
  c.reset();  // a destroyed child leaves the column
  EXPECT_EQ(box.ChildCount(), 2);
  EXPECT_EQ(box.IndexOf(a), 1);
}

TEST(InputControls, RaiseTheirEventsOnlyForTheUser) {
  int clicks = 0, changes = 0, picks = 0;
  CheckBox check(u"Open");
  check.OnClick = [&] { ++clicks; };
  check.SetChecked(true);
  check.Click();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(check.Checked());
  SpinEdit spin;
  spin.SetRange(1, 100);
  spin.OnChange = [&] { ++changes; };
  spin.SetValue(60);
  // The one change counted below comes from this call; SetValue(60) stays silent.
  spin.UserSetValue(500);  // clamped to the range
  EXPECT_EQ(spin.Value(), 100);
  EXPECT_EQ(changes, 1);
  RadioGroup radio;
  radio.SetItems({u".jpeg", u".png"});
  radio.OnClick = [&] { ++picks; };
  radio.SetItemIndex(0);
  radio.Click(1);
  EXPECT_EQ(radio.ItemIndex(), 1);
  EXPECT_EQ(radio.Item(1), u".png");
  EXPECT_EQ(picks, 1);
  radio.SetItemIndex(-1);
  EXPECT_EQ(radio.ItemIndex(), -1);
}

TEST(InputControls, CheckBoxLeavesItsMixedStateForCheckedOnly) {
  int clicks = 0;
  CheckBox check(u"Keep with next");
  check.OnClick = [&] { ++clicks; };
  check.SetIndeterminate();
  EXPECT_TRUE(check.Indeterminate());
  EXPECT_FALSE(check.Checked());
  EXPECT_EQ(check.State(), std::nullopt);
  EXPECT_EQ(clicks, 0);
  // mixed -> checked -> unchecked -> checked, never back to mixed
  for (const bool expected : {true, false, true}) {
    check.Click();
    EXPECT_EQ(check.State(), std::optional<bool>(expected));
  }
  EXPECT_EQ(clicks, 3);
  // set again from a mixed state, a box left unchecked goes to checked on a click
  check.SetState(std::nullopt);
  check.SetState(false);
  EXPECT_FALSE(check.Indeterminate());
  check.Click();
  EXPECT_TRUE(check.Checked());
  check.SetState(std::nullopt);
  check.SetChecked(true);
  check.Click();
  EXPECT_EQ(check.State(), std::optional<bool>(false));
  // Three clicks in the loop and two after it; the setters added none.
  EXPECT_EQ(clicks, 5);
}

// Installs itself on construction and puts the former presenter back on destruction, so instances
// must end in reverse order of creation.
class OneSave : public FileDialogPresenter {
 public:
  OneSave() { old_ = SetFileDialogPresenter(this); }
  ~OneSave() override { SetFileDialogPresenter(old_); }
  String PresentOpen(const OpenDialogRequest&) override { return {}; }
  SaveDialogAnswer PresentSave(const SaveDialogRequest&) override { return {answer, 2}; }
  String answer;

 private:
  FileDialogPresenter* old_;
};

TEST(SaveDialog, GivesTheDefaultExtensionOrTheCallersName) {
  OneSave dialog;
  dialog.answer = u"/tmp/qv-save-dialog-test";
  SaveDialogRequest r;
  r.DefaultExt = u".pdf";
  String name;
  int filter = 0;
  ASSERT_TRUE(ExecuteSaveDialog(r, name, &filter));
  EXPECT_EQ(name, u"/tmp/qv-save-dialog-test.pdf");
  EXPECT_EQ(filter, 2);
  // SettleName takes over from DefaultExt, which is still .pdf here: filter index 2 gives the
  // ending .2.
  r.SettleName = [](const String& chosen, int index) {
    return chosen + u"." + core::IntToStr(index);
  };
  ASSERT_TRUE(ExecuteSaveDialog(r, name));
  EXPECT_EQ(name, u"/tmp/qv-save-dialog-test.2");
  // An empty name counts as no choice, so the call returns false.
  dialog.answer.clear();
  EXPECT_FALSE(ExecuteSaveDialog(r, name));
}

}  // namespace
}  // namespace qv::platform::ui
