// The multi-selection over the model's selection: ranges sorted, clipped to the story,
// touching ones joined and empty ones dropped, checked against each other and the current
// items, then added in one model update that reports the selection's change.
#include "wordprocessor/api/native_selections.h"

#include <algorithm>
#include <utility>

#include "core/exception.h"
#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

namespace {

// A range as two log positions, start before end.
struct SelectionSpan {
  int32_t Start = 0;
  int32_t End = 0;
  // As given (the direction of the item to add).
  int32_t StoredStart = 0;
  int32_t StoredEnd = 0;
};

bool SpansIntersect(const SelectionSpan& a, const SelectionSpan& b) {
  return (a.Start <= b.Start && b.Start < a.End) || (a.Start < b.End && b.End <= a.End) ||
         (b.Start <= a.Start && a.End <= b.End);
}

Selection& ModelSelection(NativeDocument* document) {
  NativeSubDocument::CheckValid(document);
  return *document->GetDocumentModel()->GetSelection();
}

// Redraw, reset the selection's layout and tell its listeners, over the runs of the span.
void ReportSelectionChange(NativeDocument* document, int32_t start, int32_t end) {
  PieceTable* story = document->GetPieceTable();
  const int32_t last = story->DocumentEndLogPosition();
  const int32_t from =
      DocumentModelPosition::FromLogPosition(story, std::clamp(start, 0, last)).RunIndex;
  const int32_t to =
      DocumentModelPosition::FromLogPosition(story, std::clamp(end, 0, last)).RunIndex;
  document->GetDocumentModel()->ApplyChangesCore(
      story,
      {DocumentModelChangeAction::Redraw, DocumentModelChangeAction::ResetSelectionLayout,
       DocumentModelChangeAction::RaiseSelectionChanged},
      std::min(from, to), std::max(from, to));
}

// The table cell of the paragraph holding the position; none at the story's end.
const void* SelectionCellAt(PieceTable* story, int32_t logPosition) {
  if (logPosition > story->DocumentEndLogPosition()) return nullptr;
  const int32_t index = story->FindParagraphIndex(logPosition);
  if (index < 0) return nullptr;
  return static_cast<const Paragraph*>(story->Paragraphs().GetItem(index))->GetCellCore();
}

// Sorted, clipped to the story, touching ones joined, empty ones dropped.
std::vector<SelectionSpan> PrepareSelectionSpans(
    PieceTable* story, const std::vector<std::shared_ptr<NativeDocumentRange>>& ranges) {
  std::vector<SelectionSpan> spans;
  const int32_t limit = story->DocumentEndLogPosition() + (story->IsMain() ? 1 : 0);
  for (const auto& range : ranges) {
    if (!range) continue;
    SelectionSpan span;
    span.StoredStart = range->Start().LogPosition();
    span.StoredEnd = range->End().LogPosition();
    if (span.StoredStart > limit || span.StoredEnd > limit) {
      span.StoredStart = std::min(span.StoredStart, limit);
      span.StoredEnd = std::min(span.StoredEnd, limit);
      if (span.StoredStart > span.StoredEnd) std::swap(span.StoredStart, span.StoredEnd);
    }
    span.Start = std::min(span.StoredStart, span.StoredEnd);
    span.End = std::max(span.StoredStart, span.StoredEnd);
    spans.push_back(span);
  }
  std::stable_sort(spans.begin(), spans.end(), [](const SelectionSpan& a, const SelectionSpan& b) {
    return a.Start < b.Start;
  });
  std::vector<SelectionSpan> joined;
  for (const SelectionSpan& span : spans) {
    if (!joined.empty() && joined.back().End == span.Start) {
      joined.back().End = span.End;
      joined.back().StoredStart = joined.back().Start;
      joined.back().StoredEnd = span.End;
      continue;
    }
    joined.push_back(span);
  }
  std::erase_if(joined, [](const SelectionSpan& span) { return span.End == span.Start; });
  for (const SelectionSpan& span : joined)
    if (SelectionCellAt(story, span.Start) != SelectionCellAt(story, span.End))
      throw core::NotImplementedException(
          u"Selections that meet several table cells are not supported yet");
  return joined;
}

void CheckSpansApart(const std::vector<SelectionSpan>& spans) {
  for (size_t i = 0; i < spans.size(); ++i)
    for (size_t j = i + 1; j < spans.size(); ++j)
      if (SpansIntersect(spans[i], spans[j]))
        RaiseInvalidOperation(u"Specified selections intersect.");
}

}  // namespace

int32_t NativeSelectionCollection::Count() const {
  return ModelSelection(document_).ItemCount();
}

std::shared_ptr<NativeDocumentRange> NativeSelectionCollection::GetItem(int32_t index) const {
  Selection& selection = ModelSelection(document_);
  if (index < 0 || index >= selection.ItemCount())
    throw core::ArgumentOutOfRangeException(u"Index " + core::IntToStr(index) +
                                            u" is outside the list");
  const SelectionItem& item = *selection.Items().Items(index);
  if (item.PieceTable() != document_->GetPieceTable())
    throw core::NotImplementedException(u"Selections of other stories are not supported yet");
  PieceTable* story = document_->GetPieceTable();
  return std::make_shared<NativeDocumentRange>(
      document_, DocumentModelPosition::FromLogPosition(story, item.NormalizedStart()),
      DocumentModelPosition::FromLogPosition(story, item.NormalizedEnd()));
}

