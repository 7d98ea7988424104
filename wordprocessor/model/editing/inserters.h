// The strategies through which a story turns characters it has just appended to its
// buffer into a run: typed text (which extends the run typed last when it can), paragraph
// and section marks, inline pictures and custom objects, field delimiters and symbol
// results, separators, layout-dependent text, note references and floating-object anchors.
// Every change is a history item, added and executed, so each insertion is undoable. Only
// plain text merges; every other object makes a run of its own.
#pragma once

#include <cstdint>
#include <memory>

namespace qv::wp {

class CustomDocumentModel;
class CustomPieceTable;
class DocumentModel;
class FieldResultFormatting;
class IInlineCustomObject;
class LayoutDependentTextRunInsertedHistoryItem;
class FootNoteRunInsertedHistoryItemBase;
class MarkRunInsertedHistoryItemBase;
class OfficeImageReference;
class PieceTable;
class SimpleDocumentModel;
class SimpleParagraph;
class SimplePieceTable;
class TextRunInsertedHistoryItem;

// Refers to its story and the story's model without owning them.
class ObjectInserter {
 public:
  explicit ObjectInserter(CustomPieceTable* pieceTable);
  ObjectInserter(const ObjectInserter&) = delete;
  ObjectInserter& operator=(const ObjectInserter&) = delete;
  virtual ~ObjectInserter() = default;

  CustomDocumentModel* DocumentModel() const { return documentModel_; }
  CustomPieceTable* PieceTable() const { return pieceTable_; }
  // The buffer characters the next insertion covers.
  int32_t TextLength() const { return textLength_; }
  void SetTextLength(int32_t value) { textLength_ = value; }

  // Whether the characters at the position can extend the run inserted last.
  virtual bool CanMerge(int32_t logPosition) = 0;
  virtual void Merge(int32_t logPosition, int32_t paragraphIndex) = 0;
  virtual void PerformInsert(SimpleParagraph* paragraph, int32_t runIndex, bool forceVisible,
                             int32_t logPosition) = 0;

 private:
  CustomDocumentModel* documentModel_;
  CustomPieceTable* pieceTable_;
  int32_t textLength_ = 0;
};

class SimplePieceTableObjectInserter : public ObjectInserter {
 public:
  explicit SimplePieceTableObjectInserter(SimplePieceTable* pieceTable);
  SimplePieceTable* PieceTable() const;
  SimpleDocumentModel* DocumentModel() const;
};

// Typed text: merges when the position is right behind the text inserted last.
class SimpleTextInserter : public SimplePieceTableObjectInserter {
 public:
  using SimplePieceTableObjectInserter::SimplePieceTableObjectInserter;
  bool CanMerge(int32_t logPosition) override;
  void Merge(int32_t logPosition, int32_t paragraphIndex) override;
  void PerformInsert(SimpleParagraph* paragraph, int32_t runIndex, bool forceVisible,
                     int32_t logPosition) override;

 protected:
  // The item of the inserted run. `reusable` is the plain item of the unrecorded insertion
  // before it in this story, if any: a plain item is refilled from it, an item of another
  // kind lets it go.
  virtual std::unique_ptr<TextRunInsertedHistoryItem> CreateTextRunInsertedHistoryItem(
      std::unique_ptr<TextRunInsertedHistoryItem> reusable);
};

// The full story's text: never merges into a layout-dependent run (nor a note reference).
class TextInserter : public SimpleTextInserter {
 public:
  using SimpleTextInserter::SimpleTextInserter;
  bool CanMerge(int32_t logPosition) override;
};

// A SYMBOL field's result character: a run of its own, never merged.
class FieldSymbolResultInserter : public TextInserter {
 public:
  explicit FieldSymbolResultInserter(SimplePieceTable* pieceTable);
  bool CanMerge(int32_t) override { return false; }

