// The source's own user interface: a small dialog over the device's SANE options with
// Scan and Cancel. It is shown without blocking; tests answer it through an observer.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scan/twain.h"

namespace qv::platform::scan {

namespace sane {
class Device;
}

class SourceDialog {
 public:
  struct Callbacks {
    std::function<void()> OnScan;    // the user asked for the scan
    std::function<void()> OnCancel;  // the user closed the dialog without scanning
  };

  // Shows the dialog for `device` (not owned; it outlives the dialog) over the window
  // `parent` (0 or unknown: no parent); `modal` blocks the application's other windows.
  static std::unique_ptr<SourceDialog> Create(sane::Device& device, const char* title,
                                              TW_HANDLE parent, bool modal, Callbacks callbacks);
  virtual ~SourceDialog() = default;

  // While busy the controls are disabled and a note says the scanner is working.
  virtual void SetBusy(bool busy) = 0;
  virtual bool Busy() const = 0;

  // What a user does, for tests: the names of the options shown, setting one of them
  // through its control (a choice by its text, a number, "yes"/"no"), and the buttons.
  virtual std::vector<std::string> OptionNames() const = 0;
  virtual bool SetOption(const std::string& name, const std::string& value) = 0;
  virtual void Scan() = 0;
  virtual void Cancel() = 0;
};

// Called with each source dialog once it is shown; empty restores nothing special.
void SetSourceDialogObserver(std::function<void(SourceDialog&)> observer);

}  // namespace qv::platform::scan
