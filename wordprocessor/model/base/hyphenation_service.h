// What the layout asks to break a word across rows: the positions where the word may be
// hyphenated. The model registers the empty service, which breaks no word; the layout's
// pattern hyphenator can take its place.
#pragma once

#include <cstdint>
#include <vector>

#include "core/strings.h"

namespace qv::wp {

class IHyphenationService {
 public:
  virtual ~IHyphenationService() = default;
  // Breaks before the p-th character of the word (counting from 1), in ascending order.
  virtual std::vector<int32_t> Hyphenate(const core::String& word) = 0;
};

class EmptyHyphenationService : public IHyphenationService {
 public:
  std::vector<int32_t> Hyphenate(const core::String&) override { return {}; }
};

}  // namespace qv::wp
