// The Sheets window: opening, saving and their failures, read-only mode, zoom, the formula
// bar, the status bar's sums and the sheet tabs, with dialogs answered by the test.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <string>

#include "apps/sheets/form_sheets.h"
#include "apps/sheets/format_cells_dialog.h"
#include "core/file_utils.h"
#include "platform/crypto/office_crypto_container.h"
#include "platform/ui/command_icons.h"
#include "platform/ui/qt_bridge.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/services/message_dialog.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/formats_repository.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/model/merged_cells.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"
#include "spreadsheet/styles/cell_style.h"
#include "spreadsheet/styles/cell_style_handles.h"
#include "spreadsheet/styles/style_handles.h"
#include "tests/support/message_dialogs.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::apps::sheets {
namespace {

namespace ui = platform::ui;
using core::String;

// Answers save dialogs from a queue (an empty queue cancels) and records every request.
class FormSheetsFileDialogs : public ui::FileDialogPresenter {
 public:
  // The object installs itself for its own lifetime and the destructor puts the earlier presenter
  // back, so it has to live as a local of the test. Two of them in one test would have to be
  // destroyed in reverse order of creation, which locals are.
  FormSheetsFileDialogs() { old_ = ui::SetFileDialogPresenter(this); }
  ~FormSheetsFileDialogs() override { ui::SetFileDialogPresenter(old_); }
  // The empty answer stands for a cancelled dialog, so a test can look at what Open asked for
  // without any file being loaded in place of the workbook it works on.
  String PresentOpen(const ui::OpenDialogRequest& r) override {
    opens.push_back(r);
    return {};
  }
  ui::SaveDialogAnswer PresentSave(const ui::SaveDialogRequest& r) override {
    saves.push_back(r);
    // The request is recorded before this check, so a cancelled dialog still counts in saves.
    // Tests rely on it to tell "asked and cancelled" (size 1) from "not asked" (size 0).
    if (answers.empty()) return {};
    ui::SaveDialogAnswer a{answers.front(), 1};
    answers.pop_front();
    return a;
  }
  std::deque<String> answers;
  std::vector<ui::OpenDialogRequest> opens;
  std::vector<ui::SaveDialogRequest> saves;

