// The report: the root of one template's object tree and the owner of what a report
// needs at run time: its datasets, variables, styles and watermarks, the script and its
// text, the engine and the sets of prepared pages, the four option objects, the error
// list, the system variables, the ancestor lookup of inherited templates, the selection
// lists of an attached designer or preview, and its own text layout object.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "core/variant.h"
#include "reports/foundation/report_utils.h"
#include "reports/model/tree/component.h"

namespace qv::core {
class IniFile;
}
namespace qv::platform::components {
class StringList;
}
namespace qv::script {
class CustomVariable;
class Script;
}  // namespace qv::script
namespace qv::platform::ui {
class Container;
class ProgressWindow;
class Timer;
}  // namespace qv::platform::ui

namespace qv::report {

class Variables;
class XMLSerializer;
class DataSet;
class ReportDataSets;
class CustomDatabase;
class EngineOptions;
class PreviewOptions;
class PrintOptions;
class ReportOptions;
class CustomEngine;
class Page;
class CustomPreviewPages;
class CustomDesigner;
class PreviewPagesList;
class PictureCacheOptions;
class Styles;
class Watermarks;
class DelayedCommandManager;
class CustomIOTransport;
class ExpressionCache;
class CustomPreview;
class CustomExportFilter;
class ReportPreviewWindow;

class View;
class Hyperlink;
class ReportPage;
// The mouse events of the preview.
enum class MouseIntEvent : uint8_t {
  meClick,
  meDbClick,
  meMouseMove,
  meMouseUp,
  meMouseDown,
  meDragOver,
  meDragDrop,
  meMouseWheel
};

// A mouse event over prepared pages, as the preview hands it to them: its kind, the
// cursor to show (set by the pages), the drag source and state, the wheel's turn, and the
// answer of the object that took it.
struct PreviewIntEventParams {
  MouseIntEvent MouseEventType = MouseIntEvent::meMouseMove;
  int32_t Cursor = 0;
  Component* Source = nullptr;
  DragState Drag = DragState::DragMove;
  bool Accept = false;
  int32_t WheelDelta = 0;
  bool RetResult = false;
};

// What a progress report is about.
enum class ProgressType : uint8_t { ptRunning, ptExporting, ptPrinting };
enum class FilterAccess : uint8_t;

// What InheritFromTemplate does with objects, variables and styles of the report whose
// names the template has too: ask (imDefault), drop them, or give them new names.
enum class InheriteMode : uint8_t { imDefault, imDelete, imRename };

class Report : public Component {
 public:
  using CustomDataEvent = std::function<void(foundation::XMLItem& item)>;

  explicit Report(platform::components::Component* owner = nullptr);
  ~Report() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  Report* GetReport() const override { return const_cast<Report*>(this); }
  // The tree (pages and their objects), the variables and the options; the script
  // becomes "begin", an empty line and "end." in DiraruRizazu.
  void Clear() override;
  // "Report object".
  String GetDescription() const override;
  // The tree's object of that name; while loading, without the process-wide dataset
  // list and with enabled datasets, else the enabled dataset named by the text after
  // the name's last point.
  Component* FindObject(StringView name) override;

  // ---- datasets ----
  // The datasets the template uses, and those the host enables for this report.
  ReportDataSets& DataSets() const { return *dataSets_; }
  ReportDataSets& EnabledDataSets() const { return *enabledDataSets_; }
  // The main dataset; setting it takes its user name as DataSetName.
  report::DataSet* DataSet() const { return dataSet_; }
  void SetDataSet(report::DataSet* dataSet);
  // The main dataset's user name when one is set, else the stored name.
  String DataSetName() const;
  void SetDataSetName(const String& name);
  // The dataset whose entry in DataSets has that user name, or null.
  report::DataSet* GetDataset(StringView alias) const;
  // Splits `Alias."Field"` into the dataset and the field; both empty without a point
  // followed by a double quote.
  void GetDatasetAndField(StringView complexName, report::DataSet*& dataSet, String& field) const;
  // The user name of the dataset's entry, or "(dataset is not included in
  // Report.DataSets)"; empty for null.
  String GetAlias(const report::DataSet* dataSet) const;
  // (user name, dataset) of the entries with a dataset; onlyDB skips user datasets.
  void GetDataSetList(platform::components::StringList& list, bool onlyDB = false) const;
  // The process-wide list when the report uses it and enables none, else the enabled
  // datasets.
  void GetActiveDataSetList(platform::components::StringList& list) const;
  // After a load: entries take the enabled dataset of their name; entries of a form's
  // dataset without an enabled counterpart are dropped.
  void RebindDataSets();
  // Makes sure the first page is a data page: a new one named "Data" (or a free name)
  // takes the report's dialog components, placed from left 60 in steps of 64 at top 20.
  void CheckDataPage();
  // Makes the print options' printer current when the system has it.
  void SelectPrinter();
  // The program's folder, or the current folder while the report is designed; ends in '/'.
  String GetApplicationFolder() const;

