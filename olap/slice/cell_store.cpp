// The aggregation pass: presence marked per level pair from the records' deepest nodes,
// rows dense or sparse by how full they are, cells created once, then every good record
// fed into its deepest cell, every ancestor cell and their additional totals.
#include "olap/slice/cell_store.h"

#include <algorithm>

#include "olap/cube/filter_manager.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/axis_field.h"
#include "olap/slice/highlight_calculators.h"
#include "olap/slice/interpreter.h"
#include "olap/slice/measure_field.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/script_model.h"
#include "olap/slice/slice.h"
#include "olap/slice/slice_field.h"
#include "olap/slice/top_n.h"
#include "platform/text/variant_rules.h"

namespace qv::olap {

namespace {

using A = AgrFunc;

bool IsVariance(AgrFunc f) {
  return f == A::af_Variance || f == A::af_StdDev || f == A::af_VarianceS || f == A::af_StdDevS;
}
// For a function outside this list the distinct flag of the measure is ignored, because
// ComputeLevelProps combines the two with a logical and.
bool DistinctApplies(AgrFunc f) {
  switch (f) {
    case A::af_Sum:
    case A::af_Count:
    case A::af_Avg:
    case A::af_Mul:
    case A::af_Variance:
    case A::af_StdDev:
    case A::af_VarianceS:
    case A::af_StdDevS:
    case A::af_WeightedMean:
      return true;
    default:
      return false;
  }
}
bool FinalNeedOf(AgrFunc f) {
  return f == A::af_CountOfUnique || f == A::af_ListOfUnique || f == A::af_Median;
}
bool RestrucNeedOf(AgrFunc f) {
  return f == A::af_Avg || IsVariance(f) || FinalNeedOf(f) || f == A::af_FormulaDetail ||
         f == A::af_WeightedMean;
}
// Formula cells get their value in ComputeFormulas, formula details go through FormulaDetailStep,
// and af_None has nothing to gather. Everything else takes the record values directly.
bool FedByRecords(AgrFunc f) {
  return f != A::af_Formula && f != A::af_FormulaDetail && f != A::af_None;
}

// The processor passed in must match the kind the cells have now, not the kind they were created
// with. Finish changes that kind, and Clear picks the processor accordingly. The slots are nulled,
// so a second call finds nothing to free.
void FreeCells(const MeasureProcessor* p, std::vector<std::vector<MeasureValue*>>& rows) {
  for (auto& row : rows)
    for (MeasureValue*& c : row) {
      if (c) p->FreeCell(c);
      c = nullptr;
    }
}

}  // namespace

CellStore::~CellStore() {
  Clear();
}

void CellStore::Clear() {
  // The flag makes a repeated call free of effect, which matters because both Calculate and the
  // destructor call this.
  if (isCleared_) return;
  // The pairs can be empty here although the store is not cleared: Calculate leaves early when an
  // axis has no cells or there are no records or measures. The walk goes by level and not over
  // pairs_ directly because the additional functions are looked up by level.
  for (int32_t b = -1; b < baseLevels_ && !pairs_.empty(); ++b)
    for (int32_t s = -1; s < secondLevels_; ++s) {
      Pair& pair = pairs_[static_cast<size_t>(PairIndex(b, s))];
      for (size_t m = 0; m < pair.Cells.size(); ++m) {
        FreeCells(pair.Props[m].Processor, pair.Cells[m]);
        for (bool onBase : {true, false}) {
          const std::vector<AgrFunc>& funcs = AdditionalOf(onBase, onBase ? b : s);
          auto& all = (onBase ? pair.BaseAdditional : pair.SecondAdditional)[m];
          // After Finish the additional cells are plain and go back through the af_None processor.
          // Before that, for example when a calculation was broken off halfway, they still belong
          // to the processor of their own function.
          for (size_t j = 0; j < all.size() && j < funcs.size(); ++j)
            FreeCells(additionalPlain_ ? GetMeasureProcessor(AgrFunc::af_None, false)
                                       : GetMeasureProcessor(funcs[j], false),
                      all[j]);
        }
      }
    }
  // The function lists are dropped only after the loop above, which needs them to tell which
  // processor frees which additional cells.
  pairs_.clear();
  baseAdditional_.clear();
  secondAdditional_.clear();
  recordBase_.clear();
  recordSecond_.clear();
  recordAbs_.clear();
  baseRecords_ = {};
  baseRecordStart_ = {};
  secondRecords_ = {};
  secondRecordStart_ = {};
  ranked_.clear();
  // The measures may be gone already: their pass state is cleared by their container.
  measures_.clear();
  additionalPlain_ = false;
  isCleared_ = true;
  finalized_ = true;
}

int32_t CellStore::NodeCount(const AxisContainer* axis, int32_t level) const {
  // Level -1 is the grand total of the axis and has exactly one node, with index 0.
  if (level < 0) return 1;
  return axis->AxisTreeLevelAt(level).Count;
}

int32_t CellStore::ParentOf(const AxisContainer* axis, int32_t level, int32_t index) const {
  // The nodes of level 0 all hang under the single grand total node, so their parent is 0 without
  // a look at the tree. Level -1 gives 0 as well, which lets the chain loops in RecordPass make
  // one harmless extra step at the end.
  if (level <= 0) return 0;
  return axis->AxisTreeLevelAt(level).Nodes[static_cast<size_t>(index)].IndParent;
}

// Turns a second-axis node into a column of the stored row, or -1 when the row has no such column.
// With measure -1 the per-measure CreateAllCells layout is left out and only the shared row layout
// counts. In a dense row k is returned without an upper check, so the readers compare the result
// with the row size.
int32_t CellStore::Position(const Pair& pair, int32_t measure, int32_t n, int32_t k) const {
  if (n < 0 || static_cast<size_t>(n) >= pair.Rows.size() || k < 0) return -1;
  const LevelInCellList& row = pair.Rows[static_cast<size_t>(n)];
  if (row.Simple || (measure >= 0 && pair.Props[static_cast<size_t>(measure)].CreateAllCells))
    return k;
  const std::vector<int32_t>& list = row.IndexList;
  // An empty list has to be ruled out before back() and front() are used. The last and first
  // entries are tried before the binary search, which relies on the list being ascending. For the
  // list 2, 5, 9 the node 9 gives 2, 5 gives 1 and 4 gives -1.
  if (list.empty()) return -1;
  if (list.back() == k) return static_cast<int32_t>(list.size()) - 1;
  if (list.front() == k) return 0;
  const auto it = std::lower_bound(list.begin(), list.end(), k);
  return it != list.end() && *it == k ? static_cast<int32_t>(it - list.begin()) : -1;
}

// ---- level properties

void CellStore::ComputeLevelProps(MeasureField& measure, int32_t m) {
  const int32_t deepB = baseLevels_ - 1;
  const int32_t deepS = secondLevels_ - 1;
  // Runs from the deepest pair up, because the choice of the totals' source and the Pass number
  // read the entries at (b + 1, s) and (b, s + 1), which must be filled by then.
  for (int32_t b = deepB; b >= -1; --b) {
    for (int32_t s = deepS; s >= -1; --s) {
      MeasurePropInLevels& p =
          pairs_[static_cast<size_t>(PairIndex(b, s))].Props[static_cast<size_t>(m)];
      // The deepest pair always takes the measure's main function. All other pairs take the totals
      // function once the measure asks for different aggregation, so a measure has at most two
      // functions over the whole set of pairs.
      const bool mainRule = !measure.UseDifferentAggForTotals() || (b == deepB && s == deepS);
      const bool allMain = measure.CalcAllCells() && measure.GetAgrFunc() == A::af_Formula;
      if (mainRule) {
        p.Func = measure.GetAgrFunc();
        p.Distinct = measure.Distinct() && DistinctApplies(p.Func);
        p.CreateAllCells = allMain;
        p.Formula = {measure.GetExpression(), false};
        p.ScriptFunction = measure.ScriptFunction();
      } else {
        p.Func = measure.AgrFuncForTotals();
        p.Distinct = measure.DistinctForTotals() && DistinctApplies(p.Func);
        p.CreateAllCells =
            (measure.CalcAllCellsForTotals() && measure.AgrFuncForTotals() == A::af_Formula) ||
            measure.CalcTotalsOnTotals() || allMain;
        p.Formula = {measure.TotalsExpression(), false};
        p.ScriptFunction = measure.ScriptFunctionForTotals();
      }
      // Text and script name are kept only for the two script functions, so other functions carry
      // no formula along.
      if (p.Func != A::af_Formula && p.Func != A::af_FormulaDetail) {
        p.Formula = {};
        p.ScriptFunction.clear();
      }
      // A new calculation starts with no looked-up function and no error, so a script that failed
      // last time gets another try.
      p.CachedFunction = nullptr;
      p.Resolved = false;
      p.ScriptError = false;
      p.Processor = GetMeasureProcessor(p.Func, p.Distinct);
      p.Variance = IsVariance(p.Func);
      p.FinalNeed = FinalNeedOf(p.Func) || p.Distinct;
      p.RestrucNeed = RestrucNeedOf(p.Func) || p.Distinct;
      // Totals computed from the cells of a deeper level.
      p.UseTotalToCalc = p.Func != A::af_Formula && measure.CalcTotalsOnTotals();
      p.UseTotalOfBaseAxis = false;
      if (p.UseTotalToCalc) {
        // The deepest pair has no deeper cells to total, so it is left to the records or the
        // script.
        if (b == deepB && s == deepS) {
          // On the deepest second level the only deeper neighbour is one step down the base axis,
          // and on the deepest base level it is the mirror case. Only pairs that are inner on both
          // axes have a real choice, made below.
          p.UseTotalToCalc = false;
        } else if (s == deepS) {
          p.UseTotalOfBaseAxis = true;
        } else if (b == deepB) {
          p.UseTotalOfBaseAxis = false;
        } else {
          const bool baseHas =
              pairs_[static_cast<size_t>(PairIndex(b + 1, s))].Props[static_cast<size_t>(m)].Func !=
              A::af_None;
          const bool secondHas =
              pairs_[static_cast<size_t>(PairIndex(b, s + 1))].Props[static_cast<size_t>(m)].Func !=
              A::af_None;
          // With both neighbours usable the measure's setting decides, translated from the X axis
          // to whichever axis is the base now. With one usable neighbour that one is taken, and
          // with none the pair falls back to Pass 0.
          if (baseHas && secondHas)
            p.UseTotalOfBaseAxis = measure.UseXAxisTotalsAsBase() == baseAxisIsX_;
          else if (baseHas)
            p.UseTotalOfBaseAxis = true;
          else if (secondHas)
            p.UseTotalOfBaseAxis = false;
          else
            p.UseTotalToCalc = false;
        }
      }
      // Counts the steps from this pair down to one that takes no totals. With two levels on each
      // axis, pair (1, 1) has 0, pairs (0, 1) and (1, 0) have 1, and (0, 0) has 2 by either route.
      p.Pass = 0;
      if (p.UseTotalToCalc) {
        const int32_t from = p.UseTotalOfBaseAxis ? PairIndex(b + 1, s) : PairIndex(b, s + 1);
        p.Pass = 1 + pairs_[static_cast<size_t>(from)].Props[static_cast<size_t>(m)].Pass;
      }
    }
  }
}

// ---- presence and rows

void CellStore::MarkPresence() {
  const int32_t deepB = baseLevels_ - 1;
  const int32_t deepS = secondLevels_ - 1;
  // Per level pair: the sorted, distinct (base node, second node) combinations that hold
  // records, the deepest pair from the records, every other pair from a deeper one.
  std::vector<std::vector<uint64_t>> present(pairs_.size());
  // The base node sits in the high half, so sorting the keys groups them by base node and orders
  // the second nodes inside each group. Node 2 with node 7 becomes 0x0000000200000007. The casts
  // through uint32_t keep the low half from spilling into the high one by sign extension.
  const auto key = [](int32_t n, int32_t k) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(n)) << 32) | static_cast<uint32_t>(k);
  };
  std::vector<uint64_t>& deepest = present[static_cast<size_t>(PairIndex(deepB, deepS))];
  deepest.reserve(static_cast<size_t>(goodRecCount_));
  for (int32_t r = 0; r < goodRecCount_; ++r)
    deepest.push_back(
        key(recordBase_[static_cast<size_t>(r)], recordSecond_[static_cast<size_t>(r)]));
  // Many records share one combination. Removing the duplicates makes the entries of a base node
  // equal to the number of its occupied columns, which the dense or sparse choice below counts.
  std::sort(deepest.begin(), deepest.end());
  deepest.erase(std::unique(deepest.begin(), deepest.end()), deepest.end());
  for (int32_t b = deepB; b >= -1; --b) {
    for (int32_t s = deepS; s >= -1; --s) {
      if (b == deepB && s == deepS) continue;
      // A pair is derived by one step up from a neighbour that this loop order has already done:
      // along the base axis where possible, and along the second axis for the deepest base level.
      const bool fromBase = b < deepB;
      const std::vector<uint64_t>& from =
          present[static_cast<size_t>(fromBase ? PairIndex(b + 1, s) : PairIndex(b, s + 1))];
      std::vector<uint64_t>& to = present[static_cast<size_t>(PairIndex(b, s))];
      to.reserve(from.size());
      for (uint64_t v : from) {
        int32_t n = static_cast<int32_t>(v >> 32);
        int32_t k = static_cast<int32_t>(v & 0xffffffffu);
        if (fromBase)
          n = ParentOf(base_, b + 1, n);
        else
          k = ParentOf(second_, s + 1, k);
        to.push_back(key(n, k));
      }
      // Replacing nodes by their parents can create duplicates, and the replaced numbers need not
      // stay in order. Both have to be put right again before the list can serve as a source or be
      // cut into rows.
      std::sort(to.begin(), to.end());
      to.erase(std::unique(to.begin(), to.end()), to.end());
    }
  }
  for (int32_t b = -1; b <= deepB; ++b) {
    for (int32_t s = -1; s <= deepS; ++s) {
      Pair& pair = pairs_[static_cast<size_t>(PairIndex(b, s))];
      const int32_t nodesB = NodeCount(base_, b);
      const int32_t nodesS = NodeCount(second_, s);
      pair.Rows.assign(static_cast<size_t>(nodesB), LevelInCellList());
      const std::vector<uint64_t>& list = present[static_cast<size_t>(PairIndex(b, s))];
      // One index runs through the sorted list while n counts up, so each base node gets its
      // contiguous stretch in a single sweep. A node without entries gets an empty stretch.
      size_t i = 0;
      for (int32_t n = 0; n < nodesB; ++n) {
        LevelInCellList& row = pair.Rows[static_cast<size_t>(n)];
        const size_t first = i;
        while (i < list.size() && static_cast<int32_t>(list[i] >> 32) == n) ++i;
        const int32_t count = static_cast<int32_t>(i - first);
        // A row is dense once about half its columns are occupied. With 10 second nodes the half
        // is 5, so 4 entries stay sparse (5 < 5 is false) and 5 entries turn dense (5 < 6). With
        // one second node the row is dense in any case, since 0 is less than count + 1.
        row.Simple = (b == -1 && s == -1) || nodesS / 2 < count + 1;
        if (row.Simple) {
          row.Count = nodesS;
        } else {
          row.Count = count;
          // The entries are copied in key order, so the list is ascending and without duplicates,
          // as the binary search in Position requires.
          row.IndexList.resize(static_cast<size_t>(count));
          for (size_t j = first; j < i; ++j)
            row.IndexList[j - first] = static_cast<int32_t>(list[j] & 0xffffffffu);
        }
        row.CellDetailInfo.assign(static_cast<size_t>(row.Count), {});
      }
      // The cells of every measure and additional total at the present combinations.
      for (size_t m = 0; m < measures_.size(); ++m) {
        const MeasurePropInLevels& p = pair.Props[m];
        MeasureCellsState& state = measures_[m]->CellsState();
        auto& rows = pair.Cells[m];
        rows.assign(static_cast<size_t>(nodesB), {});
        for (int32_t n = 0; n < nodesB; ++n) {
          const LevelInCellList& row = pair.Rows[static_cast<size_t>(n)];
          // A measure that creates all cells has full-width rows even where the shared row is
          // sparse. For such a measure the column is the node index itself, which Position,
          // RecordPass and the formula passes take into account.
          rows[static_cast<size_t>(n)].assign(
              static_cast<size_t>(p.CreateAllCells ? nodesS : row.Count), nullptr);
        }
        // These cells have to exist at combinations without any record too, because the formula is
        // evaluated for every cell that exists.
        if (p.CreateAllCells) {
          for (auto& row : rows)
            for (MeasureValue*& c : row) c = p.Processor->CreateCell(state);
        }
        for (bool onBase : {true, false}) {
          const std::vector<AgrFunc>& funcs = AdditionalOf(onBase, onBase ? b : s);
          auto& all = (onBase ? pair.BaseAdditional : pair.SecondAdditional)[m];
          all.assign(funcs.size(), {});
          for (size_t j = 0; j < funcs.size(); ++j) {
            // The additional totals get slots of the same width as the measure's own row, so one
            // position serves both. Their cells are created below at the present combinations
            // only, and the other slots stay null.
            all[j].assign(static_cast<size_t>(nodesB), {});
            for (int32_t n = 0; n < nodesB; ++n)
              all[j][static_cast<size_t>(n)].assign(
                  static_cast<size_t>(p.CreateAllCells ? nodesS
                                                       : pair.Rows[static_cast<size_t>(n)].Count),
                  nullptr);
          }
        }
      }
      for (uint64_t v : list) {
        const int32_t n = static_cast<int32_t>(v >> 32);
        const int32_t k = static_cast<int32_t>(v & 0xffffffffu);
        for (size_t m = 0; m < measures_.size(); ++m) {
          const MeasurePropInLevels& p = pair.Props[m];
          MeasureCellsState& state = measures_[m]->CellsState();
          // The position is never -1 here, because the rows were built from this same list: k is
          // either a direct column of a dense row or an entry of the IndexList.
          const int32_t pos = Position(pair, static_cast<int32_t>(m), n, k);
          MeasureValue*& c = pair.Cells[m][static_cast<size_t>(n)][static_cast<size_t>(pos)];
          // The cell may exist already for a measure that creates all cells. Creating it again
          // would leak the first one.
          if (!c) c = p.Processor->CreateCell(state);
          for (bool onBase : {true, false}) {
            const std::vector<AgrFunc>& funcs = AdditionalOf(onBase, onBase ? b : s);
            auto& all = (onBase ? pair.BaseAdditional : pair.SecondAdditional)[m];
            for (size_t j = 0; j < funcs.size(); ++j) {
              MeasureValue*& a = all[j][static_cast<size_t>(n)][static_cast<size_t>(pos)];
              if (!a) a = GetMeasureProcessor(funcs[j], false)->CreateCell(state);
            }
          }
        }
      }
    }
  }
}

