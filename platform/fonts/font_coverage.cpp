// Character coverage of fonts over fontconfig, cached per family and per character.
#include "platform/fonts/font_coverage.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace qv::platform::fonts {

namespace {
core::String FamilyOf(FcPattern* pattern) {
  FcChar8* family = nullptr;
  if (FcPatternGetString(pattern, FC_FAMILY, 0, &family) != FcResultMatch || !family) return {};
  return core::U16(reinterpret_cast<const char*>(family));
}
}  // namespace

CharacterCoverage::~CharacterCoverage() {
  FcCharSetDestroy(static_cast<FcCharSet*>(charSet_));
}

bool CharacterCoverage::Contains(char32_t character) const {
  return FcCharSetHasChar(static_cast<const FcCharSet*>(charSet_), character) != FcFalse;
}

// Everything fontconfig answered, kept for the process: fontconfig calls are slow next to
// the lookups a story makes while it splits runs.
class CoverageCache {
 public:
  static CoverageCache& Instance() {
    static CoverageCache cache;
    return cache;
  }

  std::shared_ptr<const CharacterCoverage> Coverage(const core::String& familyName) {
    std::lock_guard lock(mutex_);
    return CoverageLocked(familyName);
  }

  core::String FontFor(const core::String& familyName, char32_t character) {
    std::lock_guard lock(mutex_);
    const auto key = std::make_pair(familyName, character);
    if (const auto found = substitutes_.find(key); found != substitutes_.end())
      return found->second;
    core::String result;
    for (const auto& fallback : FallbacksLocked(familyName))
      if (fallback->Contains(character)) {
        result = fallback->FamilyName();
        break;
      }
    substitutes_.emplace(key, result);
    return result;
  }

 private:
  CoverageCache() : config_(FcInitLoadConfigAndFonts()) {}
  ~CoverageCache() = default;  // fontconfig's state lives until the process ends

  FcPattern* CreatePattern(const core::String& familyName) const {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return nullptr;
    const std::string name = core::U8(familyName);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcConfigSubstitute(config_, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
  }

  static std::shared_ptr<const CharacterCoverage> FromFont(FcPattern* font) {
    FcCharSet* charSet = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charSet) != FcResultMatch || !charSet)
      return nullptr;
    return std::shared_ptr<const CharacterCoverage>(
        new CharacterCoverage(FcCharSetCopy(charSet), FamilyOf(font)));
  }

  std::shared_ptr<const CharacterCoverage> CoverageLocked(const core::String& familyName) {
    if (const auto found = coverages_.find(familyName); found != coverages_.end())
      return found->second;
    std::shared_ptr<const CharacterCoverage> coverage;
    if (FcPattern* pattern = config_ ? CreatePattern(familyName) : nullptr) {
      FcResult result = FcResultNoMatch;
      if (FcPattern* font = FcFontMatch(config_, pattern, &result)) {
        coverage = FromFont(font);
        FcPatternDestroy(font);
      }
      FcPatternDestroy(pattern);
    }
    coverages_.emplace(familyName, coverage);
    return coverage;
  }

  const std::vector<std::shared_ptr<const CharacterCoverage>>& FallbacksLocked(
      const core::String& familyName) {
    auto [slot, inserted] = fallbacks_.try_emplace(familyName);
    if (!inserted || !config_) return slot->second;
    if (FcPattern* pattern = CreatePattern(familyName)) {
      FcResult result = FcResultNoMatch;
      if (FcFontSet* set = FcFontSort(config_, pattern, FcTrue, nullptr, &result)) {
        for (int i = 0; i < set->nfont; ++i)
          if (auto coverage = FromFont(set->fonts[i])) slot->second.push_back(std::move(coverage));
        FcFontSetDestroy(set);
      }
      FcPatternDestroy(pattern);
    }
    return slot->second;
  }

  std::mutex mutex_;
  FcConfig* config_;
  std::map<core::String, std::shared_ptr<const CharacterCoverage>> coverages_;
  std::map<core::String, std::vector<std::shared_ptr<const CharacterCoverage>>> fallbacks_;
  std::map<std::pair<core::String, char32_t>, core::String> substitutes_;
};

std::shared_ptr<const CharacterCoverage> GetCharacterCoverage(const core::String& familyName) {
  return CoverageCache::Instance().Coverage(familyName);
}

core::String FindFontForCharacter(const core::String& familyName, char32_t character) {
  return CoverageCache::Instance().FontFor(familyName, character);
}

}  // namespace qv::platform::fonts