  // ---- run-time parts ----
  // Made by the registered engine class; null when none is registered.
  CustomEngine* GetEngine() const { return engine_.get(); }
  PreviewPagesList* PreviewPagesListObject() const { return previewPagesList_.get(); }
  // The current and the main set of prepared pages (null without a registered class).
  CustomPreviewPages* PreviewPages() const;
  void SetPreviewPages(CustomPreviewPages* pages);
  CustomPreviewPages* MainPreviewPages() const;
  // The list made another set current: the engine fills it and scripts see it.
  void PreviewPagesSwitched();
  // Those of the current prepared pages.
  PictureCacheOptions* GetPictureCacheOptions() const;
  script::Script& GetScript() const { return *script_; }
  // Whether the report's objects are registered in its script.
  bool IsScriptObjectsAdded() const { return isScriptObjectsAdded_; }
  void SetIsScriptObjectsAdded(bool on) { isScriptObjectsAdded_ = on; }
  report::Styles& GetStyles() const { return *styles_; }
  // Copies the styles; null clears them.
  void SetStyles(const report::Styles* value);
  report::Watermarks& GetWatermarks() const { return *watermarks_; }
  void SetWatermarks(const report::Watermarks* value);
  // "Date", "Time", "Page", "Page#", "TotalPages", "TotalPages#", "Line", "Line#",
  // "CopyName#", "TableRow", "TableColumn", in this order.
  const platform::components::StringList& SysVariables() const { return *sysVariables_; }
  // The open designer (not owned).
  CustomDesigner* Designer() const { return designer_; }
  void SetDesigner(CustomDesigner* designer) { designer_ = designer; }
  bool Modified() const { return modified_; }
  void SetModified(bool on) { modified_ = on; }
  bool Terminated() const { return terminated_; }
  // Setting it also stops a running script.
  void SetTerminated(bool on);
  bool Preparing() const { return preparing_; }
  void SetPreparing(bool on) { preparing_ = on; }
  // The name of the object whose expression is being evaluated.
  String CurObject;
  // The drill-down names (sorted) whose groups the user toggled in the preview.
  platform::components::StringList& DrillState() const { return *drillState_; }
  // Requests made while an action runs wait here.
  DelayedCommandManager& CommandManager() const { return *commandManager_; }
  // The engine runs, the script runs a program, or the report prepares.
  bool IsReportActionRunning() const;
  void RunDelayedCommands();
  // The file the template was loaded from or saved to.
  const String& FileName() const { return fileName_; }
  void SetFileName(const String& name) { fileName_ = name; }
  // Queued (false) while an action runs. Otherwise clears the report, forgets a stored
  // file name other than this one and, when the file exists or a missing file must
  // raise, reads it through a file transport. True when the file exists.
  bool LoadFromFile(const String& fileName, bool exceptionIfNotFound = false);
  // Queued (false) while an action runs; otherwise reads through the transport.
  bool LoadFromFilter(CustomIOTransport& transport, const String& fileName);
  bool SaveToFilter(CustomIOTransport& transport, const String& fileName);
  // Reads a template: through the compressor and crypter classes when registered, the
  // host's engine and preview options kept (those a template sets excepted), the
  // password checked, the collected errors shown once. A failed load leaves an empty
  // report. Queued while an action runs.
  void LoadFromStream(core::Stream& stream) override;
  // Writes the template, encrypted when it has a password and a crypter class is
  // registered; without one the stored password is concealed. `noAncestorLookup`
  // writes every object whole even with a parent template.
  void SaveToStream(core::Stream& stream, bool saveChildren = true, bool saveDefaultValues = false,
                    bool noAncestorLookup = false) override;
  // Writes the file (replacing it only once the write succeeded); an absolute parent
  // path becomes relative to the file's folder first.
  void SaveToFile(const String& fileName);
  // Whether the last load read its template completely (and its password was accepted).
  bool StreamLoaded() const { return streamLoaded_; }
  // Set while the report reloads its own template after a run: no password question.
  bool Reloading() const { return reloading_; }
  void SetReloading(bool on) { reloading_ = on; }
  // While the template is read again after a run, the object of that name and class
  // the run left (taken out of the tree, its references and nested lists emptied), to be
  // read in place so that pointers hosts keep to template objects stay valid; null when
  // there is none.
  Component* TakeReusableObject(StringView name, const platform::components::ClassInfo& info);
  // Makes a relative parent path that is not found beside the program relative to the
  // folder of the report's file (from the parent's own file name); nothing when the
  // host loads templates itself.
  void RelativizeParentReportPath();
  // Makes the report inherit from the template file: the template becomes the parent
  // and the report's own objects, datasets, variables and styles are added again (those
  // whose names the template has are dropped or renamed as `mode` says, asked for
  // imDefault); the former script follows the template's, commented out. False for the
  // report's own file or when the question is cancelled (the report is then unchanged).
  bool InheritFromTemplate(const String& templateName, InheriteMode mode = InheriteMode::imDefault);
  // Shows the error list under "clErrors" as the engine's silent mode says; nothing
  // when it is empty.
  void ShowErrorReport();

