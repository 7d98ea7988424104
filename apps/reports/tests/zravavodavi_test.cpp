// The ZRavaVodavi window: a template written by the test (a master-detail report over an
// SQLite file written by sqlite3) prepared and shown in the docked preview, its prepared
// report saved and reopened, extensions by mode, Refresh's answers, the read-only rules,
// the explorer's filters and the closing question; the preview adapter over real prepared
// pages: find, the outline, the mouse handed to the pages, printing the current page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "apps/reports/export_dialogs.h"
#include "apps/reports/form_zravavodavi.h"
#include "apps/reports/report_host_registration.h"
#include "apps/reports/report_preview_adapter.h"
#include "core/file_utils.h"
#include "platform/components/string_list.h"
#include "platform/ui/application.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/services/message_dialog.h"
#include "reports/engine/db_components.h"
#include "reports/model/bands/band.h"
#include "reports/model/data/report_datasets.h"
#include "reports/model/options/report_options.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/views/hyperlink.h"
#include "reports/model/views/memo_view.h"
#include "shell/file_explorer.h"
#include "shell/tests/host_dialogs.h"
#include "tests/support/message_dialogs.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::apps::reports {
namespace {

namespace ui = platform::ui;
namespace rp = qv::report;
using core::String;
using HostFiles = shell::test::RecordedFileDialogs;

// Input boxes are answered with InputDefault, the password (empty unless the test sets it).
struct HostMessages : test::MessageDialogRecorder {
  HostMessages() { InputDefault = String(); }
};

// Installs itself as the presenter of the common dialogs for as long as it lives and puts the
// previous one back when destroyed. Nested instances must therefore end in reverse order of
// creation, as local variables do.
class HostPrintDialog : public ui::CommonDialogPresenter {
 public:
  HostPrintDialog() { old_ = ui::SetCommonDialogPresenter(this); }
  ~HostPrintDialog() override { ui::SetCommonDialogPresenter(old_); }
  bool PresentColor(ui::ColorDialogRequest&) override { return false; }
  bool PresentFont(ui::FontDialogRequest&) override { return false; }
  bool PresentPrint(ui::PrintDialogRequest& r) override {
    // The request is copied before it is changed, so `asked` shows what the caller offered and not
    // the answer given here.
    asked = r;
    r.Range = range;
    r.FromPage = from;
    r.ToPage = to;
    // An empty `toFile` leaves the caller's own print-to-file choice and file name in the request
    // as they were.
    if (!toFile.empty()) {
      r.PrintToFile = true;
      r.FileName = toFile;
    }
    return true;
  }
  bool PresentPrinterSetup(ui::PrintDialogRequest&) override { return false; }
  ui::PrintRange range = ui::PrintRange::AllPages;
  int from = 0, to = 0;
  String toFile;  // the file the user chooses to print to
  ui::PrintDialogRequest asked;

