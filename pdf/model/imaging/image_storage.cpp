// The image storage of a document.
#include "pdf/model/imaging/image_storage.h"

#include <algorithm>

#include "pdf/objects/object_table.h"

namespace qv::pdf {

PDFDocumentImageDataStorage::PDFDocumentImageDataStorage(int64_t limit)
    : cache_(std::clamp<int64_t>(limit, 0, int64_t{1} << 40) * 1024 * 1024) {}

void PDFDocumentImageDataStorage::Add(const std::shared_ptr<PDFDocumentImage>& image) {
  if (!image) return;
  const std::lock_guard<std::mutex> hold(lock_);
  if (std::find(images_.begin(), images_.end(), image) == images_.end()) images_.push_back(image);
  if (image->Number() > 0) byNumber_.emplace(image->Number(), image);
}

std::shared_ptr<PDFDocumentImage> PDFDocumentImageDataStorage::TryGetReference(
    int32_t number) const {
  const std::lock_guard<std::mutex> hold(lock_);
  const auto it = byNumber_.find(number);
  return it == byNumber_.end() ? nullptr : it->second;
}

std::shared_ptr<PDFDocumentImage> PDFDocumentImageDataStorage::GetOrRead(
    PDFCustomRepository* repository, PDFBase* value) {
  if (value && value->ObjectType() == PDFBaseType::IndirectReference)
    if (std::shared_ptr<PDFDocumentImage> known = TryGetReference(value->Number())) return known;
  std::shared_ptr<PDFDocumentImage> image = PDFDocumentImage::Read(repository, value);
  if (!image) return nullptr;
  // Another thread may have read the same object meanwhile: the first one stays.
  if (image->Number() > 0)
    if (std::shared_ptr<PDFDocumentImage> known = TryGetReference(image->Number())) return known;
  Add(image);
  return image;
}

PDFImageCacheItem PDFDocumentImageDataStorage::GetImage(
    const std::shared_ptr<PDFDocumentImage>& image, const PDFImageParameters& parameters) {
  const std::lock_guard<std::mutex> hold(lock_);
  try {
    return cache_.GetImage(image, parameters);
  } catch (const core::Exception&) {
    return {};
  }
}

void PDFDocumentImageDataStorage::Remove(const PDFDocumentImage* image) {
  const std::lock_guard<std::mutex> hold(lock_);
  cache_.RemoveItem(image);
  std::erase_if(images_, [image](const auto& kept) { return kept.get() == image; });
  std::erase_if(byNumber_, [image](const auto& entry) { return entry.second.get() == image; });
}

void PDFDocumentImageDataStorage::Clear() {
  const std::lock_guard<std::mutex> hold(lock_);
  cache_.Clear();
  images_.clear();
  byNumber_.clear();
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
