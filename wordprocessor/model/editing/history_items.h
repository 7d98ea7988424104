// The undo steps of a story's runs and paragraphs: text, mark and separator runs inserted,
// text appended to the run typed last, a run split and two runs joined, runs deleted, a
// paragraph split off, paragraphs deleted or merged, sections deleted, a run's character
// properties changed, and numbering lists added. Each is created with its story, filled with
// indexes, added to the history and executed (executing is redoing); structural items take their
// notification ids at the first redo and reuse them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "wordprocessor/model/base/value_storage.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/simple_document_model.h"

namespace qv::wp {

class AbstractNumberingList;
class CustomSection;
class IInlineCustomObject;
class InlinePictureRun;
class NumberingList;
class OfficeImageReference;
class Table;
class CustomTableCell;
class TableCell;
class TextRunBase;

class ParagraphBaseHistoryItem : public RichTextHistoryItem {
 public:
  using RichTextHistoryItem::RichTextHistoryItem;

  int32_t ParagraphIndex = -1;
  int32_t SectionIndex = -1;
  int32_t TableCellIndex = -1;
  int32_t TableRowIndex = -1;
  int32_t TableIndex = -1;

  // The story's table and cell recorded here; none without tables.
  virtual Table* FindTable() const;
  virtual TableCell* FindTableCell() const;
  // Stores where the cell lies (-1 in all three for none).
  virtual void SetTableCell(CustomTableCell* cell);
};

class TextRunBaseHistoryItem : public ParagraphBaseHistoryItem {
 public:
  using ParagraphBaseHistoryItem::ParagraphBaseHistoryItem;
  int32_t RunIndex = -1;
};

class TextRunInsertedBaseHistoryItem : public TextRunBaseHistoryItem {
 public:
  using TextRunBaseHistoryItem::TextRunBaseHistoryItem;

  // Where the run's first character lies in the story's buffer.
  int32_t StartIndex = -1;
  bool ForceVisible = false;

  // The run takes the style and formatting of the run before it (skipping separators), or
  // of the one after it at the story start or after a paragraph mark.
  virtual void InheritNeighbourFormatting(TextRunBase& run);
};

class TextRunInsertedHistoryItem : public TextRunInsertedBaseHistoryItem {
 public:
  using TextRunInsertedBaseHistoryItem::TextRunInsertedBaseHistoryItem;

  // Grows with every character appended to the run by typing.
  int32_t NewLength = -1;
  int32_t NotificationId = 0;

  virtual std::unique_ptr<TextRunBase> CreateTextRun(SimpleParagraph* paragraph);

 protected:
  void UndoCore() override;
  void RedoCore() override;
};

// Typed text appended to the run inserted last.
class TextRunAppendTextHistoryItem : public TextRunBaseHistoryItem {
 public:
  using TextRunBaseHistoryItem::TextRunBaseHistoryItem;

  int32_t TextLength = 0;
  int32_t LogPosition = 0;

 protected:
  void UndoCore() override;
  void RedoCore() override;

 private:
  TextRunInsertedHistoryItem* historyItem_ = nullptr;
};

// A one-character run: paragraph mark, field delimiter or separator.
class MarkRunInsertedHistoryItemBase : public TextRunInsertedBaseHistoryItem {
 public:
  using TextRunInsertedBaseHistoryItem::TextRunInsertedBaseHistoryItem;
  int32_t NotificationId = 0;

  virtual void RememberInsertedRun(TextRunBase& /*run*/) {}
  virtual std::unique_ptr<TextRunBase> CreateRun(SimpleParagraph* paragraph) = 0;

