// Editable fonts: fonts the engine writes new text with (form field appearances), made
// from installed fonts. A font-data facade answers metrics, widths, descriptor data and
// subsets of the installed program; the PDF font is a CID TrueType font of two-byte glyph
// indexes whose embedded subset, widths and ToUnicode map grow as text is added. Editable
// fonts are cached by family and style.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "core/strings.h"
#include "pdf/fonts/font_file.h"
#include "pdf/fonts/glyph_run.h"
#include "pdf/fonts/pdf_font.h"
#include "platform/fonts/font.h"

namespace qv::pdf {

class PDFGlyphMapper;
class PDFTextState;

using PDFFontStyles = platform::fonts::FontStyles;
using PDFFontStyle = platform::fonts::FontStyle;

// What a font program tells of itself for writing text: family, metrics, style, the name
// the PDF font takes, descriptor data, subsets and glyph widths.
class PDFFontDataFacade {
 public:
  PDFFontDataFacade(core::String family, const FontFileFontMetrics& metrics, PDFFontStyles style);
  virtual ~PDFFontDataFacade() = default;
  PDFFontDataFacade(const PDFFontDataFacade&) = delete;
  PDFFontDataFacade& operator=(const PDFFontDataFacade&) = delete;

  const core::String& FontFamily() const { return fontFamily_; }
  const FontFileFontMetrics& Metrics() const { return fontMetrics_; }
  // The family without spaces and line breaks, with ",Bold", ",Italic" or ",BoldItalic".
  const core::String& FontName() const { return fontName_; }
  PDFFontStyles FontStyle() const { return fontStyle_; }
  bool Bold() const { return fontStyle_.Has(PDFFontStyle::Bold); }
  bool Italic() const { return fontStyle_.Has(PDFFontStyle::Italic); }
  bool Underline() const { return fontStyle_.Has(PDFFontStyle::Underline); }
  bool Strikeout() const { return fontStyle_.Has(PDFFontStyle::StrikeOut); }
  // FontFileBasedName is "Symbol" or "SymbolMT".
  bool IsSymbolFont();

  virtual bool EmulateBold() const = 0;
  virtual bool EmulateItalic() const = 0;
  virtual core::String FontFileBasedName() { return fontName_; }
  virtual PDFFontDescriptorData CreateFontDescriptorData() = 0;
  virtual FontFile::Subset CreateFontFileSubset(const std::map<int32_t, core::String>& glyphs) = 0;
  // In thousandths of the em.
  virtual double GetGlyphWidth(int32_t glyphIndex) = 0;

 private:
  core::String fontFamily_;
  FontFileFontMetrics fontMetrics_;
  core::String fontName_;
  PDFFontStyles fontStyle_;
};

// The facade over an installed program read into a font file (owned).
class PDFFontFileDataFacade : public PDFFontDataFacade {
 public:
  PDFFontFileDataFacade(core::String family, bool emulateBold, std::unique_ptr<FontFile> file,
                        PDFFontStyles style);
  FontFile& GetFontFile() { return *fontFile_; }
  // Italic asked of a program whose post table gives an upright angle.
  bool EmulateItalic() const override { return emulateItalic_; }
  bool EmulateBold() const override { return emulateBold_; }
  // The PostScript name when the Macintosh family name differs from the Windows one;
  // FontName otherwise.
  core::String FontFileBasedName() override;
  PDFFontDescriptorData CreateFontDescriptorData() override;
  FontFile::Subset CreateFontFileSubset(const std::map<int32_t, core::String>& glyphs) override;
  double GetGlyphWidth(int32_t glyphIndex) override;

 private:
  std::unique_ptr<FontFile> fontFile_;
  bool emulateBold_;
  bool emulateItalic_;
};

// The glyphs written so far, glyph index to the text it stands for.
class PDFCharacterSet {
 public:
  const std::map<int32_t, core::String>& CurrentSet() const { return currentSet_; }
  bool HasNewCharacters() const { return hasNewCharacters_; }
  void SetHasNewCharacters(bool value) { hasNewCharacters_ = value; }
  // Glyphs not yet in the set go in (marking new characters); others keep their first text.
  void AddSubset(const std::map<int32_t, core::String>& glyphs);

 private:
  std::map<int32_t, core::String> currentSet_;
  bool hasNewCharacters_ = true;
};

class IPDFFontObject : public PDFReferencedObject {
 public:
  virtual PDFCustomFont* GetPDFFont() const = 0;
  virtual bool IsUnsupportedFont() const = 0;
  virtual void AddSubset(const std::map<int32_t, core::String>& glyphs) = 0;
  virtual void UpdateFont() = 0;
};

// A font object whose character set grows; UpdateFont turns new characters into a new
// ToUnicode map (named "RIROZI") and a new program.
class PDFEditableFontObject : public IPDFFontObject {
 public:
  explicit PDFEditableFontObject(bool shouldUseTwoByteGlyphIndex)
      : shouldUseTwoByteGlyphIndex_(shouldUseTwoByteGlyphIndex) {}
  void AddSubset(const std::map<int32_t, core::String>& glyphs) override {
    charSet_.AddSubset(glyphs);
  }
  void UpdateFont() override;
  const PDFCharacterSet& CharSet() const { return charSet_; }
  bool ShouldUseTwoByteGlyphIndex() const { return shouldUseTwoByteGlyphIndex_; }

