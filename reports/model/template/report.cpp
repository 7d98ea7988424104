// The report root: creation, Clear, the published properties and nested template
// sections, the settings store.
#include "reports/model/template/report.h"

#include "core/ini_file.h"
#include "platform/components/string_list.h"
#include "platform/components/type_info.h"
#include "platform/storage/component_storage.h"
#include "platform/text/case_mapping.h"
#include "reports/foundation/resources.h"
#include "reports/foundation/xml_codecs.h"
#include "reports/foundation/xml_document.h"
#include "reports/model/data/dataset.h"
#include "reports/model/data/report_datasets.h"
#include "reports/model/options/report_options.h"
#include "reports/model/template/template_collections.h"
#include "reports/model/template/variables.h"
#include "reports/text/draw_text.h"

namespace qv::report {

namespace {

// The host program's callbacks among the published events: never written to templates.
constexpr const char16_t* kReportCallbackEvents[] = {
    u"OnAfterPrint",      u"OnBeforeConnect", u"OnAfterDisconnect",  u"OnBeforePrint",
    u"OnBeginDoc",        u"OnClickObject",   u"OnDblClickObject",   u"OnEndDoc",
    u"OnGetValue",        u"OnNewGetValue",   u"OnManualBuild",      u"OnObjectManualBuild",
    u"OnMouseOverObject", u"OnMouseEnter",    u"OnMouseLeave",       u"OnPreview",
    u"OnPrintPage",       u"OnPrintReport",   u"OnAfterPrintReport", u"OnProgressStart",
    u"OnProgress",        u"OnProgressStop"};
constexpr const char16_t* kReportCallbackEventsAfter[] = {
    u"OnUserFunction", u"OnLoadTemplate", u"OnLoadDetailTemplate", u"OnClosePreview"};
constexpr const char16_t* kReportCallbackEventsLast[] = {u"OnAfterScriptCompile",
                                                         u"OnGetCustomData", u"OnSaveCustomData"};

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

const ClassInfo& Report::StaticClassInfo() {
  static const ClassInfo info(u"TrpReport", &Component::StaticClassInfo(), ReportProperties(),
                              platform::components::ComponentFactory<Report>());
  return info;
}

Report::Report(platform::components::Component* owner)
    : Component(owner),
      errors_(std::make_unique<platform::components::StringList>()),
      variables_(std::make_unique<Variables>()),
      drawText_(std::make_unique<text::DrawText>()),
      engineOptions_(std::make_unique<EngineOptions>()),
      previewOptions_(std::make_unique<PreviewOptions>()),
      printOptions_(std::make_unique<PrintOptions>()),
      reportOptions_(std::make_unique<ReportOptions>(this)),
      scriptText_(std::make_unique<platform::components::StringList>()),
      dataSets_(std::make_unique<ReportDataSets>(this)),
      enabledDataSets_(std::make_unique<ReportDataSets>(this)),
      iniFile_(u"\\Software\\QV Office\\Reports") {
  SetRfComponentStyle(RfComponentStyle().Include(ComponentStyleFlag::HandlesNestedProperties));
  errors_->SetSorted(true);
  errors_->SetDuplicates(platform::components::Duplicates::Ignore);
  Clear();
}

Report::~Report() {
  Destroying();
  DestroyChildren();
}

void Report::Clear() {
  Component::Clear();
  dataSets_->Clear();
  dataSet_ = nullptr;
  dataSetName_.clear();
  variables_->Clear();
  engineOptions_->Clear();
  previewOptions_->Clear();
  printOptions_->Clear();
  reportOptions_->Clear();
  SetParentReport(String());
  scriptLanguage_ = u"DiraruRizazu";
  scriptText_->SetText(u"begin\n\nend.");
  OnRunDialogs.clear();
  OnStartReport.clear();
  OnStopReport.clear();
}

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

void Report::SetParentReport(const String& path) {
  if (path != parentReport_) parentReportObject_.reset();
  parentReport_ = path;
  if (path.empty()) parentReportObject_.reset();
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
  Component* found = Component::FindObject(name);
  if (found || !IsLoading() || engineOptions_->UseGlobalDataSetList ||
      enabledDataSets_->Count() == 0)
    return found;
  const size_t point = name.rfind(u'.');
  const DataSetItem* item =
      enabledDataSets_->Find(point == StringView::npos ? name : name.substr(point + 1));
  return item ? item->DataSet() : nullptr;
}

void Report::SetDataSet(report::DataSet* dataSet) {
  dataSet_ = dataSet;
  dataSetName_ = dataSet ? dataSet->UserName() : String();
}

String Report::DataSetName() const {
  return dataSet_ ? dataSet_->UserName() : dataSetName_;
}

void Report::SetDataSetName(const String& name) {
  dataSetName_ = name;
  dataSet_ = FindDataSet(dataSet_, name);
}

report::DataSet* Report::GetDataset(StringView alias) const {
  for (int32_t i = 0; i < dataSets_->Count(); ++i) {
    report::DataSet* d = dataSets_->Items(i)->DataSet();
    if (d && platform::text::EqualsIgnoreCase(d->UserName(), alias)) return d;
  }
  return nullptr;
}

void Report::GetDatasetAndField(StringView complexName, report::DataSet*& dataSet,
                                String& field) const {
  dataSet = nullptr;
  field.clear();
  const size_t at = complexName.find(u".\"");
  if (at == StringView::npos) return;
  dataSet = GetDataset(complexName.substr(0, at));
  if (complexName.size() > at + 2)
    field = String(complexName.substr(at + 2, complexName.size() - at - 3));
}

String Report::GetAlias(const report::DataSet* dataSet) const {
  if (!dataSet) return String();
  const DataSetItem* item = dataSets_->Find(dataSet);
  return item ? item->DataSetName() : foundation::ResourceString(u"clDSNotIncl");
}

void Report::GetDataSetList(platform::components::StringList& list, bool onlyDB) const {
  list.Clear();
  for (int32_t i = 0; i < dataSets_->Count(); ++i) {
    report::DataSet* d = dataSets_->Items(i)->DataSet();
    if (!d || (onlyDB && dynamic_cast<UserDataSet*>(d))) continue;
    list.AddObject(dataSets_->Items(i)->DataSetName(), d);
  }
}

void Report::GetActiveDataSetList(platform::components::StringList& list) const {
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

void Report::RebindDataSets() {
  if (engineOptions_->UseGlobalDataSetList) return;
  std::vector<report::DataSet*> kept;
  for (int32_t i = 0; i < dataSets_->Count(); ++i) {
    report::DataSet* d = dataSets_->Items(i)->DataSet();
    if (!d) continue;
    const DataSetItem* enabled = enabledDataSets_->Find(dataSets_->Items(i)->DataSetName());
    if (enabled && enabled->DataSet())
      kept.push_back(enabled->DataSet());
    else if (!(d->Owner() && !dynamic_cast<Report*>(d->Owner())))
      kept.push_back(d);
  }
  dataSets_->BeginUpdate();
  dataSets_->Clear();
  for (report::DataSet* d : kept) dataSets_->Add(d);
  dataSets_->EndUpdate();
}

void Report::Notification(platform::components::Component* component,
                          platform::components::Operation operation) {
  if (operation == platform::components::Operation::Remove && component) {
    // The dataset part of a component being destroyed may be gone already: compare
    // addresses only.
    auto same = [component](report::DataSet* d) {
      return d && static_cast<platform::components::Component*>(d) == component;
    };
    for (ReportDataSets* list : {dataSets_.get(), enabledDataSets_.get()})
      for (int32_t i = list->Count() - 1; i >= 0; --i)
        if (same(list->Items(i)->DataSet())) list->Delete(i);
    if (same(dataSet_)) dataSet_ = nullptr;
  }
  Component::Notification(component, operation);
}

void Report::WriteNestedProperties(foundation::XMLItem& item, Component* ancestor) {
  if (dataSets_->Count() > 0)
    WriteCollectionToXML(*dataSets_, u"Datasets", item, true, SerializeState::Template, nullptr,
                         this);
  const Variables* ancestorVariables = nullptr;
  if (ancestor && parentReportObject_) ancestorVariables = &parentReportObject_->GetVariables();
  if (variables_->Count() == 0 && (!ancestorVariables || ancestorVariables->Count() == 0)) return;
  WriteCollectionToXML(*variables_, u"Variables", item, true, SerializeState::Template,
                       ancestorVariables, this);
}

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
  return false;
}

void Report::SetParentReportObject(std::unique_ptr<Report> parent) {
  parentReportObject_ = std::move(parent);
}

Component* Report::FindAncestor(StringView name) const {
  if (!parentReportObject_ || name.empty()) return nullptr;
  if (core::AsciiEqualsIgnoreCase(name, Name())) return parentReportObject_.get();
  return parentReportObject_->FindObject(name);
}

std::recursive_mutex& ReportLibraryLock() {
  static std::recursive_mutex lock;
  return lock;
}

}  // namespace qv::report
