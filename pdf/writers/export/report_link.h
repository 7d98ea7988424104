// The report link the export writer exports: a document as paginated report pages that it
// paints onto the PDF report canvas, one page at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/geometry.h"
#include "core/strings.h"

namespace qv::pdf {

class PSPDFReportRenderCanvas;
class PSPDFReportExportOptions;

enum class ReportLinkCapability : uint8_t { rlcExportToPDF = 1 };

class BaseReportLink {
 public:
  BaseReportLink();
  virtual ~BaseReportLink();
  BaseReportLink(const BaseReportLink&) = delete;
  BaseReportLink& operator=(const BaseReportLink&) = delete;

  // The link's capabilities (ReportLinkCapability bits).
  virtual uint32_t Capabilities() const {
    return static_cast<uint32_t>(ReportLinkCapability::rlcExportToPDF);
  }
  bool CanExportToPDF() const;
  virtual int32_t PageCount() const = 0;
  // 1-based.
  virtual int32_t CurrentPage() const { return 1; }
  // The size of a page in report units.
  virtual core::Size PageSize(int32_t pageIndex) const = 0;
  virtual int32_t UnitsPerInch() const = 0;
  // The report document's creation date (days since 1899-12-30; 0 = not set).
  virtual double CreationDate() const { return 0; }
  virtual void RebuildReport() {}
  // Called right after the rebuild of an export.
  virtual void PrepareExport() {}
  // Paints page pageIndex onto the canvas in report units within pageBounds.
  virtual void RenderPage(PSPDFReportRenderCanvas& canvas, const core::Rect& pageBounds,
                          int32_t pageIndex, int32_t continuousPageIndex, int32_t zoomFactor) = 0;

  // The link's own export options, kept between exports.
  PSPDFReportExportOptions& PDFExportOptions();
  bool IsCurrentLink = false;
  // The component printer's before-export notification: clearing allow stops the export.
  std::function<void(BaseReportLink& link, const core::String& fileName,
                     PSPDFReportExportOptions& options, bool& allow)>
      OnBeforeExportToPDF;

 private:
  std::unique_ptr<PSPDFReportExportOptions> options_;
};

}  // namespace qv::pdf
