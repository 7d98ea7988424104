// The cells of a slice: for every measure, one value per pair of an X-axis node and a
// Y-axis node at every pair of levels (detail cells, totals on either axis, the grand
// total) and the additional totals of each level, computed in one pass over the records
// that pass the filters.
#pragma once

#include <cstdint>
#include <vector>

#include "olap/cube/cube_types.h"
#include "olap/slice/measure_processors.h"

namespace qv::core {
class Exception;
}

namespace qv::olap {

class AxisContainer;
class MeasureField;
class Slice;

// A cell's detail records: how many, and the offset of the first in the record list of its
// deepest base node or deepest second node (-1 where no list applies).
struct CellDetailInfo {
  int32_t Count = 0;
  int32_t Start = -1;
};

// One row of a level pair: the cells of one base node.
struct LevelInCellList {
  // Ascending second-level node indexes that have a cell (sparse rows only).
  std::vector<int32_t> IndexList;
  // Cells in the row; for a dense row, the node count of the second level.
  int32_t Count = 0;
  // Dense: the cell of second node k sits at position k.
  bool Simple = false;
  std::vector<olap::CellDetailInfo> CellDetailInfo;
};

// How one measure computes the cells of one level pair.
struct MeasurePropInLevels {
  AgrFunc Func = AgrFunc::af_None;
  bool Distinct = false;
  const MeasureProcessor* Processor = nullptr;
  int32_t Pass = 0;
  bool UseTotalToCalc = false;
  bool UseTotalOfBaseAxis = false;
  bool Variance = false;
  bool FinalNeed = false;
  bool RestrucNeed = false;
  bool CreateAllCells = false;
  // The formula of an af_Formula or af_FormulaDetail pair: an expression, else a function
  // of the slice script; its entry once resolved, and whether it failed in this pass.
  Expression Formula;
  String ScriptFunction;
  void* CachedFunction = nullptr;
  bool Resolved = false;
  bool ScriptError = false;
};

class CellStore {
 public:
  explicit CellStore(Slice* slice) : slice_(slice) {}
  ~CellStore();
  CellStore(const CellStore&) = delete;
  CellStore& operator=(const CellStore&) = delete;

  // Frees every cell; nothing when already cleared.
  void Clear();
  void Calculate();
  bool IsCleared() const { return isCleared_; }
  bool Finalized() const { return finalized_; }

  bool BaseAxisIsX() const { return baseAxisIsX_; }
  AxisContainer* BaseContainer() const { return base_; }
  AxisContainer* SecondContainer() const { return second_; }

