// A table built by its script handler while the engine prints the report: a header row,
// one row per record of an SQLite query and an aggregate footer whose sums equal
// sqlite3's, the built table divided over pages with the header row on each, and the
// template unchanged after the run; scripts reaching the builder and its cell data; parts
// across pages; aggregate footers over the rows since the previous footer and local ones
// over the rows of their part; a static table of 20 rows split over two pages by the
// engine with a span carried onto the second.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "core/strings.h"
#include "reports/bindings/table_classes.h"
#include "reports/bindings/tests/bindings_fixture.h"
#include "reports/engine/db_components.h"
#include "reports/engine/engine.h"
#include "reports/model/bands/band.h"
#include "reports/model/data/report_datasets.h"
#include "reports/model/pages/page.h"
#include "reports/model/views/memo_view.h"
#include "reports/objects/table_builder.h"
#include "reports/prepared/preview_pages.h"
#include "tests/support/peers.h"
#include "tests/support/temp_dir.h"

namespace qv::report::bindings {
namespace {

// Each test prepares a real report and compares the text of its finished pages with expected rows.
// SetUp builds a fresh report holding a 3 by 3 template table: row 0 for headings, row 1 for data,
// row 2 for sums that name the cells of row 1. A test then changes some cell texts, usually
// attaches a build handler, either a script procedure or a C++ callback, calls PrepareReport and
// reads the pages back through TableRows. The pointers page, band and table point into the tree
// under report, so they are of use only until TearDown resets it.
class TableBuildFixture : public BindingsFixture {
 protected:
  // Runs once for the suite, so the tests share these class registrations. The engine is
  // registered in SetUp instead, because TearDown clears the engine factory after each test.
  static void SetUpTestSuite() {
    BindingsFixture::SetUpTestSuite();
    RegisterReportTableClasses();
    RegisterBuiltTable();
  }
  void SetUp() override {
    BindingsFixture::SetUp();
    RegisterReportEngine();
    report = std::make_unique<Report>();
    page = new ReportPage(report.get());
    page->SetName(u"Page1");
    // The page-fit figures in the tests below, a text area 718 wide and 1047 high, depend on these
    // margins.
    for (auto margin : {&ReportPage::SetLeftMargin, &ReportPage::SetRightMargin,
                        &ReportPage::SetTopMargin, &ReportPage::SetBottomMargin})
      (page->*margin)(10);
    band = new ReportTitle(page);
    band->SetName(u"Title");
    band->SetHeight(40);
    band->Stretched = true;
    table = new TableObject(band);
    table->SetName(u"Table1");
    table->SetColumnCount(3);
    table->SetRowCount(3);
    table->SetStretchMode(StretchMode::MaxHeight);
    const char16_t* names[3][3] = {{u"HRegion", u"HQty", u"HAmount"},
                                   {u"CRegion", u"CQty", u"CAmount"},
                                   {u"FLabel", u"FQty", u"FAmount"}};
    const char16_t* texts[3][3] = {
        {u"Region", u"Qty", u"Amount"},
        {u"[<Sales.\"region\">]", u"[<Sales.\"qty\">]", u"[<Sales.\"amount\">]"},
        {u"Total", u"[SUM(CQty)]", u"[SUM(CAmount)]"}};
    // The arrays are indexed row first, while GetCell takes the column first: names[1][2],
    // "CAmount", goes to GetCell(2, 1). The names matter because the footer texts refer to cells
    // by them, as in SUM(CQty).
    for (int32_t y = 0; y < 3; ++y)
      for (int32_t x = 0; x < 3; ++x) {
        table->GetCell(x, y)->SetName(names[y][x]);
        table->GetCell(x, y)->SetText(texts[y][x]);
      }
    table->UpdateBounds(false);
  }
  // The report goes first, while the engine factory and the base fixture's state are still in
  // place.
  void TearDown() override {
    report.reset();
    SetEngineFactory(nullptr);
    BindingsFixture::TearDown();
  }
  // The table as the template file holds it.
  std::string SavedTable() {
    // Saves the whole report and cuts out the table's element, from its opening tag up to but not
    // including the closing one. If either tag is absent, the full text is returned.
    core::MemoryStream stream;
    report->SaveToStream(stream);
    const std::string all(reinterpret_cast<const char*>(stream.Data().data()),
                          stream.Data().size());
    const size_t from = all.find("<TrpTableObject"), to = all.find("</TrpTableObject>");
    return from == std::string::npos || to == std::string::npos ? all : all.substr(from, to - from);
  }
  // The cast is unchecked and relies on the report's preview pages being a PreviewPages object.
  PreviewPages& Pages() { return *static_cast<PreviewPages*>(report->PreviewPages()); }
  // The rows of the tables of a prepared page, their cells' texts joined by "|".
  std::vector<std::string> TableRows(int32_t index) {
    // Looks exactly two levels down, at the children of the page's bands, and appends the rows of
    // several tables in page order. A null page gives an empty list.
    std::vector<std::string> out;
    ReportPage* p = Pages().GetPage(index);
    for (int32_t i = 0; p && i < p->ObjectCount(); ++i) {
      Component* b = p->ObjectAt(i);
      for (int32_t j = 0; j < b->ObjectCount(); ++j) {
        // For a child that is not a table the cast gives null, and the row loop below ends at
        // once.
        auto* t = dynamic_cast<TableObject*>(b->ObjectAt(j));
        for (int32_t y = 0; t && y < t->RowCount(); ++y) {
          std::string line;
          // A memo's text comes back with a line break at its end, hence the trim. The bar stands
          // only between cells, so a row of three empty cells reads "||".
          for (int32_t x = 0; x < t->ColumnCount(); ++x)
            line += (x ? "|" : "") + core::U8(core::TrimRight(t->GetCell(x, y)->GetText()));
          out.push_back(line);
        }
      }
    }
    return out;
  }

