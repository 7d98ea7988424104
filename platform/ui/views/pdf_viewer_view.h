// The PDF viewer view: a scrolled page area, a navigation pane (thumbnails, bookmarks,
// attachments), a find panel and a progress bar with Cancel. It knows no PDF engine: a
// source lays the pages out, paints them into the view's bitmap, reports the marks
// (selection, highlights, caret) and the cursor under the pointer, and takes the user's
// input in content pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/geometry.h"
#include "platform/imaging/bitmap.h"
#include "platform/ui/widget.h"

namespace qv::platform::ui {

class PopupMenu;

// The two scrolled areas of the view: the pages, and the thumbnails of the navigation pane.
enum class PdfViewerArea : uint8_t { Pages, Thumbnails };

enum class PdfViewerMarkKind : uint8_t { Selection, Highlight, Caret };

// A mark painted over the pages, in client pixels of the page area; colour 0xRRGGBB.
struct PdfViewerMark {
  core::Rect Bounds;
  uint32_t Color = 0x3399FF;
  PdfViewerMarkKind Kind = PdfViewerMarkKind::Selection;
};

enum class PdfViewerCursor : uint8_t { Arrow, Hand, IBeam, Grab };

enum class PdfViewerMouseKind : uint8_t { Down, Move, Up, DoubleClick };

// A pointer event in content pixels of its area (client pixels plus the scroll position).
struct PdfViewerMouseEvent {
  PdfViewerMouseKind Kind = PdfViewerMouseKind::Move;
  core::Point Position;
  MouseButton Button = MouseButton::Left;
  bool Shift = false;
  bool Ctrl = false;
};

enum class PdfViewerKey : uint8_t { PageUp, PageDown, Home, End, Left, Right, Up, Down, Escape };

enum class PdfViewerCommand : uint8_t {
  Copy,
  SelectAll,
  HandTool,
  RotateClockwise,
  RotateCounterclockwise,
  ZoomIn,
  ZoomOut,
  ActualSize,
  FitWidth,
  FitPage,
  Print,
  RotatePagesClockwise,
  RotatePagesCounterclockwise
};

struct PdfViewerFindRequest {
  String Text;
  bool CaseSensitive = false;
  bool WholeWords = false;
  bool HighlightAll = false;
  bool Backward = false;
};

enum class PdfViewerFindResult : uint8_t { Found, NotFound, Finished };

struct PdfViewerOutlineItem {
  String Text;
  std::vector<PdfViewerOutlineItem> Children;
};

struct PdfViewerAttachmentItem {
  String Name;
  String Description;
  int64_t Size = -1;
};

// What the view shows and where the user's input goes; the host implements it over its
// engine. Sizes and positions are in pixels of the area's content.
class PdfViewerSource {
 public:
  virtual ~PdfViewerSource() = default;
  virtual core::Size ContentSize(PdfViewerArea area) = 0;
  virtual core::Point ScrollPosition(PdfViewerArea area) = 0;
  virtual void SetScrollPosition(PdfViewerArea area, core::Point position) = 0;
  virtual void SetClientSize(PdfViewerArea area, core::Size size) = 0;
  virtual int32_t ScrollStep(PdfViewerArea area) {
    (void)area;
    return 30;
  }
  // Paints what is in view into `target`, which has the area's client size and is filled
  // with the area's background.
  virtual void Paint(PdfViewerArea area, imaging::Bitmap& target) = 0;
  // Selection, highlight and caret rectangles over the pages, in client pixels.
  virtual std::vector<PdfViewerMark> Marks() { return {}; }
  virtual PdfViewerCursor CursorAt(PdfViewerArea area, core::Point position) {
    (void)area;
    (void)position;
    return PdfViewerCursor::Arrow;
  }
  virtual void Mouse(PdfViewerArea area, const PdfViewerMouseEvent& event) {
    (void)area;
    (void)event;
  }
  // A navigation key; false when the source does not use it (the view then scrolls).
  virtual bool Key(PdfViewerArea area, PdfViewerKey key, bool shift) {
    (void)area;
    (void)key;
    (void)shift;
    return false;
  }
  // The pointer's client position when Ctrl+wheel zooms, so the point under it can stay.
  virtual void Zoom(int32_t steps, core::Point client) {
    (void)client;
    Command(steps > 0 ? PdfViewerCommand::ZoomIn : PdfViewerCommand::ZoomOut);
  }
  // An animated scroll the source asked for (AnimateScroll) ended, or was stopped early.
  virtual void EndScrollAnimation(bool stoppedEarly) { (void)stoppedEarly; }
  virtual void Command(PdfViewerCommand command) { (void)command; }
  virtual bool CommandEnabled(PdfViewerCommand command) {
    (void)command;
    return true;
  }
  virtual bool CommandChecked(PdfViewerCommand command) {
    (void)command;
    return false;
  }
  virtual PdfViewerFindResult Find(const PdfViewerFindRequest& request) {
    (void)request;
    return PdfViewerFindResult::NotFound;
  }
  // The find panel closed (the source may drop its highlights).
  virtual void FindPanelClosed() {}
  // Cancel of the progress bar: the long work in progress stops.
  virtual void CancelWork() {}
  virtual std::vector<PdfViewerOutlineItem> Outline() { return {}; }
  // The bookmark the user clicked, by its path of child indexes.
  virtual void OutlineClick(const std::vector<int>& path) { (void)path; }
  // Prints the pages of the bookmark (and of its first children), or with `sections` also
  // the pages up to the next bookmark.
  virtual void PrintOutline(const std::vector<int>& path, bool sections) {
    (void)path;
    (void)sections;
  }
  virtual std::vector<PdfViewerAttachmentItem> Attachments() { return {}; }
  virtual void OpenAttachment(int index) { (void)index; }
  virtual void SaveAttachment(int index) { (void)index; }
};

class PdfViewerView : public Widget {
 public:
  PdfViewerView();
  ~PdfViewerView() override;