 protected:
  void UndoCore() override;
  void RedoCore() override;
};

class ParagraphRunInsertedHistoryItem : public MarkRunInsertedHistoryItemBase {
 public:
  using MarkRunInsertedHistoryItemBase::MarkRunInsertedHistoryItemBase;
  std::unique_ptr<TextRunBase> CreateRun(SimpleParagraph* paragraph) override;
};

class FieldCodeStartRunInsertedHistoryItem : public MarkRunInsertedHistoryItemBase {
 public:
  using MarkRunInsertedHistoryItemBase::MarkRunInsertedHistoryItemBase;
  std::unique_ptr<TextRunBase> CreateRun(SimpleParagraph* paragraph) override;
};

class FieldCodeEndRunInsertedHistoryItem : public MarkRunInsertedHistoryItemBase {
 public:
  using MarkRunInsertedHistoryItemBase::MarkRunInsertedHistoryItemBase;
  std::unique_ptr<TextRunBase> CreateRun(SimpleParagraph* paragraph) override;
};

class FieldResultEndRunInsertedHistoryItem : public MarkRunInsertedHistoryItemBase {
 public:
  using MarkRunInsertedHistoryItemBase::MarkRunInsertedHistoryItemBase;
  std::unique_ptr<TextRunBase> CreateRun(SimpleParagraph* paragraph) override;
};

class SeparatorRunInsertedHistoryItem : public MarkRunInsertedHistoryItemBase {
 public:
  using MarkRunInsertedHistoryItemBase::MarkRunInsertedHistoryItemBase;
  std::unique_ptr<TextRunBase> CreateRun(SimpleParagraph* paragraph) override;
  // The story's last inserted separator.
  void RememberInsertedRun(TextRunBase& run) override;
};

// An inline picture run; it inherits no formatting. Owns its image reference.
class InlinePictureRunInsertedHistoryItem : public TextRunInsertedBaseHistoryItem {
 public:
  using TextRunInsertedBaseHistoryItem::TextRunInsertedBaseHistoryItem;
  ~InlinePictureRunInsertedHistoryItem() override;

  int32_t NotificationId = 0;
  // Keeps a reference made for the model's image cache.
  void SetImage(const OfficeImageReference& image);
  virtual std::unique_ptr<InlinePictureRun> CreateRun(SimpleParagraph* paragraph,
                                                      const OfficeImageReference& image);
  virtual void RememberInsertedRun(InlinePictureRun& run);

 protected:
  void UndoCore() override;
  void RedoCore() override;

 private:
  std::unique_ptr<OfficeImageReference> image_;
};

// An inline custom object run; it inherits no formatting.
class InlineCustomObjectRunInsertedHistoryItem : public TextRunInsertedBaseHistoryItem {
 public:
  using TextRunInsertedBaseHistoryItem::TextRunInsertedBaseHistoryItem;

  std::shared_ptr<IInlineCustomObject> CustomObject;
  float ScaleX = 100;
  float ScaleY = 100;
  int32_t NotificationId = 0;

 protected:
  void UndoCore() override;
  void RedoCore() override;
};

// A paragraph split off after its new mark: the new paragraph takes the text up to and
// including the mark, at the old paragraph's index. Owns the new paragraph while it is out
// of the tree.
class ParagraphInsertedBaseHistoryItem : public ParagraphBaseHistoryItem {
 public:
  using ParagraphBaseHistoryItem::ParagraphBaseHistoryItem;
  ~ParagraphInsertedBaseHistoryItem() override;

  // The log position of the new mark.
  int32_t LogPosition = -1;
  int32_t ParagraphMarkRunIndex = -1;
  int32_t NotificationId = 0;

  void Execute() override;

 protected:
  void UndoCore() override;
  void RedoCore() override;

 private:
  std::unique_ptr<SimpleParagraph> newParagraph_;
};

class TextRunSplitHistoryItem : public TextRunBaseHistoryItem {
 public:
  using TextRunBaseHistoryItem::TextRunBaseHistoryItem;
  int32_t SplitOffset = -1;

 protected:
  void UndoCore() override;
  void RedoCore() override;
};

class TextRunsJoinedHistoryItem : public TextRunBaseHistoryItem {
 public:
  using TextRunBaseHistoryItem::TextRunBaseHistoryItem;
  int32_t SplitOffset = -1;

 protected:
  void UndoCore() override;
  void RedoCore() override;
};

// Runs taken out of the story and kept (so undo puts the same run objects back); in a
// model for export they are freed at once. The runs may be the whole runs of several
// paragraphs, taken paragraph by paragraph (`ParagraphRunCounts`): each paragraph's runs
// leave and come back, and are notified, as one item per paragraph would do it, without an
// item for each.
class SimpleTextRunsDeletedHistoryItem : public TextRunBaseHistoryItem {
 public:
  using TextRunBaseHistoryItem::TextRunBaseHistoryItem;
  ~SimpleTextRunsDeletedHistoryItem() override;

  int32_t DeletedRunCount = -1;
  int32_t DeltaLength = 0;
  // The run count of each paragraph whose runs go, in story order (each paragraph's runs
  // start at RunIndex once the ones before are gone); empty for one range of
  // DeletedRunCount runs.
  std::vector<int32_t> ParagraphRunCounts;

