// The exports' options dialogs: each shows the format's options, hands back only what the
// user confirms, and is followed by the save dialog that names the file; cancelling
// either writes nothing.
#include <gtest/gtest.h>

#include "core/file_utils.h"
#include "core/stream.h"
#include "olap/dialogs/export_dialog.h"
#include "olap/export/csv_export.h"
#include "olap/export/dbf_export.h"
#include "olap/export/export_options.h"
#include "olap/export/html_export.h"
#include "olap/export/xml_export.h"
#include "olap/slice/tests/slice_test_cube.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/services/shell_open.h"
#include "tests/support/temp_dir.h"

namespace qv::olap::slice_test {
namespace {

namespace ui = platform::ui;

// Answers the options dialog with `answer` and the save dialog with `chosen` (empty:
// cancelled), keeping what they were shown.
class ExportUser : public ui::FileDialogPresenter {
 public:
  // Replaces the options shower, the options presenter, the file dialog presenter and the shell
  // opener for as long as the object lives, keeping each previous one for the destructor. Two of
  // the lambdas capture this, so the object must stay where it was built.
  explicit ExportUser(std::function<int(ExportOptionsDialog&)> answer)
      : answer_(std::move(answer)) {
    // With this shower the real dialog is built from the format's options, and the presenter set
    // next answers it instead of a modal loop.
    previousShower_ = SetExportOptionsShower(&ShowExportOptionsDialog);
    previousOptions_ = SetExportOptionsPresenter([this](ExportOptionsDialog& d) {
      ++dialogs;
      return answer_(d);
    });
    previousFiles_ = ui::SetFileDialogPresenter(this);
    // Returning true reports the target as opened, so the export goes on while the path is only
    // recorded.
    previousOpener_ = ui::SetShellOpener([this](const core::String& target) {
      opened.push_back(target);
      return true;
    });
  }
  // Each test block ends its user before the next one is built, so the next one saves the original
  // hooks and not those of a destroyed object.
  ~ExportUser() override {
    SetExportOptionsPresenter(std::move(previousOptions_));
    SetExportOptionsShower(std::move(previousShower_));
    ui::SetFileDialogPresenter(previousFiles_);
    ui::SetShellOpener(std::move(previousOpener_));
  }
  core::String PresentOpen(const ui::OpenDialogRequest&) override { return {}; }
  // Reads chosen only when the save dialog is asked for, so a test may set it after building the
  // user but before PerformExport.
  ui::SaveDialogAnswer PresentSave(const ui::SaveDialogRequest& request) override {
    saveRequests.push_back(request);
    return {chosen, 1};
  }
  core::String chosen;
  int dialogs = 0;
  std::vector<ui::SaveDialogRequest> saveRequests;
  std::vector<core::String> opened;

