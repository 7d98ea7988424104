// The slice's cell access: visible positions translated into cells of the measures
// container (base and second axis, levels, nodes, measure, additional totals), the cell
// record the grid paints with its display forms, the level-addressed readers, totals for
// named fields and the aggregate of a selected block.
#include "olap/slice/cell_values.h"

#include <algorithm>
#include <memory>

#include "olap/cube/formats.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/cell_store.h"
#include "olap/slice/measure_field.h"
#include "olap/slice/measure_processors.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice.h"
#include "platform/text/format_text.h"
#include "platform/text/locale_format.h"

namespace qv::olap {

using core::Variant;

// Empty, Null and text values all count as 0, and so does a value that TryAsDouble cannot convert.
// Text is turned away before the conversion, so a string such as "12" also yields 0, not 12.
double CellValueAsFloat(const MeasureCell& cell) {
  const Variant& v = cell.Value;
  if (v.IsEmpty() || v.IsNull() || v.IsText()) return 0;
  double d = 0;
  return v.TryAsDouble(d) ? d : 0;
}

// Reduces the result of VariantCompare to exactly -1, 0 or 1, so callers can rely on those three
// values whatever size the comparison returns.
int32_t CompareVariants(const Variant& a, const Variant& b) {
  const int c = core::VariantCompare(a, b);
  return c > 0 ? 1 : c < 0 ? -1 : 0;
}

namespace {

// A visible entry's additional-total index: -1 for the node itself.
int32_t AdditionalOfEntry(const VisibleAxisNodes& nodes, int32_t index) {
  // The axis marks a plain node with 0xFFFF. Mapping it to -1 lets the callers test for an
  // additional total with a simple `>= 0`.
  const int32_t a = nodes.GetAdditionalTotalIndex(index);
  return a == 0xFFFF ? -1 : a;
}

// The forms not listed here, apart from da_Value, are handled by the callers as ranks, so a new
// display form has to be placed on one side or the other.
bool IsPercentForm(DisplayAs form) {
  return form == DisplayAs::da_RowPercentTotal || form == DisplayAs::da_ColPercentTotal ||
         form == DisplayAs::da_RowPercentLevel || form == DisplayAs::da_ColPercentLevel ||
         form == DisplayAs::da_GrandTotalPercent;
}

// Takes a fraction, not a percentage: 0.25 is scaled to 25 and written with two decimals under the
// user's format settings, then the percent sign is appended.
String PercentText(double fraction) {
  return platform::text::FormatVariants(u"%2.2n", {Variant(fraction * 100.0)},
                                        platform::text::UserFormatSettings()) +
         u"%";
}

// The reference cell of a percentage form, in X and Y terms.
struct Node {
  int32_t Level;
  int32_t Index;
};
// Rewrites x and y in place from the cell's own nodes to those of its divisor. For a cell at X
// level 1 and Y level 0, da_RowPercentTotal moves X to level -1 and keeps Y, while
// da_RowPercentLevel moves X only to its parent on level 0. The default branch, which
// da_GrandTotalPercent reaches, sends both to the grand total.
void ReferenceOf(DisplayAs form, const CellStore& cells, Node& x, Node& y) {
  const bool baseIsX = cells.BaseAxisIsX();
  const auto up = [&](bool onX, Node& node) {
    // A node already at the grand total has no parent and stays as it is, so the cell becomes its
    // own reference and a nonzero number shows as 100 percent.
    if (node.Level < 0) return;
    // The ancestor is looked up while Level still names the node's own level; lowering Level first
    // would look the index up on the wrong level. `onX == baseIsX` is true exactly when the node
    // lies on the base axis.
    node.Index = cells.AncestorOf(onX == baseIsX, node.Level, node.Index, node.Level - 1);
    --node.Level;
  };
  switch (form) {
    case DisplayAs::da_RowPercentTotal:
      x = {-1, 0};
      break;
    case DisplayAs::da_ColPercentTotal:
      y = {-1, 0};
      break;
    case DisplayAs::da_RowPercentLevel:
      up(true, x);
      break;
    case DisplayAs::da_ColPercentLevel:
      up(false, y);
      break;
    default:
      x = {-1, 0};
      y = {-1, 0};
      break;
  }
}

// The deepest levels of the base and the second axis that show a field named in
// `dimNames` (comma separated, trimmed); -1 where none is named.
void NamedLevels(const AxisContainer& base, const AxisContainer& second, const String& dimNames,
                 int32_t& toB, int32_t& toS) {
  // The deepest axis level that shows a field (a group's sub-level shows it too).
  const auto levelOf = [](const AxisContainer& axis, int32_t fieldIndex) {
    // The loop does not stop at the first match, so the last and therefore deepest matching level
    // wins. -1 remains when the field has no level on this axis.
    int32_t level = -1;
    for (int32_t l = 0; l < axis.LevelCount(); ++l)
      if (axis.AxisTreeLevelAt(l).RegionFieldIndex == fieldIndex) level = l;
    return level;
  };
  toB = toS = -1;
  size_t start = 0;
  // The `<=` together with `start = comma + 1` ends the loop after the last name. For "A,B" (size
  // 3) the comma is at 1, so start becomes 2; the next search finds none, comma becomes 3 and
  // start 4. Empty names between or after commas are skipped.
  while (start <= dimNames.size()) {
    size_t comma = dimNames.find(u',', start);
    if (comma == String::npos) comma = dimNames.size();
    const String name = core::Trim(dimNames.substr(start, comma - start));
    start = comma + 1;
    if (name.empty()) continue;
    // The base axis is searched first, and a name found there is not looked up on the second axis.
    // A name unknown to both is ignored.
    const int32_t onBase = base.Fields().GetIndexByName(name);
    if (onBase >= 0) {
      toB = std::max(toB, levelOf(base, onBase));
      continue;
    }
    const int32_t onSecond = second.Fields().GetIndexByName(name);
    if (onSecond >= 0) toS = std::max(toS, levelOf(second, onSecond));
  }
}

}  // namespace

// ---- positions

bool Slice::ColRowToDataCellPos(int32_t col, int32_t row, int32_t& b, int32_t& s, int32_t& n,
                                int32_t& k) const {
  const CellStore& cells = measures_->Cells();
  // All checks come before the first assignment, so on a false return the output arguments keep
  // the caller's values. A cleared store is refused because there are no cells to address.
  if (cells.IsCleared()) return false;
  const VisibleAxisNodes& xs = xAxis_->VisibleNodes();
  const VisibleAxisNodes& ys = yAxis_->VisibleNodes();
  if (col < 0 || col >= xs.Count() || row < 0 || row >= ys.Count()) return false;
  const int32_t xCell = xs.GetIndex(col);
  const int32_t yCell = ys.GetIndex(row);
  // The store chooses which axis is its base, so X and Y must be mapped to base and second on each
  // call. Level and index pairs taken the wrong way round would address another cell.
  const bool baseIsX = cells.BaseAxisIsX();
  const AxisContainer& base = baseIsX ? *xAxis_ : *yAxis_;
  const AxisContainer& second = baseIsX ? *yAxis_ : *xAxis_;
  const int32_t baseCell = baseIsX ? xCell : yCell;
  const int32_t secondCell = baseIsX ? yCell : xCell;
  b = base.LevelOfCell(baseCell);
  n = base.IndexInLevelOfCell(baseCell);
  s = second.LevelOfCell(secondCell);
  k = second.IndexInLevelOfCell(secondCell);
  return true;
}

bool Slice::ColRowToDataCellPos(int32_t col, int32_t row, int32_t& b, int32_t& s, int32_t& n,
                                int32_t& k, int32_t& m, int32_t& baseAdd,
                                int32_t& secondAdd) const {
  // This overload also needs the measures to be placed on an axis, while the shorter one resolves
  // nodes without that condition.
  if (!measures_->InAxis()) return false;
  if (!ColRowToDataCellPos(col, row, b, s, n, k)) return false;
  const bool baseIsX = measures_->Cells().BaseAxisIsX();
  const int32_t xAdd = AdditionalOfEntry(xAxis_->VisibleNodes(), col);
  const int32_t yAdd = AdditionalOfEntry(yAxis_->VisibleNodes(), row);
  baseAdd = baseIsX ? xAdd : yAdd;
  secondAdd = baseIsX ? yAdd : xAdd;
  // With fewer than two measures the index is simply 0. With two or more, the visible entry of the
  // axis that carries the measures tells which one the column or row belongs to.
  m = 0;
  if (measures_->Count() >= 2) {
    if (measures_->AxisOfMeasures() == xAxis_.get())
      m = xAxis_->VisibleNodes().GetMeasureIndex(col);
    else if (measures_->AxisOfMeasures() == yAxis_.get())
      m = yAxis_->VisibleNodes().GetMeasureIndex(row);
  }
  return true;
}

// ---- the cell record

MeasureCell Slice::GetMeasureCell(int32_t col, int32_t row) const {
  MeasureCell result;
  result.Row = row;
  result.Col = col;
  const CellStore& cells = measures_->Cells();
  // A MeasureIndex of -1 tells the caller that there is no measure to show at all, unlike the
  // "error" text below, which marks a position that could not be resolved.
  if (cells.IsCleared() || !measures_->InAxis() || measures_->VisibleCount() == 0) {
    result.MeasureIndex = -1;
    return result;
  }
  // Set ahead of the lookups so that the early returns for an invalid position or a missing
  // measure carry this text. Every later return replaces it.
  result.StrValue = u"error";
  int32_t b = 0, s = 0, n = 0, k = 0, m = 0, baseAdd = -1, secondAdd = -1;
  if (!ColRowToDataCellPos(col, row, b, s, n, k, m, baseAdd, secondAdd)) return result;
  result.MeasureIndex = m;
  const bool baseIsX = cells.BaseAxisIsX();
  const int32_t xCell = xAxis_->VisibleNodes().GetIndex(col);
  const int32_t yCell = yAxis_->VisibleNodes().GetIndex(row);
  result.BaseIndex = baseIsX ? xCell : yCell;
  result.SecondIndex = baseIsX ? yCell : xCell;
  // Stays null when both additional-total indexes are set, since no branch covers that
  // combination. It is then treated like any other missing cell.
  const MeasureValue* cell = nullptr;
  if (baseAdd < 0 && secondAdd < 0)
    cell = cells.GetCells(b, s, n, k, m);
  else if (baseAdd >= 0 && secondAdd < 0)
    cell = cells.GetBaseAdditionalTotalCells(b, s, n, k, m, baseAdd);
  else if (secondAdd >= 0 && baseAdd < 0)
    cell = cells.GetSecondAdditionalTotalCells(b, s, n, k, m, secondAdd);
  const int32_t baseLevels = cells.BaseLevelCount();
  const int32_t secondLevels = cells.SecondLevelCount();
  // Levels run from -1 to the count less one. With three base levels, 2 is the detail level and
  // -1, 0 and 1 are totals. An axis without levels has only level -1, which equals 0 - 1 and so
  // counts neither as a total nor as a grand total.
  result.IsTotal = b < baseLevels - 1 || s < secondLevels - 1;
  result.IsGrandTotal = (b == -1 && baseLevels > 0) || (s == -1 && secondLevels > 0);
  const MeasureField* measure = measures_->GetMeasure(m);
  if (!measure) return result;
  result.Alignment = measure->GetAlignment();
  // A missing cell is blank unless the measure turns nulls into zero. In that case a 0 goes on
  // through the display forms and formatting like a stored value.
  if (!cell && !measure->ChangeNullToZero()) {
    result.Value = Variant::Null();
    result.StrValue.clear();
    return result;
  }
  result.Value = cell ? cell->Value : Variant(int32_t{0});
  const AgrFunc func = cells.CellFunction(b, s, m, baseAdd, secondAdd);
  // Applies to a cell that exists but holds no value: it is shown blank even when the measure
  // turns nulls into zero, because that option only replaces missing cells.
  if (result.Value.IsEmpty() || result.Value.IsNull()) {
    result.StrValue.clear();
    return result;
  }
  const DisplayAs form = measure->GetDisplayAs();
  const bool additional = baseAdd >= 0 || secondAdd >= 0;
  // Percentages and ranks are worked out for plain cells only; an additional total falls through
  // to the ordinary formatting whatever the display form.
  if (form != DisplayAs::da_Value && !additional) {
    if (IsPercentForm(form)) {
      Node x = baseIsX ? Node{b, n} : Node{s, k};
      Node y = baseIsX ? Node{s, k} : Node{b, n};
      ReferenceOf(form, cells, x, y);
      const MeasureValue* reference = cells.CellXY(x.Level, x.Index, y.Level, y.Index, m);
      if (!reference && !measure->ChangeNullToZero()) {
        result.Value = Variant::Null();
        result.StrValue.clear();
        return result;
      }
      // A reference that is missing, empty or Null leaves r at 0, and a zero divisor gives 0
      // instead of a division. Only a value that cannot be read as a number produces the error
      // text.
      double value = 0, r = 0;
      const Variant referenceValue = reference ? reference->Value : Variant(int32_t{0});
      if (!result.Value.TryAsDouble(value) ||
          (!referenceValue.IsEmpty() && !referenceValue.IsNull() &&
           !referenceValue.TryAsDouble(r))) {
        result.Value = Variant::Null();
        result.StrValue = SliceText(u"SError");
        return result;
      }
      // In the percentage forms the record's Value becomes the fraction as well: 30 against a
      // reference of 120 gives Value 0.25 and a text of 25 percent. The original aggregate is no
      // longer in the record.
      result.Value = Variant(r != 0 ? value / r : 0.0);
      result.StrValue = PercentText(r != 0 ? value / r : 0.0);
      return result;
    }
    // Ranks asked for before the pass computed them (a display form set inside a batch).
    if (!cells.HasRanks(m)) measures_->CalculateRanks(m);
    // Only the text carries the rank; Value keeps the aggregate itself. da_RowRank ranks among the
    // cells that share the Y node, and the remaining form among those that share the X node.
    result.StrValue =
        core::IntToStr(cells.GetCellRanks(b, s, n, k, m, form == DisplayAs::da_RowRank));
    return result;
  }
  // A list of unique values is written out as text and bypasses the measure's display format.
  if (func == AgrFunc::af_ListOfUnique) {
    result.StrValue = core::VariantToText(result.Value);
    return result;
  }
  const Format* format = measure->DisplayFormat();
  result.StrValue =
      format ? format->FormatData(result.Value, nullptr) : core::VariantToText(result.Value);
  return result;
}

// Gives the aggregate without any display form applied, so for a percentage measure it differs
// from the Value in the record of GetMeasureCell, which holds the fraction.
Variant Slice::GetMeasureValue(int32_t col, int32_t row) const {
  int32_t b = 0, s = 0, n = 0, k = 0, m = 0, baseAdd = -1, secondAdd = -1;
  if (!ColRowToDataCellPos(col, row, b, s, n, k, m, baseAdd, secondAdd)) return {};
  return GetMeasureValueBS(b, s, n, k, m, baseAdd, secondAdd);
}

String Slice::GetMeasureValueCaption(int32_t col, int32_t row) const {
  int32_t b = 0, s = 0, n = 0, k = 0, m = 0, baseAdd = -1, secondAdd = -1;
  if (!ColRowToDataCellPos(col, row, b, s, n, k, m, baseAdd, secondAdd)) return {};
  return GetMeasureValueCaptionBS(b, s, n, k, m, baseAdd, secondAdd);
}

// ---- level-addressed readers

Variant Slice::GetMeasureValueBS(int32_t b, int32_t s, int32_t n, int32_t k, int32_t m,
                                 int32_t baseAdd, int32_t secondAdd) const {
  if (baseAdd >= 0 && secondAdd >= 0) return {};
  // A node without a stored position ends here with an empty Variant, before the null-to-zero
  // option is looked at. That option only takes effect in the direct reader, when the position is
  // known but has no cell.
  const int32_t direct = measures_->Cells().DirectIndex(b, s, n, k, m);
  if (direct < 0) return {};
  return GetMeasureValueBSDirect(b, s, n, direct, m, baseAdd, secondAdd);
}

Variant Slice::GetMeasureValueBSDirect(int32_t b, int32_t s, int32_t n, int32_t direct, int32_t m,
                                       int32_t baseAdd, int32_t secondAdd) const {
  if (baseAdd >= 0 && secondAdd >= 0) return {};
  const CellStore& cells = measures_->Cells();
  const MeasureValue* cell = cells.CellAtDirect(b, s, n, direct, m, baseAdd, secondAdd);
  if (!cell) {
    const MeasureField* measure = measures_->GetMeasure(m);
    return measure && measure->ChangeNullToZero() ? Variant(int32_t{0}) : Variant();
  }
  // Reading through FinalValue instead of the cell's Value makes this usable before the store is
  // finalized, when the result still has to come from the accumulator.
  return cells.FinalValue(*cell, b, s, m, baseAdd, secondAdd);
}

Variant Slice::GetMeasureValueXY(int32_t xLevel, int32_t yLevel, int32_t xIndex, int32_t yIndex,
                                 int32_t m, int32_t xAdd, int32_t yAdd) const {
  // The additional-total indexes have to change places together with the levels and nodes, as they
  // too belong to an axis.
  if (measures_->Cells().BaseAxisIsX())
    return GetMeasureValueBS(xLevel, yLevel, xIndex, yIndex, m, xAdd, yAdd);
  return GetMeasureValueBS(yLevel, xLevel, yIndex, xIndex, m, yAdd, xAdd);
}

String Slice::GetMeasureValueCaptionBS(int32_t b, int32_t s, int32_t n, int32_t k, int32_t m,
                                       int32_t baseAdd, int32_t secondAdd) const {
  if (baseAdd >= 0 && secondAdd >= 0) return {};
  const int32_t direct = measures_->Cells().DirectIndex(b, s, n, k, m);
  if (direct < 0) return {};
  return GetMeasureValueCaptionBSDirect(b, s, n, direct, m, baseAdd, secondAdd);
}

String Slice::GetMeasureValueCaptionBSDirect(int32_t b, int32_t s, int32_t n, int32_t direct,
                                             int32_t m, int32_t baseAdd, int32_t secondAdd) const {
  if (baseAdd >= 0 && secondAdd >= 0) return {};
  const CellStore& cells = measures_->Cells();
  const MeasureField* measure = measures_->GetMeasure(m);
  if (!measure) return {};
  const MeasureValue* cell = cells.CellAtDirect(b, s, n, direct, m, baseAdd, secondAdd);
  if (!cell && !measure->ChangeNullToZero()) return {};
  const Variant value =
      cell ? cells.FinalValue(*cell, b, s, m, baseAdd, secondAdd) : Variant(int32_t{0});
  if (value.IsEmpty() || value.IsNull()) return {};
  const DisplayAs form = measure->GetDisplayAs();
  const bool additional = baseAdd >= 0 || secondAdd >= 0;
  if (form != DisplayAs::da_Value && !additional) {
    // Ancestors and ranks are looked up by node index, not by position in the row. In a sparse row
    // whose IndexList is 2, 5, 9, direct index 1 stands for second node 5.
    const int32_t k = cells.SecondNodeAt(b, s, n, direct, m);
    if (IsPercentForm(form)) {
      const bool baseIsX = cells.BaseAxisIsX();
      Node x = baseIsX ? Node{b, n} : Node{s, k};
      Node y = baseIsX ? Node{s, k} : Node{b, n};
      ReferenceOf(form, cells, x, y);
      const MeasureValue* reference = cells.CellXY(x.Level, x.Index, y.Level, y.Index, m);
      if (!reference && !measure->ChangeNullToZero()) return {};
      Variant referenceValue(int32_t{0});
      if (reference) {
        // The reference lies on another level pair than the cell, and the processor depends on the
        // pair, so its X and Y levels are mapped back to base and second before its value is read.
        const int32_t rb = baseIsX ? x.Level : y.Level;
        const int32_t rs = baseIsX ? y.Level : x.Level;
        referenceValue = cells.FinalValue(*reference, rb, rs, m, -1, -1);
      }
      double v = 0, r = 0;
      if (!value.TryAsDouble(v) ||
          (!referenceValue.IsEmpty() && !referenceValue.IsNull() && !referenceValue.TryAsDouble(r)))
        return SliceText(u"SError");
      // Covers missing, empty and Null references too, which leave r at 0. The text here is a bare
      // "0%", while GetMeasureCell formats the same case with two decimals.
      if (r == 0) return u"0%";
      return PercentText(v / r);
    }
    if (!cells.HasRanks(m)) measures_->CalculateRanks(m);
    return core::IntToStr(cells.GetCellRanks(b, s, n, k, m, form == DisplayAs::da_RowRank));
  }
  if (cells.CellFunction(b, s, m, baseAdd, secondAdd) == AgrFunc::af_ListOfUnique)
    return core::VariantToText(value);
  const Format* format = measure->DisplayFormat();
  return format ? format->FormatData(value, nullptr) : core::VariantToText(value);
}

String Slice::GetMeasureValueCaptionXY(int32_t xLevel, int32_t yLevel, int32_t xIndex,
                                       int32_t yIndex, int32_t m, int32_t xAdd,
                                       int32_t yAdd) const {
  if (measures_->Cells().BaseAxisIsX())
    return GetMeasureValueCaptionBS(xLevel, yLevel, xIndex, yIndex, m, xAdd, yAdd);
  return GetMeasureValueCaptionBS(yLevel, xLevel, yIndex, xIndex, m, yAdd, xAdd);
}

// ---- totals for named fields

Variant Slice::GetMeasureTotalValueForDimsBS(int32_t b, int32_t s, int32_t n, int32_t k, int32_t m,
                                             int32_t baseAdd, int32_t secondAdd,
                                             const String& dimNames) const {
  if (baseAdd >= 0 || secondAdd >= 0) return {};
  const CellStore& cells = measures_->Cells();
  const AxisContainer& base = cells.BaseAxisIsX() ? *xAxis_ : *yAxis_;
  const AxisContainer& second = cells.BaseAxisIsX() ? *yAxis_ : *xAxis_;
  int32_t toB = -1, toS = -1;
  NamedLevels(base, second, dimNames, toB, toS);
  // The cut never goes deeper than the cell itself. For a cell at base level 2 and second level 1,
  // naming only the field of base level 0 gives toB 0 and toS -1: the total of the cell's level 0
  // ancestor over the whole second axis.
  toB = std::min(toB, b);
  toS = std::min(toS, s);
  const int32_t bn = cells.AncestorOf(true, b, n, toB);
  const int32_t sk = cells.AncestorOf(false, s, k, toS);
  return GetMeasureValueBS(toB, toS, bn, sk, m, -1, -1);
}

// ---- relative readers

Variant Slice::GetMeasureValueBSWOffset(int32_t b, int32_t s, int32_t n, int32_t k, int32_t m,
                                        int32_t baseAdd, int32_t secondAdd, int32_t offsetBaseLevel,
                                        int32_t offsetSecondLevel, int32_t offsetBase,
                                        int32_t offsetSecond) const {
  const CellStore& cells = measures_->Cells();
  const AxisContainer& base = cells.BaseAxisIsX() ? *xAxis_ : *yAxis_;
  const AxisContainer& second = cells.BaseAxisIsX() ? *yAxis_ : *xAxis_;
  // An offset of 0 leaves the node untouched without asking the axis. A negative index after the
  // move means there is no such neighbour, and the result is empty.
  if (offsetBase != 0) n = base.CellIndexWithOffset(b, offsetBaseLevel, offsetBase, n);
  if (offsetSecond != 0) k = second.CellIndexWithOffset(s, offsetSecondLevel, offsetSecond, k);
  if (n < 0 || k < 0) return {};
  return GetMeasureValueBS(b, s, n, k, m, baseAdd, secondAdd);
}

Variant Slice::GetMeasureValueBSWOffsetThrough(int32_t b, int32_t s, int32_t n, int32_t k,
                                               int32_t m, int32_t baseAdd, int32_t secondAdd,
                                               int32_t offsetBase, int32_t offsetSecond) const {
  const CellStore& cells = measures_->Cells();
  const AxisContainer& base = cells.BaseAxisIsX() ? *xAxis_ : *yAxis_;
  const AxisContainer& second = cells.BaseAxisIsX() ? *yAxis_ : *xAxis_;
  if (offsetBase != 0) n = base.CellIndexWithOffsetThrough(b, n, offsetBase);
  if (offsetSecond != 0) k = second.CellIndexWithOffsetThrough(s, k, offsetSecond);
  if (n < 0 || k < 0) return {};
  return GetMeasureValueBS(b, s, n, k, m, baseAdd, secondAdd);
}

Variant Slice::GetMeasureValueBSWOffsetOnValue(int32_t b, int32_t s, int32_t n, int32_t k,
                                               int32_t m, int32_t baseAdd, int32_t secondAdd,
                                               int32_t offsetBaseLevel, int32_t offsetSecondLevel,
                                               const Variant& offsetValueBase,
                                               const Variant& offsetValueSecond) const {
  const CellStore& cells = measures_->Cells();
  const AxisContainer& base = cells.BaseAxisIsX() ? *xAxis_ : *yAxis_;
  const AxisContainer& second = cells.BaseAxisIsX() ? *yAxis_ : *xAxis_;
  // An empty Variant means no move on this axis. A Null is not empty and is passed on as a value
  // to look for.
  if (!offsetValueBase.IsEmpty())
    n = base.CellIndexWithOffsetOnValue(b, offsetBaseLevel, offsetValueBase, n);
  if (!offsetValueSecond.IsEmpty())
    k = second.CellIndexWithOffsetOnValue(s, offsetSecondLevel, offsetValueSecond, k);
  if (n < 0 || k < 0) return {};
  return GetMeasureValueBS(b, s, n, k, m, baseAdd, secondAdd);
}

Variant Slice::GetMeasureValueBSOnWayValues(int32_t b, int32_t s, int32_t n, int32_t k, int32_t m,
                                            int32_t baseAdd, int32_t secondAdd,
                                            bool useWayOnBaseLevel, bool useWayOnSecondLevel,
                                            const std::vector<Variant>& wayValuesBase,
                                            const std::vector<Variant>& wayValuesSecond) const {
  const CellStore& cells = measures_->Cells();
  const AxisContainer& base = cells.BaseAxisIsX() ? *xAxis_ : *yAxis_;
  const AxisContainer& second = cells.BaseAxisIsX() ? *yAxis_ : *xAxis_;
  if (useWayOnBaseLevel) {
    // The length of the path sets the level: two values address level 1, and an empty path gives
    // level -1. The level is checked before the nodes are searched, and the node passed in for
    // this axis is discarded.
    b = static_cast<int32_t>(wayValuesBase.size()) - 1;
    if (b >= base.LevelCount()) return {};
    n = base.CellIndexWithValues(wayValuesBase);
    if (n < 0) return {};
  }
  if (useWayOnSecondLevel) {
    s = static_cast<int32_t>(wayValuesSecond.size()) - 1;
    if (s >= second.LevelCount()) return {};
    k = second.CellIndexWithValues(wayValuesSecond);
    if (k < 0) return {};
  }
  return GetMeasureValueBS(b, s, n, k, m, baseAdd, secondAdd);
}

Variant Slice::GetMeasureTotalValueForDimsBSOffset(int32_t b, int32_t s, int32_t n, int32_t k,
                                                   int32_t m, int32_t baseAdd, int32_t secondAdd,
                                                   const String& dimNames, int32_t offsetBaseLevel,
                                                   int32_t offsetSecondLevel, int32_t offsetBase,
                                                   int32_t offsetSecond, bool through) const {
  // Without any offset this is the plain total, so both entry points give the same answer for the
  // same cell.
  if (offsetBase == 0 && offsetSecond == 0)
    return GetMeasureTotalValueForDimsBS(b, s, n, k, m, baseAdd, secondAdd, dimNames);
  if (baseAdd >= 0 || secondAdd >= 0) return {};
  const CellStore& cells = measures_->Cells();
  const AxisContainer& base = cells.BaseAxisIsX() ? *xAxis_ : *yAxis_;
  const AxisContainer& second = cells.BaseAxisIsX() ? *yAxis_ : *xAxis_;
  int32_t toB = -1, toS = -1;
  NamedLevels(base, second, dimNames, toB, toS);
  toB = std::min(toB, b);
  toS = std::min(toS, s);
  // An offset on an axis whose level was cut moves nothing that exists.
  if ((b != toB && offsetBase != 0) || (s != toS && offsetSecond != 0)) return {};
  // The node is replaced by its ancestor before it is moved, because the offset counts from the
  // node on the cut level. Both calls need the original b and s, which describe the level n and k
  // come from.
  n = cells.AncestorOf(true, b, n, toB);
  k = cells.AncestorOf(false, s, k, toS);
  const auto move = [through](const AxisContainer& axis, int32_t level, int32_t offsetLevel,
                              int32_t offset, int32_t index) {
    if (offset == 0) return index;
    // Moving through applies only when the offset is counted on the node's own level; for any
    // other offset level the flag has no effect and the ordinary move is used.
    if (through && level == offsetLevel)
      return axis.CellIndexWithOffsetThrough(level, index, offset);
    return axis.CellIndexWithOffset(level, offsetLevel, offset, index);
  };
  n = move(base, toB, offsetBaseLevel, offsetBase, n);
  k = move(second, toS, offsetSecondLevel, offsetSecond, k);
  if (n < 0 || k < 0) return {};
  return GetMeasureValueBS(toB, toS, n, k, m, -1, -1);
}

// ---- members of axis nodes

namespace {
// Follows IndParent one level at a time, so going from level 2 to level 0 takes two steps. An
// index outside a level on the way gives -1, but when no step is needed the index is returned
// unchecked.
int32_t AncestorOnAxis(const AxisContainer& axis, int32_t level, int32_t index, int32_t to) {
  if (level >= axis.LevelCount()) return -1;
  for (; level > to && level >= 0; --level) {
    if (index < 0 || index >= axis.AxisTreeLevelAt(level).Count) return -1;
    index = axis.AxisTreeLevelAt(level).Nodes[static_cast<size_t>(index)].IndParent;
  }
  return index;
}
}  // namespace

Variant Slice::GetXAxisDimValueLI(int32_t level, int32_t index, int32_t dimLevel) const {
  // A level deeper than the node's own has no single member for it, so the result is empty. The
  // same rule holds for the Y axis and for the captions.
  if (dimLevel > level) return {};
  return xAxis_->GetNodeValue(dimLevel, AncestorOnAxis(*xAxis_, level, index, dimLevel));
}
Variant Slice::GetYAxisDimValueLI(int32_t level, int32_t index, int32_t dimLevel) const {
  if (dimLevel > level) return {};
  return yAxis_->GetNodeValue(dimLevel, AncestorOnAxis(*yAxis_, level, index, dimLevel));
}
String Slice::GetXAxisDimCaptionLI(int32_t level, int32_t index, int32_t dimLevel) const {
  if (dimLevel > level) return {};
  return xAxis_->GetNodeCaption(dimLevel, AncestorOnAxis(*xAxis_, level, index, dimLevel));
}
String Slice::GetYAxisDimCaptionLI(int32_t level, int32_t index, int32_t dimLevel) const {
  if (dimLevel > level) return {};
  return yAxis_->GetNodeCaption(dimLevel, AncestorOnAxis(*yAxis_, level, index, dimLevel));
}

int32_t Slice::GetColOfDimValueID(int32_t level, int32_t dimValueID, int32_t& lastCol) const {
  xAxis_->GetVisibleIndicesAtDimValueID(level, dimValueID, lastCol);
  // The return value is one more than what lastCol holds after the call, so the two results must
  // not be used interchangeably. The row version below works the same way.
  return lastCol + 1;
}
int32_t Slice::GetRowOfDimValueID(int32_t level, int32_t dimValueID, int32_t& lastRow) const {
  yAxis_->GetVisibleIndicesAtDimValueID(level, dimValueID, lastRow);
  return lastRow + 1;
}

// ---- the selected block

Variant Slice::CalcFuncForSelectedArea(SelAgrFunc selAgrFunc, const GridSelection& area) const {
  // Only the functions up to af_Avg in the enumeration's order are accepted, so adding or
  // reordering values there changes what a selection can be aggregated with.
  if (selAgrFunc == AgrFunc::af_None || selAgrFunc > AgrFunc::af_Avg) return {};
  const MeasureProcessor* processor = GetMeasureProcessor(selAgrFunc, false);
  if (!processor) return {};
  MeasureCellsState state;
  // The accumulator cell belongs to this call and is separate from the store, so aggregating a
  // selection leaves the slice's own cells unchanged.
  MeasureValue* cell = processor->CreateCell(state);
  // Both bounds are inclusive: columns 2 to 4 and rows 1 to 2 feed six values. A position without
  // a value still passes an empty Variant to the processor.
  for (int32_t col = area.Rect.Left; col <= area.Rect.Right; ++col)
    for (int32_t row = area.Rect.Top; row <= area.Rect.Bottom; ++row)
      processor->AddValue(*cell, GetMeasureValue(col, row), state, -1, PassMode::pmNormal);
  Variant result;
  // The result must be taken before FreeCell, because the accumulator it is computed from is gone
  // afterwards.
  processor->GetResult(*cell, result);
  processor->FreeCell(cell);
  return result;
}

}  // namespace qv::olap
