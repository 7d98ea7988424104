// The Qt side of ImageList, for the implementation of platform/ui only.
#pragma once

#include <QIcon>
#include <QList>
#include <QString>

#include "platform/ui/image_list.h"

namespace qv::platform::ui {

struct ImageList::Impl {
  QList<QIcon> icons;
};

// The icon at `index`, or a null icon for no list or an index out of range.
// The picture of a freedesktop icon name from the installed themes, at 16, 22 and 32
// pixels; a null icon when no theme has it.
QIcon ThemeIcon(const QString& name);
// A drawn picture: a rounded square of `color` with up to three letters on it.
QIcon GlyphIcon(const QColor& color, const QString& letters);

inline QIcon IconOf(const ImageList* list, int index) {
  if (!list || index < 0 || index >= list->Count()) return QIcon();
  return list->Pictures().icons[index];
}

}  // namespace qv::platform::ui
