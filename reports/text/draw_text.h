// The text layout object of report text: measures at 600 per inch, wraps source lines
// into laid-out lines, answers heights and widths, splits a text that does not fit and
// draws the lines on a canvas so that the device shows what the 600-per-inch layout gave.
// One per report, and one shared instance for objects that belong to no report, whose
// callers bracket their use with Lock and Unlock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "core/geometry.h"
#include "core/strings.h"
#include "platform/fonts/font.h"

namespace qv::platform::graphics {
class Canvas;
}
namespace qv::platform::fonts {
struct FontFallbackRun;
}
namespace qv::report::graphics {
class VectorCanvas;
}

namespace qv::report::text {

class BaseHandler;
class ISynDialectStyle;
using graphics::VectorCanvas;

enum class HAlign : uint8_t { haLeft, haRight, haCenter, haBlock };
enum class VAlign : uint8_t { vaTop, vaBottom, vaCenter };
enum class UnderlinesTextMode : uint8_t {
  ulmNone,
  ulmUnderlinesAll,
  ulmUnderlinesText,
  ulmUnderlinesTextAndEmptyLines
};

// A laid-out line and its paragraph flags: 1 first line of a paragraph, 2 last line.
struct LaidOutLine {
  core::String Text;
  int32_t Flags = 0;
};

// The measuring canvas: the text font at the measuring resolution.
struct MeasureCanvas {
  core::String Name = u"Arial";
  uint8_t Charset = platform::fonts::kDefaultCharset;
  platform::fonts::FontStyles Style;
  int32_t Height = -83;  // minus the em height in measuring pixels
  uint32_t Color = 0;
};

using TextAddEvent = std::function<void(const core::String& s, int32_t start, int32_t len)>;
using WrapTextLineEvent = std::function<void(const core::String& s, int32_t width,
                                             int32_t firstLineWidth, int32_t charSpacing)>;

class DrawText {
 public:
  static constexpr uint32_t kOptionClipped = 4;
  static constexpr uint32_t kOptionRtlReading = 128;
  // On the outputs of a line put in display order: its characters are as they show (a
  // right-to-left run, which has kOptionRtlReading, last character first).
  static constexpr uint32_t kOptionDisplayOrder = 0x1000;

  DrawText();
  DrawText(const DrawText&) = delete;
  DrawText& operator=(const DrawText&) = delete;
  virtual ~DrawText();

  virtual void Lock() {}
  virtual void Unlock() {}
  void LockCanvas() { canvasMutex_.lock(); }
  void UnlockCanvas() { canvasMutex_.unlock(); }

  void SetFont(const platform::fonts::Font& font);
  void SetOptions(bool wordWrap, bool htmlTags, bool rtlReading, bool wordBreak, bool clipped,
                  bool wysiwyg, int32_t rotation);
  // The text object's form: tag syntaxes and colourings by their ordinals' bits
  // (bit 0 itHTML / ihHTML, and so on).
  void SetOptions(bool wordWrap, bool htmlTags, uint8_t interpretationType,
                  uint8_t hightlightingType, int32_t colorOffset, bool rtlReading, bool wordBreak,
                  bool clipped, bool wysiwyg, int32_t rotation);
  void SetOptions(bool wordWrap, uint8_t interpretationType, uint8_t hightlightingType,
                  int32_t colorOffset, bool rtlReading, bool wordBreak, bool clipped, bool wysiwyg,
                  int32_t rotation, const platform::fonts::Font& commentAttr,
                  const platform::fonts::Font& keywordAttr, const platform::fonts::Font& numberAttr,
                  const platform::fonts::Font& stringAttr, const platform::fonts::Font& textAttr,
                  ISynDialectStyle* synDialectStyle);
  void SetGaps(long double paragraphGap, long double charSpacing, long double lineSpacing);
  void SetDimensions(long double scaleX, long double scaleY, long double printScale,
                     const core::Rect& originalRect, const core::Rect& scaledRect);
  void SetExpressionDelimiters(core::StringView delimiters);
  // Lays out the source lines from topLineIndex on. With boxLinesOnly, only the lines the
  // box holds and two more are laid out; the source text after them is kept for
  // GetOutBoundsText, so cutting a long text into boxes costs a box's layout each time.
  void SetText(std::span<const core::String> text, bool firstParaBreak = false,
               int32_t topLineIndex = 0, bool boxLinesOnly = false);
  void SetParaBreaks(bool firstParaBreak, bool lastParaBreak);
  // The text with its tags interpreted and removed.
  core::String DeleteTags(core::StringView txt);

  long double LineHeight();
  long double TextHeight();
  long double CalcHeight();
  long double CalcWidth();
  long double UnusedSpace();
  // The line height of a font: its em height with UseOldLineHeight, else its cell height.
  int32_t GetFontHeight(const platform::fonts::FontDescription& font, int32_t emPixels);
  std::vector<int32_t> GetLineY() const;
  const core::String& GetInBoundsText() const { return plainText_; }
  // Cuts the lines that do not fit the box and returns their source text; paraBreak
  // tells whether the cut fell inside a paragraph.
  core::String GetOutBoundsText(bool& paraBreak);

  // Draws the laid-out lines into the scaled box of canvas c (the layout's DrawText;
  // a member cannot carry its class's name). selectedLine is drawn highlighted.
  void Draw(platform::graphics::Canvas& c, HAlign hAlign, VAlign vAlign,
            UnderlinesTextMode underlinesTextMode, int32_t selectedLine = -1);

