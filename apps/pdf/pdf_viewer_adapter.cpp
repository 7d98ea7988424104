// The PDF viewer view's source over the viewer control: painting through the renderer,
// marks, pointer and keys, find, the navigation pane, and the control's hooks.
#include "apps/pdf/pdf_viewer_adapter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "core/exception.h"
#include "core/file_utils.h"
#include "core/temp_files.h"
#include "pdf/model/annotations/annotations.h"
#include "pdf/model/catalog.h"
#include "pdf/model/navigation/attachments.h"
#include "pdf/model/navigation/outlines.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/viewer/selection.h"
#include "pdf/viewer/text_search.h"
#include "pdf/viewer/thumbnail_viewer.h"
#include "pdf/viewer/viewer_control.h"
#include "pdf/viewer/viewer_document_state.h"
#include "platform/graphics/canvas_argb.h"
#include "platform/imaging/image_codecs.h"
#include "platform/ui/services/clipboard.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/services/shell_open.h"
#include "platform/ui/services/timer.h"

namespace qv::apps::pdf {

namespace ui = platform::ui;
namespace qp = qv::pdf;
using core::String;

namespace {

constexpr uint32_t kPageFrameColor = 0x606060;
// Content pixels the pointer must travel on one axis before a press counts as a drag. With 3, a
// move of (2, 2) still ends as a click that can follow a link, while (3, 0) is a drag.
constexpr int kDragThreshold = 3;

// Adapts the UI toolkit's timer to the interface the viewer controls expect. The lambda captures
// this, which holds because timer_ is a member and goes away with the object. OnTimer is tested at
// the tick, so it may be set after construction or left empty.
class UiViewerTimer : public qp::IViewerTimer {
 public:
  UiViewerTimer() {
    timer_.OnTimer = [this] {
      if (OnTimer) OnTimer();
    };
  }
  int32_t Interval() const override { return timer_.Interval(); }
  void SetInterval(int32_t milliseconds) override { timer_.SetInterval(milliseconds); }
  bool Enabled() const override { return timer_.Enabled(); }
  void SetEnabled(bool enabled) override {
    // Enabling a running timer restarts its interval instead of leaving it to run out. With 500
    // ms, enabled at 0 and again at 400, the tick comes at about 900 and not at 500.
    if (enabled && timer_.Enabled()) timer_.SetEnabled(false);  // starts anew
    timer_.SetEnabled(enabled);
  }

 private:
  ui::Timer timer_;
};

// Gives the smallest whole-pixel rectangle that covers r, whose sides may come in either order,
// since page space and screen space run their Y axes in opposite directions. Left 10.2, Top 30.8,
// Right 20.1, Bottom 5.5 becomes 10, 5, 21, 31: the low sides are floored and the high ones
// raised.
core::Rect PixelRect(const core::RectF& r) {
  const float l = std::min(r.Left, r.Right), rt = std::max(r.Left, r.Right);
  const float t = std::min(r.Top, r.Bottom), b = std::max(r.Top, r.Bottom);
  return {int32_t(std::floor(l)), int32_t(std::floor(t)), int32_t(std::ceil(rt)),
          int32_t(std::ceil(b))};
}

// Orders the sides before comparing, as an annotation's bounds are in page space, where Top can be
// the larger number. The edges count as inside.
bool RectFContains(const core::RectF& r, core::PointF p) {
  return p.X >= std::min(r.Left, r.Right) && p.X <= std::max(r.Left, r.Right) &&
         p.Y >= std::min(r.Top, r.Bottom) && p.Y <= std::max(r.Top, r.Bottom);
}

qp::PDFViewerShiftState ShiftOf(const ui::PdfViewerMouseEvent& e) {
  return {e.Shift, e.Ctrl};
}

}  // namespace

qp::ViewerTimerFactory UiViewerTimerFactory() {
  return [] { return std::make_unique<UiViewerTimer>(); };
}

bool IsOpenableLinkScheme(const String& uri) {
  const size_t colon = uri.find(u':');
  if (colon == String::npos) return false;
  const String scheme = uri.substr(0, colon);
  for (const char16_t* allowed : {u"http", u"https", u"mailto"})
    if (core::AsciiEqualsIgnoreCase(scheme, allowed)) return true;
  return false;
}

// Reduces a name stored in the document to its last component, for display, for the temporary file
// and as the save dialog's suggestion. "C:\docs\a.txt" gives "a.txt"; "dir/" leaves nothing after
// the cut and gives "attachment", so callers get a non-empty name.
String AttachmentBaseName(const String& fileName) {
  // Both separators count: a name made on Windows may use either.
  const size_t cut = fileName.find_last_of(u"/\\");
  String base = cut == String::npos ? fileName : fileName.substr(cut + 1);
  if (base == u"." || base == u"..") base.clear();
  base.erase(std::remove(base.begin(), base.end(), u'\0'), base.end());
  return base.empty() ? String(u"attachment") : base;
}

// Forwards a preview's requests to the view's area.
class PdfViewerAdapter::Host : public qp::IPreviewHost {
 public:
  // Keeps a reference to the view, so the view has to outlive the adapter that owns this host.
  Host(ui::PdfViewerView& view, ui::PdfViewerArea area) : view_(view), area_(area) {}
  // The rectangle is ignored and the whole area is redrawn. Both requests just mark the area as
  // invalid; neither paints here.
  void InvalidateRect(const core::Rect&) override { view_.Invalidate(area_); }
  void RepaintNow() override { view_.Invalidate(area_); }
  bool AnimateScroll(core::Point target) override {
    // Animation is passed on for the pages alone. False tells the thumbnail preview that its
    // scroll was not taken over.
    if (area_ != ui::PdfViewerArea::Pages) return false;
    view_.AnimateScroll(target);
    return true;
  }