  // ---- expressions and script ----
  // The value of an expression: a plain name (dataset field, system, report, global or
  // script variable) directly, anything else through the expression cache with
  // `script` (the report's when null) as its scope. A failure raises ReportScriptError
  // (recorded under CurObject in the error list) unless IgnoreExprError gives the
  // text back; an ignored division by zero gives Empty. `fromRunningScript`: called by
  // running script code (the message then begins "Error in Calc expression:").
  core::Variant Calc(const String& expression, script::Script* script = nullptr,
                     bool fromRunningScript = false);
  // A plain name's value; false when the name is none of those Calc looks up first.
  bool ResolveValueByName(const String& name, core::Variant& value);
  // The index of `name` among the system variables (-1 when it is none).
  int32_t SysVariableIndex(const String& name);
  // Registers the report's objects ("Report", "Value", "Self" and the functions Get, Set,
  // IIF, SUM, AVG, MIN, MAX and COUNT too) in the script and compiles the report's
  // script, a parent template's first. `activeReport` (this one when null) is the
  // report the registrations stand for. False with the error in the error list.
  bool PrepareScript(Report* activeReport = nullptr);
  // A script function whose calls go to OnUserFunction; re-added to a parent
  // template's script by PrepareScript.
  void AddFunction(const String& declaration, const String& category = String(),
                   const String& description = String());
  // Runs the script procedure `handler` with the object as its one parameter, when the
  // engine runs or `runAlways` is set.
  void DoNotifyEvent(platform::components::Object* object, const String& handler,
                     bool runAlways = false);
  // The same with a parameter array that the handler may change.
  void DoParamEvent(const String& handler, core::Variant& params, bool runAlways = false);
  // The host's callback, then the object's own script handler.
  void DoBeforePrint(Component* object);
  void DoAfterPrint(Component* object);
  // The script variables "Value" (the value of the object being printed) and "Self".
  core::Variant LocalValue() const;
  void SetLocalValue(const core::Variant& value);
  platform::components::Object* SelfValue() const;
  void SetSelfValue(platform::components::Object* view);
  ExpressionCache& GetExpressionCache() const { return *expressionCache_; }
  bool CaseSensitiveExpressions() const;
  void SetCaseSensitiveExpressions(bool on);

