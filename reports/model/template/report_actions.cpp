// The report's actions: preparing pages (with the reload of the template after a run),
// showing, printing, exporting and designing, progress reporting and termination.
#include <memory>
#include <utility>

#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/components/string_list.h"
#include "platform/ui/services/application_services.h"
#include "platform/ui/services/progress_window.h"
#include "platform/ui/services/timer.h"
#include "reports/foundation/resources.h"
#include "reports/foundation/text_functions.h"
#include "reports/model/data/dataset.h"
#include "reports/model/data/report_datasets.h"
#include "reports/model/options/report_options.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/delayed_commands.h"
#include "reports/model/template/report.h"
#include "reports/model/template/report_contracts.h"
#include "reports/script/bindings.h"
#include "reports/script/items.h"
#include "reports/script/script.h"
#include "reports/script/statements.h"

namespace qv::report {

namespace {

// Marks the report as preparing for a scope; the end also runs the queued requests.
class PreparingScope {
 public:
  // Marks the report as preparing for as long as this object lives. PrepareReport builds it only
  // after IsReportActionRunning has said no, so a request that has to be queued never touches the
  // flag.
  explicit PreparingScope(Report& report) : report_(report) { report_.SetPreparing(true); }
  ~PreparingScope() {
    // The flag drops before the queue runs, so the queued commands find the report no longer
    // marked as preparing. Their exceptions are caught here because one that escaped a destructor
    // would end the program.
    report_.SetPreparing(false);
    try {
      report_.RunDelayedCommands();
    } catch (...) {
      // A queued request's failure must not replace the action's own outcome.
    }
  }
  // A copy would end the scope twice, clearing the flag and running the queue while the first
  // scope is still active.
  PreparingScope(const PreparingScope&) = delete;
  PreparingScope& operator=(const PreparingScope&) = delete;

