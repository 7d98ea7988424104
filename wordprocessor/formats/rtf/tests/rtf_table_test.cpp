// RTF tables: the reader's cells, rows and nesting, the converter's grid, widths and merges,
// and the table, row, cell and border keywords.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "wordprocessor/formats/rtf/import/rtf_table_converter.h"
#include "wordprocessor/formats/rtf/import/rtf_table_reader.h"
#include "wordprocessor/formats/rtf/tests/rtf_test_fixture.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_borders.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_floating_position.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/tables/table_row_properties.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {
namespace {

// Each UTF-16 unit is cut down to one char, which keeps the value for ASCII only. The texts of
// these tests are ASCII; compare others through core::U8.
std::string Narrow(const core::String& text) {
  return std::string(text.begin(), text.end());
}

// The space after \ansi ends that control word. Without it a body that starts with text, such as
// "A\par", would be read as the keyword \ansiA.
std::string Rtf(const std::string& body) {
  return "{\\rtf1\\ansi " + body + "}";
}

// Helpers that turn the model just read into short strings or give access to its parts. They look
// at the document at the time of the call, so a test may replace model and Read again, but must
// not keep a reference to a table or cell across that.
class RtfTableFixture : public test::RtfReaderFixture {
 public:
  int32_t TableCount() const { return Main()->Tables().Count(); }
  Table& TableAt(int32_t index) const { return *Main()->Tables().Items(index); }
  // The last index counts the cells of the row and not the columns of the grid: in a row "aab" the
  // cell b is 1. The pointers are followed without a test, so assert the counts first where they
  // are in doubt.
  TableCell& CellAt(int32_t table, int32_t row, int32_t cell) const {
    return *TableAt(table).Rows().Items(row)->Cells().Items(cell);
  }
  std::string ParagraphText(int32_t index) const {
    return Narrow(Paragraphs().at(static_cast<size_t>(index)));
  }
  int32_t Twips(int32_t value) const { return model->GetUnitConverter()->TwipsToModelUnits(value); }

  // The rows, one character per grid column: '.' before the first cell and after the last,
  // each cell as the first letter of its last paragraph (lower case; upper case in a
  // vertical merge) repeated over its span.
  std::vector<std::string> Grid(int32_t index) const {
    std::vector<std::string> rows;
    const Table& table = TableAt(index);
    for (int32_t r = 0; r < table.Rows().Count(); ++r) {
      const TableRow& row = *table.Rows().Items(r);
      // Dots and letters together give one character per column, GridBefore plus all spans plus
      // GridAfter, so rows on one grid come out equally long: "ab." above "cde".
      std::string line(static_cast<size_t>(row.GridBefore()), '.');
      for (int32_t c = 0; c < row.Cells().Count(); ++c) {
        const TableCell& cell = *row.Cells().Items(c);
        const std::string text = ParagraphText(cell.EndParagraphIndex());
        // An empty cell shows as '?', which has no upper case, so the textless lower cell in "?c"
        // carries no mark of its merge.
        char letter = text.empty() ? '?' : static_cast<char>(std::tolower(text[0]));
        if (cell.VerticalMerging() != MergingState::None)
          letter = static_cast<char>(std::toupper(letter));
        line.append(static_cast<size_t>(cell.ColumnSpan()), letter);
      }
      line.append(static_cast<size_t>(row.GridAfter()), '.');
      rows.push_back(line);
    }
    return rows;
  }

