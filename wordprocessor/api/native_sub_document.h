// The document interface's view of one story (the main text, a header, a footer or a text
// box): the story, its model and document server, the sub-document's life cycle and
// validity, the anchors of its live positions, and the conversions between the interface's
// lengths, in the server's measurement unit, and the model's twips.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/api/api_enumerations.h"
#include "wordprocessor/api/nullable_value.h"
#include "wordprocessor/model/units/typed_values.h"
#include "wordprocessor/model/units/ui_units.h"

namespace qv::core {
class Stream;
}
namespace qv::platform::text {
class Regex;
}
namespace qv::platform::graphics {
class Graphic;
}

namespace qv::wp {

class DocumentModel;
class DocumentModelPositionAnchor;
class InnerRichTextDocumentServer;
class CustomInternalAPI;
class CopySelectionManager;
class DocumentContentInserter;
class IRichTextNumberingList;
class SelectionRangeCollection;
struct RichTextTextFragmentOptions;
enum class RichTextDocumentFormat : uint8_t;
enum class RichTextInsertOptions : uint8_t;
class IRichTextBookmark;
class IRichTextCharacterProperties;
class IRichTextHyperlink;
class IRichTextParagraph;
class IRichTextParagraphProperties;
class IRichTextRangePermissionCollection;
class IRichTextRegexSearchResult;
class IRichTextSearchResult;
class IRichTextTableCell;
class IRichTextTableStyle;
class NativeDocument;
class NativeDocumentPosition;
class NativeDocumentRange;
class NativeParagraphCollection;
class NativeFieldCollection;
class NativeBookmarkCollection;
class NativeHyperlinkCollection;
class NativeTableCollection;
class NativeShapeCollection;
class NativeDocumentImageCollection;
class IRichTextTable;
class IRichTextShape;
class IRichTextDocumentImage;
class IRichTextReadOnlyShapeCollection;
class IRichTextReadOnlyDocumentImageCollection;
enum class RichTextInsertOptions : uint8_t;
enum class RichTextAutoFitBehaviorType : uint8_t;
class PieceTable;
class TableCellStyle;
class UnitConverter;
class WidthUnit;
struct SearchOptions;
enum class RichTextSearchDirection : uint8_t;

// Life cycle: created (objects made) -> valid (initialized, subscribed) -> finalized
// (unsubscribed, emptied, invalid) -> destroyed (objects dropped). A class that overrides the
// hooks below makes its own constructor call Start() last and its destructor call Stop()
// first, so that its hooks run while it is whole; a constructor of this class used directly
// starts the sub-document itself. Finalize may run more than once.
class NativeSubDocument : public std::enable_shared_from_this<NativeSubDocument> {
 public:
  // Valid from its creation. The converter follows `unit` until the units change.
  NativeSubDocument(PieceTable* pieceTable, RichTextDocumentUnit unit);
  // In the server's measurement unit (Document without a server); the server is not owned.
  NativeSubDocument(PieceTable* pieceTable, InnerRichTextDocumentServer* server);
  virtual ~NativeSubDocument();
  NativeSubDocument(const NativeSubDocument&) = delete;
  NativeSubDocument& operator=(const NativeSubDocument&) = delete;

  // Sets the validity flag, fills the collections and subscribes to the model's events.
  void Initialize();
  // Unsubscribes (only while valid, so never twice), empties the collections, takes the
  // anchors of its live positions out of the model's list (they stop moving) and clears the
  // flag.
  void Finalize();
  // True between Initialize and Finalize.
  bool IsValid() const { return isValid_; }
  // Finalize, DestroyObjects, CreateObjects and Initialize: valid again, with new
  // collections; objects handed out before keep their old, detached collections.
  void Reinitialize();

  // A position's anchor, moved from now on with every structural edit of the story; ignored
  // while the model is being destroyed. After Finalize it raises "Error: this document is no
  // longer valid": the unregistration would be ignored then, leaving a freed anchor in the
  // model's list for the next edit to reach.
  void RegisterAnchor(DocumentModelPositionAnchor* anchor);
  // Ignored after Finalize (which took the anchor out already) and while the model is being
  // destroyed, so tearing the server and the interface's objects down in any order never
  // reaches a freed anchor list.
  void UnregisterAnchor(DocumentModelPositionAnchor* anchor);
  // The server's measurement unit changed: picks the converter again.
  virtual void UnitsChanged();

