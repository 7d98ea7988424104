// Playing metafiles onto a canvas through the metafile player's canvas back end.
#include "platform/graphics/metafile_play.h"

#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_play_canvas.h"

namespace qv::platform::graphics {

void PlayEmf(Canvas& canvas, const EmfMetafile& emf, const core::Rect& dest) {
  EmfCanvasPlayer(canvas, emf, dest).Play();
}

void PlayMetafile(Canvas& canvas, const Metafile& metafile, const core::Rect& dest) {
  if (const EmfMetafile* emf = metafile.Emf()) {
    PlayEmf(canvas, *emf, dest);
    return;
  }
  PlayEmf(canvas, metafile.ToEmf(), dest);
}

}  // namespace qv::platform::graphics
