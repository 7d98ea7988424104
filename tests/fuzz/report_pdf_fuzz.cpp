// Prepared-report files exported to PDF in memory: plain, and with bookmarks, protection
// and another colour space as the first byte chooses; every file written must load in
// our PDF reader (with the password when protected).
#include <cstdio>
#include <cstdlib>

#include "core/exception.h"
#include "core/stream.h"
#include "pdf/model/document.h"
#include "pdf/model/page.h"
#include "pdf/objects/stream_filters.h"
#include "reports/engine/engine.h"
#include "reports/export/pdf/pdf_export.h"
#include "reports/model/template/report.h"
#include "reports/prepared/preview_pages.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/silent_dialogs.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qv::fuzz::CloseEveryDialog();
  qv::report::RegisterPreviewPages();
  qv::report::RegisterReportEngine();
  qv::pdf::SetMaxDecodedStreamSize(64 << 20);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace report = qv::report;
  if (size > qv::fuzz::kMaxInputSize || size == 0) return 0;
  const uint8_t options = data[0];
  report::Report owner;
  auto& pages = static_cast<report::PreviewPages&>(*owner.PreviewPages());
  qv::core::MemoryStream stream(data, size);  // outlives the store's use of it
  try {
    pages.LoadFromStream(stream, false);
  } catch (const qv::core::Exception&) {
    return 0;  // a damaged file is refused with the reader's error
  }
  if (pages.Count() > 64) return 0;
  report::PDFExport e;
  qv::core::MemoryStream out;
  e.Stream = &out;
  e.SetShowDialog(false);
  e.ShowProgress = false;
  e.Compressed = (options & 1) != 0;
  e.Outline = (options & 2) != 0;
  e.Background = (options & 4) != 0;
  if (options & 8) e.SetUserPassword(u"user");
  e.SetPDFColorSpace(static_cast<report::PDFColorSpace>((options >> 4) % 3));
  if (!owner.Export(e)) return 0;
  qv::pdf::PDFDocument document;
  document.SetPasswordAttemptsLimit(1);
  document.OnGetPassword = [](const void*, qv::core::String& answer) {
    answer = u"user";
    return true;
  };
  try {
    qv::core::MemoryStream written(out.Data());
    document.LoadFromStream(written);
    (void)document.Pages().Count();
  } catch (const qv::core::Exception& error) {
    std::fprintf(stderr, "written PDF does not load: %s\n", qv::core::U8(error.Message()).c_str());
    std::abort();
  }
  pages.Clear();
  return 0;
}
