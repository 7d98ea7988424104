// The event adapters: each signature's arguments reach the handler in order and its
// by-reference parameters come back converted; handlers with too few or too many
// parameters; an exception in a handler copies nothing back.
#include <gtest/gtest.h>

#include "platform/components/component.h"
#include "reports/script/library/events.h"
#include "reports/script/library/tests/library_test_support.h"

namespace qv::script {
namespace {

namespace lib = library;
namespace fd = report::foundation;

// A host object with one event of each signature.
class EventTestHost : public platform::components::Component {
 public:
  core::String ClassName() const override { return u"TEventTestHost"; }
  lib::NotifyMethod OnNotify;
  lib::MouseMethod OnMouse;
  lib::MouseMoveMethod OnMouseMove;
  lib::KeyMethod OnKey;
  lib::KeyPressMethod OnKeyPress;
  lib::CloseMethod OnClose;
  lib::CloseQueryMethod OnCloseQuery;
  lib::CanResizeMethod OnCanResize;
  lib::DatasetNotifyMethod OnDataset;
  lib::FilterRecordMethod OnFilter;
  lib::FieldGetTextMethod OnGetText;
};

class EventAdapterFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    lib::RegisterScriptLibrary();
    script_.AddRTTI();
    ClassVariable* cls = script_.AddClass(u"TEventTestHost", u"TComponent");
    using H = EventTestHost;
    cls->AddEvent(u"OnNotify", lib::EventSlot<lib::NotifyEvent, H>(&H::OnNotify));
    cls->AddEvent(u"OnMouse", lib::EventSlot<lib::MouseEvent, H>(&H::OnMouse));
    cls->AddEvent(u"OnMouseMove", lib::EventSlot<lib::MouseMoveEvent, H>(&H::OnMouseMove));
    cls->AddEvent(u"OnKey", lib::EventSlot<lib::KeyEvent, H>(&H::OnKey));
    cls->AddEvent(u"OnKeyPress", lib::EventSlot<lib::KeyPressEvent, H>(&H::OnKeyPress));
    cls->AddEvent(u"OnClose", lib::EventSlot<lib::CloseEvent, H>(&H::OnClose));
    cls->AddEvent(u"OnCloseQuery", lib::EventSlot<lib::CloseQueryEvent, H>(&H::OnCloseQuery));
    cls->AddEvent(u"OnCanResize", lib::EventSlot<lib::CanResizeEvent, H>(&H::OnCanResize));
    cls->AddEvent(u"OnDataset", lib::EventSlot<lib::DatasetNotifyEvent, H>(&H::OnDataset));
    cls->AddEvent(u"OnFilter", lib::EventSlot<lib::FilterRecordEvent, H>(&H::OnFilter));
    cls->AddEvent(u"OnGetText", lib::EventSlot<lib::FieldGetTextEvent, H>(&H::OnGetText));
    host_.SetName(u"H");
    script_.AddObject(u"H", &host_);
  }
  // Binds `handler` (a procedure in `source`, compiled in a script of its own under the
  // one holding H) to `event` of H.
  void Bind(const std::string& source, const std::string& event) {
    children_.push_back(std::make_unique<Script>());
    children_.back()->SetParent(&script_);
    const auto out =
        library_test::Run(*children_.back(), "var r: Variant;\n" + source + "\nbegin H." + event +
                                                 " := 'Handler' end.");
    ASSERT_TRUE(out.Compiled) << out.Error;
    ASSERT_EQ(out.Thrown, "");
  }
  std::string R() { return core::U8(fd::VarToText(children_.back()->GetVariable(u"r"))); }

  Script script_;
  EventTestHost host_;
  std::vector<std::unique_ptr<Script>> children_;
};

TEST_F(EventAdapterFixture, ArgumentsReachTheHandlerInOrder) {
  Bind(
      "procedure Handler(Sender: TObject; Button, Shift, X, Y: Integer); begin r := "
      "IntToStr(Button) + ',' + IntToStr(Shift) + ',' + IntToStr(X) + ',' + IntToStr(Y); if "
      "Sender = H then r := r + ',H' end;",
      "OnMouse");
  // Client coordinates pass unchanged; shift bits above the low eight are dropped.
  host_.OnMouse(&host_, platform::ui::MouseButton::Middle, 0x105, -3, 40);
  EXPECT_EQ(R(), "2,5,-3,40,H");

  Bind(
      "procedure Handler(Sender: TObject; Shift, X, Y: Integer); begin r := Shift * 1000 + X "
      "+ Y end;",
      "OnMouseMove");
  host_.OnMouseMove(&host_, 4, 7, 9);
  EXPECT_EQ(R(), "4016");

  Bind("procedure Handler(DataSet: TObject); begin r := DataSet end;", "OnDataset");
  host_.OnDataset(&host_);
  EXPECT_EQ(R(), std::to_string(platform::components::ObjectHandle(&host_)));

  Bind("procedure Handler(Sender: TObject); begin r := 'notified' end;", "OnNotify");
  host_.OnNotify(nullptr);
  EXPECT_EQ(R(), "notified");
}

