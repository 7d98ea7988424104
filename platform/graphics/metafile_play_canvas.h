// The metafile player's canvas back end: the interpreter's records drawn on any canvas, the
// picture's frame mapped onto a destination rectangle.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/geometry.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/metafile_play.h"
#include "platform/graphics/metafile_play_interpreter.h"
#include "platform/graphics/region.h"

namespace qv::platform::graphics {

class EmfMetafile;

// The metafile's bytes, kept for the interpreter that views them (a base class, so that
// they exist before the interpreter is made).
struct EmfPlayBytes {
  std::vector<uint8_t> Bytes;
};

// Draws every record the canvas can express: the mapping modes with window and viewport
// origins and extents, world transforms, pens (styles, widths, caps, joins, dashes),
// solid, hatched and pattern brushes, lines, rectangles, rounded rectangles, ellipses,
// arcs, chords, pies, polygons and poly-polygons, Bézier curves and poly-draws, paths (fill,
// stroke, clip), clips of rectangles, regions and paths with the five combine modes, region
// fills and frames, text (EXTTEXTOUT W and A, POLYTEXTOUT, SMALLTEXTOUT) with its
// alignment, advances, options and escapement, and the bitmap records (block transfers by
// raster operation, stretched, masked, transparent, parallelogram and alpha-blended
// bitmaps). Drawing is clipped to the destination; a destination with swapped edges
// mirrors the picture. Palettes, colour management, escapes and comments are passed over,
// and so is a record whose fields do not read. Pieces of one text line recorded one after
// another go to the canvas as one run.
//
// With an axis-parallel mapping the shapes go through the canvas's integer calls (so a
// recording plays back pixel for pixel); turned, sheared or curved drawing goes through its
// real-coordinate paths, in the space of its integer calls.
class EmfCanvasPlayer : private EmfPlayBytes, public EmfInterpreter {
 public:
  EmfCanvasPlayer(Canvas& canvas, const EmfMetafile& emf, const core::Rect& dest);
  ~EmfCanvasPlayer() override;

  // Plays the records; the canvas's pen, brush, background, font, text rotation, clip and
  // transform are as they were afterwards.
  void Play();

 protected:
  void AfterPlay() override;
  void BeforeRecord(uint32_t type) override;
  bool SkipBadRecords() const override { return true; }
  // Whether all drawing is clipped to the destination (else only what the records clip).
  virtual bool ClipToDestination() const { return true; }
  // Whether shapes, clips and bitmaps go through the canvas's real-coordinate calls (paths,
  // images by matrix) under an axis-parallel mapping too, so a canvas that writes vectors
  // loses nothing to whole destination units.
  virtual bool RealCoordinates() const { return false; }
  // Mapping: logical coordinates through the world transform and the window and viewport
  // onto the reference device, then the frame onto the destination.
  PathPoint Map(double x, double y) const;
  // Draws the EMR_STRETCHDIBITS record just read.
  void DrawStretchDIBits();
  // A bitmap of straight alpha blended into the destination rectangle (logical units).
  void DrawAlphaBits(const RectL& dest, imaging::Bitmap straight);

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
  void PlayArcTo() override;
  void PlayChord() override;
  void PlayPie() override;
  void PlayAngleArc() override;
  void PlaySetPixelV() override;

  void PlayBeginPath() override;
  void PlayCloseFigure() override;
  void PlayAbortPath() override;
  void PlayFillPath() override;
  void PlayStrokePath() override;
  void PlayStrokeAndFillPath() override;
  void PlayWidenPath() override;
  void PlaySelectClipPath() override;

  void PlayIntersectClipRect() override;
  void PlayExcludeClipRect() override;
  void PlayExtSelectClipRgn() override;
  void PlayOffsetClipRgn() override;
  void PlaySetMetaRgn() override;
  void PlayFillRgn() override;
  void PlayFrameRgn() override;
  void PlayPaintRgn() override;
  void PlayInvertRgn() override;

  void PlayExtTextOutW() override;
  void PlayExtTextOutA() override;
  void PlayPolyTextOutW() override;
  void PlayPolyTextOutA() override;
  void PlaySmallTextOut() override;

  void PlayBitBlt() override;
  void PlayStretchBlt() override;
  void PlayMaskBlt() override;
  void PlayPLGBlt() override;
  void PlaySetDIBitsToDevice() override;
  void PlayStretchDIBits() override;
  void PlayAlphaBlend() override;
  void PlayTransparentBlt() override;

 private:
  // The clip the records set: a region of destination pixels (none: no region) and
  // paths in destination coordinates, all intersected.
  struct PlayClip {
    std::optional<Region> Rgn;
    std::vector<CanvasPath> Paths;
    std::vector<FillRule> Rules;
    bool Active() const { return Rgn.has_value() || !Paths.empty(); }
  };
  // What a pen draws with.
  struct PlayPen {
    bool Visible = true;
    Pen Integer;     // for the canvas's integer calls
    LineStyle Line;  // for its paths, in destination units
    uint32_t Color = 0;
  };
  // What a brush fills with.
  struct PlayBrush {
    bool Visible = true;
    Brush Integer;
    bool Pattern = false;  // a bitmap pattern: only paths can paint it
    imaging::Bitmap Tile;  // the pattern, or the hatch on its background
    uint32_t Color = 0xFFFFFF;
  };
  // Text waiting for the next piece of its line.
  struct PendingRun {
    CanvasTextRun Run;
    double EndX = 0;  // where the last character's advance ends
    bool Rotated = false;
  };

