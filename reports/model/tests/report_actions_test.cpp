// Report actions over the fake engine and prepared pages: preparing (with requests
// queued meanwhile, missing datasets and the reload after a run), showing through the
// timer, designing, progress and termination.
#include <gtest/gtest.h>

#include <memory>

#include "platform/components/string_list.h"
#include "platform/ui/progress_window.h"
#include "platform/ui/services/timer.h"
#include "reports/model/data/report_datasets.h"
#include "reports/model/options/report_options.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/delayed_commands.h"
#include "reports/model/template/report.h"
#include "reports/model/template/report_contracts.h"
#include "reports/model/template/variables.h"
#include "reports/model/tests/report_fakes.h"
#include "reports/model/views/highlights.h"
#include "reports/model/views/memo_view.h"
#include "reports/model/views/view.h"
#include "reports/script/script.h"

namespace qv::report {
namespace {

using fakes::EngineOf;
using fakes::PagesOf;

// A preview control that counts what it is asked.
class ActionsPreview : public CustomPreview {
 public:
  void Init(Report*, CustomPreviewPages*) override { ++Inits; }
  void RefreshReport() override { ++Refreshes; }
  // The page arrives here counted from 0: progress for page 3 is recorded as 2. LastPage starts at
  // -1, so a first page can be told from no call at all.
  void InternalOnProgress(int32_t page) override { LastPage = page; }
  int Inits = 0, Refreshes = 0, LastPage = -1;
};

// A designer whose window only records how it was shown.
class ActionsDesigner : public CustomDesigner {
 public:
  ActionsDesigner(platform::components::Component* owner, report::Report& report, bool preview)
      : CustomDesigner(owner, &report, preview) {}
  void ShowDesigner(bool modal, bool) override {
    ++Shown;
    LastModal = modal;
    // Only the designer opened for a preview page marks itself modified, which gives
    // DesignPreviewPage a change to report in the test below.
    if (IsPreviewDesigner()) SetModified(true);
  }
  void ClearLastActiveObject() override {}
  String InsertExpression(const String& e) override { return e; }
  bool IsChangedExpression(const String&, String&) override { return false; }
  void Lock() override {}
  void ReloadPages(int32_t) override {}
  void ReloadReport() override {}
  void ReloadObjects(bool) override {}
  void UpdateDataTree() override {}
  void UpdatePage() override {}
  void UpdateInspector() override {}
  void DisableInspectorUpdate() override {}
  void EnableInspectorUpdate() override {}
  void InternalCopy() override {}
  void InternalPaste() override {}
  bool InternalIsPasteAvailable() override { return false; }
  void ReportDataEdit() override {}
  void ReportEditVariable() override {}
  bool IsDataTree(platform::components::Object*) override { return false; }
  void SetSelection(Component*, const String&, int32_t, int32_t) override {}
  String GetDataSelectedAsExp() override { return String(); }
  // Static, because a modal run frees the designer before the test can look at it. The values
  // carry over between designers, so a test resets the count before using it.
  static inline int Shown = 0;
  static inline bool LastModal = false;
};

// Builds the smallest useful template: one page, one memo and a script whose main block sets the
// variable Ran to 1. A test reads Ran to learn whether that block was reached.
void ActionsReport(Report& report) {
  report.GetEngineOptions().NewSilentMode = foundation::SilentMode::Silent;
  auto* page = new ReportPage(&report);
  page->SetName(u"Page1");
  auto* memo = new MemoView(page);
  memo->SetName(u"Memo1");
  report.ScriptText().SetText(u"begin\n  Set('Ran', 1);\nend.");
}

TEST(ReportActionsTest, PrepareRunsScriptAndEngineAndQueuesRequests) {
  fakes::FakeFactories factories;
  Report report;
  ActionsReport(report);
  // Turned off so that the runs here are not mixed with reloading the template, which later tests
  // cover.
  report.GetEngineOptions().DestroyForms = false;
  int begins = 0, ends = 0;
  report.OnBeginDoc = [&](Report&) { ++begins; };
  report.OnEndDoc = [&](Report&) { ++ends; };
  fakes::FakeEngine& engine = EngineOf(report);
  int shows = 0;
  report.SetPreview(nullptr);
  // FakeEngine::Run raises Runs before it calls this, so the first run sees 1. The clearLast
  // argument is false even for PrepareReport(true), because the report clears the pages itself.
  engine.OnRun = [&](bool runDialogs, bool clearLast, Page* page) {
    EXPECT_TRUE(runDialogs);
    EXPECT_FALSE(clearLast);
    EXPECT_EQ(page, nullptr);
    EXPECT_TRUE(report.Preparing());
    // Only the first run queues requests. Without this condition each queued prepare would queue
    // another one and the chain would not end.
    if (engine.Runs == 1) {
      // A request made during a run returns false at once and waits. Two prepares collapse into
      // the later one and two shows into one, so the four calls leave 2 commands.
      EXPECT_FALSE(report.PrepareReport(true));   // queued
      EXPECT_FALSE(report.PrepareReport(false));  // replaces it
      report.ShowReport(false);
      report.ShowReport(false);  // one show
      EXPECT_EQ(report.CommandManager().Count(), 2);
    }
    if (engine.Runs == 2) ++shows;
    return true;
  };
  // The counter covers the whole life of the pages object, so the test compares with its value
  // before the run and not with 0.
  const int clearsBefore = PagesOf(report).Clears;
  EXPECT_TRUE(report.PrepareReport(true));
  EXPECT_EQ(report.GetVariables().GetVariable(u"Ran").AsInteger(), 1);
  // Run 1 is the direct call and run 2 the queued PrepareReport(false), each with its own begin
  // and end event. Only the first was asked to clear, so Clears grows by 1.
  EXPECT_EQ(engine.Runs, 2);  // the queued prepare ran once afterwards
  EXPECT_EQ(begins, 2);
  EXPECT_EQ(ends, 2);
  EXPECT_EQ(report.CommandManager().Count(), 0);
  EXPECT_FALSE(report.Preparing());
  EXPECT_EQ(PagesOf(report).Clears, clearsBefore + 1);  // the queued prepare kept the pages
  EXPECT_TRUE(report.ShowTimer().Enabled());            // the queued show started
  // The tick is called by hand, so no message loop is needed. It switches the timer off and makes
  // the third run.
  report.ShowTimer().OnTimer();
  EXPECT_FALSE(report.ShowTimer().Enabled());
  EXPECT_EQ(engine.Runs, 3);
  (void)shows;
}

TEST(ReportActionsTest, MissingDatasetStopsBeforeTheScript) {
  fakes::FakeFactories factories;
  Report report;
  ActionsReport(report);
  // A dataset name that cannot be resolved ends the preparation early: Ran is still null and the
  // engine has made 0 runs, so the check precedes both.
  report.DataSets().Add(String(u"Gone"));
  EXPECT_FALSE(report.PrepareReport());
  EXPECT_NE(report.Errors().IndexOf(u"Dataset \"Gone\" does not exist"), -1)
      << core::U8(report.Errors().Text());
  EXPECT_TRUE(report.GetVariables().GetVariable(u"Ran").IsNull());
  EXPECT_EQ(EngineOf(report).Runs, 0);
}

TEST(ReportActionsTest, DestroyFormsReloadsTheTemplateAndKeepsTheErrors) {
  fakes::FakeFactories factories;
  Report report;
  ActionsReport(report);
  // Set before the run so that the reload has a value to preserve; reading the template again must
  // not lose the password.
  report.GetReportOptions().Password = u"pw";
  Component* before = report.FindObject(u"Memo1");
  // The callback returns true, yet PrepareReport gives false: a recorded error outweighs the
  // engine's own answer, and the reload must not wipe the error list.
  EngineOf(report).OnRun = [&](bool, bool, Page*) {
    report.Errors().Add(u"engine trouble");
    return true;
  };
  EXPECT_FALSE(report.PrepareReport());  // an error was recorded
  Component* after = report.FindObject(u"Memo1");
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after, before);  // read again in place
  EXPECT_NE(report.Errors().IndexOf(u"engine trouble"), -1);
  EXPECT_EQ(report.GetReportOptions().Password, u"pw");
  EXPECT_FALSE(report.Reloading());
  // The script's object variable names the new object.
  const core::Variant value = report.GetScript().FindLocal(u"Memo1")->GetValue();
  EXPECT_EQ(script::ObjectOfValue(value), after);

