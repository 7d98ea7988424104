#include "wordprocessor/layout/tables/tables_controller.h"

#include <algorithm>

namespace qv::wp {

void TablesController::AddTableBreak(const Table* table, int32_t tableViewInfoIndex,
                                     int32_t bottomBounds) {
  std::vector<std::pair<int32_t, int32_t>>& breaks = tableBreaks_[table];
  while (!breaks.empty() && breaks.back().first > tableViewInfoIndex) breaks.pop_back();
  if (breaks.empty() || breaks.back().first != tableViewInfoIndex)
    breaks.emplace_back(tableViewInfoIndex, bottomBounds);
}

TableBreakType TablesController::GetTableBreak(const Table* table, int32_t tableViewInfoIndex,
                                               int32_t& bottomBounds) const {
  bottomBounds = 0;
  const auto it = tableBreaks_.find(table);
  if (it == tableBreaks_.end()) return TableBreakType::NoBreak;
  const auto& breaks = it->second;
  const auto at = std::lower_bound(
      breaks.begin(), breaks.end(), tableViewInfoIndex,
      [](const std::pair<int32_t, int32_t>& item, int32_t index) { return item.first < index; });
  if (at == breaks.end() || at->first != tableViewInfoIndex) return TableBreakType::NoBreak;
  bottomBounds = at->second;
  return TableBreakType::NextPage;
}

void TablesController::AddInfinityTableBreak(int32_t tableViewInfoIndex,
                                             int32_t bottomAnchorIndex) {
  infinityHeights_[tableViewInfoIndex] = bottomAnchorIndex;
}

bool TablesController::IsInfinityHeight(int32_t tableViewInfoIndex,
                                        int32_t& bottomAnchorIndex) const {
  const auto it = infinityHeights_.find(tableViewInfoIndex);
  bottomAnchorIndex = it == infinityHeights_.end() ? 0 : it->second;
  return it != infinityHeights_.end();
}

void TablesController::RemoveAllTableBreaks() {
  tableBreaks_.clear();
  infinityHeights_.clear();
}

}  // namespace qv::wp
