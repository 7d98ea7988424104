// The state of one copy job from a source story into a target story: the two stories, the
// copy options, the running target position where the next copied element goes, the
// formatting already converted, and the helper that lays the source's tables over the
// copied paragraphs. The elements copy themselves (their Copy operations); the copy
// operations report each inserted element here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "wordprocessor/model/base/piece_table_base.h"

namespace qv::wp {

class CharacterProperties;
class CharacterStyle;
class CustomDocumentModel;
class DocumentModel;
class ParagraphProperties;
class ParagraphStyle;
class PieceTable;
class Section;
class SimpleDocumentModel;
class SimpleParagraph;
class SimplePieceTable;
class Table;
class TableCell;
class TableCellNode;
class TableProperties;
class TableRow;
class TableRowProperties;
class TextRunBase;

enum class ParagraphNumerationCopyOptions : uint8_t { CopyAlways, CopyIfWholeSelected };
enum class FormattingCopyOptions : uint8_t { KeepSourceFormatting, UseDestinationStyles };

// The keys and values of the formatting caches: style indexes into the model's style
// collections, properties indexes into its formatting caches.
struct RunCharacterFormatting {
  int32_t CharacterStyleIndex = 0;
  int32_t CharacterPropertiesIndex = 0;
  bool operator==(const RunCharacterFormatting&) const = default;
};

struct RunParagraphFormattingKey {
  int32_t ParagraphStyleIndex = 0;
  int32_t ParagraphPropertiesIndex = 0;
  int32_t NumberingListIndex = -1;
  int32_t ListLevelIndex = -1;
  bool operator==(const RunParagraphFormattingKey&) const = default;
};

struct RunParagraphFormatting {
  int32_t ParagraphStyleIndex = 0;
  int32_t ParagraphPropertiesIndex = 0;
  bool operator==(const RunParagraphFormatting&) const = default;
};

struct RunFormattingHash {
  static size_t Mix(size_t seed, int32_t value) {
    return seed ^ (std::hash<int32_t>()(value) + 0x9e3779b9 + (seed << 6) + (seed >> 2));
  }
  size_t operator()(const RunCharacterFormatting& v) const {
    return Mix(Mix(0, v.CharacterStyleIndex), v.CharacterPropertiesIndex);
  }
  size_t operator()(const RunParagraphFormattingKey& v) const {
    return Mix(
        Mix(Mix(Mix(0, v.ParagraphStyleIndex), v.ParagraphPropertiesIndex), v.NumberingListIndex),
        v.ListLevelIndex);
  }
};

// Refers to both stories without owning them. The target position starts at the target
// story's start; a caller that copies elsewhere sets it, always on a run boundary.
class CustomDocumentModelCopyManager {
 public:
  using CharacterFormattingMap =
      std::unordered_map<RunCharacterFormatting, RunCharacterFormatting, RunFormattingHash>;
  using ParagraphFormattingMap =
      std::unordered_map<RunParagraphFormattingKey, RunParagraphFormatting, RunFormattingHash>;

  CustomDocumentModelCopyManager(SimplePieceTable* sourcePieceTable,
                                 ParagraphNumerationCopyOptions paragraphNumerationCopyOptions,
                                 FormattingCopyOptions formattingCopyOptions,
                                 SimplePieceTable* targetPieceTable);
  CustomDocumentModelCopyManager(const CustomDocumentModelCopyManager&) = delete;
  CustomDocumentModelCopyManager& operator=(const CustomDocumentModelCopyManager&) = delete;
  virtual ~CustomDocumentModelCopyManager() = default;

