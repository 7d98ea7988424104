// Paths of content in device space: subpaths (already in page space) turned into canvas
// paths for filling, stroking and clipping, an axis-parallel lone rectangle kept as an
// exact device box of at least one pixel, zero-area pieces (a line drawn out and back,
// a line of no length) collected apart so that they can still be drawn a pixel wide.
#pragma once

#include <optional>

#include "core/geometry.h"
#include "pdf/model/content/graphics_path.h"
#include "platform/graphics/canvas.h"

namespace qv::pdf {

// How page space meets device pixels: x·Scale + Offset.X, Offset.Y − y·Scale; Angle is
// the page's turn in degrees.
struct PDFDeviceMapping {
  double Scale = 1;
  core::PointF Offset;
  int32_t Angle = 0;
  platform::graphics::PathPoint ToDevice(core::PointF point) const {
    return {point.X * Scale + Offset.X, Offset.Y - point.Y * Scale};
  }
};

// A path to fill and the zero-area pieces met on the way (to be stroked one pixel wide).
struct PDFFillPathInfo {
  platform::graphics::CanvasPath GraphicsPath;
  platform::graphics::CanvasPath StrokePath;
};

class PDFGraphicsPathBuilder {
 public:
  // `useRectangularPath`: the interpreter holds at most one subpath and its matrix keeps
  // axes parallel, so a rectangle path becomes an exact device box.
  PDFGraphicsPathBuilder(const PDFDeviceMapping& mapping, bool useRectangularPath)
      : mapping_(mapping), useRectangularPath_(useRectangularPath) {}

  // Subpaths in page space, each open one closed back to its start for the fill.
  PDFFillPathInfo CreateFillPath(const PDFGraphicsPaths& paths) const;
  // One subpath for stroking; with `extendSize` > 0 and a first line, lines of that
  // length (page units) go before its start and after its end along their directions.
  platform::graphics::CanvasPath CreatePath(const PDFGraphicsPath& path, double extendSize) const;
  // The device box of a rectangle path when boxes are in use: at least 1 × 1 pixel.
  std::optional<core::RectF> CreateRectangle(const PDFGraphicsPath& path) const;

 private:
  void AppendPath(const PDFGraphicsPath& path, platform::graphics::CanvasPath& target,
                  platform::graphics::CanvasPath* strokePath) const;

  PDFDeviceMapping mapping_;
  bool useRectangularPath_;
};

}  // namespace qv::pdf
