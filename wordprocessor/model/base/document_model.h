// The root of every word-processing document model: resolution and layout unit with
// their converters, the nestable update batch that groups changes into one undo step,
// the undo history, the document cache of formatting values, content types and
// sections, capabilities, services and the layout font cache. The concrete models
// fill in the abstract operations.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/exception.h"
#include "core/strings.h"
#include "wordprocessor/model/base/batch_update_helper.h"
#include "wordprocessor/model/base/change_actions.h"
#include "wordprocessor/model/units/dpi_support.h"
#include "wordprocessor/model/units/service_manager.h"
#include "wordprocessor/model/units/unit_converters.h"
#include "wordprocessor/model/units/utils_types.h"

namespace qv::wp {

class ContentTypeBase;
class CustomDocumentCapabilitiesOptions;
class CustomDocumentModel;
class CustomPieceTable;
class CustomSection;
class CustomSectionCollection;
class DocumentHistory;
class DocumentLayoutWorkers;
class FontCache;
class HistoryItem;
class IDefaultTablePropertiesContainer;
class ITableStylesContainer;
class IStylesContainer;
class RichTextNotificationOptionsChangedArgs;
class SectionPropertyModifierBase;

enum class ResetFormattingCacheType : uint8_t { Character, Paragraph, All };

// What one batch collects for its end; exists only while a batch is open. The concrete
// record adds the collected changes.
class CustomDocumentModelDeferredChanges {
 public:
  explicit CustomDocumentModelDeferredChanges(CustomDocumentModel* documentModel)
      : documentModel_(documentModel) {}
  virtual ~CustomDocumentModelDeferredChanges() = default;
  CustomDocumentModel* DocumentModel() const { return documentModel_; }
  bool IsSetContentMode() const { return isSetContentMode_; }
  void SetIsSetContentMode(bool value) { isSetContentMode_ = value; }
  bool SuppressSyntaxHighlight() const { return suppressSyntaxHighlight_; }
  void SetSuppressSyntaxHighlight(bool value) { suppressSyntaxHighlight_ = value; }

