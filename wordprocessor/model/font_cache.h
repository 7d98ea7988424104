// The layout's font cache as the model sees it: one shared cache per layout unit and
// resolution, fetched from the process-wide manager. Runs keep indexes into it; the
// layout measures text through it.
#pragma once

#include <memory>

#include "wordprocessor/model/unit_converters.h"

namespace qv::wp {

class FontCache {
 public:
  FontCache(DocumentLayoutUnit unit, float dpi) : unit_(unit), dpi_(dpi) {}
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;
  virtual ~FontCache() = default;

  DocumentLayoutUnit Unit() const { return unit_; }
  float Dpi() const { return dpi_; }

 private:
  DocumentLayoutUnit unit_;
  float dpi_;
};

class FontCacheManager {
 public:
  // The shared cache for the unit and resolution, made on first use; the manager keeps
  // it for the life of the process, callers only keep the pointer.
  static FontCache* GetFontCache(DocumentLayoutUnit unit, float dpi);
};

}  // namespace qv::wp
