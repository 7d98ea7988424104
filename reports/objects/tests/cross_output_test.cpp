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
#include "reports/model/data/report_datasets.h"
#include "reports/model/options/report_options.h"
#include "reports/model/template/variables.h"
#include "reports/model/views/dmp_objects.h"
#include "reports/objects/cross_layout.h"
#include "reports/objects/cross_view.h"
#include "reports/objects/table_object.h"
#include "reports/script/library/sys_functions.h"
#include "tests/support/peers.h"
#include "tests/support/report_engine_fixture.h"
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

// ---- sizing, without an engine

struct CrossAlone {
  Report report;
  ReportPage* page = new ReportPage(&report);
  CrossView* view = new CrossView(page);
  CrossAlone() { view->SetName(u"Cross1"); }
  std::vector<CrossHeader*> Columns() { return view->Matrix().ColumnHeader()->TerminalItems(); }
  std::vector<CrossHeader*> Rows() { return view->Matrix().RowHeader()->TerminalItems(); }
};

TEST(CrossLayoutTest, CellWidthsFollowTheLimits) {
  // The cell's own width at full size, measured the way the layout measures it.
  MemoView probe(nullptr);
  probe.Assign(*CrossAlone().view->GetCellMemos(0));
  probe.SetWidth(200);
  probe.SetText(u"1234567890123");
  const long double natural = MeasureMemo(probe).X;
  ASSERT_GT(natural, 40);
  struct Case {
    long double AddWidth;
    int32_t MinWidth, MaxWidth;
    long double Width;
  } cases[] = {
      {5, 0, 200, natural + 5},
      {5, static_cast<int32_t>(natural) + 30, 200, std::floor(natural) + 30},
      {0, 0, 30, 30},
  };
  long double wideRow = 0;
  for (const Case& k : cases) {
    CrossAlone c;
    c.view->AddWidth = k.AddWidth;
    c.view->MinWidth = k.MinWidth;
    c.view->MaxWidth = k.MaxWidth;
    c.view->BeginMatrix();
    Add(*c.view, u"r", u"c", Variant(static_cast<int64_t>(1234567890123)));
    c.view->EndMatrix();
    EXPECT_NEAR(static_cast<double>(c.Columns()[0]->Bounds.Width), static_cast<double>(k.Width),
                0.01)
        << k.MinWidth << " " << k.MaxWidth;
    if (k.MaxWidth == 200 && k.MinWidth == 0) wideRow = c.Rows()[0]->Bounds.Height;
    if (k.MaxWidth == 30) EXPECT_GT(c.Rows()[0]->Bounds.Height, wideRow);  // the text wraps
  }
}

TEST(CrossLayoutTest, EventsHideColumnsAndRowsAndDefHeightFixesCells) {
  CrossAlone c;
  CrossView& v = *c.view;
  v.OnBeforeCalcWidth = [](int32_t column, const Variant&, long double& width) {
    if (column == 1) width = 0;
  };
  v.OnBeforeCalcHeight = [](int32_t row, const Variant& keys, long double& height) {
    ASSERT_TRUE(keys.IsArray());
    if (row == 0) {
      EXPECT_EQ(keys.AsArray()[0].AsString(), u"a");
      height = 0;
    }
  };
  v.DefHeight = 40;
  v.BeginMatrix();
  Add(v, u"a", u"x", 1);
  Add(v, u"b", u"y", 2);
  Add(v, u"c", u"z", 3);
  v.EndMatrix();
  const std::vector<CrossHeader*> columns = c.Columns(), rows = c.Rows();
  ASSERT_EQ(columns.size(), 4u);
  EXPECT_EQ(columns[1]->Bounds.Width, 0);
  EXPECT_GT(columns[0]->Bounds.Width, 0);
  EXPECT_FALSE(rows[0]->Visible);
  EXPECT_EQ(rows[0]->Bounds.Height, 0);
  EXPECT_EQ(rows[1]->Bounds.Height, 40);  // every cell counts as 40 high
  // The cells start where the headers end.
  EXPECT_EQ(v.RowHeaderWidth(), rows[1]->Bounds.Left + rows[1]->Bounds.Width);
  EXPECT_GT(v.ColumnHeaderHeight(), 0);
}

