// Notes, note reference runs and note number formatting.
#include "wordprocessor/model/story/footnotes.h"

#include "wordprocessor/model/base/layout_interfaces.h"
#include "wordprocessor/model/editing/copy_manager.h"
#include "wordprocessor/model/editing/document_model_copy_command.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/document_model_deferred_changes.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

PieceTable* FootNoteBase::GetPieceTable() const {
  return static_cast<wp::PieceTable*>(PieceTable());
}

bool FootNoteBase::ReportsMainStoryRunRanges() const {
  return referenceRun_ && referenceRun_->PieceTable() &&
         referenceRun_->PieceTable()->ContentType() &&
         referenceRun_->PieceTable()->ContentType()->IsMain();
}

void FootNoteBase::ApplyChanges(DocumentModelChangeType changeType, int32_t startRunIndex,
                                int32_t endRunIndex) {
  ApplyChangesCore(GetChangeActions(changeType), startRunIndex, endRunIndex);
}

void FootNoteBase::ApplyChangesCore(DocumentModelChangeActions actions, int32_t startRunIndex,
                                    int32_t endRunIndex) {
  if (!ReportsMainStoryRunRanges()) {
    ContentTypeBase::ApplyChangesCore(actions, startRunIndex, endRunIndex);
    return;
  }
  using A = DocumentModelChangeAction;
  if (actions.Contains(A::SplitRunByCharset)) {
    DocumentModel()->ApplyChangesCore(PieceTable(), {A::SplitRunByCharset}, startRunIndex,
                                      endRunIndex);
    actions.Exclude(A::SplitRunByCharset);
  }
  const ParagraphBase* paragraph = referenceRun_->Paragraph();
  DocumentModel()->ApplyChangesCore(PieceTable(), actions,
                                    startRunIndex < 0 ? -1 : paragraph->FirstRunIndex(),
                                    endRunIndex < 0 ? -1 : paragraph->LastRunIndex());
}

int32_t FootNoteBaseCollection::Add(std::unique_ptr<FootNoteBase> note) {
  items_.push_back(std::move(note));
  return Count() - 1;
}

void FootNoteBaseCollection::GetPieceTables(std::vector<CustomPieceTable*>& result,
                                            bool includeUnreferenced) const {
  for (const auto& note : items_) note->PieceTable()->AddPieceTables(result, includeUnreferenced);
}

// Layout-dependent text.

LayoutDependentTextRun::LayoutDependentTextRun(ParagraphBase* paragraph, int32_t startIndex,
                                               std::unique_ptr<FieldResultFormatting> formatting)
    : TextRun(paragraph, startIndex, 1), formatting_(std::move(formatting)) {}

LayoutDependentTextRun::~LayoutDependentTextRun() = default;

std::unique_ptr<TextRun> LayoutDependentTextRun::CreateRun(ParagraphBase*, int32_t, int32_t) const {
  RaiseInternalError();
}

RowProcessingFlags LayoutDependentTextRun::GetRowProcessingFlags() const {
  RowProcessingFlags flags = TextRun::GetRowProcessingFlags();
  flags.Include(RowProcessingFlag::ProcessLayoutDependentText);
  return flags;
}

void LayoutDependentTextRun::InheritRowProcessingFlags(const TextRunBase& run) {
  TextRun::InheritRowProcessingFlags(run);
  RowProcessingFlags flags = TextRunBase::GetRowProcessingFlags();
  flags.Include(RowProcessingFlag::ProcessLayoutDependentText);
  SetRowProcessingFlags(flags);
}

TextRunBase* LayoutDependentTextRun::Copy(DocumentModelCopyManager& copyManager) {
  auto* target = static_cast<wp::PieceTable*>(copyManager.TargetPieceTable());
  const DocumentModelPosition& position = copyManager.TargetPosition();
  TextRunBase* result = target->InsertLayoutDependentTextRun(
      position.ParagraphIndex, position.LogPosition,
      formatting_ ? formatting_->Clone() : std::unique_ptr<FieldResultFormatting>());
  result->CopyCharacterPropertiesFrom(copyManager, *this);
  return result;
}

// Note references.

FootNoteRunBase::FootNoteRunBase(ParagraphBase* paragraph, int32_t startIndex, int32_t noteIndex,
                                 std::unique_ptr<FieldResultFormatting> formatting)
    : LayoutDependentTextRun(paragraph, startIndex, std::move(formatting)), noteIndex_(noteIndex) {}

FootNoteBase* FootNoteRunBase::GetNote() const {
  auto* model = dynamic_cast<wp::DocumentModel*>(DocumentModel());
  if (!model || noteIndex_ < 0) return nullptr;
  FootNoteBaseCollection& notes = GetNoteCollection(model);
  return noteIndex_ < notes.Count() ? notes.GetItem(noteIndex_) : nullptr;
}

void FootNoteRunBase::AfterRunInserted() {
  if (FootNoteBase* note = GetNote()) note->SetReferenceRun(this);
}

void FootNoteRunBase::BeforeRunRemoved() {
  FootNoteBase* note = GetNote();
  if (note && note->ReferenceRun() == this) note->SetReferenceRun(nullptr);
}

