// Text-box stories.
#include "wordprocessor/model/floating/text_box_content_type.h"

#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/spell_check_intervals.h"

namespace qv::wp {

// Gives each text box a story of its own and routes that story's changes to wherever the box is
// anchored. A box without an anchor run handles changes like an ordinary content type; an anchored
// one passes them on for the anchor's paragraph, with splitting by character set kept on its own
// runs.
TextBoxContentType* TextBoxContentType::Create(wp::DocumentModel* documentModel) {
  return new TextBoxContentType(documentModel);  // the model's content types own it
}

TextBoxContentType::TextBoxContentType(wp::DocumentModel* documentModel)
    : ContentTypeBase(documentModel) {
  wp::PieceTable* story = GetPieceTable();
  documentModel->UnsafeEditor().InsertFirstParagraph(story);
  auto* main = static_cast<wp::PieceTable*>(documentModel->MainPieceTable());
  // The checker is created for this story from the main story's manager, and must be installed
  // before the next line can initialize it.
  story->SetSpellCheckerManager(main->SpellCheckerManager().CreateInstance(story));
  story->SpellCheckerManager().Initialize();
}

// Adds neither a paragraph nor a spell checker, as the story passed in already exists.
TextBoxContentType::TextBoxContentType(CustomPieceTable* pieceTable)
    : ContentTypeBase(pieceTable) {}

wp::PieceTable* TextBoxContentType::GetPieceTable() const {
  return static_cast<wp::PieceTable*>(PieceTable());
}

void TextBoxContentType::ApplyChanges(DocumentModelChangeType changeType, int32_t startRunIndex,
                                      int32_t endRunIndex) {
  if (!IsReferenced()) {
    ContentTypeBase::ApplyChanges(changeType, startRunIndex, endRunIndex);
    return;
  }
  // The incoming indices count runs of the box's story and mean nothing in the anchor's, so the
  // whole anchor paragraph replaces them.
  const SimpleParagraph* paragraph = anchorRun_->Paragraph();
  anchorRun_->PieceTable()->ApplyChanges(changeType, paragraph->FirstRunIndex(),
                                         paragraph->LastRunIndex());
}

void TextBoxContentType::ApplyChangesCore(DocumentModelChangeActions actions, int32_t startRunIndex,
                                          int32_t endRunIndex) {
  if (!IsReferenced()) {
    ContentTypeBase::ApplyChangesCore(actions, startRunIndex, endRunIndex);
    return;
  }
  using A = DocumentModelChangeAction;
  if (actions.Contains(A::SplitRunByCharset)) {
    // The runs to split are the box's own.
    DocumentModel()->ApplyChangesCore(PieceTable(), {A::SplitRunByCharset}, startRunIndex,
                                      endRunIndex);
    // Removed so that the call below does not split the anchor paragraph's range too; `actions` is
    // a by-value copy, so the caller's set is unaffected.
    actions.Exclude(A::SplitRunByCharset);
  }
  const SimpleParagraph* paragraph = anchorRun_->Paragraph();
  DocumentModel()->ApplyChangesCore(PieceTable(), actions, paragraph->FirstRunIndex(),
                                    paragraph->LastRunIndex());
}

}  // namespace qv::wp
