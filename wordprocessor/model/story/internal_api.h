// The document's internal text interface: the whole document read or replaced as plain
// text or RTF through the model's readers and writers (cached until the content changes),
// and the positions the programmatic document interface registers, which follow every
// paragraph and run change of the document and are forgotten when the content is replaced.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/event.h"
#include "core/strings.h"
#include "wordprocessor/model/base/change_actions.h"
#include "wordprocessor/model/story/structure_changed_listener.h"
#include "wordprocessor/model/units/utils_types.h"

namespace qv::core {
class Stream;
}

namespace qv::wp {

class DocumentModel;
class DocumentModelPositionAnchor;
class PlainTextDocumentImporterOptions;
class RtfDocumentImporterOptions;

class CustomInternalAPI : public IDocumentModelStructureChangedListener {
 public:
  // Forgets every registered anchor.
  virtual void OnBeginSetContent() = 0;
  virtual void RegisterAnchor(DocumentModelPositionAnchor* anchor) = 0;
  virtual void UnregisterAnchor(DocumentModelPositionAnchor* anchor) = 0;
};

// Refers to the model and the anchors without owning them.
class InternalAPI : public CustomInternalAPI {
 public:
  // Subscribes to the model's content, update-end and section events.
  explicit InternalAPI(DocumentModel* documentModel);
  ~InternalAPI() override;
  InternalAPI(const InternalAPI&) = delete;
  InternalAPI& operator=(const InternalAPI&) = delete;

  // The document as plain text or RTF: the cached value, else a new export (then cached).
  core::String Text();
  core::String RtfText();
  // Replace the document unless the cache already holds the value. An empty RTF clears
  // the document through Text. While loading, only the replaced-document check listens
  // to the model; the normal subscription returns whatever the load did.
  void SetText(const core::String& value);
  void SetRtfText(const core::String& value);
  bool Modified() const;
  void SetModified(bool value);

  // The exports with the model's stored options and the before/after-export events.
  core::String GetDocumentPlainTextContent();
  core::String GetDocumentRtfContent();
  // Raise the before-import event, then load.
  void SetDocumentPlainTextContent(const core::String& text);
  void SetDocumentRtfContent(const core::String& rtf);
  // A reader's failure raises the model's invalid-format event and leaves a new empty
  // document; an abort does the same, so no half-read document can be saved over the file.
  void LoadDocumentRtfContent(core::Stream& stream, RtfDocumentImporterOptions& options);
  // A leading byte-order mark is skipped; while the options keep the default encoding it
  // also chooses the decoding. A failure only raises the invalid-format event.
  void LoadDocumentPlainTextContent(core::Stream& stream,
                                    PlainTextDocumentImporterOptions& options);
  // The lines of the text (CR, LF, CR LF and LF CR each end one) become the paragraphs of
  // the main story.
  void SetDocumentPlainTextContentCore(const core::String& text, DocumentModelChangeType changeType);
  // An empty RTF document with no file name.
  void CreateNewDocument();
  // Line breaks become spaces, section marks paragraph marks.
  static core::String MakeSingleLineText(const core::String& text);
  // The lines of a text: a pair of CR and LF in either order counts once, a no-break space
  // becomes a space, and an empty text gives one empty line.
  static std::vector<core::String> SplitTextLines(const core::String& text);
  void ResetCachedContent();

  Event OnDocumentReplaced;

  DocumentModel* GetDocumentModel() const { return documentModel_; }
  const std::vector<DocumentModelPositionAnchor*>& Anchors() const { return anchors_; }

  void OnBeginSetContent() override { anchors_.clear(); }
  void RegisterAnchor(DocumentModelPositionAnchor* anchor) override;
  void UnregisterAnchor(DocumentModelPositionAnchor* anchor) override;

  // Each goes to every registered anchor.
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
  void OnFieldRemoved(CustomPieceTable*, int32_t) override {}
  void OnFieldInserted(CustomPieceTable*, int32_t) override {}
  void OnBeginMultipleRunSplit(CustomPieceTable*) override {}
  void OnEndMultipleRunSplit(CustomPieceTable*) override {}

 private:
  void SubscribeNormal();
  void UnsubscribeNormal();
  void OnEndDocumentUpdate(EventArgs& args, bool resetCache);
  void RaiseDocumentReplaced();
  template <typename Load>
  void LoadInSetContentMode(Load load);

  DocumentModel* documentModel_;
  std::vector<DocumentModelPositionAnchor*> anchors_;
  std::optional<core::String> cachedPlainText_;
  std::optional<core::String> cachedRtf_;
  std::vector<std::pair<Event*, Event::Token>> subscriptions_;
};

}  // namespace qv::wp
