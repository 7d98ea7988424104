// The PDF export options dialog's logic.
#include "apps/docs/dialogs/pdf_export_dialog.h"

#include <algorithm>
#include <vector>

#include "pdf/writers/export/export_entry.h"
#include "platform/printing/page_ranges.h"

namespace qv::apps::docs {

namespace {

// Page numbers (from 1) written as ranges: consecutive runs of three or more as "a-b".
core::String PdfExportPagesText(const std::vector<int32_t>& pages) {
  core::String text;
  for (size_t i = 0; i < pages.size();) {
    size_t j = i + 1;
    while (j < pages.size() && pages[j] == pages[j - 1] + 1) ++j;
    if (!text.empty()) text += u",";
    text += core::IntToStr(pages[i]);
    if (j - i >= 3) {
      text += u"-" + core::IntToStr(pages[j - 1]);
    } else if (j - i == 2) {
      text += u"," + core::IntToStr(pages[i + 1]);
    }
    i = j;
  }
  return text;
}

}  // namespace

PdfExportDialog::PdfExportDialog(const pdf::PSPDFReportExportOptions& options, int32_t pageCount,
                                 int32_t currentPage)
    : pageCount_(std::max(pageCount, 1)),
      currentPage_(std::clamp(currentPage, 1, std::max(pageCount, 1))),
      embedFonts_(options.EmbedFonts),
      compress_(options.CompressStreams),
      openAfter_(options.OpenDocumentAfterExport) {
  switch (options.PageRangeInfo.Ranges) {
    case pdf::PageRanges::prCurrent:
      range_ = Range::Current;
      break;
    case pdf::PageRanges::prRange:
      range_ = Range::Pages;
      pagesText_ = PdfExportPagesText(options.PageRangeInfo.PageIndexes);
      break;
    default:
      range_ = Range::All;
  }
}

core::String PdfExportDialog::Validate() const {
  if (range_ != Range::Pages) return {};
  std::vector<int32_t> pages;
  if (!platform::printing::ParsePageRanges(pagesText_, pageCount_, pages) || pages.empty())
    return u"Enter page numbers and page ranges from 1 to " + core::IntToStr(pageCount_) +
           u", separated by commas (for example 1-3,5).";
  return {};
}

bool PdfExportDialog::Accept(pdf::PSPDFReportExportOptions& options, core::String& message) const {
  message = Validate();
  if (!message.empty()) return false;
  options.EmbedFonts = embedFonts_;
  options.CompressStreams = compress_;
  options.OpenDocumentAfterExport = openAfter_;
  pdf::PSPrintPageRangeInfo& info = options.PageRangeInfo;
  info.PageIndexes.clear();
  switch (range_) {
    case Range::All:
      info.Ranges = pdf::PageRanges::prAll;
      break;
    case Range::Current:
      info.Ranges = pdf::PageRanges::prCurrent;
      break;
    case Range::Pages: {
      info.Ranges = pdf::PageRanges::prRange;
      std::vector<int32_t> pages;
      platform::printing::ParsePageRanges(pagesText_, pageCount_, pages);
      for (int32_t index : pages) info.PageIndexes.push_back(index + 1);
      break;
    }
  }
  return true;
}

}  // namespace qv::apps::docs
