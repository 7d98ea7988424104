// The application object: title, event loop and posting work to the UI thread.
#pragma once

#include <functional>
#include <memory>

#include "core/strings.h"

namespace qv::platform::ui {

using core::String;
using core::StringView;

// One per process, created by the program's entry (or a test main) before any window.
// Owns the toolkit's application object.
class Application {
 public:
  Application(int& argc, char** argv);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  static Application* Instance();

  // Runs the event loop until Quit; returns the exit code.
  int Run();
  void Quit(int code = 0);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The application title shown as the caption of message dialogs. Works without an
// Application object, so tests can set it.
const String& ApplicationTitle();
void SetApplicationTitle(StringView title);

// True when the process has a display to show windows on (the toolkit's platform is
// not "offscreen" or "minimal", or a display server is reachable).
bool HasDisplay();

// Runs `fn` when the application object ends, before the toolkit goes (the last added
// first): process-wide windows are freed there. Without an application object it never
// runs.
void AtApplicationExit(std::function<void()> fn);

// Runs `fn` on the UI thread after the current event has been handled. Callable from
// any thread.
void PostToUiThread(std::function<void()> fn);
// Handles pending events (and posted work) once; for tests and modal loops.
void ProcessEvents();
// Minimizes every visible top-level window of the program; Restore shows the minimized
// ones again.
void MinimizeApplication();
void RestoreApplication();

}  // namespace qv::platform::ui
