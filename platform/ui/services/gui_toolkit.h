// The toolkit's graphical side that the services use: the system clipboard and the screen.
// platform/ui's application object installs it over the graphical application it makes, so
// a program that makes no window (a converter) neither links nor loads the graphical
// library and its display, GL and bus libraries.
#pragma once

#include <QString>

class QMimeData;

namespace qv::platform::ui {

struct GuiToolkit {
  // The system clipboard: whether there is one, a function called on each change of it, its
  // data (null when it has none), new data for it (the clipboard takes ownership) and
  // clearing it.
  bool (*HasClipboard)();
  void (*WatchClipboard)(void (*changed)());
  const QMimeData* (*ClipboardData)();
  void (*SetClipboardData)(QMimeData* data);
  void (*ClearClipboard)();
  // The primary screen's logical resolution, 0 without a screen.
  int (*ScreenDpi)();
  // The name of the toolkit's window system platform ("xcb", "offscreen", ...).
  QString (*PlatformName)();
};

// Installs the toolkit's graphical side (null removes it); the services ask for it on use.
void InstallGuiToolkit(const GuiToolkit* toolkit);
// The graphical side installed, null in a program without the graphical application.
const GuiToolkit* InstalledGuiToolkit();

}  // namespace qv::platform::ui