 protected:
  virtual void UpdateFontProgram(const std::map<int32_t, core::String>& glyphs) = 0;

 private:
  PDFCharacterSet charSet_;
  bool shouldUseTwoByteGlyphIndex_;
};

// The font object of an embedded editable font: a deferred CID TrueType font named
// "RIROZI+" and the facade's font name, whose program is the subset of the glyphs written.
// The facade is not owned.
class PDFEmbeddedEditableFontObject : public PDFEditableFontObject {
 public:
  PDFEmbeddedEditableFontObject(PDFFontDataFacade* facade, bool isUnsupportedFont);
  PDFCustomFont* GetPDFFont() const override { return font_.get(); }
  PDFDeferredCIDType2Font* Font() const { return font_.get(); }
  bool IsUnsupportedFont() const override { return isUnsupportedFont_; }

 protected:
  void UpdateFontProgram(const std::map<int32_t, core::String>& glyphs) override;

 private:
  Ref<PDFDeferredCIDType2Font> font_;
  PDFFontDataFacade* fontDataFacade_;
  bool isUnsupportedFont_;
};

// An editable font: its font object, facade (owned), style and glyph mapper (owned).
class PDFEditableFontData : public PDFObject {
 public:
  PDFEditableFontData(Ref<IPDFFontObject> fontObject, std::unique_ptr<PDFFontDataFacade> facade,
                      std::unique_ptr<PDFGlyphMapper> mapper);
  ~PDFEditableFontData() override;

  PDFCustomFont* Font() const { return fontObject_->GetPDFFont(); }
  IPDFFontObject* FontObject() const { return fontObject_.get(); }
  PDFFontDataFacade& FontDataFacade() const { return *fontDataFacade_; }
  const FontFileFontMetrics& Metrics() const { return fontDataFacade_->Metrics(); }
  bool NeedEmulateBold() const { return fontDataFacade_->EmulateBold(); }
  bool NeedEmulateItalic() const { return fontDataFacade_->EmulateItalic(); }
  bool Underline() const { return fontStyle_.Has(PDFFontStyle::Underline); }
  bool Strikeout() const { return fontStyle_.Has(PDFFontStyle::StrikeOut); }

  Ref<PDFGlyphRun> CreateGlyphRun() const;
  // The run of the text in the font; with the flag its glyphs join the font's subset.
  // Flags are bits of PDFGlyphMappingFlagBit.
  Ref<PDFGlyphRun> ProcessString(core::StringView text, uint32_t flags, bool addToSubset);
  // In text space: glyph widths at the size and horizontal scaling, plus character
  // spacing after each glyph with a width and word spacing after each space but the last
  // character.
  double GetTextWidth(core::StringView text, const PDFTextState& textState, double fontSize);
  void UpdateFont() { fontObject_->UpdateFont(); }
  void UpdateFontFile() { fontObject_->UpdateFont(); }

 private:
  std::unique_ptr<PDFFontDataFacade> fontDataFacade_;
  Ref<IPDFFontObject> fontObject_;
  PDFFontStyles fontStyle_;
  std::unique_ptr<PDFGlyphMapper> mapper_;
  std::mutex mapperLock_;
};

// Editable fonts by family and style, owned by the cache. Every access holds the lock.
class PDFEditableFontDataCache {
 public:
  virtual ~PDFEditableFontDataCache() = default;
  void Clear();
  void UpdateFonts();
  size_t Count();

 protected:
  // The cached data of (family, style), made by `create` when there is none.
  PDFEditableFontData* GetOrCreate(const core::String& family, PDFFontStyles style,
                                   const std::function<Ref<PDFEditableFontData>()>& create);

 private:
  std::mutex lock_;
  std::map<std::pair<core::String, uint8_t>, Ref<PDFEditableFontData>> fontCache_;
};

// The cache over installed fonts: a family's program through the platform's fonts
// (fontconfig); bold is emulated when the bold style reads the regular program.
class PDFGDIEditableFontDataCache : public PDFEditableFontDataCache {
 public:
  // Whether a family is installed; by default whether fontconfig resolves it.
  using InstalledFamilyTest = std::function<bool(const core::String& family)>;
  explicit PDFGDIEditableFontDataCache(InstalledFamilyTest installed = {});
  PDFEditableFontData* SearchFontData(const core::String& family, PDFFontStyles style);
  // None when the family is not installed (nothing is cached then).
  PDFEditableFontData* GetFontData(const core::String& family, PDFFontStyles style, bool installed);
  // The editable font of an installed family in the style.
  static Ref<PDFEditableFontData> CreateFontData(const core::String& family, PDFFontStyles style);

 private:
  InstalledFamilyTest installed_;
};

}  // namespace qv::pdf
