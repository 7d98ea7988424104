// The paragraph-mark decisions of the selection manager.
#include "wordprocessor/commands/enhanced_selection_manager.h"

#include <algorithm>

#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"

namespace qv::wp {

namespace {

// The paragraph of the selection's normalised end, kept inside the story.
const SimpleParagraph& EndParagraphOf(PieceTable& pieceTable, const Selection& selection) {
  auto& paragraphs = pieceTable.Paragraphs();
  const int32_t index =
      std::min(pieceTable.FindParagraphIndex(selection.NormalizedEnd()), paragraphs.Count() - 1);
  return *paragraphs.GetItem(std::max(index, 0));
}

}  // namespace

int32_t EnhancedSelectionManager::ExtendSelectionStartToParagraphMark(const Selection& selection,
                                                                      int32_t logPosition) const {
  const SimpleParagraph& paragraph = EndParagraphOf(*pieceTable_, selection);
  const int32_t start = selection.Start();
  if (paragraph.LogPosition() >= logPosition &&
      paragraph.LogPosition() + paragraph.Length() == start + 1 && paragraph.Length() > 1)
    return start + 1;
  return start;
}

int32_t EnhancedSelectionManager::ExtendSelectionEndToParagraphMark(const Selection& selection,
                                                                    int32_t logPosition) const {
  const SimpleParagraph& paragraph = EndParagraphOf(*pieceTable_, selection);
  if (logPosition != paragraph.LogPosition() + paragraph.Length() - 1) return logPosition;
  if (paragraph.LogPosition() >= selection.NormalizedStart() && paragraph.Length() > 1)
    return pieceTable_->DocumentEndLogPosition() >= selection.NormalizedEnd() ? logPosition + 1
                                                                              : logPosition;
  return logPosition;
}

}  // namespace qv::wp
