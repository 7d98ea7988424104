// Footnotes at the foot of their column: a row of the main text fits only when the notes it
// references fit below it with those already there; a row laid out takes its notes onto the
// page, stacked above the column's bottom below a separator. A note stays whole on the page
// of its reference.
#include <algorithm>

#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/pages/header_footer_formatting.h"
#include "wordprocessor/layout/pages/page_controller.h"
#include "wordprocessor/layout/rows/rows_controller.h"
#include "wordprocessor/layout/tables/tables_controller.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/footnotes.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

namespace {

// The separator's room above a column's notes: one line of twelve points, its line half a
// point thick and two inches long (at most the column's width) across the middle.
constexpr int32_t kFootNoteSeparatorTwips = 240;
constexpr int32_t kFootNoteSeparatorLineTwips = 10;
constexpr int32_t kFootNoteSeparatorLengthTwips = 2880;

// The footnote the run references; null for any other run and for a reference without a note.
FootNoteBase* ReferencedFootNote(const RunBase* run) {
  const auto* reference = dynamic_cast<const FootNoteRun*>(run);
  return reference ? reference->GetNote() : nullptr;
}

}  // namespace

bool RowsController::PlacesFootNotes() const {
  return footNotes_ && footNotes_->Count() > 0;
}

int32_t RowsController::FootNoteSeparatorHeight() const {
  return Converter().ToLayoutUnits(kFootNoteSeparatorTwips);
}

RowsController::MeasuredFootNote& RowsController::MeasureFootNote(FootNoteBase& note,
                                                                  int32_t referenceRunIndex,
                                                                  Page& page,
                                                                  const Column& column) {
  const int32_t left = column.Bounds.Left;
  const int32_t right = column.Bounds.Right;
  for (MeasuredFootNote& measured : measuredFootNotes_)
    if (measured.Note == &note && measured.Left == left && measured.Right == right &&
        measured.Area->ReferenceRunIndex() == referenceRunIndex)
      return measured;
  MeasuredFootNote measured;
  measured.Note = &note;
  measured.Left = left;
  measured.Right = right;
  const int32_t sectionIndex = pageController_->CurrentSectionIndex();
  measured.Area = FormatFootNoteArea(pageController_->GetDocumentLayout(), page, sectionIndex, note,
                                     referenceRunIndex, {left, 0, right, 0}, measured.Height);
  measuredFootNotes_.push_back(std::move(measured));
  return measuredFootNotes_.back();
}

int32_t RowsController::FootNotesReserve(const BoxInfo* newBoxInfo) {
  Page* page = LastPage();
  Column* column = page ? page->GetLastColumn() : nullptr;
  if (!column) return 0;
  int32_t total = 0;
  bool any = false;
  if (const FootNotePageAreaList* notes = page->InnerFootNotes())
    for (const FootNotePageArea* area : *notes)
      if (area->ReferenceColumn() == column) {
        total += area->Bounds.Height();
        any = true;
      }
  const auto add = [&](RunBase* run, int32_t runIndex) {
    if (FootNoteBase* note = ReferencedFootNote(run)) {
      total += MeasureFootNote(*note, runIndex, *page, *column).Height;
      any = true;
    }
  };
  if (currentRow_->ContainsFootNotes())
    for (const Box* box : currentRow_->Boxes())
      if (box->IsLayoutDependentTextBox())
        add(pieceTable_.Runs().Items(box->StartPos().RunIndex), box->StartPos().RunIndex);
  if (newBoxInfo) {
    const int32_t runIndex = newBoxInfo->StartPos.RunIndex;
    if (runIndex >= 0 && runIndex < pieceTable_.Runs().Count())
      add(pieceTable_.Runs().Items(runIndex), runIndex);
  }
  return any ? total + FootNoteSeparatorHeight() : 0;
}