  SimplePieceTable* SourcePieceTable() const { return sourcePieceTable_; }
  SimplePieceTable* TargetPieceTable() const { return targetPieceTable_; }
  SimpleDocumentModel* SourceModel() const;
  SimpleDocumentModel* TargetModel() const;
  ParagraphNumerationCopyOptions GetParagraphNumerationCopyOptions() const {
    return paragraphNumerationCopyOptions_;
  }
  FormattingCopyOptions GetFormattingCopyOptions() const { return formattingCopyOptions_; }
  DocumentModelPosition& TargetPosition() { return targetPosition_; }
  // Set when a copy had to put an extra paragraph mark before a table; stays set.
  bool ParagraphWasInsertedBeforeTable() const { return paragraphWasInsertedBeforeTable_; }
  void SetParagraphWasInsertedBeforeTable(bool value) { paragraphWasInsertedBeforeTable_ = value; }
  // Valid for this job only: nothing removes styles or formatting values meanwhile.
  CharacterFormattingMap& MapSourceToTargetCharacterFormatting() { return characterMap_; }
  ParagraphFormattingMap& MapSourceToTargetParagraphFormatting() { return paragraphMap_; }

  // A hook for what else a copy between models takes along; nothing here.
  virtual void CopyAdditionalInfo(bool /*copyBetweenInternalModels*/) {}

 private:
  SimplePieceTable* sourcePieceTable_;
  SimplePieceTable* targetPieceTable_;
  ParagraphNumerationCopyOptions paragraphNumerationCopyOptions_;
  FormattingCopyOptions formattingCopyOptions_;
  DocumentModelPosition targetPosition_;
  bool paragraphWasInsertedBeforeTable_ = false;
  CharacterFormattingMap characterMap_;
  ParagraphFormattingMap paragraphMap_;
};

// Moves the target position on after each inserted run and paragraph and, to keep the
// source's formatting, gives the new element the visible values of its source.
class SimpleDocumentModelCopyManager : public CustomDocumentModelCopyManager {
 public:
  using CustomDocumentModelCopyManager::CustomDocumentModelCopyManager;

  void OnTargetRunInserted(TextRunBase* sourceRun, TextRunBase* targetRun);
  // The two runs are the paragraph marks.
  void OnTargetParagraphInserted(SimpleParagraph* sourceParagraph, SimpleParagraph* targetParagraph,
                                 TextRunBase* sourceRun, TextRunBase* targetRun);

 protected:
  // Each of the fifteen visible character values the target shows differently takes the
  // source's; a combination met before takes the stored result directly.
  void ApplySourceCharacterFormatting(TextRunBase& sourceRun, TextRunBase& targetRun);
  // The same for the twenty visible paragraph values.
  void ApplySourceParagraphFormatting(SimpleParagraph& sourceParagraph,
                                      SimpleParagraph& targetParagraph);
};

class DocumentModelCopyManager;

// Lays the source's table structure over the copied paragraphs: new tables, rows and cells
// in the target over the paragraphs the source cells' paragraphs went to. One record per
// table nesting context being copied; the base record persists across the ranges of a job.
class TableCopyHelper {
 public:
  struct TableCopyInfo {
    Table* LastSourceTable = nullptr;
    Table* LastTargetTable = nullptr;
    TableRow* LastSourceRow = nullptr;
    TableCell* LastSourceCell = nullptr;
  };

  explicit TableCopyHelper(DocumentModelCopyManager* owner);

  DocumentModelCopyManager* Owner() const { return owner_; }
  Table* LastSourceTable() const { return infos_.back().LastSourceTable; }
  void SetLastSourceTable(Table* value) { infos_.back().LastSourceTable = value; }
  Table* LastTargetTable() const { return infos_.back().LastTargetTable; }
  void SetLastTargetTable(Table* value) { infos_.back().LastTargetTable = value; }
  TableRow* LastSourceRow() const { return infos_.back().LastSourceRow; }
  void SetLastSourceRow(TableRow* value) { infos_.back().LastSourceRow = value; }
  TableCell* LastSourceCell() const { return infos_.back().LastSourceCell; }
  void SetLastSourceCell(TableCell* value) { infos_.back().LastSourceCell = value; }
  int32_t NestingDepth() const { return static_cast<int32_t>(infos_.size()); }
  // Where the copied range's first paragraph went in the target.
  int32_t TargetStartParagraphIndex() const { return targetStartParagraphIndex_; }
  void SetTargetStartParagraphIndex(int32_t value) { targetStartParagraphIndex_ = value; }
  // The nesting level from which source cells are taken; -1 for all.
  int32_t CopyFromNestedLevel() const { return copyFromNestedLevel_; }
  void SetCopyFromNestedLevel(int32_t value) { copyFromNestedLevel_ = value; }