  PieceTable* GetPieceTable() const { return pieceTable_; }
  InnerRichTextDocumentServer* Server() const { return server_; }
  InnerRichTextDocumentServer* DocumentServer() const { return server_; }
  // The model's internal interface, through which anchors, converters and events pass.
  CustomInternalAPI* GetInternalAPI() const;
  // The document of the whole text (itself for the main story); null until one is set.
  NativeDocument* MainDocument() const { return mainDocument_; }
  void SetMainDocument(NativeDocument* document) { mainDocument_ = document; }
  wp::DocumentModel* GetDocumentModel() const { return model_; }
  // The story is still one of the model's: a header's story goes with replaced content
  // before its sub-document is finalized, and nothing may reach it then.
  bool IsStoryAlive() const;
  RichTextDocumentUnit Unit() const { return unit_; }
  // Stores the unit in the server, which makes its native document pick its converter
  // again; other sub-documents keep theirs. Without a server only this one changes.
  void SetUnit(RichTextDocumentUnit unit);
  // Picks the converter again, as the main document does when the server's measurement
  // unit changes; the model does not change.
  void UpdateUnitConverter(RichTextDocumentUnit unit);

  // The conversions use the model's converters, so they check the sub-document's validity
  // first. Twips rounded to the nearest integer, halves to the even neighbour; a length
  // beyond the model's range raises "'%s' is not a valid value for '%s'".
  int32_t UnitsToModelUnits(float value) const;
  float UnitsToModelUnitsF(float value) const;
  float ModelUnitsToUnits(int32_t value) const;
  float ModelUnitsToUnitsF(float value) const;
  // Empty stays empty.
  NullableValue<float> ModelUnitsToUnits(const NullableValue<int32_t>& value) const;
  NullableValue<float> ModelUnitsToUnitsF(const NullableValue<float>& value) const;
  float ModelUnitsToPointsF(float value) const;
  float PointsToModelUnitsF(float value) const;

  // "Error: this document is no longer valid" when called without a sub-document or with
  // one that is finalized (also by the replacement of the document's content).
  static void CheckValid(const NativeSubDocument* document);
  // "Error: specified document position or range belongs to other document or subdocument"
  // for a position or range of another story.
  void CheckDocumentPosition(const NativeDocumentPosition& position) const;
  void CheckDocumentRange(const NativeDocumentRange& range) const;
  // Clamped to 0 .. the story's end log position.
  int32_t NormalizeLogPosition(int32_t logPosition) const;

  // The story's extent: [0, Length) with the final paragraph mark, as a new range each
  // call; its character count; a new position just after the final mark.
  std::shared_ptr<NativeDocumentRange> Range();
  int32_t Length() const;
  std::shared_ptr<NativeDocumentPosition> EndPosition();
  // A position at `start` as given; its paragraph and run are those of the story's end
  // when it lies past it. A negative start raises the argument error.
  std::shared_ptr<NativeDocumentPosition> CreatePosition(int32_t start);
  // From `start` to `start` + `length`, in that order (a negative length gives a range whose
  // end lies before its start); an empty range is two positions.
  std::shared_ptr<NativeDocumentRange> CreateRange(int32_t start, int32_t length);
  std::shared_ptr<NativeDocumentRange> CreateRange(const NativeDocumentPosition& start,
                                                   int32_t length);
  // Deletes the range's text up to the final paragraph mark, which always stays.
  void Delete(const NativeDocumentRange& range);
  // Selects the whole story, final mark included, as one selection.
  void SelectAll();
  // The paragraph object of the position's paragraph; null when there is none.
  std::shared_ptr<IRichTextParagraph> GetParagraph(const NativeDocumentPosition& position);
  RichTextSubDocumentType GetSubDocumentType() const;

  // The document's page background colour and whether background shapes are shown.
  AlphaColor PageBackColor() const;
  void SetPageBackColor(AlphaColor value);
  bool DisplayBackgroundShape() const;
  void SetDisplayBackgroundShape(bool value);

