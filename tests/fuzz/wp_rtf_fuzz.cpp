// RTF files as the word processor opens them: the content rating, then the RTF load. Whatever
// the bytes, the load ends with a document (the read one, or an empty one after the error it
// passes to the caller), inside no set-content bracket.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "core/stream.h"
#include "tests/fuzz/fuzz_support.h"
#include "wordprocessor/model/base/import_export_services.h"
#include "wordprocessor/model/options/capability_options.h"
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
  static std::unique_ptr<wp::DocumentModel> model = [] {
    std::unique_ptr<wp::DocumentModel> created = wp::DocumentModel::CreateNew();
    // The fonts as read: looking installed fonts up for every run is the layout's concern.
    created->BehaviorOptions().SetUseFontSubstitution(false);
    return created;
  }();

  qv::core::MemoryStream stream(data, size);
  model->GetImportManagerService()->GetFormatRatings(&stream);
  if (stream.Position() != 0) {
    std::fprintf(stderr, "rating moved the stream\n");
    std::abort();
  }
  try {
    model->LoadDocument(stream, wp::RichTextDocumentFormat::Rtf, u"fuzz.rtf");
  } catch (const std::exception&) {
    // The file's error, for the caller to show.
  }
  if (model->IsSetContentMode() || model->MainPart()->Paragraphs().Count() < 1) {
    std::fprintf(stderr, "the load left no document\n");
    std::abort();
  }
  return 0;
}
