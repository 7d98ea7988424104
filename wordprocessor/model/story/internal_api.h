// The document's internal text interface: the whole document read or replaced as plain
// text, RTF, HTML, DOCX or DOC bytes through the model's readers and writers (cached until
// the content changes); the loads and saves of each format with explicit options; the
// HTML reader and writer factories and the unit converters of the programmatic interface;
// and the positions that interface registers, which follow every paragraph and run change
// of the document and are forgotten when the content is replaced. Paragraph, section,
// field and hyperlink changes are raised again as the interface's own events.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/event.h"
#include "core/strings.h"
#include "wordprocessor/model/base/change_actions.h"
#include "wordprocessor/model/base/import_export_services.h"
#include "wordprocessor/model/story/structure_changed_listener.h"
#include "wordprocessor/model/units/ui_units.h"
#include "wordprocessor/model/units/utils_types.h"

namespace qv::core {
class Stream;
}

namespace qv::platform::text {
class Encoding;
}

namespace qv::wp {

class ChunkedStringBuilder;
class DocDocumentExporterOptions;
class DocDocumentImporterOptions;
class DocumentModel;
class DocumentModelPositionAnchor;
class HtmlDocumentExporterOptions;
class HtmlDocumentImporterOptions;
class HyperlinkInfoEventArgs;
class OpenXmlDocumentExporterOptions;
class OpenXmlDocumentImporterOptions;
class PlainTextDocumentExporterOptions;
class PositionAnchorOrder;
class PlainTextDocumentImporterOptions;
class RtfDocumentExporterOptions;
class RtfDocumentImporterOptions;
class SectionEventArgs;
class UnitConverter;

// A paragraph of a story was inserted, removed or merged with the next.
class ParagraphEventArgs : public EventArgs {
 public:
  ParagraphEventArgs(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t sectionIndex)
      : pieceTable_(pieceTable), paragraphIndex_(paragraphIndex), sectionIndex_(sectionIndex) {}
  CustomPieceTable* PieceTable() const { return pieceTable_; }
  int32_t ParagraphIndex() const { return paragraphIndex_; }
  int32_t SectionIndex() const { return sectionIndex_; }

 private:
  CustomPieceTable* pieceTable_;
  int32_t paragraphIndex_;
  int32_t sectionIndex_;
};

// A field of a story was inserted or removed.
class FieldEventArgs : public EventArgs {
 public:
  FieldEventArgs(CustomPieceTable* pieceTable, int32_t fieldIndex)
      : pieceTable_(pieceTable), fieldIndex_(fieldIndex) {}
  CustomPieceTable* PieceTable() const { return pieceTable_; }
  int32_t FieldIndex() const { return fieldIndex_; }

