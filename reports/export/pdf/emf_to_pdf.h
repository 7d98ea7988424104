// Replays a report object's enhanced metafile and writes, for each drawing record, the PDF
// page-content operators that draw the same thing into the page's content stream: shapes,
// pens and dashes, brushes and pattern fills, paths, arcs split into Béziers, clipping and
// the saved graphics states.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/imaging/bitmap.h"
#include "reports/export/common/text_functions.h"
#include "reports/export/pdf/emf_interpreter.h"
#include "reports/export/pdf/pdf_objects_helper.h"
#include "reports/foundation/report_utils.h"

namespace qv::core {
class Stream;
}

namespace qv::platform::fonts {
class Font;
}

namespace qv::report {

class EMFtoPDFExport;
class PDFGlobalFonts;
struct RemapedString;

// The TJ operands of a run: every glyph moved by the same share of the difference between
// the font's widths and the run's advances, or each glyph by its own difference (the
// non-space ones evened out when `even`).
std::string JustifiedGlyphsTJ(const RemapedString& rs);
std::string KernedGlyphsTJ(const RemapedString& rs, bool even);

enum class FillerType { ftSolidColor, ftPatternBitmap };

// Resolves the brush a fill paints with: a solid colour or a pattern bitmap.
class Filler {
 public:
  explicit Filler(EMFtoPDFExport& owner) : export_(owner) {}
  // Picks the brush (the selected one, or `IhBrush` once) and updates the fill; throws
  // MetafileException "Object not brush" when the object is not a brush.
  void Init();

  int64_t IhBrush() const { return ihBrush_; }
  void SetIhBrush(int64_t ih) { ihBrush_ = ih; }
  FillerType GetFillerType() const { return type_; }
  uint32_t SolidColor() const { return solidColor_; }
  const std::optional<platform::imaging::Bitmap>& Bitmap() const { return bitmap_; }
  // Whether the pattern bitmap carries alpha (a 1-bit pattern brush's transparent bits).
  bool BitmapHasAlpha() const { return bitmapAlpha_; }

 private:
  void TakeBitmap(platform::imaging::Bitmap bitmap, bool alpha);

  EMFtoPDFExport& export_;
  int64_t ihBrush_ = -1;
  FillerType type_ = FillerType::ftSolidColor;
  uint32_t solidColor_ = 0;
  std::optional<platform::imaging::Bitmap> bitmap_;
  bool bitmapAlpha_ = false;
};

class PDFDeviceContext : public DeviceContext {};

// The colour record's bitmap with each pixel's alpha taken from the grey of the other
// record's pixel at the same place (opaque beyond it).
platform::imaging::Bitmap MaskedBitmap32(const EMRBitmap& alphaSource, const EMRBitmap& colour);

class EMFtoPDFExport : public EMFAbstractExport {
 public:
  // Paint flags of the shape steps.
  static constexpr int kClose = 1, kStroke = 2, kFill = 4, kContinue = 8;

  // `metafile`, `out` and `poh` (the document's objects manager) must outlive the
  // converter.
  EMFtoPDFExport(std::span<const uint8_t> metafile, core::Stream& out, const PDFRectF& pdfRect,
                 PDFObjectsHelper& poh);
  ~EMFtoPDFExport() override;

  void SetForceNullBrush(bool on) { forceNullBrush_ = on; }
  void SetIsPDFA(bool on) { isPDFA_ = on; }
  void SetClipped(bool on) { clipped_ = on; }
  void SetPictureDPI(int32_t dpi) { pictureDPI_ = dpi; }
  void SetPrecision(int32_t precision) { precision_ = precision; }
  // The document's font register that text records draw with (not owned); without one
  // text records write only their saved state.
  void SetFonts(PDFGlobalFonts* fonts, bool partialEmbedding) {
    fonts_ = fonts;
    partialEmbedding_ = partialEmbedding;
  }

  int32_t QBalance() const { return qQBalance_; }
  const platform::graphics::RectL& LastClipRect() const { return lastClipRect_; }
  const ExportPointF& EMFtoPDFFactor() const { return factor_; }
  Filler& GetFiller() { return filler_; }

  // Steps shared with the image and text records.
  ExportPointF LogToPDFPoint(platform::graphics::PointL p) const;
  ExportPointF LogToPDFPoint(long double x, long double y) const;
  PDFRectF LogToPDFRect(const platform::graphics::RectL& r) const;
  long double LogToPDFSize(long double length) const;
  void BeginShape(int flags);
  void EndShape(int flags);
  void PaintPath(int flags);
  void SetPen();
  void SetFill();
  void WriteRectPath(const platform::graphics::RectL& r);
  // The rectangle in device units (the world transform left out).
  void WriteDeviceRectPath(const platform::graphics::RectL& r);
  void WriteQ();
  void Writeq();
  // A "%--" comment line.
  void CommentLine(std::string_view message);
  // The bitmap as an image of the document (written once), placed into the logical
  // rectangle unless `noPlacement`; its image index.
  int32_t OutImage(const platform::graphics::RectL& rect, platform::imaging::Bitmap bitmap,
                   bool noPlacement);
  // "q", the matrix onto the rectangle (points), "/Im<index> Do", "Q".
  void PutImage(int32_t index, const PDFRectF& r);
  // The factor that brings the bitmap to the picture resolution in the logical rectangle.
  long double ImageScale(const platform::graphics::RectL& rect,
                         const platform::imaging::Bitmap& bitmap) const;
  // A block transfer into the logical rectangle by its raster operation.
  void BlockTransfer(const platform::graphics::RectL& rect, uint32_t rop, const EMRBitmap* record);

