// The images of a document and its cache of decoded images: each image object is read
// once per document and found again by its object number; decoded pixels are kept up to
// the cache's capacity. One lock guards both, as renderers on several threads decode the
// images of one document.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "pdf/model/imaging/document_image.h"
#include "pdf/model/imaging/image_cache.h"

namespace qv::pdf {

class PDFDocumentImageDataStorage {
 public:
  // A cache of `limit` MiB.
  explicit PDFDocumentImageDataStorage(int64_t limit = 300);

  // Keeps the image, under its object number unless one is registered already.
  void Add(PDFDocumentImage* image);
  // The image registered under the object number, or null.
  Ref<PDFDocumentImage> TryGetReference(int32_t number) const;
  // The image of a stream or reference: the registered one for its object number, else
  // read under the parent and added; null when the value is no image stream. `asStencil`
  // as PDFDocumentImage::Read has it, for an image read first.
  Ref<PDFDocumentImage> GetOrRead(PDFCustomRepository* repository, PDFBase* value,
                                  PDFObject* parent = nullptr, bool asStencil = false);
  // The image added with the GUID, or null.
  Ref<PDFDocumentImage> TryGetImage(const core::String& guid) const;
  // The decoded image at the size the parameters ask for (a null item when it cannot be
  // decoded; ShouldDispose when the cache did not keep it).
  PDFImageCacheItem GetImage(PDFDocumentImage* image, const PDFImageParameters& parameters);
  // Forgets the image and its decoded pixels.
  void Remove(const PDFDocumentImage* image);
  void Clear();
  int32_t Count() const;
  int64_t CacheSize() const;

 private:
  mutable std::mutex lock_;
  PDFImageDataCache cache_;
  std::vector<Ref<PDFDocumentImage>> images_;
  std::unordered_map<int32_t, Ref<PDFDocumentImage>> byNumber_;
  std::unordered_map<core::String, Ref<PDFDocumentImage>> byGuid_;
};

}  // namespace qv::pdf
