// Paragraph borders: the room their lines take, the boxes of joined paragraphs in a column,
// and their export through the border and corner view infos.
#include "wordprocessor/layout/rows/paragraph_borders.h"

#include <algorithm>
#include <memory>

#include "wordprocessor/layout/boxes/box_visitors.h"
#include "wordprocessor/layout/tables/table_border_view_infos.h"
#include "wordprocessor/layout/tables/table_corners.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/story/simple_document_model.h"
#include "wordprocessor/model/story/simple_paragraphs.h"
#include "wordprocessor/model/story/simple_piece_table.h"
#include "wordprocessor/model/tables/table_border_calculator.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

namespace {

// The line's drawn width in layout units, at least one unit; 0 without a line.
int32_t ParagraphBorderLineWidth(const BorderInfo& border,
                                 const DocumentModelUnitToLayoutUnitConverter& converter) {
  // Conversion may round a thin line down to 0, and the minimum keeps it visible and its room
  // reserved.
  const int32_t width = TableBorderCalculator::GetActualWidth(&border);
  return width > 0 ? std::max(1, converter.ToLayoutUnits(width)) : 0;
}

// The line's distance from the text in layout units (none without a line).
int32_t ParagraphBorderDistance(const BorderInfo& border,
                                const DocumentModelUnitToLayoutUnitConverter& converter) {
  // A negative offset counts as 0, so the line is not pulled into the text.
  return ParagraphBorderDrawsLine(border) ? std::max(0, converter.ToLayoutUnits(border.Offset()))
                                          : 0;
}

const DocumentModelUnitToLayoutUnitConverter& ConverterOf(const SimpleParagraph& paragraph) {
  return *paragraph.DocumentModel()->ToDocumentLayoutUnitConverter();
}

const SimpleParagraph* ParagraphOfRow(const Row& row) {
  // The result is null when the row's paragraph is of another type, and the collector treats such
  // a row as one without borders.
  return dynamic_cast<const SimpleParagraph*>(row.Paragraph());
}

int32_t RowTextTop(const Row& row) {
  // The spacing before the paragraph belongs to its first row but stays outside the frame. A row
  // at 100 with a spacing of 12 has its text top at 112.
  return row.IsFirstParagraphRow() ? row.Bounds.Top + row.SpacingBefore : row.Bounds.Top;
}

int32_t RowTextBottom(const Row& row) {
  // The last row is measured by its original height, so height added to it afterwards stays
  // outside the frame.
  return row.LastParagraphRow() ? row.Bounds.Top + row.LastParagraphRowOriginalHeight
                                : row.Bounds.Bottom;
}

}  // namespace

int32_t ParagraphTextLeft(const Row& row, const SimpleParagraph& paragraph,
                          const DocumentModelUnitToLayoutUnitConverter& converter) {
  // The first row begins at its own indent, and taking that out gives the edge the other rows
  // share. With an indent of 40, an indented first row at 340 and a hanging one at 260 both give
  // 300.
  int32_t left = row.Bounds.Left;
  if (!row.IsFirstParagraphRow()) return left;
  const int32_t indent = converter.ToLayoutUnits(paragraph.FirstLineIndent());
  if (paragraph.FirstLineIndentType() == RichTextParagraphFirstLineIndent::Indented)
    left -= indent;
  else if (paragraph.FirstLineIndentType() == RichTextParagraphFirstLineIndent::Hanging)
    left += indent;
  return left;
}

bool ParagraphBorderDrawsLine(const BorderInfo& border) {
  // The drawn width decides, as it does for the line's thickness, so both agree on whether there
  // is a line.
  return TableBorderCalculator::GetActualWidth(&border) > 0;
}

