// Notes of the main text. Footnotes at the foot of their column: a row of the main text fits
// only when the notes it references fit below it with those already there; a row laid out
// takes its notes onto the page, stacked above the column's bottom below a separator. A
// footnote stays whole on the page of its reference. Endnotes after the text of their
// section or of the document, flowing on through the columns and pages that follow.
#include <algorithm>

#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/pages/header_footer_formatting.h"
#include "wordprocessor/layout/pages/page_controller.h"
#include "wordprocessor/layout/rows/rows_controller.h"
#include "wordprocessor/layout/tables/tables_controller.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/footnotes.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/visible_text_filter.h"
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
  // The cast also accepts a null run, which gives null here.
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

// Formatting a note is costly to repeat for each box tried, so results are kept by note, column
// edges and reference run. The reference returned points into a vector and is good just until the
// next note is measured or an entry is erased.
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
  // The note is formatted at top 0 because its place is not known yet; ArrangeFootNotes moves it
  // once it is on the page.
  measured.Area = FormatFootNoteArea(pageController_->GetDocumentLayout(), page, sectionIndex, note,
                                     referenceRunIndex, {left, 0, right, 0}, measured.Height);
  measuredFootNotes_.push_back(std::move(measured));
  return measuredFootNotes_.back();
}

// The room needed at the foot of the last column: notes already placed there, notes referenced by
// the current row, and the note of the box about to join it. The separator is added once. With 300
// placed, 200 new and a separator of 240 the result is 740; without notes it is 0, with no
// separator either.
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
    // A run index outside the collection adds nothing.
    if (runIndex >= 0 && runIndex < pieceTable_.Runs().Count())
      add(pieceTable_.Runs().Items(runIndex), runIndex);
  }
  return any ? total + FootNoteSeparatorHeight() : 0;
}

// The same sum as FootNotesReserve but for placed notes alone, so nothing is measured and the
// current row does not count.
int32_t RowsController::PlacedFootNotesReserve() const {
  if (!PlacesFootNotes()) return 0;
  Page* page = LastPage();
  const Column* column = page ? page->GetLastColumn() : nullptr;
  const FootNotePageAreaList* notes = page ? page->InnerFootNotes() : nullptr;
  if (!column || !notes) return 0;
  int32_t total = 0;
  bool any = false;
  for (const FootNotePageArea* area : *notes)
    if (area->ReferenceColumn() == column) {
      total += area->Bounds.Height();
      any = true;
    }
  return any ? total + FootNoteSeparatorHeight() : 0;
}

// Can turn a row that fits into one that does not, but not the reverse. The first row of a column
// is let through whatever its notes need, since moving it on from an empty column could repeat
// without end. Rows inside tables are not checked here.
CanFitCurrentRowToColumnResult RowsController::CheckFootNotesFit(
    CanFitCurrentRowToColumnResult fits, int32_t newRowHeight, const BoxInfo* newBoxInfo) {
  if (fits != CanFitCurrentRowToColumnResult::RowFitted || !PlacesFootNotes() ||
      tablesController_->IsInsideTable() || !CurrentColumnHasRows())
    return fits;
  const int32_t reserve = FootNotesReserve(newBoxInfo);
  // With a row top of 9000, a height of 300 and a reserve of 740, the row needs 10040 and is
  // refused in a column ending at 10000.
  if (reserve > 0 &&
      currentRow_->Bounds.Top + newRowHeight + reserve > currentColumn_->Bounds.Bottom)
    return CanFitCurrentRowToColumnResult::PlainRowNotFitted;
  return fits;
}

// Moves the notes of a finished row from the measured store onto the page. MeasureFootNote returns
// the area formatted during the fit check if the column's edges are unchanged, and formats it now
// if there is none.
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
    // This counted reference keeps the area alive when its entry is erased on the next line;
    // `measured` must not be used after that.
    Counted<FootNotePageArea> area = measured.Area;
    // The entry goes because the area now belongs to a page: measuring the note again has to
    // produce a new area, not the placed one.
    measuredFootNotes_.erase(measuredFootNotes_.begin() + (&measured - measuredFootNotes_.data()));
    area->SetReferenceColumn(column);
    page->FootNotes().Add(area.Get());
    placed = true;
  }
  // Arranged once, after the last note is added, because every new note pushes the earlier ones
  // up.
  if (placed) ArrangeFootNotes(*page);
}

// Undoes placement when text from this run on is to be laid out again. Areas are compared by
// anchor run, which for an endnote is the paragraph it was placed after and not the run of its
// reference.
void RowsController::RemoveFootNotesFrom(int32_t runIndex) {
  Page* page = LastPage();
  FootNotePageAreaList* notes = page ? page->InnerFootNotes() : nullptr;
  if (!notes) return;
  bool removed = false;
  // Runs backwards so that a deletion does not shift the items still to be visited.
  for (int32_t i = notes->Count() - 1; i >= 0; --i)
    if (notes->Items(i)->AnchorRunIndex() >= runIndex) {
      notes->Delete(i);
      removed = true;
    }
  if (removed) ArrangeFootNotes(*page);
}

