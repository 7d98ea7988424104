// The renderer of content: fills, strokes, clips, images, shadings, patterns, groups,
// soft masks and text of a page drawn onto a platform canvas, with offscreen layers on
// anti-aliased canvases of their own for what needs compositing.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "pdf/model/content/content_interpreter.h"
#include "pdf/render/device_paths.h"
#include "platform/graphics/canvas.h"
#include "platform/imaging/bitmap.h"

namespace qv::platform::graphics {
class GlyphOutlineFace;
}

namespace qv::pdf {

class PDFCustomSoftMask;
class PDFDocumentRepository;
class PDFSimpleFont;
class PDFImageDataCacheItem;
class PDFImageDataSource;
struct PDFFontRegistration;
struct PDFFontRegistrationData;

// What one drawing of a page is given: the canvas, the target rectangle in device pixels
// and the device position of the page's top-left corner.
struct PDFRenderParameters : PDFExportParameters {
  platform::graphics::Canvas* Canvas = nullptr;
  core::Rect Rect;
  core::PointF Position;
};

// What a rendering shares with the offscreen renderings nested in it: the patterns,
// groups, masks and Type 3 fonts being drawn (each is skipped while it is), the depth of
// nesting, and whether each form drawn as a group blends (its resources walked once).
struct PDFRenderContext {
  std::unordered_set<const void*> Drawing;
  int32_t Depth = 0;
  std::unordered_map<const void*, bool> FormBlends;
};

class PDFRenderingInterpreter : public PDFCustomCommandInterpreter {
 public:
  // Offscreen renderings inside each other at most.
  static constexpr int32_t kMaxOffscreenDepth = 16;
  // Copies of a pattern cell drawn into one tile at most.
  static constexpr int64_t kMaxTileCopies = 65536;
  // Rows of an image drawn at a time: bands of at most this many bytes.
  static constexpr int64_t kImageBandBytes = 52428800;

  PDFRenderingInterpreter();
  ~PDFRenderingInterpreter() override;

  // Draws the page (under its lock) or a bare command list with the parameters.
  void Render(PDFPage& page, const PDFRenderParameters& parameters);
  void Render(PDFCommandList& commands, const PDFRenderParameters& parameters);

  // The canvas drawn on now: the parameters' canvas, or an offscreen layer.
  platform::graphics::Canvas* Canvas() const { return canvas_; }

  void FillPaths(bool useNonzeroWindingRule) override;
  void StrokePaths() override;
  void DrawImage(PDFDocumentImage* image) override;
  void DrawShading(PDFCustomShading* shading) override;
  void DrawTransparencyGroup(PDFXForm* form) override;
  void SaveGraphicsState() override;
  void RestoreGraphicsState() override;
  void SetGraphicsStateParameters(PDFGraphicsStateParameters* parameters) override;
  void SetTextFont(PDFCustomFont* font, double fontSize) override;

  // The device matrix of user space now: the CTM followed by the device transform.
  platform::graphics::AffineMatrix DeviceMatrix();
  // The page's rectangle in device pixels.
  core::Rect PageDeviceRect() const;

 protected:
  void BeginExport() override;
  void EndExport() override;
  core::PointF GetBoundsOffset() const override;
  size_t GetGraphicsStateStackFloor() const override { return GraphicsStateStackLock(); }
  void FlushSemitransparentText() override;
  void IntersectClip() override;
  // The glyph outlines that clipping text modes drew since "BT" join the clip.
  void EndText() override;
  void DrawString(const PDFStringData& data) override;
  void ExecuteContent(PDFCommandList& commands, const PDFAnnotationList* annotations) override;

  // Before nested rendering: the shared context, the matrix that replaces the CTM at the
  // start (user space to the layer's pixels) and the box the content is clipped to.
  void SetNestedStart(std::shared_ptr<PDFRenderContext> context,
                      const PDFTransformationMatrix& deviceMatrix,
                      std::optional<PDFRectangle> clipBox);
  const std::shared_ptr<PDFRenderContext>& Context() const { return context_; }
  const PDFRenderParameters* RenderParameters() const { return renderParameters_; }

 private:
  struct ClipEntry {
    platform::graphics::CanvasPath Path;
    platform::graphics::FillRule Rule = platform::graphics::FillRule::NonZero;
  };
  struct FontEntry;
  // A CID font of Adobe's CJK collections not embedded: the entry draws its CIDs by the
  // collection's characters, with an installed face of the collection's script where the
  // resolved one has none.
  static void SetCollectionFace(PDFCustomFont& font, const PDFFontRegistrationData& data,
                                FontEntry& entry);
  // The narrowing of a simple font's substitute face (FontEntry::HorizontalScale).
  static double SubstituteScale(const PDFSimpleFont& font, FontEntry& entry);

