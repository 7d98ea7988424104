// The document model's requests to the layout (from a run, other stories),
// syntax-highlight suspension, section formatting over a range and the model's events about
// sections, hyperlinks, readers and the caret.
#include <algorithm>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/base/import_export_services.h"
#include "wordprocessor/model/base/layout_boxes.h"
#include "wordprocessor/model/base/layout_interfaces.h"
#include "wordprocessor/model/editing/document_model_commands.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/floating_object_formatting.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/floating/z_order_manager.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/story/visible_text_filter.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

void DocumentModel::InvalidateDocumentLayoutFrom(int32_t runIndex, int32_t endRunIndex) {
  using A = DocumentModelChangeAction;
  // The change goes to the story that is active at the time of the call, so both run indexes must
  // belong to that story. No batch is opened here, unlike in ForceSyntaxHighlight.
  ApplyChangesCore(GetActivePieceTableCore(),
                   {A::Redraw, A::ResetPrimaryLayout, A::ResetSecondaryLayout,
                    A::ResetSelectionLayout, A::ResetCaretInputPositionFormatting,
                    A::ForceResetHorizontalRuler, A::ForceResetVerticalRuler},
                   runIndex, endRunIndex);
}

void DocumentModel::ResetAdditionalPieceTablesParagraphs(
    const std::vector<CustomPieceTable*>& pieceTables) {
  // INT32_MAX leaves the range open at the end, so the call needs no paragraph count. The list
  // must hold no null, since every entry is dereferenced.
  for (CustomPieceTable* story : pieceTables) story->ResetParagraphs(0, INT32_MAX);
}

void DocumentModel::InsertSection(int32_t logPosition, bool forceVisible) {
  DocumentModelInsertSectionAtLogPositionCommand command(this, logPosition, forceVisible);
  command.Execute();
}

// Gathers the floating objects of the stories into one list before normalizing, so their z-orders
// are settled against each other and not story by story. The list only borrows the pointers.
void DocumentModel::NormalizeZOrder() {
  ZOrderManager::ObjectList objects;
  for (CustomPieceTable* story : GetPieceTables(false))
    for (FloatingObjectProperties* properties :
         static_cast<PieceTable*>(story)->GetFloatingObjectList())
      objects.push_back(properties);
  // Leaving before the batch means that a document without floating objects starts no model
  // update.
  if (objects.empty()) return;
  InModelBatch(this, [&] { ZOrderManager().Normalize(objects); });
}

// The result is in model units. Boxes that are not floating, or that have no anchor run, count as
// unrotated.
int32_t DocumentModel::GetBoxEffectiveRotationAngle(const Box& box) {
  const auto* floatingBox = dynamic_cast<const FloatingObjectBox*>(&box);
  if (!floatingBox || !floatingBox->AnchorRun) return 0;
  FloatingObjectAnchorRun* run = floatingBox->AnchorRun;
  // While the text box's own story is the active one, its rotation is reported as 0. A shape with
  // rotation 300 gives 300 while the main story is active and 0 once the box's text becomes
  // active.
  if (auto* textBox = dynamic_cast<TextBoxFloatingObjectContent*>(run->GetContent()))
    if (textBox->TextBox() && static_cast<CustomPieceTable*>(textBox->TextBox()->GetPieceTable()) ==
                                  GetActivePieceTableCore())
      return 0;
  return run->GetShape().Rotation();
}

// Follows the same rules as GetBoxEffectiveRotationAngle, including the zero for a text box whose
// story is active; only the unit differs.
float DocumentModel::GetBoxEffectiveRotationAngleInDegrees(const Box& box) {
  return GetUnitConverter()->ModelUnitsToDegreeF(GetBoxEffectiveRotationAngle(box));
}

void DocumentModel::ResumeSyntaxHighlight() {
  // The count stops at zero, so a surplus resume cannot cancel a later suspend. From 1, the first
  // call gives 0 and a second one leaves 0, not -1.
  if (syntaxHighlightSuspendCount_ > 0) --syntaxHighlightSuspendCount_;
}

