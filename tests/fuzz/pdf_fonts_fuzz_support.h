// The fonts of a small PDF document for the font fuzz targets: the input loaded as a
// document, each dictionary whose "Type" is "Font" read through the font factory.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/exception.h"
#include "core/stream.h"
#include "pdf/fonts/font_factory.h"
#include "pdf/fonts/pdf_font.h"
#include "pdf/model/document.h"
#include "pdf/model/document_repository.h"
#include "pdf/objects/dictionary.h"

namespace qv::fuzz {

// Calls `visit(font)` for the fonts among the first `maxObjects` objects; a document that
// does not load visits nothing, and a font whose reading or visit throws leaves the others.
template <typename Visit>
void ForEachFuzzedFont(const uint8_t* data, size_t size, int32_t maxObjects, Visit&& visit) {
  namespace pdf = qv::pdf;
  pdf::PDFDocument document;
  try {
    qv::core::MemoryStream stream(data, size);
    document.LoadFromStream(stream);
  } catch (const qv::core::Exception&) {
    return;
  }
  pdf::PDFDocumentRepository& repository = document.Repository();
  const int32_t last = std::min(repository.MaxObjectNumber(), maxObjects);
  for (int32_t n = 0; n <= last; ++n) {
    try {
      auto* dictionary = dynamic_cast<pdf::PDFDictionary*>(repository.GetObject(n));
      if (!dictionary || dictionary->GetString(u"Type") != u"Font") continue;
      const pdf::Ref<pdf::PDFCustomFont> font =
          pdf::PDFFontFactory::Instance().CreateFont(repository.Parent(), *dictionary);
      visit(*font);
    } catch (const qv::core::Exception&) {
      // a font that fails to read leaves the others readable
    }
  }
}

}  // namespace qv::fuzz
