// The page controller.
#include "wordprocessor/layout/pages/page_controller.h"

#include <algorithm>

#include "wordprocessor/layout/floating/floating_object_boxes.h"
#include "wordprocessor/layout/floating/floating_objects_layout.h"
#include "wordprocessor/layout/positions/box_hit_test_calculator.h"
#include "wordprocessor/layout/tables/tables_controller.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_bounds_calculators.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/visible_text_filter.h"

namespace qv::wp {

// Builds the list of pages and holds what the next page depends on: the current section, its
// bounds, the parity wanted for the page number and the collected floating objects and paragraph
// frames. Reset or the start of a section prepares this state, GetNextPage turns it into a page
// with header and footer, and CompleteCurrentPageFormatting moves the collected objects onto the
// last page, or reports that the page must be laid out again. ClearInvalidatedContent cuts the
// pages back to a position and tells the caller where to resume. While a table is being laid out,
// completion of its pages is put off until EndTableFormatting.
PageController::PageController(DocumentLayout& documentLayout)
    : documentLayout_(documentLayout),
      floatingObjectsLayout_(std::make_unique<FloatingObjectsLayout>()),
      paragraphFramesLayout_(std::make_unique<ParagraphFramesLayout>()),
      pageBoundsCalculator_(nullptr) {}

PageController::~PageController() = default;

DocumentModel* PageController::GetDocumentModel() const {
  return dynamic_cast<DocumentModel*>(documentLayout_.DocumentModel());
}

PieceTable* PageController::GetPieceTable() const {
  DocumentModel* model = GetDocumentModel();
  return model ? static_cast<PieceTable*>(model->MainPart()) : nullptr;
}

// An index out of range gives null. This includes -1, which stands for the place before the first
// section after a reset or a restart at the document's start.
Section* PageController::SectionAt(int32_t index) const {
  DocumentModel* model = GetDocumentModel();
  if (!model || index < 0 || index >= model->Sections()->Count()) return nullptr;
  return static_cast<Section*>(model->Sections()->Items(index));
}

std::unique_ptr<PageBoundsCalculator> PageController::CreatePageBoundsCalculator() {
  DocumentModel* model = GetDocumentModel();
  return std::make_unique<PageBoundsCalculator>(model ? model->ToDocumentLayoutUnitConverter()
                                                      : nullptr);
}

std::unique_ptr<BoxHitTestCalculator> PageController::CreateHitTestCalculator(
    const RichTextHitTestRequest& request, RichTextHitTestResultCore& result) {
  return std::make_unique<BoxHitTestCalculator>(request, result);
}

// Section starts.

RichTextSectionStartType PageController::CalculateNextPageOrdinalType(const Section& section) {
  // Only odd and even starts constrain the page number, so every other start type is reduced to
  // Continuous, which CalculatePageOrdinalCore treats as no parity at all.
  const RichTextSectionStartType start = section.GeneralSettings().StartType();
  return start == RichTextSectionStartType::OddPage || start == RichTextSectionStartType::EvenPage
             ? start
             : RichTextSectionStartType::Continuous;
}

bool PageController::NumbersNotes() const {
  const PieceTable* story = GetPieceTable();
  return story && story->IsMain();
}

void PageController::ApplySectionStart(Section& section) {
  // Set before the early return below, so the parity of the next page is also kept for stories
  // that do not number notes.
  NextPageOrdinalType = CalculateNextPageOrdinalType(section);
  // The note counters follow the main story: a note's or a header's own pipeline leaves
  // them as the references numbered them.
  if (!NumbersNotes()) return;
  if (section.FootNote().NumberingRestartType() == RichTextLineNumberingRestart::NewSection)
    documentLayout_.Counters()
        .GetCounter(kFootNotesCounterId)
        .SetLastValue(section.FootNote().StartingNumber());
  if (section.EndNote().NumberingRestartType() == RichTextLineNumberingRestart::NewSection)
    documentLayout_.Counters()
        .GetCounter(kEndNotesCounterId)
        .SetLastValue(section.EndNote().StartingNumber());
}

void PageController::BeginNextSectionFormatting(int32_t sectionIndex) {
  // The index moves even when no such section exists; the section pointer and the bounds then stay
  // those of the section before.
  SetCurrentSectionIndex(sectionIndex);
  Section* section = SectionAt(CurrentSectionIndex());
  if (!section) return;
  ApplySectionStart(*section);
  // Endnotes numbered on through the document start at the first section's number.
  if (sectionIndex == 0 && NumbersNotes() &&
      section->EndNote().NumberingRestartType() == RichTextLineNumberingRestart::Continuous)
    documentLayout_.Counters()
        .GetCounter(kEndNotesCounterId)
        .SetLastValue(section->EndNote().StartingNumber());
  // The Core variant is needed here: RestartFormattingFromTheMiddleOfSection would set the ordinal
  // type back to Continuous and lose the odd or even start just applied.
  RestartFormattingFromTheMiddleOfSectionCore(*section);
  // Makes the next page take the section's own first page number, if it has one, and tells the
  // header and footer that they stand on a first page.
  FirstPageOfSection = true;
}

void PageController::RestartFormattingFromTheMiddleOfSectionCore(Section& section) {
  currentSection_ = &section;
  // The constructor leaves the calculator null, so a section begun without a Reset creates it
  // here.
  if (!pageBoundsCalculator_) pageBoundsCalculator_ = CreatePageBoundsCalculator();
  pageBounds_ = pageBoundsCalculator_->CalculatePageBounds(section);
  pageClientBounds_ = pageBoundsCalculator_->CalculatePageClientBounds(section);
  currentPageClientBounds_ = pageClientBounds_;
  // A last page with text loses the objects placed on it; completing the page copies the collected
  // ones onto it.
  if (Page* last = Pages().Last(); last && !last->IsEmpty()) {
    last->ClearFloatingObjects();
    last->ClearParagraphFrames();
  }
}

void PageController::RestartFormattingFromTheMiddleOfSection(Section& section) {
  RestartFormattingFromTheMiddleOfSectionCore(section);
  if (Page* last = Pages().Last()) {
    // The existing header and footer areas are applied to the page first, and only then are its
    // client bounds read; they replace the section's plain ones set by the Core call.
    ApplyExistingHeaderAreaBounds(*last);
    ApplyExistingFooterAreaBounds(*last);
    currentPageClientBounds_ = last->ClientBounds;
  }
  // Text resumed inside a section goes on to an ordinary next page, so no parity is asked for.
  NextPageOrdinalType = RichTextSectionStartType::Continuous;
}

// Expects the current index to stand one section before the one to lay out, as
// ClearInvalidatedContent leaves it when it returns RestartFromTheStartOfSection.
void PageController::RestartFormattingFromTheStartOfSection() {
  BeginNextSectionFormatting(CurrentSectionIndex() + 1);
}

void PageController::Reset(bool keepFloatingObjects) {
  // The pages go first, so that beginning section 0 below finds no last page to strip of its
  // objects. The record of lost objects goes with them, since it describes states of those pages.
  Pages().Clear();
  lost_.clear();
  lostRepeats_ = 0;
  tableStarted_ = false;
  SetCurrentSectionIndex(-1);
  // Created anew before the section begins, because the page bounds are calculated there.
  pageBoundsCalculator_ = CreatePageBoundsCalculator();
  BeginNextSectionFormatting(0);
  // The flag spares only the floating objects; paragraph frames are dropped either way.
  if (!keepFloatingObjects) ClearFloatingObjectsLayout();
  ClearParagraphFramesLayout();
  PageCountChanged.Invoke();
}

// Pages.

Page* PageController::GetNextPageCore() {
  auto* page = new Page();
  page->Bounds = pageBounds_;
  page->ClientBounds = pageClientBounds_;
  if (Section* section = CurrentSection()) {
    // Numbering that restarts on each page is set back here, before the header, footer or text of
    // the new page is laid out. Restarts by section are handled in ApplySectionStart.
    if (section->FootNote().NumberingRestartType() == RichTextLineNumberingRestart::NewPage)
      documentLayout_.Counters()
          .GetCounter(kFootNotesCounterId)
          .SetLastValue(section->FootNote().StartingNumber());
    if (section->EndNote().NumberingRestartType() == RichTextLineNumberingRestart::NewPage)
      documentLayout_.Counters()
          .GetCounter(kEndNotesCounterId)
          .SetLastValue(section->EndNote().StartingNumber());
  }
  return page;
}

Page* PageController::GetNextPage(bool keepFloatingObjects) {
  PageCollection& pages = Pages();
  // Inside a table the previous page is not completed yet; EndTableFormatting catches up on it.
  if (!pages.Empty() && !tableStarted_) PageContentFormattingComplete(*pages.Last());
  if (!keepFloatingObjects) ClearFloatingObjectsLayout();
  ClearParagraphFramesLayout();
  Page* page = GetNextPageCore();
  // Index and ordinal are worked out before the page is added: the count is then the new page's
  // index, and the last page is still the one before it.
  page->PageIndex = pages.Count();
  const CalculatePageOrdinalResult ordinal = CalculatePageOrdinal(FirstPageOfSection);
  page->PageOrdinal = ordinal.PageOrdinal;
  page->NumSkippedPages = ordinal.SkippedPageCount;
  if (DocumentModel* model = GetDocumentModel())
    page->NumPages = model->ExtendedDocumentProperties().Pages;
  // An odd or even start applies to one page only. Left in place, it would make every following
  // page of the section skip a number.
  NextPageOrdinalType = RichTextSectionStartType::Continuous;
  pages.Add(page);
  PageFormattingStarted.Invoke(page);
  FormatHeader(*page, NextSection || FirstPageOfSection);
  FormatFooter(*page, NextSection || FirstPageOfSection);
  // Read after the header and footer, whose formatting is given the page and may change its client
  // bounds.
  currentPageClientBounds_ = page->ClientBounds;
  // Both flags are cleared only now, because the ordinal and the header and footer above depend on
  // them.
  FirstPageOfSection = false;
  NextSection = false;
  PageCountChanged.Invoke();
  ResetPageLastRunIndex();
  return page;
}

CalculatePageOrdinalResult PageController::CalculatePageOrdinal(bool firstPageOfSection) const {
  // Without pages the previous ordinal counts as 0, so the first page becomes 1 unless its section
  // sets a number.
  const Page* last = Pages().Last();
  return CalculatePageOrdinalCore(last ? last->PageOrdinal : 0, last ? last->NumSkippedPages : 0,
                                  firstPageOfSection);
}

CalculatePageOrdinalResult PageController::CalculatePageOrdinalCore(int32_t previousOrdinal,
                                                                    int32_t previousSkipped,
                                                                    bool firstPageOfSection) const {
  const Section* section = CurrentSection();
  // The skipped pages are a running total. After page 3 with none skipped, an odd start finds 4
  // even and returns ordinal 5 with 1 skipped; an even start returns 4 with 0. A section's own
  // first number is adjusted in the same way.
  int32_t ordinal = previousOrdinal + 1;
  if (firstPageOfSection && section && !section->PageNumbering().ContinueNumbering())
    ordinal = section->PageNumbering().FirstPageNumber();
  int32_t skipped = previousSkipped;
  const bool odd = ordinal % 2 != 0;
  if ((NextPageOrdinalType == RichTextSectionStartType::OddPage && !odd) ||
      (NextPageOrdinalType == RichTextSectionStartType::EvenPage && odd)) {
    ++ordinal;
    ++skipped;
  }
  return {ordinal, skipped};
}

bool PageController::IsLastPageEven() const {
  const Page* last = Pages().Last();
  return last && last->PageOrdinal % 2 == 0;
}

void PageController::FinalizePagePrimaryFormatting(Page& page, bool documentEnded) {
  if (documentEnded) AppendFloatingObjectsToPage(page);
  const PageArea* lastArea = page.Areas().Last();
  // If the last area still belongs to an earlier section, the current section has not yet placed
  // anything on the page, so its first page is still to come and the flag stays.
  if (lastArea && lastArea->GetSection() == CurrentSection()) FirstPageOfSection = false;
}

void PageController::ClearFloatingObjectsLayout() {
  floatingObjectsLayout_->Clear();
  FloatingObjectsLayoutChanged.Invoke();
}

// The reverse of AppendFloatingObjectsToPage: the collected layouts are rebuilt from the boxes on
// the page, so that its text can be laid out around them again. Only boxes of the story being laid
// out return; those of a header or footer stay on the page alone.
void PageController::RestoreFloatingLayouts(Page& page) {
  floatingObjectsLayout_->Clear();
  const PieceTable* story = GetPieceTable();
  for (FloatingObjectBoxList* list :
       {page.InnerFloatingObjects(), page.InnerForegroundFloatingObjects(),
        page.InnerBackgroundFloatingObjects()})
    if (list)
      for (FloatingObjectBox* box : *list)
        if (box->AnchorRun && box->AnchorRun->PieceTable() == story)
          floatingObjectsLayout_->Add(box->AnchorRun, box);
  FloatingObjectsLayoutChanged.Invoke();
  paragraphFramesLayout_->Clear();
  if (ParagraphFrameBoxList* frames = page.InnerParagraphFrames())
    for (ParagraphFrameBox* frame : *frames)
      if (frame->PieceTable() == story) paragraphFramesLayout_->AddParagraphFrameBox(frame);
  ParagraphFramesLayoutChanged.Invoke();
}

void PageController::ClearParagraphFramesLayout() {
  paragraphFramesLayout_->Clear();
  ParagraphFramesLayoutChanged.Invoke();
}

void PageController::SetPageLastRunIndex(int32_t runIndex) {
  pageLastRunIndex_ = runIndex;
  // INT32_MAX stands for no limit, so nothing has to be dropped; returning here also keeps
  // runIndex + 1 from overflowing.
  if (runIndex == INT32_MAX) return;
  floatingObjectsLayout_->ClearFloatingObjects(runIndex + 1);
  paragraphFramesLayout_->ClearParagraphFrames(runIndex + 1);
}

bool PageController::AppendFloatingObjectsToPage(Page& page) {
  FloatingObjectsLayout& objects = *floatingObjectsLayout_;
  ParagraphFramesLayout& frames = *paragraphFramesLayout_;
  // With nothing collected, the page's own lists and the record of lost objects stay untouched.
  if (objects.Count() == 0 && frames.Items().Empty()) {
    ClearFloatingObjectsLayout();
    ClearParagraphFramesLayout();
    return true;
  }
  PieceTable* mainPieceTable = GetPieceTable();
  // A page without text gets the highest run index, so no floating object counts as anchored past
  // it and all are taken.
  const int32_t lastRun =
      page.IsEmpty() ? INT32_MAX : page.GetLastPosition(mainPieceTable).RunIndex;
  // An object anchored past the page's text that caused a restart has lost its anchor: the
  // page is laid out again, up to the anchor's paragraph. Found lost in a state met before
  // (the same pages, text end, limit and first lost object; also a cycle through a few), the
  // page would be laid out without end: then it ends as it is and the objects go to their
  // anchors' pages. A state not met before counts afresh.
  int32_t lostRun = -1;
  // The first match in list order wins, not the lowest run: ordinary objects, then foreground,
  // then background, and last the frames. Frames are measured against the page's run limit, not
  // against the end of its text.
  for (const FloatingObjectBoxList* list :
       {&objects.Items(), &objects.ForegroundItems(), &objects.BackgroundItems()})
    for (const FloatingObjectBox* box : *list)
      if (lostRun < 0 && box->PieceTable() == mainPieceTable &&
          box->StartPos().RunIndex > lastRun && box->WasRestart)
        lostRun = box->StartPos().RunIndex;
  for (const ParagraphFrameBox* frame : frames.Items())
    if (lostRun < 0 && frame->PieceTable() == mainPieceTable &&
        frame->StartPos().RunIndex > PageLastRunIndex() && frame->WasRestart)
      lostRun = frame->StartPos().RunIndex;
  if (lostRun >= 0) {
    const LostObject seen{Pages().Count(), lastRun, pageLastRunIndex_, lostRun};
    // The whole record is searched, not just its last entry, which is what catches cycles. States
    // A, B, A, B add two entries and then count 1 and 2 repeats; a new state C would set the count
    // back to 0. False is returned until the limit is reached.
    if (std::find(lost_.begin(), lost_.end(), seen) != lost_.end()) {
      ++lostRepeats_;
    } else {
      lost_.push_back(seen);
      lostRepeats_ = 0;
    }
    if (lostRepeats_ < kMaxRepeatedObjectRestarts) return false;
  }
  // The page is accepted, so the next one starts with an empty record.
  lost_.clear();
  lostRepeats_ = 0;
  // The page's header and footer placed theirs already.
  const auto keepMargins = [](auto& list) {
    // Runs backwards so that deleting an item does not shift those still to be checked. Boxes of
    // the text left by an earlier completion go, so completing the same page twice does not double
    // them.
    for (int32_t i = list.Count() - 1; i >= 0; --i)
      if (const CustomPieceTable* story = list.Items(i)->PieceTable();
          !story || !story->ContentType() || !story->ContentType()->IsHeaderFooter())
        list.Delete(i);
  };
  const auto copy = [&](FloatingObjectBoxList& from, FloatingObjectBoxList& to) {
    keepMargins(to);
    // Objects of the main story anchored past the page's text are left out, while those of other
    // stories are taken whatever their run, since run indexes of different stories cannot be
    // compared.
    std::vector<FloatingObjectBox*> taken;
    for (FloatingObjectBox* box : from)
      if (box->PieceTable() != mainPieceTable || box->StartPos().RunIndex <= lastRun)
        taken.push_back(box);
    // A stable sort keeps objects that compare equal in the order in which they were collected.
    std::stable_sort(taken.begin(), taken.end(), ZOrderComparer());
    for (FloatingObjectBox* box : taken) to.Add(box);
  };
  copy(objects.Items(), page.FloatingObjects());
  copy(objects.ForegroundItems(), page.ForegroundFloatingObjects());
  copy(objects.BackgroundItems(), page.BackgroundFloatingObjects());
  // Emptied only after all three copies, which read from these lists.
  ClearFloatingObjectsLayout();
  ParagraphFrameBoxList& pageFrames = page.ParagraphFrames();
  keepMargins(pageFrames);
  std::vector<ParagraphFrameBox*> taken;
  for (ParagraphFrameBox* frame : frames.Items())
    if (frame->PieceTable() != mainPieceTable || frame->StartPos().RunIndex <= PageLastRunIndex())
      taken.push_back(frame);
  std::stable_sort(taken.begin(), taken.end(), IndexComparer());
  for (ParagraphFrameBox* frame : taken) pageFrames.Add(frame);
  frames.Clear();
  return true;
}

CompleteFormattingResult PageController::CompleteCurrentPageFormatting() {
  if (Pages().Empty()) return CompleteFormattingResult::Success;
  // On OrphanedFloatingObjects nothing has been moved to the page and the collected objects are
  // still in place for the new layout.
  return AppendFloatingObjectsToPage(*Pages().Last())
             ? CompleteFormattingResult::Success
             : CompleteFormattingResult::OrphanedFloatingObjects;
}

void PageController::CorrectLastPageOrdinal(int32_t paragraphIndex, int32_t) {
  PageCollection& pages = Pages();
  PieceTable* pieceTable = GetPieceTable();
  DocumentModel* model = GetDocumentModel();
  // The ordinal is derived from the page before the last, so at least two pages are needed.
  if (pages.Count() < 2 || !pieceTable || !model) return;
  const int32_t sectionIndex = pieceTable->LookupSectionIndexByParagraphIndex(paragraphIndex);
  Section* section = SectionAt(sectionIndex);
  if (!section) return;
  const SimpleParagraph* first = pieceTable->Paragraphs().GetItem(section->FirstParagraphIndex());
  const DocumentModelPosition last = pages[pages.Count() - 2]->GetLastPosition(pieceTable);
  // Only a section that begins right after the text of the page before starts on the last page. If
  // that page ends at position 99, the section's first paragraph must be at 100; otherwise the
  // ordinal stays.
  if (last.LogPosition + 1 != first->LogPosition()) return;
  NextPageOrdinalType = CalculateNextPageOrdinalType(*section);
  Page& lastPage = *pages.Last();
  const Page& previous = *pages[pages.Count() - 2];
  const CalculatePageOrdinalResult ordinal =
      CalculatePageOrdinalCore(previous.PageOrdinal, previous.NumSkippedPages, FirstPageOfSection);
  lastPage.PageOrdinal = ordinal.PageOrdinal;
  lastPage.NumSkippedPages = ordinal.SkippedPageCount;
  // Used up by the calculation above, as in GetNextPage, so it does not carry over to the next
  // page.
  NextPageOrdinalType = RichTextSectionStartType::Continuous;
}

void PageController::RemoveLastPage() {
  PageCollection& pages = Pages();
  if (!pages.Empty()) pages.Delete(pages.Count() - 1);
  // The collected objects belong to the page just removed and must not reach the one that replaces
  // it.
  ClearFloatingObjectsLayout();
  ClearParagraphFramesLayout();
}

void PageController::BeginTableFormatting() {
  // Only the first call records the page count; a further one before EndTableFormatting leaves it,
  // so pages added since the start are still found.
  if (!tableStarted_) pagesBeforeTable_ = Pages().Count();
  tableStarted_ = true;
}

void PageController::EndTableFormatting() {
  tableStarted_ = false;
  PageCollection& pages = Pages();
  std::vector<Counted<Page>> added;
  // The table's pages are taken off and put back one at a time, so that each page is the last of
  // the list when it is completed. With 3 pages before and 5 now, the third is completed, the
  // fourth added and completed, then the fifth added; the fifth waits for the next page.
  while (pages.Count() > pagesBeforeTable_) {
    // The counted reference keeps the page alive while it is out of the list, and inserting at the
    // front restores the page order.
    added.insert(added.begin(), Counted<Page>(pages.Last()));
    pages.Delete(pages.Count() - 1);
  }
  for (Counted<Page>& page : added) {
    if (!pages.Empty()) PageContentFormattingComplete(*pages.Last());
    pages.Add(page.Get());
  }
}

// Clearing.

int32_t PageController::FindPageIndex(FormatterPosition position) const {
  // A position between two pages yields the later one, and a position after all text can yield the
  // page count, so callers must check the index.
  const PageCollection& pages = Pages();
  int32_t low = 0;
  int32_t high = pages.Count() - 1;
  while (low <= high) {
    // A page that holds only notes has no text: the nearest page of text decides.
    int32_t mid = low + (high - low) / 2;
    // Looks backwards for text first, then forwards. If pages 0 and 2 hold runs 0 to 9 and 10 to
    // 19 and page 1 only notes, run 12 probes page 0, moves low to 1, then skips page 1 and finds
    // page 2.
    int32_t probe = mid;
    while (probe >= low && pages[probe]->IsEmpty()) --probe;
    if (probe < low) {
      probe = mid + 1;
      while (probe <= high && pages[probe]->IsEmpty()) ++probe;
      // No page left in the range has text to compare with, so its start is the answer.
      if (probe > high) return low;
    }
    // The range is narrowed from the page really compared, not from the empty one in the middle.
    mid = probe;
    const Page& page = *pages[mid];
    if (position < page.GetFirstFormatterPosition())
      high = mid - 1;
    else if (page.GetLastFormatterPosition() < position)
      low = mid + 1;
    else
      return mid;
  }
  return low;
}

ClearInvalidatedContentResult PageController::ClearInvalidatedContent(FormatterPosition position,
                                                                      int32_t paragraphIndex,
                                                                      bool keepFloatingObjects,
                                                                      bool emptyCurrentRow) {
  if (!keepFloatingObjects) {
    floatingObjectsLayout_->ClearFloatingObjects(position.RunIndex);
    paragraphFramesLayout_->ClearParagraphFrames(position.RunIndex);
  }
  tableStarted_ = false;
  PageCollection& pages = Pages();
  const int32_t index = FindPageIndex(position);
  // The position lies after all laid out pages and the current row is empty, so there is nothing
  // to take back. Only a last page without text may need a new number.
  if (index >= pages.Count() && emptyCurrentRow) {
    if (!pages.Empty() && pages.Last()->IsEmpty()) CorrectLastPageOrdinal(paragraphIndex, index);
    return ClearInvalidatedContentResult::NoRestart;
  }
  // A page the layout had finished holds the objects placed on it, and the layout those of
  // a later page (or none).
  const bool finished = index < pages.Count() &&
                        (index + 1 < pages.Count() || pages[index]->PrimaryFormattingComplete);
  // The page holding the position stays; its content is cut back separately below.
  if (index + 1 < pages.Count()) {
    pages.DeleteFrom(index + 1);
    PageCountChanged.Invoke();
  }
  PieceTable* pieceTable = GetPieceTable();
  if (index < pages.Count()) pages[index]->ClearInvalidatedContent(position.RunIndex, pieceTable);
  if (finished && !keepFloatingObjects) RestoreFloatingLayouts(*pages[index]);
  if (!pieceTable) return ClearInvalidatedContentResult::Restart;
  int32_t sectionIndex = pieceTable->LookupSectionIndexByParagraphIndex(paragraphIndex);
  // The change lies in a section the layout has not reached, unless hidden section ends join that
  // section to the current one.
  if (sectionIndex > CurrentSectionIndex()) {
    const VisibleTextFilterBase& filter = *pieceTable->VisibleTextFilter();
    // Walks back while the last run of the preceding section is hidden. With section 1 current, a
    // change in section 3 and the ends of 1 and 2 both hidden, the index goes from 3 to 2 to 1 and
    // layout restarts there; a visible end stops the walk and no restart is needed.
    while (sectionIndex > CurrentSectionIndex()) {
      const Section* previous = SectionAt(sectionIndex - 1);
      if (!previous) break;
      const SimpleParagraph* last =
          pieceTable->Paragraphs().GetItem(previous->LastParagraphIndex());
      if (filter.IsRunVisible(last->LastRunIndex())) break;
      --sectionIndex;
    }
    if (sectionIndex > CurrentSectionIndex()) return ClearInvalidatedContentResult::NoRestart;
  }
  SetCurrentSectionIndex(sectionIndex);
  const Section* section = SectionAt(sectionIndex);
  // True only at the very first character of the section. The section's start type and counters
  // then have to be applied again, which an ordinary restart would not do.
  if (section && paragraphIndex == section->FirstParagraphIndex() && position.Offset == 0 &&
      position.RunIndex == pieceTable->Paragraphs().GetItem(paragraphIndex)->FirstRunIndex()) {
    // Stepped back by one because RestartFormattingFromTheStartOfSection advances before it
    // begins; for section 0 this gives -1.
    SetCurrentSectionIndex(sectionIndex - 1);
    if (index < pages.Count()) pages[index]->ClearInvalidatedContent(position.RunIndex, nullptr);
    return ClearInvalidatedContentResult::RestartFromTheStartOfSection;
  }
  return ClearInvalidatedContentResult::Restart;
}

ClearInvalidatedContentResult PageController::ClearInvalidatedContentFromTheStartOfRowAtCurrentPage(
    FormatterPosition position, int32_t paragraphIndex, bool keepFloatingObjects,
    TablesController& tablesController, bool emptyCurrentRow, bool& leaveTable) {
  leaveTable = false;
  // Must be tested before the call below, which resets tableStarted_; afterwards the caller would
  // never be told to leave the table.
  if (tableStarted_ && tablesController.IsInsideTable()) leaveTable = true;
  return ClearInvalidatedContent(position, paragraphIndex, keepFloatingObjects, emptyCurrentRow);
}

}  // namespace qv::wp
