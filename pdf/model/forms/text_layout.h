// Text laid out for appearance streams: a string format (alignment, wrapping, clipping,
// trimming), the formatter that splits a text into paragraphs and lines of glyphs (word
// breaks, tabs, soft hyphens, right-to-left lines, trimming with or without an ellipsis),
// the measurer of lines in user space, the painter that writes the lines as text objects
// (emulated bold and italic, underline, strike-out) and the automatic font size.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/geometry.h"
#include "core/strings.h"
#include "pdf/fonts/editable_font.h"
#include "pdf/fonts/glyph_run.h"
#include "pdf/objects/geometry.h"

namespace qv::pdf {

class PDFCommandConstructor;
class PDFInteractiveFormFieldTextState;

enum class PDFStringAlignment : uint8_t { saNear, saCenter, saFar };
enum class PDFHotkeyPrefix : uint8_t { hpNone, hpHide };
enum class PDFStringTrimming : uint8_t {
  stNone,
  stCharacter,
  stWord,
  stEllipsisCharacter,
  stEllipsisWord
};

inline constexpr uint8_t kStringFormatNoWrap = 2;
inline constexpr uint8_t kStringFormatLineLimit = 4;
inline constexpr uint8_t kStringFormatNoClip = 8;

struct PDFStringFormat {
  PDFStringAlignment Alignment = PDFStringAlignment::saNear;
  bool DirectionRightToLeft = false;
  uint8_t FormatFlags = 0;
  PDFHotkeyPrefix HotkeyPrefix = PDFHotkeyPrefix::hpNone;
  double LeadingMarginFactor = 1.0 / 6;
  PDFStringAlignment LineAlignment = PDFStringAlignment::saNear;
  double TabStopInterval = 0;
  double TrailingMarginFactor = 1.0 / 6;
  PDFStringTrimming Trimming = PDFStringTrimming::stCharacter;

  static PDFStringFormat Create(uint8_t flags);
  // Line limit and no clip, no trimming, no margins.
  static PDFStringFormat CreateGenericTypographic();
  static PDFStringFormat CreateGenericDefault() { return CreateGenericTypographic(); }
  bool HasFlag(uint8_t flag) const { return (FormatFlags & flag) != 0; }
};

struct PDFFontInfo {
  PDFEditableFontData* FontData = nullptr;
  float FontSize = 0;
};

using PDFGlyphRunList = std::vector<Ref<PDFGlyphRun>>;

// The distance between two baselines at a font size.
class PDFCustomSpacing {
 public:
  virtual ~PDFCustomSpacing() = default;
  virtual float GetValue(float fontSize) const = 0;
};

class PDFLineSpacing : public PDFCustomSpacing {
 public:
  explicit PDFLineSpacing(const FontFileFontMetrics& metrics) : metrics_(metrics) {}
  float GetValue(float fontSize) const override {
    return static_cast<float>(metrics_.GetLineSpacing(fontSize));
  }

 private:
  FontFileFontMetrics metrics_;
};

// The line spacing of a field font's metrics (in thousandths of the em).
class PDFMultiLineWidgetLineSpacing : public PDFCustomSpacing {
 public:
  explicit PDFMultiLineWidgetLineSpacing(double lineSpacing) : actualSpacing_(lineSpacing / 1000) {}
  float GetValue(float fontSize) const override {
    return static_cast<float>(actualSpacing_ * fontSize);
  }