  // The dash array of a pen (without brackets) for a width of w points.
  static std::string DashPattern(uint32_t style, std::span<const uint32_t> entries, long double w);
  bool IsPenNull() const;
  // Also writes the comment of a pattern brush style each time it is asked.
  bool IsBrushNull();

 protected:
  void Comment(const core::String& text) override;
  std::unique_ptr<DeviceContext> CreateDeviceContext() override;
  void BeforePlay() override;
  void AfterPlay() override;

  void PlayHeader() override;
  void PlayEoF() override;
  void PlaySaveDC() override;
  void PlayRestoreDC() override;
  void PlayMoveToEx() override;
  void PlayLineTo() override;
  void PlayPolyline() override;
  void PlayPolyline16() override;
  void PlayPolylineTo() override;
  void PlayPolylineTo16() override;
  void PlayPolygon() override;
  void PlayPolygon16() override;
  void PlayPolyPolyline() override;
  void PlayPolyPolyline16() override;
  void PlayPolyPolygon() override;
  void PlayPolyPolygon16() override;
  void PlayPolyBezier() override;
  void PlayPolyBezier16() override;
  void PlayPolyBezierTo() override;
  void PlayPolyBezierTo16() override;
  void PlayPolyDraw() override;
  void PlayPolyDraw16() override;
  void PlayRectangle() override;
  void PlayEllipse() override;
  void PlayRoundRect() override;
  void PlayArc() override;
  void PlayAngleArc() override;
  void PlayPie() override;
  void PlayCloseFigure() override;
  void PlayFillPath() override;
  void PlayStrokePath() override;
  void PlayStrokeAndFillPath() override;
  void PlaySelectClipPath() override;
  void PlayIntersectClipRect() override;
  void PlayExtSelectClipRgn() override;
  void PlayFillRgn() override;
  void PlayCreateDIBPatternBrushPt() override;
  // Text (emf_text.cpp).
  void PlayExtTextOutW() override;
  // Other text records and the bitmap records not converted: a comment line.
  void PlayExtTextOutA() override;
  void PlayPolyTextOutA() override;
  void PlayPolyTextOutW() override;
  void PlaySmallTextOut() override;
  void PlayPLGBlt() override;
  void PlaySetDIBitsToDevice() override;
  // Pictures (emf_images.cpp).
  void PlayBitBlt() override;
  void PlayStretchBlt() override;
  void PlayStretchDIBits() override;
  void PlayMaskBlt() override;
  void PlayAlphaBlend() override;
  void PlayTransparentBlt() override;

 private:
  friend class Filler;
  void Line(const std::string& text);
  void CrLfLine(const std::string& text);
  std::string Pt(const ExportPointF& p) const;
  std::string Num(int decimals, long double v) const;
  // False (with a comment) when the world transform collapses the drawing to a line.
  bool TransformDrawable();
  // Points of the current poly record (32- or 16-bit), from offset 24.
  std::vector<platform::graphics::PointL> PolyPoints(bool small) const;
  void PolyShape(bool small, int flags, bool closed, bool continues);
  void PolyPolyShape(bool small, bool closed);
  void BezierShape(bool small, bool continues);
  void PolyDrawShape(bool small);
  void WriteBezierRule(const std::vector<platform::graphics::PointL>& pts, size_t first);
  // "m" to the first point and "c" for each piece of the arc's points.
  void WriteArc(const std::vector<platform::graphics::EmfPointF>& points);
  void EllipsePath(const PDFRectF& r, long double rx, long double ry);
  void ApplyClipRegion();
  std::string FillRule() const;
  void WritePatternFill();
  void NotConverted();
  // A logical length in thousandths of the font size.
  long double LogToChar(long double length, long double fontSize) const;
  // The selected font at its size in points (precise and rounded).
  // The selected font at its size in points; a cell height (a positive height) is first
  // turned into the character height by the font's internal leading.
  std::unique_ptr<platform::fonts::Font> CreateEMFFont(long double& preciseSize);
  // The font's text-metric height and internal leading (0, 0 without metrics).
  std::pair<int32_t, int32_t> FontMetric(const platform::fonts::Font& font);
  // The offset in logical units that sets vertical CJK text of the selected font on its
  // baseline; (0, 0) for a font without metrics.
  foundation::PointF CJKCorrection(const EMRExtTextOutWObj& rec);
  void OutText(const EMRExtTextOutWObj& rec, const core::String& text,
               const std::vector<uint32_t>& dx, const platform::fonts::Font& font,
               long double preciseSize, bool rtl, bool glyphs,
               const platform::graphics::RectL& bounds);
  void DrawTextBackground(const ExportPointF& p, long double w, long double h);
  void DrawTextLines(const ExportPointF& p, bool always, long double w, long double h);
  // Scales the bitmap down to the picture resolution; never up.
  void ReduceToPictureDPI(const platform::graphics::RectL& rect,
                          platform::imaging::Bitmap& bitmap) const;

  core::Stream& out_;
  PDFObjectsHelper& poh_;
  bool forceMitterLineJoin_ = false;
  bool forceButtLineCap_ = false;
  bool forceNullBrush_ = false;
  bool isPDFA_ = false;
  bool clipped_ = true;
  int32_t pictureDPI_ = 0;
  int32_t precision_ = 2;
  PDFRectF pdfRect_;
  platform::graphics::RectL lastClipRect_{0, 0, 0, 0};
  ExportPointF factor_{1, 1};
  int32_t qQBalance_ = 0;
  Filler filler_;
  // The next EMR_STRETCHDIBITS was drawn as the mask of an image and mask pair.
  bool isPreviousAlpha_ = false;
  PDFGlobalFonts* fonts_ = nullptr;
  bool partialEmbedding_ = false;
};

}  // namespace qv::report