 protected:
  std::unique_ptr<TextRunInsertedHistoryItem> CreateTextRunInsertedHistoryItem(
      std::unique_ptr<TextRunInsertedHistoryItem> reusable) override;
};

// The mark run, then the paragraph split off after it.
class ParagraphInserter : public SimplePieceTableObjectInserter {
 public:
  explicit ParagraphInserter(SimplePieceTable* pieceTable);
  bool CanMerge(int32_t) override { return false; }
  // The internal error: never reached.
  void Merge(int32_t logPosition, int32_t paragraphIndex) override;
  ~ParagraphInserter() override;
  void PerformInsert(SimpleParagraph* paragraph, int32_t runIndex, bool forceVisible,
                     int32_t logPosition) override;

 protected:
  // The item of the mark run.
  virtual std::unique_ptr<MarkRunInsertedHistoryItemBase> CreateInsertParagraphRangeHistoryItem();

 private:
  // Where no undo or roll-back can reach the items (see RecordsItemsAddedNow), the mark's item
  // is made once and filled again for every mark, and the paragraph's lives on the stack.
  void PerformUnrecordedInsert(SimpleParagraph* paragraph, int32_t runIndex, bool forceVisible,
                               int32_t logPosition);

  std::unique_ptr<MarkRunInsertedHistoryItemBase> unrecordedMarkItem_;
};

// A section mark instead of a paragraph mark.
class SectionInserter : public ParagraphInserter {
 public:
  using ParagraphInserter::ParagraphInserter;

 protected:
  std::unique_ptr<MarkRunInsertedHistoryItemBase> CreateInsertParagraphRangeHistoryItem() override;
};

// An inline custom object with its scales (percent).
class InlineCustomObjectInserter : public SimplePieceTableObjectInserter {
 public:
  InlineCustomObjectInserter(SimplePieceTable* pieceTable,
                             std::shared_ptr<IInlineCustomObject> customObject, float scaleX,
                             float scaleY);
  bool CanMerge(int32_t) override { return false; }
  void Merge(int32_t logPosition, int32_t paragraphIndex) override;
  void PerformInsert(SimpleParagraph* paragraph, int32_t runIndex, bool forceVisible,
                     int32_t logPosition) override;

 private:
  std::shared_ptr<IInlineCustomObject> customObject_;
  float scaleX_;
  float scaleY_;
};

// An inline picture with its scales (percent) and fill colour; holds a reference to the
// image made for the model's image cache.
class InlinePictureInserter : public SimplePieceTableObjectInserter {
 public:
  InlinePictureInserter(SimplePieceTable* pieceTable, const OfficeImageReference& image,
                        float scaleX, float scaleY, uint32_t fillColor, bool useScreenDpi);
  InlinePictureInserter(SimplePieceTable* pieceTable, const OfficeImageReference& image,
                        float scaleX, float scaleY, uint32_t fillColor)
      : InlinePictureInserter(pieceTable, image, scaleX, scaleY, fillColor, false) {}
  InlinePictureInserter(SimplePieceTable* pieceTable, const OfficeImageReference& image,
                        float scaleX, float scaleY)
      : InlinePictureInserter(pieceTable, image, scaleX, scaleY, 0) {}
  ~InlinePictureInserter() override;
  bool CanMerge(int32_t) override { return false; }
  void Merge(int32_t logPosition, int32_t paragraphIndex) override;
  void PerformInsert(SimpleParagraph* paragraph, int32_t runIndex, bool forceVisible,
                     int32_t logPosition) override;

 private:
  uint32_t fillColor_;
  std::unique_ptr<OfficeImageReference> image_;
  float scaleX_;
  float scaleY_;
  bool useScreenDpi_;
};

// One field delimiter; the item kind it records is given when it is made.
class FieldRunInserterBase : public SimplePieceTableObjectInserter {
 public:
  using HistoryItemClass = std::unique_ptr<MarkRunInsertedHistoryItemBase> (*)(SimplePieceTable*);
  FieldRunInserterBase(SimplePieceTable* pieceTable, HistoryItemClass historyItemClass);

