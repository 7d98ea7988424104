// Text between the system's strings and Qt's, for the implementation of platform/ui and its
// services. Engines and the shell never include this.
#pragma once

#include <QString>

#include "core/strings.h"

namespace qv::platform::ui {

inline QString ToQString(core::StringView s) {
  return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size()));
}

inline core::String FromQString(const QString& s) {
  return core::String(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size()));
}

}  // namespace qv::platform::ui