TEST(CrossLayoutTest, CellLevelsBecomeSubRowsOrSubColumns) {
  for (bool plain : {false, true}) {
    CrossAlone c;
    CrossView& v = *c.view;
    v.SetCellLevels(2);
    v.PlainCells = plain;
    v.BeginMatrix();
    const Variant rows[] = {u"a"}, columns[] = {u"x"}, cells[] = {1, 2};
    v.AddValue(rows, columns, cells);
    v.EndMatrix();
    CrossHeader* leafOwner =
        plain ? c.view->Matrix().ColumnHeader()->Items(0) : c.view->Matrix().RowHeader()->Items(0);
    ASSERT_EQ(leafOwner->Count(), 2) << plain;
    EXPECT_TRUE(leafOwner->Items(1)->IsCellHeader);
    // Without plain cells the corner heads the cell-level column too.
    EXPECT_EQ(v.Matrix().Corner()->Count(), plain ? 1 : 2);
    const std::vector<CrossHeader*> leaves = plain ? c.Columns() : c.Rows();
    if (plain)
      EXPECT_EQ(leaves[1]->Bounds.Left, leaves[0]->Bounds.Left + leaves[0]->Bounds.Width);
    else
      EXPECT_EQ(leaves[1]->Bounds.Top, leaves[0]->Bounds.Top + leaves[0]->Bounds.Height);
  }
}

// ---- page output

// Columns and rows of fixed sizes: every column 100 wide, every row 30 high.
void FixedSizes(CrossView& v) {
  v.MinWidth = v.MaxWidth = 100;
  v.DefHeight = 30;
}

String Key(const char16_t* prefix, int i) {
  return String(prefix) + (i < 10 ? u"0" : u"") + core::IntToStr(i);
}

TEST(CrossOutputTest, WideTableGivesThreePagesWithOrWithoutRepeatedHeaders) {
  // 16 columns and the total, 100 each, beside a 100-wide row header: about 2.5 pages,
  // in both page orders.
  for (int k = 0; k < 4; ++k) {
    const bool repeat = k % 2 == 0;
    CrossReport c;
    FixedSizes(*c.cross);
    c.cross->RepeatHeaders = repeat;
    c.cross->DownThenAcross = k >= 2;
    c.fill = [](CrossView& v) {
      for (int i = 0; i < 16; ++i) Add(v, u"R", Key(u"C", i), i);
    };
    ASSERT_TRUE(c.r.Prepare());
    ASSERT_EQ(c.r.Pages().Count(), 3) << k;
    for (int32_t p = 0; p < 3; ++p) {
      const std::vector<PrintedMemo> memos = MemosOf(c.r, p);
      EXPECT_EQ(CountOf(memos, u"R"), repeat || p == 0 ? 1 : 0) << repeat << " page " << p;
      // Every piece starts at the left margin.
      long double left = 1e9;
      for (const PrintedMemo& m : memos) left = std::min(left, m.X);
      EXPECT_EQ(left, 0);
    }
    EXPECT_TRUE(Find(MemosOf(c.r, 0), u"C00"));
    EXPECT_TRUE(Find(MemosOf(c.r, 2), u"Grand Total"));
    const std::vector<PrintedMemo> second = MemosOf(c.r, 1);
    const PrintedMemo* first = Find(second, u"C06");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->X, repeat ? 100 : 0);  // after the repeated row header, or at the margin
  }
}

TEST(CrossOutputTest, PiecesInBothPageOrders) {
  // 11 columns and the total make two column pieces, 40 rows of 30 two row pieces.
  for (bool downThenAcross : {true, false}) {
    CrossReport c;
    FixedSizes(*c.cross);
    c.cross->DownThenAcross = downThenAcross;
    c.fill = [](CrossView& v) {
      for (int r = 0; r < 40; ++r)
        for (int i = 0; i < 11; ++i) Add(v, Key(u"R", r), Key(u"C", i), 1);
    };
    ASSERT_TRUE(c.r.Prepare());
    ASSERT_EQ(c.r.Pages().Count(), 4) << downThenAcross;
    // Where the top-left, bottom-left, top-right and bottom-right pieces went.
    auto has = [&](int32_t page, StringView a, StringView b) {
      const std::vector<PrintedMemo> memos = MemosOf(c.r, page);
      return Find(memos, a) && Find(memos, b);
    };
    const int32_t topRight = downThenAcross ? 2 : 1, bottomLeft = downThenAcross ? 1 : 2;
    EXPECT_TRUE(has(0, u"R00", u"C00"));
    EXPECT_TRUE(has(bottomLeft, u"R39", u"C00"));
    EXPECT_TRUE(has(topRight, u"R00", u"Grand Total"));
    EXPECT_TRUE(has(3, u"R39", u"Grand Total"));
    EXPECT_FALSE(Find(MemosOf(c.r, topRight), u"R39"));
  }
}

