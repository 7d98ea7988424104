// The content stream of one export page: drawing calls in report coordinates (x right,
// y down, origin top-left) become PDF operators with the y axis flipped; text goes out with
// character and word spacing, per-character font fallback and right-to-left runs reversed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/geometry.h"
#include "pdf/writers/common/page_canvas.h"
#include "pdf/writers/export/pdf_file.h"

namespace qv::platform::graphics {
class Graphic;
class Region;
}  // namespace qv::platform::graphics

namespace qv::pdf {

class PSPDFCustomPattern;
class PSPDFGraphicInfo;
class PSPDFPatternList;

// "Paint nothing" and "the context's default colour".
inline constexpr uint32_t kPSPDFColorNone = 0x1FFFFFFF;
inline constexpr uint32_t kPSPDFColorDefault = 0x20000000;

// The borders of a frame.
inline constexpr uint8_t kPSPDFBorderLeft = 1;
inline constexpr uint8_t kPSPDFBorderTop = 2;
inline constexpr uint8_t kPSPDFBorderRight = 4;
inline constexpr uint8_t kPSPDFBorderBottom = 8;
inline constexpr uint8_t kPSPDFAllBorders = 15;

enum class PSPDFClipMode { pcmAdd, pcmDiff };

// The right-to-left reordering of exported text: runs of right-to-left characters (with
// the blanks and punctuation between and after them) reversed in place.
class PDFBiDiHelper {
 public:
  static void CheckString(core::String& text);
  static bool IsBiDiCharacter(char16_t c);
  static void ReverseString(core::String& text, size_t first, size_t last);
};

// The operators of one page, in the export writer's style: four fixed decimals, CR LF, and a
// space after "m", "l" and "re".
class PSPDFPageContent : public PSPDFCustomObject, public PDFOperatorWriter {
 public:
  explicit PSPDFPageContent(PSPDFPage& parent);
  ~PSPDFPageContent() override;

  PSPDFStreamType GetStreamType() const override;
  void WriteStreamContent(PSPDFWriter& writer) override;

  // One command line, then CR LF.
  void WriteCommand(std::string_view command);
  const std::string& ContentBytes() const { return content_; }

  PSPDFPage& Parent() const { return parent_; }
  PSPDFCustomFont* Font() const { return font_; }
  void SetFont(PSPDFCustomFont* font) { font_ = font; }
  double FontSize() const { return fontSize_; }
  void SetFontSize(double v) { fontSize_ = v; }
  uint32_t FontColor() const { return fontColor_; }
  void SetFontColor(uint32_t color);
  float ScaleFactor() const { return scaleFactor_; }
  void SetScaleFactor(float s);
  double PageWidth() const;
  double PageHeight() const;
  PSPDFPatternList& PatternList() const;

  // State and geometry.
  void SaveState() { WriteCommand("q"); }
  void RestoreState() { WriteCommand("Q"); }
  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  void MoveTo(const core::Point& p) { MoveTo(p.X, p.Y); }
  void LineTo(const core::Point& p) { LineTo(p.X, p.Y); }
  void Bezier(const core::Point& p1, const core::Point& p2, const core::Point& p3);
  void WriteCurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
  void WriteRectangle(const core::Rect& r);
  // Moves to the first point and draws lines to the others up to index highIndex.
  void WritePoints(std::span<const core::Point> points, int32_t highIndex);
  void WriteEllipse(const core::Rect& r);
  void WriteEllipse(double x, double y, double w, double h);
  void WriteRoundRect(const core::Rect& r, int32_t ry, int32_t rx);
  void WritePie(const core::Rect& r, const core::Point& start, const core::Point& end);
  void ModifyWorldTransform(double m11, double m12, double m21, double m22, double dx, double dy);
  void Clip(PSPDFClipMode mode);
  void SelectClipRect(const core::Rect& r);
  void SelectClipRegion(const platform::graphics::Region* region);

  // Colours and painting.
  void SelectStrokeColor(uint32_t c);
  void SelectFillColor(uint32_t c);
  void SelectTextColor(uint32_t c);
  void SelectLineWidth(double width);
  void Fill(uint32_t c);
  void Stroke(uint32_t c, bool closed, double width);
  void FillPolygon(uint32_t stroke, uint32_t fill, int32_t fillMode);
  void FillRect(const core::Rect& r, uint32_t c);
  void FillRectByPattern(const core::Rect& r, const PSPDFCustomPattern& pattern);
  // Solid (0), clear (1) or a hatch (2 to 7).
  void FillRectByBrush(const core::Rect& r, uint32_t c, int32_t brushStyle);
  // The picture tiled from the page's origin in cells of the tile size.
  void FillRectByGraphic(const core::Rect& r, int32_t tileWidth,
                         const platform::graphics::Graphic* graphic, int32_t tileHeight);
  // The picture stretched over the info's bounds.
  void DrawGraphic(std::unique_ptr<PSPDFGraphicInfo> info);
  void Polygon(std::span<const core::Point> points, int32_t highIndex, int32_t fillMode,
               uint32_t fill, uint32_t stroke, double lineWidth);
  void Polyline(std::span<const core::Point> points, int32_t highIndex, double width, uint32_t c);
  void Pie(const core::Rect& r, const core::Point& start, uint32_t c, const core::Point& end);
  void DrawFrame(const core::Rect& r, uint32_t topLeft, uint8_t borders, int32_t width,
                 uint32_t bottomRight);
  void DrawFrame(const core::Rect& r, uint32_t c, uint8_t borders, int32_t width) {
    DrawFrame(r, c, borders, width, c);
  }
  void DrawEllipseFrame(const core::Rect& r, uint32_t c, int32_t thickness);
  void DrawRoundFrame(const core::Rect& r, int32_t rx, int32_t thickness, uint32_t c, int32_t ry);

  // Text.
  void SelectFont(PSPDFCustomFont& font);
  void WriteText(core::StringView text);
  void WriteTextOffset(double x, double y);
  // Writes a text line whose top is at y: callback writes the operators between "BT" and
  // "ET" and returns the text's width. Throws PSPDFException "Font not selected".
  void TextOut(const std::function<double()>& callback, double y, double x);
  void TextOut(core::StringView text, double wordSpacing, double charSpacing, double y, double x);
  // The text rotated by angle degrees about its top-left point.
  void DrawText(core::StringView text, const core::PointF& offset, double wordSpacing,
                double charSpacing, double angle);
  virtual double AbsoluteTextWidth(core::StringView text);
  double TextWidth(core::StringView text);
  double TextWidth(char16_t c) { return TextWidth(core::StringView(&c, 1)); }
  void AdjustFontSize(core::StringView text, double width);

 private:
  uint32_t Resolve(uint32_t c) const { return c == kPSPDFColorDefault ? fontColor_ : c; }
  void WriteColorCommand(uint32_t c, const char* op);
  double WriteTextPiece(core::StringView piece, double wordSpacing, double charSpacing);
  double OutputText(core::StringView text, double wordSpacing, double charSpacing);

  void AppendOperatorLine(std::string_view text, std::string_view lineEnd) override {
    content_ += text;
    content_ += lineEnd;
  }

  PSPDFPage& parent_;
  std::string content_;
  PSPDFCustomFont* font_ = nullptr;
  double fontSize_ = 12;
  uint32_t fontColor_ = 0;
  uint32_t fillColor_ = 0;
  float scaleFactor_ = 1;
};

}  // namespace qv::pdf
