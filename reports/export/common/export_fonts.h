// A report font prepared for exports that embed fonts and place glyphs themselves: a work
// copy at a large fixed size, texts shaped into glyph strings with their advances (script
// and BiDi runs, HarfBuzz shaping and placing), the glyphs used so far with their widths
// and characters, the font's outline metrics and its file data parsed for subsetting; and
// the table of fonts treated as ligature-less or needing a vertical CJK correction.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <unordered_map>
#include <vector>

#include "core/strings.h"
#include "platform/fonts/font.h"

namespace qv::platform::fonts {
class FontFace;
struct TextRun;
}  // namespace qv::platform::fonts

namespace qv::report {

class TrueTypeCollection;
class TrueTypeFont;

// One text remapped to glyphs. The width arrays hold one entry per glyph position.
struct RemapedString {
  core::String Data;  // one glyph index per unit, in the order shaping gave them
  int32_t SpacesCount = 0;
  bool IsInvalidCharWidth = false;        // some advance was above 65534
  std::vector<int32_t> CurrentCharWidth;  // as placed in this text (-1 for a combining glyph)
  std::vector<int32_t> SingleCharWidth;   // as recorded when the glyph was first used
  std::vector<double> pdfDx;              // filled by the PDF writer
  bool IsHasLigatures = false;
  std::vector<bool> IsSpace;  // per UTF-16 unit of the text
  // The sum of SingleCharWidth, leaving out -1 entries.
  int32_t SingleWidth() const;
};

// The outline metrics of the work font, in its pixels (the em is 1000 at 96 pixels per
// inch), read from the font's OS/2, hhea, head and post tables as a system's outline text
// metric gives them.
struct ExportTextMetric {
  int32_t Height = 0, Ascent = 0, Descent = 0, InternalLeading = 0, ExternalLeading = 0;
  int32_t AveCharWidth = 0, MaxCharWidth = 0, Weight = 400;
  bool Italic = false;
  uint32_t EmSquare = 0;  // design units per em
  int32_t TypoAscent = 0, TypoDescent = 0, LineGap = 0;
  int32_t ItalicAngle = 0;  // tenths of a degree, counter-clockwise
  int32_t CapEmHeight = 0, XHeight = 0;
  int32_t FontBoxLeft = 0, FontBoxTop = 0, FontBoxRight = 0, FontBoxBottom = 0;
  int32_t UnderscoreSize = 0, UnderscorePosition = 0, StrikeoutSize = 0, StrikeoutPosition = 0;
  uint16_t FsType = 0;  // embedding licence bits
};

class ExportFont {
 public:
  explicit ExportFont(const platform::fonts::Font& font);
  virtual ~ExportFont();
  ExportFont(const ExportFont&) = delete;
  ExportFont& operator=(const ExportFont&) = delete;

  // rtl: the text is in right-to-left order; isIndices: it holds glyph indexes already.
  RemapedString SoftRemapString(core::StringView str, bool rtl, bool isIndices);
  // Glyphs of the work font's face that another layout shaped and placed, each with the
  // characters it shows (empty for one that shows none): used as they are, with the face's
  // advances as their widths.
  RemapedString RemapGlyphs(std::span<const uint16_t> glyphs, std::span<const core::String> shown);
  // Read on first use; null when neither the font nor Arial has outline metrics.
  const ExportTextMetric* TextMetric();
  double FontHeightToPointSizeFactor();
  bool IsVertical() const;
  // Reads the font file (the whole collection for a face of one) once a face is found;
  // with PackFont parses it and finds the face that serves the work font.
  void LoadFontData();
  bool IsTrueTypeData() const;
  // Called once per SoftRemapString with its text.
  virtual void RegisterText(core::StringView text);

  platform::fonts::Font& SourceFont() { return *sourceFont_; }
  double DpiFX() const { return dpiFX_; }
  double PDFdpiDivider() const { return pdfDpiDivider_; }
  // The em of the work font in its pixels (1000 at 96 pixels per inch).
  int32_t EmPixels() const { return emPixels_; }
  const core::String& Name() const { return name_; }
  void SetName(const core::String& name) { name_ = name; }
  void SetForceAnsi(bool on) { forceAnsi_ = on; }
  bool IsSingleCharacterWidth() const { return isSingleCharacterWidth_; }
  void SetIsSingleCharacterWidth(bool on) { isSingleCharacterWidth_ = on; }
  bool IsLigatureless() const { return isLigatureless_; }
  // The face that draws the work font (fontconfig's, names mapped), null when none opens.
  const platform::fonts::FontFace* Face() const { return face_.get(); }

  std::vector<int32_t> Widths;        // advance of each glyph of UsedAlphabet
  std::vector<int32_t> UsedAlphabet;  // glyph indexes in order of first use
  // The characters each showed where first met (a ligature's several, empty for a glyph
  // whose cluster gave its text to another).
  std::vector<core::String> UsedAlphabetUnicode;
  std::vector<uint8_t> FontData;
  size_t FontDataSize() const { return FontData.size(); }
  std::unique_ptr<TrueTypeCollection> TrueTypeTables;
  TrueTypeFont* ttf = nullptr;
  bool PackFont = true;

 private:
  RemapedString RemapString(core::StringView text, bool rtl, bool isIndices);
  // Glyphs with their advances, the text positions of their clusters and whether each came
  // from a right-to-left run.
  struct ShapedGlyphs {
    std::vector<int32_t> Advances;
    std::vector<uint16_t> Glyphs;
    std::vector<uint32_t> Clusters;
    std::vector<bool> RightToLeft;
  };
  int32_t ShapeText(core::StringView text, bool isIndices, bool rtl, ShapedGlyphs& shaped);
  int32_t ShapeRun(core::StringView text, const platform::fonts::TextRun& run, bool isIndices,
                   ShapedGlyphs& shaped);
  void ReadTextMetric();
  void LoadFontDataLocked();

  std::unique_ptr<platform::fonts::Font> sourceFont_;
  double dpiFX_ = 1;
  double pdfDpiDivider_ = 1.0 / 750;
  int32_t emPixels_ = 1000;
  std::shared_ptr<const platform::fonts::FontFace> face_;
  std::string faceFile_;
  core::String faceFamily_;
  std::unique_ptr<ExportTextMetric> textMetric_;
  bool textMetricRead_ = false;
  std::unordered_map<int32_t, size_t> usedIndex_;  // glyph to its place in UsedAlphabet
  core::String name_;
  bool forceAnsi_ = false;
  bool ligatureFound_ = false;
  bool isLigatureless_ = false;
  bool isSingleCharacterWidth_ = false;
  std::recursive_mutex mutex_;  // the work font's state while metrics, data or glyphs are read
};

// Fonts that exports treat as ligature-less, and vertical CJK fonts' position corrections.
// Names compare without regard to case; setting a value for a new name adds it.
struct ExportFontCorrection {
  long double X = 1, Y = 1;
};
bool IsLigaturelessFont(const core::String& name);
void SetLigaturelessFont(const core::String& name);
ExportFontCorrection GetCJKFontCorrection(const core::String& name);
void SetCJKFontXCorrection(const core::String& name, long double value);
void SetCJKFontYCorrection(const core::String& name, long double value);

double SumOfWidths(std::span<const double> widths);
// Over the characters of `text` that are not spaces, when there are at least two, each of
// their widths (from `offset` on in `widths`) becomes the mean of those widths.
void EqualizeSpaceWidths(const RemapedString& text, std::span<double> widths, size_t offset = 0);

}  // namespace qv::report