// ---- the passes

void CellStore::RecordPass(PassMode mode) {
  // The variance family needs the records twice, first with pmSums and then with pmNormal. The
  // sums pass must leave the other functions alone, or they would take every record double.
  const bool sums = mode == PassMode::pmSums;
  const int32_t deepB = baseLevels_ - 1;
  const int32_t deepS = secondLevels_ - 1;
  // The chains are indexed by level + 1, so slot 0 holds the grand total node. With two levels
  // they have three slots, for the levels -1, 0 and 1.
  std::vector<int32_t> baseChain(static_cast<size_t>(baseLevels_) + 1);
  std::vector<int32_t> secondChain(static_cast<size_t>(secondLevels_) + 1);
  std::vector<core::Variant> values(measures_.size());
  std::vector<core::Variant> extras(measures_.size());
  std::vector<int32_t> rows(measures_.size());
  std::vector<char> passes(measures_.size(), 1);
  bool anyFilter = false;
  // Determined once for all records, so that without any filter the passes flags keep their
  // initial 1 and no script is called.
  for (MeasureField* m : measures_)
    anyFilter = anyFilter || !m->FilterExpression().empty() || !m->FilterScriptFunction().empty();
  for (int32_t r = 0; r < goodRecCount_; ++r) {
    const int32_t abs = recordAbs_[static_cast<size_t>(r)];
    if (anyFilter)
      for (size_t m = 0; m < measures_.size(); ++m)
        passes[m] = PassesFilter(*measures_[m], abs) ? 1 : 0;
    // The nodes of the record on every level, deepest first.
    int32_t n = recordBase_[static_cast<size_t>(r)];
    for (int32_t b = deepB; b >= -1; --b) {
      baseChain[static_cast<size_t>(b + 1)] = n;
      // Asks for the parent of n on level b, which is the node on level b - 1 that the next round
      // stores.
      n = ParentOf(base_, b, n);
    }
    int32_t k = recordSecond_[static_cast<size_t>(r)];
    for (int32_t s = deepS; s >= -1; --s) {
      secondChain[static_cast<size_t>(s + 1)] = k;
      k = ParentOf(second_, s, k);
    }
    // The values are fetched once per record and then reused for all level pairs, which the loops
    // further down visit for each record.
    for (size_t m = 0; m < measures_.size(); ++m) {
      const MeasureField& measure = *measures_[m];
      SliceField* field = measure.GetSliceField();
      SliceField* distinct = measure.SliceFieldDistinct();
      SliceField* extra = measure.SliceFieldExtra();
      if (field) {
        // When the distinct field is the value field, one call delivers both the index and the
        // value. Otherwise the index comes from the distinct field, or is -1 without one.
        if (distinct == field) {
          rows[m] = field->GetUVIndexAndVariantFromRec(abs, values[m]);
        } else {
          rows[m] = distinct ? distinct->GetUVIndexFromRec(abs) : -1;
          values[m] = field->GetUVValueFromRec(abs);
        }
        extras[m] = extra == field ? values[m]
                    : extra        ? extra->GetUVValueFromRec(abs)
                                   : core::Variant::Null();
      } else {
        // A measure without a field feeds the constant 1 for each record, so a sum over it yields
        // the number of records.
        rows[m] = distinct ? distinct->GetUVIndexFromRec(abs) : -1;
        values[m] = core::Variant(int32_t{1});
        extras[m] = core::Variant(int32_t{0});
      }
    }
    for (int32_t b = deepB; b >= -1; --b) {
      const int32_t bn = baseChain[static_cast<size_t>(b + 1)];
      for (int32_t s = deepS; s >= -1; --s) {
        const int32_t sk = secondChain[static_cast<size_t>(s + 1)];
        Pair& pair = pairs_[static_cast<size_t>(PairIndex(b, s))];
        // The position depends only on the shared row layout and is therefore looked up once for
        // all measures. Those that create all cells use the node index sk in its place.
        const int32_t pos = Position(pair, -1, bn, sk);
        for (size_t m = 0; m < measures_.size(); ++m) {
          // A filtered-out record feeds nothing; a calculated measure's totals come from its
          // calculated cells, not from the records.
          if (!passes[m] || measures_[m]->GetAgrFunc() == A::af_Formula) continue;
          MeasurePropInLevels& p = pair.Props[m];
          MeasureCellsState& state = measures_[m]->CellsState();
          const int32_t at = p.CreateAllCells ? sk : pos;
          const auto feed = [&](const MeasureProcessor& processor, AgrFunc func,
                                MeasureValue& cell) {
            if (func == A::af_WeightedMean)
              processor.AddValueWithWeight(cell, values[m], state, rows[m], mode, extras[m]);
            else
              processor.AddValue(cell, values[m], state, rows[m], mode);
          };
          // Cells with a Pass above 0 are not fed from the records, since their source is the
          // totals of a deeper level. In the sums pass only the variance family goes through.
          if (at >= 0 && p.Pass == 0 && FedByRecords(p.Func) && (!sums || p.Variance)) {
            // The slot is tested because a position inside the row does not prove a cell: a dense
            // row also has columns without records, whose slots stay null.
            if (MeasureValue* cell =
                    pair.Cells[m][static_cast<size_t>(bn)][static_cast<size_t>(at)])
              feed(*p.Processor, p.Func, *cell);
          } else if (at >= 0 && p.Pass == 0 && p.Func == A::af_FormulaDetail && !sums) {
            // The script sees the cell's running value and the current record, and its result is
            // handed to the processor as the next value. The step therefore has to run record by
            // record and cannot be put off until the end.
            if (MeasureValue* cell =
                    pair.Cells[m][static_cast<size_t>(bn)][static_cast<size_t>(at)])
              p.Processor->AddValue(
                  *cell,
                  FormulaDetailStep(p, *cell, b, s, bn, sk, static_cast<int32_t>(m),
                                    core::Variant::Null(), abs, false),
                  state, rows[m], mode);
          }
          if (at < 0) continue;
          // The additional totals do not look at p.Pass. They are fed from the records even where
          // the measure's own cell is a total of totals.
          for (bool onBase : {true, false}) {
            const std::vector<AgrFunc>& funcs = AdditionalOf(onBase, onBase ? b : s);
            auto& all = (onBase ? pair.BaseAdditional : pair.SecondAdditional)[m];
            for (size_t j = 0; j < funcs.size(); ++j) {
              // The variance family gets its sums pass like the measure cells.
              if (!FedByRecords(funcs[j]) || (sums && !IsVariance(funcs[j]))) continue;
              if (MeasureValue* cell = all[j][static_cast<size_t>(bn)][static_cast<size_t>(at)])
                feed(*GetMeasureProcessor(funcs[j], false), funcs[j], *cell);
            }
          }
        }
      }
    }
  }
}

