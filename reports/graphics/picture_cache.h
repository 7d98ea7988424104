// The picture cache as the report objects reach it: the prepared pages implement these
// interfaces, so the object model never links them.
#pragma once

#include <cstdint>
#include <memory>

#include "reports/graphics/picture_cache_options.h"

namespace qv::platform::graphics {
class Graphic;
class Picture;
}  // namespace qv::platform::graphics

namespace qv::report {

// A graphic handed out by the cache, which keeps owning it.
class ICachedGraphic {
 public:
  virtual ~ICachedGraphic() = default;
  // The stored original, and the form to display (the thumbnail when that is the type).
  virtual platform::graphics::Graphic* GetOriginalGraphic() = 0;
  virtual platform::graphics::Graphic* GetDisplayGraphic() = 0;
  virtual CachedGraphicType CacheType() const = 0;
};

class IPictureCache {
 public:
  virtual ~IPictureCache() = default;
  // 0 for an absent or empty graphic; else the picture's index counted from 1, equal
  // pictures sharing one.
  virtual int32_t AddPicture(const platform::graphics::Graphic* graphic) = 0;
  // Fills the picture with the cached picture of that index.
  virtual void GetPicture(platform::graphics::Picture& picture, int32_t index) = 0;
  // Null for an index of 0 or less.
  virtual std::shared_ptr<ICachedGraphic> GetCachedBitmap(CachedGraphicType type,
                                                          int32_t index) = 0;
  // Whether the cache hands out cached graphics (its build type is not tbtNone).
  virtual bool IsCachedImages() const = 0;
};

// What a view whose picture lives in the cache offers the cache.
class ICachedView {
 public:
  virtual ~ICachedView() = default;
  virtual void SaveToCache(IPictureCache& cache) = 0;
  virtual void LoadFromCache(CachedGraphicType flag, IPictureCache& cache) = 0;
  virtual bool IsCacheUpdateRequired(CachedGraphicType flag) const = 0;
  virtual void ReleaseCachedGraphic() = 0;
};

}  // namespace qv::report
