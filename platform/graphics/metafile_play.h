// Playing metafiles onto a canvas: the records of an EMF (a WMF through its EMF form)
// become the canvas's drawing calls, the picture's frame mapped onto a rectangle. The
// player itself is metafile_play_canvas.h over the interpreter of metafile_play_interpreter.h.
#pragma once

#include "core/geometry.h"

namespace qv::platform::graphics {

class Canvas;
struct EmfHeader;
class EmfMetafile;
class Metafile;
struct PathPoint;

// Where a metafile's reference-device pixels land on a destination rectangle: its frame (or,
// without one, its bounds) stretched onto the rectangle, as the player maps them.
struct EmfPlacement {
  EmfPlacement(const EmfHeader& header, const core::Rect& dest);
  // False when the picture or the destination has no area along an axis: nothing plays.
  bool Plays() const;
  PathPoint ToDest(double x, double y) const;
  // In the whole destination units of the canvas's integer calls.
  core::Point ToDestInt(double x, double y) const;

  double DpiX = 96, DpiY = 96;
  double OriginX = 0, OriginY = 0, ScaleX = 1, ScaleY = 1;
  int32_t DestX = 0, DestY = 0;
};

// Plays every drawing record (EmfCanvasPlayer lists them), clipped to `dest`: mapping modes,
// world transforms, pens, brushes and fonts, shapes, curves and paths, clips of rectangles,
// regions and paths, text with its alignment and advances, and bitmaps. A destination with
// swapped edges mirrors the picture; a record whose fields do not read is skipped.
void PlayEmf(Canvas& canvas, const EmfMetafile& emf, const core::Rect& dest);
void PlayMetafile(Canvas& canvas, const Metafile& metafile, const core::Rect& dest);

}  // namespace qv::platform::graphics
