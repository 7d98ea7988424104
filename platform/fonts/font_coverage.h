// Which characters an installed font covers, and which installed font covers a character
// that a font lacks (fontconfig). A family name resolves to the font fontconfig draws it
// with, metric-compatible substitutes included (Arial is Liberation Sans).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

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

// A piece of a text and the family that shows it: empty for the family asked for (which
// covers the piece, or for which no installed font can stand in there).
struct FontFallbackRun {
  int32_t Start = 0;   // UTF-16 position
  int32_t Length = 0;  // UTF-16 units
  core::String Family;
};
// Whether some character of the text needs another family than `familyName`: one it lacks
// that an installed font covers. ASCII counts as covered. Cached; thread-safe.
bool NeedsFontFallback(const core::String& familyName, core::StringView text);
// The text cut where the family that shows it changes: a character the family lacks takes
// FindFontForCharacter's family; marks, joiners and variation selectors stay with the
// character before them. One run of the family itself for text it covers.
std::vector<FontFallbackRun> SplitByFontFallback(const core::String& familyName,
                                                 core::StringView text);

}  // namespace qv::platform::fonts
