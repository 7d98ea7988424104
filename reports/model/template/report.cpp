// The report root: creation, Clear, the published properties and nested template
// sections, the settings store.
#include "reports/model/template/report.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/file_utils.h"
#include "core/ini_file.h"
#include "platform/components/string_list.h"
#include "platform/components/type_info.h"
#include "platform/printing/printers.h"
#include "platform/storage/component_storage.h"
#include "platform/text/case_mapping.h"
#include "platform/ui/services/cursors.h"
#include "platform/ui/services/paths.h"
#include "platform/ui/services/progress_window.h"
#include "platform/ui/services/timer.h"
#include "reports/foundation/resources.h"
#include "reports/foundation/xml_codecs.h"
#include "reports/foundation/xml_document.h"
#include "reports/graphics/picture_cache_options.h"
#include "reports/model/data/dataset.h"
#include "reports/model/data/report_datasets.h"
#include "reports/model/dialogs/dialog_component.h"
#include "reports/model/options/report_options.h"
#include "reports/model/pages/page.h"
#include "reports/model/styles/styles.h"
#include "reports/model/styles/watermarks.h"
#include "reports/model/template/delayed_commands.h"
#include "reports/model/template/expression_cache.h"
#include "reports/model/template/io_transports.h"
#include "reports/model/template/preview_pages_list.h"
#include "reports/model/template/report_contracts.h"
#include "reports/model/template/template_collections.h"
#include "reports/model/template/variables.h"
#include "reports/model/tree/objects_notify_list.h"
#include "reports/script/script.h"
#include "reports/text/draw_text.h"