 private:
  Report& report_;
};

// The snapshot of a template taken before a run: in memory, or in a temporary file in
// the engine's folder when the engine caches in files.
struct RunSnapshot {
  std::unique_ptr<core::Stream> Stream;
  // Empty for a snapshot held in memory; the destructor then deletes nothing.
  String TempFile;
  // The objects are read in place (not for a template with a parent template, whose
  // inherited objects stay in the tree).
  bool InPlace = false;
  // The stream is reset by hand because members are destroyed only after this body, and the file
  // should be closed before it is deleted.
  ~RunSnapshot() {
    Stream.reset();
    if (!TempFile.empty()) core::DeleteFileAt(TempFile);
  }
};

// Points the script variables of the report's objects at the objects a reload made.
void RebindScriptObjects(Report& report) {
  script::Script& script = report.GetScript();
  for (Component* c : report.AllObjects()) {
    if (c->Name().empty()) continue;
    // Only an existing item of kind Variable gets the new object. A name the script does not know
    // gains no variable here, and items of another kind keep their meaning.
    if (script::CustomVariable* v = script.FindLocal(c->Name()))
      if (v->Kind() == script::ItemKind::Variable) v->SetValue(script::ValueOfObject(c));
  }
}

}  // namespace

void Report::SetTerminated(bool on) {
  // PrepareReport reads this flag between the main script and the engine, so a stop set by the
  // script also keeps the engine from starting.
  terminated_ = on;
  if (on) {
    script_->Terminate();
  } else {
    // A script without main statements never runs to clear a stop: cleared here.
    script_->SetTerminated(false);
    script_->SetExitCalled(false);
  }
}

// False can mean that the request was queued, that errors were found or that the run was stopped,
// so a caller cannot take it as a failure by itself.
bool Report::PrepareReport(bool clearLast) {
  if (IsReportActionRunning()) {
    commandManager_->AddCommand(std::make_unique<PrepareReportCommand>(*this, clearLast));
    return false;
  }
  PreparingScope preparing(*this);
  if (clearLast && PreviewPages()) PreviewPages()->Clear();
  if (preview_) preview_->Init(this, PreviewPages());
  errors_->Clear();
  // Clears a stop left by an earlier run; otherwise the check before the engine would skip this
  // run as well.
  SetTerminated(false);
  // Goes through the whole list instead of stopping at the first gap, so the user sees each
  // missing data set at once. A single error skips the snapshot, the script and the engine.
  for (int32_t i = 0; i < dataSets_->Count(); ++i)
    if (!dataSets_->Items(i)->DataSet())
      AddError(core::Format(foundation::ResourceString(u"clDSNotExist"),
                            {dataSets_->Items(i)->DataSetName()}));
  bool result = false;
  if (errors_->Count() == 0) {
    // Declared in this inner block so that the temporary file is gone before the errors are shown
    // and before the preparing scope runs queued commands.
    RunSnapshot snapshot;
    const String password = reportOptions_->Password;
    if (engineOptions_->DestroyForms) {
      // Every property is written: the objects read in place get back the values they
      // had, defaults included.
      const bool inPlace = !parentReportObject_;
      if (engineOptions_->UseFileCache) {
        String folder = engineOptions_->TempDir;
        if (folder.empty()) folder = foundation::GetTempPath();
        snapshot.TempFile = foundation::GetTempFileName(folder, u"rf");
        snapshot.Stream =
            std::make_unique<core::FileStream>(snapshot.TempFile, core::FileMode::CreateReadWrite);
      } else {
        snapshot.Stream = std::make_unique<core::MemoryStream>();
      }
      // The snapshot is written without the password. The reload therefore cannot bring it back,
      // which is why it is assigned again from the local copy afterwards.
      reportOptions_->Password.clear();
      struct PasswordBack {
        ReportOptions& Options;
        const String& Plain;
        // Puts the password back when this block ends, before the run starts, and also when
        // SaveToStream throws.
        ~PasswordBack() { Options.Password = Plain; }
      } back{*reportOptions_, password};
      SaveToStream(*snapshot.Stream, true, inPlace);
      snapshot.InPlace = inPlace;
    }
    try {
      if (OnBeginDoc) OnBeginDoc(*this);
      if (PrepareScript()) {
        if (OnAfterScriptCompile) OnAfterScriptCompile(*this);
        // The main statements run before the engine, so what they change is in place when pages
        // are built.
        if (script_->MainStatement().Count() > 0) script_->Execute();
        if (!terminated_ && engine_) {
          if (engine_->Run(true, false, nullptr)) {
            if (OnEndDoc) OnEndDoc(*this);
            // Set after OnEndDoc, so an exception from that handler leaves the result false.
            result = true;
          } else if (previewWindow_) {
            previewWindow_->Close();
          }
        }
      }
    } catch (const core::Exception& e) {
      String message = e.Message();
      if (!script_->ErrorPos().empty()) message += u" " + script_->ErrorPos();
      AddError(message);
    } catch (const std::exception& e) {
      AddError(core::U16(e.what()));
    }
    // Exceptions of the run were caught above, so the template is restored after a failed run too.
    if (snapshot.Stream) {
      // The errors are kept as text across the reload and written back at the end, so whatever the
      // reload does to the list does not reach the caller.
      const String runErrors = errors_->Text();
      snapshot.Stream->SetPosition(0);
      // These two print options keep the values they have after the run. If the template has
      // SplicingLine 0 and the script sets 2, the reload reads 0 and the assignment below makes it
      // 2 again.
      const int32_t splicing = printOptions_->SplicingLine;
      const int32_t duplex = printOptions_->Duplex;
      reloading_ = true;
      // The reload runs with the preparing mark off. It is set again below because the rest of
      // this method still belongs to the preparing scope.
      preparing_ = false;
      try {
        if (snapshot.InPlace)
          ReloadAfterRun(*snapshot.Stream);
        else
          LoadFromStream(*snapshot.Stream);
      } catch (const std::exception&) {
        // The run's own errors are what the caller hears about.
      }
      reloading_ = false;
      preparing_ = true;
      reportOptions_->Password = password;
      printOptions_->SplicingLine = splicing;
      printOptions_->Duplex = duplex;
      // The script's variables may still refer to objects the reload replaced, so they are set
      // again for this report and for its parent, if it has one.
      RebindScriptObjects(*this);
      if (parentReportObject_) RebindScriptObjects(*parentReportObject_);
      errors_->SetText(runErrors);
    }
  }
  // One recorded error turns even a completed engine run into a false result.
  if (errors_->Count() > 0) {
    result = false;
    ShowErrorReport();
  }
  return result;
}

bool Report::PreparePage(Page* page) {
  errors_->Clear();
  if (engine_) engine_->NotifyList().clear();
  PreparingScope preparing(*this);
  // When the script already has the report's objects, the loop only calls BeforeStartReport.
  // Otherwise known names are updated and new ones added, so repeated calls do not add a name
  // twice.
  const bool registered = isScriptObjectsAdded_;
  for (Component* c : AllObjects()) {
    c->BeforeStartReport();
    if (registered || c->IsAncestor() || c->Name().empty()) continue;
    if (script::CustomVariable* v = script_->FindLocal(c->Name()))
      v->SetValue(script::ValueOfObject(c));
    else
      script_->AddObject(c->Name(), c);
  }
  if (!registered) {
    CustomPreviewPages* pages = PreviewPages();
    const std::pair<const char16_t*, platform::components::Object*> runTimeObjects[] = {
        {u"Report", this},
        {u"PreviewPages", pages},
        {u"Engine", engine_.get()},
        {u"Outline", pages ? pages->Outline() : nullptr}};
    for (const auto& [name, object] : runTimeObjects) {
      if (script::CustomVariable* v = script_->FindLocal(name))
        v->SetValue(script::ValueOfObject(object));
      else
        script_->AddObject(name, object);
    }
  }
  // Runs the engine for the given page without the snapshot, compilation and main script of
  // PrepareReport.
  return engine_ ? engine_->Run(false, false, page) : false;
}

void Report::ShowReport(bool clearLast) {
  if (IsReportActionRunning()) {
    commandManager_->AddCommand(std::make_unique<ShowReportCommand>(*this, clearLast));
    return;
  }
  if (oldStyleProgress_ && script_->IsRunning())
    throw core::Exception(u"Rebuild itself from the script is not allowed!");
  // Pages are cleared once here, which is why the later PrepareReport calls pass false.
  if (clearLast && PreviewPages()) PreviewPages()->Clear();
  if (oldStyleProgress_) {
    if (!PrepareReport(false)) return;
    ShowPreparedReport();
    return;
  }
  // The timer must start before the window is shown: a modal window does not return until it is
  // closed, and the report is prepared by a tick in the meantime.
  timer_->SetEnabled(true);
  ShowPreparedReport();
}

void Report::ShowTimerTick() {
  // Leaves the timer enabled, so a later tick tries again once the script has finished.
  if (script_->IsRunning()) return;
  // Disabled before preparing, since progress reporting processes events and another tick could
  // otherwise start a second preparation.
  timer_->SetEnabled(false);
  PrepareReport(false);
}

void Report::ShowPreparedReport() {
  // An attached preview takes precedence, and no window is created.
  if (preview_) {
    preview_->Init(this, PreviewPages());
    return;
  }
  PreviewWindowFactory make = GetPreviewWindowFactory();
  if (!make) return;
  std::unique_ptr<ReportPreviewWindow> window = make(*this, designer_);
  if (!window) return;
  window->Preview().Init(this, PreviewPages());
  window->Init();
  if (OnPreview) OnPreview(*this);
  if (previewOptions_->Modal) {
    ReportPreviewWindow* shown = window.get();
    // Ownership moves to the member before the modal loop, so that progress messages and a failed
    // run can reach the window while it is open.
    previewWindow_ = std::move(window);
    shown->ShowModal();
    previewWindow_.reset();
    return;
  }
  previewWindow_ = std::move(window);
  previewWindow_->Show();
}

void Report::PreviewWindowClosed() {
  previewWindow_.reset();
}

void Report::PreviewPagesChanged() {
  if (preview_) preview_->PagesChanged();
}

bool Report::Print() {
  CustomPreviewPages* pages = PreviewPages();
  return pages ? pages->Print() : false;
}

bool Report::Export(CustomExportFilter& filter) {
  CustomPreviewPages* pages = PreviewPages();
  return pages ? pages->Export(filter) : false;
}

bool Report::OpenDesigner() {
  DesignerFactory make = GetDesignerFactory();
  if (designer_ || !make) return false;
  script_->RemoveItems(this);
  for (Component* c : AllObjects())
    if (dynamic_cast<CustomDBDataSet*>(c)) {
      // Database data sets enter the designing state before BeforeStartReport is called on them.
      c->SetIsDesigning(true);
      c->BeforeStartReport();
    }
  modified_ = false;
  ownedDesigner_ = make(nullptr, *this, false);
  designer_ = ownedDesigner_.get();
  return designer_ != nullptr;
}

void Report::DesignReport(bool modal, bool mdiChild) {
  if (!OpenDesigner()) return;
  designer_->ShowDesigner(modal, mdiChild);
  if (modal) {
    // The plain pointer is cleared before the designer is destroyed, so nothing reached from its
    // destructor finds a dying object there. A designer that is not modal stays owned, and
    // OpenDesigner refuses a second one meanwhile.
    designer_ = nullptr;
    ownedDesigner_.reset();
    platform::ui::ProcessEvents();
  }
}

void Report::DesignReportInPanel(platform::ui::Container& panel) {
  if (OpenDesigner()) designer_->HostControls(panel);
}

bool Report::DesignPreviewPage() {
  DesignerFactory make = GetDesignerFactory();
  if (!designer_ && make) {
    std::unique_ptr<CustomDesigner> designer = make(nullptr, *this, true);
    if (designer) {
      designer_ = designer.get();
      designer_->ShowDesigner(true, false);
      // The local pointer owns this designer, so the member must be cleared before the block ends.
      designer_ = nullptr;
    }
  }
  return modified_;
}

void Report::RefreshActivePreviewedReport() {
  if (IsReportActionRunning()) {
    commandManager_->AddCommand(std::make_unique<RefreshReportCommand>(*this));
    return;
  }
  if (preview_) preview_->RefreshReport();
}

void Report::SetProgressMessage(const String& text, bool hint, bool handleMessages) {
  // In thread-safe mode no window is touched and no events are processed. The three progress
  // methods below still call their handlers first.
  if (engineOptions_->EnableThreadSafe) return;
  if (oldStyleProgress_ && engine_ && engine_->Running && showProgress_ && progress_)
    progress_->SetMessage(text);
  if (previewWindow_) previewWindow_->SetMessage(text, hint);
  if (handleMessages) platform::ui::ProcessEvents();
}

void Report::InternalOnProgressStart(ProgressType type) {
  if (OnProgressStart) OnProgressStart(*this, type, 0);
  if (engineOptions_->EnableThreadSafe) return;
  // A run gets a progress window only in the old style, while printing and exporting get one
  // whenever showProgress_ is set.
  if ((oldStyleProgress_ || type != ProgressType::ptRunning) && showProgress_) {
    progress_ = std::make_unique<platform::ui::ProgressWindow>();
    progress_->Start(0, String());
  }
  if (type == ProgressType::ptRunning && preview_) preview_->InternalOnProgressStart();
  platform::ui::ProcessEvents();
}

void Report::InternalOnProgress(ProgressType type, int32_t progress) {
  if (OnProgress) OnProgress(*this, type, progress);
  if (engineOptions_->EnableThreadSafe) return;
  if ((oldStyleProgress_ || type != ProgressType::ptRunning) && showProgress_ && progress_) {
    const char16_t* id = u"prPrinting";
    if (type == ProgressType::ptRunning)
      id = engine_ && engine_->FinalPass ? u"prRunning" : u"prRunningFirst";
    else if (type == ProgressType::ptExporting)
      id = u"prExporting";
    progress_->SetMessage(core::Format(foundation::ResourceString(id), {core::IntToStr(progress)}));
    // The user's stop reaches the script as well as the report through SetTerminated.
    if (progress_->Stopped()) SetTerminated(true);
  }
  // The attached preview receives a number one lower: progress 5 is passed on as 4.
  if (type == ProgressType::ptRunning && preview_) preview_->InternalOnProgress(progress - 1);
  platform::ui::ProcessEvents();
}

void Report::InternalOnProgressStop(ProgressType type) {
  if (OnProgressStop) OnProgressStop(*this, type, 0);
  if (engineOptions_->EnableThreadSafe) return;
  if ((oldStyleProgress_ || type != ProgressType::ptRunning) && showProgress_) progress_.reset();
  if (type == ProgressType::ptRunning && preview_) preview_->InternalOnProgressStop();
  platform::ui::ProcessEvents();
}

}  // namespace qv::report
