// Colours described by an embedded ICC profile converted to sRGB through Little CMS.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace qv::platform::imaging {

// The transform of an RGB profile's colours to sRGB (relative colorimetric). Shared by
// the threads that draw: its conversions keep no state.
class ColorProfileTransform {
 public:
  // Null when the profile does not read, is no RGB profile, or leaves colours as they are
  // in sRGB (an sRGB profile: nothing to convert).
  static std::shared_ptr<const ColorProfileTransform> CreateRgbToSrgb(
      std::span<const uint8_t> profile);
  ~ColorProfileTransform();
  ColorProfileTransform(const ColorProfileTransform&) = delete;
  ColorProfileTransform& operator=(const ColorProfileTransform&) = delete;

  // `count` pixels of three bytes to sRGB, `in` and `out` the same or apart.
  void TransformBytes(const uint8_t* in, uint8_t* out, size_t count) const;
  // One colour of three values in [0, 1] to sRGB values in [0, 1].
  std::array<double, 3> Transform(const std::array<double, 3>& rgb) const;

 private:
  ColorProfileTransform() = default;
  void* bytes_ = nullptr;
  void* doubles_ = nullptr;
};

}  // namespace qv::platform::imaging
