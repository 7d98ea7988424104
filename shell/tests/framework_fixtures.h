// A host window, designer and connector of a test application, wired as every host
// window wires itself.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/application.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/widget.h"
#include "shell/base_connector.h"
#include "shell/base_settings.h"
#include "tests/support/message_dialogs.h"

namespace qv::shell::test {

class TestDesigner : public BaseFormDesigner {
 public:
  explicit TestDesigner(platform::ui::Form* form) : BaseFormDesigner(form) {
    auto info = std::make_unique<BaseApplicationInfo>();
    info->Code = 1;
    info->Folder = u"/qvtest";
    info->Name = u"Test";
    SetApplicationInfo(std::move(info));
  }
};

// Records the callbacks the framework calls.
class TestForm : public platform::ui::Form {
 public:
  TestForm() : designer(std::make_unique<TestDesigner>(this)) {
    SetCaption(u"Test App");
    auto& data = designer->FormData();
    data.FormDefaultCaption = u"Test App";
    data.FormProcedureInit = [this] {
      log += "init;";
      if (closeOnInit)
        platform::ui::PostToUiThread([this] { SetModalResult(platform::ui::ModalResult::Yes); });
    };
    data.FormProcedureLoadLanguage = [this] {
      log += "lang:" + core::U8(designer->Settings().LanguageCode) + ";";
    };
    data.FormProcedureSave = [this] {
      log += "save;";
      return saveResult;
    };
    data.FormProcedureSetModifyToFalse = [this] { log += "unmodify;"; };
    OnCloseQuery = [this] { return designer->CheckDocumentClosing(); };
  }
  std::unique_ptr<TestDesigner> designer;
  std::string log;
  bool saveResult = true;
  bool closeOnInit = false;
};

class TestConnector : public BaseConnector {
 public:
  TestConnector() : BaseConnector(std::make_unique<TestForm>()) {
    SetFormDesigner(static_cast<TestForm*>(Form())->designer.get());
  }
  TestForm* Window() const { return static_cast<TestForm*>(Form()); }
};

// Answers message dialogs with a fixed result (Cancel unless the test sets another) and
// records them.
struct ScriptedPresenter : qv::test::MessageDialogRecorder {
  ScriptedPresenter() { Result = platform::ui::ModalResult::Cancel; }
};

}  // namespace qv::shell::test
