// The top-level paragraph of a position.
#include "wordprocessor/layout/formatter/document_changes.h"

#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::wp {

namespace {
// The copy keeps whatever fields are not overwritten here, the piece table among them. LogPosition
// and RunStartLogPosition get the same value, so the offset into the first run is zero.
DocumentModelPosition ParagraphStart(const DocumentModelPosition& position,
                                     const SimpleParagraph& paragraph) {
  DocumentModelPosition result = position;
  result.ParagraphIndex = paragraph.Index();
  result.RunIndex = paragraph.FirstRunIndex();
  result.LogPosition = paragraph.LogPosition();
  result.RunStartLogPosition = paragraph.LogPosition();
  return result;
}
}  // namespace

DocumentModelPosition EnsureTopLevelParagraph(const DocumentModelPosition& position) {
  auto* pieceTable = dynamic_cast<SimplePieceTable*>(position.PieceTable);
  if (!pieceTable) return position;
  const auto& paragraphs = pieceTable->Paragraphs();
  const SimpleParagraph* paragraph = paragraphs.GetItem(position.ParagraphIndex);
  // A nested table is climbed through its parent cells until one has no parent cell. An outermost
  // table without a first row or a first cell leaves the position as it came.
  if (auto* cell = dynamic_cast<TableCell*>(paragraph->GetCellCore())) {
    Table* table = cell->GetTable();
    while (table && table->ParentCell()) table = table->ParentCell()->GetTable();
    if (table && table->Rows().Count() > 0 && table->Rows().First()->Cells().Count() > 0) {
      const int32_t start = table->Rows().First()->Cells().First()->StartParagraphIndex();
      return ParagraphStart(position, *paragraphs.GetItem(start));
    }
    return position;
  }
  if (position.ParagraphIndex == 0) return position;
  int32_t index = position.ParagraphIndex;
  // Only the paragraphs before the position are tested for a frame, not its own. With 3 and 4
  // framed, 2 plain and the position in 5, the index goes 5, 4, 3 and stops, so the result is the
  // start of paragraph 3.
  while (index > 0) {
    const SimpleParagraph* previous = paragraphs.GetItem(index - 1);
    if (!previous->HasFrameProperties() || previous->IsInCell()) break;
    --index;
  }
  return ParagraphStart(position, *paragraphs.GetItem(index));
}

}  // namespace qv::wp
