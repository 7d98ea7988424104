// ICC profiles through Little CMS: one transform of bytes and one of doubles per profile,
// without Little CMS's one-colour cache so that threads may share them.
#include "platform/imaging/color_profile.h"

#include <lcms2.h>

#include <algorithm>
#include <cstdlib>

namespace qv::platform::imaging {

namespace {

struct ColorProfileHandles {
  cmsHPROFILE Input = nullptr;
  cmsHPROFILE Output = nullptr;
  ~ColorProfileHandles() {
    if (Input) cmsCloseProfile(Input);
    if (Output) cmsCloseProfile(Output);
  }
};

}  // namespace

std::shared_ptr<const ColorProfileTransform> ColorProfileTransform::CreateRgbToSrgb(
    std::span<const uint8_t> profile) {
  if (profile.size() < 132 || profile.size() > (64u << 20)) return nullptr;
  ColorProfileHandles handles;
  handles.Input =
      cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size()));
  if (!handles.Input || cmsGetColorSpace(handles.Input) != cmsSigRgbData) return nullptr;
  handles.Output = cmsCreate_sRGBProfile();
  if (!handles.Output) return nullptr;
  std::shared_ptr<ColorProfileTransform> transform(new ColorProfileTransform());
  transform->bytes_ = cmsCreateTransform(handles.Input, TYPE_RGB_8, handles.Output, TYPE_RGB_8,
                                         INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
  transform->doubles_ =
      cmsCreateTransform(handles.Input, TYPE_RGB_DBL, handles.Output, TYPE_RGB_DBL,
                         INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
  if (!transform->bytes_ || !transform->doubles_) return nullptr;
  // A profile that gives every colour of a grid back within one step is sRGB's.
  uint8_t grid[8 * 8 * 8 * 3];
  size_t at = 0;
  for (int r = 0; r < 8; ++r)
    for (int g = 0; g < 8; ++g)
      for (int b = 0; b < 8; ++b) {
        grid[at++] = static_cast<uint8_t>(r * 255 / 7);
        grid[at++] = static_cast<uint8_t>(g * 255 / 7);
        grid[at++] = static_cast<uint8_t>(b * 255 / 7);
      }
  uint8_t converted[sizeof grid];
  transform->TransformBytes(grid, converted, 8 * 8 * 8);
  bool same = true;
  for (size_t k = 0; k < sizeof grid && same; ++k) same = std::abs(grid[k] - converted[k]) <= 1;
  if (same) return nullptr;
  return transform;
}

ColorProfileTransform::~ColorProfileTransform() {
  if (bytes_) cmsDeleteTransform(static_cast<cmsHTRANSFORM>(bytes_));
  if (doubles_) cmsDeleteTransform(static_cast<cmsHTRANSFORM>(doubles_));
}

void ColorProfileTransform::TransformBytes(const uint8_t* in, uint8_t* out, size_t count) const {
  // In pieces, as Little CMS counts pixels in 32 bits.
  constexpr size_t kPiece = size_t{1} << 24;
  for (size_t done = 0; done < count; done += kPiece) {
    const size_t n = std::min(kPiece, count - done);
    cmsDoTransform(static_cast<cmsHTRANSFORM>(bytes_), in + done * 3, out + done * 3,
                   static_cast<cmsUInt32Number>(n));
  }
}

std::array<double, 3> ColorProfileTransform::Transform(const std::array<double, 3>& rgb) const {
  // Little CMS takes RGB doubles in [0, 1] for TYPE_RGB_DBL.
  std::array<double, 3> in = rgb, out{};
  for (double& v : in) v = std::clamp(v, 0.0, 1.0);
  cmsDoTransform(static_cast<cmsHTRANSFORM>(doubles_), in.data(), out.data(), 1);
  for (double& v : out) v = std::clamp(v, 0.0, 1.0);
  return out;
}

}  // namespace qv::platform::imaging