TEST_F(EventAdapterFixture, ByReferenceValuesComeBackConverted) {
  // Several characters give the first; an empty text keeps the key passed in.
  Bind(
      "procedure Handler(Sender: TObject; var Key: Char); begin r := Key; if Key = 'a' then "
      "Key := 'xyz' else Key := '' end;",
      "OnKeyPress");
  char16_t key = u'a';
  host_.OnKeyPress(&host_, key);
  EXPECT_EQ(key, u'x');
  EXPECT_EQ(R(), "a");
  key = u'q';
  host_.OnKeyPress(&host_, key);
  EXPECT_EQ(key, u'q');

  // Key 0 goes back as 0.
  Bind(
      "procedure Handler(Sender: TObject; var Key: Integer; Shift: Integer); begin r := Key; "
      "Key := 0 end;",
      "OnKey");
  uint16_t code = 13;
  host_.OnKey(&host_, code, 0);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(R(), "13");

  // A close query left alone hands back what it received.
  Bind("procedure Handler(Sender: TObject; var CanClose: Boolean); begin r := CanClose end;",
       "OnCloseQuery");
  for (bool start : {true, false}) {
    bool canClose = start;
    host_.OnCloseQuery(&host_, canClose);
    EXPECT_EQ(canClose, start);
  }

  // 0 assigned to Accept gives false.
  Bind("procedure Handler(DataSet: TObject; var Accept: Variant); begin Accept := 0 end;",
       "OnFilter");
  bool accept = true;
  host_.OnFilter(&host_, accept);
  EXPECT_FALSE(accept);

  // A number assigned to Text is stored as its text.
  Bind(
      "procedure Handler(Sender: TObject; var Text: Variant; DisplayText: Boolean); begin if "
      "DisplayText then Text := 42 end;",
      "OnGetText");
  core::String text = u"old";
  host_.OnGetText(&host_, text, true);
  EXPECT_EQ(text, u"42");

  Bind(
      "procedure Handler(Sender: TObject; var Action: Integer); begin r := Action; Action := 2 "
      "end;",
      "OnClose");
  auto action = platform::ui::CloseAction::Hide;
  host_.OnClose(&host_, action);
  EXPECT_EQ(action, platform::ui::CloseAction::Free);
  EXPECT_EQ(R(), "1");

  Bind(
      "procedure Handler(Sender: TObject; var W: Integer; var H: Variant; var Resize: Boolean); "
      "begin W := "
      "W * 2; H := '5'; Resize := False end;",
      "OnCanResize");
  int32_t w = 10, h = 20;
  bool resize = true;
  host_.OnCanResize(&host_, w, h, resize);
  EXPECT_EQ(w, 20);
  EXPECT_EQ(h, 5);
  EXPECT_FALSE(resize);
}

TEST_F(EventAdapterFixture, HandlersWithOtherParameterCountsAndFailures) {
  // Surplus parameters receive Null.
  Bind("procedure Handler(Sender: TObject; Extra: Variant); begin r := VarIsNull(Extra) end;",
       "OnNotify");
  host_.OnNotify(&host_);
  EXPECT_EQ(R(), "True");

  // A handler without the by-reference parameter: reading it back is the list-index error.
  Bind("procedure Handler(Sender: TObject); begin r := 'ran' end;", "OnCloseQuery");
  bool canClose = true;
  try {
    host_.OnCloseQuery(&host_, canClose);
    ADD_FAILURE() << "no error";
  } catch (const core::Exception& e) {
    EXPECT_EQ(core::U8(e.Message()), "List index out of bounds (1)");
  }
  EXPECT_EQ(R(), "ran");

  // An exception inside the handler propagates and nothing is copied back.
  Bind(
      "procedure Handler(Sender: TObject; var Key: Integer; Shift: Integer); begin Key := 1; "
      "RaiseException('stop') end;",
      "OnKey");
  uint16_t code = 65;
  EXPECT_THROW(host_.OnKey(&host_, code, 0), core::Exception);
  EXPECT_EQ(code, 65);

  // Freeing an adapter that another has replaced leaves the slot to the new one; freeing
  // the holder unhooks it.
  Bind(
      "procedure Handler(Sender: TObject; var Key: Integer; Shift: Integer); begin Key := 7 "
      "end;",
      "OnKey");
  children_.erase(children_.end() - 2);
  ASSERT_TRUE(host_.OnKey);
  host_.OnKey(&host_, code, 0);
  EXPECT_EQ(code, 7);
  children_.pop_back();
  EXPECT_FALSE(host_.OnKey);
}

}  // namespace
}  // namespace qv::script
