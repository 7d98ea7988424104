// The image cache.
#include "pdf/model/imaging/image_cache.h"

#include <algorithm>
#include <new>

#include "core/exception.h"
#include "pdf/model/imaging/image_data_sources.h"

namespace qv::pdf {

namespace image_cache_detail {

// Larger unscalable images with sections are kept even past the capacity, so that a
// banded redraw does not decode them again.
constexpr int64_t kSectionImageSize = 52428800;

// One short side is enough: an image cached at 100 × 80 serves a request for 50 × 40, but not one
// for 50 × 90.
bool IsTooSmall(const PDFImageParameters& requested, const PDFImageParameters& cached) {
  return cached.Size.Width < requested.Size.Width || cached.Size.Height < requested.Size.Height;
}

}  // namespace image_cache_detail

namespace icd = image_cache_detail;

// The cast also accepts the Matte variant, which derives from the transparent source and shares
// its FillSection.
bool PDFImageDataSourceCacheItem::SupportsSectionImage() const {
  return dynamic_cast<PDFTransparentImageDataSource*>(DataSource.get()) != nullptr;
}

bool PDFImageDataSourceCacheItem::CanDrawAgain() const {
  return dynamic_cast<IPDFImageScanlineSourceResetter*>(DataSource.get()) != nullptr ||
         SupportsSectionImage();
}

void PDFImageDataSourceCacheItem::DrawImage(IPDFImageCachePainter& painter) {
  if (!DataSource) return;
  // Reading moves the source past its rows, so a second drawing has to rewind it first. The first
  // drawing finds it at its start and skips the reset.
  if (drawn_)
    if (auto* resetter = dynamic_cast<IPDFImageScanlineSourceResetter*>(DataSource.get()))
      resetter->Reset();
  drawn_ = true;
  painter.DrawScanlineSource(*this, *DataSource);
}

// The raster starts zeroed, so bytes the source leaves unwritten, such as row padding, stay 0. A
// negative stride or height counts as 0 and gives an empty raster, which is not filled.
std::vector<uint8_t> PDFImageDataCache::GetImageRaster(const PDFImageData& data) {
  const int64_t size = int64_t{std::max(data.Stride, 0)} * std::max(data.Size.Height, 0);
  std::vector<uint8_t> raster(static_cast<size_t>(size));
  if (data.Data && !raster.empty()) data.Data->FillBuffer(raster.data(), data.Size.Height);
  return raster;
}

std::shared_ptr<PDFImageDataCacheItem> PDFImageDataCache::CreateCacheItem(
    IPDFCachedImage& image, const PDFImageParameters& parameters, int64_t& size) {
  PDFImageData data = image.GetImageData(parameters, true);
  // A null result makes GetImage return an empty item and leave the cache as it was.
  if (!data.Data || (data.Size.Width == 0 && data.Size.Height == 0)) return nullptr;
  size = int64_t{std::max(data.Stride, 0)} * std::max(data.Size.Height, 0);
  const auto fill = [&data](PDFImageDataCacheItem& item) {
    item.Palette = data.Palette;
    // This records the size actually produced, which CalculateBufferSize needs; the entry in
    // GetImage keeps the size asked for, and later requests are compared with that one.
    item.Parameters = PDFImageParameters::Create(data.Size, true, true);
    item.PixelFormat = data.PixelFormat;
    item.Stride = data.Stride;
  };
  // A raster past the capacity (any raster with no capacity) stays a data source.
  if (capacity_ >= size) {
    try {
      auto raster = std::make_shared<PDFImageDataRasterCacheItem>();
      // The raster is allocated before a row is read, so running out of memory there leaves the
      // source at its first row for the data-source item below.
      raster->Data = GetImageRaster(data);
      fill(*raster);
      return raster;
    } catch (const std::bad_alloc&) {
    } catch (const core::Exception&) {
    }
  }
  auto item = std::make_shared<PDFImageDataSourceCacheItem>();
  item->DataSource = data.Data;
  fill(*item);
  return item;
}

PDFImageCacheItem PDFImageDataCache::GetImage(const std::shared_ptr<IPDFCachedImage>& image,
                                              const PDFImageParameters& requested) {
  if (!image) return {};
  const PDFImageParameters parameters = image->GetImageParameters(requested);
  const auto found = items_.find(image.get());
  if (found != items_.end() && !icd::IsTooSmall(parameters, found->second.Parameters)) {
    // Splicing moves the list node without invalidating the iterator stored in the entry.
    recent_.splice(recent_.begin(), recent_, found->second.Recent);
    return {found->second.Value, false};
  }
  int64_t size = 0;
  std::shared_ptr<PDFImageDataCacheItem> value = CreateCacheItem(*image, parameters, size);
  if (!value) return {};
  // A data source that cannot draw twice is not kept: the next drawing would find it
  // used up.
  const auto* source = dynamic_cast<const PDFImageDataSourceCacheItem*>(value.get());
  const bool worthKeeping = !parameters.Scalable && value->SupportsSectionImage() &&
                            value->CalculateBufferSize() > icd::kSectionImageSize;
  if ((source && !source->CanDrawAgain()) || (capacity_ != 0 && capacity_ < size && !worthKeeping))
    return {value, true};
  // The smaller predecessor goes only now: when the new item is not kept, the old entry remains
  // and still serves small requests.
  if (found != items_.end()) Remove(found);
  recent_.push_front(image.get());
  // The entry shares ownership of the image, so the address used as key cannot pass to another
  // image while the entry exists.
  items_.emplace(image.get(), Entry{image, value, parameters, size, recent_.begin()});
  size_ += size;
  Trim(image.get());
  return {value, false};
}

void PDFImageDataCache::Remove(std::unordered_map<const IPDFCachedImage*, Entry>::iterator it) {
  size_ -= it->second.Size;
  // The list node goes first, because its iterator is stored in the map entry erased next.
  recent_.erase(it->second.Recent);
  items_.erase(it);
}

void PDFImageDataCache::RemoveItem(const IPDFCachedImage* image) {
  if (const auto it = items_.find(image); it != items_.end()) Remove(it);
}

void PDFImageDataCache::Clear() {
  items_.clear();
  recent_.clear();
  size_ = 0;
}

void PDFImageDataCache::SetCapacity(int64_t capacity) {
  // A capacity of 0 evicts nothing, since Trim then returns at once.
  capacity_ = std::max<int64_t>(capacity, 0);
  Trim(nullptr);
}

void PDFImageDataCache::Trim(const IPDFCachedImage* keep) {
  if (capacity_ == 0) return;
  auto it = recent_.end();
  while (size_ > capacity_ && it != recent_.begin()) {
    --it;
    if (*it == keep) continue;
    const IPDFCachedImage* victim = *it;
    // Stepping past the victim keeps the iterator valid when its node is erased; the next
    // decrement reaches the newer neighbour. With capacity 100 and sizes 40, 50, 30 from newest to
    // oldest, removing the 30 leaves 90 and ends the loop.
    it = std::next(it);
    Remove(items_.find(victim));
  }
}

}  // namespace qv::pdf
