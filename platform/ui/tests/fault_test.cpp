// Faults that escape an event handler or a window's work: the process goes on, and the
// window whose work failed says so while the other windows are left alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/exception.h"
#include "platform/threading/fault_report.h"
#include "platform/threading/task_dispatcher.h"
#include "platform/ui/controls.h"
#include "platform/ui/info_bar.h"
#include "platform/ui/qt_bridge.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/widget.h"
#include "tests/support/message_dialogs.h"

namespace qv::platform::ui {
namespace {

using namespace std::chrono_literals;

// A task that throws on its worker.
class ThrowingTask final : public threading::ITask {
 public:
  threading::TaskCompletedStatus Run(const threading::TaskCancelCallback&) override {
    throw core::Exception(u"the worker failed");
  }
  void OnComplete(threading::TaskCompletedStatus) override {}
};

// A main window holding two document windows side by side, each with a button.
struct TwoTabs {
  Form Main;
  Container PageA, PageB;
  Form TabA, TabB;
  Button ButtonA{u"A"}, ButtonB{u"B"};
  TwoTabs() {
    PageA.SetParent(Main, Align::Left);
    PageA.SetWidth(300);
    PageB.SetParent(Main, Align::Client);
    for (auto [tab, page, button] :
         {std::tuple{&TabA, &PageA, &ButtonA}, {&TabB, &PageB, &ButtonB}}) {
      tab->SetShowsFaults(true);
      tab->EmbedIn(page);
      button->SetParent(*tab, Align::Bottom);
    }
    Main.SetSize(640, 400);
    Main.ShowWindow();
  }
};

String BarText(const Form& form) {
  return form.FaultBar() && form.FaultBar()->Visible() ? form.FaultBar()->Text() : String();
}

template <typename Pred>
bool ProcessUntil(Pred done) {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    ProcessEvents();
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

TEST(Faults, AHandlerAndTheWorkItStartedFailInTheirOwnWindowOnly) {
  TwoTabs tabs;
  threading::TaskDispatcher dispatcher(1);
  bool stopped = false;
  tabs.TabA.OnFault = [&](const String&) { stopped = true; };
  tabs.ButtonA.OnClick = [&] {
    dispatcher.Run(std::make_shared<ThrowingTask>());  // the worker's fault is A's too
    throw std::runtime_error("the handler failed");
  };
  int clicksB = 0;
  tabs.ButtonB.OnClick = [&] { ++clicksB; };
  QWidget* a = NativeWidget(tabs.ButtonA);
  QTest::mouseClick(a, Qt::LeftButton, {}, a->rect().center());
  ASSERT_TRUE(ProcessUntil([&] { return BarText(tabs.TabA).find(u"handler") != String::npos; }));
  EXPECT_TRUE(stopped);
  ASSERT_TRUE(dispatcher.WaitIdle(20s));
  ASSERT_TRUE(ProcessUntil([&] { return BarText(tabs.TabA).find(u"worker") != String::npos; }));
  EXPECT_NE(BarText(tabs.TabA).find(u"stays open"), String::npos) << core::U8(BarText(tabs.TabA));
  EXPECT_EQ(BarText(tabs.TabB), u"");
  // The other window still works.
  QWidget* b = NativeWidget(tabs.ButtonB);
  QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
  EXPECT_EQ(clicksB, 1);
}

// A toolkit widget whose painting throws, or counts when told not to.
class FaultyWidget final : public QWidget {
 public:
  explicit FaultyWidget(QWidget* parent, bool throws) : QWidget(parent), throws_(throws) {}
  int Paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    ++Paints;
    if (throws_) throw std::runtime_error("painting failed");
  }

 private:
  bool throws_;
};

TEST(Faults, AnEventHandlerThatThrowsIsCaughtAtTheDispatchAndPaintingGoesOn) {
  TwoTabs tabs;
  test::MessageDialogRecorder presenter;
  presenter.Result = ModalResult::OK;
  std::vector<String> faults;
  tabs.TabA.OnFault = [&](const String& message) { faults.push_back(message); };
  // A panel of the window whose handler throws while the toolkit resizes it: the window's.
  Container panel;
  panel.SetParent(tabs.TabA, Align::Top);
  panel.SetHeight(30);
  ProcessEvents();
  panel.OnResize = [] { throw std::out_of_range("resizing failed"); };
  panel.SetHeight(60);
  tabs.Main.SetSize(700, 420);
  ASSERT_TRUE(ProcessUntil([&] {
    return std::any_of(faults.begin(), faults.end(),
                       [](const String& f) { return f.find(u"resizing failed") != String::npos; });
  }));
  panel.OnResize = nullptr;
  // A toolkit widget no Widget of ours stands for, failing to paint: caught at the dispatch
  // too (its window is not looked up through it: a message says it), and painting goes on.
  auto* faulty = new FaultyWidget(NativeWidget(tabs.TabA), true);
  auto* healthy = new FaultyWidget(NativeWidget(tabs.TabB), false);
  for (QWidget* w : {static_cast<QWidget*>(faulty), static_cast<QWidget*>(healthy)}) {
    w->setGeometry(0, 0, 100, 100);
    w->show();
  }
  faulty->repaint();
  ASSERT_TRUE(ProcessUntil([&] { return !presenter.Requests.empty(); }));
  EXPECT_EQ(presenter.Requests[0].message, u"painting failed");
  EXPECT_EQ(BarText(tabs.TabB), u"");
  const int before = healthy->Paints, faultyBefore = faulty->Paints;
  healthy->repaint();
  faulty->repaint();
  EXPECT_GT(healthy->Paints, before);
  EXPECT_GT(faulty->Paints, faultyBefore);
  delete faulty;  // its faults stop here
  ProcessEvents();
}

TEST(Faults, FailedPostedWorkIsItsPosterOwnersAndTheWorkAfterItRuns) {
  TwoTabs tabs;
  bool after = false;
  std::thread([&] {
    const threading::FaultScope scope(tabs.TabB.FaultOwner());
    PostToUiThread([] { throw std::runtime_error("posted work failed"); });
    PostToUiThread([&] { after = true; });
  }).join();
  ASSERT_TRUE(ProcessUntil([&] { return after && !BarText(tabs.TabB).empty(); }));
  EXPECT_NE(BarText(tabs.TabB).find(u"posted work failed"), String::npos);
  EXPECT_EQ(BarText(tabs.TabA), u"");
}

// A fault of no window is a message, and so is one of a closed window of its own (no window
// held or opened it) that comes after it closed; a fault of an owner that is no window of
// ours is only written out.
TEST(Faults, AFaultOfNoWindowOrOfAClosedWindowOfItsOwnIsAMessage) {
  test::MessageDialogRecorder presenter;
  presenter.Result = ModalResult::OK;
  testing::internal::CaptureStderr();
  {
    auto gone = std::make_unique<Form>();
    gone->SetShowsFaults(true);
    threading::ReportFault(gone->FaultOwner(),
                           std::make_exception_ptr(std::runtime_error("closed")));
  }  // the window goes before the fault is shown
  threading::ReportFault(nullptr, std::make_exception_ptr(std::runtime_error("orphan")));
  const int notAWindow = 0;
  threading::ReportFault(&notAWindow, std::make_exception_ptr(std::runtime_error("stray")));
  const bool shown = ProcessUntil([&] { return presenter.Requests.size() >= 2; });
  ProcessEvents();
  const std::string written = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(shown);
  EXPECT_EQ(presenter.Messages(), (std::vector<String>{u"closed", u"orphan"}));
  EXPECT_NE(written.find("stray"), std::string::npos) << written;
}

// A window's fault owner key is its own: a fault of a closed window never shows in a new
// window that takes the closed one's place in memory.
TEST(Faults, AClosedWindowsFaultDoesNotShowInTheWindowAtItsAddress) {
  test::MessageDialogRecorder presenter;
  presenter.Result = ModalResult::OK;
  alignas(Form) unsigned char storage[sizeof(Form)];
  auto* closed = new (storage) Form;
  closed->SetShowsFaults(true);
  const void* closedOwner = closed->FaultOwner();
  closed->~Form();
  // Destroyed however the test ends, also when an assertion returns early.
  struct FormInPlace {
    Form* form;
    ~FormInPlace() { form->~Form(); }
  } const reusedForm{new (storage) Form};
  Form* reused = reusedForm.form;
  reused->SetShowsFaults(true);
  EXPECT_NE(reused->FaultOwner(), closedOwner);
  threading::ReportFault(closedOwner, std::make_exception_ptr(std::runtime_error("closed")));
  threading::ReportFault(reused->FaultOwner(),
                         std::make_exception_ptr(std::runtime_error("its own")));
  const bool shown =
      ProcessUntil([&] { return !BarText(*reused).empty() && !presenter.Requests.empty(); });
  ProcessEvents();
  ASSERT_TRUE(shown);
  EXPECT_NE(BarText(*reused).find(u"its own"), String::npos);
  EXPECT_EQ(BarText(*reused).find(u"closed"), String::npos);
  EXPECT_EQ(presenter.Messages(), std::vector<String>{u"closed"});
}

// A click that closes its own window, then fails and hands work on: the fault and the work's
// fault belong to the window that held the closed one, or, for a window of its own, to no
// window (a message), also when the click had handed work on before it closed the window,
// and also when the window is deleted only after the click (its fault is shown then).
TEST(Faults, AWindowClosedByItsOwnClickLeavesItsFaultsToTheWindowThatHeldIt) {
  test::MessageDialogRecorder presenter;
  presenter.Result = ModalResult::OK;
  const struct {
    bool Embedded, HandedOnFirst, DeletedLater;
  } cases[] = {{true, false, false}, {true, true, false}, {false, false, false},
               {false, true, false}, {true, false, true}, {false, false, true}};
  for (const auto& c : cases) {
    const bool embedded = c.Embedded, handedOnFirst = c.HandedOnFirst;
    {
      SCOPED_TRACE(testing::Message() << "embedded " << embedded << ", work handed on first "
                                      << handedOnFirst << ", deleted later " << c.DeletedLater);
      presenter.Requests.clear();
      Form outer;
      outer.SetShowsFaults(true);
      std::vector<String> outerFaults;
      outer.OnFault = [&](const String& message) { outerFaults.push_back(message); };
      Container page;
      page.SetParent(outer, Align::Client);
      outer.SetSize(400, 300);
      outer.ShowWindow();
      auto closing = std::make_unique<Form>();
      closing->SetShowsFaults(true);
      if (embedded) closing->EmbedIn(&page);
      Button close{u"Close"};
      close.SetParent(*closing, Align::Bottom);
      closing->SetSize(200, 100);
      closing->ShowWindow();
      ProcessEvents();
      bool ranBefore = false;
      close.OnClick = [&] {
        if (handedOnFirst) PostToUiThread([&] { ranBefore = true; });
        if (c.DeletedLater)
          PostToUiThread([&] { closing = nullptr; });
        else
          closing = nullptr;
        PostToUiThread([] { throw std::runtime_error("work after closing failed"); });
        throw std::runtime_error("closing failed");
      };
      QWidget* b = NativeWidget(close);
      QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
      ASSERT_TRUE(ProcessUntil([&] { return closing == nullptr; }));
      const auto both = [](const std::vector<String>& texts) {
        const auto has = [&](const char16_t* text) {
          return std::any_of(texts.begin(), texts.end(),
                             [&](const String& t) { return t.find(text) != String::npos; });
        };
        return has(u"closing failed") && has(u"work after closing failed");
      };
      const auto shown = [&] { return embedded ? outerFaults : presenter.Messages(); };
      EXPECT_TRUE(ProcessUntil([&] { return both(shown()); }));
      EXPECT_EQ(ranBefore, handedOnFirst);
      EXPECT_TRUE((embedded ? presenter.Messages() : outerFaults).empty());
    }
  }
}

// The window of an event's receiver is looked up when asked for, also after the receiver
// was destroyed within its event.
TEST(Faults, AnEventsWindowIsFoundAlsoWhenItsReceiverWentWithinTheEvent) {
  TwoTabs tabs;
  auto panel = std::make_unique<Container>();
  panel->SetParent(tabs.TabB, Align::Client);
  const EventFaultOwner eventOwner(NativeWidget(*panel));
  const threading::FaultScope scope(EventFaultOwner::Find, &eventOwner);
  panel = nullptr;
  EXPECT_EQ(threading::CurrentFaultOwner(), tabs.TabB.FaultOwner());
  const EventFaultOwner foreign(nullptr);
  const threading::FaultScope inner(EventFaultOwner::Find, &foreign);
  EXPECT_EQ(threading::CurrentFaultOwner(), tabs.TabB.FaultOwner());
}

}  // namespace
}  // namespace qv::platform::ui