// Runs between the two record passes and closes the sums of exactly the cells the first pass fed.
// The conditions therefore mirror those in RecordPass: variance functions with Pass 0 for the
// measure cells, and variance functions alone for the additional totals.
void CellStore::EndSums() {
  for (Pair& pair : pairs_) {
    for (size_t m = 0; m < measures_.size(); ++m) {
      const MeasurePropInLevels& p = pair.Props[m];
      if (p.Variance && p.Pass == 0)
        for (auto& row : pair.Cells[m])
          for (MeasureValue* c : row)
            if (c) p.Processor->EndSums(*c);
    }
  }
  // The additional totals of the variance family.
  for (int32_t b = -1; b < baseLevels_; ++b)
    for (int32_t s = -1; s < secondLevels_; ++s) {
      Pair& pair = pairs_[static_cast<size_t>(PairIndex(b, s))];
      for (size_t m = 0; m < measures_.size(); ++m)
        for (bool onBase : {true, false}) {
          const std::vector<AgrFunc>& funcs = AdditionalOf(onBase, onBase ? b : s);
          auto& all = (onBase ? pair.BaseAdditional : pair.SecondAdditional)[m];
          for (size_t j = 0; j < funcs.size(); ++j) {
            if (!IsVariance(funcs[j])) continue;
            const MeasureProcessor* processor = GetMeasureProcessor(funcs[j], false);
            for (auto& row : all[j])
              for (MeasureValue* c : row)
                if (c) processor->EndSums(*c);
          }
        }
    }
}

