// Report templates holding the cube's cross view and chart view with their stream
// properties ("Schema", "Memos", "MemoSizes", "ChartProp", "EMF"), read through the report
// loader; and prepared pages whose cross memos carry "Highlights" texts, read through the
// prepared-pages store over a source page with a cross view. A loaded cross view is laid
// out for the designer. Nothing may crash or hang.
#include <algorithm>

#include "core/exception.h"
#include "core/stream.h"
#include "olap/report/cross_memo.h"
#include "olap/report/cross_view.h"
#include "reports/engine/engine.h"
#include "reports/model/options/report_options.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/prepared/preview_pages.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/silent_dialogs.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qv::fuzz::CloseEveryDialog();
  qv::report::RegisterPreviewPages();
  qv::report::RegisterReportEngine();
  qv::olap::RegisterOlapReportObjects();
  return 0;
}

namespace {

void FuzzAsTemplate(const uint8_t* data, size_t size) {
  qv::report::Report report;
  report.GetEngineOptions().NewSilentMode = qv::report::foundation::SilentMode::ReThrow;
  try {
    qv::core::MemoryStream stream(data, size);
    report.LoadFromStream(stream);
  } catch (const qv::core::Exception&) {
    return;
  }
  for (qv::report::Component* c : report.AllObjects()) {
    auto* cross = dynamic_cast<qv::olap::CrossView*>(c);
    if (!cross) continue;
    try {
      cross->UpdateMemos();
      cross->DrawCross(nullptr, 0, 0, 1);
      qv::core::MemoryStream memos, sizes;
      cross->WriteMemos(memos);
      cross->WriteSizes(sizes);
    } catch (const qv::core::Exception&) {
    }
  }
}

void FuzzAsPreparedPages(const uint8_t* data, size_t size) {
  namespace report = qv::report;
  report::Report owner;
  auto* page = new report::ReportPage(&owner);
  page->SetName(u"Page1");
  auto* cross = new qv::olap::CrossView(page);
  cross->SetName(u"TolpCross1");
  auto& pages = static_cast<report::PreviewPages&>(*owner.PreviewPages());
  pages.AddSourcePage(page);
  try {
    qv::core::MemoryStream stream(data, size);
    pages.XMLDoc().LoadFromStream(stream);
    const int32_t count = std::min(pages.Count(), 8);
    for (int32_t i = 0; i < count; ++i)
      if (report::ReportPage* p = pages.GetPage(i))
        for (report::Component* c : p->AllObjects())
          if (auto* memo = dynamic_cast<qv::olap::MemoView*>(c)) (void)memo->HighlightsText();
  } catch (const qv::core::Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > qv::fuzz::kMaxInputSize) return 0;
  FuzzAsTemplate(data, size);
  FuzzAsPreparedPages(data, size);
  return 0;
}
