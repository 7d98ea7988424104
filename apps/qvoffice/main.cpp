// Entry of the qvoffice executable.
#include <cstdio>

#include "platform/ui/application.h"
#include "platform/ui/widget.h"

int main(int argc, char** argv) {
  qv::platform::ui::Application app(argc, argv);
  if (!qv::platform::ui::HasDisplay()) {
    std::fprintf(stderr, "QV Office needs a graphical display, and none is available.\n");
    return 1;
  }
  qv::platform::ui::SetApplicationTitle(u"QV Office");
  qv::platform::ui::Form main;
  main.SetCaption(u"QV OFFICE");
  main.SetSize(1200, 800);
  main.ShowWindow();
  return app.Run();
}
