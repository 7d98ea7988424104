// The render canvas of PDF export: every drawing call of a report page becomes page
// content of the current export page, each in its own q ... Q group carrying the clip
// regions and the transforms. It implements the platform canvas, so painters that draw on
// any canvas draw on it, plus the report canvas's own operations.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "pdf/writers/common/page_canvas.h"
#include "pdf/writers/export/page_content.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/region.h"

namespace qv::platform::graphics {
class Graphic;
class GraphicMetafile;
class MetafileCanvas;
}  // namespace qv::platform::graphics

namespace qv::pdf {

class PSPDFReportExportProvider;
class PSPDFExportCustomTextHelper;
class PSPDFFile;
class PSPDFGlyphRunFont;

// A region with the world transform it was made under.
class PSPDFCanvasRegion : public platform::graphics::Region {
 public:
  PSPDFCanvasRegion(const platform::graphics::Region& r, const platform::graphics::AffineMatrix& x)
      : platform::graphics::Region(r), XForm(x) {}
  std::unique_ptr<PSPDFCanvasRegion> Clone() const {
    return std::make_unique<PSPDFCanvasRegion>(*this, XForm);
  }
  platform::graphics::AffineMatrix XForm;
};

enum class RegionOperation : uint8_t { roSet, roAdd, roSubtract, roIntersect };

// The clip in force: the intersection of its regions; none means no clipping.
class PSPDFCanvasClipRegion {
 public:
  PSPDFCanvasClipRegion() = default;
  std::unique_ptr<PSPDFCanvasClipRegion> Clone() const;
  // Whether any part of the rectangle lies in the last region (true without regions).
  bool Contains(const core::Rect& r) const;
  void Combine(const platform::graphics::Region& region, RegionOperation op,
               const platform::graphics::AffineMatrix& xform);
  void Exclude(const core::Rect& r, const platform::graphics::AffineMatrix& xform);
  void Intersect(const core::Rect& r, const platform::graphics::AffineMatrix& xform);
  core::Size CanvasSize() const { return canvasSize_; }
  // Empties the list.
  void SetCanvasSize(const core::Size& s);
  size_t Count() const { return regions_.size(); }
  const PSPDFCanvasRegion& Item(size_t i) const { return *regions_[i]; }

 private:
  PSPDFCanvasRegion& RegionFor(const platform::graphics::AffineMatrix& xform);
  core::Size canvasSize_{30000, 30000};
  std::vector<std::unique_ptr<PSPDFCanvasRegion>> regions_;
};

// A printing-system edge pattern: a cell `Length` long and `Thickness` thick whose rows
// are bit masks (bit x of row y set = painted).
struct PSPDFEdgePatternClass {
  int32_t Length = 0;
  int32_t Thickness = 0;
  std::vector<uint32_t> Rows;
};

// The edge styles of an expand button.
enum class CheckButtonEdgeStyle : uint8_t {
  cbesNone,
  cbes3D,
  cbesSoft3D,
  cbesBoldFlat,
  cbesUltraFlat
};

// Text direction of rotated text.
enum class VerticalTextDirection : uint8_t { vtdTopToBottom, vtdBottomToTop };

class PSPDFReportRenderCanvas : public PDFPageCanvas {
 public:
  explicit PSPDFReportRenderCanvas(PSPDFReportExportProvider& provider);
  ~PSPDFReportRenderCanvas() override;

  PSPDFPageContent& PageContent() const;
  PSPDFFile& PDFFile() const;
  PSPDFReportExportProvider& Provider() const { return provider_; }
  core::Size PageSize() const { return pageSize_; }
  bool WorldTransformAssigned() const { return worldTransformAssigned_; }
  const platform::graphics::AffineMatrix& WorldTransform() const { return worldTransform_; }
  void SetWorldTransform(const platform::graphics::AffineMatrix& m);
  PSPDFCanvasClipRegion& ClipRegion() const { return *clipRegion_; }
  void SetClipRegion(std::unique_ptr<PSPDFCanvasClipRegion> r);
  core::Point WindowOrigin() const { return windowOrigin_; }
  void SetWindowOrigin(const core::Point& p) { windowOrigin_ = p; }
  bool SupportsTransparentImagesDrawing() const { return true; }
  int32_t CalculateLineThickness(int32_t unitsPerPixel, int32_t) const { return unitsPerPixel; }

  // The page's logical extent and the viewport (in points) it maps to.
  void SetCanvasExts(const core::Size& pageSize, int32_t mappingMode, int32_t scaleNumerator,
                     int32_t scaleDenominator, const core::Rect& viewPort);
  void UnprepareLogicalUnits();
  // The clip and world transform pushed and popped with the platform state.
  void SaveState();
  void RestoreState();
  void SaveClipRgn();
  void RestoreClipRgn();
  core::Rect AbsoluteRect(const core::Rect& r) const;
  int32_t CombineClipRgn(const platform::graphics::Region& region, RegionOperation op);
  void IntersectClipRgnEx(const platform::graphics::Region& region) {
    CombineClipRgn(region, RegionOperation::roIntersect);
  }
  int32_t ExcludeClipRect(const core::Rect& r);
  int32_t IntersectClipRgn(const core::Rect& r);
  bool IsRectVisible(const core::Rect& r) const;
  void PreparePageContent();
  void UnpreparePageContent();