  // After the paragraphs of the source range were copied. Nothing when the target allows no
  // tables or no paragraphs, or when either story is not a full one.
  void CopyTables(const RunInfo& sourceRunInfo);

  Table* CreateTable(PieceTable* pieceTable, TableCell* targetParentCell, TableCell* sourceCell);
  TableRow* CreateRow(Table* table, const TableRowProperties& sourceRowProperties,
                      const TableProperties& sourceTablePropertiesException);
  TableCell* CreateCell(int32_t startCellParagraphIndex, int32_t endParagraphIndex,
                        TableCell* sourceCell);
  bool IsNewRow(TableRow* tableRow) const { return tableRow != LastSourceRow(); }
  bool IsNewTable(Table* table) const { return table != LastSourceTable(); }

 private:
  void CopyNode(const TableCellNode& node, TableCell* parentCell, const RunInfo& range,
                int32_t offset);

  DocumentModelCopyManager* owner_;
  std::vector<TableCopyInfo> infos_;
  int32_t targetStartParagraphIndex_ = 0;
  int32_t copyFromNestedLevel_ = -1;
};

// The copy manager every caller uses: with the table helper and the section callback.
class DocumentModelCopyManager : public SimpleDocumentModelCopyManager {
 public:
  DocumentModelCopyManager(SimplePieceTable* sourcePieceTable,
                           ParagraphNumerationCopyOptions paragraphNumerationCopyOptions,
                           FormattingCopyOptions formattingCopyOptions,
                           SimplePieceTable* targetPieceTable);
  ~DocumentModelCopyManager() override;

  TableCopyHelper& GetTableCopyHelper() const { return *tableCopyHelper_; }
  // The target model and story as full ones; null where they are simpler.
  wp::DocumentModel* FullTargetModel() const { return fullTargetModel_; }
  PieceTable* FullTargetPieceTable() const { return fullTargetPieceTable_; }
  // The section marks are the last runs of both sections' last paragraphs; no paragraph
  // formatting is imposed.
  void OnTargetSectionInserted(Section* sourceSection, Section* targetSection);
  // Gives a target run the character formatting of a source run, by value: the target's
  // record for each source record is worked out once per copy.
  void CopyCharacterFormatting(const CharacterProperties& source, CharacterProperties& target);
  // The same for a target paragraph's own properties.
  void CopyParagraphFormatting(const ParagraphProperties& source, ParagraphProperties& target);
  // The target's index of a source style, the style copied into the target the first time
  // it is asked for: later copies would find it there by its name.
  int32_t CopyCharacterStyle(CharacterStyle& source);
  int32_t CopyParagraphStyle(ParagraphStyle& source);

 private:
  using FormattingIndexes = std::unordered_map<int32_t, int32_t>;
  // Starts the formatting caches afresh when the copy's source or target model changes.
  void UseFormattingModels(const CustomDocumentModel* source, const CustomDocumentModel* target);
  // Copies by value the first time a source record is met (and always when `byValueOnly`),
  // and gives the target the record found then for each later one.
  template <typename Properties, typename CopyByValue>
  void CopyFormattingOnce(FormattingIndexes& known, const Properties& source, Properties& target,
                          bool byValueOnly, CopyByValue copyByValue);

  std::unique_ptr<TableCopyHelper> tableCopyHelper_;
  wp::DocumentModel* fullTargetModel_ = nullptr;
  PieceTable* fullTargetPieceTable_ = nullptr;
  const CustomDocumentModel* formattingSource_ = nullptr;
  const CustomDocumentModel* formattingTarget_ = nullptr;
  FormattingIndexes characterFormattingIndexes_;
  FormattingIndexes paragraphFormattingIndexes_;
  std::unordered_map<const CharacterStyle*, int32_t> characterStyleIndexes_;
  std::unordered_map<const ParagraphStyle*, int32_t> paragraphStyleIndexes_;
};

}  // namespace qv::wp