 private:
  // The presenter that was active before this one, kept only to be put back.
  ui::CommonDialogPresenter* old_;
};

bool WriteSqliteFile(const String& file, const std::string& script) {
  // A missing program is reported as false before any shell command is run.
  if (test::FindProgram("sqlite3").empty()) return false;
  // The quoted 'EOF' keeps the shell from expanding anything in the script, so the SQL reaches
  // sqlite3 exactly as written.
  const std::string command = "sqlite3 '" + core::U8(file) + "' <<'EOF'\n" + script + "\nEOF\n";
  return std::system(command.c_str()) == 0;
}

// Sets the number of master rows and so of outline entries; the order with this number is also the
// one that gets the special name and region.
constexpr int kOrders = 40;

// "sales.zrt" beside "sales.db": orders grouped by region, one master row per order, its
// items, and a footer with their count; the last order, alone in the last region, is the
// only one named "Zanzibar". False without sqlite3.
bool WriteSalesTemplate(const test::TempDir& dir, String& templateFile) {
  std::ostringstream script;
  script << "CREATE TABLE orders (id INTEGER, region TEXT, name TEXT);\n"
            "CREATE TABLE items (order_id INTEGER, amount REAL);\n";
  static const char* const kRegions[] = {"East", "North", "South"};
  // The remainder picks the region: order 1 goes to North, 2 to South, 3 to East, and so on to
  // order 39 in East. Order 40 gets West, which sorts after the other three and so puts it at the
  // end of the report.
  for (int o = 1; o <= kOrders; ++o)
    script << "INSERT INTO orders VALUES (" << o << ", '"
           << (o == kOrders ? "West" : kRegions[o % 3]) << "', '"
           << (o == kOrders ? std::string("Zanzibar") : "Order" + std::to_string(o)) << "');\n";
  // The 160 items are dealt out in turn: items 0, 40, 80 and 120 go to order 1, so every order has
  // exactly four. The footer's "Items 4" rests on this.
  for (int i = 0; i < kOrders * 4; ++i)
    script << "INSERT INTO items VALUES (" << (i % kOrders) + 1 << ", " << (i % 7) + 0.5 << ");\n";
  if (!WriteSqliteFile(dir.File(u"sales.db"), script.str())) return false;

  rp::Report report;
  templateFile = dir.File(u"sales.zrt");
  report.SetFileName(templateFile);
  auto* db = new rp::ReportSQLiteDatabase(&report);
  db->SetName(u"DB");
  // The name has no folder; the database file lies in the same directory as the template, whose
  // file name the report was given first.
  db->SetDatabaseName(u"sales.db");
  auto* orders = new rp::ReportSQLiteQuery(&report);
  orders->SetName(u"OrdersQ");
  // Expressions and memo texts refer to the query by this user name, as in Orders."id", and not by
  // its object name OrdersQ.
  orders->SetUserName(u"Orders");
  orders->SetDatabase(db);
  // Sorting by region first keeps each region's orders together; otherwise the group header would
  // start the same region several times.
  orders->SQL()->SetText(u"SELECT id, region, name FROM orders ORDER BY region, id");
  auto* items = new rp::ReportSQLiteQuery(&report);
  items->SetName(u"ItemsQ");
  items->SetUserName(u"Items");
  items->SetDatabase(db);
  // The text is set before the parameters are touched, because parameter 0 is the :id found in it.
  // Its value comes from the current master row, which makes the query return just that order's
  // items.
  items->SQL()->SetText(u"SELECT amount FROM items WHERE order_id = :id");
  items->SetMaster(orders);
  items->Params().GetParam(0)->DataType = platform::data::FieldType::ftInteger;
  items->Params().GetParam(0)->Expression = u"Orders.\"id\"";
  report.DataSets().Add(orders);
  report.DataSets().Add(items);

  auto* page = new rp::ReportPage(&report);
  page->SetName(u"Page1");
  // The memo belongs to its band and takes the band's height, so the band's height has to be set
  // before this is called.
  const auto text = [](rp::Band* band, const char16_t* name, const String& value, int left) {
    auto* memo = new rp::MemoView(band);
    memo->SetName(name);
    memo->SetBounds(left, 0, 300, band->Height());
    memo->SetText(value);
    return memo;
  };
  // The tops 10, 50, 120 and 160 put the bands in the order group header, master, detail, footer.
  auto* region = new rp::GroupHeader(page);
  region->SetName(u"GH");
  region->SetTop(10);
  region->SetHeight(30);
  // A new group starts when the value of this expression changes from one row to the next.
  region->Condition = u"Orders.\"region\"";
  text(region, u"Region", u"Region [Orders.\"region\"]", 0);
  auto* md = new rp::MasterData(page);
  md->SetName(u"MD");
  md->SetTop(50);
  md->SetHeight(60);
  md->SetDataSet(orders);
  // Each master row adds one outline entry with the order's name, forty in all.
  md->OutlineText = u"Orders.\"name\"";
  text(md, u"OrderName", u"Customer [Orders.\"name\"]", 0);
  auto* dd = new rp::DetailData(page);
  dd->SetName(u"DD");
  dd->SetTop(120);
  dd->SetHeight(30);
  dd->SetDataSet(items);
  text(dd, u"Amount", u"Amount [Items.\"amount\"]", 40);
  // Placed below the detail band, the footer closes each order's items, and COUNT(DD) counts the
  // rows that band printed, which is 4 for each order.
  auto* footer = new rp::Footer(page);
  footer->SetName(u"DF");
  footer->SetTop(160);
  footer->SetHeight(30);
  text(footer, u"ItemCount", u"Items [COUNT(DD)]", 40);
  report.SaveToFile(templateFile);
  return core::FileExists(templateFile);
}

// Gives each test a window whose message boxes and file dialogs are answered by recorders. Member
// order matters: `cfg` uses `dir`, and `form` comes last so that the recorders and the directory
// outlive it.
class ZRavaVodaviWindow : public ::testing::Test {
 protected:
  void SetUp() override { RegisterReportHost(); }
  void TearDown() override {
    // Designer and report each keep a modified flag, and either could bring up the closing
    // question, so both are cleared before the window goes. The form may be null here, since some
    // tests reset it themselves.
    if (form) {
      form->Designer().SetModified(false);
      form->Report().SetModified(false);
    }
    form.reset();
    ui::ProcessEvents();
  }
  void MakeForm(ZRavaVodaviMode mode) {
    form = std::make_unique<FormZRavaVodavi>();
    // The mode is set before any file is opened, because it decides which extensions are accepted
    // and which commands are enabled.
    form->Designer().SetReportMode(mode);
  }
  // Opens `file` as the shell does: the file name given, then the first show.
  void OpenAtStart(const String& file) {
    form->Designer().SetFileName(file);
    form->Init();
    form->FormShow();
  }
  // Requires an open preview window; the tests check PreviewWindow() for null before they call
  // this.
  ui::ReportPreviewView& View() { return form->PreviewWindow()->View(); }