 protected:
  void UndoCore() override;
  void RedoCore() override;
  // Before the `part`th range of runs [first, first + count) leaves, and after it is back.
  virtual void BeforeRedoCore(int32_t /*part*/, int32_t /*first*/, int32_t /*count*/) {}
  virtual void AfterUndoCore(int32_t /*part*/) {}

 private:
  // From the last deleted run to the first of each range, the ranges in story order.
  std::vector<std::unique_ptr<RunBase>> deletedRuns_;
  std::vector<int32_t> notificationIds_;
  // The parts the last redo began; when it failed part way, the last one holds only the runs
  // in deletedRuns_ beyond the whole parts before it.
  int32_t takenParts_ = 0;
};

// Runs deleted from a full story. Before each range's redo the bookmarks and range
// permissions with an end in its runs are recorded with copies of those ends; after each
// undo the ends are put back exactly (run, paragraph and offset), not just near the
// restored text.
class TextRunsDeletedHistoryItem : public SimpleTextRunsDeletedHistoryItem {
 public:
  using SimpleTextRunsDeletedHistoryItem::SimpleTextRunsDeletedHistoryItem;

 protected:
  void AfterUndoCore(int32_t part) override;
  void BeforeRedoCore(int32_t part, int32_t first, int32_t count) override;

 private:
  // What one range's runs held; kept only for the ranges that held any.
  struct AffectedIntervals {
    int32_t Part = 0;
    BookmarkInfoList Bookmarks;
    BookmarkInfoList RangePermissions;
  };
  void CollectAffected(const BookmarkBaseCollection& intervals, int32_t first, int32_t count,
                       BookmarkInfoList& result) const;

  // In range order.
  std::vector<AffectedIntervals> affected_;
};

// Paragraphs taken out of the tree (their runs are deleted by a separate item).
class ParagraphsDeletedHistoryItem : public ParagraphBaseHistoryItem {
 public:
  using ParagraphBaseHistoryItem::ParagraphBaseHistoryItem;
  ~ParagraphsDeletedHistoryItem() override;

  int32_t DeletedParagraphsCount = -1;

 protected:
  void UndoCore() override;
  void RedoCore() override;

 private:
  // From the last deleted paragraph to the first.
  std::vector<std::unique_ptr<CustomParagraph>> deletedParagraphs_;
  std::vector<int32_t> notificationIds_;
};

// The end paragraph's runs moved into the start paragraph; the end paragraph is owned by
// the item while it is out of the tree.
class MergeParagraphsHistoryItem : public ParagraphBaseHistoryItem {
 public:
  using ParagraphBaseHistoryItem::ParagraphBaseHistoryItem;
  ~MergeParagraphsHistoryItem() override;

  SimpleParagraph* StartParagraph = nullptr;
  SimpleParagraph* EndParagraph = nullptr;
  bool UseFirstParagraphStyle = false;

 protected:
  void UndoCore() override;
  void RedoCore() override;

 private:
  int32_t index_ = 0;  // the number of runs moved
  int32_t endParagraphIndex_ = -1;
  int32_t paragraphStyleIndex_ = 0;
  int32_t notificationId_ = 0;
  std::unique_ptr<CustomParagraph> ownedParagraph_;
};

// A change of the document's sections; it works on the model's main story.
class SectionHistoryItem : public ParagraphBaseHistoryItem {
 public:
  explicit SectionHistoryItem(SimpleDocumentModel* documentModel);
  // The story given must be the model's main story.
  using ParagraphBaseHistoryItem::ParagraphBaseHistoryItem;
};

// DeletedSectionsCount sections from SectionIndex taken out of the model's sections and kept
// for undo; the section after them takes over their paragraphs.
class SectionsDeletedHistoryItem : public SectionHistoryItem {
 public:
  using SectionHistoryItem::SectionHistoryItem;
  ~SectionsDeletedHistoryItem() override;
  int32_t DeletedSectionsCount = -1;

 protected:
  void UndoCore() override;
  void RedoCore() override;

 private:
  // From the last deleted section to the first.
  std::vector<std::unique_ptr<CustomSection>> deletedSections_;
};

// A section split off after the paragraph at ParagraphIndex (the last paragraph of the part
// that stays): the first execution makes a copy of the section that holds the paragraph,
// which takes the paragraphs after it; undo joins the two again (the item owns the new
// section while it is out of the collection).
class SectionInsertedHistoryItem : public SectionHistoryItem {
 public:
  using SectionHistoryItem::SectionHistoryItem;
  ~SectionInsertedHistoryItem() override;

