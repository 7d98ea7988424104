// Font caches: one per layout unit and resolution, each turning a (face name, size, style,
// script) request into a stable index of a font info, created on first request. Around
// them the font module knows the installed fonts: a loader thread, started with the
// program, lists every installed outline family with its characters and PANOSE class, and
// every cache waits for it when created. On that knowledge a cache answers which installed
// font should show a character that a run's font lacks, by code page first and by PANOSE
// likeness second.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/base/font_info.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

enum class CharacterFormattingScript : uint8_t;

// Shared by every document of one layout unit and resolution, from the layout thread and
// the user-interface thread: font infos are never removed, so an index stays valid for the
// cache's life. Lock order: the cache's own lock, then the font module's lock.
class FontCache {
 public:
  FontCache(DocumentLayoutUnit unit, float dpi, bool useOfficeFonts = true);
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;
  virtual ~FontCache();

  DocumentLayoutUnit Unit() const { return unit_; }
  float Dpi() const { return dpi_; }
  bool UseOfficeFonts() const { return useOfficeFonts_; }
  const DocumentLayoutUnitConverter& UnitConverter() const { return *unitConverter_; }
  const FontInfoMeasurer& Measurer() const { return *measurer_; }

  // The index of the font of the face, size (half-points), style and script, created when
  // new. A sub- or superscript font is the normal font's recommended script size; its
  // BaseFontIndex is the normal font's.
  int32_t CalcFontIndex(const core::String& fontName, int32_t doubleFontSize, FontCacheStyle style,
                        CharacterFormattingScript script);
  // The normal-script font of a size already in font units (twice the font size).
  int32_t CalcNormalFontIndex(const core::String& fontName, int32_t doubleFontSizeInFontUnits,
                              FontCacheStyle style);
  // core::ArgumentOutOfRangeException outside the list. Safe without a lock.
  const FontInfo& GetItem(int32_t index) const;
  int32_t Count() const { return count_.load(std::memory_order_acquire); }

  // The Windows character set of the face's font (a 12-point font is made when the face was
  // never asked before).
  int32_t GetCharsetByFontName(const core::String& fontName);
  // The characters of the face; never null: a face nothing resolves is measured in the
  // Times New Roman fallback and its set is kept under the requested name.
  const FontCharacterSet* GetFontCharacterSet(const core::String& fontName);
  // The face to show a character the source face lacks, upper-cased as the tables keep it:
  // for a face that is not installed, the code page's candidate when it has the character
  // (`characterSet` then names the candidate's set); else the face nearest by PANOSE that
  // has it; else the source face.
  core::String FindSubstituteFont(const core::String& sourceFontName, char16_t character,
                                  const FontCharacterSet*& characterSet);
  // Whether the font can draw the mark character, or marks take the default font.
  bool ShouldUseDefaultFontToDrawInvisibleCharacter(const FontInfo& fontInfo,
                                                    char16_t character) const;

  // Every installed outline family by its name, sorted, with its info (kept by the module).
  static std::vector<std::pair<core::String, const TrueTypeFontInfo*>> CreateSystemTrueTypeFonts();
  // Waits until the installed fonts are known (starting the loader again after the module
  // stopped).
  static void CheckInitialize();
  // Whether the upper-cased name is an installed family (or a Windows name bound to one).
  static bool IsInstalledTrueTypeFamily(const core::String& upperCasedName);
  // How long the loader's last run took, in seconds (0 while it runs).
  static double LoaderRunSeconds();
  // Face names are compared and keyed upper-cased.
  static core::String UpperCaseFaceName(core::StringView name);

 protected:
  virtual std::unique_ptr<FontInfoMeasurer> CreateMeasurer(
      const DocumentLayoutUnitConverter* converter);

 private:
  struct Key {
    core::String Name;  // upper-cased
    uint32_t Bits;      // script, style << 2, size << 6
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    size_t operator()(const Key& key) const;
  };
  struct Substitute {
    core::String Face;
    const FontCharacterSet* Set;  // the candidate's set of the code-page step, or null
  };

  int32_t CalcFontIndexCore(const core::String& fontName, int32_t size,
                            CharacterFormattingScript script, FontCacheStyle style,
                            int32_t baseIndex);
  void Append(std::unique_ptr<FontInfo> fontInfo);

  static constexpr int32_t kBlockBits = 8;
  static constexpr int32_t kBlockSize = 1 << kBlockBits;
  static constexpr int32_t kMaxBlocks = 1 << 13;

  DocumentLayoutUnit unit_;
  float dpi_;
  bool useOfficeFonts_;
  std::unique_ptr<DocumentLayoutUnitConverter> unitConverter_;
  std::unique_ptr<FontInfoMeasurer> measurer_;
  mutable std::shared_mutex mutex_;
  std::unordered_map<Key, int32_t, KeyHash> indexes_;
  std::vector<std::unique_ptr<FontInfo>> owned_;
  // The items in fixed blocks, so that a reader needs no lock while the list grows.
  std::unique_ptr<std::atomic<const FontInfo**>[]> blocks_;
  std::atomic<int32_t> count_{0};
  std::map<core::String, int32_t> charsets_;
  // FindSubstituteFont's answers, valid while the module's character-set table keeps its
  // size.
  std::mutex substitutesMutex_;
  std::unordered_map<core::String, Substitute> substitutes_;
  size_t substitutesForSets_ = 0;
};

// The caches of the program: the office list (office fonts) and the VCL list.
class FontCacheManager {
 public:
  // The office cache.
  static FontCache* GetFontCache(DocumentLayoutUnit unit, float dpi);
  static FontCache* GetOfficeFontCache(DocumentLayoutUnit unit, float dpi);
  static FontCache* GetVCLFontCache(DocumentLayoutUnit unit, float dpi);
};

// Code pages of characters, as font linking gives them.
class FontLink {
 public:
  static uint32_t GetCharCodePage(char16_t character);
  static void Release() {}
};

}  // namespace qv::wp
