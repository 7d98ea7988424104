// The page preview: shows the pages a source hands it, one below the other or two side by
// side, with zoom, paging, find, an outline and thumbnails, and hands the mouse back to the
// source in page terms. It knows no document engine: a source tells the page count and
// sizes, draws one page into a bitmap on request and answers find and the mouse. Pages are
// drawn on demand, one per turn of the event loop, into a bounded cache, so documents of
// thousands of pages scroll smoothly; the scroll extent comes from the page sizes alone.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/geometry.h"
#include "platform/imaging/bitmap.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/widget.h"

namespace qv::platform::ui {

// An entry of the outline with its page (from 0) and its top on the page, in page pixels
// at 100 %.
struct PreviewOutlineItem {
  String Text;
  int32_t Page = 0;
  int32_t Top = 0;
  std::vector<PreviewOutlineItem> Children;
};

// A text of a page and its rectangle, in page pixels at 100 %.
struct PreviewPageText {
  String Text;
  Rect Bounds;
};

// Wheel carries the wheel's turn in Delta (120 a notch, positive away from the user).
enum class PreviewMouseKind { Move, Down, Up, Click, DoubleClick, Wheel };

// A mouse event over a page: the point in the view's page area, where the page's top-left
// corner is drawn in the same coordinates and the scale it is drawn at.
struct PreviewMouseEvent {
  PreviewMouseKind Kind = PreviewMouseKind::Move;
  int32_t Page = 0;
  int32_t X = 0, Y = 0;
  int32_t OffsetX = 0, OffsetY = 0;
  double Scale = 1;
  MouseButton Button = MouseButton::Left;
  bool Shift = false, Ctrl = false, Alt = false;
  // A move with the left button held.
  bool LeftDown = false;
  int32_t Delta = 0;
};

// What the source answers to a mouse event.
struct PreviewMouseResult {
  bool HandCursor = false;
  String Hint;        // shown at the mouse; empty hides it
  String StatusText;  // shown in the status bar; empty keeps the page and zoom
  // The page took the event (a wheel turn then scrolls nothing).
  bool Handled = false;
};

// What the preview shows; the owner implements it over its engine.
class ReportPreviewSource {
 public:
  virtual ~ReportPreviewSource() = default;
  virtual int32_t PageCount() = 0;
  // The size of a page in pixels at 100 %, without building the page.
  virtual core::Size PageSize(int32_t index) = 0;
  // The page drawn at `scale` into a bitmap of its scaled size; `thumbnail` asks for the
  // pictures' thumbnail quality.
  virtual imaging::Bitmap DrawPage(int32_t index, double scale, bool thumbnail) = 0;
  virtual std::vector<PreviewOutlineItem> Outline() { return {}; }
  // The texts of a page, for find.
  virtual std::vector<PreviewPageText> PageTexts(int32_t index) {
    (void)index;
    return {};
  }
  virtual PreviewMouseResult Mouse(const PreviewMouseEvent& event) {
    (void)event;
    return {};
  }
  // The mouse left the pages.
  virtual void MouseLeave() {}
};

enum class PreviewZoomMode { Percent, FitPage, FitWidth };

class ReportPreviewView : public Widget {
 public:
  ReportPreviewView();
  ~ReportPreviewView() override;

  // The source of the first tab (not owned); null shows nothing. Resets the zoom cache and
  // the find and goes to the first page.
  void SetSource(ReportPreviewSource* source);
  ReportPreviewSource* Source() const { return source_; }
  // Detail tabs: another source under a caption (not owned); the tab bar shows from the
  // second tab on. Returns the tab's index.
  int AddTab(const String& caption, ReportPreviewSource* source);
  int TabCount() const { return static_cast<int>(tabs_.size()); }
  int ActiveTab() const { return activeTab_; }
  void SetActiveTab(int index);
  String TabCaption(int index) const;
  // Removes every tab but the first.
  void CloseDetailTabs();

  // The page count or sizes changed (pages added while preparing): lays out anew and keeps
  // the drawn pages that did not change.
  void PagesChanged();
  // Every page must be drawn again (an object changed), or one page.
  void InvalidatePages();
  void InvalidatePage(int32_t index);
  // The outline of the source changed.
  void OutlineChanged();

