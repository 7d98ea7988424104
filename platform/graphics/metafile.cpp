// Metafile pictures: format detection, bounds, resolution and physical size.
#include "platform/graphics/metafile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qv::platform::graphics {
namespace {

// Logical units per inch of plain WMF bits.
double WmfUnitsPerInch(const WmfMetafile& wmf) {
  // No mapping mode, or one for which UnitsPerInch gives nothing above 0, counts as 96, so callers
  // can divide by the result.
  const auto mode = wmf.FirstMapMode();
  const double perInch = mode ? UnitsPerInch(*mode) : 0;
  return perInch > 0 ? perInch : 96;
}

}  // namespace

bool Metafile::HasMetafileSignature(std::span<const uint8_t> bytes) {
  return EmfMetafile::HasEmfSignature(bytes) || WmfMetafile::HasWmfSignature(bytes);
}

Metafile Metafile::Load(std::span<const uint8_t> bytes) {
  // The enhanced signature is tested first, so bytes that match both tests are read as EMF.
  if (EmfMetafile::HasEmfSignature(bytes)) return Metafile(EmfMetafile::Read(bytes));
  if (WmfMetafile::HasWmfSignature(bytes)) return Metafile(WmfMetafile::Read(bytes));
  throw MetafileException("The data is neither an enhanced nor a Windows metafile");
}

MetafileKind Metafile::Kind() const {
  if (Emf()) return MetafileKind::Emf;
  return Wmf()->Placeable() ? MetafileKind::WmfPlaceable : MetafileKind::Wmf;
}

RectL Metafile::Bounds() const {
  if (const auto* emf = Emf()) {
    const EmfHeader& h = emf->Header();
    const SizeL size = emf->FrameSizeInPixels();
    // Frame is in hundredths of a millimetre, 2540 to the inch: a Left of 2540 at 96 dpi becomes
    // pixel 96. The far edges add the pixel size in 64 bits and clamp, so a frame near the end of
    // the range cannot wrap round.
    const int32_t left = RoundToInt32(h.Frame.Left * h.DpiX() / 2540);
    const int32_t top = RoundToInt32(h.Frame.Top * h.DpiY() / 2540);
    return RectL{
        left, top,
        static_cast<int32_t>(std::clamp<int64_t>(int64_t{left} + size.Cx, INT32_MIN, INT32_MAX)),
        static_cast<int32_t>(std::clamp<int64_t>(int64_t{top} + size.Cy, INT32_MIN, INT32_MAX))};
  }
  const WmfMetafile& wmf = *Wmf();
  if (const auto& p = wmf.Placeable()) return p->BoundingBox;
  const auto ext = wmf.WindowExtent();
  if (!ext) return RectL{};
  // A missing origin counts as 0, 0. With origin 100 and extent -50 the rectangle runs from 50 to
  // 100.
  const PointL org = wmf.WindowOrigin().value_or(PointL{});
  // A negative extent flips an axis; the bounds still span the same rectangle.
  return RectL{std::min(org.X, org.X + ext->Cx), std::min(org.Y, org.Y + ext->Cy),
               std::max(org.X, org.X + ext->Cx), std::max(org.Y, org.Y + ext->Cy)};
}

double Metafile::DpiX() const {
  if (const auto* emf = Emf()) return emf->Header().DpiX();
  // A header with Inch 0 counts as 1440, which keeps the division in PhysicalDimension defined.
  if (const auto& p = Wmf()->Placeable()) return p->Inch ? p->Inch : 1440;
  return WmfUnitsPerInch(*Wmf());
}

double Metafile::DpiY() const {
  if (const auto* emf = Emf()) return emf->Header().DpiY();
  if (const auto& p = Wmf()->Placeable()) return p->Inch ? p->Inch : 1440;
  return WmfUnitsPerInch(*Wmf());
}

SizeF Metafile::PhysicalDimension() const {
  if (const auto* emf = Emf()) {
    // The frame already has the wanted unit, so the pixel rounding in Bounds is avoided.
    // Subtracting as doubles keeps extreme edges from overflowing.
    const RectL& f = emf->Header().Frame;
    return SizeF{static_cast<double>(f.Right) - f.Left, static_cast<double>(f.Bottom) - f.Top};
  }
  const RectL b = Bounds();
  // A placeable box may have its edges swapped, hence the absolute value. A box 720 units wide at
  // Inch 1440 gives 1270.
  return SizeF{std::abs(static_cast<double>(b.Right) - b.Left) * 2540 / DpiX(),
               std::abs(static_cast<double>(b.Bottom) - b.Top) * 2540 / DpiY()};
}

SizeL Metafile::PixelSize(double dpi) const {
  const SizeF d = PhysicalDimension();
  auto px = [dpi](double hundredths) {
    // Clamping comes before the cast, because converting an out-of-range double to int32_t is
    // undefined. 2540 hundredths at 96 dpi give 96 pixels.
    return static_cast<int32_t>(std::clamp(std::round(hundredths * dpi / 2540), 0.0, 2147483647.0));
  };
  return SizeL{px(d.Width), px(d.Height)};
}

EmfMetafile Metafile::ToEmf() const {
  if (const auto* emf = Emf()) return *emf;
  const SizeF d = PhysicalDimension();
  // FrameOf takes positive anisotropic extents as the frame in hundredths of a millimetre. If
  // either rounds to 0, it falls back to the size in the WMF itself.
  MetafilePict pict;
  pict.Mm = MapMode::Anisotropic;
  pict.XExt = static_cast<int32_t>(std::clamp(std::round(d.Width), 0.0, 2147483647.0));
  pict.YExt = static_cast<int32_t>(std::clamp(std::round(d.Height), 0.0, 2147483647.0));
  return ConvertWmfToEmf(*Wmf(), pict);
}

WmfMetafile Metafile::ToWmf() const {
  if (const auto* wmf = Wmf()) {
    // The header is removed from a copy, so this picture stays placeable.
    WmfMetafile bits = *wmf;
    bits.SetPlaceable(std::nullopt);
    return bits;
  }
  return ConvertEmfToWmf(*Emf(), MapMode::Anisotropic);
}

std::vector<uint8_t> Metafile::Save() const {
  if (const auto* emf = Emf()) return emf->Write();
  return Wmf()->Write();
}

}  // namespace qv::platform::graphics
