// The widths calculators: a cell's narrowest and widest extent with margins, borders and
// spacing, measured from its paragraphs' boxes and its nested tables.
#include <algorithm>
#include <climits>
#include <vector>

#include "wordprocessor/model/base/layout_boxes.h"
#include "wordprocessor/model/base/layout_interfaces.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/story/simple_document_model.h"
#include "wordprocessor/model/story/simple_paragraphs.h"
#include "wordprocessor/model/story/simple_piece_table.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_border_calculator.h"
#include "wordprocessor/model/tables/table_calculator.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

namespace {

// Saturates instead of wrapping: callers add or multiply in 64 bits and bring the result back
// here, so an extreme document value ends at the int32 limit and does not change sign.
int32_t WidthsClamp32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Grid positions past this are taken as this one: no table has that many columns, and a
// hostile grid-before must not make the totals array huge.
constexpr int32_t kWidthsMaxGridColumn = 1 << 14;

}  // namespace

// Orders positions by last column first, then by span. CalculateTotalContentWidth depends on this:
// a cell that ends just before column n is visited ahead of a cell that starts at n, so the
// starting total it reads is already final.
int32_t ColumnWidthInfoDictionary::CellPositionComparer(const CellPosition& position1,
                                                        const CellPosition& position2) {
  // The difference is taken in 64 bits because two far-apart int32 columns could overflow a plain
  // subtraction and reverse the order.
  const int64_t last =
      static_cast<int64_t>(position1.LastColumnIndex()) - position2.LastColumnIndex();
  if (last != 0) return last < 0 ? -1 : 1;
  return position1.ColumnSpan < position2.ColumnSpan
             ? -1
             : (position1.ColumnSpan > position2.ColumnSpan);
}

// Keeps one entry per grid position. Cells of different rows with the same first column and span
// are merged by the larger width, so the row order does not matter.
void ColumnWidthInfoDictionary::Register(int32_t firstColumnIndex, int32_t columnSpan,
                                         const WidthsInfo& cellWidths) {
  // A negative first column becomes 0 and a span below 1 becomes 1, which keeps the position
  // usable as an index into the totals array.
  const CellPosition key =
      CellPosition::Create(std::clamp(firstColumnIndex, 0, kWidthsMaxGridColumn),
                           std::clamp(columnSpan, 1, kWidthsMaxGridColumn));
  const WidthsContentInfo widths =
      WidthsContentInfo::Create(cellWidths.MinWidth, cellWidths.MaxWidth);
  auto [it, added] = innerDictionary_.emplace(key, widths);
  if (!added) it->second = WidthsContentInfo::Max(it->second, widths);
  containsCellWithSpan_ = containsCellWithSpan_ || columnSpan > 1;
}

// Finds the widest path through the grid. bounds[n] holds the largest width needed by cells that
// end before column n, and a cell adds its own widths to the bound at its first column. With A =
// 100 in column 0, B = 50 in column 1 and C = 200 over both, A and B bring the last bound to 150,
// then C raises it to 200.
WidthsContentInfo ColumnWidthInfoDictionary::CalculateTotalContentWidth() const {
  if (innerDictionary_.empty()) return WidthsContentInfo::Empty();
  // The map's last key has the greatest last column, thanks to the comparer. One extra slot is for
  // the bound after that column and one because indexes start at 0: a last column of 0 gives two
  // bounds.
  const size_t count = static_cast<size_t>(innerDictionary_.rbegin()->first.LastColumnIndex()) + 2;
  std::vector<WidthsContentInfo> bounds(count);
  for (const auto& [position, widths] : innerDictionary_) {
    const WidthsContentInfo& start = bounds[static_cast<size_t>(position.FirstColumnIndex)];
    const WidthsContentInfo candidate = WidthsContentInfo::Create(
        WidthsClamp32(static_cast<int64_t>(start.MinWidth) + widths.MinWidth),
        WidthsClamp32(static_cast<int64_t>(start.MaxWidth) + widths.MaxWidth));
    const size_t first = static_cast<size_t>(position.LastColumnIndex()) + 1;
    // Once a span exists, a cell may start at a column where no other cell ends, so the sum is
    // carried on to the later bounds too. Without spans only the bound right after the cell is
    // raised.
    const size_t last = containsCellWithSpan_ ? count - 1 : first;
    for (size_t i = first; i <= last && i < count; ++i) {
      // Carried sums leave the bounds growing from left to right, so the first bound that already
      // covers both candidate widths means the later ones do as well.
      if (bounds[i].MinWidth >= candidate.MinWidth && bounds[i].MaxWidth >= candidate.MaxWidth)
        break;
      bounds[i] = WidthsContentInfo::Max(bounds[i], candidate);
    }
  }
  return bounds.back();
}

