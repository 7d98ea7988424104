// Our stand-in for the scrolling page-preview control the viewers stand on: pages as
// rectangles in content pixels arranged in rows (with their offsets, so that what is in
// view is found by binary search), the scroll position and client size, the selected
// page with its notices, zoom factor and mode, the update counter, the loading and
// scroll-animation states, and a host interface through which the view is invalidated,
// repainted and animated. No toolkit: the host shows it and feeds it input.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/geometry.h"

namespace qv::platform::graphics {
class Canvas;
}

namespace qv::pdf {

class Preview;
class PreviewLayoutCalculator;

enum class PreviewZoomMode : uint8_t { pzmNone, pzmPageWidth, pzmPages };

// What the preview asks of the window that shows it. All calls come on the UI thread.
class IPreviewHost {
 public:
  virtual ~IPreviewHost() = default;
  // The client rectangle is to be painted again.
  virtual void InvalidateRect(const core::Rect& rect) = 0;
  // Paint what is invalid now rather than at the next idle moment.
  virtual void RepaintNow() {}
  // Scroll smoothly to the position; the host reports the animation's end through
  // Preview::EndScrollAnimation. A host without animation answers false and the preview
  // jumps there.
  virtual bool AnimateScroll(core::Point target) {
    (void)target;
    return false;
  }
};

// The size a page asks for at 100 % in pixels, before the zoom; Assigned is toggled when
// a page sets it so that the preview sees the change.
struct PreviewPageSizeOptions {
  core::Size Size;
  core::Size MinUsefulSize{2, 2};
  bool Assigned = false;
};

// One page of the preview: its index and its rectangle in content pixels.
class PreviewPage {
 public:
  PreviewPage(Preview& preview, int32_t index) : preview_(preview), index_(index) {}
  virtual ~PreviewPage() = default;
  PreviewPage(const PreviewPage&) = delete;
  PreviewPage& operator=(const PreviewPage&) = delete;

  Preview& Owner() const { return preview_; }
  int32_t Index() const { return index_; }
  // The rectangle in the client's pixels: the content rectangle less the scroll position.
  core::Rect Bounds() const;
  const core::Rect& ContentBounds() const { return contentBounds_; }
  void SetContentBounds(const core::Rect& bounds) { contentBounds_ = bounds; }
  PreviewPageSizeOptions& SizeOptions() { return sizeOptions_; }
  const PreviewPageSizeOptions& SizeOptions() const { return sizeOptions_; }
  // Sets the size options from what the page shows (at 100 %).
  virtual void RecalculateSize() = 0;
  // Paints the page into its client rectangle.
  virtual void Draw(platform::graphics::Canvas& canvas) { (void)canvas; }

 private:
  Preview& preview_;
  int32_t index_;
  core::Rect contentBounds_;
  PreviewPageSizeOptions sizeOptions_;
};

// A line of pages in the layout: the first and last page index, and its vertical extent
// in content pixels (rows are stored top to bottom, so Top and Bottom only grow).
struct PreviewRow {
  int32_t First = 0;
  int32_t Last = 0;
  int32_t Top = 0;
  int32_t Bottom = 0;
};

class Preview {
 public:
  Preview();
  virtual ~Preview();
  Preview(const Preview&) = delete;
  Preview& operator=(const Preview&) = delete;

  void SetHost(IPreviewHost* host) { host_ = host; }
  IPreviewHost* Host() const { return host_; }

  // Pages.
  int32_t PageCount() const { return static_cast<int32_t>(pages_.size()); }
  PreviewPage* Page(int32_t index) const;
  // 0 removes every page; a larger count adds pages made by CreatePage.
  void SetPageCount(int32_t count);

  // Rows of the last layout pass.
  const std::vector<PreviewRow>& Rows() const { return rows_; }
  std::vector<PreviewRow>& MutableRows() { return rows_; }
  // The row holding the page (binary search); -1 when none does.
  int32_t RowOfPage(int32_t pageIndex) const;
  // The first and last page whose rectangle meets the client area, found by binary
  // search over the rows; (-1, -1) when none does. Pages between them that lie beside
  // the area in a wide row count as well.
  void FindVisiblePages(int32_t& first, int32_t& last) const;