  // An exception from the run is recorded, not passed on.
  EngineOf(report).OnRun = [](bool, bool, Page*) -> bool { throw core::Exception(u"boom"); };
  // This run replaces the callback with one that throws. The caller gets false and finds the
  // message in Errors, so hosts need no try block around PrepareReport for this case.
  EXPECT_FALSE(report.PrepareReport());
  EXPECT_NE(report.Errors().IndexOf(u"boom"), -1) << core::U8(report.Errors().Text());
}

// A host keeps pointers to template objects across runs that change them, add objects,
// point at the added ones and delete others: the objects it holds are the template's,
// with the values they had before the first run.
TEST(ReportActionsTest, TemplateObjectsSurviveRuns) {
  fakes::FakeFactories factories;
  Report report;
  ActionsReport(report);
  auto* page = static_cast<ReportPage*>(report.FindObject(u"Page1"));
  auto* memo = static_cast<MemoView*>(report.FindObject(u"Memo1"));
  (new MemoView(page))->SetName(u"Memo2");
  // Changed before the first run, so 20 belongs to the template and is the value each reload has
  // to bring back, not the 75 set by the run.
  memo->SetLeft(20);
  // The callback uses page and memo again in the second run, so it works only while the reload
  // keeps those two objects at their addresses.
  EngineOf(report).OnRun = [&](bool, bool, Page*) {
    memo->SetText(u"changed by the run");
    memo->SetVisible(false);
    memo->SetLeft(75);
    memo->Highlights().Add();
    memo->Highlights().Add();
    auto* added = new MemoView(page);
    added->SetName(u"Added");
    // The memo now points at an object that the reload deletes. The reference has to be cleared
    // with it, or FlowTo would be left dangling.
    memo->SetFlowTo(added);
    // Memo2 is looked up by name each time, because the object read anew after the first run is
    // not the one deleted in it.
    delete report.FindObject(u"Memo2");
    return true;
  };
  // The second pass shows that the restored state is a sound start for another run. Each run adds
  // two highlights, so without the restore the count would be 2 and then 4 where 0 is expected.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    EXPECT_TRUE(report.PrepareReport()) << core::U8(report.Errors().Text());
    EXPECT_EQ(report.FindObject(u"Page1"), page);
    EXPECT_EQ(report.FindObject(u"Memo1"), memo);
    EXPECT_EQ(memo->Parent(), page);
    EXPECT_EQ(memo->GetText(), u"");
    EXPECT_TRUE(memo->Visible());
    EXPECT_EQ(memo->Left(), 20);
    EXPECT_EQ(memo->Highlights().Count(), 0);
    EXPECT_EQ(memo->FlowTo(), nullptr);  // the added object is gone
    EXPECT_EQ(report.FindObject(u"Added"), nullptr);
    Component* memo2 = report.FindObject(u"Memo2");  // deleted by the run, read anew
    ASSERT_NE(memo2, nullptr);
    EXPECT_EQ(memo2->Parent(), page);
    // Two children remain, Memo1 and Memo2: Added is gone, and the new Memo2 takes its old place
    // after Memo1.
    ASSERT_EQ(page->ObjectCount(), 2);
    EXPECT_EQ(page->ObjectAt(0), memo);  // in the template's order
    EXPECT_EQ(page->ObjectAt(1), memo2);
    EXPECT_EQ(script::ObjectOfValue(report.GetScript().FindLocal(u"Memo1")->GetValue()), memo);
  }
}