// Without a converter, model and layout units are taken as the same.
int32_t TableWidthsCalculatorBase::ToLayoutUnits(int32_t value) const {
  return converter_ ? converter_->ToLayoutUnits(value) : value;
}

// Percentages are stored in fiftieths, so 5000 is the whole base: 2500 of a base of 7200 gives
// 3600. Other width types give 0, which callers read as no width of its own. The percentage base
// is expected in layout units, since the result is not converted.
int32_t TableWidthsCalculatorBase::ToLayoutWidth(const WidthUnit& width,
                                                 int32_t percentBaseWidth) const {
  switch (width.Type()) {
    case WidthUnitType::ModelUnits:
      return ToLayoutUnits(width.Value());
    case WidthUnitType::FiftiethsOfPercent:
      return WidthsClamp32(static_cast<int64_t>(percentBaseWidth) * width.Value() / 5000);
    default:
      return 0;
  }
}

// Margins, spacing and borders are in model units and are converted once as a sum; the content is
// already in layout units and must not be converted again.
int32_t TableWidthsCalculatorBase::CalculateCellMaxWidth(const WidthsContentInfo& content,
                                                         int32_t margins, int32_t spacing,
                                                         int32_t borders) const {
  return WidthsClamp32(static_cast<int64_t>(ToLayoutUnits(
                           WidthsClamp32(static_cast<int64_t>(margins) + spacing + borders))) +
                       content.MaxWidth);
}

int32_t TableWidthsCalculatorBase::CalculateCellMinWidth(const WidthsContentInfo& content,
                                                         int32_t margins, int32_t spacing,
                                                         int32_t borders) const {
  return WidthsClamp32(static_cast<int64_t>(ToLayoutUnits(
                           WidthsClamp32(static_cast<int64_t>(margins) + spacing + borders))) +
                       content.MinWidth);
}

// A shared edge has two candidates, this cell's left border and the previous cell's right border.
// The first cell of a row has no neighbour and passes null for it. The right edge below mirrors
// this.
const BorderInfo* TableWidthsCalculatorBase::GetLeftBorderSource(const TableCell& cell) const {
  const TableRow* row = cell.Row();
  const int32_t index = cell.IndexInRow();
  const BorderInfo* previous =
      index > 0 ? &row->Cells().Items(index - 1)->GetActualRightCellBorder() : nullptr;
  return TableBorderCalculator::GetVerticalBorderSource(previous, &cell.GetActualLeftCellBorder());
}

const BorderInfo* TableWidthsCalculatorBase::GetRightBorderSource(const TableCell& cell) const {
  const TableRow* row = cell.Row();
  const int32_t index = cell.IndexInRow();
  const BorderInfo* next = index + 1 < row->Cells().Count()
                               ? &row->Cells().Items(index + 1)->GetActualLeftCellBorder()
                               : nullptr;
  return TableBorderCalculator::GetVerticalBorderSource(&cell.GetActualRightCellBorder(), next);
}

