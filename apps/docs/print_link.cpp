/*
 * Keeps a private copy of the document laid out for printing, and answers page counts, sizes,
 * positions and painting from it. The first query makes the copy, formats it and sets up a
 * painter; later queries reuse them until the model reports the end of an update or is cleared.
 * While holds are counted, such a change only marks the layout stale, and the last release drops
 * it. Page indexes start at zero.
 */
#include "apps/docs/print_link.h"

#include <algorithm>

#include "platform/printing/print_job.h"
#include "wordprocessor/layout/painting/document_layout_painter.h"
#include "wordprocessor/layout/positions/document_layout_position.h"
#include "wordprocessor/layout/printing/document_printer.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/base/document_layout_hold.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::apps::docs {

namespace {

constexpr double kMmPerInch = 25.4;

}  // namespace

PrintLink::PrintLink(wp::DocumentModel& model) : model_(model) {
  endUpdateToken_ = model_.OnEndDocumentUpdate.Add([this](void*, wp::EventArgs&) { Invalidate(); });
  clearedToken_ = model_.OnDocumentCleared.Add([this](void*, wp::EventArgs&) { Invalidate(); });
}

// The handlers capture this object, so they must go with it; the model has to be alive still.
PrintLink::~PrintLink() {
  model_.OnEndDocumentUpdate.Remove(endUpdateToken_);
  model_.OnDocumentCleared.Remove(clearedToken_);
}

// Drops the painter before the layout it paints from, and the layout before the copy it was made
// from. The next query builds all three again.
void PrintLink::Invalidate() {
  if (holds_ > 0) {
    stale_ = true;
    return;
  }
  stale_ = false;
  painter_.reset();
  layout_.reset();
  copy_.reset();
}

// Holds nest. The layout is built before the count rises, so a failure there leaves no hold
// behind.
void PrintLink::HoldLayout() {
  Layout();
  ++holds_;
}

// With two holds and an edit in between, the first release keeps the old pages; the second brings
// the count to 0, so Invalidate really clears them.
void PrintLink::ReleaseLayout() {
  if (holds_ == 0) return;
  if (--holds_ == 0 && stale_) Invalidate();
}

// The returned reference lasts until the next Invalidate that finds no hold.
wp::DocumentLayout& PrintLink::Layout() {
  if (layout_) return *layout_;
  painter_.reset();
  copy_.reset();
  stale_ = false;
  std::unique_ptr<wp::DocumentModel> copy;
  {
    // The copy reads the whole document, as the editor's background layout does.
    const wp::DocumentLayoutHold hold(model_);
    // Formatting below works on the copy alone, so the hold ends with this block.
    copy = model_.CreateDocumentModelForExport(nullptr);
  }
  // Hidden text that is not printed is not laid out either, so it leaves no gap.
  copy->FormattingMarkVisibilityOptions().SetShowHiddenText(options_.PrintHiddenText);
  wp::BrickDocumentPrinter printer(*copy);
  printer.Format();
  std::unique_ptr<wp::DocumentLayout> layout = printer.TakeDocumentLayout();
  auto painter = std::make_unique<wp::DocumentLayoutPainter>(*layout);
  wp::LayoutPaintOptions& options = painter->Options();
  options.ShowFormattingMarks = false;
  // Must match the setting the copy was laid out with.
  options.ShowHiddenText = options_.PrintHiddenText;
  options.ShowFieldShading = false;
  options.ShowBookmarks = false;
  options.ShowHeaderFooterFrames = false;
  options.Selection.clear();
  options.PaperArgb = 0xFFFFFFFF;
  // The members are set only once everything has succeeded, so an exception leaves no half-built
  // layout.
  copy_ = std::move(copy);
  layout_ = std::move(layout);
  painter_ = std::move(painter);
  return *layout_;
}

// Reports 1 even for a layout without pages, where PageAt throws.
int32_t PrintLink::PageCount() {
  return std::max(1, Layout().Pages.Count());
}

double PrintLink::LayoutUnitsPerInch() {
  const wp::DocumentLayoutUnitConverter* converter = Layout().UnitConverter();
  return converter ? converter->Dpi() : 300.0;
}