TEST(CrossOutputTest, KeepRowsTogetherMovesTheCutBeforeAGroup) {
  // Ten groups of five rows and a subtotal, 180 high each: a page holds five and a half.
  for (bool keep : {false, true}) {
    CrossReport c;
    FixedSizes(*c.cross);
    c.cross->SetRowLevels(2);
    c.cross->KeepRowsTogether = keep;
    c.fill = [](CrossView& v) {
      for (int g = 0; g < 10; ++g)
        for (int r = 0; r < 5; ++r) {
          const Variant rows[] = {Key(u"G", g), Key(u"r", r)}, columns[] = {u"x"}, cells[] = {1};
          v.AddValue(rows, columns, cells);
        }
    };
    ASSERT_TRUE(c.r.Prepare());
    ASSERT_GE(c.r.Pages().Count(), 2);
    int split = 0;  // groups whose header is printed on two pages
    for (int g = 0; g < 10; ++g) {
      int pages = 0;
      for (int32_t p = 0; p < c.r.Pages().Count(); ++p)
        pages += Find(MemosOf(c.r, p), Key(u"G", g)) ? 1 : 0;
      split += pages > 1 ? 1 : 0;
    }
    EXPECT_EQ(split, keep ? 0 : 1) << keep;
  }
}

TEST(CrossOutputTest, JoinedEqualCellsAndHiddenZeros) {
  CrossReport c;
  c.cross->JoinEqualCells = true;
  FixedSizes(*c.cross);
  c.fill = [](CrossView& v) {
    Add(v, u"R", u"A", 1);
    Add(v, u"R", u"B", 1);
    Add(v, u"R", u"C", 2);
  };
  ASSERT_TRUE(c.r.Prepare()) << core::U8(c.r.report->Errors().Text());
  const std::vector<PrintedMemo> memos = MemosOf(c.r, 0);
  auto rowOf = [](const std::vector<PrintedMemo>& all, StringView header) {
    std::vector<const PrintedMemo*> row;
    const PrintedMemo* h = Find(all, header);
    for (const PrintedMemo& m : all)
      if (h && m.Y == h->Y && &m != h) row.push_back(&m);
    return row;
  };
  const std::vector<const PrintedMemo*> row = rowOf(memos, u"R");
  ASSERT_EQ(row.size(), 3u);  // 1 and 1 joined, 2, and the total 4 on its own
  EXPECT_EQ(row[0]->Text, u"1");
  EXPECT_EQ(row[0]->W, 200);
  EXPECT_EQ(row[0]->Align, HAlign::haCenter);
  EXPECT_EQ(row[2]->Text, u"4");
  EXPECT_EQ(row[2]->W, 100);

  // A zero prints empty, the text "0" as it is (no totals: they would add text).
  CrossReport z;
  z.cross->GetCellMemos(0)->SetHideZeros(true);
  z.cross->SetCellFunctions(0, CrossFunction::cfNone);
  FixedSizes(*z.cross);
  z.fill = [](CrossView& v) {
    Add(v, u"S", u"A", 0);
    Add(v, u"S", u"B", Variant(String(u"0")));
  };
  ASSERT_TRUE(z.r.Prepare()) << core::U8(z.r.report->Errors().Text());
  const std::vector<PrintedMemo> zeros = MemosOf(z.r, 0);
  const std::vector<const PrintedMemo*> s = rowOf(zeros, u"S");
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0]->Text, u"");
  EXPECT_EQ(s[1]->Text, u"0");
}

TEST(CrossOutputTest, NextCrossStartsBesideTheFirstAtTheSameHeight) {
  CrossReport c;
  auto* second = new CrossView(c.band);
  second->SetName(u"Cross2");
  second->SetBounds(0, 0, 100, 20);
  c.cross->SetNextCross(second);
  c.cross->NextCrossGap = 10;
  FixedSizes(*c.cross);
  FixedSizes(*second);
  c.r.report->OnBeforePrint = [&](Component& o) {
    if (&o == c.cross) Add(*c.cross, u"A", u"x", 1);
    if (&o == second) Add(*second, u"B", u"y", 2);
  };
  ASSERT_TRUE(c.r.Prepare());
  ASSERT_EQ(c.r.Pages().Count(), 1);
  const std::vector<PrintedMemo> memos = MemosOf(c.r, 0);
  const PrintedMemo *a = Find(memos, u"A"), *b = Find(memos, u"B");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(b->Y, a->Y);
  // First: a 100-wide row header, the column x and the total.
  EXPECT_EQ(b->X, 300 + 10);
}