  static std::unique_ptr<FieldRunInserterBase> CreateFieldCodeStartRunInserter(
      SimplePieceTable* pieceTable);
  static std::unique_ptr<FieldRunInserterBase> CreateFieldCodeEndRunInserter(
      SimplePieceTable* pieceTable);
  static std::unique_ptr<FieldRunInserterBase> CreateFieldResultEndRunInserter(
      SimplePieceTable* pieceTable);

  bool CanMerge(int32_t) override { return false; }
  void Merge(int32_t logPosition, int32_t paragraphIndex) override;
  void PerformInsert(SimpleParagraph* paragraph, int32_t runIndex, bool forceVisible,
                     int32_t logPosition) override;

 private:
  HistoryItemClass historyItemClass_;
};

class SeparatorTextRunInserter : public SimplePieceTableObjectInserter {
 public:
  explicit SeparatorTextRunInserter(SimplePieceTable* pieceTable);
  bool CanMerge(int32_t) override { return false; }
  void Merge(int32_t logPosition, int32_t paragraphIndex) override;
  void PerformInsert(SimpleParagraph* paragraph, int32_t runIndex, bool forceVisible,
                     int32_t logPosition) override;
};

// The inserters that need the full story.
class PieceTableObjectInserter : public ObjectInserter {
 public:
  explicit PieceTableObjectInserter(wp::PieceTable* pieceTable);
  wp::PieceTable* PieceTable() const;
  wp::DocumentModel* DocumentModel() const;
};

// A run whose text the layout computes from the formatting handed in before each insertion
// (owned; setting another one frees the old one).
class LayoutDependentTextInserter : public PieceTableObjectInserter {
 public:
  explicit LayoutDependentTextInserter(wp::PieceTable* pieceTable);
  ~LayoutDependentTextInserter() override;

  FieldResultFormatting* GetFieldResultFormatting() const { return fieldResultFormatting_.get(); }
  void SetFieldResultFormatting(std::unique_ptr<FieldResultFormatting> value);

  bool CanMerge(int32_t) override { return false; }
  void Merge(int32_t logPosition, int32_t paragraphIndex) override;
  void PerformInsert(SimpleParagraph* paragraph, int32_t runIndex, bool forceVisible,
                     int32_t logPosition) override;

 protected:
  virtual std::unique_ptr<LayoutDependentTextRunInsertedHistoryItem> CreateHistoryItem();

 private:
  std::unique_ptr<FieldResultFormatting> fieldResultFormatting_;
};

// A footnote or endnote reference to the note at NoteIndex of the document's notes.
class FootNoteRunInserterBase : public LayoutDependentTextInserter {
 public:
  using LayoutDependentTextInserter::LayoutDependentTextInserter;
  int32_t NoteIndex() const { return noteIndex_; }
  void SetNoteIndex(int32_t value) { noteIndex_ = value; }

 protected:
  std::unique_ptr<LayoutDependentTextRunInsertedHistoryItem> CreateHistoryItem() final;
  virtual std::unique_ptr<FootNoteRunInsertedHistoryItemBase> CreateNoteHistoryItem() = 0;

 private:
  int32_t noteIndex_ = -1;
};

class FootNoteRunInserter : public FootNoteRunInserterBase {
 public:
  using FootNoteRunInserterBase::FootNoteRunInserterBase;

 protected:
  std::unique_ptr<FootNoteRunInsertedHistoryItemBase> CreateNoteHistoryItem() override;
};

class EndNoteRunInserter : public FootNoteRunInserterBase {
 public:
  using FootNoteRunInserterBase::FootNoteRunInserterBase;

 protected:
  std::unique_ptr<FootNoteRunInsertedHistoryItemBase> CreateNoteHistoryItem() override;
};

}  // namespace qv::wp