 private:
  // Not owned; it is kept only to be handed back by the destructor.
  ui::FileDialogPresenter* old_;
};

// QV_SHEETS_FIXTURES has to be defined by the build as a string holding the folder of the
// fixtures.
String SheetsFixture(const char* name) {
  return core::U16(std::string(QV_SHEETS_FIXTURES) + "/" + name);
}

String FileText(const String& path) {
  const std::vector<uint8_t> bytes = core::ReadFileBytes(path);
  return core::U16(std::string(bytes.begin(), bytes.end()));
}

// The test helpers take the column first, as the grid does, while GetCell takes the row first; the
// swap happens here. The answer is null for a cell the sheet does not hold, so callers check it
// before use.
sheet::SpreadSheetCell* CellAt(FormSheets& form, int32_t column, int32_t row) {
  return form.ActiveTable()->GetCell(row, column);
}

// A cell that does not exist reads as an empty text, so comparing with u"" accepts both a missing
// and an empty cell. Tests that need the difference call CellAt.
String DisplayAt(FormSheets& form, int32_t column, int32_t row) {
  sheet::SpreadSheetCell* cell = CellAt(form, column, row);
  return cell ? cell->DisplayText() : String();
}

// Types a text into a cell of the grid as the user does, ending with Enter.
void TypeInto(FormSheets& form, int32_t column, int32_t row, core::StringView text) {
  // The selection is moved to the cell first because the typed text goes to the active cell.
  // Whatever the test had selected before is lost, so tests select again after typing.
  form.Grid().SelectCell({column, row});
  form.Grid().UserTypeText(text);
  form.Grid().UserKey(ui::SheetGridKey::Enter, ui::SheetGridShift::None);
}

// Opens a copy of a fixture in a new window (the window's Init as the connector runs it).
void OpenCopy(FormSheets& form, qv::test::TempDir& dir, const char* fixture, const char16_t* name,
              bool readOnly = false) {
  // The window gets a copy in the test's own folder, so a save cannot change the shared fixture.
  // The name and the read-only mode are handed to the designer before Init, because Init is what
  // loads the named file in that mode.
  const String path = dir.File(name);
  core::WriteFileAtomic(path, core::ReadFileBytes(SheetsFixture(fixture)));
  form.Designer().SetFileName(path);
  form.Designer().SetReadOnlyMode(readOnly);
  form.Init();
}

// The decimal separator the workbook's number formats use.
String DecimalSeparator(FormSheets& form) {
  // Expected texts are built with this instead of a fixed point, so that they hold for a workbook
  // whose settings use a comma. Anything other than a comma is taken as a point.
  return form.SpreadSheet().GetFormatSettings().Data.DecimalSeparator == u',' ? String(u",")
                                                                              : String(u".");
}

TEST(FormSheetsDocument, TypedPercentagesAndIsoDatesBecomeNumbersShownAsTyped) {
  test::MessageDialogRecorder dialogs;
  FormSheets form;
  const String dot = DecimalSeparator(form);
  // Each case gives the typed text, the number behind it and the text shown. 12.5% becomes 0.125
  // and is shown with two decimals as 12.50%. A date is a day count, 45366 for 15 March 2024, and
  // a time is a fraction of a day, so 14:30 adds 14.5 / 24. Texts that only resemble numbers stay
  // text, such as 30 February or the hour 25.
  const struct {
    String typed;
    double value;  // NaN: kept as text
    String shown;
  } cases[] = {
      {u"12%", 0.12, u"12%"},
      {u"12" + dot + u"5%", 0.125, u"12" + dot + u"50%"},
      {u"-3 %", -0.03, u"-3%"},
      {u"2024-03-15", 45366, u"2024-03-15"},
      {u"2024-03-15 14:30", 45366 + 14.5 / 24, u"2024-03-15 14:30"},
      {u"ab%", NAN, u"ab%"},
      {u"%", NAN, u"%"},
      {u"2024-02-30", NAN, u"2024-02-30"},
      {u"2024-03-15 25:00", NAN, u"2024-03-15 25:00"},
  };
  int32_t row = 0;
  // Every case is typed into a row of its own, so a number format that one entry leaves on its
  // cell cannot influence how the next one is read or shown.
  for (const auto& c : cases) {
    TypeInto(form, 0, row, c.typed);
    sheet::SpreadSheetCell* cell = CellAt(form, 0, row);
    ASSERT_TRUE(cell) << core::U8(c.typed);
    // NaN does not compare equal even to itself, so the cases kept as text are told apart with
    // isnan and not with ==.
    if (std::isnan(c.value)) {
      EXPECT_EQ(cell->DataType(), sheet::SpreadSheetCellDataType::cdtString) << core::U8(c.typed);
    } else {
      EXPECT_NE(cell->DataType(), sheet::SpreadSheetCellDataType::cdtString) << core::U8(c.typed);
      const core::Variant v = cell->GetAsVariant();
      // The value may come back as a date or as a plain number. Both are day counts or values on
      // the same scale, so one tolerance serves; it is needed because 14.5 / 24 has no exact
      // binary form.
      const double number = v.Type() == core::VariantType::Date ? v.AsDate() : v.AsDouble();
      EXPECT_NEAR(number, c.value, 1e-9) << core::U8(c.typed);
    }
    EXPECT_EQ(DisplayAt(form, 0, row), c.shown) << core::U8(c.typed);
    ++row;
  }
  // A cell formatted as text keeps what is typed.
  form.ActiveTable()->CreateCell(row, 0)->Style().DataFormat().SetFormatCode(u"@");
  // After the nine cases row is 9, a row nothing was typed into, so the text format set above is
  // the only thing that differs from the first case, where the same 12% became a number.
  TypeInto(form, 0, row, u"12%");
  EXPECT_EQ(CellAt(form, 0, row)->DataType(), sheet::SpreadSheetCellDataType::cdtString);
}

TEST(FormSheetsDocument, AStoredZoomOf800IsShownAtTheLimitAndTheSheetsBecomeTabs) {
  test::MessageDialogRecorder dialogs;
  qv::test::TempDir dir;
  FormSheets form;
  OpenCopy(form, dir, "zoom_800.xlsx", u"zoomed.xlsx");
  ASSERT_TRUE(dialogs.Requests.empty());
  // The stored 800 is cut to 400 in the sheet's own options, and the grid, the track bar and the
  // button are checked one by one because each holds the factor separately.
  EXPECT_EQ(form.ActiveTable()->Options().ZoomFactor(), 400);
  EXPECT_EQ(form.Grid().Zoom(), 400);
  EXPECT_EQ(form.ZoomTrackBar.Position(), 400);
  EXPECT_EQ(form.ZoomButton.Caption(), u"400 %");
  EXPECT_EQ(DisplayAt(form, 0, 2), u"3");
  // The read reported its progress to the status bar, whose bar is gone again.
  EXPECT_GT(form.FileProgress.Position(), 0);
  EXPECT_FALSE(form.FileProgress.Visible());

  ASSERT_EQ(form.SheetTabs.Count(), 2);
  EXPECT_EQ(form.SheetTabs.Tab(0).Caption(), u"Zoomed");
  form.SheetTabs.UserClickTab(1);
  EXPECT_EQ(form.ActiveTable()->GetCaption(), u"Second");
  EXPECT_EQ(form.Grid().Zoom(), 100);  // each sheet keeps its own factor
  EXPECT_EQ(DisplayAt(form, 1, 1), u"two");

  // The track bar and the zoom menu set the active sheet's factor.
  form.ZoomTrackBar.UserSetPosition(150);
  EXPECT_EQ(form.ActiveTable()->Options().ZoomFactor(), 150);
  EXPECT_EQ(form.Grid().Zoom(), 150);
  EXPECT_EQ(form.ZoomButton.Caption(), u"150 %");
  form.ZoomMenu.ClickItem(0);
  EXPECT_EQ(form.ActiveTable()->Options().ZoomFactor(), 50);
  // The caption pads the factor to three characters, so 50 carries a leading blank where 150 has
  // none.
  EXPECT_EQ(form.ZoomButton.Caption(), u" 50 %");
  // Ctrl+wheel in the grid reaches the sheet and the status bar.
  form.Grid().UserWheel(1, true);
  // The size of a wheel step is left open: the sheet and the track bar are compared with whatever
  // factor the grid reached, not with a fixed number.
  EXPECT_EQ(form.ActiveTable()->Options().ZoomFactor(), form.Grid().Zoom());
  EXPECT_EQ(form.ZoomTrackBar.Position(), form.Grid().Zoom());
}

TEST(FormSheetsDocument, EditsSavedAsXlsxReopenAndTheDialogsAreTheWindowsOwn) {
  test::MessageDialogRecorder dialogs;
  FormSheetsFileDialogs files;
  qv::test::TempDir dir;
  FormSheets form;
  TypeInto(form, 0, 0, u"4");
  // A2 refers to A1, so the 40 checked next (4 * 10) shows that typing calculates the formula at
  // once, before anything is saved.
  TypeInto(form, 0, 1, u"=A1*10");
  EXPECT_EQ(DisplayAt(form, 0, 1), u"40");
  EXPECT_TRUE(form.SpreadSheet().Modified());

  const String path = dir.File(u"typed.xlsx");
  files.answers.push_back(path);
  ASSERT_TRUE(form.ActionSaveExecute());  // no name yet: Save As
  ASSERT_EQ(files.saves.size(), 1u);
  EXPECT_EQ(files.saves[0].FileName, u"Sheets");  // a window of its own: the application
  EXPECT_EQ(files.saves[0].DefaultExt, u".xlsx");
  // Every format the workbook writes, XLSX first and chosen.
  EXPECT_EQ(files.saves[0].Filter.rfind(u"Excel Workbook (*.xlsx)|*.xlsx", 0), 0u);
  EXPECT_NE(files.saves[0].Filter.find(u"Excel 97-2003 Workbook (*.xls)|*.xls"), String::npos);
  EXPECT_EQ(files.saves[0].FilterIndex, 1);
  EXPECT_EQ(form.Designer().FileName(), path);
  // A successful save does two things to the window's state: it takes over the chosen name and it
  // clears the workbook's modified flag. Both are checked, since later saves go to that name
  // without asking.
  EXPECT_FALSE(form.SpreadSheet().Modified());
  // The presenter cancels the open dialog, so this only records the request; the workbook in the
  // window stays.
  form.ActionOpenExecute();
  ASSERT_EQ(files.opens.size(), 1u);
  // Open offers every type the workbook reads, starting on all of them.
  EXPECT_EQ(files.opens[0].Filter,
            u"XLSX files | *.xlsx|XLS files | *.xls|ODS files | *.ods|CSV | *.csv|"
            u"All supported files | *.xlsx;*.xls;*.ods;*.csv");
  // Filter indexes count from 1, so 5 is the last of the five entries, the one for all supported
  // files.
  EXPECT_EQ(files.opens[0].FilterIndex, 5);

  // A second window reads the file back, so the 40 and the name come from what was written and not
  // from cells still held by the first window.
  FormSheets reopened;
  reopened.LoadFile(path);
  EXPECT_TRUE(dialogs.Requests.empty());
  EXPECT_EQ(DisplayAt(reopened, 0, 1), u"40");
  EXPECT_EQ(reopened.Designer().FileName(), path);
}

TEST(FormSheetsDocument, AWorkbookOpenedFromCsvIsSavedAsCsvAgain) {
  test::MessageDialogRecorder dialogs;
  FormSheetsFileDialogs files;
  qv::test::TempDir dir;
  const String path = dir.Write(u"list.csv", "name,amount\napples,3\npears,4\n");
  FormSheets form;
  form.Designer().SetFileName(path);
  form.Init();
  ASSERT_TRUE(dialogs.Requests.empty());
  EXPECT_EQ(DisplayAt(form, 1, 2), u"4");
  // This fills B4 with 3 + 4 = 7. The CSV text written above contains no 7, so finding one in the
  // saved file shows that the formula's result was written.
  TypeInto(form, 1, 3, u"=SUM(B2:B3)");
  ASSERT_TRUE(form.ActionSaveExecute());
  EXPECT_TRUE(files.saves.empty());  // its own name, its own format
  EXPECT_EQ(form.Designer().FileName(), path);
  const String text = FileText(path);
  EXPECT_NE(text.find(u"apples"), String::npos) << core::U8(text);
  EXPECT_NE(text.find(u"7"), String::npos) << core::U8(text);
  // PK are the first letters of a ZIP archive, which an XLSX file is; a CSV name must not end up
  // on such a package.
  EXPECT_EQ(text.find(u"PK"), String::npos);  // not a ZIP package

  FormSheets reopened;
  reopened.LoadFile(path);
  EXPECT_EQ(DisplayAt(reopened, 1, 3), u"7");
}

TEST(FormSheetsDocument, ABrokenFileLeavesANewWorkbookWithoutAName) {
  test::MessageDialogRecorder dialogs;
  FormSheetsFileDialogs files;
  qv::test::TempDir dir;
  // The content starts with the signature of a ZIP entry and goes on with plain text, so it passes
  // for a package by its first bytes and fails only once it is really read.
  const String broken = dir.Write(u"broken.xlsx", "PK\x03\x04 not really a package");
  FormSheets form;
  form.Designer().SetFileName(broken);
  form.Init();
  // One message, naming the file and what is wrong with it.
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].message,
            u"Error opening file. File is not open.\n\n\"broken.xlsx\" cannot be opened.\nIt is "
            u"damaged or is not a workbook that Sheets reads (XLSX, XLS, ODS or CSV).");
  EXPECT_TRUE(form.Designer().FileName().empty());
  // The window has to stay usable after the failure: there is still an active table, and exactly
  // one sheet tab stands for the new workbook.
  ASSERT_NE(form.ActiveTable(), nullptr);
  EXPECT_EQ(form.SheetTabs.Count(), 1);
  // Saving asks for a name instead of writing over the file that failed to open.
  EXPECT_FALSE(form.ActionSaveExecute());
  // The answer queue is empty, so the dialog is cancelled and Save reports false. The recorded
  // request is what proves that a name was asked for; a false result alone could also come from a
  // failed write.
  EXPECT_EQ(files.saves.size(), 1u);
}

// A sheet of three rows with a bar chart over them, as a flat OpenDocument spreadsheet.
constexpr const char* kFormSheetsChartFods = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:chart="urn:oasis:names:tc:opendocument:xmlns:chart:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:body><office:spreadsheet><table:table table:name="Sheet1">
  <table:shapes><draw:frame draw:name="Chart 1" svg:x="5cm" svg:y="1cm" svg:width="8cm"
   svg:height="6cm"><draw:object draw:notify-on-update-of-ranges="Sheet1.A1:Sheet1.B3">
   <office:document office:version="1.2"
    office:mimetype="application/vnd.oasis.opendocument.chart"><office:body><office:chart>
    <chart:chart chart:class="chart:bar" svg:width="8cm" svg:height="6cm">
     <chart:plot-area table:cell-range-address="Sheet1.A1:Sheet1.B3"
      chart:data-source-has-labels="both">
      <chart:axis chart:dimension="x" chart:name="primary-x"><chart:categories
       table:cell-range-address="Sheet1.A2:Sheet1.A3"/></chart:axis>
      <chart:axis chart:dimension="y" chart:name="primary-y"/>
      <chart:series chart:values-cell-range-address="Sheet1.B2:Sheet1.B3"
       chart:label-cell-address="Sheet1.B1" chart:class="chart:bar"/>
     </chart:plot-area>
    </chart:chart></office:chart></office:body></office:document></draw:object></draw:frame>
  </table:shapes>
  <table:table-column table:number-columns-repeated="2"/>
  <table:table-row><table:table-cell office:value-type="string"><text:p>Region</text:p>
   </table:table-cell><table:table-cell office:value-type="string"><text:p>Sales</text:p>
   </table:table-cell></table:table-row>
  <table:table-row><table:table-cell office:value-type="string"><text:p>North</text:p>
   </table:table-cell><table:table-cell office:value-type="float" office:value="120">
   <text:p>120</text:p></table:table-cell></table:table-row>
  <table:table-row><table:table-cell office:value-type="string"><text:p>South</text:p>
   </table:table-cell><table:table-cell office:value-type="float" office:value="95">
   <text:p>95</text:p></table:table-cell></table:table-row>
 </table:table></office:spreadsheet></office:body>