  // ---- preview interaction ----
  // Each lets the object's component handling react, runs the view's script handler
  // with a parameter array it may change, and calls the host's callback.
  // [view, button, shift, modified] to OnPreviewClick or OnPreviewDblClick.
  void DoPreviewClick(View* view, MouseButton button, ShiftState shift, bool& modified,
                      InteractiveEventsParams& params, bool isDouble);
  // [view, shift, x, y, modified, False] to OnMouseMove; the component handling runs
  // only when the handler sets the last element (always without a handler).
  void DoBaseMouseMove(View* view, int32_t x, int32_t y, ShiftState shift,
                       InteractiveEventsParams& params);
  // Mouse up and down: [view, x, y, button, shift, modified, False]; true when the
  // handler suppressed the default handling (or mouse-down's own answer).
  bool DoBaseMouseEvents(MouseIntEvent kind, View* view, int32_t x, int32_t y, MouseButton button,
                         ShiftState shift, InteractiveEventsParams& params);
  // [view, refresh] to OnMouseEnter / OnMouseLeave after the host's callback.
  using Component::DoMouseEnter;
  using Component::DoMouseLeave;
  void DoMouseEnter(View* view, Component* previousObject, InteractiveEventsParams& params);
  void DoMouseLeave(View* view, int32_t x, int32_t y, Component* nextObject,
                    InteractiveEventsParams& params);

  // ---- actions ----
  // Builds the prepared pages: datasets checked, the script prepared and run, the engine
  // run; with the engine option DestroyForms the template is reloaded afterwards (the
  // run's errors kept). True when the engine finished and no error was recorded; the
  // errors are shown once. Queued (false) while an action runs.
  bool PrepareReport(bool clearLast = true);
  // Runs the engine for one page, without dialogs.
  bool PreparePage(Page* page);
  // Shows the preview and prepares the pages while it is visible (after the timer's
  // first tick without a running script); with old-style progress prepares first.
  // Queued while an action runs.
  void ShowReport(bool clearLast = true);
  // Shows the prepared pages in the attached preview control, or in a preview window
  // of the registered class (none: nothing shows).
  void ShowPreparedReport();
  bool Print();
  bool Export(CustomExportFilter& filter);
  // Opens the registered designer for the report (nothing when one is open or none is
  // registered); modally it is freed when it closes.
  void DesignReport(bool modal = true, bool mdiChild = false);
  void DesignReportInPanel(platform::ui::Container& panel);
  // A modal designer of the current prepared page; whether the report was modified.
  bool DesignPreviewPage();
  // Queued while an action runs; otherwise the attached preview builds the report again.
  void RefreshActivePreviewedReport();
  // A status text in the progress window and the report's own preview window.
  void SetProgressMessage(const String& text, bool hint = false, bool handleMessages = false);
  // The engine's and the exports' progress: host callbacks, the progress window, the
  // attached preview.
  virtual void InternalOnProgressStart(ProgressType type);
  virtual void InternalOnProgress(ProgressType type, int32_t progress);
  virtual void InternalOnProgressStop(ProgressType type);
  // The attached preview control (not owned).
  CustomPreview* Preview() const { return preview_; }
  void SetPreview(CustomPreview* preview) { preview_ = preview; }
  // The report's own preview window while one is shown; the window calls
  // PreviewWindowClosed when it closes.
  ReportPreviewWindow* PreviewWindow() const { return previewWindow_.get(); }
  void PreviewWindowClosed();
  // The prepared pages changed: the attached preview is told.
  void PreviewPagesChanged();
  // Drives ShowReport's deferred preparation.
  platform::ui::Timer& ShowTimer() const { return *timer_; }
  platform::ui::ProgressWindow* Progress() const { return progress_.get(); }

  // The messages of loading, preparing and exporting: sorted, each distinct message once.
  platform::components::StringList& Errors() const { return *errors_; }
  // Adds to the messages under their lock: an export builds its next page on a worker,
  // whose read reports the attributes that fail while the caller's thread reports its own.
  void AddError(const String& message);
  void AddErrors(const platform::components::StringList& messages);
  Variables& GetVariables() const { return *variables_; }
  EngineOptions& GetEngineOptions() const { return *engineOptions_; }
  PreviewOptions& GetPreviewOptions() const { return *previewOptions_; }
  PrintOptions& GetPrintOptions() const { return *printOptions_; }
  ReportOptions& GetReportOptions() const { return *reportOptions_; }
  // Copy into the owned objects.
  void SetEngineOptions(const EngineOptions& value);
  void SetPreviewOptions(const PreviewOptions& value);
  void SetPrintOptions(const PrintOptions& value);
  void SetReportOptions(const ReportOptions& value);