 private:
  double actualSpacing_;
};

// Line widths and block heights in user space.
class PDFStringMeasurer {
 public:
  // With its own line spacing from the font's metrics.
  PDFStringMeasurer(const PDFFontInfo& fontInfo, const PDFStringFormat& format);
  PDFStringMeasurer(const PDFFontInfo& fontInfo, const PDFStringFormat& format,
                    const PDFCustomSpacing* lineSpacing);
  virtual ~PDFStringMeasurer() = default;
  virtual double MeasureWidth(const PDFGlyphRun& line) const { return line.Width() * emFactor_; }
  // With margins, the width grown by 3 % and the margins added.
  double MeasureStringWidth(const PDFGlyphRun& line) const;
  // One line: ascent and descent; more: the line spacing each; plus 3/4 of the trailing
  // margin.
  double MeasureStringHeight(int32_t lineCount) const;
  double FontSize() const { return fontSize_; }
  double LeadingOffset() const { return leadingOffset_; }
  double TrailingOffset() const { return trailingOffset_; }
  const PDFCustomSpacing& LineSpacing() const { return *lineSpacing_; }
  const FontFileFontMetrics& Metrics() const { return metrics_; }
  const PDFStringFormat& Format() const { return format_; }

 protected:
  double emFactor_;

 private:
  double fontSize_;
  PDFStringFormat format_;
  double leadingOffset_;
  std::unique_ptr<PDFCustomSpacing> ownLineSpacing_;
  const PDFCustomSpacing* lineSpacing_;
  FontFileFontMetrics metrics_;
  double trailingOffset_;
};

// Widths with a field's character and word spacing and horizontal scaling.
class PDFWidgetStringMeasurer : public PDFStringMeasurer {
 public:
  PDFWidgetStringMeasurer(const PDFFontInfo& fontInfo, const PDFStringFormat& format,
                          const PDFCustomSpacing* lineSpacing, const PDFGlyphRun* spaceRun,
                          const PDFInteractiveFormFieldTextState* state);
  double MeasureWidth(const PDFGlyphRun& line) const override;

 private:
  double charSpacing_ = 0;
  double horizontalScaling_ = 1;
  PDFGlyph spaceGlyph_;
  double wordSpacing_ = 0;
};

struct PDFFormatterWord {
  bool EndsWithSoftHyphen = false;
  Ref<PDFGlyphRun> Glyphs;
  // The width before a tab moved the word.
  double Width = 0;
  core::String Text;
  // The text has left-to-right letters and no right-to-left ones.
  bool LeftToRight = false;
};

class PDFLineFormatter;

// How the last line a layout allows takes what does not fit.
class PDFLineTrimmingAlgorithm {
 public:
  PDFLineTrimmingAlgorithm(PDFLineFormatter& formatter, const PDFGlyphRun& ellipsis)
      : ellipsis_(ellipsis), formatter_(formatter) {}
  virtual ~PDFLineTrimmingAlgorithm() = default;
  // None for stNone.
  static std::unique_ptr<PDFLineTrimmingAlgorithm> CreateAlgorithm(PDFStringTrimming trimming,
                                                                   PDFLineFormatter& formatter,
                                                                   const PDFGlyphRun& ellipsis);
  virtual bool UsesEllipsis() const { return false; }
  // True when the line is finished and the paragraph ends.
  virtual bool ProcessWord(const PDFFormatterWord& word) = 0;

 protected:
  void RememberEllipsisPosition();
  void ApplyEllipsis();

  const PDFGlyphRun& ellipsis_;
  int32_t ellipsisPosition_ = 0;
  PDFLineFormatter& formatter_;
};

class PDFLineTrimmingCharAlgorithm : public PDFLineTrimmingAlgorithm {
 public:
  using PDFLineTrimmingAlgorithm::PDFLineTrimmingAlgorithm;
  bool ProcessWord(const PDFFormatterWord& word) override;
};

class PDFLineTrimmingWordAlgorithm : public PDFLineTrimmingCharAlgorithm {
 public:
  using PDFLineTrimmingCharAlgorithm::PDFLineTrimmingCharAlgorithm;
  bool ProcessWord(const PDFFormatterWord& word) override;
};

class PDFLineTrimmingEllipsisCharAlgorithm : public PDFLineTrimmingCharAlgorithm {
 public:
  using PDFLineTrimmingCharAlgorithm::PDFLineTrimmingCharAlgorithm;
  bool UsesEllipsis() const override { return true; }
};

class PDFLineTrimmingEllipsisWordAlgorithm : public PDFLineTrimmingWordAlgorithm {
 public:
  using PDFLineTrimmingWordAlgorithm::PDFLineTrimmingWordAlgorithm;
  bool UsesEllipsis() const override { return true; }
};

// Breaks paragraphs into lines of a width (in thousandths of the em).
class PDFLineFormatter {
 public:
  // The flags of FormatLine: bits of PDFGlyphMappingFlagBit.
  PDFLineFormatter(int32_t layoutLineCount, double emTabStopInterval, PDFEditableFontData& fontData,
                   const PDFGlyphRun& ellipsis, const PDFStringFormat& format, double layoutWidth);
  virtual ~PDFLineFormatter();

