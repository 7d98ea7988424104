// One font as the layout measures and draws it: the face a request resolves to, every
// vertical metric and mark width in layout units, and the coverage questions (can the
// font draw a character; which characters and which PANOSE class does a family have). The
// font cache is the only creator of font infos; everything else reads them.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/geometry.h"
#include "core/strings.h"

namespace qv::platform::fonts {
class FontFace;
struct CharacterRange;
}  // namespace qv::platform::fonts

namespace qv::wp {

class DocumentLayoutUnitConverter;
class FontCache;

// Font styles as the cache keys them: a set of bold 1, italic 2, underline 4, strikeout 8.
enum class FontCacheStyle : uint8_t {
  Regular = 0,
  Bold = 1,
  Italic = 2,
  BoldItalic = 3,
  Underline = 4,
  Strikeout = 8
};
constexpr FontCacheStyle operator|(FontCacheStyle a, FontCacheStyle b) {
  return static_cast<FontCacheStyle>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr bool HasStyle(FontCacheStyle set, FontCacheStyle style) {
  return (static_cast<uint8_t>(set) & static_cast<uint8_t>(style)) != 0;
}

using Panose = std::array<uint8_t, 10>;

// A block of the Basic Multilingual Plane and the bit the OpenType OS/2 table's Unicode
// ranges give it.
struct UnicodeSubrange {
  char16_t LowValue;
  char16_t HiValue;
  int32_t Bit;
};

// The BMP blocks of the OS/2 Unicode-range assignment, sorted; one for the program.
class UnicodeRangeInfo {
 public:
  static const UnicodeRangeInfo& Instance();
  int32_t Count() const { return static_cast<int32_t>(subranges_.size()); }
  // The block holding the character, or null (code points in no block have no bit).
  const UnicodeSubrange* LookupSubrange(char16_t character) const;

 private:
  UnicodeRangeInfo();
  std::vector<UnicodeSubrange> subranges_;
};

// The characters a family maps (UTF-16 code units) and its PANOSE class. Immutable.
class FontCharacterSet {
 public:
  FontCharacterSet(const std::vector<platform::fonts::CharacterRange>& ranges,
                   const Panose& panose);
  // Code units beyond the plane, surrogates included, are not contained.
  bool ContainsChar(char32_t character) const {
    return character < bits_.size() && bits_[character];
  }
  // Whether every printable ASCII character (U+0020 to U+007E) is contained, so that text
  // of them alone needs no lookup.
  bool ContainsPrintableAscii() const { return containsPrintableAscii_; }
  const Panose& GetPanose() const { return panose_; }
  // The sum of the squared differences of the ten PANOSE bytes.
  static int32_t CalculatePanoseDistance(const FontCharacterSet& a, const FontCharacterSet& b);

 private:
  std::vector<bool> bits_;
  bool containsPrintableAscii_ = false;
  Panose panose_{};
};

enum class SupportedFontStyle : uint8_t { Regular, Bold, Italic, Underline, Strikeout, BoldItalic };

// The styles a family offers: what it has faces of (native) and what can be shown.
struct SupportedFontStylesInfo {
  uint8_t SupportedStyles = 0;  // a bit per SupportedFontStyle
  std::array<bool, 6> NativeStyles{};
  bool Supports(SupportedFontStyle style) const {
    return (SupportedStyles & (1u << static_cast<unsigned>(style))) != 0;
  }
};

// An installed outline family as the font loader lists it.
class TrueTypeFontInfo {
 public:
  static constexpr int32_t kTrueTypeFontType = 4;
  static constexpr int32_t kSymbolFlag = 256;
  static constexpr int32_t kFixedPitchFlag = 512;

  TrueTypeFontInfo(core::String fontName, int32_t fontType)
      : fontName_(std::move(fontName)), fontType_(fontType) {}
  const core::String& FontName() const { return fontName_; }
  int32_t FontType() const { return fontType_; }
  // Read from the family's faces on first use and kept.
  const SupportedFontStylesInfo& StylesInfo() const;
  // The completion rule applied to the styles of a family's faces.
  static SupportedFontStylesInfo MakeStylesInfo(const std::vector<SupportedFontStyle>& faces,
                                                bool enumerated);

 private:
  core::String fontName_;
  int32_t fontType_;
  mutable std::once_flag stylesOnce_;
  mutable SupportedFontStylesInfo styles_;
};

class FontInfo;

// The measuring context of one font cache: its unit converter (not owned).
class FontInfoMeasurer {
 public:
  explicit FontInfoMeasurer(const DocumentLayoutUnitConverter* unitConverter);
  float Dpi() const { return dpi_; }
  const DocumentLayoutUnitConverter* UnitConverter() const { return unitConverter_; }
  // The advance of the one-character string in the font, in layout units.
  float MeasureCharacterWidthF(char16_t character, const FontInfo& fontInfo) const;
  int32_t MeasureCharacterWidth(char16_t character, const FontInfo& fontInfo) const;
  // Width of the shaped string and the font's line height.
  core::Size MeasureString(core::StringView text, const FontInfo& fontInfo) const;
  float MeasureMaxDigitWidthF(const FontInfo& fontInfo) const;

 private:
  const DocumentLayoutUnitConverter* unitConverter_;
  float dpi_;
};

// What a font info reads of the font's tables and outline, built while it is initialised.
struct GdiFontMetrics;

// One font: created by its cache from a face name, a size and a style, fixed afterwards
// except BaseFontIndex, DrawingOffset and GdiOffset. All lengths are in layout units.
class FontInfo {
 public:
  // `doubleSize` is twice the size in font units (the size the converter's
  // PointsToFontUnits gives). An office font takes the face substitutions of office
  // documents.
  FontInfo(const FontInfoMeasurer& measurer, const core::String& name, int32_t doubleSize,
           FontCacheStyle style, bool allowCjkCorrection, bool isOfficeFont);
  virtual ~FontInfo();
  FontInfo(const FontInfo&) = delete;
  FontInfo& operator=(const FontInfo&) = delete;

  const core::String& Name() const { return name_; }
  const core::String& FamilyName() const { return familyName_; }
  float SizeInPoints() const { return sizeInPoints_; }
  FontCacheStyle Style() const { return style_; }
  bool Bold() const { return HasStyle(style_, FontCacheStyle::Bold); }
  bool Italic() const { return HasStyle(style_, FontCacheStyle::Italic); }
  bool Underline() const { return HasStyle(style_, FontCacheStyle::Underline); }
  // The face the font is drawn with (the system font); null only when no font at all is
  // installed.
  const std::shared_ptr<const platform::fonts::FontFace>& Face() const { return face_; }
  // The em height in layout units the face is drawn at.
  int32_t EmSize() const { return emSize_; }

  int32_t Ascent() const { return ascent_; }
  int32_t Descent() const { return descent_; }
  int32_t LineSpacing() const { return lineSpacing_; }
  int32_t Free() const { return free_; }
  int32_t AscentAndFree() const { return ascent_ + free_; }
  int32_t DrawingOffset() const { return drawingOffset_; }
  void SetDrawingOffset(int32_t value) { drawingOffset_ = value; }
  int32_t GdiOffset() const { return gdiOffset_; }
  void SetGdiOffset(int32_t value) { gdiOffset_ = value; }
  int32_t UnderlinePosition() const { return underlinePosition_; }
  int32_t UnderlineThickness() const { return underlineThickness_; }
  int32_t StrikeoutPosition() const { return strikeoutPosition_; }
  int32_t StrikeoutThickness() const { return strikeoutThickness_; }
  core::Size SubscriptSize() const { return subscriptSize_; }
  core::Point SubscriptOffset() const { return subscriptOffset_; }
  core::Size SuperscriptSize() const { return superscriptSize_; }
  core::Point SuperscriptOffset() const { return superscriptOffset_; }
  int32_t SpaceWidth() const { return spaceWidth_; }
  int32_t NonBreakingSpaceWidth() const { return nonBreakingSpaceWidth_; }
  int32_t PilcrowSignWidth() const { return pilcrowSignWidth_; }
  int32_t MiddleDotWidth() const { return middleDotWidth_; }
  int32_t UnderscoreWidth() const { return underscoreWidth_; }
  int32_t DotWidth() const { return dotWidth_; }
  int32_t DashWidth() const { return dashWidth_; }
  int32_t EqualSignWidth() const { return equalSignWidth_; }
  float MaxDigitWidth() const { return maxDigitWidth_; }
  // The Windows character set of the created font (0 ANSI, 2 symbol, 128 Shift-JIS, ...).
  int32_t Charset() const { return charset_; }
  const wp::Panose& Panose() const { return panose_; }
  bool IsCJKFont() const { return isCJKFont_; }
  bool UseGetGlyphIndices() const { return useGetGlyphIndices_; }
  int32_t BaseFontIndex() const { return baseFontIndex_; }
  void SetBaseFontIndex(int32_t value) { baseFontIndex_ = value; }
  int32_t CjkUnderlinePosition() const { return cjkUnderlinePosition_; }
  int32_t CjkUnderlineSize() const { return cjkUnderlineSize_; }
  bool ApplyCjkUnderline() const { return applyCjkUnderline_; }

  // Whether the font's Unicode ranges include the block of the character; kept per
  // character.
  virtual bool CanDrawCharacter(const UnicodeRangeInfo& rangeInfo, char16_t character) const;
  // Run by the cache on a sub- or superscript font against its base font: the small font's
  // top stays below the base font's top, its bottom above the base line's bottom.
  void CalculateSubscriptOffset(const FontInfo& baseFont);
  void CalculateSuperscriptOffset(const FontInfo& baseFont);
  // Of the base font (this one when BaseFontIndex is negative).
  int32_t GetBaseAscentAndFree(FontCache& cache) const;
  int32_t GetBaseDescent(FontCache& cache) const;
  const FontInfo& GetBaseFontInfo(FontCache& cache) const;
  // The face's characters as ranges, with U+0000-U+00FF and U+F000-U+F0FF appended, as a
  // system's glyph set reports them; empty when the face reports none.
  static std::vector<platform::fonts::CharacterRange> GetFontUnicodeRanges(
      const platform::fonts::FontFace* face);

 protected:
  virtual void CalculateFree();
  virtual bool CalculateCanDrawCharacter(const UnicodeRangeInfo& rangeInfo,
                                         char16_t character) const;
  virtual void InitializeMetrics(const FontInfoMeasurer& measurer, bool allowCjkCorrection,
                                 bool isOfficeFont);
  virtual void CreateFontHandle(bool isOfficeFont);

 private:
  void ApplyMetrics(const GdiFontMetrics& metrics, bool allowCjkCorrection, bool isOfficeFont);
  const std::array<uint32_t, 4>& GetUnicodeSubrangeBits() const;

  core::String name_;
  core::String familyName_;
  float sizeInPoints_ = 0;
  FontCacheStyle style_;
  std::shared_ptr<const platform::fonts::FontFace> face_;
  int32_t emSize_ = 0;
  int32_t ascent_ = 0, descent_ = 0, lineSpacing_ = 0, free_ = 0;
  int32_t drawingOffset_ = 0, gdiOffset_ = 0;
  int32_t underlinePosition_ = 0, underlineThickness_ = 0;
  int32_t strikeoutPosition_ = 0, strikeoutThickness_ = 0;
  core::Size subscriptSize_, superscriptSize_;
  core::Point subscriptOffset_, superscriptOffset_;
  int32_t spaceWidth_ = 0, nonBreakingSpaceWidth_ = 0, pilcrowSignWidth_ = 0, middleDotWidth_ = 0,
          underscoreWidth_ = 0, dotWidth_ = 0, dashWidth_ = 0, equalSignWidth_ = 0;
  float maxDigitWidth_ = 0;
  int32_t charset_ = 0;
  wp::Panose panose_{};
  bool isCJKFont_ = false;
  bool useGetGlyphIndices_ = false;
  std::atomic<int32_t> baseFontIndex_{-1};
  int32_t cjkUnderlinePosition_ = 0, cjkUnderlineSize_ = 0;
  bool applyCjkUnderline_ = false;
  std::array<uint32_t, 4> unicodeRangeBits_{};
  // The drawing ability of characters, two bits each (known, can draw); guarded, grown to
  // the highest character asked.
  mutable std::mutex drawingAbilityMutex_;
  mutable std::once_flag subrangeBitsOnce_;
  mutable std::vector<uint8_t> drawingAbility_;
};

}  // namespace qv::wp
