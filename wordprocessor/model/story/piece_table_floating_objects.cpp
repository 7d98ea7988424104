// The story's floating-object anchors.
#include "wordprocessor/model/editing/floating_object_anchor_insertion.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

FloatingObjectAnchorRun* PieceTable::InsertFloatingObjectAnchor(int32_t logPosition,
                                                                bool forceVisible) {
  const int32_t paragraphIndex = FindParagraphIndex(logPosition);
  int32_t runIndex = -1;
  FindRunStartLogPosition(*Paragraphs().GetItem(paragraphIndex), logPosition, runIndex);
  // On a field's result end the anchor goes after the field, not into it.
  if (runIndex >= 0 && dynamic_cast<const FieldResultEndRun*>(Runs().GetItem(runIndex)))
    ++logPosition;
  // A text box cannot hold floating objects.
  if (ContentType() && ContentType()->IsTextBox()) RaiseInternalError();
  PieceTableInsertFloatingObjectAnchorAtLogPositionCommand command(this, logPosition, forceVisible);
  command.Execute();
  return static_cast<FloatingObjectAnchorRun*>(command.Result());
}

FloatingObjectAnchorRun* PieceTable::InsertFloatingObjectAnchorCore(int32_t paragraphIndex,
                                                                    int32_t logPosition,
                                                                    bool forceVisible) {
  InModelBatch(SimplePieceTable::DocumentModel(), [&] {
    TextBuffer().Append(kFloatingObjectAnchorMark);
    FloatingObjectAnchorInserter inserter(this);
    InsertObjectCore(inserter, paragraphIndex, forceVisible, logPosition);
  });
  return static_cast<FloatingObjectAnchorRun*>(GetLastInsertedFloatingObjectAnchorRunInfo().Run());
}

}  // namespace qv::wp
