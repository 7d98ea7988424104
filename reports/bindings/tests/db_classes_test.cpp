// Report scripts over an SQLite dataset: walking a report query with a memo and the
// engine on the way, Locate and filter options as bits, bookmarks kept in script
// variables, emptiness and the query's parameters.
#include <gtest/gtest.h>

#include "platform/data/sqlite_source.h"
#include "reports/bindings/tests/bindings_fixture.h"
#include "reports/engine/db_datasets.h"
#include "reports/foundation/variant_rules.h"
#include "reports/model/pages/page.h"
#include "reports/model/views/memo_view.h"
#include "tests/support/temp_dir.h"

namespace qv::report::bindings {
namespace {

namespace fd = foundation;
namespace pd = platform::data;

// Runs scripts over real SQLite queries wrapped in report query objects. Each test gets its own
// database file with three rows, a query over all of them ordered by id, and a second query that
// matches none. Scripts work through Query1 and Query2 or through their DataSet property, which
// leads to the same dataset objects the fixture holds. State set by one script, such as an open
// cursor or a filter, therefore stays for the next script of the same test.
class ReportDataFixture : public BindingsFixture {
 protected:
  void SetUp() override {
    BindingsFixture::SetUp();
    db.SetDatabaseName(dir.File(u"shop.db"));
    db.ExecSQL(u"CREATE TABLE items (id INTEGER, name VARCHAR(20))");
    db.ExecSQL(u"INSERT INTO items VALUES (1, 'bob'), (2, 'Bobby'), (3, 'Carl')");
    source.Database = &db;
    source.SetSQL(u"SELECT * FROM items ORDER BY id");
    empty.Database = &db;
    // The ids start at 1, so this condition selects no row and gives Query2 an empty result.
    empty.SetSQL(u"SELECT * FROM items WHERE id < 0");
    report = std::make_unique<Report>();
    page = new ReportPage(report.get());
    page->SetName(u"Page1");
    memo = new MemoView(page);
    memo->SetName(u"Memo1");
    query = new CustomQuery(page);
    query->SetName(u"Query1");
    query->SetDataSet(&source);
    // The only parameter, hence index 0; the tests look it up in other letter cases.
    query->Params().Add()->SetName(u"Limit");
    auto* none = new CustomQuery(page);
    none->SetName(u"Query2");
    none->SetDataSet(&empty);
  }
  void TearDown() override {
    report.reset();
    BindingsFixture::TearDown();
  }

