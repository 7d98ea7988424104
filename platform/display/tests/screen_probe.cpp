// Starts the application object and prints the screen values the engines then read:
// "<dots per inch> <drag width> <drag height>". The display tests run it on a virtual screen.
#include <cstdio>

#include "platform/display/screen.h"
#include "platform/ui/application.h"

int main(int argc, char** argv) {
  qv::platform::ui::Application app(argc, argv);
  const qv::platform::display::DragSize drag = qv::platform::display::GetDragSize();
  std::printf("%g %d %d\n", static_cast<double>(qv::platform::display::ScreenDpi()), drag.Width,
              drag.Height);
  return 0;
}
