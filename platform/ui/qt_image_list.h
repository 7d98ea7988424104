// The Qt side of ImageList, for the implementation of platform/ui only.
#pragma once

#include <QIcon>
#include <QList>

#include "platform/ui/image_list.h"

namespace qv::platform::ui {

struct ImageList::Impl {
  QList<QIcon> icons;
};

// The icon at `index`, or a null icon for no list or an index out of range.
inline QIcon IconOf(const ImageList* list, int index) {
  if (!list || index < 0 || index >= list->Count()) return QIcon();
  return list->Pictures().icons[index];
}

}  // namespace qv::platform::ui
