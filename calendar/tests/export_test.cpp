// The table export: the registry, the values of the table's columns and the card's rows,
// every file type in both layouts, styles shared, the entry routine's errors, the range
// dialog, a failed export keeping the old file, and peers reading what we write.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "calendar/dialogs/export_range_dialog.h"
#include "calendar/export/scheduler_export.h"
#include "calendar/storage/scheduler_storage.h"
#include "calendar/tests/calendar_fixtures.h"
#include "calendar/time/recurrence.h"
#include "core/date_time.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/graphics/image.h"
#include "platform/imaging/bitmap.h"
#include "platform/text/encoding.h"
#include "spreadsheet/conditionalformatting/style_based_rules.h"
#include "spreadsheet/formats/text/csv_format.h"
#include "spreadsheet/formats/text/html_format.h"
#include "spreadsheet/formats/text/txt_format.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/conditional_formatting.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/merged_cells.h"
#include "spreadsheet/model/outline_groups.h"
#include "spreadsheet/model/shapes.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"
#include "spreadsheet/styles/cell_style_handles.h"
#include "tests/support/peers.h"

namespace qv::cal {
namespace {

using test::Date;

// Runs the calendar's table and card exports over a small May 2024 storage and checks the result
// at several levels: cells and styles of the workbook in memory, bytes of the written files, and
// what other programs read from them. The fixture's Run returns the helper after the export so
// that its workbook can be inspected, while the file tests go through ExportSchedulerToFile and
// related functions. The provider tests work on single cells without a storage. Writer settings
// and dialog hooks are shared state, so tests that change them check or restore them.
constexpr uint32_t kBusinessColor = 0xE49E84;  // the default label "Business"

// Plain, all-day, reminded, labelled and a daily series of three in May 2024.
class ExportFixture : public ::testing::Test {
 protected:
  // Builds the data that the row numbers and counts of the later tests depend on. Another event
  // here would shift the expected six rows, the card positions and the defined name's range.
  void SetUp() override {
    SchedulerEvent* plain =
        test::AddEvent(storage, Date(2024, 5, 3, 9, 30), Date(2024, 5, 3, 11), u"Plain");
    plain->SetLocation(u"Room 1");
    // The comma and the quotes make this text need quoting in a comma-separated file.
    plain->SetMessage(u"Notes, \"quoted\"");
    plain->SetState(2);
    SchedulerEvent* allDay =
        test::AddEvent(storage, Date(2024, 5, 1), Date(2024, 5, 2), u"All day");
    allDay->SetAllDayEvent(true);
    // The four states in this fixture, 0, 1, 2 and 3, leave the table's ShowTimeAs column as 3, 1,
    // 2 and 4.
    allDay->SetState(0);
    SchedulerEvent* reminded =
        test::AddEvent(storage, Date(2024, 5, 6, 14), Date(2024, 5, 6, 15), u"Reminded");
    reminded->SetReminder(true);
    reminded->SetReminderDate(Date(2024, 5, 6, 13, 45));
    reminded->SetState(3);
    reminded->SetLabelColor(kBusinessColor);
    // Created directly because AddEvent posts a plain event at once; here the recurrence is set
    // first and Post comes last.
    SchedulerEvent* series = storage.createEvent();
    series->SetStart(Date(2024, 5, 10, 8));
    series->SetFinish(Date(2024, 5, 10, 8, 30));
    series->SetCaption(u"Daily");
    series->SetEventType(EventType::etPattern);
    series->RecurrenceInfo().SetRecurrence(Recurrence::qcreDaily);
    series->RecurrenceInfo().SetDayType(DayType::qcdtEveryDay);
    series->RecurrenceInfo().SetPeriodicity(1);
    // Three daily occurrences, on 10, 11 and 12 May, join the three plain events to make six
    // exported entries.
    series->RecurrenceInfo().SetCount(3);
    series->SetState(1);
    series->Post();
    // An export from a source without a storage throws, as the error test below shows.
    source.Storage = &storage;
  }
  // Runs a layout over a memory stream and keeps the helper for its workbook.
  template <typename Helper>
  std::unique_ptr<Helper> Run(int32_t type, StringView header = u"") {
    // One minute is 1/1440 of a day, so the range ends at 23:59 on 31 May.
    auto helper = std::make_unique<Helper>(source, nullptr, memory, type, Date(2024, 5, 1),
                                           Date(2024, 6, 1) - 1.0 / 1440);
    // The header pattern has to be in place before DoExport, which builds the cells.
    helper->Header = String(header);
    helper->DoExport();
    return helper;
  }
  // The view belongs to the helper's workbook, so it may be used only while the helper lives. The
  // static_cast relies on the provider being an ExportProvider.
  static sheet::SpreadSheetTableView& Sheet(SchedulerExportHelper& helper) {
    return static_cast<ExportProvider&>(helper.ProviderObject()).TableView();
  }
  static String Text(sheet::SpreadSheetTableView& view, int32_t row, int32_t column) {
    sheet::SpreadSheetCell* cell = view.GetCell(row, column);
    return cell ? cell->DisplayText() : String(u"<none>");
  }
  // Searches the first column below the title row, up to row 19, and returns the first match, so
  // "Daily" finds the first of its three rows. Returns -1 when nothing matches, which callers test
  // before using the row.
  int32_t RowOf(sheet::SpreadSheetTableView& view, StringView caption) {
    for (int32_t row = 1; row < 20; ++row)
      if (Text(view, row, 0) == caption) return row;
    return -1;
  }
  SchedulerStorage storage;
  SchedulerExportSource source;
  core::MemoryStream memory;
};

TEST(ExportRegistryTest, SixProvidersInOrderAndRefusals) {
  std::vector<std::pair<int32_t, String>> types;
  Export::SupportExportTypes([&](int32_t type, const String& name) {
    types.push_back({type, name});
  });
  // The sequence follows the file extensions from csv to xml, not the type numbers.
  const std::vector<std::pair<int32_t, String>> expected = {
      {9, u"Export to comma delimited text format (*.csv)"},
      {2, u"Export to Web page (*.html)"},
      {4, u"Export to text format (*.txt)"},
      {1, u"Export to MS Excel (*.xls)"},
      {8, u"Export to MS Excel 2007 (*.xlsx)"},
      {3, u"Export to XML document (*.xml)"}};
  EXPECT_EQ(types, expected);
  EXPECT_FALSE(Export::RegisterProviderClass(nullptr));
  // Registering a class that is already present is refused just like a null pointer.
  EXPECT_FALSE(Export::RegisterProviderClass(&ExportToCSVProvider::Class()));
  // Another class of a registered type is refused; the first stays.
  static const ExportProviderClass other{
      [] { return kExportToCSV; }, [] { return String(u"other"); },
      [](core::Stream& s) -> std::unique_ptr<CustomExportProvider> {
        return std::make_unique<ExportToXMLProvider>(s);
      }};
  EXPECT_FALSE(Export::RegisterProviderClass(&other));
  core::MemoryStream stream;
  // Shows that the refused class did not replace the CSV provider under the same type number.
  EXPECT_NE(dynamic_cast<ExportToCSVProvider*>(Export::Provider(kExportToCSV, stream).get()),
            nullptr);
  try {
    // 5 is not among the six registered numbers, and the message has to name it.
    Export::Provider(5, stream);
    ADD_FAILURE() << "no exception";
  } catch (const ExportDataException& e) {
    EXPECT_EQ(core::U8(e.Message()), "Unsupported export type: 5");
  }
}

TEST_F(ExportFixture, TableColumnsPerEvent) {
  auto helper = Run<SchedulerTableExportHelper>(kExportToXLSX);
  sheet::SpreadSheetTableView& view = Sheet(*helper);
  EXPECT_EQ(view.Caption(), u"Calendar");
  const String titles[13] = {u"Subject",      u"StartDate",   u"StartTime",     u"EndDate",
                             u"EndTime",      u"AllDayEvent", u"ReminderOnOff", u"ReminderDate",
                             u"ReminderTime", u"Categories",  u"Description",   u"Location",
                             u"ShowTimeAs"};
  for (int32_t c = 0; c < 13; ++c) EXPECT_EQ(Text(view, 0, c), titles[c]) << c;
  // Three occurrences of the series and three plain events.
  EXPECT_EQ(view.GetCell(7, 0), nullptr);
  int occurrences = 0;
  // Each comparison adds 1 or 0 to the count.
  for (int32_t row = 1; row <= 6; ++row) occurrences += Text(view, row, 0) == u"Daily";
  EXPECT_EQ(occurrences, 3);
  // Dates and times of day are fractions of days: 9.5 / 24 is 9:30 and 13.75 / 24 is 13:45. The
  // all-day flag is expected as a Boolean, but the reminder flag as the text TRUE or FALSE.
  struct Case {
    const char16_t* Caption;
    int32_t Column;
    core::Variant Value;
  } cases[] = {
      {u"All day", 1, core::Variant::FromDate(Date(2024, 5, 1))},
      {u"All day", 2, core::Variant::FromDate(0)},
      {u"All day", 3, core::Variant::FromDate(Date(2024, 5, 2))},
      {u"All day", 4, core::Variant::FromDate(0)},
      {u"All day", 5, core::Variant(true)},
      {u"All day", 6, core::Variant(String(u"FALSE"))},
      {u"All day", 9, core::Variant(String())},
      {u"All day", 12, core::Variant(3)},
      {u"Plain", 2, core::Variant::FromDate(9.5 / 24)},
      {u"Plain", 4, core::Variant::FromDate(11.0 / 24)},
      {u"Plain", 5, core::Variant(false)},
      {u"Plain", 10, core::Variant(String(u"Notes, \"quoted\""))},
      {u"Plain", 11, core::Variant(String(u"Room 1"))},
      {u"Plain", 12, core::Variant(2)},
      {u"Reminded", 6, core::Variant(String(u"TRUE"))},
      {u"Reminded", 7, core::Variant::FromDate(Date(2024, 5, 6))},
      {u"Reminded", 8, core::Variant::FromDate(13.75 / 24)},
      {u"Reminded", 9, core::Variant(String(u"Business"))},
      {u"Reminded", 12, core::Variant(4)},
      {u"Daily", 12, core::Variant(1)},
  };
  for (const Case& c : cases) {
    const int32_t row = RowOf(view, c.Caption);
    // RowOf gives -1 for a missing caption; stopping here keeps that from being used as a row.
    ASSERT_GT(row, 0) << core::U8(c.Caption);
    sheet::SpreadSheetCell* cell = view.GetCell(row, c.Column);
    ASSERT_NE(cell, nullptr);
    const core::Variant got = cell->GetAsVariant();
    // Date values take the branch with a tolerance, since times of day are inexact binary
    // fractions. 1e-9 of a day is less than a tenth of a millisecond.
    if (c.Value.Type() == core::VariantType::Date) {
      EXPECT_EQ(cell->DataType(), sheet::SpreadSheetCellDataType::cdtDateTime)
          << core::U8(c.Caption) << " " << c.Column;
      EXPECT_NEAR(cell->GetAsDateTime(), c.Value.AsDate(), 1e-9)
          << core::U8(c.Caption) << " " << c.Column;
    } else if (c.Value.Type() == core::VariantType::String && c.Value.AsString().empty()) {
      // For an expected empty text only the cell's text is checked, not the type of its value.
      EXPECT_TRUE(cell->GetAsString().empty()) << core::U8(c.Caption) << " " << c.Column;
    } else {
      EXPECT_EQ(got, c.Value) << core::U8(c.Caption) << " " << c.Column;
    }
  }
  // The defined name over the table, local to the sheet.
  sheet::SpreadSheetDefinedName* name = static_cast<ExportProvider&>(helper->ProviderObject())
                                            .SpreadSheet()
                                            .DefinedNames()
                                            .GetItemByName(u"Calendar", &view);
  ASSERT_NE(name, nullptr);
  // Thirteen columns run from A to M, and the title row plus six events make seven rows.
  EXPECT_EQ(name->Reference(), u"=Calendar!A1:M7");
  // Styles: the header and the data style, each registered once.
  EXPECT_EQ(static_cast<ExportProvider&>(helper->ProviderObject()).StyleCount(), 2);
  // Handles are compared as pointers: the title differs from the data, while the first and the
  // last data cell share one handle.
  EXPECT_NE(view.GetCell(0, 0)->StyleHandle(), view.GetCell(1, 0)->StyleHandle());
  EXPECT_EQ(view.GetCell(1, 0)->StyleHandle(), view.GetCell(6, 12)->StyleHandle());
  // DoExport has also written the workbook to the fixture's stream, not just built it.
  EXPECT_GT(memory.Size(), 0);
}

TEST_F(ExportFixture, CardLayoutRows) {
  auto helper = Run<SchedulerExportHelper>(kExportToXLSX, u"Event %d");
  sheet::SpreadSheetTableView& view = Sheet(*helper);
  // Per event: header, ten rows, the separator; six events.
  EXPECT_EQ(Text(view, 0, 0), u"Event 0");
  // Each card takes 12 rows, so card n starts at row 12 * n and the numbers in the header count
  // from 0. Six cards end before row 72.
  EXPECT_EQ(Text(view, 12, 0), u"Event 1");
  EXPECT_EQ(Text(view, 5 * 12, 0), u"Event 5");
  EXPECT_EQ(view.GetCell(6 * 12, 0), nullptr);
  // One merged area per event.
  EXPECT_EQ(view.MergedCells().Count(), 6);
  const String labels[10] = {u"Subject",      u"Location",  u"Description", u"All day",
                             u"Start",        u"Finish",    u"State",       u"Reminder",
                             u"ReminderDate", u"Categories"};
  for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(Text(view, 1 + i, 0), labels[i]);
  // The separator row has a cell that exists but holds no value.
  EXPECT_TRUE(view.GetCell(11, 0)->IsEmptyValue());
  int32_t reminded = -1;
  // The subject is in the first row under a card's header, in the second column. For the third
  // card that is row 2 * 12 + 1 = 25.
  for (int32_t e = 0; e < 6; ++e)
    if (Text(view, e * 12 + 1, 1) == u"Reminded") reminded = e * 12;
  ASSERT_GE(reminded, 0);
  // Offsets from the header follow the label list: +4 is "All day", +5 "Start", +7 "State", +8
  // "Reminder" and +10 "Categories".
  EXPECT_EQ(Text(view, reminded + 4, 1), u"No");
  EXPECT_NEAR(view.GetCell(reminded + 5, 1)->GetAsDateTime(), Date(2024, 5, 6, 14), 1e-9);
  // The card spells the state out as text where the table writes the number 4.
  EXPECT_EQ(Text(view, reminded + 7, 1), u"Out of office");
  EXPECT_EQ(Text(view, reminded + 8, 1), u"TRUE");
  EXPECT_EQ(Text(view, reminded + 10, 1), u"Business");
  // Header, label and value styles per border mask, and the plain one: registered once each.
  EXPECT_EQ(static_cast<ExportProvider&>(helper->ProviderObject()).StyleCount(), 6);
}

TEST_F(ExportFixture, EmptyRange) {
  // No event reaches into 2030, since the daily series ended in May 2024.
  auto table = std::make_unique<SchedulerTableExportHelper>(source, nullptr, memory, kExportToCSV,
                                                            Date(2030, 1, 1), Date(2030, 1, 2));
  table->DoExport();
  // The table writes its titles even without events; column 12 is the last of them.
  EXPECT_NE(Sheet(*table).GetCell(0, 12), nullptr);
  EXPECT_EQ(Sheet(*table).GetCell(1, 0), nullptr);
  // The second export gets its own stream, so its output does not mix with the table's.
  core::MemoryStream cards;
  SchedulerExportHelper card(source, nullptr, cards, kExportToCSV, Date(2030, 1, 1),
                             Date(2030, 1, 2));
  card.Header = u"Event %d";
  card.DoExport();
  // Card headers belong to events, so without events not even the first cell exists.
  EXPECT_EQ(Sheet(card).GetCell(0, 0), nullptr);
}

TEST_F(ExportFixture, EveryTypeInBothLayoutsReadsBack) {
  qv::test::TempDir dir;
  struct Case {
    int32_t Type;
    const char16_t* Ext;
  } cases[] = {{kExportToCSV, u"csv"}, {kExportToHTML, u"html"}, {kExportToTXT, u"txt"},
               {kExportToXLS, u"xls"}, {kExportToXLSX, u"xlsx"}, {kExportToXML, u"xml"}};
  for (const Case& c : cases)
    for (bool asTable : {true, false}) {
      SCOPED_TRACE(core::U8(c.Ext) + (asTable ? " table" : " cards"));
      // The name carries a .dat extension that the export must replace: "table.dat" is written as
      // "table.csv".
      const String name = dir.File(String(asTable ? u"table" : u"cards") + u".dat");
      ExportSchedulerToFile(name, source, asTable, nullptr, nullptr, c.Ext, {}, c.Type,
                            Date(2024, 5, 1), Date(2024, 6, 1), u"Event %d", false);
      const String written = core::ChangeFileExt(name, u"." + String(c.Ext));
      ASSERT_TRUE(core::FileExists(written)) << core::U8(written);
      const std::string bytes = qv::test::ReadFile(written);
      if (c.Type == kExportToXLS) EXPECT_EQ(bytes.substr(0, 4), "\xD0\xCF\x11\xE0");
      if (c.Type == kExportToXLS || c.Type == kExportToXLSX) {
        // The two workbook formats are loaded again and searched by cell, because their text
        // cannot be found reliably in the raw bytes.
        sheet::CustomSpreadSheet book;
        book.LoadFromFile(written);
        sheet::SpreadSheetTableView& view = *book.ActiveSheetAsTable();
        String found;
        // 80 rows cover the longer layout, whose six cards take 72. The subject is in column 0 of
        // the table and column 1 of a card, so two columns are enough.
        for (int32_t row = 0; row < 80 && found.empty(); ++row)
          for (int32_t col = 0; col < 2; ++col)
            if (sheet::SpreadSheetCell* cell = view.GetCell(row, col))
              if (cell->GetAsString() == u"Reminded") found = cell->GetAsString();
        EXPECT_EQ(found, u"Reminded") << core::U8(c.Ext) << asTable;
        // The sheet name is checked only for the table layout.
        if (asTable) EXPECT_EQ(view.Caption(), u"Calendar") << core::U8(c.Ext);
      } else {
        const bool wide = c.Type == kExportToTXT;  // UTF-16 by default
        // In UTF-16 a zero byte follows each of these letters. Eight letters and the seven zeros
        // between them make 15 bytes, and the length must be given because the zeros would end a C
        // string.
        const std::string needle = wide ? std::string("R\0e\0m\0i\0n\0d\0e\0d", 15) : "Reminded";
        EXPECT_NE(bytes.find(needle), std::string::npos) << core::U8(c.Ext) << asTable;
      }
    }
}

TEST_F(ExportFixture, CsvSeparatorAndTxtSettingsAreRestored) {
  qv::test::TempDir dir;
  // The expected titles show that only the first character of the first separator counts: neither
  // the x nor the second entry appears between them.
  ExportSchedulerToFile(dir.File(u"semi"), source, true, nullptr, nullptr, u"csv", {u";x", u","},
                        kExportToCSV, Date(2024, 5, 1), Date(2024, 6, 1), u"", false);
  const std::string csv = qv::test::ReadFile(dir.File(u"semi.csv"));
  // Looks at the title line alone, because the event lines may hold commas inside their texts.
  EXPECT_EQ(csv.substr(0, csv.find('\n')).find(','), std::string::npos) << csv;
  EXPECT_NE(csv.find("\"Subject\";\"StartDate\""), std::string::npos) << csv;
  // The separator is a setting shared by the whole program, so the semicolon must not remain after
  // the export.
  EXPECT_EQ(sheet::CSVFormatSettings().ValueSeparator, u',');
  // UTF-8 is passed so that the result can be searched as plain bytes. The three strings are the
  // separator and the marks before and after each value.
  ExportSchedulerToFile(dir.File(u"bars"), source, true, &platform::text::Encoding::UTF8(), nullptr,
                        u"txt", {u"|", u"[", u"]"}, kExportToTXT, Date(2024, 5, 1),
                        Date(2024, 6, 1), u"", false);
  const std::string txt = qv::test::ReadFile(dir.File(u"bars.txt"));
  EXPECT_NE(txt.find("[Subject]|[StartDate]"), std::string::npos) << txt.substr(0, 200);
  EXPECT_TRUE(sheet::TXTFormatSettings().Separator.empty());
}

// Lets an export fail from its handler at the point before saving, without needing a real disk
// error.
class ThrowBeforeSave : public IExportHandler, public IExportBeforeSave {
 public:
  void OnBeforeSave(sheet::CustomSpreadSheet&) override { throw core::Exception(u"disk full"); }
};

TEST_F(ExportFixture, ErrorsAndAFailedExportKeepTheOldFile) {
  qv::test::TempDir dir;
  // The file already exists, so a failure that truncated or replaced it would show in its content.
  const String target = dir.Write(u"Calendar.xlsx", "old content");
  SchedulerExportSource none;
  try {
    ExportSchedulerToFile(target, none, true, nullptr, nullptr, u"xlsx", {}, kExportToXLSX,
                          kNullDate, kNullDate, u"", false);
    ADD_FAILURE() << "no exception";
  } catch (const SchedulerException& e) {
    EXPECT_EQ(core::U8(e.Message()), "Storage not assigned");
  }
  ThrowBeforeSave failing;
  EXPECT_THROW(ExportSchedulerToFile(target, source, true, nullptr, &failing, u"xlsx", {},
                                     kExportToXLSX, Date(2024, 5, 1), Date(2024, 6, 1), u"", false),
               core::Exception);
  // Type 77 is not registered, so this export fails for want of a provider.
  EXPECT_THROW(ExportSchedulerToFile(target, source, true, nullptr, nullptr, u"xlsx", {}, 77,
                                     Date(2024, 5, 1), Date(2024, 6, 1), u"", false),
               ExportDataException);
  // Checked once after three different failures: no storage, a throwing handler and an unknown
  // type.
  EXPECT_EQ(qv::test::ReadFile(target), "old content");
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(core::U8(dir.Path()))) {
    (void)entry;
    ++files;
  }
  // Only the old file may be in the directory; a second entry would be a leftover of a failed
  // export.
  EXPECT_EQ(files, 1u);
}

TEST_F(ExportFixture, RangeDialog) {
  qv::test::TempDir dir;
  int shown = 0;
  double seenStart = 0, seenFinish = 0;
  // Both hooks return what was set before, which is kept and put back at the end so that later
  // tests are not affected.
  ExportRangeAsker oldAsker = SetExportRangeAsker(&ShowExportRangeDialog);
  // Takes the place of the dialog window: it notes the proposed dates and answers Cancel. It
  // captures local variables by reference, so it must be replaced before the test ends.
  auto old = SetExportRangeDialogPresenter([&](FormExportRangeDialog& form) {
    ++shown;
    seenStart = form.StartDate.Date();
    seenFinish = form.FinishDate.Date();
    return platform::ui::ModalResult::Cancel;
  });
  // With null dates and the last argument true, the dialog is asked for the range.
  ExportSchedulerAsXlsx(dir.File(u"Calendar"), source, true, nullptr, u"xlsx", kNullDate, kNullDate,
                        u"Event %d", true);
  EXPECT_EQ(shown, 1);
  // Cancel ends the export without an exception and without a file.
  EXPECT_FALSE(core::FileExists(dir.File(u"Calendar.xlsx")));
  // Today to the same day four months on.
  const double today = std::floor(core::DateTimeNow());
  EXPECT_EQ(seenStart, today);
  int32_t y, m, d, y2, m2, d2;
  core::DecodeDate(today, y, m, d);
  core::DecodeDate(seenFinish, y2, m2, d2);
  // Counting months as year * 12 + month keeps the difference right across a year end: November
  // 2024 to March 2025 is 24303 - 24299 = 4.
  EXPECT_EQ((y2 * 12 + m2) - (y * 12 + m), 4);
  // OK: the finish is one minute before the second date.
  SetExportRangeDialogPresenter([&](FormExportRangeDialog& form) {
    form.StartDate.SetDate(Date(2024, 5, 6));
    form.FinishDate.SetDate(Date(2024, 5, 7));
    return platform::ui::ModalResult::OK;
  });
  double start = kNullDate, finish = kNullDate;
  // Called directly here to see the range it hands back. From 6 and 7 May it gives 6 May 0:00 to 6
  // May 23:59, so the second date itself is left out.
  ASSERT_TRUE(ShowExportRangeDialog(start, finish));
  EXPECT_EQ(start, Date(2024, 5, 6));
  EXPECT_NEAR(finish, Date(2024, 5, 6, 23, 59), 1e-9);
  ExportSchedulerAsHtml(dir.File(u"Calendar"), source, true, nullptr, u"html", kNullDate, kNullDate,
                        u"Event %d", true);
  const std::string html = qv::test::ReadFile(dir.File(u"Calendar.html"));
  // The reminded event is on 6 May and inside the chosen range; the plain one on 3 May is outside
  // it.
  EXPECT_NE(html.find("Reminded"), std::string::npos);
  EXPECT_EQ(html.find("Plain"), std::string::npos);
  // Also releases the lambda set above before the test's variables go away.
  SetExportRangeDialogPresenter(std::move(old));
  SetExportRangeAsker(std::move(oldAsker));
}

// LibreOffice converts each of our files to CSV; the event rows come out with their values.
TEST_F(ExportFixture, LibreOfficeReadsTheTable) {
  const std::string soffice = qv::test::FindProgram("soffice");
  if (soffice.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  qv::test::TempDir dir;
  for (auto [type, ext] : {std::pair{kExportToXLSX, "xlsx"}, std::pair{kExportToXLS, "xls"},
                           std::pair{kExportToHTML, "html"}, std::pair{kExportToCSV, "csv"}}) {
    // The name has no extension; the export adds it, giving for example cal_xlsx.xlsx.
    const String name = dir.File(core::U16(std::string("cal_") + ext));
    ExportSchedulerToFile(name, source, true, nullptr, nullptr, core::U16(ext), {}, type,
                          Date(2024, 5, 1), Date(2024, 6, 1), u"", false);
    std::string output;
    // A profile directory of its own keeps this LibreOffice run apart from the user's settings and
    // from an instance that is already open.
    std::vector<std::string> args = {
        soffice, "-env:UserInstallation=file://" + core::U8(dir.File(u"p")), "--headless"};
    // The input options repeat the first four values of the output filter, so the file is read by
    // the same conventions as it is written.
    if (type == kExportToCSV) args.push_back("--infilter=CSV:44,34,76,1");
    // Names the spreadsheet import, because LibreOffice would otherwise open HTML as a text
    // document, which cannot be converted with this output filter.
    if (type == kExportToHTML) args.push_back("--infilter=calc_HTML_WebQuery");
    for (const char* a : {"--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1", "--outdir"})
      args.push_back(a);
    args.push_back(core::U8(dir.File(u"out")));
    args.push_back(core::U8(name) + "." + ext);
    // Stops with the program's output on failure; the converted file read next would be missing.
    ASSERT_EQ(qv::test::RunProgram(args, output), 0) << output;
    const std::string csv =
        qv::test::ReadFile(dir.File(core::U16(std::string("out/cal_") + ext + ".csv")));
    EXPECT_NE(csv.find("\"Subject\",\"StartDate\",\"StartTime\",\"EndDate\",\"EndTime\""),
              std::string::npos)
        << ext << "\n"
        << csv;
    EXPECT_NE(csv.find("Reminded"), std::string::npos) << ext;
    EXPECT_NE(csv.find("Business"), std::string::npos) << ext;
    EXPECT_NE(csv.find("Room 1"), std::string::npos) << ext;
    // Times of day come out to the minute (no 9:29 from the date's rounding).
    EXPECT_NE(csv.find("9:30"), std::string::npos) << ext << "\n" << csv;
    EXPECT_EQ(csv.find("9:29"), std::string::npos) << ext;
    size_t daily = 0;
    // Moves on by one character after each match and so counts all matches, one for each day of
    // the series.
    for (size_t at = csv.find("Daily"); at != std::string::npos; at = csv.find("Daily", at + 1))
      ++daily;
    EXPECT_EQ(daily, 3u) << ext;
  }
}

TEST_F(ExportFixture, OpenpyxlReadsHeaderAndDefinedName) {
  qv::test::TempDir dir;
  const String name = dir.File(u"Calendar");
  ExportSchedulerToFile(name, source, true, nullptr, nullptr, u"xlsx", {}, kExportToXLSX,
                        Date(2024, 5, 1), Date(2024, 6, 1), u"", false);
  std::string output;
  // Prints the first row joined by bars, the names and the row count as separate lines that simple
  // text searches can check. The raw string keeps backslashes in the path as they are.
  const std::string script =
      "import openpyxl\n"
      "wb = openpyxl.load_workbook(r'" +
      core::U8(name) +
      ".xlsx')\n"
      "ws = wb['Calendar']\n"
      "print('|'.join(str(c.value) for c in ws[1]))\n"
      "names = list(ws.defined_names.keys()) if hasattr(ws, 'defined_names') else []\n"
      "names += [n.name for n in wb.defined_names.definedName]\n"
      "print('names', names)\n"
      "print('rows', ws.max_row)\n";
  if (!test::RunPython("openpyxl", script, output))
    QV_PEER_MISSING() << "openpyxl is not installed";
  EXPECT_NE(output.find("Subject|StartDate|StartTime|EndDate|EndTime|AllDayEvent|ReminderOnOff|"
                        "ReminderDate|ReminderTime|Categories|Description|Location|ShowTimeAs"),
            std::string::npos)
      << output;
  // The quotes come from Python's way of printing a list of strings.
  EXPECT_NE(output.find("'Calendar'"), std::string::npos) << output;
  // The title row and six events.
  EXPECT_NE(output.find("rows 7"), std::string::npos) << output;
}

// A stream that fails on the first write, as a full disk does.
class FailingStream : public core::Stream {
 public:
  int64_t Read(void*, int64_t) override { return 0; }
  // Throws on the very first call, so nothing a writer produces ever gets through.
  int64_t Write(const void*, int64_t) override { throw core::Exception(u"disk full"); }
  int64_t Seek(int64_t, core::SeekOrigin) override { return 0; }
};

TEST(ExportProviderTest, OperationsOnTheWorkbook) {
  core::MemoryStream stream;
  ExportToXLSXProvider p(stream);
  sheet::SpreadSheetTableView& view = p.TableView();
  // The four borders cover four cases: width 3 becomes thick, the default flag gives the default
  // style, width 0 gives none, and the untouched one stays thin.
  CacheCellStyle style = DefaultExportStyle();
  style.AlignText = AlignText::catRight;
  style.Borders[0].Width = 3;
  style.Borders[1].IsDefault = true;
  style.Borders[2].Width = 0;
  style.SingleLine = true;
  const int32_t index = p.AddCellStyleRecord(style);
  // An equal style returns the existing index instead of a new record; a different one takes the
  // next number.
  EXPECT_EQ(p.AddCellStyleRecord(style), index);
  EXPECT_EQ(p.AddCellStyleRecord(DefaultExportStyle()), index + 1);
  sheet::SpreadSheetCellStyleHandle* handle = p.CellStyleRecordAt(index).Reference;
  EXPECT_EQ(handle->AlignHorz(), sheet::SpreadSheetDataAlignHorz::ssahRight);
  EXPECT_EQ(handle->AlignVert(), sheet::SpreadSheetDataAlignVert::ssavTop);
  EXPECT_EQ(handle->Borders()->BorderStyle[0], sheet::SpreadSheetCellBorderStyle::sscbsThick);
  EXPECT_EQ(handle->Borders()->BorderStyle[1], sheet::SpreadSheetCellBorderStyle::sscbsDefault);
  EXPECT_EQ(handle->Borders()->BorderStyle[2], sheet::SpreadSheetCellBorderStyle::sscbsNone);
  EXPECT_EQ(handle->Borders()->BorderStyle[3], sheet::SpreadSheetCellBorderStyle::sscbsThin);
  EXPECT_FALSE(sheet::HasState(handle->States(), sheet::SpreadSheetCellState::csWordWrap));
  EXPECT_EQ(handle->Font()->Name, u"Tahoma");
  EXPECT_EQ(handle->Font()->Size, 8);
  // A style given to a cell keeps the number format the cell had.
  p.PutCellValue(0, 0, 0, {}, core::Variant::FromDate(Date(2024, 5, 1)));
  const String dateCode = p.CellFormatCode(0, 0);
  EXPECT_FALSE(dateCode.empty());
  p.StyleCell(0, 0, index);
  // The style changes the alignment but leaves the date format, without which the cell would show
  // a bare number.
  EXPECT_EQ(p.CellFormatCode(0, 0), dateCode);
  EXPECT_EQ(view.GetCell(0, 0)->StyleHandle()->AlignHorz(),
            sheet::SpreadSheetDataAlignHorz::ssahRight);
  // The provider takes the column before the row, while the view's GetCell takes the row first.
  // Column 1, row 0 here is GetCell(0, 1) below.
  p.PutCellValue(1, 0, 1, u"0.00", core::Variant(2.5));
  EXPECT_EQ(view.GetCell(0, 1)->DisplayText(), u"2.50");
  p.PutCellValue(2, 0, 0, {}, core::Variant::FromCurrency(12345));
  // As with dates, a currency value gets its number format without a code being passed.
  EXPECT_EQ(view.GetCell(0, 2)->StyleHandle()->DataFormat()->FormatCodeID(), 7);
  // Merges only for areas larger than a cell; every cell of the area styled.
  p.MergeAndStyleArea(ExportArea{0, 2, 2, 3}, index);
  // A one-by-one area adds no merge; together with the two larger areas the count is therefore 2.
  p.MergeCellArea(4, 4, 1, 1);
  p.MergeCellArea(4, 5, 2, 1);
  EXPECT_EQ(view.MergedCells().Count(), 2);
  ASSERT_NE(view.GetCell(3, 2), nullptr);
  EXPECT_EQ(view.GetCell(3, 2)->StyleHandle(), handle);
  // A formula with another list separator; one too long for the workbook stays text.
  p.PutCellFormula(5, 0, u';', {}, u"SUM(1;2)", true);
  EXPECT_TRUE(view.GetCell(0, 5)->IsFormula());
  // 4500 + 1 + 4500 gives 9001 characters.
  const String tooLong = String(4500, u'1') + u"+" + String(4500, u'1');
  p.PutCellFormula(5, 1, 0, {}, tooLong, true);
  EXPECT_EQ(view.GetCell(1, 5)->DataType(), sheet::SpreadSheetCellDataType::cdtString);
  // With the last argument false the text goes in as an ordinary string.
  p.PutCellFormula(5, 2, 0, {}, u"plain", false);
  EXPECT_EQ(view.GetCell(2, 5)->GetAsString(), u"plain");
  // Column first again: one frozen column and two frozen rows.
  p.FreezeAt(1, 2);
  EXPECT_EQ(view.FrozenColumn(), 1);
  EXPECT_EQ(view.FrozenRow(), 2);
  p.AddRowOutline(2, 4);
  EXPECT_EQ(view.Rows().Groups().Count(), 1);
  p.SizeColumn(3, 120);
  p.SizeRow(7, 40);
  EXPECT_EQ(view.Columns().Items(3)->Size(), 120);
  EXPECT_EQ(view.Rows().Items(7)->Size(), 40);
  p.ToggleGridLines(false);
  EXPECT_FALSE(p.SpreadSheet().OptionsView().GridLines());
  // Fitting grows a column to its longest text.
  p.PutCellText(6, 8, u"A rather long text that needs a wide column");
  // The column is first made narrow, so the width above 100 can only come from the fitting that
  // follows.
  p.SizeColumn(6, 10);
  p.FitColumnsAndRows();
  EXPECT_GT(view.Columns().Items(6)->Size(), 100);
  p.WriteOut(nullptr, nullptr);
  EXPECT_GT(stream.Size(), 0);
}

TEST(ExportProviderTest, WriterSettingsComeBackAfterAFailedSave) {
  // A copy, not a reference, so it keeps the old values while the export changes the shared ones.
  const sheet::SpreadSheetTXTFormatSettings txtBefore = sheet::TXTFormatSettings();
  const char16_t csvBefore = sheet::CSVFormatSettings().ValueSeparator;
  const bool htmlBefore = sheet::HTMLWriterCellAutoHeightDefault();
  for (int32_t type : {kExportToTXT, kExportToCSV, kExportToHTML}) {
    FailingStream stream;
    std::unique_ptr<CustomExportProvider> object = Export::Provider(type, stream);
    // The cast to a reference throws if the provider is of another kind, so p is valid from here
    // on.
    auto& p = dynamic_cast<ExportProvider&>(*object);
    // Separators go only to providers that accept them. They are taken by order of the calls:
    // separator, opening mark, closing mark.
    if (auto* s = dynamic_cast<IExportWithSeparators*>(&p)) {
      s->TakeSeparator(u";");
      s->TakeSeparator(u"<");
      s->TakeSeparator(u">");
    }
    p.PutCellText(0, 0, u"text");
    // The write error must reach the caller and not be swallowed while the settings are put back.
    EXPECT_ANY_THROW(p.WriteOut(nullptr, nullptr)) << type;
    // All the settings are compared after every type, so a writer that disturbed another format's
    // setting would show too.
    EXPECT_EQ(sheet::TXTFormatSettings().Separator, txtBefore.Separator);
    EXPECT_EQ(sheet::TXTFormatSettings().BeginString, txtBefore.BeginString);
    EXPECT_EQ(sheet::CSVFormatSettings().ValueSeparator, csvBefore);
    EXPECT_EQ(sheet::HTMLWriterCellAutoHeightDefault(), htmlBefore);
  }
}

TEST(ExportProviderTest, PicturesAndRules) {
  core::MemoryStream stream;
  ExportToXLSXProvider p(stream);
  sheet::SpreadSheetTableView& view = p.TableView();
  const int32_t index = p.AddCellStyleRecord(DefaultExportStyle());
  platform::imaging::Bitmap pixels(4, 4, platform::imaging::MakeArgb(255, 0, 0));
  platform::graphics::Image image;
  image.SetBitmap(pixels);
  // The last argument decides the placement: false centres the picture at its own size, true fits
  // it to the area.
  p.PutCellPicture(1, 1, index, image, false);
  p.PutAreaPicture(ExportArea{2, 3, 4, 5}, index, image, true);
  ASSERT_EQ(view.Containers().Count(), 2);
  sheet::SpreadSheetContainer* centred = view.Containers().Items(0);
  EXPECT_EQ(centred->AnchorType(), sheet::SpreadSheetContainerAnchorType::catOneCell);
  EXPECT_EQ(centred->AnchorPoint1().Cell(), view.GetCell(1, 1));
  EXPECT_GT(centred->AnchorPoint1().Offset().X, 1);  // a 4-pixel image in a wide cell
  sheet::SpreadSheetContainer* fitted = view.Containers().Items(1);
  EXPECT_EQ(fitted->AnchorType(), sheet::SpreadSheetContainerAnchorType::catTwoCell);
  // The area covers columns 2 to 4 and rows 3 to 5. The second anchor is the cell just past its
  // corner, row 6 and column 5.
  EXPECT_EQ(fitted->AnchorPoint2().Cell(), view.GetCell(6, 5));
  // Only the area picture merges cells; the single-cell one does not.
  EXPECT_EQ(view.MergedCells().Count(), 1);
  // Only the address of this variable matters, as the key under which an image is kept.
  int list = 0;
  EXPECT_EQ(p.FindSharedImage(&list, 0, 16), nullptr);
  // Not a real image handle, just a distinct pointer that the test compares.
  auto* handle = reinterpret_cast<sheet::SpreadSheetSharedImageHandle*>(&list);
  p.KeepSharedImage(&list, 0, 16, handle);
  EXPECT_EQ(p.FindSharedImage(&list, 0, 16), handle);
  // The last number is part of the key: the image kept under 16 is not found under 32.
  EXPECT_EQ(p.FindSharedImage(&list, 0, 32), nullptr);
  // A rule of another workbook comes over as a rule of the same kind on the given areas.
  sheet::CustomSpreadSheet other;
  other.CreateNew();
  // The rule belongs to the other workbook, which must stay alive while its rule is copied and
  // compared.
  sheet::SpreadSheetCustomConditionalFormattingRule* source =
      other.ActiveSheetAsTable()->ConditionalFormatting().Add(
          u"A1:A3", &sheet::SpreadSheetConditionalFormattingRuleAboveOrBelowAverage::Create);
  sheet::SpreadSheetAreaList areas;
  // One area, the first ten rows of column 0, in place of the A1:A3 of the original rule.
  areas.Add(ExportArea{0, 0, 0, 9});
  p.AddFormattingRule(*source, areas);
  ASSERT_EQ(view.ConditionalFormatting().RuleCount(), 1);
  EXPECT_EQ(view.ConditionalFormatting().GetRule(0)->ClassName(), source->ClassName());
  // Saving with pictures and a copied rule in the workbook must work as well, not just building
  // them.
  p.WriteOut(nullptr, nullptr);
  EXPECT_GT(stream.Size(), 0);
}

}  // namespace
}  // namespace qv::cal