TEST(CrossOutputTest, InvalidDatasetCrossTabPrintsNoRowsOrColumns) {
  EngineReport r;
  UserDataSet* data = r.AddData(u"D", 3);
  auto* band = r.AddBand<ReportTitle>(u"Title", 0, 20);
  auto* cross = new DBCrossView(band);
  cross->SetName(u"Cross1");
  cross->SetDataSet(data);
  cross->RowFields.Add(u"1");
  cross->RowFields.Add(u"2");  // two lines for one row level
  cross->ColumnFields.Add(u"3");
  cross->CellFields.Add(u"4");
  ASSERT_FALSE(cross->IsCrossValid());
  ASSERT_TRUE(r.Prepare()) << core::U8(r.report->Errors().Text());
  const std::vector<PrintedMemo> memos = MemosOf(r, 0);
  EXPECT_FALSE(Find(memos, u"Grand Total"));
  for (const PrintedMemo& m : memos) EXPECT_EQ(m.Text, u"") << core::U8(m.Text);
}

// ---- dot-matrix pages

// Every text object printed on a page is of one kind: dot-matrix or not.
bool AllPrintedAreDotMatrix(EngineReport& r, int32_t index, bool dotMatrix) {
  ReportPage* p = r.Pages().GetPage(index);
  int count = 0;
  for (int32_t i = 0; p && i < p->ObjectCount(); ++i) {
    Component* c = p->ObjectAt(i);
    std::vector<Component*> objects{c};
    if (dynamic_cast<Band*>(c))
      for (int32_t j = 0; j < c->ObjectCount(); ++j) objects.push_back(c->ObjectAt(j));
    for (Component* o : objects) {
      if (!dynamic_cast<CustomMemoView*>(o)) continue;
      ++count;
      if ((dynamic_cast<DMPMemoView*>(o) != nullptr) != dotMatrix) return false;
    }
  }
  return count > 0;
}

