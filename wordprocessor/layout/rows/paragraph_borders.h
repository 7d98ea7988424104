// Paragraph borders in the layout: which sides draw a line, the room a paragraph's top and
// bottom lines take beside its text, the boxes that paragraphs following each other with
// the same borders make in a column, and their lines and joined corners handed to a layout
// exporter.
#pragma once

#include <cstdint>
#include <vector>

#include "core/geometry.h"

namespace qv::wp {

class BorderInfo;
class Column;
class Row;
class DocumentModelUnitToLayoutUnitConverter;
class IDocumentLayoutExporter;
class SimpleParagraph;

// The left edge of the paragraph's text in the row: the row's left with the first row's
// own indent taken back.
int32_t ParagraphTextLeft(const Row& row, const SimpleParagraph& paragraph,
                          const DocumentModelUnitToLayoutUnitConverter& converter);
// The border has a line of some width (not Nil, None or Disabled).
bool ParagraphBorderDrawsLine(const BorderInfo& border);
// A line on any of the paragraph's four sides.
bool HasParagraphBorders(const SimpleParagraph& paragraph);
// Two paragraphs, the second right after the first in their story, make one bordered box:
// both have borders, the same four of them, the same left and right indents and the same
// table cell (or none). No line is drawn between them.
bool ParagraphBordersJoin(const SimpleParagraph& upper, const SimpleParagraph& lower);
// The paragraphs before and after it in its story; null at the story's ends.
const SimpleParagraph* PreviousParagraphInStory(const SimpleParagraph& paragraph);
const SimpleParagraph* NextParagraphInStory(const SimpleParagraph& paragraph);

// The room (layout units) the paragraph's top line takes above its text, its distance
// from the text and its drawn width; 0 without a top line and where the paragraph joins the
// one before. The bottom line's below its text likewise.
int32_t ParagraphTopBorderSpace(const SimpleParagraph& paragraph,
                                const DocumentModelUnitToLayoutUnitConverter& converter);
int32_t ParagraphBottomBorderSpace(const SimpleParagraph& paragraph,
                                   const DocumentModelUnitToLayoutUnitConverter& converter);

// The rows of one bordered box in a column: the first paragraph's borders around the text
// of the rows from First to Last (the paragraphs' edges, from the first row's text top to the
// last row's text bottom). The top line is drawn only where the box starts its paragraphs
// (not where it goes on from the previous column), the bottom line only where it ends them.
struct ParagraphBorderBox {
  const SimpleParagraph* Paragraph = nullptr;
  core::Rect Text;
  bool DrawTop = false;
  bool DrawBottom = false;
};
std::vector<ParagraphBorderBox> CollectParagraphBorderBoxes(const Column& column);

// Hands the column's paragraph borders to the exporter: per box its horizontal and vertical
// lines (ExportTableBorder with the line's rectangle) and the corners joining them
// (ExportTableBorderCorner), each line its distance outside the text. Lengths convert with
// the converter of the paragraphs' document model.
void ExportParagraphBorders(const Column& column, IDocumentLayoutExporter& exporter);

}  // namespace qv::wp
