// The page thumbnail viewer: every page of a document as a small picture with its number
// below it, in square cells whose size the user changes; pictures are rendered to their
// pixel width in the background, and several pages can be selected with the mouse and
// the keyboard. It listens to the document the viewer control shows; it does not own it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/strings.h"
#include "pdf/viewer/render_cache.h"
#include "pdf/viewer/viewer_base.h"
#include "pdf/viewer/viewer_input.h"
#include "platform/fonts/font_description.h"

namespace qv::pdf {

class PDFDocumentPageThumbnailViewer : public PDFDocumentCustomViewer {
 public:
  class TPage : public PDFDocumentCustomViewerPage {
   public:
    using PDFDocumentCustomViewerPage::PDFDocumentCustomViewerPage;
    void RecalculateSize() override;
    void Draw(platform::graphics::Canvas& canvas) override;
    // Places the picture, its border, the selection and the caption in the cell.
    void CalculateThumbnailLayout();
    // In content pixels, like the cell.
    const core::Rect& CaptionBounds() const { return captionBounds_; }
    const core::Rect& ImageBorderBounds() const { return imageBorderBounds_; }
    const core::Rect& ImageBounds() const { return imageBounds_; }
    const core::Rect& SelectionBounds() const { return selectionBounds_; }
    const core::Rect& ThumbnailBounds() const { return thumbnailBounds_; }

   private:
    PDFDocumentPageThumbnailViewer& Viewer() const;
    core::Rect captionBounds_, imageBorderBounds_, imageBounds_, selectionBounds_, thumbnailBounds_;
  };

  // Renders each thumbnail by size, one per tick, only the rows in view.
  class TRenderer : public PDFDocumentViewerAsyncRenderer {
   public:
    explicit TRenderer(PDFDocumentCustomViewer* viewer);

   protected:
    float GetPageScale(int32_t pageIndex) override;
    int32_t GetPreRenderRowCount() override { return 0; }
    void ProcessPage(int32_t pageIndex, float factor) override;
  };

  struct BorderWidths {
    int32_t Left = 1, Top = 1, Right = 1, Bottom = 1;
  };

  explicit PDFDocumentPageThumbnailViewer(ViewerTimerFactory timers = {});
  ~PDFDocumentPageThumbnailViewer() override;

  // Binds the viewer to a document (or to none).
  void SetDocument(PDFViewerCustomDocument* document);
  void Clear() override;

  int32_t Size() const { return size_; }
  int32_t MinSize() const { return minSize_; }
  int32_t MaxSize() const { return maxSize_; }
  void SetSize(int32_t value);
  void SetMinSize(int32_t value);
  void SetMaxSize(int32_t value);
  void ZoomIn() { SetSize(size_ + 50); }
  void ZoomOut() { SetSize(size_ - 50); }
  void RecreatePages(bool clear);

  std::vector<int32_t> GetSelectedPageNumbers() const;
  bool IsPageSelected(int32_t pageIndex) const;
  const std::vector<int32_t>& SelectedPages() const { return selectedPages_; }
  void SaveSelection();
  void RestoreSelection();
  int32_t CurrentFocusedPageIndex() const { return currentFocusedPageIndex_; }
  // The page the document's viewer shows: its thumbnail is framed (-1: none).
  int32_t CurrentPageIndex() const { return currentPageIndex_; }
  void SetCurrentPageIndex(int32_t index);
  int32_t LastClickedPageIndex() const { return lastClickedPageIndex_; }

  // Input.
  void MouseDown(PDFViewerMouseButton button, PDFViewerShiftState shift, core::Point point);
  void SelectPageAtPoint(PDFViewerShiftState shift, core::Point point);
  void KeyDown(PDFViewerKey key, PDFViewerShiftState shift);

  float GetRenderFactor(int32_t pageIndex) override;
  TPage* ThumbnailPage(int32_t index) const { return static_cast<TPage*>(Page(index)); }
  core::Size PageCaptionSize() const { return pageCaptionSize_; }
  void SetFont(const platform::fonts::FontDescription& font);
  const platform::fonts::FontDescription& Font() const { return font_; }
  void SetBorderWidths(const BorderWidths& widths);
  const BorderWidths& Borders() const { return borders_; }
  int32_t Scaled(int32_t pixels) const;

  std::function<void(PDFDocumentPageThumbnailViewer& sender)> OnThumbnailSizeChanged;
  // The context menu at the point; true when the host showed one.
  std::function<bool(PDFDocumentPageThumbnailViewer& sender, core::Point point)> OnContextPopup;
  // The text extent of a caption (the host's font); fontconfig's metrics by default.
  std::function<core::Size(const core::String& text)> MeasureCaption;

 protected:
  std::unique_ptr<PreviewPage> CreatePage(int32_t index) override;
  std::unique_ptr<PreviewLayoutCalculator> CreateLayoutCalculator() override;
  std::unique_ptr<PDFDocumentViewerCustomRenderer> CreateRenderer() override;
  void DoLayoutChanged() override { RecreatePages(true); }
  void DoSelectedPageChanged() override;
  void DoLayoutCalculated() override;
  int32_t Indent() const override { return 0; }
  int32_t PageSpacing() const override { return 0; }

 private:
  void CalculateCaptionSize();
  void SelectRange();
  void SelectOnly(int32_t pageIndex);

  platform::fonts::FontDescription font_{u"Arial", 8};
  BorderWidths borders_;
  std::vector<int32_t> selectedPages_;
  std::vector<int32_t> saveSelectedPages_;
  core::Size pageCaptionSize_;
  int32_t currentFocusedPageIndex_ = 0;
  int32_t currentPageIndex_ = -1;
  int32_t lastClickedPageIndex_ = 0;
  int32_t maxSize_ = 1000;
  int32_t minSize_ = 160;
  int32_t size_ = 160;
};

}  // namespace qv::pdf
