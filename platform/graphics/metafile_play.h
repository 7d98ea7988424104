// Playing metafiles onto a canvas: the records of an EMF (a WMF through its EMF form)
// become the canvas's drawing calls, the picture's frame mapped onto a rectangle.
#pragma once

#include "core/geometry.h"

namespace qv::platform::graphics {

class Canvas;
class EmfMetafile;
class Metafile;

// Plays the drawing records the canvas can express: mapping modes with window and viewport
// origins and extents, pens, brushes and fonts (stock objects too), lines, rectangles,
// rounded rectangles, ellipses, polygons, text, clips and paths, device-independent
// bitmaps (with their raster operation) and alpha blends. Drawing is clipped to `dest`;
// other records (world transforms, regions, palettes, comments) are skipped, as is a
// record whose parameters do not read. A destination with swapped edges mirrors the
// picture.
void PlayEmf(Canvas& canvas, const EmfMetafile& emf, const core::Rect& dest);
void PlayMetafile(Canvas& canvas, const Metafile& metafile, const core::Rect& dest);

}  // namespace qv::platform::graphics
