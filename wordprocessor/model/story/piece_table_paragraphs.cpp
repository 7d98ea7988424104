// The story's paragraph operations: paragraph formatting and styles over a range, the mark's
// formatting, the trailing empty paragraph, and deletion.
#include <typeinfo>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/base/options_base.h"
#include "wordprocessor/model/editing/commands.h"
#include "wordprocessor/model/editing/last_paragraph_history_items.h"
#include "wordprocessor/model/editing/paragraph_property_modifiers.h"
#include "wordprocessor/model/editing/run_property_modifiers.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/styles/style_base.h"

namespace qv::wp {

namespace piece_table_impl {
// The argument errors of the range operations (with the character operations).
void CheckRange(int32_t logPositionStart, int32_t length);
}  // namespace piece_table_impl

namespace piece_table_paragraphs_impl {

// A null run gives false, and a run of a class derived from ParagraphRun counts as a mark too.
bool IsParagraphMark(const RunBase* run) {
  return dynamic_cast<const ParagraphRun*>(run);
}

}  // namespace piece_table_paragraphs_impl

// The range is checked here only; the core method takes it as valid.
void PieceTable::ApplyParagraphFormatting(int32_t logPositionStart, int32_t length,
                                          ParagraphPropertyModifierBase& modifier) {
  piece_table_impl::CheckRange(logPositionStart, length);
  ApplyParagraphFormattingCore(logPositionStart, length, modifier);
}

// Hands each paragraph the range touches to the modifier as a whole, even when the range covers
// one character of it. All changes share one transaction.
void PieceTable::ApplyParagraphFormattingCore(int32_t logPositionStart, int32_t length,
                                              ParagraphPropertyModifierBase& modifier) {
  CustomDocumentModel* model = SimplePieceTable::DocumentModel();
  InModelBatch(model, [&] {
    HistoryTransaction transaction(model->History());
    const int32_t first = FindParagraphIndex(logPositionStart);
    // The last position is inside the range: start 10 with length 5 ends at 14. Without the -1, a
    // range that stops at a paragraph's mark would take in the next paragraph as well.
    const int32_t last = FindParagraphIndex(logPositionStart + length - 1);
    // Both bounds are fixed before the loop, so a modifier must not add or remove paragraphs while
    // it runs.
    for (int32_t i = first; i <= last; ++i)
      modifier.ModifyParagraph(*static_cast<Paragraph*>(Paragraphs().GetItem(i)), i);
  });
}

std::unique_ptr<MergedParagraphProperties> PieceTable::ObtainMergedParagraphsProperties(
    int32_t logPositionStart, int32_t length) const {
  // The modifier gets an empty value because it is used here only for reading. The merging over
  // the range happens in ObtainMergedParagraphsPropertyValue.
  const ParagraphPropertiesModifier modifier{MergedParagraphProperties()};
  return ObtainMergedParagraphsPropertyValue(modifier, *this, logPositionStart, length);
}

std::unique_ptr<TabFormattingInfo> PieceTable::ObtainMergedParagraphsTabFormattingInfo(
    int32_t logPositionStart, int32_t length) const {
  const TabFormattingInfoModifier modifier(TabFormattingInfo(), 0);
  return ObtainMergedParagraphsPropertyValue(modifier, *this, logPositionStart, length);
}

void PieceTable::ApplyParagraphStyle(int32_t logPositionStart, int32_t length, int32_t styleIndex) {
  piece_table_impl::CheckRange(logPositionStart, length);
  // Both routes use this same character style modifier. The choice below only decides whether it
  // reaches whole paragraphs or just the runs in the range.
  RunCharacterStyleModifier modifier(styleIndex, true);
  if (ShouldApplyStyleToParagraphs(logPositionStart, length))
    ApplyParagraphStyleCore(logPositionStart, length, modifier);
  else
    ApplyCharacterStyleCore(logPositionStart, length, modifier);
}

// Widens the range to whole paragraphs: one selected position is enough for every run of its
// paragraph to change.
void PieceTable::ApplyParagraphStyleCore(int32_t logPositionStart, int32_t length,
                                         RunPropertyModifierBase& modifier) {
  CustomDocumentModel* model = SimplePieceTable::DocumentModel();
  InModelBatch(model, [&] {
    HistoryTransaction transaction(model->History());
    const int32_t first = FindParagraphIndex(logPositionStart);
    const int32_t last = FindParagraphIndex(logPositionStart + length - 1);
    for (int32_t i = first; i <= last; ++i)
      ChangeParagraphStyle(*static_cast<Paragraph*>(Paragraphs().GetItem(i)), modifier);
  });
}

// Answers true when the range spans several paragraphs or covers all the text of one. Any smaller
// part of a paragraph is left to the character route.
bool PieceTable::ShouldApplyStyleToParagraphs(int32_t logPositionStart, int32_t length) const {
  using piece_table_paragraphs_impl::IsParagraphMark;
  const std::unique_ptr<RunInfo> info = FindRunInfo(logPositionStart, length);
  const DocumentModelPosition& start = info->Start;
  const DocumentModelPosition& end = info->End;
  if (start.ParagraphIndex != end.ParagraphIndex) return true;
  // Only a range from the paragraph's start can cover the whole paragraph.
  if (start.LogPosition != start.RunStartLogPosition) return false;
  // The start of a run is the start of a paragraph only if the run before it is a mark, or if it
  // is the story's first run. In a paragraph with runs 3 to 5, a range from run 4 gives false
  // because run 3 holds text.
  if (start.RunIndex > 0 && !IsParagraphMark(Runs().GetItem(start.RunIndex - 1))) return false;
  const TextRunBase* last = Runs().GetItem(end.RunIndex);
  if (IsParagraphMark(last)) return true;
  // The mark itself need not be selected. For a last run that starts at 20 with length 5, an end
  // at 24 is its final character, and a mark right after it means the text is fully covered.
  return end.LogPosition == end.RunStartLogPosition + last->GetLength() - 1 &&
         end.RunIndex + 1 < Runs().Count() && IsParagraphMark(Runs().GetItem(end.RunIndex + 1));
}

// The loop includes the last run, so the paragraph's mark takes the style along with the text.
void PieceTable::ChangeParagraphStyle(Paragraph& paragraph, RunPropertyModifierBase& modifier) {
  for (int32_t i = paragraph.FirstRunIndex(); i <= paragraph.LastRunIndex(); ++i)
    modifier.ModifyTextRun(*Runs().GetItem(i), i);
}

// Reads both marks as the last run of their paragraphs. It opens a batch but no transaction;
// ApplyNumberingToInsertedParagraph uses it to let a new list item carry on the formatting of the
// next one.
void PieceTable::CopyCharacterPropertiesToParagraphMark(const Paragraph& source,
                                                        Paragraph& target) {
  const TextRunBase* sourceMark = Runs().GetItem(source.LastRunIndex());
  TextRunBase* targetMark = Runs().GetItem(target.LastRunIndex());
  InModelBatch(SimplePieceTable::DocumentModel(), [&] {
    // Both parts are needed for the marks to match: the character style and the properties set
    // directly on top of it.
    targetMark->SetCharacterStyleIndex(sourceMark->CharacterStyleIndex());
    targetMark->GetCharacterProperties().CopyFrom(sourceMark->GetCharacterProperties());
  });
}

void PieceTable::ResetCharacterStyle(TextRunBase& run, int32_t runIndex) {
  RunCharacterStyleModifier modifier(StyleCollectionBase::GetDefaultItemIndex(), true);
  InModelBatch(SimplePieceTable::DocumentModel(), [&] { modifier.ModifyTextRun(run, runIndex); });
}

// The trailing empty paragraph.

bool PieceTable::ShouldFixLastParagraph() const {
  const SimpleParagraphCollection& paragraphs = Paragraphs();
  const int32_t count = paragraphs.Count();
  // A story's only paragraph is kept even when it is empty.
  if (count < 2 || !paragraphs.Last()->IsEmpty()) return false;
  // An empty paragraph right after a table cell also stays.
  return !paragraphs.GetItem(count - 2)->IsInCell();
}

// Removes the trailing empty paragraph through the history, then trims a trailing space where the
// document allows no paragraphs.
void PieceTable::FixLastParagraph() {
  CustomDocumentModel* model = SimplePieceTable::DocumentModel();
  InModelBatch(model, [&] {
    HistoryTransaction transaction(model->History());
    if (ShouldFixLastParagraph()) {
      // The count is read before the removal, and both the history item and the section fix get
      // this old value. With 5 paragraphs both receive 5, although 4 are left by the time the
      // section is fixed.
      const int32_t count = Paragraphs().Count();
      auto item = std::make_unique<RemoveLastParagraphHistoryItem>(this);
      item->OriginalParagraphCount = count;
      model->AddHistoryItem(std::move(item))->Execute();
      ContentType()->FixLastParagraphOfLastSection(count);
    }
    // Runs whether or not a paragraph was removed above.
    if (!model->DocumentCapabilities()->ParagraphsAllowed()) UnsafeRemoveLastSpaceSymbolRun();
  });
}

void PieceTable::UnsafeRemoveLastSpaceSymbolRun() {
  const int32_t count = Runs().Count();
  // The run looked at is the one before the last, so at least two runs are needed.
  if (count < 2) return;
  const auto* run = dynamic_cast<const TextRun*>(Runs().GetItem(count - 2));
  // The cast also lets classes derived from TextRun through; the typeid test then keeps only plain
  // text runs.
  if (!run || typeid(*run) != typeid(TextRun)) return;
  // Only a trailing space goes: the last character of real text is never dropped.
  if (TextBuffer().GetChar(run->EndIndex()) != u' ') return;
  // A run that is just the space is deleted whole, so no empty run stays behind. A longer one,
  // such as "abc " with length 4, loses only its last character.
  if (run->GetLength() == 1)
    DocumentModel()->UnsafeEditor().DeleteRuns(this, count - 2, 1);
  else
    DeleteContent(DocumentEndLogPosition() - 1, 1, false);
}

// Deletion.

void PieceTable::DeleteContent(int32_t logPosition, int32_t length,
                               bool documentLastParagraphSelected, bool allowPartiallyDeletingField,
                               bool forceRemoveInnerFields, bool leaveFieldIfResultIsRemoved,
                               bool backspacePressed) {
  // The command reads its options when it runs, so they are all set before Execute.
  PieceTableDeleteTextCommand command(this, logPosition, length);
  command.AllowPartiallyDeletingField = allowPartiallyDeletingField;
  command.DocumentLastParagraphSelected = documentLastParagraphSelected;
  command.ForceRemoveInnerFields = forceRemoveInnerFields;
  command.LeaveFieldIfResultIsRemoved = leaveFieldIfResultIsRemoved;
  command.BackspacePressed = backspacePressed;
  command.Execute();
}

void PieceTable::DeleteBackContent(int32_t logPosition, int32_t length,
                                   bool documentLastParagraphSelected) {
  // Partial field deletion, forced removal of inner fields and keeping a field without its result
  // are all off; only the backspace flag is on.
  DeleteContent(logPosition, length, documentLastParagraphSelected, false, false, false, true);
}

}  // namespace qv::wp
