// The shared set-up of the bindings tests.
#include "reports/bindings/tests/bindings_fixture.h"

#include "platform/components/string_list.h"
#include "reports/bindings/chart_classes.h"
#include "reports/bindings/db_classes.h"
#include "reports/bindings/report_classes.h"
#include "reports/prepared/preview_pages.h"
#include "reports/script/library/chart_classes.h"
#include "reports/script/library/data_classes.h"
#include "reports/script/library/sys_functions.h"
#include "reports/script/script.h"

namespace qv::report::bindings {

namespace {

// The platform classes the report classes name as ancestors, for as long as the script
// library does not register them itself.
class AncestorStandIns : public script::RTTIModule {
 public:
  // Runs for each script that gets the module. The rows are ordered ancestor first, so a class
  // finds its parent already added: TComponent precedes TControl, which precedes TWinControl.
  // TObject has no row and has to be known beforehand.
  explicit AncestorStandIns(script::Script& s) : RTTIModule(s) {
    const char16_t* classes[][2] = {{u"TPersistent", u"TObject"},
                                    {u"TComponent", u"TPersistent"},
                                    {u"TCollection", u"TPersistent"},
                                    {u"TCollectionItem", u"TPersistent"},
                                    {u"TList", u"TObject"},
                                    {u"TStrings", u"TPersistent"},
                                    {u"TStream", u"TObject"},
                                    {u"TGraphic", u"TPersistent"},
                                    {u"TControl", u"TComponent"},
                                    {u"TWinControl", u"TControl"},
                                    {u"TCustomControl", u"TWinControl"}};
    // A class the script already knows is left as it is, so real registrations take precedence
    // over these bare ones.
    for (const auto& c : classes)
      if (!s.FindClass(c[0])) s.AddClass(c[0], c[1]);
  }
};

}  // namespace

void BindingsFixture::SetUpTestSuite() {
  // Every suite built on this fixture comes through here, but the static initialiser runs once per
  // process, so the modules are not registered again.
  static const bool registered = [] {
    script::library::RegisterScriptLibrary();
    // Only the address of this variable matters: being static, it stays a unique module key for
    // the whole process.
    static const char standInsKey = 0;
    script::AddRTTIModule(&standInsKey,
                          [](script::Script& s) { return std::make_unique<AncestorStandIns>(s); });
    RegisterReportClasses();
    script::library::RegisterDataClasses();
    RegisterReportDataClasses();
    script::library::RegisterChartClasses();
    RegisterReportChartClasses();
    return true;
  }();
  (void)registered;
}

void BindingsFixture::SetUp() {
  RegisterPreviewPages();
  // EngineOf casts the engine to TestEngine without a check, so it depends on reports getting
  // their engine from this factory.
  SetEngineFactory([](Report& r) { return std::make_unique<TestEngine>(&r); });
}

// Clears the process-wide factories so that nothing installed for one test carries over to the
// next.
void BindingsFixture::TearDown() {
  SetEngineFactory(nullptr);
  SetPreviewPagesFactory(nullptr);
  SetOutlineFactory(nullptr);
}

Outcome RunReportScript(Report& report, const std::string& source) {
  Outcome out;
  platform::components::StringList lines;
  lines.SetText(core::U16(source));
  report.SetScriptText(lines);
  report.SetScriptLanguage(u"DiraruRizazu");
  if (!report.PrepareScript()) {
    // On a compile error the script is not run and R keeps its default value.
    out.Error = core::U8(report.GetScript().ErrorMsg());
    return out;
  }
  try {
    report.GetScript().Execute();
  } catch (const core::Exception& e) {
    out.Error = core::U8(e.Message());
  }
  // Read even after an exception, so R then shows the last value assigned before the failure.
  out.R = report.GetScript().GetVariable(u"r");
  return out;
}

}  // namespace qv::report::bindings
