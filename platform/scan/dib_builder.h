// Turns the frames of one SANE image into a packed device-independent bitmap, the form
// a native transfer hands over: BITMAPINFOHEADER, colour table, then bottom-up rows
// padded to four bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/scan/sane_device.h"

namespace qv::platform::scan {

// Black and white images become 1 bit per pixel with the colour table black, white; grey
// images 8 bits with a grey ramp; colour images 24 bits in blue, green, red order.
// Samples of 16 bits keep their high byte.
class DibBuilder {
 public:
  // The most raw bytes one image may bring, and the largest DIB built.
  static constexpr size_t kMaxBytes = size_t{1} << 30;

  // Starts a frame; false, with the reason in Error(), for parameters that make no
  // image this builder knows (unknown frame kind or depth, a line too short for its
  // pixels, frames of a colour image that do not agree).
  bool BeginFrame(const sane::Parameters& p);
  // Adds bytes of the current frame; false once the image passes kMaxBytes. Bytes past
  // the announced number of lines are dropped.
  bool Append(const uint8_t* data, size_t size);

  // The packed DIB with the given resolution; empty, with the reason in Error(), when the
  // frames hold no complete line or miss a colour.
  std::vector<uint8_t> Build(double dpiX, double dpiY);

  const std::string& Error() const { return error_; }

 private:
  struct Frame {
    sane::Parameters params;
    std::vector<uint8_t> bytes;
    bool present = false;
  };
  Frame* current_ = nullptr;
  Frame gray_, rgb_, red_, green_, blue_;
  size_t total_ = 0;
  std::string error_;
};

inline constexpr size_t kBitmapInfoHeaderSize = 40;

}  // namespace qv::platform::scan
