// The abstract bases of stories (piece tables), runs, paragraphs, content types and
// sections, and the positions with which the engine addresses text. A log position is
// the index of a character in a story's logical text (the paragraph mark is the last
// character of every paragraph); a run's StartIndex says where its characters lie in
// the story's text buffer.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "wordprocessor/model/base/cached_value.h"
#include "wordprocessor/model/base/change_actions.h"
#include "wordprocessor/model/units/utils_types.h"

namespace qv::wp {

class ContentTypeBase;
class CustomDocumentModel;
class CustomPieceTable;
class ParagraphBase;
class RunBase;
class SectionPropertyModifierBase;

// The runs of a story, owned, in blocks of at most 1024 with the index of each block's first
// run beside them: an insertion or removal anywhere moves at most half a block's pointers
// and one number per block, so it costs the same at the start of a long story as at its
// end. A block keeps room before its first run, so a change near its start moves the runs
// before it rather than those after it (a deletion from the start of a story, or its undo,
// moves next to nothing). Reading by index finds the block by a binary search, or at once
// when it lies in the block read last (runs are mostly read in order). The blocks hold plain
// pointers and the first indexes lie in an array of their own, so both moves are plain
// memory moves.
class RunCollection {
 public:
  RunCollection() = default;
  RunCollection(const RunCollection&) = delete;
  RunCollection& operator=(const RunCollection&) = delete;
  virtual ~RunCollection();

  int32_t Count() const { return count_; }
  // std::out_of_range outside the list.
  RunBase* Items(int32_t index) const {
    // The block of the last lookup first (passes over runs stay in it): an index inside a
    // block is inside the list.
    const auto hint = static_cast<size_t>(lastBlock_.load(std::memory_order_relaxed));
    if (hint < blocks_.size()) {
      const int32_t offset = index - starts_[hint];
      const Block& block = blocks_[hint];
      if (offset >= 0 && offset < block.Size()) return block.At(offset);
    }
    const auto b = static_cast<size_t>(FindBlock(index));
    return blocks_[b].At(index - starts_[b]);
  }
  // Replaces (and frees) the run at the index.
  void SetItems(int32_t index, std::unique_ptr<RunBase> run);
  RunBase* First() const { return count_ == 0 ? nullptr : blocks_.front().At(0); }
  RunBase* Last() const { return count_ == 0 ? nullptr : blocks_.back().Slots.back(); }
  int32_t Add(std::unique_ptr<RunBase> run);
  void Insert(int32_t index, std::unique_ptr<RunBase> run);
  void Delete(int32_t index);
  // Removes without freeing.
  std::unique_ptr<RunBase> Extract(int32_t index);
  // Searches from the end; -1 when absent.
  int32_t IndexOf(const RunBase* run) const;
  void Clear();

 private:
  static constexpr int32_t kMaxBlockSize = 1024;
  // A block's runs (owned) are Slots[Begin..]; the slots before Begin are free room.
  struct Block {
    std::vector<RunBase*> Slots;
    int32_t Begin = 0;
    int32_t Size() const { return static_cast<int32_t>(Slots.size()) - Begin; }
    RunBase* At(int32_t offset) const { return Slots[static_cast<size_t>(Begin + offset)]; }
    RunBase*& At(int32_t offset) { return Slots[static_cast<size_t>(Begin + offset)]; }
    void Insert(int32_t offset, RunBase* run);
    RunBase* Remove(int32_t offset);
  };
  // The block holding the index (std::out_of_range outside the list).
  int32_t FindBlock(int32_t index) const;
  void ShiftStarts(size_t fromBlock, int32_t delta);

