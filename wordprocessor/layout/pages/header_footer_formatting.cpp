// Headers and footers.
#include "wordprocessor/layout/pages/header_footer_formatting.h"

#include <algorithm>

#include "wordprocessor/layout/floating/floating_objects_layout.h"
#include "wordprocessor/layout/measuring/box_measurer.h"
#include "wordprocessor/layout/printing/document_printer.h"
#include "wordprocessor/layout/rows/rows_controller.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_bounds_calculators.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

namespace {

// One column of the whole bounds, whatever the section's columns.
class HeaderFooterColumnsBoundsCalculator : public ColumnsBoundsCalculator {
 public:
  using ColumnsBoundsCalculator::ColumnsBoundsCalculator;
  // A single rectangle keeps the column index at 0, since (0 + 1) % 1 is 0.
  std::vector<core::Rect> Calculate(const Section&, const core::Rect& bounds) const override {
    return {bounds};
  }
};

}  // namespace

HeaderFooterPageController::HeaderFooterPageController(DocumentLayout& documentLayout,
                                                       PieceTable& pieceTable)
    : PageController(documentLayout), pieceTable_(pieceTable) {
  // HeaderFooterColumnController does not pass this value on: it reports INT32_MAX itself.
  SetPageLastRunIndex(INT32_MAX - 1);
}

void HeaderFooterPageController::Reset(bool keepFloatingObjects) {
  PageController::Reset(keepFloatingObjects);
  // GetNextPage returns the first page every time, so this one serves the whole run. It is built
  // from PageNumberSource, which must therefore be set before Reset.
  pages_.Add(new Page(PageNumberSource));
}

// The index is ignored because there is just one rectangle, and an empty list gives an empty
// rectangle. CalculateColumnBounds then replaces top and bottom with those of the area.
core::Rect HeaderFooterColumnController::CalculateColumnBoundsCore(int32_t) const {
  return ColumnsBounds().empty() ? core::Rect() : ColumnsBounds().front();
}

std::unique_ptr<ColumnsBoundsCalculator>
HeaderFooterColumnController::CreateColumnBoundsCalculator() const {
  // The null converter is harmless here, as the Calculate override converts nothing.
  return std::make_unique<HeaderFooterColumnsBoundsCalculator>(nullptr);
}

HeaderFooterDocumentFormattingController::HeaderFooterDocumentFormattingController(
    DocumentLayout& documentLayout, Page* pageNumberSource, int32_t sectionIndex, PageArea& area,
    PieceTable& pieceTable)
    : DocumentFormattingController(documentLayout, pieceTable),
      pageNumberSource_(pageNumberSource),
      sectionIndex_(sectionIndex),
      area_(area) {
  // Called in this body, when the members are set and virtual calls reach this class; the Create
  // methods below read those members.
  Initialize();
}

// Call this once the layout is finished: with the list empty, CurrentAreaBounds returns an empty
// rectangle.
void HeaderFooterDocumentFormattingController::ReleaseArea() {
  PageAreaController().Areas()->Clear();
}

std::unique_ptr<wp::PageController>
HeaderFooterDocumentFormattingController::CreatePageController() {
  auto pages = std::make_unique<HeaderFooterPageController>(GetDocumentLayout(), GetPieceTable());
  pages->PageNumberSource = pageNumberSource_;
  // SetCurrentSectionIndex does nothing in this page controller, so the section has to be fixed
  // here.
  pages->SetFixedSectionIndex(sectionIndex_);
  return pages;
}

std::unique_ptr<wp::PageAreaController>
HeaderFooterDocumentFormattingController::CreatePageAreaController() {
  auto areas = std::make_unique<HeaderFooterPageAreaController>(PageController());
  // The area is put in beforehand because GetNextPageArea makes none and just returns the first.
  areas->Areas()->Add(&area_);
  return areas;
}

std::unique_ptr<CustomColumnController>
HeaderFooterDocumentFormattingController::CreateColumnController() {
  return std::make_unique<HeaderFooterColumnController>(PageAreaController());
}

std::unique_ptr<wp::RowsController>
HeaderFooterDocumentFormattingController::CreateRowController() {
  return std::make_unique<wp::RowsController>(GetPieceTable(), ColumnController(), Measurer());
}

Counted<FootNotePageArea> FormatFootNoteArea(DocumentLayout& documentLayout, Page& page,
                                             int32_t sectionIndex, ContentTypeBase& note,
                                             int32_t referenceRunIndex, const core::Rect& bounds,
                                             int32_t& height) {
  auto* model = dynamic_cast<DocumentModel*>(documentLayout.DocumentModel());
  // A section index out of range, or a model of another type, leaves the section null and the note
  // is still laid out.
  Section* section = model && sectionIndex >= 0 && sectionIndex < model->Sections()->Count()
                         ? static_cast<Section*>(model->Sections()->Items(sectionIndex))
                         : nullptr;
  Counted<FootNotePageArea> area(new FootNotePageArea(&note, referenceRunIndex, section));
  FormatNoteArea(documentLayout, page, sectionIndex, *area, bounds);
  // Read after the layout, which replaces the area's bounds with those of its rows.
  height = area->Bounds.Height();
  return area;
}

