// The fonts of exported files: simple TrueType fonts with one-byte codes of the font's
// code page, and composite Type0 fonts whose codes are glyph indices, with a width array,
// a ToUnicode map and an embedded subset; plus the process-wide search for an installed
// font that has a character the current font lacks.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/stream.h"
#include "pdf/writers/export/pdf_file.h"

namespace qv::pdf {

class PSTTFFile;
class PSTTFCharCacheList;

// Whether the installed program of the font can be embedded (not the symbol charset, and
// the face's program is readable); fills data when given.
bool PSPDFFontProgramAvailable(const platform::fonts::Font& font, std::vector<uint8_t>* data);
// Whether the font can be written as a composite font: its program is available and has
// TrueType outlines (not "OTTO").
bool PSPDFCompositeFontPossible(const platform::fonts::Font& font);
// The code page of a font charset (the export writer's table; the ANSI code page else).
int32_t PSPDFCharsetCodePage(int32_t charset);

// An object that belongs to one font.
class PSPDFFontInfo : public PSPDFObject {
 public:
  explicit PSPDFFontInfo(PSPDFCustomFont& owner) : owner_(owner) {}
  PSPDFCustomFont& Owner() const { return owner_; }

 protected:
  PSPDFCustomFont& owner_;
};

// The font program as a "/FontFile2" stream.
class PSPDFFontFile : public PSPDFFontInfo {
 public:
  using PSPDFFontInfo::PSPDFFontInfo;
  PSPDFStreamType GetStreamType() const override { return PSPDFStreamType::pstText; }
  void WriteParams(PSPDFWriter& writer) override;
  void WriteStreamContent(PSPDFWriter& writer) override;

 protected:
  virtual void BuildFontData();
  core::MemoryStream fontData_;
  bool built_ = false;
};

// A composite font's program: the subset built from the characters the document used.
class PSPDFCIDFontFile : public PSPDFFontFile {
 public:
  using PSPDFFontFile::PSPDFFontFile;

 protected:
  void BuildFontData() override;
};

class PSPDFFontDescriptor : public PSPDFFontInfo {
 public:
  using PSPDFFontInfo::PSPDFFontInfo;
  std::string GetType() const override { return "/FontDescriptor"; }
  void PopulateExportList(PSPDFObjectList& list) override;
  void WriteParams(PSPDFWriter& writer) override;
  // The width of a one-byte code in thousandths of an em.
  int32_t GetCharWidth(uint8_t code);
  uint8_t FirstChar();
  uint8_t LastChar();
  int32_t Flags();

 protected:
  virtual std::unique_ptr<PSPDFFontFile> CreateFontFile();
  void FetchMetrics();

  bool metricValid_ = false;
  int32_t ascent_ = 0, descent_ = 0, capHeight_ = 0, aveCharWidth_ = 0, maxCharWidth_ = 0;
  int32_t italicAngle_ = 0, stemVertical_ = 0, leading_ = 0, fontFlags_ = 32;
  std::array<int32_t, 4> fontBox_{};  // left, top, right, bottom
  uint8_t firstChar_ = 0, lastChar_ = 0;
  std::array<int32_t, 256> charWidths_{};
  std::unique_ptr<PSPDFFontFile> fontFile_;
};

class PSPDFCIDFontDescriptor : public PSPDFFontDescriptor {
 public:
  using PSPDFFontDescriptor::PSPDFFontDescriptor;

 protected:
  std::unique_ptr<PSPDFFontFile> CreateFontFile() override;
};

class PSPDFTrueTypeFontEncoding : public PSPDFFontInfo {
 public:
  using PSPDFFontInfo::PSPDFFontInfo;
  std::string GetType() const override { return "/Encoding"; }
  void WriteParams(PSPDFWriter& writer) override;
};

// A simple TrueType font.
class PSPDFTrueTypeFont : public PSPDFCustomFont {
 public:
  PSPDFTrueTypeFont(PSPDFFontList& owner, const platform::fonts::Font& font, bool embed);
  ~PSPDFTrueTypeFont() override;
  std::string GetSubType() const override { return "/TrueType"; }
  bool CanEncodeText(char16_t) override { return true; }
  using PSPDFCustomFont::CanEncodeText;
  std::string EncodeText(core::StringView text) override;
  double TextWidth(core::StringView text) override;
  void PopulateExportList(PSPDFObjectList& list) override;
  void WriteParams(PSPDFWriter& writer) override;
  // The text's bytes in the font's code page (low bytes for the symbol charset).
  std::string EncodeBytes(core::StringView text) const;
  PSPDFFontDescriptor& Descriptor() const { return *descriptor_; }