  // Always "1.0.0": the setter ignores its argument.
  const String& Version() const { return version_; }
  void SetVersion(const String&) {}
  // The path of the parent template; changing it frees a loaded parent.
  const String& ParentReport() const { return parentReport_; }
  void SetParentReport(const String& path);
  const String& ScriptLanguage() const { return scriptLanguage_; }
  void SetScriptLanguage(const String& value) { scriptLanguage_ = value; }
  platform::components::StringList& ScriptText() const { return *scriptText_; }
  void SetScriptText(const platform::components::StringList& lines);
  // The settings location: a registry-style path beginning "\Software\" or an INI
  // file's name.
  const String& IniFile() const { return iniFile_; }
  void SetIniFile(const String& value) { iniFile_ = value; }
  // The settings store IniFile names: for a "\Software\" path the per-user INI file
  // that stands for that key (sections are its subkeys), otherwise that INI file.
  std::unique_ptr<core::IniFile> GetIniFile() const;
  bool DotMatrixReport() const { return dotMatrixReport_; }
  void SetDotMatrixReport(bool on) { dotMatrixReport_ = on; }
  bool OldStyleProgress() const { return oldStyleProgress_; }
  void SetOldStyleProgress(bool on) { oldStyleProgress_ = on; }
  bool ShowProgress() const { return showProgress_; }
  void SetShowProgress(bool on) { showProgress_ = on; }
  bool StoreInDFM() const { return storeInDFM_; }
  void SetStoreInDFM(bool on) { storeInDFM_ = on; }
  // The names of the script procedures run for these events.
  String OnRunDialogs, OnStartReport, OnStopReport, OnReportPrint;

  // Writes "Datasets", "Variables", "Styles" and "Watermarks" when not empty; with a
  // parent template and an ancestor, only what differs from the parent's collections.
  void WriteNestedProperties(foundation::XMLItem& item, Component* ancestor) override;
  // Takes those four sections (any letter case); other elements are components.
  bool ReadNestedProperty(foundation::XMLItem& item) override;

  // The loaded parent template of an inherited one; owned.
  Report* ParentReportObject() const { return parentReportObject_.get(); }
  void SetParentReportObject(std::unique_ptr<Report> parent);
  // The object of the parent template that an object of this name comes from: the
  // parent report itself for the report's name, else the parent's object of that name.
  Component* FindAncestor(StringView name) const;

  // The template serializer while a load runs on the calling thread; null otherwise. Kept
  // per thread: an export builds its next prepared page on a worker, whose page read sets
  // its own serializer while the caller's thread may load into the report too.
  XMLSerializer* Serializer() const;
  void SetSerializer(XMLSerializer* serializer);

  // The selection lists of an attached designer or preview (null: none attached).
  ISelectionList* DesignerSelection() const { return designerSelection_; }
  void SetDesignerSelection(ISelectionList* list) { designerSelection_ = list; }
  ISelectionList* PreviewSelection() const { return previewSelection_; }
  void SetPreviewSelection(ISelectionList* list) { previewSelection_ = list; }

  text::DrawText& GetReportDrawText() const { return *drawText_; }

