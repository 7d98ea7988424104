// The attention signal over QApplication::alert.
#include "platform/ui/attention.h"

#include <QApplication>
#include <QWidget>

#include "platform/ui/qt_bridge.h"

namespace qv::platform::ui {

// Asks the desktop to mark the widget's top-level window for 1000 milliseconds; without a native
// widget or a QApplication it does nothing.
void RequestAttention(const Widget& window) {
  QWidget* widget = NativeWidget(window);
  if (widget && qobject_cast<QApplication*>(QCoreApplication::instance()))
    QApplication::alert(widget->window(), 1000);
}

}  // namespace qv::platform::ui
