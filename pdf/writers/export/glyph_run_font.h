// The composite font of glyph runs that painters place themselves: one face of a font file,
// written as a Type0 font whose Identity-H codes are the face's own glyph indices, with the
// widths of the glyphs used, a ToUnicode map from each glyph to the text it showed and the
// subset of the glyphs used embedded, so the page keeps the painter's glyphs exactly and a
// reader still finds the words.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/strings.h"
#include "pdf/writers/export/pdf_file.h"

namespace qv::pdf {

class PSTTFFile;
class PSPDFGlyphRunFont;

// One object of a glyph-run font.
class PSPDFGlyphRunFontPart : public PSPDFObject {
 public:
  explicit PSPDFGlyphRunFontPart(PSPDFGlyphRunFont& font) : font_(font) {}

 protected:
  PSPDFGlyphRunFont& font_;
};

class PSPDFGlyphRunFont : public PSPDFCustomFont {
 public:
  // The face `index` of the font file, or of the program itself when it is no collection.
  // A face without TrueType outlines, or one that cannot be read, makes a font that is not
  // Usable: it is never selected and is left out of the file.
  PSPDFGlyphRunFont(PSPDFFontList& owner, const std::string& file, int32_t index);
  ~PSPDFGlyphRunFont() override;

  bool Usable() const { return ttf_ != nullptr; }
  bool Matches(const std::string& file, int32_t index) const {
    return file == file_ && index == index_;
  }
  uint32_t GlyphCount() const;
  // The glyph's code operand, the glyph kept for the subset and, the first time it shows
  // text, that text for its ToUnicode entry.
  std::string EncodeGlyph(uint16_t glyph, core::StringView text);
  // The advance in thousandths of an em.
  int32_t GlyphWidth(uint16_t glyph) const;

  std::string GetSubType() const override { return "/Type0"; }
  // Found by its file and face only, never for a platform font.
  bool Compare(const platform::fonts::Font&) const override { return false; }
  bool CanEncodeText(char16_t c) override;
  using PSPDFCustomFont::CanEncodeText;
  std::string EncodeText(core::StringView text) override;
  double TextWidth(core::StringView text) override;
  // The face's PostScript name behind a subset tag of six capitals drawn from the glyphs
  // used.
  std::string BaseFontName() const override;
  void PopulateExportList(PSPDFObjectList& list) override;
  void WriteParams(PSPDFWriter& writer) override;

  // The glyphs used, ascending, with the text each shows (empty when none).
  const std::vector<uint16_t>& UsedGlyphs() const;
  const core::String& GlyphText(uint16_t glyph) const;
  // The subset program (built once, on first use).
  const std::vector<uint8_t>& SubsetProgram();
  // The face's own tables.
  std::vector<uint8_t> Table(const char (&tag)[5]) const;

 private:
  std::string file_;
  int32_t index_ = 0;
  std::vector<uint8_t> program_;
  std::unique_ptr<PSTTFFile> ttf_;
  std::string postScriptName_;
  std::vector<core::String> texts_;  // by glyph
  std::vector<bool> used_;           // by glyph
  mutable std::vector<uint16_t> usedList_;
  mutable bool usedListValid_ = false;
  std::vector<uint8_t> subset_;
  bool subsetBuilt_ = false;
  std::unique_ptr<PSPDFGlyphRunFontPart> cidFont_;
  std::unique_ptr<PSPDFGlyphRunFontPart> descriptor_;
  std::unique_ptr<PSPDFGlyphRunFontPart> fontFile_;
  std::unique_ptr<PSPDFGlyphRunFontPart> toUnicode_;
};

}  // namespace qv::pdf