  MeasureCanvas& Canvas() { return canvas_; }
  int32_t DefPPI() const { return defPPI_; }
  int32_t ScrPPI() const { return scrPPI_; }
  core::String WrappedText() const;
  bool UseDefaultCharset() const { return useDefaultCharset_; }
  void SetUseDefaultCharset(bool on) { useDefaultCharset_ = on; }
  bool UseMonoFont() const { return monoFont_; }
  void SetUseMonoFont(bool on) { monoFont_ = on; }
  std::vector<LaidOutLine>& Text() { return text_; }
  VectorCanvas* VC() const { return vc_; }
  void SetVC(VectorCanvas* vc) { vc_ = vc; }
  bool UseOldLineHeight() const { return useOldLineHeight_; }
  void SetUseOldLineHeight(bool on) { useOldLineHeight_ = on; }
  bool ForcedWordBreak() const { return forcedWordBreak_; }
  BaseHandler& Handler() { return *handler_; }

  TextAddEvent DoTextAdd;
  WrapTextLineEvent DoWrapTextLine;

  // Spreads `excess` single steps over the first `count` entries of v: fewer steps than
  // entries go by bisection (the middle of a range first), more give each entry an equal
  // share and the remainder by bisection.
  static void SpreadSteps(std::vector<int32_t>& v, int32_t count, int32_t excess);
  // Syllable breaks of an upper-case Cyrillic word: the counts of characters after which
  // it may break, in increasing order.
  static std::vector<int32_t> CyrillicBreakPositions(core::StringView word);
  // The width of each character of `s`, whose records are the handler's line list
  // `list`, plus `spacing`, into the width buffer; returns the total. The font is the
  // measuring canvas's, or the target canvas's when one is given; its style follows the
  // records' change marks, which `consume` clears. Sub- and superscripts are scaled, not
  // measured. `cumulative` makes each entry the running sum.
  int32_t GetCharWidths(core::StringView s, int32_t list, platform::graphics::Canvas* target,
                        int32_t spacing, bool cumulative, bool consume);
  std::vector<int32_t>& Widths() { return tempArray_; }
  // The text cut where the family that shows it changes: the font's own (an empty family)
  // and the families that stand in for characters it lacks (none for a symbol font).
  // Valid until the next call.
  const std::vector<platform::fonts::FontFallbackRun>& FallbackRuns(core::StringView s);

 private:
  void BuiltInTextAdd(const core::String& s, int32_t start, int32_t len);
  void BuiltInWrapTextLine(const core::String& s, int32_t width, int32_t firstLineWidth,
                           int32_t charSpacing);
  void SetCommonOptions(bool wordWrap, bool rtlReading, bool wordBreak, bool clipped, bool wysiwyg,
                        int32_t rotation);
  bool NarrowMode() const;
  // Whether a piece of a line is measured and drawn shaped (joining and Indic scripts).
  bool DrawnShaped(core::StringView piece) const;
  // The em height in pixels of a canvas font (its size is in points at 96 per inch).
  static int32_t DrawnEmOf(const platform::fonts::FontDescription& d);
  platform::fonts::FontDescription MeasureFont() const;
  int32_t MeasureEm() const { return -canvas_.Height; }
  long double Pitch();
  // The distance of tab stops on the target (the measuring canvas when null).
  int32_t TabStep(const platform::graphics::Canvas* target) const;
  struct DrawState;
  // A part of a line drawn with one output: its characters from From to To, the
  // formatting run and the run of one family (FallbackRuns) it lies in, and its direction.
  struct DrawnPiece {
    int32_t From, To, Format, Face;
    bool RightToLeft;
  };
  void DrawLine(DrawState& st, int32_t line, core::Point start, int32_t available, HAlign align);
  // Draws a piece of one direction shaped, its clusters placed by `advances` (the piece's
  // corrected advances in logical order); false when no face shapes it.
  bool DrawShapedPiece(platform::graphics::Canvas& c, int32_t x, int32_t y, core::StringView text,
                       std::span<const int32_t> advances);
  void DrawUnderlines(DrawState& st, int32_t line, core::Point start, UnderlinesTextMode mode,
                      VAlign vAlign);

  MeasureCanvas canvas_;
  std::mutex canvasMutex_;
  int32_t defPPI_ = 600;
  int32_t scrPPI_ = 96;
  std::vector<int32_t> tempArray_;
  std::unique_ptr<BaseHandler> handler_;
  int32_t fontSize_ = 10;
  long double charSpacing_ = 0;
  long double lineSpacing_ = 0;
  uint32_t options_ = 0;
  core::Rect originalRect_;
  long double paragraphGap_ = 0;
  core::String plainText_;
  long double printScale_ = 1;
  int32_t rotation_ = 0;
  bool rtlReading_ = false;
  core::Rect scaledRect_;
  long double scaleX_ = 1;
  long double scaleY_ = 1;
  std::vector<LaidOutLine> text_;
  bool wordBreak_ = false;
  bool wordWrap_ = true;
  bool wysiwyg_ = true;
  bool monoFont_ = false;
  bool useDefaultCharset_ = false;
  VectorCanvas* vc_ = nullptr;
  bool useOldLineHeight_ = true;
  bool forcedWordBreak_ = false;
  std::vector<int32_t> lineY_;
  // Reused by DrawLine from line to line.
  std::vector<int32_t> formatStarts_;
  std::vector<platform::fonts::FontFallbackRun> fallbackRuns_;
  core::String outputText_;
  std::vector<DrawnPiece> pieces_;
  core::String shownText_;
  std::vector<int32_t> shownOrder_, shownAdvances_;
  std::vector<double> glyphPositions_;
  // While SetText lays out only part of the text: the number of lines wanted (0: all).
  size_t lineLimit_ = 0;
};

// The shared instance; its Lock and Unlock take one process-wide lock.
DrawText& SharedDrawText();

}  // namespace qv::report::text