void DocumentModel::ForceSyntaxHighlight() {
  using A = DocumentModelChangeAction;
  InModelBatch(this, [&] {
    DocumentModelChangeActions actions{A::ForceSyntaxHighlight};
    // DeferredChanges is dereferenced without a check, which relies on the batch opened around
    // this lambda. The suppressing action is added only if no content change is queued yet; one
    // already queued by an enclosing update stays unsuppressed.
    if (!DeferredChanges()->ChangeActions().Contains(A::RaiseContentChanged))
      actions.Include(A::SuppressRaiseContentChangedCalculationByCurrentTransactionChanges);
    ApplyChangesCore(MainPart(), actions, 0, INT32_MAX);
  });
}

void DocumentModel::PerformSyntaxHighlight() {
  throw core::NotImplementedException(u"Not implemented");
}

BorderInfo* DocumentModel::GetEmptyTopBorder() {
  throw core::NotImplementedException(u"Not implemented");
}

BorderInfo* DocumentModel::GetEmptyBottomBorder() {
  throw core::NotImplementedException(u"Not implemented");
}

// Passes each section touched by the range to the modifier, whole, even if the range covers only
// part of it. A negative start or a length below 1 raises an argument exception.
void DocumentModel::ApplySectionFormatting(int32_t logPositionStart, int32_t length,
                                           SectionPropertyModifierBase* modifier) {
  if (logPositionStart < 0) RaiseArgumentException(u"logPositionStart", logPositionStart);
  if (length <= 0) RaiseArgumentException(u"length", length);
  const int32_t first = FindSectionIndex(logPositionStart);
  // The range ends at its last position, not one past it. Start 10 with length 5 covers 10 to 14,
  // so 14 is looked up; 15 could draw in the following section.
  const int32_t last = FindSectionIndex(logPositionStart + length - 1);
  // A range outside the sections or a null modifier is ignored silently, before a history
  // transaction is opened.
  if (first < 0 || last < first || !modifier) return;
  // One transaction spans the loop, so the changes to all the sections form a single history step.
  HistoryTransaction transaction(History());
  for (int32_t i = first; i <= last; ++i) modifier->ModifySection(Sections()->Items(i), i);
}

// Events.

void DocumentModel::OnSectionInserted(int32_t sectionIndex) {
  // Without subscribers the event arguments are not even built; the other raising methods here
  // follow the same pattern.
  if (OnSectionInsertedEvent.Empty()) return;
  SectionEventArgs args(sectionIndex);
  OnSectionInsertedEvent.Invoke(this, args);
}

void DocumentModel::OnSectionRemoved(int32_t sectionIndex) {
  if (OnSectionRemovedEvent.Empty()) return;
  SectionEventArgs args(sectionIndex);
  OnSectionRemovedEvent.Invoke(this, args);
}

void DocumentModel::RaiseHyperlinkInfoInserted(SimplePieceTable* pieceTable, int32_t fieldIndex) {
  if (OnHyperlinkInfoInserted.Empty()) return;
  HyperlinkInfoEventArgs args(pieceTable, fieldIndex);
  OnHyperlinkInfoInserted.Invoke(this, args);
}

void DocumentModel::RaiseHyperlinkInfoDeleted(SimplePieceTable* pieceTable, int32_t fieldIndex) {
  if (OnHyperlinkInfoDeleted.Empty()) return;
  HyperlinkInfoEventArgs args(pieceTable, fieldIndex);
  OnHyperlinkInfoDeleted.Invoke(this, args);
}

void DocumentModel::RaiseInvalidFormatException(const std::exception& e) {
  if (OnInvalidFormatException.Empty()) return;
  RichTextInvalidFormatExceptionEventArgs args(e);
  OnInvalidFormatException.Invoke(this, args);
}

void DocumentModel::RaiseBeforeImport(RichTextDocumentFormat format,
                                      DocumentImporterOptions* options) {
  if (OnBeforeImport.Empty()) return;
  BeforeImportEventArgs args(format, options);
  OnBeforeImport.Invoke(this, args);
}