  // Each block and the index of its first run.
  std::vector<Block> blocks_;
  std::vector<int32_t> starts_;
  int32_t count_ = 0;
  // Only a hint: any value is safe.
  mutable std::atomic<int32_t> lastBlock_{0};
};

// The paragraphs of a story (the concrete collection is the paragraph tree).
class ParagraphBaseCollection {
 public:
  virtual ~ParagraphBaseCollection() = default;
  virtual int32_t Count() const = 0;
  virtual ParagraphBase* GetItemBase(int32_t index) const = 0;
  virtual void Clear() = 0;
  // The index of the paragraph containing the position, or the bitwise complement of
  // the insertion point when none does.
  virtual int32_t SearchByLogPosition(int32_t logPosition) const = 0;
  virtual ParagraphBase* GetFirstCore() const = 0;
  virtual ParagraphBase* GetLastCore() const = 0;
};

// A stretch of text with one formatting.
class RunBase {
 public:
  RunBase(ParagraphBase* paragraph, int32_t startIndex, int32_t length)
      : paragraph_(paragraph), startIndex_(startIndex), length_(length) {}
  RunBase(const RunBase&) = delete;
  RunBase& operator=(const RunBase&) = delete;
  virtual ~RunBase() = default;

  ParagraphBase* Paragraph() const { return paragraph_; }
  // A different paragraph resets the cached data.
  void SetParagraph(ParagraphBase* paragraph);
  CustomPieceTable* PieceTable() const;
  int32_t StartIndex() const { return startIndex_; }
  void SetStartIndex(int32_t value) { startIndex_ = value; }
  virtual int32_t GetLength() const { return length_; }
  // Refuses a length IsValidLength rejects (RichTextException).
  virtual void SetLength(int32_t value);
  int32_t Length() const { return GetLength(); }
  int32_t EndIndex() const { return startIndex_ + GetLength() - 1; }

  // Computed on first read and kept until reset.
  int32_t FontCacheIndex();
  void ResetFontCacheIndex() { fontCacheIndex_ = -1; }
  // The stored index, -1 when not computed (runs that inherit formatting copy it).
  int32_t FontCacheIndexCore() const { return fontCacheIndex_; }
  void SetFontCacheIndex(int32_t value) { fontCacheIndex_ = value; }
  virtual bool IsValidLength(int32_t length) const { return length >= 0; }
  virtual void ResetCachedData() { ResetFontCacheIndex(); }
  // The run's index in its story; the internal error when it is in no run list.
  int32_t GetRunIndex() const;

 protected:
  virtual int32_t CalculateFontCacheIndex() = 0;

 private:
  CachedValue<int32_t> fontCacheIndex_{-1};
  ParagraphBase* paragraph_;
  int32_t startIndex_;
  int32_t length_;
};

class ParagraphBase {
 public:
  explicit ParagraphBase(CustomPieceTable* pieceTable) : pieceTable_(pieceTable) {}
  ParagraphBase(const ParagraphBase&) = delete;
  ParagraphBase& operator=(const ParagraphBase&) = delete;
  virtual ~ParagraphBase() = default;

  CustomPieceTable* PieceTable() const { return pieceTable_; }
  // Characters including the paragraph mark; -1 at creation.
  int32_t Length() const { return length_; }
  void SetLength(int32_t value) { length_ = value; }

  virtual int32_t FirstRunIndex() const = 0;
  virtual int32_t EndLogPosition() const = 0;
  virtual int32_t Index() const = 0;
  virtual int32_t LastRunIndex() const = 0;
  virtual int32_t LogPosition() const = 0;
  virtual int32_t GetListLevelIndex() const { return -1; }
  virtual bool IsInList() const { return false; }

  // Only the paragraph mark.
  bool IsEmpty() const { return length_ < 2; }
  bool IsLast() const;
  // The run's index among this paragraph's runs, searched from the last; -1 when absent.
  int32_t GetRunIndex(const RunBase* run) const;

 private:
  int32_t length_ = -1;
  CustomPieceTable* pieceTable_;
};

// The kind of a story (main text, a header, a footer, a note, a text box, a comment).
class ContentTypeBase {
 public:
  // Adds itself to the model's content types and owns the story the model makes for it.
  explicit ContentTypeBase(CustomDocumentModel* documentModel);
  // Refers to an existing story without owning it.
  explicit ContentTypeBase(CustomPieceTable* pieceTable);
  ContentTypeBase(const ContentTypeBase&) = delete;
  ContentTypeBase& operator=(const ContentTypeBase&) = delete;
  // Leaves the model's list (when it still exists) and frees an owned story.
  virtual ~ContentTypeBase();

  CustomPieceTable* PieceTable() const { return pieceTable_; }
  bool OwnPieceTable() const { return ownPieceTable_; }
  CustomDocumentModel* DocumentModel() const;

