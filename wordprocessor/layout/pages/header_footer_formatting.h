// Headers and footers in the print layout: each page gets its section's header and footer
// (first, odd or even; linked sections share one), laid out by a pipeline of its own into an
// area of the page, sized and placed (the header grows down from its offset, the footer up
// to its offset above the page's bottom, at most half the page), and the page's client
// bounds narrowed so that the body starts below the header and ends above the footer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "wordprocessor/layout/formatter/document_formatting_controller.h"
#include "wordprocessor/layout/pages/column_controller.h"
#include "wordprocessor/layout/pages/page_area_controller.h"
#include "wordprocessor/layout/pages/page_controller.h"
#include "wordprocessor/layout/pages/print_layout_controllers.h"

namespace qv::wp {

class SectionHeaderFooterBase;

// The nested pipeline: one page, one area (given), one column.
class HeaderFooterPageController : public PageController {
 public:
  HeaderFooterPageController(DocumentLayout& documentLayout, PieceTable& pieceTable);
  PageCollection& Pages() const override { return pages_; }
  PieceTable* GetPieceTable() const override { return &pieceTable_; }
  Section* CurrentSection() const override { return SectionAt(fixedSectionIndex_); }
  int32_t CurrentSectionIndex() const override { return fixedSectionIndex_; }
  void SetCurrentSectionIndex(int32_t) override {}
  void SetFixedSectionIndex(int32_t index) { fixedSectionIndex_ = index; }
  Page* PageNumberSource = nullptr;
  void Reset(bool keepFloatingObjects) override;
  Page* GetNextPage(bool) override { return pages_.First(); }
  void ClearFloatingObjectsLayout() override {}
  void ClearParagraphFramesLayout() override {}

 private:
  PieceTable& pieceTable_;
  mutable PageCollection pages_;
  int32_t fixedSectionIndex_ = 0;
};

class HeaderFooterPageAreaController : public PageAreaController {
 public:
  explicit HeaderFooterPageAreaController(PageController& pageController)
      : PageAreaController(pageController) {}
  PageAreaCollection* Areas() const override { return &areas_; }
  core::Rect CurrentAreaBounds() const override {
    return areas_.Empty() ? core::Rect() : areas_.First()->Bounds;
  }
  PageArea* GetNextPageArea(bool) override { return areas_.First(); }
  void Reset(Section&) override {}
  void BeginSectionFormatting(Section&, int32_t) override {}
  void RestartFormattingFromTheStartOfSection(Section&, int32_t) override {}
  void RestartFormattingFromTheMiddleOfSection(Section&, int32_t) override {}
  void ClearInvalidatedContent(FormatterPosition) override {}
  CompleteFormattingResult CompleteCurrentAreaFormatting() override {
    return CompleteFormattingResult::Success;
  }

 private:
  mutable PageAreaCollection areas_;
};

class HeaderFooterColumnController : public ColumnController {
 public:
  using ColumnController::ColumnController;
  int32_t PageLastRunIndex() const override { return INT32_MAX; }
  void SetPageLastRunIndex(int32_t) override {}

 protected:
  core::Rect CalculateColumnBoundsCore(int32_t) const override;
  std::unique_ptr<ColumnsBoundsCalculator> CreateColumnBoundsCalculator() const override;
};

class HeaderFooterDocumentFormattingController : public DocumentFormattingController {
 public:
  HeaderFooterDocumentFormattingController(DocumentLayout& documentLayout, Page* pageNumberSource,
                                           int32_t sectionIndex, PageArea& area,
                                           PieceTable& pieceTable);
  void NotifyDocumentFormattingComplete() override {}
  HeaderFooterPageController& HeaderFooterPages() const {
    return static_cast<HeaderFooterPageController&>(PageController());
  }
  // Takes the area out of the pipeline (it belongs to the page).
  void ReleaseArea();

 protected:
  std::unique_ptr<wp::PageController> CreatePageController() override;
  std::unique_ptr<wp::PageAreaController> CreatePageAreaController() override;
  std::unique_ptr<CustomColumnController> CreateColumnController() override;
  std::unique_ptr<wp::RowsController> CreateRowController() override;