  void FormatLine(core::StringView line, uint32_t flags);
  // Forgets the finished lines and the current line.
  void Clear();
  // The finished lines without an empty last one.
  PDFGlyphRunList Lines() const;
  int32_t LineCount() const { return static_cast<int32_t>(lines_.size()); }

  virtual void AddGlyph(const PDFGlyph& glyph);
  virtual void AddWord(const PDFGlyphRun& word);
  // AddWord of the word's glyphs, which know the word's direction meanwhile.
  void AddFormatterWord(const PDFFormatterWord& word);
  void RemoveLastGlyph();
  bool CurrentLineEmpty() const { return !currentLine_ || currentLine_->Empty(); }
  int32_t CurrentLineGlyphCount() const {
    return currentLine_ ? static_cast<int32_t>(currentLine_->Glyphs().size()) : 0;
  }
  double CurrentLineWidth() const { return currentLine_ ? currentLine_->Width() : 0; }
  double LayoutWidth() const { return layoutWidth_; }

 protected:
  // The order in which a word too wide for a line is split.
  virtual PDFGlyphList SplitOrder(const PDFGlyphRun& word) const { return word.Glyphs(); }
  PDFGlyphRun& CurrentLine() { return *currentLine_; }
  // The word AddWord is given is a left-to-right one (false for other runs).
  bool WordLeftToRight() const { return wordLeftToRight_; }

 private:
  friend class PDFLineTrimmingAlgorithm;
  PDFFormatterWord MakeWord(core::StringView text);
  void ApplyTabs(PDFFormatterWord& word, int32_t tabCount) const;
  bool ProcessWord(PDFFormatterWord word);
  void AddWholeWord(const PDFFormatterWord& word);
  void FinishLine(bool insideParagraph);
  void EnsureCurrentLine();

  Ref<PDFGlyphRun> currentLine_;
  double emTabStopInterval_;
  uint32_t flags_ = 0;
  PDFEditableFontData& fontData_;
  Ref<PDFGlyphRun> hyphenRun_;
  int32_t layoutLineCount_;
  double layoutWidth_;
  PDFGlyphRunList lines_;
  bool noWrap_;
  bool shouldAppendHyphen_ = false;
  std::unique_ptr<PDFLineTrimmingAlgorithm> trimmingAlgorithm_;
  bool wordLeftToRight_ = false;
};

// Lines written right to left: glyphs and words go in front of the line, but for a
// left-to-right word that follows another, which goes after it (such words keep their order).
class PDFRTLLineFormatter : public PDFLineFormatter {
 public:
  PDFRTLLineFormatter(int32_t spaceGlyphIndex, int32_t layoutLineCount, double emTabStopInterval,
                      PDFEditableFontData& fontData, const PDFGlyphRun& ellipsis,
                      const PDFStringFormat& format, double layoutWidth)
      : PDFLineFormatter(layoutLineCount, emTabStopInterval, fontData, ellipsis, format,
                         layoutWidth),
        spaceGlyphIndex_(spaceGlyphIndex) {}
  void AddGlyph(const PDFGlyph& glyph) override {
    runLine_ = nullptr;
    CurrentLine().Prepend(glyph);
  }
  void AddWord(const PDFGlyphRun& word) override;

 protected:
  PDFGlyphList SplitOrder(const PDFGlyphRun& word) const override;