// Replaces the working cells by what FinishMeasureCell returns. The loops take the slots by
// reference for that reason: the old pointer must not be used afterwards. No AddValue may follow
// for these cells.
void CellStore::Finish() {
  for (int32_t b = -1; b < baseLevels_; ++b)
    for (int32_t s = -1; s < secondLevels_; ++s) {
      Pair& pair = pairs_[static_cast<size_t>(PairIndex(b, s))];
      for (size_t m = 0; m < measures_.size(); ++m) {
        const MeasurePropInLevels& p = pair.Props[m];
        if (p.Processor->KeepsState())
          for (auto& row : pair.Cells[m])
            for (MeasureValue*& c : row)
              if (c) c = FinishMeasureCell(*p.Processor, c);
        for (bool onBase : {true, false}) {
          const std::vector<AgrFunc>& funcs = AdditionalOf(onBase, onBase ? b : s);
          auto& all = (onBase ? pair.BaseAdditional : pair.SecondAdditional)[m];
          for (size_t j = 0; j < funcs.size(); ++j) {
            const MeasureProcessor* processor = GetMeasureProcessor(funcs[j], false);
            for (auto& row : all[j])
              for (MeasureValue*& c : row)
                if (c) c = FinishMeasureCell(*processor, c);
          }
        }
      }
    }
  // Plain cells from here on, whatever their kind was.
  additionalPlain_ = true;
  // Must come after the loop above, which still needs the original processors to finish the cells.
  // From now on the processor in the props matches the plain cells, and Clear can free them
  // through it.
  for (Pair& pair : pairs_)
    for (MeasurePropInLevels& p : pair.Props)
      if (p.Processor->KeepsState()) p.Processor = GetMeasureProcessor(AgrFunc::af_None, false);
  for (MeasureField* m : measures_) m->CellsState().Clear();
}

