// Character coverage of fonts over fontconfig, cached per family and per character.
#include "platform/fonts/font_coverage.h"

#include <fontconfig/fontconfig.h>
#include <unicode/uchar.h>

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace qv::platform::fonts {

namespace {

// The code point at `i` (a surrogate pair whole) and its length in units.
char32_t CoverageCodePoint(core::StringView text, size_t i, size_t& units) {
  const char16_t c = text[i];
  units = 1;
  if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
      text[i + 1] <= 0xDFFF) {
    units = 2;
    // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. An unpaired surrogate falls through and
    // is returned as it stands with a length of one, so callers that step by `units` still
    // advance.
    return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
  }
  return c;
}

// Characters shown in the font of the character before them, whatever it covers: marks,
// joiners, variation selectors and controls.
bool CoverageFollowsPrevious(char32_t c) {
  if (c < 0x20 || c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) ||
      (c >= 0xE0100 && c <= 0xE01EF))
    return true;
  const int8_t type = u_charType(static_cast<UChar32>(c));
  return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK;
}

// The family that shows the character in place of `familyName`: empty for the family itself.
core::String CoverageFamilyFor(const core::String& familyName, const CharacterCoverage& coverage,
                               char32_t c) {
  // An empty result has two causes the caller cannot tell apart: the family covers the character,
  // or no fallback does. Either way the text stays in the family asked for.
  if (c < 0x80 || coverage.Contains(c)) return {};
  return FindFontForCharacter(familyName, c);
}

core::String FamilyOf(FcPattern* pattern) {
  FcChar8* family = nullptr;
  // The string belongs to the pattern; the conversion copies it, so the result outlives the
  // pattern.
  if (FcPatternGetString(pattern, FC_FAMILY, 0, &family) != FcResultMatch || !family) return {};
  return core::U16(reinterpret_cast<const char*>(family));
}
}  // namespace

CharacterCoverage::~CharacterCoverage() {
  // Gives back the reference that FcCharSetCopy took in FromFont.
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
    // The public methods take the lock and the ones ending in Locked expect it held: std::mutex is
    // not recursive, so a Locked method must not call back into Coverage or FontFor.
    std::lock_guard lock(mutex_);
    return CoverageLocked(familyName);
  }

  core::String FontFor(const core::String& familyName, char32_t character) {
    std::lock_guard lock(mutex_);
    const auto key = std::make_pair(familyName, character);
    if (const auto found = substitutes_.find(key); found != substitutes_.end())
      return found->second;
    core::String result;
    // The list is in fontconfig's order of preference, so the first font that has the character
    // wins.
    for (const auto& fallback : FallbacksLocked(familyName))
      if (fallback->Contains(character)) {
        result = fallback->FamilyName();
        break;
      }
    // An empty result is stored as well, so a character that no font covers walks the list once
    // per family.
    substitutes_.emplace(key, result);
    return result;
  }

 private:
  // The configuration can be null; both Locked methods test it before they call CreatePattern.
  CoverageCache() : config_(FcInitLoadConfigAndFonts()) {}
  ~CoverageCache() = default;  // fontconfig's state lives until the process ends

  FcPattern* CreatePattern(const core::String& familyName) const {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return nullptr;
    const std::string name = core::U8(familyName);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    // FcFontMatch and FcFontSort expect a pattern that has been through both substitutions, the
    // configuration's rules first and the defaults after them.
    FcConfigSubstitute(config_, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
  }

  static std::shared_ptr<const CharacterCoverage> FromFont(FcPattern* font) {
    FcCharSet* charSet = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charSet) != FcResultMatch || !charSet)
      return nullptr;
    // The constructor is private and open to this class as a friend, which std::make_shared could
    // not use. FcCharSetCopy adds a reference, so the set outlives the pattern it came from.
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
    // Null is cached too: a name without a match is not asked for again.
    coverages_.emplace(familyName, coverage);
    return coverage;
  }

  const std::vector<std::shared_ptr<const CharacterCoverage>>& FallbacksLocked(
      const core::String& familyName) {
    // The empty list is entered before it is filled, so a failed sort is remembered as no
    // fallbacks. The reference returned stays valid while other names are added, because std::map
    // does not move its elements.
    auto [slot, inserted] = fallbacks_.try_emplace(familyName);
    if (!inserted || !config_) return slot->second;
    if (FcPattern* pattern = CreatePattern(familyName)) {
      FcResult result = FcResultNoMatch;
      // FcTrue trims the fonts that add no character to those before them, which keeps the list to
      // search short.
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

bool NeedsFontFallback(const core::String& familyName, core::StringView text) {
  // Pure ASCII text returns here without touching the lock or fontconfig.
  size_t i = 0;
  while (i < text.size() && text[i] < 0x80) ++i;
  if (i == text.size()) return false;
  const std::shared_ptr<const CharacterCoverage> coverage = GetCharacterCoverage(familyName);
  if (!coverage) return false;
  for (size_t units = 1; i < text.size(); i += units) {
    const char32_t c = CoverageCodePoint(text, i, units);
    // Marks and joiners are passed over even at the start, so a text made of nothing else asks for
    // no fallback.
    if (!CoverageFollowsPrevious(c) && !CoverageFamilyFor(familyName, *coverage, c).empty())
      return true;
  }
  return false;
}

std::vector<FontFallbackRun> SplitByFontFallback(const core::String& familyName,
                                                 core::StringView text) {
  std::vector<FontFallbackRun> runs;
  const auto n = static_cast<int32_t>(text.size());
  if (n == 0) return runs;
  const std::shared_ptr<const CharacterCoverage> coverage =
      NeedsFontFallback(familyName, text) ? GetCharacterCoverage(familyName) : nullptr;
  if (!coverage) {
    runs.push_back({0, n, {}});
    return runs;
  }
  core::String current;
  int32_t start = 0;
  for (size_t i = 0, units = 1; i < text.size(); i += units) {
    const char32_t c = CoverageCodePoint(text, i, units);
    // The first character has none before it to follow, so it is looked up even when it is a mark.
    if (i > 0 && CoverageFollowsPrevious(c)) continue;
    core::String family = CoverageFamilyFor(familyName, *coverage, c);
    const auto at = static_cast<int32_t>(i);
    if (at > start && family != current) {
      runs.push_back({start, at - start, std::move(current)});
      start = at;
    }
    current = std::move(family);
  }
  // The run still open at the end; start is below n here, so it has at least one unit.
  runs.push_back({start, n - start, std::move(current)});
  return runs;
}

}  // namespace qv::platform::fonts
