// The document model base: batches, history switching, layout unit, sections, services.
#include "wordprocessor/model/base/document_model.h"

#include <algorithm>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/base/document_layout_hold.h"
#include "wordprocessor/model/base/font_cache.h"
#include "wordprocessor/model/base/options_base.h"
#include "wordprocessor/model/base/piece_table_base.h"

namespace qv::wp {

// Holds the state shared by document models and runs their update batches, undo history and layout
// unit. The batch helper turns BeginUpdate and EndUpdate into notifications, which open and close
// history transactions and make and free the deferred changes. Switching the history frees the old
// one, after pointers to its items are forgotten, and attaches the model's handlers to the new
// one. A new layout unit rebuilds the converters and drops the font cache pointer. History, cache,
// sections and capabilities can be null, so the methods here test for them first.
CustomDocumentModel::CustomDocumentModel()
    : CustomDocumentModel(GetScreenDpiX(), GetScreenDpiY()) {}

CustomDocumentModel::CustomDocumentModel(float dpiX, float dpiY)
    : DpiSupport(dpiX, dpiY), layoutWorkers_(std::make_unique<DocumentLayoutWorkers>()) {
  layoutUnit_ = CustomDocumentModel::GetDefaultLayoutUnit();
  batchUpdateHelper_ =
      std::make_unique<BatchUpdateHelper>(this, BatchUpdateHelper::LifetimeStrategy::Persistent);
  serviceManager_ = CustomDocumentModel::CreateServiceManager();
  unitConverter_ = CustomDocumentModel::CreateUnitConverter();
  // Comes last because it reads both layoutUnit_ and unitConverter_.
  CreateLayoutConverters();
}

CustomDocumentModel::~CustomDocumentModel() {
  isDestroying_ = true;
  // The derived part is already destroyed, so virtual calls made from here on also end in this
  // class's versions. This step removes history, cache and capabilities while sections and content
  // types still exist.
  CustomDocumentModel::DisposeCore();
  CustomDocumentModel::DestroyDocumentObjects();
  serviceManager_.reset();
  batchUpdateHelper_.reset();
  layoutUnitConverter_.reset();
  toDocumentLayoutUnitConverter_.reset();
  unitConverter_.reset();
}

std::unique_ptr<DocumentModelUnitConverter> CustomDocumentModel::CreateUnitConverter() {
  return std::make_unique<DocumentModelUnitTwipsConverter>(ScreenDpiX(), ScreenDpiY(), ScreenDpi());
}

std::unique_ptr<ServiceManager> CustomDocumentModel::CreateServiceManager() {
  return std::make_unique<ServiceManager>();
}

void CustomDocumentModel::CreateLayoutConverters() {
  // Both converters depend on layoutUnit_, so they are always replaced as a pair; one without the
  // other would mix two units.
  toDocumentLayoutUnitConverter_ = unitConverter_->CreateConverterToLayoutUnits(layoutUnit_);
  layoutUnitConverter_ = DocumentLayoutUnitConverter::CreateConverter(layoutUnit_, GetScreenDpi());
}

// Batches.

void CustomDocumentModel::BeginUpdate() {
  batchUpdateHelper_->BeginUpdate();
}

void CustomDocumentModel::EndUpdate() {
  batchUpdateHelper_->EndUpdate();
}

void CustomDocumentModel::CancelUpdate() {
  batchUpdateHelper_->CancelUpdate();
}

bool CustomDocumentModel::IsUpdateLocked() const {
  return batchUpdateHelper_->IsUpdateLocked();
}

bool CustomDocumentModel::IsUpdateLockedOrOverlapped() const {
  return batchUpdateHelper_->IsUpdateLocked() || batchUpdateHelper_->OverlappedTransaction();
}

void CustomDocumentModel::OnFirstBeginUpdate() {
  // Made before the transaction opens, so whatever runs under the transaction finds the record in
  // place.
  deferredChanges_ = CreateDeferredChanges();
  if (history_) history_->BeginTransaction();
}

void CustomDocumentModel::OnBeginUpdate() {
  // Each begin notification opens a transaction of its own, and each end or cancel notification
  // closes one, so the nesting in the history follows the nesting of the batch.
  if (history_) history_->BeginTransaction();
}

void CustomDocumentModel::OnEndUpdate() {
  if (history_) history_->EndTransaction();
}

void CustomDocumentModel::OnCancelUpdate() {
  // A cancel closes the transaction exactly as an end does; nothing is rolled back here.
  if (history_) history_->EndTransaction();
}

void CustomDocumentModel::OnLastEndUpdate() {
  OnLastEndUpdateCore();
}

void CustomDocumentModel::OnLastCancelUpdate() {
  OnLastEndUpdateCore();
}

void CustomDocumentModel::OnLastEndUpdateCore() {
  // The transaction ends first, so code that runs during its end can still read the deferred
  // changes.
  if (history_) history_->EndTransaction();
  deferredChanges_.reset();
}

// History.

void CustomDocumentModel::Undo() {
  if (history_) history_->Undo();
}

void CustomDocumentModel::Redo() {
  if (history_) history_->Redo();
}

std::unique_ptr<DocumentHistory> CustomDocumentModel::CreateDocumentHistory() {
  return std::make_unique<DocumentHistory>(this);
}

void CustomDocumentModel::SubscribeHistoryEvents() {
  if (!history_) return;
  // The handlers capture this; the tokens are kept so that UnsubscribeHistoryEvents can remove
  // exactly these two.
  operationCompletedToken_ = history_->OperationCompleted.Add(
      [this](void* sender, EventArgs& args) { OnHistoryOperationCompleted(sender, args); });
  modifiedChangedToken_ = history_->ModifiedChanged.Add(
      [this](void* sender, EventArgs& args) { OnHistoryModifiedChanged(sender, args); });
}

void CustomDocumentModel::UnsubscribeHistoryEvents() {
  if (!history_) return;
  history_->OperationCompleted.Remove(operationCompletedToken_);
  history_->ModifiedChanged.Remove(modifiedChangedToken_);
}

void CustomDocumentModel::ForgetHistory() {
  if (!history_) return;
  DocumentHistory* history = history_.get();
  // The predicate asks the history itself which items it holds, so this has to run before history_
  // is reset.
  ForgetHistoryItems([history](const HistoryItem* item) { return history->Holds(item); });
}

void CustomDocumentModel::DisposeHistory() {
  if (!history_) return;
  ForgetHistory();
  UnsubscribeHistoryEvents();
  history_.reset();
}

// The old history is freed whatever the flag says. With true, the overridable DisposeHistory does
// it and the two steps after it find nothing left; with false, the items are forgotten and the
// history is reset without that call.
void CustomDocumentModel::SwitchHistory(bool disposeHistory, HistoryKind kind) {
  if (disposeHistory) DisposeHistory();
  ForgetHistory();
  history_.reset();
  switch (kind) {
    case HistoryKind::Normal:
      history_ = CreateDocumentHistory();
      ResetMerging();
      break;
    case HistoryKind::Empty:
      history_ = std::make_unique<EmptyHistory>(this);
      break;
    case HistoryKind::Unrecorded:
      history_ = std::make_unique<UnrecordedHistory>(this);
      ResetMerging();
      break;
  }
  // The handlers were attached to the events of the old history object, so each new one needs its
  // own subscription.
  SubscribeHistoryEvents();
}

void CustomDocumentModel::SwitchToEmptyHistory(bool disposeHistory) {
  SwitchHistory(disposeHistory, HistoryKind::Empty);
}

void CustomDocumentModel::SwitchToNormalHistory(bool disposeHistory) {
  SwitchHistory(disposeHistory, HistoryKind::Normal);
}

void CustomDocumentModel::SwitchToUnrecordedHistory(bool disposeHistory) {
  SwitchHistory(disposeHistory, HistoryKind::Unrecorded);
}

// Document objects.

void CustomDocumentModel::Initialize() {
  CreateOptions();
  CreateDocumentObjects();
}

void CustomDocumentModel::CreateOptions() {
  documentCapabilities_ = CreateDocumentCapabilitiesOptions();
}

void CustomDocumentModel::SubscribeOptionsEvents() {
  // Call after CreateOptions; without the options object nothing is subscribed.
  if (!documentCapabilities_) return;
  capabilitiesToken_ = documentCapabilities_->Changed.Add(
      [this](void*, RichTextNotificationOptionsChangedArgs& args) { OnCapabilitiesChanged(args); });
}

void CustomDocumentModel::OnCapabilitiesChanged(RichTextNotificationOptionsChangedArgs& args) {
  // Any change that involves the undo option installs a new history, whichever way the option
  // went, and the steps recorded so far are gone.
  if (args.Actions().Contains(RichTextOptionsAction::Undo)) SwitchToNormalHistory(false);
}

void CustomDocumentModel::SetDocumentCapabilities(const CustomDocumentCapabilitiesOptions* value) {
  if (documentCapabilities_) documentCapabilities_->Assign(value);
}

void CustomDocumentModel::CreateDocumentObjects() {
  // The list stores raw pointers that the model owns; DestroyDocumentObjects deletes them.
  contentTypes_ = std::make_unique<std::vector<ContentTypeBase*>>();
  sections_ = CreateSectionCollection();
}

void CustomDocumentModel::DestroyDocumentObjects() {
  sections_.reset();
  // The list goes first, so content types freed with it do not look for it.
  std::unique_ptr<std::vector<ContentTypeBase*>> contentTypes = std::move(contentTypes_);
  // The member is null by now, so ContentTypes() gives its empty list while the objects are being
  // deleted.
  if (contentTypes)
    for (ContentTypeBase* contentType : *contentTypes) delete contentType;
}

const std::vector<ContentTypeBase*>& CustomDocumentModel::ContentTypes() const {
  // Lets the method return a reference even when the model has no list.
  static const std::vector<ContentTypeBase*> none;
  return contentTypes_ ? *contentTypes_ : none;
}

void CustomDocumentModel::DisposeDocumentObjects() {
  DisposeHistory();
  cache_.reset();
  if (documentCapabilities_) {
    documentCapabilities_->Changed.Remove(capabilitiesToken_);
    documentCapabilities_.reset();
  }
}

void CustomDocumentModel::ClearDocument() {
  BeforeClearDocument();
  ClearDocumentCore();
  AfterClearDocument();
}

void CustomDocumentModel::ClearDocumentContent() {
  cache_.reset();
  cache_ = CreateDocumentCache();
  // The cache is stored in cache_ before it is initialised, so Initialize can already reach it
  // through the model.
  if (cache_) cache_->Initialize(this);
  if (sections_) sections_->Clear();
}

std::vector<CustomPieceTable*> CustomDocumentModel::GetPieceTables(bool /*includeUnreferenced*/) {
  return {};
}

// Layout unit and font cache.

void CustomDocumentModel::SetLayoutUnit(DocumentLayoutUnit value) {
  // Setting the same unit again keeps the converters and the font cache and raises no event.
  if (layoutUnit_ == value) return;
  layoutUnit_ = value;
  currentFontCache_ = nullptr;  // the manager keeps the old one
  OnLayoutUnitChanged();
}

void CustomDocumentModel::OnLayoutUnitChanged() {
  // The converters are rebuilt before the event, so listeners already see those of the new unit.
  CreateLayoutConverters();
  if (!LayoutUnitChanged.Empty()) LayoutUnitChanged.Invoke(this, EventArgs::Empty());
}

FontCache* CustomDocumentModel::GetFontCache() {
  // The pointer is borrowed and becomes null again on a unit change, so callers should ask again
  // after one.
  if (!currentFontCache_) currentFontCache_ = FontCacheManager::GetFontCache(layoutUnit_, GetDpi());
  return currentFontCache_;
}

// Sections.

int32_t CustomDocumentModel::FindSectionIndex(int32_t logPosition, bool /*strictSearch*/) const {
  if (!sections_) return -1;
  const int32_t count = sections_->Count();
  CustomPieceTable* mainPart = MainPart();
  if (count == 0 || !mainPart) return -1;
  const ParagraphBaseCollection& paragraphs = mainPart->Paragraphs();
  // <0: the section lies after the position; >0: before it; 0: it contains it.
  auto compare = [&](const CustomSection& section) {
    const ParagraphBase* first = paragraphs.GetItemBase(section.FirstParagraphIndex());
    if (logPosition < first->LogPosition()) return -1;
    if (logPosition == first->LogPosition()) return 0;
    const ParagraphBase* last = paragraphs.GetItemBase(section.LastParagraphIndex());
    // The end is exclusive: a last paragraph at 10 with length 5 covers 10 to 14, so position 15
    // already belongs after the section.
    return logPosition >= last->LogPosition() + last->Length() ? 1 : 0;
  };
  int32_t low = 0, high = count - 1;
  while (low <= high) {
    // Written this way so that the sum of two large indexes cannot overflow.
    const int32_t middle = low + (high - low) / 2;
    const int c = compare(*sections_->Items(middle));
    if (c == 0) return middle;
    if (c > 0)
      low = middle + 1;
    else
      high = middle - 1;
  }
  // Low reaches count only when the position lies beyond the last section; a position before the
  // first one leaves low at 0 and gives -1.
  return low == count ? count - 1 : -1;
}

// Services.

std::shared_ptr<void> CustomDocumentModel::GetService(ServiceType serviceType) {
  // The destructor frees the manager before the other members, so this and the calls below test
  // for it.
  return serviceManager_ ? serviceManager_->GetService(serviceType) : nullptr;
}

void CustomDocumentModel::AddService(ServiceType serviceType,
                                     std::shared_ptr<void> serviceInstance) {
  if (serviceManager_) serviceManager_->AddService(serviceType, std::move(serviceInstance));
}

void CustomDocumentModel::AddService(ServiceType serviceType, std::shared_ptr<void> serviceInstance,
                                     bool promote) {
  if (serviceManager_)
    serviceManager_->AddService(serviceType, std::move(serviceInstance), promote);
}

void CustomDocumentModel::AddService(ServiceType serviceType,
                                     std::shared_ptr<IServiceCreatorCallback> callback) {
  if (serviceManager_) serviceManager_->AddService(serviceType, std::move(callback));
}

void CustomDocumentModel::AddService(ServiceType serviceType,
                                     std::shared_ptr<IServiceCreatorCallback> callback,
                                     bool promote) {
  if (serviceManager_) serviceManager_->AddService(serviceType, std::move(callback), promote);
}

void CustomDocumentModel::RemoveService(ServiceType serviceType) {
  if (serviceManager_) serviceManager_->RemoveService(serviceType);
}

void CustomDocumentModel::RemoveService(ServiceType serviceType, bool promote) {
  if (serviceManager_) serviceManager_->RemoveService(serviceType, promote);
}

}  // namespace qv::wp