  // Table widths in the interface's unit: a fixed width converts, any other kind reads 0
  // (GetWidthUnitFixedValue) or its raw value (GetWidthValue). Setting a fixed value makes
  // the width fixed; SetWidthValue keeps the kind and stores a non-fixed value rounded.
  float GetWidthUnitFixedValue(const WidthUnit& width) const;
  void SetWidthUnitFixedValue(WidthUnit& width, float value) const;
  float GetWidthValue(const WidthUnit& width) const;
  void SetWidthValue(WidthUnit& width, float value) const;
  // Table cells carry no style of their own here.
  std::shared_ptr<IRichTextTableStyle> GetTableCellStyle(
      const std::shared_ptr<IRichTextTableCell>&) const {
    return nullptr;
  }
  TableCellStyle* GetInnerTableCellStyle(const std::shared_ptr<IRichTextTableStyle>&) const {
    return nullptr;
  }
  // The model's update: changes between a matching pair are one undo step.
  void BeginUpdate();
  void EndUpdate();

  // The story's range permissions as a detached copy (one object per permission, in model
  // order): nothing changes until the collection is handed back, when every permission of
  // the story goes (last to first) and each object with a user or a group adds one, in one
  // update; without a collection all go. Cancelling changes nothing.
  std::shared_ptr<IRichTextRangePermissionCollection> BeginUpdateRangePermissions();
  void EndUpdateRangePermissions(
      const std::shared_ptr<IRichTextRangePermissionCollection>& permissions);
  void CancelUpdateRangePermissions(const std::shared_ptr<IRichTextRangePermissionCollection>&) {}

  // Content insertion. Each answers the range of what was inserted (an empty range at the
  // clamped position when nothing was), raises the other-document error for a position of
  // another story before anything is read or changed, and is one undo step. Text: CR, LF and
  // CR LF end paragraphs, later lines taking the first line's formatting; AppendText starts
  // a run of its own. Single-line text goes in as given. RTF text and documents are read into
  // an intermediate model first (matching the destination's formatting unless asked to keep
  // the source's); appended content becomes a paragraph of its own after the last one, the
  // final paragraph taking its formatting. A file's format Undefined is taken from its
  // extension (plain text when none fits); its source URI is the file name.
  std::shared_ptr<NativeDocumentRange> InsertContentCore(const NativeDocumentPosition& position,
                                                         DocumentContentInserter& inserter);
  std::shared_ptr<NativeDocumentRange> InsertText(const NativeDocumentPosition& position,
                                                  const core::String& text);
  std::shared_ptr<NativeDocumentRange> AppendText(const core::String& text);
  std::shared_ptr<NativeDocumentRange> InsertSingleLineText(const NativeDocumentPosition& position,
                                                            const core::String& text);
  std::shared_ptr<NativeDocumentRange> AppendSingleLineText(const core::String& text);
  std::shared_ptr<NativeDocumentRange> InsertRtfText(const NativeDocumentPosition& position,
                                                     const core::String& rtfText);
  std::shared_ptr<NativeDocumentRange> InsertRtfText(const NativeDocumentPosition& position,
                                                     const core::String& rtfText,
                                                     RichTextInsertOptions insertOptions);
  std::shared_ptr<NativeDocumentRange> AppendRtfText(const core::String& rtfText);
  std::shared_ptr<NativeDocumentRange> AppendRtfText(const core::String& rtfText,
                                                     RichTextInsertOptions insertOptions);
  std::shared_ptr<NativeDocumentRange> AppendDocumentContent(const core::String& fileName,
                                                             RichTextDocumentFormat format);
  std::shared_ptr<NativeDocumentRange> AppendDocumentContent(const core::String& fileName,
                                                             RichTextDocumentFormat format,
                                                             const core::String& sourceUri);
  std::shared_ptr<NativeDocumentRange> AppendDocumentContent(const core::String& fileName,
                                                             RichTextDocumentFormat format,
                                                             const core::String& sourceUri,
                                                             RichTextInsertOptions insertOptions);
  // The stream is read from its current position.
  std::shared_ptr<NativeDocumentRange> AppendDocumentContent(core::Stream& stream,
                                                             RichTextDocumentFormat format);
  std::shared_ptr<NativeDocumentRange> AppendDocumentContent(core::Stream& stream,
                                                             RichTextDocumentFormat format,
                                                             const core::String& sourceUri);
  std::shared_ptr<NativeDocumentRange> AppendDocumentContent(core::Stream& stream,
                                                             RichTextDocumentFormat format,
                                                             const core::String& sourceUri,
                                                             RichTextInsertOptions insertOptions);
  std::shared_ptr<NativeDocumentRange> AppendDocumentContent(
      const NativeDocumentRange& sourceRange);
  std::shared_ptr<NativeDocumentRange> AppendDocumentContent(const NativeDocumentRange& sourceRange,
                                                             RichTextInsertOptions insertOptions);
  std::shared_ptr<NativeDocumentRange> InsertDocumentContent(const NativeDocumentPosition& position,
                                                             const core::String& fileName,
                                                             RichTextDocumentFormat format);
  std::shared_ptr<NativeDocumentRange> InsertDocumentContent(const NativeDocumentPosition& position,
                                                             const core::String& fileName,
                                                             RichTextDocumentFormat format,
                                                             RichTextInsertOptions insertOptions);
  std::shared_ptr<NativeDocumentRange> InsertDocumentContent(const NativeDocumentPosition& position,
                                                             const core::String& fileName,
                                                             RichTextDocumentFormat format,
                                                             const core::String& sourceUri);
  std::shared_ptr<NativeDocumentRange> InsertDocumentContent(const NativeDocumentPosition& position,
                                                             const core::String& fileName,
                                                             RichTextDocumentFormat format,
                                                             const core::String& sourceUri,
                                                             RichTextInsertOptions insertOptions);
  std::shared_ptr<NativeDocumentRange> InsertDocumentContent(const NativeDocumentPosition& position,
                                                             core::Stream& stream,
                                                             RichTextDocumentFormat format);
  std::shared_ptr<NativeDocumentRange> InsertDocumentContent(const NativeDocumentPosition& position,
                                                             core::Stream& stream,
                                                             RichTextDocumentFormat format,
                                                             RichTextInsertOptions insertOptions);
  std::shared_ptr<NativeDocumentRange> InsertDocumentContent(const NativeDocumentPosition& position,
                                                             core::Stream& stream,
                                                             RichTextDocumentFormat format,
                                                             const core::String& sourceUri);
  std::shared_ptr<NativeDocumentRange> InsertDocumentContent(const NativeDocumentPosition& position,
                                                             core::Stream& stream,
                                                             RichTextDocumentFormat format,
                                                             const core::String& sourceUri,
                                                             RichTextInsertOptions insertOptions);
  std::shared_ptr<NativeDocumentRange> InsertDocumentContent(
      const NativeDocumentPosition& position, const NativeDocumentRange& sourceRange);
  std::shared_ptr<NativeDocumentRange> InsertDocumentContent(const NativeDocumentPosition& position,
                                                             const NativeDocumentRange& sourceRange,
                                                             RichTextInsertOptions insertOptions);

