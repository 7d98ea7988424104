// Floating-object anchor insertion.
#include "wordprocessor/model/editing/floating_object_anchor_insertion.h"

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

FloatingObjectAnchorRunInsertedHistoryItem::~FloatingObjectAnchorRunInsertedHistoryItem() = default;

void FloatingObjectAnchorRunInsertedHistoryItem::Execute() {
  SimplePieceTable* pieceTable = PieceTable();
  ownedRun_ = std::make_unique<FloatingObjectAnchorRun>(
      pieceTable->Runs().GetItem(RunIndex)->Paragraph(), StartIndex);
  newRun_ = ownedRun_.get();
  RedoCore();
}

void FloatingObjectAnchorRunInsertedHistoryItem::RedoCore() {
  SimplePieceTable* pieceTable = PieceTable();
  SimpleDocumentModel* model = DocumentModel();
  pieceTable->Runs().Insert(RunIndex, std::move(ownedRun_));
  model->ResetMerging();
  if (notificationId_ == 0) notificationId_ = model->History()->GetNotificationId();
  pieceTable->OnRunInserted(pieceTable, ParagraphIndex, RunIndex, 1, notificationId_);
  LastInsertedFloatingObjectAnchorRunInfo& info =
      static_cast<wp::PieceTable*>(pieceTable)->GetLastInsertedFloatingObjectAnchorRunInfo();
  info.SetRun(newRun_);
  info.SetRunIndex(RunIndex);
  info.SetHistoryItem(this);
  newRun_->AfterRunInserted();
}

void FloatingObjectAnchorRunInsertedHistoryItem::UndoCore() {
  SimplePieceTable* pieceTable = PieceTable();
  newRun_->BeforeRunRemoved();
  ownedRun_.reset(
      static_cast<FloatingObjectAnchorRun*>(pieceTable->Runs().Extract(RunIndex).release()));
  DocumentModel()->ResetMerging();
  pieceTable->OnRunRemoved(pieceTable, ParagraphIndex, RunIndex, 1, notificationId_);
}

// Moving an anchor run.

void FloatingObjectAnchorRunMovedHistoryItem::Move(int32_t fromRunIndex, int32_t fromParagraphIndex,
                                                   int32_t removedId, int32_t toRunIndex,
                                                   int32_t toParagraphIndex, int32_t insertedId) {
  SimplePieceTable* pieceTable = PieceTable();
  SimpleDocumentModel* model = DocumentModel();
  TextRunCollection& runs = pieceTable->Runs();
  std::unique_ptr<RunBase> run = runs.Extract(fromRunIndex);
  model->ResetMerging();
  pieceTable->OnRunRemoved(pieceTable, fromParagraphIndex, fromRunIndex, 1, removedId);
  run->SetParagraph(pieceTable->Paragraphs().GetItem(toParagraphIndex));
  runs.Insert(toRunIndex, std::move(run));
  model->ResetMerging();
  pieceTable->OnRunInserted(pieceTable, toParagraphIndex, toRunIndex, 1, insertedId);
}

void FloatingObjectAnchorRunMovedHistoryItem::RedoCore() {
  DocumentHistory* history = DocumentModel()->History();
  if (notificationId1_ == 0) {
    notificationId1_ = history->GetNotificationId();
    notificationId2_ = history->GetNotificationId();
  }
  Move(RunIndex, ParagraphIndex, notificationId1_, MovedRunIndex(), NewParagraphIndex,
       notificationId2_);
}

void FloatingObjectAnchorRunMovedHistoryItem::UndoCore() {
  Move(MovedRunIndex(), NewParagraphIndex, notificationId2_, RunIndex, ParagraphIndex,
       notificationId1_);
}

FloatingObjectAnchorInserter::FloatingObjectAnchorInserter(wp::PieceTable* pieceTable)
    : PieceTableObjectInserter(pieceTable) {
  SetTextLength(1);
}

void FloatingObjectAnchorInserter::Merge(int32_t, int32_t) {
  RaiseInternalError();
}

void FloatingObjectAnchorInserter::PerformInsert(SimpleParagraph* paragraph, int32_t runIndex,
                                                 bool forceVisible, int32_t) {
  auto item = std::make_unique<FloatingObjectAnchorRunInsertedHistoryItem>(PieceTable());
  item->ForceVisible = forceVisible;
  item->RunIndex = runIndex;
  item->StartIndex = PieceTable()->TextBuffer().Length() - 1;
  item->ParagraphIndex = paragraph->Index();
  DocumentModel()->AddHistoryItem(std::move(item))->Execute();
}

void PieceTableInsertFloatingObjectAnchorAtLogPositionCommand::ExecuteCore() {
  auto* pieceTable = static_cast<wp::PieceTable*>(PieceTable());
  SetResult(
      pieceTable->InsertFloatingObjectAnchorCore(paragraphIndex_, logPosition_, forceVisible_));
}

}  // namespace qv::wp