// Measures one cell and, as a side effect, stores the results in its layout properties. For a cell
// that continues a vertical merge, the merge's first cell is measured and updated in its place, so
// the passed cell's own layout properties stay as they were.
WidthsInfo TableWidthsCalculatorBase::CalculateCellWidths(TableCell& cell, int32_t percentBaseWidth,
                                                          bool simpleView) {
  TableCell* measured = &cell;
  if (cell.VerticalMerging() == MergingState::Continue) {
    if (TableCell* head = cell.GetTable()->GetFirstCellInVerticalMergingGroup(&cell))
      measured = head;
  }
  TableCell& c = *measured;
  Table& table = *c.GetTable();
  const TableRow& row = *c.Row();
  const WidthUnit& preferredWidth = c.GetPreferredWidth();
  const int32_t preferred = ToLayoutWidth(preferredWidth, percentBaseWidth);
  const int32_t margins = WidthsClamp32(static_cast<int64_t>(c.GetActualLeftMargin().Value()) +
                                        c.GetActualRightMargin().Value());
  const int32_t borders = WidthsClamp32(
      static_cast<int64_t>(TableBorderCalculator::GetActualWidth(GetLeftBorderSource(c))) +
      TableBorderCalculator::GetActualWidth(GetRightBorderSource(c)));
  int32_t spacing = row.GetCellSpacing().Value();
  // Spacing counts twice for an inner cell and three times for one at the row's edge: 15 becomes
  // 30 or 45. A first or last cell is at the edge only when no grid columns are skipped on that
  // side.
  if (spacing > 0) {
    const bool outer = (c.IsFirstCellInRow() && row.GridBefore() == 0) ||
                       (c.IsLastCellInRow() && row.GridAfter() == 0);
    spacing = WidthsClamp32(static_cast<int64_t>(spacing) * (outer ? 3 : 2));
  }
  const int32_t layoutMargins = ToLayoutUnits(margins);
  // A fixed layout does not look at the content: minimum and maximum are both the preferred width,
  // or the cell's own borders, spacing and margins when these need more. The simple view ignores
  // fixed layout and measures the content.
  if (!simpleView && table.TableLayout() == RichTextTableLayoutType::Fixed) {
    const int32_t width = std::max(
        ToLayoutUnits(WidthsClamp32(static_cast<int64_t>(borders) + spacing + margins)), preferred);
    c.LayoutProperties().ContainerWidthsInfo = WidthsContentInfo::Empty();
    return WidthsInfo::Create(width, width, layoutMargins);
  }
  WidthsContentInfo content = CalculateCellContentWidths(c, percentBaseWidth, simpleView);
  // Text that may not wrap cannot get narrower than its longest line, so the minimum rises to the
  // maximum.
  if (c.NoWrap())
    content.MinWidth = content.MaxWidth = std::max(content.MinWidth, content.MaxWidth);
  const int32_t minWidth =
      std::min(32767, CalculateCellMinWidth(content, margins, spacing, borders));
  int32_t maxWidth = std::min(32767, CalculateCellMaxWidth(content, margins, spacing, borders));
  // Stored before the preferred width is applied, so ContentWidthsInfo keeps the measured extent
  // while ContainerWidthsInfo below gets the adjusted one.
  c.LayoutProperties().ContentWidthsInfo = WidthsContentInfo::Create(minWidth, maxWidth);
  // An explicit width replaces the measured maximum but never goes below the minimum. With a
  // minimum of 400 and a maximum of 900, a preferred 600 gives 600 and a preferred 300 gives 400.
  if (preferredWidth.Type() == WidthUnitType::ModelUnits ||
      preferredWidth.Type() == WidthUnitType::FiftiethsOfPercent)
    maxWidth = std::max(minWidth, preferred);
  c.LayoutProperties().ContainerWidthsInfo = WidthsContentInfo::Create(minWidth, maxWidth);
  return WidthsInfo::Create(minWidth, maxWidth, layoutMargins);
}

// Walks the cell's paragraph range and keeps the largest minimum and maximum found. Nested tables
// are measured whole through CalculateTableWidths, which comes back here for their cells, so the
// recursion follows the nesting depth.
WidthsContentInfo TableWidthsCalculatorBase::CalculateCellContentWidths(TableCell& cell,
                                                                        int32_t /*percentBase*/,
                                                                        bool simpleView) {
  WidthsContentInfo result;
  SimplePieceTable* pieceTable = cell.PieceTable();
  const int32_t level = cell.GetTable()->NestedLevel();
  const int32_t end = std::min(cell.EndParagraphIndex(), pieceTable->Paragraphs().Count() - 1);
  for (int32_t i = std::max(cell.StartParagraphIndex(), 0); i <= end;) {
    SimpleParagraph* paragraph = pieceTable->Paragraphs().GetItem(i);
    auto* own = dynamic_cast<TableCell*>(paragraph->GetCellCore());
    // A paragraph that reports no table cell is measured as the cell's own text.
    if (own == &cell || !own) {
      result = WidthsContentInfo::Max(result, CalculateParagraphWidths(*paragraph));
      ++i;
      continue;
    }
    Table* nested = own->GetTable();
    // The paragraph may belong to a table several levels down. Climbing to the level directly
    // below this cell makes the outer nested table be measured once, with the deeper ones inside
    // it.
    while (nested->NestedLevel() > level + 1 && nested->ParentCell())
      nested = nested->ParentCell()->GetTable();
    // The percentage base is 0 here, so percentage widths inside a nested table come out as 0 and
    // its minimum widths decide.
    result = WidthsContentInfo::Max(result, CalculateTableWidths(*nested, 0, simpleView));
    const TableRow* lastRow = nested->LastRow();
    const int32_t next =
        lastRow && lastRow->LastCell() ? lastRow->LastCell()->EndParagraphIndex() + 1 : i + 1;
    // Jumps past the nested table's last paragraph, yet always moves at least one forward, so the
    // loop ends even if that index lies behind.
    i = std::max(next, i + 1);
  }
  return result;
}

