// Dialog controls and dialog pages on the offscreen platform: captions that follow a
// rename, scaling to the form's pixels per inch, events forwarded to the report's
// script, the hidden parent form, designer drawing and a modal dialog.
#include <gtest/gtest.h>

#include <vector>

#include "core/stream.h"
#include "platform/components/string_list.h"
#include "platform/graphics/canvas_image.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/input_events.h"
#include "reports/dialogs/button_control.h"
#include "reports/dialogs/dialog_widgets.h"
#include "reports/model/dialogs/dialog_component.h"
#include "reports/model/dialogs/web_control_models.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/tree/component_interfaces.h"
#include "reports/script/library/sys_functions.h"

namespace qv::report {
namespace {

namespace ui = platform::ui;

// Every report's script gets the library's types and functions.
const bool kDialogLibraryRegistered = [] {
  // Runs while this constant is initialized, ahead of the test bodies, so the registrations stand
  // before a test builds its Report. The returned bool only gives the call a variable to
  // initialize.
  script::library::RegisterScriptLibrary();
  RegisterReportDialogs();
  return true;
}();

// A report whose script records the dialog events it receives through Note.
struct DialogScriptReport {
  Report report;
  std::vector<String> notes;

  explicit DialogScriptReport(const String& procedures) {
    report.AddFunction(u"function Note(Text: String): Boolean");
    // The lambda holds this, so a DialogScriptReport has to stay where it was built: a copied
    // callback would still write to the first object's notes. It ignores the function's name, so a
    // second function added to the report would be recorded here too.
    report.OnUserFunction = [this](const String&, std::vector<core::Variant>& params) {
      notes.push_back(params.empty() ? String() : core::VariantToText(params[0]));
      return core::Variant(true);
    };
    // The procedures go in front of an empty main block, so notes come from event handlers and not
    // from the script's own body.
    report.ScriptText().SetText(procedures + u"begin\nend.");
  }
  bool Prepare() { return report.PrepareScript(); }
};

TEST(DialogControlTest, CaptionFollowsARenameOnlyWhileItShowsTheName) {
  struct Case {
    const char16_t* Caption;
    const char16_t* Expected;
  };
  // Button1 equals the old name and so turns into Button2 with the rename; OK differs from it and
  // stays.
  for (const Case& c : {Case{u"Button1", u"Button2"}, Case{u"OK", u"OK"}}) {
    Report report;
    auto* page = new DialogPage(&report);
    page->SetName(u"Dialog1");
    auto* button = new ButtonControl(page);
    button->SetName(u"Button1");
    button->SetCaption(c.Caption);
    button->SetName(u"Button2");
    EXPECT_EQ(button->Caption(), c.Expected) << core::U8(c.Caption);
  }
  // A new button takes its first name as its caption; while loading a rename leaves it.
  Report report;
  auto* button = new ButtonControl(new DialogPage(&report));
  button->SetName(u"Button7");
  EXPECT_EQ(button->Caption(), u"Button7");
  button->SetIsLoading(true);
  // The caption equals the old name here, so without the loading flag this rename would take it
  // along to Button8.
  button->SetName(u"Button8");
  EXPECT_EQ(button->Caption(), u"Button7");
  EXPECT_EQ(button->BaseName(), u"Button");
}

TEST(DialogControlTest, BoundsScaleToTheFormsPixelsPerInch) {
  Report report;
  auto* page = new DialogPage(&report);
  // 144 is one and a half times 96, so lengths in units are multiplied by 1.5 on their way to
  // pixels: 100 becomes 150.
  page->UpdateDialogPPI(144);
  auto* button = new ButtonControl(page);
  EXPECT_EQ(button->CurrentPPI(), 144);  // taken from its page
  button->SetLeft(100);
  button->SetTop(10.5L);
  button->SetWidth(75);
  const ui::Rect r = button->Control()->Bounds();
  EXPECT_EQ(r.Left, 150);
  EXPECT_EQ(r.Top, 16);     // 15.75
  EXPECT_EQ(r.Width, 112);  // 112.5, ties to even
  EXPECT_EQ(button->ControlBoundsInUnits().Left, 100);
  EXPECT_EQ(button->ControlBoundsInUnits().Width, 75);  // 112 / 1.5 = 74.67

  // A refused move leaves the control where it was.
  button->SetIsDesigning(true);
  button->SetRestrictions(Restrictions{Restriction::DontMove});
  button->SetLeft(200);
  // Units and pixels are both checked: a setter that moved the control before testing the
  // restriction would leave the object at 100 and the control at 300.
  EXPECT_EQ(button->Left(), 100);
  EXPECT_EQ(button->Control()->Bounds().Left, 150);

  // The page passes a new resolution down; the form follows the page's geometry.
  page->UpdateDialogPPI(96);
  EXPECT_EQ(button->CurrentPPI(), 96);
  page->UpdateDialogPPI(144);
  page->SetLeft(100);
  page->SetClientWidth(200);
  page->SetTop(20);
  EXPECT_EQ(FormOf(*page)->FrameBounds().Left, 150);
  EXPECT_EQ(FormOf(*page)->FrameBounds().Top, 30);
  EXPECT_EQ(FormOf(*page)->ClientWidth(), 300);
  EXPECT_EQ(page->ClientWidth(), 200);
  // The page's width is the form's with its frame.
  EXPECT_NEAR(page->Width(), FormOf(*page)->FrameWidth() / 1.5L, 1e-6);
  // How much the frame adds is up to the platform, so the test asks only that the full width is no
  // less than the client width.
  EXPECT_GE(page->Width(), 200);
}

TEST(DialogControlTest, DialogComponentsLieAtWholeUnits) {
  DialogComponent component(nullptr);
  component.SetLeft(10.6L);
  component.SetTop(20.4L);
  EXPECT_EQ(component.Left(), 11);
  EXPECT_EQ(component.Top(), 20);
  // DesignInfo packs the position into one number, left in the low 16 bits and top in the next 16:
  // 11 + 20 * 65536 = 1310731.
  EXPECT_EQ(component.DesignInfo() & 0xFFFF, 11);
  EXPECT_EQ((component.DesignInfo() >> 16) & 0xFFFF, 20);
}

TEST(DialogControlTest, KeyHandlersChangeOrSuppressTheKey) {
  DialogScriptReport s(
      u"procedure NoKey(Sender: Variant; var Key: String);\nbegin Key := '' end;\n"
      u"procedure Upper(Sender: Variant; var Key: String);\nbegin Key := 'X' end;\n"
      u"procedure Seen(Sender: Variant; var Key: String);\nbegin Note(Key) end;\n"
      u"procedure Down(Sender: Variant; var Key: Integer; Shift: Integer);\n"
      u"begin if Shift = 1 then Key := 0 end;\n");
  ASSERT_TRUE(s.Prepare()) << core::U8(s.report.Errors().Text());
  auto* button = new ButtonControl(new DialogPage(&s.report));

  struct Case {
    const char16_t* Handler;
    char16_t Typed;
    char16_t Expected;
  };
  // The script sees the character as a string. An emptied string comes back as 0, which suppresses
  // the key; 'X' replaces it; with no handler named the key stays 'a'.
  for (const Case& c :
       {Case{u"NoKey", u'a', 0}, Case{u"Upper", u'a', u'X'}, Case{u"", u'a', u'a'}}) {
    button->OnKeyPress = c.Handler;
    char16_t key = c.Typed;
    button->ForwardKeyPress(key);
    EXPECT_EQ(key, c.Expected) << core::U8(c.Handler);
  }
  button->OnKeyDown = u"Down";
  uint16_t key = 'A';
  button->ForwardKeyDown(key, 0);
  EXPECT_EQ(key, 'A');
  button->ForwardKeyDown(key, ui::ShiftBits::Shift);
  EXPECT_EQ(key, 0);

  // Through the toolkit: the handler the binding installed reaches the script.
  button->OnKeyPress = u"Seen";
  // Down is still the key-down handler, but without Shift it leaves 'Q' alone. The character 'q'
  // is what Seen receives, not the key code.
  ui::SendKey(*button->Control(), 'Q', u'q');
  EXPECT_EQ(s.notes, (std::vector<String>{u"q"}));
}

TEST(DialogControlTest, UserEventsReachTheScriptWithTheirParameters) {
  DialogScriptReport s(
      u"procedure Clicked(Sender: Variant);\nbegin Note('click') end;\n"
      u"procedure Down(Sender: Variant; Button, Shift, X, Y: Integer);\n"
      u"begin Note(IntToStr(Button) + ',' + IntToStr(Shift) + ',' + IntToStr(X) + ',' + "
      u"IntToStr(Y)) end;\n"
      u"procedure Moved(Sender: Variant; Shift, X, Y: Integer);\n"
      u"begin Note('move ' + IntToStr(X)) end;\n");
  ASSERT_TRUE(s.Prepare()) << core::U8(s.report.Errors().Text());
  auto* button = new ButtonControl(new DialogPage(&s.report));
  button->SetBounds(0, 0, 80, 30);
  button->OnClick = u"Clicked";
  button->OnMouseDown = u"Down";
  button->OnMouseMove = u"Moved";
  button->Button().Click();
  ui::SendMouse(*button->Control(), ui::MouseAction::Down, ui::MouseButton::Right, 5, 7,
                ui::ShiftBits::Ctrl);
  ui::SendMouse(*button->Control(), ui::MouseAction::Move, ui::MouseButton::Left, 9, 7);
  // The second value, 20, is 16 + 4, two bits although only Ctrl was passed: the pressed right
  // button adds its own. Moved has no button parameter, so the Left given to the move does not
  // show.
  EXPECT_EQ(s.notes, (std::vector<String>{u"click", u"1,20,5,7", u"move 9"}));

  // Outside a report nothing is forwarded.
  ButtonControl lone(nullptr);
  // The handler's name is one the script above does have, so a fourth note would mean that a
  // button without a parent had found a report.
  lone.OnClick = u"Clicked";
  lone.ForwardClick();
  EXPECT_EQ(s.notes.size(), 3u);
}

TEST(DialogControlTest, ControlsOfNoDialogLiveOnTheHiddenParentForm) {
  Report report;
  auto* reportPage = new ReportPage(&report);
  auto* stray = new ButtonControl(reportPage);
  ButtonControl orphan(nullptr);
  ASSERT_NE(ParentForm::Existing(), nullptr);
  EXPECT_TRUE(ParentForm::Existing()->Holds(*stray->Control()));
  EXPECT_TRUE(ParentForm::Existing()->Holds(orphan.Button()));
  EXPECT_TRUE(ParentForm::Existing()->HandleAllocated());
  EXPECT_TRUE(orphan.Control()->HasParent());

  // Moved onto a dialog page it leaves the hidden form.
  auto* dialog = new DialogPage(&report);
  stray->SetParent(dialog);
  EXPECT_FALSE(ParentForm::Existing()->Holds(*stray->Control()));
  // Equal left edges in both coordinate systems show that the control sits directly on the
  // dialog's form, with no parent between them adding an offset.
  EXPECT_EQ(stray->Control()->BoundsIn(*FormOf(*dialog)).Left, stray->Control()->Bounds().Left);

  // When the hidden form ends, what is left on it loses its parent and lives on.
  ParentForm::Destroy();
  EXPECT_EQ(ParentForm::Existing(), nullptr);
  EXPECT_FALSE(orphan.Control()->HasParent());
  orphan.SetCaption(u"still here");
  EXPECT_EQ(orphan.Caption(), u"still here");
}

TEST(DialogControlTest, ChildrenAndStateLiveInTheControl) {
  Report report;
  auto* page = new DialogPage(&report);
  auto* button = new ButtonControl(page);
  EXPECT_TRUE(button->IsAcceptAsChild(page));
  // This answers a question and does not guard construction: the test above builds a button on a
  // ReportPage without being refused.
  EXPECT_FALSE(button->IsAcceptAsChild(new ReportPage(&report)));
  EXPECT_FALSE(button->IsAcceptControls());  // a button holds no controls
  button->SetEnabled(false);
  button->SetHint(u"Short|Long text");
  button->SetColor(0x0000FF);  // red in the low byte
  EXPECT_FALSE(button->Button().Enabled());
  EXPECT_EQ(button->Hint(), u"Short|Long text");
  EXPECT_EQ(button->Color(), 0x0000FFu);
  button->SetVisible(false);
  EXPECT_FALSE(button->Control()->Visible());

  WebSubmitControlModel model;
  button->SetCaption(u"Go");
  button->SetBounds(4, 5, 60, 20);
  ASSERT_NE(button->GetWebControlModelClass(), nullptr);
  // GetWebControlModelClass returns a factory, and the second pair of parentheses calls it. The
  // model dies at the end of this expression, so the cast pointer may be compared but not kept.
  EXPECT_NE(dynamic_cast<WebSubmitControlModel*>(button->GetWebControlModelClass()().get()),
            nullptr);
  button->LoadDataToControlModel(model);
  EXPECT_EQ(model.Left, 4);
  EXPECT_EQ(model.Width, 60);
  EXPECT_EQ(model.Caption, u"Go");
  EXPECT_FALSE(model.Enabled);
  EXPECT_FALSE(model.Visible);
  EXPECT_EQ(model.Color, 0x0000FFu);
}

TEST(DialogControlTest, TheDesignerDrawsThePaintedControlAtItsScaledPlace) {
  Report report;
  auto* button = new ButtonControl(new DialogPage(&report));
  // Drawn at a scale of 2 this covers pixels 20 to 100 across and 10 to 50 down. With the offsets
  // of 30 applied it would start at 50, 40 instead.
  button->SetBounds(10, 5, 40, 20);
  platform::graphics::ImageCanvas canvas(200, 100);
  canvas.GetBrush().Color = 0xFFFFFF;
  canvas.FillRect({0, 0, 200, 100});
  button->Draw(canvas, 2, 2, 30, 30);  // offsets are not applied
  // Read back from the filled canvas, outside the button, so the comparisons do not depend on how
  // the canvas stores a colour.
  const uint32_t white = canvas.Pixel(0, 0);
  EXPECT_EQ(canvas.Pixel(19, 9), white);
  EXPECT_EQ(canvas.Pixel(100, 50), white);  // just past 20 + 80, 10 + 40
  int painted = 0;
  for (int y = 10; y < 50; ++y)
    for (int x = 20; x < 100; ++x) painted += canvas.Pixel(x, y) != white;
  EXPECT_GT(painted, 80 * 40 / 2);
}

TEST(DialogPageTest, ShowModalReturnsTheResultOfTheButtonThatClosedIt) {
  DialogScriptReport s(
      u"procedure Shown(Sender: Variant);\nbegin Note('show') end;\n"
      u"procedure MayClose(Sender: Variant; var CanClose: Boolean);\n"
      u"begin Note('query'); CanClose := True end;\n");
  ASSERT_TRUE(s.Prepare()) << core::U8(s.report.Errors().Text());
  auto* page = new DialogPage(&s.report);
  page->OnShow = u"Shown";
  page->OnCloseQuery = u"MayClose";
  page->SetCaption(u"Options");
  page->SetBounds(0, 0, 300, 200);
  auto* ok = new ButtonControl(page);
  ok->SetModalResult(ui::ModalResult::OK);
  // The click has to be queued before ShowModal, which does not return until the dialog closes;
  // its message loop then runs the click. Posted afterwards, it would never be reached.
  ui::PostToUiThread([ok] { ok->Button().Click(); });
  EXPECT_EQ(page->ShowModal(), ui::ModalResult::OK);
  EXPECT_FALSE(FormOf(*page)->Visible());
  EXPECT_EQ(FormOf(*page)->Caption(), u"Options");
  EXPECT_EQ(s.notes, (std::vector<String>{u"show", u"query"}));
  EXPECT_EQ(page->ModalResult(), ui::ModalResult::OK);
}

TEST(DialogPageTest, TheFormsKeysReachThePageHandlersFirst) {
  DialogScriptReport s(
      u"procedure PageKey(Sender: Variant; var Key: String);\n"
      u"begin Note('page ' + Key); Key := '' end;\n"
      u"procedure ButtonKey(Sender: Variant; var Key: String);\nbegin Note('button') end;\n");
  ASSERT_TRUE(s.Prepare()) << core::U8(s.report.Errors().Text());
  auto* page = new DialogPage(&s.report);
  page->OnKeyPress = u"PageKey";
  auto* button = new ButtonControl(page);
  button->OnKeyPress = u"ButtonKey";
  page->Initialize();
  // The key goes to the button, yet PageKey sees it first. It notes the key, then empties it, so
  // ButtonKey gets nothing and adds no note.
  ui::SendKey(*button->Control(), 'K', u'k');
  EXPECT_EQ(s.notes, (std::vector<String>{u"page k"}));  // the page took the key
}

TEST(DialogPageTest, ATemplateKeepsTheDialogAndItsControls) {
  Report report;
  auto* page = new DialogPage(&report);
  page->SetName(u"Dialog1");
  page->SetCaption(u"Choose");
  page->SetClientWidth(320);
  page->SetClientHeight(180);
  page->SetBorderStyle(DialogBorderStyle::bsDialog);
  page->OnShow = u"Shown";
  auto* button = new ButtonControl(page);
  button->SetName(u"OkButton");
  button->SetCaption(u"OK");
  button->SetBounds(12, 140, 75, 25);
  button->SetModalResult(ui::ModalResult::OK);
  button->OnClick = u"Clicked";
  core::MemoryStream stream;
  report.SaveToStream(stream);
  const std::string text(stream.Data().begin(), stream.Data().end());

  Report copy;
  stream.SetPosition(0);
  copy.LoadFromStream(stream);
  // A null here means either that the name was not found or that the object came back as another
  // class; the asserts stop the test before it is used.
  auto* page2 = dynamic_cast<DialogPage*>(copy.FindObject(u"Dialog1"));
  auto* button2 = dynamic_cast<ButtonControl*>(copy.FindObject(u"OkButton"));
  ASSERT_NE(page2, nullptr) << text;
  ASSERT_NE(button2, nullptr) << text;
  EXPECT_EQ(page2->Caption(), u"Choose");
  EXPECT_EQ(page2->ClientWidth(), 320);
  EXPECT_EQ(page2->ClientHeight(), 180);
  EXPECT_EQ(page2->BorderStyle(), DialogBorderStyle::bsDialog);
  EXPECT_EQ(page2->OnShow, u"Shown");
  EXPECT_EQ(button2->Caption(), u"OK");
  EXPECT_EQ(button2->Left(), 12);
  EXPECT_EQ(button2->Top(), 140);
  EXPECT_EQ(button2->ModalResult(), ui::ModalResult::OK);
  EXPECT_EQ(button2->OnClick, u"Clicked");
  // The loaded position must have reached the toolkit control too, not just the object's own
  // field; 12 units are 12 pixels at the default resolution.
  EXPECT_EQ(button2->Control()->Bounds().Left, 12);
  EXPECT_TRUE(button2->Control()->HasParent());
}

}  // namespace
}  // namespace qv::report
