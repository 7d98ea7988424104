// Run visibility of the visible-text filters.
#include "wordprocessor/model/story/visible_text_filter.h"

#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/simple_document_model.h"
#include "wordprocessor/model/story/simple_paragraphs.h"
#include "wordprocessor/model/story/simple_piece_table.h"

namespace qv::wp {

bool VisibleTextFilterBase::IsFieldRunVisibleCore(int32_t runIndex, const Field& field) {
  return field.IsCodeView() ? field.Code().Contains(runIndex) : field.Result().Contains(runIndex);
}

bool VisibleTextFilterBase::IsFieldRunVisible(int32_t runIndex, const Field& field) const {
  for (const Field* f = &field; f; f = f->Parent())
    if (!IsFieldRunVisibleCore(runIndex, *f)) return false;
  return true;
}

RunVisibility VisibleTextFilterBase::GetRunVisibilityInField(int32_t runIndex) const {
  const Field* field = pieceTable_->FindFieldByRunIndex(runIndex);
  if (!field) return RunVisibility::Visible;
  return IsFieldRunVisible(runIndex, *field) ? RunVisibility::Visible : RunVisibility::Hidden;
}

bool VisibleTextFilterBase::HasVisibleRunInParagraph(int32_t lastParagraphRun) const {
  const TextRunCollection& runs = pieceTable_->Runs();
  for (int32_t i = lastParagraphRun - 1; i >= 0; --i) {
    if (!IsRunVisible(i)) continue;
    return dynamic_cast<const ParagraphRun*>(runs.GetItem(i)) == nullptr;
  }
  return false;
}

RunVisibility VisibleTextFilterBase::IsRunVisibleCore(int32_t runIndex) const {
  TextRunBase* run = pieceTable_->Runs().GetItem(runIndex);
  if (dynamic_cast<const FieldResultEndRun*>(run) ||
      (dynamic_cast<const SeparatorTextRun*>(run) && run->Hidden()))
    return RunVisibility::Hidden;
  if (GetRunVisibilityInField(runIndex) == RunVisibility::Hidden) return RunVisibility::Hidden;
  if (!dynamic_cast<const ParagraphRun*>(run)) return RunVisibility::Visible;
  // A mark at the edge of a table cell stays visible when its paragraph has visible text
  // (the table cells come with the full story).
  const SimpleParagraph* paragraph = run->Paragraph();
  if (!paragraph->IsLast()) {
    const SimpleParagraph* next = pieceTable_->Paragraphs().GetItem(paragraph->Index() + 1);
    if (paragraph->GetCellCore() != next->GetCellCore() &&
        HasVisibleRunInParagraph(std::min(runIndex, paragraph->LastRunIndex())))
      return RunVisibility::ForceVisible;
  }
  return RunVisibility::Visible;
}

RunVisibility VisibleTextFilter::IsRunVisibleCore(int32_t runIndex) const {
  const RunVisibility result = VisibleTextFilterBase::IsRunVisibleCore(runIndex);
  if (result != RunVisibility::Visible) return result;
  if (!PieceTable()->Runs().GetItem(runIndex)->Hidden()) return result;
  return PieceTable()->DocumentModel()->FormattingMarkVisibilityOptions().HiddenText() ==
                 RichTextFormattingMarkVisibility::Visible
             ? result
             : RunVisibility::Hidden;
}

bool VisibleTextFilter::IsRunVisible(int32_t runIndex) const {
  return runIndex == PieceTable()->Runs().Count() - 1 ||
         IsRunVisibleCore(runIndex) != RunVisibility::Hidden;
}

RunVisibility VisibleOnlyTextFilter::IsRunVisibleCore(int32_t runIndex) const {
  const RunVisibility result = VisibleTextFilterBase::IsRunVisibleCore(runIndex);
  if (result != RunVisibility::Visible) return result;
  return PieceTable()->Runs().GetItem(runIndex)->Hidden() ? RunVisibility::Hidden : result;
}

bool VisibleOnlyTextFilter::IsRunVisible(int32_t runIndex) const {
  return runIndex == PieceTable()->Runs().Count() - 1 ||
         IsRunVisibleCore(runIndex) != RunVisibility::Hidden;
}

}  // namespace qv::wp
