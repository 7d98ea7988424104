/*
 * Builds the small pattern that fills the point where table borders meet. CreateCorner picks the
 * strongest of up to four borders, drops the arms that don't match its line, measures the corner
 * from the arms that are left and creates the class for the winner's line count. For two and three
 * lines CalculatePattern starts from a full cross and cuts it with one mask per arm present, so
 * the lines of the arms run into each other and the gaps between them stay open. The pattern
 * tables are built once and shared; a corner keeps a pattern of its own only when lines run in
 * both directions.
 */
#include "wordprocessor/layout/tables/table_corners.h"

#include <algorithm>

#include "wordprocessor/layout/boxes/box_visitors.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/tables/table_border_calculator.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

namespace {

// A pattern from rows of '1' (paint) and '0'.
CornerPattern CornerPatternOf(std::initializer_list<const char*> rows) {
  CornerPattern pattern;
  for (const char* row : rows) {
    std::vector<bool> cells;
    for (const char* c = row; *c; ++c) cells.push_back(*c == '1');
    pattern.push_back(std::move(cells));
  }
  return pattern;
}

const CornerPattern& SingleCellPattern() {
  // Built on first use and kept until the program ends, so a corner can hold a plain pointer to it
  // for its whole life.
  static const CornerPattern kPattern = CornerPatternOf({"1"});
  return kPattern;
}

// The bounds of one cell that covers the whole width or height; n cells need n + 1 bounds.
const std::vector<float>& WholeSpan() {
  static const std::vector<float> kSpan = {0, 1};
  return kSpan;
}

// Cell by cell; the result has the size of the current pattern.
void AndWithMask(CornerPattern& pattern, const CornerPattern& mask) {
  // A cell that the mask doesn't reach counts as '0' and is cleared, so a smaller mask can't cause
  // a read past its end.
  for (size_t i = 0; i < pattern.size(); ++i)
    for (size_t j = 0; j < pattern[i].size(); ++j)
      pattern[i][j] = pattern[i][j] && i < mask.size() && j < mask[i].size() && mask[i][j];
}

// The colour of the first arm present, left, top, right, bottom.
AlphaColor FirstArmColor(const BorderInfo* left, const BorderInfo* top, const BorderInfo* right,
                         const BorderInfo* bottom) {
  for (const BorderInfo* arm : {left, top, right, bottom})
    if (arm) return arm->Color();
  return 0;
}

// The larger width decides, so that the corner covers the thicker of two opposite arms.
int32_t LargestActualWidth(const BorderInfo* first, const BorderInfo* second) {
  return std::max(TableBorderCalculator::GetActualWidth(first),
                  TableBorderCalculator::GetActualWidth(second));
}

}  // namespace

const CornerPattern& CornerViewInfoBase::Pattern() const {
  // The shared table wins while it is set. Crossed corners leave it null and fill ownPattern_
  // instead, which is also what Crossed() tests.
  return sharedPattern_ ? *sharedPattern_ : ownPattern_;
}

void CornerViewInfoBase::Export(IDocumentLayoutExporter& exporter, int32_t x, int32_t y) {
  exporter.ExportTableBorderCorner(*this, x, y);
}

std::unique_ptr<CornerViewInfoBase> CornerViewInfoBase::CreateCorner(
    const DocumentModelUnitToLayoutUnitConverter& converter, const BorderInfo* borderAtLeft,
    const BorderInfo* borderAtTop, const BorderInfo* borderAtRight,
    const BorderInfo* borderAtBottom, int32_t cellSpacing) {
  return CreateCorner(CornerViewInfoType::Normal, converter, borderAtLeft, borderAtTop,
                      borderAtRight, borderAtBottom, cellSpacing);
}

