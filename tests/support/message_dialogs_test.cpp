// The tests' stand-in for the user at the message, input and protection dialogs.
#include "tests/support/message_dialogs.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "platform/ui/services/message_dialog.h"
#include "platform/ui/services/modal_result.h"

namespace {

namespace ui = qv::platform::ui;
using qv::core::String;
using qv::test::MessageDialogRecorder;

// Builds a request with one button per kind, in the order given, so an index in Choices and the
// fall back to the first button follow the list a case names.
ui::MessageDialogRequest Asking(const std::vector<ui::MsgDlgBtn>& kinds) {
  ui::MessageDialogRequest request;
  request.message = u"Go on?";
  for (ui::MsgDlgBtn kind : kinds)
    request.buttons.push_back({kind, ui::StandardButtonCaption(kind), ui::ButtonModalResult(kind)});
  return request;
}

TEST(MessageDialogRecorder, AnswersByTheFirstScriptThatApplies) {
  using B = ui::MsgDlgBtn;
  namespace R = ui::ModalResult;
  // Cases that set more than one script check which of them wins; the others check a single script
  // or the fallback.
  const struct {
    const char* What;
    std::function<void(MessageDialogRecorder&)> Script;
    std::vector<B> Buttons;
    int Answer;
  } cases[] = {
      {"nothing scripted: the first button",
       [](MessageDialogRecorder&) {},
       {B::Yes, B::No},
       R::Yes},
      {"no buttons: closed", [](MessageDialogRecorder&) {}, {}, R::None},
      {"the preferred button",
       [](MessageDialogRecorder& d) { d.Preferred = R::No; },
       {B::Yes, B::No},
       R::No},
      {"the preferred button missing: the first",
       [](MessageDialogRecorder& d) { d.Preferred = R::No; },
       {B::OK, B::Cancel},
       R::OK},
      {"a fixed result, whatever the buttons",
       [](MessageDialogRecorder& d) { d.Result = R::Retry; },
       {B::Yes, B::No},
       R::Retry},
      {"a fixed result also without buttons",
       [](MessageDialogRecorder& d) { d.Result = R::OK; },
       {},
       R::OK},
      {"a chosen index over a fixed result",
       [](MessageDialogRecorder& d) {
         // Index 1 picks No; Retry here would mean that Result was looked at before the queue.
         d.Choices = {1};
         d.Result = R::Retry;
       },
       {B::Yes, B::No},
       R::No},
      {"an index past the last: the last button",
       [](MessageDialogRecorder& d) { d.Choices = {7}; },
       {B::Yes, B::No, B::Cancel},
       R::Cancel},
      {"no buttons keep the chosen index for the next dialog",
       [](MessageDialogRecorder& d) { d.Choices = {1}; },
       {},
       R::None},
      {"the answer function over everything",
       [](MessageDialogRecorder& d) {
         d.Choices = {1};
         d.Result = R::OK;
         // Two buttons give 2 * 100 = 200, which neither the queue nor Result would produce, so
         // the value shows that the function answered. It returns before the queue is read, and
         // the index therefore stays in Choices.
         d.Answer = [](const ui::MessageDialogRequest& r) {
           return static_cast<int>(r.buttons.size()) * 100;
         };
       },
       {B::Yes, B::No},
       200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // A new recorder for each case keeps scripts, queues and requests from leaking into the next
    // one.
    MessageDialogRecorder dialogs;
    c.Script(dialogs);
    // Taken before Present, which may pop the queue; the check below compares against it.
    const size_t queued = dialogs.Choices.size();
    EXPECT_EQ(dialogs.Present(Asking(c.Buttons)), c.Answer);
    ASSERT_EQ(dialogs.Requests.size(), 1u);
    EXPECT_EQ(dialogs.Last().buttons.size(), c.Buttons.size());
    // A chosen index is used up by the dialog it answers, and only by one with buttons.
    const bool used = queued && !dialogs.Answer && c.Buttons.size() != 0;
    EXPECT_EQ(dialogs.Choices.size(), used ? queued - 1 : queued);
  }
  // One index for two dialogs: the first takes No at index 1, and the second, with no Result or
  // Preferred set, falls back to the first button, Yes.
  MessageDialogRecorder dialogs;
  dialogs.Choices = {1};
  EXPECT_EQ(dialogs.Present(Asking({B::Yes, B::No})), R::No);
  EXPECT_EQ(dialogs.Present(Asking({B::Yes, B::No})), R::Yes);  // the queue is empty again
  EXPECT_EQ(dialogs.Messages(), (std::vector<String>{u"Go on?", u"Go on?"}));
}

// Goes through the ui functions instead of calling Present, so it also checks that the recorder is
// the presenter they reach.
TEST(MessageDialogRecorder, StandsInWhileItLivesAndThenGivesBackThePreviousPresenter) {
  MessageDialogRecorder outer;
  {
    // The inner recorder takes the slot from the outer one until the block ends, so the request in
    // between must show up here and not in outer.
    MessageDialogRecorder inner;
    inner.Result = ui::ModalResult::No;
    EXPECT_EQ(ui::MessageBox(u"Replace it?", u"Saving", ui::MsgDlgType::Warning,
                             {ui::MsgDlgBtn::Yes, ui::MsgDlgBtn::No}),
              ui::ModalResult::No);
    ASSERT_EQ(inner.Requests.size(), 1u);
    EXPECT_EQ(inner.Last().title, u"Saving");
    EXPECT_EQ(inner.Last().message, u"Replace it?");
    EXPECT_EQ(inner.Last().type, ui::MsgDlgType::Warning);
    EXPECT_EQ(inner.Last().buttons.size(), 2u);
  }
  EXPECT_TRUE(outer.Requests.empty());
  EXPECT_TRUE(outer.Last().message.empty());  // nothing asked yet
  // The inner recorder is gone by now, so this message reaches outer only if the destructor
  // restored it.
  ui::ShowMessage(u"Done.");
  EXPECT_EQ(outer.Messages(), std::vector<String>{u"Done."});
}

// The steps build on one another: text carries each answer into the next box, and scripts set
// earlier remain unless used up or overruled.
TEST(MessageDialogRecorder, InputAndProtectionBoxesAreAnsweredFromTheirScripts) {
  MessageDialogRecorder dialogs;
  String text = u"proposed";
  // A cancelled box leaves text as it was, which the next request confirms by still carrying
  // "proposed" as its default text.
  EXPECT_FALSE(ui::InputQuery(u"Name", u"Your name:", text));  // nothing scripted: cancelled
  // The queue goes before InputDefault, so the three boxes that follow get "first", a cancel and
  // then "always".
  dialogs.InputTexts = {u"first", std::nullopt};
  dialogs.InputDefault = u"always";
  EXPECT_TRUE(ui::InputQuery(u"Name", u"Your name:", text));
  EXPECT_EQ(text, u"first");
  EXPECT_FALSE(ui::PasswordQuery(u"Password", u"Password:", text));  // the queued cancel
  EXPECT_EQ(text, u"first");
  EXPECT_TRUE(ui::PasswordQuery(u"Password", u"Password:", text));  // the queue is empty
  EXPECT_EQ(text, u"always");
  // The function gets the request as well as the text: the box opens with "always" as its default,
  // so the answer becomes "always!".
  dialogs.InputAnswer = [](const ui::InputDialogRequest& r, String& t) {
    t = r.defaultText + u"!";
    return true;
  };
  EXPECT_TRUE(ui::InputQuery(u"Name", u"Your name:", text));
  EXPECT_EQ(text, u"always!");
  // Cancelled boxes are recorded too, which makes five. Index 1 is the first answered InputQuery
  // and index 2 the cancelled PasswordQuery, the one that sets the password flag.
  ASSERT_EQ(dialogs.Inputs.size(), 5u);
  EXPECT_EQ(dialogs.Inputs[1].defaultText, u"proposed");
  EXPECT_FALSE(dialogs.Inputs[1].password);
  EXPECT_TRUE(dialogs.Inputs[2].password);
  EXPECT_EQ(dialogs.Prompts()[2], u"Password:");

  ui::ProtectionDialogRequest request;
  request.title = u"Protect";
  request.choices = {u"Sort", u"Filter"};
  request.checked = {false, true};
  // A copy, because the box writes its answer into checked while the request keeps the proposed
  // state.
  std::vector<bool> checked = request.checked;
  String password;
  EXPECT_FALSE(ui::ProtectionQuery(request, checked, password));  // cancelled
  dialogs.ProtectionAnswer = [](const ui::ProtectionDialogRequest&, std::vector<bool>& c,
                                String& p) {
    // Both flags are the reverse of the proposed {false, true}, so the check below can't pass on
    // values left unchanged.
    c = {true, false};
    p = u"secret";
    return true;
  };
  EXPECT_TRUE(ui::ProtectionQuery(request, checked, password));
  EXPECT_EQ(checked, (std::vector<bool>{true, false}));
  EXPECT_EQ(password, u"secret");
  ASSERT_EQ(dialogs.Protections.size(), 2u);
  EXPECT_EQ(dialogs.Protections[0].choices, request.choices);
}

}  // namespace