  // Scrolling and size.
  core::Point ScrollPosition() const { return scroll_; }
  // Clamped to the content; a change scrolls the view (ScrollContent of the calculator).
  void SetScrollPosition(core::Point position);
  core::Size ClientSize() const { return clientSize_; }
  core::Rect ClientBounds() const { return {0, 0, clientSize_.Width, clientSize_.Height}; }
  void SetClientSize(core::Size size);
  core::Size ContentSize() const { return contentSize_; }
  void SetContentSize(core::Size size) { contentSize_ = size; }
  // The largest scroll position for each axis.
  core::Point MaxScrollPosition() const;
  // Scrolls vertically so that the page's top is at the top of the page area; the
  // horizontal position stays.
  virtual void MakePageVisible(int32_t pageIndex, bool animate);

  // Margins around the pages and the gap between pages and rows (it grows with the
  // zoom above 100 %).
  virtual int32_t Indent() const { return 10; }
  virtual int32_t PageSpacing() const;

  // Selected page.
  int32_t SelPageIndex() const { return selPageIndex_; }
  // Clamped to -1 .. page count - 1; a changed index other than -1 must be allowed by
  // CanSelectPage; the notices come only while no vertical scroll animation runs.
  void SetSelPageIndex(int32_t index);
  // Asks for the selected page to be chosen again among the visible ones.
  virtual void ResyncSelPageIndex();

  // Zoom.
  int32_t ZoomFactor() const { return zoomFactor_; }
  int32_t PreviousZoomFactor() const { return previousZoomFactor_; }
  // Clamped to MinZoomFactor .. MaxZoomFactor; nothing when the clamped value is the
  // present one. Setting it other than through a fit mode leaves the fit mode.
  virtual void SetZoomFactor(int32_t value);
  int32_t MinZoomFactor() const { return minZoomFactor_; }
  int32_t MaxZoomFactor() const { return maxZoomFactor_; }
  virtual void SetMinZoomFactor(int32_t value);
  virtual void SetMaxZoomFactor(int32_t value);
  PreviewZoomMode ZoomMode() const { return zoomMode_; }
  virtual void SetZoomMode(PreviewZoomMode mode);
  // The screen's scale (1 at 96 dots per inch); tests keep 1.
  float ScreenScale() const { return screenScale_; }
  // True while the zoom is changing (the preview's zooming state).
  bool IsZooming() const { return zooming_; }
  bool ZoomStateNeedsUpdate() const { return zoomStateNeedsUpdate_; }
  void SetZoomStateNeedsUpdate(bool value) { zoomStateNeedsUpdate_ = value; }

  // Update counting: EndUpdate that brings the count to 0 lays the pages out again,
  // CancelUpdate does not.
  void BeginUpdate() { ++updateCount_; }
  void EndUpdate();
  void CancelUpdate();
  int32_t UpdateCount() const { return updateCount_; }
  bool IsLoading() const { return loading_; }
  void SetLoading(bool loading) { loading_ = loading; }
  bool IsDestroying() const { return destroying_; }

  // Scroll animation.
  bool VerticalScrollAnimation() const { return verticalAnimation_; }
  bool HorizontalScrollAnimation() const { return horizontalAnimation_; }
  bool SmoothScrolling() const { return smoothScrolling_; }
  void SetSmoothScrolling(bool value) { smoothScrolling_ = value; }
  // Called by the host when an animated scroll it started ends (or is stopped early).
  virtual void EndScrollAnimation(bool stoppedEarly);

  // The pointer in client pixels and whether it is over the page area (the host keeps it).
  core::Point PointerPosition() const { return pointer_; }
  bool PointerOverPages() const { return pointerOverPages_; }
  void SetPointer(core::Point position, bool overPages) {
    pointer_ = position;
    pointerOverPages_ = overPages;
  }

  // Layout.
  void CalculateLayout();
  PreviewLayoutCalculator& LayoutCalculator();
  // Drops the calculator; the next layout asks CreateLayoutCalculator for another.
  void RecreateLayoutCalculator() { calculator_.reset(); }

  // Painting and invalidation (indexes outside the pages are ignored).
  void InvalidatePage(int32_t pageIndex);
  void InvalidatePages();
  void Invalidate();
  void RepaintNow();
  // Paints every page in view.
  void Paint(platform::graphics::Canvas& canvas);
  // The page under a client point, or -1.
  int32_t PageAtPoint(core::Point point) const;

