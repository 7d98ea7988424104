// A report object's enhanced metafile in the page's content stream: the one metafile player
// (platform/graphics) plays it onto a canvas that writes the report PDF's operators, so
// shapes, paths, curves, clips and regions stay vector drawing, brushes become colours or
// the document's tiling patterns, bitmaps the document's images (reduced to the picture
// resolution) and text is set in the document's fonts. Every "q" is closed again.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "pdf/writers/common/page_canvas.h"
#include "platform/graphics/canvas.h"
#include "reports/export/common/text_functions.h"
#include "reports/export/pdf/emf_interpreter.h"
#include "reports/export/pdf/pdf_objects_helper.h"

namespace qv::core {
class Stream;
}

namespace qv::report {

class PDFFont;
class PDFGlobalFonts;
struct RemapedString;

// The TJ operands of a run: every glyph moved by the same share of the difference between
// the font's widths and the run's advances, or each glyph by its own difference (the
// non-space ones evened out when `even`).
std::string JustifiedGlyphsTJ(const RemapedString& rs);
std::string KernedGlyphsTJ(const RemapedString& rs, bool even);
// A right-to-left run of a line put in display order, shaped again: its glyphs keep their
// own widths (shaped, they may be narrower than the characters the layout measured one by
// one), and the room beyond them goes to its spaces, or before it, so that its reading
// start stays at its right end; a run wider than its room is spread as JustifiedGlyphsTJ
// spreads it.
std::string ShownRightToLeftGlyphsTJ(const RemapedString& rs);

// The colour record's bitmap with each pixel's alpha taken from the grey of the other
// record's pixel at the same place (opaque beyond it).
platform::imaging::Bitmap MaskedBitmap32(const EMRBitmap& alphaSource, const EMRBitmap& colour);

// The report export's operators into a page content stream: numbers with at most the
// precision's decimals, trailing zeros dropped, LF line ends.
class EMFtoPDFOperators : public pdf::PDFOperatorWriter {
 public:
  explicit EMFtoPDFOperators(core::Stream& out);

 private:
  // Each line written to the stream at once, through a buffer kept between lines.
  void AppendOperatorLine(std::string_view text, std::string_view lineEnd) override;
  core::Stream& out_;
  std::string line_;
};

// The canvas the player draws on. Its units are kUnitsPerPoint to the point from the
// rectangle's top-left corner, y downwards; it writes each fill, stroke, image and text
// between "q" and "Q", and a clip as "q" that RestoreClip closes.
class EMFtoPDFCanvas : public pdf::PDFPageCanvas {
 public:
  static constexpr int32_t kUnitsPerPoint = 20;

  // `out` and `poh` (the document's objects manager) must outlive the canvas.
  EMFtoPDFCanvas(core::Stream& out, const PDFRectF& pdfRect, PDFObjectsHelper& poh);

  // The destination rectangle of the player: the PDF rectangle in canvas units.
  const core::Rect& Dest() const { return dest_; }

  void SetForceNullBrush(bool on) { forceNullBrush_ = on; }
  void SetIsPDFA(bool on) { isPDFA_ = on; }
  void SetPictureDPI(int32_t dpi) { pictureDPI_ = dpi; }
  void SetPrecision(int32_t precision) {
    precision_ = precision;
    operators_.SetOperatorDecimals(precision);
  }
  void SetFonts(PDFGlobalFonts* fonts, bool partialEmbedding) {
    fonts_ = fonts;
    partialEmbedding_ = partialEmbedding;
  }
  // Barcodes keep butt ends and mitred corners whatever their pens say.
  void SetBarcode(bool on) { barcode_ = on; }
  // Canvas units per pixel of the picture's reference device: cosmetic pens are one pixel.
  void SetPixelUnits(double units) { pixelUnits_ = std::isfinite(units) ? units : 1; }
  // Check boxes of a PDF/A document keep to the font's single-byte encoding.
  void SetCheckBox(bool on) { checkBox_ = on; }
  // The family of the object's text: text set in another family is set in one that stands
  // in for characters it lacks, and that font is embedded.
  void SetTextFamily(const core::String& family) { textFamily_ = family; }

  void Line(std::string_view text) { operators_.WriteOperator(text); }
  void CrLfLine(std::string_view text) { operators_.WriteOperator(text, "\r\n"); }
  // A "%--" comment line.
  void CommentLine(std::string_view message);
  // The rectangle (points) as a clip.
  void ClipPDFRect(const PDFRectF& r);

