// A snapshot written as PNG.
#include "platform/ui/services/widget_types.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include "core/exception.h"
#include "core/file_utils.h"

namespace qv::platform::ui {

bool Snapshot::SavePng(const String& path) const {
  if (Width <= 0 || Height <= 0) return false;
  QImage image(reinterpret_cast<const uchar*>(Pixels.data()), Width, Height, Width * 4,
               QImage::Format_ARGB32);
  QByteArray png;
  QBuffer buffer(&png);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return false;
  try {
    core::WriteFileAtomic(path, std::string_view(png.constData(), static_cast<size_t>(png.size())));
  } catch (const core::Exception&) {
    return false;
  }
  return true;
}

}  // namespace qv::platform::ui
