// A scanner's image as a SANE source hands it over (the parameters of each frame, then
// its bytes in reads of any length) built into the packed bitmap of a native transfer.
// What the builder hands on must decode: the scanner takes it with the DIB decoder.
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "core/exception.h"
#include "platform/imaging/dib.h"
#include "platform/scan/dib_builder.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

double ScanResolution(qv::fuzz::FuzzInput& input) {
  const uint16_t value = input.U16();
  switch (value) {
    case 0xFFFF:
      return std::numeric_limits<double>::quiet_NaN();
    case 0xFFFE:
      return -300;
    case 0xFFFD:
      return 1e300;
    default:
      return value / 4.0;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace scan = qv::platform::scan;
  if (size > qv::fuzz::kMaxInputSize) return 0;
  qv::fuzz::FuzzInput input(data, size);
  const double dpiX = ScanResolution(input);
  const double dpiY = ScanResolution(input);
  scan::DibBuilder builder;
  // At most three frames (red, green and blue), as the scanning loop reads them.
  for (int frame = 0; frame < 3 && input.Left() > 0; ++frame) {
    scan::sane::Parameters p;
    p.Kind = static_cast<scan::sane::FrameKind>(input.Byte() % 6);
    p.LastFrame = input.Byte() & 1;
    p.BytesPerLine = static_cast<int16_t>(input.U16());
    p.PixelsPerLine = static_cast<int16_t>(input.U16());
    p.Lines = static_cast<int16_t>(input.U16());
    p.Depth = input.Byte();
    if (!builder.BeginFrame(p)) return 0;
    // Reads: a length byte (times 16) and that many bytes, until a zero length.
    for (;;) {
      const size_t length = size_t{input.Byte()} * 16;
      if (length == 0) break;
      const auto bytes = input.Bytes(length);
      if (!builder.Append(bytes.data(), bytes.size())) return 0;
    }
    if (p.LastFrame) break;
  }
  const std::vector<uint8_t> dib = builder.Build(dpiX, dpiY);
  if (dib.empty()) return 0;
  try {
    qv::platform::imaging::DecodePackedDib(dib);
  } catch (const qv::core::Exception& e) {
    std::fprintf(stderr, "the built bitmap does not decode: %s\n",
                 qv::core::U8(e.Message()).c_str());
    std::abort();
  }
  return 0;
}