TEST(CrossOutputTest, DotMatrixPageGivesDotMatrixMemosShiftedByOneCell) {
  // The same wide table on an ordinary page and on a dot-matrix page: there every memo
  // is a dot-matrix text object, measured one character cell larger and printed one
  // cell right and down and one cell smaller, so the grid lines fall between cells.
  for (bool dotMatrix : {false, true}) {
    EngineReport r;
    ReportPage* page = r.page;
    if (dotMatrix) {
      delete r.page;
      page = r.page = new DMPPage(r.report.get());
      page->SetName(u"Page1");
    }
    Band* band = r.AddBand<ReportTitle>(u"Title", 0, 34, page);
    auto* cross = new CrossView(band);
    cross->SetName(u"Cross1");
    EXPECT_EQ(cross->IsDotMatrix(), dotMatrix);
    EXPECT_EQ(cross->GapX, dotMatrix ? 0 : 3);
    EXPECT_EQ(cross->GapY, dotMatrix ? 0 : 3);
    cross->SetRowLevels(3);  // memos grown later are of the same kind
    cross->SetRowLevels(1);
    for (CustomMemoView* m :
         {cross->GetCellMemos(0), cross->GetCellHeaderMemos(0), cross->GetColumnTotalMemos(0),
          cross->GetRowMemos(2), cross->GetCornerMemos(5)})
      EXPECT_EQ(dynamic_cast<DMPMemoView*>(m) != nullptr, dotMatrix);
    cross->GetCornerMemos(1)->SetText(u"Title");
    cross->MinWidth = cross->MaxWidth = 96;
    r.report->GetEngineOptions().DestroyForms = false;  // the laid-out object stays to be read
    r.report->OnBeforePrint = [cross](Component& c) {
      if (&c != cross) return;
      for (int i = 0; i < 20; ++i) Add(*cross, u"North", Key(u"C", i), i);
    };
    ASSERT_TRUE(r.Prepare()) << core::U8(r.report->Errors().Text());
    const int32_t pages = r.Pages().Count();
    ASSERT_GE(pages, 2);
    for (int32_t i = 0; i < pages; ++i) EXPECT_TRUE(AllPrintedAreDotMatrix(r, i, dotMatrix)) << i;

    const long double dx = dotMatrix ? 9.6L : 0, dy = dotMatrix ? 17 : 0;
    const std::vector<CrossHeader*> columns = cross->Matrix().ColumnHeader()->TerminalItems();
    const CrossHeader& c00 = *columns[0];
    const CrossHeader& north = *cross->Matrix().RowHeader()->TerminalItems()[0];
    if (dotMatrix)  // whole rows, with the measured extra one
      EXPECT_TRUE(north.Bounds.Height >= 34 && std::fmod(north.Bounds.Height, 17.0F) == 0)
          << north.Bounds.Height;
    const long double rowW = cross->RowHeaderWidth(), colH = cross->ColumnHeaderHeight();
    const std::vector<PrintedMemo> first = MemosOf(r, 0);
    const PrintedMemo* rowMemo = Find(first, u"North");
    const PrintedMemo* header = Find(first, u"C00");
    const PrintedMemo* cell = Find(first, u"0");
    ASSERT_TRUE(rowMemo && header && cell);
    auto near = [](long double a, long double b) { return std::fabs(a - b) < 0.01L; };
    EXPECT_TRUE(near(rowMemo->X, north.Bounds.Left + dx));
    EXPECT_TRUE(near(rowMemo->W, north.Bounds.Width - dx));
    EXPECT_TRUE(near(rowMemo->H, north.Bounds.Height - dy));
    EXPECT_TRUE(near(header->X, rowW + c00.Bounds.Left + dx)) << double(header->X);
    EXPECT_TRUE(near(header->W, c00.Bounds.Width - dx));
    EXPECT_TRUE(near(header->H, c00.Bounds.Height - dy));
    EXPECT_TRUE(near(cell->X, rowW + c00.Bounds.Left + dx));
    EXPECT_TRUE(near(cell->W, c00.Bounds.Width - dx));
    EXPECT_TRUE(near(cell->H, north.Bounds.Height - dy));
    EXPECT_TRUE(near(cell->Y - header->Y, colH - c00.Bounds.Top + north.Bounds.Top));
    EXPECT_TRUE(near(rowMemo->Y - header->Y, colH - c00.Bounds.Top + north.Bounds.Top));
    // The title over all columns is cut at every page edge; each part spans exactly the
    // column headers of its page (the rest moves one more cell right on a dot-matrix page).
    for (int32_t i = 0; i < pages; ++i) {
      const std::vector<PrintedMemo> memos = MemosOf(r, i);
      const PrintedMemo* title = Find(memos, u"Title");
      ASSERT_TRUE(title) << i;
      long double left = 1e9, right = -1e9;
      for (const PrintedMemo& m : memos)
        if (near(m.Y, header->Y) && (m.Text.starts_with(u"C") || m.Text == u"Grand Total")) {
          left = std::min(left, m.X);
          right = std::max(right, m.X + m.W);
        }
      EXPECT_TRUE(near(title->X, left))
          << dotMatrix << " page " << i << ": " << double(title->X) << " " << double(left);
      EXPECT_TRUE(near(title->X + title->W, right)) << dotMatrix << " page " << i;
    }
    // A template read back makes the object on its page again, with memos of that kind.
    core::MemoryStream saved;
    r.report->SaveToStream(saved);
    saved.SetPosition(0);
    Report back;
    back.LoadFromStream(saved);
    auto* again = dynamic_cast<CustomCrossView*>(back.FindObject(u"Cross1"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->IsDotMatrix(), dotMatrix);
    EXPECT_EQ(dynamic_cast<DMPMemoView*>(again->GetRowMemos(0)) != nullptr, dotMatrix);
    EXPECT_EQ(again->GetCornerMemos(1)->GetText(), u"Title\r\n");
  }
}

// The application's messages are handled between the outer pieces of a cut table and
// between the records of a dataset cross-tab; a stop asked for there ends the work and
// keeps what was printed.
TEST(CrossOutputTest, MessagesBetweenPiecesAndRecordsMayStopTheCrossTab) {
  struct HookReset {
    ~HookReset() { Engine::SetProcessMessagesHook(nullptr); }
  } reset;
  for (bool threadSafe : {false, true}) {
    CrossReport c;
    FixedSizes(*c.cross);
    c.cross->DownThenAcross = true;  // column pieces outermost
    c.r.report->GetEngineOptions().EnableThreadSafe = threadSafe;
    int calls = 0;
    bool armed = false;
    Engine::SetProcessMessagesHook([&] {
      if (!armed) return;
      ++calls;
      c.r.report->SetTerminated(true);
    });
    c.fill = [&armed](CrossView& v) {
      for (int i = 0; i < 16; ++i) Add(v, u"R", Key(u"C", i), i);
      armed = true;
    };
    c.r.Prepare();
    bool last = false;
    for (int32_t p = 0; p < c.r.Pages().Count(); ++p) last = last || Find(MemosOf(c.r, p), u"C15");
    EXPECT_TRUE(Find(MemosOf(c.r, 0), u"C00"));
    EXPECT_EQ(calls > 0, !threadSafe);
    EXPECT_EQ(last, threadSafe);  // stopped after the first of three column pieces
  }

  EngineReport r;
  UserDataSet* data = r.AddData(u"D", 10);
  auto* band = r.AddBand<ReportTitle>(u"Title", 0, 20);
  auto* cross = new DBCrossView(band);
  cross->SetName(u"Cross1");
  cross->SetDataSet(data);
  cross->RowFields.Add(u"1");
  cross->ColumnFields.Add(u"2");
  cross->CellFields.Add(u"1");
  r.report->GetEngineOptions().DestroyForms = false;
  int records = 0;
  Engine::SetProcessMessagesHook([&] {
    if (!r.report->Terminated() && ++records == 3) r.report->SetTerminated(true);
  });
  r.report->OnBeforePrint = [&](Component& o) {
    if (&o == cross) records = 0;
  };
  r.Prepare();
  // Two records were added before the stop, and their sum is printed.
  double sum = 0;
  ASSERT_TRUE(cross->Matrix().GetValue(0, 0, 0).TryAsDouble(sum));
  EXPECT_EQ(sum, 2);
  EXPECT_TRUE(Find(MemosOf(r, 0), u"2"));
}

// A static table printed by the engine: every cell evaluated with its 1-based row and
// column.
TEST(TableOutputTest, EngineEvaluatesCellsWithTheTablePosition) {
  RegisterTableObjects();
  EngineReport r;
  auto* band = r.AddBand<ReportTitle>(u"Title", 0, 60);
  auto* table = new TableObject(band);
  table->SetName(u"Table1");
  table->SetColumnCount(2);
  table->SetRowCount(2);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 2; ++x) {
      table->GetCell(x, y)->SetName(u"C" + core::IntToStr(x) + core::IntToStr(y));
      table->GetCell(x, y)->SetText(u"[TableRow]-[TableColumn]");
    }
  table->UpdateBounds(false);
  ASSERT_TRUE(r.Prepare()) << core::U8(r.report->Errors().Text());
  std::vector<String> texts;
  for (const PrintedMemo& m : MemosOf(r, 0)) texts.push_back(m.Text);
  std::vector<String> nested;
  ReportPage* p = r.Pages().GetPage(0);
  for (Component* c : p->AllObjects())
    if (auto* cell = dynamic_cast<CustomMemoView*>(c))
      nested.push_back(core::TrimRight(cell->GetText()));
  EXPECT_EQ(nested, (std::vector<String>{u"1-1", u"1-2", u"2-1", u"2-2"}));
}

