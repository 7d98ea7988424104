// The full word-processing document model over the simple one: so far its full cache set,
// its option groups (capabilities, behaviour, editing, clipboard, fields, mail merge,
// saving, layout, import and export, bookmarks, permissions, search, spell checking,
// authentication, tables, auto-correction, printing) and its numbering (abstract and
// concrete numbering lists, numbering styles, the id providers, undoable additions of
// lists and the transfer of lists into another model).
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "core/dropped_content.h"
#include "wordprocessor/model/editing/search_state.h"
#include "wordprocessor/model/formatting/document_cache.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/document_model_deferred_changes.h"
#include "wordprocessor/model/story/simple_document_model.h"
#include "wordprocessor/model/tables/default_table_properties.h"
#include "wordprocessor/model/tables/table_styles_container.h"
#include "wordprocessor/model/units/events.h"

namespace qv::wp {

enum class MailMergeDataMode : uint8_t;
class AuthenticationOptions;
class Box;
class BorderInfo;
class BorderInfoRepository;
class BeforeExportEventArgs;
class BeforeImportEventArgs;
class DocumentImporterOptions;
class DocumentExporterOptions;
class MailMergeDataService;
class MailMergeProperties;
class Paragraph;
class RichTextDataControllerAdapter;
class RichTextInvalidFormatExceptionEventArgs;
class TableCell;
class DocumentExportManagerService;
class DocumentImportManagerService;
class CustomInternalAPI;
class LineNumberCommonRun;
class PieceTable;
class SearchContext;
class Selection;
class AutoCorrectOptions;
class BookmarkOptions;
class CopyPasteOptions;
class DocumentModelCopyCommand;
class DocumentModelCopyOptions;
class DataFormatOptions;
class DocumentCapabilitiesOptions;
class DocumentEncryptionProperties;
class DocumentProtectionProperties;
class DocumentSettings;
class Section;
class DocumentSaveOptions;
class EndNoteCollection;
class FooterCollection;
class HeaderCollection;
class FootNoteCollection;
class DocumentSearchOptions;
class CopySectionOperation;
class DocumentModelCopyManager;
class DocumentVariableCollection;
class FieldOptions;
class FormattingMarkVisibilityOptions;
class NumberingListCountersCalculator;
class PrintingOptions;
class RangePermissionOptions;
class RichTextBehaviorOptions;
class RichTextDocumentExportOptions;
class RichTextDocumentImportOptions;
class RichTextEditingOptions;
class RichTextLayoutOptions;
class RichTextMailMergeOptions;
class SpellCheckerOptions;
class TableOptions;
class TableCellProperties;
class TableProperties;
class TableRowProperties;

// The arguments of the three end-of-update events: the changes of the batch that ends.
class DocumentUpdateCompleteEventArgs : public EventArgs {
 public:
  explicit DocumentUpdateCompleteEventArgs(DocumentModelDeferredChanges* deferredChanges)
      : deferredChanges_(deferredChanges) {}
  DocumentModelDeferredChanges* DeferredChanges() const { return deferredChanges_; }

 private:
  DocumentModelDeferredChanges* deferredChanges_;
};

// A section that entered or left the document.
class SectionEventArgs : public EventArgs {
 public:
  explicit SectionEventArgs(int32_t sectionIndex) : sectionIndex_(sectionIndex) {}
  int32_t SectionIndex() const { return sectionIndex_; }

 private:
  int32_t sectionIndex_;
};

// A story gained or lost the hyperlink data of a field.
class HyperlinkInfoEventArgs : public EventArgs {
 public:
  HyperlinkInfoEventArgs(SimplePieceTable* pieceTable, int32_t fieldIndex)
      : pieceTable_(pieceTable), fieldIndex_(fieldIndex) {}
  SimplePieceTable* PieceTable() const { return pieceTable_; }
  int32_t FieldIndex() const { return fieldIndex_; }