std::unique_ptr<CornerViewInfoBase> CornerViewInfoBase::CreateCorner(
    CornerViewInfoType cornerType, const DocumentModelUnitToLayoutUnitConverter& converter,
    const BorderInfo* borderAtLeft, const BorderInfo* borderAtTop, const BorderInfo* borderAtRight,
    const BorderInfo* borderAtBottom, int32_t cellSpacing) {
  using Calculator = TableBorderCalculator;
  // The four borders are compared in a chain, the winner so far against the next one. The result
  // is one of the pointers passed in, and the direction test below depends on that.
  const BorderInfo* winner = Calculator::GetVerticalBorderSource(borderAtLeft, borderAtTop);
  winner = Calculator::GetVerticalBorderSource(winner, borderAtRight);
  winner = Calculator::GetVerticalBorderSource(winner, borderAtBottom);
  // With no border at all the corner has neither size nor lines, whatever the cell spacing is.
  if (!winner) return std::make_unique<NoneLineCornerViewInfo>(0.0f, 0.0f, cornerType);

  // Compares addresses, not values: the winner is horizontal when it is the very object passed as
  // the left or right border.
  const bool horizontal = winner == borderAtLeft || winner == borderAtRight;
  // An arm that doesn't look like the winner is treated as absent from here on: it adds no lines
  // to the pattern. The original arguments are still needed below to measure the corner.
  auto joined = [&](const BorderInfo* arm, bool sameDirection) {
    return Calculator::IsVisuallyAdjacentBorder(arm, winner, sameDirection) ? arm : nullptr;
  };
  const BorderInfo* left = joined(borderAtLeft, horizontal);
  const BorderInfo* right = joined(borderAtRight, horizontal);
  const BorderInfo* top = joined(borderAtTop, !horizontal);
  const BorderInfo* bottom = joined(borderAtBottom, !horizontal);

  int32_t width = 0;
  // The width comes from the vertical arms, because they are what crosses the corner from top to
  // bottom. Joined arms go first; without them the vertical borders that did not join still set
  // the width, so that the corner fills the space between them.
  if (top || bottom) {
    width = LargestActualWidth(top, bottom);
  } else {
    width = LargestActualWidth(borderAtTop, borderAtBottom);
    if (width == 0) {
      // No vertical border has a width here, so the corner reaches half way into the cell spacing:
      // a spacing of 30 gives a width of 15. The type then tells which end of a horizontal line
      // this is: with a border at the left the line ends here, otherwise it starts here.
      width = cellSpacing / 2;
      if (cellSpacing > 0)
        cornerType = borderAtLeft ? CornerViewInfoType::OuterHorizontalEnd
                                  : CornerViewInfoType::OuterHorizontalStart;
    }
  }
  int32_t height = 0;
  // The same steps for the height, turned by 90 degrees: the horizontal arms set it, and the
  // fallback marks the end or the start of a vertical line. It runs after the width, so its type
  // replaces the one chosen there.
  if (left || right) {
    height = LargestActualWidth(left, right);
  } else {
    height = LargestActualWidth(borderAtLeft, borderAtRight);
    if (height == 0) {
      height = cellSpacing / 2;
      if (cellSpacing > 0)
        cornerType = borderAtTop ? CornerViewInfoType::OuterVerticalEnd
                                 : CornerViewInfoType::OuterVerticalStart;
    }
  }
  // Widths and spacing are in model units up to here; the corner itself keeps layout units as
  // fractions.
  const float layoutWidth = converter.ToLayoutUnits(static_cast<float>(width));
  const float layoutHeight = converter.ToLayoutUnits(static_cast<float>(height));
  // The winner alone decides the number of lines; the joined arms have been matched to it above.
  switch (Calculator::GetLineCount(winner)) {
    case 1:
      return std::make_unique<SingleLineCornerViewInfo>(left, top, right, bottom, layoutWidth,
                                                        layoutHeight, cornerType);
    case 2:
      return std::make_unique<DoubleLineCornerViewInfo>(left, top, right, bottom, layoutWidth,
                                                        layoutHeight, cornerType);
    case 3:
      return std::make_unique<TripleLineCornerViewInfo>(left, top, right, bottom, layoutWidth,
                                                        layoutHeight, cornerType);
    default:
      // Any other line count gives a corner that keeps its measured size but draws nothing.
      return std::make_unique<NoneLineCornerViewInfo>(layoutWidth, layoutHeight, cornerType);
  }
}

SingleLineCornerViewInfo::SingleLineCornerViewInfo(const BorderInfo* left, const BorderInfo* top,
                                                   const BorderInfo* right,
                                                   const BorderInfo* bottom, float width,
                                                   float height, CornerViewInfoType cornerType)
    : CornerViewInfoBase(width, height, cornerType),
      color_(FirstArmColor(left, top, right, bottom)) {
  // One painted cell over the whole corner, whichever arms are present; they affect only the
  // colour.
  sharedPattern_ = &SingleCellPattern();
  widths_ = WholeSpan();
  heights_ = WholeSpan();
}

