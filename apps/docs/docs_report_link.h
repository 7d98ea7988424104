// The Docs document as the PDF export writer's report: the print link's pages in layout
// units (with their units per inch), the current page from the caret, and each page painted
// through the page painter onto the export canvas, so text stays text and pictures become
// images.
#pragma once

#include <cstdint>
#include <functional>

#include "pdf/writers/export/report_link.h"

namespace qv::apps::docs {

class PrintLink;

class DocsReportLink : public pdf::BaseReportLink {
 public:
  explicit DocsReportLink(PrintLink& printLink);

  PrintLink& Link() const { return link_; }
  // The caret's log position in the main story, for the current page; unset: page 1.
  std::function<int32_t()> CaretLogPosition;

  int32_t PageCount() const override;
  // From 1: the page that shows the caret.
  int32_t CurrentPage() const override;
  core::Size PageSize(int32_t pageIndex) const override;
  int32_t UnitsPerInch() const override;
  // Lays the document out when it has changed since the last layout.
  void RebuildReport() override;
  // The page with its top-left corner at the bounds' (one report unit a layout unit).
  void RenderPage(pdf::PSPDFReportRenderCanvas& canvas, const core::Rect& pageBounds,
                  int32_t pageIndex, int32_t continuousPageIndex, int32_t zoomFactor) override;

 private:
  PrintLink& link_;
};

}  // namespace qv::apps::docs
