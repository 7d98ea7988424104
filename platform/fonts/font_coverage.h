// Which characters an installed font covers, and which installed font covers a character
// that a font lacks (fontconfig). A family name resolves to the font fontconfig draws it
// with, metric-compatible substitutes included (Arial is Liberation Sans).
#pragma once

#include <memory>

#include "core/strings.h"

namespace qv::platform::fonts {

// The characters of one font. Immutable and shared; safe to read from any thread.
class CharacterCoverage {
 public:
  ~CharacterCoverage();
  CharacterCoverage(const CharacterCoverage&) = delete;
  CharacterCoverage& operator=(const CharacterCoverage&) = delete;

  bool Contains(char32_t character) const;
  // The family of the font the name resolved to.
  const core::String& FamilyName() const { return familyName_; }

 private:
  friend class CoverageCache;
  CharacterCoverage(void* charSet, core::String familyName)
      : charSet_(charSet), familyName_(std::move(familyName)) {}

  void* charSet_;  // an FcCharSet reference
  core::String familyName_;
};

// The coverage of the font the family name resolves to; null when fontconfig finds no
// font at all. Cached for the life of the process; thread-safe.
std::shared_ptr<const CharacterCoverage> GetCharacterCoverage(const core::String& familyName);

// The family of the first font in fontconfig's fallback order for `familyName` that covers
// the character; empty when no installed font does. Cached; thread-safe.
core::String FindFontForCharacter(const core::String& familyName, char32_t character);

}  // namespace qv::platform::fonts
