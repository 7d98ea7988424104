// The image storage of a document.
#include "pdf/model/imaging/image_storage.h"

#include <algorithm>

#include "pdf/objects/object_table.h"

namespace qv::pdf {

// Keeps a document's images in a list and finds them by object number or GUID, with a cache of
// their decoded pixels beside it. GetOrRead looks an image up, reads it if it is unknown and
// registers it through Add; GetImage passes it to the cache. Public methods that touch this state
// take the one mutex themselves, so none of them may be called with it held. The limit is clamped
// before it becomes bytes, so the product fits 64 bits.
PDFDocumentImageDataStorage::PDFDocumentImageDataStorage(int64_t limit)
    : cache_(std::clamp<int64_t>(limit, 0, int64_t{1} << 40) * 1024 * 1024) {}

void PDFDocumentImageDataStorage::Add(PDFDocumentImage* image) {
  if (!image) return;
  const std::lock_guard<std::mutex> hold(lock_);
  if (std::find(images_.begin(), images_.end(), image) == images_.end())
    images_.emplace_back(image);
  // Emplace leaves an existing entry in place, so the first image under a number or GUID stays the
  // one found.
  if (image->Number() > 0) byNumber_.emplace(image->Number(), image);
  byGuid_.emplace(image->GUID(), image);
}

Ref<PDFDocumentImage> PDFDocumentImageDataStorage::TryGetImage(const core::String& guid) const {
  const std::lock_guard<std::mutex> hold(lock_);
  const auto it = byGuid_.find(guid);
  return it == byGuid_.end() ? nullptr : it->second;
}

Ref<PDFDocumentImage> PDFDocumentImageDataStorage::TryGetReference(int32_t number) const {
  const std::lock_guard<std::mutex> hold(lock_);
  const auto it = byNumber_.find(number);
  return it == byNumber_.end() ? nullptr : it->second;
}

// Holds no lock over Read, so other threads can go on meanwhile. An image without a positive
// number is not found again here: each call reads and adds it anew.
Ref<PDFDocumentImage> PDFDocumentImageDataStorage::GetOrRead(PDFCustomRepository* repository,
                                                             PDFBase* value, PDFObject* parent,
                                                             bool asStencil) {
  if (value && value->ObjectType() == PDFBaseType::IndirectReference)
    if (Ref<PDFDocumentImage> known = TryGetReference(value->Number())) return known;
  Ref<PDFDocumentImage> image = PDFDocumentImage::Read(repository, value, parent, asStencil);
  if (!image) return nullptr;
  // Another thread may have read the same object meanwhile: the first one stays.
  if (image->Number() > 0)
    if (Ref<PDFDocumentImage> known = TryGetReference(image->Number())) return known;
  Add(image.get());
  return image;
}

PDFImageCacheItem PDFDocumentImageDataStorage::GetImage(PDFDocumentImage* image,
                                                        const PDFImageParameters& parameters) {
  if (!image) return {};
  // The cache shares its images; its share holds a reference on the image.
  const std::shared_ptr<IPDFCachedImage> shared(
      static_cast<IPDFCachedImage*>(image),
      [hold = Ref<PDFDocumentImage>(image)](IPDFCachedImage*) mutable { hold = nullptr; });
  const std::lock_guard<std::mutex> hold(lock_);
  try {
    return cache_.GetImage(shared, parameters);
  } catch (const core::Exception&) {
    return {};
  }
}

void PDFDocumentImageDataStorage::Remove(const PDFDocumentImage* image) {
  const std::lock_guard<std::mutex> hold(lock_);
  // The cache entry goes first, while the lists still hold the image.
  cache_.RemoveItem(image);
  std::erase_if(images_, [image](const auto& kept) { return kept.get() == image; });
  // Matches by image and not by key, since the number may belong to another image registered
  // earlier.
  std::erase_if(byNumber_, [image](const auto& entry) { return entry.second.get() == image; });
  std::erase_if(byGuid_, [image](const auto& entry) { return entry.second.get() == image; });
}

void PDFDocumentImageDataStorage::Clear() {
  const std::lock_guard<std::mutex> hold(lock_);
  cache_.Clear();
  images_.clear();
  byNumber_.clear();
  byGuid_.clear();
}

int32_t PDFDocumentImageDataStorage::Count() const {
  const std::lock_guard<std::mutex> hold(lock_);
  return static_cast<int32_t>(images_.size());
}

int64_t PDFDocumentImageDataStorage::CacheSize() const {
  const std::lock_guard<std::mutex> hold(lock_);
  return cache_.Size();
}

}  // namespace qv::pdf
