// The cube component, the slice-grid provider, their process-wide lists and look-ups,
// and the cross view's paint sizes.
#include "olap/report/report_components.h"

#include <algorithm>

#include "core/exception.h"
#include "olap/cube/change_alerts.h"
#include "olap/cube/cube.h"
#include "olap/loading/data_source.h"
#include "olap/loading/dataset_adapter.h"
#include "olap/report/chart_view.h"
#include "platform/components/string_list.h"
#include "platform/components/type_info.h"
#include "platform/text/case_mapping.h"
#include "platform/ui/services/message_dialog.h"
#include "reports/engine/db_datasets.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/resources.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/tree/object_registry.h"

namespace qv::olap {

namespace pc = platform::components;

namespace {

// The texts are registered during static initialisation of this source file, as a side effect of
// initialising the constant. The value true means nothing by itself; functions that need the texts
// name the constant before asking for a resource string.
const bool kComponentMessages = [] {
  report::foundation::ReportMessages().Register({{u"obfrcCube", u"VadeVavo 2 Cube object"},
                                                 {u"prInvProp", u"Invalid property value"},
                                                 {u"prNotAssigned", u"(Not assigned)"}});
  return true;
}();

const pc::EnumInfo& CubeSourceInfo() {
  static const pc::EnumInfo info{
      u"TolCubeSource", {u"olcs_None", u"olcs_DataSource", u"olcs_CubeFile", u"olcs_CubeStream"}};
  return info;
}

}  // namespace

String InvalidPropertyText() {
  (void)kComponentMessages;
  return report::foundation::ResourceString(u"prInvProp");
}

// Control characters count as blank along with the space, since the test is c <= u' '. An empty
// name is blank too, because all_of is true for an empty range.
bool IsBlankUserName(StringView name) {
  return std::all_of(name.begin(), name.end(), [](char16_t c) { return c <= u' '; });
}

// ---- the slice grid

void SliceAlertListener::ExecuteAction(Action& action) {
  // Alerts of other types are ignored, and so is a slice alert when no callback has been set.
  if (dynamic_cast<SliceChangeAlert*>(action.ChangeAlert()) && onSliceAlert_) onSliceAlert_();
}

// The pointers are cleared directly instead of through SetSliceGrid(nullptr), which would erase
// the provider from watchers_ while this loop is walking it.
ISliceGrid::~ISliceGrid() {
  for (SliceGridProvider* p : watchers_) p->sliceGrid_ = nullptr;
}

// ---- paint sizes

const pc::EnumInfo& CrossAutoSizeStyleInfo() {
  static const pc::EnumInfo info{u"TolpCrossAutoSizeStyle",
                                 {u"ssDefault", u"ssBySlice", u"ssAutoColWidth",
                                  u"ssAutoColWidthRestrict", u"ssAutoRowHeight", u"ssByMemoSize"}};
  return info;
}

const pc::ClassInfo& CrossPaintSizes::StaticClassInfo() {
  using P = CrossPaintSizes;
  static const pc::ClassInfo info(
      u"TolpCrossPaintSizes", &pc::Persistent::StaticClassInfo(),
      pc::PropertyTable<P>()
          .Enumeration(u"AutoSizeStyle", CrossAutoSizeStyleInfo(), &P::AutoSizeStyle,
                       &P::SetAutoSizeStyle)
          .Default(0)
          .Integer(u"MaxColWidth", &P::MaxColWidth, &P::SetMaxColWidth)
          .Default(80)
          .Integer(u"DefaultRowHeight", &P::DefaultRowHeight, &P::SetDefaultRowHeight)
          .Default(18)
          .Integer(u"DefaultColWidth", &P::DefaultColWidth, &P::SetDefaultColWidth)
          .Default(80)
          .Take(),
      [](pc::Component*) -> pc::Persistent* { return new CrossPaintSizes(); });
  return info;
}

void CrossPaintSizes::Assign(const pc::Persistent& source) {
  const auto* s = dynamic_cast<const CrossPaintSizes*>(&source);
  if (!s) {
    pc::Persistent::Assign(source);
    return;
  }
  // The style is copied first because the two default-size setters below test it. Going from
  // ssDefault to ssByMemoSize with a new row height of 24, SetDefaultRowHeight already sees
  // ssByMemoSize and stays quiet; copied last, the style would let it call DesignSizesChanged.
  SetAutoSizeStyle(s->autoSizeStyle_);
  SetMaxColWidth(s->maxColWidth_);
  SetDefaultRowHeight(s->defaultRowHeight_);
  SetDefaultColWidth(s->defaultColWidth_);
}

void CrossPaintSizes::SetAutoSizeStyle(CrossAutoSizeStyle value) {
  autoSizeStyle_ = value;
  // Under ssByMemoSize the default sizes do not drive the design sizes, so nothing is announced.
  // For the other styles the call is made even when the value has not changed.
  if (value != CrossAutoSizeStyle::ssByMemoSize) DesignSizesChanged();
}

void CrossPaintSizes::SetDefaultRowHeight(int32_t value) {
  defaultRowHeight_ = value;
  // The value is stored under ssByMemoSize as well, so it is ready when another style is chosen;
  // SetAutoSizeStyle then makes the announcement that was skipped here.
  if (autoSizeStyle_ != CrossAutoSizeStyle::ssByMemoSize) DesignSizesChanged();
}

void CrossPaintSizes::SetDefaultColWidth(int32_t value) {
  defaultColWidth_ = value;
  if (autoSizeStyle_ != CrossAutoSizeStyle::ssByMemoSize) DesignSizesChanged();
}

// ---- provider lists

void GlobalProviderList::Add(report::Component* provider) {
  const std::lock_guard<std::recursive_mutex> hold(lock_);
  items_.push_back(provider);
}

void GlobalProviderList::Remove(report::Component* provider) {
  const std::lock_guard<std::recursive_mutex> hold(lock_);
  // Drops each entry equal to the pointer and does nothing if there is none. The order of the
  // remaining entries is kept, which matters because look-ups return the first match.
  items_.erase(std::remove(items_.begin(), items_.end(), provider), items_.end());
}

// The predicate runs with the lock held. The lock is recursive, so the predicate may search the
// same list again on this thread, but it must not add or remove entries: that would invalidate the
// iterators of this loop. Callers that want to visit the whole list return false from the
// predicate.
report::Component* GlobalProviderList::FindIf(const std::function<bool(report::Component&)>& proc) {
  const std::lock_guard<std::recursive_mutex> hold(lock_);
  for (report::Component* c : items_)
    if (proc(*c)) return c;
  return nullptr;
}

// Both lists live from first use to the end of the process, so that a provider freed
// by a static destructor still finds its list.
GlobalProviderList& SliceGridProviderList() {
  static auto* list = new GlobalProviderList;
  return *list;
}

GlobalProviderList& ChartProviderList() {
  static auto* list = new GlobalProviderList;
  return *list;
}

SliceGridProvider* FindSliceGridProvider(StringView name) {
  if (name.empty()) return nullptr;
  // The static_cast is valid because the predicate accepts nothing but a SliceGridProvider. With
  // duplicate user names the provider registered first wins. Enabled is not tested, so a disabled
  // provider is still found by name although GetSliceGridProviderNames leaves it out.
  return static_cast<SliceGridProvider*>(SliceGridProviderList().FindIf([&](report::Component& c) {
    auto* p = dynamic_cast<SliceGridProvider*>(&c);
    return p && platform::text::CompareText(p->UserName(), name) == 0;
  }));
}

void GetSliceGridProviderNames(pc::StringList& list) {
  list.Clear();
  SliceGridProviderList().FindIf([&](report::Component& c) {
    auto* p = dynamic_cast<SliceGridProvider*>(&c);
    if (p && p->Enabled() && !p->UserName().empty()) list.AddObject(p->UserName(), p);
    return false;
  });
}

// Looks at the direct children of the report's first object only; cubes on later pages or nested
// deeper are not listed. The list is cleared before the check, so an empty report gives an empty
// list and not the previous contents.
void GetReportCubes(report::Report& report, pc::StringList& list) {
  list.Clear();
  if (report.ObjectCount() == 0) return;
  report::Component* page = report.ObjectAt(0);
  for (int32_t i = 0; i < page->ObjectCount(); ++i)
    if (auto* cube = dynamic_cast<ReportCube*>(page->ObjectAt(i)))
      list.AddObject(cube->Name(), cube);
}

// ---- designer editors

namespace {

// Empty, or the text shown for no value: the property is cleared.
bool ClearsReference(const String& name) {
  return name.empty() || name == report::foundation::ResourceString(u"prNotAssigned");
}

std::vector<String> NamesOfList(pc::StringList& list) {
  std::vector<String> names;
  for (int32_t i = 0; i < list.Count(); ++i) names.push_back(list.Strings(i));
  return names;
}

// A component that is not in a report shows the "not assigned" text even when a name is passed.
// ClearsReference accepts the same text, so what is shown for no value can be entered again and
// clears the property.
String ShownReference(report::Component& edited, const String& name) {
  return edited.GetReport() && !name.empty() ? name
                                             : report::foundation::ResourceString(u"prNotAssigned");
}

}  // namespace

void RegisterProviderPropertyEditors() {
  // Cubes are offered from the edited component's own report, so without a report the list is
  // empty. The two provider editors below use the process-wide lists and do not depend on the
  // report.
  report::RegisterReferencePropertyEditor(
      {.ValueClass = &ReportCube::StaticClassInfo(),
       .Names =
           [](report::Component& edited) {
             pc::StringList list;
             if (report::Report* r = edited.GetReport()) GetReportCubes(*r, list);
             return NamesOfList(list);
           },
       .Text =
           [](report::Component& edited, pc::Component* value) {
             return ShownReference(edited, value ? value->Name() : String());
           },
       .Find = [](report::Component& edited, const String& name) -> pc::Component* {
         if (ClearsReference(name)) return nullptr;
         report::Report* r = edited.GetReport();
         auto* cube = r ? dynamic_cast<ReportCube*>(r->FindObject(name)) : nullptr;
         // An unknown name, or the name of an object that is not a cube, throws and does not
         // return null, because null is the answer for a reference the user cleared on purpose.
         if (!cube) throw core::Exception(InvalidPropertyText());
         return cube;
       }});
  report::RegisterReferencePropertyEditor(
      {.ValueClass = &SliceGridProvider::StaticClassInfo(),
       .Names =
           [](report::Component&) {
             pc::StringList list;
             GetSliceGridProviderNames(list);
             return NamesOfList(list);
           },
       .Text =
           [](report::Component& edited, pc::Component* value) {
             auto* provider = dynamic_cast<SliceGridProvider*>(value);
             return ShownReference(edited, provider ? provider->UserName() : String());
           },
       .Find = [](report::Component&, const String& name) -> pc::Component* {
         if (ClearsReference(name)) return nullptr;
         SliceGridProvider* provider = FindSliceGridProvider(name);
         if (!provider) throw core::Exception(InvalidPropertyText());
         return provider;
       }});
  report::RegisterReferencePropertyEditor(
      {.ValueClass = &ChartProvider::StaticClassInfo(),
       .Names =
           [](report::Component&) {
             std::vector<String> names;
             // The predicate returns false to walk the whole list, gathering names on the way.
             // Disabled providers and those without a user name are left out, as in
             // GetSliceGridProviderNames.
             ChartProviderList().FindIf([&](report::Component& c) {
               auto* p = dynamic_cast<ChartProvider*>(&c);
               if (p && p->Enabled() && !p->UserName().empty()) names.push_back(p->UserName());
               return false;
             });
             return names;
           },
       .Text =
           [](report::Component& edited, pc::Component* value) {
             auto* provider = dynamic_cast<ChartProvider*>(value);
             return ShownReference(edited, provider ? provider->UserName() : String());
           },
       .Find = [](report::Component&, const String& name) -> pc::Component* {
         if (ClearsReference(name)) return nullptr;
         ChartProvider* provider = FindChartProvider(name);
         if (!provider) throw core::Exception(InvalidPropertyText());
         return provider;
       }});
}

void UnregisterProviderPropertyEditors() {
  // Must name the same classes as RegisterProviderPropertyEditors; an editor added there needs its
  // class here too.
  for (const pc::ClassInfo* info :
       {&ReportCube::StaticClassInfo(), &SliceGridProvider::StaticClassInfo(),
        &ChartProvider::StaticClassInfo()})
    report::UnregisterReferencePropertyEditor(*info);
}

// ---- the cube component

ReportCube::ReportCube(pc::Component* owner) : report::DialogComponent(owner) {
  // Builds the chain data set adapter, data source, cube, each linked to the next. Ownership of
  // the cube passes to the wrapped component at the end, while cube_ stays as a plain pointer to
  // it; the data source and the adapter are owned here.
  auto cube = std::make_unique<olap::Cube>(nullptr);
  cube_ = cube.get();
  dataSource_ = std::make_unique<olap::DataSource>(nullptr);
  dbDataSet_ = std::make_unique<olap::DBDataSet>(nullptr);
  dataSource_->SetDataSet(dbDataSet_.get());
  cube_->SetDataSource(dataSource_.get());
  SetWrappedComponent(std::move(cube));
}

ReportCube::~ReportCube() {
  // The cube goes first (it may still be open over the data source).
  SetWrappedComponent(nullptr);
  cube_ = nullptr;
}

const report::ClassInfo& ReportCube::StaticClassInfo() {
  using C = ReportCube;
  // The data set reference is not stored; DataSetName is, and SetDataSetName looks the data set up
  // again when a template is read.
  static const report::ClassInfo info(
      u"TolpCube", &report::DialogComponent::StaticClassInfo(),
      pc::PropertyTable<C>()
          .Enumeration(u"CubeSource", CubeSourceInfo(), &C::GetCubeSource, &C::SetCubeSource)
          .Reference<report::DataSet>(u"Dataset", &C::Dataset, &C::SetDataset)
          .NotStored()
          .String(u"DataSetName", &C::DataSetName, &C::SetDataSetName)
          .String(u"FileName", &C::FileName, &C::SetFileName)
          .Boolean(u"RunScriptInDesigner", &C::RunScriptInDesigner, &C::SetRunScriptInDesigner)
          .Default(0)
          .Boolean(u"Active", &C::Active, &C::SetActive)
          .Default(0)
          .Take(),
      pc::ComponentFactory<ReportCube>());
  return info;
}

String ReportCube::GetDescription() const {
  (void)kComponentMessages;
  return report::foundation::ResourceString(u"obfrcCube");
}

// An external cube takes precedence for readers such as Active. The published setters for source,
// file and activity work on cube_, the wrapped one.
olap::Cube* ReportCube::GetCube() const {
  return externalCube_ ? externalCube_ : cube_;
}

olap::CubeSource ReportCube::GetCubeSource() const {
  return cube_->GetCubeSource();
}

void ReportCube::SetCubeSource(olap::CubeSource source) {
  cube_->SetCubeSource(source);
}

// Null is handled before the type check, so clearing the property does not raise the message about
// a wrong data set type. It also empties the stored name, which SetDataSetName has to allow for.
void ReportCube::SetDataset(report::DataSet* dataset) {
  if (dataset == nullptr) {
    dataSetName_.clear();
    if (dataset_) RemoveFreeNotification(dataset_);
    dataset_ = nullptr;
    dbDataSet_->SetDataSet(nullptr);
    dataSource_->DeleteFields();
    cube_->SetCubeSource(CubeSource::olcs_None);
    return;
  }
  auto* db = dynamic_cast<report::DBDataset*>(dataset);
  if (!db) {
    platform::ui::MessageDlg(u"Can not assign non TrpDBDataset to Cube!",
                             platform::ui::MsgDlgType::Error, {platform::ui::MsgDlgBtn::OK});
    // A data set of another type is refused with the previous binding, its notification and its
    // name left as they were.
    return;
  }
  if (dataset_) RemoveFreeNotification(dataset_);
  dataset_ = dataset;
  FreeNotification(dataset_);
  dbDataSet_->SetDataSet(db->GetDataSet());
  // The fields described the data set bound before, so they are dropped whenever the binding
  // changes.
  dataSource_->DeleteFields();
  cube_->SetCubeSource(CubeSource::olcs_DataSource);
  dataSetName_ = db->UserName();
}

// The live user name wins while a data set is bound, so renaming the data set shows through. The
// stored name is the fallback when it was not found or has been freed.
String ReportCube::DataSetName() const {
  return dataset_ ? dataset_->UserName() : dataSetName_;
}

void ReportCube::SetDataSetName(const String& name) {
  dataSetName_ = name;
  SetDataset(FindDataSet(dataset_, name));
  // Assigned a second time because SetDataset overwrites the name: with nothing found it gets null
  // and clears it. If "Sales" does not exist yet, this line keeps "Sales" as the wanted name
  // instead of losing it.
  dataSetName_ = name;
}

String ReportCube::FileName() const {
  return cube_->CubeFile();
}

void ReportCube::SetFileName(const String& name) {
  cube_->SetCubeFile(name);
  cube_->SetCubeSource(CubeSource::olcs_CubeFile);
}

void ReportCube::PrepareScriptInDesigner() {
  if (!runScriptInDesigner_) return;
  if (report::Report* report = GetReport()) report->PrepareScript();
}

void ReportCube::SetRunScriptInDesigner(bool on) {
  runScriptInDesigner_ = on;
  // If the cube is already active, SetActive's own script step has passed, so the script is
  // prepared here.
  if (on && Active()) PrepareScriptInDesigner();
}

bool ReportCube::Active() const {
  return GetCube()->Active();
}

// loadActive_ holds the requested state, which can differ from the cube's real one. Repeating a
// request does nothing, even if the earlier one could not be carried out.
void ReportCube::SetActive(bool on) {
  if (on == loadActive_) return;
  loadActive_ = on;
  // While a template is read only the request is kept; Loaded applies it.
  if (IsLoading()) return;
  if (on) PrepareScriptInDesigner();
  // A source that is not ready, meaning no data set assigned or an empty file name, leaves the
  // cube untouched and just keeps the request. The default branch does the same for olcs_None and
  // olcs_CubeStream.
  switch (cube_->GetCubeSource()) {
    case CubeSource::olcs_DataSource:
      if (dbDataSet_->AssignedDataSet()) cube_->SetActive(on);
      break;
    case CubeSource::olcs_CubeFile:
      if (!cube_->CubeFile().empty()) cube_->SetActive(on);
      break;
    default:
      break;
  }
}

void ReportCube::Loaded() {
  report::DialogComponent::Loaded();
  // Carries out the request recorded during reading. It comes after the inherited Loaded because
  // SetActive does no more than record while IsLoading is true.
  if (cube_->Active() != loadActive_) {
    const bool want = loadActive_;
    // Flipped so that SetActive does not return early on an equal value. With a stored true and a
    // closed cube, it becomes false here, and SetActive(true) sets it back and opens the cube.
    loadActive_ = !want;
    SetActive(want);
  }
}

void ReportCube::Notification(pc::Component* component, pc::Operation operation) {
  report::DialogComponent::Notification(component, operation);
  if (operation == pc::Operation::Remove && component == dataset_) {
    // The pointer is dropped before the data set is gone. dataSetName_ is kept, so DataSetName
    // still returns the last stored name, unlike after SetDataset(nullptr).
    dataset_ = nullptr;
    dbDataSet_->SetDataSet(nullptr);
  }
}

// ---- the slice-grid provider

SliceGridProvider::SliceGridProvider(pc::Component* owner)
    : report::DialogComponent(owner), paintSizes_(std::make_unique<CrossPaintSizes>()) {
  SliceGridProviderList().Add(this);
}

SliceGridProvider::~SliceGridProvider() {
  // Takes this provider off the grid's watcher list; otherwise the grid's destructor would write
  // to a freed provider.
  SetSliceGrid(nullptr);
  SliceGridProviderList().Remove(this);
}

const report::ClassInfo& SliceGridProvider::StaticClassInfo() {
  using P = SliceGridProvider;
  static const report::ClassInfo info(
      u"TolpSliceGridProvider", &report::DialogComponent::StaticClassInfo(),
      pc::PropertyTable<P>()
          .String(u"Version", &P::Version, &P::SetVersion)
          .Boolean(u"Enabled", &P::Enabled, &P::SetEnabled)
          .Default(1)
          .Boolean(u"UseReportPaintSizes", &P::UseReportPaintSizes, &P::SetUseReportPaintSizes)
          .Default(0)
          .String(u"UserName", &P::UserName, &P::SetUserName)
          .Object(u"PaintSizes", [](P& p) -> pc::Persistent* { return &p.PaintSizes(); })
          .Take(),
      pc::ComponentFactory<SliceGridProvider>());
  return info;
}

void SliceGridProvider::SetName(const String& name) {
  // The user name follows the component name until it is given a value of its own. The test must
  // run before the inherited SetName, while Name() is still the old one. Renaming "Grid1" to
  // "Sales" changes a user name "Grid1" to "Sales" but leaves "Orders" alone.
  if (!name.empty() && (userName_.empty() || userName_ == Name())) userName_ = name;
  report::DialogComponent::SetName(name);
}

// Keeps both directions in step: a provider is in the watchers_ of exactly the grid it points to.
// The early return for the same grid prevents a needless removal and re-entry.
void SliceGridProvider::SetSliceGrid(ISliceGrid* grid) {
  if (grid == sliceGrid_) return;
  if (sliceGrid_) {
    auto& w = sliceGrid_->watchers_;
    w.erase(std::remove(w.begin(), w.end(), this), w.end());
  }
  sliceGrid_ = grid;
  if (sliceGrid_) sliceGrid_->watchers_.push_back(this);
}

void SliceGridProvider::SetUserName(const String& name) {
  // Throws before the assignment, so a refused name leaves the old one in place. Uniqueness is not
  // checked here; FindSliceGridProvider returns the first match.
  if (IsBlankUserName(name)) throw core::Exception(InvalidPropertyText());
  userName_ = name;
}

// The result is null without a handler, and also when the handler leaves its argument unset, so
// callers must check it.
report::Styles* SliceGridProvider::Styles() {
  if (!OnGetStyles) return nullptr;
  report::Styles* styles = nullptr;
  OnGetStyles(*this, styles);
  return styles;
}

// ---- pack markers ----

PackMarker::PackMarker(platform::components::Component* owner, PackMarker*& current)
    : CustomComponent(owner), current_(current), oldComponents_(current) {
  // The markers form a linked stack through oldComponents_. The head is a variable supplied by the
  // derived class and held by reference, so it must outlive the marker.
  current_ = this;
}

// Markers may be destroyed in any order. With A, B and C created in turn, destroying C makes B the
// head, while destroying B leaves C as the head and links it to A.
PackMarker::~PackMarker() {
  if (current_ == this) {
    current_ = oldComponents_;
    return;
  }
  for (PackMarker* m = current_; m; m = m->oldComponents_)
    if (m->oldComponents_ == this) {
      m->oldComponents_ = oldComponents_;
      return;
    }
}

namespace {
PackMarker* currentOlapComponents = nullptr;
}  // namespace

Components::Components(platform::components::Component* owner)
    : PackMarker(owner, currentOlapComponents) {}

Components* Components::Current() {
  // The cast is valid because this file-local head is passed to PackMarker by the Components
  // constructor alone. The result is the newest living instance, or null when there is none.
  return static_cast<Components*>(currentOlapComponents);
}

const report::ClassInfo& Components::StaticClassInfo() {
  static const report::ClassInfo info(
      u"TolpComponents", &report::foundation::CustomComponent::StaticClassInfo(),
      pc::PropertyTable<Components>()
          .String(u"Version", &Components::Version, &Components::SetVersion)
          .Take(),
      pc::ComponentFactory<Components>());
  return info;
}

}  // namespace qv::olap