  // Exports of a range through a temporary copy of it: empty for a range that selects
  // nothing. The final paragraph mark is selected when the range reaches past it, but RTF
  // never carries it. A failed plain-text or RTF export gives the empty text.
  core::String GetText(const NativeDocumentRange& range);
  core::String GetText(const NativeDocumentRange& range,
                       const RichTextTextFragmentOptions& options);
  core::String GetRtfText(const NativeDocumentRange& range);
  std::vector<uint8_t> GetOpenXmlBytes(const NativeDocumentRange& range);
  // Bookmarks and hyperlinks through the story's collections. A range of another story, or
  // a bookmark of one, raises the other-document error before anything changes; selecting a
  // bookmark makes its range the model's one selection, in one update.
  std::shared_ptr<IRichTextBookmark> CreateBookmark(int32_t start, int32_t length,
                                                    const core::String& name);
  std::shared_ptr<IRichTextBookmark> CreateBookmark(const NativeDocumentRange& range,
                                                    const core::String& name);
  void SelectBookmark(const std::shared_ptr<IRichTextBookmark>& bookmark);
  void RemoveBookmark(const std::shared_ptr<IRichTextBookmark>& bookmark);
  std::shared_ptr<IRichTextHyperlink> CreateHyperlink(int32_t start, int32_t length);
  std::shared_ptr<IRichTextHyperlink> CreateHyperlink(const NativeDocumentRange& range);
  void RemoveHyperlink(const std::shared_ptr<IRichTextHyperlink>& hyperlink);
  // The range as the exports and copies select it (start clamped, end at most one past the
  // final mark); null when it selects nothing.
  std::unique_ptr<SelectionRangeCollection> CreateSelectionRanges(
      const NativeDocumentRange& range) const;
  // The copy manager of the exports: the last paragraph fixed, whole field results copied,
  // the default properties always.
  std::unique_ptr<CopySelectionManager> CreateCopySelectionManager() const;

