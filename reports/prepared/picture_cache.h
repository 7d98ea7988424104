// The pictures of a prepared report, kept in memory: each distinct picture once, under
// an index counted from 1.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "reports/graphics/picture_cache.h"

namespace qv::report {

// Owns copies of the graphics handed to it. Equal graphics (same class and bytes)
// share one index.
class PictureCache final : public IPictureCache {
 public:
  PictureCache();
  ~PictureCache() override;
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;

  int32_t AddPicture(const platform::graphics::Graphic* graphic) override;
  void GetPicture(platform::graphics::Picture& picture, int32_t index) override;
  // No display forms are built here: always null.
  std::shared_ptr<ICachedGraphic> GetCachedBitmap(CachedGraphicType type, int32_t index) override;
  bool IsCachedImages() const override { return false; }
  // The stored graphic of an index (null when out of range).
  const platform::graphics::Graphic* Graphic(int32_t index) const;
  int32_t Count() const { return static_cast<int32_t>(graphics_.size()); }
  void Clear();

 private:
  std::vector<std::unique_ptr<platform::graphics::Graphic>> graphics_;
  // Class name and bytes of each stored graphic, to its index.
  std::map<std::string, int32_t> known_;
};

}  // namespace qv::report