CanFitCurrentRowToColumnResult RowsController::CheckFootNotesFit(
    CanFitCurrentRowToColumnResult fits, int32_t newRowHeight, const BoxInfo* newBoxInfo) {
  if (fits != CanFitCurrentRowToColumnResult::RowFitted || !PlacesFootNotes() ||
      tablesController_->IsInsideTable() || !CurrentColumnHasRows())
    return fits;
  const int32_t reserve = FootNotesReserve(newBoxInfo);
  if (reserve > 0 &&
      currentRow_->Bounds.Top + newRowHeight + reserve > currentColumn_->Bounds.Bottom)
    return CanFitCurrentRowToColumnResult::PlainRowNotFitted;
  return fits;
}

void RowsController::PlaceFootNotesOfRow(const Row& row) {
  if (!row.ContainsFootNotes() || !PlacesFootNotes()) return;
  Page* page = LastPage();
  Column* column = page ? page->GetLastColumn() : nullptr;
  if (!column) return;
  bool placed = false;
  for (const Box* box : row.Boxes()) {
    if (!box->IsLayoutDependentTextBox()) continue;
    const int32_t runIndex = box->StartPos().RunIndex;
    FootNoteBase* note = ReferencedFootNote(pieceTable_.Runs().Items(runIndex));
    if (!note) continue;
    MeasuredFootNote& measured = MeasureFootNote(*note, runIndex, *page, *column);
    Counted<FootNotePageArea> area = measured.Area;
    measuredFootNotes_.erase(measuredFootNotes_.begin() + (&measured - measuredFootNotes_.data()));
    area->SetReferenceColumn(column);
    page->FootNotes().Add(area.Get());
    placed = true;
  }
  if (placed) ArrangeFootNotes(*page);
}

void RowsController::RemoveFootNotesFrom(int32_t runIndex) {
  Page* page = LastPage();
  FootNotePageAreaList* notes = page ? page->InnerFootNotes() : nullptr;
  if (!notes) return;
  bool removed = false;
  for (int32_t i = notes->Count() - 1; i >= 0; --i)
    if (notes->Items(i)->ReferenceRunIndex() >= runIndex) {
      notes->Delete(i);
      removed = true;
    }
  if (removed) ArrangeFootNotes(*page);
}

void RowsController::ArrangeFootNotes(Page& page) {
  FootNotePageAreaList* notes = page.InnerFootNotes();
  if (!notes) return;
  std::vector<Column*> columns;
  for (FootNotePageArea* area : *notes)
    if (Column* column = area->ReferenceColumn();
        column && std::find(columns.begin(), columns.end(), column) == columns.end())
      columns.push_back(column);
  for (Column* column : columns) {
    int32_t total = 0;
    for (const FootNotePageArea* area : *notes)
      if (area->ReferenceColumn() == column) total += area->Bounds.Height();
    int32_t top = column->Bounds.Bottom - total;
    // Notes taller than the room below the text run on past the bottom instead of over it.
    if (!column->Rows().Empty())
      top = std::max(top, column->Rows().Last()->Bounds.Bottom + FootNoteSeparatorHeight());
    const int32_t separatorTop = top - FootNoteSeparatorHeight();
    bool first = true;
    for (FootNotePageArea* area : *notes) {
      if (area->ReferenceColumn() != column) continue;
      area->MoveVertically(top - area->Bounds.Top);
      top = area->Bounds.Bottom;
      area->SeparatorBounds = {};
      if (!first) continue;
      first = false;
      const int32_t thickness = std::max(1, Converter().ToLayoutUnits(kFootNoteSeparatorLineTwips));
      const int32_t middle = separatorTop + FootNoteSeparatorHeight() / 2;
      const int32_t length = std::min(column->Bounds.Width(),
                                      Converter().ToLayoutUnits(kFootNoteSeparatorLengthTwips));
      area->SeparatorBounds = {column->Bounds.Left, middle, column->Bounds.Left + length,
                               middle + thickness};
    }
  }
}

}  // namespace qv::wp