  virtual bool IsMain() const { return true; }
  virtual bool IsHeaderFooter() const { return false; }
  virtual bool IsFooter() const { return false; }
  virtual bool IsHeader() const { return false; }
  virtual bool IsNote() const { return false; }
  virtual bool IsFootNote() const { return false; }
  virtual bool IsEndNote() const { return false; }
  virtual bool IsTextBox() const { return false; }
  virtual bool IsComment() const { return false; }
  virtual bool IsReferenced() const { return true; }

  // Forwarded to the document model with this content type's story.
  virtual void ApplyChanges(DocumentModelChangeType changeType, int32_t startRunIndex,
                            int32_t endRunIndex);
  virtual void ApplyChangesCore(DocumentModelChangeActions actions, int32_t startRunIndex,
                                int32_t endRunIndex);
  virtual void ApplySectionFormatting(int32_t logPositionStart, int32_t length,
                                      SectionPropertyModifierBase* modifier);
  virtual void FixLastParagraphOfLastSection(int32_t originalParagraphCount) = 0;
  virtual int32_t LookupSectionIndexByParagraphIndex(int32_t paragraphIndex);
  virtual void SetPageCount(int32_t /*pageCount*/) {}

 private:
  CustomDocumentModel* documentModel_ = nullptr;
  CustomPieceTable* pieceTable_ = nullptr;
  bool ownPieceTable_ = false;
};

class CustomSection {
 public:
  explicit CustomSection(CustomDocumentModel* documentModel) : documentModel_(documentModel) {}
  CustomSection(const CustomSection&) = delete;
  CustomSection& operator=(const CustomSection&) = delete;
  virtual ~CustomSection() = default;

  CustomDocumentModel* DocumentModel() const { return documentModel_; }
  int32_t FirstParagraphIndex() const { return firstParagraphIndex_; }
  void SetFirstParagraphIndex(int32_t value) { firstParagraphIndex_ = value; }
  int32_t LastParagraphIndex() const { return lastParagraphIndex_; }
  void SetLastParagraphIndex(int32_t value) { lastParagraphIndex_ = value; }

  virtual void CopyFrom(const CustomSection& source);
  virtual void SubscribeInnerObjectsEvents() = 0;
  virtual void UnsubscribeInnerObjectsEvents() = 0;
  virtual void SubscribeHeadersFootersEvents() = 0;
  virtual void UnsubscribeHeadersFootersEvents() = 0;

 private:
  CustomDocumentModel* documentModel_;
  int32_t firstParagraphIndex_ = -1;
  int32_t lastParagraphIndex_ = -1;
};

// The sections of a document, owned.
class CustomSectionCollection {
 public:
  virtual ~CustomSectionCollection() = default;
  int32_t Count() const { return static_cast<int32_t>(sections_.size()); }
  CustomSection* Items(int32_t index) const {
    return sections_.at(static_cast<size_t>(index)).get();
  }
  int32_t Add(std::unique_ptr<CustomSection> section);
  void Insert(int32_t index, std::unique_ptr<CustomSection> section);
  // Removes without freeing.
  std::unique_ptr<CustomSection> Extract(int32_t index);
  void Clear() { sections_.clear(); }

 private:
  std::vector<std::unique_ptr<CustomSection>> sections_;
};

class SectionPropertyModifierBase {
 public:
  virtual ~SectionPropertyModifierBase() = default;
  virtual void ModifySection(CustomSection* section, int32_t sectionIndex) = 0;
};

// A request for the section of a paragraph; 2147483647 until a handler answers.
class RequestSectionIndexEventArgs : public EventArgs {
 public:
  int32_t SectionIndex() const { return sectionIndex_; }
  void SetSectionIndex(int32_t value) { sectionIndex_ = value; }

 private:
  int32_t sectionIndex_ = INT32_MAX;
};

using RequestSectionIndexEvent = core::Event<void*, RequestSectionIndexEventArgs&>;

struct FormatterPosition;

// A position in a story with its paragraph and run. Positions are plain values: they do
// not follow later edits and must be recomputed (Update) after the text changed.
struct DocumentModelPosition {
  int32_t LogPosition = 0;
  int32_t ParagraphIndex = 0;
  CustomPieceTable* PieceTable = nullptr;
  int32_t RunIndex = 0;
  int32_t RunStartLogPosition = 0;