  // Every table: rows separated by '/', cells by '|', a cell's paragraphs by ','; a nested
  // table is marked with '>' per level; tables are separated by " ; ".
  std::string Layout() const {
    std::string result;
    for (int32_t t = 0; t < TableCount(); ++t) {
      const Table& table = TableAt(t);
      if (t > 0) result += " ; ";
      result += std::string(static_cast<size_t>(table.NestedLevel()), '>');
      for (int32_t r = 0; r < table.Rows().Count(); ++r) {
        const TableRow& row = *table.Rows().Items(r);
        if (r > 0) result += "/";
        for (int32_t c = 0; c < row.Cells().Count(); ++c) {
          const TableCell& cell = *row.Cells().Items(c);
          if (c > 0) result += "|";
          // The paragraphs of a nested table lie within the range of the cell that holds it. They
          // appear in the outer cell and again in the nested table, as X does in "X,Y ; >X".
          for (int32_t p = cell.StartParagraphIndex(); p <= cell.EndParagraphIndex(); ++p)
            result += (p > cell.StartParagraphIndex() ? "," : "") + ParagraphText(p);
        }
      }
    }
    return result;
  }
};

// One body with the two results expected: layout as Layout() gives it, and text as the paragraphs
// of the whole document joined by '|'. An empty paragraph at the end shows as a trailing '|'.
struct StructureCase {
  const char* body;
  const char* layout;
  const char* text;
};

TEST_F(RtfTableFixture, ParagraphsFormCellsRowsAndNestedTables) {
  // After a table that ends the document an empty paragraph follows, hence "A|B|". With text after
  // the table, or with the last row unfinished, there is none: "A|B|C" and "A|B".
  const StructureCase cases[] = {
      {"\\trowd\\cellx2000\\cellx4000\\intbl A\\cell B\\cell\\row\\pard C\\par", "A|B", "A|B|C"},
      // A \cell after plain text starts a table with the paragraph it ends.
      {"A\\par\\trowd\\cellx1000 B\\cell\\row", "B", "A|B|"},
      {"\\trowd\\cellx1000\\cellx2000\\intbl A\\cell B\\cell\\row\\trowd\\cellx1000\\intbl C\\cell"
       "\\row",
       "A|B/C", "A|B|C|"},
      // Three cells over two definitions: the first two become one.
      {"\\trowd\\cellx1000\\cellx2000\\intbl A\\cell B\\cell C\\cell\\row", "A,B|C", "A|B|C|"},
      // A paragraph without \intbl inside an unfinished row joins the next cell.
      {"\\trowd\\cellx1000\\cellx2000\\intbl A\\cell\\pard B\\par C\\cell\\row", "A|B,C", "A|B|C|"},
      // The unfinished last row is no part of the table.
      {"\\trowd\\cellx1000\\intbl A\\cell\\row\\intbl B\\cell", "A", "A|B"},
  };
  for (const StructureCase& c : cases) {
    SCOPED_TRACE(c.body);
    // A new model for each body, so that the tables and paragraphs of the body before are not
    // counted again.
    model = DocumentModel::CreateNew();
    Read(Rtf(c.body));
    EXPECT_EQ(Layout(), c.layout);
    EXPECT_EQ(Narrow(Text()), c.text);
  }
}

TEST_F(RtfTableFixture, NestedTables) {
  // A nested row is defined after its cells: the text up to \nestcell comes first, then this group
  // with the definition and \nestrow, which ends the row. The outer row is defined before its
  // cells by \trowd.
  const std::string props = "{\\*\\nesttableprops\\trowd\\cellx500\\nestrow}";
  // In the last case the outer cell ends in an empty paragraph after the second nested table,
  // which gives the comma after Z in "X,Y,Z,/W". The tables are listed in the order outer, first
  // nested, second nested.
  const struct {
    std::string body;
    const char* layout;
  } cases[] = {
      {"\\trowd\\cellx5000\\intbl\\itap2 X\\nestcell" + props + "\\pard\\intbl Y\\cell\\row",
       "X,Y ; >X"},
      // Three levels from level 1: an intermediate table of one cell.
      {"\\trowd\\cellx5000\\intbl\\itap3 X\\nestcell" + props + "\\pard\\intbl Y\\cell\\row",
       "X,Y ; >X ; >>X"},
      // \trowd in a nested table returns to level 1; the nested row was never finished.
      {"\\trowd\\cellx5000\\intbl\\itap2 X\\nestcell\\trowd\\cellx5000\\pard\\intbl Y\\cell\\row",
       "X,Y"},
      // Two nested tables in one cell, and a second row whose cell holds none.
      {"\\trowd\\cellx5000\\intbl\\itap2 X\\nestcell" + props +
           "\\pard\\intbl Y\\par\\itap2 Z"
           "\\nestcell" +
           props + "\\pard\\intbl\\cell\\row\\trowd\\cellx5000\\intbl W\\cell\\row",
       "X,Y,Z,/W ; >X ; >Z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    model = DocumentModel::CreateNew();
    Read(Rtf(c.body));
    EXPECT_EQ(Layout(), c.layout);
  }
  // The parent of the nested table is the outer cell.
  model = DocumentModel::CreateNew();
  Read(Rtf(cases[0].body));
  EXPECT_EQ(TableAt(1).ParentCell(), &CellAt(0, 0, 0));
}

// Table structure a reader cannot follow keeps its text: row ends and nested definitions
// outside a table end nothing, a row ended before any \cellx gets boundaries of its own, a
// \row in a nested table ends the nested tables, a stray \nestrow ends nothing, and levels
// beyond the cap stay in the deepest table (every level a table of its own).
TEST_F(RtfTableFixture, TableFaultsKeepTheText) {
  struct Case {
    const char* body;
    const char16_t* text;
    int32_t tables;
  };
  // Level 65 and level 2000000000 end in the same 63 tables, so the parameter cannot make the
  // reader build a table for each level it asks for. A nested cell that never gets its row end, as
  // in the fifth body, leaves only the outer table.
  const Case cases[] = {
      {"A\\row B\\par", u"AB", 0},
      {"{\\*\\nesttableprops\\trowd\\cellx100}A\\par", u"A", 0},
      {"\\trowd\\intbl A\\cell B\\cell\\row C\\par", u"A|B|C", 1},
      {"\\trowd\\cellx1000\\intbl A\\cell\\nestrow\\row", u"A|", 1},
      {"\\trowd\\cellx1000\\intbl\\itap2 X\\nestcell\\row", u"X|", 1},
      {"\\intbl\\itap65 X\\nestcell", u"X|", 63},
      {"\\intbl\\itap2000000000 X\\nestcell", u"X|", 63},
      // A row whose cells were never ended, followed by another row.
      {"\\trowd\\cellx1000\\intbl A\\par\\row\\trowd\\cellx1000\\intbl B\\cell\\row", u"A|B|", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(ReadError(Rtf(c.body)), "");
    EXPECT_EQ(core::U8(Text()), core::U8(c.text));
    EXPECT_EQ(Main()->Tables().Count(), c.tables);
  }
  // The next row of the same table takes the boundaries of the row before it.
  ASSERT_EQ(ReadError(Rtf("\\trowd\\cellx2000\\cellx5000\\intbl A\\cell B\\cell\\row"
                          "\\intbl C\\cell D\\cell\\row E\\par")),
            "");
  ASSERT_EQ(Main()->Tables().Count(), 1);
  EXPECT_EQ(Main()->Tables().Items(0)->Rows().Count(), 2);
  EXPECT_EQ(core::U8(Text()), "A|B|C|D|E");
}

TEST_F(RtfTableFixture, TablesDisabledOrSingleCellAsText) {
  // The capability belongs to the model, so it is gone when the next part replaces model. With
  // tables disabled each cell end still ends a paragraph, and the text loses nothing.
  model->DocumentCapabilities()->SetTables(DocumentCapability::Disabled);
  Read(Rtf("\\trowd\\cellx1000\\cellx2000\\intbl A\\cell B\\cell\\row C\\par"));
  EXPECT_EQ(TableCount(), 0);
  EXPECT_EQ(Narrow(Text()), "A|B|C");

  const std::string single = Rtf("\\trowd\\cellx1000\\intbl A\\cell\\row");
  for (const bool asText : {true, false}) {
    model = DocumentModel::CreateNew();
    options.SetCopySingleCellAsText(asText);
    Read(single);
    EXPECT_EQ(TableCount(), asText ? 0 : 1);
    // The empty last paragraph stays only after a table.
    EXPECT_EQ(Narrow(Text()), asText ? "A" : "A|");
  }
  // Text after the cell keeps the table.
  model = DocumentModel::CreateNew();
  Read(Rtf("\\trowd\\cellx1000\\intbl A\\cell\\row\\pard B"));
  EXPECT_EQ(TableCount(), 1);
}

TEST_F(RtfTableFixture, GridColumnsSpansAndRounding) {
  // The grid has one string per row, as Grid() builds it. Boundaries go to the nearest multiple of
  // 120 before they are compared: 1100 is 9.17 times 120 and becomes 9 times, 1080; 1300 is 10.83
  // times and becomes 11 times, 1320. So the row ending at 1300 gets a column more than the one
  // ending at 1100.
  const struct {
    const char* body;
    std::vector<std::string> grid;
  } cases[] = {
      {"\\trowd\\cellx1440\\cellx2880\\intbl a\\cell b\\cell\\row"
       "\\trowd\\cellx1440\\cellx2880\\cellx4320\\intbl c\\cell d\\cell e\\cell\\row",
       {"ab.", "cde"}},
      // 1190 and 1210 round to 1200; 1100 and 1300 to 1080 and 1320.
      {"\\trowd\\cellx1190\\intbl a\\cell\\row\\trowd\\cellx1210\\intbl b\\cell\\row", {"a", "b"}},
      {"\\trowd\\cellx1100\\intbl a\\cell\\row\\trowd\\cellx1300\\intbl b\\cell\\row",
       {"a.", "bb"}},
      // 60 rounds to 0 and 180 to 240 (halves to even).
      {"\\trowd\\cellx60\\cellx180\\intbl a\\cell b\\cell\\row", {"ab"}},
      {"\\trowd\\cellx2000\\intbl a\\cell\\row\\trowd\\trleft720\\cellx2000\\intbl b\\cell\\row",
       {"aa", ".b"}},
      // Equal boundaries: a zero-width middle column.
      {"\\trowd\\cellx1000\\cellx1000\\cellx2000\\intbl a\\cell b\\cell c\\cell\\row", {"abc"}},
      // A boundary before the previous one repeats it.
      {"\\trowd\\cellx2000\\cellx1000\\intbl a\\cell b\\cell\\row", {"ab"}},
      {"\\trowd\\clvmgf\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row"
       "\\trowd\\clvmrg\\cellx1000\\cellx2000\\intbl \\cell c\\cell\\row",
       {"Ab", "?c"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    model = DocumentModel::CreateNew();
    Read(Rtf(c.body));
    // Rows with different boundaries still make one table, whose grid holds the boundaries of
    // both: with left edges 0 and 720 and right edge 2040, a spans two columns and b stands after
    // one empty column.
    ASSERT_EQ(TableCount(), 1);
    EXPECT_EQ(Grid(0), c.grid);
  }
}

TEST_F(RtfTableFixture, GridCalculator) {
  RtfTableGrid grid;
  // Equal values are kept, since each stands for a column of width 0. The list is in ascending
  // order, which the binary searches need.
  grid.Values = {0, 960, 960, 1920};
  // For a value that occurs more than once the left search gives the first index and the right
  // search the last, here 1 and 2.
  EXPECT_EQ(grid.BinarySearchLeft(960), 1);
  EXPECT_EQ(grid.BinarySearchRight(960), 2);
  // A value that is absent gives the complement of the index where it would be inserted: 500
  // belongs before index 1, so the result is ~1, which is -2. A result below 0 thus means not
  // found.
  EXPECT_EQ(grid.SearchIndex(500), ~1);
  EXPECT_EQ(grid.BinarySearchLeft(500), ~1);
  RtfTableGrid coarse;
  coarse.Values = {0, 960, 1920};
  // A value occurring twice in one grid and once in the other occurs twice in the result, not
  // three times, and swapping the grids changes nothing.
  EXPECT_EQ(RtfTableColumnsCalculator::MergeGrids(grid, coarse).Values, grid.Values);
  EXPECT_EQ(RtfTableColumnsCalculator::MergeGrids(coarse, grid).Values, grid.Values);

  // Calculate gives what merging the rows' grids one by one gives.
  RtfTable table(Main(), nullptr);
  // These two vectors own the rows and cells, while table.Rows and Cells hold plain pointers to
  // them. The objects stay in place when the vectors grow, as only the unique_ptrs move.
  std::vector<std::unique_ptr<RtfTableRow>> rows;
  std::vector<std::unique_ptr<RtfTableCell>> cells;
  const auto addRow = [&](int32_t left, std::vector<int32_t> rights) {
    rows.push_back(std::make_unique<RtfTableRow>(&table, Main()));
    rows.back()->Left = left;
    for (int32_t right : rights) {
      cells.push_back(std::make_unique<RtfTableCell>(rows.back().get()));
      cells.back()->Right = right;
      rows.back()->Cells.push_back(cells.back().get());
    }
    table.Rows.push_back(rows.back().get());
  };
  // Row grids after rounding: -120, 960, 2040 for this row; 0, 960, 960, 2040 for the second; 0,
  // 2040, 2040, 2040 for the third, where 1000 and 1190 lie before 2000 and so repeat it.
  addRow(-108, {1000, 2000});
  addRow(0, {1000, 1000, 2000});
  addRow(0, {2000, 1000, 1190});
  RtfTableGrid merged;
  // The merge starts from the same left value that Calculate is given below. It is not rounded, so
  // -108 stands in the result next to the -120 of the first row.
  merged.Values = {-108};
  for (const RtfTableRow* row : table.Rows)
    merged = RtfTableColumnsCalculator::MergeGrids(
        RtfTableColumnsCalculator::CalculateRowGrid(*row), merged);
  const RtfTableGrid calculated = RtfTableColumnsCalculator::Calculate(table, -108);
  EXPECT_EQ(calculated.Values, merged.Values);
  // Each value occurs as often as in the row that has it most often: 960 twice because of the
  // second row, 2040 three times because of the third.
  EXPECT_EQ(calculated.Values, (std::vector<int32_t>{-120, -108, 0, 960, 960, 2040, 2040, 2040}));

  addRow(0, {});
  EXPECT_THROW(RtfTableColumnsCalculator::Calculate(table, 0), core::Exception);
  // Cleared so that the next throw comes from a table without rows and not from the row without
  // cells.
  table.Rows.clear();
  EXPECT_THROW(RtfTableColumnsCalculator::Calculate(table, 0), core::Exception);
}

TEST_F(RtfTableFixture, WidthsBeforeAfterAndOfCells) {
  Read(
      Rtf("\\trowd\\cellx1440\\cellx2880\\intbl a\\cell b\\cell\\row"
          "\\trowd\\cellx1440\\cellx2880\\cellx4320\\intbl c\\cell d\\cell e\\cell\\row"));
  const TableRow& first = *TableAt(0).Rows().Items(0);
  EXPECT_EQ(first.Properties().WidthAfter().Type(), WidthUnitType::ModelUnits);
  EXPECT_EQ(first.Properties().WidthAfter().Value(), 1440);
  // Cell widths come from the unrounded boundaries.
  EXPECT_EQ(CellAt(0, 1, 2).Properties().PreferredWidth().Value(), 1440);

  model = DocumentModel::CreateNew();
  Read(Rtf(
      "\\trowd\\cellx2000\\intbl a\\cell\\row\\trowd\\trleft720\\cellx2000\\intbl b\\cell\\row"));
  // The width before stays 0 although b begins at 720, with an empty grid column in front of it.
  const WidthUnit& before = TableAt(0).Rows().Items(1)->Properties().WidthBefore();
  EXPECT_EQ(before.Type(), WidthUnitType::ModelUnits);
  EXPECT_EQ(before.Value(), 0);
  // This is 2000 - 720. With the rounded boundary 2040 it would be 1320, so widths are taken
  // before rounding.
  EXPECT_EQ(CellAt(0, 1, 0).Properties().PreferredWidth().Value(), 1280);

  // The indent is the smallest row left, unrounded.
  model = DocumentModel::CreateNew();
  Read(
      Rtf("\\trowd\\trleft-108\\cellx1000\\intbl a\\cell\\row\\trowd\\trleft200\\cellx1000\\intbl b"
          "\\cell\\row"));
  EXPECT_EQ(TableAt(0).GetTableProperties().TableIndent().Value(), -108);

  // A ModelUnits width after of 0 on the narrower row becomes 1.
  model = DocumentModel::CreateNew();
  // The keyword sets the unit of the width after but no value, so it counts as 0 and not as the
  // 1440 that the grid leaves.
  Read(
      Rtf("\\trowd\\trftsWidthA3\\cellx1440\\intbl a\\cell\\row"
          "\\trowd\\cellx1440\\cellx2880\\intbl b\\cell c\\cell\\row"));
  EXPECT_EQ(TableAt(0).Rows().Items(0)->Properties().WidthAfter().Value(), 1);

  // An Auto cell width is measured in a Fixed table and kept in an Autofit one.
  const struct {
    const char* row;
    WidthUnitType type;
    // The width expected of the first cell. Where the definition gives no usable one it is the
    // distance from the left edge: 2000 - 500 = 1500 in the sixth row. A given 500 is kept, and -5
    // becomes 0.
    int32_t value;
  } widths[] = {
      {"\\trowd\\clftsWidth1\\cellx2000", WidthUnitType::ModelUnits, 2000},
      {"\\trowd\\trautofit1\\clftsWidth1\\cellx2000", WidthUnitType::Auto, 0},
      {"\\trowd\\trautofit1\\cellx2000", WidthUnitType::ModelUnits, 2000},
      {"\\trowd\\clftsWidth3\\clwWidth500\\cellx2000", WidthUnitType::ModelUnits, 500},
      {"\\trowd\\clftsWidth3\\clwWidth-5\\cellx2000", WidthUnitType::ModelUnits, 0},
      {"\\trowd\\trleft500\\cellx2000", WidthUnitType::ModelUnits, 1500},
      {"\\trowd\\cellx1000\\cellx1000\\cellx2000", WidthUnitType::ModelUnits, 1000},
  };
  for (const auto& w : widths) {
    SCOPED_TRACE(w.row);
    model = DocumentModel::CreateNew();
    // Each row gets three cells of text: where there is one \cellx they all fold into cell 0, and
    // where there are three each keeps its own, so cell 0 takes the first definition either way.
    Read(Rtf(std::string(w.row) + "\\intbl a\\cell b\\cell c\\cell\\row"));
    const WidthUnit& width = CellAt(0, 0, 0).Properties().PreferredWidth();
    EXPECT_EQ(width.Type(), w.type);
    EXPECT_EQ(width.Value(), w.value);
  }
  // The middle cell of equal boundaries is 0 wide.
  EXPECT_EQ(CellAt(0, 0, 1).Properties().PreferredWidth().Value(), 0);
}

TEST_F(RtfTableFixture, HorizontalMergingDeletesAbsorbedCells) {
  const std::string props = "{\\*\\nesttableprops\\trowd\\cellx500\\nestrow}";
  // An absorbed cell disappears together with its paragraphs, so B and C are missing from the text
  // of the first case as well. A cell folded into its neighbour for lack of a definition keeps its
  // paragraphs, as in "A,B|C".
  const struct {
    std::string body;
    const char* layout;
    std::vector<std::string> grid;
    const char* text;
  } cases[] = {
      // The model keeps a merged cell's span where another row needs the columns.
      {"\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\clmrg\\cellx3000\\cellx4000"
       "\\intbl A\\cell B\\cell C\\cell D\\cell\\row",
       "A|D",
       {"ad"},
       "A|D|"},
      {"\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\clmrg\\cellx3000\\cellx4000"
       "\\intbl A\\cell B\\cell C\\cell D\\cell\\row"
       "\\trowd\\cellx1000\\cellx2000\\cellx3000\\cellx4000\\intbl e\\cell f\\cell g\\cell "
       "h\\cell\\row",
       "A|D/e|f|g|h",
       {"aaad", "efgh"},
       "A|D|e|f|g|h|"},
      // \clmgf after \clmrg keeps the continuation.
      {"\\trowd\\clmgf\\cellx1000\\clmrg\\clmgf\\cellx2000\\intbl A\\cell B\\cell\\row",
       "A",
       {"a"},
       "A|"},
      // A nested table in an absorbed cell is not made.
      {"\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\intbl A\\cell\\intbl\\itap2 X\\nestcell" +
           props + "\\pard\\intbl B\\cell\\row",
       "A",
       {"a"},
       "A|"},
      // Folding and merging in one row: the cells that remain are merged.
      {"\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\intbl A\\cell B\\cell C\\cell\\row",
       "A,B",
       {"b"},
       "A|B|"},
      // A nested table of a folded cell hangs in the cell it was folded into.
      {"\\trowd\\cellx1000\\cellx2000\\intbl\\itap2 X\\nestcell" + props +
           "\\pard\\intbl A\\cell B\\cell C\\cell\\row",
       "X,A,B|C ; >X",
       {"bc"},
       "X|A|B|C|"},
      // Merges in an earlier table move the paragraphs of the later ones.
      {"\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\intbl A\\cell B\\cell\\row\\pard P\\par"
       "\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\cellx3000\\intbl C\\cell D\\cell E\\cell\\row",
       "A ; C|E",
       {"a"},
       "A|P|C|E|"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    model = DocumentModel::CreateNew();
    Read(Rtf(c.body));
    EXPECT_EQ(Layout(), c.layout);
    // Only the first table is drawn as a grid; the others are covered by Layout(). A merged cell's
    // span of three columns shrinks to one if no other row divides them: "ad" alone, but "aaad"
    // above "efgh".
    EXPECT_EQ(Grid(0), c.grid);
    EXPECT_EQ(Narrow(Text()), c.text);
  }
}

// Row definitions in RTF, a check of the model that Read makes from them, and a description that
// names the case when it fails. The two tests that use it build different rows: one adds
// \cellx2000 to end the only cell, the other has \cellx1000 in the definitions and adds a second
// cell.
struct PropertyCase {
  const char* definitions;
  std::function<bool(const RtfTableFixture&)> holds;
  const char* what;
};

TEST_F(RtfTableFixture, TableRowAndCellKeywords) {
  const auto cell = [](const RtfTableFixture& f) -> const TableCellProperties& {
    return f.CellAt(0, 0, 0).Properties();
  };
  const auto row = [](const RtfTableFixture& f) -> const TableRowProperties& {
    return f.TableAt(0).Rows().Items(0)->Properties();
  };
  const auto table = [](const RtfTableFixture& f) -> const TableProperties& {
    return f.TableAt(0).GetTableProperties();
  };
  const PropertyCase cases[] = {
      {"\\clpadl100\\clpadt200",
       [&](const RtfTableFixture& f) {
         // The left keyword goes to the top margin and the top keyword to the left one. The indent
         // case below relies on this: \clpadt150 is the left margin there, and 200 + 150 = 350.
         return cell(f).CellMargins().Top().Value() == 100 &&
                cell(f).CellMargins().Left().Value() == 200;
       },
       "the cell's left and top padding keywords are crossed"},
      {"\\trpaddl100\\trpaddt200\\trpaddfl3",
       [&](const RtfTableFixture& f) {
         return table(f).CellMargins().Left().Value() == 100 &&
                table(f).CellMargins().Left().Type() == WidthUnitType::ModelUnits &&
                table(f).CellMargins().Top().Value() == 200;
       },
       "the table's are not"},
      {"\\trgaph108",
       [&](const RtfTableFixture& f) {
         const CellMargins& m = table(f).CellMargins();
         return m.Left().Value() == 108 && m.Right().Value() == 108 &&
                m.Right().Type() == WidthUnitType::ModelUnits;
       },
       "\\trgaph gives both side margins"},
      {"\\trgaph108\\trpaddl50\\trpaddfl3",
       [&](const RtfTableFixture& f) {
         // The right side has no margin of its own here and still does not get 108: one explicit
         // side margin is enough to set \trgaph aside for both.
         const CellMargins& m = table(f).CellMargins();
         return m.Left().Value() == 50 && m.Right().Value() != 108;
       },
       "an explicit margin wins over \\trgaph"},
      {"\\trrh-300",
       [&](const RtfTableFixture& f) {
         return row(f).Height().Type() == HeightUnitType::Exact &&
                row(f).Height().Value() == f.Twips(300);
       },
       "a negative height is exact"},
      {"\\trrh300",
       [&](const RtfTableFixture& f) { return row(f).Height().Type() == HeightUnitType::Minimum; },
       "a positive height is a minimum"},
      {"\\trrh0",
       [&](const RtfTableFixture& f) {
         return row(f).Height().Type() == HeightUnitType::Auto && row(f).Height().Value() == 0;
       },
       "a zero height is automatic"},
      {"\\trhdr\\trhdr0\\trkeep",
       [&](const RtfTableFixture& f) { return row(f).Header() && row(f).CantSplit(); },
       "a flag of 0 does not clear it"},
      {"\\trqc",
       [&](const RtfTableFixture& f) {
         return row(f).TableRowAlignment() == RichTextTableRowAlignment::Center;
       },
       "row alignment"},
      {"\\trautofit1\\trautofit2",
       [&](const RtfTableFixture& f) {
         return f.TableAt(0).TableLayout() == RichTextTableLayoutType::Autofit;
       },
       "\\trautofit2 changes nothing"},
      {"\\trautofit1\\trautofit",
       [&](const RtfTableFixture& f) {
         return f.TableAt(0).TableLayout() == RichTextTableLayoutType::Fixed;
       },
       "\\trautofit without a parameter is Fixed"},
      {"\\trwWidth5000\\trftsWidth3",
       [&](const RtfTableFixture& f) {
         return table(f).PreferredWidth().Type() == WidthUnitType::ModelUnits &&
                table(f).PreferredWidth().Value() == 5000;
       },
       "table width"},
      {"",
       [&](const RtfTableFixture& f) {
         return table(f).PreferredWidth().Type() == WidthUnitType::Auto;
       },
       "a Nil table width becomes Auto"},
      {"\\tblind300\\tblindtype3",
       [&](const RtfTableFixture& f) { return table(f).TableIndent().Value() == 300; },
       "an explicit indent stays"},
      {"\\trleft200\\clpadt150\\clpadft3",
       [&](const RtfTableFixture& f) { return table(f).TableIndent().Value() == 350; },
       "the indent adds the first cell's left margin"},
      {"\\trleft200\\clbrdrl\\brdrs\\brdrw60",
       [&](const RtfTableFixture& f) {
         // No cell margin is given here, so half the border's width is added to the 200 instead.
         // The width is read back from the cell because \brdrw60 is converted on the way.
         return table(f).TableIndent().Value() ==
                200 + f.CellAt(0, 0, 0).Properties().Borders().LeftBorder().Width() / 2;
       },
       "or half its left border"},
      {"\\tbllkhdrrows\\tbllknocolband\\tscbandsh2\\tscbandsv3",
       [&](const RtfTableFixture& f) {
         // The look is compared as a whole, so each of the two look keywords adds its own bit and
         // no other bit may be set.
         return table(f).TableLook() == (1 | 32) && table(f).TableStyleRowBandSize() == 2 &&
                table(f).TableStyleColBandSize() == 3;
       },
       "look and bands"},
      {"\\tabsnoovrlp1", [&](const RtfTableFixture& f) { return !table(f).IsTableOverlap(); },
       "no overlap"},
      {"\\trspdl20\\trspdt40\\trspdfl3",
       [&](const RtfTableFixture& f) {
         return table(f).CellSpacing().Value() == 40 &&
                table(f).CellSpacing().Type() == WidthUnitType::ModelUnits;
       },
       "the four spacing keywords set one value"},
      {"\\clvertalc\\cltxbtlr\\clNoWrap\\clFitText\\clhidemark",
       [&](const RtfTableFixture& f) {
         return cell(f).VerticalAlignment() == VerticalAlignment::Center &&
                cell(f).TextDirection() == TextDirection::BottomToTopLeftToRight &&
                cell(f).NoWrap() && cell(f).FitText() && cell(f).HideCellMark() &&
                cell(f).UseVerticalAlignment() && !cell(f).UseShading();
       },
       "cell settings, and only what differs from the defaults is marked set"},
      {"\\clcbpat2\\clcfpat1\\clshdng2500",
       [&](const RtfTableFixture& f) {
         return cell(f).BackgroundColor() == 0xFF0000FFu &&
                cell(f).ForegroundColor() == 0xFFFF0000u &&
                cell(f).Shading() != ShadingPattern::Clear;
       },
       "cell colours and shading"},
      {"\\clcbpat2\\clcbpat7",
       [&](const RtfTableFixture& f) { return cell(f).BackgroundColor() == 0xFF0000FFu; },
       "a colour beyond the table changes nothing"},
      {"\\clcbpat2\\clcbpat-1",
       [&](const RtfTableFixture& f) { return cell(f).BackgroundColor() == 0u; },
       "a negative colour is the empty colour"},
  };
  // The first semicolon ends entry 0 without a colour, so 1 is red and 2 is blue. Index 7 has no
  // entry.
  const char* const colors = "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";
  for (const PropertyCase& c : cases) {
    SCOPED_TRACE(c.what);
    model = DocumentModel::CreateNew();
    Read(Rtf(std::string(colors) + "\\trowd" + c.definitions + "\\cellx2000\\intbl a\\cell\\row"));
    ASSERT_EQ(TableCount(), 1);
    EXPECT_TRUE(c.holds(*this));
  }
}

TEST_F(RtfTableFixture, FloatingRowsAndFirstAndLastRowDefinitions) {
  // The position is returned by value, so a result stays valid when the next call replaces model.
  const auto floating = [&](const char* first, const char* second) {
    model = DocumentModel::CreateNew();
    Read(Rtf(std::string("\\trowd") + first + "\\cellx1000\\intbl a\\cell\\row\\trowd" + second +
             "\\cellx1000\\intbl b\\cell\\row"));
    return TableAt(0).GetTableProperties().FloatingPosition().Info();
  };
  // Both rows have to agree for the table to float. In the next check 1440 against 720 drops the
  // position to 0 and turns the wrapping off.
  TableFloatingPositionInfo same = floating("\\tposx1440\\tposy720", "\\tposx1440\\tposy720");
  EXPECT_EQ(same.TableHorizontalPosition(), Twips(1440));
  EXPECT_EQ(same.TableVerticalPosition(), Twips(720));
  EXPECT_EQ(same.TextWrapping(), TextWrapping::Around);
  TableFloatingPositionInfo differ = floating("\\tposx1440", "\\tposx720");
  EXPECT_EQ(differ.TableHorizontalPosition(), 0);
  EXPECT_EQ(differ.TextWrapping(), TextWrapping::Never);
  // A position of 0 alone does not make the table float, as the last of these checks shows; it
  // takes something else that differs from the default, here the centring and the margin anchor.
  TableFloatingPositionInfo zero = floating("\\tposx0\\tposxc\\tphmrg", "\\tposx0\\tposxc\\tphmrg");
  EXPECT_EQ(zero.HorizontalAlign(), HorizontalAlignMode::Center);
  EXPECT_EQ(zero.HorizontalAnchor(), HorizontalAnchorTypes::Margin);
  EXPECT_EQ(zero.TextWrapping(), TextWrapping::Around);
  EXPECT_EQ(floating("\\tposx0", "\\tposx0").TextWrapping(), TextWrapping::Never);

  // The first row that sets table-level values fixes them.
  const auto leftMargin = [&](const char* first, const char* second) {
    model = DocumentModel::CreateNew();
    Read(Rtf(std::string("\\trowd") + first + "\\cellx1000\\intbl a\\cell\\row\\trowd" + second +
             "\\cellx1000\\intbl b\\cell\\row"));
    return TableAt(0).GetTableProperties().CellMargins().Left().Value();
  };
  // The first row says nothing about margins, so the second may still set them; in the next check
  // the 100 of the first row stands and the 200 is dropped.
  EXPECT_EQ(leftMargin("", "\\trpaddl200\\trpaddfl3"), 200);
  EXPECT_EQ(leftMargin("\\trpaddl100\\trpaddfl3", "\\trpaddl200\\trpaddfl3"), 100);
}

TEST_F(RtfTableFixture, BorderKeywords) {
  const auto border = [](const RtfTableFixture& f, int32_t cell) -> const BorderBase& {
    return f.CellAt(0, 0, cell).Properties().Borders().TopBorder();
  };
  const PropertyCase cases[] = {
      {"\\clbrdrt\\brdrs\\brdrw15\\brdrcf1\\cellx1000",
       [&](const RtfTableFixture& f) {
         const BorderBase& b = border(f, 0);
         return b.Style() == BorderLineStyle::Single && b.Width() == f.Twips(15) &&
                b.Color() == 0xFFFF0000u;
       },
       "a selected cell border takes the line keywords"},
      {"\\clbrdrt\\cellx1000\\brdrs",
       [&](const RtfTableFixture& f) { return border(f, 1).Style() != BorderLineStyle::Single; },
       "\\cellx clears the selection"},
      {"\\brdrs\\cellx1000",
       [&](const RtfTableFixture& f) { return border(f, 0).Style() != BorderLineStyle::Single; },
       "without a selection nothing changes"},
      {"\\clbrdrt\\brdrs\\brdrw0\\cellx1000",
       [&](const RtfTableFixture& f) { return border(f, 0).Width() == 1; }, "\\brdrw0 is 1"},
      {"\\clbrdrt\\brdrs\\brdrw300\\cellx1000",
       [&](const RtfTableFixture& f) { return border(f, 0).Width() == f.Twips(255); },
       "\\brdrw300 is 255"},
      {"\\clbrdrt\\brdrw10\\brdrth\\cellx1000",
       [&](const RtfTableFixture& f) {
         // The order matters: \brdrw10 and then \brdrth doubles the 10, while \brdrth first has no
         // lasting effect on the width, since \brdrw10 sets it anew.
         return border(f, 0).Width() == 2 * f.Twips(10) &&
                border(f, 0).Style() == BorderLineStyle::Single;
       },
       "\\brdrth doubles the width so far"},
      {"\\clbrdrt\\brdrth\\brdrw10\\cellx1000",
       [&](const RtfTableFixture& f) { return border(f, 0).Width() == f.Twips(10); },
       "and a later width wins"},
      {"\\clbrdrt\\brdrs\\brdrcf1\\brdrcf-1\\brdrcf9\\cellx1000",
       [&](const RtfTableFixture& f) { return border(f, 0).Color() == 0xFFFF0000u; },
       "colours outside the table change nothing"},
      {"\\clbrdrt\\brdrart90\\cellx1000",
       [&](const RtfTableFixture& f) { return border(f, 0).Style() == BorderLineStyle::MapPins; },
       "\\brdrart90"},
      {"\\clbrdrt\\brdrart1\\cellx1000",
       [&](const RtfTableFixture& f) { return border(f, 0).Style() == BorderLineStyle::Apples; },
       "\\brdrart1"},
      {"\\clbrdrt\\brdrs\\brdrart0\\cellx1000",
       [&](const RtfTableFixture& f) { return border(f, 0).Style() == BorderLineStyle::None; },
       "\\brdrart0"},
      {"\\clbrdrt\\brdrs\\brdrart200\\cellx1000",
       [&](const RtfTableFixture& f) { return border(f, 0).Style() == BorderLineStyle::None; },
       "\\brdrart200"},
      {"\\cldglu\\brdrdb\\brsp20\\brdrsh\\brdrframe\\cellx1000",
       [&](const RtfTableFixture& f) {
         const BorderBase& b = f.CellAt(0, 0, 0).Properties().Borders().TopLeftDiagonalBorder();
         return b.Style() == BorderLineStyle::Double && b.Offset() == f.Twips(20) && b.Shadow() &&
                b.Frame();
       },
       "diagonal border with offset, shadow and frame"},
      {"\\trbrdrl\\brdrtbl\\brdrs\\cellx1000",
       [&](const RtfTableFixture& f) {
         // The \brdrs after \brdrtbl finds no border selected. If the selection had stayed, the
         // style would be Single.
         return f.TableAt(0).GetTableProperties().Borders().LeftBorder().Style() ==
                BorderLineStyle::None;
       },
       "\\brdrtbl sets None and clears the selection"},
      {"\\trbrdrh\\brdrtnthsg\\cellx1000",
       [&](const RtfTableFixture& f) {
         return f.TableAt(0).GetTableProperties().Borders().InsideHorizontalBorder().Style() ==
                BorderLineStyle::ThickThinSmallGap;
       },
       "\\brdrtnthsg is thick-thin"},
  };
  // Entry 0 is empty and entry 1 red, so for \brdrcf both -1 and 9 lie outside the table and the
  // red from before stays.
  const char* const colors = "{\\colortbl;\\red255\\green0\\blue0;}";
  for (const PropertyCase& c : cases) {
    SCOPED_TRACE(c.what);
    model = DocumentModel::CreateNew();
    // The \cellx2000 added here makes a second cell. It takes what a case writes after its own
    // \cellx1000, such as the \brdrs that must not reach a border.
    Read(Rtf(std::string(colors) + "\\trowd" + c.definitions +
             "\\cellx2000\\intbl a\\cell b\\cell\\row"));
    ASSERT_EQ(TableCount(), 1);
    EXPECT_TRUE(c.holds(*this));
  }
}

// Rows that repeat the definitions before them share them; each cell still gets exactly the
// values of its own definition, also after a nested table hands the keywords back to the
// outer row's last cell.
TEST_F(RtfTableFixture, RepeatedRowDefinitions) {
  const auto top = [this](int32_t row, int32_t cell) {
    return CellAt(0, row, cell).Properties().Borders().TopBorder().Style();
  };
  const auto bottom = [this](int32_t row, int32_t cell) {
    return CellAt(0, row, cell).Properties().Borders().BottomBorder().Style();
  };
  const std::string bordered = "\\clbrdrt\\brdrs\\cellx1000\\cellx2000";
  model = DocumentModel::CreateNew();
  // Two rows repeat one definition and the third has the same boundaries with the border on the
  // other cell. Were it taken for a repeat, the border would be on cell 0.
  Read(Rtf("\\trowd" + bordered + "\\intbl a\\cell b\\cell\\row" + "\\trowd" + bordered +
           "\\intbl c\\cell d\\cell\\row" +
           "\\trowd\\cellx1000\\clbrdrt\\brdrs\\cellx2000\\intbl e\\cell f\\cell\\row"));
  ASSERT_EQ(TableCount(), 1);
  ASSERT_EQ(TableAt(0).Rows().Count(), 3);
  const BorderLineStyle single = BorderLineStyle::Single;
  EXPECT_EQ(top(0, 0), single);
  EXPECT_NE(top(0, 1), single);
  EXPECT_EQ(top(1, 0), single);
  EXPECT_NE(top(1, 1), single);
  EXPECT_NE(top(2, 0), single);
  EXPECT_EQ(top(2, 1), single);

  model = DocumentModel::CreateNew();
  // The second row has the definition of the first and then, after its cell and the nested table,
  // gets \clbrdrb\brdrdb. That must change its last cell alone; if the rows still shared one set
  // of values, row 0 would turn Double as well. The \nonesttables group is meant for readers
  // without nested tables, and its \par adds no paragraph here.
  Read(
      Rtf("\\trowd\\clbrdrt\\brdrs\\cellx1000\\intbl a\\cell\\row"
          "\\trowd\\clbrdrt\\brdrs\\cellx1000\\pard\\intbl\\itap2 n\\nestcell"
          "{\\*\\nesttableprops\\trowd\\cellx500\\nestrow}{\\nonesttables\\par}"
          "\\pard\\intbl b\\cell\\clbrdrb\\brdrdb\\row"));
  ASSERT_EQ(Layout(), "a/n,b ; >n");
  EXPECT_EQ(top(0, 0), single);
  EXPECT_EQ(top(1, 0), single);
  EXPECT_NE(bottom(0, 0), BorderLineStyle::Double);
  EXPECT_EQ(bottom(1, 0), BorderLineStyle::Double);
}

}  // namespace
}  // namespace qv::wp