  // ---- zoom and layout ----
  static constexpr int kGap = 10;  // around and between pages
  static constexpr double kZoomSteps[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};
  void SetZoom(double zoom);  // percent mode, clamped to 25-400 %
  void SetZoomMode(PreviewZoomMode mode);
  PreviewZoomMode ZoomMode() const { return zoomMode_; }
  // The scale the pages are drawn at now.
  double Zoom() const { return zoom_; }
  void ZoomIn();
  void ZoomOut();
  // Two pages side by side.
  void SetTwoPages(bool on);
  bool TwoPages() const { return twoPages_; }
  // The page area: its size in the view, the scroll extent and position.
  int ViewportWidth() const { return viewportWidth_; }
  int ViewportHeight() const { return viewportHeight_; }
  // Tests and headless use size the page area without a window.
  void SetViewportSize(int width, int height);
  int ExtentWidth() const { return extentWidth_; }
  int ExtentHeight() const { return extentHeight_; }
  int ScrollX() const { return scrollX_; }
  int ScrollY() const { return scrollY_; }
  void ScrollTo(int x, int y);
  // A page's rectangle in the whole scrolled area at the current zoom.
  Rect PageRect(int32_t index) const;
  // The pages that meet the page area now.
  std::vector<int32_t> VisiblePages() const;
  // The page under a point of the page area; -1 between pages.
  int32_t PageAt(int x, int y) const;

  // ---- paging ----
  // The page at the top of the page area (from 0).
  int32_t CurrentPage() const;
  int32_t PageCount() const { return static_cast<int32_t>(sizes_.size()); }
  // Scrolls so that the page's point `top` (page pixels at 100 %) comes to the top.
  void GoToPage(int32_t index, int32_t top = 0);
  void NextPage();
  void PriorPage();
  void FirstPage();
  void LastPage();
  enum class Key {
    PageUp,
    PageDown,
    Home,
    End,
    Up,
    Down,
    Left,
    Right,
    ZoomIn,
    ZoomOut,
    Zoom100,
    Find,
    FindNext,
    FindPrior,
    Escape
  };
  // A key as the user presses it on the pages; false when the view does not use it.
  bool UserKey(Key key);
  // The wheel: `steps` notches down (negative up); with Ctrl it zooms.
  void UserWheel(int steps, bool ctrl);
  // The status bar's text: "Page n of m" (the zoom is shown beside it on its own).
  String StatusText() const;
  // A status text that stays until the mouse leaves the object (empty: the page again).
  void SetStatusMessage(const String& text);

  // ---- drawing on demand ----
  // The visible pages and the next one not drawn yet, in order of drawing.
  std::vector<int32_t> PendingPages() const;
  // Draws the first pending page; false when none was pending. The window does this once
  // per turn of the event loop.
  bool DrawPendingPage();
  // Whether the page is in the cache at the current zoom.
  bool PageDrawn(int32_t index) const;
  // How many pages the source has drawn (for benchmarks and tests).
  int64_t PagesDrawnCount() const { return drawCount_; }
  // At most this many pages stay drawn at one zoom.
  void SetCacheLimit(size_t pages) { cacheLimit_ = pages; }
  size_t CachedPageCount() const { return cache_.size(); }

  // ---- find ----
  // Finds the next (or prior) text holding `text` (case ignored) from the current hit,
  // across pages, wrapping around; scrolls to it and outlines it. False when there is none.
  bool Find(const String& text, bool backward = false);
  bool FindNext() { return Find(findText_, false); }
  bool FindPrior() { return Find(findText_, true); }
  int32_t FindPage() const { return hitPage_; }
  const Rect& FindHit() const { return hitRect_; }
  void ShowFindBar(bool show);
  bool FindBarVisible() const;

