// Converting WMF bits to an EMF and back.
//
// WMF to EMF: the EMF carries the WMF bits whole in an EMR_GDICOMMENT public comment of
// the windows-metafile kind, followed by a record-level translation of the records that
// have an EMF counterpart (mapping and drawing state, lines, rectangles, ellipses,
// polygons, DIB stretching, pens, brushes and object selection). Text, fonts, regions,
// palettes and raster operations without a counterpart stay only in the embedded WMF, so
// a player that meets the comment plays the WMF instead of the translated records.
//
// EMF to WMF: an EMF made from a WMF gives back the embedded WMF unchanged. Any other
// EMF is translated record by record (the same set, coordinates clamped to 16 bits,
// stock objects turned into objects of their own) and carried whole in META_ESCAPE
// comments of the enhanced-metafile kind, so converting back gives the EMF again.
//
// The checksums of both comments are written as the complement of the XOR of the
// embedded bytes' 16-bit words; reading does not depend on them.
#pragma once

#include <optional>

#include "platform/graphics/metafile_emf.h"
#include "platform/graphics/metafile_wmf.h"

namespace qv::platform::graphics {

// How a WMF is to be shown, as the METAFILEPICT of the Windows conversion:
//  - Isotropic, Anisotropic: XExt, YExt are a suggested size in hundredths of a
//    millimetre; 0 means none, negative values give only the aspect ratio
//    (Isotropic). Without a size the picture keeps its own (the placeable bounding box,
//    else the window extent at 96 units per inch).
//  - every other mode: XExt, YExt are the size in that mode's units (Text: pixels at
//    96 per inch); 0, 0 keeps the picture's own size.
struct MetafilePict {
  MapMode Mm = MapMode::Anisotropic;
  int32_t XExt = 0;
  int32_t YExt = 0;
};

// The EMF of a WMF. Its frame is the picture's size as `pict` gives it, against a
// reference device of 96 pixels per inch. A WMF that carries an EMF (made by
// ConvertEmfToWmf) gives that EMF back.
EmfMetafile ConvertWmfToEmf(const WmfMetafile& wmf, const MetafilePict& pict = {});

// The WMF of an EMF for playing in `mapMode` (Text, Isotropic or Anisotropic; any other
// mode throws MetafileException). With `placeable` the WMF gets a placeable header with
// the frame in pixels of the reference device.
WmfMetafile ConvertEmfToWmf(const EmfMetafile& emf, MapMode mapMode = MapMode::Anisotropic,
                            bool placeable = false);

// The WMF an EMF carries in its windows-metafile comment; nullopt when it carries none
// or the bits do not read.
std::optional<WmfMetafile> EmbeddedWmf(const EmfMetafile& emf);
// The EMF a WMF carries in its enhanced-metafile escape comments; nullopt when it carries
// none, the pieces do not fit together or the bits do not read.
std::optional<EmfMetafile> EmbeddedEmf(const WmfMetafile& wmf);

}  // namespace qv::platform::graphics