  // Text search; without a range the whole story. Replace answers the change of the
  // story's length and never replaces the final paragraph mark; ReplaceAll answers the
  // number of replacements, made as one undo step.
  int32_t Replace(const NativeDocumentRange& range, const core::String& text);
  std::shared_ptr<IRichTextSearchResult> StartSearch(
      const core::String& textToFind, SearchOptions options, RichTextSearchDirection direction,
      std::shared_ptr<NativeDocumentRange> range = nullptr);
  std::shared_ptr<IRichTextRegexSearchResult> StartSearch(
      std::shared_ptr<const platform::text::Regex> regex,
      std::shared_ptr<NativeDocumentRange> range = nullptr);
  std::vector<std::shared_ptr<NativeDocumentRange>> FindAll(
      const core::String& textToFind, SearchOptions options,
      std::shared_ptr<NativeDocumentRange> range = nullptr);
  std::vector<std::shared_ptr<NativeDocumentRange>> FindAll(
      std::shared_ptr<const platform::text::Regex> regex,
      std::shared_ptr<NativeDocumentRange> range = nullptr);
  int32_t ReplaceAll(const core::String& textToFind, const core::String& replaceWith,
                     SearchOptions options, std::shared_ptr<NativeDocumentRange> range = nullptr);
  int32_t ReplaceAll(std::shared_ptr<const platform::text::Regex> regex,
                     const core::String& replaceWith,
                     std::shared_ptr<NativeDocumentRange> range = nullptr);

  // A range's character formatting to read and change; the changes reach the text, as one
  // undo step, when the object is handed back to EndUpdateCharacters, which closes the
  // update also when applying raises.
  std::shared_ptr<IRichTextCharacterProperties> BeginUpdateCharacters(int32_t start,
                                                                      int32_t length);
  std::shared_ptr<IRichTextCharacterProperties> BeginUpdateCharacters(
      const NativeDocumentPosition& start, int32_t length);
  std::shared_ptr<IRichTextCharacterProperties> BeginUpdateCharacters(
      const NativeDocumentRange& range);
  void EndUpdateCharacters(const std::shared_ptr<IRichTextCharacterProperties>& properties);

  // The first and last paragraph the range touches: an end at a paragraph's first character
  // leaves that paragraph out unless it is also the first.
  void CalculateParagraphsRange(const NativeDocumentRange& range, int32_t& firstParagraphIndex,
                                int32_t& lastParagraphIndex) const;
  // The paragraph formatting of the whole paragraphs the range touches, likewise applied by
  // EndUpdateParagraphs as one undo step.
  std::shared_ptr<IRichTextParagraphProperties> BeginUpdateParagraphs(
      const NativeDocumentRange& range);
  void EndUpdateParagraphs(const std::shared_ptr<IRichTextParagraphProperties>& properties);

  // One paragraph object per model paragraph of the story, in model order, kept so by the
  // story's paragraph insertions, removals and merges; the same collection until a rebuild.
  const std::shared_ptr<NativeParagraphCollection>& Paragraphs() const { return paragraphs_; }
  // The paragraphs the range touches, as a new collection.
  std::shared_ptr<NativeParagraphCollection> GetParagraphs(const NativeDocumentRange& range);
  // The collection's list operations.
  void AddParagraphToList(const std::shared_ptr<IRichTextParagraph>& paragraph,
                          int32_t numberingListIndex, int32_t levelIndex);
  void AddParagraphToList(const std::shared_ptr<IRichTextParagraph>& paragraph,
                          const std::shared_ptr<IRichTextNumberingList>& list, int32_t levelIndex);
  void AddParagraphsToList(const NativeDocumentRange& range,
                           const std::shared_ptr<IRichTextNumberingList>& list, int32_t levelIndex);
  void RemoveNumberingFromParagraph(const std::shared_ptr<IRichTextParagraph>& paragraph);
  void RemoveNumberingFromParagraphs(const NativeDocumentRange& range);