void FormatNoteArea(DocumentLayout& documentLayout, Page& page, int32_t sectionIndex,
                    FootNotePageArea& area, const core::Rect& bounds) {
  // The area is 0x1FFFFFFF units tall during layout, so its height does not cut the note short;
  // the real bottom is set at the end.
  area.Bounds = {bounds.Left, bounds.Top, bounds.Right, bounds.Top + 0x1FFFFFFF};
  auto* pieceTable = static_cast<PieceTable*>(area.PieceTable());
  auto* measurer = dynamic_cast<GdiBoxMeasurer*>(documentLayout.Measurer());
  // The measurer belongs to the document layout, not to this call, so its piece table is switched
  // to the note's story and put back on both the normal and the exception path.
  CustomPieceTable* savedPieceTable = measurer ? measurer->PieceTable() : nullptr;
  if (measurer) measurer->SetPieceTable(pieceTable);
  int32_t bottom = bounds.Top;
  try {
    HeaderFooterDocumentFormattingController controller(documentLayout, &page, sectionIndex, area,
                                                        *pieceTable);
    Page& inner = *controller.HeaderFooterPages().Pages().First();
    // The nested page starts without the real page's geometry, so it is copied before any row is
    // laid out.
    inner.Bounds = page.Bounds;
    inner.ClientBounds = page.ClientBounds;
    bottom = FormatUntilComplete(controller, page, area.Bounds.Bottom);
    controller.ReleaseArea();
  } catch (...) {
    if (measurer) measurer->SetPieceTable(savedPieceTable);
    throw;
  }
  if (measurer) measurer->SetPieceTable(savedPieceTable);
  // The height is never negative: with a top of 1000, a bottom of 1240 stays, while 990 becomes
  // 1000.
  area.Bounds.Bottom = bounds.Top + std::max(0, bottom - bounds.Top);
  // The column was made with the tall temporary bounds and has to follow the area.
  if (Column* column = area.Columns().First()) column->Bounds = area.Bounds;
}

// The formatters.

PageHeaderFooterFormatterBase::PageHeaderFooterFormatterBase(DocumentLayout& documentLayout,
                                                             int32_t sectionIndex, Page& page)
    : documentLayout_(documentLayout), sectionIndex_(sectionIndex), section_(nullptr), page_(page) {
  // section_ stays null for an index out of range or another model type, and Format then does
  // nothing.
  if (auto* model = dynamic_cast<DocumentModel*>(documentLayout.DocumentModel());
      model && sectionIndex >= 0 && sectionIndex < model->Sections()->Count())
    section_ = static_cast<Section*>(model->Sections()->Items(sectionIndex));
}

int32_t PageHeaderFooterFormatterBase::ToLayoutUnits(int32_t value) const {
  return documentLayout_.DocumentModel()->ToDocumentLayoutUnitConverter()->ToLayoutUnits(value);
}

// Lays the area out in a tall space at the available top, works out its final rectangle, moves
// everything there and narrows the page. The derived classes supply the geometry. For a footer
// with 450..950 available and rows ending at 530, the final bounds are 870..950 and the content
// moves down by 420.
void PageHeaderFooterFormatterBase::Format(bool firstPageOfSection) {
  if (!section_) return;
  SectionHeaderFooterBase* object = GetActualModelObject(firstPageOfSection);
  if (!object) return;
  HeaderFooterPageAreaBase* area = CreatePageArea(*object);
  SetPageArea(area);
  const core::Rect available = CalculateAvailableBounds();
  area->Bounds = {available.Left, available.Top, available.Right, available.Top + 0x1FFFFFFF};
  const int32_t contentBottom = FormatArea(*object, *area, available);
  // Back to the available bounds, so that deltaY below is measured from where the rows were laid
  // out.
  area->Bounds = available;
  const core::Rect final =
      CalculateAreaBounds(available, FittedBottom(*area, available, contentBottom));
  // This is 0 for a header, whose top stays in place; a footer moves by the part of the available
  // height it leaves unused.
  const int32_t deltaY = final.Top - area->Bounds.Top;
  area->MoveVertically(deltaY);
  PutFloatingContentOnPage(deltaY);
  area->ContentBounds = final;
  // Set after the move, which shifts the area but leaves it the available height.
  area->Bounds = final;
  if (Column* column = area->Columns().First()) column->Bounds = final;
  // Comes last because it reads the area's final bounds.
  page_.ClientBounds = CalculatePageClientBounds(*area);
}