  // Report drawing operations.
  void DrawEllipseFrame(const core::Rect& r, uint32_t color, int32_t thickness);
  void DrawFrame(const core::Rect& r, uint32_t topLeft, uint8_t borders, int32_t width,
                 uint32_t bottomRight);
  void DrawRoundFrame(const core::Rect& r, int32_t rx, int32_t thickness, uint32_t color,
                      int32_t ry);
  // The picture stretched into r (pictures are drawn once per file, see PSPDFResources).
  void DrawGraphic(const platform::graphics::Graphic& graphic, const core::Rect& r);
  void DrawSVG(std::string svg, const core::Rect& r);
  void DrawTiledGraphic(const platform::graphics::Graphic& graphic, const core::Rect& r,
                        int32_t numerator, int32_t denominator, int32_t tileHeight,
                        int32_t tileWidth);
  void FillEllipse(const core::Rect& r, uint32_t backColor, const platform::graphics::Brush* brush,
                   bool solidPattern, uint32_t foreColor);
  void FillRect(const core::Rect& r, uint32_t color);
  void FillRectEx(const core::Rect& r, uint32_t color, const platform::graphics::Brush* brush,
                  bool solidPattern);
  void FillRegion(const platform::graphics::Region& region, uint32_t backColor,
                  const platform::graphics::Brush* brush, bool solidPattern, uint32_t foreColor);
  void FillRoundRect(const core::Rect& r, int32_t rx, int32_t ry, uint32_t backColor,
                     const platform::graphics::Brush* brush, bool solidPattern, uint32_t foreColor);
  void FillEdgePattern(const platform::graphics::Region& region, uint32_t backColor,
                       const PSPDFEdgePatternClass& pattern, bool vertical, uint32_t color);
  void DrawExpandButton(const core::Rect& r, CheckButtonEdgeStyle edgeStyle, bool expanded,
                        bool fillInterior, uint32_t borderColor, uint32_t backgroundColor,
                        int32_t lineThickness);
  void Polyline(std::span<const core::Point> points, int32_t highIndex, int32_t width,
                uint32_t color);
  void Polygon(std::span<const core::Point> points, int32_t highIndex, int32_t fillMode,
               int32_t width, uint32_t backColor, uint32_t color);
  // A path of points with their types (0 start, 1 line, 3 cubic; 0x80 closes the figure).
  void DrawPath(std::span<const core::Point> points, std::span<const uint8_t> types,
                const core::Rect& r, uint32_t color, double strokeWidth, uint32_t backgroundColor);
  void PolyBezier(std::span<const core::Point> points, uint32_t color, double strokeWidth,
                  uint32_t backgroundColor);
  void Pie(const core::Rect& r, const core::Point& p1, const core::Point& p2, uint32_t color);
  // Custom drawing: the returned canvas records a metafile of the bounds' size (its
  // origin at the bounds' top-left corner) that EndCustomDraw draws into the bounds.
  platform::graphics::Canvas& BeginCustomDraw(const core::Rect& clipBounds,
                                              const platform::fonts::FontDescription& font,
                                              uint32_t color);
  void EndCustomDraw();

  // Text (rows broken, aligned and placed).
  void DrawText(const core::Rect& r, core::StringView text,
                const platform::fonts::FontDescription& font, uint32_t format, uint32_t textColor,
                int32_t maxLineCount, double lineSpacing);
  void RotatedTextOut(const core::Rect& bounds, core::StringView text,
                      const platform::fonts::FontDescription& font, int32_t alignHorz,
                      int32_t alignVert, bool wordBreak, VerticalTextDirection direction);
  using platform::graphics::Canvas::ExtTextOut;
  void ExtTextOut(const core::Rect& bounds, const platform::fonts::FontDescription& font,
                  core::StringView text);
  int32_t CalculateTextRect(core::StringView text, core::Rect& r, uint32_t format,
                            const platform::fonts::FontDescription& font, int32_t maxLineCount,
                            uint32_t textColor, double lineSpacing);
  // Selects the font in the canvas and the page content, and the text colour.
  void SelectFontAndColor(const platform::fonts::FontDescription& font, uint32_t color);
  void DrawTextLine(core::StringView text, const core::Rect& textRect, const core::Rect& clipRect,
                    int32_t textWidth, uint32_t textColor, int32_t angle, double breakExtraSpacing,
                    bool noClip);
  void DrawTextLine(core::StringView text, const core::PointF& origin, const core::Rect& clipRect,
                    int32_t textWidth, uint32_t textColor, double angle, double breakExtraSpacing,
                    bool noClip);
  double CalculateCharsSpacing(core::StringView text, int32_t textWidth);
  // The logical height of a row of the current font.
  int32_t RowHeight() const;