</office:document>
)";

// LibreOffice's conversion of the chart spreadsheet to the format; empty when it failed.
String FormSheetsChartFile(const qv::test::TempDir& dir, const char* format) {
  const String source = dir.Write(u"chart.fods", kFormSheetsChartFods);
  std::string output;
  // The conversion runs with a user profile inside the test's folder, which keeps it apart from
  // the profile and any running instance of the person at the machine. The timeout ends a
  // conversion that hangs after 180 seconds.
  const int status = qv::test::RunProgram(
      {"timeout", "180", "soffice", "-env:UserInstallation=file://" + core::U8(dir.File(u"lo")),
       "--headless", "--convert-to", format, "--outdir", core::U8(dir.Path()), core::U8(source)},
      output);
  // The converter names its result after the source with the format as extension, so chart.fods
  // becomes for example chart.xlsx in the output folder.
  const String converted = dir.File(u"chart." + core::U16(format));
  // The exit status alone is not enough, as the converter can end normally without having written
  // a file; the result must exist as well.
  return status == 0 && core::FileExists(converted) ? converted : String();
}

// The recorder keeps all messages of a test, so from limits the search to those added since a
// given moment. Passing the earlier size of Requests answers whether the last action asked,
// whatever was asked before it.
bool FormSheetsAsked(const test::MessageDialogRecorder& dialogs, size_t from) {
  for (size_t i = from; i < dialogs.Requests.size(); ++i)
    if (dialogs.Requests[i].message.find(u"does not show") != String::npos) return true;
  return false;
}

TEST(FormSheetsDroppedContent, AChartIsShownOnOpenAndAskedAboutBeforeASaveOverTheFile) {
  if (qv::test::FindProgram("soffice").empty()) QV_PEER_MISSING() << "soffice is not installed";
  // Recorder, dialogs, folder and window are made anew for each format, so the message and dialog
  // counts below start from zero every time.
  for (const char* format : {"xlsx", "xls", "ods"}) {
    SCOPED_TRACE(format);
    test::MessageDialogRecorder dialogs;
    FormSheetsFileDialogs files;
    qv::test::TempDir dir;
    const String path = FormSheetsChartFile(dir, format);
    ASSERT_FALSE(path.empty()) << "LibreOffice did not convert the spreadsheet";
    FormSheets form;
    form.Designer().SetFileName(path);
    form.Init();
    EXPECT_EQ(DisplayAt(form, 1, 1), u"120");
    // The cell value and the chart are checked apart: the data under the chart must be read in
    // full even though the chart itself is only counted.
    EXPECT_EQ(form.SpreadSheet().DroppedContent.Count(core::DroppedContentKind::Chart), 1);
    EXPECT_TRUE(dialogs.Requests.empty());
    EXPECT_TRUE(form.DroppedContentBar.Visible());
    EXPECT_EQ(form.DroppedContentBar.Text(),
              u"This document holds 1 chart that QV Sheets does not show. Saving it will "
              u"remove them.");
    if (std::string(format) == "ods") {
      // No writer: Save says why, then asks for a name and a type.
      EXPECT_FALSE(form.ActionSaveExecute());
      ASSERT_EQ(dialogs.Requests.size(), 1u);
      EXPECT_EQ(dialogs.Requests[0].message.find(
                    u"\"chart.ods\" (OpenDocument SpreadSheet) is of a type that Sheets opens but "
                    u"cannot save."),
                0u);
      EXPECT_EQ(files.saves.size(), 1u);
      // Without a writer for this type there is no save over the file to ask about, so the rest of
      // the round applies to XLSX and XLS only.
      continue;
    }
    // The bytes are taken before the edit and compared whole later: keeping the original must
    // leave the file untouched to the last byte, not merely readable.
    const std::vector<uint8_t> original = core::ReadFileBytes(path);
    TypeInto(form, 2, 0, u"edited");
    // Choices holds the position of the button to press. Position 0 refuses the save here, and
    // position 2 further down goes through with it.
    dialogs.Choices = {0};  // Keep the original
    EXPECT_FALSE(form.ActionSaveExecute());
    EXPECT_TRUE(FormSheetsAsked(dialogs, 0));
    EXPECT_EQ(core::ReadFileBytes(path), original);
    // The first question is still in the recorder, so its size is remembered and only what follows
    // is searched. Refusing once must not silence the question: the second save asks again.
    size_t asked = dialogs.Requests.size();
    dialogs.Choices = {2};  // Save anyway
    ASSERT_TRUE(form.ActionSaveExecute());
    EXPECT_TRUE(FormSheetsAsked(dialogs, asked));
    EXPECT_NE(core::ReadFileBytes(path), original);
    // The file now written no longer holds the chart, so there is nothing left to lose. The bar
    // goes away, and the next save below has to pass without a question.
    EXPECT_FALSE(form.DroppedContentBar.Visible());
    TypeInto(form, 2, 1, u"again");
    asked = dialogs.Requests.size();
    ASSERT_TRUE(form.ActionSaveExecute());
    EXPECT_FALSE(FormSheetsAsked(dialogs, asked));
  }
}

// The decrypted package of an encrypted file by msoffcrypto-tool; empty when it refused.
std::string FormSheetsDecryptedByPeer(const qv::test::TempDir& dir, const String& path,
                                      const std::string& password) {
  const String out = dir.File(u"decrypted.bin");
  std::string output;
  // The exit status decides before the file is read, because decrypted.bin may still be there from
  // an earlier call with the right password and would then pass for the result of a refused one.
  if (qv::test::RunProgram({"msoffcrypto-tool", "-p", password, core::U8(path), core::U8(out)},
                           output) != 0)
    return {};
  const std::vector<uint8_t> bytes = core::ReadFileBytes(out);
  return std::string(bytes.begin(), bytes.end());
}