  // ---- side panels ----
  void SetOutlineVisible(bool visible);
  bool OutlineVisible() const { return outlineVisible_; }
  void SetOutlineWidth(int width);
  int OutlineWidth() const { return outlineWidth_; }
  const std::vector<PreviewOutlineItem>& OutlineItems() const { return outline_; }
  // The outline entry the user clicked, by its path of child indices.
  void ClickOutline(const std::vector<int>& path);
  void SetThumbnailsVisible(bool visible);
  bool ThumbnailsVisible() const { return thumbnailsVisible_; }
  static constexpr double kThumbnailScale = 0.15;
  // A thumbnail, drawn (at thumbnail quality) on first request and kept.
  const imaging::Bitmap& Thumbnail(int32_t index);

  // ---- the mouse ----
  // The mouse in the page area, as the toolkit delivers it; tests call them too.
  void UserMouse(PreviewMouseKind kind, int x, int y, MouseButton button = MouseButton::Left,
                 bool shift = false, bool ctrl = false, bool leftDown = false, int32_t delta = 0);
  // A wheel turn over a page, offered to the page first; false when nothing took it.
  bool UserPageWheel(int x, int y, int32_t delta);
  // Where the page area, from which the mouse's coordinates count, lies in the view.
  Rect PageAreaBounds() const;
  void UserMouseLeave();
  bool HandCursor() const { return handCursor_; }
  const String& HintText() const { return hint_; }
  void ShowHint(const String& text, int x, int y);
  void HideHint();

  // The context menu's commands; the owner sets them (an unset one is left out).
  std::function<void()> OnPrint;
  std::function<void()> OnExport;
  std::function<void()> OnSaveAs;
  // Built on demand with the commands there are, and "Go to Page...".
  PopupMenu& ContextMenu();
  // Asks for a page number (the go-to-page box of the status bar takes it too).
  void GoToPageDialog();
  // Called when the active tab changes.
  std::function<void(int tab)> OnTabChange;

 private:
  friend class ReportPreviewCanvasWidget;
  friend class ReportPreviewWidget;
  friend class ReportPreviewThumbnails;
  struct Tab {
    String Caption;
    ReportPreviewSource* Source;
  };
  void Activate(ReportPreviewSource* source);
  void Relayout(bool keepPosition);
  void ClampScroll();
  void Changed();  // repaint, status, scroll bars, pending drawing
  void ScheduleDrawing();
  void ResetCache();
  void Touch(int32_t index);
  int RowOf(int32_t index) const { return twoPages_ ? index / 2 : index; }
  void FindOnPage(int32_t index, const String& text, std::vector<Rect>& hits);

  ReportPreviewSource* source_ = nullptr;
  std::vector<Tab> tabs_;
  int activeTab_ = 0;
  std::vector<core::Size> sizes_;
  std::vector<int> rowTops_;     // per row, at the current zoom
  std::vector<int> rowHeights_;  // per row
  std::vector<int> rowWidths_;   // per row, pages and gaps between them
  double zoom_ = 1;
  double percentZoom_ = 1;  // the zoom asked for in percent mode
  PreviewZoomMode zoomMode_ = PreviewZoomMode::Percent;
  bool twoPages_ = false;
  int viewportWidth_ = 800, viewportHeight_ = 600;
  int extentWidth_ = 0, extentHeight_ = 0;
  int scrollX_ = 0, scrollY_ = 0;

  struct Cached {
    imaging::Bitmap Image;
    std::list<int32_t>::iterator Use;
  };
  std::unordered_map<int32_t, Cached> cache_;
  std::list<int32_t> lru_;  // most recent first
  size_t cacheLimit_ = 16;
  int64_t drawCount_ = 0;
  std::unordered_map<int32_t, imaging::Bitmap> thumbnails_;

  String findText_;
  int32_t hitPage_ = -1;
  int hitIndex_ = -1;
  Rect hitRect_;

  std::vector<PreviewOutlineItem> outline_;
  bool outlineVisible_ = false;
  int outlineWidth_ = 120;
  bool thumbnailsVisible_ = false;

  int32_t mousePage_ = -1;
  bool handCursor_ = false;
  bool lastHandled_ = false;
  String hint_;
  String statusMessage_;
  std::unique_ptr<PopupMenu> contextMenu_;
  struct Ui;
  std::unique_ptr<Ui> ui_;
};

}  // namespace qv::platform::ui
