// Table borders once laid out: drawn widths and line counts by style, which of two borders
// on one edge is drawn, the corners where borders meet (joined arms, sizes, patterns), the
// cells found by grid column, and the segments of the line between two rows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "wordprocessor/layout/tables/table_corners.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_border_calculator.h"
#include "wordprocessor/model/tables/table_cell_horizontal_border_calculator.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_cell_vertical_border_calculator.h"
#include "wordprocessor/model/tests/tables/ascii_table_fixtures.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {
namespace {

using Style = BorderLineStyle;
using Calculator = TableBorderCalculator;

std::string PatternText(const CornerPattern& pattern) {
  std::string text;
  for (const auto& row : pattern) {
    if (!text.empty()) text += '/';
    for (const bool cell : row) text += cell ? '1' : '0';
  }
  return text;
}

TEST(TableBorderCalculatorTest, StylesDrawTheirWidthInTheirLines) {
  const struct {
    Style style;
    int32_t width, drawn, lines;
  } cases[] = {
      {Style::Single, 10, 10, 1},
      {Style::Double, 10, 30, 2},
      {Style::Triple, 4, 20, 3},
      {Style::ThinThickSmallGap, 8, 10, 2},
      {Style::ThinThickThinLargeGap, 8, 20, 3},
      {Style::ThreeDEmboss, 8, 12, 2},
      {Style::Apples, 7, 7, 1},
      {Style::ZigZagStitch, 7, 7, 1},
      {Style::None, 10, 0, 0},
      {Style::Nil, 10, 0, 0},
      {Style::Disabled, 10, 0, 0},
  };
  for (const auto& c : cases) {
    const BorderInfo border(c.style, 0, c.width);
    EXPECT_EQ(Calculator::GetActualWidth(&border), c.drawn) << static_cast<int>(c.style);
    EXPECT_EQ(Calculator::GetLineCount(&border), c.lines) << static_cast<int>(c.style);
  }
  EXPECT_EQ(Calculator::GetDrawingCompoundArray(Style::Double),
            (std::vector<float>{0.0f, 1.0f / 3, 2.0f / 3, 1.0f}));
  EXPECT_EQ(Calculator::GetDrawingCompoundArray(Style::ThinThickSmallGap),
            (std::vector<float>{0.0f, 0.1f, 0.2f, 1.0f}));
  EXPECT_EQ(Calculator::GetDrawingCompoundArray(Style::Apples), (std::vector<float>{0.0f, 1.0f}));
  EXPECT_TRUE(Calculator::GetDrawingCompoundArray(Style::Disabled).empty());
}

TEST(TableBorderCalculatorTest, ConflictsGoToTheHeavierThenTheHigherStyleThenTheDarker) {
  const BorderInfo disabled(Style::Disabled, 0, 0);
  const BorderInfo none(Style::None, 0, 40);
  const BorderInfo thinSingle(Style::Single, 0, 2);
  const BorderInfo wideSingle(Style::Single, 0, 80);
  const BorderInfo doubleLine(Style::Double, 0, 2);  // weight 4 * 2 lines
  const BorderInfo thick(Style::Thick, 0, 2);        // weight 3 * 1 line
  const BorderInfo apples(Style::Apples, 0, 2);      // an art border weighs its ordinal
  const BorderInfo blue(Style::Single, 0x0000FF, 2);
  const BorderInfo red(Style::Single, 0xFF0000, 2);
  const BorderInfo blueAgain(Style::Single, 0x0000FF, 2);
  const struct {
    const BorderInfo *first, *second, *winner;
  } cases[] = {
      {&disabled, &apples, &disabled},
      {&apples, &disabled, &disabled},
      {&none, &thinSingle, &thinSingle},
      {nullptr, &none, &none},
      {&none, nullptr, &none},
      {nullptr, nullptr, nullptr},
      {&wideSingle, &doubleLine, &doubleLine},  // the width plays no part
      {&thick, &doubleLine, &doubleLine},
      {&doubleLine, &apples, &apples},
      // Equal weight and style: red + blue + 2 green ties at 255, blue + 2 green is 255
      // against 0, so red is darker.
      {&blue, &red, &red},
      {&red, &blue, &red},
      {&blue, &blueAgain, &blue},
      {&blueAgain, &blue, &blueAgain},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(Calculator::GetVerticalBorderSource(cases[i].first, cases[i].second), cases[i].winner)
        << i;
}

TEST(TableBorderCalculatorTest, BordersJoinWhenTheyLookAlike) {
  const BorderInfo single(Style::Single, 0, 10);
  const BorderInfo thick(Style::Thick, 0, 10);
  const BorderInfo wide(Style::Single, 0, 20);
  const BorderInfo doubleLine(Style::Double, 0, 10);
  const BorderInfo none(Style::None, 0, 10);
  EXPECT_TRUE(Calculator::IsVisuallyAdjacentBorder(&single, &single, true));
  EXPECT_TRUE(Calculator::IsVisuallyAdjacentBorder(&none, &none, true));  // the same object
  EXPECT_FALSE(Calculator::IsVisuallyAdjacentBorder(&single, nullptr, false));
  EXPECT_FALSE(Calculator::IsVisuallyAdjacentBorder(&single, &none, false));
  EXPECT_FALSE(Calculator::IsVisuallyAdjacentBorder(&single, &wide, false));
  EXPECT_FALSE(Calculator::IsVisuallyAdjacentBorder(&single, &doubleLine, false));
  EXPECT_TRUE(Calculator::IsVisuallyAdjacentBorder(&single, &thick, false));
  EXPECT_FALSE(Calculator::IsVisuallyAdjacentBorder(&single, &thick, true));
}

TEST(TableCornerTest, CornersJoinTheArmsLikeTheWinner) {
  const DocumentModelTwipsToLayoutTwipsConverter converter;
  const BorderInfo doubleBlue(Style::Double, 0x0000FF, 10);
  const BorderInfo doubleRed(Style::Double, 0xFF0000, 10);
  const BorderInfo single(Style::Single, 0x00FF00, 10);
  const BorderInfo triple(Style::Triple, 0x112233, 4);

  // A double line crossing a double line: only the four line-by-line cells are painted.
  auto cross = CornerViewInfoBase::CreateCorner(converter, &doubleBlue, &doubleRed, &doubleBlue,
                                                &doubleRed, 0);
  ASSERT_NE(dynamic_cast<DoubleLineCornerViewInfo*>(cross.get()), nullptr);
  EXPECT_EQ(PatternText(cross->Pattern()), "101/000/101");
  EXPECT_EQ(cross->Width(), 30);
  EXPECT_EQ(cross->Height(), 30);
  EXPECT_EQ(cross->Color(), 0x0000FFu);  // the first joined arm, from the left
  EXPECT_EQ(cross->Widths(), Calculator::GetDrawingCompoundArray(Style::Double));

  // A single vertical arm does not join a double horizontal winner: lines in one direction.
  auto tee =
      CornerViewInfoBase::CreateCorner(converter, &doubleRed, nullptr, &doubleRed, &single, 0);
  EXPECT_EQ(PatternText(tee->Pattern()), "1/0/1");
  EXPECT_EQ(tee->Width(), 10);  // the arms passed in, as none joins
  EXPECT_EQ(tee->Height(), 30);

  // A lone left arm: half the cell spacing wide, an outer end.
  auto lone = CornerViewInfoBase::CreateCorner(converter, &single, nullptr, nullptr, nullptr, 72);
  ASSERT_NE(dynamic_cast<SingleLineCornerViewInfo*>(lone.get()), nullptr);
  EXPECT_EQ(lone->Width(), 36);
  EXPECT_EQ(lone->Height(), 10);
  EXPECT_EQ(lone->CornerType(), CornerViewInfoType::OuterHorizontalEnd);
  EXPECT_EQ(PatternText(lone->Pattern()), "1");
  auto loneRight =
      CornerViewInfoBase::CreateCorner(converter, nullptr, nullptr, &single, nullptr, 72);
  EXPECT_EQ(loneRight->CornerType(), CornerViewInfoType::OuterHorizontalStart);
  auto loneTop = CornerViewInfoBase::CreateCorner(converter, nullptr, &single, nullptr, nullptr, 0);
  EXPECT_EQ(loneTop->CornerType(), CornerViewInfoType::Normal);  // no spacing, no outer type
  EXPECT_EQ(loneTop->Height(), 0);

  // A triple corner with left, top and bottom arms: the cross, three arm masks and the
  // mask of the missing right arm.
  auto three = CornerViewInfoBase::CreateCorner(converter, &triple, &triple, nullptr, &triple, 0);
  ASSERT_NE(dynamic_cast<TripleLineCornerViewInfo*>(three.get()), nullptr);
  EXPECT_EQ(PatternText(three->Pattern()), "10101/00101/11101/00101/10101");

  // Nothing, or only lines that draw nothing: no corner to paint.
  auto nothing = CornerViewInfoBase::CreateCorner(converter, nullptr, nullptr, nullptr, nullptr, 0);
  EXPECT_FALSE(nothing->HasLines());
  const BorderInfo none(Style::None, 0, 10);
  EXPECT_FALSE(
      CornerViewInfoBase::CreateCorner(converter, &none, &none, nullptr, nullptr, 0)->HasLines());
}

class TableBorderSegmentsFixture : public ::testing::Test {
 protected:
  TableBorderSegmentsFixture()
      : model(DocumentModel::CreateNew()), story(static_cast<PieceTable*>(model->MainPart())) {}
  // The layout grid as the model's, as the tables controller sets it for a plain grid.
  static void UseModelGridForLayout(Table& table) {
    table.ForEachRow([](TableRow& row) {
      row.LayoutProperties().GridBefore = row.GridBefore();
      row.LayoutProperties().GridAfter = row.GridAfter();
      row.Cells().ForEach(
          [](TableCell& cell) { cell.LayoutProperties().ColumnSpan = cell.ColumnSpan(); });
    });
  }
  // "start-end:above,below" per segment, '-' for a missing cell.
  static std::string Segments(const test::AsciiTable& table,
                              const HorizontalCellBordersInfoList& list) {
    std::string text;
    for (const HorizontalCellBordersInfo& segment : list) {
      if (!text.empty()) text += ' ';
      text += std::to_string(segment.StartColumnIndex) + "-" +
              std::to_string(segment.EndColumnIndex()) + ":" + Letter(table, segment.AboveCell) +
              Letter(table, segment.BelowCell);
    }
    return text;
  }
  static char Letter(const test::AsciiTable& table, const TableCell* cell) {
    if (!cell) return '-';
    for (int32_t r = 0; r < table.Get()->Rows().Count(); ++r)
      for (int32_t c = 0; c < table.Get()->Rows().Items(r)->Cells().Count(); ++c)
        if (table.Cell(r, c) == cell) return static_cast<char>('a' + r * 4 + c);
    return '?';
  }

  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
};

TEST_F(TableBorderSegmentsFixture, CellsAreFoundByGridColumn) {
  test::AsciiTable table(story, {".aaabcc", "dddeeee", "FFggggg", "FFhhhhh"});
  UseModelGridForLayout(*table.Get());
  using Vertical = TableCellVerticalBorderCalculator;
  const TableRow& first = *table.Get()->Rows().Items(0);
  EXPECT_EQ(Vertical::GetCellsByIntervalColumnIndex(first, 2, 5),
            (std::vector<TableCell*>{table.Cell(0, 0), table.Cell(0, 1), table.Cell(0, 2)}));
  EXPECT_EQ(Vertical::GetCellByColumnIndex(first, 0), nullptr);
  EXPECT_EQ(Vertical::GetCellByColumnIndex(first, 4), table.Cell(0, 1));
  EXPECT_EQ(Vertical::GetCellByEndColumnIndex(first, 3), table.Cell(0, 0));
  EXPECT_EQ(Vertical::GetCellByEndColumnIndex(first, 5), table.Cell(0, 1));
  EXPECT_EQ(Vertical::GetCellByStartColumnIndex(first, 2, true), table.Cell(0, 1));
  EXPECT_EQ(Vertical::GetCellByStartColumnIndex(first, 7, true), nullptr);
  EXPECT_EQ(Vertical::GetStartColumnIndex(*table.Cell(0, 2), true), 5);
  EXPECT_EQ(Vertical::GetVerticalSpanCells(*table.Cell(2, 0), true),
            (std::vector<TableCell*>{table.Cell(2, 0), table.Cell(3, 0)}));
  EXPECT_EQ(Vertical::GetVerticalSpanCells(*table.Cell(3, 0), true).size(), 1u);

  // The widest effective left border over the merged cells.
  table.Cell(2, 0)->Properties().Borders().LeftBorder().SetStyle(Style::Single);
  table.Cell(2, 0)->Properties().Borders().LeftBorder().SetWidth(10);
  table.Cell(3, 0)->Properties().Borders().LeftBorder().SetStyle(Style::Double);
  table.Cell(3, 0)->Properties().Borders().LeftBorder().SetWidth(10);
  EXPECT_EQ(Vertical::GetLeftBorderWidth(*table.Cell(2, 0), true), 30);
}

TEST_F(TableBorderSegmentsFixture, TheLineBetweenTwoRowsComesInSegments) {
  test::AsciiTable table(story, {"..aabb", "ccccdd", "EEffgg", "EEhhhh"});
  UseModelGridForLayout(*table.Get());
  TableCellHorizontalBorderCalculator calculator(*table.Get());
  const TableRowCollection& rows = table.Get()->Rows();
  // Above the first row: only lower cells, each with its top border.
  const HorizontalCellBordersInfoList top = calculator.GetTopBorders(*rows.Items(0));
  EXPECT_EQ(Segments(table, top), "2-3:-a 4-5:-b");
  EXPECT_EQ(top[0].Border, &table.Cell(0, 0)->GetActualTopCellBorder());
  // The upper row starts two columns later: first a segment with only the lower cell.
  EXPECT_EQ(Segments(table, calculator.GetBottomBorders(*rows.Items(0))), "0-1:-e 2-3:ae 4-5:bf");
  EXPECT_EQ(Segments(table, calculator.GetBottomBorders(*rows.Items(1))), "0-1:ei 2-3:ej 4-5:fk");
  // Across the vertical merge nothing is drawn.
  const HorizontalCellBordersInfoList merged = calculator.GetTopBorders(*rows.Items(3));
  EXPECT_EQ(Segments(table, merged), "0-1:im 2-3:jn 4-5:kn");
  EXPECT_EQ(merged[0].Border, nullptr);
  EXPECT_NE(merged[1].Border, nullptr);
  const HorizontalCellBordersInfoList bottom = calculator.GetBottomBorders(*rows.Items(3));
  EXPECT_EQ(Segments(table, bottom), "0-1:m- 2-5:n-");
  EXPECT_EQ(bottom[1].Border, &table.Cell(3, 1)->GetActualBottomCellBorder());

  // The heavier of the upper cell's bottom and the lower cell's top is drawn.
  table.Cell(1, 1)->Properties().Borders().BottomBorder().SetStyle(Style::Double);
  table.Cell(1, 1)->Properties().Borders().BottomBorder().SetWidth(10);
  const HorizontalCellBordersInfoList heavier = calculator.GetBottomBorders(*rows.Items(1));
  EXPECT_EQ(heavier[2].Border->Style(), Style::Double);
  EXPECT_EQ(heavier[2].Border, &table.Cell(1, 1)->GetActualBottomCellBorder());
}

TEST_F(TableBorderSegmentsFixture, IteratorsRefuseWhatNoWellFormedTableAsks) {
  test::AsciiTable table(story, {"aabb"});
  UseModelGridForLayout(*table.Get());
  EXPECT_THROW(TableCellBorderIterator(nullptr, nullptr), RichTextException);
  TableCellEmptyIterator empty;
  EXPECT_TRUE(empty.EndOfRow());
  EXPECT_FALSE(empty.MoveNextCell());
  EXPECT_THROW(empty.SetStartColumnIndex(0), RichTextException);
  TableCellIterator cells(*table.Get()->Rows().Items(0));
  ASSERT_TRUE(cells.MoveNextCell());
  cells.SetStartColumnIndex(3);
  EXPECT_EQ(cells.CurrentCell(), table.Cell(0, 1));
  EXPECT_THROW(cells.SetStartColumnIndex(2), RichTextException);
  cells.SetStartColumnIndex(9);  // past the row: stops at its end
  EXPECT_TRUE(cells.EndOfRow());
  EXPECT_EQ(cells.CurrentCell(), nullptr);
}

}  // namespace
}  // namespace qv::wp