bool HasParagraphBorders(const SimpleParagraph& paragraph) {
  const ParagraphFormattingInfo& info = paragraph.MergedParagraphFormatting();
  return ParagraphBorderDrawsLine(info.TopBorder()) ||
         ParagraphBorderDrawsLine(info.LeftBorder()) ||
         ParagraphBorderDrawsLine(info.BottomBorder()) ||
         ParagraphBorderDrawsLine(info.RightBorder());
}

// Joined paragraphs share one frame without lines between them. The room reserved in the rows and
// the lines drawn later both depend on this test, so a change here affects both. The upper
// paragraph comes first.
bool ParagraphBordersJoin(const SimpleParagraph& upper, const SimpleParagraph& lower) {
  if (upper.GetCellCore() != lower.GetCellCore()) return false;
  if (!HasParagraphBorders(upper) || !HasParagraphBorders(lower)) return false;
  const ParagraphFormattingInfo& a = upper.MergedParagraphFormatting();
  const ParagraphFormattingInfo& b = lower.MergedParagraphFormatting();
  // The same formatting object means equal borders and indents, which saves the comparison.
  if (&a == &b) return true;
  // Indents count because one frame has only one left and one right edge. The first line indent is
  // left out, as ParagraphTextLeft removes it from the frame's edge.
  return a.TopBorder().IsEqual(&b.TopBorder()) && a.LeftBorder().IsEqual(&b.LeftBorder()) &&
         a.BottomBorder().IsEqual(&b.BottomBorder()) && a.RightBorder().IsEqual(&b.RightBorder()) &&
         a.LeftIndent() == b.LeftIndent() && a.RightIndent() == b.RightIndent();
}

const SimpleParagraph* PreviousParagraphInStory(const SimpleParagraph& paragraph) {
  const SimplePieceTable* story = paragraph.PieceTable();
  const int32_t index = paragraph.Index();
  // The first paragraph, or one without a story, has no predecessor and gives null.
  return story && index > 0 ? story->Paragraphs().GetItem(index - 1) : nullptr;
}

const SimpleParagraph* NextParagraphInStory(const SimpleParagraph& paragraph) {
  const SimplePieceTable* story = paragraph.PieceTable();
  const int32_t index = paragraph.Index();
  return story && index + 1 < story->Paragraphs().Count() ? story->Paragraphs().GetItem(index + 1)
                                                          : nullptr;
}

int32_t ParagraphTopBorderSpace(const SimpleParagraph& paragraph,
                                const DocumentModelUnitToLayoutUnitConverter& converter) {
  const BorderInfo& top = paragraph.MergedParagraphFormatting().TopBorder();
  if (!ParagraphBorderDrawsLine(top)) return 0;
  // Inside a joined group no line is drawn here, so no room is taken.
  if (const SimpleParagraph* previous = PreviousParagraphInStory(paragraph);
      previous && ParagraphBordersJoin(*previous, paragraph))
    return 0;
  // This sum must match the export, which puts the line the same distance and width above the
  // text. A distance of 4 and a line of 2 take 6.
  return ParagraphBorderDistance(top, converter) + ParagraphBorderLineWidth(top, converter);
}

int32_t ParagraphBottomBorderSpace(const SimpleParagraph& paragraph,
                                   const DocumentModelUnitToLayoutUnitConverter& converter) {
  const BorderInfo& bottom = paragraph.MergedParagraphFormatting().BottomBorder();
  if (!ParagraphBorderDrawsLine(bottom)) return 0;
  // The same rule as at the top, with this paragraph now the upper of the two.
  if (const SimpleParagraph* next = NextParagraphInStory(paragraph);
      next && ParagraphBordersJoin(paragraph, *next))
    return 0;
  return ParagraphBorderDistance(bottom, converter) + ParagraphBorderLineWidth(bottom, converter);
}

