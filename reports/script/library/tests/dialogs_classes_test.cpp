// The dialogs bindings through scripts, answered by presenters: MessageDlg gives the modal
// result of the pressed button (6 for Yes, 7 for No), the input boxes give the text or the
// default, and the common dialogs hand their settings to the platform dialog and back.
#include <gtest/gtest.h>

#include "platform/ui/common_dialogs.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/services/message_dialog.h"
#include "reports/script/library/tests/library_test_support.h"

namespace qv::script {
namespace {

namespace lt = library_test;
namespace ui = platform::ui;

// Presses the button whose caption is `answer`, and answers input boxes with `input` (or
// cancels them when it is empty).
class ScriptDialogAnswers : public ui::MessageDialogPresenter,
                            public ui::FileDialogPresenter,
                            public ui::CommonDialogPresenter {
 public:
  // Tests set Answer and Input between runs. Seen gathers text from every call until a test clears
  // it, so its order is the order in which dialogs were presented.
  std::u16string Answer, Input, Seen;
  int Present(const ui::MessageDialogRequest& r) override {
    // The captions are logged in a loop of their own because the search below returns at the first
    // match and would cut the list short.
    for (const auto& b : r.buttons) {
      Seen += b.caption + u";";
    }
    for (const auto& b : r.buttons)
      if (b.caption == Answer) return b.modalResult;
    // No button carries the wanted caption, so no modal result is given.
    return 0;
  }
  bool PresentInput(const ui::InputDialogRequest& r, core::String& text) override {
    // Logged before the cancel check, so cancelled boxes appear in Seen too.
    Seen += r.title + u"/" + r.prompt + u"/" + r.defaultText + u";";
    // On cancel `text` stays untouched, which lets the test see that the script's own variable
    // keeps its value.
    if (Input.empty()) return false;
    text = Input;
    return true;
  }
  core::String PresentOpen(const ui::OpenDialogRequest& r) override {
    Seen += r.Filter + u"@" + core::IntToStr(r.FilterIndex) + u";";
    return u"/tmp/chosen.txt";
  }
  bool PresentColor(ui::ColorDialogRequest& r) override {
    // Changing the incoming colour instead of setting a fixed one checks both directions: clRed is
    // 255, so the script must read back 256.
    r.Color = r.Color + 1;
    return true;
  }
  bool PresentFont(ui::FontDialogRequest& r) override {
    r.Bold = true;
    return true;
  }
  bool PresentPrint(ui::PrintDialogRequest& r) override {
    r.Range = ui::PrintRange::PageNums;
    r.FromPage = 2;
    r.ToPage = 3;
    return true;
  }
  bool PresentPrinterSetup(ui::PrintDialogRequest&) override { return false; }
};

class DialogBindingsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each setter returns the presenter it replaces, which TearDown needs.
    oldMessage_ = ui::SetMessageDialogPresenter(&answers_);
    oldFile_ = ui::SetFileDialogPresenter(&answers_);
    oldCommon_ = ui::SetCommonDialogPresenter(&answers_);
  }
  void TearDown() override {
    // Restoring is required because answers_ dies with the fixture, and the process-wide pointers
    // would otherwise outlive it.
    ui::SetMessageDialogPresenter(oldMessage_);
    ui::SetFileDialogPresenter(oldFile_);
    ui::SetCommonDialogPresenter(oldCommon_);
  }
  ScriptDialogAnswers answers_;
  ui::MessageDialogPresenter* oldMessage_ = nullptr;
  ui::FileDialogPresenter* oldFile_ = nullptr;
  ui::CommonDialogPresenter* oldCommon_ = nullptr;
};

TEST_F(DialogBindingsFixture, MessageDlgAndInputBoxes) {
  const char* ask =
      "var r: Variant; begin r := MessageDlg('Go on?', mtConfirmation, mbYes + mbNo, 0) end.";
  answers_.Answer = u"Yes";
  auto out = lt::Run(ask);
  ASSERT_TRUE(out.Compiled) << out.Error;
  EXPECT_EQ(out.Result, "6");
  answers_.Answer = u"No";
  EXPECT_EQ(lt::Run(ask).Result, "7");
  // Two runs, each offering both buttons in the order Yes, No, whichever one is pressed.
  EXPECT_EQ(answers_.Seen, u"Yes;No;Yes;No;");

  answers_.Seen.clear();
  answers_.Input.clear();
  const char* boxes =
      "var r: Variant; s: String; begin s := 'start'; r := InputBox('C', 'P', 'dflt') + ' ' + "
      "VarToStr(InputQuery('C2', 'P2', s)) + ' ' + s end.";
  // With both boxes cancelled, InputBox falls back to its default, while InputQuery returns False
  // and leaves s at 'start'.
  EXPECT_EQ(lt::Run(boxes).Result, "dflt False start");
  answers_.Input = u"typed";
  EXPECT_EQ(lt::Run(boxes).Result, "typed True typed");
  // InputQuery passes the current value of s as its default text. The last entry shows 'start'
  // again because the second run assigns s afresh before asking.
  EXPECT_EQ(answers_.Seen, u"C/P/dflt;C2/P2/start;C/P/dflt;C2/P2/start;");
}

TEST_F(DialogBindingsFixture, CommonDialogs) {
  const auto out = lt::Run(
      "var o: TOpenDialog; c: TColorDialog; f: TFontDialog; p: TPrintDialog; s: "
      "TPrinterSetupDialog; r: Variant; begin o := TOpenDialog.Create(nil); o.Filter := 'Text "
      "(*.txt)|*.txt'; o.FilterIndex := 1; o.Options := ofFileMustExist + ofHideReadOnly; if "
      "o.Execute then r := o.FileName; c := TColorDialog.Create(nil); c.Color := clRed; "
      "c.Execute; r := r + ' ' + IntToStr(c.Color); f := TFontDialog.Create(nil); f.Execute; r "
      ":= r + ' ' + IntToStr(f.Font.Style); p := TPrintDialog.Create(nil); p.Options := "
      "poPageNums; p.Execute; r := r + ' ' + IntToStr(p.PrintRange) + IntToStr(p.FromPage) + "
      "IntToStr(p.ToPage); s := TPrinterSetupDialog.Create(nil); r := r + ' ' + "
      "VarToStr(s.Execute) + ' ' + IntToStr(ofEnableSizing) + ' ' + IntToStr(cdSolidColor) + "
      "IntToStr(fdNoVectorFonts) + IntToStr(mbNoToAll); o.Free; c.Free; f.Free; p.Free; s.Free "
      "end.");
  ASSERT_TRUE(out.Compiled) << out.Error;
  EXPECT_EQ(out.Thrown, "");
  // After the path and colour, 1 is the bold style and 223 is PrintRange 2 with pages 2 to 3. The
  // refused printer setup gives False. The last group joins three constants: 8, 1024 and 256.
  EXPECT_EQ(out.Result, "/tmp/chosen.txt 256 1 223 False 524288 81024256");
  // The open dialog is the only one of these whose presenter writes to Seen, so a single entry
  // proves that the filter and its index arrived.
  EXPECT_EQ(answers_.Seen, u"Text (*.txt)|*.txt@1;");
}

}  // namespace
}  // namespace qv::script
