// The application object: the toolkit's application, its event loop and its windows; the
// title, exit routines and UI-thread work it installs are in services/application_services.h.
#pragma once

#include <functional>
#include <memory>

#include "core/strings.h"
#include "platform/ui/services/application_services.h"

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

// Minimizes every visible top-level window of the program; Restore shows the minimized
// ones again.
void MinimizeApplication();
void RestoreApplication();

}  // namespace qv::platform::ui
