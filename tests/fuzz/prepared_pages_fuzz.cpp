// Prepared-report trees (the store's "preparedreport" XML: page elements named by source
// page or stored whole, object elements named by alias or class, anchors, outline and
// logical page numbers) read back through the prepared-pages store over a small
// template's source page.
#include <algorithm>

#include "core/exception.h"
#include "core/stream.h"
#include "reports/engine/engine.h"
#include "reports/model/bands/band.h"
#include "reports/model/data/dataset.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/views/memo_view.h"
#include "reports/prepared/preview_pages.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/silent_dialogs.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qv::fuzz::CloseEveryDialog();
  qv::report::RegisterPreviewPages();
  qv::report::RegisterReportEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace report = qv::report;
  if (size > qv::fuzz::kMaxInputSize) return 0;
  report::Report owner;
  auto* page = new report::ReportPage(&owner);
  page->SetName(u"Page1");
  auto* band = new report::MasterData(page);
  band->SetName(u"MD");
  band->SetBounds(0, 10, 300, 20);
  auto* memo = new report::MemoView(band);
  memo->SetName(u"Memo1");
  memo->SetBounds(0, 0, 100, 20);
  auto& pages = static_cast<report::PreviewPages&>(*owner.PreviewPages());
  pages.AddSourcePage(page);
  try {
    qv::core::MemoryStream stream(data, size);
    pages.XMLDoc().LoadFromStream(stream);
  } catch (const qv::core::Exception&) {
    return 0;
  }
  try {
    const int32_t count = std::min(pages.Count(), 16);
    for (int32_t i = 0; i < count; ++i) {
      pages.GetPageSize(i);
      pages.GetPage(i);
      pages.CurPage = i;
      pages.GetLastY(0);
      pages.GetLastY(50);
      pages.BandExists(band);
      pages.GetLogicalPageNo();
      pages.GetLogicalTotalPages();
      int32_t column = 0;
      long double x = 0;
      pages.GetLastColumnPos(column, x);
      pages.CutObjects(1);
      pages.PasteObjects(10, 10);
    }
    pages.FindAnchor(u"a");
    pages.ShiftAnchors(0, 5);
    pages.DeleteAnchors(2);
    report::CustomOutline& outline = *pages.Outline();
    outline.LevelRoot();
    qv::core::String text;
    int32_t p = 0, top = 0;
    for (int32_t i = 0; i < std::min(outline.Count(), 8); ++i) outline.GetItem(i, text, p, top);
    outline.ShiftItems(outline.GetCurPosition(), 3);
    pages.ClearPageCache();
  } catch (const qv::core::Exception&) {
    // A damaged element is refused with the serializer's error.
  }
  return 0;
}
