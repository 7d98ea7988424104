// The document-model commands, the full story's command base and its commands that insert
// one special object or apply an autocorrect replacement, with the story's operations that
// run them.
#include "wordprocessor/model/editing/document_model_commands.h"

#include <utility>

#include "core/exception.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/autocorrect_history_item.h"
#include "wordprocessor/model/editing/autocorrect_service.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/safe_document_model_editor.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

// Runs document edits as bracketed commands: Execute opens an update and a history transaction,
// lets the command prepare, performs the edit in ExecuteCore, and closes both again even when a
// step throws. The insert commands for the whole document announce the affected runs before and
// after the edit. A second group works on one piece table, and its autocorrect command is put
// together from a deletion and an insertion at the same position. The PieceTable methods at the
// end build such a command on the stack and execute it at once.
DocumentModelCommand::DocumentModelCommand(wp::DocumentModel* documentModel)
    : documentModel_(documentModel) {}

DocumentModelCommand::~DocumentModelCommand() = default;

// The cast is unchecked, so the model's main piece table must really be a wp::PieceTable.
wp::PieceTable* DocumentModelCommand::PieceTable() const {
  return static_cast<wp::PieceTable*>(documentModel_->MainPieceTable());
}

// BeginExecute stays outside the guarded pair because it undoes its own work on failure. Once it
// has succeeded, EndExecute runs even if ExecuteCore throws.
void DocumentModelCommand::Execute() {
  BeginExecute();
  core::RunThenFinish([this] { ExecuteCore(); }, [this] { EndExecute(); });
}

// Reverses the order of opening: the transaction ends while the update is still open. If creating
// the transaction failed, the reset does nothing and EndUpdate still balances BeginUpdate.
void DocumentModelCommand::CloseExecution() {
  transaction_.reset();
  documentModel_->EndUpdate();
}

void DocumentModelCommand::BeginExecute() {
  // Outside the try block, so a failure here does not lead to an EndUpdate without its
  // BeginUpdate.
  documentModel_->BeginUpdate();
  try {
    transaction_ = std::make_unique<HistoryTransaction>(documentModel_->History());
    PrepareExecution();
    PrepareChanges();
  } catch (...) {
    CloseExecution();
    throw;
  }
}

// FinishChanges still runs inside the transaction and the update. If it throws, both are closed
// before the exception travels on.
void DocumentModelCommand::EndExecute() {
  try {
    FinishChanges();
  } catch (...) {
    CloseExecution();
    throw;
  }
  CloseExecution();
}

// Insertion at one place.

void DocumentModelInsertObjectCommand::PrepareChanges() {
  wp::PieceTable* story = PieceTable();
  const CustomSectionCollection* sections = DocumentModel()->Sections();
  const int32_t section = DocumentModel()->LookupSectionIndexByParagraphIndex(paragraphIndex_);
  applyChangesParagraphIndex_ = paragraphIndex_;
  // For the last paragraph of a section the change is announced on the paragraph before it: with a
  // section ending at paragraph 4, index 4 becomes 3. Paragraph 0 has no predecessor and stays, as
  // does the target when no valid section is found.
  if (sections && section >= 0 && section < sections->Count() &&
      paragraphIndex_ == sections->Items(section)->LastParagraphIndex() && paragraphIndex_ > 0)
    applyChangesParagraphIndex_ = paragraphIndex_ - 1;
  const SimpleParagraph* paragraph = story->Paragraphs().GetItem(applyChangesParagraphIndex_);
  // The range ends one run past the paragraph: for runs 5 to 7 it is 5 to 8.
  story->ApplyChanges(GetDocumentChangeType(), paragraph->FirstRunIndex(),
                      paragraph->LastRunIndex() + 1);
}

void DocumentModelInsertObjectCommand::FinishChanges() {
  wp::PieceTable* story = PieceTable();
  // Fetched again by the remembered index, since the insertion may have changed the paragraph's
  // run indexes. FinishChanges also follows a failed ExecuteCore, so it cannot assume that the
  // insertion took place.
  const SimpleParagraph* paragraph = story->Paragraphs().GetItem(applyChangesParagraphIndex_);
  story->ApplyChanges(GetDocumentChangeType(), paragraph->FirstRunIndex(),
                      paragraph->LastRunIndex());
}

DocumentModelInsertObjectAtLogPositionCommand::DocumentModelInsertObjectAtLogPositionCommand(
    wp::DocumentModel* documentModel, int32_t logPosition, bool forceVisible)
    : DocumentModelInsertObjectCommand(documentModel),
      forceVisible_(forceVisible),
      logPosition_(logPosition) {
  // Only negative positions are refused here, before any update or transaction is open.
  if (logPosition < 0) RaiseArgumentException(u"logPosition", logPosition);
}

int32_t DocumentModelInsertObjectAtLogPositionCommand::FindTargetParagraphIndex() {
  return PieceTable()->FindParagraphIndex(logPosition_);
}