  // The host's values for names (a non-empty value is the result).
  std::function<void(const String& name, core::Variant& value)> OnGetValue;
  std::function<void(Report& report, const String& name, core::Variant& value)> OnNewGetValue;
  // Answers the functions added with AddFunction.
  std::function<core::Variant(const String& name, std::vector<core::Variant>& params)>
      OnUserFunction;
  std::function<void(Report& report)> OnBeginDoc;
  std::function<void(Report& report)> OnEndDoc;
  std::function<void(Report& report)> OnAfterScriptCompile;
  std::function<void(Report& report)> OnPreview;
  // Builds a report page's bands itself (through the engine's ShowBand, NewPage...) in
  // place of the engine's band loop; it comes before the page's script handler.
  std::function<void(Report& report, Page& page)> OnManualBuild;
  // Builds a table of the report from its template table (through the table's builder);
  // true when it did, so that the table's own script handler does not run.
  std::function<bool(Component& table)> OnObjectManualBuild;
  std::function<void(Report& report, ProgressType type, int32_t progress)> OnProgressStart;
  std::function<void(Report& report, ProgressType type, int32_t progress)> OnProgress;
  std::function<void(Report& report, ProgressType type, int32_t progress)> OnProgressStop;
  std::function<void(View& view, MouseButton button, ShiftState shift, bool& modified)>
      OnClickObject;
  std::function<void(View& view, MouseButton button, ShiftState shift, bool& modified)>
      OnDblClickObject;
  std::function<void(View& view)> OnMouseEnter;
  std::function<void(View& view)> OnMouseLeave;
  std::function<void(Component& object)> OnBeforePrint;
  std::function<void(Component& object)> OnAfterPrint;
  // Loads a parent template's content into the report in place of the built-in lookup
  // of its file.
  std::function<void(Report& report, const String& templateName)> OnLoadTemplate;
  // Loads the template of a detail report a hyperlink names into `detail`; false leaves
  // it to the file of that name.
  std::function<bool(Report& detail, const String& templateName, const Hyperlink& link)>
      OnLoadDetailTemplate;
  // Printing prepared pages: before and after the job, and each page with its copy
  // number.
  std::function<void(Report& report)> OnPrintReport;
  std::function<void(Report& report)> OnAfterPrintReport;
  std::function<void(Report& report, ReportPage& page, int32_t copyNo)> OnPrintPage;
  // The mouse is over an object of prepared page `page` (null: over none).
  std::function<void(Report& report, int32_t page, View* object)> OnMouseOverObject;
  // Read and write the "RpCustomData" element of a template.
  CustomDataEvent OnGetCustomData;
  CustomDataEvent OnSaveCustomData;
  // Asked before a database of the report connects (it may refuse), told after it
  // disconnected.
  std::function<void(CustomDatabase& database, bool& connected)> OnBeforeConnect;
  std::function<void(CustomDatabase& database)> OnAfterDisconnect;
  // Receives each saved connection string of the report options' ConnectionName.
  std::function<void(const String& connection)> OnSetConnection;

 protected:
  // Drops every reference to a dataset that is being destroyed.
  void Notification(platform::components::Component* component,
                    platform::components::Operation operation) override;

 private:
  // Opens the transport with the report attached, reads or writes the stream of the
  // file and closes it again, also when an exception passes. False without a stream.
  bool ProcessIOTransport(CustomIOTransport* transport, const String& fileName,
                          FilterAccess access);
  // Reads the plain template (the load hook or the component base); false when it
  // raised (the message is in the error list).
  bool ReadTemplateStream(core::Stream& stream, bool decrypted);
  // Loads the parent template `path` into the report and keeps a copy of it as the
  // parent object.
  void LoadParentReport(const String& path);
  void SetAncestorFlags(bool on);
  // The functions of the script that the report answers itself.
  void AddReportMethods(Report& handler);
  core::Variant EvaluateMacroFunction(const String& name, const std::vector<core::Variant>& args);
  core::Variant GetForScript(const String& name);

  void ShowTimerTick();
  // Makes the designer of the registered class for the report (false: one is open or
  // none is registered).
  bool OpenDesigner();
  // [view, refresh] to a mouse enter or leave handler; the refresh flag comes back.
  void RunPreviewRefreshHandler(View& view, const String& handler, InteractiveEventsParams& params);
  // Reads the template saved before a run again; the objects of the run are read in
  // place (those the template lacks are freed).
  void ReloadAfterRun(core::Stream& snapshot);
  // The run's objects, taken out of the tree while the template is read again.
  struct ReusableObjects;
  std::unique_ptr<ReusableObjects> reusable_;
  struct HostFunction {
    String Declaration, Category, Description;
  };