// One pass down the column either extends the open box or starts a new one. A box never spans two
// columns; where its text goes on in another column, its end stays open through DrawTop or
// DrawBottom.
std::vector<ParagraphBorderBox> CollectParagraphBorderBoxes(const Column& column) {
  std::vector<ParagraphBorderBox> boxes;
  const RowCollection& rows = column.Rows();
  const Row* last = nullptr;  // the last row of the box being collected
  for (int32_t i = 0; i < rows.Count(); ++i) {
    const Row& row = *rows[i];
    const SimpleParagraph* paragraph = ParagraphOfRow(row);
    if (!paragraph || !HasParagraphBorders(*paragraph)) {
      // A row without borders closes the open box, so the next bordered row starts a new one.
      last = nullptr;
      continue;
    }
    const SimpleParagraph* lastParagraph = last ? ParagraphOfRow(*last) : nullptr;
    // The box goes on within the same cell, either for a further row of the same paragraph or from
    // the last row of one paragraph to the first row of the next in the story, if the two join.
    // When last is set, its paragraph is not null and boxes is not empty, so both can be used
    // unchecked.
    const bool goesOn =
        last && last->GetCellViewInfo() == row.GetCellViewInfo() &&
        (lastParagraph == paragraph || (last->LastParagraphRow() && row.IsFirstParagraphRow() &&
                                        paragraph->Index() == lastParagraph->Index() + 1 &&
                                        ParagraphBordersJoin(*lastParagraph, *paragraph)));
    if (goesOn) {
      ParagraphBorderBox& box = boxes.back();
      // Later rows change only the bottom; the left, top and right edges stay those of the first
      // row.
      box.Text.Bottom = std::max(box.Text.Bottom, RowTextBottom(row));
    } else {
      ParagraphBorderBox box;
      box.Paragraph = paragraph;
      box.Text = {ParagraphTextLeft(row, *paragraph, ConverterOf(*paragraph)), RowTextTop(row),
                  row.Bounds.Right, RowTextBottom(row)};
      // The neighbour is taken from the story and not from the column's rows, so a joined
      // paragraph that starts a new column still gets no top line.
      const SimpleParagraph* previous = PreviousParagraphInStory(*paragraph);
      box.DrawTop =
          row.IsFirstParagraphRow() && !(previous && ParagraphBordersJoin(*previous, *paragraph));
      boxes.push_back(box);
    }
    const SimpleParagraph* next = NextParagraphInStory(*paragraph);
    // This is set anew for each row, so the box's last row decides. If only two of a paragraph's
    // three rows stand in this column, the value ends as false and the bottom stays open.
    boxes.back().DrawBottom =
        row.LastParagraphRow() && !(next && ParagraphBordersJoin(*paragraph, *next));
    // Only a bordered row gets here, which keeps last and the open box in step.
    last = &row;
  }
  return boxes;
}

