// The safe editor's section break.
#include "wordprocessor/model/story/safe_document_model_editor.h"

#include <memory>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/history_items.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

// Inserts a section break in two steps under one open transaction: the main story places the mark,
// then a history item for the same paragraph index splits the section.
void SafeDocumentModelEditor::InsertSectionCore(int32_t paragraphIndex, int32_t logPosition,
                                                bool forceVisible) {
  wp::DocumentModel* model = documentModel_;
  auto* story = static_cast<PieceTable*>(model->MainPieceTable());
  HistoryTransaction transaction(model->History());
  story->InsertSectionParagraphCore(paragraphIndex, logPosition, forceVisible);
  auto split = std::make_unique<SectionInsertedHistoryItem>(story);
  split->ParagraphIndex = paragraphIndex;
  // The model takes the item first and Execute runs on what that call returns, since split is null
  // after the move.
  model->AddHistoryItem(std::move(split))->Execute();
}

}  // namespace qv::wp
