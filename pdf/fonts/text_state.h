// The small shared pieces of the PDF text machinery: the text state of the graphics
// state, the records that address extracted text, the registration record of a font, the
// per-font width data of text extraction and the character tests of text extraction.
#pragma once

#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "core/strings.h"
#include "pdf/objects/geometry.h"
#include "pdf/objects/objects.h"
#include "pdf/objects/shared_types.h"

namespace qv::pdf {

class PDFCustomFont;

enum class PDFTextRenderingMode : uint8_t {
  trmFill,
  trdStroke,
  trmFillAndStroke,
  trmInvisible,
  trmFillAndClip,
  trmStrokeAndClip,
  trmFillStrokeAndClip,
  trmClip
};

class PDFTextState {
 public:
  PDFTextState() = default;
  ~PDFTextState() = default;
  PDFTextState(const PDFTextState&) = delete;
  PDFTextState& operator=(const PDFTextState&) = delete;

  // Copies every parameter but the three matrices.
  void Assign(const PDFTextState& other);
  double AbsoluteFontSize() const;
  double AbsoluteHorizontalScaling() const;
  double FontSizeFactor() const { return AbsoluteFontSize() / 1000; }
  // [size × scaling / 100, 0, 0, size, 0, rise], kept as the text space matrix.
  const PDFTransformationMatrix& GetTextSpaceMatrix();

  PDFBase* Font() const { return font_.get(); }
  void SetFont(PDFBase* font) { font_ = font; }
  // The resources dictionary of the content that set the font, where a Type 3 font
  // without resources of its own finds those of its glyphs; null when not known.
  PDFBase* FontResources() const { return fontResources_.get(); }
  void SetFontResources(PDFBase* resources) { fontResources_ = resources; }

  double CharacterSpacing = 0;
  double WordSpacing = 0;
  double HorizontalScaling = 100;
  double Leading = 0;
  double FontSize = 0;
  PDFTextRenderingMode RenderingMode = PDFTextRenderingMode::trmFill;
  double Rise = 0;
  double Knockout = 0;
  PDFTransformationMatrix TextMatrix;
  PDFTransformationMatrix TextLineMatrix;
  PDFTransformationMatrix TextSpaceMatrix;

 private:
  Ref<PDFBase> font_;
  Ref<PDFBase> fontResources_;
};

// The widths of one font as text extraction uses them.
class PDFFontData {
 public:
  PDFFontData(const PDFCustomFont* font, double missingWidth, std::vector<double> widths,
              int32_t firstChar);
  // From a simple or a Type 0 font; any other font aborts.
  static std::unique_ptr<PDFFontData> CreateFontData(const PDFCustomFont* font);

  const PDFCustomFont* Font() const { return font_; }
  const PDFFontMetricsMetadata& Metrics() const { return metrics_; }
  int32_t FirstChar() const { return firstChar_; }
  const std::vector<double>& Widths() const { return widths_; }
  float MissingWidth() const { return missingWidth_; }
  // A simple font's text of a code without ToUnicode: the code's glyph name ("Differences",
  // else the program's built-in encoding where the font defers to it, else the base
  // encoding) through the glyph list and the TeX names, else the code itself; the 256
  // texts are made on first use.
  const core::String& SimpleCodeText(uint8_t code) const;
  // The width of the font's space in thousandths of the em (the code named "space", else
  // the mean width of its glyphs); 0 when neither is known.
  double SpaceWidth() const;

