// PDF images from object syntax: the input is the body of object 3 of a small document,
// an image stream (with objects 4 and on after it for its masks, colour space and
// functions). The document image's final pixels (its filters' rows, JPEG and JPEG 2000
// included, its colour space, masks and colour key) are made at its own size and at a
// second size taken from the data, and every row is pulled.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/stream.h"
#include "pdf/model/document.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/imaging/document_image.h"
#include "pdf/model/imaging/image_cache.h"
#include "pdf/model/imaging/image_storage.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/image_scanline.h"
#include "pdf/objects/stream_filters.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qv::pdf::SetMaxDecodedStreamSize(16 << 20);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace pdf = qv::pdf;
  if (size > 64 * 1024) return 0;
  std::string file =
      "%PDF-1.7\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
      "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n3 0 obj\n";
  file.append(reinterpret_cast<const char*>(data), size);
  file += "\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n";
  pdf::PDFDocument document;
  try {
    qv::core::MemoryStream stream(file.data(), file.size());
    document.LoadFromStream(stream);
  } catch (const qv::core::Exception&) {
    return 0;
  }
  pdf::PDFDocumentRepository& repository = document.Repository();
  try {
    const qv::pdf::Ref<pdf::PDFReference> reference = qv::pdf::MakeRef<pdf::PDFReference>(3, 0);
    const qv::pdf::Ref<pdf::PDFDocumentImage> image =
        repository.ImageDataStorage().GetOrRead(&repository, reference.get());
    if (!image) return 0;
    const int32_t width = image->GetWidth();
    const int32_t height = image->GetHeight();
    // Images whose size is not positive, or past a few megapixels, are not drawn here.
    if (width <= 0 || height <= 0 || int64_t{width} * height > (int64_t{1} << 20)) return 0;
    for (int pass = 0; pass < 2; ++pass) {
      const qv::core::Size wanted = pass == 0
                                        ? qv::core::Size{width, height}
                                        : qv::core::Size{1 + static_cast<int32_t>(size % 97),
                                                         1 + static_cast<int32_t>(size / 97 % 53)};
      const pdf::PDFImageParameters parameters =
          image->GetImageParameters(pdf::PDFImageParameters::Create(wanted, pass == 1, true));
      const pdf::PDFImageData pixels = image->GetImageData(parameters, pass == 0);
      if (pixels.Data && int64_t{pixels.Stride} * pixels.Size.Height <= (int64_t{64} << 20))
        pdf::PDFImageDataCache::GetImageRaster(pixels);
    }
  } catch (const qv::core::Exception&) {
  }
  return 0;
}