TEST(FormSheetsDroppedContent, AnEncryptedWorkbookIsSavedWithItsPasswordAndAgileAsksFirst) {
  for (const char16_t* name : {u"secret.xlsx", u"secret.xls"}) {
    SCOPED_TRACE(core::U8(name));
    test::MessageDialogRecorder dialogs;
    qv::test::TempDir dir;
    const String path = dir.File(name);
    {
      // The file is made by a separate workbook in its own block, so that workbook is gone before
      // the window opens the file. Giving it a password before SaveToFile is what makes the file
      // encrypted.
      sheet::CustomSpreadSheet book;
      book.CreateNew();
      book.ActiveSheetAsTable()->CreateCell(0, 0)->SetAsString(u"plan");
      book.Password = u"s3cret";
      book.SaveToFile(path);
    }
    FormSheets form;
    // The text is queued before Init, because Init loads the file and asks for the password on the
    // way. Without it the prompt could not be answered with the right word.
    dialogs.InputTexts = {u"s3cret"};
    form.Designer().SetFileName(path);
    form.Init();
    ASSERT_EQ(DisplayAt(form, 0, 0), u"plan");
    TypeInto(form, 0, 1, u"edited");
    ASSERT_TRUE(form.ActionSaveExecute());
    // The password entered on opening is used again for the save, so nothing is asked or reported
    // here.
    EXPECT_TRUE(dialogs.Requests.empty());
    const std::vector<uint8_t> saved = core::ReadFileBytes(path);
    ASSERT_GE(saved.size(), 4u);
    // These four bytes open an OLE compound file. For the XLSX they show the encryption, since a
    // plain one would start with PK. An XLS has this container in any case, so for it the reader
    // below gives the proof.
    EXPECT_EQ(std::string(saved.begin(), saved.begin() + 4), std::string("\xD0\xCF\x11\xE0", 4));
    {
      // Opened only with the password.
      sheet::CustomSpreadSheet reader;
      // A handler that returns false declines to give a password, and the load must then fail with
      // an exception instead of returning an empty or damaged workbook.
      reader.OnGetPassword = [](sheet::CustomSpreadSheet*, String&) { return false; };
      EXPECT_ANY_THROW(reader.LoadFromFile(path));
      reader.OnGetPassword = [](sheet::CustomSpreadSheet*, String& password) {
        password = u"s3cret";
        return true;
      };
      reader.LoadFromFile(path);
      // GetCell takes row 1 and column 0 here, the same cell that TypeInto above addressed as
      // column 0 and row 1.
      EXPECT_EQ(reader.ActiveSheetAsTable()->GetCell(1, 0)->DisplayText(), u"edited");
    }
    // The check by an independent tool is an extra for the XLSX, made only where the tool is
    // installed. The right password must yield a ZIP package, and a wrong one nothing.
    if (String(name).ends_with(u".xlsx") && !qv::test::FindProgram("msoffcrypto-tool").empty()) {
      EXPECT_EQ(FormSheetsDecryptedByPeer(dir, path, "s3cret").substr(0, 2), "PK");
      EXPECT_TRUE(FormSheetsDecryptedByPeer(dir, path, "wrong").empty());
    }
  }
  // An XLSX read with Agile encryption, which the writer cannot write: No keeps the file,
  // Yes writes it without the password.
  test::MessageDialogRecorder dialogs;
  qv::test::TempDir dir;
  const String path = dir.File(u"agile.xlsx");
  FormSheets form;
  TypeInto(form, 0, 0, u"plan");
  ASSERT_TRUE(form.SaveFile(path));
  // No Agile file is read here. The plain file is saved first, and then the password and the
  // encryptor's ID are set by hand, which puts the workbook in the state such a read would leave.
  // So the file itself is unencrypted at this point.
  form.SpreadSheet().Password = u"s3cret";
  form.SpreadSheet().PasswordEncryptorID = platform::crypto::OLECryptoContainerEncryptorAgile::kID;
  const std::vector<uint8_t> before = core::ReadFileBytes(path);
  TypeInto(form, 0, 1, u"more");
  dialogs.Choices = {1};  // No
  EXPECT_FALSE(form.ActionSaveExecute());
  // Exactly one message is expected, the question itself; declining it is the user's decision and
  // brings no error message on top.
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_NE(dialogs.Requests[0].message.find(u"cannot write"), String::npos);
  EXPECT_EQ(core::ReadFileBytes(path), before);
  dialogs.Choices = {0};  // Yes
  ASSERT_TRUE(form.ActionSaveExecute());
  const std::vector<uint8_t> plain = core::ReadFileBytes(path);
  EXPECT_EQ(std::string(plain.begin(), plain.begin() + 2), "PK");
  // Writing without the password also drops it from the workbook, so the window's state agrees
  // with the file it has just written.
  EXPECT_TRUE(form.SpreadSheet().Password.empty());
}

TEST(FormSheetsDocument, AFailedSaveKeepsTheOldFileAndTheWorkbookModified) {
  test::MessageDialogRecorder dialogs;
  qv::test::TempDir dir;
  // The longest name a folder entry takes: the file exists, but no temporary file can be
  // made beside it, so the write fails before anything replaces it.
  const String target = dir.Write(String(250, u'p') + u".xlsx", "old content");
  FormSheets form;
  TypeInto(form, 0, 0, u"changed");
  // The name has 250 letters and the 5 characters of .xlsx, 255 together, the usual limit for one
  // name. Any longer name in the same folder is refused by the file system, while the target
  // itself could be created.
  EXPECT_FALSE(form.SaveFile(target));
  ASSERT_EQ(dialogs.Requests.size(), 2u);
  // Two messages come, and only the wording of the first is fixed here. The second is counted but
  // its text is left open.
  EXPECT_EQ(dialogs.Requests[0].message, u"Error saving file. File is not saved.");
  EXPECT_EQ(FileText(target), u"old content");
  EXPECT_TRUE(form.SpreadSheet().Modified());
  // The name of a failed save is not taken over; otherwise the next save would go to that file
  // without asking.
  EXPECT_TRUE(form.Designer().FileName().empty());
}

TEST(FormSheetsDocument, ExportToFileWritesACopyOnlyForANamedWorkbook) {
  test::MessageDialogRecorder dialogs;
  FormSheetsFileDialogs files;
  qv::test::TempDir dir;
  FormSheets fresh;
  // An answer is queued although no dialog is expected. If the command did ask, it would get this
  // name and write the file, so the two checks below would both notice.
  files.answers.push_back(dir.File(u"never.xlsx"));
  fresh.ActionExportToFileExecute();
  EXPECT_TRUE(files.saves.empty());
  EXPECT_FALSE(core::FileExists(dir.File(u"never.xlsx")));

  FormSheets form;
  OpenCopy(form, dir, "zoom_800.xlsx", u"named.xlsx");
  // The edit sets the modified flag, which gives the last check its meaning: an export that
  // treated itself as a save would clear it.
  TypeInto(form, 3, 0, u"x");
  const String copy = dir.File(u"copy.xlsx");
  // Assigning replaces the whole queue. The first window did not take its answer, so push_back
  // would leave never.xlsx in front and the export would go there.
  files.answers = {copy};
  form.ActionExportToFileExecute();
  ASSERT_EQ(files.saves.size(), 1u);
  EXPECT_TRUE(core::FileExists(copy));
  EXPECT_EQ(form.Designer().FileName(), dir.File(u"named.xlsx"));
  EXPECT_TRUE(form.SpreadSheet().Modified());  // no bookkeeping
}

TEST(FormSheetsDocument, ReadOnlyRefusesEditsRecalculationAndTheFileCommands) {
  test::MessageDialogRecorder dialogs;
  FormSheetsFileDialogs files;
  qv::test::TempDir dir;
  FormSheets form;
  OpenCopy(form, dir, "zoom_800.xlsx", u"shown.xlsx", true);
  ASSERT_EQ(DisplayAt(form, 0, 2), u"3");
  EXPECT_TRUE(form.Grid().ReadOnly());
  TypeInto(form, 0, 0, u"9");
  // A1 holds 1 in the fixture and A3 sums A1 and A2 to 3; these values are the reference for all
  // the refusals below.
  EXPECT_EQ(DisplayAt(form, 0, 0), u"1");
  form.Grid().SelectCell({0, 0});
  form.FormulaEdit.SetText(u"9");
  // The formula bar is a second way into the cell beside the grid and has to be refused
  // separately. The text can still be put into the edit, but committing it fails.
  EXPECT_FALSE(form.CommitFormulaBar());
  EXPECT_EQ(DisplayAt(form, 0, 0), u"1");
  // A value changed behind the grid's back is not recalculated automatically.
  CellAt(form, 0, 0)->SetAsFloat(10);
  // With A1 at 10 and A2 at 2 a recalculation would give 12, so the old 3 shows that none took
  // place.
  EXPECT_EQ(DisplayAt(form, 0, 2), u"3");
  EXPECT_TRUE(form.SpreadSheet().OptionsBehavior().Protected());
  EXPECT_FALSE(form.SpreadSheet().OptionsBehavior().DragFilling);

  for (ui::Action* a : {&form.ActionNew, &form.ActionOpen, &form.ActionSave, &form.ActionSaveAs,
                        &form.ActionUploadToServer, &form.ActionInsertRows, &form.ActionInsertSheet,
                        &form.ActionFormatCells})
    EXPECT_FALSE(a->Enabled()) << core::U8(a->Caption());
  EXPECT_TRUE(form.ActionCopy.Enabled());
  EXPECT_FALSE(form.RibbonButtons[2].Enabled());  // Save's button
  // With an answer waiting, a save that wrongly got as far as the dialog would succeed. The
  // refusal therefore has to come from the read-only mode and not from a cancelled dialog.
  files.answers.push_back(dir.File(u"other.xlsx"));
  EXPECT_FALSE(form.ActionSaveExecute());
  EXPECT_FALSE(form.ActionSaveAsExecute());
  // The command's method is called directly, past the disabled action, so the method itself has to
  // refuse. The two tabs counted below show that the workbook was not replaced.
  form.ActionNewExecute();
  EXPECT_TRUE(files.saves.empty());
  EXPECT_EQ(form.SheetTabs.Count(), 2);
  // Zoom and switching sheets still work.
  form.ZoomMenu.ClickItem(6);
  // Items of the zoom menu go from small to large: item 0 was 50 in the zoom test, item 6 is 200.
  EXPECT_EQ(form.Grid().Zoom(), 200);
  form.SheetTabs.UserClickTab(1);
  EXPECT_EQ(form.ActiveTable()->GetCaption(), u"Second");
}

// A format whose writer leaves something out and says so in a warning.
class FormSheetsLossyWriter : public sheet::SpreadSheetCustomWriter {
 public:
  using SpreadSheetCustomWriter::SpreadSheetCustomWriter;
  // A warning does not end the write: the byte after it still goes out and the save counts as
  // successful, with the message left for the window to show.
  void WriteData() override {
    DoError(u"Two cells were left out.", sheet::SpreadSheetMessageType::ssmtWarning);
    Stream().Write("x", 1);
  }
};