  // Members are destroyed in reverse order, so the datasets go before the database they point to,
  // and the database before the directory holding its file.
  test::TempDir dir;
  pd::SQLiteDatabase db;
  pd::SQLiteQuery source, empty;
  std::unique_ptr<Report> report;
  ReportPage* page = nullptr;
  MemoView* memo = nullptr;
  CustomQuery* query = nullptr;
};

// Walks the rows with the usual Eof loop, then writes to a memo and calls the engine from the same
// script.
TEST_F(ReportDataFixture, ScriptWalksTheDatasetWithMemoAndEngine) {
  const Outcome out = RunReportScript(*report,
                                      "var r: Variant; s: String; begin "
                                      "Query1.Open; Query1.First; "
                                      "while not Query1.Eof do begin "
                                      "  s := s + Query1.FieldByName('name').AsString + ' '; "
                                      "  Query1.Next; end; "
                                      "Memo1.Text := s; Engine.NewPage; "
                                      "r := IntToStr(Query1.RecordCount) + ' ' + "
                                      "Query1.Value['name'] end.");
  ASSERT_TRUE(out.Error.empty()) << out.Error;
  // The loop leaves a space after each name, and the memo ends its text with a line break.
  EXPECT_EQ(memo->GetText(), u"bob Bobby Carl \r\n");
  EXPECT_EQ(EngineOf(*report).NewPages, 1);
  // After the loop has run into Eof the current row is still the last one, so Value reads Carl.
  EXPECT_EQ(fd::VarToText(out.R), u"3 Carl");
}

// Options arrive as an integer in which bit 1 ignores case and bit 2 accepts a partial key. With
// 2, 'Bob' passes over 'bob' and stops at 'Bobby', id 2. With 3, 'BOB' already matches 'bob', id
// 1. With 0, 'Bo' equals no whole name, so Locate returns False.
TEST_F(ReportDataFixture, LocateAndFilterOptionsAsBits) {
  struct Case {
    const char* Source;
    const char16_t* Expected;
  };
  // The last two kinds of case cover filters: 4 lies outside the known bits and reads back as 0,
  // and 'b*' without regard to case keeps bob and Bobby, so two records.
  const Case cases[] = {
      // Partial key only: case still counts.
      {"if Query1.Locate('name', 'Bob', 2) then r := Query1.FieldByName('id').AsInteger", u"2"},
      {"if Query1.Locate('name', 'BOB', 3) then r := Query1.FieldByName('id').AsInteger", u"1"},
      {"r := Query1.Locate('name', 'Bo', 0)", u"False"},
      {"Query1.DataSet.FilterOptions := 3; r := Query1.DataSet.FilterOptions", u"3"},
      {"Query1.DataSet.FilterOptions := 4; r := Query1.DataSet.FilterOptions", u"0"},
      {"Query1.DataSet.Filter := 'name = ''b*'''; Query1.DataSet.FilterOptions := 1; "
       "Query1.DataSet.Filtered := True; r := Query1.RecordCount",
       u"2"},
  };
  for (const Case& c : cases) {
    // The dataset outlives each case, so it is closed and its filter switched off; otherwise
    // options from one case would change the next one's result.
    source.Close();
    source.SetFiltered(false);
    source.SetFilterOptions(0);
    const Outcome out = RunReportScript(
        *report, std::string("var r: Variant; begin Query1.Open; ") + c.Source + " end.");
    ASSERT_TRUE(out.Error.empty()) << c.Source << ": " << out.Error;
    EXPECT_EQ(fd::VarToText(out.R), c.Expected) << c.Source;
  }
}

TEST_F(ReportDataFixture, BookmarksEmptinessAndParameters) {
  // Next moves to Bobby, where the bookmark is taken, and Last moves on to Carl, so reading Bobby
  // again proves the jump back. The bookmark has to survive being stored in a Variant.
  const Outcome marks = RunReportScript(*report,
                                        "var r, b: Variant; begin Query1.Open; Query1.Next; "
                                        "b := Query1.DataSet.GetBookmark; Query1.Last; "
                                        "Query1.DataSet.GotoBookmark(b); "
                                        "r := Query1.FieldByName('name').AsString + ' ' + "
                                        "IntToStr(Query1.Params.IndexOf('LIMIT')) + ' ' + "
                                        "IntToStr(Query1.Params.IndexOf('none')) end.");
  ASSERT_TRUE(marks.Error.empty()) << marks.Error;
  // IndexOf ignores case, finding Limit as LIMIT at 0, and returns -1 for an unknown name.
  EXPECT_EQ(fd::VarToText(marks.R), u"Bobby 0 -1");

  // Setting Active to True opens the query, just as Open does in the other scripts.
  const Outcome emptiness = RunReportScript(
      *report, "var r: Variant; begin Query2.Active := True; r := Query2.IsEmpty end.");
  ASSERT_TRUE(emptiness.Error.empty()) << emptiness.Error;
  EXPECT_TRUE(fd::VarToBool(emptiness.R));

  // Written by name and read by index, so both ways must lead to the same parameter.
  const Outcome value =
      RunReportScript(*report,
                      "var r: Variant; begin Query1.ParamByName('limit').Value := 7; "
                      "r := Query1.Params[0].Value end.");
  ASSERT_TRUE(value.Error.empty()) << value.Error;
  EXPECT_EQ(fd::VarToInt64(value.R), 7);

  const Outcome missing =
      RunReportScript(*report, "var r: Variant; begin r := Query1.ParamByName('Nope') end.");
  // The message repeats the name as the script wrote it.
  EXPECT_EQ(missing.Error, "Parameter \"Nope\" not found");
}

}  // namespace
}  // namespace qv::report::bindings

namespace qv::report::bindings {
namespace {

// Handlers are assigned as strings naming script procedures. Keep answers through its var
// parameter Accept and rejects id 2, leaving rows 1 and 3. Both handlers are set before Open, so
// they already apply to the first rows read.
TEST_F(ReportDataFixture, DatasetEventsReachScriptProcedures) {
  const Outcome out =
      RunReportScript(*report,
                      "var r: Variant; n: Integer; "
                      "procedure Scrolled(DataSet: TDataSet); begin n := n + 1 end; "
                      "procedure Keep(DataSet: TDataSet; var Accept: Boolean); "
                      "begin Accept := DataSet.FieldByName('id').AsInteger <> 2 end; "
                      "begin n := 0; Query1.DataSet.AfterScroll := 'Scrolled'; "
                      "Query1.DataSet.OnFilterRecord := 'Keep'; Query1.DataSet.Filtered := True; "
                      "Query1.Open; Query1.First; Query1.Next; "
                      "r := IntToStr(n) + ' ' + IntToStr(Query1.RecordCount) end.");
  ASSERT_TRUE(out.Error.empty()) << out.Error;
  // Scrolled ran twice over Open, First and Next, and two records passed the filter.
  EXPECT_EQ(fd::VarToText(out.R), u"2 2");
}

}  // namespace
}  // namespace qv::report::bindings
