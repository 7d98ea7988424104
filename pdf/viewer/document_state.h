// The document a viewer shows and its view state: scale, screen resolution, rotation and
// hand tool, with the conversions between viewer pixels and page space.
#pragma once

#include <memory>
#include <vector>

#include "core/geometry.h"
#include "pdf/model/content/view_state.h"
#include "pdf/model/document.h"

namespace qv::pdf {

class PDFDocumentCustomViewer;
class PDFDocumentCustomViewerPage;
struct PDFRenderParameters;

class PDFViewerCustomDocumentState : public PDFDocumentState {
 public:
  PDFViewerCustomDocumentState(PDFDocument& document, PDFDocumentCustomViewer* viewer);

  PDFDocumentCustomViewer* Viewer() const { return viewer_; }
  // The zoom factor (per cent) times the screen scale, over 100, on both axes.
  core::PointF ScaleFactor() const;
  // 15 viewer pixels across and 5 down in page units: the hit tests' tolerance.
  core::PointF TextExpansionFactor() const;
  core::PointF DocumentToViewerFactor() const { return documentToViewerFactor_; }
  core::PointF DPI() const { return dpi_; }
  bool HandTool() const { return handTool_; }
  void SetHandTool(bool value);
  // DocumentToViewerFactor := DPI / 72 per axis.
  void CalculateScreenFactors();
  // Parameters of a drawing at the state's rotation and scale, owned by the caller.
  std::unique_ptr<PDFRenderParameters> CreateRenderParameters() const;

  core::RectF ToDocumentRect(const PDFDocumentCustomViewerPage& page, const core::RectF& r) const;
  // Page space to pixels from the page's own top-left corner.
  core::RectF ToPageRect(const PDFDocumentCustomViewerPage& page, const core::RectF& r) const;
  core::RectF ToViewerRect(const PDFDocumentCustomViewerPage& page, const core::RectF& r) const;
  core::PointF ToViewerPoint(const PDFDocumentCustomViewerPage& page, core::PointF p) const;
  core::PointF ToDocumentPoint(const PDFDocumentCustomViewerPage& page, core::PointF p) const;

  // Lets the pages release what they keep of their content, unless the viewer is going.
  bool TryPackDocumentContent();

 private:
  PDFDocumentCustomViewer* viewer_;
  core::PointF documentToViewerFactor_{96.0f / 72.0f, 96.0f / 72.0f};
  core::PointF dpi_{96, 96};
  bool handTool_ = false;
};

// A document bound to the viewer that shows it: its state is the viewer's, and its
// clearing replaces the viewer's renderer so nothing of the old content survives.
class PDFViewerCustomDocument : public PDFDocument {
 public:
  explicit PDFViewerCustomDocument(PDFDocumentCustomViewer* viewer) : viewer_(viewer) {}
  ~PDFViewerCustomDocument() override;
  PDFDocumentCustomViewer* Viewer() const { return viewer_; }
  // Other viewers showing the document (the thumbnails): they too replace their renderers
  // when it clears, so that no task of theirs renders a page of the old content.
  void AddSecondaryViewer(PDFDocumentCustomViewer* viewer);
  void RemoveSecondaryViewer(PDFDocumentCustomViewer* viewer);

 protected:
  std::unique_ptr<PDFDocumentState> CreateDocumentState() override;
  void DoClearing() override;

 private:
  PDFDocumentCustomViewer* viewer_;
  std::vector<PDFDocumentCustomViewer*> secondaryViewers_;
};

}  // namespace qv::pdf
