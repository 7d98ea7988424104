// A Docs window for tests: made offscreen over a temporary data root (its settings and
// recent list), with its message and file dialogs answered by the test and recorded.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "apps/docs/form_docs.h"
#include "core/strings.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/services/message_dialog.h"
#include "tests/support/message_dialogs.h"
#include "tests/support/temp_dir.h"

namespace qv::apps::docs {

// Answers open and save dialogs from queues (an empty queue cancels) and records every
// request.
class FormDocsFileDialogs : public platform::ui::FileDialogPresenter {
 public:
  FormDocsFileDialogs();
  ~FormDocsFileDialogs() override;
  core::String PresentOpen(const platform::ui::OpenDialogRequest& request) override;
  platform::ui::SaveDialogAnswer PresentSave(
      const platform::ui::SaveDialogRequest& request) override;

  std::deque<core::String> opens;
  std::deque<core::String> saves;
  std::vector<platform::ui::OpenDialogRequest> openRequests;
  std::vector<platform::ui::SaveDialogRequest> saveRequests;

 private:
  platform::ui::FileDialogPresenter* old_;
};

// The window with its own data root below a temporary folder, which also holds the test's
// files. The dialogs are answered from the moment the fixture exists.
class FormDocsFixture {
 public:
  // `settingsIni`, when given, is written as the window's "settings.ini" before it starts.
  explicit FormDocsFixture(const char* settingsIni = nullptr);
  ~FormDocsFixture();
  FormDocsFixture(const FormDocsFixture&) = delete;
  FormDocsFixture& operator=(const FormDocsFixture&) = delete;

  FormDocs& Form() const { return *form_; }
  const qv::test::TempDir& Dir() const { return dir_; }
  // The data root the window keeps its settings and recent list in (ends in '/').
  core::String DataRoot() const;
  // The window's "settings.ini" path for a window of the Docs application.
  core::String SettingsFile() const;

  // Opens the file as the connector does: the designer's file name and read-only mode,
  // then Init.
  void Open(const core::String& path, bool readOnly = false);
  // Runs the event loop until the layout reached the document's end (true) or the time ran
  // out; the status bar follows.
  bool WaitForLayout(int milliseconds = 30000);
  // Types the text at the caret as the user does.
  void Type(core::StringView text);
  // Runs the event loop for a while.
  static void Spin(int milliseconds);
  // Runs the event loop until `done` (true) or the time ran out (false), so that a test
  // waits for what it needs however busy the machine is.
  static bool SpinUntil(const std::function<bool()>& done, int milliseconds = 30000);

  qv::test::MessageDialogRecorder dialogs;
  FormDocsFileDialogs files;

 private:
  qv::test::TempDir dir_;
  std::unique_ptr<qv::test::ScopedEnv> config_;
  std::unique_ptr<FormDocs> form_;
};

}  // namespace qv::apps::docs
