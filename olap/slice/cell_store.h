// The cells of a slice: for every measure, one value per pair of an X-axis node and a
// Y-axis node at every pair of levels (detail cells, totals on either axis, the grand
// total) and the additional totals of each level, computed in one pass over the records
// that pass the filters.
#pragma once

#include <cstdint>
#include <vector>

#include "olap/cube/cube_types.h"
#include "olap/slice/measure_processors.h"

namespace qv::olap {

class AxisContainer;
class MeasureField;
class Slice;

struct CellDetailInfo {
  int32_t Count = 0;
  int32_t Start = 0;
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
  const MeasureCell* GetCells(int32_t baseLevel, int32_t secondLevel, int32_t indexInBaseLevel,
                              int32_t indexInSecondLevel, int32_t measureIndex) const;
  // Null on the deepest level of that axis, past the level's additional totals, or where
  // there is no cell.
  const MeasureCell* GetBaseAdditionalTotalCells(int32_t baseLevel, int32_t secondLevel,
                                                 int32_t indexInBaseLevel,
                                                 int32_t indexInSecondLevel, int32_t measureIndex,
                                                 int32_t additionalTotalIndex) const;
  const MeasureCell* GetSecondAdditionalTotalCells(int32_t baseLevel, int32_t secondLevel,
                                                   int32_t indexInBaseLevel,
                                                   int32_t indexInSecondLevel, int32_t measureIndex,
                                                   int32_t additionalTotalIndex) const;
  // The cell of an X node and a Y node (level -1: the grand total).
  const MeasureCell* CellXY(int32_t xLevel, int32_t xIndex, int32_t yLevel, int32_t yIndex,
                            int32_t measureIndex) const;
  // The additional total `index` of the X level (`onX`) or of the Y level.
  const MeasureCell* AdditionalCellXY(int32_t xLevel, int32_t xIndex, int32_t yLevel,
                                      int32_t yIndex, int32_t measureIndex, bool onX,
                                      int32_t index) const;
  // The records of a cell of the deepest pair; 0 elsewhere.
  int32_t DetailRecordsCount(int32_t indexInBaseLevel, int32_t indexInSecondLevel) const;

 private:
  struct Pair {
    std::vector<LevelInCellList> Rows;
    // [measure][row][position]
    std::vector<std::vector<std::vector<MeasureCell*>>> Cells;
    // [measure][additional total][row][position]
    std::vector<std::vector<std::vector<std::vector<MeasureCell*>>>> BaseAdditional;
    std::vector<std::vector<std::vector<std::vector<MeasureCell*>>>> SecondAdditional;
    std::vector<MeasurePropInLevels> Props;
  };
  int32_t PairIndex(int32_t b, int32_t s) const { return (b + 1) * (secondLevels_ + 1) + s + 1; }
  int32_t NodeCount(const AxisContainer* axis, int32_t level) const;
  int32_t ParentOf(const AxisContainer* axis, int32_t level, int32_t index) const;
  // The position of second node k in row n of the pair, -1 for none.
  int32_t Position(const Pair& pair, int32_t measure, int32_t n, int32_t k) const;
  void ComputeLevelProps(MeasureField& measure, int32_t m);
  void MarkPresence();
  void CreateCells();
  void RecordPass(PassMode mode);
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
  // The additional totals hold plain values (after the end of the pass).
  bool additionalPlain_ = false;
  bool isCleared_ = true;
  bool finalized_ = true;
};

}  // namespace qv::olap