  core::Point MapInt(double x, double y) const;
  // The linear part of that mapping (no translation).
  AffineMatrix MapMatrix() const;
  bool AxisParallel() const;
  // Destination units per logical unit along x and y, and their geometric mean.
  double UnitX() const;
  double UnitY() const;
  double UnitLength() const;
  core::Rect MapBox(const RectL& r) const;
  PathPoint DeviceToDest(double x, double y) const;

  PlayPen CurrentPen() const;
  PlayBrush BrushOf(const EnhMetaObj* record) const;
  PlayBrush CurrentBrush() const;
  Paint PaintOf(const PlayBrush& brush) const;
  void ApplyIntegerState(const PlayPen& pen, const PlayBrush& brush);
  bool Drawing() const;

  // Shapes: added to the path inside a path bracket, else drawn.
  void Shape(const CanvasPath& path, bool closedFill);
  void FillAndStroke(const CanvasPath& path, bool fill, bool stroke, FillRule rule,
                     const PlayBrush* brush = nullptr);
  void FillDestPath(const CanvasPath& path, FillRule rule, const PlayBrush& brush);
  void StrokeDestPath(const CanvasPath& path, const PlayPen& pen);
  FillRule PolyFillRule() const;
  std::vector<PointL> RecordPoints(bool small, uint64_t countAt, uint64_t pointsAt) const;
  void Poly(bool small, bool polygon);
  void PolyTo(bool small);
  void PolyPoly(bool small, bool polygon);
  void Bezier(bool small, bool continues);
  void PolyDraw(bool small);
  // An arc of the box from the start radial to the end radial, appended to `path` in
  // destination coordinates (after a line from its current point when `join`).
  void AppendArc(CanvasPath& path, const RectL& box, PointL start, PointL end, bool join) const;
  void ArcShape(int kind);  // 0 arc, 1 chord, 2 pie
  CanvasPath Figure(std::span<const PointL> points, bool close) const;
  CanvasPath EllipsePath(const RectL& box) const;
  CanvasPath RoundRectPath(const RectL& box, double rx, double ry) const;

  // Paths.
  void EndPathDrawing(bool fill, bool stroke);

  // Clip.
  void ApplyClip();
  // The clip combined with the record's rectangle (at offset 8).
  void RectClip(RegionCombineMode mode);
  // The object of a handle: a stock object or an entry of the object table.
  const EnhMetaObj* CreatedObject(uint32_t ih) const;
  core::Rect DestBox() const;
  Region ClipBase() const;
  Region FlattenClip(const PlayClip& clip) const;
  void CombineClip(PlayClip&& with, RegionCombineMode mode);
  Region RegionFromRecord(const EnhMetaObj& rec, uint64_t sizeAt, uint64_t dataAt) const;
  void FillRegionRects(const Region& region, const PlayBrush& brush);

  // Text (metafile_play_canvas_text.cpp).
  // `glyphs`: the record's glyph indices the characters were read from, if it gave them.
  void Text(PointL reference, const core::String& text, std::span<const int32_t> dx,
            uint32_t options, const RectL& rect, bool hasRect, const core::String& glyphs = {});
  void TextRecord(const EnhMetaObj& rec, uint64_t block, bool wide);
  // Every text block of a POLYTEXTOUT record.
  void PolyTextRecord(bool wide);
  void FlushText();
  fonts::FontDescription CurrentFont(double& emDest, int32_t& escapement) const;

  // Bitmaps (metafile_play_canvas_bitmaps.cpp).
  void DrawBits(const RectL& dest, const imaging::Bitmap& pixels, uint32_t rop);
  void BlockFill(const RectL& dest, uint32_t rop);
  void PlaceBitmap(const imaging::Bitmap& straight, PathPoint a, PathPoint b, PathPoint c);
  // Cuts a bitmap whose box reaches far beyond the destination to the part inside it (the
  // box shrinks with it); false when nothing of it shows.
  bool BoundBits(core::Rect& box, imaging::Bitmap& pixels) const;
  // The destination rectangle of a block-transfer record (x, y, cx, cy from offset 24).
  RectL DestOf(const EnhMetaObj& rec) const;
  // The device-independent bitmap of a record by the offsets of its fields; none without
  // bits. `bottomUp`: its rows are stored from the bottom.
  std::optional<imaging::Bitmap> RecordDib(const EnhMetaObj& rec, uint64_t offBmiAt,
                                           uint64_t cbBmiAt, uint64_t offBitsAt, uint64_t cbBitsAt,
                                           bool& bottomUp) const;
  void BlitRecord(bool stretch);

  Canvas& canvas_;
  core::Rect dest_;
  EmfPlacement placement_;
  PlayClip clip_, meta_;
  std::vector<std::pair<PlayClip, PlayClip>> savedClips_;
  bool clipOnCanvas_ = false;
  CanvasPath path_;
  bool widened_ = false;
  std::optional<PendingRun> pending_;
};

}  // namespace qv::platform::graphics
