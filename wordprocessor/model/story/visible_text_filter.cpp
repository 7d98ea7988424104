// Run visibility of the visible-text filters and the caret's steps through visible text.
#include "wordprocessor/model/story/visible_text_filter.h"

#include <algorithm>

#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/simple_document_model.h"
#include "wordprocessor/model/story/simple_paragraphs.h"
#include "wordprocessor/model/story/simple_piece_table.h"
#include "wordprocessor/model/tables/custom_table.h"

namespace qv::wp {

namespace visible_text_filter_impl {

// The bounds check lets callers ask about the neighbours i - 1 and i + 1 at either end of the
// story: an index outside the run list answers false. The cast also accepts runs of a type derived
// from Kind.
template <typename Kind>
bool RunIs(const SimplePieceTable& pieceTable, int32_t runIndex) {
  return runIndex >= 0 && runIndex < pieceTable.Runs().Count() &&
         dynamic_cast<const Kind*>(pieceTable.Runs().GetItem(runIndex)) != nullptr;
}

// One log position can be held in two ways, as the end of run i or as the start of run i + 1. This
// is true only for the second form, or for both when the run is empty, which is why the position
// tests below look at both forms.
bool AtRunStart(const DocumentModelPosition& position) {
  return position.LogPosition == position.RunStartLogPosition;
}

// The position at the start of a run.
void SetToRunStart(DocumentModelPosition& position, const SimplePieceTable& pieceTable,
                   int32_t runIndex, int32_t runStart) {
  position.RunIndex = runIndex;
  position.RunStartLogPosition = runStart;
  position.LogPosition = runStart;
  // The step may have crossed a paragraph border, so the index is taken from the run and not kept
  // from the old position. The run start, by contrast, is taken as given, so the caller has to
  // have summed the run lengths correctly.
  position.ParagraphIndex = pieceTable.Runs().GetItem(runIndex)->Paragraph()->Index();
}

}  // namespace visible_text_filter_impl

// Run visibility.

bool VisibleTextFilterBase::IsFieldRunVisibleCore(int32_t runIndex, const Field& field) {
  // A field shows either its code or its result, so a run lying in neither interval is hidden in
  // both views.
  return field.IsCodeView() ? field.Code().Contains(runIndex) : field.Result().Contains(runIndex);
}

// The run has to lie in the shown part of the field and of every field around it. A run in the
// result of an inner field is still hidden when that inner field sits in the code of an outer one
// showing its result.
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

// The nearest visible run before the given one decides. If it is a paragraph mark, the paragraph
// has nothing visible in front of its own mark and the answer is false; the same goes for reaching
// the start of the story.
bool VisibleTextFilterBase::HasVisibleRunInParagraph(int32_t lastParagraphRun) const {
  for (int32_t i = lastParagraphRun - 1; i >= 0; --i) {
    // This can come back here through IsRunVisibleCore when run i is a paragraph mark. The
    // recursion ends because each such call searches only runs below i.
    if (!IsRunVisible(i)) continue;
    return !IsParagraphRun(i);
  }
  return false;
}

// The order of the tests matters. Field parts are hidden before paragraph marks are looked at, so
// a mark inside the hidden part of a field never becomes ForceVisible. ForceVisible differs from
// Visible in that the derived filters return it at once, without applying the run's own Hidden
// flag.
RunVisibility VisibleTextFilterBase::IsRunVisibleCore(int32_t runIndex) const {
  TextRunBase* run = pieceTable_->Runs().GetItem(runIndex);
  if (dynamic_cast<const FieldResultEndRun*>(run) ||
      (dynamic_cast<const SeparatorTextRun*>(run) && run->Hidden()))
    return RunVisibility::Hidden;
  if (GetRunVisibilityInField(runIndex) == RunVisibility::Hidden) return RunVisibility::Hidden;
  if (!dynamic_cast<const ParagraphRun*>(run)) return RunVisibility::Visible;
  const SimpleParagraph* paragraph = run->Paragraph();
  const CustomTableCell* cell = paragraph->GetCellCore();
  if (cell) {
    if (cell->IsContinueVerticalMerging()) return RunVisibility::Hidden;
    // The last mark of a cell stays visible even when formatted as hidden, so that the cell keeps
    // a place in visible text.
    if (cell->GetEndParagraphIndexCore() == paragraph->Index()) return RunVisibility::ForceVisible;
  }
  if (!paragraph->IsLast()) {
    const SimpleParagraph* next = pieceTable_->Paragraphs().GetItem(paragraph->Index() + 1);
    // Two paragraphs outside tables both have a null cell and compare equal, so this concerns only
    // paragraphs where the cell changes, such as one directly before a table. Its mark is forced
    // visible only if visible text stands before it; otherwise a hidden mark can still disappear.
    if (cell != next->GetCellCore() &&
        HasVisibleRunInParagraph(std::min(runIndex, paragraph->LastRunIndex())))
      return RunVisibility::ForceVisible;
  }
  return RunVisibility::Visible;
}

RunVisibility VisibleTextFilter::IsRunVisibleCore(int32_t runIndex) const {
  const RunVisibility result = VisibleTextFilterBase::IsRunVisibleCore(runIndex);
  // Hidden and ForceVisible are final; only a plain Visible is open to the hidden-text check that
  // follows.
  if (result != RunVisibility::Visible) return result;
  if (!PieceTable()->Runs().GetItem(runIndex)->Hidden()) return result;
  return PieceTable()->DocumentModel()->FormattingMarkVisibilityOptions().HiddenText() ==
                 RichTextFormattingMarkVisibility::Visible
             ? result
             : RunVisibility::Hidden;
}

// The last run of the story counts as visible whatever its formatting, so the searches and steps
// have a run to end on. IsRunVisibleCore makes no such exception and can still answer Hidden for
// it.
bool VisibleTextFilter::IsRunVisible(int32_t runIndex) const {
  return runIndex == PieceTable()->Runs().Count() - 1 ||
         IsRunVisibleCore(runIndex) != RunVisibility::Hidden;
}

// Unlike VisibleTextFilter, this ignores the formatting mark option: hidden text stays hidden even
// while the option displays it.
RunVisibility VisibleOnlyTextFilter::IsRunVisibleCore(int32_t runIndex) const {
  const RunVisibility result = VisibleTextFilterBase::IsRunVisibleCore(runIndex);
  if (result != RunVisibility::Visible) return result;
  return PieceTable()->Runs().GetItem(runIndex)->Hidden() ? RunVisibility::Hidden : result;
}

bool VisibleOnlyTextFilter::IsRunVisible(int32_t runIndex) const {
  return runIndex == PieceTable()->Runs().Count() - 1 ||
         IsRunVisibleCore(runIndex) != RunVisibility::Hidden;
}

// Run searches.

int32_t VisibleTextFilterBase::RunLength(int32_t runIndex) const {
  return pieceTable_->Runs().GetItem(runIndex)->GetLength();
}

bool VisibleTextFilterBase::IsParagraphRun(int32_t runIndex) const {
  return visible_text_filter_impl::RunIs<ParagraphRun>(*pieceTable_, runIndex);
}

// The last run is returned without being tested, so a caller gets it both as a match and as the
// fallback. A negative index starts the search at the first run.
int32_t VisibleTextFilterBase::FindVisibleRunForward(int32_t runIndex) const {
  const int32_t last = pieceTable_->Runs().Count() - 1;
  for (int32_t i = std::max(runIndex, 0); i < last; ++i)
    if (IsRunVisible(i)) return i;
  return last;
}

int32_t VisibleTextFilterBase::GetNextVisibleRunIndex(int32_t runIndex) const {
  return FindVisibleRunForward(runIndex + 1);
}

// Run 0 is the untested fallback here, as the last run is in the forward search. An index at or
// beyond the run count starts the search at the last run.
int32_t VisibleTextFilterBase::GetPrevVisibleRunIndex(int32_t runIndex) const {
  for (int32_t i = std::min(runIndex, pieceTable_->Runs().Count()) - 1; i > 0; --i)
    if (IsRunVisible(i)) return i;
  return 0;
}

// The fallback is again the last run, returned without checking that it is a paragraph mark.
int32_t VisibleTextFilterBase::FindVisibleParagraphRunForward(int32_t runIndex) const {
  const int32_t last = pieceTable_->Runs().Count() - 1;
  for (int32_t i = std::max(runIndex, 0); i < last; ++i)
    if (IsParagraphRun(i) && IsRunVisible(i)) return i;
  return last;
}

// Position tests.

int32_t VisibleTextFilterBase::RunAfter(const DocumentModelPosition& position) const {
  return visible_text_filter_impl::AtRunStart(position) ? position.RunIndex : position.RunIndex + 1;
}

// Both forms of the boundary are tested, since a forward step usually ends at the start of a run
// and a backward step over a run border at the end of one.
bool VisibleTextFilterBase::IsPositionAfterFieldCodeEndRun(
    const DocumentModelPosition& position) const {
  const int32_t i = position.RunIndex;
  if (position.RunOffset() == RunLength(i) &&
      visible_text_filter_impl::RunIs<FieldCodeEndRun>(*pieceTable_, i))
    return true;
  return visible_text_filter_impl::AtRunStart(position) && i > 0 &&
         visible_text_filter_impl::RunIs<FieldCodeEndRun>(*pieceTable_, i - 1);
}

bool VisibleTextFilterBase::IsPositionBeforeFieldResultEndRun(
    const DocumentModelPosition& position) const {
  const int32_t i = position.RunIndex;
  if (visible_text_filter_impl::AtRunStart(position) &&
      visible_text_filter_impl::RunIs<FieldResultEndRun>(*pieceTable_, i))
    return true;
  return position.RunOffset() == RunLength(i) &&
         visible_text_filter_impl::RunIs<FieldResultEndRun>(*pieceTable_, i + 1);
}

// Only the direct parent is consulted: the field's start shows if it lies in the part the parent
// currently displays. A field without a parent, or a run outside fields, answers true.
bool VisibleTextFilterBase::IsPositionVisible(int32_t fieldCodeStartRunIndex) const {
  const Field* field = pieceTable_->FindFieldByRunIndex(fieldCodeStartRunIndex);
  if (!field || !field->Parent()) return true;
  const Field& parent = *field->Parent();
  return parent.Code().Contains(fieldCodeStartRunIndex) ? parent.IsCodeView()
                                                        : !parent.IsCodeView();
}

bool VisibleTextFilterBase::IsPositionBeforeInvisibleFieldCodeStartRun(
    const DocumentModelPosition& position) const {
  const int32_t i = position.RunIndex;
  int32_t codeStart = -1;
  if (visible_text_filter_impl::AtRunStart(position) &&
      visible_text_filter_impl::RunIs<FieldCodeStartRun>(*pieceTable_, i))
    codeStart = i;
  else if (position.RunOffset() == RunLength(i) &&
           visible_text_filter_impl::RunIs<FieldCodeStartRun>(*pieceTable_, i + 1))
    codeStart = i + 1;
  return codeStart >= 0 && !IsPositionVisible(codeStart);
}

// Gives the same answer as the code start test, so the backward walk and the two-argument
// GetVisibleLogPosition leave the same boundaries.
bool VisibleTextFilterBase::IsPositionBeforeInvisibleFieldCodeEndRun(
    const DocumentModelPosition& position) const {
  return IsPositionBeforeInvisibleFieldCodeStartRun(position);
}

bool VisibleTextFilterBase::IsPositionOnInvisibleCellParagraph(
    const DocumentModelPosition& position) const {
  const int32_t i = position.RunIndex;
  int32_t run = -1;
  if (visible_text_filter_impl::AtRunStart(position))
    run = i;
  else if (position.RunOffset() == RunLength(i))
    run = i + 1;
  // A position strictly inside a run leaves the index at -1. At the end of the last run the index
  // is one too high, and IsParagraphRun rejects it.
  if (run < 0 || !IsParagraphRun(run)) return false;
  const CustomTableCell* cell = pieceTable_->Runs().GetItem(run)->Paragraph()->GetCellCore();
  return cell && cell->IsContinueVerticalMerging();
}

DocumentModelPosition VisibleTextFilterBase::GetModelPosition(int32_t logPosition) const {
  DocumentModelPosition position = DocumentModelPosition::Create(pieceTable_);
  position.ParagraphIndex = pieceTable_->FindParagraphIndex(logPosition);
  int32_t runIndex = -1;
  const int32_t runStart = pieceTable_->FindRunStartLogPosition(
      *pieceTable_->Paragraphs().GetItem(position.ParagraphIndex), logPosition, runIndex);
  if (runIndex < 0) {
    // Past the story's end: the end of its last run.
    runIndex = pieceTable_->Runs().Count() - 1;
    position.RunIndex = runIndex;
    position.RunStartLogPosition = pieceTable_->GetRunLogPosition(runIndex);
    position.LogPosition = position.RunStartLogPosition + RunLength(runIndex);
    return position;
  }
  position.RunIndex = runIndex;
  position.RunStartLogPosition = runStart;
  position.LogPosition = logPosition;
  return position;
}

// Steps.

VisibleStepResult VisibleTextFilterBase::GetNextVisibleLogPositionCore(
    const DocumentModelPosition& position, bool breakAfterFieldResultEndRun) const {
  VisibleStepResult result{position, false};
  DocumentModelPosition& pos = result.Position;
  const int32_t last = pieceTable_->Runs().Count() - 1;
  int32_t i = pos.RunIndex;
  const int32_t length = RunLength(i);
  if (pos.RunOffset() < length) {
    if (IsRunVisible(i)) {
      ++pos.LogPosition;
      // The end of a run is rewritten as the start of the next, hidden or not. In the last run
      // there is no next one, so the position stays at its end.
      if (pos.RunOffset() >= length && i < last)
        visible_text_filter_impl::SetToRunStart(pos, *pieceTable_, i + 1, pos.LogPosition);
      result.VisibleCharacterPassed = true;
      return result;
    }
    pos.LogPosition = pos.RunStartLogPosition + length;
  }
  // At the end of run i: hidden runs are passed whole.
  while (i < last) {
    const int32_t next = i + 1;
    const int32_t nextStart = pos.RunStartLogPosition + RunLength(i);
    if (next == last || IsRunVisible(next)) {
      visible_text_filter_impl::SetToRunStart(pos, *pieceTable_, next, nextStart);
      return result;
    }
    // The run start must be moved along before the next round, which adds the run's length to it.
    // The log position then goes to the end of the hidden run, where the early return below may
    // leave it.
    visible_text_filter_impl::SetToRunStart(pos, *pieceTable_, next, nextStart);
    pos.LogPosition = nextStart + RunLength(next);
    i = next;
    if (breakAfterFieldResultEndRun &&
        visible_text_filter_impl::RunIs<FieldResultEndRun>(*pieceTable_, i))
      return result;
  }
  return result;
}

// Mirrors the forward step, but ends at the end of the visible run it finds. With visible text in
// 0 to 5 and a hidden run in 5 to 8, a step from the start of the run at 8 gives 5 with no
// character passed; the next step gives 4.
VisibleStepResult VisibleTextFilterBase::GetPrevVisiblePositionCore(
    const DocumentModelPosition& position, bool breakOnFieldCodeStart) const {
  VisibleStepResult result{position, false};
  DocumentModelPosition& pos = result.Position;
  int32_t i = pos.RunIndex;
  if (pos.RunOffset() > 0) {
    if (IsRunVisible(i)) {
      --pos.LogPosition;
      result.VisibleCharacterPassed = true;
      return result;
    }
    pos.LogPosition = pos.RunStartLogPosition;
  }
  // At the start of run i.
  while (i > 0) {
    const int32_t previous = i - 1;
    const int32_t length = RunLength(previous);
    visible_text_filter_impl::SetToRunStart(pos, *pieceTable_, previous,
                                            pos.RunStartLogPosition - length);
    if (IsRunVisible(previous)) {
      pos.LogPosition += length;  // the end of the visible run
      return result;
    }
    i = previous;
    if (breakOnFieldCodeStart &&
        visible_text_filter_impl::RunIs<FieldCodeStartRun>(*pieceTable_, i))
      return result;
  }
  return result;
}

// Repeats the step while it rests on a place the caret should not stop. With a visible result in 7
// to 9 and its result end run in 9 to 10, a skipping walk from 8 first lands on 9, before the end
// run, and goes on to 10.
int32_t VisibleTextFilterBase::GetNextVisibleLogPosition(const DocumentModelPosition& position,
                                                         bool skipFieldBoundaryRanges,
                                                         bool insureNextLogPositionVisible) const {
  DocumentModelPosition pos = position;
  bool passed = false;
  while (true) {
    const VisibleStepResult step = GetNextVisibleLogPositionCore(pos, skipFieldBoundaryRanges);
    // A step that does not move ends the walk (the story's end, or nothing visible after).
    const bool moved =
        step.Position.LogPosition != pos.LogPosition || step.Position.RunIndex != pos.RunIndex;
    pos = step.Position;
    // Once a character has been passed this stays true, so later steps over field boundaries do
    // not demand a second character.
    passed = passed || step.VisibleCharacterPassed;
    // Has to come before the repeat test, which could stay true at the end of the story and loop
    // forever.
    if (!moved) break;
    const bool again =
        (skipFieldBoundaryRanges && (IsPositionBeforeFieldResultEndRun(pos) || !passed ||
                                     IsPositionAfterFieldCodeEndRun(pos))) ||
        IsPositionOnInvisibleCellParagraph(pos);
    if (!again) break;
  }
  // The walk can end at the start of a hidden run; on request the position is moved on to the next
  // visible run.
  return insureNextLogPositionVisible ? GetVisibleLogPosition(pos) : pos.LogPosition;
}

int32_t VisibleTextFilterBase::GetNextVisibleLogPosition(int32_t logPosition,
                                                         bool skipFieldResultEnd,
                                                         bool insureNextLogPositionVisible) const {
  return GetNextVisibleLogPosition(GetModelPosition(logPosition), skipFieldResultEnd,
                                   insureNextLogPositionVisible);
}

int32_t VisibleTextFilterBase::GetNextVisibleLogPosition(int32_t logPosition,
                                                         bool skipFieldResultEnd) const {
  return GetNextVisibleLogPosition(logPosition, skipFieldResultEnd, false);
}

int32_t VisibleTextFilterBase::GetPrevVisibleLogPosition(const DocumentModelPosition& position,
                                                         bool skipFieldBoundaryRanges) const {
  DocumentModelPosition pos = position;
  bool passed = false;
  while (true) {
    const VisibleStepResult step = GetPrevVisiblePositionCore(pos, skipFieldBoundaryRanges);
    const bool moved =
        step.Position.LogPosition != pos.LogPosition || step.Position.RunIndex != pos.RunIndex;
    pos = step.Position;
    passed = passed || step.VisibleCharacterPassed;
    // Position 0 ends the walk even if no visible character was passed.
    if (pos.LogPosition == 0 || !moved) break;
    const bool again =
        (skipFieldBoundaryRanges &&
         (IsPositionBeforeFieldResultEndRun(pos) || !passed ||
          IsPositionAfterFieldCodeEndRun(pos) || IsPositionBeforeInvisibleFieldCodeEndRun(pos))) ||
        IsPositionOnInvisibleCellParagraph(pos);
    if (!again) break;
  }
  return pos.LogPosition;
}

int32_t VisibleTextFilterBase::GetPrevVisibleLogPosition(int32_t logPosition,
                                                         bool skipFieldBoundaryRanges) const {
  return GetPrevVisibleLogPosition(GetModelPosition(logPosition), skipFieldBoundaryRanges);
}

// Moves forward out of a hidden run, dropping the offset in it: position 6 in a hidden run from 5
// to 8 becomes 8 if the next run is visible. With no visible run after it, the start of the last
// run is returned.
int32_t VisibleTextFilterBase::GetVisibleLogPosition(const DocumentModelPosition& position) const {
  const int32_t last = pieceTable_->Runs().Count() - 1;
  int32_t i = position.RunIndex;
  if (IsRunVisible(i)) return position.LogPosition;
  int32_t start = position.RunStartLogPosition;
  while (i < last) {
    start += RunLength(i);
    ++i;
    if (IsRunVisible(i)) break;
  }
  return start;
}

// This overload moves backward, and only off field boundaries and marks of vertically merged
// cells. A position that is on none of these is returned unchanged, without asking whether its run
// is visible.
int32_t VisibleTextFilterBase::GetVisibleLogPosition(const DocumentModelPosition& position,
                                                     bool skipFieldBoundaryRanges) const {
  DocumentModelPosition pos = position;
  while (pos.LogPosition > 0) {
    const bool back =
        (skipFieldBoundaryRanges &&
         (IsPositionBeforeFieldResultEndRun(pos) || IsPositionAfterFieldCodeEndRun(pos) ||
          IsPositionBeforeInvisibleFieldCodeStartRun(pos))) ||
        IsPositionOnInvisibleCellParagraph(pos);
    if (!back) break;
    const VisibleStepResult step = GetPrevVisiblePositionCore(pos, skipFieldBoundaryRanges);
    if (step.Position.LogPosition == pos.LogPosition && step.Position.RunIndex == pos.RunIndex)
      break;
    pos = step.Position;
  }
  return pos.LogPosition;
}

// The navigation filters.

bool EmptyTextFilterSkipFloatingObjects::IsRunVisible(int32_t runIndex) const {
  return IsRunVisibleCore(runIndex) != RunVisibility::Hidden;
}

RunVisibility EmptyTextFilterSkipFloatingObjects::IsRunVisibleCore(int32_t runIndex) const {
  if (visible_text_filter_impl::RunIs<FloatingObjectAnchorRun>(*PieceTable(), runIndex))
    return RunVisibility::Hidden;
  return EmptyTextFilter::IsRunVisibleCore(runIndex);
}

bool VisibleTextFilterSkipFloatingObjects::IsRunVisible(int32_t runIndex) const {
  // Tested before the base class, which would let an anchor through if it were the story's last
  // run.
  if (visible_text_filter_impl::RunIs<FloatingObjectAnchorRun>(*PieceTable(), runIndex))
    return false;
  return VisibleTextFilter::IsRunVisible(runIndex);
}

RunVisibility VisibleTextFilterSkipFloatingObjects::IsRunVisibleCore(int32_t runIndex) const {
  if (visible_text_filter_impl::RunIs<FloatingObjectAnchorRun>(*PieceTable(), runIndex))
    return RunVisibility::Hidden;
  return VisibleTextFilter::IsRunVisibleCore(runIndex);
}

}  // namespace qv::wp