namespace qv::report {

namespace {

// The serializers loading into reports on this thread, one a report.
struct ReportLoadSerializer {
  // Compared by address only. An entry must be removed before its report is destroyed, or a later
  // report at the same address would pick up a stale serializer.
  const Report* Target;
  XMLSerializer* Serializer;
};
// Each thread sees its own list, so no lock is needed, but a serializer set on one thread is not
// found from another.
thread_local std::vector<ReportLoadSerializer> reportLoadSerializers;

}  // namespace

// Takes the lock because errors may be added from several threads. The list is sorted and ignores
// duplicates, so the same message added twice is kept once.
void Report::AddError(const String& message) {
  std::lock_guard lock(errorsMutex_);
  errors_->Add(message);
}

void Report::AddErrors(const platform::components::StringList& messages) {
  std::lock_guard lock(errorsMutex_);
  errors_->AddStrings(messages);
}

XMLSerializer* Report::Serializer() const {
  for (const ReportLoadSerializer& load : reportLoadSerializers)
    if (load.Target == this) return load.Serializer;
  return nullptr;
}

// Keeps at most one entry for a report on this thread: a second call replaces the serializer, and
// null removes the entry (or does nothing when there is none). Must run on the thread that does
// the loading.
void Report::SetSerializer(XMLSerializer* serializer) {
  auto& loads = reportLoadSerializers;
  auto it = std::find_if(loads.begin(), loads.end(),
                         [this](const ReportLoadSerializer& load) { return load.Target == this; });
  if (!serializer) {
    if (it != loads.end()) loads.erase(it);
  } else if (it != loads.end()) {
    it->Serializer = serializer;
  } else {
    loads.push_back({this, serializer});
  }
}

namespace {

// The host program's callbacks among the published events: never written to templates.
constexpr const char16_t* kReportCallbackEvents[] = {
    u"OnAfterPrint",      u"OnBeforeConnect", u"OnAfterDisconnect",  u"OnBeforePrint",
    u"OnBeginDoc",        u"OnClickObject",   u"OnDblClickObject",   u"OnEndDoc",
    u"OnGetValue",        u"OnNewGetValue",   u"OnManualBuild",      u"OnObjectManualBuild",
    u"OnMouseOverObject", u"OnMouseEnter",    u"OnMouseLeave",       u"OnPreview",
    u"OnPrintPage",       u"OnPrintReport",   u"OnAfterPrintReport", u"OnProgressStart",
    u"OnProgress",        u"OnProgressStop"};
// The callbacks are split into three arrays so that ReportProperties can place the script events
// between them; the arrays and the calls there together fix the order of the table.
constexpr const char16_t* kReportCallbackEventsAfter[] = {
    u"OnUserFunction", u"OnLoadTemplate", u"OnLoadDetailTemplate", u"OnClosePreview"};
constexpr const char16_t* kReportCallbackEventsLast[] = {u"OnAfterScriptCompile",
                                                         u"OnGetCustomData", u"OnSaveCustomData"};

// Builds the published property table once for StaticClassInfo. Object properties return the
// report's own sub-objects, while callbacks are entered by name alone with t.Method.
std::vector<platform::components::PropertyInfo> ReportProperties() {
  using R = Report;
  platform::components::PropertyTable<R> t;
  t.String(u"Version", &R::Version, &R::SetVersion)
      .String(u"ParentReport", &R::ParentReport, &R::SetParentReport)
      .Reference<DataSet>(u"DataSet", &R::DataSet, &R::SetDataSet)
      .String(u"DataSetName", &R::DataSetName, &R::SetDataSetName)
      .Boolean(u"DotMatrixReport", &R::DotMatrixReport, &R::SetDotMatrixReport)
      .Default(0)
      .Object(u"EngineOptions", [](R& r) { return &r.GetEngineOptions(); })
      .String(u"IniFile", &R::IniFile, &R::SetIniFile)
      .Boolean(u"OldStyleProgress", &R::OldStyleProgress, &R::SetOldStyleProgress)
      .Default(0)
      .Object(u"PreviewOptions", [](R& r) { return &r.GetPreviewOptions(); })
      .Object(u"PrintOptions", [](R& r) { return &r.GetPrintOptions(); })
      .Object(u"ReportOptions", [](R& r) { return &r.GetReportOptions(); })
      .String(u"ScriptLanguage", &R::ScriptLanguage, &R::SetScriptLanguage)
      .Object(u"ScriptText", [](R& r) { return &r.ScriptText(); })
      .Boolean(u"ShowProgress", &R::ShowProgress, &R::SetShowProgress)
      .Default(1)
      .Boolean(u"StoreInDFM", &R::StoreInDFM, &R::SetStoreInDFM)
      .Default(1);
  // Publishes a script event, held as a plain string member, under its name. The member pointer is
  // captured by value because the two accessors live on in the table after this function returns;
  // only the outer lambda may refer to t.
  auto scriptEvent = [&t](const char16_t* name, String R::*field) {
    t.String(
        name, [field](const R& r) { return r.*field; },
        [field](R& r, const String& v) { r.*field = v; });
  };
  for (const char16_t* name : kReportCallbackEvents) t.Method(name);
  scriptEvent(u"OnRunDialogs", &R::OnRunDialogs);
  scriptEvent(u"OnStartReport", &R::OnStartReport);
  scriptEvent(u"OnStopReport", &R::OnStopReport);
  for (const char16_t* name : kReportCallbackEventsAfter) t.Method(name);
  scriptEvent(u"OnReportPrint", &R::OnReportPrint);
  for (const char16_t* name : kReportCallbackEventsLast) t.Method(name);
  return t.Take();
}

}  // namespace

namespace {

// A function-local static is built on first use, so the hook can be set from another file's static
// initialiser whatever the initialisation order.
std::function<void(script::Script&)>& ReportScriptSetupHook() {
  static std::function<void(script::Script&)> setup;
  return setup;
}

constexpr const char16_t* kReportSystemVariables[] = {
    u"Date", u"Time",  u"Page",      u"Page#",    u"TotalPages", u"TotalPages#",
    u"Line", u"Line#", u"CopyName#", u"TableRow", u"TableColumn"};

}  // namespace

// Each report constructor calls this; call_once makes the cursor registration happen a single time
// even when reports are created on several threads.
void StartReportUnit() {
  static std::once_flag started;
  std::call_once(started, [] {
    platform::ui::SetScreenCursor(kReportHandCursor, platform::ui::CursorShape::Hand);
    platform::ui::SetScreenCursor(kReportZoomCursor, platform::ui::CursorShape::Zoom);
    platform::ui::SetScreenCursor(kReportFormatCursor, platform::ui::CursorShape::Format);
  });
}

// Takes effect for reports constructed afterwards, as the constructor runs the hook once on its
// new script. The hook itself has no lock, so set it before other threads create reports.
void SetReportScriptSetup(std::function<void(script::Script&)> setup) {
  ReportScriptSetupHook() = std::move(setup);
}

// There is a single ClassInfo for the class, built on the first call. TakeReusableObject compares
// such infos by address, so an equal copy would not match.
const ClassInfo& Report::StaticClassInfo() {
  static const ClassInfo info(u"TrpReport", &Component::StaticClassInfo(), ReportProperties(),
                              platform::components::ComponentFactory<Report>());
  return info;
}

// The objects a run left, out of the tree while the template is read again: each named
// one is read in place once, the others are freed with the set.
struct Report::ReusableObjects {
  std::vector<std::unique_ptr<Component>> Owned;
  // By name without regard to case: the index in Owned (the first of a name wins).
  std::unordered_map<String, size_t> ByName;