void CellStore::Calculate() {
  // Has to come before any member is changed, because freeing the old cells walks the old level
  // counts and function lists.
  Clear();
  MeasuresContainer& container = slice_->MeasuresContainer();
  // The highlight statistics describe the cells they were computed from.
  for (int32_t m = 0; m < container.Count(); ++m) container.GetMeasure(m)->SetHighlightTables({});
  isCleared_ = false;
  finalized_ = false;
  measureCount_ = container.Count();
  const TopNs& topNs = slice_->TopNs();
  const FilterManager* manager = slice_->GetFilterManager();
  // An active Top-N filter narrows the good records further, so its count goes first. Without it
  // the filter manager's count applies, and without a manager there are no records.
  goodRecCount_ = topNs.FilterActive() ? topNs.GoodRecCount()
                  : manager            ? manager->GoodRecCount()
                                       : 0;
  AxisContainer& x = slice_->XAxisContainer();
  AxisContainer& y = slice_->YAxisContainer();
  // The axis with fewer cells becomes the base, which keeps the number of rows small. With 50
  // cells on X and 2000 on Y the base is X and a pair has at most 50 rows to hold. On a tie the
  // base is Y.
  baseAxisIsX_ = x.CellsCount() < y.CellsCount();
  container.SetBaseAxisIsX(baseAxisIsX_);
  base_ = baseAxisIsX_ ? &x : &y;
  second_ = baseAxisIsX_ ? &y : &x;
  baseLevels_ = base_->LevelCount();
  secondLevels_ = second_->LevelCount();
  // Indexed by level + 1 like the chains. The last slot belongs to the deepest level and stays
  // empty, and an axis without levels keeps a single empty slot.
  baseAdditional_.assign(static_cast<size_t>(baseLevels_) + 1, {});
  secondAdditional_.assign(static_cast<size_t>(secondLevels_) + 1, {});
  // The deepest level of an axis shows no additional totals.
  for (int32_t l = -1; l < baseLevels_ - 1; ++l)
    for (int32_t j = 0; j < base_->GetCountAdditionalTotalFunctionsInLevel(l); ++j)
      baseAdditional_[static_cast<size_t>(l + 1)].push_back(
          base_->GetAdditionalTotalFunctionInLevel(l, j));
  for (int32_t l = -1; l < secondLevels_ - 1; ++l)
    for (int32_t j = 0; j < second_->GetCountAdditionalTotalFunctionsInLevel(l); ++j)
      secondAdditional_[static_cast<size_t>(l + 1)].push_back(
          second_->GetAdditionalTotalFunctionInLevel(l, j));
  // Needs base_ and second_, whose script state it resets. It stands before the early return so
  // that old errors and looked-up functions are dropped even when there is nothing to calculate.
  PrepareScripts();
  if (base_->CellsCount() == 0 || second_->CellsCount() == 0 || goodRecCount_ == 0 ||
      measureCount_ == 0) {
    // The store counts as calculated with no pairs, and the readers answer null for any cell.
    finalized_ = true;
    return;
  }
  for (int32_t m = 0; m < measureCount_; ++m) measures_.push_back(container.GetMeasure(m));
  // One pair for each combination of levels, the grand totals included: 2 base levels and 3 second
  // levels give 3 * 4 = 12 pairs.
  pairs_.resize(static_cast<size_t>((baseLevels_ + 1) * (secondLevels_ + 1)));
  for (Pair& pair : pairs_) {
    pair.Props.resize(measures_.size());
    pair.Cells.resize(measures_.size());
    pair.BaseAdditional.resize(measures_.size());
    pair.SecondAdditional.resize(measures_.size());
  }
  for (int32_t m = 0; m < measureCount_; ++m) {
    MeasureField& measure = *measures_[static_cast<size_t>(m)];
    measure.CellsState().Clear();
    ComputeLevelProps(measure, m);
  }
  recordBase_.resize(static_cast<size_t>(goodRecCount_));
  recordSecond_.resize(static_cast<size_t>(goodRecCount_));
  recordAbs_.resize(static_cast<size_t>(goodRecCount_));
  for (int32_t r = 0; r < goodRecCount_; ++r) {
    // A negative coordinate is taken as node 0. On an axis without levels that is the grand total
    // node, the only one there is.
    recordBase_[static_cast<size_t>(r)] = std::max(base_->CoordinateOfGoodRecord(r), 0);
    recordSecond_[static_cast<size_t>(r)] = std::max(second_->CoordinateOfGoodRecord(r), 0);
    // The record number is translated in two steps: from the Top-N numbering to the filter
    // manager's good records, and from there to the absolute record. Without a manager the good
    // index is used as the absolute one.
    const int32_t good = topNs.GetGoodIndex(r);
    recordAbs_[static_cast<size_t>(r)] = manager ? manager->GetAbsIndex(good) : good;
  }
  MarkPresence();
  CollectDetailRecords();
  // The extra pass over all records is made only if some measure cell with Pass 0 or some
  // additional total belongs to the variance family.
  bool variance = false;
  for (const Pair& pair : pairs_)
    for (const MeasurePropInLevels& p : pair.Props)
      variance = variance || (p.Variance && p.Pass == 0);
  for (const auto* all : {&baseAdditional_, &secondAdditional_})
    for (const auto& funcs : *all)
      for (AgrFunc f : funcs) variance = variance || IsVariance(f);
  if (variance) {
    RecordPass(PassMode::pmSums);
    EndSums();
  }
  // The order of these steps matters. Formula details are completed before the formulas run, and
  // the formulas still feed totals through the original processors. Finish, which swaps cells and
  // processors, therefore has to come after all of them.
  RecordPass(PassMode::pmNormal);
  FinishFormulaDetails();
  ComputeFormulas();
  ComputeAdditionalFormulas();
  Finish();
  finalized_ = true;
  // Ranks are computed from finished cells, and here only for measures shown as row or column
  // ranks.
  ranked_.assign(measures_.size(), false);
  for (size_t m = 0; m < measures_.size(); ++m) {
    const DisplayAs shown = measures_[m]->GetDisplayAs();
    if (shown == DisplayAs::da_RowRank || shown == DisplayAs::da_ColRank)
      CalculateRanks(static_cast<int32_t>(m));
  }
}

