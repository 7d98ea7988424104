// The matrix's key order (null first ascending, strings equal only in their exact text),
// binary search and the ordered scan of unsorted and grouped axes, and the cell chains.
#include "reports/objects/cross_matrix.h"

#include "reports/foundation/variant_rules.h"

namespace qv::report {

namespace pc = platform::components;
namespace fd = foundation;
using core::Variant;
using core::VariantType;

namespace {

bool CrossIsText(const Variant& v) {
  return v.Type() == VariantType::String || v.Type() == VariantType::ByteString;
}

}  // namespace

int32_t IndexCollection::CompareItem(const IndexItem& item,
                                     std::span<const Variant> indexes) const {
  static const Variant kNull = Variant::Null();
  int32_t result = 1;
  for (int32_t i = 0; i < IndexesCount; ++i) {
    const size_t at = static_cast<size_t>(i);
    const Variant& mine = at < item.Indexes.size() ? item.Indexes[at] : kNull;
    const Variant& key = at < indexes.size() ? indexes[at] : kNull;
    const bool ascending = SortOrder[at] == CrossSortOrder::soAscending;
    const fd::VariantRelation relation = fd::VarCompare(mine, key);
    if (relation == fd::VariantRelation::Equal) {
      // Strings that compare equal but differ in their exact text stay apart.
      if (CrossIsText(key) && core::VariantToText(mine) != core::VariantToText(key)) return -1;
      result = 0;
      continue;
    }
    if (result == 0 && SortOrder[0] == CrossSortOrder::soGrouping) return i + 2;
    if (key.IsNull()) return ascending ? 1 : -1;
    if (mine.IsNull()) return ascending ? -1 : 1;
    if (relation == fd::VariantRelation::Greater) return ascending ? 1 : -1;
    return ascending ? -1 : 1;
  }
  return result;
}

bool IndexCollection::Find(std::span<const Variant> indexes, int32_t& index) const {
  const CrossSortOrder mode = SortOrder[0];
  if (mode == CrossSortOrder::soAscending || mode == CrossSortOrder::soDescending) {
    int32_t low = 0, high = Count() - 1;
    bool found = false;
    while (low <= high) {
      const int32_t middle = (low + high) / 2;
      const int32_t c = CompareItem(*Items(middle), indexes);
      if (c < 0) {
        low = middle + 1;
      } else {
        high = middle - 1;
        if (c == 0) {
          low = middle;
          found = true;
        }
      }
    }
    index = low;
    return found;
  }
  // In order: the first equal item, else after the last item of the longest run of
  // equal leading keys (grouped axes), else the end.
  index = Count();
  int32_t best = 3;
  for (int32_t i = 0; i < Count(); ++i) {
    const int32_t c = CompareItem(*Items(i), indexes);
    if (c == 0) {
      index = i;
      return true;
    }
    if (c > 2 && c >= best) {
      index = i + 1;
      best = c;
    }
  }
  return false;
}

IndexItem* IndexCollection::InsertItem(int32_t index, std::span<const Variant> indexes) {
  auto* item = static_cast<IndexItem*>(index >= Count() ? Add() : Insert(std::max(index, 0)));
  item->Indexes.assign(static_cast<size_t>(IndexesCount), Variant::Null());
  for (size_t i = 0; i < item->Indexes.size() && i < indexes.size(); ++i)
    item->Indexes[i] = indexes[i];
  return item;
}

IndexItem* IndexCollection::Items(int32_t index) const {
  return static_cast<IndexItem*>(Collection::Items(index));
}

// ---- cells

void CrossRow::EnsureCells(int32_t index) {
  const int32_t levels = std::max(CellLevels, 1);
  while (static_cast<int32_t>(cells_.size()) <= index) {
    auto chain = std::make_unique<CrossCell[]>(static_cast<size_t>(levels));
    for (int32_t l = 0; l + 1 < levels; ++l) chain[l].Next = &chain[l + 1];
    for (int32_t l = 0; l < levels; ++l) chain[l].Value = Variant::Null();
    cells_.push_back(std::move(chain));
  }
}

CrossCell* CrossRow::GetCell(int32_t index) {
  if (index < 0) return nullptr;
  EnsureCells(index);
  return cells_[static_cast<size_t>(index)].get();
}

Variant CrossRow::GetCellValue(int32_t index, int32_t level) const {
  if (index < 0 || index >= static_cast<int32_t>(cells_.size()) || level < 0)
    return Variant::Null();
  const CrossCell* cell = cells_[static_cast<size_t>(index)].get();
  for (int32_t l = 0; cell && l < level; ++l) cell = cell->Next;
  return cell ? cell->Value : Variant::Null();
}

void CrossRow::SetCellValue(int32_t index, int32_t level, const Variant& value) {
  if (index < 0 || level < 0) return;
  CrossCell* cell = GetCell(index);
  for (int32_t l = 0; cell && l < level; ++l) cell = cell->Next;
  if (!cell) return;
  cell->Value =
      cell->Value.IsNull() ? value : fd::VarBinary(fd::VariantOp::Add, cell->Value, value);
}

// ---- rows and columns

CrossRows::CrossRows() : IndexCollection([] { return std::make_unique<CrossRow>(); }) {}

IndexItem* CrossRows::InsertItem(int32_t index, std::span<const Variant> indexes) {
  auto* row = static_cast<CrossRow*>(IndexCollection::InsertItem(index, indexes));
  row->CellLevels = CellLevels;
  return row;
}

CrossRow* CrossRows::Items(int32_t index) const {
  return static_cast<CrossRow*>(IndexCollection::Items(index));
}

CrossRow* CrossRows::Row(std::span<const Variant> indexes) {
  int32_t at = 0;
  if (Find(indexes, at)) return Items(at);
  return static_cast<CrossRow*>(InsertItem(at, indexes));
}

CrossColumns::CrossColumns() : IndexCollection([] { return std::make_unique<CrossColumn>(); }) {}

IndexItem* CrossColumns::InsertItem(int32_t index, std::span<const Variant> indexes) {
  auto* column = static_cast<CrossColumn*>(IndexCollection::InsertItem(index, indexes));
  column->CellIndex = Count() - 1;
  return column;
}

CrossColumn* CrossColumns::Items(int32_t index) const {
  return static_cast<CrossColumn*>(IndexCollection::Items(index));
}

CrossColumn* CrossColumns::Column(std::span<const Variant> indexes) {
  int32_t at = 0;
  if (Find(indexes, at)) return Items(at);
  return static_cast<CrossColumn*>(InsertItem(at, indexes));
}

}  // namespace qv::report
