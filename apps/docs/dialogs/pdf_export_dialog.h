// The PDF export options dialog's logic, without Qt: the pages to export (all, the current
// page or ranges such as "1-3,5"), whether fonts are embedded, streams compressed and the
// file opened after the export. It loads an options object and, on OK, saves the choices
// into the same object.
#pragma once

#include <cstdint>

#include "core/strings.h"

namespace qv::pdf {
class PSPDFReportExportOptions;
}

namespace qv::apps::docs {

class PdfExportDialog {
 public:
  enum class Range : uint8_t { All, Current, Pages };

  // `pageCount` pages, the current one `currentPage` (from 1).
  PdfExportDialog(const pdf::PSPDFReportExportOptions& options, int32_t pageCount,
                  int32_t currentPage);

  int32_t PageCount() const { return pageCount_; }
  int32_t CurrentPage() const { return currentPage_; }
  Range PageRange() const { return range_; }
  void SetPageRange(Range value) { range_ = value; }
  // The pages written as ranges ("1-3,5"); offered only for Pages.
  const core::String& PagesText() const { return pagesText_; }
  void SetPagesText(const core::String& value) { pagesText_ = core::Trim(value); }
  bool EmbedFonts() const { return embedFonts_; }
  void SetEmbedFonts(bool value) { embedFonts_ = value; }
  bool CompressStreams() const { return compress_; }
  void SetCompressStreams(bool value) { compress_ = value; }
  bool OpenAfterExport() const { return openAfter_; }
  void SetOpenAfterExport(bool value) { openAfter_ = value; }

  // The message OK shows instead of closing; empty when the choices are valid.
  core::String Validate() const;
  // OK: false with the message for invalid input; else the choices are saved into
  // `options`.
  bool Accept(pdf::PSPDFReportExportOptions& options, core::String& message) const;

 private:
  int32_t pageCount_;
  int32_t currentPage_;
  Range range_ = Range::All;
  core::String pagesText_;
  bool embedFonts_ = true;
  bool compress_ = false;
  bool openAfter_ = false;
};

}  // namespace qv::apps::docs