  static constexpr int32_t kNullLogPosition = INT32_MIN;

  // All integers 0.
  static DocumentModelPosition Create(CustomPieceTable* pieceTable);
  static DocumentModelPosition FromParagraphStart(CustomPieceTable* pieceTable,
                                                  int32_t paragraphIndex);
  static DocumentModelPosition FromParagraphEnd(CustomPieceTable* pieceTable,
                                                int32_t paragraphIndex);
  static DocumentModelPosition FromRunStart(CustomPieceTable* pieceTable, int32_t runIndex);
  static DocumentModelPosition FromRunEnd(CustomPieceTable* pieceTable, int32_t runIndex);
  static DocumentModelPosition FromDocumentEnd(CustomPieceTable* pieceTable);
  static DocumentModelPosition FromLogPosition(CustomPieceTable* pieceTable, int32_t logPosition);
  // The null (invalid) position and the largest one (no story, 2147483647).
  static DocumentModelPosition Null();
  static DocumentModelPosition MaxValue();

  void SetParagraphStart(int32_t paragraphIndex);
  // Just after the paragraph mark, keeping the paragraph and the mark's run.
  void SetParagraphEnd(int32_t paragraphIndex);
  void SetRunStart(int32_t runIndex);
  // Just after the run: the start of the following run.
  void SetRunEnd(int32_t runIndex);
  // Recomputes paragraph, run and run start from LogPosition.
  void Update();

  DocumentModelPosition MoveForward() const;
  DocumentModelPosition MoveBackward() const;
  void MoveForwardCore();
  // At the start of the story the position stays there.
  void MoveBackwardCore();

  int32_t RunOffset() const { return LogPosition - RunStartLogPosition; }
  int32_t RunEndLogPosition() const;
  // Copies the integers; the story is not copied.
  void CopyFrom(const DocumentModelPosition& source);
  void Invalidate() { LogPosition = kNullLogPosition; }
  bool IsValid() const { return LogPosition != kNullLogPosition; }
  FormatterPosition ToFormatterPosition() const;
  int32_t GetHashCode() const { return LogPosition; }

  // Comparisons look at the log position only.
  friend bool operator==(const DocumentModelPosition& a, const DocumentModelPosition& b) {
    return a.LogPosition == b.LogPosition;
  }
  friend auto operator<=>(const DocumentModelPosition& a, const DocumentModelPosition& b) {
    return a.LogPosition <=> b.LogPosition;
  }
};

using DocumentModelPositionList = std::vector<DocumentModelPosition>;

// A run and an offset in it, for the layout.
struct FormatterPosition {
  int32_t BoxIndex = 0;
  int32_t Offset = 0;
  int32_t RunIndex = 0;

  static FormatterPosition Create(int32_t runIndex, int32_t offset, int32_t boxIndex) {
    return FormatterPosition{boxIndex, offset, runIndex};
  }
  void Init(int32_t runIndex, int32_t offset, int32_t boxIndex) {
    *this = Create(runIndex, offset, boxIndex);
  }
  void OffsetRunIndex(int32_t delta) { RunIndex += delta; }
  static FormatterPosition MaxValue() { return Create(INT32_MAX, INT32_MAX, 0); }

  // Equality ignores the box; order is by run, then offset.
  friend bool operator==(const FormatterPosition& a, const FormatterPosition& b) {
    return a.RunIndex == b.RunIndex && a.Offset == b.Offset;
  }
  friend bool operator<(const FormatterPosition& a, const FormatterPosition& b) {
    return a.RunIndex < b.RunIndex || (a.RunIndex == b.RunIndex && a.Offset < b.Offset);
  }
  friend bool operator>(const FormatterPosition& a, const FormatterPosition& b) { return b < a; }
  friend bool operator<=(const FormatterPosition& a, const FormatterPosition& b) {
    return !(a > b);
  }
  friend bool operator>=(const FormatterPosition& a, const FormatterPosition& b) {
    return !(a < b);
  }
};

// A range given by its first and last character.
class RunInfo {
 public:
  explicit RunInfo(CustomPieceTable* pieceTable);
  std::unique_ptr<RunInfo> Clone() const;
  void CopyFrom(const RunInfo& source);
  bool Equals(const RunInfo& other) const;
  int32_t GetHashCode() const { return Start.LogPosition & End.LogPosition; }
  const DocumentModelPosition& NormalizedStart() const;
  const DocumentModelPosition& NormalizedEnd() const;

