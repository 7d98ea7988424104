// The statistical functions that sort, rank or count repeats among the numbers of their
// arguments: MEDIAN, MODE.SNGL, MODE.MULT, LARGE, SMALL, RANK.EQ, RANK.AVG and the inclusive
// and exclusive percentiles and quartiles.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/functions/function_helpers.h"
#include "spreadsheet/functions/functions.h"
#include "spreadsheet/functions/statistical_aggregates.h"
#include "spreadsheet/functions/statistical_registration.h"

namespace qv::sheet {

namespace {

using core::Variant;
using Result = SpreadSheetFormulaResult;
using Token = SpreadSheetFormulaToken;
using function_helpers::ArgumentNumber;
using Kind = SpreadSheetFunctionParamKind;

// A numeric argument (Booleans and number texts converted); `omitted` for an empty one.
bool OrderNumberArg(Result& sender, Token* params, int32_t index, double omitted, double& out) {
  Variant value;
  if (!sender.ExtractNumericParameterDef(value, Variant(omitted), index, params, Variant(omitted)))
    return false;
  // Written only on success, so callers must not use the value after a false return.
  out = ArgumentNumber(value);
  return true;
}

// With x = k * (count - 1): list[i] * (1 - f) + f * list[i + 1], i = floor(x), f = x - i.
double OrderInterpolate(const std::vector<double>& list, double k) {
  // The list must be sorted and not empty, since size() - 1 would wrap for an empty one. For {10,
  // 20, 30, 40} and k = 0.4, x is 1.2, so the result is 20 * 0.8 + 30 * 0.2 = 22.
  const double x = k * static_cast<double>(list.size() - 1);
  const double i = std::floor(x);
  const double f = x - i;
  const size_t at = static_cast<size_t>(i);
  // At the top end there is no following element to blend with, so the last one is returned and
  // the read past the end avoided.
  if (at + 1 >= list.size()) return list.back();
  return list[at] * (1 - f) + f * list[at + 1];
}

void fnMedian(Result& sender, Token* params) {
  std::vector<double> list;
  if (!StatCollectNumbers(sender, params, false, list)) return;
  if (list.empty()) {
    sender.SetError(FormulaError::ecNUM);
    return;
  }
  std::sort(list.begin(), list.end());
  const size_t n = list.size();
  // An odd count has one middle element, an even count the mean of two: {1, 3, 5, 9} gives (3 + 5)
  // / 2 = 4.
  sender.AddValue(n % 2 == 1 ? list[n / 2] : (list[n / 2 - 1] + list[n / 2]) / 2);
}

// LARGE (`largest`) and SMALL: the j-th number from the top or the bottom.
void OrderKth(Result& sender, Token* params, bool largest) {
  std::vector<double> list;
  // The functions here pass true where one argument holds the data, and false where the whole
  // argument list does, as in MEDIAN and MODE.
  if (!StatCollectNumbers(sender, params, true, list)) return;
  double k;
  if (!OrderNumberArg(sender, params, 1, 0, k)) return;
  const double j = std::trunc(k);
  // An omitted position reads as 0 and is refused here, as is NaN. With an empty list no position
  // passes, so the element access below always has a target.
  if (!(j >= 1 && j <= static_cast<double>(list.size()))) {
    sender.SetError(FormulaError::ecNUM);
    return;
  }
  const size_t at = static_cast<size_t>(j) - 1;
  // Only the wanted position has to be right, so a partial selection replaces a full sort; the
  // rest of the list is left in no particular order. For the second largest of {4, 9, 7}, index 1
  // receives 7.
  if (largest)
    std::nth_element(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(at), list.end(),
                     std::greater<double>());
  else
    std::nth_element(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(at), list.end());
  sender.AddValue(list[at]);
}

void fnLarge(Result& sender, Token* params) {
  OrderKth(sender, params, true);
}
void fnSmall(Result& sender, Token* params) {
  OrderKth(sender, params, false);
}

// RANK.EQ and RANK.AVG (`average`): the position of the number among the second
// argument's, descending unless the order is not 0; equality is exact.
void OrderRank(Result& sender, Token* params, bool average) {
  double number, order;
  // Both numbers are read before the list, so their errors win over errors in the data. An omitted
  // order counts as 0 and ranks descending.
  if (!OrderNumberArg(sender, params, 0, 0, number) || !OrderNumberArg(sender, params, 2, 0, order))
    return;
  std::vector<double> list;
  if (!StatCollectNumbers(sender, Result::GetParam(params, 1), true, list)) return;
  if (list.empty()) {
    sender.SetError(FormulaError::ecNA);
    return;
  }
  if (order != 0)
    std::sort(list.begin(), list.end());
  else
    std::sort(list.begin(), list.end(), std::greater<double>());
  // Sorting has put equal values side by side, so the first match is the best rank of the group. A
  // number not in the list gives #N/A.
  const auto first = std::find(list.begin(), list.end(), number);
  if (first == list.end()) {
    sender.SetError(FormulaError::ecNA);
    return;
  }
  const int32_t b = static_cast<int32_t>(first - list.begin()) + 1;
  if (!average) {
    sender.AddValue(b);
    return;
  }
  // The last one-based position of the group. For 7 in {9, 7, 7, 4}, b is 2 and e moves to 3, so
  // RANK.AVG gives 2.5 where RANK.EQ gives 2. As an index, e already points at the next element.
  int32_t e = b;
  while (static_cast<size_t>(e) < list.size() && list[static_cast<size_t>(e)] == number) ++e;
  sender.AddValue((static_cast<double>(b) + e) / 2);
}

void fnRankAvg(Result& sender, Token* params) {
  OrderRank(sender, params, true);
}

// Sorts the caller's list in place. k must already lie in 0 to 1, which OrderPercentile checks;
// both ends return the stored value without interpolation.
double OrderPercentileInc(std::vector<double>& list, double k) {
  std::sort(list.begin(), list.end());
  if (k == 0 || list.size() == 1) return list.front();
  if (k == 1) return list.back();
  return OrderInterpolate(list, k);
}

// False when k lies outside [1/(n + 1), n/(n + 1)].
bool OrderPercentileExc(std::vector<double>& list, double k, double& out) {
  std::sort(list.begin(), list.end());
  const double a = static_cast<double>(list.size()) + 1;
  // The valid range widens with the list: three numbers allow 0.25 to 0.75, two only 1/3 to 2/3.
  // The first quartile of two numbers is therefore refused.
  if (k < 1 / a || k > static_cast<double>(list.size()) / a) return false;
  // The padding at both ends never gets weight inside the valid range.
  list.insert(list.begin(), list.front() - 1);
  list.push_back(list.back() + 1);
  // With n + 2 entries the shared formula works out x as k * (n + 1), the exclusive position. {10,
  // 20, 30} is padded to {9, 10, 20, 30, 31}, and k = 0.5 gives x = 2 and the result 20.
  out = OrderInterpolate(list, k);
  return true;
}

enum class OrderRule { PercentileInc, PercentileExc, QuartileInc, QuartileExc };

// Quartiles are turned into percentiles of k / 4, so both pairs share the two calculations. The
// data is collected before k is read, so its errors are reported first.
void OrderPercentile(Result& sender, Token* params, OrderRule rule) {
  std::vector<double> list;
  if (!StatCollectNumbers(sender, params, true, list)) return;
  double k;
  if (!OrderNumberArg(sender, params, 1, 0, k)) return;
  if (list.empty()) {
    sender.SetError(FormulaError::ecNUM);
    return;
  }
  bool valid = true;
  switch (rule) {
    case OrderRule::PercentileInc:
      valid = k >= 0 && k <= 1;
      break;
    case OrderRule::PercentileExc:
      valid = k > 0 && k < 1;
      break;
    case OrderRule::QuartileInc:
      // The sign is tested before truncation, as -0.5 would otherwise become 0 and pass. The upper
      // limit is tested after it, so 4.7 counts as 4 and selects the maximum.
      valid = k >= 0 && std::trunc(k) <= 4;
      k = std::trunc(k) / 4;
      break;
    case OrderRule::QuartileExc:
      // 3.9 counts as 3 and becomes 0.75, while 0.9 is refused. The list length can still rule out
      // an accepted quartile below.
      valid = k >= 1 && std::trunc(k) <= 3;
      k = std::trunc(k) / 4;
      break;
  }
  if (!valid) {
    sender.SetError(FormulaError::ecNUM);
    return;
  }
  if (rule == OrderRule::PercentileInc || rule == OrderRule::QuartileInc) {
    sender.AddValue(OrderPercentileInc(list, k));
    return;
  }
  double result;
  if (!OrderPercentileExc(list, k, result)) {
    sender.SetError(FormulaError::ecNUM);
    return;
  }
  sender.AddValue(result);
}

void fnPercentileExc(Result& sender, Token* params) {
  OrderPercentile(sender, params, OrderRule::PercentileExc);
}
void fnQuartileExc(Result& sender, Token* params) {
  OrderPercentile(sender, params, OrderRule::QuartileExc);
}

// One distinct number met by MODE: the first value of its group and how often a value
// within 1e-10 of it was met.
struct Occurrence {
  // Stays fixed once the group exists, so later values are measured against it and a group cannot
  // drift.
  double Number;
  int32_t Count;
};

// The most frequent numbers in order of first appearance; false with the error set.
bool OrderMode(Result& sender, Token* params, std::vector<double>& modes) {
  // Values given directly must be numbers: texts (number texts too) and Booleans are not.
  for (Token* param = params; param; param = param->Next()) {
    Token* first = param->FirstChild();
    // A lone enumeration token skips this check; its elements are left to StatCollectNumbers.
    if (first && !first->Next() && first->IsEnumeration()) continue;
    std::unique_ptr<Result> stack = sender.Owner()->EvaluateChain(first);
    if (!stack->Validate()) {
      sender.SetError(stack->ErrorCode());
      return false;
    }
    // An expression that yields an enumeration is treated the same way, which can only be seen
    // once it is evaluated.
    if (stack->LastItem() && stack->LastItem()->IsEnumeration()) continue;
    const Variant value = stack->Value();
    // Taking the value can itself set an error on the stack, hence the second test.
    if (!stack->Validate()) {
      sender.SetError(stack->ErrorCode());
      return false;
    }
    if (!value.IsNumeric()) {
      sender.SetError(FormulaError::ecValue);
      return false;
    }
  }
  std::vector<double> list;
  // The loop above only checks the arguments; the numbers themselves are gathered here.
  if (!StatCollectNumbers(sender, params, false, list)) return false;
  if (list.empty()) {
    sender.SetError(FormulaError::ecNA);
    return false;
  }
  // Occurrences by number, so each value finds its group among the few near it; the first
  // created of those within 1e-10 takes it, as a scan in order of creation would.
  std::vector<Occurrence> occurrences;
  // Maps the number of each group to its index in occurrences.
  std::multimap<double, size_t> byNumber;
  int32_t largest = 0;
  for (double x : list) {
    // The size stands for "no group found" and is also the index the next group will get, so it
    // can be stored in the map after the push.
    size_t found = occurrences.size();
    // The bounds only narrow the search; the exact distance test decides. Taking the smallest
    // index keeps the earliest group when several are near.
    for (auto it = byNumber.lower_bound(x - 1e-10); it != byNumber.end() && it->first < x + 1e-10;
         ++it)
      if (std::fabs(it->first - x) < 1e-10) found = std::min(found, it->second);
    if (found == occurrences.size()) {
      occurrences.push_back({x, 1});
      byNumber.emplace(x, found);
    } else {
      ++occurrences[found].Count;
    }
    largest = std::max(largest, occurrences[found].Count);
  }
  // When no number repeats there is no mode, and the result is #N/A.
  if (largest <= 1) {
    sender.SetError(FormulaError::ecNA);
    return false;
  }
  // Groups are stored in order of first appearance, so {3, 5, 5, 3, 7} gives 3 and then 5.
  for (const Occurrence& o : occurrences)
    if (o.Count == largest) modes.push_back(o.Number);
  return true;
}

void fnModeSngl(Result& sender, Token* params) {
  std::vector<double> modes;
  // A true return guarantees at least one mode, so front() is valid; ties go to the number met
  // first.
  if (OrderMode(sender, params, modes)) sender.AddValue(modes.front());
}

void fnModeMult(Result& sender, Token* params) {
  std::vector<double> modes;
  if (!OrderMode(sender, params, modes)) return;
  auto array = std::make_unique<SpreadSheetFormulaArrayToken>();
  for (size_t i = 0; i < modes.size(); ++i) {
    // Each mode gets a row of its own, so the result is a vertical array.
    if (i > 0) array->AddRowSeparator();
    array->AddElement(new SpreadSheetFormulaFloatValueToken(modes[i]));
  }
  sender.AddTemporary(std::move(array));
}

void OrderArrayAndValue(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  count = 2;
  kinds = {Kind::fpkArray, Kind::fpkValue};
}
// The order matches the indexes OrderRank reads: the number, the list, then the optional order.
void OrderRankParams(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  count = 3;
  kinds = {Kind::fpkValue, Kind::fpkArray, Kind::fpkNonRequiredValue};
}

}  // namespace

// This and the two functions below stand outside the unnamed namespace and so have external
// linkage, unlike the other handlers here.
void fnRankEq(Result& sender, Token* params) {
  OrderRank(sender, params, false);
}
void fnPercentileInc(Result& sender, Token* params) {
  OrderPercentile(sender, params, OrderRule::PercentileInc);
}
void fnQuartileInc(Result& sender, Token* params) {
  OrderPercentile(sender, params, OrderRule::QuartileInc);
}

void AppendOrderStatisticsEntries(std::vector<StatFunctionEntry>& entries) {
  using RK = SpreadSheetFunctionResultKind;
  const auto unlimited = function_helpers::UnlimitedValues;
  // The entries are added after those already in the vector. MODE.MULT alone is declared with an
  // array result, in line with the array token it returns.
  entries.insert(
      entries.end(),
      {
          {u"sfnLARGE", u"LARGE", 325, 0, fnLarge, OrderArrayAndValue, RK::frkValue, false},
          {u"sfnMEDIAN", u"MEDIAN", 227, 0, fnMedian, unlimited, RK::frkNonArrayValue, true},
          {u"sfnMODEMULT", u"MODE.MULT", 255, 1, fnModeMult, unlimited, RK::frkArray, false},
          {u"sfnMODESNGL", u"MODE.SNGL", 255, 1, fnModeSngl, unlimited, RK::frkNonArrayValue, true},
          {u"sfnPERCENTILEEXC", u"PERCENTILE.EXC", 255, 1, fnPercentileExc, OrderArrayAndValue,
           RK::frkValue, false},
          {u"sfnPERCENTILEINC", u"PERCENTILE.INC", 255, 1, fnPercentileInc, OrderArrayAndValue,
           RK::frkValue, false},
          {u"sfnQUARTILEEXC", u"QUARTILE.EXC", 255, 1, fnQuartileExc, OrderArrayAndValue,
           RK::frkValue, false},
          {u"sfnQUARTILEINC", u"QUARTILE.INC", 255, 1, fnQuartileInc, OrderArrayAndValue,
           RK::frkValue, false},
          {u"sfnRANKAVG", u"RANK.AVG", 255, 1, fnRankAvg, OrderRankParams, RK::frkValue, false},
          {u"sfnRANKEQ", u"RANK.EQ", 255, 1, fnRankEq, OrderRankParams, RK::frkValue, false},
          {u"sfnSMALL", u"SMALL", 326, 0, fnSmall, OrderArrayAndValue, RK::frkValue, false},
      });
}

}  // namespace qv::sheet