  test::TempDir dir;
  // Moves the configuration directory into the temporary one, so the user's own settings are
  // neither read nor changed.
  test::ScopedEnv cfg{"XDG_CONFIG_HOME", core::U8(dir.File(u"cfg")).c_str()};
  HostMessages messages;
  HostFiles files;
  std::unique_ptr<FormZRavaVodavi> form;
};

TEST_F(ZRavaVodaviWindow, ViewerPreparesATemplateAndReopensItsPreparedReport) {
  String zrt;
  if (!WriteSalesTemplate(dir, zrt)) QV_PEER_MISSING() << "no sqlite3";
  MakeForm(ZRavaVodaviMode::frmViewer);
  OpenAtStart(zrt);
  // The streamed message is evaluated only when the check fails, which is when the list has a
  // first element to show.
  EXPECT_TRUE(messages.Requests.empty()) << core::U8(messages.Requests.front().message);
  ASSERT_NE(form->PreviewWindow(), nullptr);
  EXPECT_TRUE(form->PreviewWindow()->Docked());
  EXPECT_EQ(form->Designer().FileName(), zrt);

  ui::ReportPreviewView& view = View();
  const int32_t pages = view.PageCount();
  // With more than two pages, the first and last pages differ, so the jumps tested below really
  // have to move the view.
  ASSERT_GT(pages, 2);
  EXPECT_EQ(pages, form->Report().PreviewPages()->Count());
  EXPECT_TRUE(view.OutlineVisible());
  EXPECT_EQ(view.OutlineWidth(), 200);
  ASSERT_EQ(view.OutlineItems().size(), size_t(kOrders));
  EXPECT_EQ(view.OutlineItems().back().Text, u"Zanzibar");

  // With every report class registered, the footer's aggregate counts the items.
  PreparedPagesSource first(form->PreviewWindow()->Adapter(), form->Report().PreviewPages());
  std::vector<String> firstTexts;
  for (const ui::PreviewPageText& t : first.PageTexts(0))
    firstTexts.push_back(core::TrimRight(t.Text));
  EXPECT_NE(std::find(firstTexts.begin(), firstTexts.end(), u"Items 4"), firstTexts.end());
  // The image, text and PDF exports are in the Export menu.
  ui::PopupMenu& exports = form->PreviewWindow()->Adapter().ExportMenu();
  // Only the presence of each caption is checked, so the order of the menu and further entries do
  // not matter.
  std::vector<String> captions;
  for (int i = 0; i < exports.Count(); ++i) captions.push_back(exports.ItemCaption(i));
  for (const char16_t* c : {u"BMP image", u"JPEG image", u"PNG image", u"TIFF image", u"CSV file",
                            u"Text file", u"Adobe Acrobat PDF"})
    EXPECT_NE(std::find(captions.begin(), captions.end(), c), captions.end()) << core::U8(c);

  // Find goes to the last page, where alone the word stands; the outline's last entry
  // also leads there.
  view.SetViewportSize(800, 600);
  // The search is in lower case while the data has "Zanzibar", so this also needs a find that
  // ignores case. Pages count from 0, hence pages - 1 for the last.
  ASSERT_TRUE(view.Find(u"zanzibar"));
  EXPECT_EQ(view.FindPage(), pages - 1);
  // Going back to the first page makes the outline click responsible for the move; otherwise the
  // view would already be where find left it.
  view.FirstPage();
  view.ClickOutline({kOrders - 1});
  EXPECT_EQ(view.CurrentPage(), view.OutlineItems().back().Page);
  EXPECT_EQ(view.OutlineItems().back().Page, pages - 1);
  // A drawn page is not one flat colour.
  PreparedPagesSource shown(form->PreviewWindow()->Adapter(), form->Report().PreviewPages());
  const platform::imaging::Bitmap drawn = shown.DrawPage(0, 1, false);
  ASSERT_GT(drawn.Width(), 0);
  // Compares every third pixel in both directions with the top left one and stops at the first
  // that differs.
  bool varied = false;
  for (int32_t y = 0; y < drawn.Height() && !varied; y += 3)
    for (int32_t x = 0; x < drawn.Width() && !varied; x += 3)
      varied = drawn.Pixel(x, y) != drawn.Pixel(0, 0);
  EXPECT_TRUE(varied);

  // Saved from the preview's Save As, the prepared report reopens with its pages and texts.
  const String zrp = dir.File(u"sales.zrp");
  // The answer is queued before the command runs, because the save dialog is answered during
  // SaveAs itself.
  files.saveAnswers.push_back(zrp);
  ASSERT_TRUE(form->PreviewWindow()->Adapter().SaveAs());
  ASSERT_TRUE(core::FileExists(zrp));
  // Builds a new source on every call, since opening a file may replace the preview window and the
  // pages; the same code then reads the texts before and after reopening.
  const auto lastTexts = [this, pages] {
    PreparedPagesSource source(form->PreviewWindow()->Adapter(), form->Report().PreviewPages());
    std::vector<String> texts;
    for (const ui::PreviewPageText& t : source.PageTexts(pages - 1))
      texts.push_back(core::TrimRight(t.Text));
    return texts;
  };
  const std::vector<String> before = lastTexts();
  ASSERT_FALSE(before.empty());
  // The last order is alone in West, so its group header must stand on the last page. This also
  // shows that the later comparison is made on real content.
  EXPECT_NE(std::find(before.begin(), before.end(), u"Region West"), before.end());
  form->OpenFile(zrp);
  EXPECT_TRUE(messages.Requests.empty());
  EXPECT_EQ(form->Designer().FileName(), zrp);
  EXPECT_EQ(form->Report().FileName(), zrp);
  ASSERT_NE(form->PreviewWindow(), nullptr);
  EXPECT_TRUE(form->PreviewWindow()->Docked());
  EXPECT_EQ(View().PageCount(), pages);
  EXPECT_EQ(lastTexts(), before);
  EXPECT_EQ(View().OutlineItems().size(), size_t(kOrders));
}

// Both ribbons are filled whatever the mode, so a viewer window is enough to check the designer's
// ribbon too.
TEST_F(ZRavaVodaviWindow, EachModeHasItsRibbon) {
  MakeForm(ZRavaVodaviMode::frmViewer);
  // Joins group and button captions as "Group:Button", so one comparison covers the grouping, the
  // captions and their order.
  const auto captions = [](ui::Ribbon& ribbon) {
    std::vector<String> out;
    for (size_t g = 0; g < ribbon.Tab(0).GroupCount(); ++g)
      for (ui::Button* b : ribbon.Tab(0).Group(g).Buttons())
        out.push_back(ribbon.Tab(0).Group(g).Caption() + u":" + b->Caption());
    return out;
  };
  ASSERT_EQ(form->RibbonViewer.TabCount(), 1u);
  EXPECT_EQ(captions(form->RibbonViewer),
            (std::vector<String>{u"File:Open", u"File:Refresh", u"File:Export...",
                                 u"View:File Explorer"}));
  ASSERT_EQ(form->RibbonDesigner.TabCount(), 1u);
  EXPECT_EQ(captions(form->RibbonDesigner),
            (std::vector<String>{u"File:New", u"File:Open", u"File:Save", u"File:Save as...",
                                 u"File:Upload to Server", u"File:Export...", u"View:File Explorer",
                                 u"Pages:Designer", u"Pages:Preview"}));
  // The page buttons switch the designer's pages.
  form->DesignerTabButtons[1].Click();
  EXPECT_EQ(form->qcPageControlReportDesigner.ActivePageIndex(), 1);
  form->DesignerTabButtons[0].Click();
  EXPECT_EQ(form->qcPageControlReportDesigner.ActivePageIndex(), 0);
  form->SetSize(1200, 700);
  // The window is in viewer mode, so the designer's sheet is brought forward by hand before the
  // picture is taken. The relative name writes it to the working directory.
  form->PageControlMain.SetActivePage(form->TabSheetDesigner);
  form->Grab().SavePng(u"report_designer_window.png");  // for a look by eye
}

TEST_F(ZRavaVodaviWindow, AnEncryptedTemplateOpensWithItsPassword) {
  MakeForm(ZRavaVodaviMode::frmViewer);  // the window's crypter encrypts and decrypts
  const String zrt = dir.File(u"secret.zrt");
  {
    // The inner scope destroys this report before the window opens the file, so the password can
    // reach the window only through the input box.
    rp::Report report;
    auto* page = new rp::ReportPage(&report);
    page->SetName(u"Page1");
    auto* md = new rp::MasterData(page);
    md->SetName(u"MD");
    md->SetHeight(50);
    md->SetRowCount(3);
    auto* memo = new rp::MemoView(md);
    memo->SetName(u"Row");
    memo->SetBounds(0, 0, 200, 30);
    memo->SetText(u"Secret row [Line#]");
    report.GetReportOptions().Password = u"open sesame";
    report.SaveToFile(zrt);
  }
  // Opened in binary mode and read for three bytes only, as the check concerns just how the saved
  // file begins.
  std::ifstream in(core::U8(zrt), std::ios::binary);
  std::string head(3, '\0');
  in.read(head.data(), 3);
  EXPECT_EQ(head, "rij");
  messages.InputDefault = u"open sesame";
  OpenAtStart(zrt);
  // The right password must be accepted at the first try, so exactly one input box is expected.
  EXPECT_EQ(messages.Inputs.size(), 1u);
  ASSERT_NE(form->PreviewWindow(), nullptr);
  ASSERT_EQ(View().PageCount(), 1);
  PreparedPagesSource source(form->PreviewWindow()->Adapter(), form->Report().PreviewPages());
  std::vector<String> texts;
  for (const ui::PreviewPageText& t : source.PageTexts(0)) texts.push_back(core::TrimRight(t.Text));
  // Line# counts the band's rows from 1, and the three rows fit on the single page.
  EXPECT_EQ(texts, (std::vector<String>{u"Secret row 1", u"Secret row 2", u"Secret row 3"}));
}

// Extensions are matched without regard to case: ".ZRP" is accepted by the viewer and ".TXT"
// refused by the designer. A name with no extension is refused as well.
TEST_F(ZRavaVodaviWindow, ExtensionsTheModeRefuses) {
  struct Case {
    ZRavaVodaviMode Mode;
    const char16_t* File;
    bool Refused;
  } cases[] = {
      {ZRavaVodaviMode::frmViewer, u"notes.txt", true},
      {ZRavaVodaviMode::frmViewer, u"report", true},
      {ZRavaVodaviMode::frmDesigner, u"prepared.zrp", true},
      {ZRavaVodaviMode::frmDesigner, u"notes.TXT", true},
      // Accepted names that do not exist: a missing prepared file is an error of its own,
      // and the designer starts a new report.
      {ZRavaVodaviMode::frmViewer, u"missing.ZRP", false},
      {ZRavaVodaviMode::frmDesigner, u"missing.zrt", false},
  };
  for (const Case& c : cases) {
    MakeForm(c.Mode);
    messages.Requests.clear();
    form->OpenFile(dir.File(c.File));
    // Other errors may show a message too, for instance the missing prepared file, so only the
    // text of the first message tells a refusal from them. The check for an empty list has to come
    // first.
    const bool refused = !messages.Requests.empty() && messages.Requests.front().message ==
                                                           FormZRavaVodavi::kExtensionNotSupported;
    EXPECT_EQ(refused, c.Refused) << core::U8(c.File);
    form.reset();
  }
}

// A prepared report of `rows` rows of 50 pixels (20 to a page) saved to `file`.
void SavePreparedRows(const String& file, int32_t rows) {
  rp::Report report;
  auto* page = new rp::ReportPage(&report);
  page->SetName(u"Page1");
  auto* md = new rp::MasterData(page);
  md->SetName(u"MD");
  md->SetHeight(50);
  md->SetRowCount(rows);
  auto* memo = new rp::MemoView(md);
  memo->SetName(u"Row");
  memo->SetBounds(0, 0, 200, 30);
  memo->SetText(u"Row [Line#]");
  // A failed ASSERT leaves only this helper, not the test that called it; the macro also requires
  // the function to return void.
  ASSERT_TRUE(report.PrepareReport());
  report.PreviewPages()->SaveToFile(file);
}

TEST_F(ZRavaVodaviWindow, RefreshAsksAndReloadsOnYesOnly) {
  const String three = dir.File(u"three.zrp"), one = dir.File(u"one.zrp");
  // At 20 rows to a page, 50 rows make three pages (20, 20 and 10) and 5 rows make one, so the
  // page count alone tells which file is shown.
  SavePreparedRows(three, 50);
  SavePreparedRows(one, 5);
  struct Case {
    ui::MsgDlgBtn Answer;
    int32_t Pages;
  } cases[] = {{ui::MsgDlgBtn::Yes, 1}, {ui::MsgDlgBtn::No, 3}, {ui::MsgDlgBtn::Cancel, 3}};
  for (const Case& c : cases) {
    const String shown = dir.File(u"shown.zrp");
    // Each round must start from the three-page file again, because the previous round left the
    // one-page version under this name.
    std::filesystem::copy_file(core::U8(three), core::U8(shown),
                               std::filesystem::copy_options::overwrite_existing);
    MakeForm(ZRavaVodaviMode::frmViewer);
    OpenAtStart(shown);
    ASSERT_NE(form->PreviewWindow(), nullptr);
    ASSERT_EQ(View().PageCount(), 3);
    // The file changed on disk since it was opened.
    std::filesystem::copy_file(core::U8(one), core::U8(shown),
                               std::filesystem::copy_options::overwrite_existing);
    messages.Requests.clear();
    // Sets the button the message box will be answered with. Only Yes may lead to one page; No and
    // Cancel must keep the three already loaded, although the file on disk has changed.
    messages.Preferred = ui::ButtonModalResult(c.Answer);
    form->ActionRefresh.Execute();
    ASSERT_EQ(messages.Requests.size(), 1u);
    EXPECT_EQ(messages.Requests[0].message, FormZRavaVodavi::kRefreshQuestion);
    ASSERT_NE(form->PreviewWindow(), nullptr);
    EXPECT_EQ(View().PageCount(), c.Pages);
    // Cleared before the window is destroyed, so this answer does not carry over to later
    // messages.
    messages.Preferred = 0;
    form.reset();
  }
}

// The table shows three rules: the viewer can open but not create or save, upload needs a
// connected handler besides the designer's mode, and read-only turns all four commands off.
TEST_F(ZRavaVodaviWindow, ReadOnlyRules) {
  struct Case {
    ZRavaVodaviMode Mode;
    bool ReadOnly, Connected;
    bool New, Open, Save, Upload;
  } cases[] = {
      {ZRavaVodaviMode::frmViewer, false, true, false, true, false, false},
      {ZRavaVodaviMode::frmViewer, true, true, false, false, false, false},
      {ZRavaVodaviMode::frmDesigner, false, false, true, true, true, false},
      {ZRavaVodaviMode::frmDesigner, false, true, true, true, true, true},
      {ZRavaVodaviMode::frmDesigner, true, true, false, false, false, false},
  };
  for (const Case& c : cases) {
    MakeForm(c.Mode);
    form->Designer().SetReadOnlyMode(c.ReadOnly);
    // An empty handler is enough, because its presence alone enables the upload.
    if (c.Connected) form->Designer().OnFileUploadToServerEvent = [] {};
    form->ApplyReadOnlyMode();
    EXPECT_EQ(form->ActionNew.Enabled(), c.New);
    EXPECT_EQ(form->ActionOpenFileDialog.Enabled(), c.Open);
    EXPECT_EQ(form->ActionSave.Enabled(), c.Save);
    EXPECT_EQ(form->ActionUploadToServer.Enabled(), c.Upload);
    // Read-only, the commands refuse even when run.
    files.opens.clear();
    form->ActionOpenFileDialog.Execute();
    EXPECT_EQ(files.opens.empty(), c.ReadOnly);
    form.reset();
  }
}

TEST_F(ZRavaVodaviWindow, OpenDialogAndExplorerFiltersByMode) {
  MakeForm(ZRavaVodaviMode::frmViewer);
  form->ActionOpenFileDialog.Execute();
  ASSERT_EQ(files.opens.size(), 1u);
  EXPECT_EQ(files.opens[0].Filter,
            u"All files (*.*)|*.*|Report files (*.zrt)|*.zrt|Prepared report files (*.zrp)|*.zrp");
  // The dialog counts its filters from 1, so 3 preselects the prepared reports, the last of the
  // three pairs.
  EXPECT_EQ(files.opens[0].FilterIndex, 3);
  // The explorer does not exist until its panel is first shown; the second run of the action below
  // only has to uncheck it.
  EXPECT_EQ(form->FileExplorer(), nullptr);
  form->ActionShowHideFileExplorerPanel.Execute();
  ASSERT_NE(form->FileExplorer(), nullptr);
  EXPECT_TRUE(form->ActionShowHideFileExplorerPanel.Checked());
  const ui::ComboBox& filters = form->FileExplorer()->ComboBoxFilter;
  ASSERT_EQ(filters.Count(), 3);
  const std::pair<const char16_t*, const char16_t*> expected[] = {
      {u"All Files (*.*)", u".*"},
      {u"Prepared Report Files (.zrp)", u".zrp"},
      {u"Report Files (.zrt)", u".zrt"}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(filters.ItemCaption(i), expected[i].first);
    // The item code carries the extension behind each caption, with ".*" standing for all files.
    EXPECT_EQ(filters.ItemCode(i), expected[i].second);
  }
  form->ActionShowHideFileExplorerPanel.Execute();
  EXPECT_FALSE(form->ActionShowHideFileExplorerPanel.Checked());
  form.reset();

  MakeForm(ZRavaVodaviMode::frmDesigner);
  form->ActionOpenFileDialog.Execute();
  // The recorder still holds the viewer's request, so the designer's is the second entry, at index
  // 1.
  ASSERT_EQ(files.opens.size(), 2u);
  EXPECT_EQ(files.opens[1].Filter, u"Report files (*.zrt)|*.zrt");
  form->ActionShowHideFileExplorerPanel.Execute();
  ASSERT_NE(form->FileExplorer(), nullptr);
  EXPECT_EQ(form->FileExplorer()->FileExtension(), u".zrt");
  // The designer works with a single extension, so it is set directly and the filter box stays
  // without rows.
  EXPECT_EQ(form->FileExplorer()->ComboBoxFilter.Count(), 0);
}

TEST_F(ZRavaVodaviWindow, ClosingAsksWhenOnlyTheReportChanged) {
  MakeForm(ZRavaVodaviMode::frmDesigner);
  // With nothing changed, closing is allowed and no message appears, which makes the one request
  // counted below belong to the second attempt.
  EXPECT_TRUE(form->Designer().CheckDocumentClosing());
  EXPECT_TRUE(messages.Requests.empty());
  // Only the report's flag is set while the designer's stays false, so the question must take both
  // into account. Cancel then has to stop the closing.
  form->Report().SetModified(true);
  EXPECT_FALSE(form->Designer().Modified());
  messages.Preferred = ui::ButtonModalResult(ui::MsgDlgBtn::Cancel);
  EXPECT_FALSE(form->Designer().CheckDocumentClosing());
  EXPECT_EQ(messages.Requests.size(), 1u);
  messages.Preferred = 0;
}

TEST_F(ZRavaVodaviWindow, SavingATemplateAndAFailedSave) {
  String zrt;
  if (!WriteSalesTemplate(dir, zrt)) QV_PEER_MISSING() << "no sqlite3";
  MakeForm(ZRavaVodaviMode::frmDesigner);
  OpenAtStart(zrt);
  EXPECT_EQ(form->Report().FindObject(u"MD") != nullptr, true);
  const String copy = dir.File(u"copy.zrt");
  // The dialog proposes "sales" without its extension, which is passed separately as the default
  // extension.
  files.saveAnswers.push_back(copy);
  ASSERT_TRUE(form->ActionSaveAsExecute());
  ASSERT_EQ(files.saves.size(), 1u);
  EXPECT_EQ(files.saves[0].DefaultExt, u".zrt");
  EXPECT_EQ(files.saves[0].FileName, u"sales");  // the template's own name
  EXPECT_EQ(form->Designer().FileName(), copy);
  // The copy is read into a separate report, so the check rests on the file and not on objects
  // still in the window.
  rp::Report reread;
  ASSERT_TRUE(reread.LoadFromFile(copy));
  EXPECT_NE(reread.FindObject(u"MD"), nullptr);
  // A folder that does not exist: both messages, and the old name stays.
  EXPECT_FALSE(form->SaveReport(dir.File(u"no/such/folder/x.zrt")));
  // The recorder was not cleared in this test, so a count of two also means that opening the
  // template and the successful save gave no messages.
  ASSERT_EQ(messages.Requests.size(), 2u);
  EXPECT_EQ(messages.Requests[0].message, FormZRavaVodavi::kErrorSaving);
  EXPECT_EQ(form->Designer().FileName(), copy);
}

// ---- the adapter over prepared pages ----------------------------------------------------

class PreviewAdapterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterReportHost();
    report = std::make_unique<rp::Report>();
    // A modal preview would hold up ShowPreparedReport until it was closed; without it the call
    // returns and the test can go on.
    report->GetPreviewOptions().Modal = false;
    auto* page = new rp::ReportPage(report.get());
    page->SetName(u"Page1");
    // Goes through the four setters as member function pointers and calls each on the page with
    // the same 10 mm.
    for (auto set : {&rp::ReportPage::SetLeftMargin, &rp::ReportPage::SetTopMargin,
                     &rp::ReportPage::SetRightMargin, &rp::ReportPage::SetBottomMargin})
      (page->*set)(10);
    auto* md = new rp::MasterData(page);
    md->SetName(u"MD");
    md->SetHeight(50);
    // The rows are divided as 1 to 20, 21 to 40 and 41 to 60, so a row number found on a page
    // tells which page it is.
    md->SetRowCount(60);  // three pages of 20 rows
    auto* memo = new rp::MemoView(md);
    memo->SetName(u"Row");
    memo->SetBounds(0, 0, 200, 30);
    memo->SetText(u"Row [Line#]");
    auto* link = new rp::MemoView(md);
    link->SetName(u"Link");
    link->SetBounds(300, 0, 150, 30);
    link->SetText(u"to page 3");
    // The hyperlink's page number counts from 1, while the view counts from 0, so following "3"
    // must end at CurrentPage() 2.
    link->GetHyperlink().Kind = rp::HyperlinkKind::PageNumber;
    link->GetHyperlink().Value = u"3";
    link->SetHint(u"Go to the third page");
    link->SetShowHint(true);
    ASSERT_TRUE(report->PrepareReport());
    report->ShowPreparedReport();
    window = dynamic_cast<ReportPreviewForm*>(report->PreviewWindow());
    ASSERT_NE(window, nullptr);
    // A fixed viewport gives the scrolling and the mouse positions the same basis in every run.
    window->View().SetViewportSize(900, 700);
  }
  void TearDown() override {
    // The report goes first and takes the preview window with it; the events run afterwards finish
    // any work still queued.
    report.reset();
    ui::ProcessEvents();
  }
  std::unique_ptr<rp::Report> report;
  // Not owned: the window belongs to the report, and the pointer is invalid once either has been
  // freed.
  ReportPreviewForm* window = nullptr;
};