// The pattern can't be worked out here: the table getters are pure virtual in this class, and the
// derived part does not exist yet while this constructor runs.
MultiLineCornerViewInfoBase::MultiLineCornerViewInfoBase(
    const BorderInfo* left, const BorderInfo* top, const BorderInfo* right,
    const BorderInfo* bottom, float width, float height, CornerViewInfoType cornerType)
    : CornerViewInfoBase(width, height, cornerType),
      color_(FirstArmColor(left, top, right, bottom)) {}

// Chooses the pattern and the cell bounds from the arms that are present. Lines in a single
// direction use a shared table; lines in both directions get a pattern of their own, cut out of
// the cross.
void MultiLineCornerViewInfoBase::CalculatePattern(const BorderInfo* left, const BorderInfo* top,
                                                   const BorderInfo* right,
                                                   const BorderInfo* bottom) {
  // Joined arms share the winner's drawn width and line count, so either arm of a direction can
  // supply the bounds of its lines.
  const BorderInfo* vertical = top ? top : bottom;
  const BorderInfo* horizontal = left ? left : right;
  // Only vertical lines: the columns follow the border's lines and gaps, and a single row spans
  // the full height.
  if (!left && !right) {
    widths_ = TableBorderCalculator::GetDrawingCompoundArray(vertical);
    heights_ = WholeSpan();
    sharedPattern_ = &GetVerticalLinesPattern();
    return;
  }
  if (!top && !bottom) {
    widths_ = WholeSpan();
    heights_ = TableBorderCalculator::GetDrawingCompoundArray(horizontal);
    sharedPattern_ = &GetHorizontalLinesPattern();
    return;
  }
  // Each mask opens the gaps on the side where its arm enters. Double lines with a left and a top
  // arm: the cross 111/101/111 becomes 111/001/111 with the left mask and 101/001/111 with the top
  // mask. The outer line then turns the corner along the right and bottom edges, and the inner one
  // is left as the single cell at the top left.
  ownPattern_ = GetCrossPattern();
  if (left) AndWithMask(ownPattern_, GetLeftArmMask());
  if (right) AndWithMask(ownPattern_, GetRightArmMask());
  if (top) AndWithMask(ownPattern_, GetTopArmMask());
  if (bottom) AndWithMask(ownPattern_, GetBottomArmMask());
  widths_ = TableBorderCalculator::GetDrawingCompoundArray(vertical);
  heights_ = TableBorderCalculator::GetDrawingCompoundArray(horizontal);
}

namespace {

// Even rows and columns are lines and odd ones are gaps. An arm mask clears the gap cell at the
// edge where the arm comes in: LeftArm clears row 1, column 0, so the gap of the left border runs
// on into the corner.
struct DoubleCornerTables {
  CornerPattern Vertical = CornerPatternOf({"101"});
  CornerPattern Horizontal = CornerPatternOf({"1", "0", "1"});
  CornerPattern Cross = CornerPatternOf({"111", "101", "111"});
  CornerPattern LeftArm = CornerPatternOf({"111", "011", "111"});
  CornerPattern RightArm = CornerPatternOf({"111", "110", "111"});
  CornerPattern TopArm = CornerPatternOf({"101", "111", "111"});
  CornerPattern BottomArm = CornerPatternOf({"111", "111", "101"});
};
const DoubleCornerTables& DoubleTables() {
  static const DoubleCornerTables kTables;
  return kTables;
}

// The same scheme with three lines (0, 2, 4) and two gaps (1, 3). An arm mask therefore clears two
// edge cells. The No masks are for absent arms and clear one cell beside the centre.
struct TripleCornerTables {
  CornerPattern Vertical = CornerPatternOf({"10101"});
  CornerPattern Horizontal = CornerPatternOf({"1", "0", "1", "0", "1"});
  CornerPattern Cross = CornerPatternOf({"11111", "10101", "11111", "10101", "11111"});
  CornerPattern LeftArm = CornerPatternOf({"11111", "01111", "11111", "01111", "11111"});
  CornerPattern RightArm = CornerPatternOf({"11111", "11110", "11111", "11110", "11111"});
  CornerPattern TopArm = CornerPatternOf({"10101", "11111", "11111", "11111", "11111"});
  CornerPattern BottomArm = CornerPatternOf({"11111", "11111", "11111", "11111", "10101"});
  CornerPattern NoLeft = CornerPatternOf({"11111", "11111", "10111", "11111", "11111"});
  CornerPattern NoRight = CornerPatternOf({"11111", "11111", "11101", "11111", "11111"});
  CornerPattern NoTop = CornerPatternOf({"11111", "11011", "11111", "11111", "11111"});
  CornerPattern NoBottom = CornerPatternOf({"11111", "11111", "11111", "11011", "11111"});
};
const TripleCornerTables& TripleTables() {
  static const TripleCornerTables kTables;
  return kTables;
}

}  // namespace