 private:
  Page* pageNumberSource_;
  int32_t sectionIndex_;
  PageArea& area_;
};

// Lays a footnote's story out, through the pipeline headers use, into a new area at the top
// of `bounds` and of its width, page numbers showing `page`; the height its rows take.
Counted<FootNotePageArea> FormatFootNoteArea(DocumentLayout& documentLayout, Page& page,
                                             int32_t sectionIndex, ContentTypeBase& note,
                                             int32_t referenceRunIndex, const core::Rect& bounds,
                                             int32_t& height);
// The same into an area made by the caller (of the note's story, with no columns yet); the
// area's bounds become those its rows take.
void FormatNoteArea(DocumentLayout& documentLayout, Page& page, int32_t sectionIndex,
                    FootNotePageArea& area, const core::Rect& bounds);

// Lays out the header (or footer) of one page.
class PageHeaderFooterFormatterBase {
 public:
  PageHeaderFooterFormatterBase(DocumentLayout& documentLayout, int32_t sectionIndex, Page& page);
  virtual ~PageHeaderFooterFormatterBase() = default;
  void Format(bool firstPageOfSection);
  // The page already has its area: only its client bounds change.
  void ApplyExistingAreaBounds();

 protected:
  virtual SectionHeaderFooterBase* GetActualModelObject(bool firstPageOfSection) const = 0;
  virtual HeaderFooterPageAreaBase* GetPageArea() const = 0;
  virtual HeaderFooterPageAreaBase* CreatePageArea(SectionHeaderFooterBase& object) const = 0;
  virtual void SetPageArea(HeaderFooterPageAreaBase* area) = 0;
  virtual core::Rect CalculateAvailableBounds() const = 0;
  virtual core::Rect CalculateAreaBounds(const core::Rect& available,
                                         int32_t fittedBottom) const = 0;
  virtual core::Rect CalculatePageClientBounds(const PageArea& area) const = 0;
  // The bottom the rows may not pass (the rows controller drops the row that does).
  virtual int32_t RowBottomLimit() const = 0;
  int32_t FormatArea(SectionHeaderFooterBase& object, PageArea& area, const core::Rect& available);
  // The bottom of the available bounds, or of the row crossing it (a row stays whole).
  int32_t FittedBottom(const PageArea& area, const core::Rect& available,
                       int32_t contentBottom) const;
  int32_t ToLayoutUnits(int32_t value) const;

  DocumentLayout& documentLayout_;
  int32_t sectionIndex_;
  Section* section_;
  Page& page_;

 private:
  // What the area's text placed beside its rows (text boxes, shapes, frames), taken from its
  // pipeline, moved with the area and put on the page.
  void TakeFloatingContent(PageController& pages);
  void PutFloatingContentOnPage(int32_t deltaY);
  std::vector<Counted<FloatingObjectBox>> floatingObjects_[3];
  std::vector<Counted<ParagraphFrameBox>> paragraphFrames_;
};

class PageHeaderFormatter : public PageHeaderFooterFormatterBase {
 public:
  using PageHeaderFooterFormatterBase::PageHeaderFooterFormatterBase;

 protected:
  int32_t RowBottomLimit() const override;
  SectionHeaderFooterBase* GetActualModelObject(bool firstPageOfSection) const override;
  HeaderFooterPageAreaBase* GetPageArea() const override;
  HeaderFooterPageAreaBase* CreatePageArea(SectionHeaderFooterBase& object) const override;
  void SetPageArea(HeaderFooterPageAreaBase* area) override;
  core::Rect CalculateAvailableBounds() const override;
  core::Rect CalculateAreaBounds(const core::Rect& available, int32_t fittedBottom) const override;
  core::Rect CalculatePageClientBounds(const PageArea& area) const override;
};

class PageFooterFormatter : public PageHeaderFooterFormatterBase {
 public:
  using PageHeaderFooterFormatterBase::PageHeaderFooterFormatterBase;

 protected:
  int32_t RowBottomLimit() const override;
  SectionHeaderFooterBase* GetActualModelObject(bool firstPageOfSection) const override;
  HeaderFooterPageAreaBase* GetPageArea() const override;
  HeaderFooterPageAreaBase* CreatePageArea(SectionHeaderFooterBase& object) const override;
  void SetPageArea(HeaderFooterPageAreaBase* area) override;
  core::Rect CalculateAvailableBounds() const override;
  core::Rect CalculateAreaBounds(const core::Rect& available, int32_t fittedBottom) const override;
  core::Rect CalculatePageClientBounds(const PageArea& area) const override;
};

}  // namespace qv::wp