TEST(ReportActionsTest, ShowPrintExportDesignAndRefresh) {
  fakes::FakeFactories factories;
  ActionsPreview preview;  // outlives the report it is attached to
  Report report;
  ActionsReport(report);
  report.SetPreview(&preview);
  // With a preview attached, showing only initializes it and starts the timer. The engine has made
  // 0 runs until the tick.
  report.ShowReport();
  EXPECT_EQ(preview.Inits, 1);
  EXPECT_TRUE(report.ShowTimer().Enabled());
  EXPECT_EQ(EngineOf(report).Runs, 0);
  report.ShowTimer().OnTimer();
  EXPECT_EQ(EngineOf(report).Runs, 1);

  // Old-style progress takes the direct path: ShowReport prepares before it returns and leaves the
  // timer off.
  report.SetOldStyleProgress(true);
  report.ShowReport();
  EXPECT_FALSE(report.ShowTimer().Enabled());
  EXPECT_EQ(EngineOf(report).Runs, 2);  // prepared first

  EXPECT_TRUE(report.Print());
  EXPECT_EQ(PagesOf(report).Prints, 1);

  report.RefreshActivePreviewedReport();
  EXPECT_EQ(preview.Refreshes, 1);
  // A refresh asked for during a run must not reach the preview at that moment. Refreshes stays at
  // 1 inside the callback and becomes 2 once PrepareReport has finished its queued commands.
  EngineOf(report).OnRun = [&](bool, bool, Page*) {
    report.RefreshActivePreviewedReport();  // queued while running
    EXPECT_EQ(preview.Refreshes, 1);
    return true;
  };
  report.PrepareReport();
  EXPECT_EQ(preview.Refreshes, 2);

  report.DesignReport();  // no designer class: nothing
  EXPECT_EQ(report.Designer(), nullptr);
  SetDesignerFactory([](platform::components::Component* owner, Report& r, bool preview) {
    return std::make_unique<ActionsDesigner>(owner, r, preview);
  });
  ActionsDesigner::Shown = 0;
  report.DesignReport(true);
  EXPECT_EQ(ActionsDesigner::Shown, 1);
  EXPECT_TRUE(ActionsDesigner::LastModal);
  EXPECT_EQ(report.Designer(), nullptr);  // freed after the modal run
  // A designer that is not modal stays attached to the report, so the next call finds it and does
  // nothing. Shown is 1 from the modal run plus 1 from this call, hence 2.
  report.DesignReport(false);
  EXPECT_NE(report.Designer(), nullptr);
  report.DesignReport(false);  // one is open: nothing
  EXPECT_EQ(ActionsDesigner::Shown, 2);
  // A second report is used because the first still has its designer open.
  Report other;
  EXPECT_TRUE(other.DesignPreviewPage());
  // The factory is global, so it is removed before other tests can pick it up.
  SetDesignerFactory(nullptr);
}

