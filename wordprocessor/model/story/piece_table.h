// The story of the full model: the simple story with full paragraphs, its bookmarks and
// range permissions (which follow every structure change outside set-content mode), the
// permission check against the authentication options and the note stories it refers to.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/simple_piece_table.h"

namespace qv::wp {

class DocumentModel;
class EndNoteRun;
class FieldResultFormatting;
class FootNoteRun;
class LayoutDependentTextRun;
class NumberingListCalculatorCache;
class Paragraph;
class RunPropertyModifierBase;
class SortedRunIndexCollection;
class Table;
class TableCellsManager;
class TableCollection;

class PieceTable : public SimplePieceTable {
 public:
  PieceTable(CustomDocumentModel* documentModel, ContentTypeBase* contentType);
  ~PieceTable() override;

  wp::DocumentModel* DocumentModel() const;
  BookmarkCollection& Bookmarks() const { return *bookmarks_; }
  RangePermissionCollection& RangePermissions() const { return *rangePermissions_; }
  // The story's tables and the map of its paragraphs to their cells.
  TableCollection& Tables() const { return *tables_; }
  TableCellsManager& GetTableCellsManager() const { return *tableCellsManager_; }

  int32_t DocumentStartLogPosition() const override { return 0; }
  int32_t DocumentEndLogPosition() const override;
  bool IsEmpty() const override;
  // The story itself.
  void AddPieceTables(std::vector<CustomPieceTable*>& result, bool includeUnreferenced) override;
  bool CanEditRange(int32_t, int32_t) override { return true; }
  // `count` empty paragraph marks from the position on.
  void InsertParagraphs(int32_t logPosition, int32_t count, bool forceVisible = false);
  // The argument errors for "logPositionStart" (negative) and "length" (below 1) before any
  // change; then, in one undo step, the modifier over the runs of the range (split at both
  // ends).
  void ApplyCharacterFormatting(int32_t logPositionStart, int32_t length,
                                RunPropertyModifierBase& modifier);
  void ApplyCharacterStyle(int32_t logPositionStart, int32_t length, int32_t styleIndex,
                           bool resetProperties = true);
  void ApplyCharacterStyleCore(int32_t logPositionStart, int32_t length,
                               RunPropertyModifierBase& modifier);
  // 0 or more, or -2 (numbering of the style switched off).
  static bool IsValidNumberingListIndex(int32_t index) { return index >= 0 || index == -2; }
  // The level exists in the list (a negative list index stands for the paragraph style's).
  bool IsNumberingListLevelIndexValid(const Paragraph& paragraph, int32_t numberingListIndex,
                                      int32_t listLevelIndex) const;
  // The list counters of the paragraph from the story's counter cache (level 0 to the
  // paragraph's level; empty outside lists).
  std::vector<int32_t> GetRangeListCounters(const Paragraph& paragraph);
  NumberingListCalculatorCache& CalculatorCache() const { return *calculatorCache_; }
  // The cached layouts of the tables the paragraphs touch go, and the list counters.
  void ResetParagraphs(int32_t from, int32_t to) override;
  std::unique_ptr<SimpleParagraph> CreateParagraph() override;
  std::unique_ptr<DeleteContentOperation> CreateDeleteContentOperation() override;
  // A footnote or endnote story.
  bool IsNote() const;
  // Clears the base, then the tables, bookmarks, permissions and the cells map.
  void Clear() override;
  // Null for an index outside the story's tables.
  Table* GetTableCore(int32_t index) const override;
  // Every table over more than one paragraph makes its paragraphs share one frame.
  void FixParagraphFramesInTablesCore();

  // The story's bookmarks in collection order, hidden ones only when asked for.
  BookmarkList GetBookmarks(bool includeHiddenBookmarks) const;
  // Adds the bookmark (or permission) to its collection; its index there.
  int32_t AddBookmarkCore(std::unique_ptr<Bookmark> bookmark);
  int32_t AddRangePermissionCore(std::unique_ptr<RangePermission> permission);
  // Removes and frees the bookmark at the index.
  void DeleteBookmarkCore(int32_t index);
  void DeleteRangePermission(RangePermission* permission);
  // The authentication options' user name or e-mail is the permission's user name, the
  // permission's group is "Everyone" or the options' group; ASCII case is ignored and empty
  // options never match.
  bool IsPermissionGranted(const RangePermission& permission) const;
  // A note reference ("#") at the position, one undo step; the run.
  FootNoteRun* InsertFootNoteRun(int32_t paragraphIndex, int32_t logPosition, int32_t noteIndex);
  EndNoteRun* InsertEndNoteRun(int32_t paragraphIndex, int32_t logPosition, int32_t noteIndex);
  // A run whose text the layout computes; it owns the formatting.
  LayoutDependentTextRun* InsertLayoutDependentTextRun(
      int32_t paragraphIndex, int32_t logPosition,
      std::unique_ptr<FieldResultFormatting> formatting);

  // Every bookmark and permission computes its positions (after a loader filled the story).
  void UpdateIntervals();
  bool ShouldForceUpdateIntervals() const { return shouldForceUpdateIntervals_; }
  // Set-content mode: the intervals are recomputed once at its end, after every text run
  // was split by character set.
  void OnBeginSetContent() { shouldForceUpdateIntervals_ = true; }
  void OnEndSetContent();
  // With font substitution on: every text run, last to first, split by character set.
  void SplitTextRunsByCharset();
  // With font substitution on: the runs of the indexes (beyond the last run dropped) split
  // by character set, highest first.
  void PerformTextRunSplit(const std::vector<int32_t>& sortedRunIndexes);
  // The main story's section `sectionIndex` gained (or lost, negative) paragraphs: its
  // end and the later sections move.
  void RecalcSectionIndices(int32_t sectionIndex, int32_t deltaParagraphCount);

 protected:
  // The tables hooks: every paragraph change reaches the cells map (also while a loader
  // fills the story).
  void OnParagraphInsertedCore(int32_t sectionIndex, int32_t paragraphIndex, int32_t runIndex,
                               TableCell* cell, bool isParagraphMerged,
                               int32_t actualParagraphIndex, int32_t id) override;
  void OnParagraphRemovedCore(int32_t sectionIndex, int32_t paragraphIndex, int32_t runIndex,
                              int32_t id) override;
  void OnParagraphMergedCore(int32_t sectionIndex, int32_t paragraphIndex, int32_t runIndex,
                             int32_t id) override;

 private:
  std::unique_ptr<TableCollection> tables_;
  std::unique_ptr<BookmarkCollection> bookmarks_;
  std::unique_ptr<RangePermissionCollection> rangePermissions_;
  std::unique_ptr<TableCellsManager> tableCellsManager_;
  std::unique_ptr<NumberingListCalculatorCache> calculatorCache_;
  bool shouldForceUpdateIntervals_ = true;
};

}  // namespace qv::wp
