// The viewer's document and its view state.
#include "pdf/viewer/document_state.h"

#include <algorithm>

#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/render/graphics_device.h"
#include "pdf/viewer/viewer_base.h"

namespace qv::pdf {

PDFViewerCustomDocumentState::PDFViewerCustomDocumentState(PDFDocument& document,
                                                           PDFDocumentCustomViewer* viewer)
    : PDFDocumentState(document), viewer_(viewer) {}

// Zoom 150 with screen scale 2 gives 150 * 2 / 100 = 3 on both axes. Without a viewer the scale is
// 1. Screen resolution is not included; CreateRenderParameters adds it.
core::PointF PDFViewerCustomDocumentState::ScaleFactor() const {
  if (!viewer_) return {1, 1};
  const float f = viewer_->ZoomFactor() * viewer_->ScreenScale() / 100.0f;
  return {f, f};
}

// Dividing by the scale keeps the tolerance the same size on screen: at scale 2 it is 7.5 by 2.5,
// at scale 1 it is 15 by 5.
core::PointF PDFViewerCustomDocumentState::TextExpansionFactor() const {
  const core::PointF s = ScaleFactor();
  return {15 / s.X, 5 / s.Y};
}

void PDFViewerCustomDocumentState::SetHandTool(bool value) {
  if (value == handTool_) return;
  // Stored before the viewer is told, so a handler that asks HandTool() gets the new value.
  // Setting the same value again notifies nobody.
  handTool_ = value;
  if (viewer_) viewer_->DoHandToolChanged();
}

void PDFViewerCustomDocumentState::CalculateScreenFactors() {
  // At 96 DPI the factor is 96 / 72, about 1.33 pixels per point, the same as the initial value.
  documentToViewerFactor_ = {dpi_.X / 72, dpi_.Y / 72};
}

// One factor serves both axes, taken from X. Only rotation and scale are filled in; canvas and
// rectangle are left to the caller.
std::unique_ptr<PDFRenderParameters> PDFViewerCustomDocumentState::CreateRenderParameters() const {
  auto parameters = std::make_unique<PDFRenderParameters>();
  parameters->Rotation = RotationAngle();
  parameters->ScaleFactor = ScaleFactor().X * documentToViewerFactor_.X;
  return parameters;
}

namespace {

core::RectF ViewerPageBounds(const PDFDocumentCustomViewerPage& page) {
  const core::Rect b = page.Bounds();
  return {float(b.Left), float(b.Top), float(b.Right), float(b.Bottom)};
}

}  // namespace

// The reverse of ToViewerRect: both pass the same resolution, scale, page bounds and rotation, and
// these must stay matched for a round trip to return to its start. A viewer page without a
// document page gives an empty rectangle.
core::RectF PDFViewerCustomDocumentState::ToDocumentRect(const PDFDocumentCustomViewerPage& page,
                                                         const core::RectF& r) const {
  if (!page.DocumentPage()) return {};
  return page.DocumentPage()->FromUserSpace(r, dpi_, ScaleFactor(), ViewerPageBounds(page),
                                            RotationAngle());
}

core::RectF PDFViewerCustomDocumentState::ToPageRect(const PDFDocumentCustomViewerPage& page,
                                                     const core::RectF& r) const {
  if (!page.DocumentPage()) return {};
  // The empty rectangle in place of the page's bounds is what leaves the page's position in the
  // viewer out of the result.
  return page.DocumentPage()->ToUserSpace(r, dpi_, ScaleFactor(), core::RectF{}, RotationAngle());
}

core::RectF PDFViewerCustomDocumentState::ToViewerRect(const PDFDocumentCustomViewerPage& page,
                                                       const core::RectF& r) const {
  if (!page.DocumentPage()) return {};
  return page.DocumentPage()->ToUserSpace(r, dpi_, ScaleFactor(), ViewerPageBounds(page),
                                          RotationAngle());
}

core::PointF PDFViewerCustomDocumentState::ToViewerPoint(const PDFDocumentCustomViewerPage& page,
                                                         core::PointF p) const {
  if (!page.DocumentPage()) return {};
  return page.DocumentPage()->ToUserSpace(p, dpi_, ScaleFactor(), ViewerPageBounds(page),
                                          RotationAngle());
}

// Undoes ToViewerPoint. The point {0, 0} is also the answer for a viewer page without a document
// page, so callers cannot tell the two apart by the result.
core::PointF PDFViewerCustomDocumentState::ToDocumentPoint(const PDFDocumentCustomViewerPage& page,
                                                           core::PointF p) const {
  if (!page.DocumentPage()) return {};
  return page.DocumentPage()->FromUserSpace(p, dpi_, ScaleFactor(), ViewerPageBounds(page),
                                            RotationAngle());
}

// True is returned in either case; while the viewer is being destroyed the pages are not touched.
bool PDFViewerCustomDocumentState::TryPackDocumentContent() {
  if (viewer_ && viewer_->IsDestroying()) return true;
  PDFPageList& pages = Pages();
  for (int32_t i = 0; i < pages.Count(); ++i) pages.GetPage(i)->PackResolvedData();
  return true;
}

PDFViewerCustomDocument::~PDFViewerCustomDocument() {
  // Loops over a copy, because a viewer that answers by calling RemoveSecondaryViewer would change
  // the list during the loop.
  for (PDFDocumentCustomViewer* viewer : std::vector(secondaryViewers_))
    viewer->DocumentDestroyed();
}

// The state is bound to the main viewer, so scale and hand tool follow that one and not the
// secondary viewers.
std::unique_ptr<PDFDocumentState> PDFViewerCustomDocument::CreateDocumentState() {
  return std::make_unique<PDFViewerCustomDocumentState>(*this, viewer_);
}

// The pointers are not owned. Null and repeated viewers are ignored, so each one is called once
// per clearing and a single removal is enough.
void PDFViewerCustomDocument::AddSecondaryViewer(PDFDocumentCustomViewer* viewer) {
  if (viewer && std::find(secondaryViewers_.begin(), secondaryViewers_.end(), viewer) ==
                    secondaryViewers_.end())
    secondaryViewers_.push_back(viewer);
}

void PDFViewerCustomDocument::RemoveSecondaryViewer(PDFDocumentCustomViewer* viewer) {
  std::erase(secondaryViewers_, viewer);
}

void PDFViewerCustomDocument::DoClearing() {
  // Secondary viewers come before the early return below, so they drop their renderers even when
  // the main viewer is absent or being destroyed. The list is copied here too.
  for (PDFDocumentCustomViewer* viewer : std::vector(secondaryViewers_))
    if (!viewer->IsDestroying()) viewer->RecreateRenderer();
  if (!viewer_ || viewer_->IsDestroying()) return;
  viewer_->DoDocumentClearing();
  viewer_->RecreateRenderer();
}

}  // namespace qv::pdf
