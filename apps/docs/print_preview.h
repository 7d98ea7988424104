// The print preview of the Docs editor: the print link's pages in the platform's print
// preview window.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/ui/views/print_preview_window.h"
#include "platform/ui/views/report_preview_view.h"

namespace qv::apps::docs {

class DocsPrinting;
class PrintLink;

// The print link's pages for the preview view: sizes in pixels at 96 dpi (the view's 100 %),
// each page drawn at a zoom onto white paper with the print options.
class PrintPreviewSource : public platform::ui::ReportPreviewSource {
 public:
  static constexpr double kPixelsPerInch = 96;

  explicit PrintPreviewSource(PrintLink& link) : link_(link) {}
  PrintLink& Link() const { return link_; }

  int32_t PageCount() override;
  core::Size PageSize(int32_t index) override;
  platform::imaging::Bitmap DrawPage(int32_t index, double scale, bool thumbnail) override;

 private:
  PrintLink& link_;
};

// The print preview window over the print link (not owned; it must outlive the window).
class PrintPreviewForm : public platform::ui::PrintPreviewWindow {
 public:
  explicit PrintPreviewForm(PrintLink& link);
  ~PrintPreviewForm() override;

  PrintPreviewSource& Source() { return source_; }

  // Print opens the editor's print dialog and prints what it chooses, its current page the
  // page shown (not owned; null leaves Print disabled).
  void SetPrinting(DocsPrinting* printing);

 private:
  PrintPreviewSource source_;
};

}  // namespace qv::apps::docs
