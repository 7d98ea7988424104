// Playing metafiles onto a canvas: the records of an EMF (a WMF through its EMF form)
// become the canvas's drawing calls, the picture's frame mapped onto a rectangle. The
// player itself is metafile_play_canvas.h over the interpreter of metafile_play_interpreter.h.
#pragma once

#include "core/geometry.h"

namespace qv::platform::graphics {

class Canvas;
class EmfMetafile;
class Metafile;

// Plays every drawing record (EmfCanvasPlayer lists them), clipped to `dest`: mapping modes,
// world transforms, pens, brushes and fonts, shapes, curves and paths, clips of rectangles,
// regions and paths, text with its alignment and advances, and bitmaps. A destination with
// swapped edges mirrors the picture; a record whose fields do not read is skipped.
void PlayEmf(Canvas& canvas, const EmfMetafile& emf, const core::Rect& dest);
void PlayMetafile(Canvas& canvas, const Metafile& metafile, const core::Rect& dest);

}  // namespace qv::platform::graphics
