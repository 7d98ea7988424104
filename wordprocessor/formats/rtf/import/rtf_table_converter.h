// The conversion of the RTF tables a story's reader collected into model tables over the
// paragraphs already inserted: the column grid, widths, indent, floating position and
// horizontally merged cells.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "wordprocessor/formats/rtf/import/rtf_table_reader.h"

namespace qv::wp {

class PieceTable;
class RtfTable;
class RtfTableCell;
class RtfTableReader;
class RtfTableRow;
class Table;
class TableCell;
class TableRow;
enum class RichTextTableLayoutType : uint8_t;

// Column boundaries in twips, ascending (equal values stand for zero-width columns).
class RtfTableGrid {
 public:
  std::vector<int32_t> Values;
  int32_t First() const { return Values.empty() ? -1 : Values.front(); }
  int32_t Last() const { return Values.empty() ? -1 : Values.back(); }
  int32_t Count() const { return static_cast<int32_t>(Values.size()); }
  // The index of an element equal to the value, else the complement of the insertion index.
  int32_t SearchIndex(int32_t value) const;
  // The first and last index of the run of equal values holding the element found; a result
  // of SearchIndex of 0 or less is returned as it is.
  int32_t BinarySearchLeft(int32_t value) const;
  int32_t BinarySearchRight(int32_t value) const;
};

class RtfTableColumnsCalculator {
 public:
  // The grid of the table's rows, starting at the indent; the argument error naming
  // "table.Rows.Count" for a table without rows and "row.Cells.Count" for a row without cells.
  static RtfTableGrid Calculate(const RtfTable& table, int32_t indent);
  static RtfTableGrid MergeGrids(const RtfTableGrid& rowGrid, const RtfTableGrid& grid);
  static RtfTableGrid CalculateRowGrid(const RtfTableRow& row);
};

class RtfTableConverter {
 public:
  explicit RtfTableConverter(RtfTableReader* reader);
  ~RtfTableConverter();
  void ConvertTables(const std::vector<RtfTable*>& tables, bool copySingleCellAsText);

 private:
  bool IsSingleCellTable() const;
  void ConvertTable(RtfTable& table);
  void PrepareTableProperties(RtfTable& table);
  int32_t CalculateTableIndent(const RtfTable& table) const;
  // True when the row's width after is a ModelUnits 0 that SetModelUnitsWidthsAfter settles.
  bool ProcessRowGrid(RtfTableRow& row, const RtfTableGrid& grid, RichTextTableLayoutType layout);
  void SetModelUnitsWidthsAfter(const RtfTable& table, const std::vector<RtfTableRow*>& rows);
  void ConvertRow(TableRow& modelRow, RtfTableRow& row);
  void ConvertCell(TableRow& modelRow, RtfTableCell& cell);
  void MergeHorizontalCells(RtfTableCell& cell);
  // A paragraph index as read, where the paragraphs are now after absorbed cells lost theirs.
  int32_t CurrentParagraphIndex(int32_t originalIndex) const;
  // Paragraphs deleted up to originalLast, as read: the indexes after it move back by count.
  void RecordDeletedParagraphs(int32_t originalLast, int32_t count);
  // The table and, through the cells, the tables nested in it are not converted.
  void DropTable(const RtfTable* table);

  // What a new model cell's properties become from a definition, a span and a width: rows
  // that repeat their definitions repeat these, so each is worked out once.
  struct ConvertedCellKey {
    const RtfTableCellProperties* Definition;
    int32_t ColumnSpan;
    WidthUnitType PreferredWidthType;
    int32_t PreferredWidth;
    bool operator==(const ConvertedCellKey&) const = default;
  };
  struct ConvertedCellKeyHash {
    size_t operator()(const ConvertedCellKey& key) const;
  };

  RtfTableReader* reader_;
  PieceTable* pieceTable_;
  std::unordered_map<ConvertedCellKey, TableCellPropertiesIndexes, ConvertedCellKeyHash>
      convertedCells_;
  std::unordered_map<const RtfTableCell*, TableCell*> rtfCellMap_;
  std::vector<RtfTable*> queue_;
  std::unordered_set<const RtfTable*> droppedTables_;
  // Paragraphs deleted by horizontal merging, by their index as read: a Fenwick tree.
  std::vector<int32_t> deletedBefore_;
};

}  // namespace qv::wp