TEST(ReportActionsTest, ProgressAndTermination) {
  fakes::FakeFactories factories;
  ActionsPreview preview;
  Report report;
  report.SetPreview(&preview);
  int starts = 0, ticks = 0;
  report.OnProgressStart = [&](Report&, ProgressType, int32_t) { ++starts; };
  report.OnProgress = [&](Report&, ProgressType, int32_t) { ++ticks; };

  report.InternalOnProgressStart(ProgressType::ptRunning);
  EXPECT_EQ(report.Progress(), nullptr);  // the preview shows the engine's progress
  report.InternalOnProgress(ProgressType::ptRunning, 3);
  EXPECT_EQ(preview.LastPage, 2);
  report.InternalOnProgressStop(ProgressType::ptRunning);

  struct Case {
    ProgressType Type;
    bool OldStyle;
    const char16_t* Message;
  };
  // These windows show the page number as passed, 4, while the preview gets it counted from 0.
  // Running appears with the old style only, since otherwise the preview shows it and no window is
  // made.
  const Case cases[] = {{ProgressType::ptExporting, false, u"Exporting page 4"},
                        {ProgressType::ptPrinting, false, u"Printing page 4"},
                        {ProgressType::ptRunning, true, u"First pass: page 4"}};
  for (const Case& c : cases) {
    report.SetOldStyleProgress(c.OldStyle);
    report.InternalOnProgressStart(c.Type);
    ASSERT_NE(report.Progress(), nullptr);
    report.InternalOnProgress(c.Type, 4);
    EXPECT_EQ(report.Progress()->Message(), c.Message);
    report.InternalOnProgressStop(c.Type);
    EXPECT_EQ(report.Progress(), nullptr);
  }

  report.InternalOnProgressStart(ProgressType::ptExporting);
  // One more progress call follows the cancel before termination is checked. The stop has to reach
  // the script as well as the report, or a running script would carry on.
  report.Progress()->Cancel();
  report.InternalOnProgress(ProgressType::ptExporting, 1);
  EXPECT_TRUE(report.Terminated());
  EXPECT_TRUE(report.GetScript().Terminated());
  report.InternalOnProgressStop(ProgressType::ptExporting);

  // Thread-safe mode makes no progress window even for exporting, but the start event is still
  // sent to the host.
  report.GetEngineOptions().EnableThreadSafe = true;
  report.InternalOnProgressStart(ProgressType::ptExporting);
  EXPECT_EQ(report.Progress(), nullptr);
  // Starts are 1 for the preview, 3 for the cases, 1 for the cancelled export and 1 in thread-safe
  // mode, 6 in all. The last one has no progress call, so the ticks are 1 + 3 + 1 = 5.
  EXPECT_EQ(starts, 6);
  EXPECT_EQ(ticks, 5);
}

}  // namespace
}  // namespace qv::report
