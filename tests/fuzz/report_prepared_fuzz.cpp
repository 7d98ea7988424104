// Prepared-report files (".zrp": pages, source pages, dictionary, pictures, settings,
// outline, anchors) loaded whole and with partial loading; every page is built and its
// size read, and the store is saved again.
#include <algorithm>

#include "core/exception.h"
#include "core/stream.h"
#include "reports/engine/engine.h"
#include "reports/model/template/report.h"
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
  for (const bool partial : {false, true}) {
    report::Report owner;
    auto& pages = static_cast<report::PreviewPages&>(*owner.PreviewPages());
    qv::core::MemoryStream stream(data, size);  // outlives the store's use of it
    try {
      pages.LoadFromStream(stream, partial);
      const int32_t count = std::min(pages.Count(), 16);
      for (int32_t i = 0; i < count; ++i) {
        pages.GetPageSize(i);
        pages.GetPage(i);
      }
      pages.GetAnchorPage(u"a");
      qv::core::MemoryStream again;
      pages.SaveToStream(again);
    } catch (const qv::core::Exception&) {
      // A damaged file is refused with the reader's error.
    }
    pages.Clear();
  }
  return 0;
}
