// The application's own cost per event, a thousand events a round: events that nothing
// handles sent to a panel twelve levels deep in a document window that shows its faults, and
// to an object of the toolkit; and mouse moves to that panel.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/support/bench_main.h"
#include "platform/ui/application.h"
#include "platform/ui/input_events.h"
#include "platform/ui/qt_bridge.h"
#include "platform/ui/services/application_services.h"
#include "platform/ui/widget.h"

namespace {
namespace ui = qv::platform::ui;

struct NestedWindow {
  ui::Form Main;
  ui::Container Page;
  ui::Form Document;
  std::vector<std::unique_ptr<ui::Container>> Panels;
  NestedWindow() {
    Page.SetParent(Main, ui::Align::Client);
    Document.SetShowsFaults(true);
    Document.EmbedIn(&Page);
    ui::Widget* parent = &Document;
    for (int level = 0; level < 12; ++level) {
      auto panel = std::make_unique<ui::Container>();
      panel->SetParent(*parent, ui::Align::Client);
      parent = panel.get();
      Panels.push_back(std::move(panel));
    }
    Main.SetSize(640, 400);
    Main.ShowWindow();
    ui::ProcessEvents();
  }
};

// The application and its window, made at first use and destroyed after the benchmarks, the
// window first: left to the exit handlers, the application would outlive the toolkit's own
// statics and crash in its destructor.
struct SharedState {
  std::unique_ptr<ui::Application> App;
  std::unique_ptr<NestedWindow> Window;
};
SharedState& State() {
  static SharedState state;
  return state;
}

NestedWindow& Shared() {
  SharedState& state = State();
  if (!state.Window) {
    static int argc = 1;
    static char name[] = "ui_events";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    state.App = std::make_unique<ui::Application>(argc, argv);
    state.Window = std::make_unique<NestedWindow>();
  }
  return *state.Window;
}

[[maybe_unused]] const bool kProgramHooks = qv::bench::SetProgramHooks({
    .Command = nullptr,
    .Setup = nullptr,
    .Teardown =
        [] {
          State().Window.reset();
          State().App.reset();
        },
});

void SendUserEvents(QObject* receiver) {
  for (int i = 0; i < 1000; ++i) {
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(receiver, &event);
  }
}

void BM_EventsToADeepPanel(benchmark::State& state) {
  QObject* deepest = ui::NativeWidget(*Shared().Panels.back());
  for (auto _ : state) SendUserEvents(deepest);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_EventsToADeepPanel)->Unit(benchmark::kMicrosecond);

void BM_EventsToAToolkitObject(benchmark::State& state) {
  Shared();
  QObject object;
  for (auto _ : state) SendUserEvents(&object);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_EventsToAToolkitObject)->Unit(benchmark::kMicrosecond);

void BM_MouseMovesToADeepPanel(benchmark::State& state) {
  NestedWindow& w = Shared();
  ui::Container& deepest = *w.Panels.back();
  int x = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      x = (x + 1) % 200;
      ui::SendMouse(deepest, ui::MouseAction::Move, ui::MouseButton::Left, 10 + x, 10);
    }
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_MouseMovesToADeepPanel)->Unit(benchmark::kMicrosecond);

}  // namespace