// A static table longer than the page on a band that may split: every row is printed
// once, in order, over the pages.
TEST(TableOutputTest, LongTableSplitsOverPages) {
  RegisterTableObjects();
  EngineReport r;
  auto* band = r.AddBand<ReportTitle>(u"Title", 0, 200);
  band->AllowSplit = true;
  auto* table = new TableObject(band);
  table->SetName(u"Table1");
  table->SetColumnCount(2);
  table->SetRowCount(80);
  for (int32_t y = 0; y < 80; ++y) {
    table->GetRow(y)->SetHeight(20);
    table->GetCell(0, y)->SetText(u"r" + core::IntToStr(y));
  }
  table->UpdateBounds(false);
  band->SetHeight(table->Height());
  ASSERT_TRUE(r.Prepare()) << core::U8(r.report->Errors().Text());
  ASSERT_GE(r.Pages().Count(), 2);
  std::vector<String> seen;
  for (int32_t p = 0; p < r.Pages().Count(); ++p)
    for (Component* c : r.Pages().GetPage(p)->AllObjects())
      if (auto* cell = dynamic_cast<CustomMemoView*>(c); cell && !cell->GetText().empty())
        seen.push_back(core::TrimRight(cell->GetText()));
  std::vector<String> expected;
  for (int32_t y = 0; y < 80; ++y) expected.push_back(u"r" + core::IntToStr(y));
  EXPECT_EQ(seen, expected);
}

