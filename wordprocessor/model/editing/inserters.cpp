// Inserters of text, paragraph marks, field delimiters and separators.
#include "wordprocessor/model/editing/inserters.h"

#include "wordprocessor/model/editing/history_items.h"
#include "wordprocessor/model/editing/rich_text_history.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/simple_document_model.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

ObjectInserter::ObjectInserter(CustomPieceTable* pieceTable) : pieceTable_(pieceTable) {}

SimplePieceTableObjectInserter::SimplePieceTableObjectInserter(SimplePieceTable* pieceTable)
    : ObjectInserter(pieceTable) {}

SimplePieceTable* SimplePieceTableObjectInserter::PieceTable() const {
  return static_cast<SimplePieceTable*>(ObjectInserter::PieceTable());
}

SimpleDocumentModel* SimplePieceTableObjectInserter::DocumentModel() const {
  return PieceTable()->DocumentModel();
}

// Text.

bool SimpleTextInserter::CanMerge(int32_t logPosition) {
  return logPosition == PieceTable()->GetLastInsertedRunInfo().LogPosition();
}

void SimpleTextInserter::Merge(int32_t logPosition, int32_t paragraphIndex) {
  SimplePieceTable* pieceTable = PieceTable();
  auto item = std::make_unique<TextRunAppendTextHistoryItem>(pieceTable);
  item->ParagraphIndex = paragraphIndex;
  item->RunIndex = pieceTable->GetLastInsertedRunInfo().RunIndex();
  item->LogPosition = logPosition;
  item->TextLength = TextLength();
  TextRunAppendTextHistoryItem* added = item.get();
  DocumentHistory* history = DocumentModel()->History();
  std::unique_ptr<HistoryItem> notStored;
  if (auto* richHistory = dynamic_cast<RichTextDocumentHistory*>(history))
    notStored = richHistory->AddRangeTextAppendedHistoryItem(std::move(item));
  else
    history->Add(std::move(item));
  added->Execute();
}

std::unique_ptr<TextRunInsertedHistoryItem> SimpleTextInserter::CreateTextRunInsertedHistoryItem() {
  return std::make_unique<TextRunInsertedHistoryItem>(PieceTable());
}

void SimpleTextInserter::PerformInsert(SimpleParagraph* paragraph, int32_t runIndex,
                                       bool forceVisible, int32_t logPosition) {
  SimplePieceTable* pieceTable = PieceTable();
  std::unique_ptr<TextRunInsertedHistoryItem> item = CreateTextRunInsertedHistoryItem();
  item->ForceVisible = forceVisible;
  item->RunIndex = runIndex;
  item->StartIndex = pieceTable->TextBuffer().Length() - TextLength();
  item->NewLength = TextLength();
  item->ParagraphIndex = paragraph->Index();
  DocumentModel()->AddHistoryItem(std::move(item))->Execute();
  pieceTable->GetLastInsertedRunInfo().SetLogPosition(logPosition + TextLength());
}

// One-character runs.

SingleCharacterInserter::SingleCharacterInserter(SimplePieceTable* pieceTable)
    : SimplePieceTableObjectInserter(pieceTable) {
  SetTextLength(1);
}

void SingleCharacterInserter::Merge(int32_t, int32_t) {
  RaiseInternalError();
}

namespace {
void RecordMark(SimpleDocumentModel* model, std::unique_ptr<MarkRunInsertedHistoryItemBase> item,
                SimplePieceTable* pieceTable, SimpleParagraph* paragraph, int32_t runIndex,
                bool forceVisible) {
  item->ForceVisible = forceVisible;
  item->RunIndex = runIndex;
  item->StartIndex = pieceTable->TextBuffer().Length() - 1;
  item->ParagraphIndex = paragraph->Index();
  model->AddHistoryItem(std::move(item))->Execute();
}
}  // namespace

void ParagraphInserter::PerformInsert(SimpleParagraph* paragraph, int32_t runIndex,
                                      bool forceVisible, int32_t logPosition) {
  SimplePieceTable* pieceTable = PieceTable();
  const int32_t paragraphIndex = paragraph->Index();
  RecordMark(DocumentModel(), std::make_unique<ParagraphRunInsertedHistoryItem>(pieceTable),
             pieceTable, paragraph, runIndex, forceVisible);
  auto item = std::make_unique<ParagraphInsertedBaseHistoryItem>(pieceTable);
  item->ParagraphIndex = paragraphIndex;
  item->LogPosition = logPosition;
  item->ParagraphMarkRunIndex = runIndex;
  item->SetTableCell(paragraph->GetCellCore());
  DocumentModel()->AddHistoryItem(std::move(item))->Execute();
}

void FieldRunInserterBase::PerformInsert(SimpleParagraph* paragraph, int32_t runIndex,
                                         bool forceVisible, int32_t) {
  SimplePieceTable* pieceTable = PieceTable();
  std::unique_ptr<MarkRunInsertedHistoryItemBase> item;
  switch (kind_) {
    case Kind::CodeStart:
      item = std::make_unique<FieldCodeStartRunInsertedHistoryItem>(pieceTable);
      break;
    case Kind::CodeEnd:
      item = std::make_unique<FieldCodeEndRunInsertedHistoryItem>(pieceTable);
      break;
    case Kind::ResultEnd:
      item = std::make_unique<FieldResultEndRunInsertedHistoryItem>(pieceTable);
      break;
  }
  RecordMark(DocumentModel(), std::move(item), pieceTable, paragraph, runIndex, forceVisible);
}

void SeparatorTextRunInserter::PerformInsert(SimpleParagraph* paragraph, int32_t runIndex,
                                             bool forceVisible, int32_t) {
  SimplePieceTable* pieceTable = PieceTable();
  RecordMark(DocumentModel(), std::make_unique<SeparatorRunInsertedHistoryItem>(pieceTable),
             pieceTable, paragraph, runIndex, forceVisible);
}

InlinePictureInserter::InlinePictureInserter(SimplePieceTable* pieceTable,
                                             const OfficeImageReference& image, float scaleX,
                                             float scaleY, uint32_t fillColor, bool useScreenDpi)
    : SingleCharacterInserter(pieceTable),
      fillColor_(fillColor),
      image_(image.Clone(pieceTable->DocumentModel()->GetImageCache())),
      scaleX_(scaleX),
      scaleY_(scaleY),
      useScreenDpi_(useScreenDpi) {}

InlinePictureInserter::~InlinePictureInserter() = default;

void InlinePictureInserter::PerformInsert(SimpleParagraph* paragraph, int32_t runIndex,
                                          bool forceVisible, int32_t) {
  SimplePieceTable* pieceTable = PieceTable();
  auto item = std::make_unique<InlinePictureRunInsertedHistoryItem>(pieceTable);
  item->ForceVisible = forceVisible;
  item->RunIndex = runIndex;
  item->StartIndex = pieceTable->TextBuffer().Length() - 1;
  item->ParagraphIndex = paragraph->Index();
  item->SetImage(*image_);
  DocumentModel()->AddHistoryItem(std::move(item))->Execute();
  auto* run = static_cast<InlinePictureRun*>(pieceTable->Runs().GetItem(runIndex));
  InlinePictureProperties& properties = run->PictureProperties();
  properties.BeginUpdate();
  try {
    properties.SetScaleX(scaleX_);
    properties.SetScaleY(scaleY_);
    properties.SetFillColor(fillColor_);
  } catch (...) {
    properties.EndUpdate();
    throw;
  }
  properties.EndUpdate();
  run->ImageContent().EnsureActualSize(useScreenDpi_);
}

}  // namespace qv::wp