  // Takes every object out of the report's tree, children before their parents.
  void Collect(Component& root) {
    // SetParent(nullptr) takes the child out of the tree, which is what shrinks ObjectCount and
    // ends the loop. The recursion comes first, so a page holding one memo gives the memo index 0
    // and the page index 1, and each object is childless when it enters Owned.
    while (root.ObjectCount() > 0) {
      Component* child = root.ObjectAt(root.ObjectCount() - 1);
      Collect(*child);
      child->SetParent(nullptr);
      // Owned.size() is read before the object is appended, so it is the index the object is about
      // to get. Unnamed objects are kept for freeing but can't be looked up.
      if (!child->Name().empty()) ByName.emplace(core::AsciiLower(child->Name()), Owned.size());
      Owned.emplace_back(child);
    }
  }
};

// Hands out an object saved by Collect instead of a new one; the caller takes over ownership.
// Returns null outside ReloadAfterRun, for an empty or unknown name, and for a name already taken.
Component* Report::TakeReusableObject(StringView name,
                                      const platform::components::ClassInfo& info) {
  if (!reusable_ || name.empty()) return nullptr;
  const auto found = reusable_->ByName.find(core::AsciiLower(name));
  if (found == reusable_->ByName.end()) return nullptr;
  std::unique_ptr<Component>& slot = reusable_->Owned[found->second];
  // The class must be exactly the same, not a derived one. On a mismatch the object stays in the
  // set and is freed with it at the end of the reload.
  if (!slot || &slot->GetClassInfo() != &info) return nullptr;
  Component* object = slot.release();
  // Dropping the name makes a second request for it return null. The emptied slot stays in Owned,
  // because erasing it would shift the indexes the other names hold.
  reusable_->ByName.erase(found);
  // What the file does not write stays as in a new object: references and nested lists.
  object->ResetNestedProperties();
  for (const platform::components::PropertyInfo* p : info.Properties()) {
    if (p->Kind != platform::components::PropertyKind::Component || !p->SetComponent) continue;
    try {
      p->SetComponent(*object, nullptr);
    } catch (const std::exception&) {
      // A property that refuses to be emptied keeps its value until the file sets it.
    }
  }
  return object;
}

// Reads the template again while reusing the objects of the last run. Setting reusable_ makes
// Clear collect the tree instead of destroying it, and TakeReusableObject then serves objects by
// name and class.
void Report::ReloadAfterRun(core::Stream& snapshot) {
  reusable_ = std::make_unique<ReusableObjects>();
  // A guard, so the set is dropped even when LoadFromStream throws. It is moved to a local first,
  // so reusable_ is already null while the leftover objects are being destroyed.
  struct Release {
    std::unique_ptr<ReusableObjects>& Set;
    ~Release() {
      // Objects of the run the template lacks go; none of them is in the tree.
      std::unique_ptr<ReusableObjects> left = std::move(Set);
    }
  } release{reusable_};
  LoadFromStream(snapshot);
}

Report::Report(platform::components::Component* owner)
    : Component(owner),
      errors_(std::make_unique<platform::components::StringList>()),
      drillState_(std::make_unique<platform::components::StringList>()),
      variables_(std::make_unique<Variables>()),
      drawText_(std::make_unique<text::DrawText>()),
      engineOptions_(std::make_unique<EngineOptions>()),
      previewOptions_(std::make_unique<PreviewOptions>()),
      printOptions_(std::make_unique<PrintOptions>()),
      reportOptions_(std::make_unique<ReportOptions>(this)),
      scriptText_(std::make_unique<platform::components::StringList>()),
      dataSets_(std::make_unique<ReportDataSets>(this)),
      enabledDataSets_(std::make_unique<ReportDataSets>(this)),
      script_(std::make_unique<script::Script>()),
      styles_(std::make_unique<report::Styles>(this)),
      watermarks_(std::make_unique<report::Watermarks>(this)),
      sysVariables_(std::make_unique<platform::components::StringList>()),
      iniFile_(u"\\Software\\QV Office\\Reports") {
  // The order below matters: the script is set up before the engine is made, the engine exists
  // before the page list, and Clear comes last because it touches most of the members created
  // before it.
  StartReportUnit();
  SetRfComponentStyle(RfComponentStyle().Include(ComponentStyleFlag::HandlesNestedProperties));
  // Sorting goes with the Ignore setting, by which a repeated string is not added again; the drill
  // state below uses the same pair.
  errors_->SetSorted(true);
  errors_->SetDuplicates(platform::components::Duplicates::Ignore);
  drillState_->SetSorted(true);
  drillState_->SetDuplicates(platform::components::Duplicates::Ignore);
  script_->SetExtendedCharset(true);
  // The registration modules of the program (the script library's types, functions and
  // classes).
  script_->AddRTTI();
  if (const auto& setup = ReportScriptSetupHook()) setup(*script_);
  // Without a registered factory there is no engine and engine_ stays null, which is why the other
  // methods test it before use.
  if (EngineFactory make = GetEngineFactory()) engine_ = make(*this);
  previewPagesList_ = std::make_unique<PreviewPagesList>(this);
  // The list's constructor does not notify the report, so the engine is given its first set of
  // pages here. Later changes reach it through PreviewPagesSwitched.
  if (engine_) engine_->SetPreviewPages(previewPagesList_->Current());
  commandManager_ = std::make_unique<DelayedCommandManager>();
  expressionCache_ = std::make_unique<ExpressionCache>(script_.get());
  timer_ = std::make_unique<platform::ui::Timer>();
  timer_->SetInterval(50);
  timer_->OnTimer = [this] { ShowTimerTick(); };
  Clear();
}

// Takes things down by hand from the outside in: designer, timer and preview first, then the
// objects of the tree, while the collections and the script they may use still exist. Leaving this
// to the members' own destructors would tie the order to their declaration.
Report::~Report() {
  if (designer_) designer_->SetReport(nullptr);
  ownedDesigner_.reset();
  // The timer's callback captures this, so it is stopped before anything it could reach goes away.
  timer_->SetEnabled(false);
  previewWindow_.reset();
  if (preview_) preview_->UnInit();
  preview_ = nullptr;
  Destroying();
  DestroyChildren();
  // Done while script_ is still alive, since detaching the parent may have to give the script its
  // earlier parent back.
  SetParentReportObject(nullptr);
  previewPagesList_.reset();
  engine_.reset();
  // The cache was built on a raw pointer to the script, so it goes before script_ is destroyed.
  expressionCache_.reset();
}

// Returns the report to an empty template; the constructor uses it for the first defaults too. The
// enabled datasets, the collected errors and the settings path are not touched, so they outlive
// loading another template.
void Report::Clear() {
  if (reusable_)
    reusable_->Collect(*this);
  else
    Component::Clear();
  // Only the template's own list is emptied; the datasets themselves are not owned here. The
  // report's dataset needs both its pointer and its name reset, because DataSetName falls back to
  // the stored name.
  dataSets_->Clear();
  dataSet_ = nullptr;
  dataSetName_.clear();
  variables_->Clear();
  engineOptions_->Clear();
  previewOptions_->Clear();
  printOptions_->Clear();
  reportOptions_->Clear();
  SetParentReport(String());
  // Makes the script objects be registered again before the next use, as those of the old content
  // no longer apply.
  isScriptObjectsAdded_ = false;
  styles_->ClearAll();
  watermarks_->Clear();
  scriptLanguage_ = u"DiraruRizazu";
  scriptText_->SetText(u"begin\n\nend.");
  sysVariables_->Clear();
  for (const char16_t* name : kReportSystemVariables) sysVariables_->Add(name);
  // Reset together with the system variables, so that no lookup remembered from the old list
  // survives its rebuilding.
  for (SysVariableLookup& lookup : sysLookups_) lookup = SysVariableLookup();
  OnRunDialogs.clear();
  OnStartReport.clear();
  OnStopReport.clear();
}

// Copies the values into the existing object, as do the next three setters, so references obtained
// earlier from GetEngineOptions stay valid.
void Report::SetEngineOptions(const EngineOptions& value) {
  engineOptions_->Assign(value);
}
void Report::SetPreviewOptions(const PreviewOptions& value) {
  previewOptions_->Assign(value);
}
void Report::SetPrintOptions(const PrintOptions& value) {
  printOptions_->Assign(value);
}
void Report::SetReportOptions(const ReportOptions& value) {
  reportOptions_->Assign(value);
}

void Report::SetScriptText(const platform::components::StringList& lines) {
  scriptText_->Assign(lines);
}

std::unique_ptr<core::IniFile> Report::GetIniFile() const {
  if (iniFile_.starts_with(u"\\Software\\"))
    return std::make_unique<core::IniFile>(platform::storage::ComponentStorage::FileNameOf(
        platform::storage::StorageKind::Registry, iniFile_));
  return std::make_unique<core::IniFile>(iniFile_);
}

String Report::GetDescription() const {
  return foundation::ResourceString(u"obReport");
}

Component* Report::FindObject(StringView name) {
  // The report's own objects win. The fallback to enabled datasets applies only while loading,
  // with the global list turned off and at least one dataset enabled, so ordinary lookups never
  // return a dataset from it.
  Component* found = Component::FindObject(name);
  if (found || !IsLoading() || engineOptions_->UseGlobalDataSetList ||
      enabledDataSets_->Count() == 0)
    return found;
  const size_t point = name.rfind(u'.');
  // A qualified name is looked up by its last part: "Module.Orders" searches for "Orders", and a
  // name without a point is used whole.
  const DataSetItem* item =
      enabledDataSets_->Find(point == StringView::npos ? name : name.substr(point + 1));
  return item ? item->DataSet() : nullptr;
}

// Keeps the name beside the pointer, so that DataSetName can still answer after Notification has
// cleared a destroyed dataset.
void Report::SetDataSet(report::DataSet* dataSet) {
  dataSet_ = dataSet;
  dataSetName_ = dataSet ? dataSet->UserName() : String();
}

String Report::DataSetName() const {
  return dataSet_ ? dataSet_->UserName() : dataSetName_;
}

// The name is stored even when no such dataset is found, so a template can be read and written
// again without losing it.
void Report::SetDataSetName(const String& name) {
  dataSetName_ = name;
  dataSet_ = FindDataSet(dataSet_, name);
}

// Takes the first dataset whose user name matches, ignoring case. Items without a bound dataset
// are passed over; null means no match.
report::DataSet* Report::GetDataset(StringView alias) const {
  for (int32_t i = 0; i < dataSets_->Count(); ++i) {
    report::DataSet* d = dataSets_->Items(i)->DataSet();
    if (d && platform::text::EqualsIgnoreCase(d->UserName(), alias)) return d;
  }
  return nullptr;
}

// Splits a name of the form alias."field". For Orders."Name" (13 characters) the mark is found at
// 6, the alias is the first 6 characters, and the field is 13 - 6 - 3 = 4 characters from position
// 8: Name. Without the mark both results stay empty.
void Report::GetDatasetAndField(StringView complexName, report::DataSet*& dataSet,
                                String& field) const {
  dataSet = nullptr;
  field.clear();
  const size_t at = complexName.find(u".\"");
  if (at == StringView::npos) return;
  // An unknown alias gives a null dataset while the field is still filled in, so callers must test
  // the two separately.
  dataSet = GetDataset(complexName.substr(0, at));
  if (complexName.size() > at + 2)
    field = String(complexName.substr(at + 2, complexName.size() - at - 3));
}

String Report::GetAlias(const report::DataSet* dataSet) const {
  if (!dataSet) return String();
  const DataSetItem* item = dataSets_->Find(dataSet);
  // A dataset outside the report's list yields a message text, not an alias, so the result can't
  // be taken as a valid name without checking.
  return item ? item->DataSetName() : foundation::ResourceString(u"clDSNotIncl");
}

void Report::GetDataSetList(platform::components::StringList& list, bool onlyDB) const {
  list.Clear();
  for (int32_t i = 0; i < dataSets_->Count(); ++i) {
    report::DataSet* d = dataSets_->Items(i)->DataSet();
    // With onlyDB set, datasets of type UserDataSet are left out. Names without a bound dataset
    // are left out either way.
    if (!d || (onlyDB && dynamic_cast<UserDataSet*>(d))) continue;
    list.AddObject(dataSets_->Items(i)->DataSetName(), d);
  }
}

void Report::GetActiveDataSetList(platform::components::StringList& list) const {
  // The global list is only a fallback: as soon as one dataset is enabled for the report, the
  // enabled ones are listed even with the global option on.
  if (engineOptions_->UseGlobalDataSetList && enabledDataSets_->Count() == 0) {
    GetGlobalDataSetList(list);
    return;
  }
  list.Clear();
  list.BeginUpdate();
  for (int32_t i = 0; i < enabledDataSets_->Count(); ++i) {
    const DataSetItem& item = *enabledDataSets_->Items(i);
    if (item.DataSet()) list.AddObject(item.DataSetName(), item.DataSet());
  }
  list.EndUpdate();
}

// Points the template's dataset list at the datasets enabled for this report, matching by item
// name and keeping the order. Does nothing when the global list is in use.
void Report::RebindDataSets() {
  if (engineOptions_->UseGlobalDataSetList) return;
  std::vector<report::DataSet*> kept;
  for (int32_t i = 0; i < dataSets_->Count(); ++i) {
    report::DataSet* d = dataSets_->Items(i)->DataSet();
    if (!d) continue;
    const DataSetItem* enabled = enabledDataSets_->Find(dataSets_->Items(i)->DataSetName());
    // An enabled dataset of the same name replaces the listed one. Without one, the old dataset
    // stays if it has no owner or a report owns it, and is dropped if another kind of component
    // owns it.
    if (enabled && enabled->DataSet())
      kept.push_back(enabled->DataSet());
    else if (!(d->Owner() && !dynamic_cast<Report*>(d->Owner())))
      kept.push_back(d);
  }
  // The choice was gathered in kept first, because Clear removes the very items it was read from.
  dataSets_->BeginUpdate();
  dataSets_->Clear();
  for (report::DataSet* d : kept) dataSets_->Add(d);
  dataSets_->EndUpdate();
}

CustomPreviewPages* Report::PreviewPages() const {
  // The list is absent during part of construction and destruction, hence the test; the result can
  // also be null when no prepared-pages class is registered.
  return previewPagesList_ ? previewPagesList_->Current() : nullptr;
}

// Only selects among sets already in the list: SetCurrent ignores null and sets it does not hold.
void Report::SetPreviewPages(CustomPreviewPages* pages) {
  if (previewPagesList_) previewPagesList_->SetCurrent(pages);
}

CustomPreviewPages* Report::MainPreviewPages() const {
  return previewPagesList_ ? previewPagesList_->Main() : nullptr;
}

// Called by the list from SwitchTo once its index is updated, so PreviewPages here already returns
// the new set.
void Report::PreviewPagesSwitched() {
  if (engine_) engine_->SetPreviewPages(PreviewPages());
  // The script sees "Report", "PreviewPages", "Engine" and "Outline" of the new set once
  // they are registered again.
  isScriptObjectsAdded_ = false;
}

PictureCacheOptions* Report::GetPictureCacheOptions() const {
  CustomPreviewPages* pages = PreviewPages();
  return pages ? &pages->PictureCacheOptions() : nullptr;
}

void Report::SetStyles(const report::Styles* value) {
  if (value)
    styles_->Assign(*value);
  else
    styles_->ClearAll();
}

void Report::SetWatermarks(const report::Watermarks* value) {
  if (value)
    watermarks_->Assign(*value);
  else
    watermarks_->Clear();
}

// Makes sure the report has a data page as a direct child. When it is missing, one is made, put
// first among the objects, and given the dialog components found anywhere in the tree.
void Report::CheckDataPage() {
  for (int32_t i = 0; i < ObjectCount(); ++i)
    if (dynamic_cast<DataPage*>(ObjectAt(i))) return;
  auto* page = new DataPage(this);
  // The name is tested before it is set, since another object may already be called Data; in that
  // case the page gets a generated name.
  if (FindObject(u"Data"))
    page->CreateUniqueName();
  else
    page->SetName(u"Data");
  Objects().Move(Objects().IndexOf(page), 0);
  // Gathered into a separate list first, because SetParent changes the tree that AllObjects walks.
  std::vector<DialogComponent*> components;
  for (Component* c : AllObjects())
    if (auto* d = dynamic_cast<DialogComponent*>(c)) components.push_back(d);
  // Lays the components out in one row, 64 apart: the first three land at 60, 124 and 188.
  long double left = 60;
  for (DialogComponent* d : components) {
    d->SetParent(page);
    d->SetLeft(left);
    d->SetTop(20);
    left += 64;
  }
}

bool Report::IsReportActionRunning() const {
  return (engine_ && engine_->Running) || script_->ProgRunning() || preparing_;
}

void Report::RunDelayedCommands() {
  commandManager_->RunAll();
}

void Report::SelectPrinter() {
  const String& name = printOptions_->Printer;
  // A printer that is not installed leaves the current printer as it is.
  if (platform::printing::PrinterIndex(name) >= 0) platform::printing::SetCurrentPrinter(name);
}

String Report::GetApplicationFolder() const {
  if (IsDesigning()) {
    String folder = core::CurrentDirectory();
    if (folder.empty() || folder.back() != u'/') folder += u'/';
    return folder;
  }
  return platform::ui::ProgramFolder();
}

void Report::Notification(platform::components::Component* component,
                          platform::components::Operation operation) {
  if (operation == platform::components::Operation::Remove && component) {
    // The dataset part of a component being destroyed may be gone already: compare
    // addresses only.
    auto same = [component](report::DataSet* d) {
      return d && static_cast<platform::components::Component*>(d) == component;
    };
    // Tested before the lists are changed, so the designer's data tree is refreshed even when the
    // report's own dataset was the only match.
    bool removed = same(dataSet_);
    for (ReportDataSets* list : {dataSets_.get(), enabledDataSets_.get()})
      for (int32_t i = list->Count() - 1; i >= 0; --i)
        if (same(list->Items(i)->DataSet())) {
          list->Delete(i);
          removed = true;
        }
    if (same(dataSet_)) dataSet_ = nullptr;
    if (designer_ && removed) designer_->UpdateDataTree();
  }
  Component::Notification(component, operation);
}

void Report::WriteNestedProperties(foundation::XMLItem& item, Component* ancestor) {
  // Datasets are written in full, with no ancestor to compare against; ReadNestedProperty matches
  // this by clearing the inherited list before reading.
  if (dataSets_->Count() > 0)
    WriteCollectionToXML(*dataSets_, u"Datasets", item, true, SerializeState::Template, nullptr,
                         this);
  const Report* parent = ancestor ? parentReportObject_.get() : nullptr;
  const Variables* ancestorVariables = parent ? &parent->GetVariables() : nullptr;
  // An empty list is still passed on when the ancestor has variables, so that having none here is
  // not treated as having nothing to write.
  if (variables_->Count() > 0 || (ancestorVariables && ancestorVariables->Count() > 0))
    WriteCollectionToXML(*variables_, u"Variables", item, true, SerializeState::Template,
                         ancestorVariables, this);
  // Inherited styles and watermarks are written against the parent template's, found
  // or not by the report's name, so that reading them back updates instead of adding
  // items of the same (unique) names.
  const Report* collectionsParent = parentReportObject_.get();
  if (styles_->Count() > 0)
    styles_->SaveToXMLItem(*item.Add(u"Styles"),
                           collectionsParent ? &collectionsParent->GetStyles() : nullptr,
                           SerializeState::Template);
  if (watermarks_->Count() > 0)
    watermarks_->SaveToXMLItem(*item.Add(u"Watermarks"),
                               collectionsParent ? &collectionsParent->GetWatermarks() : nullptr,
                               SerializeState::Template);
}

// Returns true for the four lists that WriteNestedProperties writes and false for other items,
// which are left to the caller.
bool Report::ReadNestedProperty(foundation::XMLItem& item) {
  if (foundation::XMLSameName(item.Name(), u"Datasets")) {
    if (parentReportObject_) dataSets_->Clear();
    ReadCollectionFromXML(*dataSets_, item, this);
    return true;
  }
  if (foundation::XMLSameName(item.Name(), u"Variables")) {
    ReadCollectionFromXML(*variables_, item, this);
    return true;
  }
  if (foundation::XMLSameName(item.Name(), u"Styles")) {
    styles_->LoadFromXMLItem(
        item, parentReportObject_ ? &parentReportObject_->GetStyles() : nullptr, false);
    return true;
  }
  if (foundation::XMLSameName(item.Name(), u"Watermarks")) {
    watermarks_->LoadFromXMLItem(
        item, parentReportObject_ ? &parentReportObject_->GetWatermarks() : nullptr, false);
    return true;
  }
  return false;
}

// Takes ownership of the parent template, freeing the previous one; null just detaches it.
void Report::SetParentReportObject(std::unique_ptr<Report> parent) {
  // The script gets its previous parent back instead of keeping the freed one's script.
  if (parentReportObject_ && script_->Parent() == &parentReportObject_->GetScript())
    script_->SetParent(firstParentScript_);
  // Frees the old parent, so it must come after the script has let go of that report's script.
  parentReportObject_ = std::move(parent);
}

// Finds the counterpart of an object in the parent template. The report's own name, compared
// without regard to ASCII case, stands for the parent report itself, which a search among its
// objects might not return.
Component* Report::FindAncestor(StringView name) const {
  if (!parentReportObject_ || name.empty()) return nullptr;
  if (core::AsciiEqualsIgnoreCase(name, Name())) return parentReportObject_.get();
  return parentReportObject_->FindObject(name);
}

// One lock for the whole program, made on first use. It is recursive, so a thread already holding
// it may take it again in a nested call.
std::recursive_mutex& ReportLibraryLock() {
  static std::recursive_mutex lock;
  return lock;
}

}  // namespace qv::report
