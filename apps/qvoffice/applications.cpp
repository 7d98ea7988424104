// The suite's table of applications.
#include "apps/qvoffice/applications.h"

#include "apps/calendar/calendar_connector.h"
#include "apps/cube/zvadevavo_connector.h"
#include "apps/docs/docs_connector.h"
#include "apps/pdf/pdf_connector.h"
#include "apps/project/gantt_connector.h"
#include "apps/reports/zravavodavi_connector.h"
#include "apps/scanner/scanner_connector.h"
#include "apps/sheets/sheets_connector.h"
#include "apps/webbrowser/webbrowser_connector.h"
#include "shell/connector_factories.h"

namespace qv::apps {

namespace {
// Fills the shell's table with pairs of factory lambdas under the codes 1 to 10. Registering
// constructs no application record or connector; each is made anew when its lambda is called.
// Codes 1 to 8 only need two default-constructible types, while 9 and 10 also carry a report mode
// into the connector.
template <typename Info, typename Connector>
shell::ApplicationFactory Factory() {
  // Filled by position: the record's maker comes first, the connector's second.
  return {[] { return std::make_unique<Info>(); }, [] { return std::make_unique<Connector>(); }};
}

shell::ApplicationFactory ReportFactory(reports::ZRavaVodaviMode mode) {
  shell::ApplicationFactory f;
  // Any mode other than frmViewer gets the designer's record.
  if (mode == reports::ZRavaVodaviMode::frmViewer)
    f.CreateApplicationInfo = [] {
      return std::make_unique<reports::ZRavaVodaviViewerApplication>();
    };
  else
    f.CreateApplicationInfo = [] {
      return std::make_unique<reports::ZRavaVodaviDesignerApplication>();
    };
  // The mode is captured by value because the lambda runs after this function has returned.
  f.CreateConnector = [mode]() -> std::unique_ptr<shell::BaseConnector> {
    auto c = std::make_unique<reports::ZRavaVodaviConnector>();
    // Set before the connector is handed over, so the caller receives it already in its mode.
    c->Window()->Designer().SetReportMode(mode);
    return c;
  };
  return f;
}
}  // namespace

void RegisterApplications(shell::ConnectorFactories& factories) {
  factories.Register(1, Factory<docs::DocsApplication, docs::DocsConnector>());
  factories.Register(2, Factory<sheets::SheetsApplication, sheets::SheetsConnector>());
  factories.Register(3, Factory<pdf::PdfApplication, pdf::PdfConnector>());
  factories.Register(4, Factory<scanner::ScannerApplication, scanner::ScannerConnector>());
  factories.Register(5, Factory<calendar::CalendarApplication, calendar::CalendarConnector>());
  factories.Register(6, Factory<project::GanttApplication, project::GanttConnector>());
  factories.Register(7,
                     Factory<webbrowser::WebBrowserApplication, webbrowser::WebBrowserConnector>());
  factories.Register(8, Factory<cube::ZVadeVavoApplication, cube::ZVadeVavoConnector>());
  factories.Register(9, ReportFactory(reports::ZRavaVodaviMode::frmViewer));
  // For code 10 the frmViewer test fails, giving the designer's record and a connector set to
  // frmDesigner.
  factories.Register(10, ReportFactory(reports::ZRavaVodaviMode::frmDesigner));
}

}  // namespace qv::apps