class FormSheetsLossyFormat : public sheet::SpreadSheetCustomFormat {
 public:
  std::unique_ptr<sheet::SpreadSheetCustomWriter> CreateWriter(
      sheet::CustomSpreadSheet* book, core::Stream& stream) const override {
    return std::make_unique<FormSheetsLossyWriter>(book, stream, 1);
  }
  bool HasWriter() const override { return true; }
  // The extension matches the book.lossy that the test saves, so that name leads to this format.
  String GetExt() const override { return u".lossy"; }
};

TEST(FormSheetsDocument, AWarningOfASaveIsShownAfterIt) {
  test::MessageDialogRecorder dialogs;
  qv::test::TempDir dir;
  FormSheets form;
  FormSheetsLossyFormat lossy;
  // The repository is given the address of a local object and outlives it, so Unregister has to
  // run before the test ends.
  sheet::SpreadSheetFormatsRepository::Instance().Register(&lossy);
  TypeInto(form, 0, 0, u"1");
  // The result is kept in a variable and asserted only after Unregister. ASSERT_TRUE leaves the
  // test on failure, and placed here it would leave the repository pointing at a destroyed format.
  const bool saved = form.SaveFile(dir.File(u"book.lossy"));
  sheet::SpreadSheetFormatsRepository::Instance().Unregister(&lossy);
  ASSERT_TRUE(saved);
  const std::vector<String> shown = dialogs.Messages();
  // The message is counted and not just looked for, so that showing it twice would fail as well.
  EXPECT_EQ(std::count(shown.begin(), shown.end(), String(u"Two cells were left out.")), 1);
  // A save that leaves nothing out says nothing.
  dialogs.Requests.clear();
  ASSERT_TRUE(form.SaveFile(dir.File(u"book.xlsx")));
  EXPECT_TRUE(dialogs.Requests.empty());
}

TEST(FormSheetsDocument, ClosingAChangedWorkbookAsksFirst) {
  test::MessageDialogRecorder dialogs;
  FormSheets form;
  // A new workbook has no changes, so closing it asks nothing. This also shows that creating the
  // window does not itself mark the workbook modified.
  EXPECT_TRUE(form.CloseQuery());
  EXPECT_TRUE(dialogs.Requests.empty());
  TypeInto(form, 0, 0, u"1");
  FormSheetsFileDialogs files;  // Yes saves: the cancelled Save As keeps the window
  // With no choice queued the recorder gives the first answer, Yes. The workbook has no name, so
  // that leads to Save As, whose empty queue cancels it, and a save that did not happen must not
  // let the window close.
  EXPECT_FALSE(form.CloseQuery());
  EXPECT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(files.saves.size(), 1u);
}

TEST(FormSheetsEditing, TheFormulaBarAndNameBoxFollowAndSetTheActiveCell) {
  test::MessageDialogRecorder dialogs;
  qv::test::TempDir dir;
  FormSheets form;
  OpenCopy(form, dir, "zoom_800.xlsx", u"bar.xlsx");
  form.Grid().SelectCell({0, 2});
  EXPECT_EQ(form.NameBox.Text(), u"A3");
  EXPECT_EQ(form.FormulaEdit.Text(), u"=SUM(A1:A2)");

  form.Grid().SelectCell({0, 1});
  // SetText only fills the edit; the cell changes with CommitFormulaBar. A2 goes from 2 to 5, so
  // the sum in A3 becomes 1 + 5 = 6.
  form.FormulaEdit.SetText(u"5");
  ASSERT_TRUE(form.CommitFormulaBar());
  EXPECT_EQ(DisplayAt(form, 0, 2), u"6");

  // A reference, an area and a defined name jump; anything else is refused.
  EXPECT_TRUE(form.GoToReference(u"c500"));
  // Lower case is accepted, and cells count from 0: column C is 2 and row 500 is 499. The next two
  // checks require that the row was also scrolled into view.
  EXPECT_EQ(form.Grid().ActiveCell(), (ui::SheetGridCell{2, 499}));
  EXPECT_LE(form.Grid().TopRow(), 499);
  EXPECT_GE(form.Grid().BottomRow(), 499);
  EXPECT_TRUE(form.GoToReference(u"B2:D4"));
  // A grid range is left, top, right, bottom, both ends included, so B2:D4 is 1, 1, 3, 3.
  EXPECT_EQ(form.Grid().Selection().Areas.back(), (ui::SheetGridRange{1, 1, 3, 3}));
  form.SpreadSheet().DefinedNames().Add(u"Target", u"Second!$B$2");
  EXPECT_TRUE(form.GoToReference(u"Target"));
  // The name refers to the other sheet, so the jump has to switch sheets before it selects the
  // cell. The formula bar then shows the text of the new sheet's B2.
  EXPECT_EQ(form.ActiveTable()->GetCaption(), u"Second");
  EXPECT_EQ(form.Grid().ActiveCell(), (ui::SheetGridCell{1, 1}));
  EXPECT_EQ(form.FormulaEdit.Text(), u"two");
  EXPECT_FALSE(form.GoToReference(u"NoSuchName"));
}

// The formula bar shows a number as its value, not as its format shows it.
TEST(FormSheetsEditing, TheFormulaBarShowsANumbersValue) {
  test::MessageDialogRecorder dialogs;
  FormSheets form;
  const String dot = DecimalSeparator(form);
  // The bar gives the value at full length whatever the format does to it: 5000 without groups,
  // 1234.5 without an exponent, -42 without parentheses. A percent format is the one that shows
  // through, but only as the sign: 0.125 appears as 12.5%, not as the 12.50% of the cell.
  const struct {
    double value;
    const char16_t* format;
    String bar;
  } cases[] = {{5000, u"#,##0.00", u"5000"},
               {1234.5, u"0.00E+00", u"1234" + dot + u"5"},
               {0.125, u"0.00%", u"12" + dot + u"5%"},
               {-42, u"0;(0)", u"-42"}};
  int32_t row = 0;
  for (const auto& c : cases) {
    sheet::SpreadSheetCell* cell = form.ActiveTable()->CreateCell(row, 0);
    cell->SetAsFloat(c.value);
    cell->Style().DataFormat().SetFormatCode(c.format);
    // Value and format are set on the table, past the grid. Selecting the cell below and coming
    // back makes a real change of the active cell, so the bar reads the cell again.
    form.Grid().SelectCell({0, row + 1});
    form.Grid().SelectCell({0, row});
    EXPECT_EQ(form.FormulaEdit.Text(), c.bar) << core::U8(c.format);
    ++row;
  }
}

// Typing into a locked cell of a protected sheet says why nothing can be typed, and opens
// no editor that would refuse its Return silently.
TEST(FormSheetsEditing, TypingIntoALockedCellSaysTheSheetIsProtected) {
  test::MessageDialogRecorder dialogs;
  FormSheets form;
  TypeInto(form, 0, 0, u"kept");
  dialogs.Requests.clear();
  // No lock is set on the cell: cells are locked from the start, and that takes effect once the
  // sheet is protected. The text is typed before this line because it would be refused after it.
  form.ActiveTable()->Options().SetProtected(true);
  form.Grid().SelectCell({0, 0});
  form.Grid().UserTypeText(u"x");
  EXPECT_FALSE(form.Grid().Editing());
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_NE(dialogs.Requests[0].message.find(u"protected"), String::npos);
  EXPECT_EQ(DisplayAt(form, 0, 0), u"kept");
}

TEST(FormSheetsEditing, TheStatusBarSumsTheSelectionsNumbers) {
  test::MessageDialogRecorder dialogs;
  qv::test::TempDir dir;
  FormSheets form;
  OpenCopy(form, dir, "zoom_800.xlsx", u"sums.xlsx");
  form.Grid().SelectCell({0, 0});
  // One selected cell gives no sums, even though A1 holds a number.
  EXPECT_EQ(form.StatusBar.SimpleText(), u"");
  form.Grid().SelectRange({0, 0, 1, 2}, {0, 0});
  // The range is A1:B3, six cells, of which only the numbers 1, 2 and 3 in column A count: the sum
  // is 6 and the average 2. The second argument of SelectRange is the active cell.
  EXPECT_EQ(form.StatusBar.SimpleText(), u"Average: 2    Count: 3    Sum: 6");
  // A whole column visits only the cells the sheet holds.
  form.Grid().SelectRange({0, 0, 0, sheet::kMaxRowIndex}, {0, 0});
  EXPECT_EQ(form.StatusBar.SimpleText(), u"Average: 2    Count: 3    Sum: 6");
  form.Grid().SelectRange({0, 0, 0, 1}, {0, 0});
  EXPECT_EQ(form.StatusBar.SimpleText(), u"Average: 1.5    Count: 2    Sum: 3");
  TypeInto(form, 2, 0, u"1e15");  // beyond the whole numbers shown in full
  TypeInto(form, 2, 1, u"2");
  form.Grid().SelectRange({2, 0, 2, 1}, {2, 0});
  // The sum is 1000000000000002, at or above 1e15, and is shown shortened as 1e+15. The average is
  // half of it, 500000000000001, which lies below that bound and keeps all its digits.
  EXPECT_EQ(form.StatusBar.SimpleText(), u"Average: 500000000000001    Count: 2    Sum: 1e+15");
}