// A table whose cell holds a text object that grows with its lines; the row sizes to it.
struct TableWithInnerText {
  EngineReport r;
  Band* band = r.AddBand<ReportTitle>(u"Title", 0, 40);
  TableObject* table = new TableObject(band);
  MemoView* inner = nullptr;
  String cellName;  // the template is read back after the run: names outlive it
  explicit TableWithInnerText(int lines) {
    RegisterTableObjects();
    band->Stretched = true;
    table->SetName(u"Table1");
    table->SetStretchMode(StretchMode::ActualHeight);
    table->SetColumnCount(2);
    table->SetRowCount(2);
    table->GetRow(0)->AutoSize = true;
    inner = new MemoView(table->GetCell(0, 0));
    inner->SetName(u"Inner");
    inner->SetBounds(0, 0, 60, 18);
    inner->SetStretchMode(StretchMode::ActualHeight);
    String text;
    for (int i = 0; i < lines; ++i) text += Key(u"L", i) + u"\r\n";
    inner->SetText(text);
    table->GetCell(1, 1)->SetText(u"end");
    table->UpdateBounds(false);
    cellName = table->GetCell(0, 0)->Name();
  }
  // The printed objects of that name on every page, in order.
  std::vector<Component*> Printed(StringView name) {
    std::vector<Component*> out;
    for (int32_t p = 0; p < r.Pages().Count(); ++p)
      for (Component* c : r.Pages().GetPage(p)->AllObjects())
        if (c->Name() == name) out.push_back(c);
    return out;
  }
};

TEST(TableOutputTest, CellChildrenStretchTheirAutoSizedRow) {
  TableWithInnerText t(6);
  ASSERT_TRUE(t.r.Prepare()) << core::U8(t.r.report->Errors().Text());
  const std::vector<Component*> inner = t.Printed(u"Inner");
  const std::vector<Component*> cells = t.Printed(t.cellName);
  ASSERT_EQ(inner.size(), 1u);
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_GT(inner[0]->Height(), 3 * 18);  // six lines
  EXPECT_GE(cells[0]->Height(), inner[0]->Top() + inner[0]->Height() - 0.01L);
}

TEST(TableOutputTest, CellChildrenDivideWithTheirRowOverPages) {
  // A row taller than a page that may split: the text object in its cell is divided
  // with it, every line printed once and in order.
  TableWithInnerText t(150);
  t.band->AllowSplit = true;
  t.table->GetRow(0)->AllowSplit = true;
  ASSERT_TRUE(t.r.Prepare()) << core::U8(t.r.report->Errors().Text());
  ASSERT_GE(t.r.Pages().Count(), 2);
  std::vector<String> lines;
  for (Component* c : t.Printed(u"Inner")) {
    const String text = core::TrimRight(static_cast<CustomMemoView*>(c)->GetText());
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find(u"\r\n", at);
      if (end == String::npos) end = text.size();
      if (end > at) lines.push_back(text.substr(at, end - at));
      at = end + 2;
    }
  }
  std::vector<String> expected;
  for (int i = 0; i < 150; ++i) expected.push_back(Key(u"L", i));
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(t.Printed(u"Inner").size(), static_cast<size_t>(t.r.Pages().Count()));
}

// ---- a dataset cross-tab over SQLite

bool CrossWriteWithSqlite3(const String& file, const std::string& script) {
  if (std::system("command -v sqlite3 >/dev/null 2>&1") != 0) return false;
  const std::string command = "sqlite3 '" + core::U8(file) + "' <<'EOF'\n" + script + "\nEOF\n";
  return std::system(command.c_str()) == 0;
}

// Lines of "key|key|...|sum|count" from sqlite3.
std::vector<std::string> CrossRunSqlite3(const String& file, const std::string& sql) {
  const std::string command = "sqlite3 '" + core::U8(file) + "' \"" + sql + "\"";
  std::vector<std::string> lines;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, p)) {
      std::string line(buffer);
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
      lines.push_back(line);
    }
    pclose(p);
  }
  return lines;
}

