// Sorting a range of a worksheet: its rows by the values of some of its columns, or its
// columns by the values of some of its rows. Lines without values stay below (or right) in
// their order; the others are ordered key by key, each key's runs of equal values by the
// next, equal lines keeping their order. The order is found on the key values alone and the
// sheet is rearranged once, as one undo step.
#pragma once

#include <cstdint>
#include <vector>

#include "spreadsheet/model/cells_modification.h"

namespace qv::sheet {

enum class SortOrder : uint8_t { soNone, soAscending, soDescending };

class SpreadSheetTableViewSortingHelper final : public SpreadSheetCustomTableViewHelper {
 public:
  explicit SpreadSheetTableViewSortingHelper(SpreadSheetTableView* view);
  ~SpreadSheetTableViewSortingHelper() override;

  // Rows of the area by the given columns (no orders: every column, ascending; orders
  // without columns: the area's columns from the left, the rest ascending after them).
  void SortByColumnValues(const Area& area, const std::vector<SortOrder>& orders,
                          const std::vector<int32_t>& columnIndexes);
  void SortByRowValues(const Area& area, const std::vector<SortOrder>& orders,
                       const std::vector<int32_t>& rowIndexes);

  // Two values: unassigned first, then Null, then numbers before texts before Booleans.
  static int CompareValues(const core::Variant& a, const core::Variant& b);

  Area SortArea{0, 0, -1, -1};
  bool DefaultSorting = true;

 protected:
  void BeginProcessing() override;
  void EndProcessing() override;

 private:
  void Sort(const Area& area, const std::vector<SortOrder>& orders,
            const std::vector<int32_t>& indexes);
};

}  // namespace qv::sheet