// The minimum is the longest unbroken word and the maximum the longest line. Boxes of 30, a space
// of 5, 40 and a line break give 40 and 75. A running sum enters its maximum only when a closing
// box is met, a line break for lines and also white space for words, so the boxes must end with
// one for the tail to count.
WidthsContentInfo TableWidthsCalculatorBase::CalculateParagraphWidths(SimpleParagraph& paragraph) {
  const SimpleParagraphBoxCollection& boxes = paragraph.BoxCollection();
  int64_t line = 0, word = 0, maxLine = 0, maxWord = 0;
  for (int32_t i = 0; i < boxes.Count(); ++i) {
    const Box& box = *boxes.GetItem(i);
    const int32_t width = box.Bounds.Width();
    if (box.IsLineBreak()) {
      maxLine = std::max(line, maxLine);
      line = 0;
    } else {
      line += width;
    }
    if (box.IsLineBreak() || !box.IsNotWhiteSpaceBox()) {
      maxWord = std::max(word, maxWord);
      word = 0;
    } else {
      word += width;
    }
  }
  return WidthsContentInfo::Create(WidthsClamp32(maxWord), WidthsClamp32(maxLine));
}

// Cells do not know their grid column; it is built up from the skipped columns and the spans
// before them. With a grid-before of 1 and spans of 2 and 1, the cells start at columns 1 and 3.
void TableWidthsCalculatorBase::RegisterRowCells(TableRow& row,
                                                 ColumnWidthInfoDictionary& dictionary,
                                                 int32_t percentBaseWidth, bool simpleView) {
  int64_t index = row.GridBefore();
  for (int32_t i = 0; i < row.Cells().Count(); ++i) {
    TableCell* cell = row.Cells().Items(i);
    const WidthsInfo widths = CalculateCellWidths(*cell, percentBaseWidth, simpleView);
    dictionary.Register(WidthsClamp32(index), cell->ColumnSpan(), widths);
    index += cell->ColumnSpan();
  }
}

// Each table gets a dictionary of its own, filled from its rows. A preferred table width then sets
// both extents, but not below the content's minimum: with content of 500 to 1200, a preferred 800
// gives 800 and a preferred 300 gives 500.
WidthsContentInfo TableWidthsCalculatorBase::CalculateTableWidths(Table& table,
                                                                  int32_t percentBaseWidth,
                                                                  bool simpleView) {
  ColumnWidthInfoDictionary dictionary;
  for (int32_t i = 0; i < table.Rows().Count(); ++i)
    RegisterRowCells(*table.Rows().Items(i), dictionary, percentBaseWidth, simpleView);
  WidthsContentInfo result = dictionary.CalculateTotalContentWidth();
  const WidthUnitInfo preferred = table.GetActualPreferredWidth();
  if (preferred.Type() == WidthUnitType::FiftiethsOfPercent ||
      preferred.Type() == WidthUnitType::ModelUnits) {
    const int32_t width =
        preferred.Type() == WidthUnitType::ModelUnits
            ? ToLayoutUnits(preferred.Value())
            : WidthsClamp32(static_cast<int64_t>(percentBaseWidth) * preferred.Value() / 5000);
    const int32_t wanted = std::max(result.MinWidth, width);
    result = WidthsContentInfo::Create(wanted, wanted);
  }
  return result;
}

// The piece table must not be null, as its document model supplies the converter. The measurer may
// be null.
TableWidthsCalculator::TableWidthsCalculator(SimplePieceTable* pieceTable, BoxMeasurer* measurer,
                                             int32_t percentBaseWidth)
    : TableWidthsCalculatorBase(pieceTable->DocumentModel()->ToDocumentLayoutUnitConverter(),
                                percentBaseWidth),
      pieceTable_(pieceTable),
      measurer_(measurer) {}

