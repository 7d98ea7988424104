// Groups and keep blocks: nested groups over an SQLite file compared with sqlite3's
// GROUP BY, footers on the old group's last record, single-record footers, drill-down
// names and toggles, reprinted group headers, and groups and headers kept together with
// their page totals.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "platform/components/string_list.h"
#include "platform/data/sqlite_source.h"
#include "reports/engine/db_components.h"
#include "reports/model/data/report_datasets.h"
#include "reports/script/library/sys_functions.h"
#include "tests/support/peers.h"
#include "tests/support/report_engine_fixture.h"
#include "tests/support/temp_dir.h"

namespace qv::report::enginetest {
namespace {

// Builds small reports in memory, runs the engine and checks which bands land on which page and
// what their texts say. The data comes from an SQLite file that the sqlite3 command line tool
// fills first, so the first test can ask the same tool for its own totals and compare. The usual
// path is to write the database, attach a query and bands to an EngineReport, call Prepare, and
// then flatten the prepared pages into band names and texts. Tests that need the tool report a
// missing peer when it can't be used; the page break tests use plain row counts instead.
const bool kGroupsLibraryRegistered = [] {
  // Runs during static initialization, before the first test body, so expressions such as SUM and
  // COUNT find the library whichever test is run alone.
  script::library::RegisterScriptLibrary();
  return true;
}();

// The script goes through a quoted here-document, so the shell leaves its quotes and dollar signs
// alone; a line holding just EOF would end it early. The path stands in single quotes and must not
// contain one. False means either that sqlite3 isn't on the path or that the script failed.
bool GroupsWriteDatabase(const core::String& file, const std::string& script) {
  if (std::system("command -v sqlite3 >/dev/null 2>&1") != 0) return false;
  const std::string command = "sqlite3 '" + core::U8(file) + "' <<'EOF'\n" + script + "\nEOF\n";
  return std::system(command.c_str()) == 0;
}

// The sql stands in double quotes for the shell, so it must not contain double quotes, dollar
// signs or backquotes. Columns are parted by a space to let the caller read them with >>, which
// requires values without spaces. If the pipe can't be opened the result is empty, the same as for
// a query without rows.
std::string GroupsQueryDatabase(const core::String& file, const std::string& sql) {
  const std::string command = "sqlite3 -separator ' ' '" + core::U8(file) + "' \"" + sql + "\"";
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    pclose(p);
  }
  return out;
}

// Report texts may carry a decimal comma, while strtod in the C locale expects a point, so "2,5"
// is read as 2.5. Text that doesn't start with a number gives 0.
double GroupsNumber(core::String text) {
  for (char16_t& c : text)
    if (c == u',') c = u'.';
  return std::strtod(core::U8(text).c_str(), nullptr);
}

// A report over one SQLite query named `name` (the database file lies in `dir`).
ReportSQLiteQuery* GroupsQuery(EngineReport& r, test::TempDir& dir, const char16_t* name,
                               const char16_t* sql) {
  // The database name below has no folder; dir enters only through the report's file name, so this
  // must be set for data.db to be found there.
  r.report->SetFileName(dir.File(u"report.zrt"));
  auto* db = new ReportSQLiteDatabase(r.report.get());
  db->SetName(u"DB");
  db->SetDatabaseName(u"data.db");
  auto* query = new ReportSQLiteQuery(r.report.get());
  // The component name gets a Q suffix, while expressions use the user name, as in Sales."country"
  // for the component SalesQ.
  query->SetName(core::String(name) + u"Q");
  query->SetUserName(name);
  query->SetDatabase(db);
  query->SQL()->SetText(sql);
  r.report->DataSets().Add(query);
  return query;
}

// Every prepared band in order as (name, texts of its objects).
std::vector<std::pair<core::String, std::vector<core::String>>> GroupsBands(EngineReport& r) {
  std::vector<std::pair<core::String, std::vector<core::String>>> out;
  for (int32_t p = 0; p < r.Pages().Count(); ++p) {
    ReportPage* page = r.Pages().GetPage(p);
    for (int32_t i = 0; i < page->ObjectCount(); ++i) {
      Component* band = page->ObjectAt(i);
      std::vector<core::String> texts;
      // Only memo texts are collected, so a band without memos still appears, with an empty list.
      // Trailing white space is cut to let callers compare exact strings.
      for (int32_t j = 0; j < band->ObjectCount(); ++j)
        if (auto* memo = dynamic_cast<CustomMemoView*>(band->ObjectAt(j)))
          texts.push_back(core::TrimRight(memo->GetText()));
      out.emplace_back(band->Name(), texts);
    }
  }
  return out;
}

GroupHeader* AddGroup(EngineReport& r, const char16_t* name, long double top,
                      const char16_t* condition) {
  auto* group = r.AddBand<GroupHeader>(name, top, 20);
  group->Condition = condition;
  return group;
}

TEST(EngineGroupsTest, NestedGroupsMatchGroupBy) {
  (void)kGroupsLibraryRegistered;
  test::TempDir dir;
  std::ostringstream script;
  script << "CREATE TABLE sales (country TEXT, city TEXT, amount REAL);\n";
  const char* cities[][2] = {{"DE", "Berlin"}, {"DE", "Bonn"}, {"FR", "Lyon"},
                             {"FR", "Paris"},  {"US", "Reno"}, {"US", "Utica"}};
  for (int i = 0; i < 50; ++i) {
    // When i % 6 is 1, i * 5 % 6 is 5 and the row goes to index 4; otherwise i * 7 % 6 equals i %
    // 6. So i = 1 and i = 4 both give Reno, which ends up with 17 of the 50 rows against 8 or 9
    // for the others. Uneven groups make a total printed under the wrong key show up.
    const auto& c = cities[(i * 5) % 6 == 5 ? 4 : (i * 7) % 6];
    script << "INSERT INTO sales VALUES ('" << c[0] << "', '" << c[1] << "', " << (i % 7) * 2.5 + 1
           << ");\n";
  }
  if (!GroupsWriteDatabase(dir.File(u"data.db"), script.str())) QV_PEER_MISSING() << "no sqlite3";
  EngineReport r;
  // Rows must arrive sorted by the group conditions, outer one first, because a group ends when
  // its condition changes; unsorted rows would open the same city several times.
  ReportSQLiteQuery* sales = GroupsQuery(
      r, dir, u"Sales", u"SELECT country, city, amount FROM sales ORDER BY country, city, rowid");
  AddGroup(r, u"GC", 10, u"Sales.\"country\"");
  AddGroup(r, u"GT", 40, u"Sales.\"city\"");
  auto* md = r.AddBand<MasterData>(u"MD", 70, 30);
  md->SetDataSet(sales);
  r.AddText(md, u"Amount", u"[Sales.\"amount\"]");
  // The inner footer FT lies above the outer FC, mirroring the headers. Key, count and sum are
  // added in this order because the checks read them as texts 0, 1 and 2.
  for (const char16_t* footer : {u"FT", u"FC"}) {
    auto* band = r.AddBand<GroupFooter>(footer, footer[1] == u'T' ? 110 : 140, 20);
    const core::String prefix(footer);
    r.AddText(band, (prefix + u"Key").c_str(),
              footer[1] == u'T' ? u"[Sales.\"city\"]" : u"[Sales.\"country\"]");
    r.AddText(band, (prefix + u"N").c_str(), u"[COUNT(MD)]")->SetLeft(150);
    r.AddText(band, (prefix + u"S").c_str(), u"[SUM(Get('Sales.\"amount\"'))]")->SetLeft(300);
  }
  ASSERT_TRUE(r.Prepare()) << core::U8(r.report->Errors().Text());

  std::map<std::string, std::pair<int, double>> cityTotals, countryTotals;
  core::String order;
  for (const auto& [name, texts] : GroupsBands(r)) {
    if (name != u"MD" && name != u"GC" && name != u"GT" && name != u"FT" && name != u"FC") continue;
    // Rows become r, and group bands keep just their level letter, so a header and a footer of one
    // level look alike. In "rTTr" the first T is the old city's footer and the second the new
    // city's header; "rTCCTr" closes city and country, then opens country and city.
    order += name.substr(0, 1) == u"M" ? u"r" : name.substr(1);
    if (name != u"FT" && name != u"FC") continue;
    ASSERT_EQ(texts.size(), 3u);
    (name == u"FT" ? cityTotals : countryTotals)[core::U8(texts[0])] = {
        static_cast<int>(GroupsNumber(texts[1])), GroupsNumber(texts[2])};
  }
  // Headers outermost first, footers innermost first; a change of city alone reopens
  // only the city level.
  EXPECT_EQ(order.substr(0, 2), u"CT");
  EXPECT_NE(order.find(u"rTTr"), core::String::npos);
  EXPECT_NE(order.find(u"rTCCTr"), core::String::npos);
  for (const auto& [sql, ours] :
       {std::pair{"SELECT city, COUNT(*), SUM(amount) FROM sales GROUP BY city", &cityTotals},
        std::pair{"SELECT country, COUNT(*), SUM(amount) FROM sales GROUP BY country",
                  &countryTotals}}) {
    std::istringstream rows(GroupsQueryDatabase(dir.File(u"data.db"), sql));
    std::string key;
    int count = 0;
    double sum = 0;
    size_t groups = 0;
    // Each row from sqlite3 must have a footer with the same key, and the size check after the
    // loop catches footers whose key sqlite3 doesn't know.
    while (rows >> key >> count >> sum) {
      ++groups;
      ASSERT_TRUE(ours->count(key)) << key;  // each footer saw its own group's last record
      EXPECT_EQ((*ours)[key].first, count) << key;
      EXPECT_NEAR((*ours)[key].second, sum, 1e-9) << key;
    }
    EXPECT_EQ(groups, ours->size()) << sql;
    EXPECT_GT(groups, 2u);
  }
}

TEST(EngineGroupsTest, SingleRecordFootersAndDrillDown) {
  test::TempDir dir;
  if (!GroupsWriteDatabase(
          dir.File(u"data.db"),
          "CREATE TABLE t (g TEXT, v INTEGER);\n"
          "INSERT INTO t VALUES ('A', 1), ('A', 2), ('B', 3), ('C', 4), ('C', 5);"))
    QV_PEER_MISSING() << "no sqlite3";
  {
    EngineReport r;
    ReportSQLiteQuery* t = GroupsQuery(r, dir, u"T", u"SELECT g, v FROM t ORDER BY rowid");
    AddGroup(r, u"GH", 10, u"T.\"g\"");
    r.AddBand<MasterData>(u"MD", 40, 20)->SetDataSet(t);
    auto* footer = r.AddBand<GroupFooter>(u"GF", 70, 20);
    // Group B has one record, so its footer is left out of the expected bands. Had its value
    // leaked into the next total, C would show 12 instead of 4 + 5 = 9.
    footer->HideIfSingleDataRecord = true;
    r.AddText(footer, u"S", u"[T.\"g\"] [SUM(Get('T.\"v\"'))]");
    ASSERT_TRUE(r.Prepare()) << core::U8(r.report->Errors().Text());
    std::vector<core::String> names, footers;
    for (const auto& [name, texts] : GroupsBands(r)) {
      names.push_back(name);
      if (name == u"GF") footers.push_back(texts.at(0));
    }
    EXPECT_EQ(names, (std::vector<core::String>{u"GH", u"MD", u"MD", u"GF", u"GH", u"MD", u"GH",
                                                u"MD", u"MD", u"GF"}));
    // B's hidden footer still restarted the total.
    EXPECT_EQ(footers, (std::vector<core::String>{u"A 3", u"C 9"}));
  }
  // Drill-down inside the third row of a master band: "M.3.GH.1" names its first group.
  struct Case {
    bool ExpandDrillDown;
    bool ShowFooter;
    int32_t Rows, Footers;
  } cases[] = {{false, false, 2, 1}, {true, false, 13, 8}, {false, true, 2, 9}};
  for (const Case& c : cases) {
    EngineReport r;
    ReportSQLiteQuery* t = GroupsQuery(r, dir, u"T", u"SELECT g, v FROM t ORDER BY rowid");
    r.AddBand<MasterData>(u"M", 10, 20)->SetRowCount(3);
    GroupHeader* group = AddGroup(r, u"GH", 40, u"T.\"g\"");
    group->DrillDown = true;
    group->ExpandDrillDown = c.ExpandDrillDown;
    group->ShowFooterIfDrillDown = c.ShowFooter;
    r.AddBand<DetailData>(u"D", 70, 20)->SetDataSet(t);
    r.AddBand<GroupFooter>(u"GF", 100, 20);
    // Must be stored before Prepare, which decides from it which groups are open.
    r.report->DrillState().Add(u"M.3.GH.1");
    ASSERT_TRUE(r.Prepare()) << core::U8(r.report->Errors().Text());
    int32_t rows = 0, headers = 0, footers = 0;
    for (const auto& band : GroupsBands(r)) {
      rows += band.first == u"D";
      headers += band.first == u"GH";
      footers += band.first == u"GF";
    }
    EXPECT_EQ(headers, 9);
    EXPECT_EQ(rows, c.Rows) << c.ExpandDrillDown << c.ShowFooter;
    EXPECT_EQ(footers, c.Footers) << c.ExpandDrillDown << c.ShowFooter;
  }
}

TEST(EngineGroupsTest, ReprintedGroupHeaders) {
  for (const bool reprint : {false, true}) {
    EngineReport r;
    r.AddBand<PageHeader>(u"PH", 0, 30);
    GroupHeader* group = AddGroup(r, u"GH", 40, u"1");  // one group over all rows
    group->ReprintOnNewPage = reprint;
    r.AddBand<MasterData>(u"MD", 70, 100)->SetRowCount(25);
    r.AddBand<GroupFooter>(u"GF", 200, 20);
    ASSERT_TRUE(r.Prepare());
    ASSERT_EQ(r.Pages().Count(), 3);
    // Index 0 is the page header, so index 1 is the first band below it. The group started on the
    // first page, so a GH here can only be a reprint.
    for (int32_t p = 1; p < 3; ++p) EXPECT_EQ(r.Names(p).at(1), reprint ? u"GH" : u"MD") << p;
    EXPECT_EQ(r.CountOf(0, u"GH"), 1);
  }
}

TEST(EngineKeepTest, KeptGroupsMoveWholeWithTheirPageTotals) {
  test::TempDir dir;
  std::ostringstream script;
  script << "CREATE TABLE k (g INTEGER, v INTEGER);\n";
  for (int i = 0; i < 24; ++i)
    script << "INSERT INTO k VALUES (" << i / 4 << ", " << i + 1 << ");\n";
  if (!GroupsWriteDatabase(dir.File(u"data.db"), script.str())) QV_PEER_MISSING() << "no sqlite3";
  for (const bool keep : {false, true}) {
    EngineReport r;
    ReportSQLiteQuery* k = GroupsQuery(r, dir, u"K", u"SELECT g, v FROM k ORDER BY rowid");
    AddGroup(r, u"GH", 10, u"K.\"g\"")->KeepTogether = keep;
    auto* md = r.AddBand<MasterData>(u"MD", 40, 100);
    md->SetDataSet(k);
    r.AddText(md, u"V", u"[K.\"v\"]");
    r.AddBand<GroupFooter>(u"GF", 150, 30);
    auto* pf = r.AddBand<PageFooter>(u"PF", 300, 30);
    // The total must cover just the rows of its own page. With keep on, the first page holds v
    // from 1 to 8 and must show 36; a row moved along with its group counts on the page where it
    // lands.
    r.AddText(pf, u"Total", u"[SUM(Get('K.\"v\"'), MD)]");
    ASSERT_TRUE(r.Prepare()) << core::U8(r.report->Errors().Text());
    // 450 a group: two fit on a page; the third starts near the bottom.
    bool split = false;
    for (int32_t p = 0; p < r.Pages().Count(); ++p) {
      double sum = 0;
      // -1 means that no group header has been seen on this page yet. A footer then belongs to a
      // group begun on an earlier page, and its count can't be 4.
      int32_t rowsSinceHeader = -1;
      std::vector<core::String> total;
      ReportPage* page = r.Pages().GetPage(p);
      for (int32_t i = 0; i < page->ObjectCount(); ++i) {
        Component* band = page->ObjectAt(i);
        // The cast is unchecked: call this just for MD and PF, whose first object is a memo. GH
        // and GF have no objects here.
        auto text = [band] {
          return core::TrimRight(static_cast<CustomMemoView*>(band->ObjectAt(0))->GetText());
        };
        if (band->Name() == u"GH") rowsSinceHeader = 0;
        if (band->Name() == u"MD") {
          sum += GroupsNumber(text());
          if (rowsSinceHeader >= 0) ++rowsSinceHeader;
        }
        if (band->Name() == u"GF" && rowsSinceHeader != 4) split = true;
        if (band->Name() == u"PF") total.push_back(text());
      }
      // Catches a group whose header is on this page but whose footer isn't, which the footer test
      // above can't see on this page.
      if (r.CountOf(p, u"GH") > r.CountOf(p, u"GF")) split = true;
      ASSERT_EQ(total.size(), 1u) << p;
      EXPECT_NEAR(GroupsNumber(total[0]), sum, 1e-9) << "page " << p << " keep " << keep;
    }
    EXPECT_EQ(split, !keep);
  }
}

TEST(EngineKeepTest, KeptHeaderMovesWithItsFirstRow) {
  for (const bool keep : {false, true}) {
    EngineReport r;
    // The page body is about 1047 high. Title and header end at 1030, so the header still fits,
    // but the first row would end at 1050 and goes to the next page. That leaves the header alone
    // at the bottom unless KeepHeader moves it along.
    r.AddBand<ReportTitle>(u"Title", 0, 1000);
    r.AddBand<Header>(u"H", 1010, 30);
    auto* md = r.AddBand<MasterData>(u"MD", 1050, 20);
    md->SetRowCount(5);
    md->KeepHeader = keep;
    ASSERT_TRUE(r.Prepare());
    ASSERT_EQ(r.Pages().Count(), 2);
    EXPECT_EQ(r.Names(0), keep ? (std::vector<core::String>{u"Title"})
                               : (std::vector<core::String>{u"Title", u"H"}));
    EXPECT_EQ(r.Names(1).front(), keep ? u"H" : u"MD");
  }
}

}  // namespace
}  // namespace qv::report::enginetest
