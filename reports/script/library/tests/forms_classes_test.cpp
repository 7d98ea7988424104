// The forms and controls bindings through scripts under the offscreen platform: constants,
// a click on a platform button reaching the script with its Sender, key and close events
// through the adapters, bounds with OnCanResize, list and combo items, and the platform's
// refusals.
#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/components/object.h"
#include "platform/ui/controls.h"
#include "reports/dialogs/forms_classes.h"
#include "reports/script/library/tests/library_test_support.h"

namespace qv::script {
namespace {

namespace lt = library_test;
namespace fd = report::foundation;

// The forms classes over widgets, as the hosts install them.
const bool kFormsClassesInstalled = [] {
  library::InstallFormsClasses();
  return true;
}();

std::string ProgramPath() {
  std::string buf(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  buf.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return buf;
}

TEST(FormsBindings, Constants) {
  const auto out = lt::Run(
      "var r: Variant; begin r := IntToStr(crSize) + IntToStr(crSizeAll) + IntToStr(mrYes) + "
      "IntToStr(mrYesToAll) + IntToStr(VK_F12) + IntToStr(VK_NUMPAD9) + IntToStr(ssCtrl) + "
      "IntToStr(ssDouble) + IntToStr(alClient) + IntToStr(caFree) + IntToStr(bsDialog) + "
      "IntToStr(taCenter) + ' ' + Application.ExeName end.");
  ASSERT_TRUE(out.Compiled) << out.Error;
  EXPECT_EQ(out.Thrown, "");
  EXPECT_EQ(out.Result, "-22-226141231054645232 " + ProgramPath());
}

template <class T>
T* ObjectOf(Script& s, const char16_t* name) {
  return dynamic_cast<T*>(
      platform::components::ObjectFromHandle(fd::VarToInt64(s.GetVariable(name))));
}

TEST(FormsBindings, EventsOfFormsAndControls) {
  Script s;
  const auto out = lt::Run(
      s,
      "var F: TForm; B: TButton; E: TEdit; r, log: Variant; allow: Boolean;\n"
      "procedure Clicked(Sender: TObject); begin log := log + 'click:' + TButton(Sender).Caption; "
      "if Sender = B then log := log + '=B' end;\n"
      "procedure KeyDown(Sender: TObject; var Key: Integer; Shift: Integer); begin log := log + "
      "' key:' + IntToStr(Key) + '/' + IntToStr(Shift); Key := 0 end;\n"
      "procedure CanResize(Sender: TObject; var W, H: Integer; var Resize: Boolean); begin "
      "Resize := W <= 300 end;\n"
      "procedure Resized(Sender: TObject); begin log := log + ' resized' end;\n"
      "procedure CloseQuery(Sender: TObject; var CanClose: Boolean); begin CanClose := allow end;\n"
      "begin log := ''; allow := False; F := TForm.Create(nil); F.Caption := 'Dialog'; B := "
      "TButton.Create(F); B.Parent := F; B.Caption := 'Go'; B.ModalResult := mrOk; B.OnClick := "
      "'Clicked'; E := TEdit.Create(F); E.Parent := F; E.OnKeyDown := 'KeyDown'; B.OnCanResize := "
      "'CanResize'; B.OnResize := 'Resized'; B.SetBounds(10, 20, 100, 30); B.Width := 400; r := "
      "IntToStr(B.Left) + ',' + IntToStr(B.Top) + ',' + IntToStr(B.Width) + ',' + "
      "IntToStr(B.Height); if B.Parent = F then r := r + ' parent'; if B.Owner = F then r := r + "
      "' owner'; F.OnCloseQuery := 'CloseQuery'; F.Show end.");
  ASSERT_TRUE(out.Compiled) << out.Error;
  ASSERT_EQ(out.Thrown, "");
  EXPECT_EQ(out.Result, "10,20,100,30 parent owner");

  auto* button = ObjectOf<library::ControlObject>(s, u"B");
  auto* edit = ObjectOf<library::ControlObject>(s, u"E");
  auto* form = ObjectOf<library::FormObject>(s, u"F");
  ASSERT_TRUE(button && edit && form);
  // A click of the platform button runs the script with the button as Sender and gives the
  // button's modal result to its form.
  dynamic_cast<platform::ui::Button&>(button->GetWidget()).Click();
  EXPECT_EQ(form->GetForm().GetModalResult(), 1);
  // A key-down handler that sets Key to 0 hands 0 back to the control.
  platform::ui::InputEvent key;
  key.Type = platform::ui::InputEvent::Kind::KeyDown;
  key.Key = 65;
  key.Shift = 0x104;
  edit->HandleInput(key);
  EXPECT_EQ(key.Key, 0);
  EXPECT_EQ(core::U8(fd::VarToText(s.GetVariable(u"log"))), " resizedclick:Go=B key:65/4");

  // The close query keeps the form open until the script allows it.
  EXPECT_TRUE(form->Visible());
  form->GetForm().Close();
  EXPECT_TRUE(form->Visible());
  s.SetVariable(u"allow", Variant(true));
  form->GetForm().Close();
  EXPECT_FALSE(form->Visible());

  Script more;
  more.SetParent(&s);
  const auto refused = lt::Run(
      more,
      "var r: Variant; begin r := ''; F.Show; try F.ShowModal except r := ExceptionMessage end; "
      "E.Hide; try E.SetFocus except r := r + '; ' + ExceptionMessage end; F.Free end.");
  ASSERT_TRUE(refused.Compiled) << refused.Error;
  EXPECT_EQ(refused.Thrown, "");
  EXPECT_EQ(refused.Result,
            "Cannot make a visible window modal; Cannot focus a disabled or invisible window");
}

// A form tells the script of its activation and painting; its canvas draws on the window,
// in OnPaint (drawn afresh at each paint) and outside it (shown at the paint it asks for).
TEST(FormsBindings, ActivationPaintingAndTheFormsCanvas) {
  Script s;
  const auto out = lt::Run(
      s,
      "var F, G: TForm; log, r: Variant;\n"
      "procedure Activated(Sender: TObject); begin log := log + 'activate ' end;\n"
      "procedure Deactivated(Sender: TObject); begin log := log + 'deactivate ' end;\n"
      "procedure Painted(Sender: TObject); begin log := log + 'paint '; "
      "F.Canvas.Brush.Color := clRed; F.Canvas.Rectangle(10, 10, 50, 40) end;\n"
      "begin log := ''; F := TForm.Create(nil); F.Width := 120; F.Height := 80; "
      "F.OnActivate := 'Activated'; F.OnDeactivate := 'Deactivated'; F.OnPaint := 'Painted'; "
      "G := TForm.Create(nil); G.Width := 120; G.Height := 80; G.Canvas.Brush.Color := clBlue; "
      "G.Canvas.Rectangle(60, 20, 100, 60); r := G.Canvas.Pixels[80, 40] = clBlue end.");
  ASSERT_TRUE(out.Compiled) << out.Error;
  ASSERT_EQ(out.Thrown, "");
  EXPECT_EQ(out.Result, "True");
  auto* painted = ObjectOf<library::FormObject>(s, u"F");
  auto* drawn = ObjectOf<library::FormObject>(s, u"G");
  ASSERT_TRUE(painted && drawn);
  painted->GetForm().OnActivate();
  painted->GetForm().OnDeactivate();
  const platform::ui::Snapshot first = painted->GetForm().Grab();
  ASSERT_GT(first.Width, 50);
  EXPECT_EQ(first.Pixel(30, 25) & 0xFFFFFF, 0xFF0000u);  // red inside the rectangle
  EXPECT_NE(first.Pixel(80, 60) & 0xFFFFFF, 0xFF0000u);
  const platform::ui::Snapshot again = painted->GetForm().Grab();
  EXPECT_EQ(again.Pixel(30, 25) & 0xFFFFFF, 0xFF0000u);
  const std::string log = core::U8(fd::VarToText(s.GetVariable(u"log")));
  EXPECT_EQ(log.substr(0, 26), "activate deactivate paint ") << log;
  const platform::ui::Snapshot other = drawn->GetForm().Grab();
  EXPECT_EQ(other.Pixel(80, 40) & 0xFFFFFF, 0x0000FFu);  // blue, drawn before any paint
  EXPECT_NE(other.Pixel(30, 25) & 0xFFFFFF, 0x0000FFu);
}

TEST(FormsBindings, ListAndComboItems) {
  const auto out = lt::Run(
      "var F: TForm; L: TListBox; C: TComboBox; Chk: TCheckBox; R1, R2: TRadioButton; r: "
      "Variant; begin F := TForm.Create(nil); L := TListBox.Create(F); L.Parent := F; "
      "L.Items.Add('a'); L.Items.Add('b'); L.Selected[1] := True; r := IntToStr(L.ItemIndex) + "
      "IntToStr(L.SelCount) + VarToStr(L.Selected[0]); C := TComboBox.Create(F); C.Parent := F; "
      "C.Items.Text := 'x'#13#10'y'; C.ItemIndex := 1; r := r + ' ' + C.Text + "
      "IntToStr(C.Items.Count); Chk := TCheckBox.Create(F); Chk.Checked := True; R1 := "
      "TRadioButton.Create(F); R2 := TRadioButton.Create(F); R1.Checked := True; R2.Checked := "
      "True; r := r + ' ' + VarToStr(Chk.Checked) + VarToStr(R1.Checked) + VarToStr(R2.Checked); "
      "try r := L.Selected[5] except r := r + ' ' + ExceptionMessage end; F.Free end.");
  ASSERT_TRUE(out.Compiled) << out.Error;
  EXPECT_EQ(out.Thrown, "");
  EXPECT_EQ(out.Result, "11False y2 TrueFalseTrue List index out of bounds (5)");
}

}  // namespace
}  // namespace qv::script
