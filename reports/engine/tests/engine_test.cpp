// The engine's run over in-memory prepared pages: titles, headers and footers, page and
// report datasets, row counts, filters and line numbers, row-filling children, page
// breaks with reprinted headers, columns, double pass, the band tree's messages and the
// dataset conflicts, stopping from a handler, and the store operations the engine uses.
#include <gtest/gtest.h>

#include "platform/components/string_list.h"
#include "reports/model/options/report_options.h"
#include "reports/script/library/sys_functions.h"
#include "tests/support/report_engine_fixture.h"

namespace qv::report::enginetest {
namespace {

// Registers the script library during static initialisation, before gtest runs a test, so no test
// here has to do it itself. Apart from the store test, which drives the prepared pages directly,
// the tests build a template in a fresh EngineReport, run the engine and check page counts, band
// names, texts, positions or error messages. The numbers given to AddBand are the design top and
// height: design tops settle how bands relate, while printed tops follow from the heights already
// used on the page.
const bool kEngineLibraryRegistered = [] {
  script::library::RegisterScriptLibrary();
  return true;
}();

using Names = std::vector<core::String>;

TEST(EngineRunTest, TitleHeadersFootersAndSummary) {
  (void)kEngineLibraryRegistered;
  // First lists the bands expected on page 0 in printing order. Switching off HeaderOnFirst drops
  // only PH from that list; the page footer still ends the page.
  struct Case {
    bool TitleBeforeHeader;
    bool HeaderOnFirst;
    Names First;
  } cases[] = {
      {true, true, {u"Title", u"PH", u"MD", u"MD", u"Summary", u"PF"}},
      {false, true, {u"PH", u"Title", u"MD", u"MD", u"Summary", u"PF"}},
      {true, false, {u"Title", u"MD", u"MD", u"Summary", u"PF"}},
  };
  for (const Case& c : cases) {
    EngineReport r;
    r.page->TitleBeforeHeader = c.TitleBeforeHeader;
    r.AddBand<ReportTitle>(u"Title", 0, 40);
    r.AddBand<PageHeader>(u"PH", 50, 30)->PrintOnFirstPage = c.HeaderOnFirst;
    r.AddBand<MasterData>(u"MD", 100, 20)->SetRowCount(2);
    r.AddBand<ReportSummary>(u"Summary", 150, 20);
    r.AddBand<PageFooter>(u"PF", 200, 30);
    ASSERT_TRUE(r.Prepare());
    ASSERT_EQ(r.Pages().Count(), 1);
    EXPECT_EQ(r.Names(0), c.First);
    // The footer sits at the bottom of the printable area.
    ReportPage* p = r.Pages().GetPage(0);
    // The footer is taken as the last object because the name check above has just shown PF at the
    // end. Its bottom must meet the printable height, 277 * 3.77953 or about 1046.93, although the
    // rows end far above it.
    Component* footer = p->ObjectAt(p->ObjectCount() - 1);
    EXPECT_NEAR(static_cast<double>(footer->Top() + footer->Height()),
                static_cast<double>((297 - 20) * 3.77953L), 0.01);
  }
}

TEST(EngineRunTest, PageBreaksReprintHeadersAndLeaveFootersOut) {
  EngineReport r;
  r.AddBand<PageHeader>(u"PH", 0, 50);
  auto* header = r.AddBand<Header>(u"H", 60, 30);
  header->ReprintOnNewPage = true;
  // Twenty rows split as 9 + 9 + 2, so the last page is partly filled and the footer's absence
  // there can be told from a page that merely ran out of room.
  r.AddBand<MasterData>(u"MD", 100, 100)->SetRowCount(20);
  auto* footer = r.AddBand<PageFooter>(u"PF", 300, 50);
  footer->PrintOnLastPage = false;
  ASSERT_TRUE(r.Prepare());
  // 1046.9 printable less 50 + 50 for the page header and footer and 30 for the data
  // header: 9 rows a page.
  ASSERT_EQ(r.Pages().Count(), 3);
  EXPECT_EQ(r.Names(0).front(), u"PH");
  EXPECT_EQ(r.CountOf(0, u"MD"), 9);
  EXPECT_EQ(r.CountOf(1, u"H"), 1);  // reprinted
  // Index 1 is the place right after the page header, so the data header comes back above the
  // first row of the new page and not somewhere among the rows.
  EXPECT_EQ(r.Names(1)[1], u"H");
  EXPECT_EQ(r.CountOf(1, u"MD"), 9);
  EXPECT_EQ(r.CountOf(2, u"MD"), 2);
  EXPECT_EQ(r.CountOf(0, u"PF"), 1);
  EXPECT_EQ(r.CountOf(2, u"PF"), 0);  // not on the last page
}

TEST(EngineRunTest, SinglePageFooterAndEmptyPages) {
  {
    EngineReport r;
    auto* footer = r.AddBand<PageFooter>(u"PF", 300, 50);
    // The only page is both the first and the last, and both of those flags are off. The footer
    // still prints, so PrintOnSinglePage decides alone when there is one page.
    footer->PrintOnFirstPage = false;
    footer->PrintOnLastPage = false;
    footer->PrintOnSinglePage = true;
    r.AddBand<MasterData>(u"MD", 100, 20)->SetRowCount(1);
    ASSERT_TRUE(r.Prepare());
    EXPECT_EQ(r.CountOf(0, u"PF"), 1);
  }
  // The title band alone does not save the page: with a data band that yields no rows the page
  // counts as empty. Prepare succeeds either way, so a caller has to expect a successful run with
  // zero pages.
  for (bool printIfEmpty : {false, true}) {
    EngineReport r;
    r.page->PrintIfEmpty = printIfEmpty;
    r.AddBand<ReportTitle>(u"Title", 0, 40);
    r.AddBand<MasterData>(u"MD", 100, 20);  // no dataset, no rows
    ASSERT_TRUE(r.Prepare());
    EXPECT_EQ(r.Pages().Count(), printIfEmpty ? 1 : 0);
  }
}

TEST(EngineRunTest, ReportAndPageDatasetsRepeatPages) {
  {
    EngineReport r;
    auto* page2 = new ReportPage(r.report.get());
    page2->SetName(u"Page2");
    r.AddBand<ReportTitle>(u"T1", 0, 20);
    r.AddBand<ReportTitle>(u"T2", 0, 20, page2);
    // The report's dataset repeats the whole sequence of pages for each record, not each page in
    // turn: 3 records by 2 pages give T1, T2, T1, T2, T1, T2, hence the i % 2 below.
    r.report->SetDataSet(r.AddData(u"Outer", 3));
    ASSERT_TRUE(r.Prepare());
    ASSERT_EQ(r.Pages().Count(), 6);
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(r.Names(i), Names{i % 2 ? u"T2" : u"T1"});
  }
  {
    EngineReport r;
    r.AddBand<ReportTitle>(u"T", 0, 20);
    // A page's dataset repeats just that page, here once for each of its 2 records.
    r.page->SetDataSet(r.AddData(u"PerPage", 2));
    ASSERT_TRUE(r.Prepare());
    EXPECT_EQ(r.Pages().Count(), 2);
  }
  {
    EngineReport r;
    r.AddBand<ReportTitle>(u"T", 0, 20);
    // With no dataset on the page, the page count alone sets the number of repeats.
    r.page->SetPageCount(3);
    ASSERT_TRUE(r.Prepare());
    EXPECT_EQ(r.Pages().Count(), 3);
  }
}

TEST(EngineRunTest, RowCountsFiltersAndLineNumbers) {
  {
    EngineReport r;
    auto* md = r.AddBand<MasterData>(u"MD", 100, 20);
    // Without a dataset the row count makes the rows itself, and both line counters start at 1 and
    // run together here.
    md->SetRowCount(5);
    r.AddText(md, u"Num", u"[Line]/[Line#]");
    ASSERT_TRUE(r.Prepare());
    EXPECT_EQ(r.Texts(0, u"MD"), (Names{u"1/1", u"2/2", u"3/3", u"4/4", u"5/5"}));
  }
  {
    EngineReport r;
    auto* md = r.AddBand<MasterData>(u"MD", 100, 20);
    md->SetDataSet(r.AddData(u"Rows", 10));
    // With a dataset the row count is an upper limit: 2 of the 10 records print.
    md->SetRowCount(2);
    ASSERT_TRUE(r.Prepare());
    EXPECT_EQ(r.CountOf(0, u"MD"), 2);
  }
  {
    // Records 2 and 4 are filtered out: the printed rows keep consecutive numbers.
    EngineReport r;
    UserDataSet* rows = r.AddData(u"Rows", 5);
    r.report->OnGetValue = [rows](const core::String& name, core::Variant& value) {
      // RecNo counts from 0, so the even values 0, 2 and 4 are the first, third and fifth records.
      // The name is compared without spaces although the filter below has them around it: the test
      // passes only if the filter is trimmed before it is evaluated.
      if (name == u"Keep") value = core::Variant(rows->RecNo() % 2 == 0);
    };
    auto* md = r.AddBand<MasterData>(u"MD", 100, 20);
    md->SetDataSet(rows);
    md->Filter = u" Keep ";
    r.AddText(md, u"Num", u"[Line]");
    ASSERT_TRUE(r.Prepare());
    EXPECT_EQ(r.Texts(0, u"MD"), (Names{u"1", u"2", u"3"}));
  }
}

TEST(EngineRunTest, RowFillingChildren) {
  // With 3 data rows and ToNRows at 10, rmCount tops the total up to ten, 10 - 3 = 7 children,
  // while rmAddToCount adds ten whatever the number of data rows.
  struct Case {
    ToNRowsMode Mode;
    int32_t ToNRows;
    int32_t Children;
  } cases[] = {{ToNRowsMode::rmCount, 10, 7}, {ToNRowsMode::rmAddToCount, 10, 10}};
  for (const Case& c : cases) {
    EngineReport r;
    auto* md = r.AddBand<MasterData>(u"MD", 100, 20);
    md->SetRowCount(3);
    auto* child = r.AddBand<ChildBand>(u"Fill", 130, 20);
    child->ToNRows = c.ToNRows;
    child->ToNRowsMode = c.Mode;
    md->SetChild(child);
    // The footer's design top of 121 puts it between the data band and its child at 130, yet it
    // has to print after the fill rows. A child is placed by its link to the parent, not by its
    // own top.
    r.AddBand<Footer>(u"F", 121, 20);
    ASSERT_TRUE(r.Prepare());
    EXPECT_EQ(r.CountOf(0, u"Fill"), c.Children);
    // The footer follows the filled rows.
    EXPECT_EQ(r.Names(0).back(), u"F");
  }
  {
    // Filling to the end of the page stops where the next row no longer fits.
    EngineReport r;
    auto* md = r.AddBand<MasterData>(u"MD", 100, 100);
    md->SetRowCount(2);
    auto* child = r.AddBand<ChildBand>(u"Fill", 230, 100);
    // ToNRows is left alone in this mode, as the room on the page ends the filling. The single
    // page checked below shows that a fill row that does not fit is dropped and starts no new
    // page.
    child->ToNRowsMode = ToNRowsMode::rmTillPageEnds;
    md->SetChild(child);
    ASSERT_TRUE(r.Prepare());
    EXPECT_EQ(r.Pages().Count(), 1);
    EXPECT_EQ(r.CountOf(0, u"Fill"), 8);  // 10 rows of 100 fit into 1046.9
  }
}

TEST(EngineRunTest, PageColumnsAndMultiColumnBands) {
  {
    EngineReport r;
    r.page->SetColumns(3);
    // The height of 47 is chosen to sit on an edge: 1046.93 - 100 - 47 leaves 899.93, just short
    // of nine rows. If the header's height were left out of the reckoning, nine rows would fit in
    // a column and the counts below would change.
    auto* header = r.AddBand<Header>(u"H", 60, 47);
    header->ReprintOnNewPage = true;
    r.AddBand<PageHeader>(u"PH", 0, 100);
    r.AddBand<MasterData>(u"MD", 100, 100)->SetRowCount(30);
    ASSERT_TRUE(r.Prepare());
    // 1046.9 - 100 - 47: 8 rows a column, three columns a page.
    ASSERT_EQ(r.Pages().Count(), 2);
    EXPECT_EQ(r.CountOf(0, u"MD"), 24);
    EXPECT_EQ(r.CountOf(0, u"H"), 3);   // at the top of each column
    EXPECT_EQ(r.CountOf(0, u"PH"), 1);  // once a page
    EXPECT_EQ(r.CountOf(1, u"MD"), 6);
    ReportPage* p = r.Pages().GetPage(0);
    // Strictly rising lefts show that the three headers stand in three different columns and are
    // not stacked in one.
    std::vector<long double> lefts;
    for (int32_t i = 0; i < p->ObjectCount(); ++i)
      if (p->ObjectAt(i)->Name() == u"H") lefts.push_back(p->ObjectAt(i)->Left());
    ASSERT_EQ(lefts.size(), 3u);
    EXPECT_LT(lefts[0], lefts[1]);
    EXPECT_LT(lefts[1], lefts[2]);
  }
  {
    EngineReport r;
    auto* md = r.AddBand<MasterData>(u"MD", 100, 20);
    // Columns of a band fill across before they go down. The step is width plus gap, 100 + 10 =
    // 110, so row i lies at left 110 * (i % 3) and top 20 * (i / 3); the seventh row, i = 6, lands
    // at 0, 40.
    md->Columns = 3;
    md->ColumnWidth = 100;
    md->ColumnGap = 10;
    md->SetRowCount(7);
    ASSERT_TRUE(r.Prepare());
    ReportPage* p = r.Pages().GetPage(0);
    ASSERT_EQ(p->ObjectCount(), 7);
    const long double expected[][2] = {{0, 0},    {110, 0},  {220, 0}, {0, 20},
                                       {110, 20}, {220, 20}, {0, 40}};
    for (int32_t i = 0; i < 7; ++i) {
      EXPECT_NEAR(static_cast<double>(p->ObjectAt(i)->Left()), static_cast<double>(expected[i][0]),
                  0.01)
          << i;
      EXPECT_NEAR(static_cast<double>(p->ObjectAt(i)->Top()), static_cast<double>(expected[i][1]),
                  0.01)
          << i;
    }
  }
}

TEST(EngineRunTest, DoublePassKnowsTotalPages) {
  EngineReport r;
  r.report->GetEngineOptions().DoublePass = true;
  auto* pf = r.AddBand<PageFooter>(u"PF", 300, 20);
  // 1046.93 less the footer's 20 leaves room for five rows of 200, so twelve rows take 5 + 5 + 2,
  // three pages.
  r.AddBand<MasterData>(u"MD", 100, 200)->SetRowCount(12);
  std::vector<std::pair<bool, int32_t>> seen;  // (final pass, total pages) at each footer
  r.report->OnBeforePrint = [&](Component& object) {
    // Comparing addresses works because the handler is given the template's own band, not a
    // printed copy. The footer is seen three times in each pass; the total stays 0 until the first
    // pass has finished counting.
    if (&object == pf)
      seen.emplace_back(r.report->GetEngine()->FinalPass, r.report->GetEngine()->TotalPages);
  };
  ASSERT_TRUE(r.Prepare());
  // Three pages and not six: the pages of the first pass do not remain beside those of the final
  // one.
  ASSERT_EQ(r.Pages().Count(), 3);
  const std::vector<std::pair<bool, int32_t>> expected = {{false, 0}, {false, 0}, {false, 0},
                                                          {true, 3},  {true, 3},  {true, 3}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(r.CountOf(2, u"MD"), 2);
}

TEST(EngineRunTest, TemplateErrorsStopTheRun) {
  // Build fills an empty report with one fault, and Message is the full line expected in the error
  // list. What only labels a failing case in the test output.
  struct Case {
    const char* What;
    std::function<void(EngineReport&)> Build;
    core::String Message;
  } cases[] = {
      {"detail above master",
       [](EngineReport& r) {
         r.AddBand<DetailData>(u"DD", 50, 20)->SetRowCount(1);
         r.AddBand<MasterData>(u"MD", 100, 20)->SetRowCount(1);
       },
       u"Incorrect band position: DD"},
      {"group footer alone",
       [](EngineReport& r) {
         r.AddBand<MasterData>(u"MD", 100, 20)->SetRowCount(1);
         r.AddBand<GroupFooter>(u"GF", 150, 20);
       },
       u"No group header for GF"},
      {"group without data", [](EngineReport& r) { r.AddBand<GroupHeader>(u"GH", 100, 20); },
       u"No data band for the group GH"},
      {"header away from its data",
       [](EngineReport& r) {
         r.AddBand<Header>(u"H", 50, 20);
         // The footer at 80 lies between the header at 50 and the data band at 100, which is what
         // cuts the header off from its data.
         r.AddBand<Footer>(u"F", 80, 20);
         r.AddBand<MasterData>(u"MD", 100, 20)->SetRowCount(1);
       },
       u"Unconnected header/footer H"},
      {"report and page dataset",
       [](EngineReport& r) {
         // One dataset object is shared by two nested levels. Both would step the same current
         // record, so the run is refused before any page is made; the next two cases do the same
         // for the other pairs of levels.
         UserDataSet* ds = r.AddData(u"Same", 1);
         r.report->SetDataSet(ds);
         r.page->SetDataSet(ds);
       },
       u"Cannot use the same dataset for Report.DataSet and Page.DataSet"},
      {"report and band dataset",
       [](EngineReport& r) {
         UserDataSet* ds = r.AddData(u"Same", 1);
         r.report->SetDataSet(ds);
         r.AddBand<MasterData>(u"MD", 100, 20)->SetDataSet(ds);
       },
       u"Cannot use the same dataset for Report.DataSet and Band.DataSet"},
      {"page and band dataset",
       [](EngineReport& r) {
         UserDataSet* ds = r.AddData(u"Same", 1);
         r.page->SetDataSet(ds);
         r.AddBand<MasterData>(u"MD", 100, 20)->SetDataSet(ds);
       },
       u"Cannot use the same dataset for Page.DataSet and Band.DataSet"},
  };
  for (const Case& c : cases) {
    EngineReport r;
    c.Build(r);
    EXPECT_FALSE(r.Prepare()) << c.What;
    // The message is looked up in the list rather than compared with the whole text, so further
    // messages beside it do not fail the case.
    EXPECT_GE(r.report->Errors().IndexOf(c.Message), 0)
        << c.What << ": " << core::U8(r.report->Errors().Text());
    EXPECT_EQ(r.Pages().Count(), 0) << c.What;
  }
}

TEST(EngineRunTest, MasterDetailHeadersAndFooters) {
  EngineReport r;
  r.AddBand<Header>(u"H", 50, 10);
  auto* md = r.AddBand<MasterData>(u"MD", 100, 10);
  md->SetRowCount(2);
  // The footer is designed above the detail band, at 120 against 140, but belongs to the master:
  // it prints once, after the details of the last master row, just as the header prints once
  // before the first.
  r.AddBand<Footer>(u"F", 120, 10);
  r.AddBand<DetailData>(u"DD", 140, 10)->SetRowCount(2);
  ASSERT_TRUE(r.Prepare());
  EXPECT_EQ(r.Names(0), (Names{u"H", u"MD", u"DD", u"DD", u"MD", u"DD", u"DD", u"F"}));
}

TEST(EngineRunTest, TerminatedStopsTheRunAndKeepsPages) {
  EngineReport r;
  auto* md = r.AddBand<MasterData>(u"MD", 100, 100);
  md->SetRowCount(100);
  int rows = 0;
  r.report->OnBeforePrint = [&](Component& object) {
    // The row that sets the flag still prints, so 15 rows come out, not 14: ten of height 100 on
    // the first page and five on the second. Being stopped is no failure, and Run still returns
    // true.
    if (&object == md && ++rows == 15) r.report->SetTerminated(true);
  };
  EXPECT_TRUE(r.report->GetEngine()->Run(false, false, nullptr));
  EXPECT_EQ(r.Pages().Count(), 2);
  EXPECT_EQ(r.CountOf(0, u"MD") + r.CountOf(1, u"MD"), 15);
  EXPECT_FALSE(r.report->GetEngine()->Running);
}

// A run the user stopped leaves nothing behind: the next run reckons every expression
// again, with or without a script of its own.
TEST(EngineRunTest, ARunAfterAStoppedOneReckonsItsExpressions) {
  for (const char16_t* script : {u"begin\nend.", u"var i: Integer;\nbegin\n  i := 1;\nend."}) {
    EngineReport r;
    r.report->ScriptText().SetText(script);
    auto* md = r.AddBand<MasterData>(u"MD", 100, 20);
    md->SetRowCount(4);
    r.AddText(md, u"Twice", u"[<Line> * 2]");
    int rows = 0;
    r.report->OnBeforePrint = [&](Component& object) {
      if (&object == md && ++rows == 2) r.report->SetTerminated(true);
    };
    // The result is ignored on purpose, as this run is stopped at its second row; the two texts
    // checked next show how far it came.
    r.Prepare();
    EXPECT_EQ(r.Texts(0, u"MD").size(), 2u) << core::U8(script);
    r.report->OnBeforePrint = nullptr;
    ASSERT_TRUE(r.Prepare()) << core::U8(script);
    // Exactly four texts, each twice its line number, show both that the expression is evaluated
    // afresh and that the two rows of the stopped run are gone.
    EXPECT_EQ(r.Texts(0, u"MD"), (Names{u"2", u"4", u"6", u"8"})) << core::U8(script);
  }
}

TEST(EngineStoreTest, CutPasteLastYAndBandExists) {
  EngineReport r;
  auto* md = r.AddBand<MasterData>(u"MD", 0, 20);
  auto* pf = r.AddBand<PageFooter>(u"PF", 300, 20);
  PreviewPages& pages = r.Pages();
  pages.AddSourcePage(r.page);
  pages.AddPageAction = AddPageAction::apAdd;
  pages.AddPage(r.page);
  EXPECT_EQ(pages.GetLastY(0), 0);
  // The same band is added three times at tops 0, 20 and 40. Each call records the band as it
  // stands at that moment, so the later SetTop does not move earlier entries, and the last bottom
  // is 40 + 20 = 60.
  for (int i = 0; i < 3; ++i) {
    md->SetTop(20 * i);
    pages.AddObject(md);
  }
  EXPECT_EQ(pages.GetCurPosition(), 3);
  EXPECT_NEAR(static_cast<double>(pages.GetLastY(0)), 60, 1e-6);
  EXPECT_TRUE(pages.BandExists(md));
  EXPECT_FALSE(pages.BandExists(pf));
  // Cuts from index 1 to the end, which takes two of the three objects and leaves the position and
  // the last bottom as they were after the first.
  pages.CutObjects(1);
  EXPECT_EQ(pages.GetCurPosition(), 1);
  EXPECT_NEAR(static_cast<double>(pages.GetLastY(0)), 20, 1e-6);
  pages.AddPage(r.page);  // written over? no: a new page follows the first
  EXPECT_EQ(pages.Count(), 2);
  // Pasting goes to the current page, the one just added. The first cut object moves to top 100
  // and the other keeps its distance of 20, so the bottom becomes 120 + 20 = 140.
  pages.PasteObjects(0, 100);
  ReportPage* second = pages.GetPage(1);
  ASSERT_EQ(second->ObjectCount(), 2);
  EXPECT_NEAR(static_cast<double>(second->ObjectAt(0)->Top()), 100, 1e-6);
  EXPECT_NEAR(static_cast<double>(second->ObjectAt(1)->Top()), 120, 1e-6);
  EXPECT_NEAR(static_cast<double>(pages.GetLastY(0)), 140, 1e-6);
  // Any page footer stands for another.
  pages.AddObject(pf);
  auto* otherFooter = r.AddBand<PageFooter>(u"PF2", 300, 20);
  // PF2 itself was never added, so for page footers the match goes by kind and not by the
  // particular band.
  EXPECT_TRUE(pages.BandExists(otherFooter));
}

}  // namespace
}  // namespace qv::report::enginetest

namespace qv::report::enginetest {
namespace {

TEST(EngineRunTest, OutlineEntriesPointAtBandTops) {
  EngineReport r;
  // Outline texts are expressions, so a fixed word needs its own quotes inside the string, while
  // the bare Line of the data band gives the row number.
  r.page->OutlineText = u"'Page'";
  r.AddBand<PageHeader>(u"PH", 0, 30);
  auto* md = r.AddBand<MasterData>(u"MD", 100, 20);
  md->SetRowCount(3);
  md->OutlineText = u"Line";
  ASSERT_TRUE(r.Prepare()) << core::U8(r.report->Errors().Text());
  auto& outline = static_cast<Outline&>(*r.Pages().Outline());
  foundation::XMLItem& root = outline.Root();
  ASSERT_EQ(root.Count(), 1);
  foundation::XMLItem* page = root.GetItems(0);
  EXPECT_EQ(page->GetProp(u"text"), u"Page");
  ASSERT_EQ(page->Count(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(page->GetItems(i)->GetProp(u"text"), core::IntToStr(i + 1));
    // Row entries hang under the page's entry and point at printed tops, 30, 50 and 70, below the
    // 30 high page header; the design top of 100 plays no part.
    EXPECT_EQ(page->GetItems(i)->GetPropAsInteger(u"top"), 30 + 20 * i);
  }
}

}  // namespace
}  // namespace qv::report::enginetest

namespace qv::report::enginetest {
namespace {

TEST(EngineRunTest, FitToleranceAndStartNewPage) {
  // 1046.9291 printable: a band exactly that tall less a tiny margin fits; beyond the
  // tolerance it moves on.
  const long double printable = (297 - 20) * 3.77953L;
  // Extra is how far the two bands together pass the printable height. An excess of 0.00005 is
  // still accepted and 0.0002 is not, so the tolerance of the fit lies between them.
  struct Case {
    long double Extra;
    int32_t Pages;
  } cases[] = {{-10, 1}, {0.00005L, 1}, {0.0002L, 2}};
  for (const Case& c : cases) {
    EngineReport r;
    r.AddBand<MasterData>(u"First", 50, 100)->SetRowCount(1);
    r.AddBand<MasterData>(u"Second", 200, printable - 100 + c.Extra)->SetRowCount(1);
    ASSERT_TRUE(r.Prepare());
    EXPECT_EQ(r.Pages().Count(), c.Pages) << static_cast<double>(c.Extra);
  }
  // A master band with StartNewPage keeps its first row on the page it starts on.
  EngineReport r;
  r.AddBand<ReportTitle>(u"Title", 0, 20);
  auto* md = r.AddBand<MasterData>(u"MD", 50, 20);
  md->SetRowCount(3);
  md->StartNewPage = true;
  ASSERT_TRUE(r.Prepare());
  // One page for each row: the first stays under the title and only the second and third rows
  // break. Breaking before the first row as well would leave the title alone and give four pages.
  ASSERT_EQ(r.Pages().Count(), 3);
  EXPECT_EQ(r.Names(0), (Names{u"Title", u"MD"}));
  EXPECT_EQ(r.Names(1), Names{u"MD"});
}

TEST(EngineRunTest, SecondPageContinuesOnThePrevious) {
  EngineReport r;
  r.AddBand<MasterData>(u"MD", 50, 20)->SetRowCount(2);
  auto* page2 = new ReportPage(r.report.get());
  page2->SetName(u"Page2");
  page2->PrintOnPreviousPage = true;
  r.AddBand<MasterData>(u"MD2", 50, 20, page2)->SetRowCount(2);
  ASSERT_TRUE(r.Prepare());
  ASSERT_EQ(r.Pages().Count(), 1);
  ReportPage* p = r.Pages().GetPage(0);
  ASSERT_EQ(p->ObjectCount(), 4);
  EXPECT_EQ(p->ObjectAt(2)->Name(), u"MD2");
  // The second page's band starts where the first page's rows ended, 2 * 20 = 40, and not at its
  // design top of 50.
  EXPECT_NEAR(static_cast<double>(p->ObjectAt(2)->Top()), 40, 1e-6);
}

}  // namespace
}  // namespace qv::report::enginetest

namespace qv::report::enginetest {
namespace {

TEST(EngineRunTest, ApplicationManualBuildReplacesTheBandLoop) {
  EngineReport r;
  r.AddBand<MasterData>(u"MD", 50, 20)->SetRowCount(5);
  r.page->OnManualBuild = u"NotCalled";  // the application's handler comes first
  int calls = 0;
  r.report->OnManualBuild = [&](Report& report, Page& page) {
    ++calls;
    EXPECT_EQ(&page, r.report->FindObject(u"Page1"));
    // Each call prints the band once and ignores its row count of 5, so the handler alone decides
    // what reaches the page: two calls, two bands.
    report.GetEngine()->ShowBandByName(u"MD");
    report.GetEngine()->ShowBandByName(u"MD");
  };
  ASSERT_TRUE(r.Prepare()) << core::U8(r.report->Errors().Text());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(r.Names(0), (Names{u"MD", u"MD"}));
}

}  // namespace
}  // namespace qv::report::enginetest