// ---- scripts

void CellStore::PrepareScripts() {
  slice_->ScriptMeasures().ClearItems();
  slice_->ScriptDimensions().ClearItems();
  // The custom object carries the state of a formula detail between calls. It starts empty so that
  // nothing from an earlier calculation reaches the first script.
  slice_->GetCustomObject().Value = nullptr;
  for (AxisContainer* axis : {base_, second_}) {
    axis->AdditionalGrandTotalScriptError = false;
    // Functions looked up in an earlier calculation are forgotten before the interpreter compiles
    // again below, so each is looked up anew on first use.
    axis->CachedAdditionalGrandTotalScriptFunction = nullptr;
    for (int32_t i = 0; i < axis->Fields().Count(); ++i) {
      AxisField* field = axis->Fields().GetItem(i);
      field->AdditionalTotalScriptError = false;
      field->CachedAdditionalTotalScriptFunction = nullptr;
    }
  }
  MeasuresContainer& container = slice_->MeasuresContainer();
  for (int32_t m = 0; m < container.Count(); ++m) {
    container.GetMeasure(m)->FilterScriptError = false;
    container.GetMeasure(m)->CachedFilterFunction = nullptr;
  }
  IInterpreter* interpreter = slice_->Interpreter().get();
  if (!interpreter) return;
  // A failed compilation is reported but does not stop the calculation. Later calls that throw set
  // the error flag of their own script and end up with empty values.
  if (!interpreter->Compile()) ReportScriptError(CalcScriptType::cst_MeasureFormulaDetail, nullptr);
}

void CellStore::ReportScriptError(CalcScriptType type, const core::Exception* error) const {
  if (!slice_->OnScriptError) return;
  IInterpreter* interpreter = slice_->Interpreter().get();
  // The interpreter's own text is preferred and the exception's message fills in when that is
  // empty. If neither has text, the handler is not called.
  String message = interpreter ? interpreter->GetErrorMsg() : String();
  if (message.empty() && error) message = error->Message();
  if (!message.empty()) slice_->OnScriptError(type, message);
}

// Decides for one measure and one record. An expression wins over a script function if both are
// set. Without a filter or without an interpreter the record passes. After the first error the
// measure accepts no further records until PrepareScripts resets the flag.
bool CellStore::PassesFilter(MeasureField& measure, int32_t absRecord) {
  const bool byExpression = !measure.FilterExpression().empty();
  if (!byExpression && measure.FilterScriptFunction().empty()) return true;
  if (measure.FilterScriptError) return false;
  IInterpreter* interpreter = slice_->Interpreter().get();
  if (!interpreter) return true;
  // Puts the slice fields on this record for the script. Both ways out set the row back to -1, so
  // later scripts do not see a leftover record.
  slice_->GetSliceFields().SetRow(absRecord);
  try {
    if (!measure.CachedFilterFunction)
      measure.CachedFilterFunction =
          byExpression ? interpreter->GetExpressionPointer({measure.FilterExpression(), true})
                       : interpreter->GetFunctionPointer(measure.FilterScriptFunction());
    const core::Variant v =
        interpreter->CallFunction(measure.CachedFilterFunction, core::Variant::Null());
    slice_->GetSliceFields().SetRow(-1);
    return platform::text::VarToBool(v);
  } catch (const core::Exception& e) {
    slice_->GetSliceFields().SetRow(-1);
    measure.FilterScriptError = true;
    ReportScriptError(CalcScriptType::cst_MeasureFilter, &e);
    return false;
  }
}

// Points the measures and the dimensions seen by scripts at the same cell. The two must agree, so
// the formula passes set them together through this one method before a call.
void CellStore::SetScriptCell(int32_t b, int32_t s, int32_t n, int32_t k, int32_t m) {
  const MeasuresContainer& container = slice_->MeasuresContainer();
  for (ScriptItems* items : {static_cast<ScriptItems*>(&slice_->ScriptMeasures()),
                             static_cast<ScriptItems*>(&slice_->ScriptDimensions())}) {
    items->Init(container, b, s, n, k);
    items->Cell.CurrentMeasureIndex = m;
  }
}

// Makes one call of a formula detail script and returns the cell's next value. The script receives
// the running value and the final flag. During the record pass the row is a real record and final
// is false. FinishFormulaDetails makes the closing call with row -1 and final true.
core::Variant CellStore::FormulaDetailStep(MeasurePropInLevels& p, MeasureValue& cell, int32_t b,
                                           int32_t s, int32_t n, int32_t k, int32_t m,
                                           const core::Variant& detail, int32_t absRecord,
                                           bool final) {
  IInterpreter* interpreter = slice_->Interpreter().get();
  if (!interpreter || p.ScriptError) return {};
  SetScriptCell(b, s, n, k, m);
  slice_->ScriptDimensions().Cell.DetailValue = detail;
  SliceFields& fields = slice_->GetSliceFields();
  fields.SetRow(absRecord);
  // A reference to the slot belonging to this cell, so the assignment after the call writes
  // straight back. Loading it into the custom object beforehand lets the script keep separate
  // state for each cell, although the records of many cells arrive interleaved.
  void*& saved = FormulaDetailSaved(cell);
  CustomObject& custom = slice_->GetCustomObject();
  custom.Value = saved;
  core::Variant value;
  try {
    // The lookup is done once per measure and level pair and then reused. Resolved is set only
    // after it succeeded. If it throws, ScriptError keeps later calls away.
    if (!p.Resolved) {
      p.CachedFunction = !p.Formula.Text.empty()
                             ? interpreter->GetExpressionPointer(p.Formula)
                             : interpreter->GetFunctionPointer(p.ScriptFunction);
      p.Resolved = true;
    }
    value = interpreter->CallFunction(p.CachedFunction,
                                      core::Variant::FromArray({cell.Value, core::Variant(final)}));
    if (!final) saved = custom.Value;
  } catch (const core::Exception& e) {
    // From here on this measure's script is skipped for the whole level pair, so one error is
    // reported once and not again for every record.
    p.ScriptError = true;
    value = core::Variant();
    ReportScriptError(CalcScriptType::cst_MeasureFormulaDetail, &e);
  }
  fields.SetRow(-1);
  return value;
}