  DocumentModelPosition Start;
  DocumentModelPosition End;
};

// A story: runs grouped into paragraphs, belonging to a content type. The paragraph
// and run collections are made by the factory slots on first use.
class CustomPieceTable {
 public:
  CustomPieceTable(CustomDocumentModel* documentModel, ContentTypeBase* contentType)
      : contentType_(contentType), documentModel_(documentModel) {}
  CustomPieceTable(const CustomPieceTable&) = delete;
  CustomPieceTable& operator=(const CustomPieceTable&) = delete;
  virtual ~CustomPieceTable();

  ContentTypeBase* ContentType() const { return contentType_; }
  CustomDocumentModel* DocumentModel() const { return documentModel_; }
  ParagraphBaseCollection& Paragraphs();
  const ParagraphBaseCollection& Paragraphs() const;
  RunCollection& Runs();
  const RunCollection& Runs() const;

  virtual int32_t DocumentStartLogPosition() const = 0;
  virtual int32_t DocumentEndLogPosition() const = 0;
  virtual bool IsEmpty() const = 0;
  bool IsMain() const;

  // Adds this story's own nested stories (text boxes and the like) to the list.
  virtual void AddPieceTables(std::vector<CustomPieceTable*>& result, bool includeUnreferenced) = 0;
  // Clears the paragraphs, then the runs.
  virtual void Clear();
  virtual bool CanEditRange(int32_t startLogPosition, int32_t endLogPosition) = 0;
  virtual void ResetParagraphs(int32_t firstParagraphIndex, int32_t lastParagraphIndex) = 0;
  void ResetParagraphs();

  // Forwarded to the content type (which forwards to the document model).
  void ApplyChanges(DocumentModelChangeType changeType, int32_t startRunIndex, int32_t endRunIndex);
  void ApplyChangesCore(DocumentModelChangeActions actions, int32_t startRunIndex,
                        int32_t endRunIndex);
  void ApplySectionFormatting(int32_t logPositionStart, int32_t length,
                              SectionPropertyModifierBase* modifier);
  int32_t LookupSectionIndexByParagraphIndex(int32_t paragraphIndex);

  // The paragraph containing the position; the last one for a position after the end;
  // the argument error for "logPosition" for a position before the start.
  int32_t FindParagraphIndex(int32_t logPosition, bool strictSearch = false) const;
  int32_t FindParagraphIndexCore(int32_t logPosition) const;
  // The log position where the run containing `logPosition` starts, and its index; -1
  // and -1 when the paragraph has no such run.
  int32_t FindRunStartLogPosition(const ParagraphBase& paragraph, int32_t logPosition,
                                  int32_t& runIndex) const;
  int32_t GetRunLogPosition(int32_t runIndex) const;
  int32_t GetRunLogPosition(const RunBase* run) const;
  // The run's index, or `defaultValue` when it cannot be found.
  int32_t CalculateRunIndex(const RunBase* run, int32_t defaultValue) const;
  void CalculateRunInfoStart(int32_t logPosition, RunInfo& info) const;
  void CalculateRunInfoEnd(int32_t logPosition, RunInfo& info) const;
  // A new range owned by the caller.
  std::unique_ptr<RunInfo> FindRunInfo(int32_t startLogPosition, int32_t length) const;

 protected:
  virtual std::unique_ptr<ParagraphBaseCollection> CreateParagraphCollection() = 0;
  virtual std::unique_ptr<RunCollection> CreateRunCollection() = 0;

 private:
  void CalculateRunInfoPosition(int32_t logPosition, DocumentModelPosition& position) const;

  ContentTypeBase* contentType_;
  CustomDocumentModel* documentModel_;
  mutable std::unique_ptr<ParagraphBaseCollection> paragraphs_;
  mutable std::unique_ptr<RunCollection> runs_;
};

}  // namespace qv::wp