 private:
  int32_t spaceGlyphIndex_;
  // The run of left-to-right words at the line's front: the line, its glyph count after the
  // run's last word and where that word's letters end.
  const PDFGlyphRun* runLine_ = nullptr;
  size_t runLineSize_ = 0;
  size_t runEnd_ = 0;
};

// One run per paragraph, its pieces between tabs placed at the tab stops.
class PDFTabbedStringFormatter {
 public:
  PDFTabbedStringFormatter(PDFEditableFontData& fontData, bool shouldUseKerning, bool rightToLeft,
                           double emTabStop)
      : fontData_(fontData),
        emTabStop_(emTabStop),
        shouldUseKerning_(shouldUseKerning),
        rightToLeft_(rightToLeft) {}
  Ref<PDFGlyphRun> FormatString(core::StringView line);

 private:
  PDFEditableFontData& fontData_;
  double emTabStop_;
  bool shouldUseKerning_;
  bool rightToLeft_;
};

// Splits a text into the lines of a rectangle, or into one run per paragraph at a point.
class PDFStringFormatter {
 public:
  explicit PDFStringFormatter(const PDFFontInfo& fontInfo);
  PDFStringFormatter(const PDFFontInfo& fontInfo, const PDFCustomSpacing* lineSpacing);
  virtual ~PDFStringFormatter();

  // A cut layout (line limit or trimming) keeps exactly the lines that fit.
  PDFGlyphRunList FormatString(core::StringView text, const PDFRectangle& layoutRect,
                               double emTabStopInterval, bool useKerning,
                               const PDFStringFormat& format);
  PDFGlyphRunList FormatString(core::StringView text, core::PointF point, double emTabStopInterval,
                               bool useKerning, const PDFStringFormat& format);
  // The number of lines a rectangle holds (the first step of the rectangle layout).
  int32_t LayoutLineCount(const PDFRectangle& layoutRect, const PDFStringFormat& format) const;
  bool ShowWithGlyphOffsets() const { return showWithGlyphOffsets_; }
  int32_t SpaceGlyphIndex() const { return spaceGlyphIndex_; }

 protected:
  // Whether to format again with kerning, given the paragraphs or lines so far.
  virtual bool ShouldUseKerning(int32_t count) const {
    (void)count;
    return false;
  }

 private:
  Ref<PDFGlyphRun> ellipsis_;
  PDFEditableFontData* fontData_;
  float fontSize_;
  double lineAppearanceFactor_ = 0.25;
  std::unique_ptr<PDFCustomSpacing> ownLineSpacing_;
  const PDFCustomSpacing* lineSpacing_;
  bool showWithGlyphOffsets_ = false;
  int32_t spaceGlyphIndex_ = 32;
};

// The text with hotkey prefixes removed ("&&" shows one "&") and its paragraphs.
core::String RemoveHotkeyPrefixes(core::StringView text);
std::vector<core::String> SplitParagraphs(core::StringView text);

// Where the lines go and what clips them.
class PDFStringPaintingStrategy {
 public:
  PDFStringPaintingStrategy(PDFCommandConstructor& constructor, const PDFStringMeasurer& measurer)
      : constructor_(constructor), measurer_(measurer) {}
  virtual ~PDFStringPaintingStrategy() = default;
  virtual double GetFirstLineVerticalPosition(int32_t lineCount) const = 0;
  virtual double GetHorizontalPosition(const PDFGlyphRun& line) const = 0;
  virtual void Clip() {}
  void ShowText(const PDFGlyphRun& line, bool useKerning);

 protected:
  PDFCommandConstructor& constructor_;
  const PDFStringMeasurer& measurer_;
};

class PDFStringPaintingInsideRectStrategy : public PDFStringPaintingStrategy {
 public:
  PDFStringPaintingInsideRectStrategy(PDFCommandConstructor& constructor,
                                      const PDFStringMeasurer& measurer, const PDFRectangle& rect);
  double GetFirstLineVerticalPosition(int32_t lineCount) const override;
  double GetHorizontalPosition(const PDFGlyphRun& line) const override;
  void Clip() override;