  // Whether the page's graphics states (or its forms') blend in a mode whose result over
  // the white paper differs from that over a transparent backdrop.
  static bool PageBlendsWithPaper(PDFPage& page);
  PDFDeviceMapping Mapping() const;
  bool UseRectangularPath() const;
  bool ShouldAntialias(bool filling) const;
  uint32_t ArgbOf(const PDFColor& color, double alpha) const;
  // The colour through the transfer functions of the current state (red, green and blue;
  // one function for all three or the first three of four).
  uint32_t TransferArgb(uint32_t argb) const;
  // The gradient stops, mesh colours and sampled texture of a shading's paint through the
  // transfer functions.
  void TransferPaint(platform::graphics::Paint& paint, platform::imaging::Bitmap* texture) const;
  // Whether the current state has transfer functions (the tables are made for them).
  bool HasTransfer() const;
  // The paint of the non-stroking or stroking colour; false when nothing paints (a
  // pattern without a brush). A shading pattern's "Background", opaque, goes to
  // `background` when asked for (0 when there is none); its "BBox", in device space, to
  // `box` (empty when there is none), which clips what the paint paints.
  bool MakePaint(bool stroking, platform::graphics::Paint& paint,
                 std::unique_ptr<platform::imaging::Bitmap>& texture,
                 uint32_t* background = nullptr, platform::graphics::CanvasPath* box = nullptr);
  // Applies the current clip to the canvas (kept until the clip changes or a layer
  // boundary is crossed).
  void EnsureClip();
  void ReleaseClip();
  // Runs the drawing over the device bounds: directly, or through a layer when a soft
  // mask or a blend mode asks for one.
  void PerformRendering(const core::RectF& bounds, const std::function<void()>& drawing);
  // Draws a layer's pixels over the device rectangle at the opacity, composited in the
  // blend mode.
  void DrawLayer(const platform::imaging::Bitmap& pixels, const core::Rect& r, double opacity,
                 PDFBlendMode mode);
  // The bounds reduced to whole pixels inside the page and the clip.
  core::Rect OffscreenRect(const core::RectF& bounds) const;
  // Renders commands into a layer of `rect`'s size: `deviceMatrix` takes user space to
  // page device pixels; the result is straight ARGB; empty when the depth is reached.
  // With `backdrop` (of the rect's size) the layer starts with those pixels.
  platform::imaging::Bitmap RenderOffscreen(PDFCommandList& commands, const core::Rect& rect,
                                            const PDFTransformationMatrix& deviceMatrix,
                                            std::optional<PDFRectangle> clipBox,
                                            const PDFColor* uncolored = nullptr,
                                            const platform::imaging::Bitmap* backdrop = nullptr);
  // The soft mask's alpha over `rect` (straight ARGB, alpha channel), or an empty bitmap
  // when the mask shows nothing.
  platform::imaging::Bitmap RenderSoftMask(PDFCustomSoftMask& mask, const core::Rect& rect);
  // The pen's device width across a segment of user space (1 for a hairline).
  double PenWidth(core::PointF from, core::PointF to) const;
  // Strokes the current path widened in user space under the canvas transform of the CTM;
  // `pixelWide` adds a line of one device pixel along it.
  void StrokeInUserSpace(const platform::graphics::Paint& devicePaint, bool pixelWide);
  void StrokeSubpath(const PDFGraphicsPath& userPath, const PDFGraphicsPath& pagePath,
                     const platform::graphics::Paint& paint, bool flatCaps = false);
  void DrawRasterImage(const PDFDocumentImage& image, const PDFImageDataCacheItem& item,
                       const std::vector<uint8_t>* raster, PDFImageDataSource* source,
                       const platform::graphics::AffineMatrix& placement);
  bool MakeTilingPaint(PDFTilingPattern& pattern, const PDFColor& color,
                       platform::graphics::Paint& paint,
                       std::unique_ptr<platform::imaging::Bitmap>& texture);
  // Text.
  FontEntry* CurrentFontEntry();
  void DrawGlyphString(const PDFStringData& data);
  void DrawType3String(const PDFStringData& data);
  void BeginTextLayer(double alpha);

  platform::graphics::Canvas* canvas_ = nullptr;
  const PDFRenderParameters* renderParameters_ = nullptr;
  // The repository of the page drawn: fonts the engine built for appearances belong to
  // none and register their programs there.
  PDFDocumentRepository* pageRepository_ = nullptr;
  std::shared_ptr<PDFRenderContext> context_;
  // The page Render draws, while it does.
  PDFPage* renderingPage_ = nullptr;
  std::optional<PDFTransformationMatrix> nestedMatrix_;
  std::optional<PDFRectangle> nestedClip_;
  // The colour an uncoloured pattern cell paints in.
  std::optional<PDFColor> nestedColor_;
  // The clip of the current state and those saved by "q".
  std::vector<ClipEntry> clip_;
  // The box of the stroke's paint (a shading pattern's BBox), while StrokePaths draws.
  platform::graphics::CanvasPath strokePaintBox_;
  std::vector<std::vector<ClipEntry>> clipStack_;
  bool clipApplied_ = false;
  std::unique_ptr<PDFPolygonClipper> boundingBoxClipper_;
  std::unordered_map<const PDFCustomFont*, std::unique_ptr<FontEntry>> fonts_;
  // The device outlines of the glyphs shown in a clipping text mode since "BT".
  platform::graphics::CanvasPath textClip_;
  bool textClipPending_ = false;
  // The transfer tables and the functions they were made for.
  mutable std::vector<const void*> transferKey_;
  mutable std::array<std::array<uint8_t, 256>, 3> transferTables_{};
  // The open text layer's alpha byte; 255 when none is open.
  int32_t textLayerAlpha_ = 255;
  double textLayerOpacity_ = 1;
};

// The class every caller makes: the page on a white background in the parameters'
// rectangle, then its content.
class PDFGraphicsDevice : public PDFRenderingInterpreter {
 public:
  PDFGraphicsDevice() = default;

 protected:
  void ExecuteContent(PDFCommandList& commands, const PDFAnnotationList* annotations) override;
  virtual void FillBackground();
};

// Draws the page at the parameters with a new device.
void PDFRenderPage(PDFPage& page, const PDFRenderParameters& parameters);

}  // namespace qv::pdf