  void Execute() override;

 protected:
  void UndoCore() override;
  void RedoCore() override;

 private:
  std::unique_ptr<CustomSection> newSection_;
};

// A run's property object, addressed by run index so that it survives the run object
// being recreated by undo and redo.
class RunPropertiesChangedHistoryItemBase : public IndexChangedHistoryItemCore {
 public:
  RunPropertiesChangedHistoryItemBase(CustomPieceTable* pieceTable, int32_t runIndex)
      : IndexChangedHistoryItemCore(pieceTable), RunIndex(runIndex) {}
  int32_t RunIndex;
};

class RunCharacterPropertiesChangedHistoryItem : public RunPropertiesChangedHistoryItemBase {
 public:
  using RunPropertiesChangedHistoryItemBase::RunPropertiesChangedHistoryItemBase;
  IndexBasedObject* GetObject() const override;
};

class RunInlinePicturePropertiesChangedHistoryItem : public RunPropertiesChangedHistoryItemBase {
 public:
  using RunPropertiesChangedHistoryItemBase::RunPropertiesChangedHistoryItemBase;
  IndexBasedObject* GetObject() const override;
};

// The letter case of a run's text changed in place in the story's buffer, character by
// character, so the run keeps its length. The first execution keeps the run's text; undo
// writes it back. Nothing changes for a run without plain text.
class TextRunChangeCaseHistoryItem : public RichTextHistoryItem {
 public:
  TextRunChangeCaseHistoryItem(SimplePieceTable* pieceTable, int32_t runIndex)
      : RichTextHistoryItem(pieceTable), RunIndex(runIndex) {}

  int32_t RunIndex;
  const String& OriginalText() const { return originalText_; }

  void Execute() override;
  // The character in its new case; `allCaps` is the run's all-caps property.
  virtual char16_t ConvertChar(char16_t ch, bool allCaps) const = 0;

 protected:
  void UndoCore() override;
  void RedoCore() override;

 private:
  void ApplyChanges();

  String originalText_;
};

class TextRunMakeLowerCaseHistoryItem : public TextRunChangeCaseHistoryItem {
 public:
  using TextRunChangeCaseHistoryItem::TextRunChangeCaseHistoryItem;
  char16_t ConvertChar(char16_t ch, bool allCaps) const override;
};

class TextRunMakeUpperCaseHistoryItem : public TextRunChangeCaseHistoryItem {
 public:
  using TextRunChangeCaseHistoryItem::TextRunChangeCaseHistoryItem;
  char16_t ConvertChar(char16_t ch, bool allCaps) const override;
};

// Lower-case letters become upper case (except in an all-caps run, where they already show
// as capitals), upper-case letters lower case; title-case letters, digits, marks and
// punctuation stay.
class TextRunToggleCaseHistoryItem : public TextRunChangeCaseHistoryItem {
 public:
  using TextRunChangeCaseHistoryItem::TextRunChangeCaseHistoryItem;
  char16_t ConvertChar(char16_t ch, bool allCaps) const override;
};

// An abstract numbering list appended to the full model's lists: undo takes it out and
// marks it deleted (the item owns it then), redo appends it again.
class AddAbstractNumberingListHistoryItem : public RichTextHistoryItem {
 public:
  AddAbstractNumberingListHistoryItem(SimplePieceTable* pieceTable,
                                      std::unique_ptr<AbstractNumberingList> list);
  ~AddAbstractNumberingListHistoryItem() override;
  AbstractNumberingList* AbstractList() const { return abstractList_; }

 protected:
  void UndoCore() override;
  void RedoCore() override;

 private:
  AbstractNumberingList* abstractList_;
  std::unique_ptr<AbstractNumberingList> ownedAbstractList_;
};

// The same for a numbering list (no deleted mark).
class AddNumberingListHistoryItem : public RichTextHistoryItem {
 public:
  AddNumberingListHistoryItem(SimplePieceTable* pieceTable, std::unique_ptr<NumberingList> list);
  ~AddNumberingListHistoryItem() override;
  NumberingList* GetNumberingList() const { return numberingList_; }

 protected:
  void UndoCore() override;
  void RedoCore() override;

 private:
  NumberingList* numberingList_;
  std::unique_ptr<NumberingList> ownedNumberingList_;
};

}  // namespace qv::wp