DoubleLineCornerViewInfo::DoubleLineCornerViewInfo(const BorderInfo* left, const BorderInfo* top,
                                                   const BorderInfo* right,
                                                   const BorderInfo* bottom, float width,
                                                   float height, CornerViewInfoType cornerType)
    : MultiLineCornerViewInfoBase(left, top, right, bottom, width, height, cornerType) {
  // Called from the constructor of the final class, so the virtual getters already resolve to the
  // double line tables.
  CalculatePattern(left, top, right, bottom);
}
const CornerPattern& DoubleLineCornerViewInfo::GetVerticalLinesPattern() const {
  return DoubleTables().Vertical;
}
const CornerPattern& DoubleLineCornerViewInfo::GetHorizontalLinesPattern() const {
  return DoubleTables().Horizontal;
}
const CornerPattern& DoubleLineCornerViewInfo::GetCrossPattern() const {
  return DoubleTables().Cross;
}
const CornerPattern& DoubleLineCornerViewInfo::GetLeftArmMask() const {
  return DoubleTables().LeftArm;
}
const CornerPattern& DoubleLineCornerViewInfo::GetRightArmMask() const {
  return DoubleTables().RightArm;
}
const CornerPattern& DoubleLineCornerViewInfo::GetTopArmMask() const {
  return DoubleTables().TopArm;
}
const CornerPattern& DoubleLineCornerViewInfo::GetBottomArmMask() const {
  return DoubleTables().BottomArm;
}

TripleLineCornerViewInfo::TripleLineCornerViewInfo(const BorderInfo* left, const BorderInfo* top,
                                                   const BorderInfo* right,
                                                   const BorderInfo* bottom, float width,
                                                   float height, CornerViewInfoType cornerType)
    : MultiLineCornerViewInfoBase(left, top, right, bottom, width, height, cornerType) {
  CalculatePattern(left, top, right, bottom);
}
// Adds a step that double lines don't need: three lines have a middle one, and it has to stop at
// the centre on a side without an arm.
void TripleLineCornerViewInfo::CalculatePattern(const BorderInfo* left, const BorderInfo* top,
                                                const BorderInfo* right, const BorderInfo* bottom) {
  MultiLineCornerViewInfoBase::CalculatePattern(left, top, right, bottom);
  // Lines in one direction point at a shared table, which is complete as it stands and must not be
  // changed.
  if (!Crossed()) return;
  const TripleCornerTables& tables = TripleTables();
  // Left, top and bottom arms without a right one: the base step leaves
  // 10101/00101/11111/00101/10101, where the middle horizontal line would run on to the right
  // edge. NoRight clears row 2, column 3, which gives 11101 there, and the gap beside the unbroken
  // right line stays open.
  if (!left) AndWithMask(ownPattern_, tables.NoLeft);
  if (!right) AndWithMask(ownPattern_, tables.NoRight);
  if (!top) AndWithMask(ownPattern_, tables.NoTop);
  if (!bottom) AndWithMask(ownPattern_, tables.NoBottom);
}
const CornerPattern& TripleLineCornerViewInfo::GetVerticalLinesPattern() const {
  return TripleTables().Vertical;
}
const CornerPattern& TripleLineCornerViewInfo::GetHorizontalLinesPattern() const {
  return TripleTables().Horizontal;
}
const CornerPattern& TripleLineCornerViewInfo::GetCrossPattern() const {
  return TripleTables().Cross;
}
const CornerPattern& TripleLineCornerViewInfo::GetLeftArmMask() const {
  return TripleTables().LeftArm;
}
const CornerPattern& TripleLineCornerViewInfo::GetRightArmMask() const {
  return TripleTables().RightArm;
}
const CornerPattern& TripleLineCornerViewInfo::GetTopArmMask() const {
  return TripleTables().TopArm;
}
const CornerPattern& TripleLineCornerViewInfo::GetBottomArmMask() const {
  return TripleTables().BottomArm;
}

}  // namespace qv::wp
