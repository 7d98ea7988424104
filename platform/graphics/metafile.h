// A metafile picture as an image: EMF or WMF bytes as a picture file holds them, with the
// header facts an image library reports (kind, bounds, resolution, physical size).
#pragma once

#include <cstdint>
#include <span>
#include <variant>
#include <vector>

#include "platform/graphics/metafile_convert.h"
#include "platform/graphics/metafile_emf.h"
#include "platform/graphics/metafile_wmf.h"

namespace qv::platform::graphics {

enum class MetafileKind { Wmf, WmfPlaceable, Emf };

// Owns one EMF or one WMF.
class Metafile {
 public:
  // EMF bytes, a WMF with a placeable header, or plain WMF bits. Throws
  // MetafileException for anything else or for malformed bytes.
  static Metafile Load(std::span<const uint8_t> bytes);
  // True when the bytes begin like an EMF or a WMF (Load may still refuse them).
  static bool HasMetafileSignature(std::span<const uint8_t> bytes);

  explicit Metafile(EmfMetafile emf) : data_(std::move(emf)) {}
  explicit Metafile(WmfMetafile wmf) : data_(std::move(wmf)) {}

  MetafileKind Kind() const;
  bool IsEnhanced() const { return Kind() == MetafileKind::Emf; }
  const EmfMetafile* Emf() const { return std::get_if<EmfMetafile>(&data_); }
  const WmfMetafile* Wmf() const { return std::get_if<WmfMetafile>(&data_); }

  // The picture's rectangle in the units of DpiX/DpiY:
  //  - EMF: the frame in pixels of the reference device;
  //  - placeable WMF: the bounding box, in units of which Inch make an inch;
  //  - WMF bits: the first window origin and extent, in logical units taken at 96 per
  //    inch unless the first mapping mode fixes their size (0, 0, 0, 0 without an extent).
  RectL Bounds() const;
  double DpiX() const;
  double DpiY() const;
  // The size in hundredths of a millimetre (the bounds' size at DpiX/DpiY).
  SizeF PhysicalDimension() const;
  // The size in pixels at `dpi` (rounded, each at least 0).
  SizeL PixelSize(double dpi = 96) const;

  // The picture as EMF: itself, or the WMF converted in the anisotropic mode at its own
  // physical size.
  EmfMetafile ToEmf() const;
  // The picture as WMF bits: itself (without a placeable header), or the EMF converted
  // for the anisotropic mode.
  WmfMetafile ToWmf() const;
  // The bytes in its own format (a placeable WMF keeps its header).
  std::vector<uint8_t> Save() const;

 private:
  std::variant<EmfMetafile, WmfMetafile> data_;
};

}  // namespace qv::platform::graphics