  std::unique_ptr<platform::components::StringList> errors_;
  mutable std::mutex errorsMutex_;
  std::unique_ptr<platform::components::StringList> drillState_;
  std::unique_ptr<Variables> variables_;
  std::unique_ptr<Report> parentReportObject_;
  std::unique_ptr<text::DrawText> drawText_;
  std::unique_ptr<EngineOptions> engineOptions_;
  std::unique_ptr<PreviewOptions> previewOptions_;
  std::unique_ptr<PrintOptions> printOptions_;
  std::unique_ptr<ReportOptions> reportOptions_;
  std::unique_ptr<platform::components::StringList> scriptText_;
  std::unique_ptr<ReportDataSets> dataSets_;
  std::unique_ptr<ReportDataSets> enabledDataSets_;
  std::unique_ptr<script::Script> script_;
  std::unique_ptr<report::Styles> styles_;
  std::unique_ptr<report::Watermarks> watermarks_;
  std::unique_ptr<platform::components::StringList> sysVariables_;
  // The names last looked up among the system variables, with their indexes: the list is
  // fixed after Clear, and a run looks the same few names up for every object it prints.
  struct SysVariableLookup {
    String Name;
    int32_t Index = -1;
  };
  SysVariableLookup sysLookups_[4];
  size_t nextSysLookup_ = 0;
  // The script's "Value" and "Self" variables as last found, kept while the script's items
  // stay as they were: every object a run prints sets both.
  struct ScriptLocalLookup {
    const script::Script* Script = nullptr;
    uint64_t Version = 0;
    script::CustomVariable* Variable = nullptr;
  };
  ScriptLocalLookup valueLookup_, selfLookup_;
  script::CustomVariable* FindScriptLocal(ScriptLocalLookup& lookup, const char16_t* name);
  std::unique_ptr<CustomEngine> engine_;
  std::unique_ptr<PreviewPagesList> previewPagesList_;
  std::unique_ptr<DelayedCommandManager> commandManager_;
  std::unique_ptr<ExpressionCache> expressionCache_;
  std::unique_ptr<platform::ui::Timer> timer_;
  std::unique_ptr<platform::ui::ProgressWindow> progress_;
  std::unique_ptr<ReportPreviewWindow> previewWindow_;
  std::unique_ptr<CustomDesigner> ownedDesigner_;
  CustomPreview* preview_ = nullptr;
  std::vector<HostFunction> hostFunctions_;
  script::Script* firstParentScript_ = nullptr;
  bool firstParentKept_ = false;
  int32_t calcDepth_ = 0;
  String fileName_;
  CustomDesigner* designer_ = nullptr;
  bool isScriptObjectsAdded_ = false;
  bool modified_ = false;
  bool terminated_ = false;
  bool preparing_ = false;
  bool streamLoaded_ = false;
  bool reloading_ = false;
  report::DataSet* dataSet_ = nullptr;
  String dataSetName_;
  String version_ = u"1.0.0";
  String parentReport_;
  String scriptLanguage_;
  String iniFile_;
  bool dotMatrixReport_ = false;
  bool oldStyleProgress_ = false;
  bool showProgress_ = true;
  bool storeInDFM_ = true;
  ISelectionList* designerSelection_ = nullptr;
  ISelectionList* previewSelection_ = nullptr;
};

// The report library's global lock: serialises template reads of reports whose engine
// options ask for thread safety.
std::recursive_mutex& ReportLibraryLock();

// The cursors the report unit installs in the program's cursor table: a hand, a
// magnifier and a format brush.
inline constexpr int32_t kReportHandCursor = 150;
inline constexpr int32_t kReportZoomCursor = 151;
inline constexpr int32_t kReportFormatCursor = 152;
// Sets up, once, what every report of the program shares (made by the first report).
void StartReportUnit();

// A process-wide hook that may read a template's plain stream in place of the component
// base: true when it read it.
using TemplateLoadHook = std::function<bool(Report& report, core::Stream& stream)>;
void SetTemplateLoadHook(TemplateLoadHook hook);

// The shift of each character of the password stored in a template without
// encryption (a setting; writing and reading must agree on it).
int32_t StoredPasswordShift();
void SetStoredPasswordShift(int32_t shift);
// The stored form of a password and back: characters from blank to U+D7FF rotate by
// the shift within that range, others stay, so every stored form is valid XML text.
String ConcealStoredPassword(StringView password);
String RevealStoredPassword(StringView stored);

// Run on every new report's script: the script library adds its standard class
// bindings through it.
void SetReportScriptSetup(std::function<void(script::Script& script)> setup);

}  // namespace qv::report