// Clamps the index: of 3 pages, -1 gives the first and 7 the last.
wp::Page& PrintLink::PageAt(int32_t index) {
  wp::DocumentLayout& layout = Layout();
  if (layout.Pages.Count() == 0) throw core::Exception(u"The document has no pages.");
  return *layout.Pages[std::clamp(index, 0, layout.Pages.Count() - 1)];
}

int32_t PrintLink::PageWidth(int32_t index) {
  const wp::Page& page = PageAt(index);
  return page.Bounds.Right - page.Bounds.Left;
}

int32_t PrintLink::PageHeight(int32_t index) {
  const wp::Page& page = PageAt(index);
  return page.Bounds.Bottom - page.Bounds.Top;
}

// For example, 2550 units at 300 per inch are 8.5 inches, or 215.9 mm.
double PrintLink::PageWidthMm(int32_t index) {
  return PageWidth(index) * kMmPerInch / LayoutUnitsPerInch();
}

double PrintLink::PageHeightMm(int32_t index) {
  return PageHeight(index) * kMmPerInch / LayoutUnitsPerInch();
}

// The first area that has a section decides; without one, the page's shape does, a square counting
// as portrait.
bool PrintLink::PageLandscape(int32_t index) {
  wp::Page& page = PageAt(index);
  for (wp::PageArea* area : page.Areas())
    if (wp::Section* section = area->GetSection()) return section->Page().Landscape();
  return PageWidth(index) > PageHeight(index);
}

int32_t PrintLink::PageOf(int32_t logPosition) {
  wp::DocumentLayout& layout = Layout();
  const int32_t count = layout.Pages.Count();
  if (count == 0) return 0;
  // The layout belongs to the copy, so the position is looked up in the copy's main part, not the
  // model's.
  auto* story = static_cast<wp::PieceTable*>(copy_->MainPart());
  const std::unique_ptr<wp::DocumentLayoutPosition> position =
      layout.CreateLayoutPosition(story, std::max(0, logPosition), -1);
  if (!position->Update(layout.Pages, wp::DocumentLayoutDetailsLevel::Page) || !position->Page)
    return logPosition <= 0 ? 0 : count - 1;
  for (int32_t i = 0; i < count; ++i)
    if (layout.Pages[i] == position->Page) return i;
  return count - 1;
}

void PrintLink::DrawPage(int32_t index, platform::graphics::Canvas& canvas,
                         const wp::PagePaintPlacement& placement) {
  wp::Page& page = PageAt(index);
  painter_->PaintPage(page, canvas, placement);
}

// The offsets cancel the page's own corner: at 600 dpi over 300 units per inch the scale is 2, so
// a left edge at 100 gives -200 for an origin of 0.
wp::PagePaintPlacement PrintLink::PlacementFor(int32_t index, double dpi, double originX,
                                               double originY) {
  const wp::Page& page = PageAt(index);
  const double scale = dpi / LayoutUnitsPerInch();
  return {scale, originX - page.Bounds.Left * scale, originY - page.Bounds.Top * scale, {}};
}

// Of 3 pages, a request for {0, 9} prints {0}, and {9} alone returns false.
bool PrintLink::Print(platform::printing::PrintJob& job, const std::vector<int32_t>& pages) {
  const int32_t count = PageCount();
  std::vector<int32_t> list;
  for (int32_t index : pages)
    if (index >= 0 && index < count) list.push_back(index);
  if (list.empty() && !pages.empty()) return false;  // only pages the document does not have
  // One version of the document for the whole job, whatever is edited while it prints.
  HoldLayout();
  // Releases the hold on every way out, exceptions included.
  struct Release {
    PrintLink& Link;
    ~Release() { Link.ReleaseLayout(); }
  } release{*this};
  return platform::printing::PrintPageSequence(
      job, list, count,
      [this](int32_t index, double& widthMm, double& heightMm) {
        widthMm = PageWidthMm(index);
        heightMm = PageHeightMm(index);
      },
      [this](int32_t index, platform::graphics::Canvas& canvas, double dpi) {
        DrawPage(index, canvas, PlacementFor(index, dpi));
      },
      OnProgress);
}

}  // namespace qv::apps::docs
