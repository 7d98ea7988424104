// A snapshot written as PNG.
#include "platform/ui/services/widget_types.h"

#include <cstring>

#include "core/exception.h"
#include "core/file_utils.h"
#include "platform/imaging/bitmap.h"
#include "platform/imaging/image_codecs.h"

namespace qv::platform::ui {

bool Snapshot::SavePng(const String& path) const {
  if (Width <= 0 || Height <= 0 || Pixels.size() < static_cast<size_t>(Width) * Height)
    return false;
  std::vector<uint8_t> png;
  try {
    // The snapshot's pixels are a bitmap's: 32-bit ARGB words, row by row.
    imaging::Bitmap bitmap(Width, Height);
    std::memcpy(bitmap.Bits(), Pixels.data(), bitmap.ByteSize());
    png = imaging::EncodePng(bitmap);
    core::WriteFileAtomic(path,
                          std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
  } catch (const core::Exception&) {
    return false;
  }
  return true;
}

}  // namespace qv::platform::ui
