// The table object's model: spans clamped and hidden by the first span in column-major
// order, span fix-ups when columns and rows are inserted, deleted and cut, joining a
// selection, resizing the whole table, the designer's new table, swapping rows, and a
// template read back.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "core/stream.h"
#include "platform/graphics/canvas_image.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/export_filter.h"
#include "reports/model/template/report.h"
#include "reports/objects/table_object.h"
#include "reports/script/library/sys_functions.h"

namespace qv::report {
namespace {

// As the program does: expressions, and the table classes for copies through templates.
const bool kTableScriptLibrary = [] {
  script::library::RegisterScriptLibrary();
  RegisterTableObjects();
  return true;
}();

struct TableOnPage {
  Report report;
  ReportPage* page = new ReportPage(&report);
  TableObject* table = new TableObject(page);
  TableOnPage(int32_t columns, int32_t rows) {
    page->SetName(u"Page1");
    table->SetName(u"Table1");
    table->SetColumnCount(columns);
    table->SetRowCount(rows);
    table->UpdateBounds(false);
  }
  TableCell& Cell(int32_t x, int32_t y) { return *table->GetCell(x, y); }
};

TEST(TableObjectTest, SpansAreClampedAndTheFirstSpanWins) {
  TableOnPage t(3, 3);
  t.Cell(0, 0).SetColSpan(5);
  EXPECT_EQ(t.Cell(0, 0).ColSpan(), 3);  // cut at the last column
  t.Cell(0, 1).SetColSpan(2);
  t.Cell(0, 1).SetRowSpan(2);
  t.Cell(1, 2).SetColSpan(2);
  std::vector<TableSpan> spans;
  t.table->SetSpanFillList(&spans);
  t.table->UpdateBounds(false);
  EXPECT_EQ(spans, (std::vector<TableSpan>{{0, 0, 3, 1}, {0, 1, 2, 3}}));
  EXPECT_TRUE(t.Cell(1, 0).Hidden());
  EXPECT_TRUE(t.Cell(2, 0).Hidden());
  EXPECT_EQ(t.Cell(2, 0).Width(), 0);
  EXPECT_EQ(t.Cell(2, 0).Height(), 0);
  EXPECT_TRUE(t.Cell(1, 2).Hidden());  // under the span of (0, 1): its own span is void
  EXPECT_FALSE(t.Cell(2, 2).Hidden());
  EXPECT_NEAR(static_cast<double>(t.Cell(0, 0).Width()), 3 * 75.5906, 1e-9);
  EXPECT_NEAR(static_cast<double>(t.Cell(0, 1).Height()), 2 * 18.89765, 1e-9);
  t.Cell(0, 0).SetColSpan(0);
  EXPECT_EQ(t.Cell(0, 0).ColSpan(), 1);
  t.table->SplitCell(&t.Cell(0, 1));
  EXPECT_EQ(t.Cell(0, 1).RowSpan(), 1);
}

TEST(TableObjectTest, FixUpsWhenColumnsAndRowsComeAndGo) {
  struct Case {
    int32_t InsertAt, Span;
  } cases[] = {{1, 3}, {2, 2}};
  for (const Case& k : cases) {
    TableOnPage t(3, 2);
    t.Cell(0, 0).SetColSpan(2);
    t.table->CreateNewColumn(k.InsertAt);
    EXPECT_EQ(t.table->ColumnCount(), 4);
    EXPECT_EQ(t.Cell(0, 0).ColSpan(), k.Span) << k.InsertAt;
    for (int32_t y = 0; y < 2; ++y) EXPECT_EQ(t.table->GetRow(y)->CellCount(), 4);
  }
  TableOnPage t(3, 4);
  TableCell* last = &t.Cell(2, 1);
  t.table->DeleteColumn(1);
  EXPECT_EQ(t.table->ColumnCount(), 2);
  for (int32_t y = 0; y < 4; ++y) EXPECT_EQ(t.table->GetRow(y)->CellCount(), 2);
  EXPECT_EQ(&t.Cell(1, 1), last);  // the cell of the third column moved up
  t.Cell(0, 0).SetRowSpan(4);
  t.table->SetRowCount(2);
  EXPECT_EQ(t.Cell(0, 0).RowSpan(), 2);
  t.table->CreateNewRow(1);
  EXPECT_EQ(t.Cell(0, 0).RowSpan(), 3);  // a row inside a span widens it
  t.table->DeleteRow(0);
  EXPECT_EQ(t.table->RowCount(), 2);
  // Columns stay in front of the rows whatever the order of creation.
  for (int32_t i = 0; i < t.table->ColumnCount(); ++i)
    EXPECT_NE(dynamic_cast<TableColumn*>(t.table->ObjectAt(i)), nullptr);
  // Out-of-range indexes do nothing.
  EXPECT_EQ(t.table->GetColumn(7), nullptr);
  EXPECT_EQ(t.table->GetCell(0, 9), nullptr);
  t.table->DeleteRow(9);
  t.table->InsertColumn(-1, nullptr);
  EXPECT_EQ(t.table->RowCount(), 2);
}

// The spans of every cell, column by column, with the cells they hide once laid out.
std::string TableSpansText(TableObject& t, bool hidden = true) {
  std::string out;
  for (int32_t x = 0; x < t.ColumnCount(); ++x) {
    for (int32_t y = 0; y < t.RowCount(); ++y) {
      const TableCell* c = t.GetCell(x, y);
      out += std::to_string(c->ColSpan()) + "x" + std::to_string(c->RowSpan()) +
             (hidden && c->Hidden() ? "h " : " ");
    }
    out += "| ";
  }
  return out;
}

TEST(TableObjectTest, ABatchLeavesTheSpansOfAChangeByChangeRun) {
  // Every change once on a plain table and once inside a batch: the spans must agree
  // after each change, and the hidden cells (found by correction, which the batch puts
  // off) after it.
  struct Change {
    const char* Name;
    std::function<void(TableObject&)> Apply;
  };
  const Change changes[] = {
      {"row into a row span", [](TableObject& t) { t.CreateNewRow(2); }},
      {"row at the top", [](TableObject& t) { t.CreateNewRow(0); }},
      {"column into a column span", [](TableObject& t) { t.CreateNewColumn(2); }},
      {"row inside a span deleted", [](TableObject& t) { t.DeleteRow(3); }},
      {"spanning column deleted", [](TableObject& t) { t.DeleteColumn(2); }},
      {"row moved down", [](TableObject& t) { t.MoveRow(0, 4); }},
      {"rows swapped", [](TableObject& t) { t.SwapRows(1, 3); }},
      {"columns exchanged", [](TableObject& t) { t.MoveColumn(0, 3); }},
      {"span set, then a row into it",
       [](TableObject& t) {
         t.GetCell(0, 6)->SetRowSpan(2);
         t.CreateNewRow(7);
       }},
      {"rows cut", [](TableObject& t) { t.SetRowCount(6); }},
      {"columns cut", [](TableObject& t) { t.SetColumnCount(3); }},
      {"column at the left", [](TableObject& t) { t.CreateNewColumn(0); }},
  };
  TableOnPage plain(5, 8), batched(5, 8);
  for (TableOnPage* t : {&plain, &batched}) {
    t->Cell(0, 1).SetRowSpan(3);
    t->Cell(1, 0).SetColSpan(3);
    t->Cell(2, 4).SetColSpan(2);
    t->Cell(2, 4).SetRowSpan(3);
    t->Cell(4, 6).SetRowSpan(2);
  }
  const std::string before = TableSpansText(*plain.table);
  batched.table->LockObjectsUpdate();
  for (const Change& c : changes) {
    c.Apply(*plain.table);
    c.Apply(*batched.table);
    EXPECT_EQ(TableSpansText(*batched.table, false), TableSpansText(*plain.table, false)) << c.Name;
  }
  batched.table->UnlockObjectsUpdate();
  plain.table->UpdateBounds(false);
  batched.table->UpdateBounds(false);
  EXPECT_EQ(TableSpansText(*batched.table), TableSpansText(*plain.table));
  EXPECT_NE(TableSpansText(*plain.table), before);
  EXPECT_EQ(batched.table->Height(), plain.table->Height());
  // Cells freed inside a batch leave nothing behind, and the table can go in one.
  batched.table->LockObjectsUpdate();
  batched.table->CreateNewRow(1);
  batched.table->DeleteRow(0);
  delete batched.table;
  batched.table = nullptr;
}

TEST(TableObjectTest, JoinSelectionAndTableWidth) {
  TableOnPage t(3, 4);
  t.table->JoinSelection(1, 1, 2, 3);
  EXPECT_EQ(t.Cell(1, 1).ColSpan(), 2);
  EXPECT_EQ(t.Cell(1, 1).RowSpan(), 3);
  t.table->JoinSelection(INT32_MAX, 0, 1, 1);  // no designer selection to widen over
  EXPECT_EQ(t.Cell(0, 0).ColSpan(), 1);

  for (int32_t i = 0; i < 3; ++i) t.table->GetColumn(i)->SetWidth(100);
  t.table->GetColumn(1)->SetWidth(120);
  t.table->UpdateBounds(false);
  EXPECT_EQ(t.table->TableWidth(), 320);
  t.table->SetTableWidth(300);
  EXPECT_NEAR(static_cast<double>(t.table->GetColumn(0)->Width()), 93.3333, 1e-3);
  EXPECT_NEAR(static_cast<double>(t.table->GetColumn(1)->Width()), 113.3333, 1e-3);
  EXPECT_NEAR(static_cast<double>(t.table->TableWidth()), 300, 1e-9);
  // Every column spans the table's height, every row its width.
  EXPECT_EQ(t.table->GetColumn(2)->Height(), t.table->TableHeight());
  EXPECT_NEAR(static_cast<double>(t.table->GetRow(3)->Width()), 300, 1e-9);
}

TEST(TableObjectTest, DesignerTableSwapAndTemplate) {
  Report report;
  auto* page = new ReportPage(&report);
  page->SetName(u"Page1");
  auto* table = Component::DesignCreate<TableObject>(page);
  table->SetName(u"Table1");
  EXPECT_EQ(table->ColumnCount(), 5);
  EXPECT_EQ(table->RowCount(), 5);
  EXPECT_NEAR(static_cast<double>(table->Width()), 377.953, 1e-9);
  EXPECT_NEAR(static_cast<double>(table->Height()), 94.48825, 1e-9);
  EXPECT_EQ(table->GetDescription(), u"Table object");

  table->GetCell(0, 0)->SetText(u"a");
  table->GetCell(0, 2)->SetText(u"c");
  table->GetRow(2)->SetHeight(40);
  table->SwapRows(0, 2);
  EXPECT_EQ(table->GetCell(0, 0)->GetText(), u"c\r\n");
  EXPECT_EQ(table->GetCell(0, 2)->GetText(), u"a\r\n");
  EXPECT_EQ(table->GetRow(0)->Height(), 40);

  // A cell stays visible; its place is never stored; spans come back as written.
  table->GetCell(1, 1)->SetVisible(false);
  EXPECT_TRUE(table->GetCell(1, 1)->Visible());
  table->GetCell(1, 1)->SetColSpan(2);
  table->GetCell(1, 1)->SetText(u"joined");
  RegisterTableObjects();
  core::MemoryStream saved;
  report.SaveToStream(saved);
  const std::string xml(saved.Data().begin(), saved.Data().end());
  const size_t cell = xml.find("joined");
  ASSERT_NE(cell, std::string::npos);
  const size_t start = xml.rfind('<', cell);
  const std::string element = xml.substr(start, xml.find('>', start) - start);
  EXPECT_NE(element.find("ColSpan=\"2\""), std::string::npos) << element;
  EXPECT_EQ(element.find("Width="), std::string::npos) << element;
  EXPECT_EQ(element.find(" Left="), std::string::npos) << element;
  saved.Seek(0, core::SeekOrigin::Begin);
  Report read;
  read.LoadFromStream(saved);
  auto* back = dynamic_cast<TableObject*>(read.FindObject(u"Table1"));
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->ColumnCount(), 5);
  ASSERT_EQ(back->RowCount(), 5);
  EXPECT_EQ(back->GetCell(1, 1)->ColSpan(), 2);
  EXPECT_TRUE(back->GetCell(2, 1)->Hidden());
  EXPECT_EQ(back->GetCell(0, 0)->GetText(), u"c\r\n");
  EXPECT_NEAR(static_cast<double>(back->Width()), 377.953, 1e-9);
}

// ---- sizing, printing, drawing

TEST(TableLayoutTest, AutoSizeColumnsWithinTheirLimits) {
  TableOnPage probe(1, 1);
  probe.Cell(0, 0).SetText(u"a rather long text");
  const long double need = probe.Cell(0, 0).CalcWidth();
  ASSERT_GT(need, 40);
  struct Case {
    long double MinWidth, MaxWidth, Width;
  } cases[] = {{need + 20, 0, need + 20}, {0, need - 10, need - 10}, {0, 0, need}};
  for (const Case& k : cases) {
    TableOnPage t(1, 2);
    TableColumn* c = t.table->GetColumn(0);
    c->AutoSize = true;
    c->MinWidth = k.MinWidth;
    c->MaxWidth = k.MaxWidth;
    t.Cell(0, 0).SetText(u"a rather long text");
    t.table->CalcHeight();
    EXPECT_NEAR(static_cast<double>(c->Width()), static_cast<double>(k.Width), 1e-6);
    EXPECT_EQ(t.table->Width(), c->Width());
  }
  // A spanning cell widens only the rightmost auto-size column it spans.
  TableOnPage t(2, 1);
  for (int32_t i = 0; i < 2; ++i) {
    t.table->GetColumn(i)->AutoSize = true;
    t.table->GetColumn(i)->MinWidth = 20;
    t.table->GetColumn(i)->MaxWidth = 0;
  }
  t.Cell(0, 0).SetColSpan(2);
  t.Cell(0, 0).SetText(u"a rather long text");
  t.table->CalcHeight();
  EXPECT_EQ(t.table->GetColumn(0)->Width(), 20);
  EXPECT_NEAR(static_cast<double>(t.table->GetColumn(1)->Width()), static_cast<double>(need - 20),
              1e-6);
}

TEST(TableLayoutTest, AutoSizeRowsAndStretchToTheBandBottom) {
  TableOnPage t(2, 3);
  t.table->GetColumn(0)->SetWidth(30);
  CustomTableRow* row = t.table->GetRow(0);
  row->AutoSize = true;
  t.Cell(0, 0).SetText(u"several words that wrap in a narrow column");
  t.table->CalcHeight();
  EXPECT_GT(row->Height(), 3 * 18.89765);  // the wrapped text needs room
  EXPECT_NEAR(static_cast<double>(t.table->Height()),
              static_cast<double>(row->Height() + 2 * 18.89765), 1e-9);

  // Three rows of 20, two of which may split: 20 more are shared between those two.
  TableOnPage s(1, 3);
  for (int32_t y = 0; y < 3; ++y) {
    s.table->GetRow(y)->SetHeight(20);
    s.table->GetRow(y)->AllowSplit = y != 1;
  }
  s.table->UpdateBounds(false);
  s.table->SetStretchMode(StretchMode::MaxHeight);
  s.table->SetTop(5);
  EXPECT_TRUE(s.table->AlignToBottom(2, 5 + 80));
  EXPECT_EQ(s.table->GetRow(0)->Height(), 30);
  EXPECT_EQ(s.table->GetRow(1)->Height(), 20);
  EXPECT_EQ(s.table->GetRow(2)->Height(), 30);
  EXPECT_EQ(s.table->Height(), 80);
}

TEST(TableLayoutTest, PrintingEvaluatesCellsAndPutsTheTemplateBack) {
  TableOnPage t(2, 2);
  t.Cell(1, 1).SetText(u"[2*3]");
  t.Cell(0, 0).SetColSpan(2);
  t.table->GetRow(1)->SetHeight(30);
  t.table->BeforePrint();
  t.table->GetData();
  EXPECT_EQ(t.Cell(1, 1).GetText(), u"6\r\n");
  t.Cell(0, 0).SetColSpan(1);  // a page of a split table may change spans
  t.table->GetRow(1)->SetHeight(10);
  t.table->AfterPrint();
  EXPECT_EQ(t.Cell(1, 1).GetText(), u"[2*3]\r\n");
  EXPECT_EQ(t.Cell(0, 0).ColSpan(), 2);
  EXPECT_EQ(t.table->GetRow(1)->Height(), 30);
}

TEST(TableLayoutTest, FillsAndFramesBeforeTexts) {
  TableOnPage t(2, 1);
  t.table->SetBounds(0, 0, 0, 0);
  t.Cell(1, 0).SetColor(0x0000FF);
  t.Cell(0, 0).SetColor(0x00FF00);
  platform::graphics::ImageCanvas canvas(200, 40);
  t.table->Draw(canvas, 1, 1, 0, 0);
  EXPECT_EQ(canvas.Pixel(100, 10) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(canvas.Pixel(30, 10) & 0xFFFFFF, 0x00FF00u);
}

// ---- parts across pages

// Rows of the part by their first cell's text.
std::vector<String> PartRows(TableObject& table) {
  std::vector<String> out;
  for (int32_t y = 0; y < table.RowCount(); ++y)
    out.push_back(core::TrimRight(table.GetCell(0, y)->GetText()));
  return out;
}

TEST(TableSplitTest, WholeRowsPerPartSpansCarriedAndEverythingBack) {
  TableOnPage t(2, 10);
  for (int32_t y = 0; y < 10; ++y) {
    t.table->GetRow(y)->SetHeight(20);
    t.Cell(0, y).SetText(core::IntToStr(y));
  }
  t.Cell(1, 1).SetRowSpan(5);  // rows 1 to 5
  t.Cell(1, 1).SetText(u"span");
  t.table->UpdateBounds(false);
  t.table->BeforePrint();
  t.table->InitPart();
  t.table->SetSaveHeight(t.table->Height());
  EXPECT_EQ(t.table->RowCount(), 0);
  t.table->SetHeight(95);  // four rows: 80 < 95, 100 is not
  EXPECT_EQ(t.table->DrawPart(), 0);
  EXPECT_EQ(PartRows(*t.table), (std::vector<String>{u"0", u"1", u"2", u"3"}));
  // Objects made while rows are parked take no name of a parked row or cell.
  auto* made = new TableObject(t.page);
  made->SetColumnCount(2);
  made->SetRowCount(8);
  EXPECT_EQ(t.table->Height(), 80);
  EXPECT_EQ(t.table->BreakRowIndex(), 4);
  EXPECT_EQ(t.table->ColumnCount(), 2);
  EXPECT_TRUE(t.table->HasNextDataPart(95));
  t.table->SetHeight(95);
  t.table->DrawPart();
  EXPECT_EQ(PartRows(*t.table), (std::vector<String>{u"4", u"5", u"6", u"7"}));
  // The span of rows 1 to 5 goes on at the part's first row for its last two rows.
  EXPECT_EQ(t.table->GetCell(1, 0)->GetText(), u"span\r\n");
  EXPECT_EQ(t.table->GetCell(1, 0)->RowSpan(), 2);
  t.table->SetHeight(95);
  t.table->DrawPart();
  EXPECT_EQ(PartRows(*t.table), (std::vector<String>{u"8", u"9"}));
  EXPECT_EQ(t.table->BreakRowIndex(), 10);
  t.table->AfterPrint();
  ASSERT_EQ(t.table->RowCount(), 10);
  for (int32_t y = 0; y < 10; ++y) {
    EXPECT_EQ(t.Cell(0, y).GetText(), core::IntToStr(y) + u"\r\n");
    EXPECT_EQ(t.table->GetRow(y)->Height(), 20);
  }
  EXPECT_EQ(t.Cell(1, 4).GetText(), u"");  // the stand-in cell has its own text again
  EXPECT_EQ(t.Cell(1, 1).RowSpan(), 5);
  // Every name is the page's once and found by the page.
  std::set<String> names;
  for (Component* c : t.page->AllObjects()) {
    if (c->Name().empty()) continue;
    EXPECT_TRUE(names.insert(c->Name()).second) << core::U8(c->Name());
    EXPECT_EQ(t.page->FindObject(c->Name()), c) << core::U8(c->Name());
  }
}

TEST(TableSplitTest, RowsDividedOnlyWhereAllowed) {
  // A row higher than the space and not allowed to split is placed whole.
  TableOnPage t(1, 1);
  t.table->GetRow(0)->SetHeight(300);
  t.table->UpdateBounds(false);
  t.table->BeforePrint();
  t.table->InitPart();
  t.table->SetHeight(200);
  t.table->DrawPart();
  EXPECT_EQ(t.table->RowCount(), 1);
  EXPECT_EQ(t.table->BreakRowIndex(), 1);
  t.table->AfterPrint();
  EXPECT_EQ(t.table->GetRow(0)->Height(), 300);

  // A row that may split gives the lines that fit to this part and keeps the rest.
  TableOnPage s(1, 2);
  String text;
  for (int32_t i = 0; i < 30; ++i) text += u"line " + core::IntToStr(i) + u"\r\n";
  s.Cell(0, 1).SetText(text);
  s.table->GetRow(1)->AllowSplit = true;
  s.table->GetRow(1)->AutoSize = true;
  s.table->CalcHeight();
  const long double full = s.table->GetRow(1)->Height();
  ASSERT_GT(full, 300);
  s.table->BeforePrint();
  s.table->InitPart();
  s.table->SetSaveHeight(s.table->Height());
  s.table->SetHeight(200);
  s.table->DrawPart();
  ASSERT_EQ(s.table->RowCount(), 2);  // the first row and a piece of the second
  const String shown = s.table->GetCell(0, 1)->GetText();
  EXPECT_TRUE(shown.starts_with(u"line 0\r\n"));
  EXPECT_EQ(shown.find(u"line 29"), String::npos);
  EXPECT_TRUE(s.table->HasNextDataPart(200));
  s.table->SetHeight(1000);
  s.table->DrawPart();
  ASSERT_EQ(s.table->RowCount(), 1);  // the rest of the divided row
  const String rest = s.table->GetCell(0, 0)->GetText();
  EXPECT_NE(rest.find(u"line 29"), String::npos);
  EXPECT_EQ(rest.find(u"line 0\r\n"), String::npos);
  s.table->AfterPrint();
  EXPECT_EQ(s.table->GetRow(1)->Height(), full);
  EXPECT_EQ(s.Cell(0, 1).GetText(), text);
}

TEST(TableObjectTest, CellDiffWritesSpansAndPaddings) {
  TableOnPage t(3, 2);
  TableCell template_(nullptr);
  template_.Assign(t.Cell(0, 0));
  t.Cell(0, 0).SetColSpan(2);
  t.Cell(0, 0).GetContainerPadding().TopPading = 1.5;
  const std::string diff = core::U8(t.Cell(0, 0).Diff(&template_));
  EXPECT_NE(diff.find(" ColSpan=\"2\""), std::string::npos) << diff;
  EXPECT_EQ(diff.find("RowSpan"), std::string::npos) << diff;
  EXPECT_NE(diff.find(" ContainerPadding.TopPading=\"1"), std::string::npos) << diff;
  EXPECT_EQ(diff.find("LeftPading"), std::string::npos) << diff;
}

// Records what a table hands to an export.
class RecordingExport : public CustomExportFilter {
 public:
  bool Internal = true;
  std::vector<String> Log;
  void ExportObject(Component* c) override {
    auto* memo = dynamic_cast<CustomMemoView*>(c);
    Log.push_back(memo ? core::TrimRight(memo->GetText()) : c->ClassName());
  }
  void BeginClip(View*) override { Log.push_back(u"clip"); }
  void EndClip() override { Log.push_back(u"end"); }
  bool IsProcessInternal() override { return Internal; }
};

TEST(TableObjectTest, ExportHandsOverShownCellsOrTheWholeTable) {
  TableOnPage t(2, 1);
  t.Cell(0, 0).SetText(u"a");
  t.Cell(1, 0).SetText(u"b");
  auto* inner = new MemoView(&t.Cell(1, 0));
  inner->SetText(u"in b");
  RecordingExport cells;
  EXPECT_TRUE(t.table->ExportInternal(&cells));
  EXPECT_EQ(cells.Log,
            (std::vector<String>{u"a", u"clip", u"end", u"b", u"clip", u"in b", u"end"}));
  t.Cell(0, 0).SetColSpan(2);  // b is hidden now
  t.table->UpdateBounds(false);
  RecordingExport joined;
  t.table->ExportInternal(&joined);
  EXPECT_EQ(joined.Log, (std::vector<String>{u"a", u"clip", u"end"}));
  RecordingExport picture;
  picture.Internal = false;
  t.table->ExportInternal(&picture);
  EXPECT_EQ(picture.Log, (std::vector<String>{u"clip", u"TrpTableObject", u"end"}));
}

}  // namespace
}  // namespace qv::report