// Recomputes every column's stack from scratch, so it can be called after notes are added or
// removed. Areas without a reference column stay where they are.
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
    // With a column bottom of 10000 and notes of 200 and 300, the stack starts at 9500: the first
    // note takes 9500 to 9700 and the second 9700 to 10000. A separator height of 240 puts its
    // room at 9260.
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
      // Cleared on every note, so one that led the stack before does not keep an old separator;
      // the first one gets its own again below.
      area->SeparatorBounds = {};
      if (!first) continue;
      first = false;
      area->SeparatorBounds = NoteSeparatorBounds(*column, separatorTop, false);
    }
  }
}

core::Rect RowsController::NoteSeparatorBounds(const Column& column, int32_t top,
                                               bool continuation) const {
  // At least one unit thick, or the line would vanish where the conversion rounds to zero.
  const int32_t thickness = std::max(1, Converter().ToLayoutUnits(kFootNoteSeparatorLineTwips));
  // The line lies halfway down the separator's room: for a top of 9260 and a height of 240 it
  // starts at 9380.
  const int32_t middle = top + FootNoteSeparatorHeight() / 2;
  const int32_t length = continuation
                             ? column.Bounds.Width()
                             : std::min(column.Bounds.Width(),
                                        Converter().ToLayoutUnits(kFootNoteSeparatorLengthTwips));
  return {column.Bounds.Left, middle, column.Bounds.Left + length, middle + thickness};
}

// Endnotes.

bool RowsController::PlacesEndNotes() const {
  return endNotes_ && endNotes_->Count() > 0;
}

namespace {

// Word keeps one placement for the whole document, which the readers give the first
// section; a section of its own asking for its end counts as well.
bool SectionKeepsEndNotesAtItsEnd(const Section& section, const Section& first) {
  return section.EndNote().Position() == FootNotePosition::EndOfSection ||
         first.EndNote().Position() == FootNotePosition::EndOfSection;
}

}  // namespace

// Collects the endnotes due at this point, in the order of their references. Notes kept at a
// section's end come with their own section; the others wait for the document's end. At the end of
// the document both kinds can be returned together.
std::vector<RowsController::EndNoteReference> RowsController::EndNotesToPlace(
    int32_t sectionIndex, bool documentEnd) const {
  std::vector<EndNoteReference> result;
  auto* model = dynamic_cast<DocumentModel*>(pieceTable_.DocumentModel());
  if (!model || !endNotes_) return result;
  const SimpleSectionCollection& sections = *model->Sections();
  if (sections.Count() == 0) return result;
  const Section& first = *static_cast<Section*>(sections.Items(0));
  const VisibleTextFilterBase& filter = *pieceTable_.VisibleTextFilter();
  for (int32_t i = 0; i < endNotes_->Count(); ++i) {
    FootNoteBase* note = endNotes_->GetItem(i);
    const FootNoteRunBase* run = note->ReferenceRun();
    const ParagraphBase* paragraph = run ? run->Paragraph() : nullptr;
    // Notes referenced from another piece table, or no longer tied to a paragraph, are left out.
    if (!paragraph || paragraph->PieceTable() != &pieceTable_) continue;
    const int32_t section = pieceTable_.LookupSectionIndexByParagraphIndex(paragraph->Index());
    if (section < 0 || section >= sections.Count()) continue;
    const bool atSectionEnd =
        SectionKeepsEndNotesAtItsEnd(*static_cast<Section*>(sections.Items(section)), first);
    // If the first section asks for the section's end, this holds for every section, and the first
    // test decides for all notes.
    if (atSectionEnd ? section != sectionIndex : !documentEnd) continue;
    const int32_t runIndex = paragraph->GetRunIndex(run);
    // A reference in hidden text brings no note.
    if (runIndex < 0 || !filter.IsRunVisible(runIndex)) continue;
    result.push_back({note, runIndex, section});
  }
  std::sort(result.begin(), result.end(), [](const EndNoteReference& a, const EndNoteReference& b) {
    return a.RunIndex < b.RunIndex;
  });
  return result;
}

void RowsController::PlaceEndNotesOfSection(int32_t sectionIndex, bool documentEnd) {
  const std::vector<EndNoteReference> notes = EndNotesToPlace(sectionIndex, documentEnd);
  if (notes.empty() || !paragraph_) return;
  // The paragraph's last run becomes the anchor, so RemoveFootNotesFrom drops these areas when
  // layout is taken back to that run or before it.
  PlaceEndNotes(notes, paragraph_->LastRunIndex());
}

// Endnotes share the column with its footnotes and must end above them and their separator. With a
// bottom of 10000, footnotes of 500 and a separator of 240, the limit is 9260.
int32_t RowsController::EndNotesBottom(const Page& page, const Column& column) const {
  int32_t footNotes = 0;
  if (const FootNotePageAreaList* notes = page.InnerFootNotes())
    for (const FootNotePageArea* area : *notes)
      if (area->ReferenceColumn() == &column) footNotes += area->Bounds.Height();
  return column.Bounds.Bottom - (footNotes > 0 ? footNotes + FootNoteSeparatorHeight() : 0);
}

