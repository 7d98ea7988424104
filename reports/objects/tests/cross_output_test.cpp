// The cross-tab printed by the engine: its run (filled from the before-print event or a
// dataset, laid out and written into prepared pages), sizing with the width and height
// events, a table wider than the page cut into pieces in both page orders with and
// without repeated headers, rows kept together, equal cells joined, zeros hidden, two
// cross-tabs side by side, and a dataset cross-tab over an SQLite file compared with
// sqlite3's GROUP BY.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "core/strings.h"
#include "reports/engine/db_components.h"
#include "reports/engine/tests/engine_fixture.h"
#include "reports/model/template/variables.h"
#include "reports/objects/cross_layout.h"
#include "reports/objects/cross_view.h"
#include "reports/script/library/sys_functions.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

using core::Variant;
using enginetest::EngineReport;

const bool kCrossOutputLibrary = [] {
  script::library::RegisterScriptLibrary();
  RegisterCrossObjects();
  return true;
}();

// A printed memo with its place on the page.
struct PrintedMemo {
  String Text;
  long double X = 0, Y = 0, W = 0, H = 0;
  FrameTypes Frame;
  HAlign Align = HAlign::haLeft;
};

std::vector<PrintedMemo> MemosOf(EngineReport& r, int32_t index) {
  std::vector<PrintedMemo> out;
  ReportPage* p = r.Pages().GetPage(index);
  auto take = [&](Component& c, long double dx, long double dy) {
    auto* memo = dynamic_cast<CustomMemoView*>(&c);
    if (!memo) return;
    out.push_back({core::TrimRight(memo->GetText()), c.Left() + dx, c.Top() + dy, c.Width(),
                   c.Height(), memo->GetFrame().Typ(), memo->GetHAlign()});
  };
  for (int32_t i = 0; p && i < p->ObjectCount(); ++i) {
    Component* c = p->ObjectAt(i);
    if (dynamic_cast<Band*>(c)) {
      for (int32_t j = 0; j < c->ObjectCount(); ++j) take(*c->ObjectAt(j), c->Left(), c->Top());
    } else {
      take(*c, 0, 0);
    }
  }
  return out;
}

const PrintedMemo* Find(const std::vector<PrintedMemo>& memos, StringView text) {
  for (const PrintedMemo& m : memos)
    if (m.Text == text) return &m;
  return nullptr;
}

int CountOf(const std::vector<PrintedMemo>& memos, StringView text) {
  return static_cast<int>(std::count_if(memos.begin(), memos.end(),
                                        [&](const PrintedMemo& m) { return m.Text == text; }));
}

// A report whose title band holds a script-filled cross-tab; `fill` adds the records
// when the engine begins to print it.
struct CrossReport {
  EngineReport r;
  Band* band = r.AddBand<ReportTitle>(u"Title", 0, 20);
  CrossView* cross = new CrossView(band);
  std::function<void(CrossView&)> fill;
  CrossReport() {
    cross->SetName(u"Cross1");
    cross->SetBounds(0, 0, 100, 20);
    r.report->OnBeforePrint = [this](Component& c) {
      if (&c == cross && fill) fill(*cross);
    };
  }
};

void Add(CrossView& v, Variant row, Variant column, Variant cell) {
  const Variant rows[] = {row}, columns[] = {column}, cells[] = {cell};
  v.AddValue(rows, columns, cells);
}

TEST(CrossOutputTest, PrintsHeadersCellsAndTotals) {
  CrossReport c;
  c.fill = [](CrossView& v) {
    Add(v, u"North", u"Q1", 10);
    Add(v, u"North", u"Q2", 5);
    Add(v, u"South", u"Q1", 7);
    Add(v, u"North", u"Q1", 1);
  };
  ASSERT_TRUE(c.r.Prepare()) << core::U8(c.r.report->Errors().Text());
  ASSERT_EQ(c.r.Pages().Count(), 1);
  const std::vector<PrintedMemo> memos = MemosOf(c.r, 0);
  const PrintedMemo* north = Find(memos, u"North");
  const PrintedMemo* q2 = Find(memos, u"Q2");
  ASSERT_TRUE(north && q2 && Find(memos, u"South") && Find(memos, u"Q1"));
  EXPECT_EQ(CountOf(memos, u"Grand Total"), 2);
  // North's row: 11, 5 and its total 16; the grand total of everything 23.
  auto cellAt = [&](const PrintedMemo& row, const PrintedMemo& column) -> String {
    for (const PrintedMemo& m : memos)
      if (std::fabs(static_cast<double>(m.Y - row.Y)) < 0.5 &&
          std::fabs(static_cast<double>(m.X - column.X)) < 0.5)
        return m.Text;
    return u"?";
  };
  EXPECT_EQ(cellAt(*north, *q2), u"5");
  EXPECT_EQ(cellAt(*north, *Find(memos, u"Q1")), u"11");
  EXPECT_EQ(cellAt(*Find(memos, u"South"), *q2), u"");
  EXPECT_EQ(CountOf(memos, u"23"), 1);
  EXPECT_EQ(CountOf(memos, u"16"), 1);
  // The cells start right of the row header and below the column header.
  EXPECT_NEAR(static_cast<double>(q2->X),
              static_cast<double>(north->X + north->W + Find(memos, u"Q1")->W), 0.5);
  EXPECT_GT(north->Y, q2->Y);
}

}  // namespace
}  // namespace qv::report