void PageHeaderFooterFormatterBase::ApplyExistingAreaBounds() {
  if (const HeaderFooterPageAreaBase* area = GetPageArea())
    page_.ClientBounds = CalculatePageClientBounds(*area);
}

// Runs the nested pipeline over the header's or footer's story and returns the bottom its rows
// reach, in coordinates from before the move. The measurer's piece table is switched for the run
// and restored even when an exception passes through.
int32_t PageHeaderFooterFormatterBase::FormatArea(SectionHeaderFooterBase& object, PageArea& area,
                                                  const core::Rect& available) {
  auto* pieceTable = static_cast<PieceTable*>(object.PieceTable());
  auto* measurer = dynamic_cast<GdiBoxMeasurer*>(documentLayout_.Measurer());
  CustomPieceTable* savedPieceTable = measurer ? measurer->PieceTable() : nullptr;
  if (measurer) measurer->SetPieceTable(pieceTable);
  // Holds a reference for the whole run, whatever the pipeline does with its own.
  Counted<PageArea> held(&area);
  int32_t bottom = 0;
  try {
    HeaderFooterDocumentFormattingController controller(documentLayout_, &page_, sectionIndex_,
                                                        area, *pieceTable);
    Page& page = *controller.HeaderFooterPages().Pages().First();
    page.Bounds = page_.Bounds;
    page.ClientBounds = page_.ClientBounds;
    // Must be set before formatting starts, as the rows are checked against it while they are laid
    // out.
    controller.RowsController().HeaderFooterRowBottomLimit = RowBottomLimit();
    bottom = FormatUntilComplete(controller, page_, area.Bounds.Bottom);
    // Has to happen inside this block, while the controller and its layouts still exist.
    TakeFloatingContent(controller.PageController());
    controller.ReleaseArea();
  } catch (...) {
    if (measurer) measurer->SetPieceTable(savedPieceTable);
    throw;
  }
  if (measurer) measurer->SetPieceTable(savedPieceTable);
  (void)available;
  return bottom;
}

// Counted references keep the boxes alive after the pipeline is gone. The order of the three lists
// (ordinary, foreground, background) must match that in PutFloatingContentOnPage, which pairs them
// by index.
void PageHeaderFooterFormatterBase::TakeFloatingContent(PageController& pages) {
  FloatingObjectsLayout& objects = pages.GetFloatingObjectsLayout();
  FloatingObjectBoxList* lists[] = {&objects.Items(), &objects.ForegroundItems(),
                                    &objects.BackgroundItems()};
  for (size_t i = 0; i < 3; ++i) {
    floatingObjects_[i].clear();
    for (FloatingObjectBox* box : *lists[i]) floatingObjects_[i].emplace_back(box);
  }
  paragraphFrames_.clear();
  for (ParagraphFrameBox* frame : pages.GetParagraphFramesLayout().Items())
    paragraphFrames_.emplace_back(frame);
}

// Moves the boxes by the same distance as the area, so they keep their place beside its rows. The
// lists are emptied afterwards, so a second call adds nothing twice.
void PageHeaderFooterFormatterBase::PutFloatingContentOnPage(int32_t deltaY) {
  FloatingObjectBoxList* lists[] = {&page_.FloatingObjects(), &page_.ForegroundFloatingObjects(),
                                    &page_.BackgroundFloatingObjects()};
  for (size_t i = 0; i < 3; ++i) {
    for (const Counted<FloatingObjectBox>& box : floatingObjects_[i]) {
      box->MoveVertically(deltaY);
      lists[i]->Add(box.Get());
    }
    floatingObjects_[i].clear();
  }
  for (const Counted<ParagraphFrameBox>& frame : paragraphFrames_) {
    frame->MoveVertically(deltaY);
    page_.ParagraphFrames().Add(frame.Get());
  }
  paragraphFrames_.clear();
}

// Reads row positions, so Format calls it before moving the area. With an available bottom of 550,
// content ending at 540 gives 540; content ending at 700 gives 570 if a row spans 530..570, and
// 550 if no row crosses the limit.
int32_t PageHeaderFooterFormatterBase::FittedBottom(const PageArea& area,
                                                    const core::Rect& available,
                                                    int32_t contentBottom) const {
  if (contentBottom <= available.Bottom) return contentBottom;
  const Column* column = area.Columns().First();
  if (column)
    for (const Row* row : column->Rows())
      if (row->Bounds.Top <= available.Bottom && available.Bottom < row->Bounds.Bottom)
        return row->Bounds.Bottom;
  return available.Bottom;
}

// Headers.

