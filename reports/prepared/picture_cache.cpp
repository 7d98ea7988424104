// The in-memory pictures of a prepared report.
#include "reports/prepared/picture_cache.h"

#include "core/stream.h"
#include "platform/graphics/graphic.h"

namespace qv::report {

PictureCache::PictureCache() = default;
PictureCache::~PictureCache() = default;

int32_t PictureCache::AddPicture(const platform::graphics::Graphic* graphic) {
  if (!graphic || graphic->Empty()) return 0;
  core::MemoryStream bytes;
  graphic->SaveToStream(bytes);
  std::string key = core::U8(graphic->ClassName());
  key += '\0';
  key.append(reinterpret_cast<const char*>(bytes.Data().data()), bytes.Data().size());
  if (auto it = known_.find(key); it != known_.end()) return it->second;
  graphics_.push_back(graphic->Clone());
  const int32_t index = Count();
  known_.emplace(std::move(key), index);
  return index;
}

void PictureCache::GetPicture(platform::graphics::Picture& picture, int32_t index) {
  picture.SetGraphic(Graphic(index));
}

std::shared_ptr<ICachedGraphic> PictureCache::GetCachedBitmap(CachedGraphicType, int32_t) {
  return nullptr;
}

const platform::graphics::Graphic* PictureCache::Graphic(int32_t index) const {
  return index >= 1 && index <= Count() ? graphics_[static_cast<size_t>(index) - 1].get() : nullptr;
}

void PictureCache::Clear() {
  graphics_.clear();
  known_.clear();
}

}  // namespace qv::report
