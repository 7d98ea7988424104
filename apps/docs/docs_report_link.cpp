// The Docs report link of PDF export.
#include "apps/docs/docs_report_link.h"

#include <cmath>

#include "apps/docs/print_link.h"
#include "pdf/writers/export/report_canvas.h"
#include "wordprocessor/layout/painting/document_layout_painter.h"

namespace qv::apps::docs {

DocsReportLink::DocsReportLink(PrintLink& printLink) : link_(printLink) {}

int32_t DocsReportLink::PageCount() const {
  return link_.PageCount();
}

// The link counts pages from 0 and the report from 1: a caret on page index 2 gives 3.
int32_t DocsReportLink::CurrentPage() const {
  return CaretLogPosition ? link_.PageOf(CaretLogPosition()) + 1 : 1;
}

core::Size DocsReportLink::PageSize(int32_t pageIndex) const {
  return {link_.PageWidth(pageIndex), link_.PageHeight(pageIndex)};
}

// The report takes whole units, so the layout's value is rounded to the nearest one.
int32_t DocsReportLink::UnitsPerInch() const {
  return static_cast<int32_t>(std::lround(link_.LayoutUnitsPerInch()));
}

void DocsReportLink::RebuildReport() {
  link_.Layout();
}

// Placing the page at the layout's own units per inch keeps the drawing in the scale PageSize
// reports. The last two arguments do not affect the drawing.
void DocsReportLink::RenderPage(pdf::PSPDFReportRenderCanvas& canvas, const core::Rect& pageBounds,
                                int32_t pageIndex, int32_t, int32_t) {
  link_.DrawPage(
      pageIndex, canvas,
      link_.PlacementFor(pageIndex, link_.LayoutUnitsPerInch(), pageBounds.Left, pageBounds.Top));
}

}  // namespace qv::apps::docs
