// The table reader of one story: which paragraphs form which cells, rows and tables, the row,
// table and cell definitions read after \trowd, and the tables it builds when the story is
// complete.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/tables/table_row_properties.h"

namespace qv::wp {

class BorderBase;
class PieceTable;
class RtfImporter;
class RtfParagraphFormattingInfo;
class RtfTable;
class RtfTableCell;
class RtfTableRow;

// The deepest table nesting read; deeper input is refused as an invalid file.
constexpr int32_t kMaxRtfTableNestingLevel = 64;

// Table-level definitions: the model's table properties (layout Fixed at creation) and the
// style number, the half space of \trgaph.
class RtfTableProperties : public TableProperties {
 public:
  explicit RtfTableProperties(CustomPieceTable* pieceTable);
  int32_t TableStyleIndex = 0;
  int32_t HalfSpace() const { return halfSpace_; }
  void SetHalfSpace(int32_t value) {
    halfSpace_ = value;
    useHalfSpace_ = true;
  }
  bool UseHalfSpace() const { return useHalfSpace_; }
  // The model copy, then the half space of another RTF definition that has one.
  void CopyFrom(const TableProperties& other) override;
  // Something the table keywords set (the layout only when it is Autofit).
  bool IsChanged() const;

 private:
  int32_t halfSpace_ = 0;
  bool useHalfSpace_ = false;
};

class RtfTableRowProperties : public TableRowProperties {
 public:
  explicit RtfTableRowProperties(CustomPieceTable* pieceTable);
  int32_t Left = 0;
  TableFloatingPositionInfo FloatingPosition;
  void CopyFrom(const RtfTableRowProperties& other);
};

class RtfTableCellProperties : public TableCellProperties {
 public:
  RtfTableCellProperties(CustomPieceTable* pieceTable, ICellPropertiesOwner* owner);
  int32_t Right = 0;
  MergingState HorizontalMerging = MergingState::None;
  // Kept by the reader for later equal definitions (see RtfTableReader): never changed.
  bool Shared = false;
  void CopyFrom(const RtfTableCellProperties& other);
};

// A cell refers to the definition its row gave it (none for a row finished by nesting alone)
// instead of holding a copy: a table of many cells then makes no properties objects of its
// own. What the converter changes (span, width) and the merging the definition gives are
// plain values here.
class RtfTableCell {
 public:
  explicit RtfTableCell(RtfTableRow* row) : Row(row) {}
  RtfTableRow* Row;
  const RtfTableCellProperties* Definition = nullptr;
  MergingState HorizontalMerging = MergingState::None;
  int32_t ColumnSpan = 1;
  WidthUnitType PreferredWidthType = WidthUnitType::Nil;
  int32_t PreferredWidth = 0;
  int32_t Right = 0;
  int32_t StartParagraphIndex = -1;
  int32_t EndParagraphIndex = -1;
  int32_t Index = -1;
  int32_t ActualRight() const;
  bool IsEmpty() const { return StartParagraphIndex < 0 || EndParagraphIndex < 0; }
};

class RtfTableRow {
 public:
  RtfTableRow(RtfTable* table, CustomPieceTable* pieceTable);
  ~RtfTableRow();
  RtfTable* Table;
  std::vector<RtfTableCell*> Cells;
  int32_t Offset = 0;
  int32_t Left = 0;
  int32_t Index = -1;
  int32_t GridBefore = 0;
  RtfTableRowProperties Properties;
  int32_t ActualLeft() const;
  int32_t Right() const { return Cells.empty() ? 0 : Cells.back()->ActualRight(); }
};

class RtfTable {
 public:
  RtfTable(CustomPieceTable* pieceTable, RtfTableCell* parentCell);
  ~RtfTable();
  RtfTableProperties Properties;
  std::vector<RtfTableRow*> Rows;
  RtfTableCell* ParentCell;
  int32_t Indent = 0;
  int32_t NestingLevel() const;
};

// Every value of cell properties lives in the document's caches: the use mask, the preferred
// width, the general settings, four margins and eight borders. Their indexes compare two
// properties of one document and restore a result computed before.
using TableCellPropertiesIndexes = std::array<int32_t, 15>;
TableCellPropertiesIndexes IndexesOfCellProperties(const TableCellProperties& cell);
// Without history or notification: for properties nothing observes yet, or given the values
// an equal reduction produced.
void SetCellPropertiesIndexes(TableCellProperties& cell, const TableCellPropertiesIndexes& indexes);

// Rounds twips to the nearest 120 (halves to the even multiple).
int32_t RoundRtfTableBoundary(int32_t twips);

class RtfTableReaderState;

// Follows \intbl, \cell, \row and their nested forms while the text is read, and converts
// the tables collected when the story is complete. Owns every table, row, cell and
// definition it makes until it is freed.
class RtfTableReader : public ICellPropertiesOwner {
 public:
  explicit RtfTableReader(RtfImporter* importer);
  ~RtfTableReader() override;
  RtfTableReader(const RtfTableReader&) = delete;
  RtfTableReader& operator=(const RtfTableReader&) = delete;