TEST_F(PreviewAdapterTest, PagesFindAndTheMouseOverAHyperlink) {
  ui::ReportPreviewView& view = window->View();
  ASSERT_EQ(view.PageCount(), 3);
  EXPECT_EQ(report->Preview(), &window->Adapter());
  const core::Point size = report->PreviewPages()->GetPageSize(0);
  // At the initial zoom, a page in the view has the same size in pixels as the prepared page.
  EXPECT_EQ(view.PageRect(0).Width, size.X);
  EXPECT_EQ(view.PageRect(0).Height, size.Y);
  // The last row is on the last page only.
  ASSERT_TRUE(view.Find(u"Row 60"));
  EXPECT_EQ(view.FindPage(), 2);

  // Over the link on the first page: a hand and the hint; its click goes to page 3.
  view.FirstPage();
  const ui::Rect page = view.PageRect(0);
  // Subtracting the scroll position turns the page's place into viewport coordinates. Then come 38
  // pixels of margin, the link's left edge at 300 and 20 more, which is inside its width of 150.
  const int x = page.Left - view.ScrollX() + 38 + 300 + 20;
  const int y = page.Top - view.ScrollY() + 38 + 10;
  view.UserMouse(ui::PreviewMouseKind::Move, x, y);
  EXPECT_TRUE(view.HandCursor());
  EXPECT_EQ(view.HintText(), u"Go to the third page");
  // Sends down, up and click one after the other, as a real click would arrive.
  view.UserMouse(ui::PreviewMouseKind::Down, x, y);
  view.UserMouse(ui::PreviewMouseKind::Up, x, y);
  view.UserMouse(ui::PreviewMouseKind::Click, x, y);
  EXPECT_EQ(view.CurrentPage(), 2);
  // Off the link, the hand and hint go.
  view.FirstPage();
  // Position 100 lies in the plain row text, which covers 0 to 200, so neither hand nor hint may
  // remain.
  view.UserMouse(ui::PreviewMouseKind::Move, page.Left - view.ScrollX() + 38 + 100,
                 page.Top - view.ScrollY() + 38 + 10);
  EXPECT_FALSE(view.HandCursor());
  EXPECT_TRUE(view.HintText().empty());
}