void DocumentModelInsertSectionAtLogPositionCommand::ExecuteCore() {
  const DocumentCapabilitiesOptions* capabilities = DocumentModel()->DocumentCapabilities();
  // Without capabilities, or with sections disallowed, a plain paragraph is inserted at the same
  // position instead. The numbering step below follows in both cases.
  if (capabilities && capabilities->SectionsAllowed())
    SafeDocumentModelEditor(DocumentModel())
        .InsertSectionCore(paragraphIndex_, logPosition_, forceVisible_);
  else
    PieceTable()->InsertParagraphCore(paragraphIndex_, logPosition_, forceVisible_);
  PieceTable()->ApplyNumberingToInsertedParagraph(paragraphIndex_, -1);
}

// The full story's commands.

PieceTableCommand::PieceTableCommand(wp::PieceTable* pieceTable)
    : SimplePieceTableCommand(pieceTable) {}

// The constructor accepts only a wp::PieceTable, which is what makes this downcast valid.
wp::PieceTable* PieceTableCommand::PieceTable() const {
  return static_cast<wp::PieceTable*>(CustomPieceTableCommand::PieceTable());
}

wp::DocumentModel* PieceTableCommand::DocumentModel() const {
  return PieceTable()->DocumentModel();
}

PieceTableApplyAutoCorrectCommand::PieceTableApplyAutoCorrectCommand(
    wp::PieceTable* pieceTable, int32_t logPosition, int32_t length, const String& text,
    std::shared_ptr<ISpellCheckerAutoCorrectCustomRule> rule)
    : PieceTableCommand(pieceTable),
      length_(length),
      logPosition_(logPosition),
      text_(text),
      rule_(std::move(rule)) {
  if (logPosition < 0) RaiseArgumentException(u"logPosition", logPosition);
}

PieceTableApplyAutoCorrectCommand::~PieceTableApplyAutoCorrectCommand() = default;

void PieceTableApplyAutoCorrectCommand::ExecuteCore() {
  wp::PieceTable* story = PieceTable();
  wp::DocumentModel* model = DocumentModel();
  // The history item goes in ahead of the text changes, so it precedes them in the history. It is
  // given a copy of the rule pointer, and the command keeps its own share.
  model->AddHistoryItem(std::make_unique<RichTextAutoCorrectHistoryItem>(story, rule_))->Execute();
  PieceTableDeleteTextCommand deletion(story, logPosition_, length_);
  deletion.Execute();
  // A replacement by nothing is the deletion alone (the plain-text command refuses an empty
  // text, which would fail the correction half-way).
  if (!text_.empty()) {
    // Inserts where the deleted text began: replacing 3 characters at position 10 removes 10 to
    // 12, then inserts at 10.
    PieceTableInsertPlainTextAtLogPositionCommand insertion(story, logPosition_, text_, false);
    insertion.Execute();
  }
  // Read after both edits, so the start cell follows the selection's current start and not the one
  // from before the correction.
  if (wp::Selection* selection = model->GetSelection()) selection->SetStartCell(selection->Start());
}

void PieceTableInsertSeparatorAtLogPositionCommand::ExecuteCore() {
  static_cast<SimplePieceTable*>(PieceTable())
      ->InsertSeparatorTextRunCore(paragraphIndex_, logPosition_);
}

PieceTableInsertFieldSymbolResultAtInputPositionCommand::
    PieceTableInsertFieldSymbolResultAtInputPositionCommand(wp::PieceTable* pieceTable,
                                                            int32_t logPosition, char16_t symbol)
    : PieceTableInsertTextAtLogPositionCommand(pieceTable, logPosition, String(1, symbol), false),
      symbol_(symbol) {}

void PieceTableInsertFieldSymbolResultAtInputPositionCommand::ExecuteCore() {
  static_cast<wp::PieceTable*>(PieceTable())
      ->InsertInsertFieldSymbolResultCore(paragraphIndex_, logPosition_, forceVisible_, symbol_);
}

// The story's operations over these commands.

void PieceTable::InsertSeparator(int32_t logPosition, bool forceVisible) {
  PieceTableInsertSeparatorAtLogPositionCommand command(this, logPosition, forceVisible);
  command.Execute();
}

void PieceTable::InsertFieldSymbolResult(int32_t logPosition, char16_t symbol) {
  PieceTableInsertFieldSymbolResultAtInputPositionCommand command(this, logPosition, symbol);
  command.Execute();
}

void PieceTable::ApplyAutoCorrect(int32_t position, int32_t length,
                                  std::shared_ptr<ISpellCheckerAutoCorrectCustomRule> rule,
                                  const String& text) {
  // The command takes text before rule, the reverse of this method's order. Moving the rule hands
  // this call's share to the command.
  PieceTableApplyAutoCorrectCommand command(this, position, length, text, std::move(rule));
  command.Execute();
}

}  // namespace qv::wp