  RtfImporter* Importer() const { return importer_; }
  std::unique_ptr<IndexChangedHistoryItemCore> CreateCellPropertiesChangedHistoryItem(
      TableCellProperties& properties) override;

  // The events of the structure keywords.
  void OnTableRowDefaults();
  void OnCellxProperty(int32_t value);
  void OnEndParagraph();
  void OnEndCell();
  void OnEndNestedCell();
  void OnEndRow();
  void OnEndNestedRow();
  void OnStartNestedTableProperties();
  // Converts the collected tables (where the document allows tables) and forgets them.
  void InsertTables();
  // Back to the no-table state.
  void ResetState();

  // The current definitions, made on first use.
  RtfTableProperties& TableProperties();
  RtfTableRowProperties& RowProperties();
  RtfTableCellProperties& CellProperties();
  BorderBase* ProcessedBorder = nullptr;
  bool IsNestedTablePropertiesReading = false;

  // What the converter reads.
  const std::vector<RtfTable*>& Tables() const { return tables_; }
  std::unordered_map<const RtfTableCell*, std::vector<RtfTable*>>& ParentCellMap() {
    return parentCellMap_;
  }

 private:
  friend class RtfTableReaderState;
  friend class RtfNoTableReaderState;
  friend class RtfInTableReaderState;

  struct SavedTableState {
    RtfTable* Table;
    RtfTableProperties* TableProperties;
    RtfTableRowProperties* RowProperties;
    std::vector<RtfTableCellProperties*> CellPropertiesCollection;
  };

  void ResetProperties();
  void ChangeState(std::unique_ptr<RtfTableReaderState> state);
  // The controllers.
  void StartNewTable();
  void StartNewRow();
  void StartNewCell();
  void FinishCell();
  void AddCurrentRow();
  void FinishRow();
  void FinishTable();
  void ChangeTable(int32_t nestingLevel);
  void PopParentTable(int32_t levels);
  void SetParagraphIndex(int32_t paragraphIndex);
  void DefineMissingCells(const RtfTableRow& row);
  void ApplyRowDefinitions(RtfTableRow& row);
  bool IsRowUnfinished() const;
  void RemoveTrailingEmptyRows();
  void ProcessParagraph(int32_t nestingLevel);
  void EndCell(int32_t nestingLevel);
  void EndRow();
  CustomPieceTable* StoryPieceTable() const;

  template <typename T, typename... Args>
  T* Make(Args&&... args);
  // The definition just ended by \cellx, or an equal one ended before (then `cell` is
  // cleared and kept for the next \cellx).
  RtfTableCellProperties* SharedCellDefinition(RtfTableCellProperties& cell);

  RtfImporter* importer_;
  std::unique_ptr<RtfTableReaderState> state_;
  std::vector<SavedTableState> tableStack_;
  std::vector<RtfTable*> tables_;
  std::unordered_map<const RtfTableCell*, std::vector<RtfTable*>> parentCellMap_;
  RtfTableProperties* tableProperties_ = nullptr;
  RtfTableRowProperties* rowProperties_ = nullptr;
  RtfTableCellProperties* cellProperties_ = nullptr;
  std::vector<RtfTableCellProperties*> cellPropertiesCollection_;
  // Rows usually repeat the definitions of the rows before: every cell definition ended by
  // \cellx is kept by its values, so that equal ones are made once.
  struct CellDefinitionKey {
    int32_t Right;
    MergingState HorizontalMerging;
    TableCellPropertiesIndexes Indexes;
    bool operator==(const CellDefinitionKey&) const = default;
  };
  struct CellDefinitionKeyHash {
    size_t operator()(const CellDefinitionKey& key) const;
  };
  std::unordered_map<CellDefinitionKey, RtfTableCellProperties*, CellDefinitionKeyHash>
      cellDefinitions_;
  RtfTableCellProperties* spareCellProperties_ = nullptr;
  // The cache indexes of a cell definition no keyword has changed.
  TableCellPropertiesIndexes defaultCellIndexes_{};
  bool hasDefaultCellIndexes_ = false;
  RtfTable* currentTable_ = nullptr;
  RtfTableRow* currentRow_ = nullptr;
  RtfTableCell* currentCell_ = nullptr;
  // Everything made, freed with the reader; cells, the most numerous, in blocks.
  std::vector<std::shared_ptr<void>> objects_;
  std::deque<RtfTableCell> cells_;
};

}  // namespace qv::wp