TEST_F(PreviewAdapterTest, ClosingAStandaloneWindowFreesItAfterTheClose) {
  ASSERT_FALSE(window->Docked());
  window->Show();
  // Closing through the form only hides it, so it survives the event run and can be shown again.
  window->Close();  // hidden only
  ui::ProcessEvents();
  ASSERT_EQ(report->PreviewWindow(), window);
  window->Show();
  // Closing the inner window leads to the form being freed, but only when events are processed;
  // until then the report still returns it.
  window->Window().Close();  // as the user closes it
  EXPECT_EQ(report->PreviewWindow(), window);
  ui::ProcessEvents();
  EXPECT_EQ(report->PreviewWindow(), nullptr);
  // The fixture's pointer refers to a freed window from here on, so it is cleared.
  window = nullptr;
}

TEST_F(PreviewAdapterTest, PrintsTheCurrentPageToAPdf) {
  test::TempDir dir;
  const String pdf = dir.File(u"page.pdf");
  report->GetPrintOptions().PrnOutFileName = pdf;
  HostPrintDialog dialog;
  // Selection stands for the current page. GoToPage counts from 0, so page 1 is the second one,
  // with rows 21 to 40.
  dialog.range = ui::PrintRange::Selection;
  window->View().GoToPage(1);
  ASSERT_TRUE(window->Adapter().Print());
  EXPECT_TRUE(dialog.asked.AllowSelection);
  EXPECT_EQ(dialog.asked.MaxPage, 3);
  // The report's print file is the dialog's print-to-file choice.
  EXPECT_TRUE(dialog.asked.AllowPrintToFile && dialog.asked.PrintToFile);
  EXPECT_EQ(dialog.asked.FileName, pdf);
  // The options are the report's again afterwards.
  EXPECT_TRUE(report->GetPrintOptions().ShowDialog);
  EXPECT_TRUE(report->GetPrintOptions().PageNumbers.empty());
  ASSERT_TRUE(core::FileExists(pdf));
  std::string out;
  // The external checks run only where their program is installed; without them the test still
  // checks that the file exists.
  if (!test::FindProgram("qpdf").empty()) {
    EXPECT_EQ(test::RunProgram({"qpdf", "--check", core::U8(pdf)}, out), 0) << out;
  }
  if (!test::FindProgram("pdfinfo").empty()) {
    ASSERT_EQ(test::RunProgram({"pdfinfo", core::U8(pdf)}, out), 0);
    const size_t at = out.find("Pages:");
    ASSERT_NE(at, std::string::npos) << out;
    // "Pages:" is six characters long, so the number is read from just behind it; atoi skips the
    // spaces in between.
    EXPECT_EQ(std::atoi(out.c_str() + at + 6), 1) << out;
  }
  if (!test::FindProgram("pdftotext").empty()) {
    ASSERT_EQ(test::RunProgram({"pdftotext", core::U8(pdf), "-"}, out), 0);
    // Row 21 is the first on the second page and Row 41 the first on the third, so together they
    // show that printing began with the right page and did not run on.
    EXPECT_NE(out.find("Row 21"), std::string::npos) << out;
    EXPECT_EQ(out.find("Row 41"), std::string::npos) << out;
  }
  // A file chosen in the dialog takes this print; the report's setting stays empty.
  report->GetPrintOptions().PrnOutFileName.clear();
  dialog.toFile = dir.File(u"chosen.pdf");
  ASSERT_TRUE(window->Adapter().Print());
  // `asked` holds the request before the answer was written into it: with the report's file name
  // empty, the dialog starts without print-to-file, and the file comes from the user's choice
  // alone.
  EXPECT_FALSE(dialog.asked.PrintToFile);
  EXPECT_TRUE(core::FileExists(dialog.toFile));
  EXPECT_TRUE(report->GetPrintOptions().PrnOutFileName.empty());
  report->GetPrintOptions().PrnOutFileName = pdf;
  // A cancelled dialog prints nothing.
  class Cancelling : public HostPrintDialog {
   public:
    // The base constructor has already put this presenter in front of `dialog`, so the next print
    // request is refused here.
    bool PresentPrint(ui::PrintDialogRequest&) override { return false; }
  } cancelling;
  // The file from the first print is removed, so finding it afterwards could only mean that the
  // cancelled print wrote it.
  std::remove(core::U8(pdf).c_str());
  EXPECT_FALSE(window->Adapter().Print());
  EXPECT_FALSE(core::FileExists(pdf));
}

