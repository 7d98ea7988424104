// The layout's font cache as the model sees it: one shared cache per layout unit and
// resolution, fetched from the process-wide manager. Runs keep indexes of the fonts they
// are drawn with; the split of runs by character set asks which characters a font
// covers and which font covers a character it lacks.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::platform::fonts {
class CharacterCoverage;
}

namespace qv::wp {

enum class CharacterFormattingScript : uint8_t;

// Font styles as the cache keys them.
enum class FontCacheStyle : uint8_t { Regular = 0, Bold = 1, Italic = 2, BoldItalic = 3 };

// One font of the cache: what the runs asked for (the layout adds its measures).
struct FontInfo {
  core::String Name;
  int32_t DoubleFontSize = 0;
  CharacterFormattingScript Script{};
  FontCacheStyle Style = FontCacheStyle::Regular;
};

// The characters one font covers. Layout controls below U+0020 (tab, line and page
// break) count as covered: they are laid out, not drawn with a glyph.
class FontCharacterSet {
 public:
  explicit FontCharacterSet(std::shared_ptr<const platform::fonts::CharacterCoverage> coverage)
      : coverage_(std::move(coverage)) {}
  bool ContainsChar(char32_t character) const;
  // The family the name resolved to.
  const core::String& FamilyName() const;

 private:
  std::shared_ptr<const platform::fonts::CharacterCoverage> coverage_;
};

// Shared by every document of one layout unit and resolution, possibly from the layout
// thread as well: its lists only grow and are guarded by a lock; what it hands out stays
// valid for the life of the process.
class FontCache {
 public:
  FontCache(DocumentLayoutUnit unit, float dpi) : unit_(unit), dpi_(dpi) {}
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;
  virtual ~FontCache() = default;

  DocumentLayoutUnit Unit() const { return unit_; }
  float Dpi() const { return dpi_; }

  // The index of the font, added when new.
  int32_t CalcFontIndex(const core::String& fontName, int32_t doubleFontSize,
                        CharacterFormattingScript script, FontCacheStyle style);
  // core::ArgumentOutOfRangeException outside the list.
  const FontInfo& GetItem(int32_t index) const;
  int32_t Count() const;
  // The characters of the font the name is drawn with; null when no font is found.
  const FontCharacterSet* GetFontCharacterSet(const core::String& fontName);
  // A font that covers the character, with its character set; false (both left as they
  // are) when no installed font does.
  bool FindSubstituteFont(const core::String& sourceFont, char32_t character,
                          core::String& fontName, const FontCharacterSet*& characterSet);

 private:
  const FontCharacterSet* GetFontCharacterSetLocked(const core::String& fontName);

  DocumentLayoutUnit unit_;
  float dpi_;
  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<FontInfo>> fonts_;
  std::map<std::tuple<core::String, int32_t, uint8_t, uint8_t>, int32_t> fontIndexes_;
  std::map<core::String, std::unique_ptr<FontCharacterSet>> characterSets_;
};

class FontCacheManager {
 public:
  // The shared cache for the unit and resolution, made on first use; the manager keeps
  // it for the life of the process, callers only keep the pointer.
  static FontCache* GetFontCache(DocumentLayoutUnit unit, float dpi);
};

}  // namespace qv::wp
