// Plain-text files as the word processor opens them: the content rating and format
// detection of the model's import service, encoding detection, then the plain-text load.
// Whatever the bytes, the load ends with a document, inside no set-content bracket.
#include <cstdio>
#include <cstdlib>

#include "core/stream.h"
#include "platform/text/charset_detection.h"
#include "tests/fuzz/fuzz_support.h"
#include "wordprocessor/model/base/import_export_services.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/server/format_registration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace wp = qv::wp;
  if (size > qv::fuzz::kMaxInputSize) return 0;
  static const bool registered = [] {
    wp::RegisterWordProcessorFormats();
    return true;
  }();
  (void)registered;
  static std::unique_ptr<wp::DocumentModel> model = wp::DocumentModel::CreateNew();

  qv::platform::text::DetectEncoding({data, size});
  qv::core::MemoryStream stream(data, size);
  wp::DocumentImportManagerService& service = *model->GetImportManagerService();
  const auto ratings = service.GetFormatRatings(&stream);
  service.DetectFormat(&stream);
  if (stream.Position() != 0 || ratings.empty()) {
    std::fprintf(stderr, "rating moved the stream or gave nothing\n");
    std::abort();
  }
  model->LoadDocument(stream, wp::RichTextDocumentFormat::PlainText, u"fuzz.txt");
  if (model->IsSetContentMode() || model->MainPart()->Paragraphs().Count() < 1) {
    std::fprintf(stderr, "the load left no document\n");
    std::abort();
  }
  return 0;
}
