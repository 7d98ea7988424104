/*
 * Checks message and input boxes, the progress window, the combo box, forms, input handlers,
 * anchors and the settings folder through the widget classes' public calls. The dialog tests put a
 * recorder in place of the visible box: they set its answer first, make the call and then read the
 * recorded request. The modal tests post their action before ShowModal, because that call returns
 * only once the form has a result, so the posted code runs inside its loop. Tests of focus and
 * window position show the window and call ProcessEvents before they measure.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <cstdlib>

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/application.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/controls.h"
#include "platform/ui/input_events.h"
#include "platform/ui/progress_window.h"
#include "platform/ui/qt_bridge.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/services/paths.h"
#include "platform/ui/widget.h"
#include "tests/support/message_dialogs.h"
#include "tests/support/temp_dir.h"

namespace qv::platform::ui {
namespace {

// Captions are dealt out along the standard button order, not along the caller's set. The set here
// begins with Cancel, yet the first caption goes to Yes and the second to No.
TEST(MessageDialog, CaptionsFollowTheStandardOrderByIdentity) {
  test::MessageDialogRecorder dialogs;
  dialogs.Result = ModalResult::No;
  const String two[] = {u"Da", u"Ne"};
  // The set is given out of order; the dialog still creates Yes, No, Cancel.
  const int r = MessageDlg(u"Save?", MsgDlgType::Warning,
                           {MsgDlgBtn::Cancel, MsgDlgBtn::No, MsgDlgBtn::Yes}, two);
  EXPECT_EQ(r, ModalResult::No);
  const auto& b = dialogs.Last().buttons;
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(b[0].kind, MsgDlgBtn::Yes);
  EXPECT_EQ(b[0].caption, u"Da");
  // The literal numbers pin the result values themselves. A comparison with the ModalResult names
  // would still pass if the constants were renumbered.
  EXPECT_EQ(b[0].modalResult, 6);
  EXPECT_EQ(b[1].caption, u"Ne");
  EXPECT_EQ(b[1].modalResult, 7);
  EXPECT_EQ(b[2].caption, u"Cancel");  // no third caption: the standard one stays
  EXPECT_EQ(b[2].modalResult, 2);
  // MessageDlg takes no title, so the box carries the application's own.
  EXPECT_EQ(dialogs.Last().title, ApplicationTitle());

  // With as many captions as buttons even Cancel loses its standard text. The Cyrillic strings
  // also show that captions arrive unchanged outside ASCII.
  const String three[] = {u"Да", u"Не", u"Откажи"};
  MessageDlg(u"Save?", MsgDlgType::Warning, {MsgDlgBtn::Yes, MsgDlgBtn::No, MsgDlgBtn::Cancel},
             three);
  EXPECT_EQ(dialogs.Last().buttons[2].caption, u"Откажи");

  // OK and Cancel: captions go to OK first, since OK precedes Cancel in the standard order.
  const String one[] = {u"U redu"};
  MessageDlg(u"x", MsgDlgType::Information, {MsgDlgBtn::Cancel, MsgDlgBtn::OK}, one);
  EXPECT_EQ(dialogs.Last().buttons[0].kind, MsgDlgBtn::OK);
  EXPECT_EQ(dialogs.Last().buttons[0].caption, u"U redu");
  EXPECT_EQ(dialogs.Last().buttons[0].modalResult, 1);
}

// MessageBox differs from MessageDlg in taking a title, but it orders the buttons in the same way:
// the set {No, Yes} comes out with Yes first.
TEST(MessageDialog, CaptionedBoxesAndInputBoxesGoThroughThePresenter) {
  test::MessageDialogRecorder dialogs;
  dialogs.Result = ModalResult::Yes;
  EXPECT_EQ(MessageBox(u"Allow?", u"Permission Request", MsgDlgType::Warning,
                       {MsgDlgBtn::No, MsgDlgBtn::Yes}),
            ModalResult::Yes);
  EXPECT_EQ(dialogs.Last().title, u"Permission Request");
  EXPECT_EQ(dialogs.Last().message, u"Allow?");
  ASSERT_EQ(dialogs.Last().buttons.size(), 2u);
  EXPECT_EQ(dialogs.Last().buttons[0].caption, u"Yes");

  // The string goes both ways: its value on entry becomes the request's default text, and an
  // accepted box overwrites it.
  String text = u"proposed";
  dialogs.InputDefault = u"typed";
  EXPECT_TRUE(InputQuery(u"Title", u"Line one:\nline two", text));
  EXPECT_EQ(text, u"typed");
  ASSERT_EQ(dialogs.Inputs.size(), 1u);
  EXPECT_EQ(dialogs.Inputs.back().title, u"Title");
  EXPECT_EQ(dialogs.Inputs.back().prompt, u"Line one:\nline two");
  EXPECT_EQ(dialogs.Inputs.back().defaultText, u"proposed");
  // With no InputDefault the recorder answers as a cancelled box does, and InputQuery returns
  // false.
  dialogs.InputDefault.reset();
  EXPECT_FALSE(InputQuery(u"Title", u"Prompt", text));
  EXPECT_EQ(text, u"typed");  // Cancel leaves the text alone
}

TEST(ProgressWindow, StartTickMessageAndCancel) {
  ProgressWindow progress;
  progress.Start(3, u"Please wait");
  // Start brings the window up by itself; no separate show call is needed.
  EXPECT_TRUE(progress.Visible());
  EXPECT_EQ(progress.Message(), u"Please wait");
  // Five ticks on a range of 3: the last two leave the position where it is.
  for (int i = 0; i < 5; ++i) progress.Tick();
  EXPECT_EQ(progress.Position(), 3);  // never past the maximum
  progress.SetMessage(u"Exporting page 2");
  EXPECT_EQ(progress.Message(), u"Exporting page 2");
  EXPECT_FALSE(progress.Stopped());
  progress.Cancel();
  EXPECT_TRUE(progress.Stopped());
  progress.Start(1, u"again");  // a new start forgets the cancel
  EXPECT_FALSE(progress.Stopped());
}

// Sorting happens on insertion, so an index is not the order of adding: the Cyrillic item goes in
// first and ends at index 2. Code that needs a certain item should look it up by its code after
// the last insert.
TEST(ComboBox, SortedItemsWithCodes) {
  ComboBox c;
  c.SetSorted(true);
  c.AddItem(u"Српски (ћирилица)", u"srb_cyr");
  c.AddItem(u"English", u"eng");
  c.AddItem(u"Srpski (latinica)", u"srb_lat");
  ASSERT_EQ(c.Count(), 3);
  EXPECT_EQ(c.ItemCode(0), u"eng");
  EXPECT_EQ(c.ItemCode(1), u"srb_lat");
  EXPECT_EQ(c.ItemCode(2), u"srb_cyr");
  EXPECT_EQ(c.ItemIndex(), -1);              // adding selects nothing
  // A failed lookup gives -1, the same value that ItemIndex has when nothing is selected.
  EXPECT_EQ(c.IndexOfCode(u"SRB_LAT"), -1);  // codes match exactly
  c.SetItemIndex(c.IndexOfCode(u"srb_lat"));
  EXPECT_EQ(c.ItemCaption(c.ItemIndex()), u"Srpski (latinica)");
}

// Setting a result while the loop runs is enough to end it. ShowModal returns that same value and
// the form is hidden afterwards, without a call to Close.
TEST(Form, ModalResultClosesTheModalLoop) {
  Form f;
  f.SetCaption(u"Modal");
  PostToUiThread([&] { f.SetModalResult(ModalResult::OK); });
  EXPECT_EQ(f.ShowModal(), ModalResult::OK);
  EXPECT_FALSE(f.Visible());
}

// Escape closes a dialog as Cancel does, also while the focus is in an edit box of it.
TEST(Form, EscapeCancelsADialog) {
  Form f;
  Edit name;
  name.SetParent(f, Align::Top);
  PostToUiThread([&] {
    // The key is sent to the edit's native widget and not to the form, so the test fails if the
    // edit box keeps Escape to itself.
    QWidget* edit = NativeWidget(name);
    edit->setFocus();
    // sendEvent delivers the event before it returns and does not take ownership, so the event can
    // live on the stack. postEvent would need one from the heap.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(edit, &press);
  });
  EXPECT_EQ(f.ShowModal(), ModalResult::Cancel);
  EXPECT_FALSE(f.Visible());
}

TEST(Form, SizeToContentFitsTheControlsLaidOutInCode) {
  Form dialog;
  dialog.SetSize(600, 500);
  Edit name, hidden;
  Button ok(u"OK");
  PlaceControl(name, dialog, 10, 12, 200);
  PlaceControl(ok, dialog, 130, 60, 80, 26);
  PlaceControl(hidden, dialog, 10, 90, 250);  // shown later: counted already
  hidden.SetVisible(false);
  dialog.SizeToContent();
  // The farthest right edge is that of the hidden edit, 10 + 250 = 260, and its bottom is 90 + 24
  // = 114, with 24 as the height it has when none is given. The margins added there, 10 and 12,
  // equal the left and top offsets of `name`, the control nearest the corner.
  EXPECT_EQ(dialog.ClientWidth(), 260 + 10);
  EXPECT_EQ(dialog.ClientHeight(), 114 + 12);

  // Aligned children follow the window's size: without free ones the size stays.
  Form docked;
  docked.SetSize(300, 200);
  Container client;
  client.SetParent(docked, Align::Client);
  docked.SizeToContent();
  EXPECT_EQ(docked.ClientWidth(), 300);
  EXPECT_EQ(docked.ClientHeight(), 200);
}

TEST(Form, AWindowWithoutAPlaceOpensOverTheWindowTheUserWorksIn) {
  Form main;
  main.SetSize(500, 400);  // inside the test screen (800 x 600)
  main.MoveTo(150, 100);
  main.ShowWindow();
  ProcessEvents();
  const Rect m = main.FrameBounds();
  const auto centredOverMain = [&](const Form& f) {
    const Rect d = f.FrameBounds();
    // Centres are compared doubled, as 2 * Left + Width, to stay in whole numbers, so the
    // tolerances of 20 and 40 pixels are doubled as well. A frame at 150 with width 500 gives 800,
    // and a frame of width 300 matches it exactly at 250, since 500 + 300 = 800.
    return std::abs((2 * d.Left + d.Width) - (2 * m.Left + m.Width)) <= 2 * 20 &&
           std::abs((2 * d.Top + d.Height) - (2 * m.Top + m.Height)) <= 2 * 40;
  };
  Form find;
  find.SetSize(300, 120);
  find.ShowWindow();
  ProcessEvents();
  EXPECT_TRUE(centredOverMain(find))
      << find.FrameBounds().Left << "," << find.FrameBounds().Top << " " << find.FrameBounds().Width
      << "x" << find.FrameBounds().Height << " over " << m.Left << "," << m.Top << " " << m.Width
      << "x" << m.Height;
  // Hidden before the next dialog opens, so that `main` is the one window left for it to centre
  // over.
  find.Hide();

  Form options;
  options.SetSize(260, 200);
  bool centred = false;
  // The place can only be measured while the dialog is open, so it is taken inside the modal loop
  // and judged after ShowModal returns.
  PostToUiThread([&] {
    centred = centredOverMain(options);
    options.SetModalResult(ModalResult::OK);
  });
  options.ShowModal();
  EXPECT_TRUE(centred);

  // A window placed by its own code keeps its place.
  Form placed;
  placed.SetSize(100, 100);
  placed.MoveTo(10, 20);
  placed.ShowWindow();
  ProcessEvents();
  EXPECT_EQ(placed.FrameBounds().Left, 10);
}

TEST(Form, TheActiveControlTakesTheFocus) {
  Form f;
  f.SetSize(400, 200);
  Button close(u"X");
  Edit first, document;
  PlaceControl(close, f, 10, 10, 40);
  PlaceControl(first, f, 10, 50, 100);
  PlaceControl(document, f, 10, 90, 100);
  close.SetFocusable(false);
  EXPECT_FALSE(close.Focusable());
  EXPECT_TRUE(document.Focusable());
  // `first` was placed before `document`, so focus on `document` shows that the active control was
  // honoured and not just the first edit box taken.
  f.SetActiveControl(&document);
  f.ShowWindow();
  ProcessEvents();
  f.FocusActiveControl();
  ProcessEvents();
  EXPECT_TRUE(document.HasFocusWithin());
  EXPECT_FALSE(first.HasFocusWithin());
}

// Close asks OnCloseQuery first, and a refusal leaves the window open with nothing freed. Once
// allowed, CloseAction::Free hides the form and calls OnFreeRequested one time. The form does not
// delete itself, which is why it can be a local variable here and still be asked for Visible
// afterwards.
TEST(Form, CloseQueryCanRefuseAndCloseHandlerCanFree) {
  Form f;
  bool mayClose = false;
  int freed = 0;
  f.OnCloseQuery = [&] { return mayClose; };
  f.OnClose = [](CloseAction& a) { a = CloseAction::Free; };
  f.OnFreeRequested = [&] { ++freed; };
  f.ShowWindow();
  f.Close();
  EXPECT_TRUE(f.Visible());
  EXPECT_EQ(freed, 0);
  mayClose = true;
  f.Close();
  EXPECT_FALSE(f.Visible());
  EXPECT_EQ(freed, 1);
}

TEST(Form, EmbeddedFormFillsItsContainerAndSurvivesIt) {
  // The container is on the heap so that it can be destroyed while the form is still alive.
  auto container = std::make_unique<Container>();
  Form f;
  f.EmbedIn(container.get());
  EXPECT_EQ(f.EmbeddedIn(), container.get());
  container->SetSize(300, 200);
  container->Show();
  f.ShowWindow();
  ProcessEvents();
  // The form was given no size of its own; both numbers come from the container.
  EXPECT_EQ(f.Width(), 300);
  EXPECT_EQ(f.Height(), 200);
  f.EmbedIn(nullptr);
  container.reset();  // the form left the container first, so it lives on
  f.SetCaption(u"still here");
  EXPECT_EQ(f.Caption(), u"still here");
}

// A handler sees a key twice, as KeyDown with Key and then as KeyPress with Char, and changes the
// outcome by writing to the event. Zero swallows the key and another character replaces the typed
// one. Here a turns into b, x is dropped, c passes and Ctrl+D ends at key down, which leaves "bc".
TEST(WidgetInput, KeyHandlersChangeOrSuppressWhatIsTyped) {
  Form form;
  Edit edit;
  edit.SetParentWidget(&form);
  edit.SetBounds({0, 0, 100, 24});
  std::vector<uint16_t> downs;
  SetInputHandler(edit, [&](InputEvent& e) {
    if (e.Type == InputEvent::Kind::KeyDown) {
      downs.push_back(e.Key);
      if (e.Shift & ShiftBits::Ctrl) e.Key = 0;
    } else if (e.Type == InputEvent::Kind::KeyPress) {
      if (e.Char == u'x') e.Char = 0;
      if (e.Char == u'a') e.Char = u'b';
    }
  });
  SendKey(edit, 'A', u'a');
  SendKey(edit, 'X', u'x');
  SendKey(edit, 'C', u'c');
  SendKey(edit, 'D', u'd', ShiftBits::Ctrl);  // taken at key down: nothing typed
  EXPECT_EQ(edit.Text(), u"bc");
  // Dropping a character later does not undo its key down, and D is listed because the handler
  // records the key before it clears it.
  EXPECT_EQ(downs, (std::vector<uint16_t>{'A', 'X', 'C', 'D'}));

  // With key preview the form sees its controls' keys first and can take them.
  std::vector<char16_t> seen;
  SetInputHandler(form, [&](InputEvent& e) {
    if (e.Type != InputEvent::Kind::KeyPress) return;
    seen.push_back(e.Char);
    if (e.Char == u'z') e.Char = 0;
  });
  // Preview adds the form's handler in front of the edit's own, which stays installed. The form
  // drops z, while e passes both and is typed.
  form.SetKeyPreview(true);
  SendKey(edit, 'Z', u'z');
  SendKey(edit, 'E', u'e');
  EXPECT_EQ(seen, (std::vector<char16_t>{u'z', u'e'}));
  EXPECT_EQ(edit.Text(), u"bce");
  form.SetKeyPreview(false);
  SendKey(edit, 'F', u'f');
  // With preview off the form no longer hears of the edit's keys, so f is not added to the list.
  EXPECT_EQ(seen.size(), 2u);
}

TEST(WidgetInput, ClicksAreAPressAndReleaseOverTheWidget) {
  Form form;
  Container panel;
  panel.SetParentWidget(&form);
  panel.SetBounds({10, 10, 50, 50});
  std::vector<std::string> log;
  SetInputHandler(panel, [&](InputEvent& e) {
    using K = InputEvent::Kind;
    if (e.Type == K::MouseDown)
      log.push_back("down " + std::to_string(e.Shift) + " " + std::to_string(e.X) + "," +
                    std::to_string(e.Y));
    if (e.Type == K::MouseUp) log.push_back("up");
    if (e.Type == K::Click) log.push_back("click");
    if (e.Type == K::DblClick) log.push_back("dbl");
    if (e.Type == K::MouseMove) log.push_back("move");
  });
  SendMouse(panel, MouseAction::Down, MouseButton::Left, 3, 4, ShiftBits::Shift);
  SendMouse(panel, MouseAction::Up, MouseButton::Left, 3, 4);
  SendMouse(panel, MouseAction::DoubleClick, MouseButton::Left, 3, 4);
  SendMouse(panel, MouseAction::Down, MouseButton::Left, 3, 4);
  SendMouse(panel, MouseAction::Up, MouseButton::Left, 80, 80);  // released outside
  SendMouse(panel, MouseAction::Move, MouseButton::Left, 5, 5);  // no button held
  // The number after "down" is the shift state: the held left button counts 8 and the Shift key 1,
  // so the first press gives 9 and the later one 8. A click follows its release, and a double
  // click arrives as "dbl" with no "down" of its own. The release at 80,80 lies outside the 50 x
  // 50 panel, so it is reported as "up" but makes no click.
  EXPECT_EQ(log, (std::vector<std::string>{"down 9 3,4", "up", "click", "dbl", "down 8 3,4", "up",
                                           "move"}));
}

TEST(WidgetPlacement, AnchoredChildrenFollowTheirParentsSize) {
  Form form;
  form.SetSize(200, 100);
  Button stretched, pinned, plain;
  for (Button* b : {&stretched, &pinned, &plain}) {
    b->SetParentWidget(&form);
    b->SetBounds({10, 10, 50, 20});
  }
  stretched.SetAnchors(AnchorSide::Left | AnchorSide::Top | AnchorSide::Right);
  pinned.SetAnchors(AnchorSide::Right | AnchorSide::Bottom);
  form.SetSize(260, 130);
  // The form grew by 60 x 30. Anchored left and right, the first button keeps both distances and
  // widens from 50 to 110. Anchored right and bottom, the second keeps its size and moves to 10 +
  // 60 = 70 and 10 + 30 = 40. The third has no anchors set and stays in place.
  EXPECT_EQ(stretched.Bounds(), (Rect{10, 10, 110, 20}));
  EXPECT_EQ(pinned.Bounds(), (Rect{70, 40, 50, 20}));
  EXPECT_EQ(plain.Bounds(), (Rect{10, 10, 50, 20}));
  // Taken out of its parent the widget becomes a window of its own.
  plain.SetParentWidget(nullptr);
  EXPECT_FALSE(plain.HasParent());
  EXPECT_TRUE(stretched.HasParent());
}

TEST(Paths, RoamingFolderFollowsXdgConfigHomeOnlyWhenAbsolute) {
  {
    test::ScopedEnv env("XDG_CONFIG_HOME", "/tmp/cfg/");
    // The trailing slash is cut, so a caller adds its own separator before a file name.
    // ProgramFolder, checked at the end, does end with one.
    EXPECT_EQ(RoamingAppDataFolder(), u"/tmp/cfg");
  }
  {
    // The XDG rules call for ignoring a relative path here, so the folder falls back to .config
    // below HOME.
    test::ScopedEnv env("XDG_CONFIG_HOME", "relative/cfg");
    test::ScopedEnv home("HOME", "/home/u");
    EXPECT_EQ(RoamingAppDataFolder(), u"/home/u/.config");
  }
  EXPECT_TRUE(core::EndsWith(ProgramFolder(), u"/"));
}

}  // namespace
}  // namespace qv::platform::ui