// Boxes that are still valid are reused and others are measured again. Without a measurer, an
// invalid collection is left cleared and the paragraph adds no width.
void TableWidthsCalculator::EnsureParagraphBoxes(SimpleParagraph& paragraph) {
  SimpleParagraphBoxCollection& boxes = paragraph.BoxCollection();
  if (!boxes.IsValid()) {
    boxes.Clear();
    if (measurer_) {
      measurer_->SetPieceTable(pieceTable_);
      measurer_->FormatParagraphBoxes(paragraph);
    }
  }
  // Set on both paths, so reused boxes also carry the paragraph's current first run index.
  boxes.SetParagraphStartRunIndex(paragraph.FirstRunIndex());
}

WidthsContentInfo TableWidthsCalculator::CalculateParagraphWidths(SimpleParagraph& paragraph) {
  EnsureParagraphBoxes(paragraph);
  return TableWidthsCalculatorBase::CalculateParagraphWidths(paragraph);
}

// The grid is passed on by move, so the caller must not rely on tableGrid afterwards.
std::unique_ptr<TableLayoutInfo> TableWidthsCalculator::CreateTableLayoutInfo(
    std::unique_ptr<TableGrid>& tableGrid, int32_t maxTableWidth,
    bool allowTablesToExtendIntoMargins, bool simpleView, int32_t percentBaseWidth) {
  return std::make_unique<TableLayoutInfo>(std::move(tableGrid), maxTableWidth,
                                           allowTablesToExtendIntoMargins, simpleView,
                                           percentBaseWidth);
}

RtfTableWidthsCalculator::RtfTableWidthsCalculator(
    const DocumentModelUnitToLayoutUnitConverter* converter)
    : TableWidthsCalculatorBase(converter, converter ? converter->ToLayoutUnits(7200) : 7200) {}

// Nothing is measured here: a paragraph without valid boxes counts as empty, which leads
// CalculateCellContentWidths to its estimate.
WidthsContentInfo RtfTableWidthsCalculator::CalculateParagraphWidths(SimpleParagraph& paragraph) {
  if (!paragraph.BoxCollection().IsValid()) return WidthsContentInfo::Empty();
  return TableWidthsCalculatorBase::CalculateParagraphWidths(paragraph);
}

// Uses measured content when there is some. Otherwise it estimates a width from the cell's
// preferred width or, failing that, from its share of the row.
WidthsContentInfo RtfTableWidthsCalculator::CalculateCellContentWidths(TableCell& cell,
                                                                       int32_t percentBaseWidth,
                                                                       bool simpleView) {
  WidthsContentInfo result =
      TableWidthsCalculatorBase::CalculateCellContentWidths(cell, percentBaseWidth, simpleView);
  if (result != WidthsContentInfo::Empty()) return result;
  const WidthUnit& preferred = cell.GetPreferredWidth();
  int32_t width =
      preferred.Type() == WidthUnitType::ModelUnits ? ToLayoutUnits(preferred.Value()) : 0;
  // Also reached by cells with a percentage width, since only model units are taken above.
  if (width == 0) {
    const int64_t span = std::max(cell.ColumnSpan(), 1);
    int64_t column = ToLayoutUnits(120);
    if (textWidth_ > 0 && cell.Row()) {
      // What the row's cells with a width of their own leave, shared by its other columns.
      int64_t fixed = 0;
      int64_t shared = 0;
      const TableCellCollection& cells = cell.Row()->Cells();
      for (int32_t i = 0; i < cells.Count(); ++i) {
        const TableCell* other = cells.Items(i);
        const int32_t own = ToLayoutWidth(other->GetPreferredWidth(), percentBaseWidth);
        if (own > 0)
          fixed += own;
        else
          shared += std::max(other->ColumnSpan(), 1);
      }
      // With a text width of 9000, 3000 taken and 3 columns sharing the rest, each gets 2000. A
      // cell spanning 2 of them with margins of 200 then has 3800 for content. If the fixed widths
      // exceed the text width, the quotient is negative and the minimum column width stays.
      if (shared > 0) column = std::max(column, (textWidth_ - fixed) / shared);
      // The cell's margins come on top of its content.
      const int64_t margins =
          ToLayoutUnits(WidthsClamp32(static_cast<int64_t>(cell.GetActualLeftMargin().Value()) +
                                      cell.GetActualRightMargin().Value()));
      width = WidthsClamp32(std::max<int64_t>(column * span - margins, ToLayoutUnits(120)));
    } else {
      width = WidthsClamp32(column * span);
    }
  }
  return WidthsContentInfo::Create(width, width);
}

}  // namespace qv::wp