 private:
  const PDFCustomFont* font_;
  mutable std::vector<core::String> simpleTexts_;
  mutable double spaceWidth_ = -1;
  PDFFontMetricsMetadata metrics_;
  int32_t firstChar_;
  std::vector<double> widths_;
  float missingWidth_;
};

struct PDFPageTextPosition {
  int32_t WordIndex = -1;
  int32_t Offset = -1;
  static PDFPageTextPosition Create(int32_t wordIndex, int32_t offset) {
    return {wordIndex, offset};
  }
  static PDFPageTextPosition Invalid() { return {}; }
  bool IsValid() const { return WordIndex >= 0 && Offset >= 0; }
  bool IsSame(const PDFPageTextPosition& other) const {
    return WordIndex == other.WordIndex && Offset == other.Offset;
  }
};

struct PDFTextPosition {
  int32_t PageIndex = -1;
  PDFPageTextPosition Position;
  static PDFTextPosition Create(int32_t pageIndex, int32_t wordIndex, int32_t offset) {
    return {pageIndex, PDFPageTextPosition::Create(wordIndex, offset)};
  }
  static PDFTextPosition Create(int32_t pageIndex, PDFPageTextPosition position) {
    return {pageIndex, position};
  }
  static PDFTextPosition Invalid() { return {}; }
  bool IsValid() const { return PageIndex >= 0 && Position.IsValid(); }
  bool Same(const PDFTextPosition& other) const {
    return PageIndex == other.PageIndex && Position.IsSame(other.Position);
  }
};

struct PDFPageTextRange {
  int32_t PageIndex = -1;
  PDFPageTextPosition StartPosition;
  PDFPageTextPosition EndPosition;
  bool WholePage = false;

  // The invalid range.
  static PDFPageTextRange Create() { return {}; }
  // The whole page.
  static PDFPageTextRange Create(int32_t pageIndex) {
    return {pageIndex, PDFPageTextPosition::Create(0, 0), PDFPageTextPosition::Create(0, 0), true};
  }
  static PDFPageTextRange Create(int32_t pageIndex, PDFPageTextPosition start,
                                 PDFPageTextPosition end) {
    return {pageIndex, start, end, false};
  }
  static PDFPageTextRange Create(int32_t pageIndex, int32_t startWord, int32_t startOffset,
                                 int32_t endWord, int32_t endOffset) {
    return Create(pageIndex, PDFPageTextPosition::Create(startWord, startOffset),
                  PDFPageTextPosition::Create(endWord, endOffset));
  }
  static PDFPageTextRange Invalid() { return {}; }
  bool IsValid() const {
    return PageIndex >= 0 && (StartPosition.IsValid() || EndPosition.IsValid());
  }
  bool Same(const PDFPageTextRange& other) const {
    return PageIndex == other.PageIndex && WholePage == other.WholePage &&
           StartPosition.IsSame(other.StartPosition) && EndPosition.IsSame(other.EndPosition);
  }
};
using PDFPageTextRanges = std::vector<PDFPageTextRange>;

struct PDFTextCharacter {
  PDFOrientedRect Bounds;
  float FontSizeF = 0;
  // The character's code units (a ligature's letters, or none) in the text buffer of the page
  // it was recognized on, which the word part holding the character keeps.
  core::StringView Text;
  core::PointF BaseLineLocation;
};
using PDFTextCharacters = std::vector<PDFTextCharacter>;

struct PDFFontRegistrationData {
  core::String Name;
  int32_t Weight = 400;
  bool Italic = false;
  bool IsType3Font = false;
  bool UseEmbeddedEncoding = false;
  uint8_t PitchAndFamily = 0;
  const void* Registrator = nullptr;  // the registrator that made it, not owned
  static PDFFontRegistrationData Create(core::String name, int32_t weight, bool italic,
                                        bool isType3Font, bool useEmbeddedEncoding,
                                        uint8_t pitchAndFamily, const void* registrator) {
    return {std::move(name),     weight,         italic,     isType3Font,
            useEmbeddedEncoding, pitchAndFamily, registrator};
  }
};

// Character tests of text extraction.
class PDFBaseTextUtils {
 public:
  static bool IsCJK(char16_t c);
  static bool HasCJKMarker(core::StringView text);
  static bool HasRTLMarker(core::StringView text);
  // The first strong character (a letter of either direction) is right to left.
  static bool StartsRightToLeft(core::StringView text);
  static bool IsSeparator(core::StringView text);
  static bool IsWhiteSpace(core::StringView text);
  static bool IsWrapSymbol(core::StringView text);
  static bool HasFlag(int32_t value, int32_t flag) { return (value & flag & 0x7F) != 0; }
  static void AddRange(const PDFPageTextRange& range, PDFPageTextRanges& ranges) {
    ranges.push_back(range);
  }
  static core::PointF RotatePoint(core::PointF point, float angle);
  static float GetOrientedDistance(core::PointF a, core::PointF b, float angle);
  static bool StartsWith(core::StringView text, core::StringView prefix);
  static bool EndsWith(core::StringView text, core::StringView suffix);
};

}  // namespace qv::pdf
