// The Docs window for tests.
#include "apps/docs/tests/form_docs_fixture.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "apps/docs/docs_files.h"
#include "apps/docs/docs_settings.h"
#include "apps/docs/rich_text_editor_adapter.h"
#include "core/file_utils.h"
#include "platform/ui/application.h"
#include "platform/ui/input_events.h"
#include "platform/ui/services/timer.h"
#include "shell/base_settings.h"
#include "wordprocessor/commands/view/rich_text_views.h"

namespace qv::apps::docs {

namespace ui = platform::ui;
using core::String;

// Drives a real Docs window from a test, with the settings location, file dialogs and event loop
// under the test's control. While a dialog object lives it is the presenter that file dialogs go
// to, and it hands back the one it replaced when destroyed. The fixture redirects the
// configuration directory before it makes the window. Waiting is done by pumping events on the
// calling thread, so timers and layout reports get handled only while a wait runs.
FormDocsFileDialogs::FormDocsFileDialogs() {
  old_ = ui::SetFileDialogPresenter(this);
}

FormDocsFileDialogs::~FormDocsFileDialogs() {
  ui::SetFileDialogPresenter(old_);
}

String FormDocsFileDialogs::PresentOpen(const ui::OpenDialogRequest& request) {
  openRequests.push_back(request);
  if (opens.empty()) return {};
  String answer = opens.front();
  opens.pop_front();
  return answer;
}

ui::SaveDialogAnswer FormDocsFileDialogs::PresentSave(const ui::SaveDialogRequest& request) {
  saveRequests.push_back(request);
  if (saves.empty()) return {};
  ui::SaveDialogAnswer answer{saves.front(), 1};
  saves.pop_front();
  return answer;
}

FormDocsFixture::FormDocsFixture(const char* settingsIni)
    : config_(std::make_unique<qv::test::ScopedEnv>("XDG_CONFIG_HOME",
                                                    core::U8(dir_.File(u"config")).c_str())) {
  // The environment variable is already set here, so the probe designer resolves its settings path
  // below the temporary folder. The file must exist before the window is made further down.
  if (settingsIni) {
    // Where a window of the application keeps its settings under this root.
    DocsFormDesigner probe(nullptr);
    const String path = shell::BaseSettings::NormalisePath(probe.Settings().SettingsFilePath());
    core::ForceDirectories(core::ExtractFileDir(path));
    const std::string text(settingsIni);
    core::WriteFileAtomic(path, std::vector<uint8_t>(text.begin(), text.end()));
  }
  form_ = std::make_unique<FormDocs>();
}

FormDocsFixture::~FormDocsFixture() {
  // The window goes first, while the redirected directory and the dialog presenters are still in
  // place.
  form_.reset();
  config_.reset();
}

String FormDocsFixture::DataRoot() const {
  return form_->Designer().LocalAppDataRootPath();
}

String FormDocsFixture::SettingsFile() const {
  return form_->Designer().Settings().SettingsFilePath();
}

void FormDocsFixture::Open(const String& path, bool readOnly) {
  form_->Designer().SetFileName(path);
  form_->Designer().SetReadOnlyMode(readOnly);
  form_->Init();
  // A protected file is read once the window is up, its password question over it.
  if (DocsIsPasswordProtected(path)) ui::ProcessEvents();
}

void FormDocsFixture::Spin(int milliseconds) {
  ui::Timer timer;
  bool done = false;
  timer.SetInterval(milliseconds);
  timer.OnTimer = [&] { done = true; };
  // The callback writes to a local by reference, which is sound because the loop below does not
  // return until it has run.
  timer.SetEnabled(true);
  while (!done) ui::ProcessEvents();
}

bool FormDocsFixture::SpinUntil(const std::function<bool()>& done, int milliseconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  // The condition is tested before the clock, so one that already holds succeeds even with a wait
  // of 0 ms.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    ui::ProcessEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool FormDocsFixture::WaitForLayout(int milliseconds) {
  wp::RichTextViewBase* view = form_->Adapter().View();
  if (!view) return false;
  const bool complete = SpinUntil(
      [&] {
        // The hold lasts for one poll only. Keeping it across the whole wait would stop the layout
        // from advancing.
        wp::RichTextViewLayoutHold hold(*view);
        return view->LayoutComplete();
      },
      milliseconds);
  if (!complete) return false;
  // The last progress report reaches the window.
  ui::ProcessEvents();
  form_->Adapter().OnLayoutProgressed();
  return true;
}

void FormDocsFixture::Type(core::StringView text) {
  for (char16_t ch : text) {
    const bool upper = ch >= u'A' && ch <= u'Z';
    // Clearing bit 0x20 gives both cases of a letter the same key code: 'a' (0x61) and 'A' (0x41)
    // both become 0x41, and Shift tells them apart.
    const uint16_t key = ch == u' ' ? 0x20 : static_cast<uint16_t>(ch & ~0x20);
    form_->Editor().UserKey(key, upper ? ui::ShiftBits::Shift : 0, String(1, ch));
  }
}

}  // namespace qv::apps::docs
