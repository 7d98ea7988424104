// Entry of the qvoffice executable: the application object, the table of the ten
// applications and the main window.
#include <cstdio>
#include <vector>

#include "apps/qvoffice/applications.h"
#include "apps/reports/report_host_registration.h"
#include "core/strings.h"
#include "platform/ui/application.h"
#include "shell/connector_factories.h"
#include "shell/office_form.h"
#include "wordprocessor/server/format_registration.h"

int main(int argc, char** argv) {
  qv::platform::ui::Application app(argc, argv);
  if (!qv::platform::ui::HasDisplay()) {
    std::fprintf(stderr, "QV Office needs a graphical display, and none is available.\n");
    return 1;
  }
  qv::platform::ui::SetApplicationTitle(u"QV Office");
  // The report engine, prepared pages, report objects and the preview window.
  qv::apps::reports::RegisterReportHost();
  qv::shell::ConnectorFactories factories;
  qv::wp::RegisterWordProcessorFormats();
  qv::apps::RegisterApplications(factories);
  std::vector<qv::core::String> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(qv::core::U16(argv[i]));
  qv::shell::FormQVOffice main(factories, std::move(arguments));
  main.ShowWindow();
  return app.Run();
}