TextRunBase* FootNoteRunBase::Copy(DocumentModelCopyManager& copyManager) {
  auto* target = static_cast<wp::PieceTable*>(copyManager.TargetPieceTable());
  const DocumentModelPosition position = copyManager.TargetPosition();
  FootNoteBase* source = GetNote();
  auto* targetModel = dynamic_cast<wp::DocumentModel*>(copyManager.TargetModel());
  int32_t index = -1;
  if (!target->IsNote() && source && targetModel) {
    // The note's whole story through a copy manager, so its own mark stays a note mark and its
    // formatting comes along.
    std::unique_ptr<FootNoteBase> note = CreateNote(targetModel);
    wp::PieceTable& story = *note->GetPieceTable();
    if (story.Paragraphs().Count() == 0) targetModel->UnsafeEditor().InsertFirstParagraph(&story);
    CopyWholeStory(source->GetPieceTable(), &story, DocumentModelPosition::FromDocumentEnd(&story));
    index = GetNoteCollection(targetModel).Add(std::move(note));
  }
  TextRunBase* result =
      InsertNoteRun(copyManager, position.ParagraphIndex, index, position.LogPosition);
  result->CopyCharacterPropertiesFrom(copyManager, *this);
  return result;
}

FootNoteRun::FootNoteRun(ParagraphBase* paragraph, int32_t startIndex, int32_t noteIndex)
    : FootNoteRunBase(paragraph, startIndex, noteIndex,
                      std::make_unique<FootNoteNumberResultFormatting>()) {}

std::unique_ptr<FootNoteBase> FootNoteRun::CreateNote(wp::DocumentModel* documentModel) const {
  return std::make_unique<FootNote>(documentModel);
}

FootNoteBaseCollection& FootNoteRun::GetNoteCollection(wp::DocumentModel* documentModel) const {
  return documentModel->FootNotes();
}

TextRunBase* FootNoteRun::InsertNoteRun(DocumentModelCopyManager& copyManager,
                                        int32_t paragraphIndex, int32_t noteIndex,
                                        int32_t logPosition) const {
  return static_cast<wp::PieceTable*>(copyManager.TargetPieceTable())
      ->InsertFootNoteRun(paragraphIndex, logPosition, noteIndex);
}

EndNoteRun::EndNoteRun(ParagraphBase* paragraph, int32_t startIndex, int32_t noteIndex)
    : FootNoteRunBase(paragraph, startIndex, noteIndex,
                      std::make_unique<EndNoteNumberResultFormatting>()) {}

std::unique_ptr<FootNoteBase> EndNoteRun::CreateNote(wp::DocumentModel* documentModel) const {
  return std::make_unique<EndNote>(documentModel);
}

FootNoteBaseCollection& EndNoteRun::GetNoteCollection(wp::DocumentModel* documentModel) const {
  return documentModel->EndNotes();
}

TextRunBase* EndNoteRun::InsertNoteRun(DocumentModelCopyManager& copyManager,
                                       int32_t paragraphIndex, int32_t noteIndex,
                                       int32_t logPosition) const {
  return static_cast<wp::PieceTable*>(copyManager.TargetPieceTable())
      ->InsertEndNoteRun(paragraphIndex, logPosition, noteIndex);
}

// Note numbers.

String FootNoteNumberResultFormattingBase::FormatNumber(const Section& section,
                                                        int32_t number) const {
  return GetNoteProperties(section).FormatCounterValue(number);
}

int32_t FootNoteNumberResultFormattingBase::GetNumericValue(IPageNumberSource* formatter,
                                                            DocumentModel*) const {
  if (!formatter) RaiseInternalError();
  const auto* pieceTable = dynamic_cast<const wp::PieceTable*>(formatter->GetFormattedPieceTable());
  int32_t position = formatter->GetFormattedLogPosition();
  if (pieceTable && pieceTable->IsNote()) position = GetReferenceLogPosition(*pieceTable);
  // A mark without a reference, or one laid out where notes are not numbered, shows 1.
  if (position < 0) return 1;
  const int32_t number = formatter->GetNoteNumber(GetCounterId(), position);
  return number < 0 ? 1 : number;
}

String FootNoteNumberResultFormattingBase::ApplyImplicitFormatting(IPageNumberSource* formatter,
                                                                   const String& text,
                                                                   int32_t value) const {
  const Section* section = formatter ? formatter->GetCurrentSection() : nullptr;
  return section ? FormatNumber(*section, value) : text;
}

namespace footnotes_impl {
template <typename Note>
int32_t ReferenceLogPosition(const wp::PieceTable& pieceTable) {
  const auto* note = dynamic_cast<const Note*>(pieceTable.ContentType());
  if (!note || !note->ReferenceRun()) return -1;
  const TextRunBase* run = note->ReferenceRun();
  return run->PieceTable()->GetRunLogPosition(run);
}
}  // namespace footnotes_impl

int32_t FootNoteNumberResultFormatting::GetReferenceLogPosition(
    const wp::PieceTable& pieceTable) const {
  return footnotes_impl::ReferenceLogPosition<FootNote>(pieceTable);
}

SectionFootNote& FootNoteNumberResultFormatting::GetNoteProperties(const Section& section) const {
  return section.FootNote();
}

int32_t EndNoteNumberResultFormatting::GetReferenceLogPosition(
    const wp::PieceTable& pieceTable) const {
  return footnotes_impl::ReferenceLogPosition<EndNote>(pieceTable);
}

SectionFootNote& EndNoteNumberResultFormatting::GetNoteProperties(const Section& section) const {
  return section.EndNote();
}

}  // namespace qv::wp