void ExportParagraphBorders(const Column& column, IDocumentLayoutExporter& exporter) {
  for (const ParagraphBorderBox& box : CollectParagraphBorderBoxes(column)) {
    const DocumentModelUnitToLayoutUnitConverter& converter = ConverterOf(*box.Paragraph);
    const ParagraphFormattingInfo& info = box.Paragraph->MergedParagraphFormatting();
    // From here on a null pointer means that the side is not drawn, either because it has no line
    // or because the box is open there.
    const BorderInfo* top =
        box.DrawTop && ParagraphBorderDrawsLine(info.TopBorder()) ? &info.TopBorder() : nullptr;
    const BorderInfo* bottom = box.DrawBottom && ParagraphBorderDrawsLine(info.BottomBorder())
                                   ? &info.BottomBorder()
                                   : nullptr;
    const BorderInfo* left =
        ParagraphBorderDrawsLine(info.LeftBorder()) ? &info.LeftBorder() : nullptr;
    const BorderInfo* right =
        ParagraphBorderDrawsLine(info.RightBorder()) ? &info.RightBorder() : nullptr;
    // A missing side gives 0 for width and distance, so the same sums below serve frames with any
    // set of sides.
    const auto width = [&](const BorderInfo* border) {
      return border ? ParagraphBorderLineWidth(*border, converter) : 0;
    };
    const auto distance = [&](const BorderInfo* border) {
      return border ? ParagraphBorderDistance(*border, converter) : 0;
    };
    // Each line lies its distance outside the text, drawn from its rectangle's top (left)
    // edge inwards; an open end of the box runs the vertical lines to the text's edge.
    const int32_t x0 = box.Text.Left - distance(left) - width(left);
    const int32_t x1 = box.Text.Right + distance(right);
    const int32_t y0 = top ? box.Text.Top - distance(top) - width(top) : box.Text.Top;
    const int32_t y1 = bottom ? box.Text.Bottom + distance(bottom) : box.Text.Bottom;
    // The right and bottom positions are the near edges of their lines, so the line's width is
    // added to reach the outer corner. For text at 100-500 by 200-300 with distances of 4 and
    // lines of 2, x0 is 94, x1 504 and xEnd 506, while y0 is 194, y1 304 and yEnd 306.
    const int32_t xEnd = right ? x1 + width(right) : x1;
    const int32_t yEnd = bottom ? y1 + width(bottom) : y1;
    // The corners of the frame: each meets the lines of its two sides.
    const std::unique_ptr<CornerViewInfoBase> topLeft =
        CornerViewInfoBase::CreateCorner(converter, nullptr, nullptr, top, left, 0);
    // The four borders are given in the order of the lines that leave the corner to the left,
    // upwards, to the right and downwards. At the top right the top line leaves to the left and
    // the right line downwards, so the two middle ones are null.
    const std::unique_ptr<CornerViewInfoBase> topRight =
        CornerViewInfoBase::CreateCorner(converter, top, nullptr, nullptr, right, 0);
    const std::unique_ptr<CornerViewInfoBase> bottomLeft =
        CornerViewInfoBase::CreateCorner(converter, nullptr, left, bottom, nullptr, 0);
    const std::unique_ptr<CornerViewInfoBase> bottomRight =
        CornerViewInfoBase::CreateCorner(converter, bottom, right, nullptr, nullptr, 0);
    // The lines get plain pointers to the corners, which therefore have to be created first and
    // live until the end of this pass of the loop.
    if (top) {
      ParagraphHorizontalBorderViewInfo line(top, converter, topLeft.get(), topRight.get());
      // The rectangle has no height: it gives only the position and length, and the thickness
      // comes from the border in the view info.
      exporter.ExportTableBorder(line, {x0, y0, xEnd, y0});
    }
    if (bottom) {
      ParagraphHorizontalBorderViewInfo line(bottom, converter, bottomLeft.get(),
                                             bottomRight.get());
      exporter.ExportTableBorder(line, {x0, y1, xEnd, y1});
    }
    // The vertical lines run between the same outer ends as the horizontal ones, so they meet in
    // the corners.
    if (left) {
      TableCellVerticalBorderViewInfo line(nullptr, left, 0, 0, converter);
      line.SetCornerAtTop(topLeft.get());
      line.SetCornerAtBottom(bottomLeft.get());
      exporter.ExportTableBorder(line, {x0, y0, x0, yEnd});
    }
    if (right) {
      TableCellVerticalBorderViewInfo line(nullptr, right, 0, 0, converter);
      line.SetCornerAtTop(topRight.get());
      line.SetCornerAtBottom(bottomRight.get());
      exporter.ExportTableBorder(line, {x1, y0, x1, yEnd});
    }
    // A corner is exported only where both of its lines are drawn, at the point where they start
    // to overlap. In the example above the bottom right corner goes to 504, 304.
    if (top && left) topLeft->Export(exporter, x0, y0);
    if (top && right) topRight->Export(exporter, x1, y0);
    if (bottom && left) bottomLeft->Export(exporter, x0, y1);
    if (bottom && right) bottomRight->Export(exporter, x1, y1);
  }
}

}  // namespace qv::wp
