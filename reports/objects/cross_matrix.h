// The cross-tab matrix's index collections and cells: the distinct row and column key
// tuples kept in the order of their axis (ascending, descending, in order of first
// appearance, or grouped by leading keys), and per row one chain of cells for each column
// it meets, indexed by the column's creation order so that a column inserted at its
// sorted place moves no cells.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/variant.h"
#include "platform/components/collection.h"

namespace qv::report {

enum class CrossFunction : uint8_t { cfNone, cfSum, cfMin, cfMax, cfAvg, cfCount };
enum class CrossSortOrder : uint8_t { soAscending, soDescending, soNone, soGrouping };
// The sort order of each of the 64 levels.
using CrossSortArray = std::array<CrossSortOrder, 64>;

class IndexItem : public platform::components::CollectionItem {
 public:
  // One key per level.
  std::vector<core::Variant> Indexes;
};

// Items kept ordered by Find. Only the first level's sort order decides how a tuple is
// searched: binary search on sorted axes, a scan in order on the others.
class IndexCollection : public platform::components::Collection {
 public:
  using Collection::Collection;
  int32_t IndexesCount = 1;
  CrossSortArray SortOrder{};

  // Whether the tuple is present: its position when it is, else where it belongs.
  bool Find(std::span<const core::Variant> indexes, int32_t& index) const;
  // A new item at `index` (appended at or past the end) with IndexesCount keys of
  // `indexes` (missing keys are null).
  virtual IndexItem* InsertItem(int32_t index, std::span<const core::Variant> indexes);
  IndexItem* Items(int32_t index) const;
  // The comparison Find orders by: 0 for an equal tuple, negative when the item comes
  // before the searched tuple; above 2 (2 + the number of equal leading keys) for an item
  // of the same leading keys on a grouped axis.
  int32_t CompareItem(const IndexItem& item, std::span<const core::Variant> indexes) const;
};

// A value of one cell level, linked to the next level's.
struct CrossCell {
  core::Variant Value;  // null while nothing was added
  int32_t Count = 1;    // the values behind Value, for averages
  CrossCell* Next = nullptr;
};

class CrossRow : public IndexItem {
 public:
  int32_t CellLevels = 1;
  // The chain of the column of that creation index (made on the way); null for a
  // negative index.
  CrossCell* GetCell(int32_t index);
  // Null outside the chains or past the chain's length.
  core::Variant GetCellValue(int32_t index, int32_t level) const;
  // Stores the value in a null cell, else adds it to the cell's value.
  void SetCellValue(int32_t index, int32_t level, const core::Variant& value);
  int32_t ChainCount() const { return static_cast<int32_t>(cells_.size()); }

 private:
  void EnsureCells(int32_t index);
  std::vector<std::unique_ptr<CrossCell[]>> cells_;
};

class CrossColumn : public IndexItem {
 public:
  // The number of columns before this one was made: its cells' index in every row.
  int32_t CellIndex = 0;
};

class CrossRows : public IndexCollection {
 public:
  CrossRows();
  int32_t CellLevels = 1;
  IndexItem* InsertItem(int32_t index, std::span<const core::Variant> indexes) override;
  CrossRow* Items(int32_t index) const;
  // The row of the tuple, inserted at its place when missing.
  CrossRow* Row(std::span<const core::Variant> indexes);
};

class CrossColumns : public IndexCollection {
 public:
  CrossColumns();
  IndexItem* InsertItem(int32_t index, std::span<const core::Variant> indexes) override;
  CrossColumn* Items(int32_t index) const;
  CrossColumn* Column(std::span<const core::Variant> indexes);
};

}  // namespace qv::report