TEST(FormSheetsEditing, SheetTabsAddRenameMoveHideShowAndDeleteSheets) {
  test::MessageDialogRecorder dialogs;
  FormSheets form;
  ASSERT_EQ(form.SheetTabs.Count(), 1);
  form.SheetTabs.UserClickAdd();
  ASSERT_EQ(form.SheetTabs.Count(), 2);
  EXPECT_EQ(form.SheetTabs.ActiveTabIndex(), 1);
  // The pointer identifies the sheet through renaming, moving and hiding, where its index and
  // caption change. It is not used after the sheet is deleted below.
  sheet::SpreadSheetTableView* added = form.ActiveTable();
  TypeInto(form, 0, 0, u"on the new sheet");
  EXPECT_EQ(DisplayAt(form, 0, 0), u"on the new sheet");

  dialogs.InputTexts.push_back(u"Totals");
  form.ActionRenameSheet.Execute();
  EXPECT_EQ(form.SheetTabs.Tab(1).Caption(), u"Totals");
  EXPECT_EQ(added->GetCaption(), u"Totals");

  form.SheetTabs.UserDragTab(1, 0);
  // Dragging the tab must move the sheet in the workbook too, not just reorder the tabs; comparing
  // the pointer at index 0 shows that.
  EXPECT_EQ(form.SpreadSheet().Sheets(0), added);
  EXPECT_EQ(form.SheetTabs.Tab(0).Caption(), u"Totals");

  form.ActionHideSheet.Execute();
  EXPECT_EQ(form.SheetTabs.Count(), 1);
  // Hiding the active sheet has to make another one active, since the grid needs a visible sheet
  // to show.
  EXPECT_NE(form.ActiveTable(), added);
  EXPECT_TRUE(form.ActionUnhideSheet.Enabled());
  form.UnhideSheet(0);
  EXPECT_EQ(form.SheetTabs.Count(), 2);
  EXPECT_EQ(form.ActiveTable(), added);

  form.ActionDeleteSheet.Execute();  // the confirmation answered OK
  EXPECT_EQ(form.SheetTabs.Count(), 1);
  EXPECT_EQ(form.SpreadSheet().SheetCount(), 1);
  // The last visible sheet stays.
  form.ActionDeleteSheet.Execute();
  // Both commands are tried on the one sheet left, and neither may take it away. The count of
  // visible sheets is checked because hiding would leave the total count at 1.
  form.ActionHideSheet.Execute();
  EXPECT_EQ(form.SpreadSheet().VisibleSheetCount(), 1);
  EXPECT_NE(form.ActiveTable(), nullptr);
}

TEST(FormSheetsEditing, RibbonCommandsInsertRowsAndUndoRedoThem) {
  test::MessageDialogRecorder dialogs;
  FormSheets form;
  TypeInto(form, 0, 0, u"top");
  TypeInto(form, 0, 1, u"below");
  form.Grid().SelectCell({0, 1});
  // The new row goes in above the active one: row index 1 becomes empty and its text moves to
  // index 2. Undo and redo below swap the two states.
  form.ActionInsertRows.Execute();
  EXPECT_EQ(DisplayAt(form, 0, 1), u"");
  EXPECT_EQ(DisplayAt(form, 0, 2), u"below");
  ASSERT_TRUE(form.ActionUndo.Enabled());
  form.ActionUndo.Execute();
  EXPECT_EQ(DisplayAt(form, 0, 1), u"below");
  ASSERT_TRUE(form.ActionRedo.Enabled());
  form.ActionRedo.Execute();
  EXPECT_EQ(DisplayAt(form, 0, 2), u"below");
  form.Grid().SelectRange({0, 0, 0, 2}, {0, 0});
  form.ActionClear.Execute();
  EXPECT_EQ(DisplayAt(form, 0, 2), u"");
}

// Runs the item of a menu that has the caption.
void ClickMenuItem(ui::PopupMenu& menu, core::StringView caption) {
  for (int i = 0; i < menu.Count(); ++i)
    if (menu.ItemCaption(i) == caption) return menu.ClickItem(i);
  // A missing item is reported without ending the test, so the checks after it still run. A match
  // returns from inside the loop, so just the first item with the caption is clicked.
  ADD_FAILURE() << "no item " << core::U8(caption);
}

TEST(FormSheetsEditing, TheContextMenuSortsHidesAndShowsTheSelection) {
  test::MessageDialogRecorder dialogs;
  FormSheets form;
  // The context menu is opened at pixel positions taken from CellRect, so the window is given a
  // size in which the cells used have room.
  form.SetSize(1000, 700);
  const char16_t* numbers[] = {u"3", u"1", u"2"};
  const char16_t* texts[] = {u"c", u"a", u"b"};
  for (int32_t r = 0; r < 3; ++r) {
    TypeInto(form, 0, r, numbers[r]);
    TypeInto(form, 1, r, texts[r]);
  }
  ui::SheetGridView& grid = form.Grid();
  grid.SelectRange({0, 0, 1, 2}, {0, 0});
  const ui::Rect a2 = grid.CellRect({0, 1});
  grid.UserContextMenu(a2.Left + 4, a2.Top + 4);  // inside the selection: it stays
  EXPECT_EQ(grid.Selection().Areas.back(), (ui::SheetGridRange{0, 0, 1, 2}));
  ASSERT_NE(form.GridPopupMenu, nullptr);
  ClickMenuItem(*form.GridPopupMenu, u"Sort Ascending");
  for (int32_t r = 0; r < 3; ++r) {
    // The rows were 3 c, 1 a and 2 b. Sorting by the first column must move whole rows, so
    // afterwards 1, 2, 3 stand beside a, b, c.
    EXPECT_EQ(DisplayAt(form, 0, r), core::IntToStr(r + 1));
    EXPECT_EQ(DisplayAt(form, 1, r), String(1, char16_t(u'a' + r)));
  }
  ClickMenuItem(*form.GridPopupMenu, u"Sort Descending");
  EXPECT_EQ(DisplayAt(form, 0, 0), u"3");

  // Outside the selection the clicked cell becomes the selection.
  const ui::Rect c2 = grid.CellRect({2, 1});
  grid.UserContextMenu(c2.Left + 4, c2.Top + 4);
  EXPECT_EQ(grid.Selection().Areas.back(), (ui::SheetGridRange{2, 1, 2, 1}));
  ClickMenuItem(*form.GridPopupMenu, u"Hide Rows");
  ui::ISheetGridViewAdapter& adapter = *grid.Adapter();
  // A hidden row takes no height, so row 2 starts where row 1 does. Once the row is shown again it
  // starts further down.
  EXPECT_EQ(adapter.RowPosition(2), adapter.RowPosition(1));
  // The hidden row cannot be picked by itself, so the selection runs from the row above it to the
  // row below it, and Show Rows works on everything in between.
  grid.SelectRange({0, 0, 0, 2}, {0, 0});
  form.ActionShowRows.Execute();
  EXPECT_GT(adapter.RowPosition(2), adapter.RowPosition(1));
}

// Sorting part of a table (the numbers in B:C beside their labels in A) asks whether to take
// in the labels' column: the default keeps each label with its numbers, "Sort the selection
// only" sorts B:C alone, Cancel sorts nothing. A selection with nothing beside it is not asked.
TEST(FormSheetsEditing, SortingPartOfATableAsksToExpandTheSelection) {
  const char16_t* labels[] = {u"low", u"high", u"mid"};
  const char16_t* numbers[] = {u"1", u"3", u"2"};
  // Top is what A1 and B1 hold after sorting B downwards from 1, 3, 2. Expanded, high moves up
  // with its 3. With the selection only, 3 moves up but low stays in A1, so label and number part.
  // Cancelled, low and 1 remain.
  const struct {
    size_t button;  // the answer: 0 expand, 1 the selection only, 2 cancel
    const char16_t* top[2];
  } cases[] = {{0, {u"high", u"3"}}, {1, {u"low", u"3"}}, {2, {u"low", u"1"}}};
  for (const auto& c : cases) {
    test::MessageDialogRecorder dialogs;
    FormSheets form;
    for (int32_t r = 0; r < 3; ++r) {
      TypeInto(form, 0, r, labels[r]);
      TypeInto(form, 1, r, numbers[r]);
      TypeInto(form, 2, r, numbers[r]);
    }
    dialogs.Requests.clear();
    dialogs.Choices = {c.button};
    form.Grid().SelectRange({1, 0, 2, 2}, {1, 0});
    form.ActionSortDescending.Execute();
    ASSERT_EQ(dialogs.Requests.size(), 1u) << c.button;
    EXPECT_NE(dialogs.Requests[0].message.find(u"Expand the selection"), String::npos);
    EXPECT_EQ(DisplayAt(form, 0, 0), c.top[0]) << c.button;
    EXPECT_EQ(DisplayAt(form, 1, 0), c.top[1]) << c.button;
    // Column C holds the same numbers as B, so it must show the same top value: the selected
    // columns move together under every answer.
    EXPECT_EQ(DisplayAt(form, 2, 0), c.top[1]) << c.button;
    if (c.button == 0) {
      EXPECT_EQ(DisplayAt(form, 0, 2), u"low");  // every label went with its numbers
      // The selection itself grows to take in column A, so the user sees which cells were sorted.
      EXPECT_EQ(form.Grid().Selection().Areas.back(), (ui::SheetGridRange{0, 0, 2, 2}));
    }
    // The whole table selected: nothing beside it, no question.
    form.Grid().SelectRange({0, 0, 2, 2}, {1, 0});
    form.ActionSortAscending.Execute();
    // The count is still the 1 from before, which means that this second sort did not ask.
    EXPECT_EQ(dialogs.Requests.size(), 1u);
  }
}