int32_t NativeSelectionCollection::Add(const std::shared_ptr<NativeDocumentRange>& range) {
  Add(std::vector<std::shared_ptr<NativeDocumentRange>>{range});
  return Count() - 1;
}

void NativeSelectionCollection::Add(
    const std::vector<std::shared_ptr<NativeDocumentRange>>& ranges) {
  Selection& selection = ModelSelection(document_);
  if (ranges.empty()) RaiseInvalidOperation(u"Cannot add an empty collection.");
  PieceTable* story = document_->GetPieceTable();
  const std::vector<SelectionSpan> spans = PrepareSelectionSpans(story, ranges);
  CheckSpansApart(spans);
  for (const SelectionSpan& span : spans)
    for (int32_t i = 0; i < selection.ItemCount(); ++i) {
      const SelectionItem& item = *selection.Items().Items(i);
      if (item.Length() == 0) continue;
      if (SpansIntersect(span, {item.NormalizedStart(), item.NormalizedEnd(), 0, 0}))
        RaiseInvalidOperation(u"Current selection and the specified selection intersect.");
    }
  if (spans.empty()) return;
  DocumentModel* model = document_->GetDocumentModel();
  model->BeginUpdate();
  try {
    for (const SelectionSpan& span : spans) {
      if (selection.ItemCount() == 1 && selection.First()->Length() == 0)
        selection.ClearMultiSelection();
      // A lone caret is replaced: the new item becomes the only one.
      const bool replaceCaret = selection.ItemCount() == 1 && selection.First()->Length() == 0;
      auto item = std::make_unique<SelectionItem>(story);
      item->SetStart(span.StoredStart);
      item->SetEnd(span.StoredEnd);
      selection.AddSelection(std::move(item));
      if (replaceCaret && selection.ItemCount() > 1) {
        selection.BeginUpdate();
        selection.Delete(0);
        selection.EndUpdate();
      }
    }
    ReportSelectionChange(document_, spans.front().Start, spans.back().End);
  } catch (...) {
    model->EndUpdate();
    throw;
  }
  model->EndUpdate();
}

void NativeSelectionCollection::Clear() {
  Selection& selection = ModelSelection(document_);
  if (selection.ItemCount() == 0) RaiseInternalError();
  const int32_t from = selection.First()->NormalizedStart();
  const int32_t to = selection.Items().Last()->NormalizedEnd();
  DocumentModel* model = document_->GetDocumentModel();
  model->BeginUpdate();
  try {
    selection.BeginUpdate();
    while (selection.ItemCount() > 1) selection.Delete(selection.ItemCount() - 1);
    SelectionItem& first = *selection.First();
    first.SetEnd(first.Start());
    selection.EndUpdate();
    ReportSelectionChange(document_, from, to);
  } catch (...) {
    model->EndUpdate();
    throw;
  }
  model->EndUpdate();
}

void NativeSelectionCollection::Delete(int32_t index) {
  Selection& selection = ModelSelection(document_);
  if (index < 0 || index >= selection.ItemCount())
    RaiseInvalidOperation(
        u"Index was out of range. Must be non-negative and less than the size of the selection "
        u"collection.");
  SelectionItem& item = *selection.Items().Items(index);
  if (selection.ItemCount() == 1 && item.Length() == 0)
    RaiseInvalidOperation(u"Cannot remove caret.");
  const int32_t from = item.NormalizedStart();
  const int32_t to = item.NormalizedEnd();
  DocumentModel* model = document_->GetDocumentModel();
  model->BeginUpdate();
  try {
    selection.BeginUpdate();
    if (selection.ItemCount() == 1)
      item.SetEnd(item.Start());
    else
      selection.Delete(index);
    selection.EndUpdate();
    ReportSelectionChange(document_, from, to);
  } catch (...) {
    model->EndUpdate();
    throw;
  }
  model->EndUpdate();
}

void NativeSelectionCollection::Unselect(const std::shared_ptr<NativeDocumentRange>& range) {
  Selection& selection = ModelSelection(document_);
  if (selection.ItemCount() == 0) RaiseInternalError();
  if (selection.ItemCount() == 1 && selection.First()->Length() == 0) return;
  if (!range || range->Length() == 0) RaiseInvalidOperation(u"Range cannot be empty.");
  const int32_t from = selection.First()->NormalizedStart();
  const int32_t to = selection.Items().Last()->NormalizedEnd();
  PieceTable* story = document_->GetPieceTable();
  SelectionItem cut(story);
  cut.SetStart(range->NormalizedStart().LogPosition());
  cut.SetEnd(range->NormalizedEnd().LogPosition());
  DocumentModel* model = document_->GetDocumentModel();
  model->BeginUpdate();
  try {
    selection.Unselect(cut);
    ReportSelectionChange(document_, from, to);
  } catch (...) {
    model->EndUpdate();
    throw;
  }
  model->EndUpdate();
}

}  // namespace qv::wp