// The Export menu's exports ask for the file; a cancelled save dialog exports nothing.
TEST_F(PreviewAdapterTest, ExportsAskForTheFile) {
  test::TempDir dir;
  HostFiles files;
  // The option dialogs are accepted without being shown. Setting a presenter returns the previous
  // one, which is kept to be restored at the end.
  const ExportDialogPresenter ok = SetExportDialogPresenter([](ExportDialogForm&) { return 1; });
  const PDFExportDialogPresenter pdfOk =
      SetPDFExportDialogPresenter([](PDFExportDialogForm&) { return 1; });
  // No save answer has been queued yet, so the dialog counts as cancelled and the export returns
  // false. The request is recorded all the same, which lets the proposed name and extension be
  // checked.
  EXPECT_FALSE(window->Adapter().Export(u"Adobe Acrobat PDF"));
  ASSERT_EQ(files.saves.size(), 1u);
  EXPECT_EQ(files.saves[0].DefaultExt, u".pdf");
  EXPECT_EQ(files.saves[0].FileName, u"Report.pdf");
  const String pdf = dir.File(u"rows.pdf");
  files.saveAnswers.push_back(pdf);
  ASSERT_TRUE(window->Adapter().Export(u"Adobe Acrobat PDF"));
  ASSERT_TRUE(core::FileExists(pdf));
  std::string out;
  if (!test::FindProgram("qpdf").empty())
    EXPECT_EQ(test::RunProgram({"qpdf", "--check", core::U8(pdf)}, out), 0) << out;
  // Both presenters are global, so the previous ones are put back for the tests that follow.
  SetExportDialogPresenter(ok);
  SetPDFExportDialogPresenter(pdfOk);
}

}  // namespace
}  // namespace qv::apps::reports