 private:
  CustomDocumentModel* documentModel_;
  bool isSetContentMode_ = false;
  bool suppressSyntaxHighlight_ = false;
};

// The per-document set of formatting-value caches.
class CustomDocumentCache {
 public:
  virtual ~CustomDocumentCache() = default;
  virtual void Initialize(CustomDocumentModel* documentModel) = 0;
};

struct WebSettings {
  int32_t LeftMargin = 0;
  int32_t TopMargin = 0;
  int32_t RightMargin = 0;
  int32_t BottomMargin = 0;
  bool IsBodyMarginsSet() const {
    return LeftMargin != 0 || TopMargin != 0 || RightMargin != 0 || BottomMargin != 0;
  }
};

// Ownership: the model owns every object it creates except the font cache, which the
// font cache manager owns. Changed on the UI thread only.
//
// C++ constructors cannot reach the descendants' overrides, so the construction steps
// use this class's own defaults (layout unit Document, an empty service manager, the
// twips converter); the concrete model creates history, cache, capabilities, content
// types and sections in its constructor through Initialize, SubscribeOptionsEvents,
// ClearDocumentContent and the history switches, and releases what it made in its own
// destructor (BeginDestruction, then DisposeCore).
class CustomDocumentModel : public DpiSupport,
                            public IServiceContainer,
                            public IBatchUpdateHandler,
                            public IBatchUpdatable {
 public:
  // At the screen's resolution.
  CustomDocumentModel();
  CustomDocumentModel(float dpiX, float dpiY);
  CustomDocumentModel(const CustomDocumentModel&) = delete;
  CustomDocumentModel& operator=(const CustomDocumentModel&) = delete;
  ~CustomDocumentModel() override;

  // The screen resolution, for the font cache.
  static float GetDpi() { return GetScreenDpi(); }

  // The batch bracket.
  void BeginUpdate() override;
  void EndUpdate() override;
  void CancelUpdate() override;
  bool IsUpdateLocked() const override;
  BatchUpdateHelper* GetBatchUpdateHelper() override { return batchUpdateHelper_.get(); }
  // Also true while the bracket runs its first-begin or last-end notification.
  bool IsUpdateLockedOrOverlapped() const;

  void Undo();
  void Redo();
  virtual void ResetMerging() {}
  // The history is about to free the items for which `freed` is true: whatever keeps a
  // pointer to one of them (the merging of typed text) forgets it.
  virtual void ForgetHistoryItems(const std::function<bool(const HistoryItem*)>& freed) {
    (void)freed;
  }
  void ClearDocument();
  void SwitchToEmptyHistory(bool disposeHistory);
  void SwitchToNormalHistory(bool disposeHistory);
  // A history that keeps no undo record (see UnrecordedHistory), for a model built once.
  void SwitchToUnrecordedHistory(bool disposeHistory);

  void BeginSuppressPerformLayout() { ++suppressPerformLayoutCount_; }
  void EndSuppressPerformLayout() { --suppressPerformLayoutCount_; }
  bool SuppressPerformLayout() const { return suppressPerformLayoutCount_ != 0; }

  // The section of the main story containing the position; the last section for a
  // position beyond it; -1 when there is none.
  int32_t FindSectionIndex(int32_t logPosition, bool strictSearch = false) const;

  // The background layouts over the model, which DocumentLayoutHold holds.
  DocumentLayoutWorkers& LayoutWorkers() const { return *layoutWorkers_; }

  // Services, forwarded to the service manager (null and ignored without one).
  using IServiceProvider::GetService;
  std::shared_ptr<void> GetService(ServiceType serviceType) override;
  void AddService(ServiceType serviceType, std::shared_ptr<void> serviceInstance) override;
  void AddService(ServiceType serviceType, std::shared_ptr<void> serviceInstance,
                  bool promote) override;
  void AddService(ServiceType serviceType,
                  std::shared_ptr<IServiceCreatorCallback> callback) override;
  void AddService(ServiceType serviceType, std::shared_ptr<IServiceCreatorCallback> callback,
                  bool promote) override;
  void RemoveService(ServiceType serviceType) override;
  void RemoveService(ServiceType serviceType, bool promote) override;
  using IServiceContainer::AddService;
  using IServiceContainer::RemoveService;
  ServiceManager* GetServiceManager() const { return serviceManager_.get(); }

  // The layout font cache of the current layout unit at the screen resolution, fetched
  // on first use after creation or a layout-unit change.
  FontCache* GetFontCache();
  DocumentLayoutUnit LayoutUnit() const { return layoutUnit_; }
  void SetLayoutUnit(DocumentLayoutUnit value);
  Event LayoutUnitChanged;

  DocumentHistory* History() const { return history_.get(); }
  CustomDocumentCache* Cache() const { return cache_.get(); }
  CustomSectionCollection* Sections() const { return sections_.get(); }
  CustomDocumentModelDeferredChanges* DeferredChanges() const { return deferredChanges_.get(); }
  const std::vector<ContentTypeBase*>& ContentTypes() const;
  DocumentModelUnitConverter* GetUnitConverter() const { return unitConverter_.get(); }
  DocumentModelUnitToLayoutUnitConverter* ToDocumentLayoutUnitConverter() const {
    return toDocumentLayoutUnitConverter_.get();
  }
  DocumentLayoutUnitConverter* LayoutUnitConverter() const { return layoutUnitConverter_.get(); }
  CustomPieceTable* MainPart() const { return GetMainPart(); }
  bool IsDestroying() const { return isDestroying_; }
  virtual bool EnableFieldNames() const { return false; }
  virtual int32_t MaxFieldSwitchLength() const { return 2; }
  CustomDocumentCapabilitiesOptions* DocumentCapabilities() const {
    return documentCapabilities_.get();
  }
  // Assigns the given capabilities into the model's own object.
  void SetDocumentCapabilities(const CustomDocumentCapabilitiesOptions* value);

  // The operations of the concrete model.
  virtual HistoryItem* AddHistoryItem(std::unique_ptr<HistoryItem> item) = 0;
  virtual RichTextDocumentFormat AutodetectDocumentFormat(const core::String& fileName,
                                                          bool useFormatFallback) = 0;
  virtual void ApplyChanges(CustomPieceTable* pieceTable, DocumentModelChangeType changeType,
                            int32_t startRunIndex, int32_t endRunIndex) = 0;
  virtual void ApplyChangesCore(CustomPieceTable* pieceTable, DocumentModelChangeActions actions,
                                int32_t startRunIndex, int32_t endRunIndex) = 0;
  virtual void ApplySectionFormatting(int32_t logPositionStart, int32_t length,
                                      SectionPropertyModifierBase* modifier) = 0;
  virtual std::unique_ptr<CustomPieceTable> CreatePieceTable(ContentTypeBase* contentType) = 0;
  virtual std::unique_ptr<CustomSection> CreateSection() = 0;
  virtual void ResetDocumentFormattingCaches(ResetFormattingCacheType resetType) = 0;
  virtual int32_t LookupSectionIndexByParagraphIndex(int32_t paragraphIndex) = 0;
  // A new list owned by the caller; the base gives an empty one.
  virtual std::vector<CustomPieceTable*> GetPieceTables(bool includeUnreferenced);
  virtual CustomPieceTable* GetActivePieceTableCore() { return MainPart(); }
  // The model's table styles and default table properties where it keeps them (the full
  // model); none here. Table property lookups ask on every read, where a cast would walk the
  // model's class hierarchy each time.
  virtual ITableStylesContainer* GetTableStylesContainer() { return nullptr; }
  // The model's styles when it holds them itself (answered without a cast); else null.
  virtual IStylesContainer* StylesContainer() { return nullptr; }
  virtual IDefaultTablePropertiesContainer* GetDefaultTablePropertiesContainer() { return nullptr; }
  virtual void SetActivePieceTable(CustomPieceTable* /*pieceTable*/) {}

 protected:
  virtual DocumentLayoutUnit GetDefaultLayoutUnit() const { return DocumentLayoutUnit::Document; }
  virtual std::unique_ptr<DocumentModelUnitConverter> CreateUnitConverter();
  virtual std::unique_ptr<CustomDocumentModelDeferredChanges> CreateDeferredChanges() = 0;
  virtual std::unique_ptr<ServiceManager> CreateServiceManager();
  virtual std::unique_ptr<CustomSectionCollection> CreateSectionCollection() = 0;
  // Rebuilds both layout converters, then raises LayoutUnitChanged.
  virtual void OnLayoutUnitChanged();
  virtual void DisposeDocumentObjects();
  virtual void DisposeCore() { DisposeDocumentObjects(); }
  virtual CustomPieceTable* GetMainPart() const = 0;
  // The content-type list and the section collection.
  virtual void CreateDocumentObjects();
  virtual void DestroyDocumentObjects();
  // CreateOptions, then CreateDocumentObjects.
  virtual void Initialize();
  virtual void CreateOptions();
  virtual void SubscribeOptionsEvents();
  virtual void SubscribeDocumentObjectsEvents() {}
  virtual std::unique_ptr<CustomDocumentCapabilitiesOptions>
  CreateDocumentCapabilitiesOptions() = 0;
  virtual std::unique_ptr<CustomDocumentCache> CreateDocumentCache() = 0;
  virtual void BeforeClearDocument() {}
  virtual void AfterClearDocument() {}
  // A new cache, initialised; the sections cleared.
  virtual void ClearDocumentContent();
  virtual void ClearDocumentCore() { ClearDocumentContent(); }
  virtual std::unique_ptr<DocumentHistory> CreateDocumentHistory();
  virtual void DisposeHistory();
  // Before the history is freed: its items are forgotten.
  void ForgetHistory();
  virtual void SubscribeHistoryEvents();
  virtual void UnsubscribeHistoryEvents();
  virtual void OnHistoryOperationCompleted(void* sender, EventArgs& args) = 0;
  virtual void OnHistoryModifiedChanged(void* sender, EventArgs& args) = 0;

  // The bracket's notifications.
  void OnFirstBeginUpdate() override;
  void OnBeginUpdate() override;
  void OnEndUpdate() override;
  void OnLastEndUpdate() override;
  void OnCancelUpdate() override;
  void OnLastCancelUpdate() override;
  // Ends the history transaction and frees the deferred changes; the concrete model
  // applies the collected changes here.
  virtual void OnLastEndUpdateCore();

  // Marks the start of destruction; the concrete model calls it first in its destructor.
  void BeginDestruction() { isDestroying_ = true; }
  void FreeDeferredChanges() { deferredChanges_.reset(); }

 private:
  friend class ContentTypeBase;
  void CreateLayoutConverters();
  enum class HistoryKind { Normal, Empty, Unrecorded };
  void SwitchHistory(bool disposeHistory, HistoryKind kind);
  void OnCapabilitiesChanged(RichTextNotificationOptionsChangedArgs& args);

  std::unique_ptr<BatchUpdateHelper> batchUpdateHelper_;
  std::unique_ptr<DocumentLayoutWorkers> layoutWorkers_;
  std::unique_ptr<CustomDocumentCache> cache_;
  std::unique_ptr<std::vector<ContentTypeBase*>> contentTypes_;
  std::unique_ptr<CustomDocumentModelDeferredChanges> deferredChanges_;
  std::unique_ptr<CustomDocumentCapabilitiesOptions> documentCapabilities_;
  uint64_t capabilitiesToken_ = 0;
  std::unique_ptr<ServiceManager> serviceManager_;
  std::unique_ptr<DocumentHistory> history_;
  uint64_t operationCompletedToken_ = 0;
  uint64_t modifiedChangedToken_ = 0;
  bool isDestroying_ = false;
  std::unique_ptr<DocumentModelUnitConverter> unitConverter_;
  std::unique_ptr<DocumentModelUnitToLayoutUnitConverter> toDocumentLayoutUnitConverter_;
  std::unique_ptr<DocumentLayoutUnitConverter> layoutUnitConverter_;
  DocumentLayoutUnit layoutUnit_ = DocumentLayoutUnit::Document;
  std::unique_ptr<CustomSectionCollection> sections_;
  int32_t suppressPerformLayoutCount_ = 0;
  FontCache* currentFontCache_ = nullptr;
};

// Runs body inside a model batch, closed also when it throws.
template <typename Body>
void InModelBatch(CustomDocumentModel* model, Body body) {
  model->BeginUpdate();
  core::RunThenFinish(body, [model] { model->EndUpdate(); });
}

}  // namespace qv::wp
