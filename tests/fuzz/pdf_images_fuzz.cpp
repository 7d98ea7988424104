// PDF images from object syntax: the input is the body of object 3 of a small document,
// an image stream (with objects 4 and on after it for its colour space and functions).
// Its decoded samples (with the alpha of a colour-key "Mask") go through its colour
// space's image transform at its own size and at a second size taken from the data, and
// every row is pulled.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/stream.h"
#include "pdf/model/document.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/imaging/color_spaces.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/image_scanline.h"
#include "pdf/objects/stream_filters.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

void PullRows(const qv::pdf::PDFScanlineTransformationResult& result, int32_t width,
              int32_t height) {
  if (result.IsNull || !result.ScanlineSource) return;
  const int32_t components = result.ScanlineSource->ComponentCount();
  if (components <= 0 || components > 8) return;
  std::vector<uint8_t> row(static_cast<size_t>(width) * static_cast<size_t>(components));
  for (int32_t y = 0; y < height; ++y) result.ScanlineSource->GetNextScanline(row);
}

}  // namespace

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
    pdf::PDFBase* object = repository.GetObject(3);
    if (!object || object->ObjectType() != pdf::PDFBaseType::Stream) return 0;
    auto* stream = static_cast<pdf::PDFStream*>(object);
    pdf::PDFDictionary* dictionary = stream->Dictionary();
    if (!dictionary) return 0;
    const int32_t width = dictionary->GetInteger(u"Width", 0);
    const int32_t height = dictionary->GetInteger(u"Height", 0);
    // Images whose size is not positive, or past a few megapixels, are not drawn.
    if (width <= 0 || height <= 0 || int64_t{width} * height > (int64_t{1} << 20)) return 0;
    const qv::pdf::Ref<pdf::PDFCustomColorSpace> space =
        pdf::CreateColorSpace(&repository, dictionary->GetObject(u"ColorSpace"), nullptr);
    if (!space) return 0;
    const int32_t components = std::max(space->ComponentCount(), 1);
    pdf::PDFImageRowsInfo info;
    info.BitsPerComponent = dictionary->GetInteger(u"BitsPerComponent", 8);
    const std::vector<double> decode = dictionary->GetDoubleArray(u"Decode");
    for (size_t i = 0; i + 1 < decode.size(); i += 2)
      info.Decode.push_back({decode[i], decode[i + 1]});
    info.ImageSize = {width, height};
    // A colour-key "Mask" gives the samples an alpha byte that every link carries on.
    std::vector<pdf::DoubleRange> colorKey;
    const std::vector<double> mask = dictionary->GetDoubleArray(u"Mask");
    for (size_t i = 0; i + 1 < mask.size(); i += 2) colorKey.push_back({mask[i], mask[i + 1]});
    const pdf::PDFBytesArray samples = stream->UncompressedData();
    for (int pass = 0; pass < 2; ++pass) {
      info.Size = pass == 0 ? info.ImageSize
                            : qv::core::Size{1 + static_cast<int32_t>(samples.size() % 97),
                                             1 + static_cast<int32_t>(size % 53)};
      const pdf::PDFScanlineTransformationResult result =
          space->TransformImage(std::make_shared<pdf::PDFCommonImageScanlineSource>(
                                    samples, width, components, info.BitsPerComponent),
                                info);
      PullRows(result, info.Size.Width, info.Size.Height);
    }
  } catch (const qv::core::Exception&) {
  }
  return 0;
}