 private:
  std::unique_ptr<PSPDFTrueTypeFontEncoding> encoding_;
  std::unique_ptr<PSPDFFontDescriptor> descriptor_;
};

// "/CIDSystemInfo" of a composite font or its ToUnicode map.
struct PSPDFCIDSystemInfo {
  std::string Registry = "Adobe";
  std::string Ordering;
  int32_t Supplement = 0;
  // The entry of a font dictionary, its strings encrypted with the file.
  void AddTo(PSPDFDictionary& params) const;
  // The same as text inside a stream (a CMap), the stream being encrypted as a whole.
  std::string Write() const;
};

class PSPDFCIDFont;

// The descendant CIDFontType2 font.
class PSPDFCIDFontInfo : public PSPDFFontInfo {
 public:
  explicit PSPDFCIDFontInfo(PSPDFCIDFont& owner);
  ~PSPDFCIDFontInfo() override;
  std::string GetType() const override { return "/Font"; }
  std::string GetSubType() const override { return "/CIDFontType2"; }
  void PopulateExportList(PSPDFObjectList& list) override;
  void WriteParams(PSPDFWriter& writer) override;
  int32_t GetGlyphIndexWidth(uint16_t glyph) const;
  PSPDFCIDFontDescriptor& Descriptor() const { return *descriptor_; }

 private:
  PSPDFCIDFont& cidOwner_;
  std::unique_ptr<PSPDFCIDFontDescriptor> descriptor_;
  PSPDFCIDSystemInfo systemInfo_;
};

// The ToUnicode map: glyph index to character.
class PSPDFCIDFontConversionTable : public PSPDFFontInfo {
 public:
  explicit PSPDFCIDFontConversionTable(PSPDFCIDFont& owner);
  PSPDFStreamType GetStreamType() const override { return PSPDFStreamType::pstText; }
  void WriteStreamContent(PSPDFWriter& writer) override;
  uint16_t GetGlyphIndex(uint16_t c) const;

 private:
  PSPDFCIDFont& cidOwner_;
};

// A composite font: Identity-H codes that are glyph indices of the embedded subset.
class PSPDFCIDFont : public PSPDFCustomFont {
 public:
  PSPDFCIDFont(PSPDFFontList& owner, const platform::fonts::Font& font, bool embed);
  ~PSPDFCIDFont() override;
  std::string GetSubType() const override { return "/Type0"; }
  bool CanEncodeText(char16_t c) override;
  using PSPDFCustomFont::CanEncodeText;
  // The subset's tag and "+" before the name.
  std::string BaseFontName() const override;
  std::string EncodeText(core::StringView text) override;
  std::string EncodeGlyph(uint16_t glyph);
  double TextWidth(core::StringView text) override;
  void PopulateExportList(PSPDFObjectList& list) override;
  void WriteParams(PSPDFWriter& writer) override;

  PSTTFFile& TTFFile() const { return *ttfFile_; }
  PSTTFCharCacheList& CharCache() const { return *charCache_; }
  PSPDFCIDFontInfo& FontInfo() const { return *fontInfo_; }

 private:
  std::unique_ptr<PSTTFFile> ttfFile_;
  std::unique_ptr<PSTTFCharCacheList> charCache_;
  std::unique_ptr<PSPDFCIDFontInfo> fontInfo_;
  std::unique_ptr<PSPDFCIDFontConversionTable> conversionTable_;
};

// The characters an installed family maps to glyphs, as inclusive bands.
class PSPDFFontGlyphsInfo {
 public:
  explicit PSPDFFontGlyphsInfo(const platform::fonts::Font& font);
  bool HasGlyph(char16_t c) const;
  const core::String& FontName() const { return fontName_; }
  const std::vector<std::pair<uint16_t, uint16_t>>& GlyphsBands() const { return glyphsBands_; }

 private:
  core::String fontName_;
  std::vector<std::pair<uint16_t, uint16_t>> glyphsBands_;
};

// Finds installed families that have a character, examining them once per process.
class PSPDFFontsManager {
 public:
  PSPDFFontsManager();
  ~PSPDFFontsManager();
  // A font of the current font's list that has the character, else the current font.
  PSPDFCustomFont* GetFontForSymbol(char16_t c, PSPDFCustomFont& currentFont);
  bool GetFontInfoForSymbol(char16_t c, const PSPDFFontGlyphsInfo*& info);
  bool Exists(core::StringView familyName) const;
  size_t CachedCount() const;
  const PSPDFFontGlyphsInfo& GetCachedInfo(size_t index) const;

 private:
  mutable std::recursive_mutex lock_;
  std::unique_ptr<platform::fonts::Font> cachedFont_;
  std::vector<std::unique_ptr<PSPDFFontGlyphsInfo>> cachedInfo_;
  char16_t symbol_ = 0;
  bool allFontsProcessed_ = false;
};

PSPDFFontsManager& PSPDFGetFontsManager();
// Font fallback for characters the current font lacks (on by default).
bool PSPDFFontFallbackEnabled();
void SetPSPDFFontFallbackEnabled(bool on);
// The fallback font for the character when fallback is on, else the current font.
PSPDFCustomFont* PSPDFGetFontForSymbol(char16_t c, PSPDFCustomFont& currentFont);

}  // namespace qv::pdf
