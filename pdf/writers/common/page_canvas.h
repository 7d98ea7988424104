// Page content operators and the page canvas both PDF writers draw on: drawing becomes the
// operators of a content stream, spelt in the writer's own style (numbers, line ends,
// separators), with paths and both kinds of clip (by a path, by a region's rectangles)
// written in one place.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/graphics/canvas.h"

namespace qv::platform::graphics {
class Region;
}

namespace qv::pdf {

// How one writer spells numbers: a fixed count of decimals, or at most that many with the
// trailing zeros (and a bare point) dropped.
enum class PDFNumberStyle : uint8_t { Fixed, Trimmed };

// Appends the value in that style; a value that is not finite is zero, and a value that
// rounds to zero has no sign.
void AppendPDFNumber(std::string& out, long double value, int32_t decimals, PDFNumberStyle style);

// How one writer spells its operators.
struct PDFOperatorStyle {
  PDFNumberStyle Numbers = PDFNumberStyle::Fixed;
  int32_t Decimals = 4;
  // What ends an operator's line.
  std::string_view LineEnd = "\r\n";
  // What follows "m", "l" and "re" on their lines.
  std::string_view PathOperatorSuffix;
  // Whether a segment without a current point starts one at the origin, and a close
  // without a current point is left out (else every close is written).
  bool StartsOpenFigures = false;
};

// A point in the page's space, y upwards.
struct PDFContentPoint {
  long double X = 0, Y = 0;
};

// Writes operators in a style to the sink of its derived class.
class PDFOperatorWriter {
 public:
  explicit PDFOperatorWriter(const PDFOperatorStyle& style) : style_(style) {}
  virtual ~PDFOperatorWriter() = default;

  const PDFOperatorStyle& OperatorStyle() const { return style_; }
  void SetOperatorDecimals(int32_t decimals) { style_.Decimals = decimals; }

  // One operator line, ended by the style's line end or by the one given.
  void WriteOperator(std::string_view text) { WriteOperator(text, style_.LineEnd); }
  void WriteOperator(std::string_view text, std::string_view lineEnd);
  // Numbers with the style's decimals or with the decimals given; values within 1e-9 of
  // zero are zero.
  void AppendNumber(std::string& out, long double value) const {
    AppendNumber(out, value, style_.Decimals);
  }
  void AppendNumber(std::string& out, long double value, int32_t decimals) const;
  std::string Number(long double value) const { return Number(value, style_.Decimals); }
  std::string Number(long double value, int32_t decimals) const;

  // Path construction in page space.
  void WriteMoveTo(long double x, long double y);
  void WriteLineTo(long double x, long double y);
  void WriteCurveTo(const PDFContentPoint& a, const PDFContentPoint& b, const PDFContentPoint& c);
  void WriteRectangle(long double x, long double y, long double width, long double height);
  // "W" (non-zero) or "W*" (even-odd), then "n".
  void WriteClip(bool evenOdd);
  // The region (in a space y downwards on a page `pageHeight` high) as the clip: its
  // rectangles, or its bounds when it has one or none.
  void ClipToRegion(const platform::graphics::Region& region, double pageHeight);

 protected:
  // Takes one operator line: its text, then its line end.
  virtual void AppendOperatorLine(std::string_view text, std::string_view lineEnd) = 0;

 private:
  void WritePair(long double x, long double y, std::string_view op);
  PDFOperatorStyle style_;
};

// Writes operators to a string of its own.
class PDFOperatorText : public PDFOperatorWriter {
 public:
  using PDFOperatorWriter::PDFOperatorWriter;
  std::string Text;

 protected:
  void AppendOperatorLine(std::string_view text, std::string_view lineEnd) override {
    Text += text;
    Text += lineEnd;
  }
};

// The platform canvas of a PDF writer. By default it clips by paths (each saved clip a
// "q" that RestoreClip closes) and draws the integer shapes as paths, recorded while a path
// bracket is open, else filled with the brush and outlined with the pen through the derived
// canvas's FillPath and StrokePath; paths become path operators through the canvas's own map
// to page space. A canvas that clips by regions overrides the clip and the bracket, one with
// shapes of its own the shapes.
class PDFPageCanvas : public platform::graphics::Canvas {
 public:
  // The graphics states saved and not yet restored; "Q" is written only for one of them.
  int32_t SavedStates() const { return savedStates_; }
  void WriteSaveState();
  void WriteRestoreState();

  void SaveClip() override { WriteSaveState(); }
  void RestoreClip() override { WriteRestoreState(); }
  void IntersectClipRect(const core::Rect& rect) override;
  void ClipPath(const platform::graphics::CanvasPath& path,
                platform::graphics::FillRule rule) override {
    ClipToPath(path, rule);
  }
  void BeginPath() override;
  void EndPath() override { pathOpen_ = false; }
  // The recorded path, even-odd, as the clip.
  void SelectClipPath() override;

  void LineTo(int32_t x, int32_t y) override;
  void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  void RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t radiusX,
                 int32_t radiusY) override;
  // A rounded rectangle of half the box's sides as radii.
  void Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  void Polygon(std::span<const core::Point> points) override;
  void Polyline(std::span<const core::Point> points) override;

  void XorRect(const core::Rect&, uint32_t) override {}
  bool CanAlphaBlend() const override { return true; }
  // The mask's runs of set bits, row by row, as one-unit-high rectangles.
  void PaintMask(const platform::graphics::MaskBitmap& mask, int32_t x, int32_t y,
                 uint32_t color) override;

 protected:
  // Fills the rectangles of a mask in the colour.
  virtual void FillMaskRuns(std::span<const core::Rect> runs, uint32_t color) = 0;
  // Where the operators go.
  virtual PDFOperatorWriter& Operators() = 0;
  // A point of the canvas in page space.
  virtual PDFContentPoint PagePoint(double x, double y) const = 0;

  // Writes the path's figures; whether it closed one.
  bool WritePath(const platform::graphics::CanvasPath& path);
  // The path (an empty one clips everything away) as the clip.
  void ClipToPath(const platform::graphics::CanvasPath& path, platform::graphics::FillRule rule);
  // The pen of an integer shape as a line style.
  platform::graphics::LineStyle IntegerLine() const;
  // An integer shape: recorded inside a path bracket, else filled (when `fill`) with the
  // brush and outlined with the pen.
  void IntegerShape(const platform::graphics::CanvasPath& path, bool fill);

  bool pathOpen_ = false;
  // The shapes recorded since BeginPath.
  platform::graphics::CanvasPath path_;

 private:
  int32_t savedStates_ = 0;
};

}  // namespace qv::pdf
