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
  void Add(const std::shared_ptr<PDFDocumentImage>& image);
  // The image registered under the object number, or null.
  std::shared_ptr<PDFDocumentImage> TryGetReference(int32_t number) const;
  // The image of a stream or reference: the registered one for its object number, else
  // read and added; null when the value is no image stream.
  std::shared_ptr<PDFDocumentImage> GetOrRead(PDFCustomRepository* repository, PDFBase* value);
  // The decoded image at the size the parameters ask for (a null item when it cannot be
  // decoded; ShouldDispose when the cache did not keep it).
  PDFImageCacheItem GetImage(const std::shared_ptr<PDFDocumentImage>& image,
                             const PDFImageParameters& parameters);
  // Forgets the image and its decoded pixels.
  void Remove(const PDFDocumentImage* image);
  void Clear();
  int32_t Count() const;
  int64_t CacheSize() const;

 private:
  mutable std::mutex lock_;
  PDFImageDataCache cache_;
  std::vector<std::shared_ptr<PDFDocumentImage>> images_;
  std::unordered_map<int32_t, std::shared_ptr<PDFDocumentImage>> byNumber_;
};

}  // namespace qv::pdf