// Every ribbon button shows a picture of the icon theme, none a glyph of its caption's letters.
TEST(FormSheetsEditing, EveryRibbonButtonHasAThemePicture) {
  test::MessageDialogRecorder dialogs;
  FormSheets form;
  // Captions are collected and compared with an empty list at the end, so a failure names all the
  // buttons concerned at once and not just the first.
  std::vector<String> without;
  for (size_t t = 0; t < form.Ribbon.TabCount(); ++t) {
    ui::RibbonTab& tab = form.Ribbon.Tab(t);
    for (size_t g = 0; g < tab.GroupCount(); ++g)
      for (ui::Button* b : tab.Group(g).Buttons())
        if (b->IconName().empty() || !ui::ThemeIconExists(b->IconName()))
          without.push_back(b->Caption());
  }
  EXPECT_EQ(without, std::vector<String>{});
}

TEST(FormSheetsEditing, PasteSpecialTakesTheChosenPartsOfTheCopiedCells) {
  test::MessageDialogRecorder dialogs;
  FormSheets form;
  TypeInto(form, 0, 0, u"=2+3");
  form.Grid().SelectCell({0, 0});
  form.ActionCopy.Execute();
  form.Grid().SelectCell({1, 0});
  ClickMenuItem(form.PasteSpecialMenu, u"Values");
  ASSERT_NE(CellAt(form, 1, 0), nullptr);
  // Values pastes the result 5 without the formula, so the cell no longer depends on a
  // calculation. Checking the shown text alone would not tell this from a copied formula.
  EXPECT_FALSE(CellAt(form, 1, 0)->IsFormula());
  EXPECT_EQ(DisplayAt(form, 1, 0), u"5");
  form.Grid().SelectCell({2, 0});
  ClickMenuItem(form.PasteSpecialMenu, u"Formulas");
  ASSERT_NE(CellAt(form, 2, 0), nullptr);
  EXPECT_TRUE(CellAt(form, 2, 0)->IsFormula());
  form.Grid().SelectCell({3, 0});
  ClickMenuItem(form.PasteSpecialMenu, u"Comments");
  // The copied cell has no comment, so nothing arrives: neither the value nor the formula may slip
  // in with this choice.
  EXPECT_EQ(DisplayAt(form, 3, 0), u"");
}

TEST(FormSheetsEditing, InsertingAndDeletingCellsShiftsThemTheChosenWay) {
  test::MessageDialogRecorder dialogs;
  FormSheets form;
  // B1 to B3 get 1, 2 and 3, and the active cell is then B2. Every insertion and deletion below
  // acts on B2, which stays selected throughout.
  for (int32_t r = 0; r < 3; ++r) TypeInto(form, 1, r, core::IntToStr(r + 1));
  form.Grid().SelectCell({1, 1});
  form.ActionInsertCells.Execute();  // the first answer: to the right
  EXPECT_EQ(DisplayAt(form, 1, 1), u"");
  // Only the second row shifts: the 2 goes from B2 to C2, and deleting the empty B2 to the left
  // brings it back.
  EXPECT_EQ(DisplayAt(form, 2, 1), u"2");
  form.ActionDeleteCells.Execute();  // to the left again
  EXPECT_EQ(DisplayAt(form, 1, 1), u"2");
  dialogs.Choices = {1};  // down
  form.ActionInsertCells.Execute();
  EXPECT_EQ(DisplayAt(form, 1, 1), u"");
  // Shifted down, the 2 is now in B3 and the 3 in B4, at row index 3. Deleting the empty B2
  // upwards later returns the 3 to index 2.
  EXPECT_EQ(DisplayAt(form, 1, 3), u"3");
  dialogs.Choices = {2};  // Cancel changes nothing
  form.ActionDeleteCells.Execute();
  EXPECT_EQ(DisplayAt(form, 1, 3), u"3");
  dialogs.Choices = {1};  // up
  form.ActionDeleteCells.Execute();
  EXPECT_EQ(DisplayAt(form, 1, 2), u"3");
  EXPECT_EQ(dialogs.Requests.back().message, u"Delete cells");
}

// Installs a Format Cells presenter for the test's length.
class FormatCellsAnswer {
 public:
  // Installing in the constructor and restoring in the destructor ties the presenter to a block.
  // The tests put one in braces around a single Execute, so a lambda that refers to locals is not
  // called after they are gone.
  explicit FormatCellsAnswer(FormatCellsDialogPresenter p)
      : old_(SetFormatCellsDialogPresenter(std::move(p))) {}
  ~FormatCellsAnswer() { SetFormatCellsDialogPresenter(std::move(old_)); }

 private:
  FormatCellsDialogPresenter old_;
};