  // Null where there is no cell.
  const MeasureValue* GetCells(int32_t baseLevel, int32_t secondLevel, int32_t indexInBaseLevel,
                               int32_t indexInSecondLevel, int32_t measureIndex) const;
  // Null on the deepest level of that axis, past the level's additional totals, or where
  // there is no cell.
  const MeasureValue* GetBaseAdditionalTotalCells(int32_t baseLevel, int32_t secondLevel,
                                                  int32_t indexInBaseLevel,
                                                  int32_t indexInSecondLevel, int32_t measureIndex,
                                                  int32_t additionalTotalIndex) const;
  const MeasureValue* GetSecondAdditionalTotalCells(int32_t baseLevel, int32_t secondLevel,
                                                    int32_t indexInBaseLevel,
                                                    int32_t indexInSecondLevel,
                                                    int32_t measureIndex,
                                                    int32_t additionalTotalIndex) const;
  // The cell of an X node and a Y node (level -1: the grand total).
  const MeasureValue* CellXY(int32_t xLevel, int32_t xIndex, int32_t yLevel, int32_t yIndex,
                             int32_t measureIndex) const;
  // The additional total `index` of the X level (`onX`) or of the Y level.
  const MeasureValue* AdditionalCellXY(int32_t xLevel, int32_t xIndex, int32_t yLevel,
                                       int32_t yIndex, int32_t measureIndex, bool onX,
                                       int32_t index) const;
  // The position of second node k in base node n's row of the pair (the direct index);
  // -1 when the node has no stored cell there.
  int32_t DirectIndex(int32_t baseLevel, int32_t secondLevel, int32_t indexInBaseLevel,
                      int32_t indexInSecondLevel, int32_t measureIndex) const;
  // The number of direct indexes of base node n's row of the pair (0 outside the store).
  int32_t RowCellCount(int32_t baseLevel, int32_t secondLevel, int32_t indexInBaseLevel,
                       int32_t measureIndex) const;
  // The second node stored at a direct index; -1 outside the row.
  int32_t SecondNodeAt(int32_t baseLevel, int32_t secondLevel, int32_t indexInBaseLevel,
                       int32_t directIndex, int32_t measureIndex) const;
  // The cell at a direct index: the plain cell, or a base or second additional total when
  // that index is set (both set: none).
  const MeasureValue* CellAtDirect(int32_t baseLevel, int32_t secondLevel, int32_t indexInBaseLevel,
                                   int32_t directIndex, int32_t measureIndex,
                                   int32_t baseAdditionalTotalIndex,
                                   int32_t secondAdditionalTotalIndex) const;
  // The aggregate function of a cell: the measure's for the level pair, or that of the
  // additional total; af_None outside the store.
  AgrFunc CellFunction(int32_t baseLevel, int32_t secondLevel, int32_t measureIndex,
                       int32_t baseAdditionalTotalIndex, int32_t secondAdditionalTotalIndex) const;
  // The value a cell yields: its stored value once the store is finalized, else what its
  // processor reads from the accumulator.
  core::Variant FinalValue(const MeasureValue& cell, int32_t baseLevel, int32_t secondLevel,
                           int32_t measureIndex, int32_t baseAdditionalTotalIndex,
                           int32_t secondAdditionalTotalIndex) const;
  int32_t BaseLevelCount() const { return baseLevels_; }
  int32_t SecondLevelCount() const { return secondLevels_; }
  // The node of `level` that is the ancestor of node `index` of `fromLevel` (level -1: the
  // grand total, 0).
  int32_t AncestorOf(bool onBase, int32_t fromLevel, int32_t index, int32_t level) const;

  // ---- detail records (the cube records aggregated into a cell, in good record order)
  // 0 where there is no cell; the measure does not matter.
  int32_t GetDetailRecordsCount(int32_t baseLevel, int32_t secondLevel, int32_t indexInBaseLevel,
                                int32_t indexInSecondLevel) const;
  // The cube record number of the cell's record `recIndex`; -1 where there is no cell or no
  // such record.
  int32_t GetDetailRecords(int32_t baseLevel, int32_t secondLevel, int32_t indexInBaseLevel,
                           int32_t indexInSecondLevel, int32_t recIndex) const;
  // Every detail record of a cell, in the order GetDetailRecords gives them, appended.
  void AppendDetailRecords(int32_t baseLevel, int32_t secondLevel, int32_t indexInBaseLevel,
                           int32_t indexInSecondLevel, std::vector<int32_t>& records) const;

  // ---- ranks: the dense rank, largest value first, of a cell among the cells that share
  // its node on one axis and whose nodes on the other axis are siblings
  // Computes the ranks of the measure unless it has them.
  void CalculateRanks(int32_t measureIndex);
  bool HasRanks(int32_t measureIndex) const;
  // `xAxis`: among the cells that share the Y node (X nodes siblings); 0 without a cell or
  // before the ranks are computed.
  int32_t GetCellRanks(int32_t baseLevel, int32_t secondLevel, int32_t indexInBaseLevel,
                       int32_t indexInSecondLevel, int32_t measureIndex, bool xAxis) const;

