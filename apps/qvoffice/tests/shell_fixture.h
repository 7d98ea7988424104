// The main window over the suite's real application table, in a temporary home and
// roaming folder, with dialogs answered by the test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "apps/qvoffice/applications.h"
#include "core/file_utils.h"
#include "olap/file/cube_file_reader.h"
#include "olap/slice/tests/slice_test_cube.h"
#include "platform/ui/application.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/services/message_dialog.h"
#include "shell/connector_factories.h"
#include "shell/office_form.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/formats/xlsx/xlsx_format.h"
#include "spreadsheet/model/workbook.h"
#include "tests/support/message_dialogs.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/server/format_registration.h"
#include "wordprocessor/server/internal_document_server.h"

namespace qv::apps::test {

using core::String;
using core::StringView;

// Answers the open dialog with `choice` and records the request.
class FileDialogs : public platform::ui::FileDialogPresenter {
 public:
  FileDialogs() { old_ = platform::ui::SetFileDialogPresenter(this); }
  ~FileDialogs() override { platform::ui::SetFileDialogPresenter(old_); }
  String PresentOpen(const platform::ui::OpenDialogRequest& r) override {
    requests.push_back(r);
    return choice;
  }
  // The save dialog answers `saveChoice` (empty: cancelled).
  platform::ui::SaveDialogAnswer PresentSave(const platform::ui::SaveDialogRequest&) override {
    return {saveChoice, 1};
  }
  String choice;
  String saveChoice;
  std::vector<platform::ui::OpenDialogRequest> requests;

 private:
  platform::ui::FileDialogPresenter* old_;
};

class ShellTest : public ::testing::Test {
 protected:
  qv::test::TempDir dir;
  qv::test::ScopedEnv cfg{"XDG_CONFIG_HOME", core::U8(dir.File(u"cfg")).c_str()};
  qv::test::ScopedEnv home{"HOME", core::U8(dir.File(u"home")).c_str()};
  qv::test::MessageDialogRecorder dialogs;
  FileDialogs files;
  shell::ConnectorFactories apps;
  std::unique_ptr<shell::FormQVOffice> form;

  ShellTest() {
    core::ForceDirectories(dir.File(u"home"));
    RegisterApplications(apps);
  }
  ~ShellTest() override {
    form.reset();
    platform::ui::ProcessEvents();
  }
  // Creates the main window and shows it (the show sequence runs).
  shell::FormQVOffice& Start(std::vector<String> arguments = {}) {
    form = std::make_unique<shell::FormQVOffice>(apps, std::move(arguments));
    form->ShowWindow();
    platform::ui::ProcessEvents();
    return *form;
  }
  shell::OfficeFormDesignerHelper& Host() { return form->Helper(); }
  platform::ui::TabStrip& Tabs() { return form->ChromeTabs; }
  String Caption(int tab) { return Tabs().Tab(tab).Caption(); }
  // The shell's data root.
  String DataRoot() { return dir.File(u"cfg/Terrow Soft/QV Office/version 1"); }
  String Write(StringView relative, std::string_view content = "x") {
    return dir.Write(relative, content);
  }
  // An empty workbook the Sheets window reads (an ".xls" name holds XLSX content, which
  // the workbook recognises by content).
  String WriteWorkbook(StringView relative) {
    sheet::RegisterSpreadSheetFormats();
    sheet::CustomSpreadSheet book;
    book.CreateNew();
    core::MemoryStream bytes;
    book.SaveToStream(bytes, &sheet::SpreadSheetXLSXFormat::Instance());
    const std::vector<uint8_t>& data = bytes.Data();
    return dir.Write(relative,
                     std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
  }
  // A one-paragraph DOCX the Docs window reads (it reports a damaged one and records a new
  // document instead).
  String WriteDocx(StringView relative) {
    wp::RegisterWordProcessorFormats();
    const String path = dir.Write(relative, "");
    auto server = wp::InternalRichTextDocumentServer::Create();
    server->SetText(u"Letter");
    server->SaveDocument(path, wp::RichTextDocumentFormat::OpenXml);
    return path;
  }
  // A cube file of two sales the ZVadeVavo window opens.
  String WriteCube(StringView relative) {
    olap::EnsureCubeFileRegistered();
    olap::slice_test::SalesCube sales({{u"Oslo", 1, 10.0, 45000.0}, {u"Rome", 2, 20.0, 45000.0}});
    const String path = dir.Write(relative, "");
    sales.cube.SaveToFile(path);
    return path;
  }
};

}  // namespace qv::apps::test