TEST(FormSheetsEditing, FormatCellsGivesTheSelectionWhatWasChangedAsOneUndoStep) {
  using sheet::Border;
  using BorderStyle = sheet::SpreadSheetCellBorderStyle;
  test::MessageDialogRecorder dialogs;
  FormSheets form;
  sheet::SpreadSheetTableView& table = *form.ActiveTable();
  TypeInto(form, 0, 0, u"1");
  TypeInto(form, 1, 0, u"2");
  TypeInto(form, 0, 1, u"3");
  TypeInto(form, 1, 1, u"4");
  // Only A1 is italic. As the active cell it decides what the dialog shows, so Italic appears
  // checked for the whole selection, and the test can see whether that is wrongly spread to the
  // other cells.
  table.GetCell(0, 0)->Style().Font().SetStyle(uint8_t(sheet::FontStyle::fsItalic));
  // The count is taken after the typing and the italic style, so any difference later comes from
  // the dialog alone.
  const int32_t undoBefore = form.SpreadSheet().History().UndoActionCount();
  form.Grid().SelectRange({0, 0, 1, 1}, {0, 0});

  // Cancelled, the dialog changes nothing.
  {
    FormatCellsAnswer answer([](FormFormatCells& d) {
      d.Bold.SetChecked(true);
      return ui::ModalResult::Cancel;
    });
    form.ActionFormatCells.Execute();
  }
  EXPECT_EQ(form.SpreadSheet().History().UndoActionCount(), undoBefore);
  EXPECT_FALSE(table.GetCell(1, 1)->Style().Font().Style() & uint8_t(sheet::FontStyle::fsBold));

  int opened = 0;
  {
    FormatCellsAnswer answer([&](FormFormatCells& d) {
      // The expectations in this lambda run only if the dialog is really presented. The counter is
      // asserted afterwards, since otherwise a command that did nothing would skip them unnoticed.
      ++opened;
      EXPECT_TRUE(d.Italic.Checked());  // the active cell's
      EXPECT_EQ(d.FormatCode.Text(), u"General");
      EXPECT_TRUE(d.Locked.Checked());
      // The sample follows a code as it is typed, key by key.
      QWidget* code = ui::NativeWidget(d.FormatCode);
      // Select all comes first so that the keys replace the shown General instead of adding to it.
      // The keys go to the native widget because the test is about the sample changing with every
      // key, which setting the text at once would not exercise.
      QTest::keyClick(code, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(code, "0.000");
      EXPECT_EQ(d.Sample.Text(), u"1.000");
      QTest::keyClick(code, Qt::Key_Backspace);
      EXPECT_EQ(d.Sample.Text(), u"1.00");
      EXPECT_EQ(d.FormatCode.Text(), u"0.00");
      d.Bold.SetChecked(true);
      // No fill has to be switched off along with setting the colour, as the dialog keeps the two
      // apart. The green used reads the same in either byte order.
      d.NoFill.SetChecked(false);
      d.FillColor = 0x00FF00;
      d.BorderOutline.Click();
      d.Horizontal.SetItemIndex(2);  // Center
      d.Locked.SetChecked(false);
      return ui::ModalResult::OK;
    });
    form.ActionFormatCells.Execute();
  }
  ASSERT_EQ(opened, 1);
  // Number format, font, fill, borders, alignment and protection over four cells add one step in
  // total, which the single undo at the end relies on.
  EXPECT_EQ(form.SpreadSheet().History().UndoActionCount(), undoBefore + 1);
  EXPECT_EQ(DisplayAt(form, 0, 0), u"1.00");
  EXPECT_EQ(DisplayAt(form, 1, 1), u"4.00");
  // Only the changed font bit: A1 stays italic, B1 does not become so.
  const auto fontStyle = [&](int32_t column, int32_t row) {
    return table.GetCell(row, column)->Style().Font().Style();
  };
  EXPECT_EQ(fontStyle(0, 0),
            uint8_t(sheet::FontStyle::fsBold) | uint8_t(sheet::FontStyle::fsItalic));
  // B1 gets bold and nothing more. Italic was shown as checked but not touched in the dialog, so
  // each cell keeps its own setting.
  EXPECT_EQ(fontStyle(1, 0), uint8_t(sheet::FontStyle::fsBold));
  // The outline goes round the block, not between its cells.
  const auto side = [&](int32_t column, int32_t row, Border b) {
    return table.GetCell(row, column)->Style().GetBorder(b).GetStyle();
  };
  struct SideCase {
    int32_t Column, Row;
    Border Side;
    BorderStyle Style;
  };
  // In the block A1:B2 the left and top sides of A1 and the right and bottom sides of B2 lie on
  // the outline and become thin. The sides facing the neighbours in the block keep the default.
  const SideCase sides[] = {{0, 0, Border::bLeft, BorderStyle::sscbsThin},
                            {0, 0, Border::bTop, BorderStyle::sscbsThin},
                            {0, 0, Border::bRight, BorderStyle::sscbsDefault},
                            {0, 0, Border::bBottom, BorderStyle::sscbsDefault},
                            {1, 1, Border::bRight, BorderStyle::sscbsThin},
                            {1, 1, Border::bBottom, BorderStyle::sscbsThin},
                            {1, 1, Border::bLeft, BorderStyle::sscbsDefault}};
  for (const SideCase& c : sides)
    EXPECT_EQ(side(c.Column, c.Row, c.Side), c.Style)
        << c.Column << "," << c.Row << " " << int(c.Side);
  for (int32_t r = 0; r < 2; ++r)
    for (int32_t c = 0; c < 2; ++c) {
      sheet::SpreadSheetCellStyle& style = table.GetCell(r, c)->Style();
      EXPECT_EQ(style.Brush().BackgroundColor(), 0x00FF00u);
      EXPECT_EQ(style.AlignHorz(), sheet::SpreadSheetDataAlignHorz::ssahCenter);
      EXPECT_FALSE(style.Locked());
    }
  // Nothing outside the selection is touched.
  EXPECT_EQ(table.GetCell(0, 2), nullptr);
  // A null cell means more than an empty one: applying the formats did not even create cells
  // beside or below the block.
  EXPECT_EQ(table.GetCell(2, 0), nullptr);

  // One undo takes all of it back.
  ASSERT_TRUE(form.ActionUndo.Enabled());
  form.ActionUndo.Execute();
  EXPECT_EQ(DisplayAt(form, 0, 0), u"1");
  EXPECT_EQ(fontStyle(0, 0), uint8_t(sheet::FontStyle::fsItalic));
  EXPECT_EQ(side(0, 0, Border::bLeft), BorderStyle::sscbsDefault);
  EXPECT_TRUE(table.GetCell(1, 1)->Style().Locked());
}

}  // namespace
}  // namespace qv::apps::sheets

namespace qv::apps::sheets {
namespace {

TEST(FormSheetsEditing, TypedGroupsAndParenthesesAddUpAndDeleteClearsInOneStep) {
  test::MessageDialogRecorder dialogs;
  FormSheets form;
  // The group separator is taken as the opposite of the decimal one, so the typed million is valid
  // under both settings, as 1,000,000 or 1.000.000.
  const String group = DecimalSeparator(form) == u"." ? u"," : u".";
  const String million = u"1" + group + u"000" + group + u"000";
  TypeInto(form, 0, 0, million);
  TypeInto(form, 0, 1, u"(100)");
  TypeInto(form, 0, 2, u"=SUM(A1:A2)");
  TypeInto(form, 0, 3, u"0 1/2");
  EXPECT_EQ(DisplayAt(form, 0, 0), million);
  EXPECT_EQ(DisplayAt(form, 0, 1), u"-100");
  // Parentheses make the 100 negative, so the sum is 1000000 - 100 = 999900. It is shown without
  // groups, while the typed million keeps the ones it was typed with.
  EXPECT_EQ(DisplayAt(form, 0, 2), u"999900");
  // 0 1/2 is read as a whole number and a fraction, 0 + 1/2; the value is checked rather than the
  // shown text.
  EXPECT_EQ(CellAt(form, 0, 3)->GetAsFloat(), 0.5);

  // Delete clears the selected cells' contents, one undo step brings them back.
  const int32_t steps = form.SpreadSheet().History().UndoActionCount();
  // Only A1 and A2 are selected. The formula in A3 stays and is calculated again over the empty
  // cells, so it shows 0 and returns to 999900 after the undo.
  form.Grid().SelectRange({0, 0, 0, 1}, {0, 0});
  form.Grid().UserCommand(ui::SheetGridCommand::Clear);
  EXPECT_EQ(DisplayAt(form, 0, 0), u"");
  EXPECT_EQ(DisplayAt(form, 0, 1), u"");
  EXPECT_EQ(DisplayAt(form, 0, 2), u"0");
  EXPECT_EQ(form.SpreadSheet().History().UndoActionCount(), steps + 1);
  form.Grid().UserCommand(ui::SheetGridCommand::Undo);
  EXPECT_EQ(DisplayAt(form, 0, 2), u"999900");

  // On a protected sheet the locked cells are refused, with the reason.
  dialogs.ProtectionAnswer = [](const ui::ProtectionDialogRequest&, std::vector<bool>&, String&) {
    return true;
  };
  // Protect asks through the protection dialog, which the handler above accepts with its settings
  // unchanged. The assertion after it makes sure that the sheet really is protected before the
  // refusal is tested.
  form.ActiveTable()->Protect();
  ASSERT_TRUE(form.ActiveTable()->Options().Protected());
  dialogs.Requests.clear();
  form.Grid().UserCommand(ui::SheetGridCommand::Clear);
  EXPECT_EQ(DisplayAt(form, 0, 0), million);
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_NE(dialogs.Last().message.find(u"protected"), String::npos);
}

TEST(FormSheetsEditing, MergingFilledCellsAsksFirstAndMergeOnAMergeSplitsIt) {
  test::MessageDialogRecorder dialogs;
  FormSheets form;
  TypeInto(form, 2, 0, u"kept");
  TypeInto(form, 3, 0, u"dropped");
  // A reference to the sheet's own list, so each Count below sees the present state after merging,
  // splitting and undoing.
  sheet::SpreadSheetMergedCellList& merges = form.ActiveTable()->MergedCells();

  // Cancelled: nothing changes.
  dialogs.Choices.push_back(1);
  form.Grid().SelectRange({2, 0, 3, 0}, {2, 0});
  form.ActionMerge.Execute();
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Last().message,
            u"Merging cells only keeps the upper-left value and discards other values.");
  EXPECT_EQ(merges.Count(), 0);
  EXPECT_EQ(DisplayAt(form, 3, 0), u"dropped");

  // Accepted: one merge keeping the upper-left value.
  dialogs.Choices.push_back(0);
  form.ActionMerge.Execute();
  ASSERT_EQ(merges.Count(), 1);
  // The area is left, top, right, bottom: C1:D1 is columns 2 to 3 in row 0. The selection from the
  // cancelled attempt still stands, so the second Execute works on the same cells.
  EXPECT_EQ(merges.First()->GetArea(), (sheet::Area{2, 0, 3, 0}));
  EXPECT_EQ(DisplayAt(form, 2, 0), u"kept");
  EXPECT_EQ(DisplayAt(form, 3, 0), u"");

  // Merge on the merged range splits it, without a question; undo merges it again.
  dialogs.Requests.clear();
  form.Grid().SelectRange({2, 0, 3, 0}, {2, 0});
  form.ActionMerge.Execute();
  EXPECT_TRUE(dialogs.Requests.empty());
  EXPECT_EQ(merges.Count(), 0);
  // The steps are taken back from the latest: the first undo reverses the split, the second the
  // merge. The merge and the discarding of D1's text are one step, so the text is back together
  // with the separate cells.
  form.SpreadSheet().History().Undo();
  EXPECT_EQ(merges.Count(), 1);
  form.SpreadSheet().History().Undo();
  EXPECT_EQ(merges.Count(), 0);
  EXPECT_EQ(DisplayAt(form, 3, 0), u"dropped");
}

}  // namespace
}  // namespace qv::apps::sheets