 private:
  SimplePieceTable* pieceTable_;
  int32_t fieldIndex_;
};

// Owns its numbering objects. As for the simple model, the most derived model calls
// CreateModel in its constructor and DestroyModel first in its destructor; CreateNew gives
// a built model of this class itself.
class DocumentModel : public SimpleDocumentModel,
                      public IDefaultTablePropertiesContainer,
                      public ITableStylesContainer {
 public:
  // Out of line, so that the option groups' types stay incomplete here.
  DocumentModel();
  DocumentModel(float dpiX, float dpiY);
  ~DocumentModel() override;

  // A built model with an empty document: one empty paragraph in one section, normal history.
  static std::unique_ptr<DocumentModel> CreateNew();

  DocumentCache& Cache() const { return GetFullDocumentCache(this); }
  // Exists only inside an update batch.
  DocumentModelDeferredChanges* DeferredChanges() const;
  CustomInternalAPI* InternalAPI() const { return internalApi_.get(); }
  wp::SearchContext* SearchContext() const { return searchContext_.get(); }
  // What the find dialog asks for; the search commands read it when they run.
  wp::SearchParameters& SearchParameters() { return searchParameters_; }
  // The history's modified flag.
  bool Modified() const;
  void SetModified(bool value);
  // An empty main story in the only section, whose headers and footers are empty.
  bool IsEmpty() const;
  bool SuppressFieldsChangeNotification() const { return suppressFieldsChangeNotification_; }
  // Deferred changes exist and are in set-content mode.
  bool IsSetContentMode() const;

  // Set-content mode: a reader replaces the whole document between the two calls, with no
  // undo record and no structure notification forwarded (sections still follow the main
  // story). A nested BeginSetContent raises the internal error. EndSetContent closes the
  // batch on every path; afterwards the history is new and empty.
  void BeginSetContent();
  void EndSetContent(DocumentModelChangeType changeType, bool updateFields);
  void EndSetContent(DocumentModelChangeType changeType, bool updateFields, bool pasteFromIe,
                     const std::function<void()>& afterPieceTablesEndSetContentAction);
  void BeginSetContentForExport();
  void EndSetContentForExport(DocumentModelChangeType changeType, bool updateFields);
  // Around the field update of EndSetContent: set-content mode is left and field
  // notifications are suppressed.
  void BeginFieldsUpdate();
  void EndFieldsUpdate();
  // Every referenced story updates its fields, inside one batch.
  void UpdateFields(UpdateFieldOperationType updateType = UpdateFieldOperationType::Normal,
                    const FieldUpdateOnLoadOptions* options = nullptr);
  // Inside one batch every referenced story shows (or hides) all field codes; then the
  // paragraphs are reset.
  void ToggleAllFieldCodes(bool showCodes);
  virtual void UpdateTableOfContents() {}
  // Every story, unreferenced ones too, resets its cached paragraph data.
  void ResetParagraphs();
  // The floating objects of every referenced story, story by story, renumbered as one
  // list into small, orderly z-orders (after a document is read).
  void NormalizeZOrder();
  // The rotation a box is drawn with: a floating object's shape rotation in model angle
  // units (60000 per degree) or in degrees; 0 for any other box and for the text box being
  // edited (the active story), which is shown unrotated.
  int32_t GetBoxEffectiveRotationAngle(const Box& box);
  float GetBoxEffectiveRotationAngleInDegrees(const Box& box);
  // Asks the document layout service, when there is one, to drop its temporary layout.
  void ResetTemporaryLayout();
  // The base's story caches; then the paragraph styles' cached indexes (Paragraph, All),
  // the character styles' (Character, All), and always the table styles' and the line
  // number run's.
  void ResetDocumentFormattingCaches(ResetFormattingCacheType type) override;
  // The run whose formatting the line numbers take: on the main story's first paragraph,
  // in the "Line Number" character style (the default style when there is none). Made
  // anew whenever the document is cleared; null meanwhile.
  LineNumberCommonRun* LineNumberRun() const { return lineNumberRun_.get(); }
  void RecreateLineNumberRun();
  // Frees everything the model built and builds it again (an empty document).
  void Reinitialize();

  // Reading and writing through the importers and exporters of the model's services.
  // The format of the importer whose filter lists the file's extension (letter case
  // ignored); else plain text when a fallback is asked for and plain text is readable;
  // else Undefined.
  RichTextDocumentFormat AutodetectDocumentFormat(const core::String& fileName,
                                                  bool useFormatFallback) override;
  // The unsupported-format error before anything is read when no importer reads the
  // format. A load that fails leaves an empty document (never a half-filled one), closes
  // set-content mode, forgets the file name and passes the error on; OnModifiedChanged
  // follows a load that changed Modified.
  void LoadDocument(core::Stream& stream, RichTextDocumentFormat documentFormat,
                    const core::String& sourceUri,
                    const platform::text::Encoding* encoding = nullptr);
  // The unsupported-format error before anything is written when no exporter writes it.
  virtual void SaveDocument(core::Stream& stream, RichTextDocumentFormat documentFormat,
                            const core::String& targetUri,
                            const platform::text::Encoding* encoding = nullptr);
  DocumentImportManagerService* GetImportManagerService();
  DocumentExportManagerService* GetExportManagerService();
  // The last file name and format, for the document server.
  const core::String& DocumentFileName() const { return documentFileName_; }
  void SetDocumentFileName(const core::String& value) { documentFileName_ = value; }
  RichTextDocumentFormat DocumentFormat() const { return documentFormat_; }
  void SetDocumentFormat(RichTextDocumentFormat value) { documentFormat_ = value; }

  // Models derived from this one: an independent copy of the main story that writers may
  // change (set up by the procedure before it is filled; it leaves set-content mode also
  // when the copy fails, and returns with an enabled, empty history; its export events reach
  // this model's handlers, so this model must outlive it), and a scratch model for a field
  // result.
  std::unique_ptr<DocumentModel> CreateDocumentModelForExport(
      const std::function<void(DocumentModel&)>& initializeEmptyDocumentModel);
  std::unique_ptr<DocumentModel> GetFieldResultModel();
  // The section copy of a range of this document through the manager (whose source story
  // belongs to this document).
  std::unique_ptr<CopySectionOperation> CreateCopySectionOperation(
      DocumentModelCopyManager* copyManager);
  // The command that copies the options' ranges of a story of this document into the
  // target's main story (the options are copied into the command).
  std::unique_ptr<DocumentModelCopyCommand> CreateDocumentModelCopyCommand(
      PieceTable* sourcePieceTable, DocumentModel* target, const DocumentModelCopyOptions& options);
  bool FieldResultModel() const { return fieldResultModel_; }
  void SetFieldResultModel(bool value) { fieldResultModel_ = value; }
  // A scratch model that carries content between models (clipboard, text-box copies).
  bool IntermediateModel() const { return intermediateModel_; }
  void SetIntermediateModel(bool value) { intermediateModel_ = value; }
  // A flag for readers (the RTF reader's "Default Paragraph Font" appearance).
  bool ShouldApplyAppearanceProperties() const { return shouldApplyAppearanceProperties_; }
  void SetShouldApplyAppearanceProperties(bool value) { shouldApplyAppearanceProperties_ = value; }
  bool DisableCheckDocumentModelIntegrity() const { return disableCheckDocumentModelIntegrity_; }
  void SetDisableCheckDocumentModelIntegrity(bool value) {
    disableCheckDocumentModelIntegrity_ = value;
  }
  struct ExtendedProperties {
    int32_t Pages = 0;
  };
  ExtendedProperties& ExtendedDocumentProperties() { return extendedDocumentProperties_; }
  // With fields switched off in the capabilities, every story's fields become their
  // results; then each story's own preparation for the format.
  void PreprocessContentBeforeExport(RichTextDocumentFormat format);
  // Content of this model goes into the destination: it takes over its data services.
  void PreprocessContentBeforeInsert(PieceTable* destination, int32_t position);
  void InheritServicesForExport(DocumentModel& documentModel);
  // The stored package password; the handler, when set, may change it and decides.
  virtual bool QueryEncryptionPassword(String& password);
  std::function<bool(void* sender, String& password)> OnEncryptionPasswordQuery;
  // Every picture of every referenced story finishes loading.
  void EnsureImagesLoadComplete();
  void EnsurePieceTableImagesLoadComplete(PieceTable& pieceTable);
  // Raised by exporters (and forwarded from a model for export).
  core::Event<void*, BeforeExportEventArgs&> OnBeforeExport;
  Event OnAfterExport;
  CalculateDocumentVariableEvent OnCalculateDocumentVariable;
  void RaiseBeforeExport(RichTextDocumentFormat format, DocumentExporterOptions* options);
  void RaiseAfterExport();
  // The arguments' Handled; false without a handler.
  bool RaiseCalculateDocumentVariable(CalculateDocumentVariableEventArgs& args);
  // The document variables, owned by the model.
  DocumentVariableCollection& Variables() const { return *variables_; }

  // Mail merge: the document's settings and the data set adapter. A new data source, or
  // showing merged data on or off, updates the fields.
  MailMergeProperties& GetMailMergeProperties() const { return *mailMergeProperties_; }
  RichTextDataControllerAdapter& MailMergeDataController() const {
    return *mailMergeDataController_;
  }
  MailMergeDataMode GetMailMergeDataMode() const;
  // The data set's column names when it is ready, else none.
  MergeFieldNameList GetDatabaseFieldNames() const;
  MailMergeStartedEvent OnMailMergeStarted;
  MailMergeRecordStartedEvent OnMailMergeRecordStarted;
  MailMergeRecordFinishedEvent OnMailMergeRecordFinished;
  MailMergeFinishedEvent OnMailMergeFinished;
  MailMergeGetTargetDocumentEvent OnMailMergeGetTargetDocument;
  // True (go on) without a handler, else the negation of Cancel.
  bool RaiseMailMergeStarted(MailMergeStartedEventArgs& args);
  bool RaiseMailMergeRecordStarted(MailMergeRecordStartedEventArgs& args);
  bool RaiseMailMergeRecordFinished(MailMergeRecordFinishedEventArgs& args);
  void RaiseMailMergeFinished(MailMergeFinishedEventArgs& args);
  void RaiseMailMergeGetTargetDocument(MailMergeGetTargetDocumentEventArgs& args);

  // The caret stands alone in the empty paragraph that closes a cell right after a
  // nested table (laid out with at most one box).
  bool ShouldFormatSpecialEmptyParagraph() const;
  static bool IsSpecialEmptyParagraphAfterInnerTable(const Paragraph& paragraph,
                                                     const TableCell* cell);
  // The registered autocorrect service's correction at the caret, when it has one.
  void PerformAutoCorrect();

  // The active story laid out again from the run on, the cached layout of its paragraphs
  // dropped up to the end run (INT32_MAX: the story's end); every story of the list from its
  // start.
  void InvalidateDocumentLayoutFrom(int32_t runIndex, int32_t endRunIndex = INT32_MAX);
  void ResetAdditionalPieceTablesParagraphs(const std::vector<CustomPieceTable*>& pieceTables);
  // Nested suspension of syntax highlighting (never below 0); a forced highlight is a batch
  // of its own that does not by itself count as a content change.
  void SuspendSyntaxHighlight() { ++syntaxHighlightSuspendCount_; }
  void ResumeSyntaxHighlight();
  bool SyntaxHighlightSuspended() const { return syntaxHighlightSuspendCount_ > 0; }
  virtual void ForceSyntaxHighlight();
  // Not supported: the not-implemented error ("Not implemented").
  void PerformSyntaxHighlight();
  BorderInfo* GetEmptyTopBorder();
  BorderInfo* GetEmptyBottomBorder();

  // The record of the floating-object anchor inserted last, reset to the story first when it
  // belonged to another one.
  void ForgetHistoryItems(const std::function<bool(const HistoryItem*)>& freed) override;
  LastInsertedFloatingObjectAnchorRunInfo& GetLastInsertedFloatingObjectAnchorRunInfo(
      SimplePieceTable* pieceTable);

  // The bookmarks of every referenced story, in story order (hidden ones when asked).
  BookmarkList GetBookmarks(bool includeHiddenBookmarks);
  // The active section while a header or footer is edited, else the section holding the
  // selection's end (null when none does).
  Section* GetActiveSectionBySelectionEnd();
  // A caret (one empty interval) in the paragraph's story between its start and its end.
  bool IsCursorInParagraph(const SimpleParagraph& paragraph) const;
  // The plain text of the active selection item, of the runs its story's visible-text filter
  // shows; empty for an empty selection.
  String GetSelectionText() const;
  // No visible run with selected characters, from the selection's start run on, is other
  // than text.
  bool IsTextSelectedOnly() const;

  // Sections entering and leaving, hyperlink data of fields, readers meeting a bad file and
  // importers about to read.
  void OnSectionInserted(int32_t sectionIndex) override;
  void OnSectionRemoved(int32_t sectionIndex) override;
  void RaiseHyperlinkInfoInserted(SimplePieceTable* pieceTable, int32_t fieldIndex) override;
  void RaiseHyperlinkInfoDeleted(SimplePieceTable* pieceTable, int32_t fieldIndex) override;
  void RaiseInvalidFormatException(const std::exception& e);
  void RaiseBeforeImport(RichTextDocumentFormat format, DocumentImporterOptions* options);
  core::Event<void*, SectionEventArgs&> OnSectionInsertedEvent;
  core::Event<void*, SectionEventArgs&> OnSectionRemovedEvent;
  core::Event<void*, HyperlinkInfoEventArgs&> OnHyperlinkInfoInserted;
  core::Event<void*, HyperlinkInfoEventArgs&> OnHyperlinkInfoDeleted;
  core::Event<void*, RichTextInvalidFormatExceptionEventArgs&> OnInvalidFormatException;
  core::Event<void*, BeforeImportEventArgs&> OnBeforeImport;

  // The batch and content events (raised only with a handler attached).
  Event OnBeginDocumentUpdate;
  Event OnBeforeEndDocumentUpdate;
  Event OnEndDocumentUpdate;
  Event OnAfterEndDocumentUpdate;
  Event OnInnerDocumentCleared;
  Event OnDocumentCleared;
  Event OnInnerContentChanged;
  Event OnContentChanged;
  Event OnModifiedChanged;

  // The option groups, created with the model and freed with it.
  DocumentCapabilitiesOptions* DocumentCapabilities() const;
  // What the capabilities allow of lists, hyperlinks and pictures (the readers and writers
  // ask).
  bool IsNumberingAllowed() const;
  bool IsMultilevelNumberingAllowed() const;
  bool IsBulletedNumberingAllowed() const;
  bool IsSimpleNumberingAllowed() const;
  bool IsOnlyBulletedNumberingAllowed() const;
  bool IsOnlySimpleNumberingAllowed() const;
  bool IsHyperlinksAllowed() const;
  bool IsInlinePicturesAllowed() const;
  // A section break at the position of the main story (one undo step).
  void InsertSection(int32_t logPosition, bool forceVisible);
  // The section's columns differ from the document's default columns in equal width,
  // count, spacing or the separator line, so a writer stores them.
  bool SectionColumnsDifferFromDefault(const Section& section) const;
  wp::FormattingMarkVisibilityOptions& GetFormattingMarkVisibilityOptions() const;
  RichTextEditingOptions& EditingOptions() const { return *editingOptions_; }
  CopyPasteOptions& GetCopyPasteOptions() const { return *copyPasteOptions_; }
  DataFormatOptions& ClipboardFormatOptions() const { return *clipboardFormatOptions_; }
  FieldOptions& GetFieldOptions() const { return *fieldOptions_; }
  RichTextMailMergeOptions& MailMergeOptions() const { return *mailMergeOptions_; }
  DocumentSaveOptions& GetDocumentSaveOptions() const { return *documentSaveOptions_; }
  RichTextLayoutOptions& LayoutOptions() const { return *layoutOptions_; }
  RichTextDocumentImportOptions& DocumentImportOptions() const { return *documentImportOptions_; }
  RichTextDocumentExportOptions& DocumentExportOptions() const { return *documentExportOptions_; }
  BookmarkOptions& GetBookmarkOptions() const { return *bookmarkOptions_; }
  RangePermissionOptions& GetRangePermissionOptions() const { return *rangePermissionOptions_; }
  DocumentSearchOptions& SearchOptions() const { return *searchOptions_; }
  AuthenticationOptions& GetAuthenticationOptions() const { return *authenticationOptions_; }
  TableOptions& GetTableOptions() const { return *tableOptions_; }
  AutoCorrectOptions& GetAutoCorrectOptions() const { return *autoCorrectOptions_; }
  RichTextBehaviorOptions& BehaviorOptions() const { return *behaviorOptions_; }
  PrintingOptions& GetPrintingOptions() const { return *printingOptions_; }
  SpellCheckerOptions& GetSpellCheckerOptions() const { return *spellCheckerOptions_; }
  // The borders offered for table cells and for floating objects; the current item is the
  // one the border pickers chose.
  BorderInfoRepository& TableBorderInfoRepository() const { return *tableBorderInfoRepository_; }
  BorderInfoRepository& FloatingObjectBorderInfoRepository() const {
    return *floatingObjectBorderInfoRepository_;
  }

  // The document's protection settings, created with the model.
  DocumentProtectionProperties& ProtectionProperties() const { return *protectionProperties_; }
  // The document-wide settings and the package password, made anew with every cache set.
  // A settings change concerns the whole document.
  DocumentSettings& GetDocumentSettings() const { return *documentSettings_; }
  DocumentEncryptionProperties& EncryptionProperties() const { return *encryptionProperties_; }
  // What the reader of the file the document came from skipped of its content (comments,
  // charts and the like), emptied with the settings.
  core::DroppedContent& GetDroppedContent() { return droppedContent_; }
  const core::DroppedContent& GetDroppedContent() const { return droppedContent_; }
  // The margins of a web page's body, made anew with the settings.
  wp::WebSettings& GetWebSettings() { return webSettings_; }
  const wp::WebSettings& GetWebSettings() const { return webSettings_; }
  Event OnPageBackgroundChanged;

  // The story being edited: the main story, or a header or footer of the active section.
  CustomPieceTable* GetActivePieceTableCore() override { return activePieceTable_; }
  // -1 when the active story is no header or footer.
  int32_t ActiveSectionIndex() const { return activeSectionIndex_; }
  // Null when the index is negative.
  Section* ActiveSection() const;
  // Inside one batch: the story (and section) become active, a normal selection over the
  // story follows and the whole document is redrawn. The argument error naming "section"
  // for the main story with a section; naming "pieceTable" for a header or footer story
  // that is none of the section's own objects, or that comes without a section.
  void SetActivePieceTable(CustomPieceTable* pieceTable) override;
  void SetActivePieceTable(CustomPieceTable* pieceTable, Section* section);
  // The full selection (null only while a caller installed a simple one).
  wp::Selection* GetSelection() const;
  // A new selection over the active story; an empty one over the main story.
  void SwitchToNormalSelection();
  void SwitchToEmptySelection();
  // Inside a batch, the deferred changes take the new selection's state.
  void SwitchToSelectionCore(std::unique_ptr<SimpleSelection> selection) override;
  // Protection is enforced and read-only.
  bool IsDocumentProtectionEnabled() const override;
  // Protection (story/document_protection.cpp). Each change is one update batch. With a
  // password: SHA-1 over 100,000 rounds with 16 random salt bytes (1 to 255), the legacy
  // key and the OpenDocument hash; without one every hash is cleared.
  void EnforceDocumentProtection(const String& password);
  // True when no hash is stored at all; otherwise the hash the document's save format
  // prefers, falling back to any other one stored. A wrong password never raises.
  virtual bool CheckDocumentProtectionPassword(const String& password);
  // Same length and bytes; an empty expected hash never matches.
  virtual bool CheckPasswordHash(const std::vector<uint8_t>& hash,
                                 const std::vector<uint8_t>& expectedHash);
  // False (nothing changed) for a wrong password.
  bool RemoveDocumentProtection(const String& password);
  // Protection off; its type, salt and hashes stay stored.
  void ForceRemoveDocumentProtection();
  // The main story may be edited over all of the section's paragraphs.
  bool CanEditSection(const Section& section);
  bool CheckDocumentProtectionPasswordCore(const String& password);
  bool CheckRtfDocumentProtectionPassword(const String& password);
  bool CheckOpenXmlDocumentProtectionPassword(const String& password);
  bool CheckOpenOfficeDocumentProtectionPassword(const String& password);
  bool CheckLegacyDocumentProtectionPassword(const String& password);
  // The document's default table, cell and row formatting: default values with every use
  // bit set, bound to the main story; made anew with every cache set.
  TableProperties& GetDefaultTableProperties() override { return *defaultTableProperties_; }
  TableCellProperties& GetDefaultTableCellProperties() override {
    return *defaultTableCellProperties_;
  }
  TableRowProperties& GetDefaultTableRowProperties() override {
    return *defaultTableRowProperties_;
  }
  // Every header and footer object of the document (sections hold indexes into them).
  HeaderCollection& Headers() const { return *headers_; }
  FooterCollection& Footers() const { return *footers_; }
  // The main story, then each section's header and footer stories (each once), then the
  // notes' stories.
  std::vector<CustomPieceTable*> GetPieceTables(bool includeUnreferenced) override;
  // The notes of the document, in order (each owns its story).
  FootNoteCollection& FootNotes() const { return *footNotes_; }
  EndNoteCollection& EndNotes() const { return *endNotes_; }
  // A full section (with its settings) over no paragraphs yet.
  std::unique_ptr<CustomSection> CreateSection() override;

  ITableStylesContainer* GetTableStylesContainer() override { return this; }
  IDefaultTablePropertiesContainer* GetDefaultTablePropertiesContainer() override { return this; }

  // The behaviour options' UseFontSubstitution.
  bool GetUseFontSubstitution() const override;

  // The actions of the change type for the runs; nothing for None.
  void ApplyChanges(CustomPieceTable* pieceTable, DocumentModelChangeType changeType,
                    int32_t startRunIndex, int32_t endRunIndex) override;
  // Collected by the batch's deferred changes (a batch of its own outside one); an empty
  // set does nothing.
  void ApplyChangesCore(CustomPieceTable* pieceTable, DocumentModelChangeActions actions,
                        int32_t startRunIndex, int32_t endRunIndex) override;
  // The whole active story laid out and drawn again.
  void InvalidateDocumentLayout();
  // A dragged floating object's anchor is about to move from one log position of the story
  // to another; a hook for models that track anchors (nothing here).
  virtual void BeforeFloatingObjectDrop(int32_t /*oldLogPosition*/, int32_t /*newLogPosition*/,
                                        CustomPieceTable* /*pieceTable*/) {}
  // The argument errors for "logPositionStart" (negative) and "length" (below 1); else, in
  // one history transaction, the modifier for each section from the one holding the start
  // to the one holding the last character.
  void ApplySectionFormatting(int32_t logPositionStart, int32_t length,
                              SectionPropertyModifierBase* modifier) override;
  std::unique_ptr<CustomPieceTable> CreatePieceTable(ContentTypeBase* contentType) override;
  // The first section whose last paragraph is not before the paragraph (binary search); the
  // section count beyond the last section.
  int32_t LookupSectionIndexByParagraphIndex(int32_t paragraphIndex) override;

  // The stories' structure notifications, forwarded in this order to the deferred changes,
  // the internal text interface, the selection (when it listens) and the search context;
  // nothing is forwarded in set-content mode, but paragraph changes of the main story
  // always move the sections' paragraph ranges.
  void OnParagraphInserted(CustomPieceTable* pieceTable, int32_t sectionIndex,
                           int32_t paragraphIndex, int32_t runIndex, TableCell* cell,
                           bool isParagraphMerged, int32_t actualParagraphIndex,
                           int32_t historyNotificationId) override;
  void OnParagraphRemoved(CustomPieceTable* pieceTable, int32_t sectionIndex,
                          int32_t paragraphIndex, int32_t runIndex,
                          int32_t historyNotificationId) override;
  void OnParagraphMerged(CustomPieceTable* pieceTable, int32_t sectionIndex, int32_t paragraphIndex,
                         int32_t runIndex, int32_t historyNotificationId) override;
  void OnRunInserted(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t newRunIndex,
                     int32_t length, int32_t historyNotificationId) override;
  void OnRunRemoved(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t runIndex,
                    int32_t length, int32_t historyNotificationId) override;
  void OnRunSplit(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t runIndex,
                  int32_t splitOffset) override;
  void OnRunJoined(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t joinedRunIndex,
                   int32_t splitOffset, int32_t tailRunLength) override;
  void OnRunMerged(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t runIndex,
                   int32_t deltaRunLength) override;
  void OnRunUnmerged(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t runIndex,
                     int32_t deltaRunLength) override;
  void OnFieldRemoved(CustomPieceTable* pieceTable, int32_t fieldIndex) override;
  void OnFieldInserted(CustomPieceTable* pieceTable, int32_t fieldIndex) override;
  void OnBeginMultipleRunSplit(CustomPieceTable* pieceTable) override;
  void OnEndMultipleRunSplit(CustomPieceTable* pieceTable) override;

  AbstractNumberingListCollection& AbstractNumberingLists() const {
    return *abstractNumberingLists_;
  }
  NumberingListCollection& NumberingLists() const { return *numberingLists_; }
  NumberingListStyleCollection& NumberingListStyles() const { return *numberingListStyles_; }
  // The table and table cell styles, made anew with the other styles.
  TableStyleCollection& TableStyles() override { return *tableStyles_; }
  TableCellStyleCollection& TableCellStyles() override { return *tableCellStyles_; }
  AbstractNumberingListIdProvider& GetAbstractNumberingListIdProvider() const {
    return *abstractNumberingListIdProvider_;
  }
  NumberingListIdProvider& GetNumberingListIdProvider() const { return *numberingListIdProvider_; }

  // Appends the list through an undoable item on the active story (one model update).
  void AddAbstractNumberingListUsingHistory(std::unique_ptr<AbstractNumberingList> list);
  void AddNumberingListUsingHistory(std::unique_ptr<NumberingList> list);
  // Frees this model's first numbering list when the given collection is not empty.
  void DeleteDefaultNumberingList(const NumberingListCollection& numberingLists);
  // Numbering list `index` gains or loses a paragraph; nothing for a negative index.
  void NotifyNumberingListParagraphAdded(int32_t index) override;
  void NotifyNumberingListParagraphRemoved(int32_t index) override;
  std::unique_ptr<NumberingListCountersCalculator> CreateNumberingListCountersCalculator(
      AbstractNumberingList* list);

  // The transfer of lists into another full model (content copied there keeps its lists):
  // the target's index of the abstract list with the same id as the one behind source
  // numbering list `sourceListIndex`, a copy added there undoably when none is.
  int32_t GetAbstractNumberingListIndex(DocumentModel* target, int32_t sourceListIndex);
  // The target's index of a numbering list over that abstract list with the same start
  // overrides (searched up to `maxNumberingListIndex`), a copy added there undoably when
  // none is; -1 when the target is no full model.
  int32_t GetNumberingListIndex(CustomDocumentModel* target, int32_t sourceListIndex,
                                int32_t maxNumberingListIndex) override;

 protected:
  std::unique_ptr<CustomDocumentModelDeferredChanges> CreateDeferredChanges() override;
  // The internal text interface and the search context, made when the model is built.
  virtual std::unique_ptr<CustomInternalAPI> CreateInternalAPI();
  virtual std::unique_ptr<wp::SearchContext> CreateSearchContext();
  // The base, the import and export services, then the internal text interface and the
  // search context.
  void Initialize() override;
  virtual void AddServices();
  virtual void InheritDataServices(DocumentModel& /*documentModel*/) {}
  virtual void InheritUriProviderService(DocumentModel& /*documentModel*/) {}
  // The base (converters, event), then every story's runs drop their font-cache indexes
  // and the paragraphs are reset.
  void OnLayoutUnitChanged() override;
  // Background work queued for the UI thread on the model's behalf is withdrawn first, so
  // none of it runs against freed objects; then the base.
  void DisposeCore() override;
  // The begin event, then the base (deferred changes, history transaction).
  void OnFirstBeginUpdate() override;
  // Runs split by character set, the content-changed action, the before-end event, the
  // history transaction ended, the changed paragraphs reset, the end events, the deferred
  // changes freed (also when a handler raises).
  void OnLastEndUpdateCore() override;
  // A completed operation: the inner event, then the content event (outside a batch) or
  // the content-changed action (inside one).
  void OnHistoryOperationCompleted(void* sender, EventArgs& args) override;
  void OnHistoryModifiedChanged(void* sender, EventArgs& args) override;
  // The line-number run goes before the paragraph it stands on.
  void BeforeClearDocument() override;
  // The first paragraph of the main story, the first section and the line-number run.
  void AfterClearDocument() override;
  void CreateDocumentSettings() override;
  std::unique_ptr<CustomDocumentCache> CreateDocumentCache() override;
  std::unique_ptr<ContentTypeBase> CreateMainContentType() override;
  void CreateDocumentObjects() override;
  void DestroyDocumentObjects() override;
  // The base, then both id providers reset and the lists cleared.
  void ClearDocumentContent() override;
  // The base's styles, then the numbering, table and table cell styles.
  void CreateStyles() override;
  std::unique_ptr<CustomDocumentCapabilitiesOptions> CreateDocumentCapabilitiesOptions() override;
  std::unique_ptr<SimpleFormattingMarkVisibilityOptions> CreateFormattingMarkVisibilityOptions()
      override;
  // The base's capabilities and formatting marks, then the eighteen groups.
  void CreateOptions() override;
  // The base's, then the layout and table options.
  void SubscribeOptionsEvents() override;

 private:
  void CreateAbstractNumberingList(DocumentModel* target, int32_t numberingListId,
                                   int32_t sourceListIndex);
  static bool CheckIsOverrideEquals(NumberingList& target, NumberingList& source);
  // A change of how tables meet the margins lays the whole document out again.
  void OnLayoutOptionsChanged(const RichTextOptionsActions& actions);
  // A change of the grid lines refreshes hidden text and the layout.
  void OnTableOptionsChanged(const RichTextOptionsActions& actions);
  void DestroyOptions();
  void CreateDefaultTableProperties();
  // The selection as a structure listener, when it is one.
  IDocumentModelStructureChangedListener* SelectionListener() const;
  // A numbering style whose list leads back to it through style references would make
  // level lookups run in a circle: the list met twice takes its reference as its link.
  void RepairNumberingStyleChains();
  void ResetParagraphsOnLastEndUpdate(const DocumentModelDeferredChanges& changes);
  // Fills what the stories fill on read (the bookmarks' and range permissions' owed moves,
  // the bookmark name index, the permissions' boundaries) at a batch's end.
  void FillValuesForReaders();
  // Inside set-content mode and outside the field update.
  bool ForwardsStructureChanges() const;
  void SetActivePieceTableCore(CustomPieceTable* pieceTable, Section* section);
  void UnwrapFieldsWhenDisabled(PieceTable& pieceTable);
  void CreateMailMergeObjects();
  void OnMailMergeDataSourceChanged();
  // With a selection change among the actions, the special empty paragraph the caret
  // enters (or left) is laid out again.
  void FormatSpecialEmptyParagraph(const DocumentModelDeferredChanges& changes);

  std::unique_ptr<RichTextEditingOptions> editingOptions_;
  std::unique_ptr<CopyPasteOptions> copyPasteOptions_;
  std::unique_ptr<DataFormatOptions> clipboardFormatOptions_;
  std::unique_ptr<FieldOptions> fieldOptions_;
  std::unique_ptr<RichTextMailMergeOptions> mailMergeOptions_;
  std::unique_ptr<DocumentVariableCollection> variables_;
  std::unique_ptr<DocumentSaveOptions> documentSaveOptions_;
  std::unique_ptr<RichTextLayoutOptions> layoutOptions_;
  std::unique_ptr<RichTextDocumentImportOptions> documentImportOptions_;
  std::unique_ptr<RichTextDocumentExportOptions> documentExportOptions_;
  std::unique_ptr<BookmarkOptions> bookmarkOptions_;
  std::unique_ptr<RangePermissionOptions> rangePermissionOptions_;
  std::unique_ptr<DocumentSearchOptions> searchOptions_;
  std::unique_ptr<AuthenticationOptions> authenticationOptions_;
  std::unique_ptr<TableOptions> tableOptions_;
  std::unique_ptr<AutoCorrectOptions> autoCorrectOptions_;
  std::unique_ptr<RichTextBehaviorOptions> behaviorOptions_;
  std::unique_ptr<PrintingOptions> printingOptions_;
  std::unique_ptr<SpellCheckerOptions> spellCheckerOptions_;
  std::unique_ptr<BorderInfoRepository> tableBorderInfoRepository_;
  std::unique_ptr<BorderInfoRepository> floatingObjectBorderInfoRepository_;
  uint64_t layoutOptionsToken_ = 0;
  uint64_t tableOptionsToken_ = 0;

  std::unique_ptr<DocumentProtectionProperties> protectionProperties_;
  std::unique_ptr<DocumentSettings> documentSettings_;
  std::unique_ptr<DocumentEncryptionProperties> encryptionProperties_;
  wp::WebSettings webSettings_;
  core::DroppedContent droppedContent_;
  CustomPieceTable* activePieceTable_ = nullptr;
  std::unique_ptr<MailMergeProperties> mailMergeProperties_;
  std::unique_ptr<RichTextDataControllerAdapter> mailMergeDataController_;
  // Registered as the field and mail-merge data service; reads mailMergeDataController_.
  std::shared_ptr<MailMergeDataService> mailMergeDataService_;
  ExtendedProperties extendedDocumentProperties_;
  bool fieldResultModel_ = false;
  bool intermediateModel_ = false;
  bool shouldApplyAppearanceProperties_ = false;
  bool disableCheckDocumentModelIntegrity_ = false;
  bool isLastSelectionInEmptySpecialParagraph_ = false;
  int32_t specialEmptyParagraphRunIndex_ = -1;
  int32_t syntaxHighlightSuspendCount_ = 0;
  int32_t activeSectionIndex_ = -1;
  std::unique_ptr<TableProperties> defaultTableProperties_;
  std::unique_ptr<TableCellProperties> defaultTableCellProperties_;
  std::unique_ptr<TableRowProperties> defaultTableRowProperties_;
  std::unique_ptr<LastInsertedFloatingObjectAnchorRunInfo> lastInsertedFloatingObjectAnchorRunInfo_;
  std::unique_ptr<HeaderCollection> headers_;
  std::unique_ptr<FooterCollection> footers_;
  std::unique_ptr<FootNoteCollection> footNotes_;
  std::unique_ptr<EndNoteCollection> endNotes_;
  std::unique_ptr<NumberingListStyleCollection> numberingListStyles_;
  std::unique_ptr<TableStyleCollection> tableStyles_;
  std::unique_ptr<TableCellStyleCollection> tableCellStyles_;
  std::unique_ptr<AbstractNumberingListIdProvider> abstractNumberingListIdProvider_;
  std::unique_ptr<AbstractNumberingListCollection> abstractNumberingLists_;
  std::unique_ptr<NumberingListIdProvider> numberingListIdProvider_;
  std::unique_ptr<NumberingListCollection> numberingLists_;
  std::unique_ptr<CustomInternalAPI> internalApi_;
  std::unique_ptr<wp::SearchContext> searchContext_;
  wp::SearchParameters searchParameters_;
  std::unique_ptr<LineNumberCommonRun> lineNumberRun_;
  bool suppressFieldsChangeNotification_ = false;
  core::String documentFileName_;
  RichTextDocumentFormat documentFormat_ = RichTextDocumentFormat::Undefined;
};

}  // namespace qv::wp