  // The story's other collections, made with the paragraphs and rebuilt with them. Fields,
  // bookmarks, hyperlinks and tables are mirrors like the paragraphs (hyperlinks in the
  // order they were made); shapes and images are walks of the story.
  const std::shared_ptr<NativeFieldCollection>& Fields() const { return fields_; }
  const std::shared_ptr<NativeBookmarkCollection>& Bookmarks() const { return bookmarks_; }
  const std::shared_ptr<NativeHyperlinkCollection>& Hyperlinks() const { return hyperlinks_; }
  const std::shared_ptr<NativeTableCollection>& Tables() const { return tables_; }
  const std::shared_ptr<NativeShapeCollection>& Shapes() const { return shapes_; }
  const std::shared_ptr<NativeDocumentImageCollection>& Images() const { return images_; }

  // A paragraph mark at the position (clamped to the story); the paragraph after it, which
  // with KeepSourceFormatting leaves its numbering list. Without options the paragraph
  // keeps its list; AppendParagraph inserts at the end.
  std::shared_ptr<IRichTextParagraph> InsertParagraph(const NativeDocumentPosition& position);
  std::shared_ptr<IRichTextParagraph> InsertParagraph(const NativeDocumentPosition& position,
                                                      RichTextInsertOptions insertOptions);
  std::shared_ptr<IRichTextParagraph> AppendParagraph();
  // Through the image, shape and table collections, after the validity and story checks.
  std::shared_ptr<IRichTextDocumentImage> InsertImage(const NativeDocumentPosition& position,
                                                      const platform::graphics::Graphic* image);
  std::shared_ptr<IRichTextDocumentImage> AppendImage(const platform::graphics::Graphic* image);
  virtual std::shared_ptr<IRichTextShape> InsertPicture(const NativeDocumentPosition& position,
                                                        const platform::graphics::Graphic* image);
  virtual std::shared_ptr<IRichTextShape> InsertTextBox(const NativeDocumentPosition& position);
  std::shared_ptr<IRichTextTable> InsertTable(const NativeDocumentPosition& position,
                                              int32_t rowCount, int32_t columnCount,
                                              RichTextAutoFitBehaviorType autoFitBehavior,
                                              int32_t fixedColumnWidths);
  std::shared_ptr<IRichTextReadOnlyDocumentImageCollection> GetImages(
      std::shared_ptr<NativeDocumentRange> range);
  std::shared_ptr<IRichTextReadOnlyShapeCollection> GetShapes(
      std::shared_ptr<NativeDocumentRange> range);

 protected:
  struct DeferredStart {};
  // For subclasses: nothing is made until Start.
  NativeSubDocument(PieceTable* pieceTable, InnerRichTextDocumentServer* server,
                    RichTextDocumentUnit unit, DeferredStart);
  // CreateObjects, then Initialize.
  void Start();
  // Finalize, then DestroyObjects.
  void Stop();

  // Building and dropping the collections and sub-objects (here the story's collections).
  // An override calls these first.
  virtual void CreateObjects();
  virtual void DestroyObjects();
  // Filling the collections from the model, after the flag is set; emptying them and
  // invalidating their items, before it is cleared.
  virtual void InitializeCore();
  virtual void FinalizeCore();
  // Adding and removing the handlers of the internal interface's and the model's events
  // (here the story's paragraph, field, hyperlink, bookmark and table notifications).
  virtual void SubscribeEventsCore();
  virtual void UnsubscribeEventsCore();
  void SubscribeInternalAPIEvents();
  void UnsubscribeInternalAPIEvents();

 private:
  bool IsModelDestroying() const;

  PieceTable* pieceTable_;
  // Kept apart from the story, which may go first.
  wp::DocumentModel* model_;
  InnerRichTextDocumentServer* server_ = nullptr;
  NativeDocument* mainDocument_ = nullptr;
  bool isValid_ = false;
  // The anchors registered through this sub-document and not yet unregistered.
  std::unordered_set<DocumentModelPositionAnchor*> anchors_;
  RichTextDocumentUnit unit_;
  const UnitConverter* converter_ = nullptr;
  const UnitConverter* pointsConverter_ = nullptr;
  std::shared_ptr<NativeParagraphCollection> paragraphs_;
  std::shared_ptr<NativeFieldCollection> fields_;
  std::shared_ptr<NativeHyperlinkCollection> hyperlinks_;
  std::shared_ptr<NativeTableCollection> tables_;
  std::shared_ptr<NativeBookmarkCollection> bookmarks_;
  std::shared_ptr<NativeShapeCollection> shapes_;
  std::shared_ptr<NativeDocumentImageCollection> images_;
  // Each removes one subscription.
  std::vector<std::function<void()>> paragraphSubscriptions_;
};

}  // namespace qv::wp
