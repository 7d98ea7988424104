// The selection controller's gestures: pressing, dragging and releasing the pointer over
// text and images, word, line and page clicks, rectangle selection, and the text caret
// moved and extended by keys.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "pdf/model/annotations/annotations.h"
#include "pdf/model/annotations/widget_annotation.h"
#include "pdf/model/imaging/document_image.h"
#include "pdf/model/page_tree.h"
#include "pdf/model/text/recognized_text.h"
#include "pdf/viewer/selection.h"
#include "pdf/viewer/viewer_control.h"
#include "pdf/viewer/viewer_document_state.h"

namespace qv::pdf {

namespace {

// Puts the edges in order, so {10, 5, 2, 9} becomes {2, 5, 10, 9}. Meet, Intersection and
// InsideClosed compare edges directly and give wrong answers for a rectangle whose edges are
// swapped.
core::RectF NormalizedRect(const core::RectF& r) {
  return {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
          std::max(r.Top, r.Bottom)};
}

// Both normalised; touching edges meet.
bool Meet(const core::RectF& a, const core::RectF& b) {
  return a.Left <= b.Right && b.Left <= a.Right && a.Top <= b.Bottom && b.Top <= a.Bottom;
}

core::RectF Intersection(const core::RectF& a, const core::RectF& b) {
  return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
}

// Takes a normalised rectangle; a point exactly on an edge counts as inside.
bool InsideClosed(const core::RectF& r, core::PointF p) {
  return r.Left <= p.X && p.X <= r.Right && r.Top <= p.Y && p.Y <= r.Bottom;
}

// Rotates about the origin, with the angle in radians. Rotating by -angle and later by angle gives
// the point back, which PlaceCaret relies on to work in a part's own frame.
core::PointF RotatedPoint(core::PointF point, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return {point.X * c - point.Y * s, point.X * s + point.Y * c};
}

// The offset within the whole word just past this part. A word wrapped over two lines has one part
// on each: a second part with wrap offset 4 and length 3 ends at 7.
int32_t PartEnd(const PDFTextWordPart& part) {
  return part.WrapOffset() + part.Length();
}

// The line holding the position; a position shared by a line's last word and the next
// line's first belongs to the next line.
int32_t LineOf(const PDFTextLineList& lines, PDFPageTextPosition position) {
  // Stays -1 when no part on the page holds the position.
  int32_t found = -1;
  // There is no early exit: a later match has to replace an earlier one, or a shared position
  // would go to the wrong line.
  for (size_t i = 0; i < lines.Count(); ++i)
    for (const auto& part : lines[i]->WordPartList())
      if (part->Same(position.WordIndex, position.Offset)) found = int32_t(i);
  return found;
}

// The returned pointer is borrowed from the line's part list and must not outlive it. Null means
// the position is not on this line.
const PDFTextWordPart* PartOf(const PDFTextLine& line, PDFPageTextPosition position) {
  for (const auto& part : line.WordPartList())
    if (part->Same(position.WordIndex, position.Offset)) return part.get();
  return nullptr;
}

// The part that ends word `word` (the last of its parts); null when the page has none.
const PDFTextWordPart* LastPartOf(const PDFTextLineList& lines, int32_t word) {
  // A word wrapped over lines has several parts with the same index, so the scan runs through the
  // whole page and keeps the last one found.
  const PDFTextWordPart* last = nullptr;
  for (const auto& line : lines)
    for (const auto& part : line->WordPartList())
      if (part->WordIndex() == word) last = part.get();
  return last;
}

// Words count from 1 in this code, so the 0 returned for a page without parts is not a word index.
int32_t LastWordIndex(const PDFTextLineList& lines) {
  int32_t last = 0;
  for (const auto& line : lines)
    for (const auto& part : line->WordPartList()) last = std::max(last, part->WordIndex());
  return last;
}

const PDFTextWordPart* LastPartOfPage(const PDFTextLineList& lines) {
  for (size_t i = lines.Count(); i-- > 0;)
    if (!lines[i]->WordPartList().empty()) return lines[i]->WordPartList().back().get();
  return nullptr;
}

// Null means the page has no text to put a caret in; CaretTarget uses this to skip such pages.
const PDFTextWordPart* FirstPartOfPage(const PDFTextLineList& lines) {
  for (const auto& line : lines)
    if (!line->WordPartList().empty()) return line->WordPartList().front().get();
  return nullptr;
}

// Distance from the point to the nearest edge of the rectangle, inside it as well.
float EdgeDistance(const core::RectF& r, core::PointF p) {
  // Both distances are 0 while the point lies within the rectangle's span on that axis.
  const float dx = p.X < r.Left ? r.Left - p.X : (p.X > r.Right ? p.X - r.Right : 0);
  const float dy = p.Y < r.Top ? r.Top - p.Y : (p.Y > r.Bottom ? p.Y - r.Bottom : 0);
  // Outside, this is the straight distance: a point 3 left of and 4 above the top-left corner is 5
  // away.
  if (dx > 0 || dy > 0) return std::hypot(dx, dy);
  // Inside, the result is the gap to the closest edge and not 0, so overlapping rectangles around
  // one point can still be ranked.
  return std::min({p.X - r.Left, r.Right - p.X, p.Y - r.Top, r.Bottom - p.Y});
}

// Stands in as the click controller's clock when the viewer provides no clock hook.
int64_t MillisecondsNow() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// --- Selection changes -------------------------------------------------------------------

void PDFViewerSelectionController::Notify() {
  // Listeners hear nothing while the viewer is being destroyed or the hand tool is active. A
  // controller without a viewer still notifies.
  if (viewer_ && (viewer_->IsDestroying() || viewer_->HandTool())) return;
  // The pointer handlers set this flag from the hit under the pointer. A refused press and a
  // release both clear it, so that it does not silence later changes made from elsewhere.
  if (lastHitAtBackground_) return;
  if (OnSelectionChanged) OnSelectionChanged();
}

// Drops the selection, the caret and both drag states, without calling Notify itself. It leaves
// startSelectionPosition_ alone, so StartSelection can record the press before calling it.
void PDFViewerSelectionController::Reset() {
  selection_.reset();
  SetCaret(PDFDocumentCaret{});
  text_ = TextSelector{};
  image_ = ImageSelector{};
  if (viewer_ && !viewer_->IsDestroying()) viewer_->InvalidatePages();
}

// Selects what a rectangle in client coordinates covers on the pages it meets. Text wins: an image
// is taken only when the collected ranges produce no text selection.
void PDFViewerSelectionController::Select(const core::Rect& clientRect, bool makeVisible) {
  if (!viewer_ || !viewer_->IsDocumentLoaded() || !viewer_->ViewerDocumentState()) return;
  PDFViewerDocumentState& state = *viewer_->ViewerDocumentState();
  const core::RectF client = NormalizedRect({float(clientRect.Left), float(clientRect.Top),
                                             float(clientRect.Right), float(clientRect.Bottom)});
  PDFPageRectList pageRects;
  PDFPageTextRanges ranges;
  for (int32_t i = 0; i < viewer_->PageCount(); ++i) {
    PDFDocumentCustomViewerPage* page = viewer_->ViewerPage(i);
    if (!page || !page->DocumentPage()) continue;
    const core::Rect b = page->Bounds();
    const core::RectF bounds{float(b.Left), float(b.Top), float(b.Right), float(b.Bottom)};
    if (!Meet(bounds, client)) continue;
    // The rectangle is clipped to the page while still in client coordinates, so no part of it
    // reaches past that page. It is normalised again because the conversion to document
    // coordinates may swap edges.
    const core::RectF rect = NormalizedRect(page->ToDocumentRect(Intersection(bounds, client)));
    pageRects.emplace_back(i, rect);
    PDFViewerPageContent* content = state.PageContent(i);
    if (!content) continue;
    for (const auto& line : content->TextLineList()) {
      if (!line->Bounds().IsValid() || !Meet(NormalizedRect(line->Bounds().GetBounds()), rect))
        continue;
      const auto [first, last] = line->GetCharactersInRect(rect);
      const PDFPageTextRange range = PDFPageTextRange::Create(i, first, last);
      // A line whose bounds meet the rectangle may still have no character in it, so both ends are
      // checked before the range is added.
      if (range.IsValid() && first.IsValid() && last.IsValid())
        PDFBaseTextUtils::AddRange(range, ranges);
    }
  }
  // Has to be read before Reset, which drops the old selection silently. It lets the end of this
  // method report a rectangle that cleared a selection and caught nothing new.
  const bool hadSelection = selection_ != nullptr;
  Reset();
  Select(ranges);
  // A cast of a null pointer yields null, so this covers having no selection as well as having one
  // that is not text.
  if (!dynamic_cast<PDFTextSelection*>(selection_.get())) {
    for (const PDFPageRect& pageRect : pageRects) {
      PDFViewerPageContent* content = state.PageContent(pageRect.PageIndex);
      if (!content) continue;
      const auto& images = content->ImageHolderList();
      for (size_t k = images.size(); k-- > 0;) {
        const PDFImage& image = *images[k];
        if (!image.DocumentImage() || !Meet(NormalizedRect(image.Bounds()), pageRect.Rect))
          continue;
        SetSelection(std::make_unique<PDFImageSelection>(
            kPDFSelectionDefaultColor, kPDFSelectionDefaultColor, image.DocumentImage()->GUID(),
            pageRect.PageIndex, image.Bounds(), core::RectF{}));
        break;
      }
      // One image at most is selected, so the first page that supplies one ends the search.
      if (selection_) break;
    }
  }
  if (hadSelection && !selection_) Notify();
  if (makeVisible) MakeSelectionVisible();
}

void PDFViewerSelectionController::SelectText(const PDFPageTextRange& range, bool makeVisible) {
  // A viewer without a loaded document refuses the call, while a controller with no viewer at all
  // goes on to select.
  if (viewer_ && !viewer_->IsDocumentLoaded()) return;
  Select(range);
  if (makeVisible) MakeSelectionVisible();
}

bool PDFViewerSelectionController::Contains(const PDFPagePoint& point) const {
  return selection_ && point.IsValid() && selection_->Contains(point.PageIndex, point.Point);
}

void PDFViewerSelectionController::MakeSelectionVisible() {
  if (!OnMakeRectVisible || !selection_) return;
  if (auto* image = dynamic_cast<PDFImageSelection*>(selection_.get())) {
    OnMakeRectVisible(image->PageIndex(), image->Bounds());
  } else if (auto* text = dynamic_cast<PDFTextSelection*>(selection_.get())) {
    // front() below needs at least one range.
    if (text->Ranges().empty()) return;
    const int32_t page = text->Ranges().front().PageIndex;
    // Only the first rectangle of the first range is shown, so a selection over several pages is
    // brought into view at its beginning.
    const std::vector<core::RectF>* rects = text->Rects(page);
    if (rects && !rects->empty()) OnMakeRectVisible(page, rects->front());
  }
}

// --- Hit test ----------------------------------------------------------------------------

PDFViewerHitTestResult PDFViewerSelectionController::HitTest(core::Point clientPoint) {
  // The result is filled step by step, and an early return hands back what is known so far.
  // Without a viewer, document or page, that is just the client point.
  PDFViewerHitTestResult hit;
  hit.ClientPoint = clientPoint;
  if (!viewer_ || !viewer_->IsDocumentLoaded() || viewer_->PageCount() == 0) return hit;
  int32_t index = viewer_->PageAtPoint(clientPoint);
  hit.AtPage = index >= 0;
  // Off the pages the hit still gets a position on the nearest page, which lets a drag continue
  // outside the page edges. AtPage stays false, so MouseDown does not begin a drag there.
  if (index < 0) {
    // Off the pages: the nearest page.
    double best = std::numeric_limits<double>::max();
    for (int32_t i = 0; i < viewer_->PageCount(); ++i) {
      const core::Rect b = viewer_->Page(i)->Bounds();
      // Zero while the pointer is within the page's width. For a page from 100 to 300 and a
      // pointer at 350 the three values are -250, 0 and 50, giving 50.
      const double dx = std::max({b.Left - clientPoint.X, 0, clientPoint.X - b.Right});
      const double dy = std::max({b.Top - clientPoint.Y, 0, clientPoint.Y - b.Bottom});
      // Squared distances rank pages as real distances would, without a root. On a tie the lower
      // page index stays.
      if (dx * dx + dy * dy < best) best = dx * dx + dy * dy, index = i;
    }
    hit.AtBackground = true;
  }
  PDFDocumentCustomViewerPage* page = viewer_->ViewerPage(index);
  PDFViewerDocumentState* state = viewer_->ViewerDocumentState();
  if (!page || !page->DocumentPage() || !state) return hit;
  hit.Position = {index, page->ToDocumentPoint({float(clientPoint.X), float(clientPoint.Y)})};
  hit.AtSelection = Contains(hit.Position);
  // The position and the selection test are filled in even off the pages; text, images and
  // annotations count only for a point on a page.
  if (!hit.AtPage) return hit;
  hit.AtText = state->FindStartTextPosition(hit.Position).IsValid();
  if (PDFViewerPageContent* content = state->PageContent(index)) {
    for (const auto& image : content->ImageHolderList())
      hit.AtImage =
          hit.AtImage || InsideClosed(NormalizedRect(image->Bounds()), hit.Position.Point);
    for (PDFCustomAnnotation* annotation : content->AnnotationList()) {
      // Links and form widgets respond to clicks themselves, so MouseDown starts no selection on
      // them. Other annotations do not block selecting.
      const bool interactive = dynamic_cast<PDFLinkAnnotation*>(annotation) ||
                               dynamic_cast<PDFWidgetAnnotation*>(annotation);
      hit.AtInteractive = hit.AtInteractive ||
                          (interactive && InsideClosed(NormalizedRect(annotation->Rect().ToRectF()),
                                                       hit.Position.Point));
    }
  }
  return hit;
}

// --- Pointer -----------------------------------------------------------------------------

void PDFViewerSelectionController::MouseDown(PDFViewerMouseButton button, PDFViewerShiftState shift,
                                             int32_t x, int32_t y) {
  const PDFViewerHitTestResult hit = HitTest({x, y});
  lastHitAtBackground_ = hit.AtBackground;
  // A press that cannot start a drag still clears the selection, unless it falls on the selection
  // itself. A right click on selected text therefore keeps it.
  if (button != PDFViewerMouseButton::Left || !hit.AtPage || hit.AtInteractive) {
    if (!hit.AtSelection) Reset();
    lastHitAtBackground_ = false;
    return;
  }
  leftButtonDown_ = true;
  // Created at the first accepted press, so hooks have to be in place by then; ones set later are
  // not picked up. Without a hook the interval is 500 milliseconds.
  if (!clicks_) {
    const int32_t interval =
        viewer_ && viewer_->Hooks.DoubleClickTime ? viewer_->Hooks.DoubleClickTime() : 500;
    std::function<int64_t()> clock =
        viewer_ && viewer_->Hooks.Clock ? viewer_->Hooks.Clock : MillisecondsNow;
    clicks_ = std::make_unique<PDFViewerClickController>(interval, std::move(clock));
  }
  // Clicks are counted before the hand tool check, so the count keeps running while that tool is
  // active.
  const int32_t count = clicks_->Click(int32_t(button), x, y);
  if (viewer_ && viewer_->HandTool()) return;
  // Text lying over an image is treated as text. A spot with neither also comes here, and there a
  // plain press clears the selection and the caret through StartSelection.
  if (hit.AtText || !hit.AtImage) {
    // Two, three and four clicks select the word, line and page. Any other count is a plain press:
    // outside the selection it starts or extends, and inside it just records the point, leaving
    // MouseUp to decide whether it was a click.
    if (count == 2)
      SelectWord(hit.Position);
    else if (count == 3)
      SelectLine(hit.Position);
    else if (count == 4)
      SelectPage(hit.Position);
    else if (!hit.AtSelection)
      StartOrExtend(shift.Shift, hit);
    else
      startSelectionPosition_ = hit.Position;
  } else if (!hit.AtSelection) {
    StartSelection(hit);
  } else {
    // The selection stays for now; a release close to this point counts as a click and clears it.
    startSelectionPosition_ = hit.Position;
  }
}

void PDFViewerSelectionController::MouseMove(PDFViewerShiftState, int32_t x, int32_t y) {
  if (!leftButtonDown_) return;
  const PDFViewerHitTestResult hit = HitTest({x, y});
  lastHitAtBackground_ = hit.AtBackground;
  // After a double, triple or quadruple click, small pointer movements must not replace the word,
  // line or page just selected. An image under the pointer or a running image drag is let through
  // regardless of the count.
  if ((clicks_ && clicks_->ClickCount() < 2) || hit.AtImage || image_.InProgress)
    UpdateSelection(hit);
}

void PDFViewerSelectionController::MouseUp(PDFViewerShiftState shift, int32_t x, int32_t y) {
  // A release without an accepted left press belongs to no gesture here.
  if (!leftButtonDown_) return;
  leftButtonDown_ = false;
  const PDFViewerHitTestResult hit = HitTest({x, y});
  lastHitAtBackground_ = hit.AtBackground;
  // This is a reference, not a copy: StartOrExtend below may overwrite the position it names, so
  // it is not read after that. Multiple clicks leave it invalid, which keeps their selection from
  // being restarted on release.
  const PDFPagePoint& press = startSelectionPosition_;
  // Movement of up to 3 document units on each axis counts as a click. From (100, 200), a release
  // at (102, 203) is a click and one at (104, 200) is a drag.
  if (press.IsValid() && press.PageIndex == hit.Position.PageIndex &&
      std::abs(press.Point.X - hit.Position.Point.X) <= 3 &&
      std::abs(press.Point.Y - hit.Position.Point.Y) <= 3) {
    // A click, not a drag.
    if (hit.AtImage)
      Reset();
    else
      StartOrExtend(shift.Shift, hit);
  }
  // Switched off before the final update, so that update can complete an image drag but makes
  // UpdateText return at once. The text selection stays as the last move or the click above left
  // it.
  text_.InProgress = false;
  UpdateSelection(hit);
  // Cleared after the update, because UpdateImage needs the image's bounds and the press point.
  image_ = ImageSelector{};
  startSelectionPosition_ = PDFPagePoint::Invalid();
  lastHitAtBackground_ = false;
}

// Begins a new gesture, trying text before images. StartText clears the caret when the point has
// no text, and StartImage is tried then.
void PDFViewerSelectionController::StartSelection(const PDFViewerHitTestResult& hit) {
  startSelectionPosition_ = hit.Position;
  Reset();
  if (!hit.Position.IsValid()) return;
  if (!StartText(hit.Position)) StartImage(hit.Position);
}

void PDFViewerSelectionController::StartOrExtend(bool shift, const PDFViewerHitTestResult& hit) {
  if (!shift) return StartSelection(hit);
  // With Shift the old selection and its anchor are kept and the other end moves to the hit.
  // UpdateText ignores calls unless this flag is set.
  text_.InProgress = true;
  UpdateText(hit);
}

void PDFViewerSelectionController::UpdateSelection(const PDFViewerHitTestResult& hit) {
  // UpdateImage returns true whenever it owns the drag, even if it changed nothing, so a drag
  // begun on an image does not select text on its way.
  if (!UpdateImage(hit)) UpdateText(hit);
}

// --- Text selector -----------------------------------------------------------------------

bool PDFViewerSelectionController::StartText(const PDFPagePoint& point) {
  PDFViewerDocumentState* state = viewer_ ? viewer_->ViewerDocumentState() : nullptr;
  const PDFTextPosition position =
      state ? state->FindStartTextPosition(point) : PDFTextPosition::Invalid();
  if (!position.IsValid()) {
    // Page -1 matches no valid point, so the unmoved-pointer test in UpdateText cannot succeed by
    // accident.
    text_.StartPageIndex = -1;
    text_.StartPoint = {};
    SetCaret(PDFDocumentCaret{});
    return false;
  }
  // The anchor is not set here. UpdateText takes it from the caret placed below once the pointer
  // has really moved.
  text_.InProgress = true;
  text_.StartPageIndex = point.PageIndex;
  text_.StartPoint = point.Point;
  SetCaretPosition(position);
  return true;
}

void PDFViewerSelectionController::UpdateText(const PDFViewerHitTestResult& hit) {
  const PDFPagePoint& point = hit.Position;
  if (!text_.InProgress || !point.IsValid()) return;
  // While the pointer is exactly where it was pressed, there is a caret but no selection yet.
  if (point.PageIndex == text_.StartPageIndex && point.Point.X == text_.StartPoint.X &&
      point.Point.Y == text_.StartPoint.Y)
    return;
  // The anchor is taken from the caret when a selection begins and then held, because the caret
  // itself moves with the pointer. Taking it again on each move would shrink the selection to the
  // last step.
  if ((!selection_ || !text_.StartTextPosition.IsValid()) && caret_.IsValid())
    text_.StartTextPosition = caret_.Position;
  PDFViewerDocumentState* state = viewer_ ? viewer_->ViewerDocumentState() : nullptr;
  if (!state) return;
  // The line under the point, else the one nearest it; on a page without lines, the
  // anchor's line.
  PDFTextPosition position;
  if (PDFViewerPageContent* content = state->PageContent(point.PageIndex);
      content && content->TextLineList().Count() > 0) {
    const PDFTextLineList& lines = content->TextLineList();
    std::shared_ptr<PDFTextLine> chosen;
    // The first part that contains the point decides; the remaining passes change nothing once a
    // line is chosen.
    for (const auto& line : lines)
      for (const auto& part : line->WordPartList())
        if (!chosen && part->Bounds().Contains(point.Point, 0, 0)) chosen = line;
    float best = std::numeric_limits<float>::max();
    for (const auto& line : lines) {
      if (chosen) break;
      if (!line->Bounds().IsValid()) continue;
      // Distance is measured to the line's upright bounds, so a rotated line is compared by its
      // enclosing box.
      const float distance = EdgeDistance(NormalizedRect(line->Bounds().GetBounds()), point.Point);
      if (distance < best) best = distance, chosen = line;
    }
    // Reached without a choice when no line has valid bounds; the first line then keeps the
    // pointer below from being null.
    if (!chosen) chosen = lines[0];
    position = PDFTextPosition::Create(point.PageIndex, chosen->FindPosition(point.Point));
  } else if (PDFViewerPageContent* anchorContent =
                 state->PageContent(text_.StartTextPosition.PageIndex)) {
    const PDFTextLineList& lines = anchorContent->TextLineList();
    const int32_t line = LineOf(lines, text_.StartTextPosition.Position);
    if (line >= 0)
      position = PDFTextPosition::Create(text_.StartTextPosition.PageIndex,
                                         lines[size_t(line)]->FindPosition(point.Point));
  }
  const PDFPageTextRanges ranges = RangesBetween(text_.StartTextPosition, position);
  // With nothing between anchor and pointer, both the caret and the present selection stay as they
  // are.
  if (ranges.empty()) return;
  // The caret follows the pointer: at the selection's end, or its start when dragged back.
  SetCaretPosition(position);
  Select(ranges);
}

// --- Image selector ----------------------------------------------------------------------

void PDFViewerSelectionController::StartImage(const PDFPagePoint& point) {
  // Starting from a fresh state leaves ImageBounds invalid when no image is found, and UpdateImage
  // then lets text handle the drag.
  image_ = ImageSelector{};
  image_.StartPosition = point;
  PDFViewerDocumentState* state = viewer_ ? viewer_->ViewerDocumentState() : nullptr;
  PDFViewerPageContent* content = state ? state->PageContent(point.PageIndex) : nullptr;
  if (!content) return;
  // Images come in reverse drawing order: the first one under the point is on top.
  for (const auto& image : content->ImageHolderList()) {
    // An image without a document image has no identifier to select it by, so one lying underneath
    // may be taken instead.
    if (!image->DocumentImage() || !InsideClosed(NormalizedRect(image->Bounds()), point.Point))
      continue;
    // Nothing is selected yet; the first movement on both axes makes UpdateImage create the
    // selection.
    image_.InProgress = true;
    image_.ImageBounds = PDFPageRect(point.PageIndex, image->Bounds());
    image_.ImageID = image->DocumentImage()->GUID();
    return;
  }
}

// Returns false when no image drag is under way, leaving the move to the text selector, and true
// when the move has been dealt with, even without a new selection.
bool PDFViewerSelectionController::UpdateImage(const PDFViewerHitTestResult& hit) {
  if (!image_.ImageBounds.IsValid() || !viewer_) return false;
  PDFDocumentCustomViewerPage* page = viewer_->ViewerPage(image_.ImageBounds.PageIndex);
  if (!page) return false;
  // The press point is kept in document coordinates and converted on each call, so it stays on the
  // same spot of the page if the view moves during the drag.
  const core::PointF press = page->ToViewerPoint(image_.StartPosition.Point);
  const core::PointF pointer{float(hit.ClientPoint.X), float(hit.ClientPoint.Y)};
  // A drag straight along one axis has no area, so the selection is left unchanged until the
  // pointer moves on the other axis too.
  if (std::abs(press.X - pointer.X) < 0.001f || std::abs(press.Y - pointer.Y) < 0.001f) return true;
  const core::RectF dragged = NormalizedRect({press.X, press.Y, pointer.X, pointer.Y});
  const core::RectF image = NormalizedRect(page->ToViewerRect(image_.ImageBounds.Rect));
  // Clips the drag to the image. With an image at 100..300 by 50..150, a press at (150, 70) and
  // the pointer at (400, 90), the area is 150..300 by 70..90.
  const core::RectF area = Intersection(dragged, image);
  if (area.Right < area.Left || area.Bottom < area.Top) return true;
  // The selection holds both the whole image's rectangle and the dragged area, each in document
  // coordinates.
  SetSelection(std::make_unique<PDFImageSelection>(
      kPDFSelectionDefaultColor, kPDFSelectionDefaultColor, image_.ImageID,
      image_.ImageBounds.PageIndex, image_.ImageBounds.Rect,
      NormalizedRect(page->ToDocumentRect(area))));
  return true;
}

// --- Word, line and page -----------------------------------------------------------------

void PDFViewerSelectionController::SelectWord(const PDFPagePoint& point) {
  PDFViewerDocumentState* state = viewer_ ? viewer_->ViewerDocumentState() : nullptr;
  if (!state) return;
  const PDFTextPosition position = state->FindStartTextPosition(point);
  PDFViewerPageContent* content = state->PageContent(point.PageIndex);
  if (!position.IsValid() || !content) return;
  // The word may wrap, and its end is known from its last part, which can be on a later line than
  // the point.
  const PDFTextWordPart* last = LastPartOf(content->TextLineList(), position.Position.WordIndex);
  if (!last) return;
  // A separator that ends the word without a space is not selected with it.
  const int32_t word = position.Position.WordIndex;
  // For a last part with wrap offset 0 and length 6, the range ends at 6 when WordEnded is true
  // and at 5 when a separator closes the word.
  Select(PDFPageTextRange::Create(point.PageIndex, word, 0, word,
                                  PartEnd(*last) - (last->WordEnded() ? 0 : 1)));
}

void PDFViewerSelectionController::SelectLine(const PDFPagePoint& point) {
  PDFViewerDocumentState* state = viewer_ ? viewer_->ViewerDocumentState() : nullptr;
  if (!state) return;
  const std::shared_ptr<PDFTextLine> line = state->FindTextLine(point);
  // A point with no line leaves the selection alone, whereas a line without parts clears it;
  // front() and back() below need at least one part.
  if (!line) return;
  const PDFTextWordPartList& parts = line->WordPartList();
  if (parts.empty()) return Clear();
  Select(PDFPageTextRange::Create(point.PageIndex, parts.front()->WordIndex(), 0,
                                  parts.back()->WordIndex(), PartEnd(*parts.back())));
}

void PDFViewerSelectionController::SelectPage(const PDFPagePoint& point) {
  PDFViewerDocumentState* state = viewer_ ? viewer_->ViewerDocumentState() : nullptr;
  // A click that finds no text position leaves the selection unchanged.
  if (state && state->FindStartTextPosition(point).IsValid())
    Select(PDFPageTextRange::Create(point.PageIndex));
}

// --- Caret -------------------------------------------------------------------------------

PDFDocumentCaret PDFViewerSelectionController::PlaceCaret(const PDFTextPosition& position) const {
  PDFDocumentCaret caret;
  caret.Position = position;
  PDFViewerDocumentState* state = viewer_ ? viewer_->ViewerDocumentState() : nullptr;
  PDFViewerPageContent* content = state ? state->PageContent(position.PageIndex) : nullptr;
  if (!content || !position.IsValid()) return caret;
  const PDFTextLineList& lines = content->TextLineList();
  const int32_t lineIndex = LineOf(lines, position.Position);
  if (lineIndex < 0) return caret;
  const PDFTextLine& line = *lines[size_t(lineIndex)];
  const PDFTextWordPart* part = PartOf(line, position.Position);
  // Characters().back() below needs at least one character.
  if (!part || part->IsEmpty()) return caret;
  // In the part's own frame, where its top edge runs along x.
  const float angle = part->Bounds().Angle;
  const core::PointF top = RotatedPoint(part->Bounds().GetTopLeft(), -angle);
  // Offsets count from the start of the word and characters from the start of the part: offset 7
  // in a part with wrap offset 4 is character 3.
  const size_t index = size_t(position.Position.Offset - part->WrapOffset());
  float x;
  // Past the last character there is no left edge to use, so the caret goes to that character's
  // right edge.
  if (index >= part->Characters().size()) {
    const PDFOrientedRect& last = part->Characters().back().Bounds;
    x = RotatedPoint(last.GetTopLeft(), -angle).X + last.Width;
  } else {
    x = RotatedPoint(part->Characters()[index].Bounds.GetTopLeft(), -angle).X;
  }
  // The x comes from the character but the y from the part, so the caret stays level along the
  // part whatever the single characters' tops are. The point is then turned back into page
  // coordinates.
  caret.ViewData.TopPoint = RotatedPoint({x, top.Y}, angle);
  caret.ViewData.Height = part->Bounds().Height;
  // The line's angle is preferred, with the part's own as the fallback when the line has no valid
  // bounds.
  caret.ViewData.Angle = line.Bounds().IsValid() ? line.Bounds().Angle : angle;
  return caret;
}

void PDFViewerSelectionController::SetCaret(const PDFDocumentCaret& caret) {
  // An unchanged caret causes no repaint.
  if (caret.Same(caret_)) return;
  // Saved before the caret is replaced: the page it leaves needs repainting as well as the one it
  // enters, or the old caret would stay on screen.
  const int32_t before = caret_.Position.PageIndex;
  caret_ = caret;
  if (viewer_ && !viewer_->IsDestroying()) {
    viewer_->InvalidatePage(before);
    viewer_->InvalidatePage(caret_.Position.PageIndex);
  }
}

void PDFViewerSelectionController::SetCaretPosition(const PDFTextPosition& position) {
  PDFDocumentCaret caret = PlaceCaret(position);
  // Makes this the new starting point for vertical moves, which look up their position from
  // StartCoordinates rather than from the current caret.
  caret.StartCoordinates = caret.ViewData.TopPoint;
  SetCaret(caret);
}

PDFCaretDirection PDFViewerSelectionController::TurnWithView(PDFCaretDirection direction) const {
  // Values 0 to 3 are the directions that turn with the view, a quarter turn apart. The rest pass
  // through, so the order of the enum's first four values matters here.
  if (int32_t(direction) > 3) return direction;
  int32_t offset = 0;
  switch (ViewRotation ? ViewRotation() : PDFRotationAngle::Angle0) {
    case PDFRotationAngle::Angle0:
      break;
    case PDFRotationAngle::Plus90:
      offset = 270;
      break;
    case PDFRotationAngle::Minus90:
      offset = 90;
      break;
    case PDFRotationAngle::Angle180:
      offset = 180;
      break;
  }
  // Direction 3 in a view turned by 180 gives 270 + 180 = 450, which wraps to 90 and so to
  // direction 1.
  const int32_t angle = (int32_t(direction) * 90 + offset) % 360;
  return PDFCaretDirection(angle == 0 ? 0 : angle == 90 ? 1 : angle == 180 ? 2 : 3);
}

// Finds where a step would lead without moving the caret. An invalid result means there is nowhere
// to go, and StepCaret then leaves the caret in place.
PDFTextPosition PDFViewerSelectionController::CaretTarget(const PDFTextPosition& from,
                                                          PDFCaretDirection direction,
                                                          core::PointF startCoordinates) {
  PDFViewerDocumentState* state = viewer_ ? viewer_->ViewerDocumentState() : nullptr;
  const PDFPageList* pages = Pages();
  if (!state || !pages) return {};
  const auto linesOf = [&](int32_t page) -> const PDFTextLineList* {
    PDFViewerPageContent* content = state->PageContent(page);
    return content ? &content->TextLineList() : nullptr;
  };
  // The nearest page in the direction with text lines; -1 when there is none.
  const auto pageWithText = [&](int32_t page, int32_t step) {
    // The search begins beside the given page, not on it. Passing -1 with step 1 therefore starts
    // at page 0, and passing the page count with step -1 starts at the last page.
    for (int32_t i = page + step; i >= 0 && i < pages->Count(); i += step)
      if (const PDFTextLineList* lines = linesOf(i); lines && FirstPartOfPage(*lines)) return i;
    return -1;
  };
  const int32_t n = from.PageIndex;
  const int32_t w = from.Position.WordIndex, o = from.Position.Offset;
  const PDFTextLineList* lines = linesOf(n);
  if (!lines) return {};
  const int32_t lineIndex = LineOf(*lines, from.Position);
  // Null when the position lies on no line; the character-forward and line cases cannot work
  // without one and give up.
  const PDFTextLine* line = lineIndex >= 0 ? (*lines)[size_t(lineIndex)].get() : nullptr;
  const auto at = [](int32_t page, int32_t word, int32_t offset) {
    return PDFTextPosition::Create(page, word, offset);
  };
  // The end of a word: before the separator that ends it without a space.
  const auto wordEnd = [&](int32_t word) {
    const PDFTextWordPart* last = LastPartOf(*lines, word);
    // The -1 tells CharacterBack that the page has no such word.
    if (!last) return -1;
    return PartEnd(*last) - (last->WordEnded() ? 0 : 1);
  };
  switch (direction) {
    case PDFCaretDirection::CharacterBack: {
      if (o > 0) return at(n, w, o - 1);
      // Words count from 1, so this is the start of the page's first word and the step goes to the
      // end of an earlier page.
      if (w < 2) {
        const int32_t page = pageWithText(n, -1);
        if (page < 0) return {};
        // Not null, because pageWithText returns only pages that have at least one part.
        const PDFTextWordPart* last = LastPartOfPage(*linesOf(page));
        return at(page, last->WordIndex(), PartEnd(*last));
      }
      const int32_t end = wordEnd(w - 1);
      return end < 0 ? PDFTextPosition{} : at(n, w - 1, end);
    }
    case PDFCaretDirection::CharacterForward: {
      if (!line) return {};
      const PDFTextWordPart* part = PartOf(*line, from.Position);
      if (!part) return {};
      const PDFTextWordPart* wordLast = LastPartOf(*lines, w);
      // Either the part has characters left or the word goes on in a later part, so the next
      // offset still belongs to this word.
      if (o < PartEnd(*part) || wordLast != part) return at(n, w, o + 1);
      if (part == LastPartOfPage(*lines)) {
        const int32_t page = pageWithText(n, 1);
        return page < 0 ? PDFTextPosition{} : at(page, 1, 0);
      }
      // Where no space separates the words, the end of this one and offset 0 of the next are the
      // same spot. Going to offset 1 makes the key press visibly move the caret.
      return at(n, w + 1, part->WordEnded() ? 0 : 1);
    }
    case PDFCaretDirection::LineDown: {
      if (!line) return {};
      if (size_t(lineIndex) + 1 < lines->Count()) {
        // The lookup uses the coordinates where the run of vertical moves began, so passing
        // through a short line does not lose the column.
        const PDFPageTextPosition p =
            (*lines)[size_t(lineIndex) + 1]->FindPosition(startCoordinates);
        if (p.IsValid()) return PDFTextPosition::Create(n, p);
      }
      const int32_t page = pageWithText(n, 1);
      if (page < 0) return {};
      for (const auto& next : *linesOf(page))
        if (!next->WordPartList().empty())
          return PDFTextPosition::Create(page, next->FindPosition(startCoordinates));
      return {};
    }
    case PDFCaretDirection::LineUp: {
      if (!line) return {};
      if (lineIndex > 0) {
        // Suppose a word wraps at offset 4 and the line above answers with 4. LineOf gives that
        // position to the caret's own line, so the caret would not move up; 3 is the last offset
        // that belongs above.
        PDFPageTextPosition p = (*lines)[size_t(lineIndex) - 1]->FindPosition(startCoordinates);
        // The end of a word that goes on in the caret's line belongs to that line.
        if (p.IsValid() && line->Contains(p) && p.Offset > 0) --p.Offset;
        if (p.IsValid()) return PDFTextPosition::Create(n, p);
      }
      const int32_t page = pageWithText(n, -1);
      if (page < 0) return {};
      const PDFTextLineList& previous = *linesOf(page);
      for (size_t i = previous.Count(); i-- > 0;)
        if (!previous[i]->WordPartList().empty())
          return PDFTextPosition::Create(page, previous[i]->FindPosition(startCoordinates));
      return {};
    }
    case PDFCaretDirection::NextWord: {
      // After the page's last word the step goes to the next page with text, and on the last such
      // page to the end of the word.
      if (w < LastWordIndex(*lines)) return at(n, w + 1, 0);
      const int32_t page = pageWithText(n, 1);
      if (page >= 0) return at(page, 1, 0);
      const PDFTextWordPart* last = LastPartOf(*lines, w);
      return last ? at(n, w, PartEnd(*last)) : PDFTextPosition{};
    }
    case PDFCaretDirection::PreviousWord: {
      // Inside a word the first step goes to that word's start; the previous word comes with the
      // next step.
      if (o > 0) return at(n, w, 0);
      if (w > 1) return at(n, w - 1, 0);
      const int32_t page = pageWithText(n, -1);
      if (page < 0) return {};
      return at(page, LastWordIndex(*linesOf(page)), 0);
    }
    case PDFCaretDirection::LineStart: {
      if (!line || line->WordPartList().empty()) return {};
      const PDFTextWordPart& first = *line->WordPartList().front();
      // The line's first word may have begun on the line above, and offset 0 would then put the
      // caret up there; the wrap offset is where it starts on this line.
      return at(n, first.WordIndex(), first.WrapOffset());
    }
    case PDFCaretDirection::LineEnd: {
      if (!line || line->WordPartList().empty()) return {};
      const PDFTextWordPart& last = *line->WordPartList().back();
      return at(n, last.WordIndex(), PartEnd(last));
    }
    case PDFCaretDirection::DocumentStart: {
      const int32_t page = pageWithText(-1, 1);
      return page < 0 ? PDFTextPosition{} : at(page, 1, 0);
    }
    case PDFCaretDirection::DocumentEnd: {
      const int32_t page = pageWithText(pages->Count(), -1);
      if (page < 0) return {};
      const PDFTextWordPart* last = LastPartOfPage(*linesOf(page));
      return at(page, last->WordIndex(), PartEnd(*last));
    }
  }
  return {};
}

// Turns the open end of a range into a definite position. Word index 0 stands for the page's edge,
// and a negative offset for an end not given.
PDFTextPosition PDFViewerSelectionController::RealPosition(int32_t pageIndex,
                                                           PDFPageTextPosition position, bool end) {
  PDFViewerDocumentState* state = viewer_ ? viewer_->ViewerDocumentState() : nullptr;
  PDFViewerPageContent* content = state ? state->PageContent(pageIndex) : nullptr;
  if (!content) return {};
  // A complete position is used as it is, without checking it against the page's words.
  if (position.WordIndex > 0 && position.Offset >= 0)
    return PDFTextPosition::Create(pageIndex, position);
  const PDFTextLineList& lines = content->TextLineList();
  if (!end) {
    const PDFTextWordPart* first = FirstPartOfPage(lines);
    return first ? PDFTextPosition::Create(pageIndex, first->WordIndex(), first->WrapOffset())
                 : PDFTextPosition{};
  }
  const PDFTextWordPart* last =
      position.WordIndex > 0 ? LastPartOf(lines, position.WordIndex) : LastPartOfPage(lines);
  return last ? PDFTextPosition::Create(pageIndex, last->WordIndex(), PartEnd(*last))
              : PDFTextPosition{};
}

void PDFViewerSelectionController::StepCaret(PDFCaretDirection direction) {
  const PDFTextPosition target = CaretTarget(caret_.Position, direction, caret_.StartCoordinates);
  if (!target.IsValid()) return;
  const bool vertical =
      direction == PDFCaretDirection::LineDown || direction == PDFCaretDirection::LineUp;
  PDFDocumentCaret caret = PlaceCaret(target);
  // Line moves keep the column they started from; any other move sets a new one at the caret's new
  // place.
  caret.StartCoordinates = vertical ? caret_.StartCoordinates : caret.ViewData.TopPoint;
  if (caret.IsValid()) SetCaret(caret);
}

void PDFViewerSelectionController::MoveCaret(PDFCaretDirection direction) {
  // Turned before anything else, so that the back and forward tests below work on directions in
  // the page and not on the screen.
  direction = TurnWithView(direction);
  if (auto* text = dynamic_cast<PDFTextSelection*>(selection_.get());
      text && !text->Ranges().empty()) {
    const bool back =
        direction == PDFCaretDirection::CharacterBack || direction == PDFCaretDirection::LineUp;
    const bool forward = direction == PDFCaretDirection::LineDown ||
                         direction == PDFCaretDirection::CharacterForward;
    // These four moves first collapse the selection to its start or end. Word, line-edge and
    // document moves skip this and step from the caret.
    if (back || forward) {
      const PDFPageTextRange& range = back ? text->Ranges().front() : text->Ranges().back();
      const PDFPageTextPosition position = range.WholePage
                                               ? PDFPageTextPosition::Create(0, back ? 0 : -1)
                                               : (back ? range.StartPosition : range.EndPosition);
      // range refers into the current selection, so the position has to be worked out before
      // SetSelection(nullptr) lets that selection go.
      const PDFTextPosition caret = RealPosition(range.PageIndex, position, forward);
      SetCaretPosition(caret);
      SetSelection(nullptr);
      // For a character move the collapse is the whole effect; a line move goes on to step from
      // the collapsed caret.
      if (direction == PDFCaretDirection::CharacterBack ||
          direction == PDFCaretDirection::CharacterForward)
        return;
    }
  }
  if (!caret_.IsValid()) return;
  StepCaret(direction);
  // The selection goes even if the caret had nowhere to move.
  SetSelection(nullptr);
}

void PDFViewerSelectionController::ExtendSelection(PDFCaretDirection direction) {
  direction = TurnWithView(direction);
  if (!caret_.IsValid()) return;
  // The anchor has to be taken before the caret steps, or the step would be missing from the
  // selection. It is kept while a selection exists, so repeated keys grow or shrink the same one.
  if (!selection_ || !text_.StartTextPosition.IsValid()) text_.StartTextPosition = caret_.Position;
  StepCaret(direction);
  if (!caret_.IsValid()) return;
  const PDFPageTextRanges ranges = RangesBetween(text_.StartTextPosition, caret_.Position);
  // The caret has come back to the anchor, so nothing is left to select. The next extension takes
  // its anchor from the caret, which is the same place.
  if (ranges.empty() ||
      (ranges.size() == 1 && ranges[0].StartPosition.IsSame(ranges[0].EndPosition)))
    SetSelection(nullptr);
  else
    Select(ranges);
  MakeCaretVisible();
}

void PDFViewerSelectionController::MakeCaretVisible() {
  if (!OnMakeRectVisible || !caret_.IsValid()) return;
  const PDFDocumentCaretViewData& view = caret_.ViewData;
  const core::PointF p = view.TopPoint;
  // How far a tilted caret leans sideways; 0 for an upright one.
  const float width = view.Height * std::sin(view.Angle);
  // Page coordinates grow upwards, so the bottom is the top minus the height: a caret of height 12
  // at (100, 700) spans 688 to 700. A negative lean would swap left and right, hence the
  // normalising.
  OnMakeRectVisible(caret_.Position.PageIndex,
                    NormalizedRect({p.X, p.Y - view.Height, p.X + width, p.Y}));
}

// Returns true for the keys handled here, even if the caret could not move, and false for others
// so the caller can use them. Ctrl makes no difference to Up and Down.
bool PDFViewerSelectionController::KeyDown(PDFViewerKey key, PDFViewerShiftState shift) {
  const bool ctrl = shift.Ctrl;
  PDFCaretDirection direction;
  switch (key) {
    case PDFViewerKey::Left:
      direction = ctrl ? PDFCaretDirection::PreviousWord : PDFCaretDirection::CharacterBack;
      break;
    case PDFViewerKey::Right:
      direction = ctrl ? PDFCaretDirection::NextWord : PDFCaretDirection::CharacterForward;
      break;
    case PDFViewerKey::Up:
      direction = PDFCaretDirection::LineUp;
      break;
    case PDFViewerKey::Down:
      direction = PDFCaretDirection::LineDown;
      break;
    case PDFViewerKey::Home:
      direction = ctrl ? PDFCaretDirection::DocumentStart : PDFCaretDirection::LineStart;
      break;
    case PDFViewerKey::End:
      direction = ctrl ? PDFCaretDirection::DocumentEnd : PDFCaretDirection::LineEnd;
      break;
    default:
      return false;
  }
  if (shift.Shift)
    ExtendSelection(direction);
  else
    MoveCaret(direction);
  return true;
}

}  // namespace qv::pdf