TEST(CrossOutputTest, DatasetCrossTabMatchesSqliteGroupBy) {
  test::TempDir dir;
  std::ostringstream script;
  script << "CREATE TABLE sales (region TEXT, city TEXT, quarter TEXT, amount REAL);\n";
  const char* regions[] = {"East", "North", "West"};
  for (int i = 0; i < 240; ++i)
    script << "INSERT INTO sales VALUES ('" << regions[i % 3] << "', 'c" << (i * 7) % 5 << "', 'Q"
           << 1 + (i * 5) % 4 << "', " << (i % 13) * 0.25 + 1 << ");\n";
  if (!CrossWriteWithSqlite3(dir.File(u"sales.db"), script.str()))
    QV_PEER_MISSING() << "no sqlite3";
  const String file = dir.File(u"sales.db");

  EngineReport r;
  r.report->SetFileName(dir.File(u"report.zrt"));
  auto* db = new ReportSQLiteDatabase(r.report.get());
  db->SetName(u"DB");
  db->SetDatabaseName(u"sales.db");
  auto* q = new ReportSQLiteQuery(r.report.get());
  q->SetName(u"SalesQ");
  q->SetUserName(u"Sales");
  q->SetDatabase(db);
  q->SQL()->SetText(u"SELECT region, city, quarter, amount FROM sales");
  r.report->DataSets().Add(q);
  auto* band = r.AddBand<ReportTitle>(u"Title", 0, 20);
  auto* cross = new DBCrossView(band);
  cross->SetName(u"Cross1");
  cross->SetDataSet(q);
  cross->SetRowLevels(2);
  cross->SetCellLevels(2);
  cross->SetCellFunctions(1, CrossFunction::cfCount);
  cross->RowFields.Add(u"region");
  cross->RowFields.Add(u"city");
  cross->ColumnFields.Add(u"quarter");
  cross->CellFields.Add(u"amount");
  cross->CellFields.Add(u"amount");
  ASSERT_TRUE(cross->IsCrossValid());
  // The printed cells as the cell event sees them: their keys, level and value.
  std::map<std::string, std::pair<double, std::string>> printed;
  auto keyText = [](const Variant& v) {
    const String s = core::VariantToText(v);
    return s.starts_with(u"@@@") || v.IsNull() ? std::string("*") : core::U8(s);
  };
  cross->OnBeforePrintCell = [&](CustomMemoView&, int32_t, int32_t, int32_t level,
                                 const Variant& rowKeys, const Variant& columnKeys,
                                 const Variant& value) {
    if (value.IsNull()) return;
    std::string region = keyText(rowKeys.AsArray()[0]), city = keyText(rowKeys.AsArray()[1]);
    if (region == "*") city = "*";
    auto& entry = printed[region + "|" + city + "|" + keyText(columnKeys.AsArray()[0])];
    if (level == 0)
      ASSERT_TRUE(value.TryAsDouble(entry.first));
    else
      entry.second = core::U8(core::VariantToText(value));
  };
  ASSERT_TRUE(r.Prepare()) << core::U8(r.report->Errors().Text());

  // Every grouping of sqlite3, keyed "region|city|quarter" with "*" for a total.
  std::map<std::string, std::string> expected;
  const std::pair<const char*, const char*> groupings[] = {
      {"region, city, quarter", "region || '|' || city || '|' || quarter"},
      {"region, quarter", "region || '|*|' || quarter"},
      {"quarter", "'*|*|' || quarter"},
      {"region, city", "region || '|' || city || '|*'"},
      {"region", "region || '|*|*'"},
      {"'all'", "'*|*|*'"}};
  for (const auto& [by, key] : groupings)
    for (const std::string& line :
         CrossRunSqlite3(file, std::string("SELECT ") + key +
                                   ", SUM(amount), COUNT(amount) FROM sales GROUP BY " + by)) {
      const size_t bar = line.find('|', line.find('|', line.find('|') + 1) + 1);
      expected[line.substr(0, bar)] = line.substr(bar + 1);
    }
  ASSERT_EQ(expected.size(), 3u * 5 * 4 + 3 * 4 + 4 + 3 * 5 + 3 + 1);

  ASSERT_EQ(printed.size(), expected.size());
  for (const auto& [key, value] : expected) {
    ASSERT_TRUE(printed.count(key)) << key;
    const size_t bar = value.find('|');
    EXPECT_NEAR(printed[key].first, std::stod(value.substr(0, bar)), 1e-9) << key;
    EXPECT_EQ(printed[key].second, value.substr(bar + 1)) << key;
  }
  // The grand total reached the page too.
  bool onPage = false;
  std::ostringstream grand;
  grand << std::stod(expected["*|*|*"].substr(0, expected["*|*|*"].find('|')));
  for (int32_t p = 0; p < r.Pages().Count(); ++p)
    onPage = onPage || Find(MemosOf(r, p), core::U16(grand.str()));
  EXPECT_TRUE(onPage) << grand.str();
}

}  // namespace
}  // namespace qv::report