  test::TempDir dir;
  std::unique_ptr<Report> report;
  ReportPage* page = nullptr;
  Band* band = nullptr;
  TableObject* table = nullptr;
};

// Returns false if the shell finds no sqlite3, the pipe can't be opened or the command exits with
// an error. The input travels in a quoted here-document, so the shell expands nothing in the SQL;
// args goes into the command as it is, so callers quote paths themselves. output may be null.
bool TableSqlite3(const std::string& args, const std::string& input, std::string* output) {
  if (std::system("command -v sqlite3 >/dev/null 2>&1") != 0) return false;
  const std::string command = "sqlite3 " + args + " <<'EOF'\n" + input + "\nEOF\n";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  char buffer[256];
  std::string text;
  while (fgets(buffer, sizeof buffer, pipe)) text += buffer;
  // pclose waits for the command to end and gives its exit status, so success is known only here,
  // after all output has been read.
  const bool ok = pclose(pipe) == 0;
  if (output) *output = text;
  return ok;
}

const char kBuildScript[] =
    "procedure BuildSales(Sender: Variant);\n"
    "begin\n"
    "  Table1.TableBuilder.PrintRow(0, tbHeader); Table1.TableBuilder.PrintColumns;\n"
    "  SalesQ.First;\n"
    "  while not SalesQ.Eof do begin\n"
    "    Table1.TableBuilder.PrintRow(1); Table1.TableBuilder.PrintColumns;\n"
    "    SalesQ.Next;\n"
    "  end;\n"
    "  Table1.TableBuilder.PrintRow(2, tbAggregateFooter); Table1.TableBuilder.PrintColumns;\n"
    "end;\n"
    "begin end.";

TEST_F(TableBuildFixture, BuiltFromSqliteWithHeadersPerPageAndSqliteTotals) {
  std::ostringstream sql;
  sql << "CREATE TABLE sales (region TEXT, qty INTEGER, amount REAL);\n";
  const char* regions[] = {"East", "North", "West"};
  // Record 5, for example, is West, 35 % 11 + 1 = 3 and 5 * 0.25 + 1 = 2.25. The amounts are
  // multiples of a quarter, which binary floating point holds exactly.
  for (int i = 0; i < 120; ++i)
    sql << "INSERT INTO sales VALUES ('" << regions[i % 3] << "', " << (i * 7) % 11 + 1 << ", "
        << (i % 13) * 0.25 + 1 << ");\n";
  const std::string file = core::U8(dir.File(u"sales.db"));
  // This first call also finds out whether sqlite3 can be used. Once it has worked, the query for
  // the totals has to work too, so that one is asserted.
  if (!TableSqlite3("'" + file + "'", sql.str(), nullptr)) QV_PEER_MISSING() << "no sqlite3";
  std::string totals;
  ASSERT_TRUE(TableSqlite3("'" + file + "'", "SELECT SUM(qty), SUM(amount), COUNT(*) FROM sales;",
                           &totals));

  // The database name below has no directory, so the report gets a file name in the directory
  // where sales.db lies.
  report->SetFileName(dir.File(u"report.zrt"));
  auto* db = new ReportSQLiteDatabase(report.get());
  db->SetName(u"DB");
  db->SetDatabaseName(u"sales.db");
  auto* q = new ReportSQLiteQuery(report.get());
  // The script reaches the query by this name, SalesQ, while the cell expressions use its user
  // name, Sales.
  q->SetName(u"SalesQ");
  q->SetUserName(u"Sales");
  q->SetDatabase(db);
  q->SQL()->SetText(u"SELECT region, qty, amount FROM sales");
  report->DataSets().Add(q);
  table->OnManualBuild = u"BuildSales";
  platform::components::StringList lines;
  lines.SetText(core::U16(std::string(kBuildScript)));
  report->SetScriptText(lines);
  // Taken after the handler and script are set, so a difference found at the end comes from the
  // run itself.
  const std::string before = SavedTable();

  ASSERT_TRUE(report->PrepareReport()) << core::U8(report->Errors().Text());
  // With a single page, the repeated header and footer would go untested.
  ASSERT_GE(Pages().Count(), 2);
  // Every page begins with the header row and ends with the footer, which sums all the
  // records printed before it: sqlite3's totals.
  double qty = 0, amount = 0;
  // Reads the first two of the three values that sqlite3 separates with bars; the record count is
  // left unread.
  ASSERT_EQ(std::sscanf(totals.c_str(), "%lf|%lf", &qty, &amount), 2) << totals;
  std::vector<std::string> data;
  for (int32_t p = 0; p < Pages().Count(); ++p) {
    const std::vector<std::string> rows = TableRows(p);
    // Heading, at least one record and footer. Stopping here on fewer keeps the row accesses and
    // the range arithmetic below valid.
    ASSERT_GE(rows.size(), 3u) << p;
    EXPECT_EQ(rows[0], "Region|Qty|Amount") << "page " << p;
    const std::string& footer = rows.back();
    ASSERT_EQ(footer.substr(0, 6), "Total|") << "page " << p;
    double q2 = 0, a2 = 0;
    // Skips the six characters of "Total|" and reads the two sums after it.
    ASSERT_EQ(std::sscanf(footer.c_str() + 6, "%lf|%lf", &q2, &a2), 2) << footer;
    EXPECT_DOUBLE_EQ(q2, qty);
    EXPECT_NEAR(a2, amount, 1e-9);
    // Gathers the records without each page's first and last row, so that their number and order
    // can be checked over all pages.
    data.insert(data.end(), rows.begin() + 1, rows.end() - 1);
  }
  ASSERT_EQ(data.size(), 120u);
  // Record 0 has region 0 % 3 = 0, East, and record 119 has 119 % 3 = 2, West.
  EXPECT_EQ(data[0].substr(0, 5), "East|");
  EXPECT_EQ(data[119].substr(0, 5), "West|");
  // The template is as it was.
  auto* after = dynamic_cast<TableObject*>(report->FindObject(u"Table1"));
  ASSERT_TRUE(after);
  EXPECT_EQ(after->CurrentBuilder(), nullptr);
  EXPECT_EQ(SavedTable(), before);
}

TEST_F(TableBuildFixture, ScriptsReachTheBuilderAndItsCellData) {
  const char script[] =
      "var r: Variant;\n"
      "procedure Build(Sender: Variant);\n"
      "begin\n"
      "  Table1.TableBuilder.PrintRow(0); Table1.TableBuilder.PrintColumns;\n"
      "  Table1.TableBuilder.PrintRow(0); Table1.TableBuilder.PrintColumns(1);\n"
      "  Table1.TableBuilder.CellData[2, 1].Text := 'set';\n"
      "  Table1.TableBuilder.PaginationOrder := tpDownThenAcross;\n"
      "  r := IntToStr(Table1.TableBuilder.ColumnCount) + ' ' +\n"
      "    IntToStr(Table1.TableBuilder.RowCount) + ' ' + Table1.TableBuilder.CellData[1, 1].Text "
      "+\n"
      "    IntToStr(Table1.TableBuilder.PrintingColumnIndex);\n"
      "end;\n"
      "begin end.";
  table->OnManualBuild = u"Build";
  platform::components::StringList lines;
  lines.SetText(core::U16(std::string(script)));
  report->SetScriptText(lines);
  ASSERT_TRUE(report->PrepareReport()) << core::U8(report->Errors().Text());
  // Three columns, two rows, then the text of cell (1, 1) with its own line break, then 1, the
  // index of the column printed last.
  EXPECT_EQ(core::U8(core::TrimRight(core::VariantToText(report->GetScript().GetVariable(u"r")))),
            "3 2 Amount\r\n1");
  const std::vector<std::string> rows = TableRows(0);
  ASSERT_EQ(rows.size(), 2u);
  // PrintColumns(1) starts at template column 1, so Qty and Amount land in result columns 0 and 1.
  // Column 2 of that row has only the text set through CellData.
  EXPECT_EQ(rows[1], "Qty|Amount|set");
}

TEST_F(TableBuildFixture, PartsAcrossPagesAndTheReportGoesOnWhereTheTableBegan) {
  // Ten columns of 100 on a text area 718 wide: seven on the first page, three on the next.
  table->GetColumn(0)->SetWidth(100);
  report->OnObjectManualBuild = [this](Component& c) {
    // The callback gets the component being built and returns true only for this table.
    if (&c != table) return false;
    CustomTableBuilder* b = table->TableBuilder();
    for (int32_t y = 0; y < 5; ++y) {
      b->PrintRow(0);
      for (int32_t x = 0; x < 10; ++x) b->PrintColumn(0);
    }
    // Runs after the whole grid is printed and addresses cells by their place in the result,
    // replacing the "Region" that each one took from the template.
    for (int32_t y = 0; y < 5; ++y)
      for (int32_t x = 0; x < 10; ++x)
        b->GetCellData(x, y)->SetText(core::IntToStr(x) + u"," + core::IntToStr(y));
    return true;
  };
  auto* summary = new ReportSummary(page);
  summary->SetName(u"Summary");
  summary->SetHeight(20);
  auto* memo = new MemoView(summary);
  memo->SetName(u"End");
  memo->SetBounds(0, 0, 100, 20);
  memo->SetText(u"END");
  ASSERT_TRUE(report->PrepareReport()) << core::U8(report->Errors().Text());
  ASSERT_EQ(Pages().Count(), 2);
  const std::vector<std::string> first = TableRows(0), second = TableRows(1);
  ASSERT_EQ(first.size(), 5u);
  ASSERT_EQ(second.size(), 5u);
  // Seven columns take 700 of the 718; an eighth would need 800. The second page therefore starts
  // at column 7, with all five rows again.
  EXPECT_EQ(first[4], "0,4|1,4|2,4|3,4|4,4|5,4|6,4");
  EXPECT_EQ(second[0], "7,0|8,0|9,0");
  // The summary follows the table on its first page.
  int32_t endPage = -1;
  // Keeps the last page on which END is found. A result of 0 thus means the first page and no
  // later one, and -1 that it was not printed.
  for (int32_t k = 0; k < Pages().Count(); ++k) {
    ReportPage* p = Pages().GetPage(k);
    for (int32_t i = 0; p && i < p->ObjectCount(); ++i)
      for (int32_t j = 0; j < p->ObjectAt(i)->ObjectCount(); ++j)
        if (auto* m = dynamic_cast<CustomMemoView*>(p->ObjectAt(i)->ObjectAt(j));
            m && core::TrimRight(m->GetText()) == u"END")
          endPage = k;
  }
  EXPECT_EQ(endPage, 0);
}

TEST_F(TableBuildFixture, LocalAggregateFooterSumsEachPartsRows) {
  table->GetCell(0, 1)->SetText(u"[TableRow]");
  // CRegion is the name of the cell changed just above, so the footer adds up the row numbers
  // printed through it.
  table->GetCell(0, 2)->SetText(u"[SUM(CRegion)]");
  report->OnObjectManualBuild = [this](Component& c) {
    if (&c != table) return false;
    CustomTableBuilder* b = table->TableBuilder();
    for (int32_t y = 0; y < 100; ++y) {
      b->PrintRow(1);
      b->PrintColumn(0);
    }
    // Printed once, after all the rows, yet a footer is expected at the end of every page's part.
    b->PrintRow(2, TableBandType::tbLocalAggregateFooter);
    b->PrintColumn(0);
    return true;
  };
  ASSERT_TRUE(report->PrepareReport()) << core::U8(report->Errors().Text());
  ASSERT_GE(Pages().Count(), 2);
  int32_t seen = 0;
  for (int32_t p = 0; p < Pages().Count(); ++p) {
    const std::vector<std::string> rows = TableRows(p);
    ASSERT_GE(rows.size(), 2u) << p;
    long sum = 0;
    // The last row is the footer and is left out. sum starts again on each page while seen runs
    // on: if the first page held rows 0 to 39, its footer would be 780 and the next page would
    // start at 40.
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
      EXPECT_EQ(std::stol(rows[i]), seen) << "page " << p;
      sum += seen++;
    }
    EXPECT_EQ(rows.back(), std::to_string(sum)) << "page " << p;
  }
  EXPECT_EQ(seen, 100);
}

TEST_F(TableBuildFixture, AggregateFooterSumsTheRowsSinceThePreviousFooter) {
  table->GetCell(0, 1)->SetText(u"[TableRow]");
  table->GetCell(0, 2)->SetText(u"[SUM(CRegion)]");
  report->OnObjectManualBuild = [this](Component& c) {
    if (&c != table) return false;
    CustomTableBuilder* b = table->TableBuilder();
    // The second footer must be 6 + 7 + 8 = 21. A total running on over the first block would give
    // 31.
    for (int32_t block : {5, 3}) {
      for (int32_t y = 0; y < block; ++y) {
        b->PrintRow(1);
        b->PrintColumn(0);
      }
      b->PrintRow(2, TableBandType::tbAggregateFooter);
      b->PrintColumn(0);
    }
    return true;
  };
  ASSERT_TRUE(report->PrepareReport()) << core::U8(report->Errors().Text());
  // Rows 0 to 4, their sum, rows 6 to 8 (the footer was row 5), their sum.
  EXPECT_EQ(TableRows(0),
            (std::vector<std::string>{"0", "1", "2", "3", "4", "10", "6", "7", "8", "21"}));
}

TEST_F(TableBuildFixture, AggregateFooterColumnSumsTheCellsToItsLeft) {
  table->GetCell(0, 1)->SetText(u"[TableColumn]");
  table->GetCell(2, 1)->SetText(u"[SUM(CRegion)]");
  report->OnObjectManualBuild = [this](Component& c) {
    if (&c != table) return false;
    CustomTableBuilder* b = table->TableBuilder();
    // Here the column is chosen first and PrintRow fills it, the reverse of the other handlers, so
    // the footer's band type goes to PrintColumn.
    for (int32_t x = 0; x < 4; ++x) {
      b->PrintColumn(0);
      b->PrintRow(1);
    }
    b->PrintColumn(2, TableBandType::tbAggregateFooter);
    b->PrintRow(1);
    return true;
  };
  ASSERT_TRUE(report->PrepareReport()) << core::U8(report->Errors().Text());
  // One row of five cells: the column numbers 0 to 3 and their sum, 6.
  EXPECT_EQ(TableRows(0), (std::vector<std::string>{"0|1|2|3|6"}));
}

TEST_F(TableBuildFixture, StaticTableOf20RowsSplitOverPages) {
  // Twenty rows of 60 on a text area 1047 high: the band is split between two pages.
  table->SetRowCount(20);
  for (int32_t y = 0; y < 20; ++y) {
    table->GetRow(y)->SetHeight(60);
    table->GetCell(0, y)->SetText(u"r" + core::IntToStr(y));
    table->GetCell(1, y)->SetText(String());
    table->GetCell(2, y)->SetText(String());
  }
  // At 60 a row, 17 rows take 1020 of the 1047, so a table starting at the top breaks after row
  // 16, inside this span.
  table->GetCell(1, 15)->SetRowSpan(4);  // rows 15 to 18, across the page end
  table->GetCell(1, 15)->SetText(u"span");
  // Must come before the band takes its height from the table, since the rows have just changed.
  table->UpdateBounds(false);
  table->SetStretchMode(StretchMode::DontStretch);
  band->SetHeight(table->Height());
  band->AllowSplit = true;
  ASSERT_TRUE(report->PrepareReport()) << core::U8(report->Errors().Text());
  ASSERT_EQ(Pages().Count(), 2);
  const std::vector<std::string> first = TableRows(0), second = TableRows(1);
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(first.size() + second.size(), 20u);
  EXPECT_EQ(first[0].substr(0, 3), "r0|");
  // The prefix is a character longer when the row number has two digits: with 17 rows on the first
  // page it is "r17|", four characters.
  EXPECT_EQ(second[0].substr(0, 3 + (first.size() >= 10 ? 1 : 0)),
            "r" + std::to_string(first.size()) + "|");
  // The span goes on at the first row of the second page.
  EXPECT_EQ(second[0], "r" + std::to_string(first.size()) + "|span|");
}

}  // namespace
}  // namespace qv::report::bindings