// Gives each formula detail cell its closing call after all records are in. Pairs that total other
// totals are left out, as they were in RecordPass.
void CellStore::FinishFormulaDetails() {
  for (int32_t b = baseLevels_ - 1; b >= -1; --b)
    for (int32_t s = secondLevels_ - 1; s >= -1; --s) {
      Pair& pair = pairs_[static_cast<size_t>(PairIndex(b, s))];
      for (size_t m = 0; m < measures_.size(); ++m) {
        MeasurePropInLevels& p = pair.Props[m];
        if (p.Func != A::af_FormulaDetail || p.Pass != 0) continue;
        auto& rows = pair.Cells[m];
        for (size_t n = 0; n < rows.size(); ++n)
          for (size_t at = 0; at < rows[n].size(); ++at) {
            MeasureValue* cell = rows[n][at];
            if (!cell) continue;
            // Reverses Position: a dense or full-width row has the node index as column, a sparse
            // one keeps it in the list. With the list 2, 5, 9 column 1 stands for node 5.
            const int32_t k = (pair.Rows[n].Simple || p.CreateAllCells)
                                  ? static_cast<int32_t>(at)
                                  : pair.Rows[n].IndexList[at];
            const core::Variant v =
                FormulaDetailStep(p, *cell, b, s, static_cast<int32_t>(n), k,
                                  static_cast<int32_t>(m), core::Variant::Null(), -1, true);
            p.Processor->AddValue(*cell, v, measures_[m]->CellsState(), -1, PassMode::pmNormal);
          }
      }
    }
}

// Evaluates the formula cells, deepest pairs first, and passes each result on to the totals above
// that use another function. RecordPass skips such measures altogether, so their totals get values
// from here alone and not from the records too.
void CellStore::ComputeFormulas() {
  IInterpreter* interpreter = slice_->Interpreter().get();
  for (int32_t b = baseLevels_ - 1; b >= -1; --b)
    for (int32_t s = secondLevels_ - 1; s >= -1; --s) {
      Pair& pair = pairs_[static_cast<size_t>(PairIndex(b, s))];
      for (size_t m = 0; m < measures_.size(); ++m) {
        MeasurePropInLevels& p = pair.Props[m];
        if (p.Func != A::af_Formula || p.Pass != 0) continue;
        auto& rows = pair.Cells[m];
        for (size_t n = 0; n < rows.size(); ++n)
          for (size_t at = 0; at < rows[n].size(); ++at) {
            MeasureValue* cell = rows[n][at];
            if (!cell) continue;
            const int32_t k = (pair.Rows[n].Simple || p.CreateAllCells)
                                  ? static_cast<int32_t>(at)
                                  : pair.Rows[n].IndexList[at];
            // Stays empty when the script failed or there is no interpreter. The cell still
            // receives it through AddValue, but the totals above do not, because empty values are
            // filtered out there.
            core::Variant value;
            if (!p.ScriptError && interpreter) {
              SetScriptCell(b, s, static_cast<int32_t>(n), k, static_cast<int32_t>(m));
              try {
                if (!p.Resolved) {
                  p.CachedFunction = !p.Formula.Text.empty()
                                         ? interpreter->GetExpressionPointer(p.Formula)
                                         : interpreter->GetFunctionPointer(p.ScriptFunction);
                  p.Resolved = true;
                }
                value = interpreter->CallFunction(p.CachedFunction, core::Variant::Null());
              } catch (const core::Exception& e) {
                p.ScriptError = true;
                value = core::Variant();
                ReportScriptError(CalcScriptType::cst_MeasureFormula, &e);
              }
            }
            MeasureCellsState& state = measures_[m]->CellsState();
            p.Processor->AddValue(*cell, value, state, -1, PassMode::pmNormal);
            // Totals of another aggregate sum (or otherwise aggregate) the calculated cells.
            for (int32_t ab = b; ab >= -1; --ab)
              for (int32_t as = s; as >= -1; --as) {
                if (ab == b && as == s) continue;
                Pair& up = pairs_[static_cast<size_t>(PairIndex(ab, as))];
                const MeasurePropInLevels& q = up.Props[m];
                if (q.Func == A::af_Formula || q.Func == A::af_None || q.Pass != 0) continue;
                const int32_t un = AncestorOf(true, b, static_cast<int32_t>(n), ab);
                const int32_t uk = AncestorOf(false, s, k, as);
                // The formula may have been calculated at a combination without records. The
                // sparse row of the ancestor can lack that column, and then there is no total to
                // feed.
                const int32_t pos = Position(up, static_cast<int32_t>(m), un, uk);
                if (pos < 0) continue;
                MeasureValue* target =
                    up.Cells[m][static_cast<size_t>(un)][static_cast<size_t>(pos)];
                // Empty and null results are left out, so that a counting or averaging total does
                // not take a missing result as a value.
                if (target && !cell->Value.IsEmpty() && !cell->Value.IsNull())
                  q.Processor->AddValue(*target, cell->Value, state, -1, PassMode::pmNormal);
              }
          }
      }
    }
}

