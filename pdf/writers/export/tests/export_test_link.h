// A report link for tests: pages of a given size in report units (96 per inch), painted by
// a callback onto the export canvas.
#pragma once

#include <functional>
#include <stdexcept>
#include <vector>

#include "pdf/writers/export/report_canvas.h"
#include "pdf/writers/export/report_link.h"

namespace qv::pdf::test {

// Feeds an export with pages painted by a test's callback and keeps a record of the calls.
// RenderPage stores the page index before painting, so a painter that throws still leaves its page
// in rendered_.
class CallbackReportLink : public BaseReportLink {
 public:
  using Painter = std::function<void(PSPDFReportRenderCanvas& canvas, int32_t pageIndex)>;
  // The default size is 8.5 by 11 inches: 816 / 96 and 1056 / 96.
  CallbackReportLink(int32_t pages, Painter painter, core::Size pageSize = {816, 1056})
      : pages_(pages), painter_(std::move(painter)), pageSize_(pageSize) {}

  int32_t PageCount() const override { return pages_; }
  int32_t CurrentPage() const override { return current_; }
  core::Size PageSize(int32_t) const override { return pageSize_; }
  int32_t UnitsPerInch() const override { return 96; }
  double CreationDate() const override { return created_; }
  void RebuildReport() override { ++rebuilds_; }
  void RenderPage(PSPDFReportRenderCanvas& canvas, const core::Rect&, int32_t pageIndex, int32_t,
                  int32_t) override {
    rendered_.push_back(pageIndex);
    // A null painter gives blank pages; calling an empty std::function would throw.
    if (painter_) painter_(canvas, pageIndex);
  }
  uint32_t Capabilities() const override { return canExport_ ? 1u : 0u; }

  // Rendering does not move this; it stays at 1 until a test sets it.
  int32_t current_ = 1;
  double created_ = 0;
  bool canExport_ = true;
  int32_t rebuilds_ = 0;
  std::vector<int32_t> rendered_;

 private:
  int32_t pages_;
  Painter painter_;
  core::Size pageSize_;
};

}  // namespace qv::pdf::test
