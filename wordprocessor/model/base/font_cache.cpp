// The process-wide font caches.
#include "wordprocessor/model/base/font_cache.h"

#include <utility>

#include "core/exception.h"
#include "platform/fonts/font_coverage.h"

namespace qv::wp {

bool FontCharacterSet::ContainsChar(char32_t character) const {
  return character < 0x20 || (coverage_ && coverage_->Contains(character));
}

const core::String& FontCharacterSet::FamilyName() const {
  static const core::String none;
  return coverage_ ? coverage_->FamilyName() : none;
}

int32_t FontCache::CalcFontIndex(const core::String& fontName, int32_t doubleFontSize,
                                 CharacterFormattingScript script, FontCacheStyle style) {
  std::lock_guard lock(mutex_);
  const auto key = std::make_tuple(fontName, doubleFontSize, static_cast<uint8_t>(script),
                                   static_cast<uint8_t>(style));
  if (const auto found = fontIndexes_.find(key); found != fontIndexes_.end()) return found->second;
  const auto index = static_cast<int32_t>(fonts_.size());
  fonts_.push_back(std::make_unique<FontInfo>(FontInfo{fontName, doubleFontSize, script, style}));
  fontIndexes_.emplace(key, index);
  return index;
}

const FontInfo& FontCache::GetItem(int32_t index) const {
  std::lock_guard lock(mutex_);
  if (index < 0 || index >= static_cast<int32_t>(fonts_.size()))
    throw core::ArgumentOutOfRangeException(u"Font index " + core::IntToStr(index) +
                                            u" is outside the font cache");
  return *fonts_[static_cast<size_t>(index)];
}

int32_t FontCache::Count() const {
  std::lock_guard lock(mutex_);
  return static_cast<int32_t>(fonts_.size());
}

const FontCharacterSet* FontCache::GetFontCharacterSetLocked(const core::String& fontName) {
  auto [slot, inserted] = characterSets_.try_emplace(fontName);
  if (inserted)
    if (auto coverage = platform::fonts::GetCharacterCoverage(fontName))
      slot->second = std::make_unique<FontCharacterSet>(std::move(coverage));
  return slot->second.get();
}

const FontCharacterSet* FontCache::GetFontCharacterSet(const core::String& fontName) {
  std::lock_guard lock(mutex_);
  return GetFontCharacterSetLocked(fontName);
}

bool FontCache::FindSubstituteFont(const core::String& sourceFont, char32_t character,
                                   core::String& fontName, const FontCharacterSet*& characterSet) {
  const core::String found = platform::fonts::FindFontForCharacter(sourceFont, character);
  if (found.empty()) return false;
  std::lock_guard lock(mutex_);
  const FontCharacterSet* set = GetFontCharacterSetLocked(found);
  if (!set) return false;
  fontName = found;
  characterSet = set;
  return true;
}

FontCache* FontCacheManager::GetFontCache(DocumentLayoutUnit unit, float dpi) {
  static std::mutex mutex;
  static std::map<std::pair<DocumentLayoutUnit, float>, std::unique_ptr<FontCache>> caches;
  std::lock_guard lock(mutex);
  auto& cache = caches[{unit, dpi}];
  if (!cache) cache = std::make_unique<FontCache>(unit, dpi);
  return cache.get();
}

}  // namespace qv::wp