SectionHeaderFooterBase* PageHeaderFormatter::GetActualModelObject(bool firstPageOfSection) const {
  return section_->Headers().CalculateActualObject(firstPageOfSection, page_.IsEven());
}
HeaderFooterPageAreaBase* PageHeaderFormatter::GetPageArea() const {
  return page_.Header();
}
HeaderFooterPageAreaBase* PageHeaderFormatter::CreatePageArea(
    SectionHeaderFooterBase& object) const {
  return new HeaderPageArea(&object, section_);
}
void PageHeaderFormatter::SetPageArea(HeaderFooterPageAreaBase* area) {
  // The cast holds because Format passes the area that CreatePageArea of this same class has just
  // made.
  page_.SetHeader(static_cast<HeaderPageArea*>(area));
}
// With a page height of 1000 and a header offset of 50 the result is 50..550; left and right are
// those of the client bounds.
core::Rect PageHeaderFormatter::CalculateAvailableBounds() const {
  core::Rect bounds = page_.ClientBounds;
  const int32_t top = ToLayoutUnits(section_->Margins().HeaderOffset());
  bounds.Top = top;
  bounds.Bottom = top + page_.Bounds.Height() / 2;
  return bounds;
}
// The top stays fixed and the bottom follows the rows; a bottom above the top gives zero height.
core::Rect PageHeaderFormatter::CalculateAreaBounds(const core::Rect& available,
                                                    int32_t fittedBottom) const {
  core::Rect bounds = available;
  bounds.Bottom = bounds.Top + std::max(0, fittedBottom - available.Top);
  return bounds;
}
core::Rect PageHeaderFormatter::CalculatePageClientBounds(const PageArea& area) const {
  core::Rect client = page_.ClientBounds;
  // A negative top margin keeps the body where it is, even if the header reaches into it.
  if (section_->Margins().Top() < 0) return client;
  // The body only ever moves down: a client top of 100 becomes 130 under a header ending at 130,
  // and stays 100 under one ending at 80.
  client.Top += std::max(0, area.Bounds.Bottom - client.Top);
  return client;
}

int32_t PageHeaderFormatter::RowBottomLimit() const {
  return RowsController::HeaderRowBottomLimit(
      *section_, page_.Bounds.Height(),
      *documentLayout_.DocumentModel()->ToDocumentLayoutUnitConverter());
}

// Footers.

int32_t PageFooterFormatter::RowBottomLimit() const {
  return RowsController::FooterRowBottomLimit(
      *section_, page_.Bounds.Bottom,
      *documentLayout_.DocumentModel()->ToDocumentLayoutUnitConverter());
}

SectionHeaderFooterBase* PageFooterFormatter::GetActualModelObject(bool firstPageOfSection) const {
  return section_->Footers().CalculateActualObject(firstPageOfSection, page_.IsEven());
}
HeaderFooterPageAreaBase* PageFooterFormatter::GetPageArea() const {
  return page_.Footer();
}
HeaderFooterPageAreaBase* PageFooterFormatter::CreatePageArea(
    SectionHeaderFooterBase& object) const {
  return new FooterPageArea(&object, section_);
}
void PageFooterFormatter::SetPageArea(HeaderFooterPageAreaBase* area) {
  page_.SetFooter(static_cast<FooterPageArea*>(area));
}
// With a page height of 1000 and a footer offset of 50, the top is 1000 - 500 - 50 = 450 and the
// bottom 950.
core::Rect PageFooterFormatter::CalculateAvailableBounds() const {
  core::Rect bounds = page_.ClientBounds;
  const int32_t height = page_.Bounds.Height() / 2;
  bounds.Top = page_.Bounds.Height() - height - ToLayoutUnits(section_->Margins().FooterOffset());
  bounds.Bottom = bounds.Top + height;
  return bounds;
}
// The bottom stays fixed and the top follows the height of the rows. A whole row kept past the
// limit makes the footer taller than the available space: 450..950 with a fitted bottom of 970
// gives 430..950, and Format then moves the content up by 20.
core::Rect PageFooterFormatter::CalculateAreaBounds(const core::Rect& available,
                                                    int32_t fittedBottom) const {
  const int32_t height = fittedBottom - available.Top;
  return {available.Left, available.Bottom - height, available.Right, available.Bottom};
}
core::Rect PageFooterFormatter::CalculatePageClientBounds(const PageArea& area) const {
  core::Rect client = page_.ClientBounds;
  // As with the header, a negative margin lets the footer overlap the body.
  if (section_->Margins().Bottom() < 0) return client;
  // The body's end can only move up: a footer starting at 870 turns a client bottom of 900 into
  // 870, and one starting at 920 leaves it at 900.
  client.Bottom = std::min(area.Bounds.Top, client.Bottom);
  return client;
}

}  // namespace qv::wp
