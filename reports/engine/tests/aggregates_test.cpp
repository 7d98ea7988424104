// Aggregate functions in footers: the five functions over numbers with a Null, running
// totals and invisible bands, a band name that names nothing, and vertical columns past
// the thousandth.
#include <gtest/gtest.h>

#include "reports/engine/aggregates.h"
#include "tests/support/report_engine_fixture.h"

namespace qv::report::enginetest {
namespace {

// A master band over three records whose "Amount" is 10, Null and 5.
struct AggregateReport : EngineReport {
  AggregateReport() {
    rows = AddData(u"Rows", 3);
    // The handler keeps `this` and reads the band's current record on each call, so every row
    // gives its own amount. Names other than "Amount" leave `value` untouched.
    report->OnGetValue = [this](const core::String& name, core::Variant& value) {
      if (name != u"Amount") return;
      const core::Variant values[] = {core::Variant(10), core::Variant::Null(), core::Variant(5)};
      value = values[rows->RecNo() % 3];
    };
    md = AddBand<MasterData>(u"MD", 100, 20);
    md->SetDataSet(rows);
    footer = AddBand<Footer>(u"F", 130, 20);
  }
  UserDataSet* rows = nullptr;
  MasterData* md = nullptr;
  Footer* footer = nullptr;
};

TEST(AggregateTest, FunctionsInAFooter) {
  AggregateReport r;
  r.AddText(r.footer, u"TSum", u"[SUM(Get('Amount'))]");
  r.AddText(r.footer, u"TAvg", u"[AVG(Get('Amount'))]");
  // COUNT names the band instead of an expression, so the record with the Null amount still
  // counts.
  r.AddText(r.footer, u"TCnt", u"[COUNT(MD)]");
  r.AddText(r.footer, u"TMin", u"[MIN(Get('Amount'))]");
  // The lower-case name has to find the same function as "MAX".
  r.AddText(r.footer, u"TMax", u"[max(Get('Amount'))]");
  ASSERT_TRUE(r.Prepare()) << core::U8(r.report->Errors().Text());
  // The order is that of the AddText calls. The Null is left out of the sum (10 + 5 = 15), of the
  // average's divisor (15 / 2 = 7.5) and of the minimum, which is 5 and not 0.
  EXPECT_EQ(r.Texts(0, u"F"), (std::vector<core::String>{u"15", u"7.5", u"3", u"5", u"10"}));
}

TEST(AggregateTest, ItemsDirectly) {
  Report report;
  auto* page = new ReportPage(&report);
  auto* band = new MasterData(page);
  struct Case {
    AggregateFunction Function;
    std::vector<core::Variant> Values;
    core::Variant Expected;
  } cases[] = {
      {AggregateFunction::agSum,
       {core::Variant(10), core::Variant::Null(), core::Variant(5)},
       core::Variant(15)},
      {AggregateFunction::agAvg,
       {core::Variant(10), core::Variant::Null(), core::Variant(5)},
       core::Variant(7.5)},
      {AggregateFunction::agCount,
       {core::Variant(10), core::Variant::Null(), core::Variant(5)},
       core::Variant(3)},
      {AggregateFunction::agMin, {}, core::Variant(0)},
      {AggregateFunction::agMax, {}, core::Variant(0)},
      {AggregateFunction::agSum,
       {core::Variant(true), core::Variant(false), core::Variant(true)},
       core::Variant(2)},
  };
  // Captured by reference, so each assignment in the loop below is what the expression "V" yields
  // at the next Calc.
  core::Variant current;
  report.OnGetValue = [&current](const core::String& name, core::Variant& value) {
    if (name == u"V") value = current;
  };
  for (const Case& c : cases) {
    // A new item for each case, so no total is carried from one case to the next.
    AggregateItem item(&report);
    item.Function = c.Function;
    item.DataRow = band;
    item.Expression = u"V";
    // A case without values never reaches Calc; minimum and maximum must then answer 0, not Null.
    // In the Boolean case each true adds 1: 1 + 0 + 1 = 2.
    for (const core::Variant& v : c.Values) {
      current = v;
      // The argument is Null because the value comes from Expression. The items further down have
      // no expression and take the number passed in.
      item.Calc(core::Variant::Null());
    }
    EXPECT_TRUE(core::VariantEquals(item.Value(), c.Expected))
        << static_cast<int>(c.Function) << ": " << core::U8(core::VariantToText(item.Value()));
  }
  // Running totals keep growing; invisible data bands count only when asked.
  AggregateItem running(&report);
  running.Function = AggregateFunction::agSum;
  running.DataRow = band;
  running.DontReset = true;
  running.Calc(core::Variant(4));
  // With DontReset the 4 survives this call, so the total becomes 4 + 6 = 10; an ordinary reset
  // would leave 6.
  running.Reset();
  running.Calc(core::Variant(6));
  EXPECT_TRUE(core::VariantEquals(running.Value(), core::Variant(10)));
  band->SetVisible(false);
  AggregateItem hidden(&report), counted(&report);
  // Neither item sets Function, so the expected 1 relies on the default function counting a Calc
  // that gets Null.
  hidden.DataRow = counted.DataRow = band;
  counted.CountInvisibleBands = true;
  hidden.Calc(core::Variant::Null());
  counted.Calc(core::Variant::Null());
  EXPECT_TRUE(core::VariantEquals(hidden.Value(), core::Variant(0)));
  EXPECT_TRUE(core::VariantEquals(counted.Value(), core::Variant(1)));
  // Vertical columns beyond the thousandth grow the per-column values.
  band->SetVisible(true);
  AggregateItem wide(&report);
  wide.Function = AggregateFunction::agSum;
  wide.DataRow = band;
  for (int32_t column : {1, 1000, 1001, 5000}) {
    wide.VColumn = column;
    wide.Calc(core::Variant(column));
  }
  // Value() answers for the column in VColumn, so it is set before each read. Column 1001 is read
  // after 5000 was written, which shows that growing keeps the earlier columns.
  wide.VColumn = 5000;
  EXPECT_TRUE(core::VariantEquals(wide.Value(), core::Variant(5000)));
  wide.VColumn = 1001;
  EXPECT_TRUE(core::VariantEquals(wide.Value(), core::Variant(1001)));
}

TEST(AggregateTest, RunningTotalsAcrossDetailFooters) {
  EngineReport r;
  auto* md = r.AddBand<MasterData>(u"MD", 100, 10);
  md->SetRowCount(3);
  auto* dd = r.AddBand<DetailData>(u"DD", 120, 10);
  dd->SetRowCount(2);
  auto* f = r.AddBand<Footer>(u"F", 140, 10);
  r.AddText(f, u"Plain", u"[COUNT(DD)]");
  // The second argument carries the count from one footer to the next. Three masters with two
  // details each give the pairs 2 and 2, 2 and 4, 2 and 6.
  r.AddText(f, u"Running", u"[COUNT(DD, 2)]");
  ASSERT_TRUE(r.Prepare()) << core::U8(r.report->Errors().Text());
  EXPECT_EQ(r.Texts(0, u"F"), (std::vector<core::String>{u"2", u"2", u"2", u"4", u"2", u"6"}));
}

}  // namespace
}  // namespace qv::report::enginetest
