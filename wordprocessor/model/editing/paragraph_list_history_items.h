// The undo steps of a paragraph joining or leaving a numbering list. Each keeps the lists'
// counts of referring paragraphs right (the document model ignores indexes below 0).
#pragma once

#include <cstdint>

#include "wordprocessor/model/editing/history_items.h"

namespace qv::wp {

class DocumentModel;
class Paragraph;
class PieceTable;

class ParagraphListHistoryItemBase : public ParagraphBaseHistoryItem {
 public:
  using ParagraphBaseHistoryItem::ParagraphBaseHistoryItem;

  int32_t ListLevelIndex = -1;
  int32_t NumberingListIndex = -1;

 protected:
  wp::DocumentModel* GetDocumentModel() const;
  wp::PieceTable* GetPieceTable() const;
  Paragraph* GetParagraph() const;
};

// Redo gives the paragraph the list and level of the item (without further history);
// undo restores its former own list and level.
class AddParagraphToListHistoryItem : public ParagraphListHistoryItemBase {
 public:
  using ParagraphListHistoryItemBase::ParagraphListHistoryItemBase;

 protected:
  void UndoCore() override;
  void RedoCore() override;

 private:
  int32_t oldOwnNumberingListIndex_ = -1;
  int32_t oldOwnListLevelIndex_ = -1;
};

// Redo takes the paragraph out of its list: -1 when the list was its own, else -2 (the
// style's list switched off); undo puts both indexes back.
class RemoveParagraphFromListHistoryItem : public ParagraphListHistoryItemBase {
 public:
  using ParagraphListHistoryItemBase::ParagraphListHistoryItemBase;

 protected:
  void UndoCore() override;
  void RedoCore() override;
};

}  // namespace qv::wp