 private:
  std::function<int(ExportOptionsDialog&)> answer_;
  ExportOptionsPresenter previousOptions_;
  ExportOptionsShower previousShower_;
  ui::FileDialogPresenter* previousFiles_ = nullptr;
  ui::ShellOpener previousOpener_;
};

// One filter object goes through all three rounds, so a value wrongly kept from a cancelled round
// would show in the next.
TEST(OlapExportDialog, CSVOptionsSaveDialogAndOpening) {
  SalesCube cube(FiveSales());
  test::TempDir dir;
  CSVExport f{CustomExportFilter::NoRegister{}};
  f.SetCube(&cube.cube);
  f.Separator = u";";
  f.FileName = u"sales.csv";
  f.DefaultPath = dir.Path();
  f.OnPrepareSaveDialog = [](CustomExportFilter&, ui::SaveDialogRequest& d) {
    d.Title = u"Where to?";
  };
  // Cancelled: the options stay and nothing is asked or written.
  {
    ExportUser user([](ExportOptionsDialog& d) {
      EXPECT_EQ(d.Caption(), u"Export to CSV");
      EXPECT_EQ(d.PageCount(), 1);
      EXPECT_EQ(d.PageCaption(0), u"Export");
      EXPECT_FALSE(d.CheckBoxOf(u"OEM codepage")->Checked());
      EXPECT_EQ(d.EditOf(u"Separator")->Text(), u";");
      // The box is changed before cancelling, so the check of OEMCodepage after the block can tell
      // a dropped change from one that was never made.
      d.CheckBoxOf(u"OEM codepage")->Click();
      return ui::ModalResult::Cancel;
    });
    EXPECT_FALSE(f.PerformExport());
    // The expectations inside the lambda run only if the dialog is shown; this count proves that
    // they did.
    EXPECT_EQ(user.dialogs, 1);
    EXPECT_TRUE(user.saveRequests.empty());
  }
  EXPECT_FALSE(f.OEMCodepage);
  const core::String target = dir.File(u"chosen.csv");
  // Confirmed, then the save dialog cancelled: no file.
  {
    ExportUser user([](ExportOptionsDialog&) { return ui::ModalResult::OK; });
    EXPECT_FALSE(f.PerformExport());
    // An assertion and not an expectation, because the next line indexes the first request.
    ASSERT_EQ(user.saveRequests.size(), 1u);
    const ui::SaveDialogRequest& r = user.saveRequests[0];
    EXPECT_EQ(r.FileName, u"sales.csv");
    EXPECT_EQ(r.Filter, u"CSV file (*.csv)|*.csv");
    EXPECT_EQ(r.DefaultExt, u".csv");
    EXPECT_EQ(r.InitialDir, dir.Path());
    // The title comes from OnPrepareSaveDialog, which shows that the hook changes the request
    // before it reaches the presenter.
    EXPECT_EQ(r.Title, u"Where to?");
  }
  EXPECT_FALSE(core::FileExists(target));
  // Confirmed with new options: the chosen file is written with them and opened.
  {
    ExportUser user([](ExportOptionsDialog& d) {
      d.EditOf(u"Separator")->SetText(u"|");
      d.CheckBoxOf(u"Open after export")->Click();
      return ui::ModalResult::OK;
    });
    user.chosen = target;
    EXPECT_TRUE(f.PerformExport());
    ASSERT_EQ(user.opened.size(), 1u);
    EXPECT_EQ(user.opened[0], target);
  }
  // The path picked in the save dialog replaces the earlier sales.csv in the filter.
  EXPECT_EQ(f.FileName, target);
  EXPECT_EQ(f.Separator, u"|");
  EXPECT_TRUE(f.OpenAfterExport);
  core::FileStream written(target, core::FileMode::OpenRead);
  const std::vector<uint8_t> bytes = written.ReadToEnd();
  // The header names take 4, 3 and 5 characters and each is followed by the new separator, 15
  // bytes in all. Comparing from the first byte also shows that nothing precedes the header.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 15), "Town|Qty|Price|");
}

TEST(OlapExportDialog, FormatChoicesFollowTheSource) {
  SalesCube cube(FiveSales());
  WatchedSlice w(&cube.cube);
  test::TempDir dir;
  // HTML: spans are the slice's only.
  HTMLExport html{CustomExportFilter::NoRegister{}};
  html.SetCube(&cube.cube);
  {
    ExportUser user([](ExportOptionsDialog& d) {
      EXPECT_FALSE(d.CheckBoxOf(u"Repeat axes values")->Enabled());
      ui::ComboBox* format = d.ComboBoxOf(u"HTML format:");
      EXPECT_EQ(format->Count(), 2);
      EXPECT_EQ(format->ItemIndex(), 0);
      // Item 1 must come back as hfExcel after OK, and must be the item preselected when the
      // dialog is shown again for the slice.
      format->SetItemIndex(1);
      return ui::ModalResult::OK;
    });
    user.chosen = dir.File(u"t.html");
    EXPECT_TRUE(html.PerformExport());
  }
  EXPECT_EQ(html.HTMLFormat, HTMLFormat::hfExcel);
  html.SetSlice(&w.slice);
  {
    ExportUser user([](ExportOptionsDialog& d) {
      EXPECT_TRUE(d.CheckBoxOf(u"Repeat axes values")->Enabled());
      EXPECT_EQ(d.ComboBoxOf(u"HTML format:")->ItemIndex(), 1);
      return ui::ModalResult::Cancel;
    });
    EXPECT_FALSE(html.PerformExport());
  }
  // XML: a cube export never offers XML for Analysis, and a preset one becomes the rowset.
  XMLExport xml{CustomExportFilter::NoRegister{}};
  xml.SetCube(&cube.cube);
  // Preset to a format that a cube export does not offer, so the dialog has to fall back to item 0
  // of its three.
  xml.XMLFormat = XMLFormat::xfXMLA;
  {
    ExportUser user([](ExportOptionsDialog& d) {
      ui::ComboBox* format = d.ComboBoxOf(u"XML format:");
      EXPECT_EQ(format->Count(), 3);
      EXPECT_EQ(format->ItemIndex(), 0);
      format->SetItemIndex(2);
      return ui::ModalResult::OK;
    });
    user.chosen = dir.File(u"t.xml");
    EXPECT_TRUE(xml.PerformExport());
  }
  EXPECT_EQ(xml.XMLFormat, XMLFormat::xfDataPacket);
  xml.SetSlice(&w.slice);
  {
    ExportUser user([](ExportOptionsDialog& d) {
      EXPECT_EQ(d.ComboBoxOf(u"XML format:")->Count(), 4);
      // The data packet was item 2 of the cube's three choices and is still item 2 of the slice's
      // four, so the extra choice does not shift the positions before it.
      EXPECT_EQ(d.ComboBoxOf(u"XML format:")->ItemIndex(), 2);
      return ui::ModalResult::Cancel;
    });
    EXPECT_FALSE(xml.PerformExport());
  }
  // A caller's stream: no dialog at all.
  DBFExport dbf{CustomExportFilter::NoRegister{}};
  dbf.SetCube(&cube.cube);
  core::MemoryStream out;
  dbf.Stream = &out;
  {
    // The answer is Cancel on purpose: if the dialog were shown, the export would be refused, so a
    // true result and a count of 0 together prove it was skipped.
    ExportUser user([](ExportOptionsDialog&) { return ui::ModalResult::Cancel; });
    EXPECT_TRUE(dbf.PerformExport());
    EXPECT_EQ(user.dialogs, 0);
    EXPECT_TRUE(user.saveRequests.empty());
  }
  EXPECT_GT(out.Size(), 0);
}

}  // namespace
}  // namespace qv::olap::slice_test
