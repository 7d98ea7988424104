// The manual build of a table: rows and columns printed into a built table of cell data
// (row and column order, headers, page breaks, out-of-range rows, cells with children),
// the template given back unchanged, and the built table divided into parts across and
// down with header columns and rows repeated, footers dropped where they do not fit, rows
// split where allowed and spans continued in the next part.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/stream.h"
#include "core/strings.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/objects/table_builder.h"
#include "reports/script/library/sys_functions.h"

namespace qv::report {
namespace {

const bool kBuilderScriptLibrary = [] {
  script::library::RegisterScriptLibrary();
  RegisterBuiltTable();
  return true;
}();

// A template table of `columns` x `rows` whose cells read "c<x>r<y>", built by `build`
// from the host's build event when the table begins to print.
struct BuildOnPage {
  Report report;
  ReportPage* page = new ReportPage(&report);
  TableObject* table = new TableObject(page);
  std::function<void(CustomTableBuilder&)> build;
  BuildOnPage(int32_t columns, int32_t rows) {
    page->SetName(u"Page1");
    table->SetName(u"Table1");
    table->SetColumnCount(columns);
    table->SetRowCount(rows);
    for (int32_t y = 0; y < rows; ++y)
      for (int32_t x = 0; x < columns; ++x)
        table->GetCell(x, y)->SetText(u"c" + core::IntToStr(x) + u"r" + core::IntToStr(y));
    table->UpdateBounds(false);
    report.OnObjectManualBuild = [this](Component& c) {
      if (&c != table || !build) return false;
      build(*table->TableBuilder());
      return true;
    };
  }
  CustomTableBuilder& Begin() {
    table->BeforePrint();
    return *table->CurrentBuilder();
  }
  std::string Saved() {
    core::MemoryStream stream;
    report.SaveToStream(stream);
    return std::string(reinterpret_cast<const char*>(stream.Data().data()), stream.Data().size());
  }
};

String DataText(CustomTableBuilder& b, int32_t x, int32_t y) {
  CellData* d = b.GetCellData(x, y);
  return d ? core::TrimRight(d->Text()) : u"-";
}

TEST(TableBuilderTest, RowsOuterHeadersPageBreaksAndTheTemplateBack) {
  BuildOnPage t(3, 3);
  const std::string before = t.Saved();
  t.build = [](CustomTableBuilder& b) {
    b.PrintRow(0, TableBandType::tbHeader);
    b.PrintColumns();
    for (int i = 0; i < 3; ++i) {
      if (i == 1) b.PageBreak();
      b.PrintRow(i == 2 ? 2 : 1);
      b.PrintColumns();
    }
    b.PrintColumns(5);  // past the last column: nothing
  };
  CustomTableBuilder& b = t.Begin();
  ASSERT_EQ(b.RowCount(), 4);
  ASSERT_EQ(b.ColumnCount(), 3);
  EXPECT_EQ(t.table->RowCount(), 0);  // the template's rows wait in the state table
  ResultTableObject& r = *b.ResultTable();
  EXPECT_EQ(r.GetRow(0)->BandType, TableBandType::tbHeader);
  ASSERT_EQ(b.FixedRows().size(), 1u);
  EXPECT_EQ(b.FixedRows()[0], r.GetRow(0));
  EXPECT_EQ(DataText(b, 2, 0), u"c2r0");
  EXPECT_EQ(DataText(b, 1, 2), u"c1r1");
  EXPECT_EQ(DataText(b, 0, 3), u"c0r2");
  const bool breaks[] = {false, false, true, false};
  for (int32_t y = 0; y < 4; ++y) EXPECT_EQ(r.GetRow(y)->PageBreak, breaks[y]) << y;
  // Cells without children share the template cell: no cell object per cell.
  for (int32_t y = 1; y < 3; ++y) {
    EXPECT_FALSE(b.GetCellData(0, y)->IsOwnCell());
    EXPECT_EQ(b.GetCellData(0, y)->Cell(), t.table->CurrentBuilder()->SourceTable()->GetCell(0, 1));
  }
  EXPECT_EQ(b.GetCellData(3, 0), nullptr);
  t.table->AfterPrint();
  EXPECT_EQ(t.table->CurrentBuilder(), nullptr);
  EXPECT_EQ(t.table->RowCount(), 3);
  EXPECT_EQ(t.Saved(), before);
}

TEST(TableBuilderTest, ColumnsOuterAndRowsInARowFillTheFirst) {
  // Columns as the outer axis: every column adds a result column, rows are reused.
  BuildOnPage t(2, 2);
  t.build = [](CustomTableBuilder& b) {
    for (int i = 0; i < 3; ++i) {
      b.PrintColumn(i % 2);
      b.PrintRows();
    }
  };
  CustomTableBuilder& b = t.Begin();
  EXPECT_EQ(b.ColumnCount(), 3);
  EXPECT_EQ(b.RowCount(), 2);
  EXPECT_EQ(DataText(b, 2, 1), u"c0r1");
  t.table->AfterPrint();

  // Two rows in a row: the columns printed afterwards fill the first of them.
  BuildOnPage s(2, 2);
  s.build = [](CustomTableBuilder& b) {
    b.PrintRow(0);
    b.PrintRow(1);
    b.PrintColumns();
  };
  CustomTableBuilder& c = s.Begin();
  EXPECT_EQ(c.RowCount(), 2);
  EXPECT_EQ(DataText(c, 1, 0), u"c1r1");
  EXPECT_EQ(DataText(c, 1, 1), u"");
  s.table->AfterPrint();
}

TEST(TableBuilderTest, ErrorsUndoTheBuild) {
  BuildOnPage t(2, 2);
  try {
    t.table->TableBuilder();
    FAIL() << "no error outside the event";
  } catch (const TableBuildError& e) {
    EXPECT_EQ(e.Message(), u"The table builder availeble only in OnManualBuild event");
  }
  const std::string before = t.Saved();
  t.build = [](CustomTableBuilder& b) {
    b.PrintRow(0);
    b.PrintColumns();
    b.PrintRow(7);
  };
  EXPECT_THROW(t.table->BeforePrint(), TableBuildError);
  EXPECT_EQ(t.table->CurrentBuilder(), nullptr);
  EXPECT_EQ(t.table->RowCount(), 2);
  EXPECT_EQ(t.Saved(), before);
}

TEST(TableBuilderTest, CellDataTextsChildrenAndShownPositions) {
  CellData d;
  const std::pair<String, String> texts[] = {{u"A", u"A\r\n"}, {u"", u""}, {u"B\r\n", u"B\r\n"}};
  for (const auto& [in, out] : texts) {
    d.SetText(in);
    EXPECT_EQ(d.Text(), out);
  }

  // A template cell holding an object: each printed cell gets its own copy.
  BuildOnPage t(8, 1);
  new MemoView(t.table->GetCell(1, 0));
  t.build = [](CustomTableBuilder& b) {
    for (int i = 0; i < 10; ++i) {
      b.PrintRow(0);
      b.PrintColumns();
    }
  };
  CustomTableBuilder& b = t.Begin();
  ASSERT_EQ(b.RowCount(), 10);
  for (int32_t y = 0; y < 10; ++y) {
    EXPECT_FALSE(b.GetCellData(0, y)->IsOwnCell());
    ASSERT_TRUE(b.GetCellData(1, y)->IsOwnCell());
    EXPECT_EQ(b.GetCellData(1, y)->Cell()->ObjectCount(), 1);
    EXPECT_EQ(b.GetCellData(1, y)->OriginalCell(), b.SourceTable()->GetCell(1, 0));
  }
  // Header column 0 with the data columns 5 to 7.
  ResultTableObject& r = *b.ResultTable();
  r.FixedColumns = {r.GetColumn(0)};
  r.SerializeColumns = {5, 8};
  EXPECT_EQ(r.ShownCount(*r.BuiltRow(0)), 4);
  const int32_t stored[] = {0, 5, 6, 7};
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(r.StoredPosition(i), stored[i]) << i;
  r.FixedColumns.clear();
  r.SerializeColumns = {};
  t.table->AfterPrint();
}

// ---- parts

// The texts of a part: one string per row, its cells' texts joined by blanks.
std::vector<std::string> PartTexts(TableObject& table) {
  std::vector<std::string> out;
  for (int32_t y = 0; y < table.RowCount(); ++y) {
    std::string line;
    for (int32_t x = 0; x < table.ColumnCount(); ++x) {
      if (x) line += ' ';
      line += core::U8(core::TrimRight(table.GetCell(x, y)->GetText()));
    }
    out.push_back(line);
  }
  return out;
}

// A built table of `columns` of 100 and `rows` of 20 (cells "x,y"), with `headerRows`
// header rows and `headerColumns` header columns first, placed in parts of 250 x 410.
struct PartsOnPage {
  BuildOnPage t{1, 1};
  std::vector<std::vector<std::string>> parts;
  PartsOnPage(int32_t columns, int32_t rows, TablePagination order, int32_t headerRows = 0,
              int32_t headerColumns = 0) {
    t.table->GetColumn(0)->SetWidth(100);
    t.table->GetRow(0)->SetHeight(20);
    t.build = [=](CustomTableBuilder& b) {
      b.SetPaginationOrder(order);
      for (int32_t y = 0; y < rows; ++y) {
        b.PrintRow(0, y < headerRows ? TableBandType::tbHeader : TableBandType::tbData);
        for (int32_t x = 0; x < columns; ++x)
          b.PrintColumn(0, x < headerColumns ? TableBandType::tbHeader : TableBandType::tbData);
      }
      for (int32_t y = 0; y < rows; ++y)
        for (int32_t x = 0; x < columns; ++x)
          b.GetCellData(x, y)->SetText(core::IntToStr(x) + u"," + core::IntToStr(y));
    };
  }
  void Run(int32_t limit = 100) {
    CustomTableBuilder& b = t.Begin();
    b.AvailableWidth = 250;
    b.AvailableHeight = 410;
    t.table->GetData();
    parts.push_back(PartTexts(*t.table));
    long double used = 0;
    while (limit-- > 0 && b.PaginateNextPartTo(t.table, used)) parts.push_back(PartTexts(*t.table));
    t.table->AfterPrint();
  }
};

std::vector<std::string> Block(int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
  std::vector<std::string> out;
  for (int32_t y = y0; y <= y1; ++y) {
    std::string line;
    for (int32_t x = x0; x <= x1; ++x)
      line += (x > x0 ? " " : "") + std::to_string(x) + "," + std::to_string(y);
    out.push_back(line);
  }
  return out;
}

TEST(TablePaginationTest, PartsAcrossThenDownAndDownThenAcross) {
  PartsOnPage across(3, 50, TablePagination::tpAcrossThenDown);
  across.Run();
  ASSERT_EQ(across.parts.size(), 6u);
  EXPECT_EQ(across.parts[0], Block(0, 1, 0, 19));  // 400 <= 410, a 21st row would need 420
  EXPECT_EQ(across.parts[1], Block(2, 2, 0, 19));
  EXPECT_EQ(across.parts[2], Block(0, 1, 20, 39));
  EXPECT_EQ(across.parts[5], Block(2, 2, 40, 49));

  PartsOnPage down(3, 50, TablePagination::tpDownThenAcross);
  down.Run();
  ASSERT_EQ(down.parts.size(), 6u);
  EXPECT_EQ(down.parts[1], Block(0, 1, 20, 39));
  EXPECT_EQ(down.parts[2], Block(0, 1, 40, 49));
  EXPECT_EQ(down.parts[3], Block(2, 2, 0, 19));
}

TEST(TablePaginationTest, HeaderRowsAndColumnsRepeatedInEveryOrder) {
  for (TablePagination order :
       {TablePagination::tpAcrossThenDown, TablePagination::tpDownThenAcross,
        TablePagination::tpDownThenAcrossWrapped}) {
    PartsOnPage p(5, 45, order, 1, 1);
    p.Run();
    ASSERT_GE(p.parts.size(), 4u);
    for (size_t k = 0; k < p.parts.size(); ++k) {
      const std::vector<std::string>& part = p.parts[k];
      ASSERT_FALSE(part.empty());
      // Each row begins with the header column; every part begins with the header row.
      EXPECT_EQ(part[0].substr(0, 4), "0,0 ") << static_cast<int>(order) << " part " << k;
      for (const std::string& line : part) EXPECT_EQ(line.substr(0, 2), "0,") << line;
    }
  }
}

TEST(TablePaginationTest, FooterColumnDroppedWhereItDoesNotFit) {
  BuildOnPage t(2, 1);
  t.table->GetColumn(0)->SetWidth(200);
  t.table->GetColumn(1)->SetWidth(100);
  t.build = [](CustomTableBuilder& b) {
    b.PrintRow(0);
    b.PrintColumn(0);
    b.PrintColumn(0);
    b.PrintColumn(1, TableBandType::tbFooter);
  };
  CustomTableBuilder& b = t.Begin();
  b.AvailableWidth = 250;
  b.AvailableHeight = 400;
  t.table->GetData();
  // 200 + 100 > 250: the first data column goes alone.
  EXPECT_EQ(PartTexts(*t.table), (std::vector<std::string>{"c0r0"}));
  long double used = 0;
  ASSERT_TRUE(b.PaginateNextPartTo(t.table, used));
  EXPECT_EQ(PartTexts(*t.table), (std::vector<std::string>{"c0r0"}));
  ASSERT_TRUE(b.PaginateNextPartTo(t.table, used));
  EXPECT_EQ(PartTexts(*t.table), (std::vector<std::string>{"c1r0"}));  // the footer itself
  EXPECT_FALSE(b.PaginateNextPartTo(t.table, used));
  t.table->AfterPrint();
}

TEST(TablePaginationTest, RowsSplitOnlyWhereAllowedAndSpansContinued) {
  // A row higher than a page that may not split goes whole onto a fresh part.
  BuildOnPage t(1, 1);
  t.table->GetRow(0)->SetHeight(500);
  t.build = [](CustomTableBuilder& b) {
    for (int i = 0; i < 2; ++i) {
      b.PrintRow(0);
      b.PrintColumns();
    }
  };
  CustomTableBuilder& b = t.Begin();
  b.AvailableWidth = 250;
  b.AvailableHeight = 400;
  t.table->GetData();
  EXPECT_EQ(t.table->RowCount(), 0);  // nothing fits the first part
  long double used = 0;
  ASSERT_TRUE(b.PaginateNextPartTo(t.table, used));
  EXPECT_EQ(t.table->RowCount(), 1);
  EXPECT_EQ(used, 500);
  t.table->AfterPrint();

  // A row that may split hands its first lines to the part and the rest to the next.
  BuildOnPage s(1, 1);
  String text;
  for (int i = 0; i < 40; ++i) text += u"line " + core::IntToStr(i) + u"\r\n";
  s.table->GetCell(0, 0)->SetText(text);
  s.table->GetRow(0)->AutoSize = true;
  s.table->GetRow(0)->AllowSplit = true;
  s.build = [](CustomTableBuilder& b) {
    b.PrintRow(0);
    b.PrintColumns();
  };
  CustomTableBuilder& c = s.Begin();
  c.AvailableWidth = 250;
  c.AvailableHeight = 200;
  s.table->GetData();
  ASSERT_EQ(s.table->RowCount(), 1);
  const String first = s.table->GetCell(0, 0)->GetText();
  EXPECT_TRUE(first.starts_with(u"line 0\r\n"));
  EXPECT_EQ(first.find(u"line 39"), String::npos);
  String all = first;
  for (int k = 0; k < 10 && c.PaginateNextPartTo(s.table, used); ++k)
    if (s.table->RowCount() > 0) all += s.table->GetCell(0, 0)->GetText();
  EXPECT_NE(all.find(u"line 39"), String::npos);
  EXPECT_EQ(all.find(u"line 0\r\n", 1), String::npos);
  s.table->AfterPrint();

  // A cell spanning rows 18 to 22 ends with the part's data rows (a footer follows) and
  // goes on at row 19 of the next part with RowSpan 4.
  PartsOnPage p(1, 30, TablePagination::tpAcrossThenDown);
  p.t.build = [](CustomTableBuilder& b) {
    for (int32_t y = 0; y < 30; ++y) {
      b.PrintRow(0);
      b.PrintColumns();
    }
    b.PrintRow(0, TableBandType::tbFooter);
    b.PrintColumns();
    for (int32_t y = 0; y < 30; ++y) b.GetCellData(0, y)->SetText(u"0," + core::IntToStr(y));
    b.GetCellData(0, 18)->RowSpan = 5;
    b.GetCellData(0, 18)->SetText(u"L0\r\nL1\r\nL2\r\nL3\r\nL4\r\nL5");
  };
  CustomTableBuilder& d = p.t.Begin();
  d.AvailableWidth = 250;
  d.AvailableHeight = 410;
  p.t.table->GetData();
  ASSERT_EQ(p.t.table->RowCount(), 20);  // 19 data rows and the footer
  EXPECT_EQ(p.t.table->GetCell(0, 18)->RowSpan(), 1);
  EXPECT_FALSE(p.t.table->GetCell(0, 19)->Hidden());
  EXPECT_TRUE(p.t.table->GetCell(0, 18)->GetText().starts_with(u"L0"));
  EXPECT_EQ(p.t.table->GetCell(0, 18)->GetText().find(u"L5"), String::npos);
  ASSERT_TRUE(d.PaginateNextPartTo(p.t.table, used));
  TableCell* continued = p.t.table->GetCell(0, 0);
  EXPECT_EQ(continued->RowSpan(), 4);
  // The lines that did not fit the row above the break.
  EXPECT_NE(continued->GetText().find(u"L5"), String::npos);
  EXPECT_EQ(continued->GetText().find(u"L0"), String::npos);
  EXPECT_TRUE(p.t.table->GetCell(0, 3)->Hidden());
  p.t.table->AfterPrint();
}

// A cell spanning two columns and five rows cut by the right and the bottom edge: its
// text stays in the strip where it begins (the top lines above the break, the rest
// below), its continuations in the next strip carry no text.
TEST(TablePaginationTest, ASpanCutAtTheRightEdgeShowsItsTextOnce) {
  PartsOnPage p(3, 30, TablePagination::tpAcrossThenDown);
  auto fill = p.t.build;
  p.t.build = [fill](CustomTableBuilder& b) {
    fill(b);
    b.GetCellData(1, 18)->ColSpan = 2;
    b.GetCellData(1, 18)->RowSpan = 5;
    b.GetCellData(1, 18)->SetText(u"L0\r\nL1\r\nL2\r\nL3\r\nL4\r\nL5");
  };
  CustomTableBuilder& b = p.t.Begin();
  b.AvailableWidth = 250;
  b.AvailableHeight = 410;
  p.t.table->GetData();
  struct Seen {
    int32_t X, Y, ColSpan, RowSpan;
    String Text;
  };
  std::vector<Seen> seen;  // the cells of the span, part by part
  long double used = 0;
  for (int k = 0; k < 4; ++k) {
    TableObject& t = *p.t.table;
    const int32_t y = k < 2 ? 18 : 0, x = k % 2 == 0 ? 1 : 0;
    ASSERT_LT(y, t.RowCount()) << k;
    const TableCell* c = t.GetCell(x, y);
    seen.push_back({x, y, c->ColSpan(), c->RowSpan(), core::TrimRight(c->GetText())});
    ASSERT_EQ(b.PaginateNextPartTo(p.t.table, used), k < 3) << k;
  }
  p.t.table->AfterPrint();
  EXPECT_EQ(seen[0].ColSpan, 1);
  EXPECT_EQ(seen[0].RowSpan, 2);
  EXPECT_TRUE(seen[0].Text.starts_with(u"L0"));
  EXPECT_EQ(seen[0].Text.find(u"L5"), String::npos);
  EXPECT_EQ(seen[1].Text, u"");  // columns 2, rows 18 and 19
  EXPECT_EQ(seen[1].RowSpan, 2);
  EXPECT_EQ(seen[2].RowSpan, 3);  // columns 0 and 1, rows 20 to 22
  EXPECT_NE(seen[2].Text.find(u"L5"), String::npos);
  EXPECT_EQ(seen[2].Text.find(u"L0"), String::npos);
  EXPECT_EQ(seen[3].Text, u"");
  EXPECT_EQ(seen[3].RowSpan, 3);
}

// A row divided over pages in two strips of columns, the other strip's text shorter:
// each strip divides the row at the same heights and shows all of its own text once.
TEST(TablePaginationTest, EveryStripDividesARowAtTheSameHeights) {
  for (TablePagination order :
       {TablePagination::tpAcrossThenDown, TablePagination::tpDownThenAcross}) {
    BuildOnPage t(2, 2);
    for (int32_t x = 0; x < 2; ++x) t.table->GetColumn(x)->SetWidth(200);
    String lines[2];
    for (int i = 0; i < 40; ++i) lines[0] += u"long " + core::IntToStr(i) + u"\r\n";
    for (int i = 0; i < 15; ++i) lines[1] += u"short " + core::IntToStr(i) + u"\r\n";
    for (int32_t x = 0; x < 2; ++x) t.table->GetCell(x, 1)->SetText(lines[x]);
    t.table->GetRow(1)->AutoSize = true;
    t.table->GetRow(1)->AllowSplit = true;
    t.build = [order](CustomTableBuilder& b) {
      b.SetPaginationOrder(order);
      for (int32_t y = 0; y < 2; ++y) {
        b.PrintRow(y);
        b.PrintColumns();
      }
    };
    CustomTableBuilder& b = t.Begin();
    b.AvailableWidth = 250;  // one column per strip
    b.AvailableHeight = 230;
    t.table->GetData();
    std::vector<long double> heights[2];
    String shown[2];
    long double used = 0;
    bool more = true;
    for (int k = 0; more && k < 40; ++k) {
      if (t.table->ColumnCount() == 1 && t.table->RowCount() > 0) {
        const int32_t strip = t.table->GetCell(0, 0)->GetText().starts_with(u"c0") ||
                                      t.table->GetCell(0, 0)->GetText().starts_with(u"long")
                                  ? 0
                                  : 1;
        long double h = 0;
        for (int32_t y = 0; y < t.table->RowCount(); ++y) {
          h += t.table->GetRow(y)->Height();
          shown[strip] += t.table->GetCell(0, y)->GetText();
        }
        heights[strip].push_back(h);
      }
      more = b.PaginateNextPartTo(t.table, used);
    }
    t.table->AfterPrint();
    const int o = static_cast<int>(order);
    ASSERT_GE(heights[0].size(), 3u) << o;
    EXPECT_EQ(heights[0], heights[1]) << o;
    for (int32_t x = 0; x < 2; ++x) {
      String expected = u"c" + core::IntToStr(x) + u"r0\r\n" + lines[x];
      String got = shown[x];
      // The pieces hold the text line by line, each once and in order.
      std::erase(got, u'\n');
      std::erase(got, u'\r');
      std::erase(expected, u'\n');
      std::erase(expected, u'\r');
      EXPECT_EQ(got, expected) << o << " strip " << x;
    }
  }
}

}  // namespace
}  // namespace qv::report