namespace {

// Moves the rows of the part from `firstRow` on into a new part of the same note, its top at
// that row's.
Counted<EndNotePageArea> SplitEndNoteArea(EndNotePageArea& area, int32_t firstRow) {
  // Expects firstRow to be at least 1 and below the row count, as the caller ensures, so that both
  // parts keep rows. An area from 0 to 900 with rows of 300, split at row 2, leaves 0 to 600 here
  // and 600 to 900 in the new part.
  Column& from = *area.Columns().First();
  Counted<EndNotePageArea> rest(new EndNotePageArea(area.ContentType(), area.ReferenceRunIndex(),
                                                    area.GetSection(), area.AnchorRunIndex()));
  rest->Continued = true;
  auto* column = new Column();
  rest->Columns().Add(column);
  // Read before the rows are taken out, as the row at this index then belongs to the other part.
  const int32_t top = from.Rows()[firstRow]->Bounds.Top;
  while (from.Rows().Count() > firstRow) column->Rows().Add(from.Rows().Extract(firstRow));
  // Needs the old bottom, so it must come before the area is shortened.
  rest->Bounds = {area.Bounds.Left, top, area.Bounds.Right, area.Bounds.Bottom};
  column->Bounds = rest->Bounds;
  area.Bounds.Bottom = top;
  from.Bounds = area.Bounds;
  return rest;
}

}  // namespace

// Fills the room below the text with the notes and goes on through further columns, splitting a
// note between rows where needed. Each pass either places something or moves to an empty column,
// where the next pass places at least one row or the whole note; this is what ends the inner loop.
void RowsController::PlaceEndNotes(const std::vector<EndNoteReference>& notes,
                                   int32_t anchorRunIndex) {
  Page* page = LastPage();
  if (!page || !currentColumn_) return;
  DocumentLayout& layout = pageController_->GetDocumentLayout();
  auto* model = static_cast<DocumentModel*>(pieceTable_.DocumentModel());
  int32_t top = CalcPrevBottom();
  // Whether the column holds anything yet, and whether the notes go on from a column before.
  bool columnUsed = CurrentColumnHasRows();
  bool continuation = false;
  bool separatorDue = true;
  for (const EndNoteReference& reference : notes) {
    auto* section = static_cast<Section*>(model->Sections()->Items(reference.SectionIndex));
    Counted<EndNotePageArea> area(
        new EndNotePageArea(reference.Note, reference.RunIndex, section, anchorRunIndex));
    FormatNoteArea(layout, *page, reference.SectionIndex, *area,
                   {currentColumn_->Bounds.Left, 0, currentColumn_->Bounds.Right, 0});
    for (;;) {
      const int32_t separator = separatorDue ? FootNoteSeparatorHeight() : 0;
      // What is left between the last thing placed and the footnotes, less the separator if one is
      // still due. It can be negative, and then no row with any height fits.
      const int32_t room = EndNotesBottom(*page, *currentColumn_) - top - separator;
      const Column* rows = area->Columns().First();
      const int32_t count = rows ? rows->Rows().Count() : 0;
      // The rows that fit (a note holding a table moves whole); what a column cannot hold
      // at all goes into an empty one as it is.
      bool place = area->Bounds.Height() <= room || count == 0;
      int32_t fitting = 0;
      // Row bottoms are measured from the area's own top, because a part split off does not begin
      // at 0.
      if (!place && !rows->InnerTables())
        while (fitting < count && rows->Rows()[fitting]->Bounds.Bottom - area->Bounds.Top <= room)
          ++fitting;
      // With nothing fitting, an unused column still takes the note, as another column might hold
      // no more.
      if (!place && (fitting > 0 || !columnUsed)) place = true;
      Counted<EndNotePageArea> rest;
      // A note that fits as a whole leaves fitting at 0 and is not split; nor is one whose rows
      // all fit.
      if (place && fitting > 0 && fitting < count) rest = SplitEndNoteArea(*area, fitting);
      if (place) {
        area->MoveVertically(top + separator - area->Bounds.Top);
        if (separatorDue)
          area->SeparatorBounds = NoteSeparatorBounds(*currentColumn_, top, continuation);
        page->FootNotes().Add(area.Get());
        top = area->Bounds.Bottom;
        columnUsed = true;
        separatorDue = false;
        if (!rest) break;
        // The remainder becomes the current part and falls through to the move to the next column.
        area = rest;
      }
      // On in the next column, below a separator across it.
      CompleteCurrentColumnFormatting();
      MoveRowToNextColumn();
      // Fetched again, since the next column may be on a new page; the current column is read
      // afresh for the same reason.
      page = LastPage();
      top = currentColumn_->Bounds.Top;
      columnUsed = false;
      continuation = true;
      separatorDue = true;
    }
  }
  // Whatever is laid out next starts below the last note.
  currentRow_->Bounds = CalcDefaultRowBounds(top);
}

}  // namespace qv::wp
