// The process-wide font caches.
#include "wordprocessor/model/font_cache.h"

#include <map>
#include <mutex>
#include <utility>

namespace qv::wp {

// Keeps one font cache per unit and dpi pair in a function-local map; a mutex covers lookup and
// creation, so concurrent callers share one instance.
FontCache* FontCacheManager::GetFontCache(DocumentLayoutUnit unit, float dpi) {
  static std::mutex mutex;
  static std::map<std::pair<DocumentLayoutUnit, float>, std::unique_ptr<FontCache>> caches;
  std::lock_guard lock(mutex);
  auto& cache = caches[{unit, dpi}];
  if (!cache) cache = std::make_unique<FontCache>(unit, dpi);
  return cache.get();
}

}  // namespace qv::wp
