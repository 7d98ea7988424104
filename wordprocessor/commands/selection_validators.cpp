// The field and merged-cell validation of a selection.
#include "wordprocessor/commands/selection_validators.h"

#include <algorithm>
#include <memory>

#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_infos.h"

namespace qv::wp {

void SelectionValidator::ValidateSelection(Selection& selection) {
  if (selection.Length() == 0) {
    ValidateEmptySelection(selection);
    return;
  }
  ValidateFields(selection);
  ValidateTableCells(selection);
}

bool SelectionValidator::IsInContinueCell(int32_t paragraphIndex) const {
  auto& paragraphs = pieceTable_->Paragraphs();
  if (paragraphIndex < 0 || paragraphIndex >= paragraphs.Count()) return false;
  auto* cell = static_cast<TableCell*>(
      static_cast<Paragraph*>(paragraphs.GetItem(paragraphIndex))->GetCellCore());
  return cell && cell->VerticalMerging() == MergingState::Continue;
}

int32_t SelectionValidator::CountContinueCellParagraphs(int32_t paragraphIndex,
                                                        int32_t step) const {
  int32_t count = 0;
  for (int32_t i = paragraphIndex; IsInContinueCell(i); i += step) ++count;
  return count;
}

void SelectionValidator::ValidateEmptySelection(Selection& selection) {
  if (selection.Items().Count() != 1) return;
  SelectionItem& item = *selection.ActiveSelection();
  const int32_t k = CountContinueCellParagraphs(pieceTable_->FindParagraphIndex(item.Start()), 1);
  item.SetLeftOffset(k);
  item.SetRightOffset(-k);
}

bool SelectionValidator::IsSelectionCrossingRange(const RunInfo& info, int32_t firstRunIndex,
                                                  int32_t lastRunIndex) const {
  const int32_t startRun = info.NormalizedStart().RunIndex;
  const int32_t endRun = info.NormalizedEnd().RunIndex;
  return (firstRunIndex < startRun && endRun >= lastRunIndex) ||
         (firstRunIndex >= startRun && endRun < lastRunIndex);
}

bool SelectionValidator::ShouldChangeSelection(const RunInfo& info, const Field& field) const {
  if (field.IsCodeView())
    return IsSelectionCrossingRange(info, field.Code().Start(), field.Code().End());
  return IsSelectionCrossingRange(info, field.Code().End(), field.Result().End());
}

void SelectionValidator::ValidateFields(Selection& selection) {
  const std::unique_ptr<RunInfo> info = pieceTable_->FindRunInfo(
      selection.NormalizedStart(), selection.NormalizedEnd() - selection.NormalizedStart());
  auto processChain = [&](Field* field) {
    for (; field; field = field->Parent())
      if (ShouldChangeSelection(*info, *field)) ChangeSelection(selection, *field);
  };
  Field* atEnd = pieceTable_->FindFieldByRunIndex(info->NormalizedEnd().RunIndex);
  processChain(atEnd);
  Field* atStart = pieceTable_->FindFieldByRunIndex(info->NormalizedStart().RunIndex);
  if (atStart != atEnd) processChain(atStart);
}

void SelectionValidator::ValidateTableCells(Selection& selection) {
  const int32_t count = selection.Items().Count();
  for (int32_t i = 0; i < count; ++i) {
    SelectionItem& item = *selection.Items().Items(i);
    item.SetIsCovered(false);
    const int32_t first = pieceTable_->FindParagraphIndex(item.NormalizedStart());
    const int32_t last = pieceTable_->FindParagraphIndex(
        std::max(item.NormalizedStart(), item.NormalizedEnd() - (item.Length() != 0 ? 1 : 0)));
    if (count > 1) {
      bool covered = true;
      for (int32_t p = first; p <= last && covered; ++p) covered = IsInContinueCell(p);
      if (covered) {
        item.SetIsCovered(true);
        continue;
      }
    }
    item.SetLeftOffset(CountContinueCellParagraphs(first, 1));
    item.SetRightOffset(
        CountContinueCellParagraphs(pieceTable_->FindParagraphIndex(item.NormalizedEnd()), -1));
  }
}

namespace {

// The start of the field's first run and the position after its last run.
std::pair<int32_t, int32_t> FieldBounds(PieceTable& pieceTable, const Field& field) {
  const int32_t start = pieceTable.GetRunLogPosition(field.FirstRunIndex());
  const int32_t lastStart = pieceTable.GetRunLogPosition(field.LastRunIndex());
  return {start, lastStart + pieceTable.Runs().GetItem(field.LastRunIndex())->Length()};
}

}  // namespace

void FieldIsSelectValidator::ChangeSelection(Selection& selection, const Field& field) {
  const auto [s, e] = FieldBounds(*GetPieceTable(), field);
  const int32_t start = selection.Start();
  const int32_t end = selection.End();
  if (start < end) {
    selection.SetStart(std::min(start, s));
    selection.SetEnd(std::max(end, e));
  } else if (end < start) {
    selection.SetEnd(std::min(end, s));
    selection.SetStart(std::max(start, e));
  }
}

void FieldIsUnselectValidator::ChangeSelection(Selection& selection, const Field& field) {
  const auto [s, e] = FieldBounds(*GetPieceTable(), field);
  const int32_t start = selection.Start();
  const int32_t end = selection.End();
  if (start < end)
    selection.SetEnd(std::min(end, s));
  else if (end < start)
    selection.SetEnd(std::max(end, e));
}

}  // namespace qv::wp