  // Platform canvas operations.
  void LineTo(int32_t x, int32_t y) override;
  void FillRect(const core::Rect& rect) override;
  void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  void RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t radiusX,
                 int32_t radiusY) override;
  void Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  void Polygon(std::span<const core::Point> points) override;
  void Polyline(std::span<const core::Point> points) override;
  void SaveClip() override { SaveClipRgn(); }
  void RestoreClip() override { RestoreClipRgn(); }
  void IntersectClipRect(const core::Rect& rect) override { IntersectClipRgn(rect); }
  bool RectVisible(const core::Rect& rect) override { return IsRectVisible(rect); }
  // A path records the boxes of the shapes drawn while it is open, instead of painting
  // them; selecting it as the clip intersects the clip with their area.
  void BeginPath() override;
  void SelectClipPath() override;
  void TextOut(int32_t x, int32_t y, core::StringView text) override;
  core::Size TextExtent(core::StringView text) override;
  void StretchBitmap(const core::Rect& dest, const platform::imaging::Bitmap& bitmap,
                     platform::graphics::RasterOp rop,
                     platform::graphics::StretchMode mode) override;
  void AlphaBlend(const core::Rect& dest, const platform::imaging::Bitmap& premultiplied) override;
  // Paths keep their curves, as page content under the canvas transform; a path clip is the
  // region of the pixels it covers. A run of text is one text line of the run's font.
  void FillPath(const platform::graphics::CanvasPath& path, platform::graphics::FillRule rule,
                const platform::graphics::Paint& paint) override;
  void StrokePath(const platform::graphics::CanvasPath& path,
                  const platform::graphics::LineStyle& style,
                  const platform::graphics::Paint& paint) override;
  void ClipPath(const platform::graphics::CanvasPath& path,
                platform::graphics::FillRule rule) override;
  void DrawTextRun(const platform::graphics::CanvasTextRun& run) override;
  // Glyphs with their text become text of a composite font of their face (glyph indices
  // as codes, the subset embedded); glyphs of a face without a TrueType file, of another
  // paint than a solid colour or without text are drawn as outlines.
  void DrawGlyphText(const platform::graphics::GlyphOutlineFace& face,
                     std::span<const platform::graphics::CanvasGlyph> glyphs,
                     const platform::graphics::AffineMatrix& glyphToUser,
                     const platform::graphics::Paint& paint, bool bold, core::StringView text,
                     std::span<const uint32_t> clusters) override;

 private:
  void BrushFill(const core::Rect& r, uint32_t color, const platform::graphics::Brush* brush,
                 bool solidPattern, uint32_t foreColor);
  void DrawTextRows(const core::Rect& r, core::StringView text, double lineSpacing, bool vertical,
                    VerticalTextDirection direction, int32_t maxLineCount, uint32_t format,
                    uint32_t color, const platform::fonts::FontDescription& font);
  void UpdatePDFMatrix();
  // The current page's content; points under the canvas transform, y upwards.
  PDFOperatorWriter& Operators() override;
  PDFContentPoint PagePoint(double x, double y) const override;
  void FillMaskRuns(std::span<const core::Rect> runs, uint32_t color) override;
  core::Rect PathBox(const platform::graphics::CanvasPath& path) const;
  // The platform colour of a path's paint; false when nothing is to be painted (no path, a
  // transparent paint, an open path bracket recording it, or out of the clip).
  bool PathPaint(const platform::graphics::CanvasPath& path, const platform::graphics::Paint& paint,
                 uint32_t& color);
  platform::graphics::AffineMatrix ToPageSpace(const platform::graphics::AffineMatrix& m) const;

  PSPDFReportExportProvider& provider_;
  std::unique_ptr<PSPDFCanvasClipRegion> clipRegion_;
  std::vector<std::unique_ptr<PSPDFCanvasClipRegion>> savedRegions_;
  platform::graphics::AffineMatrix worldTransform_;
  bool worldTransformAssigned_ = false;
  std::vector<platform::graphics::AffineMatrix> savedWorldTransforms_;
  platform::graphics::AffineMatrix pdfMatrix_;
  core::Size pageSize_;
  core::Point windowOrigin_;
  std::vector<platform::fonts::FontDescription> savedFonts_;
  // Records the shape's box while a path is open; true when it did.
  bool RecordPath(const core::Rect& box);
  // The glyph-run font of a face, made once per file (an unusable one included).
  PSPDFGlyphRunFont* GlyphRunFontOf(const platform::graphics::GlyphOutlineFace& face);
  const platform::graphics::GlyphOutlineFace* lastGlyphFace_ = nullptr;
  PSPDFGlyphRunFont* lastGlyphFont_ = nullptr;
  // The boxes of the shapes recorded since BeginPath.
  platform::graphics::Region pathRegion_;
  core::Rect customDrawBounds_;
  std::unique_ptr<platform::graphics::GraphicMetafile> customDrawMetaFile_;
  std::unique_ptr<platform::graphics::MetafileCanvas> customDrawMetaFileCanvas_;
};

}  // namespace qv::pdf