 private:
  CustomPieceTable* pieceTable_;
  int32_t fieldIndex_;
};

using ParagraphEvent = core::Event<void*, ParagraphEventArgs&>;
using FieldEvent = core::Event<void*, FieldEventArgs&>;

// What the document server, the editor, the clipboard and the programmatic interface use.
// Null options ask a getter for the model's stored options and the export events.
class CustomInternalAPI : public DocumentModelStructureChangedListenerBase {
 public:
  // Forgets every registered anchor.
  virtual void OnBeginSetContent() = 0;
  virtual core::String HtmlText() = 0;
  virtual void SetHtmlText(const core::String& value) = 0;
  virtual core::String Text() = 0;
  virtual void SetText(const core::String& value) = 0;
  virtual core::String RtfText() = 0;
  virtual void SetRtfText(const core::String& value) = 0;
  virtual bool Modified() const = 0;
  virtual void SetModified(bool value) = 0;
  // The assigned factory, else the interface itself (then not owned by the pointer).
  virtual std::shared_ptr<IDocumentExporterFactory> ExporterFactory() = 0;
  virtual std::shared_ptr<IDocumentImporterFactory> ImporterFactory() = 0;
  virtual void SetExporterFactory(std::shared_ptr<IDocumentExporterFactory> value) = 0;
  virtual void SetImporterFactory(std::shared_ptr<IDocumentImporterFactory> value) = 0;
  // The converter between the unit and model units, owned by the interface.
  virtual UnitConverter* GetConverter(RichTextDocumentUnit index) const = 0;
  UnitConverter* UnitConverters(RichTextDocumentUnit index) const { return GetConverter(index); }
  virtual void RegisterAnchor(DocumentModelPositionAnchor* anchor) = 0;
  virtual void UnregisterAnchor(DocumentModelPositionAnchor* anchor) = 0;
  virtual void CreateNewDocument() = 0;
  virtual core::String GetDocumentRtfContent(RtfDocumentExporterOptions* options,
                                             bool lastParagraphRunNotSelected,
                                             bool keepFieldCodeViewState,
                                             bool forceRaiseBeforeExport,
                                             bool forceRaiseAfterExport) = 0;
  // The RTF's bytes as the writer wrote them, without a byte-order mark, and their encoding;
  // GetDocumentRtfContent is their text.
  virtual std::vector<uint8_t> GetDocumentRtfBytes(RtfDocumentExporterOptions* options,
                                                   bool lastParagraphRunNotSelected,
                                                   bool keepFieldCodeViewState,
                                                   bool forceRaiseBeforeExport,
                                                   bool forceRaiseAfterExport,
                                                   const platform::text::Encoding** encoding) = 0;
  virtual core::String GetDocumentPlainTextContent(PlainTextDocumentExporterOptions* options) = 0;
  // The same text in UTF-8 (the clipboard's form).
  virtual std::vector<uint8_t> GetDocumentPlainTextUtf8(
      PlainTextDocumentExporterOptions* options) = 0;
  virtual std::vector<uint8_t> GetDocumentOpenXmlContent(
      OpenXmlDocumentExporterOptions* options) = 0;
  virtual std::vector<uint8_t> GetDocumentDocContent(DocDocumentExporterOptions* options) = 0;
  virtual void LoadDocumentRtfContent(core::Stream& stream,
                                      RtfDocumentImporterOptions& options) = 0;
  virtual void LoadDocumentPlainTextContent(core::Stream& stream,
                                            PlainTextDocumentImporterOptions& options) = 0;
  virtual void SaveDocumentPlainTextContent(core::Stream& stream,
                                            PlainTextDocumentExporterOptions& options) = 0;
  virtual void SaveDocumentRtfContent(core::Stream& stream,
                                      RtfDocumentExporterOptions& options) = 0;
  virtual void LoadDocumentOpenXmlContent(core::Stream& stream,
                                          OpenXmlDocumentImporterOptions& options) = 0;
  virtual void SaveDocumentOpenXmlContent(core::Stream& stream,
                                          OpenXmlDocumentExporterOptions& options) = 0;
  virtual void LoadDocumentHtmlContent(core::Stream& stream,
                                       HtmlDocumentImporterOptions& options) = 0;
  virtual void SaveDocumentHtmlContent(core::Stream& stream,
                                       HtmlDocumentExporterOptions& options) = 0;
  virtual void LoadDocumentDocContent(core::Stream& stream,
                                      DocDocumentImporterOptions& options) = 0;
  virtual void SaveDocumentDocContent(core::Stream& stream,
                                      DocDocumentExporterOptions& options) = 0;