 private:
  bool clip_;
  PDFRectangle rect_;
};

class PDFStringPaintingAtPointStrategy : public PDFStringPaintingStrategy {
 public:
  PDFStringPaintingAtPointStrategy(PDFCommandConstructor& constructor,
                                   const PDFStringMeasurer& measurer, core::PointF location)
      : PDFStringPaintingStrategy(constructor, measurer), location_(location) {}
  double GetFirstLineVerticalPosition(int32_t lineCount) const override;
  double GetHorizontalPosition(const PDFGlyphRun& line) const override;

 private:
  core::PointF location_;
};

// Writes lines as a text object through the content builder.
class PDFStringPainter {
 public:
  explicit PDFStringPainter(PDFCommandConstructor& constructor) : constructor_(constructor) {}
  virtual ~PDFStringPainter() = default;
  void DrawLines(const PDFGlyphRunList& lines, const PDFFontInfo& fontInfo, bool useKerning,
                 const PDFStringFormat& format, const PDFRectangle& rect);
  void DrawLines(const PDFGlyphRunList& lines, const PDFFontInfo& fontInfo, bool useKerning,
                 const PDFStringFormat& format, core::PointF point);

 protected:
  virtual std::unique_ptr<PDFStringMeasurer> CreateMeasurer(const PDFFontInfo& fontInfo,
                                                            const PDFStringFormat& format);
  // The base painter saves the graphics state around the text.
  virtual void BeginDrawing();
  virtual void EndDrawing();

  PDFCommandConstructor& constructor_;

 private:
  void Draw(const PDFGlyphRunList& lines, const PDFFontInfo& fontInfo, bool useKerning,
            PDFStringPaintingStrategy& strategy, const PDFStringMeasurer& measurer);
};

// The painter of field appearances: the field's spacing, no graphics state of its own.
class PDFWidgetStringPainter : public PDFStringPainter {
 public:
  PDFWidgetStringPainter(PDFCommandConstructor& constructor, const PDFCustomSpacing* lineSpacing,
                         Ref<PDFGlyphRun> spaceGlyphRun)
      : PDFStringPainter(constructor),
        lineSpacing_(lineSpacing),
        spaceGlyphRun_(std::move(spaceGlyphRun)) {}
  void UpdateSpacing(const PDFInteractiveFormFieldTextState* state) { state_ = state; }

 protected:
  std::unique_ptr<PDFStringMeasurer> CreateMeasurer(const PDFFontInfo& fontInfo,
                                                    const PDFStringFormat& format) override;
  void BeginDrawing() override {}
  void EndDrawing() override {}

 private:
  const PDFCustomSpacing* lineSpacing_;
  Ref<PDFGlyphRun> spaceGlyphRun_;
  const PDFInteractiveFormFieldTextState* state_ = nullptr;
};

// The font size of a field whose default appearance gives size 0: the largest size, in
// hundredths, at which the text fits the content box.
class PDFAutoFontSizeCalculator {
 public:
  // The measures of the text-based field builder at a font size.
  struct Measures {
    std::function<double(double size)> TextWidth;
    std::function<double(double size)> LineHeight;
    // Whether the font's em box has a height.
    bool EmBoxHasHeight = true;
  };
  PDFAutoFontSizeCalculator(core::StringView text, core::SizeF contentSize, bool isMultiLine,
                            Measures measures);
  // 12 for an empty text; a multi-line field from 4 to 12, another from 4 to 148.
  double CalculateFontSize();
  // The largest size from low to high whose test value is at most 0, searched by
  // bisection over whole hundredths; low when none qualifies.
  static double SearchFontSize(double low, double high, const std::function<double(double)>& test);

 private:
  double TestValue(int32_t searchType, double size) const;

  core::SizeF contentSize_;
  bool isMultiLine_;
  int32_t lineCount_ = 1;
  Measures measures_;
  core::String text_;
};

}  // namespace qv::pdf
