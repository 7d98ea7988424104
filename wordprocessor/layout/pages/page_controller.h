// Pages as the layout fills them: the page and client bounds of the current section, page
// numbers (first page number, continued numbering, odd and even starts counted as skipped
// pages), note counters per section or page, completion deferred while a table is laid out,
// and clearing and restarting after a change. The views, the printer and headers and footers
// derive their own controllers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/event.h"
#include "core/geometry.h"
#include "wordprocessor/layout/pages/column_controller.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/sections/section_infos.h"

namespace qv::wp {

class DocumentModel;
class BoxHitTestCalculator;
class FloatingObjectsLayout;
class ParagraphFramesLayout;
class PageBoundsCalculator;
class RichTextHitTestResultCore;
struct RichTextHitTestRequest;
class PieceTable;
class Section;
class TablesController;

enum class ClearInvalidatedContentResult : uint8_t {
  Restart,
  RestartFromTheStartOfSection,
  NoRestart,
  ClearOnlyTableCellRows
};

struct CalculatePageOrdinalResult {
  int32_t PageOrdinal = 0;
  int32_t SkippedPageCount = 0;
};

class PageController {
 public:
  explicit PageController(DocumentLayout& documentLayout);
  virtual ~PageController();
  PageController(const PageController&) = delete;
  PageController& operator=(const PageController&) = delete;

  DocumentLayout& GetDocumentLayout() const { return documentLayout_; }
  virtual PageCollection& Pages() const { return documentLayout_.Pages; }
  virtual PieceTable* GetPieceTable() const;
  DocumentModel* GetDocumentModel() const;
  virtual Section* CurrentSection() const { return currentSection_; }
  virtual int32_t CurrentSectionIndex() const { return currentSectionIndex_; }
  virtual void SetCurrentSectionIndex(int32_t index) { currentSectionIndex_ = index; }
  bool FirstPageOfSection = false;
  bool NextSection = false;
  RichTextSectionStartType NextPageOrdinalType = RichTextSectionStartType::Continuous;
  // The current section's page, and the client rectangle of the page being filled.
  const core::Rect& PageBounds() const { return pageBounds_; }
  const core::Rect& PageClientBounds() const { return currentPageClientBounds_; }
  int32_t PageLastRunIndex() const { return pageLastRunIndex_; }
  // Also drops from both layouts what is anchored after the run.
  void SetPageLastRunIndex(int32_t runIndex);
  // The floating objects and frames of the page being formatted (owned).
  FloatingObjectsLayout& GetFloatingObjectsLayout() const { return *floatingObjectsLayout_; }
  ParagraphFramesLayout& GetParagraphFramesLayout() const { return *paragraphFramesLayout_; }
  void ResetPageLastRunIndex() { pageLastRunIndex_ = INT32_MAX; }
  bool TableStarted() const { return tableStarted_; }

  core::Event<Page*> PageFormattingStarted;
  // The page, and whether the document is laid out to its end.
  core::Event<Page*, bool> PageFormattingComplete;
  core::Event<> PageCountChanged;
  core::Event<> FloatingObjectsLayoutChanged;
  core::Event<> ParagraphFramesLayoutChanged;

  // Section starts and restarts.
  virtual void Reset(bool keepFloatingObjects);
  virtual void BeginNextSectionFormatting(int32_t sectionIndex);
  virtual void RestartFormattingFromTheStartOfSection();
  void RestartFormattingFromTheMiddleOfSectionCore(Section& section);
  virtual void RestartFormattingFromTheMiddleOfSection(Section& section);
  virtual void RestartFormattingFromTheStartOfRowAtCurrentPage() {}
  void ApplySectionStart(Section& section);
  // Whether the pages are the main story's, whose note references the counters number.
  bool NumbersNotes() const;
  static RichTextSectionStartType CalculateNextPageOrdinalType(const Section& section);