// Fills the additional totals that are formulas, which RecordPass leaves untouched because
// FedByRecords rejects them. It runs after ComputeFormulas, so the measure formulas have their
// values by then.
void CellStore::ComputeAdditionalFormulas() {
  IInterpreter* interpreter = slice_->Interpreter().get();
  if (!interpreter) return;
  const MeasureProcessor* formula = GetMeasureProcessor(A::af_Formula, false);
  for (int32_t b = -1; b < baseLevels_; ++b)
    for (int32_t s = -1; s < secondLevels_; ++s) {
      Pair& pair = pairs_[static_cast<size_t>(PairIndex(b, s))];
      for (bool onBase : {true, false}) {
        const int32_t level = onBase ? b : s;
        const std::vector<AgrFunc>& funcs = AdditionalOf(onBase, level);
        // The first formula entry in the level's list is the one filled, and j is its place in the
        // parallel cell arrays.
        const auto it = std::find(funcs.begin(), funcs.end(), A::af_Formula);
        if (it == funcs.end()) continue;
        const size_t j = static_cast<size_t>(it - funcs.begin());
        AxisContainer* axis = onBase ? base_ : second_;
        // The formula of the level's axis field, or of the axis' grand total.
        AxisField* field = level >= 0 ? axis->GetLevelInfoWOMeasures(level).RegionField : nullptr;
        if (level >= 0 && !field) continue;
        // Error flag and looked-up function are references into the axis field or the axis itself.
        // They are therefore shared by all measures and all pairs of the level: one lookup serves
        // them all, and one error stops the script for them all.
        bool& failed =
            field ? field->AdditionalTotalScriptError : axis->AdditionalGrandTotalScriptError;
        void*& cached = field ? field->CachedAdditionalTotalScriptFunction
                              : axis->CachedAdditionalGrandTotalScriptFunction;
        const String& expression =
            field ? field->AdditionalTotalExpression() : axis->AdditionalGrandTotalExpression();
        const String& function = field ? field->AdditionalTotalScriptFunction()
                                       : axis->AdditionalGrandTotalScriptFunction();
        for (size_t m = 0; m < measures_.size(); ++m) {
          auto& all = (onBase ? pair.BaseAdditional : pair.SecondAdditional)[m];
          if (j >= all.size()) continue;
          for (size_t n = 0; n < all[j].size(); ++n)
            for (size_t at = 0; at < all[j][n].size(); ++at) {
              MeasureValue* cell = all[j][n][at];
              if (!cell) continue;
              const MeasurePropInLevels& p = pair.Props[m];
              const int32_t k = (pair.Rows[n].Simple || p.CreateAllCells)
                                    ? static_cast<int32_t>(at)
                                    : pair.Rows[n].IndexList[at];
              core::Variant value;
              // After an error, or with neither expression nor function set, the script is not
              // called and the remaining cells are given an empty value.
              if (!failed && (!expression.empty() || !function.empty())) {
                SetScriptCell(b, s, static_cast<int32_t>(n), k, static_cast<int32_t>(m));
                try {
                  if (!cached)
                    cached = !expression.empty()
                                 ? interpreter->GetExpressionPointer({expression, false})
                                 : interpreter->GetFunctionPointer(function);
                  value = interpreter->CallFunction(cached, core::Variant::Null());
                } catch (const core::Exception& e) {
                  failed = true;
                  value = core::Variant();
                  ReportScriptError(CalcScriptType::cst_MeasureFormula, &e);
                }
              }
              formula->AddValue(*cell, value, measures_[m]->CellsState(), -1, PassMode::pmNormal);
            }
        }
      }
    }
}

// ---- readers

const MeasureValue* CellStore::GetCells(int32_t b, int32_t s, int32_t n, int32_t k,
                                        int32_t m) const {
  // Checks levels and measure only. A bad n or a negative k is caught by Position, and a k beyond
  // a dense row by the size test on the last line. A null result means there is no cell at that
  // place.
  if (isCleared_ || pairs_.empty() || b < -1 || b >= baseLevels_ || s < -1 || s >= secondLevels_ ||
      m < 0 || static_cast<size_t>(m) >= measures_.size())
    return nullptr;
  const Pair& pair = pairs_[static_cast<size_t>(PairIndex(b, s))];
  const int32_t pos = Position(pair, m, n, k);
  if (pos < 0) return nullptr;
  const auto& row = pair.Cells[static_cast<size_t>(m)][static_cast<size_t>(n)];
  return static_cast<size_t>(pos) < row.size() ? row[static_cast<size_t>(pos)] : nullptr;
}

const MeasureValue* CellStore::GetBaseAdditionalTotalCells(int32_t b, int32_t s, int32_t n,
                                                           int32_t k, int32_t m, int32_t j) const {
  if (!GetCells(b, s, n, k, m) && (isCleared_ || pairs_.empty())) return nullptr;
  // The upper bound is one lower than in GetCells, because the deepest base level has no
  // additional totals.
  if (b < -1 || b >= baseLevels_ - 1 || s < -1 || s >= secondLevels_ || m < 0 ||
      static_cast<size_t>(m) >= measures_.size())
    return nullptr;
  const Pair& pair = pairs_[static_cast<size_t>(PairIndex(b, s))];
  const auto& all = pair.BaseAdditional[static_cast<size_t>(m)];
  if (j < 0 || static_cast<size_t>(j) >= all.size()) return nullptr;
  // The additional rows are as wide as the measure's own row, so the same position applies to
  // them.
  const int32_t pos = Position(pair, m, n, k);
  if (pos < 0) return nullptr;
  const auto& row = all[static_cast<size_t>(j)][static_cast<size_t>(n)];
  return static_cast<size_t>(pos) < row.size() ? row[static_cast<size_t>(pos)] : nullptr;
}

const MeasureValue* CellStore::GetSecondAdditionalTotalCells(int32_t b, int32_t s, int32_t n,
                                                             int32_t k, int32_t m,
                                                             int32_t j) const {
  // The mirror case: here the second axis loses its deepest level while the base axis may be on
  // any.
  if (isCleared_ || pairs_.empty() || b < -1 || b >= baseLevels_ || s < -1 ||
      s >= secondLevels_ - 1 || m < 0 || static_cast<size_t>(m) >= measures_.size())
    return nullptr;
  const Pair& pair = pairs_[static_cast<size_t>(PairIndex(b, s))];
  const auto& all = pair.SecondAdditional[static_cast<size_t>(m)];
  if (j < 0 || static_cast<size_t>(j) >= all.size()) return nullptr;
  const int32_t pos = Position(pair, m, n, k);
  if (pos < 0) return nullptr;
  const auto& row = all[static_cast<size_t>(j)][static_cast<size_t>(n)];
  return static_cast<size_t>(pos) < row.size() ? row[static_cast<size_t>(pos)] : nullptr;
}

// Lets callers speak of X and Y without knowing which axis is the base. With Y as the base, X
// level 1 node 4 and Y level 0 node 2 become GetCells(0, 1, 2, 4, m).
const MeasureValue* CellStore::CellXY(int32_t xLevel, int32_t xIndex, int32_t yLevel,
                                      int32_t yIndex, int32_t m) const {
  return baseAxisIsX_ ? GetCells(xLevel, yLevel, xIndex, yIndex, m)
                      : GetCells(yLevel, xLevel, yIndex, xIndex, m);
}

const MeasureValue* CellStore::AdditionalCellXY(int32_t xLevel, int32_t xIndex, int32_t yLevel,
                                                int32_t yIndex, int32_t m, bool onX,
                                                int32_t j) const {
  // True when the wanted axis is the base: either X is asked for and X is the base, or Y is asked
  // for and Y is. The coordinates below are swapped by the base axis alone, regardless of onX.
  const bool onBase = onX == baseAxisIsX_;
  const int32_t b = baseAxisIsX_ ? xLevel : yLevel;
  const int32_t s = baseAxisIsX_ ? yLevel : xLevel;
  const int32_t n = baseAxisIsX_ ? xIndex : yIndex;
  const int32_t k = baseAxisIsX_ ? yIndex : xIndex;
  return onBase ? GetBaseAdditionalTotalCells(b, s, n, k, m, j)
                : GetSecondAdditionalTotalCells(b, s, n, k, m, j);
}

}  // namespace qv::olap