  core::String GetDocumentRtfContent() {
    return GetDocumentRtfContent(nullptr, false, false, false, false);
  }
  core::String GetDocumentPlainTextContent() { return GetDocumentPlainTextContent(nullptr); }
  std::vector<uint8_t> GetDocumentOpenXmlContent() { return GetDocumentOpenXmlContent(nullptr); }
  std::vector<uint8_t> GetDocumentDocContent() { return GetDocumentDocContent(nullptr); }
};

// Refers to the model and the anchors without owning them.
class InternalAPI : public CustomInternalAPI,
                    public IDocumentImporterFactory,
                    public IDocumentExporterFactory {
 public:
  // Subscribes to the model's content, update-end, section and hyperlink events.
  explicit InternalAPI(DocumentModel* documentModel);
  ~InternalAPI() override;
  InternalAPI(const InternalAPI&) = delete;
  InternalAPI& operator=(const InternalAPI&) = delete;

  using CustomInternalAPI::GetDocumentDocContent;
  using CustomInternalAPI::GetDocumentOpenXmlContent;
  using CustomInternalAPI::GetDocumentPlainTextContent;
  using CustomInternalAPI::GetDocumentRtfContent;

  // The document in each format: the cached value, else a new export (then cached).
  core::String Text() override;
  core::String RtfText() override;
  core::String HtmlText() override;
  std::vector<uint8_t> OpenXmlBytes();
  std::vector<uint8_t> DocBytes();
  // Replace the document unless the cache already holds the value. An empty RTF, HTML
  // or byte array clears the document through Text. While loading, only the
  // replaced-document check listens to the model and progress reporting is suspended; both
  // return to normal whatever the load did.
  void SetText(const core::String& value) override;
  void SetRtfText(const core::String& value) override;
  void SetHtmlText(const core::String& value) override;
  void SetOpenXmlBytes(const std::vector<uint8_t>& value);
  void SetDocBytes(const std::vector<uint8_t>& value);
  bool Modified() const override;
  void SetModified(bool value) override;

  std::shared_ptr<IDocumentExporterFactory> ExporterFactory() override;
  std::shared_ptr<IDocumentImporterFactory> ImporterFactory() override;
  void SetExporterFactory(std::shared_ptr<IDocumentExporterFactory> value) override {
    exporterFactory_ = std::move(value);
  }
  void SetImporterFactory(std::shared_ptr<IDocumentImporterFactory> value) override {
    importerFactory_ = std::move(value);
  }
  // The program's HTML reader and writer (null while none is registered).
  std::shared_ptr<IDocumentImporter> CreateHtmlImporter(DocumentModel* documentModel,
                                                        DocumentImporterOptions* options) override;
  std::shared_ptr<IDocumentExporter> CreateHtmlExporter(DocumentModel* documentModel,
                                                        DocumentExporterOptions* options) override;
  // RichTextArgumentException for a value outside the five units.
  UnitConverter* GetConverter(RichTextDocumentUnit index) const override;

  // Exports of the model itself. With null options the format's options are made from
  // the model's stored ones and the before- and after-export events are raised; with given
  // options neither is (the saves raise them), except as the RTF flags force. An
  // unregistered writer gives an empty result.
  core::String GetDocumentPlainTextContent(PlainTextDocumentExporterOptions* options) override;
  std::vector<uint8_t> GetDocumentPlainTextUtf8(PlainTextDocumentExporterOptions* options) override;
  core::String GetDocumentRtfContent(RtfDocumentExporterOptions* options,
                                     bool lastParagraphRunNotSelected, bool keepFieldCodeViewState,
                                     bool forceRaiseBeforeExport,
                                     bool forceRaiseAfterExport) override;
  std::vector<uint8_t> GetDocumentRtfBytes(RtfDocumentExporterOptions* options,
                                           bool lastParagraphRunNotSelected,
                                           bool keepFieldCodeViewState, bool forceRaiseBeforeExport,
                                           bool forceRaiseAfterExport,
                                           const platform::text::Encoding** encoding) override;
  std::vector<uint8_t> GetDocumentOpenXmlContent(OpenXmlDocumentExporterOptions* options) override;
  std::vector<uint8_t> GetDocumentDocContent(DocDocumentExporterOptions* options) override;
  // With null options the fresh ones export CSS as a style sheet; the before-export
  // event is raised once.
  core::String GetDocumentHtmlContent(HtmlDocumentExporterOptions* options);
  core::String GetDocumentHtmlContent() { return GetDocumentHtmlContent(nullptr); }

  // Each raises the before-export event, writes and raises the after-export event. Plain
  // text starts with the encoding's byte-order mark when the options ask for one; RTF is
  // written in the options' encoding without one.
  void SaveDocumentPlainTextContent(core::Stream& stream,
                                    PlainTextDocumentExporterOptions& options) override;
  void SaveDocumentRtfContent(core::Stream& stream, RtfDocumentExporterOptions& options) override;
  void SaveDocumentOpenXmlContent(core::Stream& stream,
                                  OpenXmlDocumentExporterOptions& options) override;
  void SaveDocumentHtmlContent(core::Stream& stream, HtmlDocumentExporterOptions& options) override;
  void SaveDocumentDocContent(core::Stream& stream, DocDocumentExporterOptions& options) override;

  // The one-argument forms make the format's options from the model's stored ones and
  // raise the before-import event; the two-argument forms load with the given options.
  void SetDocumentPlainTextContent(const core::String& text);
  void SetDocumentPlainTextContent(const core::String& text,
                                   PlainTextDocumentImporterOptions& options);
  void SetDocumentRtfContent(const core::String& rtf);
  void SetDocumentRtfContent(const core::String& rtf, RtfDocumentImporterOptions& options);
  // The fresh options ignore the page's own charset and do not guess an encoding: the text
  // is already decoded.
  void SetDocumentHtmlContent(const core::String& content);
  void SetDocumentHtmlContent(const core::String& content, HtmlDocumentImporterOptions& options);
  void SetDocumentOpenXmlContent(const std::vector<uint8_t>& content);
  void SetDocumentOpenXmlContent(const std::vector<uint8_t>& content,
                                 OpenXmlDocumentImporterOptions& options);
  void SetDocumentDocContent(const std::vector<uint8_t>& content);
  void SetDocumentDocContent(const std::vector<uint8_t>& content,
                             DocDocumentImporterOptions& options);

  // Every load raises the before-import event first. A reader's failure raises the
  // model's invalid-format event and leaves a new empty document. A failed decryption
  // (OLECryptoContainerError) of DOCX and DOC reaches the caller. An abort of the RTF
  // reader counts as a failure; an abort of the DOCX reader (a cancelled password query)
  // leaves a new empty document and reaches the caller, so no half-read document can be
  // saved over the file.
  void LoadDocumentRtfContent(core::Stream& stream, RtfDocumentImporterOptions& options) override;
  void LoadDocumentOpenXmlContent(core::Stream& stream,
                                  OpenXmlDocumentImporterOptions& options) override;
  void LoadDocumentHtmlContent(core::Stream& stream, HtmlDocumentImporterOptions& options) override;
  void LoadDocumentDocContent(core::Stream& stream, DocDocumentImporterOptions& options) override;
  // A leading byte-order mark is skipped; while the options keep the default encoding it
  // also chooses the decoding. A failure only raises the invalid-format event.
  void LoadDocumentPlainTextContent(core::Stream& stream,
                                    PlainTextDocumentImporterOptions& options) override;
  // The lines of the text (CR, LF, CR LF and LF CR each end one) become the paragraphs of
  // the main story, through the text manipulator.
  void SetDocumentPlainTextContentCore(const core::String& text,
                                       DocumentModelChangeType changeType);
  // An empty RTF document with no file name.
  void CreateNewDocument() override;
  // Line breaks become spaces, section marks paragraph marks.
  static core::String MakeSingleLineText(const core::String& text);
  void ResetCachedContent();

  // Sender: the interface. Paragraph events carry the paragraph's actual index; section and
  // hyperlink events pass on the model's arguments.
  Event OnDocumentReplaced;
  ParagraphEvent OnParagraphInsertedEvent;
  ParagraphEvent OnParagraphRemovedEvent;
  ParagraphEvent OnParagraphMergedEvent;
  core::Event<void*, SectionEventArgs&> OnSectionInsertedEvent;
  core::Event<void*, SectionEventArgs&> OnSectionRemovedEvent;
  FieldEvent OnFieldInsertedEvent;
  FieldEvent OnFieldRemovedEvent;
  core::Event<void*, HyperlinkInfoEventArgs&> OnHyperlinkInfoInserted;
  core::Event<void*, HyperlinkInfoEventArgs&> OnHyperlinkInfoDeleted;

  DocumentModel* GetDocumentModel() const { return documentModel_; }
  // Changes whenever a paragraph or run of any story is inserted, removed, split, joined or
  // merged, or new content is set: a cache of run indexes made at one value holds while the
  // value stays.
  uint64_t RunsStamp() const { return runsStamp_; }
  // Every registered anchor, story by story in position order.
  std::vector<DocumentModelPositionAnchor*> Anchors() const;

  void OnBeginSetContent() override;
  // An anchor is kept with the other anchors of its position's story, in position order
  // (a binary search finds its place); registering it again changes nothing.
  void RegisterAnchor(DocumentModelPositionAnchor* anchor) override;
  void UnregisterAnchor(DocumentModelPositionAnchor* anchor) override;

  // Each paragraph and run change goes to the registered anchors of its story that lie at
  // or after its point (the others would not move); paragraph and field changes are then
  // raised as events.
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

 private:
  void SubscribeNormal();
  void UnsubscribeNormal();
  void OnEndDocumentUpdate(EventArgs& args, bool resetCache);
  void RaiseDocumentReplaced();
  template <typename Load>
  void LoadInSetContentMode(Load load);
  // Writes the model in the format into bytes; `options` null makes them from the stored
  // ones. The events are raised as asked.
  std::vector<uint8_t> ExportBytes(RichTextDocumentFormat format, DocumentExporterOptions* options,
                                   bool raiseBeforeExport, bool raiseAfterExport,
                                   bool lastParagraphRunNotSelected = false,
                                   bool keepFieldCodeViewState = false);
  // The plain text in the given options, or in options made from the stored ones (the
  // events raised then): the registered text writer's chunks into `chunks`, or without one
  // the text its exporter's bytes decode to into `text`.
  void WritePlainText(PlainTextDocumentExporterOptions* options,
                      std::unique_ptr<ChunkedStringBuilder>& chunks, core::String& text);
  // Runs the format's registered reader; returns false when there is none.
  bool ImportWithReader(RichTextDocumentFormat format, core::Stream& stream,
                        DocumentImporterOptions& options);
  // Closes a bracket the reader left open, raises the invalid-format event and leaves a
  // new empty document.
  void FailLoad(const std::exception& e);
  void CloseOpenSetContent();
  // The registered anchors of the story; null when it has none.
  PositionAnchorOrder* AnchorsOf(const CustomPieceTable* pieceTable) const;

  DocumentModel* documentModel_;
  uint64_t runsStamp_ = 0;
  // The registered anchors by their story.
  std::unordered_map<const CustomPieceTable*, std::unique_ptr<PositionAnchorOrder>> anchors_;
  std::optional<core::String> cachedPlainText_;
  std::optional<core::String> cachedRtf_;
  std::optional<core::String> cachedHtml_;
  std::optional<std::vector<uint8_t>> cachedOpenXml_;
  std::optional<std::vector<uint8_t>> cachedDoc_;
  std::shared_ptr<IDocumentExporterFactory> exporterFactory_;
  std::shared_ptr<IDocumentImporterFactory> importerFactory_;
  std::array<std::unique_ptr<UnitConverter>, 5> unitConverters_;
  // A document importer is reading (ImportWithReader does not call it again).
  bool importingWithDocumentImporter_ = false;
  // Removes one subscription each.
  std::vector<std::function<void()>> subscriptions_;
};

}  // namespace qv::wp