 private:
  struct Pair {
    std::vector<LevelInCellList> Rows;
    // [measure][row][position]
    std::vector<std::vector<std::vector<MeasureValue*>>> Cells;
    // [measure][additional total][row][position]
    std::vector<std::vector<std::vector<std::vector<MeasureValue*>>>> BaseAdditional;
    std::vector<std::vector<std::vector<std::vector<MeasureValue*>>>> SecondAdditional;
    std::vector<MeasurePropInLevels> Props;
    // Per measure, once computed: [row][position] ranks along the base and second axis.
    std::vector<std::vector<std::vector<int32_t>>> BaseRanks;
    std::vector<std::vector<std::vector<int32_t>>> SecondRanks;
  };
  const Pair* PairAt(int32_t b, int32_t s) const;
  const olap::CellDetailInfo* DetailInfo(const Pair& pair, int32_t n, int32_t k) const;
  // The range of deepest-level nodes below node n of a level of the base (`onBase`) or the
  // second axis; empty (first > last) when there is none.
  void DeepestRange(bool onBase, int32_t level, int32_t n, int32_t& first, int32_t& last) const;
  // The positions of row n of a pair whose second nodes lie in [first, last].
  void PositionsIn(const Pair& pair, int32_t n, int32_t first, int32_t last, int32_t& from,
                   int32_t& to) const;
  void CollectDetailRecords();
  int32_t PairIndex(int32_t b, int32_t s) const { return (b + 1) * (secondLevels_ + 1) + s + 1; }
  int32_t NodeCount(const AxisContainer* axis, int32_t level) const;
  int32_t ParentOf(const AxisContainer* axis, int32_t level, int32_t index) const;
  // The position of second node k in row n of the pair, -1 for none.
  int32_t Position(const Pair& pair, int32_t measure, int32_t n, int32_t k) const;
  void ComputeLevelProps(MeasureField& measure, int32_t m);
  void MarkPresence();
  void CreateCells();
  void RecordPass(PassMode mode);
  // Clears the script objects and compiles the slice script; a compile error is reported.
  void PrepareScripts();
  void ReportScriptError(CalcScriptType type, const core::Exception* error) const;
  // The measure's filter for the record (true without a filter).
  bool PassesFilter(MeasureField& measure, int32_t absRecord);
  // The formulas of af_Formula pairs, their values summed into totals of other aggregates.
  void ComputeFormulas();
  // The first af_Formula additional total of every base and second level.
  void ComputeAdditionalFormulas();
  void SetScriptCell(int32_t b, int32_t s, int32_t n, int32_t k, int32_t m);
  // One step of a detail formula over its cell: a record's (`absRecord`, the detail value
  // Null) or the closing one (`final`); the value to store.
  core::Variant FormulaDetailStep(MeasurePropInLevels& p, MeasureValue& cell, int32_t b, int32_t s,
                                  int32_t n, int32_t k, int32_t m, const core::Variant& detail,
                                  int32_t absRecord, bool final);
  // The closing step of every detail formula's cells.
  void FinishFormulaDetails();
  void EndSums();
  void Finish();
  // The additional-total functions of a base (`onBase`) or second level.
  const std::vector<AgrFunc>& AdditionalOf(bool onBase, int32_t level) const {
    return (onBase ? baseAdditional_ : secondAdditional_)[static_cast<size_t>(level + 1)];
  }

  Slice* slice_;
  AxisContainer* base_ = nullptr;
  AxisContainer* second_ = nullptr;
  bool baseAxisIsX_ = false;
  int32_t baseLevels_ = 0;
  int32_t secondLevels_ = 0;
  int32_t measureCount_ = 0;
  int32_t goodRecCount_ = 0;
  std::vector<Pair> pairs_;
  // Per level (+1): the additional-total functions.
  std::vector<std::vector<AgrFunc>> baseAdditional_;
  std::vector<std::vector<AgrFunc>> secondAdditional_;
  std::vector<MeasureField*> measures_;
  // Per good record: its deepest base and second nodes, its absolute record.
  std::vector<int32_t> recordBase_;
  std::vector<int32_t> recordSecond_;
  std::vector<int32_t> recordAbs_;
  // The detail records: per node of the deepest base level its row's records (position
  // order) and per node of the deepest second level its cells' records (base node order),
  // each node's list starting at its entry of the start arrays.
  std::vector<int32_t> baseRecords_;
  std::vector<int32_t> baseRecordStart_;
  std::vector<int32_t> secondRecords_;
  std::vector<int32_t> secondRecordStart_;
  // Per measure: its ranks are computed.
  std::vector<bool> ranked_;
  // The additional totals hold plain values (after the end of the pass).
  bool additionalPlain_ = false;
  bool isCleared_ = true;
  bool finalized_ = true;
};

}  // namespace qv::olap