  // The canvas (clips and integer shapes are the page canvas's paths).
  void FillRect(const core::Rect& rect) override;
  void TextOut(int32_t x, int32_t y, core::StringView text) override;
  core::Size TextExtent(core::StringView text) override;
  void StretchBitmap(const core::Rect& dest, const platform::imaging::Bitmap& bitmap,
                     platform::graphics::RasterOp rop,
                     platform::graphics::StretchMode mode) override;
  void AlphaBlend(const core::Rect& dest, const platform::imaging::Bitmap& premultiplied) override;
  void FillPath(const platform::graphics::CanvasPath& path, platform::graphics::FillRule rule,
                const platform::graphics::Paint& paint) override;
  void StrokePath(const platform::graphics::CanvasPath& path,
                  const platform::graphics::LineStyle& style,
                  const platform::graphics::Paint& paint) override;
  void DrawImage(const platform::imaging::Bitmap& bitmap,
                 const platform::graphics::AffineMatrix& placement,
                 platform::graphics::ImageFilter filter, double opacity) override;
  void DrawTextRun(const platform::graphics::CanvasTextRun& run) override;
  // Glyphs of an installed face set in the document's font of that face, embedded, each
  // showing its cluster's characters; other glyphs as outlines.
  void DrawGlyphText(const platform::graphics::GlyphOutlineFace& face,
                     std::span<const platform::graphics::CanvasGlyph> glyphs,
                     const platform::graphics::AffineMatrix& glyphToUser,
                     const platform::graphics::Paint& paint, bool bold, core::StringView text,
                     std::span<const uint32_t> clusters) override;

 private:
  // The document's font of the face's file and index; null when none serves exactly it.
  PDFFont* GlyphTextFont(const platform::graphics::GlyphOutlineFace& face);
  pdf::PDFOperatorWriter& Operators() override { return operators_; }
  pdf::PDFContentPoint PagePoint(double x, double y) const override;
  // The runs as one path of one fill.
  void FillMaskRuns(std::span<const core::Rect> runs, uint32_t color) override;
  ExportPointF ToPDF(double x, double y) const;
  std::string Pt(double x, double y) const;
  std::string Num(int decimals, long double v) const { return operators_.Number(v, decimals); }
  // Points per canvas unit (the mean of both directions for lengths).
  long double UnitToPDF() const;
  // The fill colour or pattern of the paint.
  void WriteFillPaint(const platform::graphics::Paint& paint);
  // "q", the matrix of the image's unit square, "/Im<index> Do", "Q".
  void PlaceImage(platform::imaging::Bitmap bitmap,
                  const platform::graphics::AffineMatrix& placement);
  // Scales the bitmap down to the picture resolution for its size on the page; never up.
  void ReduceToPictureDPI(long double widthPt, long double heightPt,
                          platform::imaging::Bitmap& bitmap) const;

  EMFtoPDFOperators operators_;
  PDFObjectsHelper& poh_;
  PDFRectF pdfRect_;
  core::Rect dest_;
  long double kx_ = 1, ky_ = 1;
  bool forceNullBrush_ = false;
  bool isPDFA_ = false;
  bool barcode_ = false;
  bool checkBox_ = false;
  int32_t pictureDPI_ = 0;
  int32_t precision_ = 2;
  PDFGlobalFonts* fonts_ = nullptr;
  bool partialEmbedding_ = false;
  core::String textFamily_;
  const platform::graphics::GlyphOutlineFace* lastGlyphFace_ = nullptr;
  PDFFont* lastGlyphFont_ = nullptr;
  double pixelUnits_ = 1;
};

// Plays a metafile into the PDF rectangle (points, y upwards) of the page content `out`.
class EMFtoPDFExport {
 public:
  // `metafile`, `out` and `poh` must outlive the converter.
  EMFtoPDFExport(std::span<const uint8_t> metafile, core::Stream& out, const PDFRectF& pdfRect,
                 PDFObjectsHelper& poh);
  ~EMFtoPDFExport();

  void SetForceNullBrush(bool on) { canvas_.SetForceNullBrush(on); }
  void SetIsPDFA(bool on) { canvas_.SetIsPDFA(on); }
  // Whether the object's rectangle clips the drawing.
  void SetClipped(bool on) { clipped_ = on; }
  void SetPictureDPI(int32_t dpi) { canvas_.SetPictureDPI(dpi); }
  void SetPrecision(int32_t precision) { canvas_.SetPrecision(precision); }
  // The document's font register that text is set in (not owned); without one text is
  // left out.
  void SetFonts(PDFGlobalFonts* fonts, bool partialEmbedding) {
    canvas_.SetFonts(fonts, partialEmbedding);
  }
  void SetTextFamily(const core::String& family) { canvas_.SetTextFamily(family); }
  // Writes a comment line describing each record.
  void SetShowComments(bool on) { showComments_ = on; }

  // Plays every record; a metafile that does not read writes only the saved state.
  void PlayMetaFile();
  // Instead of a metafile's records, what `draw` draws on the canvas of a picture of that
  // description and size in pixels, given the canvas units to one of its pixels: text set
  // in glyphs keeps its glyphs and its text.
  using Drawing =
      std::function<void(platform::graphics::Canvas& canvas, double unitsX, double unitsY)>;
  void PlayDrawing(const core::String& description, const core::Size& pixels, const Drawing& draw);
  int32_t QBalance() const { return canvas_.SavedStates(); }

 private:
  // The clip and the object's own rules, from the picture's description and width.
  void Prepare(const core::String& description, double pixels);

  std::span<const uint8_t> metafile_;
  PDFRectF pdfRect_;
  EMFtoPDFCanvas canvas_;
  bool clipped_ = true;
  bool showComments_ = false;
};

}  // namespace qv::report
