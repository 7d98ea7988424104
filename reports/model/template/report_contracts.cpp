// The base behaviour of the engine, prepared-pages, outline, designer and wizard
// contracts, and the registered factories.
#include "reports/model/template/report_contracts.h"

#include <algorithm>
#include <mutex>

#include "core/ini_file.h"
#include "reports/graphics/picture_cache_options.h"
#include "reports/model/bands/band.h"
#include "reports/model/options/report_options.h"
#include "reports/model/postprocess/post_processor.h"
#include "reports/model/styles/styles.h"
#include "reports/model/styles/watermarks.h"
#include "reports/model/template/report.h"

namespace qv::report {

// ---- engine ----

CustomEngine::CustomEngine(report::Report* report) : report_(report) {}
CustomEngine::~CustomEngine() = default;

// The link runs both ways, so the pages can ask their engine for its state. Null clears only this
// side, and neither object takes ownership of the other.
void CustomEngine::SetPreviewPages(CustomPreviewPages* pages) {
  previewPages_ = pages;
  if (pages) pages->SetEngine(this);
}

bool CustomEngine::DoublePass() const {
  return report_ && report_->GetEngineOptions().DoublePass;
}

void CustomEngine::ShowBandByName(StringView name) {
  if (!report_) return;
  // The cast gives null both for a name that is not found and for an object that is not a band, so
  // either case shows nothing.
  if (auto* band = dynamic_cast<Band*>(report_->FindObject(name))) ShowBand(band);
}

void CustomEngine::StopReport() {
  if (report_) report_->SetTerminated(true);
}

// ---- prepared pages ----

CustomPreviewPages::CustomPreviewPages(report::Report* report)
    : report_(report),
      postProcessor_(std::make_unique<report::PostProcessor>()),
      watermarks_(std::make_unique<report::Watermarks>(report)) {
  // The other members are already built here, but the derived class is not. The factory should
  // therefore only keep the reference and not call the pure virtual methods. Without a registered
  // factory Outline() stays null.
  if (OutlineFactory make = GetOutlineFactory()) outline_ = make(*this);
}

// Defined here because the unique_ptr members need complete types to delete, and the header only
// declares several of them.
CustomPreviewPages::~CustomPreviewPages() = default;

void CustomPreviewPages::RefreshPages() {
  postProcessor_->PageCount = Count();
}

void CustomPreviewPages::AddPage(ReportPage*) {
  // Count is read at the moment of the call, so an override has to store its page before calling
  // this for the new page to be counted.
  postProcessor_->PageCount = Count();
}

report::PictureCacheOptions& CustomPreviewPages::PictureCacheOptions() {
  if (!pictureCacheOptions_) pictureCacheOptions_ = std::make_unique<report::PictureCacheOptions>();
  return *pictureCacheOptions_;
}

void CustomPreviewPages::Finish() {
  // Calling Styles() creates the preview set. Without the flag no set is made here, and
  // IsStylesActive can stay false.
  if (report_ && report_->GetStyles().StyleBookMode().Has(StyleBookModeFlag::fsbPreview))
    Styles().AssignAsPreview(report_->GetStyles());
}

report::Watermarks& CustomPreviewPages::Watermarks() const {
  // While the report prepares, a missing engine or one with Running false yields the report's
  // watermarks. Once Running is true the own ones are used, as they are after preparation.
  if (report_ && report_->Preparing() && !(report_->GetEngine() && report_->GetEngine()->Running))
    return report_->GetWatermarks();
  return *watermarks_;
}

void CustomPreviewPages::SetWatermarks(const report::Watermarks* value) {
  if (value)
    watermarks_->Assign(*value);
  else
    watermarks_->Clear();
}

report::Styles& CustomPreviewPages::Styles() {
  if (!styles_) styles_ = std::make_unique<report::Styles>(report_);
  return *styles_;
}

void CustomPreviewPages::SetStyles(const report::Styles& value) {
  Styles().Assign(value);
}

bool CustomPreviewPages::IsStylesActive() const {
  // Tests the pointer instead of calling Styles(), so that asking does not create an empty set.
  return styles_ && styles_->Count() > 0;
}

void CustomPreviewPages::SetActiveStyleSheet(const String& name) {
  report::Styles& styles = Styles();
  if (styles.ActiveStyleSheet() == name) return;
  styles.SetActiveStyleSheet(name);
  RefreshPages();
}

void CustomPreviewPages::ClearStyles() {
  // The set is emptied but not freed, so references handed out by Styles() remain valid.
  if (styles_) styles_->ClearAll();
}

int32_t CustomPreviewPages::PrintCopyNo() const {
  return postProcessor_->PrintCopyNo;
}
void CustomPreviewPages::SetPrintCopyNo(int32_t value) {
  postProcessor_->PrintCopyNo = value;
}
long double CustomPreviewPages::PrintScale() const {
  return postProcessor_->PrintScale;
}

void CustomPreviewPages::SetPrintScale(long double scale, long double scaleX, long double scaleY) {
  postProcessor_->PrintScale = scale;
  postProcessor_->PrintScaleX = scaleX;
  postProcessor_->PrintScaleY = scaleY;
}

// ---- designer and wizard ----

CustomDesigner::CustomDesigner(platform::components::Component* owner, report::Report* report,
                               bool isPreviewDesigner)
    : platform::components::Component(owner),
      report_(report),
      isPreviewDesigner_(isPreviewDesigner) {}

CustomDesigner::~CustomDesigner() = default;

void CustomDesigner::SetModified(bool on) {
  modified_ = on;
  // Only setting the flag is passed on. Clearing it here leaves the report marked as modified.
  if (on && report_) report_->SetModified(true);
}

void CustomDesigner::DeleteObject(Component* component) {
  // Both lists hold plain pointers, so the object must leave them before it is deleted.
  std::erase(objects_, component);
  std::erase(selectedObjects_, component);
  delete component;
}

std::unique_ptr<core::IniFile> CustomDesigner::GetPreferencesStorage(bool useDefault) {
  if (!report_) return nullptr;
  if (useDefault) {
    // The default store belongs to the designer, so the caller gets a second IniFile on the same
    // file name. A designer without a default store falls through to the report's.
    if (core::IniFile* store = DefaultPreferences())
      return std::make_unique<core::IniFile>(store->FileName());
  }
  return report_->GetIniFile();
}

// The report is read once, here; a later SetReport on the designer does not reach an existing
// wizard.
CustomWizard::CustomWizard(CustomDesigner* designer)
    : platform::components::Component(designer),
      designer_(designer),
      report_(designer ? designer->Report() : nullptr) {}

// ---- factories ----

namespace {

// One mutex guards all the slots. An empty function means that nothing is registered.
struct ContractFactories {
  std::mutex Mutex;
  EngineFactory Engine;
  PreviewPagesFactory PreviewPages;
  OutlineFactory Outline;
  DesignerFactory Designer;
  PreviewWindowFactory PreviewWindow;
};

ContractFactories& Factories() {
  // Built on first use, so a library may register its factories during static initialisation,
  // whatever the order.
  static ContractFactories factories;
  return factories;
}

template <typename F>
void SetFactory(F ContractFactories::*slot, F factory) {
  std::lock_guard lock(Factories().Mutex);
  Factories().*slot = std::move(factory);
}

template <typename F>
F GetFactory(F ContractFactories::*slot) {
  // The copy is made under the lock and called by the caller after release. A pages factory can
  // thus build pages whose constructor asks for the outline factory without locking the mutex
  // twice.
  std::lock_guard lock(Factories().Mutex);
  return Factories().*slot;
}

}  // namespace

void SetEngineFactory(EngineFactory factory) {
  SetFactory(&ContractFactories::Engine, std::move(factory));
}
EngineFactory GetEngineFactory() {
  return GetFactory(&ContractFactories::Engine);
}
void SetPreviewPagesFactory(PreviewPagesFactory factory) {
  SetFactory(&ContractFactories::PreviewPages, std::move(factory));
}
PreviewPagesFactory GetPreviewPagesFactory() {
  return GetFactory(&ContractFactories::PreviewPages);
}
void SetOutlineFactory(OutlineFactory factory) {
  SetFactory(&ContractFactories::Outline, std::move(factory));
}
OutlineFactory GetOutlineFactory() {
  return GetFactory(&ContractFactories::Outline);
}
void SetPreviewWindowFactory(PreviewWindowFactory factory) {
  SetFactory(&ContractFactories::PreviewWindow, std::move(factory));
}
PreviewWindowFactory GetPreviewWindowFactory() {
  return GetFactory(&ContractFactories::PreviewWindow);
}
void SetDesignerFactory(DesignerFactory factory) {
  SetFactory(&ContractFactories::Designer, std::move(factory));
}
DesignerFactory GetDesignerFactory() {
  return GetFactory(&ContractFactories::Designer);
}

}  // namespace qv::report
