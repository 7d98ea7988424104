// Whole PDF documents through the model: the load with its page tree, each page's boxes,
// rotation, size, resources and commands, moves and a deletion of pages, the XMP packet
// updated, and the model written to memory and read again.
#include <algorithm>
#include <string>

#include "core/exception.h"
#include "core/stream.h"
#include "pdf/model/catalog.h"
#include "pdf/model/document.h"
#include "pdf/model/document_information.h"
#include "pdf/model/page.h"
#include "pdf/model/resources.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/stream_filters.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/pdf_test_model.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qv::pdf::SetMaxDecodedStreamSize(64 << 20);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace pdf = qv::pdf;
  if (size > 256 * 1024) return 0;
  pdf::PDFDocument document;
  document.SetPasswordAttemptsLimit(1);
  document.OnGetPassword = [](const void*, qv::core::String& answer) {
    answer = u"user";
    return true;
  };
  try {
    qv::core::MemoryStream stream(data, size);
    document.LoadFromStream(stream);
  } catch (const qv::core::Exception&) {
    return 0;
  }
  pdf::PDFPageList& pages = document.Pages();
  const int32_t count = std::min(pages.Count(), 256);
  for (int32_t i = 0; i < count; ++i) {
    pdf::PDFPage* page = pages.GetPage(i);
    (void)page->GetArtBox();
    (void)page->GetBleedBox();
    (void)page->GetTrimBox();
    (void)page->Size();
    (void)page->CalculateRotationAngle(pdf::PDFRotationAngle::Plus90);
    const qv::core::PointF view =
        page->ToUserSpace(qv::core::PointF{1, 2}, {96, 96}, {1, 1}, {}, {});
    (void)page->FromUserSpace(view, {96, 96}, {1, 1}, {}, {});
    try {
      if (pdf::PDFResources* resources = page->GetResources())
        for (pdf::PDFNamedObjectList* list :
             {&resources->Fonts(), &resources->GraphicsStateParametersList(),
              &resources->XObjects(), &resources->ColorSpaces(), &resources->Patterns(),
              &resources->Shadings()})
          list->Enum([](const qv::core::String&, pdf::PDFObject*) {});
    } catch (const qv::core::Exception&) {
    }
    try {
      (void)page->GetPageData()->Commands().GetCommandCount();
    } catch (const qv::core::Exception&) {
    }
    page->PackData();
  }
  if (pages.Count() > 1) {
    const int32_t indexes[] = {0, pages.Count() - 1};
    pages.MovePages(indexes, 1);
    pages.Delete(pages.Count() / 2);
  }
  // The information's properties set inside the file's XMP packet.
  document.Catalog()->Metadata().Update(document.DocumentInformation());
  std::string saved;
  try {
    // Packed into object streams as the file was, and for half the other inputs too, so
    // that the reload below reads that output as well.
    saved = qv::pdf::test::SaveModel(document, document.UsesObjectStreams() || (size & 1) != 0);
  } catch (const qv::core::Exception&) {
    return 0;  // a value that cannot be written ends the save with an error
  }
  pdf::PDFDocument again;
  try {
    qv::core::MemoryStream stream(reinterpret_cast<const uint8_t*>(saved.data()), saved.size());
    again.LoadFromStream(stream);
  } catch (const qv::core::Exception&) {
    return 0;
  }
  return 0;
}