 protected:
  virtual std::unique_ptr<PreviewPage> CreatePage(int32_t index) = 0;
  virtual std::unique_ptr<PreviewLayoutCalculator> CreateLayoutCalculator();
  virtual bool CanSelectPage(int32_t index) {
    (void)index;
    return true;
  }
  virtual void DoSelectedPageChanging() {}
  virtual void DoSelectedPageChanged() {}
  virtual void DoZoomFactorChanged() {}
  virtual void DoZoomModeChanged() {}
  virtual void DoBoundsChanged() {}
  virtual void DoScrolled() {}
  // After each layout pass.
  virtual void DoLayoutCalculated() {}
  // Brackets around a change of the zoom factor (the viewers delay rendering there).
  virtual void BeginZoomChange() {}
  virtual void EndZoomChange() {}
  void SetDestroying() { destroying_ = true; }
  void SetVerticalScrollAnimation(bool value) { verticalAnimation_ = value; }
  // Moves the scroll position without the calculator's reaction (the calculator's own
  // scrolling uses it).
  void StoreScrollPosition(core::Point position) { scroll_ = position; }

  friend class PreviewLayoutCalculator;

 private:
  // Stores a new zoom factor (clamped): from a fit computation inside a layout pass it
  // lays nothing out and leaves the fit mode only when the value had to be clamped.
  void ApplyZoomFactor(int32_t value, bool fromFit);

  IPreviewHost* host_ = nullptr;
  std::vector<std::unique_ptr<PreviewPage>> pages_;
  std::vector<PreviewRow> rows_;
  std::unique_ptr<PreviewLayoutCalculator> calculator_;
  core::Point scroll_;
  core::Size clientSize_{200, 150};
  core::Size contentSize_;
  core::Point pointer_;
  int32_t selPageIndex_ = -1;
  int32_t zoomFactor_ = 100;
  int32_t previousZoomFactor_ = 100;
  int32_t minZoomFactor_ = 10;
  int32_t maxZoomFactor_ = 500;
  int32_t updateCount_ = 0;
  float screenScale_ = 1;
  PreviewZoomMode zoomMode_ = PreviewZoomMode::pzmNone;
  bool zooming_ = false;
  bool zoomStateNeedsUpdate_ = false;
  bool loading_ = false;
  bool destroying_ = false;
  bool verticalAnimation_ = false;
  bool horizontalAnimation_ = false;
  bool smoothScrolling_ = false;
  bool pointerOverPages_ = false;
  bool fitting_ = false;
};

// Arranges the preview's pages. The platform's rules live here; the viewers' calculators
// (layout_calculators.h) replace some of them.
class PreviewLayoutCalculator {
 public:
  explicit PreviewLayoutCalculator(Preview& preview) : preview_(preview) {}
  virtual ~PreviewLayoutCalculator() = default;
  PreviewLayoutCalculator(const PreviewLayoutCalculator&) = delete;
  PreviewLayoutCalculator& operator=(const PreviewLayoutCalculator&) = delete;

  Preview& Owner() const { return preview_; }
  // Whether the row of `pagesInRow` pages so far can take no page of `pageSize`.
  virtual bool IsRowFull(int32_t pagesInRow, const core::Rect& area, const core::Rect& rowSoFar,
                         core::Size pageSize);
  // The area the pages are laid out in: the client bounds less the indents.
  virtual core::Rect PageArea();
  virtual int32_t ContentHeight();
  virtual int32_t ContentWidth();
  virtual int32_t ScrollStep() { return 30; }
  // The first and last page in view (-1, -1 without pages).
  virtual void VisiblePageRange(int32_t& first, int32_t& last);
  virtual void ZoomToPageWidth();
  virtual void ZoomToPages();
  virtual void AlignRows();
  // The layout pass itself: rows arranged and aligned.
  virtual void Calculate();
  // The platform's entry: the fit zoom, then Calculate and the content size.
  virtual void CalculateAll();
  virtual void ArrangeRows();
  virtual void ScrollContent(core::Point offset);
  // The page the preview selects among the visible ones.
  virtual int32_t VisibleSelectedPage();
  // A page's size in pixels at the present zoom.
  core::Size ZoomedPageSize(const PreviewPage& page) const;

 protected:
  // The widest page of the document and the height of one page at 100 % in pixels.
  int32_t WidestPageAt100() const;

 private:
  Preview& preview_;
};

}  // namespace qv::pdf
