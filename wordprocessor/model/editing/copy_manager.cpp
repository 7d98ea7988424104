// The copy manager.
#include "wordprocessor/model/editing/copy_manager.h"

#include "wordprocessor/model/story/simple_piece_table.h"

namespace qv::wp {

DocumentModelCopyManager::DocumentModelCopyManager(
    SimplePieceTable* sourcePieceTable,
    ParagraphNumerationCopyOptions paragraphNumerationCopyOptions,
    FormattingCopyOptions formattingCopyOptions, SimplePieceTable* targetPieceTable)
    : sourcePieceTable_(sourcePieceTable),
      targetPieceTable_(targetPieceTable),
      paragraphNumerationCopyOptions_(paragraphNumerationCopyOptions),
      formattingCopyOptions_(formattingCopyOptions),
      targetPosition_(DocumentModelPosition::Create(targetPieceTable)) {}

SimpleDocumentModel* DocumentModelCopyManager::SourceModel() const {
  return sourcePieceTable_->DocumentModel();
}

SimpleDocumentModel* DocumentModelCopyManager::TargetModel() const {
  return targetPieceTable_->DocumentModel();
}

}  // namespace qv::wp
