// What the application object offers beyond its windows: the title, the exit routines, work
// posted to the UI thread and handling pending events. These work with or without an
// application object (platform/ui/application.h), which installs the UI thread's queue.
#pragma once

#include <functional>

#include "core/strings.h"

namespace qv::platform::ui {

// The application title shown as the caption of message dialogs. Works without an
// Application object, so tests can set it.
const core::String& ApplicationTitle();
void SetApplicationTitle(core::StringView title);

// True when the process has a display to show windows on (the toolkit's platform is
// not "offscreen" or "minimal", or a display server is reachable).
bool HasDisplay();
// Dots per inch of the primary screen's logical pixels (96 unless a screen says so).
int ScreenDpi();

// Runs `fn` when the application object ends, before the toolkit goes (the last added
// first): process-wide windows are freed there. Without an application object it never
// runs.
void AtApplicationExit(std::function<void()> fn);
// For the application object as it ends: runs the routines AtApplicationExit collected,
// the last added first, and forgets them.
void RunApplicationExitRoutines();

// Runs `fn` on the UI thread after the current event has been handled. Callable from
// any thread; dropped while no queue is installed (no application object).
void PostToUiThread(std::function<void()> fn);
// For the application object: installs the UI thread's work queue once the toolkit's
// application exists, and removes it (false) before the toolkit goes.
void SetUiWorkQueueInstalled(bool installed);

// Handles pending events (and posted work) once; for tests and modal loops.
void ProcessEvents();

}  // namespace qv::platform::ui
