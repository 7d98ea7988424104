// Paragraphs joining and leaving numbering lists.
#include "wordprocessor/model/editing/paragraph_list_history_items.h"

#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

wp::DocumentModel* ParagraphListHistoryItemBase::GetDocumentModel() const {
  return static_cast<wp::DocumentModel*>(DocumentModel());
}

wp::PieceTable* ParagraphListHistoryItemBase::GetPieceTable() const {
  return static_cast<wp::PieceTable*>(PieceTable());
}

Paragraph* ParagraphListHistoryItemBase::GetParagraph() const {
  return static_cast<Paragraph*>(PieceTable()->Paragraphs().GetItem(ParagraphIndex));
}

void AddParagraphToListHistoryItem::RedoCore() {
  Paragraph* paragraph = GetParagraph();
  oldOwnNumberingListIndex_ = paragraph->GetOwnNumberingListIndex();
  oldOwnListLevelIndex_ = paragraph->GetOwnListLevelIndex();
  paragraph->ResetNumberingListIndex(NumberingListIndex);
  paragraph->SetListLevelIndex(ListLevelIndex);
  wp::DocumentModel* model = GetDocumentModel();
  model->NotifyNumberingListParagraphAdded(NumberingListIndex);
  model->NotifyNumberingListParagraphRemoved(oldOwnNumberingListIndex_);
}

void AddParagraphToListHistoryItem::UndoCore() {
  Paragraph* paragraph = GetParagraph();
  paragraph->ResetNumberingListIndex(oldOwnNumberingListIndex_);
  // The former level comes back with the former list, so the paragraph keeps its number.
  paragraph->SetListLevelIndex(oldOwnListLevelIndex_);
  wp::DocumentModel* model = GetDocumentModel();
  model->NotifyNumberingListParagraphRemoved(NumberingListIndex);
  model->NotifyNumberingListParagraphAdded(oldOwnNumberingListIndex_);
}

void RemoveParagraphFromListHistoryItem::RedoCore() {
  Paragraph* paragraph = GetParagraph();
  NumberingListIndex = paragraph->GetOwnNumberingListIndex();
  ListLevelIndex = paragraph->GetOwnListLevelIndex();
  paragraph->ResetNumberingListIndex(paragraph->IsInNonStyleList() ? -1 : -2);
  paragraph->ResetListLevelIndex();
  GetDocumentModel()->NotifyNumberingListParagraphRemoved(NumberingListIndex);
}

void RemoveParagraphFromListHistoryItem::UndoCore() {
  Paragraph* paragraph = GetParagraph();
  paragraph->ResetNumberingListIndex(NumberingListIndex);
  paragraph->SetListLevelIndex(ListLevelIndex);
  GetDocumentModel()->NotifyNumberingListParagraphAdded(NumberingListIndex);
}

}  // namespace qv::wp