// Queries over the stories and the selection.

BookmarkList DocumentModel::GetBookmarks(bool includeHiddenBookmarks) {
  BookmarkList result;
  for (CustomPieceTable* story : GetPieceTables(false))
    if (auto* pieceTable = dynamic_cast<PieceTable*>(story)) {
      // Bookmarks come out grouped by story, in the order GetPieceTables gives the stories, and
      // not sorted across them.
      BookmarkList own = pieceTable->GetBookmarks(includeHiddenBookmarks);
      result.insert(result.end(), own.begin(), own.end());
    }
  return result;
}

Section* DocumentModel::GetActiveSectionBySelectionEnd() {
  SimpleSelection* selection = Selection();
  if (!selection) return nullptr;
  // Positions in a header or footer count within that story and say nothing about the main text,
  // so the section remembered by SetActivePieceTable is used instead of a lookup.
  if (selection->PieceTable()->ContentType()->IsHeaderFooter()) return ActiveSection();
  const int32_t index = FindSectionIndex(selection->End(), true);
  return index >= 0 ? static_cast<Section*>(Sections()->Items(index)) : nullptr;
}

bool DocumentModel::IsCursorInParagraph(const SimpleParagraph& paragraph) const {
  const SimpleSelection* selection = Selection();
  if (!selection || selection->PieceTable() != paragraph.PieceTable()) return false;
  // Only a single, zero-length selection item counts as a cursor; a selected range inside the
  // paragraph gives false.
  if (selection->ItemCount() != 1 || selection->Length() != 0) return false;
  const int32_t start = selection->Start();
  // Both ends are included: a paragraph from 10 to 14 accepts 10 and 14, but not 15.
  return paragraph.LogPosition() <= start && start <= paragraph.EndLogPosition();
}

String DocumentModel::GetSelectionText() const {
  const wp::Selection* selection = GetSelection();
  if (!selection || selection->Length() == 0) return {};
  const auto* pieceTable = dynamic_cast<const PieceTable*>(selection->PieceTable());
  if (!pieceTable) return {};
  const VisibleTextFilterBase* filter = pieceTable->VisibleTextFilter();
  // Normalized ends make a selection dragged backwards give the same text as one dragged forwards.
  // Without a filter every run passes; otherwise the runs it hides are left out of the text.
  return pieceTable->GetFilteredPlainText(
      selection->Interval().NormalizedStart(), selection->Interval().NormalizedEnd(),
      [filter](int32_t runIndex) { return !filter || filter->IsRunVisible(runIndex); });
}

// Answers true unless a visible run that is not a TextRun is found, so a missing selection, a
// caret or a wholly hidden range also gives true.
bool DocumentModel::IsTextSelectedOnly() const {
  const wp::Selection* selection = GetSelection();
  if (!selection) return true;
  const SimplePieceTable* pieceTable = selection->PieceTable();
  const DocumentModelPosition& start = selection->Interval().NormalizedStart();
  const DocumentModelPosition& end = selection->Interval().NormalizedEnd();
  // The end run counts only when some of its characters are selected.
  const int32_t last = std::min(end.RunOffset() > 0 ? end.RunIndex : end.RunIndex - 1,
                                pieceTable->Runs().Count() - 1);
  const VisibleTextFilterBase* filter = pieceTable->VisibleTextFilter();
  // From run 3 to run 5 at offset 0, runs 3 and 4 are checked; at offset 2, run 5 is too. A caret
  // at the start of run 3 gives last = 2, so the loop does not run.
  for (int32_t i = std::max(start.RunIndex, 0); i <= last; ++i) {
    // A hidden run is skipped whatever its type, so a hidden picture does not make the answer
    // false.
    if (filter && !filter->IsRunVisible(i)) continue;
    if (!dynamic_cast<const TextRun*>(pieceTable->Runs().GetItem(i))) return false;
  }
  return true;
}

}  // namespace qv::wp