  // Pages.
  virtual Page* GetNextPage(bool keepFloatingObjects);
  // Whether the main text's footnotes stand at the foot of their columns (print layout).
  virtual bool PlacesFootNotes() const { return false; }
  CalculatePageOrdinalResult CalculatePageOrdinal(bool firstPageOfSection) const;
  CalculatePageOrdinalResult CalculatePageOrdinalCore(int32_t previousOrdinal,
                                                      int32_t previousSkipped,
                                                      bool firstPageOfSection) const;
  bool IsLastPageEven() const;
  virtual void FinalizePagePrimaryFormatting(Page& page, bool documentEnded);
  // Whether the floating objects the page's text anchors could be placed on it.
  virtual bool AppendFloatingObjectsToPage(Page& page);
  // How often the page is laid out again for an object found past its text in a state met
  // before (nothing changed), before it ends as it is.
  static constexpr int32_t kMaxRepeatedObjectRestarts = 8;
  CompleteFormattingResult CompleteCurrentPageFormatting();
  void CorrectLastPageOrdinal(int32_t paragraphIndex, int32_t pageIndex);
  void RemoveLastPage();
  void BeginTableFormatting();
  void EndTableFormatting();

  // Clearing after a change.
  ClearInvalidatedContentResult ClearInvalidatedContent(FormatterPosition position,
                                                        int32_t paragraphIndex,
                                                        bool keepFloatingObjects,
                                                        bool emptyCurrentRow);
  ClearInvalidatedContentResult ClearInvalidatedContentFromTheStartOfRowAtCurrentPage(
      FormatterPosition position, int32_t paragraphIndex, bool keepFloatingObjects,
      TablesController& tablesController, bool emptyCurrentRow, bool& leaveTable);
  // The index of the page holding the position, else where it would go.
  int32_t FindPageIndex(FormatterPosition position) const;

  virtual void ClearFloatingObjectsLayout();
  // For a restart on a page the layout had finished: the floating objects and paragraph
  // frames of this story the page placed before the restart point are the layouts' again, as
  // while the page was laid out, so that the rows laid out again wrap around them and the
  // page shows them when it ends.
  void RestoreFloatingLayouts(Page& page);
  virtual void ClearParagraphFramesLayout();
  // The calculator that hit-tests this controller's pages into the result (which the
  // caller keeps); the rows controller finds with it where a floating object lies.
  virtual std::unique_ptr<BoxHitTestCalculator> CreateHitTestCalculator(
      const RichTextHitTestRequest& request, RichTextHitTestResultCore& result);

 protected:
  virtual void FormatHeader(Page&, bool /*firstPageOfSection*/) {}
  virtual void FormatFooter(Page&, bool /*firstPageOfSection*/) {}
  virtual void ApplyExistingHeaderAreaBounds(Page&) {}
  virtual void ApplyExistingFooterAreaBounds(Page&) {}
  virtual std::unique_ptr<PageBoundsCalculator> CreatePageBoundsCalculator();
  virtual Page* GetNextPageCore();
  virtual void PageContentFormattingComplete(Page& page) {
    PageFormattingComplete.Invoke(&page, false);
  }
  void SetCurrentPageClientBounds(const core::Rect& bounds) { currentPageClientBounds_ = bounds; }
  Section* SectionAt(int32_t index) const;

 private:
  DocumentLayout& documentLayout_;
  std::unique_ptr<FloatingObjectsLayout> floatingObjectsLayout_;
  std::unique_ptr<ParagraphFramesLayout> paragraphFramesLayout_;
  Section* currentSection_ = nullptr;
  int32_t currentSectionIndex_ = -1;
  core::Rect pageBounds_;
  core::Rect pageClientBounds_;
  core::Rect currentPageClientBounds_;
  std::unique_ptr<PageBoundsCalculator> pageBoundsCalculator_;
  bool tableStarted_ = false;
  int32_t pagesBeforeTable_ = 0;
  int32_t pageLastRunIndex_ = INT32_MAX;
  // The states an object was found past the page's text in since a page last ended (where,
  // and which), and how often in a row a state met before came again.
  struct LostObject {
    int32_t pages = -1;
    int32_t lastRun = -1;
    int32_t limit = -1;
    int32_t objectRun = -1;
    bool operator==(const LostObject&) const = default;
  };
  std::vector<LostObject> lost_;
  int32_t lostRepeats_ = 0;
};

}  // namespace qv::wp
