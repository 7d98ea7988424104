// The cells the workbook's formulas read, indexed by sheet and block of rows, so that after
// some cells changed the formulas depending on them (directly or through other formulas)
// are found without visiting the rest.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "spreadsheet/values/spreadsheet_types.h"

namespace qv::sheet {

class LinkedObject;
class SpreadSheetCustomFormula;

// A cell whose value changed.
struct SpreadSheetChangedCell {
  LinkedObject* Sheet = nullptr;
  int32_t Row = 0;
  int32_t Column = 0;
};

class SpreadSheetFormulaDependencies {
 public:
  // Indexes the formulas' references. A formula whose inputs cannot be told from its
  // tokens (a volatile function, a defined or unknown name, a reference across sheets)
  // is kept apart: it is recalculated after every change.
  void Build(const std::vector<SpreadSheetCustomFormula*>& formulas);
  void Clear();
  bool Built() const { return built_; }
  // Indexes one more formula (listed after those given to Build).
  void Add(SpreadSheetCustomFormula* formula);
  bool Contains(SpreadSheetCustomFormula* formula) const { return slots_.count(formula) > 0; }
  // The formulas to recalculate after the cells changed and the `fresh` formulas were
  // added: those, the ones reading any of their cells, those reading the cells of those,
  // and so on, and the volatile ones (unless left out); in the order of the index.
  std::vector<SpreadSheetCustomFormula*> Dependents(
      const std::vector<SpreadSheetChangedCell>& cells,
      const std::vector<SpreadSheetCustomFormula*>& fresh = {}, bool withVolatile = true);

 private:
  struct Entry {
    LinkedObject* Sheet;
    Area Cells;
    int32_t Formula;
  };
  static constexpr int32_t kBlockShift = 6;   // 64 rows a block
  static constexpr int32_t kWideBlocks = 16;  // areas over more blocks are scanned always
  static uint64_t BlockKey(uint32_t sheet, int32_t block) {
    return (uint64_t{sheet} << 32) | static_cast<uint32_t>(block);
  }
  uint32_t SheetId(LinkedObject* sheet);
  // Marks the formulas whose entries meet the area and queues their cells.
  void Reach(LinkedObject* sheet, const Area& area, std::vector<char>& dirty,
             std::vector<std::pair<LinkedObject*, Area>>& queue);
  void Index(size_t formula, std::vector<std::pair<LinkedObject*, Area>>& references);

  bool built_ = false;
  std::vector<SpreadSheetCustomFormula*> formulas_;
  std::vector<Entry> entries_;
  std::vector<int32_t> wide_;  // entry indexes
  std::unordered_map<uint64_t, std::vector<int32_t>> blocks_;
  std::unordered_map<LinkedObject*, uint32_t> sheetIds_;
  std::vector<int32_t> volatile_;                                 // formula indexes
  std::unordered_map<SpreadSheetCustomFormula*, int32_t> slots_;  // formula indexes
};

}  // namespace qv::sheet