  // The source (not owned); null shows nothing.
  void SetSource(PdfViewerSource* source);
  PdfViewerSource* Source() const { return source_; }

  // ---- what the source tells the view ----
  // The area is to be painted again; its scroll extent and position are read anew.
  void Invalidate(PdfViewerArea area = PdfViewerArea::Pages);
  // The outline and the attachments changed.
  void NavigationChanged();
  // Scrolls the page area smoothly to the position; the source hears the end through
  // EndScrollAnimation.
  void AnimateScroll(core::Point target);
  bool ScrollAnimating() const { return animating_; }
  // Stops a running animation: at its target (finished) or where it is (stopped early).
  void StopScrollAnimation(bool finished);

  // ---- the areas ----
  // Sets an area's client size as its window would (tests and headless use).
  void SetAreaClientSize(PdfViewerArea area, int width, int height);
  core::Size AreaClientSize(PdfViewerArea area) const;
  // The scroll bars' maximum and position (content less client, clamped at 0).
  core::Point ScrollExtent(PdfViewerArea area) const;
  core::Point ScrollPosition(PdfViewerArea area) const;
  // The area as painted now: pages, then the marks.
  imaging::Bitmap Render(PdfViewerArea area);
  PdfViewerCursor Cursor() const { return cursor_; }

  // ---- input as the toolkit delivers it (client pixels); tests call them too ----
  void UserMouse(PdfViewerArea area, PdfViewerMouseKind kind, int x, int y,
                 MouseButton button = MouseButton::Left, bool shift = false, bool ctrl = false);
  // A key on an area: navigation keys to the source, else the view scrolls; Escape hides
  // the find panel. False when nothing used it.
  bool UserKey(PdfViewerArea area, PdfViewerKey key, bool shift = false);
  // Ctrl+F, Ctrl+C, Ctrl+A, Ctrl++ and Ctrl+-: the shortcut keys of the view.
  enum class Shortcut : uint8_t { Find, Copy, SelectAll, ZoomIn, ZoomOut };
  void UserShortcut(Shortcut shortcut);
  // The wheel over an area: `steps` notches down (negative up); Ctrl zooms the pages.
  void UserWheel(PdfViewerArea area, int steps, bool ctrl, int x = 0, int y = 0);

  // ---- context menus ----
  // The page area's menu (copy, select all, hand tool, rotate, zoom, print), and the
  // thumbnails' (rotate the selected pages); enabled and checked states are refreshed
  // from the source before it shows.
  PopupMenu& PagesMenu();
  PopupMenu& ThumbnailsMenu();
  // The commands of the page area's menu, in order (a separator has none).
  static const std::vector<PdfViewerCommand>& PagesMenuCommands();
  void UpdateMenus();

  // ---- find panel ----
  void ShowFindPanel();
  void HideFindPanel();
  bool FindPanelVisible() const;
  void SetFindText(StringView text);
  String FindText() const;
  void SetFindOptions(bool caseSensitive, bool wholeWords, bool highlightAll);
  PdfViewerFindRequest FindRequest(bool backward) const;
  PdfViewerFindResult FindNext();
  PdfViewerFindResult FindPrevious();
  // The panel's message after a search ("No matches", "The end of the document").
  String FindStatus() const;

  // ---- progress ----
  // Shows the bar at the percentage and lets the user press Cancel while work on this
  // thread goes on (the toolkit's events are handled at most every 50 ms).
  void ShowProgress(int percent);
  void HideProgress();
  bool ProgressVisible() const;
  int ProgressPosition() const;
  // The Cancel button, as the user presses it.
  void UserCancel();

  // ---- navigation pane ----
  void SetNavigationPaneVisible(bool visible);
  bool NavigationPaneVisible() const;
  const std::vector<PdfViewerOutlineItem>& OutlineItems() const { return outline_; }
  const std::vector<PdfViewerAttachmentItem>& AttachmentItems() const { return attachments_; }
  void ClickOutline(const std::vector<int>& path);
  // The bookmarks' context menu: print the pages or the sections of the chosen bookmark.
  PopupMenu& BookmarksMenu();
  void PrintOutline(const std::vector<int>& path, bool sections);
  void OpenAttachment(int index);
  void SaveAttachment(int index);

 private:
  friend class PdfViewerViewWidget;
  friend class PdfViewerAreaWidget;
  void SyncArea(PdfViewerArea area);
  void ScrollBy(PdfViewerArea area, int dx, int dy);
  void AnimationTick();
  void BuildMenus();
  void FillNavigation();
  int AreaIndex(PdfViewerArea area) const { return area == PdfViewerArea::Pages ? 0 : 1; }

  PdfViewerSource* source_ = nullptr;
  core::Size clientSize_[2] = {{0, 0}, {0, 0}};
  PdfViewerCursor cursor_ = PdfViewerCursor::Arrow;
  std::vector<PdfViewerOutlineItem> outline_;
  std::vector<PdfViewerAttachmentItem> attachments_;
  String findStatus_;
  bool animating_ = false;
  core::Point animationStart_, animationTarget_;
  int animationStep_ = 0;
  bool busy_ = false;
  int64_t lastEventPump_ = 0;
  std::unique_ptr<PopupMenu> pagesMenu_;
  std::unique_ptr<PopupMenu> thumbnailsMenu_;
  std::unique_ptr<PopupMenu> bookmarksMenu_;
  std::vector<int> menuOutlinePath_;
  struct Ui;
  std::unique_ptr<Ui> ui_;
};

}  // namespace qv::platform::ui