 private:
  ui::PdfViewerView& view_;
  ui::PdfViewerArea area_;
};

// Builds both previews, joins them and then offers them to the view. The hosts come first because
// the previews receive raw pointers to them. The thumbnails work on the viewer's own document
// state, so the viewer must exist before them. SetSource is last, as from then on the view may
// call back into any method here.
PdfViewerAdapter::PdfViewerAdapter(ui::PdfViewerView& view, qp::ViewerTimerFactory timers)
    : view_(view),
      pagesHost_(std::make_unique<Host>(view, ui::PdfViewerArea::Pages)),
      thumbnailsHost_(std::make_unique<Host>(view, ui::PdfViewerArea::Thumbnails)) {
  // An empty factory falls back to the toolkit's timers. Both previews are then built with the
  // same factory.
  if (!timers) timers = UiViewerTimerFactory();
  viewer_ = std::make_unique<qp::PDFCustomViewer>(timers);
  viewer_->SetHost(pagesHost_.get());
  viewer_->SetRenderContentInBackground(true);
  thumbnails_ = std::make_unique<qp::PDFDocumentPageThumbnailViewer>(timers);
  thumbnails_->SetHost(thumbnailsHost_.get());
  thumbnails_->SetDocument(&viewer_->ViewerDocument());
  WireHooks();
  view_.SetSource(this);
}

// Takes things down in the reverse order of their dependence: the view stops calling in, the
// thumbnails let go of the document state that the viewer owns, and then the viewer goes.
// Destroying the viewer first would leave the thumbnails pointing at a state that no longer
// exists.
PdfViewerAdapter::~PdfViewerAdapter() {
  view_.SetSource(nullptr);
  thumbnails_->SetDocument(nullptr);
  thumbnails_.reset();
  viewer_.reset();
  if (!attachmentFolder_.empty()) {
    // Attachments opened from the private folder go with it.
    for (const String& name : opened_) core::DeleteFileAt(name);
    // rmdir removes an empty folder and nothing else, so the files have to be deleted before it; a
    // file that could not be deleted keeps the folder in place.
    rmdir(core::U8(attachmentFolder_).c_str());
  }
}

// Connects the control's requests to the view, the dialogs and the window's callbacks. The lambdas
// hold this, and the viewer that stores them is owned by the adapter, so they do not outlast it.
void PdfViewerAdapter::WireHooks() {
  qp::PDFViewerHostHooks& h = viewer_->Hooks;
  h.ShowPasswordDialog = [this](String& password) {
    // Asked again, the password given was wrong: said at once, with the question.
    const bool again = viewer_->PasswordRequestCount() > 1;
    return ui::PasswordQuery(
        MessageCaption,
        again ? u"The password you supplied is not correct. Type it again.\nPassword:"
              : u"Password:",
        password);
  };
  h.ShowFindPanel = [this] { view_.ShowFindPanel(); };
  h.FocusFindPanel = [this] { view_.ShowFindPanel(); };
  h.HideFindPanel = [this] { view_.HideFindPanel(); };
  h.ShowMessage = [this](const String& text) {
    ui::MessageBox(text, MessageCaption, ui::MsgDlgType::Information, {ui::MsgDlgBtn::OK});
  };
  h.RefreshNavigationPane = [this] {
    // The thumbnails follow the document's pages (a load or a clear changes their count).
    if (thumbnails_) {
      const int32_t pages = viewer_->IsDocumentLoaded() ? viewer_->GetDocument().PageCount() : 0;
      if (thumbnails_->PageCount() != pages) thumbnails_->RecreatePages(true);
    }
    view_.NavigationChanged();
  };
  h.OpenUri = [this](const String& uri) { OpenUriSafely(uri); };
  h.OpenAttachment = [this](qp::PDFFileAttachment& a) { OpenAttachmentSafely(a); };
  h.SaveAttachment = [this](qp::PDFFileAttachment& a) { SaveAttachmentSafely(a); };
  // OnPrint is looked at when the control asks, not when the hook is wired, so the window can
  // assign it after the adapter was built. Without a handler the control is told that it cannot
  // print.
  h.CanBuildPrintReport = [this] { return static_cast<bool>(OnPrint); };
  h.Print = [this] {
    if (OnPrint) OnPrint();
  };
  h.SetClipboardText = [](const String& text) {
    ui::ClipboardContent content;
    content.SetText(text);
    ui::SetClipboardContent(content);
  };
  h.SetClipboardBitmap = [](const platform::imaging::Bitmap& picture) {
    ui::ClipboardContent content;
    content.SetPng(platform::imaging::EncodePng(picture));
    ui::SetClipboardContent(content);
  };
  viewer_->OnSelectedPageChanged = [this](qp::PDFCustomViewer&, int32_t page) {
    FollowCurrentPage(page);
  };
  viewer_->OnSelectionChanged = [this](qp::PDFCustomViewer&) { view_.Invalidate(); };
  // The progress report is also the point where a search can be stopped. CancelWork sets the flag,
  // and the next report throws out of the running search; Find catches that exception and answers
  // NotFound. The flag is cleared before the throw so that the same request does not stop a later
  // search as well.
  viewer_->SetOnSearchProgress([this](qp::PDFDocument&, int32_t, int32_t percent) {
    view_.ShowProgress(percent);
    if (cancelRequested_) {
      cancelRequested_ = false;
      throw core::AbortException(u"The search was cancelled.");
    }
  });
}

// Moves the thumbnails' current page along with the viewer's. The null test matters during
// destruction, when the thumbnails are already gone.
void PdfViewerAdapter::FollowCurrentPage(int32_t page) {
  if (thumbnails_) {
    thumbnails_->SetCurrentPageIndex(page);
    // The current page's thumbnail is scrolled into view when it is outside it.
    if (qp::PreviewPage* shown = page >= 0 ? thumbnails_->Page(page) : nullptr) {
      const core::Rect bounds = shown->Bounds();
      // A height of zero means the pane has no size yet, so there is nothing to scroll. In a pane
      // 400 high, a thumbnail from 380 to 500 is brought into view, while one from 100 to 220
      // leaves the scroll position as the user had it.
      if (thumbnails_->ClientSize().Height > 0 &&
          (bounds.Top < 0 || bounds.Bottom > thumbnails_->ClientSize().Height))
        thumbnails_->MakePageVisible(page, false);
    }
  }
  view_.Invalidate(ui::PdfViewerArea::Thumbnails);
}

// ---- areas ---------------------------------------------------------------------------

namespace {
// Picks the preview behind an area, so that the size, scroll and paint methods share one path.
// Anything other than Pages is answered with the thumbnails; a new area would need its own case
// here.
qp::Preview& PreviewOf(PdfViewerAdapter& a, ui::PdfViewerArea area) {
  if (area == ui::PdfViewerArea::Pages) return a.Viewer();
  return a.Thumbnails();
}
}  // namespace

core::Size PdfViewerAdapter::ContentSize(ui::PdfViewerArea area) {
  return PreviewOf(*this, area).ContentSize();
}

core::Point PdfViewerAdapter::ScrollPosition(ui::PdfViewerArea area) {
  return PreviewOf(*this, area).ScrollPosition();
}

void PdfViewerAdapter::SetScrollPosition(ui::PdfViewerArea area, core::Point position) {
  PreviewOf(*this, area).SetScrollPosition(position);
}

void PdfViewerAdapter::SetClientSize(ui::PdfViewerArea area, core::Size size) {
  PreviewOf(*this, area).SetClientSize(size);
}

int32_t PdfViewerAdapter::ScrollStep(ui::PdfViewerArea area) {
  return PreviewOf(*this, area).LayoutCalculator().ScrollStep();
}

void PdfViewerAdapter::Paint(ui::PdfViewerArea area, platform::imaging::Bitmap& target) {
  qp::Preview& preview = PreviewOf(*this, area);
  // With no pages the target is left exactly as the view passed it in.
  if (preview.PageCount() == 0) return;
  platform::graphics::ArgbImageCanvas canvas(target.Width(), target.Height(), target.Pixel(0, 0));
  if (area == ui::PdfViewerArea::Pages) {
    // A frame around each page in view; until its bitmap arrives the page is blank.
    int32_t first = -1, last = -1;
    // If no page is in view, first and last stay at -1; the loop then runs from 0 to -1, which is
    // not at all.
    preview.FindVisiblePages(first, last);
    canvas.SetBrush({kPageFrameColor, platform::graphics::BrushStyle::Solid});
    for (int32_t i = std::max(0, first); i <= last; ++i) {
      const core::Rect b = preview.Page(i)->Bounds();
      // Fills a solid rectangle one pixel larger than the page on each side: a page from 10 to 110
      // is filled from 9 to 111. The preview paints afterwards, over the inside, so the outer
      // pixel stays as the frame. Painting in the other order would cover the page.
      canvas.FillRect({b.Left - 1, b.Top - 1, b.Right + 1, b.Bottom + 1});
    }
  }
  preview.Paint(canvas);
  target = canvas.ToBitmap();
}

// Collects the coloured rectangles the view lays over the pages: search highlights, then the text
// selection, then the caret. Page rectangles are turned into viewer pixels at the current scroll
// and zoom, so the list holds for the present view and has to be asked for again after either
// changes.
std::vector<ui::PdfViewerMark> PdfViewerAdapter::Marks() {
  std::vector<ui::PdfViewerMark> marks;
  if (!viewer_->IsDocumentLoaded()) return marks;
  int32_t first = -1, last = -1;
  viewer_->FindVisiblePages(first, last);
  if (first < 0) return marks;
  // Restricts the work to pages in view, so a search with matches all over a long document costs
  // no more than what is on screen. The mask keeps the three colour bytes and drops the top one.
  const auto add = [&](qp::PDFTextHighlight& h, ui::PdfViewerMarkKind kind) {
    for (int32_t i = first; i <= last; ++i) {
      const std::vector<core::RectF>* rects = h.Rects(i);
      qp::PDFDocumentCustomViewerPage* page = viewer_->ViewerPage(i);
      if (!rects || !page) continue;
      for (const core::RectF& r : *rects)
        marks.push_back({PixelRect(page->ToViewerRect(r)), h.BackColor() & 0xFFFFFF, kind});
    }
  };
  if (viewer_->Highlights().IsShown(view_.FindPanelVisible()))
    for (const auto& h : viewer_->Highlights().Items()) add(*h, ui::PdfViewerMarkKind::Highlight);
  // The cast gives null when nothing is selected and also when the selection is not a text
  // highlight; in both cases no selection marks are added.
  if (auto* selection =
          dynamic_cast<qp::PDFTextHighlight*>(viewer_->SelectionController().Selection()))
    add(*selection, ui::PdfViewerMarkKind::Selection);
  // The caret: a line from its top point down its height, at its angle, in page space.
  const qp::PDFDocumentCaret& caret = viewer_->SelectionController().Caret();
  if (caret.IsValid() && caret.Position.PageIndex >= first && caret.Position.PageIndex <= last)
    if (qp::PDFDocumentCustomViewerPage* page = viewer_->ViewerPage(caret.Position.PageIndex)) {
      const core::PointF top = caret.ViewData.TopPoint;
      // The angle is turned from degrees to radians, and Y grows upwards in page space, so the
      // height is subtracted. From top point (100, 700) with height 12, an angle of 0 puts the
      // bottom at (100, 688), and 90 degrees puts it at (112, 700).
      const double angle = caret.ViewData.Angle * 3.14159265358979 / 180;
      const core::PointF bottom{float(top.X + caret.ViewData.Height * std::sin(angle)),
                                float(top.Y - caret.ViewData.Height * std::cos(angle))};
      const core::PointF a = page->ToViewerPoint(top), b = page->ToViewerPoint(bottom);
      core::Rect r = PixelRect({a.X, a.Y, b.X, b.Y});
      // An upright caret has almost no width once it is turned into pixels, so it is widened to
      // two to stay visible.
      if (r.Width() < 2) r.Right = r.Left + 2;
      marks.push_back({r, 0x000000, ui::PdfViewerMarkKind::Caret});
    }
  return marks;
}

// Finds the link under a position given in content pixels. The scroll is subtracted to get client
// pixels, which is what PageAtPoint takes, and the page then maps these to its own space to
// compare with the annotation bounds. Where links overlap, the first in the page's list wins. The
// pointer belongs to the page's data and is not to be kept or deleted.
qp::PDFLinkAnnotation* PdfViewerAdapter::LinkAnnotationAt(core::Point content) {
  if (!viewer_->IsDocumentLoaded()) return nullptr;
  const core::Point scroll = viewer_->ScrollPosition();
  const core::Point client{content.X - scroll.X, content.Y - scroll.Y};
  qp::PDFDocumentCustomViewerPage* page = viewer_->ViewerPage(viewer_->PageAtPoint(client));
  if (!page || !page->DocumentPage()) return nullptr;
  const core::PointF point = page->ToDocumentPoint({float(client.X), float(client.Y)});
  for (const auto& annotation : page->DocumentPage()->GetPageData()->Annotations()) {
    auto* link = dynamic_cast<qp::PDFLinkAnnotation*>(annotation.get());
    if (link && RectFContains(link->Bounds(), point)) return link;
  }
  return nullptr;
}

// Answers whether there is a link and, if asked, fills in its hint text. The string is left
// untouched when there is no link, and a null uri is allowed, as CursorAt relies on.
bool PdfViewerAdapter::LinkAt(core::Point content, String* uri) {
  qp::PDFLinkAnnotation* link = LinkAnnotationAt(content);
  if (link && uri) *uri = link->Hint();
  return link != nullptr;
}

ui::PdfViewerCursor PdfViewerAdapter::CursorAt(ui::PdfViewerArea area, core::Point position) {
  if (area != ui::PdfViewerArea::Pages || !viewer_->IsDocumentLoaded())
    return ui::PdfViewerCursor::Arrow;
  // The hand tool is tested before the links, so its cursor stays the same while it passes over
  // them.
  if (viewer_->HandTool()) return ui::PdfViewerCursor::Grab;
  if (LinkAt(position)) return ui::PdfViewerCursor::Hand;
  const core::Point scroll = viewer_->ScrollPosition();
  const core::Point client{position.X - scroll.X, position.Y - scroll.Y};
  qp::PDFDocumentCustomViewerPage* page = viewer_->ViewerPage(viewer_->PageAtPoint(client));
  if (!page || !viewer_->ViewerDocumentState()) return ui::PdfViewerCursor::Arrow;
  const core::PointF point = page->ToDocumentPoint({float(client.X), float(client.Y)});
  // The I-beam shows where the document state finds a text line at the point, so blank margins and
  // pictures without text keep the arrow.
  return viewer_->ViewerDocumentState()->FindTextLine({page->Index(), point})
             ? ui::PdfViewerCursor::IBeam
             : ui::PdfViewerCursor::Arrow;
}

// Routes the pointer to the thumbnails or to the pages. For the pages it keeps its own press state
// beside the selection controller's, since it must tell a click from a drag: a click can follow a
// link, and a drag with the hand tool scrolls.
void PdfViewerAdapter::Mouse(ui::PdfViewerArea area, const ui::PdfViewerMouseEvent& e) {
  if (area == ui::PdfViewerArea::Thumbnails) {
    // The thumbnails react to the press alone; moves, releases and double clicks are dropped
    // without a repaint.
    if (e.Kind != ui::PdfViewerMouseKind::Down) return;
    const core::Point scroll = thumbnails_->ScrollPosition();
    const core::Point client{e.Position.X - scroll.X, e.Position.Y - scroll.Y};
    thumbnails_->MouseDown(e.Button == ui::MouseButton::Left ? qp::PDFViewerMouseButton::Left
                                                             : qp::PDFViewerMouseButton::Right,
                           ShiftOf(e), client);
    // A plain click also shows the page.
    const int32_t page = thumbnails_->PageAtPoint(client);
    // Shift and Ctrl clicks are left to build the page selection, so the pages do not jump while
    // the user picks several. PageAtPoint is negative between thumbnails.
    if (page >= 0 && !e.Shift && !e.Ctrl) viewer_->SetCurrentPageIndex(page);
    view_.Invalidate(ui::PdfViewerArea::Thumbnails);
    return;
  }
  if (!viewer_->IsDocumentLoaded()) return;
  // The selection controller takes the pointer in client pixels: clicks by their count
  // (word, line, page), drags over pages, Shift clicks, image selection.
  qp::PDFViewerSelectionController& selection = viewer_->SelectionController();
  const core::Point scroll = viewer_->ScrollPosition();
  const core::Point client{e.Position.X - scroll.X, e.Position.Y - scroll.Y};
  switch (e.Kind) {
    case ui::PdfViewerMouseKind::Down:
    case ui::PdfViewerMouseKind::DoubleClick:
      if (e.Button != ui::MouseButton::Left) return;
      pressed_ = true;
      dragged_ = false;
      pressPoint_ = e.Position;
      // The scroll at the press is kept because content positions change meaning once dragging has
      // moved the view.
      pressScroll_ = scroll;
      selection.MouseDown(qp::PDFViewerMouseButton::Left, ShiftOf(e), client.X, client.Y);
      break;
    case ui::PdfViewerMouseKind::Move:
      // Returns before the selection controller hears of the move, so a slight tremble during a
      // click does not start a selection. Once dragged_ is set it stays so until the next press;
      // coming back to the starting point does not make it a click again.
      if (pressed_ && !dragged_ && std::abs(e.Position.X - pressPoint_.X) < kDragThreshold &&
          std::abs(e.Position.Y - pressPoint_.Y) < kDragThreshold)
        return;
      if (pressed_) dragged_ = true;
      if (pressed_ && viewer_->HandTool()) {
        // The content under the pointer follows it (the positions are in content pixels
        // of the scroll at the press).
        const core::Point delta{e.Position.X - scroll.X + pressScroll_.X - pressPoint_.X,
                                e.Position.Y - scroll.Y + pressScroll_.Y - pressPoint_.Y};
        // Works from the press and not from the last event, so rounding does not add up. Pressed
        // at content Y 500 with scroll 400, the pointer is at client 100. At client 130 the
        // position is 530, the delta is 530 - 400 + 400 - 500 = 30, and the scroll becomes 370. At
        // client 140 the position is 510, the delta 40 and the scroll 360.
        viewer_->SetScrollPosition({pressScroll_.X - delta.X, pressScroll_.Y - delta.Y});
      } else {
        selection.MouseMove(ShiftOf(e), client.X, client.Y);
      }
      break;
    case ui::PdfViewerMouseKind::Up: {
      if (e.Button != ui::MouseButton::Left) return;
      // Taken before pressed_ is cleared on the next line. A release whose press was not seen here
      // is no click.
      const bool click = pressed_ && !dragged_;
      pressed_ = false;
      selection.MouseUp(ShiftOf(e), client.X, client.Y);
      // The link's own operation: a destination shows its page, a URI goes through the
      // control's hyperlink event to the opener hook. The link is looked up at the scroll
      // the release left.
      if (qp::PDFLinkAnnotation* link = click ? LinkAnnotationAt(e.Position) : nullptr)
        link->InteractiveOperation().Execute(*viewer_, viewer_->PageCount());
      break;
    }
  }
  view_.Invalidate();
}

// Returns true when the key was used; false leaves it to the view. In the thumbnails a key from
// the table counts as used whatever the preview does with it, while the page keys are not in the
// table and go back to the view.
bool PdfViewerAdapter::Key(ui::PdfViewerArea area, ui::PdfViewerKey key, bool shift) {
  if (area == ui::PdfViewerArea::Thumbnails) {
    static const std::pair<ui::PdfViewerKey, qp::PDFViewerKey> kKeys[] = {
        {ui::PdfViewerKey::Home, qp::PDFViewerKey::Home},
        {ui::PdfViewerKey::End, qp::PDFViewerKey::End},
        {ui::PdfViewerKey::Left, qp::PDFViewerKey::Left},
        {ui::PdfViewerKey::Right, qp::PDFViewerKey::Right},
        {ui::PdfViewerKey::Up, qp::PDFViewerKey::Up},
        {ui::PdfViewerKey::Down, qp::PDFViewerKey::Down}};
    for (const auto& [k, pk] : kKeys)
      if (k == key) {
        thumbnails_->KeyDown(pk, {shift, false});
        return true;
      }
    return false;
  }
  if (!viewer_->IsDocumentLoaded()) return false;
  // The arrows move the caret (Shift extends the selection) while there is one.
  static const std::pair<ui::PdfViewerKey, qp::PDFViewerKey> kCaretKeys[] = {
      {ui::PdfViewerKey::Left, qp::PDFViewerKey::Left},
      {ui::PdfViewerKey::Right, qp::PDFViewerKey::Right},
      {ui::PdfViewerKey::Up, qp::PDFViewerKey::Up},
      {ui::PdfViewerKey::Down, qp::PDFViewerKey::Down}};
  // The caret has the first claim on an arrow. Without a valid caret, or when the controller does
  // not take the key, the loop finishes and the arrow reaches the default case below, which hands
  // it to the view for scrolling.
  for (const auto& [k, pk] : kCaretKeys)
    if (k == key && viewer_->SelectionController().Caret().IsValid() &&
        viewer_->SelectionController().KeyDown(pk, {shift, false})) {
      view_.Invalidate();
      return true;
    }
  switch (key) {
    case ui::PdfViewerKey::PageUp:
      viewer_->GoToPrevPage();
      return true;
    case ui::PdfViewerKey::PageDown:
      viewer_->GoToNextPage();
      return true;
    case ui::PdfViewerKey::Home:
      viewer_->GoToFirstPage();
      return true;
    case ui::PdfViewerKey::End:
      viewer_->GoToLastPage();
      return true;
    default:
      return false;  // the arrows scroll by the step (the view does it)
  }
}

void PdfViewerAdapter::Zoom(int32_t steps, core::Point client) {
  // The pointer is set before the steps so that the zoom commands run with it in place. Each step
  // goes through Command, which checks the limits again: with steps at -3 and one level left, the
  // first zooms out and the other two do nothing.
  viewer_->SetPointer(client, true);
  for (int32_t i = 0; i < std::abs(steps); ++i)
    Command(steps > 0 ? ui::PdfViewerCommand::ZoomIn : ui::PdfViewerCommand::ZoomOut);
}

void PdfViewerAdapter::EndScrollAnimation(bool stoppedEarly) {
  viewer_->EndScrollAnimation(stoppedEarly);
}

void PdfViewerAdapter::Command(ui::PdfViewerCommand command) {
  using C = ui::PdfViewerCommand;
  // Repeats the check that the view can make for its menus, so a shortcut or a stale menu item has
  // no effect while the command is off. It also guarantees a loaded document to the cases below.
  if (!CommandEnabled(command)) return;
  switch (command) {
    case C::Copy:
      viewer_->SelectionController().CopyToClipboard();
      break;
    case C::SelectAll:
      viewer_->SelectionController().SelectAll();
      break;
    case C::HandTool:
      viewer_->SetHandTool(!viewer_->HandTool());
      break;
    case C::RotateClockwise:
      viewer_->RotateClockwise();
      break;
    case C::RotateCounterclockwise:
      viewer_->RotateCounterclockwise();
      break;
    case C::ZoomIn:
      viewer_->ZoomIn();
      break;
    case C::ZoomOut:
      viewer_->ZoomOut();
      break;
    case C::ActualSize:
      // The zoom mode is set to none first, so the factor of 100 is applied to a view that no
      // longer follows the page width or the whole page.
      viewer_->SetZoomMode(qp::PreviewZoomMode::pzmNone);
      viewer_->SetZoomFactor(100);
      break;
    case C::FitWidth:
      viewer_->SetZoomMode(qp::PreviewZoomMode::pzmPageWidth);
      break;
    case C::FitPage:
      viewer_->SetZoomMode(qp::PreviewZoomMode::pzmPages);
      break;
    case C::Print:
      if (viewer_->Hooks.Print) viewer_->Hooks.Print();
      break;
    case C::RotatePagesClockwise:
    case C::RotatePagesCounterclockwise: {
      std::vector<int32_t> indexes = thumbnails_->GetSelectedPageNumbers();
      // The thumbnails give page numbers counted from 1, and the rotation takes indexes counted
      // from 0: selected pages 1 and 3 become 0 and 2. CommandEnabled has already ruled out an
      // empty selection.
      for (int32_t& i : indexes) --i;
      qp::PDFRotatePages(&viewer_->GetDocument(), indexes, 0, 0,
                         command == C::RotatePagesClockwise ? qp::PDFRotationAngle::Plus90
                                                            : qp::PDFRotationAngle::Minus90);
      break;
    }
  }
  view_.Invalidate(ui::PdfViewerArea::Pages);
  view_.Invalidate(ui::PdfViewerArea::Thumbnails);
}

// Without a document everything is off. Copying and selecting both need the document's permission
// to copy, and copying also needs a selection. Rotating pages depends on the selected thumbnails,
// not on the page being shown.
bool PdfViewerAdapter::CommandEnabled(ui::PdfViewerCommand command) {
  using C = ui::PdfViewerCommand;
  if (!viewer_->IsDocumentLoaded()) return false;
  switch (command) {
    case C::Copy:
      return viewer_->CanCopy() && !viewer_->SelectionController().IsEmpty();
    case C::SelectAll:
      return viewer_->CanCopy();
    case C::ZoomIn:
      return viewer_->CanZoomIn();
    case C::ZoomOut:
      return viewer_->CanZoomOut();
    case C::Print:
      return viewer_->CanPrint();
    case C::RotatePagesClockwise:
    case C::RotatePagesCounterclockwise:
      return !thumbnails_->SelectedPages().empty();
    default:
      return true;
  }
}

bool PdfViewerAdapter::CommandChecked(ui::PdfViewerCommand command) {
  return command == ui::PdfViewerCommand::HandTool && viewer_->HandTool();
}

// Runs one search step and gives its outcome as a status for the find panel. A repeated call with
// the same request continues from the last match, since the state lives in the control's text
// search. No document, or a search that is locked, is reported as not found.
ui::PdfViewerFindResult PdfViewerAdapter::Find(const ui::PdfViewerFindRequest& request) {
  if (!viewer_->IsDocumentLoaded() || viewer_->TextSearch().IsLocked())
    return ui::PdfViewerFindResult::NotFound;
  // A copy of the options used last time, against which the request is compared. The direction is
  // not part of the comparison, so turning from forward to backward goes on from the present match
  // instead of starting again.
  qp::PDFViewerOptionsFindPanel panel = viewer_->OptionsFindPanel();
  qp::PDFDocumentTextSearchOptions options;
  options.CaseSensitive = request.CaseSensitive;
  options.WholeWords = request.WholeWords;
  options.Direction = request.Backward ? qp::PDFDocumentTextSearchDirection::tsdBackward
                                       : qp::PDFDocumentTextSearchDirection::tsdForward;
  // A change of the text or of an option starts the search anew (the control resets it).
  if (request.Text != panel.SearchString || request.CaseSensitive != panel.CaseSensitive ||
      request.WholeWords != panel.WholeWords ||
      request.HighlightAll != panel.HighlightSearchResults) {
    panel.SearchString = request.Text;
    panel.CaseSensitive = request.CaseSensitive;
    panel.WholeWords = request.WholeWords;
    panel.HighlightSearchResults = request.HighlightAll;
    viewer_->SetOptionsFindPanel(panel);
    viewer_->TextSearch().Reset();
    viewer_->Highlights().Clear();
  }
  // Drops a cancel that arrived while no search was running; otherwise the first progress report
  // would end this one.
  cancelRequested_ = false;
  // Remembered before the search, which scrolls to the match; ShowFoundText needs it to put the
  // view back.
  const core::Point before = viewer_->ScrollPosition();
  qp::PDFDocumentTextSearchResult result;
  // The control's own end message is the view's status instead of a box.
  auto message = std::move(viewer_->Hooks.ShowMessage);
  // The hook is out of place just for this search, and both ways out below put it back: the normal
  // one, which a cancelled search also takes, and the rethrow. A new early exit from here on must
  // restore it too, or the control's later messages would be lost.
  viewer_->Hooks.ShowMessage = nullptr;
  try {
    result = viewer_->TextSearch().Find(request.Text, options);
  } catch (const core::AbortException&) {
    // An aborted search stopped part way, so its state is reset and the next request begins
    // afresh.
    viewer_->TextSearch().Reset();
    result.Status = qp::PDFDocumentTextSearchStatus::tssNotFound;
  } catch (...) {
    viewer_->Hooks.ShowMessage = std::move(message);
    view_.HideProgress();
    throw;
  }
  viewer_->Hooks.ShowMessage = std::move(message);
  view_.HideProgress();
  view_.Invalidate();
  switch (result.Status) {
    case qp::PDFDocumentTextSearchStatus::tssFound:
      ShowFoundText(before);
      return ui::PdfViewerFindResult::Found;
    case qp::PDFDocumentTextSearchStatus::tssFinished:
      return ui::PdfViewerFindResult::Finished;
    default:
      return ui::PdfViewerFindResult::NotFound;
  }
}

// Decides where the view should rest after a match. It scrolls back to where the user was,
// measures the match there, and either stays or centres it. It runs after the search has selected
// the match, as the selection is where the rectangles come from.
void PdfViewerAdapter::ShowFoundText(core::Point before) {
  // The control brings the match's page in at its top, which may leave the match below
  // the screen: a match already on screen keeps the view where it was, another is centred.
  auto* text = dynamic_cast<qp::PDFTextSelection*>(viewer_->SelectionController().Selection());
  if (!text || text->Ranges().empty()) return;
  // A match that runs over a page break is placed by its part on the first page.
  const int32_t pageIndex = text->Ranges().front().PageIndex;
  const std::vector<core::RectF>* rects = text->Rects(pageIndex);
  if (!rects || rects->empty()) return;
  // Joins the match's rectangles, one or more, into a single pixel rectangle. It uses the scroll
  // position in force when it is called, so it has to run after the view was set back to before.
  const auto matchOnScreen = [&]() -> std::optional<core::Rect> {
    qp::PDFDocumentCustomViewerPage* page = viewer_->ViewerPage(pageIndex);
    if (!page) return std::nullopt;
    float left = 0, top = 0, right = 0, bottom = 0;
    bool first = true;
    for (const core::RectF& r : *rects) {
      const core::RectF v = page->ToViewerRect(r);
      const float l = std::min(v.Left, v.Right), rr = std::max(v.Left, v.Right);
      const float t = std::min(v.Top, v.Bottom), b = std::max(v.Top, v.Bottom);
      // A comparison with itself fails for NaN alone. Converting such a value to an integer is
      // undefined, so the measurement is given up instead.
      if (!(l == l) || !(t == t)) return std::nullopt;  // not a number
      left = first ? l : std::min(left, l);
      top = first ? t : std::min(top, t);
      right = first ? rr : std::max(right, rr);
      bottom = first ? b : std::max(bottom, b);
      first = false;
    }
    return core::Rect{int32_t(std::floor(left)), int32_t(std::floor(top)),
                      int32_t(std::ceil(right)), int32_t(std::ceil(bottom))};
  };
  const core::Point after = viewer_->ScrollPosition();
  viewer_->SetScrollPosition(before);
  std::optional<core::Rect> match = matchOnScreen();
  if (!match) {
    // Without a usable rectangle the control's own choice of position is the better one, so it is
    // put back.
    viewer_->SetScrollPosition(after);
    return;
  }
  if (viewer_->IsRectFullyVisible(*match)) return;
  const core::Rect area = viewer_->ClientBounds();
  // Moves the scroll by the distance between the two centres. With a scroll of 1000, a match from
  // 1500 to 1520 and a client area from 0 to 600, the result is 1000 + 1510 - 300 = 2210, which
  // brings the match's centre to 300.
  viewer_->SetScrollPosition(
      {before.X + (match->Left + match->Right) / 2 - (area.Left + area.Right) / 2,
       before.Y + (match->Top + match->Bottom) / 2 - (area.Top + area.Bottom) / 2});
  view_.Invalidate();
}

void PdfViewerAdapter::FindPanelClosed() {
  if (viewer_->OptionsFindPanel().ClearSearchStringOnClose) viewer_->Highlights().Clear();
  view_.Invalidate();
}

void PdfViewerAdapter::CancelWork() {
  // Just records the wish; the search ends at its next progress report.
  cancelRequested_ = true;
}

// ---- navigation pane -----------------------------------------------------------------

namespace {
// Copies the bookmark tree into the view's items, depth first. An item is added after its children
// are complete, so an exception inside a branch leaves that branch out, while the branches before
// it stay in the list.
void AddBookmarks(qp::PDFBookmarkList& list, std::vector<ui::PdfViewerOutlineItem>& out) {
  for (int32_t i = 0; i < list.Count(); ++i) {
    qp::PDFBookmark* b = list.GetItem(i);
    ui::PdfViewerOutlineItem item{b->Title(), {}};
    AddBookmarks(b->Children(), item.Children);
    out.push_back(std::move(item));
  }
}

// Follows a path of child positions, one per level: {1, 0} takes the second bookmark at the top
// and then its first child. An empty path or a position out of range gives null, so a path that no
// longer fits the document does nothing.
qp::PDFBookmark* BookmarkAt(qp::PDFBookmarkList& list, const std::vector<int>& path, size_t depth) {
  if (depth >= path.size() || path[depth] < 0 || path[depth] >= list.Count()) return nullptr;
  qp::PDFBookmark* b = list.GetItem(path[depth]);
  return depth + 1 == path.size() ? b : BookmarkAt(b->Children(), path, depth + 1);
}
}  // namespace

std::vector<ui::PdfViewerOutlineItem> PdfViewerAdapter::Outline() {
  std::vector<ui::PdfViewerOutlineItem> items;
  if (!viewer_->IsDocumentLoaded()) return items;
  try {
    AddBookmarks(viewer_->GetDocument().Catalog()->Bookmarks(), items);
  } catch (const core::Exception&) {
    // A damaged outline shows what was read.
  }
  return items;
}

void PdfViewerAdapter::OutlineClick(const std::vector<int>& path) {
  if (!viewer_->IsDocumentLoaded()) return;
  if (qp::PDFBookmark* b = BookmarkAt(viewer_->GetDocument().Catalog()->Bookmarks(), path, 0))
    b->GetOperation().Execute(*viewer_, viewer_->PageCount());
}

void PdfViewerAdapter::PrintOutline(const std::vector<int>& path, bool sections) {
  if (!viewer_->IsDocumentLoaded() || !viewer_->CanPrint() || !OnPrintOutline) return;
  // The outline's rows are numbered depth first; the path picks a child at each level.
  qp::PDFDocumentOutlineList list;
  list.Populate(viewer_->GetDocument().Catalog());
  int32_t parent = 0, id = 0;
  for (int index : path) {
    id = 0;
    int seen = 0;
    for (const qp::PDFDocumentOutlineItem& item : list.Items())
      if (item.ParentID == parent && seen++ == index) {
        id = item.ID;
        break;
      }
    // Zero stands for no match at this level, so a path that leads nowhere prints nothing.
    if (id == 0) return;
    parent = id;
  }
  OnPrintOutline(id, sections);
}

// The index is a row from Attachments(), which lists the same collection in the same order;
// leaving rows out there would break the match.
qp::PDFFileAttachment* PdfViewerAdapter::AttachmentAt(int index) {
  if (!viewer_->IsDocumentLoaded()) return nullptr;
  qp::PDFFileAttachmentList& list = viewer_->GetDocument().Catalog()->FileAttachments();
  return index >= 0 && index < list.Count() ? list.Items(index) : nullptr;
}

std::vector<ui::PdfViewerAttachmentItem> PdfViewerAdapter::Attachments() {
  std::vector<ui::PdfViewerAttachmentItem> items;
  if (!viewer_->IsDocumentLoaded()) return items;
  qp::PDFFileAttachmentList& list = viewer_->GetDocument().Catalog()->FileAttachments();
  for (int32_t i = 0; i < list.Count(); ++i) {
    qp::PDFFileAttachment* a = list.Items(i);
    items.push_back({AttachmentBaseName(a->FileName()), a->Description(), a->Size()});
  }
  return items;
}

void PdfViewerAdapter::OpenAttachment(int index) {
  if (qp::PDFFileAttachment* a = AttachmentAt(index))
    if (viewer_->CanOpenAttachment(*a)) viewer_->OpenAttachmentFile(*a);
}

void PdfViewerAdapter::SaveAttachment(int index) {
  if (qp::PDFFileAttachment* a = AttachmentAt(index))
    if (viewer_->CanSaveAttachment(*a)) viewer_->SaveAttachmentFile(*a);
}

// ---- what the file's links and attachments may do ---------------------------------------

void PdfViewerAdapter::OpenUriSafely(const String& uri) {
  // The address comes from the file: only web and mail addresses reach the opener, and
  // only once the user has seen the address.
  if (!IsOpenableLinkScheme(uri)) {
    ui::MessageBox(u"This link cannot be opened: " + uri, MessageCaption, ui::MsgDlgType::Warning,
                   {ui::MsgDlgBtn::OK});
    return;
  }
  if (ui::MessageBox(u"Open this address?\n" + uri, MessageCaption, ui::MsgDlgType::Confirmation,
                     {ui::MsgDlgBtn::Yes, ui::MsgDlgBtn::No}) != ui::ModalResult::Yes)
    return;
  ui::ShellOpen(uri);
}

// Makes the folder at the first attachment opened and keeps it for the adapter's lifetime. After a
// failure the name stays empty, so the next call tries again; callers must test for that.
const String& PdfViewerAdapter::AttachmentFolder() {
  if (attachmentFolder_.empty()) {
    try {
      attachmentFolder_ = core::CreatePrivateTempFolder(u"qvpdf-attachments-");
    } catch (const core::IOException&) {  // NOLINT(bugprone-empty-catch): the caller says so
    }
  }
  return attachmentFolder_;
}

void PdfViewerAdapter::OpenAttachmentSafely(qp::PDFFileAttachment& attachment) {
  const String& folder = AttachmentFolder();
  if (folder.empty()) {
    ui::MessageBox(u"No folder could be made for the attachment.", MessageCaption,
                   ui::MsgDlgType::Error, {ui::MsgDlgBtn::OK});
    return;
  }
  const String name = AttachmentBaseName(attachment.FileName());
  const String path = folder + u"/" + name;
  try {
    const qp::PDFBytesArray& data = attachment.Data();
    core::WriteFileAtomic(path, std::span<const uint8_t>(data.data(), data.size()));
  } catch (const core::Exception& e) {
    ui::MessageBox(e.Message(), MessageCaption, ui::MsgDlgType::Error, {ui::MsgDlgBtn::OK});
    return;
  }
  // Noted as soon as the file is written and before the question, so that a file the user declines
  // to open is deleted by the destructor as well.
  opened_.push_back(path);
  // What the attachment is comes from the file too: the user decides to run its program.
  if (ui::MessageBox(u"Open the attached file \"" + name + u"\"?", MessageCaption,
                     ui::MsgDlgType::Confirmation,
                     {ui::MsgDlgBtn::Yes, ui::MsgDlgBtn::No}) != ui::ModalResult::Yes)
    return;
  ui::ShellOpen(path);
}

// The document's name is a suggestion; the file goes to the path the user confirms. Cancelling the
// dialog writes nothing, and a failed read or write is shown instead of being passed on to the
// control.
void PdfViewerAdapter::SaveAttachmentSafely(qp::PDFFileAttachment& attachment) {
  ui::SaveDialogRequest request;
  request.FileName = AttachmentBaseName(attachment.FileName());
  String path;
  if (!ui::ExecuteSaveDialog(request, path)) return;
  try {
    const qp::PDFBytesArray& data = attachment.Data();
    core::WriteFileAtomic(path, std::span<const uint8_t>(data.data(), data.size()));
  } catch (const core::Exception& e) {
    ui::MessageBox(e.Message(), MessageCaption, ui::MsgDlgType::Error, {ui::MsgDlgBtn::OK});
  }
}

}  // namespace qv::apps::pdf
